/*
 * Builds a point-of-sale X report as a list of text lines, most of them 31 characters wide. Run
 * checks the password, and Produce then clears Totals, adds up the bills that BillFilter selects,
 * and has XReportText append the report's sections to Lines in printout order. A query run through
 * MustQuery throws, and Run catches the SqlError, clears Lines and shows the message. Sections
 * that use Query instead drop only their own rows when it fails. The sold lines are read once and
 * shared by the product section and the raw-material cost, and PrintOnRawPrinter sends the
 * finished lines to a printer.
 */
#include "reports/XReport.h"

#include "core/base/Clock.h"
#include "core/session/DbAccess.h"
#include "core/session/Messages.h"
#include "core/base/Prompter.h"
#include "reports/RawPrinting.h"
#include "reports/ReportNumber.h"
#include "core/session/TFSDM.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>

// Process-wide default that the constructor copies into each report's GeneralMode, so changing it
// later leaves reports already built unchanged.
bool GeneralXReportMode = false;

namespace {

// Width of the report lines: Row fills its gap up to it, and kDash is a full-width rule.
const int kWidth = 31;
const QString kDash = QString(kWidth, QLatin1Char('-'));
// Same 31 columns, split so that the last 5 line up with the share column of the payment and type
// rows.
const QString kShortDash = QStringLiteral("------------------------- -----");
const QString kBanner = QStringLiteral(" ***** RIVUVEZ POS SISTEM *****");

// A printf-like picture after parsing. precision stays -1 when the picture gives no ".", and type
// is stored upper-cased.
struct Picture {
    bool left = false;
    int width = 0;
    int precision = -1;
    QChar type;
    bool percent = false;
};

// Reads, in order, an optional "%", an optional "-", the width digits, "." with the precision
// digits, then one type character; percent is set only when exactly "%%" follows. Example:
// "%5.0F%%" gives width 5, precision 0, type F and percent; "%-14.14S" gives left, width 14,
// precision 14, type S. Parts that are missing keep their defaults.
Picture ParsePicture(const QString &picture)
{
    Picture s;
    int i = 0;
    if (i < picture.size() && picture.at(i) == QLatin1Char('%'))
        ++i;
    if (i < picture.size() && picture.at(i) == QLatin1Char('-')) {
        s.left = true;
        ++i;
    }
    while (i < picture.size() && picture.at(i).isDigit())
        s.width = s.width * 10 + picture.at(i++).digitValue();
    if (i < picture.size() && picture.at(i) == QLatin1Char('.')) {
        ++i;
        // A "." with no digits after it, as in "%5.F", still means zero decimals.
        s.precision = 0;
        while (i < picture.size() && picture.at(i).isDigit())
            s.precision = s.precision * 10 + picture.at(i++).digitValue();
    }
    if (i < picture.size())
        s.type = picture.at(i++).toUpper();
    // Anything after the type other than exactly "%%" is ignored.
    s.percent = picture.mid(i) == QLatin1String("%%");
    return s;
}

// Only pads and never cuts: text wider than the width comes back whole, so a large amount makes
// its line longer than kWidth.
QString Pad(const QString &text, const Picture &s)
{
    if (text.size() >= s.width)
        return text;
    const QString fill(s.width - text.size(), QLatin1Char(' '));
    return s.left ? text + fill : fill + text;
}

// The short-date and time texts of the heading.
QString ShortDate(const QDate &d)
{
    return d.toString(dialect::ShortDateFormat());
}

// Left text and right text on one line of the report's width.
QString Row(const QString &left, const QString &right)
{
    // The gap never goes below zero: when the two texts together exceed 31 characters they are
    // joined with no blank, and the line runs past the width.
    const int gap = std::max(0, int(kWidth - left.size() - right.size()));
    return left + QString(gap, QLatin1Char(' ')) + right;
}

// Percentage of whole, with a zero whole treated as 1 to avoid dividing by zero. Share(50, 200) is
// 25 and Share(50, 0) is 5000.
double Share(double part, double whole)
{
    return part / (whole == 0 ? 1 : whole) * 100;
}

// Rows of a query on the main connection.
struct Result {
    QStringList names;
    std::vector<QVariantList> rows;
    int col(const QString &name) const { return int(names.indexOf(name.toUpper())); }
    double number(size_t r, const QString &name) const
    {
        const int c = col(name);
        return c < 0 ? 0 : rows[r].at(c).toDouble();
    }
    QString text(size_t r, const QString &name) const
    {
        const int c = col(name);
        return c < 0 || rows[r].at(c).isNull() ? QString() : rows[r].at(c).toString();
    }
};

// Resets out first, so a failed query leaves no rows behind. error may be null, and without a
// connection it receives the no-connection text. Every row is copied into memory before the
// function returns.
bool Query(TRivuvezDB *db, const QString &sql, Result &out, QString *error)
{
    out = Result();
    if (!db) {
        if (error)
            *error = TRivuvezDB::NoConnectionText();
        return false;
    }
    auto q = db->Run(sql, error);
    if (!q)
        return false;
    const QSqlRecord rec = q->record();
    for (int i = 0; i < rec.count(); ++i)
        out.names << rec.fieldName(i).toUpper();
    while (q->next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << q->value(i);
        out.rows.push_back(std::move(row));
    }
    return true;
}

// A query whose failure ends the run.
Result MustQuery(TRivuvezDB *db, const QString &sql)
{
    Result r;
    QString err;
    if (!Query(db, sql, r, &err))
        throw db ? db->FailureError(err) : SqlError(err);
    return r;
}

// Grouped rows in the order of their first columns (the statements leave it open).
void SortRows(Result &r, const QList<int> &columns)
{
    std::stable_sort(r.rows.begin(), r.rows.end(), [&columns](const QVariantList &a, const QVariantList &b) {
        for (int c : columns) {
            const QVariant &x = a.at(c), &y = b.at(c);
            const bool numeric = x.typeId() != QMetaType::QString && y.typeId() != QMetaType::QString &&
                                 !x.isNull() && !y.isNull();
            if (numeric) {
                if (x.toDouble() != y.toDouble())
                    return x.toDouble() < y.toDouble();
                continue;
            }
            const int k = QString::compare(x.isNull() ? QString() : x.toString(), y.isNull() ? QString() : y.toString());
            if (k != 0)
                return k < 0;
        }
        // Rows equal on every key column are not "less", which keeps the ordering strict.
        return false;
    });
}

// A sum as SQL's SUM adds up: null until a value that is not null comes.
struct NullableSum {
    bool any = false;
    double value = 0;
    void add(const QVariant &v)
    {
        if (v.isNull())
            return;
        value += v.toDouble();
        any = true;
    }
    QVariant result() const { return any ? QVariant(value) : QVariant(); }
};

// The raw-material cost per stock item (STOKKODU, STOKADI, TADET, TTUTAR)
// from the sold lines' sums per product and price (URUNKODU, ADETT) and the
// recipe rows joined to their stock items (URUNKODU, STOKKODU, STOKADI, ORAN,
// SONALISF): per stock item, the sum over the recipe rows of the product's
// quantity times ORAN (and times SONALISF), as SQL adds them up (a null
// factor leaves the term out; a group of null terms is null).
Result RawMaterialCost(const Result &sold, const Result &recipes)
{
    // Keyed by the product code as text, so rows of the same product at different prices add into
    // one quantity. Rows with a null code are skipped.
    QHash<QString, NullableSum> quantity;   // sold products (with a key) and their quantities
    const int soldCode = sold.col(QStringLiteral("URUNKODU")), soldQuantity = sold.col(QStringLiteral("ADETT"));
    for (const QVariantList &row : sold.rows)
        if (!row.at(soldCode).isNull())
            quantity[row.at(soldCode).toString()].add(row.at(soldQuantity));
    struct Group {
        QVariant code, name;
        NullableSum amount, cost;
    };
    std::vector<Group> groups;
    QHash<QString, size_t> index;   // the stock item's code, then its name
    for (const QVariantList &row : recipes.rows) {
        const QVariant &product = row.at(0);
        // Recipe rows of products that were not sold, or that have a null product, are skipped
        // before any group is made for them.
        const auto q = product.isNull() ? quantity.constEnd() : quantity.constFind(product.toString());
        if (q == quantity.constEnd())
            continue;
        const QVariant &code = row.at(1), &name = row.at(2), &rate = row.at(3), &price = row.at(4);
        // The NUL character separates the code from the name. The "N"/"V" marker keeps a null name
        // and an empty name in separate groups, as GROUP BY would.
        const QString key = code.toString() + QChar(0) + (name.isNull() ? QStringLiteral("N") : QStringLiteral("V") + name.toString());
        auto at = index.constFind(key);
        // Groups keep the order in which they were first met, and are created before the null
        // checks below. A stock item whose every term is null is therefore still listed, with null
        // sums.
        if (at == index.constEnd()) {
            at = index.insert(key, groups.size());
            groups.push_back({code, name, {}, {}});
        }
        Group &g = groups[*at];
        // any is false when every quantity of the product was null; together with a null ORAN this
        // leaves the term out.
        if (!q->any || rate.isNull())
            continue;
        const double amount = q->value * rate.toDouble();
        g.amount.add(amount);
        // A null price leaves out only the cost term; the quantity still counts.
        if (!price.isNull())
            g.cost.add(amount * price.toDouble());
    }
    Result r;
    r.names = {QStringLiteral("STOKKODU"), QStringLiteral("STOKADI"), QStringLiteral("TADET"), QStringLiteral("TTUTAR")};
    for (const Group &g : groups)
        r.rows.push_back({g.code, g.name, g.amount.result(), g.cost.result()});
    return r;
}

// True only when the parameter reads exactly "1"; def is handed to ReadParam as the default value.
bool On(const QString &section, const QString &key, const QString &def)
{
    return ReadParam(section, key, def) == QLatin1String("1");
}

}  // namespace

