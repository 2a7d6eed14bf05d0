// The control grid of the product and group buttons (TFMainWidgets.h).
#include "ui/pos/TFMainWidgets.h"

#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "core/session/Messages.h"
#include "core/session/TDDSet.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWheelEvent>

// ---- Control grid -------------------------------------------------------------------------

TButtonGridCell::TButtonGridCell(QWidget *parent) : QFrame(parent)
{
    // A framed cell with the caption on top, taking the spare height, and below it the
    // remaining-quantity label, the active check box and the right-aligned price label.
    setObjectName(QStringLiteral("Cell"));
    setFrameShape(QFrame::StyledPanel);
    setProperty("role", QStringLiteral("cell"));
    setCursor(Qt::PointingHandCursor);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(3, 2, 3, 2);
    v->setSpacing(0);
    Caption = new QLabel(this);
    Caption->setObjectName(QStringLiteral("DBText5"));
    Caption->setAlignment(Qt::AlignCenter);
    Caption->setWordWrap(true);
    v->addWidget(Caption, 1);
    auto *h = new QHBoxLayout;
    h->setSpacing(2);
    DBKALAN = new QLabel(this);
    DBKALAN->setObjectName(QStringLiteral("DBKALAN"));
    AktifCB = new QCheckBox(this);
    AktifCB->setObjectName(QStringLiteral("AktifCB"));
    AktifCB->setFocusPolicy(Qt::NoFocus);
    DBText6 = new QLabel(this);
    DBText6->setObjectName(QStringLiteral("DBText6"));
    DBText6->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    h->addWidget(DBKALAN);
    h->addWidget(AktifCB);
    h->addStretch(1);
    h->addWidget(DBText6);
    v->addLayout(h);
    // The labels let mouse events through to the frame, so a press on them still counts as a cell
    // click; the check box keeps its own clicks.
    for (QLabel *l : {Caption, DBKALAN, DBText6})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TButtonGridCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QFrame::mousePressEvent(event);
}

void TButtonGridCell::mouseReleaseEvent(QMouseEvent *event)
{
    const bool was = m_pressed;
    m_pressed = false;
    // A click needs a left press and a left release, both inside the cell; pressing, dragging out
    // and releasing gives none, and any release clears the flag.
    if (was && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}

TButtonGrid::TButtonGrid(QWidget *parent) : QWidget(parent)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    m_grid = new QGridLayout;
    m_grid->setSpacing(3);
    h->addLayout(m_grid, 1);
    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("Pages"));
    m_scroll->hide();
    h->addWidget(m_scroll);
    // The scroll bar counts rows, so with 4 columns a value of 2 shows records from 8.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int row) { SetFirstRecord(row * m_columns); });
}

TButtonGrid::~TButtonGrid() = default;

void TButtonGrid::SetDataSet(TDDSet *dataSet, const Fields &fields)
{
    // The old set's signals to this grid are cut, so it no longer refreshes the cells.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = dataSet;
    m_fields = fields;
    m_first = 0;
    if (m_ds) {
        auto again = [this] { refresh(); };
        // A reset goes back to the first page; inserts, removals and data changes keep the page
        // and only redraw it.
        connect(m_ds, &QAbstractItemModel::modelReset, this, [this] {
            m_first = 0;
            refresh();
        });
        connect(m_ds, &QAbstractItemModel::dataChanged, this, again);
        connect(m_ds, &QAbstractItemModel::rowsInserted, this, again);
        connect(m_ds, &QAbstractItemModel::rowsRemoved, this, again);
    }
    refresh();
}

void TButtonGrid::SetGrid(int columns, int rows)
{
    // At least one column and one row, so the divisions and remainders by m_columns never divide
    // by zero.
    columns = qMax(1, columns);
    rows = qMax(1, rows);
    // An unchanged size keeps the cells and the page.
    if (columns == m_columns && rows == m_rows)
        return;
    m_columns = columns;
    m_rows = rows;
    m_first = 0;
    rebuild();
}

void TButtonGrid::SetShowRemaining(bool on)
{
    m_showRemaining = on;
    refresh();
}

void TButtonGrid::SetShowPrice(bool on)
{
    m_showPrice = on;
    refresh();
}

void TButtonGrid::SetShowActive(bool on)
{
    m_showActive = on;
    refresh();
}

void TButtonGrid::SetCaptionFont(int pointSize, bool bold)
{
    m_pointSize = pointSize > 0 ? pointSize : 9;
    m_bold = bold;
    refresh();
}

