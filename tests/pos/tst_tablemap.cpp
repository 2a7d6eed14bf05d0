// The department session: working modes, product groups, the table map with
// its icons and captions, choosing tables, placing icons and the summary switch.
#include "core/base/Clock.h"
#include "core/base/TurkishCase.h"
#include "core/sql/SqlError.h"
#include "core/sql/Transaction.h"
#include "pos/DepartmentSession.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The bill data module and a session on a started workspace with
// departments, waiters, groups, products and the tables of department 01.
struct Pos {
    // Declared before session, so it is destroyed after it: the session is built on fdm.get() and
    // keeps using that module.
    std::unique_ptr<TFDM> fdm;
    std::unique_ptr<DepartmentSession> session;
    // Noon of today; fdm->Clock returns this value, and tests move it with setTime to steer the
    // time-based summary switch.
    QDateTime now = QDateTime(zclock::Today(), QTime(12, 0, 0));
    // What the hooks were called with.
    QStringList tableWindows;
    // Bumped by the CodeEntryStep and LoadMenuProducts hooks, so tests can count how often the
    // session asked for a code entry or a menu reload.
    int codeEntrySteps = 0, menuLoads = 0;
    // Returned by the CheckWaiterCode hook; true lets every check pass until a test sets it false.
    bool waiterCheck = true;

    // Starts the workspace, seeds the rows, then builds the data module and the session and wires
    // the hooks. It returns false at the first failure, so ZIVO_POS stops the test before any
    // assertion runs on a half-built session.
    bool start(testenv::Workspace &ws)
    {
        if (!ws.start())
            return false;
        // Department 03 has YI 0, so it never shows as a tab. Only K1 and A1 have a department 01
        // price, which the price-only group rows rely on. Department 01 gets four tables in index
        // order 1, 2, 3, Bar-Cash-1; department 02 gets one.
        const QStringList rows = {
            kDepartRestoran,
            kDepartBar,
            "INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('03','KAPALI','B',0)",
            "INSERT INTO GARSON (GKODU,GADI,DEPKODU) VALUES ('01','ALI','01')",
            "INSERT INTO GARSON (GKODU,GADI,DEPKODU) VALUES ('02','VELI','02')",
            "INSERT INTO URUNGRUP (KODU,ADI) VALUES ('Y','YEMEK')",
            "INSERT INTO URUNGRUP (KODU,ADI) VALUES ('I','ICECEK')",
            "INSERT INTO URUNGRUP (KODU,ADI) VALUES ('T','TATLI')",
            "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,ADI4,ADI5) VALUES ('K1','KOFTE','Y',50,'TL','1','1','1')",
            "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,ADI4,ADI5) VALUES ('A1','AYRAN','I',10,'TL','2','0','1')",
            "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,ADI4,ADI5) VALUES ('T1','SUTLAC','T',30,'TL','3','0','0')",
            "INSERT INTO UFIYAT (DEPART,URUN,FIYAT) VALUES ('01','K1',55)",
            "INSERT INTO UFIYAT (DEPART,URUN,FIYAT) VALUES ('01','A1',12)",
            "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,0)",
            "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','2',2,0)",
            "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','3',6,0)",
            "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','Bar-Cash-1',1,0)",
            "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('02','1',2,0)",
        };
        // A failed seed leaves fdm and session null, and the caller's QVERIFY ends the test.
        if (!Seed(rows))
            return false;
        fdm = std::make_unique<TTestFDM>(FSDM->DB);
        // The lambda captures this, so the Pos must stay where it is while the module lives;
        // ZIVO_POS keeps it as a local for the whole test.
        fdm->Clock = [this] { return now; };
        session = std::make_unique<DepartmentSession>(fdm.get());
        // Each call is recorded as "table/waiter". An empty part stays empty, so a free table
        // opened with no waiter gives "1/" and NewTable gives "/".
        session->OpenTableWindow = [this](const QString &table, const QString &waiter) {
            tableWindows << table + QLatin1Char('/') + waiter;
        };
        session->CodeEntryStep = [this] { ++codeEntrySteps; };
        session->LoadMenuProducts = [this] { ++menuLoads; };
        session->CheckWaiterCode = [this] { return waiterCheck; };
        // The global FDM must be this module; otherwise the session and the test helpers would
        // work on different bill data.
        return FDM == fdm.get();
    }
};

// ZIVO_WORKSPACE declares ws, and the QVERIFY returns from the test function when start fails.
#define ZIVO_POS(ws, pos)                 \
    ZIVO_WORKSPACE(ws);                   \
    Pos pos;                              \
    QVERIFY(pos.start(ws))

// An open bill on a table.
QString BillInsert(int key, const QString &dept, const QString &table, int persons, const QString &number = QString(),
                   const QString &waiter = QStringLiteral("01"))
{
    // FISCOUNTER is the bill's key, and TUR is always 'SATIS'. Codes pass through SQLQuote, so a
    // code such as "0'9" or "O'Brien" is written as a value.
    return QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,ADISYONNO,GARSONKODU,TUR) VALUES (%1,%2,%3,%4,%5,%6,'SATIS')")
        .arg(key)
        .arg(SQLQuote(dept), SQLQuote(table))
        .arg(persons)
        .arg(SQLQuote(number), SQLQuote(waiter));
}

// The map's statement that reads the department's tables in their order.
bool IsTablesRead(const QString &statement)
{
    // This is only a text match, so any statement holding both pieces counts. The WillExecute
    // hooks use it to act just before the map reads the tables.
    return statement.contains(QLatin1String("FROM MASALAR")) && statement.contains(QLatin1String("ORDER BY"));
}

// Keeps the record order of the set, because productGroups compares the leading buttons by
// position.
QStringList GroupNames(TDDSet *groups)
{
    QStringList names;
    for (int r = 0; r < groups->RecordCount(); ++r)
        names << groups->Value(r, groups->FindField(QStringLiteral("ADI"))).toString();
    return names;
}

}  // namespace

class TstTableMap : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before each test function and each data row, so the working values a test
    // sets do not carry into the next.
    void init() { ResetWorkingValues(); }
    void modes_data();
    void modes();
    void fastSaleStandingBill();
    void productGroups_data();
    void productGroups();
    void mapIcons_data();
    void mapIcons();
    void mapReportsOnlyChanges();
    void twoOpenBillsOneTile();
    void openBillsOfOneTable_data();
    void openBillsOfOneTable();
    void refreshFollowsTheDatabase_data();
    void refreshFollowsTheDatabase();
    void tableClick();
    void counterSaleTable();
    void openingWaiterRule();
    void placement();
    void summaryByTime_data();
    void summaryByTime();
    void summaryOnTableClick();
    void tabsAndWaiters();
    void changeDepartment();
    void quotedCodes();
    void oneStateOfTheDatabase();
    void tablesReadInIndexOrder();
};

// ---- Modes --------------------------------------------------------------------------------

