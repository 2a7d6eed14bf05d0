// The X report: its text from a seeded day in the department, general and
// receipt-only runs (byte for byte), the passwords, the edge cases of its
// sections, and that it changes nothing in the database.
#include "DaySeed.h"
#include "Passwords.h"
#include "Prompter.h"
#include "TestEnv.h"
#include "XReport.h"

#include <QtTest>

using namespace dayseed;

namespace {

const QDateTime kNow(QDate(2024, 3, 16), QTime(0, 45, 10));

TXReport Report(bool general, bool receiptOnly)
{
    TXReport x;
    x.GeneralMode = general;
    x.ReceiptOnly = receiptOnly;
    x.DepartmentCode = QStringLiteral("01");
    x.DepartmentName = QStringLiteral("RESTORAN");
    x.Clock = [] { return kNow; };
    return x;
}

QStringList Golden(const char *text)
{
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.first().isEmpty())
        lines.removeFirst();
    lines.removeLast();   // the text ends with a line break
    return lines;
}

// The department's report with the settings' defaults.
const char *kDepartment = R"(
 ***** RIVUVEZ POS SISTEM *****

            TARIH   :16.03.2024
            P.TARIH :15.03.2024
            SAAT    :00:45:10

RESTORAN

  S A T I S     A N A L I Z I  
-------------------------------

TAHSILAT TOPLAMLARI       ORAN%
------------------------- -----
NAKIT   :        334,56      24
K KARTI :         80,00       6
TICKET  :        500,00      35
SODEXO  :          0,00       0
MULTINET:          0,00       0
BISTRA  :        300,00      21
KREDI   :        200,00      14
------------------------- -----
ALINAN  :      1.414,56    100%
------------------------- -----
TOPLAM  :      1.414,56
------------------------- -----
KALAN   :          0,00
ALINAN DÖVİZ ANALİZİ 
-------------------------------
USD                     20,00
-------------------------------

KREDİ KARTI    ANALİZİ 
-------------------------------
VISA                    80,00
-------------------------------

TİCKET    ANALİZİ              
-------------------------------
SODEXO                 500,00
-------------------------------

INDIRIM VE SERVIS ANALIZI ORT.%
------------------------- -----
SERVIS  :         34,56      2%
INDIRIM :         20,00      1%
------------------------- -----


KISI-ADISYON       ORTALAMA(TL)
-------------------------------
KISI    :      5         282,91
ADISYON :      2         707,28
-------------------------------


      TUM ISLEMLER ANALIZI
-------------------------------
ISLEM TOPLAMLARI          ORAN%
------------------------- -----
SATIS   :      1.414,56     100
PERSONEL:         25,00       2
ODENMEZ :          0,00       0
IKRAM   :         12,50       1
ZAYI    :         75,00       5
------------------------- -----
TOPLAM  :      1.414,56     100



       IADE URUNLER ANALIZI
-------------------------------
URUN ADI       MIKT      TUTARI
-------------- ---- -----------
KOFTE           1,0     75,00
-------------------------------

       URUNLER ANALIZI
-------------------------------
URUN ADI       MIKT      TUTARI
-------------- ---- -----------
KUNEFE ANTEP U 11,0    275,00
AYRAN          25,0    250,00
KOFTE          13,0    975,00
SALATA          1,0     12,50
-------------------------------
SERVIS         +        34,56
INDIRIM        -        20,00
-------------------------------
TUKETILEN URUN:      1.414,56

   YIYECEK - ICECEK ANALIZI    
--------------- ---------------
YIYECEK TOPLAMI        885,00
ICECEK  TOPLAMI        245,00
DIGER   TOPLAMI        284,56
-------------------------------
TOPLAM               1.414,56

   HAMMADDE MALİYET ANALIZI
-------------------------------
STOK ADI       MIKT      TUTARI
-------------- ---- -----------
KIYMA DANA    1,950    390,00
YOGURT        5,000    100,00
-------------------------------
TUKETILEN HAM.:        490,00

PERSONEL  ODENMEZ IKRAM TOPLAMI
-------------------------------
PERSONEL           HARCA.TUTARI
------------------ ------------
P001AHMET YILMAZ U           25
T999GENEL                    88
------------------ ------------
PERSONEL TOPLAM        112,50
                               
 ***** RIVUVEZ POS SISTEM *****
)";

// All departments, with the waiters' section switched on.
const char *kGeneral = R"(
 ***** RIVUVEZ POS SISTEM *****

            TARIH   :16.03.2024
            P.TARIH :15.03.2024
            SAAT    :00:45:10

