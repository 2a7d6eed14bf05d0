// The list data set that reads a long list a page at a time, on both engines:
// pages follow one another in the list's order, this workstation's changes
// between pages neither lose nor repeat rows, the TOP still limits, other
// statements are read whole, and 100,000 rows open at once. Runs under Qt's
// model tester, also through the grid's column model. (The tester is put on
// after the open: on a reset it reads further rows before its own handler of
// the reset ran, and then takes the rows inserted for a change made during
// the reset.) A list told the window's columns reads only those, and reads
// every column again before a record is changed, added, copied or deleted.
#include "core/session/AuditLog.h"
#include "grid/DataWindowCore.h"
#include "grid/GridModel.h"
#include "grid/ListDataSet.h"
#include "tests/common/ProductRows.h"
#include "core/base/Prompter.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "core/base/TurkishCase.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QSet>
#include <QtTest>

namespace {

using testsql::Exec;

// The keys of the list in the order a single statement gives.
QStringList AllKeys(const QString &where = QString())
{
    TDDSet ds(FSDM->DB);
    ds.CommandText = QStringLiteral("SELECT KODU FROM URUN") + where + QStringLiteral(" ORDER BY ADI, KODU");
    QStringList keys;
    if (!ds.Open())
        return keys;
    for (ds.First(); !ds.Eof(); ds.Next())
        keys << ds.AsString(QStringLiteral("KODU"));
    return keys;
}

// The keys of the list in Turkish order (name, then code, an empty name
// first), sorted here rather than by the engine.
QStringList TurkishOrderKeys(const QString &where)
{
    TDDSet ds(FSDM->DB);
    ds.CommandText = QStringLiteral("SELECT KODU, ADI FROM URUN") + where;
    QList<std::pair<QVariant, QString>> rows;
    if (!ds.Open())
        return {};
    for (ds.First(); !ds.Eof(); ds.Next())
        rows.append({ds.Value(QStringLiteral("ADI")), ds.AsString(QStringLiteral("KODU"))});
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
        if (a.first.isNull() != b.first.isNull())
            return a.first.isNull();
        const int byName = turkish::Collate(a.first.toString(), b.first.toString());
        return byName != 0 ? byName < 0 : turkish::Collate(a.second, b.second) < 0;
    });
    QStringList keys;
    for (const auto &r : std::as_const(rows))
        keys << r.second;
    return keys;
}

QStringList ListKeys(TDDSet &ds)
{
    QStringList keys;
    const int f = ds.FindField(QStringLiteral("KODU"));
    for (int r = 0; r < ds.RecordCount(); ++r)
        keys << ds.Value(r, f).toString();
    return keys;
}

void FetchAllByModel(QAbstractItemModel &m)
{
    while (m.canFetchMore(QModelIndex()))
        m.fetchMore(QModelIndex());
}

}  // namespace

class TstListDataSet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pagesFollowOneAnother();
    void changesBetweenPages();
    void topLimits();
    void otherStatementsReadWhole();
    void gridModelOverPages();
    void hundredThousandRows();
    void pagesReadByIndex_data();
    void pagesReadByIndex();
    void narrowPages_data();
    void narrowPages();
    void widenBeforeChanges_data();
    void widenBeforeChanges();
    void widenRefusedWhenRowGone();
    void widenFollowsRowPushedDown();
    void modelEditNotWidenedReportedOnce_data();
    void modelEditNotWidenedReportedOnce();
};

