/*
 * Provides three Qt pieces over TDDSet data sets: a table model that shows chosen fields as
 * columns, an icon list whose items fill whole grid cells, and a binding that keeps plain controls
 * in step with a data set's current record. TFieldColumns keeps no copy of the rows. It maps each
 * of its columns to a source field by name on every call, and turns each change of the source's
 * shape into a reset of its own. TableMapDelegate sizes and paints items with TTableMap's static
 * layout helpers, so what is drawn matches what is laid out. TRecordBinding refreshes every bound
 * control on each data set signal and sends user edits through Write. While a refresh runs, the
 * m_refreshing flag keeps the binding's own control updates from being written back.
 */
#include "ui/pos/TFMainWidgets.h"

#include "core/base/Amounts.h"
#include "core/session/Messages.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// A new locale is built on each call; Turkish formats use a comma for decimals and a dot to group
// thousands.
QLocale Turkish()
{
    return QLocale(QLocale::Turkish, QLocale::Turkey);
}

// Numbers are aligned right and typed as numbers; a flag is no amount.
bool IsNumberField(TDDSet *ds, int field)
{
    // A null data set or a negative field index gives false, so callers can pass FindField's -1
    // straight in.
    return ds && field >= 0 && schema::IsNumeric(ds->FieldType(field)) &&
           ds->FieldType(field) != schema::ColType::Flag;
}

bool IsMoneyField(const QString &field)
{
    // The list is built once, and names are compared upper-cased, so "toplam" matches as well.
    static const QStringList money = {QStringLiteral("TOPLAM"), QStringLiteral("INDTOPLAM"), QStringLiteral("SERVISTUTAR"),
                                      QStringLiteral("INDTUTAR"), QStringLiteral("STOPLAM"), QStringLiteral("BIRIMFIYAT"),
                                      QStringLiteral("TUTAR"), QStringLiteral("FIYAT")};
    return money.contains(field.toUpper());
}

}  // namespace

QString MoneyText(double value)
{
    // For example, 1234.5 gives "1.234,50"; the 'f' format rounds to exactly two decimals.
    return Turkish().toString(value, 'f', 2);
}

// ---- Grid columns ------------------------------------------------------------------------------

TFieldColumns::TFieldColumns(QObject *parent) : QAbstractTableModel(parent) {}

void TFieldColumns::SetDataSet(TDDSet *dataSet)
{
    // The disconnect and the reconnect both happen inside one reset, so views never read rows from
    // one set while the model holds another.
    beginResetModel();
    // This drops every connection from the old set to this model, the dataChanged lambda included.
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = dataSet;
    if (m_ds) {
        // The source's rows are read live: a change of its shape is a reset here.
        connect(m_ds, &QAbstractItemModel::modelReset, this, &TFieldColumns::reset);
        connect(m_ds, &QAbstractItemModel::layoutChanged, this, &TFieldColumns::reset);
        connect(m_ds, &QAbstractItemModel::rowsInserted, this, &TFieldColumns::reset);
        connect(m_ds, &QAbstractItemModel::rowsRemoved, this, &TFieldColumns::reset);
        // Rows match one to one but columns do not, so a change anywhere in the source rows is
        // reported across all of this model's columns.
        connect(m_ds, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &br) {
            // With no columns, the right edge index(br.row(), -1) would be invalid, so nothing is
            // emitted.
            if (m_columns.isEmpty() || !tl.isValid())
                return;
            Q_EMIT dataChanged(index(tl.row(), 0), index(br.row(), int(m_columns.size()) - 1));
        });
    }
    endResetModel();
}

// An empty reset is enough: rows and values are read live from the data set, so there is nothing
// cached to rebuild.
void TFieldColumns::reset()
{
    beginResetModel();
    endResetModel();
}

void TFieldColumns::SetColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

// The search is linear and case-insensitive; when a field is listed twice, the first column wins.
int TFieldColumns::ColumnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An unknown field is silently ignored, and no signal is sent; views see the new flag the next
// time they call flags().
void TFieldColumns::SetReadOnly(const QString &field, bool readOnly)
{
    const int c = ColumnOf(field);
    if (c >= 0)
        m_columns[c].readOnly = readOnly;
}

