// The record page a filter-row window makes from its list's fields when its
// descendant gave it none: a label and an editor for each field, laid out by
// RecordPageLayout.h (tags leave fields out or start blocks), a check box for
// a flag, a list of names for a lookup key of the window's design.
#pragma once

#include "grid/GridModel.h"

#include <QHash>
#include <QList>
#include <QString>

class QWidget;
class TDDSet;
struct FilterRowComponents;

namespace filterrow {

// The page for the fields of the open list `list`; `design` gives the labels
// and lookups, `fieldTags` the tags by upper-case field name.
QWidget *BuildRecordPage(TDDSet &list, const QList<GridColumn> &design, const QHash<QString, int> &fieldTags);

// The first control of a panel that takes the focus gets it.
void FocusFirstIn(QWidget *panel);

// The record page of the form: when it holds nothing of the descendant's own
// (besides the rows' grid, the totals and the scroll box), the page is made
// from the fields of `list` (opened for a while to learn them) into the
// scroll box and its tab put back at `tabIndex`; a list of fewer fields than
// a page needs loses the tab. True: a page was made (its controls are new).
bool GenerateRecordPage(const FilterRowComponents &form, TDDSet &list, const QList<GridColumn> &design,
                        const QHash<QString, int> &fieldTags, int tabIndex);
// Removes the detail tab without a detail data set, and the record tab when
// its page holds nothing (no page of the descendant's, none generated).
void RemoveUnusedPages(const FilterRowComponents &form, bool hasDetail);
// Puts a page of the descendant's own into the record page, in a scroll box
// of its own, so that a long page scrolls on a small screen instead of
// making the window taller than the screen.
void AddOwnRecordPage(QWidget *recordPage, QWidget *page);

}  // namespace filterrow
