// Customer and prepaid cards on both engines: a new card's defaults, a load
// written with its card row or not at all, negative loads refused, the
// balance, the return with its refund (asked once, a remainder under a cent
// asked not at all, a failed refund told once), card numbers unique among
// active cards by the database's rule (also for two workstations issuing one
// number at once) and free again after a return, the guards on older
// movements and on movements of bills, the till totals of the business date,
// and a load and a return of one card on two workstations (either the load
// comes first and is paid back, or the return does and the load is refused;
// on the server also with one of them held open while the other waits, and
// a load waiting for a card another workstation holds, without a deadlock).
#include "core/session/BusinessDate.h"
#include "pos/CustomerCards.h"
#include "tests/common/LockingPeer.h"
#include "tests/common/MoneyChecks.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "core/sql/Transaction.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>

namespace {

using testsql::Exec;
using testsql::One;
using testsql::Raw;
using testsql::InjectFailure;
using testsql::RemoveFailure;
using testsql::Raised;

// The cards as the card window holds them.
struct Cards {
    TDDSet card{FSDM->DB};
    Cards()
    {
        card.eTableName = QStringLiteral("MUSTERI");
        card.eOrder = QStringLiteral("MUSTERIID");
        cards::InstallCardRules(card);
    }
    bool open() { return card.Open(); }
    // A new card saved with a load; the card's id (0 when refused).
    int issue(const QString &code, const QString &cardNo, double load = 0, QString *error = nullptr)
    {
        if (!card.Active() && !card.Open())
            return 0;
        if (!card.Append())
            return 0;
        card.SetValue(QStringLiteral("KODU"), code);
        card.SetValue(QStringLiteral("UNVAN"), code + QStringLiteral(" KART"));
        card.SetValue(QStringLiteral("KARTNO"), cardNo);
        card.SetValue(QStringLiteral("ODEME"), load);
        try {
            if (!card.Post())
                return 0;
        } catch (const SqlError &e) {
            if (error)
                *error = e.message();
            return 0;
        }
        return card.AsInteger(QStringLiteral("MUSTERIID"));
    }
};

// A debit of a card as the posting of a paid bill writes it.
bool Charge(int id, double amount, int bill)
{
    QString err;
    const bool ok = FSDM->DB->Execute(
        QStringLiteral("INSERT INTO MUSTISL (DEPT,TARIH,ENO,OSEKLI,KODU,MUSTERIID,BORC,ALACAK,ACOUNTER) "
                       "VALUES ('01',?,'1','ADISYON',?,?,?,0,?)"),
        &err, 0, nullptr, {ProgramDate(), QString::number(id), id, amount, bill});
    if (!ok)
        qWarning() << err;
    return ok;
}

// Writes a file another workstation waits for, whole at once.
void Touch(const QString &path, const QByteArray &content = {})
{
    QFile f(path + QStringLiteral(".tmp"));
    if (f.open(QIODevice::WriteOnly)) {
        f.write(content);
        f.close();
        f.rename(path);
    }
}

// Waits for a file another workstation writes; false after a minute, or when
// `other` ended without writing it.
bool WaitForFile(const QString &path, QProcess *other = nullptr)
{
    QElapsedTimer wait;
    wait.start();
    while (!QFile::exists(path)) {
        if (wait.elapsed() > 60000 || (other && other->state() == QProcess::NotRunning))
            return QFile::exists(path);
        QThread::msleep(5);
    }
    return true;
}

// On the server: waits until the connection with that process number waits
// for a lock (or `other` ended). On the file engine the other workstation
// waits for the write lock, which cannot be seen: true.
bool OtherWaitsForLock(int pid, QProcess &other)
{
    if (!testenv::IsServer())
        return true;
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < 60000 && other.state() != QProcess::NotRunning) {
        if (One(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid=? AND NOT granted"), {pid}).toInt() > 0)
            return true;
        QThread::msleep(5);
    }
    return false;
}

}  // namespace

class TstCustomerCards : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetWorkingValues(); }
    void newCardDefaults();
    void loadChargeAndReturn();
    void cardMoneyNeedsItsLogRow();
    void smallRemainderNeedsNoQuestion();
    void refusedLoads_data();
    void refusedLoads();
    void loadOnlyWithItsCard();
    void cardNumbersUnique();
    void uniqueRuleInTheDatabase();
    void twoWorkstationsOneNumber();
    void failedRefundToldOnce();
    void refundDeclined();
    void movementGuards();
    void cardWithMovementsStays();
    void tillTotals();
    void loadAndReturn_data();
    void loadAndReturn();
    void loadAndReturnAtOnce_data();
    void loadAndReturnAtOnce();
    void loadWaitsForTheCard();
};

