#include "ui/forms/RunReported.h"

#include "core/sql/DbError.h"
#include "core/session/Messages.h"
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
    const QString text = as.before + message + as.after;
    if (as.bySwitches) {
        HandleError(text);
        return;
    }
    switch (as.kind) {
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

}  // namespace

bool RunReportedAnyError(QMessageLogger::CategoryFunction category, const std::function<void()> &action,
                         const ReportedAs &as)
{
    try {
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
    if (error.statement().isEmpty() && error.intent().isEmpty()) {
        qCInfo(category).noquote() << "refused:" << error.message();
    } else {
        QString line = error.message();
        if (!error.intent().isEmpty())
            line += QStringLiteral(" | ") + error.intent();
        if (!error.statement().isEmpty())
            line += QStringLiteral(" | ") + dberror::Loggable(error.statement());
        qCWarning(category).noquote() << "failed:" << line;
    }
    Show(error.message(), as);
}
