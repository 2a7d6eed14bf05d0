// The shared data module: database choice and connection, the settings store,
// the SQL executors and literals, and the process-wide values every part of the
// system reads.
#pragma once

#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "core/sql/TRivuvezDB.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>

// ---- Process-wide values -------------------------------------------------
// Every value the shared services keep for the whole process lives in one
// plain struct, `CoreValues`; each member says who sets it and when. The old
// names below are references to its members, so code reads and writes them as
// before. A test that starts from the start values calls ResetCoreValues(),
// one assignment, instead of setting values one by one.

// Grid row style settings read at start-up (the generic windows apply them).
struct GridRowStyle {
    bool bold = true;
    int fontSize = 9;
    bool changeFontSize = true;
};

struct TCoreValues {
    // -- Fixed names of the program (never changed).
    QString AccessIniSection = QStringLiteral("Hotel");            // "Database.Ini" section of the file database
    QString TemplateDatabaseName = QStringLiteral("DovEdazo.MDB"); // the template the schema repair names
    QString ProgramName = QStringLiteral("ZIVO");                  // settings section and report headers
    int ProductCode = 8;

    // -- The database choice: LoadDatabaseSettings, at start-up and on a
    //    reconnect ("Database.Ini" or the command line).
    bool SqlServerMode = false;          // the shared server engine (PostgreSQL)
    bool DatabaseUsable = false;         // a database was chosen
    bool BusinessDateFromTable = false;  // the business date is PTARIH's, not the clock's
    QString DatabaseName;
    QString ServerName;
    QString LoginName;
    QString DatabasePassword;            // a secret: never logged or shown
    // The server's roles of SQL that users write ("Database.Ini", [SQL Server
    // Params] "Okuma Rolü", "Okuma Rolü Şifresi", "Yazma Rolü", "Yazma Rolü
    // Şifresi"; set with the database choice). Empty names: the login with
    // "_okur" and "_yazar". The passwords are secrets: never logged or shown.
    QString ReaderLogin;
    QString ReaderPassword;
    QString WriterLogin;
    QString WriterPassword;

    // -- The workstation: the first step of TFSDM::DataModuleCreate, before any
    //    setting is read or written.
    QString ComputerName;                // workstation settings begin with it
    QString WindowsUserName;             // $USER
    QString HostName;                    // GetLocalAddress, later in the start-up

    // -- Settings read by TFSDM::DataModuleCreate, in this order.
    bool ExcelBackgroundColours = true;  // Excel/"Excelde Background Renkleri Kullan"
    int ListOutputKind = 0;              // station Printer/"Listeden Çıktı Türü ..."; the output kind
                                         // windows change it, the filter-row window puts it back to 0
    GridRowStyle StdGridRowStyle;        // Gorunum/"Std Formda ..."
    QString ReportMenuFile;              // MNU\<computer or user name>.MNU
    QString BaseCurrencyCode = QStringLiteral("TL");  // TL/"TL Kodu", upper case
    QString MainCurrency = QStringLiteral("TL");      // TL/"Ana Para Birimi"
    QString SessionLanguage = QStringLiteral("TURKISH");
    bool TranslateTexts = false;         // texts of windows and menus through the language table
    bool SqlTraceActive = false;         // off at start; the report runners switch it on while a
                                         // design traces its statements
    QString FirmName;                    // GetFirmName
    QString StandardTitle2;              // "Database.Ini" Rapor Tasarim/"Raporda Standart Unvan2"
    QString NoRightsMessage;             // Sistem/"Ozel Yetkiniz Yok Mesajı"
    bool RightsActive = false;           // Yetkilendirme/"Güvenlik Sistemi Devrede"
    bool ConfigCacheActive = true;       // Sistem/"Parametreleri Hafızada Tut"
    QString ListRecordLimit = QStringLiteral("1000");  // DataSet/"Listelerde Std Kayit Sayisi"
    bool FormNameCaptureMode = false;    // Sistem/"Form Adı Kaydet Modu"
    bool LedgerBalanceByDifference = false;  // Genel Tanimlar/"Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"
    bool ScreenOutputLocked = true;      // Rapor Tasarim/"Ekran Ciktisina Mudahale Edilemesin"
    bool TabbedWindows = true;           // Sistem/"MDI Sistem Std Olarak Aktif"

