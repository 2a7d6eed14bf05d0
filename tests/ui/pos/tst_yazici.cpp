// The printer definitions window: what it shows in each output mode, the
// switches it writes at once, and the printers it saves for a department.
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFYazici.h"
#include "tests/common/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// CONFIG section that holds each department's printer names; the tests read it back with Stored
// and ReadParam.
const QString kSection = QStringLiteral("Yazici Ayarlari");

// A setting as stored; null when there is no row.
QString Stored(const QString &section, const QString &key)
{
    // Both queries share this FROM/WHERE tail, so the count and the value address the same row,
    // keyed by program name, section and key, each passed through SQLQuote.
    const QString where = QStringLiteral(" FROM CONFIG WHERE PROGNAME=") + SQLQuote(CoreValues.ProgramName) +
                          QStringLiteral(" AND SECTIONSTR=") + SQLQuote(section) + QStringLiteral(" AND KEYNAME=") +
                          SQLQuote(key);
    // Counting first tells a missing row (a null QString) apart from a row that exists, so the
    // tests can use isNull() to mean "never written".
    if (SQLLookup(QStringLiteral("SELECT COUNT(*)") + where).toInt() == 0)
        return QString();
    const QString v = SQLLookup(QStringLiteral("SELECT VALUESTR") + where);
    // A stored SQL NULL becomes an empty but non-null string. A row that exists therefore never
    // reads back as missing, and an emptied box saved as "" compares equal to "".
    return v.isNull() ? QStringLiteral("") : v;
}

// Texts are collected in index order, so each comparison checks both the contents and the order of
// the filled box.
QStringList Items(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

}  // namespace

// Each test slot calls setUp and writes the settings it needs before it constructs and shows
// TFYazici, because the window reads them when it is shown.
class TstYazici : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void showsModeAndSwitches_data();
    void showsModeAndSwitches();
    void switchesWriteAtOnce();
    void saveWritesTheDepartmentsPrinters();
    void noWritesNothing();

private:
    bool setUp(testenv::Workspace &ws);
};

void TstYazici::initTestCase()
{
    // The printer-listing hooks are replaced with fixed lists so the boxes do not depend on the
    // machine. Raw mode offers MUTFAK and BAR; page mode gets Lazer and "Rendering Subsystem".
    TFYazici::RawPrinterList = [] { return QStringList({QStringLiteral("MUTFAK"), QStringLiteral("BAR")}); };
    // The page-mode boxes are expected to hold Lazer only, so the window leaves the second page
    // printer out of what it offers.
    TFYazici::PagePrinterList = [] {
        return QStringList({QStringLiteral("Lazer"), QStringLiteral("Rendering Subsystem")});
    };
}

bool TstYazici::setUp(testenv::Workspace &ws)
{
    // Both steps must succeed. The two seeded departments fill DBDepart as RESTORAN and BAR, whose
    // codes are "01" and "02" according to the later assertions.
    return ws.start() && Seed({kDepartRestoran, kDepartBar});
}

void TstYazici::showsModeAndSwitches_data()
{
    // Per row: the stored "Dos Çıktısı Kullan" value, the LCiktiTuru text expected for it, and the
    // list every printer box must then hold.
    QTest::addColumn<QString>("dos");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("printers");
    QTest::newRow("page printers") << QStringLiteral("0") << QStringLiteral("Windows Çıktı Modu") << QStringList{QStringLiteral("Lazer")};
    QTest::newRow("raw printers") << QStringLiteral("1") << QStringLiteral("Dos Çıktı Modu")
                                  << QStringList{QStringLiteral("MUTFAK"), QStringLiteral("BAR")};
}

