// Questions and messages to the user.
//
// Every message box, question, text input and password entry of the business
// classes goes through the current Prompter. The program installs one that shows
// Qt dialogs; tests install a ScriptedPrompter that records what was said and
// answers from a queue. Nothing here needs a screen.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>

class Prompter
{
public:
    enum class Kind { Plain, Information, Warning, Error };
    enum class Answer { Yes, No, Cancel };

    virtual ~Prompter() = default;

    virtual void message(Kind kind, const QString &title, const QString &text) = 0;
    virtual bool question(const QString &title, const QString &text) = 0;
    virtual Answer questionYesNoCancel(const QString &title, const QString &text) = 0;
    // Text input with a caption and a prompt; false when cancelled. `value` holds
    // the default on entry and the typed text on return.
    virtual bool inputText(const QString &caption, const QString &prompt, QString &value) = 0;
    // Hidden password entry; false when cancelled.
    virtual bool inputPassword(const QString &caption, QString &value) = 0;
    // A line of the main window's status bar (panel 0 or 1).
    virtual void statusText(int panel, const QString &text) { (void)panel; (void)text; }
    // The workstation's warning sound (a scan that found nothing).
    virtual void beep() {}
};

// The prompter in force (never null: a quiet one that answers "no" when none is set).
Prompter *CurrentPrompter();
// Installs a prompter (not owned); nullptr restores the quiet one.
void SetPrompter(Prompter *prompter);

// A prompter for tests: records every call and answers from queues.
class ScriptedPrompter : public Prompter
{
public:
    struct Said {
        QString what;   // "message", "question", "question3", "input", "password", "status"
        Kind kind = Kind::Plain;
        QString title;
        QString text;
    };

    void message(Kind kind, const QString &title, const QString &text) override;
    bool question(const QString &title, const QString &text) override;
    Answer questionYesNoCancel(const QString &title, const QString &text) override;
    bool inputText(const QString &caption, const QString &prompt, QString &value) override;
    bool inputPassword(const QString &caption, QString &value) override;
    void statusText(int panel, const QString &text) override;
    void beep() override { ++beeps; }

    // Answers used in order; when a queue is empty: question no, question3 cancel,
    // inputs cancelled.
    std::deque<bool> yesNo;
    std::deque<Answer> yesNoCancel;
    std::deque<QString> inputs;        // a null QString cancels
    std::deque<QString> passwords;     // a null QString cancels

    std::vector<Said> said;
    int beeps = 0;                     // warning sounds given
    QStringList messages() const;      // texts of message() calls, in order
    QString lastMessage() const;
    QString statusLine[2];
    void clear();
};

// Installs a prompter for the lifetime of the guard.
class PrompterGuard
{
public:
    explicit PrompterGuard(Prompter *p);
    ~PrompterGuard();

private:
    Prompter *m_previous;
};
