// The company database choice: the list of the server's databases (system
// databases left out, at most 100) or of the data folder's database files, a
// new company database made with the whole schema and chosen, the names that
// are refused, and the signed-in user checked in the chosen database.
#include "core/rules/CompanyDatabases.h"
#include "core/base/IniFile.h"
#include "core/session/Passwords.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/SchemaBuilder.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "core/session/UserLogin.h"

#include <QtTest>

using namespace companydb;

class TstCompanyDb : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void systemNames_data();
    void systemNames();
    void listFilter();
    void refusedNames_data();
    void refusedNames();
    void createAndChoose();
    void failedChoiceChangesNothing_data();
    void failedChoiceChangesNothing();
    void unreachableServer();
};

void TstCompanyDb::systemNames_data()
{
    // System names of both servers count in any letter case; names only containing "master" do
    // not.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("system");
    for (const char *n : {"MASTER", "model", "MsDb", "TEMPDB", "pubs", "postgres", "template0", "template1"})
        QTest::newRow(n) << QString::fromLatin1(n) << true;
    for (const char *n : {"RIVUVEZ", "firma_2", "masterx", "zt_master"})
        QTest::newRow(n) << QString::fromLatin1(n) << false;
}

void TstCompanyDb::systemNames()
{
    QFETCH(QString, name);
    QFETCH(bool, system);
    QCOMPARE(IsSystemDatabase(name), system);
}

