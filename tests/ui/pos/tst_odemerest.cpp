// The payment window "Ödeme" offscreen: the buttons and the keypad write the
// split of the total into the bill, the window shows the amounts and the
// currency display, "&Ödeme Al" closes the bill, "&Vazgeç" leaves it as it was.
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "pos/RestaurantPayment.h"
#include "tests/common/FakeBillOutputs.h"
#include "pos/TFDM.h"
#include "ui/pos/TFOdemeRest.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

// The payment window's test class. init and cleanup run around every slot, so each slot seeds its
// own workspace and opens a fresh window over a new bill for table 5.
class TstOdemeRest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cashPaymentThroughButtons();
    void keypadAndRemainder();
    void cancelLeavesBill();
    void refusalKeepsWindowOpen();
    void unknownCardShownOnce();
    void currencyTabs();
    void hiddenGroupsAndCustomerPage();

private:
    // Seeds a department, a waiter, two products, table 5 and two customers, then posts two lines
    // on table 5's bill. The total is 2 x 50 + 8.9 x 10 = 189. M002 also gets one movement of 70
    // debt and 20 credit, which later shows as a 50 debt balance. Returns false at the first step
    // that fails, and callers wrap the call in QVERIFY.
    bool setUp(testenv::Workspace &ws);
    // Opens the window over the bill of table 5 (K1 x 2 + I1 x 8.9 = 189).
    TFOdemeRest *open();
    // The bill data module that m_printing and the window work on, so it must outlive both.
    std::unique_ptr<TFDM> m_fdm;
    FakeBillOutputs m_outputs;
    std::unique_ptr<TBillPrinting> m_printing;   // on the test's bill module and outputs
    // QPointer becomes null if the window is destroyed elsewhere, so deleting it in cleanup is
    // harmless then.
    QPointer<TFOdemeRest> m_win;
    // Owned by the workspace; only borrowed here.
    ScriptedPrompter *m_prompter = nullptr;
    // The bill's FISCOUNTER, used to select its ADISYON row directly in SQL.
    int m_key = 0;
};

void TstOdemeRest::init()
{
    ResetWorkingValues();
    // No printer in these tests.
    m_outputs = FakeBillOutputs();
    // Report printing becomes a no-op, so taking a payment never reaches a printer.
    m_outputs.printReport = [](const QString &, TDDSet *, TDDSet *, const QString &) {};
}

void TstOdemeRest::cleanup()
{
    // The window is built on *m_printing, so it goes first; m_printing is built on *m_fdm, so the
    // data module goes last.
    delete m_win;
    m_printing.reset();
    m_fdm.reset();
}

bool TstOdemeRest::setUp(testenv::Workspace &ws)
{
    if (!ws.start())
        return false;
    m_prompter = ws.prompter();
    const QStringList rows = {
        kDepartRestoran,
        kWaiterAli,
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU) VALUES ('K1','KOFTE','YEMEK',50,'TL','1')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU) VALUES ('I1','AYRAN','ICECEK',10,'TL','2')"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('01','5',2)"),
        QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TUR,IPTAL,KARTNO) VALUES (1,'M001','AHMET YILMAZ','SATIS',0,'C100')"),
        QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TUR,IPTAL,KARTNO) VALUES (2,'M002','ŞULE İNCE','SATIS',0,'C200')"),
        QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,BORC,ALACAK,ACOUNTER) VALUES (2,'M002',") + SQLProgramDate() +
            QStringLiteral(",70,20,0)"),
    };
    if (!Seed(rows))
        return false;
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    // Gives table 5 a bill in tAdisyon; the lines below go into tAdsSatir under it.
    if (!m_fdm->OpenOrCreateTableBill(QStringLiteral("5")))
        return false;
    for (const auto &l : QList<QPair<QString, double>>{{QStringLiteral("K1"), 2}, {QStringLiteral("I1"), 8.9}}) {
        TDDSet &d = *m_fdm->tAdsSatir;
        // Each line is appended and posted separately; a failed Post leaves the bill without its
        // full 189.
        if (!d.Append())
            return false;
        d.SetValue(QStringLiteral("URUNKODU"), l.first);
        d.SetValue(QStringLiteral("ADET"), l.second);
        if (!d.Post())
            return false;
    }
    // Read after the lines are posted, from the bill the lines belong to.
    m_key = m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    m_printing = std::make_unique<TBillPrinting>(*m_fdm, m_outputs);
    return true;
}

