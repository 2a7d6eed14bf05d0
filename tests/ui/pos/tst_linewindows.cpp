// The windows of the bill's line operations, offscreen: the return window's
// keypad and refusal, the options of a line and its note, moving lines with
// the preview and "Hepsi", merging two tables from the two lists, and the
// partial payment of a remaining 12,60.
#include "tests/common/PosTestFixture.h"
#include "pos/LineOperations.h"
#include "ui/pos/LineWindows.h"
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

using testsql::Number;

// Two departments and one waiter. K1 costs 12.5 and S1 costs 12.6. K1 has the options ACILI (+2)
// and SOGANSIZ (0). Tables 1 and 2 are in department 01, table 9 is in 02, and only table 1 has
// STATU 1.
const QStringList kSeed = {
    kDepartRestoran,
    kDepartBar,
    kWaiterAli,
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN) VALUES ('K1','KOFTE','Y',12.5,'TL','1',100)",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN) VALUES ('S1','SALATA','Y',12.6,'TL','1',100)",
    "INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('K1','ACILI',2)",
    "INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('K1','SOGANSIZ',0)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,1)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','2',4,0)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('02','9',4,0)",
};

// Clicks the key whose text equals each character in turn. It returns false at the first character
// with no key, leaving the clicks made before it in place.
bool Press(const QList<QToolButton *> &keys, const QString &text)
{
    for (const QChar c : text) {
        auto it = std::find_if(keys.cbegin(), keys.cend(), [c](QToolButton *k) { return k->text() == QString(c); });
        if (it == keys.cend())
            return false;
        QTest::mouseClick(*it, Qt::LeftButton);
    }
    return true;
}

// Shows the window and waits until it is exposed, so clicks reach a visible window.
template <class W>
bool ShowIt(W &w)
{
    w.show();
    return QTest::qWaitForWindowExposed(&w);
}

}  // namespace

class TstLineWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        ResetWorkingValues();
        ResetTableSwitches();
    }
    void returnWindow();
    void optionsWindow();
    void moveWindow();
    void mergeWindow();
    void partialPaymentWindow();

private:
    bool billWith(testenv::Workspace &ws, const QString &code, double quantity);
    // Holds the bill data module that billWith builds for the current test.
    std::unique_ptr<TFDM> m_fdm;
};

// Table 1 with one line, the line current.
bool TstLineWindows::billWith(testenv::Workspace &ws, const QString &code, double quantity)
{
    // A failed workspace start or seed stops here, before any data module is made.
    if (!ws.start() || !Seed(kSeed))
        return false;
    // The old module is destroyed before the new one is made, so the two never exist at the same
    // time.
    m_fdm.reset();   // the windows work on the program's bill data module
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    // The table is reopened after the line is added, and a count of exactly one line confirms the
    // line is current for the windows.
    return m_fdm->OpenOrCreateTableBill(QStringLiteral("1")) && AddLine(*m_fdm, code, quantity) &&
           m_fdm->OpenTableBill(QStringLiteral("1")) && m_fdm->tAdsSatir->RecordCount() == 1;
}

