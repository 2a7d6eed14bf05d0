/*
 * Provides the script window: a Pascal editor with a painted gutter, a console, a watch list and a
 * debugger driven by the scripter's per-line debug hook. start compiles the editor text into the
 * scripter and calls Execute synchronously. The scripter calls hook for each line, and hook
 * decides by the current Mode whether to stop. Stopping happens in pauseAt, which spins a nested
 * QEventLoop, so the Run, step and Reset commands only change the mode and quit that loop, letting
 * Execute go on. The breakpoint set lives in the form and the editor reads it through the pointer
 * handed over by SetMarks, so a change to the set is seen only after SetMarks or refreshMarks
 * runs.
 */
#include "ui/designer/TFDebugForm.h"

#include "core/base/Clock.h"
#include "ui/forms/FolderFileDialog.h"
#include "core/session/Messages.h"
#include "script/PascalScripter.h"
#include "core/base/ProgramFolder.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QDockWidget>
#include <QEventLoop>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>

using pascal::TPascalScripter;

namespace {

// Colours one text block at a time; comments that span lines carry over between blocks through the
// block state, 1 inside a brace comment and 2 inside a (* *) comment.
class PascalHighlighter : public QSyntaxHighlighter
{
public:
    explicit PascalHighlighter(QTextDocument *doc) : QSyntaxHighlighter(doc)
    {
        m_keyword.setForeground(Qt::darkBlue);
        m_keyword.setFontWeight(QFont::Bold);
        m_string.setForeground(Qt::darkRed);
        m_comment.setForeground(Qt::darkGreen);
        m_comment.setFontItalic(true);
        m_number.setForeground(Qt::darkMagenta);
    }

protected:
    // Keywords and numbers are formatted first and the string and comment pass below overwrites
    // them, so a keyword inside quotes or a comment ends up in the string or comment colour.
    void highlightBlock(const QString &text) override
    {
        // Static so the pattern is compiled once for all blocks; matched case-insensitively, so
        // BEGIN and Begin are keywords too.
        static const QRegularExpression words(
            QStringLiteral("\\b(and|array|begin|case|const|div|do|downto|else|end|except|finally|for|function|if|in|"
                           "mod|not|of|or|procedure|program|raise|repeat|shl|shr|then|to|try|until|uses|var|while|"
                           "with|xor|exit|break|continue|on|nil|true|false|result)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        // Decimal numbers with an optional fraction, and hex numbers written with a $ prefix.
        static const QRegularExpression numbers(QStringLiteral("\\b(\\d+(\\.\\d+)?|\\$[0-9A-Fa-f]+)\\b"));
        for (auto it = words.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), m_keyword);
        }
        for (auto it = numbers.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), m_number);
        }
        // Texts and comments, left to right; a { } or (* *) comment may go on
        // over lines (state 1 and 2).
        int i = 0;
        // The first block has state -1, which is neither 1 nor 2 and so falls through to the
        // normal scan like 0.
        int state = previousBlockState();
        const int n = int(text.size());
        while (i < n) {
            if (state == 1 || state == 2) {
                const QString close = state == 1 ? QStringLiteral("}") : QStringLiteral("*)");
                const int end = int(text.indexOf(close, i));
                // stop is just past the closing text, or the line end when there is none; e.g. in
                // 'a } b' in state 1 from i = 0, end = 2 and stop = 3.
                const int stop = end < 0 ? n : end + int(close.size());
                setFormat(i, stop - i, m_comment);
                // No close on this line: the whole rest is comment, and the state is passed on so
                // that the next block starts inside it.
                if (end < 0) {
                    setCurrentBlockState(state);
                    return;
                }
                state = 0;
                i = stop;
                continue;
            }
            const QChar c = text.at(i);
            // A string runs to the next quote; an unterminated one is coloured to the line end,
            // and i = j + 1 then passes n and ends the scan.
            if (c == QLatin1Char('\'')) {
                int j = i + 1;
                while (j < n && text.at(j) != QLatin1Char('\''))
                    ++j;
                setFormat(i, std::min(n, j + 1) - i, m_string);
                i = j + 1;
            } else if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('/')) {
                // A // comment ends with the line and never carries over to the next block.
                setFormat(i, n - i, m_comment);
                break;
            } else if (c == QLatin1Char('{')) {
                // i is not advanced, so the next pass starts the comment scan at the brace itself
                // and colours it too. E.g. 'x := 1; { note' sets state 1 at the brace, finds no
                // close, colours to the end and leaves block state 1 for the next line.
                state = 1;
            } else if (c == QLatin1Char('(') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
                state = 2;
            } else {
                ++i;
            }
        }
        // Reached only when the line ends outside any open comment, so the next block starts in
        // normal state.
        setCurrentBlockState(0);
    }

