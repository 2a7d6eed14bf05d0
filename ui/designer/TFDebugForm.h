// "Morna Designer IDE": the script window of a design session.
//
// It edits the source of the scripter it is given (the form's, or the one the
// menu designer edits a command in) and runs it under the scripter's debug
// hook: breakpoints (F5 or a click in the gutter), run (F9), pause, step over
// (F8), trace into (F7), run to cursor (F4), run until return, reset
// (Ctrl+F2); watches and evaluate read the variables of the paused script.
// While paused the window runs a nested event loop; the script continues
// when one of the commands is given. "Standart Events" adds the skeletons of
// the standard form and record routines.
#pragma once

#include "script/PascalScripter.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <functional>

class QEventLoop;
class QLabel;
class QListWidget;
class QTimer;

// The editor: line numbers and breakpoints in its gutter, Pascal highlighting,
// the paused line marked.
class TScriptEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TScriptEditor(QWidget *parent);
    int GutterWidth() const;
    void PaintGutter(QPaintEvent *e);
    void SetMarks(const QSet<int> *breakpoints, int execLine);
    int CaretLine() const;
    void GoToLine(int line, int column = 1);

signals:
    void gutterClicked(int line);

protected:
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void refreshMarks();
    QWidget *m_gutter;
    const QSet<int> *m_breakpoints = nullptr;
    int m_execLine = 0;
};

class TFDebugForm : public QMainWindow
{
    Q_OBJECT
public:
    TFDebugForm(pascal::TPascalScripter *scripter, QWidget *parent);
    ~TFDebugForm() override;

    QString Text() const;
    void SetText(const QString &text);
    pascal::TPascalScripter *Scripter() const { return m_scripter; }
    TScriptEditor *ScriptMemo = nullptr;
    QPlainTextEdit *Memo1 = nullptr;   // the console ("print")
    QListWidget *Watches = nullptr;

    // Compiles the editor's text into the scripter; on an error the message
    // "Error at line %d: %s" is shown and the caret goes to the error.
    bool Compile();
    void btRunClick();
    void btPauseClick();
    void btStepOverClick();
    void btTraceIntoClick();
    void btRunToClick();
    void btReturnClick();
    void btShowExecClick();
    void btResetClick();
    void btToggleBreakClick();
    void ToggleBreakpoint(int line);
    QSet<int> Breakpoints() const { return m_breakpoints; }
    void AddWatch(const QString &expression);
    QString WatchText(int row) const;
    QString Evaluate(const QString &expression) const;
    // "Standart Events": the routine of that name gets its skeleton when the
    // script has none; the caret goes to it.
    void mnuStdSubRoutinesClick(const QString &routine);

    bool Running() const { return m_running; }
    bool Paused() const { return m_loop != nullptr; }
    int PausedLine() const { return m_pausedLine; }
    QString StatusText(int panel) const;

signals:
    // The script stopped before the statement of this line.
    void paused(int line);
    void finished(bool ok);
    // The window was closed (its text stays readable until it is freed).
    void closed();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    enum class Mode { Run, StepOver, TraceInto, RunTo, Return, Pause };
    void start(Mode mode);
    void resume(Mode mode);
    void hook(int line);
    void pauseAt(int line);
    void refreshWatches();
    void timerTick();

    QPointer<pascal::TPascalScripter> m_scripter;
    QSet<int> m_breakpoints;
    Mode m_mode = Mode::Run;
    int m_stepDepth = 0;
    int m_runTo = 0;
    int m_pausedLine = 0;
    bool m_running = false;
    bool m_reset = false;
    QEventLoop *m_loop = nullptr;
    QList<QLabel *> m_panels;
    QTimer *m_timer = nullptr;
};

// The standard routines of "Standart Events": item caption and routine name.
QList<QPair<QString, QString>> StandardEventRoutines();
