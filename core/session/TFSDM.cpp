/*
 * Keeps the session's data module and the process-wide functions around it: choosing and
 * connecting the database, reading and writing settings, and running SQL text and reporting its
 * failures. The constructor builds two connections, DB and DBEnt, wires their connect and execute
 * hooks to the module's methods, and makes the named data sets on DB that the free functions
 * borrow. DataModuleCreate must run after construction: it loads the database choice, opens DB,
 * ensures the schema, then reads settings into CoreValues in a fixed order. Settings pass through
 * ConfigCache on the module, so after the first read a value skips the database until a write, an
 * editor or ClearConfigCache drops it. The SQL helpers share one executor that treats the text as
 * a query or a statement, runs it under a save point inside server transactions and sends a
 * failure to HandleError, the status bar, an information box or an exception.
 */
#include "core/session/TFSDM.h"

#include "core/session/BusinessDate.h"
#include "core/base/Clock.h"
#include "core/session/Currency.h"
#include "core/sql/DbError.h"
#include "core/sql/ErrorLog.h"
#include "core/base/IniFile.h"
#include "core/session/Messages.h"
#include "core/session/Passwords.h"
#include "core/session/PasswordAttempts.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/ReportedError.h"
#include "core/session/Rights.h"
#include "core/session/SchemaBuilder.h"
#include "core/session/SchemaRepair.h"
#include "core/session/SecretSettings.h"
#include "core/session/SessionLog.h"
#include "core/session/SettingsCatalogue.h"
#include "core/base/TestHooks.h"
#include "core/sql/Transaction.h"
#include "core/base/TurkishCase.h"
#include "core/session/UserLogin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHostInfo>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSysInfo>
#include <cmath>
#include <optional>

// ---- Process-wide values -------------------------------------------------

TCoreValues CoreValues;

// Puts every process-wide value back to what a newly built TCoreValues holds; the settings that
// DataModuleCreate read are gone until it runs again.
void ResetCoreValues()
{
    CoreValues = TCoreValues();
}

// The one live data module. The constructor sets it and the destructor clears it only while it
// still points at that object. RunSQL, the lookups and the query openers dereference it without a
// check, so a module must exist before they are called.
TFSDM *FSDM = nullptr;

// Hooks that the user interface fills in; each caller tests for an empty function and falls back
// to a warning, to no editor, or to keeping the current choice.
std::function<void()> OpenDatabaseSelection;
std::function<void(const QString &)> OpenConfigEditor;
// Receives true for the busy cursor and false for the normal one.
std::function<void(bool)> CursorHook;
// Gets the item texts and their checked flags, changes the flags in place, and returns false when
// the choice is cancelled.
std::function<bool(const QStringList &, QList<bool> &)> PickFromCheckList;

namespace {

// Both texts pass through Translate or stand in where a configured message is empty; kNoRights is
// used only when NoRightsMessage has no text.
const QString kQueryFailed = QStringLiteral("Query Calismadi");
const QString kNoRights = QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !");

// Only the exact text "1" is on: "true", " 1", "2" and an empty value all read as off.
bool On(const QString &v)
{
    return v == QLatin1String("1");
}

QString DefaultComputerName()
{
    // A test variable (TestHooks.h): the tests' workstations name themselves.
    const QString env = testhooks::Value("ZIVO_COMPUTERNAME");
    if (!env.isEmpty())
        return env;
    // Keeps the host name up to its first dot, upper-cased and cut to 50 characters, e.g.
    // "ws12.office.local" gives "WS12".
    return QSysInfo::machineHostName().section(QLatin1Char('.'), 0, 0).toUpper().left(50);
}

// The text counts as a query when "SELECT" in capitals first occurs at one of
// the first three positions.
bool IsSelectText(const QString &statement)
{
    // The search is case-sensitive and finds the first occurrence, so "select ..." in lower case,
    // or "UPDATE T SET A=(SELECT ...)" with SELECT at position 16, run as statements.
    const qsizetype p = statement.indexOf(QLatin1String("SELECT"));
    // Up to two leading characters are allowed: "  SELECT" (position 2) is a query, "   SELECT"
    // (position 3) is not.
    return p >= 0 && p <= 2;
}

bool HasConnectionWord(const QString &message)
{
    // An error text that holds the connection-lost prefix is taken as a dropped connection; the
    // callers then close the connection instead of, or besides, reporting it.
    return message.contains(TRivuvezDB::ConnectionLostPrefix());
}

TRivuvezDB *MainDB()
{
    return FSDM ? FSDM->DB : nullptr;
}

void WriteTrace(const QString &statement)
{
    // DataModuleCreate sets SqlTraceActive to false, so nothing is traced unless it is turned on
    // later.
    if (!CoreValues.SqlTraceActive)
        return;
    // The trace never stops a statement: an unreadable business date names the
    // file after today.
    QDate day;
    QString dateError;
    if (!ReadProgramDate(&day, &dateError))
        day = zclock::Today();
    // The short date format may hold slashes, which cannot stand in a file name, so they become
    // dots: a date shown as dd/MM/yyyy names the file SQLdd.MM.yyyy.
    QString name = QStringLiteral("SQL") + day.toString(dialect::ShortDateFormat());
    name.replace(QLatin1Char('/'), QLatin1Char('.'));
    WriteActionLog(name, QStringLiteral(" Program : ") + QCoreApplication::applicationFilePath() +
                             QStringLiteral(" Kullanıcı : ") + (FSDM ? FSDM->UserCode : QString()) +
                             QStringLiteral(" \"") + statement + QStringLiteral(" \""));
}

// Handler shows and logs through HandleError, Quiet puts the text in status field 0 or drops it,
// and Raise throws the connection's failure error.
enum class ErrorMode { Handler, Quiet, Raise };

// How the executors run a statement and report its failure.
struct ExecOptions {
    bool timeout = false;                          // with the statement time-out (StatementTimeoutSeconds)
    ErrorMode execErrors = ErrorMode::Handler;     // a failed statement without a result set
    ErrorMode openErrors = ErrorMode::Handler;     // a failed query
    bool forceOpen = false;                        // opened as a query whatever the text says
    bool infoOnOpenError = false;                  // a failed query told in an information box
};

// The common body of the executors. Returns true on success.
// Inside a transaction on the server a failing statement would abort the whole
// transaction. Each executor call there runs under its own save point, so the
// caller can carry on after a reported error, as the old engines allowed.
class StatementSavepoint
{
public:
    // No save point is made outside a transaction, without a connection, or on a driver whose
    // failures leave the transaction usable; finish then only resets the empty optional.
    explicit StatementSavepoint(TRivuvezDB *db)
    {
        if (!db || db->TransactionDepth() == 0 || !db->Driver().FailureSpoilsTransaction())
            return;
        try {
            // Opened while a transaction is running, this ScopedTransaction is the statement's
            // save point; an error while opening it is swallowed.
            m_savepoint.emplace(*db);
        } catch (const SqlError &) {
            // Without its save point the statement runs as it is.
        }
    }
    // A statement that failed is rolled back with its save point (the scope's end).
    void finish(bool ok)
    {
        // Commits only after success; on failure the reset below destroys the scope without a
        // commit.
        if (ok && m_savepoint) {
            try {
                m_savepoint->Commit();
            } catch (const SqlError &) {
                // Rolled back by Commit itself; the statement's own result stands.
            }
        }
        // Settled here rather than when the object leaves scope, so the save point is already
        // released or rolled back when the caller goes on to report the error or throw.
        m_savepoint.reset();
    }

private:
    std::optional<ScopedTransaction> m_savepoint;
};

// The shared body of RunSQL, RunSQLQuiet, ExecSQLLine, RunSQLRaising, the report openers and
// SumDifference; the options decide time-out, query or statement, and how each kind of failure is
// reported.
bool Execute(TDDSet *ds, const QString &statement, const ExecOptions &options)
{
    // Closing first means a failed run never leaves the data set's previous result open.
    ds->Close();
    BusyCursor();
    // The cursor returns to normal on every return and also when Raise throws, through this
    // local's destructor.
    struct Restore {
        ~Restore() { NormalCursor(); }
    } restore;
    TRivuvezDB *db = ds->Connection();
    // The time-out is read from the settings on each call with the option on, and is 0 otherwise.
    const int timeout = options.timeout ? StatementTimeoutSeconds() : 0;
    // Made before the branch, so queries and statements alike run under it.
    StatementSavepoint savepoint(db);
    // forceOpen makes the text a query even when it does not begin with SELECT, as the report
    // openers need for any reading text.
    if (options.forceOpen || IsSelectText(statement)) {
        ds->CommandText = statement;
        // Parameters left by an earlier user of the shared set are cleared; the text must carry
        // its values inline.
        ds->Parameters.clear();
        ds->CommandTimeout = timeout;
        QString err;
        const bool opened = ds->Open(&err);
        savepoint.finish(opened);
        if (opened)
            return true;
        // Quiet: for RunSQLQuiet (forceOpen off) the error is dropped; for OpenReportQueryQuiet
        // (forceOpen on) it goes to status field 0.
        if (options.openErrors == ErrorMode::Quiet) {
            if (!options.forceOpen)
                return false;  // RunSQLQuiet: open errors ignored
            SetStatusText(err, 0);
            return false;
        }
        // RunSQLRaising and SumDifference ask for this: a failed query becomes an information box
        // and is neither thrown nor logged.
        if (options.infoOnOpenError) {
            ShowInfo(Translate(kQueryFailed) + QStringLiteral(" : ") + err);
            return false;
        }
        // A lost connection is closed instead of being shown with the query-failed text, so the
        // next use starts from a closed connection.
        if (HasConnectionWord(err)) {
            if (db)
                db->Close();
        } else {
            HandleError(Translate(kQueryFailed) + QStringLiteral(" : ") + err);
        }
        // For a text taken as a query by its SELECT, the bare error text also goes through
        // HandleError, after the query-failed message or the close.
        if (!options.forceOpen)
            HandleError(err);
        return false;
    }
    QString err;
    // Without a connection nothing is traced or run, and the error mode still decides how the
    // no-connection text is reported.
    if (!db) {
        err = TRivuvezDB::NoConnectionText();
    } else {
        // Only statements are traced; queries opened above are not.
        WriteTrace(statement);
        const bool done = db->Execute(statement, &err, timeout);
        savepoint.finish(done);
        if (done)
            return true;
    }
    switch (options.execErrors) {
    case ErrorMode::Handler:
        HandleError(err + QStringLiteral(" ") + statement);
        break;
    case ErrorMode::Quiet:
        SetStatusText(err, 0);
        break;
    case ErrorMode::Raise:
        // Without a connection there is none to build the driver's error, so a plain SqlError
        // carries the text.
        throw db ? db->FailureError(err) : SqlError(err);
    }
    return false;
}

// Folded with QString's locale-free toLower, so ("SISTEM","X") and ("Sistem","x") share one entry,
// e.g. "sistem\nx".
QString CacheName(const QString &section, const QString &key)
{
    // Section and key are kept apart, so two pairs never share a name.
    return section.toLower() + QLatin1Char('\n') + key.toLower();
}

// The cache name of an INI value: letter case folded as the INI files fold it
// (the Turkish I's included), so two spellings of one key share one entry.
QString IniCacheName(const QString &iniName, const QString &section, const QString &key)
{
    // The "ini:" prefix keeps INI entries apart from CONFIG entries inside the one ConfigCache.
    return QStringLiteral("ini:") + turkish::FoldKey(iniName) + QLatin1Char('\n') + turkish::FoldKey(section) +
           QLatin1Char('\n') + turkish::FoldKey(key);
}

QString Xxx(const QString &s)
{
    // ReadIniValue, WriteIniValue and ReadTnmValue pass section and key through this, so they
    // never hand an empty name to the file; an empty key is read and written as XXX.
    return s.isEmpty() ? QStringLiteral("XXX") : s;
}

QString IniPath(const QString &name)
{
    // Adds ".Ini" and resolves the name with progfolder::ResolvePath, so "Database" names the
    // program's Database.Ini.
    return progfolder::ResolvePath(name + QStringLiteral(".Ini"));
}

bool IsDatabaseIni(const QString &iniName)
{
    // Compared with turkish::SameKey, the same folding the INI cache names use, so "DATABASE"
    // counts as the database file too.
    return turkish::SameKey(iniName, QStringLiteral("Database"));
}

// "Database.Ini" read once for the database choice: every value comes from
// one reading of the file, and the keys it lacks are written back with their
// defaults in one write. A file that exists but cannot be read is left as it
// is (IniFile never overwrites it).
class DatabaseIniReader
{
public:
    // The file is read once here and marked owner-only before any save, as it holds the database
    // password.
    DatabaseIniReader() : m_ini(IniPath(QStringLiteral("Database"))) { m_ini.setOwnerOnly(true); }
    bool readable() const { return !m_ini.readFailed(); }
    QString path() const { return m_ini.path(); }
    // A missing key returns def and puts def into the in-memory file; nothing reaches the disk
    // until finish. A key stored with an empty value counts as found and stays empty.
    QString value(const QString &section, const QString &key, const QString &def)
    {
        bool found = false;
        const QString v = m_ini.value(section, key, QString(), &found);
        if (found)
            return v;
        m_ini.setValue(section, key, def);
        m_changed = true;
        return def;
    }
    // Saves only when a default was added, then restricts the file even when nothing was saved, so
    // an existing file gets owner-only rights as well.
    void finish()
    {
        if (m_changed)
            m_ini.save();
        m_changed = false;
        // It holds the database password: readable by its owner only.
        progfolder::MakeOwnerOnly(m_ini.path());
    }

private:
    IniFile m_ini;
    bool m_changed = false;
};

// A switch of the error handler, read without a message of its own: the
// handler runs when the database has just failed, and a failing read must not
// add a box of its own (it falls back to the default).
bool ErrorSwitch(const QString &key)
{
    const QString section = QStringLiteral("Error Handling");
    // The same cache name ReadConfig builds, so a value cached by either one serves both.
    const QString name = CacheName(section, key);
    if (CoreValues.ConfigCacheActive && FSDM) {
        auto it = FSDM->ConfigCache.constFind(name);
        if (it != FSDM->ConfigCache.constEnd())
            return On(it.value());
    }
    TRivuvezDB *db = MainDB();
    // With no connection, a closed one, or a transaction already lost, the switch reads as on
    // without a query: errors are then both shown and logged.
    if (!db || !db->Connected() || db->TransactionLost())
        return true;
    QString err;
    // Runs on the connection with bound values, not through qConfig, so ReadConfig's data set and
    // its error box play no part.
    auto q = db->Run(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME=? AND SECTIONSTR=? AND KEYNAME=?"), &err,
                     {CoreValues.ProgramName, section, key});
    if (!q)
        return true;  // the default; nothing is cached, the next error reads again
    // A switch without a row is on (its default).
    const QString v = q->next() ? q->value(0).toString() : QStringLiteral("1");
    if (CoreValues.ConfigCacheActive && FSDM)
        FSDM->ConfigCache.insert(name, v);
    return On(v);
}

}  // namespace

