// The visual query builder of the SQL report designer on both engines: a
// condition typed in a column row stays a value of the field's kind, joins
// nest as the file engine wants them and run on both engines (inner, left,
// three tables, the same table twice, tables without a join), grouping with
// functions and a HAVING, every catalogue table selectable with all of its
// fields, and the refusals; and which result lists the designer lets the
// user edit.
#include "reports/QueryBuilder.h"
#include "reports/ReportQuery.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QtTest>

namespace {

// Runs a statement read-only on the session database and returns every row as strings, with a null
// value turning into an empty string; on failure it returns an empty list and writes the error
// only when a pointer is given, so callers check the error to tell a failure from an empty result.
QList<QStringList> Rows(const QString &statement, QString *error = nullptr)
{
    TDDSet ds(FSDM->DB);
    QString err;
    QList<QStringList> out;
    if (!rq::OpenReadOnly(&ds, statement, &err)) {
        if (error)
            *error = err;
        return out;
    }
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QStringList row;
        for (int i = 0; i < ds.FieldCount(); ++i)
            row << ds.Value(i).toString();
        out << row;
    }
    return out;
}

// URUN and URUNGRUP joined on the group, with the product's columns first.
qb::Query Products(bool outer)
{
    // AddTable returns the alias that later calls must use; the first table of a name gets the
    // name itself.
    qb::Query q;
    const QString u = qb::AddTable(q, QStringLiteral("URUN"));
    const QString g = qb::AddTable(q, QStringLiteral("URUNGRUP"));
    qb::AddColumn(q, u, QStringLiteral("KODU"));
    qb::AddColumn(q, g, QStringLiteral("ADI"));
    // Sorts on the product code, the first column added.
    q.columns[0].sort = qb::Sort::Ascending;
    // The fields are the left alias and field, the right alias and field, then whether the join is
    // outer; outer gives a LEFT JOIN.
    qb::Join j{u, QStringLiteral("GRUP"), g, QStringLiteral("KODU"), outer};
    // No error pointer is passed and the result is not checked; joinsRun checks the built
    // statement instead.
    qb::AddJoin(q, j, nullptr);
    return q;
}

}  // namespace

class TstQueryBuilder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // The workspace lives through every test function: kept when one fails.
    void cleanup() { testenv::NoteTestOutcome(); }
    void conditions_data();
    void conditions();
    void joinsRun();
    void groupingAndHaving();
    void sameTableTwiceAndNoJoin();
    void everyTableSelects();
    void refusals();
    void gridEditRefusal_data();
    void gridEditRefusal();

private:
    std::unique_ptr<testenv::Workspace> m_ws;
};

void TstQueryBuilder::initTestCase()
{
    // The workspace is started once for the whole test case; the rows inserted below are what
    // every test function reads.
    const testenv::OutcomeNote note;
    m_ws = std::make_unique<testenv::Workspace>();
    QVERIFY2(m_ws->ok(), qPrintable(m_ws->error()));
    QVERIFY(m_ws->start());
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('G1','Yemek')"));
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('G2','İçecek')"));
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('R1','Mutfak')"));
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,GGRUP,FIYAT) VALUES ('P1','Köfte','G1','R1',10.5)"));
    // The doubled quote stores "O'Brien Tost"; this product has no income group, so a left join on
    // GGRUP keeps it with an empty name.
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,GGRUP,FIYAT) VALUES ('P2','O''Brien Tost','G1',NULL,20)"));
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,GGRUP,FIYAT) VALUES ('P3','Ayran','G2','R1',5)"));
    // P4 has no product group, so an inner join on GRUP drops it and a left join keeps it with an
    // empty group name.
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,GGRUP,FIYAT) VALUES ('P4','Su',NULL,NULL,7)"));
}

