// Start-up: the database choice from the command line and "Database.Ini", the
// connection string, and the start-up steps on a real database.
#include "core/base/Clock.h"
#include "core/base/IniFile.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/Rights.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The permission bits of a file (0 when it is missing).
int Mode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : 0;
}

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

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
    void databaseIniKeys_data();
    void databaseIniKeys();
    void unreadableDatabaseIniIsKept();
    void unreadableDatabaseIniWhileRunning();
    void ownerOnlyFilesAfterStart();
    void readOnlyDatabaseStopsWithOneMessage();
    void computerNameKnownBeforeFirstSetting();
    void processValuesResetAtOnce();
};

void TstStartup::init()
{
    ResetCoreValues();
}

void TstStartup::choiceWithoutArguments_data()
{
    QTest::addColumn<QString>("ini");          // "Database.Ini" contents; "-" = no file
    QTest::addColumn<bool>("createFile");      // create DB\RIVUVEZ.MDB
    QTest::addColumn<bool>("usable");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("dbName");
    QTest::addColumn<bool>("fromTable");

    QTest::newRow("no ini: server mode, empty server, selection opens")
        << QStringLiteral("-") << false << false << true << QStringLiteral("RIVUVEZ") << true;
    QTest::newRow("file engine, file present")
        << QStringLiteral("[Database]\nSQL Server 2000=0\n") << true << true << false << QStringLiteral("DB\\RIVUVEZ.MDB") << true;
    QTest::newRow("file engine, file missing")
        << QStringLiteral("[Database]\nSQL Server 2000=0\n") << false << false << false << QStringLiteral("DB\\RIVUVEZ.MDB") << true;
    QTest::newRow("server named")
        << QStringLiteral("[Database]\nSQL Server 2000=1\n[SQL Server Params]\nServer Name=SUNUCU\nDatabase Name=OTEL1\n"
                          "[Otel]\nProgram Tarihi Gece Raporu Alınca Değişsin=0\n")
        << false << true << true << QStringLiteral("OTEL1") << false;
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
    ScriptedPrompter p;
    PrompterGuard guard(&p);
    int selectionOpened = 0;
    OpenDatabaseSelection = [&] { ++selectionOpened; };
    LoadDatabaseSettings();
    OpenDatabaseSelection = nullptr;

    QCOMPARE(CoreValues.DatabaseUsable, usable);
    QCOMPARE(CoreValues.SqlServerMode, server);
    QCOMPARE(CoreValues.DatabaseName, dbName);
    QCOMPARE(CoreValues.BusinessDateFromTable, fromTable);
    QCOMPARE(selectionOpened, usable ? 0 : 1);
    // Missing keys were written back with their defaults.
    IniFile written(dir.filePath(QStringLiteral("Database.Ini")));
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

    QTest::newRow("mdb found directly") << QStringList{QStringLiteral("x.mdb")} << QStringLiteral("x.mdb") << true << false
                                        << QStringLiteral("x.mdb");
    QTest::newRow("mdb found under DB") << QStringList{QStringLiteral("x.mdb")} << QStringLiteral("DB/x.mdb") << true << false
                                        << QStringLiteral("DB\\x.mdb");
    QTest::newRow("mdb missing") << QStringList{QStringLiteral("yok.MDB")} << QString() << false << false << QString();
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
    QStringList argv{QStringLiteral("zivo"), QStringLiteral("--folder"), dir.path()};
    argv << args;
    QCOMPARE(progfolder::TakeProgramArguments(argv), args);
    QCOMPARE(progfolder::ProgramFolder(), QDir(dir.path()).absolutePath());

    ScriptedPrompter p;
    PrompterGuard guard(&p);
    LoadDatabaseSettings();
    progfolder::SetDatabaseArguments({});

    QCOMPARE(CoreValues.DatabaseUsable, usable);
    QCOMPARE(CoreValues.SqlServerMode, server);
    QCOMPARE(CoreValues.BusinessDateFromTable, true);
    if (usable)
        QCOMPARE(CoreValues.DatabaseName, dbName);
    else
        QCOMPARE(p.lastMessage(), QStringLiteral("Database db\\rivuvez.mdb seklinde Exe den sonra yazılmalıdır."));
    if (server) {
        QCOMPARE(CoreValues.ServerName, QStringLiteral("SUNUCU"));
        QCOMPARE(CoreValues.LoginName, QStringLiteral("sa"));
        QCOMPARE(CoreValues.DatabasePassword, QStringLiteral("gizli"));
    }
    // No "Database.Ini" is needed when the command line names the database.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Database.Ini"))));
}

