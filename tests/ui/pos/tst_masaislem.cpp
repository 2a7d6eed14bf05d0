// The table windows, offscreen: the table window ("&Adisyon Aç", the table
// states, its start switches and keypad, what it asks of the main window),
// the move target, the salon editor with the waiter password, and the raw
// table editor that never shows a password.
#include "tests/common/ModalDriver.h"
#include "tests/common/PosTestFixture.h"
#include "core/session/Passwords.h"
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "ui/pos/TFMasaIslem.h"
#include "ui/pos/TFMasaT.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFSalonMasa.h"
#include "ui/pos/TFTableEdit.h"
#include "ui/forms/TouchStyle.h"
#include "core/sql/TRivuvezDB.h"
#include "pos/TerminalLoginLogic.h"
#include "pos/TableActions.h"
#include "tests/common/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QtTest>

namespace {

bool FillTables()
{
    const QStringList rows = {
        kDepartRestoran,
        kDepartBar,
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,DEPKODU) VALUES ('01','ALI',?,'01')"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,DEPKODU) VALUES ('02','VELI',NULL,'02')"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,DEPKODU) VALUES ('05','AHMET','','01')"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','12',4,1)"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','13',2,0)"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('02','12',6,1)"),
    };
    return Seed(rows, PasswordHashBinds(QStringLiteral("1234")));
}

// What the table window asked of the main window, in order.
struct HookLog {
    QStringList calls;
    void install()
    {
        MasaIslemHooks.SetCurrentTable = [this](const QString &t) { calls << QStringLiteral("table ") + t; };
        MasaIslemHooks.ShowPage = [this](int p) { calls << QStringLiteral("page %1").arg(p); };
        MasaIslemHooks.PageChanged = [this] { calls << QStringLiteral("changed"); };
        MasaIslemHooks.AddItems = [this] { calls << QStringLiteral("ekle"); };
        MasaIslemHooks.FirstPersonTab = [this] { calls << QStringLiteral("htab"); };
        FDM->RefreshTableMap = [this] { calls << QStringLiteral("map"); };
    }
};

}  // namespace

class TstMasaIslem : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void openBill();
    void openBillOnOpenTable();
    void undefinedTableStays();
    void tableStates_data();
    void tableStates();
    void startSwitches_data();
    void startSwitches();
    void keypad();
    void moveTarget();
    void salonEditor();
    void salonEditorPassword();
    void salonEditorNewRowInItsFirstColumn();
    void salonEditorFits_data();
    void salonEditorFits();
    void waiterTypedOver_data();
    void waiterTypedOver();
    void tableEditorHidesPasswords();

private:
    bool setUp(testenv::Workspace &ws);
    std::unique_ptr<TFDM> m_fdm;
    HookLog m_log;
};

void TstMasaIslem::init()
{
    m_fdm.reset();
    ResetWorkingValues();
    ResetTableSwitches();
    m_log = HookLog();
}

void TstMasaIslem::cleanup()
{
    MasaIslemHooks = TableWindowHooks();
}

bool TstMasaIslem::setUp(testenv::Workspace &ws)
{
    if (!ws.start() || !FillTables())
        return false;
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    m_log.install();
    return true;
}