bool TFieldColumns::IsReadOnly(int column) const
{
    // Any index outside the columns counts as read-only.
    if (column < 0 || column >= m_columns.size())
        return true;
    if (m_columns.at(column).readOnly)
        return true;
    // A field the data set cannot write (a joined or computed one) is read-only too.
    const int f = sourceField(column);
    if (!m_ds || f < 0)
        return true;
    // With no records there is no cell whose flags can be asked, so the column counts as writable.
    if (m_ds->RecordCount() == 0)
        return false;
    // Row 0's flags stand for the whole field.
    return !(m_ds->flags(m_ds->index(0, f)) & Qt::ItemIsEditable);
}

int TFieldColumns::sourceField(int column) const
{
    // The name is resolved on each call, so a column whose field the set lacks maps to -1 and
    // shows nothing.
    if (!m_ds || column < 0 || column >= m_columns.size())
        return -1;
    return m_ds->FindField(m_columns.at(column).field);
}

int TFieldColumns::rowCount(const QModelIndex &parent) const
{
    // An inactive set shows no rows, whatever RecordCount reports.
    return parent.isValid() || !m_ds || !m_ds->Active() ? 0 : m_ds->RecordCount();
}

int TFieldColumns::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TFieldColumns::data(const QModelIndex &index, int role) const
{
    const int f = sourceField(index.column());
    if (!index.isValid() || f < 0)
        return QVariant();
    const Column &c = m_columns.at(index.column());
    // Money columns format their own text; a null value stays empty instead of showing "0,00".
    if (role == Qt::DisplayRole && c.money) {
        const QVariant v = m_ds->Value(index.row(), f);
        return v.isNull() ? QString() : MoneyText(v.toDouble());
    }
    // Money and numeric non-flag columns align right; every other role is answered by the source.
    if (role == Qt::TextAlignmentRole && (c.money || IsNumberField(m_ds, f)))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return m_ds->data(m_ds->index(index.row(), f), role);
}

bool TFieldColumns::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int f = sourceField(index.column());
    if (!index.isValid() || f < 0 || m_columns.at(index.column()).readOnly)
        return false;
    QVariant v = value;
    // Text typed into a numeric cell is parsed with the grid-cell rules; if parsing fails, the
    // string goes on unchanged.
    if (IsNumberField(m_ds, f) && value.metaType().id() == QMetaType::QString) {
        double n = 0;
        if (amounts::ParseTyped(value.toString(), &n, amounts::TypedOptions::GridCell()))
            v = n;
    }
    // Writer is asked only for EditRole. A returned bool is the final answer and the data set is
    // not touched; nullopt falls through to the data set.
    if (Writer && role == Qt::EditRole) {
        if (const std::optional<bool> taken = Writer(index.row(), m_columns.at(index.column()).field, v))
            return *taken;
    }
    return m_ds->setData(m_ds->index(index.row(), f), v, role);
}

QVariant TFieldColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns.at(section).caption) : QVariant();
    // Vertical header sections are numbered from 1.
    return section + 1;
}

Qt::ItemFlags TFieldColumns::flags(const QModelIndex &index) const
{
    const int f = sourceField(index.column());
    // Unmapped or invalid cells are enabled only, neither selectable nor editable.
    if (!index.isValid() || f < 0)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags fl = m_ds->flags(m_ds->index(index.row(), f));
    // The column's own read-only flag can only remove editability, never grant it.
    if (m_columns.at(index.column()).readOnly)
        fl &= ~Qt::ItemIsEditable;
    return fl;
}

// ---- Table map ----------------------------------------------------------------------------

namespace {

// An icon of the map is as large as the grid's cell. The list asks every
// item's size when it lays out and again whenever an item's data changes; the
// styled delegate would lay out each caption's text for that. In the icon
// mode the caption stands under the picture in the rest of the cell, wrapped
// and in a smaller font where it needs it (TTableMap::CaptionFont), never cut.
class TableMapDelegate : public QStyledItemDelegate
{
public:
    explicit TableMapDelegate(QListView *view) : QStyledItemDelegate(view), m_view(view) {}