Genel X Raporu

  S A T I S     A N A L I Z I  
-------------------------------

TAHSILAT TOPLAMLARI       ORAN%
------------------------- -----
NAKIT   :      1.334,56      55
K KARTI :         80,00       3
TICKET  :        500,00      21
SODEXO  :          0,00       0
MULTINET:          0,00       0
BISTRA  :        300,00      12
KREDI   :        200,00       8
------------------------- -----
ALINAN  :      2.414,56    100%
------------------------- -----
TOPLAM  :      2.414,56
------------------------- -----
KALAN   :          0,00


CARI ODEMELER 
-------------------------------
                        40,00
KK                     150,00
NAKIT                  250,00
-------------------------------
CARI TOPLAM            440,00


NAKIT KASA TOPLAM 
-------------------------------
SATIS NAKIT  :       1.334,56
CARI NAKIT   :         250,00
-------------------------------
TOPLAM NAKIT :       1.584,56


ALINAN DÖVİZ ANALİZİ 
-------------------------------
USD                     20,00
-------------------------------

KREDİ KARTI    ANALİZİ 
-------------------------------
VISA                    80,00
-------------------------------

TİCKET    ANALİZİ              
-------------------------------
SODEXO                 500,00
-------------------------------

INDIRIM VE SERVIS ANALIZI ORT.%
------------------------- -----
SERVIS  :         34,56      1%
INDIRIM :         20,00      1%
------------------------- -----


KISI-ADISYON       ORTALAMA(TL)
-------------------------------
KISI    :      9         268,28
ADISYON :      3         804,85
-------------------------------


      TUM ISLEMLER ANALIZI
-------------------------------
ISLEM TOPLAMLARI          ORAN%
------------------------- -----
SATIS   :      2.474,56     102
PERSONEL:         25,00       1
ODENMEZ :          0,00       0
IKRAM   :         12,50       1
ZAYI    :         75,00       3
------------------------- -----
TOPLAM  :      2.414,56     100



       IADE URUNLER ANALIZI
-------------------------------
URUN ADI       MIKT      TUTARI
-------------- ---- -----------
KOFTE           1,0     75,00
-------------------------------

       URUNLER ANALIZI
-------------------------------
URUN ADI       MIKT      TUTARI
-------------- ---- -----------
KUNEFE ANTEP U 11,0    275,00
AYRAN         131,0  1.310,00
KOFTE          13,0    975,00
SALATA          1,0     12,50
-------------------------------
SERVIS         +        34,56
INDIRIM        -        20,00
-------------------------------
TUKETILEN URUN:      2.414,56

   YIYECEK - ICECEK ANALIZI    
--------------- ---------------
YIYECEK TOPLAMI        885,00
ICECEK  TOPLAMI      1.305,00
DIGER   TOPLAMI        284,56
-------------------------------
TOPLAM               2.474,56

   HAMMADDE MALİYET ANALIZI
-------------------------------
STOK ADI       MIKT      TUTARI
-------------- ---- -----------
KIYMA DANA    1,950    390,00
YOGURT       26,200    524,00
-------------------------------
TUKETILEN HAM.:        914,00

   GARSON PERFORMANS ANALIZI
-------------------------------
GARSON             SATIS TUTARI
--------------- ---------------
01  ALI            1.340,00
02  VELI           1.247,06
--------------- ---------------
SATIS TOPLAMI :      2.414,56



PERSONEL  ODENMEZ IKRAM TOPLAMI
-------------------------------
PERSONEL           HARCA.TUTARI
------------------ ------------
P001AHMET YILMAZ U           25
T999GENEL                   148
------------------ ------------
PERSONEL TOPLAM        172,50
                               
 ***** RIVUVEZ POS SISTEM *****
)";

// The department's bills with a receipt only: no non-sale list, no banner.
const char *kReceiptOnly = R"(
 ***** RIVUVEZ POS SISTEM *****

            TARIH   :16.03.2024
            P.TARIH :15.03.2024
            SAAT    :00:45:10

RESTORAN

  S A T I S     A N A L I Z I  
-------------------------------

TAHSILAT TOPLAMLARI       ORAN%
------------------------- -----
NAKIT   :        100,00      56
K KARTI :         80,00      44
TICKET  :          0,00       0
SODEXO  :          0,00       0
MULTINET:          0,00       0
BISTRA  :          0,00       0
KREDI   :          0,00       0
------------------------- -----
ALINAN  :        180,00    100%
------------------------- -----
TOPLAM  :        180,00
------------------------- -----
KALAN   :          0,00
ALINAN DÖVİZ ANALİZİ 
-------------------------------
-------------------------------

