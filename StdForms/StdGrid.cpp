/*
 * Builds a strip of line edits above a QTableView, one per model column, each kept over its header
 * section. SetModel ties model resets to rebuildEditors, which recreates the edits only when the
 * column fields change, and header or scroll changes to placeEditors, which realigns them. The
 * edits report through commit, which emits filterCommitted only when the texts differ from the
 * last reported set in m_committed. The event filter sits on the view and on every edit: it turns
 * Enter on the last column into enterOnLastColumn, and Down in an edit into focus on the view.
 */
#include "StdGrid.h"

#include "GridModel.h"

#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char *const kFilterHelp =
    "Aramak istediğiniz bilgiyi yazarak Enter a basınız.\n"
    "Metin: yazdığınızla başlayanlar (% ile içinde geçenler); =, <>, <, >, <=, >= ile karşılaştırma;\n"
    "a..b arası; a;b birinden biri; yalnız = boş olanlar, yalnız <> dolu olanlar.";

}  // namespace

TStdGrid::TStdGrid(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("FilterRow"));
    // The strip is as tall as a default QLineEdit, and placeEditors gives every editor this full
    // height.
    m_strip->setFixedHeight(QLineEdit().sizeHint().height());
    layout->addWidget(m_strip);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("DBG"));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setAlternatingRowColors(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are one text line plus 8 px, and Fixed mode keeps that height whatever the cell
    // contents.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->horizontalHeader()->setSectionsClickable(true);
    // Qt turns the indicator at a click (new columns ascending, see the model's
    // InitialSortOrderRole); the grid reports what it shows.
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    // Column -1 shows no indicator until the first header click.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->installEventFilter(this);
    layout->addWidget(m_view, 1);

    // The empty-list label is a child of the viewport, so it covers only the cell area, and mouse
    // transparency lets clicks reach the view beneath.
    m_empty = new QLabel(m_view->viewport());
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_empty->hide();

    QHeaderView *header = m_view->horizontalHeader();
    // Any change to section sizes, order, header geometry or horizontal scroll realigns the
    // editors.
    connect(header, &QHeaderView::sectionResized, this, [this] { placeEditors(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { placeEditors(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { placeEditors(); });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditors(); });
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        // The direction sent is whatever the header's indicator shows when the click signal
        // arrives.
        Q_EMIT sortRequested(column, m_view->horizontalHeader()->sortIndicatorOrder());
    });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            Q_EMIT rowActivated(i.row());
    });
}

void TStdGrid::SetModel(TGridModel *model)
{
    m_model = model;
    m_view->setModel(model);
    // setModel creates the selection model, so this connection has to follow it, and an invalid
    // current index is reported as row -1.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { Q_EMIT currentRowChanged(current.isValid() ? current.row() : -1); });
    // A reset may change both columns and row count, so the editors are rebuilt and the empty
    // label checked again.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        rebuildEditors();
        updateEmptyText();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { updateEmptyText(); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { updateEmptyText(); });
    // Run once now because the model may already hold columns and rows before any reset.
    rebuildEditors();
    updateEmptyText();
}

