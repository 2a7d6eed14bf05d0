// The catalogue, the discount choice and the invoice card without windows:
// new product codes (also after a delete), "Ürünleri Ekle" run twice and over
// an old price row without a product, the pick lists of the rule editor, the
// reason of a hand-chosen rule, the member search and the member's transfer
// to the bill, the card written from the bill, and the bill split in parts.
#include "pos/DiscountChoice.h"
#include "pos/InvoiceCard.h"
#include "tests/common/PosTestFixture.h"
#include "pos/ProductCatalogue.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportOutputs.h"
#include "core/sql/Transaction.h"

#include <QtTest>
#include <deque>

namespace {

// Seeds the restaurant and bar departments, a waiter, product group 10, and the income groups Y
// and I. It also adds KÖFTE (K1, 90, food) and AYRAN (I1, 30, drink), plus an open table 5 in
// department 01. Later totals build on these two prices.
bool Populate()
{
    return Seed({
        kDepartRestoran,
        kDepartBar,
        kWaiterAli,
        QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('10','ÇORBALAR')"),
        QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('Y','YIYECEK')"),
        QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('I','ICECEK')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,GGRUP) VALUES ('K1','KÖFTE','YEMEK',90,'1','Y')"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,GGRUP) VALUES ('I1','AYRAN','ICECEK',30,'2','I')"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('01','5',1)"),
    });
}

// Prints that choose their printer: each choice takes the next destination.
class ChoosingOutputs : public TReportOutputs
{
public:
    // Destinations are consumed from the front, one for each ChoosePrinter call.
    std::deque<QString> destinations;
    // Counts every ChoosePrinter call, including ones made after the queue has run out.
    int choices = 0;
    bool ChoosePrinter(const QStringList &, const QString &, QString &chosen) override
    {
        ++choices;
        // With no destination left it returns false, as if the choice had been cancelled.
        if (destinations.empty())
            return false;
        chosen = destinations.front();
        destinations.pop_front();
        return true;
    }
};

}  // namespace

class TstCatalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetWorkingValues(); }
    // Clears the report-output override and the pick-list hook. A test's fakes point at its own
    // locals, which must not outlive it.
    void cleanup()
    {
        SetReportOutputs(nullptr);
        PickFromCheckList = nullptr;
    }
    void productCodes_data();
    void productCodes();
    void addProductsTwice();
    void pickListForms_data();
    void pickListForms();
    void pickFromList();
    void newRuleDefaults();
    void handRule_data();
    void handRule();
    void memberSearch_data();
    void memberSearch();
    void memberTransfer();
    void customerCard();
    void splitBill();
    void splitRefusals_data();
    void splitRefusals();
    void languageDesigns();
};

// ---- Product codes ------------------------------------------------------------------------------

void TstCatalogue::productCodes_data()
{
    // existing=n inserts codes "10" followed by i padded to three digits, for i from 0 to n-1. For
    // n=11 that gives 10000 to 10010.
    QTest::addColumn<int>("existing");      // products 10000.. of group 10
    QTest::addColumn<QString>("removed");   // one deleted afterwards
    QTest::addColumn<QString>("other");     // a code another group holds
    QTest::addColumn<QString>("code");
    QTest::newRow("first") << 0 << QString() << QString() << "10000";
    QTest::newRow("twelfth") << 11 << QString() << QString() << "10011";
    // After 1000 products (10000 to 10999), the next number is 1000. Padding to three does not
    // shorten it, so the code is "101000".
    QTest::newRow("after a thousand") << 1000 << QString() << QString() << "101000";
    // Codes 10000 to 10010 exist and 10005 is deleted. Only ten rows remain, but the new code must
    // still be 10011, not 10010, so the next number is not taken from the row count.
    QTest::newRow("after a delete: no collision") << 11 << "10005" << QString() << "10011";
    // 10011 is held by a product of group 20. The code generator must skip it and give 10012.
    QTest::newRow("a code taken elsewhere is passed over") << 11 << QString() << "10011" << "10012";
}

