/*
 * Lays out widgets left to right, starting a new row when the width runs out, and can stretch each
 * row to the full width; hidden items take no place. One routine, arrange, both measures and
 * places, so heightForWidth and setGeometry agree on the rows. WrapBar swaps a bar's box layout
 * for this one, keeping its widgets, margins and spacing.
 */
#include "ui/forms/FlowLayout.h"

#include <QBoxLayout>
#include <QWidget>
#include <QWidgetItem>

TFlowLayout::TFlowLayout(QWidget *parent) : QLayout(parent) {}

TFlowLayout::~TFlowLayout()
{
    // The layout owns its items and deletes each one; deleting a QWidgetItem leaves its widget
    // alive.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void TFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

void TFlowLayout::insertWidget(int index, QWidget *widget)
{
    // The widget becomes a child of the layout's parent widget; an index out of range appends.
    addChildWidget(widget);
    auto *item = new QWidgetItem(widget);
    if (index < 0 || index > m_items.size())
        index = int(m_items.size());
    m_items.insert(index, item);
    invalidate();
}

int TFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *TFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *TFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations TFlowLayout::expandingDirections() const
{
    // No expanding direction: the layout wants no space beyond its hints.
    return {};
}

bool TFlowLayout::hasHeightForWidth() const
{
    return true;
}

int TFlowLayout::heightForWidth(int width) const
{
    // With place false, arrange only measures and returns the height the rows need at this width.
    return arrange(QRect(0, 0, width, 0), false);
}

// One row: the items side by side.
QSize TFlowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    int width = 0, height = 0, shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = qMax(height, hint.height());
        ++shown;
    }
    // Example: three shown items 50 wide with spacing 6 give 150 + 12 = 162, plus the margins.
    if (shown > 1)
        width += (shown - 1) * qMax(0, spacing());
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

// The widest item: narrower, an item would be cut.
QSize TFlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->sizeHint());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

void TFlowLayout::SetFillRows(bool fill)
{
    m_fillRows = fill;
    invalidate();
}

int TFlowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = qMax(0, spacing());
    int y = area.y();
    int rowHeight = 0;
    // The items of the row being filled, at their hints, and the width they take.
    QList<QLayoutItem *> row;
    int used = 0;
    // Lays out the collected row at the current y, then empties it for the next row.
    auto placeRow = [&] {
        int x = area.x();
        // Spare width is the row's unused width, shared out only when rows are filled.
        const int spare = m_fillRows && !row.isEmpty() ? qMax(0, area.width() - used) : 0;
        for (int i = 0; i < row.size(); ++i) {
            const QSize hint = row.at(i)->sizeHint();
            // The spare width shared out, the last item taking what rounding leaves.
            const int extra = spare * (i + 1) / int(row.size()) - spare * i / int(row.size());
            if (place)
                row.at(i)->setGeometry(QRect(QPoint(x, y), QSize(qMin(hint.width() + extra, area.width()), hint.height())));
            x += hint.width() + extra + gap;
        }
        row.clear();
        used = 0;
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // An item that does not fit closes the row, but the first item of a row stays even when
        // wider than the area.
        if (!row.isEmpty() && used + gap + hint.width() > area.width()) {
            placeRow();
            y += rowHeight + gap;
            rowHeight = 0;
        }
        used += (row.isEmpty() ? 0 : gap) + hint.width();
        row << item;
        rowHeight = qMax(rowHeight, hint.height());
    }
    placeRow();
    const QMargins m = contentsMargins();
    // The height runs from the rect's top to the last row's bottom; area.y() already holds the top
    // margin, so only the bottom one is added.
    return y + rowHeight - rect.y() + m.bottom();
}

bool WrapBar(QWidget *bar, bool fillRows)
{
    // Only a box layout can be replaced; a bar without one is left as it is.
    auto *box = bar ? qobject_cast<QBoxLayout *>(bar->layout()) : nullptr;
    if (!box)
        return false;
    QList<QWidget *> widgets;
    for (int i = 0; i < box->count(); ++i) {
        QLayoutItem *item = box->itemAt(i);
        // A nested layout makes the bar unsuitable, and it is left unchanged.
        if (item->layout())
            return false;
        // Only widgets are carried over; spacer items are dropped.
        if (QWidget *w = item->widget())
            widgets << w;
    }
    const QMargins margins = box->contentsMargins();
    const int gap = box->spacing();
    // The widgets stay children of the bar when its layout goes.
    delete box;
    // The bar has no layout after the delete, so the new layout installs itself on it.
    auto *flow = new TFlowLayout(bar);
    flow->setContentsMargins(margins);
    flow->setSpacing(gap);
    flow->SetFillRows(fillRows);
    for (QWidget *w : std::as_const(widgets))
        flow->addWidget(w);
    return true;
}
