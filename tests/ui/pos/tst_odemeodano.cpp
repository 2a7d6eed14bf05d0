// The room-charge payment window "Oda No " offscreen: a card typed or read by
// the reader on a pseudo-terminal finds the folio, the buttons split the bill,
// "&Yazdır" posts and closes it, "&Vazgeç" leaves it as it was, and the main
// window's payment button opens it in hotel integration. Also the room window
// "Oda No " of the room button: check, charge and the reader. With
// ZIVO_SCREENSHOTS naming a folder (scripts/screenshots.sh) both windows are
// pictured with an account found.
#include "tests/common/PosTestFixture.h"
#include "tests/common/PtyPeer.h"
#include "pos/AccountPosting.h"
#include "pos/CardReaders.h"
#include "core/base/Prompter.h"
#include "pos/RoomCharge.h"
#include "pos/TFDM.h"
#include "ui/pos/TFOdaNo.h"
#include "ui/pos/TFOdemeOdaNo.h"
#include "ui/pos/TFodaSor2.h"
#include "core/session/DemoSeed.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QFrame>
#include <QtTest>

namespace {

// A picture of a window for the screenshot run (nothing otherwise).
void Picture(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("ZIVO_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    // Five passes of the event loop let pending show, layout and paint events run before the grab,
    // so the picture has the window as it will look on screen.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QString path = QDir(dir).filePath(QLatin1String(name));
    // QPixmap::save takes the format from the file suffix, so the ".png" names give PNG files; a
    // failed write only warns and never fails the test.
    if (w->grab().save(path))
        qInfo("wrote %s", qPrintable(path));
    else
        qWarning("could not write %s", qPrintable(path));
}

}  // namespace

// QTest::qExec runs each private slot as one test, calling init before it and cleanup after it, so
// every test starts with a fresh workspace and bill.
class TstOdemeOdaNo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cardTypedAndPaid();
    void readerFindsFolio();
    void printAndExit();
    void cashAccountButton();
    void cancelLeavesBill();
    void paymentButtonOpensIt();
    void roomWindowCharges();
    void roomWindowReader();
    void hotelDemo();
    void accountSearch();
    void roomSearch();

private:
    // Starts the workspace and seeds a table bill on table 5 with two K1 at 50, a total of 100;
    // returns false at the first step that fails, so the caller's QVERIFY stops the test there.
    bool setUp(testenv::Workspace &ws);
    // Builds the payment window over the test's bill module and shows it without parenting it, so
    // cleanup must delete it.
    TFOdemeOdaNo *open();
    // The bill module; the bill printing module and the window hold references into it, so it must
    // outlive both.
    std::unique_ptr<TFDM> m_fdm;
    std::unique_ptr<TBillPrinting> m_printing;   // the test's bill module, the built-in outputs
    // A QPointer becomes null if the window is destroyed elsewhere, so the delete in cleanup then
    // does nothing.
    QPointer<TFOdemeOdaNo> m_win;
    // Owned by the workspace; it records the messages the code under test shows, and tests clear
    // it before checking a new one.
    ScriptedPrompter *m_prompter = nullptr;
    // FISCOUNTER of the bill, kept so SQL can still find the row after payment renames its table
    // to "Z5".
    int m_key = 0;
};

void TstOdemeOdaNo::init()
{
    ResetWorkingValues();
}

void TstOdemeOdaNo::cleanup()
{
    // Torn down in reverse order of building: the window refers to the printing module, which
    // refers to the bill module.
    delete m_win;
    m_printing.reset();
    m_fdm.reset();
}

