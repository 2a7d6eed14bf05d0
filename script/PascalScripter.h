// The Pascal scripter: compiles a script once and runs its main block or its
// routines.
//
//     TPascalScripter s;
//     s.SetSource("function Sq(x: Integer): Integer; begin Result := x * x; end;");
//     if (!s.Compile()) ShowError(s.CompileError().Text());   // "Error at line 1: ..."
//     pascal::Value r = s.CallRoutine("Sq", {pascal::Value(7)});   // 49
//
// The language: names and key words without regard to letter case; var and
// const sections (typed variables start at their type's empty value);
// procedures and functions with value, var and const parameters, defaults,
// Result, exit and recursion; begin/end, if, case, for (to and downto),
// while, repeat, break, continue, try/except (with "on E: Class do")
// /finally, raise; arithmetic with div and mod, comparisons, and/or/xor/not
// that always evaluate both sides, shl/shr, "in" over sets; texts with '' and
// #nn, $hex numbers; dotted and indexed access to host objects; arrays; type
// sections (records, enumerations, aliases, array and set types); records,
// copied when assigned or passed by value; "with" over a record or an object
// whose type the declarations or the context tell; routines declared inside
// routines, which reach the enclosing routines' variables; TStringList.
//
// Every text the language builds is capped (kMaxText), as are the lengths of
// arrays and lists (kMaxItems): a text doubled in a loop ends with an error
// naming its line instead of taking the memory.
//
// Names are resolved when the script is compiled: the script's own variables
// and routines, then the components of the context (SetComponentLookup), then
// the host's functions, constants, objects and classes, then the members of
// the context object (SetSelf). A name found nowhere is a compile error.
//
// A run stops with an error when it has run more statements than its budget,
// or when the interrupt check says so (the designer asks whether Esc was
// pressed); the script's own handlers cannot catch that. The debug hook runs
// before every statement.
#pragma once

#include "script/PascalClass.h"
#include "script/PascalValue.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace pascal {

struct Interp;
struct Program;
struct Routine;
struct Native;

class TPascalScripter : public QObject
{
    Q_OBJECT
public:
    explicit TPascalScripter(QObject *parent = nullptr);
    ~TPascalScripter() override;

    // ---- What the scripts may call ---------------------------------------------
    using Function = std::function<Value(Value *args, int count)>;
    // A routine of the host; the arguments whose bit is set in `varMask` come as
    // references (VType::Ref) to the caller's variables. Errors thrown as
    // ScriptError or std::exception reach the script as exceptions.
    void AddFunction(const QString &name, int minArgs, int maxArgs, Function fn, uint32_t varMask = 0);
    void AddConstant(const QString &name, const Value &value);
    // A named object, asked for each time the script uses the name.
    void AddObject(const QString &name, std::function<Value()> get);
    // A class name with its class members ("Exception.Create", "TStringList.Create")
    // and, when given, the members of its objects (for "with" over a variable
    // declared of that class).
    void AddClass(const QString &name, const ClassInfo *statics, const ClassInfo *instances = nullptr);
    // The components of the context: the value of a component of that name, or
    // unassigned when there is none. Asked when compiling and again when a
    // found component has gone away.
    void SetComponentLookup(std::function<Value(const QString &name)> lookup);
    // The context object, whose members are names of the script.
    void SetSelf(const Value &self);
    Value Self() const;
    // The standard routines (strings, numbers, dates, variants, "print") are
    // there from the start.

    // ---- Source and compilation ---------------------------------------------------
    struct Error {
        int line = 0;
        int column = 0;
        QString message;
        QString routine;   // the routine being read (empty: the main block or declarations)
        // "Error at line %d: %s"
        QString Text() const;
    };
    void SetSource(const QString &source);
    QString Source() const { return m_source; }
    bool Compile();
    bool Compiled() const { return bool(m_program); }
    Error CompileError() const { return m_compileError; }
    // Drops the compiled program (the source stays).
    void Clear();

    // ---- Running ------------------------------------------------------------------------
    // Runs the main block (compiling first when needed). False on a compile or
    // run error; the error is in LastError().
    bool Execute();
    // Runs a routine; a ScriptError (with its line) when it fails or is missing.
    Value CallRoutine(const QString &name, const std::vector<Value> &args = {});
    // The same; the var parameters' new values come back in `args` (missing
    // arguments are added with their defaults).
    Value CallRoutineWith(const QString &name, std::vector<Value> &args);
    bool HasRoutine(const QString &name) const;
    QStringList RoutineNames() const;
    int RoutineParamCount(const QString &name) const;
    // The names of the calls in the routine's compiled code, in order.
    QStringList RoutineCalls(const QString &name) const;
    int RoutineLine(const QString &name) const;
    Error LastError() const { return m_lastError; }

    // ---- Limits ------------------------------------------------------------------------
    // Statements one outermost run may take (0: no limit).
    void SetStatementBudget(qint64 statements) { m_budget = statements; }
    qint64 StatementBudget() const { return m_budget; }
    // Asked about every 50 ms while a script runs; true stops it.
    void SetInterruptCheck(std::function<bool()> check);
    // Stops the running script at its next statement.
    void Stop(const QString &message = QString());
    bool Running() const;

    // ---- Debugging ----------------------------------------------------------------------
    void SetDebugHook(std::function<void(int line)> hook);
    int CurrentLine() const;
    QString CurrentRoutine() const;
    int CallDepth() const;
    // A variable of the innermost frame, else a global one; unassigned when none.
    Value Variable(const QString &name) const;
    // What "print" writes (no hook: the log).
    void SetPrintHook(std::function<void(const QString &text)> hook) { m_print = std::move(hook); }
    void Print(const QString &text);

    // The exception being handled (ExceptionMessage), empty when none.
    QString HandlingMessage() const;

    // ---- For the compiler -----------------------------------------------------------
    // The host's names.
    struct Names {
        QHash<QString, std::shared_ptr<Native>> functions;
        QHash<QString, Value> constants;
        QHash<QString, std::function<Value()>> objects;
        QHash<QString, const ClassInfo *> classes;
        QHash<QString, const ClassInfo *> instances;   // by the class name in capitals
    };
    const Names &HostNames() const { return m_names; }
    const std::function<Value(const QString &)> &ComponentLookup() const { return m_lookup; }

private:
    friend struct Interp;
    friend class Compiler;
    void addStandardLibrary();
    Value runProtected(const std::function<Value()> &body);

    QString m_source;
    Error m_compileError;
    Error m_lastError;
    std::unique_ptr<Program> m_program;
    std::unique_ptr<Interp> m_interp;
    qint64 m_budget = 200000000;
    std::function<void(const QString &)> m_print;
    std::function<Value(const QString &)> m_lookup;
    Value m_self;
    Names m_names;
};

}  // namespace pascal
