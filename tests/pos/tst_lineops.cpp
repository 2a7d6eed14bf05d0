// The line operations of the bill windows without their windows: returns
// within what was sold, the options of a line, moving lines (whole, in part,
// several, to a table without a bill, refused past returns), moving a whole
// bill, merging bills with their payments, the partial payment; and two
// workstations moving lines off one bill at once.
#include "pos/AccountPosting.h"
#include "pos/LineOperations.h"
#include "tests/common/LockingPeer.h"
#include "pos/MainTableOps.h"
#include "tests/common/MoneyChecks.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "pos/TableActions.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

namespace {

using testsql::Number;

const QStringList kSeed = {
    kDepartRestoran,
    kDepartBar,
    kWaiterAli,
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN) VALUES ('K1','KOFTE','Y',12.5,'TL','1',1000)",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN) VALUES ('A1','AYRAN','I',4.2,'TL','2',1000)",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN) VALUES ('S1','SALATA','Y',12.6,'TL','1',1000)",
    "INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('K1','ACILI',2)",
    "INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('K1','SOGANSIZ',0)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,1)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','2',4,0)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','3',4,0)",
    "INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('02','9',4,0)",
};

double Stock(const QString &code)
{
    return Number(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU=") + SQLQuote(code));
}

int BillOf(const QString &department, const QString &table)
{
    return Sql(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE DEPKODU=") + SQLQuote(department) + QStringLiteral(" AND MASANO=") +
               SQLQuote(table))
        .toInt();
}

// Every bill's totals follow its stored lines (with their discounts), and each
// product's quantities over every bill are what was sold.
bool Books(const QMap<QString, double> &sold, QString *why)
{
    QString err;
    auto q = TDDSet::RunBound(*FSDM->DB, QStringLiteral("SELECT FISCOUNTER,STOPLAM,TOPLAM,INDTOPLAM,SERVISTUTAR FROM ADISYON"), {}, &err);
    if (!q) {
        *why = err;
        return false;
    }
    QList<QVariantList> bills;
    while (q->next())
        bills << QVariantList{q->value(0), q->value(1), q->value(2), q->value(3), q->value(4)};
    q.reset();
    for (const QVariantList &b : std::as_const(bills)) {
        const QString key = b.at(0).toString();
        const double lines = Number(QStringLiteral("SELECT SUM(ROUND(ADET*BIRIMFIYAT,2)-ROUND(ADET*BIRIMFIYAT*INDORAN,2)) FROM ADSSATIR "
                                                   "WHERE FISCOUNTER=") + key);
        if (qRound64(lines * 100) != qRound64(b.at(1).toDouble() * 100) ||
            qRound64((b.at(1).toDouble() - b.at(3).toDouble() + b.at(4).toDouble()) * 100) != qRound64(b.at(2).toDouble() * 100)) {
            *why = QStringLiteral("bill %1: lines %2, STOPLAM %3, TOPLAM %4").arg(key).arg(lines).arg(b.at(1).toDouble()).arg(b.at(2).toDouble());
            return false;
        }
    }
    for (auto it = sold.cbegin(); it != sold.cend(); ++it) {
        const double held = Number(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR WHERE URUNKODU=") + SQLQuote(it.key()));
        if (qAbs(held - it.value()) > 1e-6) {
            *why = QStringLiteral("%1 on lines %2, sold %3").arg(it.key()).arg(held).arg(it.value());
            return false;
        }
    }
    if (Count(QStringLiteral("ADSSATIR"), QStringLiteral("ADET=0")) != 0) {
        *why = QStringLiteral("a line of 0 is left");
        return false;
    }
    return true;
}

struct Pos {
    std::unique_ptr<TFDM> fdm;

    bool start()
    {
        if (!Seed(kSeed))
            return false;
        fdm = std::make_unique<TTestFDM>(FSDM->DB);
        return true;
    }
    bool open(const QString &table) { return fdm->OpenOrCreateTableBill(table); }
    TDDSet &lines() { return *fdm->tAdsSatir; }
    TDDSet &bill() { return *fdm->tAdisyon; }
    int key() { return bill().AsInteger(QStringLiteral("FISCOUNTER")); }
    int lineKey(int row) { return lines().Value(row, lines().FindField(QStringLiteral("COUNTER"))).toInt(); }
    bool select(const QString &code)
    {
        const int r = RowOf(fdm->tAdsSatir, QStringLiteral("URUNKODU"), code);
        if (r < 0)
            return false;
        lines().SetRecNo(r);
        return true;
    }
    // A line as the product button adds it, its stock taken.
    bool add(const QString &code, double quantity)
    {
        return FSDM->DB->Execute(QStringLiteral("UPDATE URUN SET KALAN=KALAN-%1 WHERE KODU=%2").arg(quantity).arg(SQLQuote(code))) &&
               AddLine(*fdm, code, quantity);
    }
};

#define ZIVO_POS(ws, pos)       \
    ZIVO_WORKSPACE(ws);         \
    QVERIFY(ws.start());        \
    Pos pos;                    \
    QVERIFY(pos.start())

// Waits until every worker has written its mark.
bool Meet(const QString &what, int workers)
{
    const QString folder = qEnvironmentVariable("ZIVO_FOLDER");
    QFile(folder + QStringLiteral("/%1-%2").arg(what).arg(testenv::ChildWorker())).open(QIODevice::WriteOnly);
    QElapsedTimer wait;
    wait.start();
    for (;;) {
        bool all = true;
        for (int w = 0; w < workers && all; ++w)
            all = QFile::exists(folder + QStringLiteral("/%1-%2").arg(what).arg(w));
        if (all)
            return true;
        if (wait.elapsed() > 60000)
            return false;
        QThread::msleep(1);
    }
}

}  // namespace

class TstLineOps : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        ResetWorkingValues();
        ResetTableSwitches();
    }
    void returnTwoOfThreeTwice();
    void returnQuantity_data();
    void returnQuantity();
    void returnKeepsLineDiscount();
    void options();
    void moveWholeAndPartLines();
    void moveToTableWithBill();
    void moveRefusals_data();
    void moveRefusals();
    void moveSeveralLines();
    void moveKeepsReturnsWithTheirSale();
    void moveWholeBill();
    void selfMergeRefused();
    void mergeCarriesPaymentsOnce();
    void mergeClosedSourceRefused();
    void partialPayment_data();
    void partialPayment();
    void twoWorkstationsMoveLines();
    void twoBillsMovedOntoOneTable();
    void linesMovedWhileTheirBillMovesThere();
    void secondWorkstationOnItsOwnConnection();
    void paymentStaysOnTheBooks_data();
    void paymentStaysOnTheBooks();
};

// ---- Returns ----------------------------------------------------------------------------------------