void TStdGrid::rebuildEditors()
{
    // Without a model n is 0, so any existing editors are deleted and none are made.
    const int n = m_model ? m_model->columnCount() : 0;
    QStringList fields;
    for (int c = 0; c < n; ++c)
        fields << m_model->Columns().at(c).field;
    // The same columns keep what the user typed.
    bool same = m_editors.size() == n;
    // Editors are matched to columns by their object name, the field. For example, fields A,B over
    // editors A,B keep their texts, while A,C or a third column forces a full rebuild.
    for (int c = 0; same && c < n; ++c)
        same = m_editors.at(c)->objectName() == fields.at(c);
    if (same) {
        placeEditors();
        return;
    }
    qDeleteAll(m_editors);
    m_editors.clear();
    // m_committed is rebuilt with one empty string per new editor, so it stays index-aligned with
    // m_editors and the first commit compares against empty filters.
    m_committed.clear();
    for (int c = 0; c < n; ++c) {
        const GridColumn &col = m_model->Columns().at(c);
        auto *e = new QLineEdit(m_strip);
        e->setObjectName(col.field);
        e->setFrame(false);
        e->setAutoFillBackground(true);
        // The dynamic invalid property selects the second rule. Whoever changes it repolishes the
        // editor so the sheet is applied again.
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #FCFDC8; border: 1px solid #d0d0b0; }"
                                        "QLineEdit[invalid=\"true\"] { background: #ffd0d0; }"));
        e->setToolTip(QString::fromUtf8(kFilterHelp));
        if (c == 0)
            e->setPlaceholderText(QStringLiteral("Filtrelemek için burayı kullanınız"));
        e->installEventFilter(this);
        // One Enter can fire both signals, but commit emits only on a real change, so the second
        // call does nothing.
        connect(e, &QLineEdit::returnPressed, this, [this] { commit(); });
        connect(e, &QLineEdit::editingFinished, this, [this] { commit(); });
        // Typing into an editor marked invalid clears the mark at once. Because e is the context
        // object, the connection ends with the editor.
        connect(e, &QLineEdit::textEdited, e, [e] {
            if (e->property("invalid").toBool()) {
                e->setProperty("invalid", false);
                e->style()->unpolish(e);
                e->style()->polish(e);
            }
        });
        e->show();
        m_editors << e;
        m_committed << QString();
        // A width of 0 or less leaves the view's own width for the column.
        if (col.width > 0)
            m_view->setColumnWidth(c, col.width);
    }
    placeEditors();
}

void TStdGrid::placeEditors()
{
    // m_placing stops a nested call while editors are being moved.
    if (m_placing)
        return;
    m_placing = true;
    QHeaderView *h = m_view->horizontalHeader();
    // Section positions are relative to the viewport, but the strip starts at the view's edge, so
    // the frame and a visible row header are added. For example, frame 1 and row header 30 put
    // viewport position 0 at x 31.
    const int offset = m_view->frameWidth() + (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    for (int c = 0; c < m_editors.size(); ++c) {
        QLineEdit *e = m_editors.at(c);
        // Editors beyond the header's section count and those of hidden columns are hidden.
        if (c >= h->count() || h->isSectionHidden(c)) {
            e->hide();
            continue;
        }
        // sectionViewportPosition follows moved sections and the horizontal scroll, so x can fall
        // left of offset for columns scrolled out.
        const int x = offset + h->sectionViewportPosition(c);
        const int w = h->sectionSize(c);
        // One pixel less than the section leaves a gap between neighbouring editors, and qMax
        // keeps a zero-width section from going negative.
        e->setGeometry(x, 0, qMax(0, w - 1), m_strip->height());
        // Editors of columns scrolled out to the left stay out of the row header's place.
        e->setVisible(x + w > offset && x < m_strip->width());
    }
    m_placing = false;
}

void TStdGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The strip width and the viewport size change with the widget, so editor visibility and the
    // label geometry are recomputed.
    placeEditors();
    updateEmptyText();
}

void TStdGrid::commit()
{
    QStringList now;
    for (QLineEdit *e : std::as_const(m_editors))
        now << e->text();
    // The whole list is compared, so editing a text and restoring it before confirming reports
    // nothing; for example, committed ["a",""] and now ["a",""] emit nothing.
    if (now == m_committed)
        return;
    m_committed = now;
    Q_EMIT filterCommitted();
}

void TStdGrid::SetFilterRowVisible(bool visible)
{
    m_strip->setVisible(visible);
}

bool TStdGrid::FilterRowVisible() const
{
    // isHidden reflects the explicit setVisible call even while the grid itself is not shown,
    // unlike isVisible.
    return !m_strip->isHidden();
}

QLineEdit *TStdGrid::FilterEditor(int column) const
{
    // Negative or too-large columns give null, so FilterText then returns an empty string and
    // SetFilterText does nothing.
    return column >= 0 && column < m_editors.size() ? m_editors.at(column) : nullptr;
}

