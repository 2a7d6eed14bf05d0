// The delivery order window "Paket Sipariş Alma" driven as a waiter uses it,
// on both engines: a new delivery bill on the first free delivery table, a
// caller's number by UDP filling the order, the customer's earlier orders and
// favourites, the selected product twice as one line, the order stored; an
// unknown caller typed in (upper case) and stored as a customer, then the
// order given up (the bill gone, the table free, the stock back); no delivery
// department; a bill that was open before is kept; and another workstation
// changing the same delivery bill while the window has it (another field, the
// same field, the same product).
#include "tests/common/PosTestFixture.h"
#include "pos/CallerId.h"
#include "core/base/Clock.h"
#include "pos/Delivery.h"
#include "ui/pos/PosWidgets.h"
#include "core/base/Prompter.h"
#include "core/sql/SchemaCatalogue.h"
#include "ui/pos/TFPaketSip.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QUdpSocket>
#include <QtTest>

namespace {

using testsql::Number;

const QStringList kSeed = {
    kDepartRestoran,
    "INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('05','PAKET SERVIS','B',1)",
    kWaiterAli,
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN) VALUES ('P1','PIDE','Y',50,'TL','1',100)",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN) VALUES ('A1','AYRAN','I',10,'TL','2',100)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,0)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('05','PAKET01',1,0)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('05','PAKET02',1,0)",
    "INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,ADRES1,ADRES2,TEL,IPTAL) VALUES "
    "(1,'05321112233','AYSE YILMAZ','CINAR SK 4','KADIKOY','05321112233',0)",
    "INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,ADRES1,TEL,IPTAL) VALUES (2,'MEHMET','MEHMET KAYA','GUL SK 7','02120000000',0)",
    // Ayşe's two delivery orders of last week, closed and archived.
    "INSERT INTO FISARSIV (FISCOUNTER,TARIH,DEPKODU,MASANO,MUSTERIID,GARSONKODU,YETKILIKODU) VALUES "
    "(900,'2026-12-01','05','ZPAKET01',1,'01','01')",
    "INSERT INTO FISARSIV (FISCOUNTER,TARIH,DEPKODU,MASANO,MUSTERIID,GARSONKODU,YETKILIKODU) VALUES "
    "(901,'2026-12-05','05','ZPAKET02',1,'01','01')",
    "INSERT INTO FSSTRARV (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT) VALUES (900,'P1',2,45)",
    "INSERT INTO FSSTRARV (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT) VALUES (900,'A1',1,10)",
    "INSERT INTO FSSTRARV (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT) VALUES (901,'P1',1,50)",
};

// The window as the main window opens it, shown offscreen (not modal: the
// test drives it).
struct Window {
    std::unique_ptr<TFPaketSip> w;
    bool show()
    {
        w = std::make_unique<TFPaketSip>();
        w->show();
        return QTest::qWaitForWindowExposed(w.get());
    }
};

// The history row of a product, made the grid's current row.
bool PickHistory(TFPaketSip &w, const QString &code)
{
    const int row = RowOf(w.qGecmis, QStringLiteral("URUNKODU"), code);
    if (row < 0)
        return false;
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(row, 0));
    return w.qGecmis->RecNo() == row;
}

QString Said(ScriptedPrompter *p)
{
    return p->messages().join(QLatin1Char('|'));
}

}  // namespace

class TstPaketSip : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void orderOfAKnownCaller();
    void unknownCallerStoredThenGivenUp();
    void addressSaveFailureToldOnce();
    void phoneTypedOverTheCashAccount();
    void callBeforeTheWindow();
    void noDeliveryDepartment();
    void noCustomersYet();
    void openBillIsKept();
    void otherWorkstationOnTheBill_data();
    void otherWorkstationOnTheBill();

private:
    bool start(testenv::Workspace &ws);
    std::unique_ptr<TFDM> m_fdm;
};

void TstPaketSip::init()
{
    ResetWorkingValues(QStringLiteral("01"), QStringLiteral("RESTORAN"), QStringLiteral("01"));
}

