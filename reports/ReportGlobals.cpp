/*
 * Defines the report subsystem's shared values; the function hooks start unset.
 */
#include "reports/ReportGlobals.h"

QString ReportConditionText;
QString ReportTitleText;
std::function<QString()> ReportQueryWhereCondition;
std::function<TDDSet *()> BranchTable;
std::function<bool()> ReportQueryDialogIsOpen;
