/*
 * Turns a grid window's table view into files, printouts and stored settings. TableOf snapshots
 * the shown columns and all rows as text, after forcing the whole list to load, and the text,
 * HTML, XML, preview and PDF writers work only from that snapshot; the xlsx path instead hands
 * field indexes to the Excel exporter. Column layouts and view toggles are read and written as
 * sections of one ini file per form, whose path depends on a setting and the signed-in user. The
 * caption-translation part lists a window's named captioned objects and inserts the missing
 * LANGCAPT rows through the session database. Program starting and the report windows go through
 * replaceable function objects.
 */
#include "ui/forms/GridOutputs.h"

#include "core/base/Clock.h"
#include "reports/ExcelExport.h"
#include "grid/GridModel.h"
#include "core/base/IniFile.h"
#include "grid/ListDataSet.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "reports/ProgramFonts.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QSaveFile>
#include <QTableView>
#include <QTextDocument>
#include <QWidget>
#include <QXmlStreamWriter>
#include <memory>

namespace gridout {

// Replaceable so tests can record the launch instead of starting a process; the argument list is
// passed without a shell.
std::function<bool(const QString &, const QStringList &)> StartProgram =
    [](const QString &program, const QStringList &arguments) { return QProcess::startDetached(program, arguments); };
// Empty until the report library assigns them; callers must check before calling.
std::function<int(const ReportSources &)> OpenReportChooser;
std::function<void(const QString &, QWidget *)> OpenSqlDesigner;

bool ReadWholeList(TDDSet *dataSet)
{
    auto *lazy = qobject_cast<TListDataSet *>(dataSet);
    // Only a lazily filled list with rows still unread needs work; anything else counts as
    // complete.
    if (!lazy || !lazy->Active() || lazy->AllFetched())
        return true;
    BusyCursor();
    lazy->FetchAll();
    NormalCursor();
    // A failed read was shown when it happened.
    return lazy->AllFetched() && lazy->FetchError().isEmpty();
}

QString RowsWrittenText(qint64 rows, const QString &path)
{
    // Native separators so the message shows the path as the user's file manager does.
    return QStringLiteral("%1 satır yazıldı: ").arg(rows) + QDir::toNativeSeparators(path);
}

Table TableOf(QTableView *view, const QString &title, bool *complete)
{
    Table t;
    t.title = title;
    // Starts true, so a null view or model yields an empty but complete table.
    if (complete)
        *complete = true;
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return t;
    const auto *grid = qobject_cast<const TGridModel *>(model);
    bool whole = ReadWholeList(grid ? grid->DataSet() : nullptr);
    // After the data set is read, the model still has to be told to fetch its pending rows; the
    // loop runs only while the list read succeeded.
    while (whole && model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    if (auto *lazy = grid ? qobject_cast<TListDataSet *>(grid->DataSet()) : nullptr)
        whole = whole && lazy->FetchError().isEmpty();
    if (complete)
        *complete = whole;
    const QHeaderView *header = view->horizontalHeader();
    QList<int> columns;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        // Logical indexes collected in visual order, so headers, fields and cells all follow what
        // the user sees.
        if (c >= 0 && !view->isColumnHidden(c))
            columns << c;
    }
    for (int c : columns) {
        const QString title = model->headerData(c, Qt::Horizontal).toString();
        t.headers << title;
        // Falls back to the header title when the model is not a grid model or has fewer column
        // definitions than columns.
        t.fields << (grid && c < grid->Columns().size() ? grid->Columns().at(c).field : title);
    }
    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c : columns)
            cells << model->index(r, c).data(Qt::DisplayRole).toString();
        t.rows << cells;
    }
    return t;
}

