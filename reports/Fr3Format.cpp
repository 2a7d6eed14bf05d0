/*
 * Turns report values into text the way report designs format them: Delphi-style Format
 * specifiers, FormatFloat pictures and FormatDateTime patterns, with a comma as the decimal mark,
 * a dot for thousands and Turkish month and day names. ToNumber and ToDateTime coerce QVariants
 * (texts, dates, numbers) into one another, counting dates as days from 30 December 1899.
 * ValueText gives the default text of a value. FormatValue is the entry point: it picks a path by
 * FormatKind and falls back to ValueText when the value cannot be coerced or the format is empty.
 */
#include "reports/Fr3Format.h"

#include "reports/ReportNumber.h"

#include "core/base/Amounts.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace fr3 {

namespace {

// These must match the marks ReportDecimal::Format writes, because Fixed and FormatFloatSection
// remove and search for them in its output.
const QChar kDecimal = QLatin1Char(',');
const QChar kThousands = QLatin1Char('.');

using amounts::IsIntegerType;
using amounts::IsNumberType;

// Digits of a number rounded to `decimals` places, with or without thousands
// separators: ReportDecimal writes "-1.234,50".
QString Fixed(double value, int decimals, bool thousands)
{
    // Places are clamped to 0..10, so 12 becomes 10; for 1234.5 with 2 places and no thousands,
    // "1.234,50" becomes "1234,50".
    QString s = ReportDecimal::FromDouble(value).Format(std::clamp(decimals, 0, 10));
    if (!thousands)
        s.remove(kThousands);
    return s;
}

// A width of -1 (none given) or one not longer than the text leaves it unchanged; `left` pads with
// spaces on the right, otherwise on the left.
QString Pad(const QString &s, int width, bool left)
{
    if (width <= s.size())
        return s;
    return left ? s.leftJustified(width) : s.rightJustified(width);
}

// Shortest 'g' form with precision clamped to 1..17: 1234.5 gives "1234,5" and 1e20 gives "1E+20";
// NaN and infinity come back as Qt writes them.
QString GeneralNumber(double v, int precision)
{
    if (std::isnan(v) || std::isinf(v))
        return QString::number(v);
    QString s = QString::number(v, 'g', std::clamp(precision, 1, 17));
    if (s.contains(QLatin1Char('e'))) {
        s.replace(QLatin1Char('e'), QLatin1Char('E'));
    }
    s.replace(QLatin1Char('.'), kDecimal);
    return s;
}

// One FormatFloat section applied to the magnitude of a value.
QString FormatFloatSection(const QString &section, double magnitude, bool negativeSign)
{
    // Split literal text from the digit picture.
    QString prefix, suffix, picture;
    // Literal and quoted characters before the first '0' or '#' go to the prefix, and those after
    // it to literalAfter. Any further picture character discards literalAfter, so only the text
    // after the last picture character becomes the suffix.
    bool inQuote = false;
    QChar quote;
    bool seenDigit = false;
    QString literalAfter;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (inQuote) {
            if (c == quote)
                inQuote = false;
            else
                (seenDigit ? literalAfter : prefix) += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            inQuote = true;
            quote = c;
            continue;
        }
        // ',' and '.' join the picture but do not count as digits, so literal text after a leading
        // "." still goes to the prefix.
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (c == QLatin1Char('0') || c == QLatin1Char('#'))
                seenDigit = true;
            if (!literalAfter.isEmpty()) {
                // Text between digits is dropped; the picture goes on.
                literalAfter.clear();
            }
            picture += c;
            continue;
        }
        (seenDigit ? literalAfter : prefix) += c;
    }
    suffix = literalAfter;
    // Example "#,##0.00#": integer part "#,##0" gives thousands on and minInt 1; fraction "00#"
    // gives minFrac 2 and maxFrac 3. For 1234.5, Format(3) gives "1.234,500", which becomes whole
    // "1234" and frac "500", then "50", then "1.234,50".
    const qsizetype point = picture.indexOf(QLatin1Char('.'));
    const QString intPart = point >= 0 ? picture.left(point) : picture;
    const QString fracPart = point >= 0 ? picture.mid(point + 1).remove(QLatin1Char(',')).remove(QLatin1Char('.')) : QString();
    const bool thousands = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    // minFrac runs up to the last '0' of the fraction, so "#0" asks for 2 places even though its
    // first mark is '#'.
    const int minFrac = int(fracPart.count(QLatin1Char('0'))) > 0 ? int(fracPart.lastIndexOf(QLatin1Char('0')) + 1) : 0;
    const int maxFrac = int(fracPart.size());
    // The digits are rounded to maxFrac places here. Any minus written is dropped, because the
    // sign comes only from negativeSign below.
    QString digits = ReportDecimal::FromDouble(magnitude).Format(std::min(maxFrac, 10));
    digits.remove(kThousands);
    if (digits.startsWith(QLatin1Char('-')))
        digits.remove(0, 1);
    QString whole = digits, frac;
    const qsizetype comma = digits.indexOf(kDecimal);
    if (comma >= 0) {
        whole = digits.left(comma);
        frac = digits.mid(comma + 1);
    }
    while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    // With no '0' before the point, a lone zero vanishes: 0.5 with "#.##" gives ",5".
    if (whole == QLatin1String("0") && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(QLatin1Char('0'));
    // Groups of three from the right, for example "1234567" becomes "1.234.567".
    if (thousands && whole.size() > 3) {
        QString grouped;
        int count = 0;
        for (qsizetype i = whole.size() - 1; i >= 0; --i) {
            grouped.prepend(whole.at(i));
            if (++count % 3 == 0 && i > 0)
                grouped.prepend(kThousands);
        }
        whole = grouped;
    }
    QString number = whole;
    if (!frac.isEmpty())
        number += kDecimal + frac;
    // The minus is added only when a non-zero digit survives rounding, so -0.001 with "0.00" gives
    // "0,00" and not "-0,00".
    if (negativeSign && !number.isEmpty() && number.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        number.prepend(QLatin1Char('-'));
    return prefix + number + suffix;
}

// The locale is built once; month runs 1..12 and, in TurkishDay, dayOfWeek 1 (Monday)..7, as
// QLocale expects.
QString TurkishMonth(int month, bool longName)
{
    static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    return tr.monthName(month, longName ? QLocale::LongFormat : QLocale::ShortFormat);
}

QString TurkishDay(int dayOfWeek, bool longName)
{
    static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    return tr.dayName(dayOfWeek, longName ? QLocale::LongFormat : QLocale::ShortFormat);
}

}  // namespace