void TstLineOps::returnTwoOfThreeTwice()
{
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 3));
    QVERIFY(pos.select(QStringLiteral("K1")));
    QCOMPARE(lineops::ReturnableQuantity(*pos.fdm), 3.0);
    const double stock = Stock(QStringLiteral("K1"));
    QVERIFY(lineops::ReturnLine(*pos.fdm, QStringLiteral("2")));
    // The line stays at 3; a line of -2 at its price; the copy in the returns log.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")), QStringLiteral("2"));
    QCOMPARE(Number(QStringLiteral("SELECT MAX(ADET) FROM ADSSATIR")), 3.0);
    QCOMPARE(Number(QStringLiteral("SELECT MIN(ADET) FROM ADSSATIR")), -2.0);
    QCOMPARE(Number(QStringLiteral("SELECT BIRIMFIYAT FROM ADSSATIR WHERE ADET<0")), 12.5);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSIADE")), QStringLiteral("1"));
    QCOMPARE(Number(QStringLiteral("SELECT ADET FROM ADSIADE")), -2.0);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNTER FROM ADSIADE")), Sql(QStringLiteral("SELECT COUNTER FROM ADSSATIR WHERE ADET<0")));
    QCOMPARE(Stock(QStringLiteral("K1")), stock + 2);
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON")), 12.5);
    // The second return of 2 of the same line: only 1 is left to return.
    QVERIFY(pos.select(QStringLiteral("K1")));
    QCOMPARE(lineops::ReturnableQuantity(*pos.fdm), 1.0);
    ws.prompter()->clear();
    QVERIFY(!lineops::ReturnLine(*pos.fdm, QStringLiteral("2")));
    QCOMPARE(ws.prompter()->messages(), QStringList{lineops::ReturnTooManyText()});
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADSIADE")), QStringLiteral("1"));
    QCOMPARE(Stock(QStringLiteral("K1")), stock + 2);
    // The one left, then nothing.
    QVERIFY(pos.select(QStringLiteral("K1")));
    QVERIFY(lineops::ReturnLine(*pos.fdm, QStringLiteral("1")));
    QVERIFY(pos.select(QStringLiteral("K1")));
    ws.prompter()->clear();
    QVERIFY(!lineops::ReturnLine(*pos.fdm, QStringLiteral("1")));
    QCOMPARE(ws.prompter()->messages(), QStringList{lineops::ReturnTooManyText()});
    QCOMPARE(Number(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR")), 0.0);
    QCOMPARE(Stock(QStringLiteral("K1")), stock + 3);
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON")), 0.0);
    QString why;
    QVERIFY2(Books({{QStringLiteral("K1"), 0}}, &why), qPrintable(why));
}

void TstLineOps::returnQuantity_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told");   // empty: taken
    QTest::newRow("empty") << "" << lineops::ReturnQuantityMissingText();
    QTest::newRow("blank") << "  " << lineops::ReturnQuantityMissingText();
    QTest::newRow("letters") << "iki" << lineops::ReturnQuantityNumberText();
    QTest::newRow("9999") << "9999" << lineops::ReturnQuantityNumberText();
    QTest::newRow("zero") << "0" << lineops::ReturnQuantityNumberText();
    QTest::newRow("negative") << "-1" << lineops::ReturnQuantityNumberText();
    QTest::newRow("more than the line") << "4" << lineops::ReturnTooManyText();
    QTest::newRow("decimal comma") << "1,5" << "";
    QTest::newRow("all of it") << "3" << "";
}

void TstLineOps::returnQuantity()
{
    QFETCH(QString, typed);
    QFETCH(QString, told);
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 3));
    QVERIFY(pos.select(QStringLiteral("K1")));
    ws.prompter()->clear();
    QCOMPARE(lineops::ReturnLine(*pos.fdm, typed), told.isEmpty());
    QCOMPARE(ws.prompter()->messages(), told.isEmpty() ? QStringList() : QStringList{told});
    QCOMPARE(Count(QStringLiteral("ADSIADE")), told.isEmpty() ? 1 : 0);
    if (told.isEmpty())
        QCOMPARE(Number(QStringLiteral("SELECT ADET FROM ADSIADE")), -lineops::ReadTypedQuantity(typed).value());
}

// A return gives back what was charged: the line's discount goes with it.
void TstLineOps::returnKeepsLineDiscount()
{
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 2));
    EXEC(QStringLiteral("UPDATE ADSSATIR SET INDORAN=0.2,INDID='4#',GGRUP='1'"));
    QVERIFY(pos.fdm->OpenTableBill(QStringLiteral("1")));
    QVERIFY(pos.select(QStringLiteral("K1")));
    QVERIFY(lineops::ReturnLine(*pos.fdm, QStringLiteral("1")));
    QCOMPARE(Sql(QStringLiteral("SELECT INDID FROM ADSSATIR WHERE ADET<0")), QStringLiteral("4#"));
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON")), 10.0);
}

// ---- Options ----------------------------------------------------------------------------------------

void TstLineOps::options()
{
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 2));
    QVERIFY(pos.select(QStringLiteral("K1")));
    lineops::TLineOptions options(*pos.fdm);
    QVERIFY(options.Open());
    QCOMPARE(options.tOzellik->RecordCount(), 2);
    // "Ekle" of an option costing 2, then "Sıfırla": the note is empty, the price stays 2 higher.
    QVERIFY(options.tOzellik->Locate(QStringLiteral("ADI"), QStringLiteral("ACILI")));
    QVERIFY(options.Add());
    QCOMPARE(Sql(QStringLiteral("SELECT ACIKLAMA FROM ADSSATIR")), QStringLiteral(" +ACILI"));
    QCOMPARE(Number(QStringLiteral("SELECT BIRIMFIYAT FROM ADSSATIR")), 14.5);
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON")), 29.0);
    ws.prompter()->yesNo.push_back(true);
    QVERIFY(options.Reset());
    QCOMPARE(ws.prompter()->said.back().text, lineops::ResetOptionsQuestion());
    QCOMPARE(Sql(QStringLiteral("SELECT ACIKLAMA FROM ADSSATIR")), QString());
    QCOMPARE(Number(QStringLiteral("SELECT BIRIMFIYAT FROM ADSSATIR")), 14.5);
    // "Çıkar".
    QVERIFY(options.Remove());
    QCOMPARE(Sql(QStringLiteral("SELECT ACIKLAMA FROM ADSSATIR")), QStringLiteral(" -ACILI"));
    QCOMPARE(Number(QStringLiteral("SELECT BIRIMFIYAT FROM ADSSATIR")), 12.5);
    // "Sıfırla" answered no changes nothing.
    ws.prompter()->yesNo.push_back(false);
    QVERIFY(!options.Reset());
    QCOMPARE(Sql(QStringLiteral("SELECT ACIKLAMA FROM ADSSATIR")), QStringLiteral(" -ACILI"));
    // A new option of the product on the spot, priced 0 until typed.
    QVERIFY(options.tOzellik->Append());
    QCOMPARE(options.tOzellik->AsString(QStringLiteral("KODU")), QStringLiteral("K1"));
    QCOMPARE(options.tOzellik->AsFloat(QStringLiteral("FIYATI")), 0.0);
    options.tOzellik->SetValue(QStringLiteral("ADI"), QStringLiteral("BOL SOS"));
    options.tOzellik->SetValue(QStringLiteral("FIYATI"), 1.255);
    QVERIFY(options.Add());   // the new option is saved first
    QCOMPARE(Number(QStringLiteral("SELECT FIYATI FROM OZELLIK WHERE ADI='BOL SOS'")), 1.26);
    QCOMPARE(Number(QStringLiteral("SELECT BIRIMFIYAT FROM ADSSATIR")), 13.76);
    // A sent line keeps its price.
    EXEC(QStringLiteral("UPDATE ADSSATIR SET SIP=1"));
    QVERIFY(pos.fdm->OpenTableBill(QStringLiteral("1")));
    QVERIFY(options.Open());
    ws.prompter()->clear();
    QVERIFY(!options.Add());
    QCOMPARE(ws.prompter()->messages(), QStringList{TFDM::SentLineText()});
    QCOMPARE(Number(QStringLiteral("SELECT BIRIMFIYAT FROM ADSSATIR")), 13.76);
}

