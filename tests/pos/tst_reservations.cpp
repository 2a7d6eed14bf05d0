// Restaurant reservations and the bill archive, on both engines:
// the capacity (39 of 40 takes one person more, not two; a full day refuses a
// new one), the guest's stay (leaving that day, another reservation that day,
// the per-restaurant maximum), the weekday menu (a Monday is MENU2), the rack
// join with the day's reservations, the state stored, and two workstations
// booking the last seats at once never exceeding the capacity. The archive's
// choices list the right bills; a deletion takes the bill and its lines from
// the day's tables and the archive, a refused password or a failure half-way
// leaves everything in place; the card window's bill alone in the list.
// The list's order after a click on a column title; the reservation reports
// the program ships, run as the report query dialog runs them, against their
// expected pages (data/reservations).
#include "pos/BillArchive.h"
#include "core/base/Clock.h"
#include "reports/DefaultDesigns.h"
#include "tests/common/GoldenFile.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportQuery.h"
#include "pos/Reservations.h"
#include "reports/TextTemplate.h"

using namespace reservations;

namespace {

const QDate kMonday(2026, 3, 2);

const QStringList kSeed = {
    QStringLiteral("INSERT INTO RESTTANIM (RESTADI,TKISI,TMASA,MENU1,MENU2,MENU3) VALUES ('BALIK',40,5,'PAZAR','PAZARTESI','')"),
    QStringLiteral("INSERT INTO RESTTANIM (RESTADI,TKISI,TMASA,MENU2) VALUES ('ITALYAN',6,5,'MAKARNA')"),
    QStringLiteral("INSERT INTO RESTMASA (SALONID,MASANO,KISIS) VALUES (1,'A1',4)"),
    QStringLiteral("INSERT INTO RESTMASA (SALONID,MASANO,KISIS) VALUES (1,'A2',4)"),
    QStringLiteral("INSERT INTO RESTMASA (SALONID,MASANO,KISIS) VALUES (1,'A3',4)"),
    QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,COUTTARIHI,KISI,EK,COCUK,COCUK2) VALUES (7,'101','AYŞE YILMAZ',?,2,1,1,0)"),
};

bool SeedRestaurants()
{
    return Seed(kSeed, [](const QString &s) {
        return s.contains(QLatin1Char('?')) ? QVariantList{kMonday.addDays(3)} : QVariantList();
    });
}

// Books `persons` adults at restaurant 1 on the Monday.
QString Book(const QString &table, int persons, int restaurant = 1, const QDate &day = kMonday)
{
    Reservation r = NewReservation(restaurant, day, table, QStringLiteral("ADMIN"), QDateTime(day, QTime(9, 0)));
    r.Name = QStringLiteral("MUSTERI");
    r.Adults = persons;
    return Save(r);
}

// The child of the two-workstation run: books one person at a time on its own
// tables of restaurant 2 (capacity 6) until refused; prints how many it got.
int ChildMain()
{
    testenv::ChildWorkstation w;
    if (!w.start())
        return 2;
    const int worker = testenv::ChildWorker();
    int got = 0;
    for (int i = 0; i < 6; ++i) {
        try {
            Reservation r = NewReservation(2, kMonday, QStringLiteral("W%1-%2").arg(worker).arg(i), QStringLiteral("C"),
                                           zclock::Now());
            r.Name = QStringLiteral("X");
            r.Adults = 1;
            if (Save(r).isEmpty())
                ++got;
        } catch (const SqlError &e) {
            printf("error %s\n", qPrintable(e.message()));
            return 1;
        }
    }
    printf("%d\n", got);
    return 0;
}

}  // namespace

class TstReservations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetWorkingValues(); }
    void weekdayMenu_data();
    void weekdayMenu();
    void capacity_data();
    void capacity();
    void fullDayRefusesStart();
    void guestStay();
    void maxPerRestaurant();
    void stateStoredAndRack();
    void twoWorkstations();
    void archiveChoices_data();
    void archiveChoices();
    void archiveDelete();
    void archiveDeleteFailsWhole();
    void archiveOneBill();
    void listSort_data();
    void listSort();
    void listInSortOrder();
    void shippedReports_data();
    void shippedReports();
};

void TstReservations::weekdayMenu_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<int>("menu");
    QTest::newRow("Sunday") << QDate(2026, 3, 1) << 1;
    QTest::newRow("Monday") << kMonday << 2;
    QTest::newRow("Saturday") << QDate(2026, 3, 7) << 7;
}