// From a line of 3 KOFTE, "25" followed by KeySil leaves the entry empty, so KeySil clears the
// whole entry here and not one digit. Returning 2 leaves 3 − 2 = 1 on the bill and one ADSIADE row
// of −2. A second return of 2 is more than the 1 left: it is refused, the window stays open, and
// nothing more is recorded.
void TstLineWindows::returnWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(billWith(ws, QStringLiteral("K1"), 3));
    {
        // The block destroys the first window before the second is made.
        TFIade w;
        QVERIFY(ShowIt(w));
        QCOMPARE(w.LUrun->text(), QStringLiteral("3 x KOFTE"));
        QVERIFY(Press(w.Keys, QStringLiteral("25")));
        QTest::mouseClick(w.KeySil, Qt::LeftButton);
        QVERIFY(w.EIade->text().isEmpty());
        QVERIFY(Press(w.Keys, QStringLiteral("2")));
        QTest::mouseClick(w.BtnOk, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
    QCOMPARE(Number(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR")), 1.0);
    QCOMPARE(Number(QStringLiteral("SELECT ADET FROM ADSIADE")), -2.0);
    // Two more of the same line: refused, the window stays open.
    QVERIFY(m_fdm->tAdsSatir->Locate(QStringLiteral("ADET"), 3));
    TFIade w;
    QVERIFY(ShowIt(w));
    QVERIFY(Press(w.Keys, QStringLiteral("2")));
    ws.prompter()->clear();
    QTest::mouseClick(w.BtnOk, Qt::LeftButton);
    QCOMPARE(ws.prompter()->messages(), QStringList{lineops::ReturnTooManyText()});
    QVERIFY(w.isVisible());
    QCOMPARE(Count(QStringLiteral("ADSIADE")), 1);
    QTest::mouseClick(w.BtnVazgec, Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Rejected));
}

// Adding ACILI puts " +ACILI" into the note, raises the unit price to 12.5 + 2 = 14.5, and makes
// the bill 2 × 14.5 = 29. "Sıfırla" clears the note but keeps 14.5.
void TstLineWindows::optionsWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(billWith(ws, QStringLiteral("K1"), 2));
    TFOzellik w;
    QVERIFY(ShowIt(w));
    QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
    QCOMPARE(w.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Fiyat Farkı"));
    QVERIFY(w.Options()->tOzellik->Locate(QStringLiteral("ADI"), QStringLiteral("ACILI")));
    QTest::mouseClick(w.BtnEkle, Qt::LeftButton);
    QCOMPARE(w.DBEdit1->text(), QStringLiteral(" +ACILI"));
    QCOMPARE(Number(QStringLiteral("SELECT BIRIMFIYAT FROM ADSSATIR")), 14.5);
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON")), 29.0);
    // A note typed into the box is the line's.
    w.DBEdit1->setFocus();
    w.DBEdit1->setText(QStringLiteral("AZ PİŞMİŞ"));
    // setText does not emit editingFinished, so the signal is invoked by hand to make the window
    // store the note.
    QMetaObject::invokeMethod(w.DBEdit1, "editingFinished");
    QCOMPARE(Sql(QStringLiteral("SELECT ACIKLAMA FROM ADSSATIR")), QStringLiteral("AZ PİŞMİŞ"));
    // "Sıfırla" asks, empties the note, keeps the price.
    ws.prompter()->yesNo.push_back(true);
    QTest::mouseClick(w.BtnSifirla, Qt::LeftButton);
    QVERIFY(w.DBEdit1->text().isEmpty());
    QCOMPARE(Number(QStringLiteral("SELECT BIRIMFIYAT FROM ADSSATIR")), 14.5);
    QTest::mouseClick(w.BtnKapat, Qt::LeftButton);
    QVERIFY(!w.isVisible());
}

// The window gets no line list, only the current line's COUNTER. It offers both departments with
// 01 chosen, and 01's two tables with none chosen. The quantity starts at 1, and "Hepsi" previews
// all 3. Moving 2 to table 9 of department 02 needs a yes, because that table is asked to be
// opened. The bar's bill then holds 2 and the source line keeps 3 − 2 = 1.
void TstLineWindows::moveWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(billWith(ws, QStringLiteral("K1"), 3));
    const int key = m_fdm->tAdsSatir->AsInteger(QStringLiteral("COUNTER"));
    TFUrunAktar w(m_fdm.get());
    w.SetLines({}, key);
    QVERIFY(ShowIt(w));
    // The salons of the list, this one chosen; its tables, none chosen.
    QCOMPARE(w.DBDepKodu->count(), 2);
    QCOMPARE(w.ChosenDepartment(), QStringLiteral("01"));
    QCOMPARE(w.DBMasaNo->count(), 2);
    QCOMPARE(w.EAdet->currentText(), QStringLiteral("1"));
    QCOMPARE(w.LB->item(0)->text(), QStringLiteral("1 x KOFTE"));
    w.CBHepsi->setChecked(true);
    QCOMPARE(w.LB->item(0)->text(), QStringLiteral("3 x KOFTE"));
    w.CBHepsi->setChecked(false);
    // No table: refused, the window stays.
    ws.prompter()->clear();
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QCOMPARE(ws.prompter()->messages(), QStringList{lineops::NoTableText()});
    QVERIFY(w.isVisible());
    // 2 to the bar's table 9, opened after the question.
    w.DBDepKodu->setCurrentIndex(w.DBDepKodu->findData(QStringLiteral("02")));
    QCOMPARE(w.DBMasaNo->count(), 1);
    w.DBMasaNo->setCurrentIndex(0);
    w.EAdet->setCurrentText(QStringLiteral("2"));
    QCOMPARE(w.LB->item(0)->text(), QStringLiteral("2 x KOFTE"));
    ws.prompter()->clear();
    ws.prompter()->yesNo.push_back(true);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QVERIFY2(!w.isVisible(), qPrintable(ws.prompter()->messages().join(QLatin1Char('\n'))));
    // The prompter was cleared just before the click, so the first thing said is the open-table
    // question.
    QCOMPARE(ws.prompter()->said.front().text, lineops::OpenTableQuestion(QStringLiteral("9")));
    QCOMPARE(Number(QStringLiteral("SELECT SUM(ADSSATIR.ADET) FROM ADSSATIR,ADISYON WHERE ADSSATIR.FISCOUNTER=ADISYON.FISCOUNTER "
                                   "AND ADISYON.DEPKODU='02' AND ADISYON.MASANO='9'")),
             2.0);
    QCOMPARE(m_fdm->tAdsSatir->AsFloat(QStringLiteral("ADET")), 1.0);
}

// A second module in its own block adds S1 to table 2 and is gone before table 1 is reopened. Both
// lists start on table 1, and merging a bill into itself is refused. Merging into table 2 renames
// the source bill's MASANO to "Z1" and makes table 2 total 2 × 12.5 + 12.6 = 37.6. Afterwards one
// list holds only table 2, and the test module's bill is closed.
void TstLineWindows::mergeWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(billWith(ws, QStringLiteral("K1"), 2));
    const int source = m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    {
        TTestFDM other(FSDM->DB);
        QVERIFY(other.OpenOrCreateTableBill(QStringLiteral("2")) && AddLine(other, QStringLiteral("S1"), 1));
    }
    QVERIFY(m_fdm->OpenTableBill(QStringLiteral("1")));
    TFMasaBir w;
    QVERIFY(w.OpenLists(QStringLiteral("01"), QStringLiteral("1")));
    QVERIFY(ShowIt(w));
    QCOMPARE(w.DBGrid1->model()->rowCount(), 2);
    QCOMPARE(w.tSource->AsString(QStringLiteral("MASANO")), QStringLiteral("1"));
    QCOMPARE(w.tDest->AsString(QStringLiteral("MASANO")), QStringLiteral("1"));
    // Both on table 1: refused.
    ws.prompter()->clear();
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QCOMPARE(ws.prompter()->messages(), QStringList{lineops::SameBillText()});
    // Into table 2.
    QVERIFY(w.tDest->Locate(QStringLiteral("MASANO"), QStringLiteral("2")));
    ws.prompter()->clear();
    ws.prompter()->yesNo.push_back(true);
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    QCOMPARE(ws.prompter()->messages(), QStringList{lineops::MergeDoneText()});
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=%1").arg(source)), QStringLiteral("Z1"));
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE MASANO='2'")), 37.6);
    // The lists show the open bills as they are now: table 2 alone.
    QCOMPARE(w.DBGrid2->model()->rowCount(), 1);
    QVERIFY(!m_fdm->tAdisyon->Active());
}

