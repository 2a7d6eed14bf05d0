// The fast-sale payment on both engines: the change of the money handed
// over, the parts and their remainders in cents, the checks (parts that do
// not add up, negative parts, an open account without a real customer, a
// non-sale bill), a prepaid card charged through its card number, a card
// returned while its bill was being paid, the card's limit decided by its
// balance as stored when the bill closes (another counter charged it after
// this bill was given the card, or charges it at the same moment), the
// discount above the free limit behind its password, and "Vazgeç".
#include "pos/AccountPosting.h"
#include "core/base/Clock.h"
#include "pos/CustomerCards.h"
#include "pos/FastSalePayment.h"
#include "reports/EmptyBills.h"
#include "pos/Money.h"
#include "core/session/Messages.h"
#include "tests/common/MoneyChecks.h"
#include "core/session/Passwords.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "reports/ZReport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

namespace {

using testsql::One;

using Part = TFastSalePayment::Part;
using Lines = QList<QPair<QString, double>>;

const QString kCardNo = QStringLiteral("4455");

// The lines of a bill of a whole amount: KOFTE (50) and AYRAN (10).
Lines BillOf(int amount)
{
    Lines lines;
    if (amount >= 50) {
        lines << qMakePair(QStringLiteral("K1"), 1.0);
        amount -= 50;
    }
    if (amount > 0)
        lines << qMakePair(QStringLiteral("I1"), double(amount / 10));
    return lines;
}

// A prepaid card (kCardNo) loaded through the card rules; its limit set when given.
int IssueCard(double load, const QVariant &limit)
{
    TDDSet card(FSDM->DB);
    card.eTableName = QStringLiteral("MUSTERI");
    cards::InstallCardRules(card);
    if (!card.Open() || !card.Append())
        return 0;
    card.SetValue(QStringLiteral("KODU"), QStringLiteral("MISAFIR"));
    card.SetValue(QStringLiteral("KARTNO"), kCardNo);
    card.SetValue(QStringLiteral("ODEME"), load);
    if (!card.Post())
        return 0;
    const int id = card.AsInteger(QStringLiteral("MUSTERIID"));
    QString err;
    if (limit.isValid() &&
        !FSDM->DB->Execute(QStringLiteral("UPDATE MUSTERI SET HLIMITI=? WHERE MUSTERIID=?"), &err, 0, nullptr, {limit, id}))
        return 0;
    return id;
}

// Writes a file another workstation waits for, whole at once.
void Touch(const QString &path, const QByteArray &content = {})
{
    QFile f(path + QStringLiteral(".tmp"));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(content);
        f.close();
        f.rename(path);
    }
}

// Waits for a file another workstation writes; false after a minute, or when
// `other` ended without writing it.
bool WaitForFile(const QString &path, QProcess *other = nullptr)
{
    QElapsedTimer wait;
    wait.start();
    while (!QFile::exists(path)) {
        if (wait.elapsed() > 60000 || (other && other->state() == QProcess::NotRunning))
            return QFile::exists(path);
        QThread::msleep(5);
    }
    return true;
}

// The other counter's outcome: one line of the child.
QString Outcome(QProcess &child)
{
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished(5000);
        return QStringLiteral("did not finish");
    }
    if (child.exitCode() != 0)
        return QStringLiteral("exit %1: %2").arg(child.exitCode()).arg(QString::fromUtf8(child.readAllStandardError()));
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

}  // namespace

class TstFastSale : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void change_data();
    void change();
    void payAllAndRemainders();
    void partsInCents();
    void refusals_data();
    void refusals();
    void prepaidCardCharged();
    void cardReturnedMeanwhile();
    void cardChargedElsewhere_data();
    void cardChargedElsewhere();
    void cardChargedAtTheSameMoment();
    void discountAboveTheLimit();
    void cancelLeavesTheBill();
    void counterBillOnCash();
    void emptyBillsOnClose_data();
    void emptyBillsOnClose();
    void zReportOverTheStandingBill_data();
    void zReportOverTheStandingBill();
    void standingBillGetsALineDuringTheZ_data();
    void standingBillGetsALineDuringTheZ();

private:
    bool setUp(testenv::Workspace &ws);
    // The counter's day: a sale of 60 paid in cash on the waiter's standing
    // bill (table "01"), then the next standing bill opened, empty; the
    // business date the day before the clock's.
    bool counterDay();
    // A Z report of department 01 with its password and question answered.
    TZReport::Result takeZReport(const std::function<void()> &beforeTransaction = {});
    // A bill on a table with lines (product code, quantity).
    bool makeBill(const QString &table, const QList<QPair<QString, double>> &lines);
    int billKey() const { return m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")); }
    bool billClosed() const { return m_fdm->tAdisyon->AsString(QStringLiteral("MASANO")).startsWith(QLatin1Char('Z')); }
    ScriptedPrompter *m_prompter = nullptr;
    std::unique_ptr<TFDM> m_fdm;
};