// "N" uses ReportDecimal with the picture's decimals, or 2 when it gives none. "F" does the same
// and then removes the thousands dots. "G" writes up to precision significant digits (15 when none
// are given) with "," as the decimal mark. Any other type writes 15 significant digits and keeps
// ".". Padding comes before the "%" is appended, so "%5.0F%%" of 12.5 gives "   13%", six
// characters.
QString FormatReportValue(const QString &pictureText, double value)
{
    const Picture s = ParsePicture(pictureText);
    QString t;
    if (s.type == QLatin1Char('N')) {
        t = ReportDecimal::FromDouble(value).Format(s.precision < 0 ? 2 : s.precision);
    } else if (s.type == QLatin1Char('F')) {
        t = ReportDecimal::FromDouble(value).Format(s.precision < 0 ? 2 : s.precision);
        t.remove(QLatin1Char('.'));
    } else if (s.type == QLatin1Char('G')) {
        t = QString::number(value, 'g', s.precision > 0 ? s.precision : 15);
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    } else {
        t = QString::number(value, 'g', 15);
    }
    t = Pad(t, s);
    if (s.percent)
        t += QLatin1Char('%');
    return t;
}

// The precision cuts the text and the width pads it, so "%-14.14S" always yields exactly 14
// characters, while "%-15S" only pads. The type letter plays no part.
QString FormatReportText(const QString &pictureText, const QString &text)
{
    const Picture s = ParsePicture(pictureText);
    QString t = text;
    if (s.precision >= 0 && t.size() > s.precision)
        t = t.left(s.precision);
    return Pad(t, s);
}

