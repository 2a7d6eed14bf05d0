// The reservation, bill list and report menu windows offscreen, on both
// engines: the rack of the day with a reservation made through the dialog
// (its state stored, the load label counting it), a full day refusing the
// next table, the weekday menu saved from the window; the bill list's three
// choices and a deletion behind the system password; the report menu file
// edited, a missing one reported and written empty. The reservation
// window's main menu (its three reports through the user report runner, the
// shipped reports put in place), its pop-up menu on the rack, the list
// sorted by a click on its column title, the list design "RestRezList.FR3"
// shown with the day's reservations; the notes window; the bill of a card
// movement alone in the archive list. The restaurant's tables defined on the
// detail page of "Restoran ve Masalar" and booked by a double click in the
// rack; two workstations booking the same table for the same day.
//
// With ZIVO_SCREENSHOTS naming a folder (scripts/screenshots.sh) the windows
// are pictured there, in the touch style.
#include "tests/common/ModalDriver.h"
#include "tests/common/PosTestFixture.h"
#include "ui/pos/ArchiveWindows.h"
#include "core/base/Clock.h"
#include "reports/Fr3Engine.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportOutputs.h"
#include "ui/pos/ReservationWindows.h"
#include "core/sql/SqlError.h"
#include "tests/common/TestEnv.h"
#include "ui/forms/TouchStyle.h"
#include "tests/common/WindowPicture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>
#include <QtTest>
#include <cstdio>

