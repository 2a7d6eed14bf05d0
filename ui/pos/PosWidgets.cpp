/*
 * Widgets under the point-of-sale windows. A dialog base turns show, close and Enter into its
 * Form* hooks. A proxy titles a TDDSet's columns, masks its password columns and hashes the typed
 * password. A table grid and a navigator sit on the same set: the navigator commits the grid's
 * open editor before each set operation and then puts the grid back on the set's record. A panel
 * list also keeps its current item on the set's record. Every set operation runs through Guarded,
 * so its error is reported instead of escaping the slot.
 */
#include "ui/pos/PosWidgets.h"
#include "ui/forms/EnterKey.h"
#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"

#include "core/session/AuditLog.h"
#include "ui/forms/GridCursor.h"
#include "core/session/Messages.h"
#include "core/session/Passwords.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>

namespace {

// Runs a data set operation; its error is shown.
template <class F>
bool Guarded(F f)
{
    // An AbortOperation that gets past RunReported ends the operation quietly, returning false
    // like a reported failure.
    try {
        return RunReported(lcPosWindows, f);
    } catch (const AbortOperation &) {
    }
    return false;
}

}  // namespace

// ---- Plain window ------------------------------------------------------------------

TPosForm::TPosForm(QWidget *parent) : QDialog(parent) {}

TPosForm::~TPosForm() = default;

void TPosForm::done(int result)
{
    // m_closing keeps a done called from inside FormClose from running FormClose again. A window
    // that is not visible closes without FormClose.
    if (!m_closing && isVisible()) {
        m_closing = true;
        FormClose();
        m_closing = false;
    }
    QDialog::done(result);
}

void TPosForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_preview.Shown();
    // Spontaneous shows, such as the window system restoring a minimized window, reach only the
    // preview; FormShow runs only when the program shows the window.
    if (!event->spontaneous())
        FormShow();
}

void TPosForm::hideEvent(QHideEvent *event)
{
    m_preview.Hidden(event->spontaneous());
    QDialog::hideEvent(event);
}

bool TPosForm::eventFilter(QObject *watched, QEvent *event)
{
    // A key press can pass through this filter on several objects. IsFirstKeyDelivery lets only
    // its first delivery reach FormKeyDown, whose true consumes the key.
    if (event->type() == QEvent::KeyPress && IsFirstKeyDelivery(this, watched))
        return FormKeyDown(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

// Only a plain Enter is handled. Widgets that keep their own Enter receive it, a focused push
// button is clicked, and anything else moves the focus to the next control, as Tab does.
bool TPosForm::FormKeyDown(QKeyEvent *event)
{
    if (!IsPlainEnter(event))
        return false;
    QWidget *focused = focusWidget();
    if (KeepsOwnEnter(focused))
        return false;
    if (auto *button = qobject_cast<QPushButton *>(focused)) {
        button->click();
        return true;
    }
    focusNextPrevChild(true);
    return true;
}

QLineEdit *FocusedTextEdit(QWidget *window)
{
    QWidget *f = window ? window->focusWidget() : nullptr;
    if (auto *edit = qobject_cast<QLineEdit *>(f))
        return edit;
    // For a combo box that is not editable, Qt's lineEdit gives null, so only editable combos
    // count.
    if (auto *combo = qobject_cast<QComboBox *>(f))
        return combo->lineEdit();
    return nullptr;
}

// ---- Grid columns ------------------------------------------------------------------

TGridColumns::TGridColumns(QObject *parent) : QIdentityProxyModel(parent) {}

TDDSet *TGridColumns::DataSet() const
{
    return qobject_cast<TDDSet *>(sourceModel());
}

bool TGridColumns::IsPasswordColumn(int column) const
{
    TDDSet *ds = DataSet();
    // Proxy columns outside the set's fields are never taken for passwords.
    return ds && column >= 0 && column < ds->FieldCount() && audit::IsPasswordField(ds->FieldName(column));
}

QVariant TGridColumns::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && IsPasswordColumn(index.column())) {
        // The mask is shown only over a stored value, so an empty password still looks empty. Edit
        // and tooltip roles get an empty string, so the editor opens blank and the stored value
        // never reaches the screen.
        if (role == Qt::DisplayRole) {
            const QVariant v = QIdentityProxyModel::data(index, Qt::EditRole);
            return v.isNull() || v.toString().isEmpty() ? QString() : audit::MaskedValue();
        }
        if (role == Qt::EditRole || role == Qt::ToolTipRole)
            return QString();
    }
    return QIdentityProxyModel::data(index, role);
}