// Null and invalid values and blank texts succeed as 0, and booleans become 1 or 0. A text that
// ReportDecimal::FromText rejects, or any other type, returns false with *out left as it was.
bool ToNumber(const QVariant &value, double *out)
{
    if (value.isNull() || !value.isValid()) {
        *out = 0;
        return true;
    }
    if (IsNumberType(value)) {
        *out = value.toDouble();
        return true;
    }
    if (value.metaType().id() == QMetaType::Bool) {
        *out = value.toBool() ? 1 : 0;
        return true;
    }
    if (value.metaType().id() == QMetaType::QString) {
        QString t = value.toString().trimmed();
        if (t.isEmpty()) {
            *out = 0;
            return true;
        }
        ReportDecimal d;
        if (ReportDecimal::FromText(t, &d)) {
            *out = d.ToDouble();
            return true;
        }
        return false;
    }
    // Serial days: a value two days after the base at noon gives 2.5.
    if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime) {
        QDateTime dt;
        ToDateTime(value, &dt);
        // Days since 30 December 1899 with the time as a fraction.
        const QDate base(1899, 12, 30);
        *out = double(base.daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        return true;
    }
    return false;
}

// Each branch reports whether the result is valid. Times alone are placed on the serial base date,
// so they convert back to a number below 1 plus a time fraction.
bool ToDateTime(const QVariant &value, QDateTime *out)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        *out = value.toDateTime();
        return out->isValid();
    case QMetaType::QDate:
        *out = QDateTime(value.toDate(), QTime(0, 0));
        return value.toDate().isValid();
    case QMetaType::QTime:
        *out = QDateTime(QDate(1899, 12, 30), value.toTime());
        return value.toTime().isValid();
    case QMetaType::QString: {
        const QString t = value.toString().trimmed();
        // Patterns are tried in this order and the first valid parse wins, so day-first Turkish
        // dates are preferred to ISO ones.
        for (const char *f : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                              "yyyy-MM-dd", "HH:mm:ss", "HH:mm"}) {
            QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
            if (dt.isValid()) {
                // fromString gives a time-only pattern a default date of its own, so it is reset
                // to the serial base.
                if (QLatin1String(f).startsWith(QLatin1String("HH")))
                    dt.setDate(QDate(1899, 12, 30));
                *out = dt;
                return true;
            }
        }
        return false;
    }
    // Other numeric types are read as serial days: 2.75 is two days after the base at 18:00, and
    // -0.5 is the day before the base at 12:00, because floor rounds down.
    default: {
        double d = 0;
        if (IsNumberType(value) && ToNumber(value, &d)) {
            const QDate base(1899, 12, 30);
            const double days = std::floor(d);
            *out = QDateTime(base.addDays(qint64(days)), QTime(0, 0)).addMSecs(qint64(std::llround((d - days) * 86400000.0)));
            return true;
        }
        return false;
    }
    }
}

