/*
 * Lists, chooses and creates company databases without the window. Server work goes through
 * MaintenanceConnection, a named QPSQL connection to the server's "postgres" database that lasts
 * for one scope and is removed on destruction. ApplyChoice first tests the chosen database on a
 * separate TRivuvezDB (CheckChosenDatabase), then records the session in SessionBeforeChoice. Only
 * after that does it close the main connection, rewrite "Database.Ini" and the CoreValues database
 * fields, and reopen; any failure after the close goes through SessionBeforeChoice::Restore.
 * CreateCompanyDatabase makes either a template file in "DB\" or a server database, and drops that
 * server database again when the schema cannot be built on it.
 */
#include "core/rules/CompanyDatabases.h"

#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/session/SchemaBuilder.h"
#include "core/session/SchemaRepair.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace companydb {

namespace {

// A connection of its own to the server's maintenance database.
class MaintenanceConnection
{
public:
    MaintenanceConnection(const QString &server, const QString &user, const QString &password)
    {
        // Each object gets its own connection name, e.g. "zv_companydb_1", then "zv_companydb_2".
        // A second MaintenanceConnection made while one exists therefore does not replace it in
        // QSqlDatabase's registry of named connections.
        static int serial = 0;
        m_name = QStringLiteral("zv_companydb_%1").arg(++serial);
        // The server text is parsed as the Data Source of a connection string to get host and
        // port; a port of 0 or less is not set, leaving the driver's default.
        const ConnectionParams p =
            ParseConnectionString(QStringLiteral("Provider=PostgreSQL;Data Source=") + server);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
        db.setHostName(p.host);
        if (p.port > 0)
            db.setPort(p.port);
        db.setUserName(user);
        db.setPassword(password);
        // The maintenance database is used so that listing and CREATE DATABASE work before any
        // company database is chosen.
        db.setDatabaseName(QStringLiteral("postgres"));
        // libpq counts connect_timeout in seconds.
        db.setConnectOptions(QStringLiteral("connect_timeout=50"));
        // A failure is kept as text; ok() is true only while that text is empty.
        if (!db.open())
            m_error = db.lastError().text();
    }
    // The handle lives in an inner block so no copy of the connection is alive when removeDatabase
    // runs, as Qt requires for a clean removal.
    ~MaintenanceConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    // open=false returns the connection as it stands, without a second connection attempt after a
    // failure.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    QString m_error;
};

// Appends ".MDB" unless the name already ends with it in any letter case: "firma" gives
// "firma.MDB", "firma.mdb" stays as it is.
QString FileOf(const QString &name)
{
    return name.endsWith(QLatin1String(".MDB"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".MDB");
}

}  // namespace

QString NoServerText()
{
    return QStringLiteral("Önce Server Adını Yazınız");
}

QString NoUserText()
{
    return QStringLiteral("Önce User Adını Yazınız");
}

QString NotListedText()
{
    return QStringLiteral("Önce Databaseleri Seçiniz");
}

QString NewCompanyQuestionText()
{
    return QStringLiteral("Yeni Şirket Kurulacaktır ; Emin misiniz");
}

QString ChoiceQuestionText(const QString &name)
{
    return QStringLiteral("Açılıştaki Varsayılan Şirketi ") + name + QStringLiteral(" Olarak Seçtiniz ;") +
           QLatin1Char('\n') + QStringLiteral(" Tüm Kullanıcılar Sisteme Tekrar Girdiğinde Bu Şirkette Çalışacaklar ! ") +
           QLatin1Char('\n') + QStringLiteral("Emin misiniz ?");
}

QString InvalidNameText(const QString &name)
{
    return QStringLiteral("\"") + name +
           QStringLiteral("\" kullanılamaz: yalnız harf, rakam ve alt çizgi (_) kullanınız; ilk harf rakam olmamalıdır.");
}

QString ExistsText(const QString &name)
{
    return name + QStringLiteral(" Kodlu Database Zaten Var !");
}

bool IsSystemDatabase(const QString &name)
{
    static const QStringList kSystem = {QStringLiteral("POSTGRES"), QStringLiteral("TEMPLATE0"),
                                        QStringLiteral("TEMPLATE1"), QStringLiteral("MASTER"),
                                        QStringLiteral("MODEL"),     QStringLiteral("MSDB"),
                                        QStringLiteral("TEMPDB"),    QStringLiteral("PUBS")};
    // The name is trimmed and upper-cased first, so " postgres " or "Template1" match.
    return kSystem.contains(name.trimmed().toUpper());
}

bool ListServerDatabases(const QString &server, const QString &user, const QString &password, QStringList *names,
                         QString *error)
{
    // The list is cleared first, so a failed call leaves it empty.
    if (names)
        names->clear();
    MaintenanceConnection c(server, user, password);
    if (!c.ok()) {
        if (error)
            *error = c.error();
        return false;
    }
    QSqlQuery q(c.db());
    q.setForwardOnly(true);
    // The system names are left out in the statement, so that the limit
    // counts only databases that are shown.
    if (!q.exec(QStringLiteral("SELECT datname FROM pg_database WHERE datallowconn AND NOT datistemplate "
                               "AND upper(datname) NOT IN ('POSTGRES','TEMPLATE0','TEMPLATE1','MASTER','MODEL','MSDB',"
                               "'TEMPDB','PUBS') ORDER BY datname LIMIT %1")
                    .arg(kMaxListed))) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (names && !IsSystemDatabase(name))
            names->append(name);
    }
    return true;
}