// Lists the server's databases or the data folder's files, as the test environment decides.
void TstCompanyDb::listFilter()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    if (testenv::IsServer()) {
        // Databases named like the old server's system ones are left out too.
        QString err;
        // A second company and one named "tempdb" are made before listing and both dropped right
        // after it, before the checks, so a failed check leaves neither behind.
        const QString other = QStringLiteral("zt_firma_liste");
        testenv::DropPgDatabase(other, nullptr);
        QVERIFY2(testenv::CreatePgDatabase(other, &err), qPrintable(err));
        testenv::DropPgDatabase(QStringLiteral("tempdb"), nullptr);
        QVERIFY2(testenv::CreatePgDatabase(QStringLiteral("tempdb"), &err), qPrintable(err));
        QStringList names;
        // The server is given as "host,port".
        const QString server = testenv::PgHost() + QLatin1Char(',') + QString::number(testenv::PgPort());
        const bool ok = ListServerDatabases(server, testenv::PgUser(), QString(), &names, &err);
        testenv::DropPgDatabase(other, nullptr);
        testenv::DropPgDatabase(QStringLiteral("tempdb"), nullptr);
        QVERIFY2(ok, qPrintable(err));
        QVERIFY(names.size() <= kMaxListed);
        for (const QString &n : std::as_const(names))
            QVERIFY2(!IsSystemDatabase(n), qPrintable(n));
        QVERIFY(!names.contains(QStringLiteral("tempdb")));
        // The list is by name; with fewer than the limit every company is there.
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(names, sorted);
        // At the limit some companies may be left out, so presence is checked only below it.
        if (names.size() < kMaxListed) {
            QVERIFY(names.contains(ws.databaseName()));
            QVERIFY(names.contains(other));
        }
    } else {
        // The data folder: database files only, any letter case, by name.
        QDir db(ws.path(QStringLiteral("DB")));
        // The expected list has ".mdb" in any letter case, sorted regardless of case, and includes
        // the workspace's own RIVUVEZ.MDB; the ".txt", "-wal" and ".mdb.bak" files and the folder
        // named "klasor.mdb" are left out.
        for (const char *f : {"ikinci.mdb", "Ucuncu.Mdb", "notlar.txt", "RIVUVEZ.MDB-wal", "yedek.mdb.bak"}) {
            QFile file(db.filePath(QLatin1String(f)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(db.mkdir(QStringLiteral("klasor.mdb")));
        QCOMPARE(ListDatabaseFiles(),
                 QStringList({QStringLiteral("ikinci.mdb"), QStringLiteral("RIVUVEZ.MDB"), QStringLiteral("Ucuncu.Mdb")}));
    }
}

void TstCompanyDb::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("blank inside") << QStringLiteral("firma 2");
    QTest::newRow("quote") << QStringLiteral("x\";DROP DATABASE y;--");
    QTest::newRow("semicolon") << QStringLiteral("a;b");
    QTest::newRow("dot dot") << QStringLiteral("..");
    QTest::newRow("slash") << QStringLiteral("a/b");
    // 64 characters is past the longest accepted name.
    QTest::newRow("too long") << QString(64, QLatin1Char('a'));
    // On the server a digit first, a system name and a Turkish letter are also refused.
    if (testenv::IsServer()) {
        QTest::newRow("digit first") << QStringLiteral("2firma");
        QTest::newRow("system name") << QStringLiteral("postgres");
        QTest::newRow("Turkish letter") << QStringLiteral("şirket");
    }
}

void TstCompanyDb::refusedNames()
{
    QFETCH(QString, name);
    ZIVO_WORKSPACE(ws);
    ws.start();
    QString made, err;
    QVERIFY(!CreateCompanyDatabase(name, testenv::IsServer(), &made, &err));
    // The error text is built from the trimmed name, and a refusal leaves `made` empty.
    QCOMPARE(err, InvalidNameText(name.trimmed()));
    QVERIFY(made.isEmpty());
    // Nothing was made: the data folder still lists only the workspace's database, and on the
    // server no files are listed.
    QCOMPARE(ListDatabaseFiles().size(), testenv::IsServer() ? 0 : 1);
}

void TstCompanyDb::createAndChoose()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    const bool server = testenv::IsServer();
    const QString name = QStringLiteral("Zt_Yeni_Firma");
    // A database left by an earlier run is dropped first; server names are used lower-cased.
    if (server)
        testenv::DropPgDatabase(name.toLower(), nullptr);

    // The signed-in user of the first company.
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO [USER] (KODU,ADI,SIFRESI,YETKISI) VALUES ('ALI','Ali',") +
            SQLQuote(HashPassword(QStringLiteral("P"))) + QStringLiteral(",3)"));
    // ALI signs in to the first company with the password P, whose hash was stored just above.
    QCOMPARE(int(userlogin::SignIn(QStringLiteral("ALI"), QStringLiteral("P")).result), int(userlogin::Result::Accepted));

    QString made, err;
    QVERIFY2(CreateCompanyDatabase(name, server, &made, &err), qPrintable(err));
    // On the server the name is lower-cased; a file keeps the typed name and gets ".MDB".
    QCOMPARE(made, server ? name.toLower() : name + QStringLiteral(".MDB"));
    // The same name again is refused.
    QString again;
    QVERIFY(!CreateCompanyDatabase(name, server, &again, &err));
    // The exists text names the lower-cased database on the server, and the name without extension
    // for a file.
    QCOMPARE(err, ExistsText(server ? name.toLower() : name));

    Choice c;
    c.server = server;
    c.name = made;
    if (server) {
        c.serverName = testenv::PgHost() + QLatin1Char(',') + QString::number(testenv::PgPort());
        c.login = testenv::PgUser();
    }
    const bool chosen = ApplyChoice(c, &err);
    QVERIFY2(chosen, qPrintable(err));
    // The main connection is on the new database, which has the whole schema.
    QVERIFY(FSDM->DB->Connected());
    // The server compares as made, a file name in lower case.
    QCOMPARE(ConnectionDatabaseName(*FSDM->DB).toLower(), server ? made : made.toLower());
    for (const char *table : {"USER", "USERD", "CONFIG", "ADISYON", "URUN"})
        QVERIFY2(schema::TableExists(*FSDM->DB, QLatin1String(table)), table);
    // The new company's USER table starts empty.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM [USER]")), QStringLiteral("0"));
    // Written for every later start.
    IniFile ini(ws.path(QStringLiteral("Database.Ini")));
    // The mode key holds "1" for the server and "0" for a file; a file is written as a relative
    // "DB\\" path.
    QCOMPARE(ini.value(QStringLiteral("Database"), QStringLiteral("SQL Server 2000")), server ? QStringLiteral("1") : QStringLiteral("0"));
    if (server)
        QCOMPARE(ini.value(QStringLiteral("SQL Server Params"), QStringLiteral("Database Name")), made);
    else
        QCOMPARE(ini.value(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası")), QStringLiteral("DB\\") + made);
    // The user is not in the new company: the login must be asked again.
    QVERIFY(!userlogin::RecheckAfterCompanyChange());
    // Signing in there makes its first user.
    QCOMPARE(int(userlogin::SignIn(QStringLiteral("S"), QString()).result), int(userlogin::Result::Accepted));
    // Signing in as "S" with an empty password to the empty USER table is accepted and gives the
    // rights code GENEL.
    QCOMPARE(FSDM->RightsCode, QStringLiteral("GENEL"));

    // Back to the first company: the user is found with the same password.
    Choice back = c;
    // The first company's database, named as the server or the file page names it.
    back.name = server ? ws.databaseName() : QStringLiteral("RIVUVEZ.MDB");
    FSDM->UserCode = QStringLiteral("ALI");
    // Read from the company open at that moment, and read again after switching back, so the
    // session then holds ALI's stored value in the first company, where the recheck finds the user
    // with level 3.
    FSDM->UserPassword = SQLLookup(QStringLiteral("SELECT SIFRESI FROM [USER] WHERE KODU='ALI'"));
    QVERIFY2(ApplyChoice(back, &err), qPrintable(err));
    FSDM->UserPassword = SQLLookup(QStringLiteral("SELECT SIFRESI FROM [USER] WHERE KODU='ALI'"));
    QVERIFY(userlogin::RecheckAfterCompanyChange());
    QCOMPARE(CoreValues.UserLevel, 3);

    // The connection on the new database is closed before it is dropped.
    FSDM->DB->Close();
    if (server)
        QVERIFY(testenv::DropPgDatabase(name.toLower(), &err));
}

namespace {

// Returns "<yok>" when the file cannot be opened, so a missing file never compares equal to real
// bytes.
QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<yok>");
}

}  // namespace

// A choice that does not open leaves the session as it was: the working
// connection answers, the database values stand, "Database.Ini" is byte for
// byte the same; a good choice afterwards still switches.
void TstCompanyDb::failedChoiceChangesNothing_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("serverName");
    QTest::addColumn<QString>("name");
    // Two file rows (a text file under a database name, a missing file) and two server rows (a
    // host that does not exist, a missing database on the test server).
    QTest::newRow("damaged file") << false << QString() << QStringLiteral("KIRIK.MDB");
    QTest::newRow("missing file") << false << QString() << QStringLiteral("YOK.MDB");
    QTest::newRow("unreachable server") << true << QStringLiteral("/tmp/zivo-yok-boyle-sunucu,5999")
                                        << QStringLiteral("firma");
    QTest::newRow("no such database") << true << QString() << QStringLiteral("zt_yok_boyle_firma");
}

