// Building blocks of the main window: the touch control grid of the product
// and group buttons, the column model of the bill grid, and the binding of
// data-aware controls to the current record of a data set.
#pragma once

#include <QAbstractTableModel>
#include <QFrame>
#include <QList>
#include <QListWidget>
#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QScrollBar;
class TDDSet;

// ---- Control grid ---------------------------------------------------------------

class TButtonGridCell;

// A control grid: `Columns` × `Rows` touch cells, one per record of a data set
// (the first record shown is `FirstRecord`; a scroll bar pages through the
// rest). A cell shows the record's caption field and, when set and switched
// on, its remaining quantity, its price and its active flag (a check box that
// writes the flag as "1" or "0").
//
// The grid only shows records: whoever opens the data set fills it, and a touch
// makes that record the data set's current one and emits RecordClicked. The
// main window uses it for the product buttons (`DCMenu` on the menu data set)
// and the group buttons (`DBCUGrup` on the product groups).
class TButtonGrid : public QWidget
{
    Q_OBJECT
public:
    explicit TButtonGrid(QWidget *parent = nullptr);
    ~TButtonGrid() override;

    // The grid of a new one.
    static constexpr int kDefaultColumns = 5, kDefaultRows = 6;

    // The fields a cell shows; empty names are not shown.
    struct Fields {
        QString caption;     // e.g. ADI
        QString remaining;   // e.g. KALAN
        QString price;       // e.g. FIYAT
        QString active;      // e.g. ADI5 ("1" active)
    };
    void SetDataSet(TDDSet *dataSet, const Fields &fields);
    TDDSet *DataSet() const { return m_ds; }

    // Cells per row and rows on screen (at least 1 each).
    void SetGrid(int columns, int rows);
    // The cells are made when the grid first shows records (a new grid has
    // none, and looks as an empty one does), or a row at a time here: the
    // next `rows` rows of cells are made; true while rows are still to be
    // made. The main window's build makes them a row per step.
    bool MakeCellRows(int rows);
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }

    // The look of a cell.
    void SetShowRemaining(bool on);
    void SetShowPrice(bool on);
    void SetShowActive(bool on);
    void SetCaptionFont(int pointSize, bool bold);
    bool ShowRemaining() const { return m_showRemaining; }
    bool ShowPrice() const { return m_showPrice; }
    bool ShowActive() const { return m_showActive; }
    int CaptionPointSize() const { return m_pointSize; }
    bool CaptionBold() const { return m_bold; }

    // Paging: the record in the first cell (a multiple of Columns).
    int FirstRecord() const { return m_first; }
    void SetFirstRecord(int record);
    // Records on screen now.
    int VisibleRecords() const;
    // The caption a record's cell shows (empty when it is not on screen).
    QString CellCaption(int record) const;
    // The cell widget of a record on screen, else null.
    QWidget *CellOf(int record) const;

    // A touch on a record's cell.
    void ClickRecord(int record);

Q_SIGNALS:
    // A cell was touched; the data set's current record is `record`.
    void RecordClicked(int record);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void rebuild();
    void makeRow();
    void refresh();
    void applyLook(TButtonGridCell *cell) const;
    void writeActive(int record, bool on);

    QPointer<TDDSet> m_ds;
    Fields m_fields;
    int m_columns = kDefaultColumns, m_rows = kDefaultRows;
    int m_first = 0;
    bool m_showRemaining = true, m_showPrice = true, m_showActive = false;
    int m_pointSize = 9;
    bool m_bold = false;
    QGridLayout *m_grid = nullptr;
    QScrollBar *m_scroll = nullptr;
    QList<TButtonGridCell *> m_cells;
    bool m_refreshing = false;
};