    // In icon mode with a grid set, each item is exactly one grid cell, so no caption text is
    // measured while laying out.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (iconCells())
            return m_view->gridSize();
        return QStyledItemDelegate::sizeHint(option, index);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!iconCells()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        // initStyleOption fills the copy's icon, text, font and state from the index before
        // anything is drawn.
        initStyleOption(&opt, index);
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        // The selection and the focus as the style draws them.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, opt.widget);
        const QRect cell = opt.rect;
        const QRect picture = TTableMap::PictureRect(cell, opt.decorationSize);
        // The icon's mode follows the item's state: disabled first, then selected, otherwise
        // normal.
        const QIcon::Mode mode = !(opt.state & QStyle::State_Enabled) ? QIcon::Disabled
                                 : (opt.state & QStyle::State_Selected) ? QIcon::Selected
                                                                         : QIcon::Normal;
        opt.icon.paint(p, picture, Qt::AlignCenter, mode);
        const QRect room = TTableMap::CaptionRect(cell, opt.decorationSize);
        // Saving and restoring keeps the caption font and pen from leaking into items painted
        // later.
        p->save();
        p->setFont(TTableMap::CaptionFont(opt.text, room.size(), opt.font));
        const QPalette::ColorRole role = (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        p->setPen(opt.palette.color(role));
        p->drawText(room, TTableMap::CaptionFlags(), opt.text);
        p->restore();
    }

private:
    // Both conditions are needed; in any other mode the stock styled delegate sizes and paints.
    bool iconCells() const { return m_view->viewMode() == QListView::IconMode && m_view->gridSize().isValid(); }
    QListView *m_view;
};

}  // namespace

TTableMap::TTableMap(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new TableMapDelegate(this));
}

QRect TTableMap::PictureRect(const QRect &cell, const QSize &iconSize)
{
    // boundedTo takes the smaller size in each direction. For a 100×80 cell at (0,0) and a 64×64
    // icon, the picture is 64×64 at x 18, y 1.
    const QSize size = iconSize.boundedTo(cell.size() - QSize(4, 4));
    return QRect(cell.x() + (cell.width() - size.width()) / 2, cell.y() + 1, size.width(), size.height());
}

QRect TTableMap::CaptionRect(const QRect &cell, const QSize &iconSize)
{
    const QRect picture = PictureRect(cell, iconSize);
    // In the same example the picture's bottom is 64, so the caption room is x 2, y 65, 96 wide
    // and 79−64−1 = 14 high; qMax stops a negative height.
    return QRect(cell.x() + 2, picture.bottom() + 1, cell.width() - 4, qMax(0, cell.bottom() - picture.bottom() - 1));
}

int TTableMap::CaptionFlags()
{
    return Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
}

QFont TTableMap::CaptionFont(const QString &text, const QSize &room, QFont font)
{
    // From the list's own size down to the smallest that is still read.
    constexpr qreal smallest = 6.0;
    // A font sized in pixels reports a point size of -1, so 9 pt is the starting size then.
    qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
    // The size drops by 0.5 pt each pass, 9, 8.5, 8 and so on, until the wrapped text fits the
    // room.
    for (;; size -= 0.5) {
        font.setPointSizeF(qMax(size, smallest));
        const QRect needed =
            QFontMetrics(font).boundingRect(QRect(0, 0, room.width(), 10000), CaptionFlags(), text);
        // The 6 pt floor ends the loop even when the text still does not fit; it is then clipped
        // by drawText's room.
        if (size <= smallest || (needed.width() <= room.width() && needed.height() <= room.height()))
            return font;
    }
}

// ---- Data-aware controls -------------------------------------------------------------------------

TRecordBinding::TRecordBinding(TDDSet *dataSet, QObject *parent) : QObject(parent), m_ds(dataSet)
{
    // Without a data set nothing is connected, and Refresh leaves every control empty.
    if (!m_ds)
        return;
    // Each of these signals refreshes all bound controls from the current record.
    auto again = [this] { Refresh(); };
    connect(m_ds, &QAbstractItemModel::modelReset, this, again);
    connect(m_ds, &QAbstractItemModel::dataChanged, this, again);
    connect(m_ds, &QAbstractItemModel::rowsInserted, this, again);
    connect(m_ds, &QAbstractItemModel::rowsRemoved, this, again);
    connect(m_ds, &TDDSet::stateChanged, this, again);
}