void TstFastSale::init()
{
    m_fdm.reset();
    ResetWorkingValues();
    TestTill().TableServiceMode = false;
}

bool TstFastSale::setUp(testenv::Workspace &ws)
{
    if (!ws.start())
        return false;
    m_prompter = ws.prompter();
    const QStringList rows = {
        kDepartRestoran,
        kWaiterAli,
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU) VALUES ('K1','KOFTE','YEMEK',50,'TL','1')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU) VALUES ('S1','SALATA','YEMEK',37.5,'TL','1')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU) VALUES ('D1','TATLI','TATLI',33.33,'TL','3')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU) VALUES ('I1','AYRAN','ICECEK',10,'TL','2')"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('01','5',2)"),
    };
    if (!Seed(rows))
        return false;
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    return FDM == m_fdm.get();
}

bool TstFastSale::counterDay()
{
    if (!SetProgramDate(zclock::Today().addDays(-1)) || !makeBill(QStringLiteral("01"), BillOf(60)))
        return false;
    TFastSalePayment pay(*m_fdm);
    if (!pay.Start())
        return false;
    pay.PayAll(Part::Cash);
    if (pay.TakePayment() != TFastSalePayment::PayResult::Closed)
        return false;
    m_fdm->CloseBillDataSets();
    return makeBill(QStringLiteral("01"), {}) && !billClosed();
}

TZReport::Result TstFastSale::takeZReport(const std::function<void()> &beforeTransaction)
{
    TZReport z(FSDM->DB);
    z.DepartmentCode = QStringLiteral("01");
    z.DepartmentName = QStringLiteral("RESTORAN");
    z.UserCode = QStringLiteral("U1");
    if (beforeTransaction)
        z.OnReportText = [&beforeTransaction](const QStringList &) { beforeTransaction(); };
    m_prompter->passwords.push_back(QStringLiteral("738"));
    m_prompter->yesNo.push_back(true);
    return z.Run();
}

bool TstFastSale::makeBill(const QString &table, const QList<QPair<QString, double>> &lines)
{
    if (!m_fdm->OpenOrCreateTableBill(table))
        return false;
    for (const auto &l : lines)
        if (!AddLine(*m_fdm, l.first, l.second))
            return false;
    return true;
}

void TstFastSale::change_data()
{
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<double>("tendered");
    QTest::addColumn<double>("change");
    QTest::newRow("87.50 paid with 100") << Lines{{QStringLiteral("K1"), 1}, {QStringLiteral("S1"), 1}} << 100.0 << 12.5;
    QTest::newRow("37.5 paid with 50") << Lines{{QStringLiteral("S1"), 1}} << 50.0 << 12.5;
    QTest::newRow("nothing handed over") << Lines{{QStringLiteral("S1"), 1}} << 0.0 << 0.0;
    QTest::newRow("three thirds") << Lines{{QStringLiteral("D1"), 3}} << 100.0 << 0.01;
}

void TstFastSale::change()
{
    QFETCH(Lines, lines);
    QFETCH(double, tendered);
    QFETCH(double, change);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    QVERIFY(makeBill(QStringLiteral("5"), lines));
    TFastSalePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    pay.SetTendered(tendered);
    QCOMPARE(pay.Change(), change);
    // The bill data module shows the same change.
    QCOMPARE(money::Cents(m_fdm->tAdisyon->AsFloat(QStringLiteral("PUSTU"))), money::Cents(change));
    pay.PayAll(Part::Cash);
    QCOMPARE(pay.TakePayment(), TFastSalePayment::PayResult::Closed);
    QCOMPARE(One(QStringLiteral("SELECT VPARA FROM ADISYON WHERE FISCOUNTER=?"), {billKey()}),
             QString::number(tendered, 'f', 2));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstFastSale::payAllAndRemainders()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 2}}));   // 100
    TFastSalePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    for (Part p : TFastSalePayment::Parts()) {
        if (p == Part::Ticket3 || p == Part::Credit)
            continue;
        pay.PayAll(p);
        for (Part q : TFastSalePayment::Parts())
            QCOMPARE(pay.Amount(q), q == p ? 100.0 : 0.0);
    }
    // Two parts, then the exact rest on a third.
    pay.PayAll(Part::Cash);
    pay.SetAmount(Part::Card, 30);
    pay.SetAmount(Part::Sodexo, 20.25);
    pay.PayRemainder(Part::Cash);
    QCOMPARE(pay.Amount(Part::Cash), 49.75);
    // A part the window shows no edit for is counted too.
    m_fdm->tAdisyon->SetValue(QStringLiteral("OTICKET3"), 9.75);
    pay.PayRemainder(Part::Multinet);
    QCOMPARE(pay.Amount(Part::Multinet), -9.75);
    pay.SetAmount(Part::Multinet, 0);
    pay.PayRemainder(Part::Cash);
    QCOMPARE(pay.Amount(Part::Cash), 40.0);
    QCOMPARE(pay.TakePayment(), TFastSalePayment::PayResult::Closed);
    QCOMPARE(One(QStringLiteral("SELECT ONAKIT+OKK+OTICKET2+OTICKET3 FROM ADISYON WHERE FISCOUNTER=?"), {billKey()}),
             QStringLiteral("100.00"));
    QVERIFY(One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {billKey()}).startsWith(QLatin1Char('Z')));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstFastSale::partsInCents()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("D1"), 3}}));   // 99.99
    TFastSalePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    // Three thirds typed by hand add up in cents to the total.
    pay.SetAmount(Part::Cash, 33.33);
    pay.SetAmount(Part::Card, 33.33);
    pay.SetAmount(Part::Ticket, 33.33);
    QCOMPARE(pay.TakePayment(), TFastSalePayment::PayResult::Closed);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstFastSale::refusals_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("a cent short") << "short" << TFDM::PaymentTotalText();
    QTest::newRow("negative part") << "negative" << accounts::NegativePartText();
    QTest::newRow("open account, no customer") << "nocustomer" << TFastSalePayment::NoCustomerText();
    QTest::newRow("open account, default customer code") << "defaultcode" << TFastSalePayment::NoCustomerText();
    QTest::newRow("open account, returned card") << "returned" << TFastSalePayment::NoCustomerText();
    QTest::newRow("staff meal paid in cash") << "nonsale" << TFastSalePayment::NonSaleText();
}

