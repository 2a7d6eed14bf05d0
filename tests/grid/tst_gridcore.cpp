// The headless core of the grid data window, on both engines: the list query
// with its filters (the customer list example), the grid's filter as SQL,
// tabs, the branch filter, titles and opening modes, rights, the record
// actions (copy, delete of a referenced row, required fields, save, cancel,
// selection) and the configuration row in FORMLAR.
#include "grid/DataWindowCore.h"
#include "grid/FormConfig.h"
#include "grid/GridFilter.h"
#include "grid/GridRights.h"
#include "grid/ListDataSet.h"
#include "core/base/Prompter.h"
#include "grid/RecordOps.h"
#include "core/session/SchemaBuilder.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"

#include <QtTest>

namespace {

using testsql::Exec;
using testsql::Count;

// Walks the set from First to Eof and collects the field as text in row order, so tests can
// compare the rows a query found against an ordered list of codes. It leaves the cursor at Eof,
// and an empty set gives an empty list.
QStringList Column(TDDSet &ds, const QString &field)
{
    QStringList values;
    for (ds.First(); !ds.Eof(); ds.Next())
        values << ds.AsString(field);
    return values;
}

// Customers of the example: a city and a date beside the catalogue's columns.
bool SeedCustomers()
{
    // Both columns are added before any insert, because every insert below names SEHIR and TARIH.
    // If either ALTER fails, the function returns false and nothing is inserted.
    if (!Exec(QStringLiteral("ALTER TABLE MUSTERI ADD TARIH DATETIME")) ||
        !Exec(QStringLiteral("ALTER TABLE MUSTERI ADD SEHIR NVARCHAR(25)")))
        return false;
    struct Row {
        int id;
        const char *kodu, *unvan, *sehir;
        QDate tarih;
    };
    const Row rows[] = {
        {1, "M001", "ABC Gıda", "ANKARA", QDate(2008, 5, 3)},
        {2, "M002", "abaküs Ltd", "ANKARA", QDate(2008, 5, 31)},
        {3, "M003", "ABD Tekstil", "İZMİR", QDate(2008, 5, 10)},
        {4, "M004", "Abant Otel", "ANKARA", QDate(2008, 6, 1)},
        {5, "M005", "Bursa Işık", "ANKARA", QDate(2008, 5, 12)},
        {6, "M006", "O'Brien Pub", "İSTANBUL", QDate(2008, 5, 12)},
        {7, "M007", "ışıklar Cafe", "İSTANBUL", QDate(2008, 4, 30)},
        {8, "M008", "Trueman Bar", "ANKARA", QDate(2008, 5, 20)},
    };
    // Each row derives its other values from its id. IPTAL is id % 2, so odd ids get 1. INDORAN is
    // id * 5, so M006 gets 30. HLIMITI is id * 2.5, so M005 gets 12.5. TARIH falls at 14:30 and
    // BAS at 09:15 on the row's date. The expected lists in filterConditions_data rest on these
    // numbers.
    for (const Row &r : rows) {
        if (!Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,SEHIR,TARIH,IPTAL,INDORAN,HLIMITI,BAS) "
                                 "VALUES (?,?,?,?,?,?,?,?,?)"),
                  {r.id, QString::fromUtf8(r.kodu), QString::fromUtf8(r.unvan), QString::fromUtf8(r.sehir),
                   QDateTime(r.tarih, QTime(14, 30)), r.id % 2, r.id * 5, r.id * 2.5,
                   QDateTime(r.tarih, QTime(9, 15))}))
            return false;
    }
    // M007 had IPTAL 1 from 7 % 2 and is rewritten to -1. The "flag true" row still finds it,
    // because the condition there is IPTAL <> 0.
    return Exec(QStringLiteral("UPDATE MUSTERI SET IPTAL=-1 WHERE MUSTERIID=7"));
}

// A list window's core over a list data set.
struct Window {
    // list is declared before core, so it is constructed first and core receives the address of a
    // live data set.
    TListDataSet list{FSDM->DB};
    DataWindowCore core{&list};
    explicit Window(const QString &table, const QString &order = QString())
    {
        list.eTableName = table;
        list.eOrder = order;
        core.State().formName = QStringLiteral("FTest");
        core.State().caption = QStringLiteral("Test Listesi");
    }
};

// Builds the column description a filter entry is parsed against. The display format is empty
// unless one is passed.
gridfilter::ColumnInfo Info(const QString &field, schema::ColType type, const QString &format = QString())
{
    gridfilter::ColumnInfo c;
    c.field = field;
    c.type = type;
    c.displayFormat = format;
    return c;
}

// Gives the engine's own date literal, so expected SQL text can be compared on either engine.
QString Dt(int y, int m, int d)
{
    return SQLDate(QDate(y, m, d));
}

}  // namespace

// Qt Test runs each private slot as one test. A slot with a matching _data slot runs once per
// newRow and reads that row's columns with QFETCH.
class TstGridCore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listQueryText();
    void customerListExample();
    void filterConditions_data();
    void filterConditions();
    void filterTree();
    void tabs_data();
    void tabs();
    void tabsFromConfiguration();
    void branchFilter();
    void titlesAndModes_data();
    void titlesAndModes();
    void rightsMatrix_data();
    void rightsMatrix();
    void rightsFromRows();
    void copyExclusions();
    void referencedRowCannotBeDeleted();
    void requiredFields();
    void saveAndCancelByMode();
    void selectionMode();
    void formRow();
    void formUpgradeKeepsFilters();
    void labelEntries_data();
    void labelEntries();
    void resetDesign();
};

void TstGridCore::listQueryText()
{
    // Checks that ListQuery::Of reproduces BuildSelect in three cases: a plain ordered query with
    // a top, then one with the fixed, user and branch filters plus columns and distinct, then the
    // same with foNotUseUserFilter.
    TDDSet ds(nullptr);
    ds.eTableName = QStringLiteral("MUSTERI");
    ds.eOrder = QStringLiteral("KODU");
    ds.eTop = QStringLiteral("1000");
    QCOMPARE(ListQuery::Of(ds).Text(), ds.BuildSelect());
    ds.eFilter = QStringLiteral("IPTAL=0");
    ds.eFilterUser = QStringLiteral("KODU LIKE 'M%'");
    ds.eFilterSube = QStringLiteral(" 1=1 ");
    ds.eColumns = QStringLiteral("KODU,UNVAN");
    ds.eDistinct = true;
    QCOMPARE(ListQuery::Of(ds).Text(), ds.BuildSelect());
    ds.eFilterOptions = TDDSet::foNotUseUserFilter;
    QCOMPARE(ListQuery::Of(ds).Text(), ds.BuildSelect());

    // In a hand-built query, PageText(400, 200, {KODU}) appends the key column after the order and
    // pages with LIMIT 200 OFFSET 400. CountText keeps the same WHERE but drops the order.
    ListQuery q;
    q.table = QStringLiteral("URUN");
    q.conditions = {QStringLiteral("GRUP='10'")};
    q.order = QStringLiteral("ADI");
    QCOMPARE(q.PageText(400, 200, {QStringLiteral("KODU")}),
             QStringLiteral("SELECT  * FROM [URUN] WHERE ( (GRUP='10') ) ORDER BY ADI, KODU LIMIT 200 OFFSET 400"));
    QCOMPARE(q.CountText(), QStringLiteral("SELECT COUNT(*) FROM [URUN] WHERE ( (GRUP='10') )"));
}

