// Data sets to Excel books (.xlsx, written with libxlsxwriter).
//
// The sheet, row by row (rows numbered from 1 as Excel shows them):
//
//   1  "Rivuvez"                              ...  today's date (right)
//   2  the firm's name                        ...  the time (right)
//   3  the title, merged over A3:L3, centred, 14 pt, navy
//   4  (empty)
//   5  column titles: Arial 10 bold, white on RGB(0, 64, 128), framed
//   6  data rows: Arial 8 on RGB(255, 255, 204), thin frames
//   .. the sum row under the data: a SUM of every number column that is no
//      key (ids, counters, numbers naming a row), Arial 11 bold white on
//      RGB(128, 0, 64), double frame
//
// A column's title is the one given, else the caption a grid gave its field
// (TDDSet::DisplayLabels), else the field's name.
//
// L is the last exported column (ExcelColumnName of the number of columns);
// rows 1 and 2 are 8 pt and row 3 is 14 pt navy across A to Z whatever the
// column count. Numbers are written as numbers (floats "#,##0.00"), dates and
// times as Excel dates with their format, flags as 0/1, texts as texts.
// Columns are as wide as their longest text (between 6 and 60 characters).
//
// The book is saved in the export folder (program folder + "Excel\") under
// a name made from the title: characters that file names cannot hold are
// left out, the name stays inside the folder, and a file that is there
// already is never replaced (" (2)", " (3)" ... are added). The sheet name is
// cleaned the same way for Excel (no : \ / ? * [ ], at most 30 characters,
// "Rivuvez" when nothing is left).
//
// ExportToExcel and ExportToExcelBook then open the saved book with the
// desktop's program for .xlsx files (OpenExportedFile). ExportToExcel keeps
// it closed when "Excel" / "Exceli Açmadan Kaydet" is not "0" and tells the
// user where the file is instead.
#pragma once

#include "core/base/Clock.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDDSet;

namespace excel {

// Column letters of a column number: 0 and less "A", 1 ... 26 "A" ... "Z",
// 27 "AA", 52 "AZ", 53 "BA", 702 "ZZ", beyond "ZZ".
QString ExcelColumnName(int n);

// A title as a sheet name Excel takes; as a file name inside the folder.
QString CleanSheetName(const QString &title);
QString CleanFileName(const QString &title);
// The path of a new book for the title inside `folder` (never one that exists).
QString NewBookPath(const QString &folder, const QString &title);

struct BookOptions {
    QString sheetName = QStringLiteral("Rivuvez");   // cleaned before use
    QString title;                  // row 3 (leading and trailing blanks removed)
    QString firmName;               // row 2 (row 1 is "Rivuvez")
    QDateTime now = zclock::Now();
    QList<int> fields;              // the data set's fields to export, in order; empty: all
    QStringList columnTitles;       // titles of those columns; empty or missing: the fields' captions
};

// Writes the rows of the data set (from the first, whatever its current row;
// a closed data set gives the heading alone) into a new book at `path`.
// False with a Turkish message.
bool WriteBook(TDDSet *dataSet, const QString &path, const BookOptions &options, QString *error,
               int *rowsWritten = nullptr);

// Opens a saved book with the desktop's program; tests replace it.
extern std::function<bool(const QString &path)> OpenExportedFile;

}  // namespace excel

// The books of both exports are headed "Rivuvez" in row 1 and the firm line
// (CoreValues.FirmName, which GetFirmName leaves empty) in row 2; the file in
// "Excel\" is "<title>.xlsx".
//
// The plain export of a list (sheet "Rivuvez"). Returns the saved book's
// path, empty when nothing was saved (the user was told why).
QString ExportToExcel(TDDSet *dataSet, const QString &title);
// The export of a report or a window's list: the sheet named after the title,
// only `fields` (the visible columns; empty: all) with their titles, always
// opened; `written`, when given, receives the number of rows in the book.
QString ExportToExcelBook(TDDSet *dataSet, const QString &title, const QList<int> &fields = {},
                          const QStringList &columnTitles = {}, int *written = nullptr);
