#include "app/ProgramWindows.h"

#include "ui/admin/AdminTables.h"
#include "ui/designer/DesignHost.h"
#include "ui/forms/FormLauncher.h"
#include "reports/Fr3Host.h"
#include "reports/Fr3Runners.h"
#include "ui/forms/GridOutputs.h"
#include "ui/pos/InvoiceWindows.h"
#include "core/session/Messages.h"
#include "ui/forms/StdForms.h"
#include "ui/reports/TFCikti.h"
#include "ui/pos/TFMain.h"
#include "reports/ReportGlobals.h"
#include "ui/reports/TFRaporSec.h"
#include "ui/reports/TFRaporTas.h"
#include "core/session/TDDSet.h"
#include "ui/reports/WidgetReportOutputs.h"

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
    // Text files of the program folder are edited in the program's own
    // editor, never in a desktop program (a way out of the till screen).
    OpenInNotepadHook = [](const QString &path) { return ShowTextFileEditor(path); };
    OpenReportDesignerHook = [](QWidget *parent) { ShowReportDesigner(QString(), parent); };
    // The change log sends a logged statement to the SQL report designer.
    TFLog::OpenSqlDesigner = [](const QString &sql) { ShowReportDesigner(sql, MainForm()); };
    InstallGridReportWindows();
}

void InstallGridReportWindows()
{
    gridout::OpenReportChooser = [](const gridout::ReportSources &s) {
        TFFastReport3 host;
        host.SetDataSet(1, s.list);
        host.SetDataSet(2, s.recordDetail);
        host.SetDataSet(3, s.detail);
        host.SetDataSet(4, s.balance);
        if (TDDSet *branches = BranchTable ? BranchTable() : nullptr; branches && branches->Active())
            host.SetDataSet(6, branches);
        return ShowReportChooser(s.windowName, host, s.view, s.list);
    };
    gridout::OpenSqlDesigner = [](const QString &statement, QWidget *parent) { ShowReportDesigner(statement, parent); };
}