void TstStartup::connectionStrings()
{
    QTemporaryDir dir;
    progfolder::SetProgramFolder(dir.path());
    TRivuvezDB db;
    QCOMPARE(CurrentDatabaseName(), QStringLiteral("No Database Selected"));

    CoreValues.SqlServerMode = true;
    CoreValues.LoginName = QStringLiteral("sa");
    CoreValues.ServerName = QStringLiteral("SUNUCU");
    CoreValues.DatabasePassword = QStringLiteral("gizli");
    BuildConnectionString(db, QStringLiteral("OTEL"));
    QCOMPARE(db.ConnectionString(),
             QStringLiteral("Provider=PostgreSQL;User ID=sa;Password=gizli;Persist Security Info=True;Initial Catalog=OTEL;"
                            "Data Source=SUNUCU"));
    QCOMPARE(ConnectionDatabaseName(db), QStringLiteral("OTEL"));
    const ConnectionParams p = ParseConnectionString(db.ConnectionString());
    QCOMPARE(p.password, QStringLiteral("gizli"));
    QCOMPARE(p.host, QStringLiteral("SUNUCU"));

    CoreValues.DatabasePassword.clear();
    CoreValues.ServerName = QStringLiteral("/run/pg,5433");
    BuildConnectionString(db, QStringLiteral("OTEL"));
    QVERIFY(db.ConnectionString().contains(QLatin1String(";Persist Security Info=False;")));
    QVERIFY(!db.ConnectionString().contains(QLatin1String("Password=")));
    const ConnectionParams p2 = ParseConnectionString(db.ConnectionString());
    QCOMPARE(p2.host, QStringLiteral("/run/pg"));
    QCOMPARE(p2.port, 5433);

    CoreValues.SqlServerMode = false;
    BuildConnectionString(db, QStringLiteral("DB\\RIVUVEZ.MDB"));
    QCOMPARE(db.ConnectionString(), QStringLiteral("Provider=SQLite;Data Source=") + QDir(dir.path()).absolutePath() +
                                        QStringLiteral("/DB/RIVUVEZ.MDB;Persist Security Info=False"));
    QCOMPARE(ConnectionDatabaseName(db), QStringLiteral("RIVUVEZ.MDB"));
}

void TstStartup::startOnDatabase()
{
    ZIVO_WORKSPACE(ws);
    TFSDM *sdm = ws.start();
    QVERIFY2(sdm->StartupError.isEmpty(), qPrintable(sdm->StartupError));
    QVERIFY(CoreValues.DatabaseUsable);
    QCOMPARE(CoreValues.SqlServerMode, testenv::IsServer());
    // The base currency row, the folders and the settings of the start-up.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='TL'")), QStringLiteral("TURK LIRASI"));
    for (const char *f : {"MNU", "RPR", "TSR"})
        QVERIFY2(QDir(ws.path(QLatin1String(f))).exists(), f);
    QCOMPARE(CoreValues.ReportMenuFile, ws.path(QStringLiteral("MNU/")) + CoreValues.ComputerName + QStringLiteral(".MNU"));
    QCOMPARE(ReadParam(QStringLiteral("Sistem"), QStringLiteral("MDI Sistem Std Olarak Aktif"), QStringLiteral("x")),
             QStringLiteral("1"));
    QVERIFY(CoreValues.TabbedWindows);
    QCOMPARE(CoreValues.ListRecordLimit, QStringLiteral("1000"));
    // A new database starts its business date today.
    QCOMPARE(ProgramDate(), zclock::Today());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM PTARIH")), QStringLiteral("1"));

    // A second start on the same database adds no second currency row.
    TFSDM *again = ws.start();
    QVERIFY(again->StartupError.isEmpty());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")), QStringLiteral("1"));
}

