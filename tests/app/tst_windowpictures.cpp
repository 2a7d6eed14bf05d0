// The small windows of the program opened over a filled restaurant, offscreen
// on both engines: the department and waiter pickers, the waiter code check,
// the move of a bill to another salon, the business date, the salon editor,
// the raw table editor, the printers of a department, the raw printer choice,
// the output settings, the choice of a print form, the TL-YTL calculator, the
// text viewer, the column chooser, the generic master-detail window and the
// restaurants of the reservations.
// Each shows what it was given (the rows, the printers, the date, the bill).
//
// With ZIVO_SCREENSHOTS naming a folder (scripts/screenshots.sh) each window
// is pictured there, in the touch style.
#include "tests/common/PosTestFixture.h"

#include "core/session/BusinessDate.h"
#include "ui/pos/PosWidgets.h"
#include "ui/pos/ReservationWindows.h"
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "ui/admin/AdminTables.h"
#include "ui/forms/TFAlanSec.h"
#include "ui/reports/TFCikti.h"
#include "pos/TFDM.h"
#include "ui/pos/TFDepartSec.h"
#include "ui/reports/TFDosCikti.h"
#include "ui/pos/TFGYetki.h"
#include "ui/pos/TFMasaT.h"
#include "ui/pos/TFPrgTarih.h"
#include "ui/reports/TFPrnSetup.h"
#include "ui/reports/TFRPFSec.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFSalonMasa.h"
#include "ui/pos/TFTableEdit.h"
#include "ui/forms/TFYTLCevir.h"
#include "ui/pos/TFYazici.h"
#include "ui/pos/TFgarsonSec.h"
#include "tests/common/TestEnv.h"
#include "ui/forms/TouchStyle.h"
#include "tests/common/WindowPicture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

namespace {

using testenv::Settle;
using testenv::Picture;

const QStringList kSeed = {
    kDepartRestoran,
    kDepartBar,
    QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','12',4,0)"),
    QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','14',6,0)"),
    QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('02','B1',2,0)"),
    QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('02','B2',2,0)"),
    QStringLiteral("INSERT INTO GARSON (GKODU,GADI,DEPKODU) VALUES ('01','ALİ','01')"),
    QStringLiteral("INSERT INTO GARSON (GKODU,GADI,DEPKODU) VALUES ('02','VELİ','01')"),
    QStringLiteral("INSERT INTO GARSON (GKODU,GADI,DEPKODU) VALUES ('03','AYŞE','02')"),
    QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('YEM','YEMEKLER')"),
    QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT) VALUES ('K1','KÖFTE','YEM',50)"),
    QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT) VALUES ('P1','PİLAV','YEM',30)"),
};

// The texts a control grid shows, in order.
QStringList Shown(QAbstractItemView *grid)
{
    QStringList out;
    QAbstractItemModel *m = grid->model();
    auto *list = qobject_cast<QListView *>(grid);
    const int column = list ? list->modelColumn() : 0;
    for (int r = 0; m && r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

}  // namespace

class TstWindowPictures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsEmpty("ZIVO_SCREENSHOTS"))
            ApplyTouchStyle(*qApp);
    }
    void init()
    {
        ResetWorkingValues();
        ResetTableSwitches();
        CoreValues.TabbedWindows = false;
    }
    void cleanup()
    {
        m_fdm.reset();
        TFYazici::RawPrinterList = nullptr;
        TFYazici::PagePrinterList = nullptr;
    }
    void pickersAndWaiterCheck();
    void billMoveAndBusinessDate();
    void salonAndTableEditors();
    void printerWindows();
    void formChoiceAndCalculator();
    void textViewerColumnsAndGenericWindow();

private:
    bool start(testenv::Workspace &ws);
    std::unique_ptr<TFDM> m_fdm;
};

bool TstWindowPictures::start(testenv::Workspace &ws)
{
    if (!ws.start() || !Seed(kSeed))
        return false;
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    return true;
}

