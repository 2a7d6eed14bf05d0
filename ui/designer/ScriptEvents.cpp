/*
 * Binds script routines to component events by reading "component,event,routine" lines, picking a
 * Kind for each from the event name and the target's type, and attaching an EventRelay as a child
 * of the target. A relay either filters input events (the target's own, or for an action the
 * widgets that show it) or is connected to a Qt signal through its fire slot. Both paths end in
 * runWith, which passes Sender plus the event's values, cut to the routine's declared parameter
 * count, to the EventRunner. The placement taken from the routine's calls to inherited decides
 * whether the routine runs before, after or instead of the component's own handling. Binding
 * always unbinds first, so relays for one form never stack.
 */
#include "ui/designer/ScriptEvents.h"

#include "core/session/Messages.h"
#include "script/PascalScripter.h"
#include "ui/designer/QtBridge.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QRegularExpression>
#include <QWidget>

using pascal::Value;

namespace {

// What an event of the old components is in Qt.
enum class Kind { ButtonClick, ActionClick, Click, DblClick, Enter, Exit, KeyPress, KeyDown, KeyUp, MouseDown, MouseUp, Signal };

// Meta and other modifiers are dropped; for example Shift+Ctrl gives 1 | 4 = 5.
int ShiftState(Qt::KeyboardModifiers m)
{
    // The old set ssShift, ssAlt, ssCtrl as bits 0, 1, 2.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::AltModifier ? 2 : 0) | (m & Qt::ControlModifier ? 4 : 0);
}

// The left button and any button other than right or middle map to 0.
int MouseButton(Qt::MouseButton b)
{
    // mbLeft, mbRight, mbMiddle.
    return b == Qt::RightButton ? 1 : b == Qt::MiddleButton ? 2 : 0;
}

// The relay's parent is its target, so it is destroyed with the component; m_kind decides whether
// it works as an event filter or only as a signal receiver.
class EventRelay : public QObject
{
    Q_OBJECT
public:
    EventRelay(QObject *target, Kind kind, QString routine, EventPlacement placement, int params, EventRunner run)
        : QObject(target), m_kind(kind), m_routine(std::move(routine)), m_placement(placement), m_params(params),
          m_run(std::move(run))
    {
        setObjectName(QStringLiteral("scriptEventRelay"));
        // Signal bindings are reached only through fire, so they install no filter.
        if (kind != Kind::Signal)
            target->installEventFilter(this);
        // A shortcut reaches the action itself, but clicks and Return arrive at the widgets that
        // show it, so those widgets are filtered too; the list is taken once, here.
        if (kind == Kind::ActionClick) {
            // The menus, menu bars and tool buttons that show the action.
            for (QObject *o : static_cast<QAction *>(target)->associatedObjects()) {
                if (auto *w = qobject_cast<QWidget *>(o)) {
                    // Held as QPointer so the destructor can skip widgets deleted in the meantime.
                    m_widgets << w;
                    w->installEventFilter(this);
                }
            }
        }
    }
    // Only the action's widgets are handled here; UnbindScriptEvents removes the filter on the
    // target before deleting the relay.
    ~EventRelay() override
    {
        for (const QPointer<QWidget> &w : std::as_const(m_widgets))
            if (w)
                w->removeEventFilter(this);
    }

public Q_SLOTS:
    // The signal's own arguments are not forwarded, so a signal-bound routine gets at most Sender.
    void fire()
    {
        std::vector<Value> args;
        runWith(args);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // While deliver runs the component's own handling, every event is let through untouched,
        // so one input cannot run the routine twice.
        if (m_inside)
            return false;
        // Tested before the parent check because an action's clicks are watched on its associated
        // widgets, not on the action.
        if (m_kind == Kind::ActionClick)
            return actionClick(watched, event);
        // Every other kind reacts only to its own target's events.
        if (watched != parent())
            return false;
        switch (m_kind) {
        case Kind::ActionClick:
            return false;
        case Kind::ButtonClick:
            return buttonClick(static_cast<QAbstractButton *>(watched), event);
        case Kind::Click:
            // Any left-button release on the target counts as a click, wherever the button was
            // pressed.
            if (event->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                return placed(watched, event, {});
            return false;
        case Kind::DblClick:
            if (event->type() == QEvent::MouseButtonDblClick)
                return placed(watched, event, {});
            return false;
        case Kind::Enter:
            // Top returns false here, so focus changes still go on normally after the routine.
            return event->type() == QEvent::FocusIn && placed(watched, event, {});
        case Kind::Exit:
            return event->type() == QEvent::FocusOut && placed(watched, event, {});
        case Kind::KeyPress:
            // Only keys that produce text count: arrows or a bare Shift have empty text and are
            // ignored.
            if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent *>(event)->text().isEmpty())
                return keyPress(watched, static_cast<QKeyEvent *>(event));
            return false;
        case Kind::KeyDown:
        case Kind::KeyUp:
            if (event->type() == (m_kind == Kind::KeyDown ? QEvent::KeyPress : QEvent::KeyRelease))
                return keyCode(watched, static_cast<QKeyEvent *>(event));
            return false;
        case Kind::MouseDown:
        case Kind::MouseUp:
            if (event->type() == (m_kind == Kind::MouseDown ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease)) {
                const auto *m = static_cast<QMouseEvent *>(event);
                // Arguments follow the order Button, Shift, X, Y; for example a right click with
                // Ctrl at (10.6, 20) gives 1, 4, 10, 20.
                return placed(watched, event,
                              {Value(int64_t(MouseButton(m->button()))), Value(int64_t(ShiftState(m->modifiers()))),
                               Value(int64_t(m->position().x())), Value(int64_t(m->position().y()))});
            }
            return false;
        case Kind::Signal:
            break;
        }
        return false;
    }

private:
    // Runs the routine with Sender and `extra` as far as it declares parameters.
    void runWith(std::vector<Value> &extra)
    {
        // With no declared parameters the routine gets no arguments at all. Otherwise Sender comes
        // first and the list is cut. For example, a KeyDown routine with two parameters gets
        // Sender and Key, and Shift is dropped.
        std::vector<Value> args;
        if (m_params > 0) {
            args.push_back(WrapObject(parent()));
            for (Value &v : extra)
                args.push_back(v);
            if (int(args.size()) > m_params)
                args.resize(size_t(m_params));
        }
        m_run(m_routine, args);
        // Writes var results back into extra, shifted past Sender, which is how keyPress and
        // keyCode see a changed key; values cut off by the resize are left as they were.
        for (size_t i = 1; i < args.size() && i - 1 < extra.size(); ++i)
            extra[i - 1] = args[i];
    }

