/*
 * Logs an SqlError to the caller's category and shows its message in a box. ShowOfKind maps a
 * prompter kind to one of the Messages.h boxes, and ReportUnraised runs the log and then the box.
 */
#include "core/session/ReportedError.h"

#include "core/session/Messages.h"
#include "core/sql/DbError.h"
#include "core/sql/SqlError.h"

void LogReportedError(QMessageLogger::CategoryFunction category, const SqlError &error)
{
    // With neither a statement nor an intent, the error is a refusal of the rules and is logged
    // only at info level.
    if (error.statement().isEmpty() && error.intent().isEmpty()) {
        qCInfo(category).noquote() << "refused:" << error.message();
        return;
    }
    QString line = error.message();
    if (!error.intent().isEmpty())
        line += QStringLiteral(" | ") + error.intent();
    // The statement goes through dberror::Loggable before it is written, never as raw text.
    if (!error.statement().isEmpty())
        line += QStringLiteral(" | ") + dberror::Loggable(error.statement());
    qCWarning(category).noquote() << "failed:" << line;
}

void ShowOfKind(Prompter::Kind kind, const QString &text)
{
    // The switch has no default, so a kind outside the four shows nothing.
    switch (kind) {
    case Prompter::Kind::Plain:
        ShowMessage(text);
        break;
    case Prompter::Kind::Information:
        ShowInfo(text);
        break;
    case Prompter::Kind::Warning:
        ShowWarning(text);
        break;
    case Prompter::Kind::Error:
        ShowError(text);
        break;
    }
}

void ReportUnraised(QMessageLogger::CategoryFunction category, const SqlError &error, Prompter::Kind kind)
{
    LogReportedError(category, error);
    ShowOfKind(kind, error.message());
}
