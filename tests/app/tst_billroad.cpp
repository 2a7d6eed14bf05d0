// The road of one bill through the real point-of-sale windows, offscreen, as
// a waiter and a cashier walk it: the terminal login, the table map, the table
// window, products by button, by barcode and by scale barcode, the kitchen
// tickets on two file printers and a network printer, the printed bill with
// its receipt number, the split payment, the free table, the X report and the
// Z report with its day close; then what the database holds afterwards.
// A second road: a hotel guest's bill that gets a return, a move of a line to
// another table and the discount table before both bills are paid, and the X
// and Z reports that still agree with what was paid. A third: in hotel
// integration a bill charged to a guest's room by the card the guest holds to
// the card reader (a pseudo-terminal playing the reader).
#include "tests/common/BillRoadWindows.h"
#include "pos/BillOutputs.h"
#include "tests/common/PosTestFixture.h"
#include "tests/common/PtyPeer.h"

#include "pos/BillPrinting.h"
#include "core/session/BusinessDate.h"
#include "core/base/Clock.h"
#include "pos/KitchenOrders.h"
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "ui/pos/TFMain.h"
#include "ui/pos/TFMainWidgets.h"
#include "ui/pos/TFMasaIslem.h"
#include "ui/pos/FrontOfficeMenus.h"
#include "pos/CustomerCards.h"
#include "pos/FastSalePayment.h"
#include "ui/pos/TFMustC.h"
#include "ui/pos/TFOdemeFastF.h"
#include "ui/pos/TFOdemeOdaNo.h"
#include "ui/pos/TFOdemeRest.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFTSLogin.h"
#include "ui/pos/LineWindows.h"
#include "ui/pos/TFXRaporu.h"
#include "ui/pos/DiscountWindows.h"
#include "ui/pos/InvoiceWindows.h"
#include "ui/pos/ProductWindows.h"
#include "ui/pos/ReservationWindows.h"
#include "ui/pos/TerminalLogin.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QFrame>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTabBar>
#include <QTableView>
#include <QtTest>

using namespace billroad;

namespace {

using testsql::Number;

// A control takes the focus the way a touch gives it.
constexpr Qt::FocusReason kTouch = Qt::MouseFocusReason;

// Product names as a CP857 printer receives them.
const QByteArray kKofte = "K\x99" "FTE";
const QByteArray kPeynir = "PEYN\x98R";
const QByteArray kEkmek = "EKMEK";
const QByteArray kAyran = "AYRAN";
const QByteArray kCay = "\x80" "AY";
const QByteArray kKunefe = "K\x9A" "NEFE";

// What the waiter puts on the bill: product, quantity, list price, stock before.
struct Sold {
    const char *code;
    double quantity;
    double price;
    double stockBefore;
};
const Sold kSold[] = {{"K1", 2, 50, 100},  {"P1", 1.25, 200, 20}, {"E1", 1, 5, 200},
                      {"I1", 3, 10, 50},   {"C1", 1, 8, 80},      {"T1", 1, 60, 30}};
constexpr double kBillTotal = 453;   // 100 + 250 + 5 + 30 + 8 + 60
constexpr double kCash = 200;

}  // namespace

class TstBillRoad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void billFromLoginToZReport();
    void discountReturnAndMoveBeforePayment();
    void roomChargeByCardReader();
    void catalogueDiscountChoiceAndSplitBill();
    void fastSaleCashAndPrepaidCard();
    void handheldOrdersAndBillFiles();
    void restaurantReservationOfAGuest();

private:
    // The terminal login of the waiter and the main window on its map.
    bool signIn(QString *windows);
    // A touch on a free table, the waiter chosen in the table window.
    bool openTable(const QString &table, QString *windows);
    // A touch on the bill grid's row of a product.
    bool chooseLine(const QString &productName);
    // The table's bill paid in cash, whole.
    bool payInCash(const QString &table, const QString &amount, QString *windows);
    bool seedRestaurant(testenv::Workspace &ws);
    bool showMainWindow();
    // A touch on the map tile of a table.
    bool touchTable(const QString &table);
    int tileState(const QString &table) const;
    // A touch on a group button, then on a product button (`times` touches).
    bool touchProduct(const QString &groupName, const QString &productName, int times = 1);
    // A barcode typed into the barcode box, taken with "Ekle" or with Enter.
    bool scan(const QString &barcode, bool withEnter);
    QString said() const;

    std::unique_ptr<TFDM> m_fdm;
    std::unique_ptr<TFMain> m_main;
    ScriptedPrompter *m_prompter = nullptr;
    bool m_terminated = false;
};

void TstBillRoad::init()
{
    // Nobody signed in yet: the terminal login signs the waiter in.
    ResetWorkingValues(QString(), QString(), QString());
    m_terminated = false;
    // The program's sign-in: the terminal login window.
    TerminalLoginHook = [](TFDM &fdm, QWidget *parent) { return RunTerminalLogin(fdm, parent); };
    TerminateApplicationHook = [this] { m_terminated = true; };
}

void TstBillRoad::cleanup()
{
    if (m_main)
        m_main->close();
    m_main.reset();
    m_fdm.reset();
    TerminalLoginHook = nullptr;
    TerminateApplicationHook = nullptr;
}

QString TstBillRoad::said() const
{
    QStringList out;
    for (const auto &s : m_prompter->said)
        out << s.what + QStringLiteral(": ") + s.title + QStringLiteral(" / ") + s.text;
    return out.join(QLatin1Char('\n'));
}

// One department with three tables; products in three print groups: group 1
// (food) on the kitchen's file printer, group 2 (drinks) on the bar's file
// printer, group 3 (desserts) on a network printer; a waiter with a password.
bool TstBillRoad::seedRestaurant(testenv::Workspace &ws)
{
    const QStringList rows = {
        QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI,DEPOY,DEPOI) VALUES ('01','RESTORAN','B',1,'DY01','DI01')"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,0)"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','2',4,0)"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','3',2,0)"),
        QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('YEM','YEMEKLER')"),
        QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('ICE','İÇECEKLER')"),
        QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('TAT','TATLILAR')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,HYERI,KALAN,BARKOD) VALUES "
                       "('K1','KÖFTE','YEM',50,'TL','1',1,100,NULL)"),
        // Cheese by weight ("29" + product + kilograms in ten-thousandths), bread
        // by the loaf ("28" + product).
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,HYERI,KALAN,BARKOD) VALUES "
                       "('P1','PEYNİR','YEM',200,'TL','1',1,20,'2900001')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,HYERI,KALAN,BARKOD) VALUES "
                       "('E1','EKMEK','YEM',5,'TL','1',1,200,'2800002')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,HYERI,KALAN,BARKOD) VALUES "
                       "('I1','AYRAN','ICE',10,'TL','2',2,50,'8690000000028')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,HYERI,KALAN,BARKOD) VALUES "
                       "('C1','ÇAY','ICE',8,'TL','2',2,80,NULL)"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,HYERI,KALAN,BARKOD) VALUES "
                       "('T1','KÜNEFE','TAT',60,'TL','3',3,30,NULL)"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,DEPKODU) VALUES ('05','MEHMET',?,'01')"),
    };
    if (!Seed(rows, PasswordHashBinds(QStringLiteral("4321"))))
        return false;
    // Printers: names per role and group, destinations per workstation.
    WriteConfig(QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01") + GroupPrinterKey(1), QStringLiteral("MUTFAK"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01") + GroupPrinterKey(2), QStringLiteral("BAR"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01") + GroupPrinterKey(3), QStringLiteral("TATLICI"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Adisyon Yazıcısı"), QStringLiteral("KASA"));
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QStringLiteral("MUTFAK"),
                       QStringLiteral("file:") + ws.path(QStringLiteral("mutfak.prn")));
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QStringLiteral("BAR"),
                       QStringLiteral("file:") + ws.path(QStringLiteral("bar.prn")));
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QStringLiteral("KASA"),
                       QStringLiteral("file:") + ws.path(QStringLiteral("kasa.prn")));
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Ağ Yazıcısı Zaman Aşımı (sn)"), QStringLiteral("3"));
    // The scale barcodes and the barcode box; a paid table is free, not dirty.
    WriteConfig(QStringLiteral("Barkod"), QStringLiteral("Barkodlu Terazi Entegrasyonu"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Barkod"), QStringLiteral("Barkod Paneli Gorunsun"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Masa İşlem"), QStringLiteral("Masa Kalkınca Masayı Kirli Statüsüne Koy"), QStringLiteral("0"));
    // The summary menu does not come by the hour: the road presses the same
    // product buttons at any hour it runs at (the summary hours have their own test).
    WriteConfig(QStringLiteral("Menu"), QStringLiteral("Ozet Menu Saat Aralıgında Otomatik Gelsin"), QStringLiteral("0"));
    // The day began yesterday: the Z report closes it.
    return SetProgramDate(zclock::Today().addDays(-1));
}

bool TstBillRoad::showMainWindow()
{
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    m_main = std::make_unique<TFMain>();
    m_main->show();
    return QTest::qWaitFor([this] { return m_main->ShowFinished() || m_main->Terminated(); }, 30000) &&
           m_main->ShowFinished();
}

