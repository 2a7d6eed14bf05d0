// Numbers as users type them and as account lists show them: the one home of
// reading a typed amount or quantity and of the balance text.
#pragma once

#include <QString>

namespace amounts {

// A number as a cashier types it: an optional sign, digits and one decimal
// mark, "," or "."; no exponent, no words. When "," is in the text it is the
// decimal mark and "." groups thousands ("1.234,56"); without "," more than
// one "." group thousands ("1.234.567") and a single "." is the decimal mark
// ("12.5"). Blanks are dropped. False for an empty text or anything else; the
// value is then 0.
bool ParseTyped(const QString &text, double *value);

// `value` rounded to `decimals` decimals, half away from zero (as the old
// formatter printed: 1.005 gives 1.01).
double RoundHalfAway(double value, int decimals);

// A balance as the account lists show it, with Turkish separators: a debit
// (positive) as the number with thousands separators and `decimals` decimals
// + " (B)", a credit (negative) as its absolute value + " (A)", zero (also a
// value that rounds to zero) as 0 in the same format + " (-)".
// FormatBalance(2, -1234.5) is "1.234,50 (A)".
QString FormatBalance(int decimals, double value);

}  // namespace amounts