namespace {

// Keeps each cell on one line and in one column of the tab-separated text.
QString TextCell(QString s)
{
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // CR LF is replaced first, so "a\r\nb" becomes "a b" rather than "a  b".
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QString HtmlTable(const Table &t)
{
    // Shared by the HTML export and the printed page; every header and cell is HTML-escaped.
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>");
    for (const QString &h : t.headers)
        html += QStringLiteral("<th>") + h.toHtmlEscaped() + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (const QStringList &row : t.rows) {
        html += QStringLiteral("<tr>");
        for (const QString &cell : row)
            html += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</table>\n");
    return html;
}

}  // namespace

QByteArray TextBytes(const Table &t)
{
    QString text;
    QStringList headers;
    for (const QString &h : t.headers)
        headers << TextCell(h);
    // The header line uses the same tab and CR LF layout as the rows.
    text += headers.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    for (const QStringList &row : t.rows) {
        QStringList cells;
        for (const QString &c : row)
            cells << TextCell(c);
        text += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

QByteArray HtmlBytes(const Table &t)
{
    const QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>") +
                         t.title.toHtmlEscaped() + QStringLiteral("</title>\n</head>\n<body>\n<h1>") +
                         t.title.toHtmlEscaped() + QStringLiteral("</h1>\n") + HtmlTable(t) +
                         QStringLiteral("</body>\n</html>\n");
    return html.toUtf8();
}

QByteArray XmlBytes(const Table &t)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    // Indented output; QXmlStreamWriter writing into a byte array produces UTF-8.
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("liste"));
    w.writeAttribute(QStringLiteral("baslik"), t.title);
    for (const QStringList &row : t.rows) {
        w.writeStartElement(QStringLiteral("satir"));
        // Cells beyond the number of fields are dropped, and a missing header gives an empty
        // baslik attribute.
        for (int c = 0; c < row.size() && c < t.fields.size(); ++c) {
            w.writeStartElement(QStringLiteral("alan"));
            w.writeAttribute(QStringLiteral("ad"), t.fields.at(c));
            w.writeAttribute(QStringLiteral("baslik"), t.headers.value(c));
            w.writeCharacters(row.at(c));
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

QString ExportPath(const QString &folder, const QString &caption, const QString &extension)
{
    // The cleaned caption becomes the base name; the extension is added after the number suffix.
    const QString base = QDir(folder).filePath(excel::CleanFileName(caption));
    QString path = base + QLatin1Char('.') + extension;
    // Counts up until the name is free, e.g. "Cariler.txt" exists, so "Cariler (2).txt" is tried,
    // then " (3)".
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QStringLiteral(" (%1).").arg(n) + extension;
    return path;
}

QString ExportFolder()
{
    // EnsureFolder creates the folder when it is missing and returns its path.
    return progfolder::EnsureFolder(QStringLiteral("Excel"));
}

QString WriteExport(const Table &t, const QString &extension, QString *error)
{
    const QString folder = ExportFolder();
    const QString path = ExportPath(folder, t.title, extension);
    // The cleaned caption must not lead the path out of the export folder; nothing is written when
    // it would.
    if (!progfolder::IsInside(path, folder)) {
        if (error)
            *error = QStringLiteral("Dosya adı dışa aktarma klasörünün dışına çıkıyor: ") + path;
        return QString();
    }
    QByteArray bytes;
    if (extension == QLatin1String("txt"))
        bytes = TextBytes(t);
    else if (extension == QLatin1String("html"))
        bytes = HtmlBytes(t);
    else if (extension == QLatin1String("xml"))
        bytes = XmlBytes(t);
    else {
        if (error)
            *error = QStringLiteral("Bilinmeyen dosya türü: ") + extension;
        return QString();
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Dosya yazılamadı: ") + path;
        return QString();
    }
    return path;
}

bool OpenFile(const QString &path)
{
    // Absolute path, because the opener runs detached and does not share this process's working
    // directory.
    return StartProgram(QStringLiteral("xdg-open"), {QFileInfo(path).absoluteFilePath()});
}

QString ExportGridToExcelBook(QTableView *view, TDDSet *dataSet, const QString &title)
{
    const auto *model = view ? qobject_cast<const TGridModel *>(view->model()) : nullptr;
    // Needs the grid model to map view columns to data set fields; other models cannot use the
    // Excel book path.
    if (!dataSet || !model)
        return QString();
    if (!ReadWholeList(dataSet))
        return QString();
    QList<int> fields;
    QStringList titles;
    const QHeaderView *header = view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int c = header->logicalIndex(visual);
        if (c < 0 || view->isColumnHidden(c))
            continue;
        // Converts the view column to the data set's field index; the Excel writer takes field
        // indexes, not view columns.
        const int f = model->FieldOf(c);
        if (f < 0)
            continue;   // a lookup column has no field of the data set
        fields << f;
        titles << model->headerData(c, Qt::Horizontal).toString();
    }
    int written = 0;
    // The Excel writer reports the rows written through `written` and returns an empty path on
    // failure; this function then adds no message of its own.
    const QString path = ExportToExcelBook(dataSet, title, fields, titles, &written);
    if (path.isEmpty())
        return QString();
    ShowInfo(RowsWrittenText(written, path));
    return path;
}

QString ExportGrid(QTableView *view, TDDSet *dataSet, const QString &title, const QString &extension)
{
    if (!view)
        return QString();
    // xlsx bypasses TableOf and writes straight from the data set's fields.
    if (extension == QLatin1String("xlsx"))
        return ExportGridToExcelBook(view, dataSet, title);
    bool complete = true;
    const Table table = TableOf(view, title, &complete);
    if (!complete)
        return QString();   // the rest of the list could not be read (said)
    QString error;
    const QString path = WriteExport(table, extension, &error);
    if (path.isEmpty()) {
        ShowError(error);
        return QString();
    }
    // When the opener cannot start, the saved path is shown instead, followed by the row count
    // message.
    if (!OpenFile(path))
        ShowInfo(QStringLiteral("Dosya kaydedildi: ") + path);
    ShowInfo(RowsWrittenText(table.rows.size(), path));
    return path;
}

void PreviewGrid(QTableView *view, const QString &title, QWidget *parent)
{
    if (!view)
        return;
    bool complete = true;
    const Table table = TableOf(view, title, &complete);
    if (!complete)
        return;   // the rest of the list could not be read (said)
    // A4 at high resolution; the preview re-renders through PrintTable whenever it repaints.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("GridPreview"));
    preview.setWindowTitle(table.title);
    // The lambda holds `table` by reference, which is valid because exec() blocks until the dialog
    // closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&table](QPrinter *p) { PrintTable(table, p); });
    preview.exec();
}

// ---- Layouts -----------------------------------------------------------------------------

QString LayoutPath(const QString &formName, const QString &userCode, bool perUser)
{
    // The name is the cleaned form name with "2.tnm" appended, e.g. "Cariler" gives
    // "Cariler2.tnm".
    const QString file = excel::CleanFileName(formName) + QStringLiteral("2.tnm");
    if (!perUser)
        return QDir(progfolder::EnsureFolder(QStringLiteral("Tnm"))).filePath(file);
    QString user;
    // Characters other than letters, digits, '-' and '_' become '_', e.g. " ali veli " gives
    // "ali_veli".
    for (const QChar c : userCode.trimmed())
        user += (c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_')) ? c : QLatin1Char('_');
    if (user.isEmpty())
        user = QStringLiteral("Kullanici");
    return QDir(progfolder::EnsureFolder(QStringLiteral("Tnm/") + user)).filePath(file);
}

QString LayoutPathFor(const QString &formName)
{
    // The default "1" means layouts are per user unless the setting is changed.
    const bool perUser =
        ReadConfig(QStringLiteral("Formlar"), QStringLiteral("Kolon Dizaynlari Kullaniciya Gore Degissin"),
                   QStringLiteral("1")) == QLatin1String("1");
    // Without a session, the user code is empty and the folder falls back to "Kullanici".
    return LayoutPath(formName, FSDM ? FSDM->UserCode : QString(), perUser);
}

QList<ColumnState> ViewLayout(const QTableView *view, const QStringList &fields)
{
    QList<ColumnState> states;
    const QHeaderView *header = view->horizontalHeader();
    // fields[c] names logical column c; the list stops at whichever of the two is shorter.
    for (int c = 0; c < fields.size() && c < header->count(); ++c)
        states.append({fields.at(c), header->visualIndex(c), header->sectionSize(c), !header->isSectionHidden(c)});
    return states;
}

void ApplyLayout(QTableView *view, const QStringList &fields, const QList<ColumnState> &states)
{
    QHeaderView *header = view->horizontalHeader();
    // Sorted copy, so the caller's list keeps its order; stable so equal positions keep their
    // stored order.
    QList<ColumnState> ordered = states;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ColumnState &a, const ColumnState &b) { return a.position < b.position; });
    int next = 0;
    // Each named column is moved to the next visual slot in turn, so with fields [A,B,C] and
    // states B@0, A@1, B goes first, A second and C stays third.
    for (const ColumnState &s : ordered) {
        const int c = fields.indexOf(s.field);
        // Stored fields the view no longer has are skipped without using up a slot.
        if (c < 0 || c >= header->count())
            continue;
        header->moveSection(header->visualIndex(c), next++);
        // A width of 0, from a missing or unreadable value, keeps the current width.
        if (s.width > 0)
            header->resizeSection(c, s.width);
        header->setSectionHidden(c, !s.visible);
    }
}

bool SaveLayout(const QString &path, const QString &viewName, const QList<ColumnState> &states)
{
    IniFile ini(path);
    ini.load();
    // The whole section is cleared first, so columns no longer in `states` do not linger; other
    // views' sections stay.
    ini.removeSection(viewName);
    for (const ColumnState &s : states)
        ini.setValue(viewName, s.field,
                     QStringLiteral("%1,%2,%3").arg(s.position).arg(s.width).arg(s.visible ? 1 : 0));
    return ini.save();
}

QList<ColumnState> ReadLayout(const QString &path, const QString &viewName)
{
    QList<ColumnState> states;
    if (!QFileInfo::exists(path))
        return states;
    IniFile ini(path);
    if (!ini.load())
        return states;
    for (const QString &key : ini.keys(viewName)) {
        // "3,120,0" gives position 3, width 120, hidden; non-numeric parts read as 0.
        const QStringList parts = ini.value(viewName, key).split(QLatin1Char(','));
        ColumnState s;
        s.field = key;
        s.position = parts.value(0).toInt();
        s.width = parts.value(1).toInt();
        // A missing third part counts as visible; only "0" hides.
        s.visible = parts.value(2, QStringLiteral("1")).trimmed() != QLatin1String("0");
        states << s;
    }
    return states;
}

namespace {

QString OptionsSection(const QString &viewName)
{
    // e.g. "DBG" keeps its toggles in "DBG.Gorunum", next to its column section.
    return viewName + QStringLiteral(".Gorunum");
}

}  // namespace

bool SaveViewOptions(const QString &path, const QString &viewName, const ViewOptions &o)
{
    IniFile ini(path);
    ini.load();
    const QString section = OptionsSection(viewName);
    // The section is cleared first, so stale keys go away.
    ini.removeSection(section);
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    ini.setValue(section, QStringLiteral("Gruplama"), flag(o.groupBox));
    ini.setValue(section, QStringLiteral("Liste Alt Bilgi"), flag(o.footer));
    ini.setValue(section, QStringLiteral("Grup AltBilgi"), flag(o.groupFooters));
    ini.setValue(section, QStringLiteral("Ek Filitre"), flag(o.filterBox));
    ini.setValue(section, QStringLiteral("Gruplar"), o.groups.join(QLatin1Char(';')));
    return ini.save();
}

ViewOptions ReadViewOptions(const QString &path, const QString &viewName)
{
    ViewOptions o;
    if (!QFileInfo::exists(path))
        return o;
    IniFile ini(path);
    if (!ini.load())
        return o;
    const QString section = OptionsSection(viewName);
    const auto flag = [&](const char *key) {
        // Only a trimmed "1" switches a toggle on; a missing key or any other value leaves it off.
        return ini.value(section, QLatin1String(key)).trimmed() == QLatin1String("1");
    };
    o.groupBox = flag("Gruplama");
    o.footer = flag("Liste Alt Bilgi");
    o.groupFooters = flag("Grup AltBilgi");
    o.filterBox = flag("Ek Filitre");
    // Group names are separated by ';'; empty entries are skipped and each name is trimmed.
    for (const QString &f : ini.value(section, QStringLiteral("Gruplar")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        o.groups << f.trimmed();
    // Grouping needs the group box.
    if (!o.groupBox)
        o.groups.clear();
    return o;
}

// ---- Printing ----------------------------------------------------------------------------

QString TableHtml(const Table &t)
{
    // The print date and time is taken once and shown at the top right.
    const QDateTime now = zclock::Now();
    // Arial on the page: the program's face for it, whatever the machine's fonts.
    const QString arial = programfonts::ReportFamilyFor(QStringLiteral("Arial"));
    // One font family, from the program's fonts, is used for the 8pt body and the 14pt bold title.
    return QStringLiteral("<html><body style=\"font-family: '%1'; font-size: 8pt\">"
                          "<p align=\"right\">")
               .arg(arial) +
           now.toString(QStringLiteral("dd.MM.yyyy HH:mm")) +
           QStringLiteral("</p><p style=\"font-family: '%1'; font-size: 14pt\"><b>").arg(arial) +
           t.title.toHtmlEscaped() + QStringLiteral("</b></p>") + HtmlTable(t) + QStringLiteral("</body></html>");
}

void PrintTable(const Table &t, QPrinter *printer)
{
    QTextDocument doc;
    doc.setHtml(TableHtml(t));
    // The document lays out the HTML itself and splits it into the printer's pages.
    doc.print(printer);
}

bool PrintTableToPdf(const Table &t, const QString &path)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(t.title);
    PrintTable(t, &printer);
    // Printing gives no result, so success means a non-empty file at the path.
    return QFileInfo(path).size() > 0;
}

// ---- Caption translation rows -------------------------------------------------------------

QList<QPair<QString, QString>> CaptionedComponents(QWidget *window)
{
    QList<QPair<QString, QString>> out;
    QSet<QString> seen;
    const auto add = [&](const QObject *o, const QString &text) {
        const QString name = o->objectName();
        // Skips unnamed objects, Qt's internal "qt_" objects, blank texts and names already seen
        // in any letter case; the first object found under a name wins.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || text.trimmed().isEmpty() ||
            seen.contains(name.toUpper()))
            return;
        seen.insert(name.toUpper());
        out.append({name, text});
    };
    for (QObject *o : window->findChildren<QObject *>()) {
        if (auto *a = qobject_cast<QAction *>(o)) {
            // Separators carry no caption of their own.
            if (!a->isSeparator())
                add(a, a->text());
        } else if (auto *m = qobject_cast<QMenu *>(o)) {
            add(m, m->title());
        } else {
            bool has = false;
            // Other objects count only when ComponentCaption sets `has`.
            const QString caption = ComponentCaption(o, &has);
            if (has)
                add(o, caption);
        }
    }
    return out;
}

int AddLanguageRows(QWidget *window, QString *error)
{
    // Fails with a message rather than opening queries with no connection.
    if (!FSDM || !FSDM->DB) {
        if (error)
            *error = QStringLiteral("Veritabanı bağlantısı yok.");
        return -1;
    }
    // Form names are stored upper-cased and cut to 255 characters; component names are compared
    // upper-cased below.
    const QString form = window->objectName().toUpper().left(255);
    TDDSet *ds = nullptr;
    OpenNewQuery(ds, QStringLiteral("SELECT COMPNAME FROM LANGCAPT WHERE FORMNAME=") + SQLQuote(form));
    // The query's data set is owned and freed here, even when it failed to open.
    std::unique_ptr<TDDSet> owner(ds);
    QSet<QString> known;
    if (ds && ds->Active())
        for (ds->First(); !ds->Eof(); ds->Next())
            known.insert(ds->AsString(QStringLiteral("COMPNAME")).toUpper());
    int added = 0;
    for (const auto &[name, rawText] : CaptionedComponents(window)) {
        const QString comp = name.left(50);
        // Names are cut to 50 before the check, so two long names sharing the first 50 characters
        // give one row.
        if (known.contains(comp.toUpper()))
            continue;
        const QString text = rawText.left(255);
        QStringList langs;
        TDDSet *tr = nullptr;
        // Reuses translations already stored for the same caption on any form; MAX picks one
        // non-null value per language column.
        OpenNewQuery(tr, QStringLiteral("SELECT MAX(LANG1) AS L1,MAX(LANG2) AS L2,MAX(LANG3) AS L3,MAX(LANG4) AS L4 "
                                        "FROM LANGCAPT WHERE CAPTION=") +
                             SQLQuote(text));
        std::unique_ptr<TDDSet> trOwner(tr);
        // Without a match, all four languages are inserted as empty strings.
        for (int i = 1; i <= 4; ++i)
            langs << ((tr && tr->Active() && !tr->Eof()) ? tr->AsString(QStringLiteral("L%1").arg(i)).left(50)
                                                         : QString());
        QString err;
        const QString sql = QStringLiteral("INSERT INTO LANGCAPT (FORMNAME,COMPNAME,CAPTION,LANG1,LANG2,LANG3,LANG4) "
                                           "VALUES (") +
                            SQLQuote(form) + QStringLiteral(", ") + SQLQuote(comp) + QStringLiteral(" , ") +
                            SQLQuote(text) + QLatin1Char(',') + SQLQuote(langs[0]) + QLatin1Char(',') +
                            SQLQuote(langs[1]) + QLatin1Char(',') + SQLQuote(langs[2]) + QLatin1Char(',') +
                            SQLQuote(langs[3]) + QLatin1Char(')');
        // The first failed insert stops the loop; rows already inserted stay in the table.
        if (!FSDM->DB->Execute(sql, &err)) {
            if (error)
                *error = err;
            return -1;
        }
        // Recorded so that a later component truncated to the same name is not inserted twice.
        known.insert(comp.toUpper());
        ++added;
    }
    return added;
}

}  // namespace gridout