void TstPaketSip::cleanup()
{
    callerid::TCallerIdHub::instance().setSource(nullptr);
    m_fdm.reset();
}

bool TstPaketSip::start(testenv::Workspace &ws)
{
    if (!ws.start() || !Seed(kSeed))
        return false;
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    return true;
}

void TstPaketSip::orderOfAKnownCaller()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws));
    auto udp = std::make_unique<callerid::TUdpCallerId>(0);
    QString error;
    QVERIFY2(udp->start(&error), qPrintable(error));
    const quint16 port = udp->boundPort();
    auto &hub = callerid::TCallerIdHub::instance();
    hub.setSource(std::move(udp));
    QSignalSpy calls(&hub, &callerid::TCallerIdHub::call);

    Window win;
    QVERIFY(win.show());
    TFPaketSip &w = *win.w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Paket Sipariş Alma"));
    QCOMPARE(w.BtnPost->text(), QStringLiteral("&Siparişe Devam"));
    // No more can be typed than the bill's column holds.
    QCOMPARE(w.DBEdit1->maxLength(), schema::FindColumn(*schema::FindTable(QStringLiteral("ADISYON")), QStringLiteral("FUNVANI"))->width);
    QCOMPARE(w.Department(), QStringLiteral("05"));
    QVERIFY(w.OwnBill());
    // The bill is on the first free delivery table and holds it already.
    QCOMPARE(w.DBEdit7->text(), QStringLiteral("PAKET01"));
    QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("DEPKODU='05' AND MASANO='PAKET01'")), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='PAKET01'")), QStringLiteral("1"));
    const QString key = FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));

    // The telephone rings: the number reaches the window by UDP.
    QUdpSocket sender;
    sender.writeDatagram(QByteArray("2;05321112233"), QHostAddress::LocalHost, port);
    QVERIFY(calls.wait(3000));
    QCOMPARE(w.RZD->text(), QStringLiteral("2 : 05321112233 AYSE YILMAZ"));
    QCOMPARE(w.DBEdit1->text(), QStringLiteral("AYSE YILMAZ"));
    QCOMPARE(w.DBEdit2->text(), QStringLiteral("CINAR SK 4"));
    QCOMPARE(w.DBEdit3->text(), QStringLiteral("KADIKOY"));
    QCOMPARE(w.DBEdit6->text(), QStringLiteral("05321112233"));
    QCOMPARE(w.DBNameL->currentText(), QStringLiteral("AYSE YILMAZ"));
    QCOMPARE(w.DBLookupComboBox1->currentText(), QStringLiteral("05321112233"));
    QCOMPARE(Count(QStringLiteral("CALLS"), QStringLiteral("REHBERID=1 AND TEL='05321112233'")), 1);   // logged too
    QCOMPARE(Count(QStringLiteral("CALLS")), 1);

    // Her earlier orders, newest first, and the number of her bills.
    QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
    QCOMPARE(w.qGecmis->RecordCount(), 3);
    QCOMPARE(w.LAdet->text(), QStringLiteral("2 Adisyon"));
    const QHeaderView *header = w.DBGrid1->horizontalHeader();
    QStringList shown;
    for (int v = 0; v < header->count(); ++v)
        if (!header->isSectionHidden(header->logicalIndex(v)))
            shown << w.DBGrid1->model()->headerData(header->logicalIndex(v), Qt::Horizontal).toString();
    QCOMPARE(shown, (QStringList{QStringLiteral("TARIH"), QStringLiteral("ADI"), QStringLiteral("ADET"), QStringLiteral("FIYAT")}));
    QCOMPARE(TDDSet::ToDate(w.qGecmis->Value(0, w.qGecmis->FindField(QStringLiteral("TARIH")))), QDate(2026, 12, 5));
    // Her favourites: PIDE three times.
    QTest::mouseClick(w.SpeedButton4, Qt::LeftButton);
    QCOMPARE(w.qGecmis->RecordCount(), 2);
    QCOMPARE(w.qGecmis->Value(0, w.qGecmis->FindField(QStringLiteral("URUNKODU"))).toString(), QStringLiteral("P1"));
    QCOMPARE(w.qGecmis->Value(0, w.qGecmis->FindField(QStringLiteral("ADET"))).toDouble(), 3.0);
    // PIDE twice and AYRAN once: two lines, PIDE's of 2; the stock follows.
    QVERIFY(PickHistory(w, QStringLiteral("P1")));
    QTest::mouseClick(w.SpeedButton5, Qt::LeftButton);
    QVERIFY(PickHistory(w, QStringLiteral("P1")));
    QTest::mouseClick(w.SpeedButton5, Qt::LeftButton);
    QVERIFY(PickHistory(w, QStringLiteral("A1")));
    QTest::mouseClick(w.SpeedButton5, Qt::LeftButton);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(Said(ws.prompter())));
    const QString ofBill = QStringLiteral(" WHERE FISCOUNTER=") + key;
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=") + key), 2);
    QCOMPARE(Number(QStringLiteral("SELECT ADET FROM ADSSATIR") + ofBill + QStringLiteral(" AND URUNKODU='P1'")), 2.0);
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON") + ofBill), 110.0);
    QCOMPARE(Number(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='P1'")), 98.0);
    QCOMPARE(Number(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='A1'")), 99.0);
    // The bill was stored with the customer before its first line.
    QCOMPARE(Sql(QStringLiteral("SELECT MUSTERIID FROM ADISYON") + ofBill), QStringLiteral("1"));

    // A note typed on the second address line, then "&Siparişe Devam".
    QVERIFY(Focus(w.DBEdit3));
    w.DBEdit3->selectAll();
    TypeKeys(w.DBEdit3, QStringLiteral("kadıköy zil 2"));
    QCOMPARE(w.DBEdit3->text(), QStringLiteral("KADIKÖY ZİL 2"));
    const QString dir = qEnvironmentVariable("ZIVO_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QDir(dir).filePath(QStringLiteral("70-paket-siparis.png")));
    QTest::mouseClick(w.BtnPost, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT FADRESI2 FROM ADISYON") + ofBill), QStringLiteral("KADIKÖY ZİL 2"));
    QCOMPARE(Sql(QStringLiteral("SELECT FUNVANI FROM ADISYON") + ofBill), QStringLiteral("AYSE YILMAZ"));
    // The main window goes on with the bill open.
    QVERIFY(FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty());
    QCOMPARE(FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER")), key);
    QCOMPARE(FDM->tAdisyon->GetState(), TDDSet::dsBrowse);
    // A second order takes the second table.
    Window second;
    FDM->CloseBillDataSets();
    QVERIFY(second.show());
    QCOMPARE(second.w->DBEdit7->text(), QStringLiteral("PAKET02"));
    second.w->reject();
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
}

// "Bu Adresi Kaydet" refused by the database: told once in the window's box,
// no customer stored, the typed address kept on the bill; stored once the
// table is whole again.
void TstPaketSip::addressSaveFailureToldOnce()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws));
    Window win;
    QVERIFY(win.show());
    TFPaketSip &w = *win.w;
    callerid::TCallerIdHub::instance().receive({QStringLiteral("1"), QStringLiteral("05431234567"), zclock::Now()});
    QCOMPARE(w.DBEdit6->text(), QStringLiteral("05431234567"));
    QVERIFY(Focus(w.DBEdit1));
    TypeKeys(w.DBEdit1, QStringLiteral("zeynep"));
    const int customers = Count(QStringLiteral("MUSTERI"));
    QVERIFY(testsql::Exec(QStringLiteral("ALTER TABLE MUSTERI RENAME COLUMN VD TO VD_GECICI")));
    ws.prompter()->clear();
    QTest::mouseClick(w.Guncelle, Qt::LeftButton);
    QCOMPARE(ws.prompter()->messages().size(), 1);
    QCOMPARE(Count(QStringLiteral("MUSTERI")), customers);
    QVERIFY(!w.LMsg->text().contains(QStringLiteral("05431234567")));
    QCOMPARE(w.DBEdit1->text(), QStringLiteral("ZEYNEP"));
    QVERIFY(testsql::Exec(QStringLiteral("ALTER TABLE MUSTERI RENAME COLUMN VD_GECICI TO VD")));
    ws.prompter()->clear();
    QTest::mouseClick(w.Guncelle, Qt::LeftButton);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(Said(ws.prompter())));
    QCOMPARE(w.LMsg->text(), QStringLiteral("05431234567 Listeye Eklendi"));
    QCOMPARE(Count(QStringLiteral("MUSTERI")), customers + 1);
}

void TstPaketSip::unknownCallerStoredThenGivenUp()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws));
    Window win;
    QVERIFY(win.show());
    TFPaketSip &w = *win.w;
    callerid::TCallerIdHub::instance().receive({QStringLiteral("1"), QStringLiteral("05431234567"), zclock::Now()});
    QCOMPARE(w.RZD->text(), QStringLiteral("1 : 05431234567 "));
    QCOMPARE(w.DBEdit6->text(), QStringLiteral("05431234567"));
    QVERIFY(w.DBEdit1->text().isEmpty());
    // Name and address typed in lower case come out in upper case (Turkish i).
    QVERIFY(Focus(w.DBEdit1));
    TypeKeys(w.DBEdit1, QStringLiteral("zeynep o'hara"));
    QVERIFY(Focus(w.DBEdit2));
    TypeKeys(w.DBEdit2, QStringLiteral("erik sk 3 şişli"));
    QCOMPARE(w.DBEdit1->text(), QStringLiteral("ZEYNEP O'HARA"));
    QCOMPARE(w.DBEdit2->text(), QStringLiteral("ERİK SK 3 ŞİŞLİ"));
    // "Bu Adresi Kaydet": a new customer card, found by name afterwards.
    QTest::mouseClick(w.Guncelle, Qt::LeftButton);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(Said(ws.prompter())));
    QCOMPARE(w.LMsg->text(), QStringLiteral("05431234567 Listeye Eklendi"));
    QCOMPARE(Sql(QStringLiteral("SELECT UNVAN FROM MUSTERI WHERE KODU='05431234567'")), QStringLiteral("ZEYNEP O'HARA"));
    QCOMPARE(Sql(QStringLiteral("SELECT ADRES1 FROM MUSTERI WHERE KODU='05431234567'")), QStringLiteral("ERİK SK 3 ŞİŞLİ"));
    QVERIFY(w.DBNameL->findText(QStringLiteral("ZEYNEP O'HARA")) > 0);
    // Stored again after a change: the same card.
    QVERIFY(Focus(w.DBEdit2));
    TypeKeys(w.DBEdit2, QStringLiteral(" d:4"));
    QTest::mouseClick(w.Guncelle, Qt::LeftButton);
    QCOMPARE(w.LMsg->text(), QStringLiteral("05431234567 Listede Vardı Güncelleştirildi"));
    QCOMPARE(Count(QStringLiteral("MUSTERI"), QStringLiteral("KODU='05431234567'")), 1);
    // A product from Ayşe's favourites (another customer chosen by name first).
    const int ayse = w.DBNameL->findText(QStringLiteral("AYSE YILMAZ"));
    QVERIFY(ayse > 0);
    w.DBNameL->setCurrentIndex(ayse);
    emit w.DBNameL->activated(ayse);
    QCOMPARE(w.DBEdit1->text(), QStringLiteral("AYSE YILMAZ"));
    QCOMPARE(w.DBLookupComboBox1->currentText(), QStringLiteral("05321112233"));
    QTest::mouseClick(w.SpeedButton4, Qt::LeftButton);
    QVERIFY(PickHistory(w, QStringLiteral("P1")));
    QTest::mouseClick(w.SpeedButton5, Qt::LeftButton);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 1);
    QCOMPARE(Number(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='P1'")), 99.0);
    // "&Vazgeç": the order is given up; the customer card stays.
    QTest::mouseClick(w.BtnVazgec, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), 2);
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 0);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='PAKET01'")), QStringLiteral("0"));
    QCOMPARE(Number(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='P1'")), 100.0);
    QVERIFY(!FDM->tAdisyon->Active());
    QCOMPARE(Count(QStringLiteral("MUSTERI"), QStringLiteral("KODU='05431234567'")), 1);
}

// The telephone rang before the window was opened: a new order takes that
// call, once; an old call, or one an order has taken, waits for nobody.
void TstPaketSip::callBeforeTheWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws));
    auto &hub = callerid::TCallerIdHub::instance();
    hub.receive({QStringLiteral("1"), QStringLiteral("05321112233"), zclock::Now().addSecs(-30)});
    {
        Window win;
        QVERIFY(win.show());
        QCOMPARE(win.w->RZD->text(), QStringLiteral("1 : 05321112233 AYSE YILMAZ"));
        QCOMPARE(win.w->DBEdit1->text(), QStringLiteral("AYSE YILMAZ"));
        win.w->reject();
    }
    {
        Window win;   // the call was taken
        QVERIFY(win.show());
        QVERIFY(win.w->RZD->text().isEmpty());
        QVERIFY(win.w->DBEdit1->text().isEmpty());
        win.w->reject();
    }
    hub.receive({QStringLiteral("1"), QStringLiteral("02120000000"), zclock::Now().addSecs(-600)});
    {
        Window win;   // ten minutes ago: another caller by now
        QVERIFY(win.show());
        QVERIFY(win.w->DBEdit1->text().isEmpty());
        win.w->reject();
    }
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
    QCOMPARE(Count(QStringLiteral("CALLS")), 2);
}

