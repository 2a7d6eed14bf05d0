/*
 * Works out table discounts per revenue group for the open bill and writes them onto its lines
 * (ADSSATIR). TDiscountTable::Apply runs applyInChange inside a bill change, or inside the
 * caller's change when the bill is already being edited. The steps run in a fixed order. First the
 * guest profile is read, then the table's earlier marks are cleared and the lines' revenue groups
 * are set. Next the rules in force are read, and the discount of each group is combined and
 * written. Finally all-inclusive lines, the subtotals, and either dropping the hand-chosen rule or
 * applying it are handled. Matches and Combine are pure functions over Rule and GuestProfile
 * values.
 */
#include "pos/DiscountRules.h"

#include "core/session/DbAccess.h"
#include "core/session/Messages.h"
#include "pos/Money.h"
#include "core/base/Prompter.h"
#include "core/session/SettingsCatalogue.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "core/base/TurkishCase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace discountrules {

QString NoRevenueGroupsText()
{
    return QStringLiteral("Ürün Kartlarındaki Gelir Grupları Tanımsız; Indirimler Tablodan Hesaplanamıyor");
}

QString HandRuleDroppedText()
{
    return QStringLiteral("Manual İndirim Uygulanmaz Rezervasyondan Gelen Kullanılacak...");
}

// Splits a list into codes. Letters, digits, '-', '_' and '.' build a code, and any other
// character ends one. For example, "01, 10;x" gives ["01","10","x"]. Empty runs are dropped.
QStringList Codes(const QString &list)
{
    QStringList codes;
    QString code;
    auto flush = [&] {
        if (!code.isEmpty())
            codes << code;
        code.clear();
    };
    for (const QChar c : list) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.'))
            code += c;
        else
            flush();
    }
    flush();
    return codes;
}

// A list with no codes accepts every value. A list with codes needs a non-blank value equal to one
// of them after folding. For example, "Y,I" accepts "y" but not "Y2".
bool ListHas(const QString &list, const QString &value)
{
    const QStringList codes = Codes(list);
    if (codes.isEmpty())
        return true;
    const QString key = turkish::SqlFold(value.trimmed());
    if (key.isEmpty())
        return false;
    return std::any_of(codes.cbegin(), codes.cend(), [&key](const QString &c) { return turkish::SqlFold(c) == key; });
}

bool Matches(const Rule &rule, const GuestProfile &guest, const QString &group)
{
    // The rule must name the group; the other lists may be empty (every value).
    if (Codes(rule.groups).isEmpty() || !ListHas(rule.groups, group))
        return false;
    if (!ListHas(rule.departments, guest.department) || !ListHas(rule.guestGroups, guest.guestGroup) ||
        !ListHas(rule.reservationGroups, guest.reservationGroup) || !ListHas(rule.agencies, guest.agency) ||
        !ListHas(rule.sources, guest.source))
        return false;
    // Visits: 0 or empty is every guest; a minimum of 0 is no minimum.
    if (!rule.visits || *rule.visits == 0)
        return true;
    // A guest matches when their visit count equals the rule's, or when it reaches a positive
    // minimum. For example, visits 3 with minimum 5 accepts a guest with 3 visits or with 7, but
    // not one with 4.
    return *rule.visits == guest.visits || (rule.minVisits && *rule.minVisits > 0 && guest.visits >= *rule.minVisits);
}