// ---- TXReport ---------------------------------------------------------------------

TXReport::TXReport(TRivuvezDB *db) : m_db(db)
{
    GeneralMode = GeneralXReportMode;
}

// Uses Clock when it is set, and the zclock's current time otherwise.
QDateTime TXReport::now() const
{
    return Clock ? Clock() : zclock::Now();
}

// The receipt-only password is checked first, so an entry that matches both gives ReceiptOnly. The
// entry is recorded as a success when either password matches.
TXReport::Access TXReport::PasswordAccess(const QString &entered)
{
    // One entry checked against both passwords: its failures count once,
    // under "X Raporu"; inside their wait nothing is checked.
    const QString counted = QStringLiteral("X Raporu");
    if (SettingPasswordWaitRefused(CoreValues.ProgramName, counted))
        return Access::Denied;
    Access access = Access::Denied;
    if (SettingPasswordIs(CoreValues.ProgramName, QStringLiteral("X Raporu Sadece Fişliler"), QStringLiteral("738"), entered))
        access = Access::ReceiptOnly;
    else if (SettingPasswordIs(CoreValues.ProgramName, counted, QString(), entered))
        access = Access::Full;
    CountSettingPasswordEntry(CoreValues.ProgramName, counted, access != Access::Denied);
    return access;
}

// ReceiptOnly is set only when access is granted; a refused entry leaves it unchanged, shows
// "Yetkiniz Yok" and returns false.
bool TXReport::CheckXReportPassword()
{
    // After repeated failures the box is not shown until the wait has passed.
    if (SettingPasswordWaitRefused(CoreValues.ProgramName, QStringLiteral("X Raporu")))
        return false;
    QString entered;
    if (!CurrentPrompter()->inputPassword(QStringLiteral("X Raporu Şifresini Giriniz"), entered))
        entered.clear();   // the dialog's cancel leaves the entry empty
    const Access a = PasswordAccess(entered);
    entered.fill(QLatin1Char(' '));
    if (a == Access::Denied) {
        ShowError(QStringLiteral("Yetkiniz Yok"));
        return false;
    }
    ReceiptOnly = a == Access::ReceiptOnly;
    return true;
}

// Order of precedence: a key table, then a key list, then the department (or every bill in general
// mode). Only the department form adds the receipt condition. An empty key list gives " 1=0 " so
// that no bill matches, rather than an empty "IN ()". Keys {3,7} give " ADISYON.FISCOUNTER IN
// (3,7) ". Each form carries blanks at both ends because it is spliced after "WHERE" or "AND".
QString TXReport::BillFilter() const
{
    if (!BillKeyTable.isEmpty())
        return QStringLiteral(" ADISYON.FISCOUNTER IN (SELECT FISCOUNTER FROM ") + BillKeyTable + QStringLiteral(") ");
    if (BillKeys) {
        if (BillKeys->isEmpty())
            return QStringLiteral(" 1=0 ");
        QStringList keys;
        keys.reserve(BillKeys->size());
        for (int k : *BillKeys)
            keys << QString::number(k);
        return QStringLiteral(" ADISYON.FISCOUNTER IN (") + keys.join(QLatin1Char(',')) + QStringLiteral(") ");
    }
    QString f = GeneralMode ? QStringLiteral(" 1=1 ")
                            : QStringLiteral(" ADISYON.DEPKODU=") + SQLQuote(DepartmentCode) + QStringLiteral(" ");
    if (ReceiptOnly)
        f += QStringLiteral(" AND FISLI=") + dbaccess::Require(m_db).Driver().FlagLiteral(true);
    return f;
}

void TXReport::ClearXReportTotals()
{
    // Only the totals: the report never deletes anything (lines without a
    // bill are left to the bill operations that made them).
    Totals = XReportTotals();
}