// Only readable files whose suffix after the last dot is "MDB" (any case) are listed, sorted by
// name ignoring case; "a.mdb" is listed, "a.MDB.bak" is not.
QStringList ListDatabaseFiles()
{
    QDir dir(progfolder::ResolvePath(QStringLiteral("DB")));
    QStringList names;
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &f : files)
        if (f.suffix().compare(QLatin1String("MDB"), Qt::CaseInsensitive) == 0)
            names << f.fileName();
    return names;
}

namespace {

// The chosen database on a connection of its own: opened, brought up to the
// catalogue, and a statement run on it. False with the reason.
bool CheckChosenDatabase(const Choice &choice, QString *why)
{
    // Only the file-name part of the choice is kept, so "sub/firma.MDB" becomes "DB\firma.MDB" and
    // the path stays inside the data folder.
    const QString relative = QStringLiteral("DB\\") + QFileInfo(choice.name).fileName();
    // The file's existence is checked only for the file engine; a server database is tested by
    // opening it.
    if (!choice.server && !QFileInfo(progfolder::ResolvePath(relative)).isFile()) {
        *why = QStringLiteral("dosya bulunamadı: ") + relative;
        return false;
    }
    TRivuvezDB probe;
    probe.ConnectionTimeout = 50;
    probe.SetConnectionString(ConnectionStringFor(choice.server, choice.server ? choice.name : relative,
                                                  choice.serverName, choice.login, choice.password));
    QString err;
    bool ok = probe.Open(&err);
    // A read-only database counts as a failure, because the switch and the schema update must
    // write to it.
    if (ok && probe.ReadOnly()) {
        ok = false;
        err = QStringLiteral("veritabanı salt okunur, hiçbir değişiklik yazılamaz");
    }
    if (ok)
        ok = schema::EnsureSchema(probe, &err);
    if (ok) {
        // The check passes only if the statement returns a row and leaves no error text; a query
        // that fails without giving a reason gets its own message.
        auto q = probe.Run(QStringLiteral("SELECT COUNT(*) FROM [USER]"), &err);
        ok = q && q->next() && err.isEmpty();
        if (!ok && err.isEmpty())
            err = QStringLiteral("kullanıcı tablosu okunamadı");
    }
    probe.Close();
    if (!ok)
        *why = err.isEmpty() ? TRivuvezDB::ConnectionLostPrefix() + QStringLiteral("kurulamadı.") : err;
    return ok;
}

// What a choice changes, kept to put back when the switch fails half way.
class SessionBeforeChoice
{
public:
    // Captures the CoreValues database fields, the command-line database arguments, the raw bytes
    // of "Database.Ini", and the main connection's string and state. It must be built before
    // ApplyChoice changes any of them.
    SessionBeforeChoice()
        : m_iniPath(progfolder::ResolvePath(QStringLiteral("Database.Ini"))),
          m_mode(CoreValues.SqlServerMode),
          m_usable(CoreValues.DatabaseUsable),
          m_database(CoreValues.DatabaseName),
          m_server(CoreValues.ServerName),
          m_login(CoreValues.LoginName),
          m_password(CoreValues.DatabasePassword),
          m_args(progfolder::DatabaseArguments())
    {
        QFile f(m_iniPath);
        m_iniExisted = f.exists();
        if (m_iniExisted && f.open(QIODevice::ReadOnly))
            m_ini = f.readAll();
        // Without FSDM or its DB, the connected state stays false and Restore does not reopen.
        if (FSDM && FSDM->DB) {
            m_connection = FSDM->DB->ConnectionString();
            m_connected = FSDM->DB->Connected();
        }
    }
    bool Connected() const { return m_connected; }

