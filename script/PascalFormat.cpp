/*
 * Formats numbers, %-templates and dates as script text, and parses dates and times, using a
 * decimal comma, a dot thousands separator and Turkish month and day names. FormatFloat splits a
 * picture format into sections, ParseSection turns one into a Section, and FormatSection renders
 * it with RoundDecimal, Group and Scientific. All of these round on DecimalDigits'
 * 15-significant-digit decimal form rather than on binary doubles. FormatText walks a %-template;
 * a FormatReader tracks which argument comes next, and FormatArgument renders each one. Dates
 * travel as day-number doubles converted by DaysToDateTime and DateTimeToDays, and format errors
 * are thrown as ScriptError of class EConvertError.
 */
#include "script/PascalFormat.h"

#include "core/base/Clock.h"

#include <QDate>
#include <QRegularExpression>
#include <cfenv>
#include <cmath>

namespace pascal {

namespace {

// These are fixed here and do not come from the system locale, so 1234.5 with two decimals and
// grouping always comes out as "1.234,50".
const QChar kDecimal(QLatin1Char(','));
const QChar kThousands(QLatin1Char('.'));

// The 15 significant digits of |v| as the old formatter saw them: value =
// 0.<digits> x 10^exp. Zero has no digits.
void DecimalDigits(double v, QString &digits, int &exp)
{
    v = std::fabs(v);
    digits.clear();
    exp = 0;
    if (v == 0 || !std::isfinite(v))
        return;
    // For example, 1234.5 gives "1.23450000000000e+03", then digits "12345" after the point is
    // removed and the zeros are trimmed, and exp 4, which means 0.12345 x 10^4.
    const QString e = QString::number(v, 'e', 14);   // d.dddddddddddddde+XX
    const qsizetype at = e.indexOf(QLatin1Char('e'));
    digits = e.left(at);
    digits.remove(QLatin1Char('.'));
    // The +1 moves the point in front of the first digit, so the count of integer digits equals
    // exp when exp is positive.
    exp = e.mid(at + 1).toInt() + 1;
    // With trailing zeros trimmed, digits.size() is the true precision, so the round-up test below
    // only sees digits that really exist.
    while (digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
}

// Rounds the digits to `decimals` places after the point, halves away from
// zero. Returns the integer part and the fraction (exactly `decimals` digits).
void RoundDecimal(double v, int decimals, QString &intPart, QString &fracPart)
{
    QString digits;
    int exp = 0;
    DecimalDigits(v, digits, exp);
    // keep is how many leading digits survive: the exp integer digits plus `decimals` fraction
    // digits. When keep is below zero, the first digit lies at least two places past the last kept
    // one and cannot round up, so the result is zero.
    const int keep = exp + decimals;
    if (digits.isEmpty() || keep < 0) {
        intPart = QStringLiteral("0");
        fracPart = QString(decimals, QLatin1Char('0'));
        return;
    }
    QString kept = digits.left(keep);
    // A value with fewer digits than the places asked for is padded, e.g. 1.5 with 3 decimals
    // keeps "1500".
    while (kept.size() < keep)
        kept += QLatin1Char('0');
    int shift = exp;
    // Rounding is decided on the decimal string. So 2.675, stored slightly below that value in
    // binary, still rounds to 2.68. Example with a carry: 9.96 with 1 decimal gives kept "99" and
    // next digit '6'; both nines become zeros, '1' is prepended and shift becomes 2, giving "10"
    // and "0".
    if (keep < digits.size() && digits.at(keep) >= QLatin1Char('5')) {
        int k = int(kept.size()) - 1;
        while (k >= 0 && kept.at(k) == QLatin1Char('9')) {
            kept[k] = QLatin1Char('0');
            --k;
        }
        if (k >= 0) {
            kept[k] = QChar(kept.at(k).unicode() + 1);
        } else {
            kept.prepend(QLatin1Char('1'));
            ++shift;
        }
    }
    // kept holds the digits down to `decimals` places; the point sits after `shift` digits.
    if (shift <= 0) {
        intPart = QStringLiteral("0");
        fracPart = QString(-shift, QLatin1Char('0')) + kept;
    } else {
        intPart = kept.left(shift);
        fracPart = kept.mid(shift);
    }
    // Padding and truncating here guarantee exactly `decimals` fraction digits, whichever branch
    // above produced them.
    while (fracPart.size() < decimals)
        fracPart += QLatin1Char('0');
    fracPart.truncate(decimals);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
}

// Puts kThousands before every digit whose remaining count is a multiple of three: "1234567"
// becomes "1.234.567". It expects digits only, without a sign.
QString Group(const QString &intPart)
{
    QString out;
    const qsizetype n = intPart.size();
    for (qsizetype k = 0; k < n; ++k) {
        if (k > 0 && (n - k) % 3 == 0)
            out += kThousands;
        out += intPart.at(k);
    }
    return out;
}

// Fixed-point text with exactly `decimals` fraction digits, optionally grouped; the sign is added
// only at the end.
QString Fixed(double v, int decimals, bool grouped)
{
    QString i, f;
    RoundDecimal(v, decimals, i, f);
    QString s = grouped ? Group(i) : i;
    if (decimals > 0)
        s += kDecimal + f;
    // A negative value that rounds to all zeros, such as -0.004 with 2 decimals, prints as "0,00"
    // with no minus sign.
    const bool zero = i == QLatin1String("0") && !f.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (v < 0 && !zero)
        s.prepend(QLatin1Char('-'));
    return s;
}

// `precision` counts significant digits, so there are precision-1 after the comma. The exponent is
// zero-padded to expDigits and gets a '+' only when plusSign is set.
QString Scientific(double v, int precision, int expDigits, bool plusSign)
{
    if (precision < 1)
        precision = 1;
    // Zero has no digits in DecimalDigits, so it is built directly, e.g. precision 3, expDigits 3
    // with plus gives "0,00E+000".
    if (v == 0)
        return QStringLiteral("0") + (precision > 1 ? kDecimal + QString(precision - 1, QLatin1Char('0')) : QString()) +
               QStringLiteral("E") + (plusSign ? QStringLiteral("+") : QString()) + QString(expDigits, QLatin1Char('0'));
    QString digits;
    int exp = 0;
    DecimalDigits(v, digits, exp);
    QString i, f;
    // Dividing by 10^(exp-1) puts the mantissa in [1, 10), so rounding it to precision-1 decimals
    // gives the significant digits.
    const double mant = std::fabs(v) / std::pow(10.0, exp - 1);
    RoundDecimal(mant, precision - 1, i, f);
    if (i.size() > 1) {   // 9.99 rounded to 10.0
        ++exp;
        // Trace: 9.996 with precision 3 rounds to "10"; exp goes from 1 to 2, 0.9996 rounds to
        // "1","00", and the result is "1,00E+001" with three exponent digits.
        RoundDecimal(std::fabs(v) / std::pow(10.0, exp - 1), precision - 1, i, f);
    }
    const int e = exp - 1;
    QString s = i + (precision > 1 ? kDecimal + f : QString()) + QLatin1Char('E');
    s += e < 0 ? QStringLiteral("-") : (plusSign ? QStringLiteral("+") : QString());
    s += QString::number(std::abs(e)).rightJustified(expDigits, QLatin1Char('0'));
    if (v < 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

// One ';'-separated part of a picture format, reduced to counts of placeholders and the literal
// text around them.
struct Section {
    QString prefix;
    QString suffix;
    // intZeros counts integer places from the first '0' onward, so "#0#" gives intPlaces 3 and
    // intZeros 2. The integer part is zero-padded to that width.
    int intZeros = 0;
    int intPlaces = 0;
    // decZeros is the position of the last '0' after the point; "0.0#0#" gives decPlaces 4 and
    // decZeros 3. Trailing zeros are trimmed only past that position.
    int decZeros = 0;
    int decPlaces = 0;
    bool point = false;
    bool thousands = false;
    bool exponent = false;
    bool expPlus = false;
    int expDigits = 0;
    // Literal text seen before the first placeholder goes to prefix, and everything after it goes
    // to suffix.
    bool anyPlaceholder = false;
};

Section ParseSection(const QString &s)
{
    Section sec;
    bool afterPlaceholders = false;
    for (qsizetype k = 0; k < s.size(); ++k) {
        const QChar c = s.at(k);
        // A quoted run is copied as literal text without its quotes. An unterminated quote takes
        // the rest of the section.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = s.indexOf(c, k + 1);
            const QString lit = s.mid(k + 1, end < 0 ? -1 : end - k - 1);
            (sec.anyPlaceholder ? sec.suffix : sec.prefix) += lit;
            k = end < 0 ? s.size() : end;
            continue;
        }
        // "E+" or "E-" after a placeholder starts the exponent, and the zeros after it set its
        // width. Only "E+" forces a plus sign; a negative exponent always shows '-'.
        if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && sec.anyPlaceholder && k + 1 < s.size() &&
            (s.at(k + 1) == QLatin1Char('+') || s.at(k + 1) == QLatin1Char('-'))) {
            sec.exponent = true;
            sec.expPlus = s.at(k + 1) == QLatin1Char('+');
            k += 2;
            while (k < s.size() && s.at(k) == QLatin1Char('0')) {
                ++sec.expDigits;
                ++k;
            }
            --k;
            afterPlaceholders = true;
            continue;
        }
        // Once any literal has followed the placeholders, later '0', '#', '.' and ',' are plain
        // suffix text.
        if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !afterPlaceholders) {
            sec.anyPlaceholder = true;
            if (sec.point) {
                ++sec.decPlaces;
                if (c == QLatin1Char('0'))
                    sec.decZeros = sec.decPlaces;
            } else {
                ++sec.intPlaces;
                // Once a '0' has been seen, later '#' places also count as zeros.
                if (c == QLatin1Char('0') || sec.intZeros > 0)
                    ++sec.intZeros;
            }
            continue;
        }
        if (c == QLatin1Char('.') && !sec.point && !afterPlaceholders) {
            sec.point = true;
            continue;
        }
        // A ',' anywhere before the point turns grouping on; where it stands does not matter.
        if (c == QLatin1Char(',') && !sec.point && !afterPlaceholders) {
            sec.thousands = true;
            continue;
        }
        // The first literal after a placeholder closes the numeric part, so the rest of the
        // section becomes suffix.
        if (sec.anyPlaceholder)
            afterPlaceholders = true;
        (sec.anyPlaceholder ? sec.suffix : sec.prefix) += c;
    }
    return sec;
}

// Splits on ';' outside quotes and keeps the quotes in each section for ParseSection to strip.
// There is always at least one entry, and an empty section stays an empty string.
QStringList SplitSections(const QString &format)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            cur += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// Renders |v| into the section; the caller decides through withSign whether a leading minus is
// added. A section without placeholders returns only its literal text and ignores the value.
QString FormatSection(const Section &sec, double v, bool withSign)
{
    if (!sec.anyPlaceholder)
        return sec.prefix + sec.suffix;
    const double a = std::fabs(v);
    QString body;
    if (sec.exponent) {
        // The significant digits are the integer places (at least one) plus the decimal places, so
        // "0.00E+00" gives 3 digits with a 2-digit exponent.
        body = Scientific(a, std::max(1, sec.intPlaces) + sec.decPlaces, std::max(1, sec.expDigits), sec.expPlus);
    } else {
        QString i, f;
        RoundDecimal(a, sec.decPlaces, i, f);
        // Example: "#,##0.0#" with 1234.5 rounds to "1234","50", the '0' past decZeros is trimmed
        // to "5", and the result is "1.234,5".
        while (f.size() > sec.decZeros && f.endsWith(QLatin1Char('0')))
            f.chop(1);
        // Without a '0' in the integer part, a zero integer disappears: "#.##" for 0.5 gives ",5".
        if (i == QLatin1String("0") && sec.intZeros == 0)
            i.clear();
        while (i.size() < sec.intZeros)
            i.prepend(QLatin1Char('0'));
        if (sec.thousands)
            i = Group(i);
        body = i;
        if (!f.isEmpty())
            body += kDecimal + f;
        if (body.isEmpty())
            body = QStringLiteral("0");
        // A result with no nonzero digit never gets a minus sign. This check exists only on the
        // fixed-point path.
        const bool zero = !body.contains(QRegularExpression(QStringLiteral("[1-9]")));
        if (zero)
            withSign = false;
    }
    return (withSign ? QStringLiteral("-") : QString()) + sec.prefix + body + sec.suffix;
}

// Turkish month names are indexed by month()-1.
const char *const kMonths[] = {"Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran",
                               "Temmuz", "Ağustos", "Eylül", "Ekim", "Kasım", "Aralık"};
const char *const kShortMonths[] = {"Oca", "Şub", "Mar", "Nis", "May", "Haz", "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"};
// Sunday comes first because QDate::dayOfWeek() gives 1 (Monday) to 7 (Sunday), and taking it % 7
// maps Sunday to 0.
const char *const kDays[] = {"Pazar", "Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi"};
const char *const kShortDays[] = {"Paz", "Pzt", "Sal", "Çar", "Per", "Cum", "Cmt"};

}  // namespace

// Rounds halves to the even neighbour (2.5 to 2, 3.5 to 4), and then restores the caller's
// rounding mode so that later floating-point code is unaffected.
double RoundBankers(double v)
{
    const int old = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(old);
    return r;
}

// An empty format or a NaN or infinite value falls back to FloatToText.
QString FormatFloat(const QString &format, double value)
{
    if (format.isEmpty())
        return FloatToText(value);
    if (!std::isfinite(value))
        return FloatToText(value);
    const QStringList sections = SplitSections(format);
    // A negative value uses the second section when it is non-empty, without an automatic minus,
    // so any sign must be literal text in that section. Zero uses a non-empty third section;
    // everything else uses the first section, with a minus for negatives.
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return FormatSection(ParseSection(sections.at(1)), value, false);
    if (value == 0 && sections.size() >= 3 && !sections.at(2).isEmpty())
        return FormatSection(ParseSection(sections.at(2)), value, false);
    return FormatSection(ParseSection(sections.at(0)), value, value < 0);
}

namespace {

// The error carries the class name EConvertError; FormatText and its helpers throw it for every
// malformed template or argument mismatch.
ScriptError BadFormat(const QString &format)
{
    return ScriptError(QStringLiteral("Biçim '%1' geçersiz ya da bağımsız değişkenlerle uyuşmuyor").arg(format),
                       QStringLiteral("EConvertError"));
}

// One "%[index:][-][width][.prec]type" of a format, its parts.
struct FormatSpec {
    // -1 in width or prec means the specifier did not give one.
    bool left = false;
    int width = -1;
    int prec = -1;
    QChar type;
};

// Reads the format's specifiers one by one, taking the arguments a "*" or an
// index names.
class FormatReader
{
public:
    // Only references are stored, so the reader must not outlive the format and argument vector it
    // was built from.
    FormatReader(const QString &format, const std::vector<Value> &args) : m_format(format), m_args(args) {}

