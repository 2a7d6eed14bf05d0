// The X report: its text from a seeded day in the department, general and
// receipt-only runs (byte for byte), the passwords, the edge cases of its
// sections, and that it changes nothing in the database.
#include "tests/common/DaySeed.h"
#include "tests/common/GoldenFile.h"
#include "core/session/Passwords.h"
#include "core/base/Prompter.h"
#include "tests/common/TestEnv.h"
#include "reports/XReport.h"

#include <QtTest>

using namespace dayseed;

namespace {

const QDateTime kNow(QDate(2024, 3, 16), QTime(0, 45, 10));

TXReport Report(bool general, bool receiptOnly)
{
    TXReport x(FSDM->DB);
    x.GeneralMode = general;
    x.ReceiptOnly = receiptOnly;
    x.DepartmentCode = QStringLiteral("01");
    x.DepartmentName = QStringLiteral("RESTORAN");
    x.Clock = [] { return kNow; };
    return x;
}

}  // namespace

class TstXReport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void golden_data();
    void golden();
    void formatting_data();
    void formatting();
    void passwords_data();
    void passwords();
    void noBills();
    void noSaleBillDividesByOne();
    void accountCash_data();
    void accountCash();
    void sectionsSwitchedOff();
    void rawMaterialCost_data();
    void rawMaterialCost();
};

// One case per file of data/xreport: its name's words ("+" between them) say
// the run: "general" (else the department 01), "receipt-only", "waiters" (the
// waiters' section switched on).
void TstXReport::golden_data()
{
    QTest::addColumn<QString>("file");
    const QString folder = QFINDTESTDATA("data/xreport");
    QVERIFY(!folder.isEmpty());
    const QStringList cases = golden::Cases(folder);
    QVERIFY(!cases.isEmpty());
    for (const QString &c : cases)
        QTest::newRow(qPrintable(c)) << folder + QLatin1Char('/') + c + QStringLiteral(".txt");
}

// The text of each run, byte for byte; the run reads only (an orphan line and
// every row stay).
void TstXReport::golden()
{
    QFETCH(QString, file);
    const QStringList words = QFileInfo(file).completeBaseName().split(QLatin1Char('+'));
    const bool general = words.contains(QStringLiteral("general"));
    const bool receiptOnly = words.contains(QStringLiteral("receipt-only"));
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    QVERIFY(AddLine(999, QStringLiteral("K1"), 1, 75));   // a line without a bill
    if (words.contains(QStringLiteral("waiters")))
        WriteConfig(QStringLiteral("X Raporu"), QStringLiteral("Garson Performans Analizi"), QStringLiteral("1"));
    const int bills = Count(QStringLiteral("ADISYON")), lines = Count(QStringLiteral("ADSSATIR"));

    TXReport x = Report(general, receiptOnly);
    ws.prompter()->passwords.push_back(receiptOnly ? QStringLiteral("738") : QString());
    QVERIFY(x.Run());
    QCOMPARE(x.ReceiptOnly, receiptOnly);
    ZIVO_COMPARE_GOLDEN(x.Lines, file);
    QVERIFY(ws.prompter()->messages().isEmpty());
    QCOMPARE(Count(QStringLiteral("ADISYON")), bills);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), lines);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=999")), 1);
}

void TstXReport::formatting_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("N thousands") << "%13.2N" << 1234567.891 << " 1.234.567,89";
    QTest::newRow("N half away") << "%10.2N" << 0.125 << "      0,13";
    QTest::newRow("N negative") << "%10.2N" << -1234.5 << " -1.234,50";
    QTest::newRow("N wider than width") << "%5.2N" << 123456.0 << "123.456,00";
    QTest::newRow("N no decimals") << "%13.0N" << 87.5 << "           88";
    QTest::newRow("F no thousands") << "%9.3F" << 1234.5 << " 1234,500";
    QTest::newRow("F percent") << "%5.0F%%" << 100.0 << "  100%";
    QTest::newRow("G whole") << "%6G" << 12.0 << "    12";
    QTest::newRow("G fraction") << "%6G" << 2.5 << "   2,5";
}