// The touch pickers of a department and of a waiter, over the rows the
// terminal login gives them; the waiter code check with its keypad.
void TstWindowPictures::pickersAndWaiterCheck()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws));
    TDDSet departments(FSDM->DB);
    departments.CommandText = QStringLiteral("SELECT * FROM DEPART ORDER BY KODU");
    QVERIFY(departments.Open());
    {
        TFDepartSec w;
        w.SetDataSet(&departments);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Depart Seç"));
        QCOMPARE(Shown(w.DBCtrlGrid1), (QStringList{QStringLiteral("RESTORAN"), QStringLiteral("BAR")}));
        Picture(&w, "80-depart-sec.png");
    }
    TDDSet waiters(FSDM->DB);
    waiters.CommandText = QStringLiteral("SELECT * FROM GARSON ORDER BY GKODU");
    QVERIFY(waiters.Open());
    {
        TFgarsonSec w;
        w.SetDataSet(&waiters);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Garson Seç"));
        QCOMPARE(Shown(w.DBCtrlGrid1), (QStringList{QStringLiteral("ALİ"), QStringLiteral("VELİ"), QStringLiteral("AYŞE")}));
        Picture(&w, "81-garson-sec.png");
    }
    {
        TFGYetki w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.LM->text(), QStringLiteral("Lütfen Garson Kartınızı Okutunuz"));
        QCOMPARE(w.DigitKeys.size(), 10);
        Picture(&w, "82-garson-yetki.png");
    }
}

// The move of the open bill of table 12 to another salon, the bar's tables
// listed; the business date by hand.
void TstWindowPictures::billMoveAndBusinessDate()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws));
    QVERIFY(m_fdm->OpenOrCreateTableBill(QStringLiteral("12")));
    {
        TFMasaT w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.DBText1->text(), QStringLiteral("RESTORAN"));
        QCOMPARE(w.DBText2->text(), QStringLiteral("12"));
        QVERIFY(w.tYDepart->Locate(QStringLiteral("KODU"), QStringLiteral("02")));
        w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(RowOf(w.tYDepart, QStringLiteral("KODU"), QStringLiteral("02")), 0));
        QCOMPARE(w.tYMasa->RecordCount(), 2);
        Picture(&w, "83-masa-degistir.png");
    }
    QVERIFY(SetProgramDate(QDate(2026, 12, 12)));
    {
        TFPrgTarih w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.DTP->date(), QDate(2026, 12, 12));
        Picture(&w, "84-program-tarihi.png");
    }
}

// The salon editor on the restaurant with its tables and the waiters; the
// raw table editor on the products.
void TstWindowPictures::salonAndTableEditors()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws));
    {
        TFSalonMasa w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.tMaster->Locate(QStringLiteral("KODU"), QStringLiteral("01")));
        QCOMPARE(w.tMaster->RecordCount(), 2);
        QCOMPARE(w.tDetail->RecordCount(), 2);
        QCOMPARE(w.tGarson->RecordCount(), 3);
        Picture(&w, "85-salon-masa-garson.png");
    }
    {
        TFTableEdit w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int urun = w.tableCB->findText(QStringLiteral("URUN"), Qt::MatchFixedString);
        QVERIFY(urun >= 0);
        w.tableCB->setCurrentIndex(urun);
        w.tableCBCloseUp();
        QCOMPARE(w.t->eTableName.toUpper(), QStringLiteral("URUN"));
        QCOMPARE(w.t->RecordCount(), 2);
        Picture(&w, "86-tablo-duzenle.png");
    }
}

// The printers of a department over the workstation's raw printers, the raw
// printer choice and the output settings.
void TstWindowPictures::printerWindows()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws));
    const QStringList printers = {QStringLiteral("MUTFAK"), QStringLiteral("BAR"), QStringLiteral("KASA")};
    TFYazici::RawPrinterList = [printers] { return printers; };
    TFYazici::PagePrinterList = [printers] { return printers; };
    WriteConfig(QStringLiteral("Printer"), QStringLiteral("Dos Çıktısı Kullan"), QStringLiteral("1"));
    {
        TFYazici w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.CBDos->isChecked());
        QCOMPARE(w.LCiktiTuru->text(), QStringLiteral("Dos Çıktı Modu"));
        QCOMPARE(w.DBDepart->count(), 2);
        QCOMPARE(w.DepartmentCode(), QStringLiteral("01"));
        for (QComboBox *box : w.PrinterBoxes())
            QVERIFY(box->findText(QStringLiteral("KASA")) >= 0);
        w.CBAdisyonPrn->setCurrentText(QStringLiteral("KASA"));
        w.CBYazici1->setCurrentText(QStringLiteral("MUTFAK"));
        w.CBYazici2->setCurrentText(QStringLiteral("BAR"));
        Picture(&w, "87-yazici-ayarlari.png");
    }
    {
        TFDosCikti w;
        w.SetPrinters(printers, QStringLiteral("KASA"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.PCB->count(), 3);
        QCOMPARE(w.PCB->currentText(), QStringLiteral("KASA"));
        Picture(&w, "88-yazici-secimi.png");
    }
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("66"));
    {
        TFPrnSetup w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.DosSatS->currentText(), QStringLiteral("66"));
        Picture(&w, "89-ekran-yazici-ayarlari.png");
    }
}