GroupRate Combine(const QList<Rule> &rules, const GuestProfile &guest, const QString &group)
{
    // Rates are percentages clamped to 0–100 and turned into fractions. For example, 150 becomes
    // 1.0.
    auto fraction = [](const Rule &r) { return std::clamp(r.rate, 0.0, 100.0) / 100.0; };
    GroupRate result;
    // The best rule of a non-zero priority: the rules come ordered by
    // priority and rate, so the first that matches.
    double r1 = 0;
    // Relies on `rules` being sorted as RulesInForce leaves them, so the first matching rule with
    // a non-zero priority is the lowest priority with the highest rate. Its id is the first in
    // `ids`.
    for (const Rule &r : rules) {
        if (!r.priority || *r.priority == 0 || !Matches(r, guest, group))
            continue;
        r1 = fraction(r);
        result.ids = QString::number(r.id) + QLatin1Char('#');
        break;
    }
    // Every matching rule of priority 0, on top of each other.
    double r2 = 0;
    for (const Rule &r : rules) {
        if (!r.priority || *r.priority != 0 || !Matches(r, guest, group))
            continue;
        // Priority-0 rules stack on what is left after the previous ones. For example, rates of 10
        // and 50 give 1-(0.5)(0.9)=0.55.
        r2 = 1 - (1 - fraction(r)) * (1 - r2);
        result.ids += QString::number(r.id) + QLatin1Char('#');
    }
    // Applies the first-loop rate and the stacked rate one after the other. For example, a best
    // rule of 20 with a stacked 0.55 gives 1-(0.8)(0.45)=0.64, and the ids read like "3#5#7#".
    result.fraction = std::clamp(1 - (1 - r1) * (1 - r2), 0.0, 1.0);
    return result;
}

}  // namespace discountrules

using namespace discountrules;