QString TStdGrid::FilterText(int column) const
{
    QLineEdit *e = FilterEditor(column);
    return e ? e->text() : QString();
}

void TStdGrid::SetFilterText(int column, const QString &text)
{
    // setText emits neither returnPressed nor editingFinished, so m_committed keeps the old texts
    // until the next commit.
    if (QLineEdit *e = FilterEditor(column))
        e->setText(text);
}

void TStdGrid::ClearFilters()
{
    for (QLineEdit *e : std::as_const(m_editors))
        e->clear();
    // The signal fires only if the cleared texts differ from those last reported.
    commit();
}

void TStdGrid::MarkInvalidFilters(const QList<int> &columns)
{
    for (int c = 0; c < m_editors.size(); ++c) {
        QLineEdit *e = m_editors.at(c);
        const bool bad = columns.contains(c);
        // Editors whose mark already matches are skipped, so their tooltip and style stay
        // untouched.
        if (e->property("invalid").toBool() == bad)
            continue;
        e->setProperty("invalid", bad);
        e->setToolTip(bad ? QStringLiteral("Bu değer bu alan için okunamadı; süzmede kullanılmadı.")
                          : QString::fromUtf8(kFilterHelp));
        // Unpolish and polish make the style sheet's invalid selector be evaluated again after the
        // property change.
        e->style()->unpolish(e);
        e->style()->polish(e);
    }
}

QList<int> TStdGrid::SelectedRows() const
{
    QList<int> rows;
    if (!m_view->selectionModel())
        return rows;
    // selectedRows lists rows whose every column is selected, which under row selection is each
    // selected row.
    for (const QModelIndex &i : m_view->selectionModel()->selectedRows())
        rows << i.row();
    // With no selection, the current row stands in, so callers still get one row to act on.
    if (rows.isEmpty() && m_view->currentIndex().isValid())
        rows << m_view->currentIndex().row();
    // The rows come back in ascending model order, whatever order they were selected in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TStdGrid::FocusRow(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    // The current column is kept when changing rows. With no current index, column() is -1 and
    // qMax makes it 0.
    const int column = qMax(0, m_view->currentIndex().column());
    const QModelIndex i = m_model->index(row, column);
    // Moving to the row it is already on skips setCurrentIndex, so an extended selection there is
    // kept.
    if (m_view->currentIndex().row() != row)
        m_view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(i);
}

void TStdGrid::SetEmptyText(const QString &text)
{
    m_empty->setText(text);
    updateEmptyText();
}

void TStdGrid::updateEmptyText()
{
    const bool empty = !m_model || m_model->rowCount() == 0;
    // The label is in no layout, so it is sized to the viewport on each update.
    m_empty->setGeometry(m_view->viewport()->rect());
    // A blank text keeps the label hidden even over an empty list.
    m_empty->setVisible(empty && !m_empty->text().isEmpty());
}

bool TStdGrid::EditorOpen() const
{
    QWidget *f = QApplication::focusWidget();
    // A focused descendant of the view, other than the view itself, is taken as an open cell
    // editor, and focus anywhere else counts as none.
    return f && f != m_view && m_view->isAncestorOf(f);
}

void TStdGrid::SetEditing(bool on)
{
    m_editing = on;
    // With editing off no trigger opens a cell editor. With it on, any key, the platform edit key,
    // or a click on an already selected cell does.
    m_view->setEditTriggers(on ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                                     QAbstractItemView::SelectedClicked
                               : QAbstractItemView::NoEditTriggers);
}

bool TStdGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter is consumed only on the view, with a valid current cell in the model's last column
        // and no cell editor open. In every other case it goes on to the view.
        if (watched == m_view && enter && m_model && m_view->currentIndex().isValid() &&
            !EditorOpen() &&
            m_view->currentIndex().column() == m_model->columnCount() - 1) {
            Q_EMIT enterOnLastColumn();
            return true;
        }
        // Down from the filter row goes into the list.
        if (watched != m_view && key->key() == Qt::Key_Down) {
            m_view->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