// The customer list: ordered by KODU, limited to 1000 rows, with a date column
// and a tab column; the same rows on both engines.
void TstGridCore::customerListExample()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Window w(QStringLiteral("MUSTERI"), QStringLiteral("KODU"));
    FormSettings &s = w.core.State().settings;
    // maxRecords shows up as TOP 1000 only while no condition applies. The later steps check that
    // it disappears once any filter is set.
    s.maxRecords = 1000;
    s.dateField = QStringLiteral("TARIH");
    s.tabField = QStringLiteral("SEHIR");

    // The date bar is shown, but first and last are left unset, so no date condition is made. The
    // query is the bare TOP 1000 ordered by KODU and returns all 8 rows.
    DataWindowCore::FilterInputs none;
    none.dateBarShown = true;
    QVERIFY(w.core.ApplyFilter(none));
    QCOMPARE(w.list.CommandText, QStringLiteral("SELECT TOP 1000  * FROM [MUSTERI] ORDER BY KODU "));
    QCOMPARE(w.list.RecordCount(), 8);

    // A strip entry of AB on a text column becomes a prefix LIKE 'AB%'.
    w.core.SetGridFilter(gridfilter::StripFilter({{Info(QStringLiteral("UNVAN"), schema::ColType::Text), QStringLiteral("AB")}}));
    QCOMPARE(w.core.State().gridFilter, QStringLiteral(" (UNVAN  LIKE  'AB%')"));
    DataWindowCore::FilterInputs may = none;
    may.first = QDate(2008, 5, 1);
    may.last = QDate(2008, 5, 31);
    // The "&2 " accelerator prefix is dropped from the caption, and the rest is quoted against the
    // tab field SEHIR.
    w.core.ChooseTab(QStringLiteral("&2 ANKARA"));
    QCOMPARE(w.core.State().tabFilter, QStringLiteral("SEHIR='ANKARA'"));
    QVERIFY(w.core.ApplyFilter(may));
    // The expected WHERE joins the grid filter, the date BETWEEN and the tab condition with AND,
    // in that order.
    const QString expected = QStringLiteral("SELECT  * FROM [MUSTERI] WHERE ( ( (UNVAN  LIKE  'AB%') AND (TARIH BETWEEN ") +
                             Dt(2008, 5, 1) + QStringLiteral(" AND ") + Dt(2008, 5, 31) +
                             QStringLiteral(") AND SEHIR='ANKARA') ) ORDER BY KODU ");
    QCOMPARE(w.list.CommandText, expected);
    // Only on the server engine is the literal form also compared as fixed text. On the other
    // engine the Dt form alone is checked.
    if (testenv::IsServer())
        QCOMPARE(expected, QStringLiteral("SELECT  * FROM [MUSTERI] WHERE ( ( (UNVAN  LIKE  'AB%') AND (TARIH BETWEEN "
                                          "'05.01.2008' AND '05.31.2008') AND SEHIR='ANKARA') ) ORDER BY KODU "));
    // The limit is gone because conditions apply. Of the five AB-prefixed names, M003 fails the
    // city test and M004 falls in the next month. M002 matches the prefix case-insensitively and
    // is in ANKARA, but its 14:30 on the last day lies past the upper bound, which leaves M001.
    QVERIFY(w.list.eTop.isEmpty());
    // "ABC Gıda" (3 May) and "abaküs Ltd" (31 May, before midnight is not
    // compared: BETWEEN takes the dates as days).
    QCOMPARE(Column(w.list, QStringLiteral("KODU")), (QStringList{QStringLiteral("M001")}));

    // The tab alone also drops the limit; "HEPSI" gives it back.
    w.core.SetGridFilter({});
    // Once the grid filter and the stored date condition are cleared, only the tab condition
    // remains.
    w.core.State().dateFilter.clear();
    DataWindowCore::FilterInputs noDates;
    QVERIFY(w.core.ApplyFilter(noDates));
    QVERIFY(w.list.eTop.isEmpty());
    // These are the five ANKARA customers in KODU order.
    QCOMPARE(Column(w.list, QStringLiteral("KODU")),
             (QStringList{QStringLiteral("M001"), QStringLiteral("M002"), QStringLiteral("M004"), QStringLiteral("M005"),
                          QStringLiteral("M008")}));
    // The "HEPSI" caption clears the tab condition. With no condition left, eTop returns to
    // maxRecords.
    w.core.ChooseTab(QStringLiteral("&0 HEPSI"));
    QVERIFY(w.core.ApplyFilter(noDates));
    QCOMPARE(w.list.eTop, QStringLiteral("1000"));
    QCOMPARE(w.list.RecordCount(), 8);
}

void TstGridCore::filterConditions_data()
{
    // Each row gives the column, its type, the text a user types, the expected SQL, and the
    // customers the condition should find.
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sql");      // {D:yyyy-MM-dd} stands for the engine's date literal
    QTest::addColumn<QStringList>("codes"); // the customers it finds (KODU); "-" for no condition
    // The enum values are carried as int, because the QTest data columns are declared as int.
    const int text = int(schema::ColType::Text), flag = int(schema::ColType::Flag),
              small = int(schema::ColType::SmallInt), fl = int(schema::ColType::Float),
              dt = int(schema::ColType::DateTime);
    QTest::newRow("prefix") << "UNVAN" << text << "ab" << " (UNVAN  LIKE  'ab%')"
                            << QStringList{"M001", "M002", "M003", "M004"};
    QTest::newRow("wildcard typed") << "UNVAN" << text << "%şık%" << " (UNVAN  LIKE  '%şık%')"
                                    << QStringList{"M005", "M007"};
    QTest::newRow("Turkish letters") << "UNVAN" << text << "ışık" << " (UNVAN  LIKE  'ışık%')" << QStringList{"M007"};
    QTest::newRow("quote") << "UNVAN" << text << "O'Brien" << " (UNVAN  LIKE  'O''Brien%')" << QStringList{"M006"};
    // Quotes are doubled, so the whole text is one LIKE value. No customer name matches it, so the
    // list is empty.
    QTest::newRow("injection stays a value")
        << "UNVAN" << text << "' OR '1'='1" << " (UNVAN  LIKE  ''' OR ''1''=''1%')" << QStringList{};
    QTest::newRow("true inside a word") << "UNVAN" << text << "Trueman" << " (UNVAN  LIKE  'Trueman%')"
                                        << QStringList{"M008"};
    QTest::newRow("true as a text") << "UNVAN" << text << "True" << " (UNVAN  LIKE  'True%')" << QStringList{"M008"};
    QTest::newRow("equal") << "KODU" << text << "=M003" << " (KODU = 'M003')" << QStringList{"M003"};
    QTest::newRow("not equal") << "SEHIR" << text << "<>ANKARA" << " (SEHIR <> 'ANKARA')"
                               << QStringList{"M003", "M006", "M007"};
    // The seed never writes NOTE, so IS NULL finds all eight rows and IS NOT NULL finds none.
    QTest::newRow("empty") << "NOTE" << text << "=" << " (NOTE IS NULL)"
                           << QStringList{"M001", "M002", "M003", "M004", "M005", "M006", "M007", "M008"};
    QTest::newRow("not empty") << "NOTE" << text << "<>" << " (NOTE IS NOT NULL)" << QStringList{};
    // A ';' separates alternatives that are ORed. Each alternative keeps its own form: a prefix
    // LIKE, or "=" for equality.
    QTest::newRow("any of") << "KODU" << text << "M001;=M004" << " ( (KODU  LIKE  'M001%') OR  (KODU = 'M004'))"
                            << QStringList{"M001", "M004"};
    // The number is compared as a quoted value. INDORAN is id * 5, so >= 30 keeps ids 6, 7 and 8,
    // and the range 10..20 keeps ids 2, 3 and 4.
    QTest::newRow("number") << "INDORAN" << small << ">=30" << " (INDORAN >= '30')" << QStringList{"M006", "M007", "M008"};
    QTest::newRow("number range") << "INDORAN" << small << "10..20" << " (INDORAN BETWEEN '10' AND '20')"
                                  << QStringList{"M002", "M003", "M004"};
    // Text that does not parse for the column type has the sentinel "-" as its expected list. The
    // test then expects no node and the invalid flag set.
    QTest::newRow("not a number") << "INDORAN" << small << "abc" << "" << QStringList{"-"};
    // The comma is read as a decimal point: 12,5 becomes 12.5, which is HLIMITI of id 5.
    QTest::newRow("decimal comma") << "HLIMITI" << fl << "12,5" << " (HLIMITI = '12.5')" << QStringList{"M005"};
    // "True" on a flag gives IPTAL <> 0, so the odd ids plus M007 (now -1) match. "hayır" gives
    // the false form, which treats NULL as 0.
    QTest::newRow("flag true") << "IPTAL" << flag << "True" << " (IPTAL <> 0)" << QStringList{"M001", "M003", "M005", "M007"};
    QTest::newRow("flag false") << "IPTAL" << flag << "hayır" << " (ISNULL(IPTAL,0) = 0)"
                                << QStringList{"M002", "M004", "M006", "M008"};
    // On a number column "true" becomes -1, and no INDORAN equals it.
    QTest::newRow("number true") << "INDORAN" << small << "true" << " (INDORAN = '-1')" << QStringList{};
    // A single day on a date-time column becomes a half-open range from that day to the next, so
    // M005 and M006, both at 09:15 on that day, match.
    QTest::newRow("a day of a date-time") << "BAS" << dt << "12.05.2008"
                                          << " (BAS>= {D:2008-05-12} AND BAS< {D:2008-05-13})"
                                          << QStringList{"M005", "M006"};
    // The upper bound is midnight of the last day. M003 at 09:15 on that day falls outside,
    // leaving only M001.
    QTest::newRow("date range") << "BAS" << dt << "01.05.2008..10.05.2008"
                                << " (BAS BETWEEN {D:2008-05-01} AND {D:2008-05-10})" << QStringList{"M001"};
    // ">" compares against midnight of the given day, so M002 at 09:15 on that same day counts,
    // along with M004 from the next month.
    QTest::newRow("date after") << "BAS" << dt << ">31.05.2008" << " (BAS> {D:2008-05-31})"
                                << QStringList{"M002", "M004"};
    QTest::newRow("not a date") << "BAS" << dt << "32.13.2008" << "" << QStringList{"-"};
}