private:
    QTextCharFormat m_keyword, m_string, m_comment, m_number;
};

// Strip painted beside the editor's viewport; painting and click handling are passed back to the
// editor, which owns the layout and the marks.
class Gutter : public QWidget
{
public:
    explicit Gutter(TScriptEditor *editor) : QWidget(editor), m_editor(editor) {}
    QSize sizeHint() const override { return {m_editor->GutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent *e) override { m_editor->PaintGutter(e); }
    void mousePressEvent(QMouseEvent *e) override
    {
        // Only the vertical position matters: the click is mapped to the text block at that height
        // and reported as a 1-based line.
        const QTextCursor c = m_editor->cursorForPosition(QPoint(0, int(e->position().y())));
        emit m_editor->gutterClicked(c.blockNumber() + 1);
    }

private:
    TScriptEditor *m_editor;
};

}  // namespace

// Caption and routine-name pairs in menu order; the form's constructor builds one Standart Events
// item per pair, and mnuStdSubRoutinesClick receives the routine name.
QList<QPair<QString, QString>> StandardEventRoutines()
{
    return {{QStringLiteral("Before Show"), QStringLiteral("onFormBeforeShow")},
            {QStringLiteral("After Show"), QStringLiteral("onFormAfterShow")},
            {QStringLiteral("Before Close"), QStringLiteral("onFormBeforeClose")},
            {QStringLiteral("Before Record Post"), QStringLiteral("onRecordBeforePost")},
            {QStringLiteral("After Record Post"), QStringLiteral("onRecordAfterPost")},
            {QStringLiteral("Before Delete"), QStringLiteral("onRecordBeforeDelete")},
            {QStringLiteral("After Delete"), QStringLiteral("onRecordAfterDelete")}};
}

// ---- Editor ------------------------------------------------------------------------------

TScriptEditor::TScriptEditor(QWidget *parent) : QPlainTextEdit(parent), m_gutter(new Gutter(this))
{
    setObjectName(QStringLiteral("ScriptMemo"));
    QFont f(QStringLiteral("Monospace"));
    f.setStyleHint(QFont::TypeWriter);
    setFont(f);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // The highlighter is parented to the document, which deletes it.
    new PascalHighlighter(document());
    // The gutter width depends on the number of digits in the line count, so the left margin is
    // recomputed whenever lines are added or removed.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { setViewportMargins(GutterWidth(), 0, 0, 0); });
    // On scrolling (dy non-zero) the gutter scrolls with the text; otherwise only the strip beside
    // the repainted area is redrawn.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &r, int dy) {
        if (dy)
            m_gutter->scroll(0, dy);
        else
            m_gutter->update(0, r.y(), m_gutter->width(), r.height());
    });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { refreshMarks(); });
    // Initial margin, before any blockCountChanged has fired.
    setViewportMargins(GutterWidth(), 0, 0, 0);
}

