// The Z report and the day close.
//
// The Z report ends a business day: after its checks it fixes the set of bills
// it takes (the closed bills of the department, or of every department in the
// general mode) and writes the X report of exactly those bills into a file
// that has no name yet; then in one transaction it archives those bills
// (FISARSIV, FSSTRARV), posts their lines to stock (URUNFIS, URUNISL) and
// deletes them. Only once that is committed does the file get its name as the
// Z report file under "ZRAP\" (never over another file) and go out by mail
// when so set: a report that is rolled back, or a workstation that dies
// before the commit, leaves no file, and the next Z report takes the same
// bills into the only file that shows them. Bills that another workstation
// opens or closes meanwhile are not part of the set: they are neither
// archived nor deleted, and they wait for the next Z report. Outside hotel
// integration the day is then closed when no bill is left and today is past
// the business date: the business date moves on by one day and the receipt
// counters restart, in one transaction.
//
// A Z report that finds no bill to archive says so and stops: no file, no
// mail, no day close. So the business date moves on once per Z report that
// archived a day, also when two workstations press "Z Raporu" together.
//
// The transaction first locks the bills of its set and checks that they are
// still as the report file shows them. Two Z reports started together so take
// turns: the second waits for the first and then finds its bills gone; it is
// rolled back whole with "Z raporunun adisyonları bu arada başka bir
// istasyonda değiştirildi; ..." and leaves the file and the day close to the
// first one (or, when it starts after the first committed, it finds nothing
// to archive).
//
// Where the user may go on after an error (the archive, the stock posting of a
// bill type), the step runs in a save point of its own, so a failed step leaves
// nothing behind and the transaction stays usable; where the user stops, the
// whole transaction is rolled back. Only an error of the step itself is put to
// the user: a collision with another workstation (serialisation, deadlock, a
// lock not granted, a busy database file) or a lost connection rolls the whole
// transaction back without a question.
//
// Settings (program-wide):
//
// | section       | key                                | default | meaning |
// |---------------|------------------------------------|---------|---------|
// | "Sistem"      | "Z Raporu Şifresi"                 | "738"   | Z report password |
// | "Sistem"      | "Eski Z Raporları Şifresi"         | ""      | password of old Z reports |
// | "Z Raporu"    | "Adisyonları Arsive Kaydet"        | "1"     | "0": no archive copy |
// | "Z Raporu"    | "Adisyonları Stoktan Düş"          | "1"     | "0": no stock posting |
// | "Fis Noları"  | "Gun Sonunda Sıfırlansın"          | "1"     | receipt counters restart at the day close |
// | "X Raporu"    | "Mail Gonder"                      | "0"     | "1": mail the Z report |
// | "X Raporu"    | "Smtp Server Adres"                | ""      | SMTP host |
// | "X Raporu"    | "Smtp Server Port"                 | "587"   | SMTP port |
// | "X Raporu"    | "Smtp Server User"                 | ""      | SMTP login (empty: none) |
// | "X Raporu"    | "Smtp Server Password"             | ""      | SMTP password (never logged) |
// | "X Raporu"    | "Smtp Server Mail Adres"           | ""      | sender address |
// | "X Raporu"    | "Mail Gonderilecek Adres"          | ""      | recipients ("," or ";" between them) |
//
// Test hook: with the test variable ZIVO_TEST_STOP_AFTER (TestHooks.h) set to
// "archive", "stock" or "delete" the process ends (exit code 9) right after
// that step, inside the open transaction.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace mail {
class TSmtpClient;
}

class PendingFile;

class TRivuvezDB;

class TZReport
{
public:
    // `db`: the connection the report reads, archives and closes the day on
    // (its X report too). Without one the report fails at its first check
    // with TRivuvezDB::NoConnectionText() and nothing is written.
    explicit TZReport(TRivuvezDB *db);
    ~TZReport();
    TRivuvezDB *Connection() const { return m_db; }

    // What the report covers and who takes it (the window fills these from the
    // process-wide values).
    bool GeneralMode = false;
    QString DepartmentCode;      // the till session's department
    QString DepartmentName;      // and its name
    QString IntegrationMode = QStringLiteral("1");   // "0": hotel integration, no day close
    QString UserCode;            // the slips' YETKILI
    std::function<QDateTime()> Clock;

    // The report text as shown; the Z report replaces it by the report of its
    // bills, and SaveZReportFile saves it.
    QStringList ReportLines;

    // What the window shows while the report runs.
    std::function<void(const QString &)> OnTitle;              // the title panel
    std::function<void(const QStringList &)> OnReportText;      // the report text was replaced

    enum class Outcome {
        Refused,      // a check refused (or the password, a question): nothing done
        Failed,       // the file or the transaction could not be started: nothing done
        RolledBack,   // the transaction went back whole: no file
        Committed,    // archived; the file written (unless said otherwise)
        Empty         // no bill to archive: said, no file, no day close
    };
    struct Result {
        Outcome outcome = Outcome::Refused;
        bool dayClosed = false;
        QString file;            // the Z report file written
    };

    // TFXRaporu.BitBtn1Click: the archive tables first, then the Z report.
    Result RunWithArchiveCheck();
    // TFXRaporu.BitBtn2Click: the Z report (password and questions through the prompter).
    Result Run();
    // What Run does once the password and the questions were answered.
    Result RunAnswered();