void TstGridCore::filterConditions()
{
    QFETCH(QString, field);
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, sql);
    QFETCH(QStringList, codes);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());

    bool invalid = false;
    const auto node = gridfilter::ParseFilterEntry(typed, Info(field, schema::ColType(type)), &invalid);
    // The sentinel row expects a parse failure: no node, and the invalid flag raised.
    if (codes == QStringList{QStringLiteral("-")}) {
        QVERIFY(!node);
        QVERIFY(invalid);
        return;
    }
    QVERIFY(node);
    gridfilter::Group root;
    root.items.push_back(*node);
    QString wanted = sql;
    // Each {D:y-m-d} placeholder is replaced by Dt's literal. The loop matches again from the
    // start after every replacement until none is left.
    static const QRegularExpression date(QStringLiteral("\\{D:(\\d+)-(\\d+)-(\\d+)\\}"));
    for (auto m = date.match(wanted); m.hasMatch(); m = date.match(wanted))
        wanted.replace(m.capturedStart(), m.capturedLength(),
                       Dt(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()));
    // The single parsed node is wrapped in a root group, because GridFilterToSQL works on a group.
    const QString where = gridfilter::GridFilterToSQL(root);
    QCOMPARE(where, wanted);

    // The condition runs on the engine and finds the same customers on both.
    Window w(QStringLiteral("MUSTERI"), QStringLiteral("KODU"));
    w.core.SetGridFilter(root);
    // The same condition then runs through the window. The Count afterwards confirms that
    // filtering only reads: all 8 rows are still there.
    QVERIFY(w.core.ApplyFilter({}));
    QCOMPARE(Column(w.list, QStringLiteral("KODU")), codes);
    QCOMPARE(Count(QStringLiteral("MUSTERI")), 8);
}

void TstGridCore::filterTree()
{
    using namespace gridfilter;
    // With no op set, a text condition gives a prefix LIKE, as the expected SQL shows.
    Condition a;
    a.field = QStringLiteral("UNVAN");
    a.values = {QStringLiteral("AB")};
    Condition b;
    b.field = QStringLiteral("KODU");
    b.op = Op::Equal;
    b.exact = true;
    b.values = {QStringLiteral("M1")};
    Condition t;
    t.field = QStringLiteral("SAAT");
    // The date-time condition with an HH:MM format compares by time of day, as the 10:30 case
    // below shows.
    t.type = schema::ColType::DateTime;
    t.displayFormat = QStringLiteral("HH:MM");
    t.values = {QTime(0, 0)};

    Group inner;
    inner.op = BoolOp::Or;
    inner.items = {Node::Of(a), Node::Of(b)};
    Group root;
    root.op = BoolOp::NotAnd;
    // The NotAnd root wraps its AND-joined children in NOT( ... ). The inner Or group is put in
    // parentheses as one item.
    root.items = {Node::Of(inner), Node::Of(t), Node::Of(b)};
    // The time at midnight adds nothing, and its word goes with it.
    QCOMPARE(GridFilterToSQL(root),
             QStringLiteral("NOT ( ( (UNVAN  LIKE  'AB%') OR  (KODU = 'M1')) AND  (KODU = 'M1'))"));
    t.values = {QTime(10, 30)};
    // A non-midnight time compares the column converted to text style 8 against the engine's time
    // literal.
    QCOMPARE(FilterListToSQL(Group{BoolOp::And, {Node::Of(t)}}),
             QStringLiteral(" (CONVERT(NVARCHAR(10),SAAT,8)= ") + SQLTime(QTime(10, 30)) + QLatin1Char(')'));

    // A condition on a lookup's display column becomes an IN subquery. It selects the key from the
    // lookup table where the display column matches, and it filters the list's own GRUP column.
    Condition look;
    look.field = QStringLiteral("GRUPADI");
    look.lookup = Lookup{QStringLiteral("GRUP"), QStringLiteral("KODU"), QStringLiteral("URUNGRUP"), QStringLiteral("ADI")};
    look.op = Op::Like;
    look.values = {QStringLiteral("Çor")};
    QCOMPARE(FilterListToSQL(Group{BoolOp::And, {Node::Of(look)}}),
             QStringLiteral("(GRUP IN (SELECT KODU FROM URUNGRUP WHERE  (ADI  LIKE  'Çor%' ))) "));
    // For NotOr only the joining word OR comes back, since the NOT is placed around the whole
    // group separately.
    QCOMPARE(FilterBoolWord(BoolOp::NotOr), QStringLiteral("OR"));
    // An empty group gives no SQL text at all.
    QVERIFY(GridFilterToSQL(Group{}).isEmpty());
}

