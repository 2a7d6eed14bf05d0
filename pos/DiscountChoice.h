// Around the discount rules of INDTANIM, without windows: the rule editor's
// new-rule defaults and its six pick lists, the rule chosen by hand for the
// open bill with its reason, and the member search with the transfer of the
// member's discount to the open bill.
//
// Pick lists: each list column of a rule is filled from a code table through
// the check-list picker (PickFromCheckList). An entry is ticked when its code
// is one of the column's codes, compared as whole codes the way the discount
// table reads them ("01,10" ticks 01 and 10, never 1). The ticked entries, in
// list order, are stored joined by "," (departments) or each followed by ","
// (the others).
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

class TDDSet;
class TFDM;
class TRivuvezDB;

namespace discountchoice {

// ---- Texts ------------------------------------------------------------------------------
QString ReasonTooShortText();   // "İndirim Sebebini Yazınız \rLütfen En Az 6 Harf Giriniz"
QString ChosenText(const QString &ruleName);   // name + " Seçilmiştir "
QString RemovedText();          // "Adisyonda Önceden Seçilmiş Olan İndirim Silinmiştir"
QString NoRuleText();           // no hand-selectable rule under the cursor
constexpr quint32 kMaroon = 0x800000;
constexpr int kMinReason = 6;

// ---- The rule editor --------------------------------------------------------------------
// A new rule: the whole day and the whole year of `today`.
void NewRuleDefaults(TDDSet &rule, const QDate &today);

enum class StoredForm {
    Joined,     // "01,03"
    Followed    // "Y,I,"
};
struct PickList {
    QString button;     // the editor's button (DepSec, GelirSec, ...)
    QString column;     // the rule's column
    QString select;     // the list's statement
    QString separator;  // between code and name in an entry (" ", ":"), empty: the first column alone
    StoredForm form = StoredForm::Followed;
};
// The six lists, in the editor's order.
const QList<PickList> &PickLists();
const PickList *FindPickList(const QString &button);

struct PickEntry {
    QString text;   // as listed
    QString code;   // what is stored
};
// The entries of a list, from its statement run on `db`. Throws SqlError.
QList<PickEntry> Entries(TRivuvezDB &db, const PickList &list);
// The entry's code is one of the column's codes.
bool Ticked(const QString &column, const QString &code);
// The column's text of the ticked codes.
QString Stored(const QStringList &codes, StoredForm form);
// Opens the picker over the list with the column's codes ticked; the new
// column text, or nothing when the picker was closed without taking. Throws
// SqlError.
std::optional<QString> Pick(TRivuvezDB &db, const PickList &list, const QString &current);

// ---- The rule chosen by hand ------------------------------------------------------------
// True when the reason is long enough (6 characters, blanks at the ends not counted).
bool ReasonAccepted(const QString &reason);
// The rule changes below run on the bill module's connection, in the bill's change.
// Writes the rule and the reason on the open bill in one change of the bill.
// A short reason is refused with the large message (nothing changes). After
// the change the large message names the rule. False when nothing changed.
bool ChooseRule(TFDM &fdm, int ruleId, const QString &ruleName, const QString &reason);
// Takes the chosen rule off the open bill (SECINDID 0) and says so, also when
// none was chosen.
bool RemoveRule(TFDM &fdm);

// ---- Members ------------------------------------------------------------------------------
// The member list's condition for a search: by name (part of ADI, letters
// folded) when `name` is not empty, else by card number, else none (the
// previous result stays). Values are bound ("?" in the condition).
struct MemberSearch {
    QString condition;
    QVariantList values;
};
std::optional<MemberSearch> MemberCondition(const QString &name, const QString &card);
// The member's discount on the open bill: INDORAN := the member's rate,
// MUSTERIADI and TICKETTURU := the member's name, the customer account := the
// active card that carries the member's card number (none: no account), then
// the discount table and the totals. Nothing when no bill is open. False when
// nothing changed.
bool TransferMember(TFDM &fdm, int memberId);

}  // namespace discountchoice
