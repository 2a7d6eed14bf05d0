/*
 * Reads typed numbers and writes balances. ParseTyped tidies the text step by step (blanks, minus
 * sign, exponent split off) and then decides whether ',' or '.' is the decimal mark. It rewrites
 * the number in C-locale form and converts it with QLocale::c(). RoundHalfAway rounds on a
 * 15-significant-digit decimal form, and FormatBalance rounds with it before printing a
 * Turkish-locale balance tagged B, A or -.
 */
#include "core/base/Amounts.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace amounts {

bool ParseTyped(const QString &text, double *value, const TypedOptions &options)
{
    // kShape allows an optional sign, then a digit followed by any digits, points and commas, or a
    // leading mark with digits (".5"). kThrees allows one to three digits followed by groups of
    // exactly three after points.
    static const QRegularExpression kShape(QStringLiteral("^[+-]?(\\d[\\d.,]*|[.,]\\d+)$"));
    static const QRegularExpression kExponent(QStringLiteral("[eE][+-]?\\d+$"));
    static const QRegularExpression kThrees(QStringLiteral("^[+-]?\\d{1,3}(\\.\\d{3})+$"));
    // The value is zeroed first, so every false return leaves 0.
    if (value)
        *value = 0;
    QString t = text;
    if (options.innerBlanks)
        t.remove(QLatin1Char(' ')).remove(QChar(0x00A0));
    t = t.trimmed();
    if (options.typographicMinus)
        t.replace(QChar(0x2212), QLatin1Char('-'));
    QString exponent;
    if (options.exponent) {
        const QRegularExpressionMatch m = kExponent.match(t);
        if (m.hasMatch()) {
            // The shape pattern knows no 'e', so the exponent is cut off here and glued back for
            // conversion: "1,5e3" is checked as "1,5" and read as "1.5e3".
            exponent = m.captured();
            t.chop(exponent.size());
        }
    }
    if (!kShape.match(t).hasMatch())
        return false;
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        if (t.count(QLatin1Char(',')) > 1 || t.lastIndexOf(QLatin1Char('.')) > comma)
            return false;  // "1,2,3" or "1,234.5": no reading is sure
        if (options.groupsInThrees && t.contains(QLatin1Char('.')) && !kThrees.match(t.left(comma)).hasMatch())
            return false;  // "1234.567,5"
        t.remove(QLatin1Char('.'));
        // The C locale reads only '.' as the decimal mark.
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (options.groupsInThrees ? kThrees.match(t).hasMatch() : t.count(QLatin1Char('.')) > 1) {
        t.remove(QLatin1Char('.'));
    } else if (t.count(QLatin1Char('.')) > 1) {
        return false;  // "1.5.": points that group nothing in threes
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t + exponent, &ok);
    // An overflowing exponent is refused here, whether it shows as !ok or as an infinity.
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

bool IsIntegerType(const QVariant &value)
{
    // Any other type, such as bool, char or text, is not an integer here.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

bool IsNumberType(const QVariant &value)
{
    const int type = value.metaType().id();
    return type == QMetaType::Double || type == QMetaType::Float || IsIntegerType(value);
}

double RoundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // The decimal point is shifted on the 15-digit decimal form, not on the
    // binary value, so 1.005 * 100 is 100.5 and not 100.49999...
    const QString e = QString::number(value, 'e', 14);
    // For 1.005 with 2 decimals: e is "1.00500000000000e+00", so exp is 0 and scaled is 100.5.
    // That rounds to 101, and 101 / 100 is 1.01.
    const qsizetype at = e.indexOf(QLatin1Char('e'));
    const int exp = e.mid(at + 1).toInt();
    const double scaled = (e.left(at) + QLatin1Char('e') + QString::number(exp + decimals)).toDouble();
    const double r = std::round(scaled);  // halves away from zero
    // Negative decimals round to tens, hundreds and so on: 1234 with -2 gives 12 * 100 = 1200.
    return decimals >= 0 ? r / std::pow(10.0, decimals) : r * std::pow(10.0, -decimals);
}

QString FormatBalance(int decimals, double value)
{
    static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    const double r = RoundHalfAway(value, decimals);
    // The sign is carried by the tag, so only the magnitude is printed.
    const QString number = tr.toString(std::fabs(r), 'f', decimals);
    if (r > 0)
        return number + QStringLiteral(" (B)");
    if (r < 0)
        return number + QStringLiteral(" (A)");
    // This covers zero and values that round to zero, including -0.0; 2 decimals give "0,00 (-)".
    return tr.toString(0.0, 'f', decimals) + QStringLiteral(" (-)");
}

}  // namespace amounts