void TstListDataSet::pagesFollowOneAnother()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(2500, &err), qPrintable(err));
    TListDataSet list(FSDM->DB);
    list.eTableName = QStringLiteral("URUN");
    list.eOrder = QStringLiteral("ADI");
    list.PageSize = 100;
    QVERIFY(list.Open());
    QVERIFY(list.Paged());
    QCOMPARE(list.CommandText, QStringLiteral("SELECT  * FROM [URUN] ORDER BY ADI "));
    QCOMPARE(list.RecordCount(), 100);
    QVERIFY(list.canFetchMore(QModelIndex()));
    QCOMPARE(list.TotalCount(), qint64(2500));
    list.fetchMore(QModelIndex());
    QCOMPARE(list.RecordCount(), 200);
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    int reads = 2;
    while (list.canFetchMore(QModelIndex())) {
        list.fetchMore(QModelIndex());
        ++reads;
    }
    QCOMPARE(list.RecordCount(), 2500);
    QVERIFY(reads < 10);   // each read takes twice as many rows
    QCOMPARE(ListKeys(list), AllKeys());
    QCOMPARE(list.TotalCount(), qint64(2500));

    // Moving past the rows read asks for more; the last record reads the rest.
    TListDataSet again(FSDM->DB);
    again.eTableName = QStringLiteral("URUN");
    again.eOrder = QStringLiteral("ADI");
    again.PageSize = 100;
    QVERIFY(again.Open());
    DataWindowCore core(&again);
    for (int i = 0; i < 100; ++i)
        core.MoveTo(DataWindowCore::Move::Next, false);
    QCOMPARE(again.RecNo(), 100);
    QVERIFY(again.RecordCount() > 100);
    core.MoveTo(DataWindowCore::Move::Last, false);
    QCOMPARE(again.RecordCount(), 2500);
    QCOMPARE(again.RecNo(), 2499);
    QCOMPARE(again.AsString(QStringLiteral("KODU")), AllKeys().last());

    // Opening again starts from the first page.
    QVERIFY(again.Open());
    QCOMPARE(again.RecordCount(), 100);
    again.Close();
    QVERIFY(again.CommandText.isEmpty());
}

void TstListDataSet::changesBetweenPages()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(600, &err), qPrintable(err));
    TListDataSet list(FSDM->DB);
    list.eTableName = QStringLiteral("URUN");
    list.eOrder = QStringLiteral("ADI");
    list.PageSize = 50;
    QVERIFY(list.Open());
    QCOMPARE(list.RecordCount(), 50);
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(list.RecordCount() >= 100 && list.RecordCount() < 400);   // the tester read on at its start

    // Delete rows already read: the rows after them move up.
    for (int i = 0; i < 3; ++i) {
        list.SetRecNo(10);
        QVERIFY(list.Delete());
    }
    // Insert one that sorts among the rows read and one among those not read yet.
    QVERIFY(list.Insert());
    list.SetValue(QStringLiteral("KODU"), QStringLiteral("YENI1"));
    list.SetValue(QStringLiteral("ADI"), QStringLiteral("Ürün 0000 a"));
    QVERIFY(list.Post());
    QVERIFY(list.Append());
    list.SetValue(QStringLiteral("KODU"), QStringLiteral("YENI2"));
    list.SetValue(QStringLiteral("ADI"), QStringLiteral("Ürün 0500 a"));
    QVERIFY(list.Post());
    // Another workstation changes nothing here; this one edits a row's order.
    list.SetRecNo(5);
    QVERIFY(list.Edit());
    list.SetValue(QStringLiteral("ADI"), QStringLiteral("Ürün 0300 z"));
    QVERIFY(list.Post());
    QCOMPARE(list.TotalCount(), qint64(599));

    list.FetchAll();
    const QStringList keys = ListKeys(list);
    QCOMPARE(keys.size(), 599);
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 599);
    QStringList stored = AllKeys();
    std::sort(stored.begin(), stored.end());
    QStringList shown = keys;
    std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, stored);
    QCOMPARE(list.TotalCount(), qint64(599));
}

void TstListDataSet::topLimits()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(400, &err), qPrintable(err));
    TListDataSet list(FSDM->DB);
    list.eTableName = QStringLiteral("URUN");
    list.eOrder = QStringLiteral("ADI");
    list.eTop = QStringLiteral("120");
    list.PageSize = 50;
    QVERIFY(list.Open());
    QCOMPARE(list.CommandText, QStringLiteral("SELECT TOP 120  * FROM [URUN] ORDER BY ADI "));
    QCOMPARE(list.RecordCount(), 50);
    QCOMPARE(list.TotalCount(), qint64(120));
    list.FetchAll();
    QCOMPARE(list.RecordCount(), 120);
    QCOMPARE(ListKeys(list), AllKeys().mid(0, 120));

    // A filtered list with fewer rows than a page is read at once.
    list.eTop.clear();
    list.eFilterUser = QStringLiteral("GRUP='G3'");
    list.Close();
    QVERIFY(list.Open());
    QCOMPARE(list.RecordCount(), 20);
    QVERIFY(!list.canFetchMore(QModelIndex()));
    QCOMPARE(list.TotalCount(), qint64(20));
}

