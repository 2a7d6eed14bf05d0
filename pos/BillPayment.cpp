/*
 * Helpers that the payment code runs on a bill data set. They put the bill into edit mode, write
 * values and amount parts, run checks that show a message and refuse, and wrap steps so that
 * exceptions are handled in a fixed way.
 */
#include "pos/BillPayment.h"

#include "pos/AccountPosting.h"
#include "core/session/Messages.h"
#include "core/session/ReportedError.h"
#include "pos/PosLog.h"
#include "pos/Money.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"

namespace billpay {

// Only the exact text "1" counts as on.
bool On(const QString &value)
{
    return value == QLatin1String("1");
}

bool Editing(const TDDSet &bill)
{
    return bill.GetState() == TDDSet::dsEdit || bill.GetState() == TDDSet::dsInsert;
}

// A bill already in edit or insert state is left as it is. A failed Edit raises SqlError, which
// stops the caller's steps.
void EnsureEditing(TDDSet &bill)
{
    if (Editing(bill))
        return;
    if (!bill.Edit())
        throw SqlError(QStringLiteral("Adisyon düzenlenemedi."));
}

// An inactive or empty bill gives false without running the steps. A pending edit is posted first.
// AbortOperation from the steps gives false, and any other exception passes on.
bool StartEditing(TDDSet &bill, const std::function<bool()> &steps)
{
    if (!bill.Active() || bill.IsEmpty())
        return false;
    try {
        if (Editing(bill))
            bill.Post();
        return steps();
    } catch (const AbortOperation &) {
        return false;
    }
}

void DropPendingEdit(TDDSet &bill)
{
    if (bill.Active() && Editing(bill))
        bill.Cancel();
}

void SetBillValue(TDDSet &bill, const QString &column, const QVariant &value)
{
    EnsureEditing(bill);
    bill.SetValue(column, value);
}

// Every part going to zero is written before any nonzero part, and parts already equal to the cent
// are skipped. Example: A 10.00→0 and B 0→10.00 sets A in pass 0 and B in pass 1. `cents` needs an
// entry for each column.
void SetPartsZeroFirst(TDDSet &bill, const QStringList &columns, const QList<qint64> &cents)
{
    QList<double> was;
    for (const QString &c : columns)
        was << bill.AsFloat(c);
    try {
        EnsureEditing(bill);
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < columns.size(); ++i)
                if ((cents.at(i) == 0) == (pass == 0) && cents.at(i) != money::Cents(bill.AsFloat(columns.at(i))))
                    bill.SetValue(columns.at(i), double(cents.at(i)) / 100.0);
    } catch (const SqlError &) {
        // Each part that differs from its value before the call is written back, failures ignored,
        // then the first error is rethrown.
        for (int i = 0; i < columns.size(); ++i) {
            try {
                if (money::Cents(was.at(i)) != money::Cents(bill.AsFloat(columns.at(i))))
                    bill.SetValue(columns.at(i), was.at(i));
            } catch (const SqlError &) {
            }
        }
        throw;
    }
}

QString NonSaleText()
{
    return TFDM::NonSaleText();
}

bool AnyNegativePart(const TDDSet &bill, const QStringList &partColumns)
{
    for (const QString &c : partColumns)
        if (money::Cents(bill.AsFloat(c)) < 0)
            return true;
    return false;
}

bool NoNegativePart(const TDDSet &bill, const QStringList &partColumns)
{
    if (!AnyNegativePart(bill, partColumns))
        return true;
    ShowMessage(accounts::NegativePartText());
    return false;
}

// A non-sale bill passes only when TOPLAM equals the credit column to the cent.
bool SaleOrAllOnCredit(const TDDSet &bill, const QString &creditColumn)
{
    if (bill.AsString(QStringLiteral("TUR")) != QLatin1String("SATIS") &&
        money::Cents(bill.AsFloat(QStringLiteral("TOPLAM"))) != money::Cents(bill.AsFloat(creditColumn))) {
        ShowMessage(NonSaleText());
        return false;
    }
    return true;
}

// `after` runs whether `change` returns or throws, and an exception from `change` is rethrown
// after it.
void ThenAlways(const std::function<void()> &change, const std::function<void()> &after)
{
    try {
        change();
    } catch (...) {
        after();
        throw;
    }
    after();
}

// An empty step does nothing, and AbortOperation is dropped without a message.
void Guarded(const std::function<void()> &step)
{
    if (!step)
        return;
    try {
        step();
    } catch (const SqlError &e) {
        // The close is committed and the steps after this one still run:
        // nothing may undo it, so the error is reported here.
        ReportUnraised(lcPos, e);
    } catch (const AbortOperation &) {
    }
}

}  // namespace billpay