void TstCatalogue::productCodes()
{
    QFETCH(int, existing);
    QFETCH(QString, removed);
    QFETCH(QString, other);
    QFETCH(QString, code);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    {
        // The setup rows are inserted in one transaction and committed together before the code is
        // asked for.
        ScopedTransaction t(*FSDM->DB);
        for (int i = 0; i < existing; ++i)
            EXEC(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP) VALUES ('10") + QString::number(i).rightJustified(3, QLatin1Char('0')) +
                 QStringLiteral("','P','10')"));
        // Products of group 100 and a hand-typed code do not count for group 10.
        EXEC(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP) VALUES ('100950','P','100')"));
        // "100950" of group 100 and "10SALATA" of group 10 must not move the sequence. With no
        // numbered products, the answer stays 10000.
        EXEC(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP) VALUES ('10SALATA','P','10')"));
        t.Commit();
    }
    if (!removed.isEmpty())
        EXEC(QStringLiteral("DELETE FROM URUN WHERE KODU=") + SQLQuote(removed));
    if (!other.isEmpty())
        EXEC(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP) VALUES (") + SQLQuote(other) + QStringLiteral(",'P','20')"));
    QCOMPARE(catalogue::NewProductCode(QStringLiteral("10")), code);
}

// "Ürünleri Ekle": every product gets its list price once; an old price row
// without a product (NULL) does not hide the rest; another department's rows
// are its own.
void TstCatalogue::addProductsTwice()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Populate());
    EXEC("INSERT INTO UFIYAT (DEPART,URUN,FIYAT) VALUES ('01','K1',75)");
    EXEC("INSERT INTO UFIYAT (DEPART,URUN,FIYAT) VALUES ('02','I1',20)");
    // An old row without a product: the column allows none now, so the row
    // comes from a database of before.
    bool nullRow = false;
    {
        QString err;
        // The NULL-product row may be refused by a newer schema. The test continues either way,
        // because the counts below only look at rows with a product.
        nullRow = FSDM->DB->Execute(QStringLiteral("INSERT INTO UFIYAT (DEPART,URUN,FIYAT) VALUES ('01',NULL,0)"), &err);
    }
    // Department 01 already has K1 at 75, so only I1 is added, at its list price of 30. K1 keeps
    // its department price.
    QCOMPARE(catalogue::AddAllProductsToDepartment(QStringLiteral("01")), 1);
    QCOMPARE(Sql("SELECT FIYAT FROM UFIYAT WHERE DEPART='01' AND URUN='I1'").toDouble(), 30.0);
    QCOMPARE(Sql("SELECT FIYAT FROM UFIYAT WHERE DEPART='01' AND URUN='K1'").toDouble(), 75.0);
    // A second run finds every product present and adds nothing.
    QCOMPARE(catalogue::AddAllProductsToDepartment(QStringLiteral("01")), 0);
    QCOMPARE(Count(QStringLiteral("UFIYAT"), QStringLiteral("DEPART='01' AND URUN IS NOT NULL")), 2);
    // Department 02 already has I1, so only K1 is added, which gives two rows.
    QCOMPARE(catalogue::AddAllProductsToDepartment(QStringLiteral("02")), 1);
    QCOMPARE(Count(QStringLiteral("UFIYAT"), QStringLiteral("DEPART='02'")), 2);
    // A quote in the department code is a value.
    QCOMPARE(catalogue::AddAllProductsToDepartment(QStringLiteral("0'1")), 2);
    QCOMPARE(catalogue::AddProductsQuestion(QStringLiteral("01")),
             QStringLiteral("Tüm Ürünler Seçili Olan 01 Kodlu Departmana Listesine Eklenecektir"));
    Q_UNUSED(nullRow);
}

// ---- The rule editor's pick lists -----------------------------------------------------------------

void TstCatalogue::pickListForms_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("ticked");
    // Ticked compares whole comma-separated items. "01,10" ticks 01 and 10 but not 1.
    QTest::newRow("01 in 01,10") << "01,10" << "01" << true;
    QTest::newRow("10 in 01,10") << "01,10" << "10" << true;
    QTest::newRow("1 is not in 01,10") << "01,10" << "1" << false;
    QTest::newRow("Y in Y,I,") << "Y,I," << "Y" << true;
    // Matching folds case the Turkish way: dotless "ı" matches "I".
    QTest::newRow("letters folded") << "ı," << "I" << true;
    QTest::newRow("empty column") << "" << "01" << false;
    QTest::newRow("empty code") << "01," << "" << false;
}

