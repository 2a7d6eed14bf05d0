// The commands of a filter-row window wired to its public handlers: the
// buttons of its pages, the tool buttons of its title line (report designer,
// history, rights, help), the search box, the older window's date panel,
// and the pop-up menu of the list grid (the record history, the templates
// and the layout file, the column chooser, selecting all, the phone book and
// the calculator, rights, the report designer, the list's exports and preview).
#pragma once

class FilterRowOutputs;
class QMenu;
class TStdFilterRowWindow;

namespace filterrow {

// Connects the window's buttons and controls (those its form has) to its handlers.
void ConnectCommands(TStdFilterRowWindow &window);
// The pop-up menu (a child of the window), opened by the list grid's context menu.
QMenu *BuildPopupMenu(TStdFilterRowWindow &window, const FilterRowOutputs &outputs);

}  // namespace filterrow