void TstGridCore::tabs_data()
{
    QTest::addColumn<QString>("tabField");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("condition");
    // The "&n " prefix is dropped. HEPSI, or a caption reading ALL CITIES, gives no condition.
    // Text after a single ':' is a description and is not part of the value.
    QTest::newRow("all") << "SEHIR" << "&0 HEPSI" << "";
    QTest::newRow("all in English") << "SEHIR" << "&3 ALL CITIES" << "";
    QTest::newRow("value") << "SEHIR" << "&2 ANKARA" << "SEHIR='ANKARA'";
    QTest::newRow("Turkish letters") << "SEHIR" << "&4 İZMİR" << "SEHIR='İZMİR'";
    QTest::newRow("with a description") << "SEHIR" << "&5 İSTANBUL: Avrupa yakası" << "SEHIR='İSTANBUL'";
    QTest::newRow("quote") << "SEHIR" << "&6 O'Brien" << "SEHIR='O''Brien'";
    QTest::newRow("injection") << "SEHIR" << "&7 x' OR '1'='1" << "SEHIR='x'' OR ''1''=''1'";
    // On INDORAN, the value before "::" is used unquoted when it is a number. Otherwise it is kept
    // as a quoted value, so "1 OR 1=1" cannot join the SQL.
    QTest::newRow("number") << "INDORAN" << "&1 15:: on beş" << "INDORAN=15";
    QTest::newRow("not a number stays a value") << "INDORAN" << "&1 1 OR 1=1:: hepsi" << "INDORAN='1 OR 1=1'";
}

void TstGridCore::tabs()
{
    QFETCH(QString, tabField);
    QFETCH(QString, caption);
    QFETCH(QString, condition);
    // A workspace is started because Dt, and the date tab below, both need the engine's date
    // literal.
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QCOMPARE(recordops::TabCondition(caption, tabField), condition);
    // A date tab caption is read day first, so 05.01.2008 means the fifth day of the first month,
    // matching Dt(2008, 1, 5).
    QCOMPARE(recordops::TabCondition(QStringLiteral("&1 05.01.2008"), QStringLiteral("TARIH")),
             QStringLiteral("TARIH=") + Dt(2008, 1, 5));
}

void TstGridCore::tabsFromConfiguration()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    // Without a tab field there are no tabs, whatever captions are given.
    QVERIFY(recordops::TabCaptions(FSDM->DB, QString(), QString(), QStringLiteral("A\nB")).isEmpty());
    // The caption text is split on CR/LF, and "&0 HEPSI" is put in front.
    QCOMPARE(recordops::TabCaptions(FSDM->DB, QStringLiteral("SEHIR"), QString(), QStringLiteral("&1 ANKARA\r\n&2 İZMİR")),
             (QStringList{QStringLiteral("&0 HEPSI"), QStringLiteral("&1 ANKARA"), QStringLiteral("&2 İZMİR")}));
    // When a query is given, its rows replace the caption text. The values are numbered from &1,
    // and the query's WHERE keeps ANKARA out.
    QCOMPARE(recordops::TabCaptions(FSDM->DB, QStringLiteral("SEHIR"),
                                    QStringLiteral("SELECT DISTINCT SEHIR FROM MUSTERI WHERE SEHIR<>'ANKARA' ORDER BY SEHIR"),
                                    QStringLiteral("&1 yok")),
             (QStringList{QStringLiteral("&0 HEPSI"), QStringLiteral("&1 İSTANBUL"), QStringLiteral("&2 İZMİR")}));
    // Each tab, chosen, lists its own customers.
    Window w(QStringLiteral("MUSTERI"), QStringLiteral("KODU"));
    w.core.State().settings.tabField = QStringLiteral("SEHIR");
    // Choosing İSTANBUL lists M006 and M007, the two seeded customers in that city.
    w.core.ChooseTab(QStringLiteral("&1 İSTANBUL"));
    QVERIFY(w.core.ApplyFilter({}));
    QCOMPARE(Column(w.list, QStringLiteral("KODU")), (QStringList{QStringLiteral("M006"), QStringLiteral("M007")}));
}

void TstGridCore::branchFilter()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // Makes a column predicate from a copied list, standing in for the list's real columns.
    auto has = [](QStringList columns) { return [columns](const QString &c) { return columns.contains(c); }; };

    recordops::BranchInputs in;
    // With SUBEID and SUBEKODU present and the box shown, the user's code A turns into a subquery
    // that maps branch codes to SUBEID. It follows a constant 1=1 term.
    in.hasColumn = has({QStringLiteral("SUBEID"), QStringLiteral("SUBEKODU")});
    in.boxShown = true;
    in.userCodes = QStringLiteral("A");
    QCOMPARE(recordops::BranchFilter(in),
             QStringLiteral(" 1=1  AND  (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A') )) "));
    // With the box hidden and no user codes, no branch condition is made.
    in.boxShown = false;
    in.userCodes.clear();
    QVERIFY(recordops::BranchFilter(in).isEmpty());

    // OR-ed code conditions keep their meaning when joined with the user's own.
    in.hasColumn = has({QStringLiteral("KSKODU")});
    in.boxShown = true;
    // The box codes come with surrounding commas. Each code set becomes a LIKE on ',code,' or an
    // empty KSKODU, and the box and user sets are each put in parentheses before the AND.
    in.boxCodes = QStringLiteral(",A,");
    in.userCodes = QStringLiteral("B");
    QCOMPARE(recordops::BranchFilter(in),
             QStringLiteral("((KSKODU LIKE '%,A,%') OR  ISNULL(KSKODU,'')='') AND ((KSKODU LIKE '%,B,%') OR  ISNULL(KSKODU,'')='')"));
    // A code with a quote stays a value; a list with only SUBEKODU is filtered by it.
    in.hasColumn = has({QStringLiteral("SUBEKODU")});
    // The commas around the box code are stripped and its quote doubled. With only SUBEKODU
    // present, the filter is a plain IN on it.
    in.boxCodes = QStringLiteral(",O'X,");
    in.userCodes.clear();
    QCOMPARE(recordops::BranchFilter(in), QStringLiteral(" (SUBEKODU IN ('O''X')) "));

    // On the engine: users seen at branch A (or at every branch).
    QVERIFY(Exec(QStringLiteral("INSERT INTO [USER] (KODU,ADI,SKODU) VALUES ('U1','Bir',',A,')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO [USER] (KODU,ADI,SKODU) VALUES ('U2','İki',',B,')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO [USER] (KODU,ADI,SKODU) VALUES ('U3','Üç','')")));
    Window w(QStringLiteral("USER"), QStringLiteral("KODU"));
    // The box shows A while the user may see A and B, so U1 and the branch-less U3 are listed and
    // U2 is not.
    DataWindowCore::FilterInputs f;
    f.branchBoxShown = true;
    f.branchBoxCodes = QStringLiteral(",A,");
    f.userBranchCodes = QStringLiteral("A,B");
    QVERIFY(w.core.ApplyFilter(f));
    QStringList codes = Column(w.list, QStringLiteral("KODU"));
    // Empty codes are dropped, and only the three inserted codes are checked, so other USER rows
    // do not affect the result.
    codes.removeAll(QString());
    QVERIFY(codes.contains(QStringLiteral("U1")));
    QVERIFY(!codes.contains(QStringLiteral("U2")));
    QVERIFY(codes.contains(QStringLiteral("U3")));
}

void TstGridCore::titlesAndModes_data()
{
    // Mode 0 is the list, 1 the record page and 2 the detail.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("detailTitle");
    QTest::addColumn<QString>("title");
    QTest::newRow("list") << 0 << ":ADI Kartı" << "Ürünler";
    QTest::newRow("record") << 1 << ":ADI Kartı" << "Mercimek Çorbası Kartı";
    QTest::newRow("record, no detail title") << 1 << "" << "Ürün Kaydı";
    QTest::newRow("detail") << 2 << "Ürün :ADI - :KODU" << "Ürün Mercimek Çorbası - C01";
    // A field reference runs up to the next blank. "KODU)" is no field, so it expands to nothing
    // and leaves "( Mercimek Çorbası".
    QTest::newRow("reference runs to the blank") << 2 << "(:KODU) :ADI" << "( Mercimek Çorbası";
    // An unknown field expands to nothing, which leaves the two surrounding blanks side by side.
    QTest::newRow("unknown field") << 2 << "Ürün :YOKALAN kartı" << "Ürün  kartı";
    // A colon followed by a blank is read as an empty reference and vanishes, so "Ürün:" becomes
    // "Ürün".
    QTest::newRow("lone colon") << 2 << "Ürün: :KODU" << "Ürün C01";
}

