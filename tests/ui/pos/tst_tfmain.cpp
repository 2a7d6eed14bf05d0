// The point-of-sale main window driven offscreen: the settings read at show,
// the one-time step, the test-open of the bill tables with its repair, the
// sample waiters, the sign-in or first waiter, the fast-sale standing bill,
// the user report menu, the window's language, its keys, and the close rules.
// Also the demo data loader.
#include "ui/pos/ArchiveWindows.h"
#include "pos/BillFiles.h"
#include "core/base/Clock.h"
#include "ui/forms/FolderFileDialog.h"
#include "ui/forms/FormLauncher.h"
#include "ui/pos/FrontOfficeMenus.h"
#include "core/base/IniFile.h"
#include "ui/pos/MainStartSteps.h"
#include "core/session/Messages.h"
#include "tests/common/MoneyChecks.h"
#include "core/session/Passwords.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportGlobals.h"
#include "core/session/SchemaBuilder.h"
#include "pos/TFDM.h"
#include "pos/DepartmentSession.h"
#include "pos/OrderEntry.h"
#include "ui/pos/TFMain.h"
#include "ui/pos/TFGYetki.h"
#include "ui/pos/TFMasaIslem.h"
#include "ui/pos/TFSalonMasa.h"
#include "ui/pos/TFTSLogin.h"
#include "ui/pos/TFTableEdit.h"
#include "ui/pos/TFYazici.h"
#include "ui/pos/TerminalLogin.h"
#include "pos/TerminalLoginLogic.h"
#include "tests/common/BillRoadWindows.h"
#include "tests/common/PosTestFixture.h"
#include "ui/pos/PosWidgets.h"
#include "ui/pos/ProductWindows.h"
#include "core/session/DemoSeed.h"
#include "ui/pos/TFMainWidgets.h"
#include "ui/reports/TFCikti.h"
#include "ui/forms/TouchStyle.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFXRaporu.h"
#include "tests/common/TestEnv.h"
#include "tests/common/WindowPicture.h"

#include <algorithm>

#include <QPlainTextEdit>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QSignalSpy>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// A setting written as "section|key|value"; "W|section|key|value" for a workstation setting.
void WriteSetting(const QString &line)
{
    const QStringList p = line.split(QLatin1Char('|'));
    if (p.size() == 4 && p.at(0) == QLatin1String("W"))
        WriteStationConfig(p.at(1), p.at(2), p.at(3));
    else if (p.size() == 3)
        WriteConfig(p.at(0), p.at(1), p.at(2));
    else
        qFatal("bad setting %s", qPrintable(line));
}

// The summary menu does not come by the hour: a test that presses product
// buttons finds the same buttons at any hour it runs at. The test of the
// summary hours turns it on again.
const QString kSummaryNotByHour = QStringLiteral("Menu|Ozet Menu Saat Aralıgında Otomatik Gelsin|0");

QString StoredSetting(const QString &section, const QString &key)
{
    return SQLLookup(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME='ZIVO' AND SECTIONSTR=") + SQLQuote(section) +
                     QStringLiteral(" AND KEYNAME=") + SQLQuote(key));
}

QString SeedFile()
{
    return QStringLiteral(ZIVO_SOURCE_DIR "/demo/seed.sql");
}

// Nobody signed in; the main window's own values at their start.
void ResetMainWindowValues()
{
    ResetWorkingValues(QString(), QString(), QString());
    TestSettings().BillKeepAtTableMode = false;
    TestSettings().ProgramEnglishMode = false;
    CoreValues.RightsActive = false;
    CoreValues.UserLevel = 9;
}

// Answers every modal window that shows while it lives: `act` for the window
// (when it returns false, or without one, the window is closed), and records
// the class names in order.
class ModalWatch : public QObject
{
public:
    QStringList seen;
    std::function<bool(QWidget *)> act;

    ModalWatch()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w == m_last)
                return;
            m_last = w;
            seen << QLatin1String(w->metaObject()->className());
            if (act && act(w))
                return;
            if (auto *d = qobject_cast<QDialog *>(w))
                d->QDialog::done(QDialog::Rejected);
            else
                w->close();
        });
        m_timer.start(10);
    }

private:
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

}  // namespace

class TstTFMain : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startupSettings_data();
    void startupSettings();
    void integerSettings_data();
    void integerSettings();
    void oneTimeStep();
    void repairQuestion_data();
    void repairQuestion();
    void sampleWaitersThenLogin();
    void firstWaiterWithoutLogin_data();
    void firstWaiterWithoutLogin();
    void cancelledLoginEndsProgram_data();
    void cancelledLoginEndsProgram();
    void startSignsInBeforeTheWindow_data();
    void startSignsInBeforeTheWindow();
    void startAnswersKeysWhileBuilding();
    void startMakesButtonCellsOnce_data();
    void startMakesButtonCellsOnce();
    void workingMode_data();
    void workingMode();
    void standingBillReopened();
    void zReportOnTheCounter();
    void reportMenu();
    void missingReportMenuFile();
    void language_data();
    void language();
    void keys();
    void kapatAsks();
    void closeDeletesEmptyBills_data();
    void closeDeletesEmptyBills();
    void notReadyItems();
    void fileDialogsStayInTheirFolders();
    void menuItemsNeverSilent();
    void departmentChangeAndPlacement();
    void billRoad();
    void dragTableInPlacementMode();
    void mapIconsTakeTheirCells_data();
    void mapIconsTakeTheirCells();
    void codePanelPersonAndCard();
    void hooksInstalled_data();
    void hooksInstalled();
    void summaryByTime_data();
    void summaryByTime();
    void activeSwitchShowsCheckBoxes();
    void departmentChangeToFastSale();
    void productEditorReachesTheMenu();
    void openingWaiterRule();
    void newTableSendsThroughOrderRoutine();
    void tableWindowOnOccupiedTable();
    void menuItemReachesItsRule_data();
    void menuItemReachesItsRule();
    void logTableAsksItsPassword();
    void gridVoidAndPriceAskTheirPasswords_data();
    void gridVoidAndPriceAskTheirPasswords();
    void emptyMapAndSelection();
    void scanAfterProductTouch();
    void billButtonAppliesDiscountTable();
    void billButtonsAnswerWithoutBill_data();
    void billButtonsAnswerWithoutBill();
    void personItemSaysWhatItWrote_data();
    void personItemSaysWhatItWrote();
    void tableMenuTakesRightClickedTable();
    void tileCaptionsFit_data();
    void tileCaptionsFit();
    void touchTargets_data();
    void touchTargets();
    void demoSeed();
    void brokenSeedLeavesNothing();

private:
    // Starts the bill data module and the window on a started workspace and
    // waits for its show handler.
    bool showWindow();
    void closeWindow();
    // The sign-in of the tests: department and waiter as a login sets them.
    void loginAs(const QString &department, const QString &waiter, bool accept = true);

    std::unique_ptr<TFDM> m_fdm;
    std::unique_ptr<TFMain> m_main;
    int m_logins = 0;
    int m_waitersAtLogin = -1;
    bool m_terminateCalled = false;
};

void TstTFMain::init()
{
    ResetMainWindowValues();
    m_logins = 0;
    m_waitersAtLogin = -1;
    m_terminateCalled = false;
    loginAs(QStringLiteral("01"), QStringLiteral("01"));
    RunUserReportHook = nullptr;
    TerminateApplicationHook = [this] { m_terminateCalled = true; };
}

void TstTFMain::cleanup()
{
    m_main.reset();
    m_fdm.reset();
    TerminalLoginHook = nullptr;
    TerminateApplicationHook = nullptr;
    RunUserReportHook = nullptr;
    CoreValues.RightsActive = false;
}

void TstTFMain::loginAs(const QString &department, const QString &waiter, bool accept)
{
    TerminalLoginHook = [this, department, waiter, accept](TFDM &, QWidget *) {
        ++m_logins;
        m_waitersAtLogin = Count(QStringLiteral("GARSON"));
        if (!accept)
            return false;
        // The sign-in sets the session of the bill module (the start's own
        // when the program's start runs).
        TTillSession &till = FDM->Till();
        till.DepartmentCode = department;
        till.DepartmentName = Sql(QStringLiteral("SELECT ADI FROM DEPART WHERE KODU=") + SQLQuote(department));
        till.WaiterCode = waiter;
        till.SignedInWaiterCode = waiter;
        return true;
    };
}

bool TstTFMain::showWindow()
{
    // The module of an earlier show goes first: a second one made while it
    // lives would not become FDM, and would be left without it.
    m_fdm.reset();
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    m_main = std::make_unique<TFMain>();
    m_main->show();
    QElapsedTimer t;
    t.start();
    while (!m_main->ShowFinished() && !m_main->Terminated() && t.elapsed() < 30000)
        QTest::qWait(10);
    return m_main->ShowFinished() || m_main->Terminated();
}

void TstTFMain::closeWindow()
{
    if (m_main)
        m_main->close();
    m_main.reset();
}

// ---- Settings at show ---------------------------------------------------------------------------------

void TstTFMain::startupSettings_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("check");
    QTest::newRow("defaults") << QStringList() << "defaults";
    QTest::newRow("english buttons") << QStringList{QStringLiteral("Sistem|Program Dili İngilizce|1")} << "english";
    QTest::newRow("unit price editable") << QStringList{QStringLiteral("Adisyon|Ürün Fiyat Değişikliği Yapılabilsin|2")}
                                         << "priceEditable";
    QTest::newRow("bill kept at table") << QStringList{QStringLiteral("Adisyon|Adisyonu Yazdirip Masaya Birak|1")} << "keep";
    QTest::newRow("lines by product") << QStringList{QStringLiteral("Adisyon|Ürünleri Grubuna Gore Sırala|1")} << "order";
    QTest::newRow("workstation hides buttons")
        << QStringList{QStringLiteral("W|Görünüm|Sil Butuno Aktif|0"), QStringLiteral("W|Görünüm|Siparis Butuno Aktif|0"),
                       QStringLiteral("W|Görünüm|OdemeAl Butuno Aktif|0")}
        << "hidden";
    QTest::newRow("disabled rate and complimentary")
        << QStringList{QStringLiteral("Gorunum|Ikram Butonu Disabled|1"), QStringLiteral("Gorunum|Servis Oranı Disabled|x"),
                       QStringLiteral("Gorunum|Servis Tutar Disabled|0")}
        << "disabled";
    QTest::newRow("hotel integration") << QStringList{QStringLiteral("Entegrasyon|Otel/Restoran/Uye (0/1/2)|0")} << "hotel";
    QTest::newRow("handheld timer")
        << QStringList{QStringLiteral("ZODADID|Adisyon ve Sipariş Yazdir|1"),
                       QStringLiteral("ZODADID|Adisyon ve Sipariş Yazdirma Sn Aralığı|12")}
        << "timer";
    QTest::newRow("layout")
        << QStringList{QStringLiteral("Menu|Menu Sutun Sayısı|4"), QStringLiteral("Menu|Menu Grup Satir Sayısi|3"),
                       QStringLiteral("Gorunum|Adisyon Kisminin Genisliği|400"), QStringLiteral("Menu|Menu Grubu Toplam Yukseklik|220"),
                       QStringLiteral("W|Görünüm|Urun Menusunde Kalanları Goster|0"),
                       QStringLiteral("W|Görünüm|Urun Adi Font Buyuklugu|12"),
                       QStringLiteral("W|Görünüm|Urun Menusunde Koyu Harfler Kullan|1"),
                       QStringLiteral("Görünüm|Masa Menu ve Garson Tablerini Goster|1")}
        << "layout";
    QTest::newRow("panels and columns")
        << QStringList{QStringLiteral("Barkod|Barkod Paneli Gorunsun|1"), QStringLiteral("Gorunum|Urun Kodu-Adı Paneli Görünsün|1"),
                       QStringLiteral("Gorunum|KisiNo Tabi Gorunsun|1"), QStringLiteral("Gorunum|Satir Indirimi Gorunsun|1"),
                       QStringLiteral("Adisyon|Urun gridden secilebilsin|1"), QStringLiteral("W|Menu|Kasa Menusu Gözüksün|0"),
                       QStringLiteral("W|Menu|Cari Hesaplar Menusu Gözüksün|0")}
        << "panels";
}

void TstTFMain::startupSettings()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, check);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    EXEC(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('01','RESTORAN','B',1)"));
    EXEC(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('02','BAR','B',1)"));
    for (const QString &s : settings)
        WriteSetting(s);
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    QVERIFY(w.ShowFinished());
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('\n'))));
    QCOMPARE(CoreValues.UserLevel, 1);

    if (check == QLatin1String("defaults")) {
        QCOMPARE(w.BtnAdisyon->text(), QStringLiteral("&Adisyon"));
        QCOMPARE(w.BtnOdemeAl->text(), QStringLiteral("&Ödeme Al"));
        QVERIFY(!TestSettings().ProgramEnglishMode);
        QVERIFY(w.RDBDColumns->IsReadOnly(w.RDBDColumns->ColumnOf(QStringLiteral("BIRIMFIYAT"))));
        QVERIFY(!TestSettings().BillKeepAtTableMode);
        QCOMPARE(m_fdm->tAdsSatir->eOrder, QStringLiteral("H,COUNTER"));
        // Table service in restaurant integration: the bill buttons, no "Vazgeç".
        QVERIFY(TestTill().TableServiceMode);
        QVERIFY(!w.BtnSiparis->isHidden() && !w.BtnAdisyon->isHidden() && !w.Btnfatura->isHidden());
        QVERIFY(w.SBVazgec->isHidden());
        QCOMPARE(w.PCEnt->currentWidget(), w.TSRestoran);
        QVERIFY(w.BBul->isHidden());
        QVERIFY(w.tMust->Active() && w.tMustIsl->Active());
        QVERIFY(!w.tFolyo->Active());
        QVERIFY(!w.tSipAd->isActive());
        QVERIFY(w.PocketPic->isHidden());
        QVERIFY(w.MR->tabBar()->isHidden());
        QCOMPARE(w.MR->currentIndex(), 0);
        QVERIFY(w.PBarkod->isHidden() && w.PUrunKodu->isHidden() && w.PKisi->isHidden());
        QVERIFY(w.RDBD->isColumnHidden(0) && w.RDBD->isColumnHidden(4));
        QCOMPARE(w.RDBD->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(w.Panel1->maximumWidth(), 315);
        QCOMPARE(w.DCMenu->Columns(), 5);
        QCOMPARE(w.DCMenu->Rows(), 6);
        QCOMPARE(w.DBCUGrup->Columns(), 5);
        QCOMPARE(w.DBCUGrup->Rows(), 5);
        QCOMPARE(w.GBUrun->maximumHeight(), 300);
        QCOMPARE(w.DepartTab->maximumHeight(), 50);
        QCOMPARE(w.BarcodeLength, 13);
        QCOMPARE(w.OpenBillsPrinter, QStringLiteral("RADISYON"));
        QVERIFY(w.OnlyDefinedTables && w.RoomNoEntry && w.MergeSameProducts && w.OrderTimeAsOpening);
        QCOMPARE(TestSettings().DefaultCustomerCode, QStringLiteral("T9999"));
        QCOMPARE(TestTill().PaymentRateColumn, QStringLiteral("KUR3"));
        // The window read its settings with their defaults and stored none of them.
        QVERIFY(StoredSetting(QStringLiteral("Acılıs"), QStringLiteral("Acılısta Departman ve Garson Sor")).isEmpty());
        QVERIFY(StoredSetting(QStringLiteral("Menu"), QStringLiteral("Menu Satır Sayısı")).isEmpty());
        QVERIFY(StoredSetting(CoreValues.ComputerName + QStringLiteral("-Görünüm"), QStringLiteral("Sil Butuno Aktif")).isEmpty());
        QVERIFY(StoredSetting(QStringLiteral("Dil"), QStringLiteral("Program Dili")).isEmpty());
        // The department from the sign-in.
        QCOMPARE(w.LDept->text(), QStringLiteral("01:RESTORAN"));
        QCOMPARE(w.DepartTab->tabText(w.DepartTab->currentIndex()), QStringLiteral("01:RESTORAN"));
        QCOMPARE(w.DepartTab->count(), 2);
    } else if (check == QLatin1String("english")) {
        QCOMPARE(w.BtnAdisyon->text(), QStringLiteral("Receipt"));
        QCOMPARE(w.BtnSiparis->text(), QStringLiteral("Order"));
        QCOMPARE(w.Btnfatura->text(), QStringLiteral("Bill"));
        QCOMPARE(w.BtnOdemeAl->text(), QStringLiteral("Payment"));
        QVERIFY(TestSettings().ProgramEnglishMode);
    } else if (check == QLatin1String("priceEditable")) {
        QVERIFY(!w.RDBDColumns->Columns().at(w.RDBDColumns->ColumnOf(QStringLiteral("BIRIMFIYAT"))).readOnly);
    } else if (check == QLatin1String("keep")) {
        QVERIFY(TestSettings().BillKeepAtTableMode);
        QVERIFY(m_fdm->KeepBillAtTable());
    } else if (check == QLatin1String("order")) {
        QCOMPARE(m_fdm->tAdsSatir->eOrder, QStringLiteral("URUNKODU"));
    } else if (check == QLatin1String("hidden")) {
        QVERIFY(w.BtnSil->isHidden());
        QVERIFY(!w.MenuAction(QStringLiteral("Sil1"))->isVisible());
        // Switched off by the workstation: stays hidden in table service too.
        QVERIFY(w.BtnSiparis->isHidden());
        QVERIFY(w.BtnOdemeAl->isHidden());
        QVERIFY(!w.BtnAdisyon->isHidden());
    } else if (check == QLatin1String("disabled")) {
        QVERIFY(!w.BtnIkram->isEnabled());
        QVERIFY(!w.DBCServis->isEnabled());
        QVERIFY(w.EServisT->isEnabled());
        QVERIFY(w.DBCInd->isEnabled());
    } else if (check == QLatin1String("hotel")) {
        QCOMPARE(TestSettings().IntegrationMode, QStringLiteral("0"));
        QCOMPARE(w.PCEnt->currentWidget(), w.TSOtel);
        QVERIFY(!w.BBul->isHidden());
        QVERIFY(!w.PCEnt->isTabVisible(w.PCEnt->indexOf(w.TSRestoran)));
        QVERIFY(w.tFolyo->Active());
        QVERIFY(!w.tMust->Active());
    } else if (check == QLatin1String("timer")) {
        QVERIFY(w.tSipAd->isActive());
        QCOMPARE(w.tSipAd->interval(), 12000);
        QVERIFY(!w.PocketPic->isHidden());
    } else if (check == QLatin1String("layout")) {
        QCOMPARE(w.DCMenu->Columns(), 4);
        QCOMPARE(w.DCMenu->Rows(), 6);
        QCOMPARE(w.DBCUGrup->Rows(), 3);
        QCOMPARE(w.Panel1->maximumWidth(), 400);
        QCOMPARE(w.GBUrun->maximumHeight(), 220);
        QVERIFY(!w.DCMenu->ShowRemaining());
        QVERIFY(w.DCMenu->ShowPrice());
        QCOMPARE(w.DCMenu->CaptionPointSize(), 12);
        QVERIFY(w.DCMenu->CaptionBold());
        QVERIFY(!w.MR->tabBar()->isHidden());
    } else if (check == QLatin1String("panels")) {
        QVERIFY(!w.PBarkod->isHidden() && !w.PUrunKodu->isHidden() && !w.PKisi->isHidden());
        QVERIFY(!w.RDBD->isColumnHidden(0) && !w.RDBD->isColumnHidden(4));
        QVERIFY(w.RDBD->editTriggers() != QAbstractItemView::NoEditTriggers);
        QVERIFY(!w.MenuAction(QStringLiteral("Kasa1"))->isVisible());
        QVERIFY(!w.MenuAction(QStringLiteral("TmCariKartlar1"))->isVisible());
        QVERIFY(w.MenuAction(QStringLiteral("EskiCariKartlar1"))->isVisible());
    } else {
        QFAIL("unknown check");
    }
}

