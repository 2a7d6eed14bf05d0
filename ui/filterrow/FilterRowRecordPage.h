// The record page a filter-row window makes from its list's fields when its
// descendant gave it none: a label and an editor for each field, laid out by
// RecordPageLayout.h (tags leave fields out or start blocks), a check box for
// a flag, a list of names for a lookup key of the window's design.
#pragma once

#include "GridModel.h"

#include <QHash>
#include <QList>
#include <QString>

class QWidget;
class TDDSet;

namespace filterrow {

// The page for the fields of the open list `list`; `design` gives the labels
// and lookups, `fieldTags` the tags by upper-case field name.
QWidget *BuildRecordPage(TDDSet &list, const QList<GridColumn> &design, const QHash<QString, int> &fieldTags);

// The first control of a panel that takes the focus gets it.
void FocusFirstIn(QWidget *panel);

}  // namespace filterrow
