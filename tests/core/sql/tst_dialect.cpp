// The dialect layer: statement texts as the old program writes them for each
// engine, run on SQLite and PostgreSQL with the full schema; the rewriter's
// text-in/text-out rules for quoting safety; the compatibility functions on a
// new connection; the date/time storage rule.
#include "core/base/Clock.h"
#include "core/base/Prompter.h"
#include "core/sql/SqlDialect.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "tests/common/TestEnv.h"
#include "core/base/TurkishCase.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Which engine a statement text is written for: "both" (shared texts), the
// server's T-SQL form or the file's Access form.
enum Form { Both, Server, File };

// Turns one query cell into the text the expectation lists hold, so that both engines' drivers
// compare alike whatever type each returns. NULL becomes the word NULL. Dates, times and
// date-times take fixed zero-padded forms. Booleans become 1 or 0. Every numeric type goes through
// double.
QString Cell(const QVariant &v)
{
    // Tested before the type switch: a null value of a date or number type would otherwise reach
    // its case and print an empty text or a zero, not NULL.
    if (v.isNull())
        return QStringLiteral("NULL");
    // Dispatches on the value's run-time type, which depends on what the driver hands back for the
    // column, not on the column's declared type.
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A driver that returns a flag as a bool then compares the same as one that returns the
    // integer 1; the expectations write flags as 1 and 0.
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        // Formats with at most 12 significant digits. A stored 29.902 therefore prints as "29.902"
        // with no trailing zeros, and an integer 42 prints as "42". An integer of more than 12
        // digits would come out in exponent form.
        return QString::number(v.toDouble(), 'g', 12);
    default:
        // Texts and every other type use the variant's own conversion. A date an engine stores as
        // text therefore arrives as QString and is shown exactly as stored.
        return v.toString();
    }
}

// Used by storageRule to check that a bound date reads back in the yyyy-MM-dd form that Cell
// produces.
const char *const kFixedDate = "2026-03-05";  // 5 March 2026

// Rolls back the transaction a test began on its connection when the test
// ends, however it ends: every row leaves the database as it found it.
class RolledBack
{
public:
    // Keeps only the pointer and takes no ownership, so the connection must outlive the guard.
    // Each use builds the guard right after a successful BeginTrans.
    explicit RolledBack(TRivuvezDB *db) : m_db(db) {}
    // Rolls back unconditionally and ignores the result. A QVERIFY or QCOMPARE that fails returns
    // from the test function, so the rollback still runs and the next row sees the same data.
    ~RolledBack() { m_db->RollbackTrans(); }
    // Copying is forbidden so that one transaction is never rolled back twice by two guards.
    RolledBack(const RolledBack &) = delete;
    RolledBack &operator=(const RolledBack &) = delete;

private:
    // Not owned; points at the session's connection for the life of one test function.
    TRivuvezDB *m_db;
};

}  // namespace

// Runs every test function against one shared workspace and its connection. Functions that write
// begin a transaction and hold a RolledBack guard, so rows and schema steps made by one data row
// never reach the next.
class TstDialect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Builds the workspace once for the whole run rather than once per function, because starting
    // it sets up the full schema.
    void initTestCase();
    // The workspace lives through every test function: kept when one fails.
    void cleanup() { testenv::NoteTestOutcome(); }
    // Drops the workspace only after the last test function, so every function in between uses the
    // same connection.
    void cleanupTestCase();
    // Each _data slot fills QtTest's table of rows, and its twin below runs once per row with
    // those values.
    void rewrite_data();
    void rewrite();
    void constructs_data();
    void constructs();
    void rawFunctions_data();
    void rawFunctions();
    void nowOnProgramClock();
    void textComparisons_data();
    void textComparisons();
    void turkishOrder_data();
    void turkishOrder();
    void misspeltNameRefused_data();
    void misspeltNameRefused();
    void plusOfTextAndWordRefused();
    void functionsOnNewConnection();
    void storageRule();
    void cacheReturnsSameText();
    void cacheStaysBounded();
    void foldKeyOfEveryLetter();
    void nameSearchReadsKeyIndex();

private:
    // Created and started in initTestCase and released in cleanupTestCase. FSDM->DB, which every
    // test uses, belongs to the session this workspace starts.
    std::unique_ptr<testenv::Workspace> m_ws;
};

// Fails the whole run early when the workspace cannot be made or started, since no later function
// could reach a database.
void TstDialect::initTestCase()
{
    // Held for the scope of the set-up, alongside the per-function note taken in cleanup.
    const testenv::OutcomeNote note;
    m_ws = std::make_unique<testenv::Workspace>();
    // Reports the workspace's own error text, so a missing engine or path shows in the failure.
    QVERIFY2(m_ws->ok(), qPrintable(m_ws->error()));
    QVERIFY(m_ws->start());
    // Confirms that the session's engine agrees with the environment's choice. Rows that
    // IsServer() adds or skips must match the connection that runs them.
    QCOMPARE(CoreValues.SqlServerMode, testenv::IsServer());
}

// Releases the workspace here, at the end of the run, and not when the test object is destroyed.
void TstDialect::cleanupTestCase()
{
    // Resetting the pointer destroys the workspace and the connection it holds.
    m_ws.reset();
}

// ---------------------------------------------------------------------------
// Text in, text out
// ---------------------------------------------------------------------------