void TstTableMap::modes_data()
{
    // The rows expect: "1" always gives table service; any value other than "0" or "1" gives fast
    // sale whatever key01 says. "0" leaves it to department 01's own key, where "1" or a missing
    // key means table service and "0" means fast sale. A department with no key of its own keeps
    // table service.
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("modeKey");
    QTest::addColumn<QString>("key01");   // "01 Nolu Departmanda ZIVO Aktif" (null: not written)
    QTest::addColumn<bool>("tableService");
    QTest::newRow("1 table service") << "01" << "1" << QString() << true;
    QTest::newRow("2 fast sale everywhere") << "01" << "2" << QString() << false;
    QTest::newRow("any other value: fast sale") << "01" << "x" << "1" << false;
    QTest::newRow("0, department key 1") << "01" << "0" << "1" << true;
    QTest::newRow("0, department key 0") << "01" << "0" << "0" << false;
    QTest::newRow("0, department key missing") << "01" << "0" << QString() << true;
    QTest::newRow("0, other department keeps table service") << "02" << "0" << "0" << true;
}

void TstTableMap::modes()
{
    QFETCH(QString, department);
    QFETCH(QString, modeKey);
    QFETCH(QString, key01);
    QFETCH(bool, tableService);
    ZIVO_POS(ws, pos);
    // The mode key is written in every row; the department key is written only when key01 is not
    // null, which is how the missing case is made.
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif"), modeKey);
    if (!key01.isNull())
        WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("01 Nolu Departmanda ZIVO Aktif"), key01);
    // Only department 01 gets a standard discount, so StdDiscount is "10" there and "0" for 02.
    WriteConfig(QStringLiteral("İndirim Oranları"), QStringLiteral("01 Kodlu Departman Standart İndirim Oranı"), QStringLiteral("10"));
    TestTill().DepartmentCode = QStringLiteral(" ") + department + QStringLiteral(" ");   // blanks are removed
    // Exactly one ModeChanged per set-up, and its argument carries the same table service flag the
    // till ends with.
    QSignalSpy mode(pos.session.get(), &DepartmentSession::ModeChanged);
    pos.session->SetupDepartment();
    QCOMPARE(TestTill().DepartmentCode, department);
    QCOMPARE(TestTill().TableServiceMode, tableService);
    QCOMPARE(mode.count(), 1);
    QCOMPARE(mode.at(0).at(0).toBool(), tableService);
    QCOMPARE(TestTill().StdDiscount, department == QLatin1String("01") ? QStringLiteral("10") : QStringLiteral("0"));
    // A set-up loads the menu once through the LoadMenuProducts hook.
    QCOMPARE(pos.menuLoads, 1);
    // The set-up also records the "FISNO int Yapildi" parameter as "1".
    QCOMPARE(ReadParam(QStringLiteral("Guncelleme"), QStringLiteral("FISNO int Yapildi"), QStringLiteral("0")), QStringLiteral("1"));
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join('|')));
}

// In fast sale mode the set-up opens a standing bill on table "02" for waiter 02 with one person,
// and ShowWorkPage returns 1. Table "02" is not one of the seeded table numbers, which are "1",
// "2", "3" and "Bar-Cash-1".
void TstTableMap::fastSaleStandingBill()
{
    ZIVO_POS(ws, pos);
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif"), QStringLiteral("2"));
    TestTill().WaiterCode = QStringLiteral("02");
    pos.session->SetupDepartment();
    QVERIFY(pos.fdm->tAdisyon->Active() && !pos.fdm->tAdisyon->IsEmpty());
    QCOMPARE(pos.fdm->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("02"));
    QCOMPARE(pos.fdm->tAdisyon->AsString(QStringLiteral("GARSONKODU")), QStringLiteral("02"));
    QCOMPARE(pos.fdm->tAdisyon->AsInteger(QStringLiteral("KISI")), 1);
    QCOMPARE(pos.session->ShowWorkPage(), 1);
    // The next set-up reopens the same bill.
    pos.fdm->CloseBillDataSets();
    pos.session->SetupDepartment();
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADISYON")).toInt(), 1);
    QCOMPARE(pos.fdm->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("02"));
}

// ---- Product groups --------------------------------------------------------------------------

void TstTableMap::productGroups_data()
{
    // Each row turns the "Hepsi" and "Hizli Liste" buttons on or off, gives the department's group
    // list and the price-only switch, and says whether the summary menu is checked.
    QTest::addColumn<QString>("all");
    QTest::addColumn<QString>("quick");
    QTest::addColumn<QString>("departmentGroups");
    QTest::addColumn<QString>("priceOnly");
    QTest::addColumn<bool>("summary");
    QTest::addColumn<QStringList>("head");     // the first buttons, in order
    QTest::addColumn<QStringList>("groups");   // the groups after them, in any order
    const QStringList all = {"ICECEK", "TATLI", "YEMEK"};
    // The fixed buttons " HEPSI" and " HIZLI LISTE" come first, each with a leading blank, and all
    // three real groups follow.
    QTest::newRow("defaults") << "1" << "1" << "" << "0" << false << QStringList{" HEPSI", " HIZLI LISTE"} << all;
    QTest::newRow("no all group") << "0" << "1" << "" << "0" << false << QStringList{" HIZLI LISTE"} << all;
    QTest::newRow("no quick list") << "1" << "0" << "" << "0" << false << QStringList{" HEPSI"} << all;
    QTest::newRow("groups only") << "0" << "0" << "" << "0" << false << QStringList{} << all;
    // The department's list is SQL-quoted codes; 'Y' and 'I' keep YEMEK and ICECEK and leave out
    // TATLI.
    QTest::newRow("department's groups") << "0" << "0" << "'Y','I'" << "0" << false << QStringList{}
                                         << QStringList{"ICECEK", "YEMEK"};
    // The whole text, quote and OR included, is matched as one code, so no group matches and the
    // list is empty.
    QTest::newRow("list text stays a value") << "0" << "0" << "'Y') OR (1=1" << "0" << false << QStringList{} << QStringList{};
    // With the price-only switch on, only groups whose products have a department 01 price show:
    // K1 gives YEMEK and A1 gives ICECEK. The department list 'T' does not bring TATLI back.
    QTest::newRow("priced in the department") << "0" << "0" << "'T'" << "1" << false << QStringList{}
                                              << QStringList{"ICECEK", "YEMEK"};
    // Price-only together with a checked summary menu drops ICECEK as well, leaving YEMEK alone.
    QTest::newRow("priced, summary menu") << "0" << "0" << "" << "1" << true << QStringList{} << QStringList{"YEMEK"};
}

void TstTableMap::productGroups()
{
    QFETCH(QString, all);
    QFETCH(QString, quick);
    QFETCH(QString, departmentGroups);
    QFETCH(QString, priceOnly);
    QFETCH(bool, summary);
    QFETCH(QStringList, head);
    QFETCH(QStringList, groups);
    ZIVO_POS(ws, pos);
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Hepsi Secenegi Aktif"), all);
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Hizli Liste Aktif"), quick);
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("01 Nolu Departmanda Satılan Urun Gruplari"), departmentGroups);
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Urunler Sadece Fiyat Tanımlanalan Departmanlara Gore Gelsin"), priceOnly);
    // Set before SetupDepartment so the group read sees it.
    pos.session->SummaryChecked = summary;
    pos.session->SetupDepartment();
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join('|')));
    QStringList names = GroupNames(pos.session->tUGrup);
    QCOMPARE(names.mid(0, head.size()), head);
    // Only the fixed buttons have a set position; the real groups are sorted here before the
    // comparison.
    QStringList rest = names.mid(head.size());
    rest.sort();
    QCOMPARE(rest, groups);
}

