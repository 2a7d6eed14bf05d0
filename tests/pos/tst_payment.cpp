// Taking payment for a bill and charging it to accounts: the split of the
// total, the checks, the posting to customer, folio and staff accounts in one
// transaction with the close of the bill, re-posting, the table state, the
// payment button, and two workstations paying one bill at once.
#include "pos/AccountPosting.h"
#include "pos/BillPrinting.h"
#include "tests/common/FakeBillOutputs.h"
#include "core/base/Clock.h"
#include "pos/CustomerCards.h"
#include "pos/FastSalePayment.h"
#include "pos/InvoiceCard.h"
#include "pos/LineOperations.h"
#include "pos/Money.h"
#include "tests/common/MoneyChecks.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "pos/RestaurantPayment.h"
#include "pos/RoomCharge.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "core/base/TextCodec.h"

#include <QSqlError>
#include <QSqlRecord>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <thread>

namespace {

using testsql::Rows;
using testsql::One;
using testsql::Raw;
using testsql::InjectFailure;
using testsql::RemoveFailure;

using Part = TRestaurantPayment::Part;

// Another workstation's transaction on a connection of its own, in a thread:
// it begins, runs the statements, says so (Begun()), holds the transaction for
// holdMs and commits. Plain SQL that both engines take as it stands.
class OtherWorkstation
{
public:
    // Starts the worker thread at once, so the other transaction runs while the test goes on. The
    // lambda captures this, which is why the destructor joins before the members go away. The
    // statements, the hold time, the file path and the database name are captured by value.
    OtherWorkstation(const testenv::Workspace &ws, const QStringList &statements, int holdMs)
    {
        // Both the SQLite file path and the server database name are read from the workspace here,
        // on the calling thread. Only the branch for the engine in use reads its value later.
        const QString file = ws.path(QStringLiteral("DB/RIVUVEZ.MDB")), name = ws.databaseName();
        m_thread = std::thread([this, statements, holdMs, file, name] {
            // The connection gets a fixed name of its own, so it never shares a handle with the
            // test's connection. Qt keeps named connections in one registry per process, so in
            // these tests only one OtherWorkstation runs at a time.
            const QString connection = QStringLiteral("other-workstation");
            {
                // The driver follows the engine under test: PostgreSQL with host, port, user and
                // database when testenv::IsServer() is true, otherwise SQLite on the workspace's
                // database file.
                QSqlDatabase db = QSqlDatabase::addDatabase(testenv::IsServer() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"),
                                                            connection);
                if (testenv::IsServer()) {
                    db.setHostName(testenv::PgHost());
                    db.setPort(testenv::PgPort());
                    db.setUserName(testenv::PgUser());
                    db.setDatabaseName(name);
                } else {
                    db.setDatabaseName(file);
                    // With a busy timeout of 10000 ms, SQLite waits up to ten seconds for a lock
                    // another connection holds, instead of failing with a busy error at once.
                    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
                }
                QSqlQuery q(db);
                // The first error sticks. Once m_error is set, every later statement, including
                // COMMIT, is skipped. The error keeps the failing SQL after " / " so Finish()
                // tells which statement failed.
                auto run = [&](const QString &sql) {
                    if (!m_error.isEmpty())
                        return;
                    if (!q.exec(sql))
                        m_error = q.lastError().text() + QStringLiteral(" / ") + sql;
                };
                // When the open fails, its error is stored first, so every run() below returns at
                // once and nothing reaches the database.
                if (!db.open())
                    m_error = db.lastError().text();
                // On SQLite, BEGIN IMMEDIATE takes the write lock when the transaction starts, so
                // the test's own writes must wait for this commit. On the server a plain BEGIN is
                // enough, and the statements themselves take row locks, such as the FOR UPDATE in
                // lineAddedWhileEmptyBillGoes.
                run(testenv::IsServer() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
                for (const QString &sql : statements)
                    run(sql);
                // Set after the statements ran but before the commit, so a test that polls Begun()
                // knows the locks and uncommitted rows are in place while the transaction is still
                // open.
                m_begun = true;
                // The transaction stays open for holdMs milliseconds (700 in these tests). The
                // test's own statement has to start inside this window to meet the held locks.
                QThread::msleep(holdMs);
                run(QStringLiteral("COMMIT"));
                // finish() drops the active result set before the connection is closed.
                q.finish();
                db.close();
            }
            // Removing the connection is possible only now that the scope above has destroyed
            // every handle to it.
            QSqlDatabase::removeDatabase(connection);
            // Setting the flag again after the thread's work leaves Begun() true once the thread
            // has finished, however the statements went.
            m_begun = true;
        });
    }
    // Joins when Finish() was not called, for example when a QVERIFY returns early. A joinable
    // std::thread destroyed without a join would call std::terminate.
    ~OtherWorkstation()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Polled from the test thread, for example with QTRY_VERIFY_WITH_TIMEOUT(other.Begun(),
    // 10000), while the worker writes the flag.
    bool Begun() const { return m_begun; }
    // Blocks until the worker has committed and closed its connection, then returns the first
    // error, or an empty string when every statement ran. It joins without checking, so it may be
    // called once only; a second std::thread::join throws std::system_error.
    QString Finish()
    {
        m_thread.join();
        return m_error;
    }

private:
    // Atomic because one thread writes it and another reads it, with no join in between.
    std::atomic<bool> m_begun{false};
    // Written only by the worker; Finish() reads it after join(), so the join orders the write
    // before the read.
    QString m_error;
    std::thread m_thread;
};

}  // namespace

// Each test function builds its own workspace with ZIVO_WORKSPACE and setUp(), so the tests share
// no database state. A slot named with _data supplies the rows for the slot of the same name, and
// QtTest runs that slot once per row.
class TstPayment : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void splitCents_data();
    void splitCents();
    void partCombinations_data();
    void partCombinations();
    void remainderButtons();
    void otherTicketPartsBlockRemainder();
    void nonSaleBillOnAccount();
    void nonSaleBillTakesNoTillMoney_data();
    void nonSaleBillTakesNoTillMoney();
    void customerPosting();
    void accountDecidedAtClose_data();
    void accountDecidedAtClose();
    void repostingReplaces();
    void folioShares_data();
    void folioShares();
    void folioRefusals_data();
    void folioRefusals();
    void staffPosting();
    void tableStateAfterPayment_data();
    void tableStateAfterPayment();
    void tableFreedWithTheClose();
    void declinedPrintoutDoesNotPostTwice();
    void stepAfterCloseReportedOnce_data();
    void stepAfterCloseReportedOnce();
    void cancelLeavesBillAsItWas();
    void failureLeavesNoTrace();
    void folioFailureLeavesNoTrace();
    void counterBillOpensOnCash();
    void currencyDisplay_data();
    void currencyDisplay();
    void listFiles();
    void customerPage();
    void customerLookupByCard();
    void expenseEntry();
    void paymentButton_data();
    void paymentButton();
    void paymentButtonOtherModes_data();
    void paymentButtonOtherModes();
    void concurrentPayments();
    void partialPaymentsStay_data();
    void partialPaymentsStay();
    void emptyBillKeepsWhatIsOnIt_data();
    void emptyBillKeepsWhatIsOnIt();
    void lineAddedWhileEmptyBillGoes();
    void tableOpenedElsewhereAtOnce();

private:
    // Returns false at the first failing step. A true result means the workspace runs with the
    // seed rows and the global FDM points at m_fdm.
    bool setUp(testenv::Workspace &ws);
    // A bill on a table with lines (product code, quantity).
    bool makeBill(const QString &table, const QList<QPair<QString, double>> &lines);
    // Reads FISCOUNTER from the bill row that tAdisyon currently holds. Tests keep it in key
    // before paying, because the queries afterwards still need the bill's key.
    int billKey() const { return m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")); }
    // Comes from the workspace in setUp(). It holds the scripted answers (yesNo, inputs) and
    // records each message as it is shown (messages(), said, lastMessage()), so tests clear it
    // right before the step whose messages they check.
    ScriptedPrompter *m_prompter = nullptr;
    // Owned by the test. init() and concurrentPayments reset it, and setUp() replaces it with a
    // TTestFDM on FSDM->DB.
    std::unique_ptr<TFDM> m_fdm;
};

// QtTest calls init() before every test function and before each data row, so no row inherits the
// previous row's data module or working values.
void TstPayment::init()
{
    // The previous data module is destroyed first, then ResetWorkingValues() puts the working
    // values back before the next setUp().
    m_fdm.reset();
    ResetWorkingValues();
}

bool TstPayment::setUp(testenv::Workspace &ws)
{
    if (!ws.start())
        return false;
    m_prompter = ws.prompter();
    // The seed covers what every test relies on. K1 at 50 and I1 at 10 give round totals. D1 at
    // 33.33 gives cent remainders. N1 has an empty GGRUP for the folio refusal. Tables 5 and 7
    // start in state 2. Customers 1 and 2 carry cards C100 and C200. Stays 9999, 501 and 502 back
    // the folio tests, and P01 is the staff account.
    const QStringList rows = {
        kDepartRestoran,
        kWaiterAli,
        QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('YEMEK','YIYECEK')"),
        QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('ICECEK','ICECEK')"),
        QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('TATLI','TATLI')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,GGRUP) VALUES ('K1','KOFTE','YEMEK',50,'TL','1','YEMEK')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,GGRUP) VALUES ('I1','AYRAN','ICECEK',10,'TL','2','ICECEK')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,GGRUP) VALUES ('D1','TATLI','TATLI',33.33,'TL','3','TATLI')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,GGRUP) VALUES ('N1','SIGARA','DIGER',20,'TL','3','')"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('01','5',2)"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('01','7',2)"),
        QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TUR,IPTAL,KARTNO,INDORAN) VALUES (1,'M001','AHMET YILMAZ','SATIS',0,'C100',0)"),
        QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TUR,IPTAL,KARTNO,INDORAN) VALUES (2,'M002','ŞULE İNCE','SATIS',0,'C200',0)"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1) VALUES (9999,'T9999','NAKIT')"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1) VALUES (501,'101','GUEST ONE')"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1) VALUES (502,'G102','GONE AWAY')"),
        QStringLiteral("INSERT INTO PERSONEL (KODU,ADISOYADI,KARTTURU) VALUES ('P01','STAFF ONE','PERSONEL')"),
    };
    if (!Seed(rows))
        return false;
    // Payment is taken without a printed bill in these tests unless one says otherwise.
    WriteConfig(QStringLiteral("Masa İşlem"), QStringLiteral("Adisyon Yazdırdıktan Sonra Ödeme Alınabilsin"), QStringLiteral("0"));
    // The data module works on the session database FSDM->DB. The next line then checks that it
    // became the global FDM.
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    // The code under test reaches the data module through the global FDM. If that were another
    // object, the test would check one data module while the payment changed another.
    return FDM == m_fdm.get();
}

bool TstPayment::makeBill(const QString &table, const QList<QPair<QString, double>> &lines)
{
    // Opens the table's open bill, or creates one if the table has none. With an empty line list,
    // the result is a bill with no lines, as the empty-bill tests use.
    if (!m_fdm->OpenOrCreateTableBill(table))
        return false;
    // Quantities are doubles, so fractional and negative lines can be built, such as 8.9 x I1 or
    // I1 at -1 for a return group. The first failing line stops the loop with false.
    for (const auto &l : lines)
        if (!AddLine(*m_fdm, l.first, l.second))
            return false;
    return true;
}

// ---- Splitting cents -------------------------------------------------------------------------

void TstPayment::splitCents_data()
{
    // The total is split over the weights in whole cents. The rows expect one leftover cent on the
    // first part in "thirds with a cent over": 10000 / 3 gives 3333 three times, 9999 in all, so
    // the first part gets 3334. The same rounding puts it on the second part for -1001: -500 and
    // -501.
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QList<double>>("weights");
    QTest::addColumn<QList<qint64>>("parts");
    QTest::newRow("even") << qint64(10000) << QList<double>{50, 50} << QList<qint64>{5000, 5000};
    QTest::newRow("thirds") << qint64(3333) << QList<double>{1, 1, 1} << QList<qint64>{1111, 1111, 1111};
    QTest::newRow("thirds with a cent over") << qint64(10000) << QList<double>{1, 1, 1} << QList<qint64>{3334, 3333, 3333};
    // Weights of opposite sign are split by their sum: 50 and -10 add to 40, so 4000 gives
    // 4000*50/40 = 5000 and 4000*-10/40 = -1000, still 4000 in all.
    QTest::newRow("a return group") << qint64(4000) << QList<double>{50, -10} << QList<qint64>{5000, -1000};
    // The weights add to 0, so no proportion exists. The row expects the whole 500 on the first
    // part and 0 on the rest, not a division by zero.
    QTest::newRow("weights add up to nothing") << qint64(500) << QList<double>{-10, 10, 4, -4} << QList<qint64>{500, 0, 0, 0};
    QTest::newRow("negative total") << qint64(-1001) << QList<double>{1, 1} << QList<qint64>{-500, -501};
}

void TstPayment::splitCents()
{
    QFETCH(qint64, total);
    QFETCH(QList<double>, weights);
    QFETCH(QList<qint64>, parts);
    const QList<qint64> got = SplitCents(total, weights);
    QCOMPARE(got, parts);
    // Whatever the rounding, the parts must add up to the total exactly, so no cent is lost or
    // made.
    qint64 sum = 0;
    for (qint64 p : got)
        sum += p;
    QCOMPARE(sum, total);
}

// ---- The split of the total ------------------------------------------------------------------

