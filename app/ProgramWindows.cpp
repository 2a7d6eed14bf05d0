#include "ProgramWindows.h"

#include "AdminTables.h"
#include "DesignHost.h"
#include "FormLauncher.h"
#include "Fr3Runners.h"
#include "InvoiceWindows.h"
#include "StdForms.h"
#include "TFMain.h"
#include "TFRaporTas.h"
#include "WidgetReportOutputs.h"

void InstallProgramWindows()
{
    RegisterStdFormClasses();
    RegisterReportFormClasses();
    // The base windows load their stored designs and run their scripts.
    InstallDesigner();
    // The print dispatcher reaches the viewer, the printer choice and the save
    // dialog through these.
    static TWidgetReportOutputs reportOutputs;
    SetReportOutputs(&reportOutputs);
    // The main window's report items run the user reports.
    RunUserReportHook = [](const QString &reportFile) { RunUserReport(reportFile); };
    OpenReportDesignerHook = [](QWidget *parent) { ShowReportDesigner(QString(), parent); };
    // The change log sends a logged statement to the SQL report designer.
    TFLog::OpenSqlDesigner = [](const QString &sql) { ShowReportDesigner(sql, MainForm()); };
    // The bill printing reaches the invoice card and the print language window.
    InstallInvoiceWindows();
}
