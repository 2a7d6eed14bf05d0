// Row colouring of plain data grids (the old DrawAlternateRow): unless a row
// is selected, its cells are filled with the window colour on odd record
// numbers (1, 3, ...) and with a light grey ($E6E6E6) on even ones, written in
// the window-text colour, then drawn as usual. A grid with another even colour
// (the detail grid of the filter-row windows, $F0EBFE) names it.
#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QPalette;

// The colours of one row: false for a selected row (drawn as usual).
bool AlternateRowColours(int recordNumber, bool selected, const QPalette &palette, const QColor &even,
                         QColor *background, QColor *text);

class AlternateRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr QRgb kEvenGrey = 0xE6E6E6;
    explicit AlternateRowDelegate(QObject *parent = nullptr, const QColor &even = QColor(kEvenGrey));
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QColor m_even;
};

// Draws the grid's rows as DrawAlternateRow does (installs the delegate).
void DrawAlternateRow(QAbstractItemView *grid, const QColor &even = QColor(AlternateRowDelegate::kEvenGrey));