// Adds onto Totals without resetting them, so ClearXReportTotals must run first, as Produce does.
void TXReport::CollectXReportTotals()
{
    const Result bills = MustQuery(m_db, QStringLiteral("SELECT TUR,ONAKIT,OKK,OTICKET,OTICKET2,OTICKET3,OTICKET4,OACIK,"
                                                  "TOPLAM,INDTOPLAM,SERVISTUTAR,KISI FROM ADISYON WHERE ") +
                                   BillFilter());
    // With RefuseWithoutBills set, an empty selection ends the run with this message instead of
    // printing a report of zeros.
    if (bills.rows.empty() && RefuseWithoutBills)
        throw SqlError(QStringLiteral("X Raporu Almak İçin Adisyon Yok"));
    XReportTotals &t = Totals;
    // Example: two SATIS bills with TOPLAM 100 and 50, ONAKIT 100 and OKK 40 give received 140,
    // sales 150, bills 2, and a KALAN of 10 on the printout.
    for (size_t r = 0; r < bills.rows.size(); ++r) {
        // Trimmed so that a padded type text still matches.
        const QString type = bills.text(r, QStringLiteral("TUR")).trimmed();
        const double total = bills.number(r, QStringLiteral("TOPLAM"));
        // Only SATIS bills add to the payments, sales, discount, service, bill and person counts.
        if (type == QLatin1String("SATIS")) {
            t.cash += bills.number(r, QStringLiteral("ONAKIT"));
            t.card += bills.number(r, QStringLiteral("OKK"));
            t.ticket[0] += bills.number(r, QStringLiteral("OTICKET"));
            t.ticket[1] += bills.number(r, QStringLiteral("OTICKET2"));
            t.ticket[2] += bills.number(r, QStringLiteral("OTICKET3"));
            t.ticket[3] += bills.number(r, QStringLiteral("OTICKET4"));
            t.openAccount += bills.number(r, QStringLiteral("OACIK"));
            t.sales += total;
            t.discount += bills.number(r, QStringLiteral("INDTOPLAM"));
            t.service += bills.number(r, QStringLiteral("SERVISTUTAR"));
            t.bills += 1;
            t.persons += bills.number(r, QStringLiteral("KISI"));
        }
        // SOLD bills count toward the sale type's total but add nothing to the payments or counts;
        // types not listed here count nowhere.
        if (type == QLatin1String("SATIS") || type == QLatin1String("SOLD"))
            t.typeSale += total;
        else if (type == QLatin1String("PERSONEL"))
            t.typeStaff += total;
        else if (type == QLatin1String("ODENMEZ"))
            t.typeUnpaid += total;
        else if (type == QLatin1String("IKRAM"))
            t.typeComplimentary += total;
        else if (type == QLatin1String("ZAYII"))
            t.typeWaste += total;
    }
    // The seven payment kinds together; the payment shares and KALAN are measured against this.
    t.received = t.cash + t.card + t.ticket[0] + t.ticket[1] + t.ticket[2] + t.ticket[3] + t.openAccount;
}

namespace {

// The X report's text, section by section, from the totals already collected.
class XReportText
{
public:
    // The clock is read once by the caller, so the date and time in the heading come from one
    // moment.
    XReportText(TXReport &report, const QDateTime &clock, const QDate &businessDate)
        : x(report), L(report.Lines), t(report.Totals), filter(report.BillFilter()), clock(clock),
          businessDate(businessDate)
    {
    }

    // The calls run in printout order. products must come before rawMaterialCost because it hands
    // over the sold lines it read.
    void write()
    {
        heading();
        payments();
        if (x.GeneralMode)
            accountPayments();
        currenciesCardsTickets();
        discountServiceAverages();
        billTypes();
        std::optional<Result> sold = products();
        foodAndDrink();
        rawMaterialCost(std::move(sold));
        waiterSales();
        nonSaleBills();
    }

private:
    // Short helpers that take C-string pictures, such as N("%13.2N", v).
    static QString N(const char *picture, double v) { return FormatReportValue(QLatin1String(picture), v); }
    static QString S(const char *picture, const QString &s) { return FormatReportText(QLatin1String(picture), s); }

    // 1. Heading.
    void heading()
    {
        // Printed date and time come from clock, P.TARIH from the business date. The title line is
        // the department's name, or "Genel X Raporu" in general mode.
        L << kBanner << QString() << QStringLiteral("            TARIH   :") + ShortDate(clock.date())
          << QStringLiteral("            P.TARIH :") + ShortDate(businessDate)
          << QStringLiteral("            SAAT    :") + clock.time().toString(dialect::TimeFormat()) << QString()
          << (x.GeneralMode ? QStringLiteral("Genel X Raporu") : x.DepartmentName) << QString();
    }

    // 2.-3. Payments and their shares.
    void payments()
    {
        L << QStringLiteral("  S A T I S     A N A L I Z I  ") << kDash << QString()
          << QStringLiteral("TAHSILAT TOPLAMLARI       ORAN%") << kShortDash;
        // Shares are of the amount received, so ALINAN shows 100 whenever something was received,
        // and 0 (0 divided by 1) when nothing was.
        const double received = t.received;
        const std::pair<const char *, double> payments[] = {
            {"NAKIT   : ", t.cash},      {"K KARTI : ", t.card},      {"TICKET  : ", t.ticket[0]},
            {"SODEXO  : ", t.ticket[1]}, {"MULTINET: ", t.ticket[2]}, {"BISTRA  : ", t.ticket[3]},
            {"KREDI   : ", t.openAccount}};
        // A 10-character label plus a 13-character amount is 23 characters; Row then right-aligns
        // the 5-character share at the end of the 31 columns.
        for (const auto &[label, v] : payments)
            L << Row(QLatin1String(label) + N("%13.2N", v), N("%5.0F", Share(v, received)));
        L << kShortDash << Row(QStringLiteral("ALINAN  : ") + N("%13.2N", received), N("%5.0F%%", Share(received, received)))
          << kShortDash << QStringLiteral("TOPLAM  : ") + N("%13.2N", t.sales) << kShortDash
          << QStringLiteral("KALAN   : ") + N("%13.2N", t.sales - received);
    }