namespace {

// The width of ADSSATIR.INDID: a long list of rule ids is cut after a whole id.
constexpr int kRuleIdsWidth = 200;


using dbaccess::Query;
using dbaccess::Exec;

QString Text(const QSqlQuery &q, const char *column)
{
    // A column missing from the result gives an empty text instead of an error.
    const int i = q.record().indexOf(QLatin1String(column));
    return i < 0 ? QString() : q.value(i).toString().trimmed();
}

std::optional<int> Whole(const QVariant &v)
{
    // A null or blank value means no value. A numeric text is truncated, so "3.7" gives 3. A
    // non-numeric text also gives no value.
    if (v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<int>(int(d)) : std::nullopt;
}

// A time of day from a setting: "HH:MM:SS" or "HH:MM"; `fallback` otherwise.
QTime SettingTime(const QString &text, const QTime &fallback)
{
    // Tries a time with seconds, then one without. For example, "15:00" gives 15:00:00. Any other
    // text falls back.
    for (const char *format : {"H:mm:ss", "H:mm"}) {
        const QTime t = QTime::fromString(text.trimmed(), QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return fallback;
}

QString ClockText(const QTime &t)
{
    return t.toString(QStringLiteral("HH:mm:ss"));
}

// A number of the bill as the key of a statement ("0" for an empty one).
QString WholeText(double v)
{
    // Truncates the number to a whole number, so 12.9 gives "12".
    return QString::number(qint64(v));
}

QString CutIds(QString ids)
{
    if (ids.size() <= kRuleIdsWidth)
        return ids;
    ids.truncate(kRuleIdsWidth);
    // A long list is cut to kRuleIdsWidth and then back to its last '#', so no partial id is
    // stored. When no '#' falls inside the cut, the result is empty.
    return ids.left(ids.lastIndexOf(QLatin1Char('#')) + 1);
}

// Lines the table may write: not happy hour (an old row may hold no mark).
const QString kNotHappyHour = QStringLiteral(" AND (ADSSATIR.HHOUR=0 OR ADSSATIR.HHOUR IS NULL)");

}  // namespace

TDiscountTable::TDiscountTable(TFDM &fdm) : m_fdm(fdm) {}

TRivuvezDB &TDiscountTable::connection() const
{
    return m_fdm.Connection();
}

int TDiscountTable::billKey() const
{
    return m_fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
}

bool TDiscountTable::Apply()
{
    TDDSet &b = *m_fdm.tAdisyon;
    // A bill that is inactive, empty or still being inserted is left alone and the call returns
    // false.
    if (!b.Active() || b.IsEmpty() || b.GetState() == TDDSet::dsInsert)
        return false;
    const bool editing = b.GetState() == TDDSet::dsEdit;
    QStringList infos, dialogs;
    auto change = [&] {
        // The lists are cleared at the start of each run of the change, so only the messages of a
        // run that completes are shown.
        infos.clear();
        dialogs.clear();
        applyInChange(editing, infos, dialogs);
    };
    bool ok = false;
    if (editing) {
        // A change the caller has under way (a stay being linked) stays its own.
        try {
            // With the bill already being edited, the work joins the caller's change through
            // RunBillChange. An AbortOperation is caught here and reported as false.
            m_fdm.RunBillChange(change);
            ok = true;
        } catch (const AbortOperation &) {
        }
    } else {
        ok = m_fdm.ChangeBill(change);
    }
    if (!ok)
        return false;
    // Messages are shown only after the change has succeeded. Info texts come first, then the
    // message dialogs.
    for (const QString &t : std::as_const(infos))
        ShowInfo(t);
    for (const QString &t : std::as_const(dialogs))
        m_fdm.ShowMessageDialog(t, false, 20);
    return true;
}

void TDiscountTable::applyInChange(bool keepEditing, QStringList &infos, QStringList &dialogs)
{
    // 1. No rule at all: nothing happens.
    {
        // With no rules defined, the bill's lines are left untouched, including the marks from
        // earlier runs.
        auto q = Query(connection(), QStringLiteral("SELECT COUNT(*) FROM INDTANIM"));
        if (!q->next() || q->value(0).toInt() == 0)
            return;
    }
    // 2. Who the bill belongs to.
    const std::optional<GuestProfile> guest = ReadGuestProfile();
    // Only SATIS and ODENMEZ bills get a profile. For any other type, the lines are left as they
    // are.
    if (!guest)
        return;
    // The earlier table marks are cleared before the groups and rules are computed. This keeps
    // lines whose group no longer matches from keeping an old rate. Happy-hour lines are left out.
    const QString key = QString::number(billKey());
    // What the table wrote before comes off (lines with rule ids, the zero
    // price and the hand-chosen rule); the rest of this change writes it again.
    Exec(connection(), QStringLiteral("UPDATE ADSSATIR SET INDORAN=0,INDID=NULL WHERE FISCOUNTER=") + key +
         QStringLiteral(" AND INDID IS NOT NULL AND INDID<>''") + kNotHappyHour);
    // 3. Revenue groups.
    SetLineRevenueGroups();
    const QStringList groups = BillRevenueGroups();
    if (groups.isEmpty()) {
        infos << NoRevenueGroupsText();
    } else {
        // 4. Each group's rules.
        const QList<Rule> rules = RulesInForce(*guest);
        for (const QString &g : groups) {
            const GroupRate rate = Combine(rules, *guest, g);
            // A group whose combined fraction is 0 keeps the cleared lines.
            if (rate.fraction != 0)
                ApplyGroupDiscount(g, rate);
        }
        // 5. All-inclusive guests.
        ApplyAllInclusive();
    }
    // 6. The subtotals of the lines.
    m_fdm.RecalcBillSubtotals();
    // 7. A bill-level discount excludes the rule chosen by hand.
    TDDSet &b = *m_fdm.tAdisyon;
    // INDTOPLAM is compared in cents. Any non-zero bill-level discount clears SECINDID and queues
    // a dialog. When the discount is zero, the hand-chosen rule is written onto the lines instead.
    if (money::Cents(b.AsFloat(QStringLiteral("INDTOPLAM"))) != 0) {
        if (b.AsInteger(QStringLiteral("SECINDID")) != 0) {
            dialogs << HandRuleDroppedText();
            b.SetValue(QStringLiteral("SECINDID"), 0);
        }
    } else {
        ApplyReservationDiscount();
    }
    // While the caller is editing, only the subtotals are recalculated. Otherwise the bill totals
    // are recalculated.
    if (keepEditing)
        m_fdm.RecalcBillSubtotals();
    else
        m_fdm.RecalcBillTotals();
    m_fdm.ReloadLines();
}

std::optional<GuestProfile> TDiscountTable::ReadGuestProfile() const
{
    const TDDSet &b = *m_fdm.tAdisyon;
    const QString type = b.AsString(QStringLiteral("TUR")).trimmed();
    QString select;
    if (type == QLatin1String("SATIS")) {
        // A SATIS bill is read as a member card when OTICKET2 is non-zero and MODANO is "T9999".
        // Otherwise it is read as a hotel stay keyed by MKNO.
        if (b.AsFloat(QStringLiteral("OTICKET2")) != 0 && b.AsString(QStringLiteral("MODANO")) == QLatin1String("T9999"))
            // A member card paid at the till.
            select = QStringLiteral("SELECT 0 as KNO,'' AS EK2,'' AS ACENTA,'' AS REZGRUBU,GRUBU AS CCTYPE,GELISSAYISI FROM MISAFIR "
                                    "WHERE MID=0") +
                     WholeText(b.AsFloat(QStringLiteral("OTICKET2")));
        else
            // A hotel stay.
            select = QStringLiteral("SELECT KNO,CIN.EK2 AS EK2,ACENTA,CIN.GRUP AS REZGRUBU,CCTYPE,CIN.RGUEST AS GELISSAYISI FROM CIN "
                                    "WHERE CIN.KNO=0") +
                     WholeText(b.AsFloat(QStringLiteral("MKNO")));
    } else if (type == QLatin1String("ODENMEZ")) {
        // Staff bills read fixed literal attributes keyed by MUSTERIKODU, with a visit count of 0.
        select = QStringLiteral("SELECT 0 AS KNO,'XXX' AS EK2,'XXX' AS ACENTA,'PERSONEL' AS REZGRUBU,'XXX' AS CCTYPE,'0' AS "
                                "GELISSAYISI FROM PERSONEL WHERE PERSONEL.KODU=") +
                 SQLQuote(b.AsString(QStringLiteral("MUSTERIKODU")));
    } else {
        return std::nullopt;
    }
    GuestProfile g;
    g.date = b.AsDate(QStringLiteral("TARIH"));
    g.time = b.AsTime(QStringLiteral("ASAATI"));
    g.department = b.AsString(QStringLiteral("DEPKODU")).trimmed();
    // A guest that is not found has no attributes: only the rules that ask
    // for none apply.
    auto q = Query(connection(), select);
    // When no row is found, the profile keeps only the bill's date, time and department.
    if (q->next()) {
        g.source = Text(*q, "EK2");
        g.agency = Text(*q, "ACENTA");
        g.reservationGroup = Text(*q, "REZGRUBU");
        g.guestGroup = Text(*q, "CCTYPE");
        g.visits = Whole(q->value(q->record().indexOf(QStringLiteral("GELISSAYISI")))).value_or(0);
    }
    return g;
}

QList<Rule> TDiscountTable::RulesInForce(const GuestProfile &guest) const
{
    // The opening minute against the window's ends, both as "HH:MM:SS".
    const QTime minute = guest.time.isValid() ? QTime(guest.time.hour(), guest.time.minute()) : QTime(0, 0);
    // Style 108 of SQL Server's convert gives "hh:mm:ss", so the window's ends and the time
    // compare as text of the same form.
    const QString time = SQLQuote(ClockText(minute));
    const QDate day = guest.date.isValid() ? guest.date : ProgramDate();
    const QString select =
        QStringLiteral("SELECT * FROM INDTANIM WHERE ((BASTARIH IS NULL) OR (BASTARIH<=") + SQLDate(day) +
        QStringLiteral(")) AND  ((SONTARIH IS NULL) OR (SONTARIH>=") + SQLDate(day) +
        QStringLiteral(")) AND  ((SAAT1 IS NULL)    OR (convert(nvarchar(20),SAAT1,108)<=") + time +
        QStringLiteral(")) AND  ((SAAT2 IS NULL)    OR (convert(nvarchar(20),SAAT2,108)>=") + time +
        QStringLiteral(")) ORDER BY ONCELIGI,INDORAN DESC");
    QList<Rule> rules;
    auto q = Query(connection(), select);
    const QSqlRecord rec = q->record();
    // Columns are looked up by name in the result, so their order in INDTANIM does not matter.
    auto at = [&](const char *column) { return q->value(rec.indexOf(QLatin1String(column))); };
    while (q->next()) {
        Rule r;
        r.id = at("INDID").toInt();
        r.rate = at("INDORAN").toDouble();
        r.priority = Whole(at("ONCELIGI"));
        r.groups = at("URUNGRUBU").toString();
        r.departments = at("DEPART").toString();
        r.guestGroups = at("MISGRUBU").toString();
        r.reservationGroups = at("REZGRUBU").toString();
        r.agencies = at("ACENTA").toString();
        r.sources = at("KAYNAK").toString();
        r.visits = Whole(at("GELISS"));
        r.minVisits = Whole(at("MINGELISS"));
        rules << r;
    }
    // The engines order empty priorities differently; they compete nowhere.
    std::stable_sort(rules.begin(), rules.end(), [](const Rule &a, const Rule &b) {
        // Rules with a priority come before those without. Then lower priority comes first, and
        // higher rate comes first within the same priority. The stable sort keeps the database
        // order for full ties.
        if (a.priority.has_value() != b.priority.has_value())
            return a.priority.has_value();
        if (a.priority && *a.priority != *b.priority)
            return *a.priority < *b.priority;
        return a.rate > b.rate;
    });
    return rules;
}

void TDiscountTable::SetLineRevenueGroups()
{
    const QString key = QString::number(billKey());
    // Copies each product's GGRUP onto the bill's lines. The server uses a correlated subquery,
    // and the other engine uses an UPDATE with a join.
    if (connection().IsServer())
        Exec(connection(), QStringLiteral("UPDATE ADSSATIR SET GGRUP = (SELECT GGRUP FROM URUN WHERE KODU = ADSSATIR.URUNKODU) WHERE FISCOUNTER = ") +
             key);
    else
        Exec(connection(), QStringLiteral("UPDATE ADSSATIR INNER JOIN URUN ON URUN.KODU = ADSSATIR.URUNKODU SET ADSSATIR.GGRUP = URUN.GGRUP WHERE "
                            "FISCOUNTER = ") +
             key);
}

QStringList TDiscountTable::BillRevenueGroups() const
{
    QStringList groups;
    // Gives each distinct revenue group of the bill's non-happy-hour lines, for products whose
    // group exists in GELIRGRUP. Lines of unknown products or groups add nothing.
    auto q = Query(connection(), QStringLiteral("SELECT GELIRGRUP.KODU AS GELIRGRUBU FROM ADSSATIR,GELIRGRUP,URUN WHERE ADSSATIR.FISCOUNTER=0") +
                   QString::number(billKey()) + QStringLiteral(" AND") + QStringLiteral(" ADSSATIR.URUNKODU=URUN.KODU") +
                   kNotHappyHour + QStringLiteral(" AND URUN.GGRUP=GELIRGRUP.KODU") + QStringLiteral(" GROUP BY GELIRGRUP.KODU"));
    while (q->next())
        groups << q->value(0).toString();
    return groups;
}

void TDiscountTable::ApplyGroupDiscount(const QString &group, const GroupRate &rate)
{
    // Writes the group, the cut id list and the fraction onto the bill's non-happy-hour lines
    // whose product belongs to `group`.
    Exec(connection(), QStringLiteral("Update ADSSATIR SET GGRUP=") + SQLQuote(group) + QStringLiteral(",INDID=") + SQLQuote(CutIds(rate.ids)) +
         QStringLiteral(",ADSSATIR.INDORAN=") + FloatToSQL(rate.fraction) + QStringLiteral(" From URUN,GELIRGRUP,ADSSATIR") +
         QStringLiteral(" WHERE ADSSATIR.FISCOUNTER=") + QString::number(billKey()) + kNotHappyHour +
         QStringLiteral(" AND URUN.GGRUP=GELIRGRUP.KODU AND ") + QStringLiteral(" ADSSATIR.URUNKODU=URUN.KODU AND GELIRGRUP.KODU=") +
         SQLQuote(group));
}

void TDiscountTable::ApplyAllInclusive()
{
    const TDDSet &b = *m_fdm.tAdisyon;
    const QString stay = WholeText(b.AsFloat(QStringLiteral("MKNO")));
    QString board;
    {
        auto q = Query(connection(), QStringLiteral("SELECT PAN FROM CIN WHERE KNO=") + stay);
        if (q->next())
            board = q->value(0).toString().trimmed();
    }
    // Only a stay whose PAN is "AI", in any case, gets the all-inclusive pricing. A bill with no
    // stay row reads an empty board and is skipped.
    if (board.compare(QLatin1String("AI"), Qt::CaseInsensitive) != 0)
        return;
    // The window of the day, as times: a setting "15:00" is 15:00:00.
    const QTime start = SettingTime(
        SettingText(settings::AISifirFiyatBasZamani),
        QTime(18, 0));
    const QTime end = SettingTime(
        SettingText(settings::AISifirFiyatBitisZamani),
        QTime(23, 59));
    const QString key = QString::number(billKey());
    {
        // The bill's opening time must fall inside the window, both ends included, compared as
        // "hh:mm:ss" text.
        auto q = Query(connection(), QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE FISCOUNTER=0") + key +
                       QStringLiteral(" AND CONVERT(NVARCHAR(20),ASAATI,8)>=") + SQLQuote(ClockText(start)) +
                       QStringLiteral(" AND CONVERT(NVARCHAR(20),ASAATI,8)<=") + SQLQuote(ClockText(end)));
        if (!q->next())
            return;
    }
    // Earlier 'AI' marks are cleared first. INDORAN 1 then marks every non-happy-hour line of an
    // AI=1 product as fully discounted.
    Exec(connection(), QStringLiteral("UPDATE ADSSATIR SET INDORAN=0,INDID=NULL WHERE INDID='AI' AND FISCOUNTER=") + key);
    Exec(connection(), QStringLiteral("UPDATE ADSSATIR SET INDORAN=1,INDID='AI' FROM ADSSATIR WHERE URUNKODU IN(SELECT KODU FROM URUN WHERE AI=1) "
                        "AND FISCOUNTER=") +
         key + kNotHappyHour);
}

void TDiscountTable::ApplyReservationDiscount()
{
    const int id = m_fdm.tAdisyon->AsInteger(QStringLiteral("SECINDID"));
    // With no hand-chosen rule (SECINDID 0), the lines keep the table's rates.
    if (id == 0)
        return;
    QString groups;
    double rate = 0;
    {
        auto q = Query(connection(), QStringLiteral("SELECT URUNGRUBU,INDORAN FROM INDTANIM WHERE INDID=") + QString::number(id));
        if (!q->next())
            return;   // the rule is gone
        groups = q->value(0).toString();
        rate = q->value(1).toDouble();
    }
    const QStringList codes = Codes(groups);
    // A rule with no group codes writes nothing.
    if (codes.isEmpty())
        return;
    // Whole codes: ",Y,I," holds ",Y," but not ",Y2,".
    const QString list = QLatin1Char(',') + codes.join(QLatin1Char(',')) + QLatin1Char(',');
    // The rule's percentage is clamped and made a fraction, then written with the rule's id. It
    // goes on each non-happy-hour line whose GGRUP, wrapped in commas, occurs in `list`.
    Exec(connection(), QStringLiteral("Update ADSSATIR SET INDID=") + SQLQuote(QString::number(id)) + QStringLiteral(",ADSSATIR.INDORAN=") +
         FloatToSQL(std::clamp(rate, 0.0, 100.0) / 100) + QStringLiteral(" From ADSSATIR") + QStringLiteral(" WHERE ADSSATIR.FISCOUNTER=") +
         QString::number(billKey()) + kNotHappyHour + QStringLiteral(" AND CHARINDEX(','+GGRUP+',',") + SQLQuote(list) +
         QStringLiteral(")>0"));
}
