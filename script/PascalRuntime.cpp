/*
 * Runs a tree-walking interpreter for a Pascal-like script. Expression and statement nodes
 * evaluate against a Ctx, which holds the Interp and the current frame's local slots. A routine
 * call pushes a slot block on the FrameStack, records the frame, binds arguments (by value, by
 * reference, or through copied array elements), runs the body, and pops everything through a guard
 * even when an error is thrown. Script errors travel as ScriptError built by Fail, and budget or
 * user stops travel as ScriptStopped, which try/except does not catch. Indexing covers 1-based
 * strings, arrays offset by their low bound, and objects with a default indexed member.
 */
#include "script/PascalRuntime.h"

#include "script/PascalCompiler.h"
#include "script/PascalNodes.h"
#include "script/PascalScripter.h"

#include <exception>

namespace pascal {

// Always throws, so code after a Fail call runs only when the check before it passed.
void Fail(const QString &message, const QString &className)
{
    throw ScriptError(message, className);
}

bool Expr::evalBool(Ctx &c) const
{
    return eval(c).toBool();
}

// Builds a fresh default value for one slot. Static arrays and records are built all the way down,
// so each slot gets its own nested objects.
Value SlotInit::make() const
{
    switch (kind) {
    case Empty:
        return Value();
    case Int:
        return Value(int64_t(0));
    case Float:
        return Value(0.0);
    case Str:
        return Value(QString());
    case Bool:
        return Value(false);
    case Date:
        return Value::date(0);
    case Nil:
        return Value::nil();
    case StaticArray: {
        auto *a = new ArrayObj;
        a->low = low;
        // One item per index, e.g. low 1 and high 5 give 5 items, each made from the element's own
        // init.
        const int64_t n = high - low + 1;
        a->items.reserve(size_t(n));
        for (int64_t k = 0; k < n; ++k)
            a->items.push_back(element ? element->make() : Value());
        return Value(static_cast<Obj *>(a));
    }
    case DynArray: {
        auto *a = new ArrayObj;
        // A dynamic array starts empty. When its elements are records or static arrays, makeItem
        // lets items added later each get their own fresh structure.
        if (element && (element->kind == Record || element->kind == StaticArray)) {
            // The lambda holds its own shared_ptr, so the element init lives as long as the array
            // does.
            const std::shared_ptr<SlotInit> item = element;
            a->makeItem = [item] { return item->make(); };
        }
        return Value(static_cast<Obj *>(a));
    }
    case Fixed:
        return value;
    case Record: {
        auto *r = new RecordObj(record);
        r->fields.reserve(record->fields.size());
        for (const SlotInit &f : record->fields)
            r->fields.push_back(f.make());
        return Value(static_cast<Obj *>(r));
    }
    }
    return Value();
}

// The caller passes the name already upper-cased, and each stored name is upper-cased before
// comparing. The first match wins, and -1 means no such field.
int RecordType::find(const QString &upper) const
{
    for (size_t k = 0; k < names.size(); ++k)
        if (names[k].toUpper() == upper)
            return int(k);
    return -1;
}

// Recurses only into fields whose object is flagged as a record, so nested records are duplicated.
// Every other field is appended as it is.
Value CopyRecord(const RecordObj *r)
{
    auto *copy = new RecordObj(r->type);
    copy->fields.reserve(r->fields.size());
    for (const Value &f : r->fields) {
        if (f.t == VType::Obj && f.o && f.o->m_record)
            copy->fields.push_back(CopyRecord(static_cast<const RecordObj *>(f.o)));
        else
            copy->fields.push_back(f);
    }
    return Value(static_cast<Obj *>(copy));
}

// ---- Frames ----------------------------------------------------------------------------------

Value *FrameStack::pushChunk(int n)
{
    // The current chunk is full: the next one (made, or grown for a large frame).
    const int next = m_cur + 1;
    // Chunks are kept after use and reused. A chunk is reallocated only when it is smaller than
    // the frame, and never below 4096 slots, so a 10000-slot frame gets a 10000-slot chunk.
    if (next >= int(m_chunks.size()))
        m_chunks.emplace_back();
    Chunk &c = m_chunks[size_t(next)];
    if (c.size < n) {
        c.size = std::max(n, 4096);
        c.data = std::make_unique<Value[]>(size_t(c.size));
    }
    c.used = n;
    m_cur = next;
    return c.data.get();
}

// ---- Stack ------------------------------------------------------------------------------------

namespace {

// 4 MB of the 8 MB a thread's stack usually has; the code below the outermost
// run (the event loop, the window that fired the event) takes far less.
constexpr std::ptrdiff_t kMaxStackBytes = 4 * 1024 * 1024;
// The frame address of the outermost StackWatch on this thread, or null while no script run is
// active.
thread_local const char *t_stackBase = nullptr;

}  // namespace

StackWatch::StackWatch()
{
    // Only the first StackWatch on the thread records the base and owns it; nested ones leave it
    // alone.
    if (!t_stackBase) {
        t_stackBase = static_cast<const char *>(__builtin_frame_address(0));
        m_outermost = true;
    }
}

StackWatch::~StackWatch()
{
    // Cleared so the next outermost run records a fresh base.
    if (m_outermost)
        t_stackBase = nullptr;
}

void StackWatch::Check()
{
    const char *here = static_cast<const char *>(__builtin_frame_address(0));
    // Takes the stack to grow toward lower addresses, so base minus the current frame address is
    // the depth in bytes. Past 4 MB it raises EStackOverflow.
    if (t_stackBase && t_stackBase - here > kMaxStackBytes)
        Fail(QStringLiteral("Yığın taşması: iç içe çağrı sınırı aşıldı"), QStringLiteral("EStackOverflow"));
}

// ---- The machine --------------------------------------------------------------------------------

void Interp::slowCheck()
{
    // Each stop sets countdown to 0 and throws ScriptStopped. Because stopAsked stays set, every
    // later call throws again at once.
    if (stopAsked) {
        countdown = 0;
        throw ScriptStopped{stopMessage};
    }
    if (budgeted) {
        // The budget shrinks by one chunk per call, e.g. a budget of 1000 with chunk 100 stops the
        // script on the tenth call.
        budgetLeft -= chunk;
        if (budgetLeft <= 0) {
            stopAsked = true;
            stopMessage = QStringLiteral("Betik durduruldu: komut sınırı aşıldı (bitmeyen bir döngü olabilir)");
            countdown = 0;
            throw ScriptStopped{stopMessage};
        }
    }
    countdown = chunk;
    // The interrupt callback is polled at most once per 50 ms, and only when it is set and the
    // timer has been started.
    if (interruptCheck && sinceCheck.isValid() && sinceCheck.elapsed() >= 50) {
        sinceCheck.restart();
        if (interruptCheck()) {
            stopAsked = true;
            stopMessage = QStringLiteral("Betik kullanıcı tarafından durduruldu (Esc)");
            countdown = 0;
            throw ScriptStopped{stopMessage};
        }
    }
}

namespace {

// Undoes the pushes made by call and callWith on every exit path, including exceptions.
struct FrameGuard {
    Interp *in;
    Value *loc;
    int size;
    int line;
    bool done = false;   // the body ran to its end (no error on the way out)
    ~FrameGuard()
    {
        in->stack.pop(loc, size);
        in->frames.pop_back();
        --in->depth;
        // An error keeps the line where it happened.
        if (done)
            in->line = line;
    }
};

}  // namespace

// Codes in byRef: 1 binds a reference to the caller's variable. 2 copies an array element into a
// private buffer and writes it back after the body, since the body may resize the array and move
// its items. Any other code passes a value through Store.
Value Interp::call(const Routine *r, const std::vector<ExprP> &args, const std::vector<uint8_t> &byRef, Ctx &caller)
{
    // The depth is checked before anything is pushed, so a failure here needs no cleanup.
    if (depth >= kMaxCallDepth)
        Fail(QStringLiteral("Yığın taşması: iç içe çağrı sınırı aşıldı"), QStringLiteral("EStackOverflow"));
    StackWatch::Check();
    Value *loc = stack.push(r->frameSize);
    frames.push_back({r, loc, line});
    ++depth;
    // Made after the pushes, so the guard pops exactly what was pushed.
    FrameGuard guard{this, loc, r->frameSize, line};
    const size_t n = args.size();
    std::unique_ptr<Value[]> copies;   // array elements given for var parameters
    for (size_t i = 0; i < n; ++i) {
        if (byRef[i] == 1) {
            loc[i] = Value::makeRef(args[i]->ref(caller));
        } else if (byRef[i] == 2) {
            if (!copies)
                copies = std::make_unique<Value[]>(n);
            Value *element = args[i]->ref(caller);
            if (!element)
                Fail(QStringLiteral("Değişken gerekli: yalnız dizinin öğesi aktarılabilir"));
            // If the element holds a Ref, its target's value is copied instead.
            copies[i] = element->t == VType::Ref ? *element->ref : *element;
            loc[i] = Value::makeRef(&copies[i]);
        } else {
            Store(loc[i], args[i]->eval(caller));
        }
    }
    // Parameters not given take their defaults, e.g. a 3-parameter routine called with 1 argument
    // fills slots 1 and 2 from def.
    for (size_t i = n; i < r->params.size(); ++i)
        loc[i] = r->params[i].def;
    for (const auto &[slot, init] : r->inits)
        init.start(loc[slot]);
    Ctx c{this, loc};
    r->body->exec(c);
    if (copies) {
        // The elements get their new values back, found again by their index
        // (an error there belongs to the caller's line).
        line = guard.line;
        // Each element is found again by evaluating its argument expression once more, since the
        // body may have moved the array's storage.
        for (size_t i = 0; i < n; ++i) {
            if (byRef[i] != 2)
                continue;
            Value *element = args[i]->ref(caller);
            if (!element)
                Fail(QStringLiteral("Değişken gerekli: yalnız dizinin öğesi aktarılabilir"));
            *element = std::move(copies[i]);
        }
    }
    // Set only after the write-back, so the guard restores the caller's line just when the whole
    // call succeeded.
    guard.done = true;
    // The result is moved out before the guard's destructor pops the frame.
    if (r->resultSlot >= 0)
        return std::move(loc[r->resultSlot]);
    return Value();
}

// Takes already-evaluated values. A var parameter points into args, so args must stay unresized
// until the call returns.
Value Interp::callWith(const Routine *r, std::vector<Value> &args)
{
    if (depth >= kMaxCallDepth)
        Fail(QStringLiteral("Yığın taşması: iç içe çağrı sınırı aşıldı"), QStringLiteral("EStackOverflow"));
    StackWatch::Check();
    Value *loc = stack.push(r->frameSize);
    frames.push_back({r, loc, line});
    ++depth;
    FrameGuard guard{this, loc, r->frameSize, line};
    // Missing arguments take their defaults; a var parameter refers to the
    // caller's list, which gets the new value.
    const size_t given = args.size();
    // Resized before any address is taken, so the pointers stored in loc stay valid.
    if (given < r->params.size())
        args.resize(r->params.size());
    for (size_t i = 0; i < r->params.size(); ++i) {
        if (i >= given)
            args[i] = r->params[i].def;
        if (r->params[i].byRef)
            loc[i] = Value::makeRef(&args[i]);
        else
            loc[i] = Owned(args[i]);
    }
    for (const auto &[slot, init] : r->inits)
        init.start(loc[slot]);
    Ctx c{this, loc};
    r->body->exec(c);
    guard.done = true;
    if (r->resultSlot >= 0)
        return std::move(loc[r->resultSlot]);
    return Value();
}

// Lets script errors and stops pass through unchanged, and turns any other std::exception into a
// ScriptError carrying its what() text.
Value CallNative(const Native &f, Value *argv, int n)
{
    try {
        return f.fn(argv, n);
    } catch (const ScriptError &) {
        throw;
    } catch (const ScriptStopped &) {
        throw;
    } catch (const std::exception &e) {
        Fail(QString::fromUtf8(e.what()));
    }
}

// ---- Members and indexes ------------------------------------------------------------------

const Member *ResolveMember(Obj *o, const QString &upper, const QString &name, const ClassInfo *&cacheClass,
                            const Member *&cacheMember)
{
    // Per-call-site cache: when the object's class equals cacheClass, the cached member is
    // returned without a lookup.
    const ClassInfo *ci = o->classInfo();
    if (ci && ci == cacheClass)
        return cacheMember;
    const Member *m = ci ? ci->find(upper, o) : nullptr;
    if (!m)
        Fail(QStringLiteral("%1 nesnesinin '%2' adlı bir özelliği ya da yöntemi yok").arg(o->className(), name));
    // The cache is updated only after a successful lookup, since a failed one has already thrown.
    cacheClass = ci;
    cacheMember = m;
    return m;
}

namespace {

ArrayObj *AsArray(const Value &v)
{
    return v.array();
}

// The offset is the index minus low, e.g. low 1 and index 3 give item 2. Index 0 raises
// ERangeError.
size_t ArrayIndex(const ArrayObj *a, const Value &index)
{
    const int64_t i = index.toInt();
    const int64_t k = i - a->low;
    if (k < 0 || k >= int64_t(a->items.size()))
        Fail(QStringLiteral("Dizi sınırları dışında: %1").arg(i), QStringLiteral("ERangeError"));
    return size_t(k);
}

// Script strings are 1-based: in "abc", index 1 maps to 0 and index 4 raises ERangeError.
qsizetype TextIndex(const QString &s, const Value &index)
{
    const int64_t i = index.toInt();
    if (i < 1 || i > s.size())
        Fail(QStringLiteral("Metin sınırları dışında: %1").arg(i), QStringLiteral("ERangeError"));
    return qsizetype(i - 1);
}

}  // namespace

// An array uses up one index and recurses on the item with the rest, so a[1,2] reads like a[1][2].
// A string takes one index and yields a one-character string. An object hands all indexes to its
// default indexed member.
Value IndexValue(const Value &base, const Value *idx, int n)
{
    if (base.t == VType::Ref)
        return IndexValue(*base.ref, idx, n);
    if (n < 1)
        Fail(QStringLiteral("Dizin eksik"));
    if (base.t == VType::Str) {
        if (n != 1)
            Fail(QStringLiteral("Metin tek dizin alır"));
        return Value(QString(base.s.at(TextIndex(base.s, idx[0]))));
    }
    if (ArrayObj *a = AsArray(base)) {
        const Value &item = a->items[ArrayIndex(a, idx[0])];
        if (n == 1)
            return item;
        return IndexValue(item, idx + 1, n - 1);
    }
    if (base.t == VType::Obj) {
        Obj *o = base.toObject();
        const ClassInfo *ci = o->classInfo();
        const Member *m = ci ? ci->defaultIndexed(o) : nullptr;
        if (!m)
            Fail(QStringLiteral("%1 nesnesi dizinle kullanılamaz").arg(o->className()));
        return m->get(o, idx, n);
    }
    Fail(QStringLiteral("%1 türündeki değer dizinle kullanılamaz").arg(TypeName(base)));
}

// A string character is changed in place, so target must be the variable itself rather than a
// copy.
void IndexAssign(Value &target, const Value *idx, int n, const Value &v)
{
    if (target.t == VType::Ref) {
        IndexAssign(*target.ref, idx, n, v);
        return;
    }
    if (n < 1)
        Fail(QStringLiteral("Dizin eksik"));
    if (target.t == VType::Str) {
        if (n != 1)
            Fail(QStringLiteral("Metin tek dizin alır"));
        const qsizetype k = TextIndex(target.s, idx[0]);
        const QString ch = v.toString();
        if (ch.size() != 1)
            Fail(QStringLiteral("Metnin bir karakterine tek karakter atanır"));
        target.s[k] = ch.at(0);
        return;
    }
    IndexAssignObject(target, idx, n, v);
}

// Writes through the shared array or object, which is why the base can be const.
void IndexAssignObject(const Value &base, const Value *idx, int n, const Value &v)
{
    if (ArrayObj *a = AsArray(base)) {
        Value &item = a->items[ArrayIndex(a, idx[0])];
        if (n == 1)
            item = Owned(v);
        else
            IndexAssign(item, idx + 1, n - 1, v);
        return;
    }
    if (base.t == VType::Obj) {
        Obj *o = base.toObject();
        const ClassInfo *ci = o->classInfo();
        const Member *m = ci ? ci->defaultIndexed(o) : nullptr;
        if (!m || !m->set)
            Fail(QStringLiteral("%1 nesnesinin dizinli öğesine atama yapılamaz").arg(o->className()));
        m->set(o, idx, n, v);
        return;
    }
    Fail(QStringLiteral("%1 türündeki değere dizinle atama yapılamaz").arg(TypeName(base)));
}

// Fast path that makes no copies. It returns null whenever the index count, peekability, index
// type or bounds don't fit, and the caller then takes the full path, which reports any range
// error.
const Value *IndexE::peek(Ctx &c) const
{
    if (idx.size() != 1)
        return nullptr;
    const Value *b = base->peek(c);
    if (!b)
        return nullptr;
    const Value *index = idx[0]->peek(c);
    if (!index || index->t != VType::Int)
        return nullptr;
    const ArrayObj *a = (b->t == VType::Ref ? *b->ref : *b).array();
    if (!a)
        return nullptr;
    const int64_t k = index->i - a->low;
    if (k < 0 || k >= int64_t(a->items.size()))
        return nullptr;
    return &a->items[size_t(k)];
}

Value IndexE::eval(Ctx &c) const
{
    if (const Value *item = peek(c))
        return *item;
    // The base is read first and kept: an index that calls a routine may
    // change the variable.
    const Value b = base->eval(c);
    const int n = int(idx.size());
    if (n == 1) {
        const Value index = idx[0]->eval(c);
        return IndexValue(b, &index, 1);
    }
    ArgBuffer buf(n);
    EvalArgs(idx, c, buf.data());
    return IndexValue(b, buf.data(), n);
}

Value *IndexE::ref(Ctx &c) const
{
    // The indexes are read before the element's place is taken: an index
    // that calls a routine may grow or shrink the array, which moves its
    // items.
    const int n = int(idx.size());
    if (n == 1) {
        const Value *peeked = idx[0]->peek(c);
        // The index is copied before the base is reached.
        const Value index = peeked ? *peeked : idx[0]->eval(c);
        Value *p = base->ref(c);
        if (!p)
            return nullptr;
        if (p->t == VType::Ref)
            p = p->ref;
        ArrayObj *a = AsArray(*p);
        if (!a)
            Fail(QStringLiteral("Değişken gerekli: yalnız dizinin öğesi aktarılabilir"));
        return &a->items[ArrayIndex(a, index)];
    }
    ArgBuffer buf(n);
    EvalArgs(idx, c, buf.data());
    Value *p = base->ref(c);
    if (!p)
        return nullptr;
    if (p->t == VType::Ref)
        p = p->ref;
    for (int k = 0; k < n; ++k) {
        ArrayObj *a = AsArray(*p);
        if (!a)
            Fail(QStringLiteral("Değişken gerekli: yalnız dizinin öğesi aktarılabilir"));
        p = &a->items[ArrayIndex(a, buf[k])];
    }
    return p;
}

Value ComponentE::eval(Ctx &) const
{
    // The cached component is reused while it is alive. On failure the cache is cleared, so the
    // next evaluation looks it up again.
    if (cache.t == VType::Obj && cache.o && cache.o->alive())
        return cache;
    const auto &lookup = scripter->ComponentLookup();
    cache = lookup ? lookup(name) : Value();
    if (cache.t != VType::Obj || !cache.o || !cache.o->alive()) {
        cache = Value();
        Fail(QStringLiteral("'%1' bileşeni bulunamadı").arg(name));
    }
    return cache;
}

Value SelfE::eval(Ctx &) const
{
    // A Self that is not an object reads as nil.
    const Value v = scripter->Self();
    if (v.t != VType::Obj)
        return Value::nil();
    return v;
}

// Builds the set as an array flagged isSet. Ranges are expanded: 'a'..'c' gives 3 one-character
// items, and a reversed range gives none.
Value SetE::eval(Ctx &c) const
{
    auto *a = new ArrayObj;
    // Wrapped at once, so the array has an owner even if a later Fail throws.
    Value result(static_cast<Obj *>(a));
    a->isSet = true;
    for (const Item &it : items) {
        if (!it.hi) {
            a->items.push_back(it.lo->eval(c));
            continue;
        }
        const Value lo = it.lo->eval(c), hi = it.hi->eval(c);
        if (lo.t == VType::Str || hi.t == VType::Str) {
            const QString l = lo.toString(), h = hi.toString();
            if (l.size() != 1 || h.size() != 1)
                Fail(QStringLiteral("Küme aralığı tek karakter ya da tamsayı ister"));
            for (int k = l.at(0).unicode(); k <= h.at(0).unicode(); ++k)
                a->items.push_back(Value(QString(QChar(k))));
            continue;
        }
        const int64_t l = lo.toInt(), h = hi.toInt();
        // A span up to 65536 passes, so 0..65536 gives 65537 items.
        if (h - l > 65536)
            Fail(QStringLiteral("Küme aralığı çok geniş"));
        for (int64_t k = l; k <= h; ++k)
            a->items.push_back(Value(k));
    }
    return result;
}

// Tests membership without building the set. A range counts as a miss whenever either comparison
// sets its flag.
bool SetE::contains(const Value &v, Ctx &c) const
{
    for (const Item &it : items) {
        if (!it.hi) {
            if (Equal(v, it.lo->eval(c)))
                return true;
            continue;
        }
        bool u1 = false, u2 = false;
        const Value lo = it.lo->eval(c), hi = it.hi->eval(c);
        if (Compare(lo, v, &u1) <= 0 && !u1 && Compare(v, hi, &u2) <= 0 && !u2)
            return true;
    }
    return false;
}

bool InE::evalBool(Ctx &c) const
{
    const Value v = value->eval(c);
    // A literal set is tested directly. An array is scanned with Equal, and a string does a
    // substring test on the value's text.
    if (const auto *s = dynamic_cast<const SetE *>(set.get()))
        return s->contains(v, c);
    const Value container = set->eval(c);
    if (ArrayObj *a = AsArray(container)) {
        for (const Value &item : a->items)
            if (Equal(v, item))
                return true;
        return false;
    }
    if (container.t == VType::Str)
        return container.s.contains(v.toString());
    Fail(QStringLiteral("'in' bir küme ister"));
}

Value IsE::eval(Ctx &c) const
{
    const Value v = value->eval(c);
    // A non-object, nil or dead object is never of any class.
    if (v.t != VType::Obj || !v.o || !v.o->alive())
        return Value(false);
    if (v.o->className().compare(className, Qt::CaseInsensitive) == 0)
        return Value(true);
    // Matches the object's own class name or any ancestor's, ignoring case.
    for (const ClassInfo *ci = v.o->classInfo(); ci; ci = ci->parent())
        if (ci->name().compare(className, Qt::CaseInsensitive) == 0)
            return Value(true);
    return Value(false);
}

Flow MemberAssignS::exec(Ctx &c) const
{
    c.in->tick(line);
    // The value is evaluated before the base object.
    const Value v = value->eval(c);
    const Value b = base->eval(c);
    Obj *o = b.toObject();
    const Member *m = ResolveMember(o, upper, name, cacheClass, cacheMember);
    if (m->kind != Member::Property)
        Fail(QStringLiteral("'%1' bir yöntem, değer atanamaz").arg(m->name));
    const int n = int(idx.size());
    ArgBuffer buf(n);
    EvalArgs(idx, c, buf.data());
    // An indexed property takes exactly maxArgs indexes, passed straight to its setter.
    if (m->maxArgs > 0) {
        if (n != m->maxArgs)
            Fail(QStringLiteral("'%1' özelliği %2 dizin ister").arg(m->name).arg(m->maxArgs));
        if (!m->set)
            Fail(QStringLiteral("'%1' özelliği salt okunur").arg(m->name));
        m->set(o, buf.data(), n, v);
        return Flow::Normal;
    }
    if (brackets) {
        // "obj.Lines[2] := ..." on a property that is itself indexed by default.
        if (!m->get)
            Fail(QStringLiteral("'%1' özelliği yalnız yazılır").arg(m->name));
        // A string property is read, changed and written back whole. Any other value is assigned
        // into the object it returns.
        Value inner = m->get(o, nullptr, 0);
        if (inner.t == VType::Str) {
            IndexAssign(inner, buf.data(), n, v);
            if (!m->set)
                Fail(QStringLiteral("'%1' özelliği salt okunur").arg(m->name));
            m->set(o, nullptr, 0, inner);
        } else {
            IndexAssignObject(inner, buf.data(), n, v);
        }
        return Flow::Normal;
    }
    if (!m->set)
        Fail(QStringLiteral("'%1' özelliği salt okunur").arg(m->name));
    m->set(o, nullptr, 0, v);
    return Flow::Normal;
}

Flow IndexAssignS::exec(Ctx &c) const
{
    c.in->tick(line);
    Value v = value->eval(c);
    const int n = int(idx.size());
    // The fast path works only for a single index on a base that has an address.
    if (n == 1 && base->addressable()) {
        // "a[i] := v" on an array variable: the element takes the value.
        // The index is copied before the base is reached: a routine the base
        // calls may change the index's variable or move its storage.
        const Value *peeked = idx[0]->peek(c);
        const Value index = peeked ? *peeked : idx[0]->eval(c);
        Value *p = base->ref(c);
        // Without a null check here, base->ref must return non-null for any addressable base.
        if (p->t == VType::Ref)
            p = p->ref;
        if (ArrayObj *a = AsArray(*p)) {
            Value &item = a->items[ArrayIndex(a, index)];
            item = Owned(std::move(v));
            return Flow::Normal;
        }
        IndexAssign(*p, &index, 1, v);
        return Flow::Normal;
    }
    ArgBuffer buf(n);
    EvalArgs(idx, c, buf.data());
    if (base->addressable()) {
        Value *p = base->ref(c);
        IndexAssign(*p, buf.data(), n, v);
        return Flow::Normal;
    }
    // A string that is not in a variable cannot be changed, so only objects are accepted.
    const Value b = base->eval(c);
    if (b.t == VType::Str)
        Fail(QStringLiteral("Değişken gerekli: metnin bir karakterine yalnız bir değişkende atama yapılır"));
    IndexAssignObject(b, buf.data(), n, v);
    return Flow::Normal;
}

Flow CaseS::exec(Ctx &c) const
{
    c.in->tick(line);
    const Value v = selector->eval(c);
    // Labels are tried in order, and the first hit runs its branch. A branch without a body does
    // nothing.
    for (const Branch &b : branches) {
        for (const Label &l : b.labels) {
            bool hit;
            if (l.range) {
                bool u1 = false, u2 = false;
                hit = Compare(l.lo, v, &u1) <= 0 && !u1 && Compare(v, l.hi, &u2) <= 0 && !u2;
            } else {
                hit = Equal(v, l.lo);
            }
            if (hit)
                return b.body ? b.body->exec(c) : Flow::Normal;
        }
    }
    return otherwise ? otherwise->exec(c) : Flow::Normal;
}

Flow RaiseS::exec(Ctx &c) const
{
    c.in->tick(line);
    if (!value) {
        // A bare raise re-throws the exception whose handler is running, taken from the top of the
        // handling stack.
        if (c.in->handling.empty())
            Fail(QStringLiteral("'raise' tek başına yalnız bir except bölümünde kullanılır"));
        const auto *e = static_cast<const ExceptionObj *>(c.in->handling.back().o);
        ScriptError err(e->message, e->name);
        throw err;
    }
    const Value v = value->eval(c);
    if (v.t == VType::Obj && v.o) {
        if (const auto *e = dynamic_cast<const ExceptionObj *>(v.o))
            throw ScriptError(e->message, e->name);
        Fail(QStringLiteral("'raise' bir hata nesnesi ister"));
    }
    // A string raises an error carrying its own text. An empty string, or an object that is not an
    // exception object, is rejected.
    const QString text = v.t == VType::Obj ? QString() : v.toString();
    if (text.isEmpty())
        Fail(QStringLiteral("'raise' bir hata nesnesi ister"));
    throw ScriptError(text);
}

namespace {

// Keeps the handled exception on the stack while its handler runs, so a bare raise inside can find
// it.
struct HandlingGuard {
    Interp *in;
    HandlingGuard(Interp *i, Value e) : in(i) { in->handling.push_back(std::move(e)); }
    ~HandlingGuard() { in->handling.pop_back(); }
};

}  // namespace

// Only ScriptError is caught, so ScriptStopped always passes through.
Flow TryExceptS::exec(Ctx &c) const
{
    c.in->tick(line);
    try {
        return body->exec(c);
    } catch (ScriptError &e) {
        // An error gets the line where it is first caught, unless it already has one.
        if (e.line() == 0)
            e.setLine(c.in->line);
        const Handler *chosen = nullptr;
        for (const Handler &h : handlers) {
            // EXCEPTION catches everything. Otherwise the upper-cased error class is compared, and
            // the first matching handler wins.
            if (h.className == QLatin1String("EXCEPTION") || h.className == e.className().toUpper()) {
                chosen = &h;
                break;
            }
        }
        // With no match and no else part, the error continues outward unchanged.
        if (!chosen && !otherwise)
            throw;
        Value exception(static_cast<Obj *>(new ExceptionObj(e.message(), e.className())));
        HandlingGuard guard(c.in, exception);
        if (chosen) {
            if (chosen->slot >= 0)
                c.loc[chosen->slot] = exception;
            return chosen->body ? chosen->body->exec(c) : Flow::Normal;
        }
        return otherwise->exec(c);
    }
}

// The finally part also runs when a ScriptStopped or any other exception passes, and then it is
// re-thrown.
Flow TryFinallyS::exec(Ctx &c) const
{
    c.in->tick(line);
    Flow f;
    try {
        f = body->exec(c);
    } catch (...) {
        fin->exec(c);
        throw;
    }
    const Flow g = fin->exec(c);
    // After a normal exit, a non-Normal flow from the finally part, such as an exit, overrides the
    // body's flow.
    return g != Flow::Normal ? g : f;
}

}  // namespace pascal