// A waiter of the list becomes the bill's and the current waiter; the main
// window shows its order page.
void TstMasaIslem::openBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFMasaIslem w(*m_fdm);
    w.EMasaNo->setText(QStringLiteral("12"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.CBGarson->count(), 3);
    w.CBGarson->setCurrentIndex(w.CBGarson->findText(QStringLiteral("05:AHMET")));
    w.EKisiS->setCurrentText(QStringLiteral("3"));
    QTest::mouseClick(w.AdisyonAc, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(m_log.calls, QStringList({"table 12", "htab", "page 1", "changed"}));
    QCOMPARE(TestTill().WaiterCode, QStringLiteral("05"));
    QCOMPARE(Sql(QStringLiteral("SELECT GARSONKODU FROM ADISYON WHERE DEPKODU='01' AND MASANO='12'")), QStringLiteral("05"));
    QCOMPARE(Sql(QStringLiteral("SELECT KISI FROM ADISYON WHERE DEPKODU='01' AND MASANO='12'")), QStringLiteral("3"));
    QVERIFY(m_fdm->tAdisyon->Active());
}

// On a table that has an open bill the window opens that bill.
void TstMasaIslem::openBillOnOpenTable()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(m_fdm->OpenOrCreateTableBill(QStringLiteral("12")));
    const int key = m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    m_fdm->CloseBillDataSets();
    // As the main window opens it: modally, with the table and the waiter.
    QString waiter;
    testenv::OnNextModal([&](QWidget *modal) {
        auto *w = qobject_cast<TFMasaIslem *>(modal);
        if (!w)
            return;
        waiter = w->CBGarson->currentText();
        QTest::mouseClick(w->AdisyonAc, Qt::LeftButton);
    });
    QCOMPARE(ShowTableWindow(*m_fdm, nullptr, QStringLiteral("12"), QStringLiteral("02")), int(QDialog::Accepted));
    QCOMPARE(waiter, QStringLiteral("02:VELI"));
    QCOMPARE(m_log.calls, QStringList({"table 12", "page 1", "changed", "ekle"}));
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")), key);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON")), QStringLiteral("1"));
}

void TstMasaIslem::undefinedTableStays()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    ws.prompter()->clear();
    TFMasaIslem w(*m_fdm);
    w.EMasaNo->setText(QStringLiteral("99"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.AdisyonAc, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(ws.prompter()->messages().size(), 1);
    QVERIFY(ws.prompter()->lastMessage().startsWith(QStringLiteral("99 Nolu Masa Bu Departmandan Tanımsız!\n")));
    QVERIFY(w.EMasaNo->hasFocus());
    QCOMPARE(w.EMasaNo->selectedText(), QStringLiteral("99"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON")), QStringLiteral("0"));
    // An empty table number only takes the focus.
    w.EMasaNo->clear();
    QVERIFY(Focus(w.CBGarson));
    QTest::mouseClick(w.AdisyonAc, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QVERIFY(w.EMasaNo->hasFocus());
    QCOMPARE(ws.prompter()->messages().size(), 1);
}

void TstMasaIslem::tableStates_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("state");
    QTest::newRow("Masa &Rezerv ") << 2 << 4;
    QTest::newRow("Masa &Temizle") << 3 << 0;
    QTest::newRow("Masa &Kapat   ") << 4 << 5;
}

// The state of table 12 of department 01 only; the map is refreshed.
void TstMasaIslem::tableStates()
{
    QFETCH(int, button);
    QFETCH(int, state);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFMasaIslem w(*m_fdm);
    w.EMasaNo->setText(QStringLiteral("12"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QPushButton *b = button == 2 ? w.SpeedButton2 : button == 3 ? w.SpeedButton3 : w.SpeedButton4;
    QCOMPARE(b->text(), QString::fromUtf8(QTest::currentDataTag()));
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='12'")).toInt(), state);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='02' AND MASANO='12'")), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='13'")), QStringLiteral("0"));
    QCOMPARE(m_log.calls, QStringList({"map"}));
}

void TstMasaIslem::startSwitches_data()
{
    QTest::addColumn<bool>("personsRequired");
    QTest::addColumn<bool>("openingWaiterOnly");
    QTest::addColumn<QString>("given");     // CBGarson set by the opener
    QTest::addColumn<QString>("persons");   // EKisiS after show
    QTest::addColumn<QString>("waiter");    // CBGarson after show
    QTest::addColumn<bool>("waiterEnabled");
    QTest::newRow("defaults") << false << false << "" << "1" << "" << true;
    QTest::newRow("opener's waiter chosen in the list") << false << false << "05" << "1" << "05:AHMET" << true;
    QTest::newRow("persons required") << true << false << "" << "" << "" << true;
    QTest::newRow("opening waiter only") << false << true << "" << "1" << "01:" << false;
}

void TstMasaIslem::startSwitches()
{
    QFETCH(bool, personsRequired);
    QFETCH(bool, openingWaiterOnly);
    QFETCH(QString, given);
    QFETCH(QString, persons);
    QFETCH(QString, waiter);
    QFETCH(bool, waiterEnabled);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    tableactions::Switches.personsRequired = personsRequired;
    tableactions::Switches.openingWaiterOnly = openingWaiterOnly;
    TFMasaIslem w(*m_fdm);
    w.CBGarson->setEditText(given);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.EKisiS->currentText(), persons);
    QCOMPARE(w.CBGarson->currentText(), waiter);
    QCOMPARE(w.CBGarson->isEnabled(), waiterEnabled);
    QCOMPARE(w.EKisiS->count(), 20);
    if (personsRequired) {
        // No bill without the number of persons.
        w.EMasaNo->setText(QStringLiteral("12"));
        QTest::mouseClick(w.AdisyonAc, Qt::LeftButton);
        QVERIFY(w.isVisible());
        QVERIFY(w.EKisiS->hasFocus());
        QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON")), QStringLiteral("0"));
    }
}

// The digit keys append to the focused edit; "Sil" empties it.
void TstMasaIslem::keypad()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFMasaIslem w(*m_fdm);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(Focus(w.EMasaNo));
    QTest::mouseClick(w.DigitKeys.at(0), Qt::LeftButton);   // "1"
    QTest::mouseClick(w.DigitKeys.at(9), Qt::LeftButton);   // "0"
    QCOMPARE(w.EMasaNo->text(), QStringLiteral("10"));
    QVERIFY(Focus(w.EYetkili));
    QTest::mouseClick(w.DigitKeys.at(6), Qt::LeftButton);   // "7"
    QCOMPARE(w.EYetkili->text(), QStringLiteral("7"));
    QVERIFY(Focus(w.EMasaNo));
    QTest::mouseClick(w.SpeedButton15, Qt::LeftButton);     // "Sil"
    QCOMPARE(w.EMasaNo->text(), QString());
    QCOMPARE(w.EYetkili->text(), QStringLiteral("7"));
    // Enter moves to the next control.
    QTest::keyClick(w.EMasaNo, Qt::Key_Return);
    QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.EKisiS));
}