void TstDialect::rewrite_data()
{
    // Input text as the program writes it, then the expected rewrite for the file engine and for
    // the server.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("pg");
    // Shorthand for one row of three texts under a readable name.
    auto row = [](const char *name, const QString &t, const QString &s, const QString &p) {
        QTest::newRow(name) << t << s << p;
    };
    // Nothing inside a quoted literal is rewritten. Brackets, TOP, a plus sign, an owner prefix
    // and a double minus all stay as typed.
    row("quotes untouched", QStringLiteral("SELECT '[a] TOP 1 + dbo.x -- y' AS A FROM T"),
        QStringLiteral("SELECT '[a] TOP 1 + dbo.x -- y' AS A FROM T"), QStringLiteral("SELECT '[a] TOP 1 + dbo.x -- y' AS A FROM T"));
    // A doubled quote does not end the literal. If the rewriter stopped at the first pair, it
    // would read [y] as a bracketed name and quote it.
    row("doubled quotes and brackets in a string", QStringLiteral("SELECT X FROM T WHERE A = 'it''s [y] ''[z]'''"),
        QStringLiteral("SELECT X FROM T WHERE A = 'it''s [y] ''[z]'''"),
        QStringLiteral("SELECT X FROM T WHERE A = 'it''s [y] ''[z]'''"));
    // Brackets become double quotes and the dbo owner is dropped. On the server the quoted names
    // are lowered, because tables made without quotes carry lower-case names there.
    row("bracketed names", QStringLiteral("SELECT [Ad Soyad],[T].[C] FROM [dbo].[MUSTERI]"),
        QStringLiteral("SELECT \"Ad Soyad\",\"T\".\"C\" FROM \"MUSTERI\""),
        QStringLiteral("SELECT \"ad soyad\",\"t\".\"c\" FROM \"musteri\""));
    // Inside brackets a doubled closing bracket stands for one, so [a]]b] names a]b.
    row("bracket closed by ]]", QStringLiteral("SELECT [a]]b] FROM T"), QStringLiteral("SELECT \"a]b\" FROM T"),
        QStringLiteral("SELECT \"a]b\" FROM T"));
    row("Turkish name keeps its letters", QStringLiteral("SELECT [ÜRÜNADI] FROM T"),
        QStringLiteral("SELECT \"ÜRÜNADI\" FROM T"), QStringLiteral("SELECT \"ÜrÜnadi\" FROM T"));
    // Line and block comments pass through verbatim, including a quote inside them, which must not
    // open a string.
    row("comments untouched", QStringLiteral("SELECT A -- [x] TOP 5 'y\nFROM T /* [z] ' */ WHERE B=1"),
        QStringLiteral("SELECT A -- [x] TOP 5 'y\nFROM T /* [z] ' */ WHERE B=1"),
        QStringLiteral("SELECT A -- [x] TOP 5 'y\nFROM T /* [z] ' */ WHERE B=1"));
    // TOP n moves to a LIMIT at the statement's end but before a trailing line comment; placed
    // after the comment, the LIMIT would be commented out.
    row("LIMIT before a trailing comment", QStringLiteral("SELECT TOP 3 A FROM T -- note"),
        QStringLiteral("SELECT A FROM T LIMIT 3 -- note"), QStringLiteral("SELECT A FROM T LIMIT 3 -- note"));
    // The N prefix of a Unicode literal is dropped in either case, leaving a plain literal.
    row("N literal", QStringLiteral("SELECT A FROM T WHERE B = N'Ünal' AND C=n'x'"),
        QStringLiteral("SELECT A FROM T WHERE B = 'Ünal' AND C='x'"), QStringLiteral("SELECT A FROM T WHERE B = 'Ünal' AND C='x'"));
    // A double minus right after a digit is read as a minus followed by a negative number, and a
    // blank is put between them so the engine does not take it for a comment. The comment rows
    // below show that -- after a blank or an operator stays a comment.
    row("negative number after minus is no comment", QStringLiteral("UPDATE T SET A = 0--5 WHERE K=1"),
        QStringLiteral("UPDATE T SET A = 0- -5 WHERE K=1"), QStringLiteral("UPDATE T SET A = 0- -5 WHERE K=1"));
    // A colon placeholder and colons inside a quoted time are left alone.
    row("placeholders and times in quotes", QStringLiteral("SELECT * FROM T WHERE KODU=:KODU AND S='14:07:09'"),
        QStringLiteral("SELECT * FROM T WHERE KODU=:KODU AND S='14:07:09'"),
        QStringLiteral("SELECT * FROM T WHERE KODU=:KODU AND S='14:07:09'"));
    // The owner prefix goes in any case and in bracketed form. The bare name V stays unquoted, so
    // the engine folds it as usual.
    row("owner prefixes", QStringLiteral("SELECT * FROM dbo.T, [dbo].[U], DBO.V"), QStringLiteral("SELECT * FROM T, \"U\", V"),
        QStringLiteral("SELECT * FROM T, \"u\", V"));
    // TOP after DISTINCT becomes a LIMIT. On the server a DESC key gets NULLS LAST, because the
    // old engine sorts NULL lowest and PostgreSQL by default sorts it highest.
    row("distinct top with order", QStringLiteral("SELECT DISTINCT TOP 5 A FROM T ORDER BY A DESC"),
        QStringLiteral("SELECT DISTINCT A FROM T ORDER BY A DESC LIMIT 5"),
        QStringLiteral("SELECT DISTINCT A FROM T ORDER BY A DESC NULLS LAST LIMIT 5"));
    // Each query level keeps its own limit. The inner ascending key gets NULLS FIRST on the server
    // for the same reason.
    row("top in a derived table and outside", QStringLiteral("SELECT TOP 1 A FROM (SELECT TOP 10 A FROM T ORDER BY A) AS X"),
        QStringLiteral("SELECT A FROM (SELECT A FROM T ORDER BY A LIMIT 10) AS X LIMIT 1"),
        QStringLiteral("SELECT A FROM (SELECT A FROM T ORDER BY A NULLS FIRST LIMIT 10) AS X LIMIT 1"));
    // The parenthesised form of TOP gives the same LIMIT.
    row("top in parentheses", QStringLiteral("SELECT TOP (2) A FROM T"), QStringLiteral("SELECT A FROM T LIMIT 2"),
        QStringLiteral("SELECT A FROM T LIMIT 2"));
    // An Access #..# literal is read month first and becomes an ISO date text.
    row("Access date literal", QStringLiteral("SELECT A FROM T WHERE D = #03/05/2026#"),
        QStringLiteral("SELECT A FROM T WHERE D = '2026-03-05'"), QStringLiteral("SELECT A FROM T WHERE D = '2026-03-05'"));
    // Double-quoted names are lowered on the server just as bracketed ones are.
    row("double-quoted name", QStringLiteral("SELECT \"Ad\" FROM T"), QStringLiteral("SELECT \"Ad\" FROM T"),
        QStringLiteral("SELECT \"ad\" FROM T"));
    // On the server both sides of LIKE pass through zv_fold to make the match case-blind. ESCAPE
    // '' switches off PostgreSQL's default backslash escape, so a backslash in the pattern is an
    // ordinary character. The file engine is left as typed because its like() folds by itself.
    row("LIKE on folded texts on the server", QStringLiteral("SELECT A FROM T WHERE B NOT LIKE 'Z%'"),
        QStringLiteral("SELECT A FROM T WHERE B NOT LIKE 'Z%'"),
        QStringLiteral("SELECT A FROM T WHERE zv_fold(B) NOT LIKE zv_fold('Z%') ESCAPE ''"));
    // A LIKE operand ends at AND, and + between texts becomes ||. A given escape character is
    // folded too, so it still matches the folded pattern.
    row("LIKE operands end at AND, ESCAPE folded", QStringLiteral("SELECT A FROM T WHERE X.B+'x' LIKE 'a!%'+C ESCAPE '!' AND D=1"),
        QStringLiteral("SELECT A FROM T WHERE X.B||'x' LIKE 'a!%'||C ESCAPE '!' AND D=1"),
        QStringLiteral("SELECT A FROM T WHERE zv_fold(X.B||'x') LIKE zv_fold('a!%'||C) ESCAPE zv_fold('!') AND D=1"));
    // A line comment whose first character is a digit is still a comment, because the -- follows a
    // blank and not a digit.
    row("comment that begins with a digit", QStringLiteral("SELECT A FROM T --1 yorum\nWHERE B=1"),
        QStringLiteral("SELECT A FROM T --1 yorum\nWHERE B=1"), QStringLiteral("SELECT A FROM T --1 yorum\nWHERE B=1"));
    // A -- after an operator and a blank opens a comment, so the 6 on the next line becomes the
    // assigned value.
    row("comment after an operator", QStringLiteral("UPDATE T SET A = --5 yorum\n6"),
        QStringLiteral("UPDATE T SET A = --5 yorum\n6"), QStringLiteral("UPDATE T SET A = --5 yorum\n6"));
    // A bracketed keyword is a name and is quoted, never read as a keyword.
    row("bracketed name select", QStringLiteral("SELECT [select], [Select Edilen] FROM T"),
        QStringLiteral("SELECT \"select\", \"Select Edilen\" FROM T"),
        QStringLiteral("SELECT \"select\", \"select edilen\" FROM T"));
    // The catalogue decides each +. SIRANO is a number column, so + 1 stays an addition. A text
    // literal joined to a text column becomes ||. A number plus a text literal stays + because
    // T-SQL converts the text to a number.
    row("numbers are added, texts joined", QStringLiteral("SELECT SIRANO + 1, 'T' + FORMADI, 1 + '2' FROM SAYACLAR, FORMLAR"),
        QStringLiteral("SELECT SIRANO + 1, 'T' || FORMADI, 1 + '2' FROM SAYACLAR, FORMLAR"),
        QStringLiteral("SELECT SIRANO + 1, 'T' || FORMADI, 1 + '2' FROM SAYACLAR, FORMLAR"));
    // With A and B unknown, their sum is left to ZV_PLUS, which decides at run time from the
    // values. Adding the text literal afterwards joins.
    row("left-to-right: unknown sum decided by the values, then text", QStringLiteral("SELECT A + B + ' adet' FROM T"),
        QStringLiteral("SELECT ZV_PLUS(A, B) || ' adet' FROM T"), QStringLiteral("SELECT ZV_PLUS(A, B) || ' adet' FROM T"));
    // Unknown sums nest from the left, so A + B + C becomes ZV_PLUS(ZV_PLUS(A, B), C).
    row("unknown sums nest left to right", QStringLiteral("SELECT A + B + C AS S FROM T"),
        QStringLiteral("SELECT ZV_PLUS(ZV_PLUS(A, B), C) AS S FROM T"), QStringLiteral("SELECT ZV_PLUS(ZV_PLUS(A, B), C) AS S FROM T"));
    // A number column plus a text literal stays an addition, as T-SQL converts the text.
    row("number column plus text adds, as T-SQL", QStringLiteral("SELECT SIRANO + ' 1' FROM SAYACLAR"),
        QStringLiteral("SELECT SIRANO + ' 1' FROM SAYACLAR"), QStringLiteral("SELECT SIRANO + ' 1' FROM SAYACLAR"));
    // A derived table without a name gets the alias zv_d1, so engines that demand a name accept
    // it.
    row("derived table gets a name", QStringLiteral("SELECT COUNT(*) FROM (SELECT A FROM T)"),
        QStringLiteral("SELECT COUNT(*) FROM (SELECT A FROM T) AS zv_d1"),
        QStringLiteral("SELECT COUNT(*) FROM (SELECT A FROM T) AS zv_d1"));
    // The two-argument ISNULL becomes COALESCE. Access's one-argument form becomes a NULL test.
    row("ISNULL one and two arguments", QStringLiteral("SELECT ISNULL(A,0), ISNULL(B) FROM T"),
        QStringLiteral("SELECT COALESCE(A,0), ((B) IS NULL) FROM T"), QStringLiteral("SELECT COALESCE(A,0), ((B) IS NULL) FROM T"));
    // The DATEDIFF unit is passed as a quoted text whether it was written bare or double-quoted.
    row("DATEDIFF unit quoted", QStringLiteral("SELECT DATEDIFF(d, A, B), DATEDIFF(\"m\", A, B) FROM T"),
        QStringLiteral("SELECT DATEDIFF('d', A, B), DATEDIFF('m', A, B) FROM T"),
        QStringLiteral("SELECT DATEDIFF('d', A, B), DATEDIFF('m', A, B) FROM T"));
    // ORDER BY on a text of the catalogue sorts in Turkish order; numbers,
    // unknown names, a DISTINCT, a UNION and a bare name two tables hold stay.
    // On the file engine a name with an order key (the product's name and
    // code) sorts by the key where its table is read on that level.
    row("ORDER BY a name collates", QStringLiteral("SELECT KODU FROM URUNGRUP ORDER BY ADI, KODU DESC, 2"),
        QStringLiteral("SELECT KODU FROM URUNGRUP ORDER BY ADI COLLATE zv_tr, KODU COLLATE zv_tr DESC, 2"),
        QStringLiteral("SELECT KODU FROM URUNGRUP ORDER BY ADI COLLATE zv_tr NULLS FIRST, KODU COLLATE zv_tr DESC NULLS LAST, "
                       "2 NULLS FIRST"));
    // On the file engine URUN's ADI and KODU sort by their order-key columns, while FIYAT, a
    // number, and the position 2 are left alone. The server collates the text names instead and
    // pins NULL placement on every key.
    row("ORDER BY names with order keys", QStringLiteral("SELECT KODU FROM URUN ORDER BY ADI, [KODU] DESC, FIYAT, 2"),
        QStringLiteral("SELECT KODU FROM URUN ORDER BY ADI_SIRA, \"KODU_SIRA\" DESC, FIYAT, 2"),
        QStringLiteral("SELECT KODU FROM URUN ORDER BY ADI COLLATE zv_tr NULLS FIRST, \"kodu\" COLLATE zv_tr DESC NULLS LAST, "
                       "FIYAT NULLS FIRST, 2 NULLS FIRST"));
    // A qualified text name collates. A text expression is bracketed before COLLATE so the
    // collation binds to the whole sum. U.ADI takes its order key because URUN is read at this
    // level.
    row("ORDER BY a qualified name and a text expression",
        QStringLiteral("SELECT U.KODU FROM URUN U, URUNGRUP G WHERE U.GRUP = G.KODU ORDER BY G.ADI, U.ADI + U.KODU, U.ADI"),
        QStringLiteral("SELECT U.KODU FROM URUN U, URUNGRUP G WHERE U.GRUP = G.KODU ORDER BY G.ADI COLLATE zv_tr, "
                       "(U.ADI || U.KODU) COLLATE zv_tr, U.ADI_SIRA"),
        QStringLiteral("SELECT U.KODU FROM URUN U, URUNGRUP G WHERE U.GRUP = G.KODU ORDER BY G.ADI COLLATE zv_tr NULLS FIRST, "
                       "(U.ADI || U.KODU) COLLATE zv_tr NULLS FIRST, U.ADI COLLATE zv_tr NULLS FIRST"));
    // A bare ADI that two tables hold resolves to the selected U.ADI, so the order key and
    // collation follow that column.
    row("ORDER BY a bare name of two tables: the selected column",
        QStringLiteral("SELECT U.ADI, G.ADI AS GRUPADI FROM URUN U, URUNGRUP G ORDER BY ADI DESC"),
        QStringLiteral("SELECT U.ADI, G.ADI AS GRUPADI FROM URUN U, URUNGRUP G ORDER BY U.ADI_SIRA DESC"),
        QStringLiteral("SELECT U.ADI, G.ADI AS GRUPADI FROM URUN U, URUNGRUP G ORDER BY U.ADI COLLATE zv_tr DESC NULLS LAST"));
    // The order key is used only inside the derived table, where URUN is read. Outside, X.ADI is a
    // derived column with no key and no catalogue text, so it only gets its NULL placement.
    row("an order key inside a derived table, not outside it",
        QStringLiteral("SELECT X.ADI FROM (SELECT TOP 3 ADI FROM URUN ORDER BY ADI) AS X ORDER BY X.ADI"),
        QStringLiteral("SELECT X.ADI FROM (SELECT ADI FROM URUN ORDER BY ADI_SIRA LIMIT 3) AS X ORDER BY X.ADI"),
        QStringLiteral("SELECT X.ADI FROM (SELECT ADI FROM URUN ORDER BY ADI COLLATE zv_tr NULLS FIRST LIMIT 3) AS X "
                       "ORDER BY X.ADI NULLS FIRST"));
    // An alias named ADI that holds KODU gets no order key. Neither does a grouped list, where
    // ADI_SIRA is not grouped. Both collate instead, and each statement after a semicolon is
    // rewritten on its own.
    row("no order key for an alias of that name nor in a grouped list",
        QStringLiteral("SELECT KODU AS ADI FROM URUN ORDER BY ADI; SELECT ADI, COUNT(*) FROM URUN GROUP BY ADI ORDER BY ADI"),
        QStringLiteral("SELECT KODU AS ADI FROM URUN ORDER BY ADI COLLATE zv_tr; "
                       "SELECT ADI, COUNT(*) FROM URUN GROUP BY ADI ORDER BY ADI COLLATE zv_tr"),
        QStringLiteral("SELECT KODU AS ADI FROM URUN ORDER BY ADI COLLATE zv_tr NULLS FIRST; "
                       "SELECT ADI, COUNT(*) FROM URUN GROUP BY ADI ORDER BY ADI COLLATE zv_tr NULLS FIRST"));
    // With U.* and G.ADI AS GRUPADI, no selected column is named ADI, so the term is left as
    // written.
    row("ORDER BY a bare name of two tables, not selected by name, stays",
        QStringLiteral("SELECT U.*, G.ADI AS GRUPADI FROM URUN U, URUNGRUP G ORDER BY ADI"),
        QStringLiteral("SELECT U.*, G.ADI AS GRUPADI FROM URUN U, URUNGRUP G ORDER BY ADI"),
        QStringLiteral("SELECT U.*, G.ADI AS GRUPADI FROM URUN U, URUNGRUP G ORDER BY ADI NULLS FIRST"));
    // Under DISTINCT the ORDER BY term must match a selected column as written, so only the NULL
    // placement is added.
    row("DISTINCT and UNION orders stay", QStringLiteral("SELECT DISTINCT ADI FROM URUN ORDER BY ADI"),
        QStringLiteral("SELECT DISTINCT ADI FROM URUN ORDER BY ADI"),
        QStringLiteral("SELECT DISTINCT ADI FROM URUN ORDER BY ADI NULLS FIRST"));
    // A UNION's ORDER BY refers to the result's columns, so it is left as written apart from NULL
    // placement.
    row("UNION order stays", QStringLiteral("SELECT ADI FROM URUN UNION SELECT ADI FROM URUNGRUP ORDER BY ADI"),
        QStringLiteral("SELECT ADI FROM URUN UNION SELECT ADI FROM URUNGRUP ORDER BY ADI"),
        QStringLiteral("SELECT ADI FROM URUN UNION SELECT ADI FROM URUNGRUP ORDER BY ADI NULLS FIRST"));
    // A one-time schema step on a table the catalogue already shapes becomes a statement that
    // returns no rows, so the old program's step succeeds without changing the schema.
    row("catalogue table: no-op", QStringLiteral("ALTER TABLE ADISYON ALTER COLUMN FISNO INT"),
        QStringLiteral("SELECT 0 WHERE 1=0"), QStringLiteral("SELECT 0 WHERE 1=0"));
}

// Checks both rewrites on every run, whichever engine is under test. The uncached entry point
// keeps this independent of what the cache already holds.
void TstDialect::rewrite()
{
    QFETCH(QString, text);
    QFETCH(QString, sqlite);
    QFETCH(QString, pg);
    QCOMPARE(dialect::RewriteUncached(text, SqlEngine::SQLite), sqlite);
    QCOMPARE(dialect::RewriteUncached(text, SqlEngine::PostgreSQL), pg);
}

// ---------------------------------------------------------------------------
// Statement texts on the engine under test
// ---------------------------------------------------------------------------