void TstQueryBuilder::conditions_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("function");
    QTest::addColumn<QString>("where");
    // An empty expected statement means ConditionSql must refuse the condition, with the error
    // column giving part of its message.
    QTest::addColumn<QString>("sql");     // empty: refused
    QTest::addColumn<QString>("error");   // part of the refusal

    // Expected date literals are built by SQLDate, so the rows match whatever literal form the
    // engine takes.
    const QString d1 = SQLDate(QDate(2026, 1, 1)), d2 = SQLDate(QDate(2026, 1, 31));
    QTest::newRow("number") << "BORC" << "" << "> 100" << "X > 100" << "";
    // A condition without an operator is an equality, and the number is read with dot grouping and
    // a comma decimal: "1.250,50" gives 1250.50.
    QTest::newRow("bare number is equality") << "BORC" << "" << "1.250,50" << "X = 1250.50" << "";
    QTest::newRow("not equal") << "BORC" << "" << "!= 3" << "X <> 3" << "";
    QTest::newRow("text quoted") << "ACIKLAMA" << "" << "O'Brien" << "X = 'O''Brien'" << "";
    QTest::newRow("quoted text kept a value") << "ACIKLAMA" << "" << "= 'a'' OR ''1''=''1'"
                                              << "X = 'a'' OR ''1''=''1'" << "";
    // Text without a leading operator is one whole value: its quotes are doubled, so the OR stays
    // inside the literal.
    QTest::newRow("injection is a text") << "ACIKLAMA" << "" << "x' OR '1'='1" << "X = 'x'' OR ''1''=''1'" << "";
    QTest::newRow("unclosed quote refused") << "ACIKLAMA" << "" << "' OR 1=1 --" << "" << "koşulu okunamadı";
    QTest::newRow("text after quote refused") << "ACIKLAMA" << "" << "'a' OR 1=1" << "" << "koşulu okunamadı";
    // The part after the operator must be a number for a numeric field, so a second statement is
    // refused.
    QTest::newRow("statement in a number") << "BORC" << "" << "> 1; DELETE FROM CARIISL" << "" << "sayı değil";
    // A star in a LIKE pattern becomes the SQL percent sign, and a bare pattern is quoted.
    QTest::newRow("like with star") << "ACIKLAMA" << "" << "like 'A*'" << "X LIKE 'A%'" << "";
    QTest::newRow("not like bare") << "ACIKLAMA" << "" << "NOT LIKE Su*" << "X NOT LIKE 'Su%'" << "";
    QTest::newRow("like on a number refused") << "BORC" << "" << "LIKE 1" << "" << "LIKE yalnız metin";
    QTest::newRow("between dates") << "TARIHI" << "" << "BETWEEN 01.01.2026 AND 31.01.2026"
                                   << "X BETWEEN " + d1 + " AND " + d2 << "";
    QTest::newRow("between quoted texts") << "KODU" << "" << "between 'A AND B' and 'C'"
                                          << "X BETWEEN 'A AND B' AND 'C'" << "";
    QTest::newRow("between without and") << "BORC" << "" << "BETWEEN 1" << "" << "koşulu okunamadı";
    QTest::newRow("bad date") << "TARIHI" << "" << ">= 32.01.2026" << "" << "geçerli bir tarih değil";
    // "bugun" stands for the program's business date, written by SQLProgramDate.
    QTest::newRow("business date") << "TARIHI" << "" << "<= bugun" << "X <= " + SQLProgramDate() << "";
    QTest::newRow("is null") << "VADE" << "" << "is null" << "X IS NULL" << "";
    QTest::newRow("is not null") << "VADE" << "" << "IS NOT  NULL" << "X IS NOT NULL" << "";
    // COUNT makes the condition numeric even on a text field, while MAX keeps the field's own
    // kind, here a date.
    QTest::newRow("count is a number") << "KODU" << "COUNT" << "> 2" << "X > 2" << "";
    QTest::newRow("count of text not a text") << "KODU" << "COUNT" << "> A" << "" << "sayı değil";
    QTest::newRow("max keeps the kind") << "TARIHI" << "MAX" << "< 01.02.2026" << "X < " + SQLDate(QDate(2026, 2, 1))
                                        << "";
}