void TstReservations::weekdayMenu()
{
    QFETCH(QDate, day);
    QFETCH(int, menu);
    QCOMPARE(MenuNumber(day), menu);
    QCOMPARE(MenuColumn(day), QStringLiteral("MENU") + QString::number(menu));
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedRestaurants());
    if (menu == 2)
        QCOMPARE(MenuOf(1, day), QStringLiteral("PAZARTESI"));
    // An empty menu refuses a new reservation (Tuesday's is empty).
    QCOMPARE(CheckStart(1, QDate(2026, 3, 3)), NoMenuText());
    SaveMenu(1, QDate(2026, 3, 3), QStringLiteral("KÖFTE"));
    QCOMPARE(MenuOf(1, QDate(2026, 3, 3)), QStringLiteral("KÖFTE"));
    QCOMPARE(CheckStart(1, QDate(2026, 3, 3)), QString());
}

void TstReservations::capacity_data()
{
    QTest::addColumn<int>("booked");
    QTest::addColumn<int>("persons");
    QTest::addColumn<bool>("taken");
    QTest::newRow("39 + 1") << 39 << 1 << true;
    QTest::newRow("39 + 2") << 39 << 2 << false;
    QTest::newRow("40 + 1") << 40 << 1 << false;
    QTest::newRow("0 + 40") << 0 << 40 << true;
    QTest::newRow("0 + 41") << 0 << 41 << false;
}

void TstReservations::capacity()
{
    QFETCH(int, booked);
    QFETCH(int, persons);
    QFETCH(bool, taken);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedRestaurants());
    if (booked)
        QCOMPARE(Book(QStringLiteral("A1"), booked), QString());
    // Another day's and another restaurant's bookings do not count.
    QCOMPARE(Book(QStringLiteral("A1"), 30, 1, kMonday.addDays(1)), QString());
    Reservation there = NewReservation(2, kMonday, QStringLiteral("B1"), QStringLiteral("ADMIN"), {});
    there.Name = QStringLiteral("Y");
    there.Adults = 5;
    QCOMPARE(Save(there), QString());
    QCOMPARE(Book(QStringLiteral("A2"), persons), taken ? QString() : FullText());
    QCOMPARE(BookedPersons(1, kMonday), booked + (taken ? persons : 0));
    QCOMPARE(LoadText(1, kMonday), QString::number(booked + (taken ? persons : 0)) + QStringLiteral(" / 40"));
}

void TstReservations::fullDayRefusesStart()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedRestaurants());
    QCOMPARE(Book(QStringLiteral("A1"), 20), QString());
    QCOMPARE(CheckStart(1, kMonday), QString());
    QCOMPARE(Book(QStringLiteral("A2"), 20), QString());
    QCOMPARE(CheckStart(1, kMonday), FullText());
    // Changing a booked reservation does not count it twice.
    Reservation r;
    QVERIFY(Load(SQLLookup(QStringLiteral("SELECT MIN(RESTREZID) FROM RESTREZERV")).toInt(), r));
    r.Note = QStringLiteral("pencere kenarı");
    QCOMPARE(Save(r), QString());
    // Nor does the same table twice a day.
    QCOMPARE(Book(QStringLiteral("A1"), 1, 1, kMonday.addDays(1)), QString());
    QVERIFY(!Book(QStringLiteral("A1"), 1, 1, kMonday.addDays(1)).isEmpty());
}

void TstReservations::guestStay()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedRestaurants());
    // The stay leaves on Thursday: Thursday and later are refused.
    Reservation late = NewReservation(1, kMonday.addDays(3), QStringLiteral("A1"), QStringLiteral("ADMIN"), {});
    QCOMPARE(ChooseStay(late, 7), LeavingText(kMonday.addDays(3)));
    QCOMPARE(late.Stay, 0);
    QCOMPARE(LeavingText(QDate(2026, 3, 5)), QStringLiteral("Misafir 05.03.2026 Tarihinde Ayrılıyor."));
    // The day before: the room, name and persons of the stay.
    Reservation r = NewReservation(1, kMonday, QStringLiteral("A1"), QStringLiteral("ADMIN"), {});
    QCOMPARE(ChooseStay(r, 7), QString());
    QCOMPARE(r.Name, QStringLiteral("101 AYŞE YILMAZ"));
    QCOMPARE(r.Adults, 3);
    QCOMPARE(r.Children, 1);
    QCOMPARE(Save(r), QString());
    // Another restaurant the same day: the stay has a reservation that day.
    SaveMenu(2, kMonday, QStringLiteral("MAKARNA"));
    Reservation other = NewReservation(2, kMonday, QStringLiteral("B1"), QStringLiteral("ADMIN"), {});
    QCOMPARE(ChooseStay(other, 7), OtherTodayText());
    // A stay that is not in the house changes nothing.
    QCOMPARE(ChooseStay(other, 99), QString());
    QCOMPARE(other.Stay, 0);
}