    // -- The signed-in user: 0 at start-up, set by the user sign-in or the
    //    terminal login; the point-of-sale main window sets level 1 at its show.
    int UserLevel = 0;
    QString UserBranchId;                // the user's branch (SUBELER.SUBEID), empty: all branches
    QString UserBranchCode;
    QString UserBranchCodes;             // the branches the user may list
    // The session's branch condition for the report query dialog, set by
    // UpdateUserBranchCondition (Rights.h) after the sign-in:
    // " (SUBEID=0<id> OR SUBEID IS NULL OR SUBEID=0) " with a branch, else " 1=1 ".
    QString UserBranchCondition = QStringLiteral(" 1=1 ");
};

extern TCoreValues CoreValues;
// Puts every process-wide value of the shared services back to its start value.
void ResetCoreValues();

// ---- The shared data module ---------------------------------------------

class TFSDM : public QObject
{
    Q_OBJECT
public:
    explicit TFSDM(QObject *parent = nullptr);
    ~TFSDM() override;

    // The start-up steps (the old OnCreate handler). Returns false when no
    // database is usable or a step failed; the failure has been reported.
    bool DataModuleCreate();
    void DataModuleDestroy();

    TRivuvezDB *DB = nullptr;       // main connection
    TRivuvezDB *DBEnt = nullptr;    // branch database

    // Scratch data sets of the executors.
    TDDSet *q = nullptr, *q2 = nullptr, *q3 = nullptr, *q4 = nullptr, *q5 = nullptr, *qL = nullptr;
    TDDSet *qRapor = nullptr, *qRapor2 = nullptr, *qRaporTarih = nullptr, *qCombo = nullptr;
    TDDSet *qConfig = nullptr, *qLang = nullptr;
    // The users ("SELECT  * FROM [USER]"): a new user gets the new-user level,
    // a deleted user takes its rights with it, in one transaction (Rights.h).
    TDDSet *tUser = nullptr;

    // The signed-in user.
    QString UserCode;
    QString RightsCode;
    QString UserFullName;
    QString UserPassword;

    // The settings cache (name: section + " " + key, letter case ignored).
    QHash<QString, QString> ConfigCache;

    double SumField(TDDSet *ds, const QString &field, const QString &field2 = QString());
    QString BalanceText(TDDSet *ds, const QString &debitField, const QString &creditField);
    double SumDifference(const QString &field, const QString &table, const QString &condition,
                         const QString &field2);

    void DBBeforeConnect(TRivuvezDB &db);
    void DBWillExecute(TRivuvezDB &db, const QString &statement);
    void DBEntBeforeConnect(TRivuvezDB &db);
    void DBEntAfterConnect(TRivuvezDB &db);
    void DBEntWillExecute(TRivuvezDB &db, const QString &statement);

    // The next number of a named counter (Counters.h); throws SqlError.
    int NextCounter(const QString &name);

    // Set when a start-up step failed (the message has been shown).
    QString StartupError;
};

extern TFSDM *FSDM;

// ---- Database choice -------------------------------------------------------

// The database selection window; until it exists a message says what to do.
extern std::function<void()> OpenDatabaseSelection;

// The database choice. False when "Database.Ini" exists but cannot be read:
// the message has been shown, nothing of the choice changed and the file was
// not written.
bool LoadDatabaseSettings();
// The messages of a "Database.Ini" that cannot be read, and of a database that
// takes no changes at start-up.
QString UnreadableDatabaseIniText(const QString &path, bool databaseInUse);
QString ReadOnlyDatabaseText(const QString &database);
// The connection string of a database: a file (relative to the program
// folder, or absolute) or a database of the server.
QString ConnectionStringFor(bool server, const QString &databaseName, const QString &serverName, const QString &login,
                            const QString &password);
void BuildConnectionString(TRivuvezDB &connection, const QString &databaseName);
void ApplyConnectionSettings(TRivuvezDB &connection);
QString ConnectionDatabaseName(const TRivuvezDB &connection);
QString CurrentDatabaseName();
bool GetLocalAddress(QString &hostName, QString &address, QString &errorText);
void UpgradeAccessAndFirmTables();
void TrackUserAccess(const QString &status);
void UpdateSessionCaption();

// ---- Settings store --------------------------------------------------------

