/*
 * Builds a designed window's controls from its FORMDETAY rows, compiles the FORMLAR script, binds
 * the script's events, and runs command scripts. LoadDesign first keeps a snapshot of the stored
 * rows in m_stored. Then loadRows finds or creates each control and places it, with parents set in
 * a second pass, and loadScript compiles the script and calls bindEvents. Two scripters are used:
 * m_scripter resolves names against the parent window, and m_command runs commands without that
 * lookup. StartDesign opens the debug, tool and inspector windows, and SessionEnded takes the
 * debug window's text back as the script and rebinds.
 */
#include "ui/designer/TRivuvezDesigner.h"

#include "core/session/Messages.h"
#include "script/PascalScripter.h"
#include "ui/designer/QtBridge.h"
#include "core/sql/SchemaCatalogue.h"
#include "ui/designer/ScriptLibrary.h"
#include "ui/designer/ScriptEvents.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/TypedSql.h"
#include "ui/designer/DesignSession.h"
#include "ui/designer/DesignWindows.h"
#include "ui/designer/TFDebugForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QToolButton>
#include <algorithm>
#include <memory>

using pascal::TPascalScripter;
using pascal::Value;

// Optional hook that receives script errors. When it is unset, report uses ShowError.
std::function<void(const QString &)> TRivuvezDesigner::ShowScriptError;