// One cell of a control grid.
class TButtonGridCell : public QFrame
{
    Q_OBJECT
public:
    explicit TButtonGridCell(QWidget *parent = nullptr);
    QLabel *Caption;      // the caption field (ADI)
    QLabel *DBKALAN;      // the remaining quantity
    QLabel *DBText6;      // the price
    QCheckBox *AktifCB;   // the active flag
    int record = -1;

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

// ---- Grid columns -------------------------------------------------------------------

// The columns of a grid over a data set: the named fields in the given order,
// with captions. A read-only column takes no edits; money columns show two
// decimals. Rows are the data set's records.
class TFieldColumns : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString caption;
        bool readOnly = false;
        bool money = false;
    };
    explicit TFieldColumns(QObject *parent = nullptr);

    void SetDataSet(TDDSet *dataSet);
    TDDSet *DataSet() const { return m_ds; }
    void SetColumns(const QList<Column> &columns);
    const QList<Column> &Columns() const { return m_columns; }
    int ColumnOf(const QString &field) const;    // -1 when not a column
    void SetReadOnly(const QString &field, bool readOnly);
    bool IsReadOnly(int column) const;
    // Edits of some fields go through another owner (the order entry, so that
    // stock follows a line's product and quantity): it returns whether the
    // value was taken; nullopt leaves the edit to the data set.
    std::function<std::optional<bool>(int row, const QString &field, const QVariant &value)> Writer;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int sourceField(int column) const;
    void reset();

    QPointer<TDDSet> m_ds;
    QList<Column> m_columns;
};

// ---- Table map ----------------------------------------------------------------------------

// The table map: an icon list whose icons can stand at given places. In the
// icon mode every icon takes one whole cell of the grid, the cell the
// placement mode counts as the table's: laying out thousands of icons then
// measures no caption (the caption is still drawn centred under its picture
// and wrapped at the cell's width, as before).
class TTableMap : public QListWidget
{
    Q_OBJECT
public:
    explicit TTableMap(QWidget *parent = nullptr);
    // Puts the icon of a row at a place of the contents (free movement only).
    void PlaceAt(int row, const QPoint &at) { setPositionForIndex(at, model()->index(row, 0)); }
    // Where a tile's picture and caption stand in its cell, and the font in
    // which its caption fits the room (wrapped at words; smaller, down to
    // 6 pt, where it needs it).
    static QRect PictureRect(const QRect &cell, const QSize &iconSize);
    static QRect CaptionRect(const QRect &cell, const QSize &iconSize);
    static int CaptionFlags();
    static QFont CaptionFont(const QString &text, const QSize &room, QFont font);
};

// ---- Data-aware controls --------------------------------------------------------------

// Shows the current record of a data set in controls (labels, line edits,
// combo boxes, check boxes) and writes what the user changes back: the record
// is edited, the field set and the record posted; a refusal is shown and the
// record put back.
class TRecordBinding : public QObject
{
    Q_OBJECT
public:
    explicit TRecordBinding(TDDSet *dataSet, QObject *parent = nullptr);

    TDDSet *DataSet() const { return m_ds; }
    void Bind(QWidget *control, const QString &field);
    // A combo box that lists the records of `list` (shown by `listFields`,
    // ";"-separated) and writes the chosen record's `keyField` into `field`.
    void BindLookup(QComboBox *combo, const QString &field, TDDSet *list, const QString &keyField,
                    const QString &listFields);
    QList<QWidget *> Controls() const;

    // Shows the current record (empty controls without one).
    void Refresh();
    // Writes what was typed into a control that still has the focus (before
    // the record moves on).
    void Commit();
    // Forgets what was typed and not yet written.
    void Discard();
    // Writes a value typed or chosen in a control; false when refused.
    bool Write(const QString &field, const QVariant &value);
    // Fields whose writes go through another owner (for instance the order
    // entry, so that stock follows a line's quantity): it returns whether the
    // value was taken; nullopt leaves the write to the binding.
    std::function<std::optional<bool>(const QString &field, const QVariant &value)> Writer;

    // The text a control shows for a value of a field.
    static QString FieldText(TDDSet *dataSet, int row, const QString &field);

private:
    struct Binding {
        QPointer<QWidget> control;
        QString field;
        QPointer<TDDSet> list;
        QString keyField, listFields;
    };
    void fillLookup(const Binding &b);
    void connectControl(const Binding &b);

    QPointer<TDDSet> m_ds;
    QList<Binding> m_bindings;
    bool m_refreshing = false;
};

// Money as the totals show it: two decimals, Turkish separators.
QString MoneyText(double value);