// "Transfer" refuses a table that has a bill and takes a free one.
void TstMasaIslem::moveTarget()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QVERIFY(m_fdm->OpenOrCreateTableBill(QStringLiteral("12")));
    ws.prompter()->clear();
    TFMasaT w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Masa Değiştir"));
    QCOMPARE(w.DBText1->text(), QStringLiteral("RESTORAN"));
    QCOMPARE(w.DBText2->text(), QStringLiteral("12"));
    QCOMPARE(w.DBGrid1->model()->headerData(w.tYDepart->FindField(QStringLiteral("ADI")), Qt::Horizontal).toString(),
             QStringLiteral("Salon Adı"));
    // Salon 01, table 12: taken.
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(RowOf(w.tYDepart, QStringLiteral("KODU"), QStringLiteral("01")), 0));
    QCOMPARE(w.tYMasa->RecordCount(), 2);
    w.DBGrid2->setCurrentIndex(w.DBGrid2->model()->index(RowOf(w.tYMasa, QStringLiteral("MASANO"), QStringLiteral("12")), 0));
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Seçtiğiniz Masa Dolu ; Dolu Masaya Transfer Edilemez"));
    // Salon 02, table 12: free.
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(RowOf(w.tYDepart, QStringLiteral("KODU"), QStringLiteral("02")), 0));
    QCOMPARE(w.tYMasa->RecordCount(), 1);
    QCOMPARE(w.ChosenTable(), QStringLiteral("12"));
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(w.ChosenDepartment(), QStringLiteral("02"));
    QCOMPARE(ws.prompter()->messages().size(), 1);
}