// ---- Table map ----------------------------------------------------------------------------------

void TstTableMap::mapIcons_data()
{
    // A tile's icon is the table's STATU unless a bill with persons counts. A counting bill lifts
    // a free (0) or reserved (4) state to 1 and leaves 1, 2 and 6 as they are. The caption is
    // "number:(seats)", or "number:(persons bill-number)" while a bill counts.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("billTable");   // empty: no bill
    QTest::addColumn<QString>("billDept");
    QTest::addColumn<int>("persons");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("waiterRule");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("caption");
    QTest::newRow("free") << 0 << "" << "" << 0 << "" << false << 0 << "1:(4)";
    QTest::newRow("dirty") << 3 << "" << "" << 0 << "" << false << 3 << "1:(4)";
    QTest::newRow("reserved") << 4 << "" << "" << 0 << "" << false << 4 << "1:(4)";
    QTest::newRow("closed") << 5 << "" << "" << 0 << "" << false << 5 << "1:(4)";
    QTest::newRow("order taken") << 1 << "1" << "01" << 3 << "" << false << 1 << "1:(3)";
    QTest::newRow("with bill number") << 1 << "1" << "01" << 3 << "A7" << false << 1 << "1:(3 A7)";
    QTest::newRow("printed") << 2 << "1" << "01" << 3 << "" << false << 2 << "1:(3)";
    QTest::newRow("partly paid") << 6 << "1" << "01" << 2 << "" << false << 6 << "1:(2)";
    // STATU 0 with a bill of 2 persons: icon 1, caption "1:(2)" because the bill has no number.
    QTest::newRow("bill on a free state") << 0 << "1" << "01" << 2 << "" << false << 1 << "1:(2)";
    QTest::newRow("bill on a reserved state") << 4 << "1" << "01" << 2 << "" << false << 1 << "1:(2)";
    // A bill of 0 persons does not count: icon 5 from the state, and caption "1:(4)" from the
    // seats, with its number A7 not shown.
    QTest::newRow("bill of no persons") << 5 << "1" << "01" << 0 << "A7" << false << 5 << "1:(4)";
    // MASANO 'Z1' does not match table 1, so the bill is not this table's.
    QTest::newRow("closed bill") << 3 << "Z1" << "01" << 3 << "" << false << 3 << "1:(4)";
    QTest::newRow("bill of another department") << 0 << "1" << "02" << 3 << "" << false << 0 << "1:(4)";
    // Under the opening waiter's rule the caption shows the bill's waiter code, 02, in place of
    // its number A7.
    QTest::newRow("opening waiter's code") << 1 << "1" << "01" << 3 << "A7" << true << 1 << "1:(3 02)";
}

void TstTableMap::mapIcons()
{
    QFETCH(int, status);
    QFETCH(QString, billTable);
    QFETCH(QString, billDept);
    QFETCH(int, persons);
    QFETCH(QString, number);
    QFETCH(bool, waiterRule);
    QFETCH(int, icon);
    QFETCH(QString, caption);
    ZIVO_POS(ws, pos);
    // Only table 1 changes; the other three tables keep STATU 0.
    EXEC(QStringLiteral("UPDATE MASALAR SET STATU=%1 WHERE DEPART='01' AND MASANO='1'").arg(status));
    if (!billTable.isEmpty())
        EXEC(BillInsert(500, billDept, billTable, persons, number, QStringLiteral("02")));
    pos.session->OpeningWaiterRule = waiterRule;
    QVERIFY(pos.session->RefreshTableMap());
    const QVector<TableTile> &tiles = pos.session->Tiles();
    // Four tiles because only department 01's tables are read; department 02's table never
    // appears.
    QCOMPARE(tiles.size(), 4);
    QCOMPARE(tiles.at(0).tableNo, QStringLiteral("1"));
    QCOMPARE(tiles.at(0).icon, icon);
    QCOMPARE(tiles.at(0).caption, caption);
    // CaptionCode reads the table number back from any caption form, e.g. "1:(3 A7)" gives "1".
    QCOMPARE(DepartmentSession::CaptionCode(tiles.at(0).caption), QStringLiteral("1"));
    // The other tables stay free.
    QCOMPARE(tiles.at(1).caption, QStringLiteral("2:(2)"));
    QCOMPARE(tiles.at(1).icon, 0);
}

// Delivery bills may wait several on one table ("PAKET01"): the table shows
// once, with the persons of one of them.
void TstTableMap::twoOpenBillsOneTile()
{
    // PAKET01 comes after the seeded tables in index order, so it is the fifth tile at index 4.
    ZIVO_POS(ws, pos);
    EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','PAKET01',2,0)"));
    EXEC(BillInsert(501, QStringLiteral("01"), QStringLiteral("PAKET01"), 3, QStringLiteral("7")));
    // Both bills have 3 persons, so the test shows there is one tile, not which bill it took.
    EXEC(BillInsert(502, QStringLiteral("01"), QStringLiteral("PAKET01"), 3, QStringLiteral("8")));
    QVERIFY(pos.session->RefreshTableMap());
    const QVector<TableTile> &tiles = pos.session->Tiles();
    QCOMPARE(tiles.size(), 5);
    QCOMPARE(tiles.at(4).tableNo, QStringLiteral("PAKET01"));
    QCOMPARE(tiles.at(4).billPersons, 3);
}

// Several open bills on one table (delivery tables): the tile shows the bill
// with the lowest key, whatever order the engine reads them in.
void TstTableMap::openBillsOfOneTable_data()
{
    // Each row writes the bills in the given order, with persons taken from the same position; -1
    // writes NULL.
    QTest::addColumn<QList<int>>("keys");       // in the order they are written
    QTest::addColumn<QList<int>>("persons");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    // Keys 502 (3 persons) then 501 (5): the lowest key, 501, wins, so "PAKET01:(5 N501)" with
    // icon 1.
    QTest::newRow("lower key written last") << QList<int>{502, 501} << QList<int>{3, 5} << "PAKET01:(5 N501)" << 1;
    QTest::newRow("three bills") << QList<int>{503, 501, 502} << QList<int>{4, 2, 6} << "PAKET01:(2 N501)" << 1;
    // The lowest key 501 has 0 persons, so it does not count; 502's 3 persons are not used in its
    // place, and the tile falls back to seats 2 and icon 0.
    QTest::newRow("first bill of no persons") << QList<int>{502, 501} << QList<int>{3, 0} << "PAKET01:(2)" << 0;
    // -1: persons not written (NULL)
    QTest::newRow("first bill of unknown persons") << QList<int>{503, 501, 502} << QList<int>{3, -1, 4} << "PAKET01:(2)" << 0;
    QTest::newRow("unknown persons on the first bill") << QList<int>{501, 502} << QList<int>{-1, 4} << "PAKET01:(2)" << 0;
    // Key 502 has NULL persons and 501 has 4; the lowest key still decides, so 501 shows.
    QTest::newRow("unknown persons on a later bill") << QList<int>{502, 501} << QList<int>{-1, 4} << "PAKET01:(4 N501)" << 1;
}