bool TGridColumns::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (index.isValid() && role == Qt::EditRole && IsPasswordColumn(index.column())) {
        const QString typed = value.toString();
        // Returning true without writing lets the editor close as if it stored a value, while the
        // field keeps its old content.
        if (typed.isEmpty())
            return true;   // an empty entry keeps the stored password
        const QString field = DataSet()->FieldName(index.column()).toUpper();
        // Field names are compared in upper case: m_hashed and m_captions hold upper-case keys, as
        // SetHashedFields and SetDataSet build them.
        return QIdentityProxyModel::setData(index, m_hashed.contains(field) ? HashPassword(typed) : typed, role);
    }
    return QIdentityProxyModel::setData(index, value, role);
}

QVariant TGridColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        TDDSet *ds = DataSet();
        if (ds && section >= 0 && section < ds->FieldCount()) {
            const auto it = m_captions.constFind(ds->FieldName(section).toUpper());
            if (it != m_captions.constEnd())
                return *it;
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

// ---- Grid --------------------------------------------------------------------------

namespace {

// The edit of a password cell shows no text.
class PasswordCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        auto *columns = qobject_cast<const TGridColumns *>(index.model());
        if (columns && columns->IsPasswordColumn(index.column())) {
            auto *edit = new QLineEdit(parent);
            edit->setEchoMode(QLineEdit::Password);
            // Besides the hidden echo, these hints keep the on-screen keyboard from suggesting or
            // remembering what is typed.
            edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
            return edit;
        }
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
};

}  // namespace

TDBGrid::TDBGrid(QWidget *parent) : QTableView(parent)
{
    m_proxy = new TGridColumns(this);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing on a cell open its editor with that key. Rows are single-selected
    // as a whole, one per data set record.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new PasswordCellDelegate(this));
    verticalHeader()->setDefaultSectionSize(32);
    horizontalHeader()->setStretchLastSection(true);
}

void TDBGrid::SetDataSet(TDDSet *dataSet, const QList<Column> &columns)
{
    m_ds = dataSet;
    m_columns = columns;
    QHash<QString, QString> captions;
    for (const Column &c : columns)
        if (!c.caption.isEmpty())
            captions.insert(c.field.toUpper(), c.caption);
    m_proxy->SetCaptions(captions);
    // The data set names its fields as the grid titles them (its messages and exports).
    if (dataSet)
        for (auto it = captions.cbegin(); it != captions.cend(); ++it)
            dataSet->DisplayLabels.insert(it.key(), it.value());
    m_proxy->setSourceModel(dataSet);
    setModel(m_proxy);
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] {
        ApplyColumns();
        FollowDataSet();
    });
    connect(m_proxy, &QAbstractItemModel::rowsInserted, this, [this] { FollowDataSet(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &) {
                // m_following marks moves that FollowDataSet makes itself, so these are not sent
                // back to the set.
                if (m_following || !m_ds || !current.isValid() || current.row() == m_ds->RecNo())
                    return;
                // If the set fails to move or stays on another record, the grid is sent back to
                // the set's record. The call is queued so it runs after the selection model has
                // finished its own change.
                if (!Guarded([&] { m_ds->SetRecNo(current.row()); }) || m_ds->RecNo() != current.row())
                    QMetaObject::invokeMethod(this, [this] { FollowDataSet(); }, Qt::QueuedConnection);
            });
    ApplyColumns();
    FollowDataSet();
}

void TDBGrid::SetHashedFields(const QStringList &fields)
{
    QStringList upper;
    for (const QString &f : fields)
        upper << f.toUpper();
    m_proxy->SetHashedFields(upper);
}

// Without listed columns every field is shown in its own order. Otherwise all are hidden, and the
// listed ones are shown and moved into list order; names the set lacks are skipped. Example: list
// B, A over fields A, B, C puts B first and A second, and C stays hidden.
void TDBGrid::ApplyColumns()
{
    if (!m_ds)
        return;
    QHeaderView *h = horizontalHeader();
    const int n = m_ds->FieldCount();
    if (m_columns.isEmpty()) {
        for (int i = 0; i < n; ++i)
            setColumnHidden(i, false);
        return;
    }
    for (int i = 0; i < n; ++i)
        setColumnHidden(i, true);
    int visual = 0;
    for (const Column &c : m_columns) {
        const int f = m_ds->FindField(c.field);
        if (f < 0)
            continue;
        setColumnHidden(f, false);
        const int from = h->visualIndex(f);
        if (from != visual)
            h->moveSection(from, visual);
        ++visual;
    }
}