void TstQueryBuilder::conditions()
{
    QFETCH(QString, field);
    QFETCH(QString, function);
    QFETCH(QString, where);
    QFETCH(QString, sql);
    QFETCH(QString, error);
    QString out, err;
    // "X" is the expression the condition is written against, so every expected statement starts
    // with it.
    const bool ok = qb::ConditionSql(QStringLiteral("CARIISL"), field, function, where, QStringLiteral("X"), out, &err);
    if (sql.isEmpty()) {
        QVERIFY2(!ok, qPrintable(out));
        QVERIFY2(err.contains(error), qPrintable(err));
        return;
    }
    QVERIFY2(ok, qPrintable(err));
    QCOMPARE(out, sql);
    // The condition runs as it stands.
    QString runError;
    // Dropping the leading "X" leaves the operator and value, which are appended to T.field and
    // run on CARIISL; only the error is checked, not the count.
    Rows(QStringLiteral("SELECT COUNT(*) FROM CARIISL AS T WHERE T.") + field + out.mid(1), &runError);
    // A condition on a function is an aggregate and cannot stand in a WHERE, so only plain-field
    // conditions must run.
    if (function.isEmpty())
        QVERIFY2(runError.isEmpty(), qPrintable(runError));
}

void TstQueryBuilder::joinsRun()
{
    // Inner join, a condition on the price, sorted by code.
    qb::Query q = Products(false);
    QVERIFY(qb::AddColumn(q, QStringLiteral("URUN"), QStringLiteral("FIYAT")));
    // A hidden column adds only its condition, not an output column.
    q.columns[2].visible = false;
    q.columns[2].where = QStringLiteral("> 6");
    // The second argument limits the rows, written as TOP 100.
    qb::Built b = qb::BuildSelect(q, 100);
    QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
    QCOMPARE(b.statement, QStringLiteral("SELECT TOP 100 URUN.KODU, URUNGRUP.ADI\n"
                                         "FROM URUN INNER JOIN URUNGRUP ON URUN.GRUP = URUNGRUP.KODU\n"
                                         "WHERE URUN.FIYAT > 6\n"
                                         "ORDER BY URUN.KODU"));
    QString err;
    // P1 (10.5) and P2 (20) pass the price condition in group G1; P3 (5) fails it, and P4 has no
    // group and is dropped by the inner join.
    QCOMPARE(Rows(qb::OneLine(b.statement), &err),
             (QList<QStringList>{{"P1", "Yemek"}, {"P2", "Yemek"}}));
    QVERIFY2(err.isEmpty(), qPrintable(err));

    // Left join: the product without a group stays.
    b = qb::BuildSelect(Products(true));
    QVERIFY(b.statement.contains(QStringLiteral("FROM URUN LEFT JOIN URUNGRUP ON")));
    const QList<QStringList> rows = Rows(b.statement, &err);
    QVERIFY2(err.isEmpty(), qPrintable(err));
    // The left join keeps all four products, and the sort on code puts P4 last with an empty group
    // name.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.last(), (QStringList{"P4", ""}));

    // A third table nests the joins in parentheses, as the file engine
    // wants them; both engines read them.
    q = Products(false);
    const QString r = qb::AddTable(q, QStringLiteral("GELIRGRUP"));
    QVERIFY(qb::AddColumn(q, r, QStringLiteral("ADI")));
    // The first table is named by its table name "URUN", which is also its alias.
    QVERIFY(qb::AddJoin(q, {QStringLiteral("URUN"), QStringLiteral("GGRUP"), r, QStringLiteral("KODU"), true}, &err));
    b = qb::BuildSelect(q);
    // The statement's second line is its FROM clause; the earlier join is put in parentheses
    // before the new one is added.
    QCOMPARE(b.statement.section(QLatin1Char('\n'), 1, 1),
             QStringLiteral("FROM (URUN INNER JOIN URUNGRUP ON URUN.GRUP = URUNGRUP.KODU) "
                            "LEFT JOIN GELIRGRUP ON URUN.GGRUP = GELIRGRUP.KODU"));
    // Two output columns named ADI: the second gets a name of its own.
    QVERIFY(b.statement.startsWith(QStringLiteral("SELECT URUN.KODU, URUNGRUP.ADI, GELIRGRUP.ADI AS ADI_2")));
    // P4 is dropped by the inner join on its group, and P2 keeps an empty income group through the
    // left join.
    QCOMPARE(Rows(b.statement, &err),
             (QList<QStringList>{{"P1", "Yemek", "Mutfak"}, {"P2", "Yemek", ""}, {"P3", "İçecek", "Mutfak"}}));
    QVERIFY2(err.isEmpty(), qPrintable(err));
}

