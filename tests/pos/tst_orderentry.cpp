// Order entry: the product menu, product buttons with the quantity box and the
// merge rule, barcodes and scale barcodes, the line operations behind their
// operation passwords, and the stock that follows every change.
#include "core/base/Clock.h"
#include "pos/DepartmentSession.h"
#include "pos/OrderEntry.h"
#include "core/session/Passwords.h"
#include "tests/common/TestSql.h"
#include "tests/common/MoneyChecks.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "pos/TerminalLoginLogic.h"
#include "tests/common/TestEnv.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Message the operation-password checks expect after a wrong or cancelled answer; linePasswords
// and lineChangesAskTheirPasswords both compare the prompter's last message with it.
const QString kNoRights = QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !");

// Rows every Pos::start seeds: a department and a waiter, two product groups, four products with
// stock (KALAN) 100 each, department prices for K1 and T1 only, one option row for K1 and two
// tables. The doubled quotes store the code K'1, the barcode 12345'789012 and the table O'Brien,
// so quotedCodes and the barcode rows reach them as written. Group 'T' of SUTLAC has no URUNGRUP
// row, so only K'1 and K1 belong to YEMEK.
const QStringList kSeed = {
    kDepartRestoran,
    kWaiterAli,
    "INSERT INTO URUNGRUP (KODU,ADI) VALUES ('Y','YEMEK')",
    "INSERT INTO URUNGRUP (KODU,ADI) VALUES ('I','ICECEK')",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN,ADI4,ADI5,HLISTE,BARKOD) "
    "VALUES ('K1','KOFTE','Y',50,'TL','1',100,'1','1',1,'2812345')",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN,ADI4,ADI5,HLISTE,BARKOD) "
    "VALUES ('A1','AYRAN','I',10,'TL','2',100,'0','1',0,'2954321')",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN,ADI4,ADI5,HLISTE,BARKOD) "
    "VALUES ('T1','SUTLAC','T',30,'TL','3',100,'0','0',0,'8690000000001')",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN,ADI4,ADI5,HLISTE,BARKOD) "
    "VALUES ('K''1','KUMPIR','Y',40,'TL','1',100,'0','0',0,'12345''789012')",
    "INSERT INTO UFIYAT (DEPART,URUN,FIYAT) VALUES ('01','K1',50)",
    "INSERT INTO UFIYAT (DEPART,URUN,FIYAT) VALUES ('01','T1',30)",
    "INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('K1','ACILI',0)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,0)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','O''Brien',4,0)",
};

// Holds one workstation's data module, department session and order entry for a test, plus the
// clock it answers with and counters that record the windows the entry would open.
struct Pos {
    std::unique_ptr<TFDM> fdm;
    std::unique_ptr<DepartmentSession> session;
    std::unique_ptr<OrderEntry> entry;
    // Noon today, returned by the clock lambda in start(). The lambda captures this, so
    // complimentaryWindow can move the time through pos.now after the bill is open, and a Pos has
    // to stay where it was started.
    QDateTime now = QDateTime(zclock::Today(), QTime(12, 0, 0));
    // Raised by the ShowOptionsWindow and ShowReturnWindow hooks set in start(), so a test can
    // count the windows without showing any.
    int optionWindows = 0, returnWindows = 0;

    // Builds the objects in dependency order: seed rows first, then the data module and its clock,
    // then the session over it and the entry over both. It succeeds only when the global FDM is
    // this data module.
    bool start()
    {
        // A failed seed returns false, and the ZIVO_POS macro's QVERIFY then ends the test.
        if (!Seed(kSeed))
            return false;
        fdm = std::make_unique<TTestFDM>(FSDM->DB);
        // Every time the data module reads goes through this lambda, so the bill's times follow
        // pos.now.
        fdm->Clock = [this] { return now; };
        session = std::make_unique<DepartmentSession>(fdm.get());
        entry = std::make_unique<OrderEntry>(fdm.get(), session.get());
        // A comma separator makes the keypad's "," key and typed texts such as "2,5" read as 2.5.
        entry->DecimalSeparator = QLatin1Char(',');
        entry->ShowOptionsWindow = [this] { ++optionWindows; };
        entry->ShowReturnWindow = [this] { ++returnWindows; };
        return FDM == fdm.get();
    }
    // lines() and bill() are the open bill's line and bill data sets; the helpers below read a
    // field of a row by index, as a number or as text.
    TDDSet &lines() { return *fdm->tAdsSatir; }
    TDDSet &bill() { return *fdm->tAdisyon; }
    // The bill's FISCOUNTER key, used to build WHERE clauses and the "Fis:" part of audit texts.
    int billKey() { return bill().AsInteger(QStringLiteral("FISCOUNTER")); }
    double line(int row, const char *field) { return lines().Value(row, lines().FindField(QLatin1String(field))).toDouble(); }
    QString text(int row, const char *field) { return lines().Value(row, lines().FindField(QLatin1String(field))).toString(); }
    // Reads the bill again, as another look at the stored rows.
    bool reopen() { return fdm->OpenTableBill(QString(), billKey()); }
};

// Declares both the workspace and the Pos in the caller's scope and stops the test if either fails
// to start; QVERIFY returns from the function, so the macro suits only void test slots.
#define ZIVO_POS(ws, pos)       \
    ZIVO_WORKSPACE(ws);         \
    QVERIFY(ws.start());        \
    Pos pos;                    \
    QVERIFY(pos.start())

// The stored KALAN of a product. The code goes through SQLQuote, so K'1 is looked up as it stands.
double Stock(const QString &code)
{
    return SQLLookupFloat(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU=") + SQLQuote(code));
}

// The quantities of a product on stored lines.
double OnLines(const QString &code)
{
    // Sums ADET over every stored line of any bill, which is why stock checks take 100 less this
    // sum.
    return SQLLookupFloat(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR WHERE URUNKODU=") + SQLQuote(code));
}

void SetPassword(const QString &name, const QString &password)
{
    // An empty password stores an empty value, meaning none is asked; otherwise only its hash is
    // written under the Sistem section.
    WriteConfig(QStringLiteral("Sistem"), name, password.isEmpty() ? QString() : HashPassword(password));
}

// The waiter ALI signs in at the terminal, as the login window does.
bool SignInAli()
{
    // Opens every department row and hands the set to the terminal sign-in for department "01" and
    // waiter "01" with an empty password; only an Accepted result counts as signed in.
    TDDSet departments(FSDM->DB);
    departments.CommandText = QStringLiteral("SELECT * FROM DEPART");
    if (!departments.Open())
        return false;
    return terminallogin::SignIn(TestTill(), QStringLiteral("01"), QStringLiteral("01"), QString(), departments) ==
           terminallogin::Result::Accepted;
}

// What an explicit audit row names as its user: the signed-in user and the workstation.
QString AuditRowUser()
{
    // Builds the user text an audit row is expected to start with: the user code cut to 5
    // characters, then the computer name cut to 8 in brackets. For user ALI that is "ALI("
    // followed by the first eight characters of the computer name and ")".
    return FSDM->UserCode.left(5) + QLatin1Char('(') + CoreValues.ComputerName.left(8) + QLatin1Char(')');
}

// The LOG rows of an operation, as "user|record|change" texts.
QStringList AuditRows(const QString &operation)
{
    // A failed open gives an empty list, the same as no rows, so "no audit row" checks also pass
    // on an unreadable LOG.
    QStringList rows;
    TDDSet ds(FSDM->DB);
    // Ordered by LOGID so rows compare in the order they were written.
    ds.CommandText = QStringLiteral("SELECT [USER],KAYITNO,DEGISIKLIK FROM LOG WHERE ISLEM=") + SQLQuote(operation) +
                     QStringLiteral(" ORDER BY LOGID");
    if (ds.Open())
        for (int r = 0; r < ds.RecordCount(); ++r)
            rows << ds.Value(r, 0).toString() + QLatin1Char('|') + ds.Value(r, 1).toString() + QLatin1Char('|') +
                        ds.Value(r, 2).toString();
    return rows;
}

// The bill's stored lines and the stock, as one text to compare.
QString StoredLinesAndStock()
{
    // Joins the line count, the sums of quantities and unit prices, the sum of all stocks and the
    // bill total with '/'. Any write to lines, prices, stock or the total changes the text, so an
    // equal text before and after shows that a refused change stored nothing.
    return SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")) + QLatin1Char('/') +
           SQLLookup(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR")) + QLatin1Char('/') +
           SQLLookup(QStringLiteral("SELECT SUM(BIRIMFIYAT) FROM ADSSATIR")) + QLatin1Char('/') +
           SQLLookup(QStringLiteral("SELECT SUM(KALAN) FROM URUN")) + QLatin1Char('/') +
           SQLLookup(QStringLiteral("SELECT TOPLAM FROM ADISYON"));
}

}  // namespace

// Test slots; each _data function gives the rows its twin runs once per row.
class TstOrderEntry : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs init before every test function and before every data row, so each row starts
    // from ResetWorkingValues.
    void init() { ResetWorkingValues(); }
    void menuProducts_data();
    void menuProducts();
    void keypad_data();
    void keypad();
    void typedQuantities_data();
    void typedQuantities();
    void pressWithQuantity();
    void pressWithoutOpenBill();
    void mergeRule_data();
    void mergeRule();
    void pressOnChangedBill_data();
    void pressOnChangedBill();
    void pressOnBillChangedElsewhere_data();
    void pressOnBillChangedElsewhere();
    void pressStatements();
    void menuShowsPressedProduct_data();
    void menuShowsPressedProduct();
    void barcodes_data();
    void barcodes();
    void barcodeGrowsCurrentLine();
    void linePasswords_data();
    void linePasswords();
    void deleteRules_data();
    void deleteRules();
    void staleLine_data();
    void staleLine();
    void stockFollowsLines();
    void menuShowsStockAfterReload_data();
    void menuShowsStockAfterReload();
    void pressOnBillMovedElsewhere_data();
    void pressOnBillMovedElsewhere();
    void failedChangeLeavesStock();
    void complimentaryWindow_data();
    void complimentaryWindow();
    void prices_data();
    void prices();
    void lineChangesAskTheirPasswords_data();
    void lineChangesAskTheirPasswords();
    void waiterSessionAuditRows_data();
    void waiterSessionAuditRows();
    void split();
    void personAndOptions();
    void quotedCodes();
    void stockAcrossWorkstations();
    void productSwapsAcrossWorkstations();
};

// ---- Menu --------------------------------------------------------------------------------------

void TstOrderEntry::menuProducts_data()
{
    // group is the ADI of a group row, " HEPSI" and " HIZLI LISTE" with their leading space;
    // priceOnly and byName are written as "0" or "1" config texts.
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("summary");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("priceOnly");
    QTest::addColumn<QString>("byName");
    QTest::addColumn<QStringList>("codes");
    // By name: AYRAN, KOFTE, KUMPIR, SUTLAC gives A1, K1, K'1, T1. By code, K'1 comes before K1
    // because the quote sorts before the digit 1.
    QTest::newRow("all, by name") << " HEPSI" << false << false << "0" << "1" << QStringList{"A1", "K1", "K'1", "T1"};
    QTest::newRow("all, by code") << " HEPSI" << false << false << "0" << "0" << QStringList{"A1", "K'1", "K1", "T1"};
    // Of the seeded products only K1 has HLISTE=1.
    QTest::newRow("quick list") << " HIZLI LISTE" << false << false << "0" << "0" << QStringList{"K1"};
    QTest::newRow("a group") << "YEMEK" << false << false << "0" << "0" << QStringList{"K'1", "K1"};
    QTest::newRow("summary") << " HEPSI" << true << false << "0" << "0" << QStringList{"K1"};
    // Only K1 and A1 were seeded with ADI5='1', the column SetAllProductsActive changes in
    // personAndOptions.
    QTest::newRow("active") << " HEPSI" << false << true << "0" << "0" << QStringList{"A1", "K1"};
    // Only K1 and T1 have UFIYAT rows for department '01'.
    QTest::newRow("priced in the department") << " HEPSI" << false << false << "1" << "0" << QStringList{"K1", "T1"};
}

void TstOrderEntry::menuProducts()
{
    QFETCH(QString, group);
    QFETCH(bool, summary);
    QFETCH(bool, active);
    QFETCH(QString, priceOnly);
    QFETCH(QString, byName);
    QFETCH(QStringList, codes);
    ZIVO_POS(ws, pos);
    // Both settings are written before SetupDepartment and LoadMenuProducts, which run after them
    // in this test.
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Urunler Sadece Fiyat Tanımlanalan Departmanlara Gore Gelsin"), priceOnly);
    WriteConfig(QStringLiteral("Menü"), QStringLiteral("Ürünleri Adına Göre Alfabetik Sırala"), byName);
    pos.session->SetupDepartment();
    // Locate makes the named group current; a group name missing from tUGrup fails the row here.
    QVERIFY(pos.session->tUGrup->Locate(QStringLiteral("ADI"), group));
    pos.session->SummaryChecked = summary;
    pos.session->ActiveChecked = active;
    pos.entry->LoadMenuProducts();
    // Loading the menu must show no message; the join puts any that were shown into the failure
    // text.
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join('|')));
    TDDSet &menu = *pos.fdm->tMenu;
    QStringList got;
    for (int r = 0; r < menu.RecordCount(); ++r)
        got << menu.Value(r, menu.FindField(QStringLiteral("KODU"))).toString();
    QCOMPARE(got, codes);
    // SummaryFilter is filled only when the summary box is checked.
    QCOMPARE(pos.session->SummaryFilter.isEmpty(), !summary);
}