namespace {

using testenv::Settle;

const QDate kMonday(2026, 3, 2);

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

// The report windows, recording what was asked of them.
class RecordingOutputs : public TReportOutputs
{
public:
    QStringList calls;
    fr3::PreparedReport last;
    QStringList text;
    bool ShowReportText(const QString &caption, const QStringList &lines) override
    {
        calls << QStringLiteral("text:") + caption;
        text = lines;
        return true;
    }
    bool PreviewReport(const fr3::PreparedReport &report, const QString &caption) override
    {
        calls << QStringLiteral("preview:") + caption;
        last = report;
        return true;
    }
    bool RunReportQuery(const QString &name) override
    {
        calls << QStringLiteral("query:") + name;
        return true;
    }
};

class OutputsGuard
{
public:
    explicit OutputsGuard(TReportOutputs *o) { SetReportOutputs(o); }
    ~OutputsGuard() { SetReportOutputs(nullptr); }
};

// Books `table` of restaurant 1 on the day for `name`, entered at `hour`.
void Book(const QDate &day, const QString &table, const QString &name, int hour)
{
    reservations::Reservation r =
        reservations::NewReservation(1, day, table, QStringLiteral("ADMIN"), QDateTime(day, QTime(hour, 0)));
    r.Name = name;
    r.Adults = 1;
    QCOMPARE(reservations::Save(r), QString());
}

// The list's column of a field.
int ListColumn(const QString &field)
{
    return TFRestRezerv::ListFields().indexOf(field);
}

QStringList ListColumnTexts(const TFRestRezerv &w, const QString &field)
{
    QStringList out;
    for (int r = 0; r < w.DBGrid2->rowCount(); ++r)
        out << w.DBGrid2->item(r, ListColumn(field))->text();
    return out;
}

void ClickTitle(TFRestRezerv &w, const QString &field)
{
    QHeaderView *h = w.DBGrid2->horizontalHeader();
    const int c = ListColumn(field);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
}

const QStringList kSeed = {
    QStringLiteral("INSERT INTO RESTTANIM (RESTADI,TKISI,TMASA,SIRA,MENU2) VALUES ('BALIK',4,3,1,'Levrek ızgara, roka salatası')"),
    QStringLiteral("INSERT INTO RESTMASA (SALONID,MASANO,KISIS) VALUES (1,'A1',4)"),
    QStringLiteral("INSERT INTO RESTMASA (SALONID,MASANO,KISIS) VALUES (1,'A2',4)"),
    QStringLiteral("INSERT INTO RESTMASA (SALONID,MASANO,KISIS) VALUES (1,'A3',2)"),
};

// A double click on the rack's cell of `table`; false when the rack has none.
bool DoubleClickTable(TFRestRezerv &w, const QString &table)
{
    for (int i = 0; i < w.Rack().size(); ++i) {
        if (w.Rack().at(i).first != table)
            continue;
        QTableWidgetItem *item = w.DBCMasa->item(i / 10, i % 10);
        if (!item)
            return false;
        const QPoint at = w.DBCMasa->visualItemRect(item).center();
        QTest::mouseClick(w.DBCMasa->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.DBCMasa->viewport(), Qt::LeftButton, {}, at);
        return true;
    }
    return false;
}

// The other workstation: books table A1 of restaurant 1 on the Monday.
int BookOnOtherWorkstation()
{
    testenv::ChildWorkstation w;
    if (!w.start())
        return 2;
    try {
        reservations::Reservation r =
            reservations::NewReservation(1, kMonday, QStringLiteral("A1"), QStringLiteral("KASA2"), zclock::Now());
        r.Name = QStringLiteral("DİĞER KASA");
        r.Adults = 2;
        const QString refusal = reservations::Save(r);
        printf("%s\n", refusal.isEmpty() ? "saved" : qPrintable(refusal));
    } catch (const SqlError &e) {
        printf("error %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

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
    void menusAndReports();
    void popupAndListOrder();
    void notes();
    void cardMovementBill();
    void translatedCaptions();
    void tablesDefinedThenBooked();
    void sameTableTwoWorkstations();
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
        TFYeniRez d(r, nullptr, &w);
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
        TFYeniRez d(r, nullptr, &w);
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
                  QStringLiteral("INSERT INTO FISARSIV (FISCOUNTER,DEPKODU,MASANO,TOPLAM,TARIH) VALUES (3,'01','Z3',75.5,") +
                      SQLDate(QDate(2026, 12, 13)) + QLatin1Char(')'),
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
    // The day and the sums in the program's Turkish forms.
    QCOMPARE(w.DBGrid1->item(2, 4)->text(), QStringLiteral("13.12.2026"));
    QCOMPARE(w.DBGrid1->item(2, 6)->text(), QStringLiteral("75,50"));
    w.BtnDetayClick();
    QCOMPARE(w.DBGrid2->rowCount(), 2);
    QStringList lineCells;
    for (int r = 0; r < w.DBGrid2->rowCount(); ++r)
        lineCells << w.DBGrid2->item(r, 2)->text() + QLatin1Char('|') + w.DBGrid2->item(r, 3)->text();
    lineCells.sort();
    QCOMPARE(lineCells, (QStringList{QStringLiteral("1|25,50"), QStringLiteral("1|50,00")}));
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
    QVERIFY(!CoreValues.ReportMenuFile.isEmpty());
    QFile::remove(progfolder::ResolvePath(CoreValues.ReportMenuFile));
    {
        TFRaporM w;
        w.show();
        Settle();
        QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Konfig Dosyası Bulunamıyor : ") + CoreValues.ReportMenuFile);
        QVERIFY(w.MM->toPlainText().isEmpty());
        // Saving the empty memo writes an empty menu.
        w.BtnPost->click();
        QCOMPARE(QFileInfo(progfolder::ResolvePath(CoreValues.ReportMenuFile)).size(), 0);
    }
    TFRaporM w;
    w.show();
    w.MM->setPlainText(QStringLiteral("Satışlar=SATIS.RPR\nMüşteri Formu=Müşteri Listesi"));
    Picture(&w, "63-raporlar-menusu.png");
    w.BtnPost->click();
    QCOMPARE(ReadFile(progfolder::ResolvePath(CoreValues.ReportMenuFile)),
             QStringLiteral("Satışlar=SATIS.RPR\nMüşteri Formu=Müşteri Listesi\n").toUtf8());
}

void TstReservationWindows::menusAndReports()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    Book(kMonday, QStringLiteral("A1"), QStringLiteral("ŞULE KAYA"), 9);
    Book(kMonday, QStringLiteral("A3"), QStringLiteral("ALİ VELİ"), 10);
    RecordingOutputs out;
    OutputsGuard guard(&out);
    TFRestRezerv w;
    w.show();
    w.MC->setSelectedDate(kMonday);
    Settle();
    // The main menu as the window shows it.
    QStringList menus;
    for (QAction *a : w.MainMenu1->actions())
        menus << a->text();
    QCOMPARE(menus, (QStringList{"Tanımlar", "Raporlar"}));
    QCOMPARE(w.MainMenu1->actions().at(0)->menu()->actions(), (QList<QAction *>{w.RestoranveMasalar1}));
    QStringList reports;
    for (QAction *a : w.MainMenu1->actions().at(1)->menu()->actions())
        reports << a->text();
    QCOMPARE(reports, (QStringList{"Restoran Rezervasyon Listesi", "Günlük Restoran Toplamları", "Restoran Verimlilik Analizi"}));
    QVERIFY(w.MainMenu1->isVisible());
    // Each report item runs its user report through the query dialog; the
    // report the program ships is put into the report folder first.
    for (QAction *a : {w.RestoranRezervasyonListesi1, w.GunlukRestoranToplamlari1, w.RestoranVerimlilikAnalizi1})
        a->trigger();
    QCOMPARE(out.calls, (QStringList{"query:RestRezList.RPR", "query:GnlkRestTop.RPR", "query:RestVerAnalizi.RPR"}));
    for (const char *name : {"RestRezList.RPR", "GnlkRestTop.RPR", "RestVerAnalizi.RPR"})
        QVERIFY2(QFileInfo::exists(progfolder::ResolvePath(QStringLiteral("Rpr\\") + QLatin1String(name))), name);
    // A report changed at the workstation is kept.
    QFile changed(progfolder::ResolvePath(QStringLiteral("Rpr\\GnlkRestTop.RPR")));
    QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("SELECT * FROM RESTTANIM\n{[RESTADI   ]}\n");
    changed.close();
    w.GunlukRestoranToplamlari1->trigger();
    QCOMPARE(ReadFile(progfolder::ResolvePath(QStringLiteral("Rpr\\GnlkRestTop.RPR"))), QByteArray("SELECT * FROM RESTTANIM\n{[RESTADI   ]}\n"));
    // "Liste": the day's reservations through the list design, newest first
    // once the entry time's title was clicked.
    out.calls.clear();
    w.PC->setCurrentIndex(1);
    Settle();
    ClickTitle(w, QStringLiteral("ITARIHI"));
    auto *list = w.findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    QVERIFY2(list, "no BitBtn1");
    QTest::mouseClick(list, Qt::LeftButton);
    QCOMPARE(out.calls, (QStringList{"preview:RestRezList.FR3"}));
    QVERIFY(QFileInfo::exists(progfolder::ResolvePath(QStringLiteral("FRF\\RestRezList.FR3"))));
    const QString page = out.last.TextLines(0).join(QLatin1Char('|'));
    QVERIFY2(page.contains(QStringLiteral("RESTORAN REZERVASYON LİSTESİ")), qPrintable(page));
    QVERIFY2(page.indexOf(QStringLiteral("ALİ VELİ")) >= 0 &&
                 page.indexOf(QStringLiteral("ALİ VELİ")) < page.indexOf(QStringLiteral("ŞULE KAYA")),
             qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("02.03.2026")) && page.contains(QStringLiteral("BALIK")), qPrintable(page));
    QVERIFY2(page.contains(QStringLiteral("Rezervasyon : 2")), qPrintable(page));
    // "Fiş": the ticket of the list's current reservation, the program's own
    // template put in place (shown here, not sent to the raw printer).
    WriteConfig(QStringLiteral("Yazici"), QStringLiteral("Siparis ve Adisyon Direk Dos Ciktisi Ver"), QStringLiteral("0"));
    out.calls.clear();
    w.DBGrid2->setCurrentCell(ListColumnTexts(w, QStringLiteral("ADISOYADI")).indexOf(QStringLiteral("ŞULE KAYA")), 0);
    auto *ticket = w.findChild<QPushButton *>(QStringLiteral("PrintRec"));
    QVERIFY2(ticket, "no PrintRec");
    QTest::mouseClick(ticket, Qt::LeftButton);
    QCOMPARE(out.calls, (QStringList{"text:RestRez.Rpf"}));
    QVERIFY(QFileInfo::exists(progfolder::ResolvePath(QStringLiteral("Tsr\\RestRez.Rpf"))));
    QCOMPARE(out.text.mid(0, 6), (QStringList{"         ** REZERVASYON FİŞİ **",
                                             "Restoran: BALIK                         ",
                                             "Tarih   : 02.03.2026   Saat: 08:00  ",
                                             "Masa    : A1                            ",
                                             "Adı     : ŞULE KAYA                     ",
                                             "Kişi    :       1 Çocuk:      0"}));
}

void TstReservationWindows::popupAndListOrder()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    Book(kMonday, QStringLiteral("A2"), QStringLiteral("BİRİNCİ"), 9);
    Book(kMonday, QStringLiteral("A1"), QStringLiteral("İKİNCİ"), 11);
    Book(kMonday, QStringLiteral("A3"), QStringLiteral("ÜÇÜNCÜ"), 10);
    TFRestRezerv w;
    w.show();
    w.MC->setSelectedDate(kMonday);
    Settle();
    // The pop-up menu of the rack on a reserved table; "Rezervasyonu Değiştir"
    // opens that table's reservation.
    QTableWidgetItem *a1 = nullptr;
    for (int i = 0; i < w.Rack().size(); ++i)
        if (w.Rack().at(i).first == QLatin1String("A1"))
            a1 = w.DBCMasa->item(i / 10, i % 10);
    QVERIFY(a1);
    const QRect cell = w.DBCMasa->visualItemRect(a1);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, cell.center(), w.DBCMasa->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(w.DBCMasa->viewport(), &menuEvent);
    QTRY_VERIFY(w.PopupMenu1->isVisible());
    QStringList items;
    for (QAction *a : w.PopupMenu1->actions())
        items << a->text();
    QCOMPARE(items, (QStringList{"Yeni Rezervasyon", "Rezervasyonu Değiştir", "Rezervasyonu Sil"}));
    QCOMPARE(w.DBCMasa->currentItem(), a1);
    QString edited;
    w.EditReservation = [&edited](reservations::Reservation &r) {
        edited = r.Table + QLatin1Char(' ') + r.Name;
        return false;
    };
    w.PopupMenu1->hide();
    w.RezervasyonuDegistir1->trigger();
    QCOMPARE(edited, QStringLiteral("A1 İKİNCİ"));
    // The list: stored order first; the entry time's title sorts newest first,
    // a second click oldest first; the restaurant's title does not sort.
    w.PC->setCurrentIndex(1);
    Settle();
    QCOMPARE(ListColumnTexts(w, QStringLiteral("ADISOYADI")), (QStringList{"BİRİNCİ", "İKİNCİ", "ÜÇÜNCÜ"}));
    ClickTitle(w, QStringLiteral("ITARIHI"));
    QCOMPARE(ListColumnTexts(w, QStringLiteral("ADISOYADI")), (QStringList{"İKİNCİ", "ÜÇÜNCÜ", "BİRİNCİ"}));
    QCOMPARE(w.DBGrid2->horizontalHeader()->sortIndicatorSection(), ListColumn(QStringLiteral("ITARIHI")));
    ClickTitle(w, QStringLiteral("ITARIHI"));
    QCOMPARE(ListColumnTexts(w, QStringLiteral("ADISOYADI")), (QStringList{"BİRİNCİ", "ÜÇÜNCÜ", "İKİNCİ"}));
    ClickTitle(w, QStringLiteral("RESTADI"));
    QCOMPARE(w.ListOrder().column, QStringLiteral("ITARIHI"));
    QCOMPARE(ListColumnTexts(w, QStringLiteral("RESTADI")), (QStringList{"BALIK", "BALIK", "BALIK"}));
    ClickTitle(w, QStringLiteral("MASA"));
    QCOMPARE(ListColumnTexts(w, QStringLiteral("MASA")), (QStringList{"A1", "A2", "A3"}));
    // The order stays when the day is shown again.
    w.MC->setSelectedDate(kMonday.addDays(1));
    w.MC->setSelectedDate(kMonday);
    Settle();
    QCOMPARE(ListColumnTexts(w, QStringLiteral("MASA")), (QStringList{"A1", "A2", "A3"}));
    Picture(&w, "69-rezervasyon-listesi.png");
    // "Rezervasyonu Sil" on the list's current row, after the question.
    w.DBGrid2->setCurrentCell(1, 0);
    ws.prompter()->yesNo.push_back(true);
    w.RezervasyonuSil1->trigger();
    QCOMPARE(ListColumnTexts(w, QStringLiteral("MASA")), (QStringList{"A1", "A3"}));
    QCOMPARE(Count(QStringLiteral("RESTREZERV")), 2);
}