// The choice of a print form of a list, and the TL-YTL calculator with an
// amount converted.
void TstWindowPictures::formChoiceAndCalculator()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws));
    {
        TFRPFSec w;
        w.LB->addItems({QStringLiteral("Ürün Listesi"), QStringLiteral("Ürün Etiketi"), QStringLiteral("Fiyat Listesi")});
        w.LB->setCurrentRow(0);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.LB->currentItem()->text(), QStringLiteral("Ürün Listesi"));
        Picture(&w, "90-form-sec.png");
    }
    {
        TFYTLCevir w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.ETL->setFocus();
        w.ETL->setText(QStringLiteral("1.500.000"));
        w.BtncevirClick();
        QCOMPARE(w.EYTL->text(), QStringLiteral("1,5"));
        Picture(&w, "91-tl-ytl.png");
    }
}

// The text viewer with a report's lines, the column chooser of the
// filter-row windows, the generic master-detail window over the salons and
// their tables (its definition answered as a manager types it), and the
// restaurants of the reservations.
void TstWindowPictures::textViewerColumnsAndGenericWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws));
    const QStringList lines = {QStringLiteral("          ÜRÜN LİSTESİ"), QString(),
                               QStringLiteral(" Kodu   Adı              Fiyat"),
                               QStringLiteral(" ------ ---------------- ----------"),
                               QStringLiteral(" K1     KÖFTE                 50,00"),
                               QStringLiteral(" P1     PİLAV                 30,00")};
    {
        TFCikti w;
        w.setWindowTitle(QStringLiteral("URUNLER.LST"));
        w.SetLines(lines);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.Lines(), lines);
        QVERIFY(w.M->toPlainText().contains(QStringLiteral("PİLAV")));
        Picture(&w, "92-rapor-ciktisi.png");
    }
    {
        TFKolonD w;
        w.SetLists({QStringLiteral("KODU"), QStringLiteral("FIYAT"), QStringLiteral("GRUP")}, {QStringLiteral("ADI")});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.SrcList->item(0)->setSelected(true);
        w.IncludeBtnClick();
        QCOMPARE(w.Chosen(), (QStringList{QStringLiteral("ADI"), QStringLiteral("KODU")}));
        Picture(&w, "93-kolon-dizayn.png");
    }
    ws.prompter()->inputs = {QStringLiteral("DEPART"), QStringLiteral("MASALAR"), QStringLiteral("DEPART=KODU")};
    {
        TFGeneric w;
        w.setWindowTitle(QStringLiteral("Salonlar ve Masalar"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(ws.prompter()->inputs.empty());
        QCOMPARE(w.ListDataSet()->eTableName, QStringLiteral("DEPART"));
        QCOMPARE(w.ListDataSet()->RecordCount(), 2);
        Picture(&w, "94-genel-pencere.png");
    }
    // The à-la-carte restaurants of the reservations with their tables.
    QVERIFY(Seed({QStringLiteral("INSERT INTO RESTTANIM (RESTADI,TKISI,TMASA,SIRA,AKTIF) VALUES ('BALIK',40,10,1,1)"),
                  QStringLiteral("INSERT INTO RESTTANIM (RESTADI,TKISI,TMASA,SIRA,AKTIF) VALUES ('İTALYAN',24,6,2,1)")}));
    {
        TFRestMasa w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.ListDataSet()->RecordCount(), 2);
        Picture(&w, "95-restoran-masa-tanim.png");
    }
}

QTEST_MAIN(TstWindowPictures)
#include "tst_windowpictures.moc"
