// What the rules behind the payment windows share (counter payment, table
// payment, room charge, and the close with its postings).
//
// While a payment window is open the bill data module's open bill stays in
// edit: every amount is written into that edit and nothing reaches the
// database before the payment is taken, so "&Vazgeç" drops the edit and the
// bill is as it was. The close itself, with the stored bill locked and read
// again, is CloseBillWithPostings (AccountPosting.h).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TDDSet;

namespace billpay {

// A setting that is on ("1").
bool On(const QString &value);

// The bill is in edit or insert.
bool Editing(const TDDSet &bill);
// Puts the bill into edit unless it already is; SqlError "Adisyon
// düzenlenemedi." when it cannot.
void EnsureEditing(TDDSet &bill);

// A payment window's show: false when no bill is open. Otherwise what the
// caller left unsaved is stored first (that is the bill "&Vazgeç" returns
// to), then `steps` run (they put the bill into edit and fill it); a
// cancelled operation or `steps` answering false gives false, an error is
// raised (SqlError) for the window to report.
bool StartEditing(TDDSet &bill, const std::function<bool()> &steps);

// "&Vazgeç": the pending edit of an open bill is dropped.
void DropPendingEdit(TDDSet &bill);

// A column the window edits; an error of the bill's rules is raised
// (SqlError) and the column keeps its value.
void SetBillValue(TDDSet &bill, const QString &column, const QVariant &value);

// The payment parts set to `cents` (one per column). The parts that become
// zero are set first, so that a rule of the bill (the customer's limit on the
// open account) sees the final split when the others are set. When a rule
// refuses, every part goes back to what it was and the refusal is raised.
void SetPartsZeroFirst(TDDSet &bill, const QStringList &columns, const QList<qint64> &cents);

// "Adisyon Türü Satış Değilse Ödeme Alınamaz; Sadece Kredi Kullanılmalıdır."
QString NonSaleText();
// The checks of "&Ödeme Al" before the close; each shows its refusal and
// answers false when it refuses. No payment part below zero:
bool NoNegativePart(const TDDSet &bill, const QStringList &partColumns);
// The same without a message: a part of `partColumns` is below zero.
bool AnyNegativePart(const TDDSet &bill, const QStringList &partColumns);
// A bill that is no sale goes whole on the open account (`creditColumn`):
bool SaleOrAllOnCredit(const TDDSet &bill, const QString &creditColumn);

// Runs `change`, then `after` (the window's refresh), also when `change`
// raised: the error goes on to the window once `after` has run.
void ThenAlways(const std::function<void()> &change, const std::function<void()> &after);

// A step after the close (printing, the table map): an error is reported
// once (ReportUnraised: logged under zivo.pos with its statement and intent,
// shown in an error box) and the caller goes on; a cancelled operation ends
// quietly, an empty function is skipped.
void Guarded(const std::function<void()> &step);

}  // namespace billpay
