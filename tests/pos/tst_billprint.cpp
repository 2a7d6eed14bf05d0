// Bill printing: receipt numbers (also across workstations, with prints that
// fail in between), a print that fails or is cancelled keeping the bill and
// the receipt counter as they were, the text viewer after the commit, a closed
// bill printed again, the food / drink / other totals, the bill in parts, the
// invoice, the print language, the roll printer, the table state after a
// print and the shipped templates.
#include "pos/BillPrinting.h"
#include "tests/common/FakeBillOutputs.h"
#include "tests/common/GoldenFile.h"
#include "pos/KitchenOrders.h"
#include "core/session/Messages.h"
#include "pos/Money.h"
#include "tests/common/MoneyChecks.h"
#include "tests/common/PosTestFixture.h"
#include "reports/PrintDispatcher.h"
#include "core/base/Prompter.h"
#include "core/base/ProgramFolder.h"
#include "reports/ReportOutputs.h"
#include "pos/TFDM.h"
#include "pos/TillSession.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"
#include "tests/common/TestEnv.h"
#include "reports/TextTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtTest>

namespace {

// The departments, a waiter, products of each type and the tables.
bool Populate()
{
    return Seed({
        kDepartRestoran,
        kDepartBar,
        kWaiterAli,
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,HYERI) VALUES ('K1','KÖFTE','YEMEK',50,'1',1)"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,HYERI) VALUES ('I1','AYRAN','ICECEK',10,'2',2)"),
        QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,TURU,HYERI) VALUES ('D1','TATLI','TATLI',30,'3',3)"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('01','5',1)"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('02','7',1)"),
    });
}

// Adds lines to the open bill through SQL, their stock taken as the waiter's
// entry takes it, and reads them again.
void AddLines(TFDM &fdm, const QString &code, int count, double quantity = 1)
{
    const int bill = fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    const double price = SQLLookupFloat(QStringLiteral("SELECT FIYAT FROM URUN WHERE KODU=") + SQLQuote(code));
    for (int i = 0; i < count; ++i) {
        QString err;
        if (!FSDM->DB->Execute(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ADET,BIRIMFIYAT,TUTAR,YAZ,SIP,"
                                              "GARSONKODU,H,INDORAN,HHOUR) VALUES (?,?,?,?,?,0,1,'01',0,0,0)"),
                               &err, 0, nullptr, {bill, code, quantity, price, quantity * price}) ||
            !FSDM->DB->Execute(QStringLiteral("UPDATE URUN SET KALAN=COALESCE(KALAN,0)-? WHERE KODU=?"), &err, 0, nullptr,
                               {quantity, code}))
            qWarning() << err;
    }
    fdm.tAdsSatir->Open();
}

struct Fr3Call {
    QString design;
    int lines = 0;
};

// The windows of the print dispatcher: the printer choice answers as told,
// the viewer keeps its text; both note whether a transaction was open.
class RecordingOutputs : public TReportOutputs
{
public:
    QString choose;            // the printer chosen; empty: cancelled
    int choices = 0;
    int shown = 0;
    QStringList text;
    int openTransactions = 0;  // transactions open while a window was up
    QString storedNumber;      // FISNO as stored while the viewer was up

    bool ChoosePrinter(const QStringList &, const QString &, QString &chosen) override
    {
        ++choices;
        openTransactions += FSDM->DB->TransactionDepth();
        chosen = choose;
        return !choose.isEmpty();
    }
    bool ShowReportText(const QString &, const QStringList &lines) override
    {
        ++shown;
        openTransactions += FSDM->DB->TransactionDepth();
        text = lines;
        storedNumber = SQLLookup(QStringLiteral("SELECT FISNO FROM ADISYON WHERE MASANO='5'"));
        return true;
    }
};

// What a print leaves on the stored bill of table 5 and on the counter.
QString PrintRecord()
{
    return SQLLookup(QStringLiteral("SELECT FISNO FROM ADISYON WHERE MASANO LIKE '%5'")) + QLatin1Char('/') +
           SQLLookup(QStringLiteral("SELECT KSAATI FROM ADISYON WHERE MASANO LIKE '%5'")) + QLatin1Char('/') +
           SQLLookup(QStringLiteral("SELECT YAZCOUNT FROM ADISYON WHERE MASANO LIKE '%5'")) + QLatin1Char('/') +
           SQLLookup(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME]='AdisyonFisNo 01'")) + QLatin1Char('/') +
           SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE YAZ<>0"));
}

}  // namespace

class TstBillPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void receiptNumbers_data();
    void receiptNumbers();
    void receiptNumbersAcrossWorkstations();
    void typeTotals_data();
    void typeTotals();
    void billInParts_data();
    void billInParts();
    void designBillShownAfterCommit();
    void billButtonMarksTable();
    void zeroBillMakesTableDirty();
    void printedBillRefused();
    void failedPrintCountsNothing();
    void printOutcome_data();
    void printOutcome();
    void viewerAfterTheCommit();
    void closedBillPrintedAgain();
    void billClosedElsewhereBeforeItsPrint();
    void numbersWithoutGapsAcrossWorkstations();
    void printLanguage_data();
    void printLanguage();
    void rollPrinter();
    void keepModeIsEachPrintingsOwn();
    void rollPrinterRecordsTaxOnly_data();
    void rollPrinterRecordsTaxOnly();
    void invoice_data();
    void invoice();
    void defaultTemplates_data();
    void defaultTemplates();
    void defaultTemplatesWidthOnTheirConnection();
    void defaultTemplatesPrinted_data();
    void defaultTemplatesPrinted();
    void designLevelEndsWithTheDesign_data();
    void designLevelEndsWithTheDesign();

private:
    bool setUp(testenv::Workspace &ws, const QString &table = QStringLiteral("5"));
    // The printing of the test's bill module on the test's outputs.
    TBillPrinting printing() { return TBillPrinting(*m_fdm, m_outputs); }
    std::unique_ptr<TFDM> m_fdm;
    FakeBillOutputs m_outputs;   // the outputs of each test's printing
};

void TstBillPrint::init()
{
    m_fdm.reset();
    ResetWorkingValues();
    m_outputs = FakeBillOutputs();
}

void TstBillPrint::cleanup()
{
    m_fdm.reset();
    SetReportOutputs(nullptr);
    CoreValues.ListOutputKind = 0;
}

// The bill and the invoice design open at the design level (7) and the
// session is back at the user's own level when the design closes, also when
// it closes by an error; a sign-in made meanwhile keeps its own level.
void TstBillPrint::designLevelEndsWithTheDesign_data()
{
    QTest::addColumn<int>("design");
    QTest::addColumn<bool>("fr3");
    QTest::addColumn<QString>("close");   // "ok", "error" or "signin"
    QTest::addColumn<int>("after");

    const int bill = int(BillDesign::Bill), invoice = int(BillDesign::Invoice);
    QTest::newRow("bill, report design") << bill << true << "ok" << 2;
    QTest::newRow("bill, text template") << bill << false << "ok" << 2;
    QTest::newRow("invoice, report design") << invoice << true << "ok" << 2;
    QTest::newRow("invoice, text template") << invoice << false << "ok" << 2;
    QTest::newRow("bill, the designer fails") << bill << true << "error" << 2;
    QTest::newRow("invoice, the editor fails") << invoice << false << "error" << 2;
    QTest::newRow("bill, another user signed in meanwhile") << bill << true << "signin" << 4;
}

