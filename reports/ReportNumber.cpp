/*
 * Implements ReportDecimal arithmetic on a signed 128-bit count of 10^-10 units. Conversions from
 * double, integer, text and variant end in ScaleDigits, which turns whole digits plus a power of
 * ten into units, saturating at plus or minus kMax on overflow and rounding half away from zero
 * when digits are dropped. Addition and subtraction saturate as well, while multiplication and
 * division fall back to long double when the exact 128-bit product would overflow. Format rounds
 * the units to the requested decimals and writes "." thousands and "," decimal separators.
 */
#include "reports/ReportNumber.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

using i128 = __int128;

// The largest i128, built from the unsigned all-ones value shifted right one bit; saturated
// results are plus or minus this value.
constexpr i128 kMax = (~static_cast<unsigned __int128>(0)) >> 1;

// Callers keep n at 38 or below, since 10^38 still fits in i128 and 10^39 does not.
i128 Pow10(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

i128 Saturate(bool negative)
{
    return negative ? -kMax : kMax;
}

// a / b rounded half away from zero (b > 0).
i128 DivRound(i128 a, i128 b)
{
    // Works on the magnitude so that halves round away from zero on both sides: 25/10 gives 3 and
    // -25/10 gives -3.
    const bool neg = a < 0;
    unsigned __int128 ua = neg ? static_cast<unsigned __int128>(-a) : static_cast<unsigned __int128>(a);
    const unsigned __int128 ub = static_cast<unsigned __int128>(b);
    unsigned __int128 q = ua / ub;
    if ((ua % ub) * 2 >= ub)
        ++q;
    const i128 r = static_cast<i128>(q);
    return neg ? -r : r;
}

// Whole digits and a power of ten to units of 10^-10.
i128 ScaleDigits(i128 digits, int exponent)
{
    // Example: 123.45 read as digits 12345 with exponent -2 gives shift 8, so 12345 * 10^8 =
    // 1234500000000 units.
    const int shift = exponent + ReportDecimal::kFractionDigits;
    if (shift >= 0) {
        // Multiplying by more than 10^38 overflows for any nonzero digits, so those saturate at
        // once.
        if (shift > 38)
            return digits == 0 ? 0 : Saturate(digits < 0);
        i128 r;
        if (__builtin_mul_overflow(digits, Pow10(shift), &r))
            return Saturate(digits < 0);
        return r;
    }
    // Any i128 divided by more than 10^38 rounds to zero.
    if (-shift > 38)
        return 0;
    return DivRound(digits, Pow10(-shift));
}

}  // namespace

ReportDecimal ReportDecimal::FromDouble(double value)
{
    ReportDecimal d;
    if (!std::isfinite(value) || value == 0)
        return d;
    char buf[64];
    // "%.14e" keeps 15 significant digits: 0.1 + 0.2 prints "3.00000000000000e-01", giving digits
    // 300000000000000, exponent -1, shift -5 and 3000000000 units, exactly 0.3.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    // [-]d.dddddddddddddde[+-]xx
    const char *p = buf;
    const bool neg = *p == '-';
    if (neg)
        ++p;
    i128 digits = 0;
    // The decimal point is skipped, so all 15 digits form one integer.
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits = digits * 10 + (*p - '0');
    int exponent = 0;
    if (*p == 'e')
        exponent = std::atoi(p + 1);
    // The integer carries 14 digits after the point, hence exponent - 14.
    d.m_units = ScaleDigits(neg ? -digits : digits, exponent - 14);
    return d;
}

ReportDecimal ReportDecimal::FromInteger(qint64 value)
{
    ReportDecimal d;
    // Even the largest qint64 times 10^10 stays well inside i128.
    d.m_units = static_cast<i128>(value) * Pow10(kFractionDigits);
    return d;
}