void TstReservations::maxPerRestaurant()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedRestaurants());
    Reservation r = NewReservation(1, kMonday, QStringLiteral("A1"), QStringLiteral("ADMIN"), {});
    QCOMPARE(ChooseStay(r, 7), QString());
    QCOMPARE(Save(r), QString());
    // The default maximum 1: not again at this restaurant on another day.
    Reservation again = NewReservation(1, kMonday.addDays(1), QStringLiteral("A1"), QStringLiteral("ADMIN"), {});
    QCOMPARE(ChooseStay(again, 7), MaxText());
    // The save checks it again, whatever the dialog let through.
    again.Stay = 7;
    again.Name = QStringLiteral("X");
    again.Adults = 1;
    QCOMPARE(Save(again), MaxText());
    // The other restaurant takes it.
    Reservation there = NewReservation(2, kMonday.addDays(1), QStringLiteral("B1"), QStringLiteral("ADMIN"), {});
    QCOMPARE(ChooseStay(there, 7), QString());
    // A maximum of 2 takes a second one.
    WriteConfig(QStringLiteral("Restoran"), QStringLiteral("Her Alakart Restoran İçin Max Rezervasyon Sayısı"), QStringLiteral("2"));
    QCOMPARE(ChooseStay(again, 7), QString());
    QCOMPARE(Save(again), QString());
}

void TstReservations::stateStoredAndRack()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedRestaurants());
    WriteConfig(QStringLiteral("Restoran"), QStringLiteral("Standart Rezervasyon Saati"), QStringLiteral("19:30"));
    Reservation r = NewReservation(1, kMonday, QStringLiteral("A2"), QStringLiteral("ADMIN"), QDateTime(kMonday, QTime(9, 15)));
    QCOMPARE(r.Arrival, QTime(19, 30));
    r.Name = QStringLiteral("ŞULE");
    r.Adults = 2;
    r.Children = 1;
    r.State = QStringLiteral("KESIN");
    r.End = QTime(22, 0);
    QCOMPARE(Save(r), QString());
    QVERIFY(r.Id > 0);
    Reservation back;
    QVERIFY(Load(r.Id, back));
    QCOMPARE(back.State, QStringLiteral("KESIN"));
    QCOMPARE(back.Day, kMonday);
    QCOMPARE(back.Arrival, QTime(19, 30));
    QCOMPARE(back.End, QTime(22, 0));
    QCOMPARE(back.Entered, QDateTime(kMonday, QTime(9, 15)));
    back.State = QStringLiteral("IPTAL");
    QCOMPARE(Save(back), QString());
    QVERIFY(Load(r.Id, back));
    QCOMPARE(back.State, QStringLiteral("IPTAL"));
    // The rack: every table, the reserved one with its reservation.
    TDDSet q(FSDM->DB);
    q.CommandText = RackStatement(1, kMonday);
    QString err;
    QVERIFY2(q.Open(&err), qPrintable(err));
    QCOMPARE(q.RecordCount(), 3);
    const int row = RowOf(&q, QStringLiteral("MASANO"), QStringLiteral("A2"));
    QVERIFY(row >= 0);
    QCOMPARE(q.Value(row, q.FindField(QStringLiteral("RESID"))).toInt(), r.Id);
    QCOMPARE(RackText(q.Value(row, q.FindField(QStringLiteral("ADISOYADI"))).toString(),
                      q.Value(row, q.FindField(QStringLiteral("KISI"))).toInt(),
                      q.Value(row, q.FindField(QStringLiteral("CCK"))).toInt(), true),
             QStringLiteral("ŞULE (2+1) "));
    const int free = RowOf(&q, QStringLiteral("MASANO"), QStringLiteral("A1"));
    QVERIFY(q.Value(free, q.FindField(QStringLiteral("RESID"))).isNull());
    // Another day's rack has no reservation.
    q.Close();
    q.CommandText = RackStatement(1, kMonday.addDays(1));
    QVERIFY2(q.Open(&err), qPrintable(err));
    QCOMPARE(Count(QStringLiteral("RESTREZERV"), QStringLiteral("RESTREZID=") + QString::number(r.Id)), 1);
    // The list of the day; a deletion.
    q.Close();
    q.CommandText = ListStatement(1, kMonday);
    QVERIFY2(q.Open(&err), qPrintable(err));
    QCOMPARE(q.RecordCount(), 1);
    QVERIFY(Delete(r.Id));
    QVERIFY(!Delete(r.Id));
    QVERIFY(!Load(r.Id, back));
    // A reservation deleted elsewhere is not saved as changed.
    QVERIFY(!Save(back = r).isEmpty());
}