void TstDialect::constructs_data()
{
    // Fixture rows run through a plain QSqlQuery, so they bypass the rewriter.
    QTest::addColumn<QStringList>("fixture");     // rows, in plain SQL (run as written)
    QTest::addColumn<QStringList>("statements");  // the texts as the program writes them
    QTest::addColumn<QString>("check");           // query for the result; empty: the last statement
    QTest::addColumn<QStringList>("expected");    // rows, cells joined by "|" (leading columns)
    // Decides which engine-specific rows are added in this run.
    const bool server = testenv::IsServer();
    // Both rows are always added. A Server row is added only on the server and a File row only on
    // the file engine: for a File row with server false, (false == false) holds.
    auto row = [server](const char *name, Form form, const QStringList &fixture, const QStringList &statements,
                        const QString &check, const QStringList &expected) {
        if (form == Both || (form == Server) == server)
            QTest::newRow(name) << fixture << statements << check << expected;
    };
    // Reads each literal as UTF-8, since many hold Turkish letters.
    auto S = [](const char *s) { return QString::fromUtf8(s); };
    // Three products in two groups, with flags written as the old data holds them: 1, 0 and -1.
    const QStringList products = {
        S("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,GGRUP,AI,HLISTE) VALUES ('P1','Ayran','1',5,'2','ICE',1,1)"),
        S("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,GGRUP,AI,HLISTE) VALUES ('P2','Kahve','1',9,'2','ICE',0,0)"),
        S("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,GGRUP,AI,HLISTE) VALUES ('P3','Köfte','2',40,'1','FOOD',0,-1)"),
        S("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('1','İçecek')"),
        S("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('2','Yemek')"),
    };
    // Three bills, numbered 7, 8 and 9, with line rows under 7 and 8 only. The receipt flags FISLI
    // are 1, -1 and 0, so two of them count as set.
    const QStringList bills = {
        S("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TARIH,ASAATI,KISI,FISLI,DIRTY,TOPLAM) "
          "VALUES (7,'BAR','5','2026-03-05','19:30:00',2,1,1,20)"),
        S("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TARIH,ASAATI,KISI,FISLI,DIRTY,TOPLAM) "
          "VALUES (8,'BAR','6','2026-03-05','10:30:00',3,-1,1,30)"),
        S("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TARIH,ASAATI,KISI,FISLI,DIRTY,TOPLAM) "
          "VALUES (9,'BAR','7','2008-05-31','23:59:30',4,0,1,40)"),
        S("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,YAZ,SIP,GGRUP,INDORAN) VALUES (7,'P1',2,5,0,0,NULL,0)"),
        S("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,YAZ,SIP,GGRUP,INDORAN) VALUES (7,'P3',1,40,0,1,NULL,0)"),
        S("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,YAZ,SIP,GGRUP,INDORAN) VALUES (8,'P2',1,9,-1,1,NULL,0)"),
    };
    // Joins two fixture lists; the first is taken by value so the sum can be returned.
    auto plus = [](QStringList a, const QStringList &b) { return a + b; };

    // Names
    row("bracketed table in the built SELECT", Both, products, {S("SELECT  * FROM [URUN] WHERE ( (GRUP=1) ) ORDER BY ADI ")},
        QString(), {S("P1|Ayran"), S("P2|Kahve")});
    // USER and TABLE are reserved words used as names. A * in the expected row skips the generated
    // LOGID cell. The month-first literal reads back as the same day the file row writes day
    // first.
    row("reserved words as names (server literal)", Server, {},
        {S("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) VALUES "
           "('03.05.2026','14:07:09','ADMIN','EKLE','URUN','1','x','it''s [a]')")},
        S(" SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] AS TABLOADI,ICERIK1,KAYITNO,DEGISIKLIK FROM [LOG] "),
        {S("*|2026-03-05|14:07:09|ADMIN|EKLE|URUN|it's [a]")});
    // On the file engine DATEVALUE reads the date day first, and the log is read back through the
    // LOGLISTESI view.
    row("reserved words as names (file literal)", File, {},
        {S("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) VALUES "
           "(DATEVALUE('05.03.2026'),'14:07:09','ADMIN','EKLE','URUN','1','x','it''s [a]')")},
        S("SELECT * FROM LOGLISTESI WHERE TARIH=DATEVALUE('05.03.2026')"), {S("*|2026-03-05|14:07:09|ADMIN|EKLE|URUN|it's [a]")});

    // TOP
    row("TOP 1 ... ORDER BY DESC skips NULL as the old engine did", Both,
        {S("INSERT INTO SIPDAGITIM (ARACNO,BITISKM) VALUES ('34 AB 12',120)"),
         S("INSERT INTO SIPDAGITIM (ARACNO,BITISKM) VALUES ('34 AB 12',150)"),
         S("INSERT INTO SIPDAGITIM (ARACNO,BITISKM) VALUES ('34 AB 12',NULL)")},
        {S("SELECT TOP 1 BITISKM FROM SIPDAGITIM WHERE ARACNO='34 AB 12' ORDER BY BITISKM DESC")}, QString(), {S("150")});
    // DISTINCT with TOP 1 returns the lowest group code.
    row("DISTINCT TOP of the built SELECT", Both, products, {S("SELECT DISTINCT TOP 1 GRUP FROM [URUN] ORDER BY GRUP")},
        QString(), {S("1")});
    // TOP 0 runs and returns no rows, which is all the program needs to learn the columns.
    row("TOP 0 learns the columns", Both, bills, {S("SELECT TOP 0 * FROM ADSSATIR")}, QString(), {});
    // The subquery's TOP 1 binds per table row. Table 5 finds bill 7 with 2 guests; table 9 has no
    // bill and gets NULL.
    row("TOP 1 in a correlated subquery", Both,
        plus(bills, {S("INSERT INTO MASALAR (DEPART,MASANO,KISIS) VALUES ('BAR','5',4)"),
                     S("INSERT INTO MASALAR (DEPART,MASANO,KISIS) VALUES ('BAR','9',2)")}),
        {S("SELECT MASALAR.MASANO,MASALAR.XPOS,MASALAR.YPOS,KISIS AS KISIS,STATU,  (SELECT TOP 1 KISI FROM ADISYON WHERE "
           "MASALAR.MASANO=ADISYON.MASANO  AND DEPKODU ='BAR') AS ADISYONKISI FROM MASALAR WHERE DEPART='BAR' ORDER BY "
           "MASALAR.MASANO")},
        QString(), {S("5|0|0|4|0|2"), S("9|0|0|2|0|NULL")});
    // Each UNION ALL branch keeps its own TOP 1. Applied to the whole union, the limit would drop
    // the group rows; left out, each constant row would appear once per group.
    row("TOP in UNION ALL branches", Both, products,
        {S("SELECT TOP 1 '-99' AS KODU, ' HIZLI LISTE' AS ADI FROM URUNGRUP UNION ALL SELECT TOP 1 '-98' AS KODU, ' HEPSI' "
           "AS ADI  FROM URUNGRUP UNION ALL SELECT KODU,ADI FROM URUNGRUP")},
        QString(), {S("-99| HIZLI LISTE"), S("-98| HEPSI"), S("1|İçecek"), S("2|Yemek")});
    // The < here compares characters, not Turkish order, so 'Köfte' falls after 'Kz' and drops
    // out. Of Ayran and Kahve the descending order gives Kahve first.
    row("TOP around another statement", Both, products,
        {S("SELECT TOP 1 ADI AS XYZALANI, * FROM (SELECT KODU,ADI FROM URUN) AS TBL1 WHERE ADI < 'Kz' ORDER BY ADI DESC")},
        QString(), {S("Kahve")});
    // The inner TOP 2 limits the list before it is counted.
    row("count of a list with TOP inside", Both, products,
        {S("SELECT COUNT(*) FROM (SELECT TOP 2 * FROM [URUN] ORDER BY KODU ) AS TBL1 ")}, QString(), {S("2")});
    // All three bills have no customer and the archive is empty, so the union counts 3.
    row("derived table without a name", Both, bills,
        {S("SELECT COUNT(*) FROM  (SELECT FISCOUNTER FROM ADISYON WHERE MUSTERIID IS NULL UNION ALL   SELECT FISCOUNTER FROM "
           "FISARSIV WHERE MUSTERIID IS NULL)")},
        QString(), {S("3")});
    // Access's [SELECT ...]. form of a derived table. A1 has no reservation on that day and shows
    // NULL.
    row("Access derived table [SELECT ...]. AS T", File,
        {S("INSERT INTO RESTMASA (SALONID,MASANO) VALUES (1,'A1')"), S("INSERT INTO RESTMASA (SALONID,MASANO) VALUES (1,'A2')"),
         S("INSERT INTO RESTREZERV (RESTID,MASA,TARIH,ADISOYADI) VALUES (1,'A2','2026-03-05','Ayşe')")},
        {S("SELECT RESTMASA.MASANO, TBL.ADISOYADI FROM RESTMASA LEFT JOIN [SELECT * FROM RESTREZERV WHERE TARIH="
           "DATEVALUE('05.03.2026') AND RESTID=1]. AS TBL ON RESTMASA.MASANO = TBL.MASA WHERE RESTMASA.SALONID=1 ORDER BY "
           "RESTMASA.MASANO")},
        QString(), {S("A1|NULL"), S("A2|Ayşe")});

    // Functions
    row("ISNULL in the counter increment", Both, {S("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES ('ZZSAYAC',41)")},
        {S("UPDATE SAYACLAR SET SIRANO = ISNULL(SIRANO,0) + 1 WHERE [TABLENAME] = 'ZZSAYAC'")},
        S("SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME] = 'ZZSAYAC'"), {S("42")});
    // Ali's list holds ,A, and matches. Veli's NULL list passes through ISNULL(...,'')=''. Can's
    // ,C, matches neither pattern.
    row("ISNULL of a branch list filter", Both,
        {S("INSERT INTO GARSON (GKODU,GADI,DEPKODU) VALUES ('1','Ali',',A,')"),
         S("INSERT INTO GARSON (GKODU,GADI,DEPKODU) VALUES ('2','Veli',NULL)"),
         S("INSERT INTO GARSON (GKODU,GADI,DEPKODU) VALUES ('3','Can',',C,')")},
        {S("SELECT GKODU FROM GARSON WHERE (DEPKODU LIKE '%,A,%') OR (DEPKODU LIKE '%,B,%') OR  ISNULL(DEPKODU,'')='' ORDER BY "
           "GKODU")},
        QString(), {S("1"), S("2")});
    // No product sets DOVIZ, so all three count.
    row("Access one-argument ISNULL", File, products, {S("SELECT COUNT(*) FROM URUN WHERE ISNULL(DOVIZ)")}, QString(), {S("3")});
    // CLASSNAME is NULL, so ISNULL falls to 'T' joined with the form name, giving TFURUN.
    row("ISNULL with a text built by +", Both,
        {S("INSERT INTO FORMLAR (FORMADI,CLASSNAME) VALUES ('FURUN',NULL)")},
        {S("SELECT ISNULL(CLASSNAME,'T' + FORMADI)  FROM FORMLAR WHERE FORMADI = 'FURUN'")}, QString(), {S("TFURUN")});
    // A text column plus a text literal joins, giving codes such as 01:Ali.
    row("+ on texts: waiter combo", Both,
        {S("INSERT INTO GARSON (GKODU,GADI,DEPKODU) VALUES ('01','Ali','BAR')"),
         S("INSERT INTO GARSON (GKODU,GADI,DEPKODU) VALUES ('02','Veli','BAR')")},
        {S("SELECT GKODU+':'+GADI FROM GARSON WHERE DEPKODU LIKE '%BAR%' ORDER BY GKODU")}, QString(), {S("01:Ali"), S("02:Veli")});
    // Room G12 is left out by NOT LIKE 'G%'. Only the two leading cells are compared.
    row("+ on texts: room list", Both,
        {S("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA) VALUES (1,'101','AYŞE','SOLD')"),
         S("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA) VALUES (2,'G12','GRUP','SOLD')"),
         S("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA) VALUES (3,'102','MEHMET','COMP')")},
        {S("SELECT  ODANO+' '+MADI1 AS ODAAD,MADI1,ODANO,KNO,CITARIHI,COUTTARIHI,MADI2,FOLYOIND FROM [CIN] WHERE ODANO NOT LIKE "
           "'G%'  AND (KONAKLAMA='SOLD' OR KONAKLAMA='COMP' ) ORDER BY ODANO")},
        QString(), {S("101 AYŞE|AYŞE"), S("102 MEHMET|MEHMET")});
    // Wrapping the code in commas keeps AB from matching inside the list ,A,C,.
    row("+ and CHARINDEX: branch picker", Both,
        {S("INSERT INTO SUBELER (SUBEKODU,SUBEADI) VALUES ('A','Merkez')"),
         S("INSERT INTO SUBELER (SUBEKODU,SUBEADI) VALUES ('AB','Sahil')"),
         S("INSERT INTO SUBELER (SUBEKODU,SUBEADI) VALUES ('C','Kale')")},
        {S("SELECT SUBEKODU+' '+SUBEADI FROM SUBELER WHERE CHARINDEX(','+SUBEKODU+',',',A,C,')>0 ORDER BY SUBEKODU")},
        QString(), {S("A Merkez"), S("C Kale")});
    // Two text literals join to ab. The number column 5 plus the text '1' adds to 6.
    row("text literals joined, number plus text literal added", Both,
        {S("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES ('ZZ',5)")},
        {S("SELECT 'a'+'b' AS A, SIRANO + '1' AS B FROM SAYACLAR WHERE TABLENAME='ZZ'")}, QString(), {S("ab|6")});
    // The two adjacent literals form the text 07, compared as a number. Styles 8 and 108 give
    // hh:mm:ss: bill 7 at 19:30 is inside, bill 9 at 23:59:30 is past 23:59:00, and bill 8 at
    // 10:30 is before 18:00.
    row("CONVERT styles 8 and 108 against time texts", Both, bills,
        {S("SELECT FISCOUNTER FROM ADISYON WHERE FISCOUNTER=0" "7" " AND CONVERT(NVARCHAR(20),ASAATI,8)>='18:00:00' AND "
           "convert(nvarchar(20),ASAATI,108)<='23:59:00' ORDER BY FISCOUNTER")},
        QString(), {S("7")});
    // Style 126 cuts the date-time to its date, which compares equal to the month-first literal
    // for the 14:00 message only.
    row("CONVERT 126 inside CAST AS DATETIME (server filter row)", Server,
        {S("INSERT INTO MESAJ (TARIH,GONDEREN,ALAN) VALUES ('2026-03-05 14:00:00','A','B')"),
         S("INSERT INTO MESAJ (TARIH,GONDEREN,ALAN) VALUES ('2026-03-06 09:00:00','A','B')")},
        {S("SELECT COUNT(*) FROM MESAJ WHERE CAST(CONVERT(NVARCHAR(10),[TARIH],126) AS DATETIME) = '03.05.2026'")}, QString(),
        {S("1")});
    // Int floors the date-time to its day and CDate makes it a date again, matching only the first
    // message.
    row("CDate(Int()) (file filter row)", File,
        {S("INSERT INTO MESAJ (TARIH,GONDEREN,ALAN) VALUES ('2026-03-05 14:00:00','A','B')"),
         S("INSERT INTO MESAJ (TARIH,GONDEREN,ALAN) VALUES ('2026-03-06 09:00:00','A','B')")},
        {S("SELECT COUNT(*) FROM MESAJ WHERE CDate(Int([TARIH])) = DATEVALUE('05.03.2026')")}, QString(), {S("1")});
    // Rounding is half away from zero on both signs: 2.5 gives 3 and -2.5 gives -3. Where the
    // column holds a double, 1.005 is stored a hair below itself, yet it must still give 1.01.
    row("ROUND on floating numbers", Both, {},
        {S("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR2,KUR3,KUR4) VALUES ('03.05.2026','USD',ROUND(30.5/1.02,4),1.005,2.5,-2.5)")},
        S("SELECT KUR1, ROUND(KUR2,2), ROUND(KUR3,0), ROUND(KUR4,0) FROM DOVIZISL WHERE KODU='USD'"), {S("29.902|1.01|3|-3")});
    // Bill 7 sums to 2×5 + 1×40 = 50, which is above 0, so the type is the empty text.
    row("CASE form of the folio type", Server, bills,
        {S("SELECT  CASE WHEN SUM(ADSSATIR.ADET*ADSSATIR.BIRIMFIYAT) >0 THEN '' ELSE 'E' END AS TUR FROM ADSSATIR WHERE "
           "FISCOUNTER=7")},
        QString(), {S("")});
    // Bill 99 has no rows, so SUM is NULL, the comparison is not true and IIF takes 'E'.
    row("IIF form of the folio type", Both, bills,
        {S("SELECT  IIF(SUM(ADSSATIR.ADET*ADSSATIR.BIRIMFIYAT) >0,'' , 'E' ) AS TUR FROM ADSSATIR WHERE FISCOUNTER=99")},
        QString(), {S("E")});
    // DATEDIFF counts boundaries crossed, not time elapsed: two minutes across midnight count as 1
    // hour, and one day across a month end counts as 1 month.
    row("DATEDIFF in days and hours", Both, {},
        {S("SELECT DATEDIFF(d, '2026-05-01', '2026-05-03') AS A, DATEDIFF(hh, '2026-05-01 23:59:00', '2026-05-02 00:01:00') AS B, "
           "DATEDIFF(m, '2026-01-31', '2026-02-01') AS C")},
        QString(), {S("2|1|1")});
    // Adding a day to the 28th of a non-leap February lands on day 1. Adding a month to January 31
    // stays in month 2.
    row("DATEADD and DATEPART", Both, {},
        {S("SELECT DATEPART(dd, DATEADD(d, 1, '2026-02-28')) AS A, DATEPART(mm, DATEADD(m, 1, '2026-01-31')) AS B")},
        QString(), {S("1|2")});
    // The date literal matches the stored date, and its parts read back as numbers.
    row("YEAR, MONTH, DAY", Both, {S("INSERT INTO PTARIH (TARIH) VALUES ('2026-03-05')")},
        {S("SELECT YEAR(TARIH), MONTH(TARIH), DAY(TARIH) FROM PTARIH WHERE TARIH = '2026-03-05'")}, QString(), {S("2026|3|5")});
    // Trailing blanks are not counted, and an empty text has length 0.
    row("LEN ignores trailing blanks", Both, {}, {S("SELECT LEN('abc  ') AS A, LEN('') AS B")}, QString(), {S("3|0")});
    row("UPPER and LOWER with Turkish letters", Both, {},
        {S("SELECT UPPER('istanbul ılık') AS A, LOWER('İSTANBUL IŞIK') AS B")}, QString(),
        {S("İSTANBUL ILIK|istanbul ışık")});
    // The search ignores case. With start 3 the first B is skipped and the one at 4 is found; no
    // match gives 0.
    row("CHARINDEX without case, with a start", Both, {},
        {S("SELECT CHARINDEX('b','ABCB') AS A, CHARINDEX('B','ABCB',3) AS B, CHARINDEX('x','ABC') AS C")}, QString(),
        {S("2|4|0")});
    // Only checks that GETDATE exists and returns a value.
    row("GETDATE", Both, {}, {S("SELECT CASE WHEN GETDATE() IS NULL THEN 0 ELSE 1 END AS A")}, QString(), {S("1")});
    // Both the prefix and the suffix patterns match regardless of case.
    row("LIKE without case", Both,
        {S("INSERT INTO DEPART (KODU,ADI) VALUES ('P','Paket Servis')"),
         S("INSERT INTO DEPART (KODU,ADI) VALUES ('S','SALON')")},
        {S("SELECT KODU FROM DEPART WHERE ADI LIKE 'PAKET%' AND ADI LIKE '%servis' ")}, QString(), {S("P")});
    // NZ turns the NULL payment type into '', which leaves the leading blank in " 12 BAR". & joins
    // texts on the file engine.
    row("NZ and & in the till view (file)", File,
        {S("INSERT INTO MUSTISL (TARIH,OSEKLI,ENO,DEPT,KODU,ALACAK) VALUES ('2026-03-05',NULL,'12','BAR','C1',10)")},
        {S("SELECT TARIH,NZ(OSEKLI,'') & ' ' & NZ(ENO,'') & ' ' & NZ(DEPT,'') AS OS FROM MUSTISL WHERE ALACAK<>0")}, QString(),
        {S("2026-03-05| 12 BAR")});
    // The view, made from the catalogue, gives the same row on both engines.
    row("till view made from the catalogue", Both,
        {S("INSERT INTO MUSTISL (TARIH,OSEKLI,ENO,DEPT,KODU,ALACAK) VALUES ('2026-03-05',NULL,'12','BAR','C1',10)")},
        {S("SELECT OS, CARI, TOPLAM FROM MVKASA")}, QString(), {S(" 12 BAR|C1|10")});

    // Only bill 7 sold P1, which has a recipe: 2 × 0.25 = 0.5 units of stock S1.
    row("nested joins with bracketed names and Sum()", Both,
        plus(bills, {S("INSERT INTO STOK (KODU,ADI) VALUES ('S1','Çay yaprağı')"),
                     S("INSERT INTO RECETE (URUNKODU,STOKKODU,ORAN) VALUES ('P1','S1',0.25)")}),
        {S("SELECT [RECETE].[STOKKODU], [STOK].[ADI] AS STOKADI, Sum([ADSSATIR].[ADET]*[RECETE].[ORAN]) AS TADET FROM "
           "(ADSSATIR INNER JOIN (RECETE INNER JOIN STOK ON [RECETE].[STOKKODU]=[STOK].[KODU]) ON  "
           "[ADSSATIR].[URUNKODU]=[RECETE].[URUNKODU]) INNER JOIN ADISYON ON [ADSSATIR].[FISCOUNTER]=[ADISYON].[FISCOUNTER] "
           "WHERE ADISYON.DEPKODU='BAR' GROUP BY [RECETE].[STOKKODU], [STOK].[ADI]")},
        QString(), {S("S1|Çay yaprağı|0.5")});
    // The catalogue knows none of these columns, so each sum is decided by its values. ' 5' plus 2
    // adds to 7. ' 5' plus 'b' joins. NULL gives NULL. '1' plus 'b' joins to '1b'. The descending
    // N2 order puts the 1.5 row first.
    row("+ between columns the catalogue does not know", Both,
        {S("CREATE TABLE zzplus (a varchar(10), b varchar(10), n1 integer, n2 double precision, t varchar(10))"),
         S("INSERT INTO zzplus VALUES ('a', 'b', 2, 1.5, ' 5')"),
         S("INSERT INTO zzplus VALUES (NULL, 'b', NULL, 1, '1')")},
        {S("SELECT A + B, N1 + N2, T + N1, N1 + T, N1 + N1, T + B FROM ZZPLUS ORDER BY N2 DESC")}, QString(),
        {S("ab|3.5|7|7|4| 5b"), S("NULL|NULL|NULL|NULL|NULL|1b")});
    // The comment runs to the line end, and the WHERE on the next line still applies.
    row("comment that begins with a digit", Both, {},
        {S("SELECT KODU FROM DOVIZ --1 yorum: eski satır\nWHERE KODU='TL'")}, QString(), {S("TL")});
    // The bracketed keyword is read as the column named select, both in the list and in the
    // condition.
    row("bracketed name select is a name", Both,
        {S("CREATE TABLE zzsel (\"select\" varchar(5), k integer)"), S("INSERT INTO zzsel VALUES ('s', 1)")},
        {S("SELECT [select] FROM ZZSEL WHERE [select] = 's'")}, QString(), {S("s")});
    // MID takes 2 characters from position 2, giving bc. LEFT plus a text literal joins.
    row("LEFT, RIGHT and MID", Both, {},
        {S("SELECT LEFT('abcd',2) AS A, RIGHT('abcd',1) AS B, MID('abcd',2,2) AS C, LEFT('abcd',2)+'x' AS D")}, QString(),
        {S("ab|d|bc|abx")});

    // Dates and times
    row("date and time literals (server)", Server,
        {S("INSERT INTO MUSTISL (TARIH,SAAT,KODU,BORC) VALUES ('2026-03-05','14:07:09','C1',5)")},
        {S("SELECT COUNT(*) FROM MUSTISL WHERE TARIH='03.05.2026' AND SAAT>='14:00:00'")}, QString(), {S("1")});
    // Day-first literals, including a short one with a two-digit year, name the same stored day.
    row("DATEVALUE and TIMEVALUE (file)", File,
        {S("INSERT INTO MUSTISL (TARIH,SAAT,KODU,BORC) VALUES ('2026-03-05','14:07:09','C1',5)")},
        {S("SELECT COUNT(*) FROM MUSTISL WHERE TARIH=DATEVALUE('05.03.2026') AND SAAT>=TIMEVALUE('14:00:00') AND "
           "TARIH>=DATEVALUE('5.3.26')")},
        QString(), {S("1")});
    // The server form of a customer posting, with month-first date and time literals.
    row("customer posting with time literal (server)", Server, {},
        {S("INSERT INTO MUSTISL (DEPT, TARIH,SAAT,ENO,OSEKLI,KODU, MUSTERIID, BORC,ALACAK,DBORC,DALACAK,YETKILI, ACOUNTER) "
           "VALUES ('BAR','03.05.2026','14:07:09','A12','NAKIT','C1',3,0,25.5,0,0,'ADMIN',7)")},
        S("SELECT TARIH, SAAT, ALACAK FROM MUSTISL WHERE ACOUNTER=7"), {S("2026-03-05|14:07:09|25.5")});
    // The file form of the same posting, using DATEVALUE and TIMEVALUE.
    row("customer posting with DATEVALUE/TIMEVALUE (file)", File, {},
        {S("INSERT INTO MUSTISL (DEPT, TARIH,SAAT,ENO,OSEKLI,KODU, MUSTERIID, BORC,ALACAK,DBORC,DALACAK,YETKILI, ACOUNTER) "
           "VALUES ('BAR',DATEVALUE('05.03.2026'),TIMEVALUE('14:07:09'),'A12','NAKIT','C1',3,0,25.5,0,0,'ADMIN',7)")},
        S("SELECT TARIH, SAAT, ALACAK FROM MUSTISL WHERE ACOUNTER=7"), {S("2026-03-05|14:07:09|25.5")});
    // A fraction of a day becomes a time: 0.5875 × 24 = 14.1 hours, which is 14:06:00.
    row("fraction of a day into a time column", Both, bills,
        {S("UPDATE ADISYON SET DIRTY=1,KSAATI=0.5875 WHERE FISCOUNTER=7")}, S("SELECT KSAATI FROM ADISYON WHERE FISCOUNTER=7"),
        {S("14:06:00")});
    // A bare time stored in a date-time column compares equal to the shorter text 10:30.
    row("time literal into a date-time column", Both, {},
        {S("INSERT INTO MESAJ (TARIH,GONDEREN,ALAN) VALUES ('10:30:00','A','ZZ')")},
        S("SELECT COUNT(*) FROM MESAJ WHERE ALAN='ZZ' AND TARIH = '10:30'"), {S("1")});
    // The literals are month first and span one month. Only the third bill falls within it.
    row("date range with month-first literals", Both, bills,
        {S("SELECT COUNT(*) FROM ADISYON WHERE (TARIH BETWEEN '05.01.2008' AND '05.31.2008')")}, QString(), {S("1")});
    // A time-only value sits on the old engines' day zero. Bill 8's 10:30 therefore compares equal
    // to that day plus 10:30.
    row("short value in a time column: day 12.30.1899", Both, bills,
        {S("SELECT FISCOUNTER FROM ADISYON WHERE [ASAATI] = '12.30.1899 10:30'")}, QString(), {S("8")});

    // Flags
    row("Access TRUE written and compared", File, bills,
        {S("UPDATE ADSSATIR SET YAZ=TRUE WHERE FISCOUNTER=7")}, S("SELECT COUNT(*) FROM ADSSATIR WHERE YAZ=TRUE"), {S("3")});
    // TRUE matches both stored 1 and -1, so two bills count.
    row("flag = TRUE counts old -1 rows", File, bills, {S("SELECT COUNT(*) FROM ADISYON WHERE FISLI=True")}, QString(),
        {S("2")});
    // = 1 also counts a stored -1.
    row("flag = 1 counts old -1 rows", Both, bills, {S("SELECT COUNT(*) FROM ADISYON WHERE FISLI=1")}, QString(), {S("2")});
    // The grid filter's -1 counts the same two bills.
    row("flag = -1 from the grid filter", Both, bills, {S("SELECT COUNT(*) FROM ADISYON WHERE (FISLI = -1)")}, QString(),
        {S("2")});
    // Of the three lines only bill 7's second line has SIP set and YAZ clear.
    row("flag <> 0 and = 0", Both, bills,
        {S("SELECT COUNT(*) AS A FROM ADSSATIR WHERE SIP<>0 AND YAZ = 0")}, QString(), {S("1")});
    // Either spelling of true grants the right; VELI's 0 is not reached.
    row("rights check (x = 1 OR x = -1)", Both,
        {S("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('ALI','Ürünler',-1)"),
         S("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('VELI','Ürünler',0)")},
        {S("SELECT KODU,FORM,LISTE FROM USERD WHERE KODU = 'ALI' AND (LISTE = 1 OR LISTE = -1) AND FORM = 'Ürünler'")}, QString(),
        {S("ALI|Ürünler|-1")});
    // TRUE and -1 written to flags both read back as 1.
    row("TRUE into a flag and as a value", Both, {},
        {S("INSERT INTO URUN (KODU,ADI,AI,HLISTE) VALUES ('PX','X',TRUE,-1)")},
        S("SELECT AI, HLISTE FROM URUN WHERE KODU='PX'"), {S("1|1")});

    // Implicit conversions
    row("empty text against a number column", Both,
        {S("INSERT INTO INDTANIM (INDID,INDADI,GELISS,MINGELISS,ONCELIGI,URUNGRUBU,INDORAN) VALUES (1,'A',0,9,1,'1',0.1)"),
         S("INSERT INTO INDTANIM (INDID,INDADI,GELISS,MINGELISS,ONCELIGI,URUNGRUBU,INDORAN) VALUES (2,'B',5,9,2,'1',0.2)"),
         S("INSERT INTO INDTANIM (INDID,INDADI,GELISS,MINGELISS,ONCELIGI,URUNGRUBU,INDORAN) VALUES (3,'C',NULL,9,0,'1',0.3)")},
        {S("SELECT INDID FROM INDTANIM WHERE  ((GELISS IS NULL)   OR (GELISS='')      OR (GELISS=3) OR (3>=MINGELISS)) AND "
           "ONCELIGI<>0 AND URUNGRUBU LIKE ('%1%') ORDER BY ONCELIGI,INDORAN DESC")},
        QString(), {S("1")});
    // The two adjacent literals form the number 012, so the text code '12' is compared as a number
    // and matches. 'X1' is no number; it is simply not found, with no error.
    row("text column against a glued number", Both,
        {S("INSERT INTO PERSONEL (KODU,ADISOYADI) VALUES ('12','Ali')"),
         S("INSERT INTO PERSONEL (KODU,ADISOYADI) VALUES ('X1','Veli')")},
        {S("SELECT ADISOYADI FROM PERSONEL WHERE KODU = 0" "12")}, QString(), {S("Ali")});
    // 0-12.5 gives -12.5. 0--12.5 is read as minus a negative number, giving 12.5.
    row("negative amount after a minus", Both, bills,
        {S("UPDATE ADISYON SET STOPLAM = 0-12.5, TOPLAM = 0--12.5 WHERE FISCOUNTER=7")},
        S("SELECT STOPLAM, TOPLAM FROM ADISYON WHERE FISCOUNTER=7"), {S("-12.5|12.5")});

    // UPDATE forms
    row("UPDATE ... FROM with the target in FROM", Both,
        plus(products, plus(bills, {S("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('ICE','İçecek')")})),
        {S("Update ADSSATIR SET GGRUP='ICE',INDID='5',ADSSATIR.INDORAN=0.1 From URUN,GELIRGRUP,ADSSATIR WHERE "
           "ADSSATIR.FISCOUNTER=7 AND ADSSATIR.URUNKODU=URUN.KODU AND URUN.GGRUP=GELIRGRUP.KODU AND GELIRGRUP.KODU='ICE'")},
        S("SELECT URUNKODU, GGRUP, INDID, INDORAN FROM ADSSATIR WHERE FISCOUNTER=7 ORDER BY URUNKODU"),
        {S("P1|ICE|5|0.1"), S("P3|NULL|NULL|0")});
    // The first statement copies each line's product code into GGRUP. The CHARINDEX condition then
    // matches only P3's line.
    row("UPDATE ... FROM the target alone, CHARINDEX", Both,
        plus(products, plus(bills, {S("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('ICE','İçecek')")})),
        {S("Update ADSSATIR SET GGRUP=URUNKODU WHERE FISCOUNTER=7"),
         S("Update ADSSATIR SET INDID='9',ADSSATIR.INDORAN=0.25 From ADSSATIR WHERE ADSSATIR.FISCOUNTER=7 AND "
           "CHARINDEX(GGRUP,'P3,P9')>0")},
        S("SELECT URUNKODU, INDID, INDORAN FROM ADSSATIR WHERE FISCOUNTER=7 ORDER BY URUNKODU"),
        {S("P1|NULL|0"), S("P3|9|0.25")});
    // Only P1 has AI=1, so only its line gets the AI discount.
    row("UPDATE ... FROM with AI=1 subquery", Both, plus(products, bills),
        {S("UPDATE ADSSATIR SET INDORAN=1,INDID='AI' FROM ADSSATIR WHERE URUNKODU IN(SELECT KODU FROM URUN WHERE AI=1) AND "
           "FISCOUNTER=7")},
        S("SELECT URUNKODU, INDID FROM ADSSATIR WHERE FISCOUNTER=7 ORDER BY URUNKODU"), {S("P1|AI"), S("P3|NULL")});
    // Only bill 7's lines are updated. P2, on bill 8, keeps NULL.
    row("Access UPDATE INNER JOIN", File, plus(products, bills),
        {S("UPDATE ADSSATIR INNER JOIN URUN ON URUN.KODU = ADSSATIR.URUNKODU SET ADSSATIR.GGRUP = URUN.GGRUP WHERE FISCOUNTER = "
           "7")},
        S("SELECT URUNKODU, GGRUP FROM ADSSATIR ORDER BY URUNKODU"), {S("P1|ICE"), S("P2|NULL"), S("P3|FOOD")});
    // The correlated subquery gives the same result as the join update, on both engines.
    row("T-SQL twin with a correlated subquery", Both, plus(products, bills),
        {S("UPDATE ADSSATIR SET GGRUP = (SELECT GGRUP FROM URUN WHERE KODU = ADSSATIR.URUNKODU) WHERE FISCOUNTER = 7")},
        S("SELECT URUNKODU, GGRUP FROM ADSSATIR ORDER BY URUNKODU"), {S("P1|ICE"), S("P2|NULL"), S("P3|FOOD")});
    // Copying ADISYON.* into FISARSIV relies on the two tables having their columns in the same
    // order.
    row("archive INSERT ... SELECT ADISYON.*", Both, bills,
        {S(" INSERT INTO FISARSIV SELECT ADISYON.* FROM ADISYON WHERE FISCOUNTER=7")},
        S("SELECT FISCOUNTER, MASANO FROM FISARSIV"), {S("7|5")});
    // The T-SQL DELETE without FROM and the Access DELETE * FROM each remove bill 8's data,
    // leaving 2 lines and 2 bills.
    row("DELETE forms", Both, bills, {S("DELETE ADSSATIR WHERE FISCOUNTER=8"), S("DELETE * FROM ADISYON WHERE FISCOUNTER=8")},
        S("SELECT (SELECT COUNT(*) FROM ADSSATIR) AS A, (SELECT COUNT(*) FROM ADISYON) AS B"), {S("2|2")});

    // Schema steps
    row("Access CREATE TABLE with COUNTER of a catalogue table", Both, {},
        {S("  CREATE TABLE SIPDAGITIM (SIPDAGITIMID COUNTER CONSTRAINT PK_SIPDAGITIMID PRIMARY KEY)"),
         S("INSERT INTO SIPDAGITIM (ARACNO) VALUES ('X')")},
        S("SELECT COUNT(*) FROM SIPDAGITIM WHERE SIPDAGITIMID IS NOT NULL"), {S("1")});
    // Access types map to the engine's types. TRUE and FALSE read back as 1 and 0, and COUNTER
    // numbers from 1.
    row("Access CREATE TABLE of a new table", File, {},
        {S("CREATE TABLE ZZYENI (ZZID COUNTER CONSTRAINT PK_ZZID PRIMARY KEY, AD TEXT (20), N MEMO, D DATETIME, Y YESNO)"),
         S("INSERT INTO ZZYENI (AD,Y) VALUES ('a',TRUE)"), S("INSERT INTO ZZYENI (AD,Y) VALUES ('b',FALSE)")},
        S("SELECT ZZID, AD, Y FROM ZZYENI ORDER BY ZZID"), {S("1|a|1"), S("2|b|0")});
    // Filegroup clauses are accepted. The repeated guarded steps skip because the table and the EK
    // column already exist; a second ADD of EK would otherwise fail.
    row("T-SQL CREATE TABLE, key and guarded repeat", Server, {},
        {S(" CREATE TABLE [dbo].[ZZERISIM] (  \t[ZZERISIMID] [int] IDENTITY (1, 1) NOT NULL ,  \t[USERID] [int] NULL ,  "
           "\t[TARIH] [datetime] NULL ,  \t[STATU] [nvarchar] (1) NULL , [M] [ntext] NULL , [B] [bit] NULL  ) ON [PRIMARY] "),
         S(" ALTER TABLE [dbo].[ZZERISIM] ADD   \tCONSTRAINT [PK_ZZERISIM] PRIMARY KEY  CLUSTERED   \t(  \t\t[ZZERISIMID]  \t)  ON "
           "[PRIMARY]  "),
         S("if not exists (select * from dbo.sysobjects where id = object_id(N'[dbo].[ZZERISIM]') and OBJECTPROPERTY(id, "
           "N'IsUserTable') = 1) CREATE TABLE [dbo].ZZERISIM ( ZZERISIMID int identity (1, 1) not null, X nvarchar(5) )"),
         S("IF NOT EXISTS (SELECT * FROM SYSCOLUMNS INNER JOIN SYSOBJECTS ON SYSOBJECTS.id = SYSCOLUMNS.id  WHERE "
           "SYSCOLUMNS.NAME = 'EK' AND SYSOBJECTS.name = 'ZZERISIM')  ALTER TABLE [ZZERISIM] ADD EK NVarChar (10)"),
         S("IF NOT EXISTS (SELECT * FROM SYSCOLUMNS INNER JOIN SYSOBJECTS ON SYSOBJECTS.id = SYSCOLUMNS.id  WHERE "
           "SYSCOLUMNS.NAME = 'EK' AND SYSOBJECTS.name = 'ZZERISIM')  ALTER TABLE [ZZERISIM] ADD EK NVarChar (10)"),
         S("INSERT INTO ZZERISIM (USERID,STATU,EK) VALUES (3,'A','x')"),
         S("INSERT INTO ZZERISIM (USERID,STATU,EK) VALUES (4,'B','y')")},
        S("SELECT ZZERISIMID, USERID, EK FROM ZZERISIM ORDER BY ZZERISIMID"), {S("1|3|x"), S("2|4|y")});
    // Each step on a catalogue table is a no-op, so EFILTER still exists and counts 0 over the
    // empty form table.
    row("one-time steps on catalogue tables succeed", Both, {},
        {S("ALTER TABLE ADISYON ALTER COLUMN FISNO INT"), S("ALTER TABLE FISARSIV ALTER COLUMN FISNO INT"),
         S("ALTER TABLE FORMLAR DROP COLUMN EFILTER"), S("ALTER TABLE FORMLAR ADD   EFILTER [nvarchar] (150)  NULL "),
         S("ALTER TABLE FORMLAR ADD FSCRIPT [ntext] NULL "), S("ALTER TABLE FORMLAR ADD WIDTH  Integer")},
        S("SELECT COUNT(EFILTER) FROM FORMLAR"), {S("0")});
    // Adding an identity column to USER and rebuilding the log view both succeed on the server.
    row("identity and type steps on USER (server)", Server, {},
        {S("ALTER TABLE dbo.[USER] ADD USERID int NOT NULL IDENTITY (1, 1)"), S("ALTER TABLE dbo.[USER] ADD BVX tinyint "),
         S(" DROP VIEW LOGLISTESI"), S(" CREATE VIEW LOGLISTESI AS \r\n SELECT LOGID FROM [LOG]")},
        S("SELECT COUNT(*) FROM LOGLISTESI"), {S("0")});
    // On the file engine the COUNTER and SMALLINT columns are added; the count runs over no rows
    // and only proves BVX exists.
    row("identity and type steps on USER (file)", File, {},
        {S("ALTER TABLE [USER] ADD COLUMN USERID COUNTER "), S("ALTER TABLE [USER] ADD COLUMN BVX SMALLINT ")},
        S("SELECT COUNT(BVX) FROM [USER] WHERE 1=0"), {S("0")});
    // The system-catalogue lookup returns the view, and its first cell carries the view's
    // lower-case name.
    row("existence of a view in the system catalogue", Server, {},
        {S("select * from dbo.sysobjects where id = object_id(N'[dbo].[LOGLISTESI]') and OBJECTPROPERTY(id, N'IsView') = 1")},
        QString(), {S("loglistesi")});
    // A missing table yields no rows, so the old program's guard takes the create branch.
    row("existence of a missing table in the system catalogue", Server, {},
        {S("select * from dbo.sysobjects where id = object_id(N'[dbo].[YOKTABLO]') and OBJECTPROPERTY(id, N'IsUserTable') = 1")},
        QString(), {});
}