// ---- Moving lines -----------------------------------------------------------------------------------

void TstLineOps::moveWholeAndPartLines()
{
    ZIVO_POS(ws, pos);
    WriteConfig(QStringLiteral("Adisyon"), QStringLiteral("Acılısta Varsayılan OdaNosu"), QStringLiteral("T0000"));
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 3));
    // The bill a move opens takes the department's service of the moment.
    TestTill().StdService = QStringLiteral("10");
    // A line discount of 10 %: the target's totals count it.
    EXEC(QStringLiteral("UPDATE ADSSATIR SET INDORAN=0.1,SIP=1,YAZ=1"));
    QVERIFY(pos.fdm->OpenTableBill(QStringLiteral("1")));
    const int source = pos.key();
    const double stock = Stock(QStringLiteral("K1"));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    // 1 of 3 to table 2, which has no bill: opened after the question.
    lineops::MoveRequest r;
    r.lineKeys = {pos.lineKey(0)};
    r.currentKey = pos.lineKey(0);
    r.department = QStringLiteral("01");
    r.table = QStringLiteral("2");
    r.quantityText = QStringLiteral("1");
    QCOMPARE(lineops::MovePreview(*pos.fdm, r.lineKeys, r.quantityText, false), QStringList{QStringLiteral("1 x KOFTE")});
    QCOMPARE(lineops::MovePreview(*pos.fdm, r.lineKeys, r.quantityText, true), QStringList{QStringLiteral("3 x KOFTE")});
    ws.prompter()->yesNo.push_back(true);
    QCOMPARE(lineops::MoveLines(*pos.fdm, r), lineops::MoveOutcome::Moved);
    QCOMPARE(ws.prompter()->said.front().text, lineops::OpenTableQuestion(QStringLiteral("2")));
    const int target = BillOf(QStringLiteral("01"), QStringLiteral("2"));
    QVERIFY(target != 0);
    // The new bill: printed once by the handheld timer, the setting's room, the cash account, the source's waiter.
    QCOMPARE(Sql(QStringLiteral("SELECT DIRTY FROM ADISYON WHERE FISCOUNTER=%1").arg(target)), QStringLiteral("0"));
    QCOMPARE(Sql(QStringLiteral("SELECT MODANO FROM ADISYON WHERE FISCOUNTER=%1").arg(target)), QStringLiteral("T0000"));
    QCOMPARE(Sql(QStringLiteral("SELECT MUSTERIKODU FROM ADISYON WHERE FISCOUNTER=%1").arg(target)), QStringLiteral("T9999"));
    QCOMPARE(Sql(QStringLiteral("SELECT GARSONKODU FROM ADISYON WHERE FISCOUNTER=%1").arg(target)), QStringLiteral("01"));
    QCOMPARE(Number(QStringLiteral("SELECT SERVISORAN FROM ADISYON WHERE FISCOUNTER=%1").arg(target)), 10.0);
    // Its line as the source line was, with the quantity moved.
    QCOMPARE(Number(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE FISCOUNTER=%1").arg(target)), 1.0);
    QCOMPARE(Number(QStringLiteral("SELECT INDORAN FROM ADSSATIR WHERE FISCOUNTER=%1").arg(target)), 0.1);
    QCOMPARE(Sql(QStringLiteral("SELECT SIP FROM ADSSATIR WHERE FISCOUNTER=%1").arg(target)), QStringLiteral("1"));
    QCOMPARE(Number(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE FISCOUNTER=%1").arg(source)), 2.0);
    // Totals with the line discount: 12.50 less 1.25, service 10 %.
    QCOMPARE(Number(QStringLiteral("SELECT STOPLAM FROM ADISYON WHERE FISCOUNTER=%1").arg(target)), 11.25);
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=%1").arg(target)), 12.38);
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=%1").arg(source)), 22.5);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='2'")), QStringLiteral("1"));
    // The open bill shows the source as stored.
    QCOMPARE(pos.key(), source);
    QCOMPARE(pos.lines().AsFloat(QStringLiteral("ADET")), 2.0);
    // The rest of the line with "Hepsi": the line leaves the source.
    r.lineKeys = {pos.lineKey(0)};
    r.currentKey = r.lineKeys.first();
    r.all = true;
    QCOMPARE(lineops::MoveLines(*pos.fdm, r), lineops::MoveOutcome::Moved);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=%1").arg(source)), 0);
    QCOMPARE(Number(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR WHERE FISCOUNTER=%1").arg(target)), 3.0);
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=%1").arg(source)), 0.0);
    QCOMPARE(Stock(QStringLiteral("K1")), stock);
    QString why;
    QVERIFY2(Books({{QStringLiteral("K1"), 3}}, &why), qPrintable(why));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// A table that has a bill takes the lines without a question.
void TstLineOps::moveToTableWithBill()
{
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("2")));
    QVERIFY(pos.add(QStringLiteral("A1"), 1));
    const int target = pos.key();
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 2));
    lineops::MoveRequest r;
    r.lineKeys = {pos.lineKey(0)};
    r.department = QStringLiteral("01");
    r.table = QStringLiteral("2");
    r.quantityText = QStringLiteral("2");
    ws.prompter()->clear();
    QCOMPARE(lineops::MoveLines(*pos.fdm, r), lineops::MoveOutcome::Moved);
    QVERIFY(ws.prompter()->said.empty());
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=%1").arg(target)), 29.2);
    QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("MASANO='2'")), 1);
}

void TstLineOps::moveRefusals_data()
{
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("openIt");   // the answer to the question
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("outcome");
    using O = lineops::MoveOutcome;
    QTest::newRow("no quantity") << "" << false << "01" << "2" << true << lineops::MoveQuantityMissingText() << int(O::Refused);
    QTest::newRow("not a number") << "bir" << false << "01" << "2" << true << lineops::MoveQuantityNumberText() << int(O::Refused);
    QTest::newRow("9999") << "9999" << false << "01" << "2" << true << lineops::MoveQuantityNumberText() << int(O::Refused);
    QTest::newRow("5 of a line of 3") << "5" << false << "01" << "2" << true << lineops::MoveTooManyText() << int(O::Refused);
    QTest::newRow("no salon") << "1" << false << "" << "2" << true << lineops::NoDepartmentText() << int(O::Refused);
    QTest::newRow("no table") << "1" << true << "01" << "" << true << lineops::NoTableText() << int(O::Refused);
    QTest::newRow("its own table") << "1" << false << "01" << "1" << true << lineops::SameBillText() << int(O::Refused);
    QTest::newRow("the table is not opened") << "1" << false << "02" << "9" << false << "" << int(O::Declined);
}