void TstPayment::partCombinations_data()
{
    // The bill: 2 x K1 (100) + 8.9 x I1 (89) = 189.
    QTest::addColumn<double>("cash");
    // The amounts are typed as doubles, as the window takes them. The message column holds the
    // expected refusal, empty when the payment closes.
    QTest::addColumn<double>("card");
    QTest::addColumn<double>("ticket");
    QTest::addColumn<double>("credit");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<bool>("paid");
    QTest::addColumn<QString>("message");
    // The sum check's text is shared by "a cent short" (100 + 88.99 = 188.99) and "nothing paid",
    // so both refusals come from the sum check, not from a check of their own.
    const QString total = QStringLiteral("Ödeme Tutarı Adisyon Toplamına Eşit Olmalıdır ! ");
    QTest::newRow("all cash") << 189.0 << 0.0 << 0.0 << 0.0 << false << true << QString();
    QTest::newRow("cash and card") << 100.0 << 89.0 << 0.0 << 0.0 << false << true << QString();
    QTest::newRow("a cent short") << 100.0 << 88.99 << 0.0 << 0.0 << false << false << total;
    // 50 + 50 + 39 + 50 = 189 with a customer set, so all four parts close together, and the
    // credit part of 50 makes one customer movement.
    QTest::newRow("all four") << 50.0 << 50.0 << 39.0 << 50.0 << true << true << QString();
    QTest::newRow("ticket alone") << 0.0 << 0.0 << 189.0 << 0.0 << false << true << QString();
    // 199 - 10 adds up to 189, yet the payment is refused for the negative part. The sign check
    // does not rely on the sum check.
    QTest::newRow("negative card") << 199.0 << -10.0 << 0.0 << 0.0 << false << false << QStringLiteral("Ödeme Tutarları Sıfırdan Küçük Olamaz ! ");
    // 89 + 100 adds up, but the credit part has no customer, so the payment is refused for the
    // missing customer.
    QTest::newRow("open account without customer") << 89.0 << 0.0 << 0.0 << 100.0 << false << false << QStringLiteral("Musteri Tanımsız");
    QTest::newRow("nothing paid") << 0.0 << 0.0 << 0.0 << 0.0 << false << false << total;
}

void TstPayment::partCombinations()
{
    QFETCH(double, cash);
    QFETCH(double, card);
    QFETCH(double, ticket);
    QFETCH(double, credit);
    QFETCH(bool, customer);
    QFETCH(bool, paid);
    QFETCH(QString, message);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // The bill is 2 x K1 (100) and 8.9 x I1 (89), so TOPLAM is 189, which every row is split
    // against.
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 2}, {QStringLiteral("I1"), 8.9}}));
    const int key = billKey();
    QCOMPARE(m_fdm->tAdisyon->AsFloat(QStringLiteral("TOPLAM")), 189.0);
    TRestaurantPayment pay(*m_fdm);
    QVERIFY(pay.Start());
    // The customer is set only for rows that use the credit part, so "open account without
    // customer" keeps MUSTERIID empty.
    if (customer)
        pay.SetBillValue(QStringLiteral("MUSTERIID"), 1);
    pay.SetAmount(Part::Cash, cash);
    pay.SetAmount(Part::Card, card);
    pay.SetAmount(Part::Ticket, ticket);
    pay.SetAmount(Part::Credit, credit);
    // Clears the messages from opening the window, so only TakePayment()'s messages are checked
    // below.
    m_prompter->clear();
    const auto r = pay.TakePayment();
    QCOMPARE(r == TRestaurantPayment::PayResult::Closed, paid);
    const QString masano = One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key});
    if (paid) {
        // A closed bill is renamed on its table: MASANO '5' becomes 'Z5'. Each part is stored in
        // its own column: ONAKIT, OKK, OTICKET, OACIK.
        QCOMPARE(masano, QStringLiteral("Z5"));
        QCOMPARE(One(QStringLiteral("SELECT ONAKIT FROM ADISYON WHERE FISCOUNTER=?"), {key}).toDouble(), cash);
        QCOMPARE(One(QStringLiteral("SELECT OKK FROM ADISYON WHERE FISCOUNTER=?"), {key}).toDouble(), card);
        QCOMPARE(One(QStringLiteral("SELECT OTICKET FROM ADISYON WHERE FISCOUNTER=?"), {key}).toDouble(), ticket);
        QCOMPARE(One(QStringLiteral("SELECT OACIK FROM ADISYON WHERE FISCOUNTER=?"), {key}).toDouble(), credit);
        // A customer movement in MUSTISL, linked to the bill by ACOUNTER, exists only when the
        // credit part is not zero.
        QCOMPARE(Count(QStringLiteral("MUSTISL"), QStringLiteral("ACOUNTER=") + QString::number(key)), credit != 0 ? 1 : 0);
        QVERIFY(m_fdm->tAdisyon->AsString(QStringLiteral("MASANO")).startsWith(QLatin1Char('Z')));
        QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(m_prompter->messages().join(QLatin1Char('|'))));
    } else {
        // On refusal nothing is stored: the bill keeps MASANO '5' and ONAKIT 0, and no customer
        // movement exists at all.
        QCOMPARE(masano, QStringLiteral("5"));
        QCOMPARE(One(QStringLiteral("SELECT ONAKIT FROM ADISYON WHERE FISCOUNTER=?"), {key}).toDouble(), 0.0);
        QCOMPARE(Count(QStringLiteral("MUSTISL")), 0);
        QVERIFY2(m_prompter->messages().contains(message), qPrintable(m_prompter->messages().join(QLatin1Char('|'))));
        // The window stays with the cashier's amounts.
        QCOMPARE(m_fdm->tAdisyon->GetState(), TDDSet::dsEdit);
        QCOMPARE(pay.Amount(Part::Card), card);
        QVERIFY(!pay.Settled());
    }
    // The money checks run with no snapshot (nullptr), so the database as it stands must break
    // none of the checks.
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

void TstPayment::remainderButtons()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // 3 x 33.33 + 1 x 10 = 109.99
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("D1"), 3}, {QStringLiteral("I1"), 1}}));
    TRestaurantPayment pay(*m_fdm);
    QVERIFY(pay.Start());
    // 3 x 33.33 + 10 = 109.99. The cents cases below are traced from this total.
    QCOMPARE(pay.Total(), 109.99);
    pay.SetBillValue(QStringLiteral("MUSTERIID"), 1);
    pay.SetAmount(Part::Cash, 33.33);
    pay.SetAmount(Part::Ticket, 0.07);
    pay.SetAmount(Part::Credit, 50);
    // The remainder for a part is the total less the other three parts: 109.99 - 33.33 - 0.07 - 50
    // = 26.59, or 2659 cents. Once the card part is not zero, its bank selector shows, and so does
    // the ticket type for 0.07.
    pay.PayRemainder(Part::Card);
    QCOMPARE(money::Cents(pay.Amount(Part::Card)), qint64(2659));
    QVERIFY(pay.CardBankVisible());
    QVERIFY(pay.TicketTypeVisible());
    // The part's own amount is left out of its remainder: 109.99 - 26.59 - 0.07 - 50 = 33.33 gives
    // cash 33.33 again.
    pay.PayRemainder(Part::Cash);
    QCOMPARE(money::Cents(pay.Amount(Part::Cash)), qint64(3333));
    // A whole-amount button clears the other three.
    pay.PayAll(Part::Ticket);
    QCOMPARE(pay.Amount(Part::Ticket), 109.99);
    QCOMPARE(pay.Amount(Part::Cash) + pay.Amount(Part::Card) + pay.Amount(Part::Credit), 0.0);
    // With cash at 0 after the whole-amount button, the currency selectors hide, and the card bank
    // selector hides with the card part.
    QVERIFY(!pay.CurrencySelectorsVisible());
    QVERIFY(!pay.CardBankVisible());
    pay.SetAmount(Part::Ticket, 9.99);
    // Only the ticket part of 9.99 remains, so credit becomes 109.99 - 9.99 = 100.00, or 10000
    // cents, and the single MUSTISL row carries BORC 100.00.
    pay.PayRemainder(Part::Credit);
    QCOMPARE(money::Cents(pay.Amount(Part::Credit)), qint64(10000));
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Closed);
    QCOMPARE(Rows(QStringLiteral("SELECT BORC,OSEKLI,KODU,MUSTERIID FROM MUSTISL")), QStringList{QStringLiteral("100.00|ADISYON|1|1")});
}

void TstPayment::otherTicketPartsBlockRemainder()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 2}}));
    const int key = billKey();
    // OTICKET2 is a stored ticket column that the window's four parts do not set.
    EXEC(QStringLiteral("UPDATE ADISYON SET OTICKET2=10 WHERE FISCOUNTER=") + QString::number(key));
    // Reopens the bill so the data set reads the OTICKET2 written above by SQL.
    QVERIFY(m_fdm->OpenTableBill(QStringLiteral("5")));
    TRestaurantPayment pay(*m_fdm);
    QVERIFY(pay.Start());
    // The remainder counts only the four parts of the window, so cash gets the whole 100. With
    // OTICKET2 at 10 the bill then holds 110 against a total of 100, and the sum check refuses it.
    pay.PayRemainder(Part::Cash);
    QCOMPARE(pay.Amount(Part::Cash), 100.0);
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Refused);
    QCOMPARE(m_prompter->lastMessage(), QStringLiteral("Ödeme Tutarı Adisyon Toplamına Eşit Olmalıdır ! "));
    // Once the other ticket part is cleared the remainder fits.
    pay.SetBillValue(QStringLiteral("OTICKET2"), 0);
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Closed);
}

