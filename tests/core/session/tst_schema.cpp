// The schema: creation and repair from the catalogue at start-up, the structure
// repair of a window's table, the one-time steps (also with several
// workstations starting together), new company databases and the record copy.
#include "core/base/IniFile.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/SchemaBuilder.h"
#include "core/session/SchemaRepair.h"
#include "core/session/SchemaSteps.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

#include <sqlite3.h>

namespace {

bool Server()
{
    return testenv::IsServer();
}

QString Q(const QString &name)
{
    return schema::QuoteName(name, Server());
}

// Runs a statement as it stands (no dialect), on the given connection.
bool Raw(TRivuvezDB &db, const QString &sql, QString *error)
{
    QSqlQuery q(db.Database(error));
    if (!q.exec(sql)) {
        if (error)
            *error = q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']');
        return false;
    }
    return true;
}

QString Lookup(const QString &sql)
{
    QSqlQuery q(FSDM->DB->Database());
    if (!q.exec(sql) || !q.next())
        return QStringLiteral("<none: ") + q.lastError().text() + QLatin1Char('>');
    return q.value(0).toString();
}

#define RAW(db, sql)                                   \
    do {                                               \
        QString e_;                                    \
        QVERIFY2(Raw((db), (sql), &e_), qPrintable(e_)); \
    } while (0)

// Every table, column and view of the catalogue is there, and every
// auto-increment key is numbered by the engine.
// True when the database has an index of that name.
bool IndexExists(const QString &name)
{
    return Lookup(Server() ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND "
                                            "indexname = ") +
                                 SQLQuote(name.toLower())
                           : QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name=") +
                                 SQLQuote(name)) == QLatin1String("1");
}

// Every index of the catalogue is there.
void CheckIndexes()
{
    for (const schema::Table &t : schema::Tables())
        for (const schema::Index &ix : t.indexes)
            QVERIFY2(IndexExists(QLatin1String(ix.name)), qPrintable(QLatin1String(t.name) + QLatin1Char('.') + QLatin1String(ix.name)));
}

void CheckWholeCatalogue()
{
    TRivuvezDB &db = *FSDM->DB;
    for (const schema::Table &t : schema::Tables()) {
        const QString name = QLatin1String(t.name);
        QVERIFY2(schema::TableExists(db, name), qPrintable(name));
        const QStringList cols = schema::ColumnNames(db, name);
        for (const schema::Column &c : t.columns) {
            QVERIFY2(cols.contains(QString::fromLatin1(c.name).toUpper()), qPrintable(name + QLatin1Char('.') + QLatin1String(c.name)));
            if (c.type == schema::ColType::AutoInc)
                QVERIFY2(schema::IsGeneratedKey(db, name, QLatin1String(c.name)),
                         qPrintable(name + QLatin1Char('.') + QLatin1String(c.name)));
        }
    }
    for (const schema::View &v : schema::Views()) {
        QVERIFY2(schema::ViewExists(db, QLatin1String(v.name)), qPrintable(QLatin1String(v.name)));
        QString err;
        QVERIFY2(Raw(db, QStringLiteral("SELECT * FROM ") + Q(QLatin1String(v.name)) + QStringLiteral(" WHERE 1=0"), &err),
                 qPrintable(err));
    }
}

const QString kOrderIndex = QStringLiteral("IX_URUN_ADI_KODU");

// The stored text of the product list's order index.
QString OrderIndexText()
{
    return Lookup(Server() ? QStringLiteral("SELECT indexdef FROM pg_indexes WHERE schemaname = current_schema() AND "
                                            "indexname = ") + SQLQuote(kOrderIndex.toLower())
                           : QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND name=") +
                                 SQLQuote(kOrderIndex));
}

// The order index keeps the Turkish order: in the collation on the server,
// over the order keys (and in no collation of the program's) in the file.
bool OrderIndexInTurkishOrder()
{
    const QString text = OrderIndexText();
    const bool collated = text.contains(QLatin1String("zv_tr"), Qt::CaseInsensitive);
    if (Server())
        return collated;
    return !collated && text.contains(QLatin1String("\"ADI_SIRA\",\"KODU_SIRA\""));
}

// Runs statements on a database file with the plain SQLite library, as the
// sqlite3 shell does: none of the program's functions or collations. The
// first column of every row the statements return, in order.
bool PlainSqlite(const QString &file, const QStringList &statements, QStringList *rows, QString *error)
{
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_close(h);
        return false;
    }
    bool ok = true;
    for (const QString &sql : statements) {
        sqlite3_stmt *st = nullptr;
        int rc = sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr);
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                if (rows)
                    *rows << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            *error = QString::fromUtf8(sqlite3_errmsg(h)) + QStringLiteral(" [") + sql + QLatin1Char(']');
            ok = false;
            break;
        }
    }
    sqlite3_close(h);
    return ok;
}

// The same through the sqlite3 shell (Debian package sqlite3), the tool a
// technician keeps the file with: the statements on its input, one a line
// (its dot commands as they are), stopping at the first error.
bool ShellSqlite(const QString &file, const QStringList &statements, QStringList *rows, QString *error)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"), file});
    if (!shell.waitForStarted()) {
        *error = QStringLiteral("no sqlite3 shell: ") + shell.errorString();
        return false;
    }
    for (const QString &sql : statements)
        shell.write((sql + (sql.startsWith(QLatin1Char('.')) ? QStringLiteral("\n") : QStringLiteral(";\n"))).toUtf8());
    shell.closeWriteChannel();
    // Not a measure of speed: a shell that never ends is the fault.
    if (!shell.waitForFinished(120000)) {
        shell.kill();
        shell.waitForFinished();
        *error = QStringLiteral("the sqlite3 shell did not end");
        return false;
    }
    const QString said = QString::fromUtf8(shell.readAllStandardError()).trimmed();
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0 || !said.isEmpty()) {
        *error = QStringLiteral("sqlite3 ended with %1: ").arg(shell.exitCode()) + said;
        return false;
    }
    if (rows)
        *rows << QString::fromUtf8(shell.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return true;
}

// The product codes in the product list's order (name, then code), as the
// program's ORDER BY gives them.
QStringList ProductsByName(TRivuvezDB &db)
{
    QString err;
    QStringList codes;
    auto q = db.Run(QStringLiteral("SELECT KODU FROM URUN ORDER BY ADI, KODU"), &err);
    if (!q)
        return {QStringLiteral("<") + err + QLatin1Char('>')};
    while (q->next())
        codes << q->value(0).toString();
    return codes;
}

// Counts what a data set operation sends to the database.
struct StatementCounter {
    explicit StatementCounter(TRivuvezDB *db) : m_db(db), m_old(db->WillExecute)
    {
        m_db->WillExecute = [this](TRivuvezDB &, const QString &s) { sent << s; };
    }
    ~StatementCounter() { m_db->WillExecute = m_old; }
    QStringList sent;

private:
    TRivuvezDB *m_db;
    std::function<void(TRivuvezDB &, const QString &)> m_old;
};