// Only numeric types can be zero here; null values and texts such as "0" return false.
bool IsZeroNumber(const QVariant &value)
{
    if (!IsNumberType(value))
        return false;
    return ReportDecimal::FromDouble(value.toDouble()).IsZero();
}

// Null and invalid values give an empty text. Integer types print exactly, and other numbers use
// 15 significant digits, so 0.1+0.2 prints "0,3".
QString ValueText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at midnight prints as its date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    default:
        break;
    }
    if (IsIntegerType(value))
        return QString::number(value.toLongLong());
    if (IsNumberType(value))
        return GeneralNumber(value.toDouble(), 15);
    return value.toString();
}

namespace {

// One "%[n:][-][width][.precision]type" of a format, read from its "%".
struct Specifier {
    // -1 in width or precision means the specifier did not give one.
    bool left = false;
    int width = -1, precision = -1;
    qsizetype typeAt = -1;  // index of the type letter in the format
};

// False when the format ends before the type letter.
bool ReadSpecifier(const QString &format, qsizetype percent, Specifier *spec)
{
    // Example "%-8.2f": left is set, width is 8, precision is 2, and typeAt points at 'f'.
    qsizetype j = percent + 1;
    // An argument index "n:" is skipped: there is one value.
    qsizetype k = j;
    while (k < format.size() && format.at(k).isDigit())
        ++k;
    // Digits not followed by ':' are not an index; j stays put and they are read again as the
    // width.
    if (k < format.size() && format.at(k) == QLatin1Char(':'))
        j = k + 1;
    if (j < format.size() && format.at(j) == QLatin1Char('-')) {
        spec->left = true;
        ++j;
    }
    qsizetype s = j;
    while (j < format.size() && format.at(j).isDigit())
        ++j;
    // Width is capped at 255 and precision at 18; a "." with no digits after it means precision 0.
    if (j > s)
        spec->width = std::min(format.mid(s, j - s).toInt(), 255);
    if (j < format.size() && format.at(j) == QLatin1Char('.')) {
        ++j;
        s = j;
        while (j < format.size() && format.at(j).isDigit())
            ++j;
        spec->precision = j > s ? std::min(format.mid(s, j - s).toInt(), 18) : 0;
    }
    spec->typeAt = j;
    return j < format.size();
}

// "%d"/"%u": the value's whole part (a fraction rounded), zero-padded to the precision.
QString IntegerPiece(const QVariant &value, double v, int precision)
{
    // Integer types and numeric texts are truncated, while other number types are rounded: the
    // text "2,7" gives 2 but the double 2.7 gives 3.
    qint64 n = qint64(std::trunc(v));
    if (IsNumberType(value) && !IsIntegerType(value))
        n = qint64(std::llround(v));
    // The digits are zero-padded before the sign is added, so -5 with precision 3 gives "-005".
    QString piece = QString::number(std::abs(n));
    if (precision > 0)
        piece = piece.rightJustified(precision, QLatin1Char('0'));
    if (n < 0)
        piece.prepend(QLatin1Char('-'));
    return piece;
}

// The value as the type letter `type` (lower case) writes it; a value that
// is no number as its text for the number letters. Empty for an unknown letter.
QString FormatPiece(QChar type, int precision, const QVariant &value, bool *known)
{
    // A null value still counts as the number 0 through ToNumber.
    double v = 0;
    const bool isNumber = ToNumber(value, &v);
    *known = true;
    switch (type.unicode()) {
    case 'd':
    case 'u':
        return isNumber ? IntegerPiece(value, v, precision) : ValueText(value);
    case 'f':
        return isNumber ? Fixed(v, precision < 0 ? 2 : precision, false) : ValueText(value);
    case 'n':
    case 'm':
        return isNumber ? Fixed(v, precision < 0 ? 2 : precision, true) : ValueText(value);
    case 'g':
        return isNumber ? GeneralNumber(v, precision < 0 ? 15 : precision) : ValueText(value);
    case 'e': {
        if (!isNumber)
            return ValueText(value);
        // The precision counts significant digits, so one fewer is passed as the decimal places of
        // the mantissa.
        QString piece = QString::number(v, 'E', precision < 0 ? 14 : std::max(precision - 1, 0));
        piece.replace(QLatin1Char('.'), kDecimal);
        return piece;
    }
    case 'x': {
        // Hex writes the truncated value in upper case, padded with zeros to the precision.
        QString piece = isNumber ? QString::number(qint64(v), 16).toUpper() : ValueText(value);
        if (precision > 0)
            piece = piece.rightJustified(precision, QLatin1Char('0'));
        return piece;
    }
    case 's': {
        QString piece = ValueText(value);
        if (precision >= 0)
            piece = piece.left(precision);
        return piece;
    }
    default:
        *known = false;
        return QString();
    }
}

}  // namespace

