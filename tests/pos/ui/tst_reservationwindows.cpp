// The reservation, bill list and report menu windows offscreen, on both
// engines: the rack of the day with a reservation made through the dialog
// (its state stored, the load label counting it), a full day refusing the
// next table, the weekday menu saved from the window; the bill list's three
// choices and a deletion behind the system password; the report menu file
// edited, a missing one reported and written empty.
//
// With ZIVO_SCREENSHOTS naming a folder (scripts/screenshots.sh) the windows
// are pictured there, in the touch style.
#include "../PosTestFixture.h"
#include "ArchiveWindows.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "ReservationWindows.h"
#include "TouchStyle.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

namespace {

const QDate kMonday(2026, 3, 2);

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

void Picture(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("ZIVO_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    Settle();
    const QString path = QDir(dir).filePath(QLatin1String(name));
    if (w->grab().save(path))
        qInfo("wrote %s", qPrintable(path));
}

const QStringList kSeed = {
    QStringLiteral("INSERT INTO RESTTANIM (RESTADI,TKISI,TMASA,SIRA,MENU2) VALUES ('BALIK',4,3,1,'Levrek ızgara, roka salatası')"),
    QStringLiteral("INSERT INTO RESTMASA (SALONID,MASANO,KISIS) VALUES (1,'A1',4)"),
    QStringLiteral("INSERT INTO RESTMASA (SALONID,MASANO,KISIS) VALUES (1,'A2',4)"),
    QStringLiteral("INSERT INTO RESTMASA (SALONID,MASANO,KISIS) VALUES (1,'A3',2)"),
};

}  // namespace

class TstReservationWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsEmpty("ZIVO_SCREENSHOTS"))
            ApplyTouchStyle(*qApp);
    }
    void init() { ResetWorkingValues(); }
    void rackAndDialog();
    void billList();
    void reportMenu();
};