QString TRecordBinding::FieldText(TDDSet *ds, int row, const QString &field)
{
    // The result is empty for an inactive set, a row out of range or an unknown field.
    if (!ds || !ds->Active() || row < 0 || row >= ds->RecordCount())
        return QString();
    const int f = ds->FindField(field);
    if (f < 0)
        return QString();
    const QVariant v = ds->Value(row, f);
    // Whether a value is money is decided by the field name alone.
    if (IsMoneyField(field))
        return v.isNull() ? QString() : MoneyText(v.toDouble());
    return ds->DisplayText(row, f);
}

void TRecordBinding::Bind(QWidget *control, const QString &field)
{
    if (!control || field.isEmpty())
        return;
    // An empty field name is ignored. Binding the same control twice adds a second entry, with its
    // own connections.
    Binding b{control, field, nullptr, QString(), QString()};
    m_bindings << b;
    connectControl(b);
    Refresh();
}

void TRecordBinding::BindLookup(QComboBox *combo, const QString &field, TDDSet *list, const QString &keyField,
                                const QString &listFields)
{
    if (!combo || field.isEmpty())
        return;
    Binding b{combo, field, list, keyField, listFields};
    m_bindings << b;
    if (list) {
        // The list follows its data set.
        connect(list, &QAbstractItemModel::modelReset, this, [this, combo] {
            for (const Binding &x : std::as_const(m_bindings))
                if (x.control == combo)
                    fillLookup(x);
            Refresh();
        });
    }
    fillLookup(b);
    connectControl(b);
    Refresh();
}

QList<QWidget *> TRecordBinding::Controls() const
{
    QList<QWidget *> out;
    // Controls destroyed since binding read as null through QPointer and are skipped.
    for (const Binding &b : m_bindings)
        if (b.control)
            out << b.control;
    return out;
}

void TRecordBinding::fillLookup(const Binding &b)
{
    auto *combo = qobject_cast<QComboBox *>(b.control.data());
    if (!combo)
        return;
    // Signals are blocked so clearing and refilling the combo emits no change signals.
    const QSignalBlocker block(combo);
    combo->clear();
    TDDSet *list = b.list;
    if (!list || !list->Active())
        return;
    // If the key field is missing, items are still listed but carry null data, so Refresh never
    // selects one.
    const int key = list->FindField(b.keyField);
    QList<int> shown;
    // For example, "KOD;ADI" shows each item as its code and name joined by a space; unknown names
    // are left out.
    for (const QString &f : b.listFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        shown << list->FindField(f.trimmed());
    for (int r = 0; r < list->RecordCount(); ++r) {
        QStringList parts;
        for (int f : shown)
            if (f >= 0)
                parts << list->DisplayText(r, f);
        combo->addItem(parts.join(QLatin1Char(' ')), key >= 0 ? list->Value(r, key) : QVariant());
    }
}

void TRecordBinding::connectControl(const Binding &b)
{
    QWidget *w = b.control;
    const QString field = b.field;
    // Only line edits, check boxes and combo boxes write back; labels and other widgets only
    // display.
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
            // isModified is set by user typing only, so losing focus after Refresh's setText
            // writes nothing. It is cleared before Write so a repeated editingFinished does not
            // write twice.
            if (m_refreshing || !edit->isModified())
                return;
            edit->setModified(false);
            Write(field, edit->text());
        });
    } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
        connect(check, &QCheckBox::clicked, this, [this, field](bool on) {
            if (!m_refreshing)
                Write(field, on ? 1 : 0);
        });
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        // A lookup combo writes the chosen item's key data; a plain combo writes its text.
        const bool lookup = !b.keyField.isEmpty();
        connect(combo, &QComboBox::activated, this, [this, combo, field, lookup](int i) {
            if (m_refreshing)
                return;
            Write(field, lookup ? combo->itemData(i) : QVariant(combo->itemText(i)));
        });
        if (combo->isEditable() && combo->lineEdit()) {
            QLineEdit *line = combo->lineEdit();
            connect(line, &QLineEdit::editingFinished, this, [this, line, field] {
                if (m_refreshing || !line->isModified())
                    return;
                line->setModified(false);
                Write(field, line->text());
            });
        }
    }
}

void TRecordBinding::Commit()
{
    // Only controls bound directly as QLineEdit are looked at here.
    for (const Binding &b : std::as_const(m_bindings)) {
        auto *edit = qobject_cast<QLineEdit *>(b.control.data());
        if (!edit || !edit->isModified())
            continue;
        edit->setModified(false);
        Write(b.field, edit->text());
    }
}