void TstLineOps::moveRefusals()
{
    QFETCH(QString, quantity);
    QFETCH(bool, all);
    QFETCH(QString, department);
    QFETCH(QString, table);
    QFETCH(bool, openIt);
    QFETCH(QString, told);
    QFETCH(int, outcome);
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 3));
    lineops::MoveRequest r;
    r.lineKeys = {pos.lineKey(0)};
    r.department = department;
    r.table = table;
    r.quantityText = quantity;
    r.all = all;
    ws.prompter()->clear();
    ws.prompter()->yesNo.push_back(openIt);
    QCOMPARE(int(lineops::MoveLines(*pos.fdm, r)), outcome);
    QCOMPARE(ws.prompter()->messages(), told.isEmpty() ? QStringList() : QStringList{told});
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
    QCOMPARE(Number(QStringLiteral("SELECT ADET FROM ADSSATIR")), 3.0);
}

// With several lines chosen, lines smaller than the quantity move whole.
void TstLineOps::moveSeveralLines()
{
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 3));
    QVERIFY(pos.add(QStringLiteral("A1"), 1));
    QVERIFY(pos.add(QStringLiteral("S1"), 2));
    lineops::MoveRequest r;
    r.lineKeys = {pos.lineKey(0), pos.lineKey(1), pos.lineKey(2)};
    r.currentKey = pos.lineKey(0);
    r.department = QStringLiteral("02");
    r.table = QStringLiteral("9");
    r.quantityText = QStringLiteral("2");
    ws.prompter()->yesNo.push_back(true);
    QCOMPARE(lineops::MoveLines(*pos.fdm, r), lineops::MoveOutcome::Moved);
    const int target = BillOf(QStringLiteral("02"), QStringLiteral("9"));
    QVERIFY(target != 0);
    QCOMPARE(Number(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE FISCOUNTER=%1 AND URUNKODU='K1'").arg(target)), 2.0);
    QCOMPARE(Number(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE FISCOUNTER=%1 AND URUNKODU='A1'").arg(target)), 1.0);
    QCOMPARE(Number(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE FISCOUNTER=%1 AND URUNKODU='S1'").arg(target)), 2.0);
    QCOMPARE(Sql(QStringLiteral("SELECT URUNKODU FROM ADSSATIR WHERE FISCOUNTER=%1").arg(pos.key())), QStringLiteral("K1"));
    QCOMPARE(Sql(QStringLiteral("SELECT DEPKODU FROM ADISYON WHERE FISCOUNTER=%1").arg(target)), QStringLiteral("02"));
    QString why;
    QVERIFY2(Books({{QStringLiteral("K1"), 3}, {QStringLiteral("A1"), 1}, {QStringLiteral("S1"), 2}}, &why), qPrintable(why));
}

// A returned unit stays with its return: all of a line of which 2 were
// returned cannot go; what is left of it can, and so can the line with its
// return.
void TstLineOps::moveKeepsReturnsWithTheirSale()
{
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 3));
    QVERIFY(pos.select(QStringLiteral("K1")));
    QVERIFY(lineops::ReturnLine(*pos.fdm, QStringLiteral("2")));
    const int sale = Sql(QStringLiteral("SELECT COUNTER FROM ADSSATIR WHERE ADET>0")).toInt();
    const int back = Sql(QStringLiteral("SELECT COUNTER FROM ADSSATIR WHERE ADET<0")).toInt();
    lineops::MoveRequest r;
    r.lineKeys = {sale};
    r.department = QStringLiteral("01");
    r.table = QStringLiteral("2");
    r.all = true;
    ws.prompter()->clear();
    ws.prompter()->yesNo.push_back(true);
    QCOMPARE(lineops::MoveLines(*pos.fdm, r), lineops::MoveOutcome::Failed);
    QCOMPARE(ws.prompter()->messages(), QStringList{lineops::ReturnedUnitsText()});
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);   // the target bill went with the refusal
    // The return alone cannot go either.
    r.lineKeys = {back};
    ws.prompter()->clear();
    ws.prompter()->yesNo.push_back(true);
    QCOMPARE(lineops::MoveLines(*pos.fdm, r), lineops::MoveOutcome::Failed);
    QCOMPARE(ws.prompter()->messages().last(), lineops::ReturnedUnitsText());
    // What is left of the sale moves.
    r.lineKeys = {sale};
    r.all = false;
    r.quantityText = QStringLiteral("1");
    ws.prompter()->yesNo.push_back(true);
    QCOMPARE(lineops::MoveLines(*pos.fdm, r), lineops::MoveOutcome::Moved);
    // The sale with its return, together.
    r.lineKeys = {sale, back};
    r.all = true;
    QCOMPARE(lineops::MoveLines(*pos.fdm, r), lineops::MoveOutcome::Moved);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=%1").arg(pos.key())), 0);
    QCOMPARE(Number(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR")), 1.0);
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE MASANO='2'")), 12.5);
    QString why;
    QVERIFY2(Books({{QStringLiteral("K1"), 1}}, &why), qPrintable(why));
}

// ---- The whole bill ------------------------------------------------------------------------------------

void TstLineOps::moveWholeBill()
{
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("3")));
    const int other = pos.key();
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 2));
    const int key = pos.key();
    // A table with a bill refuses.
    ws.prompter()->clear();
    QVERIFY(!lineops::MoveBill(*pos.fdm, QStringLiteral("01"), QStringLiteral("3")));
    QCOMPARE(ws.prompter()->messages(), QStringList{tableactions::TableTakenText()});
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=%1").arg(key)), QStringLiteral("1"));
    // Another salon's free table.
    QVERIFY(lineops::MoveBill(*pos.fdm, QStringLiteral("02"), QStringLiteral("9")));
    QCOMPARE(Sql(QStringLiteral("SELECT DEPKODU FROM ADISYON WHERE FISCOUNTER=%1").arg(key)), QStringLiteral("02"));
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=%1").arg(key)), QStringLiteral("9"));
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='1'")), QStringLiteral("0"));
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='02' AND MASANO='9'")), QStringLiteral("0"));
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=%1").arg(key)), 1);
    Q_UNUSED(other);
}

// ---- Merging ------------------------------------------------------------------------------------------

void TstLineOps::selfMergeRefused()
{
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 2));
    ws.prompter()->clear();
    QCOMPARE(lineops::MergeBills(*pos.fdm, pos.key(), pos.key()), lineops::MergeOutcome::Refused);
    QCOMPARE(ws.prompter()->messages(), QStringList{lineops::SameBillText()});
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON")), QStringLiteral("1"));
}

