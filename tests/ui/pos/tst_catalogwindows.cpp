// The windows of the product catalogue, the discount rules and the invoice
// card, offscreen on both engines: a new product in the product editor takes
// its group's next code (after a delete too), "&Ürünleri Ekle" twice, a pick
// list of the rule editor, the hand choice with a 5- and a 6-letter reason on
// its keys, the member search and transfer, the invoice card writing a card
// and splitting the bill in three, and the third print language.
// With ZIVO_SCREENSHOTS naming a folder (scripts/screenshots.sh) the windows
// are pictured there.
#include "tests/common/PosTestFixture.h"
#include "pos/BillOutputs.h"
#include "tests/common/ModalDriver.h"
#include "core/base/Clock.h"
#include "pos/DiscountChoice.h"
#include "ui/pos/DiscountWindows.h"
#include "ui/forms/FormLauncher.h"
#include "pos/InvoiceCard.h"
#include "ui/pos/InvoiceWindows.h"
#include "ui/pos/ProductWindows.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportOutputs.h"
#include "ui/pos/TFMustC.h"
#include "ui/forms/TouchStyle.h"
#include "tests/common/CaptionFit.h"
#include "tests/common/WindowPicture.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>
#include <deque>

namespace {

using testenv::Settle;

const QStringList kSeed = {
    kDepartRestoran,
    kDepartBar,
    kWaiterAli,
    "INSERT INTO URUNGRUP (KODU,ADI) VALUES ('10','ÇORBALAR')",
    "INSERT INTO URUNGRUP (KODU,ADI) VALUES ('20','İÇECEKLER')",
    "INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('Y','YIYECEK')",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,GGRUP) VALUES ('K1','KOFTE','10',90,'1','Y')",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,GGRUP) VALUES ('I1','AYRAN','20',30,'2','Y')",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,1)",
};

// A picture of a window for the screenshot run (nothing otherwise).
void Picture(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("ZIVO_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    Settle();
    const QString path = QDir(dir).filePath(QLatin1String(name));
    if (!w->grab().save(path))
        qWarning("could not write %s", qPrintable(path));
}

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

// Prints whose printer is chosen: each choice takes the next destination.
class ChoosingOutputs : public TReportOutputs
{
public:
    std::deque<QString> destinations;
    int choices = 0;
    bool ChoosePrinter(const QStringList &, const QString &, QString &chosen) override
    {
        ++choices;
        if (destinations.empty())
            return false;
        chosen = destinations.front();
        destinations.pop_front();
        return true;
    }
};

}  // namespace

class TstCatalogWindows : public QObject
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
        CoreValues.RightsActive = false;
        CoreValues.UserLevel = 7;
        CoreValues.TabbedWindows = false;
    }
    void cleanup()
    {
        m_fdm.reset();
        SetReportOutputs(nullptr);
        PickFromCheckList = nullptr;
    }
    void productEditor();
    void newProductDefaults_data();
    void newProductDefaults();
    void departmentPrices();
    void discountRulesEditor();
    void handChoice();
    void memberSearch();
    void invoiceCard();
    void printLanguage_data();
    void printLanguage();
    void priceListCaptionsFit_data();
    void priceListCaptionsFit();

private:
    bool start(testenv::Workspace &ws, bool bill);
    std::unique_ptr<TFDM> m_fdm;
};

bool TstCatalogWindows::start(testenv::Workspace &ws, bool bill)
{
    if (!ws.start() || !Seed(kSeed))
        return false;
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    if (!bill)
        return true;
    return m_fdm->OpenOrCreateTableBill(QStringLiteral("1")) && AddLine(*m_fdm, QStringLiteral("K1")) &&
           AddLine(*m_fdm, QStringLiteral("I1"));
}

