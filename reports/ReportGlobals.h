// Process-wide values of the report subsystem.
#pragma once

#include <QString>
#include <functional>

// The condition text of the report query dialog (the report variable
// "Kosullar"); list templates print it above their column heading.
extern QString ReportConditionText;
// The title of list prints (the report variable "Baslik").
extern QString ReportTitleText;

// The WHERE condition of the open report query dialog; the template query puts
// it in front of every WHERE of its statement. Empty (or unset) while no dialog
// is open. The query dialog installs it.
extern std::function<QString()> ReportQueryWhereCondition;

class TDDSet;
// The branch table of the shared data module (tSube), which report designs
// find on frDB6 when it is open; unset: none. Whoever keeps that table
// installs it.
extern std::function<TDDSet *()> BranchTable;

// True while the report query dialog is open (its runs of report designs ask
// no question); unset: never. The query dialog installs it.
extern std::function<bool()> ReportQueryDialogIsOpen;
