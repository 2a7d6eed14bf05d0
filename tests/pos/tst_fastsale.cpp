// The fast-sale payment on both engines: the change of the money handed
// over, the parts and their remainders in cents, the checks (parts that do
// not add up, negative parts, an open account without a real customer, a
// non-sale bill), a prepaid card charged through its card number, a card
// returned while its bill was being paid, the discount above the free limit
// behind its password, and "Vazgeç".
#include "AccountPosting.h"
#include "CustomerCards.h"
#include "FastSalePayment.h"
#include "Money.h"
#include "Passwords.h"
#include "PosTestFixture.h"
#include "Prompter.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TestEnv.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

using Part = TFastSalePayment::Part;
using Lines = QList<QPair<QString, double>>;

QString One(const QString &sql, const QVariantList &binds = {})
{
    QString err;
    auto q = TDDSet::RunBound(*FSDM->DB, sql, binds, &err);
    if (!q) {
        qWarning() << err << sql;
        return QStringLiteral("ERROR ") + err;
    }
    if (!q->next())
        return QString();
    const QVariant v = q->value(0);
    return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString();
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
    void discountAboveTheLimit();
    void cancelLeavesTheBill();
    void counterBillOnCash();

private:
    bool setUp(testenv::Workspace &ws);
    // A bill on a table with lines (product code, quantity).
    bool makeBill(const QString &table, const QList<QPair<QString, double>> &lines);
    int billKey() const { return m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")); }
    ScriptedPrompter *m_prompter = nullptr;
    std::unique_ptr<TFDM> m_fdm;
};

void TstFastSale::init()
{
    m_fdm.reset();
    ResetWorkingValues();
    TableServiceMode = false;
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
    m_fdm = std::make_unique<TFDM>();
    return FDM == m_fdm.get();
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
}

void TstFastSale::payAllAndRemainders()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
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
}

void TstFastSale::partsInCents()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(makeBill(QStringLiteral("5"), {{QStringLiteral("D1"), 3}}));   // 99.99
    TFastSalePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    // Three thirds typed by hand add up in cents to the total.
    pay.SetAmount(Part::Cash, 33.33);
    pay.SetAmount(Part::Card, 33.33);
    pay.SetAmount(Part::Ticket, 33.33);
    QCOMPARE(pay.TakePayment(), TFastSalePayment::PayResult::Closed);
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
        b.SetValue(QStringLiteral("MUSTERIKODU"), DefaultCustomerCode);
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
}

void TstFastSale::prepaidCardCharged()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // A card loaded with 50.
    TDDSet card;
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
}

void TstFastSale::cardReturnedMeanwhile()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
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
}

void TstFastSale::discountAboveTheLimit()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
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
}

void TstFastSale::cancelLeavesTheBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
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
}

void TstFastSale::counterBillOnCash()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('01','9999',0)"));
    QVERIFY(makeBill(QStringLiteral("9999"), {{QStringLiteral("S1"), 2}}));
    TFastSalePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    QCOMPARE(pay.Amount(Part::Cash), 75.0);
    // The card banks: the file written with the built-in list, no empty line.
    QVERIFY(!pay.Banks.isEmpty());
    QVERIFY(!pay.Banks.last().trimmed().isEmpty());
}

QTEST_GUILESS_MAIN(TstFastSale)
#include "tst_fastsale.moc"