    // The component's own handling of the event, now (Bottom placement).
    bool deliver(QObject *watched, QEvent *event)
    {
        m_inside = true;
        // QObject::event is called directly, so filters installed on the component, the window's
        // among them, do not see this delivery.
        const bool handled = watched->event(event);
        m_inside = false;
        return handled;
    }

    // Returning true swallows the event: for Bottom the component has already handled it through
    // deliver, while Top returns false so normal delivery follows the routine.
    bool placed(QObject *watched, QEvent *event, std::vector<Value> extra)
    {
        // The routine may destroy the component and with it this relay, so nothing of the relay is
        // touched once guard is null.
        const QPointer<QObject> guard(this);
        switch (m_placement) {
        case EventPlacement::Bottom:
            deliver(watched, event);
            if (guard)
                runWith(extra);
            return true;
        case EventPlacement::Top:
            runWith(extra);
            return false;
        case EventPlacement::Replace: {
            // The routine takes the window's place: the control still does
            // its own work with the input, with its signals blocked so that
            // the window's handlers stay silent; filters installed before
            // this one (the window's) do not see the event.
            runWith(extra);
            if (!guard)
                return true;
            const QPointer<QObject> alive(watched);
            if (!alive)
                return true;
            // Every signal of the component is blocked only until quiet leaves scope at the end of
            // this case.
            const QSignalBlocker quiet(watched);
            deliver(watched, event);
            return true;
        }
        }
        return false;
    }

