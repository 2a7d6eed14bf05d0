// The outputs of the print dispatcher that are windows: the text viewer
// TFCikti, the printer choice TFDosCikti and the save dialog. The program
// installs one at start-up:
//
//     TWidgetReportOutputs outputs;
//     SetReportOutputs(&outputs);
//
// The report designs reach their windows here too: the runners' question
// TFRSor, the preview TFRaporOnizle, the page printer (Fr3Printing.h) and
// the designer TFRaporTasarimci, and user reports open the report query
// dialog TFFilitre. While it is installed, the check-list
// picker of the shared services (PickFromCheckList) is the window TFLCSecim.
//
// The outputs that have no engine yet (the preview built from a text
// template, the Excel book, the XML file) keep the message of TReportOutputs.
#pragma once

#include "reports/ReportOutputs.h"

class TWidgetReportOutputs : public TReportOutputs
{
public:
    TWidgetReportOutputs();
    ~TWidgetReportOutputs() override;

    bool ShowReportText(const QString &caption, const QStringList &lines) override;
    bool ChoosePrinter(const QStringList &printers, const QString &preselected, QString &chosen) override;
    QString ChooseSaveFile(const QString &defaultExtension, const QString &filter, const QString &folder) override;
    int AskReportRun(const QString &reportName) override;
    bool PreviewReport(const fr3::PreparedReport &report, const QString &caption) override;
    bool PrintPreparedReport(const fr3::PreparedReport &report, const QString &printerName, bool dialog,
                             const QList<int> &pages, const QString &caption) override;
    bool DesignReport(TFFastReport3 &host) override;
    bool RunReportQuery(const QString &reportName) override;

    // "Text|*.txt|Tümü|*.*" as the name filters of a Qt file dialog.
    static QStringList NameFilters(const QString &filter);

private:
    bool m_pickerInstalled = false;
};

// The window classes of the report subsystem that scripts and stored rows
// open by class name.
void RegisterReportFormClasses();