// Salons, their tables and waiters; a new salon gets TUR "B" and YI true.
void TstMasaIslem::salonEditor()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    ws.prompter()->clear();
    TFSalonMasa w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("Salon Masa ve Garson Tanımları"));
    QVERIFY(w.tMaster->Active() && w.tGarson->Active() && w.tDetail->Active());
    w.tMaster->Locate(QStringLiteral("KODU"), QStringLiteral("01"));
    QCOMPARE(w.tDetail->RecordCount(), 2);
    // A new table belongs to the salon.
    w.DBNavigator2->BtnClick(TDBNavigator::nbInsert);
    QCOMPARE(w.tDetail->GetState(), TDDSet::dsInsert);
    w.tDetail->SetValue(QStringLiteral("MASANO"), QStringLiteral("14"));
    w.DBNavigator2->BtnClick(TDBNavigator::nbPost);
    QCOMPARE(Sql(QStringLiteral("SELECT DEPART FROM MASALAR WHERE MASANO='14'")), QStringLiteral("01"));
    // A new salon.
    w.DBNavigator1->BtnClick(TDBNavigator::nbInsert);
    QCOMPARE(w.tMaster->AsString(QStringLiteral("TUR")), QStringLiteral("B"));
    QVERIFY(w.tMaster->AsBoolean(QStringLiteral("YI")));
    QCOMPARE(w.tDetail->RecordCount(), 0);
    const QModelIndex kodu = w.DBGrid1->model()->index(w.tMaster->RecNo(), w.tMaster->FindField(QStringLiteral("KODU")));
    QVERIFY(w.DBGrid1->model()->setData(kodu, QStringLiteral("09")));
    const QModelIndex adi = w.DBGrid1->model()->index(w.tMaster->RecNo(), w.tMaster->FindField(QStringLiteral("ADI")));
    QVERIFY(w.DBGrid1->model()->setData(adi, QStringLiteral("TERAS")));
    w.DBNavigator1->BtnClick(TDBNavigator::nbPost);
    QCOMPARE(Sql(QStringLiteral("SELECT ADI FROM DEPART WHERE KODU='09'")), QStringLiteral("TERAS"));
    QCOMPARE(Sql(QStringLiteral("SELECT TUR FROM DEPART WHERE KODU='09'")), QStringLiteral("B"));
    QCOMPARE(Sql(QStringLiteral("SELECT YI FROM DEPART WHERE KODU='09'")), QStringLiteral("1"));
    QCOMPARE(w.tDetail->RecordCount(), 0);
    QVERIFY(ws.prompter()->messages().isEmpty());
    // The waiter grid shows code, name and departments only.
    int shown = 0;
    for (int c = 0; c < w.DBGrid3->model()->columnCount(); ++c)
        shown += !w.DBGrid3->isColumnHidden(c);
    QCOMPARE(shown, 3);
    QVERIFY(w.DBGrid3->isColumnHidden(w.tGarson->FindField(QStringLiteral("GSIFRE"))));
    QCOMPARE(w.DBGrid3->model()->headerData(w.tGarson->FindField(QStringLiteral("DEPKODU")), Qt::Horizontal).toString(),
             QStringLiteral("Dep Kodu"));
    w.close();
    QVERIFY(!w.tMaster->Active() && !w.tDetail->Active() && !w.tGarson->Active());
}