QString Flag(const QString &section, const QString &key)
{
    return Lookup(QStringLiteral("SELECT VALUESTR FROM ") + Q(QStringLiteral("CONFIG")) + QStringLiteral(" WHERE SECTIONSTR=") +
                  SQLQuote(section) + QStringLiteral(" AND KEYNAME=") + SQLQuote(key));
}

const QString kRaceTable = QStringLiteral("ZYARIS");

}  // namespace

class TstSchema : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void catalogueWidthsAgree();
    void catalogueKeysAreGenerated();
    void viewOrder();
    void emptyDatabaseGetsWholeSchema();
    void droppedColumnsAndViewsRepaired();
    void olderDatabaseKeepsItsRows();
    void fileKeptByAnySqliteTool_data();
    void fileKeptByAnySqliteTool();
    void repeatedKeysKeepTheirRows();
    void viewsOverViews();
    void structureRepair();
    void oneTimeSteps();
    void oneTimeStepsTwoWorkstations();
    void deliveryRunTableStep();
    void scriptBatches_data();
    void scriptBatches();
    void companyCodes_data();
    void companyCodes();
    void serverColumnDefinitions();
    void newCompanyDatabase();
    void copyRecord();
};

// A closed bill keeps "Z" + the table number in MASANO: every table number of
// the salon fits there, in the bills and in their archive.
void TstSchema::catalogueWidthsAgree()
{
    const schema::Table *tables = schema::FindTable(QStringLiteral("MASALAR"));
    QVERIFY(tables);
    const int tableNo = schema::FindColumn(*tables, QStringLiteral("MASANO"))->width;
    for (const char *billTable : {"ADISYON", "FISARSIV"}) {
        const schema::Table *t = schema::FindTable(QLatin1String(billTable));
        QVERIFY(t);
        const schema::Column *c = schema::FindColumn(*t, QStringLiteral("MASANO"));
        QVERIFY(c);
        QVERIFY2(c->width >= tableNo + 1, billTable);
    }
}

// The engines number a key only when it is the table's whole primary key.
void TstSchema::catalogueKeysAreGenerated()
{
    for (const schema::Table &t : schema::Tables())
        for (const schema::Column &c : t.columns)
            if (c.type == schema::ColType::AutoInc)
                QVERIFY2(t.primaryKey == QStringList{QLatin1String(c.name)}, t.name);
}

void TstSchema::viewOrder()
{
    const std::vector<schema::View> views = {
        {"A_TOP", "SELECT X FROM B_MID UNION ALL SELECT X FROM C_BASE", nullptr},
        {"B_MID", "SELECT X FROM C_BASE", nullptr},
        {"C_BASE", "SELECT X FROM T", nullptr},
        {"C_BASE2", "SELECT X FROM T", nullptr},   // "C_BASE" inside its name is not a reference
    };
    const std::vector<int> order = schema::ViewCreationOrder(views);
    QCOMPARE(order.size(), size_t(4));
    auto pos = [&](int i) { return std::find(order.begin(), order.end(), i) - order.begin(); };
    QVERIFY(pos(2) < pos(1));
    QVERIFY(pos(1) < pos(0));
    QVERIFY(pos(2) < pos(0));
}

void TstSchema::emptyDatabaseGetsWholeSchema()
{
    // The workspace's database is a file of 0 bytes or an empty server database.
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY2(FSDM->StartupError.isEmpty(), qPrintable(FSDM->StartupError));
    CheckWholeCatalogue();
    CheckIndexes();
    if (Server())
        QCOMPARE(Flag(QStringLiteral("Guncelleme"), QStringLiteral("LOGLISTESI 2 Olusturuldu")), QStringLiteral("1"));
    // A new key is numbered by the engine, rows after rows.
    RunSQL(QStringLiteral("INSERT INTO MESAJ (ALAN,MESAJ) VALUES ('A','bir')"));
    RunSQL(QStringLiteral("INSERT INTO MESAJ (ALAN,MESAJ) VALUES ('A','iki')"));
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM MESAJ WHERE ID IS NOT NULL")), QStringLiteral("2"));
    // A second pass finds nothing to do.
    QStringList changes, problems;
    QString err;
    QVERIFY2(schema::EnsureSchema(*FSDM->DB, &err, &changes, &problems), qPrintable(err));
    changes.clear();
    QVERIFY2(schema::EnsureSchema(*FSDM->DB, &err, &changes, &problems), qPrintable(err));
    QVERIFY2(changes.isEmpty(), qPrintable(changes.join(QLatin1Char(','))));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char(','))));
}

void TstSchema::droppedColumnsAndViewsRepaired()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    RAW(db, QStringLiteral("INSERT INTO ") + Q(QStringLiteral("LOG")) + QStringLiteral(" (") + Q(QStringLiteral("ISLEM")) +
                QStringLiteral(") VALUES ('EKLE')"));
    // The view reads the columns: it goes first.
    RAW(db, QStringLiteral("DROP VIEW ") + Q(QStringLiteral("LOGLISTESI")));
    RAW(db, QStringLiteral("DROP VIEW ") + Q(QStringLiteral("TUMADS")));
    for (const char *col : {"USER", "TABLE", "DEGISIKLIK"})
        RAW(db, QStringLiteral("ALTER TABLE ") + Q(QStringLiteral("LOG")) + QStringLiteral(" DROP COLUMN ") + Q(QLatin1String(col)));
    RAW(db, QStringLiteral("ALTER TABLE ") + Q(QStringLiteral("REHBER")) + QStringLiteral(" DROP COLUMN ") + Q(QStringLiteral("NOT")));
    RAW(db, QStringLiteral("DROP TABLE ") + Q(QStringLiteral("REZGRUP")));
    // Indexes this system added to older tables.
    for (const char *ix : {"IX_ADSSATIR_FIS_URUN", "IX_URUN_KODU_TURU"})
        RAW(db, QStringLiteral("DROP INDEX ") + Q(QLatin1String(ix)));
    QVERIFY(!IndexExists(QStringLiteral("IX_URUN_KODU_TURU")));
    QVERIFY(!schema::ColumnNames(db, QStringLiteral("LOG")).contains(QStringLiteral("USER")));
    // The product list's order index as an older program made it, in the
    // engine's byte order: made again in the Turkish order of the list (the
    // server's collation, the file's order keys).
    QVERIFY2(OrderIndexInTurkishOrder(), qPrintable(OrderIndexText()));
    RAW(db, QStringLiteral("DROP INDEX ") + Q(kOrderIndex));
    RAW(db, QStringLiteral("CREATE INDEX ") + Q(kOrderIndex) + QStringLiteral(" ON ") + Q(QStringLiteral("URUN")) +
                QStringLiteral(" (") + Q(QStringLiteral("ADI")) + QLatin1Char(',') + Q(QStringLiteral("KODU")) +
                QLatin1Char(')'));
    QVERIFY(!OrderIndexInTurkishOrder());

    QVERIFY(ws.start());
    QVERIFY2(FSDM->StartupError.isEmpty(), qPrintable(FSDM->StartupError));
    CheckWholeCatalogue();
    CheckIndexes();
    QVERIFY2(OrderIndexInTurkishOrder(), qPrintable(OrderIndexText()));
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM ") + Q(QStringLiteral("LOGLISTESI")) + QStringLiteral(" WHERE ") +
                    Q(QStringLiteral("ISLEM")) + QStringLiteral("='EKLE'")),
             QStringLiteral("1"));
}