void TstReservationWindows::notes()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QFile f(TFRestRNot::FilePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("Cuma akşamları canlı müzik.\nBalık restoranı pazartesi kapalı.\n");
    f.close();
    TFRestRNot w;
    w.show();
    Settle();
    QCOMPARE(w.Memo1->toPlainText(), QStringLiteral("Cuma akşamları canlı müzik.\nBalık restoranı pazartesi kapalı.\n"));
    Picture(&w, "68-rezervasyon-notlar.png");
    w.Memo1->setPlainText(QStringLiteral("Yeni not"));
    w.BtnPost->click();
    QCOMPARE(ReadFile(TFRestRNot::FilePath()), QByteArray("Yeni not"));
    // A missing file is no error: the memo starts empty.
    QVERIFY(QFile::remove(TFRestRNot::FilePath()));
    ws.prompter()->clear();
    TFRestRNot empty;
    empty.show();
    Settle();
    QVERIFY(empty.Memo1->toPlainText().isEmpty());
    QVERIFY(ws.prompter()->messages().isEmpty());
}

void TstReservationWindows::cardMovementBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed({QStringLiteral("INSERT INTO URUN (KODU,ADI,FIYAT) VALUES ('K1','KÖFTE',50)"),
                  QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (1,'01','5',100)"),
                  QStringLiteral("INSERT INTO FISARSIV (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (3,'01','Z3',75.5)"),
                  QStringLiteral("INSERT INTO FISARSIV (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES (4,'01','Z4',20)"),
                  QStringLiteral("INSERT INTO FSSTRARV (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT) VALUES (3,'K1',1,50)"),
                  QStringLiteral("INSERT INTO FSSTRARV (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT) VALUES (3,'K1',1,25.5)")}));
    // A bill of the day is not in the archive; nothing opens.
    ws.prompter()->clear();
    OpenArchivedBill(1);
    QCOMPARE(ws.prompter()->lastMessage(), billarchive::BillNotFoundText());
    OpenArchivedBill(0);
    QCOMPARE(ws.prompter()->messages().size(), 2);
    // The movement's bill alone, current, its lines after "&Detay".
    QStringList seen;
    testenv::OnNextModal([&seen](QWidget *m) {
        auto *w = qobject_cast<TFTAdisyonL *>(m);
        if (!w)
            return;
        seen << QString::number(w->DBGrid1->rowCount()) << QString::number(w->CurrentBill())
             << QString::number(w->RG[0]->isVisible());
        w->BtnDetayClick();
        seen << QString::number(w->DBGrid2->rowCount()) << w->DBakiye->text();
        w->reject();
    });
    OpenArchivedBill(3);
    QCOMPARE(seen, (QStringList{"1", "3", "0", "2", "75,50"}));
}