    // "Database.Ini" as it was, byte for byte, and the connection reopened.
    void Restore()
    {
        if (m_iniExisted) {
            QFile f(m_iniPath);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write(m_ini);
        } else {
            QFile::remove(m_iniPath);
        }
        CoreValues.SqlServerMode = m_mode;
        CoreValues.DatabaseUsable = m_usable;
        CoreValues.DatabaseName = m_database;
        CoreValues.ServerName = m_server;
        CoreValues.LoginName = m_login;
        CoreValues.DatabasePassword = m_password;
        progfolder::SetDatabaseArguments(m_args);
        ClearConfigCache();
        if (FSDM && FSDM->DB) {
            FSDM->DB->Close();
            FSDM->DB->SetConnectionString(m_connection);
            // The old connection is reopened only if it was open when the snapshot was taken.
            if (m_connected)
                FSDM->DB->Open();
        }
        ClearConfigCache();
    }

private:
    QString m_iniPath;
    bool m_iniExisted = false;
    QByteArray m_ini;
    bool m_mode, m_usable;
    QString m_database, m_server, m_login, m_password;
    QStringList m_args;
    QString m_connection;
    bool m_connected = false;
};

}  // namespace

// `stillWorking` selects the last line: either the program goes on with its open database, or the
// user must pick another.
QString NotOpenedText(const QString &name, const QString &why, bool stillWorking)
{
    return QStringLiteral("Seçilen şirket veritabanı açılamadı: ") + name + QLatin1Char('\n') +
           QStringLiteral("Nedeni: ") + why + QLatin1Char('\n') +
           (stillWorking ? QStringLiteral("Program açık olan şirket veritabanıyla devam ediyor; \"Database.Ini\" değiştirilmedi.")
                         : QStringLiteral("\"Database.Ini\" değiştirilmedi; başka bir veritabanı seçiniz."));
}

bool ApplyChoice(const Choice &choice, QString *error)
{
    if (error)
        error->clear();
    // The snapshot is taken before the test, so Connected() still reports the state of the main
    // connection as it was.
    SessionBeforeChoice before;
    // The working connection and "Database.Ini" stay as they are until the
    // chosen database has opened and answered.
    QString why;
    // No Restore is needed here because nothing has been changed yet.
    if (!CheckChosenDatabase(choice, &why)) {
        if (error)
            *error = NotOpenedText(choice.name, why, before.Connected());
        return false;
    }
    // Every failure after the main connection is closed goes through this lambda: the session is
    // put back first, then the text is built from the snapshot's connected state.
    const auto fail = [&](const QString &reason) {
        before.Restore();
        if (error)
            *error = NotOpenedText(choice.name, reason, before.Connected());
        return false;
    };

    if (FSDM && FSDM->DB)
        FSDM->DB->Close();
    // The engine flag is written as "1" for the server and "0" for the file engine.
    WriteDatabaseIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"),
                     choice.server ? QStringLiteral("1") : QStringLiteral("0"));
    CoreValues.SqlServerMode = choice.server;
    // A choice made here rules over database arguments of the command line.
    progfolder::SetDatabaseArguments({});
    if (choice.server) {
        const QString params = QStringLiteral("SQL Server Params");
        WriteDatabaseIni(params, QStringLiteral("Server Name"), choice.serverName);
        WriteDatabaseIni(params, QStringLiteral("Login Name"), choice.login);
        WriteDatabaseIni(params, QStringLiteral("Database Name"), choice.name);
        WriteDatabaseIni(params, QStringLiteral("Numeric Pswd Encrypted"), choice.password);
    } else {
        // The current folder is set to the program folder so that the relative "DB\..." path
        // written below resolves from there.
        QDir::setCurrent(progfolder::ProgramFolder());
        WriteDatabaseIni(CoreValues.AccessIniSection, QStringLiteral("Veri Tabanı Dosyası"),
                         QStringLiteral("DB\\") + QFileInfo(choice.name).fileName());
    }
    CoreValues.DatabaseUsable = true;
    ClearConfigCache();
    // The settings are read back from the file just written; this also confirms that the writes
    // produced a usable configuration.
    if (!LoadDatabaseSettings() || !CoreValues.DatabaseUsable || !FSDM || !FSDM->DB)
        return fail(QStringLiteral("\"Database.Ini\" okunamadı."));
    // The connection string is built from the DatabaseName just read back, not directly from the
    // choice.
    BuildConnectionString(*FSDM->DB, CoreValues.DatabaseName);
    QString err;
    if (!FSDM->DB->Open(&err))
        return fail(err.isEmpty() ? TRivuvezDB::ConnectionLostPrefix() + QStringLiteral("kurulamadı.") : err);
    ClearConfigCache();
    // The rights system is active only when the setting, trimmed, is "1"; a missing setting
    // defaults to "0".
    CoreValues.RightsActive = ReadParam(QStringLiteral("Yetkilendirme"), QStringLiteral("Güvenlik Sistemi Devrede"), QStringLiteral("0"))
                       .trimmed() == QLatin1String("1");
    UpdateSessionCaption();
    return true;
}

