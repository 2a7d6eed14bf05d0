// The discount table on a bill: which rules a revenue group takes (priorities,
// stacked rules, whole codes of the lists, the hour window, the guest's
// profile, the department, the visits), the all-inclusive zero price, happy
// hour and free lines, the rule chosen by hand, and the totals that follow.
#include "pos/DiscountRules.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QtTest>

namespace {

const QStringList kSeed = {
    kDepartRestoran,
    kDepartBar,
    kWaiterAli,
    "INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('1','YIYECEK')",
    "INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('10','ICECEK')",
    // K1 food (group 1), D1 drink (group 10), A1 free for all-inclusive
    // guests (group 1), N1 without a revenue group, Z1 a complimentary dish.
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,GGRUP,AI) VALUES ('K1','KOFTE','Y',100,'TL','1','1',0)",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,GGRUP,AI) VALUES ('D1','BIRA','I',50,'TL','2','10',0)",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,GGRUP,AI) VALUES ('A1','SU','I',30,'TL','2','1',1)",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,GGRUP,AI) VALUES ('N1','EKMEK','Y',10,'TL','1',NULL,0)",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,GGRUP,AI) VALUES ('Z1','MEZE','Y',0,'TL','1','1',0)",
    // Stays: 501 a guest of agency TUI in group VIP with 3 visits; 502 an
    // all-inclusive guest without an agency; 503 a guest of group VIPX.
    "INSERT INTO CIN (KNO,ODANO,EK2,ACENTA,GRUP,CCTYPE,RGUEST,PAN) VALUES (501,'101','WEB','TUI','GRP1','VIP',3,'BB')",
    "INSERT INTO CIN (KNO,ODANO,EK2,ACENTA,GRUP,CCTYPE,RGUEST,PAN) VALUES (502,'102','WEB',NULL,'GRP1','STD',1,'AI')",
    "INSERT INTO CIN (KNO,ODANO,EK2,ACENTA,GRUP,CCTYPE,RGUEST,PAN) VALUES (503,'103','TEL','TUI2','GRP2','VIPX',5,'BB')",
    "INSERT INTO MISAFIR (MID,ADI,GRUBU,GELISSAYISI) VALUES (77,'UYE','GOLD',12)",
    "INSERT INTO PERSONEL (KODU,ADISOYADI) VALUES ('P01','AHMET')",
};

// A rule: "id;rate;priority;groups" and then optional "column=value" parts.
QString RuleInsert(const QString &spec)
{
    // Splits a spec such as "1;10;1;1,;ACENTA='TUI,'" into id, rate, priority, groups and the
    // extra parts; it needs at least four parts, and "1;10;1;" gives an empty fourth part, so the
    // rule gets empty groups.
    const QStringList p = spec.split(QLatin1Char(';'));
    QStringList columns = {QStringLiteral("INDID"), QStringLiteral("INDADI"), QStringLiteral("INDORAN"), QStringLiteral("ONCELIGI"),
                           QStringLiteral("URUNGRUBU")};
    // The id, rate and priority go in unquoted and the groups are quoted, so "2;30;2;1," becomes
    // (2,'R2',30,2,'1,'), with the rule's name made from 'R' and its id.
    QStringList values = {p.at(0), QStringLiteral("'R") + p.at(0) + QLatin1Char('\''), p.at(1), p.at(2),
                          QLatin1Char('\'') + p.at(3) + QLatin1Char('\'')};
    // Each extra part is split at its first '=' and goes in as written, so it carries its own
    // quotes, as in SAAT1='12:00:00'; no value can hold a ';', since that splits the spec.
    for (int i = 4; i < p.size(); ++i) {
        const int eq = p.at(i).indexOf(QLatin1Char('='));
        columns << p.at(i).left(eq);
        values << p.at(i).mid(eq + 1);
    }
    return QStringLiteral("INSERT INTO INDTANIM (") + columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
           values.join(QLatin1Char(',')) + QLatin1Char(')');
}

// One bill under test: make() must run first, because set(), line() and totalsFollowLines() all
// use the data module it creates and the FISCOUNTER it keeps in key.
struct Bill {
    std::unique_ptr<TFDM> fdm;
    int key = 0;