// On show: the mode's printers in every box (none chosen, the stored names
// not shown), the departments, and the three switches as stored.
void TstYazici::showsModeAndSwitches()
{
    QFETCH(QString, dos);
    QFETCH(QString, label);
    QFETCH(QStringList, printers);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    WriteConfig(QStringLiteral("Printer"), QStringLiteral("Dos Çıktısı Kullan"), dos);
    WriteConfig(QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin"), QStringLiteral("1"));
    // Department 01's adisyon printer is stored as BAR, a name in the raw list, yet no box may
    // show it as current.
    WriteConfig(kSection, QStringLiteral("01 Nolu Departman Adisyon Yazıcısı"), QStringLiteral("BAR"));
    TFYazici w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Yazıcı Ayarları"));
    QCOMPARE(w.LCiktiTuru->text(), label);
    // Every printer combo must hold exactly the mode's list with nothing chosen, whatever is
    // stored for the department.
    for (QComboBox *box : w.PrinterBoxes()) {
        QCOMPARE(Items(box), printers);
        QVERIFY(box->currentText().isEmpty());
    }
    QCOMPARE(Items(w.DBDepart), QStringList({QStringLiteral("RESTORAN"), QStringLiteral("BAR")}));
    // After showing, the first seeded department is current, so its code is "01".
    QCOMPARE(w.DepartmentCode(), QStringLiteral("01"));
    QVERIFY(w.CBSiparis->isChecked());
    QCOMPARE(w.CBDos->isChecked(), dos == QLatin1String("1"));
    // This test stores nothing for the direct-output switch, so its checked state comes from the
    // default.
    QVERIFY(w.CBDirekCikti->isChecked());   // default "1"
    w.close();
    // Closing the window also closes tDept, the data set behind the department list.
    QVERIFY(!w.tDept->Active());
}

// The check boxes write their settings when clicked; the output mode refills
// the printer boxes.
void TstYazici::switchesWriteAtOnce()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFYazici w;
    w.show();
    // Shown with its default, which the showing does not store.
    QVERIFY(!w.CBSiparis->isChecked());
    // Null rather than empty: showing the window's default did not create a row.
    QVERIFY(Stored(QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin")).isNull());
    // click() toggles the box and stores "1" at once; no save button is involved.
    w.CBSiparis->click();
    QCOMPARE(Stored(QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin")), QStringLiteral("1"));
    // The direct-output switch starts checked by default, so this click stores "0", and it stores
    // it under section "Yazici" rather than kSection.
    w.CBDirekCikti->click();
    QCOMPARE(Stored(QStringLiteral("Yazici"), QStringLiteral("Siparis ve Adisyon Direk Dos Ciktisi Ver")), QStringLiteral("0"));
    // Switching to raw mode stores "1", changes the label and refills the printer boxes. CBYazici2
    // is checked as one example.
    w.CBDos->click();
    QCOMPARE(Stored(QStringLiteral("Printer"), QStringLiteral("Dos Çıktısı Kullan")), QStringLiteral("1"));
    QCOMPARE(w.LCiktiTuru->text(), QStringLiteral("Dos Çıktı Modu"));
    QCOMPARE(Items(w.CBYazici2), QStringList({QStringLiteral("MUTFAK"), QStringLiteral("BAR")}));
    // A second click returns to page mode: "0" is stored and only Lazer is offered again.
    w.CBDos->click();
    QCOMPARE(Stored(QStringLiteral("Printer"), QStringLiteral("Dos Çıktısı Kullan")), QStringLiteral("0"));
    QCOMPARE(Items(w.CBYazici2), QStringList({QStringLiteral("Lazer")}));
}

// "&Kaydet" writes the six printers of the chosen department, an empty box
// clearing its printer, then empties the boxes.
void TstYazici::saveWritesTheDepartmentsPrinters()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // ESKI shows that an empty box overwrites department 02's stored printer. KALSIN shows that
    // saving department 02 leaves department 01's keys untouched.
    WriteConfig(kSection, QStringLiteral("02 Nolu Departman 3.GrupYazicisi"), QStringLiteral("ESKI"));
    WriteConfig(kSection, QStringLiteral("01 Nolu Departman 1.GrupYazicisi"), QStringLiteral("KALSIN"));
    TFYazici w;
    w.show();
    // Index 1 is BAR, code "02". Every key the save writes is prefixed with this code.
    w.DBDepart->setCurrentIndex(1);
    QCOMPARE(w.DepartmentCode(), QStringLiteral("02"));
    // The boxes are editable, so names outside the list, such as a "lp:" name or a host:port pair,
    // are stored exactly as typed.
    w.CBAdisyonPrn->setEditText(QStringLiteral("Lazer"));
    w.CBFaturaPrn->setEditText(QStringLiteral("lp:FATURA"));
    w.CBYazici1->setEditText(QStringLiteral("192.168.1.50:9100"));
    // In page mode index 0 is Lazer, so the second group printer is saved as Lazer.
    w.CBYazici2->setCurrentIndex(0);
    w.CBYazici4->setEditText(QStringLiteral("BAR"));
    // Clearing drops earlier prompts so that said.front() is the save question; the queued true
    // answers it with yes.
    ws.prompter()->clear();
    ws.prompter()->yesNo.push_back(true);
    w.BtnPost->click();
    QCOMPARE(ws.prompter()->said.front().text,
             QStringLiteral("Yazıcı Ayarları Çalışma Parametrelerine Aktarılacaktır, Emin misiniz ?"));
    // After the writes, the last message confirms the save.
    QCOMPARE(ws.prompter()->lastMessage(),
             QStringLiteral("Yazıcı Ayarları Çalışma Parametrelerine Kaydedilmiştir. Lütfen Konfig den kontrol ediniz."));
    QCOMPARE(Stored(kSection, QStringLiteral("02 Nolu Departman Adisyon Yazıcısı")), QStringLiteral("Lazer"));
    QCOMPARE(Stored(kSection, QStringLiteral("02 Nolu Departman Fatura Yazıcısı")), QStringLiteral("lp:FATURA"));
    QCOMPARE(Stored(kSection, QStringLiteral("02 Nolu Departman 1.GrupYazicisi")), QStringLiteral("192.168.1.50:9100"));
    QCOMPARE(Stored(kSection, QStringLiteral("02 Nolu Departman 2.GrupYazicisi")), QStringLiteral("Lazer"));
    // CBYazici3 was left empty, so ESKI is replaced by an empty value rather than kept.
    QCOMPARE(Stored(kSection, QStringLiteral("02 Nolu Departman 3.GrupYazicisi")), QStringLiteral(""));
    QCOMPARE(Stored(kSection, QStringLiteral("02 Nolu Departman 4.GrupYazicisi")), QStringLiteral("BAR"));
    QCOMPARE(Stored(kSection, QStringLiteral("01 Nolu Departman 1.GrupYazicisi")), QStringLiteral("KALSIN"));
    // ReadParam returns empty rather than the fallback "x", so the emptied key counts as present.
    QCOMPARE(ReadParam(kSection, QStringLiteral("02 Nolu Departman 3.GrupYazicisi"), QStringLiteral("x")), QString());
    // A confirmed save empties every printer box afterwards.
    for (QComboBox *box : w.PrinterBoxes())
        QVERIFY(box->currentText().isEmpty());
}

// Answering no writes nothing.
void TstYazici::noWritesNothing()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFYazici w;
    w.show();
    w.CBYazici1->setEditText(QStringLiteral("MUTFAK"));
    // The queued false answers the save question with no.
    ws.prompter()->yesNo.push_back(false);
    w.BtnPost->click();
    // Declining writes nothing: the key still has no row at all.
    QVERIFY(Stored(kSection, QStringLiteral("01 Nolu Departman 1.GrupYazicisi")).isNull());
    // Unlike after a confirmed save, the typed name stays in the box.
    QCOMPARE(w.CBYazici1->currentText(), QStringLiteral("MUTFAK"));
}

QTEST_MAIN(TstYazici)
#include "tst_yazici.moc"
