// The road of a delivery order through the real point-of-sale windows,
// offscreen, on both engines: a waiter of the delivery department signs in at
// the terminal; the telephone rings (a UDP caller-ID sender, the source the
// workstation's settings name); "Paket Siparişi Al" opens the delivery order
// window, which has found the caller's customer card by the number; her last
// order's product goes on the order, a note on the address; "&Siparişe Devam"
// leaves the bill open on the menu page, where a drink is added by its button;
// "Sipariş" sends the kitchen's and the bar's tickets; the delivery table's
// bill is printed and paid in cash; the table is free again. Then what the database holds: the call logged with the
// customer, the bill closed and paid, the stock taken.
#include "tests/common/BillRoadWindows.h"
#include "tests/common/PosTestFixture.h"

#include "core/session/BusinessDate.h"
#include "pos/CallerId.h"
#include "core/base/Clock.h"
#include "pos/Delivery.h"
#include "pos/KitchenOrders.h"
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "ui/pos/TFMain.h"
#include "ui/pos/TFMainWidgets.h"
#include "ui/pos/TFOdemeRest.h"
#include "ui/pos/TFPaketSip.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFTSLogin.h"
#include "ui/pos/TerminalLogin.h"
#include "tests/common/TestEnv.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QUdpSocket>
#include <QtTest>

using namespace billroad;

namespace {

constexpr Qt::FocusReason kTouch = Qt::MouseFocusReason;

// A UDP port nobody listens on now.
quint16 FreeUdpPort()
{
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.localPort();
    probe.close();
    return port;
}

}  // namespace

class TstDeliveryRoad : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void deliveryOrderFromCallToPayment();

private:
    bool seed(testenv::Workspace &ws);
    bool signIn(QString *windows);
    bool touchTable(const QString &table);
    int tileState(const QString &table) const;
    bool touchProduct(const QString &groupName, const QString &productName);
    QString said() const;

    std::unique_ptr<TFDM> m_fdm;
    std::unique_ptr<TFMain> m_main;
    ScriptedPrompter *m_prompter = nullptr;
};

void TstDeliveryRoad::init()
{
    ResetWorkingValues(QString(), QString(), QString());
    TerminalLoginHook = [](TFDM &fdm, QWidget *parent) { return RunTerminalLogin(fdm, parent); };
    TerminateApplicationHook = [] {};
}

void TstDeliveryRoad::cleanup()
{
    if (m_main)
        m_main->close();
    m_main.reset();
    m_fdm.reset();
    callerid::TCallerIdHub::instance().setSource(nullptr);
    TerminalLoginHook = nullptr;
    TerminateApplicationHook = nullptr;
}

QString TstDeliveryRoad::said() const
{
    QStringList out;
    for (const auto &s : m_prompter->said)
        if (s.what != QLatin1String("status"))
            out << s.what + QStringLiteral(": ") + s.title + QStringLiteral(" / ") + s.text;
    return out.join(QLatin1Char('\n'));
}

// The delivery department 05 with two delivery tables, food printed in the
// kitchen and drinks at the bar, the bill on the till's printer; a waiter of
// the department; Ayşe's customer card with last week's archived order.
bool TstDeliveryRoad::seed(testenv::Workspace &ws)
{
    const QStringList rows = {
        QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI,DEPOY,DEPOI) VALUES ('05','PAKET SERVIS','B',1,'DY05','DI05')"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('05','PAKET01',1,0)"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('05','PAKET02',1,0)"),
        QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('YEM','YEMEKLER')"),
        QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('ICE','İÇECEKLER')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,HYERI,KALAN) VALUES ('L1','LAHMACUN','YEM',40,'TL','1',1,100)"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,HYERI,KALAN) VALUES ('I1','AYRAN','ICE',10,'TL','2',2,50)"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,DEPKODU) VALUES ('07','KEMAL',?,'05')"),
        QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,ADRES1,ADRES2,TEL,IPTAL) VALUES "
                       "(1,'05321112233','AYŞE YILMAZ','ÇINAR SK 4','KADIKÖY','05321112233',0)"),
        QStringLiteral("INSERT INTO FISARSIV (FISCOUNTER,TARIH,DEPKODU,MASANO,MUSTERIID,GARSONKODU,YETKILIKODU) VALUES "
                       "(900,'2026-12-01','05','ZPAKET01',1,'07','07')"),
        QStringLiteral("INSERT INTO FSSTRARV (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT) VALUES (900,'L1',3,40)"),
    };
    if (!Seed(rows, PasswordHashBinds(QStringLiteral("2468"))))
        return false;
    WriteConfig(QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("05") + GroupPrinterKey(1), QStringLiteral("MUTFAK"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("05") + GroupPrinterKey(2), QStringLiteral("BAR"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("05 Nolu Departman Adisyon Yazıcısı"), QStringLiteral("KASA"));
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QStringLiteral("MUTFAK"),
                       QStringLiteral("file:") + ws.path(QStringLiteral("mutfak.prn")));
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QStringLiteral("BAR"), QStringLiteral("file:") + ws.path(QStringLiteral("bar.prn")));
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QStringLiteral("KASA"), QStringLiteral("file:") + ws.path(QStringLiteral("kasa.prn")));
    WriteConfig(QStringLiteral("Masa İşlem"), QStringLiteral("Masa Kalkınca Masayı Kirli Statüsüne Koy"), QStringLiteral("0"));
    // The summary menu does not come by the hour: the road presses the same
    // product buttons at any hour it runs at (the summary hours have their own test).
    WriteConfig(QStringLiteral("Menu"), QStringLiteral("Ozet Menu Saat Aralıgında Otomatik Gelsin"), QStringLiteral("0"));
    return SetProgramDate(zclock::Today());
}

