// Formatting of numbers and dates as the old runtime library did, with the
// Turkish settings: decimal separator ",", thousands ".", dates "dd.mm.yyyy".
#pragma once

#include "script/PascalValue.h"

#include <QString>

namespace pascal {

// "#,##0.00", "0.###", "0.00;(0.00);'sıfır'", "0.00E+00" ...; halves round away
// from zero.
QString FormatFloat(const QString &format, double value);
// "%d", "%5.2f", "%-10s", "%n", "%x", "%.3d", "%%" over the arguments.
QString FormatText(const QString &format, const std::vector<Value> &args);
// "dd.mm.yyyy hh:nn:ss", "dddd", "mmmm", "c", "t", 'literal' ...
QString FormatDateTime(const QString &format, double days);
// Dates and times typed as "dd.mm.yyyy", "d/m/yy", "yyyy-mm-dd", "hh:nn[:ss]".
bool ParseDate(const QString &text, double &days);
bool ParseTime(const QString &text, double &fraction);
bool ParseDateTime(const QString &text, double &days);
// Rounds halves to even, as Round did.
double RoundBankers(double v);

}  // namespace pascal