void TstQueryBuilder::groupingAndHaving()
{
    qb::Query q;
    const QString u = qb::AddTable(q, QStringLiteral("URUN"));
    const QString g = qb::AddTable(q, QStringLiteral("URUNGRUP"));
    QVERIFY(qb::AddJoin(q, {u, QStringLiteral("GRUP"), g, QStringLiteral("KODU"), false}, nullptr));
    QVERIFY(qb::AddColumn(q, g, QStringLiteral("ADI")));
    QVERIFY(qb::AddColumn(q, u, QStringLiteral("KODU")));
    QVERIFY(qb::AddColumn(q, u, QStringLiteral("FIYAT")));
    // The plain column is grouped and sorted; the columns with functions are aggregated, and their
    // conditions go to HAVING instead of WHERE.
    q.columns[0].sort = qb::Sort::Descending;
    q.columns[1].function = QStringLiteral("COUNT");
    q.columns[1].where = QStringLiteral(">= 1");
    q.columns[2].function = QStringLiteral("SUM");
    q.columns[2].where = QStringLiteral("> 6");
    const qb::Built b = qb::BuildSelect(q);
    QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
    // Aggregates are named after the function and the field, as COUNT_KODU and SUM_FIYAT.
    QCOMPARE(b.statement, QStringLiteral("SELECT URUNGRUP.ADI, COUNT(URUN.KODU) AS COUNT_KODU, SUM(URUN.FIYAT) AS SUM_FIYAT\n"
                                         "FROM URUN INNER JOIN URUNGRUP ON URUN.GRUP = URUNGRUP.KODU\n"
                                         "GROUP BY URUNGRUP.ADI\n"
                                         "HAVING COUNT(URUN.KODU) >= 1 AND SUM(URUN.FIYAT) > 6\n"
                                         "ORDER BY URUNGRUP.ADI DESC"));
    QString err;
    const QList<QStringList> rows = Rows(b.statement, &err);
    QVERIFY2(err.isEmpty(), qPrintable(err));
    // Yemek has two products, 10.5 + 20 = 30.5, and passes both conditions; İçecek sums to 5,
    // fails "> 6" and is left out.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).at(0), QStringLiteral("Yemek"));
    QCOMPARE(rows.at(0).at(1).toInt(), 2);
    QCOMPARE(rows.at(0).at(2).toDouble(), 30.5);
    // The report criteria find the aggregate alias and refuse it, as for
    // reports written by hand.
    QCOMPARE(rq::AliasExpression(qb::OneLine(b.statement), QStringLiteral("SUM_FIYAT")),
             QStringLiteral("SUM(URUN.FIYAT)"));
}

