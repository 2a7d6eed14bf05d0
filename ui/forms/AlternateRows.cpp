/*
 * Colours grid rows alternately through a delegate that overrides each unselected row's background
 * and text colour in the style option before normal drawing.
 */
#include "ui/forms/AlternateRows.h"

#include <QAbstractItemView>
#include <QPalette>

bool AlternateRowColours(int recordNumber, bool selected, const QPalette &palette, const QColor &even,
                         QColor *background, QColor *text)
{
    // Selected rows keep the style's selection colours; the caller leaves the option untouched.
    if (selected)
        return false;
    if (background)
        *background = recordNumber % 2 == 1 ? palette.color(QPalette::Base) : even;
    if (text)
        *text = palette.color(QPalette::Text);
    return true;
}

AlternateRowDelegate::AlternateRowDelegate(QObject *parent, const QColor &even) : QStyledItemDelegate(parent), m_even(even)
{
}

void AlternateRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    QColor background, text;
    // Record numbers count from 1: the first row is odd.
    if (!AlternateRowColours(index.row() + 1, option->state & QStyle::State_Selected, option->palette, m_even, &background,
                             &text))
        return;
    option->backgroundBrush = background;
    option->palette.setColor(QPalette::Text, text);
}

void DrawAlternateRow(QAbstractItemView *grid, const QColor &even)
{
    if (!grid)
        return;
    // The view's own alternating shading is switched off; the grid, as the delegate's parent, owns
    // it.
    grid->setAlternatingRowColors(false);
    grid->setItemDelegate(new AlternateRowDelegate(grid, even));
}