namespace {

// ---- Designable classes ------------------------------------------------------------------

struct Designable {
    // Builds the Qt widget for a stored class name, with the given parent.
    std::function<QWidget *(QWidget *parent)> make;
    // When true, bindNew reads the field, data set, field class and label for the control from its
    // row.
    bool dataBinding = false;
};

// Factory for widget types that need no setup beyond construction.
template <class W>
std::function<QWidget *(QWidget *)> Make()
{
    return [](QWidget *parent) -> QWidget * { return new W(parent); };
}

QWidget *MakeFrame(QWidget *parent, QFrame::Shape shape, QFrame::Shadow shadow)
{
    auto *f = new QFrame(parent);
    f->setFrameShape(shape);
    f->setFrameShadow(shadow);
    return f;
}

const QHash<QString, Designable> &Designables()
{
    // Built once on first use. Keys are stored class names, and each value is the Qt widget to
    // build for that class and whether it binds a field.
    static const QHash<QString, Designable> classes = [] {
        QHash<QString, Designable> c;
        // Labels: a plain one keeps a caption of its own, a bound one shows its field.
        c.insert(QStringLiteral("TcxLabel"), {Make<QLabel>(), false});
        c.insert(QStringLiteral("TStaticText"), {Make<QLabel>(), false});
        c.insert(QStringLiteral("TcxDBLabel"), {Make<QLabel>(), true});
        // Edits of a field; a date, a number or an amount is typed as text and
        // read by the record page like any field.
        for (const char *edit : {"TcxDBTextEdit", "TcxDBMaskEdit", "TcxDBCurrencyEdit", "TcxDBDateEdit", "TcxDBSpinEdit"})
            c.insert(QLatin1String(edit), {Make<QLineEdit>(), true});
        c.insert(QStringLiteral("TMaskEdit"), {Make<QLineEdit>(), false});
        // The palette's "DB Controls" page.
        c.insert(QStringLiteral("TDBEdit"), {Make<QLineEdit>(), true});
        c.insert(QStringLiteral("TDBMemo"), {Make<QPlainTextEdit>(), true});
        c.insert(QStringLiteral("TcxDBMemo"), {Make<QPlainTextEdit>(), true});
        c.insert(QStringLiteral("TcxDBCheckBox"), {Make<QCheckBox>(), true});
        c.insert(QStringLiteral("TcxDBRadioGroup"), {Make<QGroupBox>(), true});
        c.insert(QStringLiteral("TcxDBComboBox"), {[](QWidget *p) -> QWidget * {
                                                       auto *b = new QComboBox(p);
                                                       b->setEditable(true);
                                                       return b;
                                                   },
                                                   true});
        c.insert(QStringLiteral("TcxDBLookupComboBox"), {Make<QComboBox>(), true});
        c.insert(QStringLiteral("TSpeedButton"), {Make<QToolButton>(), false});
        c.insert(QStringLiteral("TBitBtn"), {Make<QPushButton>(), false});
        c.insert(QStringLiteral("TImage"), {Make<QLabel>(), false});
        c.insert(QStringLiteral("TShape"),
                 {[](QWidget *p) { return MakeFrame(p, QFrame::Box, QFrame::Plain); }, false});
        c.insert(QStringLiteral("TBevel"),
                 {[](QWidget *p) { return MakeFrame(p, QFrame::Panel, QFrame::Sunken); }, false});
        return c;
    }();
    return classes;
}

// Field classes and the column kinds of the fields they add.
const QHash<QString, std::pair<schema::ColType, int>> &FieldClasses()
{
    // The int is the default size, used when a row's ALANUZUNLUK is not positive. The other
    // classes use 0.
    static const QHash<QString, std::pair<schema::ColType, int>> classes = {
        {QStringLiteral("TStringField"), {schema::ColType::Text, 100}},
        {QStringLiteral("TIntegerField"), {schema::ColType::Int, 0}},
        {QStringLiteral("TFloatField"), {schema::ColType::Float, 0}},
        {QStringLiteral("TBlobField"), {schema::ColType::Memo, 0}},
        {QStringLiteral("TDateTimeField"), {schema::ColType::DateTime, 0}},
    };
    return classes;
}

// A null column reads as an empty string rather than as a converted null.
QString Text(TDDSet &row, const char *field)
{
    const QVariant v = row.Value(QString::fromLatin1(field));
    return v.isNull() ? QString() : v.toString();
}

// A null or non-numeric column reads as 0.
int Number(TDDSet &row, const char *field)
{
    return row.Value(QString::fromLatin1(field)).toInt();
}

// ---- Esc while a script runs ------------------------------------------------------------------

// Lets the screen repaint while a script runs and tells whether Esc was
// pressed meanwhile. Input meant for the windows is dropped (the window is
// busy), timers and sockets wait for the script to end.
class EscapeWatch : public QObject
{
public:
    // Set when an Esc key press is seen during one EscapePressed call.
    bool escape = false;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
                escape = true;
            // The key press is swallowed as well, Esc included, so no window reacts to it while
            // the script runs.
            return true;
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        // A close request is dropped too, so the window cannot be closed while the script is still
        // using it.
        case QEvent::Close:
            return true;
        // Paint, timer-free layout and other events pass through, which lets the screen repaint.
        default:
            return false;
        }
    }
};

bool EscapePressed()
{
    // Without a QApplication there are no window events to watch, and the answer is always false.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    EscapeWatch watch;
    qApp->installEventFilter(&watch);
    // Pending events are handled for at most 5 ms per check. The filter is installed on the
    // application only for the length of this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers, 5);
    qApp->removeEventFilter(&watch);
    return watch.escape;
}

// "Error at line %d: %s"; an exception without a message is named by its class.
QString ErrorText(const pascal::ScriptError &e)
{
    return QStringLiteral("Error at line %1: %2").arg(e.line()).arg(e.message().isEmpty() ? e.className() : e.message());
}

}  // namespace

QString ScriptCompileErrorText(const QString &form, const pascal::TPascalScripter::Error &e)
{
    // The window's name is added after the scripter's own text, together with the routine's name
    // when the error lies inside one.
    const QString where = e.routine.isEmpty()
                              ? QStringLiteral("%1 penceresinin betiği").arg(form)
                              : QStringLiteral("%1 penceresinin betiği, %2 yordamı").arg(form, e.routine);
    return e.Text() + QStringLiteral(" (") + where + QLatin1Char(')');
}

QStringList DesignableClassNames()
{
    // Palette controls and field classes are merged and sorted into one list of names.
    QStringList names = Designables().keys();
    names << FieldClassNames();
    names.sort();
    return names;
}