void TstDialect::constructs()
{
    QFETCH(QStringList, fixture);
    QFETCH(QStringList, statements);
    QFETCH(QString, check);
    QFETCH(QStringList, expected);
    // Uses the session's connection directly; the transaction below keeps its data unchanged
    // across rows.
    TRivuvezDB *db = FSDM->DB;
    QString err;
    // Every row leaves the database as it found it.
    QVERIFY2(db->BeginTrans(&err), qPrintable(err));
    // Built only after BeginTrans succeeds, so a failing check anywhere below still rolls back the
    // fixture, the statements and any schema steps.
    const RolledBack rollback(db);
    // Fixture rows go in as written, so they can hold what old data holds
    // (flags of -1).
    for (const QString &f : fixture) {
        // A plain query bypasses the rewriter, so fixtures can store values such as -1 flags
        // exactly as written.
        QSqlQuery raw(db->Database());
        QVERIFY2(raw.exec(f), qPrintable(f + QStringLiteral(" -> ") + raw.lastError().text()));
    }
    // Holds the result of the last statement run, which is checked when no check query is given.
    std::unique_ptr<QSqlQuery> q;
    for (const QString &s : statements) {
        // Each statement goes through Run, which rewrites it for the engine. A failure message
        // shows the original, the rewrite and the engine's error.
        q = db->Run(s, &err);
        QVERIFY2(q, qPrintable(s + QStringLiteral("\n -> ") + dialect::Rewrite(s, db->Engine()) + QStringLiteral("\n -> ") + err));
    }
    // When given, a check query replaces the last statement's result.
    if (!check.isEmpty()) {
        q = db->Run(check, &err);
        QVERIFY2(q, qPrintable(check + QStringLiteral(" -> ") + err));
    }
    QStringList rows;
    while (q->next()) {
        // Compares only as many leading cells as the expected row names. A row beyond the list
        // reads as one empty cell and still fails the final compare, because the lists then differ
        // in length.
        const QStringList want = expected.value(int(rows.size())).split(QLatin1Char('|'));
        QStringList cells;
        for (int i = 0; i < want.size() && i < q->record().count(); ++i)
            cells << (want.at(i) == QLatin1String("*") ? QStringLiteral("*") : Cell(q->value(i)));
        rows << cells.join(QLatin1Char('|'));
    }
    // The rows must match in order, so a statement that returns rows in another order fails.
    QCOMPARE(rows, expected);
}

