/*
 * Turns a design and its bound data sets into prepared pages of placed items. Prepare works in
 * fixed steps: buildSources registers the bound data sets and links details to masters, buildPlans
 * sorts each design page's bands by their top and builds a tree of data nodes with their headers,
 * groups and footers, parseObject compiles memo texts and creates one Total per aggregate call,
 * and resolveTotals ties each Total to a data band and a reset rule. run then lays out the pages.
 * Impl is also the ExprContext that expressions call back into for fields, names and totals, and
 * those calls read the run's state: the current row, page and line. Every failure is thrown as
 * ExprError, and Prepare catches it and empties the output.
 */
#include "reports/Fr3Engine.h"

#include "reports/Fr3Expr.h"
#include "reports/Fr3Format.h"
#include "reports/ProgramFonts.h"
#include "reports/ReportNumber.h"
#include "core/session/TDDSet.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace fr3 {

namespace {

// Tolerance for comparing vertical positions, so a rounding difference does not push a band that
// just fits onto a new page.
constexpr double kEps = 0.001;
// Inner padding of a memo: the measures subtract kGapX twice from the width and add kGapY twice to
// the height.
constexpr double kGapX = 2, kGapY = 1;

// Fixed two decimals, so DumpLines prints positions that compare as text: 18.9 becomes "18.90".
QString Num(double v)
{
    return QString::number(v, 'f', 2);
}

// Backslashes are escaped first; otherwise the backslashes added for newlines and quotes would be
// doubled again. The text a"b followed by a newline becomes "a\"b\n".
QString Quoted(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    t.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// A data set as the report sees it.
struct Source {
    // The name as bound, with its original case; lookups go through upper-case keys in
    // m_sourceByName.
    QString name;
    TDDSet *set = nullptr;
    Source *master = nullptr;
    // Parallel lists: the i-th master field is matched with the i-th detail field. Both stay empty
    // for a source that is not linked.
    QList<int> masterIdx, detailIdx;
    std::vector<schema::ColType> types;
    // Filled only when a data set is bound; FieldValue treats a missing key as an unknown field.
    QHash<QString, int> fieldIdx;      // upper case -> field

    // While a band runs over the source.
    bool running = false;
    // Points into this source's allRows, index or noRows while a band walks it. It stays valid
    // only as long as those containers are not rebuilt.
    const std::vector<int> *rows = nullptr;
    int pos = -1;

    std::vector<int> allRows;
    // Detail rows grouped by the key of their detailIdx fields. It is built lazily and dropped
    // whenever the record count changes.
    QHash<QString, std::vector<int>> index;
    bool indexed = false;
    // Always empty. It is returned by reference when there is nothing to walk.
    std::vector<int> noRows;

    bool Usable() const { return set && set->Active() && !set->IsEmpty(); }

    // During a run this is the row at pos. Otherwise it is the data set's current record, clamped
    // into range: a negative RecNo gives row 0, and RecNo 7 with 5 records gives row 4. It is -1
    // when the set is closed or empty.
    int Row() const
    {
        if (running && rows && pos >= 0 && pos < int(rows->size()))
            return (*rows)[size_t(pos)];
        if (!Usable())
            return -1;
        const int r = set->RecNo();
        return r < 0 ? 0 : std::min(r, set->RecordCount() - 1);
    }

    // Converts the stored value to the column's declared type, so comparisons and formats see
    // QDate, double or qlonglong. A conversion that fails returns the raw value, and a null or
    // invalid value becomes an invalid QVariant. `field` must index `types`.
    QVariant Value(int row, int field) const
    {
        if (!set || row < 0 || field < 0)
            return QVariant();
        const QVariant v = set->Value(row, field);
        if (v.isNull() || !v.isValid())
            return QVariant();
        const int id = v.metaType().id();
        switch (types[size_t(field)]) {
        case schema::ColType::Date:
            if (id != QMetaType::QDate) {
                const QDate d = TDDSet::ToDate(v);
                return d.isValid() ? QVariant(d) : v;
            }
            return v;
        case schema::ColType::Time:
            if (id != QMetaType::QTime) {
                const QTime t = TDDSet::ToTime(v);
                return t.isValid() ? QVariant(t) : v;
            }
            return v;
        case schema::ColType::DateTime:
            if (id != QMetaType::QDateTime) {
                const QDateTime dt = TDDSet::ToDateTime(v);
                return dt.isValid() ? QVariant(dt) : v;
            }
            return v;
        case schema::ColType::Float:
            if (id == QMetaType::QString) {
                bool ok = false;
                const double d = v.toString().trimmed().toDouble(&ok);
                return ok ? QVariant(d) : v;
            }
            if (id != QMetaType::Double)
                return v.toDouble();
            return v;
        case schema::ColType::Int:
        case schema::ColType::SmallInt:
        case schema::ColType::AutoInc:
        case schema::ColType::Flag:
            if (id == QMetaType::QString || id == QMetaType::Double || id == QMetaType::Bool) {
                bool ok = false;
                const qlonglong n = v.toLongLong(&ok);
                return ok ? QVariant(n) : v;
            }
            return v;
        default:
            return v;
        }
    }

    // Each value is followed by the unit separator 0x1F, so ("ab","c") and ("a","bc") give
    // different keys: "ab␟c␟" against "a␟bc␟".
    QString Key(int row, const QList<int> &fields) const
    {
        QString k;
        for (int f : fields) {
            k += ValueText(Value(row, f));
            k += QChar(0x1F);
        }
        return k;
    }

    // The rows of one run: all of them, or those the master's current row selects.
    const std::vector<int> &RunRows()
    {
        // A closed data set yields no rows, so its band prints nothing, not even its header.
        if (!set || !set->Active())
            return noRows;
        // The row list is rebuilt whenever the record count differs from the last call, and the
        // index is then rebuilt too.
        if (allRows.size() != size_t(set->RecordCount())) {
            allRows.resize(size_t(set->RecordCount()));
            for (int r = 0; r < set->RecordCount(); ++r)
                allRows[size_t(r)] = r;
            indexed = false;
        }
        // An unlinked source, or one without master fields, walks every row in order.
        if (!master || masterIdx.isEmpty())
            return allRows;
        if (!indexed) {
            index.clear();
            for (int r : allRows)
                index[Key(r, detailIdx)].push_back(r);
            indexed = true;
        }
        const int mrow = master->Row();
        // A master with no current row selects no detail rows.
        if (mrow < 0)
            return noRows;
        // The detail rows are the index entry whose key equals the master's key for its current
        // row; without such an entry there are none.
        const auto it = index.constFind(master->Key(mrow, masterIdx));
        return it == index.constEnd() ? noRows : *it;
    }
};

// One group level of a data band. `last` holds the text of the group key for the group now open,
// and `started` tells whether its header was shown in the current run.
struct GroupNode {
    Band *header = nullptr;
    Band *footer = nullptr;
    std::shared_ptr<Expression> condition;
    QString last;
    bool started = false;
};

// A node of the data tree: a data band with its own header, footer and groups, and the data bands
// run once for each of its rows. level is 0 for master, 1 for detail and 2 for subdetail.
struct DataNode {
    Band *band = nullptr;
    Band *header = nullptr;
    Band *footer = nullptr;
    std::vector<GroupNode> groups;
    std::vector<DataNode *> children;
    Source *source = nullptr;
    int level = 0;
};

// The first title, summary, page header and page footer of one design page, every overlay, and the
// data bands that have no parent.
struct PagePlan {
    Page *page = nullptr;
    Band *title = nullptr;
    Band *summary = nullptr;
    Band *pageHeader = nullptr;
    Band *pageFooter = nullptr;
    std::vector<Band *> overlays;
    std::vector<DataNode *> roots;
};

// The bands of a page's flow met so far while its plan is made: a header and
// group headers wait for the data band they belong to.
struct FlowState {
    // A Header met in the flow. The next data band takes it, and a later Header replaces it.
    Band *pendingHeader = nullptr;
    std::vector<GroupNode> pendingGroups;
    // The last data node seen at each level. A new node takes as its parent the nearest of these
    // at a lower level.
    DataNode *lastAtLevel[3] = {nullptr, nullptr, nullptr};
    // Every node made on this page, in flow order. Footers and group footers search it from the
    // end.
    std::vector<DataNode *> created;
};

// The running state of one aggregate call in a memo. It accumulates on every row of dataBand and
// is cleared according to reset: on each page, on each run of runNode, or on each opening of
// groupNode.
struct Total {
    const AggregateCall *call = nullptr;
    Band *owner = nullptr;
    Band *dataBand = nullptr;
    enum Reset { Never, PerPage, PerRun, PerGroup } reset = Never;
    const DataNode *runNode = nullptr;
    const GroupNode *groupNode = nullptr;
    ReportDecimal sum;
    qint64 count = 0;
    QVariant min, max;

    void Clear()
    {
        sum = ReportDecimal();
        count = 0;
        min = max = QVariant();
    }
};

// A piece of memo text: either literal text, or an expression with its source text kept in `text`
// for error messages.
struct Part {
    bool expression = false;
    QString text;
    std::shared_ptr<Expression> e;
};

// image is an index into the prepared report's images. -1 means the picture is empty or cannot be
// decoded.
struct ObjectPlan {
    std::vector<Part> parts;
    std::shared_ptr<Expression> highlight;
    int image = -2;   // -2: not loaded yet
};

// Numeric comparison is used only when both values convert to a number and neither is a string.
// Otherwise the texts are compared, so the strings "10" and "9" give -1.
int CompareValues(const QVariant &a, const QVariant &b)
{
    double x = 0, y = 0;
    if (ToNumber(a, &x) && ToNumber(b, &y) && a.metaType().id() != QMetaType::QString &&
        b.metaType().id() != QMetaType::QString)
        return x < y ? -1 : (x == y ? 0 : 1);
    const int c = QString::compare(ValueText(a), ValueText(b));
    return c < 0 ? -1 : (c == 0 ? 0 : 1);
}

}  // namespace

// ---- The engine ----------------------------------------------------------------------

class Engine::Impl : public ExprContext
{
public:
    // The design is held by reference, so it must outlive the engine. Bindings and options are
    // held as members.
    Impl(const Design &design, const QList<SourceBinding> &sources, const PrepareOptions &options)
        : m_design(design), m_bindings(sources), m_options(options)
    {
    }

