/*
 * Helpers for Enter-as-next-control: key tests, controls that keep Enter, first-delivery
 * detection, and an application-wide key filter held while a window is shown.
 */
#include "ui/forms/EnterKey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

bool IsEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool IsPlainEnter(const QKeyEvent *event)
{
    // Masking out the keypad flag lets the keypad Enter count as plain; any other modifier makes
    // it not plain.
    return IsEnterKey(event) && !(event->modifiers() & ~Qt::KeypadModifier);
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
    // With no focused control, the window itself receives the key first.
    const QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    return w == target && w->window() == window;
}

TKeyPreview::~TKeyPreview()
{
    if (m_on)
        qApp->removeEventFilter(m_window);
}

void TKeyPreview::Shown()
{
    if (m_on)
        return;
    qApp->installEventFilter(m_window);
    m_on = true;
}

void TKeyPreview::Hidden(bool spontaneous)
{
    // A spontaneous hide from the window system keeps the filter; m_on keeps install and remove
    // paired.
    if (!m_on || spontaneous)
        return;
    qApp->removeEventFilter(m_window);
    m_on = false;
}