bool TstDeliveryRoad::signIn(QString *windows)
{
    Answer<TFTSLogin>(windows, [](TFTSLogin &w) -> QString {
        if (!Focus(w.EDepKodu, kTouch) || !PressKeys(w.DigitKeys, QStringLiteral("05")) || !Focus(w.EGarsonKodu, kTouch) ||
            !PressKeys(w.DigitKeys, QStringLiteral("07")) || !Focus(w.ESifre, kTouch) || !PressKeys(w.DigitKeys, QStringLiteral("2468")))
            return QStringLiteral("giriş: tuşlar");
        QTest::mouseClick(w.BtnOk, Qt::LeftButton);
        return w.LoginAccepted() ? QString() : QStringLiteral("giriş reddedildi: ") + w.Lmsg->text();
    }, nullptr);
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    m_main = std::make_unique<TFMain>();
    m_main->show();
    return QTest::qWaitFor([this] { return m_main->ShowFinished() || m_main->Terminated(); }, 30000) &&
           m_main->ShowFinished();
}

bool TstDeliveryRoad::touchTable(const QString &table)
{
    return Touch(m_main->RMasa, RowOfKey(m_main->RMasa, table));
}

int TstDeliveryRoad::tileState(const QString &table) const
{
    const int row = RowOfKey(m_main->RMasa, table);
    return row < 0 ? -1 : m_main->RMasa->item(row)->data(Qt::UserRole + 1).toInt();
}

bool TstDeliveryRoad::touchProduct(const QString &groupName, const QString &productName)
{
    return billroad::TouchProduct(*m_main, groupName, productName);
}

