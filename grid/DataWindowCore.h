// The state of a generic data window and the rules of its actions, without
// widgets.
//
// The window shows the pages, the grid and the bars, asks the user and moves
// between pages; this class keeps the window's state (opening mode, selection,
// the configuration row, rights, the three filter texts) and decides: it
// builds the list query, posts and cancels by opening mode, copies, deletes,
// checks required fields and gives the titles. Questions and messages go
// through the Prompter, refusals are SqlError exceptions with the text the
// user reads.
#pragma once

#include "core/sql/SqlError.h"

#include "grid/FormConfig.h"
#include "grid/GridFilter.h"
#include "grid/GridRights.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class TDDSet;

struct DataWindowState {
    QString formName;            // the component name (the FORMLAR key)
    QString caption;
    int mode = 0;                // opening mode: 0 list, 1 record, 2 detail
    bool modal = false;
    bool selecting = false;      // opened to choose a record
    bool chosen = false;         // a record was chosen (the launcher returns 99)
    bool navigating = false;     // a record move is saving the record
    bool readOnly = false;       // the descendant's read-only list
    FormSettings settings;       // from the configuration row
    WindowRights rights;
    QString gridFilter;          // the grid's filter as SQL
    QString dateFilter;
    QString tabFilter;
    // The first field of the record chosen or saved, for the opener (the
    // window leaves it as the process-wide selection key).
    QString selectionKey;
};

// What the window does after an action. Close ends a non-modal window (a
// modal one with OK: it saved); Cancelled ends the window with Cancel and no
// selection key, so that an opener never takes a cancel for a save.
enum class AfterAction { Stay, ListPage, RecordPage, CloseOk, Close, Chosen, Cancelled };

// The list of a data window could not be opened (its statement and what was
// being done are in the error).
class ListOpenError : public SqlError
{
public:
    using SqlError::SqlError;
};

class DataWindowCore
{
public:
    explicit DataWindowCore(TDDSet *list = nullptr) : m_list(list) {}

    TDDSet *List() const { return m_list; }
    void SetList(TDDSet *list) { m_list = list; }
    DataWindowState &State() { return m_state; }
    const DataWindowState &State() const { return m_state; }

    // ---- Creation --------------------------------------------------------------------
    // The configuration tables (server), the one-time upgrade and the window's
    // row (inserted with the defaults when missing). A date bar caption that
    // names a column of the list becomes the row's date column when it has none
    // (the last step: when it cannot be stored, SqlError is raised and the
    // window has no date column).
    void ReadConfiguration(const FormDefaults &defaults);

    // ---- Titles --------------------------------------------------------------------------
    QString ExpandedDetailTitle() const;
    // The title line of a page (0 list, 1 record, 2 detail).
    QString PageTitle(int page) const;
    // The title line for the opening mode; none when the mode's title is empty.
    std::optional<QString> ModeTitle() const;

    // ---- The list query ----------------------------------------------------------------
    struct FilterInputs {
        bool dateBarShown = false;
        std::optional<QDate> first, last;
        bool branchBoxShown = false;
        QString branchBoxCodes;
        QString userBranchCodes;
    };
    // Posts the list's pending change in list mode; raises "Kayıt yapılamadı : "
    // + message when it cannot be.
    void SavePendingEdit();
    // Builds the list's conditions, row limit and branch filter and opens the
    // list again when they changed (a closed list is opened), after saving a
    // pending change (SavePendingEdit). Raises ListOpenError when the list
    // cannot be opened (the window tells it and adds the table's missing
    // columns). False when there is no list.
    bool ApplyFilter(const FilterInputs &in);
    // The grid's filter (the root list of its conditions).
    void SetGridFilter(const gridfilter::Group &root);
    // A chosen tab's condition.
    void ChooseTab(const QString &caption);
    // The tab captions of the configuration.
    QStringList Tabs() const;
    // A new sort order: the list is closed and takes it; false (nothing
    // changed) for an empty order.
    bool SetOrder(const QString &order);
    // True when the list has the column (its fields when open, else the table's).
    bool HasListColumn(const QString &column) const;

    // ---- Rights ----------------------------------------------------------------------------
    void ApplyRights(const QString &subject);
    gridrights::ActionStates ActionStates() const;

    // ---- Record actions ------------------------------------------------------------------------
    // "&Ekle ": true when a record was inserted (show the record page). With a
    // record being edited on the record page, asks whether to save it first.
    bool Add(bool onRecordPage);
    // "&Yenile": true when the record is being edited; "Kayıt Yok!" on an empty list.
    bool Edit();
    // "Gör": true when the record page may show the record; "Kayıt Yok!" on an empty list.
    bool View();
    // "Se&ç": in selection mode the selection key and Chosen, else RecordPage.
    AfterAction Select();
    // "Ç&oğalt": true when the copy was inserted.
    bool Clone();
    // "&Sil" of the given rows (asked first); the number deleted. All or
    // none: a row that other rows refer to, or that another workstation
    // changed since it was read, stops it with its message and nothing is
    // deleted (recordops::DeleteRowsChecked).
    int Delete(QList<int> rows);
    // "&Kaydet": required fields (checked while `visible`), post, and what the
    // opening mode wants then. Refusals are thrown.
    AfterAction Save(bool visible);
    // Cancel of the record page: asks when the record has changes (Stay on no).
    // In record mode the window then closes with Cancel (the selection key
    // emptied).
    AfterAction Cancel();
    // "Önceki", "Sonraki", "İlk Kayıt", "Son Kayıt": a changed record is saved
    // first without leaving the record page.
    enum class Move { Prior, Next, First, Last };
    void MoveTo(Move move, bool visible);

    // ---- Required fields and labels ----------------------------------------------------------
    QStringList RequiredFields() const;
    QString RequiredMessage() const;
    // Stores the ticked names in the row and uses them from now on.
    void StoreRequiredFields(const QStringList &names);
    // Stores a label's caption in the row; throws SqlError when it cannot be kept.
    void StoreLabelCaption(const QString &label, const QString &caption);

private:
    bool listEditing() const;
    void postPending();

    TDDSet *m_list = nullptr;
    DataWindowState m_state;
};