void TstFastSale::refusals()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TUR,IPTAL,KARTNO) VALUES (3,'M003','IADE','GUNLUK',1,'C300')"));
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}}));   // 50
    TFastSalePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    TDDSet &b = pay.Bill();
    if (setup == QLatin1String("short")) {
        pay.SetAmount(Part::Cash, 49.99);
    } else if (setup == QLatin1String("negative")) {
        pay.SetAmount(Part::Cash, 60);
        pay.SetAmount(Part::Card, -10);
    } else if (setup == QLatin1String("nocustomer")) {
        pay.PayAll(Part::Credit);
    } else if (setup == QLatin1String("defaultcode")) {
        b.SetValue(QStringLiteral("MUSTERIKODU"), TestSettings().DefaultCustomerCode);
        pay.PayAll(Part::Credit);
    } else if (setup == QLatin1String("returned")) {
        b.SetValue(QStringLiteral("MUSTERIID"), 3);
        pay.PayAll(Part::Credit);
    } else if (setup == QLatin1String("nonsale")) {
        b.SetValue(QStringLiteral("TUR"), QStringLiteral("PERSONEL"));
        pay.PayAll(Part::Cash);
    }
    m_prompter->clear();
    QCOMPARE(pay.TakePayment(), TFastSalePayment::PayResult::Refused);
    QCOMPARE(m_prompter->lastMessage(), message);
    // Nothing stored: the bill is open, no account row.
    QVERIFY(!One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {billKey()}).startsWith(QLatin1Char('Z')));
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTISL")), QStringLiteral("0"));
    QVERIFY(b.GetState() == TDDSet::dsEdit);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstFastSale::prepaidCardCharged()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    // A card loaded with 50.
    TDDSet card(FSDM->DB);
    card.eTableName = QStringLiteral("MUSTERI");
    cards::InstallCardRules(card);
    QVERIFY(card.Open());
    QVERIFY(card.Append());
    card.SetValue(QStringLiteral("KODU"), QStringLiteral("MISAFIR"));
    card.SetValue(QStringLiteral("KARTNO"), QStringLiteral("4455"));
    card.SetValue(QStringLiteral("ODEME"), 50);
    QVERIFY(card.Post());
    const int id = card.AsInteger(QStringLiteral("MUSTERIID"));
    // A bill of 20 charged to it through its card number.
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("I1"), 2}}));
    TFastSalePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    m_prompter->inputs = {QStringLiteral("4455")};
    QVERIFY(pay.FindCustomer());
    QCOMPARE(pay.Bill().AsInteger(QStringLiteral("MUSTERIID")), id);
    pay.PayAll(Part::Credit);
    QCOMPARE(pay.TakePayment(), TFastSalePayment::PayResult::Closed);
    QCOMPARE(One(QStringLiteral("SELECT BORC FROM MUSTISL WHERE MUSTERIID=? AND ACOUNTER=?"), {id, billKey()}),
             QStringLiteral("20.00"));
    QCOMPARE(cards::Balance(id), 30.0);
    // The return pays back the 30 left.
    m_prompter->yesNo = {true, true};
    QVERIFY(cards::ReturnCard(id));
    QCOMPARE(One(QStringLiteral("SELECT MIN(ALACAK) FROM MUSTISL WHERE MUSTERIID=?"), {id}), QStringLiteral("-30.00"));
    QCOMPARE(cards::Balance(id), 0.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstFastSale::cardReturnedMeanwhile()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TUR,IPTAL,KARTNO) VALUES (4,'M004','KART','GUNLUK',0,'C400')"));
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}}));
    TFastSalePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    pay.Bill().SetValue(QStringLiteral("MUSTERIID"), 4);
    pay.PayAll(Part::Credit);
    // Another workstation returns the card before the payment.
    EXEC(QStringLiteral("UPDATE MUSTERI SET IPTAL=1 WHERE MUSTERIID=4"));
    m_prompter->clear();
    QCOMPARE(pay.TakePayment(), TFastSalePayment::PayResult::Refused);
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTISL")), QStringLiteral("0"));
    QVERIFY(!One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {billKey()}).startsWith(QLatin1Char('Z')));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstFastSale::cardChargedElsewhere_data()
{
    QTest::addColumn<bool>("control");   // "Musteri Limit Kontrolu Aktif"
    QTest::addColumn<double>("load");
    QTest::addColumn<double>("limit");
    QTest::addColumn<int>("other");      // what the other counter charges first
    QTest::addColumn<int>("mine");       // this bill, given the card before that
    QTest::addColumn<bool>("closes");
    QTest::addColumn<double>("balance");
    QTest::newRow("loaded 50, 50 charged elsewhere") << true << 50.0 << 0.0 << 50 << 50 << false << 0.0;
    QTest::newRow("loaded 100, two bills of 80") << true << 100.0 << 0.0 << 80 << 80 << false << 20.0;
    QTest::newRow("what is left is enough") << true << 100.0 << 0.0 << 20 << 80 << true << 0.0;
    QTest::newRow("the limit covers the rest") << true << 50.0 << 30.0 << 20 << 50 << true << -20.0;
    QTest::newRow("a cent past the limit") << true << 50.0 << 29.99 << 30 << 50 << false << 20.0;
    QTest::newRow("limit control off") << false << 50.0 << 0.0 << 50 << 50 << true << -50.0;
}