bool ReportDecimal::FromText(const QString &text, ReportDecimal *out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = 0;
    bool neg = false;
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')) {
        neg = t.at(0) == QLatin1Char('-');
        ++i;
    }
    i128 digits = 0;
    int exponent = 0;
    int count = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit()) {
            // Only the first 30 significant digits are kept; further digits before the point just
            // raise the exponent, and further digits after it are ignored.
            if (count < 30) {
                digits = digits * 10 + c.digitValue();
                if (point)
                    --exponent;
            } else if (!point) {
                ++exponent;   // digits beyond what is kept only move the point
            }
            // Leading zeros are not counted, so "0.000123" still keeps 30 significant digits.
            if (digits != 0 || count > 0)
                ++count;
        } else if ((c == QLatin1Char('.') || c == QLatin1Char(',')) && !point) {
            point = true;
        } else {
            break;
        }
    }
    // Whatever follows the digits must be an exponent: "1e3" adds 3 to the exponent, while "12abc"
    // and "1e" are rejected.
    if (i < t.size()) {
        if (t.at(i) != QLatin1Char('e') && t.at(i) != QLatin1Char('E'))
            return false;
        bool ok = false;
        const int e = t.mid(i + 1).toInt(&ok);
        if (!ok)
            return false;
        exponent += e;
    }
    // At least one digit.
    bool anyDigit = false;
    // A text such as "." or "-" reads no digit at all and is rejected here.
    for (const QChar c : t)
        if (c.isDigit())
            anyDigit = true;
    if (!anyDigit)
        return false;
    // out may be null, which lets a caller only check the text.
    if (out)
        out->m_units = ScaleDigits(neg ? -digits : digits, exponent);
    return true;
}

bool ReportDecimal::FromVariant(const QVariant &value, ReportDecimal *out)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.metaType().id()) {
    // Integer kinds convert exactly through FromInteger.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        *out = FromInteger(value.toLongLong());
        return true;
    case QMetaType::ULongLong:
        *out = FromInteger(qint64(std::min<qulonglong>(value.toULongLong(), qulonglong(std::numeric_limits<qint64>::max()))));
        return true;
    case QMetaType::Bool:
        *out = FromInteger(value.toBool() ? 1 : 0);
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        *out = FromDouble(value.toDouble());
        return true;
    case QMetaType::QString:
    case QMetaType::QByteArray:
        // Strings go through FromText, so both "1.5" and "1,5" are accepted.
        return FromText(value.toString(), out);
    default: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return false;
        *out = FromDouble(d);
        return true;
    }
    }
}

ReportDecimal ReportDecimal::operator+(const ReportDecimal &o) const
{
    ReportDecimal r;
    // On overflow both operands have the same sign, so this operand's sign picks the saturation
    // side.
    if (__builtin_add_overflow(m_units, o.m_units, &r.m_units))
        r.m_units = Saturate(m_units < 0);
    return r;
}

ReportDecimal ReportDecimal::operator-(const ReportDecimal &o) const
{
    ReportDecimal r;
    // Subtraction overflows only when the operands differ in sign, so again this operand's sign
    // gives the direction.
    if (__builtin_sub_overflow(m_units, o.m_units, &r.m_units))
        r.m_units = Saturate(m_units < 0);
    return r;
}

ReportDecimal ReportDecimal::operator-() const
{
    ReportDecimal r;
    r.m_units = -m_units;
    return r;
}

ReportDecimal &ReportDecimal::operator+=(const ReportDecimal &o)
{
    *this = *this + o;
    return *this;
}

ReportDecimal &ReportDecimal::operator-=(const ReportDecimal &o)
{
    *this = *this - o;
    return *this;
}

ReportDecimal ReportDecimal::Multiply(const ReportDecimal &o) const
{
    ReportDecimal r;
    i128 p;
    // The product of two unit counts carries 20 fractional digits, and dividing by 10^10 brings it
    // back to units with rounding: 1.5 * 2 is 15e9 * 2e10 = 3e20, which becomes 3e10 units, that
    // is 3.
    if (!__builtin_mul_overflow(m_units, o.m_units, &p)) {
        r.m_units = DivRound(p, Pow10(kFractionDigits));
        return r;
    }
    // When the product overflows, it is formed in long double, divided by 10^20 and re-read
    // through FromDouble at 15 significant digits.
    return FromDouble(static_cast<double>(static_cast<long double>(m_units) * static_cast<long double>(o.m_units) /
                                          1e20L));
}

