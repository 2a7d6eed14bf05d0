// The compiled form of a script and the machine that runs it (inside the
// scripter; not for callers).
//
// The compiler turns the text into a tree of nodes whose names are already
// resolved: a local variable is a slot of its routine's frame, a global one
// the address of its value, a routine or host function a pointer, a member of
// an object a look-up cached on the node for the object's class. Running is a
// walk over that tree; a statement checks the budget and the debug hook
// before it runs.
#pragma once

#include "script/PascalClass.h"
#include "script/PascalValue.h"

#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace pascal {

class TPascalScripter;
struct Interp;
struct Routine;

// Ends a run without being caught by the script's own handlers (budget spent,
// Esc pressed, stop asked).
struct ScriptStopped {
    QString message;
};

struct Ctx {
    Interp *in;
    Value *loc;
};

enum class Flow { Normal, Break, Continue, Exit };

struct Expr {
    int line = 0;
    int depth = 1;   // height of the tree below (the compiler refuses very deep ones)
    virtual ~Expr() = default;
    virtual Value eval(Ctx &c) const = 0;
    virtual bool evalBool(Ctx &c) const;
    // The variable behind the expression (var arguments, assignment); null
    // when it is none.
    virtual Value *ref(Ctx &) const { return nullptr; }
    // The value itself when the expression is a variable or a constant (read
    // without a copy and without running anything); null otherwise.
    virtual const Value *peek(Ctx &) const { return nullptr; }
    virtual bool addressable() const { return false; }
    virtual bool isConst() const { return false; }
};

struct Stmt {
    int line = 0;
    virtual ~Stmt() = default;
    virtual Flow exec(Ctx &c) const = 0;
};

using ExprP = std::unique_ptr<Expr>;
using StmtP = std::unique_ptr<Stmt>;

// A host function ("IntToStr", "FCSR", ...). Arguments in `varMask` are passed
// as references (VType::Ref) to the caller's variables.
using NativeFn = std::function<Value(Value *args, int count)>;
struct Native {
    QString name;
    int minArgs = 0;
    int maxArgs = 0;
    uint32_t varMask = 0;
    NativeFn fn;
};

struct RecordType;

// How a slot starts when its frame (or the program) starts; also what the
// compiler knows of a variable's declared type.
struct SlotInit {
    enum Kind { Empty, Int, Float, Str, Bool, Date, Nil, StaticArray, DynArray, Fixed, Record } kind = Empty;
    int64_t low = 0;
    int64_t high = -1;
    std::shared_ptr<SlotInit> element;   // arrays (dynamic ones too, for "with a[i] do")
    Value value;                         // Fixed: a declared starting value
    std::shared_ptr<const RecordType> record;   // Record
    const ClassInfo *objectClass = nullptr;      // Nil: the members of the declared class, when known
    Value make() const;
    // Puts the starting value into a frame's slot (unassigned when the frame
    // starts); the plain types without building a value first.
    void start(Value &slot) const
    {
        switch (kind) {
        case Empty:
            return;
        case Int:
            slot.setInt(0);
            return;
        default:
            slot = make();
            return;
        }
    }
};

// A record type of the script: its fields, in order, and the class through
// which "r.Field" reads and writes them.
struct RecordType {
    QString name;
    std::vector<QString> names;
    std::vector<SlotInit> fields;
    ClassInfo info{QStringLiteral("record")};
    int find(const QString &upper) const;
};

class RecordObj : public Obj
{
public:
    explicit RecordObj(std::shared_ptr<const RecordType> t) : type(std::move(t)) { m_record = true; }
    const ClassInfo *classInfo() const override { return &type->info; }
    QString className() const override { return type->name; }
    std::shared_ptr<const RecordType> type;
    std::vector<Value> fields;
};

Value CopyRecord(const RecordObj *r);
// The value to store: a record held elsewhere too is copied.
inline Value Owned(Value v)
{
    if (v.t == VType::Obj && v.o && v.o->m_record && v.o->m_refs > 1)
        return CopyRecord(static_cast<const RecordObj *>(v.o));
    return v;
}

// dst := v, v no longer needed: an integer is set in place, a record held
// elsewhere too is copied (Owned).
inline void Store(Value &dst, Value &&v)
{
    if (v.t == VType::Int) {
        dst.setInt(v.i);
        return;
    }
    dst = Owned(std::move(v));
}