// Without a call the bill carries the cash account's code like every new
// bill: the telephone box shows it selected and has the focus, so the number
// typed replaces it; an address is stored only under a number (under the
// cash account's code it is refused and said, and the box is chosen again).
void TstPaketSip::phoneTypedOverTheCashAccount()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws));
    Window win;
    QVERIFY(win.show());
    TFPaketSip &w = *win.w;
    QCOMPARE(w.DBEdit6->text(), QStringLiteral("T9999"));
    QCOMPARE(w.DBEdit6->selectedText(), QStringLiteral("T9999"));
    QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.DBEdit6));
    QVERIFY(Focus(w.DBEdit1));
    TypeKeys(w.DBEdit1, QStringLiteral("can demir"));
    QTest::mouseClick(w.Guncelle, Qt::LeftButton);
    QCOMPARE(ws.prompter()->messages(), QStringList{delivery::NoPhoneText()});
    QCOMPARE(Count(QStringLiteral("MUSTERI")), 2);
    QCOMPARE(Count(QStringLiteral("MUSTERI"), QStringLiteral("KODU='T9999'")), 0);
    QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.DBEdit6));
    ws.prompter()->clear();
    TypeKeys(w.DBEdit6, QStringLiteral("05551234567"));
    QCOMPARE(w.DBEdit6->text(), QStringLiteral("05551234567"));
    QTest::mouseClick(w.Guncelle, Qt::LeftButton);
    QCOMPARE(w.LMsg->text(), QStringLiteral("05551234567 Listeye Eklendi"));
    QCOMPARE(Sql(QStringLiteral("SELECT UNVAN FROM MUSTERI WHERE KODU='05551234567'")), QStringLiteral("CAN DEMİR"));
    QCOMPARE(w.DBEdit7->text(), QStringLiteral("PAKET01"));
    QTest::mouseClick(w.BtnPost, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(Sql(QStringLiteral("SELECT MUSTERIKODU FROM ADISYON WHERE MASANO='PAKET01'")), QStringLiteral("05551234567"));
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(Said(ws.prompter())));
}