bool TstOdemeOdaNo::setUp(testenv::Workspace &ws)
{
    if (!ws.start())
        return false;
    m_prompter = ws.prompter();
    // Table 5 is seeded with status 2, and CIN 9999 is the account of the default customer code
    // set below; guest 501 in room 101 carries card 1234567 in MKARTNO2 and a check-out time of
    // 11:30.
    const QStringList rows = {
        kDepartRestoran,
        kWaiterAli,
        QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('YEMEK','YIYECEK')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,GGRUP) VALUES ('K1','KOFTE','YEMEK',50,'TL','1','YEMEK')"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('01','5',2)"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA,ACENTA) VALUES (9999,'T9999','NAKIT','SOLD',NULL)"),
        QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA,ACENTA,PAN,MKARTNO2,COSAATI,CITARIHI,COUTTARIHI) VALUES "
                       "(501,'101','AYŞE KAYA','SOLD','TUI','AI','1234567','2026-12-15 11:30:00','2026-12-10','2026-12-15')"),
    };
    if (!Seed(rows))
        return false;
    // These three settings are turned off so that taking payment needs no printed bill and makes
    // no invoice, leaving only folio and cash postings to check.
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Odeme Alda Adisyonu Yazdir"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Fatura"), QStringLiteral("Peşin Ödemede Otomatik Fatura"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Masa İşlem"), QStringLiteral("Adisyon Yazdırdıktan Sonra Ödeme Alınabilsin"), QStringLiteral("0"));
    TestSettings().IntegrationMode = QStringLiteral("0");
    // Must match the KNO of the seeded CIN row, since the cash share of a payment is posted to
    // folio 9999.
    TestSettings().DefaultCustomerCode = QStringLiteral("9999");
    TestTill().TableServiceMode = true;
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    // Two K1 at 50 give the 100 that the windows show as "100,00".
    if (!m_fdm->OpenOrCreateTableBill(QStringLiteral("5")) || !AddLine(*m_fdm, QStringLiteral("K1"), 2))
        return false;
    // Totals are recalculated before the key is read and before any window reads DBTOPLAM or
    // DBFOLYO.
    m_fdm->RecalcBillTotals();
    m_key = m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    m_printing = std::make_unique<TBillPrinting>(*m_fdm, BuiltInBillOutputs());
    return true;
}

TFOdemeOdaNo *TstOdemeOdaNo::open()
{
    m_win = new TFOdemeOdaNo(*m_printing);
    m_win->show();
    return m_win;
}

void TstOdemeOdaNo::cardTypedAndPaid()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFOdemeOdaNo *w = open();
    // Before an account is found the whole total sits on the folio, printing is disabled and the
    // reader panel is hidden because no reader is configured.
    QCOMPARE(w->windowTitle(), QStringLiteral("Oda No "));
    QCOMPARE(w->DBTOPLAM->text(), QStringLiteral("100,00"));
    QCOMPARE(w->DBFOLYO->text(), QStringLiteral("100,00"));
    QVERIFY(!w->BtnYaz->isEnabled());
    QVERIFY(!w->PHafele->isVisible());
    QVERIFY(Focus(w->EKartNo));
    // Return looks up the typed card; it matches MKARTNO2 of stay 501, the check-out shows only
    // the time part, and the person number becomes 2.
    QTest::keyClicks(w->EKartNo, QStringLiteral("1234567"));
    QTest::keyClick(w->EKartNo, Qt::Key_Return);
    QCOMPARE(w->EMADI2->text(), QStringLiteral("AYŞE KAYA"));
    QCOMPARE(w->EPansiyon->text(), QStringLiteral("AI"));
    QCOMPARE(w->ECout->text(), QStringLiteral("11:30"));
    QCOMPARE(w->DBMODANO->text(), QStringLiteral("101"));
    QCOMPARE(w->LFKisiSira->value(), 2);
    QVERIFY(w->BtnYaz->isEnabled());
    // 30 in cash by the keypad, the rest to the folio.
    QVERIFY(Focus(w->DBNAKIT));
    // KeySil clears the cash field and keys 3 and 0 type 30; SBFolyoKalan then puts what is left
    // on the folio: 100 − 30 = 70.
    w->KeySil->click();
    w->Keys.at(3)->click();
    w->Keys.at(0)->click();
    w->SBFolyoKalan->click();
    QCOMPARE(w->DBNAKIT->text(), QStringLiteral("30,00"));
    QCOMPARE(w->DBFOLYO->text(), QStringLiteral("70,00"));
    Picture(w, "oda-odeme.png");
    // Posting moves the bill to table "Z5", writes 70 to folio 501 for person 2 and the 30 in cash
    // to the default account 9999, and sets the table's status to 3.
    w->BtnYaz->click();
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)), QStringLiteral("Z5"));
    QCOMPARE(Sql(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=501 AND KISINO='2'")).toDouble(), 70.0);
    QCOMPARE(Sql(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=9999")).toDouble(), 30.0);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='5'")), QStringLiteral("3"));
}