void TstReservations::twoWorkstations()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedRestaurants());
    QList<QByteArray> outputs;
    QString err;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("book"), 2, &outputs, &err), qPrintable(err));
    int got = 0;
    for (const QByteArray &o : outputs)
        got += o.trimmed().split('\n').last().toInt();
    QCOMPARE(got, 6);
    QCOMPARE(BookedPersons(2, kMonday), 6);
}

void TstReservations::archiveChoices_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QStringList>("bills");
    QTest::newRow("Sadece Açık") << int(billarchive::Source::OpenOnly) << QStringList{"1"};
    QTest::newRow("Açık+Günlük") << int(billarchive::Source::OpenAndDay) << QStringList{"1", "2"};
    QTest::newRow("Günlük+Arşiv") << int(billarchive::Source::DayAndArchive) << QStringList{"1", "2", "3"};
    QTest::newRow("Arşiv") << int(billarchive::Source::Archive) << QStringList{"3"};
}

const QStringList kBills = {
    QStringLiteral("INSERT INTO URUN (KODU,ADI,FIYAT) VALUES ('K1','KÖFTE',50)"),
    QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (1,'01','5',100)"),
    QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (2,'01','Z12',50)"),
    QStringLiteral("INSERT INTO FISARSIV (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (3,'01','Z3',75.5)"),
    QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT) VALUES (1,'K1',2,50)"),
    QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT) VALUES (2,'K1',1,50)"),
    QStringLiteral("INSERT INTO FSSTRARV (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT) VALUES (3,'K1',1,50)"),
    QStringLiteral("INSERT INTO FSSTRARV (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT) VALUES (3,'K1',1,25.5)"),
};

void TstReservations::archiveChoices()
{
    QFETCH(int, source);
    QFETCH(QStringList, bills);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kBills));
    const auto s = billarchive::Source(source);
    TDDSet q(FSDM->DB);
    q.CommandText = billarchive::BillsStatement(s);
    QString err;
    QVERIFY2(q.Open(&err), qPrintable(err));
    QStringList keys;
    for (int r = 0; r < q.RecordCount(); ++r)
        keys << q.Value(r, q.FindField(QStringLiteral("FISCOUNTER"))).toString();
    QCOMPARE(keys, bills);
    const int last = bills.last().toInt();
    q.Close();
    q.CommandText = billarchive::LinesStatement(s, last);
    QVERIFY2(q.Open(&err), qPrintable(err));
    QCOMPARE(q.RecordCount(), last == 3 ? 2 : 1);
    QCOMPARE(q.Value(0, q.FindField(QStringLiteral("ADI"))).toString(), QStringLiteral("KÖFTE"));
    QCOMPARE(billarchive::BillLinesTotal(s, last), last == 3 ? 75.5 : last == 2 ? 50.0 : 100.0);
}

