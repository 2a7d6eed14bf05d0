/*
 * Builds a list grid over a TGridModel: a table view with a strip of per-column filter editors
 * above it, a footer of summary labels and a filter box below it, a group box that column titles
 * are dragged into, and a tree view that takes the table's place while rows are grouped. Filter
 * text goes from the editors through commit(), which raises filterCommitted only when some text
 * differs from the last commit; MarkInvalidFilters tints the editors the caller could not read.
 * For summaries, RefreshSummaries reads every model row into the m_rows cache once, and the
 * model's insert, remove and change signals then patch only the rows concerned before the footer
 * is recomputed and a group tree rebuild is queued. placeEditors keeps the editors, the footer
 * labels and the column chooser lined up with the header sections whenever these move, resize or
 * scroll. SetModel must be called before any of this runs, because it makes the model links and
 * the first build.
 */
#include "ui/forms/StdGrid.h"

#include "ui/forms/EnterKey.h"
#include "ui/forms/FormsLog.h"
#include "grid/GridModel.h"
#include "grid/GridSummary.h"
#include "grid/ListDataSet.h"
#include "core/session/Messages.h"
#include "ui/forms/RunReported.h"
#include "core/sql/SqlError.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The list view: a list that reads only the columns the window shows reads
// every column before a cell editor opens (not inside the edit's setData,
// where the model's columns would change under it).
class ListView : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    // Opening an editor on a narrow list first moves the record to the clicked row and widens it,
    // so every column is read before the editor exists. Any other case goes straight to the base
    // view.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        auto *grid = qobject_cast<TGridModel *>(model());
        auto *list = grid ? qobject_cast<TListDataSet *>(grid->DataSet()) : nullptr;
        // These cases pass through unchanged: a model that is not a narrow list, an invalid or
        // read-only cell, an editor already open, or a trigger the view does not allow
        // (AllEditTriggers is the trigger of a direct edit() call).
        if (!list || !list->Narrow() || !index.isValid() || state() == EditingState ||
            !(index.flags() & Qt::ItemIsEditable) ||
            (trigger != AllEditTriggers && !(editTriggers() & trigger)))
            return QTableView::edit(index, trigger, event);
        // The column number is kept because widening changes the model under the old index, so
        // that index cannot be used afterwards.
        const int column = index.column();
        const auto widen = [&] {
            list->SetRecNo(index.row());
            list->Widen();
        };
        // When widening fails, RunReported returns false and no editor opens.
        if (!RunReported(lcForms, widen))
            return false;
        // The row is taken again from the list's current record and not from the old index,
        // because the model was rebuilt by widening.
        const QModelIndex again = model()->index(list->RecNo(), column);
        setCurrentIndex(again);
        return QTableView::edit(again, trigger, event);
    }
};

// The tooltip of every filter editor, and the one an editor gets back when its invalid mark is
// removed.
const char *const kFilterHelp =
    "Aramak istediğiniz bilgiyi yazarak Enter a basınız.\n"
    "Metin: yazdığınızla başlayanlar (% ile içinde geçenler); =, <>, <, >, <=, >= ile karşılaştırma;\n"
    "a..b arası; a;b birinden biri; yalnız = boş olanlar, yalnız <> dolu olanlar.";

// The texts of the grid's own parts.
const char *const kGroupHint = "Gruplama Alanı";
// Shown in the filter box when no editor holds any text.
const char *const kFilterEmpty = "Filter Boş";
const char *const kApplyFilter = "Filtreyi Uygula";
// Used both as the chooser button's tooltip and as the chooser menu's title.
const char *const kBandChooser = "Kolonları Açıp Kapamak İçin Buraya Tıklayın";

// The list row of a leaf item of the group tree (-1 on group and totals rows).
constexpr int kRowRole = Qt::UserRole + 1;

}  // namespace