// In another language the main menu, "Menuyu Kaydet", "Fiş" and "Liste"
// (button and tab) show their translations; a text without one stays.
void TstReservationWindows::translatedCaptions()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    QVERIFY(Seed({QStringLiteral("INSERT INTO LANG VALUES ('ENGLISH','Raporlar','Reports')"),
                  QStringLiteral("INSERT INTO LANG VALUES ('ENGLISH','Liste','List')"),
                  QStringLiteral("INSERT INTO LANG VALUES ('ENGLISH','Fiş','Ticket')"),
                  QStringLiteral("INSERT INTO LANG VALUES ('ENGLISH','Restoran Verimlilik Analizi','Restaurant efficiency')")}));
    struct LanguageGuard {
        ~LanguageGuard() { CoreValues.SessionLanguage = QStringLiteral("TURKISH"); }
    } guard;
    CoreValues.SessionLanguage = QStringLiteral("ENGLISH");
    TFRestRezerv w;
    w.show();
    Settle();
    QCOMPARE(w.MainMenu1->actions().at(1)->text(), QStringLiteral("Reports"));
    QCOMPARE(w.MainMenu1->actions().at(0)->text(), QStringLiteral("Tanımlar"));
    QCOMPARE(w.RestoranVerimlilikAnalizi1->text(), QStringLiteral("Restaurant efficiency"));
    for (const char *name : {"BitBtn1", "PrintRec", "BitBtn2"})
        QVERIFY2(w.findChild<QPushButton *>(QLatin1String(name)), name);
    QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("BitBtn1"))->text(), QStringLiteral("List"));
    QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("PrintRec"))->text(), QStringLiteral("Ticket"));
    QCOMPARE(w.PC->tabText(1), QStringLiteral("List"));
    QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->text(), QStringLiteral("Menuyu Kaydet"));
}