// Group 10 holds eleven products of which one was deleted: the navigator's
// new product is 10011 in group 10 with the first revenue group, and takes
// an option of its own. The product lookups of the bill module follow.
void TstCatalogWindows::productEditor()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws, false));
    for (int i = 0; i < 11; ++i)
        EXEC(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT) VALUES ('10") + QString::number(i).rightJustified(3, QLatin1Char('0')) +
             QStringLiteral("','CORBA','10',40)"));
    EXEC("DELETE FROM URUN WHERE KODU='10005'");
    QVERIFY(m_fdm->tLUrun->Open());
    const int lookups = m_fdm->tLUrun->RecordCount();
    bool shown = false;
    testenv::OnNextModal([&](QWidget *modal) {
        auto *w = qobject_cast<TFUrunGiris *>(modal);
        QVERIFY(w);
        shown = true;
        QVERIFY(w->tMaster->Locate(QStringLiteral("KODU"), QStringLiteral("10")));
        w->DBGrid1->FollowDataSet();
        QCOMPARE(w->tDetail->RecordCount(), 11);   // K1 and ten soups
        w->DBNavigator2->BtnClick(TDBNavigator::nbInsert);
        QCOMPARE(w->tDetail->AsString(QStringLiteral("KODU")), QStringLiteral("10011"));
        QCOMPARE(w->tDetail->AsString(QStringLiteral("GRUP")), QStringLiteral("10"));
        QCOMPARE(w->tDetail->AsString(QStringLiteral("GGRUP")), QStringLiteral("Y"));
        w->tDetail->SetValue(QStringLiteral("ADI"), QStringLiteral("YAYLA ÇORBASI"));
        w->tDetail->SetValue(QStringLiteral("FIYAT"), 45);
        w->DBNavigator2->BtnClick(TDBNavigator::nbPost);
        QCOMPARE(w->tDetail->GetState(), TDDSet::dsBrowse);
        QVERIFY(w->tDetail->Locate(QStringLiteral("KODU"), QStringLiteral("10011")));
        w->DBGrid2->FollowDataSet();
        QCOMPARE(w->tOzellik->RecordCount(), 0);
        w->DBNavigator3->BtnClick(TDBNavigator::nbInsert);
        w->tOzellik->SetValue(QStringLiteral("ADI"), QStringLiteral("LİMONLU"));
        w->tOzellik->SetValue(QStringLiteral("FIYATI"), 5);
        w->DBNavigator3->BtnClick(TDBNavigator::nbPost);
        Picture(w, "20-urun-giris.png");
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    });
    QVERIFY(OpenProductEditor());
    QVERIFY(shown);
    QVERIFY(!FUrunGiris);
    QCOMPARE(Sql("SELECT ADI FROM URUN WHERE KODU='10011'"), QStringLiteral("YAYLA ÇORBASI"));
    QCOMPARE(Sql("SELECT GGRUP FROM URUN WHERE KODU='10011'"), QStringLiteral("Y"));
    QCOMPARE(Sql("SELECT ADI FROM OZELLIK WHERE KODU='10011'"), QStringLiteral("LİMONLU"));
    QCOMPARE(m_fdm->tLUrun->RecordCount(), lookups + 1);
}

// A new product in the editor takes the kind and preparation place most of
// its group's products have (of equal counts, those of the lowest code; rows
// without a kind or a place count for nothing), food at place 1 in a group
// without them, and is on the summary menu and active; what the navigator
// filled in is stored.
void TstCatalogWindows::newProductDefaults_data()
{
    QTest::addColumn<QStringList>("products");   // "code:kind:place"
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("place");
    QTest::newRow("boş grup") << QStringList{} << "1" << 1;
    QTest::newRow("içecekler") << QStringList{"30A:2:2", "30B:2:2", "30C:1:1"} << "2" << 2;
    QTest::newRow("alkollü") << QStringList{"30A:3:3"} << "3" << 3;
    QTest::newRow("eşit sayı, ilk kod") << QStringList{"30B:1:1", "30A:3:2"} << "3" << 2;
    QTest::newRow("türü ya da yeri boş") << QStringList{"30A::0", "30B:2:0", "30C::2"} << "1" << 1;
}

