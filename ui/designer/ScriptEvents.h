// Binding of a form's script routines to its components' events
// (FORMLAR.SCRIPTEVENTS: one line per binding, "component,event,routine").
//
// Where a routine calls "inherited" decides whether the component's own
// handler still runs:
//
// | calls of the routine                       | placement | when the event fires          |
// |--------------------------------------------|-----------|-------------------------------|
// | first call "inherited"                     | Bottom    | own handler, then the routine |
// | last call "inherited" (the first is not)   | Top       | the routine, then own handler |
// | no "inherited" first or last               | Replace   | only the routine              |
//
// Events of the old components and how they are caught:
//   OnClick of a button: its click, before the button's clicked signal (Top,
//   Replace: the click is taken from the button) or after it (Bottom).
//   OnClick of other controls, OnDblClick, OnEnter, OnExit, OnMouseDown,
//   OnMouseUp: the input event, before the control and the window's filters
//   see it (Top) or after the control's own processing (Bottom); Replace runs
//   the routine, then the control processes the input with its signals
//   blocked and the window's filters never see it. OnKeyPress, OnKeyDown,
//   OnKeyUp: the routine may change or drop the key (below). OnClick of a menu item or action:
//   its shortcut, a click or Return on it in a menu, a menu bar or a tool
//   button, before it triggers (Top; Replace: it triggers with its signals
//   blocked) or its triggered signal (Bottom); an action triggered by code
//   reaches the routine only at the bottom.
//   OnChange and any other event named after a Qt signal ("OnTextChanged"):
//   the signal. Replace: the window's own connections to that signal are
//   removed when the routine is bound (the control's own receivers stay; a
//   later binding cannot bring them back, as Qt cannot list them). Top and
//   Bottom: the routine runs after the receivers connected before it (a
//   signal's receivers cannot be reordered).
// A routine declared with parameters gets the component as its first
// argument (Sender); OnKeyPress passes the key as a var text (empty or #0
// drops the key), OnKeyDown and OnKeyUp the key code as a var number (0
// drops it) and the shift state.
#pragma once

#include "script/PascalValue.h"

#include <QStringList>
#include <functional>
#include <vector>

class QObject;

namespace pascal {
class TPascalScripter;
}

enum class EventPlacement { Replace = 0, Top = 1, Bottom = 2 };

// The placement of a routine whose calls, in order, are `calls`.
EventPlacement PlacementOf(const QStringList &calls);

// Runs a bound routine with its arguments (the var ones come back changed);
// the designer catches and shows the routine's errors.
using EventRunner = std::function<void(const QString &routine, std::vector<pascal::Value> &args)>;

// Binds every line of `text` to the components of `form` (looked up at any
// depth, letter case ignored). A routine the compiled script lacks is
// reported through `report` ("Subroutine '%s' does not exist in script");
// a component the form lacks is skipped silently; bindings made by an
// earlier call for this form are removed first. Returns the number bound.
int BindScriptEvents(QObject *form, const QString &text, pascal::TPascalScripter &scripter, const EventRunner &run,
                     const std::function<void(const QString &message)> &report);

// Removes the bindings made for the components of `form`.
void UnbindScriptEvents(QObject *form);