int TScriptEditor::GutterWidth() const
{
    // 18 pixels for the marker area plus one digit width per digit of the line count; e.g. 120
    // lines give 3 digits, so 18 + 3 × the width of '9'. An empty document still counts as one
    // digit.
    const int digits = QString::number(std::max(1, blockCount())).size();
    return 18 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void TScriptEditor::resizeEvent(QResizeEvent *e)
{
    QPlainTextEdit::resizeEvent(e);
    const QRect cr = contentsRect();
    // Keeps the gutter over the left margin at the editor's full height after every resize.
    m_gutter->setGeometry(QRect(cr.left(), cr.top(), GutterWidth(), cr.height()));
}

void TScriptEditor::keyPressEvent(QKeyEvent *e)
{
    // Insert without modifiers toggles overwrite mode, which the form's timer shows in status
    // panel 1.
    if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
        setOverwriteMode(!overwriteMode());
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TScriptEditor::PaintGutter(QPaintEvent *e)
{
    QPainter p(m_gutter);
    p.fillRect(e->rect(), QColor(236, 236, 236));
    QTextBlock block = firstVisibleBlock();
    // Blocks are walked from the first visible one; top is the block's y in viewport coordinates,
    // and the loop ends once it passes the bottom of the area to repaint.
    int top = int(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int h = fontMetrics().height();
    while (block.isValid() && top <= e->rect().bottom()) {
        const int line = block.blockNumber() + 1;
        if (block.isVisible()) {
            // Breakpoints come from the set given to SetMarks; with a null set none are drawn.
            if (m_breakpoints && m_breakpoints->contains(line)) {
                p.setBrush(Qt::red);
                p.setPen(Qt::darkRed);
                // A 10-pixel circle at x 3, centred vertically in a line of height h.
                p.drawEllipse(QRect(3, top + (h - 10) / 2, 10, 10));
            }
            if (line == m_execLine) {
                p.setBrush(Qt::blue);
                p.setPen(Qt::NoPen);
                const int y = top + h / 2;
                // Right-pointing triangle on the line where the paused script stands.
                p.drawPolygon(QPolygon({QPoint(4, y - 4), QPoint(12, y), QPoint(4, y + 4)}));
            }
            p.setPen(Qt::gray);
            p.drawText(0, top, m_gutter->width() - 3, h, Qt::AlignRight, QString::number(line));
        }
        block = block.next();
        top += int(blockBoundingRect(block).height());
        if (!block.isValid())
            break;
    }
}

void TScriptEditor::SetMarks(const QSet<int> *breakpoints, int execLine)
{
    // The set is not copied: the editor keeps the pointer and reads it on each repaint, so the set
    // must outlive the editor or be replaced first. An execLine of 0 clears the execution mark.
    m_breakpoints = breakpoints;
    m_execLine = execLine;
    refreshMarks();
}

void TScriptEditor::refreshMarks()
{
    QList<QTextEdit::ExtraSelection> marks;
    auto mark = [&](int line, const QColor &color) {
        // Lines are 1-based and blocks 0-based; a line past the end of the text, such as a
        // breakpoint on deleted lines, is skipped.
        QTextBlock b = document()->findBlockByNumber(line - 1);
        if (!b.isValid())
            return;
        QTextEdit::ExtraSelection s;
        s.format.setBackground(color);
        // Colours the whole width of the line, not just its text.
        s.format.setProperty(QTextFormat::FullWidthSelection, true);
        s.cursor = QTextCursor(b);
        marks << s;
    };
    if (m_breakpoints)
        for (int line : *m_breakpoints)
            mark(line, QColor(255, 200, 200));
    if (m_execLine > 0)
        mark(m_execLine, QColor(170, 200, 255));
    // Replaces all earlier marks, then repaints the gutter so the circles and the arrow match
    // them.
    setExtraSelections(marks);
    m_gutter->update();
}

int TScriptEditor::CaretLine() const
{
    return textCursor().blockNumber() + 1;
}

void TScriptEditor::GoToLine(int line, int column)
{
    // Lines below 1 go to the first block; a line past the end does nothing.
    QTextBlock b = document()->findBlockByNumber(std::max(0, line - 1));
    if (!b.isValid())
        return;
    QTextCursor c(b);
    // Columns are 1-based and clamped to the line; the block length counts the line separator, so
    // length - 1 is the line end. E.g. column 10 on 'abc' moves right by clamp(9, 0, 3) = 3, to
    // after the c.
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::clamp(column - 1, 0, b.length() - 1));
    setTextCursor(c);
    centerCursor();
}

// ---- The window ----------------------------------------------------------------------------

TFDebugForm::TFDebugForm(TPascalScripter *scripter, QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_scripter(scripter)
{
    setObjectName(QStringLiteral("TFDebugForm"));
    setWindowTitle(QStringLiteral("Morna Designer IDE"));
    // Closing only hides the window, so the owner can still read Text after closed is emitted.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(760, 560);

    auto *split = new QSplitter(Qt::Vertical, this);
    ScriptMemo = new TScriptEditor(split);
    Memo1 = new QPlainTextEdit(split);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // The console keeps at most 2000 lines; the oldest output is dropped first.
    Memo1->setMaximumBlockCount(2000);
    // The editor gets four parts of the height for each part the console gets.
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);
    // From here on the editor reads this form's own breakpoint set through the pointer.
    ScriptMemo->SetMarks(&m_breakpoints, 0);
    if (m_scripter)
        ScriptMemo->setPlainText(m_scripter->Source());
    connect(ScriptMemo, &TScriptEditor::gutterClicked, this, [this](int line) { ToggleBreakpoint(line); });

    auto *dock = new QDockWidget(QStringLiteral("Watch List"), this);
    dock->setObjectName(QStringLiteral("WatchWindow"));
    Watches = new QListWidget(dock);
    Watches->setObjectName(QStringLiteral("lstWatches"));
    dock->setWidget(Watches);
    addDockWidget(Qt::RightDockWidgetArea, dock);

    auto *file = menuBar()->addMenu(QStringLiteral("&File"));
    auto *run = menuBar()->addMenu(QStringLiteral("&Run"));
    auto *std = menuBar()->addMenu(QStringLiteral("Standart Events"));
    std->setObjectName(QStringLiteral("mnuStdSubRoutines"));
    auto *bar = addToolBar(QStringLiteral("Debug"));
    bar->setObjectName(QStringLiteral("tbDebug"));

    // Builds one command: a window-wide shortcut, a menu entry and, when onBar is set, a button on
    // the Debug toolbar, which is found by its object name and so must exist before the first
    // call.
    auto action = [this](QMenu *menu, const char *name, const QString &text, const QKeySequence &key,
                         std::function<void()> fn, bool onBar) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, [fn] { fn(); });
        menu->addAction(a);
        if (onBar)
            findChild<QToolBar *>(QStringLiteral("tbDebug"))->addAction(a);
        return a;
    };
    action(file, "acFileNew", QStringLiteral("New"), QKeySequence::New, [this] { ScriptMemo->clear(); }, false);
    action(file, "acFileOpen", QStringLiteral("Open..."), QKeySequence::Open, [this] {
        FolderFileRequest request;
        // The dialog is confined to the Script folder; nothing happens when no name is chosen or
        // the file cannot be opened. The contents are read as UTF-8.
        request.folder = progfolder::EnsureFolder(QStringLiteral("Script\\"));
        request.nameFilters = {QStringLiteral("Script (*.psc *.pas *.txt)")};
        const QString name = ChooseFileInFolder(this, request);
        QFile f(name);
        if (!name.isEmpty() && f.open(QIODevice::ReadOnly))
            ScriptMemo->setPlainText(QString::fromUtf8(f.readAll()));
    }, false);
    action(file, "acSaveAs", QStringLiteral("Save As..."), QKeySequence::SaveAs, [this] {
        FolderFileRequest request;
        request.folder = progfolder::EnsureFolder(QStringLiteral("Script\\"));
        request.nameFilters = {QStringLiteral("Script (*.psc)")};
        request.acceptMode = QFileDialog::AcceptSave;
        request.fileMode = QFileDialog::AnyFile;
        request.defaultSuffix = QStringLiteral("psc");
        const QString name = ChooseFileInFolder(this, request);
        QFile f(name);
        // The text is written as UTF-8; a failed open is ignored.
        if (!name.isEmpty() && f.open(QIODevice::WriteOnly))
            f.write(Text().toUtf8());
    }, false);
    action(file, "Clearconsole1", QStringLiteral("Clear console"), QKeySequence(), [this] { Memo1->clear(); }, false);
    action(run, "acCompile", QStringLiteral("Compile"), QKeySequence(Qt::CTRL | Qt::Key_F9), [this] { Compile(); }, true);
    action(run, "btRun", QStringLiteral("Run"), QKeySequence(Qt::Key_F9), [this] { btRunClick(); }, true);
    action(run, "btPause", QStringLiteral("Pause"), QKeySequence(), [this] { btPauseClick(); }, true);
    action(run, "btStepOver", QStringLiteral("Step over"), QKeySequence(Qt::Key_F8), [this] { btStepOverClick(); }, true);
    action(run, "btTraceInto", QStringLiteral("Trace into"), QKeySequence(Qt::Key_F7), [this] { btTraceIntoClick(); }, true);
    action(run, "btRunTo", QStringLiteral("Run to cursor"), QKeySequence(Qt::Key_F4), [this] { btRunToClick(); }, true);
    action(run, "btReturn", QStringLiteral("Run until return"), QKeySequence(Qt::SHIFT | Qt::Key_F8),
           [this] { btReturnClick(); }, false);
    action(run, "btShowExec", QStringLiteral("Show execution point"), QKeySequence(), [this] { btShowExecClick(); }, false);
    action(run, "btReset", QStringLiteral("Reset"), QKeySequence(Qt::CTRL | Qt::Key_F2), [this] { btResetClick(); }, true);
    action(run, "btToggleBreak", QStringLiteral("Toggle breakpoint"), QKeySequence(Qt::Key_F5),
           [this] { btToggleBreakClick(); }, true);
    action(run, "acAddWatch", QStringLiteral("Add watch..."), QKeySequence(Qt::CTRL | Qt::Key_F5), [this] {
        bool ok = false;
        // Prefilled with the editor's selection; cancelled or blank input adds nothing.
        const QString e = QInputDialog::getText(this, QStringLiteral("Add watch"), QStringLiteral("Değişken :"),
                                                QLineEdit::Normal, ScriptMemo->textCursor().selectedText(), &ok);
        if (ok && !e.trimmed().isEmpty())
            AddWatch(e.trimmed());
    }, false);
    action(run, "acEvaluate", QStringLiteral("Evaluate..."), QKeySequence(Qt::CTRL | Qt::Key_F7), [this] {
        bool ok = false;
        const QString e = QInputDialog::getText(this, QStringLiteral("Evaluate"), QStringLiteral("Değişken :"),
                                                QLineEdit::Normal, ScriptMemo->textCursor().selectedText(), &ok);
        if (ok && !e.trimmed().isEmpty())
            ShowInfo(e.trimmed() + QStringLiteral(" = ") + Evaluate(e.trimmed()));
    }, false);
    for (const auto &[caption, routine] : StandardEventRoutines()) {
        auto *a = std->addAction(caption);
        a->setObjectName(QStringLiteral("mnu") + routine);
        // Each item captures its own routine name by value.
        connect(a, &QAction::triggered, this, [this, r = routine] { mnuStdSubRoutinesClick(r); });
    }

    // Six panels; timerTick fills only panels 0 to 2, and panel 2 is the widest because it holds
    // the time and the date.
    for (int i = 0; i < 6; ++i) {
        auto *l = new QLabel(statusBar());
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        l->setMinimumWidth(i == 2 ? 130 : 60);
        statusBar()->addWidget(l);
        m_panels << l;
    }
    m_timer = new QTimer(this);
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, [this] { timerTick(); });
    m_timer->start();
    // Fills the panels at once instead of after the first 200 ms.
    timerTick();
}