void TstFastSale::cardChargedElsewhere()
{
    QFETCH(bool, control);
    QFETCH(double, load);
    QFETCH(double, limit);
    QFETCH(int, other);
    QFETCH(int, mine);
    QFETCH(bool, closes);
    QFETCH(double, balance);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('01','6',2)"));
    WriteConfig(QStringLiteral("Musteri"), QStringLiteral("Musteri Limit Kontrolu Aktif"), control ? QStringLiteral("1") : QStringLiteral("0"));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    const int id = IssueCard(load, limit);
    QVERIFY(id > 0);
    // This counter gives its bill the card: the balance then allows it.
    QVERIFY(makeBill(QStringLiteral("5"), BillOf(mine)));
    TFastSalePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    m_prompter->inputs = {kCardNo};
    QVERIFY(pay.FindCustomer());
    pay.PayAll(Part::Credit);
    QCOMPARE(pay.Amount(Part::Credit), double(mine));
    // Another counter sells to the same card and takes its payment first.
    auto child = testenv::StartChild(QStringLiteral("counter"), ws.folder(),
                                     {{QStringLiteral("ZIVO_TABLE"), QStringLiteral("6")},
                                      {QStringLiteral("ZIVO_AMOUNT"), QString::number(other)},
                                      {QStringLiteral("ZIVO_COMPUTERNAME"), QStringLiteral("WS1")}});
    QCOMPARE(Outcome(*child), QStringLiteral("closed"));
    m_prompter->clear();
    QCOMPARE(pay.TakePayment(), closes ? TFastSalePayment::PayResult::Closed : TFastSalePayment::PayResult::Refused);
    const bool closed = One(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {billKey()}).startsWith(QLatin1Char('Z'));
    QCOMPARE(closed, closes);
    if (!closes) {
        QCOMPARE(m_prompter->lastMessage(), TFDM::CustomerLimitText());
        QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTISL WHERE ACOUNTER=?"), {billKey()}), QStringLiteral("0"));
        // The cashier's split is still there to change.
        QCOMPARE(pay.Bill().GetState(), TDDSet::dsEdit);
        QCOMPARE(pay.Amount(Part::Credit), double(mine));
    }
    QCOMPARE(cards::Balance(id), balance);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstFastSale::cardChargedAtTheSameMoment()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('01','6',2)"));
    WriteConfig(QStringLiteral("Musteri"), QStringLiteral("Musteri Limit Kontrolu Aktif"), QStringLiteral("1"));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    const int id = IssueCard(100, 0.0);
    QVERIFY(id > 0);
    // Two counters give a bill of 80 each the card while it holds 100.
    auto child = testenv::StartChild(QStringLiteral("counter"), ws.folder(),
                                     {{QStringLiteral("ZIVO_TABLE"), QStringLiteral("6")},
                                      {QStringLiteral("ZIVO_AMOUNT"), QStringLiteral("80")},
                                      {QStringLiteral("ZIVO_WAIT"), QStringLiteral("1")},
                                      {QStringLiteral("ZIVO_COMPUTERNAME"), QStringLiteral("WS1")}});
    const QString ready = ws.path(QStringLiteral("ready")), go = ws.path(QStringLiteral("go")),
                  paying = ws.path(QStringLiteral("paying"));
    // (The child's outcome is read only when it did not get ready: reading it
    // waits for the child to end.)
    if (!WaitForFile(ready, child.get()))
        QFAIL(qPrintable(Outcome(*child)));
    QVERIFY(makeBill(QStringLiteral("5"), BillOf(80)));
    const int mine = billKey();
    TFastSalePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    m_prompter->inputs = {kCardNo};
    QVERIFY(pay.FindCustomer());
    pay.PayAll(Part::Credit);
    // This counter's close is held open after its charge is written; the
    // other counter takes its payment meanwhile. On the server it is seen
    // waiting for a lock before this close commits; on the file engine it
    // waits for the write lock.
    bool otherWaited = false;
    const SettleResult r = CloseBillWithPostings(*m_fdm, 1, true, [&] {
        Touch(go);
        if (!WaitForFile(paying, child.get()))
            return;
        if (!testenv::IsServer()) {
            otherWaited = true;
            return;
        }
        QFile f(ready);
        const int pid = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
        QElapsedTimer wait;
        wait.start();
        while (!otherWaited && wait.elapsed() < 60000 && child->state() != QProcess::NotRunning) {
            otherWaited = One(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid=? AND NOT granted"), {pid}).toInt() > 0;
            if (!otherWaited)
                QThread::msleep(5);
        }
    });
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY(otherWaited);
    QCOMPARE(Outcome(*child), QStringLiteral("refused: ") + TFDM::CustomerLimitText());
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTISL WHERE BORC<>0")), QStringLiteral("1"));
    QCOMPARE(One(QStringLiteral("SELECT ACOUNTER FROM MUSTISL WHERE BORC<>0")), QString::number(mine));
    QCOMPARE(cards::Balance(id), 20.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstFastSale::discountAboveTheLimit()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Direk Satış İndirim"), HashPassword(QStringLiteral("55")));
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 2}}));   // 100
    TFastSalePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    // Up to the free limit (10) no password is asked.
    m_prompter->clear();
    QVERIFY(pay.SetDiscountRate(10));
    QVERIFY(m_prompter->passwords.empty());
    for (const auto &s : m_prompter->said)
        QVERIFY(s.what != QLatin1String("password"));
    QCOMPARE(pay.Bill().AsFloat(QStringLiteral("INDORAN")), 10.0);
    pay.Recalculate();
    QCOMPARE(pay.Total(), 90.0);
    // Above it, the operation password.
    m_prompter->passwords = {QStringLiteral("yanlış")};
    QVERIFY(!pay.SetDiscountRate(50));
    QCOMPARE(pay.Bill().AsFloat(QStringLiteral("INDORAN")), 10.0);
    m_prompter->passwords = {QStringLiteral("55")};
    QVERIFY(pay.SetDiscountRate(50));
    pay.Recalculate();
    QCOMPARE(pay.Total(), 50.0);
    // A rate outside 0..100 is refused.
    QVERIFY(!pay.SetDiscountRate(150));
    QVERIFY(!pay.SetServiceRate(-5));
    QVERIFY(pay.SetServiceRate(10));
    pay.Recalculate();
    QCOMPARE(pay.Total(), 55.0);
    pay.PayAll(Part::Cash);
    QCOMPARE(pay.TakePayment(), TFastSalePayment::PayResult::Closed);
    QCOMPARE(One(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=?"), {billKey()}), QStringLiteral("55.00"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstFastSale::cancelLeavesTheBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("K1"), 1}}));
    {
        TFastSalePayment pay(*m_fdm);
        QVERIFY(pay.Start());
        pay.PayAll(Part::Card);
        pay.SetTendered(100);
        pay.Cancel();
    }
    QCOMPARE(m_fdm->tAdisyon->GetState(), TDDSet::dsBrowse);
    QCOMPARE(One(QStringLiteral("SELECT OKK FROM ADISYON WHERE FISCOUNTER=?"), {billKey()}), QStringLiteral("0.00"));
    QCOMPARE(m_fdm->tAdisyon->AsFloat(QStringLiteral("OKK")), 0.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstFastSale::counterBillOnCash()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('01','9999',0)"));
    QVERIFY(makeBill(QStringLiteral("9999"), {{QStringLiteral("S1"), 2}}));
    TFastSalePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    QCOMPARE(pay.Amount(Part::Cash), 75.0);
    // The card banks: the file written with the built-in list, no empty line.
    QVERIFY(!pay.Banks.isEmpty());
    QVERIFY(!pay.Banks.last().trimmed().isEmpty());
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// Another counter, in a child process: its shared data module on the
// parent's program folder and its bill module, in fast sale.
struct CounterStation {
    testenv::ChildWorkstation station;
    std::unique_ptr<TFDM> fdm;
    bool start()
    {
        if (!station.start())
            return false;
        ResetWorkingValues();
        TestTill().TableServiceMode = false;
        fdm = std::make_unique<TTestFDM>(FSDM->DB);
        return true;
    }
    ScriptedPrompter *prompter() const { return station.prompter(); }
};

// A child: another counter selling a bill of ZIVO_AMOUNT on table ZIVO_TABLE
// to the card kCardNo on account. With ZIVO_WAIT it writes "ready" (on the
// server with its connection's process number) once the card is on its bill,
// waits for "go", writes "paying" and takes the payment.
static int RunCounterChild()
{
    CounterStation counter;
    if (!counter.start())
        return 2;
    TFDM &fdm = *counter.fdm;
    ScriptedPrompter *prompter = counter.prompter();
    if (!fdm.OpenOrCreateTableBill(qEnvironmentVariable("ZIVO_TABLE")))
        return 3;
    for (const auto &l : BillOf(qEnvironmentVariableIntValue("ZIVO_AMOUNT")))
        if (!AddLine(fdm, l.first, l.second))
            return 4;
    TFastSalePayment pay(fdm);
    if (!pay.Start())
        return 5;
    prompter->inputs = {kCardNo};
    if (!pay.FindCustomer())
        return 6;
    pay.PayAll(Part::Credit);
    if (qEnvironmentVariableIsSet("ZIVO_WAIT")) {
        const QString folder = qEnvironmentVariable("ZIVO_FOLDER");
        Touch(folder + QStringLiteral("/ready"),
              testenv::IsServer() ? SQLLookup(QStringLiteral("SELECT pg_backend_pid()")).toUtf8() : QByteArray("0"));
        if (!WaitForFile(folder + QStringLiteral("/go")))
            return 7;
        Touch(folder + QStringLiteral("/paying"));
    }
    prompter->clear();
    const auto r = pay.TakePayment();
    if (r == TFastSalePayment::PayResult::Closed)
        fprintf(stdout, "closed\n");
    else
        fprintf(stdout, "refused: %s\n", qPrintable(prompter->messages().join(QLatin1Char('|'))));
    fflush(stdout);
    return 0;
}

// The empty bills a fast-sale workstation deletes as it closes: only its
// department's bills without a line and without a payment part; a line
// written by another workstation before the delete keeps its bill.
void TstFastSale::emptyBillsOnClose_data()
{
    QTest::addColumn<bool>("tableService");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("deletes");
    QTest::newRow("fast sale, on") << false << QStringLiteral("1") << true;
    QTest::newRow("fast sale, off") << false << QStringLiteral("0") << false;
    QTest::newRow("table service, on") << true << QStringLiteral("1") << false;
}

void TstFastSale::emptyBillsOnClose()
{
    QFETCH(bool, tableService);
    QFETCH(QString, setting);
    QFETCH(bool, deletes);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Cikarken Bos Adisyonlari Sil"), setting);
    QCOMPARE(emptybills::DeleteOnClose(tableService), deletes);
    if (!deletes)
        return;
    // Empty (A1, and A2 with its payment parts written as zero), with a line
    // (B1), with a cash part (C1), on an open account (C2), with a line another
    // workstation writes (D1), of another department (E1).
    const QList<QPair<int, const char *>> bills = {{9001, "'01','A1',NULL,NULL"}, {9002, "'01','A2',0,0"},
                                                   {9003, "'01','B1',NULL,NULL"}, {9004, "'01','C1',20,NULL"},
                                                   {9005, "'01','C2',NULL,15"},   {9006, "'01','D1',NULL,NULL"},
                                                   {9007, "'02','E1',NULL,NULL"}};
    for (const auto &b : bills)
        QVERIFY(testsql::Exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,ONAKIT,OACIK,KISI,TOPLAM,TUR) "
                                             "VALUES (%1,%2,1,50,'SATIS')")
                                  .arg(b.first)
                                  .arg(QString::fromLatin1(b.second))));
    QVERIFY(testsql::Exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR) VALUES (9003,'K1',1,50,50)")));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    {
        TRivuvezDB other;
        other.SetConnectionString(FSDM->DB->ConnectionString());
        QString err;
        QVERIFY2(other.Execute(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR) "
                                              "VALUES (9006,'K1',1,50,50)"),
                               &err),
                 qPrintable(err));
        other.Close();
    }
    auto stored = [] {
        return testsql::Rows(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER BETWEEN 9001 AND 9007 ORDER BY MASANO"));
    };
    // A clean-up whose LOG row cannot be written deletes nothing.
    QVERIFY(testsql::InjectFailure(QStringLiteral("LOG")));
    m_prompter->clear();
    const QString failure = testsql::Raised([] { emptybills::Delete(QStringLiteral("01")); });
    QVERIFY2(failure.startsWith(QStringLiteral("Log Kaydedilemedi; ")), qPrintable(failure));
    QVERIFY(m_prompter->messages().isEmpty());
    QVERIFY(testsql::RemoveFailure(QStringLiteral("LOG")));
    QCOMPARE(stored().size(), 7);
    m_prompter->clear();
    emptybills::Delete(QStringLiteral("01"));
    QCOMPARE(stored(), (QStringList{QStringLiteral("B1"), QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("D1"),
                                   QStringLiteral("E1")}));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(m_prompter->messages().join(QLatin1Char('\n'))));
    // One LOG row names the bills that went; a clean-up with none to delete writes none.
    emptybills::Delete(QStringLiteral("01"));
    QStringList logged =
        testsql::Rows(QStringLiteral("SELECT [USER],[TABLE],KAYITNO,DEGISIKLIK FROM LOG WHERE ISLEM='BOS ADISYON SIL'"));
    QCOMPARE(logged.size(), 1);
    const QString who = FSDM->UserCode.left(5) + QLatin1Char('(') + CoreValues.ComputerName.left(8) + QLatin1Char(')');
    QVERIFY2(logged.first() == who + QStringLiteral("|ADISYON|01|2 boş adisyon: 9001,9002") ||
                 logged.first() == who + QStringLiteral("|ADISYON|01|2 boş adisyon: 9002,9001"),
             qPrintable(logged.first()));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// The counter's Z report: the standing bill it opens after every sale does
