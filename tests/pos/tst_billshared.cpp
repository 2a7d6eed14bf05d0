// Several workstations on one bill: the stored bill rules every change.
//
// A waiter adding while a cashier pays, workstations mixing adds, raises and
// deletions on one bill, eight workstations adding at once, and (on the
// server) the connection cut at every statement of a line change. After each:
// every closed bill was paid exactly its total, the totals follow the stored
// lines, the stock equals the start less what the stored lines hold, and
// every refusal was told.
#include "pos/Money.h"
#include "pos/OrderEntry.h"
#include "tests/common/MoneyChecks.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "pos/RestaurantPayment.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>

namespace {

const QStringList kSeed = {
    kDepartRestoran,
    kWaiterAli,
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN) VALUES ('K1','KOFTE','Y',12.5,'TL','1',10000)",
    "INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU,KALAN) VALUES ('A1','AYRAN','I',4.16,'TL','2',10000)",
};

constexpr int kRounds = 40;

// The stock a product has lost to stored lines.
double OnLines(const QString &code)
{
    return SQLLookupFloat(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR WHERE URUNKODU=") + SQLQuote(code));
}

double Stock(const QString &code)
{
    return SQLLookupFloat(QStringLiteral("SELECT KALAN FROM URUN WHERE KODU=") + SQLQuote(code));
}

qint64 Cents(const QVariant &v)
{
    return qint64(std::llround(v.toDouble() * 100.0));
}

// Waits until every worker of the round has written its mark (the two
// workstations start each round together).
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

void Say(const QString &line)
{
    fprintf(stdout, "%s\n", qPrintable(line));
    fflush(stdout);
}

// The last message a child's workstation showed, or "-" when none.
QString Told(const ScriptedPrompter &p)
{
    const QString m = p.lastMessage();
    return m.isEmpty() ? QStringLiteral("-") : m;
}

}  // namespace

class TstBillShared : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetWorkingValues(); }
    void waiterWhileCashierPays();
    void mixedWorkstations();
    void eightAdders();
    void connectionCut_data();
    void connectionCut();

private:
    bool checkBooks(const QString &context);
};