void TstXReport::formatting()
{
    QFETCH(QString, picture);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatReportValue(picture, value), text);
    QCOMPARE(FormatReportText(QStringLiteral("%-4.4S"), QStringLiteral("T9999")), QStringLiteral("T999"));
    QCOMPARE(FormatReportText(QStringLiteral("%15.15S"), QStringLiteral("PERSONEL TOPLAMI :")),
             QStringLiteral("PERSONEL TOPLAM"));
    QCOMPARE(FormatReportText(QStringLiteral("%6S"), QStringLiteral("AB")), QStringLiteral("    AB"));
}

void TstXReport::passwords_data()
{
    QTest::addColumn<QString>("fullPassword");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<int>("access");
    const int denied = int(TXReport::Access::Denied), receipt = int(TXReport::Access::ReceiptOnly),
              full = int(TXReport::Access::Full);
    QTest::newRow("receipt-only default") << "" << "738" << receipt;
    QTest::newRow("empty full password") << "" << "" << full;
    QTest::newRow("wrong") << "" << "739" << denied;
    QTest::newRow("full password set, empty entry") << "4321" << "" << denied;
    QTest::newRow("full password set and typed") << "4321" << "4321" << full;
}

// The entry against both passwords; the default typed right opens the report
// and stores nothing.
void TstXReport::passwords()
{
    QFETCH(QString, fullPassword);
    QFETCH(QString, entered);
    QFETCH(int, access);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteConfig(CoreValues.ProgramName, QStringLiteral("X Raporu"), fullPassword);
    QCOMPARE(int(TXReport::PasswordAccess(entered)), access);
    QCOMPARE(int(TXReport::PasswordAccess(entered)), access);
    // The default typed right stays the default: nothing is stored for it.
    if (access == int(TXReport::Access::ReceiptOnly))
        QCOMPARE(Count(QStringLiteral("CONFIG"), QStringLiteral("KEYNAME='X Raporu Sadece Fişliler'")), 0);

    // A wrong entry: "Yetkiniz Yok" and no report.
    if (access == int(TXReport::Access::Denied)) {
        TXReport x = Report(false, false);
        ws.prompter()->passwords.push_back(entered);
        QVERIFY(!x.Run());
        QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Yetkiniz Yok"));
        QVERIFY(x.Lines.isEmpty());
    }
}

void TstXReport::noBills()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedMasterData());
    TXReport x = Report(false, false);
    ws.prompter()->passwords.push_back(QString());
    QVERIFY(!x.Run());
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("X Raporu Almak İçin Adisyon Yok"));
    QVERIFY(x.Lines.isEmpty());
}

// Without a sale bill every share and average divides by 1.
void TstXReport::noSaleBillDividesByOne()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedMasterData());
    QVERIFY(AddBill({201, "01", "Z9", "IKRAM", 3, false, 0, 0, 0, 12.5, 0, 0, 0, 0, 0, "", 0, "", "", 12.5, 0, "01",
                     "T9999", "GENEL"}));
    TXReport x = Report(false, false);
    x.Produce();
    QVERIFY(x.Lines.contains(QStringLiteral("IKRAM   :         12,50    1250")));
    QVERIFY(x.Lines.contains(QStringLiteral("ALINAN  :          0,00      0%")));
    QVERIFY(x.Lines.contains(QStringLiteral("KISI    :      0           0,00")));
}