// A source that took a partial payment: its lines and its payment go to the
// destination, and the payment is counted once in every sum over the bills.
void TstLineOps::mergeCarriesPaymentsOnce()
{
    ZIVO_POS(ws, pos);
    WriteConfig(QStringLiteral("Masa İşlem"), QStringLiteral("Masa Kalkınca Masayı Kirli Statüsüne Koy"), QStringLiteral("1"));
    QVERIFY(pos.open(QStringLiteral("2")));
    QVERIFY(pos.add(QStringLiteral("A1"), 5));
    EXEC(QStringLiteral("UPDATE ADSSATIR SET INDORAN=0.5"));   // 21.00 less 10.50
    QVERIFY(pos.fdm->OpenTableBill(QStringLiteral("2")));
    pos.fdm->RecalcBillTotals();
    QCOMPARE(lineops::TakePartialPayment(*pos.fdm, QString(), QStringLiteral("5"), QString(), QString()),
             lineops::PartialOutcome::Taken);
    const int destination = pos.key();
    EXEC(QStringLiteral("UPDATE ADISYON SET ADISYONNO='B-2' WHERE FISCOUNTER=%1").arg(destination));
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 2));
    QCOMPARE(lineops::TakePartialPayment(*pos.fdm, QStringLiteral("10"), QString(), QString(), QStringLiteral("2,5")),
             lineops::PartialOutcome::Taken);
    const int source = pos.key();
    EXEC(QStringLiteral("UPDATE ADISYON SET ADISYONNO='A-1' WHERE FISCOUNTER=%1").arg(source));
    QVERIFY(pos.fdm->OpenTableBill(QStringLiteral("1")));
    // A merge whose LOG row cannot be written moves nothing.
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    QVERIFY(testsql::InjectFailure(QStringLiteral("LOG")));
    ws.prompter()->clear();
    ws.prompter()->yesNo.push_back(true);
    QCOMPARE(lineops::MergeBills(*pos.fdm, source, destination), lineops::MergeOutcome::Failed);
    QVERIFY(ws.prompter()->lastMessage().startsWith(QStringLiteral("Log Kaydedilemedi; ")));
    QVERIFY(testsql::RemoveFailure(QStringLiteral("LOG")));
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=%1").arg(source)), 1);
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=%1").arg(source)), QStringLiteral("1"));
    QCOMPARE(Number(QStringLiteral("SELECT ONAKIT FROM ADISYON WHERE FISCOUNTER=%1").arg(source)), 10.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
    QVERIFY(pos.fdm->OpenTableBill(QStringLiteral("1")));
    ws.prompter()->clear();
    ws.prompter()->yesNo.push_back(true);
    QCOMPARE(lineops::MergeBills(*pos.fdm, source, destination), lineops::MergeOutcome::Merged);
    QCOMPARE(ws.prompter()->said.front().text, lineops::MergeQuestion(QStringLiteral("1"), QStringLiteral("2")));
    QCOMPARE(ws.prompter()->messages(), QStringList{lineops::MergeDoneText()});
    // The lines and the payments are the destination's; its total counts the line discount.
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=%1").arg(source)), 0);
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=%1").arg(destination)), 2);
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=%1").arg(destination)), 35.5);
    QCOMPARE(Number(QStringLiteral("SELECT ONAKIT FROM ADISYON WHERE FISCOUNTER=%1").arg(destination)), 10.0);
    QCOMPARE(Number(QStringLiteral("SELECT OKK FROM ADISYON WHERE FISCOUNTER=%1").arg(destination)), 5.0);
    QCOMPARE(Number(QStringLiteral("SELECT OACIK FROM ADISYON WHERE FISCOUNTER=%1").arg(destination)), 2.5);
    for (const char *part : {"ONAKIT", "OKK", "OACIK"})
        QCOMPARE(Number(QStringLiteral("SELECT SUM(%1) FROM ADISYON").arg(QLatin1String(part))),
                 Number(QStringLiteral("SELECT %1 FROM ADISYON WHERE FISCOUNTER=%2").arg(QLatin1String(part)).arg(destination)));
    // The source: closed, no total, no payment, its number noting the destination.
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=%1").arg(source)), QStringLiteral("Z1"));
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=%1").arg(source)), 0.0);
    QCOMPARE(Number(QStringLiteral("SELECT ONAKIT+OKK+OACIK FROM ADISYON WHERE FISCOUNTER=%1").arg(source)), 0.0);
    QCOMPARE(Sql(QStringLiteral("SELECT ADISYONNO FROM ADISYON WHERE FISCOUNTER=%1").arg(source)), QStringLiteral("A-1->B-2"));
    QCOMPARE(Sql(QStringLiteral("SELECT ODERNO FROM ADISYON WHERE FISCOUNTER=%1").arg(source)),
             QStringLiteral("2 Nolu Masa İle Birleştirildi. FisCounter : %1").arg(destination));
    // Tables: the source dirty, the destination partly paid.
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='1'")), QStringLiteral("3"));
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='2'")), QStringLiteral("6"));
    // The window's open bill was the source: put away.
    QVERIFY(!pos.bill().Active());
    // The destination is paid with what is left: the books close.
    QVERIFY(pos.fdm->OpenTableBill(QStringLiteral("2")));
    const lineops::PartialPaymentState left = lineops::PartialPaymentOf(pos.bill());
    QCOMPARE(left.paid, 17.5);
    QCOMPARE(left.remaining, 18.0);
    QString why;
    QVERIFY2(Books({{QStringLiteral("K1"), 2}, {QStringLiteral("A1"), 5}}, &why), qPrintable(why));
    // Who merged which bills, with the lines and payments that moved.
    const QString who = FSDM->UserCode.left(5) + QLatin1Char('(') + CoreValues.ComputerName.left(8) + QLatin1Char(')');
    QCOMPARE(testsql::Rows(QStringLiteral("SELECT [USER],[TABLE],KAYITNO,DEGISIKLIK FROM LOG WHERE ISLEM='MASA BIRLESTIR'")),
             QStringList{who + QStringLiteral("|ADISYON|%1|Fis:%2 Masa:1 -> Fis:%1 Masa:2 1 satır, ödeme 12.50")
                                   .arg(destination)
                                   .arg(source)});
    ZIVO_MONEY_CHECKS(*FSDM->DB, nullptr);
}

// A merge of a source that another workstation closed meanwhile is refused whole.
void TstLineOps::mergeClosedSourceRefused()
{
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("2")));
    QVERIFY(pos.add(QStringLiteral("A1"), 1));
    const int destination = pos.key();
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 1));
    const int source = pos.key();
    EXEC(QStringLiteral("UPDATE ADISYON SET MASANO='Z1' WHERE FISCOUNTER=%1").arg(source));
    ws.prompter()->clear();
    ws.prompter()->yesNo.push_back(true);
    QCOMPARE(lineops::MergeBills(*pos.fdm, source, destination), lineops::MergeOutcome::Failed);
    QCOMPARE(ws.prompter()->messages(), QStringList{TFDM::ClosedBillText()});
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=%1").arg(source)), 1);
    QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=%1").arg(destination)), 4.2);
    // A merge that did not happen leaves no LOG row.
    QCOMPARE(Count(QStringLiteral("LOG"), QStringLiteral("ISLEM='MASA BIRLESTIR'")), 0);
}

// ---- Partial payment -------------------------------------------------------------------------------------