bool IsDesignableClass(const QString &className)
{
    // Only control classes count. A row naming a field class is therefore skipped by loadRows when
    // no component of that name exists.
    return Designables().contains(className);
}

QObject *CreateDesignable(const QString &className, QWidget *parent)
{
    const auto it = Designables().constFind(className);
    if (it == Designables().constEnd())
        return nullptr;
    // An unknown class returns null before this point. The designClass property set here is what
    // StartDesign reads to tell designer controls.
    QWidget *w = it->make(parent);
    w->setProperty("designClass", className);
    return w;
}

bool HasDataBinding(const QString &className)
{
    const auto it = Designables().constFind(className);
    return it != Designables().constEnd() && it->dataBinding;
}

QStringList FieldClassNames()
{
    return FieldClasses().keys();
}

bool SetUniqueComponentName(QObject *component)
{
    if (!component)
        return false;
    QObject *owner = component->parent();
    if (!owner)
        return false;
    if (!component->objectName().isEmpty() && FindComponent(owner, component->objectName()) != component)
        return false;
    // The base is the script class name without its first character, numbered from 1. For a script
    // class name "TLabel", "Label1", "Label2" and so on are tried, and the first one FindComponent
    // does not find is taken.
    const QString base = ScriptClassName(component).mid(1);
    // Gives up after 32768 tries and returns false with the name unchanged.
    for (int n = 1; n <= 32768; ++n) {
        const QString name = base + QString::number(n);
        if (!FindComponent(owner, name)) {
            component->setObjectName(name);
            return true;
        }
    }
    return false;
}

// ---- The component ------------------------------------------------------------------------------

TRivuvezDesigner::TRivuvezDesigner(QObject *owner, const QString &name) : QObject(owner)
{
    setObjectName(name);
}

// The event bindings outlive the designer only while its window is being
// destroyed; they find the designer gone and run nothing.
TRivuvezDesigner::~TRivuvezDesigner() = default;

QObject *TRivuvezDesigner::Root() const
{
    // An explicit root wins while it is still alive. Otherwise the parent is used, and loadRows
    // places newly created controls under it.
    return m_root ? m_root.data() : parent();
}

void TRivuvezDesigner::report(const QString &text) const
{
    if (ShowScriptError)
        ShowScriptError(text);
    else
        ShowError(text);
}