void TstTableMap::openBillsOfOneTable()
{
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, persons);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    ZIVO_POS(ws, pos);
    EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','PAKET01',2,0)"));
    // A table after it, so the duplicate rows sit between two tables.
    EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','PAKET02',2,0)"));
    // PAKET02's own bill checks that the extra rows for PAKET01 do not shift or mix into the next
    // table.
    EXEC(BillInsert(600, QStringLiteral("01"), QStringLiteral("PAKET02"), 1, QStringLiteral("N600")));
    for (int i = 0; i < keys.size(); ++i) {
        // qMax writes 0 for a -1 entry; the UPDATE after it turns that into NULL.
        EXEC(BillInsert(keys.at(i), QStringLiteral("01"), QStringLiteral("PAKET01"), qMax(persons.at(i), 0),
                        QStringLiteral("N%1").arg(keys.at(i))));
        if (persons.at(i) < 0)
            EXEC(QStringLiteral("UPDATE ADISYON SET KISI=NULL WHERE FISCOUNTER=%1").arg(keys.at(i)));
    }
    QVERIFY(pos.session->RefreshTableMap());
    const QVector<TableTile> &tiles = pos.session->Tiles();
    // Four seeded tables plus PAKET01 and PAKET02.
    QCOMPARE(tiles.size(), 6);
    // Looked up by number, so the assertions do not depend on where the tiles sort.
    const int at = pos.session->TileIndex(QStringLiteral("PAKET01"));
    QCOMPARE(tiles.at(at).caption, caption);
    QCOMPARE(tiles.at(at).icon, icon);
    QCOMPARE(tiles.at(pos.session->TileIndex(QStringLiteral("PAKET02"))).caption, QStringLiteral("PAKET02:(1 N600)"));
    // A refresh keeps it so.
    QSignalSpy changed(pos.session.get(), &DepartmentSession::TilesChanged);
    QVERIFY(pos.session->RefreshTableMap());
    QCOMPARE(changed.count(), 0);
}

// After any change another workstation makes, a refresh shows the same map
// as one built from nothing, and reports exactly the tiles that changed.
void TstTableMap::refreshFollowsTheDatabase_data()
{
    // Each row's statements run after the first refresh, against bill 700 on table 2 (2 persons,
    // number A2, waiter 01) with table 2 in STATU 1.
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<bool>("waiterRule");   // the opening waiter's rule switched on before the refresh
    QTest::newRow("nothing") << QStringList() << false;
    QTest::newRow("persons of a bill") << QStringList{"UPDATE ADISYON SET KISI=5 WHERE FISCOUNTER=700"} << false;
    QTest::newRow("bill number") << QStringList{"UPDATE ADISYON SET ADISYONNO='B2' WHERE FISCOUNTER=700"} << false;
    QTest::newRow("bill number taken away") << QStringList{"UPDATE ADISYON SET ADISYONNO=NULL WHERE FISCOUNTER=700"} << false;
    QTest::newRow("persons to none") << QStringList{"UPDATE ADISYON SET KISI=0 WHERE FISCOUNTER=700"} << false;
    QTest::newRow("seats of a free table") << QStringList{"UPDATE MASALAR SET KISIS=8 WHERE DEPART='01' AND MASANO='3'"} << false;
    QTest::newRow("seats of a table with a bill") << QStringList{"UPDATE MASALAR SET KISIS=8 WHERE DEPART='01' AND MASANO='2'"}
                                                  << false;
    // Two tables change: table 2 goes to icon 2 and free table 3 goes to icon 4, so the signal
    // should carry indices {1, 2}.
    QTest::newRow("state") << QStringList{"UPDATE MASALAR SET STATU=2 WHERE DEPART='01' AND MASANO='2'",
                                          "UPDATE MASALAR SET STATU=4 WHERE DEPART='01' AND MASANO='3'"}
                           << false;
    QTest::newRow("bill closed") << QStringList{"UPDATE ADISYON SET MASANO='Z2' WHERE FISCOUNTER=700"} << false;
    QTest::newRow("bill opened") << QStringList{BillInsert(701, QStringLiteral("01"), QStringLiteral("3"), 2, QStringLiteral("C3"))}
                                 << false;
    QTest::newRow("bill moved to another table") << QStringList{"UPDATE ADISYON SET MASANO='1' WHERE FISCOUNTER=700"} << false;
    QTest::newRow("bill of another department") << QStringList{BillInsert(702, QStringLiteral("02"), QStringLiteral("3"), 4)}
                                                << false;
    // Writing the values the bill already has must report nothing.
    QTest::newRow("same values written again") << QStringList{"UPDATE ADISYON SET KISI=2,ADISYONNO='A2' WHERE FISCOUNTER=700"}
                                               << false;
    // No data changes, but switching the rule on turns table 2's caption from "2:(2 A2)" to "2:(2
    // 01)", so only that tile is reported.
    QTest::newRow("waiter's code shown") << QStringList() << true;
    QTest::newRow("waiter changed under the rule") << QStringList{"UPDATE ADISYON SET GARSONKODU='02' WHERE FISCOUNTER=700"}
                                                   << true;
    // Adding or renaming a table changes the table list, which calls for a rebuild instead of a
    // per-tile report.
    QTest::newRow("table added") << QStringList{"INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','25',2,0)"}
                                 << false;
    QTest::newRow("table renamed") << QStringList{"UPDATE MASALAR SET MASANO='2A' WHERE DEPART='01' AND MASANO='2'"} << false;
}

void TstTableMap::refreshFollowsTheDatabase()
{
    QFETCH(QStringList, changes);
    QFETCH(bool, waiterRule);
    ZIVO_POS(ws, pos);
    DepartmentSession &s = *pos.session;
    EXEC(BillInsert(700, QStringLiteral("01"), QStringLiteral("2"), 2, QStringLiteral("A2")));
    EXEC(QStringLiteral("UPDATE MASALAR SET STATU=1 WHERE DEPART='01' AND MASANO='2'"));
    QVERIFY(s.RefreshTableMap());
    // A copy, not a reference, so the second refresh cannot change what it is compared with.
    const QVector<TableTile> before = s.Tiles();

    for (const QString &change : changes)
        EXEC(change);
    s.OpeningWaiterRule = waiterRule;
    QSignalSpy rebuilt(&s, &DepartmentSession::TableMapRebuilt);
    QSignalSpy changed(&s, &DepartmentSession::TilesChanged);
    QVERIFY(s.RefreshTableMap());

    // A second session on the same module, built from nothing, gives the reference map the
    // refreshed one must equal.
    DepartmentSession fresh(pos.fdm.get());
    fresh.OpeningWaiterRule = waiterRule;
    QVERIFY(fresh.RefreshTableMap());
    QCOMPARE(s.Tiles(), fresh.Tiles());

    // The table list is the same only with the same count and the same number at every index.
    // differ collects the changed indices in ascending order.
    bool sameTables = before.size() == fresh.Tiles().size();
    QList<int> differ;
    for (int i = 0; sameTables && i < before.size(); ++i) {
        sameTables = before.at(i).tableNo == fresh.Tiles().at(i).tableNo;
        if (before.at(i) != fresh.Tiles().at(i))
            differ << i;
    }
    // A changed table list gives exactly one TableMapRebuilt; after that the per-tile signal is
    // not checked.
    QCOMPARE(rebuilt.count(), sameTables ? 0 : 1);
    if (!sameTables)
        return;
    // Otherwise there is one TilesChanged carrying exactly the changed indices, or none when
    // nothing changed.
    QCOMPARE(changed.count(), differ.isEmpty() ? 0 : 1);
    if (!differ.isEmpty())
        QCOMPARE(changed.at(0).at(0).value<QList<int>>(), differ);
}

