// The outputs of the print dispatcher that live in windows or in engines of
// their own: the text viewer TFCikti, the printer choice dialog TFDosCikti,
// the save dialog, the FastReport preview built from a template, the Excel
// book, the XML file of a data set and the ".FR3" design runner.
//
// The window layer derives from TReportOutputs and installs its object with
// SetReportOutputs at start-up; each output it does not override keeps the
// built-in behaviour below, which tells the user that the output is not
// available yet (and, for the dialogs, answers "cancel"). Tests install a
// recording one.
//
// Every output says whether it was made: false when it is not available or
// was not made, so that the dispatcher never counts it as sent.
//
// The windows of report designs are reached here too: the runners' question
// TFRSor, the preview, the page printer, the designer and the report query
// dialog. Without windows a design still prints to a PDF printer
// ("pdf:PATH"); the rest says that it is not available.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TDDSet;
class TFFastReport3;
namespace fr3 {
class PreparedReport;
}

class TReportOutputs
{
public:
    virtual ~TReportOutputs() = default;

    // TFCikti: caption = the report name, text = the lines; modal. The viewer's
    // raw print (F5) calls PrintTextDos with LastPageHeader() (TextTemplate.h).
    virtual bool ShowReportText(const QString &caption, const QStringList &lines);
    // The FastReport preview built from the template.
    virtual bool ShowReportAsFastReport(const QString &reportName, TDDSet *header);
    // The Excel book of a data set.
    virtual bool ExportToExcelBook(TDDSet *lines, const QString &reportName);
    // A ".FR3" report design over a data set (by default the detail runner,
    // Fr3Runners.h).
    virtual bool RunFR3DetailReport(const QString &designName, TDDSet *lines);
    // A data set as an XML file.
    virtual bool SaveDataSetXml(TDDSet *lines, const QString &fileName);
    // TFDosCikti: the printer list with `preselected` chosen when it is listed;
    // false on cancel.
    virtual bool ChoosePrinter(const QStringList &printers, const QString &preselected, QString &chosen);
    // The shared save dialog; empty on cancel.
    virtual QString ChooseSaveFile(const QString &defaultExtension, const QString &filter, const QString &folder);
    // Opens a template in the text editor (the old Notepad call).
    virtual bool OpenTemplateForEditing(const QString &path);

    // ---- Report designs ----------------------------------------------------------
    // TFRSor, the runners' question: 11 show, 12 cancel, 13 design, 14 print.
    // Built-in: 11.
    virtual int AskReportRun(const QString &reportName);
    // The preview window on a prepared report (modal).
    virtual bool PreviewReport(const fr3::PreparedReport &report, const QString &caption);
    // Prints pages (0-based; empty: all) on the printer named ("" or
    // "Default": the default one), through the print dialog when asked. A
    // printer "pdf:PATH" (or a name ending in ".pdf") writes a PDF file.
    virtual bool PrintPreparedReport(const fr3::PreparedReport &report, const QString &printerName, bool dialog,
                                     const QList<int> &pages, const QString &caption);
    // The designer on the host's design (modal); true when it was saved.
    virtual bool DesignReport(TFFastReport3 &host);
    // The report query dialog TFFilitre on a user report (modal).
    virtual bool RunReportQuery(const QString &reportName);

    // The file a "pdf:PATH" printer (or a name ending in ".pdf") writes;
    // empty for other printers.
    static QString PdfPrinterFile(const QString &printerName);

protected:
    // "<what> henüz kullanılamıyor: <name>" in an information box.
    static void NotAvailable(const QString &what, const QString &name);
};

// The outputs in force (never null).
TReportOutputs *ReportOutputs();
// Installs the outputs (not owned); nullptr restores the built-in ones.
void SetReportOutputs(TReportOutputs *outputs);