    // The specifier after the "%" at `k` (k ends on its type letter).
    FormatSpec spec(qsizetype &k)
    {
        FormatSpec f;
        int first = -1;
        const qsizetype save = k;
        // A leading number followed by ':' selects an argument index, and reading continues from
        // there. Without the ':', k is rewound and the digits are read again as the width.
        if (number(k, first) && k < m_format.size() && m_format.at(k) == QLatin1Char(':')) {
            m_next = size_t(first);
            ++k;
        } else {
            k = save;
        }
        if (k < m_format.size() && m_format.at(k) == QLatin1Char('-')) {
            f.left = true;
            ++k;
        }
        number(k, f.width);
        if (k < m_format.size() && m_format.at(k) == QLatin1Char('.')) {
            ++k;
            // A '.' with no digits after it means precision 0.
            if (!number(k, f.prec))
                f.prec = 0;
        }
        // A template that ends before the type letter, such as "%5", is rejected.
        if (k >= m_format.size())
            throw BadFormat(m_format);
        // The type letter is case-insensitive, so "%D" means the same as "%d".
        f.type = m_format.at(k).toLower();
        return f;
    }
    const Value &nextArg()
    {
        // Running out of arguments, whether by count or by an index past the end, is a format
        // error.
        if (m_next >= m_args.size())
            throw BadFormat(m_format);
        return m_args[m_next++];
    }

private:
    // A width or precision: digits, or "*" for the next argument.
    bool number(qsizetype &k, int &value)
    {
        // '*' takes its value from the next argument, which also moves the argument cursor
        // forward.
        if (k < m_format.size() && m_format.at(k) == QLatin1Char('*')) {
            value = int(nextArg().toInt());
            ++k;
            return true;
        }
        const qsizetype s = k;
        while (k < m_format.size() && m_format.at(k).isDigit())
            ++k;
        if (k == s)
            return false;
        // At most six digits are read, so the value stays below a million; "1234567" yields
        // 123456.
        value = m_format.mid(s, k - s).left(6).toInt();
        return true;
    }