void TstPayment::nonSaleBillOnAccount()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}}));
    const int key = billKey();
    TRestaurantPayment pay(*m_fdm);
    QVERIFY(pay.Start());
    // Customer 2 with bill type PERSONEL makes this a non-sale bill, which may only be settled on
    // account.
    pay.SetBillValue(QStringLiteral("MUSTERIID"), 2);
    pay.SetBillValue(QStringLiteral("TUR"), QStringLiteral("PERSONEL"));
    pay.PayAll(Part::Cash);
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Refused);
    QCOMPARE(m_prompter->lastMessage(), QStringLiteral("Adisyon Türü Satış Değilse Ödeme Alınamaz; Sadece Kredi Kullanılmalıdır."));
    // Even 20 in cash with the other 30 on account is refused. Any till money on a non-sale bill
    // is refused, not only a full cash payment.
    pay.SetAmount(Part::Cash, 20);
    pay.PayRemainder(Part::Credit);
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Refused);
    pay.PayAll(Part::Credit);
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Closed);
    // The posting goes to customer 2 for the full 50 and carries the bill's key in ACOUNTER. The
    // bill keeps its type PERSONEL after it closes.
    QCOMPARE(Rows(QStringLiteral("SELECT BORC,MUSTERIID,ACOUNTER FROM MUSTISL")),
             QStringList{QStringLiteral("50.00|2|") + QString::number(key)});
    QCOMPARE(One(QStringLiteral("SELECT TUR FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("PERSONEL"));
}

// ---- A staff bill takes no money of the till ----------------------------------------------------

// A staff, unpaid, complimentary or waste bill is settled on its account
// alone: the reports count cash, card and tickets on sale bills only, so money
// of the till on such a bill would be in the drawer and in no report. Every
// way money comes onto a bill refuses it on a staff bill, and a bill that
// carries some does not become a staff bill; each time the bill keeps what it
// had, and the X report's cash, card and ticket totals stay the parts the
// bills hold (the money checks). A refused bill is then settled on the
// account.
void TstPayment::nonSaleBillTakesNoTillMoney_data()
{
    // Each path is run twice, once with cash and once with card as the till part, giving twelve
    // rows in all.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("part");   // "cash" or "card"
    QTest::addColumn<QString>("told");
    const QString nonSale = TFDM::NonSaleText();
    for (const char *part : {"cash", "card"}) {
        // Names each row "<path>, <part>" and sets the path and part columns. The caller then adds
        // the expected message.
        auto row = [part](const char *path) -> QTestData & {
            return QTest::newRow((QByteArray(path) + ", " + part).constData()) << QString::fromLatin1(path) << QString::fromLatin1(part);
        };
        row("restaurant payment") << nonSale;
        row("fast-sale payment") << nonSale;
        row("room-charge payment") << nonSale;
        row("partial payment") << nonSale;
        row("another workstation makes it a staff bill") << nonSale;
        // The invoice card refuses with its own text, which names the type of the bill the money
        // is already on. The other paths share TFDM::NonSaleText().
        row("invoice card links a staff customer") << TFDM::TakenOnNonSaleText(QStringLiteral("PERSONEL"));
    }
}

void TstPayment::nonSaleBillTakesNoTillMoney()
{
    QFETCH(QString, path);
    QFETCH(QString, part);
    QFETCH(QString, told);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // Customer 3 has type PERSONEL, so linking it makes the bill a staff bill.
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TUR,IPTAL,KARTNO,INDORAN) VALUES (3,'P001','STAFF ONE','PERSONEL',0,'C300',0)"));
    // Gives staff P01 the card number the room-charge path searches with.
    EXEC(QStringLiteral("UPDATE PERSONEL SET KARTNO='90001' WHERE KODU='P01'"));
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Odeme Alda Adisyonu Yazdir"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Fatura"), QStringLiteral("Peşin Ödemede Otomatik Fatura"), QStringLiteral("0"));
    const bool room = path.startsWith(QLatin1String("room"));
    // The room-charge path runs with integration mode "0" and default customer code 9999, as the
    // folio tests also do.
    if (room) {
        TestSettings().IntegrationMode = QStringLiteral("0");
        TestSettings().DefaultCustomerCode = QStringLiteral("9999");
    }
    // 50 + 10 = 60, so the tests below use a till part of 20 and 40 or 60 on account.
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}, {QStringLiteral("I1"), 1}}));   // 60
    const int key = billKey();
    const bool cash = part == QLatin1String("cash");
    // Taken before any payment, so each later money check compares against the state as seeded.
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    // One() joins the selected columns with '|', so one string compares type, table, cash, card
    // and credit at once.
    auto stored = [key] {
        return One(QStringLiteral("SELECT TUR,MASANO,ONAKIT,OKK,OACIK FROM ADISYON WHERE FISCOUNTER=?"), {key});
    };
    // Links the staff customer through ChangeBill. Per the expected row, the stored type becomes
    // PERSONEL while the bill stays open on table 5 with no parts.
    auto staffBill = [&] {
        return m_fdm->ChangeBill([&] {
            QVERIFY(m_fdm->tAdisyon->Edit());
            m_fdm->tAdisyon->SetValue(QStringLiteral("MUSTERIID"), 3);
            QVERIFY(m_fdm->tAdisyon->Post());
        });
    };
    // The expected stored row for the partial-payment path, where nothing is taken. The other
    // paths overwrite it with their own result.
    QString after = QStringLiteral("PERSONEL|5|0.00|0.00|0.00");
    m_prompter->clear();
    if (path == QLatin1String("restaurant payment") || path.startsWith(QLatin1String("another"))) {
        TRestaurantPayment pay(*m_fdm);
        QVERIFY(pay.Start());
        if (path.startsWith(QLatin1String("another"))) {
            // The window is paid in full with till money before the stored row is changed to a
            // staff bill underneath it. The refusal must then come from the bill as stored, not
            // from the window.
            pay.PayAll(cash ? Part::Cash : Part::Card);
            // Committed by another workstation while the window is open.
            EXEC(QStringLiteral("UPDATE ADISYON SET TUR='PERSONEL',MUSTERIID=3 WHERE FISCOUNTER=") + QString::number(key));
        } else {
            // Here the window itself makes the bill a staff bill, so 20 in till money with the
            // other 40 on account is refused from the window's own values.
            pay.SetBillValue(QStringLiteral("MUSTERIID"), 3);
            pay.SetAmount(cash ? Part::Cash : Part::Card, 20);
            pay.PayRemainder(Part::Credit);
        }
        QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Refused);
        QCOMPARE(m_prompter->lastMessage(), told);
        // The window refuses its own split; the stored bill refuses one made elsewhere.
        QCOMPARE(stored(), path.startsWith(QLatin1String("another")) ? after : QStringLiteral("SATIS|5|0.00|0.00|0.00"));
        ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
        // Settling all 60 on account is accepted in both cases, and the stored row then reads
        // PERSONEL, Z5 and 60 on OACIK.
        pay.PayAll(Part::Credit);
        QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Closed);
        after = QStringLiteral("PERSONEL|Z5|0.00|0.00|60.00");
    } else if (path.startsWith(QLatin1String("fast"))) {
        // The fast-sale window needs table service off; the bill still lives on table 5.
        TestTill().TableServiceMode = false;
        TFastSalePayment pay(*m_fdm);
        QVERIFY(pay.Start());
        pay.SetBillValue(QStringLiteral("MUSTERIID"), 3);
        pay.SetAmount(cash ? TFastSalePayment::Part::Cash : TFastSalePayment::Part::Card, 20);
        pay.PayRemainder(TFastSalePayment::Part::Credit);
        QCOMPARE(pay.TakePayment(), TFastSalePayment::PayResult::Refused);
        QCOMPARE(m_prompter->lastMessage(), told);
        pay.PayAll(TFastSalePayment::Part::Credit);
        QCOMPARE(pay.TakePayment(), TFastSalePayment::PayResult::Closed);
        after = QStringLiteral("PERSONEL|Z5|0.00|0.00|60.00");
    } else if (room) {
        // The bill of 60 charged to a staff card, 20 typed in cash or by card.
        TRoomChargePayment pay(*m_fdm);
        QVERIFY(pay.Start());
        // Finds the staff account by the card number 90001 set above and makes it the account the
        // folio part is charged to.
        QVERIFY(pay.FindAccountAndSetPayment(QStringLiteral("90001"), QString()));
        pay.SetAmount(cash ? TRoomChargePayment::Part::Cash : TRoomChargePayment::Part::Card, 20);
        pay.PayRemainder(TRoomChargePayment::Part::Folio);
        // The folio part is charged to the staff card's account: 60 - 20 = 40.
        QCOMPARE(pay.Amount(TRoomChargePayment::Part::Folio), 40.0);
        QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Refused);
        QCOMPARE(m_prompter->lastMessage(), told);
        QCOMPARE(stored(), QStringLiteral("SATIS|5|0.00|0.00|0.00"));
        ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
        pay.PayAll(TRoomChargePayment::Part::Folio);
        QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Paid);
        // A staff bill's account part goes to PERSISL under the staff code P01, not to the folio
        // rows.
        QCOMPARE(Rows(QStringLiteral("SELECT KODU,BORC FROM PERSISL")), QStringList{QStringLiteral("P01|60.00")});
        after = QStringLiteral("PERSONEL|Z5|0.00|0.00|60.00");
    } else if (path == QLatin1String("partial payment")) {
        // The bill is a staff bill before the partial payment, so taking 20 through Ara Ödeme must
        // be refused.
        QVERIFY(staffBill());
        QCOMPARE(lineops::TakePartialPayment(*m_fdm, cash ? QStringLiteral("20") : QString(), cash ? QString() : QStringLiteral("20"),
                                             QString(), QString()),
                 lineops::PartialOutcome::Refused);
        QCOMPARE(m_prompter->lastMessage(), told);
    } else {
        // 20 taken first, then the invoice card's customer list: a staff customer.
        QCOMPARE(lineops::TakePartialPayment(*m_fdm, cash ? QStringLiteral("20") : QString(), cash ? QString() : QStringLiteral("20"),
                                             QString(), QString()),
                 lineops::PartialOutcome::Taken);
        m_prompter->clear();
        QVERIFY(!invoicecard::LinkCustomer(*m_fdm, 3));
        QCOMPARE(m_prompter->lastMessage(), told);
        after = cash ? QStringLiteral("SATIS|5|20.00|0.00|0.00") : QStringLiteral("SATIS|5|0.00|20.00|0.00");
        // COALESCE shows an unset customer as 0, whether the column holds NULL or zero.
        QCOMPARE(One(QStringLiteral("SELECT COALESCE(MUSTERIID,0) FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("0"));
    }
    QCOMPARE(stored(), after);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstPayment::customerPosting()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // The user code goes into YETKILI on the customer movement.
    FSDM->UserCode = QStringLiteral("KASA1");
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 2}}));
    const int key = billKey();
    const QDate day = m_fdm->tAdisyon->AsDate(QStringLiteral("TARIH"));
    // A USD rate of 40 for the program date. The movement's foreign column is computed from it: 80
    // / 40 = 2.00 in DBORC.
    EXEC(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR3) VALUES (") + SQLDate(ProgramDate()) + QStringLiteral(",'USD',40)"));
    TRestaurantPayment pay(*m_fdm);
    QVERIFY(pay.Start());
    pay.SetCurrency(QStringLiteral("USD"));
    QCOMPARE(pay.Rate(), 40.0);
    // ADISYONNO becomes the movement's ENO, so the posting can be matched to the printed bill
    // number.
    pay.SetBillValue(QStringLiteral("ADISYONNO"), QStringLiteral("A-17"));
    pay.SetBillValue(QStringLiteral("MUSTERIID"), 1);
    pay.SetAmount(Part::Cash, 20);
    pay.PayRemainder(Part::Credit);
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Closed);
    QCOMPARE(Rows(QStringLiteral("SELECT DEPT,ENO,OSEKLI,KODU,MUSTERIID,BORC,ALACAK,DBORC,DALACAK,YETKILI,ACOUNTER FROM MUSTISL")),
             QStringList{QStringLiteral("01|A-17|ADISYON|1|1|80.00|0.00|2.00|0.00|KASA1|") + QString::number(key)});
    // The movement is dated with the bill's own TARIH, read before the payment.
    QCOMPARE(TDDSet::ToDate(Rows(QStringLiteral("SELECT TARIH FROM MUSTISL")).value(0)), day);
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

void TstPayment::accountDecidedAtClose_data()
{
    // The three rows differ only in what happens after the customer is chosen and before the
    // payment is taken.
    QTest::addColumn<QString>("meanwhile");   // what another workstation does after the customer was chosen
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<double>("balance");
    // The customer starts at a credit of 50 with a limit of 10. A charge of 50 elsewhere leaves 0,
    // and this bill's 50 would make -50, beyond -10, so it is refused and the balance stays 0.
    QTest::newRow("charged 50 elsewhere") << "charge 50" << false << TFDM::CustomerLimitText() << 0.0;
    // After a charge of 10 elsewhere the balance is 40. This bill's 50 takes it to -10, exactly at
    // the limit, so the bill closes and the balance ends at -10.
    QTest::newRow("charged 10 elsewhere, the limit covers it") << "charge 10" << true << QString() << -10.0;
    QTest::newRow("the card returned") << "return" << false << cards::ChargeReturnedText() << 0.0;
}

