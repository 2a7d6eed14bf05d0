// Start-up: the database choice from the command line and "Database.Ini", the
// connection string, and the start-up steps on a real database.
#include "IniFile.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "TFSDM.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The start-up code reads and writes process-wide globals (DatabaseUsable, SqlServerMode, the
// names, the password, BusinessDateFromTable), so every test starts from the values reset() puts
// back.
class TstStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void choiceWithoutArguments_data();
    void choiceWithoutArguments();
    void choiceFromArguments_data();
    void choiceFromArguments();
    void connectionStrings();
    void startOnDatabase();
    void editedIniTakesEffectAtReconnect();

private:
    void reset();
};

void TstStartup::reset()
{
    DatabaseUsable = false;
    SqlServerMode = false;
    DatabaseName.clear();
    ServerName.clear();
    LoginName.clear();
    DatabasePassword.clear();
    BusinessDateFromTable = false;
}

// Qt Test calls init before each test function, so no test sees the settings that an earlier one
// left behind.
void TstStartup::init()
{
    reset();
}

void TstStartup::choiceWithoutArguments_data()
{
    QTest::addColumn<QString>("ini");          // "Database.Ini" contents; "-" = no file
    QTest::addColumn<bool>("createFile");      // create DB\RIVUVEZ.MDB
    QTest::addColumn<bool>("usable");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("dbName");
    QTest::addColumn<bool>("fromTable");

    // With no ini the choice falls to server mode with an empty server, which is not usable, so
    // the selection hook runs once. The name defaults to RIVUVEZ and the login written back
    // defaults to SA.
    QTest::newRow("no ini: server mode, empty server, selection opens")
        << QStringLiteral("-") << false << false << true << QStringLiteral("RIVUVEZ") << true;
    QTest::newRow("file engine, file present")
        << QStringLiteral("[Database]\nSQL Server 2000=0\n") << true << true << false << QStringLiteral("DB\\RIVUVEZ.MDB") << true;
    QTest::newRow("file engine, file missing")
        << QStringLiteral("[Database]\nSQL Server 2000=0\n") << false << false << false << QStringLiteral("DB\\RIVUVEZ.MDB") << true;
    // A named server is usable without any file. Setting the night-report key to 0 turns
    // BusinessDateFromTable off; every other row leaves it on.
    QTest::newRow("server named")
        << QStringLiteral("[Database]\nSQL Server 2000=1\n[SQL Server Params]\nServer Name=SUNUCU\nDatabase Name=OTEL1\n"
                          "[Otel]\nProgram Tarihi Gece Raporu Alınca Değişsin=0\n")
        << false << true << true << QStringLiteral("OTEL1") << false;
    // Only the value 1 selects the server, so "evet" reads as the file engine. The name from
    // [Hotel] is kept as written in lower case, yet it counts as usable against the upper-case
    // file created below.
    QTest::newRow("any other value is the file engine")
        << QStringLiteral("[Database]\nSQL Server 2000=evet\n[Hotel]\nVeri Tabanı Dosyası=db\\rivuvez.mdb\n") << true << true
        << false << QStringLiteral("db\\rivuvez.mdb") << true;
}

