// The delivery-run window "Sipariş Dağıtım" and the open-bill list "Açık
// Adisyon Listesi" on the screen (offscreen), on both engines: a run made on
// the record page (courier, vehicle kilometres), a bill given from the picker
// and taken back, the total, the return refused without kilometres, the
// runs still out, a bill that another workstation (a second process) gave to
// its courier meanwhile refused and the picker read again, the report menu;
// "Dönüş" on the list; the open-bill list's boxes and search, a chosen bill
// opened, a bill deleted meanwhile refused, bills given to a run from
// "Si&p Seç", and the main window's "F4  Masa Listesi" opening a chosen bill.
#include "tests/common/PosTestFixture.h"
#include "pos/Delivery.h"
#include "pos/DeliveryRuns.h"
#include "pos/MainTableOps.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportOutputs.h"
#include "ui/pos/TFAListe.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFMain.h"
#include "ui/pos/TFSIPDAGITIM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

const QStringList kSeed = {
    kDepartRestoran,
    "INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('05','PAKET SERVIS','B',1)",
    kWaiterAli,
    "INSERT INTO GARSON (GKODU,GADI) VALUES ('02','VELI')",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('05','PAKET01',1,1)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('05','PAKET02',1,1)",
    "INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,TOPLAM,FUNVANI,FADRESI1,ADISYONNO,YETKILIKODU,FISLI,"
    "ASAATI,GARSONKODU,MUSTERIADI) VALUES (101,'05','PAKET01',1,60,'AYSE YILMAZ','CINAR SK 4','A-101','01',0,"
    "'12:05','01','AYSE YILMAZ')",
    "INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,TOPLAM,FUNVANI,FADRESI1,ADISYONNO,YETKILIKODU,FISLI,"
    "ASAATI,GARSONKODU,MUSTERIADI) VALUES (102,'05','PAKET02',1,42.5,'MEHMET KAYA','GUL SK 7','B-102','02',1,"
    "'12:20','02','MEHMET KAYA')",
    "INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,TOPLAM,ADISYONNO,YETKILIKODU,FISLI,ASAATI,GARSONKODU) "
    "VALUES (103,'05','ZPAKET01',1,15,'C-103','01',0,'11:40','01')",
    // Earlier runs of the vehicle: a new run on it starts at 1350.
    "INSERT INTO SIPDAGITIM (GKODU,TARIH,BASKM,BITISSAAT,BITISKM,ARACNO) VALUES ('02','2026-12-12',1100,'12:00',1200,'34 AB 12')",
    "INSERT INTO SIPDAGITIM (GKODU,TARIH,BASKM,BITISSAAT,BITISKM,ARACNO) VALUES ('02','2026-12-12',1200,'14:00',1350,'34 AB 12')",
};

int RunOf(int bill)
{
    return SQLLookup(QStringLiteral("SELECT SIPDAGITIMID FROM ADISYON WHERE FISCOUNTER=") + QString::number(bill)).toInt();
}

// Types into a record page editor as the user does.
void Type(QWidget *window, const QString &editor, const QString &text)
{
    auto *e = window->findChild<QLineEdit *>(editor);
    QVERIFY2(e, qPrintable(editor));
    e->setFocus();
    e->setText(text);
    Q_EMIT e->textEdited(text);
}

QString Shown(QWidget *window, const QString &editor)
{
    auto *e = window->findChild<QLineEdit *>(editor);
    return e ? e->text() : QStringLiteral("<no ") + editor + QLatin1Char('>');
}

void Picture(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZIVO_SCREENSHOTS");
    if (!dir.isEmpty())
        w->grab().save(QDir(dir).filePath(name));
}

struct Outputs : TReportOutputs {
    QStringList queried;
    bool RunReportQuery(const QString &reportName) override
    {
        queried << reportName;
        return true;
    }
};

// The other workstation: gives bill 102 to courier 02's open run.
int RunChild()
{
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    const int run = SQLLookup(QStringLiteral("SELECT SIPDAGITIMID FROM SIPDAGITIM WHERE GKODU='02' AND BITISSAAT IS NULL")).toInt();
    if (run == 0)
        return 3;
    const QString refusal = testsql::Raised([&] { delivery::GiveBillToRun(*FSDM->DB, 102, run); });
    fprintf(stdout, "%s\n", refusal.isEmpty() ? "given" : qPrintable(refusal));
    fflush(stdout);
    return 0;
}

}  // namespace

class TstDeliveryWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetWorkingValues(QStringLiteral("05"), QStringLiteral("PAKET SERVIS")); }
    void cleanup() { SetReportOutputs(nullptr); }
    void runsWindow();
    void earlierRunAfterDayClose();
    void openBillList();
    void billsForARun();
    void mainWindowOpenBillList();
};