void TstPayment::accountDecidedAtClose()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, closes);
    QFETCH(QString, message);
    QFETCH(double, balance);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // Turns on the customer limit check, which the first two rows rely on.
    WriteConfig(QStringLiteral("Musteri"), QStringLiteral("Musteri Limit Kontrolu Aktif"), QStringLiteral("1"));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    // Customer 1 holds 50 and may go 10 below zero.
    EXEC(QStringLiteral("UPDATE MUSTERI SET HLIMITI=10 WHERE MUSTERIID=1"));
    EXEC(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,BORC,ALACAK,OSEKLI) VALUES (1,'M001',") + SQLProgramDate() +
         QStringLiteral(",0,50,'NAKIT')"));
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}}));   // 50
    TRestaurantPayment pay(*m_fdm);
    QVERIFY(pay.Start());
    pay.SetBillValue(QStringLiteral("MUSTERIID"), 1);
    pay.PayAll(Part::Credit);
    QCOMPARE(pay.Amount(Part::Credit), 50.0);
    // Another workstation, before this payment is taken.
    if (meanwhile.startsWith(QLatin1String("charge "))) {
        QString err;
        // The charge carries ACOUNTER 99999, a key no bill in this test has, so the count of this
        // bill's movements below sees only its own.
        QVERIFY2(FSDM->DB->Execute(QStringLiteral("INSERT INTO MUSTISL (DEPT,TARIH,ENO,OSEKLI,KODU,MUSTERIID,BORC,ALACAK,ACOUNTER) "
                                                  "VALUES ('01',?,'9','ADISYON','1',1,?,0,99999)"),
                                   &err, 0, nullptr, {ProgramDate(), meanwhile.mid(7).toDouble()}),
                 qPrintable(err));
    } else {
        // Two yes answers for the questions the card return asks.
        m_prompter->yesNo = {true, true};
        QVERIFY(cards::ReturnCard(1));
    }
    m_prompter->clear();
    // The limit and the card state are checked when the payment is taken. The window was opened
    // and filled before the change elsewhere.
    QCOMPARE(pay.TakePayment(), closes ? TRestaurantPayment::PayResult::Closed : TRestaurantPayment::PayResult::Refused);
    QCOMPARE(One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {billKey()}).startsWith(QLatin1Char('Z')), closes);
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTISL WHERE ACOUNTER=?"), {billKey()}), closes ? QStringLiteral("1") : QStringLiteral("0"));
    if (!closes) {
        QCOMPARE(m_prompter->lastMessage(), message);
        // On refusal the window keeps the 50 on account, so the cashier can pick another part.
        QCOMPARE(pay.Amount(Part::Credit), 50.0);
    }
    QCOMPARE(cards::Balance(1), balance);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstPayment::repostingReplaces()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 2}}));
    const int key = billKey();
    TDDSet &b = *m_fdm->tAdisyon;
    // Writes the parts into the bill data set and posts them, so the next PostBillToAccounts works
    // from these values.
    auto setParts = [&](double cash, double credit) {
        QVERIFY(b.Edit());
        b.SetValue(QStringLiteral("MUSTERIID"), 1);
        b.SetValue(QStringLiteral("ONAKIT"), cash);
        b.SetValue(QStringLiteral("OACIK"), credit);
        QVERIFY(b.Post());
    };
    // Customer account.
    setParts(40, 60);
    // Posting twice leaves one row of 60. A posting replaces the bill's earlier rows instead of
    // adding to them.
    PostBillToAccounts(*m_fdm, b);
    PostBillToAccounts(*m_fdm, b);
    QCOMPARE(Rows(QStringLiteral("SELECT BORC FROM MUSTISL WHERE ACOUNTER=?"), {key}), QStringList{QStringLiteral("60.00")});
    setParts(75, 25);
    PostBillToAccounts(*m_fdm, b);
    QCOMPARE(Rows(QStringLiteral("SELECT BORC FROM MUSTISL WHERE ACOUNTER=?"), {key}), QStringList{QStringLiteral("25.00")});
    // Nothing on account any more: the earlier row goes.
    setParts(100, 0);
    PostBillToAccounts(*m_fdm, b);
    QCOMPARE(Count(QStringLiteral("MUSTISL")), 0);
    // A hand-made movement of the customer stays.
    EXEC(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,BORC,ALACAK,ACOUNTER) VALUES (1,'M001',") + SQLProgramDate() +
         QStringLiteral(",0,10,0)"));
    setParts(50, 50);
    PostBillToAccounts(*m_fdm, b);
    PostBillToAccounts(*m_fdm, b);
    // Two rows: the hand-made one and a single 50 for the bill, even after two postings.
    QCOMPARE(Count(QStringLiteral("MUSTISL")), 2);

    // Folio and staff accounts in hotel integration.
    TestSettings().IntegrationMode = QStringLiteral("0");
    TestSettings().DefaultCustomerCode = QStringLiteral("9999");
    // Stay 501 on the bill, with 50 on account and 50 in cash.
    EXEC(QStringLiteral("UPDATE ADISYON SET MKNO=501 WHERE FISCOUNTER=") + QString::number(key));
    QVERIFY(m_fdm->OpenTableBill(QStringLiteral("5")));
    // Reposted twice, there is still one row per folio: the guest's 501 carries the account part
    // and 9999 carries the part paid at once.
    PostBillToAccounts(*m_fdm, *m_fdm->tAdisyon);
    PostBillToAccounts(*m_fdm, *m_fdm->tAdisyon);
    QCOMPARE(Rows(QStringLiteral("SELECT FOLYONO,BORC FROM FOLYOISL ORDER BY FOLYONO")),
             (QStringList{QStringLiteral("501|50.00"), QStringLiteral("9999|50.00")}));
    // A non-sale bill goes to the staff account; its folio rows go.
    EXEC(QStringLiteral("UPDATE ADISYON SET TUR='PERSONEL',MUSTERIKODU='P01',ONAKIT=0,OACIK=100 WHERE FISCOUNTER=") + QString::number(key));
    QVERIFY(m_fdm->OpenTableBill(QStringLiteral("5")));
    PostBillToAccounts(*m_fdm, *m_fdm->tAdisyon);
    PostBillToAccounts(*m_fdm, *m_fdm->tAdisyon);
    // The staff account gets one row of 100 with the bill's key, and reposting removed the bill's
    // folio rows.
    QCOMPARE(Rows(QStringLiteral("SELECT KODU,BORC,ACOUNTER FROM PERSISL")), QStringList{QStringLiteral("P01|100.00|") + QString::number(key)});
    QCOMPARE(Count(QStringLiteral("FOLYOISL")), 0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

// ---- Folio -------------------------------------------------------------------------------------

void TstPayment::folioShares_data()
{
    // Each expected row lists folio, revenue group, charge, discount amount and return flag,
    // ordered by folio and then group.
    QTest::addColumn<QStringList>("lines");       // "code:quantity"
    QTest::addColumn<double>("billRate");         // bill discount in percent
    QTest::addColumn<double>("open");             // OACIK
    QTest::addColumn<QStringList>("rows");        // FOLYONO|GELIRGRUBU|BORC|INDTUTAR|IADE
    // K1 (50, YEMEK) and 5 x I1 (50, ICECEK) give 100. The 40 on account is split by group weight,
    // 20 and 20 to stay 501, and the other 60 goes to 9999 as 30 and 30.
    QTest::newRow("100 with 40 on account")
        << QStringList{QStringLiteral("K1:1"), QStringLiteral("I1:5")} << 0.0 << 40.0
        << QStringList{QStringLiteral("501|ICECEK|20.00|0.00|"), QStringLiteral("501|YEMEK|20.00|0.00|"),
                       QStringLiteral("9999|ICECEK|30.00|0.00|"), QStringLiteral("9999|YEMEK|30.00|0.00|")};
    QTest::newRow("all on account") << QStringList{QStringLiteral("K1:1"), QStringLiteral("I1:5")} << 0.0 << 100.0
                                    << QStringList{QStringLiteral("501|ICECEK|50.00|0.00|"), QStringLiteral("501|YEMEK|50.00|0.00|")};
    // With nothing on account, every group lands on 9999.
    QTest::newRow("paid now") << QStringList{QStringLiteral("K1:1")} << 0.0 << 0.0 << QStringList{QStringLiteral("9999|YEMEK|50.00|0.00|")};
    // 3 x 33.33 (99.99) and 1 x 10 (10), 10 % off: 98.99 in all; a third on account.
    QTest::newRow("cents add up") << QStringList{QStringLiteral("D1:3"), QStringLiteral("I1:1")} << 10.0 << 33.0
                                  << QStringList{QStringLiteral("501|ICECEK|3.00|0.33|"), QStringLiteral("501|TATLI|30.00|3.33|"),
                                                 QStringLiteral("9999|ICECEK|6.00|0.67|"), QStringLiteral("9999|TATLI|59.99|6.67|")};
    // A return group, I1 at -1, is written with its negative charge and IADE 'E'. The total is 40,
    // all paid at once to 9999.
    QTest::newRow("a return group") << QStringList{QStringLiteral("K1:1"), QStringLiteral("I1:-1")} << 0.0 << 0.0
                                    << QStringList{QStringLiteral("9999|ICECEK|-10.00|0.00|E"), QStringLiteral("9999|YEMEK|50.00|0.00|")};
}

void TstPayment::folioShares()
{
    QFETCH(QStringList, lines);
    QFETCH(double, billRate);
    QFETCH(double, open);
    QFETCH(QStringList, rows);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TestSettings().IntegrationMode = QStringLiteral("0");
    TestSettings().DefaultCustomerCode = QStringLiteral("9999");
    // The waiter code set here is the YETKILI checked on every folio row.
    TestTill().WaiterCode = QStringLiteral("01");
    QVERIFY(m_fdm->OpenOrCreateTableBill(QStringLiteral("5")));
    for (const QString &l : lines)
        QVERIFY(AddLine(*m_fdm, l.section(QLatin1Char(':'), 0, 0), l.section(QLatin1Char(':'), 1).toDouble()));
    TDDSet &b = *m_fdm->tAdisyon;
    QVERIFY(b.Edit());
    b.SetValue(QStringLiteral("INDORAN"), billRate);
    // Stay 501 is the guest folio that takes the part on account. ADISYONNO 77 becomes ENO on the
    // rows.
    b.SetValue(QStringLiteral("MKNO"), 501);
    b.SetValue(QStringLiteral("ADISYONNO"), QStringLiteral("77"));
    QVERIFY(b.Post());
    // Totals are recalculated after the discount rate is set, so TOPLAM below is the discounted
    // total.
    m_fdm->RecalcBillTotals();
    const double total = b.AsFloat(QStringLiteral("TOPLAM"));
    QVERIFY(b.Edit());
    b.SetValue(QStringLiteral("OACIK"), open);
    // Cash is the total less the account part, rounded to cents, so the two parts add up to the
    // total exactly.
    b.SetValue(QStringLiteral("ONAKIT"), money::Round(total - open));
    const SettleResult r = CloseBillWithPostings(*m_fdm);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(Rows(QStringLiteral("SELECT FOLYONO,GELIRGRUBU,BORC,INDTUTAR,IADE FROM FOLYOISL ORDER BY FOLYONO,GELIRGRUBU")), rows);
    // Each side adds up to its part of the total in cents.
    QCOMPARE(money::Cents(One(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL")).toDouble()), money::Cents(total));
    if (open != 0)
        QCOMPARE(money::Cents(One(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=501")).toDouble()), money::Cents(open));
    // All rows share one department, the main currency, person count 1, the waiter, the bill
    // number and the bill key, so DISTINCT returns a single line.
    QCOMPARE(Rows(QStringLiteral("SELECT DISTINCT DEPT,DOVIZKODU,KISINO,YETKILI,ENO,ADISYON FROM FOLYOISL")),
             QStringList{QStringLiteral("01|") + CoreValues.MainCurrency + QStringLiteral("|1|01|77|") + QString::number(billKey())});
    QCOMPARE(TDDSet::ToDate(Rows(QStringLiteral("SELECT DISTINCT TARIH FROM FOLYOISL")).value(0)), ProgramDate());
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

void TstPayment::folioRefusals_data()
{
    // The stay goes into MKNO. Stay 600 has no CIN row, 502 is the row expected as checked out,
    // and N1 has no revenue group.
    QTest::addColumn<int>("stay");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("message");
    QTest::newRow("no stay") << 600 << QStringLiteral("K1") << QStringLiteral("Krediye Atmak İçin Önce Geçerli Bir Hesap Seçiniz");
    QTest::newRow("checked out") << 502 << QStringLiteral("K1") << QStringLiteral("Oda CheckOut Olmuş.");
    QTest::newRow("no revenue group") << 501 << QStringLiteral("N1") << QStringLiteral("Gelir Grubu Tanımlanmamış Ürünler Folyoya İşlenemez : N1");
}

void TstPayment::folioRefusals()
{
    QFETCH(int, stay);
    QFETCH(QString, product);
    QFETCH(QString, message);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TestSettings().IntegrationMode = QStringLiteral("0");
    TestSettings().DefaultCustomerCode = QStringLiteral("9999");
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}, {product, 1}}));
    const int key = billKey();
    EXEC(QStringLiteral("UPDATE ADISYON SET MKNO=%1 WHERE FISCOUNTER=%2").arg(stay).arg(key));
    QVERIFY(m_fdm->OpenTableBill(QStringLiteral("5")));
    TDDSet &b = *m_fdm->tAdisyon;
    QVERIFY(b.Edit());
    // The whole total is put on account, so every line must reach the folio, and each refusal is
    // met.
    b.SetValue(QStringLiteral("OACIK"), b.AsFloat(QStringLiteral("TOPLAM")));
    m_prompter->clear();
    const SettleResult r = CloseBillWithPostings(*m_fdm);
    // The refusal comes back in SettleResult and is also shown to the user with the same text.
    QVERIFY(!r.ok);
    QCOMPARE(r.error, message);
    QCOMPARE(m_prompter->lastMessage(), message);
    // Nothing is closed or posted: the bill stays on table '5' and no folio row exists.
    QCOMPARE(One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("5"));
    QCOMPARE(Count(QStringLiteral("FOLYOISL")), 0);
    // A bill of total 0 has nothing for the folio: it closes with a note.
    EXEC(QStringLiteral("UPDATE ADISYON SET MKNO=501 WHERE FISCOUNTER=") + QString::number(key));
    EXEC(QStringLiteral("DELETE FROM ADSSATIR WHERE FISCOUNTER=") + QString::number(key));
    QVERIFY(m_fdm->OpenTableBill(QStringLiteral("5")));
    m_fdm->RecalcBillTotals();
    QVERIFY(b.Edit());
    b.SetValue(QStringLiteral("OACIK"), 0);
    m_prompter->clear();
    // A zero bill closes with one note and writes no folio row.
    QVERIFY(CloseBillWithPostings(*m_fdm).ok);
    QCOMPARE(m_prompter->messages(), QStringList{QStringLiteral("Folyoya işlenmesi için tutar yok !")});
    QCOMPARE(Count(QStringLiteral("FOLYOISL")), 0);
}

void TstPayment::staffPosting()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TestSettings().IntegrationMode = QStringLiteral("0");
    TestSettings().DefaultCustomerCode = QStringLiteral("9999");
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}, {QStringLiteral("I1"), 1}}));
    const int key = billKey();
    // P99 has no PERSONEL row, so the staff posting has no account to charge.
    EXEC(QStringLiteral("UPDATE ADISYON SET TUR='PERSONEL',MUSTERIKODU='P99',ADISYONNO='12' WHERE FISCOUNTER=") + QString::number(key));
    QVERIFY(m_fdm->OpenTableBill(QStringLiteral("5")));
    TDDSet &b = *m_fdm->tAdisyon;
    QVERIFY(b.Edit());
    b.SetValue(QStringLiteral("OACIK"), 60);
    // The refusal leaves the data set in edit with the 60 still on account, so the cashier can
    // correct the staff code and try again.
    QVERIFY(!CloseBillWithPostings(*m_fdm).ok);
    QCOMPARE(m_prompter->lastMessage(), QStringLiteral("Krediye Atmak İçin Önce Geçerli Bir Personel Hesabı Seçiniz"));
    QCOMPARE(b.GetState(), TDDSet::dsEdit);
    QCOMPARE(b.AsFloat(QStringLiteral("OACIK")), 60.0);
    b.SetValue(QStringLiteral("MUSTERIKODU"), QStringLiteral("P01"));
    QVERIFY(CloseBillWithPostings(*m_fdm).ok);
    // The staff row splits the 60 by revenue group: 50 food (K1) and 10 drink (I1). ENO is the
    // bill number 12.
    QCOMPARE(Rows(QStringLiteral("SELECT DEPT,KODU,BORC,ACOUNTER,YIYECEK,ICECEK,ENO,YETKILI FROM PERSISL")),
             QStringList{QStringLiteral("01|P01|60.00|%1|50.00|10.00|12|01").arg(key)});
    QCOMPARE(TDDSet::ToDate(One(QStringLiteral("SELECT TARIH FROM PERSISL"))), ProgramDate());
    QCOMPARE(Count(QStringLiteral("FOLYOISL")), 0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

// ---- After the payment -------------------------------------------------------------------------

void TstPayment::tableStateAfterPayment_data()
{
    // The dirty column is the setting's value, and state is the table STATU expected after
    // payment: '1' gives 3, '0' gives 0.
    QTest::addColumn<QString>("dirty");
    QTest::addColumn<QString>("state");
    QTest::newRow("dirty") << QStringLiteral("1") << QStringLiteral("3");
    QTest::newRow("free") << QStringLiteral("0") << QStringLiteral("0");
}

void TstPayment::tableStateAfterPayment()
{
    QFETCH(QString, dirty);
    QFETCH(QString, state);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    WriteConfig(QStringLiteral("Masa İşlem"), QStringLiteral("Masa Kalkınca Masayı Kirli Statüsüne Koy"), dirty);
    // Asks for a reprint after payment; its confirmation text is the last one said.
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Ödeme Aldan Sonra Adisyon Tekrar Yazsın"), QStringLiteral("1"));
    int printed = 0, refreshed = 0;
    // The bill's print asks for its language; the answer cancels it, so it
    // is asked for once and leaves the bill unprinted.
    WriteConfig(QStringLiteral("Dil"), QStringLiteral("Adisyon Dil Seçenekleri Sunulsun"), QStringLiteral("1"));
    FakeBillOutputs outputs;
    // The language question counts as the print attempt. Returning -1 cancels it, so the print is
    // tried once and never made.
    outputs.chooseLanguage = [&] {
        ++printed;
        return -1;
    };
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}}));
    // Counts table map refreshes; one payment must refresh the map exactly once.
    m_fdm->RefreshTableMap = [&] { ++refreshed; };
    TBillPrinting printing(*m_fdm, *FSDM->DB, m_fdm->Till(), outputs);
    TRestaurantPayment pay(*m_fdm, printing);
    QVERIFY(pay.Start());
    pay.PayAll(Part::Card);
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Closed);
    QCOMPARE(One(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='5'")), state);
    // Table 7 keeps its seeded state 2; only the paid table changes.
    QCOMPARE(One(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='7'")), QStringLiteral("2"));
    QCOMPARE(printed, 1);
    QCOMPARE(refreshed, 1);
    // The reprint is not asked for again.
    QVERIFY(!m_prompter->said.empty());
    QCOMPARE(m_prompter->said.back().text, QStringLiteral("Adisyon Yazdırılacaktır; Lütfen Onaylayınız"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

// The table is freed in the transaction that closes the bill: a failure to
// free it leaves the bill open and unposted, and once closed the table is not
// freed a second time (another workstation may have opened it meanwhile).
void TstPayment::tableFreedWithTheClose()
{
    // The first half fails the MASALAR update to show the close is undone with it. The second half
    // shows the table is not set again once the bill is closed.
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}}));
    const int key = billKey();
    const QString state = QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='5'");
    const QString before = One(state);
    // Every UPDATE on MASALAR fails until RemoveFailure below.
    QVERIFY(InjectFailure(QStringLiteral("MASALAR"), QString(), QStringLiteral("UPDATE")));
    FakeBillOutputs outputs;
    TBillPrinting printing(*m_fdm, *FSDM->DB, m_fdm->Till(), outputs);
    TRestaurantPayment pay(*m_fdm, printing);
    QVERIFY(pay.Start());
    pay.PayAll(Part::Cash);
    // With the table update failing, the whole payment is refused: the bill stays on '5' and the
    // table keeps its state.
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Refused);
    QCOMPARE(Rows(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringList{QStringLiteral("5")});
    QCOMPARE(One(state), before);
    QVERIFY(RemoveFailure(QStringLiteral("MASALAR")));

    // Between the close and the end of the window another workstation opens
    // the table again.
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Ödeme Aldan Sonra Adisyon Tekrar Yazsın"), QStringLiteral("1"));
    // The bill's print shows in the text viewer, after its record is committed.
    WriteConfig(QStringLiteral("Yazici"), QStringLiteral("Siparis ve Adisyon Direk Dos Ciktisi Ver"), QStringLiteral("0"));
    // Runs when the bill's print is shown, after the close is committed. It checks the table reads
    // 3 and then sets it to 1 as another workstation opening it would.
    outputs.showReportText = [&](const QString &, const QStringList &) {
        QCOMPARE(One(state), QStringLiteral("3"));
        QVERIFY(Raw(QStringLiteral("UPDATE MASALAR SET STATU = 1 WHERE DEPART='01' AND MASANO='5'")));
    };
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Closed);
    QCOMPARE(Rows(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringList{QStringLiteral("Z5")});
    // The 1 written after the close stands, so the payment did not free the table a second time
    // after its commit.
    QCOMPARE(One(state), QStringLiteral("1"));
    // Cancelling the finished window also leaves the table at 1.
    pay.Cancel();
    QCOMPARE(One(state), QStringLiteral("1"));
}

// A step after the close fails (the account-closed printout, the table map's
// refresh): the close stands and the window still ends (the table is freed);
// the error reaches the user once, in an error box with its text, and is
// logged as every reported error is (a refusal by its text, a failed
// statement with what was being done and the statement).
void TstPayment::stepAfterCloseReportedOnce_data()
{
    // The statement column is empty for a refusal; otherwise it names the failed read that is
    // logged.
    QTest::addColumn<QString>("step");       // "printout" or "map"
    QTest::addColumn<QString>("statement");  // empty: a refusal
    QTest::addColumn<QString>("logged");
    QTest::newRow("printout refused") << QStringLiteral("printout") << QString()
                                      << QStringLiteral("refused: Yazıcı hazır değil.");
    QTest::newRow("map's read failed")
        << QStringLiteral("map") << QStringLiteral("SELECT MASANO FROM MASALAR")
        << QStringLiteral("failed: Yazıcı hazır değil. | masa planı okunuyor | SELECT MASANO FROM MASALAR");
}

void TstPayment::stepAfterCloseReportedOnce()
{
    QFETCH(QString, step);
    QFETCH(QString, statement);
    QFETCH(QString, logged);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const QString failure = QStringLiteral("Yazıcı hazır değil.");
    // Throws SqlError with the user's text. The statement and the context "masa planı okunuyor" go
    // in only for the failed-read row, which makes the logged line differ.
    const auto fail = [&] {
        throw SqlError(failure, statement, statement.isEmpty() ? QString() : QStringLiteral("masa planı okunuyor"));
    };
    // The dirty-table setting is 0, so a freed table reads STATU 0 below.
    WriteConfig(QStringLiteral("Masa İşlem"), QStringLiteral("Masa Kalkınca Masayı Kirli Statüsüne Koy"), QStringLiteral("0"));
    FakeBillOutputs outputs;
    if (step == QLatin1String("printout")) {
        WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Ödeme Aldan Sonra Sadece Hesap Kapat Bilgisi Tekrar Yazsın"),
                    QStringLiteral("1"));
        // The account-closed printout is turned on, and its print throws.
        outputs.printReport = [&](const QString &, TDDSet *, TDDSet *, const QString &) { fail(); };
    }
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}}));
    const int key = billKey();
    // The table map's refresh throws instead.
    if (step == QLatin1String("map"))
        m_fdm->RefreshTableMap = fail;
    TBillPrinting printing(*m_fdm, *FSDM->DB, m_fdm->Till(), outputs);
    TRestaurantPayment pay(*m_fdm, printing);
    QVERIFY(pay.Start());
    pay.PayAll(Part::Cash);
    m_prompter->clear();
    // The first answer declines the bill print; the second accepts the printout's question, so the
    // throwing print is reached.
    m_prompter->yesNo = {false, true};   // no bill print; the printout's question
    // A refusal is expected to be logged as info, a failed statement as a warning, each with the
    // exact text of the logged column.
    QTest::ignoreMessage(statement.isEmpty() ? QtInfoMsg : QtWarningMsg, qPrintable(logged));
    // The step after the close fails, yet the result is Closed: the close is committed before it.
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Closed);
    // The failure is shown once, as an error, with the user's text only.
    QCOMPARE(m_prompter->messages(), QStringList{failure});
    QCOMPARE(m_prompter->said.back().kind, Prompter::Kind::Error);
    QCOMPARE(One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("Z5"));
    QCOMPARE(One(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='5'")), QStringLiteral("0"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

void TstPayment::declinedPrintoutDoesNotPostTwice()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // Turns on the account-closed printout and sends department 01's bill printer to KASA.
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Ödeme Aldan Sonra Sadece Hesap Kapat Bilgisi Tekrar Yazsın"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Adisyon Yazıcısı"), QStringLiteral("KASA"));
    QStringList printed;
    FakeBillOutputs outputs;
    // Records each print as design@printer#MASANO, so the expected entry also proves the print saw
    // the closed bill.
    outputs.printReport = [&](const QString &design, TDDSet *bill, TDDSet *, const QString &printer) {
        printed << design + QLatin1Char('@') + printer + QLatin1Char('#') + bill->AsString(QStringLiteral("MASANO"));
    };
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}}));
    const int key = billKey();
    TBillPrinting printing(*m_fdm, *FSDM->DB, m_fdm->Till(), outputs);
    TRestaurantPayment pay(*m_fdm, printing);
    QVERIFY(pay.Start());
    pay.SetBillValue(QStringLiteral("MUSTERIID"), 1);
    pay.PayAll(Part::Credit);
    // The bill was never printed: the first no declines the bill print, the second declines the
    // printout.
    m_prompter->yesNo = {false, false};   // never printed: no bill print; printout declined
    // Waiting means the bill is settled and closed (Z5, one posting) while the window stays open.
    // The table keeps state 2 and nothing is printed.
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Waiting);
    QVERIFY(pay.Settled());
    QCOMPARE(One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("Z5"));
    QCOMPARE(Count(QStringLiteral("MUSTISL")), 1);
    QCOMPARE(One(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='5'")), QStringLiteral("2"));
    QVERIFY(printed.isEmpty());
    // Again: no second posting, no "already closed"; the printout and the table.
    m_prompter->clear();
    // One yes for the printout; no second posting or closed-bill question is expected.
    m_prompter->yesNo = {true};
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Closed);
    // Only one message is said on the second attempt: the request to reattach the bill, shown with
    // the printout.
    QCOMPARE(m_prompter->said.size(), size_t(1));
    QCOMPARE(m_prompter->said.front().text, QStringLiteral("Hesap Kapatmak İçin Adisyonu Tekrar Takınız"));
    QCOMPARE(Count(QStringLiteral("MUSTISL")), 1);
    // The printout runs once, with AdsHKapat.Rpf on KASA for the closed bill Z5, and the table
    // then goes to state 3.
    QCOMPARE(printed, QStringList{QStringLiteral("AdsHKapat.Rpf@KASA#Z5")});
    QCOMPARE(One(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='5'")), QStringLiteral("3"));

    // Declined and then left with Vazgeç: the table is released all the same.
    QVERIFY(makeBill(QStringLiteral("7"), {{QStringLiteral("K1"), 1}}));
    TRestaurantPayment pay2(*m_fdm);
    QVERIFY(pay2.Start());
    pay2.PayAll(Part::Cash);
    m_prompter->yesNo = {false, false};
    QCOMPARE(pay2.TakePayment(), TRestaurantPayment::PayResult::Waiting);
    // Cancel after a Waiting result still frees table 7, and the bill stays closed as Z7.
    pay2.Cancel();
    QCOMPARE(One(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='7'")), QStringLiteral("3"));
    QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("MASANO='Z7'")), 1);
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

void TstPayment::cancelLeavesBillAsItWas()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 2}}));
    const int key = billKey();
    // Columns the window can change: the parts, card and currency type, customer, bill number,
    // discount and total.
    const QString select = QStringLiteral("SELECT MASANO,ONAKIT,OKK,OTICKET,OACIK,KKTURU,DTURU,MUSTERIID,ADISYONNO,INDORAN,TOPLAM FROM ADISYON WHERE FISCOUNTER=?");
    const QStringList before = Rows(select, {key});
    TRestaurantPayment pay(*m_fdm);
    QVERIFY(pay.Start());
    pay.PayAll(Part::Card);
    pay.SetBillValue(QStringLiteral("KKTURU"), QStringLiteral("AKBANK"));
    pay.SetAmount(Part::Cash, 30);
    pay.PayRemainder(Part::Credit);
    // The card number C200 is answered to FindCustomer, which sets customer 2 on the data set.
    m_prompter->inputs = {QStringLiteral("C200")};
    QVERIFY(pay.FindCustomer());
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("MUSTERIID")), 2);
    pay.SetBillValue(QStringLiteral("ADISYONNO"), QStringLiteral("99"));
    // Everything typed so far lives only in the data set; the stored row is unchanged.
    QCOMPARE(Rows(select, {key}), before);
    pay.Cancel();
    QCOMPARE(Rows(select, {key}), before);
    TDDSet &b = *m_fdm->tAdisyon;
    // Cancel drops the edit: the data set is back in browse with OKK 0 and no customer, as stored.
    QCOMPARE(b.GetState(), TDDSet::dsBrowse);
    QCOMPARE(b.AsFloat(QStringLiteral("OKK")), 0.0);
    QCOMPARE(b.AsInteger(QStringLiteral("MUSTERIID")), 0);
    // The bill can still be changed afterwards (nothing stale in the data set).
    QVERIFY(b.Edit());
    b.SetValue(QStringLiteral("ONAKIT"), 100);
    QVERIFY(b.Post());
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

