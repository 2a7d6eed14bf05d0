// The program: the application shell, the shared data module, the bill data
// module, then the point-of-sale main window, and the message loop until the
// main window closes.
//
//     zivo [--folder DIR] [--screenshot DIR] [DATABASE ARGUMENTS]
//
// --screenshot DIR signs the first waiter in without the login window, writes
// pictures of the main window and of the base dialogs into DIR and ends
// (scripts/screenshots.sh runs it under Xvfb).
//
// A program folder holding "seed.sql" loads that demo data into a database
// without departments (scripts/run-demo.sh puts it there).
#include "FormLauncher.h"
#include "Messages.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "Screenshots.h"
#include "StdForms.h"
#include "TFDM.h"
#include "TFMain.h"
#include "TFMainSeed.h"
#include "TFSDM.h"
#include "TerminalLogin.h"
#include "TouchStyle.h"
#include "WidgetPrompter.h"
#include "WidgetReportOutputs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>

namespace {

// Removes "--screenshot DIR" (or "--screenshot=DIR") and returns DIR.
QString TakeScreenshotOption(QStringList &args)
{
    QString dir;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--screenshot") && i + 1 < args.size()) {
            dir = args.at(i + 1);
            args.remove(i, 2);
            break;
        }
        if (args.at(i).startsWith(QLatin1String("--screenshot="))) {
            dir = args.at(i).mid(13);
            args.remove(i);
            break;
        }
    }
    return dir;
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZIVO"));
    SetupApplication(app);

    QStringList args = QCoreApplication::arguments();
    const QString screenshotDir = TakeScreenshotOption(args);
    progfolder::TakeProgramArguments(args);

    // Pictures are taken without a person at the screen: messages and questions
    // then go to the quiet prompter (written to the log, answered "no"), and
    // the first waiter is signed in without the login window.
    WidgetPrompter prompter;
    if (screenshotDir.isEmpty()) {
        SetPrompter(&prompter);
        TerminalLoginHook = [](QWidget *parent) { return RunTerminalLogin(parent); };
    } else {
        TerminalLoginHook = [](QWidget *) { return SignInWithoutLogin(); };
    }
    CursorHook = [](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };

    TFSDM fsdm;
    if (!fsdm.DataModuleCreate())
        return 1;
    LoadDemoSeedIfPresent();
    RegisterStdFormClasses();
    RegisterReportFormClasses();
    // The print dispatcher reaches the viewer, the printer choice and the save
    // dialog through these.
    TWidgetReportOutputs reportOutputs;
    SetReportOutputs(&reportOutputs);

    TFDM fdm;
    TFMain fmain;
    SetMainForm(&fmain);
    // A cancelled sign-in leaves the message loop (the window is already gone).
    TerminateApplicationHook = [] { QCoreApplication::exit(0); };

    if (!screenshotDir.isEmpty()) {
        fmain.show();
        // The show handler runs once the window is on screen.
        QElapsedTimer clock;
        clock.start();
        while (!fmain.ShowFinished() && !fmain.Terminated() && clock.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        return TakeScreenshots(fmain, screenshotDir) ? 0 : 1;
    }
    fmain.showMaximized();
    const int result = app.exec();
    SetMainForm(nullptr);
    return result;
}