void TstLineOps::partialPayment_data()
{
    QTest::addColumn<QStringList>("typed");   // cash, card, ticket, credit
    QTest::addColumn<QString>("told");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("parts");       // ONAKIT|OKK|OTICKET|OACIK afterwards
    using O = lineops::PartialOutcome;
    QTest::newRow("the remaining 12,60 whole") << QStringList{"12,60", "", "", ""} << "" << int(O::Taken) << "12.6|0|0|0";
    QTest::newRow("12.60 split with decimals") << QStringList{"2,35", "10.25", "", ""} << "" << int(O::Taken) << "2.35|10.25|0|0";
    QTest::newRow("13 is more than 12,60") << QStringList{"13", "", "", ""} << lineops::PaymentTooMuchText() << int(O::Refused)
                                           << "0|0|0|0";
    QTest::newRow("a cent too much") << QStringList{"6,30", "6,31", "", ""} << lineops::PaymentTooMuchText() << int(O::Refused)
                                     << "0|0|0|0";
    QTest::newRow("negative") << QStringList{"-5", "", "", ""} << accounts::NegativePartText() << int(O::Refused) << "0|0|0|0";
    QTest::newRow("negative beside a positive") << QStringList{"15", "-5", "", ""} << accounts::NegativePartText()
                                                << int(O::Refused) << "0|0|0|0";
    QTest::newRow("not a number") << QStringList{"on", "", "", ""} << lineops::BadAmountText() << int(O::Refused) << "0|0|0|0";
    QTest::newRow("nothing typed") << QStringList{"", "", "", ""} << "" << int(O::Nothing) << "0|0|0|0";
    QTest::newRow("ticket and credit") << QStringList{"", "", "1,1", "3"} << "" << int(O::Taken) << "0|0|1.1|3";
}

void TstLineOps::partialPayment()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, told);
    QFETCH(int, outcome);
    QFETCH(QString, parts);
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("S1"), 1));
    const lineops::PartialPaymentState before = lineops::PartialPaymentOf(pos.bill());
    QCOMPARE(before.remaining, 12.6);
    QCOMPARE(lineops::AmountText(before.remaining), QStringLiteral("12,60"));
    ws.prompter()->clear();
    QCOMPARE(int(lineops::TakePartialPayment(*pos.fdm, typed.at(0), typed.at(1), typed.at(2), typed.at(3))), outcome);
    QCOMPARE(ws.prompter()->messages(), told.isEmpty() ? QStringList() : QStringList{told});
    QStringList stored;
    for (const char *part : {"ONAKIT", "OKK", "OTICKET", "OACIK"})
        stored << QString::number(Number(QStringLiteral("SELECT %1 FROM ADISYON").arg(QLatin1String(part))));
    QCOMPARE(stored.join(QLatin1Char('|')), parts);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='1' AND DEPART='01'")),
             outcome == int(lineops::PartialOutcome::Taken) ? QStringLiteral("6") : QStringLiteral("1"));
    // The window's bill shows what is stored.
    QCOMPARE(lineops::PartialPaymentOf(pos.bill()).paid + lineops::PartialPaymentOf(pos.bill()).remaining, 12.6);
}

// ---- A payment taken stays on the books --------------------------------------------------------------

// A bill of 29,20 (2 KOFTE at 12,50 on one line, 1 AYRAN at 4,20 on another)
// with a partial payment in cash; then an operation that takes lines off it.
// What would bring its total below what was paid is refused whole, with the
// amounts said; what leaves enough on it goes through.
void TstLineOps::paymentStaysOnTheBooks_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<bool>("refused");
    QTest::newRow("every line moved, 20 paid") << "move all" << "20" << true;
    QTest::newRow("the kofte moved, 20 paid") << "move K1" << "20" << true;
    QTest::newRow("the ayran moved, 20 paid") << "move A1" << "20" << false;
    QTest::newRow("the kofte moved, the whole bill paid") << "move K1" << "29,20" << true;
    QTest::newRow("the kofte line deleted, 20 paid") << "delete K1" << "20" << true;
    QTest::newRow("the ayran line deleted, 20 paid") << "delete A1" << "20" << false;
    QTest::newRow("the ayran line deleted, the whole bill paid") << "delete A1" << "29,20" << true;
    QTest::newRow("a kofte returned, the whole bill paid") << "return K1" << "29,20" << true;
    QTest::newRow("a kofte returned, 10 paid") << "return K1" << "10" << false;
    QTest::newRow("given up, 5 paid") << "cancel" << "5" << true;
    QTest::newRow("the whole bill to another table, 20 paid") << "move bill" << "20" << false;
}