// not hold its day up while it holds no line and no payment part; the report
// clears it with the day. One with a line or a payment part, and an empty
// bill of a department that serves tables, still refuse the report.
void TstFastSale::zReportOverTheStandingBill_data()
{
    QTest::addColumn<QString>("mode");    // Adisyon/"Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif"
    QTest::addColumn<QString>("holds");   // what the standing bill holds: nothing, a line, a payment part
    QTest::addColumn<bool>("runs");
    QTest::newRow("counter, empty") << "2" << "" << true;
    QTest::newRow("counter by its department's setting, empty") << "0" << "" << true;
    QTest::newRow("counter, a line") << "2" << "line" << false;
    QTest::newRow("counter, a cash part without a line") << "2" << "ONAKIT=5" << false;
    QTest::newRow("counter, on open account without a line") << "2" << "OACIK=5" << false;
    QTest::newRow("tables, an empty bill") << "1" << "" << false;
}

void TstFastSale::zReportOverTheStandingBill()
{
    QFETCH(QString, mode);
    QFETCH(QString, holds);
    QFETCH(bool, runs);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    FSDM->UserCode = QStringLiteral("ALI");
    SetAuditUser();
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif"), mode);
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("01 Nolu Departmanda ZIVO Aktif"), QStringLiteral("0"));
    QVERIFY(counterDay());
    const int standing = billKey();
    if (holds == QLatin1String("line"))
        QVERIFY(AddLine(*m_fdm, QStringLiteral("I1"), 1));
    else if (!holds.isEmpty())
        EXEC(QStringLiteral("UPDATE ADISYON SET ") + holds + QStringLiteral(" WHERE FISCOUNTER=") + QString::number(standing));
    // (A part paid on a bill of no total breaks a money rule by itself: the
    // report must break no further one.)
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    QStringList broken = moneychecks::Violations(*FSDM->DB);
    broken.sort();
    m_prompter->clear();
    const TZReport::Result r = takeZReport();
    if (!runs) {
        QCOMPARE(int(r.outcome), int(TZReport::Outcome::Failed));
        QCOMPARE(m_prompter->messages(),
                 QStringList{QStringLiteral("01 Departmanında 01 nolu masa adisyonu kapanmamış. Z raporu alınamaz..")});
        QCOMPARE(Count(QStringLiteral("ADISYON")), 2);
        QCOMPARE(Count(QStringLiteral("FISARSIV")), 0);
        QStringList after = moneychecks::Violations(*FSDM->DB, &before);
        after.sort();
        QCOMPARE(after, broken);
        return;
    }
    QCOMPARE(int(r.outcome), int(TZReport::Outcome::Committed));
    // The sale archived, the standing bill gone, the day closed.
    QCOMPARE(Count(QStringLiteral("FISARSIV")), 1);
    QCOMPARE(One(QStringLiteral("SELECT MASANO FROM FISARSIV")), QStringLiteral("Z01"));
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
    QVERIFY(r.dayClosed);
    QCOMPARE(ProgramDate(), zclock::Today());
    QCOMPARE(One(QStringLiteral("SELECT DEGISIKLIK FROM LOG WHERE ISLEM='Z RAPORU'")),
             QStringLiteral("1 adisyon, toplam 60.00, 1 boş adisyon silindi"));
    // The counter's bill module still held the cleared bill: a sale on it is
    // refused as on a closed bill and leaves no line behind; the next
    // standing bill takes it.
    QVERIFY_THROWS_EXCEPTION(BillClosedError, AddLine(*m_fdm, QStringLiteral("K1"), 1));
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 0);
    m_fdm->tAdsSatir->Cancel();
    m_fdm->CloseBillDataSets();
    QVERIFY(makeBill(QStringLiteral("01"), {{QStringLiteral("K1"), 1}}));
    QVERIFY(billKey() != standing);
    QCOMPARE(TDDSet::ToDate(One(QStringLiteral("SELECT TARIH FROM ADISYON WHERE FISCOUNTER=?"), {billKey()})), zclock::Today());
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstFastSale::standingBillGetsALineDuringTheZ_data()
{
    QTest::addColumn<bool>("held");   // the other counter's change is still open when the Z report's transaction begins
    QTest::newRow("line stored after the check") << false;
    QTest::newRow("line being stored as the transaction begins") << true;
}

