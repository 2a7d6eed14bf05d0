// Charging bills to hotel rooms, staff and cards: finding the account by card
// slot, staff card or room, the refusals of a stay, the split that keeps what
// was already taken, paying in one transaction (numbering, posting, limits,
// closing), the room window's check, charge, card binding and post-charge SQL
// files, the guest search, another workstation changing the bill, and two
// tills charging one folio or staff account against its limit.
#include "pos/AccountPosting.h"
#include "pos/InvoiceCard.h"
#include "pos/Money.h"
#include "tests/common/MoneyChecks.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "pos/RoomCharge.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace roomcharge;
using Part = TRoomChargePayment::Part;

namespace {

using testsql::Rows;
using testsql::One;
using testsql::Raw;
using testsql::InjectFailure;

// "ONAKIT=30 OTICKET=30": the payment parts by column.
QList<QPair<QString, double>> PartsFrom(const QString &text)
{
    QList<QPair<QString, double>> parts;
    for (const QString &p : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        parts.append({p.section(QLatin1Char('='), 0, 0), p.section(QLatin1Char('='), 1).toDouble()});
    return parts;
}

QString StoredPartsText(int key)
{
    // One joins the seven columns with '|' in this fixed order, so
    // "80.00|0.00|0.00|0.00|0.00|0.00|0.00" reads as the first column only. takenPartsKept relies
    // on that order when it rewrites fields 0 and 6 of the expected text.
    return One(QStringLiteral("SELECT ONAKIT,OKK,OTICKET,OTICKET2,OTICKET3,OTICKET4,OACIK FROM ADISYON WHERE FISCOUNTER=?"), {key});
}

// Another till on a PostgreSQL connection of its own: it locks the account's
// row as the program's postings do, writes a posting and holds it
// uncommitted. It commits as soon as a statement of this workstation waits
// for its lock, or when told that this workstation's step returned without
// waiting, or after a minute.
class OtherTill
{
public:
    // The thread starts at once and the promise moves into it; the test keeps only the future. The
    // lambda captures this, so the object must live until finish has joined the thread.
    OtherTill(const QString &database, const QString &lockSql, const QString &postingSql)
    {
        std::promise<QString> held;
        m_held = held.get_future();
        m_thread = std::thread([this, database, lockSql, postingSql, held = std::move(held)]() mutable {
            run(database, lockSql, postingSql, held);
        });
    }
    // A failing QVERIFY returns from the test function early, and this destructor still ends the
    // thread: finish raises m_returned, so the other till commits, closes its connection and is
    // joined.
    ~OtherTill() { finish(); }
    // Empty when the posting is written and held; else why not.
    QString holding()
    {
        // Waits at most a minute for the thread to report. A std::future gives its value only
        // once, so holding is meant to be called once per till.
        if (m_held.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
            return QStringLiteral("the other till did not start");
        return m_held.get();
    }
    // This workstation's step has returned; the other till commits and ends.
    void finish()
    {
        // Setting the flag before the join ends the polling loop at its next check; join then
        // waits for the COMMIT and the connection's removal.
        m_returned = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Both flags are atomics written by the thread. They are final only after finish has joined
    // it, which is when limitAcrossTills reads them.
    bool sawWaiter() const { return m_waiter; }
    bool committed() const { return m_committed; }

private:
    // The connection is created, used and removed inside this thread, as Qt requires for a
    // QSqlDatabase used off the main thread.
    void run(const QString &database, const QString &lockSql, const QString &postingSql, std::promise<QString> &held)
    {
        const QString name = QStringLiteral("other_till");
        {
            // The same connection name serves the file-engine branch of limitAcrossTills; only one
            // of the two exists at a time.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(testenv::PgHost());
            db.setPort(testenv::PgPort());
            db.setUserName(testenv::PgUser());
            db.setDatabaseName(database);
            QSqlQuery q(db);
            // The chain short-circuits. BEGIN opens the transaction, the lock query must return a
            // row (q.next) so the account's row is held, and then the posting is written without a
            // commit. A failure at any step skips the rest.
            const bool ok = db.open() && q.exec(QStringLiteral("BEGIN")) && q.exec(lockSql) && q.next() && q.exec(postingSql);
            // The promise is set before any polling, so holding returns only once the lock and the
            // uncommitted posting are in place. On failure it carries the connection's and the
            // query's error texts joined together.
            held.set_value(ok ? QString() : db.lastError().text() + q.lastError().text());
            if (ok) {
                QElapsedTimer waited;
                waited.start();
                QSqlQuery w(db);
                // Polls until this workstation's step has returned or 60000 ms have passed,
                // whichever comes first.
                while (!m_returned && waited.elapsed() < 60000) {
                    // Counts ungranted lock requests whose blocking backends include this
                    // connection's own pid, which means some other session waits on this till's
                    // lock. The first nonzero count marks the waiter and stops polling, so the
                    // commit below releases it.
                    if (w.exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE NOT granted AND pg_backend_pid() = ANY(pg_blocking_pids(pid))")) &&
                        w.next() && w.value(0).toInt() > 0) {
                        m_waiter = true;
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));   // the polling pace only
                }
                // Commits in every case: a waiter was seen, the step returned, or time ran out.
                // m_committed records only whether the COMMIT itself succeeded.
                m_committed = q.exec(QStringLiteral("COMMIT"));
            }
            // The inner block ends the lifetimes of db, q and w before removeDatabase, because Qt
            // warns when a connection is removed while still in use.
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    std::thread m_thread;
    std::future<QString> m_held;
    // Set by finish from the test thread and read by the polling loop; it is atomic because two
    // threads touch it.
    std::atomic<bool> m_returned{false};
    // True once another session was seen waiting on this till's lock.
    std::atomic<bool> m_waiter{false};
    std::atomic<bool> m_committed{false};
};

}  // namespace

// Each private slot is run by QtTest, and data-driven ones once per row. init runs before every
// one of these runs, so each starts from a fresh workspace and bill module.
class TstRoomCharge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void findByCard_data();
    void findByCard();
    void stayRefusals_data();
    void stayRefusals();
    void cashAccount();
    void cashFolioOldSettingName();
    void partialPartsKept();
    void takenPartsKept_data();
    void takenPartsKept();
    void takenPartsNotLowered();
    void folioShares();
    void staffCardPays();
    void limitAtPayment_data();
    void limitAtPayment();
    void limitAcrossTills_data();
    void limitAcrossTills();
    void failedPostingRollsBack();
    void oneStaffRowAfterTwoPosts();
    void otherWorkstationChangedBill();
    void secondWorkstationChargesAndPays();
    void personStepper();
    void remainderOverTotal();
    void roomWindowCheck_data();
    void roomWindowCheck();
    void roomWindowChargeBySlot4();
    void roomWindowLimit();
    void invoiceCustomerLimitNotOnFolio();
    void postChargeSql();
    void bindCard();
    void guestSearch();

private:
    bool setUp(testenv::Workspace &ws);
    bool makeBill(const QList<QPair<QString, double>> &lines);
    // Reads the key of the bill the module's ADISYON data set currently holds. It changes after
    // makeBill opens a new bill.
    int billKey() const { return m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")); }
    bool takeParts(const QString &parts);
    // Taken from the workspace in setUp. The test does not own it; each test clears it before the
    // call whose messages it checks.
    ScriptedPrompter *m_prompter = nullptr;
    std::unique_ptr<TFDM> m_fdm;
    // Retaken by makeBill and by several tests after they change data outside the code under test,
    // so ZIVO_MONEY_CHECKS weighs only the step being tested.
    moneychecks::Snapshot m_before;   // the books once the test's data is in
};

void TstRoomCharge::init()
{
    // The previous test's bill module is dropped before the working values are reset, so no module
    // outlives the workspace it was built on.
    m_fdm.reset();
    ResetWorkingValues();
}

bool TstRoomCharge::setUp(testenv::Workspace &ws)
{
    // If the workspace cannot start, nothing is seeded and the calling QVERIFY fails.
    if (!ws.start())
        return false;
    m_prompter = ws.prompter();
    // The stays cover each refusal path: 502 is locked by AUTHCODE, 503 and 504 differ in
    // KONAKLAMA, 505 has a G-prefixed room and a card in slot 2, 506 has a limit of 1000, and 507
    // is a group stay with a quote in a name. 501 has cards in slots 1, 3 and 4 and two REZKISI
    // rows. 9999 is the cash account. The staff rows give a plain card, a ZAYII card with a
    // non-numeric code, and a card of unknown type with a limit of 100.
    const QStringList rows = {
        kDepartRestoran,
        kWaiterAli,
        QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('YEMEK','YIYECEK')"),
        QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('ICECEK','ICECEK')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,GGRUP) VALUES ('K1','KOFTE','YEMEK',50,'TL','1','YEMEK')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,GGRUP) VALUES ('I1','AYRAN','ICECEK',10,'TL','2','ICECEK')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,GGRUP) VALUES ('D1','TATLI','YEMEK',33.33,'TL','3','YEMEK')"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('01','5',2)"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA,ACENTA) VALUES (9999,'T9999','NAKIT','SOLD',NULL)"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,MADI2,MADI3,MADI4,KONAKLAMA,ACENTA,GRUP,MKARTNO1,MKARTNO3,MKARTNO4,KISI,COCUK,COCUK2,"
                       "CCTYPE,ODANOTU,FOLYOIND) VALUES (501,'101','AYŞE KAYA','MEHMET KAYA','ALİ KAYA','ZEYNEP KAYA','SOLD','TUI','KAYA AİLESİ',"
                       "'11111','33333','44444',2,1,0,'VIP','Geç çıkış',0)"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA,ACENTA,AUTHCODE) VALUES (502,'102','KILITLI MISAFIR','SOLD','TUI','LOCKED')"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA,ACENTA) VALUES (503,'103','IKRAM MISAFIR','FCOMP','TUI')"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA,ACENTA) VALUES (504,'104','OTEL KULLANIM','H/USE','TUI')"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA,ACENTA,MKARTNO2) VALUES (505,'G105','AYRILAN','SOLD','TUI','55555')"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA,ACENTA,HLIMITI) VALUES (506,'106','LIMITLI','SOLD','TUI',1000)"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,MADI2,KONAKLAMA,ACENTA,GRUP) VALUES (507,'107','O''NEIL','JOHN SMITH','COMP','DER','GRUP A')"),
        QStringLiteral("INSERT INTO REZKISI (KNO) VALUES (501)"),
        QStringLiteral("INSERT INTO REZKISI (KNO) VALUES (501)"),
        QStringLiteral("INSERT INTO PERSONEL (KODU,ADISOYADI,KARTNO,KARTTURU,KREDILIMITI,INDORAN) VALUES ('P01','PERSONEL BİR','90001','PERSONEL',NULL,0)"),
        QStringLiteral("INSERT INTO PERSONEL (KODU,ADISOYADI,KARTNO,KARTTURU) VALUES ('ABC','KAYIP KART','90002','ZAYII')"),
        QStringLiteral("INSERT INTO PERSONEL (KODU,ADISOYADI,KARTNO,KARTTURU,KREDILIMITI) VALUES ('P03','LIMITLI PERSONEL','90003','XYZ',100)"),
    };
    if (!Seed(rows))
        return false;
    // Payment prints nothing in these tests unless one says otherwise.
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Odeme Alda Adisyonu Yazdir"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Fatura"), QStringLiteral("Peşin Ödemede Otomatik Fatura"), QStringLiteral("0"));
    // DefaultCustomerCode names stay 9999, so cash taken on a bill is posted to folio 9999, as
    // cashAccount and partialPartsKept check.
    TestSettings().IntegrationMode = QStringLiteral("0");
    TestSettings().DefaultCustomerCode = QStringLiteral("9999");
    // The module runs on the shared connection; secondWorkstationChargesAndPays builds a second
    // one on its own connection.
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    // The first snapshot includes the seed and the settings, so money checks in tests that never
    // call makeBill compare only what the test itself did.
    m_before = moneychecks::Take(*FSDM->DB);
    // Setup counts as done only when the global FDM is the module just built. Code that reaches
    // the bill through FDM then works on the same data set the test drives.
    return FDM == m_fdm.get();
}