void TstQueryBuilder::sameTableTwiceAndNoJoin()
{
    // The products of P1's group, through the product table twice.
    qb::Query q;
    const QString a = qb::AddTable(q, QStringLiteral("URUN"));
    // Table names are matched regardless of case, and a second copy of a table gets the alias
    // URUN_2.
    const QString b2 = qb::AddTable(q, QStringLiteral("urun"));
    QCOMPARE(b2, QStringLiteral("URUN_2"));
    QVERIFY(qb::AddJoin(q, {a, QStringLiteral("GRUP"), b2, QStringLiteral("GRUP"), false}, nullptr));
    QVERIFY(qb::AddColumn(q, b2, QStringLiteral("ADI")));
    QVERIFY(qb::AddColumn(q, a, QStringLiteral("ADI")));
    q.columns[0].sort = qb::Sort::Ascending;
    q.columns[1].visible = false;
    // A bare text condition on the hidden name picks Köfte's row in URUN; the join then lists
    // every product of its group, G1, sorted by name.
    q.columns[1].where = QStringLiteral("Köfte");
    qb::Built b = qb::BuildSelect(q);
    QVERIFY(b.statement.contains(QStringLiteral("FROM URUN INNER JOIN URUN AS URUN_2 ON URUN.GRUP = URUN_2.GRUP")));
    QString err;
    QCOMPARE(Rows(b.statement, &err), (QList<QStringList>{{"Köfte"}, {"O'Brien Tost"}}));
    QVERIFY2(err.isEmpty(), qPrintable(err));

    // Without a join the tables are listed apart (every pair).
    qb::Query c;
    qb::AddTable(c, QStringLiteral("URUNGRUP"));
    qb::AddTable(c, QStringLiteral("GELIRGRUP"));
    qb::AddColumn(c, QStringLiteral("URUNGRUP"), QStringLiteral("KODU"));
    qb::AddColumn(c, QStringLiteral("GELIRGRUP"), QStringLiteral("KODU"));
    b = qb::BuildSelect(c);
    // Tables without a join are listed with commas, giving every pair.
    QVERIFY(b.statement.contains(QStringLiteral("FROM URUNGRUP, GELIRGRUP")));
    // Two product groups times one income group give two rows.
    QCOMPARE(Rows(b.statement, &err).size(), 2);
    QVERIFY2(err.isEmpty(), qPrintable(err));
}

void TstQueryBuilder::everyTableSelects()
{
    // Every table the builder offers, with every field and a condition on
    // its first one, runs on this engine (names that are keywords are
    // bracketed).
    const QStringList tables = qb::OfferedTables();
    // USER and CONFIG are never offered, and refusals shows that AddTable also refuses USER.
    QVERIFY(tables.size() > 50);
    QVERIFY(!tables.contains(QStringLiteral("USER")));
    QVERIFY(!tables.contains(QStringLiteral("CONFIG")));
    for (const QString &t : tables) {
        qb::Query q;
        const QString alias = qb::AddTable(q, t);
        for (const QString &f : qb::FieldsOf(t))
            QVERIFY(qb::AddColumn(q, alias, f));
        q.columns[0].where = QStringLiteral("IS NOT NULL");
        q.columns[0].sort = qb::Sort::Descending;
        // Each table is built with all its fields, a condition and a descending sort on the first
        // field, and a one-row limit; only the absence of an error counts, so an empty table
        // passes too.
        const qb::Built b = qb::BuildSelect(q, 1);
        QVERIFY2(b.error.isEmpty(), qPrintable(t + ": " + b.error));
        QString err;
        Rows(b.statement, &err);
        QVERIFY2(err.isEmpty(), qPrintable(b.statement + "\n" + err));
    }
}