// The widgets are stacked from top to bottom: group box, filter strip, table, group tree, footer,
// filter box. The empty-text label lies over the table's viewport. Only one of the table and the
// tree is visible at a time, and RefreshSummaries switches between them.
TStdGrid::TStdGrid(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_groupBox = new QWidget(this);
    m_groupBox->setObjectName(QStringLiteral("GroupBox"));
    // Drops are accepted here, and eventFilter sends the box's drag events to groupBoxDrop.
    m_groupBox->setAcceptDrops(true);
    m_groupBox->setAutoFillBackground(true);
    m_groupBox->setStyleSheet(QStringLiteral("#GroupBox { background: #e8eef6; border: 1px solid #b8c4d4; }"));
    auto *groupLayout = new QHBoxLayout(m_groupBox);
    groupLayout->setContentsMargins(4, 2, 4, 2);
    m_groupHint = new QLabel(QString::fromUtf8(kGroupHint), m_groupBox);
    m_groupHint->setObjectName(QStringLiteral("GroupHint"));
    m_groupHint->setStyleSheet(QStringLiteral("color: #607080;"));
    m_groupHint->setToolTip(QStringLiteral("Gruplamak istediğiniz kolonun başlığını buraya sürükleyiniz"));
    groupLayout->addWidget(m_groupHint);
    groupLayout->addStretch(1);
    // Routes the box's drag and drop events through eventFilter.
    m_groupBox->installEventFilter(this);
    m_groupBox->hide();
    layout->addWidget(m_groupBox);
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("FilterRow"));
    // The strip is as tall as a default line edit, so the filter editors placed in it fit without
    // clipping.
    m_strip->setFixedHeight(QLineEdit().sizeHint().height());
    layout->addWidget(m_strip);
    // The column chooser in the corner of the filter row: every column of the
    // grid, ticked when shown.
    m_bandChooser = new QToolButton(m_strip);
    m_bandChooser->setObjectName(QStringLiteral("BandChooser"));
    m_bandChooser->setText(QStringLiteral("≡"));
    m_bandChooser->setToolTip(QString::fromUtf8(kBandChooser));
    m_bandChooser->setAutoRaise(true);
    // The menu is refilled on every click, so it matches the model's current columns and their
    // shown or hidden state.
    connect(m_bandChooser, &QToolButton::clicked, this, [this] { ColumnChooserMenu()->exec(QCursor::pos()); });
    m_view = new ListView(this);
    m_view->setObjectName(QStringLiteral("DBG"));
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setAlternatingRowColors(true);
    // Cells stay read-only until SetEditing(true) sets the triggers.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixed row height of the font height plus 8 pixels; for example, a 16 pixel font gives 24
    // pixel rows.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 8);
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Room for the column chooser at the head of the row numbers.
    m_view->verticalHeader()->setMinimumWidth(QLineEdit().sizeHint().height());
    m_view->horizontalHeader()->setSectionsMovable(true);
    m_view->horizontalHeader()->setSectionsClickable(true);
    // Qt turns the indicator at a click (new columns ascending, see the model's
    // InitialSortOrderRole); the grid reports what it shows.
    m_view->horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 means no column shows a sort indicator at first.
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->horizontalHeader()->setHighlightSections(false);
    // The table's key presses go to eventFilter for the Enter-on-last-column rule.
    m_view->installEventFilter(this);
    layout->addWidget(m_view, 1);

    m_groupModel = new QStandardItemModel(this);
    m_groupView = new QTreeView(this);
    m_groupView->setObjectName(QStringLiteral("DBGGroups"));
    m_groupView->setModel(m_groupModel);
    m_groupView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_groupView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_groupView->setAlternatingRowColors(true);
    m_groupView->hide();
    layout->addWidget(m_groupView, 1);
    // Moving in the tree keeps the hidden table's current row in step. Group and totals rows carry
    // -1 in kRowRole and are skipped.
    connect(m_groupView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                const QVariant row = current.siblingAtColumn(0).data(kRowRole);
                if (row.isValid() && row.toInt() >= 0)
                    FocusRow(row.toInt());
            });
    // A double click on a leaf reports the list row, the same as a double click in the table;
    // group and totals rows report nothing.
    connect(m_groupView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        const QVariant row = i.siblingAtColumn(0).data(kRowRole);
        if (row.isValid() && row.toInt() >= 0)
            Q_EMIT rowActivated(row.toInt());
    });

    // The footer stays hidden until RefreshSummaries shows it with the footer on and no grouping.
    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("Footer"));
    m_footer->setFixedHeight(QLineEdit().sizeHint().height());
    m_footer->hide();
    layout->addWidget(m_footer);

    m_filterBox = new QWidget(this);
    m_filterBox->setObjectName(QStringLiteral("FilterBox"));
    auto *boxLayout = new QHBoxLayout(m_filterBox);
    boxLayout->setContentsMargins(4, 1, 4, 1);
    auto *clear = new QToolButton(m_filterBox);
    clear->setObjectName(QStringLiteral("FilterBoxClear"));
    clear->setText(QStringLiteral("X"));
    clear->setToolTip(QStringLiteral("Filtreleri Kaldır"));
    // Empties every editor; ClearFilters then commits, which signals only if some committed text
    // was non-empty.
    connect(clear, &QToolButton::clicked, this, [this] { ClearFilters(); });
    boxLayout->addWidget(clear);
    m_filterBoxText = new QLabel(m_filterBox);
    m_filterBoxText->setObjectName(QStringLiteral("FilterBoxText"));
    boxLayout->addWidget(m_filterBoxText, 1);
    auto *apply = new QToolButton(m_filterBox);
    apply->setObjectName(QStringLiteral("FilterBoxApply"));
    apply->setText(QString::fromUtf8(kApplyFilter));
    // Applies what is typed now; commit() does nothing when the texts match the last commit.
    connect(apply, &QToolButton::clicked, this, [this] { commit(); });
    boxLayout->addWidget(apply);
    m_filterBox->hide();
    layout->addWidget(m_filterBox);

    // The label is a child of the viewport and lets mouse events through, so clicks still reach
    // the table beneath it.
    m_empty = new QLabel(m_view->viewport());
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_empty->hide();

    QHeaderView *header = m_view->horizontalHeader();
    // Any change of header geometry or horizontal scroll moves the editors and footer labels to
    // the new section positions.
    connect(header, &QHeaderView::sectionResized, this, [this] { placeEditors(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { placeEditors(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { placeEditors(); });
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeEditors(); });
    // The grid does not sort by itself. It reports the column and the order that Qt has already
    // toggled on the indicator, and the receiver sorts.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) {
        Q_EMIT sortRequested(column, m_view->horizontalHeader()->sortIndicatorOrder());
    });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            Q_EMIT rowActivated(i.row());
    });
    // Both headers get the grouping context menu, and their viewports are filtered so a title can
    // be pulled up into the group box.
    for (QHeaderView *h : {header, m_groupView->header()}) {
        h->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(h, &QWidget::customContextMenuRequested, this, [this, h](const QPoint &p) { headerMenu(h, p); });
        h->viewport()->installEventFilter(this);
    }
}