// Payment parts taken on the open bill before the room-charge windows open
// (a partial payment), stored with the bill.
bool TstRoomCharge::takeParts(const QString &parts)
{
    // Any failing step (Edit, or Post) makes takeParts false; each column in the text is set in
    // order before the single Post.
    TDDSet &b = *m_fdm->tAdisyon;
    if (!b.Edit())
        return false;
    for (const auto &p : PartsFrom(parts))
        b.SetValue(p.first, p.second);
    return b.Post();
}

bool TstRoomCharge::makeBill(const QList<QPair<QString, double>> &lines)
{
    // Table "5" is the one seeded in MASALAR. Once a bill on it closes (its MASANO becomes "Z5"),
    // the next call opens a new bill with a new key.
    if (!m_fdm->OpenOrCreateTableBill(QStringLiteral("5")))
        return false;
    // Stops at the first line the fixture cannot add, leaving the bill partly filled and the
    // totals not recalculated.
    for (const auto &l : lines)
        if (!AddLine(*m_fdm, l.first, l.second))
            return false;
    // The totals must be recalculated before any window starts, because Start splits TOPLAM into
    // payment parts. Two K1 make 100.
    m_fdm->RecalcBillTotals();
    // The fixture writes the lines straight into the data set, without the
    // order entry's stock move: the books are compared from here on.
    m_before = moneychecks::Take(*FSDM->DB);
    return true;
}

// ---- Finding the account ----------------------------------------------------------------------

void TstRoomCharge::findByCard_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("room");
    QTest::addColumn<bool>("found");
    // Staff rows keep MKNO at 0 and put the staff code in both MUSTERIKODU and MODANO; a guest
    // card's slot becomes FKISINO, so 33333 gives 3.
    QTest::addColumn<QString>("row");   // TUR|MKNO|FKISINO|MUSTERIKODU|MODANO|MUSTERIADI
    QTest::newRow("slot 1") << QStringLiteral("11111") << QString() << true << QStringLiteral("SATIS|501|1|501|101|AYŞE KAYA");
    QTest::newRow("slot 3") << QStringLiteral("33333") << QString() << true << QStringLiteral("SATIS|501|3|501|101|AYŞE KAYA");
    QTest::newRow("slot 4") << QStringLiteral("44444") << QString() << true << QStringLiteral("SATIS|501|4|501|101|AYŞE KAYA");
    QTest::newRow("staff card") << QStringLiteral("90001") << QString() << true << QStringLiteral("PERSONEL|0|1|P01|P01|PERSONEL BİR");
    // A lost-card staff card: a waste bill charged to a staff code that is not a number.
    QTest::newRow("lost card, code not a number") << QStringLiteral("90002") << QString() << true
                                                  << QStringLiteral("ZAYII|0|1|ABC|ABC|KAYIP KART");
    // Card type XYZ is not one of the seeded kinds, and the bill's TUR comes out as PERSONEL.
    QTest::newRow("unknown card type is staff") << QStringLiteral("90003") << QString() << true
                                                << QStringLiteral("PERSONEL|0|1|P03|P03|LIMITLI PERSONEL");
    // With both a card and room 106 given, the account comes from card 33333 (stay 501, slot 3),
    // not from the room.
    QTest::newRow("card wins over room") << QStringLiteral("33333") << QStringLiteral("106") << true
                                         << QStringLiteral("SATIS|501|3|501|101|AYŞE KAYA");
    // The card search empties the room field first: an unknown card finds nothing.
    QTest::newRow("unknown card empties the room") << QStringLiteral("77777") << QStringLiteral("106") << false
                                                   << QStringLiteral("|0|1|||");
    // The quotes are matched as part of the card number, so no stay or staff card matches and
    // nothing else on the bill is touched.
    QTest::newRow("quote in the card") << QStringLiteral("1' OR '1'='1") << QString() << false << QStringLiteral("|0|1|||");
    // Stay 505's room is stored as G105, so a search for 105 finds no in-house stay.
    QTest::newRow("checked out without G") << QString() << QStringLiteral("105") << false << QStringLiteral("|0|1|||");
}

void TstRoomCharge::findByCard()
{
    QFETCH(QString, card);
    QFETCH(QString, room);
    QFETCH(bool, found);
    QFETCH(QString, row);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill({{QStringLiteral("K1"), 2}}));
    TRoomChargePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    m_prompter->clear();
    QCOMPARE(pay.FindAccountAndSetPayment(card, room), found);
    const TDDSet &b = pay.Bill();
    // FKISINO may be empty when nothing is found, so it is read as "1". The name is compared only
    // when found, because a refused search leaves the name unchecked.
    const QString got = QStringList{b.AsString(QStringLiteral("TUR")), QString::number(b.AsInteger(QStringLiteral("MKNO"))),
                                    b.AsString(QStringLiteral("FKISINO")).isEmpty() ? QStringLiteral("1") : b.AsString(QStringLiteral("FKISINO")),
                                    b.AsString(QStringLiteral("MUSTERIKODU")), b.AsString(QStringLiteral("MODANO")),
                                    found ? b.AsString(QStringLiteral("MUSTERIADI")) : QString()}
                            .join(QLatin1Char('|'));
    QCOMPARE(got, row);
    // The print switch stays on whether or not an account was found.
    QVERIFY(pay.PrintEnabled());
    if (!found) {
        // A room search that fails shows the not-in-house text wrapped as a stop. A failed card
        // search asks for a room or card, without the stop wrapping.
        QCOMPARE(m_prompter->lastMessage(), card.isEmpty() ? StoppedText(RoomNotInHouseText(room)) : EnterRoomOrCardText());
        // A failed room search keeps what the cashier typed; a card search has already emptied the
        // field.
        QCOMPARE(pay.RoomField(), card.isEmpty() ? room : QString());
        return;
    }
    QVERIFY(m_prompter->messages().isEmpty());
    // A card search empties the room field; the folio takes the bill.
    if (!card.isEmpty())
        QCOMPARE(pay.RoomField(), QString());
    // Two K1 at 50 make 100; with nothing taken earlier, the whole total goes to the folio.
    QCOMPARE(pay.Amount(Part::Folio), 100.0);
}

void TstRoomCharge::stayRefusals_data()
{
    QTest::addColumn<QString>("room");
    // The key is written under the Adisyon section as "1"; an empty value leaves the default,
    // under which rooms 103 and 104 are refused.
    QTest::addColumn<QString>("setting");   // Adisyon key set to "1", or empty
    QTest::addColumn<QString>("message");   // empty: accepted
    QTest::newRow("locked") << QStringLiteral("102") << QString() << LockedText();
    QTest::newRow("complimentary") << QStringLiteral("103") << QString() << FcompText();
    QTest::newRow("complimentary allowed") << QStringLiteral("103") << QStringLiteral("FCOMP Odaya Adisyon Kesilebilir") << QString();
    QTest::newRow("house use") << QStringLiteral("104") << QString() << HuseText();
    QTest::newRow("house use allowed") << QStringLiteral("104") << QStringLiteral("HUSE Odaya Adisyon Kesilebilir") << QString();
    // Stay 507 has KONAKLAMA COMP and agency DER, and is accepted without any setting.
    QTest::newRow("group stay") << QStringLiteral("107") << QString() << QString();
}