void TstCatalogWindows::newProductDefaults()
{
    QFETCH(QStringList, products);
    QFETCH(QString, kind);
    QFETCH(int, place);
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws, false));
    EXEC("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('30','TATLILAR')");
    for (const QString &p : products) {
        const QStringList f = p.split(QLatin1Char(':'));
        EXEC(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,HYERI) VALUES (") + SQLQuote(f.at(0)) +
             QStringLiteral(",'X','30',10,") + (f.at(1).isEmpty() ? QStringLiteral("NULL") : SQLQuote(f.at(1))) +
             QLatin1Char(',') + f.at(2) + QLatin1Char(')'));
    }
    QString code, failure;
    testenv::OnNextModal([&](QWidget *modal) {
        auto *w = qobject_cast<TFUrunGiris *>(modal);
        if (!w)
            return;
        if (!w->tMaster->Locate(QStringLiteral("KODU"), QStringLiteral("30")))
            failure = QStringLiteral("no group 30");
        w->DBGrid1->FollowDataSet();
        w->DBNavigator2->BtnClick(TDBNavigator::nbInsert);
        code = w->tDetail->AsString(QStringLiteral("KODU"));
        const QString shown = w->tDetail->AsString(QStringLiteral("TURU")) + QLatin1Char('/') +
                              w->tDetail->AsString(QStringLiteral("HYERI")) + QLatin1Char('/') +
                              w->tDetail->AsString(QStringLiteral("ADI4")) + QLatin1Char('/') +
                              w->tDetail->AsString(QStringLiteral("ADI5"));
        if (failure.isEmpty() && shown != kind + QLatin1Char('/') + QString::number(place) + QStringLiteral("/1/1"))
            failure = QStringLiteral("new row: ") + shown;
        w->tDetail->SetValue(QStringLiteral("ADI"), QStringLiteral("KÜNEFE"));
        w->DBNavigator2->BtnClick(TDBNavigator::nbPost);
        QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    });
    QVERIFY(OpenProductEditor());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(!code.isEmpty());
    const QString of = QStringLiteral(" FROM URUN WHERE KODU=") + SQLQuote(code);
    QCOMPARE(Sql(QStringLiteral("SELECT ADI") + of), QStringLiteral("KÜNEFE"));
    QCOMPARE(Sql(QStringLiteral("SELECT TURU") + of), kind);
    QCOMPARE(Sql(QStringLiteral("SELECT HYERI") + of).toInt(), place);
    QCOMPARE(Sql(QStringLiteral("SELECT ADI4") + of), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT ADI5") + of), QStringLiteral("1"));
}

// "&Ürünleri Ekle" after its question: every product priced once in the
// current department; the second time nothing more.
void TstCatalogWindows::departmentPrices()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws, false));
    EXEC("INSERT INTO UFIYAT (DEPART,URUN,FIYAT) VALUES ('01','K1',75)");
    int listed = -1, again = -1;
    QString question;
    testenv::OnNextModal([&](QWidget *modal) {
        auto *w = qobject_cast<TFUrunFiyat *>(modal);
        QVERIFY(w);
        QVERIFY(w->BitBtn2);
        QCOMPARE(w->BitBtn2->text(), QStringLiteral("&Ürünleri Ekle"));
        ws.prompter()->clear();
        ws.prompter()->yesNo = {true, true};
        QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
        question = ws.prompter()->said.empty() ? QString() : ws.prompter()->said.front().text;
        listed = w->tDBG->RecordCount();
        QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
        again = w->tDBG->RecordCount();
        Picture(w, "21-urun-fiyat.png");
        w->close();
    });
    QVERIFY(OpenDepartmentPrices(m_fdm.get()));
    QCOMPARE(question, QStringLiteral("Tüm Ürünler Seçili Olan 01 Kodlu Departmana Listesine Eklenecektir"));
    QCOMPARE(listed, 2);
    QCOMPARE(again, 2);
    QCOMPARE(Count(QStringLiteral("UFIYAT")), 2);
    QCOMPARE(Sql("SELECT FIYAT FROM UFIYAT WHERE URUN='K1'").toDouble(), 75.0);
    QCOMPARE(Sql("SELECT FIYAT FROM UFIYAT WHERE URUN='I1'").toDouble(), 30.0);
}