bool TstBillRoad::touchTable(const QString &table)
{
    return Touch(m_main->RMasa, RowOfKey(m_main->RMasa, table));
}

int TstBillRoad::tileState(const QString &table) const
{
    const int row = RowOfKey(m_main->RMasa, table);
    return row < 0 ? -1 : m_main->RMasa->item(row)->data(Qt::UserRole + 1).toInt();
}

bool TstBillRoad::touchProduct(const QString &groupName, const QString &productName, int times)
{
    return billroad::TouchProduct(*m_main, groupName, productName, times);
}

bool TstBillRoad::scan(const QString &barcode, bool withEnter)
{
    if (!Focus(m_main->EBarkod, kTouch))
        return false;
    QTest::keyClicks(m_main->EBarkod, barcode);
    if (withEnter)
        QTest::keyClick(m_main->EBarkod, Qt::Key_Return);
    else
        QTest::mouseClick(m_main->UEkle, Qt::LeftButton);
    return m_main->EBarkod->text().isEmpty();
}

void TstBillRoad::billFromLoginToZReport()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    m_prompter = ws.prompter();
    QVERIFY(seedRestaurant(ws));
    TcpPrinter dessert;
    QVERIFY(dessert.start());
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QStringLiteral("TATLICI"), dessert.address());
    const QDate businessDay = ProgramDate();
    QString windows;

    // 1. The terminal login: department, waiter and password on the keypad.
    Answer<TFTSLogin>(&windows, [](TFTSLogin &w) -> QString {
        if (!Focus(w.EDepKodu, kTouch) || !PressKeys(w.DigitKeys, QStringLiteral("01")))
            return QStringLiteral("giriş: departman tuşları");
        if (!Focus(w.EGarsonKodu, kTouch) || !PressKeys(w.DigitKeys, QStringLiteral("05")))
            return QStringLiteral("giriş: garson tuşları");
        if (w.DBDepKodu->currentText() != QLatin1String("RESTORAN") || w.DBGarsonKodu->currentText() != QLatin1String("MEHMET"))
            return QStringLiteral("giriş: kutular ") + w.DBDepKodu->currentText() + QLatin1Char('/') + w.DBGarsonKodu->currentText();
        if (!Focus(w.ESifre, kTouch) || !PressKeys(w.DigitKeys, QStringLiteral("4321")))
            return QStringLiteral("giriş: şifre tuşları");
        QTest::mouseClick(w.BtnOk, Qt::LeftButton);
        return w.LoginAccepted() ? QString() : QStringLiteral("giriş reddedildi: ") + w.Lmsg->text();
    }, nullptr);
    QVERIFY2(showMainWindow(), qPrintable(QStringLiteral("ana pencere açılmadı: ") + windows + QLatin1Char('\n') + said()));
    TFMain &w = *m_main;
    QCOMPARE(windows, QStringLiteral("TFTSLogin"));
    QCOMPARE(TestTill().DepartmentCode, QStringLiteral("01"));
    QCOMPARE(TestTill().WaiterCode, QStringLiteral("05"));
    QVERIFY(TestTill().TableServiceMode);

    // 2. The table map: three free tables.
    QCOMPARE(w.MR->currentIndex(), 0);
    QCOMPARE(w.RMasa->count(), 3);
    QCOMPARE(tileState(QStringLiteral("1")), 0);

    // 3. A free table opens the table window: the waiter is chosen, "&Adisyon Aç".
    windows.clear();
    Answer<TFMasaIslem>(&windows, [](TFMasaIslem &t) -> QString {
        if (t.EMasaNo->text() != QLatin1String("1"))
            return QStringLiteral("masa penceresi: masa ") + t.EMasaNo->text();
        const int at = t.CBGarson->findText(QStringLiteral("05:MEHMET"));
        if (at < 0)
            return QStringLiteral("masa penceresi: garson listesinde yok");
        t.CBGarson->setCurrentIndex(at);
        t.EKisiS->setCurrentText(QStringLiteral("3"));
        QTest::mouseClick(t.AdisyonAc, Qt::LeftButton);
        return QString();
    }, &w);
    QVERIFY(touchTable(QStringLiteral("1")));
    QCOMPARE(windows, QStringLiteral("TFMasaIslem"));
    QVERIFY2(FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty(), "masa penceresinden sonra açık adisyon yok");
    QCOMPARE(FDM->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("1"));
    QCOMPARE(FDM->tAdisyon->AsString(QStringLiteral("GARSONKODU")), QStringLiteral("05"));
    QCOMPARE(w.MR->currentIndex(), 1);
    const QString billKey = FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    const QString ofBill = QStringLiteral(" WHERE FISCOUNTER=") + billKey;

    // 4. Products by button: 2 x KÖFTE with the keypad, AYRAN twice, ÇAY, KÜNEFE.
    m_prompter->clear();
    QVERIFY(PressKeys(w.Panel12->findChildren<QToolButton *>(), QStringLiteral("2")));
    QVERIFY2(touchProduct(QStringLiteral("YEMEKLER"), QStringLiteral("KÖFTE")), "ürün düğmesi: KÖFTE");
    QVERIFY2(touchProduct(QStringLiteral("İÇECEKLER"), QStringLiteral("AYRAN"), 2), "ürün düğmesi: AYRAN");
    QVERIFY2(touchProduct(QStringLiteral("İÇECEKLER"), QStringLiteral("ÇAY")), "ürün düğmesi: ÇAY");
    QVERIFY2(touchProduct(QStringLiteral("TATLILAR"), QStringLiteral("KÜNEFE")), "ürün düğmesi: KÜNEFE");
    // By barcode ("Ekle"), then the scale barcodes (Enter): one bread, 1.25 kg cheese.
    QVERIFY2(scan(QStringLiteral("8690000000028"), false), "barkod: AYRAN");
    QVERIFY2(scan(QStringLiteral("2800002123456"), true), "terazi barkodu 28: EKMEK");
    QVERIFY2(scan(QStringLiteral("2900001012500"), true), "terazi barkodu 29: PEYNİR");
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    for (const Sold &s : kSold)
        QVERIFY2(qFuzzyCompare(Number(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR") + ofBill +
                                      QStringLiteral(" AND URUNKODU='") + QLatin1String(s.code) + QLatin1Char('\'')),
                               s.quantity),
                 s.code);
    // The grid shows every product by name, also the lines entered by barcode.
    QStringList shown;
    for (int r = 0; r < w.RDBD->model()->rowCount(); ++r)
        shown << w.RDBD->model()->index(r, 1).data().toString();
    for (const char *name : {"KÖFTE", "AYRAN", "ÇAY", "KÜNEFE", "EKMEK", "PEYNİR"})
        QVERIFY2(shown.contains(QString::fromUtf8(name)), qPrintable(shown.join(QLatin1Char(','))));
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='1'")), QStringLiteral("1"));

    // 5. "Sipariş": each print group's ticket arrives at its printer.
    m_prompter->clear();
    QTest::mouseClick(w.BtnSiparis, Qt::LeftButton);
    QVERIFY2(!m_prompter->messages().join(QLatin1Char('\n')).contains(QStringLiteral("Gönderilemedi")), qPrintable(said()));
    const QByteArray kitchen = ReadFile(ws.path(QStringLiteral("mutfak.prn")));
    const QByteArray bar = ReadFile(ws.path(QStringLiteral("bar.prn")));
    QVERIFY2(kitchen.contains("2,00 " + kKofte) && kitchen.contains("1,25 " + kPeynir) && kitchen.contains("1,00 " + kEkmek),
             kitchen.constData());
    QVERIFY2(!kitchen.contains(kAyran) && !kitchen.contains(kKunefe), kitchen.constData());
    QVERIFY2(bar.contains(kAyran) && bar.contains(kCay) && !bar.contains(kKofte), bar.constData());
    QTRY_VERIFY2(dessert.data.contains(kKunefe), dessert.data.constData());
    QCOMPARE(dessert.jobs, 1);
    QVERIFY(!dessert.data.contains(kKofte) && !dessert.data.contains(kAyran));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR") + ofBill + QStringLiteral(" AND (SIP=0 OR SIP IS NULL)")),
             QStringLiteral("0"));
    // The bill went back to the table; the map shows the order.
    QCOMPARE(w.MR->currentIndex(), 0);
    QCOMPARE(tileState(QStringLiteral("1")), 1);

    // 6. The occupied table opens its bill; "&Adisyon" prints it with a receipt number.
    QVERIFY(touchTable(QStringLiteral("1")));
    QVERIFY2(FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty(), "dolu masa adisyonunu açmadı");
    QCOMPARE(FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER")), billKey);
    m_prompter->clear();
    QTest::mouseClick(w.BtnAdisyon, Qt::LeftButton);
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    QCOMPARE(Sql(QStringLiteral("SELECT FISNO FROM ADISYON") + ofBill), QStringLiteral("1"));
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON") + ofBill), kBillTotal);
    const QByteArray printout = ReadFile(ws.path(QStringLiteral("kasa.prn")));
    QVERIFY2(printout.contains("Fi\x9F No :          1\r"), printout.constData());
    for (const QByteArray &name : {kKofte, kPeynir, kEkmek, kAyran, kCay, kKunefe})
        QVERIFY2(printout.contains(name), (name + " yok:\n" + printout).constData());
    QVERIFY2(printout.contains("453,00"), printout.constData());
    QCOMPARE(tileState(QStringLiteral("1")), 2);
    QCOMPARE(w.MR->currentIndex(), 0);

    // 7. Payment: the table's bill, "&Ödeme Al", 200 in cash and the rest by card.
    QVERIFY(touchTable(QStringLiteral("1")));
    QVERIFY(FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty());
    windows.clear();
    m_prompter->clear();
    m_prompter->yesNo.push_back(false);   // "Faturayı Basmak ...": no invoice
    Answer<TFOdemeRest>(&windows, [](TFOdemeRest &p) -> QString {
        if (!Focus(p.DBEdit1, kTouch))
            return QStringLiteral("ödeme: nakit kutusu");
        QTest::mouseClick(p.KeySil, Qt::LeftButton);
        if (!PressKeys(p.Keys, QStringLiteral("200")))
            return QStringLiteral("ödeme: tuşlar");
        QTest::mouseClick(p.BtnKKarti2, Qt::LeftButton);   // "Bakiye": the rest by card
        if (p.DBEdit2->text() != QLatin1String("253"))
            return QStringLiteral("ödeme: kart kalanı ") + p.DBEdit2->text();
        QTest::mouseClick(p.BtnOk, Qt::LeftButton);
        return p.isVisible() ? QStringLiteral("ödeme alınamadı") : QString();
    }, &w);
    QTest::mouseClick(w.BtnOdemeAl, Qt::LeftButton);
    QCOMPARE(windows, QStringLiteral("TFOdemeRest"));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    QVERIFY2(m_prompter->yesNo.empty(), qPrintable(said()));   // the invoice was offered after the payment
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON") + ofBill), QStringLiteral("Z1"));
    QCOMPARE(Number(QStringLiteral("SELECT ONAKIT FROM ADISYON") + ofBill), kCash);
    QCOMPARE(Number(QStringLiteral("SELECT OKK FROM ADISYON") + ofBill), kBillTotal - kCash);
    // The table is free again on the map.
    QCOMPARE(w.MR->currentIndex(), 0);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='1'")), QStringLiteral("0"));
    QCOMPARE(tileState(QStringLiteral("1")), 0);

    // 8. The X report, and from its window the Z report with its password and question.
    windows.clear();
    m_prompter->clear();
    m_prompter->passwords.push_back(QString(QLatin1String("")));   // X report password: none set
    m_prompter->passwords.push_back(QStringLiteral("738"));          // Z report password
    m_prompter->yesNo.push_back(true);                               // "Adisyonlanız Arsivlenecek; ..."
    QStringList xReport;
    Answer<TFXRaporu>(&windows, [&xReport](TFXRaporu &x) -> QString {
        xReport = x.ReportLines();
        QTest::mouseClick(x.BitBtn1, Qt::LeftButton);   // "Z Raporu"
        QTest::mouseClick(x.BtnVazgec, Qt::LeftButton); // "&Kapat"
        return QString();
    }, &w);
    w.MenuAction(QStringLiteral("XRaporu1"))->trigger();
    QCOMPARE(windows, QStringLiteral("TFXRaporu"));
    QVERIFY2(xReport.join(QLatin1Char('\n')).contains(QStringLiteral("453,00")), qPrintable(xReport.join(QLatin1Char('\n'))));
    const QStringList messages = m_prompter->messages();
    QVERIFY2(messages.contains(QStringLiteral("Z Raporu Tamamlandı...")), qPrintable(said()));
    QVERIFY2(!messages.join(QLatin1Char('\n')).contains(QStringLiteral("Alınamadı")), qPrintable(said()));

    // 9. The database after the day close.
    // The bill and its lines went to the archive, with every product by name.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON")), QStringLiteral("0"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")), QStringLiteral("0"));
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM FISARSIV") + ofBill), QStringLiteral("Z1"));
    QCOMPARE(Sql(QStringLiteral("SELECT FISNO FROM FISARSIV") + ofBill), QStringLiteral("1"));
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM FISARSIV") + ofBill), kBillTotal);
    QCOMPARE(Number(QStringLiteral("SELECT SUM(ADET*BIRIMFIYAT) FROM FSSTRARV") + ofBill), kBillTotal);
    QCOMPARE(Number(QStringLiteral("SELECT SUM(TUTAR) FROM FSSTRARV") + ofBill), kBillTotal);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM FSSTRARV") + ofBill + QStringLiteral(" AND (YAZ=0 OR YAZ IS NULL)")),
             QStringLiteral("0"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM FSSTRARV LEFT JOIN URUN ON URUN.KODU=FSSTRARV.URUNKODU WHERE "
                                "FSSTRARV.FISCOUNTER=") + billKey + QStringLiteral(" AND (URUN.ADI IS NULL OR URUN.ADI='')")),
             QStringLiteral("0"));
    // Stock: two slips of sales (food from the food depot, the rest from the
    // drink depot), their lines the sold quantities; the stock itself fell
    // once, when the products went on the bill.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM URUNFIS WHERE ISLEMTURU='SATIS'")), QStringLiteral("2"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM URUNFIS WHERE CDEPART='DY01'")), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM URUNFIS WHERE CDEPART='DI01'")), QStringLiteral("1"));
    QCOMPARE(Number(QStringLiteral("SELECT SUM(TOPLAM) FROM URUNFIS")), kBillTotal);
    for (const Sold &s : kSold) {
        const QString code = QLatin1String(s.code);
        QVERIFY2(qFuzzyCompare(Number(QStringLiteral("SELECT SUM(ADET) FROM URUNISL WHERE KODU='") + code + QLatin1Char('\'')),
                               s.quantity),
                 qPrintable(QStringLiteral("URUNISL ") + code));
        QVERIFY2(qFuzzyCompare(Number(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='") + code + QLatin1Char('\'')),
                               s.stockBefore - s.quantity),
                 qPrintable(QStringLiteral("URUN.KALAN ") + code));
    }
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM URUNISL WHERE CDEPART='DY01' AND KODU IN ('K1','P1','E1')")),
             QStringLiteral("3"));
    // The business date moved on by one day and the receipt numbers start again.
    QCOMPARE(ProgramDate(), businessDay.addDays(1));
    QCOMPARE(Sql(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='AdisyonFisNo 01'")), QStringLiteral("1"));
    QCOMPARE(QDir(TZReport::ZReportFolder()).entryList({QStringLiteral("*.ZRP")}).size(), 1);

    // 10. The window goes on into the new day: the map shows the free tables,
    //     and the first bill of the day takes receipt number 1 again.
    QCOMPARE(w.MR->currentIndex(), 0);
    QCOMPARE(w.RMasa->count(), 3);
    QCOMPARE(tileState(QStringLiteral("1")), 0);
    windows.clear();
    Answer<TFMasaIslem>(&windows, [](TFMasaIslem &t) -> QString {
        t.CBGarson->setCurrentIndex(t.CBGarson->findText(QStringLiteral("05:MEHMET")));
        QTest::mouseClick(t.AdisyonAc, Qt::LeftButton);
        return QString();
    }, &w);
    QVERIFY(touchTable(QStringLiteral("2")));
    QCOMPARE(windows, QStringLiteral("TFMasaIslem"));
    QVERIFY2(FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty(), "yeni günün adisyonu açılmadı");
    const QString nextBill = QStringLiteral(" WHERE FISCOUNTER=") + FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    QVERIFY(nextBill != ofBill);
    // Its first line by barcode, the same barcode again onto that line.
    QVERIFY2(scan(QStringLiteral("8690000000028"), false) && scan(QStringLiteral("8690000000028"), true), "yeni gün: barkod");
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR") + nextBill), QStringLiteral("1"));
    QCOMPARE(w.RDBD->model()->index(0, 1).data().toString(), QStringLiteral("AYRAN"));
    m_prompter->clear();
    QFile::remove(ws.path(QStringLiteral("kasa.prn")));
    QTest::mouseClick(w.BtnAdisyon, Qt::LeftButton);
    QVERIFY2(m_prompter->messages().size() == 1, qPrintable(said()));   // the bar's ticket
    QCOMPARE(Sql(QStringLiteral("SELECT FISNO FROM ADISYON") + nextBill), QStringLiteral("1"));
    const QByteArray nextPrintout = ReadFile(ws.path(QStringLiteral("kasa.prn")));
    QVERIFY2(nextPrintout.contains(" " + kAyran + "                   2,00     20,00"), nextPrintout.constData());
    QCOMPARE(TDDSet::ToDate(Sql(QStringLiteral("SELECT TARIH FROM ADISYON") + nextBill)), businessDay.addDays(1));
    QCOMPARE(tileState(QStringLiteral("2")), 2);
    QVERIFY(!m_terminated);
}

bool TstBillRoad::signIn(QString *windows)
{
    Answer<TFTSLogin>(windows, [](TFTSLogin &w) -> QString {
        if (!Focus(w.EDepKodu, kTouch) || !PressKeys(w.DigitKeys, QStringLiteral("01")) || !Focus(w.EGarsonKodu, kTouch) ||
            !PressKeys(w.DigitKeys, QStringLiteral("05")) || !Focus(w.ESifre, kTouch) || !PressKeys(w.DigitKeys, QStringLiteral("4321")))
            return QStringLiteral("giriş: tuşlar");
        QTest::mouseClick(w.BtnOk, Qt::LeftButton);
        return w.LoginAccepted() ? QString() : QStringLiteral("giriş reddedildi: ") + w.Lmsg->text();
    }, nullptr);
    return showMainWindow();
}

bool TstBillRoad::openTable(const QString &table, QString *windows)
{
    Answer<TFMasaIslem>(windows, [](TFMasaIslem &t) -> QString {
        t.CBGarson->setCurrentIndex(t.CBGarson->findText(QStringLiteral("05:MEHMET")));
        QTest::mouseClick(t.AdisyonAc, Qt::LeftButton);
        return QString();
    }, m_main.get());
    return touchTable(table) && FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty() &&
           FDM->tAdisyon->AsString(QStringLiteral("MASANO")) == table;
}

bool TstBillRoad::chooseLine(const QString &productName)
{
    QTableView *grid = m_main->RDBD;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        const QModelIndex i = grid->model()->index(r, 1);
        if (i.data().toString() != productName)
            continue;
        const QRect cell = grid->visualRect(i);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        return FDM->tAdsSatir->RecNo() == r;
    }
    return false;
}