void TstPaketSip::noDeliveryDepartment()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws));
    EXEC(QStringLiteral("UPDATE DEPART SET ADI='EV SERVISI' WHERE KODU='05'"));
    Window win;
    QVERIFY(win.show());
    TFPaketSip &w = *win.w;
    QCOMPARE(ws.prompter()->messages(), QStringList{delivery::NoDepartmentText()});
    QVERIFY(w.Department().isEmpty());
    // No bill is made without a delivery department; the window can still
    // look customers up, but not go on with an order.
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
    QVERIFY(!w.BtnPost->isEnabled());
    QVERIFY(!w.SpeedButton5->isEnabled());
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
    // Named in the settings, the department is found.
    WriteConfig(QStringLiteral("Paket"), QStringLiteral("Paket Departman Kodu"), QStringLiteral("05"));
    ws.prompter()->clear();
    Window again;
    QVERIFY(again.show());
    QVERIFY(ws.prompter()->messages().isEmpty());
    QCOMPARE(again.w->DBEdit7->text(), QStringLiteral("PAKET01"));
    QTest::keyClick(again.w.get(), Qt::Key_Escape);
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
}

// No customer card yet: both customer lists hold only their empty entry (the
// lists' data sets are freed also then), and a call fills the telephone.
void TstPaketSip::noCustomersYet()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws));
    EXEC(QStringLiteral("DELETE FROM MUSTERI"));
    Window win;
    QVERIFY(win.show());
    TFPaketSip &w = *win.w;
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(Said(ws.prompter())));
    QCOMPARE(w.DBNameL->count(), 1);
    QCOMPARE(w.DBLookupComboBox1->count(), 1);
    callerid::TCallerIdHub::instance().receive({QStringLiteral("1"), QStringLiteral("05321112233"), zclock::Now()});
    QCOMPARE(w.DBEdit6->text(), QStringLiteral("05321112233"));
    QVERIFY(w.DBEdit1->text().isEmpty());
    QTest::keyClick(&w, Qt::Key_Escape);
    QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
}

