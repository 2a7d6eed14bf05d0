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
#pragma once

#include <QString>
#include <QStringList>

class TDDSet;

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
    // A ".FR3" report design over a data set.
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

protected:
    // "<what> henüz kullanılamıyor: <name>" in an information box.
    static void NotAvailable(const QString &what, const QString &name);
};

// The outputs in force (never null).
TReportOutputs *ReportOutputs();
// Installs the outputs (not owned); nullptr restores the built-in ones.
void SetReportOutputs(TReportOutputs *outputs);
