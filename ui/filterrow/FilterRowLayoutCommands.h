// The commands that change a filter-row window's layout in its settings
// file: the columns of a grid saved as the user left them, and the list's
// columns chosen in the column chooser. The file is saved; the window reads
// it again afterwards (AlanlariOku).
#pragma once

#include "grid/GridModel.h"

#include <QList>

class FilterRowSettings;
class TStdFilterRowWindow;

namespace filterrow {

// The columns of the current page's grid (a column dragged narrow or hidden
// goes) into the file, saved. False: the file could not be written (said).
// `design`: the window's designed columns, whose labels the list's captions take.
bool SaveGridLayout(TStdFilterRowWindow &window, FilterRowSettings &settings, const QList<GridColumn> &design);
// The column chooser: on the right the file's columns, on the left the list's
// fields (and the design's lookup columns) that have none; the file's
// columns keep their places and the new ones follow in the order chosen.
// False: cancelled, or the file could not be written (said).
bool ChooseListColumns(TStdFilterRowWindow &window, FilterRowSettings &settings, const QList<GridColumn> &design);

}  // namespace filterrow
