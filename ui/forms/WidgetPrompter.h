// The program's prompter: the messages and questions of the business classes
// as Qt dialogs with Turkish buttons, passwords through the password dialog
// TFSifreGir. Status texts are not shown (the main window has no status bar).
#pragma once

#include "core/base/Prompter.h"

class WidgetPrompter : public Prompter
{
public:
    void message(Kind kind, const QString &title, const QString &text) override;
    bool question(const QString &title, const QString &text) override;
    Answer questionYesNoCancel(const QString &title, const QString &text) override;
    bool inputText(const QString &caption, const QString &prompt, QString &value) override;
    bool inputPassword(const QString &caption, QString &value) override;
    void beep() override;
};