    // A button's click comes with the release of the mouse inside it (or of
    // the space key) while it is down; the replaced click never reaches it.
    bool buttonClick(QAbstractButton *b, QEvent *event)
    {
        // The test mirrors the button's own click rule; isDown still holds because the filter sees
        // the release before the button does.
        bool clicks = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *m = static_cast<QMouseEvent *>(event);
            clicks = m->button() == Qt::LeftButton && b->isDown() && b->rect().contains(m->position().toPoint());
        } else if (event->type() == QEvent::KeyRelease) {
            const auto *k = static_cast<QKeyEvent *>(event);
            clicks = k->key() == Qt::Key_Space && !k->isAutoRepeat() && b->isDown();
        }
        if (!clicks || m_placement == EventPlacement::Bottom)
            return false;   // Bottom: the routine follows the clicked signal
        const QPointer<QAbstractButton> alive(b);
        std::vector<Value> none;
        runWith(none);
        // Top returns false so the button receives the release and emits clicked as usual.
        if (m_placement == EventPlacement::Top || !alive)
            return false;
        // Replace swallows the release, so the button is taken out of its pressed state here,
        // where it would otherwise stay down.
        b->setDown(false);
        return true;
    }

    // Whether the event will trigger the action: its shortcut, a click on it in
    // a menu, a menu bar or a tool button, Return or Enter on it in a menu.
    bool triggers(QObject *watched, QEvent *event) const
    {
        auto *action = static_cast<QAction *>(parent());
        // A disabled action never triggers, so its routine never runs either.
        if (!action->isEnabled())
            return false;
        if (watched == action)
            return event->type() == QEvent::Shortcut;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *m = static_cast<QMouseEvent *>(event);
            if (m->button() != Qt::LeftButton)
                return false;
            const QPoint pos = m->position().toPoint();
            // Items that carry a submenu open it instead of triggering, so they do not count.
            if (auto *menu = qobject_cast<QMenu *>(watched))
                return menu->actionAt(pos) == action && !action->menu();
            if (auto *bar = qobject_cast<QMenuBar *>(watched))
                return bar->actionAt(pos) == action && !action->menu();
            if (auto *button = qobject_cast<QToolButton *>(watched))
                return button->defaultAction() == action && button->isDown() && button->rect().contains(pos);
            return false;
        }
        // Only menus take Return or Enter; key presses on a menu bar or tool button never count.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (auto *menu = qobject_cast<QMenu *>(watched))
                return (key == Qt::Key_Return || key == Qt::Key_Enter) && menu->activeAction() == action &&
                       !action->menu();
        }
        return false;
    }

    // Top: the routine, then the action triggers as usual. Replace: the
    // routine, then the menu or button does its work with the action's
    // signals blocked, so the window's own handlers stay silent. Bottom: the
    // routine follows the triggered signal.
    bool actionClick(QObject *watched, QEvent *event)
    {
        // Bottom is served by the triggered signal connected in BindScriptEvents, so the filter
        // stays out of it.
        if (m_placement == EventPlacement::Bottom || !triggers(watched, event))
            return false;
        const QPointer<QAction> action(static_cast<QAction *>(parent()));
        std::vector<Value> none;
        runWith(none);
        if (m_placement == EventPlacement::Top || !action)
            return false;
        // The action's signals are blocked, not the widget's, so the menu or button still closes
        // and updates while triggered and toggled reach no slot.
        const QSignalBlocker quiet(action.data());
        deliver(watched, event);
        return true;
    }

    bool keyPress(QObject *watched, QKeyEvent *k)
    {
        // extra[0] is the key as a var text. Under Bottom the component has already taken the key,
        // so a change made by the routine has no effect.
        std::vector<Value> extra{Value(k->text())};
        if (m_placement == EventPlacement::Bottom) {
            deliver(watched, k);
            runWith(extra);
            return true;
        }
        const QPointer<QObject> alive(watched);
        runWith(extra);
        if (!alive)
            return true;
        const QString key = extra[0].toString();
        // An empty key or #0 swallows the event, and the component never sees it.
        if (key.isEmpty() || key == QString(QChar(0)))
            return true;
        if (key != k->text()) {
            // The routine changed the key: the component gets the new one.
            QKeyEvent changed(QEvent::KeyPress, 0, k->modifiers(), key);
            deliver(watched, &changed);
            return true;
        }
        // An unchanged key lets the original event go on to the component and later filters.
        return false;
    }

    bool keyCode(QObject *watched, QKeyEvent *k)
    {
        // Top and Replace act alike here: the component gets the key unless the routine set it to
        // 0; a changed Shift value is ignored.
        std::vector<Value> extra{Value(int64_t(k->key())), Value(int64_t(ShiftState(k->modifiers())))};
        if (m_placement == EventPlacement::Bottom) {
            deliver(watched, k);
            runWith(extra);
            return true;
        }
        runWith(extra);
        return extra[0].toInt() == 0;
    }

    Kind m_kind;
    QString m_routine;
    EventPlacement m_placement;
    // The routine's declared parameter count, which runWith uses to cut its argument list.
    int m_params;
    EventRunner m_run;
    // True only while deliver runs; read by eventFilter.
    bool m_inside = false;
    QList<QPointer<QWidget>> m_widgets;
};

