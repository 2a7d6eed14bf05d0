// Small building blocks of the point-of-sale windows that have no base dialog
// panels: a plain window with key preview, a data grid and a navigator over a
// TDDSet, and the control grid of the touch pickers.
#pragma once

#include "ui/forms/EnterKey.h"

#include <QDialog>
#include <QHash>
#include <QIdentityProxyModel>
#include <QListView>
#include <QPointer>
#include <QTableView>
#include <QWidget>
#include <functional>

class QKeyEvent;
class QPushButton;
class QToolButton;
#include "core/session/TDDSet.h"

// A plain window: FormShow when shown, FormClose when it closes, FormKeyDown
// sees every key of its controls first. Enter on a push button presses it;
// elsewhere (not in grids) it moves to the next control.
class TPosForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPosForm(QWidget *parent = nullptr);
    ~TPosForm() override;

    void done(int result) override;

protected:
    virtual void FormShow() {}
    virtual void FormClose() {}
    virtual bool FormKeyDown(QKeyEvent *event);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TKeyPreview m_preview{this};
    bool m_closing = false;
};

// Keypad helpers: the text edit that has the focus in a window (a line edit,
// or the edit of an editable combo box), null when none.
class QLineEdit;
QLineEdit *FocusedTextEdit(QWidget *window);

// The columns of a grid: the fields shown, in order, with their captions.
// Fields whose name says password are never shown: the grid shows "****" for
// a set value and an empty edit; a typed value is stored hashed (`hashed`) or
// as typed, and an empty entry leaves the stored value alone.
class TGridColumns : public QIdentityProxyModel
{
    Q_OBJECT
public:
    explicit TGridColumns(QObject *parent = nullptr);
    void SetCaptions(const QHash<QString, QString> &captions) { m_captions = captions; }
    void SetHashedFields(const QStringList &fields) { m_hashed = fields; }
    TDDSet *DataSet() const;
    bool IsPasswordColumn(int column) const;

    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QHash<QString, QString> m_captions;   // upper-case field -> caption
    QStringList m_hashed;
};

// A grid over a data set. The current row of the grid is the data set's
// current record; leaving a row that is being edited posts it.
class TDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);

    struct Column {
        QString field;
        QString caption;
    };
    // Binds the grid; with columns only those are shown, in that order.
    void SetDataSet(TDDSet *dataSet, const QList<Column> &columns = {});
    // Fields (upper case) whose typed values are stored as password hashes.
    void SetHashedFields(const QStringList &fields);
    TDDSet *DataSet() const { return m_ds; }
    TGridColumns *Columns() const { return m_proxy; }
    // Shows the data set's columns again (after it was opened on other fields).
    void ApplyColumns();
    // Moves the grid's current row to the data set's record.
    void FollowDataSet();
    // A cell being typed gives its text to the data set and closes (before
    // the navigator posts, moves or adds a row): what was typed is never lost.
    void CommitEdit();

private:
    QPointer<TDDSet> m_ds;
    TGridColumns *m_proxy = nullptr;
    QList<Column> m_columns;
    bool m_following = false;
};

// The navigator of a data set: first, prior, next, last, insert, delete, edit,
// post, cancel, refresh. Errors are shown; a failed post keeps the edit.
class TDBNavigator : public QWidget
{
    Q_OBJECT
public:
    explicit TDBNavigator(QWidget *parent = nullptr);

    enum Button { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
    void SetDataSet(TDDSet *dataSet, TDBGrid *grid = nullptr);
    QToolButton *button(Button b) const { return m_buttons.value(b); }
    // Runs a button's action (the click).
    void BtnClick(Button b);
    // Runs after a refresh (to reopen details).
    std::function<void()> AfterRefresh;

private:
    void updateButtons();
    QPointer<TDDSet> m_ds;
    QPointer<TDBGrid> m_grid;
    QList<QToolButton *> m_buttons;
};

// The control grid of the pickers: one panel per record showing one field,
// rows of `columns` panels. The current panel is the data set's record.
class TDBCtrlGrid : public QListView
{
    Q_OBJECT
public:
    explicit TDBCtrlGrid(QWidget *parent = nullptr);
    void SetDataSet(TDDSet *dataSet, const QString &field, int columns = 5, const QSize &panel = QSize(153, 45));
    TDDSet *DataSet() const { return m_ds; }

Q_SIGNALS:
    // A panel was double-clicked (or Enter pressed on it).
    void chosen();

private:
    QPointer<TDDSet> m_ds;
};
