// The program: the application shell, the shared data module, the bill data
// module, the sign-in, then the point-of-sale main window (built while the
// sign-in is on screen, MainStartSteps.h), and the message loop until the main
// window closes.
//
//     zivo [--folder DIR] [--screenshot DIR] [DATABASE ARGUMENTS]
//     zivo --help | --version
//
// The options are read first (CommandLine.h): --help and --version print and
// end; an unknown option or a program folder that does not exist is refused
// with a message. --screenshot DIR walks the road of one bill through the real
// windows and writes a picture of each screen into DIR, then ends
// (Screenshots.h; scripts/screenshots.sh runs it under Xvfb).
//
// A program folder holding "seed.sql" loads that demo data into a database
// without departments (scripts/run-demo.sh puts it there).
//
// The test variables (core/base/TestHooks.h: ZIVO_CLOCK_START,
// ZIVO_COMPUTERNAME, ZIVO_TEST_STOP_AFTER, ZIVO_BENCH_EXIT_AT_LOGIN,
// ZIVO_BENCH_START_GAPS) are read
// only on a demo program folder (one holding "Demo.Ini"); on any other folder
// the program keeps the system clock and the host's name whatever the
// environment says. ZIVO_BENCH_EXIT_AT_LOGIN=1 (bench/bench_startup and the
// demo folder's tests): the program ends at once when its first window
// (the sign-in, or "Otel Bilgileri" on a new database) has been drawn, so that
// the time from the start to the sign-in window can be measured.
// ZIVO_BENCH_START_GAPS=1 (bench/bench_startup): from the sign-in drawn until
// the main window is built, the program notes the longest time its event
// loop did not answer (StartGaps, below), prints it and ends without signing
// in.
#include "ui/admin/AdminTables.h"
#include "ui/admin/AdminWindows.h"
#include "pos/BillPrinting.h"
#include "core/session/BusinessDate.h"
#include "app/CommandLine.h"
#include "reports/DefaultDesigns.h"
#include "ui/designer/DesignHost.h"
#include "core/sql/ErrorLog.h"
#include "ui/forms/FormLauncher.h"
#include "ui/pos/InvoiceWindows.h"
#include "ui/pos/MainStartSteps.h"
#include "reports/Fr3Paint.h"
#include "reports/Fr3Runners.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "reports/ProgramFonts.h"
#include "app/ProgramWindows.h"
#include "core/base/Prompter.h"
#include "app/Screenshots.h"
#include "ui/forms/StdForms.h"
#include "pos/TFDM.h"
#include "ui/pos/TFMain.h"
#include "core/session/DemoSeed.h"
#include "core/session/TFSDM.h"
#include "core/base/TestHooks.h"
#include "ui/pos/TerminalLogin.h"
#include "ui/forms/TouchStyle.h"
#include "ui/forms/WidgetPrompter.h"
#include "ui/reports/TFRaporTas.h"
#include "ui/reports/WidgetReportOutputs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <link.h>