void TstCustomerCards::newCardDefaults()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    Cards c;
    QVERIFY(c.open());
    QVERIFY(c.card.Append());
    QCOMPARE(c.card.AsString(QStringLiteral("TUR")), QStringLiteral("GUNLUK"));
    QCOMPARE(c.card.AsString(QStringLiteral("OSEKLI")), QStringLiteral("NAKIT"));
    QCOMPARE(c.card.AsInteger(QStringLiteral("IPTAL")), 0);
    const int first = c.card.AsInteger(QStringLiteral("MUSTERIID"));
    QVERIFY(first > 0);
    c.card.Cancel();
    WriteConfig(QStringLiteral("Kart Ver"), QStringLiteral("Default Kart Turu"), QStringLiteral("AYLIK"));
    WriteConfig(QStringLiteral("Kart Ver"), QStringLiteral("Default Odeme Sekli"), QStringLiteral("KK"));
    QVERIFY(c.card.Append());
    QCOMPARE(c.card.AsString(QStringLiteral("TUR")), QStringLiteral("AYLIK"));
    QCOMPARE(c.card.AsString(QStringLiteral("OSEKLI")), QStringLiteral("KK"));
    QVERIFY(c.card.AsInteger(QStringLiteral("MUSTERIID")) > first);
    c.card.Cancel();
    // A short name and (by default) a card number are required.
    ws.prompter()->clear();
    QString error;
    QCOMPARE(c.issue(QString(), QStringLiteral("1001"), 0, &error), 0);
    QCOMPARE(error, cards::ShortNameMissingText());
    c.card.Cancel();
    QCOMPARE(c.issue(QStringLiteral("A"), QStringLiteral("  "), 0, &error), 0);
    QCOMPARE(error, cards::CardNoMissingText());
    c.card.Cancel();
    WriteConfig(QStringLiteral("Kart Ver"), QStringLiteral("Kart No Zorunlu"), QStringLiteral("0"));
    QVERIFY(c.issue(QStringLiteral("A"), QString()) > 0);
    QVERIFY(c.issue(QStringLiteral("B"), QString()) > 0);   // two cards without a number
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstCustomerCards::loadChargeAndReturn()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    QVERIFY(SetProgramDate(QDate(2026, 12, 1)));
    Cards c;
    const int id = c.issue(QStringLiteral("MISAFIR1"), QStringLiteral("9001"), 50);
    QVERIFY2(id > 0, qPrintable(ws.prompter()->messages().join('|')));
    QCOMPARE(ws.prompter()->lastMessage(), cards::LoadedText());
    // The load is a movement of the business date; the card keeps no amount to load.
    QCOMPARE(One(QStringLiteral("SELECT ALACAK FROM MUSTISL WHERE MUSTERIID=?"), {id}), QStringLiteral("50.00"));
    QCOMPARE(One(QStringLiteral("SELECT TARIH FROM MUSTISL WHERE MUSTERIID=?"), {id}).left(10), QStringLiteral("2026-12-01"));
    QCOMPARE(One(QStringLiteral("SELECT ODEME FROM MUSTERI WHERE MUSTERIID=?"), {id}), QStringLiteral("0.00"));
    QCOMPARE(c.card.AsFloat(QStringLiteral("ODEME")), 0.0);
    QVERIFY(Charge(id, 20, 77));
    QCOMPARE(cards::Balance(id), 30.0);
    QCOMPARE(cards::BalanceText(cards::Balance(id)), QStringLiteral("Kalan Kredi : 30,00"));
    // The return pays back 30: one refund of -30 after one question.
    ws.prompter()->clear();
    ws.prompter()->yesNo = {true, true};
    QVERIFY(cards::ReturnCard(id));
    QStringList questions;
    for (const auto &s : ws.prompter()->said)
        if (s.what == QLatin1String("question"))
            questions << s.text;
    QCOMPARE(questions, (QStringList{cards::ReturnQuestionText(), cards::RefundQuestionText(-30, QStringLiteral("NAKIT"))}));
    QVERIFY(questions.at(1).startsWith(QStringLiteral("-30,00 Tutarında  Bakiye NAKIT")));
    QCOMPARE(ws.prompter()->lastMessage(), cards::ReturnedText());
    QCOMPARE(One(QStringLiteral("SELECT MIN(ALACAK) FROM MUSTISL WHERE MUSTERIID=?"), {id}), QStringLiteral("-30.00"));
    QCOMPARE(cards::Balance(id), 0.0);
    QCOMPARE(One(QStringLiteral("SELECT IPTAL FROM MUSTERI WHERE MUSTERIID=?"), {id}), QStringLiteral("1"));
    // Returned once: a second return is refused and does nothing.
    ws.prompter()->clear();
    ws.prompter()->yesNo = {true, true};
    QCOMPARE(Raised([id] { cards::ReturnCard(id); }), cards::AlreadyReturnedText());
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTISL WHERE MUSTERIID=?"), {id}), QStringLiteral("3"));
    // The load, the refund and the return in LOG, with who did them.
    const QString who = FSDM->UserCode.left(5) + QLatin1Char('(') + CoreValues.ComputerName.left(8) + QLatin1Char(')');
    const QString key = QString::number(id);
    const QStringList logged = testsql::Rows(
        QStringLiteral("SELECT [USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK FROM LOG WHERE KAYITNO=? ORDER BY LOGID"), {key});
    QCOMPARE(logged.size(), 3);
    QVERIFY2(logged.at(0).startsWith(who + QStringLiteral("|KART YUKLEME|MUSTISL|") + key +
                                     QStringLiteral("|Kart:MISAFIR1 50.00 NAKIT ENO:")),
             qPrintable(logged.at(0)));
    QVERIFY2(logged.at(1).startsWith(who + QStringLiteral("|KART GERI ODEME|MUSTISL|") + key +
                                     QStringLiteral("|Kart:MISAFIR1 -30.00 NAKIT ENO:")),
             qPrintable(logged.at(1)));
    QCOMPARE(logged.at(2), who + QStringLiteral("|KART IADE|MUSTERI|") + key + QStringLiteral("|Kart:MISAFIR1 iade, kalan kredi 30.00 NAKIT"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// Money onto or off a card, and its return, are not made without their LOG
// row: when it cannot be written the card is not saved with its load, and
// the return neither pays back nor returns.
void TstCustomerCards::cardMoneyNeedsItsLogRow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    Cards c;
    const int id = c.issue(QStringLiteral("K"), QStringLiteral("8003"), 40);
    QVERIFY(id > 0);
    QVERIFY(InjectFailure(QStringLiteral("LOG")));
    QString error;
    QCOMPARE(c.issue(QStringLiteral("YENI"), QStringLiteral("8004"), 25, &error), 0);
    QVERIFY2(error.startsWith(QStringLiteral("Log Kaydedilemedi; ")), qPrintable(error));
    c.card.Cancel();
    ws.prompter()->clear();
    ws.prompter()->yesNo = {true, true};
    const QString failure = Raised([id] { cards::ReturnCard(id); });
    QVERIFY2(failure.startsWith(QStringLiteral("Log Kaydedilemedi; ")), qPrintable(failure));
    QVERIFY(ws.prompter()->messages().isEmpty());
    QVERIFY(RemoveFailure(QStringLiteral("LOG")));
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTERI WHERE KODU='YENI'")), QStringLiteral("0"));
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTISL")), QStringLiteral("1"));
    QCOMPARE(One(QStringLiteral("SELECT IPTAL FROM MUSTERI WHERE MUSTERIID=?"), {id}), QStringLiteral("0"));
    QCOMPARE(cards::Balance(id), 40.0);
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM LIKE 'KART%'")), QStringLiteral("1"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstCustomerCards::smallRemainderNeedsNoQuestion()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,KARTNO,IPTAL,OSEKLI) VALUES (5,'K5','5005',0,'NAKIT')"));
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,BORC,ALACAK) VALUES (5,'K5',?,0,10.004)"),
                 {QDate(2026, 1, 1)}));
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,BORC,ALACAK) VALUES (5,'K5',?,10,0)"),
                 {QDate(2026, 1, 1)}));
    ws.prompter()->clear();
    ws.prompter()->yesNo = {true};
    QVERIFY(cards::ReturnCard(5));
    int questions = 0;
    for (const auto &s : ws.prompter()->said)
        questions += s.what == QLatin1String("question");
    QCOMPARE(questions, 1);
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTISL WHERE MUSTERIID=5")), QStringLiteral("2"));
    QCOMPARE(One(QStringLiteral("SELECT IPTAL FROM MUSTERI WHERE MUSTERIID=5")), QStringLiteral("1"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstCustomerCards::refusedLoads_data()
{
    QTest::addColumn<double>("load");
    QTest::addColumn<QString>("message");
    QTest::newRow("negative") << -10.0 << cards::NegativeLoadText();
    QTest::newRow("a cent below zero") << -0.006 << cards::NegativeLoadText();
    QTest::newRow("beyond any amount") << 1e13 << cards::NegativeLoadText();
}

void TstCustomerCards::refusedLoads()
{
    QFETCH(double, load);
    QFETCH(QString, message);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    Cards c;
    QString error;
    QCOMPARE(c.issue(QStringLiteral("K"), QStringLiteral("7001"), load, &error), 0);
    QCOMPARE(error, message);
    // Nothing written; the card stays in its edit with what was typed.
    QCOMPARE(c.card.GetState(), TDDSet::dsInsert);
    QCOMPARE(c.card.AsFloat(QStringLiteral("ODEME")), load);
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTERI")), QStringLiteral("0"));
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTISL")), QStringLiteral("0"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstCustomerCards::loadOnlyWithItsCard()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    Cards c;
    QVERIFY(InjectFailure(QStringLiteral("MUSTISL")));
    QString error;
    QCOMPARE(c.issue(QStringLiteral("K"), QStringLiteral("7002"), 50, &error), 0);
    QVERIFY(!error.isEmpty());
    // Neither the card nor its load; the card is still being issued with its load.
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTERI")), QStringLiteral("0"));
    QCOMPARE(c.card.GetState(), TDDSet::dsInsert);
    QCOMPARE(c.card.AsFloat(QStringLiteral("ODEME")), 50.0);
    QVERIFY(RemoveFailure(QStringLiteral("MUSTISL")));
    // Saved again: card and load together, once.
    QVERIFY(c.card.Post());
    const int id = c.card.AsInteger(QStringLiteral("MUSTERIID"));
    QCOMPARE(One(QStringLiteral("SELECT SUM(ALACAK) FROM MUSTISL WHERE MUSTERIID=?"), {id}), QStringLiteral("50.00"));
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTISL")), QStringLiteral("1"));
    // A later load on the same card adds one movement.
    QVERIFY(c.card.Edit());
    c.card.SetValue(QStringLiteral("ODEME"), 25.5);
    QVERIFY(c.card.Post());
    QCOMPARE(cards::Balance(id), 75.5);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstCustomerCards::cardNumbersUnique()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    Cards c;
    const int first = c.issue(QStringLiteral("A"), QStringLiteral("1234"));
    QVERIFY(first > 0);
    QString error;
    QCOMPARE(c.issue(QStringLiteral("B"), QStringLiteral("1234"), 0, &error), 0);
    QCOMPARE(error, cards::CardNoInUseText(QStringLiteral("1234")));
    c.card.Cancel();
    // Blanks around the number do not make it another number.
    QCOMPARE(c.issue(QStringLiteral("B"), QStringLiteral(" 1234 "), 0, &error), 0);
    QCOMPARE(error, cards::CardNoInUseText(QStringLiteral("1234")));
    c.card.Cancel();
    // The same short name is told about, and saved.
    ws.prompter()->clear();
    QVERIFY(c.issue(QStringLiteral("A"), QStringLiteral("5678")) > 0);
    QVERIFY(ws.prompter()->messages().contains(cards::ShortNameInUseText(QStringLiteral("A"))));
    // Returned, the first card frees its number.
    ws.prompter()->yesNo = {true};
    QVERIFY(cards::ReturnCard(first));
    QVERIFY(c.issue(QStringLiteral("B"), QStringLiteral("1234")) > 0);
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTERI WHERE KARTNO='1234'")), QStringLiteral("2"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstCustomerCards::uniqueRuleInTheDatabase()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,KARTNO,IPTAL) VALUES (1,'A','42',0)"));
    // Not a check of the program: the database refuses a second active card.
    QString err;
    QVERIFY(!FSDM->DB->Execute(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,KARTNO,IPTAL) VALUES (2,'B','42',0)"), &err));
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,KARTNO,IPTAL) VALUES (3,'C','42',1)"));
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,KARTNO,IPTAL) VALUES (4,'D','',0)"));
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,KARTNO,IPTAL) VALUES (5,'E','',0)"));
    EXEC(QStringLiteral("UPDATE MUSTERI SET IPTAL=1 WHERE MUSTERIID=1"));
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,KARTNO,IPTAL) VALUES (2,'B','42',0)"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstCustomerCards::twoWorkstationsOneNumber()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    // On the server the first insert holds its row a while, so the other
    // workstation's insert really meets it.
    if (testenv::IsServer()) {
        QVERIFY(Raw(QStringLiteral("CREATE OR REPLACE FUNCTION zivo_slow() RETURNS trigger AS $f$ BEGIN PERFORM pg_sleep(0.5); "
                                   "RETURN NEW; END $f$ LANGUAGE plpgsql")));
        QVERIFY(Raw(QStringLiteral("CREATE TRIGGER zivo_slow AFTER INSERT ON musteri FOR EACH ROW EXECUTE FUNCTION zivo_slow()")));
    }
    QList<QByteArray> outputs;
    QString error;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("issue"), 2, &outputs, &error), qPrintable(error));
    QStringList results;
    for (const QByteArray &o : outputs)
        results << QString::fromUtf8(o).trimmed();
    results.sort();
    QCOMPARE(results, (QStringList{QStringLiteral("issued"), QStringLiteral("refused: ") + cards::CardNoInUseText(QStringLiteral("777"))}));
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTERI WHERE KARTNO='777'")), QStringLiteral("1"));
    // The refused card wrote no load either.
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTISL")), QStringLiteral("1"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstCustomerCards::failedRefundToldOnce()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    Cards c;
    const int id = c.issue(QStringLiteral("K"), QStringLiteral("8001"), 40);
    QVERIFY(id > 0);
    QVERIFY(InjectFailure(QStringLiteral("MUSTISL")));
    ws.prompter()->clear();
    ws.prompter()->yesNo = {true, true, true, true};
    QVERIFY(!Raised([id] { cards::ReturnCard(id); }).isEmpty());
    QCOMPARE(ws.prompter()->yesNo.size(), size_t(2));   // asked twice: the return and its refund
    QVERIFY(ws.prompter()->messages().isEmpty());
    QCOMPARE(One(QStringLiteral("SELECT IPTAL FROM MUSTERI WHERE MUSTERIID=?"), {id}), QStringLiteral("0"));
    QCOMPARE(cards::Balance(id), 40.0);
    QVERIFY(RemoveFailure(QStringLiteral("MUSTISL")));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstCustomerCards::refundDeclined()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    Cards c;
    const int id = c.issue(QStringLiteral("K"), QStringLiteral("8002"), 40);
    ws.prompter()->clear();
    ws.prompter()->yesNo = {true, false};
    QVERIFY(!cards::ReturnCard(id));
    QCOMPARE(ws.prompter()->lastMessage(), cards::StoppedText());
    QCOMPARE(One(QStringLiteral("SELECT IPTAL FROM MUSTERI WHERE MUSTERIID=?"), {id}), QStringLiteral("0"));
    QCOMPARE(cards::Balance(id), 40.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstCustomerCards::movementGuards()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    // The business date is not the calendar's: the guard and the new rows follow it.
    const QDate business(2026, 11, 20);
    QVERIFY(SetProgramDate(business));
    Cards c;
    const int id = c.issue(QStringLiteral("K"), QStringLiteral("8003"), 10);
    QVERIFY(id > 0);
    QVERIFY(Charge(id, 4, 99));   // by a bill, today
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,BORC,ALACAK,OSEKLI) VALUES (?,'K',?,0,7,'NAKIT')"),
                 {id, business.addDays(-1)}));
    TDDSet moves(FSDM->DB);
    moves.eTableName = QStringLiteral("MUSTISL");
    moves.eFilter = QStringLiteral("MUSTERIID=") + QString::number(id);
    moves.eOrder = QStringLiteral("COUNTER");
    cards::InstallMovementRules(moves, c.card);
    QVERIFY(moves.Open());
    QCOMPARE(moves.RecordCount(), 3);
    // 0: today's load, 1: the bill's debit, 2: yesterday's credit.
    auto refused = [&moves](int row, bool deleting) -> QString {
        moves.SetRecNo(row);
        try {
            if (deleting)
                moves.Delete();
            else
                moves.Edit();
        } catch (const SqlError &e) {
            return e.message();
        }
        moves.Cancel();
        return QString();
    };
    QCOMPARE(refused(2, false), cards::OldMovementChangeText());
    QCOMPARE(refused(2, true), cards::OldMovementDeleteText());
    QCOMPARE(refused(1, false), cards::BillMovementText());
    QCOMPARE(refused(1, true), cards::BillMovementText());
    QCOMPARE(refused(0, false), QString());
    QCOMPARE(moves.RecordCount(), 3);
    // A movement typed by hand: the business date, "KASA", a number, the card.
    QVERIFY(moves.Append());
    QCOMPARE(moves.AsDate(QStringLiteral("TARIH")), business);
    QCOMPARE(moves.AsString(QStringLiteral("DEPT")), QStringLiteral("KASA"));
    QVERIFY(!moves.AsString(QStringLiteral("ENO")).isEmpty());
    QCOMPARE(moves.AsInteger(QStringLiteral("MUSTERIID")), id);
    moves.SetValue(QStringLiteral("ALACAK"), 5);
    QVERIFY(moves.Post());
    QCOMPARE(cards::Balance(id), 18.0);
    // Deleting today's own row is allowed.
    moves.Last();
    QVERIFY(moves.Delete());
    QCOMPARE(cards::Balance(id), 13.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstCustomerCards::cardWithMovementsStays()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    Cards c;
    const int loaded = c.issue(QStringLiteral("K1"), QStringLiteral("9101"), 5);
    const int empty = c.issue(QStringLiteral("K2"), QStringLiteral("9102"));
    QVERIFY(loaded > 0 && empty > 0);
    c.card.First();
    QCOMPARE(c.card.AsInteger(QStringLiteral("MUSTERIID")), loaded);
    QString error;
    try {
        c.card.Delete();
    } catch (const SqlError &e) {
        error = e.message();
    }
    QCOMPARE(error, cards::CardHasMovementsText());
    c.card.Last();
    QVERIFY(c.card.Delete());
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTERI")), QStringLiteral("1"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstCustomerCards::tillTotals()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    const QDate day(2026, 12, 5);
    QVERIFY(SetProgramDate(day));
    Cards c;
    QVERIFY(c.issue(QStringLiteral("K1"), QStringLiteral("1"), 50) > 0);
    QVERIFY(c.issue(QStringLiteral("K2"), QStringLiteral("2"), 20.25) > 0);
    QVERIFY(c.card.Edit());
    c.card.SetValue(QStringLiteral("OSEKLI"), QStringLiteral("KK"));
    c.card.SetValue(QStringLiteral("ODEME"), 30);
    QVERIFY(c.card.Post());
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,BORC,ALACAK,OSEKLI) VALUES (9,'X',?,0,99,'NAKIT')"),
                 {day.addDays(-1)}));
    QList<cards::TillTotal> totals = cards::TillTotals(day);
    std::sort(totals.begin(), totals.end(), [](const auto &a, const auto &b) { return a.way < b.way; });
    QCOMPARE(totals.size(), 2);
    QCOMPARE(totals.at(0).way, QStringLiteral("KK"));
    QCOMPARE(totals.at(0).amount, 30.0);
    QCOMPARE(totals.at(1).way, QStringLiteral("NAKIT"));
    QCOMPARE(totals.at(1).amount, 70.25);
    // The view of the till's movements holds them on both engines.
    QCOMPARE(One(QStringLiteral("SELECT SUM(TOPLAM) FROM MVKASA")), QStringLiteral("199.25"));
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// A load while another workstation holds the card (a return, a charge) and
// then draws a movement number: the load takes the card's lock before its
// number, as the others do, and waits; neither ends in a deadlock.
void TstCustomerCards::loadWaitsForTheCard()
{
    if (!testenv::IsServer())
        QSKIP("the file engine's transactions take the whole file");
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    Cards c;
    const int id = c.issue(QStringLiteral("K"), QStringLiteral("8300"), 20);
    QVERIFY(id > 0);
    testenv::LockingPeer other(ws.databaseName(),
                               {QStringLiteral("SELECT musteriid FROM musteri WHERE musteriid=%1 FOR UPDATE").arg(id)},
                               {QStringLiteral("UPDATE sayaclar SET sirano=sirano+1 WHERE tablename='POSKASA'")});
    QCOMPARE(other.holding(), QString());
    QVERIFY(c.card.Edit());
    c.card.SetValue(QStringLiteral("ODEME"), 30);
    QString error;
    try {
        QVERIFY(c.card.Post());
    } catch (const SqlError &e) {
        error = e.message();
    }
    QCOMPARE(error, QString());
    QCOMPARE(other.result(), QString());
    QCOMPARE(cards::Balance(id), 50.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstCustomerCards::loadAndReturn_data()
{
    QTest::addColumn<bool>("returnFirst");
    QTest::newRow("the return first, the load refused") << true;
    QTest::newRow("the load first, paid back by the return") << false;
}

void TstCustomerCards::loadAndReturn()
{
    QFETCH(bool, returnFirst);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    // The card window holds the card, loaded with 20.
    Cards c;
    const int id = c.issue(QStringLiteral("K"), QStringLiteral("8100"), 20);
    QVERIFY(id > 0);
    auto load = [&c]() -> QString {
        if (!c.card.Edit())
            return QStringLiteral("no edit");
        c.card.SetValue(QStringLiteral("ODEME"), 50);
        try {
            c.card.Post();
        } catch (const SqlError &e) {
            return e.message();
        }
        return QString();
    };
    ws.prompter()->yesNo = {true, true};
    if (returnFirst) {
        // Another till returns the card; this window still shows it active.
        QVERIFY(cards::ReturnCard(id));
        QCOMPARE(load(), cards::AlreadyReturnedText());
        // Nothing written; the load is still typed in.
        QCOMPARE(c.card.GetState(), TDDSet::dsEdit);
        QCOMPARE(c.card.AsFloat(QStringLiteral("ODEME")), 50.0);
        QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTISL WHERE MUSTERIID=?"), {id}), QStringLiteral("2"));
    } else {
        QCOMPARE(load(), QString());
        QVERIFY(cards::ReturnCard(id));
        QCOMPARE(One(QStringLiteral("SELECT MIN(ALACAK) FROM MUSTISL WHERE MUSTERIID=?"), {id}), QStringLiteral("-70.00"));
    }
    QCOMPARE(One(QStringLiteral("SELECT IPTAL FROM MUSTERI WHERE MUSTERIID=?"), {id}), QStringLiteral("1"));
    QCOMPARE(cards::Balance(id), 0.0);
    // A movement typed by hand on the returned card is refused as well.
    TDDSet moves(FSDM->DB);
    moves.eTableName = QStringLiteral("MUSTISL");
    moves.eFilter = QStringLiteral("MUSTERIID=") + QString::number(id);
    cards::InstallMovementRules(moves, c.card);
    QVERIFY(moves.Open());
    QVERIFY(moves.Append());
    moves.SetValue(QStringLiteral("ALACAK"), 5);
    QString error;
    try {
        moves.Post();
    } catch (const SqlError &e) {
        error = e.message();
    }
    QCOMPARE(error, cards::AlreadyReturnedText());
    QCOMPARE(cards::Balance(id), 0.0);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

void TstCustomerCards::loadAndReturnAtOnce_data()
{
    QTest::addColumn<QString>("held");       // what this workstation holds open
    QTest::addColumn<QString>("outcome");    // what the other one, waiting for it, ends with
    QTest::addColumn<QString>("iptal");
    QTest::addColumn<double>("balance");
    QTest::addColumn<int>("refundQuestions");
    QTest::newRow("the return held, the load waits") << "return" << QString(QStringLiteral("refused: ") + cards::AlreadyReturnedText())
                                                     << "1" << 0.0 << 0;
    // The return asked for 20 before the load was stored; it asks the 70 then.
    QTest::newRow("the load held, the return waits") << "load" << QStringLiteral("returned") << "1" << 0.0 << 2;
}

void TstCustomerCards::loadAndReturnAtOnce()
{
    QFETCH(QString, held);
    QFETCH(QString, outcome);
    QFETCH(QString, iptal);
    QFETCH(double, balance);
    QFETCH(int, refundQuestions);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const moneychecks::Snapshot before = moneychecks::Take(*FSDM->DB);
    Cards c;
    const int id = c.issue(QStringLiteral("K"), QStringLiteral("8200"), 20);
    QVERIFY(id > 0);
    auto child = testenv::StartChild(QStringLiteral("card"), ws.folder(),
                                     {{QStringLiteral("ZIVO_ACTION"), held == QLatin1String("return") ? QStringLiteral("load")
                                                                                                    : QStringLiteral("return")},
                                      {QStringLiteral("ZIVO_CARD"), QString::number(id)},
                                      {QStringLiteral("ZIVO_COMPUTERNAME"), QStringLiteral("WS1")}});
    const QString ready = ws.path(QStringLiteral("ready")), go = ws.path(QStringLiteral("go")),
                  acting = ws.path(QStringLiteral("acting"));
    QVERIFY(WaitForFile(ready, child.get()));
    QFile pidFile(ready);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const int pid = pidFile.readAll().trimmed().toInt();
    // While this workstation's change is open, the other one starts its own.
    bool otherWaited = false;
    auto letOtherWait = [&] {
        Touch(go);
        otherWaited = WaitForFile(acting, child.get()) && OtherWaitsForLock(pid, *child);
    };
    if (held == QLatin1String("return")) {
        // The return as it is written: the card locked, the refund, the mark.
        ScopedTransaction t(*FSDM->DB);
        cards::LockActiveCard(id);
        cards::WriteMovement(id, QStringLiteral("K"), -20, QStringLiteral("NAKIT"));
        EXEC(QStringLiteral("UPDATE MUSTERI SET IPTAL=1 WHERE MUSTERIID=") + QString::number(id));
        letOtherWait();
        t.Commit();
    } else {
        // The load of the card window, held open after its movement is written.
        const auto scope = c.card.WriteScope;
        c.card.WriteScope = [&](TDDSet::WriteKind kind, const std::function<void()> &write) {
            scope(kind, [&] {
                write();
                letOtherWait();
            });
        };
        QVERIFY(c.card.Edit());
        c.card.SetValue(QStringLiteral("ODEME"), 50);
        QVERIFY(c.card.Post());
        c.card.WriteScope = scope;
    }
    QVERIFY(otherWaited);
    child->waitForFinished(120000);
    const QStringList lines = QString::fromUtf8(child->readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), outcome);
    QCOMPARE(lines.value(1), QStringLiteral("refund questions: %1").arg(refundQuestions));
    QCOMPARE(One(QStringLiteral("SELECT IPTAL FROM MUSTERI WHERE MUSTERIID=?"), {id}), iptal);
    QCOMPARE(cards::Balance(id), balance);
    ZIVO_MONEY_CHECKS(*FSDM->DB, &before);
}

// The other workstation's prompter: says "acting" when the refund is asked,
// that is when the return has read the balance it asks about.
class ActingPrompter : public ScriptedPrompter
{
public:
    QString acting;
    bool question(const QString &title, const QString &text) override
    {
        if (text != cards::ReturnQuestionText() && !acting.isEmpty()) {
            Touch(acting);
            acting.clear();
        }
        return ScriptedPrompter::question(title, text);
    }
};

// A child: the other workstation loading 50 on card ZIVO_CARD through the card
// window (opened before the parent's change) or returning it, after "go".
static int RunCardChild()
{
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    ActingPrompter prompter;
    SetPrompter(&prompter);
    ResetWorkingValues();
    const int id = qEnvironmentVariableIntValue("ZIVO_CARD");
    const bool load = qEnvironmentVariable("ZIVO_ACTION") == QLatin1String("load");
    Cards c;
    if (!c.open() || !c.card.Locate(QStringLiteral("MUSTERIID"), id))
        return 3;
    const QString folder = qEnvironmentVariable("ZIVO_FOLDER");
    Touch(folder + QStringLiteral("/ready"),
          testenv::IsServer() ? SQLLookup(QStringLiteral("SELECT pg_backend_pid()")).toUtf8() : QByteArray("0"));
    if (!WaitForFile(folder + QStringLiteral("/go")))
        return 5;
    prompter.yesNo = {true, true, true};
    QString result;
    if (load) {
        Touch(folder + QStringLiteral("/acting"));
        if (!c.card.Edit())
            return 6;
        c.card.SetValue(QStringLiteral("ODEME"), 50);
        try {
            result = c.card.Post() ? QStringLiteral("loaded") : QStringLiteral("not posted");
        } catch (const SqlError &e) {
            result = QStringLiteral("refused: ") + e.message();
        }
    } else {
        prompter.acting = folder + QStringLiteral("/acting");
        bool returned = false;
        const QString failure = Raised([&] { returned = cards::ReturnCard(id); });
        result = returned ? QStringLiteral("returned")
                          : QStringLiteral("refused: ") + (failure.isEmpty() ? prompter.messages().join(QLatin1Char('|')) : failure);
    }
    int refundQuestions = 0;
    for (const auto &s : prompter.said)
        refundQuestions += s.what == QLatin1String("question") && s.text != cards::ReturnQuestionText();
    SetPrompter(nullptr);
    fprintf(stdout, "%s\nrefund questions: %d\n", qPrintable(result), refundQuestions);
    fflush(stdout);
    return 0;
}

// A child: one workstation issuing card number 777 with a load of 10.
static int RunIssueChild()
{
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    ResetWorkingValues();
    Cards c;
    if (!c.open())
        return 3;
    // Both workstations hold a card in edit before either saves.
    if (!c.card.Append())
        return 4;
    c.card.SetValue(QStringLiteral("KODU"), QStringLiteral("W%1").arg(testenv::ChildWorker()));
    c.card.SetValue(QStringLiteral("KARTNO"), QStringLiteral("777"));
    c.card.SetValue(QStringLiteral("ODEME"), 10);
    const QString folder = qEnvironmentVariable("ZIVO_FOLDER");
    QFile(folder + QStringLiteral("/ready-%1").arg(testenv::ChildWorker())).open(QIODevice::WriteOnly);
    QElapsedTimer wait;
    wait.start();
    while (!(QFile::exists(folder + QStringLiteral("/ready-0")) && QFile::exists(folder + QStringLiteral("/ready-1")))) {
        if (wait.elapsed() > 60000)
            return 5;
        QThread::msleep(5);
    }
    try {
        if (c.card.Post())
            fprintf(stdout, "issued\n");
        else
            fprintf(stdout, "not posted\n");
    } catch (const SqlError &e) {
        fprintf(stdout, "refused: %s\n", qPrintable(e.message()));
    }
    fflush(stdout);
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (testenv::ChildMode() == QLatin1String("issue"))
        return RunIssueChild();
    if (testenv::ChildMode() == QLatin1String("card"))
        return RunCardChild();
    TstCustomerCards t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_customercards.moc"
