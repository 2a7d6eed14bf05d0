#include "ReportGlobals.h"

QString ReportConditionText;
QString ReportTitleText;
std::function<QString()> ReportQueryWhereCondition;
std::function<bool()> BillKeepAtTableModeSource;
