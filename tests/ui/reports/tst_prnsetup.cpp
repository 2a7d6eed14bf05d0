// The output settings window: what it shows, what it stores under which keys,
// the output kind, and the open viewer it updates.
#include "tests/common/ModalDriver.h"
#include "core/base/Prompter.h"
#include "ui/reports/TFCikti.h"
#include "ui/reports/TFPrnSetup.h"
#include "core/session/TFSDM.h"
#include "ui/forms/TPanel.h"
#include "tests/common/TestEnv.h"

#include <QComboBox>
#include <QFontDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Keys the window's values are stored under; Stored() matches rows by these exact strings, so each
// must equal the key text the window writes, or the lookups come back null.
const QString kScreenFont = QStringLiteral("Ekran Çıktı Font Adı");
const QString kScreenSize = QStringLiteral("Ekran Çıktı Font Büyüklüğü");
const QString kWinLines = QStringLiteral("Windows Çıktısında Satır Sayısı");
const QString kWinFont = QStringLiteral("Windows Çıktısındaki Font Adı");
const QString kWinSize = QStringLiteral("Windows Çıktısındaki Font Büyüklüğü");
const QString kDosLines = QStringLiteral("DOS Çıktı Satır Sayısı");
const QString kDosBold = QStringLiteral("DOS Çıktı Koyu Yazı Komutu");
const QString kDosNarrow = QStringLiteral("DOS Çıktı Dar Yazı Modu");
const QString kListKind = QStringLiteral("Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)");

// A workstation setting of section "Printer" as stored; null when there is no row.
QString Stored(const QString &key)
{
    // One WHERE clause serves both queries below; the section is the computer name plus
    // "-Printer", so rows belong to one workstation and program, and every value goes through
    // SQLQuote.
    const QString where = QStringLiteral(" FROM CONFIG WHERE PROGNAME=") + SQLQuote(CoreValues.ProgramName) +
                          QStringLiteral(" AND SECTIONSTR=") + SQLQuote(CoreValues.ComputerName + QStringLiteral("-Printer")) +
                          QStringLiteral(" AND KEYNAME=") + SQLQuote(key);
    // Counting first tells "no row" (a null return) apart from a row whose VALUESTR is empty.
    if (SQLLookup(QStringLiteral("SELECT COUNT(*)") + where).toInt() == 0)
        return QString();
    const QString v = SQLLookup(QStringLiteral("SELECT VALUESTR") + where);
    // A row whose VALUESTR comes back null maps to an empty but non-null string, so callers test
    // isNull() for a missing row and compare with "" for a stored empty value, as saveStoresKeys
    // does for DosKoyu.
    return v.isNull() ? QStringLiteral("") : v;
}

// Owns the window through unique_ptr, so it is destroyed when the Setup leaves scope; fontButtons
// relies on this, using an inner block to get rid of one window before opening another.
struct Setup {
    std::unique_ptr<TFPrnSetup> w{new TFPrnSetup};
    Setup() { w->show(); }
};

}  // namespace

class TstPrnSetup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void shownValues();
    void fontSizeDefaultDependsOnFirstReader();
    void outputKind_data();
    void outputKind();
    void saveStoresKeys();
    void updatesOpenViewer();
    void fontButtons();
};

// CoreValues is global state shared by all tests, so rights checks are turned off and the list
// output kind is reset before each test, and reset again in cleanup after outputKind changes it
// per row.
void TstPrnSetup::init()
{
    CoreValues.RightsActive = false;
    CoreValues.ListOutputKind = 0;
}

void TstPrnSetup::cleanup()
{
    CoreValues.ListOutputKind = 0;
}