void TstSchema::olderDatabaseKeepsItsRows()
{
    ZIVO_WORKSPACE(ws);
    {
        // An older database: a few tables with fewer columns, keys the engine
        // does not number, repeated values where a unique key is due, an old view.
        TRivuvezDB old;
        old.SetConnectionString(
            Server() ? QStringLiteral("Provider=PostgreSQL;User ID=%1;Initial Catalog=%2;Data Source=%3,%4")
                           .arg(testenv::PgUser(), ws.databaseName(), testenv::PgHost())
                           .arg(testenv::PgPort())
                     : QStringLiteral("Provider=SQLite;Data Source=") + ws.path(QStringLiteral("DB/RIVUVEZ.MDB")));
        const QString t = Server() ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
        RAW(old, QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 VARCHAR(50), %4 VARCHAR(200), %5 VARCHAR(200), %6 VARCHAR(20))")
                     .arg(Q("CONFIG"), Q("CONFIGID"), Q("PROGNAME"), Q("SECTIONSTR"), Q("KEYNAME"), Q("ESKIALAN")));
        RAW(old, QStringLiteral("INSERT INTO %1 VALUES (5,'ZIVO','Eski','A','a')").arg(Q("CONFIG")));
        RAW(old, QStringLiteral("INSERT INTO %1 VALUES (7,'ZIVO','Eski','B','b')").arg(Q("CONFIG")));
        RAW(old, QStringLiteral("INSERT INTO %1 VALUES (NULL,'ZIVO','Eski','C','c')").arg(Q("CONFIG")));
        // A view of the user's own over a table that is rebuilt or altered.
        RAW(old, QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3").arg(Q("ZAYARLAR"), Q("KEYNAME"), Q("CONFIG")));
        RAW(old, QStringLiteral("CREATE TABLE %1 (%2 INTEGER NOT NULL, %3 VARCHAR(15), %4 VARCHAR(10))")
                     .arg(Q("ADISYON"), Q("FISCOUNTER"), Q("DEPKODU"), Q("MASANO")));
        RAW(old, QStringLiteral("INSERT INTO %1 VALUES (1,'SALON','Z12')").arg(Q("ADISYON")));
        RAW(old, QStringLiteral("INSERT INTO %1 VALUES (2,'SALON','5')").arg(Q("ADISYON")));
        RAW(old, QStringLiteral("CREATE VIEW %1 AS SELECT %2, %3 FROM %4").arg(Q("TUMADS"), Q("FISCOUNTER"), Q("MASANO"), Q("ADISYON")));
        RAW(old, QStringLiteral("CREATE TABLE %1 (%2 INTEGER PRIMARY KEY, %3 VARCHAR(15), %4 VARCHAR(15))")
                     .arg(Q("MASALAR"), Q("MASAID"), Q("DEPART"), Q("MASANO")));
        RAW(old, QStringLiteral("INSERT INTO %1 VALUES (1,'SALON','1')").arg(Q("MASALAR")));
        RAW(old, QStringLiteral("INSERT INTO %1 VALUES (2,'SALON','1')").arg(Q("MASALAR")));
        RAW(old, QStringLiteral("INSERT INTO %1 VALUES (3,'BAHCE','1')").arg(Q("MASALAR")));
        RAW(old, QStringLiteral("CREATE TABLE %1 (%2 INTEGER PRIMARY KEY, %3 %4, %5 VARCHAR(25))")
                     .arg(Q("LOG"), Q("LOGID"), Q("TARIH"), t, Q("ISLEM")));
        RAW(old, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, 'EKLE')").arg(Q("LOG"), Q("LOGID"), Q("ISLEM")));
        RAW(old, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (2, 'SIL')").arg(Q("LOG"), Q("LOGID"), Q("ISLEM")));
        RAW(old, QStringLiteral("CREATE VIEW %1 AS SELECT %2, %3 FROM %4").arg(Q("LOGLISTESI"), Q("LOGID"), Q("ISLEM"), Q("LOG")));
        old.Close();
    }

    QVERIFY(ws.start());
    QVERIFY2(FSDM->StartupError.isEmpty(), qPrintable(FSDM->StartupError));
    CheckWholeCatalogue();
    TRivuvezDB &db = *FSDM->DB;

    // Settings kept with their old keys and values; the row without a key got one.
    TDDSet *ds = nullptr;
    QVERIFY(OpenNewQuery(ds, QStringLiteral("SELECT CONFIGID, KEYNAME, ESKIALAN FROM CONFIG WHERE SECTIONSTR='Eski' ORDER BY KEYNAME")));
    std::unique_ptr<TDDSet> keep(ds);
    QCOMPARE(ds->RecordCount(), 3);
    QCOMPARE(ds->AsInteger(QStringLiteral("CONFIGID")), 5);
    QCOMPARE(ds->AsString(QStringLiteral("ESKIALAN")), QStringLiteral("a"));
    ds->Next();
    QCOMPARE(ds->AsInteger(QStringLiteral("CONFIGID")), 7);
    ds->Next();
    QCOMPARE(ds->AsString(QStringLiteral("KEYNAME")), QStringLiteral("C"));
    QVERIFY(ds->AsInteger(QStringLiteral("CONFIGID")) > 7);
    // New settings (written by the start-up) were numbered by the engine.
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM ") + Q("CONFIG") + QStringLiteral(" WHERE ") + Q("CONFIGID") +
                    QStringLiteral(" IS NULL")),
             QStringLiteral("0"));
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT ") + Q("CONFIGID") + QStringLiteral(") FROM ") + Q("CONFIG")),
             QStringLiteral("0"));
    QVERIFY(Lookup(QStringLiteral("SELECT COUNT(*) FROM ") + Q("CONFIG")).toInt() > 3);
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM ") + Q("ZAYARLAR")), Lookup(QStringLiteral("SELECT COUNT(*) FROM ") + Q("CONFIG")));

    // The tables of the salon keep every row; the unique key waits for the repeats
    // to be repaired, and the user is told which.
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM ") + Q("MASALAR")), QStringLiteral("3"));
    const QString warnings = ws.prompter()->messages().join(QLatin1Char('\n'));
    QVERIFY2(warnings.contains(QLatin1String("IX_MASALAR_DEPART_MASANO")) && warnings.contains(QLatin1String("'SALON'/'1'")),
             qPrintable(warnings));
    RunSQL(QStringLiteral("INSERT INTO MASALAR (DEPART, MASANO) VALUES ('BAHCE','2')"));
    QCOMPARE(Lookup(QStringLiteral("SELECT MAX(") + Q("MASAID") + QStringLiteral(") FROM ") + Q("MASALAR")), QStringLiteral("4"));

    // The bills keep their rows; a closed bill's table number fits; the key holds.
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM ") + Q("TUMADS")), QStringLiteral("2"));
    if (Server())
        QCOMPARE(schema::ColumnWidth(db, QStringLiteral("ADISYON"), QStringLiteral("MASANO")), 16);
    QString err;
    QVERIFY(!Raw(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (1)").arg(Q("ADISYON"), Q("FISCOUNTER")), &err));

    // The change log got its columns with reserved names; the view reads them.
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM ") + Q("LOG")), QStringLiteral("2"));
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(") + Q("KULLANICI") + QStringLiteral(") FROM ") + Q("LOGLISTESI")),
             QStringLiteral("0"));

    // Once the repeats are gone, the next start adds the key.
    RAW(db, QStringLiteral("UPDATE %1 SET %2='3' WHERE %3=2").arg(Q("MASALAR"), Q("MASANO"), Q("MASAID")));
    QStringList changes, problems;
    QVERIFY2(schema::EnsureSchema(db, &err, &changes, &problems), qPrintable(err));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY2(changes.contains(QStringLiteral("index IX_MASALAR_DEPART_MASANO")), qPrintable(changes.join(QLatin1Char(','))));
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM ") + Q("MASALAR")), QStringLiteral("4"));
}