void TstDeliveryWindows::runsWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    TTestFDM fdm(FSDM->DB);   // the window reads the bill module's till session
    auto *w = new TFSIPDAGITIM(&fdm);
    FSIPDAGITIM = w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("Sipariş Dağıtım"));
    QCOMPARE(w->tDBG->RecordCount(), 2);

    // A new run: today, now, the waiter on duty; the vehicle brings its kilometres.
    w->NewRecClick();
    QCOMPARE(w->CurrentPage(), int(TFSIPDAGITIM::RecordPage));
    QCOMPARE(Shown(w, QStringLiteral("EGKODU")), QStringLiteral("01"));
    QCOMPARE(Shown(w, QStringLiteral("EBASSAAT")), TDDSet::ToTime(w->tDBG->Value(QStringLiteral("BASSAAT"))).toString(QStringLiteral("HH:mm")));
    QVERIFY(!w->tDBG->IsNull(QStringLiteral("BASSAAT")));
    Type(w, QStringLiteral("EARACNO"), QStringLiteral("34 AB 12"));
    Type(w, QStringLiteral("EACIKLAMA"), QStringLiteral("Kadıköy turu"));
    Type(w, QStringLiteral("EBASSAAT"), QStringLiteral("09:45"));
    w->BtnKaydetClick();
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsBrowse);
    const int run = w->CurrentRun();
    QVERIFY(run > 0);
    QCOMPARE(Shown(w, QStringLiteral("EBASSAAT")), QStringLiteral("09:45"));
    QCOMPARE(TDDSet::ToTime(SQLLookup(QStringLiteral("SELECT BASSAAT FROM SIPDAGITIM WHERE SIPDAGITIMID=") + QString::number(run))),
             QTime(9, 45));
    // A time that is none: told, the stored one shown again, nothing changed.
    auto *departure = w->findChild<QLineEdit *>(QStringLiteral("EBASSAAT"));
    departure->setText(QStringLiteral("25:99"));
    Q_EMIT departure->textEdited(departure->text());
    Q_EMIT departure->editingFinished();
    QVERIFY2(ws.prompter()->lastMessage().contains(QStringLiteral("geçerli bir saat değil")), qPrintable(ws.prompter()->lastMessage()));
    QCOMPARE(departure->text(), QStringLiteral("09:45"));
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsBrowse);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT BASKM FROM SIPDAGITIM WHERE SIPDAGITIMID=") + QString::number(run)).toDouble(), 1350.0);

    // The picker: the delivery bills on no run (a closed one too: it may
    // have been paid when it was ordered).
    w->RecordShow();
    w->CBGonderilmemis->click();
    QVERIFY(w->dbc1->isVisible());
    QCOMPARE(w->tPicker->RecordCount(), 3);
    w->tPicker->SetRecNo(RowOf(w->tPicker, QStringLiteral("FISCOUNTER"), QStringLiteral("101")));
    w->BtnAktar->click();
    QCOMPARE(RunOf(101), run);
    QCOMPARE(w->tRunBills->RecordCount(), 1);
    QCOMPARE(w->tPicker->RecordCount(), 2);
    QCOMPARE(Shown(w, QStringLiteral("ETOPLAM")).toDouble(), 60.0);
    Picture(w, QStringLiteral("72-siparis-dagitim.png"));

    // Another workstation gives bill 102 to courier 02 meanwhile; this
    // window still offers it: refused, nothing changed, the picker read again.
    EXEC(QStringLiteral("INSERT INTO SIPDAGITIM (GKODU,TARIH,BASSAAT) VALUES ('02','2026-12-13','15:00')"));
    QList<QByteArray> outputs;
    QString error;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("other"), 1, &outputs, &error), qPrintable(error));
    QCOMPARE(QString::fromUtf8(outputs.value(0)).trimmed(), QStringLiteral("given"));
    QCOMPARE(w->tPicker->RecordCount(), 2);
    w->tPicker->SetRecNo(RowOf(w->tPicker, QStringLiteral("FISCOUNTER"), QStringLiteral("102")));
    ws.prompter()->clear();
    w->BtnAktar->click();
    QCOMPARE(ws.prompter()->lastMessage(), delivery::BillOnOtherRunText());
    QVERIFY(RunOf(102) != run);
    QCOMPARE(w->tPicker->RecordCount(), 1);
    QCOMPARE(w->tRunBills->RecordCount(), 1);

    // Moving over the runs reads each run's bills, not the bills on no run.
    {
        QSignalSpy pickerRead(w->tPicker, &QAbstractItemModel::modelReset);
        QSignalSpy billsRead(w->tRunBills, &QAbstractItemModel::modelReset);
        const int here = w->tDBG->RecNo();
        for (int i = 0; i < 3; ++i) {
            w->tDBG->SetRecNo(here == 0 ? 1 : 0);
            w->tDBG->SetRecNo(here);
        }
        QCOMPARE(pickerRead.count(), 0);
        QVERIFY(billsRead.count() >= 6);
        QCOMPARE(w->CurrentRun(), run);
        QCOMPARE(w->tRunBills->RecordCount(), 1);
        QCOMPARE(w->tPicker->RecordCount(), 1);
    }

    // Taken back off the run: in the picker again, the total follows.
    w->BtnCikar->click();
    QCOMPARE(RunOf(101), 0);
    QCOMPARE(w->tRunBills->RecordCount(), 0);
    QCOMPARE(w->tPicker->RecordCount(), 2);
    QCOMPARE(Shown(w, QStringLiteral("ETOPLAM")).toDouble(), 0.0);

    // "Döndüm !" and save without the end kilometres: refused; with them: stored.
    w->DondumClick(QTime(14, 20, 33));
    QCOMPARE(Shown(w, QStringLiteral("EBITISSAAT")), QStringLiteral("14:20"));
    ws.prompter()->clear();
    w->BtnKaydetClick();
    QVERIFY2(ws.prompter()->lastMessage().endsWith(delivery::ReturnKmText()), qPrintable(ws.prompter()->lastMessage()));
    QVERIFY(w->tDBG->GetState() != TDDSet::dsBrowse);
    Type(w, QStringLiteral("EBITISKM"), QStringLiteral("1420"));
    w->BtnKaydetClick();
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsBrowse);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT BITISKM FROM SIPDAGITIM WHERE SIPDAGITIMID=") + QString::number(run)).toDouble(), 1420.0);

    // Only the runs still out: courier 02's.
    w->PC->setCurrentWidget(w->TSG);
    w->CBDagitimda->click();
    QCOMPARE(w->tDBG->RecordCount(), 1);
    QCOMPARE(w->tDBG->AsString(QStringLiteral("GKODU")), QStringLiteral("02"));
    w->CBDagitimda->click();
    QCOMPARE(w->tDBG->RecordCount(), 4);
    // "Dönüş" on a run still out without its end kilometres: refused, nothing stored.
    const int out = SQLLookup(QStringLiteral("SELECT SIPDAGITIMID FROM SIPDAGITIM WHERE BITISSAAT IS NULL")).toInt();
    QVERIFY(w->tDBG->Locate(QStringLiteral("SIPDAGITIMID"), out));
    ws.prompter()->clear();
    w->DonusClick(QTime(16, 0));
    QVERIFY2(ws.prompter()->lastMessage().endsWith(delivery::ReturnKmText()), qPrintable(ws.prompter()->lastMessage()));
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsBrowse);
    QCOMPARE(Count(QStringLiteral("SIPDAGITIM"), QStringLiteral("BITISSAAT IS NULL")), 1);
    // With them it is back, and the list moves on to the next run.
    EXEC(QStringLiteral("UPDATE SIPDAGITIM SET BITISKM=90 WHERE SIPDAGITIMID=") + QString::number(out));
    w->DagitimdakilerClick();
    QVERIFY(w->tDBG->Locate(QStringLiteral("SIPDAGITIMID"), out));
    const int row = w->tDBG->RecNo();
    w->DonusClick(QTime(16, 0));
    QCOMPARE(Count(QStringLiteral("SIPDAGITIM"), QStringLiteral("BITISSAAT IS NULL")), 0);
    QCOMPARE(w->tDBG->RecNo(), qMin(row + 1, w->tDBG->RecordCount() - 1));

    // The reports run through the report query dialog, the shipped file in place.
    Outputs outputs2;
    SetReportOutputs(&outputs2);
    QCOMPARE(w->Raporlar->actions().size(), 3);
    for (QAction *a : w->Raporlar->actions())
        a->trigger();
    QCOMPARE(outputs2.queried, (QStringList{delivery::DailyRunsReport(), delivery::RunsBetweenDatesReport(),
                                            delivery::RunTotalsReport()}));
    QVERIFY(QFileInfo::exists(progfolder::ResolvePath(QStringLiteral("Rpr\\SIPDAG003.rpr"))));
    w->close();
    delete w;
}

