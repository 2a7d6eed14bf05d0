/*
 * Widget-based report output hooks: each method opens the matching dialog, previewer or viewer,
 * parented through DialogParent to the current modal window or else the main form. Printing to a
 * printer that PdfPrinterFile maps to a file stays with the TReportOutputs base, and other
 * printing uses the widget printing code. The constructor installs PickFromCheckListWindow into
 * the shared PickFromCheckList hook only when none is set, and the destructor clears it only in
 * that case, so a hook set elsewhere is left alone.
 */
#include "ui/reports/WidgetReportOutputs.h"

#include "ui/forms/FolderFileDialog.h"
#include "ui/forms/FormLauncher.h"
#include "reports/Fr3Paint.h"
#include "ui/reports/Fr3Printing.h"
#include "core/session/Messages.h"
#include "ui/reports/TFCikti.h"
#include "ui/reports/TFDosCikti.h"
#include "ui/reports/TFLCSecim.h"
#include "ui/reports/TFLCTuru.h"
#include "ui/reports/TFPrnSetup.h"
#include "ui/reports/TFRPFSec.h"
#include "ui/reports/TFRSor.h"
#include "ui/reports/TFRaporOnizle.h"
#include "ui/reports/TFRaporSec.h"
#include "ui/reports/TFFilitre.h"
#include "ui/reports/TFRaporTasarimci.h"
#include "core/session/TFSDM.h"

#include <QApplication>
#include <QComboBox>

namespace {

QWidget *DialogParent()
{
    if (QWidget *m = QApplication::activeModalWidget())
        return m;
    return MainForm();
}

}  // namespace

TWidgetReportOutputs::TWidgetReportOutputs()
{
    if (!PickFromCheckList) {
        PickFromCheckList = PickFromCheckListWindow;
        m_pickerInstalled = true;
    }
}

TWidgetReportOutputs::~TWidgetReportOutputs()
{
    if (m_pickerInstalled)
        PickFromCheckList = nullptr;
}

int TWidgetReportOutputs::AskReportRun(const QString &reportName)
{
    return AskReportRunWindow(reportName);
}

bool TWidgetReportOutputs::PreviewReport(const fr3::PreparedReport &report, const QString &caption)
{
    return ShowReportPreview(report, caption, report.designHasScript, report.printerName);
}

bool TWidgetReportOutputs::PrintPreparedReport(const fr3::PreparedReport &report, const QString &printerName,
                                               bool dialog, const QList<int> &pages, const QString &caption)
{
    if (!PdfPrinterFile(printerName).isEmpty())
        return TReportOutputs::PrintPreparedReport(report, printerName, dialog, pages, caption);
    QString error;
    if (PrintReportPages(report, printerName, dialog, pages, caption, &error, DialogParent()))
        return true;
    // Nothing is shown when printing fails without any error text.
    if (!error.isEmpty())
        ShowError(error);
    return false;
}

bool TWidgetReportOutputs::DesignReport(TFFastReport3 &host)
{
    return ShowReportDesigner(host);
}

bool TWidgetReportOutputs::RunReportQuery(const QString &reportName)
{
    return ShowReportQueryDialog(reportName) == QDialog::Accepted;
}

bool TWidgetReportOutputs::ShowReportText(const QString &caption, const QStringList &lines)
{
    ShowTextViewer(caption, lines);
    return true;
}

bool TWidgetReportOutputs::ChoosePrinter(const QStringList &printers, const QString &preselected, QString &chosen)
{
    std::unique_ptr<TFDosCikti> dialog(new TFDosCikti(DialogParent()));
    dialog->SetPrinters(printers, preselected);
    dialog->setWindowModality(Qt::ApplicationModal);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // An empty printer choice counts as no choice.
    chosen = dialog->PCB->currentText();
    return !chosen.isEmpty();
}

// Turns a "description|patterns|description|patterns" filter into Qt name filters, with ";"
// between patterns becoming a space and "*.*" becoming "*". For "Text|*.txt;*.csv|All|*.*" the
// result is "Text (*.txt *.csv)" and "All (*)". A trailing description without patterns is
// dropped.
QStringList TWidgetReportOutputs::NameFilters(const QString &filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (patterns == QLatin1String("*.*"))
            patterns = QStringLiteral("*");
        out << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out;
}

QString TWidgetReportOutputs::ChooseSaveFile(const QString &defaultExtension, const QString &filter,
                                             const QString &folder)
{
    FolderFileRequest request;
    request.folder = folder;
    request.objectName = QStringLiteral("SaveDialog1");
    request.acceptMode = QFileDialog::AcceptSave;
    request.fileMode = QFileDialog::AnyFile;
    request.defaultSuffix = defaultExtension;
    request.nameFilters = NameFilters(filter);
    // The save request keeps the caller's folder and default extension; ChooseFileInFolder returns
    // the chosen path.
    return ChooseFileInFolder(DialogParent(), request);
}

void RegisterReportFormClasses()
{
    RegisterFormClass<TFCikti>();
    RegisterFormClass<TFPrnSetup>();
    RegisterFormClass<TFDosCikti>();
    RegisterFormClass<TFRaporSec>();
    RegisterFormClass<TFRPFSec>();
    RegisterFormClass<TFLCTuru>();
    RegisterFormClass<TFLCSecim>();
    RegisterFormClass<TFRSor>();
    RegisterFormClass<TFRaporOnizle>();
}
