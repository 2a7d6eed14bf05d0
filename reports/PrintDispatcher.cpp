/*
 * Chooses and carries out a text report's output. PrintReportSettings::Read gathers the settings
 * that matter for a given report name. DecidePrintReport maps that name and those settings,
 * without side effects, to a step, an effective kind and whether the template is expanded.
 * PrintReport then runs the chosen step: template editing behind a password, or expansion followed
 * by dispatch to ReportOutputs, the raw printer or a text file.
 */
#include "reports/PrintDispatcher.h"

#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "reports/RawPrinting.h"
#include "reports/ReportOutputs.h"
#include "core/session/TFSDM.h"
#include "reports/TextTemplate.h"

#include <QFile>

namespace {

// Substring tests on the upper-cased name, so a name with a prefix or a folder, such as
// "X_FFATURA.RPF", also matches.
bool IsFolioOrInvoice(const QString &upper)
{
    return upper.contains(QLatin1String("TCIN.RPF")) || upper.contains(QLatin1String("FFATURA.RPF")) ||
           upper.contains(QLatin1String("OZFAT.RPF"));
}

}  // namespace

PrintReportSettings PrintReportSettings::Read(const QString &reportName)
{
    const QString upper = reportName.toUpper();
    PrintReportSettings s;
    // The list kind is read for every name; the other fields are read only for the names they
    // concern and otherwise keep their defaults.
    s.listOutputKind = CoreValues.ListOutputKind;
    if (upper.contains(QLatin1String(".RPF")))
        s.rpfDirectDos = ReadParam(QStringLiteral("Yazici"), QStringLiteral("Siparis ve Adisyon Direk Dos Ciktisi Ver"),
                                   QStringLiteral("1")) == QLatin1String("1");
    // Kept as the raw string; DecidePrintReport parses it.
    if (IsFolioOrInvoice(upper))
        s.folioInvoiceOutput = ReadStationConfig(
            QStringLiteral("Printer"), QStringLiteral("Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)"),
            QStringLiteral("0"));
    if (upper == QLatin1String("ADISYON.RPF"))
        s.longBillOnEpson = ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Epson TMU Printerda Uzun Adisyon Bas"),
                                      QStringLiteral("0")) == QLatin1String("1");
    return s;
}

PrintDecision DecidePrintReport(const QString &reportName, const PrintReportSettings &settings)
{
    const QString upper = reportName.toUpper();
    // contains rather than an ending test, so the extension may sit anywhere in the name.
    const bool rpf = upper.contains(QLatin1String(".RPF"));
    const bool lst = upper.contains(QLatin1String(".LST"));
    const bool rpr = upper.contains(QLatin1String(".RPR"));
    PrintDecision d;

    // 1. The effective kind: templates of bills and sheets go to the viewer or
    //    the raw printer, and straight to the raw printer when so set.
    int kind = settings.listOutputKind;
    if (rpf) {
        // For .RPF any kind other than 9 becomes 0, and the direct setting forces 9. Example: kind
        // 2 with direct off gives 0, which leads to ShowText.
        if (kind != 9)
            kind = 0;
        if (settings.rpfDirectDos)
            kind = 9;
    }
    d.kind = kind;

    // 2. Editing the template.
    if ((rpf || lst) && kind == 4) {
        // Only .LST reaches this, since a .RPF kind is already 0 or 9; expand stays false.
        d.step = ReportStep::EditTemplate;
        return d;
    }

    // 3. User reports exported or previewed without the template.
    if (rpr && kind == 2) {
        // These two .RPR kinds return without expanding the template.
        d.step = ReportStep::ExcelExport;
        return d;
    }
    if (rpr && kind == 1) {
        d.step = ReportStep::FastReport;
        return d;
    }

    // 4. and 5. Expand, then send.
    d.expand = true;
    const PrintReportSettings &s = settings;
    // The bill printer step applies only to exactly "ADISYON.RPF" with the long-bill setting on.
    const ReportStep dos = upper == QLatin1String("ADISYON.RPF") && s.longBillOnEpson ? ReportStep::PrintBillDos
                                                                                    : ReportStep::PrintDos;
    if (IsFolioOrInvoice(upper)) {
        bool ok = false;
        // Folio and invoice use their own setting, not the kind: " 1" trims to 1 and gives the raw
        // printer step, while a non-number becomes -1 and leaves Nothing.
        const int out = s.folioInvoiceOutput.trimmed().toInt(&ok);
        switch (ok ? out : -1) {
        case 0:
        case 2:
            d.step = ReportStep::ShowText;
            break;
        case 1:
            d.step = dos;
            break;
        case 3:
            d.step = ReportStep::ExcelExport;
            break;
        case 4:
            d.step = ReportStep::SaveText;
            break;
        default:
            break;
        }
    } else if (rpf) {
        switch (kind) {
        case 0:
        case 1:
            d.step = ReportStep::ShowText;
            break;
        case 2:
            d.step = ReportStep::ExcelExport;
            break;
        case 3:
            d.step = ReportStep::SaveText;
            break;
        case 9:
            d.step = dos;
            break;
        default:
            break;
        }
    } else if (lst) {
        // For case 5, "STOK.LST" becomes the design "STOK.FR3"; the name is upper-cased.
        switch (kind) {
        case 0:
            d.step = ReportStep::ShowText;
            break;
        case 1:
            d.step = ReportStep::FastReport;
            break;
        case 2:
            d.step = ReportStep::ExcelExport;
            break;
        case 3:
            d.step = ReportStep::SaveText;
            break;
        case 5:
            d.step = ReportStep::FR3Design;
            d.designName = upper;
            d.designName.replace(QLatin1String(".LST"), QLatin1String(".FR3"));
            break;
        default:
            break;
        }
    } else {
        // Other names, such as .RPR with kinds 0, 3, 5 or 9; kinds 1 and 2 for .RPR already
        // returned above.
        switch (kind) {
        case 0:
            d.step = ReportStep::ShowText;
            break;
        case 1:
            d.step = ReportStep::FastReport;
            break;
        case 2:
            d.step = ReportStep::ExcelExport;
            break;
        case 3:
            d.step = ReportStep::SaveText;
            break;
        case 5:
            d.step = ReportStep::SaveXml;
            break;
        case 9:
            d.step = dos;
            break;
        default:
            break;
        }
    }
    return d;
}