    // A bill on table 5 with 2 K1, 1 D1, 1 A1, 1 N1 and 1 Z1.
    bool make()
    {
        fdm = std::make_unique<TTestFDM>(FSDM->DB);
        if (!fdm->OpenOrCreateTableBill(QStringLiteral("5")))
            return false;
        // The counter is read once the bill is open, so every later statement in this struct
        // targets only this bill's rows.
        key = fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
        // Stops at the first line that fails. The lines come to K1 2×100=200, D1 50, A1 30, N1 10
        // and Z1 0, a subtotal of 290 before discounts.
        return AddLine(*fdm, QStringLiteral("K1"), 2) && AddLine(*fdm, QStringLiteral("D1")) && AddLine(*fdm, QStringLiteral("A1")) &&
               AddLine(*fdm, QStringLiteral("N1")) && AddLine(*fdm, QStringLiteral("Z1"));
    }
    // Writes header values as stored rows (another workstation, the room
    // window) and reads the bill again.
    bool set(const QString &assignments, const QVariantList &binds = {})
    {
        QString err;
        // Bind values fill the '?' placeholders in the assignments, as with ASAATI=? and a QTime;
        // on failure the error is logged and the bill is not read again.
        if (!FSDM->DB->Execute(QStringLiteral("UPDATE ADISYON SET ") + assignments + QStringLiteral(" WHERE FISCOUNTER=") +
                                   QString::number(key),
                               &err, 0, nullptr, binds)) {
            qWarning() << err;
            return false;
        }
        // The bill is reopened by its counter with no table number, so the module shows the stored
        // header rather than any earlier values it held.
        return fdm->OpenTableBill(QString(), key);
    }
    // "fraction|ids" of the stored line of a product.
    QString line(const QString &code) const
    {
        const QString where = QStringLiteral(" FROM ADSSATIR WHERE FISCOUNTER=") + QString::number(key) +
                              QStringLiteral(" AND URUNKODU=") + SQLQuote(code);
        // The fraction is written with four decimals and joined to the stored ids, so a line with
        // no discount reads "0.0000|" and one with rule 1 at 10 % reads "0.1000|1#".
        const double f = SQLLookupFloat(QStringLiteral("SELECT INDORAN") + where);
        return QString::number(f, 'f', 4) + QLatin1Char('|') + Sql(QStringLiteral("SELECT INDID") + where);
    }
    // The stored total against the stored lines after their discounts.
    bool totalsFollowLines() const
    {
        const QString k = QString::number(key);
        // Each line and its discount are rounded to cents before the subtraction; K1 at 10 % gives
        // ROUND(200,2)-ROUND(20,2)=180.
        const double lines = SQLLookupFloat(QStringLiteral("SELECT SUM(ROUND(ADET*BIRIMFIYAT,2)-ROUND(ADET*BIRIMFIYAT*INDORAN,2)) "
                                                           "FROM ADSSATIR WHERE FISCOUNTER=") + k);
        const double sub = SQLLookupFloat(QStringLiteral("SELECT STOPLAM FROM ADISYON WHERE FISCOUNTER=") + k);
        const double total = SQLLookupFloat(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=") + k);
        const double discount = SQLLookupFloat(QStringLiteral("SELECT INDTOPLAM FROM ADISYON WHERE FISCOUNTER=") + k);
        const double service = SQLLookupFloat(QStringLiteral("SELECT SERVISTUTAR FROM ADISYON WHERE FISCOUNTER=") + k);
        // The comparison is made in whole cents to avoid floating noise: the stored lines must add
        // up to STOPLAM, and STOPLAM minus INDTOPLAM plus SERVISTUTAR must give TOPLAM.
        if (qRound64(lines * 100) != qRound64(sub * 100) || qRound64((sub - discount + service) * 100) != qRound64(total * 100)) {
            qWarning() << "lines" << lines << "STOPLAM" << sub << "TOPLAM" << total;
            return false;
        }
        return true;
    }
};

}  // namespace

class TstDiscountRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function, so working values set by one test do not carry over into the
    // next.
    void init() { ResetWorkingValues(); }
    void lists_data();
    void lists();
    void rulesOnBill_data();
    void rulesOnBill();
    void staleDiscountTakenOff();
    void handChosenRule();
    void handChosenRuleDroppedByBillDiscount();
    void stayLinkedWhileEditing();
    void noRevenueGroups();
};

// ---- Lists as whole codes ----------------------------------------------------------------