// ---------------------------------------------------------------------------
// Functions and operators as the engine has them (no rewriting)
// ---------------------------------------------------------------------------

void TstDialect::rawFunctions_data()
{
    // Raw SQL, run as typed; only its first cell is compared.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    // Everything here runs through a plain QSqlQuery, so it tests the functions and operators the
    // connection installs, not the rewriter.
    if (testenv::IsServer()) {
        // The server accepts + between two literals, an operator the connection adds.
        QTest::newRow("text + text, two literals") << QStringLiteral("SELECT 'a' + 'b'") << QStringLiteral("ab");
        QTest::newRow("varchar + literal") << QStringLiteral("SELECT CAST('x' AS varchar(5)) + ':' + CAST('y' AS varchar(5))")
                                           << QStringLiteral("x:y");
        // A number plus a text still adds on the server, as in T-SQL.
        QTest::newRow("number + literal still adds") << QStringLiteral("SELECT 1 + '2'") << QStringLiteral("3");
        QTest::newRow("isnull") << QStringLiteral("SELECT isnull(CAST(NULL AS integer), 4)") << QStringLiteral("4");
        QTest::newRow("iif on a condition") << QStringLiteral("SELECT iif(2 > 1, 'E', 'H')") << QStringLiteral("E");
        // A nonzero smallint counts as true, so -1 takes the first branch.
        QTest::newRow("iif on a number") << QStringLiteral("SELECT iif(CAST(-1 AS smallint), 'E', 'H')") << QStringLiteral("E");
        // PostgreSQL's own two-argument round takes numeric, so this form works only with an added
        // function. As a double, 2.675 lies a hair below itself, yet the result must still be
        // 2.68.
        QTest::newRow("round(double precision, int)")
            << QStringLiteral("SELECT round(CAST(2.675 AS double precision), 2)") << QStringLiteral("2.68");
        // The date text is read day first.
        QTest::newRow("datevalue") << QStringLiteral("SELECT datevalue('05.03.2026')") << QStringLiteral("2026-03-05");
        QTest::newRow("timevalue") << QStringLiteral("SELECT timevalue('9:05')") << QStringLiteral("09:05:00");
        // A number's length is the length of its digits.
        QTest::newRow("len of a number") << QStringLiteral("SELECT len(12345)") << QStringLiteral("5");
        // Blanks and a leading zero are ignored; Cell prints the true result as 1.
        QTest::newRow("zv_num") << QStringLiteral("SELECT zv_num(' 012 ') = 12") << QStringLiteral("1");
        // The integer part is the day and .5 adds half a day, giving 12:00:00.
        QTest::newRow("zv_daynum") << QStringLiteral("SELECT zv_daynum(46086.5)") << QStringLiteral("2026-03-05 12:00:00");
    } else {
        // The name is quoted because bare ISNULL is a SQLite postfix operator; quoting calls the
        // function.
        QTest::newRow("ISNULL two arguments") << QStringLiteral("SELECT \"ISNULL\"(NULL, 4)") << QStringLiteral("4");
        // The one-argument form returns a truth value, 1 for NULL.
        QTest::newRow("ISNULL one argument") << QStringLiteral("SELECT \"ISNULL\"(NULL)") << QStringLiteral("1");
        // NZ of NULL gives 0.
        QTest::newRow("NZ") << QStringLiteral("SELECT NZ(NULL)") << QStringLiteral("0");
        QTest::newRow("iif built in") << QStringLiteral("SELECT iif(2 > 1, 'E', 'H')") << QStringLiteral("E");
        QTest::newRow("round half away from zero") << QStringLiteral("SELECT round(2.675, 2)") << QStringLiteral("2.68");
        // -0.5 rounds away from zero to -1.
        QTest::newRow("round of -0.5") << QStringLiteral("SELECT round(-0.5)") << QStringLiteral("-1");
        // Day first, and a two-digit year 26 is read as 2026.
        QTest::newRow("datevalue two-digit year") << QStringLiteral("SELECT DATEVALUE('5/3/26')") << QStringLiteral("2026-03-05");
        QTest::newRow("timevalue") << QStringLiteral("SELECT TIMEVALUE('9:05')") << QStringLiteral("09:05:00");
        // The same day number as on the server gives the same date-time.
        QTest::newRow("cdate of a day number") << QStringLiteral("SELECT CDATE(46086.5)") << QStringLiteral("2026-03-05 12:00:00");
        // INT of a date-time text drops the time and keeps the date.
        QTest::newRow("int of a date-time") << QStringLiteral("SELECT INT('2026-03-05 12:00:00')") << QStringLiteral("2026-03-05");
        // INT floors toward minus infinity: -2.5 gives -3, not -2.
        QTest::newRow("int floors") << QStringLiteral("SELECT INT(-2.5)") << QStringLiteral("-3");
        // LIKE matches İ against a lower-case i.
        QTest::newRow("like with Turkish letters") << QStringLiteral("SELECT 'İSTANBUL' LIKE 'istanbul'") << QStringLiteral("1");
        QTest::newRow("like counts the I's as one letter") << QStringLiteral("SELECT 'ISPARTA' LIKE 'isparta'")
                                                           << QStringLiteral("1");
        // With ESCAPE '!' the pattern's % is a plain percent sign.
        QTest::newRow("like with escape") << QStringLiteral("SELECT '10%' LIKE '10!%' ESCAPE '!'") << QStringLiteral("1");
        QTest::newRow("zv_num") << QStringLiteral("SELECT ZV_NUM(' 012 ') = 12") << QStringLiteral("1");
        // A text that is no number gives NULL rather than 0.
        QTest::newRow("zv_num of a text") << QStringLiteral("SELECT ZV_NUM('A1') IS NULL") << QStringLiteral("1");
        QTest::newRow("left and right") << QStringLiteral("SELECT ZV_LEFT('abcd',2) || ZV_RIGHT('abcd',1)")
                                        << QStringLiteral("abd");
        // 19 is the length of yyyy-MM-dd HH:mm:ss, the form NOW returns on the file engine.
        QTest::newRow("now") << QStringLiteral("SELECT length(NOW()) = 19 AND GETDATE() IS NOT NULL") << QStringLiteral("1");
        QTest::newRow("day number") << QStringLiteral("SELECT ZV_DAYNUM(46086.5)") << QStringLiteral("2026-03-05 12:00:00");
        // 0.75 of a day is 18 hours.
        QTest::newRow("fraction of a day") << QStringLiteral("SELECT ZV_FRACTIME(0.75)") << QStringLiteral("18:00:00");
        // Sunday is day 1 of the week.
        QTest::newRow("datepart weekday") << QStringLiteral("SELECT DATEPART('dw', '2026-03-08')") << QStringLiteral("1");
        // Weeks turn on Sunday, so one day apart, crossing into Sunday, counts as 1.
        QTest::newRow("datediff weeks from Sunday")
            << QStringLiteral("SELECT DATEDIFF('ww', '2026-03-07', '2026-03-08')") << QStringLiteral("1");
    }
}