void TstTableMap::mapReportsOnlyChanges()
{
    ZIVO_POS(ws, pos);
    DepartmentSession &s = *pos.session;
    QSignalSpy rebuilt(&s, &DepartmentSession::TableMapRebuilt);
    QSignalSpy changed(&s, &DepartmentSession::TilesChanged);
    // The first read counts as a rebuild and reports no single tiles.
    QVERIFY(s.RefreshTableMap());
    QCOMPARE(rebuilt.count(), 1);
    QCOMPARE(changed.count(), 0);
    // Nothing changed: nothing to draw.
    QVERIFY(s.RefreshTableMap());
    QCOMPARE(rebuilt.count(), 1);
    QCOMPARE(changed.count(), 0);
    // A bill on table 2 (another workstation's): only its tile.
    EXEC(BillInsert(501, QStringLiteral("01"), QStringLiteral("2"), 2));
    EXEC(QStringLiteral("UPDATE MASALAR SET STATU=1 WHERE DEPART='01' AND MASANO='2'"));
    QVERIFY(s.RefreshTableMap());
    QCOMPARE(rebuilt.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QList<int>>(), QList<int>{s.TileIndex(QStringLiteral("2"))});
    QCOMPARE(s.Tiles().at(s.TileIndex(QStringLiteral("2"))).icon, 1);
    // A new table: the map is built again.
    EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','4',2,0)"));
    QVERIFY(s.RefreshTableMap());
    QCOMPARE(rebuilt.count(), 2);
    QCOMPARE(s.Tiles().size(), 5);
    // A hidden map is not refreshed.
    s.MapVisible = false;
    EXEC(QStringLiteral("UPDATE MASALAR SET STATU=4 WHERE DEPART='01' AND MASANO='3'"));
    // With the map hidden, the refresh still returns true, but no signal comes and table 3's tile
    // keeps icon 0.
    QVERIFY(s.RefreshTableMap());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(s.Tiles().at(s.TileIndex(QStringLiteral("3"))).icon, 0);
}

void TstTableMap::tableClick()
{
    ZIVO_POS(ws, pos);
    DepartmentSession &s = *pos.session;
    QVERIFY(s.RefreshTableMap());
    // A free table: the table window, no bill.
    s.TableClick(s.TileIndex(QStringLiteral("1")));
    QCOMPARE(pos.tableWindows, QStringList{"1/"});
    QCOMPARE(s.SelectedTableNo, QStringLiteral("1"));
    QCOMPARE(s.SelectedTableIndex, s.TileIndex(QStringLiteral("1")));
    QVERIFY(!pos.fdm->tAdisyon->Active() || pos.fdm->tAdisyon->IsEmpty());
    // A table with a bill: the bill, its waiter, the code entry step.
    EXEC(BillInsert(502, QStringLiteral("01"), QStringLiteral("2"), 2, QString(), QStringLiteral("02")));
    QVERIFY(s.RefreshTableMap());
    s.TableClick(s.TileIndex(QStringLiteral("2")));
    // Still one window: a table with a bill opens the bill and the code entry step instead.
    QCOMPARE(pos.tableWindows.size(), 1);
    QCOMPARE(pos.fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")), 502);
    // Opening the bill takes its waiter into the till.
    QCOMPARE(TestTill().WaiterCode, QStringLiteral("02"));
    QCOMPARE(pos.codeEntrySteps, 1);
    // No icon: the bill is closed.
    s.TableClick(-1);
    QVERIFY(!pos.fdm->tAdisyon->Active());
    // Placement mode only chooses the table.
    s.EnterPlacementMode();
    s.TableClick(s.TileIndex(QStringLiteral("3")));
    QCOMPARE(s.SelectedTableNo, QStringLiteral("3"));
    QCOMPARE(pos.tableWindows.size(), 1);
    QVERIFY(!pos.fdm->tAdisyon->Active());
    // "F5 Yeni Masa" opens the table window without a table.
    s.LeavePlacementMode();
    QSignalSpy buttons(&s, &DepartmentSession::TableButtonsShown);
    // NewTable records "/", and TableButtonsShown fires once.
    s.NewTable();
    QCOMPARE(pos.tableWindows.last(), QStringLiteral("/"));
    QCOMPARE(buttons.count(), 1);
}

void TstTableMap::counterSaleTable()
{
    ZIVO_POS(ws, pos);
    DepartmentSession &s = *pos.session;
    QVERIFY(s.RefreshTableMap());
    // "Bar-Cash-1" and "cash" count as counter-sale tables in either case, while "CAS H", split by
    // a blank, does not.
    QVERIFY(DepartmentSession::IsCounterSaleTable(QStringLiteral("Bar-Cash-1")));
    QVERIFY(DepartmentSession::IsCounterSaleTable(QStringLiteral("cash")));
    QVERIFY(!DepartmentSession::IsCounterSaleTable(QStringLiteral("CAS H")));
    QSignalSpy page(&s, &DepartmentSession::PageRequested);
    QSignalSpy person(&s, &DepartmentSession::PersonTabReset);
    const int index = s.TileIndex(QStringLiteral("Bar-Cash-1"));
    // A counter-sale table opens no window: it resets the person tab, asks for page 1, and opens a
    // bill directly.
    s.TableClick(index);
    QVERIFY(pos.tableWindows.isEmpty());
    QCOMPARE(person.count(), 1);
    QCOMPARE(page.last().at(0).toInt(), 1);
    // A reference to the module's bill set; the later asserts read it again after the set was
    // closed and reopened.
    TDDSet &b = *pos.fdm->tAdisyon;
    QCOMPARE(b.AsString(QStringLiteral("MASANO")), QStringLiteral("Bar-Cash-1"));
    QCOMPARE(b.AsString(QStringLiteral("DEPKODU")), QStringLiteral("01"));
    // A counter bill is written with waiter "0" and one person.
    QCOMPARE(b.AsString(QStringLiteral("GARSONKODU")), QStringLiteral("0"));
    QCOMPARE(b.AsInteger(QStringLiteral("KISI")), 1);
    const int key = b.AsInteger(QStringLiteral("FISCOUNTER"));
    // Again: the same bill.
    pos.fdm->CloseBillDataSets();
    s.TableClick(index);
    QCOMPARE(pos.fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")), key);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADISYON")).toInt(), 1);
    // The counter bill of page 3.
    pos.fdm->CloseBillDataSets();
    // MRChange(3) opens the counter bill of page 3 on table "9999" with waiter "9999", keeping
    // "01" in YETKILIKODU.
    s.MRChange(3);
    QCOMPARE(b.AsString(QStringLiteral("MASANO")), QStringLiteral("9999"));
    QCOMPARE(b.AsString(QStringLiteral("YETKILIKODU")), QStringLiteral("01"));
    QCOMPARE(b.AsString(QStringLiteral("GARSONKODU")), QStringLiteral("9999"));
}