// A waiter's password is set hashed (never shown); the editor is behind the
// operation password "Salon Masa Garson".
void TstMasaIslem::salonEditorPassword()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    ScriptedPrompter *p = ws.prompter();
    FSDM->DB->eUserCode = QStringLiteral("TEST");   // audit rows on
    TFSalonMasa w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.tGarson->Locate(QStringLiteral("GKODU"), QStringLiteral("02")));
    p->clear();
    p->passwords = {QStringLiteral("4321")};
    QTest::mouseClick(w.BtnGarsonSifre, Qt::LeftButton);
    const QString stored = Sql(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='02'"));
    QVERIFY(IsPasswordHash(stored));
    QVERIFY(VerifyPassword(QStringLiteral("4321"), stored));
    QCOMPARE(p->said.size(), size_t(1));
    QCOMPARE(p->said.front().what, QStringLiteral("password"));
    // The audit trail does not hold it either.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE [TABLE]='GARSON'")), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE DEGISIKLIK LIKE '%4321%' OR DEGISIKLIK LIKE '%pbkdf2%' "
                                "OR ICERIK1 LIKE '%4321%' OR ICERIK1 LIKE '%pbkdf2%'")),
             QStringLiteral("0"));
    // Cancelled: unchanged; an empty entry removes the password.
    p->passwords = {QString()};
    QTest::mouseClick(w.BtnGarsonSifre, Qt::LeftButton);
    QCOMPARE(Sql(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='02'")), stored);
    p->passwords = {QStringLiteral("")};
    QTest::mouseClick(w.BtnGarsonSifre, Qt::LeftButton);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM GARSON WHERE GKODU='02' AND GSIFRE IS NULL")), QStringLiteral("1"));
    w.close();

    // The operation password guards the editor.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Salon Masa Garson"), HashPassword(QStringLiteral("77")));
    p->clear();
    p->passwords = {QStringLiteral("78")};
    QVERIFY(!OpenSalonSetup());
    QCOMPARE(p->lastMessage(), QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
    p->passwords = {QStringLiteral("77")};
    bool opened = false;
    testenv::OnNextModal([&](QWidget *modal) {
        opened = qobject_cast<TFSalonMasa *>(modal) != nullptr;
        static_cast<QDialog *>(modal)->close();
    });
    QVERIFY(OpenSalonSetup());
    QVERIFY(opened);
}

// With the touch style the salon editor fits a till's screen: its smallest
// size is inside it, and every navigator's "+" and the waiter password button
// lie inside the window when it is as large as the screen allows.
// "+" of the tables grid starts the new row in its first column that takes a
// value, the table number, whatever column was edited before: a number typed
// at once is the table's number, not its seats. A new table posted without a
// number is refused naming the column, and nothing is stored.
void TstMasaIslem::salonEditorNewRowInItsFirstColumn()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFSalonMasa w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.tMaster->Locate(QStringLiteral("KODU"), QStringLiteral("01")));
    ws.prompter()->clear();
    const int number = w.tDetail->FindField(QStringLiteral("MASANO"));
    const int seats = w.tDetail->FindField(QStringLiteral("KISIS"));
    QAbstractItemModel *m = w.DBGrid2->model();
    // The seats of table 13 typed last.
    const int row = RowOf(w.tDetail, QStringLiteral("MASANO"), QStringLiteral("13"));
    QVERIFY(row >= 0);
    QVERIFY(Focus(w.DBGrid2));
    w.DBGrid2->setCurrentIndex(m->index(row, seats));
    QVERIFY(m->setData(m->index(row, seats), 6));
    QCOMPARE(w.DBGrid2->currentIndex().column(), seats);
    QTest::mouseClick(w.DBNavigator2->button(TDBNavigator::nbInsert), Qt::LeftButton);
    QCOMPARE(w.tDetail->GetState(), TDDSet::dsInsert);
    QCOMPARE(w.DBGrid2->currentIndex().row(), w.tDetail->RecNo());
    QCOMPARE(w.DBGrid2->currentIndex().column(), number);
    // Typed at once: the table's number; "✓" takes what is typed in the cell.
    QTest::keyClick(w.DBGrid2, Qt::Key_1, Qt::NoModifier);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != w.DBGrid2);
    TypeKeys(editor, QStringLiteral("5"));
    QTest::mouseClick(w.DBNavigator2->button(TDBNavigator::nbPost), Qt::LeftButton);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    QCOMPARE(w.tDetail->GetState(), TDDSet::dsBrowse);
    QCOMPARE(Sql(QStringLiteral("SELECT DEPART FROM MASALAR WHERE MASANO='15'")), QStringLiteral("01"));
    QCOMPARE(Sql(QStringLiteral("SELECT KISIS FROM MASALAR WHERE MASANO='15'")), QStringLiteral("0"));
    QCOMPARE(Sql(QStringLiteral("SELECT KISIS FROM MASALAR WHERE MASANO='13' AND DEPART='01'")), QStringLiteral("6"));
    // A new table without its number: refused by its column's caption.
    const int tables = Count(QStringLiteral("MASALAR"));
    QTest::mouseClick(w.DBNavigator2->button(TDBNavigator::nbInsert), Qt::LeftButton);
    QCOMPARE(w.DBGrid2->currentIndex().column(), number);
    QVERIFY(m->setData(m->index(w.tDetail->RecNo(), seats), 4));
    QTest::mouseClick(w.DBNavigator2->button(TDBNavigator::nbPost), Qt::LeftButton);
    QCOMPARE(ws.prompter()->messages(), QStringList{TDDSet::RequiredText(QStringLiteral("MASANO"))});
    QCOMPARE(w.tDetail->GetState(), TDDSet::dsInsert);
    QCOMPARE(Count(QStringLiteral("MASALAR")), tables);
    w.DBNavigator2->BtnClick(TDBNavigator::nbCancel);
    w.close();
}

