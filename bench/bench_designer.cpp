// Loading a window's stored design: 200 FORMDETAY rows (new labels and
// edits, moved controls, controls put on a panel) and a script with event
// bindings, onto a fresh window each time; the engine comes from
// ZIVO_TEST_ENGINE (sqlite|pg) as in the tests. Target: under 50 ms.
#include "script/PascalScripter.h"
#include "ui/designer/ScriptLibrary.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "ui/designer/TRivuvezDesigner.h"
#include "tests/common/TestEnv.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

// The name links the stored FORMDETAY and FORMLAR rows to the dialog each round builds, which
// takes it as its object name.
const QString kForm = QStringLiteral("FBenchDesign");

bool StoreDesign()
{
    for (int i = 0; i < 200; ++i) {
        // The first 20 names, Edit0 to Edit19, match the line edits each round creates, so those
        // rows act on existing controls; Ctl20 to Ctl199 are new ones.
        const QString name = i < 20 ? QStringLiteral("Edit%1").arg(i) : QStringLiteral("Ctl%1").arg(i);
        // Odd i gives a text edit and even i a label, so there are 100 of each.
        const QString cls = i % 2 ? QStringLiteral("TcxDBTextEdit") : QStringLiteral("TcxLabel");
        // Every i divisible by 3 (0, 3, 6, …) goes on Panel3, the root; the rest go on Panel1
        // inside it.
        const QString parent = i % 3 ? QStringLiteral("Panel1") : QStringLiteral("Panel3");
        // Controls sit 40 to a row in 10 px steps, rows 25 px apart: i = 85 gives SOL 50 and UST
        // 50.
        RunSQL(QStringLiteral("INSERT INTO FORMDETAY (FORMADI, OBJEADI, CLASSNAME, SOL, UST, GENISLIK, YUKSEKLIK, GORUNUR, "
                              "PARENT, CAPTION, SIRALAMA, ALANADI, TABLOADI) VALUES (") +
               SQLQuote(kForm) + QLatin1Char(',') + SQLQuote(name) + QLatin1Char(',') + SQLQuote(cls) + QLatin1Char(',') +
               QString::number(i % 40 * 10) + QLatin1Char(',') + QString::number(i / 40 * 25) +
               QStringLiteral(", 60, 22, 1, ") + SQLQuote(parent) + QStringLiteral(", 'Etiket', ") +
               QString::number(i % 7) + QStringLiteral(", 'ADI', 'tDBG')"));
    }
    // The before-show handler sets Edit1, which every fresh window has.
    QString script = QStringLiteral("procedure onFormBeforeShow; begin Edit1.Text := 'x'; end;\n");
    QString events;
    for (int i = 0; i < 20; ++i) {
        script += QStringLiteral("procedure Edit%1Change(Sender: TObject); begin inherited; end;\n").arg(i);
        // Each binding is control, event and handler, ended by CRLF, for example
        // "Edit3,OnChange,Edit3Change".
        events += QStringLiteral("Edit%1,OnChange,Edit%1Change\r\n").arg(i);
    }
    RunSQL(QStringLiteral("INSERT INTO FORMLAR (FORMADI, FSCRIPT, SCRIPTEVENTS) VALUES (") + SQLQuote(kForm) +
           QLatin1Char(',') + SQLQuote(script) + QLatin1Char(',') + SQLQuote(events) + QLatin1Char(')'));
    return true;
}

void BM_LoadDesign200(benchmark::State &state)
{
    for (auto _ : state) {
        QDialog form;
        form.setObjectName(kForm);
        // Both parent names the rows use exist: Panel3 is the root and Panel1 sits inside it.
        auto *root = new QWidget(&form);
        root->setObjectName(QStringLiteral("Panel3"));
        auto *panel = new QWidget(root);
        panel->setObjectName(QStringLiteral("Panel1"));
        for (int i = 0; i < 20; ++i)
            (new QLineEdit(root))->setObjectName(QStringLiteral("Edit%1").arg(i));
        // The designer is parented to the dialog, so it goes with it at the end of each round.
        auto *d = new TRivuvezDesigner(&form);
        d->CreateScripter();
        d->SetConnection(FSDM->DB);
        d->SetRoot(root);
        RegisterScriptLibrary(*d->Scripter());
        d->LoadDesign();
        // A script that failed to compile fails the run and ends the loop.
        if (!d->Scripter()->Compiled()) {
            state.SkipWithError("script not compiled");
            return;
        }
    }
}
BENCHMARK(BM_LoadDesign200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // Offscreen unless the caller chose a platform, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testenv::Workspace ws;
    if (!ws.ok()) {
        fprintf(stderr, "workspace: %s\n", qPrintable(ws.error()));
        return 1;
    }
    // The design is stored once; every round loads the same rows onto a new window.
    if (!ws.start() || !FSDM->DB->Database().isOpen() || !StoreDesign()) {
        fprintf(stderr, "start-up failed\n");
        return 1;
    }
    fprintf(stderr, "engine: %s\n", qPrintable(testenv::EngineName()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