bool PrintReportDos(const QString &reportName, const QStringList &lines, const QString &header1,
                    const QString &header2, const QString &printerName, bool longBill)
{
    QString chosen;
    // ChooseRawPrinter fills chosen; false ends the call without printing.
    if (!ChooseRawPrinter(printerName, chosen))
        return false;
    // longBill is honoured only when the name is exactly ADISYON.RPF.
    if (longBill && reportName.toUpper() == QLatin1String("ADISYON.RPF"))
        return PrintBillDos(lines, header1, header2, chosen);
    return PrintTextDos(lines, header1, header2, chosen);
}

bool SaveReportText(const QStringList &lines)
{
    const QString folder = progfolder::EnsureFolder(QStringLiteral("Text\\"));
    // Starts in the ensured Text folder; an empty answer means the choice was cancelled and gives
    // false.
    const QString file = ReportOutputs()->ChooseSaveFile(QStringLiteral("Txt"), QStringLiteral("Text|*.txt"), folder);
    if (file.isEmpty())
        return false;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ShowError(file + QStringLiteral(" : ") + f.errorString());
        return false;
    }
    QByteArray data;
    // Each line, the last one included, is written as UTF-8 and ended by CR LF.
    for (const QString &l : lines)
        data += l.toUtf8() + "\r\n";
    // A short write or a failed flush is shown with the file's error text.
    if (f.write(data) != data.size() || !f.flush()) {
        ShowError(file + QStringLiteral(" : ") + f.errorString());
        return false;
    }
    return true;
}

PrintReportResult PrintReport(const QString &reportName, TDDSet *header, TDDSet *lines, const QString &printerName,
                              bool billKeepAtTableMode)
{
    PrintReportResult r;
    // The settings are read fresh on every call.
    r.decision = DecidePrintReport(reportName, PrintReportSettings::Read(reportName));
    const PrintDecision &d = r.decision;
    TReportOutputs *out = ReportOutputs();

    if (d.step == ReportStep::EditTemplate) {
        // A refused password ends the call here: nothing would be sent for
        // kind 4, and the template's query must not run for someone refused.
        if (AskOperationPassword(QStringLiteral("Liste Çıktı Tasarımı")))
            r.sent = out->OpenTemplateForEditing(TemplatePath(reportName));
        return r;
    }

    QStringList text;
    QString header1, header2;
    if (d.expand) {
        // Abandoned returns silently; Failed shows the error only when there is text.
        const TExpandedReport e = ExpandTextTemplate(reportName, header, lines, billKeepAtTableMode);
        if (e.status == ExpandStatus::Abandoned)
            return r;
        if (e.status == ExpandStatus::Failed) {
            r.error = e.error;
            if (!e.error.isEmpty())
                ShowError(e.error);
            return r;
        }
        r.expanded = true;
        text = e.lines;
        header1 = e.pageHeader1;
        header2 = e.pageHeader2;
        // The expanded lines data set replaces the caller's, so the Excel, FR3 and XML outputs get
        // expanded data; header stays the caller's.
        lines = e.linesDataSet;
    }

    switch (d.step) {
    case ReportStep::Nothing:
    case ReportStep::EditTemplate:
        break;
    // An output that is not available (yet) or was not made is not sent.
    case ReportStep::ShowText:
        r.sent = out->ShowReportText(reportName, text);
        break;
    case ReportStep::FastReport:
        // This output gets the header data set, not the lines.
        r.sent = out->ShowReportAsFastReport(reportName, header);
        break;
    case ReportStep::ExcelExport:
        r.sent = out->ExportToExcelBook(lines, reportName);
        break;
    case ReportStep::SaveText:
        r.sent = SaveReportText(text);
        break;
    case ReportStep::FR3Design:
        r.sent = out->RunFR3DetailReport(d.designName, lines);
        break;
    case ReportStep::SaveXml:
        // The fixed file name is passed through ResolvePath before the data set is saved.
        r.sent = out->SaveDataSetXml(lines, progfolder::ResolvePath(QStringLiteral("c:\\XMLDosya.XML")));
        break;
    case ReportStep::PrintDos:
    case ReportStep::PrintBillDos:
        // The long-bill flag is true only for the PrintBillDos step, which DecidePrintReport gave
        // only to ADISYON.RPF.
        r.sent = PrintReportDos(reportName, text, header1, header2, printerName, d.step == ReportStep::PrintBillDos);
        break;
    }
    return r;
}