void TstListDataSet::otherStatementsReadWhole()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(300, &err), qPrintable(err));
    TListDataSet own(FSDM->DB);
    own.PageSize = 50;
    own.CommandText = QStringLiteral("SELECT KODU, ADI FROM URUN ORDER BY KODU");
    QVERIFY(own.Open());
    QVERIFY(!own.Paged());
    QCOMPARE(own.RecordCount(), 300);

    TListDataSet distinct(FSDM->DB);
    distinct.PageSize = 50;
    distinct.eTableName = QStringLiteral("URUN");
    distinct.eColumns = QStringLiteral("GRUP");
    distinct.eDistinct = true;
    QVERIFY(distinct.Open());
    QVERIFY(!distinct.Paged());
    QCOMPARE(distinct.RecordCount(), 20);

    // A column list without the key cannot be paged; with it, it can.
    TListDataSet columns(FSDM->DB);
    columns.PageSize = 50;
    columns.eTableName = QStringLiteral("URUN");
    columns.eColumns = QStringLiteral("ADI, FIYAT");
    QVERIFY(columns.Open());
    QVERIFY(!columns.Paged());
    columns.Close();
    columns.eColumns = QStringLiteral("KODU, ADI, FIYAT");
    QVERIFY(columns.Open());
    QVERIFY(columns.Paged());
    QCOMPARE(columns.RecordCount(), 50);
    QCOMPARE(columns.TotalCount(), qint64(300));
}

void TstListDataSet::gridModelOverPages()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(700, &err), qPrintable(err));
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('G3','Çorbalar')")));
    TListDataSet list(FSDM->DB);
    list.eTableName = QStringLiteral("URUN");
    list.eOrder = QStringLiteral("KODU");
    list.PageSize = 64;
    TGridModel grid;
    grid.SetDataSet(&list);
    grid.SetColumns({GridColumn{QStringLiteral("KODU"), QStringLiteral("Kodu"), 80, QString(), std::nullopt},
                     GridColumn{QStringLiteral("ADI"), QStringLiteral("Adı"), 200, QString(), std::nullopt},
                     GridColumn{QStringLiteral("GRUPADI"), QStringLiteral("Grup"), 120, QString(),
                                gridfilter::Lookup{QStringLiteral("GRUP"), QStringLiteral("KODU"), QStringLiteral("URUNGRUP"),
                                                   QStringLiteral("ADI")}}});
    QVERIFY(list.Open());
    QCOMPARE(grid.rowCount(), 64);
    QCOMPARE(grid.columnCount(), 3);
    QAbstractItemModelTester tester(&grid, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(grid.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Adı"));
    QCOMPARE(grid.index(2, 0).data().toString(), QStringLiteral("U0000003"));
    QCOMPARE(grid.index(2, 2).data().toString(), QStringLiteral("Çorbalar"));
    QVERIFY(grid.index(3, 2).data().toString().isEmpty());
    QVERIFY(!(grid.flags(grid.index(0, 2)) & Qt::ItemIsEditable));
    QCOMPARE(grid.FilterInfo(2).lookup->table, QStringLiteral("URUNGRUP"));
    QCOMPARE(grid.FilterInfo(1).type, schema::ColType::Text);
    FetchAllByModel(grid);
    QCOMPARE(grid.rowCount(), 700);
    // An edit in the grid goes to the table.
    QVERIFY(grid.setData(grid.index(0, 1), QStringLiteral("Mercimek")));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='U0000001'")), QStringLiteral("Mercimek"));
}

// 100,000 products: the list opens with its first page, counts the rest
// without reading it, and reads on as it is scrolled.
void TstListDataSet::hundredThousandRows()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(100000, &err), qPrintable(err));
    TListDataSet list(FSDM->DB);
    list.eTableName = QStringLiteral("URUN");
    list.eOrder = QStringLiteral("ADI");
    DataWindowCore core(&list);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(core.ApplyFilter({}));
    QCOMPARE(list.RecordCount(), list.PageSize);
    QCOMPARE(list.TotalCount(), qint64(100000));
    const qint64 opened = clock.elapsed();
    qInfo("first page and count of 100,000 rows: %lld ms", opened);

    // A filter that matches every row: the list is not cut, and still opens
    // with one page.
    core.SetGridFilter(gridfilter::StripFilter({{gridfilter::ColumnInfo{QStringLiteral("ADI"), schema::ColType::Text, QString(), std::nullopt},
                                                 QStringLiteral("Ürün")}}));
    clock.restart();
    QVERIFY(core.ApplyFilter({}));
    QCOMPARE(list.RecordCount(), list.PageSize);
    QCOMPARE(list.TotalCount(), qint64(100000));
    qInfo("filtered to 100,000 rows: %lld ms", clock.elapsed());

    for (int i = 0; i < 5; ++i)
        list.fetchMore(QModelIndex());
    QVERIFY(list.RecordCount() > list.PageSize);
    QVERIFY(list.RecordCount() < 20000);
    clock.restart();
    core.MoveTo(DataWindowCore::Move::Last, false);
    qInfo("the rest read for the last record: %lld ms", clock.elapsed());
    QCOMPARE(list.RecordCount(), 100000);
    const QStringList keys = ListKeys(list);
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 100000);
    QCOMPARE(list.AsString(QStringLiteral("ADI")), QStringLiteral("Ürün 0999"));
}

