// The card window "Müşteri Cari" and the fast-sale payment "Odeme" offscreen,
// on both engines: a card issued with a load on its record page, a second
// card with the same number refused, the card's movements and balance on the
// detail page, the return from the menu; the payment's buttons, keypad, the
// money handed over and its change, an open account refused until a card is
// read, the discount above the free limit, and the main window's payment
// button opening the window in a fast-sale department.
//
// With ZIVO_SCREENSHOTS naming a folder (scripts/screenshots.sh) the windows
// are pictured there, in the touch style.
#include "tests/common/PosTestFixture.h"
#include "pos/AccountPosting.h"
#include "tests/common/CaptionFit.h"
#include "ui/pos/ArchiveWindows.h"
#include "core/session/BusinessDate.h"
#include "pos/CustomerCards.h"
#include "reports/ExcelExport.h"
#include "pos/FastSalePayment.h"
#include "ui/forms/FormLauncher.h"
#include "ui/forms/MainFrame.h"
#include "core/session/Passwords.h"
#include "core/base/Prompter.h"
#include "pos/RestaurantPayment.h"
#include "tests/common/FakeBillOutputs.h"
#include "pos/TFDM.h"
#include "ui/pos/TFMustC.h"
#include "ui/pos/TFOdemeFastF.h"
#include "tests/common/ModalDriver.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "ui/forms/TouchStyle.h"
#include "tests/common/WindowPicture.h"
#include "tests/common/XlsxReader.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

using testenv::Settle;
using testenv::Picture;

// The next modal window shown within five seconds.
using testenv::OnNextModal;

QAction *Action(QWidget *w, const QString &name)
{
    for (QAction *a : w->findChildren<QAction *>())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

}  // namespace

class TstCardWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsEmpty("ZIVO_SCREENSHOTS"))
            ApplyTouchStyle(*qApp);
    }
    void init();
    void cleanup();
    void cardWindow();
    void listBalanceAndMovementsExport();
    void fastSaleCashWithChange();
    void fastSalePaymentFits_data() { captionfit::ScreenSizes(); }
    void fastSalePaymentFits();
    void fastSaleOnACard();
    void fastSaleDiscountPassword();
    void paymentButtonOpensFastSale();

private:
    bool setUp(testenv::Workspace &ws);
    // The window over the bill of table 5 (K1 + S1 = 87.50).
    TFOdemeFastF *open();
    std::unique_ptr<TFDM> m_fdm;
    QPointer<TFOdemeFastF> m_win;
    ScriptedPrompter *m_prompter = nullptr;
    int m_key = 0;
    std::unique_ptr<TMainFrame> m_frame;
    FakeBillOutputs m_outputs;
    std::unique_ptr<TBillPrinting> m_printing;   // on the test's bill module and outputs
};

void TstCardWindows::init()
{
    ResetWorkingValues();
    TestTill().TableServiceMode = false;
    // No printer in these tests.
    m_outputs = FakeBillOutputs();
    m_outputs.showReportText = [](const QString &, const QStringList &) {};
    m_outputs.printFR3Document = [](const QString &, TDDSet *, TDDSet *) { return true; };
    m_outputs.printReport = [](const QString &, TDDSet *, TDDSet *, const QString &) {};
    m_frame = std::make_unique<TMainFrame>();
    SetMainForm(m_frame.get());
    CoreValues.TabbedWindows = false;
    CoreValues.RightsActive = false;
    CoreValues.UserLevel = 7;
}

void TstCardWindows::cleanup()
{
    delete m_win;
    m_printing.reset();
    m_fdm.reset();
    SetMainForm(nullptr);
    m_frame.reset();
}