void TstOdemeOdaNo::readerFindsFolio()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    ptypeer::Pty pty;
    QVERIFY(pty.ok());
    // Reader type 1 is selected and activated on the logical port COM2, which the station setting
    // maps to the pseudo-terminal's device.
    WriteConfig(QStringLiteral("Okuyucu"), QStringLiteral("Yok:0/Hafele:1/Mifare:2/RfID:3/ICCARD:4"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Hafele"), QStringLiteral(" Okuyucu Aktif"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Haefele Okuyucu"), QStringLiteral("Port"), QStringLiteral("COM2"));
    WriteStationConfig(QStringLiteral("Seri Portlar"), QStringLiteral("COM2"), pty.device());
    TFOdemeOdaNo *w = open();
    QVERIFY(w->PHafele->isVisible());
    QCOMPARE(w->LComPort->text(), QStringLiteral("COM2 Aktif"));
    QVERIFY(w->Reader() && w->Reader()->IsOpen());
    // The message goes out in two writes with a pause between them, so the window must join a card
    // message that arrives in pieces; the card field then shows it without its leading zeros.
    const QByteArray m = ptypeer::CardMessage("0001234567");
    pty.write(m.left(12));
    QTest::qWait(50);
    pty.write(m.mid(12));
    QTRY_COMPARE(w->EKartNo->text(), QStringLiteral("1234567"));
    QCOMPARE(w->EMADI2->text(), QStringLiteral("AYŞE KAYA"));
    QCOMPARE(w->DBFOLYO->text(), QStringLiteral("100,00"));
    // A damaged message is shown and changes nothing.
    m_prompter->clear();
    // With false the message is sent damaged; the window reports it through the prompter and the
    // card found before stays.
    pty.write(ptypeer::CardMessage("0000000001", false));
    QTRY_VERIFY(!m_prompter->messages().isEmpty());
    QVERIFY(m_prompter->lastMessage().startsWith(QStringLiteral("Kart okuyucudan hatalı mesaj alındı! Alınan mesaj: ")));
    QCOMPARE(w->EKartNo->text(), QStringLiteral("1234567"));
    // With no cash typed, all 100 goes to folio 501.
    w->BtnYaz->click();
    QCOMPARE(Sql(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=501")).toDouble(), 100.0);
}

void TstOdemeOdaNo::printAndExit()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // This setting makes the window show BtnYaz2, which pays and then calls the NextWaiterLogin
    // hook.
    WriteConfig(QStringLiteral("Gorunum"), QStringLiteral("Odeme Alda Yazdir Cik Aktif"), QStringLiteral("1"));
    int logins = 0;
    // The hook is static, so it is reset after the checks; otherwise later tests would call a
    // lambda holding a reference to this test's local counter.
    TFOdemeOdaNo::NextWaiterLogin = [&logins] { ++logins; };
    TFOdemeOdaNo *w = open();
    QVERIFY(w->BtnYaz2->isVisible());
    QVERIFY(!w->BtnYaz2->isEnabled());
    // BtnYaz2 stays disabled until an account is set, here by the cash-account button.
    w->BtnPesinAl->click();
    QVERIFY(w->BtnYaz2->isEnabled());
    w->BtnYaz2->click();
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(logins, 0);   // not while the window closes
    // The login runs only after the window has closed, from the event loop, so QTRY_COMPARE waits
    // for it.
    QTRY_COMPARE(logins, 1);
    TFOdemeOdaNo::NextWaiterLogin = nullptr;
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)), QStringLiteral("Z5"));
}

void TstOdemeOdaNo::cashAccountButton()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFOdemeOdaNo *w = open();
    // The cash-account button selects the default customer's account T9999, turns off both folio
    // buttons and puts the whole 100 on cash.
    w->BtnPesinAl->click();
    QCOMPARE(w->EOdaNO->text(), QStringLiteral("T9999"));
    QVERIFY(!w->SBFolyo->isEnabled());
    QVERIFY(!w->SBFolyoKalan->isEnabled());
    QCOMPARE(w->DBNAKIT->text(), QStringLiteral("100,00"));
    QCOMPARE(w->DBFOLYO->text(), QStringLiteral("0,00"));
}