void TstLineOps::paymentStaysOnTheBooks()
{
    QFETCH(QString, operation);
    QFETCH(QString, paid);
    QFETCH(bool, refused);
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 2));
    QVERIFY(pos.add(QStringLiteral("A1"), 1));
    const int source = pos.key();
    QCOMPARE(lineops::TakePartialPayment(*pos.fdm, paid, QString(), QString(), QString()), lineops::PartialOutcome::Taken);
    const double cash = Number(QStringLiteral("SELECT ONAKIT FROM ADISYON WHERE FISCOUNTER=%1").arg(source));
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    ws.prompter()->clear();
    ws.prompter()->yesNo = {true, true};
    bool done = false;
    const QString code = operation.section(QLatin1Char(' '), 1);
    if (operation.startsWith(QLatin1String("move ")) && operation != QLatin1String("move bill")) {
        lineops::MoveRequest r;
        for (int row = 0; row < pos.lines().RecordCount(); ++row)
            if (code == QLatin1String("all") || pos.lines().Value(row, pos.lines().FindField(QStringLiteral("URUNKODU"))) == code)
                r.lineKeys << pos.lineKey(row);
        r.currentKey = r.lineKeys.first();
        r.department = QStringLiteral("01");
        r.table = QStringLiteral("2");
        r.all = true;
        done = lineops::MoveLines(*pos.fdm, r) == lineops::MoveOutcome::Moved;
    } else if (operation.startsWith(QLatin1String("delete "))) {
        QVERIFY(pos.select(code));
        const double quantity = pos.lines().AsFloat(QStringLiteral("ADET"));
        done = pos.fdm->ChangeBill([&] {
            if (!pos.lines().Delete())
                throw AbortOperation();
            QString err;
            if (!FSDM->DB->Execute(QStringLiteral("UPDATE URUN SET KALAN=COALESCE(KALAN,0)+? WHERE KODU=?"), &err, 0, nullptr,
                                   {quantity, code}))
                throw SqlError(err);
        });
    } else if (operation.startsWith(QLatin1String("return "))) {
        QVERIFY(pos.select(code));
        done = lineops::ReturnLine(*pos.fdm, QStringLiteral("1"));
    } else if (operation == QLatin1String("cancel")) {
        done = tableops::CancelBill(*pos.fdm) == tableops::CancelOutcome::Deleted;
    } else if (operation == QLatin1String("move bill")) {
        done = lineops::MoveBill(*pos.fdm, QStringLiteral("01"), QStringLiteral("3"));
    }
    QCOMPARE(done, !refused);
    if (refused) {
        // Said, and nothing changed: the bill keeps its lines, total and payment; no bill was opened.
        const QString told = ws.prompter()->lastMessage();
        QVERIFY2(told == TFDM::PaidBillDeleteText() || told.startsWith(QStringLiteral("Bu adisyondan ")), qPrintable(told));
        QCOMPARE(Number(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=%1").arg(source)), 29.2);
        QCOMPARE(Number(QStringLiteral("SELECT ONAKIT FROM ADISYON WHERE FISCOUNTER=%1").arg(source)), cash);
        QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=%1").arg(source)), 2);
        QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
    }
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// ---- Two workstations moving lines off one bill at once ------------------------------------------

void TstLineOps::twoWorkstationsMoveLines()
{
    ZIVO_POS(ws, pos);
    // Table 1 with twelve lines; what the bills hold of each product is fixed from here on.
    QVERIFY(pos.open(QStringLiteral("1")));
    QMap<QString, double> sold;
    const QStringList products = {QStringLiteral("K1"), QStringLiteral("A1"), QStringLiteral("S1")};
    for (int i = 0; i < 12; ++i) {
        const QString code = products.at(i % 3);
        QVERIFY(pos.add(code, 3 + i % 4));
        sold[code] += 3 + i % 4;
    }
    QMap<QString, double> stock;
    for (const QString &c : products)
        stock[c] = Stock(c);
    pos.fdm->CloseBillDataSets();
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    QList<QByteArray> outputs;
    QString error;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("movers"), 2, &outputs, &error), qPrintable(error));
    QMap<QString, int> results;
    for (const QByteArray &o : std::as_const(outputs))
        for (const QString &l : QString::fromUtf8(o).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            ++results[l];
    qInfo() << results;
    // A refusal is told, and only because the other workstation changed the bill.
    for (auto it = results.cbegin(); it != results.cend(); ++it)
        QVERIFY2(it.key() == QLatin1String("moved") || it.key() == QLatin1String("empty") ||
                     it.key() == QStringLiteral("refused: ") + TDDSet::LostUpdateText(),
                 qPrintable(it.key()));
    QVERIFY(results.value(QStringLiteral("moved")) > 10);
    // No line lost or doubled, every total its lines, one open bill per table, the stock untouched.
    QString why;
    QVERIFY2(Books(sold, &why), qPrintable(why));
    for (const QString &t : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
        QVERIFY(Count(QStringLiteral("ADISYON"), QStringLiteral("MASANO='%1'").arg(t)) <= 1);
    for (const QString &c : products)
        QCOMPARE(Stock(c), stock.value(c));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// Another workstation moves the bill of table 1 onto the free table 3 (its
// bill locked first, as every change of a bill takes it) while this one moves
// a line of that bill to table 3: the line move locks its bill before a new
// bill takes table 3, waits, and then finds its own bill there. Taking the
// table first ended one of the two in a deadlock on the server.
void TstLineOps::linesMovedWhileTheirBillMovesThere()
{
    if (!testenv::IsServer())
        QSKIP("the file engine's transactions take the whole file");
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 2));
    const int source = pos.key();
    const QString key = QString::number(source);
    testenv::LockingPeer other(ws.databaseName(),
                               {QStringLiteral("SELECT masano FROM adisyon WHERE fiscounter=") + key + QStringLiteral(" FOR UPDATE")},
                               {QStringLiteral("UPDATE adisyon SET masano='3' WHERE fiscounter=") + key});
    QCOMPARE(other.holding(), QString());
    lineops::MoveRequest r;
    r.lineKeys = {pos.lineKey(0)};
    r.department = QStringLiteral("01");
    r.table = QStringLiteral("3");
    r.quantityText = QStringLiteral("1");
    ws.prompter()->clear();
    ws.prompter()->yesNo.push_back(true);
    QVERIFY(lineops::MoveLines(*pos.fdm, r) != lineops::MoveOutcome::Moved);
    QCOMPARE(other.result(), QString());
    QCOMPARE(ws.prompter()->lastMessage(), lineops::SameBillText());
    QCOMPARE(Count(QStringLiteral("ADISYON")), 1);
    QCOMPARE(BillOf(QStringLiteral("01"), QStringLiteral("3")), source);
    QCOMPARE(Number(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR")), 2.0);
}

// Two workstations move the bills of tables 1 and 2 onto the free table 3 at
// the same moment: one bill moves, the other workstation is told that the
// table is taken, on both engines. (The server's reads do not wait for the
// other's uncommitted move: both find table 3 free, and its unique rule
// refuses the second; the file engine lets one write at a time, and the
// second finds the first's bill.)
void TstLineOps::twoBillsMovedOntoOneTable()
{
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 1));
    const int first = pos.key();
    QVERIFY(pos.open(QStringLiteral("2")));
    QVERIFY(pos.add(QStringLiteral("A1"), 2));
    const int second = pos.key();
    pos.fdm->CloseBillDataSets();
    if (testenv::IsServer()) {
        // A move takes a while on the server: both have read table 3 before either is written.
        QVERIFY(testsql::Raw(QStringLiteral("CREATE OR REPLACE FUNCTION zivo_slow_move() RETURNS trigger AS $f$ BEGIN "
                                            "IF NEW.masano IS DISTINCT FROM OLD.masano THEN PERFORM pg_sleep(0.3); END IF; "
                                            "RETURN NEW; END $f$ LANGUAGE plpgsql")));
        QVERIFY(testsql::Raw(QStringLiteral("CREATE TRIGGER zivo_slow_move BEFORE UPDATE ON adisyon FOR EACH ROW EXECUTE FUNCTION "
                                            "zivo_slow_move()")));
    }
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    QList<QByteArray> outputs;
    QString error;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("billmovers"), 2, &outputs, &error), qPrintable(error));
    QStringList results;
    for (const QByteArray &o : std::as_const(outputs))
        results << QString::fromUtf8(o).trimmed();
    results.sort();
    QCOMPARE(results, (QStringList{QStringLiteral("moved"), QStringLiteral("refused: ") + tableactions::TableTakenText()}));
    // One bill on table 3; the other one where it was, with its lines.
    QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("DEPKODU='01' AND MASANO='3'")), 1);
    const int moved = BillOf(QStringLiteral("01"), QStringLiteral("3"));
    QVERIFY(moved == first || moved == second);
    const int stayed = moved == first ? second : first;
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=%1").arg(stayed)), stayed == first ? QStringLiteral("1") : QStringLiteral("2"));
    QCOMPARE(Count(QStringLiteral("ADSSATIR"), QStringLiteral("FISCOUNTER=%1").arg(stayed)), 1);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// A second workstation whose bill module has a connection of its own returns