void TstPayment::failureLeavesNoTrace()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 2}}));
    const int key = billKey();
    // An earlier posting of the bill (a retry after it was reopened).
    TDDSet &b = *m_fdm->tAdisyon;
    QVERIFY(b.Edit());
    // Customer 1 with 30 on account and 70 in cash, posted once before the payment, gives one
    // earlier movement.
    b.SetValue(QStringLiteral("MUSTERIID"), 1);
    b.SetValue(QStringLiteral("OACIK"), 30);
    b.SetValue(QStringLiteral("ONAKIT"), 70);
    QVERIFY(b.Post());
    PostBillToAccounts(*m_fdm, b);
    const QString select = QStringLiteral("SELECT MASANO,ONAKIT,OKK,OACIK,TOPLAM FROM ADISYON WHERE FISCOUNTER=?");
    const QStringList before = Rows(select, {key});
    const QStringList postings = Rows(QStringLiteral("SELECT ACOUNTER,BORC FROM MUSTISL"));
    QCOMPARE(postings.size(), 1);

    // With no condition given, every write to MUSTISL fails, so the posting inside the payment
    // fails.
    QVERIFY(InjectFailure(QStringLiteral("MUSTISL")));
    TRestaurantPayment pay(*m_fdm);
    QVERIFY(pay.Start());
    // Card 20 and credit for the rest: 100 - 0 - 20 = 80 on account.
    pay.SetAmount(Part::Cash, 0);
    pay.SetAmount(Part::Card, 20);
    pay.PayRemainder(Part::Credit);
    m_prompter->clear();
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Refused);
    QVERIFY2(m_prompter->lastMessage().contains(QStringLiteral("injected failure")), qPrintable(m_prompter->lastMessage()));
    // Nothing of the payment reached the database: the bill is open, its parts
    // and the earlier posting are as they were.
    QCOMPARE(Rows(select, {key}), before);
    QCOMPARE(Rows(QStringLiteral("SELECT ACOUNTER,BORC FROM MUSTISL")), postings);
    // The window still holds what the cashier typed, and it goes through once
    // the account can be charged.
    QCOMPARE(b.GetState(), TDDSet::dsEdit);
    QCOMPARE(b.AsString(QStringLiteral("MASANO")), QStringLiteral("5"));
    QCOMPARE(pay.Amount(Part::Card), 20.0);
    QCOMPARE(pay.Amount(Part::Credit), 80.0);
    QVERIFY(RemoveFailure(QStringLiteral("MUSTISL")));
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Closed);
    // The retry replaces the earlier 30 with one movement of 80. The stored parts read Z5, 0 cash,
    // 20 card, 80 credit, total 100.
    QCOMPARE(Rows(QStringLiteral("SELECT ACOUNTER,BORC FROM MUSTISL")), QStringList{QStringLiteral("%1|80.00").arg(key)});
    QCOMPARE(Rows(select, {key}), QStringList{QStringLiteral("Z5|0.00|20.00|80.00|100.00")});
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