struct Param {
    QString name;
    bool byRef = false;
    bool hasDefault = false;
    Value def;
};

struct Routine {
    QString name;
    QString upper;
    bool isFunction = false;
    bool defined = false;   // its body was read
    int line = 0;
    std::vector<Param> params;
    int frameSize = 0;
    int resultSlot = -1;
    std::vector<std::pair<int, SlotInit>> inits;   // locals (not parameters)
    QStringList slotNames;
    StmtP body;
    // Names of the calls in the body, in the order of the compiled code.
    QStringList calls;
};

struct Program {
    std::deque<Value> globals;   // stable addresses
    QHash<QString, int> globalIndex;
    QStringList globalNames;
    std::vector<std::unique_ptr<Routine>> routines;   // the main block is "$MAIN"
    QHash<QString, Routine *> routineIndex;
};

// Values of the frames: chunks that never move, so a reference into a frame
// stays valid while the frame lives.
class FrameStack
{
public:
    Value *push(int n)
    {
        if (n == 0)
            n = 1;
        if (m_cur >= 0) {
            Chunk &c = m_chunks[size_t(m_cur)];
            if (c.used + n <= c.size) {
                Value *p = c.data.get() + c.used;
                c.used += n;
                return p;
            }
        }
        return pushChunk(n);
    }
    // Leaves the frame: its slots go back to unassigned.
    void pop(Value *base, int n)
    {
        if (n == 0)
            n = 1;
        for (int k = 0; k < n; ++k)
            base[k].reset();
        Chunk &c = m_chunks[size_t(m_cur)];
        c.used -= n;
        if (c.used == 0 && m_cur > 0)
            --m_cur;
    }

private:
    Value *pushChunk(int n);

    struct Chunk {
        std::unique_ptr<Value[]> data;
        int size = 0;
        int used = 0;
    };
    std::vector<Chunk> m_chunks;
    int m_cur = -1;
};

struct ActiveFrame {
    const Routine *routine;
    Value *loc;
    int callLine;
};

constexpr int kMaxCallDepth = 400;    // routine calls inside each other

// The running routines' frames, innermost last. Room for the deepest nesting
// a run allows is kept from the start (a call checks the depth before it
// pushes), so a call never allocates.
class FrameList
{
public:
    void push_back(const ActiveFrame &f) { m_items[size_t(m_count++)] = f; }
    void pop_back() { --m_count; }
    bool empty() const { return m_count == 0; }
    const ActiveFrame &back() const { return m_items[size_t(m_count - 1)]; }
    const ActiveFrame *begin() const { return m_items.data(); }
    const ActiveFrame *end() const { return m_items.data() + m_count; }

private:
    std::array<ActiveFrame, kMaxCallDepth> m_items{};
    int m_count = 0;
};

struct Interp {
    TPascalScripter *owner = nullptr;
    Program *program = nullptr;
    int line = 0;
    int depth = 0;
    int64_t countdown = 0;         // statements until the next slow check
    int64_t chunk = 1024;
    int64_t budgetLeft = 0;        // statements left in this run (0: no budget)
    bool budgeted = false;
    bool stopAsked = false;
    QString stopMessage;
    bool debugging = false;
    std::function<void(int line)> debugHook;
    std::function<bool()> interruptCheck;
    QElapsedTimer sinceCheck;
    FrameStack stack;
    FrameList frames;
    std::vector<Value> handling;   // exceptions being handled (innermost last)
    int runs = 0;                  // runs in progress (nested events)

    void tick(int l)
    {
        line = l;
        if (--countdown <= 0)
            slowCheck();
        if (debugging)
            debugHook(l);
    }
    void slowCheck();
    Value call(const Routine *r, const std::vector<ExprP> &args, const std::vector<uint8_t> &byRef, Ctx &caller);
    Value callWith(const Routine *r, std::vector<Value> &args);
};

// The machine stack that runs of scripts may take, counted from the outermost
// run on this thread (a script event may run inside another script's call to
// the host). Deep recursion of the script is an error, never a crash.
class StackWatch
{
public:
    StackWatch();
    ~StackWatch();
    // Raises a script error when the stack has grown past the limit.
    static void Check();

private:
    bool m_outermost = false;
};

// Raises a script error with the current line.
[[noreturn]] void Fail(const QString &message, const QString &className = QStringLiteral("Exception"));

}  // namespace pascal
