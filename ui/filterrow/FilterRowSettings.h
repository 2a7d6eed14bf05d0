// The settings file of a filter-row window ("Tnm\" + window name + ".tnm",
// TnmFile.h) and what the window reads from it and writes into it: the row
// limit and size at creation, the columns of its grids, required fields,
// titles, the date filter, the tab strip and the record reports.
//
// The file is the authority from the window's second show on; the first show
// writes it from the grid. Nothing here touches a widget: the window hands in
// the grid models and views whose columns go into the file or come from it.
#pragma once

#include "grid/FilterRow.h"
#include "grid/GridModel.h"
#include "grid/TnmFile.h"

#include <QStringList>

#include <functional>
#include <optional>

class QTableView;
class TDDSet;
class TRivuvezDB;
struct FormSettings;

class FilterRowSettings
{
public:
    explicit FilterRowSettings(filterrow::Variant kind) : m_kind(kind) {}

    // At the window's creation: takes over the file of an earlier version,
    // reads it and the window's own row limit (it does not change the limit
    // of the windows opened after it). True: the window opens maximized.
    bool Open(const QString &formName, const QString &caption, const QString &defaultLimit);

    tnm::TnmFile &File() { return m_tnm; }
    const tnm::TnmFile &File() const { return m_tnm; }
    // The list's row limit; empty lists without a limit.
    QString ListLimit() const { return m_listLimit; }

    // Reads the file again at a show; the problem is what was wrong with it
    // (found now or at creation), told once.
    struct Reading {
        tnm::TnmFile::Status status = tnm::TnmFile::Status::Missing;
        QString problem;
    };
    Reading Reload();
    // The file had its columns before (a file without them is news worth telling).
    bool FileExisted() const { return m_fileExisted; }
    void SetFileExisted() { m_fileExisted = true; }

    // The first show: the list's columns as the grid has them (captions from
    // the window's design) and its required fields.
    void WriteFirstColumns(const TGridModel &list, const QTableView *view, const QList<GridColumn> &design,
                           const QStringList &required);

    // The filter row's date filter ("Genel").
    bool DateFilterOn();
    QString DateField();
    bool DateFieldHasTime();
    // The list may not be changed in its grid (the key as it stands; the
    // default written at a show by WriteListLockDefault).
    bool ListLocked() const;
    void WriteListLockDefault();
    // The detail list may not be changed in its grid (the default written).
    bool DetailLocked();
    // A title of the "Başlık" section (written with `fallback` when missing).
    QString Title(const QString &key, const QString &fallback);
    // Record prints through the report designs ("Yazdır"), saved.
    bool UsesReportDesigns();

    // The columns of a grid from the section, written from the data set's
    // fields first when the section is empty (the data set opened once to
    // learn them).
    void ReadGridColumns(const QString &section, TGridModel &model, const QTableView *view, TDDSet *ds);
    // The tab strip's captions: from its statement (nothing when the
    // statement fails: the strip stays as it is) or from the numbered keys;
    // `fs` takes the tab field, width and statement. The statement is read
    // on `db`.
    std::optional<QStringList> ReadTabs(TRivuvezDB *db, FormSettings &fs);

    // The record report to print: the standard one, or the one chosen among
    // those of "Raporlar" (empty: nothing is printed).
    QString ChooseRecordReport(const QString &formName, const std::function<int(const QStringList &)> &chooser);

    // ---- Columns between a grid and the file -------------------------------------------
    // A grid's columns as the file keeps them; with `labels` the caption is
    // the label the window's design gave the field.
    static QList<tnm::Column> ColumnsForFile(const TGridModel &model, const QTableView *view,
                                             const QList<GridColumn> *labels);
    // The columns the user left: one dragged as narrow as `narrowest` or
    // hidden goes (the "save the layout" command).
    static QList<tnm::Column> KeptColumns(const TGridModel &model, const QTableView *view, int narrowest,
                                          const QList<GridColumn> *labels);
    // The file's columns over the ones the window knows (a name that is
    // neither known nor a field of `ds` is left out).
    static QList<GridColumn> ColumnsFromFile(const QList<tnm::Column> &columns, const QList<GridColumn> &known,
                                             TDDSet *ds);
    // One column for each field of the data set.
    static QList<GridColumn> FieldColumns(const TDDSet &ds);
    // A closed data set without fields is opened once with nothing in it.
    static bool LearnFields(TDDSet *ds);

private:
    filterrow::Variant m_kind;
    tnm::TnmFile m_tnm;
    QString m_listLimit;
    bool m_fileExisted = false;        // the file was there when the window was made
    QString m_pendingProblem;          // what was wrong with it, told at show
};