// ---- Quantity box ----------------------------------------------------------------------------------

void TstOrderEntry::keypad_data()
{
    // keys are pressed in order; text is the box's text and quantity what Quantity() reads from
    // it.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("quantity");
    // An empty box reads as one.
    QTest::newRow("empty") << QStringList{} << "" << 1.0;
    QTest::newRow("digits") << QStringList{"1", "2"} << "12" << 12.0;
    QTest::newRow("decimal") << QStringList{"2", ",", "5"} << "2,5" << 2.5;
    QTest::newRow("1,5 key") << QStringList{"1,5"} << "1,5" << 1.5;
    // After the 1,5 key, a further digit leaves the box as it was.
    QTest::newRow("after 1,5 any key") << QStringList{"1,5", "7"} << "1,5" << 1.5;
    // A leading minus gives a negative quantity, the void the keypad path in
    // lineChangesAskTheirPasswords uses.
    QTest::newRow("void") << QStringList{"-", "2"} << "-2" << -2.0;
}

void TstOrderEntry::keypad()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    QFETCH(double, quantity);
    // The keypad needs no data module or session, so both are null here.
    OrderEntry e(nullptr, nullptr);
    e.DecimalSeparator = QLatin1Char(',');
    for (const QString &k : keys)
        e.KeypadPress(k);
    QCOMPARE(e.QuantityText, text);
    QCOMPARE(e.Quantity(), quantity);
    // Clearing brings the quantity back to the one an empty box means.
    e.KeypadClear();
    QCOMPARE(e.Quantity(), 1.0);
}

void TstOrderEntry::typedQuantities_data()
{
    // taken says whether ReadQuantity accepts text; message is the refusal text, empty when taken.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("message");
    const QString bad = QStringLiteral("Geçersiz Bir Rakam Girdiniz");
    const QString limit = QStringLiteral("Adet en fazla 9.999 olabilir.");
    QTest::newRow("empty is one") << "" << true << 1.0 << "";
    QTest::newRow("comma") << "2,5" << true << 2.5 << "";
    QTest::newRow("dot") << "0.25" << true << 0.25 << "";
    QTest::newRow("void") << "-2" << true << -2.0 << "";
    // 9999 is the limit passed to ReadQuantity and is still taken; 10000 is refused.
    QTest::newRow("at the limit") << "9999" << true << 9999.0 << "";
    QTest::newRow("fraction") << "2/3" << false << 0.0 << bad;
    QTest::newRow("two separators") << "1,,5" << false << 0.0 << bad;
    QTest::newRow("sign behind") << "1-" << false << 0.0 << bad;
    QTest::newRow("exponent") << "1e3" << false << 0.0 << bad;
    QTest::newRow("letters") << "iki" << false << 0.0 << bad;
    QTest::newRow("zero") << "0" << false << 0.0 << QStringLiteral("Adet sıfır olamaz.");
    QTest::newRow("zero with decimals") << "0,00" << false << 0.0 << QStringLiteral("Adet sıfır olamaz.");
    QTest::newRow("past the limit") << "10000" << false << 0.0 << limit;
    // The limit holds for the size of a void as well: -10000 is refused like 10000.
    QTest::newRow("void past the limit") << "-10000" << false << 0.0 << limit;
    // Long digit runs are refused with the limit message, not the invalid-number one.
    QTest::newRow("twelve digits") << "999999999999" << false << 0.0 << limit;
    QTest::newRow("seventeen digits") << "12345678901234567" << false << 0.0 << limit;
}

// What the quantity box takes, and what it refuses (with the text shown);
// a refused quantity adds nothing and stays in the box to be put right.
void TstOrderEntry::typedQuantities()
{
    QFETCH(QString, text);
    QFETCH(bool, taken);
    QFETCH(double, quantity);
    QFETCH(QString, message);
    // ok starts as the opposite of the expected answer, so the compare proves ReadQuantity writes
    // it in both directions.
    bool ok = !taken;
    QString why;
    // A refused text reads as 0 with ok false and its reason in why.
    QCOMPARE(OrderEntry::ReadQuantity(text, 9999, &ok, &why), quantity);
    QCOMPARE(ok, taken);
    QCOMPARE(why, message);

    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    e.SetQuantityText(text);
    const OrderEntry::Result r = e.PressProduct(QStringLiteral("K1"));
    if (taken) {
        QCOMPARE(r, OrderEntry::Result::Added);
        // Worked example: "2,5" adds a line of 2.5, takes 2.5 from stock (97.5) and makes the
        // total 2.5 x 50 = 125.
        QCOMPARE(OnLines(QStringLiteral("K1")), quantity);
        QCOMPARE(Stock(QStringLiteral("K1")), 100.0 - quantity);
        QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM FROM ADISYON")), quantity * 50);
    } else {
        QCOMPARE(r, OrderEntry::Result::Failed);
        QCOMPARE(ws.prompter()->lastMessage(), message);
        QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")).toInt(), 0);
        QCOMPARE(Stock(QStringLiteral("K1")), 100.0);
        // A refused text stays in the box for the user to correct.
        QCOMPARE(e.QuantityText, text);
        // The same rule when the quantity is typed into a line.
        e.KeypadClear();
        QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
        QVERIFY(!e.WriteLineField(QStringLiteral("ADET"), text));
        QCOMPARE(ws.prompter()->lastMessage(), message);
        QCOMPARE(OnLines(QStringLiteral("K1")), 1.0);
        QCOMPARE(Stock(QStringLiteral("K1")), 99.0);
    }
}

// ---- Product buttons -----------------------------------------------------------------------------------

void TstOrderEntry::pressWithQuantity()
{
    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    // 3 in the box: a new line of 3, the box emptied.
    e.SetQuantityText(QStringLiteral("3"));
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    // A fresh bill gets one line, holding the box's 3 at K1's price of 50.
    QCOMPARE(pos.lines().RecordCount(), 1);
    QCOMPARE(pos.line(0, "ADET"), 3.0);
    QCOMPARE(pos.line(0, "BIRIMFIYAT"), 50.0);
    QVERIFY(e.QuantityText.isEmpty());
    // The table has an order; the bill's total follows.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='1'")).toInt(), 1);
    // 3 x 50 = 150 stored as the bill's TOPLAM.
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM FROM ADISYON")), 150.0);
    // 3 again onto the unsent line: it grows by 3 and the box keeps 3.
    e.SetQuantityText(QStringLiteral("3"));
    // The press grows the unsent K1 line instead of making a second one.
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Merged);
    QCOMPARE(pos.lines().RecordCount(), 1);
    QCOMPARE(pos.line(0, "ADET"), 6.0);
    QCOMPARE(e.QuantityText, QStringLiteral("3"));
    QCOMPARE(pos.bill().AsFloat(QStringLiteral("TOPLAM")), 300.0);
    // 100 less 3 and 3 more gives 94.
    QCOMPARE(Stock(QStringLiteral("K1")), 94.0);
    // The options window follows a new line of a product with options.
    e.ShowOptionsOnAdd = true;
    e.KeypadClear();
    QCOMPARE(e.PressProduct(QStringLiteral("A1")), OrderEntry::Result::Added);
    QCOMPARE(pos.optionWindows, 0);
    // With merging off the second K1 press makes a new line instead of growing the line of 6, and
    // that new line opens the window. The three lines are K1 6, A1 1 and K1 1, since the box was
    // cleared at the start of this part.
    e.MergeSameProducts = false;
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    QCOMPARE(pos.optionWindows, 1);
    QCOMPARE(pos.lines().RecordCount(), 3);
    // An unknown product is refused; nothing changes.
    QCOMPARE(e.PressProduct(QStringLiteral("NOPE")), OrderEntry::Result::Failed);
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz."));
    QCOMPARE(pos.lines().RecordCount(), 3);
}

void TstOrderEntry::pressWithoutOpenBill()
{
    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    DepartmentSession &s = *pos.session;
    // Table service: the work page (the table map), nothing added.
    QSignalSpy page(&s, &DepartmentSession::PageRequested);
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::NoBill);
    QCOMPARE(page.last().at(0).toInt(), 0);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")).toInt(), 0);
    QCOMPARE(Stock(QStringLiteral("K1")), 100.0);
    // Fast sale: the waiter's standing bill is made.
    TestTill().TableServiceMode = false;
    TestTill().WaiterCode = QStringLiteral("01");
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    QCOMPARE(pos.bill().AsString(QStringLiteral("MASANO")), QStringLiteral("01"));
    QCOMPARE(pos.bill().AsString(QStringLiteral("GARSONKODU")), QStringLiteral("01"));
    // A closed bill in table service: the message, the bill closed.
    TestTill().TableServiceMode = true;
    // A table number with a Z prefix is how these tests mark a closed bill.
    EXEC(QStringLiteral("UPDATE ADISYON SET MASANO='Z01'"));
    QVERIFY(pos.reopen());
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::ClosedBill);
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Kapanmış Çekte Değişiklik Yapılamaz."));
    // The refused press also closes the bill's data set.
    QVERIFY(!pos.bill().Active());
    // Only the fast-sale press took stock, so 99 remains.
    QCOMPARE(Stock(QStringLiteral("K1")), 99.0);
}

void TstOrderEntry::mergeRule_data()
{
    // change is a SET clause applied to every stored line between the two presses; each non-empty
    // one makes the first line differ from a plain line of 1 at 50, so the second press starts a
    // new line.
    QTest::addColumn<QString>("change");   // made to the first line before the second press
    QTest::addColumn<bool>("mergeOn");
    QTest::addColumn<bool>("merged");
    // With no change and merging on, the second press grows the line to 2.
    QTest::newRow("same line") << "" << true << true;
    QTest::newRow("switch off") << "" << false << false;
    QTest::newRow("sent") << "SIP=1" << true << false;
    QTest::newRow("printed") << "YAZ=1" << true << false;
    QTest::newRow("free") << "BIRIMFIYAT=0,ACIKLAMA='IKRAM'" << true << false;
    QTest::newRow("free by discount") << "INDORAN=1" << true << false;
    // A line of -1 with the void text stays as it is and a new line of 1 is made.
    QTest::newRow("voided") << "ADET=-1,ACIKLAMA=' I P T A L '" << true << false;
    QTest::newRow("down to nothing") << "ADET=0" << true << false;
    QTest::newRow("other price") << "BIRIMFIYAT=45" << true << false;
    QTest::newRow("with a note") << "ACIKLAMA=' +ACILI'" << true << false;
    QTest::newRow("other person") << "H=2" << true << false;
    QTest::newRow("happy-hour line") << "HHOUR=1" << true << false;
}

void TstOrderEntry::mergeRule()
{
    QFETCH(QString, change);
    QFETCH(bool, mergeOn);
    QFETCH(bool, merged);
    ZIVO_POS(ws, pos);
    // The merge switch is read by LoadStartSettings below, so it is written first.
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Aynı Ürünleri Tek Satırda Birlestir"), mergeOn ? "1" : "0");
    OrderEntry &e = *pos.entry;
    e.LoadStartSettings();
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    if (!change.isEmpty()) {
        EXEC(QStringLiteral("UPDATE ADSSATIR SET ") + change);
        // The view is read again so the press sees the changed line.
        QVERIFY(pos.reopen());
    }
    // Only one line exists here, so row 0 is the line made by the first press.
    const double first = pos.line(0, "ADET");
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), merged ? OrderEntry::Result::Merged : OrderEntry::Result::Added);
    QVERIFY(pos.reopen());
    QCOMPARE(pos.lines().RecordCount(), merged ? 1 : 2);
    if (merged) {
        QCOMPARE(pos.line(0, "ADET"), 2.0);
    } else {
        // The other line is untouched; the new one is a plain line of 1.
        const int old = pos.lines().Value(0, pos.lines().FindField("COUNTER")).toInt() <
                                pos.lines().Value(1, pos.lines().FindField("COUNTER")).toInt()
                            ? 0
                            : 1;
        QCOMPARE(pos.line(old, "ADET"), first);
        QCOMPARE(pos.line(1 - old, "ADET"), 1.0);
        QCOMPARE(pos.line(1 - old, "BIRIMFIYAT"), 50.0);
    }
    // Each press took one from stock.
    QCOMPARE(Stock(QStringLiteral("K1")), 100 - 1 - 1.0);
}