namespace {

// Ends the program when the sign-in window is first painted (start-up benchmark
// and the demo folder's start test), or with 3 when the firm facts come first.
class ExitAtLogin : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The firm facts asked before the login: said, and the start ends there.
        if (event->type() == QEvent::Paint && watched->isWidgetType() && watched->inherits("TFOtel")) {
            std::printf("firm facts asked\n");
            std::fflush(stdout);
            std::_Exit(3);
        }
        if (event->type() == QEvent::Paint && watched->isWidgetType() && watched->inherits("TFTSLogin")) {
            int objects = 0;
            dl_iterate_phdr([](dl_phdr_info *, size_t, void *n) { return ++*static_cast<int *>(n), 0; }, &objects);
            std::printf("login shown, %d shared objects\n", objects);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};

// How long the event loop stays deaf while the main window is built behind
// the sign-in: from the sign-in's first paint a probe event is posted again
// each time it arrives, and the longest time one waited for its delivery is
// noted (the build's steps are posted alike, and a key or a touch on the
// sign-in is dispatched between two rounds of them, so it waits as long).
// (A timer would not do: Qt lets a timer that has fired wait while posted
// events keep coming.) When the start has built the whole window the figures
// are printed and the program ends.
class StartGaps : public QObject
{
public:
    StartGaps(const MainStart *start, QObject *parent) : QObject(parent), m_start(start) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_clock.isValid() && event->type() == QEvent::Paint && watched->isWidgetType() &&
            watched->inherits("TFTSLogin")) {
            m_clock.start();
            post();
        }
        return false;
    }
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_postedAt);
        ++m_probes;
        if (!m_start->Complete()) {
            post();
            return true;
        }
        std::printf("window built after %.1f ms, longest gap %.1f ms, %d probes, %d steps\n", now / 1e6,
                    m_longest / 1e6, m_probes, m_start->StepsDone());
        std::fflush(stdout);
        std::_Exit(0);
    }

private:
    void post()
    {
        m_postedAt = m_clock.nsecsElapsed();
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

    const MainStart *m_start;
    QElapsedTimer m_clock;
    qint64 m_postedAt = 0;
    qint64 m_longest = 0;
    int m_probes = 0;
};

// A refusal before the program starts: on the error output, and in a box
// when there is a screen to show it on.
int Refuse(int &argc, char **argv, const QString &text, bool withUsage)
{
    QTextStream err(stderr);
    err << text << Qt::endl;
    if (withUsage)
        err << Qt::endl << UsageText();
    err.flush();
    const bool screen = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (screen && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
        QApplication app(argc, argv);
        QMessageBox::critical(nullptr, QStringLiteral("ZIVO"), text);
    }
    return 2;
}

// The user reports and the bill templates the program ships go into a new
// program folder ("Rpr\", "Tsr\"; the templates in the workstation's width);
// a file the folder already holds is kept. One that cannot be written is
// logged: its menu entry says the file is missing when it is chosen.
void ShipReportFiles()
{
    QStringList failed;
    EnsureDefaultUserReports(&failed);
    EnsureDefaultTemplates(FSDM ? FSDM->DB : nullptr);
    for (const QString &path : failed)
        errorlog::Write(QString(), path + QStringLiteral(" yazılamadı"));
}

// The program's faces come from its font packages (fonts-dejavu-core,
// fonts-liberation2); a file that is not there is written to the error log:
// its windows or reports then show the machine's fonts.
void NoteMissingFonts()
{
    for (const QString &path : programfonts::Missing())
        errorlog::Write(QString(), QStringLiteral("Yazı tipi dosyası yüklenemedi: ") + path);
}

}  // namespace

