/*
 * Runs a filter-row window's prints and exports: record and list prints of the main list, detail
 * record and detail list prints, grid exports and rebuilding the list template. Each print checks
 * its set, writes a text template under the Tsr folder when missing, asks for confirmation, then
 * calls PrintReport or the design runner. A detail set that a print opens is closed afterwards
 * only if it was closed before. The three static std::function members can be replaced; the prints
 * skip ChooseOutputKind and RunReportDesign when they are null.
 */
#include "ui/filterrow/FilterRowOutputs.h"

#include "ui/filterrow/FilterRowData.h"
#include "ui/filterrow/FilterRowSettings.h"
#include "ui/filterrow/FilterRowWindow.h"
#include "ui/forms/FormLauncher.h"
#include "reports/Fr3Runners.h"
#include "ui/forms/GridOutputs.h"
#include "grid/ListQuery.h"
#include "core/session/Messages.h"
#include "reports/PrintDispatcher.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "grid/ReadOnlyScope.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportOutputs.h"
#include "ui/reports/TFLCTuru.h"
#include "ui/reports/TFRPFSec.h"
#include "core/session/TFSDM.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTableView>

#include <optional>

using filterrow::CloseUnlessWasOpen;
using filterrow::OpenForUse;

// ---- The report windows the prints reach (the window's replaceable statics) -----------------

std::function<int(const QStringList &)> TStdFilterRowWindow::ChooseReportForm = [](const QStringList &names) {
    // The dialog is parented to the active modal widget when there is one, otherwise to the main
    // form.
    TFRPFSec w(QApplication::activeModalWidget() ? QApplication::activeModalWidget() : MainForm());
    w.LB->addItems(names);
    w.LB->setCurrentRow(0);
    const int r = w.exec();
    // The selected row is returned only for an exec result of 11; any other result gives -1.
    return r == 11 ? w.LB->currentRow() : -1;
};

// True only when the output-kind form returns mrOk.
std::function<bool()> TStdFilterRowWindow::ChooseOutputKind = [] { return ShowFormModal(FLCTuru, 0) == mrOk; };

std::function<bool(const QString &, const QList<TDDSet *> &, bool)> TStdFilterRowWindow::RunReportDesign =
    [](const QString &name, const QList<TDDSet *> &dataSets, bool frf) {
        // frf selects the FR2 runner, otherwise FR3; both get false as their third argument.
        return frf ? RunFR2Report(name, dataSets, false) : RunFR3Report(name, dataSets, false);
    };

// ---- Prints and exports ------------------------------------------------------------------------

QList<listtemplate::Column> FilterRowOutputs::TemplateColumns(const TGridModel &model, const QTableView &view,
                                                              const TDDSet *ds)
{
    // There is one template column per grid column, in model order. Each carries the field, its
    // title (or the field when the title is empty), the view's current width, and whether the
    // field is numeric. A field missing from the set, or no set at all, counts as non-numeric.
    QList<listtemplate::Column> columns;
    for (int i = 0; i < model.columnCount(); ++i) {
        const GridColumn &c = model.Columns().at(i);
        const int f = ds ? ds->FindField(c.field) : -1;
        columns.append({c.field, c.title.isEmpty() ? c.field : c.title, view.columnWidth(i),
                        f >= 0 && schema::IsNumeric(ds->FieldType(f))});
    }
    return columns;
}

QString FilterRowOutputs::ListTitle() const
{
    return m_w.Panel1 && !m_w.Panel1->text().isEmpty() ? m_w.Panel1->text() : m_w.windowTitle();
}

QString FilterRowOutputs::Export(const QString &extension) const
{
    return gridout::ExportGrid(m_w.DBG, m_w.List(), ListTitle(), extension);
}

QList<TDDSet *> FilterRowOutputs::openPrintSets(bool *recordDetailOpened, bool *detailOpened)
{
    TDDSet *recordDetail = m_w.RecordDetailDataSet();
    TDDSet *detail = m_w.DetailDataSet();
    // Both flags start true, so an absent set counts as already open and is never closed
    // afterwards.
    bool rdWasOpen = true, dWasOpen = true;
    if (recordDetail)
        OpenForUse(recordDetail, &rdWasOpen);
    if (detail)
        OpenForUse(detail, &dWasOpen);
    *recordDetailOpened = !rdWasOpen;
    *detailOpened = !dWasOpen;
    // The list always comes first; absent detail sets stay in the result as null entries.
    return {m_w.List(), recordDetail, detail};
}

