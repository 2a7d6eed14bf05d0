// Drives modal windows in tests: the next modal window that shows is handed
// to a function (which answers it, types into it or closes it).
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace testenv {

// Calls `act` with the first modal window that is not `except` and is shown
// within `timeoutMs`; the test then runs the code that opens it. A watch that
// meets no window ends after its time-out without acting; a test that knows no
// window will come ends it at once with CancelModalWatch.
inline QPointer<QTimer> OnNextModal(std::function<void(QWidget *)> act, QWidget *except = nullptr, int timeoutMs = 5000)
{
    auto *timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // Guarded: a window made after `except` is gone may take its address.
    const QPointer<QWidget> skip(except);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act, skip, timeoutMs] {
        QWidget *w = QApplication::activeModalWidget();
        const bool shown = w && w != skip.data() && w->isVisible();
        if (!shown && clock->elapsed() <= timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        if (shown)
            act(w);
    });
    timer->start(10);
    return timer;
}

// Ends a watch that has not met its window (nothing when it has).
inline void CancelModalWatch(const QPointer<QTimer> &watch)
{
    if (!watch)
        return;
    watch->stop();
    watch->deleteLater();
}

}  // namespace testenv