int main(int argc, char *argv[])
{
    // The program's own options before anything needs a screen.
    QStringList rawArgs;
    for (int i = 0; i < argc; ++i)
        rawArgs << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = ReadCommandLine(rawArgs);
    switch (line.action) {
    case CommandLine::Action::Help:
        QTextStream(stdout) << UsageText();
        return 0;
    case CommandLine::Action::Version:
        QTextStream(stdout) << VersionText() << Qt::endl;
        return 0;
    case CommandLine::Action::Error:
        return Refuse(argc, argv, line.error, true);
    case CommandLine::Action::Run:
        break;
    }
    // A mistyped folder is never made: every working file would go there.
    if (const QString problem = CheckProgramFolder(line); !problem.isEmpty())
        return Refuse(argc, argv, problem, false);
    // The test variables steer a demo folder only, and are decided before
    // anything reads the clock or the workstation's name.
    if (CheckDemoFolder(ProgramFolderOf(line)).isEmpty())
        testhooks::AllowEnvironment();

    // The till prints all day: the heap keeps what a printed page's output
    // frees for the next page.
    fr3::KeepHeapForPages();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZIVO"));
    if (testhooks::Value("ZIVO_BENCH_EXIT_AT_LOGIN") == QLatin1String("1"))
        app.installEventFilter(new ExitAtLogin(&app));
    SetupApplication(app);
    // Qt took its own options (-platform ...) from argv; the rest is ours.
    const QString screenshotDir = line.screenshotDir;
    QStringList args = QCoreApplication::arguments();
    args = ReadCommandLine(args).rest;
    progfolder::TakeProgramArguments(args);
    // The picture run signs in without a PIN and pays a bill: a folder that
    // is not a demo folder is refused before anything is opened or written.
    if (!screenshotDir.isEmpty())
        if (const QString problem = CheckDemoFolder(progfolder::ProgramFolder()); !problem.isEmpty()) {
            QTextStream(stderr) << problem << Qt::endl;
            return 2;
        }

    // Pictures are taken without a person at the screen: messages and questions
    // then go to the quiet prompter (written to the log, answered "no"), and
    // the first waiter is signed in once the login window was pictured.
    WidgetPrompter prompter;
    if (screenshotDir.isEmpty()) {
        SetPrompter(&prompter);
        TerminalLoginHook = [](TFDM &fdm, QWidget *parent) { return RunTerminalLogin(fdm, parent); };
    } else {
        InstallScreenshotSignIn(screenshotDir);
    }
    CursorHook = [](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };

    // Before the start-up, which opens the database choice when
    // "Database.Ini" names no usable database.
    InstallAdminWindows();
    TFSDM fsdm;
    if (!fsdm.DataModuleCreate())
        return 1;
    LoadDemoSeedIfPresent();
    ShipReportFiles();
    NoteMissingFonts();
    // A firm without a name is asked for its facts (not during a picture
    // run), once the demo data, which names its firm, is in.
    if (screenshotDir.isEmpty()) {
        AskFirmFactsHook = [] { OpenFirmFacts(); };
        CoreValues.FirmName = GetFirmName();
    }
    // A marker file copied into a real folder does not make its database a
    // demo one.
    if (!screenshotDir.isEmpty())
        if (const QString problem = CheckDemoDatabase(); !problem.isEmpty()) {
            QTextStream(stderr) << problem << Qt::endl;
            return 2;
        }
    InstallProgramWindows();

    TFDM fdm(fsdm.DB);
    // A cancelled sign-in leaves the message loop (the window is already gone).
    TerminateApplicationHook = [] { QCoreApplication::exit(0); };

    if (!screenshotDir.isEmpty()) {
        // The pictures show the sign-in over the main window: the window
        // first, and its show handler signs in.
        TFMain fmain;
        fmain.UseBillOutputs(&WindowBillOutputs());
        SetMainForm(&fmain);
        // The whole screen, as at a till (Xvfb has no window manager to
        // maximize it), when the screen is of a till's size.
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (screen && screen->availableSize().width() >= 1024 && screen->availableSize().height() >= 700)
            fmain.setGeometry(screen->availableGeometry());
        fmain.show();
        // The show handler runs once the window is on screen.
        QElapsedTimer clock;
        clock.start();
        while (!fmain.ShowFinished() && !fmain.Terminated() && clock.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        const bool taken = TakeScreenshots(fmain, screenshotDir);
        SetMainForm(nullptr);
        return taken ? 0 : 1;
    }
    // The sign-in first; the main window is built while it is on screen
    // and shown once a waiter signed in. A cancelled sign-in ends here.
    MainStart start(FSDM ? FSDM->DB : nullptr);
    if (testhooks::Value("ZIVO_BENCH_START_GAPS") == QLatin1String("1"))
        app.installEventFilter(new StartGaps(&start, &app));
    const std::unique_ptr<TFMain> fmain = start.Run();
    if (!fmain)
        return 0;
    const int result = app.exec();
    SetMainForm(nullptr);
    return result;
}