void TstBillPrint::designLevelEndsWithTheDesign()
{
    QFETCH(int, design);
    QFETCH(bool, fr3);
    QFETCH(QString, close);
    QFETCH(int, after);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const bool isBill = design == int(BillDesign::Bill);
    WriteConfig(QStringLiteral("Yazdir"),
                isBill ? QStringLiteral("Adisyon Cıktısında FR3 Kullan") : QStringLiteral("Fatura Cıktısında FR3 Kullan"),
                fr3 ? QStringLiteral("1") : QStringLiteral("0"));
    CoreValues.UserLevel = 2;
    int during = -1;
    QString opened;
    auto designing = [&](const QString &what) {
        during = CoreValues.UserLevel;
        opened = what;
        if (close == QLatin1String("error"))
            throw SqlError(QStringLiteral("tasarım açılamadı"));
        if (close == QLatin1String("signin"))
            CoreValues.UserLevel = 4;
    };
    m_outputs.runFR3Report = [&](const QString &name, TDDSet *, TDDSet *) { designing(name); };
    OpenInNotepadHook = [&](const QString &path) {
        designing(QFileInfo(path).fileName());
        return true;
    };
    ws.prompter()->passwords = {QStringLiteral("")};
    bool failed = false;
    try {
        printing().OpenBillDesign(BillDesign(design));
    } catch (const SqlError &) {
        failed = true;
    }
    OpenInNotepadHook = nullptr;
    QCOMPARE(failed, close == QLatin1String("error"));
    // (A template's file name as the folder spells it.)
    QCOMPARE(opened.toUpper(), fr3 ? (isBill ? QStringLiteral("ADISYON.FR3") : QStringLiteral("MVFATURA.FR3"))
                                   : (isBill ? QStringLiteral("ADISYON.RPF") : QStringLiteral("MVFATURA.RPF")));
    QCOMPARE(during, 7);
    QCOMPARE(CoreValues.UserLevel, after);
}

bool TstBillPrint::setUp(testenv::Workspace &ws, const QString &table)
{
    if (!ws.start() || !Populate())
        return false;
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Adisyon Yazıcısı"),
                QStringLiteral("file:") + ws.path(QStringLiteral("adisyon.prn")));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("02 Nolu Departman Adisyon Yazıcısı"),
                QStringLiteral("file:") + ws.path(QStringLiteral("bar.prn")));
    WriteConfig(QStringLiteral("Dil"), QStringLiteral("Adisyon Dil Seçenekleri Sunulsun"), QStringLiteral("0"));
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    m_fdm->LoadBillSwitches();
    return m_fdm->OpenOrCreateTableBill(table);
}

void TstBillPrint::receiptNumbers_data()
{
    QTest::addColumn<bool>("perDepartment");
    QTest::addColumn<QList<int>>("numbers");   // bill of 01, again, bill of 02
    QTest::newRow("per department") << true << QList<int>{1, 2, 1};
    QTest::newRow("one sequence") << false << QList<int>{1, 2, 3};
}

// Every print draws a new number; with "Departmana Göre FisNo Ver" each
// department counts on its own.
void TstBillPrint::receiptNumbers()
{
    QFETCH(bool, perDepartment);
    QFETCH(QList<int>, numbers);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Fis No"), QStringLiteral("Departmana Göre FisNo Ver"), perDepartment ? QStringLiteral("1") : QStringLiteral("0"));
    m_fdm->LoadBillSwitches();
    AddLines(*m_fdm, QStringLiteral("K1"), 1);
    QVERIFY(printing().PrintBill());
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISNO")), numbers.at(0));
    QVERIFY(printing().PrintBill());
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISNO")), numbers.at(1));
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("YAZCOUNT")), 2);
    QVERIFY(ReadFile(ws.path(QStringLiteral("adisyon.prn"))).contains("K\x99" "FTE"));

    TestTill().DepartmentCode = QStringLiteral("02");
    QVERIFY(m_fdm->OpenOrCreateTableBill(QStringLiteral("7")));
    AddLines(*m_fdm, QStringLiteral("I1"), 1);
    QVERIFY(printing().PrintBill());
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISNO")), numbers.at(2));
    QVERIFY(ReadFile(ws.path(QStringLiteral("bar.prn"))).contains("AYRAN"));
    QCOMPARE(Sql(QStringLiteral("SELECT FISNO FROM ADISYON WHERE MASANO='7'")).toInt(), numbers.at(2));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// Two workstations print bills of the same department at the same time: no
// receipt number is handed out twice.
void TstBillPrint::receiptNumbersAcrossWorkstations()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    EnsureDefaultTemplates(FSDM->DB);
    m_fdm.reset();
    QList<QByteArray> outputs;
    QString error;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("print"), 2, &outputs, &error), qPrintable(error));
    QSet<int> seen;
    int count = 0;
    for (const QByteArray &out : std::as_const(outputs))
        for (const QByteArray &n : out.split('\n'))
            if (!n.trimmed().isEmpty()) {
                ++count;
                seen.insert(n.trimmed().toInt());
            }
    QCOMPARE(count, 20);
    QCOMPARE(seen.size(), 20);
    for (int n = 1; n <= 20; ++n)
        QVERIFY(seen.contains(n));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// A workstation printing its bill 10 times; with failures, 9 times on
