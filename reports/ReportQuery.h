// User reports: a file whose first line is a SELECT and whose other lines are a
// text template. This is the logic behind the report query dialog TFFilitre
// and the SQL report designer TFRaporTas, without widgets:
//
//     rq::ReportFile f;
//     if (!rq::LoadReportFile(QStringLiteral("SATIS.RPR"), f, &err)) ...
//     rq::Criteria c;  c.rows[0] = {QStringLiteral("TARIH"), "01.01.2026", "31.01.2026"};
//     rq::BuiltStatement b = rq::BuildCriteria(f, c);   // b.error when refused
//     rq::RunReportStatement(f, b, kind, ...);
//
// Values the user types reach SQL as quoted values only (numbers checked as
// numbers, dates read as dates); the extra condition is SQL by design, kept
// in parentheses and run, with the whole report, on a read-only connection.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TDDSet;
class TRivuvezDB;

namespace rq {

// ---- The report file ---------------------------------------------------------

struct ReportFile {
    QString name;            // as given (the launcher's report name)
    QString path;            // the file read
    QStringList lines;       // the whole file
    QString statement;       // line 1
    int outputKind = 0;      // line 2 when it is a number, else 0
    bool kindLine = false;   // line 2 was the output kind
    QString heading;         // the report heading ("... LİSTESİ", "... RAPORU")
    QStringList fieldNames;  // the slots of the body line
    QString markerText;      // the template text when it has a body line (":N", ":D")
    bool sbl = false;        // ".SBL": printed once per row

    QString DesignName() const;      // name up to ".RPR" + ".FR3"
    QString Fr2DesignName() const;   // name up to ".RPR" + ".FRF"
    bool IsNumeric(const QString &column) const;
    bool IsDate(const QString &column) const;
};

// The report path: the given name when it holds "\" (inside the program folder
// only), else "Rpr\" + name ("RprSS\" + name on the server when that file
// exists). Empty when the name leaves its folder.
QString ResolveReportPath(const QString &name);
// Reads the report, writes the copies "Rprs\" + name and "Tsr\" + name (the
// template part). Kind 7 without its ".FR3" design becomes 2. False with a
// Turkish message when the file cannot be read.
bool LoadReportFile(const QString &name, ReportFile &out, QString *error);
// The heading and the slot names of template lines (see LoadReportFile).
// A file under a folder of the program folder; empty when it would leave it.
QString DesignPathUnder(const QString &folder, const QString &fileName);
void ScanTemplateLines(const QStringList &lines, bool sbl, QString &heading, QStringList &names, bool &hasBody);

// ---- Criteria --------------------------------------------------------------

struct CriteriaRow {
    QString column;
    QString first;
    QString last;
    bool orJoin = false;     // "Veya"
};

struct Criteria {
    QList<CriteriaRow> rows;     // up to seven
    QString extra;               // "Ek Koşullar" (SQL by design)
    QString order;               // "Göre Sırala"
    QString group;               // "Göre Grupla"
};

struct BuiltStatement {
    QString statement;       // to run (macros expanded)
    QString whereText;       // the dialog's WHERE text (for the text engine)
    QString conditionText;   // ReportConditionText
    QStringList templateLines;  // the template with the group mark moved (empty: unchanged)
    QString error;           // refused: the Turkish message; nothing runs
};

// The table guards of a report statement (forbidden tables, list rights).
// Names are matched as whole table names outside quotes.
bool CheckReportTables(const QString &statement, QString *error);
// The statement to run for the criteria.
BuiltStatement BuildCriteria(const ReportFile &report, const Criteria &criteria);

// "BUGUN" → the business date literal, the file engine's DATEDIFF(d, double
// quotes → single quotes, "*'" → "%'". Only for statement text written by the
// report's author, never for values typed in the dialog.
QString ExpandReportMacros(const QString &statement);
// Puts `condition + " AND "` after every WHERE keyword of the statement
// (any letter case, never inside quotes or brackets).
QString InsertAfterWhere(const QString &statement, const QString &condition);
// The expression a column alias stands for ("SUM(TUTAR) AS TOPLAM" →
// "SUM(TUTAR)"), empty when the statement defines no such alias.
QString AliasExpression(const QString &statement, const QString &column);
// True when the statement reads rows (SELECT / WITH) and is no crosstab.
bool IsSelectStatement(const QString &statement);
// TRANSFORM ... PIVOT of the old file engine.
bool IsCrosstab(const QString &statement);
// Table names a statement names (FROM, JOIN, INTO, UPDATE, DELETE FROM),
// upper case, without brackets, quotes and "dbo.".
QStringList StatementTables(const QString &statement);

// ---- Running ---------------------------------------------------------------

// Opens the statement into `ds` on the shared connection, read-only, with the
// report time-out. False with the database message in `error`.
bool OpenReadOnly(TDDSet *ds, const QString &statement, QString *error);

// ---- The report menu ---------------------------------------------------------

// Appends "caption=fileName" to ReportMenuFile (created when missing).
bool AppendToReportMenu(const QString &caption, const QString &fileName, QString *error);

// ---- The SQL designer ----------------------------------------------------------

// The designer's guards on a statement: forbidden tables, and statements that
// change data only for users above level 6. Empty when it may run.
QString DesignerGuard(const QString &statement, int userLevel);
// Runs a statement that changes data on `db` through the gate of change
// statements (TRivuvezDB::ExecuteWritten, sqlgate::Profile::Change: never the
// audit trail or the protected data), then writes its audit row. False with
// the message (TRivuvezDB::NoConnectionText() without a connection).
bool ExecuteChangeStatement(TRivuvezDB *db, const QString &statement, QString *error);

// Why the designer's result grid cannot be edited (empty when it can): a
// SELECT of one table of the catalogue, not grouped, summed or joined, with
// every key field of the table among `fields`, on a table the designer may
// change.
QString GridEditRefusal(const QString &statement, const QStringList &fields);

struct GridColumn {
    QString field;
    QString caption;
    int pixelWidth = 64;
    enum Kind { Text, Integer, Float, Date } kind = Text;
};
// The template lines the designer appends for the grid's columns.
QStringList TemplateForColumns(const QList<GridColumn> &columns);

// A typed date ("01.02.2026", "1.2.2026", "01/02/2026", "2026-02-01"; two
// digit years from 1950), invalid when it is none; a typed number as SQL text
// ("1.234,50" → "1234.50"), empty when it is none.
QDate TypedDate(const QString &text);
QString TypedNumber(const QString &text);

// The report file name of the designer's "show": "Rpr\" + the first 8
// characters of the user code, cleaned so that it stays in that folder.
QString DesignerReportName(const QString &userCode);

// Named designs "RprX\" + title: an INI file with section "Rapor Tasarim",
// key "SQL", and the grid layout under "Layout".
QString NamedDesignPath(const QString &title);
bool SaveNamedDesign(const QString &title, const QString &statement, const QStringList &layout, QString *error);
bool LoadNamedDesign(const QString &path, QString &statement, QStringList &layout, QString *error);

}  // namespace rq