// ---- TFSDM -----------------------------------------------------------------

TFSDM::TFSDM(QObject *parent) : QObject(parent)
{
    // FSDM is set before anything else; the hooks and the free functions reach the module only
    // through it.
    setObjectName(QStringLiteral("FSDM"));
    FSDM = this;
    DB = new TRivuvezDB(this);
    DB->setObjectName(QStringLiteral("DB"));
    // DB's BeforeConnect rereads the database choice on each connect through DBBeforeConnect.
    DB->BeforeConnect = [this](TRivuvezDB &c) { DBBeforeConnect(c); };
    DB->WillExecute = [this](TRivuvezDB &c, const QString &s) { DBWillExecute(c, s); };
    // A second connection whose connection string comes from the branch table through
    // DBEntBeforeConnect; each connect also tries to add columns there.
    DBEnt = new TRivuvezDB(this);
    DBEnt->setObjectName(QStringLiteral("DBEnt"));
    DBEnt->BeforeConnect = [this](TRivuvezDB &c) { DBEntBeforeConnect(c); };
    DBEnt->AfterConnect = [this](TRivuvezDB &c) { DBEntAfterConnect(c); };
    DBEnt->WillExecute = [this](TRivuvezDB &c, const QString &s) { DBEntWillExecute(c, s); };
    // Every set made here runs on DB; none runs on DBEnt.
    auto make = [this](const char *name) {
        auto *d = new TDDSet(DB, this);
        d->setObjectName(QLatin1String(name));
        return d;
    };
    // The named sets are shared by the free functions: q by RunSQL, RunSQLQuiet and
    // PickCodesFromList, qL by ExecSQLLine and the lookups, q5 by SumDifference, qRapor, qRapor2
    // and qRaporTarih by the report openers, qCombo by FillComboFromSQL, qConfig by ReadConfig.
    // Each executor closes its set first, so a nested call on the same set ends the outer caller's
    // result.
    q = make("q");
    q2 = make("q2");
    q3 = make("q3");
    q4 = make("q4");
    q5 = make("q5");
    qL = make("qL");
    qRapor = make("qRapor");
    qRapor2 = make("qRapor2");
    qRaporTarih = make("qRaporTarih");
    qCombo = make("qCombo");
    qConfig = make("qConfig");
    qLang = make("qLang");
    // tUser reads every column of the USER table; its new-record and delete hooks are the static
    // tUserNewRecord and tUserBeforeDelete.
    tUser = make("tUser");
    tUser->CommandText = QStringLiteral("SELECT  * FROM [USER]");
    tUser->eNotClrCT = true;
    tUser->OnNewRecord = [](TDDSet &ds) { tUserNewRecord(ds); };
    tUser->BeforeDelete = [](TDDSet &ds) { tUserBeforeDelete(ds); };
    // A password typed into a user editor is stored as its hash.
    tUser->BeforePost = [](TDDSet &ds) { userlogin::HashPasswordBeforePost(ds); };
    // Every write of tUser, of whatever kind, runs in one transaction on DB; a throw from write
    // leaves the scope uncommitted.
    tUser->WriteScope = [this](TDDSet::WriteKind, const std::function<void()> &write) {
        ScopedTransaction t(*DB);
        write();
        t.Commit();
    };
}