// Settings that must hold whole numbers are reported and fall back to their
// default; the others fall back quietly. Start-up goes on in both cases.
void TstTFMain::integerSettings_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("reported");
    QTest::newRow("group columns") << "Menu|Menu Grup Kolon Sayısi|beş" << true;
    QTest::newRow("bill width") << "Gorunum|Adisyon Kisminin Genisliği|geniş" << true;
    QTest::newRow("barcode length") << "Barkod|Barkod Uzunlugu|x" << false;
    QTest::newRow("timer interval") << "ZODADID|Adisyon ve Sipariş Yazdirma Sn Aralığı|" << false;
}

void TstTFMain::integerSettings()
{
    QFETCH(QString, setting);
    QFETCH(bool, reported);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteSetting(setting);
    QVERIFY(showWindow());
    QVERIFY(m_main->ShowFinished());
    const QString value = setting.section(QLatin1Char('|'), 2);
    const QStringList said = ws.prompter()->messages();
    if (reported)
        QCOMPARE(said, QStringList{QStringLiteral("'") + value + QStringLiteral("' is not a valid integer value")});
    else
        QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
    QCOMPARE(m_main->DBCUGrup->Columns(), 5);
    QCOMPARE(m_main->Panel1->maximumWidth(), 315);
    QCOMPARE(m_main->BarcodeLength, 13);
    QCOMPARE(m_main->tSipAd->interval(), 5000);
}

// The delivery-run table is in place on a new database: the step is recorded
// as done without an error.
void TstTFMain::oneTimeStep()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(showWindow());
    QCOMPARE(StoredSetting(QStringLiteral("Sistem"), QStringLiteral("33082007 tarihli guncelleme yapildi")), QStringLiteral("1"));
    QVERIFY(schema::TableExists(*FSDM->DB, QStringLiteral("SIPDAGITIM")));
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('\n'))));
}

// A table that cannot be opened: the question, and the repair on Yes; start-up
// goes on either way with the data sets closed.
void TstTFMain::repairQuestion_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("repair") << true;
    QTest::newRow("leave") << false;
}

void TstTFMain::repairQuestion()
{
    QFETCH(bool, answer);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    EXEC(testenv::IsServer() ? QStringLiteral("DROP TABLE MASALAR CASCADE") : QStringLiteral("DROP TABLE MASALAR"));
    ws.prompter()->yesNo.push_back(answer);
    QVERIFY(showWindow());
    QVERIFY(m_main->ShowFinished());
    QStringList questions;
    for (const auto &s : ws.prompter()->said)
        if (s.what == QLatin1String("question"))
            questions << s.text;
    QCOMPARE(questions.size(), 1);
    QVERIFY2(questions.first().endsWith(QStringLiteral(" : Masa Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?")),
             qPrintable(questions.first()));
    QCOMPARE(schema::TableExists(*FSDM->DB, QStringLiteral("MASALAR")), answer);
    QVERIFY(!m_fdm->tMasa->Active());
    QVERIFY(!m_fdm->tAdisyon->Active());
    QVERIFY(m_fdm->tAdisyon->eTop.isEmpty());
    QCOMPARE(m_fdm->tAdisyon->eTableName, QStringLiteral("ADISYON"));
}

// ---- Waiters and sign-in ------------------------------------------------------------------------------

void TstTFMain::sampleWaitersThenLogin()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QCOMPARE(Count(QStringLiteral("GARSON")), 0);
    QVERIFY(showWindow());
    QVERIFY(m_main->ShowFinished());
    // The login came after the two sample waiters.
    QCOMPARE(m_logins, 1);
    QCOMPARE(m_waitersAtLogin, 2);
    QCOMPARE(Count(QStringLiteral("GARSON")), 2);
    QCOMPARE(Sql(QStringLiteral("SELECT GADI FROM GARSON WHERE GKODU='01'")), QStringLiteral("ALI"));
    QCOMPARE(Sql(QStringLiteral("SELECT GADI FROM GARSON WHERE GKODU='02'")), QStringLiteral("VELI"));
    for (const QString &code : {QStringLiteral("01"), QStringLiteral("02")}) {
        const QString stored = Sql(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU=") + SQLQuote(code));
        QVERIFY(IsPasswordHash(stored));
        QVERIFY(VerifyPassword(QStringLiteral("738"), stored));
    }
    // A second start finds waiters: none added.
    closeWindow();
    QVERIFY(showWindow());
    QCOMPARE(Count(QStringLiteral("GARSON")), 2);
}

void TstTFMain::firstWaiterWithoutLogin_data()
{
    QTest::addColumn<bool>("waiters");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty waiter table") << false << "";
    QTest::newRow("first by name") << true << "07";
}

void TstTFMain::firstWaiterWithoutLogin()
{
    QFETCH(bool, waiters);
    QFETCH(QString, expected);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteConfig(QStringLiteral("Acılıs"), QStringLiteral("Acılısta Departman ve Garson Sor"), QStringLiteral("0"));
    if (waiters) {
        EXEC(QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('05','ZEKI')"));
        EXEC(QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('07','AHMET')"));
    }
    TestTill().DepartmentCode = QStringLiteral("02");
    QVERIFY(showWindow());
    QVERIFY(m_main->ShowFinished());
    QCOMPARE(m_logins, 0);
    QCOMPARE(TestTill().WaiterCode, expected);
    QCOMPARE(TestTill().DepartmentCode, QStringLiteral("02"));
    QCOMPARE(Count(QStringLiteral("GARSON")), waiters ? 2 : 0);
    QVERIFY(!m_fdm->tGarson->Active());
}

// A cancelled sign-in ends the program: at start-up with "Program
// Kapanacaktır.", from the department set-up (no department known) after the
// login window's own question. The rest of the start-up and the close rules do
// not run.
void TstTFMain::cancelledLoginEndsProgram_data()
{
    QTest::addColumn<QString>("askAtStart");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("at start") << "1" << QStringList{QStringLiteral("Program Kapanacaktır.")};
    QTest::newRow("department set-up") << "0" << QStringList();
}

void TstTFMain::cancelledLoginEndsProgram()
{
    QFETCH(QString, askAtStart);
    QFETCH(QStringList, messages);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteConfig(QStringLiteral("Acılıs"), QStringLiteral("Acılısta Departman ve Garson Sor"), askAtStart);
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif"), QStringLiteral("2"));
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Cikarken Bos Adisyonlari Sil"), QStringLiteral("1"));
    EXEC(QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('01','ALI')"));
    EXEC(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI) VALUES (9001,'','X1',1)"));
    loginAs(QString(), QString(), false);
    QVERIFY(showWindow());
    QVERIFY(m_main->Terminated());
    QVERIFY(!m_main->ShowFinished());
    QVERIFY(m_terminateCalled);
    QCOMPARE(m_logins, 1);
    QCOMPARE(ws.prompter()->messages(), messages);
    QVERIFY(!m_main->isVisible());
    // No standing bill was made, and the empty bills stay.
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
    m_main->close();
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
}

// The program's start (MainStart): the sign-in is on screen before the main
// window exists, the window is built while the sign-in waits for the user,
// and after the sign-in the window shows as the show handler leaves it. A
// cancelled sign-in leaves no window and says that the program ends; when
// the settings ask nobody, the first waiter is taken and only the department set-up asks.
void TstTFMain::startSignsInBeforeTheWindow_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("signed in") << "ok";
    QTest::newRow("cancelled") << "cancel";
    QTest::newRow("settings ask nobody") << "nobody";
}

void TstTFMain::startSignsInBeforeTheWindow()
{
    QFETCH(QString, answer);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed({kDepartRestoran, QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE) VALUES ('05','MEHMET',?)"),
                  QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,0)")},
                 PasswordHashBinds(QStringLiteral("4321"))));
    if (answer == QLatin1String("nobody"))
        WriteConfig(QStringLiteral("Acılıs"), QStringLiteral("Acılısta Departman ve Garson Sor"), QStringLiteral("0"));
    ResetMainWindowValues();
    m_fdm = std::make_unique<TTestFDM>(ws.fsdm()->DB);
    MainStart start(FSDM->DB);
    QString log;
    bool windowAtSignIn = true;
    bool builtWhileOpen = false;
    if (answer == QLatin1String("nobody")) {
        // The department set-up's sign-in: the department only.
        TerminalLoginHook = [this](TFDM &, QWidget *) {
            ++m_logins;
            FDM->Till().DepartmentCode = QStringLiteral("01");
            FDM->Till().DepartmentName = QStringLiteral("RESTORAN");
            return true;
        };
    } else {
        TerminalLoginHook = [&windowAtSignIn](TFDM &fdm, QWidget *parent) {
            windowAtSignIn = !FMain.isNull();
            return RunTerminalLogin(fdm, parent);
        };
        billroad::Answer<TFTSLogin>(&log, [&](TFTSLogin &l) -> QString {
            // Nobody touches the sign-in: the event loop builds the window meanwhile.
            builtWhileOpen = QTest::qWaitFor([&] { return start.Complete(); }, 30000);
            if (answer == QLatin1String("cancel")) {
                ws.prompter()->yesNo.push_back(true);
                QTest::mouseClick(l.BitBtn2, Qt::LeftButton);
                return QString();
            }
            l.EDepKodu->setText(QStringLiteral("01"));
            l.EGarsonKodu->setText(QStringLiteral("05"));
            l.ESifre->setText(QStringLiteral("4321"));
            QTest::mouseClick(l.BtnOk, Qt::LeftButton);
            return l.LoginAccepted() ? QString() : l.Lmsg->text();
        }, nullptr);
    }
    m_main = start.Run();
    if (answer == QLatin1String("cancel")) {
        QCOMPARE(log, QStringLiteral("TFTSLogin"));
        QVERIFY(!windowAtSignIn && builtWhileOpen);
        QVERIFY(!m_main);
        // The window built meanwhile is gone, and its hooks with it.
        QVERIFY(FMain.isNull());
        QVERIFY(!FDM->RefreshTableMap);
        QCOMPARE(ws.prompter()->messages(), QStringList{QStringLiteral("Program Kapanacaktır.")});
        return;
    }
    QVERIFY(m_main);
    QCOMPARE(MainForm(), static_cast<QWidget *>(m_main.get()));
    QVERIFY(m_main->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(m_main->ShowFinished(), 30000);
    QCOMPARE(ws.prompter()->messages(), QStringList());
    QVERIFY(FDM->Till().TableServiceMode);
    QCOMPARE(m_main->MR->currentIndex(), 0);
    QCOMPARE(m_main->RMasa->count(), 1);
    if (answer == QLatin1String("nobody")) {
        // The first waiter is taken; a fresh start knows no department, so
        // the department set-up asks the sign-in once, for the department.
        QCOMPARE(m_logins, 1);
        QCOMPARE(FDM->Till().WaiterCode, QStringLiteral("05"));
        QCOMPARE(FDM->Till().DepartmentCode, QStringLiteral("01"));
        return;
    }
    QCOMPARE(log, QStringLiteral("TFTSLogin"));
    QVERIFY(!windowAtSignIn && builtWhileOpen);
    QCOMPARE(FDM->Till().SignedInWaiterCode, QStringLiteral("05"));
    QCOMPARE(m_main->LDept->text(), QStringLiteral("01:RESTORAN"));
    // A later show of the window runs the whole show handler, sign-in included.
    loginAs(QStringLiteral("01"), QStringLiteral("05"));
    m_main->hide();
    m_main->show();
    QTRY_COMPARE_WITH_TIMEOUT(m_logins, 1, 30000);
    QVERIFY(m_main->ShowFinished());
}

// Keys typed on the sign-in while the main window is built behind it are
// handled between two build steps, not once the window is complete: they are
// posted as the window system hands them over, as the build's third step
// begins (the form is built), and arrive before its fourth; the sign-in then
// takes the waiter they typed.
namespace {

class EventHook : public QObject
{
public:
    explicit EventHook(std::function<void(QObject *, QEvent *)> seen) : m_seen(std::move(seen)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        m_seen(watched, event);
        return false;
    }

private:
    std::function<void(QObject *, QEvent *)> m_seen;
};

void PostKeys(QWidget *to, const QString &text)
{
    for (const QChar c : text) {
        const int key = Qt::Key_0 + c.digitValue();
        QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
    }
}

}   // namespace

void TstTFMain::startAnswersKeysWhileBuilding()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed({kDepartRestoran, QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE) VALUES ('05','MEHMET',?)")},
                 PasswordHashBinds(QStringLiteral("4321"))));
    ResetMainWindowValues();
    m_fdm = std::make_unique<TTestFDM>(ws.fsdm()->DB);
    MainStart start(FSDM->DB);
    TerminalLoginHook = [](TFDM &fdm, QWidget *parent) { return RunTerminalLogin(fdm, parent); };
    int leftAfterPost = -1;
    QList<int> leftAtKeys;
    // Each build step is a queued call to the start.
    EventHook hook([&](QObject *watched, QEvent *event) {
        if (event->type() == QEvent::MetaCall && watched == &start && start.StepsDone() == 2 && leftAfterPost < 0) {
            if (auto *login = qobject_cast<TFTSLogin *>(QApplication::activeModalWidget())) {
                leftAfterPost = start.StepsLeft() - 1;
                PostKeys(login->EDepKodu, QStringLiteral("01"));
                PostKeys(login->EGarsonKodu, QStringLiteral("05"));
            }
        } else if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
                   qobject_cast<TFTSLogin *>(static_cast<QWidget *>(watched)->window())) {
            leftAtKeys << start.StepsLeft();
        }
    });
    qApp->installEventFilter(&hook);
    QString log;
    billroad::Answer<TFTSLogin>(&log, [&](TFTSLogin &l) -> QString {
        if (!QTest::qWaitFor([&] { return start.Complete(); }, 30000))
            return QStringLiteral("the window was not built");
        if (l.EDepKodu->text() != QLatin1String("01") || l.EGarsonKodu->text() != QLatin1String("05"))
            return QStringLiteral("typed: ") + l.EDepKodu->text() + QLatin1Char('/') + l.EGarsonKodu->text();
        l.ESifre->setText(QStringLiteral("4321"));
        QTest::mouseClick(l.BtnOk, Qt::LeftButton);
        return l.LoginAccepted() ? QString() : l.Lmsg->text();
    }, nullptr);
    m_main = start.Run();
    qApp->removeEventFilter(&hook);
    QCOMPARE(log, QStringLiteral("TFTSLogin"));
    QVERIFY(leftAfterPost > 0);
    QCOMPARE(leftAtKeys, QList<int>(4, leftAfterPost));
    QVERIFY(m_main);
    QTRY_VERIFY_WITH_TIMEOUT(m_main->ShowFinished(), 30000);
    QCOMPARE(FDM->Till().SignedInWaiterCode, QStringLiteral("05"));
    QCOMPARE(m_main->LDept->text(), QStringLiteral("01:RESTORAN"));
}

// The button grids' cells are made by the start's steps in the size the
// settings give, once: the show, which applies the settings, keeps them.
void TstTFMain::startMakesButtonCellsOnce_data()
{
    QTest::addColumn<QStringList>("sizes");  // product columns, rows, group columns, rows; empty: defaults
    QTest::addColumn<int>("productCells");
    QTest::addColumn<int>("groupCells");
    QTest::newRow("defaults") << QStringList() << 30 << 25;
    QTest::newRow("site's own sizes") << QStringList{"4", "3", "3", "2"} << 12 << 6;
    QTest::newRow("not a number") << QStringList{"dört", "3", "3", "2"} << 15 << 6;
}

void TstTFMain::startMakesButtonCellsOnce()
{
    QFETCH(QStringList, sizes);
    QFETCH(int, productCells);
    QFETCH(int, groupCells);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed({kDepartRestoran, QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE) VALUES ('05','MEHMET',?)")},
                 PasswordHashBinds(QStringLiteral("4321"))));
    if (!sizes.isEmpty()) {
        const QStringList keys{QStringLiteral("Menu Sutun Sayısı"), QStringLiteral("Menu Satır Sayısı"),
                               QStringLiteral("Menu Grup Kolon Sayısi"), QStringLiteral("Menu Grup Satir Sayısi")};
        for (int i = 0; i < keys.size(); ++i)
            WriteConfig(QStringLiteral("Menu"), keys.at(i), sizes.at(i));
    }
    ResetMainWindowValues();
    m_fdm = std::make_unique<TTestFDM>(ws.fsdm()->DB);
    MainStart start(FSDM->DB);
    TerminalLoginHook = [](TFDM &fdm, QWidget *parent) { return RunTerminalLogin(fdm, parent); };
    QList<QPointer<TButtonGridCell>> built;
    QString log;
    billroad::Answer<TFTSLogin>(&log, [&](TFTSLogin &l) -> QString {
        if (!QTest::qWaitFor([&] { return start.Complete(); }, 30000))
            return QStringLiteral("the window was not built");
        for (QWidget *top : QApplication::topLevelWidgets())
            if (qobject_cast<TFMain *>(top))
                for (TButtonGridCell *cell : top->findChildren<TButtonGridCell *>())
                    built << cell;
        l.EDepKodu->setText(QStringLiteral("01"));
        l.EGarsonKodu->setText(QStringLiteral("05"));
        l.ESifre->setText(QStringLiteral("4321"));
        QTest::mouseClick(l.BtnOk, Qt::LeftButton);
        return l.LoginAccepted() ? QString() : l.Lmsg->text();
    }, nullptr);
    m_main = start.Run();
    QCOMPARE(log, QStringLiteral("TFTSLogin"));
    QVERIFY(m_main);
    QTRY_VERIFY_WITH_TIMEOUT(m_main->ShowFinished(), 30000);
    QCOMPARE(m_main->DCMenu->findChildren<TButtonGridCell *>().size(), productCells);
    QCOMPARE(m_main->DBCUGrup->findChildren<TButtonGridCell *>().size(), groupCells);
    QCOMPARE(built.size(), productCells + groupCells);
    QVERIFY(std::all_of(built.cbegin(), built.cend(), [](const QPointer<TButtonGridCell> &c) { return !c.isNull(); }));
}

// ---- Working mode and the fast-sale bill --------------------------------------------------------------