TFOdemeRest *TstOdemeRest::open()
{
    // Shown non-modally so the test can click through it; cleanup deletes it.
    m_win = new TFOdemeRest(*m_printing);
    m_win->show();
    return m_win;
}

void TstOdemeRest::cashPaymentThroughButtons()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFOdemeRest *w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("Ödeme"));
    // The total shown as money, with its decimals.
    QCOMPARE(w->DBEdit8->text(), QStringLiteral("189,00"));
    QCOMPARE(w->LFISCOUNTER->text(), QString::number(m_key));
    // The currency label and the bank list stay hidden until an amount is entered into a payment
    // part.
    QVERIFY(!w->LDOVIZ->isVisible());
    QVERIFY(!w->KKBANKA->isVisible());
    // 12 banks in the card list and 7 currency tabs.
    QCOMPARE(w->KKBANKA->count(), 12);
    QCOMPARE(w->TDoviz->count(), 7);
    // No EURO rate: the amounts are the bill's own, and so is their label.
    QCOMPARE(w->UnitLabels.first()->text(), QStringLiteral("TL"));
    // Cash takes the whole total, and the card field stays empty.
    w->BtnNakit->click();
    QCOMPARE(w->DBEdit1->text(), QStringLiteral("189"));
    QCOMPARE(w->DBEdit2->text(), QString());
    QCOMPARE(w->LNakit->text(), QStringLiteral("189,00"));
    QVERIFY(w->LDOVIZ->isVisible());
    QVERIFY(w->DTIPI->isVisible());
    // Nothing is stored before the payment is taken.
    QCOMPARE(Sql(QStringLiteral("SELECT ONAKIT FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)).toDouble(), 0.0);
    w->BtnOk->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    // Taking the payment closes the bill: MASANO gets a Z prefix, and the table's STATU becomes 3.
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)), QStringLiteral("Z5"));
    QCOMPARE(Sql(QStringLiteral("SELECT ONAKIT FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)).toDouble(), 189.0);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='5'")), QStringLiteral("3"));
}

void TstOdemeRest::keypadAndRemainder()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFOdemeRest *w = open();
    // Offscreen the window must be active, or setFocus leaves focusWidget unchanged and the keypad
    // has no target.
    QApplication::setActiveWindow(w);
    w->DBEdit2->setFocus();
    QCOMPARE(w->focusWidget(), w->DBEdit2);
    // KeySil clears the focused field, then keys 5 and 0 type "50" into it, which becomes a card
    // amount of 50.
    w->KeySil->click();
    w->Keys.at(5)->click();
    w->Keys.at(0)->click();
    QCOMPARE(w->DBEdit2->text(), QStringLiteral("50"));
    QCOMPARE(w->Payment().Amount(TRestaurantPayment::Part::Card), 50.0);
    QVERIFY(w->KKBANKA->isVisible());
    w->KKBANKA->setCurrentText(QStringLiteral("AKBANK"));
    // Typing by hand as well.
    w->DBEdit3->setFocus();
    // Typed input uses the comma as the decimal separator: "9,5" is 9.5.
    QTest::keyClicks(w->DBEdit3, QStringLiteral("9,5"));
    QCOMPARE(w->Payment().Amount(TRestaurantPayment::Part::Ticket), 9.5);
    QVERIFY(w->TICKETTIP->isVisible());
    // Cash receives the remainder, 189 - 50 - 9.5 = 129.5, and gets the focus.
    w->BtnNakit2->click();
    QCOMPARE(w->focusWidget(), w->DBEdit1);
    QCOMPARE(w->DBEdit1->text(), QStringLiteral("129,5"));
    w->BtnOk->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT KKTURU FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)), QStringLiteral("AKBANK"));
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT OKK FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)), 50.0);
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT ONAKIT FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)), 129.5);
}