// Another workstation changed the bill's lines after this one read them: the
// press merges by the stored lines, and the view and the totals follow them.
// A change by a writer that keeps no sums marks them unknown (SATIRNET null),
// as the program's own such writers do.
void TstOrderEntry::pressOnChangedBill_data()
{
    // Statements run as another workstation between the first and second press.
    QTest::addColumn<QStringList>("elsewhere");
    QTest::addColumn<int>("person");    // of the press (the first press: person 2)
    QTest::addColumn<bool>("merged");
    QTest::addColumn<int>("lines");      // stored and shown after the press
    QTest::addColumn<double>("unsent");  // the quantity of the last unsent line
    // Marks the bill's line sums as unknown, as a writer that keeps no sums would.
    const QString unknown = QStringLiteral("UPDATE ADISYON SET SATIRNET=NULL");
    // Adds an unsent, unprinted K1 line of 2 for person 2 to the bill.
    const QString another = QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,H,INDORAN,HHOUR) "
                                           "SELECT FISCOUNTER,'K1',2,50,100,0,0,2,0,0 FROM ADISYON");
    // The stored line is 3, so merging gives 4 and one line.
    QTest::newRow("raised") << QStringList{QStringLiteral("UPDATE ADSSATIR SET ADET=3"), unknown} << 2 << true << 1 << 4.0;
    // The stored line's H is now 0 and the second press is for person 0, so it merges onto it: 1 +
    // 1 = 2.
    QTest::newRow("person changed, sums alike") << QStringList{QStringLiteral("UPDATE ADSSATIR SET H=0")} << 0 << true << 1 << 2.0;
    QTest::newRow("sent, sums alike") << QStringList{QStringLiteral("UPDATE ADSSATIR SET SIP=1")} << 2 << false << 2 << 1.0;
    QTest::newRow("printed, sums alike") << QStringList{QStringLiteral("UPDATE ADSSATIR SET YAZ=1")} << 2 << false << 2 << 1.0;
    QTest::newRow("repriced") << QStringList{QStringLiteral("UPDATE ADSSATIR SET BIRIMFIYAT=45"), unknown} << 2 << false << 2 << 1.0;
    // With the first line sent, the press grows the inserted line of 2 to 3; there are two stored
    // lines.
    QTest::newRow("added after the first was sent")
        << QStringList{QStringLiteral("UPDATE ADSSATIR SET SIP=1"), another, unknown} << 2 << true << 2 << 3.0;
    QTest::newRow("added, sums alike") << QStringList{QStringLiteral("UPDATE ADSSATIR SET SIP=1"), another} << 2 << true << 2 << 3.0;
    // With the line gone, the press makes a new line of 1, the only line.
    QTest::newRow("deleted") << QStringList{QStringLiteral("DELETE FROM ADSSATIR"), unknown} << 2 << false << 1 << 1.0;
}

void TstOrderEntry::pressOnChangedBill()
{
    QFETCH(QStringList, elsewhere);
    QFETCH(int, person);
    QFETCH(bool, merged);
    QFETCH(int, lines);
    QFETCH(double, unsent);
    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    // The first press makes a line for person 2; the second press's person comes from the row.
    e.PersonText = QStringLiteral("2");
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    for (const QString &sql : elsewhere)
        EXEC(sql);
    // The second press's person is set after the other workstation's statements have run.
    e.PersonText = QString::number(person);
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), merged ? OrderEntry::Result::Merged : OrderEntry::Result::Added);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join('|')));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")).toInt(), lines);
    // last is the newest unsent, unprinted line, the one the second press made or grew.
    const int last =
        SQLLookup(QStringLiteral("SELECT MAX(COUNTER) FROM ADSSATIR WHERE COALESCE(SIP,0)=0 AND COALESCE(YAZ,0)=0")).toInt();
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE COUNTER=") + QString::number(last)), unsent);
    // The view shows the stored lines, the merged one as stored.
    QCOMPARE(pos.lines().RecordCount(), lines);
    QVERIFY(pos.lines().Locate(QStringLiteral("COUNTER"), last));
    QCOMPARE(pos.lines().AsFloat(QStringLiteral("ADET")), unsent);
    QCOMPARE(pos.lines().AsInteger(QStringLiteral("H")), person);
    // The totals are the stored lines'.
    const double total = SQLLookupFloat(QStringLiteral("SELECT SUM(ADET*BIRIMFIYAT) FROM ADSSATIR"));
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM FROM ADISYON")), total);
    QCOMPARE(pos.bill().AsFloat(QStringLiteral("TOPLAM")), total);
}

// Another workstation changed the bill's row after this one read it: the
// press reads under the lock what it decides on (the state, the type, the
// rates, the totals and payments) and refuses a bill closed meanwhile, prices
// by the stored type and totals with the stored rate; the columns it does not
// decide on stay as the other workstation left them.
void TstOrderEntry::pressOnBillChangedElsewhere_data()
{
    // elsewhere changes the bill row after the first press; column and value name a column of the
    // stored bill and the value it must keep.
    QTest::addColumn<QStringList>("elsewhere");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("column");   // of the stored bill, as the other workstation left it
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("lines");     // the stored lines' amounts afterwards
    QTest::addColumn<double>("total");     // the stored total afterwards
    const int merged = int(OrderEntry::Result::Merged);
    // The bill is closed meanwhile: the press fails and TOPLAM stays at the first line's 50.
    QTest::newRow("closed") << QStringList{QStringLiteral("UPDATE ADISYON SET MASANO='Z1'")}
                            << int(OrderEntry::Result::Failed) << "MASANO" << "Z1" << 50.0 << 50.0;
    QTest::newRow("persons and name") << QStringList{QStringLiteral("UPDATE ADISYON SET KISI=6,MUSTERIADI='ZEYNEP'")} << merged
                                      << "MUSTERIADI" << "ZEYNEP" << 100.0 << 100.0;
    QTest::newRow("part paid") << QStringList{QStringLiteral("UPDATE ADISYON SET OKK=50")} << merged << "OKK" << "50" << 100.0
                               << 100.0;
    // The lines sum to 100, and with INDORAN 10 the total is 100 less 10%, that is 90.
    QTest::newRow("discount rate") << QStringList{QStringLiteral("UPDATE ADISYON SET INDORAN=10")} << merged << "INDORAN" << "10"
                                   << 100.0 << 90.0;
    QTest::newRow("made a staff bill")
        << QStringList{QStringLiteral("UPDATE URUN SET MALIYET=20 WHERE KODU='K1'"), QStringLiteral("UPDATE ADISYON SET TUR='PERSONEL'")}
        << int(OrderEntry::Result::Added) << "TUR" << "PERSONEL" << 70.0 << 70.0;
}

void TstOrderEntry::pressOnBillChangedElsewhere()
{
    QFETCH(QStringList, elsewhere);
    QFETCH(int, result);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(double, lines);
    QFETCH(double, total);
    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    // Makes a non-sale bill price products at cost, the case the staff-bill row checks.
    pos.fdm->CostPriceOnNonSale = true;
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    // The bill's key is read before the other workstation's statements run.
    const QString where = QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=") + QString::number(pos.billKey());
    for (const QString &sql : elsewhere)
        EXEC(sql);
    QCOMPARE(int(e.PressProduct(QStringLiteral("K1"))), result);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ") + column + where), value);
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM") + where), total);
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT SUM(TUTAR) FROM ADSSATIR")), lines);
    const bool refused = result == int(OrderEntry::Result::Failed);
    // A refused press leaves the first press's 99; otherwise two presses give 98.
    QCOMPARE(Stock(QStringLiteral("K1")), refused ? 99.0 : 98.0);
    // Refused: told, and the closed bill put away; otherwise shown as stored.
    QCOMPARE(ws.prompter()->messages().isEmpty(), !refused);
    QCOMPARE(pos.bill().Active(), !refused);
    if (!refused)
        QCOMPARE(pos.bill().AsFloat(QStringLiteral("TOPLAM")), total);
}

// A press sends each statement once: the bill locked and read, the product,
// the product's unsent lines (locked with the bill, and on the server row by
// row), then the writes. A merged line is not read again before it grows; the
// table's state is written with bound values, as a text of its own.
void TstOrderEntry::pressStatements()
{
    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    pos.session->SetupDepartment();
    QVERIFY(pos.session->tUGrup->Locate(QStringLiteral("ADI"), QStringLiteral(" HEPSI")));
    e.LoadMenuProducts();
    QVERIFY(pos.fdm->tMenu->RecordCount() > 0);
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    QStringList seen;
    // The current hook is kept and put back below, so statements after the two presses are not
    // recorded.
    auto previous = FSDM->DB->WillExecute;
    // simplified() collapses whitespace, so prefix checks do not depend on line breaks in the
    // statements.
    FSDM->DB->WillExecute = [&](TRivuvezDB &, const QString &s) { seen << s.simplified(); };
    // A1 has no line yet, so this press records the statements of a new line; the K1 press after
    // it grows the line made at the start.
    QCOMPARE(e.PressProduct(QStringLiteral("A1")), OrderEntry::Result::Added);
    const QStringList adding = seen;
    seen.clear();
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Merged);
    const QStringList merging = seen;
    FSDM->DB->WillExecute = previous;
    // The lock clause comes from the database object, so the checks hold whatever text the server
    // uses.
    const QString lock = FSDM->DB->LockRowsClause();
    // Counts the recorded statements that begin with text.
    const auto starts = [](const QStringList &all, const QString &text) {
        return int(std::count_if(all.begin(), all.end(), [&](const QString &s) { return s.startsWith(text); }));
    };
    for (const QStringList &press : {adding, merging}) {
        const QString all = press.join(QLatin1Char('\n'));
        // The first statement reads the bill under the row lock.
        QVERIFY2(press.value(0).contains(QLatin1String("FROM [ADISYON] WHERE")) && press.value(0).endsWith(lock), qPrintable(all));
        // Under the lock only what the press decides on, not the whole row.
        QVERIFY2(press.value(0).contains(QLatin1String("[MASANO]")) && press.value(0).contains(QLatin1String("[SATIRNET]")) &&
                     !press.value(0).contains(QLatin1String("[KISI]")),
                 qPrintable(all));
        // The menu's row shows what the press read and wrote: not read again.
        QVERIFY2(starts(press, QStringLiteral("SELECT [KODU]")) == 0, qPrintable(all));
        // The product is read once, and its unsent lines once, under the lock.
        QVERIFY2(starts(press, QStringLiteral("SELECT DOVIZ,FIYAT")) == 1, qPrintable(all));
        QVERIFY2(starts(press, QStringLiteral("SELECT COUNTER,ADET")) == 1, qPrintable(all));
        QVERIFY2(press.filter(QStringLiteral("SELECT COUNTER,ADET")).value(0).endsWith(lock), qPrintable(all));
        QVERIFY2(starts(press, QStringLiteral("SELECT URUNKODU,ADET,BIRIMFIYAT,YAZ,SIP")) == 0, qPrintable(all));
        // The totals by the bill's key (the lock keeps its row as read).
        QVERIFY2(starts(press, QStringLiteral("UPDATE ADISYON SET ")) == 1 && starts(press, QStringLiteral("UPDATE [ADISYON]")) == 0,
                 qPrintable(all));
        QVERIFY2(press.filter(QStringLiteral("UPDATE ADISYON SET ")).value(0).endsWith(QLatin1String(" WHERE FISCOUNTER=?")),
                 qPrintable(all));
        // Exactly one stock update per press.
        QVERIFY2(starts(press, QStringLiteral("UPDATE URUN SET KALAN")) == 1, qPrintable(all));
        // The stock row, which every till selling the product updates, is
        // written last: locked only until the commit that follows.
        QVERIFY2(press.last().startsWith(QStringLiteral("UPDATE URUN SET KALAN")), qPrintable(all));
    }
    // The table's state is written only when a line is added, with its values bound.
    QVERIFY2(adding.contains(QStringLiteral("UPDATE MASALAR SET STATU = 1 WHERE MASANO=? AND DEPART = ?")),
             qPrintable(adding.join(QLatin1Char('\n'))));
    QCOMPARE(starts(adding, QStringLiteral("INSERT INTO [ADSSATIR]")), 1);
    QCOMPARE(starts(merging, QStringLiteral("UPDATE [ADSSATIR] SET [ADET]")), 1);
    // Lock, product, the product's unsent lines, the line, the totals, (a
    // new line) the table, the stock: nothing more.
    QCOMPARE(adding.size(), 7);
    QCOMPARE(merging.size(), 6);
    // What was written is what a count of the stored lines gives.
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE URUNKODU='K1'")), 2.0);
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM FROM ADISYON")),
             SQLLookupFloat(QStringLiteral("SELECT SUM(ADET*BIRIMFIYAT) FROM ADSSATIR")));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='1'")).toInt(), 1);
}

