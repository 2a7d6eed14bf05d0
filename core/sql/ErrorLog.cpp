#include "core/sql/ErrorLog.h"

#include "core/base/IniFile.h"
#include "core/sql/SqlLog.h"
#include "core/base/ProgramFolder.h"
#include "core/sql/SqlDialect.h"

#include <QFile>

namespace errorlog {

namespace {

bool g_details = true;

}  // namespace

bool Write(const QString &user, const QString &message, const QDateTime &when)
{
    const QString folder = progfolder::EnsureFolder(QStringLiteral("Errors\\"));
    const QString path = progfolder::ResolvePath(QStringLiteral("Errors\\ErrorLog.Txt"));
    const QString date = when.date().toString(dialect::ShortDateFormat());
    const QString key = when.time().toString(dialect::TimeFormat()) + QStringLiteral(" : ") + user;
    QString value = message;
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Every entry goes through the category first, so that a log reader sees
    // it even when the file cannot take it.
    qCWarning(lcErrorLog).noquote() << date << key << "|" << value;
    if (IniFile::AppendEntry(path, date, key, value))
        return true;
    // The file cannot take it: put it aside, so that this message and the next
    // ones start a new file.
    if (QFile::exists(path)) {
        QString aside = folder + date + QStringLiteral("ErrorLog.Txt");
        for (int n = 2; QFile::exists(aside) && n < 100; ++n)
            aside = folder + date + QStringLiteral("ErrorLog (%1).Txt").arg(n);
        QFile::rename(path, aside);
    }
    if (!QFile::exists(path) && IniFile::AppendEntry(path, date, key, value))
        return true;
    qCWarning(lcErrorLog).noquote() << "entry" << date << key << "not written to" << path;
    return false;
}

void SetDetailsEnabled(bool on)
{
    g_details = on;
}

bool DetailsEnabled()
{
    return g_details;
}

}  // namespace errorlog