void FilterRowOutputs::PrintRecord()
{
    TDDSet *ds = m_w.List();
    if (!ds || !ds->Active())
        return;
    const QString report = m_w.ChooseRecordReport();
    if (report.isEmpty())
        return;
    TDDSet *recordDetail = m_w.RecordDetailDataSet();
    TDDSet *detail = m_w.DetailDataSet();
    // Dao windows print nothing for an empty list. A report name containing FRF, in any case, goes
    // only to the design runner, with the list alone and no detail sets opened.
    if (m_w.Variant().kind == filterrow::Variant::Dao) {
        if (ds->IsEmpty())
            return;
        // The template printed is the one written when it is missing.
        listtemplate::WriteIfMissing(progfolder::EnsureFolder(QStringLiteral("Tsr")) + report,
                                     listtemplate::RecordLines(ds->FieldNames()));
        if (!AskYesNo(QStringLiteral("Kayıt Yazdırılacaktır. Emin misiniz ? ")))
            return;
        // ListOutputKind is reset to 0 before either Dao path.
        CoreValues.ListOutputKind = 0;
        if (report.toUpper().contains(QLatin1String("FRF"))) {
            // A design prints once, through its runner only.
            if (TStdFilterRowWindow::RunReportDesign)
                TStdFilterRowWindow::RunReportDesign(report, {ds}, true);
            return;
        }
        bool rdOpened = false, dOpened = false;
        // The returned list is not needed here; the call only opens the detail sets.
        openPrintSets(&rdOpened, &dOpened);
        PrintReport(report, ds, recordDetail ? recordDetail : detail, QString());
        CloseUnlessWasOpen(recordDetail, !rdOpened);
        CloseUnlessWasOpen(detail, !dOpened);
        return;
    }
    // Newer windows do not check for an empty list. With report designs, the name gets .FRF when
    // FRF\<name>.FRF exists under the program folder, else .FR3, and every set goes to the runner.
    const bool designs = m_settings.UsesReportDesigns();
    bool rdOpened = false, dOpened = false;
    const QList<TDDSet *> sets = openPrintSets(&rdOpened, &dOpened);
    if (designs) {
        const bool frf = QFileInfo::exists(progfolder::ResolvePath(QStringLiteral("FRF\\") + report + QStringLiteral(".FRF")));
        if (TStdFilterRowWindow::RunReportDesign)
            TStdFilterRowWindow::RunReportDesign(report + (frf ? QStringLiteral(".FRF") : QStringLiteral(".FR3")), sets, frf);
    } else {
        // Without designs, the lines set is the first present of detail, record detail and the
        // list itself.
        TDDSet *lines = detail ? detail : recordDetail ? recordDetail : ds;
        PrintReport(report + QStringLiteral(".Rpf"), ds, lines, QString());
    }
    // Each set is closed afterwards only if it was open before neither call opened it, since
    // wasOpen is passed as the negated opened flag.
    CloseUnlessWasOpen(recordDetail, !rdOpened);
    CloseUnlessWasOpen(detail, !dOpened);
}