    const QString &m_format;
    const std::vector<Value> &m_args;
    // The index of the next argument to consume. It starts at 0, and an "index:" prefix resets it.
    size_t m_next = 0;
};

// One argument as its specifier's type shows it (before the width).
QString FormatArgument(const QString &format, const FormatSpec &f, const Value &a)
{
    const int prec = f.prec;
    QString s;
    // Each type checks or converts its argument. Width padding is applied later in FormatText.
    switch (f.type.unicode()) {
    case 'd':
    case 'u': {
        if (a.t == VType::Float || a.t == VType::Date)
            throw BadFormat(format);
        const int64_t v = a.toInt();
        // This form avoids negating INT64_MIN: -(v+1) still fits, and adding 1 in unsigned
        // arithmetic gives 9223372036854775808.
        const uint64_t magnitude = v < 0 ? uint64_t(-(v + 1)) + 1 : uint64_t(v);
        s = QString::number(magnitude);
        // Precision zero-pads the digits before the minus is added, so -5 with ".3" gives "-005".
        // 'u' behaves exactly like 'd' here.
        if (prec > 0)
            s = s.rightJustified(prec, QLatin1Char('0'));
        if (v < 0)
            s.prepend(QLatin1Char('-'));
        break;
    }
    case 'x': {
        if (a.t == VType::Float || a.t == VType::Date)
            throw BadFormat(format);
        // Negative values print in 64-bit two's complement, so -1 gives "FFFFFFFFFFFFFFFF".
        s = QString::number(uint64_t(a.toInt()), 16).toUpper();
        if (prec > 0)
            s = s.rightJustified(prec, QLatin1Char('0'));
        break;
    }
    case 'f':
        // The default is 2 decimals, and larger precisions are capped at 18.
        s = Fixed(a.toFloat(), prec < 0 ? 2 : std::min(prec, 18), false);
        break;
    case 'n':
        s = Fixed(a.toFloat(), prec < 0 ? 2 : std::min(prec, 18), true);
        break;
    case 'm':
        // Same as 'n' plus the " TL" currency suffix.
        s = Fixed(a.toFloat(), prec < 0 ? 2 : std::min(prec, 18), true) + QStringLiteral(" TL");
        break;
    case 'e':
        // This gives 15 significant digits by default, a three-digit exponent and an explicit '+',
        // e.g. "1,50000000000000E+003".
        s = Scientific(a.toFloat(), prec < 0 ? 15 : std::min(prec, 18), 3, true);
        break;
    case 'g':
        // Precision is ignored for 'g'.
        s = FloatToText(a.toFloat());
        break;
    case 's':
        s = a.toString();
        // For strings, precision is a maximum length in characters.
        if (prec >= 0)
            s.truncate(prec);
        break;
    default:
        throw BadFormat(format);
    }
    return s;
}

}  // namespace

// Copies text through and expands each specifier in order; "%%" is a literal percent. Errors are
// thrown, never returned.
QString FormatText(const QString &format, const std::vector<Value> &args)
{
    QString out;
    FormatReader reader(format, args);
    for (qsizetype k = 0; k < format.size(); ++k) {
        const QChar c = format.at(k);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        // A '%' at the very end of the template is an error.
        if (++k >= format.size())
            throw BadFormat(format);
        if (format.at(k) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            continue;
        }
        // spec leaves k on the type letter, so the loop's ++k continues just after it.
        const FormatSpec f = reader.spec(k);
        QString s = FormatArgument(format, f, reader.nextArg());
        // Width pads with spaces on the side set by '-', and never shortens longer text.
        if (f.width > 0 && s.size() < f.width)
            s = f.left ? s.leftJustified(f.width) : s.rightJustified(f.width);
        out += s;
    }
    return out;
}

// An empty format means "c". Letters are matched case-insensitively in runs, and the length of
// each run picks the output form.
QString FormatDateTime(const QString &format, double days)
{
    const QDateTime dt = DaysToDateTime(days);
    const QDate d = dt.date();
    const QTime t = dt.time();
    QString out;
    const QString f = format.isEmpty() ? QStringLiteral("c") : format;
    bool lastWasHour = false;
    // Counts how many letters in a row, starting at k, equal c when lower-cased; "dD" counts as 2.
    auto run = [&](qsizetype k, QChar c) {
        qsizetype n = 0;
        while (k + n < f.size() && f.at(k + n).toLower() == c)
            ++n;
        return n;
    };
    for (qsizetype k = 0; k < f.size();) {
        const QChar raw = f.at(k);
        const QChar c = raw.toLower();
        // Quoted text is copied without quotes, and an unterminated quote swallows the rest of the
        // format.
        if (raw == QLatin1Char('\'') || raw == QLatin1Char('"')) {
            const qsizetype end = f.indexOf(raw, k + 1);
            out += f.mid(k + 1, end < 0 ? -1 : end - k - 1);
            k = end < 0 ? f.size() : end + 1;
            continue;
        }
        // This adds the ÖÖ/ÖS marker only. Hours elsewhere still print on the 24-hour clock.
        if (f.mid(k, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("ÖÖ") : QStringLiteral("ÖS");
            k += 5;
            continue;
        }
        const qsizetype n = run(k, c);
        switch (c.unicode()) {
        // The short date, followed by the time only when the time is not exactly midnight.
        case 'c':
            out += d.toString(QStringLiteral("dd.MM.yyyy"));
            if (t.msecsSinceStartOfDay() != 0)
                out += QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
            k += 1;
            lastWasHour = false;
            continue;
        case 'd':
            // Run lengths: 1 is the day, 2 the padded day, 3 the short weekday, 4 the long
            // weekday, 5 the short date, and 6 or more the long date with weekday.
            if (n == 1)
                out += QString::number(d.day());
            else if (n == 2)
                out += QString::number(d.day()).rightJustified(2, QLatin1Char('0'));
            else if (n == 3)
                out += QString::fromUtf8(kShortDays[d.dayOfWeek() % 7]);
            else if (n == 4)
                out += QString::fromUtf8(kDays[d.dayOfWeek() % 7]);
            else if (n == 5)
                out += d.toString(QStringLiteral("dd.MM.yyyy"));
            else
                out += QString::number(d.day()) + QLatin1Char(' ') + QString::fromUtf8(kMonths[d.month() - 1]) +
                       QLatin1Char(' ') + QString::number(d.year()) + QLatin1Char(' ') +
                       QString::fromUtf8(kDays[d.dayOfWeek() % 7]);
            // At most six letters are consumed, so a seventh 'd' begins a new run.
            k += std::min<qsizetype>(n, 6);
            lastWasHour = false;
            continue;
        case 'm':
            // After an hour token, "m" or "mm" means minutes. Literals such as ':' go through the
            // default case, which leaves lastWasHour unchanged, so "hh:mm" prints minutes.
            if (lastWasHour && n <= 2) {
                out += n == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, QLatin1Char('0'));
            } else if (n == 1) {
                out += QString::number(d.month());
            } else if (n == 2) {
                out += QString::number(d.month()).rightJustified(2, QLatin1Char('0'));
            } else if (n == 3) {
                out += QString::fromUtf8(kShortMonths[d.month() - 1]);
            } else {
                out += QString::fromUtf8(kMonths[d.month() - 1]);
            }
            // "mmmm" or longer consumes four letters and prints the full month name.
            k += std::min<qsizetype>(n, 4);
            lastWasHour = false;
            continue;
        case 'y':
            // One or two letters give the last two digits of the year; three or more give four
            // digits and consume the whole run.
            out += n <= 2 ? QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0'))
                          : QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
            k += n;
            lastWasHour = false;
            continue;
        case 'h':
            // "h" is unpadded and "hh" is zero-padded; it marks the next m-run as minutes.
            out += n == 1 ? QString::number(t.hour()) : QString::number(t.hour()).rightJustified(2, QLatin1Char('0'));
            k += std::min<qsizetype>(n, 2);
            lastWasHour = true;
            continue;
        case 'n':
            out += n == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, QLatin1Char('0'));
            k += std::min<qsizetype>(n, 2);
            lastWasHour = false;
            continue;
        case 's':
            out += n == 1 ? QString::number(t.second()) : QString::number(t.second()).rightJustified(2, QLatin1Char('0'));
            k += std::min<qsizetype>(n, 2);
            lastWasHour = false;
            continue;
        case 'z':
            out += n >= 3 ? QString::number(t.msec()).rightJustified(3, QLatin1Char('0')) : QString::number(t.msec());
            k += std::min<qsizetype>(n, 3);
            lastWasHour = false;
            continue;
        case 't':
            out += n == 1 ? t.toString(QStringLiteral("HH:mm")) : t.toString(QStringLiteral("HH:mm:ss"));
            k += std::min<qsizetype>(n, 2);
            lastWasHour = false;
            continue;
        // '/' is the date separator and always prints as '.'.
        case '/':
            out += QLatin1Char('.');
            k += 1;
            continue;
        // Any other character, including ':', is copied as written.
        default:
            out += raw;
            k += 1;
            continue;
        }
    }
    return out;
}

