/*
 * Sends every box through CurrentPrompter() with the title held in g_title; info, warning and
 * error texts go through Translate only while TranslateTexts is set. WriteActionLog adds a
 * time-keyed entry to an INI file under the "Actions" folder of the program folder.
 */
#include "Messages.h"

#include "IniFile.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "TFSDM.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace {
QString g_title = QStringLiteral("ZIVO");
}

QString ApplicationTitle()
{
    return g_title;
}

void SetApplicationTitle(const QString &title)
{
    g_title = title;
}

void ShowMessage(const QString &text)
{
    CurrentPrompter()->message(Prompter::Kind::Plain, g_title, text);
}

static QString TranslatedWhenOn(const QString &text)
{
    return TranslateTexts ? Translate(text) : text;
}

void ShowInfo(const QString &text)
{
    CurrentPrompter()->message(Prompter::Kind::Information, g_title, TranslatedWhenOn(text));
}

void ShowWarning(const QString &text)
{
    CurrentPrompter()->message(Prompter::Kind::Warning, g_title, TranslatedWhenOn(text));
}

void ShowError(const QString &text)
{
    CurrentPrompter()->message(Prompter::Kind::Error, g_title, TranslatedWhenOn(text));
}

bool AskYesNo(const QString &text)
{
    // An empty session language counts as Turkish, so no translation is asked for.
    const bool tr = !SessionLanguage.isEmpty() && SessionLanguage != QLatin1String("TURKISH");
    return CurrentPrompter()->question(g_title, tr ? Translate(text) : text);
}

YesNoCancel AskYesNoCancel3(const QString &text)
{
    switch (CurrentPrompter()->questionYesNoCancel(g_title, text)) {
    case Prompter::Answer::Yes:
        return YesNoCancel::Yes;
    case Prompter::Answer::No:
        return YesNoCancel::No;
    // Any answer other than Yes or No, such as a closed box, counts as Cancel.
    default:
        return YesNoCancel::Cancel;
    }
}

bool AskYesNoCancel(const QString &text)
{
    return AskYesNoCancel3(text) == YesNoCancel::Yes;
}

QString Translate(const QString &text)
{
    // Texts are shown in Turkish; other session languages come with the
    // translation tables.
    return text;
}

void SetStatusText(const QString &text, int panel)
{
    CurrentPrompter()->statusText(panel, text);
}

void WriteActionLog(const QString &fileName, const QString &text)
{
    // Slashes become dots and only the part after the last backslash is kept, so "Sub\Log/A.txt"
    // is written as "Log.A.txt"; a name ending in a backslash leaves nothing, and no entry is
    // written.
    QString name = fileName;
    name.replace(QLatin1Char('/'), QLatin1Char('.'));
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    if (name.isEmpty())
        return;
    const QString folder = progfolder::EnsureFolder(QStringLiteral("Actions\\"));
    const QDateTime now = QDateTime::currentDateTime();
    // The key is the date and time to the second plus a random number from 10 to 98 in brackets,
    // so two entries in the same second usually get different keys in section "Liste".
    const QString key = now.toString(dialect::ShortDateFormat() + QLatin1Char(' ') + dialect::TimeFormat()) +
                        QStringLiteral(" (") + QString::number(QRandomGenerator::global()->bounded(10, 99)) +
                        QLatin1Char(')');
    IniFile::Write(folder + name, QStringLiteral("Liste"), key, text);
}