void TDBGrid::FollowDataSet()
{
    if (!m_ds || !selectionModel())
        return;
    const int row = m_ds->RecNo();
    if (row < 0 || row >= m_proxy->rowCount())
        return;
    // The column the grid stands on is kept while visible. Otherwise the first visual column is
    // tried, then each visual position in turn until a visible one turns up; qMax guards a -1 from
    // the header.
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 || isColumnHidden(column))
        column = horizontalHeader()->logicalIndex(0);
    for (int v = 0; column >= 0 && isColumnHidden(column) && v < m_proxy->columnCount(); ++v)
        column = horizontalHeader()->logicalIndex(v);
    m_following = true;
    setCurrentIndex(m_proxy->index(row, qMax(0, column)));
    m_following = false;
}

void TDBGrid::CommitEdit()
{
    // Only an editor that is open and focused inside the grid's viewport is committed. It is then
    // closed, so the following set operation sees the typed value.
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget *editor = QApplication::focusWidget();
    if (!editor || !viewport()->isAncestorOf(editor))
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// ---- Navigator ------------------------------------------------------------------------

TDBNavigator::TDBNavigator(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    struct Def {
        const char *name, *text, *hint;
    };
    // Each entry's index is cast to Button, both here and in updateButtons, so this order is the
    // order of Button's values.
    static const Def defs[] = {
        {"NavFirst", "|◀", "İlk Kayıt"},   {"NavPrior", "◀", "Önceki Kayıt"}, {"NavNext", "▶", "Sonraki Kayıt"},
        {"NavLast", "▶|", "Son Kayıt"},    {"NavInsert", "+", "Ekle"},        {"NavDelete", "−", "Sil"},
        {"NavEdit", "▲", "Düzelt"},        {"NavPost", "✓", "Kaydet"},        {"NavCancel", "✗", "Vazgeç"},
        {"NavRefresh", "↻", "Yenile"},
    };
    int i = 0;
    for (const Def &d : defs) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(d.name));
        b->setText(QString::fromUtf8(d.text));
        b->setToolTip(QString::fromUtf8(d.hint));
        b->setMinimumSize(44, 40);
        // Without focus, a click leaves the focus in the grid's editor, where CommitEdit finds it
        // through the application's focus widget.
        b->setFocusPolicy(Qt::NoFocus);
        const Button which = Button(i++);
        connect(b, &QToolButton::clicked, this, [this, which] { BtnClick(which); });
        layout->addWidget(b);
        m_buttons << b;
    }
    layout->addStretch(1);
    // Square buttons of a finger's size: the touch style's wide padding would
    // make ten of them as wide as a small screen, two navigators side by side
    // wider than it.
    setStyleSheet(QStringLiteral("QToolButton { min-width: 36px; padding: 2px 2px; }"));
    updateButtons();
}

void TDBNavigator::SetDataSet(TDDSet *dataSet, TDBGrid *grid)
{
    m_ds = dataSet;
    m_grid = grid;
    if (dataSet) {
        connect(dataSet, &TDDSet::stateChanged, this, [this] { updateButtons(); });
        connect(dataSet, &QAbstractItemModel::modelReset, this, [this] { updateButtons(); });
        connect(dataSet, &QAbstractItemModel::rowsInserted, this, [this] { updateButtons(); });
        connect(dataSet, &QAbstractItemModel::rowsRemoved, this, [this] { updateButtons(); });
    }
    updateButtons();
}

void TDBNavigator::BtnClick(Button b)
{
    TDDSet *ds = m_ds;
    if (!ds)
        return;
    // An inactive set takes only Refresh, which opens it.
    if (!ds->Active() && b != nbRefresh)
        return;
    if (m_grid)
        m_grid->CommitEdit();
    bool ok = Guarded([&] {
        switch (b) {
        case nbFirst:
            ds->First();
            break;
        case nbPrior:
            ds->Prior();
            break;
        case nbNext:
            ds->Next();
            break;
        case nbLast:
            ds->Last();
            break;
        case nbInsert:
            ds->Insert();
            break;
        case nbDelete:
            if (!ds->IsEmpty() && AskYesNo(QStringLiteral("Kayıt silinsin mi?")))
                ds->Delete();
            break;
        case nbEdit:
            if (!ds->IsEmpty())
                ds->Edit();
            break;
        case nbPost:
            ds->Post();
            break;
        case nbCancel:
            ds->Cancel();
            break;
        case nbRefresh: {
            // A pending edit that CheckBrowseMode cannot settle stops the refresh.
            if (ds->Active() && !ds->CheckBrowseMode())
                break;
            const int row = ds->RecNo();
            QString err;
            if (!ds->Open(&err))
                throw SqlError(err);
            // The old record is kept, clamped to the new row count: record 7 with 5 records left
            // lands on record 4.
            if (row >= 0 && !ds->IsEmpty())
                ds->SetRecNo(qMin(row, ds->RecordCount() - 1));
            if (AfterRefresh)
                AfterRefresh();
            break;
        }
        }
    });
    (void)ok;
    if (m_grid) {
        // A new row starts in its first column that takes a value, not in
        // the column the grid stood on.
        if (b == nbInsert && ds->GetState() == TDDSet::dsInsert)
            GoToFirstEditableColumn(*m_grid, ds->RecNo());
        else
            m_grid->FollowDataSet();
        if (b == nbInsert || b == nbEdit)
            m_grid->setFocus();
    }
    updateButtons();
}