void TstRoomCharge::stayRefusals()
{
    QFETCH(QString, room);
    QFETCH(QString, setting);
    QFETCH(QString, message);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    if (!setting.isEmpty())
        WriteConfig(QStringLiteral("Adisyon"), setting, QStringLiteral("1"));
    QVERIFY(makeBill({{QStringLiteral("K1"), 1}}));
    TRoomChargePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    m_prompter->clear();
    // FindAccountAndSetPayment returns true exactly when no refusal text is expected for the row.
    QCOMPARE(pay.FindAccountAndSetPayment(QString(), room), message.isEmpty());
    if (message.isEmpty()) {
        QCOMPARE(pay.Bill().AsString(QStringLiteral("MODANO")), room);
        return;
    }
    QCOMPARE(m_prompter->lastMessage(), StoppedText(message));
    // The account stays cleared.
    QCOMPARE(pay.Bill().AsString(QStringLiteral("MODANO")), QString());
    QCOMPARE(pay.Bill().AsInteger(QStringLiteral("MKNO")), 0);
    QCOMPARE(pay.AccountLabels().guest, QString());
}

void TstRoomCharge::cashAccount()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill({{QStringLiteral("K1"), 1}, {QStringLiteral("I1"), 1}}));
    TRoomChargePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    // The cash account takes the whole bill as cash, 50 + 10 = 60, and switches the folio part
    // off. PayAll on the folio then changes nothing.
    QVERIFY(pay.PayCashAccount());
    QVERIFY(!pay.FolioEnabled());
    QCOMPARE(pay.Amount(Part::Cash), 60.0);
    QCOMPARE(pay.Amount(Part::Folio), 0.0);
    pay.PayAll(Part::Folio);   // disabled
    QCOMPARE(pay.Amount(Part::Folio), 0.0);
    const int key = billKey();
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Paid);
    // Postings to folio 9999 are split by GELIRGRUBU, one row per income group: ICECEK 10 and
    // YEMEK 50.
    QCOMPARE(Rows(QStringLiteral("SELECT FOLYONO,GELIRGRUBU,BORC FROM FOLYOISL ORDER BY GELIRGRUBU")),
             (QStringList{QStringLiteral("9999|ICECEK|10.00"), QStringLiteral("9999|YEMEK|50.00")}));
    // Closing the bill puts a Z in front of the table number; later tests read "5" as still open
    // and "Z5" as closed.
    QCOMPARE(One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("Z5"));
    // Numbered with the close, the amount in words stored.
    QVERIFY(One(QStringLiteral("SELECT FISNO FROM ADISYON WHERE FISCOUNTER=?"), {key}).toInt() > 0);
    QVERIFY(!One(QStringLiteral("SELECT FYAZIYLA FROM ADISYON WHERE FISCOUNTER=?"), {key}).isEmpty());
    // Both lines of the paid bill are marked YAZ=1; failedPostingRollsBack checks that a refused
    // payment leaves none marked.
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=? AND YAZ=1"), {key}), QStringLiteral("2"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);

    // The cash account refused as a folio.
    QVERIFY(makeBill({{QStringLiteral("K1"), 1}}));
    // The setting is written after makeBill has retaken the snapshot. The refusal below is checked
    // through the prompter only, so no money check follows.
    WriteConfig(QStringLiteral("Folyo"), QStringLiteral("Pesin Folyoya Adisyon Kesilebilir"), QStringLiteral("0"));
    TRoomChargePayment pay2(*m_fdm);
    QVERIFY(pay2.Start());
    m_prompter->clear();
    QVERIFY(!pay2.PayCashAccount());
    QCOMPARE(m_prompter->lastMessage(), StoppedText(CashFolioText()));
}

void TstRoomCharge::cashFolioOldSettingName()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // With the seeded config the cash folio is allowed before any key is touched.
    QVERIFY(CashFolioAllowed(*FSDM->DB));
    EXEC(QStringLiteral("DELETE FROM CONFIG WHERE KEYNAME='Pesin Folyoya Adisyon Kesilebilir'"));
    // The config cache is cleared after the direct DELETE, so the next read does not come from a
    // value remembered before it.
    ClearConfigCache();
    WriteConfig(QStringLiteral("Folyo"), QStringLiteral("Peşin Folyoya Adisyon Kesebilsin"), QStringLiteral("0"));
    // With only the older key name present and set to "0", cash folio charges are refused.
    QVERIFY(!CashFolioAllowed(*FSDM->DB));
    // The old value is read where it is, not copied under the new key.
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE KEYNAME='Pesin Folyoya Adisyon Kesilebilir'"), {}),
             QStringLiteral("0"));
    // Once the setting has its own name, that one rules.
    WriteConfig(QStringLiteral("Folyo"), QStringLiteral("Pesin Folyoya Adisyon Kesilebilir"), QStringLiteral("1"));
    // Once the key under the new name is written as "1", it wins over the old key's "0", which is
    // still in the table.
    QVERIFY(CashFolioAllowed(*FSDM->DB));
}

