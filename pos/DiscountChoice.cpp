/*
 * Handles, without windows, the discount choices made at the till and in the rule editor. In the
 * rule editor it sets the defaults of a new rule and fills the rule's list columns through the
 * check-list picker. On the open bill it writes or clears the hand-chosen rule and its reason, and
 * carries a member's rate, name and account onto the bill. Each bill write runs inside
 * fdm.ChangeBill; the lambda throws AbortOperation or SqlError to abandon the change, and messages
 * are shown only when ChangeBill reports a change. TransferMember then reruns the discount table
 * and recalculates the totals.
 */
#include "pos/DiscountChoice.h"

#include "core/session/DbAccess.h"
#include "pos/DiscountRules.h"
#include "core/session/Messages.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "core/base/TurkishCase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace discountchoice {

namespace {

using dbaccess::Query;

// A bill counts as open only when tAdisyon exists, is active and holds a record. Every bill
// operation below returns false without a message when it is not.
bool BillOpen(const TFDM &fdm)
{
    return fdm.tAdisyon && fdm.tAdisyon->Active() && !fdm.tAdisyon->IsEmpty();
}

}  // namespace

QString ReasonTooShortText()
{
    return QStringLiteral("İndirim Sebebini Yazınız \rLütfen En Az 6 Harf Giriniz");
}

QString ChosenText(const QString &ruleName)
{
    return ruleName + QStringLiteral(" Seçilmiştir ");
}

QString RemovedText()
{
    return QStringLiteral("Adisyonda Önceden Seçilmiş Olan İndirim Silinmiştir");
}

QString NoRuleText()
{
    return QStringLiteral("Lütfen Listeden Bir İndirim Seçiniz");
}

// ---- The rule editor --------------------------------------------------------------------------

void NewRuleDefaults(TDDSet &rule, const QDate &today)
{
    // The time window spans the whole day, 00:00 to 23:59, and the dates span the whole calendar
    // year of `today`. For example, a rule created in any month of 2024 runs from 1 January to 31
    // December 2024.
    rule.SetValue(QStringLiteral("SAAT1"), QTime(0, 0));
    rule.SetValue(QStringLiteral("SAAT2"), QTime(23, 59));
    rule.SetValue(QStringLiteral("BASTARIH"), QDate(today.year(), 1, 1));
    rule.SetValue(QStringLiteral("SONTARIH"), QDate(today.year(), 12, 31));
}

const QList<PickList> &PickLists()
{
    // Only DepSec stores its codes in Joined form. DepSec and GelirSec list code and name,
    // separated by " " or ":". The other lists have no separator, so they show the bare code.
    static const QList<PickList> lists = {
        {QStringLiteral("DepSec"), QStringLiteral("DEPART"), QStringLiteral("SELECT KODU,ADI FROM DEPART WHERE ISLEMTURU<3"),
         QStringLiteral(" "), StoredForm::Joined},
        {QStringLiteral("GelirSec"), QStringLiteral("URUNGRUBU"), QStringLiteral("SELECT KODU,ADI FROM GELIRGRUP"), QStringLiteral(":"),
         StoredForm::Followed},
        {QStringLiteral("AcSec"), QStringLiteral("ACENTA"), QStringLiteral("SELECT KODU FROM ACENTA"), QString(), StoredForm::Followed},
        {QStringLiteral("KaynakSec"), QStringLiteral("KAYNAK"), QStringLiteral("SELECT * FROM REZKAYNAK"), QString(),
         StoredForm::Followed},
        {QStringLiteral("MisGrupSec"), QStringLiteral("MISGRUBU"), QStringLiteral("SELECT * FROM MISGRUP"), QString(),
         StoredForm::Followed},
        {QStringLiteral("RezGrupSec"), QStringLiteral("REZGRUBU"), QStringLiteral("SELECT * FROM REZGRUP"), QString(),
         StoredForm::Followed},
    };
    return lists;
}