void TstSchema::fileKeptByAnySqliteTool_data()
{
    QTest::addColumn<bool>("older");  // the file of an older program, its order index in the program's collation
    QTest::addColumn<bool>("shell");  // through the sqlite3 shell, else the SQLite library
    QTest::newRow("database the program made, library") << false << false;
    QTest::newRow("older file converted at the start, library") << true << false;
    QTest::newRow("database the program made, sqlite3 shell") << false << true;
    QTest::newRow("older file converted at the start, sqlite3 shell") << true << true;
}

// The database file needs no function or collation of the program's: the
// plain SQLite library (what the sqlite3 shell is) checks, vacuums, reindexes
// and changes it. A product added or renamed there sorts by the key it has (a
// new one, without a key, first) until the next start makes its key; the
// product list's order is Turkish again then.
void TstSchema::fileKeptByAnySqliteTool()
{
    QFETCH(bool, older);
    QFETCH(bool, shell);
    if (Server())
        QSKIP("the server keeps the Turkish order in its own collation, made by the program's role");
    ZIVO_WORKSPACE(ws);
    const QString file = ws.path(QStringLiteral("DB/RIVUVEZ.MDB"));
    const QStringList products = {QStringLiteral("K1|Su"), QStringLiteral("K2|Çay"), QStringLiteral("K3|Cola"),
                                  QStringLiteral("K4|İçli Köfte"), QStringLiteral("K5|Irmik Helvası"), QStringLiteral("K6|")};
    auto insertAll = [&](TRivuvezDB &db) {
        QString err;
        for (const QString &p : products) {
            const QStringList f = p.split(QLatin1Char('|'));
            const QVariant name = f.at(1).isEmpty() ? QVariant() : QVariant(f.at(1));
            if (!db.Execute(QStringLiteral("INSERT INTO URUN (KODU, ADI) VALUES (?, ?)"), &err, 0, nullptr, {f.at(0), name}))
                return err;
        }
        return QString();
    };
    if (older) {
        // As the older program left it: its columns, its order index in the
        // collation only the program has.
        TRivuvezDB old;
        old.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);
        RAW(old, QStringLiteral("CREATE TABLE \"URUN\" (\"KODU\" VARCHAR(30) NOT NULL, \"ADI\" VARCHAR(45), "
                                "\"FIYAT\" DOUBLE, PRIMARY KEY (\"KODU\"))"));
        RAW(old, QStringLiteral("CREATE INDEX \"IX_URUN_ADI_KODU\" ON \"URUN\" (\"ADI\" COLLATE zv_tr,\"KODU\" COLLATE zv_tr)"));
        const QString failed = insertAll(old);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        old.Close();
    }
    QVERIFY(ws.start());
    QVERIFY2(FSDM->StartupError.isEmpty(), qPrintable(FSDM->StartupError));
    if (!older) {
        const QString failed = insertAll(*FSDM->DB);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }
    QVERIFY2(OrderIndexInTurkishOrder(), qPrintable(OrderIndexText()));
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%zv_tr%'")), QStringLiteral("0"));
    const QStringList turkish = {QStringLiteral("K6"), QStringLiteral("K3"), QStringLiteral("K2"), QStringLiteral("K5"),
                                 QStringLiteral("K4"), QStringLiteral("K1")};
    QCOMPARE(ProductsByName(*FSDM->DB), turkish);
    FSDM->DB->Close();

    // What a technician does in the sqlite3 shell; the shell also backs the
    // file up, and the copy holds every product and passes the check.
    const auto run = shell ? ShellSqlite : PlainSqlite;
    QStringList statements = {QStringLiteral("PRAGMA integrity_check"), QStringLiteral("VACUUM"), QStringLiteral("REINDEX"),
                              QStringLiteral("INSERT INTO URUN (KODU, ADI, FIYAT) VALUES ('K7', 'Ayran', 5)"),
                              QStringLiteral("UPDATE URUN SET ADI = 'Şalgam' WHERE KODU = 'K3'"),
                              QStringLiteral("DELETE FROM URUN WHERE KODU = 'K1'"), QStringLiteral("PRAGMA integrity_check"),
                              QStringLiteral("PRAGMA foreign_key_check")};
    const QString backup = ws.path(QStringLiteral("DB/YEDEK.MDB"));
    if (shell)
        statements << QStringLiteral(".backup '") + backup + QLatin1Char('\'');
    QStringList rows;
    QString err;
    QVERIFY2(run(file, statements, &rows, &err), qPrintable(err));
    QCOMPARE(rows, QStringList({QStringLiteral("ok"), QStringLiteral("ok")}));
    if (shell) {
        rows.clear();
        QVERIFY2(run(backup, {QStringLiteral("PRAGMA integrity_check"), QStringLiteral("SELECT COUNT(*) FROM URUN")}, &rows, &err),
                 qPrintable(err));
        QCOMPARE(rows, QStringList({QStringLiteral("ok"), QStringLiteral("6")}));
    }

    // Until the next start the shell's rows sort by the keys they have: the
    // new one without keys first, the renamed one at its old name's place.
    {
        TRivuvezDB running;
        running.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);
        QCOMPARE(ProductsByName(running), QStringList({QStringLiteral("K7"), QStringLiteral("K6"), QStringLiteral("K3"),
                                                       QStringLiteral("K2"), QStringLiteral("K5"), QStringLiteral("K4")}));
        running.Close();
    }
    QVERIFY(ws.start());
    QVERIFY2(FSDM->StartupError.isEmpty(), qPrintable(FSDM->StartupError));
    QCOMPARE(ProductsByName(*FSDM->DB), QStringList({QStringLiteral("K6"), QStringLiteral("K7"), QStringLiteral("K2"),
                                                     QStringLiteral("K5"), QStringLiteral("K4"), QStringLiteral("K3")}));
    // The program's own rename makes its key at once.
    RunSQL(QStringLiteral("UPDATE URUN SET ADI = 'Dut' WHERE KODU = 'K7'"));
    QCOMPARE(ProductsByName(*FSDM->DB).mid(0, 3), QStringList({QStringLiteral("K6"), QStringLiteral("K2"), QStringLiteral("K7")}));
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM URUN WHERE ADI_SIRA IS NOT ZV_SORTKEY(ADI) OR KODU_SIRA IS NOT "
                                   "ZV_SORTKEY(KODU)")),
             QStringLiteral("0"));
}