    bool Prepare(PreparedReport *out, QString *error);

    // ExprContext
    QVariant FieldValue(const QString &dataSet, const QString &field) override;
    QVariant NameValue(const QString &name) override;
    QVariant AggregateValue(const AggregateCall *call) override;

private:
    // Every error leaves through here as an ExprError, prefixed with its owner ("Memo1: ..."), and
    // Prepare catches it.
    [[noreturn]] void fail(const QString &owner, const QString &why)
    {
        throw ExprError{owner.isEmpty() ? why : owner + QStringLiteral(": ") + why};
    }

    void buildSources();
    void buildPlans();
    void planBand(PagePlan &plan, FlowState &flow, Band *b);
    GroupNode groupOf(Band *b);
    void planDataBand(PagePlan &plan, FlowState &flow, Band *b);
    void planGroupFooter(FlowState &flow, Band *b);
    void parseObject(const Object *o, Band *owner);
    void resolveTotals();
    void run(int totalPages);

    // Pages and bands.
    void startPage();
    void endPage(bool last);
    // The current page's footer is placed before the next page starts, so each page gets its
    // footer exactly once, as endPage decides.
    void newPage()
    {
        endPage(false);
        startPage();
    }
    // True when nothing has been placed since the page header and the reprinted headers. The
    // new-page checks use it so a band taller than the free space is placed rather than starting
    // pages without end.
    bool pageIsEmpty() const { return m_y <= m_freshY + kEps; }
    void showBand(Band *band);
    double bandHeight(Band *band);
    void placeBand(Band *band, double y, double height);
    void placeObject(const Object *o, double x0, double y0, double bandStretch, bool stretchBand);
    QString expandText(const Object *o);
    double memoHeight(const Object *o, const QString &text);
    void runData(DataNode *node);
    void accumulate(Band *dataBand);
    void resetTotals(Total::Reset kind, const void *key);

    const Design &m_design;
    QList<SourceBinding> m_bindings;
    PrepareOptions m_options;

    std::vector<std::unique_ptr<Source>> m_sources;
    QHash<QString, Source *> m_sourceByName;       // upper case
    // A cache for FieldValue. It is keyed by the name exactly as written, so a difference in
    // letter case only causes a new lookup.
    QString m_lastSetName;                         // the data set FieldValue found last, as written
    Source *m_lastSet = nullptr;
    std::vector<std::unique_ptr<DataNode>> m_nodes;
    std::vector<PagePlan> m_plans;
    // A Footer band mapped to the data node it closes. resolveTotals uses it to find the data band
    // and the per-run reset.
    QHash<const Band *, DataNode *> m_footerOwner;
    QHash<const Band *, DataNode *> m_dataNodeOf;
    // A GroupFooter mapped to its data node and the index of the group it closes.
    QHash<const Band *, std::pair<DataNode *, int>> m_groupFooterOwner;
    QHash<const Object *, ObjectPlan> m_objectPlans;
    std::vector<std::unique_ptr<Total>> m_totals;
    QHash<const AggregateCall *, Total *> m_totalOf;
    QHash<const Band *, std::vector<Total *>> m_totalsByBand;
    // Set when any expression reads TotalPages. Prepare then lays the report out a second time
    // with the page count from the first pass.
    bool m_usesTotalPages = false;
    QString m_currentOwner;   // the object being evaluated, for messages