// A new rule takes the whole year and day; "DepSec" ticks 01 and 02 and the
// rule stores them joined.
void TstCatalogWindows::discountRulesEditor()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws, false));
    EXEC("UPDATE DEPART SET ISLEMTURU=1");
    EXEC("INSERT INTO INDTANIM (INDID,INDADI,INDORAN,ONCELIGI,URUNGRUBU,DEPART,POSIND) VALUES (1,'PERSONEL',20,1,'Y,','1,',1)");
    QStringList items;
    QList<bool> ticks;
    PickFromCheckList = [&](const QStringList &shown, QList<bool> &checked) {
        items = shown;
        ticks = checked;
        for (int i = 0; i < checked.size(); ++i)
            checked[i] = true;
        return true;
    };
    QString stored;
    QDate start, end;
    testenv::OnNextModal([&](QWidget *modal) {
        auto *w = qobject_cast<TFINDTANIM *>(modal);
        QVERIFY(w);
        for (const char *b : {"DepSec", "GelirSec", "AcSec", "KaynakSec", "MisGrupSec", "RezGrupSec"})
            QVERIFY2(w->PickButton(QLatin1String(b)), b);
        QVERIFY(w->List()->Locate(QStringLiteral("INDID"), 1));
        QTest::mouseClick(w->PickButton(QStringLiteral("DepSec")), Qt::LeftButton);
        // The hours typed on the record page.
        auto *from = w->findChild<QLineEdit *>(QStringLiteral("ESAAT1"));
        QVERIFY(from);
        from->setText(QStringLiteral("12:30"));
        Q_EMIT from->textEdited(from->text());
        QVERIFY(w->List()->Post());
        stored = Sql("SELECT DEPART FROM INDTANIM WHERE INDID=1");
        QVERIFY(w->List()->Append());
        start = w->List()->AsDate(QStringLiteral("BASTARIH"));
        end = w->List()->AsDate(QStringLiteral("SONTARIH"));
        w->List()->SetValue(QStringLiteral("INDADI"), QStringLiteral("YENİ KURAL"));
        QVERIFY(w->List()->Post());
        if (!qEnvironmentVariableIsEmpty("ZIVO_SCREENSHOTS")) {
            // The record page with the pick-list buttons.
            QVERIFY(w->List()->Locate(QStringLiteral("INDID"), 1));
            w->EditRecClick();
            Picture(w, "22-indirim-tablosu.png");
            w->List()->Cancel();
        }
        w->close();
    });
    OpenDiscountRules();
    // "1," ticks no department 01 or 02: whole codes.
    QCOMPARE(ticks, (QList<bool>{false, false}));
    QCOMPARE(items, (QStringList{QStringLiteral("01 RESTORAN"), QStringLiteral("02 BAR")}));
    QCOMPARE(stored, QStringLiteral("01,02"));
    QCOMPARE(Sql("SELECT SAAT1 FROM INDTANIM WHERE INDID=1").left(5), QStringLiteral("12:30"));
    const int year = ProgramDate().isValid() ? ProgramDate().year() : zclock::Today().year();
    QCOMPARE(start, QDate(year, 1, 1));
    QCOMPARE(end, QDate(year, 12, 31));
    // The new rule is numbered and stored with its window of the day.
    QCOMPARE(Count(QStringLiteral("INDTANIM"), QStringLiteral("INDADI='YENİ KURAL' AND INDID<>1")), 1);
    QCOMPARE(Sql("SELECT SAAT2 FROM INDTANIM WHERE INDADI='YENİ KURAL'").left(5), QStringLiteral("23:59"));
}