// Accepts ISO "yyyy-m-d" or day-first "d.m[.y]" with '.', '/' or '-' as separators. On success it
// stores the day number at midnight and returns true; otherwise days is left untouched.
bool ParseDate(const QString &text, double &days)
{
    const QString s = text.trimmed();
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    // The separators may be mixed, and the year group may be left out entirely.
    static const QRegularExpression local(QStringLiteral("^(\\d{1,2})[./-](\\d{1,2})(?:[./-](\\d{1,4}))?$"));
    int y = 0, m = 0, d = 0;
    if (const auto mt = iso.match(s); mt.hasMatch()) {
        y = mt.captured(1).toInt();
        m = mt.captured(2).toInt();
        d = mt.captured(3).toInt();
    } else if (const auto ml = local.match(s); ml.hasMatch()) {
        d = ml.captured(1).toInt();
        m = ml.captured(2).toInt();
        if (ml.captured(3).isEmpty()) {
            // A missing year means the current year, taken from zclock::Today().
            y = zclock::Today().year();
        } else {
            y = ml.captured(3).toInt();
            // Years of one or two digits pivot at 50: 49 becomes 2049 and 50 becomes 1950. Three-
            // or four-digit years are used as written.
            if (ml.captured(3).size() <= 2)
                y += y < 50 ? 2000 : 1900;
        }
    } else {
        return false;
    }
    // QDate rejects impossible combinations such as day 31 of February or month 13.
    const QDate date(y, m, d);
    if (!date.isValid())
        return false;
    days = DateTimeToDays(QDateTime(date, QTime(0, 0)));
    return true;
}