// Literal characters are copied and "%%" writes "%". Each specifier formats the same single value,
// and type letters are read case-insensitively. Example: "Tutar: %10.2n" with 1234.5 gives "Tutar:
// 1.234,50".
QString DelphiFormat(const QString &format, const QVariant &value)
{
    QString out;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        Specifier spec;
        // A specifier cut off before its type letter is copied literally with the rest of the
        // format.
        if (!ReadSpecifier(format, i, &spec)) {
            out += format.mid(i);
            break;
        }
        const qsizetype j = spec.typeAt;
        bool known = false;
        QString piece = FormatPiece(format.at(j).toLower(), spec.precision, value, &known);
        // An unknown type letter writes the specifier's own text, still padded to its width.
        if (!known)
            piece = format.mid(i, j - i + 1);
        out += Pad(piece, spec.width, spec.left);
        i = j;
    }
    return out;
}

// An empty format gives 15 significant digits. Otherwise sections are split at ';' and chosen by
// sign, as in "#,##0.00;(#,##0.00);-": -1234.5 gives "(1.234,50)" and zero gives "-".
QString DelphiFormatFloat(const QString &format, double value)
{
    if (format.isEmpty())
        return GeneralNumber(value, 15);
    // Sections split at ";" outside quotes.
    QStringList sections;
    QString cur;
    bool inQuote = false;
    QChar quote;
    // Quotes are kept in the section text so that FormatFloatSection can tell its quoted literals
    // apart.
    for (const QChar c : format) {
        if (inQuote) {
            if (c == quote)
                inQuote = false;
            cur += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            inQuote = true;
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            sections << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    sections << cur;
    // Zero is judged on the ReportDecimal value and needs a non-empty third section; otherwise
    // zero falls to the first section.
    const bool isZero = ReportDecimal::FromDouble(value).IsZero();
    if (isZero && sections.size() >= 3 && !sections.at(2).isEmpty())
        return FormatFloatSection(sections.at(2), 0, false);
    // The negative section gets the magnitude and no minus, so its own literals stand for the
    // sign.
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return FormatFloatSection(sections.at(1), -value, false);
    return FormatFloatSection(sections.at(0), std::fabs(value), value < 0);
}

// Pattern letters are case-insensitive and read as runs of one letter. Quoted text is copied, and
// an unterminated quote copies the rest of the format. Example: "dd.mm.yyyy hh:mm" writes the day,
// month, year, hour and then minutes, because that "mm" follows an hour.
QString DelphiFormatDateTime(const QString &format, const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    // Set by an hour and cleared by every date or time letter except 'z'. Separators leave it as
    // it is, so "hh:mm" reads minutes and "dd.mm" reads the month.
    bool lastWasHour = false;
    const qsizetype n = format.size();
    auto countRun = [&format, n](qsizetype i, QChar c) {
        qsizetype k = i;
        while (k < n && format.at(k).toLower() == c)
            ++k;
        return int(k - i);
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = format.at(i);
        const QChar lc = c.toLower();
        // am/pm writes the Turkish marks ÖÖ and ÖS.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = format.indexOf(c, i + 1);
            if (end < 0) {
                out += format.mid(i + 1);
                break;
            }
            out += format.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("ÖÖ") : QStringLiteral("ÖS");
            i += 5;
            continue;
        }
        if (format.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
            continue;
        }
        switch (lc.unicode()) {
        case 'c': {
            out += d.toString(QStringLiteral("dd.MM.yyyy"));
            if (t != QTime(0, 0))
                out += QLatin1Char(' ') + t.toString(QStringLiteral("HH:mm:ss"));
            i += 1;
            lastWasHour = false;
            continue;
        }
        case 'd': {
            const int run = countRun(i, lc);
            if (run == 1)
                out += QString::number(d.day());
            else if (run == 2)
                out += QString::number(d.day()).rightJustified(2, QLatin1Char('0'));
            else if (run == 3)
                out += TurkishDay(d.dayOfWeek(), false);
            else if (run == 4)
                out += TurkishDay(d.dayOfWeek(), true);
            else if (run == 5)
                out += d.toString(QStringLiteral("dd.MM.yyyy"));
            else
                out += QString::number(d.day()) + QLatin1Char(' ') + TurkishMonth(d.month(), true) + QLatin1Char(' ') +
                       QString::number(d.year()) + QLatin1Char(' ') + TurkishDay(d.dayOfWeek(), true);
            i += run;
            lastWasHour = false;
            continue;
        }
        case 'm': {
            const int run = countRun(i, lc);
            // After an hour, only "m" and "mm" mean minutes; "mmm" still writes a month name.
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, QLatin1Char('0'));
            } else if (run == 1) {
                out += QString::number(d.month());
            } else if (run == 2) {
                out += QString::number(d.month()).rightJustified(2, QLatin1Char('0'));
            } else if (run == 3) {
                out += TurkishMonth(d.month(), false);
            } else {
                out += TurkishMonth(d.month(), true);
            }
            i += run;
            lastWasHour = false;
            continue;
        }
        case 'y': {
            const int run = countRun(i, lc);
            // One or two letters write the year modulo 100 on two digits, and three or more write
            // the full year.
            out += run <= 2 ? QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0')) : QString::number(d.year());
            i += run;
            lastWasHour = false;
            continue;
        }
        case 'h': {
            const int run = countRun(i, lc);
            out += run == 1 ? QString::number(t.hour()) : QString::number(t.hour()).rightJustified(2, QLatin1Char('0'));
            i += run;
            lastWasHour = true;
            continue;
        }
        case 'n': {
            const int run = countRun(i, lc);
            out += run == 1 ? QString::number(t.minute()) : QString::number(t.minute()).rightJustified(2, QLatin1Char('0'));
            i += run;
            lastWasHour = false;
            continue;
        }
        case 's': {
            const int run = countRun(i, lc);
            out += run == 1 ? QString::number(t.second()) : QString::number(t.second()).rightJustified(2, QLatin1Char('0'));
            i += run;
            lastWasHour = false;
            continue;
        }
        case 'z': {
            const int run = countRun(i, lc);
            out += run >= 3 ? QString::number(t.msec()).rightJustified(3, QLatin1Char('0')) : QString::number(t.msec());
            i += run;
            continue;
        }
        case 't': {
            const int run = countRun(i, lc);
            out += t.toString(run >= 2 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
            i += run;
            lastWasHour = false;
            continue;
        }
        // The date separator is always written as a dot.
        case '/':
            out += QLatin1Char('.');
            ++i;
            continue;
        default:
            // Separators and blanks keep the hour mark for a following "mm".
            out += c;
            ++i;
            continue;
        }
    }
    return out;
}

