/*
 * Keeps the installed prompter in a global pointer with a quiet fallback, and implements the test
 * prompter. The quiet one logs messages as warnings and declines every question and input.
 * ScriptedPrompter appends each call to `said` and takes its answer from the front of the matching
 * queue, answering no or cancel when that queue is empty. PrompterGuard saves and restores
 * g_current directly, so nested guards must end in the reverse order of their start.
 */
#include "core/base/Prompter.h"

#include "core/base/BaseLog.h"

namespace {

class QuietPrompter : public Prompter
{
public:
    void message(Kind kind, const QString &title, const QString &text) override
    {
        (void)kind;
        // Every kind is logged at warning level; the kind is dropped.
        qCWarning(lcBase).noquote() << title << ":" << text;
    }
    bool question(const QString &, const QString &) override { return false; }
    Answer questionYesNoCancel(const QString &, const QString &) override { return Answer::Cancel; }
    bool inputText(const QString &, const QString &, QString &) override { return false; }
    bool inputPassword(const QString &, QString &) override { return false; }
};

QuietPrompter g_quiet;
Prompter *g_current = nullptr;

}  // namespace

Prompter *CurrentPrompter()
{
    // A null pointer means no prompter is installed.
    return g_current ? g_current : &g_quiet;
}

void SetPrompter(Prompter *prompter)
{
    g_current = prompter;
}

void ScriptedPrompter::message(Kind kind, const QString &title, const QString &text)
{
    said.push_back({QStringLiteral("message"), kind, title, text});
}

bool ScriptedPrompter::question(const QString &title, const QString &text)
{
    said.push_back({QStringLiteral("question"), Kind::Plain, title, text});
    if (yesNo.empty())
        return false;
    const bool a = yesNo.front();
    yesNo.pop_front();
    return a;
}

Prompter::Answer ScriptedPrompter::questionYesNoCancel(const QString &title, const QString &text)
{
    said.push_back({QStringLiteral("question3"), Kind::Plain, title, text});
    if (yesNoCancel.empty())
        return Answer::Cancel;
    const Answer a = yesNoCancel.front();
    yesNoCancel.pop_front();
    return a;
}

bool ScriptedPrompter::inputText(const QString &caption, const QString &prompt, QString &value)
{
    said.push_back({QStringLiteral("input"), Kind::Plain, caption, prompt});
    if (inputs.empty())
        return false;
    const QString a = inputs.front();
    inputs.pop_front();
    // A null QString cancels and leaves `value` as it was; an empty non-null one answers with
    // empty text.
    if (a.isNull())
        return false;
    value = a;
    return true;
}

bool ScriptedPrompter::inputPassword(const QString &caption, QString &value)
{
    // The typed password is never recorded, only the caption.
    said.push_back({QStringLiteral("password"), Kind::Plain, caption, QString()});
    if (passwords.empty())
        return false;
    const QString a = passwords.front();
    passwords.pop_front();
    if (a.isNull())
        return false;
    value = a;
    return true;
}

void ScriptedPrompter::statusText(int panel, const QString &text)
{
    said.push_back({QStringLiteral("status"), Kind::Plain, QString::number(panel), text});
    // Other panel numbers are recorded in `said` but do not touch statusLine.
    if (panel >= 0 && panel < 2)
        statusLine[panel] = text;
}

QStringList ScriptedPrompter::messages() const
{
    QStringList r;
    // Questions and inputs are left out; only message() texts count.
    for (const Said &s : said)
        if (s.what == QLatin1String("message"))
            r << s.text;
    return r;
}

QString ScriptedPrompter::lastMessage() const
{
    const QStringList m = messages();
    return m.isEmpty() ? QString() : m.last();
}

// Resets the queued answers as well as the records, so a test must queue again after it.
void ScriptedPrompter::clear()
{
    said.clear();
    yesNo.clear();
    yesNoCancel.clear();
    inputs.clear();
    passwords.clear();
    statusLine[0].clear();
    statusLine[1].clear();
    beeps = 0;
}

// Saves g_current itself rather than CurrentPrompter(), so a guard made while none was installed
// restores the quiet one.
PrompterGuard::PrompterGuard(Prompter *p) : m_previous(g_current)
{
    g_current = p;
}

PrompterGuard::~PrompterGuard()
{
    g_current = m_previous;
}