// Every workstation setting written at start-up is stored under this
// workstation's section: the computer name is known before the first one
// (the server's one-time steps read one before the rest of the start-up).
// What the start-up set, one reset takes back: the old names and the values
// struct are the same storage.
void TstStartup::processValuesResetAtOnce()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(CoreValues.DatabaseUsable);
    QCOMPARE(CoreValues.SqlServerMode, testenv::IsServer());
    QVERIFY(!CoreValues.ComputerName.isEmpty());
    QVERIFY(!CoreValues.ReportMenuFile.isEmpty());
    CoreValues.UserLevel = 9;
    CoreValues.UserBranchId = QStringLiteral("3");
    UpdateUserBranchCondition();
    QCOMPARE(CoreValues.UserBranchCondition, CoreValues.UserBranchCondition);
    QVERIFY(CoreValues.UserBranchCondition.contains(QStringLiteral("SUBEID=03")));
    CoreValues.ListRecordLimit = QStringLiteral("50");
    ResetCoreValues();
    QVERIFY(!CoreValues.DatabaseUsable);
    QVERIFY(!CoreValues.SqlServerMode);
    QVERIFY(CoreValues.DatabaseName.isEmpty());
    QVERIFY(CoreValues.ComputerName.isEmpty());
    QVERIFY(CoreValues.ReportMenuFile.isEmpty());
    QCOMPARE(CoreValues.UserLevel, 0);
    QVERIFY(CoreValues.UserBranchId.isEmpty());
    QCOMPARE(CoreValues.UserBranchCondition, QStringLiteral(" 1=1 "));
    QCOMPARE(CoreValues.ListRecordLimit, QStringLiteral("1000"));
    QCOMPARE(CoreValues.ProgramName, QStringLiteral("ZIVO"));
    QCOMPARE(CoreValues.BaseCurrencyCode, QStringLiteral("TL"));
}

void TstStartup::computerNameKnownBeforeFirstSetting()
{
    ZIVO_WORKSPACE(ws);
    CoreValues.ComputerName.clear();
    qputenv("ZIVO_COMPUTERNAME", "KASA9");
    struct Unset {
        ~Unset() { qunsetenv("ZIVO_COMPUTERNAME"); }
    } unset;
    TFSDM *sdm = ws.start();
    QVERIFY2(sdm->StartupError.isEmpty(), qPrintable(sdm->StartupError));
    QCOMPARE(CoreValues.ComputerName, QStringLiteral("KASA9"));
    // Reading writes nothing: a workstation's setting stored now is its own.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR LIKE '-%'")), QStringLiteral("0"));
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Hazır Şablon Genişliği"), QStringLiteral("40"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR='KASA9-Printer'")), QStringLiteral("1"));
}