// The keys type the reason: 5 letters are refused with the large message,
// 6 choose the rule under the cursor; "İndirimi Sil" takes it off.
void TstCatalogWindows::handChoice()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws, true));
    EXEC("INSERT INTO INDTANIM (INDID,INDADI,INDORAN,URUNGRUBU,POSIND) VALUES (7,'PATRON MISAFIRI',50,'Y,',1)");
    EXEC("INSERT INTO INDTANIM (INDID,INDADI,INDORAN,URUNGRUBU,POSIND) VALUES (8,'OTOMATIK',10,'Y,',0)");
    const QString key = m_fdm->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    TFIndSec w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.Keys.size(), 40);
    QCOMPARE(w.TINDTANIM->RecordCount(), 1);
    QVERIFY(Press(w.Keys, QStringLiteral("SAHİX")));
    QTest::mouseClick(w.KeySil, Qt::LeftButton);
    QVERIFY(Press(w.Keys, QStringLiteral("B")));
    QCOMPARE(w.ESebep->text(), QStringLiteral("SAHİB"));
    Picture(&w, "23-indirim-sec.png");
    ws.prompter()->clear();
    QTest::mouseClick(w.BtnSec, Qt::LeftButton);
    QCOMPARE(ws.prompter()->messages(), QStringList{discountchoice::ReasonTooShortText()});
    QVERIFY(w.isVisible());
    QCOMPARE(Sql("SELECT SECINDID FROM ADISYON WHERE FISCOUNTER=" + key).toInt(), 0);
    QVERIFY(Press(w.Keys, QStringLiteral("İ")));
    ws.prompter()->clear();
    QTest::mouseClick(w.BtnSec, Qt::LeftButton);
    QCOMPARE(ws.prompter()->messages(), QStringList{QStringLiteral("PATRON MISAFIRI Seçilmiştir ")});
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), 1);
    QCOMPARE(Sql("SELECT SECINDID FROM ADISYON WHERE FISCOUNTER=" + key).toInt(), 7);
    QCOMPARE(Sql("SELECT INDSEBEP FROM ADISYON WHERE FISCOUNTER=" + key), QStringLiteral("SAHİBİ"));
    TFIndSec again;
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    ws.prompter()->clear();
    QTest::mouseClick(again.BitBtn2, Qt::LeftButton);
    QCOMPARE(ws.prompter()->messages(), QStringList{discountchoice::RemovedText()});
    QCOMPARE(Sql("SELECT SECINDID FROM ADISYON WHERE FISCOUNTER=" + key).toInt(), 0);
}

// The list starts empty; the letter keys and "Uye Sor" find the member (the
// name folded), "&İndirimi Adisyona Aktar" puts the member's rate, name and
// the account of the member's card on the bill.
void TstCatalogWindows::memberSearch()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws, true));
    QVERIFY(Seed({"INSERT INTO MISAFIR (MID,ADI,KARTNO,INDORAN) VALUES (2,'ışık kaya','U-2',25)",
                  "INSERT INTO MISAFIR (MID,ADI,KARTNO,INDORAN) VALUES (3,'AYŞE ŞEN','U-3',10)",
                  "INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,IPTAL,KARTNO,INDORAN) VALUES (2,'X','BASKA',0,'Z-9',0)",
                  "INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,IPTAL,KARTNO,INDORAN) VALUES (40,'U2','IŞIK KAYA HESABI',0,'U-2',0)"}));
    const QString key = m_fdm->tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    int empty = -1, found = -1, keptOnEmpty = -1, byCard = -1;
    QString caption;
    testenv::OnNextModal([&](QWidget *modal) {
        auto *w = qobject_cast<TFIndSor *>(modal);
        QVERIFY(w);
        caption = w->BBul->text();
        empty = w->tDBG->RecordCount();
        QVERIFY(Press(w->Keys, QStringLiteral("IŞIK")));
        QTest::mouseClick(w->BBul, Qt::LeftButton);
        found = w->tDBG->RecordCount();
        // Both edits empty: the result stays.
        QTest::mouseClick(w->SilKeys.first(), Qt::LeftButton);
        QTest::mouseClick(w->BBul, Qt::LeftButton);
        keptOnEmpty = w->tDBG->RecordCount();
        QTest::keyClicks(w->EKart, QStringLiteral("U-3"));
        QTest::keyClick(w->EKart, Qt::Key_Return);
        byCard = w->tDBG->RecordCount();
        QVERIFY(Press(w->Keys, QStringLiteral("KAYA")));
        QTest::mouseClick(w->BBul, Qt::LeftButton);
        Picture(w, "24-ind-sor.png");
        QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
    });
    OpenMemberSearch();
    QCOMPARE(caption, QStringLiteral("Uye Sor"));
    QCOMPARE(empty, 0);
    QCOMPARE(found, 1);
    QCOMPARE(keptOnEmpty, 1);
    QCOMPARE(byCard, 1);
    QCOMPARE(Sql("SELECT INDORAN FROM ADISYON WHERE FISCOUNTER=" + key).toDouble(), 25.0);
    QCOMPARE(Sql("SELECT MUSTERIADI FROM ADISYON WHERE FISCOUNTER=" + key), QStringLiteral("ışık kaya"));
    QCOMPARE(Sql("SELECT MUSTERIID FROM ADISYON WHERE FISCOUNTER=" + key).toInt(), 40);
    // 90 + 30 less 25 %.
    QCOMPARE(Sql("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=" + key).toDouble(), 90.0);
}