void TstTFMain::workingMode_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<bool>("tableService");
    QTest::newRow("table service") << QStringList() << true;
    QTest::newRow("fast sale everywhere")
        << QStringList{QStringLiteral("Adisyon|Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif|2")} << false;
    QTest::newRow("fast sale in this department")
        << QStringList{QStringLiteral("Adisyon|Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif|0"),
                       QStringLiteral("Adisyon|01 Nolu Departmanda ZIVO Aktif|0")}
        << false;
    QTest::newRow("table service in this department")
        << QStringList{QStringLiteral("Adisyon|Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif|0"),
                       QStringLiteral("Adisyon|02 Nolu Departmanda ZIVO Aktif|0")}
        << true;
}

void TstTFMain::workingMode()
{
    QFETCH(QStringList, settings);
    QFETCH(bool, tableService);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    for (const QString &s : settings)
        WriteSetting(s);
    EXEC(QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('01','ALI')"));
    QVERIFY(showWindow());
    QVERIFY(m_main->ShowFinished());
    QCOMPARE(TestTill().TableServiceMode, tableService);
    QCOMPARE(m_main->SBVazgec->isHidden(), tableService);
    QCOMPARE(m_main->BtnSiparis->isHidden(), !tableService);
    QCOMPARE(m_main->MR->currentIndex(), tableService ? 0 : 1);
    if (tableService) {
        QVERIFY(!m_fdm->tAdisyon->Active());
        QCOMPARE(Count(QStringLiteral("ADISYON")), 0);
        return;
    }
    // The waiter's standing bill: table number = waiter code.
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON")), QStringLiteral("01"));
    QCOMPARE(Sql(QStringLiteral("SELECT DEPKODU FROM ADISYON")), QStringLiteral("01"));
    QCOMPARE(Sql(QStringLiteral("SELECT GARSONKODU FROM ADISYON")), QStringLiteral("01"));
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT KISI FROM ADISYON")), 1.0);
    QVERIFY(m_fdm->tAdisyon->Active());
    QCOMPARE(m_fdm->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("01"));
    // The bill head shows it.
    QCOMPARE(m_main->DBText8->text(), QStringLiteral("01"));
    QCOMPARE(m_main->DBText1->text(), QStringLiteral("RESTORAN"));
}

void TstTFMain::standingBillReopened()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteSetting(QStringLiteral("Adisyon|Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif|2"));
    EXEC(QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('01','ALI')"));
    EXEC(QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('02','VELI')"));
    QVERIFY(showWindow());
    const int first = m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    QVERIFY(first > 0);
    closeWindow();
    m_fdm.reset();
    ResetMainWindowValues();
    QVERIFY(showWindow());
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")), first);
    // Another waiter gets a bill of his own.
    closeWindow();
    m_fdm.reset();
    ResetMainWindowValues();
    loginAs(QStringLiteral("01"), QStringLiteral("02"));
    QVERIFY(showWindow());
    QCOMPARE(Count(QStringLiteral("ADISYON")), 2);
    QCOMPARE(m_fdm->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("02"));
}

// The counter takes its Z report from the main window ("X Raporu", "&Z
// Raporu"): its empty standing bill does not hold the report of the day's
// sale up and goes with the day; the counter then goes on at once on a new
// standing bill.
void TstTFMain::zReportOnTheCounter()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteSetting(QStringLiteral("Adisyon|Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif|2"));
    EXEC(QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('01','ALI')"));
    QVERIFY(showWindow());
    const int standing = m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    QVERIFY(standing > 0);
    // The day's sale, closed ("Z" + its table): a Z with nothing to archive
    // would say so and leave the standing bill.
    EXEC(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI) VALUES (9001,'01','Z01',1)"));
    ws.prompter()->clear();
    ws.prompter()->passwords = {QString(QLatin1String("")), QStringLiteral("738")};   // the X report's, the Z report's
    ws.prompter()->yesNo.push_back(true);
    bool ran = false;
    testenv::OnNextModal([&ran](QWidget *w) {
        if (auto *x = qobject_cast<TFXRaporu *>(w)) {
            x->BitBtn2Click();
            ran = true;
        }
        static_cast<QDialog *>(w)->reject();
    });
    QAction *item = m_main->findChild<QAction *>(QStringLiteral("XRaporu1"));
    QVERIFY(item);
    item->trigger();
    QVERIFY(ran);
    QVERIFY2(ws.prompter()->messages().contains(QStringLiteral("Z Raporu Tamamlandı...")),
             qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("FISCOUNTER=") + QString::number(standing)), 0);
    QVERIFY(m_fdm->tAdisyon->Active() && !m_fdm->tAdisyon->IsEmpty());
    QVERIFY(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")) != standing);
    QCOMPARE(m_fdm->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("01"));
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
}

// ---- User report menu --------------------------------------------------------------------------------

void TstTFMain::reportMenu()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    {
        QFile f(CoreValues.ReportMenuFile);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("Satışlar=Rpr\\SATIS.RPR\r\nMüşteri Formu=Müşteri Listesi\r\nBozuk satır\r\n").toUtf8());
    }
    QStringList reports;
    RunUserReportHook = [&reports](const QString &file) { reports << file; };
    QVERIFY(showWindow());
    const QList<QAction *> items = m_main->RaporDesign->actions();
    QCOMPARE(items.size(), 5);
    QCOMPARE(items.at(0)->text(), QStringLiteral("Rapor Menüsü Oluştur"));
    QVERIFY(items.at(1)->isSeparator());
    QCOMPARE(items.at(2)->objectName(), QStringLiteral("KTML0"));
    QCOMPARE(items.at(2)->text(), QStringLiteral("Satışlar"));
    QCOMPARE(items.at(2)->toolTip(), QStringLiteral("Rpr\\SATIS.RPR"));
    QCOMPARE(items.at(3)->objectName(), QStringLiteral("KTML1"));
    QCOMPARE(items.at(4)->objectName(), QStringLiteral("KTML2"));
    QCOMPARE(items.at(4)->text(), QString());
    QCOMPARE(items.at(4)->toolTip(), QStringLiteral("Bozuk satır"));

    ws.prompter()->clear();
    items.at(2)->trigger();
    QCOMPARE(reports, QStringList{QStringLiteral("SATIS.RPR")});
    // A caption with "Form" in it opens a window, not a report; without the
    // right to list it, the refusal.
    CoreValues.RightsActive = true;
    CoreValues.UserLevel = 0;
    FSDM->UserCode = QStringLiteral("ALI");
    items.at(3)->trigger();
    QCOMPARE(reports.size(), 1);
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("ALI: Müşteri ListesiKodlu Kullanıcının Formu Açma Yetkisi Yok "));
    CoreValues.RightsActive = false;
    {
        // With the right: the generic master-detail window of the caption.
        ModalWatch watch;
        items.at(3)->trigger();
        QCOMPARE(watch.seen, QStringList{QStringLiteral("TFGeneric")});
    }
    // Without a report runner the report item says so.
    RunUserReportHook = nullptr;
    items.at(2)->trigger();
    QCOMPARE(ws.prompter()->lastMessage(), TFMain::NotReadyText(QStringLiteral("Rapor çalıştırıcı")));
    // The menu is built again from the file at the next show, not added to.
    m_main->RaporMenu();
    QCOMPARE(m_main->RaporDesign->actions().size(), 5);
}

void TstTFMain::missingReportMenuFile()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QFile::remove(CoreValues.ReportMenuFile);
    QVERIFY(showWindow());
    QVERIFY(QFileInfo::exists(CoreValues.ReportMenuFile));
    QCOMPARE(QFileInfo(CoreValues.ReportMenuFile).size(), 0);
    QCOMPARE(m_main->RaporDesign->actions().size(), 2);
    // "Rapor Menüsü Oluştur": the file edited in "Raporlar Menusu" makes the menu again.
    ModalWatch watch;
    watch.act = [](QWidget *modal) {
        auto *editor = qobject_cast<TFRaporM *>(modal);
        if (!editor)
            return false;
        QTimer::singleShot(0, editor, [editor] {
            editor->MM->setPlainText(QStringLiteral("Satışlar=SATIS.RPR"));
            editor->BtnPost->click();
        });
        return true;
    };
    m_main->RaporDesign->actions().at(0)->trigger();
    QCOMPARE(watch.seen, QStringList{QStringLiteral("TFRaporM")});
    QCOMPARE(m_main->RaporDesign->actions().size(), 3);
    QCOMPARE(m_main->RaporDesign->actions().at(2)->text(), QStringLiteral("Satışlar"));
}

// ---- Language --------------------------------------------------------------------------------------------

void TstTFMain::language_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("turkish") << "TURKISH";
    QTest::newRow("english") << "ENGLISH";
}

void TstTFMain::language()
{
    QFETCH(QString, language);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteConfig(QStringLiteral("Dil"), QStringLiteral("Program Dili"), language);
    progfolder::EnsureFolder(QStringLiteral("Lng\\"));
    auto write = [](const QString &menu, const QString &body) {
        QFile f(progfolder::ResolvePath(QStringLiteral("Lng\\ZIVOFMain") + menu + QStringLiteral(".Ln2")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((QStringLiteral("[") + CoreValues.SessionLanguage + QStringLiteral("]\n") + body).toUtf8());
    };
    write(QStringLiteral("MM"), QStringLiteral("Menu Kapat1=Close\n..Menu Ayarlar1=Settings\n"));
    write(QStringLiteral("DBGM"), QStringLiteral("Menu Sil1=Delete\n"));
    write(QStringLiteral("MasaMenu"), QStringLiteral("Menu MasaBirletir1=Join Tables\n"));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    const bool english = language == QLatin1String("ENGLISH");
    QCOMPARE(w.MenuAction(QStringLiteral("Kapat1"))->text(), english ? QStringLiteral("Close") : QStringLiteral("Kapat"));
    QVERIFY(w.findChild<QMenu *>(QStringLiteral("Ayarlar1")));
    QCOMPARE(w.findChild<QMenu *>(QStringLiteral("Ayarlar1"))->title(),
             english ? QStringLiteral("Settings") : QStringLiteral("Ayarlar"));
    QCOMPARE(w.MenuAction(QStringLiteral("Sil1"))->text(), english ? QStringLiteral("Delete") : QStringLiteral("Sil"));
    QCOMPARE(w.MenuAction(QStringLiteral("MasaBirletir1"))->text(),
             english ? QStringLiteral("Join Tables") : QStringLiteral("Masa Birleştir"));
    QCOMPARE(w.BBul->text(), english ? QStringLiteral("FindRoom") : QStringLiteral("OdaSor"));
    // The bill buttons follow the other switch only.
    QCOMPARE(w.BtnAdisyon->text(), QStringLiteral("&Adisyon"));
    if (english) {
        // Untranslated captions were written to the file, ready to translate.
        IniFile ini(progfolder::ResolvePath(QStringLiteral("Lng\\ZIVOFMainMM.Ln2")));
        QVERIFY(ini.load());
        QCOMPARE(ini.value(CoreValues.SessionLanguage, QStringLiteral("Menu Sistem1")), QStringLiteral("Sistem"));
        QCOMPARE(ini.value(CoreValues.SessionLanguage, QStringLiteral("...Menu GenelFirmaySe1")), QStringLiteral("Genel Firmayı Seç"));
    }
}

// ---- Keys -------------------------------------------------------------------------------------------------

namespace {

class KeyCounter : public QObject
{
public:
    int presses = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() != Qt::Key_Control)
            ++presses;
        return false;
    }
};

}  // namespace

void TstTFMain::keys()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteSetting(QStringLiteral("Adisyon|Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif|2"));
    WriteSetting(QStringLiteral("Barkod|Barkod Paneli Gorunsun|1"));
    WriteSetting(QStringLiteral("Gorunum|Urun Kodu-Adı Paneli Görünsün|1"));
    EXEC(QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('01','ALI')"));
    EXEC(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU) VALUES ('K1','KOFTE','YEMEK',50,'TL','1')"));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ws.prompter()->clear();

    // Enter in the barcode box adds by barcode (the counter works on its
    // standing bill): a barcode no product has is not taken, stays in the
    // box, and is named.
    w.EBarkod->setFocus();
    QTRY_COMPARE(w.focusWidget(), w.EBarkod);
    w.EBarkod->setText(QStringLiteral("8690000000001"));
    QTest::keyClick(w.EBarkod, Qt::Key_Return);
    QCOMPARE(ws.prompter()->messages(), QStringList{QStringLiteral("Bu Barkoda Ait Ürün Bulunamadı : 8690000000001")});
    ws.prompter()->clear();
    QCOMPARE(w.EBarkod->text(), QStringLiteral("8690000000001"));

    // Enter elsewhere moves to the next control.
    w.DBEdit1->setFocus();
    QTRY_COMPARE(w.focusWidget(), w.DBEdit1);
    QTest::keyClick(w.DBEdit1, Qt::Key_Return);
    QVERIFY(w.focusWidget() != w.DBEdit1);

    // The quantity of the code panel takes no minus.
    w.UADET->setFocus();
    QTRY_COMPARE(w.focusWidget(), w.UADET);
    w.UADET->clear();
    QTest::keyClicks(w.UADET, QStringLiteral("-2"));
    QCOMPARE(w.UADET->text(), QStringLiteral("2"));

    // A line on the standing bill, then Enter through the grid's columns:
    // hidden and read-only ones are skipped.
    TDDSet &lines = *m_fdm->tAdsSatir;
    QVERIFY(lines.Append());
    lines.SetValue(QStringLiteral("H"), 0);
    lines.SetValue(QStringLiteral("URUNKODU"), QStringLiteral("K1"));
    lines.SetValue(QStringLiteral("ADET"), 2);
    QVERIFY(lines.Post());
    QCOMPARE(w.RDBDColumns->rowCount(), 1);
    QTRY_COMPARE(w.EToplam->text(), QStringLiteral("100,00"));
    w.RDBD->setFocus();
    w.RDBD->setCurrentIndex(w.RDBDColumns->index(0, 1));
    QTRY_COMPARE(w.focusWidget(), static_cast<QWidget *>(w.RDBD));
    const int adet = w.RDBDColumns->ColumnOf(QStringLiteral("ADET"));
    QTest::keyClick(w.RDBD, Qt::Key_Return);
    QCOMPARE(w.RDBD->currentIndex().column(), adet);
    // Past the last usable column: back to the first shown one, no new line in a read-only grid.
    QTest::keyClick(w.RDBD, Qt::Key_Return);
    QCOMPARE(w.RDBD->currentIndex().column(), 1);
    QCOMPARE(lines.RecordCount(), 1);
    // An editing grid appends a line there.
    w.RDBD->setEditTriggers(QAbstractItemView::DoubleClicked);
    QTest::keyClick(w.RDBD, Qt::Key_Return);
    QTest::keyClick(w.RDBD, Qt::Key_Return);
    QCOMPARE(lines.GetState(), TDDSet::dsInsert);
    QCOMPARE(lines.RecordCount(), 2);
    lines.Cancel();
    QCOMPARE(lines.RecordCount(), 1);

    // Ctrl+Delete never reaches a control.
    KeyCounter counter;
    w.RDBD->installEventFilter(&counter);
    QTest::keyClick(w.RDBD, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(counter.presses, 0);
    QTest::keyClick(w.RDBD, Qt::Key_Down);
    QCOMPARE(counter.presses, 1);
    w.RDBD->removeEventFilter(&counter);
    QCOMPARE(lines.RecordCount(), 1);
}

void TstTFMain::kapatAsks()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(showWindow());
    ws.prompter()->yesNo.push_back(false);
    m_main->MenuAction(QStringLiteral("Kapat1"))->trigger();
    QVERIFY(m_main->isVisible());
    ws.prompter()->yesNo.push_back(true);
    m_main->MenuAction(QStringLiteral("Kapat1"))->trigger();
    QVERIFY(!m_main->isVisible());
    QStringList questions;
    for (const auto &s : ws.prompter()->said)
        if (s.what == QLatin1String("question"))
            questions << s.text;
    QCOMPARE(questions, QStringList(2, QStringLiteral("Programı Kapatmak İstediğinize Emin misiniz ?")));
}

// ---- Close rules ------------------------------------------------------------------------------------------

void TstTFMain::closeDeletesEmptyBills_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("deleteEmpty");
    QTest::addColumn<QStringList>("remaining");
    const QStringList all = {QStringLiteral("01"), QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("X3"),
                             QStringLiteral("Y1")};
    QTest::newRow("fast sale, delete") << "2" << "1"
                                       << QStringList{QStringLiteral("X2"), QStringLiteral("X3"), QStringLiteral("Y1")};
    QTest::newRow("fast sale, keep") << "2" << "0" << all;
    QTest::newRow("table service") << "1" << "1" << QStringList{QStringLiteral("X1"), QStringLiteral("X2"), QStringLiteral("X3"),
                                                              QStringLiteral("Y1")};
}

void TstTFMain::closeDeletesEmptyBills()
{
    QFETCH(QString, mode);
    QFETCH(QString, deleteEmpty);
    QFETCH(QStringList, remaining);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif"), mode);
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Cikarken Bos Adisyonlari Sil"), deleteEmpty);
    EXEC(QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('01','ALI')"));
    EXEC(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU) VALUES ('K1','KOFTE','YEMEK',50,'TL','1')"));
    QVERIFY(showWindow());
    // Bills of the department without lines (X1, X2), with a line (X3), of another department (Y1).
    EXEC(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI) VALUES (9001,'01','X1',1)"));
    EXEC(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI) VALUES (9002,'01','X2',1)"));
    EXEC(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI) VALUES (9003,'01','X3',1)"));
    EXEC(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI) VALUES (9004,'02','Y1',1)"));
    EXEC(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR) VALUES (9003,'K1',1,50,50)"));
    // A stray line without a bill key does not keep the empty bills.
    EXEC(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR) VALUES (NULL,'K1',1,50,50)"));
    // Another workstation writes the first line of X2 while this one works.
    {
        TRivuvezDB other;
        other.SetConnectionString(FSDM->DB->ConnectionString());
        QString err;
        QVERIFY2(other.Execute(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR) "
                                              "VALUES (9002,'K1',1,50,50)"),
                               &err),
                 qPrintable(err));
        other.Close();
    }
    if (mode == QLatin1String("2"))
        QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE MASANO='01'")), QStringLiteral("1"));
    closeWindow();
    QStringList tables;
    TDDSet q(FSDM->DB);
    q.CommandText = QStringLiteral("SELECT MASANO FROM ADISYON ORDER BY MASANO");
    QVERIFY(q.Open());
    for (q.First(); !q.Eof(); q.Next())
        tables << q.AsString(QStringLiteral("MASANO"));
    QCOMPARE(tables, remaining);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('\n'))));
}

// ---- Items of later steps ----------------------------------------------------------------------------------