void TstMasaIslem::salonEditorFits_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1280x1024") << QSize(1280, 1024);
    QTest::newRow("1024x768") << QSize(1024, 768);
}

void TstMasaIslem::salonEditorFits()
{
    QFETCH(QSize, screen);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    const QString sheet = app->styleSheet();
    ApplyTouchStyle(*app);
    {
        TFSalonMasa w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QSize least = w.minimumSizeHint().expandedTo(w.minimumSize());
        QVERIFY2(least.width() <= screen.width() && least.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
        w.resize(w.size().boundedTo(screen));
        QCoreApplication::processEvents();
        for (QWidget *c : {static_cast<QWidget *>(w.DBNavigator1->button(TDBNavigator::nbInsert)),
                           static_cast<QWidget *>(w.DBNavigator2->button(TDBNavigator::nbInsert)),
                           static_cast<QWidget *>(w.DBNavigator3->button(TDBNavigator::nbInsert)),
                           static_cast<QWidget *>(w.BtnGarsonSifre), static_cast<QWidget *>(w.DBGrid3),
                           static_cast<QWidget *>(w.BitBtn1)}) {
            const QRect at(c->mapTo(&w, QPoint(0, 0)), c->size());
            QVERIFY2(c->isVisible() && w.rect().contains(at), qPrintable(c->objectName()));
        }
        w.close();
    }
    app->setStyleSheet(sheet);
}

// A waiter row typed over in the salon editor is another waiter: the password
// of the one before does not stay on it, and the window says so. Departments
// alone keep it; a waiter without a password has nothing to lose. A password
// another workstation gave the waiter while the window showed the row
// refuses the change: nothing is written over it.
void TstMasaIslem::waiterTypedOver_data()
{
    QTest::addColumn<QString>("waiter");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("elsewhere");     // the other workstation's password for the waiter, first
    QTest::addColumn<QString>("storedCode");    // the row afterwards
    QTest::addColumn<QString>("storedName");
    QTest::addColumn<QString>("password");      // what the stored password is: "", or the clear text it verifies
    QTest::addColumn<QString>("message");
    const QString dropped = terminallogin::RetypedWaiterText(QStringLiteral("MEHMET"));
    QTest::newRow("name") << "01" << "GADI" << "MEHMET" << "" << "01" << "MEHMET" << "" << dropped;
    QTest::newRow("code") << "01" << "GKODU" << "07" << "" << "07" << "ALI" << ""
                          << terminallogin::RetypedWaiterText(QStringLiteral("ALI"));
    QTest::newRow("name with spaces only") << "01" << "GADI" << "ALI " << "" << "01" << "ALI" << "1234" << "";
    QTest::newRow("departments only") << "01" << "DEPKODU" << "01,02" << "" << "01" << "ALI" << "1234" << "";
    QTest::newRow("no password") << "02" << "GADI" << "MEHMET" << "" << "02" << "MEHMET" << "" << "";
    QTest::newRow("password given elsewhere") << "01" << "GADI" << "MEHMET" << "9999" << "01" << "ALI" << "9999"
                                              << TDDSet::LostUpdateText();
}

void TstMasaIslem::waiterTypedOver()
{
    QFETCH(QString, waiter);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, elsewhere);
    QFETCH(QString, storedCode);
    QFETCH(QString, storedName);
    QFETCH(QString, password);
    QFETCH(QString, message);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFSalonMasa w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (!elsewhere.isEmpty()) {
        TRivuvezDB other;
        other.SetConnectionString(FSDM->DB->ConnectionString());
        QString err;
        QVERIFY2(other.Execute(QStringLiteral("UPDATE GARSON SET GSIFRE=? WHERE GKODU=?"), &err, 0, nullptr,
                               {HashPassword(elsewhere), waiter}),
                 qPrintable(err));
    }
    ws.prompter()->clear();
    const int row = RowOf(w.tGarson, QStringLiteral("GKODU"), waiter);
    QVERIFY(row >= 0);
    QAbstractItemModel *m = w.DBGrid3->model();
    m->setData(m->index(row, w.tGarson->FindField(field)), typed);
    QCOMPARE(ws.prompter()->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(w.tGarson->GetState(), TDDSet::dsBrowse);
    const QString where = QStringLiteral(" FROM GARSON WHERE GKODU='") + storedCode + QLatin1Char('\'');
    QCOMPARE(Sql(QStringLiteral("SELECT GADI") + where).trimmed(), storedName);
    const QString stored = Sql(QStringLiteral("SELECT GSIFRE") + where);
    if (password.isEmpty())
        QVERIFY2(stored.isEmpty(), qPrintable(stored));
    else
        QVERIFY(VerifyPassword(password, stored));
    // The waiter signs in as the row now says: with no password when it was dropped.
    if (message == TDDSet::LostUpdateText())
        return;
    QCOMPARE(terminallogin::CheckWaiterPassword(FSDM->DB, storedCode, password), true);
    if (!password.isEmpty())
        QCOMPARE(terminallogin::CheckWaiterPassword(FSDM->DB, storedCode, QString()), false);
}

// The raw editor lists the tables and opens them from the tabs; a password
// column shows "****" and takes a new value hashed.
void TstMasaIslem::tableEditorHidesPasswords()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFTableEdit w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList names;
    for (int i = 0; i < w.tableCB->count(); ++i)
        names << w.tableCB->itemText(i).toUpper();
    QVERIFY(names.contains(QStringLiteral("GARSON")));
    QVERIFY(names.contains(QStringLiteral("MASALAR")));
    for (const QString &n : std::as_const(names))
        QVERIFY2(!n.startsWith(QLatin1String("SQLITE_")) && !n.startsWith(QLatin1String("PG_")), qPrintable(n));
    QCOMPARE(w.tableTab->count(), 6);
    w.tableTab->setCurrentIndex(1);   // "GARSON"
    QCOMPARE(w.t->eTableName, QStringLiteral("GARSON"));
    QVERIFY(w.t->Active());
    QCOMPARE(w.t->RecordCount(), 3);
    QAbstractItemModel *m = w.DBGrid1->model();
    const int pw = w.t->FindField(QStringLiteral("GSIFRE"));
    const int ali = RowOf(w.t, QStringLiteral("GKODU"), QStringLiteral("01"));
    const int veli = RowOf(w.t, QStringLiteral("GKODU"), QStringLiteral("02"));
    QCOMPARE(m->index(ali, pw).data().toString(), QStringLiteral("****"));
    QCOMPARE(m->index(ali, pw).data(Qt::EditRole).toString(), QString());
    QCOMPARE(m->index(veli, pw).data().toString(), QString());
    const QString aliStored = Sql(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='01'"));
    QVERIFY(m->setData(m->index(veli, pw), QStringLiteral("999")));
    const QString veliStored = Sql(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='02'"));
    QVERIFY(VerifyPassword(QStringLiteral("999"), veliStored));
    QVERIFY(IsPasswordHash(veliStored));
    QVERIFY(m->setData(m->index(ali, pw), QString()));   // an empty entry keeps it
    QCOMPARE(Sql(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='01'")), aliStored);
    // The combo opens any table.
    w.tableCB->setCurrentIndex(names.indexOf(QStringLiteral("MASALAR")));
    Q_EMIT w.tableCB->activated(w.tableCB->currentIndex());
    QVERIFY(w.t->eTableName.compare(QLatin1String("MASALAR"), Qt::CaseInsensitive) == 0);
    QCOMPARE(w.t->RecordCount(), 3);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TstMasaIslem t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_masaislem.moc"
