// Enter moves to the next control on the program's windows, as on the old
// forms. The pieces every window class shares.
#pragma once

class QKeyEvent;
class QObject;
class QWidget;

// Enter or Return, whatever modifier is held.
bool IsEnterKey(const QKeyEvent *event);
// A plain Enter or Return (the keypad's Enter included, no other modifier).
bool IsPlainEnter(const QKeyEvent *event);
// Grids and multi-line texts keep their own Enter.
bool KeepsOwnEnter(const QWidget *focused);
// True for the first delivery of a key press in `window` (to its focused
// control, or to the window when nothing has the focus), not for the
// propagation of the same press to the control's parents.
bool IsFirstKeyDelivery(const QWidget *window, const QObject *watched);

// Key preview of a window: while it is shown, the window sees every key of the
// program's controls first (as an event filter on the application).
class TKeyPreview
{
public:
    explicit TKeyPreview(QObject *window) : m_window(window) {}
    ~TKeyPreview();
    TKeyPreview(const TKeyPreview &) = delete;
    TKeyPreview &operator=(const TKeyPreview &) = delete;

    void Shown();                    // from the window's show event
    void Hidden(bool spontaneous);   // from its hide event (a minimised window keeps it)

private:
    QObject *m_window;
    bool m_on = false;
};