// A restaurant without tables: the rack refuses; "Restoran ve Masalar" opens
// the definitions, whose detail page adds the restaurant's tables by its own
// "&Ekle" and by the window's "Ekle" (a table there, not a restaurant); back
// in the rack, a double click on a free table opens the reservation dialog on
// it, and its "&Kaydet" stores the reservation.
void TstReservationWindows::tablesDefinedThenBooked()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed({kSeed.first()}));
    WriteConfig(QStringLiteral("Restoran"), QStringLiteral("Rezervasyon Sonrası Oto Fis Ver"), QStringLiteral("0"));
    TFRestRezerv w;
    w.show();
    w.MC->setSelectedDate(kMonday);
    Settle();
    QVERIFY(w.Rack().isEmpty());
    ws.prompter()->clear();
    // (What a double click on the empty rack runs: no table under it.)
    w.OpenTable(QString(), 0);
    QCOMPARE(ws.prompter()->lastMessage(), reservations::NoTablesText());

    QString failure;
    bool defined = false;
    testenv::OnNextModal([&](QWidget *modal) {
        auto *m = qobject_cast<TFRestMasa *>(modal);
        if (!m)
            return;
        defined = true;
        const auto fail = [&](const QString &why) {
            failure = why;
            m->close();
        };
        m->ADetay->trigger();
        Settle();
        auto *bar = m->findChild<QToolBar *>(QStringLiteral("BMBarDetay"));
        if (!bar || !bar->actions().contains(m->ADEkle) || !bar->actions().contains(m->ADSil) || !bar->isVisible())
            return fail(QStringLiteral("detay sayfasında Ekle / Sil yok"));
        // The page's own "&Ekle", then the window's "Ekle": a table each.
        for (QAction *add : {m->ADEkle, m->AEkle}) {
            add->trigger();
            if (m->TDBD->GetState() != TDDSet::dsInsert)
                return fail(add->objectName() + QStringLiteral(": yeni masa açılmadı"));
            if (m->TDBD->AsString(QStringLiteral("SALONID")) != QLatin1String("1"))
                return fail(add->objectName() + QStringLiteral(": restoran ") + m->TDBD->AsString(QStringLiteral("SALONID")));
            m->TDBD->SetValue(QStringLiteral("MASANO"), add == m->ADEkle ? QStringLiteral("A1") : QStringLiteral("A2"));
            m->TDBD->SetValue(QStringLiteral("KISIS"), 4);
            if (!m->TDBD->Post())
                return fail(add->objectName() + QStringLiteral(": kaydedilmedi"));
        }
        Picture(m, "61b-restoran-masalari.png");
        m->close();
    });
    w.RestoranveMasalar1->trigger();
    QVERIFY(defined);
    QVERIFY2(failure.isEmpty(), qPrintable(failure + QLatin1Char(' ') + ws.prompter()->lastMessage()));
    QCOMPARE(Count(QStringLiteral("RESTTANIM")), 1);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM RESTMASA WHERE SALONID=1 AND MASANO IN ('A1','A2')")),
             QStringLiteral("2"));
    QCOMPARE(w.Rack().size(), 2);

    // The rack: a double click on the free table A2 opens its reservation.
    QString table;
    testenv::OnNextModal([&](QWidget *modal) {
        auto *d = qobject_cast<TFYeniRez *>(modal);
        if (!d)
            return;
        table = d->MASA->text();
        d->ADISOYADI->setText(QStringLiteral("ŞULE KAYA"));
        d->KISI->setCurrentIndex(2);
        d->BtnPost->click();
    }, &w);
    ws.prompter()->clear();
    QVERIFY(DoubleClickTable(w, QStringLiteral("A2")));
    QCOMPARE(table, QStringLiteral("A2"));
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->lastMessage()));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADISOYADI FROM RESTREZERV WHERE MASA='A2' AND RESTID=1")),
             QStringLiteral("ŞULE KAYA"));
    QCOMPARE(w.LMasaKisi->text(), QStringLiteral("2 / 4"));
}

