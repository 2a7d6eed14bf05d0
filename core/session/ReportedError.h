// How an error of the rules reaches the user, one way on every floor.
//
// A window runs what the user asked for through RunReported (ui/forms), which
// reports here what the action raised. A rule reports an error itself only
// where no caller can take it: a step after a committed change (the change
// stands, and the steps after it still run), an edit that Qt's view makes
// through setData (nothing may be thrown through the view), a setting written
// where no window may exist yet. Either way the error is logged to the
// caller's category and shown once, through the prompter the program installs.
#pragma once

#include "core/base/Prompter.h"

#include <QLoggingCategory>
#include <QString>

class SqlError;

// The log line of a reported error: a failed statement as a warning
// "failed: message | intent | statement" (string literals hidden when the
// statement names a password), a refusal of the rules as an info line
// "refused: message".
void LogReportedError(QMessageLogger::CategoryFunction category, const SqlError &error);

// `text` in a box of `kind`: ShowMessage, ShowInfo, ShowWarning or ShowError
// (Messages.h), which translate as they do.
void ShowOfKind(Prompter::Kind kind, const QString &text);

// An error that no caller can take: logged as above and its message shown in a
// box of `kind`.
void ReportUnraised(QMessageLogger::CategoryFunction category, const SqlError &error,
                    Prompter::Kind kind = Prompter::Kind::Error);