void TDBNavigator::updateButtons()
{
    TDDSet *ds = m_ds;
    const bool active = ds && ds->Active();
    // Moving and deleting need rows and no pending edit. Edit and Insert also need the set's
    // allowed update kinds. Post and Cancel are enabled only while editing. Refresh is enabled
    // whenever a set is bound, even when it is closed.
    const bool editing = active && (ds->GetState() == TDDSet::dsEdit || ds->GetState() == TDDSet::dsInsert);
    const bool rows = active && !ds->IsEmpty();
    for (int i = 0; i < m_buttons.size(); ++i) {
        bool on = active;
        switch (Button(i)) {
        case nbFirst:
        case nbPrior:
        case nbNext:
        case nbLast:
        case nbDelete:
            on = rows && !editing;
            break;
        case nbEdit:
            on = rows && !editing && (ds->eAllowedUpdateKinds & TDDSet::ukModify);
            break;
        case nbInsert:
            on = active && (ds->eAllowedUpdateKinds & TDDSet::ukInsert);
            break;
        case nbPost:
        case nbCancel:
            on = editing;
            break;
        case nbRefresh:
            on = ds != nullptr;
            break;
        }
        m_buttons[i]->setEnabled(on);
    }
}

// ---- Control grid ------------------------------------------------------------------------

namespace {

// A panel of the control grid: a framed box with its text in the middle.
class PanelDelegate : public QStyledItemDelegate
{
public:
    PanelDelegate(QSize panel, QObject *parent) : QStyledItemDelegate(parent), m_panel(panel) {}
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // Each panel is 4 pixels smaller than its grid cell, which leaves a gap between
        // neighbours.
        return m_panel - QSize(4, 4);
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect.adjusted(1, 1, -1, -1);
        const bool current = option.state & QStyle::State_Selected;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->setBrush(current ? option.palette.highlight() : option.palette.button());
        painter->drawRoundedRect(r, 4, 4);
        QFont f = option.font;
        f.setBold(true);
        painter->setFont(f);
        painter->setPen(current ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::ButtonText));
        // The text is cut with an ellipsis to the panel's width less 6 pixels, so it never touches
        // the frame.
        const QString text = QFontMetrics(f).elidedText(index.data().toString(), Qt::ElideRight, r.width() - 6);
        painter->drawText(r, Qt::AlignCenter, text);
        painter->restore();
    }

private:
    QSize m_panel;
};

}  // namespace

TDBCtrlGrid::TDBCtrlGrid(QWidget *parent) : QListView(parent)
{
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click and activation (Enter, or a click where the style activates on one) both give
    // chosen.
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { Q_EMIT chosen(); });
    connect(this, &QAbstractItemView::activated, this, [this] { Q_EMIT chosen(); });
}

void TDBCtrlGrid::SetDataSet(TDDSet *dataSet, const QString &field, int columns, const QSize &panel)
{
    m_ds = dataSet;
    setGridSize(panel);
    setItemDelegate(new PanelDelegate(panel, this));
    setModel(dataSet);
    auto follow = [this, field] {
        if (!m_ds)
            return;
        // A field the set does not have falls back to its first column. On each reset the current
        // panel goes back to the set's record.
        setModelColumn(qMax(0, m_ds->FindField(field)));
        if (m_ds->RecNo() >= 0)
            setCurrentIndex(m_ds->index(m_ds->RecNo(), modelColumn()));
    };
    follow();
    connect(dataSet, &QAbstractItemModel::modelReset, this, follow);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        // Choosing a panel moves the set to that record; a refused move is reported by Guarded.
        if (m_ds && current.isValid() && current.row() != m_ds->RecNo())
            Guarded([&] { m_ds->SetRecNo(current.row()); });
    });
    // Wide enough for `columns` panels next to the frame and a vertical scroll bar, and four
    // panels tall. Example: 3 panels of 120×80 with a 1-pixel frame and a 16-pixel bar give 360 +
    // 2 + 16 + 4 = 382 by 320.
    const int frame = 2 * frameWidth() + verticalScrollBar()->sizeHint().width() + 4;
    setMinimumSize(columns * panel.width() + frame, 4 * panel.height());
}