void TstStartup::choiceWithoutArguments()
{
    QFETCH(QString, ini);
    QFETCH(bool, createFile);
    QFETCH(bool, usable);
    QFETCH(bool, server);
    QFETCH(QString, dbName);
    QFETCH(bool, fromTable);

    // Each row gets a fresh temporary program folder and cleared database arguments, so only the
    // ini and the file decide the outcome.
    QTemporaryDir dir;
    progfolder::SetProgramFolder(dir.path());
    progfolder::SetDatabaseArguments({});
    if (ini != QLatin1String("-")) {
        QFile f(dir.filePath(QStringLiteral("Database.Ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini.toUtf8());
    }
    if (createFile) {
        QDir(dir.path()).mkpath(QStringLiteral("DB"));
        QFile f(dir.filePath(QStringLiteral("DB/RIVUVEZ.MDB")));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // Messages shown while settings load go to this scripted prompter for as long as the guard
    // lives; choiceFromArguments reads them back with lastMessage().
    ScriptedPrompter p;
    PrompterGuard guard(&p);
    int selectionOpened = 0;
    // Counting hook calls shows that the selection opens exactly when the choice is not usable.
    // The hook is set back to nullptr right after, because the lambda captures a local counter by
    // reference.
    OpenDatabaseSelection = [&] { ++selectionOpened; };
    LoadDatabaseSettings();
    OpenDatabaseSelection = nullptr;

    QCOMPARE(DatabaseUsable, usable);
    QCOMPARE(SqlServerMode, server);
    QCOMPARE(DatabaseName, dbName);
    QCOMPARE(BusinessDateFromTable, fromTable);
    QCOMPARE(selectionOpened, usable ? 0 : 1);
    // Missing keys were written back with their defaults.
    IniFile written(dir.filePath(QStringLiteral("Database.Ini")));
    // Both keys exist afterwards in every row, including rows whose ini lacked them, and the file
    // exists even in the row that started without one.
    QVERIFY(written.contains(QStringLiteral("SQL Server Params"), QStringLiteral("Login Name")));
    QVERIFY(written.contains(QStringLiteral("Otel"), QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin")));
    if (ini == QLatin1String("-"))
        QCOMPARE(written.value(QStringLiteral("SQL Server Params"), QStringLiteral("Login Name")), QStringLiteral("SA"));
}

void TstStartup::choiceFromArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("existing");     // file to create, relative
    QTest::addColumn<bool>("usable");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("dbName");

    // An .mdb argument is looked for in the program folder first and then under DB. When it is
    // found under DB, the stored name gets a DB prefix with a backslash.
    QTest::newRow("mdb found directly") << QStringList{QStringLiteral("x.mdb")} << QStringLiteral("x.mdb") << true << false
                                        << QStringLiteral("x.mdb");
    QTest::newRow("mdb found under DB") << QStringList{QStringLiteral("x.mdb")} << QStringLiteral("DB/x.mdb") << true << false
                                        << QStringLiteral("DB\\x.mdb");
    QTest::newRow("mdb missing") << QStringList{QStringLiteral("yok.MDB")} << QString() << false << false << QString();
    // Four arguments are taken as database, server, login and password, in that order.
    QTest::newRow("four server arguments")
        << QStringList{QStringLiteral("OTEL"), QStringLiteral("SUNUCU"), QStringLiteral("sa"), QStringLiteral("gizli")}
        << QString() << true << true << QStringLiteral("OTEL");
}

void TstStartup::choiceFromArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, existing);
    QFETCH(bool, usable);
    QFETCH(bool, server);
    QFETCH(QString, dbName);

    QTemporaryDir dir;
    progfolder::SetProgramFolder(dir.path());
    if (!existing.isEmpty()) {
        QDir(dir.path()).mkpath(QFileInfo(dir.filePath(existing)).path());
        QFile f(dir.filePath(existing));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The program name and the --folder option with its value do not appear in the returned list,
    // and the option's value becomes the program folder, which the absolute-path check confirms.
    QStringList argv{QStringLiteral("zivo"), QStringLiteral("--folder"), dir.path()};
    argv << args;
    QCOMPARE(progfolder::TakeProgramArguments(argv), args);
    QCOMPARE(progfolder::ProgramFolder(), QDir(dir.path()).absolutePath());

    ScriptedPrompter p;
    PrompterGuard guard(&p);
    LoadDatabaseSettings();
    // Cleared after loading so that the arguments taken above do not carry over into later tests.
    progfolder::SetDatabaseArguments({});

    QCOMPARE(DatabaseUsable, usable);
    QCOMPARE(SqlServerMode, server);
    // Every argument path keeps BusinessDateFromTable on, and the check at the end shows no ini is
    // written on these paths.
    QCOMPARE(BusinessDateFromTable, true);
    if (usable)
        QCOMPARE(DatabaseName, dbName);
    else
        QCOMPARE(p.lastMessage(), QStringLiteral("Database db\\rivuvez.mdb seklinde Exe den sonra yazılmalıdır."));
    // An unusable argument instead leaves its explanation as the prompter's last message.
    if (server) {
        QCOMPARE(ServerName, QStringLiteral("SUNUCU"));
        QCOMPARE(LoginName, QStringLiteral("sa"));
        QCOMPARE(DatabasePassword, QStringLiteral("gizli"));
    }
    // No "Database.Ini" is needed when the command line names the database.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Database.Ini"))));
}

void TstStartup::connectionStrings()
{
    QTemporaryDir dir;
    progfolder::SetProgramFolder(dir.path());
    TRivuvezDB db;
    // With no connection made, CurrentDatabaseName returns a fixed text instead of a name.
    QCOMPARE(CurrentDatabaseName(), QStringLiteral("No Database Selected"));

    // Server mode builds a PostgreSQL provider string. With a password present it sets Persist
    // Security Info=True, and ParseConnectionString reads back the password and the Data Source as
    // the host.
    SqlServerMode = true;
    LoginName = QStringLiteral("sa");
    ServerName = QStringLiteral("SUNUCU");
    DatabasePassword = QStringLiteral("gizli");
    BuildConnectionString(db, QStringLiteral("OTEL"));
    QCOMPARE(db.ConnectionString(),
             QStringLiteral("Provider=PostgreSQL;User ID=sa;Password=gizli;Persist Security Info=True;Initial Catalog=OTEL;"
                            "Data Source=SUNUCU"));
    QCOMPARE(ConnectionDatabaseName(db), QStringLiteral("OTEL"));
    const ConnectionParams p = ParseConnectionString(db.ConnectionString());
    QCOMPARE(p.password, QStringLiteral("gizli"));
    QCOMPARE(p.host, QStringLiteral("SUNUCU"));

    // Without a password the Password key is left out and Persist Security Info becomes False. A
    // server of the form path,port splits at the comma into host /run/pg and port 5433.
    DatabasePassword.clear();
    ServerName = QStringLiteral("/run/pg,5433");
    BuildConnectionString(db, QStringLiteral("OTEL"));
    QVERIFY(db.ConnectionString().contains(QLatin1String(";Persist Security Info=False;")));
    QVERIFY(!db.ConnectionString().contains(QLatin1String("Password=")));
    const ConnectionParams p2 = ParseConnectionString(db.ConnectionString());
    QCOMPARE(p2.host, QStringLiteral("/run/pg"));
    QCOMPARE(p2.port, 5433);

    // The file engine resolves the relative name against the program folder, writes it with
    // slashes under the SQLite provider, and ConnectionDatabaseName keeps only the file name.
    SqlServerMode = false;
    BuildConnectionString(db, QStringLiteral("DB\\RIVUVEZ.MDB"));
    QCOMPARE(db.ConnectionString(), QStringLiteral("Provider=SQLite;Data Source=") + QDir(dir.path()).absolutePath() +
                                        QStringLiteral("/DB/RIVUVEZ.MDB;Persist Security Info=False"));
    QCOMPARE(ConnectionDatabaseName(db), QStringLiteral("RIVUVEZ.MDB"));
}

// ws.start() runs the whole start-up against the engine under test; StartupError holds the text
// printed when it fails.
void TstStartup::startOnDatabase()
{
    ZIVO_WORKSPACE(ws);
    TFSDM *sdm = ws.start();
    QVERIFY2(sdm->StartupError.isEmpty(), qPrintable(sdm->StartupError));
    QVERIFY(DatabaseUsable);
    QCOMPARE(SqlServerMode, testenv::IsServer());
    // The base currency row, the folders and the settings of the start-up.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='TL'")), QStringLiteral("TURK LIRASI"));
    for (const char *f : {"MNU", "RPR", "TSR"})
        QVERIFY2(QDir(ws.path(QLatin1String(f))).exists(), f);
    // The report menu file sits in the MNU folder and is named after ComputerName.
    QCOMPARE(ReportMenuFile, ws.path(QStringLiteral("MNU/")) + ComputerName + QStringLiteral(".MNU"));
    QCOMPARE(ReadParam(QStringLiteral("Sistem"), QStringLiteral("MDI Sistem Std Olarak Aktif"), QStringLiteral("x")),
             QStringLiteral("1"));
    // Start-up leaves the MDI parameter at 1, tabbed windows on and the list record limit at 1000.
    QVERIFY(TabbedWindows);
    QCOMPARE(ListRecordLimit, QStringLiteral("1000"));
    // A new database starts its business date today.
    QCOMPARE(ProgramDate(), QDate::currentDate());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM PTARIH")), QStringLiteral("1"));

    // A second start on the same database adds no second currency row.
    TFSDM *again = ws.start();
    QVERIFY(again->StartupError.isEmpty());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")), QStringLiteral("1"));
}

// Writing a new database file into the ini while connected changes nothing until Close. After that
// the next lookup connects using the new name, and the empty IKINCI.MDB shows no tables in
// sqlite_master.
void TstStartup::editedIniTakesEffectAtReconnect()
{
    if (testenv::IsServer())
        return;  // the file engine shows it with two files; the server form is the same code path
    ZIVO_WORKSPACE(ws);
    TFSDM *sdm = ws.start();
    QVERIFY(sdm->StartupError.isEmpty());
    // A second database file, named in "Database.Ini" while the program runs.
    {
        QFile f(ws.path(QStringLiteral("DB/IKINCI.MDB")));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(IniFile::Write(ws.path(QStringLiteral("Database.Ini")), QStringLiteral("Hotel"),
                           QStringLiteral("Veri Tabanı Dosyası"), QStringLiteral("DB\\IKINCI.MDB")));
    // This lookup still finds the one DOVIZ row of the first file, so the edited ini is not reread
    // per query.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")), QStringLiteral("1"));
    // Still the first file until the connection is made again.
    QVERIFY(sdm->DB->ConnectionString().contains(QLatin1String("RIVUVEZ.MDB")));
    sdm->DB->Close();
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")), QStringLiteral("0"));
    QVERIFY(sdm->DB->ConnectionString().contains(QLatin1String("IKINCI.MDB")));
}

QTEST_GUILESS_MAIN(TstStartup)
#include "tst_startup.moc"