// The card typed on the invoice card is written to a new customer card; the
// split in three stores a third of each type total and prints three parts.
void TstCatalogWindows::invoiceCard()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws, true));
    QVERIFY(TBillPrinting(*m_fdm, BuiltInBillOutputs()).CalcTotalsByProductType());
    ChoosingOutputs outputs;
    SetReportOutputs(&outputs);
    for (int i = 1; i <= 3; ++i)
        outputs.destinations.push_back(QStringLiteral("file:") + ws.path(QStringLiteral("parca%1.prn").arg(i)));
    TFFBilgi w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("DYTOPLAM"))->text(), QStringLiteral("90,00"));
    w.EKodu->setText(QStringLiteral("F1"));
    ws.prompter()->clear();
    QTest::mouseClick(w.Guncelle, Qt::LeftButton);
    QCOMPARE(ws.prompter()->lastMessage(), invoicecard::NameFirstText());
    QCOMPARE(Count(QStringLiteral("MUSTERI")), 0);
    w.EUnvan->setText(QStringLiteral("ÖRNEK GIDA LTD"));
    w.EVD->setText(QStringLiteral("KADIKÖY"));
    QTest::mouseClick(w.Guncelle, Qt::LeftButton);
    QCOMPARE(Sql("SELECT UNVAN FROM MUSTERI WHERE KODU='F1'"), QStringLiteral("ÖRNEK GIDA LTD"));
    QCOMPARE(Sql("SELECT FUNVANI FROM ADISYON WHERE MASANO='1'"), QStringLiteral("ÖRNEK GIDA LTD"));
    QVERIFY(w.CBMusteri->findText(QStringLiteral("F1 - ÖRNEK GIDA LTD")) >= 0);
    // "Listeden Seç": the active cards; the chosen one fills the invoice fields.
    EXEC("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,ADRES1,IPTAL) VALUES (77,'M7','SEÇİLEN LTD','Moda',0)");
    EXEC("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,IPTAL) VALUES (78,'M8','İPTAL LTD',1)");
    int listed = -1;
    testenv::OnNextModal([&listed](QWidget *modal) {
        auto *c = qobject_cast<TFMustC *>(modal);
        QVERIFY(c);
        listed = c->List()->RecordCount();
        QVERIFY(c->List()->Locate(QStringLiteral("KODU"), QStringLiteral("M7")));
        c->SelectRecClick();
    });
    QTest::mouseClick(w.SpeedButton3, Qt::LeftButton);
    QCOMPARE(listed, 2);   // F1 and M7, not the cancelled card
    QCOMPARE(w.EUnvan->text(), QStringLiteral("SEÇİLEN LTD"));
    QCOMPARE(Sql("SELECT MUSTERIID FROM ADISYON WHERE MASANO='1'").toInt(), 77);
    QCOMPARE(Sql("SELECT FADRESI1 FROM ADISYON WHERE MASANO='1'"), QStringLiteral("Moda"));
    Picture(&w, "25-fatura-bilgisi.png");
    ws.prompter()->clear();
    ws.prompter()->yesNo = {true, true};
    ws.prompter()->inputs = {QStringLiteral("3")};
    QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
    QVERIFY(!w.isVisible());
    QCOMPARE(Sql("SELECT YTOPLAM FROM ADISYON WHERE MASANO='1'").toDouble(), 30.0);
    QCOMPARE(Sql("SELECT ITOPLAM FROM ADISYON WHERE MASANO='1'").toDouble(), 10.0);
    QCOMPARE(outputs.choices, 3);
    for (int i = 1; i <= 3; ++i)
        QVERIFY(ReadFile(ws.path(QStringLiteral("parca%1.prn").arg(i))).contains("AYRAN"));
}