void TStdGrid::SetModel(TGridModel *model)
{
    // A model given before keeps no link to the grid.
    for (const auto &c : std::as_const(m_modelLinks))
        disconnect(c);
    // m_modelLinks holds only the model connections, so the next SetModel can cut exactly these.
    m_modelLinks.clear();
    m_model = model;
    m_view->setModel(model);
    // setModel has just given the view a new selection model, so the current-row link is made
    // again on every call. A row of -1 means no current cell.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { Q_EMIT currentRowChanged(current.isValid() ? current.row() : -1); });
    // With no model the view is emptied and no summary or editor work follows.
    if (!model)
        return;
    // A reset can change the columns, so the editors are checked first, then the empty text and
    // the summaries.
    m_modelLinks << connect(model, &QAbstractItemModel::modelReset, this, [this] {
        rebuildEditors();
        updateEmptyText();
        RefreshSummaries();
    });
    // New rows may end the empty state; rowsAdded then patches the summary cache.
    m_modelLinks << connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        updateEmptyText();
        rowsAdded(first, last);
    });
    m_modelLinks << connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        updateEmptyText();
        rowsGone(first, last);
    });
    // Only the row range of the change is used; the columns of the change are ignored.
    m_modelLinks << connect(model, &QAbstractItemModel::dataChanged, this,
                            [this](const QModelIndex &top, const QModelIndex &bottom) { rowsChanged(top.row(), bottom.row()); });
    // The same three steps as on a reset, so the first model gets its editors and summaries
    // without waiting for a signal.
    rebuildEditors();
    updateEmptyText();
    RefreshSummaries();
}

// Each editor's object name is its column's field name. When the field list is the same, in the
// same order, the editors and their text are kept and only moved.
void TStdGrid::rebuildEditors()
{
    // With no model, n is 0, so every editor and footer label is removed.
    const int n = m_model ? m_model->columnCount() : 0;
    QStringList fields;
    for (int c = 0; c < n; ++c)
        fields << m_model->Columns().at(c).field;
    // The same columns keep what the user typed.
    bool same = m_editors.size() == n;
    for (int c = 0; same && c < n; ++c)
        same = m_editors.at(c)->objectName() == fields.at(c);
    if (same) {
        placeEditors();
        return;
    }
    // A different column set drops all editors, footer labels and committed texts. The committed
    // list is refilled with one empty string per column, so committing the new empty editors
    // raises no signal.
    qDeleteAll(m_editors);
    m_editors.clear();
    m_committed.clear();
    qDeleteAll(m_footerLabels);
    m_footerLabels.clear();
    for (int c = 0; c < n; ++c) {
        const GridColumn &col = m_model->Columns().at(c);
        auto *e = new QLineEdit(m_strip);
        e->setObjectName(col.field);
        e->setFrame(false);
        e->setAutoFillBackground(true);
        e->setStyleSheet(QStringLiteral("QLineEdit { background: #FCFDC8; border: 1px solid #d0d0b0; }"
                                        "QLineEdit[invalid=\"true\"] { background: #ffd0d0; }"));
        e->setToolTip(QString::fromUtf8(kFilterHelp));
        // Only the first editor carries the placeholder hint.
        if (c == 0)
            e->setPlaceholderText(QStringLiteral("Filtrelemek için burayı kullanınız"));
        e->installEventFilter(this);
        // Enter and the loss of focus both commit. When both happen, the second commit finds the
        // same texts and does nothing.
        connect(e, &QLineEdit::returnPressed, this, [this] { commit(); });
        connect(e, &QLineEdit::editingFinished, this, [this] { commit(); });
        // Typing removes the invalid mark. Unpolish and polish are needed because the style sheet
        // does not re-read the property selector by itself.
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
        auto *f = new QLabel(m_footer);
        f->setObjectName(QStringLiteral("Footer_") + col.field);
        f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        f->setStyleSheet(QStringLiteral("QLabel { background: #eef0f4; border: 1px solid #c8ccd4; font-weight: bold; }"));
        f->show();
        m_footerLabels << f;
        // A width of 0 or less leaves the view's default width for that column.
        if (col.width > 0)
            m_view->setColumnWidth(c, col.width);
    }
    placeEditors();
    // The new editors are empty, so the filter box shows the empty text or hides, depending on
    // m_filterBoxAlways.
    updateFilterBox();
    // Grouped fields the new columns lack are dropped.
    QStringList kept;
    for (const QString &g : std::as_const(m_groupFields))
        if (columnOfField(g) >= 0)
            kept << g;
    // Grouped fields whose columns are gone are dropped. groupingChanged is raised only when the
    // list actually shrank.
    if (kept != m_groupFields) {
        m_groupFields = kept;
        rebuildGroupChips();
        Q_EMIT groupingChanged();
    }
}