void TstDiscountRules::lists_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("has");
    // An empty or blank list puts no limit on the value; the reverse case comes later, where a
    // given list never contains an empty value.
    QTest::newRow("empty list: every value") << "" << "01" << true;
    QTest::newRow("blank list: every value") << "  " << "" << true;
    QTest::newRow("trailing comma") << "Y,I," << "I" << true;
    // Codes are compared whole, so "1" does not match "10," and "10" does not match "1,".
    QTest::newRow("1 is not 10") << "10," << "1" << false;
    QTest::newRow("10 is not 1") << "1," << "10" << false;
    QTest::newRow("01 among 01,03") << "01,03" << "01" << true;
    QTest::newRow("1 is not 01") << "01,03" << "1" << false;
    // Semicolons, slashes and spaces separate codes as commas do, so "05" is found in "01; 03
    // /05".
    QTest::newRow("other separators") << "01; 03 /05" << "05" << true;
    QTest::newRow("letter case") << "vip," << "VIP" << true;
    // Letter case is ignored for Turkish letters too, so "iç" matches "İÇ,".
    QTest::newRow("Turkish letters") << "İÇ," << "iç" << true;
    QTest::newRow("empty value, list given") << "TUI," << "" << false;
    QTest::newRow("no substring") << "VIPX," << "VIP" << false;
}

void TstDiscountRules::lists()
{
    QFETCH(QString, list);
    QFETCH(QString, value);
    QFETCH(bool, has);
    QCOMPARE(discountrules::ListHas(list, value), has);
}

// ---- Rules on a bill --------------------------------------------------------------------------

