/*
 * Answers three questions for key handling: whether a key press is a bare Enter, whether the
 * focused widget uses Enter itself, and whether a watched object is the first widget to get a
 * window's key events.
 */
#include "EnterKey.h"

#include <QKeyEvent>
#include <QWidget>

bool IsPlainEnter(const QKeyEvent *event)
{
    // Keypad Enter carries KeypadModifier, so that bit alone is allowed, while Shift, Ctrl or Alt
    // with Enter fail.
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           !(event->modifiers() & ~Qt::KeypadModifier);
}

bool KeepsOwnEnter(const QWidget *focused)
{
    return focused && (focused->inherits("QAbstractItemView") || focused->inherits("QTextEdit") ||
                       focused->inherits("QPlainTextEdit"));
}

bool IsFirstKeyDelivery(const QWidget *window, const QObject *watched)
{
    if (!watched->isWidgetType())
        return false;
    const auto *w = static_cast<const QWidget *>(watched);
    const QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    return w == target && w->window() == window;
}