// After a press the menu shows the product as stored: its stock, and the
// name, price and cost another workstation gave it meanwhile.
void TstOrderEntry::menuShowsPressedProduct_data()
{
    QTest::addColumn<bool>("merge");
    QTest::newRow("new line") << false;
    QTest::newRow("onto a line") << true;
}

void TstOrderEntry::menuShowsPressedProduct()
{
    QFETCH(bool, merge);
    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    pos.session->SetupDepartment();
    QVERIFY(pos.session->tUGrup->Locate(QStringLiteral("ADI"), QStringLiteral(" HEPSI")));
    e.LoadMenuProducts();
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    // In the merge row a first A1 press makes the line the second one grows.
    if (merge)
        QCOMPARE(e.PressProduct(QStringLiteral("A1")), OrderEntry::Result::Added);
    // The other workstation renames A1, gives it a cost, takes 5 from its stock and, in the
    // new-line row only, changes its price.
    EXEC(QStringLiteral("UPDATE URUN SET ADI='AYRAN 2',MALIYET=4,KALAN=KALAN-5") + (merge ? QString() : QStringLiteral(",FIYAT=12")) +
         QStringLiteral(" WHERE KODU='A1'"));
    QCOMPARE(e.PressProduct(QStringLiteral("A1")), merge ? OrderEntry::Result::Merged : OrderEntry::Result::Added);
    TDDSet &menu = *pos.fdm->tMenu;
    QVERIFY(menu.Locate(QStringLiteral("KODU"), QStringLiteral("A1")));
    QCOMPARE(menu.AsString(QStringLiteral("ADI")), QStringLiteral("AYRAN 2"));
    QCOMPARE(menu.AsFloat(QStringLiteral("MALIYET")), 4.0);
    // The menu shows the stored price: 10 where it was not changed, 12 where it was.
    QCOMPARE(menu.AsFloat(QStringLiteral("FIYAT")), merge ? 10.0 : 12.0);
    QCOMPARE(menu.AsFloat(QStringLiteral("KALAN")), Stock(QStringLiteral("A1")));
    // Merge row: 100 - 1 - 5 - 1 = 93; new-line row: 100 - 5 - 1 = 94.
    QCOMPARE(Stock(QStringLiteral("A1")), merge ? 93.0 : 94.0);
    // The menu row is left in browse state, not in an edit.
    QCOMPARE(menu.GetState(), TDDSet::dsBrowse);
}

// ---- Barcodes -------------------------------------------------------------------------------------------

void TstOrderEntry::barcodes_data()
{
    // scale turns on the scale-barcode setting and minLength is the minimum barcode length; both
    // are read by LoadStartSettings.
    QTest::addColumn<bool>("scale");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("product");
    QTest::addColumn<double>("quantity");
    const int added = int(OrderEntry::Result::Added), ignored = int(OrderEntry::Result::Ignored),
              notFound = int(OrderEntry::Result::NotFound);
    // With the scale setting on, the first seven characters 2812345 are K1's barcode and a 28 code
    // adds a quantity of one.
    QTest::newRow("28: quantity 1") << true << 13 << "2812345987654" << added << "K1" << 1.0;
    // A 29 code's product is in its first seven characters and its quantity in the last six digits
    // read as ten-thousandths: 012345 gives 1.2345 and 010000 gives 1.0.
    QTest::newRow("29: ten-thousandths") << true << 13 << "2954321012345" << added << "A1" << 1.2345;
    QTest::newRow("29: a whole kilo") << true << 13 << "2954321010000" << added << "A1" << 1.0;
    QTest::newRow("29: quantity not digits") << true << 13 << "29543210A2345" << ignored << "" << 0.0;
    // A 13-character code with another prefix is looked up as a whole barcode, T1's here.
    QTest::newRow("other 13 as it is") << true << 13 << "8690000000001" << added << "T1" << 1.0;
    QTest::newRow("12 characters, length 13") << true << 13 << "295432101234" << ignored << "" << 0.0;
    QTest::newRow("12 characters, length 12") << true << 12 << "295432101234" << ignored << "" << 0.0;
    QTest::newRow("14 characters") << true << 13 << "29543210123456" << ignored << "" << 0.0;
    // 2899999 matches no product, so the scan is reported as not found.
    QTest::newRow("28: unknown product") << true << 13 << "2899999000001" << notFound << "" << 0.0;
    QTest::newRow("no scale: whole text") << false << 13 << "8690000000001" << added << "T1" << 1.0;
    // Without the scale setting a 28 code is looked up whole and matches nothing.
    QTest::newRow("no scale: 28 not cut") << false << 13 << "2812345987654" << notFound << "" << 0.0;
    QTest::newRow("no scale: too short") << false << 13 << "869000000000" << ignored << "" << 0.0;
    // With the minimum at 7 a product's own seven-character barcode is taken.
    QTest::newRow("no scale: short product code") << false << 7 << "2812345" << added << "K1" << 1.0;
    // The stored barcode holds a quote and is found as typed.
    QTest::newRow("quote in the barcode") << false << 12 << "12345'789012" << added << "K'1" << 1.0;
}

void TstOrderEntry::barcodes()
{
    QFETCH(bool, scale);
    QFETCH(int, minLength);
    QFETCH(QString, barcode);
    QFETCH(int, result);
    QFETCH(QString, product);
    QFETCH(double, quantity);
    ZIVO_POS(ws, pos);
    // Written before LoadStartSettings, which reads them.
    WriteConfig(QStringLiteral("Barkod"), QStringLiteral("Barkodlu Terazi Entegrasyonu"), scale ? "1" : "0");
    WriteConfig(QStringLiteral("Barkod"), QStringLiteral("Barkod Uzunlugu"), QString::number(minLength));
    OrderEntry &e = *pos.entry;
    e.LoadStartSettings();
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    QSignalSpy notFoundSpy(&e, &OrderEntry::BarcodeNotFound);
    QSignalSpy taken(&e, &OrderEntry::BarcodeTaken);
    // Earlier messages are cleared so only this scan's are compared.
    ws.prompter()->clear();
    QCOMPARE(int(e.ScanBarcode(barcode)), result);
    const bool unknown = result == int(OrderEntry::Result::NotFound);
    QCOMPARE(notFoundSpy.count(), unknown ? 1 : 0);
    // An unknown barcode is told with the warning sound, the scan as it was
    // read; an ignored one (too short, not a scale code) says nothing.
    QCOMPARE(ws.prompter()->messages(), unknown ? QStringList{OrderEntry::UnknownBarcodeText(barcode)} : QStringList());
    QCOMPARE(ws.prompter()->beeps, unknown ? 1 : 0);
    if (result != int(OrderEntry::Result::Added)) {
        QCOMPARE(pos.lines().RecordCount(), 0);
        QCOMPARE(taken.count(), 0);
        return;
    }
    QCOMPARE(taken.count(), 1);
    QCOMPARE(pos.lines().RecordCount(), 1);
    QCOMPARE(pos.text(0, "URUNKODU"), product);
    QCOMPARE(pos.line(0, "ADET"), quantity);
    // A scanned line gets H 0.
    QCOMPARE(pos.line(0, "H"), 0.0);
    QVERIFY(e.QuantityText.isEmpty());
    // A barcode takes from stock like a product button.
    QVERIFY(qAbs(Stock(product) - (100 - quantity)) < 1e-9);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join('|')));
}

void TstOrderEntry::barcodeGrowsCurrentLine()
{
    ZIVO_POS(ws, pos);
    // A minimum of 7 lets the seven-character product barcodes be scanned as they are.
    WriteConfig(QStringLiteral("Barkod"), QStringLiteral("Barkod Uzunlugu"), QStringLiteral("7"));
    OrderEntry &e = *pos.entry;
    e.LoadStartSettings();
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    QCOMPARE(e.ScanBarcode(QStringLiteral("2812345")), OrderEntry::Result::Added);
    // Scanning the current line's product again grows it to 2.
    QCOMPARE(e.ScanBarcode(QStringLiteral("2812345")), OrderEntry::Result::Merged);
    QCOMPARE(pos.lines().RecordCount(), 1);
    QCOMPARE(pos.line(0, "ADET"), 2.0);
    // Another product is current: a new line.
    QCOMPARE(e.ScanBarcode(QStringLiteral("2954321")), OrderEntry::Result::Added);
    QCOMPARE(pos.lines().RecordCount(), 2);
    // A sent line does not grow.
    EXEC(QStringLiteral("UPDATE ADSSATIR SET SIP=1"));
    QVERIFY(pos.reopen());
    QVERIFY(pos.lines().Locate(QStringLiteral("URUNKODU"), QStringLiteral("K1")));
    QCOMPARE(e.ScanBarcode(QStringLiteral("2812345")), OrderEntry::Result::Added);
    QCOMPARE(pos.lines().RecordCount(), 3);
    // K1 was scanned three times and A1 once.
    QCOMPARE(Stock(QStringLiteral("K1")), 97.0);
    QCOMPARE(Stock(QStringLiteral("A1")), 99.0);
    // Without a bill nothing happens.
    pos.fdm->CloseBillDataSets();
    QCOMPARE(e.ScanBarcode(QStringLiteral("2812345")), OrderEntry::Result::Ignored);
}

// ---- Line operations and their passwords -------------------------------------------------------------------

void TstOrderEntry::linePasswords_data()
{
    QTest::addColumn<QString>("operation");
    // stored is set under each of the operation's password names; typed is queued as the answer to
    // each question.
    QTest::addColumn<QString>("stored");   // the operation password ("" none)
    QTest::addColumn<QString>("typed");    // what is typed (null: cancelled)
    QTest::addColumn<bool>("done");
    // Four rows per operation: no password, the right one, a wrong one and a cancelled question.
    for (const char *op : {"delete", "minus", "complimentary", "price", "total", "return"}) {
        const QString o = QLatin1String(op);
        QTest::addRow("%s without password", op) << o << "" << QString() << true;
        QTest::addRow("%s right password", op) << o << "7391" << "7391" << true;
        QTest::addRow("%s wrong password", op) << o << "7391" << "1111" << false;
        QTest::addRow("%s cancelled", op) << o << "7391" << QString() << false;
    }
    // plus sets a password on three names but queues no answer: it must ask none of them.
    QTest::newRow("plus needs none") << "plus" << "7391" << QString() << true;
}