// The books of the database agree: header totals are the stored lines (and
// so are the bill's stored line sums, which every change moved by its own
// difference, where they are known), every closed bill's payments are its
// total, and the stock is the start less the stored lines.
bool TstBillShared::checkBooks(const QString &context)
{
    QList<QVariantList> bills;
    {
        QString err;
        auto q = TDDSet::RunBound(*FSDM->DB,
                                  QStringLiteral("SELECT FISCOUNTER,MASANO,TOPLAM,ONAKIT,OKK,OTICKET,OACIK FROM ADISYON"), {}, &err);
        if (!q) {
            qWarning() << context << err;
            return false;
        }
        while (q->next()) {
            QVariantList row;
            for (int i = 0; i < 7; ++i)
                row << q->value(i);
            bills << row;
        }
    }
    bool ok = true;
    for (const QVariantList &b : std::as_const(bills)) {
        const int key = b.at(0).toInt();
        const QString table = b.at(1).toString();
        const qint64 total = Cents(b.at(2));
        const qint64 lines = Cents(SQLLookupFloat(QStringLiteral("SELECT SUM(TUTAR) FROM ADSSATIR WHERE FISCOUNTER=") +
                                                  QString::number(key)));
        if (total != lines) {
            qWarning() << context << "bill" << key << table << "total" << total << "lines" << lines;
            ok = false;
        }
        QString err;
        auto sums = TDDSet::RunBound(*FSDM->DB,
                                     QStringLiteral("SELECT STOPLAM,SATIRNET,SATIRIND,SATIRY,SATIRI FROM ADISYON WHERE FISCOUNTER=") +
                                         QString::number(key),
                                     {}, &err);
        auto added = TDDSet::RunBound(*FSDM->DB,
                                      QStringLiteral("SELECT A.ADET,A.BIRIMFIYAT,A.INDORAN,U.TURU FROM ADSSATIR A LEFT JOIN URUN U "
                                                     "ON U.KODU=A.URUNKODU WHERE A.FISCOUNTER=") +
                                          QString::number(key),
                                      {}, &err);
        if (!sums || !sums->next() || !added) {
            qWarning() << context << err;
            return false;
        }
        qint64 net = 0, discount = 0, food = 0, drink = 0;
        while (added->next()) {
            const double gross = added->value(0).toDouble() * added->value(1).toDouble();
            const qint64 d = money::Cents(gross * added->value(2).toDouble()), n = money::Cents(gross) - d;
            net += n;
            discount += d;
            food += added->value(3).toString() == QLatin1String("1") ? n : 0;
            drink += added->value(3).toString() == QLatin1String("2") ? n : 0;
        }
        if (!sums->value(1).isNull()) {
            const QList<qint64> stored = {money::Cents(sums->value(0).toDouble()), money::Cents(sums->value(1).toDouble()),
                                          money::Cents(sums->value(2).toDouble()), money::Cents(sums->value(3).toDouble()),
                                          money::Cents(sums->value(4).toDouble())};
            if (stored != QList<qint64>{net, net, discount, food, drink}) {
                qWarning() << context << "bill" << key << "stored sums" << stored << "lines" << net << discount << food << drink;
                ok = false;
            }
        }
        if (table.startsWith(QLatin1Char('Z'))) {
            const qint64 paid = Cents(b.at(3)) + Cents(b.at(4)) + Cents(b.at(5)) + Cents(b.at(6));
            if (paid != total) {
                qWarning() << context << "closed bill" << key << "paid" << paid << "total" << total;
                ok = false;
            }
        }
    }
    for (const QString &code : {QStringLiteral("K1"), QStringLiteral("A1")}) {
        if (qAbs(Stock(code) + OnLines(code) - 10000) > 1e-6) {
            qWarning() << context << code << "stock" << Stock(code) << "on lines" << OnLines(code);
            ok = false;
        }
    }
    // And the money rules every front-office test keeps.
    const QStringList broken = moneychecks::Violations(*FSDM->DB);
    if (!broken.isEmpty()) {
        qWarning() << context << broken;
        ok = false;
    }
    return ok;
}

// ---- A waiter adding while a cashier pays ---------------------------------------------------------