// Accepts "h:m[:s[.ms]]" with '.' or ',' before the milliseconds, and stores the fraction of a
// day.
bool ParseTime(const QString &text, double &fraction)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.,](\\d{1,3}))?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    // The millisecond digits are padded on the right, so ".5" is 500 ms and ".05" is 50 ms.
    // Missing groups convert to 0.
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                  m.captured(4).leftJustified(3, QLatin1Char('0')).toInt());
    if (!t.isValid())
        return false;
    // 86,400,000 ms make a day, so 12:00 gives 0.5 and 06:00 gives 0.25.
    fraction = t.msecsSinceStartOfDay() / 86400000.0;
    return true;
}

// Splits at the first space into date and time, and both must parse. Without a space the text may
// be a date or a bare time, which becomes a fraction of day zero.
bool ParseDateTime(const QString &text, double &days)
{
    const QString s = text.trimmed();
    const qsizetype space = s.indexOf(QLatin1Char(' '));
    if (space < 0) {
        if (ParseDate(s, days))
            return true;
        double f = 0;
        if (ParseTime(s, f)) {
            days = f;
            return true;
        }
        return false;
    }
    double d = 0, f = 0;
    if (!ParseDate(s.left(space), d) || !ParseTime(s.mid(space + 1), f))
        return false;
    // For a day number below zero the time is subtracted, so the time part moves the value further
    // from zero as it does for positive days: -2 at 06:00 gives -2.25.
    days = d >= 0 ? d + f : d - f;
    return true;
}

}  // namespace pascal