    // 4. Account payments and the cash drawer (general report only).
    void accountPayments()
    {
        // The account queries read MUSTISL for the business date alone and are not narrowed by the
        // bill filter.
        const QString day = SQLDate(businessDate);
        L << QString() << QString() << QStringLiteral("CARI ODEMELER ") << kDash;
        Result pay = MustQuery(x.Connection(), QStringLiteral("SELECT ENO AS ODEME, SUM(ALACAK) AS TUTAR FROM MUSTISL WHERE TARIH= ") + day +
                               QStringLiteral(" GROUP BY ENO HAVING SUM(ALACAK)<>0"));
        SortRows(pay, {0});
        double accountCash = 0;
        for (size_t r = 0; r < pay.rows.size(); ++r) {
            const QString kind = pay.text(r, QStringLiteral("ODEME"));
            const double amount = pay.number(r, QStringLiteral("TUTAR"));
            // Each payment kind (ENO) with its credited sum; kinds whose sum is zero are left out
            // by the HAVING clause.
            L << S("%-15S", kind) + N("%14.2N", amount);
            // A blank kind counts as cash as well. After sorting, the last such row sets the
            // account cash.
            if (kind.trimmed().isEmpty() || kind.trimmed() == QLatin1String("NAKIT"))
                accountCash = amount;   // the one listed later wins
        }
        // Written through x because t is a read-only view; t sees the new value since both refer
        // to the same Totals.
        x.Totals.accountCash = accountCash;
        const Result sum = MustQuery(x.Connection(), QStringLiteral("SELECT SUM(ALACAK) AS TUTAR FROM MUSTISL WHERE TARIH= ") + day);
        // Null when the day has no rows, which number reads as 0.
        const double accountTotal = sum.rows.empty() ? 0 : sum.number(0, QStringLiteral("TUTAR"));
        L << kDash << S("%-15S", QStringLiteral("CARI TOPLAM ")) + N("%14.2N", accountTotal) << QString() << QString()
          << QStringLiteral("NAKIT KASA TOPLAM ") << kDash
          << S("%-15S", QStringLiteral("SATIS NAKIT  :")) + N("%14.2N", t.cash)
          << S("%-15S", QStringLiteral("CARI NAKIT   :")) + N("%14.2N", accountCash) << kDash
          << S("%-15S", QStringLiteral("TOPLAM NAKIT :")) + N("%14.2N", t.cash + accountCash) << QString() << QString();
    }

    // One amount per group of a query; false when the query failed (its
    // section ends there).
    bool grouped(const QString &sql, const QString &amountField)
    {
        Result r;
        if (!Query(x.Connection(), sql, r, nullptr))
            return false;
        SortRows(r, {0});
        for (size_t i = 0; i < r.rows.size(); ++i)
            L << S("%-15S", r.rows[i].at(0).isNull() ? QString() : r.rows[i].at(0).toString()) +
                     N("%14.2N", r.number(i, amountField));
        return true;
    }

    // 5.-7. Currencies, cards, tickets: a failing query ends only its section.
    void currenciesCardsTickets()
    {
        if (On(section, QStringLiteral("Raporda Döviz Analizi Olsun"), QStringLiteral("1"))) {
            // The amount taken in each currency (DOVIZTOPLAM), not DTOPLAM, which is
            // the bill's total of other goods.
            L << QStringLiteral("ALINAN DÖVİZ ANALİZİ ") << kDash;
            // Counts only SATIS bills that took cash and name a currency other than blank or TL.
            if (grouped(QStringLiteral(" SELECT DTURU,SUM(DOVIZTOPLAM) AS DDTOPLAM FROM ADISYON WHERE TUR='SATIS' AND ") + filter +
                            QStringLiteral(" AND (ONAKIT > 0) AND (DTURU <>") + QStringLiteral("''") +
                            QStringLiteral(") AND (DTURU <>") + QStringLiteral("'") + QStringLiteral("TL") +
                            QStringLiteral("'") + QStringLiteral(") ") + QStringLiteral(" GROUP BY DTURU"),
                        QStringLiteral("DDTOPLAM")))
                L << kDash << QString();
        }
        if (On(section, QStringLiteral("Raporda Kredi Kartı Analizi Olsun"), QStringLiteral("1"))) {
            L << QStringLiteral("KREDİ KARTI    ANALİZİ ") << kDash;
            if (grouped(QStringLiteral(" SELECT KKTURU,SUM(OKK) AS KKTOPLAM FROM ADISYON WHERE TUR='SATIS' AND ") + filter +
                            QStringLiteral(" AND (OKK > 0)") + QStringLiteral(" GROUP BY KKTURU"),
                        QStringLiteral("KKTOPLAM")))
                L << kDash << QString();
        }
        if (On(section, QStringLiteral("Raporda Ticket Turu Analizi Olsun"), QStringLiteral("1"))) {
            L << QStringLiteral("TİCKET    ANALİZİ              ") << kDash;
            if (grouped(QStringLiteral(" SELECT TICKETTURU,SUM(OTICKET) AS TTOPLAM FROM ADISYON WHERE TUR='SATIS' AND ") +
                            filter + QStringLiteral(" AND (OTICKET > 0) GROUP BY TICKETTURU"),
                        QStringLiteral("TTOPLAM")))
                L << kDash;
        }
    }

