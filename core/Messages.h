// Standard message boxes, translation of shown texts, the status bar and the
// action logs. Every box carries the application's title and goes through the
// current Prompter.
#pragma once

#include <QString>

QString ApplicationTitle();
void SetApplicationTitle(const QString &title);

void ShowMessage(const QString &text);       // plain box, never translated
void ShowInfo(const QString &text);
void ShowWarning(const QString &text);
void ShowError(const QString &text);
bool AskYesNo(const QString &text);
// Yes, No or Cancel; never translated.
enum class YesNoCancel { Yes, No, Cancel };
YesNoCancel AskYesNoCancel3(const QString &text);
bool AskYesNoCancel(const QString &text);   // true on Yes

// The text in the session language.
QString Translate(const QString &text);

void SetStatusText(const QString &text, int panel);

// One entry of an action log under "Actions\".
void WriteActionLog(const QString &fileName, const QString &text);
