/*
 * Supplies the built-in TReportOutputs. Most interactive outputs (text viewer, XML, printer and
 * save dialogs, preview, designer, query window) only show a "not yet usable" notice and report
 * failure. FastReport display, Excel export, detail reports and template editing pass on to other
 * modules. Printing works only for printer names that denote a PDF file. ReportOutputs returns the
 * installed object or, while none is set, the built-in one.
 */
#include "reports/ReportOutputs.h"

#include "reports/ExcelExport.h"
#include "reports/Fr3Host.h"
#include "reports/Fr3Paint.h"
#include "reports/Fr3Runners.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "reports/TemplateConversion.h"

#include <QFileInfo>

namespace {
// g_builtIn is the fallback whenever g_outputs is null.
TReportOutputs g_builtIn;
TReportOutputs *g_outputs = nullptr;
}  // namespace

void TReportOutputs::NotAvailable(const QString &what, const QString &name)
{
    ShowInfo(what + QStringLiteral(" henüz kullanılamıyor: ") + name);
}

bool TReportOutputs::ShowReportText(const QString &caption, const QStringList &)
{
    NotAvailable(QStringLiteral("Metin görüntüleyici"), caption);
    return false;
}

bool TReportOutputs::ShowReportAsFastReport(const QString &reportName, TDDSet *header)
{
    return ::ShowReportAsFastReport(reportName, header);
}

bool TReportOutputs::ExportToExcelBook(TDDSet *lines, const QString &reportName)
{
    // The export counts as done when it returns a non-empty text.
    return !::ExportToExcelBook(lines, reportName).isEmpty();
}

bool TReportOutputs::RunFR3DetailReport(const QString &designName, TDDSet *lines)
{
    return ::RunFR3DetailReport(designName, lines);
}

bool TReportOutputs::SaveDataSetXml(TDDSet *, const QString &fileName)
{
    NotAvailable(QStringLiteral("XML çıktısı"), fileName);
    return false;
}

bool TReportOutputs::ChoosePrinter(const QStringList &, const QString &preselected, QString &)
{
    NotAvailable(QStringLiteral("Yazıcı seçim penceresi"), preselected);
    return false;
}

QString TReportOutputs::ChooseSaveFile(const QString &, const QString &filter, const QString &)
{
    NotAvailable(QStringLiteral("Kaydetme penceresi"), filter);
    return QString();
}

bool TReportOutputs::OpenTemplateForEditing(const QString &path)
{
    return OpenInNotepad(path);
}

int TReportOutputs::AskReportRun(const QString &)
{
    return 11;
}

bool TReportOutputs::PreviewReport(const fr3::PreparedReport &, const QString &caption)
{
    NotAvailable(QStringLiteral("Rapor önizleme penceresi"), caption);
    return false;
}

QString TReportOutputs::PdfPrinterFile(const QString &printerName)
{
    const QString p = printerName.trimmed();
    // "pdf:out/x.pdf" and "out/x.pdf" both resolve against the program folder, while any other
    // name gives an empty path and so no printing.
    if (p.startsWith(QLatin1String("pdf:"), Qt::CaseInsensitive))
        return progfolder::ResolvePath(p.mid(4));
    if (p.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return progfolder::ResolvePath(p);
    return QString();
}

bool TReportOutputs::PrintPreparedReport(const fr3::PreparedReport &report, const QString &printerName, bool,
                                         const QList<int> &pages, const QString &caption)
{
    const QString pdf = PdfPrinterFile(printerName);
    if (pdf.isEmpty()) {
        NotAvailable(QStringLiteral("Yazıcı çıktısı"), caption);
        return false;
    }
    QString error;
    // Only the listed pages are written, and the error text WritePdf reports is shown to the user.
    if (!fr3::WritePdf(report, pdf, &error, pages)) {
        ShowError(error);
        return false;
    }
    return true;
}

bool TReportOutputs::DesignReport(TFFastReport3 &host)
{
    NotAvailable(QStringLiteral("Rapor tasarımcısı"), QFileInfo(host.FileName).fileName());
    return false;
}

bool TReportOutputs::RunReportQuery(const QString &reportName)
{
    NotAvailable(QStringLiteral("Rapor sorgu penceresi"), reportName);
    return false;
}

TReportOutputs *ReportOutputs()
{
    return g_outputs ? g_outputs : &g_builtIn;
}

void SetReportOutputs(TReportOutputs *outputs)
{
    // The pointer is stored as given and never deleted here, so the object must outlive its use;
    // passing null restores the built-in outputs.
    g_outputs = outputs;
}