// Repeated values in an engine-numbered key: the table keeps every row and its
// shape, the user is told, and the key is made once the repeats are gone.
void TstSchema::repeatedKeysKeepTheirRows()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    RAW(db, QStringLiteral("DROP TABLE ") + Q("MESAJ"));
    RAW(db, QStringLiteral("CREATE TABLE %1 (%2 INTEGER, %3 VARCHAR(15))").arg(Q("MESAJ"), Q("ID"), Q("ALAN")));
    RAW(db, QStringLiteral("INSERT INTO %1 VALUES (1,'a')").arg(Q("MESAJ")));
    RAW(db, QStringLiteral("INSERT INTO %1 VALUES (1,'b')").arg(Q("MESAJ")));
    QStringList changes, problems;
    QString err;
    QVERIFY2(schema::EnsureSchema(db, &err, &changes, &problems), qPrintable(err));
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().startsWith(QLatin1String("MESAJ")) && problems.first().contains(QStringLiteral("'1' (2 kayıt)")),
             qPrintable(problems.first()));
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM ") + Q("MESAJ")), QStringLiteral("2"));
    QVERIFY(schema::ColumnNames(db, QStringLiteral("MESAJ")).contains(QStringLiteral("OKUNDU")));

    RAW(db, QStringLiteral("UPDATE %1 SET %2=2 WHERE %3='b'").arg(Q("MESAJ"), Q("ID"), Q("ALAN")));
    problems.clear();
    QVERIFY2(schema::EnsureSchema(db, &err, &changes, &problems), qPrintable(err));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QVERIFY(schema::IsGeneratedKey(db, QStringLiteral("MESAJ"), QStringLiteral("ID")));
    RunSQL(QStringLiteral("INSERT INTO MESAJ (ALAN) VALUES ('c')"));
    QCOMPARE(Lookup(QStringLiteral("SELECT %1 FROM %2 WHERE %3='c'").arg(Q("ID"), Q("MESAJ"), Q("ALAN"))), QStringLiteral("3"));
    QVERIFY(!Raw(db, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, 'd')").arg(Q("MESAJ"), Q("ID"), Q("ALAN")), &err));
}

// A changed view is made again; a view of the user's own that reads it is
// never lost: on the file engine it reads the new one, on the server (which
// cannot drop a view that another reads) the old one stays and the user is told.
void TstSchema::viewsOverViews()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    RAW(db, QStringLiteral("DROP VIEW ") + Q("LOGLISTESI"));
    RAW(db, QStringLiteral("CREATE VIEW %1 AS SELECT %2, %3 FROM %4").arg(Q("LOGLISTESI"), Q("LOGID"), Q("ISLEM"), Q("LOG")));
    RAW(db, QStringLiteral("CREATE VIEW %1 AS SELECT %2 FROM %3").arg(Q("ZLOGNO"), Q("LOGID"), Q("LOGLISTESI")));
    QStringList changes, problems;
    QString err;
    QVERIFY2(schema::EnsureSchema(db, &err, &changes, &problems), qPrintable(err));
    QVERIFY(schema::ViewExists(db, QStringLiteral("ZLOGNO")));
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM ") + Q("ZLOGNO")), QStringLiteral("0"));
    if (Server()) {
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(QLatin1String("LOGLISTESI")), qPrintable(problems.first()));
    } else {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY(changes.contains(QStringLiteral("view LOGLISTESI")));
        QVERIFY(schema::ColumnNames(db, QStringLiteral("LOGLISTESI")).contains(QStringLiteral("KULLANICI")));
    }
}

void TstSchema::structureRepair()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("REHBER");

    // A table with all its columns: nothing changes and the data set opens.
    {
        StatementCounter counter(&db);
        QVERIFY(CheckTableStructure(&ds));
        for (const QString &s : counter.sent)
            QVERIFY2(!s.contains(QLatin1String("ALTER"), Qt::CaseInsensitive) &&
                         !s.contains(QLatin1String("CREATE"), Qt::CaseInsensitive),
                     qPrintable(s));
    }
    QVERIFY(ds.Active());
    ds.Close();

    // A text column of 40 and a column named by a reserved word come back.
    RAW(db, QStringLiteral("ALTER TABLE ") + Q("REHBER") + QStringLiteral(" DROP COLUMN ") + Q("ISADRES2"));
    RAW(db, QStringLiteral("ALTER TABLE ") + Q("REHBER") + QStringLiteral(" DROP COLUMN ") + Q("NOT"));
    QVERIFY(CheckTableStructure(&ds));
    QVERIFY(ds.Active());
    QVERIFY(ds.FindField(QStringLiteral("ISADRES2")) >= 0);
    QVERIFY(ds.FindField(QStringLiteral("NOT")) >= 0);
    QCOMPARE(schema::ColumnWidth(db, QStringLiteral("REHBER"), QStringLiteral("ISADRES2")), 40);
    ds.Close();

    // A missing table is made with its engine-numbered key.
    RAW(db, QStringLiteral("DROP TABLE ") + Q("REZGRUP"));
    ds.eTableName = QStringLiteral("REZGRUP");
    QVERIFY(CheckTableStructure(&ds));
    QVERIFY(schema::TableExists(db, QStringLiteral("REZGRUP")));
    ds.Close();
    RAW(db, QStringLiteral("DROP TABLE ") + Q("MESAJ"));
    ds.eTableName = QStringLiteral("MESAJ");
    QVERIFY(CheckTableStructure(&ds));
    QVERIFY(schema::IsGeneratedKey(db, QStringLiteral("MESAJ"), QStringLiteral("ID")));

    // A view is never touched.
    TDDSet view(FSDM->DB);
    view.eTableName = QStringLiteral("LOGLISTESI");
    {
        StatementCounter counter(&db);
        CheckTableStructure(&view);
        for (const QString &s : counter.sent)
            QVERIFY2(!s.contains(QLatin1String("ALTER"), Qt::CaseInsensitive), qPrintable(s));
    }
}