    // 8.-9. Discount and service; averages.
    void discountServiceAverages()
    {
        L << QString() << QStringLiteral("INDIRIM VE SERVIS ANALIZI ORT.%") << kShortDash
          << Row(QStringLiteral("SERVIS  : ") + N("%13.2N", t.service), N("%5.0F%%", Share(t.service, t.sales)))
          << Row(QStringLiteral("INDIRIM : ") + N("%13.2N", t.discount), N("%5.0F%%", Share(t.discount, t.sales)))
          << kShortDash << QString() << QString();

        // "%6G" writes the count with no decimals fixed, right-aligned in 6 columns: 12 gives "
        // 12".
        L << QStringLiteral("KISI-ADISYON       ORTALAMA(TL)") << kDash
          << Row(QStringLiteral("KISI    : ") + N("%6G", t.persons), N("%13.2N", t.sales / (t.persons == 0 ? 1 : t.persons)))
          << Row(QStringLiteral("ADISYON : ") + N("%6G", t.bills), N("%13.2N", t.sales / (t.bills == 0 ? 1 : t.bills)))
          << kDash << QString() << QString();
    }

    // 10. Bill types.
    void billTypes()
    {
        L << QStringLiteral("      TUM ISLEMLER ANALIZI") << kDash << QStringLiteral("ISLEM TOPLAMLARI          ORAN%")
          << kShortDash;
        const std::pair<const char *, double> types[] = {{"SATIS   : ", t.typeSale},
                                                         {"PERSONEL: ", t.typeStaff},
                                                         {"ODENMEZ : ", t.typeUnpaid},
                                                         {"IKRAM   : ", t.typeComplimentary},
                                                         {"ZAYI    : ", t.typeWaste}};
        for (const auto &[label, v] : types)
            L << Row(QLatin1String(label) + N("%13.2N", v), N("%5.0F", Share(v, t.sales)));
        L << kShortDash << Row(QStringLiteral("TOPLAM  : ") + N("%13.2N", t.sales), N("%5.0F", Share(t.sales, t.sales)))
          << QString() << QString() << QString();
    }

    // Sorted by product code, then price. The name is cut to 14 characters, the quantity has one
    // decimal and no thousands dots, and the amount fills 10 columns, 29 characters in all.
    void productRows(Result r)
    {
        SortRows(r, {r.col(QStringLiteral("URUNKODU")), r.col(QStringLiteral("BIRIMFIYAT"))});
        for (size_t i = 0; i < r.rows.size(); ++i)
            L << S("%-14.14S", r.text(i, QStringLiteral("URUNADI"))) + N("%5.1F", r.number(i, QStringLiteral("ADETT"))) +
                     N("%10.2N", r.number(i, QStringLiteral("GTOPLAM")));
    }

    // The sold lines added up per product and price, each with its product's
    // name where the product is listed (LISTED not null): the sold products'
    // section shows the listed ones, the raw-material cost reads them all. Read
    // once for both.
    // A set in a key table names its lines by their bill key alone, without
    // joining the bills.
    QString soldStatement() const
    {
        const QString soldLines =
            x.BillKeyTable.isEmpty()
                ? QStringLiteral("ADSSATIR,ADISYON WHERE ADSSATIR.FISCOUNTER=ADISYON.FISCOUNTER AND ") + filter
                : QStringLiteral("ADSSATIR WHERE ADSSATIR.FISCOUNTER IN (SELECT FISCOUNTER FROM ") + x.BillKeyTable +
                      QStringLiteral(") ");
        return QStringLiteral("SELECT URUN.KODU AS LISTED, URUN.ADI AS URUNADI, S.URUNKODU AS URUNKODU, S.BIRIMFIYAT AS BIRIMFIYAT, "
                              "S.ADETT AS ADETT, S.GTOPLAM AS GTOPLAM FROM (SELECT ADSSATIR.URUNKODU, ADSSATIR.BIRIMFIYAT, "
                              "SUM(ADSSATIR.ADET) AS ADETT, SUM(ADSSATIR.BIRIMFIYAT * ADSSATIR.ADET) AS GTOPLAM FROM ") +
               soldLines + QStringLiteral(" GROUP BY ADSSATIR.URUNKODU,ADSSATIR.BIRIMFIYAT) S LEFT JOIN URUN ON URUN.KODU=S.URUNKODU ") +
               QStringLiteral(" ORDER BY S.URUNKODU");
    }

    // 11.-12. Returned and sold products; the sold lines read (when their
    // section is on) for the raw-material cost.
    std::optional<Result> products()
    {
        // The result is filled only when the sold section is on; otherwise rawMaterialCost reads
        // the sold lines itself.
        std::optional<Result> sold;
        const QString productHeading = QStringLiteral("URUN ADI       MIKT      TUTARI");
        const QString productRule = QStringLiteral("-------------- ---- -----------");
        if (On(section, QStringLiteral("İade Edilen Ürünler Analizi"), QStringLiteral("1"))) {
            L << QStringLiteral("       IADE URUNLER ANALIZI") << kDash << productHeading << productRule;
            // An inner join with URUN, so returned products that are not in URUN are left out.
            productRows(MustQuery(x.Connection(), QStringLiteral("SELECT URUN.ADI AS URUNADI, URUNKODU,BIRIMFIYAT,SUM(ADET) AS ADETT, SUM(BIRIMFIYAT * ADET) "
                                    "AS GTOPLAM FROM ADSIADE,ADISYON,URUN WHERE URUN.KODU=ADSIADE.URUNKODU AND "
                                    "ADSIADE.FISCOUNTER=ADISYON.FISCOUNTER AND ") +
                     filter + QStringLiteral(" ") + QStringLiteral("GROUP BY URUNKODU,URUN.ADI,BIRIMFIYAT ") +
                     QStringLiteral(" ORDER BY URUNKODU")));
        }
        // This rule and blank line are written even when the returns section is off.
        L << kDash << QString();
        if (On(section, QStringLiteral("Satılan Ürünler Analizi"), QStringLiteral("1"))) {
            L << QStringLiteral("       URUNLER ANALIZI") << kDash << productHeading << productRule;
            // The lines are added up per product and price first and the
            // product's name joined to the sums (the name follows the product's
            // key, so the groups are the same), so that each line is joined once.
            sold = MustQuery(x.Connection(), soldStatement());
            // Keeps only rows with a product in URUN, as the returns section's inner join does;
            // the full set stays in sold for the raw-material cost.
            Result listed;
            listed.names = sold->names;
            const int listedCol = sold->col(QStringLiteral("LISTED"));
            for (const QVariantList &row : sold->rows)
                if (!row.at(listedCol).isNull())
                    listed.rows.push_back(row);
            productRows(std::move(listed));
            // The closing total is the bills' sales total, not the sum of the rows above it.
            L << kDash << QStringLiteral("SERVIS         +") + N("%13.2N", t.service)
              << QStringLiteral("INDIRIM        -") + N("%13.2N", t.discount) << kDash
              << QStringLiteral("TUKETILEN URUN: ") + N("%13.2N", t.sales) << QString();
        }
        return sold;
    }

