// What a grid data window makes of its grids besides showing them: the
// column layout file, the exports of the active grid (xlsx, txt, html, xml),
// the grid's print and preview through Qt printing, and the rows of the
// caption translation table (LANGCAPT) for the window's components.
//
// Layout file: program folder + "Tnm\" + form name + "2.tnm", or with
// "Formlar" / "Kolon Dizaynlari Kullaniciya Gore Degissin" = "1" (the
// default) program folder + "Tnm\" + user code + "\" + form name + "2.tnm".
// Each view keeps its columns in a section of its own ("DBG", "RDBD",
// "DBD"): one key per column, the field name, with the value
// "position,width,visible". Writing one view keeps the other sections.
//
// Exports are written into the export folder (program folder + "Excel\")
// under the window's caption cleaned to a file name; a file that is there is
// never replaced (" (2)", " (3)" ...), and the file is then opened with the
// desktop's opener, started with an argument list (never through a shell).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractItemView;
class QPrinter;
class QTableView;
class TDDSet;
class QTextDocument;
class QWidget;

namespace gridout {

// Reads every row of a list that reads its rows as the grid scrolls (one
// statement; the list's TOP still limits it), so that an export or a print
// covers the whole list whatever the grid has fetched. Other data sets hold
// all of their rows already. False, after telling the user, when the rest
// could not be read: nothing is then written from a part of the list.
bool ReadWholeList(TDDSet *dataSet);
// "<n> satır yazıldı: <path>", what an export says when it is done.
QString RowsWrittenText(qint64 rows, const QString &path);

// The shown columns of a grid (in the order the user sees them) and all of
// its rows as texts, as the grid shows them (the whole list, ReadWholeList;
// `complete` false when the rest could not be read).
struct Table {
    QString title;
    QStringList fields;    // the columns' field names
    QStringList headers;   // the columns' titles
    QList<QStringList> rows;
};
// Reads the rest of a model that loads its rows as it scrolls.
Table TableOf(QTableView *view, const QString &title, bool *complete = nullptr);

// The export texts. Text: the titles then the rows, cells separated by a
// tab, lines ended by CR LF, UTF-8 (a tab or line break inside a cell
// becomes a blank). HTML: a UTF-8 page with the title and one table. XML: a
// UTF-8 document <liste baslik=".."><satir><alan ad="FIELD" baslik="..">
// value</alan>...</satir>...</liste>.
QByteArray TextBytes(const Table &t);
QByteArray HtmlBytes(const Table &t);
QByteArray XmlBytes(const Table &t);

// A caption as a file name (excel::CleanFileName); the path of a new file of
// that name and extension inside `folder` (never one that is there).
QString ExportPath(const QString &folder, const QString &caption, const QString &extension);
// The export folder, created when missing.
QString ExportFolder();
// Writes the table as "txt", "html" or "xml" into the export folder. The
// path of the written file, or empty with a Turkish message in *error.
QString WriteExport(const Table &t, const QString &extension, QString *error);

// Starts a program with its arguments (tests replace it). Default:
// QProcess::startDetached(program, arguments).
extern std::function<bool(const QString &program, const QStringList &arguments)> StartProgram;
// Opens a file with the desktop's opener ("xdg-open" path).
bool OpenFile(const QString &path);

// The exports of a grid window's list as its menus run them ("txt", "html",
// "xml", or "xlsx": the Excel book of `dataSet` with the grid's shown columns
// in the order the user sees them; a lookup column has no field and is left
// out). The whole list is written (ReadWholeList), the file is opened and the
// user told how many rows it holds (RowsWrittenText); the path written,
// empty when nothing was written (the user was told why).
QString ExportGrid(QTableView *view, TDDSet *dataSet, const QString &title, const QString &extension);
QString ExportGridToExcelBook(QTableView *view, TDDSet *dataSet, const QString &title);
// The grid's print preview (modal).
void PreviewGrid(QTableView *view, const QString &title, QWidget *parent);

// ---- Report windows reached from the grid windows -------------------------------------
// The report windows' library stands on the grid windows and installs these;
// unset, the windows say the operation is not ready (or print the grid).

// What the report chooser of a list window gets: its report folder is
// "RPRTSR\" + windowName + "\"; the data sources frDB (list), frDB2
// (record detail), frDB3 (detail), frDB4 (the window's balance set), each
// may be null; the list view gives the rows chosen.
struct ReportSources {
    QString windowName;
    TDDSet *list = nullptr;
    TDDSet *recordDetail = nullptr;
    TDDSet *detail = nullptr;
    TDDSet *balance = nullptr;
    QAbstractItemView *view = nullptr;
};
extern std::function<int(const ReportSources &sources)> OpenReportChooser;
// The SQL report designer with `statement` as a line of its memo (modal).
extern std::function<void(const QString &statement, QWidget *parent)> OpenSqlDesigner;

// ---- Layouts ---------------------------------------------------------------------------

struct ColumnState {
    QString field;
    int position = 0;   // visual position
    int width = 0;
    bool visible = true;
};
// The layout file's path; `userCode` is cleaned to a folder name ("_" for
// what cannot stand in one, "Kullanici" when empty).
QString LayoutPath(const QString &formName, const QString &userCode, bool perUser);
// The path for a window now: the setting and the signed-in user.
QString LayoutPathFor(const QString &formName);

// The state of a view's columns; `fields` names the model's columns.
QList<ColumnState> ViewLayout(const QTableView *view, const QStringList &fields);
// Puts the columns of `states` that the view has into their places, widths
// and visibility; columns the states do not name keep theirs (after them).
void ApplyLayout(QTableView *view, const QStringList &fields, const QList<ColumnState> &states);
// Writes one view's section (the other sections stay). False when the file
// could not be written.
bool SaveLayout(const QString &path, const QString &viewName, const QList<ColumnState> &states);
// The view's section of the file (empty when the file or section is missing).
QList<ColumnState> ReadLayout(const QString &path, const QString &viewName);

// The list view's toggles and its grouping, kept in the layout file next to
// the view's columns (section view name + ".Gorunum").
struct ViewOptions {
    bool groupBox = false;       // "Gruplama"
    bool footer = false;         // "Liste Alt Bilgi"
    bool groupFooters = false;   // "Grup AltBilgi"
    bool filterBox = false;      // "Ek Filitre"
    QStringList groups;          // the fields grouped by, in order
    bool operator==(const ViewOptions &) const = default;
};
bool SaveViewOptions(const QString &path, const QString &viewName, const ViewOptions &options);
// The stored options (all off when the file or the section is missing).
ViewOptions ReadViewOptions(const QString &path, const QString &viewName);

// ---- Printing ----------------------------------------------------------------------------

// The page document of a table: title (Arial 14), the grid with its titles,
// the print date and time, and "Sayfa n / m" at the foot of each page.
void PrintTable(const Table &t, QPrinter *printer);
// Prints the table into a PDF file. False when it could not be written.
bool PrintTableToPdf(const Table &t, const QString &path);
// The HTML of the printed table (what the preview and the print show).
QString TableHtml(const Table &t);

// ---- Caption translation rows -------------------------------------------------------------

// The named components of a window that carry a text: widgets, actions and
// menus with a caption, as (name, text).
QList<QPair<QString, QString>> CaptionedComponents(QWidget *window);
// Adds a LANGCAPT row for each captioned component of the window that has
// none yet, with the translations known for the same text. The number of
// rows added, -1 with *error when a statement failed.
int AddLanguageRows(QWidget *window, QString *error);

}  // namespace gridout