bool TstBillRoad::payInCash(const QString &table, const QString &amount, QString *windows)
{
    if (!touchTable(table) || !FDM->tAdisyon->Active() || FDM->tAdisyon->IsEmpty())
        return false;
    m_prompter->yesNo.push_back(false);   // no invoice
    Answer<TFOdemeRest>(windows, [amount](TFOdemeRest &p) -> QString {
        if (!Focus(p.DBEdit1, kTouch))
            return QStringLiteral("ödeme: nakit kutusu");
        QTest::mouseClick(p.KeySil, Qt::LeftButton);
        if (!PressKeys(p.Keys, amount))
            return QStringLiteral("ödeme: tuşlar");
        QTest::mouseClick(p.BtnOk, Qt::LeftButton);
        return p.isVisible() ? QStringLiteral("ödeme alınamadı") : QString();
    }, m_main.get());
    QTest::mouseClick(m_main->BtnOdemeAl, Qt::LeftButton);
    return Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE MASANO=") + SQLQuote(table)) == QLatin1String("0");
}

// A hotel guest's bill on table 2: three KÖFTE and two AYRAN; one KÖFTE is
// returned through "İade", the AYRAN line goes to table 3 through "Aktar";
// the guest's room is set and the bill button applies the discount table
// (10 % on food for the guest's agency). Both bills are paid in cash, and the
// X report, the Z report's archive and the stock agree with what was paid.
void TstBillRoad::discountReturnAndMoveBeforePayment()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    m_prompter = ws.prompter();
    QVERIFY(seedRestaurant(ws));
    QVERIFY(Seed({QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('YEM','YEMEK')"),
                  QStringLiteral("UPDATE URUN SET GGRUP='YEM' WHERE GRUP='YEM'"),
                  QStringLiteral("INSERT INTO CIN (KNO,ODANO,ACENTA,CCTYPE,PAN) VALUES (501,'101','TUI','VIP','BB')"),
                  QStringLiteral("INSERT INTO INDTANIM (INDID,INDADI,INDORAN,ONCELIGI,URUNGRUBU,ACENTA) VALUES "
                                 "(1,'TUI YEMEK',10,1,'YEM,','TUI,')")}));
    WriteConfig(QStringLiteral("Folyo"), QStringLiteral("Folyo Indirimlerini Indirim Tablosundan Hesapla"), QStringLiteral("1"));
    QString windows;
    QVERIFY2(signIn(&windows), qPrintable(windows + QLatin1Char('\n') + said()));
    TFMain &w = *m_main;

    // 1. Table 2: 3 x KÖFTE and 2 x AYRAN.
    QVERIFY(openTable(QStringLiteral("2"), &windows));
    const QString ofBill = QStringLiteral(" WHERE FISCOUNTER=") + FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    m_prompter->clear();
    QVERIFY(PressKeys(w.Panel12->findChildren<QToolButton *>(), QStringLiteral("3")));
    QVERIFY(touchProduct(QStringLiteral("YEMEKLER"), QStringLiteral("KÖFTE")));
    QVERIFY(PressKeys(w.Panel12->findChildren<QToolButton *>(), QStringLiteral("2")));
    QVERIFY(touchProduct(QStringLiteral("İÇECEKLER"), QStringLiteral("AYRAN")));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));

    // 2. "İade": one KÖFTE back on the return window's keypad.
    QVERIFY(chooseLine(QStringLiteral("KÖFTE")));
    windows.clear();
    Answer<TFIade>(&windows, [](TFIade &r) -> QString {
        if (!PressKeys(r.Keys, QStringLiteral("1")))
            return QStringLiteral("iade: tuşlar");
        QTest::mouseClick(r.BtnOk, Qt::LeftButton);
        return r.isVisible() ? QStringLiteral("iade alınmadı") : QString();
    }, &w);
    QTest::mouseClick(w.BtnIade, Qt::LeftButton);
    QCOMPARE(windows, QStringLiteral("TFIade"));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    QCOMPARE(Number(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR") + ofBill + QStringLiteral(" AND URUNKODU='K1'")), 2.0);
    QCOMPARE(Number(QStringLiteral("SELECT ADET FROM ADSIADE")), -1.0);
    QCOMPARE(Number(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='K1'")), 98.0);

    // 3. "Aktar": the AYRAN line whole to table 3, opened by the move.
    QVERIFY(chooseLine(QStringLiteral("AYRAN")));
    windows.clear();
    m_prompter->yesNo.push_back(true);   // "3 Nolu Masa Şu Anda Açık Değil ; Açmak İster misiniz ?"
    Answer<TFUrunAktar>(&windows, [](TFUrunAktar &a) -> QString {
        a.DBMasaNo->setCurrentIndex(a.DBMasaNo->findText(QStringLiteral("3")));
        a.CBHepsi->setChecked(true);
        if (a.LB->count() != 1 || a.LB->item(0)->text() != QLatin1String("2 x AYRAN"))
            return QStringLiteral("aktar: liste ") + (a.LB->count() ? a.LB->item(0)->text() : QString());
        QTest::mouseClick(a.BitBtn1, Qt::LeftButton);
        return a.isVisible() ? QStringLiteral("aktarılmadı") : QString();
    }, &w);
    QTest::mouseClick(w.BtnAktar, Qt::LeftButton);
    QCOMPARE(windows, QStringLiteral("TFUrunAktar"));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR") + ofBill + QStringLiteral(" AND URUNKODU='I1'")), QStringLiteral("0"));
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE MASANO='3'")), 20.0);
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON") + ofBill), 100.0);

    // 4. The kitchen gets the order; the guest's room is set on the bill (as
    //    the room window would), and the bill button applies the discount table.
    QTest::mouseClick(w.BtnSiparis, Qt::LeftButton);
    EXEC(QStringLiteral("UPDATE ADISYON SET MKNO=501,MODANO='101'") + ofBill);
    QVERIFY(touchTable(QStringLiteral("2")));
    m_prompter->clear();
    QTest::mouseClick(w.BtnAdisyon, Qt::LeftButton);
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    QCOMPARE(Sql(QStringLiteral("SELECT MIN(INDID) FROM ADSSATIR") + ofBill), QStringLiteral("1#"));
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON") + ofBill), 90.0);
    const QByteArray printout = ReadFile(ws.path(QStringLiteral("kasa.prn")));
    QVERIFY2(printout.contains("90,00"), printout.constData());

    // 5. Both bills paid in cash: 90 and 20.
    windows.clear();
    QVERIFY2(payInCash(QStringLiteral("2"), QStringLiteral("90"), &windows), qPrintable(windows + QLatin1Char('\n') + said()));
    QVERIFY(touchTable(QStringLiteral("3")));
    QTest::mouseClick(w.BtnAdisyon, Qt::LeftButton);
    QVERIFY2(payInCash(QStringLiteral("3"), QStringLiteral("20"), &windows), qPrintable(windows + QLatin1Char('\n') + said()));
    QCOMPARE(Number(QStringLiteral("SELECT SUM(ONAKIT) FROM ADISYON")), 110.0);

    // 6. The X report, then the Z report: the day's sales are what was paid.
    windows.clear();
    m_prompter->clear();
    m_prompter->passwords.push_back(QString(QLatin1String("")));
    m_prompter->passwords.push_back(QStringLiteral("738"));
    m_prompter->yesNo.push_back(true);
    QStringList xReport;
    Answer<TFXRaporu>(&windows, [&xReport](TFXRaporu &x) -> QString {
        xReport = x.ReportLines();
        QTest::mouseClick(x.BitBtn1, Qt::LeftButton);
        QTest::mouseClick(x.BtnVazgec, Qt::LeftButton);
        return QString();
    }, &w);
    w.MenuAction(QStringLiteral("XRaporu1"))->trigger();
    QVERIFY2(xReport.join(QLatin1Char('\n')).contains(QStringLiteral("110,00")), qPrintable(xReport.join(QLatin1Char('\n'))));
    QVERIFY2(m_prompter->messages().contains(QStringLiteral("Z Raporu Tamamlandı...")), qPrintable(said()));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON")), QStringLiteral("0"));
    QCOMPARE(Number(QStringLiteral("SELECT SUM(TOPLAM) FROM FISARSIV")), 110.0);
    QCOMPARE(Number(QStringLiteral("SELECT SUM(ONAKIT) FROM FISARSIV")), 110.0);
    QCOMPARE(Number(QStringLiteral("SELECT SUM(STOPLAM) FROM FISARSIV")), 110.0);
    // The archived lines keep the sold quantities at their prices (the
    // archive does not carry the line discounts): 2 KÖFTE and 2 AYRAN.
    QCOMPARE(Number(QStringLiteral("SELECT SUM(TUTAR) FROM FSSTRARV")), 120.0);
    QCOMPARE(Number(QStringLiteral("SELECT SUM(ADET) FROM FSSTRARV WHERE URUNKODU='K1'")), 2.0);
    QCOMPARE(Number(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='K1'")), 98.0);
    QCOMPARE(Number(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='I1'")), 48.0);
    QVERIFY(!m_terminated);
}

// Hotel integration: the waiter puts two KÖFTE and an AYRAN on table 1 and
// sends the order; at the payment button the room-charge window opens, the
// guest holds the room card to the reader (its message arrives in two parts),
// the folio is found by the card's slot, 30 is taken in cash and the rest goes
// to the folio; the bill is numbered, posted, printed and closed.
void TstBillRoad::roomChargeByCardReader()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    m_prompter = ws.prompter();
    QVERIFY(seedRestaurant(ws));
    ptypeer::Pty reader;
    QVERIFY(reader.ok());
    QVERIFY(Seed({QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('YEM','YEMEK')"),
                  QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('ICE','ICECEK')"),
                  QStringLiteral("UPDATE URUN SET GGRUP=GRUP"),
                  QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA) VALUES (9999,'T9999','NAKİT','SOLD')"),
                  QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,MADI2,KONAKLAMA,ACENTA,PAN,MKARTNO2) VALUES "
                                 "(501,'101','AYŞE KAYA','MEHMET KAYA','SOLD','TUI','BB','1234567')")}));
    WriteConfig(QStringLiteral("Entegrasyon"), QStringLiteral("Otel/Restoran/Uye (0/1/2)"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Masa İşlem"), QStringLiteral("Adisyon Yazdırdıktan Sonra Ödeme Alınabilsin"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Fatura"), QStringLiteral("Peşin Ödemede Otomatik Fatura"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Okuyucu"), QStringLiteral("Yok:0/Hafele:1/Mifare:2/RfID:3/ICCARD:4"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Hafele"), QStringLiteral(" Okuyucu Aktif"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Haefele Okuyucu"), QStringLiteral("Port"), QStringLiteral("COM3"));
    WriteStationConfig(QStringLiteral("Seri Portlar"), QStringLiteral("COM3"), reader.device());
    QString windows;
    QVERIFY2(signIn(&windows), qPrintable(windows + QLatin1Char('\n') + said()));
    TFMain &w = *m_main;
    QCOMPARE(TestSettings().IntegrationMode, QStringLiteral("0"));

    QVERIFY(openTable(QStringLiteral("1"), &windows));
    const int key = FDM->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    const QString ofBill = QStringLiteral(" WHERE FISCOUNTER=") + QString::number(key);
    QVERIFY(touchProduct(QStringLiteral("YEMEKLER"), QStringLiteral("KÖFTE"), 2));
    QVERIFY(touchProduct(QStringLiteral("İÇECEKLER"), QStringLiteral("AYRAN")));
    QTest::mouseClick(w.BtnSiparis, Qt::LeftButton);
    QVERIFY(touchTable(QStringLiteral("1")));
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON") + ofBill), 110.0);

    m_prompter->clear();
    windows.clear();
    Answer<TFOdemeOdaNo>(&windows, [&reader](TFOdemeOdaNo &p) -> QString {
        if (!p.PHafele->isVisible() || p.LComPort->text() != QLatin1String("COM3 Aktif"))
            return QStringLiteral("oda: okuyucu açılmadı ") + p.LComPort->text();
        const QByteArray card = ptypeer::CardMessage("0001234567");
        reader.write(card.left(12));
        QTest::qWait(30);
        reader.write(card.mid(12));
        if (!QTest::qWaitFor([&p] { return p.EMADI2->text() == QStringLiteral("AYŞE KAYA"); }, 5000))
            return QStringLiteral("oda: kart okunmadı ") + p.EKartNo->text() + QLatin1Char(' ') + p.DBMODANO->text();
        if (p.DBMODANO->text() != QLatin1String("101") || p.LFKisiSira->value() != 2)
            return QStringLiteral("oda: hesap ") + p.DBMODANO->text();
        if (!Focus(p.DBNAKIT, kTouch))
            return QStringLiteral("oda: nakit kutusu");
        QTest::mouseClick(p.KeySil, Qt::LeftButton);
        if (!PressKeys(p.Keys, QStringLiteral("30")))
            return QStringLiteral("oda: tuşlar");
        QTest::mouseClick(p.SBFolyoKalan, Qt::LeftButton);
        if (p.DBFOLYO->text() != QLatin1String("80,00"))
            return QStringLiteral("oda: folyo ") + p.DBFOLYO->text();
        QTest::mouseClick(p.BtnYaz, Qt::LeftButton);
        return p.isVisible() ? QStringLiteral("oda: ödeme alınmadı") : QString();
    }, m_main.get());
    QTest::mouseClick(w.BtnOdemeAl, Qt::LeftButton);
    QVERIFY2(windows == QLatin1String("TFOdemeOdaNo"), qPrintable(windows + QLatin1Char('\n') + said()));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(m_prompter->messages().join(QLatin1Char('\n'))));
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON") + ofBill), QStringLiteral("Z1"));
    QVERIFY(Number(QStringLiteral("SELECT FISNO FROM ADISYON") + ofBill) > 0);
    QCOMPARE(Sql(QStringLiteral("SELECT TUR FROM ADISYON") + ofBill), QStringLiteral("SATIS"));
    QCOMPARE(Number(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=501 AND KISINO='2' AND ADISYON=") + QString::number(key)), 80.0);
    QCOMPARE(Number(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=9999 AND ADISYON=") + QString::number(key)), 30.0);
    QCOMPARE(Number(QStringLiteral("SELECT MUSTERIBAKIYE FROM ADISYON") + ofBill), 80.0);
    // The bill went to the bill printer, and the table is free for the next guest.
    QVERIFY(ReadFile(ws.path(QStringLiteral("kasa.prn"))).contains("110,00"));
    QCOMPARE(tileState(QStringLiteral("1")), 0);
    QVERIFY(!m_terminated);
}

// A fast-sale counter: a prepaid card is sold through "Kart Satış" with 100
// loaded on it; a bill of KÖFTE, AYRAN and ÇAY (68) is paid in cash with 100
// handed over (change 32); a KÜNEFE (60) is charged to the card read by its
// number in the payment window. The X report, the Z report's archive, the
// card's balance and the till's movements agree with what was paid.
void TstBillRoad::fastSaleCashAndPrepaidCard()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    m_prompter = ws.prompter();
    QVERIFY(seedRestaurant(ws));
    // The departments sell at the counter, without table service.
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif"), QStringLiteral("2"));
    QString windows;
    QVERIFY2(signIn(&windows), qPrintable(windows + QLatin1Char('\n') + said()));
    TFMain &w = *m_main;
    QVERIFY(!TestTill().TableServiceMode);
    QVERIFY(FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty());

    // 1. "Kart Satış": a card with 100 loaded on it.
    windows.clear();
    m_prompter->clear();
    Answer<TFMustC>(&windows, [](TFMustC &c) -> QString {
        if (c.CurrentPage() != TStdDataWindow::RecordPage)
            return QStringLiteral("kart: kayıt sayfası yok");
        c.tDBG->SetValue(QStringLiteral("KODU"), QStringLiteral("MISAFIR"));
        c.tDBG->SetValue(QStringLiteral("UNVAN"), QStringLiteral("Kartlı Misafir"));
        c.tDBG->SetValue(QStringLiteral("KARTNO"), QStringLiteral("5005"));
        c.tDBG->SetValue(QStringLiteral("ODEME"), 100);
        c.BtnKaydetClick();
        return c.isVisible() ? QStringLiteral("kart kaydedilmedi") : QString();
    }, &w);
    w.MenuAction(QStringLiteral("KartSat1"))->trigger();
    QCOMPARE(windows, QStringLiteral("TFMustC"));
    QVERIFY2(m_prompter->messages().contains(cards::LoadedText()), qPrintable(said()));
    const int card = Sql(QStringLiteral("SELECT MUSTERIID FROM MUSTERI WHERE KARTNO='5005'")).toInt();
    QVERIFY(card > 0);
    QCOMPARE(cards::Balance(card), 100.0);

    // 2. KÖFTE, AYRAN and ÇAY on the counter bill, paid in cash: 100 handed over.
    const int first = FDM->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    m_prompter->clear();
    QVERIFY(touchProduct(QStringLiteral("YEMEKLER"), QStringLiteral("KÖFTE")));
    QVERIFY(touchProduct(QStringLiteral("İÇECEKLER"), QStringLiteral("AYRAN")));
    QVERIFY(touchProduct(QStringLiteral("İÇECEKLER"), QStringLiteral("ÇAY")));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    windows.clear();
    QString change;
    Answer<TFOdemeFastF>(&windows, [&change](TFOdemeFastF &p) -> QString {
        const int hundred = 6;
        if (p.TCVPara->tabText(hundred) != QLatin1String("100"))
            return QStringLiteral("ödeme: para sekmesi");
        QTest::mouseClick(p.TCVPara, Qt::LeftButton, {}, p.TCVPara->tabRect(hundred).center());
        QTest::mouseClick(p.SpeedButton4, Qt::LeftButton);
        change = p.DBText1->text();
        QTest::mouseClick(p.BtnOk, Qt::LeftButton);
        return p.isVisible() ? QStringLiteral("ödeme alınamadı") : QString();
    }, &w);
    QTest::mouseClick(w.BtnOdemeAl, Qt::LeftButton);
    QCOMPARE(windows, QStringLiteral("TFOdemeFastF"));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    QCOMPARE(change, QStringLiteral("32,00"));
    const QString ofFirst = QStringLiteral(" WHERE FISCOUNTER=") + QString::number(first);
    QCOMPARE(Number(QStringLiteral("SELECT ONAKIT FROM ADISYON") + ofFirst), 68.0);
    QCOMPARE(Number(QStringLiteral("SELECT VPARA FROM ADISYON") + ofFirst), 100.0);
    QVERIFY(Sql(QStringLiteral("SELECT MASANO FROM ADISYON") + ofFirst).startsWith(QLatin1Char('Z')));
    // The next counter bill is open.
    QVERIFY(FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty());
    const int second = FDM->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    QVERIFY(second != first);

    // 3. A KÜNEFE charged to the card, read by its number in the payment window.
    QVERIFY(touchProduct(QStringLiteral("TATLILAR"), QStringLiteral("KÜNEFE")));
    windows.clear();
    m_prompter->clear();
    m_prompter->inputs.push_back(QStringLiteral("5005"));
    QString credit;
    Answer<TFOdemeFastF>(&windows, [&credit](TFOdemeFastF &p) -> QString {
        QTest::mouseClick(p.BtnKartOku, Qt::LeftButton);
        credit = p.LMusteriAdi->text();
        QTest::mouseClick(p.SpeedButton30, Qt::LeftButton);
        QTest::mouseClick(p.BtnOk, Qt::LeftButton);
        return p.isVisible() ? QStringLiteral("kart ödemesi alınamadı") : QString();
    }, &w);
    QTest::mouseClick(w.BtnOdemeAl, Qt::LeftButton);
    QCOMPARE(windows, QStringLiteral("TFOdemeFastF"));
    QVERIFY2(credit.contains(QStringLiteral("Kalan Kredi : 100,00")), qPrintable(credit));
    const QString ofSecond = QStringLiteral(" WHERE FISCOUNTER=") + QString::number(second);
    QCOMPARE(Number(QStringLiteral("SELECT OACIK FROM ADISYON") + ofSecond), 60.0);
    QCOMPARE(Number(QStringLiteral("SELECT BORC FROM MUSTISL WHERE ACOUNTER=") + QString::number(second)), 60.0);
    QCOMPARE(cards::Balance(card), 40.0);
    // The parts add up to each closed bill's total.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE MASANO LIKE 'Z%' AND "
                                "ABS(ONAKIT+OKK+OTICKET+OTICKET2+OTICKET3+OTICKET4+OACIK-TOPLAM)>0.001")),
             QStringLiteral("0"));

    // 4. The counter's next bill, still empty, goes with "Ödeme Al" (the Z
    //    report takes no day with an open bill); then the X report and the Z
    //    report: the day's sales are what was paid.
    const int third = FDM->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    QTest::mouseClick(w.BtnOdemeAl, Qt::LeftButton);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER=") + QString::number(third)), QStringLiteral("0"));
    windows.clear();
    m_prompter->clear();
    m_prompter->passwords.push_back(QString(QLatin1String("")));
    m_prompter->passwords.push_back(QStringLiteral("738"));
    m_prompter->yesNo.push_back(true);
    QStringList xReport;
    Answer<TFXRaporu>(&windows, [&xReport](TFXRaporu &x) -> QString {
        xReport = x.ReportLines();
        QTest::mouseClick(x.BitBtn1, Qt::LeftButton);
        QTest::mouseClick(x.BtnVazgec, Qt::LeftButton);
        return QString();
    }, &w);
    w.MenuAction(QStringLiteral("XRaporu1"))->trigger();
    const QString x = xReport.join(QLatin1Char('\n'));
    QVERIFY2(x.contains(QStringLiteral("128,00")) && x.contains(QStringLiteral("68,00")) && x.contains(QStringLiteral("60,00")),
             qPrintable(x));
    QVERIFY2(m_prompter->messages().contains(QStringLiteral("Z Raporu Tamamlandı...")), qPrintable(said()));
    QCOMPARE(Number(QStringLiteral("SELECT SUM(TOPLAM) FROM FISARSIV")), 128.0);
    QCOMPARE(Number(QStringLiteral("SELECT SUM(ONAKIT) FROM FISARSIV")), 68.0);
    QCOMPARE(Number(QStringLiteral("SELECT SUM(OACIK) FROM FISARSIV")), 60.0);
    // The till: the card's load is money in; the card's spending is not.
    QCOMPARE(Number(QStringLiteral("SELECT SUM(TOPLAM) FROM MVKASA")), 100.0);
    QCOMPARE(cards::Balance(card), 40.0);
    QVERIFY(!m_terminated);
}

// The catalogue and the front office: a product added in the product editor
// ("Ürün Kart ve Grupları") is on the product buttons once the department is
// set up again ("Departman Değiştir"), with its group's first code and the
// first revenue group; the waiter sells it on table 1, the cashier chooses a
// hand-selectable rule for the bill (a 5-letter reason refused, a 6-letter
// one taken), the bill button applies it with the guest's stay, the invoice
// card splits the bill in two printed parts, the member search puts a
// member's rate on table 2's bill, and both bills are paid.
void TstBillRoad::catalogueDiscountChoiceAndSplitBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    m_prompter = ws.prompter();
    QVERIFY(seedRestaurant(ws));
    QVERIFY(Seed({QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('YEM','YEMEK')"),
                  QStringLiteral("UPDATE URUN SET GGRUP='YEM' WHERE GRUP='YEM'"),
                  QStringLiteral("INSERT INTO CIN (KNO,ODANO,ACENTA,CCTYPE,PAN) VALUES (501,'101','TUI','VIP','BB')"),
                  QStringLiteral("INSERT INTO INDTANIM (INDID,INDADI,INDORAN,URUNGRUBU,POSIND) VALUES (7,'YÖNETİCİ MİSAFİRİ',50,'YEM,',1)"),
                  QStringLiteral("INSERT INTO MISAFIR (MID,ADI,KARTNO,INDORAN) VALUES (3,'AYŞE ŞEN','U-3',10)")}));
    WriteConfig(QStringLiteral("Folyo"), QStringLiteral("Folyo Indirimlerini Indirim Tablosundan Hesapla"), QStringLiteral("1"));
    // The bill prints without the language window (its own test shows it).
    WriteConfig(QStringLiteral("Dil"), QStringLiteral("Adisyon Dil Seçenekleri Sunulsun"), QStringLiteral("0"));
    WriteStationConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("Adisyon Yazicisi"), QStringLiteral("BOLUM"));
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QStringLiteral("BOLUM"),
                       QStringLiteral("file:") + ws.path(QStringLiteral("bolum.prn")));
    QString windows;
    QVERIFY2(signIn(&windows), qPrintable(windows + QLatin1Char('\n') + said()));
    TFMain &w = *m_main;
    // The program's invoice card and language window.
    w.UseBillOutputs(&WindowBillOutputs());

    // 1. The product editor: MERCİMEK in YEMEKLER.
    windows.clear();
    QString code;
    Answer<TFUrunGiris>(&windows, [&code](TFUrunGiris &e) -> QString {
        if (!e.tMaster->Locate(QStringLiteral("KODU"), QStringLiteral("YEM")))
            return QStringLiteral("ürün giriş: grup yok");
        e.DBGrid1->FollowDataSet();
        e.DBNavigator2->BtnClick(TDBNavigator::nbInsert);
        code = e.tDetail->AsString(QStringLiteral("KODU"));
        e.tDetail->SetValue(QStringLiteral("ADI"), QStringLiteral("MERCİMEK"));
        e.tDetail->SetValue(QStringLiteral("FIYAT"), 40);
        e.tDetail->SetValue(QStringLiteral("TURU"), QStringLiteral("1"));
        e.tDetail->SetValue(QStringLiteral("HYERI"), 1);
        e.tDetail->SetValue(QStringLiteral("KALAN"), 10);
        e.DBNavigator2->BtnClick(TDBNavigator::nbPost);
        const bool posted = e.tDetail->GetState() == TDDSet::dsBrowse;
        QTest::mouseClick(e.BitBtn1, Qt::LeftButton);
        return posted ? QString() : QStringLiteral("ürün giriş: kaydedilmedi");
    }, &w);
    w.MenuAction(QStringLiteral("rnKartveGruplar1"))->trigger();
    QCOMPARE(windows, QStringLiteral("TFUrunGiris"));
    QCOMPARE(code, QStringLiteral("YEM000"));
    QCOMPARE(Sql(QStringLiteral("SELECT GGRUP FROM URUN WHERE KODU='YEM000'")), QStringLiteral("YEM"));

    // 2. The department set up again: the new product has its button.
    windows.clear();
    Answer<TFTSLogin>(&windows, [](TFTSLogin &l) -> QString {
        if (!Focus(l.EDepKodu, kTouch) || !PressKeys(l.DigitKeys, QStringLiteral("01")) || !Focus(l.EGarsonKodu, kTouch) ||
            !PressKeys(l.DigitKeys, QStringLiteral("05")) || !Focus(l.ESifre, kTouch) || !PressKeys(l.DigitKeys, QStringLiteral("4321")))
            return QStringLiteral("giriş: tuşlar");
        QTest::mouseClick(l.BtnOk, Qt::LeftButton);
        return l.LoginAccepted() ? QString() : QStringLiteral("giriş reddedildi: ") + l.Lmsg->text();
    }, &w);
    w.MenuAction(QStringLiteral("DepartmanDeitir1"))->trigger();
    QVERIFY2(windows == QLatin1String("TFTSLogin"), qPrintable(windows));

    // 3. Table 1: two MERCİMEK by their new button and an AYRAN.
    windows.clear();
    QVERIFY(openTable(QStringLiteral("1"), &windows));
    const QString ofBill = QStringLiteral(" WHERE FISCOUNTER=") + FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    m_prompter->clear();
    QVERIFY(touchProduct(QStringLiteral("YEMEKLER"), QStringLiteral("MERCİMEK"), 2));
    QVERIFY(touchProduct(QStringLiteral("İÇECEKLER"), QStringLiteral("AYRAN")));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    QCOMPARE(Number(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR") + ofBill + QStringLiteral(" AND URUNKODU='YEM000'")), 2.0);
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON") + ofBill), 90.0);
    QTest::mouseClick(w.BtnSiparis, Qt::LeftButton);
    QCOMPARE(Number(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='YEM000'")), 8.0);

    // 4. The hand choice (as the room payment's "İndirim Seç" opens it): the
    //    reason typed on its keys, five letters refused, six taken.
    QVERIFY(touchTable(QStringLiteral("1")));
    windows.clear();
    m_prompter->clear();
    QStringList refusal;
    Answer<TFIndSec>(&windows, [this, &refusal](TFIndSec &s) -> QString {
        if (s.TINDTANIM->RecordCount() != 1 || !PressKeys(s.Keys, QStringLiteral("PATRO")))
            return QStringLiteral("indirim seç: liste veya tuşlar");
        QTest::mouseClick(s.BtnSec, Qt::LeftButton);
        refusal = m_prompter->messages();
        if (!s.isVisible() || !PressKeys(s.Keys, QStringLiteral("N")))
            return QStringLiteral("indirim seç: kısa sebep kabul edildi");
        QTest::mouseClick(s.BtnSec, Qt::LeftButton);
        return s.isVisible() ? QStringLiteral("indirim seçilmedi") : QString();
    }, &w);
    QCOMPARE(OpenDiscountChoice(), 1);
    QCOMPARE(windows, QStringLiteral("TFIndSec"));
    QCOMPARE(refusal, QStringList{QStringLiteral("İndirim Sebebini Yazınız \rLütfen En Az 6 Harf Giriniz")});
    QCOMPARE(m_prompter->lastMessage(), QStringLiteral("YÖNETİCİ MİSAFİRİ Seçilmiştir "));
    QCOMPARE(Sql(QStringLiteral("SELECT SECINDID FROM ADISYON") + ofBill), QStringLiteral("7"));
    QCOMPARE(Sql(QStringLiteral("SELECT INDSEBEP FROM ADISYON") + ofBill), QStringLiteral("PATRON"));

    // 5. The guest's stay on the bill (as the room window sets it); the bill
    //    button applies the table: half off the food, 40 + 10.
    EXEC(QStringLiteral("UPDATE ADISYON SET MKNO=501,MODANO='101'") + ofBill);
    QVERIFY(touchTable(QStringLiteral("1")));
    m_prompter->clear();
    QTest::mouseClick(w.BtnAdisyon, Qt::LeftButton);
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    QCOMPARE(Sql(QStringLiteral("SELECT MIN(INDID) FROM ADSSATIR") + ofBill + QStringLiteral(" AND URUNKODU='YEM000'")),
             QStringLiteral("7"));
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON") + ofBill), 50.0);

    // 6. "&Fatura": the invoice card splits the bill in two; each part printed.
    QVERIFY(touchTable(QStringLiteral("1")));
    windows.clear();
    m_prompter->clear();
    m_prompter->yesNo = {true, true};
    m_prompter->inputs = {QStringLiteral("2")};
    Answer<TFFBilgi>(&windows, [](TFFBilgi &f) -> QString {
        QTest::mouseClick(f.SpeedButton2, Qt::LeftButton);
        return f.isVisible() ? QStringLiteral("fatura bilgisi: bölünmedi") : QString();
    }, &w);
    QTest::mouseClick(w.Btnfatura, Qt::LeftButton);
    QCOMPARE(windows, QStringLiteral("TFFBilgi"));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    QCOMPARE(Number(QStringLiteral("SELECT YTOPLAM FROM ADISYON") + ofBill), 20.0);
    QCOMPARE(Number(QStringLiteral("SELECT ITOPLAM FROM ADISYON") + ofBill), 5.0);
    QVERIFY(ReadFile(ws.path(QStringLiteral("bolum.prn"))).contains("AYRAN"));

    // 7. Table 2: a KÖFTE; "IndSor" finds the member by name and puts 10 % on.
    windows.clear();
    QVERIFY(openTable(QStringLiteral("2"), &windows));
    const QString ofBill2 = QStringLiteral(" WHERE FISCOUNTER=") + FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    QVERIFY(touchProduct(QStringLiteral("YEMEKLER"), QStringLiteral("KÖFTE")));
    windows.clear();
    Answer<TFIndSor>(&windows, [](TFIndSor &s) -> QString {
        if (!PressKeys(s.Keys, QStringLiteral("AYŞE")))
            return QStringLiteral("ind sor: tuşlar");
        QTest::mouseClick(s.BBul, Qt::LeftButton);
        if (s.tDBG->RecordCount() != 1)
            return QStringLiteral("ind sor: üye bulunamadı");
        QTest::mouseClick(s.BitBtn2, Qt::LeftButton);
        return QString();
    }, &w);
    QTest::mouseClick(w.SpeedButton4, Qt::LeftButton);
    QCOMPARE(windows, QStringLiteral("TFIndSor"));
    QCOMPARE(Sql(QStringLiteral("SELECT MUSTERIADI FROM ADISYON") + ofBill2), QStringLiteral("AYŞE ŞEN"));
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON") + ofBill2), 45.0);

    // 8. Both bills paid in cash (the cash payment's invoice, as in the other
    //    roads, without the card).
    QTest::mouseClick(w.BtnSiparis, Qt::LeftButton);
    // (The built-in outputs accept the invoice card.)
    w.UseBillOutputs(nullptr);
    windows.clear();
    QVERIFY2(payInCash(QStringLiteral("1"), QStringLiteral("50"), &windows), qPrintable(windows + QLatin1Char('\n') + said()));
    QVERIFY(touchTable(QStringLiteral("2")));
    QTest::mouseClick(w.BtnAdisyon, Qt::LeftButton);
    QVERIFY2(payInCash(QStringLiteral("2"), QStringLiteral("45"), &windows), qPrintable(windows + QLatin1Char('\n') + said()));
    QCOMPARE(Number(QStringLiteral("SELECT SUM(ONAKIT) FROM ADISYON")), 95.0);
    QVERIFY(!m_terminated);
}

// The handheld terminals and the bill files: a handheld writes a bill of
// table 2 into the database asking for its print; the main window's timer
// sends its orders to the kitchen and the bar, merges its lines, numbers and
// prints it and marks the table; then "Adisyon Dosyasını Gönder" writes the
// open bills to a file and (on yes) takes them out with their tables freed,
// and "Adisyon Dosyasını Al" brings them back with new keys, once only.
void TstBillRoad::handheldOrdersAndBillFiles()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    m_prompter = ws.prompter();
    QVERIFY(seedRestaurant(ws));
    WriteConfig(QStringLiteral("ZODADID"), QStringLiteral("Adisyon ve Sipariş Yazdir"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("ZODADID"), QStringLiteral("Adisyon ve Sipariş Yazdirma Sn Aralığı"), QStringLiteral("1"));
    QString windows;
    QVERIFY2(signIn(&windows), qPrintable(windows + QLatin1Char('\n') + said()));
    TFMain &w = *m_main;
    QVERIFY(w.tSipAd->isActive());

    // 1. A handheld's bill: two köfte lines of one price and an ayran, unsent.
    QVERIFY(Seed({QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,GARSONKODU,DIRTY,TOPLAM,KISI) VALUES "
                                 "(900,'01','2','05',0,0,2)"),
                  QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,GARSONKODU,H,INDORAN,"
                                 "HHOUR) VALUES (900,'K1',1,50,50,0,0,'05',0,0,0)"),
                  QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,GARSONKODU,H,INDORAN,"
                                 "HHOUR) VALUES (900,'K1',2,50,100,0,0,'05',0,0,0)"),
                  QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,GARSONKODU,H,INDORAN,"
                                 "HHOUR) VALUES (900,'I1',1,10,10,0,0,'05',0,0,0)")}));
    // 2. The timer prints it within its interval.
    QVERIFY2(QTest::qWaitFor([] { return Sql(QStringLiteral("SELECT DIRTY FROM ADISYON WHERE FISCOUNTER=900")) == QLatin1String("1"); },
                             15000),
             qPrintable(m_prompter->statusLine[0] + QLatin1Char('\n') + m_prompter->lastMessage()));
    QVERIFY(w.tSipAd->isActive());
    QVERIFY(!ReadFile(ws.path(QStringLiteral("mutfak.prn"))).isEmpty());
    QVERIFY(!ReadFile(ws.path(QStringLiteral("bar.prn"))).isEmpty());
    QVERIFY(!ReadFile(ws.path(QStringLiteral("kasa.prn"))).isEmpty());
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=900")), 2);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=900 AND (SIP=0 OR YAZ=0)")), 0);
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=900")).toDouble(), 160.0);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='2'")), QStringLiteral("2"));
    QVERIFY(QTest::qWaitFor([&] { return tileState(QStringLiteral("2")) != 0; }, 5000));
    w.tSipAd->stop();

    // 3. The open bills to a file, taken out of this installation on yes.
    const QString file = ws.path(QStringLiteral("aktarim/adisyon"));
    QDir().mkpath(ws.path(QStringLiteral("aktarim")));
    ChooseBillFileHook = [file](QWidget *, const QString &) { return file; };
    m_prompter->yesNo.push_back(true);
    w.MenuAction(QStringLiteral("AdisyonDosyasnKaydet1"))->trigger();
    QVERIFY(QFile::exists(file) && QFile::exists(file + QStringLiteral("Str")));
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
    QCOMPARE(Count(QStringLiteral("MASALAR"), QStringLiteral("STATU<>0")), 0);
    QVERIFY(m_prompter->messages().contains(QStringLiteral("Veriler Başarıyla Aktarıldı ve Sistemden Silindi")));

    // 4. The file read back: the bill with a new key and its two lines; read
    //    again, nothing more.
    w.MenuAction(QStringLiteral("AdisyonDosyasnOku1"))->trigger();
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
    const int key = Sql(QStringLiteral("SELECT FISCOUNTER FROM ADISYON")).toInt();
    QVERIFY(key != 900);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=") + QString::number(key)), 2);
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM ADISYON")).toDouble(), 160.0);
    w.MenuAction(QStringLiteral("AdisyonDosyasnOku1"))->trigger();
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
    ChooseBillFileHook = nullptr;
}