void TstCatalogue::pickListForms()
{
    QFETCH(QString, column);
    QFETCH(QString, code);
    QFETCH(bool, ticked);
    QCOMPARE(discountchoice::Ticked(column, code), ticked);
    // Joined form separates codes with commas. Followed form ends each code with a comma, and an
    // empty list gives an empty string instead of a lone comma.
    QCOMPARE(discountchoice::Stored({QStringLiteral("01"), QStringLiteral("03")}, discountchoice::StoredForm::Joined),
             QStringLiteral("01,03"));
    QCOMPARE(discountchoice::Stored({QStringLiteral("Y"), QStringLiteral("I")}, discountchoice::StoredForm::Followed),
             QStringLiteral("Y,I,"));
    QCOMPARE(discountchoice::Stored({}, discountchoice::StoredForm::Followed), QString());
}

// Through the picker: the lists from their tables, what is ticked on opening,
// the stored form of what was ticked, and a cancel that changes nothing.
void TstCatalogue::pickFromList()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed({"INSERT INTO DEPART (KODU,ADI,ISLEMTURU) VALUES ('01','RESTORAN',1)",
                  "INSERT INTO DEPART (KODU,ADI,ISLEMTURU) VALUES ('03','BAR',2)",
                  "INSERT INTO DEPART (KODU,ADI,ISLEMTURU) VALUES ('1','ODA SERVIS',1)",
                  "INSERT INTO DEPART (KODU,ADI,ISLEMTURU) VALUES ('09','MUHASEBE',5)",
                  "INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('Y','YIYECEK')",
                  "INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('I','ICECEK')",
                  "INSERT INTO REZKAYNAK (KODU) VALUES ('WEB')",
                  "INSERT INTO REZKAYNAK (KODU) VALUES ('TEL')"}));
    QStringList shown;
    QList<bool> shownTicks;
    QList<bool> answer;
    bool take = true;
    // The hook stands in for the dialog. It records the items and their ticks as opened, then
    // either replaces the ticks with answer and accepts, or leaves them and cancels.
    PickFromCheckList = [&](const QStringList &items, QList<bool> &checked) {
        shown = items;
        shownTicks = checked;
        if (take)
            checked = answer;
        return take;
    };
    const discountchoice::PickList *deps = discountchoice::FindPickList(QStringLiteral("DepSec"));
    QVERIFY(deps);
    // The stored value "01,10" is given as the current choice. Only 01 exists among the
    // departments, so exactly one row opens ticked.
    std::optional<QString> stored = discountchoice::Pick(*FSDM->DB, *deps, QStringLiteral("01,10"));
    // Department 09 is not a sales department; 1 is not ticked by 01 or 10.
    shown.sort();
    // Department 09 is the only one with ISLEMTURU 5, and it is the only department left out of
    // the list.
    QCOMPARE(shown, (QStringList{QStringLiteral("01 RESTORAN"), QStringLiteral("03 BAR"), QStringLiteral("1 ODA SERVIS")}));
    QCOMPARE(shownTicks.count(true), 1);
    // Ticking 01 and 03 (in list order).
    answer.clear();
    {
        // The answer is built in the same order as the entries the picker will show, so each tick
        // lines up with its row.
        const QList<discountchoice::PickEntry> entries = discountchoice::Entries(*FSDM->DB, *deps);
        for (const auto &e : entries)
            answer << (e.code == QLatin1String("01") || e.code == QLatin1String("03"));
    }
    // Ticking 01 and 03 stores them in Joined form, whatever the previous value was.
    stored = discountchoice::Pick(*FSDM->DB, *deps, QString());
    QVERIFY(stored);
    QCOMPARE(*stored, QStringLiteral("01,03"));

    const discountchoice::PickList *groups = discountchoice::FindPickList(QStringLiteral("GelirSec"));
    QVERIFY(groups);
    answer.clear();
    QStringList order;
    for (const auto &e : discountchoice::Entries(*FSDM->DB, *groups)) {
        answer << true;
        order << e.code;
    }
    stored = discountchoice::Pick(*FSDM->DB, *groups, QString());
    QVERIFY(stored);
    // Income groups are stored in Followed form, in list order with a trailing comma. Their rows
    // are shown as "code:name".
    QCOMPARE(*stored, order.join(QLatin1Char(',')) + QLatin1Char(','));
    QVERIFY(shown.contains(QStringLiteral("Y:YIYECEK")));

    const discountchoice::PickList *sources = discountchoice::FindPickList(QStringLiteral("KaynakSec"));
    QVERIFY(sources);
    take = false;
    // With take false the picker is cancelled, and Pick returns no value. The stored "WEB," still
    // opened WEB ticked.
    QVERIFY(!discountchoice::Pick(*FSDM->DB, *sources, QStringLiteral("WEB,")));
    QVERIFY(shown.contains(QStringLiteral("WEB")));
    QCOMPARE(shownTicks.count(true), 1);
    // Six pick lists are defined in all.
    QCOMPARE(discountchoice::PickLists().size(), 6);
}