void TstBillShared::waiterWhileCashierPays()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    // One bill with one line on each of the round's tables.
    {
        TTestFDM fdm(FSDM->DB);
        for (int r = 1; r <= kRounds; ++r) {
            const QString table = QString::number(r);
            EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','%1',4,1)").arg(table));
            QVERIFY(fdm.OpenOrCreateTableBill(table));
            QVERIFY(AddLine(fdm, QStringLiteral("K1")));
        }
    }
    EXEC(QStringLiteral("UPDATE URUN SET KALAN=KALAN-%1 WHERE KODU='K1'").arg(kRounds));
    QList<QByteArray> outputs;
    QString error;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("round"), 2, &outputs, &error), qPrintable(error));
    QCOMPARE(outputs.size(), 2);
    const QStringList waiter = QString::fromUtf8(outputs.at(0)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList cashier = QString::fromUtf8(outputs.at(1)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int added = 0, refused = 0, paid = 0;
    for (const QString &l : waiter) {
        if (l.startsWith(QLatin1String("added")))
            ++added;
        else if (l == QStringLiteral("refused: ") + QStringLiteral("Kapanmış Çekte Değişiklik Yapılamaz."))
            ++refused;
        else
            QVERIFY2(l == QLatin1String("no bill"), qPrintable(l));   // the table was paid before the waiter opened it
    }
    for (const QString &l : cashier) {
        if (l == QLatin1String("paid"))
            ++paid;
        else   // the waiter added after the cashier split the total: told, not paid
            QVERIFY2(l == QStringLiteral("refused: ") + QStringLiteral("Ödeme Tutarı Adisyon Toplamına Eşit Olmalıdır ! "), qPrintable(l));
    }
    qInfo() << "added" << added << "refused on a closed bill" << refused << "paid" << paid;
    QVERIFY(added > 0);
    // Every even round is paid and refuses the waiter's presses; the odd
    // rounds go either way.
    QVERIFY2(paid >= kRounds / 2, qPrintable(QString::number(paid)));
    QVERIFY2(refused >= kRounds / 2, qPrintable(QString::number(refused)));
    QCOMPARE(Count(QStringLiteral("ADISYON"), QStringLiteral("MASANO LIKE 'Z%'")), paid);
    QVERIFY(checkBooks(QStringLiteral("waiter and cashier")));
}

// Worker 0 is the waiter: up to six products on each round's table. Worker 1 is
// the cashier: takes the whole total in cash.
static int RunRoundChild()
{
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    ResetWorkingValues();
    TTestFDM fdm(FSDM->DB);
    OrderEntry entry(&fdm, nullptr);
    entry.MergeSameProducts = false;
    const bool waiter = testenv::ChildWorker() == 0;
    for (int r = 1; r <= kRounds; ++r) {
        const QString table = QString::number(r);
        // Odd rounds race freely. In even rounds both open the bill first and
        // the waiter, holding it, presses only once the cashier has paid it:
        // every such round is paid, and the presses meet a closed bill.
        const bool cashierFirst = r % 2 == 0;
        const QString openedMark = QStringLiteral("opened%1").arg(r);
        const QString paidMark = QStringLiteral("paid%1").arg(r);
        if (!Meet(QStringLiteral("round%1").arg(r), 2))
            return 5;
        station.prompter()->clear();
        if (!fdm.OpenTableBill(table)) {
            Say(QStringLiteral("no bill"));
            if (cashierFirst && (!Meet(openedMark, 2) || !Meet(paidMark, 2)))
                return 5;
            continue;
        }
        if (cashierFirst && !Meet(openedMark, 2))
            return 5;
        if (waiter) {
            if (cashierFirst && !Meet(paidMark, 2))
                return 5;
            // Presses while the cashier may be paying.
            for (int k = 0; k < 6; ++k) {
                QThread::msleep(2);
                station.prompter()->clear();
                const OrderEntry::Result res = entry.PressProduct(k % 2 ? QStringLiteral("A1") : QStringLiteral("K1"));
                if (res == OrderEntry::Result::Added || res == OrderEntry::Result::Merged)
                    Say(QStringLiteral("added"));
                else if (res == OrderEntry::Result::NoBill)
                    break;   // put away after the refusal below
                else
                    Say(QStringLiteral("refused: ") + Told(*station.prompter()));
            }
        } else {
            QThread::msleep(r % 8);
            TRestaurantPayment pay(fdm);
            if (!pay.Start())
                return 4;
            pay.PayAll(TRestaurantPayment::Part::Cash);
            station.prompter()->clear();
            const auto res = pay.TakePayment();
            if (res == TRestaurantPayment::PayResult::Closed)
                Say(QStringLiteral("paid"));
            else
                Say(QStringLiteral("refused: ") + Told(*station.prompter()));
            pay.Cancel();
            if (cashierFirst && !Meet(paidMark, 2))
                return 5;
        }
        fdm.CloseBillDataSets();
    }
    return 0;
}

// ---- Four workstations mixing adds, raises and deletions -------------------------------------------

void TstBillShared::mixedWorkstations()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,1)"));
    {
        TTestFDM fdm(FSDM->DB);
        QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("1")));
        QVERIFY(AddLine(fdm, QStringLiteral("K1")));
    }
    EXEC(QStringLiteral("UPDATE URUN SET KALAN=KALAN-1 WHERE KODU='K1'"));
    QList<QByteArray> outputs;
    QString error;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("mix"), 4, &outputs, &error), qPrintable(error));
    QMap<QString, int> results;
    for (const QByteArray &o : std::as_const(outputs))
        for (const QString &l : QString::fromUtf8(o).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            ++results[l];
    qInfo() << results;
    // A refusal is always told, and only for a line another workstation changed.
    for (auto it = results.cbegin(); it != results.cend(); ++it)
        QVERIFY2(it.key() == QLatin1String("done") || it.key() == QLatin1String("skipped") ||
                     it.key() == QStringLiteral("refused: ") + QStringLiteral("Kayıt başka bir kullanıcı tarafından değiştirilmiş veya silinmiş."),
                 qPrintable(it.key()));
    QVERIFY(results.value(QStringLiteral("done")) > 0);
    QVERIFY(!Sql(QStringLiteral("SELECT SATIRNET FROM ADISYON WHERE MASANO='1'")).isEmpty());
    QVERIFY(checkBooks(QStringLiteral("mixed workstations")));
}

