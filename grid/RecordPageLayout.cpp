/*
 * Computes where the label and editor of each shown field go on a generated record page, top to
 * bottom from one running cursor. Rows hold two fields, and blocks start at tag 98. The window
 * applies the returned placements and uses `row` for its own row heights.
 */
#include "grid/RecordPageLayout.h"

#include <cmath>

namespace recordpage {

QList<Placement> Layout(const QList<Field> &fields)
{
    int shown = 0;
    for (const Field &f : fields)
        if (f.tag != 99)
            ++shown;
    // Round as the old runtime did: halves to the even neighbour.
    int top = int(std::nearbyint((400 - shown * 12.5) / 2));
    // With 6 shown fields, (400 - 75) / 2 = 162.5 rounds to 162. With 30 fields, 12.5 rounds to
    // 12, which is raised here to 15.
    if (top < 15)
        top = 15;
    int left = 15;
    int row = 0;
    QList<Placement> out;
    for (const Field &f : fields) {
        if (f.tag != 99) {
            if (f.tag == 98) {
                // A left still at most 100 means the cursor is at a row's start, so only a 10-unit
                // gap is added. Mid-row, the block also closes the row, so `row` counts it.
                top += left <= 100 ? 10 : 35;
                if (left > 100)
                    ++row;
                left = 15;
            }
            Placement p;
            p.field = f.name;
            p.kind = f.kind;
            p.row = row;
            p.labelLeft = left;
            p.labelTop = top + 3;
            left += 110;
            p.editorLeft = left;
            p.editorTop = f.kind == EditorKind::CheckBox ? top + 3 : top;
            p.editorWidth = f.kind == EditorKind::CheckBox ? 100 : 250;
            left += 260;
            out << p;
        }
        // The first field takes left from 15 to 385 (label at 15, editor at 125). The second takes
        // it to 755 (label at 385, editor at 495), which passes 500 and wraps.
        if (left > 500) {
            top += 25;
            left = 15;
            ++row;
        }
    }
    return out;
}

}  // namespace recordpage