bool TstCardWindows::setUp(testenv::Workspace &ws)
{
    if (!ws.start())
        return false;
    m_prompter = ws.prompter();
    const QStringList rows = {
        kDepartRestoran,
        kWaiterAli,
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU) VALUES ('K1','KOFTE','YEMEK',50,'TL','1')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU) VALUES ('S1','SALATA','YEMEK',37.5,'TL','1')"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('01','5',2)"),
    };
    if (!Seed(rows))
        return false;
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    if (!m_fdm->OpenOrCreateTableBill(QStringLiteral("5")))
        return false;
    if (!AddLine(*m_fdm, QStringLiteral("K1")) || !AddLine(*m_fdm, QStringLiteral("S1")))
        return false;
    m_key = m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    m_printing = std::make_unique<TBillPrinting>(*m_fdm, m_outputs);
    return true;
}

TFOdemeFastF *TstCardWindows::open()
{
    m_win = new TFOdemeFastF(*m_printing);
    m_win->show();
    Settle();
    return m_win;
}

void TstCardWindows::cardWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    m_prompter = ws.prompter();
    auto *w = new TFMustC;
    FMustC = w;
    w->SetOpenMode(omList);
    w->show();
    Settle();
    QCOMPARE(w->windowTitle(), QStringLiteral("Müşteri Cari"));
    QCOMPARE(w->BtnDetay->text(), QStringLiteral("&Cari"));
    // A card issued on the record page with a load of 50.
    w->NewRecClick();
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::RecordPage));
    QCOMPARE(w->tDBG->AsString(QStringLiteral("TUR")), QStringLiteral("GUNLUK"));
    auto *code = w->findChild<QLineEdit *>(QStringLiteral("EKODU"));
    QVERIFY(code);
    code->setText(QStringLiteral("MISAFIR"));
    Q_EMIT code->textEdited(code->text());
    w->tDBG->SetValue(QStringLiteral("UNVAN"), QStringLiteral("Oda 101 Misafiri"));
    w->tDBG->SetValue(QStringLiteral("KARTNO"), QStringLiteral("3003"));
    w->tDBG->SetValue(QStringLiteral("ODEME"), 50);
    Picture(w, "41-musteri-karti.png");
    m_prompter->clear();
    w->BtnKaydetClick();
    QVERIFY2(m_prompter->messages().contains(cards::LoadedText()), qPrintable(m_prompter->messages().join('|')));
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::ListPage));
    const int id = SQLLookup(QStringLiteral("SELECT MUSTERIID FROM MUSTERI WHERE KARTNO='3003'")).toInt();
    QVERIFY(id > 0);
    QCOMPARE(cards::Balance(id), 50.0);
    // The day's till totals show the load.
    QCOMPARE(w->GKasa->rowCount(), 1);
    QCOMPARE(w->GKasa->item(0, 0)->text(), QStringLiteral("NAKIT"));
    QCOMPARE(w->GKasa->item(0, 1)->text(), QStringLiteral("50,00"));
    // A second card with the number is refused and stays on its page.
    w->NewRecClick();
    w->tDBG->SetValue(QStringLiteral("KODU"), QStringLiteral("IKINCI"));
    w->tDBG->SetValue(QStringLiteral("KARTNO"), QStringLiteral("3003"));
    m_prompter->clear();
    w->BtnKaydetClick();
    QVERIFY2(m_prompter->lastMessage().contains(cards::CardNoInUseText(QStringLiteral("3003"))),
             qPrintable(m_prompter->lastMessage()));
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsInsert);
    w->BtnVazgecClick();
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM MUSTERI")), QStringLiteral("1"));
    // The card's movements and balance on the detail page.
    w->BtnDetayClick();
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::DetailPage));
    QCOMPARE(w->tMustIsl->RecordCount(), 1);
    QCOMPARE(w->DBakiye->text(), QStringLiteral("Kalan Kredi : 50,00"));
    Picture(w, "42-musteri-cari.png");
    // "Adisyon": a load has no bill; a movement's bill is shown alone from the
    // archive.
    m_prompter->clear();
    w->BitBtn6->click();
    QCOMPARE(m_prompter->lastMessage(), billarchive::BillNotFoundText());
    EXEC(QStringLiteral("INSERT INTO FISARSIV (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (77,'01','Z5',20)"));
    EXEC(QStringLiteral("INSERT INTO FISARSIV (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (78,'01','Z6',30)"));
    EXEC(QStringLiteral("UPDATE MUSTISL SET ACOUNTER=77"));
    w->tMustIsl->Close();
    QVERIFY(w->tMustIsl->Open());
    QStringList bill;
    OnNextModal([&bill](QWidget *m) {
        if (auto *l = qobject_cast<TFTAdisyonL *>(m)) {
            bill << QString::number(l->DBGrid1->rowCount()) << QString::number(l->CurrentBill());
            l->reject();
        }
    });
    w->BitBtn6->click();
    QCOMPARE(bill, (QStringList{"1", "77"}));
    // "F4 Kart İade": the 50 paid back, the card returned.
    QAction *giveBack = Action(w, QStringLiteral("Kartade1"));
    QVERIFY(giveBack);
    m_prompter->yesNo = {true, true};
    giveBack->trigger();
    QCOMPARE(SQLLookup(QStringLiteral("SELECT IPTAL FROM MUSTERI WHERE MUSTERIID=") + QString::number(id)), QStringLiteral("1"));
    QCOMPARE(cards::Balance(id), 0.0);
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::ListPage));
    QCOMPARE(w->GKasa->item(0, 1)->text(), QStringLiteral("0,00"));
    delete w;
}