void TstPaketSip::openBillIsKept()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws));
    // A restaurant table's bill is open: the window works on it.
    QVERIFY(FDM->OpenOrCreateTableBill(QStringLiteral("1")));
    QVERIFY(AddLine(*FDM, QStringLiteral("A1")));
    const QString key = FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    Window win;
    QVERIFY(win.show());
    TFPaketSip &w = *win.w;
    QVERIFY(!w.OwnBill());
    QCOMPARE(w.DBEdit7->text(), QStringLiteral("1"));
    QVERIFY(Focus(w.DBEdit1));
    TypeKeys(w.DBEdit1, QStringLiteral("deneme"));
    // Esc drops what was typed and closes the bill; the bill stays.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QVERIFY(!FDM->tAdisyon->Active());
    QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("FISCOUNTER=") + key), 1);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=") + key), 1);
    QVERIFY(Sql(QStringLiteral("SELECT FUNVANI FROM ADISYON WHERE FISCOUNTER=") + key).isEmpty());
}

void TstPaketSip::otherWorkstationOnTheBill_data()
{
    QTest::addColumn<QString>("action");     // what the other workstation does
    QTest::addColumn<bool>("stored");        // "&Siparişe Devam" goes through
    QTest::addColumn<QString>("name");       // FUNVANI afterwards
    QTest::addColumn<QString>("address2");   // FADRESI2 afterwards
    QTest::addColumn<double>("pide");        // PIDE on the bill afterwards
    QTest::newRow("another field") << "address" << true << "AYSE HANIM" << "KAT 3" << 1.0;
    QTest::newRow("the same field") << "name" << false << "BASKA BIRI" << "KADIKOY" << 1.0;
    QTest::newRow("the same product") << "product" << true << "AYSE HANIM" << "KADIKOY" << 3.0;
}