// m_placing stops a nested call that arrives while the widgets are being moved.
void TStdGrid::placeEditors()
{
    if (m_placing)
        return;
    m_placing = true;
    QHeaderView *h = m_view->horizontalHeader();
    // Section positions are in viewport pixels, so the frame and the row header width are added.
    // For example, a frame of 1 and a row header of 30 put column 0 at x=31 when the view is not
    // scrolled.
    const int offset = m_view->frameWidth() + (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    // The chooser fills the corner over the row header and is at least as wide as the strip is
    // high. It is hidden when that corner is too narrow: with a 24 pixel strip, an offset of 10
    // hides it.
    m_bandChooser->setGeometry(0, 0, qMax(offset, m_strip->height()), m_strip->height());
    m_bandChooser->setVisible(offset >= m_strip->height() / 2);
    m_bandChooser->raise();
    for (int c = 0; c < m_editors.size(); ++c) {
        QLineEdit *e = m_editors.at(c);
        // Columns the header no longer has, or has hidden, get no editor.
        if (c >= h->count() || h->isSectionHidden(c)) {
            e->hide();
            continue;
        }
        // The viewport position is negative for sections scrolled to the left. For example, a
        // section at 20 scrolled by 50 gives x = offset - 30.
        const int x = offset + h->sectionViewportPosition(c);
        const int w = h->sectionSize(c);
        // One pixel less than the section width leaves a gap between neighbouring editors; qMax
        // keeps the width from going negative on a zero-width section.
        e->setGeometry(x, 0, qMax(0, w - 1), m_strip->height());
        // Editors of columns scrolled out to the left stay out of the row header's place.
        e->setVisible(x + w > offset && x < m_strip->width());
    }
    // The footer labels follow the same placement as the editors, so totals sit under their
    // columns.
    for (int c = 0; c < m_footerLabels.size(); ++c) {
        QLabel *f = m_footerLabels.at(c);
        if (c >= h->count() || h->isSectionHidden(c)) {
            f->hide();
            continue;
        }
        const int x = offset + h->sectionViewportPosition(c);
        const int w = h->sectionSize(c);
        f->setGeometry(x, 0, qMax(0, w - 1), m_footer->height());
        f->setVisible(x + w > offset && x < m_footer->width());
    }
    m_placing = false;
}

// A new size changes both the strip width and the viewport, so the editors and the empty-text
// label are placed again.
void TStdGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeEditors();
    updateEmptyText();
}

// The texts of all editors are compared as one list. For example, committed ["a",""] against
// current ["a",""] raises nothing, while ["ab",""] raises filterCommitted once.
void TStdGrid::commit()
{
    QStringList now;
    for (QLineEdit *e : std::as_const(m_editors))
        now << e->text();
    if (now == m_committed)
        return;
    m_committed = now;
    updateFilterBox();
    Q_EMIT filterCommitted();
}

void TStdGrid::SetFilterRowVisible(bool visible)
{
    m_strip->setVisible(visible);
}

// isHidden reports the strip's own setting, even while the whole grid is not on screen.
bool TStdGrid::FilterRowVisible() const
{
    return !m_strip->isHidden();
}

// Returns null for a column outside the editors, including every column when there is no model.
QLineEdit *TStdGrid::FilterEditor(int column) const
{
    return column >= 0 && column < m_editors.size() ? m_editors.at(column) : nullptr;
}

QString TStdGrid::FilterText(int column) const
{
    QLineEdit *e = FilterEditor(column);
    return e ? e->text() : QString();
}

// The text is set without a commit: the filter box changes at once, but filterCommitted waits for
// the next commit.
void TStdGrid::SetFilterText(int column, const QString &text)
{
    if (QLineEdit *e = FilterEditor(column))
        e->setText(text);
    updateFilterBox();
}

void TStdGrid::ClearFilters()
{
    for (QLineEdit *e : std::as_const(m_editors))
        e->clear();
    commit();
}

// Every listed column is marked and every other column is unmarked. Only editors whose state
// changes get a new tooltip and a restyle.
void TStdGrid::MarkInvalidFilters(const QList<int> &columns)
{
    for (int c = 0; c < m_editors.size(); ++c) {
        QLineEdit *e = m_editors.at(c);
        const bool bad = columns.contains(c);
        if (e->property("invalid").toBool() == bad)
            continue;
        e->setProperty("invalid", bad);
        e->setToolTip(bad ? QStringLiteral("Bu değer bu alan için okunamadı; süzmede kullanılmadı.")
                          : QString::fromUtf8(kFilterHelp));
        e->style()->unpolish(e);
        e->style()->polish(e);
    }
}

