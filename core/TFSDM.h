// The shared data module: database choice and connection, the settings store,
// the SQL executors and literals, and the process-wide values every part of the
// system reads.
#pragma once

#include "SqlError.h"
#include "TDDSet.h"
#include "TRivuvezDB.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>

// ---- Process-wide values -------------------------------------------------

extern QString AccessIniSection;        // "Hotel"
extern QString TemplateDatabaseName;    // "DovEdazo.MDB"
extern QString ProgramName;             // "ZIVO"
extern int ProductCode;                 // 8
extern bool SqlServerMode;              // the shared server engine
extern bool DatabaseUsable;
extern bool BusinessDateFromTable;
extern QString DatabaseName;
extern QString ServerName;
extern QString LoginName;
extern QString DatabasePassword;
extern QString ComputerName;
extern QString WindowsUserName;
extern QString HostName;
extern QString ReportMenuFile;
extern int ListOutputKind;
extern bool RightsActive;
extern bool ConfigCacheActive;
extern bool SqlTraceActive;
extern QString ListRecordLimit;
extern QString NoRightsMessage;
extern bool FormNameCaptureMode;
extern bool LedgerBalanceByDifference;
extern bool ScreenOutputLocked;
extern bool TabbedWindows;
extern QString BaseCurrencyCode;
extern QString MainCurrency;
extern QString StandardTitle2;
extern QString FirmName;
extern QString SessionLanguage;
extern bool TranslateTexts;
extern int UserLevel;
extern QString UserBranchId;
extern QString UserBranchCode;
extern QString UserBranchCodes;

// Grid row style settings read at start-up (the generic windows apply them).
struct GridRowStyle {
    bool bold = true;
    int fontSize = 9;
    bool changeFontSize = true;
};
extern GridRowStyle StdGridRowStyle;
extern bool ExcelBackgroundColours;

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
// These raise a SqlError to the caller when a statement fails.
void RunSQL2(const QString &statement);
void RunSQL3(const QString &statement);
void RunSQL4(const QString &statement);
void RunSQL5(const QString &statement);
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
#include "BusinessDate.h"
