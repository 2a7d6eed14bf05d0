// What a filter-row window prints and exports: the record through its
// template or report design, the list through its template ("Tsr\" + the
// window's name, written from the grid when missing), the detail page's
// record and list, and the list to a file. It works on the window's public
// face: its data sets, grids, title and template names.
#pragma once

#include "grid/ListTemplate.h"

#include <QList>
#include <QString>

class QTableView;
class TDDSet;
class TGridModel;
class TStdFilterRowWindow;
class FilterRowSettings;

class FilterRowOutputs
{
public:
    FilterRowOutputs(TStdFilterRowWindow &window, FilterRowSettings &settings) : m_w(window), m_settings(settings) {}

    // The record: the chosen record report, through its design or its template.
    void PrintRecord();
    // The list: its template over the rows of the list with the grid's columns.
    void PrintList();
    // Writes the list's template again from the grid (after asking).
    void DesignListTemplate();
    // The current list record with the detail page's template.
    void PrintDetailRecord();
    // The detail list to Excel or through its template.
    void PrintDetailList();
    // The list as the grid shows it to a file, opened; the path, empty when none.
    QString Export(const QString &extension) const;
    // The title of printed and exported lists: the title line, else the window's.
    QString ListTitle() const;

    // The columns of a list template as the grid shows them.
    static QList<listtemplate::Column> TemplateColumns(const TGridModel &model, const QTableView &view, const TDDSet *ds);

private:
    QList<TDDSet *> openPrintSets(bool *recordDetailOpened, bool *detailOpened);
    TDDSet *listRows();

    TStdFilterRowWindow &m_w;
    FilterRowSettings &m_settings;
};