void TstTFMain::notReadyItems()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    ws.prompter()->clear();
    // A missing report runner is named; an item of the open bill asks for one.
    w.BtnAktar->click();
    w.MenuAction(QStringLiteral("Sil1"))->trigger();
    RunUserReportHook = nullptr;
    w.MenuAction(QStringLiteral("GarsonAnalizi1"))->trigger();
    QCOMPARE(ws.prompter()->messages(), (QStringList{TFMain::SelectTableText(),
                                                     TFMain::SelectTableText(),
                                                     TFMain::NotReadyText(QStringLiteral("Rapor çalıştırıcı"))}));
    // A report item runs its report file once a runner is there.
    QStringList reports;
    RunUserReportHook = [&reports](const QString &file) { reports << file; };
    w.MenuAction(QStringLiteral("GarsonAnalizi1"))->trigger();
    w.MenuAction(QStringLiteral("CariBorAlacakListesi1"))->trigger();
    QCOMPARE(reports, (QStringList{QStringLiteral("MVGarson.RPR"), QStringLiteral("MVCariBA.RPR")}));
    // "Raporla": a report file chosen in "RPR" runs by its name.
    {
        const QString folder = progfolder::EnsureFolder(QStringLiteral("RPR\\"));
        QFile report(folder + QStringLiteral("SATIS.RPR"));
        QVERIFY(report.open(QIODevice::WriteOnly));
        report.close();
        ModalWatch watch;
        watch.act = [&report](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            if (!dialog)
                return false;
            QTimer::singleShot(0, dialog, [dialog, &report] {
                // Typed into the dialog's name box, as a user would.
                if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(report.fileName());
                QMetaObject::invokeMethod(dialog, "accept");
                if (dialog->isVisible())
                    dialog->reject();
            });
            return true;
        };
        reports.clear();
        w.MenuAction(QStringLiteral("Raporla1"))->trigger();
        QCOMPARE(watch.seen, QStringList{QStringLiteral("TFolderFileDialog")});
        QCOMPARE(reports, QStringList{QStringLiteral("SATIS.RPR")});
    }
    // "Adisyon Böl" has no action of its own, and says where a bill is split.
    ws.prompter()->clear();
    w.MenuAction(QStringLiteral("AdisyonBl1"))->trigger();
    QCOMPARE(ws.prompter()->messages(), QStringList{TFMain::NoActionText()});
    // Every item of the main menu has its caption and does something or says so.
    QCOMPARE(w.MenuAction(QStringLiteral("almaParemetreleri1"))->text(), QStringLiteral("Çalışma Paremetreleri"));
    QCOMPARE(w.MenuAction(QStringLiteral("almaParemetreleri1"))->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+K")));
    QCOMPARE(w.MenuAction(QStringLiteral("Fili1"))->shortcut(), QKeySequence(Qt::Key_F12));
    QCOMPARE(w.MenuAction(QStringLiteral("CallerID1"))->text(), QStringLiteral("Caller ID "));
}

// "Eski X Raporları" offers only the old reports' folder, changes no file,
// refuses a way out and shows the chosen report in the program's own viewer
// (no desktop program is started). The bill transfer file stays in the folder
// of the configured one and never writes over a file that is not one.
void TstTFMain::fileDialogsStayInTheirFolders()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    const QString zrap = progfolder::EnsureFolder(QStringLiteral("ZRAP\\"));
    {
        QFile report(zrap + QStringLiteral("X1.ZRP"));
        QVERIFY(report.open(QIODevice::WriteOnly));
        report.write("X RAPORU\r\nNakit 150,00\r\n");
    }
    const QString secret = ws.path(QStringLiteral("gizli.txt"));
    {
        QFile f(secret);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("gizli\n");
    }
    ws.prompter()->clear();
    bool readOnly = false, newFolderShown = true, refusedStayedOpen = false;
    QString dialogFolder, viewerFolder;
    QStringList viewerLines;
    ModalWatch watch;
    watch.act = [&](QWidget *modal) {
        if (auto *viewer = qobject_cast<TFCikti *>(modal)) {
            viewerLines = viewer->Lines();
            viewerFolder = viewer->OD->Folder();
            return false;   // closed by the watch
        }
        auto *dialog = qobject_cast<TFolderFileDialog *>(modal);
        if (!dialog)
            return false;
        QTimer::singleShot(0, dialog, [&, dialog] {
            readOnly = dialog->testOption(QFileDialog::ReadOnly);
            if (auto *b = dialog->findChild<QToolButton *>(QStringLiteral("newFolderButton")))
                newFolderShown = b->isVisible();
            dialogFolder = dialog->Folder();
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // Up to the program folder: refused, the dialog stays.
            name->setText(QStringLiteral("../gizli.txt"));
            dialog->accept();
            refusedStayedOpen = dialog->isVisible();
            name->setText(QStringLiteral("X1.ZRP"));
            dialog->accept();
            if (dialog->isVisible())
                dialog->reject();
        });
        return true;
    };
    w.MenuAction(QStringLiteral("EskiXRaporlar1"))->trigger();
    QTRY_COMPARE(watch.seen, (QStringList{QStringLiteral("TFolderFileDialog"), QStringLiteral("TFCikti")}));
    QVERIFY(readOnly);
    QVERIFY(!newFolderShown);
    QVERIFY(refusedStayedOpen);
    QCOMPARE(dialogFolder, QFileInfo(zrap).canonicalFilePath());
    QCOMPARE(ws.prompter()->messages(), QStringList{TFolderFileDialog::OutsideText(dialogFolder)});
    QCOMPARE(viewerLines, (QStringList{QStringLiteral("X RAPORU"), QStringLiteral("Nakit 150,00")}));
    // The viewer's own "open" stays among the old reports too.
    QCOMPARE(viewerFolder, dialogFolder);

    // The transfer file: outside the configured file's folder it is refused;
    // a file there that is no transfer file is not written over; in both
    // cases no bill leaves the database.
    EXEC(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI) VALUES (9101,'01','T1',1)"));
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("adisyon"));
    const QByteArray secretBefore = [&] {
        QFile f(secret);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    for (const QString &target : {outside, secret}) {
        ws.prompter()->clear();
        ChooseBillFileHook = [target](QWidget *, const QString &) { return target; };
        w.MenuAction(QStringLiteral("AdisyonDosyasnKaydet1"))->trigger();
        ChooseBillFileHook = nullptr;
        QCOMPARE(ws.prompter()->messages().size(), 1);
        const QString expected = target == outside
                                     ? TFolderFileDialog::OutsideText(
                                           QFileInfo(progfolder::ResolvePath(billfiles::LastFileName())).absolutePath())
                                     : secret + QStringLiteral(" bir adisyon aktarım dosyası değil; üzerine yazılmadı.");
        QCOMPARE(ws.prompter()->messages().constFirst(), expected);
        QVERIFY(!QFileInfo::exists(outside));
        QFile f(secret);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), secretBefore);
        QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER=9101")), QStringLiteral("1"));
    }
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

void TstTFMain::departmentChangeAndPlacement()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    QVERIFY(w.Session);
    ws.prompter()->clear();
    // "Departman Değiştir" signs in again (here without a login window) and sets
    // the department up once more; the window stays.
    w.MenuAction(QStringLiteral("DepartmanDeitir1"))->trigger();
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    QVERIFY(w.isVisible());
    QCOMPARE(w.MR->currentIndex(), 0);
    // The placement mode of the table map is entered and left from the map's
    // menu; each entry is offered only where it changes the mode.
    QVERIFY(w.MenuAction(QStringLiteral("MasayTut1"))->isEnabled());
    QVERIFY(!w.MenuAction(QStringLiteral("MasayBrak1"))->isEnabled());
    w.MenuAction(QStringLiteral("MasayTut1"))->trigger();
    QVERIFY(w.Session->TableMoveMode);
    QVERIFY(!w.MenuAction(QStringLiteral("MasayTut1"))->isEnabled());
    QVERIFY(w.MenuAction(QStringLiteral("MasayBrak1"))->isEnabled());
    w.MenuAction(QStringLiteral("MasayBrak1"))->trigger();
    QVERIFY(!w.Session->TableMoveMode);
    QVERIFY(w.MenuAction(QStringLiteral("MasayTut1"))->isEnabled());
    QVERIFY(!w.MenuAction(QStringLiteral("MasayBrak1"))->isEnabled());
}

// ---- Demo data ---------------------------------------------------------------------------------------------

void TstTFMain::demoSeed()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const QString seed = SeedFile();
    QVERIFY2(QFileInfo::exists(seed), qPrintable(seed));
    bool loaded = false;
    QString err;
    QVERIFY2(LoadDemoSeed(seed, &loaded, &err), qPrintable(err));
    QVERIFY(loaded);
    // The restaurant, the bar, the delivery department and the counter.
    QCOMPARE(Count(QStringLiteral("DEPART")), 4);
    QCOMPARE(Count(QStringLiteral("MASALAR")), 17);
    QCOMPARE(Count(QStringLiteral("MASALAR"), QStringLiteral("DEPART='03' AND MASANO LIKE 'PAKET%'")), 5);
    QCOMPARE(Count(QStringLiteral("RESTMASA")), 6);
    QCOMPARE(Sql(QStringLiteral("SELECT OTELADI FROM OTEL")), QStringLiteral("ZIVO DEMO RESTORAN"));
    QVERIFY(Count(QStringLiteral("URUNGRUP")) >= 4);
    QVERIFY(Count(QStringLiteral("URUN")) >= 12);
    QCOMPARE(Count(QStringLiteral("URUN WHERE FIYAT<=0 OR HYERI IS NULL OR GRUP NOT IN (SELECT KODU FROM URUNGRUP)")), 0);
    QCOMPARE(Count(QStringLiteral("GARSON")), 2);
    const QString stored = Sql(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='01'"));
    QVERIFY(IsPasswordHash(stored));
    QVERIFY(VerifyPassword(QStringLiteral("1234"), stored));
    QCOMPARE(Sql(QStringLiteral("SELECT GADI FROM GARSON WHERE GKODU='02'")), QStringLiteral("AYŞE"));
    // Once only.
    QVERIFY(LoadDemoSeed(seed, &loaded, &err));
    QVERIFY(!loaded);
    QCOMPARE(Count(QStringLiteral("DEPART")), 4);
    // From the program folder, only into a database without departments.
    QVERIFY(QFile::copy(seed, progfolder::ResolvePath(QStringLiteral("seed.sql"))));
    QVERIFY(!LoadDemoSeedIfPresent());
    QCOMPARE(Count(QStringLiteral("MASALAR")), 17);

    // The window starts on it with the first department and its waiter.
    TestTill().DepartmentCode = QStringLiteral("01");
    QVERIFY(showWindow());
    QCOMPARE(m_main->DepartTab->count(), 4);
    QCOMPARE(m_main->LDept->text(), QStringLiteral("01:RESTORAN"));
    // Its products carry barcodes: the barcode box is there.
    QVERIFY(!m_main->PBarkod->isHidden());
}

void TstTFMain::brokenSeedLeavesNothing()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const QString file = ws.path(QStringLiteral("seed.sql"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("-- two departments, then a broken line\n"
                "INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('01','RESTORAN','B',1);\n"
                "\n"
                "INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('02','BAR','B',1);\n"
                "INSERT INTO NOSUCHTABLE (A) VALUES (1);\n");
    }
    QVERIFY(!LoadDemoSeedIfPresent());
    QCOMPARE(ws.prompter()->messages().size(), 1);
    QVERIFY(ws.prompter()->lastMessage().startsWith(QStringLiteral("Örnek veriler yüklenemedi: ")));
    QCOMPARE(Count(QStringLiteral("DEPART")), 0);
}


// ---- The road of a bill on screen --------------------------------------------------------------------------

namespace {
int MenuRecord(const QString &code)
{
    TDDSet *m = FDM->tMenu;
    const int f = m->FindField(QStringLiteral("KODU"));
    for (int r = 0; r < m->RecordCount(); ++r)
        if (m->DisplayText(r, f) == code)
            return r;
    return -1;
}

// Why a product's button is not there: the codes the menu holds and the hour
// (the summary menu comes by the hour), so a missing button fails its test
// with a reason.
QString NotInMenu(const QString &code)
{
    TDDSet *m = FDM->tMenu;
    QStringList codes;
    if (m->Active()) {
        const int f = m->FindField(QStringLiteral("KODU"));
        for (int r = 0; r < m->RecordCount(); ++r)
            codes << m->DisplayText(r, f);
    }
    return QStringLiteral("no button of ") + code + QStringLiteral(" in the menu (") +
           (m->Active() ? codes.join(QLatin1Char(',')) : QStringLiteral("menu not loaded")) +
           QStringLiteral(" at ") + FDM->Now().toString(QStringLiteral("HH:mm")) + QLatin1Char(')');
}

bool BillOpen()
{
    return FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty();
}

QListWidgetItem *TileItem(QListWidget *map, const QString &table)
{
    for (int i = 0; i < map->count(); ++i)
        if (map->item(i)->data(Qt::UserRole).toString() == table)
            return map->item(i);
    return nullptr;
}
}   // namespace

void TstTFMain::billRoad()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    for (const char *sql : {"INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('01','RESTORAN','B',1)",
                            "INSERT INTO GARSON (GKODU,GADI) VALUES ('01','ALI')",
                            "INSERT INTO URUNGRUP (KODU,ADI) VALUES ('Y','YEMEK')",
                            "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN,BARKOD) "
                            "VALUES ('K1','KOFTE','Y',50,'TL','1',100,'2812345')",
                            "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN,BARKOD) "
                            "VALUES ('T1','SUTLAC','Y',30,'TL','3',100,'8690000000001')",
                            "INSERT INTO UFIYAT (DEPART,URUN,FIYAT) VALUES ('01','K1',50)",
                            "INSERT INTO UFIYAT (DEPART,URUN,FIYAT) VALUES ('01','T1',30)",
                            "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,0)",
                            "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','2',2,0)"})
        EXEC(QString::fromUtf8(sql));
    WriteSetting(kSummaryNotByHour);
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    QVERIFY(w.Session && w.Entry);
    QCOMPARE(w.MR->currentIndex(), 0);

    // The map shows one icon per table, free.
    QCOMPARE(w.RMasa->count(), 2);
    QListWidgetItem *tile = TileItem(w.RMasa, QStringLiteral("1"));
    QVERIFY(tile);
    QCOMPARE(tile->data(Qt::UserRole + 1).toInt(), 0);
    QVERIFY(tile->text().startsWith(QStringLiteral("1:(")));

    // A free table opens the table window: the waiter is chosen, "&Adisyon Aç".
    QString windows;
    billroad::Answer<TFMasaIslem>(&windows, [](TFMasaIslem &t) -> QString {
        if (t.EMasaNo->text() != QLatin1String("1"))
            return QStringLiteral("masa ") + t.EMasaNo->text();
        t.CBGarson->setCurrentIndex(t.CBGarson->findText(QStringLiteral("01:ALI")));
        t.EKisiS->setCurrentText(QStringLiteral("2"));
        QTest::mouseClick(t.AdisyonAc, Qt::LeftButton);
        return QString();
    }, &w);
    w.RMasa->scrollToItem(tile);
    QTest::mouseClick(w.RMasa->viewport(), Qt::LeftButton, {}, w.RMasa->visualItemRect(tile).center());
    QCOMPARE(windows, QStringLiteral("TFMasaIslem"));
    QCOMPARE(w.SelectedTableNo, QStringLiteral("1"));
    QVERIFY(BillOpen());
    QCOMPARE(w.MR->currentIndex(), 1);

    // Two product buttons, the first with the keypad quantity 2.
    QVERIFY(FDM->tMenu->Active());
    const int kofte = MenuRecord(QStringLiteral("K1")), sutlac = MenuRecord(QStringLiteral("T1"));
    QVERIFY2(kofte >= 0, qPrintable(NotInMenu(QStringLiteral("K1"))));
    QVERIFY2(sutlac >= 0, qPrintable(NotInMenu(QStringLiteral("T1"))));
    QToolButton *two = nullptr;
    for (auto *key : w.Panel12->findChildren<QToolButton *>())
        if (key->text() == QLatin1String("2"))
            two = key;
    QVERIFY(two);
    two->click();
    QCOMPARE(w.TAdet->text(), QStringLiteral("2"));
    w.DCMenu->ClickRecord(kofte);
    w.DCMenu->ClickRecord(sutlac);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('\n'))));

    // The bill grid shows the lines.
    QAbstractItemModel *grid = w.RDBD->model();
    QCOMPARE(grid->rowCount(), 2);
    QStringList names;
    for (int r = 0; r < grid->rowCount(); ++r)
        names << grid->index(r, 1).data().toString();
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("KOFTE"), QStringLiteral("SUTLAC")}));
    QCOMPARE(Sql(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR")).toDouble(), 3.0);

    // "Artır" on the current line adds one.
    w.BtnArtir->click();
    QCOMPARE(Sql(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR")).toDouble(), 4.0);

    // Back on the map, only the table's icon changed: order taken.
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='1'")), QStringLiteral("1"));
    QSignalSpy changed(w.Session, &DepartmentSession::TilesChanged);
    w.MR->setCurrentIndex(0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QList<int>>().size(), 1);
    tile = TileItem(w.RMasa, QStringLiteral("1"));
    QVERIFY(tile);
    QCOMPARE(tile->data(Qt::UserRole + 1).toInt(), 1);
    QCOMPARE(TileItem(w.RMasa, QStringLiteral("2"))->data(Qt::UserRole + 1).toInt(), 0);

    // An occupied table opens its bill without the table window.
    FDM->CloseBillDataSets();
    QVERIFY(!BillOpen());
    windows.clear();
    w.TableClicked(w.RMasa->row(tile));
    QVERIFY(windows.isEmpty());
    QVERIFY(BillOpen());
    QCOMPARE(FDM->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("1"));
    QCOMPARE(w.RDBD->model()->rowCount(), 2);

    // "Sipariş" sends the new lines and closes the bill: back on the map.
    ws.prompter()->clear();
    QVERIFY(w.BtnSiparis->isVisible());
    w.BtnSiparis->click();
    QVERIFY(!BillOpen());
    QCOMPARE(w.MR->currentIndex(), 0);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE SIP=0 OR SIP IS NULL")), QStringLiteral("0"));
    QCOMPARE(TileItem(w.RMasa, QStringLiteral("1"))->data(Qt::UserRole + 1).toInt(), 1);

    // The table window on a free table without a waiter: "&Adisyon Aç" opens
    // a bill there and the waiter list follows.
    QString windowTable;
    testenv::OnNextModal([&](QWidget *modal) {
        auto *t = qobject_cast<TFMasaIslem *>(modal);
        if (!t)
            return;
        windowTable = t->EMasaNo->text();
        t->EKisiS->setCurrentText(QStringLiteral("2"));
        QTest::mouseClick(t->AdisyonAc, Qt::LeftButton);
    }, &w);
    w.TableClicked(w.RMasa->row(TileItem(w.RMasa, QStringLiteral("2"))));
    QCOMPARE(windowTable, QStringLiteral("2"));
    QVERIFY2(BillOpen(), qPrintable(ws.prompter()->messages().join(QLatin1Char('\n'))));
    QCOMPARE(FDM->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("2"));
    // No waiter was given: the waiter list comes; touching a waiter gives
    // the bill to that waiter and goes on to the menu.
    QCOMPARE(w.MR->currentIndex(), 2);
    QCOMPARE(w.RGarson->count(), 1);
    QCOMPARE(w.RGarson->item(0)->text(), QStringLiteral("01:(ALI)"));
    w.WaiterClicked(0);
    QCOMPARE(w.MR->currentIndex(), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT GARSONKODU FROM ADISYON WHERE MASANO='2'")), QStringLiteral("01"));
    QVERIFY2(MenuRecord(QStringLiteral("K1")) >= 0, qPrintable(NotInMenu(QStringLiteral("K1"))));
    w.DCMenu->ClickRecord(MenuRecord(QStringLiteral("K1")));
    QCOMPARE(w.RDBD->model()->rowCount(), 1);
    // The barcode box and its "Ekle": the product of the barcode; the box is emptied.
    w.EBarkod->setText(QStringLiteral("8690000000001"));
    w.UEkle->click();
    QCOMPARE(w.RDBD->model()->rowCount(), 2);
    QVERIFY(w.EBarkod->text().isEmpty());
    QStringList lines;
    for (int r = 0; r < w.RDBD->model()->rowCount(); ++r)
        lines << w.RDBD->model()->index(r, 1).data().toString();
    QVERIFY2(lines.contains(QStringLiteral("SUTLAC")), qPrintable(lines.join(QLatin1Char(','))));
    w.MR->setCurrentIndex(0);
    QCOMPARE(TileItem(w.RMasa, QStringLiteral("2"))->data(Qt::UserRole + 1).toInt(), 1);
}

namespace {
// The restaurant of the map and code panel tests: one department, a waiter,
// one product with stock 100 and two tables.
void SeedSmallRestaurant()
{
    const bool seeded = Seed({kDepartRestoran, kWaiterAli, QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('Y','YEMEK')"),
                              QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN) VALUES ('K1','KOFTE','Y',50,'TL','1',100)"),
                              QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN) VALUES ('C1','CORBA','Y',20,'TL','1',100)"),
                              QStringLiteral("INSERT INTO UFIYAT (DEPART,URUN,FIYAT) VALUES ('01','K1',50)"),
                              QStringLiteral("INSERT INTO UFIYAT (DEPART,URUN,FIYAT) VALUES ('01','C1',20)"),
                              QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU,XPOS,YPOS) VALUES ('01','1',4,0,20,20)"),
                              QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU,XPOS,YPOS) VALUES ('01','2',2,0,300,20)")});
    if (!seeded)
        qFatal("the restaurant could not be seeded");   // Seed logged the statement and its error
    WriteSetting(kSummaryNotByHour);
}
}   // namespace

void TstTFMain::dragTableInPlacementMode()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    WriteSetting(QStringLiteral("Menu|Masaları X Y Pos Gore Yerlestir|1"));
    WriteSetting(QStringLiteral("Masa|Masayı Sürükle Bırak Ile Transfer Et|1"));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    QVERIFY(w.Session);
    w.resize(1024, 768);
    QCoreApplication::processEvents();

    // The icons stand at their stored places.
    QListWidgetItem *one = TileItem(w.RMasa, QStringLiteral("1"));
    QListWidgetItem *two = TileItem(w.RMasa, QStringLiteral("2"));
    QVERIFY(one && two);
    const QPoint offset(w.RMasa->horizontalScrollBar()->value(), w.RMasa->verticalScrollBar()->value());
    QCOMPARE(w.RMasa->visualItemRect(one).topLeft() + offset, QPoint(20, 20));
    QCOMPARE(w.RMasa->visualItemRect(two).topLeft() + offset, QPoint(300, 20));

    auto drag = [&w](QListWidgetItem *item, const QPoint &to) {
        QWidget *vp = w.RMasa->viewport();
        const QPoint from = w.RMasa->visualItemRect(item).center();
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), vp->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    };

    // Outside the placement mode a drag moves nothing.
    ws.prompter()->clear();
    drag(one, QPoint(150, 200));
    QVERIFY(ws.prompter()->said.empty());
    QCOMPARE(Sql(QStringLiteral("SELECT XPOS FROM MASALAR WHERE MASANO='1'")), QStringLiteral("20"));

    // In the placement mode: a drop on another icon is refused, a drop on an
    // empty place asks and stores it; "no" keeps the place.
    w.MenuAction(QStringLiteral("MasayTut1"))->trigger();
    QVERIFY(w.Session->TableMoveMode);
    drag(one, w.RMasa->visualItemRect(two).center());
    drag(one, w.RMasa->visualItemRect(two).bottomLeft() + QPoint(2, -2));
    QVERIFY(ws.prompter()->said.empty());
    ws.prompter()->yesNo = {false};
    drag(one, QPoint(150, 200) - offset);
    QCOMPARE(ws.prompter()->said.size(), size_t(1));
    QCOMPARE(Sql(QStringLiteral("SELECT XPOS FROM MASALAR WHERE MASANO='1'")), QStringLiteral("20"));
    ws.prompter()->clear();
    ws.prompter()->yesNo = {true};
    drag(one, QPoint(150, 200) - offset);
    QCOMPARE(ws.prompter()->said.size(), size_t(1));
    QCOMPARE(ws.prompter()->said.back().text, DepartmentSession::MoveQuestionText(QStringLiteral("1")));
    QCOMPARE(Sql(QStringLiteral("SELECT XPOS FROM MASALAR WHERE MASANO='1'")), QStringLiteral("150"));
    QCOMPARE(Sql(QStringLiteral("SELECT YPOS FROM MASALAR WHERE MASANO='1'")), QStringLiteral("200"));
    one = TileItem(w.RMasa, QStringLiteral("1"));
    const QPoint now(w.RMasa->horizontalScrollBar()->value(), w.RMasa->verticalScrollBar()->value());
    QCOMPARE(w.RMasa->visualItemRect(one).topLeft() + now, QPoint(150, 200));
    // The other table kept its place and nothing else was asked.
    QCOMPARE(Sql(QStringLiteral("SELECT XPOS FROM MASALAR WHERE MASANO='2'")), QStringLiteral("300"));
}