// The cells go; they are made again for the new size when the grid next
// shows records (refresh) or row by row (MakeCellRows).
void TButtonGrid::rebuild()
{
    qDeleteAll(m_cells);
    m_cells.clear();
    // Stretches are cleared so that rows and columns of the old size take no room in the layout.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setRowStretch(r, 0);
    for (int c = 0; c < m_grid->columnCount(); ++c)
        m_grid->setColumnStretch(c, 0);
    refresh();
}

void TButtonGrid::makeRow()
{
    // The row index comes from the number of cells made so far, and each call adds a full row.
    const int r = int(m_cells.size()) / m_columns;
    for (int c = 0; c < m_columns; ++c) {
        auto *cell = new TButtonGridCell(this);
        m_grid->addWidget(cell, r, c);
        connect(cell, &TButtonGridCell::clicked, this, [this, cell] {
            // A cell with no record (-1) ignores clicks.
            if (cell->record >= 0)
                ClickRecord(cell->record);
        });
        connect(cell->AktifCB, &QCheckBox::clicked, this, [this, cell](bool on) {
            // Box clicks are not written while refresh is filling the cells.
            if (!m_refreshing && cell->record >= 0)
                writeActive(cell->record, on);
        });
        applyLook(cell);
        // Hidden until a record is shown in it (refresh).
        cell->record = -1;
        cell->setVisible(false);
        m_cells << cell;
        m_grid->setColumnStretch(c, 1);
    }
    m_grid->setRowStretch(r, 1);
}

bool TButtonGrid::MakeCellRows(int rows)
{
    // Makes at most `rows` rows and never more than columns × rows cells, returning true while
    // cells are still missing. For example, in a 4 × 5 grid with 8 cells, MakeCellRows(2) brings
    // it to 16 and returns true.
    for (int i = 0; i < rows && m_cells.size() < m_columns * m_rows; ++i)
        makeRow();
    return m_cells.size() < m_columns * m_rows;
}

void TButtonGrid::applyLook(TButtonGridCell *cell) const
{
    // A font set again unchanged would still be spread to the label anew.
    const auto setFont = [](QWidget *w, const QFont &font) {
        if (!w->testAttribute(Qt::WA_SetFont) || w->font() != font)
            w->setFont(font);
    };
    QFont f = cell->font();
    f.setPointSize(m_pointSize);
    f.setBold(m_bold);
    setFont(cell->Caption, f);
    QFont d = cell->font();
    // The detail labels are one point smaller than the caption but never below 7 point: 9 gives 8,
    // and 7 stays 7.
    d.setPointSize(qMax(7, m_pointSize - 1));
    d.setBold(m_bold);
    setFont(cell->DBKALAN, d);
    setFont(cell->DBText6, d);
    // A label shows only when its option is on and its field is named.
    const bool remaining = m_showRemaining && !m_fields.remaining.isEmpty();
    cell->DBKALAN->setVisible(remaining);
    cell->DBText6->setVisible(m_showPrice && !m_fields.price.isEmpty());
    cell->AktifCB->setVisible(m_showActive && !m_fields.active.isEmpty());
    // Without the remaining quantity the name takes its room: two lines.
    if (remaining) {
        cell->Caption->setMinimumHeight(0);
        cell->Caption->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        cell->Caption->setFixedHeight(35);
    }
}

