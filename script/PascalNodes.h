// The nodes of a compiled script (inside the scripter).
#pragma once

#include "script/PascalRuntime.h"

namespace pascal {

// An object that stands for a class name in the script ("Exception" in
// "Exception.Create('...')").
class ClassObj : public Obj
{
public:
    explicit ClassObj(const ClassInfo *statics) : m_statics(statics) {}
    // classInfo returns the pointer given at construction, so member lookups on this object
    // resolve against the statics of the named class.
    const ClassInfo *classInfo() const override { return m_statics; }

private:
    const ClassInfo *m_statics;
};

// Helpers of the running code (PascalRuntime.cpp).
Value IndexValue(const Value &base, const Value *idx, int n);
void IndexAssign(Value &target, const Value *idx, int n, const Value &v);
void IndexAssignObject(const Value &base, const Value *idx, int n, const Value &v);
const Member *ResolveMember(Obj *o, const QString &upper, const QString &name, const ClassInfo *&cacheClass,
                            const Member *&cacheMember);
Value CallNative(const Native &f, Value *argv, int n);

// Evaluates a list of expressions into a small buffer (only the values in use
// are made and destroyed).
class ArgBuffer
{
public:
    // Up to kInline values are built in place in m_raw. A larger count gets a heap array, whose
    // unique_ptr destroys its values. Example: five arguments stay inline; seven go to the heap.
    explicit ArgBuffer(int n) : m_n(n)
    {
        if (n > kInline) {
            m_big = std::make_unique<Value[]>(size_t(n));
            m_p = m_big.get();
        } else {
            m_p = reinterpret_cast<Value *>(m_raw);
            for (int i = 0; i < n; ++i)
                new (m_p + i) Value();
        }
    }
    // Only the inline case is destroyed by hand, and only the m_n values that the constructor
    // placement-constructed. In the heap case, m_big's own destructor runs the destructors.
    ~ArgBuffer()
    {
        if (!m_big)
            for (int i = 0; i < m_n; ++i)
                m_p[i].~Value();
    }
    // Copying is deleted because m_p may point into this object's own m_raw, so a copy would point
    // at the source's storage.
    ArgBuffer(const ArgBuffer &) = delete;
    ArgBuffer &operator=(const ArgBuffer &) = delete;
    Value *data() { return m_p; }
    Value &operator[](int i) { return m_p[i]; }

private:
    static constexpr int kInline = 6;
    int m_n;
    // Raw, suitably aligned bytes, so that values are constructed only for the count in use rather
    // than for all kInline slots.
    alignas(Value) unsigned char m_raw[kInline * sizeof(Value)];
    std::unique_ptr<Value[]> m_big;
    Value *m_p;
};

// Evaluates left to right into out, which must already hold at least args.size() constructed
// values (an ArgBuffer of that size).
inline void EvalArgs(const std::vector<ExprP> &args, Ctx &c, Value *out)
{
    for (size_t i = 0; i < args.size(); ++i)
        out[i] = args[i]->eval(c);
}

// ---- Expressions -----------------------------------------------------------------------

struct ConstE : Expr {
    Value v;
    explicit ConstE(Value value) : v(std::move(value)) {}
    // Returns a copy of the stored value; peek gives the value itself without a copy.
    Value eval(Ctx &) const override { return v; }
    const Value *peek(Ctx &) const override { return &v; }
    bool evalBool(Ctx &) const override { return v.toBool(); }
    bool isConst() const override { return true; }
};

struct LocalE : Expr {
    int slot;
    explicit LocalE(int s) : slot(s) {}
    // Reads the slot of the current frame's locals, c.loc; slot is fixed when the node is built.
    Value eval(Ctx &c) const override { return c.loc[slot]; }
    const Value *peek(Ctx &c) const override { return &c.loc[slot]; }
    bool evalBool(Ctx &c) const override
    {
        const Value &v = c.loc[slot];
        // A Bool slot is read directly; any other type goes through toBool.
        return v.t == VType::Bool ? v.b : v.toBool();
    }
    Value *ref(Ctx &c) const override { return &c.loc[slot]; }
    bool addressable() const override { return true; }
};

// A var parameter: the slot holds a reference to the caller's variable.
struct RefE : Expr {
    int slot;
    explicit RefE(int s) : slot(s) {}
    // The local slot does not hold the value itself: its ref field points at the caller's
    // variable, so reads and writes go through to that variable.
    Value eval(Ctx &c) const override { return *c.loc[slot].ref; }
    const Value *peek(Ctx &c) const override { return c.loc[slot].ref; }
    Value *ref(Ctx &c) const override { return c.loc[slot].ref; }
    bool addressable() const override { return true; }
};

struct GlobalE : Expr {
    // Points straight at the global's storage, so eval, peek and ref need no lookup at run time.
    Value *p;
    explicit GlobalE(Value *value) : p(value) {}
    Value eval(Ctx &) const override { return *p; }
    const Value *peek(Ctx &) const override { return p; }
    Value *ref(Ctx &) const override { return p; }
    bool addressable() const override { return true; }
};

// A variable of an enclosing routine, seen from a routine declared inside it:
// the slot of the nearest running frame of that routine.
struct OuterE : Expr {
    const Routine *owner = nullptr;
    int slot = 0;
    bool byRef = false;
    // Walks the frames from newest to oldest, so under recursion the most recent running frame of
    // owner wins. When byRef is set, that slot holds a var parameter and the caller's variable is
    // returned. With no such frame, Fail is called with owner's name.
    Value *target(Ctx &c) const
    {
        const FrameList &fr = c.in->frames;
        for (const ActiveFrame *it = fr.end(); it != fr.begin();) {
            --it;
            if (it->routine == owner) {
                Value *p = &it->loc[slot];
                return byRef ? p->ref : p;
            }
        }
        Fail(QStringLiteral("'%1' yordamı çalışmıyor: değişkenine erişilemez").arg(owner->name));
    }
    Value eval(Ctx &c) const override { return *target(c); }
    const Value *peek(Ctx &c) const override { return target(c); }
    Value *ref(Ctx &c) const override { return target(c); }
    bool addressable() const override { return true; }
};

enum class Op { Add, Sub, Mul, Div, IDiv, Mod, And, Or, Xor, Shl, Shr, Eq, Ne, Lt, Le, Gt, Ge };

constexpr bool IsCompare(Op op)
{
    return op == Op::Eq || op == Op::Ne || op == Op::Lt || op == Op::Le || op == Op::Gt || op == Op::Ge;
}

template <Op op>
inline bool CompareResult(const Value &a, const Value &b)
{
    int r;
    bool unordered = false;
    if (a.t == VType::Int && b.t == VType::Int)
        r = a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
    else
        r = Compare(a, b, &unordered);
    if (unordered)
        return op == Op::Ne;
    switch (op) {
    case Op::Eq:
        return r == 0;
    case Op::Ne:
        return r != 0;
    case Op::Lt:
        return r < 0;
    case Op::Le:
        return r <= 0;
    case Op::Gt:
        return r > 0;
    default:
        return r >= 0;
    }
}

template <Op op>
inline Value Apply(const Value &a, const Value &b)
{
    if constexpr (op == Op::Add) {
        if (a.t == VType::Int && b.t == VType::Int) {
            int64_t r;
            if (!__builtin_add_overflow(a.i, b.i, &r))
                return Value(r);
        }
        return Add(a, b);
    } else if constexpr (op == Op::Sub) {
        if (a.t == VType::Int && b.t == VType::Int) {
            int64_t r;
            if (!__builtin_sub_overflow(a.i, b.i, &r))
                return Value(r);
        }
        return Sub(a, b);
    } else if constexpr (op == Op::Mul) {
        if (a.t == VType::Int && b.t == VType::Int) {
            int64_t r;
            if (!__builtin_mul_overflow(a.i, b.i, &r))
                return Value(r);
        }
        return Mul(a, b);
    } else if constexpr (op == Op::Div) {
        return Divide(a, b);
    } else if constexpr (op == Op::IDiv) {
        // The fast path is taken only for a positive divisor, so a zero divisor, a negative one,
        // and INT64_MIN div -1 all go to IntDiv. Example: 7 div 2 gives 3 here.
        if (a.t == VType::Int && b.t == VType::Int && b.i > 0)
            return Value(a.i / b.i);
        return IntDiv(a, b);
    } else if constexpr (op == Op::Mod) {
        // Same guard as div. C++ % truncates toward zero, so -7 mod 3 gives -1.
        if (a.t == VType::Int && b.t == VType::Int && b.i > 0)
            return Value(a.i % b.i);
        return Mod(a, b);
    } else if constexpr (op == Op::And) {
        return BitOp('&', a, b);
    } else if constexpr (op == Op::Or) {
        return BitOp('|', a, b);
    } else if constexpr (op == Op::Xor) {
        return BitOp('^', a, b);
    } else if constexpr (op == Op::Shl) {
        return Shift(true, a, b);
    } else if constexpr (op == Op::Shr) {
        return Shift(false, a, b);
    } else {
        return Value(CompareResult<op>(a, b));
    }
}

// How an operator reads one of its operands: a local variable or a constant
// straight from its place (no call through the node), another variable or
// an array element through peek, anything else by evaluating it.
struct Operand {
    enum Kind : uint8_t { Local, Const, Peek, Eval } kind = Eval;
    int slot = 0;
    const Value *constant = nullptr;