void TstPayment::folioFailureLeavesNoTrace()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TestSettings().IntegrationMode = QStringLiteral("0");
    TestSettings().DefaultCustomerCode = QStringLiteral("9999");
    // K1 and 5 x I1 give two groups of 50, so each folio gets two rows: four in all.
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}, {QStringLiteral("I1"), 5}}));
    const int key = billKey();
    EXEC(QStringLiteral("UPDATE ADISYON SET MKNO=501 WHERE FISCOUNTER=") + QString::number(key));
    QVERIFY(m_fdm->OpenTableBill(QStringLiteral("5")));
    // The guest's rows go in, then the cash folio's row fails.
    QVERIFY(InjectFailure(QStringLiteral("FOLYOISL"), QStringLiteral("NEW.FOLYONO=9999")));
    TDDSet &b = *m_fdm->tAdisyon;
    QVERIFY(b.Edit());
    b.SetValue(QStringLiteral("OACIK"), 40);
    b.SetValue(QStringLiteral("ONAKIT"), 60);
    m_prompter->clear();
    const SettleResult r = CloseBillWithPostings(*m_fdm);
    QVERIFY(!r.ok);
    // The error ends with the not-posted notice after a carriage return.
    QVERIFY2(r.error.endsWith(QStringLiteral("\r ADISYON HESABA ISLENEMEDI ! ")), qPrintable(r.error));
    // The guest rows already inserted are gone, and the stored parts are still 0, so the folio
    // rows and the close were rolled back together.
    QCOMPARE(Count(QStringLiteral("FOLYOISL")), 0);
    QCOMPARE(Rows(QStringLiteral("SELECT MASANO,ONAKIT,OACIK FROM ADISYON WHERE FISCOUNTER=?"), {key}),
             QStringList{QStringLiteral("5|0.00|0.00")});
    // The data set still has the 40 on account, which the retry posts.
    QCOMPARE(b.AsFloat(QStringLiteral("OACIK")), 40.0);
    QVERIFY(RemoveFailure(QStringLiteral("FOLYOISL")));
    QVERIFY(CloseBillWithPostings(*m_fdm).ok);
    QCOMPARE(Count(QStringLiteral("FOLYOISL")), 4);
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

void TstPayment::counterBillOpensOnCash()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // Table 9999 is the counter table, also seeded as stay 9999.
    QVERIFY(makeBill(QStringLiteral("9999"), {{QStringLiteral("K1"), 3}}));
    TRestaurantPayment pay(*m_fdm);
    QVERIFY(pay.Start());
    // A counter bill opens with the whole total, 3 x 50 = 150, on cash and its currency selectors
    // shown, so it closes with no amount typed.
    QCOMPARE(pay.Amount(Part::Cash), 150.0);
    QVERIFY(pay.CurrencySelectorsVisible());
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Closed);
}

// ---- Currency display ------------------------------------------------------------------------------

void TstPayment::currencyDisplay_data()
{
    QTest::addColumn<bool>("fromSettings");
    // The stored value is the GBP setting when rates come from the settings, or the day's KUR3
    // otherwise; an empty value writes nothing.
    QTest::addColumn<QString>("stored");    // the Döviz setting, or the KUR3 rate ("" none)
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("unit");    // without a rate the amounts stay in the bill's currency
    const QString gbp = QStringLiteral("GBP");
    const QString tl = QStringLiteral("TL");
    // The bill is 40 x K1 = 2000. At a rate of 40 that shows as 2000 / 40 = 50,00 GBP.
    QTest::newRow("rate of the day") << false << QStringLiteral("40") << 40.0 << QStringLiteral("50,00") << gbp;
    // Without a rate, or with a rate of 0, the rate is 1 and the unit stays TL, so 2000 shows as
    // 2.000,00.
    QTest::newRow("no rate") << false << QString() << 1.0 << QStringLiteral("2.000,00") << tl;
    QTest::newRow("zero rate") << false << QStringLiteral("0") << 1.0 << QStringLiteral("2.000,00") << tl;
    // The rows expect "1,70" read as 170 (2000 / 170 = 11,76) and "1.500.000" as 1500000, which
    // shows 0,00.
    QTest::newRow("setting with a comma") << true << QStringLiteral("1,70") << 170.0 << QStringLiteral("11,76") << gbp;
    QTest::newRow("setting with dots") << true << QStringLiteral("1.500.000") << 1500000.0 << QStringLiteral("0,00") << gbp;
    // A setting that is not a number gives the fixed rate of the expected column.
    QTest::newRow("setting not a number") << true << QStringLiteral("abc") << 1700000.0 << QStringLiteral("0,00") << gbp;
}

void TstPayment::currencyDisplay()
{
    QFETCH(bool, fromSettings);
    QFETCH(QString, stored);
    QFETCH(double, rate);
    QFETCH(QString, total);
    QFETCH(QString, unit);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TestSettings().RatesFromSettings = fromSettings;
    if (fromSettings)
        WriteConfig(QStringLiteral("Döviz"), QStringLiteral("GBP Kuru"), stored);
    else if (!stored.isEmpty())
        EXEC(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR3) VALUES (") + SQLDate(ProgramDate()) + QStringLiteral(",'GBP',") +
             stored + QLatin1Char(')'));
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 40}}));
    TRestaurantPayment pay(*m_fdm);
    QVERIFY(pay.Start());
    // The window opens on EURO before the currency is switched to GBP.
    QCOMPARE(pay.Currency(), QStringLiteral("EURO"));
    pay.SetCurrency(QStringLiteral("GBP"));
    QCOMPARE(pay.Rate(), rate);
    QCOMPARE(pay.Display().unit, unit);
    QCOMPARE(pay.Display().total, total);
    pay.PayAll(Part::Cash);
    // After the whole-amount button the cash display equals the total in the same format.
    QCOMPARE(pay.Display().cash, total);
    QCOMPARE(pay.Display().card, QStringLiteral("0,00"));
    // The display writes nothing into the bill.
    QCOMPARE(m_fdm->tAdisyon->AsFloat(QStringLiteral("DOVIZTOPLAM")), 0.0);
}

void TstPayment::listFiles()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // An older installation's list in Windows-1254.
    {
        // The file is written in CP1254 before the window opens, so the Ç must survive the
        // reading.
        QFile f(ws.path(QStringLiteral("TicketTip.Txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(textcodec::Encode(QStringLiteral("YEMEKÇEK\r\nSETCARD\r\n"), QStringLiteral("CP1254")));
    }
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}}));
    TRestaurantPayment pay(*m_fdm);
    QVERIFY(pay.Start());
    QCOMPARE(pay.TicketTypes, (QStringList{QStringLiteral("YEMEKÇEK"), QStringLiteral("SETCARD")}));
    // With no bank file, the built-in list of 12 is used, its last entry empty.
    QCOMPARE(pay.Banks, TRestaurantPayment::BuiltInBanks());
    QCOMPARE(pay.Banks.size(), 12);
    QVERIFY(pay.Banks.last().isEmpty());
    QCOMPARE(pay.CurrencyTypes, (QStringList{QStringLiteral("TL"), QStringLiteral("USD"), QStringLiteral("EURO")}));
    // The missing files were written and read back the same.
    QVERIFY(QFile::exists(ws.path(QStringLiteral("KKBanka.Txt"))));
    QCOMPARE(TRestaurantPayment::LoadChoices(QStringLiteral("KKBanka.Txt"), {}), TRestaurantPayment::BuiltInBanks());
    QCOMPARE(TRestaurantPayment::LoadChoices(QStringLiteral("DTipi.Txt"), {}), TRestaurantPayment::BuiltInCurrencyTypes());
    // A change of the cash amount puts the currency type back to its first choice.
    pay.SetBillValue(QStringLiteral("DTURU"), QStringLiteral("USD"));
    pay.SetAmount(Part::Cash, 10);
    QCOMPARE(m_fdm->tAdisyon->AsString(QStringLiteral("DTURU")), QStringLiteral("TL"));
}

// ---- Customer page, lookup, expenses ----------------------------------------------------------------

void TstPayment::customerPage()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}}));
    TRestaurantPayment pay(*m_fdm);
    QVERIFY(pay.Start());
    // The customer page is open from the start and lists the two seeded customers.
    QVERIFY(pay.CustomerPageOpen());
    QCOMPARE(pay.CustomerChoices().size(), 2);
    pay.SetBillValue(QStringLiteral("MUSTERIID"), 2);
    pay.PayAll(Part::Credit);
    QCOMPARE(pay.TakePayment(), TRestaurantPayment::PayResult::Closed);

    TRestaurantPayment page(*m_fdm);
    page.OpenCustomerPage();
    // Searching with the name "şu" finds ŞULE İNCE, M002, so the name search matches across the
    // dotted and dotless letters.
    QVERIFY(page.SearchCustomer(QString(), QStringLiteral("şu")));
    QCOMPARE(page.tMust->AsString(QStringLiteral("KODU")), QStringLiteral("M002"));
    // With a code of "m00" and a name given together, the row found is M001.
    QVERIFY(page.SearchCustomer(QStringLiteral("m00"), QStringLiteral("şu")));
    QCOMPARE(page.tMust->AsString(QStringLiteral("KODU")), QStringLiteral("M001"));
    QVERIFY(!page.SearchCustomer(QStringLiteral("X"), QString()));
    QVERIFY(page.SearchCustomer(QStringLiteral("M002"), QString()));
    // The bill paid 50 on account for customer 2, so the balance shows 50,00 owed.
    QCOMPARE(page.BalanceText(), QStringLiteral("Borç Bakiye : 50,00"));
    // The movement of the bill is locked; a hand-made one is not.
    TDDSet &mov = *page.tMustIsl;
    // One movement for M002: the bill's posting, which refuses both edit and delete by throwing
    // SqlError with the locked text.
    QCOMPARE(mov.RecordCount(), 1);
    bool refused = false;
    try {
        mov.Edit();
    } catch (const SqlError &e) {
        refused = e.message() == QStringLiteral("Adisyon İle İşlenmiş Değiştirilemez !");
    }
    QVERIFY(refused);
    refused = false;
    try {
        mov.Delete();
    } catch (const SqlError &e) {
        refused = e.message() == QStringLiteral("Adisyon İle İşlenmiş Değiştirilemez !");
    }
    QVERIFY(refused);
    // A new movement is prefilled with the selected customer's code and today's clock date.
    QVERIFY(mov.Append());
    QCOMPARE(mov.AsString(QStringLiteral("KODU")), QStringLiteral("M002"));
    QCOMPARE(mov.AsDate(QStringLiteral("TARIH")), zclock::Today());
    mov.SetValue(QStringLiteral("OSEKLI"), QStringLiteral("NAKIT"));
    mov.SetValue(QStringLiteral("ALACAK"), 20);
    // A payment of 20 takes the 50 owed to 30.
    QVERIFY(mov.Post());
    QCOMPARE(page.BalanceText(), QStringLiteral("Borç Bakiye : 30,00"));
    QVERIFY(mov.Edit());
    // Editing the hand-made movement to 25 takes the balance to 25.
    mov.SetValue(QStringLiteral("ALACAK"), 25);
    QVERIFY(mov.Post());
    QCOMPARE(page.CustomerBalance(), 25.0);
    // After the hand-made movement is deleted, only the bill's posting remains for customer 2.
    QVERIFY(mov.Delete());
    QCOMPARE(Count(QStringLiteral("MUSTISL"), QStringLiteral("MUSTERIID=2")), 1);
    // A new customer is a sale customer.
    QVERIFY(page.tMust->Append());
    QCOMPARE(page.tMust->AsString(QStringLiteral("TUR")), QStringLiteral("SATIS"));
    page.tMust->SetValue(QStringLiteral("KODU"), QStringLiteral("M003"));
    QVERIFY(page.tMust->Post());
    // The new customer gets type SATIS and a key above the two seeded ones.
    QVERIFY(page.tMust->AsInteger(QStringLiteral("MUSTERIID")) > 2);
}

void TstPayment::customerLookupByCard()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}}));
    // Customer 3 exists with card C300 but is cancelled (IPTAL 1).
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TUR,IPTAL,KARTNO) VALUES (3,'M003','IPTAL','SATIS',1,'C300')"));
    TDDSet &b = *m_fdm->tAdisyon;
    // An unknown card is raised with its text (the window shows it); the rule shows nothing itself.
    m_prompter->clear();
    // The answers in order: an unknown card, the cancelled card, an empty answer, and C100 with
    // spaces around it.
    m_prompter->inputs = {QStringLiteral("C999"), QStringLiteral("C300"), QString(), QStringLiteral("  C100 ")};
    // An unknown card is raised as an error with its text, and nothing is shown by the lookup
    // itself.
    QCOMPARE(testsql::Raised([&] { FindCustomerByCard(b); }), QStringLiteral("Bu Müşteri Kartı Tanımsız !"));
    QVERIFY(m_prompter->messages().isEmpty());
    QCOMPARE(testsql::Raised([&] { FindCustomerByCard(b); }), QStringLiteral("Bu Müşteri Kartı Tanımsız !"));   // a cancelled card is not found
    // The empty answer returns false and leaves the bill in browse.
    QVERIFY(!FindCustomerByCard(b));   // cancelled input
    QCOMPARE(b.GetState(), TDDSet::dsBrowse);
    // " C100 " with spaces finds customer 1, so the card number is trimmed before the lookup. The
    // bill is then in edit with M001.
    QVERIFY(FindCustomerByCard(b));
    QCOMPARE(b.GetState(), TDDSet::dsEdit);
    QCOMPARE(b.AsInteger(QStringLiteral("MUSTERIID")), 1);
    QCOMPARE(b.AsString(QStringLiteral("MUSTERIKODU")), QStringLiteral("M001"));
}