TFDebugForm::~TFDebugForm()
{
    // A script paused here cannot go on without the window.
    if (m_loop) {
        // While paused, this runs inside pauseAt's nested loop further up the stack: quitting that
        // loop lets pauseAt find the window gone and return, and the hook lambdas stop calling in
        // because their QPointer is now null.
        m_reset = true;
        m_loop->quit();
    }
    if (m_scripter && m_running)
        m_scripter->SetDebugHook({});
}

QString TFDebugForm::Text() const
{
    return ScriptMemo->toPlainText();
}

void TFDebugForm::SetText(const QString &text)
{
    ScriptMemo->setPlainText(text);
}

void TFDebugForm::timerTick()
{
    const QTextCursor c = ScriptMemo->textCursor();
    // Caret as line:column, both 1-based.
    m_panels[0]->setText(QStringLiteral("%1:%2").arg(c.blockNumber() + 1).arg(c.positionInBlock() + 1));
    m_panels[1]->setText(ScriptMemo->overwriteMode() ? QStringLiteral("Overwrite") : QStringLiteral("Insert"));
    const QDateTime now = zclock::Now();
    m_panels[2]->setText(now.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') +
                         now.toString(QStringLiteral("dd.MM.yyyy")));
}

QString TFDebugForm::StatusText(int panel) const
{
    // Panels outside 0 to 5 give an empty string.
    return panel >= 0 && panel < m_panels.size() ? m_panels.at(panel)->text() : QString();
}