    // 13. Food and drink.
    void foodAndDrink()
    {
        if (On(section, QStringLiteral("Yiyecek Icecek Analizi"), QStringLiteral("1"))) {
            // With the second switch on, only SATIS and SOLD bills count; otherwise every bill
            // type that the filter selects counts.
            const bool salesOnly = On(section, QStringLiteral("Yiyecek Icecek Analizi Sadece Satıs"), QStringLiteral("1"));
            const QString head = QStringLiteral("SELECT SUM(YTOPLAM) AS YIYTOPLAM,SUM(ITOPLAM) AS ICTOPLAM, "
                                                "SUM(TOPLAM-YTOPLAM-ITOPLAM) AS DIGTOPLAM FROM ADISYON ");
            const Result r = MustQuery(x.Connection(), head + (salesOnly ? QStringLiteral("WHERE TUR IN ('SATIS','SOLD') AND ")
                                                         : QStringLiteral("WHERE  1=1 AND ")) +
                                       filter);
            // An aggregate query gives a single row, and null sums read as 0.
            const double y = r.rows.empty() ? 0 : r.number(0, QStringLiteral("YIYTOPLAM"));
            const double i = r.rows.empty() ? 0 : r.number(0, QStringLiteral("ICTOPLAM"));
            const double d = r.rows.empty() ? 0 : r.number(0, QStringLiteral("DIGTOPLAM"));
            L << QStringLiteral("   YIYECEK - ICECEK ANALIZI    ") << QStringLiteral("--------------- ---------------")
              << QStringLiteral("YIYECEK TOPLAMI") + N("%14.2N", y) << QStringLiteral("ICECEK  TOPLAMI") + N("%14.2N", i)
              << QStringLiteral("DIGER   TOPLAMI") + N("%14.2N", d) << kDash
              << QStringLiteral("TOPLAM         ") + N("%14.2N", y + i + d) << QString();
        }
    }

    // 14. Raw-material cost: a failing query ends the section.
    void rawMaterialCost(std::optional<Result> sold)
    {
        const QString productRule = QStringLiteral("-------------- ---- -----------");
        if (On(section, QStringLiteral("Maliyet Analizi"), QStringLiteral("1"))) {
            L << QStringLiteral("   HAMMADDE MALİYET ANALIZI") << kDash << QStringLiteral("STOK ADI       MIKT      TUTARI")
              << productRule;
            // The sold quantities per product (from the sold lines' sums) times
            // each of the product's recipe rows, added up per stock item: the
            // same rows and groups as joining every line to its recipes, without
            // reading the day's lines again.
            if (!sold) {
                Result r;
                // Read here only when products did not read the sold lines. A failure leaves sold
                // empty, and the section ends after its heading.
                if (Query(x.Connection(), soldStatement(), r, nullptr))
                    sold = std::move(r);
            }
            Result recipes;
            // Reads every recipe row; RawMaterialCost keeps only those of products that were sold.
            if (sold && Query(x.Connection(), QStringLiteral("SELECT [RECETE].[URUNKODU], [RECETE].[STOKKODU], [STOK].[ADI] AS STOKADI, "
                                             "[RECETE].[ORAN], [STOK].[SONALISF] FROM RECETE INNER JOIN STOK ON "
                                             "[RECETE].[STOKKODU]=[STOK].[KODU]"),
                              recipes, nullptr)) {
                Result r = RawMaterialCost(*sold, recipes);
                SortRows(r, {0});
                // Adds the cost of every stock item, with null costs counting as 0.
                double sum = 0;
                for (size_t i = 0; i < r.rows.size(); ++i) {
                    const double amount = r.number(i, QStringLiteral("TTUTAR"));
                    sum += amount;
                    // The name is cut to 10 characters and the quantity has three decimals with no
                    // thousands dots, 29 characters in all.
                    L << S("%-10.10S", r.text(i, QStringLiteral("STOKADI"))) + N("%9.3F", r.number(i, QStringLiteral("TADET"))) +
                             N("%10.2N", amount);
                }
                L << kDash << QStringLiteral("TUKETILEN HAM.: ") + N("%13.2N", sum) << QString();
            }
        }
    }