void TstDeliveryRoad::deliveryOrderFromCallToPayment()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    m_prompter = ws.prompter();
    QVERIFY(seed(ws));
    // The workstation's caller ID: a UDP source on a port of its own.
    const quint16 port = FreeUdpPort();
    QVERIFY(port != 0);
    WriteConfig(QStringLiteral("Caller ID"), QStringLiteral("Kaynak"), QStringLiteral("UDP"));
    WriteConfig(QStringLiteral("Caller ID"), QStringLiteral("UDP Port"), QString::number(port));
    QString windows;

    // 1. The delivery waiter signs in; the map shows the two delivery tables.
    QVERIFY2(signIn(&windows), qPrintable(windows + QLatin1Char('\n') + said()));
    TFMain &w = *m_main;
    QCOMPARE(windows, QStringLiteral("TFTSLogin"));
    QCOMPARE(TestTill().DepartmentCode, QStringLiteral("05"));
    QCOMPARE(w.RMasa->count(), 2);
    QCOMPARE(tileState(QStringLiteral("PAKET01")), 0);
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));

    // 2. The telephone rings; the call is logged at once. "Paket Siparişi Al":
    //    the caller's card fills the order; last week's LAHMACUN goes on it
    //    and a note on the address; "&Siparişe Devam".
    QUdpSocket phone;
    phone.writeDatagram(QByteArray("1;05321112233"), QHostAddress::LocalHost, port);
    QTRY_COMPARE(Count(QStringLiteral("CALLS")), 1);
    windows.clear();
    QString panel, table;
    Answer<TFPaketSip>(&windows, [&panel, &table](TFPaketSip &p) -> QString {
        table = p.DBEdit7->text();
        panel = p.RZD->text();
        if (p.DBEdit1->text() != QStringLiteral("AYŞE YILMAZ"))
            return QStringLiteral("paket: müşteri ") + p.DBEdit1->text();
        QTest::mouseClick(p.SpeedButton2, Qt::LeftButton);   // "&Son Siparişler"
        const int row = RowOf(p.qGecmis, QStringLiteral("URUNKODU"), QStringLiteral("L1"));
        if (row < 0)
            return QStringLiteral("paket: son siparişlerde LAHMACUN yok");
        p.DBGrid1->setCurrentIndex(p.DBGrid1->model()->index(row, 0));
        QTest::mouseClick(p.SpeedButton5, Qt::LeftButton);   // "Seçili Kalemi Siparişe Ekle"
        QTest::mouseClick(p.SpeedButton5, Qt::LeftButton);
        if (!Focus(p.DBEdit3, kTouch))
            return QStringLiteral("paket: adres kutusu");
        p.DBEdit3->end(false);
        TypeKeys(p.DBEdit3, QStringLiteral(" zil 2"));
        QTest::mouseClick(p.BtnPost, Qt::LeftButton);
        return p.isVisible() ? QStringLiteral("paket: siparişe devam edilemedi") : QString();
    }, &w);
    w.MenuAction(QStringLiteral("PaketSipariiAl1"))->trigger();
    QVERIFY2(windows == QStringLiteral("TFPaketSip"), qPrintable(windows + QLatin1Char('\n') + said()));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    QCOMPARE(table, QStringLiteral("PAKET01"));
    QCOMPARE(panel, QStringLiteral("1 : 05321112233 AYŞE YILMAZ"));
    // The main window goes on with the delivery bill, on the menu page.
    QVERIFY2(FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty(), "paket siparişinden sonra açık adisyon yok");
    QCOMPARE(w.MR->currentIndex(), 1);
    QCOMPARE(FDM->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("PAKET01"));
    const QString key = FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    const QString ofBill = QStringLiteral(" WHERE FISCOUNTER=") + key;
    QCOMPARE(Sql(QStringLiteral("SELECT FUNVANI FROM ADISYON") + ofBill), QStringLiteral("AYŞE YILMAZ"));
    QCOMPARE(Sql(QStringLiteral("SELECT FADRESI2 FROM ADISYON") + ofBill), QStringLiteral("KADIKÖY ZİL 2"));
    QCOMPARE(Sql(QStringLiteral("SELECT MUSTERIID FROM ADISYON") + ofBill), QStringLiteral("1"));

    // 3. A drink by its button, then "Sipariş": the kitchen's and the bar's tickets.
    QVERIFY2(touchProduct(QStringLiteral("İÇECEKLER"), QStringLiteral("AYRAN")), "ürün düğmesi: AYRAN");
    m_prompter->clear();
    QTest::mouseClick(w.BtnSiparis, Qt::LeftButton);
    QVERIFY2(!m_prompter->messages().join(QLatin1Char('\n')).contains(QStringLiteral("Gönderilemedi")), qPrintable(said()));
    const QByteArray kitchen = ReadFile(ws.path(QStringLiteral("mutfak.prn")));
    const QByteArray bar = ReadFile(ws.path(QStringLiteral("bar.prn")));
    QVERIFY2(kitchen.contains("2,00 LAHMACUN") && !kitchen.contains("AYRAN"), kitchen.constData());
    QVERIFY2(bar.contains("AYRAN") && !bar.contains("LAHMACUN"), bar.constData());
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR") + ofBill + QStringLiteral(" AND (SIP=0 OR SIP IS NULL)")),
             QStringLiteral("0"));
    QCOMPARE(w.MR->currentIndex(), 0);
    QCOMPARE(tileState(QStringLiteral("PAKET01")), 1);

    // 4. The delivery table's bill printed for the courier: the products and the total.
    QVERIFY(touchTable(QStringLiteral("PAKET01")));
    QVERIFY2(FDM->tAdisyon->Active() && FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER")) == key, "paket masası açılmadı");
    m_prompter->clear();
    QTest::mouseClick(w.BtnAdisyon, Qt::LeftButton);
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM FROM ADISYON") + ofBill), 90.0);
    const QByteArray printout = ReadFile(ws.path(QStringLiteral("kasa.prn")));
    QVERIFY2(printout.contains("LAHMACUN") && printout.contains("AYRAN") && printout.contains("90,00"), printout.constData());

    // 5. The courier comes back with the money: paid in cash, the table free.
    QVERIFY(touchTable(QStringLiteral("PAKET01")));
    QVERIFY(FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty());
    windows.clear();
    m_prompter->clear();
    m_prompter->yesNo.push_back(false);   // no invoice
    Answer<TFOdemeRest>(&windows, [](TFOdemeRest &p) -> QString {
        if (!Focus(p.DBEdit1, kTouch))
            return QStringLiteral("ödeme: nakit kutusu");
        QTest::mouseClick(p.KeySil, Qt::LeftButton);
        if (!PressKeys(p.Keys, QStringLiteral("90")))
            return QStringLiteral("ödeme: tuşlar");
        QTest::mouseClick(p.BtnOk, Qt::LeftButton);
        return p.isVisible() ? QStringLiteral("ödeme alınamadı") : QString();
    }, &w);
    QTest::mouseClick(w.BtnOdemeAl, Qt::LeftButton);
    QCOMPARE(windows, QStringLiteral("TFOdemeRest"));
    QVERIFY2(m_prompter->messages().isEmpty(), qPrintable(said()));
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON") + ofBill), QStringLiteral("ZPAKET01"));
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT ONAKIT FROM ADISYON") + ofBill), 90.0);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='PAKET01'")), QStringLiteral("0"));
    QCOMPARE(tileState(QStringLiteral("PAKET01")), 0);

    // 6. The call is in the call log with the customer; the stock was taken.
    QCOMPARE(Count(QStringLiteral("CALLS")), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT REHBERID FROM CALLS")), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT YETKILI FROM CALLS")), QStringLiteral("07"));
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='L1'")), 98.0);
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='I1'")), 49.0);
    // Her next call finds this order among her bills.
    QCOMPARE(delivery::BillCount(*FSDM->DB, 1), 2);
}

QTEST_MAIN(TstDeliveryRoad)
#include "tst_deliveryroad.moc"
