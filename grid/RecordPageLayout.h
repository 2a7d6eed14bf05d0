// The record page a filter-row window makes from its list's fields (RFOlustur)
// when a descendant designed none: a label and an editor per field, two to a
// row, in design units (pixels of the old 800 x 600 window; the window scales
// the rows to the height of its editors).
//
// x := the fields shown (tag not 99); top := Round((400 - x * 12.5) / 2), at
// least 15; left := 15. Each shown field: a tag 98 starts a new block (top
// grows by 10 when left <= 100, else by 35; left := 15); the label (width 110,
// at top + 3) at left, left += 110; the editor at left (a lookup 250 wide, a
// flag a check box 100 wide at top + 3, anything else 250), left += 260.
// After every field (hidden ones too) a left past 500 starts a new row
// (top += 25, left := 15).
#pragma once

#include <QList>
#include <QString>

namespace recordpage {

enum class EditorKind { Edit, Lookup, CheckBox };

struct Field {
    QString name;
    EditorKind kind = EditorKind::Edit;
    int tag = 0;          // 99 hidden, 98 starts a new block
};

struct Placement {
    QString field;
    EditorKind kind = EditorKind::Edit;
    int labelLeft = 0, labelTop = 0, labelWidth = 110;
    int editorLeft = 0, editorTop = 0, editorWidth = 250;
    int row = 0;          // rows counted from 0 (for the window's own row height)
};

// The least number of fields for a generated page: with fewer the page is
// not made (the record page goes).
inline constexpr int kMinimumFields = 5;

QList<Placement> Layout(const QList<Field> &fields);

}  // namespace recordpage