void TstRoomCharge::partialPartsKept()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill({{QStringLiteral("K1"), 2}}));
    TDDSet &b = *m_fdm->tAdisyon;
    QVERIFY(b.Edit());
    // Cash 30 and card 20 are stored on the bill before the window opens, as a partial payment
    // would leave them.
    b.SetValue(QStringLiteral("ONAKIT"), 30);
    b.SetValue(QStringLiteral("OKK"), 20);
    QVERIFY(b.Post());
    TRoomChargePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    // Start reads the stored parts, and the folio gets the rest: 100 - 30 - 20 = 50.
    QCOMPARE(pay.Amount(Part::Cash), 30.0);
    QCOMPARE(pay.Amount(Part::Card), 20.0);
    QCOMPARE(pay.Amount(Part::Folio), 50.0);
    // Finding the guest's card keeps the parts already taken; only the folio part is the guest's.
    QVERIFY(pay.FindAccountAndSetPayment(QStringLiteral("11111"), QString()));
    QCOMPARE(pay.Amount(Part::Cash), 30.0);
    QCOMPARE(pay.Amount(Part::Folio), 50.0);
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Paid);
    // The guest's folio 501 gets the 50 folio part. The cash folio 9999 gets the other 50, which
    // is the cash 30 and the card 20 together.
    QCOMPARE(One(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=501")), QStringLiteral("50.00"));
    QCOMPARE(One(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=9999")), QStringLiteral("50.00"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
    // Parts above the total (written by an older version) are not dropped:
    // both windows refuse the bill as it is (raised for the window to show).
    QVERIFY(makeBill({{QStringLiteral("K1"), 1}}));
    const int key = billKey();
    // The stored cash part is raised past the total by SQL, and the bill is reopened so the data
    // set reads 80 against 50.
    EXEC(QStringLiteral("UPDATE ADISYON SET ONAKIT=80 WHERE FISCOUNTER=") + QString::number(key));
    QVERIFY(m_fdm->OpenTableBill(QStringLiteral("5")));
    TRoomChargePayment pay2(*m_fdm);
    m_prompter->clear();
    // Start raises the text instead of showing it, so the prompter stays empty. The window is not
    // marked started, and the stored parts keep their 80.
    QCOMPARE(testsql::Raised([&] { pay2.Start(); }), TFDM::PaidAboveTotalText(80, 50));
    QVERIFY(!pay2.Started());
    TRoomCharge oda(*m_fdm);
    QCOMPARE(testsql::Raised([&] { oda.Start(); }), TFDM::PaidAboveTotalText(80, 50));
    QVERIFY(m_prompter->messages().isEmpty());
    QCOMPARE(StoredPartsText(key), QStringLiteral("80.00|0.00|0.00|0.00|0.00|0.00|0.00"));
}

void TstRoomCharge::takenPartsKept_data()
{
    // Every row except the last two is built twice, once for each window, with the window's name
    // put before the row name.
    QTest::addColumn<bool>("roomWindow");   // the room window charges the bill before the payment
    QTest::addColumn<QString>("account");   // a card, or the cash account "T9999"
    QTest::addColumn<QString>("parts");     // taken earlier on the bill of 100
    QTest::addColumn<QString>("refusal");   // empty: paid
    // The account's part is 100 minus what the till took (cash, card and tickets); an OACIK part
    // stays with the account. In "several", 10 + 20 + 30 + 5 = 65 leaves 35, which includes the
    // OACIK 10.
    QTest::addColumn<double>("account_part");   // what goes to the folio or staff account
    const QString several = QStringLiteral("ONAKIT=10 OKK=20 OTICKET=30 OTICKET4=5 OACIK=10");
    for (const bool room : {false, true}) {
        const char *w = room ? "room window, " : "payment, ";
        auto row = [&](const char *name) -> QTestData & { return QTest::newRow((QByteArray(w) + name).constData()); };
        row("cash") << room << QStringLiteral("11111") << QStringLiteral("ONAKIT=30") << QString() << 70.0;
        row("card") << room << QStringLiteral("11111") << QStringLiteral("OKK=25") << QString() << 75.0;
        row("meal ticket") << room << QStringLiteral("11111") << QStringLiteral("OTICKET=30") << QString() << 70.0;
        row("ticket kinds 2 to 4") << room << QStringLiteral("11111") << QStringLiteral("OTICKET2=10 OTICKET3=5 OTICKET4=5") << QString()
                                   << 80.0;
        // An open-account part stays on the account the bill goes to.
        row("open account") << room << QStringLiteral("11111") << QStringLiteral("OACIK=20") << QString() << 100.0;
        row("several") << room << QStringLiteral("11111") << several << QString() << 35.0;
        row("staff, open account") << room << QStringLiteral("90001") << QStringLiteral("OACIK=20") << QString() << 100.0;
        // A staff bill counts no cash, card or ticket in the reports.
        row("staff, ticket") << room << QStringLiteral("90001") << QStringLiteral("OTICKET=30")
                             << TakenOnNonSaleText(QStringLiteral("PERSONEL")) << 0.0;
        row("waste, cash") << room << QStringLiteral("90002") << QStringLiteral("ONAKIT=30")
                           << TakenOnNonSaleText(QStringLiteral("ZAYII")) << 0.0;
    }
    // Only the payment window has a cash-account button, so these two rows exist only for it. A
    // ticket taken earlier is kept and the cash account takes the rest as cash.
    QTest::newRow("payment, cash account, ticket") << false << QStringLiteral("T9999") << QStringLiteral("OTICKET=30") << QString()
                                                   << 0.0;
    QTest::newRow("payment, cash account, open account")
        << false << QStringLiteral("T9999") << QStringLiteral("OACIK=20") << TakenOpenOnCashAccountText() << 0.0;
}

void TstRoomCharge::takenPartsKept()
{
    QFETCH(bool, roomWindow);
    QFETCH(QString, account);
    QFETCH(QString, parts);
    QFETCH(QString, refusal);
    QFETCH(double, account_part);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill({{QStringLiteral("K1"), 2}}));
    const int key = billKey();
    QVERIFY(takeParts(parts));
    const QString takenText = StoredPartsText(key);
    qint64 inTill = 0;
    // The till's share is summed in cents, and OACIK is left out because it stays on the account.
    // For "several" this gives 1000 + 2000 + 3000 + 500 = 6500.
    for (const auto &p : PartsFrom(parts))
        if (p.first != QLatin1String("OACIK"))
            inTill += money::Cents(p.second);
    // The seeded staff cards are 90001 to 90003, so the prefix picks the rows whose posting goes
    // to PERSISL.
    const bool staff = account.startsWith(QLatin1String("900"));

    if (roomWindow) {
        TRoomCharge oda(*m_fdm);
        const QString accountBefore = One(QStringLiteral("SELECT TUR,MKNO,MODANO FROM ADISYON WHERE FISCOUNTER=?"), {key});
        QVERIFY(oda.Start());
        // The folio part is what the till's parts leave; they stay as taken.
        QCOMPARE(money::Cents(m_fdm->tAdisyon->AsFloat(QStringLiteral("OACIK"))), 10000 - inTill);
        m_prompter->clear();
        // The room is empty and the card is given, so Charge looks the account up by card alone.
        QCOMPARE(oda.Charge(QString(), account), refusal.isEmpty());
        if (!refusal.isEmpty()) {
            QCOMPARE(m_prompter->lastMessage(), refusal);
            // A refused charge leaves the stored parts and the stored account as they were before
            // Start.
            QCOMPARE(StoredPartsText(key), takenText);
            QCOMPARE(One(QStringLiteral("SELECT TUR,MKNO,MODANO FROM ADISYON WHERE FISCOUNTER=?"), {key}), accountBefore);
            ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
            return;
        }
        QCOMPARE(money::Cents(One(QStringLiteral("SELECT OACIK FROM ADISYON WHERE FISCOUNTER=?"), {key}).toDouble()), 10000 - inTill);
        ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
    }

    TRoomChargePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    QCOMPARE(money::Cents(pay.Amount(Part::Folio)), 10000 - inTill);
    m_prompter->clear();
    // The cash account "T9999" goes through its own button; every other account goes through the
    // card search with an empty room.
    const bool found = account == QLatin1String("T9999") ? pay.PayCashAccount() : pay.FindAccountAndSetPayment(account, QString());
    if (!refusal.isEmpty()) {
        QVERIFY(!found);
        QCOMPARE(m_prompter->lastMessage(), StoppedText(refusal));
        // Paying anyway: the account search left no account on the bill.
        m_prompter->clear();
        // The refused search left no account, and Pay then stops with the no-staff-account text
        // instead of posting.
        QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Refused);
        QCOMPARE(m_prompter->lastMessage(), StoppedText(accounts::NoStaffAccountText()));
        // Cancel drops the window's edits; the stored parts, the open table number and the empty
        // posting tables below show that nothing was written.
        pay.Cancel();
        QCOMPARE(StoredPartsText(key), takenText);
        QCOMPARE(One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("5"));
        QCOMPARE(Count(QStringLiteral("FOLYOISL")) + Count(QStringLiteral("PERSISL")), 0);
        ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
        return;
    }
    QVERIFY(found);
    QCOMPARE(money::Cents(pay.Amount(Part::Folio)), money::Cents(account_part));
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Paid);
    // Every part taken earlier is on the closed bill; the account took the
    // rest (the cash account: cash).
    QCOMPARE(One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("Z5"));
    QStringList expected = takenText.split(QLatin1Char('|'));
    if (account == QLatin1String("T9999"))
        expected[0] = QString::number(expected.at(0).toDouble() + double(10000 - inTill) / 100, 'f', 2);
    // Field 6 is OACIK, which holds the account's part after payment; for the cash account it is
    // 0.
    expected[6] = QString::number(account_part, 'f', 2);
    QCOMPARE(StoredPartsText(key), expected.join(QLatin1Char('|')));
    if (staff) {
        // Staff postings carry the bill key in ACOUNTER, and a staff payment writes no folio rows.
        QCOMPARE(money::Cents(One(QStringLiteral("SELECT SUM(BORC) FROM PERSISL WHERE ACOUNTER=?"), {key}).toDouble()),
                 money::Cents(account_part));
        QCOMPARE(Count(QStringLiteral("FOLYOISL")), 0);
    } else {
        // The guest's folio takes the account part, the cash folio what the till took.
        QCOMPARE(money::Cents(One(QStringLiteral("SELECT COALESCE(SUM(BORC),0) FROM FOLYOISL WHERE FOLYONO=501")).toDouble()),
                 money::Cents(account_part));
        // The cash folio 9999 takes whatever the guest's folio did not. For the cash-account rows,
        // folio 501 sums to 0 and 9999 to the full 100.
        QCOMPARE(money::Cents(One(QStringLiteral("SELECT COALESCE(SUM(BORC),0) FROM FOLYOISL WHERE FOLYONO=9999")).toDouble()),
                 10000 - money::Cents(account_part));
    }
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
}