void TstReservations::archiveDelete()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kBills));
    // A cancelled password keeps the bill.
    ws.prompter()->passwords.push_back(QString());
    QCOMPARE(billarchive::DeleteBill(FSDM->DB, 3), billarchive::NotDeletedText());
    QCOMPARE(Count(QStringLiteral("FISARSIV")), 1);
    // Without a connection nothing goes, and the caller is told why.
    ws.prompter()->passwords.push_back(QStringLiteral(""));
    QCOMPARE(billarchive::DeleteBill(nullptr, 3), TRivuvezDB::NoConnectionText());
    QCOMPARE(Count(QStringLiteral("FISARSIV")), 1);
    // A deletion whose LOG row cannot be written deletes nothing.
    FSDM->UserCode = QStringLiteral("MUDUR");
    QVERIFY(testsql::InjectFailure(QStringLiteral("LOG")));
    ws.prompter()->passwords.push_back(QStringLiteral(""));
    QVERIFY(billarchive::DeleteBill(FSDM->DB, 3).contains(QStringLiteral("Log Kaydedilemedi")));
    QVERIFY(testsql::RemoveFailure(QStringLiteral("LOG")));
    QCOMPARE(Count(QStringLiteral("FISARSIV")) + Count(QStringLiteral("FSSTRARV")), 3);
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("Actions/ADISYON.ACT"))));
    // The archived bill and its lines go; the day's bills stay.
    ws.prompter()->passwords.push_back(QStringLiteral(""));
    QCOMPARE(billarchive::DeleteBill(FSDM->DB, 3), QString());
    QCOMPARE(Count(QStringLiteral("FISARSIV")) + Count(QStringLiteral("FSSTRARV")), 0);
    QCOMPARE(Count(QStringLiteral("TUMADS")), 2);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 2);
    QVERIFY(ReadFile(ws.path(QStringLiteral("Actions/ADISYON.ACT"))).contains("FISCOUNTER=3"));
    // Who deleted what, in LOG.
    const QString who = QStringLiteral("MUDUR(") + CoreValues.ComputerName.left(8) + QLatin1Char(')');
    auto logged = [] {
        return testsql::Rows(QStringLiteral("SELECT [USER],[TABLE],KAYITNO,DEGISIKLIK FROM LOG WHERE ISLEM='ARSIV ADISYON SIL' "
                                            "ORDER BY LOGID"));
    };
    QCOMPARE(logged(), QStringList{who + QStringLiteral("|ADISYON|3|Fis:3 Masa:Z3 Toplam:75.50 2 satır")});
    // A day's bill listed through the view is deleted from its table.
    ws.prompter()->passwords.push_back(QStringLiteral(""));
    QCOMPARE(billarchive::DeleteBill(FSDM->DB, 2), QString());
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 1);
    // Gone meanwhile: refused, and not logged again.
    ws.prompter()->passwords.push_back(QStringLiteral(""));
    QVERIFY(!billarchive::DeleteBill(FSDM->DB, 2).isEmpty());
    QCOMPARE(logged().size(), 2);
    QCOMPARE(logged().last(), who + QStringLiteral("|ADISYON|2|Fis:2 Masa:Z12 Toplam:50.00 1 satır"));
}

void TstReservations::archiveDeleteFailsWhole()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kBills));
    // The last step (the archive's bill row) fails.
    QString err;
    if (CoreValues.SqlServerMode) {
        QVERIFY2(FSDM->DB->Execute(QStringLiteral("CREATE FUNCTION nodelete() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                                  "'no'; END $$ LANGUAGE plpgsql"),
                                   &err),
                 qPrintable(err));
        QVERIFY2(FSDM->DB->Execute(QStringLiteral("CREATE TRIGGER nodelete BEFORE DELETE ON fisarsiv FOR EACH ROW EXECUTE "
                                                  "FUNCTION nodelete()"),
                                   &err),
                 qPrintable(err));
    } else {
        QVERIFY2(FSDM->DB->Execute(QStringLiteral("CREATE TRIGGER nodelete BEFORE DELETE ON FISARSIV BEGIN SELECT "
                                                  "RAISE(ABORT,'no'); END"),
                                   &err),
                 qPrintable(err));
    }
    ws.prompter()->passwords.push_back(QStringLiteral(""));
    QVERIFY(!billarchive::DeleteBill(FSDM->DB, 3).isEmpty());
    QCOMPARE(Count(QStringLiteral("FISARSIV")), 1);
    QCOMPARE(Count(QStringLiteral("FSSTRARV")), 2);
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("Actions/ADISYON.ACT"))));
}