void TstCatalogue::newRuleDefaults()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TDDSet rule(FSDM->DB);
    rule.CommandText = QStringLiteral("SELECT * FROM INDTANIM");
    QVERIFY(rule.Open());
    QVERIFY(rule.Append());
    // The rule's dates become the first and last day of the given day's year. Its hours become
    // 00:00 to 23:59.
    discountchoice::NewRuleDefaults(rule, QDate(2026, 7, 14));
    QCOMPARE(rule.AsDate(QStringLiteral("BASTARIH")), QDate(2026, 1, 1));
    QCOMPARE(rule.AsDate(QStringLiteral("SONTARIH")), QDate(2026, 12, 31));
    QCOMPARE(rule.AsTime(QStringLiteral("SAAT1")), QTime(0, 0));
    QCOMPARE(rule.AsTime(QStringLiteral("SAAT2")), QTime(23, 59));
    // The appended row is cancelled, so nothing is written to INDTANIM.
    rule.Cancel();
}

// ---- The rule chosen by hand --------------------------------------------------------------------

void TstCatalogue::handRule_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("accepted");
    // The reason is trimmed and must then have at least six characters. Letters and digits both
    // count.
    QTest::newRow("six letters") << "MÜDÜRÜ" << true;
    QTest::newRow("five letters") << "SAHİB" << false;
    // Blanks around a five-letter reason do not make it long enough.
    QTest::newRow("five letters and blanks") << "  SAHİB  " << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("digits count") << "ODA101" << true;
}

void TstCatalogue::handRule()
{
    QFETCH(QString, reason);
    QFETCH(bool, accepted);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Populate());
    // Rule 7 has POSIND 1 and may be chosen at the till. Rule 8 has POSIND 0 and may not.
    EXEC("INSERT INTO INDTANIM (INDID,INDADI,INDORAN,URUNGRUBU,POSIND) VALUES (7,'PATRON MISAFIRI',50,'Y,',1)");
    EXEC("INSERT INTO INDTANIM (INDID,INDADI,INDORAN,URUNGRUBU,POSIND) VALUES (8,'OTOMATIK',10,'Y,',0)");
    TTestFDM fdm(FSDM->DB);
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("5")));
    QVERIFY(AddLine(fdm, QStringLiteral("K1")));
    const QString key = fdm.tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    ws.prompter()->clear();
    QCOMPARE(discountchoice::ChooseRule(fdm, 7, QStringLiteral("PATRON MISAFIRI"), reason), accepted);
    // Every call, whether accepted or refused, shows exactly one message.
    QCOMPARE(ws.prompter()->messages().size(), 1);
    if (!accepted) {
        QCOMPARE(ws.prompter()->lastMessage(), discountchoice::ReasonTooShortText());
        // A refused reason leaves the bill with no rule, so SECINDID stays 0.
        QCOMPARE(Sql("SELECT SECINDID FROM ADISYON WHERE FISCOUNTER=" + key).toInt(), 0);
        return;
    }
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("PATRON MISAFIRI Seçilmiştir "));
    QCOMPARE(Sql("SELECT SECINDID FROM ADISYON WHERE FISCOUNTER=" + key).toInt(), 7);
    // The trimmed reason is what gets stored.
    QCOMPARE(Sql("SELECT INDSEBEP FROM ADISYON WHERE FISCOUNTER=" + key), reason.trimmed());
    // A rule the till may not choose is refused, the choice stays.
    ws.prompter()->clear();
    // Choosing rule 8 fails and the earlier choice of rule 7 stays on the bill.
    QVERIFY(!discountchoice::ChooseRule(fdm, 8, QStringLiteral("OTOMATIK"), reason));
    QCOMPARE(Sql("SELECT SECINDID FROM ADISYON WHERE FISCOUNTER=" + key).toInt(), 7);
    // "İndirimi Sil", twice: the message each time.
    for (int i = 0; i < 2; ++i) {
        ws.prompter()->clear();
        // Removing succeeds and shows its message even when no rule is left to remove.
        QVERIFY(discountchoice::RemoveRule(fdm));
        QCOMPARE(ws.prompter()->lastMessage(), discountchoice::RemovedText());
        QCOMPARE(Sql("SELECT SECINDID FROM ADISYON WHERE FISCOUNTER=" + key).toInt(), 0);
    }
}

