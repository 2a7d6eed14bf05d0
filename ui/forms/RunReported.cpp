/*
 * Three runners, each catching more than the one it wraps. RunReported catches SqlError,
 * RunReportedOrAborted also swallows AbortOperation, and RunReportedAnyError also logs and shows
 * any std::exception. Every report goes through Show, which puts the message between `before` and
 * `after` and then either hands it to HandleError or shows a box of the given kind.
 */
#include "ui/forms/RunReported.h"

#include "core/session/Messages.h"
#include "core/session/ReportedError.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/SqlError.h"

bool RunReported(QMessageLogger::CategoryFunction category, const std::function<void()> &action, const ReportedAs &as)
{
    try {
        action();
        return true;
    } catch (const SqlError &e) {
        ReportError(category, e, as);
        return false;
    }
}

bool RunReportedOrAborted(QMessageLogger::CategoryFunction category, const std::function<void()> &action,
                          const ReportedAs &as)
{
    try {
        return RunReported(category, action, as);
    } catch (const AbortOperation &) {
        return false;
    }
}

namespace {

void Show(const QString &message, const ReportedAs &as)
{
    // For example, before "Kayıt yapılamadı : " with an empty after gives that prefix followed
    // directly by the message.
    const QString text = as.before + message + as.after;
    if (as.bySwitches)
        HandleError(text);
    else
        ShowOfKind(as.kind, text);
}

}  // namespace

bool RunReportedAnyError(QMessageLogger::CategoryFunction category, const std::function<void()> &action,
                         const ReportedAs &as)
{
    try {
        // A SqlError or AbortOperation is already handled inside and returns false, so only other
        // std::exception types reach the handler below.
        return RunReportedOrAborted(category, action, as);
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        qCWarning(category).noquote() << "failed:" << message;
        Show(message, as);
        return false;
    }
}

void ReportError(QMessageLogger::CategoryFunction category, const SqlError &error, const ReportedAs &as)
{
    LogReportedError(category, error);
    Show(error.message(), as);
}