void TButtonGrid::refresh()
{
    // Without an open set the count is 0 and every cell is hidden.
    const int count = m_ds && m_ds->Active() ? m_ds->RecordCount() : 0;
    // Records to show: every cell is made first.
    if (count > 0)
        MakeCellRows(m_rows);
    m_refreshing = true;
    const int perPage = m_columns * m_rows;
    // A first record past the end, for example after rows were removed, goes back to the start.
    if (m_first >= count)
        m_first = 0;
    // Field positions are looked up once per refresh; a missing field (-1) leaves its text empty.
    const int fCaption = m_ds ? m_ds->FindField(m_fields.caption) : -1;
    const int fRemaining = m_ds ? m_ds->FindField(m_fields.remaining) : -1;
    const int fPrice = m_ds ? m_ds->FindField(m_fields.price) : -1;
    const int fActive = m_ds ? m_ds->FindField(m_fields.active) : -1;
    for (int i = 0; i < m_cells.size(); ++i) {
        TButtonGridCell *cell = m_cells.at(i);
        const int record = m_first + i;
        applyLook(cell);
        // Cells past the last record are hidden and marked -1, so clicks and lookups skip them.
        if (record >= count) {
            cell->record = -1;
            cell->setVisible(false);
            continue;
        }
        cell->record = record;
        cell->setVisible(true);
        cell->Caption->setText(fCaption >= 0 ? m_ds->DisplayText(record, fCaption) : QString());
        cell->DBKALAN->setText(fRemaining >= 0 ? m_ds->DisplayText(record, fRemaining) : QString());
        cell->DBText6->setText(fPrice >= 0 ? MoneyText(m_ds->Value(record, fPrice).toDouble()) : QString());
        // Only a value that trims to "1" checks the box: " 1" is checked, while "0" and "2" are
        // not.
        cell->AktifCB->setChecked(fActive >= 0 && m_ds->Value(record, fActive).toString().trimmed() == QLatin1String("1"));
    }
    // For example, 23 records in 4 columns need 6 rows; with 5 rows shown, the scroll range is 0
    // to 1.
    const int rowsNeeded = (count + m_columns - 1) / m_columns;
    const int maxRow = qMax(0, rowsNeeded - m_rows);
    {
        // Signals are blocked so that setting the value does not call SetFirstRecord back.
        const QSignalBlocker block(m_scroll);
        m_scroll->setRange(0, maxRow);
        m_scroll->setPageStep(m_rows);
        m_scroll->setValue(m_first / m_columns);
    }
    // The scroll bar shows only when the records do not fit on one page.
    m_scroll->setVisible(count > perPage);
    m_refreshing = false;
}

void TButtonGrid::SetFirstRecord(int record)
{
    const int count = m_ds && m_ds->Active() ? m_ds->RecordCount() : 0;
    // Clamped to the records and then moved back to its row's start: with 4 columns, record 10
    // becomes 8, and with no records the result is 0.
    record = qBound(0, record, qMax(0, count - 1));
    record -= record % m_columns;
    if (record == m_first)
        return;
    m_first = record;
    refresh();
}

int TButtonGrid::VisibleRecords() const
{
    int n = 0;
    for (const TButtonGridCell *c : m_cells)
        if (c->record >= 0)
            ++n;
    return n;
}

QWidget *TButtonGrid::CellOf(int record) const
{
    for (TButtonGridCell *c : m_cells)
        if (c->record == record && record >= 0)
            return c;
    return nullptr;
}

QString TButtonGrid::CellCaption(int record) const
{
    for (const TButtonGridCell *c : m_cells)
        if (c->record == record && record >= 0)
            return c->Caption->text();
    return QString();
}

void TButtonGrid::ClickRecord(int record)
{
    if (!m_ds || !m_ds->Active() || record < 0 || record >= m_ds->RecordCount())
        return;
    // The record is made current before the signal, and a failed move sends no signal.
    if (!RunReportedOrAborted(lcPosWindows, [&] { m_ds->SetRecNo(record); }))
        return;
    Q_EMIT RecordClicked(record);
}

void TButtonGrid::writeActive(int record, bool on)
{
    if (!m_ds || m_fields.active.isEmpty())
        return;
    // Moves to the record, edits it, writes "1" or "0" and posts; a failed post is cancelled so
    // the set is not left in edit.
    try {
        m_ds->SetRecNo(record);
        if (m_ds->Edit()) {
            m_ds->SetValue(m_fields.active, on ? QStringLiteral("1") : QStringLiteral("0"));
            if (!m_ds->Post())
                m_ds->Cancel();
        }
    } catch (const SqlError &e) {
        // A database error cancels the edit and shows its message; an abort cancels quietly.
        if (m_ds->GetState() == TDDSet::dsEdit)
            m_ds->Cancel();
        ShowError(e.message());
    } catch (const AbortOperation &) {
        if (m_ds->GetState() == TDDSet::dsEdit)
            m_ds->Cancel();
    }
    // The refresh always runs, so after a failure the box shows the stored value again.
    refresh();
}

void TButtonGrid::wheelEvent(QWheelEvent *event)
{
    if (m_scroll->isVisible()) {
        // Wheel down goes one row on and wheel up one row back, one row per event whatever the
        // delta; QScrollBar keeps the value inside its range.
        const int step = event->angleDelta().y() < 0 ? 1 : -1;
        m_scroll->setValue(m_scroll->value() + step);
        event->accept();
        return;
    }
    // With no scroll bar shown, the wheel goes to the base widget.
    QWidget::wheelEvent(event);
}