// In hotel integration the front desk books a table of an à-la-carte
// restaurant for a guest through "Rezervasyonlar": the day's menu is there,
// the guest's stay is chosen in the dialog (room, name and persons come from
// the stay), the state is set and the reservation saved; the rack shows it
// and the capacity label counts it. A second guest who would overfill the
// restaurant is refused and nothing is saved for him.
void TstBillRoad::restaurantReservationOfAGuest()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    m_prompter = ws.prompter();
    QVERIFY(seedRestaurant(ws));
    const QDate out = zclock::Today().addDays(3);
    QVERIFY(Seed({QStringLiteral("INSERT INTO RESTTANIM (RESTADI,TKISI,TMASA,SIRA,MENU1,MENU2,MENU3,MENU4,MENU5,MENU6,MENU7) "
                                 "VALUES ('BALIK',5,2,1,'Levrek','Levrek','Levrek','Levrek','Levrek','Levrek','Levrek')"),
                  QStringLiteral("INSERT INTO RESTMASA (SALONID,MASANO,KISIS) VALUES (1,'B1',4)"),
                  QStringLiteral("INSERT INTO RESTMASA (SALONID,MASANO,KISIS) VALUES (1,'B2',4)"),
                  QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,COUTTARIHI,KISI,EK,COCUK,COCUK2) VALUES (501,'101','AYŞE KAYA',?,2,0,1,0)"),
                  QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,COUTTARIHI,KISI,EK,COCUK,COCUK2) VALUES (502,'102','ALİ CAN',?,3,0,0,0)")},
                 [out](const QString &s) { return s.contains(QLatin1Char('?')) ? QVariantList{out} : QVariantList(); }));
    WriteConfig(QStringLiteral("Entegrasyon"), QStringLiteral("Otel/Restoran/Uye (0/1/2)"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Restoran"), QStringLiteral("Rezervasyon Sonrası Oto Fis Ver"), QStringLiteral("0"));
    QString windows;
    QVERIFY2(signIn(&windows), qPrintable(windows + QLatin1Char('\n') + said()));
    TFMain &w = *m_main;
    m_prompter->clear();
    windows.clear();
    // Books the guest of `stay` on `table` through the dialog; what went wrong, if anything.
    const auto book = [&windows](TFRestRezerv &r, const QString &table, int stay) -> QString {
        int cell = -1;
        for (int i = 0; i < r.Rack().size(); ++i)
            if (r.Rack().at(i).first == table)
                cell = i;
        if (cell < 0)
            return QStringLiteral("rezervasyon: masa yok ") + table;
        r.PC->setCurrentIndex(0);
        r.DBCMasa->setCurrentCell(cell / 10, cell % 10);
        Answer<TFYeniRez>(&windows, [stay](TFYeniRez &d) -> QString {
            const int index = d.DBLC1->findData(stay);
            if (!d.DBLC1->isVisible() || index < 0)
                return QStringLiteral("kayıt: misafir listesi");
            d.DBLC1->setCurrentIndex(index);
            Q_EMIT d.DBLC1->activated(index);
            d.Durumu->setCurrentIndex(d.Durumu->findText(QStringLiteral("KESIN")));
            QTest::mouseClick(d.BtnPost, Qt::LeftButton);
            // A refused save keeps the dialog open with what was typed.
            if (d.isVisible())
                d.reject();
            return QString();
        }, &r);
        r.YeniRezervasyon1->trigger();
        return QString();
    };
    QString label;
    Answer<TFRestRezerv>(&windows, [&](TFRestRezerv &r) -> QString {
        if (r.DBMenu->toPlainText() != QLatin1String("Levrek") || r.LMasaKisi->text() != QLatin1String("0 / 5"))
            return QStringLiteral("rezervasyon: menü ") + r.DBMenu->toPlainText() + QLatin1Char(' ') + r.LMasaKisi->text();
        QString problem = book(r, QStringLiteral("B1"), 501);
        if (!problem.isEmpty())
            return problem;
        // The second guest's three persons would make six of five.
        problem = book(r, QStringLiteral("B2"), 502);
        if (!problem.isEmpty())
            return problem;
        label = r.LMasaKisi->text() + QLatin1Char('|') + r.DBCMasa->item(0, 0)->text();
        QTest::mouseClick(r.BtnVazgec, Qt::LeftButton);
        return QString();
    }, m_main.get());
    w.MenuAction(QStringLiteral("Rezervasyonlar1"))->trigger();
    QVERIFY2(windows == QLatin1String("TFYeniRezTFYeniRezTFRestRezerv"), qPrintable(windows + QLatin1Char('\n') + said()));
    QCOMPARE(label, QStringLiteral("3 / 5|B1\n101 AYŞE KAYA (2+1) "));
    QCOMPARE(m_prompter->lastMessage(), reservations::FullText());
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM RESTREZERV")), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT KNO FROM RESTREZERV")), QStringLiteral("501"));
    QCOMPARE(Sql(QStringLiteral("SELECT DURUM FROM RESTREZERV")), QStringLiteral("KESIN"));
    QCOMPARE(Sql(QStringLiteral("SELECT YETKILI FROM RESTREZERV")), FSDM->UserCode);
    QVERIFY(!m_terminated);
}

QTEST_MAIN(TstBillRoad)
#include "tst_billroad.moc"
