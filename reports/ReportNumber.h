// Numbers of printed reports.
//
// Report values arrive as floating numbers from the database, but what is
// printed must round the way the decimal text reads: 2.5 with no decimals is
// "3", 0.125 with two is "0,13", 1.005 with two is "1,01" (halves away from
// zero). A ReportDecimal holds a value as a whole number of 10^-10 units, so
// sums of rows are exact and rounding works on decimal digits, never on the
// binary fraction of a double.
#pragma once

#include <QString>
#include <QVariant>

class ReportDecimal
{
public:
    static constexpr int kFractionDigits = 10;

    ReportDecimal() = default;

    // A double through its 15-significant-digit decimal text (the digits a
    // double holds reliably), so 0.1 + 0.2 is 0.3 and 1.0049999999999999 is 1.005.
    static ReportDecimal FromDouble(double value);
    static ReportDecimal FromInteger(qint64 value);
    // Decimal text with "." (or ",") as the decimal point, optional sign and
    // exponent; false when the text is not a number.
    static bool FromText(const QString &text, ReportDecimal *out);
    // False for null values and texts that are not numbers.
    static bool FromVariant(const QVariant &value, ReportDecimal *out);

    ReportDecimal operator+(const ReportDecimal &o) const;
    ReportDecimal operator-(const ReportDecimal &o) const;
    ReportDecimal operator-() const;
    ReportDecimal &operator+=(const ReportDecimal &o);
    ReportDecimal &operator-=(const ReportDecimal &o);
    bool operator==(const ReportDecimal &o) const { return m_units == o.m_units; }
    bool operator!=(const ReportDecimal &o) const { return m_units != o.m_units; }
    ReportDecimal Multiply(const ReportDecimal &o) const;
    // Division by zero gives 0.
    ReportDecimal Divide(const ReportDecimal &o) const;
    // Times 10^power (negative: divided, the last digit rounded half away from zero).
    ReportDecimal ScaledByPowerOfTen(int power) const;

    int Sign() const { return m_units > 0 ? 1 : (m_units < 0 ? -1 : 0); }
    bool IsZero() const { return m_units == 0; }
    double ToDouble() const;

    // The value rounded half away from zero to `decimals` places, written with
    // "." between thousands and "," before the decimals ("-1.234,50"). A value
    // that rounds to zero has no minus sign.
    QString Format(int decimals) const;

private:
    __int128 m_units = 0;   // value * 10^kFractionDigits
};

// Shorthand: Format of a double.
QString FormatReportNumber(double value, int decimals);
