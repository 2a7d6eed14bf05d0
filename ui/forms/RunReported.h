// The one way a window reports an error. A window runs what the user asked
// for through RunReported; when the rules raise a SqlError it is reported
// once, the same way everywhere:
//   - to the window library's logging category: a failed statement as a
//     warning "failed: message | intent | statement" (string literals hidden
//     when the statement names a password), a refusal of the rules as an info
//     line "refused: message";
//   - to the user in the box the windows show (an error box by default) with
//     the message the rules gave, in Turkish, between `before` and `after`.
// The log line and the box are the ones a rule uses for an error no caller
// can take (ReportUnraised, core/session/ReportedError.h).
// Anything else the action throws passes through; RunReportedOrAborted also
// takes a data set operation's silent stop (AbortOperation) as not finished,
// RunReportedAnyError also reports any other failure (std::exception).
//
//     if (!RunReported(lcAdmin, [&] { rightsedit::SetAllRights(*tUSERD, false); }))
//         return;
//     if (!RunReportedOr(lcFilterRow, false, [&] { return ds->Post(); },
//                        ReportedAs::ErrorWithPrefix(QStringLiteral("Kayıt yapılamadı : "))))
//         return false;
#pragma once

#include "core/base/Prompter.h"

#include <QLoggingCategory>
#include <QString>

#include <functional>
#include <type_traits>

class SqlError;

// How a reported error is shown: a box of `kind` with before + message + after;
// or, `bySwitches`, as the error switches of the settings say (HandleError:
// an error box when errors are shown, a line in the error log when kept).
struct ReportedAs {
    Prompter::Kind kind = Prompter::Kind::Error;
    QString before;
    QString after;
    bool bySwitches = false;

    // An error box with `text` before the message.
    static ReportedAs ErrorWithPrefix(const QString &text) { return {Prompter::Kind::Error, text, QString()}; }
    // An information box with `text` after the message.
    static ReportedAs InformationWithSuffix(const QString &text)
    {
        return {Prompter::Kind::Information, QString(), text};
    }
    // As the error switches say (HandleError).
    static ReportedAs BySwitches() { return {Prompter::Kind::Error, QString(), QString(), true}; }
};

// Runs `action`; true when it finished, false when it raised a SqlError,
// which has been reported.
bool RunReported(QMessageLogger::CategoryFunction category, const std::function<void()> &action,
                 const ReportedAs &as = {});

// As RunReported; an AbortOperation (the operation stopped silently, the
// user already told) also gives false, with nothing more said.
bool RunReportedOrAborted(QMessageLogger::CategoryFunction category, const std::function<void()> &action,
                          const ReportedAs &as = {});

// As RunReportedOrAborted; any other failure the action raises (a
// std::exception of the report engine, the script or the designer) is
// reported the same way: logged as a failure, shown with its text. For what a
// window runs beside its own work and must outlive (a user menu, the report
// chooser, a design's save).
bool RunReportedAnyError(QMessageLogger::CategoryFunction category, const std::function<void()> &action,
                         const ReportedAs &as = {});

// Runs `action` and gives what it returned; when it raised a SqlError, which
// has been reported, gives `fallback`.
template <class T>
T RunReportedOr(QMessageLogger::CategoryFunction category, T fallback,
                const std::type_identity_t<std::function<T()>> &action, const ReportedAs &as = {})
{
    T result = fallback;
    RunReported(category, [&] { result = action(); }, as);
    return result;
}

// Reports an error caught elsewhere as RunReported does.
void ReportError(QMessageLogger::CategoryFunction category, const SqlError &error, const ReportedAs &as = {});