// The signal of a component that an event name stands for.
QMetaMethod SignalFor(QObject *c, const QString &upperEvent)
{
    // The candidate list is tried in order across every signal of the class, inherited ones
    // included, and the first name found wins. For example, a line edit's OnChange gets
    // textChanged and a check box's OnChange gets toggled.
    QStringList names;
    if (upperEvent == QLatin1String("ONCLICK"))
        names << QStringLiteral("triggered") << QStringLiteral("clicked");
    else if (upperEvent == QLatin1String("ONCHANGE") || upperEvent == QLatin1String("ONPROPERTIESCHANGE") ||
             upperEvent == QLatin1String("ONPROPERTIESEDITVALUECHANGED"))
        names << QStringLiteral("textChanged") << QStringLiteral("currentIndexChanged") << QStringLiteral("toggled")
              << QStringLiteral("valueChanged") << QStringLiteral("dateTimeChanged") << QStringLiteral("dateChanged")
              << QStringLiteral("stateChanged");
    else if (upperEvent == QLatin1String("ONSELECT") || upperEvent == QLatin1String("ONCLOSEUP"))
        names << QStringLiteral("activated");
    // Without a special mapping, "ONTEXTCHANGED" becomes "TEXTCHANGED" and matches textChanged
    // case-insensitively; with overloads, the one with the lowest method index wins.
    QString bare = upperEvent.startsWith(QLatin1String("ON")) ? upperEvent.mid(2) : upperEvent;
    const QMetaObject *mo = c->metaObject();
    for (const QString &n : std::as_const(names)) {
        for (int i = 0; i < mo->methodCount(); ++i) {
            const QMetaMethod m = mo->method(i);
            if (m.methodType() == QMetaMethod::Signal && QString::fromLatin1(m.name()) == n)
                return m;
        }
    }
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Signal && QString::fromLatin1(m.name()).toUpper() == bare)
            return m;
    }
    return QMetaMethod();
}

}  // namespace

// Blank entries are ignored before comparing. For example [inherited, Foo] gives Bottom, [Foo,
// inherited] gives Top, [inherited] alone gives Bottom because the first check wins, and [Foo,
// inherited, Bar] gives Replace.
EventPlacement PlacementOf(const QStringList &calls)
{
    QStringList named;
    for (const QString &c : calls)
        if (!c.trimmed().isEmpty())
            named << c.trimmed().toUpper();
    if (named.isEmpty())
        return EventPlacement::Replace;
    if (named.first() == QLatin1String("INHERITED"))
        return EventPlacement::Bottom;
    if (named.last() == QLatin1String("INHERITED"))
        return EventPlacement::Top;
    return EventPlacement::Replace;
}

void UnbindScriptEvents(QObject *form)
{
    if (!form)
        return;
    // findChildren searches at any depth, so relays on nested components are found too.
    const QList<EventRelay *> relays = form->findChildren<EventRelay *>();
    for (EventRelay *r : relays) {
        if (QObject *target = r->parent())
            target->removeEventFilter(r);
        delete r;
    }
}