void TstPayment::expenseEntry()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // The date is formatted dd.MM.yyyy in the Turkish locale, as the messages show it.
    const QString day = QLocale(QLocale::Turkish, QLocale::Turkey).toString(ProgramDate(), QStringLiteral("dd.MM.yyyy"));
    // A description with a quote and an amount with a decimal comma: "12,50" is stored as 12.50.
    m_prompter->inputs = {QStringLiteral("Ekmek'çi"), QStringLiteral("12,50")};
    QVERIFY(EnterExpense(*FSDM->DB));
    QCOMPARE(m_prompter->lastMessage(), QStringLiteral("12.5  Gider Miktarı ") + day + QStringLiteral(" Tarihli Kasaya İşlenmiştir.  "));
    // The expense is a MUSTISL row with code GIDER, ENO NAKIT, the description in DEPT, ALACAK
    // negative and no bill key.
    QCOMPARE(Rows(QStringLiteral("SELECT KODU,ENO,DEPT,ALACAK,COALESCE(ACOUNTER,0) FROM MUSTISL")),
             QStringList{QStringLiteral("GIDER|NAKIT|Ekmek'çi|-12.50|0")});
    QCOMPARE(TDDSet::ToDate(One(QStringLiteral("SELECT TARIH FROM MUSTISL"))), ProgramDate());
    // An amount that is not a number refuses the entry, and so does an empty description on the
    // next input.
    m_prompter->inputs = {QStringLiteral("Su"), QStringLiteral("on lira")};
    QVERIFY(!EnterExpense(*FSDM->DB));
    m_prompter->inputs = {QStringLiteral(""), QStringLiteral("5")};
    QVERIFY(!EnterExpense(*FSDM->DB));
    QCOMPARE(Count(QStringLiteral("MUSTISL")), 1);
    // A row that cannot be written: the failure says what was not posted, and the rule shows nothing itself.
    QVERIFY(InjectFailure(QStringLiteral("MUSTISL")));
    m_prompter->clear();
    m_prompter->inputs = {QStringLiteral("Su"), QStringLiteral("7")};
    // The failure is raised, not shown. Its text ends with the not-posted notice for 7 on the
    // program date.
    const QString failure = testsql::Raised([] { EnterExpense(*FSDM->DB); });
    QVERIFY(RemoveFailure(QStringLiteral("MUSTISL")));
    QVERIFY2(failure.endsWith(QStringLiteral(" Dikkat : 7  Gider Miktarı ") + day + QStringLiteral(" Tarihli Kasaya İşlenmedi.  ")),
             qPrintable(failure));
    QVERIFY(m_prompter->messages().isEmpty());
    QCOMPARE(Count(QStringLiteral("MUSTISL")), 1);
}

// ---- The payment button ----------------------------------------------------------------------------

void TstPayment::paymentButton_data()
{
    // The how column picks the path; the outcome and invoice count are the expected results.
    QTest::addColumn<QString>("how");          // cash, credit, cancel, empty, unprinted-no, unprinted-yes
    QTest::addColumn<QString>("invoiceSetting");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("invoices");
    QTest::newRow("cash: invoice") << QStringLiteral("cash") << QStringLiteral("1") << int(PaymentButtonOutcome::Paid) << 1;
    QTest::newRow("cash, invoice off") << QStringLiteral("cash") << QStringLiteral("0") << int(PaymentButtonOutcome::Paid) << 0;
    // The bill's data sets are closed after the payment, as the print after payment closes them.
    // The invoice must still be made once.
    QTest::newRow("cash, the bill put away by the print after the payment: invoice")
        << QStringLiteral("cash-put-away") << QStringLiteral("1") << int(PaymentButtonOutcome::Paid) << 1;
    // A bill settled on account gets no invoice even with the setting on.
    QTest::newRow("on account: no invoice") << QStringLiteral("credit") << QStringLiteral("1") << int(PaymentButtonOutcome::Paid) << 0;
    QTest::newRow("cancelled: no invoice") << QStringLiteral("cancel") << QStringLiteral("1") << int(PaymentButtonOutcome::Cancelled) << 0;
    QTest::newRow("empty bill") << QStringLiteral("empty") << QStringLiteral("1") << int(PaymentButtonOutcome::EmptyBillDeleted) << 0;
    QTest::newRow("not printed, no") << QStringLiteral("unprinted-no") << QStringLiteral("1") << int(PaymentButtonOutcome::NotPrinted) << 0;
    QTest::newRow("not printed, printed first") << QStringLiteral("unprinted-yes") << QStringLiteral("1") << int(PaymentButtonOutcome::Paid) << 1;
}

void TstPayment::paymentButton()
{
    QFETCH(QString, how);
    QFETCH(QString, invoiceSetting);
    QFETCH(int, outcome);
    QFETCH(int, invoices);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    WriteConfig(QStringLiteral("Fatura"), QStringLiteral("Adisyon Hesap Kapattan Sonra Fatura Kessin"), invoiceSetting);
    if (how.startsWith(QLatin1String("unprinted")))
        WriteConfig(QStringLiteral("Masa İşlem"), QStringLiteral("Adisyon Yazdırdıktan Sonra Ödeme Alınabilsin"), QStringLiteral("1"));
    if (how == QLatin1String("empty"))
        QVERIFY(m_fdm->OpenOrCreateTableBill(QStringLiteral("5")));
    else
        QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}}));
    const int key = billKey();
    int invoiced = 0, windows = 0, workPages = 0, billButton = 0, customersReopened = 0;
    PaymentButtonHooks hooks;
    // The invoice hook checks that the bill is already closed when it runs.
    hooks.Invoice = [&] {
        ++invoiced;
        QVERIFY(m_fdm->tAdisyon->AsString(QStringLiteral("MASANO")).startsWith(QLatin1Char('Z')));
    };
    hooks.ShowWorkPage = [&] { ++workPages; };
    hooks.ReopenCustomers = [&] { ++customersReopened; };
    // Stands for the bill button: stamps KSAATI and posts, leaving the bill open.
    hooks.BillButton = [&] {
        // The bill print stamps the time and leaves the bill open.
        ++billButton;
        QVERIFY(m_fdm->tAdisyon->Edit());
        m_fdm->tAdisyon->SetValue(QStringLiteral("KSAATI"), QTime(12, 30));
        QVERIFY(m_fdm->tAdisyon->Post());
    };
    // Returns 1 when the payment closed and 2 otherwise. The button's outcome and the invoice
    // follow from this value.
    hooks.ShowPaymentWindow = [&](PaymentWindowKind kind) {
        ++windows;
        if (kind != PaymentWindowKind::Restaurant)
            return 2;
        TRestaurantPayment pay(*m_fdm);
        if (!pay.Start())
            return 2;
        if (how == QLatin1String("cancel")) {
            pay.PayAll(Part::Cash);
            pay.Cancel();
            return 2;
        }
        if (how == QLatin1String("credit"))
            pay.SetBillValue(QStringLiteral("MUSTERIID"), 1);
        pay.PayAll(how == QLatin1String("credit") ? Part::Credit : Part::Cash);
        const bool closed = pay.TakePayment() == TRestaurantPayment::PayResult::Closed;
        // Closes the bill data sets after the payment, as the expected outcome says the print
        // after payment does.
        if (closed && how == QLatin1String("cash-put-away"))
            m_fdm->CloseBillDataSets();   // as the bill print after the payment does
        return closed ? 1 : 2;
    };
    m_prompter->clear();
    // A single answer, used only by the unprinted rows: yes prints the bill first, no stops there.
    m_prompter->yesNo = {how == QLatin1String("unprinted-yes")};
    TBillPrinting buttonPrinting = BuiltInPrinting(*m_fdm);
    QCOMPARE(int(PaymentButtonClick(buttonPrinting, hooks)), outcome);
    QCOMPARE(invoiced, invoices);
    // An empty bill is deleted without opening any window.
    if (how == QLatin1String("empty")) {
        QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("FISCOUNTER=") + QString::number(key)), 0);
        QCOMPARE(windows, 0);
        return;
    }
    // Declining the print question ends the click: no window and no bill print, and the bill stays
    // open.
    if (how == QLatin1String("unprinted-no")) {
        QCOMPARE(windows, 0);
        QCOMPARE(billButton, 0);
        QCOMPARE(m_prompter->said.front().text,
                 QStringLiteral("Adisyon Yazdırılmadan Ödeme Alınamaz; Önce Adisyonu Yazdırmak İster misiniz ?"));
        QVERIFY(m_fdm->tAdisyon->Active());
        return;
    }
    // Every other path opens one window, shows the work page once and reopens the customers once.
    QCOMPARE(windows, 1);
    QCOMPARE(billButton, how == QLatin1String("unprinted-yes") ? 1 : 0);
    QCOMPARE(workPages, 1);
    QCOMPARE(customersReopened, 1);
    // Table service: the bill data sets are closed afterwards.
    QVERIFY(!m_fdm->tAdisyon->Active());
    QCOMPARE(One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key}),
             how == QLatin1String("cancel") ? QStringLiteral("5") : QStringLiteral("Z5"));
    // 50 in cash is stored only on the cash paths; credit and cancel leave ONAKIT at 0.
    QCOMPARE(One(QStringLiteral("SELECT ONAKIT FROM ADISYON WHERE FISCOUNTER=?"), {key}).toDouble(),
             how == QLatin1String("cancel") || how == QLatin1String("credit") ? 0.0 : 50.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

void TstPayment::paymentButtonOtherModes_data()
{
    // The mode is the integration mode, and kind is the window ChoosePaymentWindow must pick.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("tableService");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    // Mode "0" with table service picks the room-charge window; modes "1" and "2" without table
    // service pick fast sale.
    QTest::newRow("hotel") << QStringLiteral("0") << true << int(PaymentWindowKind::RoomCharge) << QString() << QString();
    QTest::newRow("fast sale") << QStringLiteral("1") << false << int(PaymentWindowKind::FastSale) << QString() << QString();
    QTest::newRow("member, fast sale") << QStringLiteral("2") << false << int(PaymentWindowKind::FastSale) << QString()
                                       << QString();
    // A window the main window did not install is told about, nothing else.
    QTest::newRow("fast sale, no window installed") << QStringLiteral("1") << false << int(PaymentWindowKind::FastSale)
                                                    << QStringLiteral("Odeme")
                                                    << QStringLiteral("Bu Ödeme Penceresi (Odeme) Bu Sürümde Henüz Kullanılamaz.");
    // Mode "2" with table service picks the restaurant window.
    QTest::newRow("member, table service") << QStringLiteral("2") << true << int(PaymentWindowKind::Restaurant) << QString()
                                           << QString();
}

void TstPayment::paymentButtonOtherModes()
{
    QFETCH(QString, mode);
    QFETCH(bool, tableService);
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    // Rows with no caption only check the choice and that the chosen window is available.
    QCOMPARE(int(ChoosePaymentWindow(mode, tableService)), kind);
    if (caption.isEmpty()) {
        QVERIFY(PaymentWindowAvailable(PaymentWindowKind(kind)));
        return;
    }
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TestSettings().IntegrationMode = mode;
    TestTill().TableServiceMode = tableService;
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}}));
    // No ShowPaymentWindow hook is set, so the button finds no window for the chosen kind.
    PaymentButtonHooks hooks;   // no payment window
    m_prompter->clear();
    TBillPrinting buttonPrinting = BuiltInPrinting(*m_fdm);
    QCOMPARE(PaymentButtonClick(buttonPrinting, hooks), PaymentButtonOutcome::WindowMissing);
    // The refusal names the missing window; the bill is left open and unchanged on table 5.
    QCOMPARE(m_prompter->lastMessage(), message);
    // The bill is untouched and still open.
    QVERIFY(m_fdm->tAdisyon->Active());
    QCOMPARE(m_fdm->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("5"));
}

// ---- What a partial payment took stays ----------------------------------------------------------

// A bill of 100 on which 20 in cash and 10 on a meal ticket were taken with
// "Ara Ödeme": the whole-amount buttons put only the rest on their part. A
// part the cashier types over is theirs to correct (a bill reopened after its
// payment is split again the same way).
void TstPayment::partialPaymentsStay_data()
{
    // Steps are separated by spaces. all and rest take a part name; set takes part=amount.
    QTest::addColumn<QString>("steps");   // the window's buttons: "all:<part>", "set:<part>=<amount>", "rest:<part>"
    QTest::addColumn<QString>("parts");   // ONAKIT|OKK|OTICKET|OACIK as closed, or empty when refused
    QTest::addColumn<QString>("told");
    // 20 cash and 10 ticket are stored on 100, so the card's whole-amount button puts only 100 -
    // 20 - 10 = 70 on card.
    QTest::newRow("card for the rest") << "all:card" << "20.00|70.00|10.00|0.00" << QString();
    QTest::newRow("cash for the rest") << "all:cash" << "90.00|0.00|10.00|0.00" << QString();
    QTest::newRow("the ticket part for the rest") << "all:ticket" << "20.00|0.00|80.00|0.00" << QString();
    // Cash typed to 0 leaves card the rest: 100 - 0 - 10 = 90.
    QTest::newRow("cash typed over, the rest on card") << "set:cash=0 rest:card" << "0.00|90.00|10.00|0.00" << QString();
    // 20 + 10 + 10 = 40 against 100, so the sum check refuses it and the stored parts stay 20 and
    // 10.
    QTest::newRow("a split that does not add up")
        << "set:card=10" << QString() << QStringLiteral("Ödeme Tutarı Adisyon Toplamına Eşit Olmalıdır ! ");
    // Cash raised to 50 leaves card 100 - 50 - 10 = 40.
    QTest::newRow("more cash typed, the rest on card") << "set:cash=50 rest:card" << "50.00|40.00|10.00|0.00" << QString();
}