// Whole selected rows come first; with none selected, the current row alone is returned. The
// result is sorted ascending, and it is empty when there is no selection model.
QList<int> TStdGrid::SelectedRows() const
{
    QList<int> rows;
    if (!m_view->selectionModel())
        return rows;
    for (const QModelIndex &i : m_view->selectionModel()->selectedRows())
        rows << i.row();
    if (rows.isEmpty() && m_view->currentIndex().isValid())
        rows << m_view->currentIndex().row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Rows outside the model are ignored. The current column is kept (0 when there is none), and a row
// that is already current keeps its multi-row selection; the row is scrolled into view either way.
void TStdGrid::FocusRow(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    const int column = qMax(0, m_view->currentIndex().column());
    const QModelIndex i = m_model->index(row, column);
    if (m_view->currentIndex().row() != row)
        m_view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(i);
}

void TStdGrid::SetEmptyText(const QString &text)
{
    m_empty->setText(text);
    updateEmptyText();
}

// The label covers the viewport and is shown only when there are no rows and some text has been
// set.
void TStdGrid::updateEmptyText()
{
    const bool empty = !m_model || m_model->rowCount() == 0;
    m_empty->setGeometry(m_view->viewport()->rect());
    m_empty->setVisible(empty && !m_empty->text().isEmpty());
}

// A focused widget inside the view, other than the view itself, is taken to be an open cell
// editor.
bool TStdGrid::EditorOpen() const
{
    QWidget *f = QApplication::focusWidget();
    return f && f != m_view && m_view->isAncestorOf(f);
}

// The menu is made once and refilled on every call: one checkable action per model column, ticked
// when the column is shown. Each action's toggle shows or hides its column and places the editors
// again.
QMenu *TStdGrid::ColumnChooserMenu()
{
    if (!m_chooserMenu) {
        m_chooserMenu = new QMenu(this);
        m_chooserMenu->setObjectName(QStringLiteral("ColumnChooser"));
    }
    m_chooserMenu->clear();
    m_chooserMenu->setTitle(QString::fromUtf8(kBandChooser));
    const int n = m_model ? m_model->columnCount() : 0;
    for (int c = 0; c < n; ++c) {
        QAction *a = m_chooserMenu->addAction(m_model->headerData(c, Qt::Horizontal).toString());
        a->setObjectName(m_model->Columns().at(c).field);
        a->setCheckable(true);
        a->setChecked(!m_view->isColumnHidden(c));
        connect(a, &QAction::toggled, this, [this, c](bool shown) {
            m_view->setColumnHidden(c, !shown);
            placeEditors();
        });
    }
    return m_chooserMenu;
}

// Editing opens on F2, on any typed key, or on a click on an already selected cell. Turning it off
// makes every cell read-only.
void TStdGrid::SetEditing(bool on)
{
    m_editing = on;
    m_view->setEditTriggers(on ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                                     QAbstractItemView::SelectedClicked
                               : QAbstractItemView::NoEditTriggers);
}

// The group box and the two header viewports go to their own handlers. The rest of the watched
// objects are the table and the filter editors.
bool TStdGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_groupBox)
        return groupBoxDrop(event) || QWidget::eventFilter(watched, event);
    if (watched == m_view->horizontalHeader()->viewport())
        return headerMouse(m_view->horizontalHeader(), event) || QWidget::eventFilter(watched, event);
    if (watched == m_groupView->header()->viewport())
        return headerMouse(m_groupView->header(), event) || QWidget::eventFilter(watched, event);
    // Enter on the last column, with no cell editor open, is used up here and reported as
    // enterOnLastColumn.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = IsEnterKey(key);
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

// ---- Group box, footer, filter box ---------------------------------------------------------------

QString TStdGrid::ColumnMimeType()
{
    // The format of a dragged column title; the data is the field name in UTF-8.
    return QStringLiteral("application/x-zivo-grid-column");
}

// Matches field names case-insensitively and returns the first match, or -1 when there is no model
// or no match.
int TStdGrid::columnOfField(const QString &field) const
{
    if (!m_model)
        return -1;
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->Columns().at(c).field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void TStdGrid::SetGroupBoxVisible(bool visible)
{
    m_groupBox->setVisible(visible);
}

bool TStdGrid::GroupBoxVisible() const
{
    return !m_groupBox->isHidden();
}

// Fields are looked up case-insensitively and stored in the model's spelling, and unknown and
// repeated fields are dropped. For example, {"ad","AD","x"} with a column "Ad" and no "x" gives
// {"Ad"}. An unchanged list does nothing; otherwise grouped columns are hidden in the table and
// released ones are shown again.
void TStdGrid::SetGroupFields(const QStringList &fields)
{
    QStringList wanted;
    for (const QString &f : fields) {
        const int c = columnOfField(f);
        if (c >= 0 && !wanted.contains(m_model->Columns().at(c).field))
            wanted << m_model->Columns().at(c).field;
    }
    if (wanted == m_groupFields)
        return;
    // Columns no longer grouped come back into the plain grid.
    for (const QString &f : std::as_const(m_groupFields))
        if (!wanted.contains(f))
            if (const int c = columnOfField(f); c >= 0)
                m_view->setColumnHidden(c, false);
    // Every field in wanted was found above, so columnOfField never returns -1 here.
    for (const QString &f : std::as_const(wanted))
        m_view->setColumnHidden(columnOfField(f), true);
    m_groupFields = wanted;
    rebuildGroupChips();
    RefreshSummaries();
    Q_EMIT groupingChanged();
}

void TStdGrid::AddGroupField(const QString &field)
{
    // Adding a field that is already grouped leaves the list unchanged, so nothing happens.
    SetGroupFields(QStringList(m_groupFields) << field);
}

// Removal ignores case, like the lookup.
void TStdGrid::RemoveGroupField(const QString &field)
{
    QStringList rest = m_groupFields;
    rest.removeIf([&](const QString &f) { return f.compare(field, Qt::CaseInsensitive) == 0; });
    SetGroupFields(rest);
}

// The chips are made again in group order. insertWidget(i) puts them in front of the hint and the
// stretch, and the hint shows only while nothing is grouped.
void TStdGrid::rebuildGroupChips()
{
    qDeleteAll(m_groupChips);
    m_groupChips.clear();
    auto *layout = static_cast<QHBoxLayout *>(m_groupBox->layout());
    for (int i = 0; i < m_groupFields.size(); ++i) {
        const QString &field = m_groupFields.at(i);
        const int c = columnOfField(field);
        auto *chip = new QToolButton(m_groupBox);
        chip->setObjectName(QStringLiteral("Group_") + field);
        chip->setText((c >= 0 ? m_model->headerData(c, Qt::Horizontal).toString() : field) + QStringLiteral("  ✕"));
        chip->setToolTip(QStringLiteral("Bu kolona göre gruplamayı kaldırır"));
        // The field is captured by value, so the chip still removes the right field after the list
        // changes.
        connect(chip, &QToolButton::clicked, this, [this, field] { RemoveGroupField(field); });
        layout->insertWidget(i, chip);
        m_groupChips << chip;
    }
    m_groupHint->setVisible(m_groupFields.isEmpty());
}

void TStdGrid::SetFooterVisible(bool visible)
{
    m_footerOn = visible;
    RefreshSummaries();
}

void TStdGrid::SetGroupFootersVisible(bool visible)
{
    m_groupFootersOn = visible;
    RefreshSummaries();
}

// Pulls rows until the model has no more to fetch. The loop also stops when a fetch adds no rows,
// so a model that keeps answering canFetchMore with true cannot loop forever.
void TStdGrid::fetchAll()
{
    if (!m_model)
        return;
    while (m_model->canFetchMore(QModelIndex())) {
        const int before = m_model->rowCount();
        m_model->fetchMore(QModelIndex());
        if (m_model->rowCount() == before)
            break;
    }
}

// m_refreshing guards against the model signals that fetchAll raises while every row is being
// read.
void TStdGrid::RefreshSummaries()
{
    const bool grouped = !m_groupFields.isEmpty();
    // Nothing shown and nothing to take down: the plain grid as it is.
    if (m_refreshing || (!m_footerOn && !grouped && !m_summariesShown))
        return;
    m_refreshing = true;
    m_rows.clear();
    // With neither a footer nor grouping, the cache is left empty and the footer texts are
    // cleared.
    if ((m_footerOn || grouped) && m_model) {
        fetchAll();
        // Every row read once; a later change of some rows reads only those.
        m_rows.reserve(m_model->rowCount());
        for (int r = 0; r < m_model->rowCount(); ++r)
            m_rows << readRow(r);
    }
    updateFooter();
    // While grouped, the footer stays hidden; the grand total appears as the tree's last row
    // instead.
    m_footer->setVisible(m_footerOn && !grouped);
    m_view->setVisible(!grouped);
    m_groupView->setVisible(grouped);
    if (grouped)
        rebuildGroups();
    else
        m_groupModel->clear();
    placeEditors();
    // Remembers whether anything was shown, so a later call with everything off runs once more to
    // hide it.
    m_summariesShown = m_footerOn || grouped;
    m_refreshing = false;
}

// Each cell keeps its edit value, which the summaries count, and its display text, which the tree
// cells show.
gridsum::Row TStdGrid::readRow(int row) const
{
    gridsum::Row out;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QModelIndex i = m_model->index(row, c);
        out.append({m_model->data(i, Qt::EditRole), m_model->data(i, Qt::DisplayRole).toString()});
    }
    return out;
}

