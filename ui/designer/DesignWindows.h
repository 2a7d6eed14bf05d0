// The binding windows of a design session: the object inspector with its
// data-source and field lists ("<Yeni Veri Kaynağı>", "<Yeni Alan>"), the
// field list whose fields are dropped on the window as bound controls, and
// the rules behind them (no widgets needed for those: tests call them).
//
// A data source of a window is a data set (TDDSet) the window owns; a
// control's "dataSource" names it and its "dataField" names the field.
#pragma once

#include "ui/forms/DesignRight.h"
#include "core/sql/SchemaCatalogue.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TDDSet;
class TFToolForm;
class TRivuvezDB;
class TRivuvezDesigner;

// ---- Rules --------------------------------------------------------------------------------------

// The data sets of a window (its data sources), by name.
QList<TDDSet *> DesignDataSources(QObject *form);
TDDSet *DesignDataSource(QObject *form, const QString &name);
// The field names of a data set: its declared fields, else those of its open result.
QStringList DesignFieldNames(TDDSet *ds);
// What the save stores about a bound field: its class ("TStringField" ...),
// size and display label; empty when the data source or field is unknown.
void DesignFieldInfo(QObject *form, const QString &source, const QString &field, QString *fieldClass, int *size,
                     QString *label);
// The command text of a list data set of the window or of its designer.
QString DesignDataSetSql(QObject *form, QObject *designer, const QString &name);

// The table a data set's command text reads: the word after the first "FROM ".
QString TableOfCommand(const QString &commandText);
// True for a name a column or table may have (letters, digits, "_", not
// starting with a digit, at most 30 characters).
bool IsIdentifierName(const QString &name);

// The five entries of "<Yeni Alan>": "String", "Integer", "Float", "DateTime", "Blob".
QStringList NewFieldTypes();
// Adds a field of that entry to the data set and its column to the table the
// data set reads ("ALTER TABLE t ADD [name] NVARCHAR (100)" ...). Refused,
// with the reason in `error` and nothing changed, without the design right,
// for a name that is no identifier or is taken, for a data set whose table
// cannot be told, or when the ALTER fails.
bool AddDesignField(TRivuvezDB *db, TDDSet *ds, const QString &name, const QString &typeEntry, QString *error);
// A new data source of the window on `sql`, freshly named ("ADODataSet1"),
// opened; null with the error when the text does not open.
TDDSet *NewDesignDataSource(QObject *form, TRivuvezDB *db, const QString &sql, QString *error);

// The control class a dropped field of this kind makes; empty: none.
QString FieldControlClass(schema::ColType type);
// The kind of a field of a data set.
schema::ColType DesignFieldType(TDDSet *ds, const QString &field, bool *known = nullptr);
// Drops a field on `target` at pos (target's coordinates): a control of
// `className` (the field's own class when empty) bound to it and, with
// `caption`, a label whose right edge is at pos. Each goes to the tool
// window's changed list. Returns the control, or null when the field's kind
// makes none.
QWidget *DropDesignField(TFToolForm *tool, QWidget *target, const QPoint &pos, const QString &source,
                         const QString &field, bool caption, const QString &className = QString());

// ---- Windows ------------------------------------------------------------------------------------

class TfrmNewDataSource : public QDialog
{
    Q_OBJECT
public:
    TfrmNewDataSource(TRivuvezDB *db, QWidget *parent);
    ~TfrmNewDataSource() override;
    QPlainTextEdit *cxMemo1 = nullptr;
    QTableView *grid = nullptr;
    // "Çalıştır": runs the text and shows its rows.
    void cxButton1Click();

private:
    QPointer<TRivuvezDB> m_db;
    TDDSet *m_data = nullptr;
};

class TfrmNewField : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNewField(QWidget *parent);
    QLineEdit *txtName = nullptr;
    QComboBox *txtFieldType = nullptr;
};

class TFObjectInspector : public QWidget
{
    Q_OBJECT
public:
    TFObjectInspector(TRivuvezDesigner *designer, QWidget *parent);

    void Inspect(QWidget *control);
    QWidget *Inspected() const { return m_control; }
    // The property names shown for the inspected control, in order.
    QStringList PropertyNames() const;
    QString Value(const QString &property) const;
    // What the drop-down of a property offers.
    QStringList ValuesList(const QString &property) const;
    // Sets a property as the user chose or typed it; "<Yeni Veri Kaynağı>" and
    // "<Yeni Alan>" open their dialogs. False when nothing changed.
    bool SetValue(const QString &property, const QString &value);
    // Events of the inspected control: the routine bound to each.
    QStringList EventNames() const;
    QString EventRoutine(const QString &event) const;
    void SetEventRoutine(const QString &event, const QString &routine);

    QTabWidget *tbc1 = nullptr;

private:
    void refill();
    QPointer<TRivuvezDesigner> m_designer;
    QPointer<QWidget> m_control;
    QTableWidget *m_properties = nullptr;
    QTableWidget *m_events = nullptr;
    bool m_filling = false;
};

class TFFieldList : public QWidget
{
    Q_OBJECT
public:
    explicit TFFieldList(TFToolForm *tool);

    void Refill();
    // Shows the items whose caption holds the text (capitals compared).
    void Search(const QString &text);
    // Drops the current item at pos of the designed root, as the mouse does
    // (Ctrl held at the press asks for the class).
    QWidget *DropCurrent(const QPoint &rootPos, Qt::KeyboardModifiers pressed);

    QLineEdit *txtSearch = nullptr;
    QTreeWidget *NBar = nullptr;
    QCheckBox *chkBaslik = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    TFToolForm *m_tool;
    Qt::KeyboardModifiers m_pressed;
};

// "Kontrol Özellikleri": the class of a dropped field and its caption.
bool AskFieldControl(QWidget *parent, QString &className, bool &caption);