void TstPayment::partialPaymentsStay()
{
    QFETCH(QString, steps);
    QFETCH(QString, parts);
    QFETCH(QString, told);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 2}}));
    const int key = billKey();
    // The earlier partial payments are written straight to the bill row.
    EXEC(QStringLiteral("UPDATE ADISYON SET ONAKIT=20,OTICKET=10 WHERE FISCOUNTER=") + QString::number(key));
    // Reopens the bill so the data set reads the parts written by SQL.
    QVERIFY(m_fdm->OpenTableBill(QStringLiteral("5")));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    TRestaurantPayment pay(*m_fdm);
    QVERIFY(pay.Start());
    const QMap<QString, Part> named{{QStringLiteral("cash"), Part::Cash},
                                    {QStringLiteral("card"), Part::Card},
                                    {QStringLiteral("ticket"), Part::Ticket},
                                    {QStringLiteral("credit"), Part::Credit}};
    // Replays the buttons in order; each step is split at ':' into the verb and its argument.
    for (const QString &step : steps.split(QLatin1Char(' '))) {
        const QString what = step.section(QLatin1Char(':'), 0, 0), arg = step.section(QLatin1Char(':'), 1);
        if (what == QLatin1String("all"))
            pay.PayAll(named.value(arg));
        else if (what == QLatin1String("rest"))
            pay.PayRemainder(named.value(arg));
        else
            pay.SetAmount(named.value(arg.section(QLatin1Char('='), 0, 0)), arg.section(QLatin1Char('='), 1).toDouble());
    }
    m_prompter->clear();
    const TRestaurantPayment::PayResult r = pay.TakePayment();
    // Each part is formatted with two decimals, and COALESCE turns a NULL into 0.00.
    auto stored = [key] {
        QStringList cells;
        for (const char *part : {"ONAKIT", "OKK", "OTICKET", "OACIK"})
            cells << QString::number(
                One(QStringLiteral("SELECT COALESCE(%1,0) FROM ADISYON WHERE FISCOUNTER=?").arg(QLatin1String(part)), {key}).toDouble(), 'f',
                2);
        return cells.join(QLatin1Char('|'));
    };
    if (told.isEmpty()) {
        QCOMPARE(r, TRestaurantPayment::PayResult::Closed);
        QCOMPARE(One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("Z5"));
        QCOMPARE(stored(), parts);
    } else {
        QCOMPARE(r, TRestaurantPayment::PayResult::Refused);
        QCOMPARE(m_prompter->lastMessage(), told);
        QCOMPARE(One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("5"));
        // The refused payment leaves the earlier 20 and 10 exactly as they were.
        QCOMPARE(stored(), QStringLiteral("20.00|0.00|10.00|0.00"));
    }
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// ---- The payment button on an empty bill -----------------------------------------------------------

// An empty bill (no line, total 0) goes at the payment button, but not one
// that carries a payment part (the 20 taken stays on the books) nor one that
// got a line since this workstation looked.
void TstPayment::emptyBillKeepsWhatIsOnIt_data()
{
    // The change is SQL run on the empty bill before the button; empty means none.
    QTest::addColumn<QString>("change");   // what is stored on the empty bill before the button
    QTest::addColumn<QString>("told");
    QTest::newRow("nothing: the bill goes") << QString() << QString();
    // Any part taken, whether cash or a ticket column outside the four parts, keeps the bill,
    // raised with the paid-bill text.
    QTest::newRow("20 taken in cash") << QStringLiteral("UPDATE ADISYON SET ONAKIT=20") << TFDM::PaidBillDeleteText();
    QTest::newRow("5 taken on a meal ticket") << QStringLiteral("UPDATE ADISYON SET OTICKET3=5") << TFDM::PaidBillDeleteText();
}

void TstPayment::emptyBillKeepsWhatIsOnIt()
{
    QFETCH(QString, change);
    QFETCH(QString, told);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill(QStringLiteral("5"), {}));
    // A new bill may still be in edit; it is posted first so its key is stored.
    QVERIFY(m_fdm->tAdisyon->GetState() == TDDSet::dsBrowse || m_fdm->tAdisyon->Post());
    const int key = billKey();
    QVERIFY(key != 0);
    if (!change.isEmpty()) {
        EXEC(change);
        // Reopens the bill so the data set sees the stored part.
        QVERIFY(m_fdm->OpenTableBill(QStringLiteral("5")));
    }
    // The bill made by hand breaks a rule already (paid above its total):
    // the button must break no further one.
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    // The hand-made bills already break a money rule. The list of violations afterwards must equal
    // this one, so the button adds no new violation.
    const QStringList broken = moneychecks::Violations(*FSDM->DB);
    PaymentButtonHooks hooks;
    m_prompter->clear();
    TBillPrinting buttonPrinting = BuiltInPrinting(*m_fdm);
    PaymentButtonOutcome outcome = PaymentButtonOutcome::NoBill;
    // A refused deletion is raised with its text for the main window to show.
    const QString raised = testsql::Raised([&] { outcome = PaymentButtonClick(buttonPrinting, hooks); });
    if (told.isEmpty()) {
        QCOMPARE(outcome, PaymentButtonOutcome::EmptyBillDeleted);
        QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
    } else {
        QVERIFY(outcome != PaymentButtonOutcome::EmptyBillDeleted);
        QCOMPARE(raised, told);
        // The refusal is raised, not shown, so the prompter records no message.
        QVERIFY(m_prompter->messages().isEmpty());
        QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("FISCOUNTER=") + QString::number(key)), 1);
    }
    QCOMPARE(moneychecks::Violations(*FSDM->DB, &before), broken);
}

// The race of the button: this workstation found the bill empty, another
// workstation adds a line and sends it (its transaction still open) before
// the deletion. The deletion waits for it, then sees the line and keeps the
// bill: no line is left on no bill.
void TstPayment::lineAddedWhileEmptyBillGoes()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill(QStringLiteral("5"), {}));
    QVERIFY(m_fdm->tAdisyon->GetState() == TDDSet::dsBrowse || m_fdm->tAdisyon->Post());
    const int key = billKey();
    // k is used in the other workstation's statements and in the counts below.
    const QString k = QString::number(key);
    // As order entry does: the bill locked first, then the line, sent.
    OtherWorkstation other(ws,
                           {(testenv::IsServer() ? QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE FISCOUNTER=%1 FOR UPDATE")
                                                 : QStringLiteral("UPDATE ADISYON SET FISCOUNTER=FISCOUNTER WHERE FISCOUNTER=%1"))
                                .arg(k),
                            QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,YAZ,SIP,H,INDORAN,HHOUR) "
                                           "VALUES (%1,'K1',1,50,0,1,0,0,0)")
                                .arg(k),
                            QStringLiteral("UPDATE ADISYON SET TOPLAM=50,STOPLAM=50,SATIRNET=NULL WHERE FISCOUNTER=%1").arg(k)},
                           700);
    // Waits until the other transaction holds its locks before the button is pressed.
    QTRY_VERIFY_WITH_TIMEOUT(other.Begun(), 10000);
    PaymentButtonHooks hooks;
    m_prompter->clear();
    TBillPrinting buttonPrinting = BuiltInPrinting(*m_fdm);
    PaymentButtonOutcome outcome = PaymentButtonOutcome::NoBill;
    // The refused deletion is raised with its text for the main window to show.
    const QString raised = testsql::Raised([&] { outcome = PaymentButtonClick(buttonPrinting, hooks); });
    // Joins the other workstation, which has committed by then, and fails on any error it met.
    const QString error = other.Finish();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(outcome != PaymentButtonOutcome::EmptyBillDeleted);
    // The deletion saw the committed line and refused with the lines text, so the bill and its
    // line both remain.
    QCOMPARE(raised, TFDM::BillWithLinesDeleteText());
    QVERIFY(m_prompter->messages().isEmpty());
    QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("FISCOUNTER=") + k), 1);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=") + k), 1);
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

// Two workstations open a bill on one free table at the same moment: the
// second waits for the first one's bill and takes it, without a message.
void TstPayment::tableOpenedElsewhereAtOnce()
{
    // The other workstation inserts bill 9001 on table 7 and holds it open for 700 ms.
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    OtherWorkstation other(ws,
                           {QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,DIRTY,TOPLAM,ONAKIT,OKK,OTICKET,OACIK) "
                                           "VALUES (9001,'01','7',1,1,0,0,0,0,0)")},
                           700);
    QTRY_VERIFY_WITH_TIMEOUT(other.Begun(), 10000);
    m_prompter->clear();
    // Runs while the other insert is still uncommitted on table 7.
    const bool opened = m_fdm->OpenOrCreateTableBill(QStringLiteral("7"));
    const QString error = other.Finish();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(m_prompter->messages().join(QLatin1Char('|'))));
    QVERIFY(opened);
    // The open returns the other workstation's bill 9001 with no message, and table 7 has one bill
    // only.
    QCOMPARE(billKey(), 9001);
    QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("MASANO='7'")), 1);
}

// ---- Two workstations ------------------------------------------------------------------------------

void TstPayment::concurrentPayments()
{
    // Table 7 gets a bill of 2 x K1 = 100 with customer 1, which both children pay on account.
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill(QStringLiteral("7"), {{QStringLiteral("K1"), 2}}));
    const int key = billKey();
    EXEC(QStringLiteral("UPDATE ADISYON SET MUSTERIID=1 WHERE FISCOUNTER=") + QString::number(key));
    // The test process's data module is dropped before the two child workstations run.
    m_fdm.reset();
    // On the server the winner keeps the bill locked a while, so the other
    // workstation's claim really waits for it.
    if (testenv::IsServer()) {
        // A trigger that sleeps 0.5 s before each MUSTISL insert keeps the first payer's
        // transaction open, so the second one's claim has to wait for it.
        QVERIFY(Raw(QStringLiteral("CREATE OR REPLACE FUNCTION zivo_slow() RETURNS trigger AS $f$ BEGIN PERFORM pg_sleep(0.5); "
                                   "RETURN NEW; END $f$ LANGUAGE plpgsql")));
        QVERIFY(Raw(QStringLiteral("CREATE TRIGGER zivo_slow BEFORE INSERT ON mustisl FOR EACH ROW EXECUTE FUNCTION zivo_slow()")));
    }
    QList<QByteArray> outputs;
    QString error;
    // Starts two child processes that run RunPayChild and collects each one's standard output.
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("pay"), 2, &outputs, &error), qPrintable(error));
    QStringList results;
    for (const QByteArray &o : outputs)
        results << QString::fromUtf8(o).trimmed();
    // Sorted, the order in which the children finished does not matter.
    results.sort();
    // One child pays. The other finds the bill closed elsewhere and shows that message.
    QCOMPARE(results, (QStringList{QStringLiteral("closed elsewhere: ") + QStringLiteral("Bu Adisyon Başka Bir Terminalde Kapatılmış; Ödeme Alınamaz !"), QStringLiteral("paid")}));
    // A single posting of 100 for the bill; the table is closed as Z7 and set to 3.
    QCOMPARE(Rows(QStringLiteral("SELECT ACOUNTER,BORC FROM MUSTISL")), QStringList{QStringLiteral("%1|100.00").arg(key)});
    QCOMPARE(One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {key}), QStringLiteral("Z7"));
    QCOMPARE(One(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='7'")), QStringLiteral("3"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

// A child: one workstation paying the bill of table 7 on account.
static int RunPayChild()
{
    // Exit codes 2 to 5 each mark a setup step that failed, so the parent can tell them apart.
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    ResetWorkingValues();
    TTestFDM fdm(FSDM->DB);
    // On failure, the messages go to stderr and stdout stays empty.
    if (!fdm.OpenTableBill(QStringLiteral("7"))) {
        fprintf(stderr, "no bill: %s\n", qPrintable(station.prompter()->messages().join(QLatin1Char('|'))));
        return 3;
    }
    TRestaurantPayment pay(fdm);
    if (!pay.Start())
        return 4;
    // The child puts the whole bill on account, before it waits for the other child.
    pay.PayAll(Part::Credit);
    // Both workstations hold the open bill before either pays.
    const QString folder = qEnvironmentVariable("ZIVO_FOLDER");
    // Creates an empty file named after this worker's number; the temporary QFile closes it at
    // once.
    QFile(folder + QStringLiteral("/ready-%1").arg(testenv::ChildWorker())).open(QIODevice::WriteOnly);
    QElapsedTimer wait;
    wait.start();
    // Polls every 5 ms until both workers' files exist, with at most 60 s before it gives up with
    // code 5.
    while (!(QFile::exists(folder + QStringLiteral("/ready-0")) && QFile::exists(folder + QStringLiteral("/ready-1")))) {
        if (wait.elapsed() > 60000)
            return 5;
        QThread::msleep(5);
    }
    // Clears messages from opening, so the closed-elsewhere message is the last one.
    station.prompter()->clear();
    const auto r = pay.TakePayment();
    // One line on stdout, which concurrentPayments trims and compares.
    if (r == TRestaurantPayment::PayResult::Closed)
        fprintf(stdout, "paid\n");
    else if (r == TRestaurantPayment::PayResult::ClosedElsewhere)
        fprintf(stdout, "closed elsewhere: %s\n", qPrintable(station.prompter()->lastMessage()));
    else
        fprintf(stdout, "refused: %s\n", qPrintable(station.prompter()->messages().join(QLatin1Char('|'))));
    fflush(stdout);
    return 0;
}

// "pay" is the child name concurrentPayments passes to testenv::RunChildren.
ZIVO_TEST_MAIN_WITH_CHILD(TstPayment, "pay", RunPayChild)

#include "tst_payment.moc"