void TstSchema::oneTimeSteps()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    const QString defs = QStringLiteral("[ZTESTID] [int] IDENTITY (1, 1) NOT NULL ,\t[ADI] [nvarchar] (20) NULL ,"
                                        "\t[TUTAR] [float] NULL ,  [NOT] [int] NULL ) ON [PRIMARY] ");

    // A table: made once, its key numbered by the engine and unique.
    QVERIFY(CreateTableOnce(QStringLiteral("ZTEST"), QStringLiteral("ZTESTID"), defs));
    QCOMPARE(Flag(QStringLiteral("Guncelleme YeniTablolar"), QStringLiteral("ZTEST Olusturuldu")), QStringLiteral("1"));
    QCOMPARE(schema::ColumnNames(db, QStringLiteral("ZTEST")),
             (QStringList{QStringLiteral("ZTESTID"), QStringLiteral("ADI"), QStringLiteral("TUTAR"), QStringLiteral("NOT")}));
    QCOMPARE(schema::ColumnWidth(db, QStringLiteral("ZTEST"), QStringLiteral("ADI")), 20);
    QVERIFY(schema::IsGeneratedKey(db, QStringLiteral("ZTEST"), QStringLiteral("ZTESTID")));
    RAW(db, QStringLiteral("INSERT INTO %1 (%2) VALUES ('a')").arg(Q("ZTEST"), Q("ADI")));
    RAW(db, QStringLiteral("INSERT INTO %1 (%2) VALUES ('b')").arg(Q("ZTEST"), Q("ADI")));
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(DISTINCT %1) FROM %2").arg(Q("ZTESTID"), Q("ZTEST"))), QStringLiteral("2"));
    {
        StatementCounter counter(&db);
        QVERIFY(!CreateTableOnce(QStringLiteral("ZTEST"), QStringLiteral("ZTESTID"), defs));
        QVERIFY2(counter.sent.isEmpty(), qPrintable(counter.sent.join(QLatin1Char('\n'))));
    }

    // A column named by a reserved word; the second call does not touch the database.
    QVERIFY(AddColumnOnce(QStringLiteral("ZTEST"), QStringLiteral("USER"), QStringLiteral("NVARCHAR(15)")));
    QVERIFY(schema::ColumnNames(db, QStringLiteral("ZTEST")).contains(QStringLiteral("USER")));
    QCOMPARE(Flag(QStringLiteral("Guncelleme YeniAlanlar"), QStringLiteral("ZTEST USER Eklendi")), QStringLiteral("1"));
    {
        StatementCounter counter(&db);
        QVERIFY(!AddColumnOnce(QStringLiteral("ZTEST"), QStringLiteral("USER"), QStringLiteral("NVARCHAR(15)")));
        QVERIFY2(counter.sent.isEmpty(), qPrintable(counter.sent.join(QLatin1Char('\n'))));
    }
    // A column that is there already only sets the flag.
    QVERIFY(AddColumnOnce(QStringLiteral("ZTEST"), QStringLiteral("ADI"), QStringLiteral("NVARCHAR(50)")));
    QCOMPARE(schema::ColumnWidth(db, QStringLiteral("ZTEST"), QStringLiteral("ADI")), 20);

    // A step that fails is not recorded and runs again at the next call.
    ws.prompter()->clear();
    QVERIFY(!AddColumnOnce(QStringLiteral("ZYOK"), QStringLiteral("TABLE"), QStringLiteral("INT")));
    // (Reading a setting writes nothing: the step's flag stays unstored.)
    QCOMPARE(Flag(QStringLiteral("Guncelleme YeniAlanlar"), QStringLiteral("ZYOK TABLE Eklendi")), QStringLiteral("<none: >"));
    QVERIFY(ws.prompter()->messages().isEmpty());   // quiet: the status bar only
    QVERIFY(!ws.prompter()->statusLine[0].isEmpty());
    QVERIFY(!CreateTableOnce(QStringLiteral("ZYOK"), QStringLiteral("ID"), QStringLiteral("[ID] [hyperint] NULL ) ON [PRIMARY] ")));
    QCOMPARE(Flag(QStringLiteral("Guncelleme YeniTablolar"), QStringLiteral("ZYOK Olusturuldu")), QStringLiteral("<none: >"));
    QVERIFY(CreateTableOnce(QStringLiteral("ZYOK"), QStringLiteral("ID"), QStringLiteral("[ID] [int] NOT NULL ) ON [PRIMARY] ")));
    QVERIFY(AddColumnOnce(QStringLiteral("ZYOK"), QStringLiteral("TABLE"), QStringLiteral("INT")));
    QVERIFY(schema::ColumnNames(db, QStringLiteral("ZYOK")).contains(QStringLiteral("TABLE")));

    // With technical messages on, the failure is shown.
    WriteStationConfig(QStringLiteral("Database Islemleri"), QStringLiteral("Teknik Hata Mesajlarini Uyar"), QStringLiteral("1"));
    ws.prompter()->clear();
    QVERIFY(!AddColumnOnce(QStringLiteral("ZYOK2"), QStringLiteral("X"), QStringLiteral("INT")));
    QVERIFY(!ws.prompter()->messages().isEmpty());
    WriteStationConfig(QStringLiteral("Database Islemleri"), QStringLiteral("Teknik Hata Mesajlarini Uyar"), QStringLiteral("0"));

    // A view, made again by a new version.
    QVERIFY(CreateViewOnce(QStringLiteral("1"), QStringLiteral("ZTESTV"), QStringLiteral("SELECT ADI FROM ZTEST")));
    QCOMPARE(schema::ColumnNames(db, QStringLiteral("ZTESTV")), QStringList{QStringLiteral("ADI")});
    QVERIFY(!CreateViewOnce(QStringLiteral("1"), QStringLiteral("ZTESTV"), QStringLiteral("SELECT ADI, TUTAR FROM ZTEST")));
    QVERIFY(CreateViewOnce(QStringLiteral("2"), QStringLiteral("ZTESTV"), QStringLiteral("SELECT ADI, TUTAR FROM ZTEST")));
    QCOMPARE(schema::ColumnNames(db, QStringLiteral("ZTESTV")), (QStringList{QStringLiteral("ADI"), QStringLiteral("TUTAR")}));
    QCOMPARE(Flag(QStringLiteral("Guncelleme"), QStringLiteral("ZTESTV 2 Olusturuldu")), QStringLiteral("1"));
}

