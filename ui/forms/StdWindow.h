// What the form launchers know of a window.
//
// Every window is a QDialog (shown modally with exec(), or as a tab of the
// main window), named by its class without the leading "T" ("TFConfig" gives
// "FConfig"). Modal results: 1 saved or OK, 2 cancel, 99 a record was chosen.
//
// The generic data windows implement IStdWindow: the launcher tells them how to
// open (opening mode, modal flag, selection), joins the caller's filter to the
// filter of their list data set and prepares that list before they show.
#pragma once

#include <QtPlugin>
#include <QString>

class QObject;
class TDDSet;

// Opening modes: a generic window opens on page |mode|.
enum StdOpenMode { omNewRecord = -1, omList = 0, omRecord = 1, omDetail = 2 };

// Modal results.
enum StdModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrChosen = 99 };

// The key a window opened to choose (result 99) or to save a record (result 1)
// leaves for its opener: the first field of that record.
extern QString SelectionKey;

class IStdWindow
{
public:
    // Which of the three base data windows the window descends from. The list
    // and record launches treat Dev and Ado windows as generic; Dao windows
    // have no list data set of their own.
    enum class Kind { Dev, Ado, Dao };

    virtual ~IStdWindow() = default;

    virtual Kind StdKind() const = 0;
    // The page the window opens on (|opening mode|).
    virtual void SetOpenMode(int mode) = 0;
    virtual int OpenMode() const = 0;
    // Shown modally (or not in tabbed mode): the window frees itself as a
    // dialog rather than as a tab.
    virtual void SetModalMode(bool modal) = 0;
    // Opened to choose a record; RecordChosen() is true once one was chosen.
    virtual void SetSelectMode(bool select) = 0;
    virtual bool RecordChosen() const = 0;

    // The data set of the list grid (null for a window without one).
    virtual TDDSet *ListDataSet() = 0;
    // Closes the list, clears its command text and opens it again from its
    // properties; on an error the window checks the table's structure. False
    // when the list could not be opened (reported).
    virtual bool ReopenList() = 0;
    // Starts a new record / edits the current record of the list.
    virtual void InsertRecord() = 0;
    virtual void EditRecord() = 0;
};

#define IStdWindow_iid "zivo.IStdWindow/1"
Q_DECLARE_INTERFACE(IStdWindow, IStdWindow_iid)

// Controls bound to data: widgets whose class name contains "TDB" (the
// data-aware controls) or that carry the dynamic property "dataField" (set in
// the .ui file). A grid is a bound item view.
bool IsDataBound(const QObject *o);
bool IsDataGrid(const QObject *o);
