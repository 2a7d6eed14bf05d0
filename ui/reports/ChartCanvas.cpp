/*
 * Loads the chart module on first use and makes canvases through its exported entry. LoadModule
 * tries the program's folder first, then the build-time path, and collects why each one failed.
 * MakeChartCanvas keeps the result in a function-local static, so loading runs once per process,
 * and every later call reports the same failure.
 */
#include "ui/reports/ChartCanvas.h"

#include <QCoreApplication>
#include <QLibrary>

#ifndef ZIVO_CHART_MODULE
#define ZIVO_CHART_MODULE ""
#endif

namespace {

struct Module {
    MakeChartCanvasFunction make = nullptr;
    QString error;
};

// The module beside the program, else where the build put it.
Module LoadModule()
{
    Module m;
    QStringList tried;
    for (const QString &path : {QCoreApplication::applicationDirPath() + QStringLiteral("/zivochart"),
                                QStringLiteral(ZIVO_CHART_MODULE)}) {
        // An empty ZIVO_CHART_MODULE, the default when the build gives none, leaves only the
        // program's folder to try.
        if (path.isEmpty())
            continue;
        QLibrary lib(path);
        if (!lib.load()) {
            tried << lib.errorString();
            continue;
        }
        m.make = reinterpret_cast<MakeChartCanvasFunction>(lib.resolve(ZIVO_CHART_CANVAS_ENTRY));
        if (m.make)
            return m;
        tried << path + QStringLiteral(": ") + QStringLiteral(ZIVO_CHART_CANVAS_ENTRY) + QStringLiteral(" yok");
    }
    m.error = QStringLiteral("Grafik modülü (zivochart) yüklenemedi, grafik çizilemez. ") + tried.join(QStringLiteral("; "));
    return m;
}

}  // namespace

ChartCanvas *MakeChartCanvas(QWidget *parent, QString *error)
{
    // Initialised on the first call only; a failed load is never retried.
    static const Module module = LoadModule();
    if (!module.make) {
        if (error)
            *error = module.error;
        return nullptr;
    }
    return module.make(parent);
}