    // Classifies the operand once, when the node is built, so each later evaluation avoids the
    // dynamic_cast. A LocalE keeps its slot and a ConstE a pointer to its value; any other
    // addressable or constant node is read through peek.
    static Operand of(const Expr *e)
    {
        Operand o;
        if (const auto *x = dynamic_cast<const LocalE *>(e)) {
            o.kind = Local;
            o.slot = x->slot;
        } else if (const auto *k = dynamic_cast<const ConstE *>(e)) {
            o.kind = Const;
            o.constant = &k->v;
        } else if (e->addressable() || e->isConst()) {
            o.kind = Peek;
        }
        return o;
    }
    // The value in place, or null when it must be evaluated.
    [[gnu::always_inline]] const Value *read(const Expr *e, Ctx &c) const
    {
        switch (kind) {
        case Local:
            return &c.loc[slot];
        case Const:
            return constant;
        case Peek:
            // Peek can still return null (IndexE does for non-variable indices), and the caller
            // then evaluates the node instead.
            return e->peek(c);
        default:
            return nullptr;
        }
    }
};

// Both sides are always evaluated (no short-circuit), left first.
template <Op op>
struct BinE : Expr {
    ExprP l, r;
    Operand lo, ro;
    // lo and ro are computed in the initializer list after l and r are moved in, which holds
    // because they are declared after l and r.
    BinE(ExprP a, ExprP b) : l(std::move(a)), r(std::move(b)), lo(Operand::of(l.get())), ro(Operand::of(r.get())) {}
    // Variables and constants are read in place. The left side is read before
    // the right side runs: a right side that calls a routine may change it.
    template <class F>
    auto withOperands(Ctx &c, F &&f) const
    {
        // When both sides can be read in place, no Value is copied. When only the left is in
        // place, it is copied before r->eval runs.
        if (const Value *pa = lo.read(l.get(), c)) {
            if (const Value *pb = ro.read(r.get(), c))
                return f(*pa, *pb);
            const Value a = *pa;
            const Value b = r->eval(c);
            return f(a, b);
        }
        const Value a = l->eval(c);
        if (const Value *pb = ro.read(r.get(), c))
            return f(a, *pb);
        const Value b = r->eval(c);
        return f(a, b);
    }
    Value eval(Ctx &c) const override
    {
        return withOperands(c, [](const Value &a, const Value &b) { return Apply<op>(a, b); });
    }
    bool evalBool(Ctx &c) const override
    {
        if constexpr (IsCompare(op)) {
            return withOperands(c, [](const Value &a, const Value &b) { return CompareResult<op>(a, b); });
        } else if constexpr (op == Op::And || op == Op::Or) {
            // The and/or case does not read operands in place; both sides are evaluated. Two Bools
            // combine logically; otherwise the bitwise operator runs and its result is tested,
            // e.g. 4 and 2 gives 0, which is false.
            const Value a = l->eval(c);
            const Value b = r->eval(c);
            if (a.t == VType::Bool && b.t == VType::Bool)
                return op == Op::And ? (a.b && b.b) : (a.b || b.b);
            return Apply<op>(a, b).toBool();
        } else {
            return eval(c).toBool();
        }
    }
    // Constant only when both sides are, which lets Operand::of treat a nested operation on
    // constants as a Peek operand.
    bool isConst() const override { return l->isConst() && r->isConst(); }
};

struct NotE : Expr {
    ExprP e;
    explicit NotE(ExprP x) : e(std::move(x)) {}
    Value eval(Ctx &c) const override { return NotOp(e->eval(c)); }
    bool evalBool(Ctx &c) const override
    {
        const Value v = e->eval(c);
        // A Bool is negated directly; any other type goes through NotOp and then toBool.
        if (v.t == VType::Bool)
            return !v.b;
        return NotOp(v).toBool();
    }
    bool isConst() const override { return e->isConst(); }
};

struct NegE : Expr {
    ExprP e;
    explicit NegE(ExprP x) : e(std::move(x)) {}
    Value eval(Ctx &c) const override { return Neg(e->eval(c)); }
    bool isConst() const override { return e->isConst(); }
};

struct CallE : Expr {
    Routine *r;
    std::vector<ExprP> args;
    std::vector<uint8_t> byRef;   // filled when the program is linked
    explicit CallE(Routine *routine) : r(routine) {}
    // Evaluation, var-argument binding and the new frame are left to the interpreter's call. byRef
    // tells it which arguments are passed by reference.
    Value eval(Ctx &c) const override { return c.in->call(r, args, byRef, c); }
};

struct NativeE : Expr {
    std::shared_ptr<Native> f;
    std::vector<ExprP> args;
    explicit NativeE(std::shared_ptr<Native> fn) : f(std::move(fn)) {}
    Value eval(Ctx &c) const override
    {
        const int n = int(args.size());
        ArgBuffer buf(n);
        for (int i = 0; i < n; ++i) {
            // Bit i of varMask marks argument i as a var parameter, which is passed as a reference
            // to the argument's storage. Only the first 32 arguments can be marked; later ones are
            // always passed by value.
            if (i < 32 && (f->varMask & (1u << i)))
                buf[i] = Value::makeRef(args[i]->ref(c));
            else
                buf[i] = args[i]->eval(c);
        }
        return CallNative(*f, buf.data(), n);
    }
};

// A member of an object: property (optionally indexed) or method.
struct MemberE : Expr {
    ExprP base;
    QString name;
    QString upper;
    std::vector<ExprP> args;   // "(...)"
    bool parens = false;
    std::vector<ExprP> idx;    // "[...]"
    bool brackets = false;
    // The caches are mutable so the const eval can update them. ResolveMember receives them by
    // reference along with the object.
    mutable const ClassInfo *cacheClass = nullptr;
    mutable const Member *cacheMember = nullptr;