// The rows of the list with the grid's columns only (a long list is not all
// in memory); a list with a statement of its own prints as it is.
TDDSet *FilterRowOutputs::listRows()
{
    // Only a list with a table name, whose statement is empty or the one ListQuery builds for it,
    // gets a narrower statement; any other list prints as it is.
    TDDSet *ds = m_w.List();
    if (!ds->eTableName.isEmpty() && (ds->CommandText.isEmpty() || ds->CommandText == ListQuery::Of(*ds).Text())) {
        QStringList columns;
        // Lookups become subselects against the bracketed bare table. For example, result NAME
        // from CITIES where CODE matches key CITY in ORDERS gives (SELECT NAME FROM CITIES WHERE
        // CODE=[ORDERS].CITY) AS the column's field. Grid columns that are neither lookups nor
        // list fields are left out.
        const QString table = QLatin1Char('[') + filterrow::BareTableName(ds->eTableName) + QLatin1Char(']');
        for (const GridColumn &c : m_w.DBGColumns->Columns()) {
            if (c.lookup) {
                columns << QStringLiteral("(SELECT ") + c.lookup->resultField + QStringLiteral(" FROM ") + c.lookup->table +
                               QStringLiteral(" WHERE ") + c.lookup->lookupKeyFields + QStringLiteral("=") + table +
                               QLatin1Char('.') + c.lookup->keyFields + QStringLiteral(") AS ") + c.field;
            } else if (ds->FindField(c.field) >= 0) {
                columns << c.field;
            }
        }
        if (!columns.isEmpty()) {
            ListQuery q = ListQuery::Of(*ds);
            q.columns = columns.join(QLatin1Char(','));
            // The new set is parented to the window and takes the list's object name; PrintList
            // deletes it after printing.
            auto *rows = new TDDSet(ds->Connection(), &m_w);
            rows->setObjectName(ds->objectName());
            rows->CommandText = q.Text();
            // With an extra filter in a variant that allows one, the statement runs inside a
            // ReadOnlyScope. A scope that is not active, or a failed open, falls back to the whole
            // list, and the error text is dropped.
            std::optional<ReadOnlyScope> only;
            if (!m_w.ExtraFilter().isEmpty() && m_w.Variant().extraFilter)
                only.emplace(ds->Connection());
            QString err;
            if ((!only || only->Active()) && rows->Open(&err))
                return rows;
            delete rows;
        }
    }
    // The whole list, or nothing when its rest could not be read (said).
    return gridout::ReadWholeList(ds) ? ds : nullptr;
}

void FilterRowOutputs::PrintList()
{
    TDDSet *ds = m_w.List();
    if (!ds)
        return;
    // A cancelled output-kind prompt ends the print before the list is checked.
    if (TStdFilterRowWindow::ChooseOutputKind && !TStdFilterRowWindow::ChooseOutputKind())
        return;
    if (!ds->Active() || ds->IsEmpty()) {
        ShowError(Translate(QStringLiteral("Yazdırılacak Kayıt Yok ! ")));
        return;
    }
    const bool older = m_w.Variant().kind == filterrow::Variant::Dao;
    const QString title = m_w.Panel1 ? m_w.Panel1->text() : m_w.windowTitle();
    const QList<listtemplate::Column> columns = TemplateColumns(*m_w.DBGColumns, *m_w.DBG, ds);
    listtemplate::Header h;
    // Every header field follows TranslateTexts; the shorter company text is used only for
    // translated newer windows.
    h.company = CoreValues.TranslateTexts && !older ? QStringLiteral("Rivuvez") : QStringLiteral("Rivuvez Bilisim");
    h.english = CoreValues.TranslateTexts;
    h.pipeNumbers = CoreValues.TranslateTexts;
    // The template is written only when missing, so an edited template is kept; DesignListTemplate
    // removes it to rebuild.
    listtemplate::WriteIfMissing(progfolder::EnsureFolder(QStringLiteral("Tsr")) + m_w.ListTemplateName(),
                                 listtemplate::ListLines(columns, older ? m_w.windowTitle() : title, h));
    if (!AskYesNoCancel(title + QLatin1Char(' ') + Translate(QStringLiteral("Yazdırılacaktır. Emin misiniz ? "))))
        return;
    // Only newer windows set ReportTitleText and print through listRows; Dao windows read the
    // whole list.
    if (!older)
        ReportTitleText = title;
    TDDSet *rows = older ? (gridout::ReadWholeList(ds) ? ds : nullptr) : listRows();
    if (!rows)
        return;
    PrintReport(m_w.ListTemplateName(), rows, rows, QString());
    // Only a set made by listRows is deleted; the window's own list stays.
    if (rows != ds)
        delete rows;
}