void TstTFMain::mapIconsTakeTheirCells_data()
{
    QTest::addColumn<QString>("large");   // "Masa Resimleri Büyük / Küçük (1/0)"
    QTest::newRow("large pictures") << "1";
    QTest::newRow("small pictures") << "0";
}

// Every icon of the map takes its whole cell, whatever its caption: where the
// list finds an icon under the finger is where the placement mode refuses a
// drop, also beside a short caption.
void TstTFMain::mapIconsTakeTheirCells()
{
    QFETCH(QString, large);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    WriteSetting(QStringLiteral("Menu|Masaları X Y Pos Gore Yerlestir|1"));
    WriteSetting(QStringLiteral("Icons|Masa Resimleri Büyük / Küçük (1/0)|") + large);
    EXEC(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,ADISYONNO,GARSONKODU,TUR) "
                        "VALUES (900,'01','2',3,'UZUN ADISYON NUMARASI 1234567','01','SATIS')"));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    w.resize(1024, 768);
    w.RefreshTableMap();
    QCoreApplication::processEvents();
    const QSize cell = w.Session->IconCell();
    QCOMPARE(w.RMasa->gridSize(), cell);
    QListWidgetItem *one = TileItem(w.RMasa, QStringLiteral("1"));
    QListWidgetItem *two = TileItem(w.RMasa, QStringLiteral("2"));
    QVERIFY(one && two);
    QCOMPARE(one->text(), QStringLiteral("1:(4)"));
    const QPoint offset(w.RMasa->horizontalScrollBar()->value(), w.RMasa->verticalScrollBar()->value());
    QCOMPARE(w.RMasa->visualItemRect(one), QRect(QPoint(20, 20) - offset, cell));
    QCOMPARE(w.RMasa->visualItemRect(two), QRect(QPoint(300, 20) - offset, cell));
    // Points of the map: the corners of the cells, just beside them, between them.
    const QList<QPoint> points = {QPoint(20, 20),
                                  QPoint(20 + cell.width() - 1, 20 + cell.height() - 1),
                                  QPoint(22, 20 + cell.height() - 2),
                                  QPoint(20 + cell.width() - 2, 22),
                                  QPoint(20 + cell.width(), 20),
                                  QPoint(20, 20 + cell.height()),
                                  QPoint(19, 40),
                                  QPoint(299, 30),
                                  QPoint(300 + cell.width() / 2, 20 + cell.height() - 1),
                                  QPoint(200, 60)};
    for (const QPoint &p : points)
        QVERIFY2(w.RMasa->indexAt(p - offset).isValid() == !w.Session->CanDropAt(p),
                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void TstTFMain::codePanelPersonAndCard()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,KARTNO,IPTAL) VALUES (7,'M7','YILDIZ AS','C-77',0)"));
    WriteSetting(QStringLiteral("Gorunum|Urun Kodu-Adı Paneli Görünsün|1"));
    WriteSetting(QStringLiteral("Gorunum|KisiNo Tabi Gorunsun|1"));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    QVERIFY(w.Session && w.Entry);
    QVERIFY(!w.BtnKartOku->isEnabled());
    QVERIFY(FDM->OpenOrCreateTableBill(QStringLiteral("1"), [](TDDSet &b) {
        b.SetValue(QStringLiteral("DEPKODU"), QStringLiteral("01"));
        b.SetValue(QStringLiteral("KISI"), 2);
        b.SetValue(QStringLiteral("GARSONKODU"), QStringLiteral("01"));
    }));
    QVERIFY(w.BtnKartOku->isEnabled());
    w.MR->setCurrentIndex(1);
    ws.prompter()->clear();

    // A code typed into the panel of a bill without lines starts its first
    // line; code and quantity store it and take the quantity from stock.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.UKODU->setFocus();
    QTRY_VERIFY(w.UKODU->hasFocus());
    QTest::keyClicks(w.UKODU, QStringLiteral("K1"));
    w.UADET->setFocus();   // the code is written when the focus leaves it
    QTRY_VERIFY(w.UADET->hasFocus());
    QCOMPARE(Sql(QStringLiteral("SELECT URUNKODU FROM ADSSATIR")), QStringLiteral("K1"));
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='K1'")).toDouble(), 99.0);
    w.UADET->selectAll();
    QTest::keyClicks(w.UADET, QStringLiteral("3"));
    w.SBEkle->click();   // quantity given: a new line follows
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    QCOMPARE(Sql(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE URUNKODU='K1'")).toDouble(), 3.0);
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='K1'")).toDouble(), 97.0);
    QCOMPARE(FDM->tAdsSatir->GetState(), TDDSet::dsInsert);
    // Changing the product of a stored line gives the old product's stock back.
    FDM->tAdsSatir->Cancel();
    QVERIFY(FDM->tAdsSatir->Locate(QStringLiteral("URUNKODU"), QStringLiteral("K1")));
    QVERIFY(w.Entry->WriteLineField(QStringLiteral("URUNKODU"), QStringLiteral("C1")));
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='K1'")).toDouble(), 100.0);
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='C1'")).toDouble(), 97.0);
    // Another workstation changed the line's quantity since it was read: the
    // change is refused and the stock stays as the stored line says.
    EXEC(QStringLiteral("UPDATE ADSSATIR SET ADET=5 WHERE URUNKODU='C1'"));
    EXEC(QStringLiteral("UPDATE URUN SET KALAN=95 WHERE KODU='C1'"));
    ws.prompter()->clear();
    QVERIFY(!w.Entry->WriteLineField(QStringLiteral("URUNKODU"), QStringLiteral("K1")));
    QCOMPARE(ws.prompter()->lastMessage(), TDDSet::LostUpdateText());
    QCOMPARE(Sql(QStringLiteral("SELECT URUNKODU FROM ADSSATIR")), QStringLiteral("C1"));
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='K1'")).toDouble(), 100.0);
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='C1'")).toDouble(), 95.0);
    // Read again, the same change goes through with the stored quantity.
    QVERIFY(FDM->tAdsSatir->Locate(QStringLiteral("URUNKODU"), QStringLiteral("C1")));
    QCOMPARE(FDM->tAdsSatir->AsFloat(QStringLiteral("ADET")), 5.0);
    QVERIFY(w.Entry->WriteLineField(QStringLiteral("URUNKODU"), QStringLiteral("K1")));
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='K1'")).toDouble(), 95.0);
    QCOMPARE(Sql(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU='C1'")).toDouble(), 100.0);

    // A person tab fills the person box; the person button moves the line there.
    w.HTab->setCurrentIndex(2);
    QCOMPARE(w.CHBol->currentText(), QStringLiteral("2"));
    w.BtnKisi->click();
    QCOMPARE(Sql(QStringLiteral("SELECT H FROM ADSSATIR")), QStringLiteral("2"));

    // "Bul": a card number gives the bill its customer; an unknown card is refused.
    ws.prompter()->inputs = {QStringLiteral("NOPE")};
    w.BtnKartOku->click();
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Bu Müşteri Kartı Tanımsız !"));
    ws.prompter()->inputs = {QStringLiteral("C-77")};
    w.BtnKartOku->click();
    QCOMPARE(Sql(QStringLiteral("SELECT MUSTERIID FROM ADISYON WHERE MASANO='1'")), QStringLiteral("7"));
    // A bill another workstation closed meanwhile keeps its customer.
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,KARTNO,IPTAL) VALUES (8,'M8','AY LTD','C-88',0)"));
    EXEC(QStringLiteral("UPDATE ADISYON SET MASANO='Z1' WHERE MASANO='1'"));
    ws.prompter()->inputs = {QStringLiteral("C-88")};
    w.BtnKartOku->click();
    QCOMPARE(ws.prompter()->lastMessage(), OrderEntry::ClosedBillText());
    QCOMPARE(Sql(QStringLiteral("SELECT MUSTERIID FROM ADISYON WHERE MASANO='Z1'")), QStringLiteral("7"));
    FDM->CloseBillDataSets();
    QVERIFY(!w.BtnKartOku->isEnabled());
}

// ---- The window's hooks and the paths through them -------------------------------------------------

namespace {


// A bill on a table of department 01 of the small restaurant, made as the
// table window makes it.
bool OpenBillOn(const QString &table, const QString &waiter = QStringLiteral("01"))
{
    return FDM->OpenOrCreateTableBill(table, [waiter](TDDSet &b) {
        b.SetValue(QStringLiteral("DEPKODU"), QStringLiteral("01"));
        b.SetValue(QStringLiteral("KISI"), 2);
        b.SetValue(QStringLiteral("GARSONKODU"), waiter);
    });
}

using HookCheck = std::function<bool(TFMain *)>;

const QHash<QString, HookCheck> &WindowHooks()
{
    static const QHash<QString, HookCheck> hooks = {
        {QStringLiteral("Session.ShowTerminalLogin"), [](TFMain *w) { return bool(w->Session->ShowTerminalLogin); }},
        {QStringLiteral("Session.OpenTableWindow"), [](TFMain *w) { return bool(w->Session->OpenTableWindow); }},
        {QStringLiteral("Session.CheckWaiterCode"), [](TFMain *w) { return bool(w->Session->CheckWaiterCode); }},
        {QStringLiteral("Session.LoadMenuProducts"), [](TFMain *w) { return bool(w->Session->LoadMenuProducts); }},
        {QStringLiteral("Session.CodeEntryStep"), [](TFMain *w) { return bool(w->Session->CodeEntryStep); }},
        {QStringLiteral("Session.SendOrders"), [](TFMain *w) { return bool(w->Session->SendOrders); }},
        {QStringLiteral("Entry.ShowOptionsWindow"), [](TFMain *w) { return bool(w->Entry->ShowOptionsWindow); }},
        {QStringLiteral("Entry.ShowReturnWindow"), [](TFMain *w) { return bool(w->Entry->ShowReturnWindow); }},
        {QStringLiteral("FDM.RefreshTableMap"), [](TFMain *) { return bool(FDM->RefreshTableMap); }},
        {QStringLiteral("FDM.ApplyDiscountTable"), [](TFMain *) { return bool(FDM->ApplyDiscountTable); }},
        {QStringLiteral("MasaIslemHooks.SetCurrentTable"), [](TFMain *) { return bool(MasaIslemHooks.SetCurrentTable); }},
        {QStringLiteral("MasaIslemHooks.ShowPage"), [](TFMain *) { return bool(MasaIslemHooks.ShowPage); }},
        {QStringLiteral("MasaIslemHooks.PageChanged"), [](TFMain *) { return bool(MasaIslemHooks.PageChanged); }},
        {QStringLiteral("MasaIslemHooks.AddItems"), [](TFMain *) { return bool(MasaIslemHooks.AddItems); }},
        {QStringLiteral("MasaIslemHooks.FirstPersonTab"), [](TFMain *) { return bool(MasaIslemHooks.FirstPersonTab); }},
        {QStringLiteral("FDM.ShowWorkPage"), [](TFMain *) { return bool(FDM->ShowWorkPage); }},
        {QStringLiteral("FDM.ShowBillPage"), [](TFMain *) { return bool(FDM->ShowBillPage); }},
        {QStringLiteral("FDM.PaymentButton"), [](TFMain *) { return bool(FDM->PaymentButton); }},
    };
    return hooks;
}

QString Said(const ScriptedPrompter &p)
{
    QStringList out;
    for (const auto &s : p.said)
        out << s.what + QStringLiteral(": ") + s.text;
    return out.join(QLatin1Char('\n'));
}

}  // namespace

// Every hook through which the rules reach the window is installed by the
// window itself, and the window takes the process-wide ones away when it goes.
void TstTFMain::hooksInstalled_data()
{
    QTest::addColumn<QString>("hook");
    QStringList names = WindowHooks().keys();
    names.sort();
    for (const QString &n : names)
        QTest::newRow(qPrintable(n)) << n;
}

void TstTFMain::hooksInstalled()
{
    QFETCH(QString, hook);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(showWindow());
    const HookCheck isSet = WindowHooks().value(hook);
    QVERIFY(isSet(m_main.get()));
    if (hook.startsWith(QLatin1String("Session.")) || hook.startsWith(QLatin1String("Entry.")))
        return;
    closeWindow();
    QVERIFY2(!isSet(nullptr), "left behind by the closed window");
}

// The summary switch follows the time windows when a table is touched: at
// 15:00 with the default windows "Özet" is checked and the menu shows only the
// summary products; at 18:00 and at 22:00 it is not.
void TstTFMain::summaryByTime_data()
{
    QTest::addColumn<QTime>("now");
    QTest::addColumn<bool>("checked");
    QTest::newRow("15:00") << QTime(15, 0) << true;
    QTest::newRow("18:00") << QTime(18, 0) << false;
    QTest::newRow("22:00") << QTime(22, 0) << false;
}

void TstTFMain::summaryByTime()
{
    QFETCH(QTime, now);
    QFETCH(bool, checked);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    EXEC(QStringLiteral("UPDATE URUN SET ADI4='1' WHERE KODU='K1'"));
    EXEC(QStringLiteral("UPDATE URUN SET ADI4='0' WHERE KODU='C1'"));
    WriteSetting(QStringLiteral("Menu|Ozet Menu Saat Aralıgında Otomatik Gelsin|1"));
    WriteSetting(QStringLiteral("Adisyon|Hepsi Secenegi Aktif|1"));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    FDM->Clock = [now] { return QDateTime(zclock::Today(), now); };
    // The opposite state first, so the switch must move.
    w.CBDetay->click();
    QCOMPARE(w.CBDetay->isChecked(), true);
    if (checked) {
        w.CBDetay->click();
        QVERIFY(!w.CBDetay->isChecked());
        QVERIFY(!w.Session->SummaryChecked);
    }
    QVERIFY(OpenBillOn(QStringLiteral("1")));
    FDM->CloseBillDataSets();
    w.RefreshTableMap();
    QVERIFY(billroad::Touch(w.RMasa, billroad::RowOfKey(w.RMasa, QStringLiteral("1"))));
    QVERIFY(BillOpen());
    QCOMPARE(w.CBDetay->isChecked(), checked);
    QCOMPARE(w.Session->SummaryChecked, checked);
    // The menu was loaded with the switch as it stands now.
    w.DBCUGrup->ClickRecord(0);   // " HEPSI"
    QCOMPARE(MenuRecord(QStringLiteral("K1")) >= 0, true);
    QCOMPARE(MenuRecord(QStringLiteral("C1")) >= 0, !checked);
    FDM->Clock = nullptr;
}

// "Aktif" shows the active box of every product button and only the active
// products; the box writes the product's flag.
void TstTFMain::activeSwitchShowsCheckBoxes()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    EXEC(QStringLiteral("UPDATE URUN SET ADI5='1'"));
    WriteSetting(QStringLiteral("Adisyon|Hepsi Secenegi Aktif|1"));
    WriteSetting(QStringLiteral("Adisyon|Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif|2"));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    w.DBCUGrup->ClickRecord(0);
    QVERIFY(!w.DCMenu->ShowActive());
    QVERIFY(w.DCMenu->VisibleRecords() == 2);
    w.cbuRUN->click();
    QVERIFY(w.Session->ActiveChecked);
    QVERIFY(w.DCMenu->ShowActive());
    QWidget *cell = w.DCMenu->CellOf(MenuRecord(QStringLiteral("C1")));
    QVERIFY2(cell, qPrintable(NotInMenu(QStringLiteral("C1"))));
    auto *box = cell->findChild<QCheckBox *>(QStringLiteral("AktifCB"));
    QVERIFY(box && box->isVisible() && box->isChecked());
    box->click();
    QCOMPARE(Sql(QStringLiteral("SELECT ADI5 FROM URUN WHERE KODU='C1'")), QStringLiteral("0"));
    // Loaded again, the passive product is gone from the active menu.
    w.DBCUGrup->ClickRecord(0);
    QCOMPARE(w.DCMenu->VisibleRecords(), 1);
    w.cbuRUN->click();
    QVERIFY(!w.DCMenu->ShowActive());
    QCOMPARE(w.DCMenu->VisibleRecords(), 2);
}

// "Departman Değiştir" from a table-service department to a fast-sale one
// through the real login window: the mode buttons, the department tabs and
// the layout follow, and the fast-sale screen is there at once: the product
// page on the waiter's standing bill, a product button and a scanned barcode
// selling on it. A touch on the old department's tab goes back to its map.
void TstTFMain::departmentChangeToFastSale()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed({kDepartRestoran, kDepartBar, QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE) VALUES ('05','MEHMET',?)"),
                  QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,0)"),
                  QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('I','ICECEK')"),
                  QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,HYERI,KALAN,BARKOD) "
                                 "VALUES ('B1','BIRA','I',60,'TL','3',2,50,'8690000000017')"),
                  QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,HYERI,KALAN) "
                                 "VALUES ('S1','SU','I',10,'TL','2',2,50)")},
                 PasswordHashBinds(QStringLiteral("4321"))));
    WriteSetting(kSummaryNotByHour);
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    WriteSetting(QStringLiteral("Adisyon|Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif|0"));
    WriteSetting(QStringLiteral("Adisyon|02 Nolu Departmanda ZIVO Aktif|0"));
    ResetMainWindowValues();
    TerminalLoginHook = [](TFDM &fdm, QWidget *parent) { return RunTerminalLogin(fdm, parent); };
    QString log;
    auto login = [&log](const QString &department) {
        log.clear();
        billroad::Answer<TFTSLogin>(&log, [department](TFTSLogin &l) -> QString {
            l.EDepKodu->setText(department);
            l.EGarsonKodu->setText(QStringLiteral("05"));
            l.ESifre->setText(QStringLiteral("4321"));
            QTest::mouseClick(l.BtnOk, Qt::LeftButton);
            return l.LoginAccepted() ? QString() : l.Lmsg->text();
        }, nullptr);
    };
    login(QStringLiteral("01"));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    QCOMPARE(log, QStringLiteral("TFTSLogin"));
    QVERIFY(TestTill().TableServiceMode);
    QVERIFY(!w.BtnSiparis->isHidden() && !w.BtnAdisyon->isHidden() && !w.Btnfatura->isHidden());
    QVERIFY(w.SBVazgec->isHidden());
    QCOMPARE(w.DepartTab->tabText(w.DepartTab->currentIndex()), QStringLiteral("01:RESTORAN"));
    QCOMPARE(w.RMasa->count(), 1);
    // Layout settings changed meanwhile, and the customer list closed: the
    // change applies them again.
    WriteSetting(QStringLiteral("Menu|Menu Sutun Sayısı|4"));
    WriteSetting(QStringLiteral("Menu|Menu Grup Kolon Sayısi|3"));
    WriteSetting(QStringLiteral("Görünüm|Masa Menu ve Garson Tablerini Goster|1"));
    WriteSetting(QStringLiteral("Adisyon|Urun gridden secilebilsin|1"));
    ClearConfigCache();
    w.tMust->Close();
    ws.prompter()->clear();

    login(QStringLiteral("02"));
    w.MenuAction(QStringLiteral("DepartmanDeitir1"))->trigger();
    QCOMPARE(log, QStringLiteral("TFTSLogin"));
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(Said(*ws.prompter())));
    QCOMPARE(TestTill().DepartmentCode, QStringLiteral("02"));
    QVERIFY(!TestTill().TableServiceMode);
    QVERIFY(w.BtnSiparis->isHidden() && w.BtnAdisyon->isHidden() && w.Btnfatura->isHidden());
    QVERIFY(!w.SBVazgec->isHidden());
    QCOMPARE(w.DepartTab->tabText(w.DepartTab->currentIndex()), QStringLiteral("02:BAR"));
    QCOMPARE(w.LDept->text(), QStringLiteral("02:BAR"));
    QCOMPARE(w.DCMenu->Columns(), 4);
    QCOMPARE(w.DBCUGrup->Columns(), 3);
    QVERIFY(!w.MR->tabBar()->isHidden());
    QVERIFY(w.RDBD->editTriggers() != QAbstractItemView::NoEditTriggers);
    QVERIFY(w.tMust->Active());
    QCOMPARE(w.PCEnt->currentWidget(), w.TSRestoran);
    // The fast-sale screen: the product page on the waiter's standing bill.
    QCOMPARE(w.MR->currentIndex(), 1);
    QVERIFY(BillOpen());
    QCOMPARE(FDM->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("05"));
    QCOMPARE(FDM->tAdisyon->AsString(QStringLiteral("DEPKODU")), QStringLiteral("02"));
    // A product button and a scanned barcode sell on it.
    QVERIFY2(MenuRecord(QStringLiteral("S1")) >= 0, qPrintable(NotInMenu(QStringLiteral("S1"))));
    w.DCMenu->ClickRecord(MenuRecord(QStringLiteral("S1")));
    w.EBarkod->setText(QStringLiteral("8690000000017"));
    w.UEkle->click();
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(Said(*ws.prompter())));
    const QString ofBill = QStringLiteral(" WHERE FISCOUNTER=") + FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR") + ofBill), QStringLiteral("2"));
    QCOMPARE(Sql(QStringLiteral("SELECT SUM(ADET*BIRIMFIYAT) FROM ADSSATIR") + ofBill).toDouble(), 70.0);
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM ADISYON") + ofBill).toDouble(), 70.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);

    // The restaurant's tab takes the terminal back to table service.
    const int restaurant = 0;
    QCOMPARE(w.DepartTab->tabText(restaurant), QStringLiteral("01:RESTORAN"));
    QTest::mouseClick(w.DepartTab, Qt::LeftButton, {}, w.DepartTab->tabRect(restaurant).center());
    QCOMPARE(TestTill().DepartmentCode, QStringLiteral("01"));
    QVERIFY(TestTill().TableServiceMode);
    QVERIFY(!w.BtnSiparis->isHidden());
    QVERIFY(w.SBVazgec->isHidden());
    QCOMPARE(w.LDept->text(), QStringLiteral("01:RESTORAN"));
    QCOMPARE(w.MR->currentIndex(), 0);
    QCOMPARE(w.RMasa->count(), 1);
    QVERIFY(!BillOpen());
    // The standing bill keeps its lines for the bar's next turn.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR") + ofBill), QStringLiteral("2"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
    TerminalLoginHook = nullptr;
}