KREDİ KARTI    ANALİZİ 
-------------------------------
VISA                    80,00
-------------------------------

TİCKET    ANALİZİ              
-------------------------------
-------------------------------

INDIRIM VE SERVIS ANALIZI ORT.%
------------------------- -----
SERVIS  :          0,00      0%
INDIRIM :         20,00     11%
------------------------- -----


KISI-ADISYON       ORTALAMA(TL)
-------------------------------
KISI    :      2          90,00
ADISYON :      1         180,00
-------------------------------


      TUM ISLEMLER ANALIZI
-------------------------------
ISLEM TOPLAMLARI          ORAN%
------------------------- -----
SATIS   :        180,00     100
PERSONEL:          0,00       0
ODENMEZ :          0,00       0
IKRAM   :          0,00       0
ZAYI    :          0,00       0
------------------------- -----
TOPLAM  :        180,00     100



       IADE URUNLER ANALIZI
-------------------------------
URUN ADI       MIKT      TUTARI
-------------- ---- -----------
KOFTE           1,0     75,00
-------------------------------

       URUNLER ANALIZI
-------------------------------
URUN ADI       MIKT      TUTARI
-------------- ---- -----------
AYRAN           5,0     50,00
KOFTE           2,0    150,00
-------------------------------
SERVIS         +         0,00
INDIRIM        -        20,00
-------------------------------
TUKETILEN URUN:        180,00

   YIYECEK - ICECEK ANALIZI    
--------------- ---------------
YIYECEK TOPLAMI        135,00
ICECEK  TOPLAMI         45,00
DIGER   TOPLAMI          0,00
-------------------------------
TOPLAM                 180,00

   HAMMADDE MALİYET ANALIZI
-------------------------------
STOK ADI       MIKT      TUTARI
-------------- ---- -----------
KIYMA DANA    0,300     60,00
YOGURT        1,000     20,00
-------------------------------
TUKETILEN HAM.:         80,00

)";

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
};

void TstXReport::golden_data()
{
    QTest::addColumn<bool>("general");
    QTest::addColumn<bool>("receiptOnly");
    QTest::addColumn<bool>("waiters");
    QTest::addColumn<QString>("expected");
    QTest::newRow("department") << false << false << false << QString::fromUtf8(kDepartment);
    QTest::newRow("general") << true << false << true << QString::fromUtf8(kGeneral);
    QTest::newRow("receipt only") << false << true << false << QString::fromUtf8(kReceiptOnly);
}

// The text of each run, byte for byte; the run reads only (an orphan line and
// every row stay).
void TstXReport::golden()
{
    QFETCH(bool, general);
    QFETCH(bool, receiptOnly);
    QFETCH(bool, waiters);
    QFETCH(QString, expected);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedDay());
    QVERIFY(AddLine(999, QStringLiteral("K1"), 1, 75));   // a line without a bill
    if (waiters)
        WriteConfig(QStringLiteral("X Raporu"), QStringLiteral("Garson Performans Analizi"), QStringLiteral("1"));
    const int bills = Count(QStringLiteral("ADISYON")), lines = Count(QStringLiteral("ADSSATIR"));

    TXReport x = Report(general, receiptOnly);
    ws.prompter()->passwords.push_back(receiptOnly ? QStringLiteral("738") : QString());
    QVERIFY(x.Run());
    QCOMPARE(x.ReceiptOnly, receiptOnly);
    if (qEnvironmentVariableIsSet("ZIVO_PRINT_GOLDEN"))
        fprintf(stderr, "%s\n", qPrintable(x.Lines.join(QLatin1Char('\n'))));
    const QStringList want = Golden(expected.toUtf8().constData());
    for (int i = 0; i < qMin(want.size(), x.Lines.size()); ++i)
        QCOMPARE(x.Lines.at(i), want.at(i));
    QCOMPARE(x.Lines.size(), want.size());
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

// The entry against both passwords; a clear one typed right is stored hashed
// and still opens the report afterwards.
void TstXReport::passwords()
{
    QFETCH(QString, fullPassword);
    QFETCH(QString, entered);
    QFETCH(int, access);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    WriteConfig(ProgramName, QStringLiteral("X Raporu"), fullPassword);
    QCOMPARE(int(TXReport::PasswordAccess(entered)), access);
    QCOMPARE(int(TXReport::PasswordAccess(entered)), access);
    if (access == int(TXReport::Access::ReceiptOnly))
        QVERIFY(IsPasswordHash(ReadParam(ProgramName, QStringLiteral("X Raporu Sadece Fişliler"), QString())));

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