void TstReservationWindows::rackAndDialog()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    WriteConfig(QStringLiteral("Restoran"), QStringLiteral("Rezervasyon Sonrası Oto Fis Ver"), QStringLiteral("0"));
    TFRestRezerv w;
    w.show();
    w.MC->setSelectedDate(kMonday);
    Settle();
    QCOMPARE(w.Rack().size(), 3);
    QCOMPARE(w.DBMenu->toPlainText(), QStringLiteral("Levrek ızgara, roka salatası"));
    QCOMPARE(w.LMasaKisi->text(), QStringLiteral("0 / 4"));
    // The dialog on the free table A2: a name, three persons, the state.
    bool shown = false;
    w.EditReservation = [&](reservations::Reservation &r) {
        TFYeniRez d(r, &w);
        d.show();
        shown = d.MASA->text() == QLatin1String("A2");
        d.ADISOYADI->setText(QStringLiteral("ŞULE KAYA"));
        d.KISI->setCurrentIndex(2);
        d.CCK->setCurrentIndex(1);
        d.Durumu->setCurrentIndex(d.Durumu->findText(QStringLiteral("KESIN")));
        Picture(&d, "60-rezervasyon-kayit.png");
        d.BtnPost->click();
        r = d.Edited();
        return d.result() == QDialog::Accepted;
    };
    w.OpenTable(QStringLiteral("A2"), 0);
    QVERIFY(shown);
    QCOMPARE(w.LMasaKisi->text(), QStringLiteral("3 / 4"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT DURUM FROM RESTREZERV")), QStringLiteral("KESIN"));
    const int row = [&] {
        for (int i = 0; i < w.Rack().size(); ++i)
            if (w.Rack().at(i).first == QLatin1String("A2"))
                return i;
        return -1;
    }();
    QVERIFY(row >= 0 && w.Rack().at(row).second > 0);
    QVERIFY(w.DBCMasa->item(row / 10, row % 10)->text().contains(QStringLiteral("ŞULE KAYA (2+1) ")));
    Picture(&w, "61-restoran-rezervasyon.png");
    // Two more persons do not fit: the dialog says so and keeps the entry.
    w.EditReservation = [&](reservations::Reservation &r) {
        TFYeniRez d(r, &w);
        d.show();
        d.ADISOYADI->setText(QStringLiteral("ALİ"));
        d.KISI->setCurrentIndex(2);
        d.BtnPost->click();
        return d.result() == QDialog::Accepted;
    };
    ws.prompter()->clear();
    w.OpenTable(QStringLiteral("A3"), 0);
    QCOMPARE(ws.prompter()->lastMessage(), reservations::FullText());
    QCOMPARE(Count(QStringLiteral("RESTREZERV")), 1);
    // The menu of another weekday saved from the window.
    w.MC->setSelectedDate(kMonday.addDays(1));
    Settle();
    QVERIFY(w.DBMenu->toPlainText().isEmpty());
    ws.prompter()->clear();
    w.OpenTable(QStringLiteral("A1"), 0);
    QCOMPARE(ws.prompter()->lastMessage(), reservations::NoMenuText());
    w.DBMenu->setPlainText(QStringLiteral("Mantı"));
    w.SaveMenu();
    QCOMPARE(SQLLookup(QStringLiteral("SELECT MENU3 FROM RESTTANIM")), QStringLiteral("Mantı"));
    // The deletion asks first.
    w.MC->setSelectedDate(kMonday);
    Settle();
    ws.prompter()->yesNo.push_back(true);
    w.DeleteReservation(w.Rack().at(row).second);
    QCOMPARE(Count(QStringLiteral("RESTREZERV")), 0);
    QCOMPARE(w.LMasaKisi->text(), QStringLiteral("0 / 4"));
}

void TstReservationWindows::billList()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed({QStringLiteral("INSERT INTO URUN (KODU,ADI,FIYAT) VALUES ('K1','KÖFTE',50)"),
                  QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (1,'01','5',100)"),
                  QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (2,'01','Z12',50)"),
                  QStringLiteral("INSERT INTO FISARSIV (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (3,'01','Z3',75.5)"),
                  QStringLiteral("INSERT INTO FSSTRARV (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT) VALUES (3,'K1',1,50)"),
                  QStringLiteral("INSERT INTO FSSTRARV (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT) VALUES (3,'K1',1,25.5)")}));
    TFTAdisyonL w;
    w.show();
    // At start every row of ADISYON, the first choice marked.
    QCOMPARE(w.DBGrid1->rowCount(), 2);
    QVERIFY(w.RG[0]->isChecked());
    w.RG[0]->click();
    QCOMPARE(w.DBGrid1->rowCount(), 1);
    w.RG[2]->click();
    QCOMPARE(w.DBGrid1->rowCount(), 3);
    w.DBGrid1->setCurrentCell(2, 0);
    QCOMPARE(w.CurrentBill(), 3);
    w.BtnDetayClick();
    QCOMPARE(w.DBGrid2->rowCount(), 2);
    QCOMPARE(w.DBakiye->text(), QStringLiteral("75,50"));
    Picture(&w, "62-adisyon-listesi.png");
    // A refused password keeps the bill.
    ws.prompter()->passwords.push_back(QString());
    w.DeleteClick();
    QCOMPARE(ws.prompter()->lastMessage(), billarchive::NotDeletedText());
    QCOMPARE(w.DBGrid1->rowCount(), 3);
    ws.prompter()->passwords.push_back(QStringLiteral(""));
    w.DeleteClick();
    QCOMPARE(w.DBGrid1->rowCount(), 2);
    QCOMPARE(Count(QStringLiteral("FSSTRARV")), 0);
}

void TstReservationWindows::reportMenu()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(!ReportMenuFile.isEmpty());
    QFile::remove(progfolder::ResolvePath(ReportMenuFile));
    {
        TFRaporM w;
        w.show();
        Settle();
        QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Konfig Dosyası Bulunamıyor : ") + ReportMenuFile);
        QVERIFY(w.MM->toPlainText().isEmpty());
        // Saving the empty memo writes an empty menu.
        w.BtnPost->click();
        QCOMPARE(QFileInfo(progfolder::ResolvePath(ReportMenuFile)).size(), 0);
    }
    TFRaporM w;
    w.show();
    w.MM->setPlainText(QStringLiteral("Satışlar=SATIS.RPR\nMüşteri Formu=Müşteri Listesi"));
    Picture(&w, "63-raporlar-menusu.png");
    w.BtnPost->click();
    QCOMPARE(ReadFile(progfolder::ResolvePath(ReportMenuFile)),
             QStringLiteral("Satışlar=SATIS.RPR\nMüşteri Formu=Müşteri Listesi\n").toUtf8());
}

QTEST_MAIN(TstReservationWindows)
#include "tst_reservationwindows.moc"