// Buttons match case-insensitively, so "depsec" finds DepSec. An unknown button yields nullptr,
// which callers must check.
const PickList *FindPickList(const QString &button)
{
    for (const PickList &l : PickLists())
        if (l.button.compare(button, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

QList<PickEntry> Entries(TRivuvezDB &db, const PickList &list)
{
    QList<PickEntry> entries;
    auto q = Query(db, list.select);
    // An entry shows "code + separator + name" only when the list has a separator and its
    // statement returns a second column. Otherwise the entry's text is the code itself.
    const bool named = !list.separator.isEmpty() && q->record().count() > 1;
    while (q->next()) {
        const QString code = q->value(0).toString().trimmed();
        // Rows with a blank code are dropped, so they can never be ticked or stored.
        if (code.isEmpty())
            continue;
        entries.append({named ? code + list.separator + q->value(1).toString().trimmed() : code, code});
    }
    return entries;
}

bool Ticked(const QString &column, const QString &code)
{
    // The code and each of the column's codes are folded before comparing, and whole codes are
    // compared. For example, column "01,10" ticks 01 but not 1. A blank code is never ticked.
    const QString key = turkish::SqlFold(code.trimmed());
    if (key.isEmpty())
        return false;
    const QStringList codes = discountrules::Codes(column);
    return std::any_of(codes.cbegin(), codes.cend(), [&key](const QString &c) { return turkish::SqlFold(c) == key; });
}

// For the codes ["Y","I"], Joined gives "Y,I" and Followed gives "Y,I,". No codes gives an empty
// text in both forms.
QString Stored(const QStringList &codes, StoredForm form)
{
    if (form == StoredForm::Joined)
        return codes.join(QLatin1Char(','));
    QString text;
    for (const QString &c : codes)
        text += c + QLatin1Char(',');
    return text;
}

// Shows the picker with every entry's tick taken from the current column text. The new text is
// built from the ticks in list order.
std::optional<QString> Pick(TRivuvezDB &db, const PickList &list, const QString &current)
{
    const QList<PickEntry> entries = Entries(db, list);
    QStringList items;
    QList<bool> checked;
    for (const PickEntry &e : entries) {
        items << e.text;
        checked << Ticked(current, e.code);
    }
    // Returns nothing when no picker is installed or when the picker reports that it was closed
    // without taking. In both cases the column stays as it was.
    if (!PickFromCheckList || !PickFromCheckList(items, checked))
        return std::nullopt;
    QStringList codes;
    // The loop is bounded by both sizes, so a picker that changes the length of `checked` cannot
    // index past the entries.
    for (int i = 0; i < entries.size() && i < checked.size(); ++i)
        if (checked.at(i))
            codes << entries.at(i).code;
    return Stored(codes, list.form);
}

// ---- The rule chosen by hand ----------------------------------------------------------------

bool ReasonAccepted(const QString &reason)
{
    // Blanks at the ends are trimmed before counting. For example, "  abc  " counts as 3
    // characters and is refused.
    return reason.trimmed().size() >= kMinReason;
}

bool ChooseRule(TFDM &fdm, int ruleId, const QString &ruleName, const QString &reason)
{
    // The reason is checked before the bill, so a short reason gets its message even when no bill
    // is open.
    if (!ReasonAccepted(reason)) {
        fdm.ShowMessageDialog(ReasonTooShortText(), false, 20, kMaroon);
        return false;
    }
    if (!BillOpen(fdm))
        return false;
    if (ruleId == 0) {
        fdm.ShowMessageDialog(NoRuleText(), false, 20, kMaroon);
        return false;
    }
    TDDSet &b = *fdm.tAdisyon;
    const bool changed = fdm.ChangeBill([&] {
        // The rule must still be one the till may choose.
        auto q = Query(fdm.Connection(), QStringLiteral("SELECT INDID FROM INDTANIM WHERE INDID=? AND POSIND<>0"), {ruleId});
        if (!q->next())
            throw SqlError(TDDSet::LostUpdateText());
        // Edit is called only from browse state. A bill that is already being edited is written in
        // its current state.
        if (b.GetState() == TDDSet::dsBrowse && !b.Edit())
            throw AbortOperation();
        b.SetValue(QStringLiteral("SECINDID"), ruleId);
        b.SetValue(QStringLiteral("INDSEBEP"), reason.trimmed());
        if (!b.Post())
            throw AbortOperation();
    });
    if (changed)
        fdm.ShowMessageDialog(ChosenText(ruleName), false, 20, kMaroon);
    return changed;
}

// SECINDID is set to 0 and the message is shown even when no rule was chosen, as long as a bill is
// open.
bool RemoveRule(TFDM &fdm)
{
    if (!BillOpen(fdm))
        return false;
    TDDSet &b = *fdm.tAdisyon;
    const bool changed = fdm.ChangeBill([&] {
        if (b.GetState() == TDDSet::dsBrowse && !b.Edit())
            throw AbortOperation();
        b.SetValue(QStringLiteral("SECINDID"), 0);
        if (!b.Post())
            throw AbortOperation();
    });
    if (changed)
        fdm.ShowMessageDialog(RemovedText(), false, 20, kMaroon);
    return changed;
}

// ---- Members ------------------------------------------------------------------------------------

std::optional<MemberSearch> MemberCondition(const QString &name, const QString &card)
{
    // A name takes precedence over a card number. For example, name "ali" gives the condition "
    // ADI LIKE ?" with the value "%ali%". When both inputs are blank, the result is nothing.
    if (!name.trimmed().isEmpty())
        return MemberSearch{QStringLiteral(" ADI LIKE ?"), {QLatin1Char('%') + name.trimmed() + QLatin1Char('%')}};
    if (!card.trimmed().isEmpty())
        return MemberSearch{QStringLiteral(" KARTNO = ?"), {card.trimmed()}};
    return std::nullopt;
}

bool TransferMember(TFDM &fdm, int memberId)
{
    if (!BillOpen(fdm))
        return false;
    TDDSet &b = *fdm.tAdisyon;
    const bool changed = fdm.ChangeBill([&] {
        auto m = Query(fdm.Connection(), QStringLiteral("SELECT ADI,KARTNO,INDORAN FROM MISAFIR WHERE MID=?"), {memberId});
        // A member who was deleted since the list was shown abandons the change with the
        // lost-update text.
        if (!m->next())
            throw SqlError(TDDSet::LostUpdateText());
        const QString name = m->value(0).toString().trimmed();
        const QString card = m->value(1).toString().trimmed();
        const double rate = m->value(2).toDouble();
        // The member's account: the one active card that carries the member's
        // card number. The member's key is no customer key.
        int account = 0;
        // The account is 0 unless exactly one active MUSTERI row has the member's card number. A
        // member without a card number gets no account.
        if (!card.isEmpty()) {
            auto c = Query(fdm.Connection(), QStringLiteral("SELECT MUSTERIID FROM MUSTERI WHERE IPTAL=0 AND KARTNO=?"), {card});
            if (c->next()) {
                account = c->value(0).toInt();
                if (c->next())
                    account = 0;   // two cards with one number: no account is the right one
            }
        }
        if (b.GetState() == TDDSet::dsBrowse && !b.Edit())
            throw AbortOperation();
        // The account first: its link sets the customer's own rate, which the member's replaces.
        b.SetValue(QStringLiteral("MUSTERIID"), account);
        b.SetValue(QStringLiteral("INDORAN"), rate);
        b.SetValue(QStringLiteral("MUSTERIADI"), name);
        b.SetValue(QStringLiteral("TICKETTURU"), name);
        if (!b.Post())
            throw AbortOperation();
    });
    if (!changed)
        return false;
    // The installed ApplyDiscountTable hook runs when present; otherwise a TDiscountTable on this
    // module applies the table. Either runs after the member change has been committed.
    if (fdm.ApplyDiscountTable)
        fdm.ApplyDiscountTable();
    else
        TDiscountTable(fdm).Apply();
    // The totals are recalculated in a separate change, and only if the bill is still open after
    // the discount table has run.
    if (BillOpen(fdm))
        fdm.ChangeBill([&] { fdm.RecalcBillTotals(); });
    return true;
}

}  // namespace discountchoice