void TstReservations::archiveOneBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kBills));
    TDDSet q(FSDM->DB);
    q.CommandText = billarchive::BillsStatement(billarchive::Source::Archive, 3);
    QString err;
    QVERIFY2(q.Open(&err), qPrintable(err));
    QCOMPARE(q.RecordCount(), 1);
    QVERIFY(billarchive::BillExists(billarchive::Source::Archive, 3));
    // A day's bill is not in the archive; no bill at all is not either.
    QVERIFY(!billarchive::BillExists(billarchive::Source::Archive, 1));
    QVERIFY(!billarchive::BillExists(billarchive::Source::Archive, 0));
    // With "Sadece Açık" the bill's own condition joins the open-bill one.
    q.Close();
    q.CommandText = billarchive::BillsStatement(billarchive::Source::OpenOnly, 2);
    QVERIFY2(q.Open(&err), qPrintable(err));
    QCOMPARE(q.RecordCount(), 0);
}

void TstReservations::listSort_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("newColumn");
    QTest::addColumn<bool>("newDescending");
    QTest::newRow("ITARIHI of an unsorted list: newest first") << "" << false << "ITARIHI" << "ITARIHI" << true;
    QTest::newRow("ITARIHI ascending now") << "ITARIHI" << false << "ITARIHI" << "ITARIHI" << true;
    QTest::newRow("ITARIHI descending now") << "ITARIHI" << true << "ITARIHI" << "ITARIHI" << false;
    QTest::newRow("another column of an unsorted list") << "" << false << "MASA" << "MASA" << false;
    QTest::newRow("the same column ascending now") << "MASA" << false << "MASA" << "MASA" << true;
    QTest::newRow("ITARIHI while sorted by another") << "MASA" << false << "ITARIHI" << "ITARIHI" << false;
    QTest::newRow("a new column after a descending one") << "MASA" << true << "SAAT" << "SAAT" << false;
    QTest::newRow("RESTADI does not sort") << "MASA" << true << "RESTADI" << "MASA" << true;
    QTest::newRow("RESTADI of an unsorted list") << "" << false << "restadi" << "" << false;
    QTest::newRow("not a column name") << "SAAT" << false << "SAAT; DROP TABLE X" << "SAAT" << false;
}

void TstReservations::listSort()
{
    QFETCH(QString, column);
    QFETCH(bool, descending);
    QFETCH(QString, clicked);
    QFETCH(QString, newColumn);
    QFETCH(bool, newDescending);
    const ListSort next = SortAfterTitleClick({column, descending}, clicked);
    QCOMPARE(next.column, newColumn);
    QCOMPARE(next.descending, newDescending);
}

void TstReservations::listInSortOrder()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedRestaurants());
    // Entered at 9:00 (A2), 11:00 (A1) and 10:00 (A3); stored in that order.
    const QList<QPair<QString, int>> entries = {{QStringLiteral("A2"), 9}, {QStringLiteral("A1"), 11}, {QStringLiteral("A3"), 10}};
    for (const auto &e : entries) {
        Reservation r = NewReservation(1, kMonday, e.first, QStringLiteral("ADMIN"), QDateTime(kMonday, QTime(e.second, 0)));
        r.Name = e.first;
        r.Adults = 1;
        QCOMPARE(Save(r), QString());
    }
    const auto tables = [](const ListSort &sort) {
        TDDSet q(FSDM->DB);
        q.CommandText = ListStatement(1, kMonday, sort);
        QString err;
        if (!q.Open(&err))
            return QStringList{err};
        QStringList out;
        for (int r = 0; r < q.RecordCount(); ++r)
            out << q.Value(r, q.FindField(QStringLiteral("MASA"))).toString() + QLatin1Char('/') +
                       q.Value(r, q.FindField(QStringLiteral("RESTADI"))).toString();
        return out;
    };
    ListSort sort = SortAfterTitleClick({}, QStringLiteral("ITARIHI"));
    QCOMPARE(tables(sort), (QStringList{"A1/BALIK", "A3/BALIK", "A2/BALIK"}));
    sort = SortAfterTitleClick(sort, QStringLiteral("ITARIHI"));
    QCOMPARE(tables(sort), (QStringList{"A2/BALIK", "A3/BALIK", "A1/BALIK"}));
    sort = SortAfterTitleClick(sort, QStringLiteral("MASA"));
    QCOMPARE(tables(sort), (QStringList{"A1/BALIK", "A2/BALIK", "A3/BALIK"}));
    // Another day's and another restaurant's reservations are not listed.
    QCOMPARE(tables(sort).size(), Count(QStringLiteral("RESTREZERV")));
    QCOMPARE(tables(ListSort{}).size(), 3);
}

