// Numbers as users type them and as account lists show them: the one home of
// reading a typed amount or quantity and of the balance text.
#pragma once

#include <QString>
#include <QVariant>

namespace amounts {

// Where the readers of typed numbers truly differ. The defaults are the
// cashier's reading of ParseTyped below; the data grids' cells read with
// GridCell().
struct TypedOptions {
    // Points group thousands only in threes, as the Turkish locale writes
    // them: "1.234" and "0.500" are 1234 and 500, "1.23" and "1234.5" keep
    // their point as the decimal mark, "1.5." and "1234.567,5" are refused.
    // Otherwise a single point is the decimal mark ("1.234" is 1.234) and
    // several points group whatever they part ("1.5." is 15).
    bool groupsInThrees = false;
    // An exponent after the number: "1e5", "1,5e3".
    bool exponent = false;
    // Blanks inside the number are dropped ("1 234,5"); otherwise only the
    // blanks around it are.
    bool innerBlanks = true;
    // The typographic minus (U+2212) as a minus sign (also of the exponent).
    bool typographicMinus = false;

    // A number typed into a data grid's cell: the Turkish locale's form first,
    // then the plain one ("12.5", "1e5").
    static TypedOptions GridCell() { return {true, true, false, true}; }
};

// A number as a cashier types it: an optional sign, digits and one decimal
// mark, "," or "."; no exponent, no words. When "," is in the text it is the
// decimal mark and "." groups thousands ("1.234,56"); without "," more than
// one "." group thousands ("1.234.567") and a single "." is the decimal mark
// ("12.5"). Blanks are dropped. False for an empty text or anything else
// (never an infinity or "nan"); the value is then 0. `options` names where a
// caller reads otherwise.
bool ParseTyped(const QString &text, double *value, const TypedOptions &options = {});

// A value that holds a number by its type: an integer of any width, a double
// or a float (also a null one: callers that treat null apart ask first). A
// text, a flag, a date or an empty QVariant is not a number here, whatever it
// holds.
bool IsNumberType(const QVariant &value);
// A value that holds an integer of any width by its type.
bool IsIntegerType(const QVariant &value);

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
