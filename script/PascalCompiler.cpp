/*
 * Compiles Pascal script source into a Program tree of routines, globals and statement and
 * expression nodes. Compile tokenizes the source and runs Parser: a prescan first registers every
 * top-level routine name, then run reads sections, routines and statements by recursive descent.
 * Names are resolved while parsing, in the order with objects, routine scopes, script globals,
 * host names, then the context object. Calls to script routines are queued in m_pending and
 * checked only after all bodies are read. m_rc holds the routine being read; parseRoutine and
 * enterRoutine swap it, and every error is thrown as CompileFail and turned into an Error by
 * Compile.
 */
#include "script/PascalCompiler.h"

#include "script/PascalLexer.h"
#include "script/PascalNodes.h"

#include <QSet>
#include <unordered_map>

namespace pascal {

namespace {

// The exception thrown by failAt for every parse error; it carries the token's position and the
// routine being read (empty in the main block), and only Compile catches it.
struct CompileFail {
    int line;
    int column;
    QString message;
    QString routine;
};

// A name of a routine's scope.
struct Sym {
    // Slot is a value in the routine's frame, RefSlot a var or out parameter whose slot holds a
    // reference (read through RefE), and Const keeps its value inline with slot unused.
    enum Kind { Slot, RefSlot, Const } kind = Slot;
    int slot = -1;
    Value value;
    // Read by staticType, so "with" and record field typing work only for names declared with a
    // type; it stays null for untyped vars and for parameters.
    std::shared_ptr<const SlotInit> type;   // the declared type, when one was given
};

// An object of a "with" statement: its hidden slot and the names it brings.
struct WithScope {
    int slot = -1;
    std::shared_ptr<const RecordType> record;   // a record: its fields
    const ClassInfo *cls = nullptr;             // an object: its class's members
    Value sample;                               // the object itself, when known while compiling
    // A record answers from its field list; an object answers from its class's members, passing
    // the sample object when there is one, and a lookup that throws counts as "no such member".
    bool has(const QString &upper) const
    {
        if (record)
            return record->find(upper) >= 0;
        if (!cls)
            return false;
        try {
            return cls->find(upper, sample.t == VType::Obj ? sample.o : nullptr) != nullptr;
        } catch (...) {
            return false;
        }
    }
};

// The parse state of one routine while its declarations and body are read; the main block has one
// too, with isMain set.
struct RoutineCtx {
    Routine *routine = nullptr;
    bool isMain = false;
    // A stack of name scopes: the first holds parameters, Result and declared locals, and each "on
    // E: ... do" handler pushes one more for its variable.
    std::vector<QHash<QString, Sym>> scopes;
    // The number of loops around the current statement; break and continue are refused while it is
    // zero, and each routine starts again from zero.
    int loops = 0;
    RoutineCtx *outer = nullptr;                 // the routine this one is declared in
    QHash<QString, Routine *> nested;            // routines declared in this one
    std::vector<WithScope> withs;                // innermost last
};

// The text an error message shows for a token: the end of text and string literals get fixed
// words, and every other token shows its own text.
QString Describe(const Token &t)
{
    switch (t.kind) {
    case Tok::End:
        return QStringLiteral("metnin sonu");
    case Tok::Str:
        return QStringLiteral("metin");
    case Tok::Int:
    case Tok::Float:
        return t.text;
    default:
        return t.text;
    }
}

// The tokens that may follow a statement; parseStatement reads an empty statement here and
// parseRaise uses it to find a raise with no value.
bool IsStatementEnd(const Token &t)
{
    if (t.kind == Tok::Symbol && t.text == QLatin1String(";"))
        return true;
    if (t.kind == Tok::End)
        return true;
    return t.kind == Tok::Keyword && (t.upper == QLatin1String("END") || t.upper == QLatin1String("ELSE") ||
                                      t.upper == QLatin1String("UNTIL") || t.upper == QLatin1String("EXCEPT") ||
                                      t.upper == QLatin1String("FINALLY"));
}

// Expressions that call into scripts or the host: "s := s + F()" is not
// turned into an append, as F may change s.
bool MayCall(const Expr *e)
{
    // A missing operand calls nothing.
    if (!e)
        return false;
    // A call, a member access or an index can run script or host code (a routine, a property
    // getter, an indexed property), so each counts as a call.
    if (dynamic_cast<const CallE *>(e) || dynamic_cast<const MemberE *>(e) || dynamic_cast<const IndexE *>(e))
        return true;
    // A host function with a nonzero varMask writes to one of its arguments, so it counts as a
    // call; otherwise only its arguments decide.
    if (const auto *n = dynamic_cast<const NativeE *>(e)) {
        if (n->f->varMask)
            return true;
        for (const ExprP &a : n->args)
            if (MayCall(a.get()))
                return true;
        return false;
    }
    // Constants and plain variables are leaves that run nothing.
    if (dynamic_cast<const ConstE *>(e) || dynamic_cast<const LocalE *>(e) || dynamic_cast<const RefE *>(e) ||
        dynamic_cast<const GlobalE *>(e))
        return false;
    // Operators: look inside.
#define ZIVO_PASCAL_BIN(op)                                                  \
    if (const auto *b = dynamic_cast<const BinE<Op::op> *>(e))                \
        return MayCall(b->l.get()) || MayCall(b->r.get());
    // Only the six arithmetic operators and negation are looked into: "s := s + 'x' + t" gives
    // false for both operands, while comparisons, logic, sets and every other node fall through to
    // the final true.
    ZIVO_PASCAL_BIN(Add)
    ZIVO_PASCAL_BIN(Sub)
    ZIVO_PASCAL_BIN(Mul)
    ZIVO_PASCAL_BIN(Div)
    ZIVO_PASCAL_BIN(IDiv)
    ZIVO_PASCAL_BIN(Mod)
#undef ZIVO_PASCAL_BIN
    if (const auto *n = dynamic_cast<const NegE *>(e))
        return MayCall(n->e.get());
    // An unknown kind of node is taken as a possible call, which only keeps makeAppend from
    // turning the assignment into an append.
    return true;
}

// True only for two nodes of the same kind naming the same slot or global cell; outer variables,
// members and indexes never match, so makeAppend leaves them as plain assignments.
bool SameVariable(const Expr *a, const Expr *b)
{
    if (const auto *x = dynamic_cast<const LocalE *>(a))
        if (const auto *y = dynamic_cast<const LocalE *>(b))
            return x->slot == y->slot;
    if (const auto *x = dynamic_cast<const RefE *>(a))
        if (const auto *y = dynamic_cast<const RefE *>(b))
            return x->slot == y->slot;
    if (const auto *x = dynamic_cast<const GlobalE *>(a))
        if (const auto *y = dynamic_cast<const GlobalE *>(b))
            return x->p == y->p;
    return false;
}

// A recursive descent parser over the token vector; one instance compiles one source and keeps the
// partly built Program in m_p until run hands it back.
class Parser
{
public:
    Parser(TPascalScripter &s, std::vector<Token> tokens) : m_s(s), m_t(std::move(tokens)) {}

    std::unique_ptr<Program> run();
    const Token &current() const { return cur(); }

private:
    // ---- Tokens ----
    const Token &cur() const { return m_t[m_pos]; }
    // Looking past the end clamps to the last token, so a lookahead near the end of the text sees
    // that token instead of reading out of range.
    const Token &peek(int k = 1) const { return m_t[std::min(m_pos + size_t(k), m_t.size() - 1)]; }
    // The position never moves past the last token, so cur() always stays valid and loops must
    // test for Tok::End to stop.
    void next()
    {
        if (m_pos + 1 < m_t.size())
            ++m_pos;
    }
    bool isSym(const char *s) const { return cur().kind == Tok::Symbol && cur().text == QLatin1String(s); }
    bool isKw(const char *k) const { return cur().kind == Tok::Keyword && cur().upper == QLatin1String(k); }
    bool acceptSym(const char *s)
    {
        if (!isSym(s))
            return false;
        next();
        return true;
    }
    bool acceptKw(const char *k)
    {
        if (!isKw(k))
            return false;
        next();
        return true;
    }
    void expectSym(const char *s)
    {
        if (!acceptSym(s))
            fail(QStringLiteral("'%1' bekleniyordu, '%2' bulundu").arg(QLatin1String(s), Describe(cur())));
    }
    void expectKw(const char *k)
    {
        if (!acceptKw(k))
            fail(QStringLiteral("'%1' bekleniyordu, '%2' bulundu").arg(QLatin1String(k).toString().toLower(),
                                                                       Describe(cur())));
    }
    QString expectName()
    {
        if (cur().kind != Tok::Name)
            fail(QStringLiteral("Ad bekleniyordu, '%1' bulundu").arg(Describe(cur())));
        QString n = cur().text;
        next();
        return n;
    }
    // Reports the error at the current token; failAt takes any token, such as the one a name was
    // read from.
    [[noreturn]] void fail(const QString &message) const { failAt(message, cur()); }
    [[noreturn]] void failAt(const QString &message, const Token &t) const
    {
        // Errors inside a routine name it (a nested one as "Outer.Inner"); errors in the main
        // block leave the routine empty.
        const QString routine = m_rc && !m_rc->isMain ? m_rc->routine->name : QString();
        throw CompileFail{t.line, t.column, message, routine};
    }

    // Counts nesting across statements, expressions and designator steps; going past kMaxNesting
    // throws, and the destructor undoes the count as the stack unwinds.
    struct Nest {
        Parser *p;
        explicit Nest(Parser *parser) : p(parser)
        {
            if (++p->m_nesting > kMaxNesting)
                p->fail(QStringLiteral("İç içe yapı çok derin"));
        }
        ~Nest() { --p->m_nesting; }
    };

    template <class T>
    std::unique_ptr<T> node(int line)
    {
        auto n = std::make_unique<T>();
        n->line = line;
        return n;
    }
    // The deepest of a list of argument trees; an empty list gives 0.
    int maxDepth(const std::vector<ExprP> &list) const
    {
        int d = 0;
        for (const ExprP &e : list)
            d = std::max(d, e->depth);
        return d;
    }
    // A node is one deeper than its deepest child, so children of depth 2 and 3 give 4; a tree
    // deeper than kMaxTreeDepth is refused as too complex.
    void setDepth(Expr *e, int childDepth)
    {
        e->depth = childDepth + 1;
        if (e->depth > kMaxTreeDepth)
            fail(QStringLiteral("İfade çok karmaşık"));
    }

    // ---- Declarations ----
    void prescan();
    void parseVarSection(bool global);
    void parseConstSection(bool global);
    void parseTypeSection();
    SlotInit parseType();
    SlotInit parseRecord(const QString &name);
    void parseRoutine();
    Routine *routineNamed(const Token &nameTok, const QString &name);
    void parseRoutineParams(Routine *r);
    bool parseDirectives(Routine *r);
    void enterRoutine(RoutineCtx &ctx, const Token &nameTok, const SlotInit &resultInit);
    void parseParams(Routine *r);

    // ---- Statements ----
    StmtP parseStatement();
    std::unique_ptr<BlockS> parseStatementList(std::initializer_list<const char *> enders);
    StmtP parseSimpleStatement();
    StmtP makeAssign(ExprP target, ExprP value, int line);
    StmtP makeAppend(ExprP &target, ExprP &value, int line);
    StmtP parseIf();
    StmtP parseWhile();
    StmtP parseRepeat();
    StmtP parseFor();
    StmtP parseCase();
    StmtP parseTry();
    StmtP parseRaise();
    StmtP parseExit();
    StmtP parseWith();
    Value knownObject(const Expr *e, int depth = 0);
    bool isScriptName(const QString &upper) const;
    std::shared_ptr<const SlotInit> staticType(const Expr *e) const;