    Value eval(Ctx &c) const override
    {
        const Value b = base->eval(c);
        Obj *o = b.toObject();
        const Member *m = ResolveMember(o, upper, name, cacheClass, cacheMember);
        // A method must get between minArgs and maxArgs arguments. Its result can then be indexed
        // with "[...]", as in o.Items()[2].
        if (m->kind == Member::Method) {
            const int n = int(args.size());
            if (n < m->minArgs || n > m->maxArgs)
                Fail(QStringLiteral("'%1' yöntemi için bağımsız değişken sayısı yanlış").arg(m->name));
            ArgBuffer buf(n);
            EvalArgs(args, c, buf.data());
            Value r = m->get(o, buf.data(), n);
            if (brackets)
                return indexed(r, c);
            return r;
        }
        // A property with "()" and no arguments is accepted; arguments on a property are an error.
        if (parens && !args.empty())
            Fail(QStringLiteral("'%1' bir özellik, çağrılamaz").arg(m->name));
        // An indexed property needs exactly maxArgs indices, and those indices are its arguments,
        // so the brackets are used up here rather than indexing the result.
        if (m->maxArgs > 0) {
            const int n = int(idx.size());
            if (n != m->maxArgs)
                Fail(QStringLiteral("'%1' özelliği %2 dizin ister").arg(m->name).arg(m->maxArgs));
            ArgBuffer buf(n);
            EvalArgs(idx, c, buf.data());
            return m->get(o, buf.data(), n);
        }
        // A property with no getter fails here with its name.
        if (!m->get)
            Fail(QStringLiteral("'%1' özelliği yalnız yazılır").arg(m->name));
        Value r = m->get(o, nullptr, 0);
        if (brackets)
            return indexed(r, c);
        return r;
    }
    // Evaluates the bracket indices and applies them to a value already fetched, through
    // IndexValue.
    Value indexed(const Value &r, Ctx &c) const
    {
        const int n = int(idx.size());
        ArgBuffer buf(n);
        EvalArgs(idx, c, buf.data());
        return IndexValue(r, buf.data(), n);
    }
};

struct IndexE : Expr {
    ExprP base;
    std::vector<ExprP> idx;
    Value eval(Ctx &c) const override;
    // An element of an array variable at a variable or constant index, in
    // place; null for anything else (eval reads it, or raises).
    const Value *peek(Ctx &c) const override;
    Value *ref(Ctx &c) const override;
    bool addressable() const override { return base->addressable(); }
};

struct ComponentE : Expr {
    QString name;
    TPascalScripter *scripter = nullptr;
    // Mutable so the const eval can store a value between runs.
    mutable Value cache;
    Value eval(Ctx &) const override;
};

struct SelfE : Expr {
    TPascalScripter *scripter = nullptr;
    Value eval(Ctx &) const override;
};

struct GlobalObjE : Expr {
    std::function<Value()> get;
    Value eval(Ctx &) const override
    {
        Value v = get();
        // An Unassigned result from the getter is turned into nil, so script code sees an empty
        // object rather than an unset value.
        if (v.t == VType::Unassigned)
            return Value::nil();
        return v;
    }
};

struct SetE : Expr {
    struct Item {
        ExprP lo;
        ExprP hi;   // null: a single value
    };
    std::vector<Item> items;
    Value eval(Ctx &c) const override;
    bool contains(const Value &v, Ctx &c) const;
};

struct InE : Expr {
    ExprP value;
    ExprP set;
    Value eval(Ctx &c) const override { return Value(evalBool(c)); }
    bool evalBool(Ctx &c) const override;
};

struct IsE : Expr {
    ExprP value;
    QString className;
    Value eval(Ctx &c) const override;
};

// ---- Statements ---------------------------------------------------------------------------

struct BlockS : Stmt {
    std::vector<StmtP> list;
    // The first statement whose flow is not Normal (break, exit and the like) stops the block, and
    // that flow is passed up to the enclosing loop or routine.
    Flow exec(Ctx &c) const override
    {
        for (const StmtP &s : list) {
            const Flow f = s->exec(c);
            if (f != Flow::Normal)
                return f;
        }
        return Flow::Normal;
    }
};

struct AssignLocalS : Stmt {
    int slot;
    ExprP value;
    Flow exec(Ctx &c) const override
    {
        // Each statement calls tick with its line before doing any work.
        c.in->tick(line);
        Store(c.loc[slot], value->eval(c));
        return Flow::Normal;
    }
};

// Any addressable target (var parameter, global, array element).
struct AssignS : Stmt {
    ExprP target;
    ExprP value;
    Flow exec(Ctx &c) const override
    {
        c.in->tick(line);
        // The value is fully evaluated before the target's address is taken, so no script code
        // runs between taking p and writing through it.
        Value v = Owned(value->eval(c));
        Value *p = target->ref(c);
        if (!p)
            Fail(QStringLiteral("Atanacak değişken yok"));
        *p = std::move(v);
        return Flow::Normal;
    }
};

// "s := s + x" and "s := s + x + y ...": the text grows in place. The parts
// are evaluated first (they call nothing), so an error leaves s as it was.
struct AppendS : Stmt {
    ExprP target;
    std::vector<ExprP> values;
    Flow exec(Ctx &c) const override
    {
        c.in->tick(line);
        const int n = int(values.size());
        // With one part, text appends in place and two Ints add in place unless the sum overflows.
        // Any other case is replaced by the general Add result.
        if (n == 1) {
            const Value v = values[0]->eval(c);
            Value *p = target->ref(c);
            if (p->t == VType::Str && v.t == VType::Str) {
                // CheckTextLength is called only when the new length would pass kMaxText, keeping
                // the common path to one comparison.
                if (p->s.size() + v.s.size() > kMaxText)
                    CheckTextLength(int64_t(p->s.size()) + v.s.size());
                p->s.append(v.s);
            } else {
                int64_t sum;
                if (p->t == VType::Int && v.t == VType::Int && !__builtin_add_overflow(p->i, v.i, &sum))
                    p->i = sum;
                else
                    *p = Apply<Op::Add>(*p, v);
            }
            return Flow::Normal;
        }
        ArgBuffer parts(n);
        EvalArgs(values, c, parts.data());
        Value *p = target->ref(c);
        // The in-place text path is used only if the target and every part are Str. Example: s =
        // 'a' with parts 'b' and 'c' becomes 'abc' after a single length check of 3.
        bool texts = p->t == VType::Str;
        int64_t total = texts ? p->s.size() : 0;
        for (int k = 0; texts && k < n; ++k) {
            texts = parts[k].t == VType::Str;
            total += parts[k].s.size();
        }
        if (texts) {
            if (total > kMaxText)
                CheckTextLength(total);
            for (int k = 0; k < n; ++k)
                p->s.append(parts[k].s);
            return Flow::Normal;
        }
        // Otherwise the parts are added left to right onto a copy, ((s + x) + y), and the target
        // is written only at the end.
        Value r = *p;
        for (int k = 0; k < n; ++k)
            r = Apply<Op::Add>(r, parts[k]);
        *p = std::move(r);
        return Flow::Normal;
    }
};

struct MemberAssignS : Stmt {
    ExprP base;
    QString name;
    QString upper;
    std::vector<ExprP> idx;
    bool brackets = false;
    ExprP value;
    mutable const ClassInfo *cacheClass = nullptr;
    mutable const Member *cacheMember = nullptr;
    Flow exec(Ctx &c) const override;
};

// "with x do ...": x is evaluated once into a hidden slot; its members are
// names of the body.
struct WithS : Stmt {
    int slot = 0;
    ExprP object;
    StmtP body;
    Flow exec(Ctx &c) const override
    {
        c.in->tick(line);
        Value v = object->eval(c);
        // Only a non-null object is accepted; nil and every non-object value fail.
        if (v.t != VType::Obj || !v.o)
            Fail(QStringLiteral("'with' bir nesne ya da kayıt ister"));
        c.loc[slot] = std::move(v);
        // The guard clears the hidden slot however the body leaves, by flow or by exception, so
        // the slot does not keep the object after the with statement.
        struct Release {
            Value &v;
            ~Release() { v = Value(); }
        } release{c.loc[slot]};
        return body ? body->exec(c) : Flow::Normal;
    }
};

struct IndexAssignS : Stmt {
    ExprP base;
    std::vector<ExprP> idx;
    ExprP value;
    Flow exec(Ctx &c) const override;
};

struct ExprS : Stmt {
    ExprP e;
    Flow exec(Ctx &c) const override
    {
        c.in->tick(line);
        e->eval(c);
        return Flow::Normal;
    }
};

struct IfS : Stmt {
    ExprP cond;
    StmtP then;
    StmtP otherwise;
    Flow exec(Ctx &c) const override
    {
        c.in->tick(line);
        // A missing then or else branch counts as an empty statement.
        if (cond->evalBool(c))
            return then ? then->exec(c) : Flow::Normal;
        return otherwise ? otherwise->exec(c) : Flow::Normal;
    }
};

struct WhileS : Stmt {
    ExprP cond;
    StmtP body;
    Flow exec(Ctx &c) const override
    {
        // The condition is tested before each pass. Break ends the loop normally and Exit is
        // passed up; every other flow goes on to the next pass.
        while (true) {
            c.in->tick(line);
            if (!cond->evalBool(c))
                return Flow::Normal;
            if (!body)
                continue;
            const Flow f = body->exec(c);
            if (f == Flow::Break)
                return Flow::Normal;
            if (f == Flow::Exit)
                return f;
        }
    }
};

struct RepeatS : Stmt {
    StmtP body;
    ExprP cond;
    Flow exec(Ctx &c) const override
    {
        while (true) {
            c.in->tick(line);
            // The body runs at least once and is called with no null check. The loop ends when the
            // condition becomes true.
            const Flow f = body->exec(c);
            if (f == Flow::Break)
                return Flow::Normal;
            if (f == Flow::Exit)
                return f;
            if (cond->evalBool(c))
                return Flow::Normal;
        }
    }
};

struct ForS : Stmt {
    ExprP var;   // addressable
    ExprP from;
    ExprP to;
    bool down = false;
    StmtP body;
    Flow exec(Ctx &c) const override
    {
        c.in->tick(line);
        // Both bounds are evaluated once, before the loop, so changing them inside the body does
        // not change the number of passes.
        const int64_t lo = from->eval(c).toInt();
        const int64_t hi = to->eval(c).toInt();
        // The loop variable is written with k on each pass. Because k is a separate counter,
        // assigning to the variable in the body does not change the iteration.
        Value *v = var->ref(c);
        if (!down) {
            for (int64_t k = lo; k <= hi; ++k) {
                v->setInt(k);
                if (body) {
                    const Flow f = body->exec(c);
                    if (f == Flow::Break)
                        break;
                    if (f == Flow::Exit)
                        return f;
                }
                // Stopping at hi before ++k keeps k from overflowing when hi is INT64_MAX.
                // Example: 1 to 3 sets 1, 2, 3 and then stops without computing 4.
                if (k == hi)
                    break;
            }
        } else {
            for (int64_t k = lo; k >= hi; --k) {
                v->setInt(k);
                if (body) {
                    const Flow f = body->exec(c);
                    if (f == Flow::Break)
                        break;
                    if (f == Flow::Exit)
                        return f;
                }
                // The same stop applies counting down, for hi equal to INT64_MIN. When lo < hi,
                // the loop body never runs.
                if (k == hi)
                    break;
            }
        }
        return Flow::Normal;
    }
};

struct CaseS : Stmt {
    struct Label {
        // When range is set, lo and hi bound a range of values; otherwise only lo is used as a
        // single value.
        Value lo;
        Value hi;
        bool range = false;
    };
    struct Branch {
        std::vector<Label> labels;
        StmtP body;
    };
    ExprP selector;
    std::vector<Branch> branches;
    StmtP otherwise;
    Flow exec(Ctx &c) const override;
};

struct JumpS : Stmt {
    Flow kind;
    explicit JumpS(Flow f) : kind(f) {}
    Flow exec(Ctx &c) const override
    {
        c.in->tick(line);
        // Returns the flow it was built with, e.g. Break, for the enclosing block and loop to act
        // on.
        return kind;
    }
};

struct ExitS : Stmt {
    ExprP value;
    int resultSlot = -1;
    Flow exec(Ctx &c) const override
    {
        c.in->tick(line);
        // With a value, it is first stored in the routine's result slot. Without one, resultSlot
        // is not used and the result is left unchanged.
        if (value)
            c.loc[resultSlot] = value->eval(c);
        return Flow::Exit;
    }
};

struct RaiseS : Stmt {
    ExprP value;   // null: raise the exception being handled again
    Flow exec(Ctx &c) const override;
};

struct TryExceptS : Stmt {
    struct Handler {
        QString className;   // upper case; "EXCEPTION" catches every one
        // The local slot for the handler's exception variable; -1 when there is none.
        int slot = -1;
        StmtP body;
    };
    StmtP body;
    std::vector<Handler> handlers;
    StmtP otherwise;   // "else" of the handlers, or the whole except part when there are none
    bool plain = false;
    Flow exec(Ctx &c) const override;
};

struct TryFinallyS : Stmt {
    StmtP body;
    StmtP fin;
    Flow exec(Ctx &c) const override;
};

}  // namespace pascal