void TstGridCore::titlesAndModes()
{
    QFETCH(int, mode);
    QFETCH(QString, detailTitle);
    QFETCH(QString, title);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // One product row gives ADI and KODU their values for expanding the titles.
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI,FIYAT) VALUES ('C01','Mercimek Çorbası',60)")));
    Window w(QStringLiteral("URUN"), QStringLiteral("KODU"));
    FormSettings &s = w.core.State().settings;
    s.listTitle = QStringLiteral("Ürünler");
    s.recordTitle = QStringLiteral("Ürün Kaydı");
    s.detailTitle = detailTitle;
    w.core.State().mode = mode;
    QVERIFY(w.core.ApplyFilter({}));
    QCOMPARE(w.core.ModeTitle().value_or(QString()), title);
    // Page 0 shows the list title. After the list title is cleared, page 2 is compared with
    // ExpandTitle over the same data set.
    QCOMPARE(w.core.PageTitle(0), QStringLiteral("Ürünler"));
    s.listTitle.clear();
    QCOMPARE(w.core.PageTitle(2), recordops::ExpandTitle(detailTitle, w.list));
    if (mode == 0)
        QVERIFY(!w.core.ModeTitle());
}

void TstGridCore::rightsMatrix_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("rowFound");
    // The 0/1 digits follow the column order of the rights row. The other strings are split on
    // blanks below, and the enabled digits are compared in the order add, edit, del, select,
    // clone, save.
    QTest::addColumn<QString>("row");         // EKLE YENILE SIL SEC COGALT YAZDIR RAPOR DETAY as 0/1
    QTest::addColumn<QString>("list");        // empty/rows, browse/edit, allowed kinds
    QTest::addColumn<QString>("enabled");     // add edit del select clone save
    QTest::newRow("level 1, no row") << 1 << false << "" << "rows browse 7" << "000000";
    // Without a row, the level alone grants rights. Level 1 gives nothing, level 2 add, select and
    // clone, level 3 adds edit, and level 4 adds delete.
    QTest::newRow("level 2, no row: add") << 2 << false << "" << "rows browse 7" << "100110";
    QTest::newRow("level 3, no row: edit") << 3 << false << "" << "rows browse 7" << "110110";
    QTest::newRow("level 4, no row: delete") << 4 << false << "" << "rows browse 7" << "111110";
    // A found row decides instead of the level. At level 7 the row with EKLE and SEC gives only
    // add and select, while at level 0 a row with YENILE and SIL gives edit and delete.
    QTest::newRow("row beats level") << 7 << true << "10010000" << "rows browse 7" << "100100";
    QTest::newRow("row for level 0") << 0 << true << "01100000" << "rows browse 7" << "011000";
    // An empty list at level 7 leaves only add. Editing turns save on and leaves add.
    QTest::newRow("empty list") << 7 << false << "" << "empty browse 7" << "100000";
    QTest::newRow("editing") << 7 << false << "" << "rows edit 7" << "100001";
    // The third word is passed unchanged as allowedKinds. With 5, add and clone are off; with 0,
    // only select stays on.
    QTest::newRow("no inserts allowed") << 7 << false << "" << "rows browse 5" << "011100";
    QTest::newRow("read only data set") << 7 << false << "" << "rows browse 0" << "000100";
}

void TstGridCore::rightsMatrix()
{
    QFETCH(int, level);
    QFETCH(bool, rowFound);
    QFETCH(QString, row);
    QFETCH(QString, list);
    QFETCH(QString, enabled);
    FormRights r;
    r.found = rowFound;
    if (rowFound) {
        // The pointers are listed in the same order as the digits of the row string, so digit i
        // sets flag i.
        bool *flags[] = {&r.ekle, &r.yenile, &r.sil, &r.sec, &r.cogalt, &r.yazdir, &r.rapor, &r.detay};
        for (int i = 0; i < 8; ++i)
            *flags[i] = row.at(i) == QLatin1Char('1');
    }
    const WindowRights rights = gridrights::FromRow(r, level);
    const QStringList l = list.split(QLatin1Char(' '));
    gridrights::ListStatus st;
    st.active = true;
    st.empty = l.at(0) == QLatin1String("empty");
    st.editing = l.at(1) == QLatin1String("edit");
    // Every case is active. Browsing is exactly the opposite of editing.
    st.browsing = !st.editing;
    st.allowedKinds = l.at(2).toInt();
    const gridrights::ActionStates a = gridrights::Update(rights, st);
    // Each bool is turned into a 0 or 1 digit, in the same order as the enabled column.
    const QString got = QString::number(a.add) + QString::number(a.edit) + QString::number(a.del) +
                        QString::number(a.select) + QString::number(a.clone) + QString::number(a.save);
    QCOMPARE(got, enabled);
}

// Rows of USERD for the window and its menu, whatever letter case they were written in.
void TstGridCore::rightsFromRows()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // Rights are switched on, and the level is 7, so the USERD rows decide. UserLevel is not reset
    // at the end of this test.
    CoreValues.RightsActive = true;
    CoreValues.UserLevel = 7;
    // The FORM value is upper case with Turkish dotted İ, while the caption is mixed case. The
    // rights are still found, so the match ignores letter case.
    QVERIFY(Exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) "
                                "VALUES ('KASA','ÜRÜN LİSTESİ',1,1,0,0,1,-1,0,1,0)")));
    // This row's FORM value is the caption plus " MENU" in lower case, and ReadMenuRights finds
    // it.
    QVERIFY(Exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) "
                                "VALUES ('KASA','ürün listesi MENU',0,1,1,1,1,1,1,0,1)")));
    Window w(QStringLiteral("URUN"));
    w.core.State().caption = QStringLiteral("Ürün Listesi");
    w.core.ApplyRights(QStringLiteral("KASA"));
    const WindowRights &r = w.core.State().rights;
    QVERIFY(r.add);
    QVERIFY(!r.edit);
    QVERIFY(!r.del);
    QVERIFY(r.select);
    QVERIFY(r.clone);   // -1 is true
    QVERIFY(!r.print);
    QVERIFY(r.list);
    QVERIFY(!r.detail);

    const FormRights menu = ReadMenuRights(QStringLiteral("KASA"), QStringLiteral("Ürün Listesi"));
    QVERIFY(menu.found);
    QVERIFY(!gridrights::MenuItemEnabled(menu, 0, 7));   // LISTE
    QVERIFY(gridrights::MenuItemEnabled(menu, 1, 7));    // EKLE
    QVERIFY(gridrights::MenuItemEnabled(menu, 8, 7));    // DETAY
    QVERIFY(!gridrights::MenuItemEnabled(menu, 9, 7));   // RAPOR from here on
    QVERIFY(!gridrights::MenuItemEnabled(menu, 12, 7));
    // With no menu row found, the level decides: level 1 disables the item and level 2 enables it.
    QVERIFY(!gridrights::MenuItemEnabled(FormRights{}, 0, 1));
    QVERIFY(gridrights::MenuItemEnabled(FormRights{}, 0, 2));

    // A quote in the subject stays a value: no row is found, the level decides.
    w.core.ApplyRights(QStringLiteral("X' OR KODU='KASA"));
    QVERIFY(w.core.State().rights.del);
    // With rights inactive, KASA's row, where SIL is 0, is no longer applied and delete is
    // allowed.
    CoreValues.RightsActive = false;
    w.core.ApplyRights(QStringLiteral("KASA"));
    QVERIFY(w.core.State().rights.del);
}