    // 15. Waiter sales: a failing query ends the section.
    void waiterSales()
    {
        // Off unless the parameter is set to "1".
        if (On(section, QStringLiteral("Garson Performans Analizi"), QStringLiteral("0"))) {
            L << QStringLiteral("   GARSON PERFORMANS ANALIZI") << kDash << QStringLiteral("GARSON             SATIS TUTARI")
              << QStringLiteral("--------------- ---------------");
            Result r;
            // Bills whose waiter is not in GARSON fall into one group with a null code and name.
            // It prints blank and sorts first, because nulls compare as empty text.
            if (Query(x.Connection(), QStringLiteral(" SELECT GARSON.GKODU AS GARSONKODU, GARSON.GADI, Sum(ADISYON.TOPLAM) AS GTOPLAM  FROM "
                                     "ADISYON LEFT JOIN GARSON ON ADISYON.GARSONKODU = GARSON.GKODU  WHERE ") +
                          filter + QStringLiteral(" GROUP BY GARSON.GKODU, GARSON.GADI "),
                      r, nullptr)) {
                SortRows(r, {0, 1});
                for (size_t i = 0; i < r.rows.size(); ++i)
                    L << S("%-4S", r.text(i, QStringLiteral("GARSONKODU"))) + S("%-10S", r.text(i, QStringLiteral("GADI"))) +
                             N("%13.2N", r.number(i, QStringLiteral("GTOPLAM")));
                L << QStringLiteral("--------------- ---------------") << QStringLiteral("SATIS TOPLAMI : ") + N("%13.2N", t.sales)
                  << QString() << QString() << QString();
            }
        }
    }

    // 16. Non-sale bills and the closing banner.
    void nonSaleBills()
    {
        // Left out for receipt-only access. The rows cover every bill type other than SATIS,
        // grouped by customer. The closing banner is printed only inside this section.
        if (On(section, QStringLiteral("Personel Odenmez Ikram Listesi"), QStringLiteral("1")) && !x.ReceiptOnly) {
            L << QStringLiteral("PERSONEL  ODENMEZ IKRAM TOPLAMI") << kDash << QStringLiteral("PERSONEL           HARCA.TUTARI")
              << QStringLiteral("------------------ ------------");
            Result r = MustQuery(x.Connection(), QStringLiteral(" SELECT MUSTERIKODU,MUSTERIADI,SUM(TOPLAM) AS GTOPLAM FROM ADISYON  WHERE TUR<>'SATIS' AND ") +
                                 filter + QStringLiteral(" GROUP BY MUSTERIKODU,MUSTERIADI "));
            SortRows(r, {0, 1});
            double sum = 0;
            for (size_t i = 0; i < r.rows.size(); ++i) {
                const double amount = r.number(i, QStringLiteral("GTOPLAM"));
                sum += amount;
                // Each amount is printed without decimals, while the total below keeps two.
                L << S("%-4.4S", r.text(i, QStringLiteral("MUSTERIKODU"))) + S("%-14.14S", r.text(i, QStringLiteral("MUSTERIADI"))) +
                         N("%13.0N", amount);
            }
            // "%15.15S" cuts the 18-character label to "PERSONEL TOPLAM".
            L << QStringLiteral("------------------ ------------")
              << S("%15.15S", QStringLiteral("PERSONEL TOPLAMI :")) + N("%14.2N", sum) << QString(kWidth, QLatin1Char(' '))
              << kBanner;
        }
    }

    // L and t refer to the report's own Lines and Totals; filter and section stay fixed for the
    // whole run.
    TXReport &x;
    QStringList &L;
    const XReportTotals &t;
    const QString filter;
    const QString section = QStringLiteral("X Raporu");
    const QDateTime clock;
    const QDate businessDate;
};

}  // namespace

// Clears Lines so that a repeated call does not append a second report. The business date comes
// from ProgramDate.
void TXReport::WriteXReport()
{
    Lines.clear();
    const QDateTime clock = now();
    XReportText(*this, clock, ProgramDate()).write();
}

// Clear before collect because collecting adds onto Totals; writing reads what collecting left
// there.
void TXReport::Produce()
{
    ClearXReportTotals();
    CollectXReportTotals();
    WriteXReport();
}

// Lines is cleared before the password check, so a refused run leaves nothing to print. Only
// SqlError is caught: it clears any partly written lines and shows its message. Any other
// exception passes to the caller.
bool TXReport::Run()
{
    const dberror::Intent intent(QStringLiteral("X raporu hazırlanıyor"));
    Lines.clear();
    if (!CheckXReportPassword())
        return false;
    try {
        Produce();
    } catch (const SqlError &e) {
        Lines.clear();
        ShowError(e.message());
        return false;
    }
    return true;
}

// Any value other than "0" counts as on, so an unset or unexpected value still selects the raw
// printer.
bool TXReport::UseRawPrinter()
{
    return ReadParam(QStringLiteral("XRaporu"), QStringLiteral("X Raporunda Dos Çıktısı Kullan"), QStringLiteral("1")) !=
           QLatin1String("0");
}

bool TXReport::PrintOnRawPrinter(const QStringList &lines)
{
    // The printer the printer choice preselects: the default printer when it
    // is listed, else the first one.
    QStringList printers = InstalledPrinters();
    // This entry is never offered as a printer.
    printers.removeAll(QStringLiteral("Rendering Subsystem"));
    const QString preferred = DefaultPrinter();
    // With no printers listed, value falls back to the default printer's name.
    const QString printer = printers.contains(preferred) ? preferred : printers.value(0, preferred);
    return PrintTextDos(QStringList(lines), QStringLiteral("XRaporu"), QStringLiteral("X Raporu"), printer);
}
