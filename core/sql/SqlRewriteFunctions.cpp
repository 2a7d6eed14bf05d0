// The rewriter's functions that cannot be registered on the engine: ISNULL
// and NZ, CONVERT with its date styles, CAST type words, the unit of
// DATEDIFF/DATEADD/DATEPART, MID, LEFT/RIGHT on SQLite, UPPER/LOWER with the
// Turkish letters on PostgreSQL.
#include "core/sql/SqlRewrite.h"

#include <QByteArray>

namespace dialect::detail {

namespace {

// The nodes of the comma-separated part r of g, passed through Trimmed.
List Args(const List &g, const std::pair<int, int> &r)
{
    return Trimmed(Slice(g, r.first, r.second));
}

// CONVERT(type, x[, style])
List ConvertCall(const Ctx &c, const List &kids)
{
    // Parts are type, expression and optional style; with fewer than two the empty result leaves
    // the call as written.
    const auto parts = SplitByComma(kids, 0, int(kids.size()));
    if (parts.size() < 2)
        return {};
    const List typeNodes = Args(kids, parts[0]);
    const List expr = Args(kids, parts[1]);
    // Style stays -1 unless the third argument is a single number, e.g. CONVERT(varchar(10), d,
    // 104) gives 104; any other style falls through to the plain cast below.
    int style = -1;
    if (parts.size() > 2) {
        const List s = Args(kids, parts[2]);
        if (s.size() == 1 && s[0].kind == NK::Number)
            style = s[0].text.toInt();
    }
    const std::vector<int> tidx = SigIndexes(typeNodes, 0, int(typeNodes.size()));
    const TypeInfo ti = ParseType(typeNodes, tidx, 0);
    // A type word ParseType does not know leaves the call unchanged.
    if (ti.base.isEmpty())
        return {};
    List out;
    if (IsCharType(ti.base)) {
        struct Style {
            int style;
            const char *pg;
            const char *lite;
            int width;
        };
        // Each row: style number, to_char pattern for PostgreSQL, strftime pattern for SQLite, and
        // the length of the text it produces.
        static const Style styles[] = {
            {8, "HH24:MI:SS", "%H:%M:%S", 8},
            {108, "HH24:MI:SS", "%H:%M:%S", 8},
            {24, "HH24:MI:SS", "%H:%M:%S", 8},
            {23, "YYYY-MM-DD", "%Y-%m-%d", 10},
            {126, "YYYY-MM-DD\"T\"HH24:MI:SS", "%Y-%m-%dT%H:%M:%S", 19},
            {127, "YYYY-MM-DD\"T\"HH24:MI:SS", "%Y-%m-%dT%H:%M:%S", 19},
            {120, "YYYY-MM-DD HH24:MI:SS", "%Y-%m-%d %H:%M:%S", 19},
            {20, "YYYY-MM-DD HH24:MI:SS", "%Y-%m-%d %H:%M:%S", 19},
            {121, "YYYY-MM-DD HH24:MI:SS.MS", "%Y-%m-%d %H:%M:%f", 23},
            {21, "YYYY-MM-DD HH24:MI:SS.MS", "%Y-%m-%d %H:%M:%f", 23},
            {112, "YYYYMMDD", "%Y%m%d", 8},
            {104, "DD.MM.YYYY", "%d.%m.%Y", 10},
            {103, "DD/MM/YYYY", "%d/%m/%Y", 10},
            {101, "MM/DD/YYYY", "%m/%d/%Y", 10},
            {102, "YYYY.MM.DD", "%Y.%m.%d", 10},
            {105, "DD-MM-YYYY", "%d-%m-%Y", 10},
            {110, "MM-DD-YYYY", "%m-%d-%Y", 10},
            {111, "YYYY/MM/DD", "%Y/%m/%d", 10},
        };
        const Style *st = nullptr;
        for (const Style &s : styles)
            if (s.style == style)
                st = &s;
        int width = -1;
        if (st) {
            // Time-only styles cast to TIME on PostgreSQL; style 112 also has width 8, but its
            // pattern starts with YYYY, so it casts to TIMESTAMP.
            const bool time = st->width == 8 && QByteArray(st->pg).startsWith("HH24");
            if (c.pg)
                out = Template(QStringLiteral("to_char(CAST(@1 AS %1), '%2')")
                                   .arg(time ? QStringLiteral("TIME") : QStringLiteral("TIMESTAMP"), QLatin1String(st->pg)),
                               {expr});
            else
                out = Template(QStringLiteral("strftime('%1', @1)").arg(QLatin1String(st->lite)), {expr});
            width = st->width;
        } else {
            if (c.pg)
                out = Template(QStringLiteral("CAST(@1 AS %1)").arg(ti.length > 0 ? QStringLiteral("VARCHAR(%1)").arg(ti.length)
                                                                                   : QStringLiteral("TEXT")),
                               {expr});
            else
                out = Template(QStringLiteral("CAST(@1 AS TEXT)"), {expr});
            // On PostgreSQL the VARCHAR(n) cast already bounds the length, so width -1 keeps the
            // substr below from applying; on SQLite CAST AS TEXT has no bound, so any positive
            // length truncates.
            width = c.pg ? -1 : 1 << 30;
        }
        // E.g. CONVERT(varchar(10), d, 120): width 19 > 10, so substr keeps the first 10
        // characters, the date part; with style 104 (width 10) nothing is cut.
        if (ti.length > 0 && ti.length < width)
            out = Template(QStringLiteral("substr(@1, 1, %1)").arg(ti.length), {out});
        return out;
    }
    // On SQLite the date types go through CDATE instead of a CAST.
    if (!c.pg && (ti.base == QLatin1String("DATETIME") || ti.base == QLatin1String("SMALLDATETIME") ||
                  ti.base == QLatin1String("DATE") || ti.base == QLatin1String("DATETIME2")))
        return Template(QStringLiteral("CDATE(@1)"), {expr});
    // Every other type becomes a CAST to MapType's word for the engine.
    return Template(QStringLiteral("CAST(@1 AS %1)").arg(MapType(ti, c.pg)), {expr});
}

// CAST(x AS type): the type word for the engine.
List CastCall(const Ctx &c, const List &kids)
{
    // Keeps the last AS at the top level of the call; words in nested groups are inside their
    // group's kids and not seen here.
    int as = -1;
    for (int i = 0; i < int(kids.size()); ++i)
        if (IsWord(kids[size_t(i)], "AS"))
            as = i;
    if (as < 0)
        return {};
    const std::vector<int> tidx = SigIndexes(kids, as + 1, int(kids.size()));
    const TypeInfo ti = ParseType(kids, tidx, 0);
    // Nodes left over after the type word mean a form this pass does not handle; the call stays as
    // written.
    if (ti.base.isEmpty() || size_t(ti.consumed) != tidx.size())
        return {};
    const List expr = Trimmed(Slice(kids, 0, as));
    if (!c.pg && (ti.base == QLatin1String("DATETIME") || ti.base == QLatin1String("SMALLDATETIME") ||
                  ti.base == QLatin1String("DATE") || ti.base == QLatin1String("DATETIME2")))
        return Template(QStringLiteral("CDATE(@1)"), {expr});
    const QString mapped = MapType(ti, c.pg);
    // When the mapped type reads the same as the written one, the empty result leaves the call
    // untouched.
    if (mapped == Emit(Slice(kids, tidx.front(), tidx.back() + 1), SqlEngine::SQLite))
        return {};
    return Template(QStringLiteral("CAST(@1 AS %1)").arg(mapped), {expr});
}

}  // namespace

void Functions(Ctx &c, List &l)
{
    // Looks at each word whose next significant node is a group, that is a call.
    for (int i = 0; i < int(l.size()); ++i) {
        Node &w = l[size_t(i)];
        if (w.kind != NK::Word)
            continue;
        const int g = NextSig(l, i + 1);
        if (g < 0 || l[size_t(g)].kind != NK::Group)
            continue;
        const int p = PrevSig(l, i - 1);
        // A word after "." is part of a qualified name, not a call of its own.
        if (p >= 0 && IsOp(l[size_t(p)], "."))
            continue;
        const QString name = Upper(w);
        // ISNULL/NZ with two arguments and the date functions change kids in place; the other
        // cases fill repl, which replaces the word and its group.
        List &kids = l[size_t(g)].kids;
        const auto args = SplitByComma(kids, 0, int(kids.size()));
        List repl;
        if (name == QLatin1String("ISNULL") || name == QLatin1String("NZ")) {
            if (args.size() == 2) {
                // Two arguments: only the name changes, the arguments stay.
                w.text = QStringLiteral("COALESCE");
                // ISNULL(number, '') gave 0 on the old engine.
                const List a0 = Args(kids, args[0]);
                const schema::Column *col = ColumnOf(c, a0, SigIndexes(a0, 0, int(a0.size())));
                const std::vector<int> b = SigIndexes(kids, args[1].first, args[1].second);
                // Only a column the catalogue knows as numeric against one blank string literal,
                // e.g. ISNULL(Price, '') becomes COALESCE(Price, 0).
                if (col && schema::IsNumeric(col->type) && b.size() == 1 && kids[size_t(b[0])].kind == NK::String &&
                    StringValue(kids[size_t(b[0])]).trimmed().isEmpty())
                    kids[size_t(b[0])] = Node::number(QStringLiteral("0"));
            } else if (args.size() == 1 && name == QLatin1String("ISNULL")) {
                // One-argument ISNULL is a test: ISNULL(x) becomes ((x) IS NULL).
                repl = Template(QStringLiteral("((@1) IS NULL)"), {Args(kids, args[0])});
            } else if (args.size() == 1) {
                // One-argument NZ defaults to 0; any other argument count is left as written.
                repl = Template(QStringLiteral("COALESCE(@1, 0)"), {Args(kids, args[0])});
            }
        } else if (name == QLatin1String("CONVERT")) {
            repl = ConvertCall(c, kids);
        } else if (name == QLatin1String("CAST")) {
            repl = CastCall(c, kids);
        } else if (name == QLatin1String("DATEDIFF") || name == QLatin1String("DATEADD") ||
                   name == QLatin1String("DATEPART") || name == QLatin1String("DATENAME")) {
            const int a = NextSig(kids, 0);
            // A bare unit word followed by a comma becomes a string literal: DATEDIFF(day, a, b)
            // becomes DATEDIFF('day', a, b).
            if (a >= 0 && (kids[size_t(a)].kind == NK::Word || kids[size_t(a)].kind == NK::Name)) {
                const int after = NextSig(kids, a + 1);
                if (after >= 0 && IsOp(kids[size_t(after)], ","))
                    kids[size_t(a)] = Node::string(kids[size_t(a)].text);
            }
        } else if (name == QLatin1String("MID")) {
            w.text = QStringLiteral("SUBSTR");
        } else if (!c.pg && (name == QLatin1String("LEFT") || name == QLatin1String("RIGHT"))) {
            // name is upper case, so this gives ZV_LEFT or ZV_RIGHT.
            w.text = QStringLiteral("ZV_") + name;
        } else if (name == QLatin1String("UCASE") || name == QLatin1String("UPPER")) {
            // UCASE/LCASE become the standard names on SQLite; on PostgreSQL all four go to
            // zv_upper/zv_lower.
            w.text = c.pg ? QStringLiteral("zv_upper") : QStringLiteral("UPPER");
        } else if (name == QLatin1String("LCASE") || name == QLatin1String("LOWER")) {
            w.text = c.pg ? QStringLiteral("zv_lower") : QStringLiteral("LOWER");
        }
        if (!repl.empty()) {
            ReplaceRange(l, i, g + 1, repl);
            // i lands on the last node of the replacement, so the scan goes on after it without
            // passing over the new nodes.
            i += int(repl.size()) - 1;
        }
    }
}

}  // namespace dialect::detail