void TstDiscountRules::rulesOnBill_data()
{
    // In the expected strings, ids taken from the table each end in '#', a rule chosen by hand
    // shows its bare id (see handChosenRule), and an all-inclusive line shows "AI".
    QTest::addColumn<QStringList>("rules");
    QTest::addColumn<QString>("header");      // assignments of the stored bill
    QTest::addColumn<QTime>("opened");
    QTest::addColumn<QStringList>("expected");   // "code=fraction|ids"

    // Links the bill to stay 501 (agency TUI, group VIP, 3 visits), which most of the rows below
    // use.
    const QString stay501 = QStringLiteral("MKNO=501,MODANO='101',MUSTERIKODU='101'");
    const QTime noon(13, 0);
    // Rule 1 has priority 1 and beats rule 2 at priority 2, even though rule 2 has the higher
    // rate; D1 is in group 10 and takes no discount.
    QTest::newRow("lowest priority number wins") << QStringList{"1;10;1;1,", "2;30;2;1,"} << stay501 << noon
                                                 << QStringList{"K1=0.1000|1#", "D1=0.0000|"};
    QTest::newRow("same priority: highest rate") << QStringList{"1;10;1;1,", "2;15;1;1,"} << stay501 << noon
                                                 << QStringList{"K1=0.1500|2#"};
    // The priority-0 rules stack on top of the winning rule: 1-(0.90×0.80×0.95)=0.3160. The ids
    // list rule 1 first and then the stacked rules by rate, 3 (20 %) before 2 (5 %); A1 is also in
    // group 1, so it gets the same.
    QTest::newRow("priority rule with two stacked rules")
        << QStringList{"1;10;1;1,", "2;5;0;1,", "3;20;0;1,"} << stay501 << noon << QStringList{"K1=0.3160|1#3#2#", "A1=0.3160|1#3#2#"};
    QTest::newRow("group 1 does not hit group 10") << QStringList{"1;10;1;1,", "2;25;1;10,"} << stay501 << noon
                                                   << QStringList{"K1=0.1000|1#", "D1=0.2500|2#"};
    QTest::newRow("a rule without groups never applies") << QStringList{"1;10;1;"} << stay501 << noon
                                                         << QStringList{"K1=0.0000|"};
    // The window is checked to the minute: 11:59:59 falls outside it, while 12:00 and 14:00:59
    // fall inside and 14:01 falls outside.
    QTest::newRow("hour window: a second before") << QStringList{"1;10;1;1,;SAAT1='12:00:00';SAAT2='14:00:00'"} << stay501
                                                  << QTime(11, 59, 59) << QStringList{"K1=0.0000|"};
    QTest::newRow("hour window: its first minute") << QStringList{"1;10;1;1,;SAAT1='12:00:00';SAAT2='14:00:00'"} << stay501
                                                   << QTime(12, 0) << QStringList{"K1=0.1000|1#"};
    QTest::newRow("hour window: within its last minute") << QStringList{"1;10;1;1,;SAAT1='12:00:00';SAAT2='14:00:00'"}
                                                         << stay501 << QTime(14, 0, 59) << QStringList{"K1=0.1000|1#"};
    QTest::newRow("hour window: after it") << QStringList{"1;10;1;1,;SAAT1='12:00:00';SAAT2='14:00:00'"} << stay501
                                           << QTime(14, 1) << QStringList{"K1=0.0000|"};
    // A bill opened at 09:05 falls inside the 09:00–10:00 window, so the rule applies.
    QTest::newRow("early morning against a late window") << QStringList{"1;10;1;1,;SAAT1='09:00:00';SAAT2='10:00:00'"}
                                                         << stay501 << QTime(9, 5) << QStringList{"K1=0.1000|1#"};
    QTest::newRow("agency of the guest") << QStringList{"1;10;1;1,;ACENTA='TUI,'", "2;20;1;1,;ACENTA='TUI2,'"} << stay501
                                         << noon << QStringList{"K1=0.1000|1#"};
    // Stay 502 has no agency, so the TUI rule is refused even though it has the better priority,
    // and the rule with an empty agency gives 5 %.
    QTest::newRow("a guest without an agency: only rules without one")
        << QStringList{"1;30;1;1,;ACENTA='TUI,'", "2;5;2;1,;ACENTA=''"} << QStringLiteral("MKNO=502,MODANO='102',MUSTERIKODU='102'")
        << noon << QStringList{"K1=0.0500|2#"};
    QTest::newRow("guest group as a whole code") << QStringList{"1;10;1;1,;MISGRUBU='VIPX,'", "2;20;1;1,;MISGRUBU='VIP,'"}
                                                 << stay501 << noon << QStringList{"K1=0.2000|2#"};
    QTest::newRow("source and reservation group") << QStringList{"1;10;1;1,;KAYNAK='WEB,';REZGRUBU='GRP1,'",
                                                                 "2;40;1;1,;KAYNAK='TEL,'"}
                                                  << stay501 << noon << QStringList{"K1=0.1000|1#"};
    // GELISS asks for an exact number of visits and MINGELISS for a minimum: stay 501 with 3
    // visits meets the first, and stay 503 with 5 visits meets the second.
    QTest::newRow("visits: exactly three") << QStringList{"1;10;1;1,;GELISS=3;MINGELISS=5"} << stay501 << noon
                                           << QStringList{"K1=0.1000|1#"};
    QTest::newRow("visits: five and more") << QStringList{"1;10;1;1,;GELISS=3;MINGELISS=5"}
                                           << QStringLiteral("MKNO=503,MODANO='103',MUSTERIKODU='103'") << noon
                                           << QStringList{"K1=0.1000|1#"};
    // With 3 visits, GELISS=4 does not match, and a MINGELISS of 0 does not count as matching
    // every guest.
    QTest::newRow("visits: four is neither") << QStringList{"1;10;1;1,;GELISS=4;MINGELISS=0"} << stay501 << noon
                                             << QStringList{"K1=0.0000|"};
    // The bill's department matches "01,03"; it does not match "1,02", because codes are compared
    // whole.
    QTest::newRow("department filter: the bill's department")
        << QStringList{"1;10;1;1,;DEPART='01,03'", "2;20;1;1,;DEPART='1,02'"} << stay501 << noon << QStringList{"K1=0.1000|1#"};
    QTest::newRow("department filter: another department")
        << QStringList{"1;10;1;1,;DEPART='01,03'", "2;20;1;1,;DEPART='1,02'"} << stay501 + QStringLiteral(",DEPKODU='02'") << noon
        << QStringList{"K1=0.2000|2#"};
    // Rule 1 ended in 2001 and so is refused; rule 2 began in 2001 with no end date and so
    // applies.
    QTest::newRow("validity days") << QStringList{"1;10;1;1,;SONTARIH='2001-01-01'", "2;20;1;1,;BASTARIH='2001-01-01'"} << stay501
                                   << noon << QStringList{"K1=0.2000|2#"};
    // A rate of 150 is capped, so the stored fraction is 1.0000 and not 1.5.
    QTest::newRow("rates beyond 100 % are 100 %") << QStringList{"1;150;1;1,"} << stay501 << noon << QStringList{"K1=1.0000|1#"};
    // Guest 502 is all-inclusive: at 19:00 the AI product A1 becomes free with "AI" as its id,
    // while at 12:00 it takes the ordinary 10 % rule.
    QTest::newRow("all-inclusive in its window") << QStringList{"1;10;1;1,"} << QStringLiteral("MKNO=502,MODANO='102',MUSTERIKODU='102'")
                                                 << QTime(19, 0) << QStringList{"K1=0.1000|1#", "A1=1.0000|AI"};
    QTest::newRow("all-inclusive outside its window") << QStringList{"1;10;1;1,"}
                                                      << QStringLiteral("MKNO=502,MODANO='102',MUSTERIKODU='102'") << QTime(12, 0)
                                                      << QStringList{"K1=0.1000|1#", "A1=0.1000|1#"};
    QTest::newRow("no revenue group, no discount") << QStringList{"1;10;1;1,"} << stay501 << noon << QStringList{"N1=0.0000|"};
    // Z1 costs 0, so it takes the fraction but adds nothing to the bill; this is checked below.
    QTest::newRow("a free line stays free") << QStringList{"1;10;1;1,"} << stay501 << noon << QStringList{"Z1=0.1000|1#"};
    // A staff bill (type ODENMEZ, customer P01) matches the rule whose reservation group is
    // PERSONEL and not the one for GRP1.
    QTest::newRow("staff") << QStringList{"1;50;1;1,;REZGRUBU='PERSONEL,'", "2;10;1;1,;REZGRUBU='GRP1,'"}
                           << QStringLiteral("TUR='ODENMEZ',MUSTERIKODU='P01',MODANO='P01'") << noon
                           << QStringList{"K1=0.5000|1#"};
    // The member with MID 77 (group GOLD, 12 visits) is reached through OTICKET2; 12 visits meets
    // the minimum of 10.
    QTest::newRow("member card paid at the till") << QStringList{"1;15;1;1,;MISGRUBU='GOLD,';GELISS=10;MINGELISS=10"}
                                                  << QStringLiteral("OTICKET2=77,MODANO='T9999'") << noon
                                                  << QStringList{"K1=0.1500|1#"};
    // A complimentary bill with no linked guest takes no rule at all.
    QTest::newRow("a bill type without guest: nothing") << QStringList{"1;10;1;1,"} << QStringLiteral("TUR='IKRAM'") << noon
                                                        << QStringList{"K1=0.0000|"};
}