void TstOdemeRest::cancelLeavesBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const QString select = QStringLiteral("SELECT MASANO,ONAKIT,OKK,ADISYONNO,KKTURU FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key);
    QString before;
    {
        TDDSet *q = nullptr;
        QVERIFY(OpenNewQuery(q, select));
        // Takes ownership of the query that OpenNewQuery allocated.
        std::unique_ptr<TDDSet> owner(q);
        for (int f = 0; f < q->FieldCount(); ++f)
            before += q->Value(f).toString() + QLatin1Char('|');
    }
    TFOdemeRest *w = open();
    w->BtnKKarti->click();
    w->KKBANKA->setCurrentText(QStringLiteral("TEB"));
    QTest::keyClicks(w->DBEdit5, QStringLiteral("A-9"));
    // Typing writes through to the in-memory bill at once.
    QCOMPARE(m_fdm->tAdisyon->AsString(QStringLiteral("ADISYONNO")), QStringLiteral("A-9"));
    // BitBtn2 rejects the dialog. The database row must match the snapshot, and the in-memory bill
    // must be back in browse state with OKK 0.
    w->BitBtn2->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QString after;
    {
        TDDSet *q = nullptr;
        QVERIFY(OpenNewQuery(q, select));
        std::unique_ptr<TDDSet> owner(q);
        for (int f = 0; f < q->FieldCount(); ++f)
            after += q->Value(f).toString() + QLatin1Char('|');
    }
    QCOMPARE(after, before);
    QCOMPARE(m_fdm->tAdisyon->GetState(), TDDSet::dsBrowse);
    QCOMPARE(m_fdm->tAdisyon->AsFloat(QStringLiteral("OKK")), 0.0);
}

void TstOdemeRest::refusalKeepsWindowOpen()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFOdemeRest *w = open();
    w->BtnKredi->click();
    // The credit button puts the full 189 into the credit field.
    QCOMPARE(w->DBEdit4->text(), QStringLiteral("189"));
    // Credit needs a customer: the refusal is told, the window stays open and the amount is kept.
    w->BtnOk->click();
    QVERIFY(w->isVisible());
    QCOMPARE(m_prompter->lastMessage(), QStringLiteral("Musteri Tanımsız"));
    QCOMPARE(w->DBEdit4->text(), QStringLiteral("189"));
    // The customer from the lookup; then the payment goes through.
    QCOMPARE(w->DBLM->count(), 3);
    // Looks the entry up by customer id 2; its index must be above 0.
    const int at = w->DBLM->findData(2);
    QVERIFY(at > 0);
    w->DBLM->setCurrentIndex(at);
    // setCurrentIndex does not emit activated, so the user's choice is emitted by hand to reach
    // the window's handler.
    Q_EMIT w->DBLM->activated(at);
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("MUSTERIID")), 2);
    w->BtnOk->click();
    QVERIFY(!w->isVisible());
    // The credit sale is booked as 189 debt on a MUSTISL row whose ACOUNTER is the bill key.
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT BORC FROM MUSTISL WHERE ACOUNTER=") + QString::number(m_key)), 189.0);
}

// "Bul" with a card nobody has: the rules raise the refusal, the window shows
// it once and stays open, the bill keeps its customer; a known card then sets it.
void TstOdemeRest::unknownCardShownOnce()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFOdemeRest *w = open();
    const int customer = m_fdm->tAdisyon->AsInteger(QStringLiteral("MUSTERIID"));
    // Clears earlier messages and queues the answer to the card-number prompt that "Bul" raises.
    m_prompter->clear();
    m_prompter->inputs = {QStringLiteral("C999")};
    w->SpeedButton2->click();
    QCOMPARE(m_prompter->messages(), QStringList{QStringLiteral("Bu Müşteri Kartı Tanımsız !")});
    QVERIFY(w->isVisible());
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("MUSTERIID")), customer);
    m_prompter->inputs = {QStringLiteral("C200")};
    w->SpeedButton2->click();
    // Still one message, because the known card adds none.
    QCOMPARE(m_prompter->messages().size(), 1);
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("MUSTERIID")), 2);
}