// a line of the bill this workstation holds open, moves a line off it to a
// free table and merges that bill back: each operation's locks, the new target
// bill, the stock, the returns log and the log rows are written in its own
// transaction on its own connection, and this workstation reads the result.
// (They ran on the shared connection beside the module's: the file engine
// refused the second writer, the server waited for the operation's own lock.)
// A merge whose log row cannot be written leaves both bills as they were.
void TstLineOps::secondWorkstationOnItsOwnConnection()
{
    ZIVO_POS(ws, pos);
    QVERIFY(pos.open(QStringLiteral("1")));
    QVERIFY(pos.add(QStringLiteral("K1"), 3));
    QVERIFY(pos.add(QStringLiteral("A1"), 2));
    const int first = pos.key();
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    TRivuvezDB db;
    db.SetConnectionString(FSDM->DB->ConnectionString());
    TTestFDM other(&db);
    QVERIFY(FDM != &other);
    QVERIFY(other.OpenTableBill(QStringLiteral("1")));
    auto lineOf = [&other](const QString &code) {
        const TDDSet &l = *other.tAdsSatir;
        const int row = RowOf(other.tAdsSatir, QStringLiteral("URUNKODU"), code);
        return row < 0 ? 0 : l.Value(row, l.FindField(QStringLiteral("COUNTER"))).toInt();
    };
    auto held = [](int bill, const char *code) {
        return Number(QStringLiteral("SELECT COALESCE(SUM(ADET),0) FROM ADSSATIR WHERE FISCOUNTER=%1 AND URUNKODU='%2'")
                          .arg(bill)
                          .arg(QLatin1String(code)));
    };
    ws.prompter()->clear();
    // A return of one A1.
    other.tAdsSatir->SetRecNo(RowOf(other.tAdsSatir, QStringLiteral("URUNKODU"), QStringLiteral("A1")));
    QVERIFY(lineops::ReturnLine(other, QStringLiteral("1")));
    QCOMPARE(held(first, "A1"), 1.0);
    QCOMPARE(Stock(QStringLiteral("A1")), 999.0);
    QCOMPARE(Count(QStringLiteral("ADSIADE")), 1);
    QCOMPARE(Count(QStringLiteral("LOG"), QStringLiteral("ISLEM='IADE'")), 1);
    // One K1 to the free table 2, which gets a bill.
    lineops::MoveRequest r;
    r.lineKeys = {lineOf(QStringLiteral("K1"))};
    r.currentKey = r.lineKeys.first();
    r.department = QStringLiteral("01");
    r.table = QStringLiteral("2");
    r.quantityText = QStringLiteral("1");
    ws.prompter()->yesNo.push_back(true);
    QCOMPARE(lineops::MoveLines(other, r), lineops::MoveOutcome::Moved);
    const int second = BillOf(QStringLiteral("01"), QStringLiteral("2"));
    QVERIFY(second != 0 && second != first);
    QCOMPARE(held(first, "K1"), 2.0);
    QCOMPARE(held(second, "K1"), 1.0);
    QVERIFY(pos.fdm->OpenTableBill(QStringLiteral("1")));
    QCOMPARE(pos.bill().AsFloat(QStringLiteral("TOPLAM")), 29.2);   // 2 x 12.50 + 1 x 4.20
    // Table 2 into table 1: the log row fails, nothing moves.
    QVERIFY(testsql::InjectFailure(QStringLiteral("LOG")));
    ws.prompter()->yesNo.push_back(true);
    QCOMPARE(lineops::MergeBills(other, second, first), lineops::MergeOutcome::Failed);
    QVERIFY(testsql::RemoveFailure(QStringLiteral("LOG")));
    QVERIFY2(ws.prompter()->lastMessage().startsWith(QStringLiteral("Log Kaydedilemedi; ")), qPrintable(ws.prompter()->lastMessage()));
    QCOMPARE(held(second, "K1"), 1.0);
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=%1").arg(second)), QStringLiteral("2"));
    ws.prompter()->yesNo.push_back(true);
    QCOMPARE(lineops::MergeBills(other, second, first), lineops::MergeOutcome::Merged);
    QCOMPARE(held(first, "K1"), 3.0);
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=%1").arg(second)), QStringLiteral("Z2"));
    QVERIFY(pos.fdm->OpenTableBill(QStringLiteral("1")));
    QCOMPARE(pos.bill().AsFloat(QStringLiteral("TOPLAM")), 41.7);
    // Nothing is left open on either connection.
    QCOMPARE(db.TransactionDepth(), 0);
    QCOMPARE(FSDM->DB->TransactionDepth(), 0);
    QString why;
    QVERIFY2(Books({{QStringLiteral("K1"), 3}, {QStringLiteral("A1"), 1}}, &why), qPrintable(why));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// Worker w moves the bill of table 1 + w onto table 3, when both are ready.
static int RunBillMoverChild()
{
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    ResetWorkingValues();
    ResetTableSwitches();
    TTestFDM fdm(FSDM->DB);
    if (!fdm.OpenTableBill(QString::number(1 + testenv::ChildWorker())))
        return 3;
    if (!Meet(QStringLiteral("move"), 2))
        return 5;
    ScriptedPrompter &p = *station.prompter();
    p.clear();
    const bool moved = lineops::MoveBill(fdm, QStringLiteral("01"), QStringLiteral("3"));
    fprintf(stdout, "%s\n", qPrintable(moved ? QStringLiteral("moved") : QStringLiteral("refused: ") + p.messages().join(QLatin1Char('|'))));
    fflush(stdout);
    return 0;
}

// Worker w moves lines of table 1 to table 2 or 3 (both may open them), one
// or all of a line, and now and then everything of table 2 or 3 back.
static int RunMoverChild()
{
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    ResetWorkingValues();
    ResetTableSwitches();
    TTestFDM fdm(FSDM->DB);
    QRandomGenerator random(quint32(4200 + testenv::ChildWorker()));
    auto say = [](const QString &line) {
        fprintf(stdout, "%s\n", qPrintable(line));
        fflush(stdout);
    };
    if (!Meet(QStringLiteral("start"), 2))
        return 5;
    for (int k = 0; k < 40; ++k) {
        ScriptedPrompter &p = *station.prompter();
        p.clear();
        p.yesNo.push_back(true);   // open a table that has no bill
        // Mostly off table 1; every fifth round back from 2 or 3.
        const bool back = k % 5 == 4;
        const QString from = back ? QString::number(2 + int(random.bounded(2))) : QStringLiteral("1");
        const QString to = back ? QStringLiteral("1") : QString::number(2 + int(random.bounded(2)));
        if (!fdm.OpenTableBill(from) || fdm.tAdsSatir->IsEmpty()) {
            say(QStringLiteral("empty"));
            continue;
        }
        TDDSet &l = *fdm.tAdsSatir;
        lineops::MoveRequest r;
        const int first = int(random.bounded(l.RecordCount()));
        const int count = back ? l.RecordCount() : 1 + int(random.bounded(2));
        for (int i = 0; i < count && first + i < l.RecordCount(); ++i)
            r.lineKeys << l.Value(first + i, l.FindField(QStringLiteral("COUNTER"))).toInt();
        r.currentKey = r.lineKeys.first();
        r.department = QStringLiteral("01");
        r.table = to;
        r.all = back || random.bounded(2) == 0;
        r.quantityText = QStringLiteral("1");
        const lineops::MoveOutcome o = lineops::MoveLines(fdm, r);
        say(o == lineops::MoveOutcome::Moved ? QStringLiteral("moved") : QStringLiteral("refused: ") + p.lastMessage());
        fdm.CloseBillDataSets();
    }
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (testenv::ChildMode() == QLatin1String("movers"))
        return RunMoverChild();
    if (testenv::ChildMode() == QLatin1String("billmovers"))
        return RunBillMoverChild();
    TstLineOps t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_lineops.moc"