void TRecordBinding::Discard()
{
    // Clearing the modified flags first lets Refresh overwrite even a focused edit.
    for (const Binding &b : std::as_const(m_bindings))
        if (auto *edit = qobject_cast<QLineEdit *>(b.control.data()))
            edit->setModified(false);
    Refresh();
}

void TRecordBinding::Refresh()
{
    // The flag stays set for the whole pass, so signals raised by the updates below write nothing
    // back.
    m_refreshing = true;
    // Row -1 (no active set) makes FieldText return empty, which blanks the controls.
    const int row = m_ds && m_ds->Active() ? m_ds->RecNo() : -1;
    for (const Binding &b : std::as_const(m_bindings)) {
        QWidget *w = b.control;
        if (!w)
            continue;
        const QString text = FieldText(m_ds, row, b.field);
        if (auto *label = qobject_cast<QLabel *>(w)) {
            label->setText(text);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // A focused edit that holds unwritten typing keeps it.
            if (!edit->hasFocus() || !edit->isModified()) {
                edit->setText(text);
                edit->setModified(false);
            }
        } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
            const int f = m_ds && row >= 0 ? m_ds->FindField(b.field) : -1;
            check->setChecked(f >= 0 && TDDSet::ToBool(m_ds->Value(row, f)));
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            const QSignalBlocker block(combo);
            if (!b.keyField.isEmpty()) {
                const int f = m_ds && row >= 0 ? m_ds->FindField(b.field) : -1;
                const QVariant key = f >= 0 ? m_ds->Value(row, f) : QVariant();
                int found = -1;
                // Values are compared as strings, so 5 and "5" match; the last match wins, and a
                // null key selects nothing (-1).
                for (int i = 0; i < combo->count() && !key.isNull(); ++i)
                    if (combo->itemData(i).toString() == key.toString())
                        found = i;
                combo->setCurrentIndex(found);
            } else if (combo->isEditable()) {
                combo->setEditText(text);
            } else {
                // findText returns -1 for text not in the list, which clears the selection.
                combo->setCurrentIndex(combo->findText(text));
            }
        }
    }
    m_refreshing = false;
}

bool TRecordBinding::Write(const QString &field, const QVariant &value)
{
    TDDSet *ds = m_ds;
    if (!ds || !ds->Active()) {
        Refresh();
        return false;
    }
    const int f = ds->FindField(field);
    QVariant v = value;
    // Blank text in a numeric field stays a string; text that fails to parse does as well.
    if (IsNumberField(ds, f) && value.metaType().id() == QMetaType::QString && !value.toString().trimmed().isEmpty()) {
        double n = 0;
        if (amounts::ParseTyped(value.toString(), &n, amounts::TypedOptions::GridCell()))
            v = n;
    }
    // Writer is consulted before the current-record check, so it can take a write even when no
    // record is current.
    if (Writer) {
        if (const std::optional<bool> taken = Writer(field, v)) {
            Refresh();
            return *taken;
        }
    }
    if (ds->RecNo() < 0) {
        Refresh();
        return false;
    }
    // If the record is already being edited or inserted, the value is set and left unposted.
    const bool wasEditing = ds->GetState() == TDDSet::dsEdit || ds->GetState() == TDDSet::dsInsert;
    try {
        if (!wasEditing && !ds->Edit()) {
            Refresh();
            return false;
        }
        ds->SetValue(field, v);
        // A record the user is inserting stays open; others are stored at once.
        if (!wasEditing && !ds->Post()) {
            ds->Cancel();
            Refresh();
            return false;
        }
    } catch (const SqlError &e) {
        // Only an edit this call opened is cancelled; SqlError is shown to the user, while
        // AbortOperation ends quietly.
        if (!wasEditing && (ds->GetState() == TDDSet::dsEdit || ds->GetState() == TDDSet::dsInsert))
            ds->Cancel();
        ShowError(e.message());
        Refresh();
        return false;
    } catch (const AbortOperation &) {
        if (!wasEditing && (ds->GetState() == TDDSet::dsEdit || ds->GetState() == TDDSet::dsInsert))
            ds->Cancel();
        Refresh();
        return false;
    }
    // Refreshing after success shows the stored value in its display form.
    Refresh();
    return true;
}
