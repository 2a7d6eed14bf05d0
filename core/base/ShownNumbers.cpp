/*
 * Formats doubles for display in Turkish form (comma decimals): ShownNumber gives up to fifteen
 * significant digits without trailing zeros, ShownMoney two decimals after half-away rounding.
 */
#include "core/base/ShownNumbers.h"

#include "core/base/Amounts.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace amounts {

namespace {

const QLocale &Turkish()
{
    static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    return tr;
}

}  // namespace

QString ShownNumber(double value)
{
    const QLocale &tr = Turkish();
    if (!std::isfinite(value))
        return QString::number(value);
    const double magnitude = std::fabs(value);
    // Very large or very small magnitudes use exponent form.
    if (magnitude >= 1e15 || (magnitude != 0 && magnitude < 1e-6))
        return tr.toString(value, 'g', 15);
    // Fifteen significant digits, written out (no exponent), then the
    // trailing zeros of the fraction dropped.
    const int decimals = std::max(0, 14 - int(std::floor(std::log10(std::max(magnitude, 1.0)))));
    // -0.0 compares equal to 0 and is written as 0.0, so no "-0".
    QString s = tr.toString(value == 0 ? 0.0 : value, 'f', decimals);
    if (s.contains(tr.decimalPoint())) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(tr.decimalPoint()))
            s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

QString ShownMoney(double value)
{
    const double r = RoundHalfAway(value, 2);
    return Turkish().toString(r == 0 ? 0.0 : r, 'f', 2);
}

}  // namespace amounts