void TstDialect::rawFunctions()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QSqlQuery q(FSDM->DB->Database());
    // Shows the engine's own error text when a function is missing or fails.
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    QVERIFY(q.next());
    // Only the first cell of the first row is compared, through Cell.
    QCOMPARE(Cell(q.value(0)), expected);
}

// The file engine's GETDATE() and NOW() read the program clock, so what a
// statement stores as "now" agrees with the bill it belongs to. The server's
// getdate(), now(), CURRENT_DATE and LOCALTIMESTAMP read the server's clock.
void TstDialect::nowOnProgramClock()
{
    // Skips on the server, whose time functions read the server's clock.
    if (testenv::IsServer())
        QSKIP("the server's functions read the server's clock");
    // Pins the program clock a few seconds before midnight, so a reading from the system clock
    // would almost surely differ.
    zclock::SetFixed(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 58)));
    QSqlQuery q(FSDM->DB->Database());
    // Only records success here, so the clock can be restored before any check can return early.
    const bool ran = q.exec(QStringLiteral("SELECT NOW(), GETDATE()")) && q.next();
    // Restores the clock from the start value in the environment before the checks. A failed
    // compare below then cannot leave the clock fixed for later tests.
    zclock::SetStart(QDateTime::fromString(qEnvironmentVariable(zclock::StartVariable()), Qt::ISODate));
    QVERIFY2(ran, qPrintable(q.lastError().text()));
    // Both functions must return the pinned moment in the 19-character text form.
    QCOMPARE(q.value(0).toString(), QStringLiteral("2026-03-05 23:59:58"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("2026-03-05 23:59:58"));
}