void TstGridCore::copyExclusions()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    TDDSet probe(FSDM->DB);
    // The probe includes a key and two id-like constants. The copy keeps only KODU, UNVAN and
    // INDORAN, and NOTE, which the seed leaves empty, is not among them either.
    probe.CommandText = QStringLiteral("SELECT MUSTERIID, 7 AS ID, 9 AS KAYITOTOID, KODU, UNVAN, NOTE, INDORAN FROM MUSTERI "
                                       "WHERE MUSTERIID=6");
    QVERIFY(probe.Open());
    const recordops::CopiedValues c = recordops::TakeCopy(probe);
    QCOMPARE(c.fields, (QStringList{QStringLiteral("KODU"), QStringLiteral("UNVAN"), QStringLiteral("INDORAN")}));

    Window w(QStringLiteral("MUSTERI"), QStringLiteral("MUSTERIID"));
    QVERIFY(w.core.ApplyFilter({}));
    // Clone on M006 opens an insert with the copied values. Posting it gives a new MUSTERIID, and
    // the quoted name is now held by two rows.
    QVERIFY(w.list.Locate(QStringLiteral("MUSTERIID"), 6));
    QVERIFY(w.core.Clone());
    QCOMPARE(w.list.GetState(), TDDSet::dsInsert);
    QVERIFY(w.list.Post());
    QVERIFY(w.list.AsInteger(QStringLiteral("MUSTERIID")) != 6);
    QCOMPARE(w.list.AsString(QStringLiteral("UNVAN")), QStringLiteral("O'Brien Pub"));
    QCOMPARE(Count(QStringLiteral("MUSTERI WHERE UNVAN='O''Brien Pub'")), 2);

    // An engine-made key is never copied.
    QVERIFY(Exec(QStringLiteral("INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('C01','Acılı',5)")));
    TDDSet oz(FSDM->DB);
    oz.eTableName = QStringLiteral("OZELLIK");
    QVERIFY(oz.Open());
    // OZELLIK's three inserted columns are all copied, and its engine-made key is left out.
    QCOMPARE(recordops::TakeCopy(oz).fields,
             (QStringList{QStringLiteral("KODU"), QStringLiteral("ADI"), QStringLiteral("FIYATI")}));
}

void TstGridCore::referencedRowCannotBeDeleted()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    if (!testenv::IsServer())
        QVERIFY(Exec(QStringLiteral("PRAGMA foreign_keys = ON")));
    QVERIFY(Exec(QStringLiteral("CREATE TABLE TGRUPX (KODU NVARCHAR(10) NOT NULL PRIMARY KEY, ADI NVARCHAR(30))")));
    QVERIFY(Exec(QStringLiteral("CREATE TABLE TURUNX (KODU NVARCHAR(10) NOT NULL PRIMARY KEY, "
                                "GRUP NVARCHAR(10) REFERENCES TGRUPX (KODU))")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO TGRUPX (KODU,ADI) VALUES ('G1','Bir')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO TGRUPX (KODU,ADI) VALUES ('G2','İki')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO TURUNX (KODU,GRUP) VALUES ('U1','G1')")));
    Window w(QStringLiteral("TGRUPX"), QStringLiteral("KODU"));
    QVERIFY(w.core.ApplyFilter({}));
    QCOMPARE(w.list.RecordCount(), 2);
    // The scripted prompter answers Yes to the delete question, so the refusal below comes from
    // the engine.
    ws.prompter()->yesNoCancel = {Prompter::Answer::Yes};
    QVERIFY(w.list.Locate(QStringLiteral("KODU"), QStringLiteral("G1")));
    try {
        // Deleting G1, which TURUNX references, throws SqlError with the text ReferencedRowText
        // builds for that table. Both the table and the list keep 2 rows.
        w.core.Delete({});
        QFAIL("a referenced row was deleted");
    } catch (const SqlError &e) {
        QCOMPARE(e.message(), recordops::ReferencedRowText(QStringLiteral("TURUNX")));
    }
    QCOMPARE(Count(QStringLiteral("TGRUPX")), 2);
    QCOMPARE(w.list.RecordCount(), 2);
    // The question names the number of rows; a free row goes.
    ws.prompter()->said.clear();
    ws.prompter()->yesNoCancel = {Prompter::Answer::Yes};
    QVERIFY(w.list.Locate(QStringLiteral("KODU"), QStringLiteral("G2")));
    QCOMPARE(w.core.Delete({}), 1);
    QCOMPARE(Count(QStringLiteral("TGRUPX")), 1);
    QVERIFY(ws.prompter()->said.front().text.startsWith(QStringLiteral("1 Adet Seçili Kayıt Silinecektir.")));
}

void TstGridCore::requiredFields()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // The name check ignores letter case and matches whole entries only: KODU is not found inside
    // URUNKODU.
    QVERIFY(formconfig::IsRequiredField(QStringLiteral("ADI,FIYAT,"), QStringLiteral("fiyat")));
    QVERIFY(!formconfig::IsRequiredField(QStringLiteral("URUNKODU,"), QStringLiteral("KODU")));
    // Blanks are trimmed and empty entries are dropped.
    QCOMPARE(formconfig::RequiredFieldNames(QStringLiteral(" ADI , ,FIYAT,")),
             (QStringList{QStringLiteral("ADI"), QStringLiteral("FIYAT")}));

    Window w(QStringLiteral("URUN"), QStringLiteral("KODU"));
    // YOKALAN is not a URUN column, and the first error names GRUP. So an unknown name is passed
    // over, and the list is checked in order.
    w.core.State().settings.requiredFields = QStringLiteral("YOKALAN,GRUP,ADI,");
    w.core.State().mode = 1;
    QVERIFY(w.core.ApplyFilter({}));
    QVERIFY(w.core.Add(false));
    w.list.SetValue(QStringLiteral("KODU"), QStringLiteral("K1"));
    try {
        // A failed check throws SqlError, with the two message parts joined by '\r'. The record
        // stays in insert so it can be completed.
        w.core.Save(true);
        QFAIL("saved without the required fields");
    } catch (const SqlError &e) {
        QCOMPARE(e.message(), QStringLiteral("GRUP Alanı Doldurulması Zorunludur\rLütfen Kaydetmeden Önce Bu Alanı Doldurunuz"));
    }
    QCOMPARE(w.list.GetState(), TDDSet::dsInsert);
    w.list.SetValue(QStringLiteral("GRUP"), QStringLiteral("10"));
    try {
        w.core.Save(true);
        QFAIL("saved without ADI");
    } catch (const SqlError &e) {
        QVERIFY(e.message().startsWith(QStringLiteral("ADI Alanı")));
    }
    // Not checked while the window is not shown (as the old check did).
    QCOMPARE(w.core.Save(false), AfterAction::Close);
    QCOMPARE(Count(QStringLiteral("URUN WHERE KODU='K1'")), 1);
}