void TstStartup::editedIniTakesEffectAtReconnect()
{
    ZIVO_WORKSPACE(ws);
    TFSDM *sdm = ws.start();
    QVERIFY(sdm->StartupError.isEmpty());
    // A second, empty database, named in "Database.Ini" while the program runs.
    QString second, first;
    QString err;
    if (testenv::IsServer()) {
        first = ws.databaseName();
        second = first + QStringLiteral("_iki");
        QVERIFY2(testenv::CreatePgDatabase(second, &err), qPrintable(err));
        QVERIFY(IniFile::Write(ws.path(QStringLiteral("Database.Ini")), QStringLiteral("SQL Server Params"),
                               QStringLiteral("Database Name"), second));
    } else {
        first = QStringLiteral("RIVUVEZ.MDB");
        second = QStringLiteral("IKINCI.MDB");
        QFile f(ws.path(QStringLiteral("DB/IKINCI.MDB")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(IniFile::Write(ws.path(QStringLiteral("Database.Ini")), QStringLiteral("Hotel"),
                               QStringLiteral("Veri Tabanı Dosyası"), QStringLiteral("DB\\IKINCI.MDB")));
    }
    struct Drop {
        QString name;
        ~Drop()
        {
            if (!name.isEmpty())
                testenv::DropPgDatabase(name, nullptr);
        }
    } drop{testenv::IsServer() ? second : QString()};
    const QString tables = testenv::IsServer()
                               ? QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='public'")
                               : QStringLiteral("SELECT COUNT(*) FROM sqlite_master");
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")), QStringLiteral("1"));
    // Still the first database until the connection is made again.
    QVERIFY(!sdm->DB->ConnectionString().contains(second));
    QVERIFY(SQLLookup(tables).toInt() > 0);
    sdm->DB->Close();
    QCOMPARE(SQLLookup(tables), QStringLiteral("0"));
    QVERIFY(sdm->DB->ConnectionString().contains(second));
    sdm->DB->Close();  // before the second database is dropped
}

// Keys and sections of "Database.Ini" match without regard to letter case with
// the Turkish rules, so a key typed in Turkish capitals names the same setting
// and no default is written beside it.
void TstStartup::databaseIniKeys_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("dbName");
    QTest::addColumn<QString>("login");

    QTest::newRow("Turkish capitals") << QStringLiteral("[DATABASE]\nSQL SERVER 2000=0\n[HOTEL]\nVERİ TABANI DOSYASI=DB\\IKINCI.MDB\n")
                                      << QStringLiteral("DB\\IKINCI.MDB") << QStringLiteral("SA");
    QTest::newRow("Turkish small letters") << QStringLiteral("[database]\nsql server 2000=0\n[hotel]\nveri tabanı dosyası=DB\\IKINCI.MDB\n")
                                           << QStringLiteral("DB\\IKINCI.MDB") << QStringLiteral("SA");
    // An English key typed in capitals on a Turkish keyboard has a dotted İ.
    QTest::newRow("dotted capital in an English key")
        << QStringLiteral("[Database]\nSQL Server 2000=0\n[Hotel]\nVeri Tabanı Dosyası=DB\\IKINCI.MDB\n[SQL SERVER PARAMS]\nLOGİN NAME=kasa\n")
        << QStringLiteral("DB\\IKINCI.MDB") << QStringLiteral("kasa");
    QTest::newRow("other letters in capitals")
        << QStringLiteral("[Database]\nSQL Server 2000=0\n[OTEL]\nPROGRAM TARİHİ GECE RAPORU ALINCA DEĞİŞSİN=0\n[Hotel]\n"
                          "Veri Tabanı Dosyası=DB\\IKINCI.MDB\n")
        << QStringLiteral("DB\\IKINCI.MDB") << QStringLiteral("SA");
}

void TstStartup::databaseIniKeys()
{
    QFETCH(QString, ini);
    QFETCH(QString, dbName);
    QFETCH(QString, login);

    QTemporaryDir dir;
    progfolder::SetProgramFolder(dir.path());
    progfolder::SetDatabaseArguments({});
    QDir(dir.path()).mkpath(QStringLiteral("DB"));
    for (const char *f : {"DB/RIVUVEZ.MDB", "DB/IKINCI.MDB"}) {
        QFile file(dir.filePath(QLatin1String(f)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString path = dir.filePath(QStringLiteral("Database.Ini"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini.toUtf8());
    }
    ScriptedPrompter p;
    PrompterGuard guard(&p);
    QVERIFY(LoadDatabaseSettings());
    QVERIFY(CoreValues.DatabaseUsable);
    QCOMPARE(CoreValues.DatabaseName, dbName);
    QCOMPARE(CoreValues.LoginName, login);
    QCOMPARE(CoreValues.BusinessDateFromTable, !ini.contains(QStringLiteral("DEĞİŞSİN=0")));
    // The keys that were there were found: none of them was added again.
    IniFile written(path);
    QCOMPARE(written.keys(CoreValues.AccessIniSection).size(), 1);
    QCOMPARE(written.keys(QStringLiteral("Database")).size(), 1);
    QCOMPARE(written.keys(QStringLiteral("Otel")).size(), 1);
    QCOMPARE(written.keys(QStringLiteral("SQL Server Params")).size(), 3);
    QVERIFY(p.messages().isEmpty());
}

// A "Database.Ini" that exists but cannot be read is never replaced by the
// defaults, and no database opens: one message says so. The file is made
// unreadable for a user who does not own it (the test runs that user in a
// child process, as root cannot be refused a read).
void TstStartup::unreadableDatabaseIniIsKept()
{
    QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0777) == 0);
    QDir(dir.path()).mkpath(QStringLiteral("DB"));
    {
        QFile db(dir.filePath(QStringLiteral("DB/RIVUVEZ.MDB")));
        QVERIFY(db.open(QIODevice::WriteOnly));
    }
    QVERIFY(::chmod(QFile::encodeName(dir.filePath(QStringLiteral("DB"))).constData(), 0777) == 0);
    const QString path = dir.filePath(QStringLiteral("Database.Ini"));
    const QByteArray text = "[Database]\r\nSQL Server 2000=1\r\n[SQL Server Params]\r\nServer Name=SUNUCU\r\n"
                            "Login Name=kasa\r\nNumeric Pswd Encrypted=gizli\r\nDatabase Name=OTEL\r\n";
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0) == 0);

    const auto child = testenv::StartChild(QStringLiteral("unreadable-ini"), dir.path());
    QVERIFY(child->waitForFinished(60000));
    const QString out = QString::fromUtf8(child->readAllStandardOutput());
    QVERIFY2(child->exitCode() == 0, qPrintable(out + QString::fromUtf8(child->readAllStandardError())));

    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("loaded=0 usable=0"));
    // One message, and it is the one that names the file.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.value(1), UnreadableDatabaseIniText(path, false));
    // The file is as it was: the same bytes, still unreadable, nothing beside it.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0600) == 0);
    QCOMPARE(Bytes(path), text);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Database.Ini")});
}