void TstXReport::accountCash_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QString>("cashLine");
    QTest::newRow("only NAKIT") << QStringList{"NAKIT"} << "CARI NAKIT   :         100,00";
    QTest::newRow("NAKIT first") << QStringList{"NAKIT", "VISA"} << "CARI NAKIT   :         100,00";
    QTest::newRow("NAKIT after empty") << QStringList{"", "NAKIT"} << "CARI NAKIT   :         101,00";
    QTest::newRow("empty only") << QStringList{""} << "CARI NAKIT   :         100,00";
    QTest::newRow("none") << QStringList{"KK"} << "CARI NAKIT   :           0,00";
}

// The account cash is the "NAKIT" (or empty) payment wherever it stands.
void TstXReport::accountCash()
{
    QFETCH(QStringList, kinds);
    QFETCH(QString, cashLine);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedMasterData());
    QVERIFY(AddBill({201, "01", "Z9", "SATIS", 1, false, 0, 0, 0, 10, 10, 0, 0, 0, 0, "", 0, "", "", 10, 0, "01", "T9999",
                     "GENEL"}));
    for (int i = 0; i < kinds.size(); ++i)
        QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTISL (KODU,TARIH,ENO,ALACAK) VALUES ('C',") + SQLDate(kBusinessDate) +
                     QLatin1Char(',') + SQLQuote(kinds.at(i)) + QLatin1Char(',') + QString::number(100 + i) + QLatin1Char(')')));
    TXReport x = Report(true, false);
    x.Produce();
    QVERIFY2(x.Lines.contains(cashLine), qPrintable(x.Lines.join(QLatin1Char('\n'))));
}

// Sections switched off leave their text out; the returned products' closing
// rule stays.
void TstXReport::sectionsSwitchedOff()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    for (const char *key : {"Raporda Döviz Analizi Olsun", "Raporda Kredi Kartı Analizi Olsun", "Raporda Ticket Turu Analizi Olsun",
                            "İade Edilen Ürünler Analizi", "Satılan Ürünler Analizi", "Yiyecek Icecek Analizi",
                            "Maliyet Analizi", "Personel Odenmez Ikram Listesi"})
        WriteConfig(QStringLiteral("X Raporu"), QString::fromUtf8(key), QStringLiteral("0"));
    TXReport x = Report(false, false);
    x.Produce();
    const QStringList tail = x.Lines.mid(x.Lines.indexOf(QStringLiteral("TOPLAM  :      1.414,56     100")));
    QCOMPARE(tail, QStringList({QStringLiteral("TOPLAM  :      1.414,56     100"), QString(), QString(), QString(),
                                QString(31, QLatin1Char('-')), QString()}));
    QVERIFY(!x.Lines.join(QLatin1Char('\n')).contains(QStringLiteral("DÖVİZ")));
}

QTEST_GUILESS_MAIN(TstXReport)
#include "tst_xreport.moc"

void TstXReport::rawMaterialCost_data()
{
    QTest::addColumn<bool>("general");
    QTest::addColumn<bool>("soldProducts");   // the sold products' section on
    QTest::newRow("department") << false << true;
    QTest::newRow("general") << true << true;
    QTest::newRow("department, sold products off") << false << false;
}