// The window has the bill; another workstation opens the same bill and
// changes it; then the window goes on. A change of another field is kept
// beside the window's; the same field changed on both is refused with the
// lost-update message and the other workstation's value stays; the same
// product added on both grows one line.
void TstPaketSip::otherWorkstationOnTheBill()
{
    QFETCH(QString, action);
    QFETCH(bool, stored);
    QFETCH(QString, name);
    QFETCH(QString, address2);
    QFETCH(double, pide);
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws));
    Window win;
    QVERIFY(win.show());
    TFPaketSip &w = *win.w;
    const QString key = FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    callerid::TCallerIdHub::instance().receive({QStringLiteral("1"), QStringLiteral("05321112233"), zclock::Now()});
    QTest::mouseClick(w.SpeedButton4, Qt::LeftButton);
    QVERIFY(PickHistory(w, QStringLiteral("P1")));
    QTest::mouseClick(w.SpeedButton5, Qt::LeftButton);   // the bill is stored with the customer
    QVERIFY(Focus(w.DBEdit1));
    w.DBEdit1->selectAll();
    TypeKeys(w.DBEdit1, QStringLiteral("ayse hanım"));   // dotless ı: I

    // The other workstation.
    auto child = testenv::StartChild(QStringLiteral("other"), ws.folder(),
                                     {{QStringLiteral("ZIVO_BILL"), key}, {QStringLiteral("ZIVO_ACTION"), action},
                                      {QStringLiteral("ZIVO_COMPUTERNAME"), QStringLiteral("WS2")}});
    QVERIFY(child->waitForFinished(60000));
    QVERIFY2(child->exitCode() == 0, child->readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(child->readAllStandardOutput()).trimmed(), QStringLiteral("done"));

    if (action == QLatin1String("product")) {
        QVERIFY(PickHistory(w, QStringLiteral("P1")));
        QTest::mouseClick(w.SpeedButton5, Qt::LeftButton);
    }
    ws.prompter()->clear();
    QTest::mouseClick(w.BtnPost, Qt::LeftButton);
    const QString ofBill = QStringLiteral(" WHERE FISCOUNTER=") + key;
    if (stored) {
        QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(Said(ws.prompter())));
        QVERIFY(!w.isVisible());
    } else {
        QCOMPARE(ws.prompter()->messages(), QStringList{TDDSet::LostUpdateText()});
        // The window stays, showing the bill as stored.
        QVERIFY(w.isVisible());
        QCOMPARE(w.DBEdit1->text(), name);
        QTest::mouseClick(w.BtnPost, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }
    QCOMPARE(Sql(QStringLiteral("SELECT FUNVANI FROM ADISYON") + ofBill), name);
    QCOMPARE(Sql(QStringLiteral("SELECT FADRESI2 FROM ADISYON") + ofBill), address2);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=") + key), 1);
    QCOMPARE(Number(QStringLiteral("SELECT ADET FROM ADSSATIR") + ofBill), pide);
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON") + ofBill), pide * 50);
    QCOMPARE(Number(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='P1'")), 100 - pide);
}

// The other workstation: opens the delivery bill by its key and changes it.
static int RunOther()
{
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    ResetWorkingValues(QStringLiteral("05"), QStringLiteral("PAKET SERVIS"));
    TTestFDM fdm(FSDM->DB);
    if (!fdm.OpenTableBill(QString(), qEnvironmentVariable("ZIVO_BILL").toInt()))
        return 3;
    const QString action = qEnvironmentVariable("ZIVO_ACTION");
    TDDSet &bill = *fdm.tAdisyon;
    bool ok = false;
    if (action == QLatin1String("product")) {
        ok = delivery::AddProduct(fdm, QStringLiteral("P1"));
    } else {
        ok = bill.Edit();
        if (ok) {
            if (action == QLatin1String("name"))
                bill.SetValue(QStringLiteral("FUNVANI"), QStringLiteral("BASKA BIRI"));
            else
                bill.SetValue(QStringLiteral("FADRESI2"), QStringLiteral("KAT 3"));
            ok = bill.Post();
        }
    }
    if (!ok || !station.prompter()->messages().isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(station.prompter()->messages().join(QLatin1Char('|'))));
        return 4;
    }
    fprintf(stdout, "done\n");
    fflush(stdout);
    return 0;
}

int main(int argc, char **argv)
{
    if (testenv::ChildMode() == QLatin1String("other")) {
        QCoreApplication app(argc, argv);
        return RunOther();
    }
    QApplication app(argc, argv);
    TstPaketSip t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_paketsip.moc"
