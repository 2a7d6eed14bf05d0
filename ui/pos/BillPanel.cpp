/*
 * Builds the bill panel around a grid, its popup menu and the bill and line data sets. The
 * constructor fixes six line columns, makes one record binding for the bill and one for its lines
 * when both sets are given, then sets up the grid and wires it. The grid and the line set share
 * one current row: a grid row change moves the line set's record, and a model reset or data change
 * brings the grid's current index back to the set's record. Once RouteLineEdits is called,
 * product, quantity and unit-price edits from both the bound controls and the grid go through one
 * writer. GridEnter is a static Enter-key helper that any data grid can use.
 */
#include "ui/pos/BillPanel.h"

#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "core/session/Messages.h"
#include "core/session/TDDSet.h"
#include "ui/pos/TFMainWidgets.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <algorithm>

namespace {

// Only these three fields go to the writer of RouteLineEdits; for any other field the writers
// there return no value.
bool RoutedField(const QString &field)
{
    return field == QLatin1String("URUNKODU") || field == QLatin1String("ADET") || field == QLatin1String("BIRIMFIYAT");
}

}   // namespace

BillPanel::BillPanel(QTableView *grid, QMenu *gridMenu, TDDSet *bill, TDDSet *lines, QObject *parent)
    : QObject(parent), m_grid(grid), m_gridMenu(gridMenu), m_lines(lines)
{
    m_columns = new TFieldColumns(this);
    // FitColumns relies on these positions: its width table is indexed by column, and it skips
    // column 1 (the product name), which setUpGrid stretches.
    m_columns->SetColumns({{QStringLiteral("H"), QStringLiteral("H"), false, false},
                           {QStringLiteral("URUNADI"), QStringLiteral("Ürün Adı"), true, false},
                           {QStringLiteral("ADET"), QStringLiteral("Adet"), false, false},
                           {QStringLiteral("BIRIMFIYAT"), QStringLiteral("Birim Fiyat"), false, true},
                           {QStringLiteral("INDORAN"), QStringLiteral("Ind%"), false, false},
                           {QStringLiteral("TUTAR"), QStringLiteral("Tutar"), true, true}});
    // Without both sets the model gets no data set and no binding is made, so BindControls and
    // RouteLineEdits return at once; the grid is still set up and wired.
    if (bill && lines) {
        m_columns->SetDataSet(lines);
        m_billBinding = new TRecordBinding(bill, this);
        m_lineBinding = new TRecordBinding(lines, this);
    }
    setUpGrid();
    connectGrid();
}

void BillPanel::BindControls(QWidget *content, const QHash<QString, TDDSet *> &lists)
{
    if (!m_billBinding)
        return;
    for (QWidget *w : content->findChildren<QWidget *>()) {
        const QString field = w->property("dataField").toString();
        if (field.isEmpty())
            continue;
        TRecordBinding *binding =
            w->property("dataSet").toString() == QLatin1String("tAdsSatir") ? m_lineBinding : m_billBinding;
        const QString list = w->property("listSource").toString();
        // Only a combo box that names a listSource gets a lookup; a name missing from lists gives
        // a null set from QHash::value.
        if (auto *combo = qobject_cast<QComboBox *>(w); combo && !list.isEmpty())
            binding->BindLookup(combo, field, lists.value(list), w->property("keyField").toString(),
                                w->property("listField").toString());
        else
            binding->Bind(w, field);
    }
}

void BillPanel::setUpGrid()
{
    m_grid->setModel(m_columns);
    // Several lines may be chosen (to move them together).
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->verticalHeader()->hide();
    QHeaderView *header = m_grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Only the product-name column stretches; the others keep the widths FitColumns gives them.
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(20);
    // Rows a finger can touch; the narrow columns as wide as their captions.
    m_grid->verticalHeader()->setMinimumSectionSize(44);
    m_grid->verticalHeader()->setDefaultSectionSize(44);
    FitColumns();
    // The bill half fits a screen of 1024x768: the grid gives up its rows
    // down to its header and one line.
    m_grid->setMinimumHeight(header->sizeHint().height() + 44 + 2 * m_grid->frameWidth());
}

// The grid's current row is the current line and the other way round; the
// grid opens its popup menu.
void BillPanel::connectGrid()
{
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { m_gridMenu->popup(m_grid->viewport()->mapToGlobal(p)); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        // Comparing RecNo with the row stops a loop: follow sets the grid's index from RecNo, and
        // that index change comes back here.
        if (!m_lines || !current.isValid() || !m_lines->Active() || m_lines->RecNo() == current.row())
            return;
        RunReportedOrAborted(lcPosWindows, [&] { m_lines->SetRecNo(current.row()); });
    });
    // Keeps the column the user was on, or falls on column 1 when there is no current index; a
    // record outside the model's rows, such as -1 on an empty set, leaves the grid as it is.
    auto follow = [this] {
        if (!m_lines || !m_lines->Active())
            return;
        const int row = m_lines->RecNo();
        if (row < 0 || row >= m_columns->rowCount())
            return;
        const QModelIndex cur = m_grid->currentIndex();
        if (!cur.isValid() || cur.row() != row)
            m_grid->setCurrentIndex(m_columns->index(row, cur.isValid() ? cur.column() : 1));
    };
    connect(m_columns, &QAbstractItemModel::modelReset, this, follow);
    connect(m_columns, &QAbstractItemModel::dataChanged, this, follow);
}

