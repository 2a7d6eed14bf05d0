// Customer and prepaid cards on both engines: a new card's defaults, a load
// written with its card row or not at all, negative loads refused, the
// balance, the return with its refund (asked once, a remainder under a cent
// asked not at all, a failed refund told once), card numbers unique among
// active cards by the database's rule (also for two workstations issuing one
// number at once) and free again after a return, the guards on older
// movements and on movements of bills, the till totals of the business date.
#include "BusinessDate.h"
#include "CustomerCards.h"
#include "PosTestFixture.h"
#include "Prompter.h"
#include "TFSDM.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>

namespace {

QString One(const QString &sql, const QVariantList &binds = {})
{
    QString err;
    auto q = TDDSet::RunBound(*FSDM->DB, sql, binds, &err);
    if (!q) {
        qWarning() << err << sql;
        return QStringLiteral("ERROR ") + err;
    }
    if (!q->next())
        return QString();
    const QVariant v = q->value(0);
    return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString();
}

bool Raw(const QString &sql)
{
    QSqlQuery q(FSDM->DB->Database());
    if (!q.exec(sql)) {
        qWarning() << q.lastError().text() << sql;
        return false;
    }
    return true;
}

// Every insert into the table fails (a failure in the middle of a save).
bool InjectFailure(const QString &table)
{
    if (testenv::IsServer())
        return Raw(QStringLiteral("CREATE OR REPLACE FUNCTION zivo_fail_%1() RETURNS trigger AS $f$ BEGIN RAISE EXCEPTION "
                                  "'injected failure'; END $f$ LANGUAGE plpgsql")
                       .arg(table.toLower())) &&
               Raw(QStringLiteral("CREATE TRIGGER zivo_fail_%1 BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION zivo_fail_%1()")
                       .arg(table.toLower()));
    return Raw(QStringLiteral("CREATE TRIGGER zivo_fail_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                   .arg(table));
}

bool RemoveFailure(const QString &table)
{
    if (testenv::IsServer())
        return Raw(QStringLiteral("DROP TRIGGER zivo_fail_%1 ON %1").arg(table.toLower()));
    return Raw(QStringLiteral("DROP TRIGGER zivo_fail_%1").arg(table));
}

// The cards as the card window holds them.
struct Cards {
    TDDSet card;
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

bool Exec(const QString &sql, const QVariantList &binds)
{
    QString err;
    if (FSDM->DB->Execute(sql, &err, 0, nullptr, binds))
        return true;
    qWarning() << err << sql;
    return false;
}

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

}  // namespace

class TstCustomerCards : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetWorkingValues(); }
    void newCardDefaults();
    void loadChargeAndReturn();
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
};

void TstCustomerCards::newCardDefaults()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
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
}

void TstCustomerCards::loadChargeAndReturn()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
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
    // Returned once: a second return does nothing.
    ws.prompter()->clear();
    ws.prompter()->yesNo = {true, true};
    QVERIFY(!cards::ReturnCard(id));
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTISL WHERE MUSTERIID=?"), {id}), QStringLiteral("3"));
}

void TstCustomerCards::smallRemainderNeedsNoQuestion()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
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
    Cards c;
    QString error;
    QCOMPARE(c.issue(QStringLiteral("K"), QStringLiteral("7001"), load, &error), 0);
    QCOMPARE(error, message);
    // Nothing written; the card stays in its edit with what was typed.
    QCOMPARE(c.card.GetState(), TDDSet::dsInsert);
    QCOMPARE(c.card.AsFloat(QStringLiteral("ODEME")), load);
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTERI")), QStringLiteral("0"));
    QCOMPARE(One(QStringLiteral("SELECT COUNT(*) FROM MUSTISL")), QStringLiteral("0"));
}

void TstCustomerCards::loadOnlyWithItsCard()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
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
}

void TstCustomerCards::cardNumbersUnique()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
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
}

void TstCustomerCards::uniqueRuleInTheDatabase()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,KARTNO,IPTAL) VALUES (1,'A','42',0)"));
    // Not a check of the program: the database refuses a second active card.
    QString err;
    QVERIFY(!FSDM->DB->Execute(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,KARTNO,IPTAL) VALUES (2,'B','42',0)"), &err));
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,KARTNO,IPTAL) VALUES (3,'C','42',1)"));
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,KARTNO,IPTAL) VALUES (4,'D','',0)"));
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,KARTNO,IPTAL) VALUES (5,'E','',0)"));
    EXEC(QStringLiteral("UPDATE MUSTERI SET IPTAL=1 WHERE MUSTERIID=1"));
    EXEC(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,KARTNO,IPTAL) VALUES (2,'B','42',0)"));
}

void TstCustomerCards::twoWorkstationsOneNumber()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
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
}

void TstCustomerCards::failedRefundToldOnce()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Cards c;
    const int id = c.issue(QStringLiteral("K"), QStringLiteral("8001"), 40);
    QVERIFY(id > 0);
    QVERIFY(InjectFailure(QStringLiteral("MUSTISL")));
    ws.prompter()->clear();
    ws.prompter()->yesNo = {true, true, true, true};
    QVERIFY(!cards::ReturnCard(id));
    QCOMPARE(ws.prompter()->yesNo.size(), size_t(2));   // asked twice: the return and its refund
    QCOMPARE(ws.prompter()->messages().size(), 1);
    QVERIFY(ws.prompter()->lastMessage().startsWith(cards::ReturnFailedText()));
    QCOMPARE(One(QStringLiteral("SELECT IPTAL FROM MUSTERI WHERE MUSTERIID=?"), {id}), QStringLiteral("0"));
    QCOMPARE(cards::Balance(id), 40.0);
    QVERIFY(RemoveFailure(QStringLiteral("MUSTISL")));
}

void TstCustomerCards::refundDeclined()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Cards c;
    const int id = c.issue(QStringLiteral("K"), QStringLiteral("8002"), 40);
    ws.prompter()->clear();
    ws.prompter()->yesNo = {true, false};
    QVERIFY(!cards::ReturnCard(id));
    QCOMPARE(ws.prompter()->lastMessage(), cards::StoppedText());
    QCOMPARE(One(QStringLiteral("SELECT IPTAL FROM MUSTERI WHERE MUSTERIID=?"), {id}), QStringLiteral("0"));
    QCOMPARE(cards::Balance(id), 40.0);
}

void TstCustomerCards::movementGuards()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // The business date is not the calendar's: the guard and the new rows follow it.
    const QDate business(2026, 11, 20);
    QVERIFY(SetProgramDate(business));
    Cards c;
    const int id = c.issue(QStringLiteral("K"), QStringLiteral("8003"), 10);
    QVERIFY(id > 0);
    QVERIFY(Charge(id, 4, 99));   // by a bill, today
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,BORC,ALACAK,OSEKLI) VALUES (?,'K',?,0,7,'NAKIT')"),
                 {id, business.addDays(-1)}));
    TDDSet moves;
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
}

void TstCustomerCards::cardWithMovementsStays()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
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
}

void TstCustomerCards::tillTotals()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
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

ZIVO_TEST_MAIN_WITH_CHILD(TstCustomerCards, "issue", RunIssueChild)

#include "tst_customercards.moc"