static int RunMixChild()
{
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    ResetWorkingValues();
    TTestFDM fdm(FSDM->DB);
    OrderEntry entry(&fdm, nullptr);
    entry.MergeSameProducts = testenv::ChildWorker() % 2 == 0;
    QRandomGenerator random(quint32(1000 + testenv::ChildWorker()));
    if (!fdm.OpenTableBill(QStringLiteral("1")))
        return 3;
    if (!Meet(QStringLiteral("start"), 4))
        return 5;
    for (int k = 0; k < 60; ++k) {
        ScriptedPrompter &p = *station.prompter();
        p.clear();
        TDDSet &l = *fdm.tAdsSatir;
        const int op = int(random.bounded(4));
        bool ok = true;
        if (op <= 1) {
            const auto r = entry.PressProduct(op == 0 ? QStringLiteral("K1") : QStringLiteral("A1"));
            ok = r == OrderEntry::Result::Added || r == OrderEntry::Result::Merged;
        } else {
            // A line as this workstation last saw the bill (perhaps stale).
            if (l.IsEmpty()) {
                Say(QStringLiteral("skipped"));
                continue;
            }
            l.SetRecNo(int(random.bounded(l.RecordCount())));
            if (op == 2) {
                ok = entry.PlusOne();
            } else {
                p.yesNo.push_back(true);
                ok = entry.DeleteLine();
            }
        }
        Say(ok ? QStringLiteral("done") : QStringLiteral("refused: ") + Told(p));
        if (!fdm.tAdisyon->Active() && !fdm.OpenTableBill(QStringLiteral("1")))
            return 4;
    }
    return 0;
}

// ---- Eight workstations adding to one bill --------------------------------------------------------

void TstBillShared::eightAdders()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,0)"));
    {
        TTestFDM fdm(FSDM->DB);
        QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("1")));
    }
    QList<QByteArray> outputs;
    QString error;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("adders"), 8, &outputs, &error), qPrintable(error));
    int added = 0;
    for (const QByteArray &o : std::as_const(outputs))
        for (const QString &l : QString::fromUtf8(o).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QVERIFY2(l == QLatin1String("added"), qPrintable(l));
            ++added;
        }
    QCOMPARE(added, 400);
    QCOMPARE(Count(QStringLiteral("ADSSATIR")), 400);
    QCOMPARE(OnLines(QStringLiteral("K1")) + OnLines(QStringLiteral("A1")), 400.0);
    // Every press moved the stored sums; they stayed known and are checked.
    QVERIFY(!Sql(QStringLiteral("SELECT SATIRNET FROM ADISYON WHERE MASANO='1'")).isEmpty());
    QVERIFY(checkBooks(QStringLiteral("eight adders")));
}