void BillPanel::RouteLineEdits(std::function<bool(const QString &field, const QVariant &value)> write)
{
    if (!m_lineBinding)
        return;
    m_lineBinding->Writer = [write](const QString &field, const QVariant &value) -> std::optional<bool> {
        if (!RoutedField(field))
            return std::nullopt;
        return write(field, value);
    };
    m_columns->Writer = [this, write](int row, const QString &field, const QVariant &value) -> std::optional<bool> {
        if (!RoutedField(field))
            return std::nullopt;
        // The writer acts on the current line, so a grid edit on another row first moves the line
        // set there; if that move fails, the edit is refused with false.
        if (row != m_lines->RecNo() && !RunReportedOrAborted(lcPosWindows, [&] { m_lines->SetRecNo(row); }))
            return false;
        return write(field, value);
    };
}

void BillPanel::FitColumns()
{
    // Base widths by column; column 1 has none because it stretches.
    static const int base[] = {24, 0, 40, 72, 36, 72};
    QHeaderView *header = m_grid->horizontalHeader();
    // The caption, the section's padding and its border.
    const int margin = 10;
    // The bound of 6 keeps c inside base even if the model reports more columns.
    for (int c = 0; c < m_columns->columnCount() && c < 6; ++c) {
        if (c == 1)
            continue;
        const QString caption = m_columns->headerData(c, Qt::Horizontal).toString();
        // For example, a caption 70 px wide gives 70 + 10 = 80, which beats the base 72; an "H" 8
        // px wide gives 18, so the base 24 is kept.
        m_grid->setColumnWidth(c, qMax(base[c], header->fontMetrics().horizontalAdvance(caption) + margin));
    }
}

QList<int> BillPanel::ChosenLineKeys() const
{
    QList<int> keys;
    if (!m_lines || !m_lines->Active())
        return keys;
    const TDDSet &l = *m_lines;
    const int counter = l.FindField(QStringLiteral("COUNTER"));
    QList<int> rows;
    // selectedIndexes gives one index per selected cell, so a fully chosen row would appear six
    // times; each row is kept once.
    for (const QModelIndex &i : m_grid->selectionModel()->selectedIndexes())
        if (!rows.contains(i.row()))
            rows << i.row();
    // Sorting makes the keys follow row order rather than the order in which the cells were
    // chosen.
    std::sort(rows.begin(), rows.end());
    for (int r : std::as_const(rows))
        if (r >= 0 && r < l.RecordCount())
            keys << l.Value(r, counter).toInt();
    return keys;
}

bool BillPanel::GridEnter(QTableView *grid)
{
    QAbstractItemModel *model = grid->model();
    // Without a model or columns there is nothing to move to, yet the key still counts as handled.
    if (!model || model->columnCount() == 0)
        return true;
    const QModelIndex cur = grid->currentIndex();
    // With no current index the search starts at row 0 and, from column -1, looks at column 0
    // first.
    int row = cur.isValid() ? cur.row() : 0;
    const int column = cur.isValid() ? cur.column() : -1;
    auto *columns = qobject_cast<TFieldColumns *>(model);
    auto usable = [&](int c) {
        if (grid->isColumnHidden(c))
            return false;
        // A TFieldColumns model answers by its read-only flag; any other model uses the editable
        // flag of the cell in this row.
        return columns ? !columns->IsReadOnly(c) : bool(model->flags(model->index(row, c)) & Qt::ItemIsEditable);
    };
    for (int c = column + 1; c < model->columnCount(); ++c) {
        if (usable(c)) {
            grid->setCurrentIndex(model->index(row, c));
            return true;
        }
    }
    // Past the last column: a new record (unless the grid is read-only), back to the first column.
    TDDSet *ds = columns ? columns->DataSet() : qobject_cast<TDDSet *>(model);
    // Appending needs an editable grid and an open set; when the append succeeds, row becomes the
    // new record's position.
    if (grid->editTriggers() != QAbstractItemView::NoEditTriggers && ds && ds->Active()) {
        RunReportedOrAborted(lcPosWindows, [&] {
            if (ds->Append())
                row = ds->RecNo();
        });
    }
    int first = 0;
    // This finds the first visible column; the last column is taken even when it is hidden.
    while (first < model->columnCount() - 1 && grid->isColumnHidden(first))
        ++first;
    if (row >= 0 && row < model->rowCount())
        grid->setCurrentIndex(model->index(row, first));
    return true;
}
