// The program: the application shell, the shared data module, then the
// point-of-sale windows in the main window frame.
//
//     zivo [--folder DIR] [--screenshot DIR] [DATABASE ARGUMENTS]
//
// --screenshot DIR writes pictures of the main window frame and of the base
// dialogs into DIR and ends (scripts/screenshots.sh runs it under Xvfb).
#include "FormLauncher.h"
#include "MainFrame.h"
#include "Messages.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "Screenshots.h"
#include "StdForms.h"
#include "TFSDM.h"
#include "TouchStyle.h"
#include "WidgetPrompter.h"
#include "WidgetReportOutputs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>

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
    // then go to the quiet prompter (written to the log, answered "no").
    WidgetPrompter prompter;
    if (screenshotDir.isEmpty())
        SetPrompter(&prompter);
    CursorHook = [](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };

    TFSDM fsdm;
    if (!fsdm.DataModuleCreate())
        return 1;
    RegisterStdFormClasses();
    RegisterReportFormClasses();
    // The print dispatcher reaches the viewer, the printer choice and the save
    // dialog through these.
    TWidgetReportOutputs reportOutputs;
    SetReportOutputs(&reportOutputs);

    TMainFrame frame;
    SetMainForm(&frame);
    frame.setWindowTitle(ApplicationTitle());
    // The point-of-sale screen takes this place.
    auto *label = new QLabel(QStringLiteral("Veritabanı: ") + CurrentDatabaseName() + QStringLiteral("\nİş günü: ") +
                             ProgramDate().toString(QStringLiteral("dd.MM.yyyy")));
    label->setAlignment(Qt::AlignCenter);
    frame.SetContent(label);
    frame.show();

    if (!screenshotDir.isEmpty())
        return TakeScreenshots(frame, screenshotDir) ? 0 : 1;
    return app.exec();
}