void TstGridCore::saveAndCancelByMode()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI,FIYAT) VALUES ('C01','Çorba',60)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI,FIYAT) VALUES ('C02','Pilav',40)")));
    Window w(QStringLiteral("URUN"), QStringLiteral("KODU"));
    QVERIFY(w.core.ApplyFilter({}));

    // Record mode, modal: OK with the saved record's key.
    w.core.State().mode = 1;
    w.core.State().modal = true;
    QVERIFY(w.core.Edit());
    w.list.SetValue(QStringLiteral("FIYAT"), 65);
    QCOMPARE(w.core.Save(true), AfterAction::CloseOk);
    QCOMPARE(w.core.State().selectionKey, QStringLiteral("C01"));
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT FIYAT FROM URUN WHERE KODU='C01'")), 65.0);
    w.core.State().modal = false;
    QVERIFY(w.core.Edit());
    QCOMPARE(w.core.Save(true), AfterAction::Close);
    // List mode: back to the list.
    w.core.State().mode = 0;
    QVERIFY(w.core.Edit());
    QCOMPARE(w.core.Save(true), AfterAction::ListPage);

    // "Sonraki" with a change saves it and stays on the record page.
    QVERIFY(w.core.Edit());
    w.list.SetValue(QStringLiteral("ADI"), QStringLiteral("Ezogelin"));
    // Moving to the next record with a pending change posts it first. The set ends up browsing on
    // C02, with C01's new name stored, and navigating is reset.
    w.core.MoveTo(DataWindowCore::Move::Next, true);
    QCOMPARE(w.list.GetState(), TDDSet::dsBrowse);
    QCOMPARE(w.list.AsString(QStringLiteral("KODU")), QStringLiteral("C02"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='C01'")), QStringLiteral("Ezogelin"));
    QVERIFY(!w.core.State().navigating);

    // Cancel: a changed record asks; "no" keeps the change.
    QVERIFY(w.core.Edit());
    w.list.SetValue(QStringLiteral("ADI"), QStringLiteral("Bulgur"));
    // Answering no to the question about leaving unsaved keeps the edit, so Cancel returns Stay.
    // Answering yes discards the change and returns to the list, and C02 keeps its name.
    ws.prompter()->yesNo = {false};
    QCOMPARE(w.core.Cancel(), AfterAction::Stay);
    QCOMPARE(w.list.GetState(), TDDSet::dsEdit);
    QCOMPARE(ws.prompter()->said.back().title, QStringLiteral("Kaydetmeden Çıkıyorsunuz !"));
    ws.prompter()->yesNo = {true};
    QCOMPARE(w.core.Cancel(), AfterAction::ListPage);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='C02'")), QStringLiteral("Pilav"));
    // In record mode, an unchanged record is cancelled without a question. The result is
    // Cancelled, with no selection key.
    w.core.State().mode = 1;
    QVERIFY(w.core.Edit());
    // Unchanged: no question; record mode ends with Cancel and no key.
    QCOMPARE(w.core.Cancel(), AfterAction::Cancelled);
    QVERIFY(w.core.State().selectionKey.isEmpty());

    // Add with a record being edited on the record page asks first.
    QVERIFY(w.core.Edit());
    w.list.SetValue(QStringLiteral("ADI"), QStringLiteral("Pilav 2"));
    // Add(true) over a changed record asks first. No keeps editing, while yes saves the change and
    // then opens an insert, which is cancelled again at the end.
    ws.prompter()->yesNo = {false};
    QVERIFY(!w.core.Add(true));
    QCOMPARE(w.list.GetState(), TDDSet::dsEdit);
    ws.prompter()->yesNo = {true};
    QVERIFY(w.core.Add(true));
    QCOMPARE(w.list.GetState(), TDDSet::dsInsert);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='C02'")), QStringLiteral("Pilav 2"));
    w.list.Cancel();

    // A read-only list says so.
    w.core.State().readOnly = true;
    ws.prompter()->said.clear();
    QVERIFY(!w.core.Add(false));
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Sadece Okuma Modu Aktif"));
    QVERIFY(!w.core.Edit());
}

void TstGridCore::selectionMode()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Window w(QStringLiteral("URUN"), QStringLiteral("KODU"));
    QVERIFY(w.core.ApplyFilter({}));
    // Outside selection, Select opens the record page.
    QCOMPARE(w.core.Select(), AfterAction::RecordPage);
    w.core.State().selecting = true;
    // In selection on an empty list, Select returns Chosen, ends selection and clears the stale
    // key. Edit on the same empty list throws "Kayıt Yok!".
    w.core.State().selectionKey = QStringLiteral("eski");
    QCOMPARE(w.core.Select(), AfterAction::Chosen);
    QVERIFY(w.core.State().chosen);
    QVERIFY(!w.core.State().selecting);
    QCOMPARE(w.core.State().selectionKey, QString());
    try {
        w.core.Edit();
        QFAIL("edited an empty list");
    } catch (const SqlError &e) {
        QCOMPARE(e.message(), QStringLiteral("Kayıt Yok!"));
    }

    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('K7','Ayran')")));
    // The list is closed and filtered again so that it sees the new row. Select then hands back
    // its KODU.
    w.list.Close();
    QVERIFY(w.core.ApplyFilter({}));
    w.core.State().selecting = true;
    QCOMPARE(w.core.Select(), AfterAction::Chosen);
    QCOMPARE(w.core.State().selectionKey, QStringLiteral("K7"));
}

void TstGridCore::formRow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // A newly created row takes its record limit from ListRecordLimit, so maxRecords becomes 500.
    CoreValues.ListRecordLimit = QStringLiteral("500");
    FormDefaults d;
    d.name = QStringLiteral("FUrunListe");
    d.caption = QStringLiteral("Ürün Listesi");
    d.maximised = true;
    d.tableName = QStringLiteral("URUN");
    d.order = QStringLiteral("ADI");
    d.filter = QString(200, QLatin1Char('x'));
    d.width = 800;
    d.height = 600;
    d.dateBarCaption = QStringLiteral("BAS");
    Window w(QStringLiteral("MUSTERI"));
    // No row exists yet, so the defaults are stored. The caption fills all three titles, maximised
    // becomes windowState 2, design starts active, and the 200-character filter is kept to its
    // first 150.
    w.core.ReadConfiguration(d);
    const FormSettings &s = w.core.State().settings;
    QVERIFY(s.found);
    QCOMPARE(s.caption, QStringLiteral("Ürün Listesi"));
    QCOMPARE(s.listTitle, QStringLiteral("Ürün Listesi"));
    QCOMPARE(s.recordTitle, QStringLiteral("Ürün Listesi"));
    QCOMPARE(s.detailTitle, QStringLiteral("Ürün Listesi"));
    QCOMPARE(s.windowState, 2);
    QCOMPARE(s.maxRecords, 500);
    QVERIFY(s.designActive);
    QCOMPARE(s.filter.size(), 150);
    QCOMPARE(s.order, QStringLiteral("ADI"));
    QCOMPARE(s.width, 800);
    // The date bar's caption names a column of the list: it is the date column.
    QCOMPARE(s.dateField, QStringLiteral("BAS"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT TARIHALANI FROM FORMLAR WHERE FORMADI='FUrunListe'")), QStringLiteral("BAS"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT TASARIMAKTIF FROM FORMLAR WHERE FORMADI='FUrunListe'")).toInt(), 1);

    // A second opening inserts nothing and reads the changed row.
    QVERIFY(Exec(QStringLiteral("UPDATE FORMLAR SET WSTATE=1, WIDTH=90, TABALAN='GRUP', ZORUNLUALAN='ADI,' WHERE FORMADI='FUrunListe'")));
    d.caption = QStringLiteral("Başka");
    Window again(QStringLiteral("MUSTERI"));
    again.core.ReadConfiguration(d);
    QCOMPARE(Count(QStringLiteral("FORMLAR")), 1);
    QCOMPARE(again.core.State().settings.windowState, 1);
    QCOMPARE(again.core.State().settings.width, 90);
    QCOMPARE(again.core.State().settings.caption, QStringLiteral("Ürün Listesi"));
    QCOMPARE(again.core.RequiredFields(), QStringList{QStringLiteral("ADI")});

    // The names of a quote stay values.
    FormDefaults q;
    q.name = QStringLiteral("F'Test");
    q.caption = QStringLiteral("O'Brien");
    Window quoted(QStringLiteral("URUN"));
    // A quote in the form name or caption does not break the lookup, and the caption comes back
    // intact.
    quoted.core.ReadConfiguration(q);
    QVERIFY(quoted.core.State().settings.found);
    QCOMPARE(quoted.core.State().settings.caption, QStringLiteral("O'Brien"));

    // The label captions and the required fields go to the row.
    again.core.State().formName = QStringLiteral("FUrunListe");
    // Storing Label1 again replaces its entry and moves it to the end. XLabel1 is left alone, even
    // though its name ends in Label1.
    again.core.StoreLabelCaption(QStringLiteral("Label1"), QStringLiteral("Ürün Adı"));
    again.core.StoreLabelCaption(QStringLiteral("XLabel1"), QStringLiteral("Diğer"));
    again.core.StoreLabelCaption(QStringLiteral("Label1"), QStringLiteral("Adı"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI='FUrunListe'")),
             QStringLiteral("XLabel1=Diğer;Label1=Adı;"));
    try {
        // A caption containing ';' or longer than the column is refused with SqlError, and the
        // stored labels are unchanged.
        again.core.StoreLabelCaption(QStringLiteral("Label2"), QStringLiteral("a;b"));
        QFAIL("a caption with ';' was stored");
    } catch (const SqlError &) {
    }
    try {
        again.core.StoreLabelCaption(QStringLiteral("Label3"), QString(300, QLatin1Char('u')));
        QFAIL("a caption longer than the column was stored");
    } catch (const SqlError &) {
    }
    QCOMPARE(again.core.State().settings.labels, QStringLiteral("XLabel1=Diğer;Label1=Adı;"));
    // Required fields are written back as a comma-terminated list.
    again.core.StoreRequiredFields({QStringLiteral("ADI"), QStringLiteral("FIYAT")});
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ZORUNLUALAN FROM FORMLAR WHERE FORMADI='FUrunListe'")),
             QStringLiteral("ADI,FIYAT,"));
}