// While the program runs, a "Database.Ini" that has become unreadable (here a
// folder in its place) keeps the database in use: the connection is made
// again to the same database, never to a default one.
void TstStartup::unreadableDatabaseIniWhileRunning()
{
    ZIVO_WORKSPACE(ws);
    TFSDM *sdm = ws.start();
    QVERIFY2(sdm->StartupError.isEmpty(), qPrintable(sdm->StartupError));
    const QString connection = sdm->DB->ConnectionString();
    const QString ini = ws.path(QStringLiteral("Database.Ini"));
    QVERIFY(QFile::rename(ini, ini + QStringLiteral(".kept")));
    QVERIFY(QDir().mkdir(ini));
    ws.prompter()->clear();
    sdm->DB->Close();
    QCOMPARE(SQLLookup(QStringLiteral("SELECT KODU FROM DOVIZ WHERE KODU='TL'")), QStringLiteral("TL"));
    QCOMPARE(sdm->DB->ConnectionString(), connection);
    QCOMPARE(ws.prompter()->messages(), QStringList{UnreadableDatabaseIniText(ini, true)});
    QVERIFY(QFileInfo(ini).isDir());
    QVERIFY(QDir().rmdir(ini));
    QVERIFY(QFile::rename(ini + QStringLiteral(".kept"), ini));
}

