// The search box of a filter-row window: the text typed is looked for in the
// list grid's first column (a date column takes a date), the first row that
// matches is made current and selected; a paged list is read to its end when
// the rows read so far hold none. Short lists are searched as the user types.
#pragma once

#include <QString>

class QTableView;
class TDDSet;
class TGridModel;

namespace filterrow {

// Searches the open list for `typed`; a date typed incompletely is refused
// (said), one still being typed waits.
void FindInList(TDDSet &list, const TGridModel &columns, QTableView &view, const QString &typed);
// The list is short enough to be searched as the user types (the settings'
// limits, one while choosing a record and one otherwise); a longer one waits
// for Enter or "&Bul".
bool SearchesAsTyped(TDDSet &list, bool selecting);
// Selects the rows from the current one to the last (all of a paged list read).
void SelectToEnd(TDDSet &list, const TGridModel &columns, QTableView &view);

}  // namespace filterrow