bool TFDebugForm::Compile()
{
    if (!m_scripter)
        return false;
    // The running script keeps its compiled source; replacing it during a run is refused.
    if (m_running) {
        ShowWarning(QStringLiteral("Script çalışırken derlenemez."));
        return false;
    }
    m_scripter->SetSource(Text());
    if (m_scripter->Compile())
        return true;
    const auto err = m_scripter->CompileError();
    // The caret moves to the reported position before the message box, so the line is visible
    // behind it.
    ScriptMemo->GoToLine(err.line, err.column);
    ShowError(err.Text());
    return false;
}

void TFDebugForm::start(Mode mode)
{
    // Compile runs here, so every run uses the current editor text.
    if (!m_scripter || m_running || !Compile())
        return;
    m_mode = mode;
    // Depth 0 until the first resume sets a real reference depth.
    m_stepDepth = 0;
    m_reset = false;
    m_running = true;
    // The hooks capture a guarded pointer: if the window is deleted while the script runs, later
    // calls are ignored.
    QPointer<TFDebugForm> self(this);
    TPascalScripter *s = m_scripter;
    s->SetDebugHook([self](int line) {
        if (self)
            self->hook(line);
    });
    s->SetPrintHook([self](const QString &text) {
        if (self)
            self->Memo1->appendPlainText(text);
    });
    // Execute blocks until the script ends; all pausing happens inside the hook calls made during
    // it.
    const bool ok = s->Execute();
    s->SetDebugHook({});
    s->SetPrintHook({});
    // The window may have been deleted during Execute, and none of its members may be touched
    // then.
    if (!self)
        return;
    m_running = false;
    m_pausedLine = 0;
    ScriptMemo->SetMarks(&m_breakpoints, 0);
    // A reset makes Execute fail through Stop; that failure is expected and is not reported.
    if (!ok && !m_reset) {
        const auto err = s->LastError();
        ScriptMemo->GoToLine(err.line, err.column);
        ShowError(err.Text());
    }
    emit finished(ok);
}

