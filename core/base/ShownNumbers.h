// Numbers as the windows show them, in the program's Turkish forms: the one
// home of the grids', lists' and totals' number text (typed numbers are read
// by Amounts.h).
#pragma once

#include <QString>

namespace amounts {

// "," before the decimals, "." between thousands, up to 15 significant
// digits, a whole number without decimals: 12.5 is "12,5", 1234.5
// "1.234,5", 750 "750".
QString ShownNumber(double value);
// Money: two decimals, rounded half away from zero: 750 is "750,00",
// 1234.5 "1.234,50".
QString ShownMoney(double value);

}  // namespace amounts