void TstOrderEntry::linePasswords()
{
    QFETCH(QString, operation);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, done);
    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    // A line of 2 makes the decrease and the per-unit price visible: 2 becomes 1, and a total of
    // 20 becomes 10 per unit.
    e.SetQuantityText(QStringLiteral("2"));
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    ws.prompter()->clear();
    // return is behind two passwords and both are set, with one answer queued for each.
    const QHash<QString, QStringList> names = {
        {"delete", {"Adisyon Satir Sil"}},
        {"minus", {"Adisyon Satir Azalt"}},
        {"complimentary", {"Adisyon Satir Ikram"}},
        {"price", {"Fiyat Degistir Yetkisi"}},
        {"total", {"Fiyat Degistir Yetkisi"}},
        {"return", {"Adisyon Satir Iade", "İade İşlemi"}},
        {"plus", {"Adisyon Satir Sil", "Adisyon Satir Azalt", "Adisyon Satir Ikram"}},
    };
    for (const QString &n : names.value(operation)) {
        SetPassword(n, stored);
        if (!stored.isEmpty() && operation != QLatin1String("plus"))
            ws.prompter()->passwords.push_back(typed);
    }
    // One yes for a confirmation question and the input 20 for the price questions.
    ws.prompter()->yesNo = {true};
    ws.prompter()->inputs = {QStringLiteral("20")};
    bool ok = false;
    if (operation == QLatin1String("delete"))
        ok = e.DeleteLine();
    else if (operation == QLatin1String("minus"))
        ok = e.MinusOne();
    else if (operation == QLatin1String("complimentary"))
        ok = e.Complimentary();
    else if (operation == QLatin1String("price"))
        ok = e.ChangePrice();
    else if (operation == QLatin1String("total"))
        ok = e.TotalToUnitPrice();
    else if (operation == QLatin1String("return"))
        ok = e.Return();
    else if (operation == QLatin1String("plus"))
        ok = e.PlusOne();
    QCOMPARE(ok, done);
    QVERIFY(pos.reopen());
    const bool gone = pos.lines().RecordCount() == 0;
    if (!done) {
        // The line is as it was; a wrong entry was told.
        QVERIFY(!gone);
        QCOMPARE(pos.line(0, "ADET"), 2.0);
        QCOMPARE(pos.line(0, "BIRIMFIYAT"), 50.0);
        QCOMPARE(pos.returnWindows, 0);
        QCOMPARE(ws.prompter()->lastMessage(), kNoRights);
        // A refused change leaves the 2 the press took.
        QCOMPARE(Stock(QStringLiteral("K1")), 98.0);
        return;
    }
    if (operation == QLatin1String("delete")) {
        QVERIFY(gone);
        // Deleting gives the line's 2 back to stock.
        QCOMPARE(Stock(QStringLiteral("K1")), 100.0);
    } else if (operation == QLatin1String("minus")) {
        QCOMPARE(pos.line(0, "ADET"), 1.0);
        QCOMPARE(Stock(QStringLiteral("K1")), 99.0);
    } else if (operation == QLatin1String("plus")) {
        QCOMPARE(pos.line(0, "ADET"), 3.0);
        QCOMPARE(Stock(QStringLiteral("K1")), 97.0);
    } else if (operation == QLatin1String("complimentary")) {
        QCOMPARE(pos.line(0, "BIRIMFIYAT"), 0.0);
        QCOMPARE(pos.text(0, "ACIKLAMA"), QStringLiteral("IKRAM"));
        QCOMPARE(pos.bill().AsFloat(QStringLiteral("TOPLAM")), 0.0);
        // A free line keeps its quantity, so the stock stays at 98.
        QCOMPARE(Stock(QStringLiteral("K1")), 98.0);
    } else if (operation == QLatin1String("price")) {
        QCOMPARE(pos.line(0, "BIRIMFIYAT"), 20.0);
        // 20 per unit x 2 = 40.
        QCOMPARE(pos.bill().AsFloat(QStringLiteral("TOPLAM")), 40.0);
    } else if (operation == QLatin1String("total")) {
        // A total of 20 over 2 units is 10 per unit, and the total stays 20.
        QCOMPARE(pos.line(0, "BIRIMFIYAT"), 10.0);
        QCOMPARE(pos.bill().AsFloat(QStringLiteral("TOPLAM")), 20.0);
    } else if (operation == QLatin1String("return")) {
        QCOMPARE(pos.returnWindows, 1);
    }
}

void TstOrderEntry::deleteRules_data()
{
    QTest::addColumn<QString>("afterOrder");   // "Sipariş Sonrası Silme Olsun"
    QTest::addColumn<QString>("deleteOff");    // "Silme Tamamen İptal"
    QTest::addColumn<QString>("flag");         // "SIP", "YAZ" or ""
    QTest::addColumn<QString>("refusal");      // empty: deleted
    // An unsent line is deleted under either setting.
    QTest::newRow("unsent") << "0" << "0" << "" << "";
    QTest::newRow("sent, no deleting after order") << "0" << "0" << "SIP" << QStringLiteral("Siparişi Verilmiş Silinemez, -  Giriniz ");
    QTest::newRow("printed, no deleting after order") << "0" << "0" << "YAZ" << QStringLiteral("Siparişi Verilmiş Silinemez, -  Giriniz ");
    QTest::newRow("sent, deleting after order") << "1" << "0" << "SIP" << "";
    // With deleting switched off, even an unsent line is refused.
    QTest::newRow("deleting switched off") << "1" << "1" << "" << QStringLiteral("Silme İşlemi İptal Edilmiş");
}

void TstOrderEntry::deleteRules()
{
    QFETCH(QString, afterOrder);
    QFETCH(QString, deleteOff);
    QFETCH(QString, flag);
    QFETCH(QString, refusal);
    ZIVO_POS(ws, pos);
    WriteConfig(QStringLiteral("Sipariş"), QStringLiteral("Sipariş Sonrası Silme Olsun"), afterOrder);
    WriteConfig(QStringLiteral("Sipariş"), QStringLiteral("Silme Tamamen İptal"), deleteOff);
    OrderEntry &e = *pos.entry;
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    e.SetQuantityText(QStringLiteral("2"));
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    // flag marks the stored line as sent or printed, and the view is read again.
    if (!flag.isEmpty()) {
        EXEC(QStringLiteral("UPDATE ADSSATIR SET ") + flag + QStringLiteral("=1"));
        QVERIFY(pos.reopen());
    }
    // Confirms the delete question.
    ws.prompter()->yesNo = {true};
    QCOMPARE(e.DeleteLine(), refusal.isEmpty());
    if (!refusal.isEmpty()) {
        QCOMPARE(ws.prompter()->lastMessage(), refusal);
        QCOMPARE(pos.lines().RecordCount(), 1);
        QCOMPARE(Stock(QStringLiteral("K1")), 98.0);
        return;
    }
    // The confirmation names the product and the quantity to go.
    QCOMPARE(ws.prompter()->said.back().text, QStringLiteral("KOFTE x 2 Silinecek !"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")).toInt(), 0);
    QCOMPARE(Stock(QStringLiteral("K1")), 100.0);
    // With its only line gone the bill's total is 0.
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM FROM ADISYON")), 0.0);
}

void TstOrderEntry::staleLine_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("elsewhere");   // what another workstation did to the line meanwhile
    QTest::addColumn<QString>("refusal");
    const QString lost = QStringLiteral("Kayıt başka bir kullanıcı tarafından değiştirilmiş veya silinmiş.");
    // A line sent or printed elsewhere is refused with the sent-line text; a line raised, repriced
    // or deleted elsewhere gets the changed-by-another-user text.
    QTest::newRow("delete a sent line") << "delete" << "SIP=1" << QStringLiteral("Siparişi Verilmiş Silinemez, -  Giriniz ");
    QTest::newRow("delete a printed line") << "delete" << "YAZ=1" << QStringLiteral("Siparişi Verilmiş Silinemez, -  Giriniz ");
    QTest::newRow("delete a raised line") << "delete" << "ADET=3" << lost;
    QTest::newRow("delete a repriced line") << "delete" << "BIRIMFIYAT=45" << lost;
    QTest::newRow("delete a deleted line") << "delete" << "" << lost;
    QTest::newRow("raise a sent line") << "plus" << "SIP=1" << QStringLiteral("Sipariş verilen ürün değiştirilemez.");
    QTest::newRow("raise a raised line") << "plus" << "ADET=3" << lost;
    QTest::newRow("lower a raised line") << "minus" << "ADET=3" << lost;
    QTest::newRow("reprice a raised line") << "price" << "ADET=3" << lost;
}

// A workstation whose view of a line is older than another workstation's
// change is refused and told; the stored line, the stock and the total stay
// as the other left them, and the view shows the stored line again.
void TstOrderEntry::staleLine()
{
    QFETCH(QString, operation);
    QFETCH(QString, elsewhere);
    QFETCH(QString, refusal);
    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    e.SetQuantityText(QStringLiteral("2"));
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    // The other workstation's change, with the stock it moved.
    if (elsewhere.isEmpty()) {
        EXEC(QStringLiteral("DELETE FROM ADSSATIR"));
        EXEC(QStringLiteral("UPDATE URUN SET KALAN=KALAN+2 WHERE KODU='K1'"));
    } else {
        EXEC(QStringLiteral("UPDATE ADSSATIR SET ") + elsewhere);
        if (elsewhere == QLatin1String("ADET=3"))
            EXEC(QStringLiteral("UPDATE URUN SET KALAN=KALAN-1 WHERE KODU='K1'"));
    }
    // The stored state is taken after the other change, so the refused operation must leave
    // exactly this.
    const double stock = Stock(QStringLiteral("K1"));
    const QString stored = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")) + QLatin1Char('/') +
                           SQLLookup(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR"));
    ws.prompter()->clear();
    bool done = true;
    if (operation == QLatin1String("delete")) {
        ws.prompter()->yesNo = {true};
        done = e.DeleteLine();
    } else if (operation == QLatin1String("plus")) {
        done = e.PlusOne();
    } else if (operation == QLatin1String("minus")) {
        done = e.MinusOne();
    } else {
        // The price question's answer, used only when the operation is a price change.
        ws.prompter()->inputs = {QStringLiteral("60")};
        done = e.ChangePrice();
    }
    QVERIFY(!done);
    QCOMPARE(ws.prompter()->lastMessage(), refusal);
    QCOMPARE(Stock(QStringLiteral("K1")), stock);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")) + QLatin1Char('/') +
                 SQLLookup(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR")),
             stored);
    // The view shows the stored lines again: none after a delete elsewhere, otherwise the stored
    // quantity.
    QCOMPARE(pos.lines().RecordCount(), elsewhere.isEmpty() ? 0 : 1);
    if (!elsewhere.isEmpty())
        QCOMPARE(pos.line(0, "ADET"), SQLLookupFloat(QStringLiteral("SELECT ADET FROM ADSSATIR")));
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM FROM ADISYON")), pos.bill().AsFloat(QStringLiteral("TOPLAM")));
}

// The stock is the start less what the lines hold, after every operation.
void TstOrderEntry::stockFollowsLines()
{
    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    pos.session->SetupDepartment();
    QVERIFY(pos.session->tUGrup->Locate(QStringLiteral("ADI"), QStringLiteral(" HEPSI")));
    e.LoadMenuProducts();
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    const QString k1 = QStringLiteral("K1");
    auto check = [&](const char *step) {
        // The expected stock is 100 less everything the stored K1 lines hold, checked both in URUN
        // and in the menu row.
        const double expected = 100 - OnLines(k1);
        QVERIFY2(qAbs(Stock(k1) - expected) < 1e-9, step);
        // The menu shows it too.
        TDDSet &menu = *pos.fdm->tMenu;
        QVERIFY(menu.Locate(QStringLiteral("KODU"), k1));
        QVERIFY2(qAbs(menu.AsFloat(QStringLiteral("KALAN")) - expected) < 1e-9, step);
    };
    // Add 2 (98), merge 1 (97), plus (96), minus (97); the free line keeps its 3, so the stock
    // stays 97.
    e.SetQuantityText(QStringLiteral("2"));
    QCOMPARE(e.PressProduct(k1), OrderEntry::Result::Added);
    check("add 2");
    QCOMPARE(e.PressProduct(k1), OrderEntry::Result::Merged);
    check("merge 1");
    QVERIFY(e.PlusOne());
    check("plus");
    QVERIFY(e.MinusOne());
    check("minus");
    ws.prompter()->yesNo = {true};
    QVERIFY(e.Complimentary());
    check("free");
    QCOMPARE(Stock(k1), 97.0);
    // A second line; voided by taking it below zero.
    QCOMPARE(e.PressProduct(k1), OrderEntry::Result::Added);
    check("add after free");
    // The new line is the one with an empty ACIKLAMA, since the free line carries its
    // complimentary text.
    for (int r = 0; r < pos.lines().RecordCount(); ++r)
        if (pos.text(r, "ACIKLAMA").isEmpty())
            pos.lines().SetRecNo(r);
    QVERIFY(pos.lines().AsString(QStringLiteral("ACIKLAMA")).isEmpty());
    // 1 to 0, then to -1, where the line becomes a void; stock 100 - (3 - 1) = 98.
    QVERIFY(e.MinusOne());
    QVERIFY(e.MinusOne());
    QCOMPARE(pos.lines().AsFloat(QStringLiteral("ADET")), -1.0);
    QCOMPARE(pos.lines().AsString(QStringLiteral("ACIKLAMA")), QStringLiteral(" I P T A L "));
    check("void");
    QCOMPARE(Stock(k1), 98.0);
    // Deleting gives back what the line holds, once.
    ws.prompter()->yesNo = {true};
    // Deleting the void takes its -1 back off the stock (97), then deleting the free line gives
    // its 3 back (100).
    QVERIFY(e.DeleteLine());
    check("delete void");
    QVERIFY(pos.lines().Locate(QStringLiteral("URUNKODU"), k1));
    ws.prompter()->yesNo = {true};
    QVERIFY(e.DeleteLine());
    check("delete free");
    QCOMPARE(Stock(k1), 100.0);
    // A scale barcode takes its weight.
    WriteConfig(QStringLiteral("Barkod"), QStringLiteral("Barkodlu Terazi Entegrasyonu"), QStringLiteral("1"));
    // With the scale setting on, a 28 code for K1 adds one, so 99.
    QCOMPARE(e.ScanBarcode(QStringLiteral("2812345000000")), OrderEntry::Result::Added);
    check("barcode");
    QCOMPARE(Stock(k1), 99.0);
    // The money checks compare the database with the snapshot taken before the first press.
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// The menu shows each pressed product's stock as stored, also after the menu
// was loaded again in another order or with other products.
void TstOrderEntry::menuShowsStockAfterReload_data()
{
    // Each entry is "group/order", order being name or code, loaded in turn.
    QTest::addColumn<QStringList>("menus");   // group and order of each loading ("name" or "code")
    QTest::newRow("by code, then by name") << QStringList{" HEPSI/code", " HEPSI/name"};
    QTest::newRow("by name, then by code") << QStringList{" HEPSI/name", " HEPSI/code"};
    QTest::newRow("all, one group, all") << QStringList{" HEPSI/code", "YEMEK/code", " HEPSI/name"};
    QTest::newRow("one group, then all") << QStringList{"ICECEK/name", " HEPSI/code"};
}

void TstOrderEntry::menuShowsStockAfterReload()
{
    QFETCH(QStringList, menus);
    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    pos.session->SetupDepartment();
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    const QStringList codes = {QStringLiteral("K1"), QStringLiteral("A1"), QStringLiteral("T1"), QStringLiteral("K'1")};
    TDDSet &menu = *pos.fdm->tMenu;
    for (const QString &m : menus) {
        // parts[0] is the group's ADI and parts[1] the sort order.
        const QStringList parts = m.split(QLatin1Char('/'));
        WriteConfig(QStringLiteral("Menü"), QStringLiteral("Ürünleri Adına Göre Alfabetik Sırala"),
                    parts.at(1) == QLatin1String("name") ? QStringLiteral("1") : QStringLiteral("0"));
        QVERIFY(pos.session->tUGrup->Locate(QStringLiteral("ADI"), parts.at(0)));
        e.LoadMenuProducts();
        QVERIFY(menu.RecordCount() > 0);
        // Each product pressed twice (a new line, then onto it).
        for (const QString &code : codes) {
            QCOMPARE(e.PressProduct(code), OrderEntry::Result::Added);
            QCOMPARE(e.PressProduct(code), OrderEntry::Result::Merged);
        }
        // Each product the menu shows must show its stored stock.
        for (int r = 0; r < menu.RecordCount(); ++r) {
            const QString code = menu.Value(r, menu.FindField(QStringLiteral("KODU"))).toString();
            QVERIFY2(qAbs(menu.Value(r, menu.FindField(QStringLiteral("KALAN"))).toDouble() - Stock(code)) < 1e-9,
                     qPrintable(m + QLatin1Char(' ') + code));
        }
        // The lines go, the stock comes back, for the next loading.
        ws.prompter()->yesNo = {true, true, true, true};
        while (pos.lines().RecordCount() > 0)
            QVERIFY(e.DeleteLine());
    }
    for (const QString &code : codes)
        QCOMPARE(Stock(code), 100.0);
}

// Another workstation moved the open bill to another department: the press
// prices by the department stored in the bill (its happy hour), and the
// bill's calculated fields shown afterwards are those of the stored bill.
void TstOrderEntry::pressOnBillMovedElsewhere_data()
{
    QTest::addColumn<bool>("merge");
    QTest::newRow("new line") << false;
    QTest::newRow("onto a line") << true;
}

void TstOrderEntry::pressOnBillMovedElsewhere()
{
    QFETCH(bool, merge);
    ZIVO_POS(ws, pos);
    // Adds the BAR department the bill is moved to.
    QVERIFY(Seed({kDepartBar}));
    const QString section = QStringLiteral("Happy Hour Uygulanacak Departmanlar, Saatleri ve Oranlari");
    WriteConfig(section, QStringLiteral("BAR"), QStringLiteral("1"));
    // Noon falls inside BAR's 11:00-13:00 window, so K1's 50 less 20% is 40.
    WriteConfig(section, QStringLiteral("BAR Happy Hour Saatleri"), QStringLiteral("11:00-13:00"));
    WriteConfig(section, QStringLiteral("BAR Happy Hour Orani"), QStringLiteral("20"));
    OrderEntry &e = *pos.entry;
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    QCOMPARE(e.PressProduct(QStringLiteral("A1")), OrderEntry::Result::Added);
    QCOMPARE(pos.bill().AsString(QStringLiteral("DEPADI")), QStringLiteral("RESTORAN"));
    if (merge) {
        // A line of the happy-hour price for the press to grow.
        EXEC(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,H,INDORAN,HHOUR) "
                            "SELECT FISCOUNTER,'K1',1,40,40,0,0,0,0,0 FROM ADISYON"));
        EXEC(QStringLiteral("UPDATE ADISYON SET SATIRNET=NULL"));
    }
    // Moves the bill to department '02' after this workstation read it.
    EXEC(QStringLiteral("UPDATE ADISYON SET DEPKODU='02'"));
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), merge ? OrderEntry::Result::Merged : OrderEntry::Result::Added);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join('|')));
    // Every K1 line is at the happy-hour 40: one in the new-line row, grown to 2 in the merge row,
    // always one line.
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR WHERE URUNKODU='K1' AND BIRIMFIYAT=40")),
             merge ? 2.0 : 1.0);
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE URUNKODU='K1'")), 1.0);
    // The calculated fields as a fresh reading of the bill works them out.
    QCOMPARE(pos.bill().AsString(QStringLiteral("DEPKODU")), QStringLiteral("02"));
    QStringList shown;
    const QStringList calculated = {QStringLiteral("DEPADI"), QStringLiteral("KALAN"), QStringLiteral("YKDV"), QStringLiteral("IKDV"),
                                    QStringLiteral("FTOPLAM"), QStringLiteral("TLTOPLAM"), QStringLiteral("USDTOPLAM")};
    // The calculated fields as shown after the press, compared below with a fresh reading.
    for (const QString &f : calculated)
        shown << pos.bill().AsString(f);
    QCOMPARE(shown.at(0), QStringLiteral("BAR"));
    QVERIFY(pos.reopen());
    QStringList read;
    for (const QString &f : calculated)
        read << pos.bill().AsString(f);
    QCOMPARE(shown, read);
    // A1 10 + K1 40 = 50 for a new line; A1 10 + 2 x 40 = 90 when merged.
    QCOMPARE(pos.bill().AsFloat(QStringLiteral("TOPLAM")), merge ? 90.0 : 50.0);
}

