/*
 * Registers the host's names, compiles the source into the Program held by m_program, and runs its
 * routines through one Interp. Both the main block (Execute) and named routines (CallRoutineWith)
 * run inside runProtected. runProtected resets the run state only for the outermost run and turns
 * stops and C++ exceptions into ScriptErrors that carry the current line. A compiled program is
 * dropped when the source changes or on Clear, but never while a run is in progress. Routine
 * queries skip names starting with '$', which are internal, such as the main block.
 */
#include "script/PascalScripter.h"

#include "script/PascalClasses.h"

#include "script/PascalCompiler.h"
#include "script/PascalNodes.h"
#include "script/PascalRuntime.h"
#include "script/ScriptLog.h"

namespace pascal {

QString TPascalScripter::Error::Text() const
{
    return QStringLiteral("Error at line %1: %2").arg(line).arg(message);
}

TPascalScripter::TPascalScripter(QObject *parent) : QObject(parent), m_interp(std::make_unique<Interp>())
{
    m_interp->owner = this;
    addStandardLibrary();
    AddStandardClasses(*this);
}

TPascalScripter::~TPascalScripter()
{
    // Frames hold values of the program's nodes; the program goes last.
    m_interp.reset();
    m_program.reset();
}

void TPascalScripter::AddFunction(const QString &name, int minArgs, int maxArgs, Function fn, uint32_t varMask)
{
    auto n = std::make_shared<Native>();
    n->name = name;
    n->minArgs = minArgs;
    n->maxArgs = maxArgs;
    n->varMask = varMask;
    n->fn = std::move(fn);
    // Names are keyed in capitals because the compiler resolves them without regard to case.
    // Adding a name here removes it from the constants and objects, so it keeps one meaning; the
    // class tables are left alone.
    const QString upper = name.toUpper();
    m_names.constants.remove(upper);
    m_names.objects.remove(upper);
    m_names.functions.insert(upper, std::move(n));
}

void TPascalScripter::AddConstant(const QString &name, const Value &value)
{
    const QString upper = name.toUpper();
    m_names.functions.remove(upper);
    m_names.objects.remove(upper);
    m_names.constants.insert(upper, value);
}

void TPascalScripter::AddObject(const QString &name, std::function<Value()> get)
{
    const QString upper = name.toUpper();
    m_names.functions.remove(upper);
    m_names.constants.remove(upper);
    m_names.objects.insert(upper, std::move(get));
}

void TPascalScripter::AddClass(const QString &name, const ClassInfo *statics, const ClassInfo *instances)
{
    m_names.classes.insert(name.toUpper(), statics);
    if (instances)
        m_names.instances.insert(name.toUpper(), instances);
}

void TPascalScripter::SetComponentLookup(std::function<Value(const QString &)> lookup)
{
    m_lookup = std::move(lookup);
}

void TPascalScripter::SetSelf(const Value &self)
{
    m_self = self;
}

Value TPascalScripter::Self() const
{
    return m_self;
}

void TPascalScripter::SetSource(const QString &source)
{
    // The same source with a program already compiled keeps that program. While a run is in
    // progress the program is kept, so the tree being walked is not freed.
    if (source == m_source && m_program)
        return;
    m_source = source;
    if (!Running())
        m_program.reset();
}

bool TPascalScripter::Compile()
{
    if (Running()) {
        m_compileError = Error{0, 0, QStringLiteral("Betik çalışırken derlenemez"), {}};
        return false;
    }
    // The old program goes before compiling, so a failed compile leaves none and Compiled()
    // returns false.
    m_program.reset();
    m_interp->program = nullptr;
    std::unique_ptr<Program> p = Compiler::Compile(*this, m_source, m_compileError);
    if (!p)
        return false;
    m_program = std::move(p);
    m_interp->program = m_program.get();
    return true;
}

void TPascalScripter::Clear()
{
    if (Running())
        return;
    m_program.reset();
    m_interp->program = nullptr;
}

Value TPascalScripter::runProtected(const std::function<Value()> &body)
{
    Interp &in = *m_interp;
    // Only the outermost run resets the budget, stop request and handled exceptions. A nested run,
    // such as a script event raised during a host call, shares the outer run's budget and stop
    // state.
    if (in.runs == 0) {
        in.stopAsked = false;
        in.stopMessage.clear();
        in.budgeted = m_budget > 0;
        in.budgetLeft = m_budget;
        in.countdown = in.chunk;
        in.sinceCheck.start();
        in.handling.clear();
        in.line = 0;
    }
    ++in.runs;
    // One is made for each run, nested ones too, so the stack limit is counted from the outermost
    // run on this thread.
    const StackWatch stackWatch;
    // Lowers the count of runs however body leaves, by return or by exception, so Running() turns
    // false again.
    struct RunGuard {
        Interp &in;
        ~RunGuard() { --in.runs; }
    } guard{in};
    try {
        return body();
    } catch (ScriptError &e) {
        // An error raised without a line gets the line of the statement that was running when it
        // was thrown.
        if (e.line() == 0)
            e.setLine(in.line);
        throw;
    } catch (const ScriptStopped &s) {
        ScriptError e(s.message, QStringLiteral("EScriptStopped"));
        e.setLine(in.line);
        throw e;
    } catch (const std::exception &x) {
        ScriptError e(QString::fromUtf8(x.what()));
        e.setLine(in.line);
        throw e;
    }
}

bool TPascalScripter::Execute()
{
    // Compiles on first use. A compile error also becomes the last error.
    if (!m_program && !Compile()) {
        m_lastError = m_compileError;
        return false;
    }
    Routine *main = m_program->routineIndex.value(QStringLiteral("$MAIN"));
    try {
        runProtected([&] {
            std::vector<Value> none;
            return m_interp->callWith(main, none);
        });
        m_lastError = Error();
        return true;
    } catch (const ScriptError &e) {
        // An exception raised without a message is named by its class.
        m_lastError = Error{e.line(), 0, e.message().isEmpty() ? e.className() : e.message(), {}};
        return false;
    }
}

namespace {

Routine *FindScriptRoutine(Program *p, const QString &name)
{
    if (!p)
        return nullptr;
    const QString upper = name.toUpper();
    // A '$' name cannot be called or queried by the host.
    if (upper.startsWith(QLatin1Char('$')))
        return nullptr;
    return p->routineIndex.value(upper);
}

}  // namespace

Value TPascalScripter::CallRoutine(const QString &name, const std::vector<Value> &args)
{
    // The copy is needed because CallRoutineWith writes the var parameters' new values and any
    // added defaults back into its vector.
    std::vector<Value> copy = args;
    return CallRoutineWith(name, copy);
}

Value TPascalScripter::CallRoutineWith(const QString &name, std::vector<Value> &copy)
{
    Routine *r = FindScriptRoutine(m_program.get(), name);
    if (!r)
        throw ScriptError(QStringLiteral("Subroutine '%1' does not exist in script").arg(name));
    try {
        return runProtected([&] { return m_interp->callWith(r, copy); });
    } catch (const ScriptError &e) {
        // The error is recorded for LastError and also rethrown, so the caller gets both.
        m_lastError = Error{e.line(), 0, e.message(), {}};
        throw;
    }
}

bool TPascalScripter::HasRoutine(const QString &name) const
{
    return FindScriptRoutine(m_program.get(), name) != nullptr;
}

QStringList TPascalScripter::RoutineNames() const
{
    QStringList names;
    if (m_program)
        for (const auto &r : m_program->routines)
            if (!r->name.startsWith(QLatin1Char('$')) && !r->name.contains(QLatin1Char('.')))
                names << r->name;
    return names;
}

int TPascalScripter::RoutineParamCount(const QString &name) const
{
    const Routine *r = FindScriptRoutine(m_program.get(), name);
    return r ? int(r->params.size()) : -1;
}

QStringList TPascalScripter::RoutineCalls(const QString &name) const
{
    const Routine *r = FindScriptRoutine(m_program.get(), name);
    return r ? r->calls : QStringList();
}

int TPascalScripter::RoutineLine(const QString &name) const
{
    const Routine *r = FindScriptRoutine(m_program.get(), name);
    return r ? r->line : 0;
}

void TPascalScripter::SetInterruptCheck(std::function<bool()> check)
{
    m_interp->interruptCheck = std::move(check);
}

void TPascalScripter::Stop(const QString &message)
{
    if (!Running())
        return;
    m_interp->stopAsked = true;
    m_interp->stopMessage = message.isEmpty() ? QStringLiteral("Betik durduruldu") : message;
    // With countdown at 0, the next tick calls slowCheck at once. slowCheck sees stopAsked, so the
    // run stops at its next statement instead of after the rest of the chunk.
    m_interp->countdown = 0;
}

bool TPascalScripter::Running() const
{
    return m_interp->runs > 0;
}

void TPascalScripter::SetDebugHook(std::function<void(int)> hook)
{
    m_interp->debugHook = std::move(hook);
    // Caches whether a hook is set, so tick tests a plain bool on every statement.
    m_interp->debugging = bool(m_interp->debugHook);
}

int TPascalScripter::CurrentLine() const
{
    return m_interp->line;
}

QString TPascalScripter::CurrentRoutine() const
{
    if (m_interp->frames.empty())
        return QString();
    const QString n = m_interp->frames.back().routine->name;
    return n.startsWith(QLatin1Char('$')) ? QString() : n;
}

int TPascalScripter::CallDepth() const
{
    return m_interp->depth;
}

Value TPascalScripter::Variable(const QString &name) const
{
    if (!m_interp->frames.empty()) {
        const ActiveFrame &f = m_interp->frames.back();
        // Slot names of the innermost frame are searched from last to first, so a later slot of
        // the same name wins. A slot holding a Ref (a var parameter) is read through to the
        // caller's variable.
        for (int k = int(f.routine->slotNames.size()) - 1; k >= 0; --k) {
            if (f.routine->slotNames.at(k).compare(name, Qt::CaseInsensitive) == 0) {
                const Value &v = f.loc[k];
                return v.t == VType::Ref ? *v.ref : v;
            }
        }
    }
    if (m_program) {
        // Global names are stored in capitals, so the name is upper-cased to match any letter
        // case.
        const auto it = m_program->globalIndex.constFind(name.toUpper());
        if (it != m_program->globalIndex.constEnd())
            return m_program->globals[size_t(*it)];
    }
    return Value();
}

void TPascalScripter::Print(const QString &text)
{
    if (m_print)
        m_print(text);
    else
        qCInfo(lcScript).noquote() << text;
}

QString TPascalScripter::HandlingMessage() const
{
    if (m_interp->handling.empty())
        return QString();
    // The exception last in the list is the innermost one being handled.
    return static_cast<const ExceptionObj *>(m_interp->handling.back().o)->message;
}

}  // namespace pascal
