// The outputs of the print dispatcher that are windows: the text viewer
// TFCikti, the printer choice TFDosCikti and the save dialog. The program
// installs one at start-up:
//
//     TWidgetReportOutputs outputs;
//     SetReportOutputs(&outputs);
//
// The outputs that have no engine yet (the FastReport preview and designs, the
// Excel book, the XML file) keep the message of TReportOutputs.
#pragma once

#include "ReportOutputs.h"

class TWidgetReportOutputs : public TReportOutputs
{
public:
    bool ShowReportText(const QString &caption, const QStringList &lines) override;
    bool ChoosePrinter(const QStringList &printers, const QString &preselected, QString &chosen) override;
    QString ChooseSaveFile(const QString &defaultExtension, const QString &filter, const QString &folder) override;

    // "Text|*.txt|Tümü|*.*" as the name filters of a Qt file dialog.
    static QStringList NameFilters(const QString &filter);
};

// The window classes of the report subsystem that scripts and stored rows
// open by class name.
void RegisterReportFormClasses();