void TstListDataSet::pagesReadByIndex_data()
{
    QTest::addColumn<QString>("filter");  // typed into the name column ("" none)
    QTest::newRow("whole list") << QString();
    // A filter every row meets: the pages still come along the index. (A
    // narrow one is rightly answered by the name-search index and a sort of
    // the few rows it finds.)
    QTest::newRow("filter of every row") << QStringLiteral("ürün");
}

// The product list's pages are read along an index in the list's order (name,
// then code, NULL first), not by sorting every row for each page: the plans of
// the page statements the list sends, its first and later ones, have no sort.
void TstListDataSet::pagesReadByIndex()
{
    QFETCH(QString, filter);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(20000, &err), qPrintable(err));
    // Names left empty sort first on both engines; Turkish names among the
    // first page, renamed through the program's connection.
    QVERIFY(Exec(QStringLiteral("UPDATE URUN SET ADI=NULL WHERE KODU IN ('U0000007','U0000003')")));
    const QStringList turkish = {QStringLiteral("Çay ürünü"),   QStringLiteral("Cacık ürünü"), QStringLiteral("İçli ürün"),
                                 QStringLiteral("Irmik ürünü"), QStringLiteral("ılık ürün"),   QStringLiteral("Şiş ürünü"),
                                 QStringLiteral("Su ürünü"),    QStringLiteral("ÇAY ÜRÜNÜ")};
    for (int i = 0; i < turkish.size(); ++i)
        QVERIFY(Exec(QStringLiteral("UPDATE URUN SET ADI=") + SQLQuote(turkish.at(i)) +
                     QStringLiteral(" WHERE KODU='U%1'").arg(20000 - i, 7, 10, QLatin1Char('0'))));
    QVERIFY(Exec(QStringLiteral("ANALYZE URUN")));
    const bool server = FSDM->DB->IsServer();

    QStringList pages;
    auto previous = FSDM->DB->WillExecute;
    FSDM->DB->WillExecute = [&](TRivuvezDB &, const QString &s) {
        if (s.contains(QLatin1String(" LIMIT ")) && !s.startsWith(QLatin1String("EXPLAIN")))
            pages << s;
    };
    TListDataSet list(FSDM->DB);
    list.eTableName = QStringLiteral("URUN");
    list.eOrder = QStringLiteral("ADI");
    DataWindowCore core(&list);
    if (!filter.isEmpty())
        core.SetGridFilter(gridfilter::StripFilter(
            {{gridfilter::ColumnInfo{QStringLiteral("ADI"), schema::ColType::Text, QString(), std::nullopt}, filter}}));
    const bool opened = core.ApplyFilter({});
    list.fetchMore(QModelIndex());
    list.fetchMore(QModelIndex());
    FSDM->DB->WillExecute = previous;
    QVERIFY(opened);
    QCOMPARE(pages.size(), 3);
    if (filter.isEmpty()) {
        QCOMPARE(ListKeys(list).mid(0, 2), QStringList({QStringLiteral("U0000003"), QStringLiteral("U0000007")}));
        QCOMPARE(ListKeys(list), TurkishOrderKeys(QString()).mid(0, list.RecordCount()));
    } else {
        // Not the empty names nor the renamed ones (the filter is the start of the name).
        QCOMPARE(list.TotalCount(), qint64(19998 - turkish.size()));
        QCOMPARE(ListKeys(list),
                 TurkishOrderKeys(QStringLiteral(" WHERE ADI LIKE ") + SQLQuote(QStringLiteral("ürün%"))).mid(0, list.RecordCount()));
    }

    for (const QString &page : pages) {
        auto q = FSDM->DB->Run((server ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + page, &err);
        QVERIFY2(q, qPrintable(err));
        QString plan;
        while (q->next())
            plan += q->value(server ? 0 : 3).toString() + QLatin1Char('\n');
        const QString what = page + QLatin1Char('\n') + plan;
        QVERIFY2(plan.contains(QLatin1String("ix_urun_adi_kodu"), Qt::CaseInsensitive), qPrintable(what));
        if (server)
            QVERIFY2(!plan.contains(QLatin1String("Sort")), qPrintable(what));
        else
            QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(what));
    }
}

