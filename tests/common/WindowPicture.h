// For the window tests: events let through until a window has settled, and
// its picture for the screenshot run (ZIVO_SCREENSHOTS names the folder;
// nothing is written without it). Header only.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace testenv {

// Lets the pending events (layouts, paints, queued calls) run.
inline void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// A picture of a window for the screenshot run (nothing otherwise).
inline void Picture(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("ZIVO_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    Settle();
    const QString path = QDir(dir).filePath(QLatin1String(name));
    if (w->grab().save(path))
        qInfo("wrote %s", qPrintable(path));
    else
        qWarning("could not write %s", qPrintable(path));
}

}  // namespace testenv