// A change that fails leaves neither the line nor the stock changed.
void TstOrderEntry::failedChangeLeavesStock()
{
    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    e.SetQuantityText(QStringLiteral("2"));
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    // Another workstation changed the line meanwhile.
    EXEC(QStringLiteral("UPDATE ADSSATIR SET ADET=5"));
    QVERIFY(!e.PlusOne());
    QVERIFY(!ws.prompter()->lastMessage().isEmpty());
    QCOMPARE(Stock(QStringLiteral("K1")), 98.0);
    // The bill shows what is stored.
    QCOMPARE(pos.line(0, "ADET"), 5.0);
    QVERIFY(e.PlusOne());
    QCOMPARE(pos.line(0, "ADET"), 6.0);
    QCOMPARE(Stock(QStringLiteral("K1")), 97.0);
    // The line deleted elsewhere: deleting it again gives nothing back.
    EXEC(QStringLiteral("DELETE FROM ADSSATIR"));
    ws.prompter()->yesNo = {true};
    QVERIFY(!e.DeleteLine());
    QCOMPARE(Stock(QStringLiteral("K1")), 97.0);
    QCOMPARE(pos.lines().RecordCount(), 0);
}

void TstOrderEntry::complimentaryWindow_data()
{
    QTest::addColumn<QString>("window");   // null: the default
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("allowed");
    // With no window configured the complimentary change is allowed at any hour, midnight
    // included.
    QTest::newRow("default at 23:59:30") << QString() << "23:59:30" << true;
    QTest::newRow("default at midnight") << QString() << "00:00:00" << true;
    // The start of the window is inside it and its end is outside: 12:00:00 and 13:59:59 pass,
    // 14:00:00 and 11:59:59 do not.
    QTest::newRow("12:00:00") << "12:00-14:00" << "12:00:00" << true;
    QTest::newRow("13:59:59") << "12:00-14:00" << "13:59:59" << true;
    QTest::newRow("14:00:00") << "12:00-14:00" << "14:00:00" << false;
    QTest::newRow("11:59:59") << "12:00-14:00" << "11:59:59" << false;
}

void TstOrderEntry::complimentaryWindow()
{
    QFETCH(QString, window);
    QFETCH(QString, time);
    QFETCH(bool, allowed);
    ZIVO_POS(ws, pos);
    // A null window writes no setting, which leaves the default.
    if (!window.isNull())
        WriteConfig(QStringLiteral("Happy Hour"), QStringLiteral("RESTORAN Happy Hour Saatleri"), window);
    OrderEntry &e = *pos.entry;
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    // The time moves only after the press, so the line was made at noon.
    pos.now.setTime(QTime::fromString(time, QStringLiteral("HH:mm:ss")));
    ws.prompter()->yesNo = {true};
    QCOMPARE(e.Complimentary(), allowed);
    if (allowed) {
        QCOMPARE(ws.prompter()->said.back().text, QStringLiteral("Bu ürünün fiyatı sıfırlanacaktır, Emin misiniz ? "));
        QCOMPARE(pos.line(0, "BIRIMFIYAT"), 0.0);
    } else {
        QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Happy Hour Saatleri Değil !"));
        QCOMPARE(pos.line(0, "BIRIMFIYAT"), 50.0);
    }
}

void TstOrderEntry::prices_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("sent");
    // input answers the price question; expected prices assume a line of 3.
    QTest::addColumn<QString>("input");     // null: cancelled
    QTest::addColumn<double>("price");      // expected unit price
    QTest::addColumn<QString>("refusal");
    QTest::newRow("price") << "price" << false << "12,5" << 12.5 << "";
    QTest::newRow("price with a point") << "price" << false << "12.75" << 12.75 << "";
    QTest::newRow("price of a sent line") << "price" << true << "20" << 20.0 << "";
    // A cancelled or empty answer changes nothing and shows no message.
    QTest::newRow("price cancelled") << "price" << false << QString() << 50.0 << "";
    QTest::newRow("price empty") << "price" << false << "" << 50.0 << "";
    QTest::newRow("price not a number") << "price" << false << "abc" << 50.0 << QStringLiteral("Geçersiz Bir Rakam Girdiniz");
    QTest::newRow("price -1") << "price" << false << "-1" << 50.0 << QStringLiteral("Geçersiz Bir Rakam Girdiniz");
    // A total of 100 over 3 units gives 33.33 per unit; 90 over 3 gives 30.
    QTest::newRow("total of 3") << "total" << false << "100" << 33.33 << "";
    QTest::newRow("total of a sent line") << "total" << true << "90" << 30.0 << "";
    QTest::newRow("total not a number") << "total" << false << "x" << 50.0 << QStringLiteral("Geçersiz Bir Rakam Girdiniz");
    QTest::newRow("price below zero") << "price" << false << "-5" << 50.0 << QStringLiteral("Fiyat sıfırdan küçük olamaz.");
    QTest::newRow("price below zero, sent line") << "price" << true << "-0,01" << 50.0 << QStringLiteral("Fiyat sıfırdan küçük olamaz.");
    QTest::newRow("total below zero") << "total" << false << "-90" << 50.0 << QStringLiteral("Fiyat sıfırdan küçük olamaz.");
    QTest::newRow("price zero") << "price" << false << "0" << 0.0 << "";
}

void TstOrderEntry::prices()
{
    QFETCH(QString, operation);
    QFETCH(bool, sent);
    QFETCH(QString, input);
    QFETCH(double, price);
    QFETCH(QString, refusal);
    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    e.SetQuantityText(QStringLiteral("3"));
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    if (sent) {
        EXEC(QStringLiteral("UPDATE ADSSATIR SET SIP=1"));
        QVERIFY(pos.reopen());
    }
    ws.prompter()->clear();
    ws.prompter()->inputs = {input};
    const bool ok = operation == QLatin1String("price") ? e.ChangePrice() : e.TotalToUnitPrice();
    // Done only when nothing was refused and there was an answer.
    QCOMPARE(ok, refusal.isEmpty() && !input.isEmpty());
    // Changing a sent line's price leaves SentLinesEditable off.
    QVERIFY(!TestSettings().SentLinesEditable);
    if (!refusal.isEmpty())
        QCOMPARE(ws.prompter()->lastMessage(), refusal);
    QVERIFY(pos.reopen());
    QCOMPARE(pos.line(0, "BIRIMFIYAT"), price);
    // The total is three units rounded to cents: 33.33 x 3 = 99.99.
    QCOMPARE(pos.bill().AsFloat(QStringLiteral("TOPLAM")), qRound64(price * 3 * 100) / 100.0);
    // A workstation whose sent lines are editable keeps that.
    TestSettings().SentLinesEditable = true;
    ws.prompter()->inputs = {QStringLiteral("10")};
    QVERIFY(e.ChangePrice());
    QVERIFY(TestSettings().SentLinesEditable);
}