// The delivery-run table's step: a database that has the table is only
// marked; one that lacks it gets it as the catalogue declares it; a step done
// touches nothing.
void TstSchema::deliveryRunTableStep()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    const QString section = QStringLiteral("Sistem"), key = QStringLiteral("33082007 tarihli guncelleme yapildi");
    const QString table = QStringLiteral("SIPDAGITIM");
    QString err;
    QVERIFY(schema::TableExists(db, table));
    {
        StatementCounter counter(&db);
        QVERIFY2(schema::RunDeliveryRunTableStep(db, &err), qPrintable(err));
        QVERIFY2(!counter.sent.join(QLatin1Char('\n')).contains(QLatin1String("CREATE"), Qt::CaseInsensitive),
                 qPrintable(counter.sent.join(QLatin1Char('\n'))));
    }
    QCOMPARE(Flag(section, key), QStringLiteral("1"));

    const QStringList columns = schema::ColumnNames(db, table);
    WriteConfig(section, key, QStringLiteral("0"));
    QVERIFY2(db.Execute(QStringLiteral("DROP TABLE ") + table, &err), qPrintable(err));
    QVERIFY2(schema::RunDeliveryRunTableStep(db, &err), qPrintable(err));
    QVERIFY(schema::TableExists(db, table));
    QCOMPARE(schema::ColumnNames(db, table), columns);
    QCOMPARE(Flag(section, key), QStringLiteral("1"));

    QVERIFY2(db.Execute(QStringLiteral("DROP TABLE ") + table, &err), qPrintable(err));
    {
        StatementCounter counter(&db);
        QVERIFY2(schema::RunDeliveryRunTableStep(db, &err), qPrintable(err));
        // The setting is read; nothing is made.
        for (const QString &sent : counter.sent)
            QVERIFY2(sent.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive), qPrintable(sent));
    }
    QVERIFY(!schema::TableExists(db, table));
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('\n'))));
}

void TstSchema::oneTimeStepsTwoWorkstations()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const int workers = 6;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < workers; ++i)
        procs.push_back(testenv::StartChild(QStringLiteral("oncesteps"), ws.folder(),
                                            {{QStringLiteral("ZIVO_COMPUTERNAME"), QStringLiteral("WS%1").arg(i)}},
                                            QProcess::ForwardedChannels));
    int ran[3] = {0, 0, 0};
    for (auto &proc : procs) {
        QVERIFY(proc->waitForFinished(120000));
        const int code = proc->exitCode();
        QVERIFY2(code < 8, qPrintable(QStringLiteral("child failed with %1").arg(code)));
        for (int b = 0; b < 3; ++b)
            ran[b] += (code >> b) & 1;
    }
    QCOMPARE(ran[0], 1);
    QCOMPARE(ran[1], 1);
    QCOMPARE(ran[2], 1);
    QVERIFY(schema::ColumnNames(*FSDM->DB, kRaceTable).contains(QStringLiteral("EK")));
    QVERIFY(schema::ViewExists(*FSDM->DB, kRaceTable + QLatin1Char('V')));
}

void TstSchema::scriptBatches_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("batches");
    QTest::newRow("placeholders") << QStringLiteral("CREATE DATABASE OTELADI\nON (FILENAME='DATADIR/OTELADI.mdf')\nGO\n")
                                  << QStringList{QStringLiteral("CREATE DATABASE abc\nON (FILENAME='/data/abc.mdf')")};
    QTest::newRow("GO alone, any case, blanks around")
        << QStringLiteral("A\r\nGO\r\nB\n  go  \nC\n\tGo\n")
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    QTest::newRow("GO with a count or a comment ends a batch, GOTO does not")
        << QStringLiteral("GOTO x\nGO 5\nB\ngo -- son\nC\nGO\n")
        << QStringList{QStringLiteral("GOTO x"), QStringLiteral("B"), QStringLiteral("C")};
    QTest::newRow("GO inside a line is text") << QStringLiteral("SELECT 'GO'\nX GO\nGO\n")
                                              << QStringList{QStringLiteral("SELECT 'GO'\nX GO")};
    QTest::newRow("after the last GO nothing runs") << QStringLiteral("A\nGO\nB\n") << QStringList{QStringLiteral("A")};
    QTest::newRow("empty batches left out") << QStringLiteral("GO\n\nGO\nA\nGO") << QStringList{QStringLiteral("A")};
}

void TstSchema::scriptBatches()
{
    QFETCH(QString, script);
    QFETCH(QStringList, batches);
    QCOMPARE(SplitScriptBatches(script, QStringLiteral("abc"), QStringLiteral("/data")), batches);
}

void TstSchema::companyCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("server");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << QStringLiteral("OTEL_2") << true << true;
    QTest::newRow("turkish letters in a file name") << QStringLiteral("Şirket") << false << true;
    QTest::newRow("turkish letters in a server name") << QStringLiteral("Şirket") << true << false;
    QTest::newRow("digit first on the server") << QStringLiteral("2OTEL") << true << false;
    QTest::newRow("digit first in a file name") << QStringLiteral("2OTEL") << false << true;
    QTest::newRow("blank") << QStringLiteral("OTEL 2") << false << false;
    QTest::newRow("path") << QStringLiteral("../x") << false << false;
    QTest::newRow("quote") << QStringLiteral("a';DROP") << true << false;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("too long") << QString(64, QLatin1Char('a')) << true << false;
}

void TstSchema::companyCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, server);
    QFETCH(bool, valid);
    QCOMPARE(IsValidCompanyCode(code, server), valid);
}