void TFDebugForm::resume(Mode mode)
{
    m_mode = mode;
    // The current call depth becomes the reference for StepOver and Return. Quitting the nested
    // loop makes pauseAt return, and the scripter goes on from the paused line.
    if (m_scripter)
        m_stepDepth = m_scripter->CallDepth();
    if (m_loop)
        m_loop->quit();
}

void TFDebugForm::hook(int line)
{
    if (m_reset || !m_scripter)
        return;
    // depth is compared with m_stepDepth: StepOver stops at the next line at the same or a
    // shallower depth, skipping the lines inside called routines, and Return stops only once the
    // depth drops below it, after the current routine has returned. E.g. when paused at depth 2,
    // StepOver over a call runs the callee's depth 3 lines without stopping.
    const int depth = m_scripter->CallDepth();
    // A breakpoint on the line just paused at does not stop again, so resuming from a breakpoint
    // moves on.
    bool stop = m_breakpoints.contains(line) && line != m_pausedLine;
    switch (m_mode) {
    case Mode::Run:
        break;
    case Mode::StepOver:
        stop = stop || depth <= m_stepDepth;
        break;
    case Mode::TraceInto:
    case Mode::Pause:
        stop = true;
        break;
    case Mode::RunTo:
        stop = stop || line == m_runTo;
        break;
    case Mode::Return:
        stop = stop || depth < m_stepDepth;
        break;
    }
    if (!stop) {
        // Leaving the paused line clears it, so a loop that comes back to the same breakpoint
        // stops there again.
        if (line != m_pausedLine)
            m_pausedLine = 0;
        return;
    }
    pauseAt(line);
}