// S1 leaves 12,60 to pay, and 13 is refused as more than that. 2,6 in cash plus 10 by card covers
// exactly 12,60. Both amounts are stored, and table 1 moves to STATU 6. A fresh window then shows
// everything paid and 0,00 left.
void TstLineWindows::partialPaymentWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(billWith(ws, QStringLiteral("S1"), 1));
    {
        TFEKODEME w;
        QVERIFY(ShowIt(w));
        QCOMPARE(w.LOdenen->text(), QStringLiteral("0,00"));
        QCOMPARE(w.LKalan->text(), QStringLiteral("12,60"));
        // 13 is more than what is left: refused, nothing taken.
        w.ENAKIT->setText(QStringLiteral("13"));
        ws.prompter()->clear();
        QTest::mouseClick(w.BtnOk, Qt::LeftButton);
        QCOMPARE(ws.prompter()->messages(), QStringList{lineops::PaymentTooMuchText()});
        QVERIFY(w.isVisible());
        w.ENAKIT->setText(QStringLiteral("2,6"));
        w.EKK->setText(QStringLiteral("10"));
        QTest::mouseClick(w.BtnOk, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }
    QCOMPARE(Number(QStringLiteral("SELECT ONAKIT FROM ADISYON")), 2.6);
    QCOMPARE(Number(QStringLiteral("SELECT OKK FROM ADISYON")), 10.0);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='1'")), QStringLiteral("6"));
    TFEKODEME w;
    QVERIFY(ShowIt(w));
    QCOMPARE(w.LOdenen->text(), QStringLiteral("12,60"));
    QCOMPARE(w.LKalan->text(), QStringLiteral("0,00"));
}

QTEST_MAIN(TstLineWindows)
#include "tst_linewindows.moc"