// An earlier day's run after the day close moved one of its bills to the
// archive: the run shows both bills and "Hesapla" keeps their total.
void TstDeliveryWindows::earlierRunAfterDayClose()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    const int run = SQLLookup(QStringLiteral("SELECT MIN(SIPDAGITIMID) FROM SIPDAGITIM")).toInt();
    QVERIFY(run > 0);
    EXEC(QStringLiteral("UPDATE ADISYON SET SIPDAGITIMID=") + QString::number(run) +
         QStringLiteral(" WHERE FISCOUNTER IN (101,102)"));
    EXEC(QStringLiteral("INSERT INTO FISARSIV SELECT * FROM ADISYON WHERE FISCOUNTER=101"));
    EXEC(QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER=101"));
    auto *w = new TFSIPDAGITIM;
    FSIPDAGITIM = w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->tDBG->Locate(QStringLiteral("SIPDAGITIMID"), run));
    w->RecordShow();
    QCOMPARE(w->CurrentRun(), run);
    QCOMPARE(w->tRunBills->RecordCount(), 2);
    w->HesaplaClick();
    QCOMPARE(SQLLookup(QStringLiteral("SELECT TOPLAM FROM SIPDAGITIM WHERE SIPDAGITIMID=") + QString::number(run)).toDouble(),
             102.5);
    QCOMPARE(Shown(w, QStringLiteral("ETOPLAM")).toDouble(), 102.5);
    w->close();
    delete w;
}