void FilterRowOutputs::DesignListTemplate()
{
    if (!AskYesNo(QStringLiteral("Mevcut Forma Göre Liste Çıktı Dizaynı Yeniden Yapılacak")))
        return;
    const QString path = progfolder::EnsureFolder(QStringLiteral("Tsr")) + m_w.ListTemplateName();
    // The old template is removed first, so Write builds it from the current grid. The title is
    // the window title for Dao windows and the settings' list title otherwise.
    QFile::remove(path);
    const QList<listtemplate::Column> columns = TemplateColumns(*m_w.DBGColumns, *m_w.DBG, m_w.List());
    const bool older = m_w.Variant().kind == filterrow::Variant::Dao;
    listtemplate::Header h;
    h.company = CoreValues.TranslateTexts && !older ? QStringLiteral("Rivuvez") : QStringLiteral("Rivuvez Bilisim");
    h.english = CoreValues.TranslateTexts;
    h.pipeNumbers = CoreValues.TranslateTexts;
    const QString title = older ? m_w.windowTitle() : m_w.Core().State().settings.listTitle;
    if (!listtemplate::Write(path, listtemplate::ListLines(columns, title, h))) {
        ShowError(QStringLiteral("Liste çıktı dizaynı yazılamadı: ") + path);
        return;
    }
    ShowInfo(QStringLiteral("Mevcut Forma Göre Liste Çıktı Dizaynı Yapıldı"));
}

void FilterRowOutputs::PrintDetailRecord()
{
    TDDSet *ds = m_w.List();
    TDDSet *detail = m_w.DetailDataSet();
    if (!detail || !ds || !ds->Active() || ds->IsEmpty())
        return;
    // The detail set is opened if needed and closed again afterwards unless it was open before,
    // whether or not the print is confirmed.
    bool wasOpen = false;
    OpenForUse(detail, &wasOpen);
    const QString name = m_w.DetailRecordTemplateName();
    listtemplate::WriteIfMissing(progfolder::EnsureFolder(QStringLiteral("Tsr")) + name,
                                 listtemplate::RecordLines(detail->FieldNames()));
    if (CurrentPrompter()->question(ApplicationTitle(), QStringLiteral("Kayıt Yazdırılacaktır. Emin misiniz ? ")))
        PrintReport(name, detail, nullptr, QString());
    CloseUnlessWasOpen(detail, wasOpen);
}

void FilterRowOutputs::PrintDetailList()
{
    TDDSet *detail = m_w.DetailDataSet();
    if (!detail)
        return;
    bool wasOpen = false;
    OpenForUse(detail, &wasOpen);
    const bool older = m_w.Variant().kind == filterrow::Variant::Dao;
    // An empty detail set gets a message that depends on the variant, and the set is closed again
    // before returning.
    if (!detail->Active() || detail->IsEmpty()) {
        ShowError(Translate(older ? QStringLiteral("Yazdırılacak Kayıt Yok ! ") : QStringLiteral("Gönderilecek Kayıt Yok ! ")));
        CloseUnlessWasOpen(detail, wasOpen);
        return;
    }
    const QString title = m_w.Panel1 ? m_w.Panel1->text() : m_w.windowTitle();
    // Newer windows export to an Excel book unless the StdForm parameter "Detay Listede Excel
    // Aktif" is "0", with "1" as its default. Dao windows always print a template.
    const bool excel = !older && ReadParam(QStringLiteral("StdForm"), QStringLiteral("Detay Listede Excel Aktif"),
                                           QStringLiteral("1")) != QLatin1String("0");
    if (excel) {
        ReportOutputs()->ExportToExcelBook(detail, title);
    } else {
        const QString name = m_w.DetailListTemplateName();
        const QList<listtemplate::Column> columns = TemplateColumns(*m_w.DBDColumns, *m_w.DBD, detail);
        listtemplate::Header h;
        // english is true for any non-empty session language other than TURKISH, compared in any
        // case.
        h.english = CoreValues.SessionLanguage.compare(QLatin1String("TURKISH"), Qt::CaseInsensitive) != 0 && !CoreValues.SessionLanguage.isEmpty();
        h.pipeNumbers = CoreValues.TranslateTexts;
        listtemplate::WriteIfMissing(progfolder::EnsureFolder(QStringLiteral("Tsr")) + name,
                                     listtemplate::ListLines(columns, title + QStringLiteral(" Raporu"), h));
        if (AskYesNoCancel(title + QLatin1Char(' ') + Translate(QStringLiteral("Yazdırılacaktır. Emin misiniz ? "))))
            PrintReport(name, detail, detail, QString());
    }
    CloseUnlessWasOpen(detail, wasOpen);
}