void TstOdemeOdaNo::cancelLeavesBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFOdemeOdaNo *w = open();
    w->BtnPesinAl->click();
    // Cancelling must leave the bill on table 5 with no cash, write no folio rows, and return the
    // in-memory dataset to browse with ONAKIT back at 0, so the edits are undone and not only left
    // unsaved.
    w->BitBtn2->click();
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)), QStringLiteral("5"));
    QCOMPARE(Sql(QStringLiteral("SELECT COALESCE(ONAKIT,0) FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)).toDouble(), 0.0);
    QCOMPARE(Count(QStringLiteral("FOLYOISL")), 0);
    QCOMPARE(m_fdm->tAdisyon->GetState(), TDDSet::dsBrowse);
    QCOMPARE(m_fdm->tAdisyon->AsFloat(QStringLiteral("ONAKIT")), 0.0);
}

void TstOdemeOdaNo::paymentButtonOpensIt()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // The hook stands in for showing the window: it builds one on the stack, finds room 101 with
    // SBOK, pays with BtnYaz and returns the window's result as the dialog result.
    PaymentButtonHooks hooks;
    bool shown = false;
    hooks.ShowPaymentWindow = [&](PaymentWindowKind kind) {
        shown = kind == PaymentWindowKind::RoomCharge;
        TFOdemeOdaNo w(*m_printing);
        w.show();
        w.EOdaNO->setText(QStringLiteral("101"));
        w.SBOK->click();
        w.BtnYaz->click();
        return w.result();
    };
    QCOMPARE(PaymentButtonClick(*m_printing, hooks), PaymentButtonOutcome::Paid);
    QVERIFY(shown);
    QCOMPARE(Sql(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=501")).toDouble(), 100.0);
    // After a paid outcome the bill dataset is closed.
    QVERIFY(!m_fdm->tAdisyon->Active());
}

void TstOdemeOdaNo::roomWindowCharges()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFOdaNo w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Oda No "));
    QVERIFY(w.EOdaNO->isVisible());
    QVERIFY(w.BTanim->isVisible());
    // Nothing given: refused, nothing written.
    w.SBOK->click();
    QCOMPARE(m_prompter->lastMessage(), roomcharge::SelectAccountText());
    QVERIFY(Focus(w.EOdaNO));
    // Each digit clicks the keypad button at the index of its value, so "101" presses keys 1, 0
    // and 1.
    for (const QChar c : QStringLiteral("101"))
        w.Keys.at(c.digitValue())->click();
    w.SBOK->click();
    QCOMPARE(w.EMADI1->text(), QStringLiteral("AYŞE KAYA"));
    QCOMPARE(w.ATuru->text(), QStringLiteral("SATIS"));
    QCOMPARE(w.LODANo->text(), QStringLiteral("101"));
    Picture(&w, "oda-no.png");
    // QComboBox::setCurrentIndex does not emit activated, so the signal is sent by hand; index 1
    // picks person 2, as the FKISINO check shows.
    w.DBComboBox1->setCurrentIndex(1);
    Q_EMIT w.DBComboBox1->activated(1);
    // OK writes the stay number, the person number and the room onto the bill, all checked by SQL
    // below.
    w.BtnOk->click();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(Sql(QStringLiteral("SELECT MKNO FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)), QStringLiteral("501"));
    QCOMPARE(Sql(QStringLiteral("SELECT FKISINO FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)), QStringLiteral("2"));
    QCOMPARE(Sql(QStringLiteral("SELECT MODANO FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)), QStringLiteral("101"));
}

void TstOdemeOdaNo::roomWindowReader()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    ptypeer::Pty pty;
    QVERIFY(pty.ok());
    // Unlike the payment window, this window takes the device path straight from its own port
    // setting, with no station port mapping.
    WriteConfig(QStringLiteral("Haefele Okuyucu"), QStringLiteral("Aktif"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Haefele Okuyucu"), QStringLiteral("Port"), pty.device());
    TFOdaNo w;
    w.show();
    QVERIFY(w.Reader() && w.Reader()->IsOpen());
    pty.write(ptypeer::CardMessage("0001234567"));
    QTRY_COMPARE(w.EOdaNO->text(), QStringLiteral("101"));
    QCOMPARE(w.EKartNo->text(), QString());   // the room search empties the card field
    QCOMPARE(w.EMADI1->text(), QStringLiteral("AYŞE KAYA"));
    // Cancel leaves the bill without stay 501 even though the reader had found it.
    w.BitBtn2->click();
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(Sql(QStringLiteral("SELECT COALESCE(MKNO,0) FROM ADISYON WHERE FISCOUNTER=") + QString::number(m_key)) == QLatin1String("501"),
             false);
}

// The demo of a hotel (seed.sql with hotel.sql) loads on both engines, and a
// bill of its restaurant is charged to a room by a demo card.
void TstOdemeOdaNo::hotelDemo()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    m_prompter = ws.prompter();
    const QDir demo(QStringLiteral(ZIVO_SOURCE_DIR "/demo"));
    // Both demo files are joined into one seed in the workspace, which the demo loader then reads
    // as one file.
    QByteArray seed = ReadFile(demo.filePath(QStringLiteral("seed.sql"))) + ReadFile(demo.filePath(QStringLiteral("hotel.sql")));
    QFile out(ws.path(QStringLiteral("seed.sql")));
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(seed) == seed.size());
    out.close();
    bool loaded = false;
    QString error;
    QVERIFY2(LoadDemoSeed(out.fileName(), &loaded, &error), qPrintable(error));
    QVERIFY(loaded);
    // The cache is cleared so the settings written by the seed are read; the integration parameter
    // then reads "0" although its default here is "1".
    ClearConfigCache();
    QCOMPARE(ReadParam(QStringLiteral("Entegrasyon"), QStringLiteral("Otel/Restoran/Uye (0/1/2)"), QStringLiteral("1")), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Odeme Alda Adisyonu Yazdir"), QStringLiteral("0"));
    WriteConfig(QStringLiteral("Fatura"), QStringLiteral("Peşin Ödemede Otomatik Fatura"), QStringLiteral("0"));
    TestSettings().IntegrationMode = QStringLiteral("0");
    TestSettings().DefaultCustomerCode = QStringLiteral("9999");
    TestTill().TableServiceMode = true;
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    // Table 1 gets one C01 and two S01, which post below as 60 under YIYECEK and 40 under ICECEK.
    QVERIFY(m_fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    QVERIFY(AddLine(*m_fdm, QStringLiteral("C01"), 1));
    QVERIFY(AddLine(*m_fdm, QStringLiteral("S01"), 2));
    m_fdm->RecalcBillTotals();
    const int key = m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    // The room charge is used here without a window; Start must succeed before an account is
    // looked up.
    TRoomChargePayment pay(*m_fdm);
    QVERIFY(pay.Start());
    // Card 1001 is also on a stay that has left: the guest in the house is found.
    QVERIFY(pay.FindAccountAndSetPayment(QStringLiteral("1001"), QString()));
    QCOMPARE(pay.Bill().AsString(QStringLiteral("MODANO")), QStringLiteral("101"));
    // A second lookup replaces the first: card 1002 belongs to the second person of the same stay,
    // so the food is posted to folio 1001 with KISINO 2.
    QVERIFY(pay.FindAccountAndSetPayment(QStringLiteral("1002"), QString()));
    QCOMPARE(pay.Bill().AsString(QStringLiteral("FKISINO")), QStringLiteral("2"));
    QCOMPARE(pay.AccountLabels().guest, QStringLiteral("AYŞE YILMAZ"));
    QCOMPARE(pay.Pay(), TRoomChargePayment::PayResult::Paid);
    QCOMPARE(Sql(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=1001 AND KISINO='2' AND GELIRGRUBU='YIYECEK' AND ADISYON=") +
                 QString::number(key)).toDouble(), 60.0);
    QCOMPARE(Sql(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=1001 AND GELIRGRUBU='ICECEK' AND ADISYON=") +
                 QString::number(key)).toDouble(), 40.0);
    // Room 201 owes 1500 of its 2000: a bill of 520 goes over the limit.
    QVERIFY(m_fdm->OpenOrCreateTableBill(QStringLiteral("2")));
    QVERIFY(AddLine(*m_fdm, QStringLiteral("A02"), 2));
    m_fdm->RecalcBillTotals();
    TRoomChargePayment pay2(*m_fdm);
    QVERIFY(pay2.Start());
    // Here the lookup is by room with an empty card; Pay is refused since 1500 + 520 = 2020 is
    // over the limit of 2000, and the prompter shows the limit text wrapped in the stopped text.
    QVERIFY(pay2.FindAccountAndSetPayment(QString(), QStringLiteral("201")));
    m_prompter->clear();
    QCOMPARE(pay2.Pay(), TRoomChargePayment::PayResult::Refused);
    QCOMPARE(m_prompter->lastMessage(), roomcharge::StoppedText(roomcharge::LimitText()));
}

// "İsim/Oda/Personel Ara": a guest by name hands the room and the person
// number, a staff member the card, to the payment window.
void TstOdemeOdaNo::accountSearch()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // Stay 502 has a quote in MADI1 and the searched name in MADI2; 503 is in room G103; staff
    // member P01 has card 777.
    QVERIFY(Seed({QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,MADI2,KONAKLAMA,ACENTA) VALUES (502,'102','O''NEIL','AYŞE DEMİR','SOLD','DER')"),
                  QStringLiteral("INSERT INTO CIN (KNO,ODANO,MADI1,KONAKLAMA,ACENTA) VALUES (503,'G103','AYŞE GİTTİ','SOLD','DER')"),
                  QStringLiteral("INSERT INTO PERSONEL (KODU,ADISOYADI,KARTNO,KARTTURU) VALUES ('P01','AYHAN USTA','777','PERSONEL')")}));
    TFOdemeOdaNo *w = open();
    bool opened = false;
    // The static hook replaces opening the search window and is reset at once so later tests open
    // it normally.
    TFOdemeOdaNo::OpenAccountSearch = [&opened](TFOdemeOdaNo *) { opened = true; };
    w->SpeedButton14->click();
    TFOdemeOdaNo::OpenAccountSearch = nullptr;
    QVERIFY(opened);
    // The search window is built by itself; as the checks on w show, a choice in it fills the
    // payment window that is already open.
    TFodaSor2 s;
    s.show();
    QCOMPARE(s.windowTitle(), QStringLiteral("Oda - Hesap Sor"));
    QVERIFY(s.BSec->isVisible());
    // Every in-house guest with an agency, by name; the one who left is not there.
    QCOMPARE(s.DBGrid1->rowCount(), 3);
    // Each letter clicks every keypad button whose text is that letter.
    for (const QChar c : QStringLiteral("AYŞE"))
        for (QToolButton *k : s.Keys)
            if (k->text() == QString(c))
                k->click();
    QCOMPARE(s.EBul->text(), QStringLiteral("AYŞE"));
    s.BAra->click();
    // The name also matches MADI2, so the guest found by the second name hands the room and person
    // number 2.
    QCOMPARE(s.DBGrid1->rowCount(), 2);
    QCOMPARE(s.DBGrid1->item(0, 0)->text(), QStringLiteral("AYŞE DEMİR"));
    s.DBGrid1->setCurrentCell(0, 0);
    s.BSec->click();
    QCOMPARE(s.result(), int(QDialog::Accepted));
    QCOMPARE(w->DBMODANO->text(), QStringLiteral("102"));
    QCOMPARE(w->Payment().Bill().AsString(QStringLiteral("FKISINO")), QStringLiteral("2"));
    // A quote in the search text is a value like any other.
    TFodaSor2 s2;
    s2.show();
    // The apostrophe is searched as text and finds only the O'NEIL row.
    s2.EBul->setText(QStringLiteral("O'NE"));
    s2.BAra->click();
    QCOMPARE(s2.DBGrid1->rowCount(), 1);
    // The third tab searches staff; choosing P01 puts its code in the room field and sets the
    // bill's TUR to PERSONEL.
    s2.TabSet1->setCurrentIndex(2);
    s2.EBul->setText(QStringLiteral("AYH"));
    s2.BAra->click();
    QCOMPARE(s2.DBGrid1->rowCount(), 1);
    s2.DBGrid1->setCurrentCell(0, 0);
    s2.BSec->click();
    QCOMPARE(w->DBMODANO->text(), QStringLiteral("P01"));
    QCOMPARE(w->Payment().Bill().AsString(QStringLiteral("TUR")), QStringLiteral("PERSONEL"));
}

void TstOdemeOdaNo::roomSearch()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFOdemeOdaNo *w = open();
    TFOdaSor s;
    s.show();
    QCOMPARE(s.windowTitle(), QStringLiteral("Oda Sor"));
    QVERIFY(Focus(s.EAra));
    // Typed lower case shows as upper case, and the Ş keypad button is added after it; Return runs
    // the search.
    QTest::keyClicks(s.EAra, QStringLiteral("ay"));
    for (QToolButton *k : s.Keys)
        if (k->text() == QStringLiteral("Ş"))
            k->click();
    QCOMPARE(s.EAra->text(), QStringLiteral("AYŞ"));
    QTest::keyClick(s.EAra, Qt::Key_Return);
    QCOMPARE(s.DBGrid1->rowCount(), 1);
    s.DBGrid1->setCurrentCell(0, 0);
    s.BSec->click();
    QCOMPARE(w->DBMODANO->text(), QStringLiteral("101"));
    QCOMPARE(w->EMADI2->text(), QStringLiteral("AYŞE KAYA"));
}

int main(int argc, char **argv)
{
    // QApplication is needed because the tests build widgets; qExec runs the slots of the test
    // object.
    QApplication app(argc, argv);
    TstOdemeOdaNo t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_odemeodano.moc"