void TstDiscountRules::rulesOnBill()
{
    QFETCH(QStringList, rules);
    QFETCH(QString, header);
    QFETCH(QTime, opened);
    QFETCH(QStringList, expected);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    for (const QString &r : std::as_const(rules))
        EXEC(RuleInsert(r));
    Bill bill;
    QVERIFY(bill.make());
    // A line of happy hour keeps its own price and discount.
    EXEC(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,INDORAN,HHOUR) VALUES (%1,'D1',1,40,40,0.25,1)")
             .arg(bill.key));
    // The opening time is bound through '?' and added to the row's header assignments, then the
    // bill is read back from storage.
    QVERIFY(bill.set(header + QStringLiteral(",ASAATI=?"), {opened}));
    bill.fdm->RecalcBillTotals();
    // Cleared so that the check at the end sees only messages raised by Apply.
    ws.prompter()->clear();
    QVERIFY(TDiscountTable(*bill.fdm).Apply());
    for (const QString &e : std::as_const(expected)) {
        const QString code = e.section(QLatin1Char('='), 0, 0);
        QCOMPARE(bill.line(code), e.section(QLatin1Char('='), 1));
    }
    // The happy-hour row inserted above is the only one with HHOUR=1, so Apply must leave its 0.25
    // untouched.
    QCOMPARE(Sql(QStringLiteral("SELECT INDORAN FROM ADSSATIR WHERE HHOUR=1")).toDouble(), 0.25);
    // The free line adds nothing, whatever its discount.
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT ADET*BIRIMFIYAT*(1-INDORAN) FROM ADSSATIR WHERE URUNKODU='Z1'")), 0.0);
    QVERIFY(bill.totalsFollowLines());
    // The open bill shows what is stored.
    const TDDSet &l = *bill.fdm->tAdsSatir;
    // The open module's own K1 row must show the stored fraction, which shows that Apply refreshed
    // the loaded lines and did not only update the database.
    const int k1 = RowOf(bill.fdm->tAdsSatir, QStringLiteral("URUNKODU"), QStringLiteral("K1"));
    QVERIFY(k1 >= 0);
    QCOMPARE(QString::number(l.Value(k1, l.FindField(QStringLiteral("INDORAN"))).toDouble(), 'f', 4),
             bill.line(QStringLiteral("K1")).section(QLatin1Char('|'), 0, 0));
    // Apply must leave the header in browse state, with no edit left pending.
    QCOMPARE(bill.fdm->tAdisyon->GetState(), TDDSet::dsBrowse);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('\n'))));
}