// ---------------------------------------------------------------------------
// Texts that users type, compared on both engines
// ---------------------------------------------------------------------------

// Every case names the rows it must find; the same list holds on both engines
// (whatever the server's locale), Turkish letters included.
void TstDialect::textComparisons_data()
{
    QTest::addColumn<QString>("condition");
    // Row codes, comma-joined, in the order the query sorts them.
    QTest::addColumn<QString>("expected");  // KODU of the rows found, in order
    auto row = [](const char *cond, const char *codes) {
        QTest::newRow(cond) << QString::fromUtf8(cond) << QString::fromUtf8(codes);
    };
    // LIKE: case-blind, the dotted and the dotless I as one letter.
    row("ADI LIKE '%lira%'", "T1");
    row("ADI LIKE '%LİRA%'", "T1");
    // Both İstanbul and ISTANBUL match the lower-case pattern.
    row("ADI LIKE 'istanbul'", "T2,T8");
    row("ADI LIKE 'ISTANBUL'", "T2,T8");
    row("ADI LIKE 'isparta'", "T3");
    // The upper-case pattern matches ışık.
    row("ADI LIKE 'IŞIK'", "T4");
    row("ADI LIKE 'şeker%'", "T5");
    row("ADI LIKE '%çağ%'", "T6");
    row("ADI LIKE 'gül' OR ADI LIKE 'ÖZLEM' OR ADI LIKE 'ÜZÜM'", "T7,T9,T10");
    row("ADI NOT LIKE '%a%' AND ADI NOT LIKE '%ı%'", "T5,T7,T9,T10,T12,T13");
    // The backslash is a plain character, since the server's default escape is switched off.
    row("ADI LIKE 'a\\b'", "T11");
    row("ADI LIKE '50!%' ESCAPE '!'", "T12");
    // _ stands for any one character, so 50% matches.
    row("ADI LIKE '5_%'", "T12");
    // â is not folded into a, so kâr is found only by its own letter.
    row("ADI LIKE 'kâ%'", "T13");
    row("ADI LIKE 'ka%'", "");
    // Equality: exact as written; with UPPER, LOWER or ZV_FOLD case-blind by
    // the same table on both engines.
    row("ADI = 'Şeker'", "T5");
    row("ADI = 'şeker'", "");
    // Upper-casing both sides makes the match case-blind.
    row("UPPER(ADI) = UPPER('şeker')", "T5");
    row("UPPER(ADI) = 'İSTANBUL'", "T2");
    row("LOWER(ADI) = 'istanbul'", "T2");
    // LOWER of ışık keeps the dotless ı.
    row("LOWER(ADI) = 'ışık'", "T4");
    row("UPPER(ADI) = 'IŞIK'", "T4");
    row("ZV_FOLD(ADI) = ZV_FOLD('istanbul')", "T2,T8");
    row("ZV_FOLD(ADI) = ZV_FOLD('çağla')", "T6");
    // CHARINDEX ignores case, so lira is found in TURK LIRASI.
    row("CHARINDEX('lira', ADI) > 0", "T1");
}

void TstDialect::textComparisons()
{
    QFETCH(QString, condition);
    QFETCH(QString, expected);
    TRivuvezDB *db = FSDM->DB;
    QString err;
    QVERIFY2(db->BeginTrans(&err), qPrintable(err));
    // Every inserted group row goes with the rollback when the function ends.
    const RolledBack rollback(db);
    const char *const names[] = {"TURK LIRASI", "İstanbul", "ISPARTA", "ışık", "Şeker", "ÇAĞLA", "Gül",
                                 "ISTANBUL",    "özlem",    "ÜZÜM",    "a\\b", "50%",   "kâr"};
    // Numbers the rows from 1, giving codes T1 to T13 in the order of names.
    int n = 0;
    for (const char *name : names) {
        ++n;
        // Names are bound as parameters, so the Turkish letters reach the engine without passing
        // through literal rewriting.
        QVERIFY2(db->Execute(QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES (?,?)"), &err, 0, nullptr,
                             {QStringLiteral("T%1").arg(n), QString::fromUtf8(name)}),
                 qPrintable(err));
    }
    // The condition is wrapped in parentheses so an OR inside it cannot escape the T% filter.
    // Ordering by length, then code, puts T2 before T10.
    auto q = db->Run(QStringLiteral("SELECT KODU FROM URUNGRUP WHERE KODU LIKE 'T%' AND (") + condition +
                         QStringLiteral(") ORDER BY LENGTH(KODU), KODU"),
                     &err);
    QVERIFY2(q, qPrintable(err));
    QStringList codes;
    while (q->next())
        codes << q->value(0).toString();
    // An empty expectation means no row may match.
    QCOMPARE(codes.join(QLatin1Char(',')), expected);
}

// Names in Turkish alphabetical order, the same on both engines and in the
// program's own sorting: C < Ç, G < Ğ, ı/I < i/İ, O < Ö, S < Ş, U < Ü, case
// only between otherwise equal names (lower case first). Product names sort
// by their order keys on the file engine (made by the connection's triggers
// as the rows go in), group names by the collation: both give that order, and
// so do the keys' bytes.
void TstDialect::turkishOrder_data()
{
    QTest::addColumn<QString>("order");
    // Comma-separated names, to be inserted in the order given.
    QTest::addColumn<QStringList>("names");  // as stored, in no order
    QTest::addColumn<QStringList>("sorted");
    auto row = [](const char *name, const char *order, const char *in, const char *out) {
        QTest::newRow(name) << QString::fromUtf8(order) << QString::fromUtf8(in).split(QLatin1Char(','))
                            << QString::fromUtf8(out).split(QLatin1Char(','));
    };
    row("C Ç", "ADI", "Çay,Cola,Dut", "Cola,Çay,Dut");
    row("G Ğ", "ADI", "Ağa,Agu,Ah", "Agu,Ağa,Ah");
    row("ı I i İ", "ADI", "İskender,ilik,Irmak,ılık,Jale,Hamsi", "Hamsi,ılık,Irmak,ilik,İskender,Jale");
    row("O Ö", "ADI", "Ödeme,Ot,Pide", "Ot,Ödeme,Pide");
    row("S Ş", "ADI", "Şalgam,Su,Tost", "Su,Şalgam,Tost");
    row("U Ü", "ADI", "Ügür,Uzun,Vişne", "Uzun,Ügür,Vişne");
    row("the product list", "ADI",
        "Zeytin,Şalgam,Su,Ödeme,Ot,Ügür,Uzun,İskender,Irmak,Çay,Cola,Ayran",
        "Ayran,Cola,Çay,Irmak,İskender,Ot,Ödeme,Su,Şalgam,Uzun,Ügür,Zeytin");
    row("descending", "ADI DESC", "Cola,Çay,Dut,Su,Şalgam", "Şalgam,Su,Dut,Çay,Cola");
    // Case decides only between otherwise equal names, lower first. Cam still comes before cola
    // because m sorts before o.
    row("case only between equal names", "ADI", "Cola,cola,ÇAY,çay,Cam", "Cam,cola,Cola,çay,ÇAY");
    // A blank sorts before letters, so "Su Böreği" precedes Sucuk.
    row("digits and blanks before letters", "ADI", "Sucuk,Su Böreği,7Up,Ayran", "7Up,Ayran,Su Böreği,Sucuk");
    // â counts as a and is told apart only when the names are otherwise equal, so Kâr falls
    // between Kar and Kaş.
    row("circumflex next to its letter", "ADI", "Kar,Kâr,Kaş,Kat", "Kar,Kâr,Kaş,Kat");
}

void TstDialect::turkishOrder()
{
    QFETCH(QString, order);
    QFETCH(QStringList, names);
    QFETCH(QStringList, sorted);
    TRivuvezDB *db = FSDM->DB;
    QString err;
    // Rows go into both tables inside one transaction and leave with it.
    QVERIFY2(db->BeginTrans(&err), qPrintable(err));
    const RolledBack rollback(db);
    // URUNGRUP sorts by collation. URUN sorts by its order keys on the file engine, made as the
    // rows go in, so both paths are checked.
    for (const char *table : {"URUNGRUP", "URUN"}) {
        for (int i = 0; i < names.size(); ++i)
            QVERIFY2(db->Execute(QStringLiteral("INSERT INTO %1 (KODU,ADI) VALUES (?,?)").arg(QLatin1String(table)), &err, 0,
                                 nullptr, {QStringLiteral("S%1").arg(i), names.at(i)}),
                     qPrintable(err));
        // The ORDER BY text is appended as typed and rewritten by Run, like the program's own
        // statements.
        auto q = db->Run(QStringLiteral("SELECT ADI FROM %1 WHERE KODU LIKE 'S%' ORDER BY ").arg(QLatin1String(table)) + order,
                         &err);
        QVERIFY2(q, qPrintable(err));
        QStringList got;
        while (q->next())
            got << q->value(0).toString();
        // Names the table in the failure, since the two tables take different paths to the order.
        QVERIFY2(got == sorted, qPrintable(QLatin1String(table) + QStringLiteral(": ") + got.join(QLatin1Char(','))));
    }
    // The program's own sorting agrees with the engine's, and so do the keys.
    QStringList mine = names, byKey = names;
    // The program's own sort of the same names.
    turkish::SortNames(mine);
    // Sorts by comparing the keys with <, checking that the keys alone give the Turkish order.
    std::sort(byKey.begin(), byKey.end(),
              [](const QString &a, const QString &b) { return turkish::SortKey(a) < turkish::SortKey(b); });
    // Both sorts are ascending. For the descending row, where all names differ, reversing gives
    // the expected order.
    if (order.endsWith(QLatin1String("DESC"))) {
        std::reverse(mine.begin(), mine.end());
        std::reverse(byKey.begin(), byKey.end());
    }
    QCOMPARE(mine, sorted);
    QCOMPARE(byKey, sorted);
}

// A misspelt name is an error on both engines: the file engine never takes a
// double-quoted or bracketed word for a text (which would match itself and,
// in a DELETE, meet every row).
void TstDialect::misspeltNameRefused_data()
{
    QTest::addColumn<QString>("statement");
    QTest::newRow("bracketed, DELETE") << QStringLiteral("DELETE FROM DOVIZ WHERE [KODUX]='KODUX'");
    QTest::newRow("double-quoted, DELETE") << QStringLiteral("DELETE FROM DOVIZ WHERE \"KODUX\"='KODUX'");
    QTest::newRow("bracketed, UPDATE") << QStringLiteral("UPDATE DOVIZ SET ADI='X' WHERE [KODUX]='KODUX'");
    QTest::newRow("bracketed, SELECT") << QStringLiteral("SELECT KODU FROM DOVIZ WHERE [KODUX]='KODUX'");
}