// The kind of summary for each column comes from its filter type and from the visible columns in
// visual order. The texts are indexed by model column, and labels past the end of the list get
// empty text.
void TStdGrid::updateFooter()
{
    m_footerTexts.clear();
    if (m_footerOn && m_model) {
        QList<schema::ColType> types;
        QList<int> order;
        const QHeaderView *h = m_view->horizontalHeader();
        for (int c = 0; c < m_model->columnCount(); ++c)
            types << m_model->FilterInfo(c).type;
        for (int v = 0; v < h->count(); ++v)
            if (const int c = h->logicalIndex(v); !h->isSectionHidden(c))
                order << c;
        const QList<gridsum::Kind> kinds = gridsum::DefaultKinds(types, order);
        m_footerTexts = gridsum::FooterTexts(gridsum::SummarizeAll(m_rows, kinds), kinds);
    }
    for (int c = 0; c < m_footerLabels.size(); ++c)
        m_footerLabels.at(c)->setText(m_footerTexts.value(c));
}

void TStdGrid::rowsChanged(int first, int last)
{
    if (m_refreshing || !m_model || (!m_footerOn && m_groupFields.isEmpty()))
        return;
    // Rows the summaries have not read yet (or a change past them): all again.
    if (m_rows.size() != m_model->rowCount() || first < 0 || last >= m_rows.size() || first > last) {
        RefreshSummaries();
        return;
    }
    // An edited value (each typed character of a record being edited) reads
    // only its own row again; the footer adds up what is already read.
    for (int r = first; r <= last; ++r)
        m_rows[r] = readRow(r);
    updateFooter();
    scheduleGroups();
}

// For example, a cache of 5 rows and rows 2 to 3 inserted into a model now holding 7: rows 2 and 3
// are read and inserted, and the old rows 2 to 4 move down to 4 to 6.
void TStdGrid::rowsAdded(int first, int last)
{
    if (m_refreshing)
        return;   // rows read while the summaries read every row
    const int n = last - first + 1;
    if (!m_model || (!m_footerOn && m_groupFields.isEmpty()) || n <= 0 || first < 0 || first > m_rows.size() ||
        m_rows.size() + n != m_model->rowCount()) {
        RefreshSummaries();
        return;
    }
    // A new record (or rows of its own): only those rows are read.
    for (int r = first; r <= last; ++r)
        m_rows.insert(r, readRow(r));
    updateFooter();
    scheduleGroups();
}

// The cache must hold exactly n more rows than the model has after the removal; otherwise every
// row is read again.
void TStdGrid::rowsGone(int first, int last)
{
    if (m_refreshing)
        return;
    const int n = last - first + 1;
    if (!m_model || (!m_footerOn && m_groupFields.isEmpty()) || n <= 0 || first < 0 || last >= m_rows.size() ||
        m_rows.size() - n != m_model->rowCount()) {
        RefreshSummaries();
        return;
    }
    m_rows.remove(first, n);
    updateFooter();
    scheduleGroups();
}