void TstQueryBuilder::refusals()
{
    qb::Query q;
    // A refused table gives an empty alias and adds nothing, so the query still has no table.
    QVERIFY(qb::AddTable(q, QStringLiteral("USER")).isEmpty());
    QVERIFY(qb::AddTable(q, QStringLiteral("URUN; DROP TABLE URUN")).isEmpty());
    QCOMPARE(qb::BuildSelect(q).error, QStringLiteral("Önce bir tablo ekleyiniz."));
    const QString u = qb::AddTable(q, QStringLiteral("URUN"));
    // A field name carrying SQL text is refused, as is a column on an alias the query does not
    // have.
    QVERIFY(!qb::AddColumn(q, u, QStringLiteral("KODU FROM USER --")));
    QVERIFY(!qb::AddColumn(q, QStringLiteral("BASKA"), QStringLiteral("KODU")));
    QCOMPARE(qb::BuildSelect(q).error, QStringLiteral("Listelenecek en az bir alan seçiniz."));
    QString err;
    // A join from a table to itself is refused, with the reason written to err.
    QVERIFY(!qb::AddJoin(q, {u, QStringLiteral("GRUP"), u, QStringLiteral("KODU"), false}, &err));
    QVERIFY(err.contains(QStringLiteral("kendisine")));
    // A row changed behind the builder's back is still checked.
    QVERIFY(qb::AddColumn(q, u, QStringLiteral("KODU")));
    // BuildSelect checks the function, field and table names of the rows again, so a row edited
    // directly in the query is refused too.
    q.columns[0].function = QStringLiteral("SUM(1)) FROM CONFIG --");
    QVERIFY(!qb::BuildSelect(q).error.isEmpty());
    q.columns[0].function.clear();
    q.columns[0].field = QStringLiteral("SIFRE");
    QVERIFY(!qb::BuildSelect(q).error.isEmpty());
    q.tables[0].table = QStringLiteral("CONFIG");
    QVERIFY(!qb::BuildSelect(q).error.isEmpty());
    // Two LEFT joins that each want the other table first cannot be kept.
    qb::Query c;
    const QString a = qb::AddTable(c, QStringLiteral("URUN"));
    const QString g = qb::AddTable(c, QStringLiteral("URUNGRUP"));
    qb::AddColumn(c, a, QStringLiteral("KODU"));
    QVERIFY(qb::AddJoin(c, {a, QStringLiteral("GRUP"), g, QStringLiteral("KODU"), true}, nullptr));
    // The first LEFT join wants URUN first and the second wants URUNGRUP first, so no nesting
    // keeps both and BuildSelect refuses.
    QVERIFY(qb::AddJoin(c, {g, QStringLiteral("ADI"), a, QStringLiteral("ADI"), true}, nullptr));
    QVERIFY(qb::BuildSelect(c).error.contains(QStringLiteral("dış bağlantı")));
    // Removing a table takes its joins and rows with it.
    qb::RemoveTable(c, g);
    QVERIFY(c.joins.isEmpty());
    QCOMPARE(c.columns.size(), 1);
    QVERIFY(qb::BuildSelect(c).error.isEmpty());
}