namespace {

QStringList ProductColumns()
{
    QStringList all;
    for (const schema::Column &c : schema::FindTable(QStringLiteral("URUN"))->columns)
        all << QLatin1String(c.name);
    return all;
}

// The column part of a page statement ("SELECT <columns> FROM ...").
QString PageColumns(const QString &page)
{
    const qsizetype from = page.indexOf(QLatin1String(" FROM "));
    return page.mid(7, from - 7).trimmed();
}

QString LastLog(const QString &column)
{
    return SQLLookup(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM LOG WHERE LOGID=(SELECT MAX(LOGID) FROM LOG)"));
}

QString Stored(const QString &code, const QString &column)
{
    return SQLLookup(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM URUN WHERE KODU=") + SQLQuote(code));
}

}  // namespace

void TstListDataSet::narrowPages_data()
{
    QTest::addColumn<QStringList>("shown");    // the window's columns
    QTest::addColumn<QString>("listColumns");  // the list's own column list (eColumns)
    QTest::addColumn<QString>("pageColumns");  // what the pages read ("*": every column)
    QTest::addColumn<bool>("narrow");
    const QStringList none;
    // In the table's order, with its first column and key (both KODU).
    QTest::newRow("grid columns") << QStringList{QStringLiteral("FIYAT"), QStringLiteral("ADI"), QStringLiteral("GRUP")}
                                  << QString() << QStringLiteral("KODU, ADI, GRUP, FIYAT") << true;
    QTest::newRow("key only") << QStringList{QStringLiteral("KODU")} << QString() << QStringLiteral("KODU") << true;
    QTest::newRow("letter case") << QStringList{QStringLiteral("adi"), QStringLiteral("Kodu")} << QString()
                                 << QStringLiteral("KODU, ADI") << true;
    QTest::newRow("a column the catalogue lacks")
        << QStringList{QStringLiteral("ADI"), QStringLiteral("YOKKOLON")} << QString() << QStringLiteral("*") << false;
    QTest::newRow("every column") << ProductColumns() << QString() << QStringLiteral("*") << false;
    QTest::newRow("none named") << none << QString() << QStringLiteral("*") << false;
    QTest::newRow("the list names its columns")
        << QStringList{QStringLiteral("ADI")} << QStringLiteral("KODU, ADI, KALAN") << QStringLiteral("KODU, ADI, KALAN")
        << false;
}

// The pages read the columns the window names (and the table's first column
// and key); the count and the list's statement stay those of every column.
void TstListDataSet::narrowPages()
{
    QFETCH(QStringList, shown);
    QFETCH(QString, listColumns);
    QFETCH(QString, pageColumns);
    QFETCH(bool, narrow);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(300, &err), qPrintable(err));
    QStringList pages, counts;
    auto previous = FSDM->DB->WillExecute;
    FSDM->DB->WillExecute = [&](TRivuvezDB &, const QString &s) {
        if (s.contains(QLatin1String(" LIMIT ")))
            pages << s;
        else if (s.contains(QLatin1String("COUNT(*)")))
            counts << s;
    };
    TListDataSet list(FSDM->DB);
    list.eTableName = QStringLiteral("URUN");
    list.eOrder = QStringLiteral("ADI");
    list.eColumns = listColumns;
    list.ShownColumns = shown;
    list.PageSize = 100;
    const bool opened = list.Open();
    list.fetchMore(QModelIndex());
    const qint64 total = list.TotalCount();
    FSDM->DB->WillExecute = previous;
    QVERIFY(opened);
    QVERIFY(list.Paged());
    QCOMPARE(list.Narrow(), narrow);
    QCOMPARE(pages.size(), 2);
    for (const QString &page : std::as_const(pages))
        QCOMPARE(PageColumns(page), pageColumns);
    if (pageColumns == QLatin1String("*"))
        QCOMPARE(list.FieldNames(), ProductColumns());
    else
        QCOMPARE(list.FieldNames().join(QStringLiteral(", ")), pageColumns);
    QCOMPARE(list.CommandText, QStringLiteral("SELECT ") + (listColumns.isEmpty() ? QStringLiteral(" *") : listColumns) +
                                   QStringLiteral(" FROM [URUN] ORDER BY ADI "));
    QCOMPARE(total, qint64(300));
    QCOMPARE(counts.size(), 1);
    if (listColumns.isEmpty())
        QVERIFY2(!counts.first().contains(QLatin1String("TBL1")), qPrintable(counts.first()));
    QCOMPARE(list.RecordCount(), 200);
    QCOMPARE(ListKeys(list), AllKeys().mid(0, 200));
}

void TstListDataSet::widenBeforeChanges_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("edit") << QStringLiteral("edit");
    QTest::newRow("edit through the model") << QStringLiteral("model");
    QTest::newRow("insert") << QStringLiteral("insert");
    QTest::newRow("copy") << QStringLiteral("copy");
    QTest::newRow("delete") << QStringLiteral("delete");
}

