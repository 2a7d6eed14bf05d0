// The discount table: the rules of INDTANIM applied to the open bill.
//
// Hotel guests, members and staff get discounts by rules. The main window's
// ApplyDiscountTable (TDiscountTable::Apply) finds who the open bill belongs to
// (a hotel stay, a member card or a staff account), chooses for each revenue
// group of the bill's lines the rules that match the bill's date, opening
// time, department and the guest's profile, combines them into one discount
// fraction and writes it with the rules' ids into the lines; then the
// zero-price window of all-inclusive guests and the rule chosen by hand
// (SECINDID). The bill's totals follow from the line discounts.
//
// How a rule matches:
//   - BASTARIH / SONTARIH: the bill's date lies between them (empty: open);
//   - SAAT1 / SAAT2: the bill's opening minute lies between them, compared
//     as times of day (empty: open);
//   - DEPART, MISGRUBU, REZGRUBU, ACENTA, KAYNAK: empty, or the bill's value
//     is one of the list's codes; URUNGRUBU must name the revenue group. A
//     list is codes separated by "," (or any character other than a letter, a
//     digit, "-", "_" and "."), matched as whole codes without regard to
//     letter case: a rule for group "1" does not hit group "10". A guest
//     attribute that is empty matches only empty lists;
//   - GELISS: empty or 0 matches every guest; otherwise the guest's visits
//     equal it, or reach MINGELISS when that is above 0.
// Among the matching rules with a priority other than 0 the one with the
// lowest priority number wins, and among those the highest rate; all matching
// rules of priority 0 stack on top of it: 1 - (1 - r1) x (1 - r2 ...). Rates
// are taken between 0 and 100 %.
//
// Every application starts from the bill as the table leaves it: the
// discounts the table wrote before (lines with rule ids) are taken off first,
// so a rule that no longer matches, a guest that changed or a hand-chosen rule
// that was removed leaves no discount behind. Lines of happy hour (HHOUR) are
// never touched.
//
// The whole application is one change of the bill (TFDM::RunBillChange): the
// stored bill is locked and read first, the lines and the totals are written
// together or not at all.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

class TFDM;
class TRivuvezDB;

namespace discountrules {

// ---- Texts -----------------------------------------------------------------------
QString NoRevenueGroupsText();   // "Ürün Kartlarındaki Gelir Grupları Tanımsız; Indirimler Tablodan Hesaplanamıyor"
QString HandRuleDroppedText();   // "Manual İndirim Uygulanmaz Rezervasyondan Gelen Kullanılacak..."

// ---- Lists ----------------------------------------------------------------------------
// The codes of a list column, in order, blanks and empty entries left out.
QStringList Codes(const QString &list);
// True when `list` is empty (every value), or `value` is one of its codes
// (without regard to letter case). An empty value is in no list but the empty one.
bool ListHas(const QString &list, const QString &value);

// ---- Guests and rules ------------------------------------------------------------------
// Who the bill belongs to, as the rules see it.
struct GuestProfile {
    QDate date;                 // the bill's TARIH
    QTime time;                 // its opening time ASAATI
    QString department;         // DEPKODU
    int visits = 0;             // number of visits
    QString agency;             // ACENTA
    QString source;             // source code (CIN.EK2)
    QString guestGroup;         // CCTYPE, the member group
    QString reservationGroup;   // CIN.GRUP, "PERSONEL" for staff
};

// A rule of INDTANIM as the matching reads it.
struct Rule {
    int id = 0;
    double rate = 0;            // INDORAN in percent
    std::optional<int> priority;   // ONCELIGI (empty: the rule competes nowhere)
    QString groups;             // URUNGRUBU
    QString departments;        // DEPART
    QString guestGroups;        // MISGRUBU
    QString reservationGroups;  // REZGRUBU
    QString agencies;           // ACENTA
    QString sources;            // KAYNAK
    std::optional<int> visits;     // GELISS
    std::optional<int> minVisits;  // MINGELISS
};

// The rule matches the guest for the revenue group (the lists and the visits;
// date and time are the query's, RulesInForce).
bool Matches(const Rule &rule, const GuestProfile &guest, const QString &group);

// The combined discount of a revenue group: the fraction 0 to 1 and the ids
// of the rules applied, each followed by "#", the priority rule first.
struct GroupRate {
    double fraction = 0;
    QString ids;
};
// `rules` in the order of priority, then rate from the highest (as
// RulesInForce gives them).
GroupRate Combine(const QList<Rule> &rules, const GuestProfile &guest, const QString &group);

}  // namespace discountrules

// TFMain.ApplyDiscountTable on the open bill of the bill data module.
class TDiscountTable
{
public:
    explicit TDiscountTable(TFDM &fdm);

    // Applies the table to the open bill (see above). Nothing happens without
    // rules, without an open stored bill, or for a bill type without guest
    // attributes. A bill that was being edited (a stay just linked) stays in
    // edit with its new subtotals; otherwise the bill is posted. Nothing of a
    // failed application is kept: on the posted bill the failure is shown
    // (TFDM::ChangeBill), in an edit it is raised (SqlError) for the window
    // to report. Messages for the cashier are shown after the change. False
    // when it failed.
    bool Apply();

    // The steps, inside a change of the bill (they throw SqlError).
    // The guest of the open bill; none for a bill type without guest attributes.
    std::optional<discountrules::GuestProfile> ReadGuestProfile() const;
    // The rules in force on the bill's date and at its opening minute, in the
    // order of priority and rate.
    QList<discountrules::Rule> RulesInForce(const discountrules::GuestProfile &guest) const;
    // The lines take their product's revenue group.
    void SetLineRevenueGroups();
    // The revenue groups of the bill's lines (not happy hour) known in GELIRGRUP.
    QStringList BillRevenueGroups() const;
    // Writes a group's discount into its lines.
    void ApplyGroupDiscount(const QString &group, const discountrules::GroupRate &rate);
    // The zero price of all-inclusive guests inside the window of the day.
    void ApplyAllInclusive();
    // The rule chosen by hand on the lines of its groups (SECINDID).
    void ApplyReservationDiscount();

private:
    void applyInChange(bool keepEditing, QStringList &infos, QStringList &dialogs);
    int billKey() const;
    // The bill module's connection: every statement of the table runs in the
    // bill's change.
    TRivuvezDB &connection() const;

    TFDM &m_fdm;
};