// ---- Voids, decreases and prices behind their passwords ------------------------------------------

void TstOrderEntry::lineChangesAskTheirPasswords_data()
{
    // path chooses how the change is made; check and value give a statement and the value it must
    // return when the change is done.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("sent");        // the line was sent to the kitchen
    QTest::addColumn<QString>("password");  // the operation password the path must ask ("" none)
    QTest::addColumn<QString>("typed");     // what is typed at the password (null: cancelled)
    QTest::addColumn<QString>("check");     // done: the statement and its value
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("operation"); // done: the audit row's ISLEM ("" none)
    QTest::addColumn<QString>("refusal");   // not done: the last message
    const QString noRights = kNoRights;
    // One row of the table below: the path, the password it must ask, the check and its value, and
    // the audit operation.
    struct Path {
        const char *path, *password, *check, *value, *operation;
    };
    // Worked values: the keypad void takes K1's 2 down to 1; the barcode void adds a T1 line of
    // -1; the total 60 over 2 units gives 30.
    const Path paths[] = {
        {"keypad void", "Adisyon Satir Sil", "SELECT SUM(ADET) FROM ADSSATIR WHERE URUNKODU='K1'", "1", "SATIR IPTAL"},
        {"barcode void", "Adisyon Satir Sil", "SELECT SUM(ADET) FROM ADSSATIR WHERE URUNKODU='T1'", "-1", "SATIR IPTAL"},
        {"typed lower quantity", "Adisyon Satir Azalt", "SELECT ADET FROM ADSSATIR WHERE URUNKODU='K1'", "1", "SATIR AZALT"},
        {"typed negative quantity", "Adisyon Satir Azalt", "SELECT ADET FROM ADSSATIR WHERE URUNKODU='K1'", "-1", "SATIR AZALT"},
        {"typed price", "Fiyat Degistir Yetkisi", "SELECT BIRIMFIYAT FROM ADSSATIR WHERE URUNKODU='K1'", "20", "FIYAT DEGISTIR"},
        {"total to unit price", "Fiyat Degistir Yetkisi", "SELECT BIRIMFIYAT FROM ADSSATIR WHERE URUNKODU='K1'", "30",
         "FIYAT DEGISTIR"},
    };
    for (const Path &p : paths) {
        // Three rows per path: the right answer does the change, a wrong or cancelled one refuses
        // it.
        QTest::addRow("%s, right password", p.path) << p.path << false << p.password << "7391" << p.check << p.value
                                                    << p.operation << "";
        QTest::addRow("%s, wrong password", p.path) << p.path << false << p.password << "1111" << "" << "" << "" << noRights;
        QTest::addRow("%s, cancelled", p.path) << p.path << false << p.password << QString() << "" << "" << "" << noRights;
    }
    // What asks nothing: more of a line, its own price again.
    QTest::newRow("typed higher quantity") << "typed higher quantity" << false << "" << QString()
                                           << "SELECT ADET FROM ADSSATIR WHERE URUNKODU='K1'" << "5" << "" << "";
    QTest::newRow("typed same price") << "typed price same" << false << "" << QString()
                                      << "SELECT BIRIMFIYAT FROM ADSSATIR WHERE URUNKODU='K1'" << "50" << "" << "";
    // A typed price below zero is refused before any question.
    QTest::newRow("typed price below zero") << "typed price below zero" << false << "" << QString() << "" << "" << ""
                                            << QStringLiteral("Fiyat sıfırdan küçük olamaz.");
    // A sent line keeps its rule: the password does not open it.
    QTest::newRow("typed lower quantity, sent line") << "typed lower quantity" << true << "Adisyon Satir Azalt" << "7391"
                                                     << "" << "" << "" << QStringLiteral("Sipariş verilen ürün değiştirilemez.");
    QTest::newRow("typed price, sent line") << "typed price" << true << "Fiyat Degistir Yetkisi" << "7391" << "" << ""
                                            << "" << QStringLiteral("Sipariş verilen ürün değiştirilemez.");
    // A void of a sent line is how a sent line is taken back: with its password.
    QTest::newRow("keypad void, sent line") << "keypad void" << true << "Adisyon Satir Sil" << "7391"
                                            << "SELECT SUM(ADET) FROM ADSSATIR WHERE URUNKODU='K1'" << "1" << "SATIR IPTAL" << "";
}

// A negative quantity from the keypad or a scan, a quantity or a price typed
// into a line, and the total turned into a unit price ask the password of a
// delete, a decrease or a price change; the right one is asked (the others
// hold another password), and a wrong or cancelled answer changes nothing.
void TstOrderEntry::lineChangesAskTheirPasswords()
{
    QFETCH(QString, path);
    QFETCH(bool, sent);
    QFETCH(QString, password);
    QFETCH(QString, typed);
    QFETCH(QString, check);
    QFETCH(QString, value);
    QFETCH(QString, operation);
    QFETCH(QString, refusal);
    ZIVO_POS(ws, pos);
    // Signed in, the audit rows name the waiter.
    QVERIFY(SignInAli());
    OrderEntry &e = *pos.entry;
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    // Ten AYRAN keep the bill above zero whatever the KÖFTE line becomes.
    e.SetQuantityText(QStringLiteral("10"));
    QCOMPARE(e.PressProduct(QStringLiteral("A1")), OrderEntry::Result::Added);
    e.SetQuantityText(QStringLiteral("2"));
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    // The K1 line, pressed last, is the current line the changes act on.
    QCOMPARE(pos.lines().AsString(QStringLiteral("URUNKODU")), QStringLiteral("K1"));
    if (sent) {
        EXEC(QStringLiteral("UPDATE ADSSATIR SET SIP=1"));
        QVERIFY(pos.reopen());
    }
    // Only the password the path must ask is 7391; the others are 5555, so answering 7391 to the
    // wrong question fails.
    for (const char *name : {"Adisyon Satir Sil", "Adisyon Satir Azalt", "Fiyat Degistir Yetkisi"})
        SetPassword(QLatin1String(name), QLatin1String(name) == password ? QStringLiteral("7391") : QStringLiteral("5555"));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    const QString stored = StoredLinesAndStock();
    ws.prompter()->clear();
    // An answer is queued only when a question is expected; the empty queue checked below shows it
    // was used.
    if (!password.isEmpty())
        ws.prompter()->passwords.push_back(typed);
    bool ok = false;
    // A line that cannot be put into edit (a sent line) is raised for the
    // window to show; the other refusals are shown here.
    const QString raised = testsql::Raised([&] {
        if (path == QLatin1String("keypad void")) {
            e.KeypadClear();
            e.KeypadPress(QStringLiteral("-"));
            e.KeypadPress(QStringLiteral("1"));
            // The press is done only when it adds the void.
            ok = e.PressProduct(QStringLiteral("K1")) == OrderEntry::Result::Added;
            // A refused void stays in the box to be put right.
            QCOMPARE(e.QuantityText.isEmpty(), ok);
        } else if (path == QLatin1String("barcode void")) {
            e.SetQuantityText(QStringLiteral("-1"));
            ok = e.ScanBarcode(QStringLiteral("8690000000001")) == OrderEntry::Result::Added;
        } else if (path == QLatin1String("typed lower quantity")) {
            ok = e.WriteLineField(QStringLiteral("ADET"), QStringLiteral("1"));
        } else if (path == QLatin1String("typed negative quantity")) {
            ok = e.WriteLineField(QStringLiteral("ADET"), QStringLiteral("-1"));
        } else if (path == QLatin1String("typed higher quantity")) {
            ok = e.WriteLineField(QStringLiteral("ADET"), QStringLiteral("5"));
        } else if (path == QLatin1String("typed price")) {
            ok = e.WriteLineField(QStringLiteral("BIRIMFIYAT"), QStringLiteral("20"));
        } else if (path == QLatin1String("typed price same")) {
            // The same 50 as a number, not text.
            ok = e.WriteLineField(QStringLiteral("BIRIMFIYAT"), 50.0);
        } else if (path == QLatin1String("typed price below zero")) {
            ok = e.WriteLineField(QStringLiteral("BIRIMFIYAT"), QStringLiteral("-3"));
        } else if (path == QLatin1String("total to unit price")) {
            ws.prompter()->inputs = {QStringLiteral("60")};
            ok = e.TotalToUnitPrice();
        } else {
            QFAIL(qPrintable(path));
        }
    });
    QCOMPARE(ok, refusal.isEmpty());
    // The password asked was taken.
    QVERIFY(ws.prompter()->passwords.empty());
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
    QVERIFY(!TestSettings().SentLinesEditable);
    // "-" is used as ISLEM when the path writes no audit row.
    const QStringList audited = AuditRows(operation.isEmpty() ? QStringLiteral("-") : operation);
    if (!refusal.isEmpty()) {
        QCOMPARE(raised.isEmpty() ? ws.prompter()->lastMessage() : raised, refusal);
        // Only the sent-line rows are refused by a raise, and a raise shows no message.
        QCOMPARE(raised.isEmpty(), !sent);
        if (!raised.isEmpty())
            QVERIFY(ws.prompter()->messages().isEmpty());
        // A refusal leaves every line, price, stock and total as stored before, and no audit rows.
        QCOMPARE(StoredLinesAndStock(), stored);
        for (const char *op : {"SATIR IPTAL", "SATIR AZALT", "FIYAT DEGISTIR"})
            QCOMPARE(AuditRows(QLatin1String(op)), QStringList());
        return;
    }
    const QString v = SQLLookup(check);
    QCOMPARE(v.toDouble(), value.toDouble());
    if (operation.isEmpty()) {
        for (const char *op : {"SATIR IPTAL", "SATIR AZALT", "FIYAT DEGISTIR"})
            QCOMPARE(AuditRows(QLatin1String(op)), QStringList());
        return;
    }
    // One row, under the waiter and the workstation, naming the bill.
    QCOMPARE(audited.size(), 1);
    QVERIFY2(audited.first().startsWith(AuditRowUser() + QLatin1Char('|')), qPrintable(audited.first()));
    QVERIFY2(audited.first().contains(QStringLiteral("Fis:") + QString::number(pos.billKey())), qPrintable(audited.first()));
}

void TstOrderEntry::waiterSessionAuditRows_data()
{
    // Whether the data-set audit trail is on, written before the sign-in reads it.
    QTest::addColumn<QString>("logSetting");   // Log/"Database LogTut Aktif"
    QTest::newRow("data-set audit on") << "1";
    QTest::newRow("data-set audit off") << "0";
}