QString ReadConfig(const QString &section, const QString &key, const QString &def);
QString ReadParam(const QString &section, const QString &key, const QString &def);
QString ReadStationConfig(const QString &section, const QString &key, const QString &def);
void WriteConfigRow(const QString &section, const QString &key, const QString &value);
void WriteConfig(const QString &section, const QString &key, const QString &value);
void WriteStationConfig(const QString &section, const QString &key, const QString &value);
void ClearConfigCache();
QString ReadIniValue(const QString &iniName, const QString &section, const QString &key, const QString &def);
void WriteIniValue(const QString &iniName, const QString &section, const QString &key, const QString &value);
QString ReadDatabaseIni(const QString &section, const QString &key, const QString &def);
void WriteDatabaseIni(const QString &section, const QString &key, const QString &value);
QString ReadTnmValue(const QString &file, const QString &section, const QString &key, const QString &def);
// A password kept as a setting (the default `def` when the setting is missing)
// against what was typed: an empty one takes only an empty entry; an old
// clear-text one typed right is replaced by its hash (Passwords.h). Failures
// count in the database per workstation (PasswordAttempts.h): inside the wait
// they impose the entry is refused unchecked and the wait is shown.
bool SettingPasswordMatches(const QString &section, const QString &key, const QString &def, const QString &entered);
// At start-up: the passwords the program checks that an older version left
// in clear (secretsettings::Kind::Checked) are stored as their hashes.
void HashClearPasswordSettings();
// At start-up (and after the demo data): waiter passwords (GARSON.GSIFRE)
// that an older version or a hand-written row left in clear are stored as
// their hashes, whether the waiter signs in again or not. False with the
// database's error when a row could not be read or written (the others are
// still done).
bool HashClearWaiterPasswords(TRivuvezDB &db, QString *error);
// True (and the wait shown) while repeated failures of the password setting
// must wait; a caller asks before it shows its password box.
bool SettingPasswordWaitRefused(const QString &section, const QString &key);
// The parts of SettingPasswordMatches, for an entry that one box checks
// against several settings (the X report's two passwords count as one): the
// check alone, and the count of the entry under the key it is counted by.
bool SettingPasswordIs(const QString &section, const QString &key, const QString &def, const QString &entered);
void CountSettingPasswordEntry(const QString &section, const QString &key, bool right);
bool AskOperationPassword(const QString &operationName);
bool AskSystemPassword();
// The settings editors (open once the settings window exists).
extern std::function<void(const QString &filter)> OpenConfigEditor;
void EditConfig();
void EditStationConfig();

// ---- SQL execution ---------------------------------------------------------

void RunSQL(const QString &statement);
void ExecSQLLine(const QString &statement);
void RunSQLQuiet(const QString &statement);
// ExecSQLLine on `db`: a statement without a result set, under its own save
// point inside a transaction on the server (a failure rolls back the
// statement alone and the caller carries on), a failure reported through
// HandleError with the statement. True when it ran.
bool ExecSQLLineOn(TRivuvezDB &db, const QString &statement);
// Runs the statement on `dataSet` (one of FSDM's scratch data sets, where a
// query leaves its rows) with the statement time-out, and raises a SqlError to
// the caller when the statement fails; a failed query is told in an
// information box.
void RunSQLRaising(TDDSet *dataSet, const QString &statement);
bool OpenReportQuery(const QString &select);
bool OpenReportQuery2(const QString &select);
bool OpenDateQuery(const QString &select);
bool OpenReportQueryQuiet(const QString &select);
bool OpenNewQuery(TDDSet *&dataSet, const QString &select, TRivuvezDB *connection = nullptr);


QString SQLQuote(const QString &text);
QString SQLDate(const QDate &date);
QString SQLTime(const QTime &time);
QString SQLProgramDate();
QString SQLProgramDate2();
QString FloatToSQL(double value);
QString SQLLookup(const QString &select);
double SQLLookupFloat(const QString &select);
// Shows the message and writes it to "Errors\ErrorLog.Txt" as the two
// "Error Handling" switches say (read without messages of their own).
void HandleError(const QString &message);
// One entry of the error log (ErrorLog.h): every message keeps its own entry.
void WriteErrorLog(const QString &message);
void BusyCursor();
void NormalCursor();
extern std::function<void(bool busy)> CursorHook;
void FillComboFromSQL(const QString &select, QStringList &items);
QString BranchCodeFilter(const QString &codes);
QString ListLikeFilter(const QString &list, const QString &column);
// The check-list picker behind PickBranches; opens once the list window exists.
extern std::function<bool(const QStringList &items, QList<bool> &checked)> PickFromCheckList;
QString PickCodesFromList(const QString &select, const QString &current);
QString PickBranches(const QString &current);

// The time-out of the executors that have one: Raporlar/"Zaman Asimi Suresi".
int StatementTimeoutSeconds();

// The business date (ProgramDate) and GetFirmName.
#include "core/session/BusinessDate.h"