// A narrow list reads every column before a change, keeps the rows it had
// and the record it was on (past its first page here), and the change, its
// copy and its audit row see the columns the window does not show.
void TstListDataSet::widenBeforeChanges()
{
    QFETCH(QString, action);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(600, &err), qPrintable(err));
    FSDM->DB->eUserCode = QStringLiteral("ADMIN");
    struct SignOut {
        ~SignOut() { FSDM->DB->eUserCode.clear(); }
    } signOut;
    TListDataSet list(FSDM->DB);
    list.eTableName = QStringLiteral("URUN");
    list.eOrder = QStringLiteral("ADI");
    list.ShownColumns = {QStringLiteral("ADI"), QStringLiteral("FIYAT")};
    list.PageSize = 100;
    DataWindowCore core(&list);
    QVERIFY(core.ApplyFilter({}));
    QVERIFY(list.Narrow());
    list.FetchTo(250);
    const int held = list.RecordCount();
    QVERIFY(held >= 250);
    list.SetRecNo(230);
    const QString code = list.AsString(QStringLiteral("KODU"));
    const QString group = Stored(code, QStringLiteral("GRUP"));
    const QString place = Stored(code, QStringLiteral("HYERI"));
    QVERIFY(!group.isEmpty() && !place.isEmpty());
    const int logs = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt();

    if (action == QLatin1String("edit")) {
        QVERIFY(core.Edit());
        QCOMPARE(list.AsString(QStringLiteral("KODU")), code);
        QCOMPARE(list.AsString(QStringLiteral("GRUP")), group);
        list.SetValue(QStringLiteral("KALAN"), 99);
        QVERIFY(list.Post());
        QCOMPARE(Stored(code, QStringLiteral("KALAN")).toInt(), 99);
    } else if (action == QLatin1String("model")) {
        // The field of the narrow list's column, written after the widening.
        QVERIFY(list.setData(list.index(230, list.FindField(QStringLiteral("FIYAT"))), 7.25));
        QCOMPARE(Stored(code, QStringLiteral("FIYAT")).toDouble(), 7.25);
        QCOMPARE(list.AsString(QStringLiteral("KODU")), code);
    } else if (action == QLatin1String("insert")) {
        QVERIFY(core.Add(false));
        list.SetValue(QStringLiteral("KODU"), QStringLiteral("YENI1"));
        list.SetValue(QStringLiteral("ADI"), QStringLiteral("Yeni"));
        list.SetValue(QStringLiteral("HYERI"), 3);
        QVERIFY(list.Post());
        QCOMPARE(Stored(QStringLiteral("YENI1"), QStringLiteral("HYERI")).toInt(), 3);
    } else if (action == QLatin1String("copy")) {
        QVERIFY(core.Clone());
        QCOMPARE(list.GetState(), TDDSet::dsInsert);
        list.SetValue(QStringLiteral("KODU"), QStringLiteral("KOPYA1"));
        QVERIFY(list.Post());
        // The copy has the columns the window does not show.
        QCOMPARE(Stored(QStringLiteral("KOPYA1"), QStringLiteral("GRUP")), group);
        QCOMPARE(Stored(QStringLiteral("KOPYA1"), QStringLiteral("HYERI")), place);
    } else {
        ws.prompter()->yesNoCancel = {Prompter::Answer::Yes};
        QCOMPARE(core.Delete({230}), 1);
        QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM URUN WHERE KODU=") + SQLQuote(code)).toInt(), 0);
        QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM URUN")).toInt(), 599);
    }
    QVERIFY(!list.Narrow());
    QCOMPARE(list.FieldNames(), ProductColumns());
    QVERIFY(list.RecordCount() >= held - 1);
    // The audit row lists every column of the record, shown or not.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), logs + 1);
    const QString listing = LastLog(QStringLiteral("ICERIK1"));
    if (action != QLatin1String("delete")) {
        QVERIFY2(listing.contains(audit::ListingName(QStringLiteral("HYERI"))), qPrintable(listing));
        QVERIFY2(listing.contains(audit::ListingName(QStringLiteral("GRUP"))), qPrintable(listing));
    }
    // Filtered again, the list reads the window's columns again.
    core.SetGridFilter(gridfilter::StripFilter(
        {{gridfilter::ColumnInfo{QStringLiteral("ADI"), schema::ColType::Text, QString(), std::nullopt}, QStringLiteral("ürün")}}));
    QVERIFY(core.ApplyFilter({}));
    QVERIFY(list.Narrow());
}