// A waiter's session: the sign-in makes the waiter the audit user, so the
// lines' saves and deletes write their rows; a price change and a delete
// write their own rows with the waiter, the workstation and the line, in the
// change's transaction (a refused change leaves none).
void TstOrderEntry::waiterSessionAuditRows()
{
    QFETCH(QString, logSetting);
    ZIVO_POS(ws, pos);
    WriteConfig(QStringLiteral("Log"), QStringLiteral("Database LogTut Aktif"), logSetting);
    QVERIFY(SignInAli());
    QCOMPARE(FSDM->UserCode, QStringLiteral("ALI"));
    // With the trail on the data-set user is "ALI (" followed by the host name and ")"; with it
    // off it is empty.
    const QString dataSetUser = logSetting == QLatin1String("1") ? QStringLiteral("ALI (") + CoreValues.HostName + QLatin1Char(')') : QString();
    QCOMPARE(FSDM->DB->eUserCode, dataSetUser);
    OrderEntry &e = *pos.entry;
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    e.SetQuantityText(QStringLiteral("2"));
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    const QString key = pos.lines().AsString(QStringLiteral("COUNTER"));
    // LOG's USER is compared with the data-set user cut to 15 characters.
    const int lineRows = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE [TABLE]='ADSSATIR' AND [USER]=") +
                                   SQLQuote(dataSetUser.left(15)))
                             .toInt();
    QCOMPARE(lineRows > 0, !dataSetUser.isEmpty());
    // The bill's totals the press changed have their row too (with the trail
    // on they are written by the bill's post, which writes it).
    const int billRows = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE [TABLE]='ADISYON' AND [USER]=") +
                                   SQLQuote(dataSetUser.left(15)))
                             .toInt();
    QCOMPARE(billRows > 0, !dataSetUser.isEmpty());
    // The price change.
    ws.prompter()->inputs = {QStringLiteral("20")};
    QVERIFY(e.ChangePrice());
    const QString who = AuditRowUser();
    // The change's own row: the user, the line's COUNTER, the bill's key, the product and the
    // price before and after.
    QCOMPARE(AuditRows(QStringLiteral("FIYAT DEGISTIR")),
             QStringList{who + QLatin1Char('|') + key + QStringLiteral("|Fis:") + QString::number(pos.billKey()) +
                         QStringLiteral(" K1 KOFTE BIRIMFIYAT 50.00 -> 20.00")});
    // Exactly one such row, dated today.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM='FIYAT DEGISTIR' AND TARIH=") +
                       SQLDate(zclock::Today()))
                 .toInt(),
             1);
    // A delete that another workstation's change refuses leaves no row.
    EXEC(QStringLiteral("UPDATE ADSSATIR SET ADET=3"));
    EXEC(QStringLiteral("UPDATE URUN SET KALAN=KALAN-1 WHERE KODU='K1'"));
    ws.prompter()->yesNo = {true};
    QVERIFY(!e.DeleteLine());
    QCOMPARE(AuditRows(QStringLiteral("SATIR SIL")), QStringList());
    // Read again, the delete goes with its row.
    QVERIFY(pos.reopen());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    ws.prompter()->yesNo = {true};
    QVERIFY(e.DeleteLine());
    QCOMPARE(AuditRows(QStringLiteral("SATIR SIL")),
             QStringList{who + QLatin1Char('|') + key + QStringLiteral("|Fis:") + QString::number(pos.billKey()) +
                         QStringLiteral(" K1 KOFTE ADET 3 BIRIMFIYAT 20.00")});
    // The data-set delete row exists only with the trail on.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM='SIL' AND [TABLE]='ADSSATIR'")).toInt(),
             dataSetUser.isEmpty() ? 0 : 1);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstOrderEntry::split()
{
    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    // A line of 4 for person 2, then marked sent at 45 with TUTAR 180.
    e.SetQuantityText(QStringLiteral("4"));
    e.PersonText = QStringLiteral("2");
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    EXEC(QStringLiteral("UPDATE ADSSATIR SET SIP=1,BIRIMFIYAT=45,TUTAR=180"));
    QVERIFY(pos.reopen());
    ws.prompter()->yesNo = {true};
    // Splitting gives four lines of 1, each keeping the price, the person and the sent mark.
    QVERIFY(e.SplitLine());
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("4 Adetlik Bölme İşlemi Tamamlandı."));
    QVERIFY(!TestSettings().SentLinesEditable);
    QVERIFY(pos.reopen());
    QCOMPARE(pos.lines().RecordCount(), 4);
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(pos.text(r, "URUNKODU"), QStringLiteral("K1"));
        QCOMPARE(pos.line(r, "ADET"), 1.0);
        QCOMPARE(pos.line(r, "BIRIMFIYAT"), 45.0);
        QCOMPARE(pos.line(r, "H"), 2.0);
        QCOMPARE(pos.line(r, "SIP"), 1.0);
    }
    // 4 x 45 = 180 and the stock stays at 96: splitting moves no stock.
    QCOMPARE(pos.bill().AsFloat(QStringLiteral("TOPLAM")), 180.0);
    QCOMPARE(Stock(QStringLiteral("K1")), 96.0);
    // A line of 1 and a line of a part are not split.
    ws.prompter()->yesNo = {true};
    // The current line now holds 1, which cannot be split.
    QVERIFY(!e.SplitLine());
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Bölme İşlemi İçin Adet 1 den fazla Olmalıdır."));
    // Every line becomes 2.5, which is refused as not a whole number.
    EXEC(QStringLiteral("UPDATE ADSSATIR SET ADET=2.5"));
    QVERIFY(pos.reopen());
    QVERIFY(!e.SplitLine());
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Bölme İşlemi İçin Adet Tam Sayı Olmalıdır."));
    QCOMPARE(pos.lines().RecordCount(), 4);
}

void TstOrderEntry::personAndOptions()
{
    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("1")));
    QCOMPARE(e.PressProduct(QStringLiteral("K1")), OrderEntry::Result::Added);
    EXEC(QStringLiteral("UPDATE ADSSATIR SET SIP=1"));
    QVERIFY(pos.reopen());
    // A sent line takes its person number, nothing else.
    e.PersonText = QStringLiteral("3");
    // A sent line takes a new person number, and SentLineEditAllowed is off again afterwards.
    QVERIFY(e.SetLinePerson());
    QVERIFY(!TestTill().SentLineEditAllowed);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT H FROM ADSSATIR")).toInt(), 3);
    e.PersonText = QStringLiteral("x");
    // A person text that is not a number reads as 0.
    QCOMPARE(e.PersonNumber(), 0);
    // Its quantity is refused as the line is put into edit: raised for the window to show.
    ws.prompter()->clear();
    // Raising a sent line is refused by a raise, with no message, and the stock stays 99.
    QCOMPARE(testsql::Raised([&] { e.PlusOne(); }), QStringLiteral("Sipariş verilen ürün değiştirilemez."));
    QVERIFY(ws.prompter()->messages().isEmpty());
    QCOMPARE(Stock(QStringLiteral("K1")), 99.0);
    // Options and returns open their windows.
    QVERIFY(e.Options());
    QCOMPARE(pos.optionWindows, 1);
    // The bill is closed, so Return is refused and no window opens.
    EXEC(QStringLiteral("UPDATE ADISYON SET MASANO='Z1'"));
    QVERIFY(pos.reopen());
    QVERIFY(!e.Return());
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Kapalı Adisyonda  İade Kullanılamaz"));
    QCOMPARE(pos.returnWindows, 0);
    // All products passive, then active.
    ws.prompter()->yesNo = {true, true};
    QVERIFY(e.SetAllProductsActive(false));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM URUN WHERE ADI5='1'")).toInt(), 0);
    QVERIFY(e.SetAllProductsActive(true));
    // All four products become active.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM URUN WHERE ADI5='1'")).toInt(), 4);
}

// Product codes, table numbers and barcodes with quotes reach the statements
// as values.
void TstOrderEntry::quotedCodes()
{
    ZIVO_POS(ws, pos);
    OrderEntry &e = *pos.entry;
    // K'1 has no options row, so the option window setting does not affect this test.
    e.ShowOptionsOnAdd = true;
    // The table's number holds a quote.
    QVERIFY(pos.fdm->OpenOrCreateTableBill(QStringLiteral("O'Brien")));
    QCOMPARE(e.PressProduct(QStringLiteral("K'1")), OrderEntry::Result::Added);
    QCOMPARE(e.PressProduct(QStringLiteral("K'1")), OrderEntry::Result::Merged);
    // Two presses of one each; the table's state is 1 under its quoted number.
    QCOMPARE(Stock(QStringLiteral("K'1")), 98.0);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='O''Brien'")).toInt(), 1);
    // At first the text is ignored; with BarcodeMinLength at 5 the same 12 characters are looked
    // up and reported not found with the message built from them.
    QCOMPARE(e.ScanBarcode(QStringLiteral("x' OR '1'='1")), OrderEntry::Result::Ignored);
    e.BarcodeMinLength = 5;
    QCOMPARE(e.ScanBarcode(QStringLiteral("x' OR '1'='1")), OrderEntry::Result::NotFound);
    QCOMPARE(ws.prompter()->messages(), QStringList{OrderEntry::UnknownBarcodeText(QStringLiteral("x' OR '1'='1"))});
    ws.prompter()->clear();
    ws.prompter()->yesNo = {true};
    // Deleting the current K'1 line of 2 gives its stock back.
    QVERIFY(e.DeleteLine());
    QCOMPARE(Stock(QStringLiteral("K'1")), 100.0);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join('|')));
}

// Several workstations press the same product at once: no stock change is lost.
void TstOrderEntry::stockAcrossWorkstations()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // The seed rows are run directly through EXEC, and one table per child is added, W0 to W3.
    for (const QString &r : kSeed)
        EXEC(r);
    for (int w = 0; w < 4; ++w)
        EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','W%1',2,0)").arg(w));
    // The snapshot is taken before any child starts.
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    QList<QByteArray> outputs;
    QString error;
    // Runs four child processes in the "press" role, each pressing K1 on its own table.
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("press"), 4, &outputs, &error), qPrintable(error));
    // Four children x 15 presses = 60 on lines and 40 left in stock.
    QCOMPARE(OnLines(QStringLiteral("K1")), 4 * 15.0);
    QCOMPARE(Stock(QStringLiteral("K1")), 100 - 4 * 15.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// Two workstations change their line's product back and forth at once, one
// from K1 to A1 and the other from A1 to K1: each change takes one stock and
// gives the other back, both written when the change commits (in the
// products' code order, so two such changes never wait for each other in a
// circle). No change is refused and the stocks stay exact.
void TstOrderEntry::productSwapsAcrossWorkstations()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    for (const QString &r : kSeed)
        EXEC(r);
    for (int w = 0; w < 2; ++w)
        EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','W%1',2,0)").arg(w));
    // The variable makes each child run RunSwapChild; it is removed before the checks so later
    // tests do not see it.
    qputenv("ZIVO_TEST_SWAPS", "1");
    QList<QByteArray> outputs;
    QString error;
    const bool ran = testenv::RunChildren(ws, QStringLiteral("press"), 2, &outputs, &error);
    qunsetenv("ZIVO_TEST_SWAPS");
    QVERIFY2(ran, qPrintable(error));
    // Each product's stock must equal 100 less what its lines hold.
    for (const QString &code : {QStringLiteral("K1"), QStringLiteral("A1")})
        QCOMPARE(Stock(code), 100 - OnLines(code));
    // Each child has one line of 1, whichever product it ended on.
    QCOMPARE(OnLines(QStringLiteral("K1")) + OnLines(QStringLiteral("A1")), 2.0);
}

// A child of productSwapsAcrossWorkstations: its line's product changed 30 times.
static int RunSwapChild(OrderEntry &entry, int worker)
{
    // Worker 0 starts at K1 and worker 1 at A1; change i writes codes[i % 2], so odd changes go to
    // the other product and the 30th brings the line back.
    const QString codes[2] = {worker == 0 ? QStringLiteral("K1") : QStringLiteral("A1"),
                              worker == 0 ? QStringLiteral("A1") : QStringLiteral("K1")};
    // 5 marks a failed first press, 6 a refused change.
    if (entry.PressProduct(codes[0]) != OrderEntry::Result::Added)
        return 5;
    for (int i = 1; i <= 30; ++i)
        if (!entry.WriteLineField(QStringLiteral("URUNKODU"), codes[i % 2])) {
            fprintf(stderr, "change %d refused\n", i);
            return 6;
        }
    return 0;
}

// A child process: one workstation pressing a product 15 times on its table.
static int RunPressChild()
{
    // Each child runs its own workstation with its own data module, session and entry.
    testenv::ChildWorkstation ws;
    // 2 means the workstation did not start, 3 that the table's bill could not be opened.
    if (!ws.start())
        return 2;
    ResetWorkingValues();
    TTestFDM fdm(FSDM->DB);
    DepartmentSession session(&fdm);
    OrderEntry entry(&fdm, &session);
    session.SetupDepartment();
    session.tUGrup->Locate(QStringLiteral("ADI"), QStringLiteral(" HEPSI"));
    entry.LoadMenuProducts();
    // The table W0..Wn matches the child's worker number.
    if (!fdm.OpenOrCreateTableBill(QStringLiteral("W%1").arg(testenv::ChildWorker())))
        return 3;
    if (qEnvironmentVariableIntValue("ZIVO_TEST_SWAPS") == 1)
        return RunSwapChild(entry, testenv::ChildWorker());
    for (int i = 0; i < 15; ++i) {
        // Merging alternates between presses, so growing a line and adding one both run at the
        // same time on the other tables.
        entry.MergeSameProducts = i % 2 == 0;
        const OrderEntry::Result r = entry.PressProduct(QStringLiteral("K1"));
        if (r != OrderEntry::Result::Added && r != OrderEntry::Result::Merged) {
            fprintf(stderr, "press %d: %s\n", i, qPrintable(ws.prompter()->messages().join('|')));
            // 4 means a press was refused; its messages go to stderr.
            return 4;
        }
    }
    return 0;
}

// Registers the test class and RunPressChild as the "press" child.
ZIVO_TEST_MAIN_WITH_CHILD(TstOrderEntry, "press", RunPressChild)

#include "tst_orderentry.moc"