void TRivuvezDesigner::prepare(TPascalScripter &s, bool form)
{
    // Every scripter runs with a statement budget and is interrupted when Esc is pressed, checked
    // through EscapePressed.
    s.SetStatementBudget(kStatementBudget);
    s.SetInterruptCheck([] { return EscapePressed(); });
    // Command scripters get no component lookup and no Self. Only the form scripter resolves names
    // against the window.
    if (!form)
        return;
    // A guarded pointer, so after the window is gone a lookup returns an empty value instead of
    // touching it.
    QPointer<QObject> owner(parent());
    s.SetComponentLookup([owner](const QString &name) -> Value {
        if (!owner)
            return Value();
        // The window's own name, compared case-insensitively, resolves to the window before its
        // components are searched.
        if (owner->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return WrapObject(owner);
        QObject *c = FindComponent(owner, name);
        return c ? WrapObject(c) : Value();
    });
    s.SetSelf(WrapObject(parent()));
}

void TRivuvezDesigner::CreateScripter()
{
    if (m_scripter)
        return;
    // The form scripter is made only when the parent is a widget, and only the first call makes
    // it. The command scripter is made whenever none exists yet.
    if (parent() && parent()->isWidgetType()) {
        m_scripter = new TPascalScripter(this);
        m_scripter->setObjectName(QStringLiteral("Scripter"));
        prepare(*m_scripter, true);
    }
    if (!m_command) {
        m_command = new TPascalScripter(this);
        m_command->setObjectName(QStringLiteral("CommandScripter"));
        prepare(*m_command, false);
    }
}

bool TRivuvezDesigner::RunScript(const QString &text)
{
    // Makes the scripters on first use.
    if (!m_command)
        CreateScripter();
    TPascalScripter *s = m_command;
    // A command run from inside a running command (a menu item clicked by a
    // script) gets a scripter of its own: the running program stays as it is.
    std::unique_ptr<TPascalScripter> nested;
    if (s->Running()) {
        nested = std::make_unique<TPascalScripter>();
        prepare(*nested, false);
        RegisterScriptLibrary(*nested);
        s = nested.get();
    }
    s->SetSource(text);
    if (s->Execute())
        return true;
    // A failed run is reported and returns false. A nested scripter, if one was made, is freed
    // when the function returns.
    report(s->LastError().Text());
    return false;
}

bool TRivuvezDesigner::RunFormRoutine(const QString &routine)
{
    // False means only that there is no form scripter or no such routine. A routine that raised a
    // script error was found and run, so the result is still true.
    if (!m_scripter || !m_scripter->HasRoutine(routine))
        return false;
    try {
        m_scripter->CallRoutine(routine);
    } catch (const pascal::ScriptError &e) {
        report(ErrorText(e));
    }
    return true;
}

void TRivuvezDesigner::LoadDesign()
{
    if (!m_connection) {
        ShowMessage(QStringLiteral("Connection not defined."));
        return;
    }
    // What is stored now, read before the rows are applied: a change made
    // elsewhere after this reading is one the window does not show, and a
    // save that would overwrite it is refused.
    if (parent()) {
        QString error;
        m_stored = StoredDesign();
        // If the read fails partway, the snapshot is reset, so m_stored is never half filled.
        if (!ReadStoredDesign(*m_connection, parent()->objectName(), false, m_stored, &error))
            m_stored = StoredDesign();
    }
    // Controls are loaded before the script, so bindEvents finds the controls that loadRows
    // created.
    loadRows();
    loadScript();
}

bool TRivuvezDesigner::ReadStoredDesign(TRivuvezDB &db, const QString &formName, bool lock, StoredDesign &out,
                                         QString *error)
{
    out = StoredDesign();
    // With lock, both reads add the database's row-locking clause, so the rows stay held for the
    // rest of the caller's transaction.
    const QString lockClause = lock ? db.LockRowsClause() : QString();
    std::unique_ptr<QSqlQuery> q = db.Run(
        QStringLiteral("SELECT OBJEADI, FORMDETAYID, CLASSNAME, PARENT, ALANADI, TABLOADI, ALANTIPI, ALANUZUNLUK, "
                       "ALANETIKETI, SECIMLISTESI, LLISTEALANI, LKEYALANI, LVERIKAYNAGI, LTABLOSQL, UST, SOL, "
                       "YUKSEKLIK, GENISLIK, GORUNUR, SIRALAMA, CAPTION FROM FORMDETAY WHERE FORMADI=?") +
            lockClause,
        error, {formName});
    if (!q)
        return false;
    while (q->next()) {
        QStringList parts;
        // Columns 1 to 20 are joined into one string per row, with nulls marked. Rows are keyed by
        // the upper-cased object name, so each control's stored row can be compared in one step.
        for (int i = 1; i < 21; ++i)
            parts << (q->isNull(i) ? QStringLiteral("\x01") : q->value(i).toString());
        out.rows.insert(q->value(0).toString().toUpper(), parts.join(QChar(0x1f)));
    }
    q = db.Run(QStringLiteral("SELECT FSCRIPT, SCRIPTEVENTS FROM FORMLAR WHERE FORMADI=?") + lockClause, error,
               {formName});
    if (!q)
        return false;
    // formRow says whether a FORMLAR row exists. Without one, script and events stay empty.
    if (q->next()) {
        out.script = q->value(0).toString();
        out.events = q->value(1).toString();
        out.formRow = true;
    }
    // read is set only after both queries have succeeded.
    out.read = true;
    return true;
}

void TRivuvezDesigner::loadRows()
{
    QObject *form = parent();
    if (!form)
        return;
    TDDSet *raw = nullptr;
    const bool found = OpenNewQuery(raw,
                                    QStringLiteral("SELECT * FROM FORMDETAY WHERE FORMDETAY.FORMADI = ") +
                                        SQLQuote(form->objectName()),
                                    m_connection);
    std::unique_ptr<TDDSet> rows(raw);
    if (!found)
        return;
    // New controls go under Root() when it is a widget, otherwise under the window itself.
    auto *root = qobject_cast<QWidget *>(Root());
    if (!root)
        root = qobject_cast<QWidget *>(form);
    // Holds an (order, widget) pair for each row with a nonzero SIRALAMA.
    std::vector<std::pair<int, QWidget *>> tabOrder;

    // First pass: find or create, then place.
    for (rows->First(); !rows->Eof(); rows->Next()) {
        const QString name = Text(*rows, "OBJEADI").trimmed();
        const QString className = Text(*rows, "CLASSNAME").trimmed();
        try {
            // A row without an object name is skipped. A continue inside the try moves on to the
            // next row.
            if (name.isEmpty())
                continue;
            // An existing component with that name is only placed. bindNew runs only for controls
            // created here.
            QObject *c = FindComponent(form, name);
            if (!c) {
                if (!IsDesignableClass(className))
                    continue;   // not a class of the palette: skipped without a word
                c = CreateDesignable(className, root);
                c->setObjectName(name);
                bindNew(c, className, *rows);
            }
            auto *w = qobject_cast<QWidget *>(c);
            if (!w)
                continue;
            // A negative width or height is clamped to 0. Position, size and visibility come from
            // the row for both found and created controls.
            w->setGeometry(Number(*rows, "SOL"), Number(*rows, "UST"), std::max(0, Number(*rows, "GENISLIK")),
                           std::max(0, Number(*rows, "YUKSEKLIK")));
            w->setVisible(TDDSet::ToBool(rows->Value(QStringLiteral("GORUNUR"))));
            // Only a plain TcxLabel takes its text from CAPTION.
            if (ScriptClassName(w) == QLatin1String("TcxLabel")) {
                if (auto *l = qobject_cast<QLabel *>(w))
                    l->setText(Text(*rows, "CAPTION"));
            }
            const int order = Number(*rows, "SIRALAMA");
            if (order != 0)
                tabOrder.emplace_back(order, w);
        } catch (const std::exception &e) {
            report(QString::fromUtf8(e.what()));
        }
    }

    // Second pass: parents, once every control exists.
    for (rows->First(); !rows->Eof(); rows->Next()) {
        auto *w = qobject_cast<QWidget *>(FindComponent(form, Text(*rows, "OBJEADI").trimmed()));
        if (!w || w == form)
            continue;
        auto *p = qobject_cast<QWidget *>(FindComponent(form, Text(*rows, "PARENT").trimmed()));
        // An unknown parent, the control itself, or one of its descendants is replaced by the
        // root. This keeps the widget tree free of cycles.
        if (!p || p == w || w->isAncestorOf(p))
            p = root;
        if (w->parentWidget() == p)
            continue;
        // Changing parent hides the widget, so its geometry and shown state are saved here and
        // restored after setParent.
        const QRect g = w->geometry();
        const bool shown = !w->isHidden();
        w->setParent(p);
        w->setGeometry(g);
        w->setVisible(shown);
    }

    // Tab orders: the controls that have one follow each other in its order.
    std::stable_sort(tabOrder.begin(), tabOrder.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // Each control is chained after the previous one, so only controls with a nonzero order join
    // the chain.
    for (size_t i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
}

void TRivuvezDesigner::bindNew(QObject *c, const QString &className, TDDSet &row)
{
    QObject *form = parent();
    if (HasDataBinding(className)) {
        const QString field = Text(row, "ALANADI").trimmed();
        c->setProperty("dataField", field);
        const QString sourceName = Text(row, "TABLOADI").trimmed();
        // The data set is looked up by TABLOADI among the window's components. If none is found,
        // only dataField is set and no dataSource.
        if (auto *ds = sourceName.isEmpty() ? nullptr : qobject_cast<TDDSet *>(FindComponent(form, sourceName))) {
            const QString fieldClass = Text(row, "ALANTIPI").trimmed();
            const auto fc = FieldClasses().constFind(fieldClass);
            bool has = false;
            for (const TFieldDef &d : std::as_const(ds->PersistentFields))
                has = has || d.name.compare(field, Qt::CaseInsensitive) == 0;
            for (const QString &f : ds->FieldNames())
                has = has || f.compare(field, Qt::CaseInsensitive) == 0;
            // A missing field is added only when it has a name, its class is known, and the data
            // set already has persistent fields. Its label is kept in the data set's "label:"
            // property for that field.
            if (!has && !field.isEmpty() && fc != FieldClasses().constEnd() && !ds->PersistentFields.isEmpty()) {
                TFieldDef d;
                d.name = field;
                d.type = fc->first;
                // For example, a TStringField with ALANUZUNLUK 40 gets size 40, and with 0 it gets
                // the default 100.
                d.size = Number(row, "ALANUZUNLUK") > 0 ? Number(row, "ALANUZUNLUK") : fc->second;
                ds->PersistentFields << d;
                ds->setProperty(("label:" + field).toUtf8().constData(), Text(row, "ALANETIKETI"));
            }
            c->setProperty("dataSource", sourceName);
        }
    }
    if (className == QLatin1String("TcxDBComboBox")) {
        if (auto *b = qobject_cast<QComboBox *>(c)) {
            QString items = Text(row, "SECIMLISTESI");
            // CRLF line ends are turned into LF, so each line becomes one item. Empty lines are
            // dropped.
            items.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            b->addItems(items.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
        }
    }
    if (className == QLatin1String("TcxDBLookupComboBox")) {
        auto *b = qobject_cast<QComboBox *>(c);
        TDDSet *list = nullptr;
        // A data set named in LVERIKAYNAGI on the window is used first. LTABLOSQL is opened only
        // when no such data set is found.
        const QString sourceName = Text(row, "LVERIKAYNAGI").trimmed();
        if (!sourceName.isEmpty())
            list = qobject_cast<TDDSet *>(FindComponent(form, sourceName));
        const QString sql = Text(row, "LTABLOSQL").trimmed();
        if (!list && !sql.isEmpty()) {
            list = new TDDSet(m_connection, this);
            list->setProperty("designClass", QStringLiteral("TADODataSet"));
            // Named uniquely among the designer's children, so listSource below can refer to it by
            // name.
            SetUniqueComponentName(list);
            list->CommandText = sql;
            QString error;
            // The stored design's statement only reads.
            if (!typedsql::OpenForReading(list, &error))
                report(error);
        }
        if (list && b) {
            const QString listField = Text(row, "LLISTEALANI").trimmed();
            const QString keyField = Text(row, "LKEYALANI").trimmed();
            b->setProperty("listSource", list->objectName());
            b->setProperty("listField", listField);
            b->setProperty("keyField", keyField);
            b->setProperty("dataKeys", true);
            // Items are filled only from an open list when both fields are given. listField may
            // hold several names separated by ";", of which the first is shown, and the key
            // becomes the item's data.
            if (list->Active() && !listField.isEmpty() && !keyField.isEmpty()) {
                const QString shown = listField.section(QLatin1Char(';'), 0, 0);
                for (list->First(); !list->Eof(); list->Next())
                    b->addItem(list->AsString(shown), list->AsString(keyField));
                // After filling, no item is selected.
                b->setCurrentIndex(-1);
            }
        }
    }
}

void TRivuvezDesigner::loadScript()
{
    QObject *form = parent();
    // Shown again by its own running script: the script and its bindings stay.
    if (!form || !m_scripter || m_scripter->Running())
        return;
    TDDSet *raw = nullptr;
    const bool found = OpenNewQuery(raw, QStringLiteral("SELECT * FROM FORMLAR WHERE FORMADI=") + SQLQuote(form->objectName()),
                                    m_connection);
    std::unique_ptr<TDDSet> row(raw);
    if (!found)
        return;
    const QString script = Text(*row, "FSCRIPT");
    const QString events = Text(*row, "SCRIPTEVENTS");
    // The events are kept even if compiling fails, so a later Rebind can still bind them.
    m_events = events;
    // Old bindings are dropped first. On a compile error the window is left with no script events
    // at all.
    UnbindScriptEvents(form);
    // An empty script empties the scripter, and bindEvents still runs with the stored events.
    if (script.trimmed().isEmpty()) {
        m_scripter->SetSource(QString());
        m_scripter->Clear();
    } else {
        m_scripter->SetSource(script);
        if (!m_scripter->Compile()) {
            report(ScriptCompileErrorText(parent() ? parent()->objectName() : QString(), m_scripter->CompileError()));
            return;
        }
    }
    bindEvents();
}

void TRivuvezDesigner::bindEvents()
{
    QObject *form = parent();
    const QString events = m_events;
    if (!form || !m_scripter || events.trimmed().isEmpty())
        return;
    // Guarded pointer: a handler that fires after the designer is gone does nothing.
    QPointer<TRivuvezDesigner> self(this);
    BindScriptEvents(
        form, events, *m_scripter,
        [self](const QString &routine, std::vector<Value> &args) {
            if (!self || !self->m_scripter)
                return;
            try {
                // Script errors raised inside a handler are reported here instead of reaching the
                // code that fired the event.
                self->m_scripter->CallRoutineWith(routine, args);
            } catch (const pascal::ScriptError &e) {
                self->report(ErrorText(e));
            }
        },
        [self](const QString &message) {
            if (self)
                self->report(message);
        });
}

// ---- Design session ----------------------------------------------------------------------------

namespace {

// The top-left corner that keeps a window of `size` inside `area`, as near
// to `wanted` as it can (at the area's top-left when the window is larger).
QPoint Inside(const QRect &area, QPoint wanted, QSize size)
{
    // For example, with the area's x from 0 to 1919, a wanted x of 1800 and a width of 300:
    // min(1800, 1620) gives 1620, and max(0, 1620) keeps 1620.
    const int x = std::max(area.left(), std::min(wanted.x(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(wanted.y(), area.bottom() + 1 - size.height()));
    return {x, y};
}

// The tool window beside the designed form (right of it, else left of it,
// else at the screen's right edge over it) and the object inspector under
// the tool window (else beside it), both on the available area of the
// form's screen: a maximized form leaves no room beside it.
void PlaceToolWindows(const QWidget *form, QWidget *tool, QWidget *inspector)
{
    const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect f = form->frameGeometry();
    const int gap = 8;
    // A window's frame adds to its size once shown; before, the frame is the geometry.
    auto moveFrameTo = [](QWidget *w, QPoint topLeft) { w->move(topLeft + (w->pos() - w->frameGeometry().topLeft())); };
    const QSize toolSize = tool->frameGeometry().size();
    // First choice is right of the form's frame, with a gap. If that runs past the area's right
    // edge, left of the form. If that goes past the left edge, flush with the area's right edge.
    QPoint at(f.right() + 1 + gap, f.top());
    if (at.x() + toolSize.width() > area.right() + 1)
        at.setX(f.left() - gap - toolSize.width());
    if (at.x() < area.left())
        at.setX(area.right() + 1 - toolSize.width());
    at = Inside(area, at, toolSize);
    moveFrameTo(tool, at);
    const QRect t(at, toolSize);
    const QSize inspectorSize = inspector->frameGeometry().size();
    QPoint below(t.left(), t.bottom() + 1 + gap);
    // When the inspector would run off the bottom, it goes left of the tool window, or right of it
    // when the left has no room. Inside then clamps the result to the area.
    if (below.y() + inspectorSize.height() > area.bottom() + 1) {
        // Beside the tool window, on the side with room.
        below = QPoint(t.left() - gap - inspectorSize.width(), t.top());
        if (below.x() < area.left())
            below.setX(t.right() + 1 + gap);
    }
    moveFrameTo(inspector, Inside(area, below, inspectorSize));
}

}  // namespace


bool TRivuvezDesigner::Rebind()
{
    QObject *form = parent();
    if (!form || !m_scripter)
        return false;
    UnbindScriptEvents(form);
    // Only a non-empty source is compiled again. A compile error leaves the window with no
    // bindings and returns false.
    if (!m_scripter->Source().trimmed().isEmpty() && !m_scripter->Compile()) {
        report(ScriptCompileErrorText(parent() ? parent()->objectName() : QString(), m_scripter->CompileError()));
        return false;
    }
    bindEvents();
    return true;
}

TFToolForm *TRivuvezDesigner::ToolForm() const
{
    return static_cast<TFToolForm *>(m_tool.data());
}

TFDebugForm *TRivuvezDesigner::DebugForm() const
{
    return static_cast<TFDebugForm *>(m_debug.data());
}

TFObjectInspector *TRivuvezDesigner::InspectorWindow() const
{
    return static_cast<TFObjectInspector *>(m_inspector.data());
}

bool TRivuvezDesigner::IsDesigning() const
{
    // True only while a tool window exists and the session was started with show.
    return m_tool && m_sessionShown;
}

void TRivuvezDesigner::StartDesign(bool show)
{
    auto *form = qobject_cast<QWidget *>(parent());
    // Only one session at a time: while a tool window exists, this does nothing.
    if (!form || m_tool)
        return;
    CreateScripter();
    // The form's own controls are told from the ones the designer makes.
    for (QWidget *w : form->findChildren<QWidget *>())
        if (w->property("designClass").isValid() && !w->property("designOwn").isValid())
            w->setProperty("designOwn", false);
    m_sessionShown = show;
    auto *debug = new TFDebugForm(m_scripter, form);
    auto *tool = new TFToolForm(this, form);
    // The inspector is a child of the tool window, so deleting the tool window deletes it too.
    // SessionEnded therefore only forgets the pointer.
    auto *inspector = new TFObjectInspector(this, tool);
    m_debug = debug;
    m_tool = tool;
    m_inspector = inspector;
    // Inspects the first selected component. An empty selection gives value(0) as a null pointer,
    // so nothing is inspected.
    connect(tool, &TFToolForm::selectionChanged, inspector,
            [tool, inspector] { inspector->Inspect(tool->Selection().value(0)); });
    // A hidden session still creates the three windows but hides the tool window's overlay, and
    // IsDesigning stays false.
    if (!show) {
        tool->Overlay()->hide();
        return;
    }
    PlaceToolWindows(form->window(), tool, inspector);
    tool->show();
    inspector->show();
    // Shown, the windows have their frames: placed again with them.
    PlaceToolWindows(form->window(), tool, inspector);
    tool->Overlay()->setFocus();
}

void TRivuvezDesigner::CloseDesigner()
{
    if (m_tool) {
        QObject *tool = m_tool;
        // Cleared before the delete, so IsDesigning is false from then on.
        m_tool = nullptr;
        delete tool;
    }
}

void TRivuvezDesigner::SessionEnded(TFToolForm *tool)
{
    // Only the current tool window clears m_tool. An older one ending leaves a newer session in
    // place.
    if (m_tool == tool)
        m_tool = nullptr;
    m_sessionShown = false;
    if (TFDebugForm *debugForm = DebugForm()) {
        const QString text = debugForm->Text();
        // Text changed in the debug window becomes the form script and is compiled and bound
        // again. Unchanged text leaves the existing bindings untouched.
        if (m_scripter && text != m_scripter->Source()) {
            m_scripter->SetSource(text);
            Rebind();
        }
        m_debug = nullptr;
        // Freed on a later pass of the event loop, not at once.
        debugForm->deleteLater();
    }
    m_inspector = nullptr;   // a child of the tool window
}