// The product editor ("Ürün Kart ve Grupları") opened from the menu while a
// bill is open with "Özet" on: a new group and a new product of it, and a new
// product of the drinks group, are on the order screen as soon as the editor
// closes (the group's button, the products' buttons with the summary switch
// on), with the kind and preparation place of their group; both sell on the
// open bill.
void TstTFMain::productEditorReachesTheMenu()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    QVERIFY(Seed({QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('I','ICECEK')"),
                  QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,HYERI,ADI4,ADI5) "
                                 "VALUES ('I000','AYRAN','I',15,'TL','2',2,'1','1')"),
                  QStringLiteral("UPDATE URUN SET ADI4='1', ADI5='1'")}));
    WriteSetting(QStringLiteral("Adisyon|Hepsi Secenegi Aktif|0"));
    WriteSetting(QStringLiteral("Adisyon|Hizli Liste Aktif|0"));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    QVERIFY(OpenBillOn(QStringLiteral("1")));
    FDM->CloseBillDataSets();
    w.RefreshTableMap();
    QVERIFY(billroad::Touch(w.RMasa, billroad::RowOfKey(w.RMasa, QStringLiteral("1"))));
    QVERIFY(BillOpen());
    w.CBDetay->click();
    QVERIFY(w.Session->SummaryChecked);
    const auto groupRecord = [&w](const QString &name) {
        TDDSet *g = w.tUGrup;
        for (int r = 0; r < g->RecordCount(); ++r)
            if (g->Value(r, g->FindField(QStringLiteral("ADI"))).toString() == name)
                return r;
        return -1;
    };
    QCOMPARE(groupRecord(QStringLiteral("TATLI")), -1);
    w.DBCUGrup->ClickRecord(groupRecord(QStringLiteral("ICECEK")));

    QString failure;
    bool shown = false;
    testenv::OnNextModal([&](QWidget *modal) {
        auto *e = qobject_cast<TFUrunGiris *>(modal);
        shown = e != nullptr;
        if (!e)
            return;
        const auto fail = [&](const QString &why) {
            failure = why;
            QTest::mouseClick(e->BitBtn1, Qt::LeftButton);
        };
        // A new group, and its first product with nothing but name and price.
        e->DBNavigator1->BtnClick(TDBNavigator::nbInsert);
        e->tMaster->SetValue(QStringLiteral("KODU"), QStringLiteral("T"));
        e->tMaster->SetValue(QStringLiteral("ADI"), QStringLiteral("TATLI"));
        e->DBNavigator1->BtnClick(TDBNavigator::nbPost);
        if (!e->tMaster->Locate(QStringLiteral("KODU"), QStringLiteral("T")))
            return fail(QStringLiteral("grup kaydedilmedi"));
        e->DBGrid1->FollowDataSet();
        e->DBNavigator2->BtnClick(TDBNavigator::nbInsert);
        e->tDetail->SetValue(QStringLiteral("ADI"), QStringLiteral("SUTLAC"));
        e->tDetail->SetValue(QStringLiteral("FIYAT"), 35);
        e->DBNavigator2->BtnClick(TDBNavigator::nbPost);
        // A drink in the drinks group.
        if (!e->tMaster->Locate(QStringLiteral("KODU"), QStringLiteral("I")))
            return fail(QStringLiteral("içecek grubu yok"));
        e->DBGrid1->FollowDataSet();
        e->DBNavigator2->BtnClick(TDBNavigator::nbInsert);
        e->tDetail->SetValue(QStringLiteral("ADI"), QStringLiteral("KOLA"));
        e->tDetail->SetValue(QStringLiteral("FIYAT"), 25);
        e->DBNavigator2->BtnClick(TDBNavigator::nbPost);
        QTest::mouseClick(e->BitBtn1, Qt::LeftButton);
    }, &w);
    w.MenuAction(QStringLiteral("rnKartveGruplar1"))->trigger();
    QVERIFY(shown);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(Said(*ws.prompter())));
    // Stored with their group's kind and place (an empty group: food, place 1).
    QCOMPARE(Sql(QStringLiteral("SELECT TURU FROM URUN WHERE KODU='I001'")), QStringLiteral("2"));
    QCOMPARE(Sql(QStringLiteral("SELECT HYERI FROM URUN WHERE KODU='I001'")), QStringLiteral("2"));
    QCOMPARE(Sql(QStringLiteral("SELECT TURU FROM URUN WHERE KODU='T000'")), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT HYERI FROM URUN WHERE KODU='T000'")), QStringLiteral("1"));

    // The order screen: still on the drinks, the new drink there with
    // "Özet" on, and the new group's button.
    QVERIFY(w.CBDetay->isChecked());
    QCOMPARE(w.tUGrup->AsString(QStringLiteral("ADI")), QStringLiteral("ICECEK"));
    QVERIFY2(MenuRecord(QStringLiteral("I001")) >= 0, qPrintable(NotInMenu(QStringLiteral("I001"))));
    w.DCMenu->ClickRecord(MenuRecord(QStringLiteral("I001")));
    const int sweets = groupRecord(QStringLiteral("TATLI"));
    QVERIFY(sweets >= 0);
    QVERIFY(w.DBCUGrup->CellOf(sweets));
    w.DBCUGrup->ClickRecord(sweets);
    QVERIFY2(MenuRecord(QStringLiteral("T000")) >= 0, qPrintable(NotInMenu(QStringLiteral("T000"))));
    w.DCMenu->ClickRecord(MenuRecord(QStringLiteral("T000")));
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(Said(*ws.prompter())));
    const QString ofBill = QStringLiteral(" WHERE FISCOUNTER=") + FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR") + ofBill + QStringLiteral(" AND URUNKODU IN ('I001','T000')")),
             QStringLiteral("2"));
    QCOMPARE(Sql(QStringLiteral("SELECT TOPLAM FROM ADISYON") + ofBill).toDouble(), 60.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// Only the waiter who opened a table continues it: a touch asks for the
// waiter code; a wrong one and an unknown one are refused in the window, the
// right one opens the bill. A free table takes any waiter, who becomes the
// bill's waiter through the locked waiter box of the table window.
void TstTFMain::openingWaiterRule()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    QVERIFY(Seed({QStringLiteral("UPDATE GARSON SET GSIFRE=? WHERE GKODU='01'")}, PasswordHashBinds(QStringLiteral("1111"))));
    QVERIFY(Seed({QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE) VALUES ('02','VELI',?)")},
                 PasswordHashBinds(QStringLiteral("2222"))));
    WriteSetting(QStringLiteral("Garson|Masaya Sadece Açan Garson Devam Edebilsin|1"));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    QVERIFY(OpenBillOn(QStringLiteral("1"), QStringLiteral("01")));
    FDM->CloseBillDataSets();
    w.RefreshTableMap();
    // Under the rule the map numbers a bill by its waiter.
    QVERIFY(billroad::RowOfKey(w.RMasa, QStringLiteral("1")) >= 0);
    QVERIFY(w.RMasa->item(billroad::RowOfKey(w.RMasa, QStringLiteral("1")))->text().endsWith(QStringLiteral(" 01)")));

    // Table 1: another waiter's code, an unknown code, then the right one.
    QStringList labels;
    ModalWatch watch;
    watch.act = [&labels](QWidget *modal) {
        auto *g = qobject_cast<TFGYetki *>(modal);
        if (!g)
            return false;
        QTimer::singleShot(0, g, [g, &labels] {
            for (const char *code : {"2222", "9999", "1111"}) {
                g->ESifre->setText(QLatin1String(code));
                QTest::mouseClick(g->SelectRec, Qt::LeftButton);
                if (g->isVisible())
                    labels << g->LM->text();
            }
        });
        return true;
    };
    QVERIFY(billroad::Touch(w.RMasa, billroad::RowOfKey(w.RMasa, QStringLiteral("1"))));
    QCOMPARE(watch.seen, QStringList{QStringLiteral("TFGYetki")});
    QCOMPARE(labels, (QStringList{terminallogin::WrongCodeText(), terminallogin::UnknownCodeText()}));
    QVERIFY(BillOpen());
    QCOMPARE(FDM->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("1"));
    QCOMPARE(w.MR->currentIndex(), 1);

    // Cancelled: no bill.
    FDM->CloseBillDataSets();
    w.MR->setCurrentIndex(0);
    watch.seen.clear();
    watch.act = nullptr;   // the check is closed
    QVERIFY(billroad::Touch(w.RMasa, billroad::RowOfKey(w.RMasa, QStringLiteral("1"))));
    QCOMPARE(watch.seen, QStringList{QStringLiteral("TFGYetki")});
    QVERIFY(!BillOpen());

    // Table 2 is free: waiter 02's code is taken, and the table window opens
    // with that waiter locked in.
    watch.seen.clear();
    QString waiterBox;
    bool boxLocked = true;
    watch.act = [&](QWidget *modal) {
        if (auto *g = qobject_cast<TFGYetki *>(modal)) {
            QTimer::singleShot(0, g, [g] {
                g->ESifre->setText(QStringLiteral("2222"));
                QTest::mouseClick(g->SelectRec, Qt::LeftButton);
            });
            return true;
        }
        if (auto *t = qobject_cast<TFMasaIslem *>(modal)) {
            QTimer::singleShot(0, t, [&, t] {
                waiterBox = t->CBGarson->currentText();
                boxLocked = !t->CBGarson->isEnabled();
                QTest::mouseClick(t->AdisyonAc, Qt::LeftButton);
            });
            return true;
        }
        return false;
    };
    QVERIFY(billroad::Touch(w.RMasa, billroad::RowOfKey(w.RMasa, QStringLiteral("2"))));
    QCOMPARE(watch.seen, (QStringList{QStringLiteral("TFGYetki"), QStringLiteral("TFMasaIslem")}));
    QCOMPARE(waiterBox, QStringLiteral("02:"));
    QVERIFY(boxLocked);
    QCOMPARE(TestTill().WaiterCode, QStringLiteral("02"));
    QVERIFY(BillOpen());
    QCOMPARE(Sql(QStringLiteral("SELECT GARSONKODU FROM ADISYON WHERE MASANO='2'")), QStringLiteral("02"));
}