void TstGridCore::formUpgradeKeepsFilters()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // The stored filter holds a quoted value, which the upgrade must keep.
    QVERIFY(Exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,ETABLENAME,EFILTER) VALUES ('FDin','URUN','GRUP=''10''')")));
    WriteConfig(QStringLiteral("Guncelleme"), QStringLiteral("Formlar Tablosu Yenilendi"), QStringLiteral("0"));
    // Without a connection the upgrade waits for one: its flag stays unset.
    formconfig::UpgradeFormlarTable(nullptr);
    QCOMPARE(ReadConfig(QStringLiteral("Guncelleme"), QStringLiteral("Formlar Tablosu Yenilendi"), QStringLiteral("0")),
             QStringLiteral("0"));
    // After the tables are created, the upgrade keeps EFILTER, sets TASARIMAKTIF to 1 and sets the
    // flag to 1.
    formconfig::CreateConfigTables(FSDM->DB);
    formconfig::UpgradeFormlarTable(FSDM->DB);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT EFILTER FROM FORMLAR WHERE FORMADI='FDin'")), QStringLiteral("GRUP='10'"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT TASARIMAKTIF FROM FORMLAR WHERE FORMADI='FDin'")).toInt(), 1);
    QCOMPARE(ReadConfig(QStringLiteral("Guncelleme"), QStringLiteral("Formlar Tablosu Yenilendi"), QStringLiteral("0")),
             QStringLiteral("1"));
    // Once done it does nothing.
    QVERIFY(Exec(QStringLiteral("UPDATE FORMLAR SET TASARIMAKTIF=NULL")));
    // With the flag set, the upgrade does not run again: the NULL written just before is left
    // alone.
    formconfig::UpgradeFormlarTable(FSDM->DB);
    QVERIFY(SQLLookup(QStringLiteral("SELECT TASARIMAKTIF FROM FORMLAR WHERE FORMADI='FDin'")).isEmpty());
    // Null counts as design active.
    QVERIFY(formconfig::ReadFormRow(QStringLiteral("FDin")).designActive);
}

void TstGridCore::labelEntries_data()
{
    QTest::addColumn<QString>("labels");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("result");
    QTest::newRow("first") << "" << "Label1" << "Adı" << "Label1=Adı;";
    // Replacing an entry moves it to the end and leaves no empty piece behind.
    QTest::newRow("replace, no stray ;") << "Label1=Adı;Label2=Soyadı;" << "Label1" << "İsim" << "Label2=Soyadı;Label1=İsim;";
    QTest::newRow("name is not the end of another") << "XLabel1=Diğer;" << "Label1" << "Adı" << "XLabel1=Diğer;Label1=Adı;";
    // Label names match regardless of letter case, and the stored name takes the case passed in.
    QTest::newRow("letter case") << "label1=Adı;" << "Label1" << "İsim" << "Label1=İsim;";
    // Empty pieces and pieces without '=' are dropped when the text is rebuilt.
    QTest::newRow("old stray ; and pieces without =") << ";Label1=Adı;;junk;" << "Label2" << "B" << "Label1=Adı;Label2=B;";
}

void TstGridCore::labelEntries()
{
    QFETCH(QString, labels);
    QFETCH(QString, label);
    QFETCH(QString, caption);
    QFETCH(QString, result);
    // The rebuilt text is parsed again, and its last entry must be the label and caption just set.
    QCOMPARE(formconfig::SetLabelEntry(labels, label, caption), result);
    const auto entries = formconfig::LabelEntries(result);
    QCOMPARE(entries.last().first, label);
    QCOMPARE(entries.last().second, caption);
}

void TstGridCore::resetDesign()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    FormDefaults d;
    d.name = QStringLiteral("FUrunListe");
    d.caption = QStringLiteral("Ürün Listesi");
    // Reading the values creates the FORMLAR row when it is missing, which is why found is true
    // here.
    QVERIFY(formconfig::ReadFormValues(d).found);
    QVERIFY(Exec(QStringLiteral("INSERT INTO FORMDETAY (FORMADI,OBJEADI) VALUES ('FUrunListe','Edit1')")));
    const QString layout = formconfig::LayoutFile(QStringLiteral("FUrunListe"), QStringLiteral("ADMIN"));
    // The layout file lives under Tnm/<user>/, named after the form with "2.tnm" added. A user
    // name that climbs out with ".." gives no path.
    QVERIFY(layout.endsWith(QStringLiteral("/Tnm/ADMIN/FUrunListe2.tnm")));
    QVERIFY(formconfig::LayoutFile(QStringLiteral("FUrunListe"), QStringLiteral("../../etc")).isEmpty());
    QVERIFY(QDir().mkpath(QFileInfo(layout).path()));
    QFile f(layout);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();

    // A "no" to the first question deletes nothing.
    ws.prompter()->yesNo = {false};
    formconfig::ResetFormDesign(QStringLiteral("FUrunListe"), QStringLiteral("ADMIN"));
    QCOMPARE(Count(QStringLiteral("FORMLAR")), 1);
    // Yes, then no, removes the FORMLAR and FORMDETAY rows and keeps the layout file, and the user
    // is told to reopen the form. Yes, then yes, also deletes the file.
    ws.prompter()->yesNo = {true, false};
    formconfig::ResetFormDesign(QStringLiteral("FUrunListe"), QStringLiteral("ADMIN"));
    QCOMPARE(Count(QStringLiteral("FORMLAR")), 0);
    QCOMPARE(Count(QStringLiteral("FORMDETAY")), 0);
    QVERIFY(QFile::exists(layout));
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Lütfen Formu Kapatıp Tekrar Açınız"));
    ws.prompter()->yesNo = {true, true};
    formconfig::ResetFormDesign(QStringLiteral("FUrunListe"), QStringLiteral("ADMIN"));
    QVERIFY(!QFile::exists(layout));
    // The next opening inserts a fresh row.
    QVERIFY(formconfig::ReadFormValues(d).found);
}

QTEST_MAIN(TstGridCore)
#include "tst_gridcore.moc"