// The raw-material cost section equals the stock items' quantities and costs
// added up line by line over the recipes: a product with two recipe rows of
// one stock item, a recipe of a missing stock item, a product without a
// recipe, a line of a product that is not in the product list, lines without
// a quantity or a product, recipe rows without a rate, a stock item without a
// price, fractional quantities, another department's bills; with the sold
// products' section (whose sums it shares) on or off.
void TstXReport::rawMaterialCost()
{
    QFETCH(bool, general);
    QFETCH(bool, soldProducts);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    if (!soldProducts)
        WriteConfig(QStringLiteral("X Raporu"), QStringLiteral("Satılan Ürünler Analizi"), QStringLiteral("0"));
    const QStringList more = {
        QStringLiteral("INSERT INTO STOK (KODU,ADI,SONALISF) VALUES ('S04','TUZ',NULL)"),
        QStringLiteral("INSERT INTO STOK (KODU,ADI,SONALISF) VALUES ('S05','BIBER',3)"),
        QStringLiteral("INSERT INTO RECETE (URUNKODU,STOKKODU,ORAN) VALUES ('K1','S04',0.01)"),
        QStringLiteral("INSERT INTO RECETE (URUNKODU,STOKKODU,ORAN) VALUES ('I1','S05',NULL)"),
        QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,ADET,BIRIMFIYAT) VALUES (101,2,5)"),
        QStringLiteral("INSERT INTO STOK (KODU,ADI,SONALISF) VALUES ('S03','SEKER',12.345)"),
        QStringLiteral("INSERT INTO RECETE (URUNKODU,STOKKODU,ORAN) VALUES ('D1','S03',0.05)"),
        QStringLiteral("INSERT INTO RECETE (URUNKODU,STOKKODU,ORAN) VALUES ('D1','S03',0.125)"),
        QStringLiteral("INSERT INTO RECETE (URUNKODU,STOKKODU,ORAN) VALUES ('D1','S01',0.01)"),
        QStringLiteral("INSERT INTO RECETE (URUNKODU,STOKKODU,ORAN) VALUES ('S1','S99',1)"),
        QStringLiteral("INSERT INTO RECETE (URUNKODU,STOKKODU,ORAN) VALUES ('XX','S01',0.5)"),
        QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,BIRIMFIYAT) VALUES (101,'K1',75)"),
    };
    for (const QString &sql : more)
        QVERIFY(Exec(sql));
    QVERIFY(AddLine(101, QStringLiteral("K1"), 0.5, 75) && AddLine(102, QStringLiteral("XX"), 3, 1) &&
            AddLine(101, QStringLiteral("D1"), 1.5, 25) && AddLine(105, QStringLiteral("D1"), 7, 25) &&
            AddLine(105, QStringLiteral("K1"), 0.25, 75));

    // Line by line, in the stock items' order.
    TDDSet expected(FSDM->DB);
    expected.CommandText =
        QStringLiteral("SELECT RECETE.STOKKODU, STOK.ADI, SUM(ADSSATIR.ADET*RECETE.ORAN), "
                       "SUM(ADSSATIR.ADET*RECETE.ORAN*STOK.SONALISF) FROM ADSSATIR, ADISYON, RECETE, STOK WHERE "
                       "ADSSATIR.FISCOUNTER=ADISYON.FISCOUNTER AND ADSSATIR.URUNKODU=RECETE.URUNKODU AND "
                       "RECETE.STOKKODU=STOK.KODU") +
        (general ? QString() : QStringLiteral(" AND ADISYON.DEPKODU='01'")) +
        QStringLiteral(" GROUP BY RECETE.STOKKODU, STOK.ADI ORDER BY RECETE.STOKKODU");
    QVERIFY(expected.Open());
    QCOMPARE(expected.RecordCount(), 5);
    QStringList section;
    double sum = 0;
    for (int i = 0; i < expected.RecordCount(); ++i) {
        const double amount = expected.Value(i, 3).toDouble();
        sum += amount;
        section << FormatReportText(QStringLiteral("%-10.10S"), expected.Value(i, 1).toString()) +
                       FormatReportValue(QStringLiteral("%9.3F"), expected.Value(i, 2).toDouble()) +
                       FormatReportValue(QStringLiteral("%10.2N"), amount);
    }
    section << QString(31, QLatin1Char('-'))
            << QStringLiteral("TUKETILEN HAM.: ") + FormatReportValue(QStringLiteral("%13.2N"), sum);

    TXReport x = Report(general, false);
    x.Produce();
    const qsizetype at = x.Lines.indexOf(QStringLiteral("   HAMMADDE MALİYET ANALIZI"));
    QVERIFY(at >= 0);
    QCOMPARE(x.Lines.mid(at + 4, section.size()), section);
    QCOMPARE(x.Lines.contains(QStringLiteral("       URUNLER ANALIZI")), soldProducts);
}