static int RunAdderChild()
{
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    ResetWorkingValues();
    TTestFDM fdm(FSDM->DB);
    OrderEntry entry(&fdm, nullptr);
    entry.MergeSameProducts = false;
    if (!fdm.OpenTableBill(QStringLiteral("1")))
        return 3;
    if (!Meet(QStringLiteral("start"), 8))
        return 5;
    for (int k = 0; k < 50; ++k) {
        station.prompter()->clear();
        const auto r = entry.PressProduct(k % 3 ? QStringLiteral("K1") : QStringLiteral("A1"));
        Say(r == OrderEntry::Result::Added ? QStringLiteral("added") : QStringLiteral("refused: ") + Told(*station.prompter()));
    }
    return 0;
}

// ---- The connection cut inside a line change ----------------------------------------------------

namespace {

// A connection of the test's own that ends the workstation's server session
// just before its n-th statement.
class Cutter
{
public:
    explicit Cutter(TRivuvezDB *db) : m_db(db), m_old(db->WillExecute)
    {
        QSqlDatabase d = db->Database();
        m_admin = QSqlDatabase::cloneDatabase(d, QStringLiteral("cutter"));
        m_admin.open();
        m_db->WillExecute = [this](TRivuvezDB &c, const QString &statement) {
            if (m_old)
                m_old(c, statement);
            ++m_seen;
            if (m_seen == m_at)
                cut();
        };
    }
    ~Cutter()
    {
        m_db->WillExecute = m_old;
        m_admin.close();
        m_admin = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("cutter"));
    }
    // Counts statements from here; cuts before the n-th (0: never).
    void arm(int n)
    {
        m_cut = false;
        m_at = 0;
        m_pid = 0;
        QString err;
        auto q = m_db->Run(QStringLiteral("SELECT pg_backend_pid()"), &err);
        if (q && q->next())
            m_pid = q->value(0).toInt();
        m_seen = 0;
        m_at = n;
    }
    int seen() const { return m_seen; }
    bool cutDone() const { return m_cut; }

private:
    void cut()
    {
        QSqlQuery q(m_admin);
        q.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(m_pid));
        // The session is gone before the statement is sent.
        for (int i = 0; i < 500; ++i) {
            q.exec(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid=%1").arg(m_pid));
            if (!q.next())
                break;
            QThread::msleep(5);
        }
        m_cut = true;
    }

    TRivuvezDB *m_db;
    std::function<void(TRivuvezDB &, const QString &)> m_old;
    QSqlDatabase m_admin;
    int m_seen = 0, m_at = 0, m_pid = 0;
    bool m_cut = false;
};

}  // namespace

void TstBillShared::connectionCut_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("new line") << "new";
    QTest::newRow("merged line") << "merge";
    QTest::newRow("plus one") << "plus";
    QTest::newRow("delete") << "delete";
}