// FastReport, every third print failing after a moment (the receipt number
// drawn and locked meanwhile). Prints the numbers of the prints that went out.
static int RunPrintChild(bool failures)
{
    testenv::ChildWorkstation ws;
    if (!ws.start())
        return 2;
    ResetWorkingValues();
    TTestFDM fdm(FSDM->DB);
    fdm.LoadBillSwitches();
    if (!fdm.OpenOrCreateTableBill(QStringLiteral("T") + QString::number(testenv::ChildWorker())))
        return 3;
    AddLines(fdm, QStringLiteral("K1"), 1);
    int call = 0;
    FakeBillOutputs outputs;
    if (failures)
        outputs.printFR3Document = [&call](const QString &, TDDSet *, TDDSet *) {
            QThread::msleep(15);
            return ++call % 3 != 0;
        };
    TBillPrinting printing(fdm, *fdm.ModuleConnection(), fdm.Till(), outputs);
    for (int i = 0; i < (failures ? 9 : 10); ++i) {
        const int before = fdm.tAdisyon->AsInteger(QStringLiteral("FISNO"));
        const bool printed = printing.PrintBill();
        if (printed != (!failures || (i + 1) % 3 != 0)) {
            fprintf(stderr, "print %d: %d: %s\n", i, int(printed), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
            return 4;
        }
        if (!printed) {
            if (fdm.tAdisyon->AsInteger(QStringLiteral("FISNO")) != before)
                return 5;
            continue;
        }
        printf("%d\n", fdm.tAdisyon->AsInteger(QStringLiteral("FISNO")));
    }
    return 0;
}

void TstBillPrint::typeTotals_data()
{
    QTest::addColumn<double>("food");
    QTest::addColumn<double>("drink");
    QTest::addColumn<double>("other");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("service");
    QTest::addColumn<double>("toplam");
    QTest::addColumn<double>("ytoplam");
    QTest::addColumn<double>("itoplam");
    QTest::addColumn<double>("dtoplam");
    QTest::newRow("discount and service once") << 200.0 << 0.0 << 0.0 << 10.0 << 5.0 << 189.0 << 189.0 << 0.0 << 0.0;
    QTest::newRow("three types") << 100.0 << 50.0 << 30.0 << 10.0 << 10.0 << 178.2 << 99.0 << 49.5 << 29.7;
    QTest::newRow("no rates") << 100.0 << 20.0 << 30.0 << 0.0 << 0.0 << 150.0 << 100.0 << 20.0 << 30.0;
    QTest::newRow("empty bill") << 0.0 << 0.0 << 0.0 << 10.0 << 5.0 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TstBillPrint::typeTotals()
{
    QFETCH(double, food);
    QFETCH(double, drink);
    QFETCH(double, other);
    QFETCH(double, discount);
    QFETCH(double, service);
    QFETCH(double, toplam);
    QFETCH(double, ytoplam);
    QFETCH(double, itoplam);
    QFETCH(double, dtoplam);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    if (food > 0)
        AddLines(*m_fdm, QStringLiteral("K1"), 1, food / 50);
    if (drink > 0)
        AddLines(*m_fdm, QStringLiteral("I1"), 1, drink / 10);
    if (other > 0)
        AddLines(*m_fdm, QStringLiteral("D1"), 1, other / 30);
    m_fdm->RecalcBillTotals();
    TDDSet &b = *m_fdm->tAdisyon;
    QVERIFY(b.Edit());
    b.SetValue(QStringLiteral("INDORAN"), discount);
    b.SetValue(QStringLiteral("SERVISORAN"), service);
    QVERIFY(b.Post());
    m_fdm->RecalcBillTotals();
    QVERIFY(printing().CalcTotalsByProductType());
    const QString where = QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=") + b.AsString(QStringLiteral("FISCOUNTER"));
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT TOPLAM") + where), toplam);
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT YTOPLAM") + where), ytoplam);
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT ITOPLAM") + where), itoplam);
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT DTOPLAM") + where), dtoplam);
    // VAT of 18 % included: base and tax add up to the total.
    QCOMPARE(money::Round(SQLLookupFloat(QStringLiteral("SELECT MATRAH+KDV") + where)), toplam);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstBillPrint::billInParts_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("expected");   // design:lines, ...
    QTest::newRow("95 lines") << 95 << QStringLiteral("ADISYONP1.FR3:40,ADISYONP2.FR3:40,ADISYONPSON.FR3:15");
    QTest::newRow("exactly 40") << 40 << QStringLiteral("ADISYON.FR3:40");
    QTest::newRow("41 lines") << 41 << QStringLiteral("ADISYONP1.FR3:40,ADISYONPSON.FR3:1");
    QTest::newRow("80 lines") << 80 << QStringLiteral("ADISYONP1.FR3:40,ADISYONPSON.FR3:40");
}

// A long bill on FastReport designs goes out in parts of 40 lines, each part
// after its message; the parts hold the lines in order, each once.
void TstBillPrint::billInParts()
{
    QFETCH(int, lines);
    QFETCH(QString, expected);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Yazdir"), QStringLiteral("Adisyon Cıktısında FR3 Kullan"), QStringLiteral("1"));
    AddLines(*m_fdm, QStringLiteral("K1"), lines);
    QStringList calls;
    QList<int> keys;
    m_outputs.printFR3Document = [&](const QString &design, TDDSet *bill, TDDSet *l) {
        calls << design + QLatin1Char(':') + QString::number(l->RecordCount());
        if (bill != m_fdm->tAdisyon)
            return false;
        for (int r = 0; r < l->RecordCount(); ++r)
            keys << l->Value(r, l->FindField(QStringLiteral("COUNTER"))).toInt();
        return true;
    };
    ws.prompter()->clear();
    QVERIFY(printing().PrintBill());
    QCOMPARE(calls.join(QLatin1Char(',')), expected);
    QCOMPARE(keys.size(), lines);
    QList<int> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(keys, sorted);
    QCOMPARE(QSet<int>(keys.begin(), keys.end()).size(), lines);
    const int parts = int(calls.size());
    if (parts > 1) {
        const QStringList said = ws.prompter()->messages();
        QCOMPARE(said.size(), parts);
        QCOMPARE(said.first(), QStringLiteral("Adisyonun 1. Bölümü İçin Lütfen Kağıdı Yazıcıya Takınız  \rve TAMAM a basiniz..."));
        QCOMPARE(said.last(), QStringLiteral("Adisyonun Son  Bölümü İçin Lütfen Kağıdı Yazıcıya Takınız  \rve TAMAM a basiniz..."));
    }
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE YAZ=0")), QStringLiteral("0"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// A design bill shown on screen first is shown once its print is recorded:
// the user looks at it with nothing locked, the receipt number already drawn.
void TstBillPrint::designBillShownAfterCommit()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Yazdir"), QStringLiteral("Adisyon Cıktısında FR3 Kullan"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Once Ekranda Goster"), QStringLiteral("1"));
    AddLines(*m_fdm, QStringLiteral("K1"), 2);
    int depth = -1;
    QString storedNumber;
    m_outputs.printFR3Document = [&](const QString &, TDDSet *, TDDSet *) {
        depth = FSDM->DB->TransactionDepth();
        storedNumber = Sql(QStringLiteral("SELECT FISNO FROM ADISYON"));
        return true;
    };
    QVERIFY(printing().PrintBill());
    QCOMPARE(depth, 0);
    QCOMPARE(storedNumber, QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT YAZCOUNT FROM ADISYON")), QStringLiteral("1"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// "&Adisyon": the bill prints with a receipt number, its lines count as
// printed and the table shows a printed bill; the bill data sets close.
void TstBillPrint::billButtonMarksTable()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    AddLines(*m_fdm, QStringLiteral("K1"), 2);
    AddLines(*m_fdm, QStringLiteral("I1"), 1);
    int workPage = 0, refreshed = 0;
    m_fdm->ShowWorkPage = [&] { ++workPage; };
    m_fdm->RefreshTableMap = [&] { ++refreshed; };
    const int bill = m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    QVERIFY(printing().BillButton());
    const QString where = QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=") + QString::number(bill);
    QCOMPARE(Sql(QStringLiteral("SELECT FISNO") + where), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT YAZCOUNT") + where), QStringLiteral("1"));
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT YTOPLAM") + where), 100.0);
    QCOMPARE(SQLLookupFloat(QStringLiteral("SELECT ITOPLAM") + where), 10.0);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='5'")), QStringLiteral("2"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE YAZ=0")), QStringLiteral("0"));
    QVERIFY(!m_fdm->tAdisyon->Active());
    QCOMPARE(workPage, 1);
    QCOMPARE(refreshed, 1);
    const QByteArray printed = ReadFile(ws.path(QStringLiteral("adisyon.prn")));
    QVERIFY(printed.contains("AYRAN"));
    QVERIFY(printed.contains("110,00"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// A bill of total 0 with the auto-close switch leaves its table dirty.
void TstBillPrint::zeroBillMakesTableDirty()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Adisyon Toplamı Sıfırsa Adisyonla Otomatik Masa Kapansın"),
                QStringLiteral("1"));
    m_fdm->LoadBillSwitches();
    QVERIFY(printing().BillButton());
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='5'")), QStringLiteral("3"));
    QVERIFY(!m_fdm->tAdisyon->Active());
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// "Adisyon Tekrar Yazdirilamaz": a table in state 2 refuses the bill;
// nothing prints and the bill is unchanged.
void TstBillPrint::printedBillRefused()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Adisyon Tekrar Yazdirilamaz"), QStringLiteral("1"));
    EXEC(QStringLiteral("UPDATE MASALAR SET STATU=2 WHERE MASANO='5'"));
    AddLines(*m_fdm, QStringLiteral("K1"), 1);
    ws.prompter()->clear();
    QVERIFY(!printing().BillButton());
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Adisyon Daha Önceden Yazdırılmış!"));
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("adisyon.prn"))));
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("YAZCOUNT")), 0);
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISNO")), 0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// A bill printer that cannot be reached: the print is not counted, no line
// counts as printed and the table keeps its state, so the bill can be printed
// again (also with "Adisyon Tekrar Yazdirilamaz").
void TstBillPrint::failedPrintCountsNothing()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Adisyon Tekrar Yazdirilamaz"), QStringLiteral("1"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Adisyon Yazıcısı"),
                QStringLiteral("file:") + ws.path(QStringLiteral("yok/olmayan/adisyon.prn")));
    // (Merged lines count as printed: no merge here.)
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Aynı Ürünleri Tek Satırda Birlestir"), QStringLiteral("0"));
    m_fdm->LoadBillSwitches();
    AddLines(*m_fdm, QStringLiteral("K1"), 1);
    ws.prompter()->clear();
    QVERIFY(!printing().BillButton());
    QVERIFY(ws.prompter()->messages().join(QLatin1Char('|')).contains(QStringLiteral("Error:OpenPrinter!")));
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='5'")), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT YAZCOUNT FROM ADISYON WHERE MASANO='5'")), QStringLiteral("0"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE YAZ<>0")), QStringLiteral("0"));

    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Adisyon Yazıcısı"),
                QStringLiteral("file:") + ws.path(QStringLiteral("adisyon.prn")));
    // Neither the time of the print nor a receipt number was kept.
    QVERIFY(Sql(QStringLiteral("SELECT KSAATI FROM ADISYON WHERE MASANO='5'")).isEmpty());
    QCOMPARE(Sql(QStringLiteral("SELECT FISNO FROM ADISYON WHERE MASANO='5'")), QStringLiteral("0"));

    QVERIFY(m_fdm->OpenTableBill(QStringLiteral("5")));
    QVERIFY(printing().BillButton());
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='5'")), QStringLiteral("2"));
    // The first number: the failed print used none.
    QCOMPARE(Sql(QStringLiteral("SELECT FISNO FROM ADISYON WHERE MASANO='5'")), QStringLiteral("1"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstBillPrint::printOutcome_data()
{
    QTest::addColumn<QString>("printer");    // the bill printer ("%1": the program folder)
    QTest::addColumn<int>("language");       // the language window's answer; -2: no window
    QTest::addColumn<QString>("choose");     // the printer window's answer ("%1" as above); empty: cancel
    QTest::addColumn<bool>("printed");
    QTest::addColumn<QString>("said");       // what the message says, in part
    QTest::newRow("printed") << QStringLiteral("file:%1/adisyon.prn") << -2 << QString() << true << QString();
    QTest::newRow("printer cannot be written")
        << QStringLiteral("file:%1/yok/olmayan/adisyon.prn") << -2 << QString() << false << QStringLiteral("Error:OpenPrinter!");
    QTest::newRow("printer choice cancelled") << QStringLiteral("YOK YAZICI") << -2 << QString() << false << QString();
    QTest::newRow("printer chosen") << QStringLiteral("YOK YAZICI") << -2 << QStringLiteral("file:%1/adisyon.prn") << true
                                    << QString();
    QTest::newRow("language window cancelled") << QStringLiteral("file:%1/adisyon.prn") << -1 << QString() << false
                                               << QString();
    QTest::newRow("language chosen, printer fails")
        << QStringLiteral("file:%1/yok/adisyon.prn") << 0 << QString() << false << QStringLiteral("Error:OpenPrinter!");
}

// The second print of a bill: a print that went out counts and takes the next
// receipt number; one that failed, or whose printer or language choice was
// cancelled, leaves the stored bill (receipt number, time and count of the
// print, printed lines) and the receipt counter exactly as they were, and the
// next print takes the number that follows the last one printed. The printer
// window is shown before anything is locked.
void TstBillPrint::printOutcome()
{
    QFETCH(QString, printer);
    QFETCH(int, language);
    QFETCH(QString, choose);
    QFETCH(bool, printed);
    QFETCH(QString, said);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Aynı Ürünleri Tek Satırda Birlestir"), QStringLiteral("0"));
    RecordingOutputs outputs;
    SetReportOutputs(&outputs);
    QDateTime now(QDate(2024, 3, 1), QTime(12, 30, 0));
    m_fdm->Clock = [&now] { return now; };
    AddLines(*m_fdm, QStringLiteral("K1"), 1);
    QVERIFY(printing().PrintBill());
    const QString first = PrintRecord();
    QCOMPARE(first, QStringLiteral("1/") + Sql(QStringLiteral("SELECT KSAATI FROM ADISYON WHERE MASANO='5'")) +
                        QStringLiteral("/1/2/1"));
    QVERIFY(!Sql(QStringLiteral("SELECT KSAATI FROM ADISYON WHERE MASANO='5'")).isEmpty());

    // A new line, a later time, and the second print as the row says.
    AddLines(*m_fdm, QStringLiteral("I1"), 1);
    now = now.addSecs(3600);
    QFile::remove(ws.path(QStringLiteral("adisyon.prn")));
    const QString folder = QDir(ws.folder()).absolutePath();
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Adisyon Yazıcısı"), QString(printer).replace(QStringLiteral("%1"), folder));
    outputs.choose = QString(choose).replace(QStringLiteral("%1"), folder);
    if (language >= -1) {
        WriteConfig(QStringLiteral("Dil"), QStringLiteral("Adisyon Dil Seçenekleri Sunulsun"), QStringLiteral("1"));
        m_outputs.chooseLanguage = [language] { return language; };
    }
    ws.prompter()->clear();
    QCOMPARE(printing().PrintBill(), printed);
    QCOMPARE(outputs.choices, printer.startsWith(QLatin1String("YOK")) && language != -1 ? 1 : 0);
    QCOMPARE(outputs.openTransactions, 0);
    if (printed) {
        QCOMPARE(PrintRecord(), QStringLiteral("2/") + Sql(QStringLiteral("SELECT KSAATI FROM ADISYON WHERE MASANO='5'")) +
                                    QStringLiteral("/2/3/2"));
        QVERIFY(PrintRecord() != first);
        QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISNO")), 2);
        QVERIFY(ReadFile(ws.path(QStringLiteral("adisyon.prn"))).contains("AYRAN"));
        QVERIFY(ws.prompter()->messages().isEmpty());
        return;
    }
    QCOMPARE(PrintRecord(), first);
    // The bill on screen is the stored one.
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISNO")), 1);
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("YAZCOUNT")), 1);
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("adisyon.prn"))));
    if (said.isEmpty()) {
        QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    } else {
        QCOMPARE(ws.prompter()->messages().size(), 1);
        QVERIFY2(ws.prompter()->lastMessage().contains(said), qPrintable(ws.prompter()->lastMessage()));
    }

    // Once the printer works, the next print takes the next number.
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Adisyon Yazıcısı"),
                QStringLiteral("file:") + ws.path(QStringLiteral("adisyon.prn")));
    m_outputs.chooseLanguage = [] { return 0; };
    QVERIFY(printing().PrintBill());
    QCOMPARE(PrintRecord(), QStringLiteral("2/") + Sql(QStringLiteral("SELECT KSAATI FROM ADISYON WHERE MASANO='5'")) +
                                QStringLiteral("/2/3/2"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// With the bills shown in the text viewer the viewer opens once the print is
// committed: nothing stays locked while it waits for the user.
void TstBillPrint::viewerAfterTheCommit()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Yazici"), QStringLiteral("Siparis ve Adisyon Direk Dos Ciktisi Ver"), QStringLiteral("0"));
    CoreValues.ListOutputKind = 0;
    RecordingOutputs outputs;
    SetReportOutputs(&outputs);
    AddLines(*m_fdm, QStringLiteral("K1"), 1);
    QVERIFY(printing().PrintBill());
    QCOMPARE(outputs.shown, 1);
    QCOMPARE(outputs.choices, 0);
    QCOMPARE(outputs.openTransactions, 0);
    QCOMPARE(outputs.storedNumber, QStringLiteral("1"));
    QVERIFY(outputs.text.join(QLatin1Char('\n')).contains(QStringLiteral("KÖFTE")));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE YAZ=0")), QStringLiteral("0"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// "&Adisyon" on a bill this workstation shows open, which another
// workstation paid and closed a moment ago: its orders are not sent and it is
// not printed again with a new number (that is the reprint of a closed bill,
// which the user did not ask for); the table keeps its state.
void TstBillPrint::billClosedElsewhereBeforeItsPrint()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    AddLines(*m_fdm, QStringLiteral("K1"), 2);
    // The orders are still to be sent: the sending meets the closed bill.
    EXEC(QStringLiteral("UPDATE ADSSATIR SET SIP=0"));
    m_fdm->tAdsSatir->Open();
    m_fdm->RecalcBillTotals();
    const QString key = QString::number(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")));
    EXEC(QStringLiteral("UPDATE ADISYON SET MASANO='Z'+MASANO,ONAKIT=TOPLAM WHERE FISCOUNTER=") + key);
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    const QString record = QStringLiteral("SELECT COALESCE(FISNO,0),COALESCE(YAZCOUNT,0) FROM ADISYON WHERE FISCOUNTER=") + key;
    const QString printedBefore = Sql(record);
    const QString tables = Sql(QStringLiteral("SELECT COUNT(*) FROM MASALAR WHERE STATU=2"));
    ws.prompter()->clear();
    QVERIFY(!printing().BillButton());
    QVERIFY2(ws.prompter()->messages().join(QLatin1Char('|')).contains(TFDM::ClosedBillText()),
             qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    QCOMPARE(Sql(record), printedBefore);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE SIP<>0 OR YAZ<>0")), QStringLiteral("0"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM MASALAR WHERE STATU=2")), tables);
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("adisyon.prn"))) || !ReadFile(ws.path(QStringLiteral("adisyon.prn"))).contains("K\x99" "FTE"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// A bill paid and closed is printed again (after its payment): its content
// stays as it is, the print is recorded (a new number, the count and time),
// a failed print keeps nothing, and the invoice writes its amount in words.
// Other changes of the closed bill are refused.
void TstBillPrint::closedBillPrintedAgain()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Fatura Yazıcısı"),
                QStringLiteral("file:") + ws.path(QStringLiteral("fatura.prn")));
    AddLines(*m_fdm, QStringLiteral("K1"), 2);
    m_fdm->RecalcBillTotals();
    const int key = m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    // Paid in cash and closed.
    EXEC(QStringLiteral("UPDATE ADISYON SET MASANO='Z5',ONAKIT=TOPLAM WHERE FISCOUNTER=") + QString::number(key));
    QVERIFY(m_fdm->OpenTableBill(QString(), key));
    const QString content = QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=") + QString::number(key);
    const QString total = Sql(content);

    ws.prompter()->clear();
    QVERIFY(printing().PrintBill());
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    QVERIFY(ReadFile(ws.path(QStringLiteral("adisyon.prn"))).contains("K\x99" "FTE"));
    QCOMPARE(PrintRecord(), QStringLiteral("1/") + Sql(QStringLiteral("SELECT KSAATI FROM ADISYON WHERE MASANO='Z5'")) +
                                QStringLiteral("/1/2/0"));
    QCOMPARE(m_fdm->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("Z5"));

    // A print that fails keeps nothing.
    const QString before = PrintRecord();
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Adisyon Yazıcısı"),
                QStringLiteral("file:") + ws.path(QStringLiteral("yok/adisyon.prn")));
    QVERIFY(!printing().PrintBill());
    QCOMPARE(PrintRecord(), before);
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Adisyon Yazıcısı"),
                QStringLiteral("file:") + ws.path(QStringLiteral("adisyon.prn")));

    // "&Adisyon" after the payment: the print only.
    ws.prompter()->clear();
    QVERIFY(printing().BillButton());
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    QCOMPARE(Sql(QStringLiteral("SELECT FISNO FROM ADISYON WHERE FISCOUNTER=") + QString::number(key)), QStringLiteral("2"));
    QCOMPARE(Sql(content), total);

    // "&Fatura" after the payment.
    QVERIFY(m_fdm->OpenTableBill(QString(), key));
    ws.prompter()->clear();
    ws.prompter()->yesNo.push_back(true);
    QVERIFY(printing().InvoiceButton());
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    QCOMPARE(Sql(QStringLiteral("SELECT FYAZIYLA FROM ADISYON WHERE FISCOUNTER=") + QString::number(key)), MoneyInWords(100));
    QVERIFY(ReadFile(ws.path(QStringLiteral("fatura.prn"))).contains("100,00"));

    // Its content is not to be changed.
    QVERIFY(m_fdm->OpenTableBill(QString(), key));
    const QString receipt = QStringLiteral("SELECT FISLI FROM ADISYON WHERE FISCOUNTER=") + QString::number(key);
    const QString flag = Sql(receipt);
    ws.prompter()->clear();
    printing().ToggleBillReceipt();
    QCOMPARE(ws.prompter()->messages(), QStringList{QStringLiteral("Kapanmış Çekte Değişiklik Yapılamaz.")});
    QCOMPARE(Sql(receipt), flag);
    QCOMPARE(Sql(content), total);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// Two workstations print bills at the same time, a third of the prints