bool CreateCompanyDatabase(const QString &typed, bool server, QString *made, QString *error)
{
    const QString name = typed.trimmed();
    if (made)
        made->clear();
    // On the server, system names such as "template1" are refused as invalid names too.
    if (!IsValidCompanyCode(name, server) || (server && IsSystemDatabase(name))) {
        if (error)
            *error = InvalidNameText(name);
        return false;
    }
    if (!server) {
        // For example "firma" becomes "DB\firma.MDB"; an existing file is refused and never
        // overwritten.
        const QString relative = QStringLiteral("DB\\") + FileOf(name);
        const QString file = progfolder::ResolvePath(relative);
        if (QFileInfo::exists(file)) {
            if (error)
                *error = ExistsText(name);
            return false;
        }
        QString err;
        if (!CreateTemplateDatabase(file, &err)) {
            if (error)
                *error = err;
            return false;
        }
        if (made)
            *made = QFileInfo(file).fileName();
        return true;
    }

    // The server keeps unquoted names in lower case.
    const QString lower = name.toLower();
    {
        // The session's own server, login and password are used, not the window's boxes.
        MaintenanceConnection c(CoreValues.ServerName, CoreValues.LoginName, CoreValues.DatabasePassword);
        if (!c.ok()) {
            if (error)
                *error = c.error();
            return false;
        }
        QSqlQuery q(c.db());
        // A failed existence query does not stop the creation; CREATE DATABASE then reports the
        // server's answer.
        if (q.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname='") + lower + QLatin1Char('\'')) && q.next()) {
            if (error)
                *error = ExistsText(lower);
            return false;
        }
        // The name was checked to be an identifier above; it is quoted as one.
        if (!q.exec(QStringLiteral("CREATE DATABASE \"") + lower + QStringLiteral("\" ENCODING 'UTF8' TEMPLATE template0"))) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
    }
    bool ok;
    QString err;
    {
        // The connection is closed and destroyed in this block before the drop below runs.
        TRivuvezDB db;
        BuildConnectionString(db, lower);
        ok = schema::EnsureSchema(db, &err);
        db.Close();
    }
    if (!ok) {
        // Nothing half made stays behind.
        MaintenanceConnection c(CoreValues.ServerName, CoreValues.LoginName, CoreValues.DatabasePassword);
        if (c.ok()) {
            QSqlQuery q(c.db());
            // WITH (FORCE) ends any remaining sessions on the database so it can be dropped. The
            // drop's result is not checked; `error` reports the schema failure.
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS \"") + lower + QStringLiteral("\" WITH (FORCE)"));
        }
        if (error)
            *error = err;
        return false;
    }
    if (made)
        *made = lower;
    return true;
}

}  // namespace companydb