void TstDeliveryWindows::openBillList()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    TTestFDM fdm(FSDM->DB);
    auto *w = new TFAListe;
    w->SetBillModule(&fdm);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->tAdisyonAra->RecordCount(), 2);
    QCOMPARE(w->focusWidget(), static_cast<QWidget *>(w->Edit1));
    w->CBKapali->click();
    QCOMPARE(w->tAdisyonAra->RecordCount(), 3);
    w->CBFisli->click();
    QCOMPARE(w->tAdisyonAra->RecordCount(), 1);
    w->CBFisli->click();
    Picture(w, QStringLiteral("73-acik-adisyonlar.png"));
    // The bill number typed: the first that begins with it; none: the field emptied.
    QTest::keyClicks(w->Edit1, QStringLiteral("b"));
    QCOMPARE(w->tAdisyonAra->AsString(QStringLiteral("ADISYONNO")), QStringLiteral("B-102"));
    QTest::keyClick(w->Edit1, Qt::Key_End);
    QCOMPARE(w->tAdisyonAra->AsString(QStringLiteral("ADISYONNO")), QStringLiteral("C-103"));
    QTest::keyClick(w->Edit1, Qt::Key_Home);
    QCOMPARE(w->tAdisyonAra->AsString(QStringLiteral("ADISYONNO")), QStringLiteral("A-101"));
    w->Edit1->clear();
    QTest::keyClicks(w->Edit1, QStringLiteral("x"));
    QVERIFY(w->Edit1->text().isEmpty());
    // Another workstation deletes bill 101 before it is chosen: refused, the list read again.
    w->tAdisyonAra->SetRecNo(0);
    EXEC(QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER=101"));
    w->BitBtn1->click();
    QCOMPARE(ws.prompter()->lastMessage(), tableops::ListedBillGoneText());
    QVERIFY(w->isVisible());
    QCOMPARE(w->tAdisyonAra->RecordCount(), 2);
    // A bill chosen: open with its lines, the list closed.
    w->tAdisyonAra->SetRecNo(RowOf(w->tAdisyonAra, QStringLiteral("FISCOUNTER"), QStringLiteral("102")));
    w->BitBtn1->click();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(w->ChosenBill(), 102);
    QCOMPARE(fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")), 102);
    QVERIFY(fdm.tAdsSatir->Active());
    delete w;
}

void TstDeliveryWindows::billsForARun()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    TTestFDM fdm(FSDM->DB);   // the window reads the bill module's till session
    auto *w = new TFSIPDAGITIM(&fdm);
    FSIPDAGITIM = w;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->NewRecClick();
    w->BtnKaydetClick();
    const int run = w->CurrentRun();
    QVERIFY(run > 0);
    // "Si&p Seç": each bill chosen in the list goes to the run ("Eklendi"),
    // the list stays open; the run's total follows when it closes.
    QStringList said;
    bool stayedOpen = false;
    QTimer pick;
    QObject::connect(&pick, &QTimer::timeout, [&] {
        auto *list = qobject_cast<TFAListe *>(QApplication::activeModalWidget());
        if (!list || !list->isVisible())
            return;
        pick.stop();
        for (const char *bill : {"101", "102", "102"}) {
            list->tAdisyonAra->SetRecNo(RowOf(list->tAdisyonAra, QStringLiteral("FISCOUNTER"), QString::fromLatin1(bill)));
            ws.prompter()->clear();
            list->BitBtn1->click();
            said << ws.prompter()->lastMessage();
        }
        stayedOpen = list->isVisible();
        list->BitBtn2->click();
    });
    pick.start(10);
    w->PC->setCurrentWidget(w->TSG);
    w->BtnSipSec->click();
    QVERIFY(stayedOpen);
    QCOMPARE(said, (QStringList{delivery::BillAddedText(), delivery::BillAddedText(), delivery::BillAddedText()}));
    QCOMPARE(RunOf(101), run);
    QCOMPARE(RunOf(102), run);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT TOPLAM FROM SIPDAGITIM WHERE SIPDAGITIMID=") + QString::number(run)).toDouble(), 102.5);
    // A bill of another run is not taken over from the list.
    EXEC(QStringLiteral("INSERT INTO SIPDAGITIM (GKODU,TARIH) VALUES ('02','2026-12-13')"));
    const int other = SQLLookup(QStringLiteral("SELECT MAX(SIPDAGITIMID) FROM SIPDAGITIM")).toInt();
    TFAListe list;
    list.SetBillModule(&fdm);
    list.SetRun(other);
    list.show();
    list.tAdisyonAra->SetRecNo(RowOf(list.tAdisyonAra, QStringLiteral("FISCOUNTER"), QStringLiteral("101")));
    list.BitBtn1->click();
    QCOMPARE(ws.prompter()->lastMessage(), delivery::BillOnOtherRunText());
    QCOMPARE(RunOf(101), run);
    w->close();
    delete w;
}