// "Bakiye" of the card list is the balance the card's movements give, the
// same as "Kalan Kredi" on its detail page, for cards whose stored balance
// was never refreshed (loaded and charged elsewhere, a load without a debit,
// no movement at all); a charge written by another workstation shows once
// the list is read again. The movements go to Excel under the detail grid's
// captions, their keys without a sum.
void TstCardWindows::listBalanceAndMovementsExport()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    m_prompter = ws.prompter();
    const QStringList rows = {
        QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TUR,BAKIYE,IPTAL) VALUES (1,'A','ALİ KART','GUNLUK',0,0)"),
        QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TUR,BAKIYE,IPTAL) VALUES (2,'B','BANU KART','GUNLUK',0,0)"),
        QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TUR,BAKIYE,IPTAL) VALUES (3,'C','CEM KART','GUNLUK',0,0)"),
        QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,OSEKLI,BORC,ALACAK) VALUES (1,'A',") + SQLProgramDate() +
            QStringLiteral(",'NAKIT',0,400)"),
        QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,OSEKLI,BORC,ALACAK,ACOUNTER) VALUES (1,'1',") +
            SQLProgramDate() + QStringLiteral(",'ADISYON',90,0,7001)"),
        QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,OSEKLI,ALACAK) VALUES (2,'B',") + SQLProgramDate() +
            QStringLiteral(",'KK',25)"),
    };
    QVERIFY(Seed(rows));
    auto *w = new TFMustC;
    FMustC = w;
    w->SetOpenMode(omList);
    w->show();
    Settle();
    QAbstractItemModel *m = w->DBG->model();
    int column = -1;
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String("Bakiye"))
            column = c;
    QVERIFY(column >= 0);
    const auto listed = [&](int id) {
        const int row = w->tDBG->FindRow(w->tDBG->FindField(QStringLiteral("MUSTERIID")), QString::number(id));
        return row < 0 ? -1.0 : m->data(m->index(row, column), Qt::EditRole).toDouble();
    };
    const struct {
        int id;
        double balance;
        const char *shown;
    } cards[] = {{1, 310, "Kalan Kredi : 310,00"}, {2, 25, "Kalan Kredi : 25,00"}, {3, 0, "Kalan Kredi : 0,00"}};
    for (const auto &c : cards) {
        QCOMPARE(listed(c.id), c.balance);
        QCOMPARE(cards::Balance(c.id), c.balance);
        QVERIFY(w->tDBG->Locate(QStringLiteral("MUSTERIID"), c.id));
        w->BtnDetayClick();
        QCOMPARE(w->DBakiye->text(), QLatin1String(c.shown));
        w->BitBtn1Click();
    }
    // Another workstation charges card 1: the list read again shows it.
    EXEC(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,OSEKLI,BORC,ALACAK,ACOUNTER) VALUES (1,'1',") +
         SQLProgramDate() + QStringLiteral(",'ADISYON',10.5,0,7002)"));
    w->tDBG->Close();
    QVERIFY(w->tDBG->Open());
    QCOMPARE(listed(1), 299.5);

    // The movements of card 1 in Excel: the detail grid's captions; the
    // amounts summed, the bill number and the keys not.
    QVERIFY(w->tDBG->Locate(QStringLiteral("MUSTERIID"), 1));
    w->BtnDetayClick();
    QCOMPARE(w->tMustIsl->RecordCount(), 3);
    QStringList opened;
    const auto saved = excel::OpenExportedFile;
    excel::OpenExportedFile = [&opened](const QString &p) {
        opened << p;
        return true;
    };
    m_prompter->clear();
    w->BitBtn8->click();
    excel::OpenExportedFile = saved;
    QCOMPARE(opened.size(), 1);
    const xlsx::Book b = xlsx::Read(opened.first());
    QVERIFY(b.ok);
    QHash<QString, QString> columnOf;   // title -> column letter
    for (auto it = b.sheet.cells.begin(); it != b.sheet.cells.end(); ++it)
        if (it.key().size() >= 2 && it.key().endsWith(QLatin1Char('5')) && !it.key().at(it.key().size() - 2).isDigit())
            columnOf.insert(it.value().value, it.key().chopped(1));
    for (const char *title : {"Tarih", "Ödeme Şekli", "Adisyon", "Harcama", "Yükleme"})
        QVERIFY2(columnOf.contains(QString::fromUtf8(title)), qPrintable(QStringList(columnOf.keys()).join('|')));
    QVERIFY(!columnOf.contains(QStringLiteral("BORC")) && !columnOf.contains(QStringLiteral("ALACAK")));
    const auto sumOf = [&](const QString &title) { return b.sheet.cells.value(columnOf.value(title) + QStringLiteral("9")); };
    QCOMPARE(sumOf(QStringLiteral("Harcama")).formula, QStringLiteral("SUM(%1:%2)").arg(columnOf.value(QStringLiteral("Harcama")) + "6", columnOf.value(QStringLiteral("Harcama")) + "8"));
    QCOMPARE(sumOf(QStringLiteral("Harcama")).value.toDouble(), 100.5);
    QCOMPARE(sumOf(QStringLiteral("Yükleme")).value.toDouble(), 400.0);
    for (const char *key : {"Adisyon", "COUNTER", "MUSTERIID"})
        if (columnOf.contains(QLatin1String(key)))
            QVERIFY2(sumOf(QLatin1String(key)).formula.isEmpty(), key);
    delete w;
}