void TstCatalogWindows::printLanguage_data()
{
    QTest::addColumn<int>("choice");     // -1: "&Vazgeç"
    QTest::addColumn<QByteArray>("printed");
    QTest::newRow("first") << 0 << QByteArray("DIL-0");
    QTest::newRow("third") << 2 << QByteArray("DIL-2");
    QTest::newRow("cancelled") << -1 << QByteArray();
}

// The language window over the bill print: its choices from the settings,
// the third prints ADISYON2.RPF; a cancel prints nothing.
void TstCatalogWindows::printLanguage()
{
    QFETCH(int, choice);
    QFETCH(QByteArray, printed);
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws, true));
    WriteConfig(QStringLiteral("Dil"), QStringLiteral("Adisyon Dil Seçenekleri Sunulsun"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Dil"), QStringLiteral("Adisyon Yazdırma Dili 3 Seçenek"), QStringLiteral("Deutsch"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Adisyon Yazıcısı"),
                QStringLiteral("file:") + ws.path(QStringLiteral("adisyon.prn")));
    m_fdm->LoadBillSwitches();
    EnsureDefaultTemplates(FSDM->DB);
    for (int i = 0; i < 5; ++i) {
        QFile t(progfolder::ResolvePath(QStringLiteral("Tsr\\") + invoicecard::LanguageDesign(i)));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("DIL-" + QByteArray::number(i) + "\r\n[MASANO]\r\n");
    }
    // The program's language window answers the printing.
    TBillPrinting printing(*m_fdm, WindowBillOutputs());
    QStringList captions;
    testenv::OnNextModal([&](QWidget *modal) {
        auto *w = qobject_cast<TFAdsDilSec *>(modal);
        QVERIFY(w);
        for (QRadioButton *r : w->RGDil)
            captions << r->text();
        if (choice < 0) {
            QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
            return;
        }
        w->RGDil.at(choice)->setChecked(true);
        Picture(w, "26-dil-secimi.png");
        QTest::mouseClick(w->BitBtn2, Qt::LeftButton);
    });
    QCOMPARE(printing.PrintBill(), choice >= 0);
    QCOMPARE(captions, (QStringList{QStringLiteral("Türkçe"), QStringLiteral("İngilizce"), QStringLiteral("Deutsch"),
                                    QStringLiteral("Fransızca"), QStringLiteral("Rusça")}));
    const QByteArray out = ReadFile(ws.path(QStringLiteral("adisyon.prn")));
    if (printed.isEmpty()) {
        QVERIFY(out.isEmpty());
        QCOMPARE(Sql("SELECT YAZCOUNT FROM ADISYON WHERE MASANO='1'").toInt(), 0);
    } else {
        QVERIFY2(out.startsWith(printed), out.constData());
    }
}

// With the touch style at 1280x1024 and 1024x768 the department price list
// fits the screen and cuts no caption ("&Ürünleri Ekle" among its buttons),
// and its check boxes are at least 44 px.
void TstCatalogWindows::priceListCaptionsFit_data()
{
    captionfit::ScreenSizes();
}

void TstCatalogWindows::priceListCaptionsFit()
{
    QFETCH(QSize, screen);
    ZIVO_WORKSPACE(ws);
    QVERIFY(start(ws, false));
    captionfit::Fit fit;
    bool addShown = false;
    {
        captionfit::TouchStyleScope touch;
        TFUrunFiyat w;
        w.resize(screen);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        testenv::Settle();
        addShown = w.BitBtn2->isVisible();
        fit.Take(&w);
        Picture(&w, qPrintable(QStringLiteral("urun-fiyat-%1x%2.png").arg(screen.width()).arg(screen.height())));
        w.close();
    }
    QVERIFY(addShown);
    ZIVO_VERIFY_FITS(fit, screen);
}

QTEST_MAIN(TstCatalogWindows)
#include "tst_catalogwindows.moc"