void TstCompanyDb::failedChoiceChangesNothing()
{
    QFETCH(bool, server);
    QFETCH(QString, serverName);
    QFETCH(QString, name);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    {
        // Not a database: a text file under a database name.
        QFile f(ws.path(QStringLiteral("DB/KIRIK.MDB")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 200; ++i)
            f.write("bu dosya bozuk, veritabanı değil\r\n");
    }
    // Kept to prove the failed open does not change the damaged file.
    const QByteArray damaged = FileBytes(ws.path(QStringLiteral("DB/KIRIK.MDB")));
    // A row written before the choice, to show afterwards that the same connection still reads and
    // writes.
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI) VALUES ('ALI','Ali',3)"));
    const QString iniPath = ws.path(QStringLiteral("Database.Ini"));
    // The file, the connection string and the database values are taken before the choice and
    // compared after it.
    const QByteArray ini = FileBytes(iniPath);
    QVERIFY(!ini.isEmpty());
    const QString connection = FSDM->DB->ConnectionString();
    const bool mode = CoreValues.SqlServerMode;
    const QString database = CoreValues.DatabaseName;

    Choice c;
    c.server = server;
    c.name = name;
    if (server) {
        c.serverName = serverName.isEmpty() ? testenv::PgHost() + QLatin1Char(',') + QString::number(testenv::PgPort())
                                            : serverName;
        c.login = testenv::PgUser();
    }
    QString err;
    QVERIFY(!ApplyChoice(c, &err));
    // The error starts with the fixed text, the chosen name and a line feed, and says the program
    // goes on and Database.Ini was not changed.
    QVERIFY2(err.startsWith(QStringLiteral("Seçilen şirket veritabanı açılamadı: ") + name + QLatin1Char('\n')),
             qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("Program açık olan şirket veritabanıyla devam ediyor; \"Database.Ini\" değiştirilmedi.")),
             qPrintable(err));
    QCOMPARE(FileBytes(iniPath), ini);
    QCOMPARE(FileBytes(ws.path(QStringLiteral("DB/KIRIK.MDB"))), damaged);
    QVERIFY(!QFileInfo::exists(ws.path(QStringLiteral("DB/YOK.MDB"))));
    QVERIFY(CoreValues.DatabaseUsable);
    QCOMPARE(CoreValues.SqlServerMode, mode);
    QCOMPARE(CoreValues.DatabaseName, database);
    QCOMPARE(FSDM->DB->ConnectionString(), connection);
    QVERIFY(FSDM->DB->Connected());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM [USER] WHERE KODU='ALI'")), QStringLiteral("Ali"));
    RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE [USER] SET ADI='Ali Veli' WHERE KODU='ALI'"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM [USER] WHERE KODU='ALI'")), QStringLiteral("Ali Veli"));

    // A good choice (the database in use, named as the file or server page
    // names it) goes through and writes.
    Choice good;
    // The good choice follows the environment's mode, not the row's.
    good.server = testenv::IsServer();
    good.name = good.server ? ws.databaseName() : QStringLiteral("RIVUVEZ.MDB");
    if (good.server) {
        good.serverName = testenv::PgHost() + QLatin1Char(',') + QString::number(testenv::PgPort());
        good.login = testenv::PgUser();
    }
    QVERIFY2(ApplyChoice(good, &err), qPrintable(err));
    QVERIFY(FSDM->DB->Connected());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM [USER] WHERE KODU='ALI'")), QStringLiteral("Ali Veli"));
    IniFile written(iniPath);
    // The server page writes Server Name; a file writes its relative path.
    if (good.server)
        QCOMPARE(written.value(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name")), good.serverName);
    else
        QCOMPARE(written.value(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası")), QStringLiteral("DB\\RIVUVEZ.MDB"));
}

void TstCompanyDb::unreachableServer()
{
    QStringList names{QStringLiteral("eski")};
    QString err;
    // A failed listing empties the list, even one that was not empty before.
    QVERIFY(!ListServerDatabases(QStringLiteral("/tmp/zivo-yok-boyle-sunucu,5999"), testenv::PgUser(), QString(), &names, &err));
    QVERIFY(!err.isEmpty());
    QVERIFY(names.isEmpty());
}

QTEST_GUILESS_MAIN(TstCompanyDb)
#include "tst_companydb.moc"