    // ---- Steps -------------------------------------------------------------------------
    // "DEPKODU='..'" or " 1=1 ".
    QString ZFilter() const;
    // Makes FISARSIV and FSSTRARV when they cannot be read.
    void EnsureArchiveTables();
    // Throws SqlError with the refusal when a bill of the filter is still
    // open; a fast-sale counter's standing bill without a line and without a
    // payment part (emptybills) does not count.
    void CheckOpenTableBills();
    // Inside the transaction: deletes the counters' standing bills that the
    // check passed over, each only while its stored row still holds no line
    // and no payment part. Gives how many went.
    int ClearStandingBills();
    // The condition on ADISYON of the bills of `filter` (a ZFilter) still
    // open, served by an index.
    static QString OpenBillCondition(bool server, const QString &filter);
    // The closed bills of the filter, fixed for the whole report.
    QList<int> FixBillSet();
    // TFXRaporu.BtnKaydetClick: saves the lines as the Z report file and mails
    // it when so set. Throws SqlError (the file stays when the mail fails).
    QString SaveZReportFile(const QStringList &lines);
    // The Z report file's name ("GX" or the department, date and time, ".ZRP");
    // when a file has that name already, the file takes "_2", "_3" ... before
    // ".ZRP".
    QString ZReportFileName() const;
    // "Z Raporu Almak İçin Adisyon Yok; ..."
    static QString NothingToArchiveText();
    // Inside the transaction, on the fixed set. LockBillSet locks the set's
    // bills and throws when another workstation changed or took them.
    void LockBillSet();
    void ArchiveBills();
    void PostBillsToStock();
    void PostStockForBillType(const QString &billType);
    // The server's posting of every bill type at once; false when it did not
    // stand (nothing of it stays) or does not apply.
    bool PostAllBillTypesAtOnce(const QStringList &types);
    int DrawSlipNumber(const QString &billType, QString *statement);
    void DeleteBills();
    // The day close when its conditions hold; true when the day was closed.
    // After a Z report, only from the business date it started on: two
    // reports that each archived a part of the day close it once.
    bool CloseBusinessDay();
    void SendZReportMail(const QString &file);

    // The set the report works on (after FixBillSet).
    const QList<int> &BillKeys() const { return m_keys; }
    // "ADISYON.FISCOUNTER IN (SELECT ... key table)" of the set, inside the
    // transaction after LockBillSet.
    QString KeyFilter(const QString &column = QStringLiteral("ADISYON.FISCOUNTER")) const;

    // ---- Old Z reports ---------------------------------------------------------------
    // "Eski Z Raporları Şifresini Giriniz" through the prompter.
    static bool AskOldZReportPassword();
    // The lines of a Z report file (UTF-8, or Windows-1254 of older files).
    static QStringList LoadZReportFile(const QString &path, QString *error = nullptr);
    // The folder of the Z report files (made when missing).
    static QString ZReportFolder();

private:
    TRivuvezDB &connection() const;   // m_db, or SqlError(TRivuvezDB::NoConnectionText())
    QDateTime now() const;
    void step(const QString &name);
    void runInSavepoint(const std::function<void()> &work, const std::function<void(const QString &error)> &onError);
    void readSettings();
    // The business date the day close moves on from (the program date, or
    // today when it is not kept in the table). Throws SqlError.
    QDate businessDate();
    Outcome archiveSet();
    // The report file written into `file` before the transaction, named after
    // the commit (with its message) and mailed when so set. Throw SqlError.
    static void writeZReportFile(PendingFile &file, const QStringList &lines);
    QString publishZReportFile(PendingFile &file);
    void mailZReportFile(const QString &path, const QStringList &lines);
    bool m_archiveOn = true, m_stockOn = true, m_resetCounters = true, m_mailOn = false;
    QString m_depotFood, m_depotDrink;
    QDate m_businessAtStart;   // when the report started; invalid outside a report
    QList<int> m_keys;
    QStringList m_counterDepartments;   // fast-sale departments met by the open-bill check
    QSet<int> m_slipNumbers;   // slip numbers handed out by this report
    // The set's bills per bill type, counted once for the stock posting (server).
    std::optional<QHash<QString, int>> m_billsPerType;
    QHash<QString, QVariantList> m_setDays;   // the set's bills' days per bill type (stock posting)
    qint64 m_fingerprintCents = 0;   // the set's total
    int m_fingerprintLines = 0;
    bool m_keyTable = false;   // the key table holds the set
    struct SetBill {
        int key = 0;
        qint64 cents = 0;
    };
    QString billSetStatement(const QString &extra, const QString &suffix) const;
    QList<SetBill> readBillSet(const QString &statement) const;
    int keyTableLines() const;
    void fillKeyTable();
    void dropKeyTable();
    std::unique_ptr<mail::TSmtpClient> m_smtp;
    TRivuvezDB *m_db;
};

// The business date set by hand (TFPrgTarih.BtnPostClick after its inherited
// handler): with the two questions, the message and the "TARIH.ACT" entry.
// True when the date was changed.
bool ChangeBusinessDateByHand(const QDate &picked);