ReportDecimal ReportDecimal::Divide(const ReportDecimal &o) const
{
    ReportDecimal r;
    if (o.m_units == 0)
        return r;
    i128 p;
    // The numerator is scaled up by 10^10 first so the quotient comes out in units: 1/3 gives 1e20
    // / 3e10, which is 3333333333 units.
    if (!__builtin_mul_overflow(m_units, Pow10(kFractionDigits), &p)) {
        // The sign is handled apart because DivRound needs a positive divisor.
        const bool neg = (p < 0) != (o.m_units < 0);
        const i128 a = p < 0 ? -p : p;
        const i128 b = o.m_units < 0 ? -o.m_units : o.m_units;
        const i128 q = DivRound(a, b);
        r.m_units = neg ? -q : q;
        return r;
    }
    return FromDouble(static_cast<double>(static_cast<long double>(m_units) / static_cast<long double>(o.m_units)));
}

ReportDecimal ReportDecimal::ScaledByPowerOfTen(int power) const
{
    ReportDecimal r;
    // ScaleDigits adds kFractionDigits back, so the net shift is exactly power.
    r.m_units = ScaleDigits(m_units, power - kFractionDigits);
    return r;
}

double ReportDecimal::ToDouble() const
{
    return static_cast<double>(static_cast<long double>(m_units) / 1e10L);
}

QString ReportDecimal::Format(int decimals) const
{
    if (decimals < 0)
        decimals = 0;
    const bool neg = m_units < 0;
    unsigned __int128 u = neg ? static_cast<unsigned __int128>(-m_units) : static_cast<unsigned __int128>(m_units);
    // Rounded to `decimals` places, as a whole number of 10^-decimals.
    int keep = decimals;
    // Example: 1.005 is 10050000000 units; with 2 decimals the divisor is 10^8, the quotient 100
    // and the remainder a half, so the value becomes 101, which prints as "1,01".
    if (keep < kFractionDigits) {
        const unsigned __int128 div = static_cast<unsigned __int128>(Pow10(kFractionDigits - keep));
        const unsigned __int128 q = u / div;
        u = q + ((u % div) * 2 >= div ? 1 : 0);
    } else {
        // Above 10 decimals every stored digit is kept and the rest is padded with zeros.
        keep = kFractionDigits;
    }
    const unsigned __int128 unit = static_cast<unsigned __int128>(Pow10(keep));
    unsigned __int128 whole = u / unit;
    unsigned __int128 frac = u % unit;

    QString intText;
    if (whole == 0) {
        intText = QStringLiteral("0");
    } else {
        int n = 0;
        while (whole > 0) {
            // A dot goes before every third digit from the right: 1234567 prints as "1.234.567".
            if (n > 0 && n % 3 == 0)
                intText.prepend(QLatin1Char('.'));
            intText.prepend(QLatin1Char(char('0' + int(whole % 10))));
            whole /= 10;
            ++n;
        }
    }
    QString result = intText;
    if (decimals > 0) {
        QString f;
        for (int i = 0; i < keep; ++i) {
            f.prepend(QLatin1Char(char('0' + int(frac % 10))));
            frac /= 10;
        }
        f += QString(decimals - keep, QLatin1Char('0'));
        result += QLatin1Char(',') + f;
    }
    // u is the rounded value, so -0.004 with two decimals prints "0,00" with no sign.
    if (neg && u != 0)
        result.prepend(QLatin1Char('-'));
    return result;
}

QString FormatReportNumber(double value, int decimals)
{
    // The value is read through FromDouble, so it is first cut to 15 significant digits.
    return ReportDecimal::FromDouble(value).Format(decimals);
}