void TFDebugForm::pauseAt(int line)
{
    m_pausedLine = line;
    ScriptMemo->SetMarks(&m_breakpoints, line);
    ScriptMemo->GoToLine(line);
    refreshWatches();
    // The nested loop lives in this stack frame; m_loop points to it only while paused, and that
    // is what Paused() and the commands test.
    QEventLoop loop;
    m_loop = &loop;
    QPointer<TFDebugForm> self(this);
    emit paused(line);
    // A receiver of paused may delete or reset the window before the loop starts; exec is then
    // skipped.
    if (self && m_loop == &loop && !m_reset)
        loop.exec();
    if (!self)
        return;
    m_loop = nullptr;
    ScriptMemo->SetMarks(&m_breakpoints, 0);
    // After a reset the scripter is told to stop, which ends Execute with an error that start does
    // not report.
    if (m_reset && m_scripter)
        m_scripter->Stop(QStringLiteral("Script reset"));
}

void TFDebugForm::btRunClick()
{
    if (m_loop)
        resume(Mode::Run);
    else
        start(Mode::Run);
}

void TFDebugForm::btPauseClick()
{
    // Only while running and not paused: the next hook call stops, whatever its line.
    if (m_running && !m_loop)
        m_mode = Mode::Pause;
}

void TFDebugForm::btStepOverClick()
{
    // With no script running, step over starts in TraceInto mode, so it stops at the first line.
    if (m_loop)
        resume(Mode::StepOver);
    else
        start(Mode::TraceInto);
}

void TFDebugForm::btTraceIntoClick()
{
    if (m_loop)
        resume(Mode::TraceInto);
    else
        start(Mode::TraceInto);
}

void TFDebugForm::btRunToClick()
{
    // The target is the caret line at the time of the click.
    m_runTo = ScriptMemo->CaretLine();
    if (m_loop)
        resume(Mode::RunTo);
    else
        start(Mode::RunTo);
}

void TFDebugForm::btReturnClick()
{
    // Acts only while paused, when there is a call depth to return from.
    if (m_loop)
        resume(Mode::Return);
}

void TFDebugForm::btShowExecClick()
{
    if (m_pausedLine > 0)
        ScriptMemo->GoToLine(m_pausedLine);
}

void TFDebugForm::btResetClick()
{
    if (!m_running)
        return;
    m_reset = true;
    // When paused, quitting the loop lets pauseAt call Stop; otherwise the scripter is stopped at
    // once.
    if (m_loop)
        m_loop->quit();
    else if (m_scripter)
        m_scripter->Stop(QStringLiteral("Script reset"));
}

void TFDebugForm::btToggleBreakClick()
{
    ToggleBreakpoint(ScriptMemo->CaretLine());
}

void TFDebugForm::ToggleBreakpoint(int line)
{
    if (line <= 0)
        return;
    // remove returns false when the line had no breakpoint, and the line is added instead.
    if (!m_breakpoints.remove(line))
        m_breakpoints.insert(line);
    // The execution arrow stays only while paused.
    ScriptMemo->SetMarks(&m_breakpoints, m_loop ? m_pausedLine : 0);
}

void TFDebugForm::AddWatch(const QString &expression)
{
    auto *item = new QListWidgetItem(Watches);
    // The expression is kept under UserRole and the visible text is rebuilt from it, so the new
    // item reads 'expr = value' after the refresh.
    item->setData(Qt::UserRole, expression);
    refreshWatches();
}

QString TFDebugForm::WatchText(int row) const
{
    QListWidgetItem *item = Watches->item(row);
    // An empty string for a row out of range.
    return item ? item->text() : QString();
}