// Another counter sells on the standing bill while the Z report runs: after
// the open-bill check passed the empty bill over, the line is stored (or is
// being stored, its change holding the bill, as the report's transaction
// begins). The report decides on the stored bill inside its transaction:
// the bill keeps its line and stays open for the next report; the sale the
// report fixed is archived.
void TstFastSale::standingBillGetsALineDuringTheZ()
{
    QFETCH(bool, held);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif"), QStringLiteral("2"));
    QVERIFY(counterDay());
    const int standing = billKey();
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    auto child = testenv::StartChild(QStringLiteral("standing"), ws.folder(),
                                     {{QStringLiteral("ZIVO_BILL"), QString::number(standing)},
                                      {QStringLiteral("ZIVO_HELD"), held ? QStringLiteral("1") : QString()},
                                      {QStringLiteral("ZIVO_COMPUTERNAME"), QStringLiteral("WS2")}});
    const QString go = ws.path(QStringLiteral("go")), stored = ws.path(QStringLiteral("stored"));
    bool childReady = true;
    const TZReport::Result r = takeZReport([&] {
        // Between the check and the transaction: the other counter sells.
        Touch(go);
        childReady = WaitForFile(stored, child.get());
    });
    // (The child's outcome is read only when it did not get there: reading it
    // waits for the child to end.)
    if (!childReady)
        QFAIL(qPrintable(Outcome(*child)));
    QCOMPARE(Outcome(*child), held ? QStringLiteral("added, the Z report waited") : QStringLiteral("added"));
    QCOMPARE(int(r.outcome), int(TZReport::Outcome::Committed));
    QCOMPARE(One(QStringLiteral("SELECT MASANO FROM FISARSIV")), QStringLiteral("Z01"));
    QCOMPARE(One(QStringLiteral("SELECT FISCOUNTER FROM ADISYON")), QString::number(standing));
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=?"), {standing}), QStringLiteral("1"));
    QVERIFY(!r.dayClosed);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// A child: another counter that sells one AYRAN on the standing bill
// ZIVO_BILL once "go" is there, through its bill module's change of the bill.
// With ZIVO_HELD the change stays open (the bill locked, the line written)
// after it wrote "stored" until the Z report's transaction is seen waiting
// for it (on the file engine, until a moment has passed); then it commits.
static int RunStandingLineChild()
{
    CounterStation counter;
    if (!counter.start())
        return 2;
    TFDM &fdm = *counter.fdm;
    if (!fdm.OpenTableBill(QString(), qEnvironmentVariableIntValue("ZIVO_BILL")))
        return 3;
    const QString folder = qEnvironmentVariable("ZIVO_FOLDER");
    if (!WaitForFile(folder + QStringLiteral("/go")))
        return 4;
    const bool held = qEnvironmentVariableIsSet("ZIVO_HELD") && !qEnvironmentVariable("ZIVO_HELD").isEmpty();
    bool waited = false;
    const bool added = fdm.ChangeBill([&] {
        if (!AddLine(fdm, QStringLiteral("I1"), 1))
            throw AbortOperation();
        if (!held)
            return;
        Touch(folder + QStringLiteral("/stored"));
        QElapsedTimer wait;
        wait.start();
        if (!testenv::IsServer()) {
            QThread::msleep(300);
            waited = true;
            return;
        }
        // Another session waits for this transaction: the report (on a
        // connection of its own for its transaction) at the locked bill.
        while (!waited && wait.elapsed() < 60000) {
            waited = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM pg_locks w JOIN pg_locks h ON h.locktype='transactionid' "
                                              "AND h.transactionid=w.transactionid AND h.granted AND h.pid=pg_backend_pid() "
                                              "WHERE NOT w.granted AND w.pid<>pg_backend_pid()"))
                         .toInt() > 0;
            if (!waited)
                QThread::msleep(5);
        }
    });
    if (!held)
        Touch(folder + QStringLiteral("/stored"));
    if (added)
        fprintf(stdout, waited ? "added, the Z report waited\n" : "added\n");
    else
        fprintf(stdout, "refused: %s\n", qPrintable(counter.prompter()->messages().join(QLatin1Char('|'))));
    fflush(stdout);
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (testenv::ChildMode() == QLatin1String("counter"))
        return RunCounterChild();
    if (testenv::ChildMode() == QLatin1String("standing"))
        return RunStandingLineChild();
    TstFastSale t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_fastsale.moc"