// ---- Members ------------------------------------------------------------------------------------

void TstCatalogue::memberSearch_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QStringList>("found");
    // Dotless ı folds to I, and dotted İ to i, so the search ignores Turkish case.
    QTest::newRow("dotless i folds with I") << "ışık" << "" << QStringList{"IŞIK KAYA"};
    QTest::newRow("dotted İ folds with i") << "İPEK" << "" << QStringList{"ipek demir"};
    QTest::newRow("a quote is a value") << "O'NEIL" << "" << QStringList{"O'NEIL"};
    // The text is bound as a value, so the injected OR does not widen the search and nothing
    // matches.
    QTest::newRow("an injected condition finds nothing") << "x' OR '1'='1" << "" << QStringList{};
    QTest::newRow("by card") << "" << "C-200" << QStringList{"ipek demir"};
    // When both are given only the name is searched. Card C-200 would have found "ipek demir"
    // instead.
    QTest::newRow("the name wins over the card") << "kaya" << "C-200" << QStringList{"IŞIK KAYA"};
}

void TstCatalogue::memberSearch()
{
    QFETCH(QString, name);
    QFETCH(QString, card);
    QFETCH(QStringList, found);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed({"INSERT INTO MISAFIR (ADI,KARTNO,INDORAN) VALUES ('IŞIK KAYA','C-100',10)",
                  "INSERT INTO MISAFIR (ADI,KARTNO,INDORAN) VALUES ('ipek demir','C-200',15)",
                  "INSERT INTO MISAFIR (ADI,KARTNO,INDORAN) VALUES ('İLKER SU','C-300',5)",
                  "INSERT INTO MISAFIR (ADI,KARTNO,INDORAN) VALUES ('O''NEIL','C-400',5)"}));
    const std::optional<discountchoice::MemberSearch> s = discountchoice::MemberCondition(name, card);
    QVERIFY(s);
    // The typed text must not appear inside the SQL condition. It travels only in the bound
    // values.
    QVERIFY(!s->condition.contains(name.isEmpty() ? card : name));
    TDDSet list(FSDM->DB);
    // The condition is placed straight after WHERE with no space added, so it has to begin with
    // its own blank.
    list.CommandText = QStringLiteral("SELECT ADI FROM MISAFIR WHERE") + s->condition + QStringLiteral(" ORDER BY ADI");
    list.Parameters = s->values;
    QString err;
    QVERIFY2(list.Open(&err), qPrintable(err));
    QStringList names;
    for (list.First(); !list.Eof(); list.Next())
        names << list.AsString(QStringLiteral("ADI"));
    QCOMPARE(names, found);
    // A blank name with no card gives no condition at all.
    QVERIFY(!discountchoice::MemberCondition(QStringLiteral("  "), QString()));
}