// "Database.Ini" holds the database password, and the database file the
// data: after a start both are readable by their owner only, and so are the
// engine's side files of the database file.
void TstStartup::ownerOnlyFilesAfterStart()
{
    ZIVO_WORKSPACE(ws);
    const QString ini = ws.path(QStringLiteral("Database.Ini"));
    QVERIFY(::chmod(QFile::encodeName(ini).constData(), 0644) == 0);
    const QString file = ws.path(QStringLiteral("DB/RIVUVEZ.MDB"));
    if (!testenv::IsServer())
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0644) == 0);
    TFSDM *sdm = ws.start();
    QVERIFY2(sdm->StartupError.isEmpty(), qPrintable(sdm->StartupError));
    QCOMPARE(Mode(ini), 0600);
    if (testenv::IsServer())
        return;
    for (const QString &f : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")})
        QVERIFY2(Mode(f) == 0600, qPrintable(f + QStringLiteral(": %1").arg(Mode(f), 0, 8)));
    // A second workstation process of the same user works on the same file.
    QList<QByteArray> outputs;
    QString error;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("start"), 2, &outputs, &error), qPrintable(error));
    // A database file made later by the program is owner-only from the start.
    const QString made = ws.path(QStringLiteral("DB/YENI.MDB"));
    TRivuvezDB db;
    db.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + made);
    QVERIFY(db.Execute(QStringLiteral("CREATE TABLE T (A INTEGER)")));
    QCOMPARE(Mode(made), 0600);
    QCOMPARE(Mode(made + QStringLiteral("-wal")), 0600);
}

// A database that takes no changes stops the start with one message that
// says why: a database file without write permission (opened read-only, so
// nothing is written to it), or a server database set to read-only.
void TstStartup::readOnlyDatabaseStopsWithOneMessage()
{
    ZIVO_WORKSPACE(ws);
    TFSDM *sdm = ws.start();
    QVERIFY2(sdm->StartupError.isEmpty(), qPrintable(sdm->StartupError));
    const QString file = ws.path(QStringLiteral("DB/RIVUVEZ.MDB"));
    QString database;
    if (testenv::IsServer()) {
        database = ws.databaseName();
        QVERIFY(sdm->DB->Execute(QStringLiteral("ALTER DATABASE ") + database +
                                 QStringLiteral(" SET default_transaction_read_only = on")));
    } else {
        database = file;
    }
    sdm->DB->Close();
    QByteArray before;
    if (!testenv::IsServer()) {
        QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0400) == 0);
        before = Bytes(file);
    }
    sdm = ws.start();
    QCOMPARE(sdm->StartupError, ReadOnlyDatabaseText(database));
    QCOMPARE(ws.prompter()->messages(), QStringList{ReadOnlyDatabaseText(database)});
    QVERIFY(!sdm->DB->Connected());
    if (!testenv::IsServer()) {
        QCOMPARE(Bytes(file), before);
        QCOMPARE(Mode(file), 0400);
    }
}

static int RunChild(const QString &role)
{
    if (role == QLatin1String("unreadable-ini")) {
        // A user who does not own the file (root would read it anyway).
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            return 3;
        progfolder::SetProgramFolder(qEnvironmentVariable("ZIVO_FOLDER"));
        progfolder::SetDatabaseArguments({});
        ScriptedPrompter p;
        PrompterGuard guard(&p);
        const bool loaded = LoadDatabaseSettings();
        printf("loaded=%d usable=%d\n", loaded ? 1 : 0, CoreValues.DatabaseUsable ? 1 : 0);
        for (const QString &m : p.messages())
            printf("%s\n", qPrintable(m));
        return 0;
    }
    if (role == QLatin1String("start")) {
        testenv::ChildWorkstation w;
        if (!w.start())
            return 4;
        return SQLLookup(QStringLiteral("SELECT KODU FROM DOVIZ WHERE KODU='TL'")) == QLatin1String("TL") ? 0 : 5;
    }
    return 2;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString role = testenv::ChildMode();
    if (!role.isEmpty())
        return RunChild(role);
    TstStartup t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_startup.moc"