void TstPrnSetup::shownValues()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    Setup s;
    TFPrnSetup *w = s.w.get();
    QCOMPARE(w->windowTitle(), QStringLiteral("Ekran ve Yazici Ayarlari"));
    QCOMPARE(w->EkranFontName->text(), QStringLiteral("Courier New"));
    QCOMPARE(w->EkranFontSize->currentText(), QStringLiteral("9"));
    QCOMPARE(w->WinSatS->currentText(), QStringLiteral("75"));
    QCOMPARE(w->WinFontName->text(), QStringLiteral("Courier New"));
    QCOMPARE(w->WinFontSize->text(), QStringLiteral("8"));
    QCOMPARE(w->DosSatS->currentText(), QStringLiteral("55"));
    QCOMPARE(w->DosKoyu->text(), QStringLiteral("027014"));
    QCOMPARE(w->DosDar->text(), QStringLiteral("027015"));
    // ItemIndex() of 0 follows from init() setting ListOutputKind to 0.
    QCOMPARE(w->ItemIndex(), 0);
    // The lists offer the usual values.
    QStringList sizes, winLines, dosLines;
    for (int i = 0; i < w->EkranFontSize->count(); ++i)
        sizes << w->EkranFontSize->itemText(i);
    for (int i = 0; i < w->WinSatS->count(); ++i)
        winLines << w->WinSatS->itemText(i);
    for (int i = 0; i < w->DosSatS->count(); ++i)
        dosLines << w->DosSatS->itemText(i);
    QCOMPARE(sizes.join(QLatin1Char(',')), QStringLiteral("7,8,9,10,11,12,14,16"));
    QCOMPARE(winLines.join(QLatin1Char(',')), QStringLiteral("45,50,55,60,65,70,75,80,85"));
    QCOMPARE(dosLines.join(QLatin1Char(',')), QStringLiteral("45,47,50,52,55,57,60"));
    QCOMPARE(w->RGCikti->title(), QStringLiteral("Standart Çikti Türü"));
    QStringList kinds;
    // The radio buttons are read in findChildren order; outputKind clicks them by index in this
    // same order, so index 2 is "Excel".
    for (QRadioButton *b : w->RGCikti->findChildren<QRadioButton *>())
        kinds << b->text();
    QCOMPARE(kinds, (QStringList{QStringLiteral("Ekran I"), QStringLiteral("Ekran II"), QStringLiteral("Excel"),
                                 QStringLiteral("Dosya")}));
    // Vazgeç stores nothing (and the reading stored nothing either).
    w->WinSatS->setEditText(QStringLiteral("45"));
    // Cancelling after an edit must leave no row: a null result shows that neither Vazgeç nor the
    // window's initial reading wrote the line count.
    w->BtnVazgec->click();
    QVERIFY(Stored(kWinLines).isNull());
}

void TstPrnSetup::fontSizeDefaultDependsOnFirstReader()
{
    // The viewer reads the page print's font size first: "9" is stored, and
    // the settings window shows it.
    ZIVO_WORKSPACE(ws);
    ws.start();
    {
        // The viewer lives in its own block, so it is destroyed before the window opens; its first
        // read stores "9", which the window then shows instead of the "8" seen in shownValues.
        TFCikti v;
        v.show();
        QCOMPARE(v.EFB->text(), QStringLiteral("9"));
    }
    Setup s;
    QCOMPARE(s.w->WinFontSize->text(), QStringLiteral("9"));
    // And the viewer's screen font "Courier" is what the window shows.
    QCOMPARE(s.w->EkranFontName->text(), QStringLiteral("Courier"));
}

// Columns: kind is ListOutputKind before the window opens, item is the expected ItemIndex() (-1
// for none), choose is the radio index to click, and after is the expected kind once saved. For
// example, "9 to Ekran I" shows no item, clicks index 0, and saving gives 0.
void TstPrnSetup::outputKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("item");       // shown
    QTest::addColumn<int>("choose");     // -1: leave as shown
    QTest::addColumn<int>("after");
    QTest::newRow("0 to Excel") << 0 << 0 << 2 << 2;
    QTest::newRow("3 kept") << 3 << 3 << -1 << 3;
    QTest::newRow("Dosya to Ekran II") << 3 << 3 << 1 << 1;
    // The group offers 0 to 3 only: with 5 or 9 no item is selected, and
    // saving keeps the kind in force.
    QTest::newRow("9 shows no item and stays") << 9 << -1 << -1 << 9;
    QTest::newRow("5 shows no item and stays") << 5 << -1 << -1 << 5;
    QTest::newRow("9 to Ekran I") << 9 << -1 << 0 << 0;
}

void TstPrnSetup::outputKind()
{
    QFETCH(int, kind);
    QFETCH(int, item);
    QFETCH(int, choose);
    QFETCH(int, after);
    ZIVO_WORKSPACE(ws);
    ws.start();
    // Read before the window opens; together with the null check at the end, this shows saving
    // changes only CoreValues.ListOutputKind for this run and writes no row for the start-up kind.
    const QString startKind = ReadStationConfig(QStringLiteral("Printer"), kListKind, QStringLiteral("0"));
    CoreValues.ListOutputKind = kind;
    Setup s;
    QCOMPARE(s.w->ItemIndex(), item);
    if (choose >= 0)
        s.w->RGCikti->findChildren<QRadioButton *>().at(choose)->click();
    s.w->BtnPost->click();
    // A result of 1 means the dialog was accepted by "&Kaydet" (BtnPost).
    QCOMPARE(s.w->result(), 1);
    QCOMPARE(CoreValues.ListOutputKind, after);
    // Only for this run: the workstation's start-up setting is not written.
    QCOMPARE(startKind, QStringLiteral("0"));
    QVERIFY(Stored(kListKind).isNull());
}