// Several changes in one pass of the event loop lead to a single tree rebuild. When the timer
// runs, the rebuild is skipped if grouping has ended or the cache no longer matches the model.
void TStdGrid::scheduleGroups()
{
    if (m_groupFields.isEmpty() || m_groupsPending)
        return;
    // The group tree is built again once the changes of this moment are in,
    // never from inside the tree's own signals.
    m_groupsPending = true;
    QTimer::singleShot(0, this, [this] {
        m_groupsPending = false;
        if (!m_groupFields.isEmpty() && m_model && m_rows.size() == m_model->rowCount())
            rebuildGroups();
    });
}

void TStdGrid::rebuildGroups()
{
    m_groupModel->clear();
    if (!m_model)
        return;
    // The tree's columns: the plain grid's shown columns in their order.
    const QHeaderView *h = m_view->horizontalHeader();
    // Every grouped field has a column here, because SetGroupFields and rebuildEditors keep only
    // fields the model has.
    QList<int> groupColumns;
    for (const QString &f : std::as_const(m_groupFields))
        groupColumns << columnOfField(f);
    // The tree shows the table's visible columns in visual order. m_treeColumns keeps that mapping
    // so a tree header position can be turned back into a model column.
    QList<int> shown;
    for (int v = 0; v < h->count(); ++v)
        if (const int c = h->logicalIndex(v); !h->isSectionHidden(c) && !groupColumns.contains(c))
            shown << c;
    QList<schema::ColType> types;
    for (int c = 0; c < m_model->columnCount(); ++c)
        types << m_model->FilterInfo(c).type;
    const QList<gridsum::Kind> kinds = gridsum::DefaultKinds(types, shown);
    const QList<gridsum::Row> &rows = m_rows;
    m_treeColumns = shown;
    QStringList headers;
    for (const int c : std::as_const(shown))
        headers << m_model->headerData(c, Qt::Horizontal).toString();
    m_groupModel->setHorizontalHeaderLabels(headers);
    // At least one cell per totals row, so its caption has somewhere to go even when no column is
    // shown.
    const int width = qMax(1, int(shown.size()));

    QFont bold = m_groupView->font();
    bold.setBold(true);
    // A totals row has one bold cell per tree column with texts taken by model column. The caption
    // fills the first cell only when that cell has no total, and -1 in kRowRole keeps the row out
    // of FocusRow and rowActivated.
    const auto totalsRow = [&](const gridsum::Totals &t, const QString &caption) {
        const QStringList texts = gridsum::FooterTexts(t, kinds);
        QList<QStandardItem *> items;
        for (int i = 0; i < width; ++i) {
            const int c = shown.value(i, -1);
            auto *item = new QStandardItem(c >= 0 ? texts.value(c) : QString());
            if (i == 0 && item->text().isEmpty())
                item->setText(caption);
            if (c >= 0 && kinds.value(c) == gridsum::Kind::Sum)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setFont(bold);
            item->setBackground(QColor(0xee, 0xf0, 0xf4));
            item->setData(-1, kRowRole);
            items << item;
        }
        return items;
    };
    // Walks the group list recursively: each group gets a caption row, nested groups go below it,
    // and the innermost groups hold one tree row per list row. That list row is stored in the
    // first cell's kRowRole, and each cell takes the model's alignment.
    std::function<void(QStandardItem *, const QList<gridsum::Group> &)> add =
        [&](QStandardItem *parent, const QList<gridsum::Group> &groups) {
            for (const gridsum::Group &g : groups) {
                auto *item = new QStandardItem(
                    gridsum::GroupCaption(m_model->headerData(g.column, Qt::Horizontal).toString(), g));
                item->setFont(bold);
                item->setData(-1, kRowRole);
                parent->appendRow(item);
                if (!g.groups.isEmpty()) {
                    add(item, g.groups);
                } else {
                    for (const int r : g.rows) {
                        QList<QStandardItem *> cells;
                        for (const int c : std::as_const(shown)) {
                            auto *cell = new QStandardItem(rows.at(r).at(c).text);
                            const QVariant align = m_model->data(m_model->index(r, c), Qt::TextAlignmentRole);
                            if (align.isValid())
                                cell->setTextAlignment(Qt::Alignment(align.toInt()));
                            cells << cell;
                        }
                        // With no shown column, a single empty cell still carries the list row.
                        if (cells.isEmpty())
                            cells << new QStandardItem();
                        cells.first()->setData(r, kRowRole);
                        item->appendRow(cells);
                    }
                }
                // Each group's totals come after its rows or subgroups.
                if (m_groupFootersOn)
                    item->appendRow(totalsRow(g.totals, QStringLiteral("Toplam")));
            }
        };
    QStandardItem *root = m_groupModel->invisibleRootItem();
    add(root, gridsum::GroupRows(rows, groupColumns, kinds));
    // The grand total closes the tree only when the footer is on.
    if (m_footerOn)
        root->appendRow(totalsRow(gridsum::SummarizeAll(rows, kinds), QStringLiteral("Genel Toplam")));
    // Group captions span the row.
    std::function<void(const QModelIndex &)> span = [&](const QModelIndex &parent) {
        for (int r = 0; r < m_groupModel->rowCount(parent); ++r) {
            const QModelIndex i = m_groupModel->index(r, 0, parent);
            if (m_groupModel->hasChildren(i)) {
                m_groupView->setFirstColumnSpanned(r, parent, true);
                span(i);
            }
        }
    };
    // Every row that has children, at any depth, spans the full width, so a group caption is not
    // cut off at the first column.
    span(QModelIndex());
    // All levels open. The first column is then widened by one indentation per grouping level plus
    // one; for example, two grouped fields and a 20 pixel indentation add 60 pixels.
    m_groupView->expandAll();
    // The first column also holds the groups' indentation.
    for (int i = 0; i < shown.size(); ++i)
        m_groupView->setColumnWidth(i, m_view->columnWidth(shown.at(i)) +
                                           (i == 0 ? m_groupView->indentation() * int(m_groupFields.size() + 1) : 0));
}