void TstRoomCharge::takenPartsNotLowered()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill({{QStringLiteral("K1"), 2}}));
    const int key = billKey();
    // Cash 30 and ticket 30 are taken on a bill of 100. The split string below omits the ticket,
    // so the folio starts at 40.
    QVERIFY(takeParts(QStringLiteral("ONAKIT=30 OTICKET=30")));
    TRoomChargePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    QVERIFY(pay.FindAccountAndSetPayment(QStringLiteral("11111"), QString()));
    // QString::arg on a double uses its shortest form, so 30.0 prints as "30" and the expected
    // strings carry no decimals.
    auto split = [&pay] {
        return QStringLiteral("%1|%2|%3").arg(pay.Amount(Part::Cash)).arg(pay.Amount(Part::Card)).arg(pay.Amount(Part::Folio));
    };
    QCOMPARE(split(), QStringLiteral("30|0|40"));
    // The window's buttons split only what is still to pay.
    pay.PayAll(Part::Card);
    QCOMPARE(split(), QStringLiteral("30|40|0"));
    pay.PayAll(Part::Folio);
    QCOMPARE(split(), QStringLiteral("30|0|40"));
    m_prompter->clear();
    // Lowering cash below the 30 taken is refused with a message, and the split stays as it was.
    pay.SetAmount(Part::Cash, 10);
    QCOMPARE(split(), QStringLiteral("30|0|40"));
    QCOMPARE(m_prompter->lastMessage(), TakenPartLoweredText(QStringLiteral("Nakit"), 30));
    pay.SetAmount(Part::Card, 15);
    m_prompter->clear();
    // The remainder is 100 - 30 - 30 - 15 = 25, and no message is shown because the remainder is
    // not negative.
    pay.PayRemainder(Part::Folio);
    QCOMPARE(split(), QStringLiteral("30|15|25"));
    QVERIFY(m_prompter->messages().isEmpty());
    // A cash part written past the window's rules is refused inside the
    // payment, where the stored bill is read under its lock.
    pay.SetBillValue(QStringLiteral("ONAKIT"), 0);
    pay.SetAmount(Part::Folio, 55);
    m_prompter->clear();
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Refused);
    QCOMPARE(m_prompter->lastMessage(), StoppedText(TakenPartLoweredText(QStringLiteral("Nakit"), 30)));
    // The stored bill still holds cash 30 and ticket 30, and no folio row was written.
    QCOMPARE(StoredPartsText(key), QStringLiteral("30.00|0.00|30.00|0.00|0.00|0.00|0.00"));
    QCOMPARE(Count(QStringLiteral("FOLYOISL")), 0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
    // Another workstation takes a partial payment while the window is open:
    // the split no longer adds up to the total and nothing is paid.
    pay.Cancel();
    QVERIFY(pay.Start());
    QVERIFY(pay.FindAccountAndSetPayment(QStringLiteral("11111"), QString()));
    // The card 10 is written by SQL after the window has split the bill, so the window's parts now
    // come to 110 against a total of 100.
    EXEC(QStringLiteral("UPDATE ADISYON SET OKK=10 WHERE FISCOUNTER=") + QString::number(key));
    m_prompter->clear();
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Refused);
    QCOMPARE(m_prompter->lastMessage(), StoppedText(TFDM::PaymentTotalText()));
    QCOMPARE(StoredPartsText(key), QStringLiteral("30.00|10.00|30.00|0.00|0.00|0.00|0.00"));
    QCOMPARE(Count(QStringLiteral("FOLYOISL")), 0);
    // Opened again, the window keeps that part too.
    pay.Cancel();
    // Reopening the table reads OKK=10 into the data set, so the new split is 100 - 30 - 30 - 10 =
    // 30 on the folio.
    QVERIFY(m_fdm->OpenTableBill(QStringLiteral("5")));
    QVERIFY(pay.Start());
    QVERIFY(pay.FindAccountAndSetPayment(QStringLiteral("11111"), QString()));
    QCOMPARE(split(), QStringLiteral("30|10|30"));
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Paid);
    // The closed bill keeps every part taken earlier, and OACIK holds the folio's 30.
    QCOMPARE(StoredPartsText(key), QStringLiteral("30.00|10.00|30.00|0.00|0.00|0.00|30.00"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
}

void TstRoomCharge::folioShares()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // 3 x 33.33: 99.99 in all; 0.4 of it in cash, 0.6 on the folio.
    QVERIFY(makeBill({{QStringLiteral("D1"), 3}}));
    TRoomChargePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    QVERIFY(pay.FindAccountAndSetPayment(QStringLiteral("33333"), QString()));
    // money::Round(99.99 * 0.4) = money::Round(39.996) gives 40.00, and the remainder leaves 99.99
    // - 40 = 59.99 on the folio.
    pay.SetAmount(Part::Cash, money::Round(pay.Total() * 0.4));
    pay.PayRemainder(Part::Folio);
    QCOMPARE(pay.Amount(Part::Cash), 40.0);
    QCOMPARE(pay.Amount(Part::Folio), 59.99);
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Paid);
    // Both rows carry KISINO 3 because card 33333 sits in slot 3, and the cash part goes to folio
    // 9999.
    QCOMPARE(Rows(QStringLiteral("SELECT FOLYONO,BORC,KISINO FROM FOLYOISL ORDER BY FOLYONO")),
             (QStringList{QStringLiteral("501|59.99|3"), QStringLiteral("9999|40.00|3")}));
    QCOMPARE(money::Cents(One(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL")).toDouble()), qint64(9999));
    // MUSTERIBAKIYE stores the folio's balance after the posting; folio 501 had nothing before, so
    // it equals the 59.99 charged.
    QCOMPARE(One(QStringLiteral("SELECT MUSTERIBAKIYE FROM ADISYON WHERE MKNO=501")), QStringLiteral("59.99"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
}

void TstRoomCharge::staffCardPays()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill({{QStringLiteral("K1"), 1}, {QStringLiteral("I1"), 1}}));
    const int key = billKey();
    TRoomChargePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    // Card 90002 is the ZAYII staff card whose code ABC is not a number.
    QVERIFY(pay.FindAccountAndSetPayment(QStringLiteral("90002"), QString()));
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Paid);
    // The whole 60 goes to the staff account ABC, with the bill key in ACOUNTER; the bill keeps
    // TUR ZAYII.
    QCOMPARE(Rows(QStringLiteral("SELECT KODU,BORC,ACOUNTER FROM PERSISL")), QStringList{QStringLiteral("ABC|60.00|%1").arg(key)});
    QCOMPARE(One(QStringLiteral("SELECT TUR FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("ZAYII"));
    QCOMPARE(Count(QStringLiteral("FOLYOISL")), 0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
}

void TstRoomCharge::limitAtPayment_data()
{
    QTest::addColumn<QString>("card");      // empty: room 106
    QTest::addColumn<int>("quantity");      // of K1 (50)
    QTest::addColumn<bool>("paid");
    // Folio 106: 1000 debit, 100 credit: 900 against a limit of 1000.
    QTest::newRow("900 + 150 over 1000") << QString() << 3 << false;
    QTest::newRow("900 + 100 within 1000") << QString() << 2 << true;
    // Staff P03: limit 100, 30 owed.
    QTest::newRow("staff 30 + 100 over 100") << QStringLiteral("90003") << 2 << false;
    QTest::newRow("staff 30 + 50 within 100") << QStringLiteral("90003") << 1 << true;
}

void TstRoomCharge::limitAtPayment()
{
    QFETCH(QString, card);
    QFETCH(int, quantity);
    QFETCH(bool, paid);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    WriteConfig(QStringLiteral("Odeme Al"), QStringLiteral("Folyo Hesap Limiti Kontrol"), QStringLiteral("1"));
    EXEC(QStringLiteral("INSERT INTO FOLYOISL (FOLYONO,BORC,ALACAK,KISINO) VALUES (506,1000,0,'1')"));
    EXEC(QStringLiteral("INSERT INTO FOLYOISL (FOLYONO,BORC,ALACAK,KISINO) VALUES (506,0,100,'1')"));
    EXEC(QStringLiteral("INSERT INTO FOLYOISL (FOLYONO,BORC,ALACAK,KISINO) VALUES (506,500,0,'A')"));
    EXEC(QStringLiteral("INSERT INTO PERSISL (KODU,BORC,ALACAK) VALUES ('P03',50,20)"));
    QVERIFY(makeBill({{QStringLiteral("K1"), double(quantity)}}));
    const int key = billKey();
    TRoomChargePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    QVERIFY(pay.FindAccountAndSetPayment(card, card.isEmpty() ? QStringLiteral("106") : QString()));
    m_prompter->clear();
    QCOMPARE(pay.Pay() == TRoomChargePayment::PayResult::Paid, paid);
    // The money checks run on both outcomes, so a refused payment must leave the books exactly as
    // the snapshot.
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
    if (paid)
        return;
    QCOMPARE(m_prompter->lastMessage(), StoppedText(LimitText()));
    QCOMPARE(One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("5"));
    // Folio rows carry the bill key in ADISYON and staff rows in ACOUNTER; none exist after a
    // refusal.
    QCOMPARE(Count(QStringLiteral("FOLYOISL"), QStringLiteral("ADISYON=") + QString::number(key)), 0);
    QCOMPARE(Count(QStringLiteral("PERSISL"), QStringLiteral("ACOUNTER=") + QString::number(key)), 0);
    // The bill is numbered only with a close, so a refusal leaves FISNO 0 (or NULL).
    QCOMPARE(One(QStringLiteral("SELECT COALESCE(FISNO,0) FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("0"));
}

void TstRoomCharge::limitAcrossTills_data()
{
    QTest::addColumn<bool>("roomWindow");   // the room window's charge, else the payment
    QTest::addColumn<QString>("card");      // empty: room 106
    QTest::addColumn<int>("quantity");      // of K1 (50)
    // On the server the DB's LockRowsClause is appended to it, so the other till locks the row the
    // way the program's postings do.
    QTest::addColumn<QString>("lock");      // how the program's postings lock the account
    QTest::addColumn<QString>("posting");   // the other till's posting
    QTest::addColumn<QString>("balance");   // the account's balance afterwards
    const QString folioLock = QStringLiteral("SELECT ODANO FROM CIN WHERE KNO=506");
    const QString folioPosting = QStringLiteral("INSERT INTO FOLYOISL (FOLYONO,BORC,ALACAK,KISINO) VALUES (506,900,0,'1')");
    const QString staffLock = QStringLiteral("SELECT KODU FROM PERSONEL WHERE KODU='P03'");
    const QString staffPosting = QStringLiteral("INSERT INTO PERSISL (KODU,BORC,ALACAK) VALUES ('P03',90,0)");
    // Folio 106: limit 1000, the other till 900, this one 150.
    QTest::newRow("payment, folio") << false << QString() << 3 << folioLock << folioPosting << QStringLiteral("900.00");
    // Staff P03: limit 100, the other till 90, this one 50.
    QTest::newRow("payment, staff") << false << QStringLiteral("90003") << 1 << staffLock << staffPosting << QStringLiteral("90.00");
    QTest::newRow("room window, folio") << true << QString() << 3 << folioLock << folioPosting << QStringLiteral("900.00");
    QTest::newRow("room window, staff") << true << QStringLiteral("90003") << 1 << staffLock << staffPosting << QStringLiteral("90.00");
}

void TstRoomCharge::limitAcrossTills()
{
    QFETCH(bool, roomWindow);
    QFETCH(QString, card);
    QFETCH(int, quantity);
    QFETCH(QString, lock);
    QFETCH(QString, posting);
    QFETCH(QString, balance);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    WriteConfig(QStringLiteral("Odeme Al"), QStringLiteral("Folyo Hesap Limiti Kontrol"), QStringLiteral("1"));
    QVERIFY(makeBill({{QStringLiteral("K1"), double(quantity)}}));
    const int key = billKey();
    const QString room = card.isEmpty() ? QStringLiteral("106") : QString();
    TRoomChargePayment pay(*m_fdm);
    TRoomCharge oda(*m_fdm);
    // The account is found before the other till exists, so only the step below meets its lock.
    if (roomWindow) {
        QVERIFY(oda.Start());
        QVERIFY(oda.Check(room, card));
    } else {
        QVERIFY(pay.Start());
        QVERIFY(pay.FindAccountAndSetPayment(card, room));
    }
    // Taken before the step so a refusal can be shown to leave table, type, account and OACIK
    // exactly as they were.
    const QString billBefore = One(QStringLiteral("SELECT MASANO,TUR,MKNO,MODANO,OACIK FROM ADISYON WHERE FISCOUNTER=?"), {key});
    auto step = [&] {
        if (roomWindow)
            return oda.Charge(room, card);
        return pay.Pay() == TRoomChargePayment::PayResult::Paid;
    };
    m_prompter->clear();
    // On the server the two tills really overlap; the file engine lets one writer at a time, so
    // there the other till commits first.
    if (testenv::IsServer()) {
        // The other till holds its posting uncommitted: this till's step waits
        // for the account's lock, then sees the posting and refuses.
        OtherTill other(ws.databaseName(), lock + FSDM->DB->LockRowsClause(), posting);
        const QString holding = other.holding();
        QVERIFY2(holding.isEmpty(), qPrintable(holding));
        // The step blocks on the account's lock. The other till sees it waiting and commits, and
        // the step then reads the 900 or 90 and refuses.
        const bool done = step();
        other.finish();
        // If the step had not waited, it would have read the account without the uncommitted
        // posting, and the limit would not have stopped it.
        QVERIFY2(other.sawWaiter(), "the step did not wait for the other till's lock");
        QVERIFY(other.committed());
        QVERIFY(!done);
    } else {
        // The file engine's write lock lets one till write at a time: the
        // other till's posting, committed first on a connection of its own,
        // is seen by this till's step.
        {
            // cloneDatabase opens a second connection with the same settings. BEGIN IMMEDIATE is
            // SQLite's way to take the write lock at once.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(FSDM->DB->Database(), QStringLiteral("other_till"));
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY2(q.exec(QStringLiteral("BEGIN IMMEDIATE")) && q.exec(lock) && q.exec(posting) && q.exec(QStringLiteral("COMMIT")),
                     qPrintable(q.lastError().text()));
            // The query is finished and the connection closed before removeDatabase, so Qt finds
            // the connection no longer in use.
            q.finish();
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other_till"));
        QVERIFY(!step());
    }
    // The room window shows the limit text as it is, while the payment wraps it as a stop.
    QCOMPARE(m_prompter->lastMessage(), roomWindow ? LimitText() : StoppedText(LimitText()));
    QCOMPARE(One(QStringLiteral("SELECT MASANO,TUR,MKNO,MODANO,OACIK FROM ADISYON WHERE FISCOUNTER=?"), {key}), billBefore);
    QCOMPARE(Count(QStringLiteral("FOLYOISL"), QStringLiteral("ADISYON=") + QString::number(key)), 0);
    QCOMPARE(Count(QStringLiteral("PERSISL"), QStringLiteral("ACOUNTER=") + QString::number(key)), 0);
    // The balance afterwards holds only the other till's posting, so nothing of this till's charge
    // was written.
    QCOMPARE(card.isEmpty() ? QString::number(FolioBalance(*FSDM->DB, 506), 'f', 2) : QString::number(StaffBalance(*FSDM->DB, QStringLiteral("P03")), 'f', 2),
             balance);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
}

void TstRoomCharge::failedPostingRollsBack()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill({{QStringLiteral("K1"), 1}, {QStringLiteral("I1"), 1}}));
    const int key = billKey();
    TRoomChargePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    QVERIFY(pay.FindAccountAndSetPayment(QStringLiteral("11111"), QString()));
    // Cash 10 and a folio remainder of 50 make up the bill of 60.
    pay.SetAmount(Part::Cash, 10);
    pay.PayRemainder(Part::Folio);
    // Writes to FOLYOISL are made to fail, so the payment breaks after numbering and closing have
    // started.
    QVERIFY(InjectFailure(QStringLiteral("FOLYOISL")));
    m_prompter->clear();
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Refused);
    QVERIFY(m_prompter->lastMessage().startsWith(QStringLiteral("İşlem Durduruldu.\n")));
    // The rollback undoes the close, the numbering and the YAZ marks along with the folio rows.
    QCOMPARE(One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("5"));
    QCOMPARE(One(QStringLiteral("SELECT COALESCE(FISNO,0) FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("0"));
    QCOMPARE(Count(QStringLiteral("FOLYOISL")), 0);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("YAZ=1")), 0);
    // The cashier's split is still there, ready for another try.
    QCOMPARE(pay.Bill().GetState(), TDDSet::dsEdit);
    QCOMPARE(pay.Amount(Part::Cash), 10.0);
    QCOMPARE(pay.Amount(Part::Folio), 50.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
}

void TstRoomCharge::oneStaffRowAfterTwoPosts()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill({{QStringLiteral("K1"), 1}}));
    TRoomChargePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    QVERIFY(pay.FindAccountAndSetPayment(QStringLiteral("90001"), QString()));
    TDDSet &b = pay.Bill();
    // The bill is posted first, because PostBillToAccounts is called here directly on the stored
    // bill, outside Pay.
    QVERIFY(b.Post());
    PostBillToAccounts(*m_fdm, b);
    PostBillToAccounts(*m_fdm, b);
    // Two calls for the same bill leave one row of 50, so posting again replaces the bill's
    // earlier staff row rather than adding to it.
    QCOMPARE(Rows(QStringLiteral("SELECT KODU,BORC FROM PERSISL")), QStringList{QStringLiteral("P01|50.00")});
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
}

void TstRoomCharge::otherWorkstationChangedBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill({{QStringLiteral("K1"), 1}}));
    const int key = billKey();
    TRoomChargePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    QVERIFY(pay.FindAccountAndSetPayment(QStringLiteral("11111"), QString()));
    // Another workstation adds a line to the bill while the cashier splits it.
    EXEC(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR) VALUES (%1,'I1',1,10,10)").arg(key));
    // The snapshot is retaken after the outside insert, so the money check weighs only the refused
    // payment.
    m_before = moneychecks::Take(*FSDM->DB);
    m_prompter->clear();
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Refused);
    QCOMPARE(m_prompter->lastMessage(), StoppedText(TFDM::PaymentTotalText()));
    QCOMPARE(Count(QStringLiteral("FOLYOISL")), 0);
    QCOMPARE(One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("5"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
    // Another workstation closes it: the payment is refused, nothing posted.
    EXEC(QStringLiteral("UPDATE ADISYON SET MASANO='Z5' WHERE FISCOUNTER=") + QString::number(key));
    m_prompter->clear();
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::ClosedElsewhere);
    QCOMPARE(m_prompter->lastMessage(), accounts::AlreadyClosedText());
    QCOMPARE(Count(QStringLiteral("FOLYOISL")), 0);
}

// A second workstation whose bill module has a connection of its own charges
// the bill this workstation holds open to a room and pays it: the site's
// post-charge file, the limit check, the close and the postings run in that
// module's transaction on its connection. A limit refusal after the file
// takes the file's change back with the charge; a payment whose folio rows
// cannot be written leaves the bill open and unnumbered. (These statements ran
// on the shared connection beside the module's: the file's change stayed
// when the charge was refused, and the close was not the bill's transaction.)
void TstRoomCharge::secondWorkstationChargesAndPays()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // The SQL-file setting makes the charge run UpdSql files from the workspace folder before the
    // limit check.
    WriteConfig(QStringLiteral("Folyo"), QStringLiteral("Folyoya Yazarken Fiyatları SQL Ile Düzenle"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Odeme Al"), QStringLiteral("Folyo Hesap Limiti Kontrol"), QStringLiteral("1"));
    QFile file(ws.path(QStringLiteral("UpdSql1.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The statement ends at "FISCOUNTER=", the same form postChargeSql uses, and it raises K1's
    // price from 50 to 60.
    file.write("UPDATE ADSSATIR SET BIRIMFIYAT=60, TUTAR=ADET*60 WHERE FISCOUNTER=");
    file.close();
    // A balance of 900 on folio 506 with a limit of 1000. The bill's 100 would pass, but after the
    // file it is 120 and comes to 1020.
    EXEC(QStringLiteral("INSERT INTO FOLYOISL (FOLYONO,BORC,ALACAK,KISINO) VALUES (506,900,0,'1')"));
    QVERIFY(makeBill({{QStringLiteral("K1"), 2}}));
    const int key = billKey();
    const QString account = One(QStringLiteral("SELECT MKNO,MODANO,TUR,TOPLAM FROM ADISYON WHERE FISCOUNTER=?"), {key});
    // A connection of its own with the same connection string; the other module is built on it
    // while the global FDM stays the test's module.
    TRivuvezDB db;
    db.SetConnectionString(FSDM->DB->ConnectionString());
    TTestFDM other(&db);
    QVERIFY(FDM != &other);
    QVERIFY(other.OpenTableBill(QStringLiteral("5")));
    // 2 x 60 on a balance of 900 passes the limit of 1000: refused, the prices as they were.
    TRoomCharge oda(other);
    QVERIFY(oda.Start());
    m_prompter->clear();
    QVERIFY(!oda.Charge(QStringLiteral("106"), QString()));
    QCOMPARE(m_prompter->lastMessage(), LimitText());
    // The price is back at 50, so the file's change was rolled back together with the refused
    // charge.
    QCOMPARE(One(QStringLiteral("SELECT BIRIMFIYAT FROM ADSSATIR WHERE FISCOUNTER=?"), {key}), QStringLiteral("50.00"));
    QCOMPARE(One(QStringLiteral("SELECT MKNO,MODANO,TUR,TOPLAM FROM ADISYON WHERE FISCOUNTER=?"), {key}), account);
    // With the limit at 2000, 900 + 120 = 1020 passes, and the charge stores the new total of 120
    // as the folio part.
    EXEC(QStringLiteral("UPDATE CIN SET HLIMITI=2000 WHERE KNO=506"));
    QVERIFY(oda.Start());
    QVERIFY(oda.Charge(QStringLiteral("106"), QString()));
    QCOMPARE(One(QStringLiteral("SELECT MKNO,TOPLAM,OACIK FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("506|120.00|120.00"));
    // Rebaselined after the charge, so the money checks below weigh only the payment.
    m_before = moneychecks::Take(*FSDM->DB);
    // The payment: the folio rows fail, nothing of it stays.
    TRoomChargePayment pay(other);
    QVERIFY(pay.Start());
    QVERIFY(pay.FindAccountAndSetPayment(QString(), QStringLiteral("106")));
    QVERIFY(InjectFailure(QStringLiteral("FOLYOISL")));
    m_prompter->clear();
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Refused);
    // The injected failure is removed before the asserts, so a failing assert does not leave it in
    // place.
    QVERIFY(testsql::RemoveFailure(QStringLiteral("FOLYOISL")));
    QVERIFY2(m_prompter->lastMessage().endsWith(accounts::FolioFailedText()), qPrintable(m_prompter->lastMessage()));
    QCOMPARE(One(QStringLiteral("SELECT MASANO,COALESCE(FISNO,0) FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("5|0"));
    // The one row is the 900 seeded before the bill, so none of the payment's rows stayed.
    QCOMPARE(Count(QStringLiteral("FOLYOISL")), 1);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("YAZ=1")), 0);
    // Then it is paid: closed with its folio rows, the folio's balance on the bill.
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Paid);
    // MUSTERIBAKIYE is the folio's balance after posting: 900 + 120 = 1020.
    QCOMPARE(One(QStringLiteral("SELECT MASANO,MUSTERIBAKIYE FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("Z5|1020.00"));
    QCOMPARE(One(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE ADISYON=?"), {key}), QStringLiteral("120.00"));
    QCOMPARE(BillFolioBalance(*FSDM->DB, 506), 1020.0);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("YAZ=1")), 1);
    // Neither connection is left inside a transaction after the refusal and the payment.
    QCOMPARE(db.TransactionDepth(), 0);
    QCOMPARE(FSDM->DB->TransactionDepth(), 0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
}

void TstRoomCharge::personStepper()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill({{QStringLiteral("K1"), 1}}));
    TRoomChargePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    QVERIFY(pay.FindAccountAndSetPayment(QString(), QStringLiteral("101")));
    // Stay 501 has two REZKISI rows, and three steps up stop at person 2.
    for (int i = 0; i < 3; ++i)
        pay.StepPerson(+1);
    QCOMPARE(pay.Bill().AsString(QStringLiteral("FKISINO")), QStringLiteral("2"));
    for (int i = 0; i < 3; ++i)
        pay.StepPerson(-1);
    QCOMPARE(pay.Bill().AsString(QStringLiteral("FKISINO")), QStringLiteral("1"));
    // A stay without person rows keeps person 1.
    QVERIFY(pay.FindAccountAndSetPayment(QString(), QStringLiteral("106")));
    pay.StepPerson(+1);
    QCOMPARE(pay.Bill().AsString(QStringLiteral("FKISINO")), QStringLiteral("1"));
}

void TstRoomCharge::remainderOverTotal()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill({{QStringLiteral("K1"), 2}}));
    TRoomChargePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    QVERIFY(pay.FindAccountAndSetPayment(QStringLiteral("11111"), QString()));
    // Cash 60 is set, but the folio keeps its 100, so the parts now come to 160 against a total of
    // 100.
    pay.SetAmount(Part::Cash, 60);
    QCOMPARE(pay.Amount(Part::Folio), 100.0);
    m_prompter->clear();
    // The remainder for the card would be 100 - 60 - 100 = -60, so the card gets 0 and the
    // over-total message is shown.
    pay.PayRemainder(Part::Card);
    QCOMPARE(pay.Amount(Part::Card), 0.0);
    QCOMPARE(m_prompter->lastMessage(), OverTotalText());
    // A part typed above the total becomes 0.
    pay.SetAmount(Part::Cash, 150);
    QCOMPARE(pay.Amount(Part::Cash), 0.0);
    m_prompter->clear();
    pay.SetAmount(Part::Cash, 60);
    // With cash 60 and folio 100 the parts exceed the total, and Pay refuses with the net-payment
    // text before posting.
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Refused);
    QCOMPARE(m_prompter->lastMessage(), PaymentNetText());
}

// ---- The room window ----------------------------------------------------------------------

void TstRoomCharge::roomWindowCheck_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");   // empty: accepted
    // For a staff card the room label holds the staff code, as in the ABC row.
    QTest::addColumn<QString>("labels");    // room|person|guest1|type
    QTest::newRow("nothing") << QString() << QString() << SelectAccountText() << QString();
    QTest::newRow("room") << QStringLiteral("101") << QString() << QString() << QStringLiteral("101|1|AYŞE KAYA|SATIS");
    QTest::newRow("card slot 4") << QString() << QStringLiteral("44444") << QString() << QStringLiteral("101|4|AYŞE KAYA|SATIS");
    QTest::newRow("wrong room") << QStringLiteral("999") << QString() << WrongRoomText() << QString();
    // The quotes are matched as part of the card number, so the check finds no card and refuses.
    QTest::newRow("wrong card") << QString() << QStringLiteral("1' OR ''='") << WrongCardText() << QString();
    QTest::newRow("house use") << QStringLiteral("104") << QString() << SoldOrCompText() << QString();
    // The room window refuses stay 503 without reading the Adisyon setting that lets the payment
    // window accept it.
    QTest::newRow("complimentary of full") << QStringLiteral("103") << QString() << SoldOrCompText() << QString();
    // The room window takes the G-prefixed number and reports a check-out rather than a room not
    // found.
    QTest::newRow("checked out") << QStringLiteral("G105") << QString() << CheckedOutText() << QString();
    QTest::newRow("staff") << QString() << QStringLiteral("90002") << QString() << QStringLiteral("ABC|1|KAYIP KART|ZAYII");
}

void TstRoomCharge::roomWindowCheck()
{
    QFETCH(QString, room);
    QFETCH(QString, card);
    QFETCH(QString, message);
    QFETCH(QString, labels);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill({{QStringLiteral("K1"), 1}}));
    TRoomCharge oda(*m_fdm);
    QVERIFY(oda.Start());
    m_prompter->clear();
    // Check returns true exactly when the row expects no message.
    QCOMPARE(oda.Check(room, card), message.isEmpty());
    if (!message.isEmpty()) {
        QCOMPARE(m_prompter->lastMessage(), message);
        return;
    }
    const auto &l = oda.CheckLabels();
    QCOMPARE(QStringList({l.room, oda.Person(), l.guest1, l.type}).join(QLatin1Char('|')), labels);
    if (room == QLatin1String("101")) {
        // For room 101 the pax label is built from KISI, COCUK and COCUK2 (2, 1 and 0), the status
        // from CCTYPE and the note from ODANOTU.
        QCOMPARE(l.pax, QStringLiteral("2+1+0"));
        QCOMPARE(l.status, QStringLiteral("VIP"));
        QCOMPARE(l.note, QStringLiteral("Geç çıkış"));
    }
}

void TstRoomCharge::roomWindowChargeBySlot4()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill({{QStringLiteral("K1"), 1}}));
    TDDSet &b = *m_fdm->tAdisyon;
    QVERIFY(b.Edit());
    // Cash 20 is taken on a bill of 50, so Start leaves 30 as the room's part.
    b.SetValue(QStringLiteral("ONAKIT"), 20);
    QVERIFY(b.Post());
    TRoomCharge oda(*m_fdm);
    QVERIFY(oda.Start());
    QCOMPARE(b.AsFloat(QStringLiteral("OACIK")), 30.0);
    // Card 44444 is in slot 4 of stay 501, so the bill gets person 4 and the name from the fourth
    // name column, and the cash 20 stays.
    QVERIFY(oda.Charge(QString(), QStringLiteral("44444")));
    const int key = billKey();
    QCOMPARE(One(QStringLiteral("SELECT TUR,MKNO,FKISINO,MODANO,MODAADI,MUSTERIKODU,ONAKIT,OACIK FROM ADISYON WHERE FISCOUNTER=?"), {key}),
             QStringLiteral("SATIS|501|4|101|ZEYNEP KAYA|501|20.00|30.00"));
    // A staff bill counts no cash: with the cash taken on it, the bill stays
    // with the stay.
    m_prompter->clear();
    // A staff charge with cash taken on the bill is refused, and the bill stays with stay 501.
    QVERIFY(!oda.Charge(QString(), QStringLiteral("90001")));
    QCOMPARE(m_prompter->lastMessage(), TakenOnNonSaleText(QStringLiteral("PERSONEL")));
    QCOMPARE(One(QStringLiteral("SELECT TUR,MKNO,ONAKIT,OACIK FROM ADISYON WHERE FISCOUNTER=?"), {key}),
             QStringLiteral("SATIS|501|20.00|30.00"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
    // The cash handed back, a staff card whose discount differs: asked, and
    // taken on yes.
    QVERIFY(b.Edit());
    b.SetValue(QStringLiteral("ONAKIT"), 0);
    QVERIFY(b.Post());
    // A staff discount of 10 differs from the bill's, so the charge asks first; the scripted yes
    // lets it through.
    EXEC(QStringLiteral("UPDATE PERSONEL SET INDORAN=10 WHERE KODU='P01'"));
    QVERIFY(oda.Start());
    m_prompter->yesNo = {true};
    QVERIFY(oda.Charge(QString(), QStringLiteral("90001")));
    // The bill becomes PERSONEL with MKNO 0 and takes the staff card's discount of 10.
    QCOMPARE(One(QStringLiteral("SELECT TUR,MKNO,MODANO,MODAADI,INDORAN FROM ADISYON WHERE FISCOUNTER=?"), {key}),
             QStringLiteral("PERSONEL|0|P01|PERSONEL BİR|10.00"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
}

void TstRoomCharge::roomWindowLimit()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    WriteConfig(QStringLiteral("Odeme Al"), QStringLiteral("Folyo Hesap Limiti Kontrol"), QStringLiteral("1"));
    // A balance of 900 against 506's limit of 1000; three K1 make 150, and 1050 is refused.
    EXEC(QStringLiteral("INSERT INTO FOLYOISL (FOLYONO,BORC,ALACAK,KISINO) VALUES (506,900,0,'1')"));
    QVERIFY(makeBill({{QStringLiteral("K1"), 3}}));
    const int key = billKey();
    const QString before = One(QStringLiteral("SELECT MKNO,MODANO,TUR FROM ADISYON WHERE FISCOUNTER=?"), {key});
    TRoomCharge oda(*m_fdm);
    QVERIFY(oda.Start());
    m_prompter->clear();
    QVERIFY(!oda.Charge(QStringLiteral("106"), QString()));
    QCOMPARE(m_prompter->lastMessage(), LimitText());
    QCOMPARE(One(QStringLiteral("SELECT MKNO,MODANO,TUR FROM ADISYON WHERE FISCOUNTER=?"), {key}), before);
    // A bill of 100 passes.
    QVERIFY(AddLine(*m_fdm, QStringLiteral("K1"), -1));
    m_fdm->RecalcBillTotals();
    // Rebaselined because the fixture changed the line outside the charge.
    m_before = moneychecks::Take(*FSDM->DB);
    QVERIFY(oda.Start());
    QVERIFY(oda.Charge(QStringLiteral("106"), QString()));
    QCOMPARE(One(QStringLiteral("SELECT MKNO FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("506"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
}

// In hotel integration the open-account part is the folio's or the staff
// account's: the limit of a customer card named on the invoice card does not
// stop the room-charge windows from putting the bill there.
void TstRoomCharge::invoiceCustomerLimitNotOnFolio()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    WriteConfig(QStringLiteral("Musteri"), QStringLiteral("Musteri Limit Kontrolu Aktif"), QStringLiteral("1"));
    // A customer with a limit of 10 while customer limits are switched on; the bill of 60 is well
    // above it.
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TUR,IPTAL,HLIMITI) VALUES (7,'FIRMA','FİRMA A.Ş.','SATIS',0,10)"));
    QVERIFY(makeBill({{QStringLiteral("K1"), 1}, {QStringLiteral("I1"), 1}}));
    const int key = billKey();
    // The customer is named on the bill's invoice card before either window opens.
    QVERIFY(invoicecard::LinkCustomer(*m_fdm, 7));
    m_before = moneychecks::Take(*FSDM->DB);
    m_prompter->clear();
    TRoomCharge oda(*m_fdm);
    QVERIFY2(oda.Start(), qPrintable(m_prompter->lastMessage()));
    QVERIFY2(oda.Charge(QStringLiteral("101"), QString()), qPrintable(m_prompter->lastMessage()));
    TRoomChargePayment pay(*m_fdm);
    QVERIFY2(pay.Start(), qPrintable(m_prompter->lastMessage()));
    QVERIFY(pay.FindAccountAndSetPayment(QString(), QStringLiteral("101")));
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Paid);
    // The whole 60 went to folio 501.
    QCOMPARE(Rows(QStringLiteral("SELECT FOLYONO,SUM(BORC) FROM FOLYOISL GROUP BY FOLYONO")), QStringList{QStringLiteral("501|60.00")});
    // The customer card got no posting for this bill.
    QCOMPARE(Count(QStringLiteral("MUSTISL"), QStringLiteral("ACOUNTER=") + QString::number(key)), 0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
}

void TstRoomCharge::postChargeSql()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    WriteConfig(QStringLiteral("Folyo"), QStringLiteral("Folyoya Yazarken Fiyatları SQL Ile Düzenle"), QStringLiteral("1"));
    auto write = [&ws](const QString &name, const QByteArray &text) {
        QFile f(ws.path(name));
        return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
    };
    // A lower-case name with an upper-case extension and a CRLF inside the statement; the charge
    // still runs it, and K1 drops to 40.
    QVERIFY(write(QStringLiteral("updsql1.TXT"), "UPDATE ADSSATIR SET BIRIMFIYAT=40, TUTAR=ADET*40\r\nWHERE FISCOUNTER="));
    // UpdSql2 does not exist yet, and UpdSql3 still runs, so a gap in the numbers does not stop
    // the files after it.
    QVERIFY(write(QStringLiteral("UpdSql3.txt"), "UPDATE ADISYON SET ODERNO='SQL3' WHERE FISCOUNTER="));
    QVERIFY(makeBill({{QStringLiteral("K1"), 2}}));
    const int key = billKey();
    TRoomCharge oda(*m_fdm);
    QVERIFY(oda.Start());
    QVERIFY(oda.Charge(QStringLiteral("101"), QString()));
    // The folio part follows the total the files left.
    QCOMPARE(One(QStringLiteral("SELECT TOPLAM,OACIK,ODERNO,MODANO FROM ADISYON WHERE FISCOUNTER=?"), {key}),
             QStringLiteral("80.00|80.00|SQL3|101"));
    // A failing file: nothing of the charge stays, and the user is told which file.
    QVERIFY(write(QStringLiteral("UpdSql2.txt"), "UPDATE NOSUCHTABLE SET X=1 WHERE FISCOUNTER="));
    // The earlier charge is undone by SQL, and the bill is reopened and its totals recalculated,
    // so it starts again from 100 with no room.
    EXEC(QStringLiteral("UPDATE ADISYON SET MKNO=0,MODANO='',TUR='SATIS',ODERNO='' WHERE FISCOUNTER=") + QString::number(key));
    EXEC(QStringLiteral("UPDATE ADSSATIR SET BIRIMFIYAT=50,TUTAR=ADET*50 WHERE FISCOUNTER=") + QString::number(key));
    QVERIFY(m_fdm->OpenTableBill(QStringLiteral("5")));
    m_fdm->RecalcBillTotals();
    QVERIFY(oda.Start());
    m_prompter->clear();
    // UpdSql2 refers to a table that does not exist, so the charge is refused.
    QVERIFY(!oda.Charge(QStringLiteral("101"), QString()));
    QVERIFY2(m_prompter->lastMessage().startsWith(QStringLiteral("UpdSql2.txt çalıştırılamadı")), qPrintable(m_prompter->lastMessage()));
    // The total is 100 and both ODERNO and MODANO are empty, so UpdSql1's price change and
    // UpdSql3's mark were rolled back with the failed file.
    QCOMPARE(One(QStringLiteral("SELECT TOPLAM,COALESCE(ODERNO,''),COALESCE(MODANO,'') FROM ADISYON WHERE FISCOUNTER=?"), {key}),
             QStringLiteral("100.00||"));
    // A file that leads out of the program folder is not run.
    QFile::remove(ws.path(QStringLiteral("UpdSql2.txt")));
    QFile::remove(ws.path(QStringLiteral("updsql1.TXT")));
    QTemporaryDir outside;
    QFile o(outside.filePath(QStringLiteral("x.txt")));
    QVERIFY(o.open(QIODevice::WriteOnly));
    o.write("UPDATE ADISYON SET ODERNO='OUT' WHERE FISCOUNTER=");
    o.close();
    // UpdSql1.txt is now a link to a file in a temporary folder outside the workspace.
    QVERIFY(QFile::link(o.fileName(), ws.path(QStringLiteral("UpdSql1.txt"))));
    QVERIFY(m_fdm->OpenTableBill(QStringLiteral("5")));
    QVERIFY(oda.Start());
    QVERIFY(!oda.Charge(QStringLiteral("101"), QString()));
    // The outside file's statement did not reach the bill; QTemporaryDir removes that folder when
    // the test ends.
    QVERIFY(One(QStringLiteral("SELECT COALESCE(ODERNO,'') FROM ADISYON WHERE FISCOUNTER=?"), {key}) != QLatin1String("OUT"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &m_before);
}

void TstRoomCharge::bindCard()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill({{QStringLiteral("K1"), 1}}));
    TRoomCharge oda(*m_fdm);
    // A refusal is raised with its text (the window shows it); a binding says so.
    const auto bind = [&](const char *room, const char *card) {
        // testsql::Raised returns the text a refusal raised, or an empty string when BindCard
        // returned normally.
        return testsql::Raised([&] { oda.BindCard(QString::fromUtf8(room), QString::fromUtf8(card)); });
    };
    m_prompter->clear();
    // A room without a card is refused; so is room 999, which has no stay, and neither refusal
    // goes through the prompter.
    QCOMPARE(bind("106", ""), BindBothText());
    QCOMPARE(bind("999", "1"), BindNoRoomText());
    QVERIFY(m_prompter->messages().isEmpty());
    // The first card goes into slot 1 and is confirmed through the prompter.
    QCOMPARE(bind("106", "6001"), QString());
    QCOMPARE(m_prompter->lastMessage(), BoundText());
    QCOMPARE(bind("106", "6002"), QString());
    // After two cards, a third for the same room is refused; the two bound cards sit in MKARTNO1
    // and MKARTNO2.
    QCOMPARE(bind("106", "6003"), BindFullText());
    QCOMPARE(One(QStringLiteral("SELECT MKARTNO1,MKARTNO2 FROM CIN WHERE KNO=506")), QStringLiteral("6001|6002"));
    QCOMPARE(oda.RoomOfCard(QStringLiteral("6002")), QStringLiteral("106"));
    // A card reused after a check-out finds the stay in the house.
    EXEC(QStringLiteral("UPDATE CIN SET MKARTNO5='55555' WHERE KNO=506"));
    QCOMPARE(oda.RoomOfCard(QStringLiteral("55555")), QStringLiteral("106"));
    QCOMPARE(FindByCard(*FSDM->DB, QStringLiteral("55555")).stay, 506);
}

void TstRoomCharge::guestSearch()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVariantList binds;
    // Every in-house guest with an agency, once per filled name column.
    auto firstThree = [](const QStringList &rows) {
        QStringList out;
        for (const QString &r : rows)
            out << r.section(QLatin1Char('|'), 0, 2);
        return out;
    };
    QString sql = GuestSearchSql(QString(), QStringLiteral("ODANO"), binds);
    // Rows come ordered by room, then by name within a room. Stay 9999 (no agency) and the
    // checked-out G105 are absent.
    QCOMPARE(firstThree(Rows(sql, binds)),
             (QStringList{QStringLiteral("ALİ KAYA|3|101"), QStringLiteral("AYŞE KAYA|1|101"), QStringLiteral("MEHMET KAYA|2|101"),
                          QStringLiteral("ZEYNEP KAYA|4|101"), QStringLiteral("KILITLI MISAFIR|1|102"), QStringLiteral("IKRAM MISAFIR|1|103"),
                          QStringLiteral("OTEL KULLANIM|1|104"), QStringLiteral("LIMITLI|1|106"), QStringLiteral("JOHN SMITH|2|107"),
                          QStringLiteral("O'NEIL|1|107")}));
    // The quote in the search text travels through binds, and the one match still carries its
    // group and agency fields.
    sql = GuestSearchSql(QStringLiteral("O'NE"), QStringLiteral("AD"), binds, true);
    const QStringList found = Rows(sql, binds);
    QCOMPARE(found.size(), 1);
    QVERIFY(found.first().startsWith(QStringLiteral("O'NEIL|1|107|")));
    QVERIFY(found.first().contains(QStringLiteral("|GRUP A|DER|")));
    sql = StaffSearchSql(QStringLiteral("KAY"), binds);
    // The staff search matches the lost-card row by name and returns name, slot 1, an empty field,
    // type, card and code.
    QCOMPARE(Rows(sql, binds), QStringList{QStringLiteral("KAYIP KART|1||ZAYII|90002|ABC")});
}

// Builds a main that runs every test slot without a GUI application object.
QTEST_GUILESS_MAIN(TstRoomCharge)

#include "tst_roomcharge.moc"