void TstTableMap::openingWaiterRule()
{
    ZIVO_POS(ws, pos);
    DepartmentSession &s = *pos.session;
    s.OpeningWaiterRule = true;
    QVERIFY(s.RefreshTableMap());
    // A free table: the waiter code check first; refused, nothing opens.
    pos.waiterCheck = false;
    s.TableClick(s.TileIndex(QStringLiteral("1")));
    QVERIFY(pos.tableWindows.isEmpty());
    QVERIFY(TestTill().WaiterCode.isEmpty());
    // Accepted (the check sets the waiter): the table window with the waiter.
    s.CheckWaiterCode = [] {
        TestTill().WaiterCode = QStringLiteral("02");
        return true;
    };
    s.TableClick(s.TileIndex(QStringLiteral("1")));
    QCOMPARE(pos.tableWindows, QStringList{"1/02"});
    // A table with a bill: refused check, no bill.
    EXEC(BillInsert(503, QStringLiteral("01"), QStringLiteral("3"), 2, QString(), QStringLiteral("01")));
    pos.waiterCheck = false;
    // Reads pos.waiterCheck by reference again, so flipping it below takes effect.
    s.CheckWaiterCode = [&pos] { return pos.waiterCheck; };
    // A double-click on a table with a bill goes through the same check; refused, no bill and no
    // code entry.
    s.TableDoubleClick(s.TileIndex(QStringLiteral("3")));
    QVERIFY(!pos.fdm->tAdisyon->Active());
    QCOMPARE(pos.codeEntrySteps, 0);
    // Accepted: the bill on the menu page.
    pos.waiterCheck = true;
    QSignalSpy page(&s, &DepartmentSession::PageRequested);
    // Accepted: bill 503 opens, page 1 is asked for, and the code entry step runs once.
    s.TableDoubleClick(s.TileIndex(QStringLiteral("3")));
    QCOMPARE(pos.fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")), 503);
    QCOMPARE(page.last().at(0).toInt(), 1);
    QCOMPARE(pos.codeEntrySteps, 1);
}

void TstTableMap::placement()
{
    ZIVO_POS(ws, pos);
    DepartmentSession &s = *pos.session;
    // Turns on placement by stored X and Y, which makes the refresh give each table at 0,0 a place
    // and write it back.
    WriteConfig(QStringLiteral("Menu"), QStringLiteral("Masaları X Y Pos Gore Yerlestir"), QStringLiteral("1"));
    EXEC(QStringLiteral("UPDATE MASALAR SET XPOS=400,YPOS=300 WHERE DEPART='01' AND MASANO='2'"));
    QVERIFY(s.RefreshTableMap());
    // Tables at 0,0 got their automatic place, stored; table 2 keeps its own.
    auto stored = [](const QString &table) {
        return QPoint(SQLLookup(QStringLiteral("SELECT XPOS FROM MASALAR WHERE DEPART='01' AND MASANO=") + SQLQuote(table)).toInt(),
                      SQLLookup(QStringLiteral("SELECT YPOS FROM MASALAR WHERE DEPART='01' AND MASANO=") + SQLQuote(table)).toInt());
    };
    const int one = s.TileIndex(QStringLiteral("1")), two = s.TileIndex(QStringLiteral("2"));
    const QPoint auto1 = s.Tiles().at(one).position;
    // Table 1 was at 0,0, so it got an automatic place other than 0,0 and that place was stored.
    QVERIFY(auto1 != QPoint(0, 0));
    QCOMPARE(stored(QStringLiteral("1")), auto1);
    QCOMPARE(stored(QStringLiteral("2")), QPoint(400, 300));
    QCOMPARE(s.Tiles().at(two).position, QPoint(400, 300));
    QCOMPARE(stored(QStringLiteral("3")), s.Tiles().at(s.TileIndex(QStringLiteral("3"))).position);
    // The next refresh finds nothing to store or draw.
    QSignalSpy changed(&s, &DepartmentSession::TilesChanged);
    // All places are stored now, so this refresh has nothing to write or report.
    QVERIFY(s.RefreshTableMap());
    QCOMPARE(changed.count(), 0);

    // Dragging needs placement mode and the drag switch.
    QVERIFY(!s.BeginDrag(one, true));
    s.EnterPlacementMode();
    QVERIFY(!s.BeginDrag(one, true));
    s.DragPlacement = true;
    QVERIFY(!s.BeginDrag(one, false));
    QVERIFY(s.BeginDrag(one, true));
    QCOMPARE(s.SelectedTableNo, QStringLiteral("1"));
    // A drop on another icon is refused without a question.
    QVERIFY(!s.CanDropAt(QPoint(410, 310)));
    QVERIFY(!s.DropTable(QPoint(410, 310)));
    QVERIFY(ws.prompter()->said.empty());
    // "No" keeps the place; "Yes" moves it.
    ws.prompter()->yesNo = {false, true};
    QVERIFY(s.CanDropAt(QPoint(700, 500)));
    // Answered no: the drop returns false and the stored place stays auto1.
    QVERIFY(!s.DropTable(QPoint(700, 500)));
    QCOMPARE(stored(QStringLiteral("1")), auto1);
    QVERIFY(s.DropTable(QPoint(700, 500)));
    // The question names the table being moved.
    QCOMPARE(ws.prompter()->said.back().text, QStringLiteral("1 Nolu Masa Buraya Taşınacak ; Emin misiniz ?"));
    QCOMPARE(stored(QStringLiteral("1")), QPoint(700, 500));
    QCOMPARE(s.Tiles().at(one).position, QPoint(700, 500));
    // The one accepted move is the only tile reported since the spy was made.
    QCOMPARE(changed.count(), 1);
    // Placement mode opens no bill and no window.
    s.TableClick(two);
    QVERIFY(pos.tableWindows.isEmpty());
    s.LeavePlacementMode();
    // Leaving placement mode refuses drags again even with DragPlacement still on.
    QVERIFY(!s.BeginDrag(one, true));
}

// ---- Summary switch ------------------------------------------------------------------------------

void TstTableMap::summaryByTime_data()
{
    // Each row gives a time, two windows "start-end start-end", and whether the switch ends
    // checked, unchecked or as it was.
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("windows");   // "bas1-son1 bas2-son2"
    QTest::addColumn<int>("expected");      // 1 checked, 0 unchecked, -1 keeps
    const QString def = QStringLiteral("14:00-17:00 21:00-23:00");
    // The rows expect the first window to decide first. A time strictly inside it checks, and its
    // end or later unchecks: 15:00 checks; 17:00, 18:00 and 22:00 uncheck.
    QTest::newRow("15:00 in the first window") << "15:00" << def << 1;
    QTest::newRow("18:00 after it") << "18:00" << def << 0;
    QTest::newRow("22:00 second window never reached") << "22:00" << def << 0;
    QTest::newRow("17:00 end of the window") << "17:00" << def << 0;
    // A time at or before the first start leaves it to the second window; 14:00 and 10:00 are
    // before 21:00, so the switch keeps its state.
    QTest::newRow("14:00 not after the start") << "14:00" << def << -1;
    QTest::newRow("morning keeps") << "10:00" << def << -1;
    // Before 20:00, so the second window decides: 12:30 is inside 12:00-13:00 and checks, while
    // 13:30 is after it and unchecks.
    QTest::newRow("second window before the first") << "12:30" << "20:00-22:00 12:00-13:00" << 1;
    QTest::newRow("after the early second window") << "13:30" << "20:00-22:00 12:00-13:00" << 0;
}

void TstTableMap::summaryByTime()
{
    QFETCH(QString, now);
    QFETCH(QString, windows);
    QFETCH(int, expected);
    // Splitting on '-' or blank gives start1, end1, start2 and end2, in the order SummaryByTime
    // takes them.
    const QStringList w = windows.split(QRegularExpression(QStringLiteral("[- ]")));
    auto t = [](const QString &s) { return QTime::fromString(s, QStringLiteral("HH:mm")); };
    const std::optional<bool> r = DepartmentSession::SummaryByTime(t(now), t(w[0]), t(w[1]), t(w[2]), t(w[3]));
    // An empty optional means the switch keeps its state, written as -1.
    QCOMPARE(r ? int(*r) : -1, expected);
}

void TstTableMap::summaryOnTableClick()
{
    ZIVO_POS(ws, pos);
    DepartmentSession &s = *pos.session;
    QVERIFY(s.RefreshTableMap());
    QSignalSpy summary(&s, &DepartmentSession::SummaryCheckedChanged);
    // No windows are written here, so the ones in effect put 15:00 inside and 18:00 after; the
    // menu count starts at 0 because no set-up ran.
    pos.now.setTime(QTime(15, 0));
    s.TableClick(s.TileIndex(QStringLiteral("1")));
    QVERIFY(s.SummaryChecked);
    QCOMPARE(summary.count(), 1);
    QCOMPARE(pos.menuLoads, 1);
    // Unchanged: the menu is not loaded again.
    s.TableClick(s.TileIndex(QStringLiteral("1")));
    QCOMPARE(pos.menuLoads, 1);
    pos.now.setTime(QTime(18, 0));
    s.TableClick(s.TileIndex(QStringLiteral("1")));
    QVERIFY(!s.SummaryChecked);
    QCOMPARE(pos.menuLoads, 2);
    // Switched off: the time does not matter.
    WriteConfig(QStringLiteral("Menu"), QStringLiteral("Ozet Menu Saat Aralıgında Otomatik Gelsin"), QStringLiteral("0"));
    pos.now.setTime(QTime(15, 0));
    s.TableClick(s.TileIndex(QStringLiteral("1")));
    QVERIFY(!s.SummaryChecked);
}

// ---- Tabs and waiters --------------------------------------------------------------------------------

void TstTableMap::tabsAndWaiters()
{
    ZIVO_POS(ws, pos);
    DepartmentSession &s = *pos.session;
    TestTill().DepartmentCode = QStringLiteral("02");
    // Department 03 has YI 0 and gets no tab; the current tab follows the till's department, 02.
    const QVector<DepartmentTab> tabs = s.LoadDepartmentTabs();
    QStringList captions;
    for (const DepartmentTab &t : tabs)
        captions << t.caption;
    captions.sort();
    QCOMPARE(captions, (QStringList{"01:RESTORAN", "02:BAR"}));   // YI<>0
    QCOMPARE(tabs.at(s.CurrentTab()).code, QStringLiteral("02"));
    // A tab click: that department's map.
    s.DepartTabChange(QStringLiteral("01:RESTORAN"));
    QCOMPARE(TestTill().DepartmentCode, QStringLiteral("01"));
    QCOMPARE(TestTill().DepartmentName, QStringLiteral("RESTORAN"));
    QCOMPARE(s.Tiles().size(), 4);
    s.DepartTabChange(QStringLiteral("02:BAR"));
    QCOMPARE(s.Tiles().size(), 1);
    s.DepartSec(QStringLiteral(":NONAME"));
    QCOMPARE(TestTill().DepartmentCode, QStringLiteral("01"));
    // Waiters: all, or the department's.
    TestTill().DepartmentCode = QStringLiteral("02");
    QCOMPARE(s.RefreshWaiterList().size(), 2);
    // With the switch on, only department 02's waiter, VELI, is listed as "02:(VELI)".
    WriteConfig(QStringLiteral("Garson"), QStringLiteral("Garsonları Sadece Çalıştıkları Deparmanda Göster"), QStringLiteral("1"));
    const QVector<WaiterItem> waiters = s.RefreshWaiterList();
    QCOMPARE(waiters.size(), 1);
    QCOMPARE(waiters.at(0).caption, QStringLiteral("02:(VELI)"));
    // A waiter click moves the open bill to the waiter.
    TestTill().DepartmentCode = QStringLiteral("01");
    // An open bill on table 1 of department 01; the waiter click below rewrites its stored waiter
    // as well as the till's.
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    s.WaiterClick(QStringLiteral("02"));
    QCOMPARE(TestTill().WaiterCode, QStringLiteral("02"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT GARSONKODU FROM ADISYON WHERE MASANO='1'")), QStringLiteral("02"));
}

void TstTableMap::changeDepartment()
{
    ZIVO_POS(ws, pos);
    DepartmentSession &s = *pos.session;
    // No department: the login asks for one.
    int logins = 0;
    // Stands in for the terminal login: it counts calls and picks department 02 and waiter 02.
    s.ShowTerminalLogin = [&logins] {
        ++logins;
        TestTill().DepartmentCode = QStringLiteral("02");
        TestTill().WaiterCode = QStringLiteral("02");
        return true;
    };
    // A code of blanks counts as no department, so the set-up calls the login.
    TestTill().DepartmentCode = QStringLiteral("   ");
    s.SetupDepartment();
    QCOMPARE(logins, 1);
    QCOMPARE(TestTill().DepartmentCode, QStringLiteral("02"));
    // "Departman Değiştir": login, the first waiter, the tabs, the map page.
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    QSignalSpy page(&s, &DepartmentSession::PageRequested);
    QSignalSpy layout(&s, &DepartmentSession::DepartmentLayoutChanged);
    // With no one signed in, the change takes the first waiter by name, ALI, code 01.
    TestTill().SignedInWaiterCode.clear();
    s.ChangeDepartment();
    QCOMPARE(logins, 2);
    QCOMPARE(TestTill().WaiterCode, QStringLiteral("01"));   // no one signed in: ALI comes first by name
    // The waiter who signed in stays the current waiter, not the list's first.
    s.ShowTerminalLogin = [&logins] {
        ++logins;
        TestTill().WaiterCode = TestTill().SignedInWaiterCode = QStringLiteral("02");
        return true;
    };
    s.ChangeDepartment();
    QCOMPARE(logins, 3);
    QCOMPARE(TestTill().WaiterCode, QStringLiteral("02"));
    // After the change: two tabs with 02 current, the map page 0, one layout change per
    // ChangeDepartment, department 02's single table, and the bill from before closed.
    QCOMPARE(s.Tabs().size(), 2);
    QCOMPARE(s.Tabs().at(s.CurrentTab()).code, QStringLiteral("02"));
    QCOMPARE(page.last().at(0).toInt(), 0);
    QCOMPARE(layout.count(), 2);
    QCOMPARE(s.Tiles().size(), 1);
    QVERIFY(!pos.fdm->tAdisyon->Active());
}

// Codes with quotes reach the statements as values.
void TstTableMap::quotedCodes()
{
    ZIVO_POS(ws, pos);
    DepartmentSession &s = *pos.session;
    // Department "0'9" has YI 1, and its table numbers hold quotes; all are written as doubled
    // quotes in the SQL text.
    EXEC(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('0''9','SALON','B',1)"));
    EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('0''9','O''Brien',2,0)"));
    EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('0''9','Cash''s',2,0)"));
    EXEC(BillInsert(504, QStringLiteral("0'9"), QStringLiteral("O'Brien"), 3, QStringLiteral("N'1")));
    // Placement on, so a place has to be written back for "O'Brien" as well.
    WriteConfig(QStringLiteral("Menu"), QStringLiteral("Masaları X Y Pos Gore Yerlestir"), QStringLiteral("1"));
    TestTill().DepartmentCode = QStringLiteral("0'9");
    s.SetupDepartment();
    QVERIFY(s.RefreshTableMap());
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join('|')));
    QCOMPARE(s.Tiles().size(), 2);
    const int obrien = s.TileIndex(QStringLiteral("O'Brien"));
    QCOMPARE(s.Tiles().at(obrien).caption, QStringLiteral("O'Brien:(3 N'1)"));
    // The written place proves the UPDATE found the quoted table.
    QVERIFY(SQLLookup(QStringLiteral("SELECT XPOS FROM MASALAR WHERE MASANO='O''Brien'")).toInt() != 0);
    s.TableClick(obrien);
    QCOMPARE(pos.fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")), 504);
    // "Cash's" counts as a counter-sale table, so the click opens a bill on it directly.
    s.TableClick(s.TileIndex(QStringLiteral("Cash's")));
    QCOMPARE(pos.fdm->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("Cash's"));
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join('|')));
}

// The map reads the tables and their bills as one state of the database: a
// bill another workstation opens just before the map reads the tables (its
// bill and the table's state in one transaction) shows whole or not at all,
// never the table's new state without its bill; the next refresh shows it.
void TstTableMap::oneStateOfTheDatabase()
{
    ZIVO_POS(ws, pos);
    DepartmentSession &s = *pos.session;
    // A second connection to the same database stands for another workstation.
    TRivuvezDB other;
    other.SetConnectionString(FSDM->DB->ConnectionString());
    QString otherError;
    bool opened = false;
    // The hook is put back right after the refresh and before any QVERIFY that could return, so
    // later statements run without it.
    auto previous = FSDM->DB->WillExecute;
    // Runs once, just before the map's table read. The other connection writes bill 800 and table
    // 2's state 1 in one transaction.
    FSDM->DB->WillExecute = [&](TRivuvezDB &, const QString &statement) {
        // Before the map reads the tables.
        if (opened || !IsTablesRead(statement))
            return;
        opened = true;
        try {
            // Commit is reached only when both statements succeed; any failure leaves its message
            // in otherError.
            ScopedTransaction t(other);
            for (const QString &change : {BillInsert(800, QStringLiteral("01"), QStringLiteral("2"), 3, QStringLiteral("B8")),
                                          QStringLiteral("UPDATE MASALAR SET STATU=1 WHERE DEPART='01' AND MASANO='2'")})
                if (!other.Execute(change, &otherError))
                    throw SqlError(otherError);
            t.Commit();
        } catch (const SqlError &e) {
            otherError = e.message();
        }
    };
    const bool read = s.RefreshTableMap();
    FSDM->DB->WillExecute = previous;
    QVERIFY(read);
    QVERIFY(opened);
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    const int two = s.TileIndex(QStringLiteral("2"));
    const QString seen = s.Tiles().at(two).caption + QStringLiteral(" icon %1").arg(s.Tiles().at(two).icon);
    // Either the old state or the whole new one is accepted. The new state, icon 1 with "2:(2)"
    // seats, or the old icon with the new bill, fails.
    QVERIFY2(seen == QLatin1String("2:(2) icon 0") || seen == QLatin1String("2:(3 B8) icon 1"), qPrintable(seen));
    // The next refresh must show the bill and its state.
    QVERIFY(s.RefreshTableMap());
    QCOMPARE(s.Tiles().at(two).caption, QStringLiteral("2:(3 B8)"));
    QCOMPARE(s.Tiles().at(two).icon, 1);
    // The map's read leaves no transaction open on the main connection.
    QCOMPARE(FSDM->DB->TransactionDepth(), 0);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join('|')));
}