// failing while the receipt number is drawn: the numbers of the prints that
// went out are distinct and follow each other without a gap.
void TstBillPrint::numbersWithoutGapsAcrossWorkstations()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Yazdir"), QStringLiteral("Adisyon Cıktısında FR3 Kullan"), QStringLiteral("1"));
    m_fdm.reset();
    QList<QByteArray> outputs;
    QString error;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("printfail"), 2, &outputs, &error), qPrintable(error));
    QList<int> numbers;
    for (const QByteArray &out : std::as_const(outputs))
        for (const QByteArray &n : out.split('\n'))
            if (!n.trimmed().isEmpty())
                numbers << n.trimmed().toInt();
    std::sort(numbers.begin(), numbers.end());
    QList<int> expected;
    for (int n = 1; n <= 12; ++n)
        expected << n;
    QCOMPARE(numbers, expected);
    QCOMPARE(Sql(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME]='AdisyonFisNo 01'")), QStringLiteral("13"));
    QCOMPARE(Sql(QStringLiteral("SELECT SUM(YAZCOUNT) FROM ADISYON")), QStringLiteral("12"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstBillPrint::printLanguage_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("printed");   // the first line of the print; empty: nothing
    QTest::newRow("first language") << 0 << QStringLiteral("DIL0");
    QTest::newRow("third language") << 2 << QStringLiteral("DIL2");
    QTest::newRow("cancelled") << -1 << QString();
}

// The language window prints "ADISYON.RPF" for the first choice and
// "ADISYON" + position + ".RPF" otherwise, numbering the bill first.
void TstBillPrint::printLanguage()
{
    QFETCH(int, choice);
    QFETCH(QString, printed);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Dil"), QStringLiteral("Adisyon Dil Seçenekleri Sunulsun"), QStringLiteral("1"));
    QDir().mkpath(ws.path(QStringLiteral("Tsr")));
    for (const QString &n : {QStringLiteral("ADISYON.RPF"), QStringLiteral("ADISYON2.RPF")}) {
        QFile f(ws.path(QStringLiteral("Tsr/") + n));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((n == QLatin1String("ADISYON.RPF") ? "DIL0 [>FISNO]\r\n" : "DIL2 [>FISNO]\r\n"));
    }
    AddLines(*m_fdm, QStringLiteral("K1"), 1);
    int asked = 0;
    m_outputs.chooseLanguage = [&] {
        ++asked;
        return choice;
    };
    QCOMPARE(printing().PrintBill(), !printed.isEmpty());
    QCOMPARE(asked, 1);
    const QByteArray out = ReadFile(ws.path(QStringLiteral("adisyon.prn")));
    if (printed.isEmpty()) {
        QVERIFY(out.isEmpty());
        QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("YAZCOUNT")), 0);
        QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISNO")), 0);
    } else {
        QVERIFY2(out.startsWith(printed.toLatin1() + "        1"), out.constData());
        QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISNO")), 1);
    }
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// The roll printer prints the bill in full even while bills stay on the
// table (printed lines are not blanked), and the mode is back afterwards.
void TstBillPrint::rollPrinter()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Rulo Adisyon Yazıcısı"),
                QStringLiteral("file:") + ws.path(QStringLiteral("rulo.prn")));
    AddLines(*m_fdm, QStringLiteral("K1"), 1);
    EXEC(QStringLiteral("UPDATE ADSSATIR SET YAZ=1"));
    TDDSet &b = *m_fdm->tAdisyon;
    QVERIFY(b.Edit());
    b.SetValue(QStringLiteral("YAZCOUNT"), 1);
    QVERIFY(b.Post());
    m_fdm->tAdsSatir->Open();
    m_fdm->BillSwitches().BillKeepAtTableMode = true;
    QVERIFY(printing().PrintBillOnRollPrinter());
    QVERIFY(m_fdm->KeepBillAtTable());
    QVERIFY(ReadFile(ws.path(QStringLiteral("rulo.prn"))).contains("K\x99" "FTE"));
    // The same print in the module's mode blanks the printed line.
    QVERIFY(PrintReport(QStringLiteral("ADISYON.RPF"), m_fdm->tAdisyon, m_fdm->tAdsSatir,
                        QStringLiteral("file:") + ws.path(QStringLiteral("masa.prn")), m_fdm->KeepBillAtTable())
                .sent);
    const QByteArray table = ReadFile(ws.path(QStringLiteral("masa.prn")));
    QVERIFY(!table.isEmpty());
    QVERIFY(!table.contains("K\x99" "FTE"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// A bill template prints in the bill-keeping mode of the printing's own
// module: two workstations (own connection, own session) print the same
// bill, printed before with its line printed; the one keeping bills at the
// table blanks the printed line, the other prints it, although the first
// read its switches before the second.
void TstBillPrint::keepModeIsEachPrintingsOwn()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    AddLines(*m_fdm, QStringLiteral("K1"), 1);
    EXEC(QStringLiteral("UPDATE ADSSATIR SET YAZ=1"));
    TDDSet &b = *m_fdm->tAdisyon;
    QVERIFY(b.Edit());
    b.SetValue(QStringLiteral("YAZCOUNT"), 1);
    QVERIFY(b.Post());
    m_fdm->BillSwitches().BillKeepAtTableMode = true;
    m_fdm->BillSwitches().OpenBillsPrinter = QStringLiteral("file:") + ws.path(QStringLiteral("kept.prn"));

    TTillSession session = TestTill();
    TRivuvezDB db;
    db.SetConnectionString(FSDM->DB->ConnectionString());
    TFDM other(&db);
    other.SetTillSession(session);
    other.LoadBillSwitches();
    other.BillSwitches().BillKeepAtTableMode = false;
    other.BillSwitches().OpenBillsPrinter = QStringLiteral("file:") + ws.path(QStringLiteral("full.prn"));
    FakeBillOutputs outputs;
    QCOMPARE(TBillPrinting(other, outputs).PrintOpenBills(), 1);
    QCOMPARE(printing().PrintOpenBills(), 1);

    const QByteArray full = ReadFile(ws.path(QStringLiteral("full.prn")));
    const QByteArray kept = ReadFile(ws.path(QStringLiteral("kept.prn")));
    QVERIFY2(full.contains("K\x99" "FTE"), full.constData());
    QVERIFY(!kept.isEmpty());
    QVERIFY2(!kept.contains("K\x99" "FTE"), kept.constData());
}

void TstBillPrint::rollPrinterRecordsTaxOnly_data()
{
    QTest::addColumn<int>("receipt");     // the bill's receipt number before the print
    QTest::addColumn<bool>("reachable");  // the roll printer can be written
    QTest::newRow("no receipt number yet: none drawn") << 0 << true;
    QTest::newRow("a receipt number: kept") << 7 << true;
    QTest::newRow("printer not reachable") << 0 << false;
}

// The roll print shows the bill's tax: a bill that was never printed had 0.
// The tax is recorded with the print; the receipt number is the bill print's
// alone: the roll print draws none (a bill without one keeps 0), so the next
// "&Adisyon" print takes the counter's next number and the receipt numbering
// has no gap. The bill's print count and lines stay as they were.
void TstBillPrint::rollPrinterRecordsTaxOnly()
{
    QFETCH(int, receipt);
    QFETCH(bool, reachable);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const QString file = reachable ? ws.path(QStringLiteral("rulo.prn")) : ws.path(QStringLiteral("yok/rulo.prn"));
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Rulo Adisyon Yazıcısı"),
                QStringLiteral("file:") + file);
    AddLines(*m_fdm, QStringLiteral("K1"), 2);
    AddLines(*m_fdm, QStringLiteral("I1"), 1, 3);
    TDDSet &b = *m_fdm->tAdisyon;
    if (receipt != 0) {
        QVERIFY(b.Edit());
        b.SetValue(QStringLiteral("FISNO"), receipt);
        QVERIFY(b.Post());
    }
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    QCOMPARE(b.AsFloat(QStringLiteral("KDV")), 0.0);
    ws.prompter()->clear();
    QCOMPARE(printing().PrintBillOnRollPrinter(), reachable);
    const int key = b.AsInteger(QStringLiteral("FISCOUNTER"));
    const auto stored = [key](const char *column) {
        return Sql(QStringLiteral("SELECT ") + QLatin1String(column) + QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=") +
                   QString::number(key));
    };
    QCOMPARE(stored("YAZCOUNT").toInt(), 0);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE YAZ<>0")), QStringLiteral("0"));
    QCOMPARE(stored("FISNO").toInt(), receipt);
    if (reachable) {
        const double tax = stored("KDV").toDouble();
        QVERIFY2(tax > 0, qPrintable(QString::number(tax)));
        QCOMPARE(b.AsFloat(QStringLiteral("KDV")), tax);
        // What printed is what is stored.
        const QByteArray taxText = QString::number(tax, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')).toLatin1();
        bool taxLine = false, receiptLine = receipt == 0;
        for (const QByteArray &raw : ReadFile(file).split('\n')) {
            const QByteArray l = raw.trimmed();
            if (l.startsWith("KDV"))
                taxLine = l.endsWith(" " + taxText);
            if (receipt != 0 && l.startsWith("Masa"))
                receiptLine = l.endsWith(" " + QByteArray::number(receipt));
        }
        QVERIFY2(taxLine && receiptLine, ReadFile(file).constData());
        // A second roll print draws nothing either.
        QVERIFY(printing().PrintBillOnRollPrinter());
        QCOMPARE(stored("FISNO").toInt(), receipt);
    } else {
        QCOMPARE(ws.prompter()->messages().size(), 1);
    }
    // The counter was not moved: the bill print draws number 1.
    QVERIFY(printing().PrintBill());
    QCOMPARE(b.AsInteger(QStringLiteral("FISNO")), 1);
    QCOMPARE(stored("FISNO").toInt(), 1);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

void TstBillPrint::invoice_data()
{
    QTest::addColumn<int>("card");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("printed");
    QTest::addColumn<bool>("stillOpen");
    QTest::newRow("printed") << 1 << true << true << false;
    QTest::newRow("not confirmed") << 1 << false << false << true;
    QTest::newRow("card cancelled") << 2 << true << false << false;
}

// "&Fatura": the invoice card, the amount in words, the confirmation and
// "MVFatura.RPF" on the department's invoice printer.
void TstBillPrint::invoice()
{
    QFETCH(int, card);
    QFETCH(bool, confirm);
    QFETCH(bool, printed);
    QFETCH(bool, stillOpen);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteConfig(QStringLiteral("Yazici Ayarlari"), QStringLiteral("01 Nolu Departman Fatura Yazıcısı"),
                QStringLiteral("file:") + ws.path(QStringLiteral("fatura.prn")));
    AddLines(*m_fdm, QStringLiteral("K1"), 2);
    AddLines(*m_fdm, QStringLiteral("I1"), 3);
    m_fdm->RecalcBillTotals();
    TDDSet &b = *m_fdm->tAdisyon;
    QVERIFY(b.Edit());
    b.SetValue(QStringLiteral("FUNVANI"), QStringLiteral("ÖRNEK GIDA LTD."));
    QVERIFY(b.Post());
    m_outputs.invoiceCard = [&] { return card; };
    ws.prompter()->yesNo.push_back(confirm);
    QCOMPARE(printing().InvoiceButton(), printed);
    QCOMPARE(m_fdm->tAdisyon->Active(), stillOpen);
    const QByteArray out = ReadFile(ws.path(QStringLiteral("fatura.prn")));
    QCOMPARE(!out.isEmpty(), printed);
    if (card == 1)
        QCOMPARE(Sql(QStringLiteral("SELECT FYAZIYLA FROM ADISYON WHERE MASANO='5'")), MoneyInWords(130));
    if (printed) {
        QVERIFY(out.contains("FATURA"));
        QVERIFY(out.contains("\x99RNEK GIDA LTD."));
        QVERIFY(out.contains("100,00"));   // food
        QVERIFY(out.contains("30,00"));    // drink
        QVERIFY(out.contains("130,00"));
    }
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// One case per file of data/defaulttemplates, "<template>-<columns>.txt": the
// shipped template of that width printed for one bill (discount, service,
// two kinds of product, Turkish letters in the firm and customer names) at a
// fixed time, line by line.
void TstBillPrint::defaultTemplatesPrinted_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    const QString folder = QFINDTESTDATA("data/defaulttemplates");
    QVERIFY(!folder.isEmpty());
    for (const QString &c : golden::Cases(folder))
        QTest::newRow(qPrintable(c)) << folder << c;
}

void TstBillPrint::defaultTemplatesPrinted()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    const QString templateName = name.section(QLatin1Char('-'), 0, 0) + QStringLiteral(".RPF");
    const int columns = name.section(QLatin1Char('-'), 1, 1).toInt();
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Hazır Şablon Genişliği"), QString::number(columns));
    QVERIFY(EnsureDefaultTemplates(FSDM->DB).contains(templateName, Qt::CaseInsensitive));
    AddLines(*m_fdm, QStringLiteral("K1"), 2);
    AddLines(*m_fdm, QStringLiteral("I1"), 1, 3);
    TDDSet &b = *m_fdm->tAdisyon;
    QVERIFY(b.Edit());
    b.SetValue(QStringLiteral("TARIH"), QDate(2026, 3, 14));
    b.SetValue(QStringLiteral("ASAATI"), QStringLiteral("19:30"));
    b.SetValue(QStringLiteral("KSAATI"), QStringLiteral("19:45"));
    b.SetValue(QStringLiteral("KISI"), 3);
    b.SetValue(QStringLiteral("FISNO"), 42);
    b.SetValue(QStringLiteral("INDORAN"), 10);
    b.SetValue(QStringLiteral("SERVISORAN"), 5);
    b.SetValue(QStringLiteral("FUNVANI"), QStringLiteral("ÖRNEK GIDA LTD. ŞTİ."));
    QVERIFY(b.Post());
    m_fdm->RecalcBillTotals();
    QVERIFY(printing().CalcTotalsByProductType());
    TemplateContext context = TemplateContext::FromProgram(FSDM->DB);
    context.now = [] { return QDateTime(QDate(2026, 3, 14), QTime(19, 52, 7)); };
    context.firmName = QStringLiteral("ÇINAR LOKANTASI");
    context.title2 = QStringLiteral("İskele Şubesi");
    const TExpandedReport r = ExpandTextTemplate(templateName, m_fdm->tAdisyon, m_fdm->tAdsSatir, context);
    QCOMPARE(int(r.status), int(ExpandStatus::Done));
    ZIVO_COMPARE_GOLDEN(r.lines, folder + QLatin1Char('/') + name + QStringLiteral(".txt"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

// The width of the shipped templates is the one the connection they are
// copied for reads: a width written in that connection's open transaction
// counts, the shared connection does not see it, and without a connection
// the templates are 40 columns wide.
void TstBillPrint::defaultTemplatesWidthOnTheirConnection()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    auto bill = [] { return progfolder::ResolvePath(QStringLiteral("Tsr\\ADISYON.RPF")); };
    QVERIFY(DefaultTemplateText(QStringLiteral("ADISYON.RPF"), 32) != DefaultTemplateText(QStringLiteral("ADISYON.RPF"), 40));
    TRivuvezDB other;
    other.SetConnectionString(FSDM->DB->ConnectionString());
    {
        ScopedTransaction transaction(other);
        QString err;
        QVERIFY2(other.Execute(QStringLiteral("INSERT INTO [CONFIG] (PROGNAME,SECTIONSTR,KEYNAME,VALUESTR) VALUES (?,?,?,'32')"),
                               &err, 0, nullptr,
                               {CoreValues.ProgramName, CoreValues.ComputerName + QStringLiteral("-Printer"),
                                QStringLiteral("Hazır Şablon Genişliği")}),
                 qPrintable(err));
        QVERIFY(EnsureDefaultTemplates(&other).contains(QStringLiteral("ADISYON.RPF")));
        QCOMPARE(ReadFile(bill()), DefaultTemplateText(QStringLiteral("ADISYON.RPF"), 32));
    }
    for (TRivuvezDB *db : {FSDM->DB, static_cast<TRivuvezDB *>(nullptr)}) {
        QVERIFY(QFile::remove(bill()));
        QCOMPARE(EnsureDefaultTemplates(db), QStringList({QStringLiteral("ADISYON.RPF")}));
        QCOMPARE(ReadFile(bill()), DefaultTemplateText(QStringLiteral("ADISYON.RPF"), 40));
    }
}

void TstBillPrint::defaultTemplates_data()
{
    QTest::addColumn<int>("columns");
    QTest::newRow("40 columns") << 40;
    QTest::newRow("32 columns") << 32;
}

// The shipped templates are copied when missing (never over an existing
// one) and print a bill, an order and an invoice within their width.
void TstBillPrint::defaultTemplates()
{
    QFETCH(int, columns);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    const moneychecks::Snapshot books = moneychecks::Take(*FSDM->DB);
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Hazır Şablon Genişliği"), QString::number(columns));
    QDir().mkpath(ws.path(QStringLiteral("Tsr")));
    {
        QFile own(ws.path(QStringLiteral("Tsr/Siparis.rpf")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write("KENDI [MASANO]\r\n");
    }
    QCOMPARE(EnsureDefaultTemplates(FSDM->DB),
             QStringList({QStringLiteral("ADISYON.RPF"), QStringLiteral("MVFatura.RPF"), QStringLiteral("ADSBAS.RPF"),
                          QStringLiteral("ADSARA.RPF"), QStringLiteral("ADSSON.RPF"), QStringLiteral("ODENMEZ.RPF"),
                          QStringLiteral("ADISSON.RPF"), QStringLiteral("AdsHKapat.RPF")}));
    QCOMPARE(EnsureDefaultTemplates(FSDM->DB), QStringList());
    QCOMPARE(ReadFile(ws.path(QStringLiteral("Tsr/Siparis.rpf"))), QByteArray("KENDI [MASANO]\r\n"));
    QCOMPARE(ReadFile(ws.path(QStringLiteral("Tsr/ADISYON.RPF"))), DefaultTemplateText(QStringLiteral("ADISYON.RPF"), columns));
    QVERIFY(QFileInfo(ws.path(QStringLiteral("Tsr/ADISYON.RPF"))).isWritable());

    AddLines(*m_fdm, QStringLiteral("K1"), 2);
    m_fdm->RecalcBillTotals();
    QVERIFY(printing().CalcTotalsByProductType());
    QFile::remove(ws.path(QStringLiteral("Tsr/Siparis.rpf")));
    QCOMPARE(EnsureDefaultTemplates(FSDM->DB), QStringList({QStringLiteral("SIPARIS.RPF")}));
    for (const QString &name : DefaultTemplateNames()) {
        ws.prompter()->clear();
        const TExpandedReport r = ExpandTextTemplate(name, m_fdm->tAdisyon, m_fdm->tAdsSatir);
        QCOMPARE(int(r.status), int(ExpandStatus::Done));
        QVERIFY2(ws.prompter()->said.empty(), qPrintable(name));
        const QString text = r.lines.join(QLatin1Char('\n'));
        QVERIFY2(!text.contains(QStringLiteral("UNDEFINED")), qPrintable(name + QLatin1Char('\n') + text));
        if (name == QLatin1String("AdsHKapat.RPF")) {
            // The account-closed slip printed on the bill put in again: the
            // total and its payment parts, not the lines.
            QVERIFY2(text.contains(QStringLiteral("HESAP KAPATILDI")) && text.contains(QStringLiteral("Açık Hesap")),
                     qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("KÖFTE")), qPrintable(text));
        } else {
            QVERIFY2(text.contains(QStringLiteral("KÖFTE")), qPrintable(text));
        }
        for (const QString &l : r.lines)
            QVERIFY2(l.size() <= columns, qPrintable(name + QStringLiteral(": ") + l));
    }
    ZIVO_MONEY_CHECKS(*FSDM->DB, &books);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (testenv::ChildMode() == QLatin1String("print"))
        return RunPrintChild(false);
    if (testenv::ChildMode() == QLatin1String("printfail"))
        return RunPrintChild(true);
    TstBillPrint t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_billprint.moc"