// A rule that no longer matches leaves nothing behind: the table is applied
// again from the start.
void TstDiscountRules::staleDiscountTakenOff()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    EXEC(RuleInsert(QStringLiteral("1;10;1;1,;ACENTA='TUI,'")));
    Bill bill;
    QVERIFY(bill.make());
    QVERIFY(bill.set(QStringLiteral("MKNO=501,MODANO='101',MUSTERIKODU='101',ASAATI=?"), {QTime(13, 0)}));
    QVERIFY(TDiscountTable(*bill.fdm).Apply());
    QCOMPARE(bill.line(QStringLiteral("K1")), QStringLiteral("0.1000|1#"));
    const double discounted = SQLLookupFloat(QStringLiteral("SELECT TOPLAM FROM ADISYON"));
    // Another guest on the bill: the rule of the first no longer holds.
    QVERIFY(bill.set(QStringLiteral("MKNO=503,MODANO='103',MUSTERIKODU='103'")));
    QVERIFY(TDiscountTable(*bill.fdm).Apply());
    QCOMPARE(bill.line(QStringLiteral("K1")), QStringLiteral("0.0000|"));
    // Dropping the rule puts back K1's 20 (10 % of 200) and A1's 3 (10 % of 30), so TOPLAM rises
    // by 23.
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM FROM ADISYON")), discounted + 20 + 3);
    QVERIFY(bill.totalsFollowLines());
    // Applying twice changes nothing.
    QVERIFY(bill.set(QStringLiteral("MKNO=501,MODANO='101',MUSTERIKODU='101'")));
    QVERIFY(TDiscountTable(*bill.fdm).Apply());
    // A second Apply in a row must give the same lines and total as the first.
    QVERIFY(TDiscountTable(*bill.fdm).Apply());
    QCOMPARE(bill.line(QStringLiteral("K1")), QStringLiteral("0.1000|1#"));
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM FROM ADISYON")), discounted);
}

// The rule chosen by hand replaces the table's result on the lines of its
// groups, matched as whole codes.
void TstDiscountRules::handChosenRule()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    EXEC(RuleInsert(QStringLiteral("1;10;1;1,10,")));
    // Rule 7 is marked POSIND and its validity days ended in 2001, yet chosen by hand through
    // SECINDID it still sets K1 to 25 %; D1 in group 10 keeps rule 1's 10 %.
    EXEC(RuleInsert(QStringLiteral("7;25;1;1,;POSIND=1;BASTARIH='2001-01-01';SONTARIH='2001-01-02'")));
    Bill bill;
    QVERIFY(bill.make());
    QVERIFY(bill.set(QStringLiteral("MKNO=501,MODANO='101',MUSTERIKODU='101',SECINDID=7,ASAATI=?"), {QTime(13, 0)}));
    QVERIFY(TDiscountTable(*bill.fdm).Apply());
    QCOMPARE(bill.line(QStringLiteral("K1")), QStringLiteral("0.2500|7"));
    QCOMPARE(bill.line(QStringLiteral("D1")), QStringLiteral("0.1000|1#"));
    QVERIFY(bill.totalsFollowLines());
    // The hand-chosen rule removed: the table's result comes back.
    QVERIFY(bill.set(QStringLiteral("SECINDID=0")));
    QVERIFY(TDiscountTable(*bill.fdm).Apply());
    QCOMPARE(bill.line(QStringLiteral("K1")), QStringLiteral("0.1000|1#"));
    QVERIFY(bill.totalsFollowLines());
}