int BindScriptEvents(QObject *form, const QString &text, pascal::TPascalScripter &scripter, const EventRunner &run,
                     const std::function<void(const QString &)> &report)
{
    // Unbinding happens before the empty-text check, so empty text clears every binding of the
    // form.
    UnbindScriptEvents(form);
    if (!form || text.trimmed().isEmpty())
        return 0;
    int bound = 0;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString &line : lines) {
        // A line with fewer than two commas is skipped silently; commas after the second one stay
        // part of the routine name.
        const qsizetype c1 = line.indexOf(QLatin1Char(','));
        const qsizetype c2 = c1 < 0 ? -1 : line.indexOf(QLatin1Char(','), c1 + 1);
        if (c2 < 0)
            continue;
        const QString component = line.left(c1).trimmed();
        const QString event = line.mid(c1 + 1, c2 - c1 - 1).trimmed();
        const QString routine = line.mid(c2 + 1).trimmed();
        // The routine is checked before the component, so a missing routine is reported even when
        // the component is missing as well.
        if (!scripter.HasRoutine(routine)) {
            report(QStringLiteral("Subroutine '%1' does not exist in script").arg(routine));
            continue;
        }
        QObject *target = FindComponent(form, component);
        if (!target || component.isEmpty())
            continue;
        const EventPlacement placement = PlacementOf(scripter.RoutineCalls(routine));
        const int params = scripter.RoutineParamCount(routine);
        const QString upper = event.toUpper();
        // The first matching test wins: OnClick on a button becomes ButtonClick even though it is
        // a widget, and objects that are neither widgets nor actions fall to Signal.
        Kind kind = Kind::Signal;
        const bool widget = target->isWidgetType();
        if (upper == QLatin1String("ONCLICK") && qobject_cast<QAbstractButton *>(target))
            kind = Kind::ButtonClick;
        else if (upper == QLatin1String("ONCLICK") && qobject_cast<QAction *>(target))
            kind = Kind::ActionClick;
        else if (upper == QLatin1String("ONCLICK") && widget)
            kind = Kind::Click;
        else if (upper == QLatin1String("ONDBLCLICK") && widget)
            kind = Kind::DblClick;
        else if (upper == QLatin1String("ONENTER") && widget)
            kind = Kind::Enter;
        else if (upper == QLatin1String("ONEXIT") && widget)
            kind = Kind::Exit;
        else if (upper == QLatin1String("ONKEYPRESS") && widget)
            kind = Kind::KeyPress;
        else if (upper == QLatin1String("ONKEYDOWN") && widget)
            kind = Kind::KeyDown;
        else if (upper == QLatin1String("ONKEYUP") && widget)
            kind = Kind::KeyUp;
        else if (upper == QLatin1String("ONMOUSEDOWN") && widget)
            kind = Kind::MouseDown;
        else if (upper == QLatin1String("ONMOUSEUP") && widget)
            kind = Kind::MouseUp;
        QMetaMethod signal;
        // Bottom clicks run from the clicked or triggered signal, so they need a signal as Signal
        // kinds do; when none is found the line is reported and no relay is made.
        if (kind == Kind::Signal ||
            ((kind == Kind::ButtonClick || kind == Kind::ActionClick) && placement == EventPlacement::Bottom)) {
            signal = SignalFor(target, upper);
            if (!signal.isValid()) {
                report(QStringLiteral("'%1' bileşeninin '%2' olayı yok").arg(component, event));
                continue;
            }
        }
        auto *relay = new EventRelay(target, kind, routine, placement, params, run);
        // Every connection from this signal to any slot of the form is removed at bind time and is
        // not restored by a later unbind.
        if (signal.isValid() && kind == Kind::Signal && placement == EventPlacement::Replace) {
            // The routine replaces the window's own handler of the signal: the
            // window's connections to it go (the control's own receivers stay).
            QObject::disconnect(target, signal, form, QMetaMethod());
        }
        if (signal.isValid()) {
            // fire takes no arguments, so any signal can be connected to it and the signal's
            // values are dropped.
            const QMetaMethod slot = relay->metaObject()->method(relay->metaObject()->indexOfSlot("fire()"));
            QObject::connect(target, signal, relay, slot);
        }
        ++bound;
    }
    return bound;
}

#include "ScriptEvents.moc"
