// Drives modal windows in tests: the next modal window that shows is handed
// to a function (which answers it, types into it or closes it).
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace testenv {

// Calls `act` with the first modal window that is not `except` to appear
// within `timeoutMs`; the test then runs the code that opens it.
inline void OnNextModal(std::function<void(QWidget *)> act, QWidget *except = nullptr, int timeoutMs = 5000)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act, except, timeoutMs] {
        QWidget *w = QApplication::activeModalWidget();
        if ((w && w != except && w->isVisible()) || clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
            if (w && w != except)
                act(w);
        }
    });
    timer->start(10);
}

}  // namespace testenv