// The record a change was asked for is gone from the list read again (another
// workstation deleted it): the change is refused with the lost-update text and
// nothing is written.
void TstListDataSet::widenRefusedWhenRowGone()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(300, &err), qPrintable(err));
    TListDataSet list(FSDM->DB);
    list.eTableName = QStringLiteral("URUN");
    list.eOrder = QStringLiteral("ADI");
    list.ShownColumns = {QStringLiteral("ADI")};
    list.PageSize = 100;
    DataWindowCore core(&list);
    QVERIFY(core.ApplyFilter({}));
    list.SetRecNo(40);
    const QString code = list.AsString(QStringLiteral("KODU"));
    auto other = std::make_unique<TRivuvezDB>();
    other->SetConnectionString(FSDM->DB->ConnectionString());
    QVERIFY2(other->Execute(QStringLiteral("DELETE FROM URUN WHERE KODU=") + SQLQuote(code), &err), qPrintable(err));
    bool refused = false;
    try {
        core.Edit();
    } catch (const SqlError &e) {
        refused = true;
        QCOMPARE(e.message(), TDDSet::LostUpdateText());
    }
    QVERIFY(refused);
    QCOMPARE(list.GetState(), TDDSet::dsBrowse);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM URUN")).toInt(), 299);
    // The list stays open with every column, its rows read again.
    QVERIFY(!list.Narrow());
    QVERIFY(list.Active());
    QCOMPARE(ListKeys(list), AllKeys().mid(0, list.RecordCount()));
}