    // ---- Expressions ----
    ExprP parseExpr();
    ExprP parseSimple();
    ExprP parseTerm();
    ExprP parseFactor();
    ExprP parseDesignator();
    ExprP parseName();
    ExprP callOf(Routine *r, const Token &t, const QString &calledName);
    ExprP nameInWith(const Token &t);
    ExprP nameInRoutines(const Token &t);
    ExprP nameOfScript(const Token &t);
    ExprP nameOfHost(const Token &t);
    ExprP nameOfSelf(const Token &t);
    std::vector<ExprP> parseArgs(const char *close);
    ExprP binary(const Token &op, ExprP a, ExprP b);
    ExprP fold(ExprP e);
    Value constValue(const Expr *e, const Token &at);
    void noteCall(const QString &name);
    bool memberIsMethod(const Expr *base, const QString &upper);
    static bool memberIsMethod(const Value &v, const QString &upper);

    // ---- Names ----
    const Sym *findLocal(const QString &upper) const;
    int newSlot(const QString &name);

    TPascalScripter &m_s;
    std::vector<Token> m_t;
    size_t m_pos = 0;
    int m_nesting = 0;
    std::unique_ptr<Program> m_p;
    // Global constants, including the names of enumerations declared in the main block;
    // nameOfScript puts their values inline as ConstE nodes.
    QHash<QString, Value> m_globalConsts;
    // The types of type sections, main and local alike, keyed by upper-case name; parseType copies
    // the SlotInit on each use.
    QHash<QString, std::shared_ptr<const SlotInit>> m_types;             // type section names
    // The declared type of each typed global, keyed by the address of its value in m_p->globals,
    // which is the same pointer a GlobalE holds.
    std::unordered_map<const Value *, std::shared_ptr<const SlotInit>> m_globalTypes;
    RoutineCtx *m_rc = nullptr;
    // Component lookups by upper-case name, misses included, so the host's lookup is asked at most
    // once per name in a compile.
    QHash<QString, Value> m_componentCache;
    struct PendingCall {
        CallE *call;
        Token at;
    };
    // Calls to script routines seen while parsing; arity and var arguments are checked in run,
    // once every heading and body has been read.
    std::vector<PendingCall> m_pending;
};

// ---- Program ---------------------------------------------------------------------------------

std::unique_ptr<Program> Parser::run()
{
    // The prescan runs before anything else, so the first call to a routine declared further down
    // already finds its Routine.
    m_p = std::make_unique<Program>();
    prescan();
    // The main routine is kept out of m_p->routines until the end, so the check that every routine
    // has a body never sees it.
    auto mainRoutine = std::make_unique<Routine>();
    mainRoutine->name = QStringLiteral("$main");
    mainRoutine->upper = mainRoutine->name.toUpper();
    RoutineCtx mainCtx;
    mainCtx.routine = mainRoutine.get();
    mainCtx.isMain = true;
    mainCtx.scopes.emplace_back();
    m_rc = &mainCtx;
    auto mainBlock = std::make_unique<BlockS>();

    // An optional "program Name;" heading is read and ignored.
    if (acceptKw("PROGRAM")) {
        expectName();
        expectSym(";");
    }
    // The top level mixes declaration sections, routines, begin..end blocks and bare statements,
    // in any order, until the end of the text.
    while (cur().kind != Tok::End) {
        if (cur().kind == Tok::Error)
            fail(cur().text);
        // A uses clause is skipped up to its ';' with nothing recorded.
        if (acceptKw("USES")) {
            while (cur().kind != Tok::End && !isSym(";"))
                next();
            expectSym(";");
        } else if (acceptKw("VAR")) {
            parseVarSection(true);
        } else if (acceptKw("CONST")) {
            parseConstSection(true);
        } else if (acceptKw("TYPE")) {
            parseTypeSection();
        } else if (isKw("PROCEDURE") || isKw("FUNCTION")) {
            parseRoutine();
        } else if (isKw("BEGIN")) {
            const int line = cur().line;
            next();
            auto block = parseStatementList({"END"});
            block->line = line;
            expectKw("END");
            mainBlock->list.push_back(std::move(block));
            if (acceptSym("."))
                break;   // the end of the program: what follows is not read
            if (!acceptSym(";") && cur().kind != Tok::End)
                fail(QStringLiteral("';' bekleniyordu, '%1' bulundu").arg(Describe(cur())));
        } else {
            // A bare statement outside any begin..end also becomes part of the main block; an
            // empty one adds nothing.
            StmtP s = parseStatement();
            if (s)
                mainBlock->list.push_back(std::move(s));
            if (!acceptSym(";") && cur().kind != Tok::End)
                fail(QStringLiteral("';' bekleniyordu, '%1' bulundu").arg(Describe(cur())));
        }
    }
    // After a break on the final "." the current token is not read any further, but an error token
    // there is still reported.
    if (cur().kind == Tok::Error)
        fail(cur().text);

    // Links: every called routine has a body, takes that many arguments and
    // gets variables for its var parameters.
    for (PendingCall &p : m_pending) {
        Routine *r = p.call->r;
        if (!r->defined)
            failAt(QStringLiteral("'%1' yordamının gövdesi yok").arg(r->name), p.at);
        const int n = int(p.call->args.size());
        // The parameters without defaults are required: for (a; b = 1; c = 2) required is 1 and
        // the maximum 3, so 0 or 4 arguments fail and the message shows "1-3".
        int required = 0;
        for (const Param &prm : r->params)
            if (!prm.hasDefault)
                ++required;
        if (n < required || n > int(r->params.size()))
            failAt(QStringLiteral("'%1' için bağımsız değişken sayısı yanlış: %2 verildi, %3 bekleniyordu")
                       .arg(r->name)
                       .arg(n)
                       .arg(required == int(r->params.size()) ? QString::number(required)
                                                               : QStringLiteral("%1-%2").arg(required).arg(r->params.size())),
                   p.at);
        // One flag per argument: 0 passes the value, 1 a reference to the variable, and 2 copies
        // the array element in and back, as the comment below explains.
        p.call->byRef.assign(size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            if (r->params[size_t(i)].byRef) {
                // A var parameter takes only an addressable argument; a constant or an expression
                // is refused, naming the argument's position.
                if (!p.call->args[size_t(i)]->addressable())
                    failAt(QStringLiteral("Değişken gerekli: '%1' yordamının %2. bağımsız değişkeni")
                               .arg(r->name)
                               .arg(i + 1),
                           p.at);
                // An element of an array goes in and comes back as a copy: the
                // routine may resize or drop the array while it holds it.
                p.call->byRef[size_t(i)] = dynamic_cast<const IndexE *>(p.call->args[size_t(i)].get()) ? 2 : 1;
            }
        }
    }
    // Every routine registered by the prescan or a nested heading must have a body even if it is
    // never called; the error points at the last token.
    for (const auto &r : m_p->routines)
        if (!r->defined)
            failAt(QStringLiteral("'%1' yordamının gövdesi yok").arg(r->name), m_t.back());

    // The main block runs in a frame of its own (exception variables).
    mainRoutine->body = std::move(mainBlock);
    mainRoutine->defined = true;
    m_p->routineIndex.insert(mainRoutine->upper, mainRoutine.get());
    m_p->routines.push_back(std::move(mainRoutine));
    return std::move(m_p);
}

// Routine names are known before any body is read, so a routine may call one
// declared after it.
void Parser::prescan()
{
    // Routines declared inside a routine are not names of the program: the
    // routines whose body has not ended yet are followed by their begin/end
    // depth.
    struct Open {
        // A routine heading whose body has not ended: depth is the begin/end depth at the heading,
        // and body turns true at the first BEGIN found at that depth.
        int depth;
        bool body;
    };
    std::vector<Open> open;
    // BEGIN, CASE, TRY and RECORD each open a level that END closes, so the counter follows the
    // same pairs the parser will meet.
    int depth = 0;
    auto isKwAt = [this](size_t k, const char *w) {
        return k < m_t.size() && m_t[k].kind == Tok::Keyword && m_t[k].upper == QLatin1String(w);
    };
    // Stops one short of the end so the token after a heading keyword can always be read.
    for (size_t k = 0; k + 1 < m_t.size(); ++k) {
        const Token &t = m_t[k];
        if (t.kind == Tok::Keyword) {
            if (t.upper == QLatin1String("BEGIN")) {
                // For "procedure A; procedure B; begin end; begin end;": B is pushed at depth 0,
                // the first BEGIN marks B's body, its END pops B, and then A's BEGIN and END do
                // the same for A.
                if (!open.empty() && !open.back().body && open.back().depth == depth)
                    open.back().body = true;
                ++depth;
            } else if (t.upper == QLatin1String("CASE") || t.upper == QLatin1String("TRY") ||
                       t.upper == QLatin1String("RECORD")) {
                ++depth;
            } else if (t.upper == QLatin1String("END")) {
                --depth;
                if (!open.empty() && open.back().body && open.back().depth == depth)
                    open.pop_back();
            }
        }
        // Only "procedure" or "function" followed by a name starts a heading; anything else, such
        // as a procedural type, is passed over.
        if (t.kind != Tok::Keyword || (t.upper != QLatin1String("PROCEDURE") && t.upper != QLatin1String("FUNCTION")))
            continue;
        const Token &n = m_t[k + 1];
        if (n.kind != Tok::Name)
            continue;
        // The end of the heading; "forward" opens no body.
        size_t j = k + 2;
        for (int parens = 0; j < m_t.size() && m_t[j].kind != Tok::End; ++j) {
            if (m_t[j].kind == Tok::Symbol && m_t[j].text == QLatin1String("("))
                ++parens;
            else if (m_t[j].kind == Tok::Symbol && m_t[j].text == QLatin1String(")"))
                --parens;
            else if (parens == 0 && m_t[j].kind == Tok::Symbol && m_t[j].text == QLatin1String(";"))
                break;
        }
        bool forward = false;
        // Looks at up to seven tokens after the heading, over names (directives) and ';', for
        // "forward"; the first other token ends the search.
        for (size_t d = j + 1; d < m_t.size() && d < j + 8; ++d) {
            if (isKwAt(d, "FORWARD"))
                forward = true;
            if (m_t[d].kind != Tok::Name && !(m_t[d].kind == Tok::Symbol && m_t[d].text == QLatin1String(";")) &&
                !isKwAt(d, "FORWARD"))
                break;
        }
        // Nested is decided before this heading is pushed, so a routine is nested only if another
        // routine's heading or body is still open around it.
        const bool nested = !open.empty();
        // A forward heading opens no body, so pushing it would leave an entry that no END would
        // ever close.
        if (!forward)
            open.push_back({depth, false});
        // Routines declared inside a routine are not registered here; routineNamed makes them
        // while that routine's declarations are read.
        if (nested)
            continue;
        // A forward heading and its body share one name, which is registered only once;
        // routineNamed later refuses a second body.
        if (m_p->routineIndex.contains(n.upper))
            continue;
        auto r = std::make_unique<Routine>();
        r->name = n.text;
        r->upper = n.upper;
        r->isFunction = t.upper == QLatin1String("FUNCTION");
        r->line = n.line;
        m_p->routineIndex.insert(r->upper, r.get());
        m_p->routines.push_back(std::move(r));
    }
}

// A section needs at least one "name =" entry and ends at the first token that does not start
// another one.
void Parser::parseTypeSection()
{
    // name = type;   name = (a, b, c);   (until the next section or a statement)
    if (!(cur().kind == Tok::Name && peek().kind == Tok::Symbol && peek().text == QLatin1String("=")))
        fail(QStringLiteral("Tür adı bekleniyordu, '%1' bulundu").arg(Describe(cur())));
    while (cur().kind == Tok::Name && peek().kind == Tok::Symbol && peek().text == QLatin1String("=")) {
        const Token n = cur();
        next();
        next();
        // Type names share one namespace with constants and globals declared so far; a later
        // global of the same name is not checked against m_types.
        if (m_types.contains(n.upper) || m_globalConsts.contains(n.upper) || m_p->globalIndex.contains(n.upper))
            failAt(QStringLiteral("'%1' iki kez tanımlanmış").arg(n.text), n);
        SlotInit t;
        if (acceptSym("(")) {
            // An enumeration: its names are constants 0, 1, 2 ...
            int64_t k = 0;
            do {
                const Token e = cur();
                expectName();
                if (m_globalConsts.contains(e.upper) || m_p->globalIndex.contains(e.upper))
                    failAt(QStringLiteral("'%1' iki kez tanımlanmış").arg(e.text), e);
                if (m_rc->isMain)
                    m_globalConsts.insert(e.upper, Value(k++));
                else {
                    Sym sym;
                    sym.kind = Sym::Const;
                    sym.value = Value(k++);
                    m_rc->scopes.back().insert(e.upper, sym);
                }
            } while (acceptSym(","));
            expectSym(")");
            t.kind = SlotInit::Int;
        } else if (isKw("RECORD") || (cur().kind == Tok::Name && cur().upper == QLatin1String("PACKED") &&
                                      peek().kind == Tok::Keyword && peek().upper == QLatin1String("RECORD"))) {
            if (!isKw("RECORD"))
                next();
            t = parseRecord(n.text);
        } else {
            t = parseType();
        }
        expectSym(";");
        // Stored shared and immutable; a record type's RecordType stays shared by every variable
        // that uses it.
        m_types.insert(n.upper, std::make_shared<const SlotInit>(std::move(t)));
    }
}

// Fields keep declaration order, and each field's index k is its position in RecordObj::fields;
// variant parts, repeated field names and records without fields are refused.
SlotInit Parser::parseRecord(const QString &name)
{
    expectKw("RECORD");
    auto type = std::make_shared<RecordType>();
    type->name = name;
    while (!isKw("END")) {
        if (isKw("CASE"))
            fail(QStringLiteral("Değişken kayıt ('case') desteklenmiyor"));
        // "a, b: T" declares several fields of one type; each gets its own copy of the field's
        // SlotInit.
        std::vector<Token> names{cur()};
        expectName();
        while (acceptSym(",")) {
            names.push_back(cur());
            expectName();
        }
        expectSym(":");
        const SlotInit field = parseType();
        for (const Token &f : names) {
            if (type->find(f.upper) >= 0)
                failAt(QStringLiteral("'%1' iki kez tanımlanmış").arg(f.text), f);
            type->names.push_back(f.text);
            type->fields.push_back(field);
        }
        // The last field may leave out its ';', but then END must follow.
        if (!acceptSym(";"))
            break;
    }
    expectKw("END");
    if (type->names.empty())
        fail(QStringLiteral("Kaydın alanı yok"));
    // Each field becomes a property of the record's class info, so "r.x" is read and written like
    // any object property; k is captured by value, and the setter stores Owned(v).
    for (size_t k = 0; k < type->names.size(); ++k) {
        type->info.addProperty(
            type->names[k], [k](Obj *o) { return static_cast<RecordObj *>(o)->fields[k]; },
            [k](Obj *o, const Value &v) { static_cast<RecordObj *>(o)->fields[k] = Owned(v); });
    }
    SlotInit init;
    init.kind = SlotInit::Record;
    init.record = std::move(type);
    return init;
}

// Turns a type into the SlotInit that starts a variable of that type; unknown names are not
// refused but taken as object references.
SlotInit Parser::parseType()
{
    SlotInit init;
    if (cur().kind == Tok::Name && cur().upper == QLatin1String("PACKED"))
        next();
    if (isKw("RECORD"))
        return parseRecord(QStringLiteral("record"));
    // SET is a name, not a key word; a set type is read for its syntax only, and its variables
    // start as Empty.
    if (cur().kind == Tok::Name && cur().upper == QLatin1String("SET") && peek().kind == Tok::Keyword &&
        peek().upper == QLatin1String("OF")) {
        next();
        next();
        // "set of (a, b)": the tokens up to ')' are skipped without declaring their names.
        if (acceptSym("(")) {
            while (!acceptSym(")")) {
                if (cur().kind == Tok::End)
                    fail(QStringLiteral("')' bekleniyordu, metnin sonu bulundu"));
                next();
            }
        } else if (cur().kind == Tok::Name && !(peek().kind == Tok::Symbol && peek().text == QLatin1String(".."))) {
            next();   // set of Byte, set of TColor
        } else {
            // The range bounds are parsed for syntax and then discarded.
            parseSimple();
            if (acceptSym(".."))
                parseSimple();
        }
        init.kind = SlotInit::Empty;
        return init;
    }
    if (cur().kind == Tok::Name && (cur().upper == QLatin1String("CLASS") || cur().upper == QLatin1String("OBJECT") ||
                                    cur().upper == QLatin1String("INTERFACE")))
        fail(QStringLiteral("Betikte sınıf tanımı desteklenmiyor"));
    // A type declared in a type section, copied by value, so each user gets its own SlotInit.
    if (cur().kind == Tok::Name && m_types.contains(cur().upper)) {
        const SlotInit t = *m_types.value(cur().upper);
        next();
        return t;
    }
    // Bounds must be constant: [1..10] gives low 1 and high 10, ten elements; high below low or h
    // - l of 1,000,000 or more is refused, so [0..999999] is the largest range from zero.
    if (acceptKw("ARRAY")) {
        if (acceptSym("[")) {
            const Token at = cur();
            ExprP lo = parseExpr();
            expectSym("..");
            ExprP hi = parseExpr();
            expectSym("]");
            const int64_t l = constValue(lo.get(), at).toInt(), h = constValue(hi.get(), at).toInt();
            if (h < l || h - l >= 1000000)
                failAt(QStringLiteral("Geçersiz dizi sınırları"), at);
            expectKw("OF");
            init.kind = SlotInit::StaticArray;
            init.low = l;
            init.high = h;
            // The element type is read recursively, so an array of arrays nests one SlotInit
            // inside another.
            init.element = std::make_shared<SlotInit>(parseType());
            return init;
        }
        // "array of T" without bounds is a dynamic array, holding only its element type.
        expectKw("OF");
        init.element = std::make_shared<SlotInit>(parseType());
        init.kind = SlotInit::DynArray;
        return init;
    }
    // Any other type is a single name; a bracketed length such as string[20] is parsed and
    // ignored.
    const QString t = expectName().toUpper();
    if (isSym("[")) {   // string[20]
        next();
        parseExpr();
        expectSym("]");
    }
    static const QSet<QString> ints = {QStringLiteral("INTEGER"), QStringLiteral("LONGINT"), QStringLiteral("CARDINAL"),
                                       QStringLiteral("WORD"),    QStringLiteral("BYTE"),    QStringLiteral("SMALLINT"),
                                       QStringLiteral("SHORTINT"), QStringLiteral("INT64"),  QStringLiteral("LONGWORD"),
                                       QStringLiteral("UINT64")};
    static const QSet<QString> floats = {QStringLiteral("REAL"),     QStringLiteral("DOUBLE"),   QStringLiteral("SINGLE"),
                                         QStringLiteral("EXTENDED"), QStringLiteral("CURRENCY"), QStringLiteral("COMP")};
    static const QSet<QString> texts = {QStringLiteral("STRING"),     QStringLiteral("ANSISTRING"),
                                        QStringLiteral("WIDESTRING"), QStringLiteral("UNICODESTRING"),
                                        QStringLiteral("SHORTSTRING"), QStringLiteral("CHAR"),
                                        QStringLiteral("ANSICHAR"),   QStringLiteral("WIDECHAR"),
                                        QStringLiteral("PCHAR")};
    static const QSet<QString> bools = {QStringLiteral("BOOLEAN"), QStringLiteral("BYTEBOOL"), QStringLiteral("WORDBOOL"),
                                        QStringLiteral("LONGBOOL")};
    // Integer, float, string and char, boolean and date names each map to one kind; the match is
    // on the upper-case name.
    if (ints.contains(t))
        init.kind = SlotInit::Int;
    else if (floats.contains(t))
        init.kind = SlotInit::Float;
    else if (texts.contains(t))
        init.kind = SlotInit::Str;
    else if (bools.contains(t))
        init.kind = SlotInit::Bool;
    else if (t == QLatin1String("TDATETIME") || t == QLatin1String("TDATE") || t == QLatin1String("TTIME"))
        init.kind = SlotInit::Date;
    else if (t == QLatin1String("VARIANT") || t == QLatin1String("OLEVARIANT"))
        init.kind = SlotInit::Empty;
    else {
        // Any other name is taken as a class: the variable starts nil, and objectClass is whatever
        // the host's instances table gives for the name, its default when absent.
        init.kind = SlotInit::Nil;   // a class: an object reference
        init.objectClass = m_s.HostNames().instances.value(t);
    }
    return init;
}

// Reads declarations until a token no longer starts one; a statement such as "x := 1" ends the
// section because ":=" is not one of the three symbols checked.
void Parser::parseVarSection(bool global)
{
    // name {, name} : type [= const] ;   (until the next section or a statement)
    auto declares = [this] {
        return cur().kind == Tok::Name && peek().kind == Tok::Symbol &&
               (peek().text == QLatin1String(":") || peek().text == QLatin1String(",") ||
                peek().text == QLatin1String(";"));
    };
    while (declares()) {
        std::vector<Token> names;
        names.push_back(cur());
        next();
        while (acceptSym(",")) {
            // After a ',' only a name may follow; without a ':' type the names are declared
            // untyped, as in "var a, b;".
            if (cur().kind != Tok::Name)
                fail(QStringLiteral("Ad bekleniyordu, '%1' bulundu").arg(Describe(cur())));
            names.push_back(cur());
            next();
        }
        SlotInit init;
        bool typed = false;
        if (acceptSym(":")) {
            init = parseType();
            typed = true;
        }
        // One declared type is shared by every name of the list; untyped names get null, so
        // staticType knows nothing about them.
        const auto declared = typed ? std::make_shared<const SlotInit>(init) : nullptr;
        Value initial;   // a declared starting value ("= ..."); the type's own is made per variable
        bool hasInitial = false;
        // The starting value must be a constant expression; it is worked out once and the same
        // value is given to each name of the list.
        if (acceptSym("=")) {
            const Token at = cur();
            ExprP e = parseExpr();
            initial = constValue(e.get(), at);
            hasInitial = true;
        }
        expectSym(";");
        for (const Token &n : names) {
            // A global gets the next index of m_p->globals and its value now: the declared one, or
            // init.make() called once for each variable.
            if (global) {
                if (m_p->globalIndex.contains(n.upper) || m_globalConsts.contains(n.upper))
                    failAt(QStringLiteral("'%1' iki kez tanımlanmış").arg(n.text), n);
                m_p->globalIndex.insert(n.upper, int(m_p->globals.size()));
                m_p->globalNames << n.text;
                m_p->globals.push_back(hasInitial ? initial : init.make());
                if (declared)
                    m_globalTypes[&m_p->globals.back()] = declared;
            } else {
                if (m_rc->scopes.back().contains(n.upper))
                    failAt(QStringLiteral("'%1' iki kez tanımlanmış").arg(n.text), n);
                Sym sym;
                sym.kind = Sym::Slot;
                sym.slot = newSlot(n.text);
                sym.type = declared;
                m_rc->scopes.back().insert(n.upper, sym);
                SlotInit start = init;
                if (hasInitial) {
                    start.kind = SlotInit::Fixed;
                    start.value = initial;
                }
                m_rc->routine->inits.emplace_back(sym.slot, start);
            }
        }
    }
}

// "Name = value" or "Name: Type = value"; the type is parsed and thrown away, and only the
// constant value is kept.
void Parser::parseConstSection(bool global)
{
    while (cur().kind == Tok::Name && peek().kind == Tok::Symbol &&
           (peek().text == QLatin1String("=") || peek().text == QLatin1String(":"))) {
        const Token n = cur();
        next();
        if (acceptSym(":"))
            parseType();
        expectSym("=");
        const Token at = cur();
        ExprP e = parseExpr();
        const Value v = constValue(e.get(), at);
        expectSym(";");
        if (global) {
            if (m_p->globalIndex.contains(n.upper) || m_globalConsts.contains(n.upper))
                failAt(QStringLiteral("'%1' iki kez tanımlanmış").arg(n.text), n);
            m_globalConsts.insert(n.upper, v);
        } else {
            if (m_rc->scopes.back().contains(n.upper))
                failAt(QStringLiteral("'%1' iki kez tanımlanmış").arg(n.text), n);
            Sym sym;
            sym.kind = Sym::Const;
            sym.value = v;
            m_rc->scopes.back().insert(n.upper, sym);
        }
    }
}

// Reads a parameter list into r->params, replacing any earlier list: for (var a, b: Integer; c:
// Integer = 5) a and b are by reference and c has the default 5.
void Parser::parseParams(Routine *r)
{
    r->params.clear();
    if (!acceptSym("("))
        return;
    if (acceptSym(")"))
        return;
    while (true) {
        bool byRef = false;
        // var and out both pass by reference; const is accepted and has no effect.
        if (acceptKw("VAR") || acceptKw("OUT"))
            byRef = true;
        else
            acceptKw("CONST");
        std::vector<QString> names{expectName()};
        while (acceptSym(","))
            names.push_back(expectName());
        if (acceptSym(":")) {
            // Open array types ("array of const", "array of T") are read and, like every parameter
            // type, discarded.
            if (acceptKw("ARRAY")) {   // array of const / array of T
                expectKw("OF");
                if (!acceptKw("CONST"))
                    parseType();
            } else {
                parseType();
            }
        }
        Value def;
        bool hasDefault = false;
        // A default must be constant; one value is shared by every name of the group.
        if (acceptSym("=")) {
            const Token at = cur();
            ExprP e = parseExpr();
            def = constValue(e.get(), at);
            hasDefault = true;
        }
        for (const QString &n : names) {
            Param p;
            p.name = n;
            p.byRef = byRef;
            p.hasDefault = hasDefault;
            p.def = def;
            r->params.push_back(std::move(p));
        }
        if (acceptSym(")"))
            break;
        expectSym(";");
    }
    if (r->params.size() > 64)
        fail(QStringLiteral("Çok fazla parametre"));
}

// The routine a heading names: declared inside the routine being read, a
// name of that routine only (made here); else the script's, found by the
// prescan. A name defined twice is refused.
Routine *Parser::routineNamed(const Token &nameTok, const QString &name)
{
    // Inside a routine a heading makes a nested routine on first sight, named "Outer.Inner" and
    // kept only in this context's nested table, not in routineIndex; at the top level the
    // prescan's Routine is used.
    Routine *r = nullptr;
    if (m_rc && !m_rc->isMain) {
        r = m_rc->nested.value(nameTok.upper);
        if (!r) {
            // A nested routine may not take the name of a parameter, local or constant of the
            // routine it is declared in.
            if (findLocal(nameTok.upper))
                failAt(QStringLiteral("'%1' iki kez tanımlanmış").arg(name), nameTok);
            auto made = std::make_unique<Routine>();
            made->name = m_rc->routine->name + QLatin1Char('.') + name;
            made->upper = made->name.toUpper();
            r = made.get();
            m_rc->nested.insert(nameTok.upper, r);
            m_p->routines.push_back(std::move(made));
        }
    } else {
        r = m_p->routineIndex.value(nameTok.upper);
    }
    if (!r)
        failAt(QStringLiteral("'%1' tanımlanamadı").arg(name), nameTok);
    // A second heading with a body for the same name is refused; a forward heading never sets
    // defined.
    if (r->defined)
        failAt(QStringLiteral("'%1' iki kez tanımlanmış").arg(name), nameTok);
    if (m_p->globalIndex.contains(nameTok.upper) || m_globalConsts.contains(nameTok.upper))
        failAt(QStringLiteral("'%1' iki kez tanımlanmış").arg(name), nameTok);
    return r;
}

// The parameters of a heading. A body after a forward declaration may
// repeat them without their defaults; the declaration's defaults stay.
void Parser::parseRoutineParams(Routine *r)
{
    // A forward heading was read when params exist or parseDirectives set frameSize; the frameSize
    // test covers a forward routine without parameters, for which it is 1.
    const bool declared = !r->params.empty() || r->frameSize > 0;
    // A body heading without '(' keeps the forward declaration's parameters.
    if (!isSym("(") && declared)
        return;
    const std::vector<Param> before = r->params;
    parseParams(r);
    // With a different count the new list replaces the forward one; with the same count defaults
    // are carried over: forward F(a; b = 3) followed by body F(a, b) leaves b defaulting to 3.
    if (!declared || before.size() != r->params.size())
        return;
    for (size_t k = 0; k < before.size(); ++k) {
        if (before[k].hasDefault && !r->params[k].hasDefault) {
            r->params[k].hasDefault = true;
            r->params[k].def = before[k].def;
        }
    }
}

// The directives after a heading; true for "forward" (no body follows).
bool Parser::parseDirectives(Routine *r)
{
    // Directives are names, not key words; overload, stdcall, register, cdecl and inline are
    // skipped with their ';'.
    while (true) {
        if (acceptKw("FORWARD")) {
            expectSym(";");
            // Marks the routine as declared for parseRoutineParams: zero parameters give frameSize
            // 1; enterRoutine resets it to 0 when the body comes.
            r->frameSize = std::max<int>(r->frameSize, int(r->params.size()) + 1);
            return true;
        }
        if (cur().kind == Tok::Name &&
            (cur().upper == QLatin1String("OVERLOAD") || cur().upper == QLatin1String("STDCALL") ||
             cur().upper == QLatin1String("REGISTER") || cur().upper == QLatin1String("CDECL") ||
             cur().upper == QLatin1String("INLINE"))) {
            next();
            expectSym(";");
            continue;
        }
        return false;
    }
}

// The routine's body is read from now on: its frame starts empty and holds
// the parameters, then a function's Result.
void Parser::enterRoutine(RoutineCtx &ctx, const Token &nameTok, const SlotInit &resultInit)
{
    // Adds the routine's first scope and makes ctx current; the caller keeps the previous m_rc and
    // restores it after the body.
    Routine *r = ctx.routine;
    ctx.scopes.emplace_back();
    RoutineCtx *outer = m_rc;
    // Only a real routine counts as outer: a top-level routine gets null, so OuterE lookups and
    // isScriptName never reach the main block's scopes.
    ctx.outer = outer && !outer->isMain ? outer : nullptr;
    m_rc = &ctx;
    // The frame is rebuilt from scratch, dropping anything a forward heading left: parameters take
    // slots 0..n-1 in order and Result the next, so F(a, b) gives a 0, b 1 and Result 2.
    r->frameSize = 0;
    r->slotNames.clear();
    r->inits.clear();
    r->calls.clear();
    for (const Param &p : r->params) {
        const QString upper = p.name.toUpper();
        // Two parameters of one name are refused, and the error points at the routine's name.
        if (ctx.scopes.back().contains(upper))
            failAt(QStringLiteral("'%1' iki kez tanımlanmış").arg(p.name), nameTok);
        Sym s;
        s.kind = p.byRef ? Sym::RefSlot : Sym::Slot;
        s.slot = newSlot(p.name);
        ctx.scopes.back().insert(upper, s);
    }
    if (r->isFunction) {
        r->resultSlot = newSlot(QStringLiteral("Result"));
        Sym s;
        s.slot = r->resultSlot;
        // Only a record or static array result gets a starting value and a type; other results
        // have no init entry and no type for staticType.
        if (resultInit.kind == SlotInit::Record || resultInit.kind == SlotInit::StaticArray) {
            r->inits.emplace_back(r->resultSlot, resultInit);
            s.type = std::make_shared<const SlotInit>(resultInit);
        }
        ctx.scopes.back().insert(QStringLiteral("RESULT"), s);
    }
}

// Reads heading, directives, local sections (nested routines recursively) and the body, in that
// order; a forward heading returns before any context is made.
void Parser::parseRoutine()
{
    const bool isFunction = isKw("FUNCTION");
    next();
    const Token nameTok = cur();
    const QString name = expectName();
    if (isSym("."))
        fail(QStringLiteral("Sınıf yöntemi tanımı desteklenmiyor"));
    Routine *r = routineNamed(nameTok, name);
    r->isFunction = isFunction;
    r->line = nameTok.line;
    parseRoutineParams(r);
    SlotInit resultInit;
    // The result type may be left out, as in a body repeating a forward heading; enterRoutine uses
    // it only for record and static array results.
    if (isFunction && acceptSym(":"))
        resultInit = parseType();
    expectSym(";");
    if (parseDirectives(r))
        return;

    RoutineCtx ctx;
    ctx.routine = r;
    RoutineCtx *outer = m_rc;
    enterRoutine(ctx, nameTok, resultInit);
    while (true) {
        if (acceptKw("VAR"))
            parseVarSection(false);
        else if (acceptKw("CONST"))
            parseConstSection(false);
        else if (acceptKw("TYPE"))
            parseTypeSection();
        else if (isKw("PROCEDURE") || isKw("FUNCTION"))
            parseRoutine();
        else
            break;
    }
    // The body's block takes the line of its BEGIN; the END must be followed by ';'.
    const int line = cur().line;
    expectKw("BEGIN");
    auto body = parseStatementList({"END"});
    body->line = line;
    expectKw("END");
    expectSym(";");
    r->body = std::move(body);
    r->defined = true;
    // A nested routine declared forward inside this routine must get its body before this routine
    // ends; the error points at this routine's name.
    for (auto it = ctx.nested.cbegin(); it != ctx.nested.cend(); ++it)
        if (!it.value()->defined)
            failAt(QStringLiteral("'%1' yordamının gövdesi yok").arg(it.value()->name), nameTok);
    m_rc = outer;
}

// Slot numbers run from 0 in the order made, and slotNames[i] names slot i.
int Parser::newSlot(const QString &name)
{
    Routine *r = m_rc->routine;
    r->slotNames << name;
    return r->frameSize++;
}

// ---- Statements -----------------------------------------------------------------------------

std::unique_ptr<BlockS> Parser::parseStatementList(std::initializer_list<const char *> enders)
{
    // Reads statements separated by ';' until a key word of enders or the end of text; the ender
    // itself is left for the caller to expect.
    auto block = std::make_unique<BlockS>();
    block->line = cur().line;
    auto atEnd = [&] {
        if (cur().kind == Tok::End)
            return true;
        for (const char *e : enders)
            if (isKw(e))
                return true;
        return false;
    };
    // Empty statements give null and are dropped, so "begin ; ; end" makes an empty block.
    while (!atEnd()) {
        StmtP s = parseStatement();
        if (s)
            block->list.push_back(std::move(s));
        if (acceptSym(";"))
            continue;
        // Two statements without a ';' between them are refused unless the second token is already
        // an ender.
        if (!atEnd())
            fail(QStringLiteral("';' bekleniyordu, '%1' bulundu").arg(Describe(cur())));
    }
    // Running out of text means the ender is missing; the message lists every allowed ender, such
    // as except and finally for a try.
    if (cur().kind == Tok::End) {
        QStringList names;
        for (const char *e : enders)
            names << QLatin1String(e).toString().toLower();
        fail(QStringLiteral("'%1' bekleniyordu, metnin sonu bulundu").arg(names.join(QStringLiteral("' ya da '"))));
    }
    return block;
}

StmtP Parser::parseStatement()
{
    // Statement nesting counts toward the same limit as expression nesting.
    Nest guard(this);
    if (cur().kind == Tok::Error)
        fail(cur().text);
    // An empty statement returns null; IfS, WhileS and the other holders then keep a null body, as
    // in "if x then ;".
    if (IsStatementEnd(cur()))
        return nullptr;   // an empty statement
    const Token t = cur();
    if (t.kind == Tok::Keyword) {
        if (t.upper == QLatin1String("BEGIN")) {
            next();
            auto b = parseStatementList({"END"});
            b->line = t.line;
            expectKw("END");
            return b;
        }
        if (t.upper == QLatin1String("IF"))
            return parseIf();
        if (t.upper == QLatin1String("WHILE"))
            return parseWhile();
        if (t.upper == QLatin1String("REPEAT"))
            return parseRepeat();
        if (t.upper == QLatin1String("FOR"))
            return parseFor();
        if (t.upper == QLatin1String("CASE"))
            return parseCase();
        if (t.upper == QLatin1String("TRY"))
            return parseTry();
        if (t.upper == QLatin1String("RAISE"))
            return parseRaise();
        if (t.upper == QLatin1String("EXIT"))
            return parseExit();
        // break and continue need an enclosing loop of the same routine, as counted in
        // m_rc->loops.
        if (t.upper == QLatin1String("BREAK") || t.upper == QLatin1String("CONTINUE")) {
            if (m_rc->loops == 0)
                fail(QStringLiteral("'%1' yalnız bir döngünün içinde kullanılır").arg(t.text));
            next();
            auto s = std::make_unique<JumpS>(t.upper == QLatin1String("BREAK") ? Flow::Break : Flow::Continue);
            s->line = t.line;
            return s;
        }
        if (t.upper == QLatin1String("WITH"))
            return parseWith();
        if (t.upper == QLatin1String("GOTO"))
            fail(QStringLiteral("'goto' desteklenmiyor"));
        // Any other key word (then, do, of ...) cannot start a statement.
        fail(QStringLiteral("Komut bekleniyordu, '%1' bulundu").arg(t.text));
    }
    return parseSimpleStatement();
}

StmtP Parser::parseSimpleStatement()
{
    // Only the last part of the routine's name is compared, so nested function Outer.Inner sets
    // its result with "Inner := ..."; a local of that name takes precedence.
    const Token t = cur();
    // "F := value" inside function F sets its result.
    if (t.kind == Tok::Name && !m_rc->isMain && m_rc->routine->isFunction &&
        t.upper == m_rc->routine->upper.section(QLatin1Char('.'), -1) &&
        peek().kind == Tok::Symbol && peek().text == QLatin1String(":=") && !findLocal(t.upper)) {
        next();
        next();
        auto s = node<AssignLocalS>(t.line);
        s->slot = m_rc->routine->resultSlot;
        s->value = parseExpr();
        return s;
    }
    // Any other statement starts with a designator: followed by ":=" it is an assignment,
    // otherwise it stands alone as an expression.
    ExprP target = parseDesignator();
    if (acceptSym(":=")) {
        ExprP value = parseExpr();
        return makeAssign(std::move(target), std::move(value), t.line);
    }
    if (isSym("="))
        fail(QStringLiteral("':=' bekleniyordu, '=' bulundu"));
    // Only calls, member reads and indexes may stand alone; a constant or a plain variable as a
    // statement is refused.
    if (target->isConst() || dynamic_cast<LocalE *>(target.get()) || dynamic_cast<RefE *>(target.get()) ||
        dynamic_cast<GlobalE *>(target.get()))
        failAt(QStringLiteral("Komut bekleniyordu: bir değer tek başına komut olamaz"), t);
    auto s = node<ExprS>(t.line);
    s->e = std::move(target);
    return s;
}

// "v := v + a + b ...", where a, b ... call nothing: an append to v.
StmtP Parser::makeAppend(ExprP &target, ExprP &value, int line)
{
    // Works only on simple variables; the nodes are moved out only after every check has passed,
    // so on nullptr target and value are untouched for makeAssign.
    if (!dynamic_cast<LocalE *>(target.get()) && !dynamic_cast<RefE *>(target.get()) &&
        !dynamic_cast<GlobalE *>(target.get()))
        return nullptr;
    std::vector<BinE<Op::Add> *> spine;
    Expr *e = value.get();
    // "s := s + a + b" parses as ((s + a) + b): the walk collects the +b node, then the +a node,
    // and stops at s.
    while (auto *add = dynamic_cast<BinE<Op::Add> *>(e)) {
        if (MayCall(add->r.get()))
            return nullptr;
        spine.push_back(add);
        e = add->l.get();
    }
    // The leftmost operand must be the target itself; "s := t + a" or a value without any '+'
    // stays a plain assignment.
    if (spine.empty() || !SameVariable(e, target.get()))
        return nullptr;
    auto s = node<AppendS>(line);
    // Walking the spine backwards gives the appended values in source order: a, then b.
    for (auto it = spine.rbegin(); it != spine.rend(); ++it)
        s->values.push_back(std::move((*it)->r));
    s->target = std::move(target);
    return s;
}

// Picks the statement node by the kind of target: a local slot, a reference, global or outer
// variable, an array element, or a property.
StmtP Parser::makeAssign(ExprP target, ExprP value, int line)
{
    if (StmtP append = makeAppend(target, value, line))
        return append;
    if (auto *l = dynamic_cast<LocalE *>(target.get())) {
        auto s = node<AssignLocalS>(line);
        s->slot = l->slot;
        s->value = std::move(value);
        return s;
    }
    if (dynamic_cast<RefE *>(target.get()) || dynamic_cast<GlobalE *>(target.get()) ||
        dynamic_cast<OuterE *>(target.get())) {
        auto s = node<AssignS>(line);
        s->target = std::move(target);
        s->value = std::move(value);
        return s;
    }
    // "a[i] := v" keeps the base and indexes apart, so the statement can store into the element.
    if (auto *ix = dynamic_cast<IndexE *>(target.get())) {
        auto s = node<IndexAssignS>(line);
        s->base = std::move(ix->base);
        s->idx = std::move(ix->idx);
        s->value = std::move(value);
        return s;
    }
    // "obj.P := v" and "obj.P[i] := v" are property writes; the brackets flag tells an indexed
    // property, and a member written with parentheses is a method call that cannot be assigned.
    if (auto *m = dynamic_cast<MemberE *>(target.get())) {
        if (m->parens)
            fail(QStringLiteral("Bir yöntem çağrısına değer atanamaz"));
        auto s = node<MemberAssignS>(line);
        s->base = std::move(m->base);
        s->name = m->name;
        s->upper = m->upper;
        s->idx = std::move(m->idx);
        s->brackets = m->brackets;
        s->value = std::move(value);
        return s;
    }
    // Only constants and other non-variables are left here, and both are refused.
    if (target->isConst())
        fail(QStringLiteral("Sabite değer atanamaz"));
    fail(QStringLiteral("Atamanın sol yanı bir değişken ya da özellik değil"));
}

// ELSE binds to the nearest IF, as the inner parseStatement takes it first.
StmtP Parser::parseIf()
{
    auto s = node<IfS>(cur().line);
    next();
    s->cond = parseExpr();
    expectKw("THEN");
    s->then = parseStatement();
    if (acceptKw("ELSE"))
        s->otherwise = parseStatement();
    return s;
}

StmtP Parser::parseWhile()
{
    // The loop counter covers the body only, so break inside the condition is refused.
    auto s = node<WhileS>(cur().line);
    next();
    s->cond = parseExpr();
    expectKw("DO");
    ++m_rc->loops;
    s->body = parseStatement();
    --m_rc->loops;
    return s;
}

StmtP Parser::parseRepeat()
{
    // The body is a statement list ending at UNTIL, so it needs no begin..end.
    auto s = node<RepeatS>(cur().line);
    next();
    ++m_rc->loops;
    s->body = parseStatementList({"UNTIL"});
    --m_rc->loops;
    expectKw("UNTIL");
    s->cond = parseExpr();
    return s;
}

StmtP Parser::parseFor()
{
    auto s = node<ForS>(cur().line);
    next();
    const Token at = cur();
    // The loop variable is a single name; "for a[i] := ..." fails at '[' because ":=" is expected
    // right after the name.
    ExprP var = parseName();
    // A member found through "with" is a MemberE and is refused, like any other non-variable.
    if (!dynamic_cast<LocalE *>(var.get()) && !dynamic_cast<GlobalE *>(var.get()) && !dynamic_cast<RefE *>(var.get()) &&
        !dynamic_cast<OuterE *>(var.get()))
        failAt(QStringLiteral("Döngü değişkeni bir değişken olmalı"), at);
    s->var = std::move(var);
    expectSym(":=");
    s->from = parseExpr();
    if (acceptKw("DOWNTO"))
        s->down = true;
    else
        expectKw("TO");
    s->to = parseExpr();
    expectKw("DO");
    ++m_rc->loops;
    s->body = parseStatement();
    --m_rc->loops;
    return s;
}

// Each branch has one or more constant labels or ranges, "1, 3..5:" giving {1} and {3..5};
// branches end with ';' (optional after the last), and an else part is a statement list up to END.
StmtP Parser::parseCase()
{
    auto s = node<CaseS>(cur().line);
    next();
    s->selector = parseExpr();
    expectKw("OF");
    while (!isKw("END") && !isKw("ELSE")) {
        if (cur().kind == Tok::End)
            fail(QStringLiteral("'end' bekleniyordu, metnin sonu bulundu"));
        CaseS::Branch b;
        while (true) {
            const Token at = cur();
            ExprP lo = parseExpr();
            CaseS::Label l;
            l.lo = constValue(lo.get(), at);
            if (acceptSym("..")) {
                const Token at2 = cur();
                ExprP hi = parseExpr();
                l.hi = constValue(hi.get(), at2);
                l.range = true;
            }
            b.labels.push_back(std::move(l));
            if (!acceptSym(","))
                break;
        }
        expectSym(":");
        b.body = parseStatement();
        s->branches.push_back(std::move(b));
        if (!acceptSym(";"))
            break;
    }
    if (acceptKw("ELSE")) {
        auto block = parseStatementList({"END"});
        s->otherwise = std::move(block);
    }
    expectKw("END");
    return s;
}

// The body ends at EXCEPT or FINALLY; a finally part is a list up to END.
StmtP Parser::parseTry()
{
    const int line = cur().line;
    next();
    auto body = parseStatementList({"EXCEPT", "FINALLY"});
    if (acceptKw("FINALLY")) {
        auto s = node<TryFinallyS>(line);
        s->body = std::move(body);
        s->fin = parseStatementList({"END"});
        expectKw("END");
        return s;
    }
    expectKw("EXCEPT");
    auto s = node<TryExceptS>(line);
    s->body = std::move(body);
    // With "on" clauses each handler names a class, optionally with a variable; without them the
    // whole except part is kept as otherwise with plain set.
    if (!isKw("END") && cur().kind == Tok::Name && cur().upper == QLatin1String("ON")) {
        while (cur().kind == Tok::Name && cur().upper == QLatin1String("ON")) {
            next();
            TryExceptS::Handler h;
            QString varName;
            QString className = expectName();
            if (acceptSym(":")) {
                varName = className;
                className = expectName();
            }
            // The class name is only upper-cased here, not looked up.
            h.className = className.toUpper();
            expectKw("DO");
            // The handler variable lives in its own scope for the handler's statement; the slot
            // stays in the frame after the scope is popped, so each handler variable has a slot of
            // its own.
            m_rc->scopes.emplace_back();
            if (!varName.isEmpty()) {
                Sym sym;
                sym.slot = newSlot(varName);
                h.slot = sym.slot;
                m_rc->scopes.back().insert(varName.toUpper(), sym);
            }
            h.body = parseStatement();
            m_rc->scopes.pop_back();
            s->handlers.push_back(std::move(h));
            // Handlers are separated by ';'; an ELSE after them gives the statements for unmatched
            // exceptions.
            if (!acceptSym(";"))
                break;
        }
        if (acceptKw("ELSE"))
            s->otherwise = parseStatementList({"END"});
    } else {
        s->otherwise = parseStatementList({"END"});
        s->plain = true;
    }
    expectKw("END");
    return s;
}

StmtP Parser::parseRaise()
{
    auto s = node<RaiseS>(cur().line);
    next();
    // A raise without a value leaves value null.
    if (!IsStatementEnd(cur()))
        s->value = parseExpr();
    return s;
}

// The declared type of a variable, a field of a record or an element of an
// array, as far as the declarations tell it.
std::shared_ptr<const SlotInit> Parser::staticType(const Expr *e) const
{
    // A local that is the hidden slot of an enclosing "with" takes its type from that WithScope: a
    // record type, or an object reference of the known class.
    if (const auto *l = dynamic_cast<const LocalE *>(e)) {
        for (const WithScope &w : m_rc->withs) {
            if (w.slot != l->slot)
                continue;
            auto t = std::make_shared<SlotInit>();
            t->kind = w.record ? SlotInit::Record : SlotInit::Nil;
            t->record = w.record;
            t->objectClass = w.cls;
            return t;
        }
        // Otherwise the scopes are searched innermost first for the slot's Slot symbol, which has
        // a type only when one was declared.
        for (auto it = m_rc->scopes.rbegin(); it != m_rc->scopes.rend(); ++it)
            for (const Sym &sym : *it)
                if (sym.kind == Sym::Slot && sym.slot == l->slot)
                    return sym.type;
        return nullptr;
    }
    if (const auto *r = dynamic_cast<const RefE *>(e)) {
        for (auto it = m_rc->scopes.rbegin(); it != m_rc->scopes.rend(); ++it)
            for (const Sym &sym : *it)
                if (sym.kind == Sym::RefSlot && sym.slot == r->slot)
                    return sym.type;
        return nullptr;
    }
    if (const auto *g = dynamic_cast<const GlobalE *>(e)) {
        const auto f = m_globalTypes.find(g->p);
        return f == m_globalTypes.end() ? nullptr : f->second;
    }
    // An outer variable is typed from the scopes of the routine that owns it, found by walking the
    // enclosing contexts.
    if (const auto *o = dynamic_cast<const OuterE *>(e)) {
        for (const RoutineCtx *rc = m_rc->outer; rc; rc = rc->outer) {
            if (rc->routine != o->owner)
                continue;
            for (const auto &scope : rc->scopes)
                for (const Sym &sym : scope)
                    if (sym.kind != Sym::Const && sym.slot == o->slot)
                        return sym.type;
        }
        return nullptr;
    }
    // Each index steps into the element type: for arr: array of TRec, arr[1] is typed TRec, and
    // two indexes step twice.
    if (const auto *ix = dynamic_cast<const IndexE *>(e)) {
        auto base = staticType(ix->base.get());
        for (size_t k = 0; base && k < ix->idx.size(); ++k)
            base = (base->kind == SlotInit::StaticArray || base->kind == SlotInit::DynArray) ? base->element : nullptr;
        return base;
    }
    // Only a record field read without parentheses or brackets gets a type, that field's SlotInit.
    if (const auto *m = dynamic_cast<const MemberE *>(e)) {
        auto base = staticType(m->base.get());
        if (!base || base->kind != SlotInit::Record || m->parens || m->brackets)
            return nullptr;
        const int k = base->record->find(m->upper);
        return k < 0 ? nullptr : std::make_shared<const SlotInit>(base->record->fields[size_t(k)]);
    }
    return nullptr;
}

// Whether the script declares the name where the code being read can see it: any scope of this
// routine and the routines around it, their nested routines, the globals, global constants and
// top-level routines.
bool Parser::isScriptName(const QString &upper) const
{
    for (const RoutineCtx *rc = m_rc; rc; rc = rc->outer) {
        for (const auto &scope : rc->scopes)
            if (scope.contains(upper))
                return true;
        if (rc->nested.contains(upper))
            return true;
    }
    return m_globalConsts.contains(upper) || m_p->globalIndex.contains(upper) || m_p->routineIndex.contains(upper);
}

// Works out, while compiling, the object an expression will name: a component, a host object,
// Self, a with object's sample, or a chain of plain properties of these up to 8 deep.
Value Parser::knownObject(const Expr *e, int depth)
{
    if (depth > 8)
        return Value();
    try {
        if (const auto *c = dynamic_cast<const ComponentE *>(e))
            return m_componentCache.value(c->name.toUpper());
        if (const auto *g = dynamic_cast<const GlobalObjE *>(e))
            return g->get();
        if (dynamic_cast<const SelfE *>(e))
            return m_s.Self();
        // A local gives a value only when it is the hidden slot of a "with" whose object was
        // known.
        if (const auto *l = dynamic_cast<const LocalE *>(e)) {
            for (const WithScope &w : m_rc->withs)
                if (w.slot == l->slot)
                    return w.sample;
            return Value();
        }
        if (const auto *m = dynamic_cast<const MemberE *>(e)) {
            // Only a plain property read is followed; a method call, an indexed access or
            // arguments give an empty Value.
            if (m->parens || m->brackets || !m->args.empty())
                return Value();
            const Value base = knownObject(m->base.get(), depth + 1);
            if (base.t != VType::Obj || !base.o || !base.o->alive() || !base.o->classInfo())
                return Value();
            const Member *member = base.o->classInfo()->find(m->upper, base.o);
            if (!member || member->kind != Member::Property || member->maxArgs > 0 || !member->get)
                return Value();
            // The property getter really runs here, at compile time; any exception it throws is
            // swallowed and gives an empty Value.
            return member->get(base.o, nullptr, 0);
        }
    } catch (...) {
    }
    return Value();
}

// Each object of the list gets a hidden "$with" slot and a WithScope pushed before the next object
// is parsed, so "with a, b" lets b name members of a, and the body sees all of them.
StmtP Parser::parseWith()
{
    const int line = cur().line;
    next();
    // "with a, b do S" is "with a do with b do S".
    std::vector<std::unique_ptr<WithS>> chain;
    const size_t before = m_rc->withs.size();
    while (true) {
        const Token at = cur();
        ExprP object = parseExpr();
        WithScope scope;
        // A declared record type gives the fields; a declared object variable gives its class
        // without a sample object.
        if (const auto type = staticType(object.get())) {
            if (type->kind == SlotInit::Record)
                scope.record = type->record;
            else if (type->kind == SlotInit::Nil)
                scope.cls = type->objectClass;
        }
        if (!scope.record && !scope.cls) {
            // An object known while compiling: a component, a named object, the
            // context, or a property of one of them ("with Combo1.Items do").
            const Value v = knownObject(object.get());
            if (v.t == VType::Obj && v.o && v.o->alive() && v.o->classInfo()) {
                scope.cls = v.o->classInfo();
                scope.sample = v;
            }
        }
        // The members must be known while compiling, or names in the body could not be resolved;
        // anything else is refused at the object's token.
        if (!scope.record && !scope.cls)
            failAt(QStringLiteral("'with' nesnesinin türü bilinmiyor: türü bildirilmiş bir kayıt ya da nesne değişkeni gerekli"),
                   at);
        auto w = node<WithS>(at.line);
        w->slot = newSlot(QStringLiteral("$with"));
        w->object = std::move(object);
        scope.slot = w->slot;
        m_rc->withs.push_back(scope);
        chain.push_back(std::move(w));
        if (!acceptSym(","))
            break;
    }
    expectKw("DO");
    StmtP body = parseStatement();
    // The scopes opened here are dropped once the body has been read.
    m_rc->withs.resize(before);
    // Builds the chain inside out, so "with a, b do S" becomes WithS(a) holding WithS(b) holding
    // S; the outer node takes the WITH key word's line.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->body = std::move(body);
        body = std::move(*it);
    }
    body->line = line;
    return body;
}

StmtP Parser::parseExit()
{
    auto s = node<ExitS>(cur().line);
    next();
    // "Exit" and "Exit()" just leave; "Exit(v)" is allowed only in a function and stores v into
    // its Result slot.
    if (acceptSym("(")) {
        if (!acceptSym(")")) {
            if (m_rc->isMain || !m_rc->routine->isFunction)
                fail(QStringLiteral("Exit'e değer yalnız bir fonksiyonda verilir"));
            s->value = parseExpr();
            s->resultSlot = m_rc->routine->resultSlot;
            expectSym(")");
        }
    }
    return s;
}

// ---- Expressions -------------------------------------------------------------------------------

Value Parser::constValue(const Expr *e, const Token &at)
{
    // The expression must be made of constants only; it is evaluated with a throwaway interpreter
    // and no routine frame.
    if (!e->isConst())
        failAt(QStringLiteral("Sabit bir değer bekleniyordu"), at);
    Interp dummy;
    Ctx c{&dummy, nullptr};
    try {
        // A ScriptError raised during the evaluation becomes a compile error at the token where
        // the expression began.
        return e->eval(c);
    } catch (const ScriptError &err) {
        failAt(err.message(), at);
    }
}

// Replaces a constant subtree by one ConstE: in "2 * 3 + 1", parseTerm folds 2 * 3 to 6 and
// parseSimple folds 6 + 1 to 7.
ExprP Parser::fold(ExprP e)
{
    if (!e->isConst() || dynamic_cast<ConstE *>(e.get()))
        return e;
    Interp dummy;
    Ctx c{&dummy, nullptr};
    try {
        auto k = std::make_unique<ConstE>(e->eval(c));
        k->line = e->line;
        return k;
    } catch (const ScriptError &) {
        // A constant expression that raises while folding is kept as it is.
        return e;   // the error is raised when the line runs
    }
}

// Builds the operator node for a token's text, or for its upper-case text when it is a key word;
// any text not listed gives Ge, and callers pass only operators they have already tested.
ExprP Parser::binary(const Token &op, ExprP a, ExprP b)
{
    const QString o = op.kind == Tok::Keyword ? op.upper : op.text;
    ExprP e;
    auto make = [&](auto *tag) {
        using T = std::remove_pointer_t<decltype(tag)>;
        e = std::make_unique<T>(std::move(a), std::move(b));
    };
    if (o == QLatin1String("+"))
        make((BinE<Op::Add> *)nullptr);
    else if (o == QLatin1String("-"))
        make((BinE<Op::Sub> *)nullptr);
    else if (o == QLatin1String("*"))
        make((BinE<Op::Mul> *)nullptr);
    else if (o == QLatin1String("/"))
        make((BinE<Op::Div> *)nullptr);
    else if (o == QLatin1String("DIV"))
        make((BinE<Op::IDiv> *)nullptr);
    else if (o == QLatin1String("MOD"))
        make((BinE<Op::Mod> *)nullptr);
    else if (o == QLatin1String("AND"))
        make((BinE<Op::And> *)nullptr);
    else if (o == QLatin1String("OR"))
        make((BinE<Op::Or> *)nullptr);
    else if (o == QLatin1String("XOR"))
        make((BinE<Op::Xor> *)nullptr);
    else if (o == QLatin1String("SHL"))
        make((BinE<Op::Shl> *)nullptr);
    else if (o == QLatin1String("SHR"))
        make((BinE<Op::Shr> *)nullptr);
    else if (o == QLatin1String("="))
        make((BinE<Op::Eq> *)nullptr);
    else if (o == QLatin1String("<>"))
        make((BinE<Op::Ne> *)nullptr);
    else if (o == QLatin1String("<"))
        make((BinE<Op::Lt> *)nullptr);
    else if (o == QLatin1String("<="))
        make((BinE<Op::Le> *)nullptr);
    else if (o == QLatin1String(">"))
        make((BinE<Op::Gt> *)nullptr);
    else
        make((BinE<Op::Ge> *)nullptr);
    return e;
}

// The lowest precedence level: at most one comparison, so "a < b < c" leaves the second '<' for
// the caller, which refuses it; "a = b and c" compares a with (b and c).
ExprP Parser::parseExpr()
{
    Nest guard(this);
    ExprP a = parseSimple();
    const Token t = cur();
    const bool rel = (t.kind == Tok::Symbol &&
                      (t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("<") ||
                       t.text == QLatin1String("<=") || t.text == QLatin1String(">") || t.text == QLatin1String(">=")));
    if (rel) {
        next();
        ExprP b = parseSimple();
        const int d = std::max(a->depth, b->depth);
        ExprP e = binary(t, std::move(a), std::move(b));
        e->line = t.line;
        setDepth(e.get(), d);
        return fold(std::move(e));
    }
    // "x in s" has no folding, whatever its operands.
    if (t.kind == Tok::Keyword && t.upper == QLatin1String("IN")) {
        next();
        auto e = std::make_unique<InE>();
        e->line = t.line;
        e->value = std::move(a);
        e->set = parseSimple();
        setDepth(e.get(), std::max(e->value->depth, e->set->depth));
        return e;
    }
    // "x is T" keeps the class name as written, unresolved.
    if (t.kind == Tok::Keyword && t.upper == QLatin1String("IS")) {
        next();
        auto e = std::make_unique<IsE>();
        e->line = t.line;
        e->value = std::move(a);
        e->className = expectName();
        setDepth(e.get(), e->value->depth);
        return e;
    }
    return a;
}

// +, -, or and xor, left to right: "a - b - c" is (a - b) - c, each step folded when constant.
ExprP Parser::parseSimple()
{
    ExprP a = parseTerm();
    while (true) {
        const Token t = cur();
        const bool add = (t.kind == Tok::Symbol && (t.text == QLatin1String("+") || t.text == QLatin1String("-"))) ||
                         (t.kind == Tok::Keyword && (t.upper == QLatin1String("OR") || t.upper == QLatin1String("XOR")));
        if (!add)
            return a;
        next();
        ExprP b = parseTerm();
        const int d = std::max(a->depth, b->depth);
        a = binary(t, std::move(a), std::move(b));
        a->line = t.line;
        setDepth(a.get(), d);
        a = fold(std::move(a));
    }
}

// *, /, div, mod, and, shl and shr bind tighter than the adding operators.
ExprP Parser::parseTerm()
{
    ExprP a = parseFactor();
    while (true) {
        const Token t = cur();
        const bool mul = (t.kind == Tok::Symbol && (t.text == QLatin1String("*") || t.text == QLatin1String("/"))) ||
                         (t.kind == Tok::Keyword &&
                          (t.upper == QLatin1String("DIV") || t.upper == QLatin1String("MOD") ||
                           t.upper == QLatin1String("AND") || t.upper == QLatin1String("SHL") ||
                           t.upper == QLatin1String("SHR")));
        if (!mul)
            return a;
        next();
        ExprP b = parseFactor();
        const int d = std::max(a->depth, b->depth);
        a = binary(t, std::move(a), std::move(b));
        a->line = t.line;
        setDepth(a.get(), d);
        a = fold(std::move(a));
    }
}

// A single operand: a literal, not, nil, a unary sign, a parenthesised expression, a set or a
// designator.
ExprP Parser::parseFactor()
{
    Nest guard(this);
    const Token t = cur();
    switch (t.kind) {
    case Tok::Int: {
        next();
        auto e = std::make_unique<ConstE>(Value(int64_t(t.ival)));
        e->line = t.line;
        return e;
    }
    case Tok::Float: {
        next();
        auto e = std::make_unique<ConstE>(Value(t.fval));
        e->line = t.line;
        return e;
    }
    case Tok::Str: {
        next();
        ExprP e = std::make_unique<ConstE>(Value(t.text));
        e->line = t.line;
        // A string literal may be indexed directly, as in 'abc'[2]; the node's depth is at least
        // 1.
        if (isSym("[")) {
            auto ix = std::make_unique<IndexE>();
            ix->line = t.line;
            next();
            ix->base = std::move(e);
            ix->idx = parseArgs("]");
            setDepth(ix.get(), std::max(1, maxDepth(ix->idx)));
            return ix;
        }
        return e;
    }
    // fail never returns, so these cases need no break.
    case Tok::Error:
        fail(t.text);
    case Tok::End:
        fail(QStringLiteral("İfade bekleniyordu, metnin sonu bulundu"));
    default:
        break;
    }
    if (t.kind == Tok::Keyword) {
        if (t.upper == QLatin1String("NOT")) {
            next();
            ExprP x = parseFactor();
            const int d = x->depth;
            auto e = std::make_unique<NotE>(std::move(x));
            e->line = t.line;
            setDepth(e.get(), d);
            return fold(std::move(e));
        }
        if (t.upper == QLatin1String("NIL")) {
            next();
            auto e = std::make_unique<ConstE>(Value::nil());
            e->line = t.line;
            return e;
        }
        fail(QStringLiteral("İfade bekleniyordu, '%1' bulundu").arg(t.text));
    }
    if (t.kind == Tok::Symbol) {
        // A unary '+' gives its operand unchanged; '-' gives a folded NegE.
        if (t.text == QLatin1String("-") || t.text == QLatin1String("+")) {
            next();
            ExprP x = parseFactor();
            if (t.text == QLatin1String("+"))
                return x;
            const int d = x->depth;
            auto e = std::make_unique<NegE>(std::move(x));
            e->line = t.line;
            setDepth(e.get(), d);
            return fold(std::move(e));
        }
        // Going through parseDesignator lets a parenthesised expression be followed by '.' or '['.
        if (t.text == QLatin1String("("))
            return parseDesignator();   // "(x)", also "(obj).Member" and "(s)[1]"

        // "[]", "[1, 3..5]": each item is a value or a lo..hi range; an empty set gets depth 1.
        if (t.text == QLatin1String("[")) {
            next();
            auto e = std::make_unique<SetE>();
            e->line = t.line;
            int d = 0;
            if (!acceptSym("]")) {
                while (true) {
                    SetE::Item item;
                    item.lo = parseExpr();
                    d = std::max(d, item.lo->depth);
                    if (acceptSym("..")) {
                        item.hi = parseExpr();
                        d = std::max(d, item.hi->depth);
                    }
                    e->items.push_back(std::move(item));
                    if (acceptSym("]"))
                        break;
                    expectSym(",");
                }
            }
            setDepth(e.get(), d);
            return e;
        }
        fail(QStringLiteral("İfade bekleniyordu, '%1' bulundu").arg(t.text));
    }
    return parseDesignator();
}

// Arguments up to the closing symbol; an empty list is allowed, a trailing comma fails in
// parseExpr, and more than 256 arguments are refused.
std::vector<ExprP> Parser::parseArgs(const char *close)
{
    std::vector<ExprP> args;
    if (acceptSym(close))
        return args;
    while (true) {
        args.push_back(parseExpr());
        if (args.size() > 256)
            fail(QStringLiteral("Çok fazla bağımsız değişken"));
        if (acceptSym(close))
            return args;
        expectSym(",");
    }
}

void Parser::noteCall(const QString &name)
{
    // Names of routines and methods the current routine calls are collected in its calls list;
    // blank names are skipped.
    if (!name.trimmed().isEmpty())
        m_rc->routine->calls << name;
}

// Looks only at the current routine's scopes, innermost first, so a handler variable hides a local
// of the same name.
const Sym *Parser::findLocal(const QString &upper) const
{
    for (auto it = m_rc->scopes.rbegin(); it != m_rc->scopes.rend(); ++it) {
        const auto f = it->constFind(upper);
        if (f != it->constEnd())
            return &f.value();
    }
    return nullptr;
}

// Whether a member of an object known when compiling (a component, a named
// object, the context) is a method: then naming it is a call.
bool Parser::memberIsMethod(const Expr *base, const QString &upper)
{
    // Only bases known while compiling are checked: a component, a host object, Self or a constant
    // such as a class value; for any other base the result is false.
    Value v;
    try {
        if (const auto *c = dynamic_cast<const ComponentE *>(base))
            v = m_componentCache.value(c->name.toUpper());
        else if (const auto *g = dynamic_cast<const GlobalObjE *>(base))
            v = g->get();
        else if (dynamic_cast<const SelfE *>(base))
            v = m_s.Self();
        else if (const auto *k = dynamic_cast<const ConstE *>(base))
            v = k->v;
    } catch (...) {
        return false;
    }
    return memberIsMethod(v, upper);
}

bool Parser::memberIsMethod(const Value &v, const QString &upper)
{
    try {
        // A dead object, or one without class info, has no methods here; an exception from the
        // lookup also gives false.
        if (v.t != VType::Obj || !v.o || !v.o->alive() || !v.o->classInfo())
            return false;
        const Member *m = v.o->classInfo()->find(upper, v.o);
        return m && m->kind == Member::Method;
    } catch (...) {
        return false;
    }
}

// A call of a routine of the script (nested or global), its arguments read.
ExprP Parser::callOf(Routine *r, const Token &t, const QString &calledName)
{
    // Arity and var arguments are not checked here, since the routine's heading may not have been
    // read yet; the call waits in m_pending for run.
    auto e = std::make_unique<CallE>(r);
    e->line = t.line;
    if (acceptSym("("))
        e->args = parseArgs(")");
    setDepth(e.get(), maxDepth(e->args));
    m_pending.push_back({e.get(), t});
    noteCall(calledName);
    return e;
}

// The members of the objects of the "with" statements around, innermost first.
// Over a record its fields win, as in Pascal; over a host object the
// script's own names come first (the Qt side of a control has many more
// members than the old one had: "x", "y", "size" ...).
ExprP Parser::nameInWith(const Token &t)
{
    const QString &upper = t.upper;
    // The innermost "with" is asked first; over an object, a name the script declares is passed
    // on, so "with Edit1 do Text := ..." uses the script's Text if it declares one.
    for (auto it = m_rc->withs.rbegin(); it != m_rc->withs.rend(); ++it) {
        if (!it->has(upper) || (!it->record && isScriptName(upper)))
            continue;
        // The member is read from the with object through its hidden slot.
        auto base = std::make_unique<LocalE>(it->slot);
        base->line = t.line;
        auto e = std::make_unique<MemberE>();
        e->line = t.line;
        e->base = std::move(base);
        e->name = t.text;
        e->upper = upper;
        if (acceptSym("(")) {
            e->args = parseArgs(")");
            e->parens = true;
        }
        // Parentheses, or a member found to be a method of the known sample, record the name as a
        // call.
        if (e->parens || (it->cls && memberIsMethod(it->sample, upper)))
            noteCall(t.text);
        setDepth(e.get(), maxDepth(e->args));
        return e;
    }
    return nullptr;
}

// Locals, parameters, local constants; routines declared in this routine or
// in the routines around it, and the variables of the routines around it.
ExprP Parser::nameInRoutines(const Token &t)
{
    const QString &upper = t.upper;
    // A name of the current routine first: a constant inline, a var parameter as RefE, anything
    // else as LocalE.
    if (const Sym *s = findLocal(upper)) {
        ExprP e;
        if (s->kind == Sym::Const)
            e = std::make_unique<ConstE>(s->value);
        else if (s->kind == Sym::RefSlot)
            e = std::make_unique<RefE>(s->slot);
        else
            e = std::make_unique<LocalE>(s->slot);
        e->line = t.line;
        return e;
    }
    // Then outward, one routine at a time: the variables of an enclosing routine become OuterE
    // (owner and slot), its constants are inlined, and the routines nested in each level are
    // callable.
    for (RoutineCtx *rc = m_rc; rc && !rc->isMain; rc = rc->outer) {
        // The current routine's scopes were already searched by findLocal, but its nested routines
        // are still checked below.
        if (rc != m_rc) {
            for (auto it = rc->scopes.rbegin(); it != rc->scopes.rend(); ++it) {
                const auto f = it->constFind(upper);
                if (f == it->constEnd())
                    continue;
                if (f->kind == Sym::Const) {
                    auto e = std::make_unique<ConstE>(f->value);
                    e->line = t.line;
                    return e;
                }
                auto e = std::make_unique<OuterE>();
                e->line = t.line;
                e->owner = rc->routine;
                e->slot = f->slot;
                e->byRef = f->kind == Sym::RefSlot;
                return e;
            }
        }
        if (Routine *r = rc->nested.value(upper))
            return callOf(r, t, t.text);
    }
    return nullptr;
}

// Globals, routines of the script and components of the context.
ExprP Parser::nameOfScript(const Token &t)
{
    const QString &upper = t.upper;
    // Global constants come before globals and top-level routines; a GlobalE points at the
    // global's value in m_p->globals.
    if (m_globalConsts.contains(upper)) {
        auto e = std::make_unique<ConstE>(m_globalConsts.value(upper));
        e->line = t.line;
        return e;
    }
    if (m_p->globalIndex.contains(upper)) {
        auto e = std::make_unique<GlobalE>(&m_p->globals[size_t(m_p->globalIndex.value(upper))]);
        e->line = t.line;
        return e;
    }
    if (Routine *r = m_p->routineIndex.value(upper))
        return callOf(r, t, r->name);
    // Names starting with "QT_" are never looked up as components; a lookup's result, a miss
    // included, is cached, and only an object becomes a ComponentE.
    if (m_s.ComponentLookup() && !upper.startsWith(QLatin1String("QT_"))) {
        auto it = m_componentCache.constFind(upper);
        if (it == m_componentCache.constEnd())
            it = m_componentCache.insert(upper, m_s.ComponentLookup()(t.text));
        if (it->t == VType::Obj && it->o) {
            auto e = std::make_unique<ComponentE>();
            e->line = t.line;
            e->name = t.text;
            e->scripter = &m_s;
            e->cache = *it;
            return e;
        }
    }
    return nullptr;
}

// The host's functions (their arguments counted and checked), constants,
// objects and classes.
ExprP Parser::nameOfHost(const Token &t)
{
    const QString &upper = t.upper;
    const TPascalScripter::Names &names = m_s.HostNames();
    // Host functions are checked at once, unlike script routines: the argument count must fit
    // minArgs..maxArgs.
    if (const auto f = names.functions.value(upper)) {
        auto e = std::make_unique<NativeE>(f);
        e->line = t.line;
        if (acceptSym("("))
            e->args = parseArgs(")");
        const int n = int(e->args.size());
        if (n < f->minArgs || n > f->maxArgs)
            failAt(QStringLiteral("'%1' için bağımsız değişken sayısı yanlış: %2 verildi, %3 bekleniyordu")
                       .arg(f->name)
                       .arg(n)
                       .arg(f->minArgs == f->maxArgs ? QString::number(f->minArgs)
                                                     : QStringLiteral("%1-%2").arg(f->minArgs).arg(f->maxArgs)),
                   t);
        for (int i = 0; i < n; ++i) {
            // Bit i of varMask makes argument i a variable: a mask of 2 requires the second
            // argument to be addressable; only the first 32 arguments can be marked.
            if (i < 32 && (f->varMask & (1u << i)) && !e->args[size_t(i)]->addressable())
                failAt(QStringLiteral("Değişken gerekli: '%1' yordamının %2. bağımsız değişkeni").arg(f->name).arg(i + 1),
                       t);
        }
        setDepth(e.get(), maxDepth(e->args));
        noteCall(f->name);
        return e;
    }
    if (names.constants.contains(upper)) {
        auto e = std::make_unique<ConstE>(names.constants.value(upper));
        e->line = t.line;
        return e;
    }
    // A host object is fetched by its getter each time the node runs, not now.
    if (names.objects.contains(upper)) {
        auto e = std::make_unique<GlobalObjE>();
        e->line = t.line;
        e->get = names.objects.value(upper);
        return e;
    }
    // A class name becomes a constant holding a new ClassObj for this use.
    if (const ClassInfo *ci = names.classes.value(upper)) {
        auto e = std::make_unique<ConstE>(Value(static_cast<Obj *>(new ClassObj(ci))));
        e->line = t.line;
        return e;
    }
    return nullptr;
}

// "Self" and the members of the context object.
ExprP Parser::nameOfSelf(const Token &t)
{
    const QString &upper = t.upper;
    const Value self = m_s.Self();
    // "Self" is a name only when the context is an object.
    if (upper == QLatin1String("SELF") && self.t == VType::Obj) {
        auto e = std::make_unique<SelfE>();
        e->line = t.line;
        e->scripter = &m_s;
        return e;
    }
    if (self.t != VType::Obj || !self.o || !self.o->classInfo())
        return nullptr;
    // Any member of the context object's class can be named without "Self.": it becomes a MemberE
    // on a SelfE, and a method is recorded as a call.
    const Member *m = self.o->classInfo()->find(upper, self.o);
    if (!m)
        return nullptr;
    auto selfNode = std::make_unique<SelfE>();
    selfNode->scripter = &m_s;
    selfNode->line = t.line;
    auto e = std::make_unique<MemberE>();
    e->line = t.line;
    e->base = std::move(selfNode);
    e->name = t.text;
    e->upper = upper;
    if (acceptSym("(")) {
        e->args = parseArgs(")");
        e->parens = true;
    }
    if (m->kind == Member::Method)
        noteCall(t.text);
    setDepth(e.get(), maxDepth(e->args));
    return e;
}

ExprP Parser::parseName()
{
    const Token t = cur();
    if (t.kind != Tok::Name)
        fail(QStringLiteral("Ad bekleniyordu, '%1' bulundu").arg(Describe(t)));
    next();
    const QString &upper = t.upper;

    // "inherited" (alone, or "inherited Name(args)"): the library routine.
    if (upper == QLatin1String("INHERITED") && cur().kind == Tok::Name) {
        // The inherited call's name and arguments are read and left out.
        next();
        if (acceptSym("("))
            parseArgs(")");
    }
    // The names in the order they hide each other.
    for (ExprP (Parser::*find)(const Token &) :
         {&Parser::nameInWith, &Parser::nameInRoutines, &Parser::nameOfScript, &Parser::nameOfHost, &Parser::nameOfSelf}) {
        if (ExprP e = (this->*find)(t))
            return e;
    }
    // Result outside a function gets its own message instead of the general one for an undefined
    // name.
    if (upper == QLatin1String("RESULT") && !m_rc->isMain && !m_rc->routine->isFunction)
        failAt(QStringLiteral("'Result' yalnız bir fonksiyonun içinde kullanılır"), t);
    failAt(QStringLiteral("Tanımsız ad: '%1'").arg(t.text), t);
}

// A name or a parenthesised expression, then any number of ".member" and "[index]" steps, left to
// right.
ExprP Parser::parseDesignator()
{
    const Token first = cur();
    ExprP e;
    if (first.kind == Tok::Symbol && first.text == QLatin1String("(")) {
        next();
        e = parseExpr();
        expectSym(")");
    } else {
        e = parseName();
    }
    while (true) {
        // Each step adds one level of nesting for the length of its own iteration.
        Nest guard(this);
        const Token t = cur();
        if (t.kind != Tok::Symbol)
            return e;
        if (t.text == QLatin1String(".")) {
            next();
            const Token nameTok = cur();
            QString name;
            // Members may be named like key words; a number or a symbol after the dot is refused.
            if (nameTok.kind == Tok::Name || nameTok.kind == Tok::Keyword) {
                // Members may be called like key words ("ds.Delete", "x.Type").
                name = nameTok.text;
                next();
            } else {
                fail(QStringLiteral("Üye adı bekleniyordu, '%1' bulundu").arg(Describe(nameTok)));
            }
            auto m = std::make_unique<MemberE>();
            m->line = nameTok.line;
            m->name = name;
            m->upper = name.toUpper();
            // Asked before the base is moved into the node; the answer only decides whether the
            // name is recorded as a call.
            const bool method = memberIsMethod(e.get(), m->upper);
            m->base = std::move(e);
            if (acceptSym("(")) {
                m->args = parseArgs(")");
                m->parens = true;
            }
            if (method || m->parens)
                noteCall(name);
            setDepth(m.get(), std::max(m->base->depth, maxDepth(m->args)));
            e = std::move(m);
            continue;
        }
        if (t.text == QLatin1String("[")) {
            next();
            std::vector<ExprP> idx = parseArgs("]");
            if (idx.empty())
                fail(QStringLiteral("Dizin bekleniyordu"));
            // The first brackets after a member make it an indexed property ("Items[1]"); further
            // brackets wrap it in an IndexE, so "L.Items[1][2]" indexes the property's value.
            auto *m = dynamic_cast<MemberE *>(e.get());
            if (m && !m->brackets) {
                m->idx = std::move(idx);
                m->brackets = true;
                // depth - 1 is the member's depth before its indexes, which now count among its
                // children.
                setDepth(m, std::max(m->depth - 1, maxDepth(m->idx)));
                continue;
            }
            auto ix = std::make_unique<IndexE>();
            ix->line = t.line;
            ix->base = std::move(e);
            ix->idx = std::move(idx);
            setDepth(ix.get(), std::max(ix->base->depth, maxDepth(ix->idx)));
            e = std::move(ix);
            continue;
        }
        // Calls with arguments are read where the name is resolved; a '(' after any other
        // designator, as in "F(1)(2)", is refused.
        if (t.text == QLatin1String("(")) {
            fail(QStringLiteral("Bu ifade çağrılamaz"));
        }
        return e;
    }
}

}  // namespace

std::unique_ptr<Program> Compiler::Compile(TPascalScripter &scripter, const QString &source,
                                           TPascalScripter::Error &error)
{
    // The error is reset first, so a successful compile returns an empty error.
    error = TPascalScripter::Error();
    std::vector<Token> tokens = Tokenize(source);
    Parser parser(scripter, std::move(tokens));
    try {
        return parser.run();
    } catch (const CompileFail &f) {
        error.line = f.line;
        error.column = f.column;
        error.message = f.message;
        error.routine = f.routine;
        return nullptr;
    } catch (const ScriptError &e) {
        // A value that a declaration needs cannot be worked out ("array['a'..2]").
        error.line = parser.current().line;
        error.column = parser.current().column;
        error.message = e.message();
        return nullptr;
    }
}

}  // namespace pascal