// The member's rate and name go on the bill; the account linked is the active
// card with the member's card number, never the customer whose key happens to
// be the member's key.
void TstCatalogue::memberTransfer()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Populate());
    // Member 3 has card M-77. The active customer with that card number is 12, while customer 3
    // only shares the number 3. Member 4's card M-88 exists only on cancelled customer 13.
    QVERIFY(Seed({"INSERT INTO MISAFIR (MID,ADI,KARTNO,INDORAN) VALUES (3,'UYE BIR','M-77',20)",
                  "INSERT INTO MISAFIR (MID,ADI,KARTNO,INDORAN) VALUES (4,'UYE IKI','M-88',10)",
                  // Customer 3 shares the member's number only.
                  "INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,IPTAL,INDORAN) VALUES (3,'C3','ALAKASIZ LTD',0,0)",
                  "INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,IPTAL,KARTNO,INDORAN) VALUES (12,'C12','UYE BIR HESABI',0,'M-77',0)",
                  "INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,IPTAL,KARTNO) VALUES (13,'C13','ESKI KART',1,'M-88')"}));
    TTestFDM fdm(FSDM->DB);
    // With no bill open, the transfer is refused.
    QVERIFY(!discountchoice::TransferMember(fdm, 3));   // no bill open
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("5")));
    QVERIFY(AddLine(fdm, QStringLiteral("K1")));
    QVERIFY(AddLine(fdm, QStringLiteral("I1")));
    const QString key = fdm.tAdisyon->AsString(QStringLiteral("FISCOUNTER"));
    QVERIFY(discountchoice::TransferMember(fdm, 3));
    // The account comes from the active customer with the member's card number, which is 12, not
    // the customer with the same id.
    QCOMPARE(Sql("SELECT MUSTERIID FROM ADISYON WHERE FISCOUNTER=" + key).toInt(), 12);
    QCOMPARE(Sql("SELECT MUSTERIKODU FROM ADISYON WHERE FISCOUNTER=" + key), QStringLiteral("C12"));
    QCOMPARE(Sql("SELECT INDORAN FROM ADISYON WHERE FISCOUNTER=" + key).toDouble(), 20.0);
    QCOMPARE(Sql("SELECT MUSTERIADI FROM ADISYON WHERE FISCOUNTER=" + key), QStringLiteral("UYE BIR"));
    // The member's name is also written to TICKETTURU.
    QCOMPARE(Sql("SELECT TICKETTURU FROM ADISYON WHERE FISCOUNTER=" + key), QStringLiteral("UYE BIR"));
    // 120 less 20 %.
    QCOMPARE(Sql("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=" + key).toDouble(), 96.0);
    // A member whose only card is cancelled: no account, never customer 4 or 13.
    QVERIFY(discountchoice::TransferMember(fdm, 4));
    QCOMPARE(Sql("SELECT MUSTERIID FROM ADISYON WHERE FISCOUNTER=" + key).toInt(), 0);
    QCOMPARE(Sql("SELECT INDORAN FROM ADISYON WHERE FISCOUNTER=" + key).toDouble(), 10.0);
    QCOMPARE(Sql("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=" + key).toDouble(), 108.0);
}

// ---- The invoice card ---------------------------------------------------------------------------

void TstCatalogue::customerCard()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Populate());
    EXEC("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,ADRES1,VD,VDNO,IPTAL) VALUES (5,'M5','ESKİ ÜNVAN','ESKİ ADRES','KADIKÖY','111',0)");
    TTestFDM fdm(FSDM->DB);
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("5")));
    TDDSet &b = *fdm.tAdisyon;
    // Only edits the bill row without posting it, so each refusal below can be undone with Cancel.
    auto edit = [&](const QString &code, const QString &title) {
        QVERIFY(b.Edit());
        b.SetValue(QStringLiteral("MUSTERIKODU"), code);
        b.SetValue(QStringLiteral("FUNVANI"), title);
        b.SetValue(QStringLiteral("FADRESI1"), QStringLiteral("Moda Cad. 1"));
        b.SetValue(QStringLiteral("FVD"), QStringLiteral("KADIKÖY"));
        b.SetValue(QStringLiteral("FVDNO"), QStringLiteral("222"));
    };
    // The refusals change nothing.
    edit(QString(), QStringLiteral("X"));
    ws.prompter()->clear();
    // Without a customer code the write is refused before anything is stored.
    QVERIFY(!invoicecard::WriteCustomerCard(fdm));
    QCOMPARE(ws.prompter()->lastMessage(), invoicecard::CodeFirstText());
    b.Cancel();
    edit(QStringLiteral("M5"), QString());
    // With a code but no title it is refused as well. Cancel then drops the edit so the next case
    // starts clean.
    QVERIFY(!invoicecard::WriteCustomerCard(fdm));
    QCOMPARE(ws.prompter()->lastMessage(), invoicecard::NameFirstText());
    b.Cancel();
    // After both refusals only the seeded card exists.
    QCOMPARE(Count(QStringLiteral("MUSTERI")), 1);
    // An existing card is updated from the bill (the edit is posted first).
    edit(QStringLiteral("M5"), QStringLiteral("YENİ ÜNVAN A.Ş."));
    // WriteCustomerCard posts the pending edit, then copies the bill's title and tax number onto
    // the card with code M5.
    QVERIFY(invoicecard::WriteCustomerCard(fdm));
    QCOMPARE(Sql("SELECT UNVAN FROM MUSTERI WHERE MUSTERIID=5"), QStringLiteral("YENİ ÜNVAN A.Ş."));
    QCOMPARE(Sql("SELECT VDNO FROM MUSTERI WHERE MUSTERIID=5"), QStringLiteral("222"));
    QCOMPARE(Sql("SELECT FUNVANI FROM ADISYON WHERE MASANO='5'"), QStringLiteral("YENİ ÜNVAN A.Ş."));
    // A code without a card makes an active card.
    edit(QStringLiteral("M9"), QStringLiteral("YENİ MÜŞTERİ"));
    // An unknown code creates a second card that is active (IPTAL 0) and has a nonzero id.
    QVERIFY(invoicecard::WriteCustomerCard(fdm));
    QCOMPARE(Count(QStringLiteral("MUSTERI")), 2);
    QCOMPARE(Sql("SELECT UNVAN FROM MUSTERI WHERE KODU='M9'"), QStringLiteral("YENİ MÜŞTERİ"));
    QCOMPARE(Sql("SELECT IPTAL FROM MUSTERI WHERE KODU='M9'").toInt(), 0);
    QVERIFY(Sql("SELECT MUSTERIID FROM MUSTERI WHERE KODU='M9'").toInt() != 0);

    // "Karttan Oku" from a customer row, "Listeden Seç" by the key.
    TDDSet card(FSDM->DB);
    card.CommandText = QStringLiteral("SELECT * FROM MUSTERI WHERE MUSTERIID=5");
    QVERIFY(card.Open());
    // FillFromCustomer copies the open customer row into the bill's customer fields.
    QVERIFY(invoicecard::FillFromCustomer(fdm, card));
    QCOMPARE(Sql("SELECT MUSTERIKODU FROM ADISYON WHERE MASANO='5'"), QStringLiteral("M5"));
    QCOMPARE(Sql("SELECT FADRESI1 FROM ADISYON WHERE MASANO='5'"), QStringLiteral("Moda Cad. 1"));
    const int m9 = Sql("SELECT MUSTERIID FROM MUSTERI WHERE KODU='M9'").toInt();
    // LinkCustomer takes the card by id and writes its id and title to the bill.
    QVERIFY(invoicecard::LinkCustomer(fdm, m9));
    QCOMPARE(Sql("SELECT FUNVANI FROM ADISYON WHERE MASANO='5'"), QStringLiteral("YENİ MÜŞTERİ"));
    QCOMPARE(Sql("SELECT MUSTERIID FROM ADISYON WHERE MASANO='5'").toInt(), m9);
}