// An edit made through the model (as Qt's view makes it) on a narrow list
// that cannot be read whole: setData answers false and throws nothing, the
// user is told once in an error box, and nothing is written.
void TstListDataSet::modelEditNotWidenedReportedOnce_data()
{
    QTest::addColumn<QString>("elsewhere");   // what another workstation does first
    QTest::addColumn<QString>("shown");       // the box's text; empty: the engine's text
    QTest::newRow("row deleted") << QStringLiteral("DELETE FROM URUN WHERE KODU=%1") << TDDSet::LostUpdateText();
    QTest::newRow("table renamed") << QStringLiteral("ALTER TABLE URUN RENAME TO URUNESKI") << QString();
}

void TstListDataSet::modelEditNotWidenedReportedOnce()
{
    QFETCH(QString, elsewhere);
    QFETCH(QString, shown);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(300, &err), qPrintable(err));
    TListDataSet list(FSDM->DB);
    list.eTableName = QStringLiteral("URUN");
    list.eOrder = QStringLiteral("ADI");
    list.ShownColumns = {QStringLiteral("ADI"), QStringLiteral("FIYAT")};
    list.PageSize = 100;
    DataWindowCore core(&list);
    QVERIFY(core.ApplyFilter({}));
    QVERIFY(list.Narrow());
    list.SetRecNo(40);
    const QString code = list.AsString(QStringLiteral("KODU"));
    auto other = std::make_unique<TRivuvezDB>();
    other->SetConnectionString(FSDM->DB->ConnectionString());
    QVERIFY2(other->Execute(elsewhere.arg(SQLQuote(code)), &err), qPrintable(err));
    other.reset();
    ws.prompter()->clear();

    QVERIFY(!list.setData(list.index(40, list.FindField(QStringLiteral("FIYAT"))), 7.25));
    QCOMPARE(ws.prompter()->messages().size(), 1);
    QCOMPARE(ws.prompter()->said.back().kind, Prompter::Kind::Error);
    if (!shown.isEmpty())
        QCOMPARE(ws.prompter()->messages().front(), shown);
    QVERIFY(list.GetState() != TDDSet::dsEdit);
    const QString table = shown.isEmpty() ? QStringLiteral("URUNESKI") : QStringLiteral("URUN");
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE FIYAT=7.25")).toInt(), 0);
}

// Another workstation adds rows that sort before the last row held: the
// record the user stands on moves past the rows read before, yet it is still
// stored, so the change goes ahead on it (the stored row decides, not where
// the row sat in this workstation's copy).
void TstListDataSet::widenFollowsRowPushedDown()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(300, &err), qPrintable(err));
    TListDataSet list(FSDM->DB);
    list.eTableName = QStringLiteral("URUN");
    list.eOrder = QStringLiteral("ADI");
    list.ShownColumns = {QStringLiteral("ADI")};
    list.PageSize = 100;
    DataWindowCore core(&list);
    QVERIFY(core.ApplyFilter({}));
    list.FetchTo(250);
    QCOMPARE(list.RecordCount(), 250);
    list.SetRecNo(249);
    const QString code = list.AsString(QStringLiteral("KODU"));
    auto other = std::make_unique<TRivuvezDB>();
    other->SetConnectionString(FSDM->DB->ConnectionString());
    for (int i = 0; i < 5; ++i)
        QVERIFY2(other->Execute(QStringLiteral("INSERT INTO URUN (KODU, ADI) VALUES ('A%1', 'AAA %1')").arg(i), &err),
                 qPrintable(err));
    core.Edit();
    QCOMPARE(list.GetState(), TDDSet::dsEdit);
    QVERIFY(!list.Narrow());
    QCOMPARE(list.AsString(QStringLiteral("KODU")), code);
    // Every column is there for the change.
    QVERIFY(list.FindField(QStringLiteral("HYERI")) >= 0);
    list.Cancel();
}

QTEST_MAIN(TstListDataSet)
#include "tst_listdataset.moc"