TFSDM::~TFSDM()
{
    // The connections are closed before the module's children go; FSDM is cleared only while it
    // still names this module, so a newer module stays reachable.
    DataModuleDestroy();
    if (FSDM == this)
        FSDM = nullptr;
}

void TFSDM::DataModuleDestroy()
{
    if (DB)
        DB->Close();
    if (DBEnt)
        DBEnt->Close();
}

bool TFSDM::DataModuleCreate()
{
    // Cleared so a caller sees only this run's failure; every false return below sets it, except a
    // missing database choice, which LoadDatabaseSettings has already reported.
    StartupError.clear();
    CoreValues.ListRecordLimit = QStringLiteral("1000");
    CoreValues.UserLevel = 0;
    // The workstation's names come first: the schema repair and the one-time
    // steps below already read workstation settings, whose section begins
    // with the computer name.
    CoreValues.ComputerName = DefaultComputerName();
    // Without a USER variable the name is empty, and a report menu chosen by user name then
    // becomes just ".MNU" in the MNU folder.
    CoreValues.WindowsUserName = qEnvironmentVariable("USER").left(50);

    // The choice comes from the command line or Database.Ini; DatabaseUsable tells whether a
    // database was found.
    LoadDatabaseSettings();
    if (!CoreValues.DatabaseUsable)
        return false;

    // A database that cannot be reached, or that takes no changes, stops the
    // start here with one message: every later step would fail on it.
    {
        QString err;
        if (!DB->Open(&err)) {
            // An open failure with no text of its own gets one built from the connection-lost
            // prefix.
            StartupError = err.isEmpty() ? TRivuvezDB::ConnectionLostPrefix() + QStringLiteral("kurulamadı.") : err;
            ShowError(StartupError);
            WriteErrorLog(StartupError);
            return false;
        }
        if (DB->ReadOnly()) {
            // Server mode names the configured database; file mode names the Data Source of the
            // connection string.
            StartupError = ReadOnlyDatabaseText(CoreValues.SqlServerMode ? CoreValues.DatabaseName : CurrentDatabaseName());
            ShowError(StartupError);
            WriteErrorLog(StartupError);
            DB->Close();
            return false;
        }
    }

    // The schema comes from the catalogue: an empty database gets all of it, an
    // older one gets what it lacks.
    {
        QString err;
        if (!schema::EnsureSchema(*DB, &err)) {
            StartupError = err;
            ShowError(err);
            WriteErrorLog(err);
            return false;
        }
    }
    // Read once the schema is in place, so CONFIG exists; HandleError applies the switch again at
    // every error.
    errorlog::SetDetailsEnabled(ErrorSwitch(QStringLiteral("Error Mesajlarini Kaydet")));
    // The change log's view, a one-time step on the server.
    if (CoreValues.SqlServerMode)
        CreateViewOnce(QStringLiteral("2"), QStringLiteral("LOGLISTESI"),
                       QStringLiteral(" SELECT LOGID,TARIH,SAAT,[USER] AS KULLANICI,ISLEM,[TABLE] AS TABLOADI,ICERIK1,"
                                      "KAYITNO,DEGISIKLIK FROM [LOG] "));
    // A server without the roles of typed SQL says so at the start; typed
    // SQL is refused there until they are made.
    if (const QString missing = DB->TypedSqlRoles(); !missing.isEmpty()) {
        ShowWarning(missing);
        WriteErrorLog(missing);
    }

    {
        QString host, address, err;
        // Only the host name is kept; on failure HostName holds its earlier value and the address
        // and error text are dropped.
        if (GetLocalAddress(host, address, err))
            CoreValues.HostName = host;
    }

    // Settings read in this order.
    CoreValues.ExcelBackgroundColours = On(ReadParam(QStringLiteral("Excel"), QStringLiteral("Excelde Background Renkleri Kullan"),
                                          QStringLiteral("1")));
    {
        bool ok = false;
        // A value that is no integer, e.g. "x", gives 0; a number outside the listed kinds is kept
        // as it is.
        CoreValues.ListOutputKind = ReadStationConfig(QStringLiteral("Printer"),
                                           QStringLiteral("Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"),
                                           QStringLiteral("0"))
                             .toInt(&ok);
        if (!ok)
            CoreValues.ListOutputKind = 0;
    }
    const bool menuByUser = On(ReadParam(QStringLiteral("Menu"),
                                         QStringLiteral("Kullanıcı Tanımlı Raporlar Network User Name Gore"),
                                         QStringLiteral("0")));
    CoreValues.StdGridRowStyle.bold = On(ReadParam(QStringLiteral("Gorunum"), QStringLiteral("Std Formda Koyu Yazi"), QStringLiteral("1")));
    CoreValues.StdGridRowStyle.changeFontSize =
        On(ReadParam(QStringLiteral("Gorunum"), QStringLiteral("Std Formda Yazi Buyuklugu Degissin"), QStringLiteral("1")));
    // The size is read only when the font size may change. Unlike the output kind above, a value
    // that is no integer stops the start: " 10 " gives 10 after trimming, "10pt" stops.
    if (CoreValues.StdGridRowStyle.changeFontSize) {
        const QString size = ReadParam(QStringLiteral("Gorunum"), QStringLiteral("Std Formda Yazi Fontu"), QStringLiteral("9"));
        bool ok = false;
        const int n = size.trimmed().toInt(&ok);
        if (!ok) {
            StartupError = QStringLiteral("'") + size + QStringLiteral("' is not a valid integer value");
            ShowError(StartupError);
            return false;
        }
        CoreValues.StdGridRowStyle.fontSize = n;
    }

    // The user report menu file.
    const QString mnu = progfolder::EnsureFolder(QStringLiteral("MNU\\"));
    // The folder is made if needed; computer WS12 with menuByUser off gives that folder plus
    // "WS12.MNU".
    CoreValues.ReportMenuFile = mnu + (menuByUser ? CoreValues.WindowsUserName : CoreValues.ComputerName) + QStringLiteral(".MNU");

    // The business date is read once, which repairs PTARIH when needed.
    try {
        // Called only for what reading does; the date itself is not kept here.
        ProgramDate();
    } catch (const SqlError &) {
        // Reported already; the start goes on and the next reader tries again.
    }

    // The base currency.
    WriteConfig(QStringLiteral("TL"), QStringLiteral("TL Kodu"), QStringLiteral("TL"));
    CoreValues.BaseCurrencyCode = ReadParam(QStringLiteral("TL"), QStringLiteral("TL Kodu"), QStringLiteral("TL")).toUpper();
    // With no row, the main currency defaults to the base code just read.
    CoreValues.MainCurrency = ReadParam(QStringLiteral("TL"), QStringLiteral("Ana Para Birimi"), CoreValues.BaseCurrencyCode);
    // Runs after both codes are known, since the row it ensures is the base currency's.
    EnsureBaseCurrencyRow();

    CoreValues.SessionLanguage = QStringLiteral("TURKISH");
    CoreValues.TranslateTexts = false;
    progfolder::EnsureFolder(QStringLiteral("RPR\\"));
    progfolder::EnsureFolder(QStringLiteral("TSR\\"));
    CoreValues.SqlTraceActive = false;
    CoreValues.FirmName = GetFirmName();
    CoreValues.StandardTitle2 = ReadDatabaseIni(QStringLiteral("Rapor Tasarim"), QStringLiteral("Raporda Standart Unvan2"), QString());

    CoreValues.NoRightsMessage = ReadParam(QStringLiteral("Sistem"), QStringLiteral("Ozel Yetkiniz Yok Mesajı"), QString());
    CoreValues.RightsActive = On(ReadParam(QStringLiteral("Yetkilendirme"), QStringLiteral("Güvenlik Sistemi Devrede"), QStringLiteral("0")));
    // Set true before the read, so ReadConfig caches this read; when the stored switch is off,
    // later reads skip the cache, while entries cached so far stay until ClearConfigCache.
    CoreValues.ConfigCacheActive = true;
    CoreValues.ConfigCacheActive = On(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Parametreleri Hafızada Tut"), QStringLiteral("1")));
    // Kept as the stored text; no number check is made here.
    CoreValues.ListRecordLimit = ReadParam(QStringLiteral("DataSet"), QStringLiteral("Listelerde Std Kayit Sayisi"), QStringLiteral("1000"));
    CoreValues.FormNameCaptureMode = On(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Form Adı Kaydet Modu"), QStringLiteral("0")));
    CoreValues.LedgerBalanceByDifference = On(ReadParam(QStringLiteral("Genel Tanimlar"),
                                             QStringLiteral("Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"),
                                             QStringLiteral("0")));
    CoreValues.ScreenOutputLocked = On(ReadParam(QStringLiteral("Rapor Tasarim"), QStringLiteral("Ekran Ciktisina Mudahale Edilemesin"),
                                      QStringLiteral("1")));
    CoreValues.TabbedWindows = On(ReadParam(QStringLiteral("Sistem"), QStringLiteral("MDI Sistem Std Olarak Aktif"), QStringLiteral("1")));

    // Runs once the settings are read; a failure with the waiter passwords is logged and the start
    // goes on.
    HashClearPasswordSettings();
    if (QString err; !HashClearWaiterPasswords(*DB, &err))
        WriteErrorLog(QStringLiteral("GARSON şifreleri saklanamadı: ") + err);
    UpgradeAccessAndFirmTables();
    return true;
}

namespace {

// Reads `select` (the row's key first, the value last) and, for every row
// whose value `storedOf` gives another form, runs `update` with the new form,
// the key and the value read: a row that another workstation changed
// meanwhile keeps what it holds. Every row is tried; false with the last
// error when one could not be read or written. `replaced` counts the rows.
bool ReplaceStoredValues(TRivuvezDB &db, const QString &select, const QVariantList &binds, const QString &update,
                         const std::function<QString(const QSqlQuery &)> &storedOf, QString *error, int *replaced)
{
    // Every row is read and the query closed before the first update, so the updates never run
    // while the select on the same table is still open.
    struct Row {
        QVariant key;
        QString value, stored;
    };
    QList<Row> rows;
    QString err;
    {
        auto q = db.Run(select, &err, binds);
        if (!q) {
            if (error)
                *error = err;
            return false;
        }
        // The value is the select's last column: index 3 of CONFIGID,SECTIONSTR,KEYNAME,VALUESTR
        // and index 1 of GKODU,GSIFRE.
        const int last = q->record().count() - 1;
        while (q->next()) {
            const QString value = q->value(last).toString();
            const QString stored = storedOf(*q);
            if (stored != value)
                rows.append({q->value(0), value, stored});
        }
    }
    bool ok = true;
    for (const Row &r : std::as_const(rows)) {
        // The bound values follow the update's placeholders: the new form, the key, then the value
        // that was read.
        if (db.Execute(update, &err, 0, nullptr, {r.stored, r.key, r.value})) {
            if (replaced)
                ++*replaced;
            continue;
        }
        // A failed row does not stop the loop; only the last error text is kept.
        ok = false;
        if (error)
            *error = err;
    }
    return ok;
}

}  // namespace

void HashClearPasswordSettings()
{
    // Does nothing before a module and its connection exist.
    if (!FSDM || !FSDM->DB)
        return;
    QString err;
    int replaced = 0;
    // Every CONFIG row of this program is read, and secretsettings::StoredValue decides by section
    // and key which values take another form.
    const bool ok = ReplaceStoredValues(
        *FSDM->DB, QStringLiteral("SELECT CONFIGID,SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG WHERE PROGNAME=?"),
        {CoreValues.ProgramName}, QStringLiteral("UPDATE CONFIG SET VALUESTR=? WHERE CONFIGID=? AND VALUESTR=?"),
        [](const QSqlQuery &q) {
            return secretsettings::StoredValue(q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        },
        &err, &replaced);
    if (!ok)
        WriteErrorLog(QStringLiteral("CONFIG şifreleri saklanamadı: ") + err);
    // The cache may still hold the clear forms; it is cleared only when a row was replaced.
    if (replaced > 0)
        ClearConfigCache();
}

bool HashClearWaiterPasswords(TRivuvezDB &db, QString *error)
{
    return ReplaceStoredValues(
        db, QStringLiteral("SELECT GKODU,GSIFRE FROM GARSON"), {},
        QStringLiteral("UPDATE GARSON SET GSIFRE=? WHERE GKODU=? AND GSIFRE=?"),
        [](const QSqlQuery &q) {
            const QString value = q.value(1).toString();
            // Empty passwords and those already hashed stay as they are and a clear one is hashed,
            // so a second run finds nothing left to change.
            return value.isEmpty() || IsPasswordHash(value) ? value : HashPassword(value);
        },
        error, nullptr);
}

void TFSDM::DBBeforeConnect(TRivuvezDB &db)
{
    // The choice is made once per connect (ApplyConnectionSettings would make it
    // again). When "Database.Ini" cannot be read, the connection keeps the
    // database it had: the choice is never replaced by defaults.
    if (LoadDatabaseSettings() && CoreValues.DatabaseUsable)
        BuildConnectionString(db, CoreValues.DatabaseName);
}

void TFSDM::DBWillExecute(TRivuvezDB &, const QString &statement)
{
    // Only users above level 5 see each statement, with the time of day, in status field 0.
    if (CoreValues.UserLevel <= 5)
        return;
    SetStatusText(zclock::TimeOfDay().toString(dialect::TimeFormat()) + QStringLiteral(" : ") + statement, 0);
}

void TFSDM::DBEntBeforeConnect(TRivuvezDB &db)
{
    // Throwing stops the connect; without a branch there is no row to take the connection string
    // from.
    if (CoreValues.UserBranchId.isEmpty())
        throw SqlError(QStringLiteral("Kullanıcı Şubesi Belirlenmemiş ! Ent DB Açılamaz."));
    // The branch id follows a 0, e.g. branch "7" gives "WHERE SUBEID=07"; the connection string is
    // the first column of that row, empty when no row matches.
    db.SetConnectionString(SQLLookup(QStringLiteral("SELECT HOTELCONNSTR FROM SUBELER WHERE SUBEID=0") + CoreValues.UserBranchId));
}

void TFSDM::DBEntAfterConnect(TRivuvezDB &db)
{
    // The results of the three statements are not checked, so a column that already exists does
    // not stop the connect.
    db.Execute(QStringLiteral("ALTER TABLE DEPGGMUH ADD FHESAPID INT"));
    db.Execute(QStringLiteral("ALTER TABLE FATISL ADD MASMERID INT"));
    db.Execute(QStringLiteral("ALTER TABLE PANDEPTGG ADD FHESAPID INT"));
}

void TFSDM::DBEntWillExecute(TRivuvezDB &db, const QString &statement)
{
    DBWillExecute(db, statement);
}

double TFSDM::SumField(TDDSet *ds, const QString &field, const QString &field2)
{
    if (!ds)
        return 0;
    // A closed set is opened for the sum and closed again; an open one gets its current record
    // back.
    const bool wasOpen = ds->Active();
    if (!wasOpen && !ds->Open())
        return 0;
    const int keep = ds->RecNo();
    double sum = 0;
    const int f1 = ds->FindField(field);
    // An empty field2 subtracts nothing; rows (100,30) and (50,0) with both fields give
    // 100-30+50-0 = 120.
    const int f2 = field2.isEmpty() ? -1 : ds->FindField(field2);
    for (int r = 0; r < ds->RecordCount(); ++r) {
        sum += ds->Value(r, f1).toDouble();
        if (f2 >= 0)
            sum -= ds->Value(r, f2).toDouble();
    }
    if (!wasOpen)
        ds->Close();
    else
        ds->SetRecNo(keep);
    return sum;
}

QString TFSDM::BalanceText(TDDSet *ds, const QString &debitField, const QString &creditField)
{
    const double debit = SumField(ds, debitField);
    const double credit = SumField(ds, creditField);
    // Turkish grouping and decimal comma: debit 1500 and credit 250.5 give "Borç :1.500,00  Alacak
    // :250,50  Bakiye :1.249,50".
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    auto money = [&tr](double v) { return tr.toString(v, 'f', 2); };
    return QStringLiteral("Borç :") + money(debit) + QStringLiteral("  Alacak :") + money(credit) +
           QStringLiteral("  Bakiye :") + money(debit - credit);
}

double TFSDM::SumDifference(const QString &field, const QString &table, const QString &condition,
                            const QString &field2)
{
    // Each side is its own SUM over table and condition on q5; condition is appended as written,
    // so it carries its own WHERE.
    auto sumOf = [&](const QString &f) -> double {
        // An empty field counts 0 without a query, so an empty field2 gives the plain sum of
        // field.
        if (f.isEmpty())
            return 0;
        Execute(q5, QStringLiteral("SELECT SUM(") + f + QStringLiteral(") AS TUTAR FROM ") + table + QStringLiteral(" ") +
                        condition,
                {.execErrors = ErrorMode::Raise, .infoOnOpenError = true});
        const double v = q5->AsFloat(QStringLiteral("TUTAR"));
        q5->Close();
        return v;
    };
    return sumOf(field) - sumOf(field2);
}

// ---- Database choice -------------------------------------------------------

QString UnreadableDatabaseIniText(const QString &path, bool databaseInUse)
{
    // databaseInUse picks the ending: carry on with the open database, or fix the read rights and
    // restart.
    return QStringLiteral("\"Database.Ini\" dosyası okunamadı: ") + QDir::toNativeSeparators(path) +
           QStringLiteral(". Dosya değiştirilmedi. ") +
           (databaseInUse ? QStringLiteral("Program açık olan veritabanıyla devam ediyor; dosyanın okuma iznini düzeltiniz.")
                          : QStringLiteral("Hiçbir veritabanı açılmadı; dosyanın okuma iznini düzeltip programı yeniden "
                                           "başlatınız."));
}

QString ReadOnlyDatabaseText(const QString &database)
{
    return QStringLiteral("Veritabanı salt okunur: ") + database +
           QStringLiteral(". Bu veritabanına hiçbir değişiklik yazılamadığı için program başlatılmadı. "
                          "Veritabanının yazma iznini düzeltip programı yeniden başlatınız.");
}

bool LoadDatabaseSettings()
{
    // DB is closed first, so every call, the one inside DBBeforeConnect included, drops the open
    // connection.
    if (FSDM && FSDM->DB)
        FSDM->DB->Close();
    // Command-line database arguments win over Database.Ini, which is then not read at all.
    const QStringList args = progfolder::DatabaseArguments();
    if (args.isEmpty()) {
        DatabaseIniReader ini;
        if (!ini.readable()) {
            // Nothing of the choice changes: no defaults, no other database.
            ShowError(UnreadableDatabaseIniText(ini.path(), CoreValues.DatabaseUsable));
            return false;
        }
        // Only "1" means server mode, and a missing key defaults to server mode.
        CoreValues.SqlServerMode = On(ini.value(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1")));
        CoreValues.DatabasePassword = ini.value(QStringLiteral("SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted"), QString());
        CoreValues.ServerName = ini.value(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), QString());
        CoreValues.LoginName = ini.value(QStringLiteral("SQL Server Params"), QStringLiteral("Login Name"), QStringLiteral("SA"));
        CoreValues.BusinessDateFromTable = On(ini.value(QStringLiteral("Otel"),
                                             QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin"),
                                             QStringLiteral("1")));
        if (CoreValues.SqlServerMode) {
            CoreValues.DatabaseName = ini.value(QStringLiteral("SQL Server Params"), QStringLiteral("Database Name"),
                                     QStringLiteral("RIVUVEZ"));
            const QString params = QStringLiteral("SQL Server Params");
            CoreValues.ReaderLogin = ini.value(params, QStringLiteral("Okuma Rolü"), QString());
            CoreValues.ReaderPassword = ini.value(params, QStringLiteral("Okuma Rolü Şifresi"), QString());
            CoreValues.WriterLogin = ini.value(params, QStringLiteral("Yazma Rolü"), QString());
            CoreValues.WriterPassword = ini.value(params, QStringLiteral("Yazma Rolü Şifresi"), QString());
            ini.finish();  // written before the selection window may write it again
            // Without a server name DatabaseUsable is not set here; it keeps what an earlier load
            // or the selection window left.
            if (CoreValues.ServerName.isEmpty()) {
                if (OpenDatabaseSelection)
                    OpenDatabaseSelection();
                else
                    ShowWarning(QStringLiteral("\"Database.Ini\" dosyasında sunucu adı (\"Server Name\") yok. "
                                               "Veritabanını \"Database.Ini\" dosyasında seçip programı yeniden başlatınız."));
            } else {
                CoreValues.DatabaseUsable = true;
            }
        } else {
            // The file name comes from the section named by AccessIniSection, defaulting to the DB
            // folder's RIVUVEZ.MDB.
            CoreValues.DatabaseName = ini.value(CoreValues.AccessIniSection, QStringLiteral("Veri Tabanı Dosyası"), QStringLiteral("DB\\RIVUVEZ.MDB"));
            ini.finish();  // written before the selection window may write it again
            if (!QFileInfo::exists(progfolder::ResolvePath(CoreValues.DatabaseName))) {
                if (OpenDatabaseSelection)
                    OpenDatabaseSelection();
                else
                    ShowWarning(QStringLiteral("Veritabanı dosyası bulunamadı: ") + CoreValues.DatabaseName +
                                QStringLiteral(". Veritabanını \"Database.Ini\" dosyasında seçip programı yeniden başlatınız."));
            } else {
                CoreValues.DatabaseUsable = true;
            }
        }
        // True means the file was read, not that a database is usable; callers check
        // DatabaseUsable for that.
        return true;
    }
    // With arguments, the business date always follows the table.
    CoreValues.BusinessDateFromTable = true;
    const QString first = args.at(0);
    // A first argument that holds ".MDB" in any letter case selects file mode; "shop.mdb" is tried
    // beside the program and then under DB\.
    if (first.toUpper().contains(QLatin1String(".MDB"))) {
        CoreValues.SqlServerMode = false;
        const bool absolute = QDir::isAbsolutePath(first);
        const QString direct = absolute ? first : progfolder::ResolvePath(first);
        if (QFileInfo::exists(direct)) {
            CoreValues.DatabaseName = first;
            CoreValues.DatabaseUsable = true;
        } else if (!absolute && QFileInfo::exists(progfolder::ResolvePath(QStringLiteral("DB\\") + first))) {
            CoreValues.DatabaseName = QStringLiteral("DB\\") + first;
            CoreValues.DatabaseUsable = true;
        } else {
            ShowInfo(QStringLiteral("Database db\\rivuvez.mdb seklinde Exe den sonra yazılmalıdır."));
        }
        return true;
    }
    // Otherwise the arguments are database, server, login and password in that order; missing ones
    // become empty, and the choice counts as usable without a check.
    CoreValues.SqlServerMode = true;
    CoreValues.DatabaseName = args.value(0);
    CoreValues.ServerName = args.value(1);
    CoreValues.LoginName = args.value(2);
    CoreValues.DatabasePassword = args.value(3);
    CoreValues.DatabaseUsable = true;
    return true;
}

QString ConnectionStringFor(bool server, const QString &databaseName, const QString &serverName, const QString &login,
                            const QString &password)
{
    if (!server) {
        // File mode: a relative name is resolved against the program folder and used as the Data
        // Source.
        const QString file = QDir::isAbsolutePath(databaseName) ? databaseName : progfolder::ResolvePath(databaseName);
        return QStringLiteral("Provider=SQLite;Data Source=") + file + QStringLiteral(";Persist Security Info=False");
    }
    // With a password the string carries it and keeps security info; without one no password is
    // written.
    const QString p = password.isEmpty()
                          ? QStringLiteral(";Persist Security Info=False;")
                          : QStringLiteral(";Password=") + password + QStringLiteral(";Persist Security Info=True;");
    // The roles of SQL that users write, when "Database.Ini" names them.
    QString gate;
    // Only the role values that are set are appended, each as ";Name=value", after the Data
    // Source.
    for (const auto &[key, value] : {std::pair{"Reader ID", CoreValues.ReaderLogin},
                                     std::pair{"Reader Password", CoreValues.ReaderPassword},
                                     std::pair{"Writer ID", CoreValues.WriterLogin},
                                     std::pair{"Writer Password", CoreValues.WriterPassword}})
        if (!value.isEmpty())
            gate += QLatin1Char(';') + QLatin1String(key) + QLatin1Char('=') + value;
    // Login SA, no password, database RIVUVEZ and server srv give "Provider=PostgreSQL;User
    // ID=SA;Persist Security Info=False;Initial Catalog=RIVUVEZ;Data Source=srv".
    return QStringLiteral("Provider=PostgreSQL;User ID=") + login + p + QStringLiteral("Initial Catalog=") + databaseName +
           QStringLiteral(";") + QStringLiteral("Data Source=") + serverName + gate;
}

void BuildConnectionString(TRivuvezDB &connection, const QString &databaseName)
{
    connection.Close();
    // The program folder becomes the current folder, so relative paths used through the connection
    // resolve from there.
    QDir::setCurrent(progfolder::ProgramFolder());
    connection.SetConnectionString(
        ConnectionStringFor(CoreValues.SqlServerMode, databaseName, CoreValues.ServerName, CoreValues.LoginName, CoreValues.DatabasePassword));
}

void ApplyConnectionSettings(TRivuvezDB &connection)
{
    // Unlike DBBeforeConnect, the string is built even when the file could not be read or no
    // database is usable, from whatever CoreValues hold.
    LoadDatabaseSettings();
    BuildConnectionString(connection, CoreValues.DatabaseName);
}

static QString DataSourceOf(const QString &cs)
{
    const qsizetype p = cs.indexOf(QLatin1String("Data Source="));
    if (p < 0)
        return QString();
    // 12 is the length of "Data Source="; the value runs to the next semicolon or the end, so
    // "...;Data Source=srv;x" gives "srv".
    const qsizetype start = p + 12;
    const qsizetype end = cs.indexOf(QLatin1Char(';'), start);
    return end < 0 ? cs.mid(start) : cs.mid(start, end - start);
}

QString ConnectionDatabaseName(const TRivuvezDB &connection)
{
    const QString cs = connection.ConnectionString();
    if (cs.isEmpty())
        return QString();
    const ConnectionParams p = ParseConnectionString(cs);
    // PostgreSQL gives its catalogue name; otherwise the Data Source's file name without its
    // folder is returned.
    if (p.engine == SqlEngine::PostgreSQL && !p.database.isEmpty())
        return p.database;
    if (cs.contains(QLatin1String("Data Source=")))
        return QFileInfo(DataSourceOf(cs)).fileName();
    return QString();
}

QString CurrentDatabaseName()
{
    const QString cs = FSDM && FSDM->DB ? FSDM->DB->ConnectionString() : QString();
    // Returns the whole Data Source, folder included, which for a server connection is the server
    // name.
    if (cs.isEmpty() || !cs.contains(QLatin1String("Data Source=")))
        return QStringLiteral("No Database Selected");
    return DataSourceOf(cs);
}

bool GetLocalAddress(QString &hostName, QString &address, QString &errorText)
{
    // Cut to 100 characters; an empty host name is the only failure.
    hostName = QHostInfo::localHostName().left(100);
    if (hostName.isEmpty()) {
        errorText = QStringLiteral("WSANotInitialised");
        return false;
    }
    address.clear();
    // QHostInfo::fromName blocks for the lookup; the first IPv4 address is kept, and address stays
    // empty with true returned when there is none.
    const QHostInfo info = QHostInfo::fromName(hostName);
    for (const QHostAddress &a : info.addresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            address = a.toString();
            break;
        }
    return true;
}

void UpgradeAccessAndFirmTables()
{
    if (!CoreValues.SqlServerMode)
        return;
    // Any stored value other than "0" means the step is done; file mode records nothing.
    if (ReadParam(QStringLiteral("Guncelleme"), QStringLiteral("ERISIM Tablosu 1Yaratildi"), QStringLiteral("0")) != QLatin1String("0"))
        return;
    // The access table and the firm table come with the schema catalogue; this
    // step only records that the old upgrade is done.
    WriteConfig(QStringLiteral("Guncelleme"), QStringLiteral("ERISIM Tablosu 1Yaratildi"), QStringLiteral("1"));
}

void TrackUserAccess(const QString &status)
{
    if (!CoreValues.SqlServerMode)
        return;
    UpgradeAccessAndFirmTables();
    if (!On(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Erisimleri izle"), QStringLiteral("1"))))
        return;
    const QString user = FSDM ? FSDM->UserCode : QString();
    // Ids that are not whole numbers are emptied, so the text built below stays numeric: after the
    // leading 0 an empty id reads as 0 and "12" as 012.
    QString id = SQLLookup(QStringLiteral("SELECT USERID FROM [USER] WHERE KODU=") + SQLQuote(user));
    bool ok = false;
    id.toLongLong(&ok);
    if (!ok)
        id.clear();
    QString branch = CoreValues.UserBranchId;
    branch.toLongLong(&ok);
    if (!ok)
        branch.clear();
    const QString date = SQLDate(zclock::Today());
    const QString time = SQLTime(zclock::TimeOfDay());
    // An existing row for the user is updated and otherwise one is inserted; the check and the
    // write are separate statements.
    if (OpenReportQuery(QStringLiteral("SELECT * FROM ERISIM WHERE USERID=0") + id))
        RunSQL(QStringLiteral("UPDATE ERISIM SET TARIH=") + date + QStringLiteral(",SAAT=") + time +
               QStringLiteral(",SUBEID=0") + branch + QStringLiteral(",STATU=") + SQLQuote(status) +
               QStringLiteral(" WHERE USERID=0") + id);
    else
        RunSQL(QStringLiteral("INSERT INTO ERISIM (USERID,TARIH,SAAT,SUBEID,STATU) VALUES (0") + id + QStringLiteral(",") +
               date + QStringLiteral(",") + time + QStringLiteral(",0") + branch + QStringLiteral(",") + SQLQuote(status) +
               QStringLiteral(") "));
}

void UpdateSessionCaption()
{
    // ProgramDate's SqlError is not caught here, unlike the start, which catches it.
    const QString date = ProgramDate().toString(dialect::ShortDateFormat());
    const QString user = FSDM ? FSDM->UserCode : QString();
    QString text;
    if (CoreValues.SqlServerMode) {
        // The branch part shows all branches when the user has no branch code, and adds the user's
        // list of codes when there is one.
        QString branch = CoreValues.UserBranchCode.isEmpty() ? QStringLiteral(" Tüm Şubeler ")
                                                  : QStringLiteral(" Şube : ") + CoreValues.UserBranchCode + QStringLiteral(" ");
        if (!CoreValues.UserBranchCodes.isEmpty())
            branch += QStringLiteral(" Şubeler : ") + CoreValues.UserBranchCodes;
        text = date + QStringLiteral(" : ") + user + QStringLiteral(" (") + QString::number(CoreValues.UserLevel) +
               QStringLiteral(") Logged In ") + CoreValues.DatabaseName + branch + QStringLiteral(" ") + CoreValues.MainCurrency +
               QStringLiteral(" ") + CoreValues.SessionLanguage;
    } else {
        text = date + QStringLiteral(" : ") + user + QStringLiteral(" (") + QString::number(CoreValues.UserLevel) +
               QStringLiteral(") Logged In ") + CurrentDatabaseName() + QStringLiteral(" ") + CoreValues.MainCurrency +
               QStringLiteral(" ") + CoreValues.SessionLanguage;
    }
    // Status field 1 holds the session caption; traces and quiet errors go to field 0.
    SetStatusText(text, 1);
}

// ---- Settings store --------------------------------------------------------

QString ReadConfig(const QString &section, const QString &key, const QString &def)
{
    const QString name = CacheName(section, key);
    // A cached value is returned even while the database cannot be reached.
    if (CoreValues.ConfigCacheActive && FSDM) {
        auto it = FSDM->ConfigCache.constFind(name);
        if (it != FSDM->ConfigCache.constEnd())
            return it.value();
    }
    if (!FSDM || !FSDM->DB)
        return def;
    TDDSet *qc = FSDM->qConfig;
    qc->Close();
    // The values are quoted into the text with SQLQuote, so a section such as O'Kur becomes
    // 'O''Kur'.
    qc->CommandText = QStringLiteral("SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG WHERE PROGNAME=") +
                      SQLQuote(CoreValues.ProgramName) + QStringLiteral(" AND SECTIONSTR=") + SQLQuote(section) +
                      QStringLiteral(" AND KEYNAME=") + SQLQuote(key);
    qc->Parameters.clear();
    QString err;
    QString result;
    bool known = true;  // the value read or the default of a missing row: a failure is never cached
    if (!qc->Open(&err)) {
        // A failed read (the database is away, say) gives the default and is
        // not cached: the next read asks the database again, so one outage
        // does not fix a switch for the rest of the session.
        ShowMessage(err);
        result = def;
        known = false;
    } else if (!qc->IsEmpty()) {
        result = qc->AsString(QStringLiteral("VALUESTR"));
    } else {
        // A setting without a row has its default; reading writes nothing, so
        // a read inside another workstation's transaction neither waits nor
        // fails, and the settings editor lists the defaults from the catalogue.
        result = def;
    }
    // Only values known from the database or a missing row are cached, and an entry already there
    // is not overwritten.
    if (known && CoreValues.ConfigCacheActive && !FSDM->ConfigCache.contains(name))
        FSDM->ConfigCache.insert(name, result);
    qc->Close();
    return result;
}

QString ReadParam(const QString &section, const QString &key, const QString &def)
{
    return ReadConfig(section, key, def);
}

QString ReadStationConfig(const QString &section, const QString &key, const QString &def)
{
    // The section gets the computer name in front, e.g. WS12 and "Printer" give "WS12-Printer";
    // EditStationConfig lists exactly the rows with that prefix.
    return ReadParam(CoreValues.ComputerName + QLatin1Char('-') + section, key, def);
}

static void DropCacheEntry(const QString &section, const QString &key)
{
    if (!FSDM)
        return;
    FSDM->ConfigCache.remove(CacheName(section, key));
}

void WriteConfigRow(const QString &section, const QString &key, const QString &value)
{
    // Without a module or connection the write is skipped with no message.
    if (!FSDM || !FSDM->DB)
        return;
    // A value that may not be stored there (a settings rate that is no rate)
    // is refused, and the stored one stays.
    const QString refusal = SettingRefusal(section, key, value);
    if (!refusal.isEmpty()) {
        ShowError(refusal);
        return;
    }
    TRivuvezDB *db = FSDM->DB;
    QString err;
    // A checked password is stored as its hash. The values are bound: a
    // secret never stands in a statement text, so no error log shows one.
    const QVariantList names{CoreValues.ProgramName, section, key};
    // Delete and insert in one transaction, so no reader finds the row missing.
    // Some 28 callers write a setting, a few before any window exists (the
    // start, the sign-in): a failure is reported here, in an information box,
    // and the stored value stays.
    const dberror::Intent intent(QStringLiteral("ayar yazılıyor"));
    try {
        ScopedTransaction transaction(*db);
        // Either statement failing throws the connection's error, which leaves the transaction
        // uncommitted, so the old row stays.
        if (!db->Execute(QStringLiteral("DELETE FROM [CONFIG] WHERE PROGNAME=? AND SECTIONSTR=? AND KEYNAME=?"), &err, 0,
                         nullptr, names) ||
            !db->Execute(QStringLiteral("INSERT INTO [CONFIG] (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (?,?,?,?)"), &err,
                         0, nullptr, names + QVariantList{secretsettings::StoredValue(section, key, value)}))
            throw db->FailureError(err);
        transaction.Commit();
    } catch (const SqlError &e) {
        // Reported and not rethrown: callers of WriteConfig never see a failure.
        ReportUnraised(lcSession, e, Prompter::Kind::Information);
    }
    // The entry is dropped even after a failure, so the next read asks the database for what it
    // holds.
    DropCacheEntry(section, key);
}

void WriteConfig(const QString &section, const QString &key, const QString &value)
{
    WriteConfigRow(section, key, value);
    DropCacheEntry(section, key);
}

void WriteStationConfig(const QString &section, const QString &key, const QString &value)
{
    WriteConfig(CoreValues.ComputerName + QLatin1Char('-') + section, key, value);
}

void ClearConfigCache()
{
    // Drops CONFIG and INI entries alike, since both share ConfigCache.
    if (FSDM)
        FSDM->ConfigCache.clear();
}

QString ReadIniValue(const QString &iniName, const QString &section, const QString &key, const QString &def)
{
    // The marker is passed as the default, so a key that is absent is told apart from one stored
    // empty.
    static const QString sentinel = QStringLiteral("\x01ZVX\x02\x03");
    const QString s = Xxx(section), k = Xxx(key);
    // Files whose upper-cased name starts with DATA, Database.Ini among them, are never cached:
    // each read goes to the file.
    const bool cacheable = !iniName.toUpper().startsWith(QLatin1String("DATA"));
    const QString name = IniCacheName(iniName, s, k);
    if (cacheable && CoreValues.ConfigCacheActive && FSDM) {
        auto it = FSDM->ConfigCache.constFind(name);
        if (it != FSDM->ConfigCache.constEnd())
            return it.value();
    }
    QString value;
    bool found = false;
    const QString path = IniPath(iniName);
    value = IniFile::Read(path, s, k, sentinel, &found);
    const bool secret = IsDatabaseIni(iniName);
    // A missing key is written with the default and the default returned: reading a new key with
    // default "5" writes "5" and gives "5".
    if (!found || value == sentinel) {
        value = def;
        // A file that cannot be read is not written (IniFile refuses).
        IniFile::Write(path, s, k, def, secret);
    }
    // Database.Ini is restricted to its owner after every read, whether it was written or not.
    if (secret)
        progfolder::MakeOwnerOnly(path);
    if (cacheable && CoreValues.ConfigCacheActive && FSDM && !FSDM->ConfigCache.contains(name))
        FSDM->ConfigCache.insert(name, value);
    return value;
}

void WriteIniValue(const QString &iniName, const QString &section, const QString &key, const QString &value)
{
    const bool secret = IsDatabaseIni(iniName);
    IniFile::Write(IniPath(iniName), Xxx(section), Xxx(key), value, secret);
    if (secret)
        progfolder::MakeOwnerOnly(IniPath(iniName));
    // Only this key's cache entry is removed; Database.Ini values never entered the cache.
    if (FSDM)
        FSDM->ConfigCache.remove(IniCacheName(iniName, Xxx(section), Xxx(key)));
}

QString ReadDatabaseIni(const QString &section, const QString &key, const QString &def)
{
    return ReadIniValue(QStringLiteral("Database"), section, key, def);
}

void WriteDatabaseIni(const QString &section, const QString &key, const QString &value)
{
    WriteIniValue(QStringLiteral("Database"), section, key, value);
}

QString ReadTnmValue(const QString &file, const QString &section, const QString &key, const QString &def)
{
    const QString path = progfolder::ResolvePath(QStringLiteral("Tnm\\") + file + QStringLiteral(".Tnm"));
    const QString s = Xxx(section), k = Xxx(key);
    // Unlike ReadIniValue, an empty stored value counts as missing: it is overwritten with def,
    // and nothing is cached.
    const QString v = IniFile::Read(path, s, k, QString());
    if (v.isEmpty()) {
        IniFile::Write(path, s, k, def);
        return def;
    }
    return v;
}

bool SettingPasswordWaitRefused(const QString &section, const QString &key)
{
    // The wait is kept per section and key through the subject pwattempts builds; zero or less
    // means an entry may be checked now.
    const int wait = pwattempts::Process().WaitSeconds(pwattempts::SettingSubject(section, key));
    if (wait <= 0)
        return false;
    ShowError(pwattempts::WaitText(wait));
    return true;
}

bool SettingPasswordIs(const QString &section, const QString &key, const QString &def, const QString &entered)
{
    const QString stored = ReadParam(section, key, def);
    // An empty stored value, from a row holding nothing or from no row and an empty def, matches
    // only an empty entry.
    if (stored.isEmpty())
        return entered.isEmpty();
    bool wasClear = false;
    // VerifyPassword takes the stored form, hashed or clear, and reports through wasClear when it
    // was clear.
    if (!VerifyPassword(entered, stored, &wasClear))
        return false;
    // An old clear-text password is replaced by its hash once it was typed
    // right; a default in clear (no row) is not a stored password and stays unwritten.
    QString row;
    if (wasClear && StoredSettingValue(section, key, &row))
        WriteConfig(section, key, HashPassword(entered));
    return true;
}

void CountSettingPasswordEntry(const QString &section, const QString &key, bool right)
{
    const QString subject = pwattempts::SettingSubject(section, key);
    // The success or failure is counted per subject in the process's attempt record, which
    // WaitSeconds reads on the next entry; a failure also passes the CONFIG table and the key.
    if (right)
        pwattempts::Process().Succeeded(subject);
    else
        pwattempts::Process().Failed(subject, {QStringLiteral("CONFIG"), key});
}

bool SettingPasswordMatches(const QString &section, const QString &key, const QString &def, const QString &entered)
{
    // Inside the wait after repeated failures nothing is checked, a right
    // entry neither.
    if (SettingPasswordWaitRefused(section, key))
        return false;
    const bool right = SettingPasswordIs(section, key, def, entered);
    CountSettingPasswordEntry(section, key, right);
    return right;
}

static bool CheckPasswordEntry(const QString &caption, const QString &section, const QString &key, bool askAlways)
{
    const QString stored = ReadParam(section, key, QString());
    // With no stored password and askAlways off nothing is asked, so an operation without a row
    // passes at once.
    if (stored.isEmpty() && !askAlways)
        return true;
    // While repeated failures must wait, the entry is not even asked for.
    if (SettingPasswordWaitRefused(section, key))
        return false;
    QString typed;
    // A cancelled prompt and a wrong entry both end in the no-rights box; the check uses an empty
    // def, so a missing row matches only an empty entry.
    if (CurrentPrompter()->inputPassword(caption, typed) && SettingPasswordMatches(section, key, QString(), typed))
        return true;
    ShowInfo(CoreValues.NoRightsMessage.isEmpty() ? kNoRights : CoreValues.NoRightsMessage);
    return false;
}

bool AskOperationPassword(const QString &operationName)
{
    // The operation name goes to secretsettings before the read, so its key is known there as a
    // password setting.
    secretsettings::AddOperationName(operationName);
    return CheckPasswordEntry(operationName + QStringLiteral(" Giriniz"), QStringLiteral("Sistem"), operationName, false);
}

bool AskSystemPassword()
{
    // askAlways is on: even an empty system password is asked for, and then only an empty entry
    // passes.
    return CheckPasswordEntry(QStringLiteral("Please Enter System Password"), QStringLiteral("Sistem"),
                              QStringLiteral("Sistem Şifresi"), true);
}

void EditConfig()
{
    if (!AskSystemPassword())
        return;
    if (OpenConfigEditor)
        OpenConfigEditor(QStringLiteral("PROGNAME=") + SQLQuote(CoreValues.ProgramName));
    // The cache is cleared after the call returns, or at once when no editor is set, since the
    // editor may change any row.
    ClearConfigCache();
}

void EditStationConfig()
{
    if (!AskSystemPassword())
        return;
    if (OpenConfigEditor)
        OpenConfigEditor(QStringLiteral("PROGNAME=") + SQLQuote(CoreValues.ProgramName) + QStringLiteral(" AND SECTIONSTR LIKE ") +
                         SQLQuote(CoreValues.ComputerName + QLatin1Char('%')));
    ClearConfigCache();
}

// ---- SQL execution ---------------------------------------------------------

int StatementTimeoutSeconds()
{
    bool ok = false;
    const int t = ReadParam(QStringLiteral("Raporlar"), QStringLiteral("Zaman Asimi Suresi"), QStringLiteral("300")).toInt(&ok);
    // Zero, negative or non-numeric values give 300, e.g. "0" or "abc".
    return ok && t > 0 ? t : 300;
}

void RunSQL(const QString &statement)
{
    // On q, with the time-out, failures through HandleError.
    Execute(FSDM->q, statement, {.timeout = true});
}

void ExecSQLLine(const QString &statement)
{
    // On qL, without a time-out.
    Execute(FSDM->qL, statement, {});
}

void RunSQLQuiet(const QString &statement)
{
    // A failed statement goes to status field 0; a failed SELECT is dropped without a word.
    Execute(FSDM->q, statement, {.execErrors = ErrorMode::Quiet, .openErrors = ErrorMode::Quiet});
}

bool ExecSQLLineOn(TRivuvezDB &db, const QString &statement)
{
    // Runs on any connection, not only DB; the text is always a statement, even a SELECT, with no
    // data set and no busy cursor.
    StatementSavepoint savepoint(&db);
    WriteTrace(statement);
    QString err;
    const bool done = db.Execute(statement, &err);
    savepoint.finish(done);
    if (!done)
        HandleError(err + QStringLiteral(" ") + statement);
    return done;
}

void RunSQLRaising(TDDSet *dataSet, const QString &statement)
{
    // A failed statement throws; a failed query is an information box.
    Execute(dataSet, statement, {.timeout = true, .execErrors = ErrorMode::Raise, .infoOnOpenError = true});
}

bool OpenReportQuery(const QString &select)
{
    // True only when the query opened and gave at least one row; the result stays open in qRapor
    // for the caller.
    return Execute(FSDM->qRapor, select, {.forceOpen = true}) &&
           !FSDM->qRapor->IsEmpty();
}

bool OpenReportQuery2(const QString &select)
{
    return Execute(FSDM->qRapor2, select, {.forceOpen = true}) &&
           !FSDM->qRapor2->IsEmpty();
}

bool OpenDateQuery(const QString &select)
{
    return Execute(FSDM->qRaporTarih, select, {.forceOpen = true}) &&
           !FSDM->qRaporTarih->IsEmpty();
}

bool OpenReportQueryQuiet(const QString &select)
{
    // A failed query goes to status field 0, and the caller sees false as for an empty result.
    return Execute(FSDM->qRapor, select, {.openErrors = ErrorMode::Quiet, .forceOpen = true}) &&
           !FSDM->qRapor->IsEmpty();
}

bool OpenNewQuery(TDDSet *&dataSet, const QString &select, TRivuvezDB *connection)
{
    // The caller receives the new set through dataSet whether or not the open succeeds.
    dataSet = new TDDSet(connection ? connection : MainDB());
    return Execute(dataSet, select, {.forceOpen = true}) && !dataSet->IsEmpty();
}

QString SQLQuote(const QString &text)
{
    QString t = text;
    // Each single quote is doubled, e.g. Ali's gives 'Ali''s'.
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

QString SQLDate(const QDate &date)
{
    // Server mode writes the month first with dots, MM.dd.yyyy, in quotes; file mode wraps the
    // short date format in DATEVALUE.
    if (CoreValues.SqlServerMode)
        return QLatin1Char('\'') + date.toString(QStringLiteral("MM.dd.yyyy")) + QLatin1Char('\'');
    return QStringLiteral("DATEVALUE('") + date.toString(dialect::ShortDateFormat()) + QStringLiteral("')");
}

QString SQLTime(const QTime &time)
{
    // Server mode writes 24-hour HH:mm:ss in quotes; file mode wraps the time format in TIMEVALUE.
    if (CoreValues.SqlServerMode)
        return QLatin1Char('\'') + time.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('\'');
    return QStringLiteral("TIMEVALUE('") + time.toString(dialect::TimeFormat()) + QStringLiteral("')");
}

QString SQLProgramDate()
{
    return SQLDate(ProgramDate());
}

QString SQLProgramDate2()
{
    return SQLDate(ProgramDate());
}

QString FloatToSQL(double value)
{
    // Up to 15 significant digits, e.g. 0.1 gives "0.1" and 1e20 gives "1e+20".
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    return s;
}

QString SQLLookup(const QString &select)
{
    TDDSet *ds = FSDM->qL;
    ds->Close();
    ds->CommandText = select;
    ds->Parameters.clear();
    ds->CommandTimeout = 0;
    QString err;
    QString result;
    // A failure returns an empty text, as do no rows, no fields or a null first value; a lost
    // connection is closed before the error is handled.
    if (!ds->Open(&err)) {
        if (HasConnectionWord(err) && FSDM->DB)
            FSDM->DB->Close();
        HandleError(QStringLiteral("SQLLookup: ") + select + QStringLiteral(" ") + err);
    } else if (!ds->IsEmpty() && ds->FieldCount() > 0) {
        const QVariant v = ds->Value(0);
        // Read with AsString by the first field's name, so the text takes the data set's own form.
        result = v.isNull() ? QString() : ds->AsString(ds->FieldName(0));
    }
    ds->Close();
    return result;
}

double SQLLookupFloat(const QString &select)
{
    TDDSet *ds = FSDM->qL;
    ds->Close();
    ds->CommandText = select;
    ds->Parameters.clear();
    QString err;
    double result = 0;
    // Errors go to an information box, not HandleError, and give 0 like an empty result.
    if (!ds->Open(&err))
        ShowInfo(err);
    else if (!ds->IsEmpty() && ds->FieldCount() > 0)
        result = ds->Value(0).toDouble();
    ds->Close();
    return result;
}

void HandleError(const QString &message)
{
    // The switches are read without messages of their own (ErrorSwitch): one
    // error gives one box.
    if (ErrorSwitch(QStringLiteral("Error Mesajlarini Goster")))
        ShowError(message);
    // Both switches read as on while the database cannot answer, so an error during an outage is
    // shown and logged; the log's detail switch is refreshed from the stored value at every error.
    const bool keep = ErrorSwitch(QStringLiteral("Error Mesajlarini Kaydet"));
    errorlog::SetDetailsEnabled(keep);
    if (keep)
        WriteErrorLog(message);
}

void WriteErrorLog(const QString &message)
{
    errorlog::Write(FSDM ? FSDM->UserCode : QString(), message);
}

void BusyCursor()
{
    if (CursorHook)
        CursorHook(true);
}

void NormalCursor()
{
    if (CursorHook)
        CursorHook(false);
}

void FillComboFromSQL(const QString &select, QStringList &items)
{
    TDDSet *ds = FSDM->qCombo;
    ds->Close();
    ds->CommandText = select;
    ds->Parameters.clear();
    QString err;
    // On failure items keep their old content; on success they are replaced by the first column of
    // every row.
    if (!ds->Open(&err)) {
        ShowInfo(err);
        return;
    }
    items.clear();
    for (int r = 0; r < ds->RecordCount(); ++r)
        items << ds->Value(r, 0).toString();
    ds->Close();
}

QString BranchCodeFilter(const QString &codes)
{
    QString list = codes;
    // One leading and one trailing comma are dropped: ",A,B," gives SUBEKODU IN ('A','B'), and ""
    // or "," gives the always-true 1=1.
    if (list.startsWith(QLatin1Char(',')))
        list.remove(0, 1);
    if (list.endsWith(QLatin1Char(',')))
        list.chop(1);
    if (list.isEmpty())
        return QStringLiteral(" 1=1 ");
    QStringList quoted;
    for (const QString &c : list.split(QLatin1Char(',')))
        quoted << SQLQuote(c);
    return QStringLiteral(" (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN (") + quoted.join(QLatin1Char(',')) +
           QStringLiteral(") )) ");
}

QString ListLikeFilter(const QString &list, const QString &column)
{
    QString l = list;
    // Commas are added around the list so each code is matched as ",code," inside the column:
    // "A,B" on column X gives (X LIKE '%,A,%') OR (X LIKE '%,B,%') OR ISNULL(X,'')=''.
    if (!l.startsWith(QLatin1Char(',')))
        l.prepend(QLatin1Char(','));
    if (!l.endsWith(QLatin1Char(',')))
        l.append(QLatin1Char(','));
    QStringList parts;
    for (const QString &a : l.split(QLatin1Char(','), Qt::SkipEmptyParts))
        parts << QStringLiteral("(") + column + QStringLiteral(" LIKE ") +
                     SQLQuote(QStringLiteral("%,") + a.trimmed() + QStringLiteral(",%")) + QStringLiteral(")");
    // An empty list, or one of commas only, gives an empty text and no condition.
    if (parts.isEmpty())
        return QString();
    return parts.join(QStringLiteral(" OR ")) + QStringLiteral(" OR ") + QStringLiteral(" ISNULL(") + column +
           QStringLiteral(",'')=''");
}

QString PickCodesFromList(const QString &select, const QString &current)
{
    RunSQLQuiet(select);
    QStringList items;
    QList<bool> checked;
    TDDSet *ds = FSDM->q;
    for (int r = 0; r < ds->RecordCount(); ++r) {
        const QString text = ds->Value(r, 0).toString();
        items << text;
        // Each row's text starts with its code before the first space; a code is pre-checked when
        // ",code," occurs in current.
        const QString code = text.section(QLatin1Char(' '), 0, 0);
        checked << current.contains(QLatin1Char(',') + code + QLatin1Char(','));
    }
    ds->Close();
    // Without a picker, or when it returns false, current comes back unchanged.
    if (!PickFromCheckList || !PickFromCheckList(items, checked))
        return current;
    QString result;
    for (int i = 0; i < items.size(); ++i)
        if (checked.value(i))
            result += QLatin1Char(',') + items.at(i).section(QLatin1Char(' '), 0, 0);
    // The result has the ",code,code," form: A and C chosen give ",A,C,", none chosen gives an
    // empty text.
    return result.isEmpty() ? QString() : result + QLatin1Char(',');
}

QString PickBranches(const QString &current)
{
    QString select;
    // A user with a list of branch codes sees only those; CHARINDEX finds ",code," inside that
    // list.
    if (!CoreValues.UserBranchCodes.isEmpty())
        select = QStringLiteral("SELECT SUBEKODU+' '+SUBEADI FROM SUBELER WHERE CHARINDEX(','+SUBEKODU+',',") +
                 SQLQuote(CoreValues.UserBranchCodes) + QStringLiteral(")>0");
    else
        select = QStringLiteral("SELECT SUBEKODU+' '+SUBEADI FROM SUBELER ");
    return PickCodesFromList(select, current);
}