// The fast-sale payment in the touch style: on the screen, no caption cut.
void TstCardWindows::fastSalePaymentFits()
{
    QFETCH(QSize, screen);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    captionfit::Fit fit;
    {
        captionfit::TouchStyleScope touch;
        TFOdemeFastF *w = open();
        w->resize(w->size().boundedTo(screen));
        Settle();
        fit.Take(w);
        w->close();
        delete w;
    }
    ZIVO_VERIFY_FITS(fit, screen);
}

void TstCardWindows::fastSaleCashWithChange()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFOdemeFastF *w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("Odeme"));
    QCOMPARE(w->DBToplam->text(), QStringLiteral("87,50"));
    QCOMPARE(w->TCVPara->count(), 9);
    // 100 handed over: the change 12,50.
    w->TCVPara->tabBarClicked(6);
    QCOMPARE(w->TCVPara->tabText(6), QStringLiteral("100"));
    QCOMPARE(w->DBVPara->text(), QStringLiteral("100"));
    QCOMPARE(w->DBText1->text(), QStringLiteral("12,50"));
    // 10 typed on the keypad on the card, the rest in cash.
    w->SpeedButton4->click();
    QCOMPARE(w->DBEdit1->text(), QStringLiteral("87,5"));
    w->DBEdit2->setFocus();
    for (const QString &k : {QStringLiteral("1"), QStringLiteral("0")})
        for (QToolButton *key : std::as_const(w->Keys))
            if (key->text() == k)
                key->click();
    QCOMPARE(w->DBEdit2->text(), QStringLiteral("10"));
    w->SpeedButton20->click();
    QCOMPARE(w->DBEdit1->text(), QStringLiteral("77,5"));
    Picture(w, "43-hizli-satis-odeme.png");
    // Nothing stored before the payment.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT OKK FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)).toDouble(), 0.0);
    w->BtnOk->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ONAKIT FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)).toDouble(), 77.5);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT VPARA FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)).toDouble(), 100.0);
    QVERIFY(SQLLookup(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)).startsWith('Z'));
}