void TstDeliveryWindows::mainWindowOpenBillList()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    TerminalLoginHook = [](TFDM &, QWidget *) {
        ResetWorkingValues(QStringLiteral("05"), QStringLiteral("PAKET SERVIS"));
        return true;
    };
    TerminateApplicationHook = [] {};
    struct Restore {
        ~Restore()
        {
            TerminalLoginHook = nullptr;
            TerminateApplicationHook = nullptr;
        }
    } restore;
    auto fdm = std::make_unique<TTestFDM>(FSDM->DB);
    auto main = std::make_unique<TFMain>();
    main->show();
    QVERIFY(QTest::qWaitFor([&] { return main->ShowFinished() || main->Terminated(); }, 30000));
    QVERIFY(main->ShowFinished());
    QAction *entry = main->MenuAction(QStringLiteral("F4MasaListesi1"));
    QVERIFY(entry);
    // "F4  Masa Listesi" with bill 101 open: the list shows the department's
    // open bills; bill 102 chosen is open afterwards, on the work page.
    QVERIFY(FDM->OpenTableBill(QString(), 101));
    QStringList listed;
    QTimer pick;
    QObject::connect(&pick, &QTimer::timeout, [&] {
        auto *list = qobject_cast<TFAListe *>(QApplication::activeModalWidget());
        if (!list || !list->isVisible())
            return;
        pick.stop();
        for (int row = 0; row < list->tAdisyonAra->RecordCount(); ++row)
            listed << list->tAdisyonAra->Value(row, list->tAdisyonAra->FindField(QStringLiteral("ADISYONNO"))).toString();
        list->tAdisyonAra->SetRecNo(RowOf(list->tAdisyonAra, QStringLiteral("FISCOUNTER"), QStringLiteral("102")));
        list->BitBtn1->click();
    });
    pick.start(10);
    entry->trigger();
    QCOMPARE(listed, (QStringList{QStringLiteral("A-101"), QStringLiteral("B-102")}));
    QVERIFY(FDM->tAdisyon->Active());
    QCOMPARE(FDM->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")), 102);
    QCOMPARE(main->MR->currentIndex(), 1);
    QVERIFY(main->BtnSiparis->isVisible());
    // Closed without a choice: no bill open.
    QTimer close;
    QObject::connect(&close, &QTimer::timeout, [&] {
        if (auto *list = qobject_cast<TFAListe *>(QApplication::activeModalWidget())) {
            close.stop();
            list->BitBtn2->click();
        }
    });
    close.start(10);
    entry->trigger();
    QVERIFY(!FDM->tAdisyon->Active() || FDM->tAdisyon->IsEmpty());
    main->close();
}

int main(int argc, char **argv)
{
    if (testenv::ChildMode() == QLatin1String("other")) {
        QCoreApplication app(argc, argv);
        return RunChild();
    }
    QApplication app(argc, argv);
    TstDeliveryWindows t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_deliverywindows.moc"