void TstReservations::shippedReports_data()
{
    QTest::addColumn<QString>("report");
    for (const QString &c : golden::Cases(QFINDTESTDATA("data/reservations")))
        QTest::newRow(qPrintable(c)) << c + QStringLiteral(".RPR");
    for (const QString &c : golden::Cases(QFINDTESTDATA("data/reservations")))
        QVERIFY2(DefaultUserReportNames().contains(c + QStringLiteral(".RPR")), qPrintable(c));
}

// Each shipped report on the same reservations of two days at two restaurants
// (a third day left out by the date rows), as the report query dialog runs it:
// the statement with the criteria on the read-only connection, then the text
// engine on its template.
void TstReservations::shippedReports()
{
    QFETCH(QString, report);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedRestaurants());
    const QDate tuesday = kMonday.addDays(1);
    SaveMenu(1, tuesday, QStringLiteral("KÖFTE"));
    const struct {
        int restaurant;
        QDate day;
        const char *table;
        QTime arrival;
        const char *name;
        int adults, children;
        const char *state;
    } rows[] = {{1, kMonday, "A1", QTime(19, 30), "ŞULE KAYA", 2, 1, "KESIN"},
                {1, kMonday, "A2", QTime(20, 0), "ALİ VELİ", 4, 0, "OPSIYONLU"},
                {2, kMonday, "B1", QTime(19, 0), "İPEK ÖZ", 2, 2, "KESIN"},
                {1, tuesday, "A3", QTime(21, 15), "CAN ÇELİK", 3, 0, "OZEL"},
                {1, kMonday.addDays(7), "A1", QTime(19, 0), "SONRAKİ HAFTA", 5, 0, "KESIN"}};
    for (const auto &row : rows) {
        Reservation r = NewReservation(row.restaurant, row.day, QString::fromUtf8(row.table), QStringLiteral("ADMIN"),
                                       QDateTime(kMonday, QTime(9, 0)));
        r.Arrival = row.arrival;
        r.Name = QString::fromUtf8(row.name);
        r.Adults = row.adults;
        r.Children = row.children;
        r.State = QString::fromUtf8(row.state);
        QCOMPARE(Save(r), QString());
    }
    // The report is put in place when missing, as RunUserReport does.
    const QString path = progfolder::ResolvePath(QStringLiteral("Rpr\\") + report);
    QVERIFY(EnsureDefaultDesign(report, path));
    QVERIFY(!EnsureDefaultDesign(report, path));
    rq::ReportFile f;
    QString err;
    QVERIFY2(rq::LoadReportFile(report, f, &err), qPrintable(err));
    QVERIFY(f.fieldNames.contains(QStringLiteral("TARIH")));
    QVERIFY(f.IsDate(QStringLiteral("TARIH")));
    QVERIFY2(!f.heading.isEmpty(), qPrintable(f.lines.join('\n')));
    rq::Criteria c;
    c.rows = {{QStringLiteral("TARIH"), QStringLiteral("02.03.2026"), QStringLiteral("03.03.2026")}};
    const rq::BuiltStatement b = rq::BuildCriteria(f, c);
    QVERIFY2(b.error.isEmpty(), qPrintable(b.error));
    TDDSet ds(FSDM->DB);
    QVERIFY2(rq::OpenReadOnly(&ds, b.statement, &err), qPrintable(err + QStringLiteral(" / ") + b.statement));
    TemplateContext ctx;
    ctx.businessDate = [] { return kMonday; };
    ctx.now = [] { return QDateTime(kMonday, QTime(23, 0)); };
    ctx.reportHeading = [] { return QStringLiteral("MERKEZ"); };
    ctx.userCode = QStringLiteral("ADMIN");
    ctx.conditionText = b.conditionText;
    ctx.whereCondition = b.whereText;
    const TExpandedReport out = ExpandTextTemplate(report, &ds, &ds, ctx);
    QCOMPARE(int(out.status), int(ExpandStatus::Done));
    const QString why = golden::Difference(out.lines, QFINDTESTDATA("data/reservations") + QLatin1Char('/') +
                                                           QFileInfo(report).completeBaseName() + QStringLiteral(".txt"));
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

ZIVO_TEST_MAIN_WITH_CHILD(TstReservations, "book", ChildMain)
#include "tst_reservations.moc"