void TstSchema::serverColumnDefinitions()
{
    std::deque<QByteArray> names;
    std::vector<schema::Column> cols;
    QString err;
    QVERIFY2(ParseServerColumns(QStringLiteral("[OTEL] [nvarchar] (50) NOT NULL , [ODASAYI] [int] NULL ,\tUNVAN nvarchar(250), "
                                               "ID int identity (1, 1) not null, [TUTAR] [decimal] (18, 2) NULL, "
                                               "DURUM bit DEFAULT (0), NOTLAR ntext ) ON [PRIMARY] "),
                                names, cols, &err),
             qPrintable(err));
    QCOMPARE(cols.size(), size_t(7));
    QCOMPARE(QLatin1String(cols[0].name), QLatin1String("OTEL"));
    QVERIFY(cols[0].type == schema::ColType::Text && cols[0].width == 50 && cols[0].notNull);
    QVERIFY(cols[1].type == schema::ColType::Int && !cols[1].notNull);
    QVERIFY(cols[2].type == schema::ColType::Text && cols[2].width == 250);
    QVERIFY(cols[3].type == schema::ColType::AutoInc);
    QVERIFY(cols[4].type == schema::ColType::Float);
    QVERIFY(cols[5].type == schema::ColType::Flag && QLatin1String(cols[5].defaultValue) == QLatin1String("0"));
    QVERIFY(cols[6].type == schema::ColType::Memo);
    QVERIFY(!ParseServerColumns(QStringLiteral("[X] [geography] NULL ) ON [PRIMARY]"), names, cols, &err));
    QCOMPARE(err, QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :X"));
}

void TstSchema::newCompanyDatabase()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    ScriptedPrompter *p = ws.prompter();

    // A code with punctuation never reaches a file name or a statement.
    p->clear();
    p->inputs = {QStringLiteral("x'; DROP DATABASE postgres; --")};
    QVERIFY(!CreateServerDatabase());
    QCOMPARE(p->said.back().kind, Prompter::Kind::Error);
    // An empty answer stops quietly.
    p->clear();
    p->inputs = {QStringLiteral("   ")};
    QVERIFY(!CreateServerDatabase());
    QVERIFY(p->messages().isEmpty());

    if (Server()) {
        const QString code = QStringLiteral("ZT_Sirket_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        const QString lower = code.toLower();
        p->clear();
        p->inputs = {code};
        p->yesNo = {true};   // the company of the whole system
        const bool made = CreateServerDatabase();
        const QStringList said = p->messages();
        QVERIFY2(made, qPrintable(said.join(QLatin1Char('\n'))));
        QCOMPARE(said.last(), lower + QStringLiteral(" Kodlu Şirket Başarıyla Yaratılmıştır."));
        QVERIFY(QFile::exists(ws.path(QStringLiteral("DB/dbscript.sql"))));
        QCOMPARE(IniFile::Read(ws.path(QStringLiteral("Database.Ini")), QStringLiteral("SQL Server Params"),
                               QStringLiteral("Database Name"), QString()),
                 lower);
        // The new database starts: it gets the whole schema.
        QVERIFY(ws.start());
        p = ws.prompter();
        QVERIFY2(FSDM->StartupError.isEmpty(), qPrintable(FSDM->StartupError));
        QCOMPARE(FSDM->DB->DefaultDatabase(), lower);
        CheckWholeCatalogue();
        FSDM->DB->Close();
        // The same code again: the script fails and nothing is reported as made.
        p->clear();
        p->inputs = {code};
        QVERIFY(!CreateServerDatabase());
        QCOMPARE(p->said.back().kind, Prompter::Kind::Error);
        QString err;
        QVERIFY2(testenv::DropPgDatabase(lower, &err), qPrintable(err));
        return;
    }

    p->clear();
    p->inputs = {QStringLiteral("Yeni_Şirket")};
    p->yesNo = {true, true};   // create; the company of the whole system
    QVERIFY2(CreateServerDatabase(), qPrintable(p->messages().join(QLatin1Char('\n'))));
    const QString file = ws.path(QStringLiteral("DB/Yeni_Şirket.MDB"));
    QVERIFY(QFile::exists(file));
    QVERIFY(QFile::exists(ws.path(QStringLiteral("DB/DovEdazo.MDB"))));
    QVERIFY(p->messages().contains(file + QStringLiteral(": Database Basariyla Yaratilmistir.")));
    QCOMPARE(IniFile::Read(ws.path(QStringLiteral("Database.Ini")), QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"),
                           QString()),
             QStringLiteral("DB\\Yeni_Şirket.MDB"));
    // The copy of the template holds the whole schema.
    QVERIFY(ws.start());
    p = ws.prompter();
    QVERIFY2(FSDM->StartupError.isEmpty(), qPrintable(FSDM->StartupError));
    QVERIFY2(FSDM->DB->DefaultDatabase().endsWith(QStringLiteral("Yeni_Şirket.MDB")), qPrintable(FSDM->DB->DefaultDatabase()));
    CheckWholeCatalogue();
    // The same name again is refused before anything is asked.
    p->clear();
    p->inputs = {QStringLiteral("yeni_şirket")};
    QVERIFY(!CreateServerDatabase());
    QCOMPARE(p->said.back().kind, Prompter::Kind::Error);
    QVERIFY(p->lastMessage().endsWith(QLatin1String("Kodlu Database Zaten Var !")));
    // No confirmation: nothing made.
    p->clear();
    p->inputs = {QStringLiteral("Ikinci")};
    p->yesNo = {false};
    QVERIFY(!CreateServerDatabase());
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("DB/Ikinci.MDB"))));
}

void TstSchema::copyRecord()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    RunSQL(QStringLiteral("INSERT INTO MESAJ (ALAN,GONDEREN,MESAJ,TARIH) VALUES ('A','B','merhaba',") +
           (Server() ? QStringLiteral("'1899-12-30 10:00:00'") : QStringLiteral("'1899-12-30 10:00:00'")) + QStringLiteral(")"));
    TDDSet source(FSDM->DB), dest(FSDM->DB);
    source.CommandText = QStringLiteral("SELECT * FROM MESAJ");
    QVERIFY(source.Open());
    QCOMPARE(source.RecordCount(), 1);
    dest.eTableName = QStringLiteral("MESAJ");
    QVERIFY(dest.Open());

    QVERIFY(CopyRecord(&source, &dest));
    QCOMPARE(dest.GetState(), TDDSet::dsInsert);
    QVERIFY(dest.IsNull(QStringLiteral("ID")));   // the engine numbers the copy
    QCOMPARE(dest.AsString(QStringLiteral("MESAJ")), QStringLiteral("merhaba"));
    QVERIFY(dest.Post());

    // Moving older data to the server: values before 1900 move two days on.
    WriteConfig(QStringLiteral("Versiyon Upgrade"), QStringLiteral("SQL2000 e aktarim"), QStringLiteral("1"));
    QVERIFY(CopyRecord(&source, &dest));
    QCOMPARE(dest.AsDateTime(QStringLiteral("TARIH")), QDateTime(QDate(1900, 1, 1), QTime(10, 0)));
    QVERIFY(dest.Post());
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(DISTINCT ") + Q("ID") + QStringLiteral(") FROM ") + Q("MESAJ")),
             QStringLiteral("3"));
}

// A child process: one workstation starting and running the same one-time steps.
// The exit code tells which steps ran here: 1 table, 2 column, 4 view; 8 and
// more are failures.
static int RunChild()
{
    progfolder::SetProgramFolder(qEnvironmentVariable("ZIVO_FOLDER"));
    ScriptedPrompter p;
    SetPrompter(&p);
    TFSDM sdm;
    if (!sdm.DataModuleCreate()) {
        fprintf(stderr, "start-up failed: %s\n", qPrintable(p.lastMessage()));
        return 20;
    }
    int ran = 0;
    if (CreateTableOnce(kRaceTable, QStringLiteral("ID"), QStringLiteral("[ID] [int] IDENTITY (1, 1) NOT NULL , [ADI] [nvarchar] (20) NULL ) ON [PRIMARY] ")))
        ran |= 1;
    if (AddColumnOnce(kRaceTable, QStringLiteral("EK"), QStringLiteral("INT")))
        ran |= 2;
    if (CreateViewOnce(QStringLiteral("1"), kRaceTable + QLatin1Char('V'), QStringLiteral("SELECT ID, EK FROM ") + kRaceTable))
        ran |= 4;
    // The drop of a view that is not there yet is noted in the status bar only.
    if (!p.messages().isEmpty()) {
        fprintf(stderr, "child said: %s\n", qPrintable(p.messages().join(QLatin1Char('|'))));
        return 30;
    }
    return ran;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariable("ZIVO_CHILD") == QLatin1String("oncesteps"))
        return RunChild();
    TstSchema t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_schema.moc"