void TstPrnSetup::saveStoresKeys()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    Setup s;
    TFPrnSetup *w = s.w.get();
    w->EkranFontName->setText(QStringLiteral("DejaVu Sans Mono"));
    w->EkranFontSize->setEditText(QStringLiteral("12"));
    w->WinSatS->setEditText(QStringLiteral("60"));
    w->WinFontName->clear();                               // empty: not stored
    // Padded input: the check below expects "10", so the window trims before storing.
    w->WinFontSize->setText(QStringLiteral(" 10 "));
    w->DosSatS->setEditText(QString());                    // empty: not stored
    w->DosKoyu->clear();                                   // the codes: stored even when empty
    w->DosDar->setText(QStringLiteral("027015027077"));
    // A value another program put in the cache is dropped with the cache.
    FSDM->ConfigCache.insert(QStringLiteral("eski anahtar"), QStringLiteral("x"));
    w->BtnPost->click();

    QCOMPARE(Stored(kScreenFont), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(Stored(kScreenSize), QStringLiteral("12"));
    QCOMPARE(Stored(kWinLines), QStringLiteral("60"));
    QVERIFY(Stored(kWinFont).isNull());   // left empty: no row, the default stands
    QCOMPARE(Stored(kWinSize), QStringLiteral("10"));
    QVERIFY(Stored(kDosLines).isNull());
    QCOMPARE(Stored(kDosBold), QStringLiteral(""));
    QCOMPARE(Stored(kDosNarrow), QStringLiteral("027015027077"));
    QVERIFY(!FSDM->ConfigCache.contains(QStringLiteral("eski anahtar")));
    // The prompter was cleared before the window opened, so an empty list means saving raised no
    // message.
    QVERIFY(ws.prompter()->messages().isEmpty());

    // Shown again, the window holds the stored values.
    Setup again;
    QCOMPARE(again.w->EkranFontName->text(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(again.w->WinFontSize->text(), QStringLiteral("10"));
    QCOMPARE(again.w->DosKoyu->text(), QString());
}

// Saving pushes the new values into an open TFCikti: the screen font and size go to M, WinFontSize
// goes to EFB, and the line count typed into ESS ("33") is replaced by the window's "75".
void TstPrnSetup::updatesOpenViewer()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    TFCikti viewer;
    viewer.SetLines({QStringLiteral("satır")});
    viewer.show();
    viewer.ESS->setText(QStringLiteral("33"));   // typed, not stored
    Setup s;
    s.w->EkranFontName->setText(QStringLiteral("DejaVu Sans Mono"));
    s.w->EkranFontSize->setEditText(QStringLiteral("14"));
    s.w->WinFontSize->setText(QStringLiteral("7"));
    s.w->BtnPost->click();
    QCOMPARE(viewer.M->font().family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(viewer.M->font().pointSize(), 14);
    QCOMPARE(viewer.ESS->text(), QStringLiteral("75"));
    QCOMPARE(viewer.EFB->text(), QStringLiteral("7"));
}

void TstPrnSetup::fontButtons()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // Without an open viewer the buttons open nothing.
    {
        Setup s;
        s.w->SpeedButton1->click();
        // No modal widget means the button opened no font dialog, because no viewer was open.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(s.w->EkranFontName->text(), QStringLiteral("Courier New"));
    }
    TFCikti viewer;
    viewer.show();
    Setup s;
    QFont chosen(QStringLiteral("DejaVu Sans Mono"));
    chosen.setPointSize(16);
    QFont started;
    // The handler must be armed before each click, because the dialog runs modally and click()
    // returns only after the handler accepts it. The handler checks the dialog is the viewer's FD,
    // records its starting font, then sets the chosen font and accepts.
    auto choose = [&] {
        testenv::OnNextModal([&](QWidget *w) {
            auto *fd = qobject_cast<QFontDialog *>(w);
            QVERIFY(fd);
            QCOMPARE(fd, viewer.FD);
            started = fd->currentFont();
            fd->setCurrentFont(chosen);
            fd->accept();
        });
    };
    choose();
    s.w->SpeedButton1->click();
    // The dialog starts from the screen size shown (9), and the chosen 16 is copied into
    // EkranFontSize.
    QCOMPARE(started.pointSize(), 9);
    QCOMPARE(s.w->EkranFontName->text(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(s.w->EkranFontSize->currentText(), QStringLiteral("16"));
    chosen.setPointSize(11);
    choose();
    s.w->SpeedButton2->click();
    // The second button starts from WinFontSize (8) rather than the screen size, and writes the 11
    // chosen back to WinFontName and WinFontSize.
    QCOMPARE(started.pointSize(), 8);
    QCOMPARE(s.w->WinFontName->text(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(s.w->WinFontSize->text(), QStringLiteral("11"));
    // Nothing is stored before "&Kaydet".
    QVERIFY(Stored(kScreenFont).isNull());
}

// QTEST_MAIN provides main() together with the QApplication that the widgets and modal dialogs
// need.
QTEST_MAIN(TstPrnSetup)
#include "tst_prnsetup.moc"