    // The run.
    PreparedReport *m_out = nullptr;
    const PagePlan *m_plan = nullptr;
    PreparedPage *m_page = nullptr;
    int m_pageNo = 0;              // over the report
    int m_pageInPlan = 0;          // over the design page
    int m_totalPages = 0;
    // The printable area in pixels. m_freeBottom is m_bottom less the page footer's designed
    // height, the lowest point a flowing band may reach.
    double m_left = 0, m_top = 0, m_bottom = 0, m_freeBottom = 0;
    // m_y is the next free position. m_freshY is the position after the page header and the
    // reprinted headers, which pageIsEmpty compares against.
    double m_y = 0, m_freshY = 0;
    int m_line = 0;
    // The data nodes whose runs are open, outermost first. startPage reprints their headers in
    // this order.
    std::vector<DataNode *> m_runStack;
    // How deeply report variables are being evaluated inside one another. NameValue caps it at 16.
    int m_variableDepth = 0;
};

// The first pass registers each binding under its upper-case name; unnamed bindings are skipped,
// and the first binding of a name wins. Its field types and upper-case field names are recorded.
// The second pass links details to masters, so a master may be listed after its detail.
void Engine::Impl::buildSources()
{
    for (const SourceBinding &b : m_bindings) {
        if (b.name.isEmpty() || m_sourceByName.contains(b.name.toUpper()))
            continue;
        auto s = std::make_unique<Source>();
        s->name = b.name;
        s->set = b.set;
        if (s->set) {
            for (int f = 0; f < s->set->FieldCount(); ++f) {
                s->types.push_back(s->set->FieldType(f));
                s->fieldIdx.insert(s->set->FieldName(f).toUpper(), f);
            }
        }
        m_sourceByName.insert(b.name.toUpper(), s.get());
        m_sources.push_back(std::move(s));
    }
    for (const SourceBinding &b : m_bindings) {
        Source *s = m_sourceByName.value(b.name.toUpper());
        if (!s || b.masterSource.isEmpty() || !s->set)
            continue;
        Source *m = m_sourceByName.value(b.masterSource.toUpper());
        // A named master that is not bound, or a source naming itself, is an error.
        if (!m || m == s)
            fail(b.name, QStringLiteral("ana veri kaynağı \"%1\" yok").arg(b.masterSource));
        if (!m->set)
            continue;
        // Field lists of different lengths, or empty lists, leave the source unlinked, so it runs
        // over every row.
        if (b.masterFields.size() != b.detailFields.size() || b.masterFields.isEmpty())
            continue;   // unlinked: every row
        for (int i = 0; i < b.masterFields.size(); ++i) {
            const int mf = m->set->FindField(b.masterFields.at(i).trimmed());
            const int df = s->set->FindField(b.detailFields.at(i).trimmed());
            if (mf < 0)
                fail(b.name, QStringLiteral("ana alan \"%1\" bulunamadı").arg(b.masterFields.at(i).trimmed()));
            if (df < 0)
                fail(b.name, QStringLiteral("detay alanı \"%1\" bulunamadı").arg(b.detailFields.at(i).trimmed()));
            s->masterIdx << mf;
            s->detailIdx << df;
        }
        s->master = m;
        // A chain of masters must not come back to itself.
        int hops = 0;
        // Walks the master chain. Reaching s again, or taking more than 32 hops, is a loop.
        // Example: A was linked with master B, and now B is linked with master A. The walk visits
        // p=A, then A's master B, which is s, so it fails.
        for (Source *p = m; p; p = p->master)
            if (++hops > 32 || p == s)
                fail(b.name, QStringLiteral("ana ve detay veri kaynakları birbirini izliyor"));
    }
}

// A memo with empty text but a data set and field becomes one expression: set frDB and field ADI
// give `[<frDB."ADI">]`. Line endings are made "\n". With expressions allowed, the text is split
// into literal and expression parts. Each aggregate in a part gets a Total owned by `owner`. Other
// objects get an empty plan, so pictures have an entry for their image cache.
void Engine::Impl::parseObject(const Object *o, Band *owner)
{
    ObjectPlan plan;
    if (o->kind == ObjectKind::Memo) {
        QString text = o->text;
        if (text.isEmpty() && !o->dataField.isEmpty() && !o->dataSet.isEmpty())
            text = QStringLiteral("[<") + o->dataSet + QStringLiteral(".\"") + o->dataField + QStringLiteral("\">]");
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (!o->allowExpressions) {
            plan.parts.push_back({false, text, nullptr});
        } else {
            for (const TextPart &p : SplitMemoText(text)) {
                Part part;
                part.expression = p.expression;
                part.text = p.text;
                if (p.expression) {
                    QString err;
                    part.e = Expression::Parse(p.text, &err);
                    if (!part.e)
                        fail(o->name, QStringLiteral("ifade hatalı ") + err);
                    m_usesTotalPages = m_usesTotalPages || part.e->UsesTotalPages();
                    for (const auto &call : part.e->Aggregates()) {
                        auto t = std::make_unique<Total>();
                        t->call = call.get();
                        t->owner = owner;
                        m_totalOf.insert(call.get(), t.get());
                        m_totals.push_back(std::move(t));
                    }
                }
                plan.parts.push_back(part);
            }
        }
        // Aggregates are rejected in a highlight because Totals are created only for aggregates in
        // text parts.
        if (!o->highlight.condition.trimmed().isEmpty()) {
            QString err;
            plan.highlight = Expression::Parse(o->highlight.condition, &err);
            if (!plan.highlight)
                fail(o->name, QStringLiteral("vurgulama koşulu hatalı ") + err);
            if (!plan.highlight->Aggregates().empty())
                fail(o->name, QStringLiteral("vurgulama koşulunda toplam kullanılamaz"));
            m_usesTotalPages = m_usesTotalPages || plan.highlight->UsesTotalPages();
        }
    }
    m_objectPlans.insert(o, std::move(plan));
}

// Bands are sorted by top. The stable sort keeps file order for equal tops. Each band's objects
// are parsed in that order before the band enters the flow.
void Engine::Impl::buildPlans()
{
    for (const auto &pagePtr : m_design.pages) {
        Page *page = pagePtr.get();
        PagePlan plan;
        plan.page = page;
        std::vector<Band *> bands;
        for (const auto &b : page->bands)
            bands.push_back(b.get());
        std::stable_sort(bands.begin(), bands.end(), [](const Band *a, const Band *b) { return a->top < b->top; });

        // Bands printed as the children of others are not part of the flow.
        QSet<const Band *> children;
        // FindBand searches the whole design, so a child may lie on another page. Bands named as
        // children are printed only after their parent, never in the flow.
        for (Band *b : bands)
            if (!b->child.isEmpty())
                if (Band *c = m_design.FindBand(b->child); c && c != b)
                    children.insert(c);

        FlowState flow;
        // A child band's objects are parsed here too, when it is on this page. The contains check
        // below keeps them from getting a second set of Totals.
        for (Band *b : bands) {
            for (const auto &o : b->objects)
                parseObject(o.get(), b);
            if (!children.contains(b))
                planBand(plan, flow, b);
        }
        // Child bands' objects are parsed too.
        for (const Band *c : children)
            for (const auto &o : c->objects)
                if (!m_objectPlans.contains(o.get()))
                    parseObject(o.get(), const_cast<Band *>(c));
        // Page objects have no owner band, so an aggregate there fails in resolveTotals unless it
        // names its data band.
        for (const auto &o : page->objects)
            parseObject(o.get(), nullptr);
        m_plans.push_back(std::move(plan));
    }
}

// One band of the page's flow, in the order of their tops: the page's own
// bands (the first of each kind), or a part of the data tree.
void Engine::Impl::planBand(PagePlan &plan, FlowState &flow, Band *b)
{
    // Footer attaches to the most recent data node on this page that has no footer yet. Detail,
    // data-less and unknown kinds take no part in the flow.
    switch (b->kind) {
    case BandKind::ReportTitle:
        if (!plan.title)
            plan.title = b;
        break;
    case BandKind::ReportSummary:
        if (!plan.summary)
            plan.summary = b;
        break;
    case BandKind::PageHeader:
        if (!plan.pageHeader)
            plan.pageHeader = b;
        break;
    case BandKind::PageFooter:
        if (!plan.pageFooter)
            plan.pageFooter = b;
        break;
    case BandKind::Overlay:
        plan.overlays.push_back(b);
        break;
    case BandKind::Header:
        flow.pendingHeader = b;
        break;
    case BandKind::GroupHeader:
        flow.pendingGroups.push_back(groupOf(b));
        break;
    case BandKind::MasterData:
    case BandKind::DetailData:
    case BandKind::SubdetailData:
        planDataBand(plan, flow, b);
        break;
    case BandKind::Footer:
        for (auto it = flow.created.rbegin(); it != flow.created.rend(); ++it)
            if (!(*it)->footer) {
                (*it)->footer = b;
                m_footerOwner.insert(b, *it);
                break;
            }
        break;
    case BandKind::GroupFooter:
        planGroupFooter(flow, b);
        break;
    default:
        break;
    }
}

// An empty condition leaves `condition` null. The key is then always "", so such a group opens
// once per run and closes at its end.
GroupNode Engine::Impl::groupOf(Band *b)
{
    GroupNode g;
    g.header = b;
    const QString cond = b->condition.trimmed();
    if (!cond.isEmpty()) {
        QString err;
        g.condition = Expression::Parse(cond, &err);
        if (!g.condition)
            fail(b->name, QStringLiteral("grup koşulu hatalı ") + err);
    }
    return g;
}

// A data band: the header and groups met before it are its own; it hangs
// under the last data band of a higher level, else it is a root.
void Engine::Impl::planDataBand(PagePlan &plan, FlowState &flow, Band *b)
{
    // The node takes the pending header and groups, and they are emptied so the next data band
    // starts with none.
    auto node = std::make_unique<DataNode>();
    node->band = b;
    node->header = flow.pendingHeader;
    node->groups = std::move(flow.pendingGroups);
    // A moved-from vector is valid but unspecified, so it is cleared to be surely empty.
    flow.pendingGroups.clear();
    flow.pendingHeader = nullptr;
    node->level = b->kind == BandKind::MasterData ? 0 : (b->kind == BandKind::DetailData ? 1 : 2);
    if (!b->dataSet.isEmpty()) {
        // A data set name that no binding has is an error. A band with no data set runs rowCount
        // times without a source.
        node->source = m_sourceByName.value(b->dataSet.toUpper());
        if (!node->source)
            fail(b->name, QStringLiteral("veri kaynağı \"%1\" tanımlı değil").arg(b->dataSet));
    }
    // The parent is the last node at the nearest lower level. For Master, Detail, Master2,
    // Subdetail: Master2 clears levels 1 and 2, so Subdetail finds no level-1 node and hangs under
    // Master2.
    DataNode *parent = nullptr;
    for (int l = node->level - 1; l >= 0 && !parent; --l)
        parent = flow.lastAtLevel[l];
    if (parent)
        parent->children.push_back(node.get());
    else
        plan.roots.push_back(node.get());
    flow.lastAtLevel[node->level] = node.get();
    for (int l = node->level + 1; l < 3; ++l)
        flow.lastAtLevel[l] = nullptr;
    flow.created.push_back(node.get());
    m_dataNodeOf.insert(b, node.get());
    m_nodes.push_back(std::move(node));
}

// A group footer closes the innermost group without one, of the last data
// band that has such a group.
void Engine::Impl::planGroupFooter(FlowState &flow, Band *b)
{
    // Groups are searched from the newest node back, and within a node from the innermost group
    // out. A footer that finds no open group is ignored.
    for (auto it = flow.created.rbegin(); it != flow.created.rend(); ++it)
        for (int g = int((*it)->groups.size()) - 1; g >= 0; --g)
            if (!(*it)->groups[size_t(g)].footer) {
                (*it)->groups[size_t(g)].footer = b;
                m_groupFooterOwner.insert(b, {*it, g});
                return;
            }
}

// The data band is chosen in order: the band the call names, else the data band of the owner
// footer or group footer, else the owner itself if it is a data band, else an error. The reset
// follows: bit 2 of the call's flags means never; a page footer owner resets per page; a footer
// owner per run of its node; a group footer owner per opening of its group; anything else never.
void Engine::Impl::resolveTotals()
{
    for (const auto &t : m_totals) {
        const AggregateCall *call = t->call;
        Band *owner = t->owner;
        if (!call->band.isEmpty()) {
            t->dataBand = m_design.FindBand(call->band);
            if (!t->dataBand || !IsDataBand(t->dataBand->kind))
                fail(owner ? owner->name : QString(),
                     QStringLiteral("%1 için veri bandı \"%2\" bulunamadı").arg(call->function, call->band));
        } else if (owner && m_footerOwner.contains(owner)) {
            t->dataBand = m_footerOwner.value(owner)->band;
        } else if (owner && m_groupFooterOwner.contains(owner)) {
            t->dataBand = m_groupFooterOwner.value(owner).first->band;
        } else if (owner && IsDataBand(owner->kind)) {
            t->dataBand = owner;
        } else {
            fail(owner ? owner->name : QString(), QStringLiteral("%1 için veri bandı belirtilmemiş").arg(call->function));
        }
        if (call->flags & 2) {
            t->reset = Total::Never;
        } else if (owner && owner->kind == BandKind::PageFooter) {
            t->reset = Total::PerPage;
        } else if (owner && m_footerOwner.contains(owner)) {
            t->reset = Total::PerRun;
            t->runNode = m_footerOwner.value(owner);
        } else if (owner && m_groupFooterOwner.contains(owner)) {
            const auto [node, g] = m_groupFooterOwner.value(owner);
            t->reset = Total::PerGroup;
            // The pointer stays valid because m_nodes owns the node and its groups vector is not
            // changed after planning.
            t->groupNode = &node->groups[size_t(g)];
        } else {
            t->reset = Total::Never;
        }
        // accumulate looks Totals up by their data band, once per printed row of that band.
        m_totalsByBand[t->dataBand].push_back(t.get());
    }
}

// ---- Expression context ---------------------------------------------------------------

QVariant Engine::Impl::FieldValue(const QString &dataSet, const QString &field)
{
    // A row's expressions name the same data set over and over, as written.
    if (dataSet != m_lastSetName || !m_lastSet) {
        // An unknown name is cached as null too; the check just below throws for it.
        m_lastSet = m_sourceByName.value(dataSet.toUpper());
        m_lastSetName = dataSet;
    }
    Source *s = m_lastSet;
    if (!s)
        throw ExprError{QStringLiteral("veri kaynağı \"%1\" tanımlı değil").arg(dataSet)};
    // A source bound without a data set gives null for every field.
    if (!s->set)
        return QVariant();
    const auto it = s->fieldIdx.constFind(field.toUpper());
    if (it == s->fieldIdx.constEnd()) {
        // Fields are known once the data set is open; a closed one has none.
        if (!s->set->Active())
            return QVariant();
        throw ExprError{QStringLiteral("%1.\"%2\" alanı yok").arg(dataSet, field)};
    }
    // The value comes from the row the running band is on, or from the data set's current record
    // outside a run.
    return s->Value(s->Row(), *it);
}

// Built-in names come first, so a variable named Page is never read. Next come the design's
// variables, evaluated as expressions against this context (so they may use fields and other
// variables). Then come the caller's values. Any other name is an error. Example: a variable SQLD
// with value 'SELECT ...' evaluates to the unquoted text.
QVariant Engine::Impl::NameValue(const QString &name)
{
    const QString n = name.toUpper();
    if (n == QLatin1String("PAGE#") || n == QLatin1String("PAGE"))
        return qint64(m_pageNo);
    if (n == QLatin1String("TOTALPAGES#") || n == QLatin1String("TOTALPAGES"))
        return qint64(m_totalPages);
    if (n == QLatin1String("LINE#") || n == QLatin1String("LINE"))
        return qint64(m_line);
    if (n == QLatin1String("DATE"))
        return m_options.now.date();
    if (n == QLatin1String("TIME"))
        return m_options.now.time();
    if (n == QLatin1String("NOW"))
        return m_options.now;
    for (const Variable &v : m_design.variables) {
        if (v.name.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        if (v.value.trimmed().isEmpty())
            return QString();
        // A variable that refers to itself, directly or through others, reaches depth 17 and
        // fails. The depth is set back to 0 so the next evaluation starts fresh.
        if (++m_variableDepth > 16) {
            m_variableDepth = 0;
            throw ExprError{QStringLiteral("\"%1\" değişkeni kendisine başvuruyor").arg(name)};
        }
        QString err;
        const auto e = Expression::Parse(v.value, &err);
        QVariant result;
        // A value that does not parse, or that holds aggregates, is returned as its raw text.
        if (!e || !e->Aggregates().empty())
            result = v.value;   // not an expression: the text as it stands
        else
            result = e->Evaluate(*this);
        --m_variableDepth;
        return result;
    }
    for (auto it = m_options.values.constBegin(); it != m_options.values.constEnd(); ++it)
        if (it.key().trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return it.value();
    throw ExprError{QStringLiteral("\"%1\" tanımlı değil").arg(name)};
}

// SUM and AVG come back as double. AVG is 0.0 with no rows, so sum 10 over 4 rows gives 2.5. Any
// function other than COUNT, SUM, AVG or MIN reads max.
QVariant Engine::Impl::AggregateValue(const AggregateCall *call)
{
    const Total *t = m_totalOf.value(call);
    if (!t)
        return QVariant();
    const QString &f = call->function;
    if (f == QLatin1String("COUNT"))
        return t->count;
    if (f == QLatin1String("SUM"))
        return t->sum.ToDouble();
    if (f == QLatin1String("AVG"))
        return t->count ? t->sum.ToDouble() / double(t->count) : 0.0;
    if (f == QLatin1String("MIN"))
        return t->min;
    return t->max;
}

// count grows on every printed row, also when the argument is null or missing. So COUNT counts
// rows, and AVG divides by rows, nulls included.
void Engine::Impl::accumulate(Band *dataBand)
{
    const auto it = m_totalsByBand.constFind(dataBand);
    if (it == m_totalsByBand.constEnd())
        return;
    for (Total *t : *it) {
        ++t->count;
        if (!t->call->argument)
            continue;
        QVariant v;
        try {
            v = Expression::EvaluateNode(t->call->argument, *this);
        } catch (const ExprError &e) {
            fail(t->owner ? t->owner->name : QString(), t->call->function + QStringLiteral(": ") + e.message);
        }
        const QString &f = t->call->function;
        if (f == QLatin1String("SUM") || f == QLatin1String("AVG")) {
            ReportDecimal d;
            if (v.isNull())
                continue;
            double x = 0;
            if (!ToNumber(v, &x))
                fail(t->owner ? t->owner->name : QString(),
                     QStringLiteral("%1 sayı olmayan değer topluyor: %2").arg(f, ValueText(v).left(30)));
            // Integer values enter the decimal sum as integers; everything else enters through its
            // double value.
            if (v.metaType().id() == QMetaType::LongLong || v.metaType().id() == QMetaType::Int)
                d = ReportDecimal::FromInteger(v.toLongLong());
            else
                d = ReportDecimal::FromDouble(x);
            t->sum += d;
        } else if (f == QLatin1String("MIN")) {
            // Null values never become a minimum or maximum. The first non-null value is taken as
            // it stands.
            if (!v.isNull() && (t->min.isNull() || CompareValues(v, t->min) < 0))
                t->min = v;
        } else if (f == QLatin1String("MAX")) {
            if (!v.isNull() && (t->max.isNull() || CompareValues(v, t->max) > 0))
                t->max = v;
        }
    }
}

// key selects which Totals clear: the DataNode for PerRun, the GroupNode for PerGroup; it is
// ignored for PerPage.
void Engine::Impl::resetTotals(Total::Reset kind, const void *key)
{
    for (const auto &t : m_totals) {
        if (t->reset != kind)
            continue;
        if ((kind == Total::PerRun && t->runNode != key) || (kind == Total::PerGroup && t->groupNode != key))
            continue;
        t->Clear();
    }
}

// ---- Layout ------------------------------------------------------------------------------

QString Engine::Impl::expandText(const Object *o)
{
    // Expressions are evaluated at call time, so the text reflects the current row, page and line.
    // m_currentOwner records the memo for messages.
    const ObjectPlan &plan = m_objectPlans[o];
    QString out;
    m_currentOwner = o->name;
    for (const Part &p : plan.parts) {
        if (!p.expression) {
            out += p.text;
            continue;
        }
        QVariant v;
        try {
            v = p.e->Evaluate(*this);
        } catch (const ExprError &e) {
            fail(o->name, QStringLiteral("[%1]: %2").arg(p.text.left(80), e.message));
        }
        // With hideZeros, a part whose value is a zero number is left out entirely; the literal
        // text around it stays.
        if (o->hideZeros && IsZeroNumber(v))
            continue;
        out += o->formatKind == FormatKind::Text ? ValueText(v) : FormatValue(v, o->formatKind, o->formatStr);
    }
    return out;
}

// Only stretching memos are measured, and only when a measure function is set. A memo never
// shrinks below its designed height: height 16 with 40 measured gives 40.
double Engine::Impl::memoHeight(const Object *o, const QString &text)
{
    if (!o->stretch || !m_options.measure)
        return o->height;
    const double needed = m_options.measure(text, o->font, o->width, o->wordWrap);
    return std::max(o->height, needed);
}

double Engine::Impl::bandHeight(Band *band)
{
    if (!band->stretched)
        return band->height;
    double h = band->height;
    for (const auto &o : band->objects) {
        if (!o->visible || o->kind != ObjectKind::Memo || !o->stretch)
            continue;
        h = std::max(h, o->top + memoHeight(o.get(), expandText(o.get())));
    }
    return h;
}

// Items are positioned from x0 and y0, the band's top left corner or the printable area. Memos
// grow to their measured height only inside a stretched band.
void Engine::Impl::placeObject(const Object *o, double x0, double y0, double, bool stretchBand)
{
    if (!o->visible)
        return;
    PageItem it;
    it.name = o->name;
    it.rect = QRectF(x0 + o->left, y0 + o->top, o->width, o->height);
    it.frame = o->frame;
    it.fill = o->color;
    switch (o->kind) {
    case ObjectKind::Memo: {
        it.kind = PageItem::Text;
        it.text = expandText(o);
        it.font = o->font;
        it.hAlign = o->hAlign;
        it.vAlign = o->vAlign;
        it.wordWrap = o->wordWrap;
        if (stretchBand && o->stretch)
            it.rect.setHeight(memoHeight(o, it.text));
        const ObjectPlan &plan = m_objectPlans[o];
        if (plan.highlight) {
            bool on = false;
            try {
                on = IsTrue(plan.highlight->Evaluate(*this));
            } catch (const ExprError &e) {
                fail(o->name, QStringLiteral("vurgulama: ") + e.message);
            }
            if (on) {
                if (o->highlight.color.isValid())
                    it.fill = o->highlight.color;
                if (o->highlight.hasFont)
                    it.font = o->highlight.font;
            }
        }
        break;
    }
    case ObjectKind::Picture: {
        it.kind = PageItem::Picture;
        it.keepAspect = o->keepAspect;
        it.center = o->center;
        ObjectPlan &plan = m_objectPlans[o];
        // A picture is decoded once per run. Each object's image is appended once to the report's
        // images and shared by every copy of the object.
        if (plan.image == -2) {
            plan.image = -1;
            if (!o->picture.isEmpty()) {
                QImage img;
                if (img.loadFromData(o->picture)) {
                    m_out->images.append(img);
                    plan.image = int(m_out->images.size()) - 1;
                }
            }
        }
        it.image = plan.image;
        break;
    }
    case ObjectKind::Line:
        it.kind = PageItem::Line;
        // Lines draw only with their frame pen; their fill is cleared.
        it.fill = QColor();
        break;
    case ObjectKind::Shape:
        it.kind = PageItem::Rect;
        // A shape with no frame side set is drawn with all four sides.
        if (!it.frame.Any())
            it.frame.left = it.frame.right = it.frame.top = it.frame.bottom = true;
        break;
    case ObjectKind::Other:
        return;   // objects this engine does not draw (bar codes, charts ...)
    }
    m_page->items.append(std::move(it));
}

// The band is recorded with the index of its first item, so a band's items run up to the next
// band's firstItem. DumpLines relies on this.
void Engine::Impl::placeBand(Band *band, double y, double height)
{
    PlacedBand pb;
    pb.name = band->name;
    pb.kind = band->kind;
    pb.top = y;
    pb.height = height;
    pb.firstItem = int(m_page->items.size());
    m_page->bands.append(pb);
    for (const auto &o : band->objects)
        placeObject(o.get(), m_left + band->left, y, height, band->stretched);
}

// startNewPage breaks only on a page that already holds content. An overflowing band moves to a
// new page unless the page is empty, where it is placed and may run past the bottom. The height is
// measured again on the new page because values such as Page# have changed. A child band follows
// directly, but only when it really is a Child band.
void Engine::Impl::showBand(Band *band)
{
    if (!band || !band->visible)
        return;
    if (band->startNewPage && !pageIsEmpty())
        newPage();
    double h = bandHeight(band);
    if (m_y + h > m_freeBottom + kEps && !pageIsEmpty()) {
        newPage();
        h = bandHeight(band);
    }
    placeBand(band, m_y, h);
    m_y += h;
    if (!band->child.isEmpty()) {
        Band *c = m_design.FindBand(band->child);
        if (c && c != band && c->kind == BandKind::Child)
            showBand(c);
    }
}

// The order on a new page is fixed: page objects, overlays at the top of the printable area, the
// title (on the first page of this design page only), the page header, then the reprinted headers
// of open runs. Per-page totals are cleared before any band is placed.
void Engine::Impl::startPage()
{
    // maxPages bounds the output, so a band that keeps forcing new pages ends in an error rather
    // than running on.
    if (int(m_out->pages.size()) >= m_options.maxPages)
        fail(QString(), QStringLiteral("rapor %1 sayfadan uzun").arg(m_options.maxPages));
    const Page *p = m_plan->page;
    PreparedPage page;
    page.widthMm = p->paperWidth;
    page.heightMm = p->paperHeight;
    page.landscape = p->landscape;
    // A page holds about as many items as the one before it.
    if (!m_out->pages.isEmpty())
        page.items.reserve(m_out->pages.last().items.size());
    m_out->pages.append(std::move(page));
    m_page = &m_out->pages.last();
    ++m_pageNo;
    ++m_pageInPlan;
    m_left = p->leftMargin * kUnitsPerMm;
    m_top = p->topMargin * kUnitsPerMm;
    m_bottom = (p->paperHeight - p->bottomMargin) * kUnitsPerMm;
    const Band *footer = m_plan->pageFooter;
    // Space is reserved for the page footer's designed height; endPage places it at that height.
    m_freeBottom = m_bottom - (footer && footer->visible ? footer->height : 0);
    m_y = m_top;
    resetTotals(Total::PerPage, nullptr);

    for (const auto &o : p->objects)
        placeObject(o.get(), m_left, m_top, 0, false);
    for (Band *ov : m_plan->overlays)
        if (ov->visible)
            placeBand(ov, m_top, ov->height);
    // The report title comes before the page header of the first page.
    if (m_pageInPlan == 1) {
        for (Band *b = m_plan->title; b && b->visible;) {
            const double h = bandHeight(b);
            placeBand(b, m_y, h);
            m_y += h;
            Band *c = b->child.isEmpty() ? nullptr : m_design.FindBand(b->child);
            b = (c && c != b && c->kind == BandKind::Child) ? c : nullptr;
        }
    }
    Band *header = m_plan->pageHeader;
    // Beyond the first page of a design page, the header always prints; on the first page only
    // with printOnFirstPage.
    if (header && header->visible && (m_pageInPlan > 1 || header->printOnFirstPage)) {
        const double h = bandHeight(header);
        placeBand(header, m_y, h);
        m_y += h;
    }
    // Moved again below, so headers reprinted for open runs also count as fresh space, and a page
    // holding only them is empty.
    m_freshY = m_y;
    // The lists running on: their headers marked to print again.
    for (DataNode *n : m_runStack) {
        if (n->header && n->header->visible && n->header->reprintOnNewPage) {
            const double h = bandHeight(n->header);
            placeBand(n->header, m_y, h);
            m_y += h;
        }
        for (const GroupNode &g : n->groups)
            if (g.started && g.header && g.header->visible && g.header->reprintOnNewPage) {
                const double h = bandHeight(g.header);
                placeBand(g.header, m_y, h);
                m_y += h;
            }
    }
    m_freshY = m_y;
}

// The footer is pinned to the bottom margin. On the last page it depends on printOnLastPage, and
// on a first page that is not the last on printOnFirstPage.
void Engine::Impl::endPage(bool last)
{
    Band *footer = m_plan->pageFooter;
    if (!footer || !footer->visible)
        return;
    if (last && !footer->printOnLastPage)
        return;
    if (m_pageInPlan == 1 && !footer->printOnFirstPage && !last)
        return;
    placeBand(footer, m_bottom - footer->height, footer->height);
}

void Engine::Impl::runData(DataNode *node)
{
    // The row count comes from the source's rows for this run. A band without a data set uses
    // rowCount. A band naming a data set it has no source for gets 0. With no rows, nothing
    // prints: no header, groups or footer.
    Source *s = node->source;
    const std::vector<int> *rows = nullptr;
    int count = 0;
    if (s) {
        rows = &s->RunRows();
        count = int(rows->size());
    } else if (node->band->dataSet.isEmpty()) {
        count = node->band->rowCount;
    }
    if (count == 0)
        return;

    resetTotals(Total::PerRun, node);
    const int outerLine = m_line;
    // A source may run inside itself (a detail over its own master's data set
    // is not possible, but two bands over one source are): keep its state.
    const bool wasRunning = s ? s->running : false;
    const std::vector<int> *oldRows = s ? s->rows : nullptr;
    const int oldPos = s ? s->pos : -1;
    if (s) {
        s->running = true;
        s->rows = rows;
        s->pos = 0;
    }
    m_line = 0;
    for (GroupNode &g : node->groups)
        g.started = false;

    // The header goes first; a page begun under it reprints it only once it stands.
    showBand(node->header);
    m_runStack.push_back(node);
    const size_t ng = node->groups.size();
    QStringList keys;
    keys.resize(qsizetype(ng));
    for (int i = 0; i < count; ++i) {
        if (s)
            s->pos = i;
        m_line = i + 1;
        // changed ends as the outermost group whose key differs from its last value, or that has
        // not started (every group on the first row); ng means no change.
        size_t changed = ng;
        for (size_t g = 0; g < ng; ++g) {
            GroupNode &gn = node->groups[g];
            QString key;
            if (gn.condition) {
                try {
                    key = ValueText(gn.condition->Evaluate(*this));
                } catch (const ExprError &e) {
                    fail(gn.header->name, e.message);
                }
            }
            keys[qsizetype(g)] = key;
            if (changed == ng && (!gn.started || key != gn.last))
                changed = g;
        }
        // Inner groups close first, with the previous row current, so their footers and totals
        // still see the group's last row. The changed group and every group inside it then reopen
        // with fresh totals. Example: groups Year and Month, and the month changes within a year:
        // changed is 1, so the Month footer prints, then the Month header.
        if (changed < ng) {
            if (i > 0) {
                if (s)
                    s->pos = i - 1;
                m_line = i;
                for (size_t g = ng; g-- > changed;) {
                    showBand(node->groups[g].footer);
                    node->groups[g].started = false;
                }
                if (s)
                    s->pos = i;
                m_line = i + 1;
            }
            for (size_t g = changed; g < ng; ++g) {
                GroupNode &gn = node->groups[g];
                gn.last = keys[qsizetype(g)];
                resetTotals(Total::PerGroup, &gn);
                showBand(gn.header);
                gn.started = true;
            }
        }
        // Each row prints the data band, adds it to its totals, then runs every child node for
        // this row.
        showBand(node->band);
        accumulate(node->band);
        for (DataNode *child : node->children)
            runData(child);
    }
    // The last row is made current again so the closing footers see it. Line# reads the row count.
    if (s)
        s->pos = count - 1;
    m_line = count;
    for (size_t g = ng; g-- > 0;) {
        showBand(node->groups[g].footer);
        node->groups[g].started = false;
    }
    showBand(node->footer);

    m_runStack.pop_back();
    if (s) {
        s->running = wasRunning;
        s->rows = oldRows;
        s->pos = oldPos;
    }
    m_line = outerLine;
}

// Each pass starts over: pages, images, the picture cache and all totals are cleared. Each design
// page then prints as its own section: a new page, its root data nodes, the summary, and the last
// footer.
void Engine::Impl::run(int totalPages)
{
    m_out->pages.clear();
    m_out->images.clear();
    for (auto &entry : m_objectPlans)
        entry.image = -2;
    for (const auto &t : m_totals)
        t->Clear();
    m_totalPages = totalPages;
    m_pageNo = 0;
    m_line = 0;
    m_runStack.clear();
    for (const PagePlan &plan : m_plans) {
        m_plan = &plan;
        m_pageInPlan = 0;
        startPage();
        for (DataNode *root : plan.roots)
            runData(root);
        showBand(plan.summary);
        endPage(true);
    }
}

// When TotalPages is used, the first pass runs with 0 to count the pages. The second pass then
// lays out again with that count. On any error the output is emptied and the message gains its
// prefix.
bool Engine::Impl::Prepare(PreparedReport *out, QString *error)
{
    m_out = out;
    out->printerName = m_design.printerName;
    out->designHasScript = m_design.HasScript();
    try {
        buildSources();
        buildPlans();
        resolveTotals();
        run(0);
        if (m_usesTotalPages)
            run(int(out->pages.size()));
    } catch (const ExprError &e) {
        out->pages.clear();
        out->images.clear();
        if (error)
            *error = QStringLiteral("Rapor hazırlanamadı: ") + e.message;
        return false;
    }
    return true;
}

Engine::Engine(const Design &design, const QList<SourceBinding> &sources, const PrepareOptions &options)
    : d(std::make_unique<Impl>(design, sources, options))
{
}

Engine::~Engine() = default;

bool Engine::Prepare(PreparedReport *out, QString *error)
{
    return d->Prepare(out, error);
}

// A one-call form that builds a temporary engine.
bool PrepareReport(const Design &design, const QList<SourceBinding> &sources, PreparedReport *out, QString *error,
                   const PrepareOptions &options)
{
    Engine engine(design, sources, options);
    return engine.Prepare(out, error);
}

// ---- Measures and dumps ----------------------------------------------------------------

double EstimatedTextMeasure(const QString &text, const Font &font, double width, bool wordWrap)
{
    const double h = font.height;
    const double charWidth = std::max(0.55 * h, 0.1);
    const int perLine = std::max(1, int((width - 2 * kGapX) / charWidth));
    int lines = 0;
    for (const QString &para : text.split(QLatin1Char('\n'))) {
        if (!wordWrap || para.size() <= perLine) {
            ++lines;
            continue;
        }
        // Words onto lines of at most perLine characters.
        int used = 0;
        int paraLines = 1;
        for (const QString &word : para.split(QLatin1Char(' '))) {
            const int w = int(word.size());
            if (used == 0) {
                used = w;
            } else if (used + 1 + w <= perLine) {
                used += 1 + w;
            } else {
                ++paraLines;
                used = w;
            }
            // A word longer than a line is split over as many lines as it fills.
            while (used > perLine) {
                ++paraLines;
                used -= perLine;
            }
        }
        lines += paraLines;
    }
    return lines * h * 1.2 + 2 * kGapY;
}

// The family is mapped through ReportFamilyFor, and the pixel size is kept at least 1.
QFont ToQFont(const Font &f)
{
    QFont q(programfonts::ReportFamilyFor(f.name));
    q.setPixelSize(std::max(1, f.height));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    return q;
}

double DefaultTextMeasure(const QString &text, const Font &font, double width, bool wordWrap)
{
    // Qt font metrics need a QGuiApplication, so without one the estimate is used instead.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return EstimatedTextMeasure(text, font, width, wordWrap);
    QFontMetricsF fm(ToQFont(font));
    const int flags = wordWrap ? int(Qt::TextWordWrap) : 0;
    // The layout box is 1e6 high, so only the width limits wrapping.
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(1.0, width - 2 * kGapX), 1.0e6), flags, text);
    return r.height() + 2 * kGapY;
}

// One line per page header ("page 1/2 210x297 portrait"), then its items. Items before the first
// band are the page's own objects, printed first. Each band line is followed by the items from its
// firstItem up to the next band's.
QStringList PreparedReport::DumpLines() const
{
    QStringList out;
    for (int p = 0; p < pages.size(); ++p) {
        const PreparedPage &page = pages.at(p);
        out << QStringLiteral("page %1/%2 %3x%4 %5")
                   .arg(p + 1)
                   .arg(pages.size())
                   .arg(QString::number(page.widthMm, 'g', 6), QString::number(page.heightMm, 'g', 6),
                        page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        auto item = [&out, this](const PageItem &it) {
            const QRectF &r = it.rect;
            switch (it.kind) {
            case PageItem::Text:
                out << QStringLiteral("  text %1 %2,%3 %4x%5 %6%7")
                           .arg(it.name, Num(r.left()), Num(r.top()), Num(r.width()), Num(r.height()), Quoted(it.text),
                                it.fill.isValid() ? QStringLiteral(" fill=") + it.fill.name() : QString());
                break;
            case PageItem::Picture: {
                QString what = QStringLiteral("none");
                if (it.image >= 0 && it.image < images.size())
                    what = QStringLiteral("%1x%2").arg(images.at(it.image).width()).arg(images.at(it.image).height());
                out << QStringLiteral("  picture %1 %2,%3 %4x%5 image=%6")
                           .arg(it.name, Num(r.left()), Num(r.top()), Num(r.width()), Num(r.height()), what);
                break;
            }
            case PageItem::Line:
                out << QStringLiteral("  line %1 %2,%3 %4,%5")
                           .arg(it.name, Num(r.left()), Num(r.top()), Num(r.right()), Num(r.bottom()));
                break;
            case PageItem::Rect:
                out << QStringLiteral("  rect %1 %2,%3 %4x%5")
                           .arg(it.name, Num(r.left()), Num(r.top()), Num(r.width()), Num(r.height()));
                break;
            }
        };
        const int firstBandItem = page.bands.isEmpty() ? int(page.items.size()) : page.bands.first().firstItem;
        for (int i = 0; i < firstBandItem; ++i)
            item(page.items.at(i));
        for (int b = 0; b < page.bands.size(); ++b) {
            const PlacedBand &pb = page.bands.at(b);
            out << QStringLiteral(" band %1 y=%2 h=%3").arg(pb.name, Num(pb.top), Num(pb.height));
            const int end = b + 1 < page.bands.size() ? page.bands.at(b + 1).firstItem : int(page.items.size());
            for (int i = pb.firstItem; i < end; ++i)
                item(page.items.at(i));
        }
    }
    return out;
}

// The texts of one page's memo items, split into lines, skipping empty texts. A page number out of
// range gives an empty list.
QStringList PreparedReport::TextLines(int page) const
{
    QStringList out;
    if (page < 0 || page >= pages.size())
        return out;
    for (const PageItem &it : pages.at(page).items)
        if (it.kind == PageItem::Text && !it.text.isEmpty())
            out << it.text.split(QLatin1Char('\n'));
    return out;
}

}  // namespace fr3