// ---- The split bill ------------------------------------------------------------------------------

// Food 90, drinks 30, other 0 in three parts: 30, 10 and 0 stored, three
// copies of "AdsBol.RPF"; a part whose printer fails is told and the next
// part still prints.
void TstCatalogue::splitBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Populate());
    TTestFDM fdm(FSDM->DB);
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("5")));
    QVERIFY(AddLine(fdm, QStringLiteral("K1")));
    QVERIFY(AddLine(fdm, QStringLiteral("I1")));
    ChoosingOutputs outputs;
    SetReportOutputs(&outputs);
    const QString folder = ws.folder();
    // The second destination points into a folder that does not exist, so the second part's
    // printing fails.
    outputs.destinations = {QStringLiteral("file:") + folder + QStringLiteral("/p1.prn"),
                            QStringLiteral("file:") + folder + QStringLiteral("/yok/p2.prn"),
                            QStringLiteral("file:") + folder + QStringLiteral("/p3.prn")};
    ws.prompter()->clear();
    // Both yes/no questions are answered yes and the part count typed is 3.
    ws.prompter()->yesNo = {true, true};
    ws.prompter()->inputs = {QStringLiteral("3")};
    QVERIFY(invoicecard::SplitBill(fdm));
    // Each type total is divided by the number of parts: food 90/3 is 30, drink 30/3 is 10, and
    // other 0/3 is 0.
    QCOMPARE(Sql("SELECT YTOPLAM FROM ADISYON WHERE MASANO='5'").toDouble(), 30.0);
    QCOMPARE(Sql("SELECT ITOPLAM FROM ADISYON WHERE MASANO='5'").toDouble(), 10.0);
    QCOMPARE(Sql("SELECT DTOPLAM FROM ADISYON WHERE MASANO='5'").toDouble(), 0.0);
    // A printer is chosen once for each part, three times in all.
    QCOMPARE(outputs.choices, 3);
    QVERIFY(ReadFile(ws.path(QStringLiteral("p1.prn"))).contains("AYRAN"));
    QVERIFY(ReadFile(ws.path(QStringLiteral("p3.prn"))).contains("AYRAN"));
    // The split design file is in place under Tsr after the print.
    QVERIFY(QFile::exists(progfolder::ResolvePath(QStringLiteral("Tsr\\AdsBol.RPF"))));
    // Only the failed part 2 of 3 is reported, and the third part still prints.
    QVERIFY2(ws.prompter()->lastMessage().contains(QStringLiteral("Adisyonun 2/3 Bölümü Yazdırılamadı")),
             qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    QVERIFY(!ws.prompter()->lastMessage().contains(QStringLiteral("1/3")));
    QVERIFY(!ws.prompter()->lastMessage().contains(QStringLiteral("3/3")));
    // The next recalculation of the totals takes them from the lines again.
    QVERIFY(BuiltInPrinting(fdm).CalcTotalsByProductType());
    QCOMPARE(Sql("SELECT YTOPLAM FROM ADISYON WHERE MASANO='5'").toDouble(), 90.0);
}

