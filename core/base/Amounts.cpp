#include "Amounts.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace amounts {

bool ParseTyped(const QString &text, double *value)
{
    static const QRegularExpression kShape(QStringLiteral("^[+-]?(\\d[\\d.,]*|[.,]\\d+)$"));
    if (value)
        *value = 0;
    QString t = text;
    t.remove(QLatin1Char(' ')).remove(QChar(0x00A0));
    t = t.trimmed();
    if (!kShape.match(t).hasMatch())
        return false;
    if (t.contains(QLatin1Char(','))) {
        if (t.count(QLatin1Char(',')) > 1 || t.lastIndexOf(QLatin1Char('.')) > t.indexOf(QLatin1Char(',')))
            return false;  // "1,2,3" or "1,234.5": no reading is sure
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (t.count(QLatin1Char('.')) > 1) {
        t.remove(QLatin1Char('.'));
    }
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = v;
    return true;
}

double RoundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // The decimal point is shifted on the 15-digit decimal form, not on the
    // binary value, so 1.005 * 100 is 100.5 and not 100.49999...
    const QString e = QString::number(value, 'e', 14);
    const qsizetype at = e.indexOf(QLatin1Char('e'));
    const int exp = e.mid(at + 1).toInt();
    const double scaled = (e.left(at) + QLatin1Char('e') + QString::number(exp + decimals)).toDouble();
    const double r = std::round(scaled);  // halves away from zero
    return decimals >= 0 ? r / std::pow(10.0, decimals) : r * std::pow(10.0, -decimals);
}

QString FormatBalance(int decimals, double value)
{
    static const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    const double r = RoundHalfAway(value, decimals);
    const QString number = tr.toString(std::fabs(r), 'f', decimals);
    if (r > 0)
        return number + QStringLiteral(" (B)");
    if (r < 0)
        return number + QStringLiteral(" (A)");
    return tr.toString(0.0, 'f', decimals) + QStringLiteral(" (-)");
}

}  // namespace amounts
