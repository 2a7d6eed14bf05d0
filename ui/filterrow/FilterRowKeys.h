// The keys of the filter-row window: a table of {key, modifiers, condition,
// action} walked in order (FilterRowKeys.cpp). A key with exactly a rule's
// modifiers (the keypad's aside), when the rule's condition holds, runs its
// action; the first rule that takes the key or leaves it to the focused
// control ends the search.
//
// The keys work on the window's public face; what the window keeps to itself
// (its save, its pages, its focus chain) is handed in as Host.
#pragma once

#include <QString>

#include <functional>
#include <span>

class QDateEdit;
class QKeyEvent;
class QLineEdit;
class QWidget;
class TDDSet;
class TStdFilterRowWindow;

class FilterRowKeys
{
public:
    struct Host {
        std::function<bool()> saveRecord;             // the record page's save; false: refused (shown)
        std::function<void(int page)> showPage;
        std::function<void()> focusNext;              // the focus goes to the next control
    };

    FilterRowKeys(TStdFilterRowWindow &window, Host host);

    // A key pressed in the window that goes to `focused`; `datePicker` is the
    // filter row's date picker (null when there is none). True: taken.
    bool Handle(const QKeyEvent *event, QWidget *focused, QDateEdit *datePicker);

private:
    // What a rule did with the key: took it, left it to the focused control,
    // or was not the rule for it (the next rule is asked).
    enum class Outcome { Taken, Passed, NotMine };
    struct Context;
    struct Rule;
    static std::span<const Rule> rules();

    Outcome escapeKey(const Context &c);
    Outcome enterKey(const Context &c);
    Outcome stepFilterDate(const Context &c);
    Outcome stepRecord(const Context &c, bool forward);
    Outcome clearLookupKey(const Context &c);
    Outcome clearGridKey(const Context &c);

    TStdFilterRowWindow &m_w;
    Host m_host;
};