// The session ends at each statement of a line change in turn: the change is
// there whole or not at all, the waiter is told nothing was saved, and doing
// it again works once.
void TstBillShared::connectionCut()
{
    if (!testenv::IsServer())
        QSKIP("a database file has no connection to lose");
    QFETCH(QString, operation);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Seed(kSeed));
    EXEC(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','1',4,0)"));
    TTestFDM fdm(FSDM->DB);
    OrderEntry entry(&fdm, nullptr);
    QVERIFY(fdm.OpenOrCreateTableBill(QStringLiteral("1")));
    QVERIFY(entry.PressProduct(QStringLiteral("A1")) == OrderEntry::Result::Added);
    ScriptedPrompter &p = *ws.prompter();
    auto run = [&]() {
        if (operation == QLatin1String("new") || operation == QLatin1String("merge")) {
            entry.MergeSameProducts = operation == QLatin1String("merge");
            const auto r = entry.PressProduct(QStringLiteral("A1"));
            return r == OrderEntry::Result::Added || r == OrderEntry::Result::Merged;
        }
        if (!fdm.tAdsSatir->Active() && !fdm.OpenTableBill(QStringLiteral("1")))
            return false;
        fdm.tAdsSatir->First();
        if (operation == QLatin1String("plus"))
            return entry.PlusOne();
        p.yesNo.push_back(true);
        return entry.DeleteLine();
    };
    // What the change does when nothing goes wrong, and how many statements.
    struct State {
        double quantity, stock, total;
        int lines, tableState;
        bool operator==(const State &o) const
        {
            return quantity == o.quantity && stock == o.stock && total == o.total && lines == o.lines && tableState == o.tableState;
        }
    };
    auto state = [&]() {
        return State{OnLines(QStringLiteral("A1")), Stock(QStringLiteral("A1")),
                     SQLLookupFloat(QStringLiteral("SELECT TOPLAM FROM ADISYON")), Count(QStringLiteral("ADSSATIR")),
                     Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='1'")).toInt()};
    };
    Cutter cutter(FSDM->DB);
    int statements = 0;
    {
        // A run without a cut counts the statements.
        const State before = state();
        cutter.arm(0);
        QVERIFY(run());
        statements = cutter.seen();
        const State after = state();
        QVERIFY(!(after == before));
        // Undo by hand to the starting point for the cuts.
        EXEC(QStringLiteral("DELETE FROM ADSSATIR"));
        EXEC(QStringLiteral("UPDATE URUN SET KALAN=10000"));
        EXEC(QStringLiteral("UPDATE MASALAR SET STATU=0"));
        fdm.CloseBillDataSets();
        QVERIFY(fdm.OpenTableBill(QStringLiteral("1")));
        QVERIFY(entry.PressProduct(QStringLiteral("A1")) == OrderEntry::Result::Added);
    }
    QVERIFY(statements > 2);
    for (int n = 1; n <= statements; ++n) {
        const State before = state();
        p.clear();
        cutter.arm(n);
        const bool done = run();
        const bool cut = cutter.cutDone();
        cutter.arm(0);
        const State after = state();
        if (done) {
            // The change was stored whole: the cut came after its last
            // statement (a read of the menu), or this run needed fewer.
            QVERIFY2(!(after == before), qPrintable(QStringLiteral("statement %1").arg(n)));
        } else {
            QVERIFY(cut);
            QVERIFY2(after == before, qPrintable(QStringLiteral("statement %1: half a change stored").arg(n)));
            // Told that the connection went (inside the change: that nothing was saved).
            const QString told = p.messages().join(QLatin1Char('|'));
            QVERIFY2(told.startsWith(TRivuvezDB::ConnectionLostPrefix()),
                     qPrintable(QStringLiteral("statement %1: told %2").arg(n).arg(told)));
            // Again, with the connection back: once.
            if (!fdm.tAdisyon->Active())
                QVERIFY(fdm.OpenTableBill(QStringLiteral("1")));
            QVERIFY2(run(), qPrintable(p.messages().join(QLatin1Char('|'))));
        }
        QVERIFY(checkBooks(QStringLiteral("cut at statement %1").arg(n)));
        // Back to the starting point: one line of one.
        EXEC(QStringLiteral("DELETE FROM ADSSATIR"));
        EXEC(QStringLiteral("UPDATE URUN SET KALAN=10000"));
        EXEC(QStringLiteral("UPDATE MASALAR SET STATU=0"));
        fdm.CloseBillDataSets();
        QVERIFY(fdm.OpenTableBill(QStringLiteral("1")));
        QVERIFY(entry.PressProduct(QStringLiteral("A1")) == OrderEntry::Result::Added);
    }
}

static int RunChild()
{
    const QString mode = testenv::ChildMode();
    if (mode == QLatin1String("round"))
        return RunRoundChild();
    if (mode == QLatin1String("mix"))
        return RunMixChild();
    if (mode == QLatin1String("adders"))
        return RunAdderChild();
    return 9;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!testenv::ChildMode().isEmpty())
        return RunChild();
    TstBillShared t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_billshared.moc"