void TstCatalogue::splitRefusals_data()
{
    QTest::addColumn<QString>("typed");     // null: the count's prompt cancelled
    QTest::addColumn<QString>("said");
    // Counts below 2, including 0 and negatives, get the minimum message.
    QTest::newRow("one part") << "1" << "Bölme İşlemi İçin Hesap Sayısı En Az 2 Olmalıdır";
    QTest::newRow("no parts") << "0" << "Bölme İşlemi İçin Hesap Sayısı En Az 2 Olmalıdır";
    QTest::newRow("negative") << "-3" << "Bölme İşlemi İçin Hesap Sayısı En Az 2 Olmalıdır";
    // A count that is not a number, or is above 99, gets the range message.
    QTest::newRow("not a number") << "iki" << "Hesap Sayısı 2 ile 99 Arasında Bir Tam Sayı Olmalıdır";
    QTest::newRow("too many") << "1000" << "Hesap Sayısı 2 ile 99 Arasında Bir Tam Sayı Olmalıdır";
    // A null input stands for a cancelled prompt. It ends the split with no message.
    QTest::newRow("cancelled") << QString() << "";
}

void TstCatalogue::splitRefusals()
{
    QFETCH(QString, typed);
    QFETCH(QString, said);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Populate());
    TTestFDM fdm(FSDM->DB);
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("5")));
    QVERIFY(AddLine(fdm, QStringLiteral("K1")));
    QVERIFY(BuiltInPrinting(fdm).CalcTotalsByProductType());
    ChoosingOutputs outputs;
    SetReportOutputs(&outputs);
    ws.prompter()->clear();
    ws.prompter()->yesNo = {true, true};
    ws.prompter()->inputs = {typed};
    // Every refusal fails before any printer is chosen, and the totals stay at 90.
    QVERIFY(!invoicecard::SplitBill(fdm));
    QCOMPARE(Sql("SELECT YTOPLAM FROM ADISYON WHERE MASANO='5'").toDouble(), 90.0);
    QCOMPARE(outputs.choices, 0);
    // When no message was shown, this compares an empty string with the empty expectation.
    QCOMPARE(ws.prompter()->messages().isEmpty() ? QString() : ws.prompter()->lastMessage(), said);
}

void TstCatalogue::languageDesigns()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // Language 0 uses ADISYON.RPF, and language n uses ADISYONn.RPF.
    QCOMPARE(invoicecard::LanguageDesign(0), QStringLiteral("ADISYON.RPF"));
    QCOMPARE(invoicecard::LanguageDesign(1), QStringLiteral("ADISYON1.RPF"));
    QCOMPARE(invoicecard::LanguageDesign(2), QStringLiteral("ADISYON2.RPF"));
    QCOMPARE(invoicecard::LanguageCaptions(),
             (QStringList{QStringLiteral("Türkçe"), QStringLiteral("İngilizce"), QStringLiteral("Almanca"), QStringLiteral("Fransızca"),
                          QStringLiteral("Rusça")}));
    // The setting numbered 3 replaces the third caption, at index 2. The number in the setting
    // name counts from 1.
    WriteConfig(QStringLiteral("Dil"), QStringLiteral("Adisyon Yazdırma Dili 3 Seçenek"), QStringLiteral("Arapça"));
    QCOMPARE(invoicecard::LanguageCaptions().at(2), QStringLiteral("Arapça"));
}

QTEST_GUILESS_MAIN(TstCatalogue)
#include "tst_catalogue.moc"