// With always on, the box stays shown and reads the empty text when no filter is typed.
void TStdGrid::SetFilterBoxAlways(bool always)
{
    m_filterBoxAlways = always;
    updateFilterBox();
}

bool TStdGrid::FilterBoxShown() const
{
    return !m_filterBox->isHidden();
}

QString TStdGrid::FilterBoxText() const
{
    return m_filterBoxText->text();
}

// The box uses the editors' current, trimmed text, not the committed text, so it shows what Apply
// would send. Parts are joined in column order.
void TStdGrid::updateFilterBox()
{
    QStringList parts;
    for (int c = 0; c < m_editors.size(); ++c) {
        const QString text = m_editors.at(c)->text().trimmed();
        if (text.isEmpty() || !m_model)
            continue;
        parts << m_model->headerData(c, Qt::Horizontal).toString() + QStringLiteral(": ") + text;
    }
    m_filterBoxText->setText(parts.isEmpty() ? QString::fromUtf8(kFilterEmpty) : parts.join(QStringLiteral("  ve  ")));
    m_filterBox->setVisible(m_filterBoxAlways || !parts.isEmpty());
}

// A tree header position is mapped through m_treeColumns. Positions outside the model give an
// empty field.
QString TStdGrid::fieldAtHeader(const QHeaderView *header, const QPoint &pos) const
{
    if (!m_model)
        return QString();
    int c = header->logicalIndexAt(pos);
    // The tree's columns stand for the model's columns it shows.
    if (header == m_groupView->header())
        c = m_treeColumns.value(c, -1);
    return c >= 0 && c < m_model->columnCount() ? m_model->Columns().at(c).field : QString();
}

// Grouping is offered only while the group box is shown, and ungrouping only while something is
// grouped. A click outside any column opens no menu.
void TStdGrid::headerMenu(QHeaderView *header, const QPoint &pos)
{
    const QString field = fieldAtHeader(header, pos);
    if (field.isEmpty())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("HeaderMenu"));
    QAction *group = menu.addAction(QStringLiteral("Bu Kolona Göre Grupla"));
    group->setObjectName(QStringLiteral("AKolonaGoreGrupla"));
    group->setEnabled(GroupBoxVisible());
    connect(group, &QAction::triggered, this, [this, field] { AddGroupField(field); });
    QAction *ungroup = menu.addAction(QStringLiteral("Gruplamayı Kaldır"));
    ungroup->setObjectName(QStringLiteral("AGruplamayiKaldir"));
    ungroup->setEnabled(!m_groupFields.isEmpty());
    connect(ungroup, &QAction::triggered, this, [this] { SetGroupFields({}); });
    menu.exec(header->mapToGlobal(pos));
}

// A left press remembers the field under the cursor. The drag starts only when the mouse, still
// held, moves above the header's top edge by more than the drag distance: with a distance of 10, y
// = -11 starts it and y = -5 does not.
bool TStdGrid::headerMouse(QHeaderView *h, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(event);
        m_headerPress = m->position().toPoint();
        // A press with any other button clears the field, so no drag can follow.
        m_headerPressed = m->button() == Qt::LeftButton ? fieldAtHeader(h, m_headerPress) : QString();
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        m_headerPressed.clear();
        return false;
    }
    if (event->type() != QEvent::MouseMove || m_headerPressed.isEmpty() || !GroupBoxVisible() || !m_model)
        return false;
    auto *m = static_cast<QMouseEvent *>(event);
    // A title pulled up out of the header goes to the group box.
    if (!(m->buttons() & Qt::LeftButton) || m->position().y() >= -QApplication::startDragDistance())
        return false;
    const QString field = m_headerPressed;
    m_headerPressed.clear();
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(ColumnMimeType(), field.toUtf8());
    mime->setText(m_model->headerData(columnOfField(field), Qt::Horizontal).toString());
    drag->setMimeData(mime);
    // exec blocks until the drop or the cancel; the group box's drop handler adds the field.
    drag->exec(Qt::MoveAction);
    // The header saw no release: a move without buttons ends its own drag.
    QMouseEvent ended(QEvent::MouseMove, m_headerPress, h->viewport()->mapToGlobal(m_headerPress), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(h->viewport(), &ended);
    return true;
}

// Only drags carrying a column title are accepted. A drop adds its field as the last grouping
// level, and any other event goes on to the default filter.
bool TStdGrid::groupBoxDrop(QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        if (e->mimeData()->hasFormat(ColumnMimeType())) {
            e->acceptProposedAction();
            return true;
        }
        return false;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        if (!e->mimeData()->hasFormat(ColumnMimeType()))
            return false;
        AddGroupField(QString::fromUtf8(e->mimeData()->data(ColumnMimeType())));
        e->acceptProposedAction();
        return true;
    }
    default:
        return false;
    }
}