void TstCardWindows::fastSaleOnACard()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,TUR,IPTAL,KARTNO) VALUES (7,'K7','KART YEDI','GUNLUK',0,'7007')"));
    EXEC(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,BORC,ALACAK) VALUES (7,'K7',") + SQLProgramDate() +
         QStringLiteral(",0,100)"));
    TFOdemeFastF *w = open();
    // The total on the open account without a card: refused, the window stays.
    w->SpeedButton30->click();
    QCOMPARE(w->DBEdit4->text(), QStringLiteral("87,5"));
    m_prompter->clear();
    w->BtnOk->click();
    QVERIFY(w->isVisible());
    QCOMPARE(m_prompter->lastMessage(), TFastSalePayment::NoCustomerText());
    // The card read: its name and credit shown, the bill charged to it.
    m_prompter->inputs = {QStringLiteral("7007")};
    w->BtnKartOku->click();
    QVERIFY2(w->LMusteriAdi->text().contains(QStringLiteral("Kalan Kredi : 100,00")), qPrintable(w->LMusteriAdi->text()));
    w->BtnOk->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(cards::Balance(7), 12.5);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ACOUNTER FROM MUSTISL WHERE BORC<>0")).toInt(), m_key);
}

void TstCardWindows::fastSaleDiscountPassword()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Direk Satış İndirim"), HashPassword(QStringLiteral("55")));
    TFOdemeFastF *w = open();
    w->BtnInd10->click();
    QCOMPARE(w->Payment().Bill().AsFloat(QStringLiteral("INDORAN")), 10.0);
    QCOMPARE(w->DBToplam->text(), QStringLiteral("78,75"));
    m_prompter->passwords = {QStringLiteral("yanlış")};
    w->BtnInd50->click();
    QCOMPARE(w->Payment().Bill().AsFloat(QStringLiteral("INDORAN")), 10.0);
    QCOMPARE(w->DBComboBox1->currentText(), QStringLiteral("10"));
    m_prompter->passwords = {QStringLiteral("55")};
    w->BtnInd50->click();
    QCOMPARE(w->DBToplam->text(), QStringLiteral("43,75"));
    // "&Vazgeç": nothing stored.
    w->BitBtn2->click();
    QCOMPARE(SQLLookup(QStringLiteral("SELECT INDORAN FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)).toDouble(), 0.0);
}

void TstCardWindows::paymentButtonOpensFastSale()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    PaymentButtonHooks hooks;
    hooks.ShowPaymentWindow = [this](PaymentWindowKind kind) {
        return kind == PaymentWindowKind::FastSale ? ShowFastSalePayment(*m_printing) : -1;
    };
    QString seen;
    OnNextModal([&seen](QWidget *m) {
        seen = QLatin1String(m->metaObject()->className());
        if (auto *f = qobject_cast<TFOdemeFastF *>(m)) {
            f->SpeedButton4->click();
            f->BtnOk->click();
        }
    });
    QCOMPARE(PaymentButtonClick(*m_printing, hooks), PaymentButtonOutcome::Paid);
    QCOMPARE(seen, QStringLiteral("TFOdemeFastF"));
    QVERIFY(SQLLookup(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)).startsWith('Z'));
    // The next counter bill is open.
    QVERIFY(m_fdm->tAdisyon->Active() && !m_fdm->tAdisyon->IsEmpty());
    QVERIFY(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")) != m_key);
}

QTEST_MAIN(TstCardWindows)
#include "tst_cardwindows.moc"
