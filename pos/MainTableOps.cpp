/*
 * The main window's own table and bill commands: fixed texts, freeing every table, switching the
 * dirty-table rule off, naming the open bill, cancelling an unprinted bill, and the open-bill
 * list's condition and reopening. Refusals are shown as error messages under the application
 * title. CancelBill decides from the stored lines, does its deletions and stock return inside one
 * TFDM::ChangeBill, and closes the bill data sets whatever the outcome. ReopenListedBill checks
 * that the stored bill still exists before opening it by key.
 */
#include "pos/MainTableOps.h"

#include "core/session/DbAccess.h"
#include "core/session/Messages.h"
#include "core/base/Prompter.h"
#include "core/session/SettingsCatalogue.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"

#include <QSqlQuery>

#include <map>

namespace tableops {

QString CancelQuestion()
{
    return QStringLiteral("Adisyon Silinecek. \r Onaylıyor musunuz?");
}

QString EmptyBillDeletedText()
{
    return QStringLiteral("Boş Adisyon Silindi");
}

QString NameCaption()
{
    return QStringLiteral("Adisyon No");
}

QString NamePrompt()
{
    return QStringLiteral("Masa Adını Giriniz");
}

QString TablesFreedText()
{
    return QStringLiteral("Tüm Masalar Boş Duruma Getirildi.");
}

QString DirtyOffText()
{
    return QStringLiteral("Kapanan Masalar Artık Kirli Gösterilmeyecek.");
}

namespace {

void Refuse(const QString &text)
{
    CurrentPrompter()->message(Prompter::Kind::Error, ApplicationTitle(), text);
}

// Counts the stored lines of a bill, only the printed ones (YAZ<>0) when asked; a failed query
// throws SqlError with its text, and no row gives 0.
int Lines(TRivuvezDB &db, int billKey, bool printedOnly)
{
    QString err;
    auto q = TDDSet::RunBound(db,
                              QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=?") +
                                  (printedOnly ? QStringLiteral(" AND YAZ<>0") : QString()),
                              {billKey}, &err);
    if (!q)
        throw SqlError(err);
    return q->next() ? q->value(0).toInt() : 0;
}

// A bill counts as open when tAdisyon is active and holds a record.
bool Open(const TFDM &fdm)
{
    const TDDSet &b = *fdm.tAdisyon;
    return b.Active() && !b.IsEmpty();
}

}  // namespace

bool FreeAllTables(TRivuvezDB *db)
{
    // With a null db the refusal shows the no-connection text; otherwise err is handed to Execute.
    QString err = TRivuvezDB::NoConnectionText();
    if (db && db->Execute(QStringLiteral("UPDATE MASALAR SET STATU=0"), &err))
        return true;
    Refuse(err);
    return false;
}

void DirtyTablesOff()
{
    WriteConfig(QStringLiteral("Masa İşlem"), QStringLiteral("Masa Kalkınca Masayı Kirli Statüsüne Koy"), QStringLiteral("0"));
}

bool NameBill(TFDM &fdm)
{
    if (!Open(fdm))
        return false;
    TDDSet &bill = *fdm.tAdisyon;
    QString name = bill.AsString(QStringLiteral("ADISYONNO"));
    if (!CurrentPrompter()->inputText(NameCaption(), NamePrompt(), name))
        return false;
    try {
        // Edit is called only from browse; a bill already in edit or insert is changed as it is.
        if (bill.GetState() == TDDSet::dsBrowse && !bill.Edit())
            return false;
        bill.SetValue(QStringLiteral("ADISYONNO"), name.trimmed());
        // A false Post or an AbortOperation falls through to the Cancel below and gives false; any
        // other exception cancels the edit and is rethrown.
        if (bill.Post())
            return true;
    } catch (const AbortOperation &) {
    } catch (...) {
        if (bill.GetState() != TDDSet::dsBrowse)
            bill.Cancel();
        throw;
    }
    if (bill.GetState() != TDDSet::dsBrowse)
        bill.Cancel();
    return false;
}

CancelOutcome CancelBill(TFDM &fdm)
{
    if (!Open(fdm))
        return CancelOutcome::Failed;
    TDDSet &bill = *fdm.tAdisyon;
    TDDSet &lines = *fdm.tAdsSatir;
    // Kept stands when the bill is closed (MASANO starting with "Z") or already has a printed
    // line: nothing is changed, but the data sets are still closed.
    CancelOutcome outcome = CancelOutcome::Kept;
    try {
        TRivuvezDB &db = fdm.Connection();
        const int key = bill.AsInteger(QStringLiteral("FISCOUNTER"));
        const bool closed = bill.AsString(QStringLiteral("MASANO")).startsWith(QLatin1Char('Z'));
        if (!closed && Lines(db, key, true) == 0) {
            if (!AskYesNo(CancelQuestion())) {
                outcome = CancelOutcome::Declined;
            } else {
                if (bill.GetState() != TDDSet::dsBrowse)
                    bill.Cancel();
                lines.CheckBrowseMode();
                // One change with the bill locked: the lines are read as
                // stored, a line another workstation printed meanwhile stays,
                // and every line that goes gives its quantity back to stock.
                bool deleted = false;
                // Inside the change the lines are read again, so the printed check below uses what
                // is stored now, not what the first count saw.
                const bool done = fdm.ChangeBill([&] {
                    fdm.ReloadLines();
                    std::map<QString, double> back;   // by product
                    // Rows are walked from last to first, so deleting a row leaves the lower row
                    // numbers still to visit in place.
                    for (int row = lines.RecordCount() - 1; row >= 0; --row) {
                        lines.SetRecNo(row);
                        if (lines.AsInteger(QStringLiteral("YAZ")) != 0)
                            continue;
                        const QString code = lines.AsString(QStringLiteral("URUNKODU"));
                        const double quantity = lines.AsFloat(QStringLiteral("ADET"));
                        if (!lines.Delete())
                            throw AbortOperation();
                        // Quantities are summed per product, e.g. two lines of 2 and 3 give one
                        // stock update of +5; an empty code or a zero quantity touches no stock.
                        if (!code.isEmpty() && quantity != 0)
                            back[code] += quantity;
                    }
                    // The stock in the order of the products, as every change
                    // of several products' stock takes it: two bills cancelled
                    // at once wait for each other instead of a deadlock.
                    for (const auto &[code, quantity] : back) {
                        QString err;
                        if (!db.Execute(QStringLiteral("UPDATE URUN SET KALAN=COALESCE(KALAN,0)+? WHERE KODU=?"), &err, 0,
                                        nullptr, {quantity, code}))
                            throw SqlError(err);
                    }
                    // Lines printed meanwhile keep the bill, and its totals follow them; with no
                    // line left, the bill row itself is deleted.
                    if (Lines(db, key, false) > 0) {
                        fdm.RecalcBillTotals();
                    } else {
                        if (!bill.Delete())
                            throw AbortOperation();
                        deleted = true;
                    }
                });
                // A false from ChangeBill means nothing was committed.
                if (!done)
                    outcome = CancelOutcome::Failed;
                else if (deleted) {
                    outcome = CancelOutcome::Deleted;
                    ShowInfo(EmptyBillDeletedText());
                }
            }
        }
    } catch (const SqlError &e) {
        Refuse(e.message());
        outcome = CancelOutcome::Failed;
    } catch (const AbortOperation &) {
        outcome = CancelOutcome::Failed;
    }
    // Runs for every outcome, Declined and Kept included.
    fdm.CloseBillDataSets();
    return outcome;
}

QString OpenBillListCondition(const QString &department, bool receiptOnly, bool closedToo, const QString &ownWaiter)
{
    // E.g. receiptOnly and not closedToo give "DEPKODU=" + the quoted department + " AND FISLI<>0
    // AND  MASANO NOT LIKE 'Z%'"; closedToo puts " 1=1 " in place of the last test.
    QString condition = QStringLiteral("DEPKODU=") + SQLQuote(department) +
                        (receiptOnly ? QStringLiteral(" AND FISLI<>0 AND ") : QStringLiteral(" AND ")) +
                        (closedToo ? QStringLiteral(" 1=1 ") : QStringLiteral(" MASANO NOT LIKE 'Z%'"));
    if (!ownWaiter.isEmpty())
        condition += QStringLiteral(" AND YETKILIKODU = ") + SQLQuote(ownWaiter);
    return condition;
}

bool OwnBillsOnly()
{
    return ReadSetting(settings::GarsonSadeceKendiMasalariniGorebilsin);
}

QString ListedBillGoneText()
{
    return QStringLiteral("Bu adisyon başka bir terminalde kapatılmış veya silinmiş; liste yenilendi.");
}

bool ReopenListedBill(TFDM &fdm, int billKey)
{
    // The stored bill is counted first, so a bill deleted or archived elsewhere is refused with
    // ListedBillGoneText instead of being opened empty.
    const QVariant there = dbaccess::First(fdm.Connection(), QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER=?"),
                                           {billKey});
    if (there.toInt() == 0) {
        fdm.CloseBillDataSets();
        Refuse(ListedBillGoneText());
        return false;
    }
    // Opened by key alone (empty table); if this fails, the data sets are closed so no half-read
    // bill stays on screen.
    if (fdm.OpenTableBill(QString(), billKey))
        return true;
    fdm.CloseBillDataSets();
    return false;
}

}  // namespace tableops