// "F5 Yeni Masa" on a bill with new lines sends them through "Sipariş": the
// order time is stamped, the totals are written, and the sent lines of one
// product are merged into one line; then the table window opens.
void TstTFMain::newTableSendsThroughOrderRoutine()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    const QDateTime firstOrder(zclock::Today(), QTime(12, 0));
    FDM->Clock = [firstOrder] { return firstOrder; };
    QVERIFY(OpenBillOn(QStringLiteral("1")));
    w.MR->setCurrentIndex(1);
    const int kofte = MenuRecord(QStringLiteral("K1"));
    QVERIFY(kofte >= 0);
    w.DCMenu->ClickRecord(kofte);
    w.BtnSiparis->click();
    QVERIFY(!BillOpen());
    QVERIFY(billroad::Touch(w.RMasa, billroad::RowOfKey(w.RMasa, QStringLiteral("1"))));
    QVERIFY(BillOpen());
    QVERIFY2(MenuRecord(QStringLiteral("K1")) >= 0, qPrintable(NotInMenu(QStringLiteral("K1"))));
    w.DCMenu->ClickRecord(MenuRecord(QStringLiteral("K1")));
    const QString bill = FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=") + bill), 2);
    const QDateTime secondOrder(zclock::Today(), QTime(12, 40));
    FDM->Clock = [secondOrder] { return secondOrder; };

    ModalWatch watch;   // the table window is left with "Vazgeç"
    w.MenuAction(QStringLiteral("AdisyonA1"))->trigger();
    QCOMPARE(watch.seen, QStringList{QStringLiteral("TFMasaIslem")});
    QVERIFY(!BillOpen());
    const QString ofBill = QStringLiteral("FISCOUNTER=") + bill;
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), ofBill), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE ") + ofBill).toDouble(), 2.0);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), ofBill + QStringLiteral(" AND SIP=1")), 1);
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE ") + ofBill), 100.0);
    QCOMPARE(TDDSet::ToTime(Sql(QStringLiteral("SELECT ASAATI FROM ADISYON WHERE ") + ofBill)).toString(QStringLiteral("HH:mm")),
             QStringLiteral("12:40"));
    QVERIFY(!w.BtnSiparis->isHidden() && !w.BtnAdisyon->isHidden() && !w.Btnfatura->isHidden());
    FDM->Clock = nullptr;
}

// Each menu item of the bill and of its grid reaches its rule through the
// real window.
void TstTFMain::menuItemReachesItsRule_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("answers");   // "yes", "no", "input:<text>", "password:<text>"
    QTest::addColumn<QString>("check");         // the statement whose first value is expected
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("window");        // the modal window expected, else empty
    const QString line = QStringLiteral("SELECT %1 FROM ADSSATIR WHERE URUNKODU='K1'");
    QTest::newRow("Adedi Artır") << "AdediArtr1" << QStringList() << line.arg(QLatin1String("SUM(ADET)")) << "4" << "";
    QTest::newRow("Adedi Azalt") << "AdediAzalt1" << QStringList() << line.arg(QLatin1String("SUM(ADET)")) << "2" << "";
    QTest::newRow("Sil") << "Sil1" << QStringList{QStringLiteral("yes")} << line.arg(QLatin1String("COUNT(*)")) << "0" << "";
    QTest::newRow("İkram Et") << "kramEtFiyatSfrla1" << QStringList{QStringLiteral("yes")}
                              << line.arg(QLatin1String("ACIKLAMA")) << "IKRAM" << "";
    QTest::newRow("Kişi Hesabına Yaz") << "KiiHesabnaYaz1" << QStringList() << line.arg(QLatin1String("H")) << "2" << "";
    QTest::newRow("Fiyatı Değiştir") << "b1" << QStringList{QStringLiteral("input:12")} << line.arg(QLatin1String("BIRIMFIYAT"))
                                     << "12" << "";
    QTest::newRow("Toplam Fiyattan Birim Fiyatı Bul") << "oplamFiyattanBirimFiyatBul1" << QStringList{QStringLiteral("input:90")}
                                                      << line.arg(QLatin1String("BIRIMFIYAT")) << "30" << "";
    QTest::newRow("Satırı Adetlerine Böl") << "SatrAdelerineBl1" << QStringList{QStringLiteral("yes")}
                                           << line.arg(QLatin1String("COUNT(*)")) << "3" << "";
    QTest::newRow("Tüm Ürünler Pasif") << "mrnlerPasif1" << QStringList{QStringLiteral("yes")}
                                       << "SELECT COUNT(*) FROM URUN WHERE ADI5='1'" << "0" << "";
    QTest::newRow("Tüm Ürünler Aktif") << "mrnlerAktif1" << QStringList{QStringLiteral("yes")}
                                       << "SELECT COUNT(*) FROM URUN WHERE ADI5='1'" << "2" << "";
    QTest::newRow("Fişli") << "Fili1" << QStringList() << "SELECT FISLI FROM ADISYON WHERE MASANO='1'" << "0" << "";
    QTest::newRow("Adisyon Nosunu Yaz") << "AdisyonNosunuYaz1" << QStringList{QStringLiteral("input:A-7")}
                                        << "SELECT ADISYONNO FROM ADISYON WHERE MASANO='1'" << "A-7" << "";
    QTest::newRow("Kaptan Order Noları Yaz") << "KaptanOrderNolarYaz1" << QStringList{QStringLiteral("input:K-9")}
                                             << "SELECT ODERNO FROM ADISYON WHERE MASANO='1'" << "K-9" << "";
    QTest::newRow("Adisyon Başlığı Yazdır") << "AdisyonBalYazdr1" << QStringList() << "file:kasa.prn" << "KOFTE" << "";
    QTest::newRow("Adisyon İçeriğini Yazdır") << "AdisyoneriiniYazdr1" << QStringList() << "file:kasa.prn" << "KOFTE" << "";
    QTest::newRow("Rulo Printerdan Adisyon Yazdır") << "RuloPrinterdanAdisyonYazdr1" << QStringList() << "file:rulo.prn"
                                                    << "KOFTE" << "";
    QTest::newRow("Açık Adisyonları Yaz") << "AkAdisyonlarYaz1" << QStringList() << "file:acik.prn" << "KOFTE" << "";
    QTest::newRow("Yazıcı Tanımları") << "YazcTanmlar1" << QStringList{QStringLiteral("password:")} << "" << "" << "TFYazici";
    QTest::newRow("Salon Masa ve Garson") << "SalonMasaveGarson1" << QStringList() << "" << "" << "TFSalonMasa";
    QTest::newRow("Genel Firmayı Seç") << "GenelFirmaySe1" << QStringList{QStringLiteral("password:")} << "" << ""
                                       << "TFDYSec";
    QTest::newRow("Genel Tablolar") << "GenelTablolar1" << QStringList{QStringLiteral("password:")} << "" << ""
                                    << "TFTableEdit";
    QTest::newRow("Adisyon Tasarımı: system password refused") << "AdisyonTasarm1" << QStringList() << "said" << "Bu İşlemi Yapmak İçin Yetkiniz Yok !" << "";
    QTest::newRow("İade Et") << "adeEt1" << QStringList() << "" << "" << "TFIade";
    QTest::newRow("Ek Özellikleri Gir") << "EkzellikleriGir1" << QStringList() << "" << "" << "TFOzellik";
    QTest::newRow("Başka Masaya Aktar") << "BakaMasayaAktar1" << QStringList() << "" << "" << "TFUrunAktar";
    QTest::newRow("Ara Ödeme Al") << "ArademeAl1" << QStringList() << "" << "" << "TFEKODEME";
    QTest::newRow("Ara Ödeme Al (masa menüsü)") << "ArademeAl2" << QStringList() << "" << "" << "TFEKODEME";
    QTest::newRow("Başka Salona Transfer") << "BakaSalonaTransfer1" << QStringList() << "" << "" << "TFMasaT";
    QTest::newRow("Başka Masaya Transfer Et") << "BakaMasayaTransferEt1" << QStringList() << "" << "" << "TFMasaT";
    QTest::newRow("Masa Birleştir") << "MasaBirletir1" << QStringList() << "" << "" << "TFMasaBir";
    QTest::newRow("Yeni Siparişleri  Gir") << "EkSipariGir1" << QStringList() << "open" << "1" << "";
    QTest::newRow("Gider Kaydı") << "GiderKayd1" << QStringList{QStringLiteral("input:Ekmek"), QStringLiteral("input:25")}
                                 << "SELECT ALACAK FROM MUSTISL WHERE DEPT='Ekmek'" << "-25" << "";
    QTest::newRow("Gider Listesi") << "GiderListesi1" << QStringList() << "" << "" << "TFTGider";
    QTest::newRow("Kasa") << "Kasa1" << QStringList() << "" << "" << "TFMVKasa";
    QTest::newRow("Aktif Cari Kartlar") << "AktifCariKartlar1" << QStringList() << "" << "" << "TFMustC";
    QTest::newRow("Eski Cari Kartlar") << "EskiCariKartlar1" << QStringList() << "" << "" << "TFMustC";
    QTest::newRow("Tüm Cari Kartlar") << "TmCariKartlar1" << QStringList() << "" << "" << "TFMustC";
    QTest::newRow("Kart Satış") << "KartSat1" << QStringList() << "" << "" << "TFMustC";
}

void TstTFMain::menuItemReachesItsRule()
{
    QFETCH(QString, item);
    QFETCH(QStringList, answers);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    QFETCH(QString, window);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    EXEC(QStringLiteral("UPDATE URUN SET ADI5='1'"));
    // File printers for the bill, the roll printer and the open bills.
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Adisyon Yazıcısı"), QStringLiteral("KASA"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Rulo Adisyon Yazıcısı"), QStringLiteral("RULO"));
    for (const char *printer : {"KASA", "RULO", "RADISYON"}) {
        const QString file = QString::fromLatin1(printer) == QLatin1String("RADISYON") ? QStringLiteral("acik.prn")
                                                                                        : QString::fromLatin1(printer).toLower() + QStringLiteral(".prn");
        WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QLatin1String(printer), QStringLiteral("file:") + ws.path(file));
    }
    EnsureDefaultTemplates(FSDM->DB);
    for (const char *name : {"ADSBAS.RPF", "ADISSON.RPF"}) {
        QFile t(progfolder::ResolvePath(QStringLiteral("Tsr\\") + QLatin1String(name)));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write(DefaultTemplateText(QStringLiteral("ADISYON.RPF"), 40));
    }
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    // Table 1 with three KÖFTE, chosen on the map; the person box shows 2.
    QVERIFY(OpenBillOn(QStringLiteral("1")));
    QVERIFY(AddLine(*FDM, QStringLiteral("K1"), 3));
    FDM->CloseBillDataSets();
    w.RefreshTableMap();
    QVERIFY(billroad::Touch(w.RMasa, billroad::RowOfKey(w.RMasa, QStringLiteral("1"))));
    QVERIFY(BillOpen());
    QCOMPARE(w.RDBD->model()->rowCount(), 1);
    w.CHBol->setCurrentText(QStringLiteral("2"));
    if (item == QLatin1String("EkSipariGir1")) {
        FDM->CloseBillDataSets();
        w.MR->setCurrentIndex(0);
        QVERIFY(!BillOpen());
    }
    ws.prompter()->clear();
    for (const QString &a : answers) {
        if (a == QLatin1String("yes") || a == QLatin1String("no"))
            ws.prompter()->yesNo.push_back(a == QLatin1String("yes"));
        else if (a.startsWith(QLatin1String("input:")))
            ws.prompter()->inputs.push_back(a.mid(6));
        else if (a.startsWith(QLatin1String("password:")))
            ws.prompter()->passwords.push_back(a.mid(9));
    }
    ModalWatch watch;
    w.MenuAction(item)->trigger();
    QCOMPARE(watch.seen, window.isEmpty() ? QStringList() : QStringList{window});
    if (check == QLatin1String("said")) {
        QVERIFY2(ws.prompter()->messages().contains(expected), qPrintable(Said(*ws.prompter())));
    } else if (check == QLatin1String("open")) {
        QVERIFY(BillOpen());
        QCOMPARE(FDM->tAdisyon->AsString(QStringLiteral("MASANO")), expected);
        QCOMPARE(w.MR->currentIndex(), 1);
    } else if (check.startsWith(QLatin1String("file:"))) {
        const QByteArray printed = ReadFile(ws.path(check.mid(5)));
        QVERIFY2(printed.contains(expected.toLatin1()) || printed.contains("K\x99" "FTE"), printed.constData());
    } else if (!check.isEmpty()) {
        const QString value = Sql(check);
        bool numeric = false;
        const double v = value.toDouble(&numeric);
        if (numeric && expected.toDouble() == v)
            return;
        QCOMPARE(value, expected);
    }
}

// "Log Tablosu" opens the change log only after its operation password.
void TstTFMain::logTableAsksItsPassword()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Log Tablosu"), HashPassword(QStringLiteral("4242")));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    for (const QString &typed : {QStringLiteral("1111"), QString(), QStringLiteral("4242")}) {
        ws.prompter()->clear();
        ws.prompter()->passwords.push_back(typed);
        ModalWatch watch;
        w.MenuAction(QStringLiteral("LogTablosu1"))->trigger();
        QTRY_VERIFY(ws.prompter()->passwords.empty());
        if (typed == QLatin1String("4242")) {
            QTRY_COMPARE(watch.seen, QStringList{QStringLiteral("TFLog")});
        } else {
            QCOMPARE(watch.seen, QStringList());
            QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
        }
    }
}

void TstTFMain::gridVoidAndPriceAskTheirPasswords_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typedValue");
    QTest::addColumn<QString>("password");   // the operation password it asks ("" none)
    QTest::addColumn<QString>("answer");     // typed at the password
    QTest::addColumn<QString>("expected");   // the stored value afterwards
    QTest::newRow("quantity lowered, wrong password") << "ADET" << "1" << "Adisyon Satir Azalt" << "1111" << "3";
    QTest::newRow("quantity lowered, right password") << "ADET" << "1" << "Adisyon Satir Azalt" << "4242" << "1";
    QTest::newRow("quantity below zero, wrong password") << "ADET" << "-1" << "Adisyon Satir Azalt" << "1111" << "3";
    QTest::newRow("price, wrong password") << "BIRIMFIYAT" << "5" << "Fiyat Degistir Yetkisi" << "1111" << "50";
    QTest::newRow("price, right password") << "BIRIMFIYAT" << "5" << "Fiyat Degistir Yetkisi" << "4242" << "5";
    QTest::newRow("price below zero") << "BIRIMFIYAT" << "-5" << "" << "" << "50";
}

// The bill grid's quantity and price cells go through the order entry: a
// lower quantity and another price ask their passwords, a price below zero
// is refused.
void TstTFMain::gridVoidAndPriceAskTheirPasswords()
{
    QFETCH(QString, column);
    QFETCH(QString, typedValue);
    QFETCH(QString, password);
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Ürün Fiyat Değişikliği Yapılabilsin"), QStringLiteral("1"));
    for (const char *name : {"Adisyon Satir Azalt", "Fiyat Degistir Yetkisi"})
        WriteConfig(QStringLiteral("Sistem"), QLatin1String(name), HashPassword(QStringLiteral("4242")));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    QVERIFY(OpenBillOn(QStringLiteral("1")));
    QVERIFY(AddLine(*FDM, QStringLiteral("K1"), 3));
    FDM->CloseBillDataSets();
    w.RefreshTableMap();
    QVERIFY(billroad::Touch(w.RMasa, billroad::RowOfKey(w.RMasa, QStringLiteral("1"))));
    QVERIFY(BillOpen());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    ws.prompter()->clear();
    if (!password.isEmpty())
        ws.prompter()->passwords.push_back(answer);
    QAbstractItemModel *grid = w.RDBD->model();
    const QString caption = column == QLatin1String("ADET") ? QStringLiteral("Adet") : QStringLiteral("Birim Fiyat");
    int col = -1;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->headerData(c, Qt::Horizontal).toString() == caption)
            col = c;
    QVERIFY(col >= 0);
    grid->setData(grid->index(0, col), typedValue, Qt::EditRole);
    QVERIFY(ws.prompter()->passwords.empty());
    QCOMPARE(Sql(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ADSSATIR WHERE URUNKODU='K1'")).toDouble(),
             expected.toDouble());
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// A touch on the empty map puts the open bill away; the icon of the table
// chosen last is selected again after the map was built anew.
void TstTFMain::emptyMapAndSelection()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    w.resize(1024, 768);
    QVERIFY(OpenBillOn(QStringLiteral("2")));
    FDM->CloseBillDataSets();
    w.RefreshTableMap();
    const int two = billroad::RowOfKey(w.RMasa, QStringLiteral("2"));
    QVERIFY(billroad::Touch(w.RMasa, two));
    QVERIFY(BillOpen());
    QCOMPARE(w.RMasa->currentRow(), two);
    // A new table rebuilds the map: table 2 stays selected.
    EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU,XPOS,YPOS) VALUES ('01','0',2,0,0,0)"));
    w.MR->setCurrentIndex(0);
    w.RefreshTableMap();
    QCOMPARE(w.RMasa->count(), 3);
    QCOMPARE(w.RMasa->currentRow(), w.SelectedTableIndex);
    QVERIFY(w.RMasa->currentItem() && w.RMasa->currentItem()->isSelected());
    // The empty map.
    QPoint empty(w.RMasa->viewport()->width() - 5, w.RMasa->viewport()->height() - 5);
    QVERIFY(!w.RMasa->indexAt(empty).isValid());
    QTest::mouseClick(w.RMasa->viewport(), Qt::LeftButton, {}, empty);
    QVERIFY(!BillOpen());
}