QString TFDebugForm::Evaluate(const QString &expression) const
{
    // Only a running script has variables to read.
    if (!m_scripter || !m_running)
        return QStringLiteral("(script çalışmıyor)");
    // Only a bare identifier is accepted: 'Total_1' is looked up, while 'a + b' or 'x.y' is
    // refused.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!name.match(expression).hasMatch())
        return QStringLiteral("(yalnız değişken adı)");
    const pascal::Value v = m_scripter->Variable(expression);
    return v.toString();
}

void TFDebugForm::refreshWatches()
{
    // Runs when a watch is added and on every pause.
    for (int i = 0; i < Watches->count(); ++i) {
        QListWidgetItem *item = Watches->item(i);
        const QString e = item->data(Qt::UserRole).toString();
        item->setText(e + QStringLiteral(" = ") + Evaluate(e));
    }
}

void TFDebugForm::mnuStdSubRoutinesClick(const QString &routine)
{
    QString text = Text();
    // Looks for a procedure or function header with this exact name at a line start, in any case;
    // the trailing \b keeps onFormAfterShowX from counting as onFormAfterShow.
    const QRegularExpression declared(QStringLiteral("^\\s*(procedure|function)\\s+") + QRegularExpression::escape(routine) +
                                          QStringLiteral("\\b"),
                                      QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    QRegularExpressionMatch m = declared.match(text);
    if (!m.hasMatch()) {
        const QString skeleton = QStringLiteral("procedure ") + routine + QStringLiteral(";\nbegin\n\nend;\n\n");
        // Before the main block when the script has one (the last "begin" at
        // the start of a line with no routine after it), else at its end.
        static const QRegularExpression begins(QStringLiteral("^begin\\b"), QRegularExpression::CaseInsensitiveOption |
                                                                                QRegularExpression::MultilineOption);
        static const QRegularExpression routines(QStringLiteral("^\\s*(procedure|function)\\b"),
                                                 QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::MultilineOption);
        // Without the multiline option, $ is the end of the whole text, so the rest must finish
        // with end. and trailing blanks.
        static const QRegularExpression ending(QStringLiteral("\\bend\\.\\s*$"), QRegularExpression::CaseInsensitiveOption);
        int mainAt = -1;
        // Each later candidate's rest is a tail of an earlier one's, so the loop keeps the last.
        // E.g. for 'procedure A;\nbegin\nend;\n\nbegin\n  A;\nend.\n' both begins qualify, and the
        // skeleton goes before the second.
        for (auto it = begins.globalMatch(text); it.hasNext();) {
            const int start = int(it.next().capturedStart());
            const QString rest = text.mid(start);
            if (!routines.match(rest).hasMatch() && ending.match(rest).hasMatch()) {
                mainAt = start;   // the last such one
            }
        }
        int at = mainAt >= 0 ? mainAt : int(text.size());
        // Appended text must start on a line of its own, so a text without a final newline gets a
        // blank line first.
        if (mainAt < 0 && !text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) {
            text += QStringLiteral("\n\n");
            at = int(text.size());
        }
        text.insert(at, skeleton);
        ScriptMemo->setPlainText(text);
        // The scripter's source is replaced only when no script runs; during a run the change
        // waits for the next Compile.
        if (m_scripter && !m_running)
            m_scripter->SetSource(text);
        m = declared.match(text);
    }
    // The header's line is the newlines before the match plus any that the match's leading \s*
    // swallowed, since ^ can match at an empty line above the header.
    const int line = int(text.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1 +
                     int(m.captured(0).left(m.captured(0).indexOf(QRegularExpression(QStringLiteral("\\S")))).count(QLatin1Char('\n')));
    ScriptMemo->GoToLine(line + 2);
}

void TFDebugForm::closeEvent(QCloseEvent *e)
{
    if (m_running) {
        // Declining keeps the window open and the script running or paused.
        if (!AskYesNo(QStringLiteral("Script debug session in progress. Terminate?"))) {
            e->ignore();
            return;
        }
        // Reset only requests the stop; a paused script ends once control returns to pauseAt.
        btResetClick();
    }
    e->accept();
    emit closed();
}