void TstOdemeRest::currencyTabs()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QString err;
    // Only USD gets a rate for the program date; EURO and GBP have none.
    QVERIFY2(FSDM->DB->Execute(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR3) VALUES (") + SQLProgramDate() +
                                   QStringLiteral(",'USD',37.8)"),
                               &err),
             qPrintable(err));
    TFOdemeRest *w = open();
    QCOMPARE(w->TDoviz->tabText(0), QStringLiteral("EURO"));
    QCOMPARE(w->LToplam->text(), QStringLiteral("189,00"));
    QCOMPARE(w->UnitLabels.first()->text(), QStringLiteral("TL"));
    w->TDoviz->setCurrentIndex(1);
    for (QLabel *l : std::as_const(w->UnitLabels))
        QCOMPARE(l->text(), QStringLiteral("USD"));
    // 189 / 37.8 = 5.00 in USD.
    QCOMPARE(w->LToplam->text(), QStringLiteral("5,00"));
    w->BtnKKarti->click();
    // The card takes the whole total in the tab's currency, leaving cash at 0.
    QCOMPARE(w->LKK->text(), QStringLiteral("5,00"));
    QCOMPARE(w->LNakit->text(), QStringLiteral("0,00"));
    // A currency without a rate shows the bill's amounts under the bill's
    // currency, never under the tab's.
    w->TDoviz->setCurrentIndex(2);
    QCOMPARE(w->TDoviz->tabText(2), QStringLiteral("GBP"));
    for (QLabel *l : std::as_const(w->UnitLabels))
        QCOMPARE(l->text(), QStringLiteral("TL"));
    QCOMPARE(w->LToplam->text(), QStringLiteral("189,00"));
    // Every tab shows its currency whole, also when the bar is narrower than
    // the seven tabs (it scrolls then, never cuts a name to "JP…").
    w->TDoviz->setFixedWidth(150);
    // Lets the tab bar lay itself out again before tabRect is read.
    QApplication::processEvents();
    const QFontMetrics fm(w->TDoviz->font());
    for (int i = 0; i < w->TDoviz->count(); ++i)
        QVERIFY2(w->TDoviz->tabRect(i).width() >= fm.horizontalAdvance(w->TDoviz->tabText(i)),
                 qPrintable(w->TDoviz->tabText(i)));
}

void TstOdemeRest::hiddenGroupsAndCustomerPage()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // Turns off the credit group, which hides both credit buttons and the credit field.
    WriteConfig(QStringLiteral("Odeme"), QStringLiteral("Kredi Odeme Tusu Gozuksun"), QStringLiteral("0"));
    TFOdemeRest *w = open();
    QVERIFY(!w->BtnKredi->isVisible());
    QVERIFY(!w->BtnKredi2->isVisible());
    QVERIFY(!w->DBEdit4->isVisible());
    QVERIFY(w->BtnNakit->isVisible());
    w->PageControl1->setCurrentIndex(1);
    // The lowercase code still finds M002, the second row of the customer grid.
    w->EKodu->setText(QStringLiteral("m002"));
    w->FMust->click();
    QCOMPARE(w->Payment().tMust->AsString(QStringLiteral("KODU")), QStringLiteral("M002"));
    QCOMPARE(w->DBGH->currentIndex().row(), 1);
    // 70 debt - 20 credit = 50.
    QCOMPARE(w->PBakiye->text(), QStringLiteral("Borç Bakiye : 50,00"));
    QCOMPARE(w->DBGrid2->model()->rowCount(), 1);
    // "&Ödeme Al" does nothing on the customer page.
    w->BtnNakit->click();
    w->BtnOk->click();
    QVERIFY(w->isVisible());
    w->PageControl1->setCurrentIndex(0);
    w->BtnOk->click();
    QVERIFY(!w->isVisible());
}

int main(int argc, char **argv)
{
    // Widgets need a QApplication; qExec runs every private slot with init and cleanup around it.
    QApplication app(argc, argv);
    TstOdemeRest t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_odemerest.moc"