// The rack shows table A1 free; meanwhile the other workstation books it for
// the day. The double click here opens the dialog on the stale rack, and its
// save is refused with the reason; the other workstation's booking stays.
void TstReservationWindows::sameTableTwoWorkstations()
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
    QCOMPARE(w.Rack().at(0), (QPair<QString, int>{QStringLiteral("A1"), 0}));

    QList<QByteArray> outputs;
    QString err;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("other"), 1, &outputs, &err), qPrintable(err));
    QCOMPARE(outputs.value(0).trimmed(), QByteArray("saved"));

    QString refusal;
    testenv::OnNextModal([&](QWidget *modal) {
        auto *d = qobject_cast<TFYeniRez *>(modal);
        if (!d)
            return;
        d->ADISOYADI->setText(QStringLiteral("ALİ VELİ"));
        d->KISI->setCurrentIndex(1);
        ws.prompter()->clear();
        d->BtnPost->click();
        refusal = ws.prompter()->lastMessage();
        if (d->isVisible())
            d->BtnVazgec->click();
    }, &w);
    QVERIFY(DoubleClickTable(w, QStringLiteral("A1")));
    QCOMPARE(refusal, QStringLiteral("Bu masanın bu güne ait başka rezervasyonu var."));
    QCOMPARE(Count(QStringLiteral("RESTREZERV")), 1);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADISOYADI FROM RESTREZERV")), QStringLiteral("DİĞER KASA"));
    // The rack shows the other workstation's booking now.
    QVERIFY(w.Rack().at(0).second > 0);
}

int main(int argc, char **argv)
{
    if (testenv::ChildMode() == QLatin1String("other")) {
        QCoreApplication app(argc, argv);
        return BookOnOtherWorkstation();
    }
    QApplication app(argc, argv);
    TstReservationWindows t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_reservationwindows.moc"