// A bill-level discount excludes the rule chosen by hand: told once, dropped.
void TstDiscountRules::handChosenRuleDroppedByBillDiscount()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    EXEC(RuleInsert(QStringLiteral("7;25;1;1,")));
    Bill bill;
    QVERIFY(bill.make());
    // INDORAN=10 on the header is a bill-level discount, and it is set alongside the hand-chosen
    // rule 7.
    QVERIFY(bill.set(QStringLiteral("MKNO=501,MODANO='101',MUSTERIKODU='101',SECINDID=7,INDORAN=10,ASAATI=?"), {QTime(13, 0)}));
    ws.prompter()->clear();
    QVERIFY(TDiscountTable(*bill.fdm).Apply());
    // Exactly one message is shown, and the stored SECINDID is cleared to 0.
    QCOMPARE(ws.prompter()->messages(), QStringList{discountrules::HandRuleDroppedText()});
    QCOMPARE(Sql(QStringLiteral("SELECT SECINDID FROM ADISYON")), QStringLiteral("0"));
    // The table's own rule 7 matches group 1 as well.
    QCOMPARE(bill.line(QStringLiteral("K1")), QStringLiteral("0.2500|7#"));
    QVERIFY(bill.totalsFollowLines());
}

// Linking a stay while the bill is being edited applies the table (the
// setting "Folyo Indirimlerini Indirim Tablosundan Hesapla"); the edit stays
// the caller's, with its subtotals, and its post keeps them.
void TstDiscountRules::stayLinkedWhileEditing()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    EXEC(RuleInsert(QStringLiteral("1;10;1;1,")));
    WriteConfig(QStringLiteral("Folyo"), QStringLiteral("Folyo Indirimlerini Indirim Tablosundan Hesapla"), QStringLiteral("1"));
    Bill bill;
    QVERIFY(bill.make());
    // The hook runs the discount table, so setting MKNO inside the edit below triggers Apply while
    // the setting is on.
    bill.fdm->ApplyDiscountTable = [&bill] { TDiscountTable(*bill.fdm).Apply(); };
    QVERIFY(bill.set(QStringLiteral("ASAATI=?"), {QTime(13, 0)}));
    TDDSet &b = *bill.fdm->tAdisyon;
    QVERIFY(b.Edit());
    b.SetValue(QStringLiteral("MKNO"), 501);
    // The caller's edit stays open after the stay is linked, and MODANO is filled from stay 501.
    QCOMPARE(b.GetState(), TDDSet::dsEdit);
    QCOMPARE(b.AsString(QStringLiteral("MODANO")), QStringLiteral("101"));
    QCOMPARE(bill.line(QStringLiteral("K1")), QStringLiteral("0.1000|1#"));
    // K1 200 less 10 % is 180, D1 stays 50, A1 30 less 10 % is 27, N1 is 10 and Z1 is 0, giving
    // 267.
    QCOMPARE(b.AsFloat(QStringLiteral("STOPLAM")), 180.0 + 50 + 27 + 10);
    QVERIFY(b.Post());
    QCOMPARE(Sql(QStringLiteral("SELECT MKNO FROM ADISYON")).toInt(), 501);
    QVERIFY(bill.totalsFollowLines());
}

void TstDiscountRules::noRevenueGroups()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    EXEC(RuleInsert(QStringLiteral("1;10;1;1,")));
    TTestFDM fdm(FSDM->DB);
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("6")));
    QVERIFY(AddLine(fdm, QStringLiteral("N1"), 3));
    // The update has no WHERE clause; this bill is the only one in ADISYON here.
    EXEC(QStringLiteral("UPDATE ADISYON SET MKNO=501,MODANO='101'"));
    QVERIFY(fdm.OpenTableBill(QStringLiteral("6")));
    ws.prompter()->clear();
    QVERIFY(TDiscountTable(fdm).Apply());
    // The only line is N1, which has no revenue group, so Apply gives one message and the total
    // stays 3×10=30.
    QCOMPARE(ws.prompter()->messages(), QStringList{discountrules::NoRevenueGroupsText()});
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM FROM ADISYON")), 30.0);
}

QTEST_GUILESS_MAIN(TstDiscountRules)
#include "tst_discountrules.moc"