// A large department's tables come in Turkish alphabetical order along the
// tables' index, not sorted: the plan of the map's statement has no sort on
// the server (each table number compared in the server's Turkish collation
// costs more than the whole read), no temporary b-tree on the file engine.
void TstTableMap::tablesReadInIndexOrder()
{
    ZIVO_POS(ws, pos);
    DepartmentSession &s = *pos.session;
    // The four seeded tables of department 01 head the expected list.
    QStringList names = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("Bar-Cash-1")};
    const QStringList turkish = {QStringLiteral("Çardak"), QStringLiteral("Cam"),   QStringLiteral("İç"),
                                 QStringLiteral("Işık"),   QStringLiteral("Şile"),  QStringLiteral("Su"),
                                 QStringLiteral("ılık"),   QStringLiteral("Ödül"),  QStringLiteral("Oda")};
    {
        // One transaction for the 3000 inserts. After the nine Turkish names come zero-padded
        // names, the first being "M0009".
        ScopedTransaction t(*FSDM->DB);
        for (int i = 0; i < 3000; ++i) {
            const QString name = i < turkish.size() ? turkish.at(i) : QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0'));
            names << name;
            // The ? is replaced in the text by the quoted name.
            EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01',?,2,0)").replace(
                QLatin1Char('?'), SQLQuote(name)));
        }
        t.Commit();
    }
    // Refreshes the statistics so the planner's choice reflects the large table.
    EXEC(QStringLiteral("ANALYZE"));
    QString tables;
    auto previous = FSDM->DB->WillExecute;
    // Keeps the text of the map's table read so its plan can be asked for below.
    FSDM->DB->WillExecute = [&](TRivuvezDB &, const QString &statement) {
        if (IsTablesRead(statement))
            tables = statement;
    };
    const bool read = s.RefreshTableMap();
    FSDM->DB->WillExecute = previous;
    QVERIFY(read);
    // The expected order is the Turkish sort of every name, the tiles' order must match it.
    turkish::SortNames(names);
    QStringList shown;
    for (const TableTile &t : s.Tiles())
        shown << t.tableNo;
    QCOMPARE(shown, names);

    // The server takes EXPLAIN and gives the plan in column 0. SQLite's EXPLAIN QUERY PLAN gives
    // the step text in column 3.
    const bool server = FSDM->DB->IsServer();
    const QString explain = (server ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) +
                            QString(tables).replace(QLatin1Char('?'), QStringLiteral("'01'"));
    QString err;
    auto q = FSDM->DB->Run(explain, &err);
    QVERIFY2(q, qPrintable(err));
    QString plan;
    while (q->next())
        plan += q->value(server ? 0 : 3).toString() + QLatin1Char('\n');
    const QString what = explain + QLatin1Char('\n') + plan;
    // The plan must use ix_masalar_depart_sira and show no sort step on the server or temporary
    // b-tree on the file engine.
    QVERIFY2(plan.contains(QLatin1String("ix_masalar_depart_sira"), Qt::CaseInsensitive), qPrintable(what));
    QVERIFY2(!plan.contains(server ? QLatin1String("Sort") : QLatin1String("TEMP B-TREE")), qPrintable(what));
}

// Runs the tests with a QCoreApplication, no GUI needed.
QTEST_GUILESS_MAIN(TstTableMap)
#include "tst_tablemap.moc"