void TstDialect::misspeltNameRefused()
{
    QFETCH(QString, statement);
    TRivuvezDB *db = FSDM->DB;
    QString err;
    // Returns -1 when the count cannot be read, so a failed read never passes as an unchanged
    // count.
    const auto count = [db, &err]() {
        auto q = db->Run(QStringLiteral("SELECT COUNT(*) FROM DOVIZ"), &err);
        return q && q->next() ? q->value(0).toInt() : -1;
    };
    const int before = count();
    // Needs at least one currency row, such as TL, so a DELETE that met every row would show.
    QVERIFY(before >= 1);
    // The misspelt name must be refused rather than read as a text that equals itself.
    QVERIFY(!db->Run(statement, &err));
    // The failure is reported as a bad statement on both engines.
    QCOMPARE(db->LastFailure().kind, dberror::Kind::Statement);
    // Nothing was changed, and the TL row below still holds its name.
    QCOMPARE(count(), before);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='TL'")), QStringLiteral("TURK LIRASI"));
}

// A text that is no number, added to a number, is the same error on both
// engines (the server would refuse it, the file engine once made it 0).
void TstDialect::plusOfTextAndWordRefused()
{
    TRivuvezDB *db = FSDM->DB;
    QString err;
    QVERIFY2(db->BeginTrans(&err), qPrintable(err));
    const RolledBack rollback(db);
    QSqlQuery raw(db->Database());
    // Made with plain SQL, so the catalogue does not know the table; the rollback removes it.
    QVERIFY2(raw.exec(QStringLiteral("CREATE TABLE zzplus2 (a varchar(10), n integer)")), qPrintable(raw.lastError().text()));
    QVERIFY2(raw.exec(QStringLiteral("INSERT INTO zzplus2 VALUES ('abc', 2)")), qPrintable(raw.lastError().text()));
    // The sum is left to the run-time decision, which refuses 'abc' as a number.
    QVERIFY(!db->Run(QStringLiteral("SELECT A + N FROM ZZPLUS2"), &err));
    QCOMPARE(db->LastFailure().kind, dberror::Kind::BadValue);
    // The user reads this fixed Turkish text, not the engine's.
    QCOMPARE(err, QStringLiteral("Geçersiz bir değer (sayı, tarih veya metin) yazılmak istendi. Değişiklik kaydedilmedi."));
}

// A new connection has the functions: SQLite registers them on the handle; a
// PostgreSQL database with an older version mark gets the current set.
void TstDialect::functionsOnNewConnection()
{
    TRivuvezDB *db = FSDM->DB;
    QString err;
    if (testenv::IsServer()) {
        // Removes one compatibility function and marks the database as carrying set 1, so
        // reopening must install the current set.
        QVERIFY2(db->Execute(QStringLiteral("DROP FUNCTION charindex(text, text)"), &err), qPrintable(err));
        QVERIFY2(db->Execute(QStringLiteral("CREATE OR REPLACE FUNCTION zv_compat_version() RETURNS integer LANGUAGE sql "
                                            "IMMUTABLE AS 'SELECT 1'"),
                             &err),
                 qPrintable(err));
    }
    // Reopening is what triggers installation: SQLite registers the functions on each new handle,
    // and the server checks the version mark.
    db->Close();
    QVERIFY2(db->Open(&err), qPrintable(err));
    auto q = db->Run(QStringLiteral("SELECT CHARINDEX('c','abc') AS A"), &err);
    QVERIFY2(q && q->next(), qPrintable(err));
    // CHARINDEX is back and finds 'c' at 3.
    QCOMPARE(q->value(0).toInt(), 3);
    if (testenv::IsServer()) {
        q = db->Run(QStringLiteral("SELECT zv_compat_version()"), &err);
        QVERIFY2(q && q->next(), qPrintable(err));
        // The mark now matches the program's version of the set.
        QCOMPARE(q->value(0).toInt(), dialect::CompatVersion());
    }
}

// Bound dates and times are stored so that the engine's literals (SQLDate,
// SQLTime) compare right with them.
void TstDialect::storageRule()
{
    TRivuvezDB *db = FSDM->DB;
    QString err;
    QVERIFY2(db->BeginTrans(&err), qPrintable(err));
    const RolledBack rollback(db);
    const QDate d(2026, 3, 5);
    const QTime t(14, 7, 9);
    // A QDate and a QTime are bound into date and time columns.
    QVERIFY2(db->Execute(QStringLiteral("INSERT INTO MUSTISL (TARIH,SAAT,KODU) VALUES (?,?,?)"), &err, 0, nullptr,
                         {d, t, QStringLiteral("ZZ")}),
             qPrintable(err));
    // A QDateTime and the bool true are bound; the flag later compares equal to 1.
    QVERIFY2(db->Execute(QStringLiteral("INSERT INTO MESAJ (TARIH,ALAN,OKUNDU) VALUES (?,?,?)"), &err, 0, nullptr,
                         {QDateTime(d, t), QStringLiteral("ZZ"), true}),
             qPrintable(err));
    auto count = [&](const QString &sql) {
        auto q = db->Run(sql, &err);
        return q && q->next() ? q->value(0).toInt() : -1;
    };
    // The stored values compare equal to the literals SQLDate and SQLTime build.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM MUSTISL WHERE KODU='ZZ' AND TARIH=") + SQLDate(d) +
                   QStringLiteral(" AND SAAT=") + SQLTime(t)),
             1);
    // Nothing stored lies before the day or after the time, so neither is off by a time zone or a
    // fraction.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM MUSTISL WHERE KODU='ZZ' AND TARIH<") + SQLDate(d) +
                   QStringLiteral(" OR SAAT>") + SQLTime(t)),
             0);
    // The date-time lies within its day, checked as a half-open range, and the bool reads as 1.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM MESAJ WHERE ALAN='ZZ' AND TARIH>=") + SQLDate(d) +
                   QStringLiteral(" AND TARIH<") + SQLDate(d.addDays(1)) + QStringLiteral(" AND OKUNDU=1")),
             1);
    auto q = db->Run(QStringLiteral("SELECT TARIH, SAAT FROM MUSTISL WHERE KODU='ZZ'"), &err);
    QVERIFY2(q && q->next(), qPrintable(err));
    // The stored date reads back as the plain ISO day, with no time part.
    QCOMPARE(Cell(q->value(0)), QString::fromLatin1(kFixedDate));
    // The stored time reads back as hh:mm:ss.
    QCOMPARE(Cell(q->value(1)), QStringLiteral("14:07:09"));
}

void TstDialect::cacheReturnsSameText()
{
    const QString sql = QStringLiteral("SELECT TOP 1 [A] FROM T");
    const QString first = dialect::Rewrite(sql, SqlEngine::PostgreSQL);
    // A second call returns the cached text, the same as the first.
    QCOMPARE(dialect::Rewrite(sql, SqlEngine::PostgreSQL), first);
    // The cached text equals a fresh rewrite.
    QCOMPARE(first, dialect::RewriteUncached(sql, SqlEngine::PostgreSQL));
    // Entries are kept apart per engine: the SQLite rewrite differs, since only the server lowers
    // the quoted name.
    QVERIFY(dialect::Rewrite(sql, SqlEngine::SQLite) != first);
}

// Ten thousand distinct texts (as literal keys make them) and a few long ones
// leave the cache within its bounds, and a text is still rewritten right
// after it was pushed out.
void TstDialect::cacheStaysBounded()
{
    const QString first = QStringLiteral("SELECT TOP 1 [A] FROM T WHERE K=0");
    // The rewrite expected for the first text, made without the cache.
    const QString expected = dialect::RewriteUncached(first, SqlEngine::PostgreSQL);
    // Puts the first text into the cache before it is pushed out.
    QCOMPARE(dialect::Rewrite(first, SqlEngine::PostgreSQL), expected);
    // About 140,000 characters; with a number appended, each copy is a distinct text.
    const QString longList = QStringLiteral("SELECT A FROM T WHERE K IN (") +
                             QStringLiteral("123456,").repeated(20000) + QStringLiteral("0)");
    // 10,000 distinct texts, alternating between engines, as literal keys produce them.
    for (int i = 0; i < 10000; ++i) {
        const QString sql = QStringLiteral("SELECT TOP 1 [A] FROM T WHERE K=%1").arg(i + 1);
        dialect::Rewrite(sql, i % 2 ? SqlEngine::SQLite : SqlEngine::PostgreSQL);
        // On every thousandth text a long one is rewritten; its appended number must survive at
        // the end.
        if (i % 1000 == 0)
            QVERIFY(dialect::Rewrite(longList + QString::number(i), SqlEngine::PostgreSQL).endsWith(QString::number(i)));
    }
    const dialect::CacheStats st = dialect::RewriteCacheStats();
    // The number of entries stays within 2 × 4096.
    QVERIFY2(st.count <= 2 * 4096, qPrintable(QString::number(st.count)));
    // The characters held stay within 4 × 1024 × 1024.
    QVERIFY2(st.chars <= 4 * 1024 * 1024, qPrintable(QString::number(st.chars)));
    dialect::Rewrite(longList, SqlEngine::SQLite);
    // The long text leaves the character total as it was, proving it was not stored.
    QCOMPARE(dialect::RewriteCacheStats().chars, st.chars);  // a long text is not kept
    // After being pushed out, the first text is rewritten afresh and still comes out right.
    QCOMPARE(dialect::Rewrite(first, SqlEngine::PostgreSQL), expected);
}

// The case-blind key the engine makes (the server may make it with its own
// upper case) is the key of the case table for every ASCII and Latin letter.
void TstDialect::foldKeyOfEveryLetter()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // Printable ASCII, then U+00C0 to U+017F, which covers the Turkish letters and the other Latin
    // ones.
    QString all;
    for (char16_t c = 0x20; c <= 0x7E; ++c)
        all += QChar(c);
    for (char16_t c = 0xC0; c <= 0x17F; ++c)
        all += QChar(c);
    QString err;
    // Bound as one parameter, so the engine folds the very characters built here.
    auto q = FSDM->DB->Run(QStringLiteral("SELECT ZV_FOLD(?)"), &err, {all});
    QVERIFY2(q && q->next(), qPrintable(err));
    const QString got = q->value(0).toString();
    const QString want = turkish::SqlFold(all);
    // The fold maps each character to exactly one, so the lengths must match.
    QCOMPARE(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i)
        QVERIFY2(got.at(i) == want.at(i), qPrintable(QStringLiteral("%1 -> %2, expected %3").arg(all.at(i), got.at(i), want.at(i))));
}

// A name searched by its beginning on the server reads the key index of the
// product names, not every row.
void TstDialect::nameSearchReadsKeyIndex()
{
    if (!testenv::IsServer())
        QSKIP("the file engine folds in its own like()");
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    // Inserts 3000 products with generate_series, enough rows for the planner to prefer an index.
    QVERIFY2(FSDM->DB->Execute(QStringLiteral("INSERT INTO URUN (KODU,ADI) SELECT 'K' || CAST(g AS text), "
                                              "'Ürün ' || CAST(g AS text) FROM generate_series(1, 3000) AS g"),
                               &err),
             qPrintable(err));
    // Refreshes the statistics so the plan reflects the new rows.
    QVERIFY2(FSDM->DB->Execute(QStringLiteral("ANALYZE URUN"), &err), qPrintable(err));
    // EXPLAIN only plans the query. The lower-case pattern is folded by the rewriter like any
    // LIKE.
    auto q = FSDM->DB->Run(QStringLiteral("EXPLAIN SELECT COUNT(*) FROM URUN WHERE ADI LIKE 'ürün 12%'"), &err);
    QVERIFY2(q, qPrintable(err));
    QString plan;
    while (q->next())
        plan += q->value(0).toString() + QLatin1Char('\n');
    // The plan must use the index of the folded product names.
    QVERIFY2(plan.contains(QLatin1String("ix_urun_adi_key")), qPrintable(plan));
    // The upper-case pattern folds to the same key and counts the same rows.
    auto c = FSDM->DB->Run(QStringLiteral("SELECT COUNT(*) FROM URUN WHERE ADI LIKE 'ÜRÜN 12%'"), &err);
    QVERIFY2(c && c->next(), qPrintable(err));
    QCOMPARE(c->value(0).toInt(), 111);  // 12, 120-129, 1200-1299
}

// Provides main() for this test object and runs every private slot in order.
QTEST_MAIN(TstDialect)
#include "tst_dialect.moc"