// Null and invalid values give an empty text for every kind.
QString FormatValue(const QVariant &value, FormatKind kind, const QString &format)
{
    if (value.isNull() || !value.isValid())
        return QString();
    switch (kind) {
    case FormatKind::Text:
        return ValueText(value);
    case FormatKind::Numeric: {
        double v = 0;
        if (!ToNumber(value, &v))
            return ValueText(value);
        if (format.isEmpty())
            return ValueText(value);
        // A '%' format uses DelphiFormat; numeric texts are passed as doubles so that the number
        // letters see a number.
        if (format.contains(QLatin1Char('%')))
            return DelphiFormat(format, IsNumberType(value) ? value : QVariant(v));
        return DelphiFormatFloat(format, v);
    }
    case FormatKind::DateTime: {
        QDateTime dt;
        if (!ToDateTime(value, &dt))
            return ValueText(value);
        if (format.isEmpty())
            return ValueText(value);
        return DelphiFormatDateTime(format, dt);
    }
    case FormatKind::Boolean: {
        bool b = false;
        if (value.metaType().id() == QMetaType::Bool) {
            b = value.toBool();
        } else {
            double v = 0;
            if (ToNumber(value, &v))
                b = v != 0;
            else
                b = value.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        }
        // "a,b" gives a for false and b for true, and any other format gives True or False.
        // Non-boolean values are true when they are a non-zero number or the text "True" in any
        // case; a blank text counts as 0 and so as false.
        const QStringList parts = format.split(QLatin1Char(','));
        if (parts.size() >= 2)
            return b ? parts.at(1) : parts.at(0);
        return b ? QStringLiteral("True") : QStringLiteral("False");
    }
    }
    return ValueText(value);
}

}  // namespace fr3