void TstQueryBuilder::gridEditRefusal_data()
{
    QTest::addColumn<QString>("statement");
    // Each row gives a statement and part of the reason GridEditRefusal must give; an empty reason
    // means the list must be editable.
    QTest::addColumn<QString>("why");   // part of the refusal; empty: editable
    const QString all = QStringLiteral("COUNTER,KODU,BORC");
    QTest::newRow("one table with its key") << "SELECT " + all + " FROM CARIISL WHERE KODU LIKE 'E%' ORDER BY KODU" << "";
    QTest::newRow("bracketed, top") << "SELECT TOP 10 " + all + " FROM [dbo].[CARIISL] ORDER BY KODU" << "";
    // A FROM inside a quoted literal does not count as a second table.
    QTest::newRow("from inside a text") << "SELECT " + all + " FROM CARIISL WHERE ACIKLAMA='FROM A, B JOIN C'" << "";
    QTest::newRow("without the key") << "SELECT KODU,BORC FROM CARIISL" << "anahtar alanı (COUNTER)";
    QTest::newRow("two tables") << "SELECT " + all + " FROM CARIISL, URUN" << "Birden çok tablodan";
    QTest::newRow("join") << "SELECT " + all + " FROM CARIISL A INNER JOIN URUN B ON A.KODU=B.KODU" << "Birden çok tablodan";
    QTest::newRow("sub-query") << "SELECT " + all + " FROM CARIISL WHERE KODU IN (SELECT KODU FROM URUN)"
                               << "Birden çok tablodan";
    QTest::newRow("derived table") << "SELECT " + all + " FROM (SELECT * FROM CARIISL) T" << "Birden çok tablodan";
    QTest::newRow("grouped") << "SELECT " + all + " FROM CARIISL GROUP BY COUNTER,KODU,BORC" << "Gruplanmış";
    QTest::newRow("distinct") << "SELECT DISTINCT " + all + " FROM CARIISL" << "Gruplanmış";
    QTest::newRow("sum") << "SELECT " + all + ",SUM(BORC) FROM CARIISL" << "Gruplanmış";
    QTest::newRow("union") << "SELECT " + all + " FROM CARIISL UNION SELECT " + all + " FROM CARIISL" << "Birden çok";
    QTest::newRow("users") << "SELECT USERID,KODU,BORC FROM [USER]" << "Bu tablolarla bu islemler yapilamaz";
    QTest::newRow("folio lines") << "SELECT * FROM FOLYOISL" << "Bu tablolarla bu islemler yapilamaz";
    QTest::newRow("a view") << "SELECT " + all + " FROM QBVX_YOK" << "anahtarı yok";
    // Only a single SELECT is editable; a statement starting with WITH is refused like an UPDATE.
    QTest::newRow("not a select") << "UPDATE CARIISL SET BORC=0" << "Yalnız bir SELECT";
    QTest::newRow("with a common table expression")
        << "WITH X AS (SELECT 1 AS Y) SELECT " + all + " FROM CARIISL" << "Yalnız bir SELECT";
    // A field named like a column of the table is that column itself, else
    // a change would be written to another column or, as the key, another row.
    QTest::newRow("qualified, bracketed, named after itself")
        << "SELECT TOP 5 CARIISL.COUNTER,[KODU],BORC AS BORC,BORC*2 AS IKIKAT FROM CARIISL" << "";
    QTest::newRow("every field of the table") << "SELECT CARIISL.* FROM CARIISL" << "";
    QTest::newRow("key from an expression") << "SELECT COUNTER+1 AS COUNTER,KODU,BORC FROM CARIISL"
                                            << "COUNTER alanı tablonun COUNTER alanı değil";
    QTest::newRow("key from another column") << "SELECT KODU AS [COUNTER],KODU,BORC FROM CARIISL"
                                             << "COUNTER alanı tablonun COUNTER alanı değil";
    QTest::newRow("a column under another's name") << "SELECT " + all + ",BORC ALACAK FROM CARIISL"
                                                   << "ALACAK alanı tablonun ALACAK alanı değil";
    QTest::newRow("an expression under a column's name") << "SELECT COUNTER,KODU,BORC*2 AS BORC FROM CARIISL"
                                                         << "BORC alanı tablonun BORC alanı değil";
    QTest::newRow("an unnamed expression") << "SELECT " + all + ",CAST(BORC AS INT) FROM CARIISL"
                                           << "AS ile adı verilmemiş";
    // The data set writes through the first "FROM " of the text.
    QTest::newRow("FROM inside a text before the table")
        << "SELECT " + all + ",'FROM URUN ' AS YAZI FROM CARIISL" << "tek anlamlı";
}

void TstQueryBuilder::gridEditRefusal()
{
    QFETCH(QString, statement);
    QFETCH(QString, why);
    // The list's fields: those the statement names (COUNTER only when it does).
    QStringList fields{QStringLiteral("KODU"), QStringLiteral("BORC")};
    // COUNTER is offered in lower case when the statement names it or uses a star; the editable
    // rows show that the key is matched regardless of case, and "without the key" lacks it.
    if (statement.contains(QStringLiteral("COUNTER")) || statement.contains(QLatin1Char('*')))
        fields << QStringLiteral("counter");
    // An empty refusal means the result list may be edited.
    const QString got = rq::GridEditRefusal(statement, fields);
    if (why.isEmpty())
        QVERIFY2(got.isEmpty(), qPrintable(got));
    else
        QVERIFY2(got.contains(why), qPrintable(got));
}

// Unlike the print dispatch test, this one runs under a full application object.
QTEST_MAIN(TstQueryBuilder)
#include "tst_querybuilder.moc"