// With the barcode panel the focus is in the barcode box once the menu is
// loaded, and stays there after a product touch, so the next scan is taken.
void TstTFMain::scanAfterProductTouch()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    EXEC(QStringLiteral("UPDATE URUN SET BARKOD='8690000000001' WHERE KODU='C1'"));
    WriteSetting(QStringLiteral("Barkod|Barkod Paneli Gorunsun|1"));
    WriteSetting(QStringLiteral("Adisyon|Hepsi Secenegi Aktif|1"));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(OpenBillOn(QStringLiteral("1")));
    FDM->CloseBillDataSets();
    w.RefreshTableMap();
    QVERIFY(billroad::Touch(w.RMasa, billroad::RowOfKey(w.RMasa, QStringLiteral("1"))));
    QVERIFY(BillOpen());
    QWidget *all = w.DBCUGrup->CellOf(0);   // " HEPSI"
    QVERIFY2(all, "no group button");
    QTest::mouseClick(all, Qt::LeftButton);
    QTRY_COMPARE(w.focusWidget(), static_cast<QWidget *>(w.EBarkod));
    QWidget *kofte = w.DCMenu->CellOf(MenuRecord(QStringLiteral("K1")));
    QVERIFY2(kofte, qPrintable(NotInMenu(QStringLiteral("K1"))));
    QTest::mouseClick(kofte, Qt::LeftButton);
    QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.EBarkod));
    QTest::mouseClick(w.BtnArtir, Qt::LeftButton);
    QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.EBarkod));
    QTest::keyClicks(w.focusWidget(), QStringLiteral("8690000000001"));
    QTest::keyClick(w.focusWidget(), Qt::Key_Return);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(Said(*ws.prompter())));
    QCOMPARE(Sql(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE URUNKODU='K1'")).toDouble(), 2.0);
    QCOMPARE(Sql(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE URUNKODU='C1'")).toDouble(), 1.0);
    QVERIFY(w.EBarkod->text().isEmpty());
}

// No item of the three menus is silent: each says something, asks something,
// opens a window or (placement mode) changes what the map does.
void TstTFMain::menuItemsNeverSilent()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    RunUserReportHook = nullptr;
    QStringList silent;
    QList<QWidget *> menus = {static_cast<QWidget *>(w.MM), w.DBGM, w.MasaMenu};
    while (!menus.isEmpty()) {
        QWidget *m = menus.takeFirst();
        for (QAction *a : m->actions()) {
            if (a->isSeparator())
                continue;
            if (QMenu *sub = a->menu()) {
                menus << sub;
                continue;
            }
            const QString name = a->objectName();
            if (name == QLatin1String("Kapat1"))
                continue;   // asks (kapatAsks)
            FDM->CloseBillDataSets();
            ws.prompter()->clear();
            if (name == QLatin1String("MasayBrak1"))
                w.Session->EnterPlacementMode();
            const int logins = m_logins;
            const bool placement = w.Session->TableMoveMode;
            ModalWatch watch;
            a->trigger();
            const bool acted = !ws.prompter()->said.empty() || !watch.seen.isEmpty() || m_logins != logins ||
                               w.Session->TableMoveMode != placement;
            if (!acted)
                silent << name + QStringLiteral(" (") + a->text() + QLatin1Char(')');
            w.Session->LeavePlacementMode();
        }
    }
    QVERIFY2(silent.isEmpty(), qPrintable(silent.join(QLatin1Char('\n'))));
}

// With the touch style at 1280x1024 and 1024x768 every control a finger
// must hit is at least 44 px high: bill rows, check boxes, combo boxes,
// edits, buttons, the menu bar and the menu items; the bill grid's headers
// are not clipped; the window fits the screen.
void TstTFMain::touchTargets_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1280x1024") << QSize(1280, 1024);
    QTest::newRow("1024x768") << QSize(1024, 768);
}

void TstTFMain::touchTargets()
{
    QFETCH(QSize, screen);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    WriteSetting(QStringLiteral("Barkod|Barkod Paneli Gorunsun|1"));
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    const QString sheet = app->styleSheet();
    ApplyTouchStyle(*app);
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    w.resize(screen);
    QVERIFY(OpenBillOn(QStringLiteral("1")));
    QVERIFY(AddLine(*FDM, QStringLiteral("K1"), 2));
    w.MR->setCurrentIndex(1);
    QCoreApplication::processEvents();
    QTest::qWait(50);
    QStringList small;
    auto check = [&small](const QString &what, int height) {
        if (height < 44)
            small << what + QStringLiteral(": ") + QString::number(height);
    };
    check(QStringLiteral("bill row"), w.RDBD->rowHeight(0));
    for (QCheckBox *b : {w.cbuRUN, w.CBDetay, w.DBC}) {
        check(b->objectName(), b->height());
        // A touch ticks a check box on its box or caption only: the box too.
        QStyleOptionButton o;
        o.initFrom(b);
        check(b->objectName() + QStringLiteral(" box"), b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &o, b).height());
    }
    for (QComboBox *c : {w.DBComboBox3, w.DBCInd, w.DBCServis, w.DBLM, w.CHBol})
        if (c->isVisible())
            check(c->objectName(), c->height());
    for (QLineEdit *e : {w.EBarkod, w.TAdet, w.DBEdit1, w.EToplam})
        check(e->objectName(), e->height());
    for (QPushButton *b : {w.BtnSil, w.BtnAdisyon, w.BtnOdemeAl, w.BtnKartOku, w.UEkle})
        check(b->objectName(), b->height());
    for (QAction *a : w.MM->actions())
        if (a->isVisible())
            check(QStringLiteral("menu bar: ") + a->text(), w.MM->actionGeometry(a).height());
    for (QMenu *m : {w.MM->findChild<QMenu *>(QStringLiteral("Sistem1")), w.DBGM, w.MasaMenu}) {
        QVERIFY(m);
        m->ensurePolished();
        m->adjustSize();
        for (QAction *a : m->actions())
            if (!a->isSeparator() && a->isVisible())
                check(m->objectName() + QStringLiteral(": ") + a->text(), m->actionGeometry(a).height());
    }
    // Every header of the bill grid shows its whole caption.
    QHeaderView *header = w.RDBD->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        if (w.RDBD->isColumnHidden(c))
            continue;
        const QString caption = w.RDBD->model()->headerData(c, Qt::Horizontal).toString();
        const int needed = header->fontMetrics().horizontalAdvance(caption) + 8;
        if (header->sectionSize(c) < needed)
            small << QStringLiteral("header ") + caption + QStringLiteral(": ") + QString::number(header->sectionSize(c)) +
                         QStringLiteral(" < ") + QString::number(needed);
    }
    // The bill half keeps the width the settings give it.
    QCOMPARE(w.Panel1->width(), 315);
    // The window takes the screen and no more (the barcode panel shown),
    // also with the tab bar of an open window.
    QCOMPARE(w.size(), screen);
    auto *tabs = new QTabBar(&w);
    tabs->setObjectName(QStringLiteral("PCForms"));
    tabs->addTab(QStringLiteral("Ürün Listesi"));
    w.PlaceFormTabs(tabs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    w.resize(screen);
    QCOMPARE(w.size(), screen);
    delete tabs;
    app->setStyleSheet(sheet);
    QVERIFY2(small.isEmpty(), qPrintable(small.join(QLatin1Char('\n'))));
}

// The table window given the number of a table that has its bill: the bill
// is opened on the order page, and with the code panel the window's "Ekle"
// step leaves a new line waiting there for a code.
void TstTFMain::tableWindowOnOccupiedTable()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    WriteSetting(QStringLiteral("Gorunum|Urun Kodu-Adı Paneli Görünsün|1"));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(OpenBillOn(QStringLiteral("2")));
    QVERIFY(AddLine(*FDM, QStringLiteral("K1"), 1));
    const QString bill = FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    FDM->CloseBillDataSets();
    w.ShowWorkPage();
    QCOMPARE(w.MR->currentIndex(), 0);
    ModalWatch watch;
    watch.act = [](QWidget *modal) {
        auto *t = qobject_cast<TFMasaIslem *>(modal);
        if (!t)
            return false;
        QTimer::singleShot(0, t, [t] {
            t->EMasaNo->setText(QStringLiteral("2"));
            QTest::mouseClick(t->AdisyonAc, Qt::LeftButton);
        });
        return true;
    };
    w.MenuAction(QStringLiteral("AdisyonA1"))->trigger();
    QCOMPARE(watch.seen, QStringList{QStringLiteral("TFMasaIslem")});
    QVERIFY(BillOpen());
    QCOMPARE(FDM->tAdisyon->AsString(QStringLiteral("FISCOUNTER")), bill);
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
    QCOMPARE(w.MR->currentIndex(), 1);
    QCOMPARE(w.SelectedTableNo, QStringLiteral("2"));
    QCOMPARE(FDM->tAdsSatir->GetState(), TDDSet::dsInsert);
    QTRY_COMPARE(w.focusWidget(), static_cast<QWidget *>(w.UKODU));
    FDM->tAdsSatir->Cancel();
}

// With "Folyo Indirimlerini Indirim Tablosundan Hesapla" the bill button of a
// bill charged to a room applies the discount table before it prints.
void TstTFMain::billButtonAppliesDiscountTable()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    EXEC(QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('Y','YIYECEK')"));
    EXEC(QStringLiteral("UPDATE URUN SET GGRUP='Y'"));
    EXEC(QStringLiteral("INSERT INTO CIN (KNO,ODANO,ACENTA,CCTYPE) VALUES (501,'101','TUI','VIP')"));
    EXEC(QStringLiteral("INSERT INTO INDTANIM (INDID,INDORAN,ONCELIGI,URUNGRUBU,ACENTA) VALUES (1,20,1,'Y,','TUI,')"));
    WriteConfig(QStringLiteral("Folyo"), QStringLiteral("Folyo Indirimlerini Indirim Tablosundan Hesapla"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Adisyon Yazıcısı"), QStringLiteral("KASA"));
    WriteStationConfig(QStringLiteral("Yazici Hedefleri"), QStringLiteral("KASA"), QStringLiteral("file:") + ws.path(QStringLiteral("kasa.prn")));
    EnsureDefaultTemplates(FSDM->DB);
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    QVERIFY(OpenBillOn(QStringLiteral("1")));
    QVERIFY(AddLine(*FDM, QStringLiteral("K1"), 2));
    EXEC(QStringLiteral("UPDATE ADISYON SET MKNO=501,MODANO='101',MUSTERIKODU='101'"));
    FDM->CloseBillDataSets();
    w.RefreshTableMap();
    QVERIFY(billroad::Touch(w.RMasa, billroad::RowOfKey(w.RMasa, QStringLiteral("1"))));
    QVERIFY(BillOpen());
    ws.prompter()->clear();
    w.BtnAdisyon->click();
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(Said(*ws.prompter())));
    QCOMPARE(Sql(QStringLiteral("SELECT INDID FROM ADSSATIR")), QStringLiteral("1#"));
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM FROM ADISYON")), 80.0);
    QVERIFY2(ReadFile(ws.path(QStringLiteral("kasa.prn"))).contains("80,00"), ReadFile(ws.path(QStringLiteral("kasa.prn"))).constData());
}

// The bill and line buttons of the order page never do nothing: without an
// open bill each says so (table service: choose a table; fast sale: no open
// bill), on an empty bill the line buttons ask for a line; "Bul" is disabled
// without a bill. Nothing is opened and no bill is made or changed.
void TstTFMain::billButtonsAnswerWithoutBill_data()
{
    QTest::addColumn<bool>("fastSale");
    QTest::addColumn<bool>("emptyBill");   // an open bill without lines
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("expected");   // the message, or "disabled"
    const QString table = TFMain::SelectTableText();
    for (const char *button : {"BtnSil", "BtnAzalt", "BtnArtir", "BtnIkram", "BtnIade", "BtnEk", "BtnKisi", "BtnAktar",
                               "BtnOdaNo", "BtnSiparis", "BtnAdisyon", "BtnOdemeAl", "Btnfatura"})
        QTest::newRow(button) << false << false << QString::fromLatin1(button) << table;
    QTest::newRow("BtnKartOku") << false << false << "BtnKartOku" << "disabled";
    QTest::newRow("fast sale: BtnOdemeAl") << true << false << "BtnOdemeAl" << "Açık Adisyon Yok.";
    QTest::newRow("fast sale: BtnSil") << true << false << "BtnSil" << "Açık Adisyon Yok.";
    QTest::newRow("fast sale: SBVazgec") << true << false << "SBVazgec" << "Açık Adisyon Yok.";
    for (const char *button : {"BtnSil", "BtnArtir", "BtnIkram", "BtnKisi"})
        QTest::newRow(qPrintable(QStringLiteral("empty bill: ") + QLatin1String(button)))
            << false << true << QString::fromLatin1(button) << TFMain::ChooseLineText();
}

void TstTFMain::billButtonsAnswerWithoutBill()
{
    QFETCH(bool, fastSale);
    QFETCH(bool, emptyBill);
    QFETCH(QString, button);
    QFETCH(QString, expected);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    if (fastSale)
        WriteSetting(QStringLiteral("Adisyon|Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif|2"));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    QCOMPARE(TestTill().TableServiceMode, !fastSale);
    FDM->CloseBillDataSets();
    if (emptyBill) {
        QVERIFY(OpenBillOn(QStringLiteral("1")));
        QVERIFY(BillOpen());
    }
    w.MR->setCurrentIndex(1);
    auto *b = w.findChild<QAbstractButton *>(button);
    QVERIFY2(b, qPrintable(button));
    const int bills = Count(QStringLiteral("ADISYON"));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    ws.prompter()->clear();
    if (expected == QLatin1String("disabled")) {
        QVERIFY(!b->isEnabled());
        return;
    }
    QVERIFY(b->isEnabled());
    ModalWatch watch;
    b->click();
    QCOMPARE(ws.prompter()->messages(), QStringList{expected});
    QCOMPARE(watch.seen, QStringList());
    QCOMPARE(Count(QStringLiteral("ADISYON")), bills);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// "Kişi Hesabına Yaz" writes the person of the box on the line; where the
// grid hides the person column (person tabs off) the window says what it
// wrote, with the tabs on the grid shows it.
void TstTFMain::personItemSaysWhatItWrote_data()
{
    QTest::addColumn<bool>("personTabs");
    QTest::newRow("person tabs off") << false;
    QTest::newRow("person tabs on") << true;
}

void TstTFMain::personItemSaysWhatItWrote()
{
    QFETCH(bool, personTabs);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    WriteSetting(QStringLiteral("Gorunum|KisiNo Tabi Gorunsun|") + (personTabs ? QStringLiteral("1") : QStringLiteral("0")));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    QVERIFY(OpenBillOn(QStringLiteral("1")));
    QVERIFY(AddLine(*FDM, QStringLiteral("K1"), 1));
    FDM->CloseBillDataSets();
    w.RefreshTableMap();
    QVERIFY(billroad::Touch(w.RMasa, billroad::RowOfKey(w.RMasa, QStringLiteral("1"))));
    QVERIFY(BillOpen());
    w.CHBol->setCurrentText(QStringLiteral("3"));
    ws.prompter()->clear();
    w.MenuAction(QStringLiteral("KiiHesabnaYaz1"))->trigger();
    QCOMPARE(Sql(QStringLiteral("SELECT H FROM ADSSATIR WHERE URUNKODU='K1'")).toInt(), 3);
    QCOMPARE(ws.prompter()->messages(),
             personTabs ? QStringList() : QStringList{TFMain::PersonWrittenText(QStringLiteral("KOFTE"), 3)});
}

// "Ara Ödeme Al" of the table map's menu takes the table the menu was opened
// on, whatever bill was open before; on a table without a bill it says so
// and opens nothing.
void TstTFMain::tableMenuTakesRightClickedTable()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU,XPOS,YPOS) VALUES ('01','3',2,0,600,20)"));
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    w.resize(1024, 768);
    for (const char *table : {"1", "2"}) {
        QVERIFY(OpenBillOn(QLatin1String(table)));
        QVERIFY(AddLine(*FDM, QStringLiteral("K1"), 1));
        FDM->CloseBillDataSets();
    }
    w.RefreshTableMap();
    testenv::Settle();
    auto rightClick = [&w](const QString &table) {
        const int row = billroad::RowOfKey(w.RMasa, table);
        const QPoint at = w.RMasa->visualRect(w.RMasa->model()->index(row, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, w.RMasa->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(w.RMasa->viewport(), &event);
        w.MasaMenu->hide();
    };
    struct Case {
        QString open;      // the bill open before ("" none)
        QString clicked;   // the table right-clicked
        bool payment;      // the partial payment window opens on it
    };
    const Case cases[] = {{QString(), QStringLiteral("2"), true},
                          {QStringLiteral("1"), QStringLiteral("2"), true},
                          {QStringLiteral("1"), QStringLiteral("3"), false}};
    for (const Case &c : cases) {
        FDM->CloseBillDataSets();
        w.MR->setCurrentIndex(0);
        if (!c.open.isEmpty())
            QVERIFY(billroad::Touch(w.RMasa, billroad::RowOfKey(w.RMasa, c.open)));
        rightClick(c.clicked);
        QString tableInWindow;
        ModalWatch watch;
        watch.act = [&tableInWindow](QWidget *) {
            tableInWindow = FDM->tAdisyon->Active() ? FDM->tAdisyon->AsString(QStringLiteral("MASANO")) : QString();
            return false;
        };
        ws.prompter()->clear();
        w.MenuAction(QStringLiteral("ArademeAl2"))->trigger();
        const QString what = c.open + QStringLiteral(" -> ") + c.clicked;
        if (c.payment) {
            QVERIFY2(watch.seen == QStringList{QStringLiteral("TFEKODEME")}, qPrintable(what));
            QCOMPARE(tableInWindow, c.clicked);
            QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(Said(*ws.prompter())));
        } else {
            QVERIFY2(watch.seen.isEmpty(), qPrintable(what));
            QCOMPARE(ws.prompter()->messages(), QStringList{TFMain::FullTableText()});
        }
    }
    QCOMPARE(Count(QStringLiteral("ADISYON")), 2);
}

// The table map's captions are never cut: a long table name or a bill's
// number wraps or takes a smaller font in its tile, in the large and the
// small icons, at 1280x1024 and 1024x768.
void TstTFMain::tileCaptionsFit_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<bool>("large");
    QTest::newRow("1280x1024, large icons") << QSize(1280, 1024) << true;
    QTest::newRow("1024x768, large icons") << QSize(1024, 768) << true;
    QTest::newRow("1024x768, small icons") << QSize(1024, 768) << false;
}

void TstTFMain::tileCaptionsFit()
{
    QFETCH(QSize, screen);
    QFETCH(bool, large);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    SeedSmallRestaurant();
    WriteSetting(QStringLiteral("Icons|Masa Resimleri Büyük / Küçük (1/0)|") + (large ? QStringLiteral("1") : QStringLiteral("0")));
    for (const char *table : {"BAR-CASH", "PAKET01", "BAHCE-TERAS-12"})
        EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU,XPOS,YPOS) VALUES ('01','%1',4,0,0,0)")
                 .arg(QLatin1String(table)));
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    const QString sheet = app->styleSheet();
    ApplyTouchStyle(*app);
    QVERIFY(showWindow());
    TFMain &w = *m_main;
    w.resize(screen);
    QVERIFY(OpenBillOn(QStringLiteral("PAKET01")));
    EXEC(QStringLiteral("UPDATE ADISYON SET ADISYONNO='AHMET YILMAZ' WHERE MASANO='PAKET01'"));
    FDM->CloseBillDataSets();
    w.MR->setCurrentIndex(0);
    w.RefreshTableMap();
    testenv::Settle();
    QStringList cut;
    QStringList captions;
    for (int row = 0; row < w.RMasa->count(); ++row) {
        const QModelIndex index = w.RMasa->model()->index(row, 0);
        const QString caption = index.data().toString();
        captions << caption;
        const QRect cell = w.RMasa->visualRect(index);
        const QRect room = TTableMap::CaptionRect(cell, w.RMasa->iconSize());
        const QFont font = TTableMap::CaptionFont(caption, room.size(), w.RMasa->font());
        const QRect needed = QFontMetrics(font).boundingRect(QRect(QPoint(), room.size()), TTableMap::CaptionFlags(), caption);
        if (needed.width() > room.width() || needed.height() > room.height() || font.pointSizeF() < 6)
            cut << QStringLiteral("%1: %2x%3 in %4x%5 at %6 pt")
                       .arg(caption)
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(room.width())
                       .arg(room.height())
                       .arg(font.pointSizeF());
        // The picture and the caption stay in the tile.
        if (!cell.contains(room) || !cell.contains(TTableMap::PictureRect(cell, w.RMasa->iconSize())))
            cut << caption + QStringLiteral(": outside its tile");
    }
    testenv::Picture(&w, qPrintable(QStringLiteral("masa-haritasi-%1x%2-%3.png")
                                         .arg(screen.width())
                                         .arg(screen.height())
                                         .arg(large ? QStringLiteral("buyuk") : QStringLiteral("kucuk"))));
    app->setStyleSheet(sheet);
    QVERIFY2(captions.contains(QStringLiteral("PAKET01:(2 AHMET YILMAZ)")), qPrintable(captions.join(QLatin1Char(','))));
    QVERIFY2(captions.contains(QStringLiteral("BAR-CASH:(4)")), qPrintable(captions.join(QLatin1Char(','))));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TstTFMain)
#include "tst_tfmain.moc"
