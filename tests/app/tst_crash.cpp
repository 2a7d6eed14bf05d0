// A workstation that dies in the middle of its work: killed (SIGKILL) while
// it adds, raises and deletes lines in a tight loop, and while it takes
// payments one bill after another; at moments its work reaches on its own,
// and standing before chosen statements inside its transactions (the stock
// change, the totals, a line deletion; the claim of the bill, the middle of
// its postings, the table's release just before the commit). After every
// kill the next start of a workstation on the same folder (the shared data
// module with its schema check, the bill module and the main window, whose
// show test-opens the bill tables) says nothing and repairs nothing, and the
// data are whole: no change that was reported done is lost and the one in
// flight is there whole or not at all (not at all when it died inside its
// transaction), every bill is either open without any payment part or
// posting or closed with its parts adding up to its total and all its
// postings, the header totals are the lines', the tables show no order where
// no bill is open, and the stock is the start less what stands on the lines.
#include "tests/common/RoadDriver.h"

#include "core/base/Prompter.h"
#include "core/session/SchemaBuilder.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "ui/pos/TFMain.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QtTest>

namespace {

const QStringList kLineTables = {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")};
constexpr int kPayBills = 24;

QStringList PayTables()
{
    QStringList t;
    for (int i = 1; i <= kPayBills; ++i)
        t << QStringLiteral("P%1").arg(i);
    return t;
}

using road::Rows;

// The quantities on the stored lines, per bill and product.
QMap<QString, double> StoredQuantities()
{
    QMap<QString, double> q;
    for (const auto &r : Rows(QStringLiteral("SELECT FISCOUNTER,URUNKODU,SUM(ADET) FROM ADSSATIR GROUP BY FISCOUNTER,URUNKODU")))
        if (qAbs(r.at(2).toDouble()) > 1e-9)
            q.insert(r.at(0).toString() + QLatin1Char('/') + r.at(1).toString(), r.at(2).toDouble());
    return q;
}

// A workstation process that the test kills.
class Worker
{
public:
    Worker(const testenv::Workspace &ws, const QString &mode, int number, const QString &stopAt = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("ZIVO_STOP_AT"));
        if (!stopAt.isEmpty())
            env.insert(QStringLiteral("ZIVO_STOP_AT"), stopAt);
        env.insert(QStringLiteral("ZIVO_CHILD"), mode);
        env.insert(QStringLiteral("ZIVO_FOLDER"), ws.folder());
        env.insert(QStringLiteral("ZIVO_WORKER"), QString::number(number));
        env.insert(QStringLiteral("ZIVO_COMPUTERNAME"), QStringLiteral("WS%1").arg(number));
        m_proc.setProcessEnvironment(env);
        m_proc.setProcessChannelMode(QProcess::SeparateChannels);
        m_proc.start(QCoreApplication::applicationFilePath(), {});
    }
    ~Worker()
    {
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished(5000);
        }
    }
    // Reads until `count` lines beginning with `prefix` came (or the child ended).
    bool waitFor(const QString &prefix, int count, int timeoutMs = 120000)
    {
        QElapsedTimer t;
        t.start();
        take();
        while (countOf(prefix) < count) {
            if (m_proc.state() == QProcess::NotRunning || t.elapsed() > timeoutMs)
                return false;
            m_proc.waitForReadyRead(50);
            take();
        }
        return true;
    }
    // SIGKILL, then what it wrote before it died.
    void kill()
    {
        m_proc.kill();
        m_proc.waitForFinished(10000);
        take();
    }
    bool finish(int timeoutMs = 120000)
    {
        const bool done = m_proc.waitForFinished(timeoutMs);
        take();
        return done && m_proc.exitStatus() == QProcess::NormalExit && m_proc.exitCode() == 0;
    }
    int countOf(const QString &prefix) const
    {
        int n = 0;
        for (const QString &l : m_lines)
            n += l.startsWith(prefix) ? 1 : 0;
        return n;
    }
    const QStringList &lines() const { return m_lines; }
    QString errors() { return QString::fromUtf8(m_proc.readAllStandardError()); }

private:
    void take()
    {
        m_buffer += m_proc.readAllStandardOutput();
        int nl;
        while ((nl = int(m_buffer.indexOf('\n'))) >= 0) {
            m_lines << QString::fromUtf8(m_buffer.left(nl));
            m_buffer.remove(0, nl + 1);
        }
    }
    QProcess m_proc;
    QByteArray m_buffer;
    QStringList m_lines;
};

// The next start on the folder, in a process of its own; empty when it said
// and repaired nothing.
QString RestartFaults(const testenv::Workspace &ws)
{
    QList<QByteArray> out;
    QString error;
    if (!testenv::RunChildren(ws, QStringLiteral("start"), 1, &out, &error, 120000))
        return error + QString::fromUtf8(out.value(0));
    return QString();
}

QString Faults(bool hotel)
{
    return (road::CheckBills(hotel) + road::CheckStock()).join(QLatin1Char('\n'));
}

// Where a workstation dies: after `after` lines reported done and `delayMs`
// more, while its work runs on; or, with `stopAt`, standing still before a
// chosen statement of a chosen change ("<change or *>|<statement text>|<nth
// such statement in it>"), inside its transaction.
struct KillRound {
    int after = 0;
    int delayMs = 0;
    QString stopAt;
};

QString RoundName(int round, const KillRound &r)
{
    return r.stopAt.isEmpty() ? QStringLiteral("round %1 (after %2 and %3 ms)").arg(round).arg(r.after).arg(r.delayMs)
                              : QStringLiteral("round %1 (before %2)").arg(round).arg(r.stopAt);
}

// Lets the workstation work as far as the round says and kills it. Empty, or
// why it did not get there.
QString RunAndKill(Worker &w, const KillRound &r, const QString &doneTag)
{
    const bool there = r.stopAt.isEmpty() ? w.waitFor(doneTag, r.after) : w.waitFor(QStringLiteral("AT "), 1);
    if (there && r.delayMs > 0)
        QThread::msleep(ulong(r.delayMs));
    w.kill();
    if (!there || w.countOf(QStringLiteral("FAIL")) != 0 || w.countOf(QStringLiteral("END")) != 0)
        return QStringLiteral("the workstation did not die in its work:\n") + w.lines().join(QLatin1Char('\n')) + w.errors();
    return QString();
}

bool SameQuantities(const QMap<QString, double> &a, const QMap<QString, double> &b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (qAbs(it.value() - b.value(it.key())) > 1e-9)
            return false;
    return true;
}

QString Text(const QMap<QString, double> &m)
{
    QStringList l;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        l << it.key() + QLatin1Char('=') + QString::number(it.value());
    return l.join(QLatin1Char(' '));
}

void DropZeros(QMap<QString, double> &m)
{
    for (auto it = m.begin(); it != m.end();)
        it = qAbs(it.value()) < 1e-9 ? m.erase(it) : std::next(it);
}

}  // namespace

Q_DECLARE_METATYPE(KillRound)

class TstCrash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void killedWhileAddingLines();
    void killedWhilePaying_data();
    void killedWhilePaying();
};

// Workstations in turn work on the same three tables and die: at random
// moments of their work, and before the stock change, the totals and a line
// deletion of a change.
void TstCrash::killedWhileAddingLines()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString error;
    QVERIFY2(road::Seed(kLineTables, &error), qPrintable(error));
    const QList<KillRound> rounds = {
        {25, 0, QString()},
        {0, 0, QStringLiteral("5|UPDATE URUN SET KALAN|1")},
        {0, 0, QStringLiteral("3|UPDATE ADISYON SET|1")},
        {0, 0, QStringLiteral("*|DELETE FROM [ADSSATIR]|1")},
        {40, 3, QString()},
    };
    QMap<QString, double> done;   // bill/product: the quantities of the changes reported done
    for (int round = 0; round < rounds.size(); ++round) {
        const KillRound &r = rounds.at(round);
        const QString name = RoundName(round, r);
        Worker w(ws, QStringLiteral("lines"), round, r.stopAt);
        const QString died = RunAndKill(w, r, QStringLiteral("DONE "));
        QVERIFY2(died.isEmpty(), qPrintable(name + QLatin1Char(' ') + died));
        // What it reported: the changes done, and the one it was in when it died.
        QString inFlight;
        double inFlightQuantity = 0;
        for (const QString &l : w.lines()) {
            const QStringList p = l.split(QLatin1Char(' '));
            if (p.size() != 4 || (p.at(0) != QLatin1String("TRY") && p.at(0) != QLatin1String("DONE")))
                continue;
            const QString key = p.at(1) + QLatin1Char('/') + p.at(2);
            if (p.at(0) == QLatin1String("TRY")) {
                inFlight = key;
                inFlightQuantity = p.at(3).toDouble();
            } else {
                QCOMPARE(key, inFlight);
                done[key] += p.at(3).toDouble();
                inFlight.clear();
            }
        }
        const QString restart = RestartFaults(ws);
        QVERIFY2(restart.isEmpty(), qPrintable(name + QStringLiteral(": the next start: ") + restart));
        // Every change reported done is stored; the one in flight wholly or
        // not at all, and not at all when it died inside it.
        const QMap<QString, double> stored = StoredQuantities();
        QMap<QString, double> withFlight = done;
        if (!inFlight.isEmpty())
            withFlight[inFlight] += inFlightQuantity;
        DropZeros(done);
        DropZeros(withFlight);
        const bool whole = SameQuantities(stored, done) || (r.stopAt.isEmpty() && SameQuantities(stored, withFlight));
        QVERIFY2(whole, qPrintable(QStringLiteral("%1: stored %2\nreported %3\nin flight %4 %5")
                                       .arg(name, Text(stored), Text(done), inFlight)
                                       .arg(inFlightQuantity)));
        done = stored;
        const QString faults = Faults(false);
        QVERIFY2(faults.isEmpty(), qPrintable(name + QStringLiteral(":\n") + faults));
    }
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADISYON")).toInt(), kLineTables.size());
}

void TstCrash::killedWhilePaying_data()
{
    QTest::addColumn<bool>("hotel");
    QTest::addColumn<QList<KillRound>>("rounds");
    QTest::newRow("restaurant: cash, card and customer account")
        << false
        << QList<KillRound>{{2, 1, QString()},
                            {0, 0, QStringLiteral("2|UPDATE ADISYON SET MASANO='Z'|1")},
                            {0, 0, QStringLiteral("*|INSERT INTO MUSTISL|1")},
                            {0, 0, QStringLiteral("1|UPDATE MASALAR SET STATU|1")},
                            {3, 4, QString()}};
    QTest::newRow("hotel: guest folio, cash folio and staff account")
        << true
        << QList<KillRound>{{2, 1, QString()},
                            {0, 0, QStringLiteral("*|INSERT INTO FOLYOISL|3")},
                            {0, 0, QStringLiteral("*|INSERT INTO PERSISL|1")},
                            {0, 0, QStringLiteral("1|UPDATE MASALAR SET STATU|1")},
                            {3, 4, QString()}};
}

// Printed bills are paid one after another by workstations that die: at
// random moments, and before the claim of the bill, in the middle of its
// postings and just before the commit; then the rest is paid.
void TstCrash::killedWhilePaying()
{
    QFETCH(bool, hotel);
    QFETCH(QList<KillRound>, rounds);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString error;
    QVERIFY2(road::Seed(PayTables(), &error), qPrintable(error));
    if (hotel)
        WriteConfig(QStringLiteral("Entegrasyon"), QStringLiteral("Otel/Restoran/Uye (0/1/2)"), QStringLiteral("0"));
    {
        Worker prepare(ws, QStringLiteral("prepare"), 9);
        QVERIFY2(prepare.finish(), qPrintable(prepare.lines().join('\n') + prepare.errors()));
        QCOMPARE(prepare.countOf(QStringLiteral("READY ")), kPayBills);
    }
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM MASALAR WHERE STATU=2")).toInt(), kPayBills);
    QString faults = Faults(hotel);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));

    QSet<QString> paid;
    for (int round = 0; round < rounds.size(); ++round) {
        const KillRound &r = rounds.at(round);
        const QString name = RoundName(round, r);
        Worker w(ws, QStringLiteral("pay"), round, r.stopAt);
        const QString died = RunAndKill(w, r, QStringLiteral("PAID "));
        QVERIFY2(died.isEmpty(), qPrintable(name + QLatin1Char(' ') + died));
        QString inFlight;
        for (const QString &l : w.lines()) {
            if (l.startsWith(QLatin1String("TRY "))) {
                inFlight = l.mid(4);
            } else if (l.startsWith(QLatin1String("PAID "))) {
                QCOMPARE(l.mid(5), inFlight);
                paid.insert(inFlight);
                inFlight.clear();
            }
        }
        const QString restart = RestartFaults(ws);
        QVERIFY2(restart.isEmpty(), qPrintable(name + QStringLiteral(": the next start: ") + restart));
        // The bills reported paid are closed; the one in flight is closed or
        // open, and open when it died inside its transaction.
        for (const QString &key : std::as_const(paid))
            QVERIFY2(SQLLookup(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=") + key).startsWith(QLatin1Char('Z')),
                     qPrintable(name + QStringLiteral(": bill ") + key));
        faults = Faults(hotel);
        QVERIFY2(faults.isEmpty(), qPrintable(name + QStringLiteral(":\n") + faults));
        const int closed = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE MASANO LIKE 'Z%'")).toInt();
        QVERIFY2(closed == paid.size() || (r.stopAt.isEmpty() && closed == paid.size() + 1 && !inFlight.isEmpty()),
                 qPrintable(QStringLiteral("%1: %2 closed, %3 reported paid, in flight: %4").arg(name).arg(closed).arg(paid.size()).arg(inFlight)));
        if (closed != paid.size())
            paid.insert(inFlight);
    }
    // The rest is paid on the next workstation.
    Worker last(ws, QStringLiteral("pay"), 7);
    QVERIFY2(last.finish(), qPrintable(last.lines().join('\n') + last.errors()));
    QCOMPARE(last.countOf(QStringLiteral("END")), 1);
    QVERIFY(last.countOf(QStringLiteral("PAID ")) > 0);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE MASANO NOT LIKE 'Z%'")).toInt(), 0);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM MASALAR WHERE STATU<>3")).toInt(), 0);
    faults = Faults(hotel);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
}

namespace {

// ---- Workstations ------------------------------------------------------------------------


int g_op = 0;             // the change or payment this workstation is in (from 1)
int g_matches = 0;        // statements of it that matched the stop
QString g_stopPattern;    // ZIVO_STOP_AT = "<op>|<statement text>|<occurrence>"
int g_stopOp = 0, g_stopOccurrence = 0;

int Say(const char *what, const QString &text)
{
    if (qstrcmp(what, "TRY") == 0) {
        ++g_op;
        g_matches = 0;
    }
    fprintf(stdout, "%s %s\n", what, qPrintable(text));
    return 0;
}

// Every statement the workstation sends passes here. With ZIVO_TRACE the
// statements are printed; with ZIVO_STOP_AT the workstation says "AT" and
// stands still before the chosen statement of the chosen change, in the
// middle of its work, until it is killed.
void WatchStatements()
{
    const QStringList stop = qEnvironmentVariable("ZIVO_STOP_AT").split(QLatin1Char('|'));
    if (stop.size() == 3) {
        g_stopOp = stop.at(0) == QLatin1String("*") ? -1 : stop.at(0).toInt();
        g_stopPattern = stop.at(1);
        g_stopOccurrence = stop.at(2).toInt();
    }
    const bool trace = qEnvironmentVariableIsSet("ZIVO_TRACE");
    FSDM->DB->WillExecute = [trace](TRivuvezDB &db, const QString &statement) {
        if (trace)
            fprintf(stdout, "SQL %d %d %s\n", g_op, db.TransactionDepth(), qPrintable(statement.simplified().left(100)));
        if ((g_stopOp != -1 && g_op != g_stopOp) || g_stopPattern.isEmpty() || !statement.contains(g_stopPattern))
            return;
        if (++g_matches != g_stopOccurrence)
            return;
        fprintf(stdout, "AT %d %d %s\n", g_op, db.TransactionDepth(), qPrintable(statement.simplified().left(60)));
        fflush(stdout);
        for (;;)
            QThread::sleep(1);
    };
}

// The current line's product and quantity.
bool CurrentLine(const road::Station &st, QString *code, double *quantity)
{
    const TDDSet &l = *st.fdm().tAdsSatir;
    if (!l.Active() || l.IsEmpty())
        return false;
    *code = l.AsString(QStringLiteral("URUNKODU"));
    *quantity = l.AsFloat(QStringLiteral("ADET"));
    return true;
}

}  // namespace

// Lines in a tight loop on three tables: product buttons, barcodes, "Artır"
// and "Sil"; "TRY bill product quantity" before and "DONE ..." after each.
static int RunLines()
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    road::Station st;
    if (!st.Start(road::WaiterOf(0)))
        return 3;
    WatchStatements();
    QRandomGenerator gen(quint32(77 + testenv::ChildWorker()));
    const QList<road::Product> &products = road::Products();
    const QStringList quantities = {QString(), QString(), QStringLiteral("2"), QStringLiteral("1,5")};
    for (int op = 0; op < 5000; ++op) {
        if (op % 9 == 0) {
            const QString table = kLineTables.at((op / 9) % kLineTables.size());
            if (!st.OpenTable(table))
                return Say("FAIL", QStringLiteral("table ") + table);
        }
        const QString bill = QString::number(st.billKey());
        const int kind = int(gen.bounded(100));
        QString code;
        double q = 0;
        bool ok = false;
        if (kind < 80 || !CurrentLine(st, &code, &q) || q <= 0) {
            const road::Product &p = products.at(int(gen.bounded(qsizetype(products.size()))));
            const QString keys = quantities.at(int(gen.bounded(qsizetype(quantities.size()))));
            q = keys.isEmpty() ? 1.0 : keys == QLatin1String("2") ? 2.0 : 1.5;
            const bool scan = kind % 3 == 0;
            Say("TRY", bill + QLatin1Char(' ') + p.code + QLatin1Char(' ') + QString::number(q));
            const OrderEntry::Result r = scan ? st.Scan(p.barcode, keys) : st.Press(p.code, keys);
            ok = r == OrderEntry::Result::Added || r == OrderEntry::Result::Merged;
            code = p.code;
        } else if (kind < 90) {
            q = 1;
            Say("TRY", bill + QLatin1Char(' ') + code + QStringLiteral(" 1"));
            ok = st.PlusOne();
        } else {
            Say("TRY", bill + QLatin1Char(' ') + code + QLatin1Char(' ') + QString::number(-q));
            QString c;
            double d = 0;
            ok = st.DeleteCurrentLine(&c, &d);
            q = -d;
        }
        if (!ok)
            return Say("FAIL", st.TakeSaid().join(QStringLiteral(" | ")));
        const QStringList said = st.TakeSaid();
        if (!said.isEmpty())
            return Say("FAIL", said.join(QStringLiteral(" | ")));
        Say("DONE", bill + QLatin1Char(' ') + code + QLatin1Char(' ') + QString::number(q));
    }
    return Say("END", QString());
}

// Every table gets a bill with a few lines, sent and printed. In hotel
// integration two of three bills are charged to the guest's stay and the
// third is a staff meal.
static int RunPrepare()
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    road::Station st;
    if (!st.Start(road::WaiterOf(1)))
        return 3;
    const bool hotel = FDM->Settings().IntegrationMode == QLatin1String("0");
    QRandomGenerator gen(5);
    const QList<road::Product> &products = road::Products();
    const QStringList tables = PayTables();
    for (int i = 0; i < tables.size(); ++i) {
        if (!st.OpenTable(tables.at(i)))
            return Say("FAIL", QStringLiteral("table ") + tables.at(i));
        const int key = st.billKey();
        if (hotel) {
            QVariantMap head;
            if (i % 3 == 2)
                head = {{QStringLiteral("TUR"), QStringLiteral("PERSONEL")}, {QStringLiteral("MUSTERIKODU"), road::kStaff}};
            else
                head = {{QStringLiteral("MKNO"), road::kGuestStay}};
            if (!st.SetBillHead(head))
                return Say("FAIL", QStringLiteral("head of ") + tables.at(i));
        }
        const int n = 2 + int(gen.bounded(3));
        for (int k = 0; k < n; ++k) {
            const road::Product &p = products.at(int(gen.bounded(qsizetype(products.size()))));
            const OrderEntry::Result r = st.Press(p.code, k % 2 ? QStringLiteral("2") : QString());
            if (r != OrderEntry::Result::Added && r != OrderEntry::Result::Merged)
                return Say("FAIL", QStringLiteral("press ") + p.code);
        }
        if (!st.SendOrders() || !st.PrintBill(tables.at(i)))
            return Say("FAIL", QStringLiteral("send and print ") + tables.at(i) + QLatin1Char(' ') + st.TakeSaid().join('|'));
        const QStringList said = st.TakeSaid();
        if (!said.isEmpty())
            return Say("FAIL", said.join(QStringLiteral(" | ")));
        Say("READY", QString::number(key));
    }
    return 0;
}

// Pays every open bill: in restaurant integration in cash, by card and on the
// customer's account; in hotel integration a part on the guest's folio, the
// staff meals wholly on the staff account.
static int RunPay()
{
    setvbuf(stdout, nullptr, _IOLBF, 0);
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    road::Station st;
    if (!st.Start(road::WaiterOf(2)))
        return 3;
    WatchStatements();
    const bool hotel = FDM->Settings().IntegrationMode == QLatin1String("0");
    const QStringList tables = PayTables();
    for (int i = 0; i < tables.size(); ++i) {
        const QString key = SQLLookup(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE MASANO=") + SQLQuote(tables.at(i)));
        if (key.isEmpty())
            continue;
        road::Station::Payment pay;
        pay.cardShare = i % 2 ? 0.5 : 0.0;
        if (hotel) {
            if (i % 3 == 2)
                pay.allCredit = true;
            else
                pay.credit = 20;
        } else if (i % 3 == 0) {
            pay.credit = 7.5;
            pay.customer = road::kCustomer;
        }
        Say("TRY", key);
        road::Station::Paid paid;
        if (!st.Pay(tables.at(i), pay, &paid) || QString::number(paid.key) != key)
            return Say("FAIL", QStringLiteral("pay ") + key + QLatin1Char(' ') + st.TakeSaid().join('|'));
        const QStringList said = st.TakeSaid();
        if (!said.isEmpty())
            return Say("FAIL", said.join(QStringLiteral(" | ")));
        Say("PAID", key);
    }
    return Say("END", QString());
}

// The next start on the folder: the shared data module (with its schema
// check), the bill module and the main window's show. Nothing may be said,
// nothing repaired; the file engine's file is whole.
static int RunStart()
{
    testenv::ChildWorkstation station;
    if (!station.start())
        return 2;
    QStringList faults;
    if (!FSDM->DB->IsServer()) {
        QSqlQuery q(FSDM->DB->Database());
        if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next() || q.value(0).toString() != QLatin1String("ok"))
            faults << QStringLiteral("integrity check: ") + q.value(0).toString();
    }
    QString err;
    QStringList changes, problems;
    if (!schema::EnsureSchema(*FSDM->DB, &err, &changes, &problems) || !changes.isEmpty() || !problems.isEmpty())
        faults << QStringLiteral("schema: ") + err + QLatin1Char(' ') + (changes + problems).join(QLatin1Char('|'));
    {
        TFDM fdm(FSDM->DB);
        auto *main = new TFMain();
        main->show();
        QElapsedTimer t;
        t.start();
        while (!main->ShowFinished() && !main->Terminated() && t.elapsed() < 60000)
            QTest::qWait(10);
        if (!main->ShowFinished())
            faults << QStringLiteral("the main window did not finish its show");
        main->hide();
        delete main;
    }
    for (const auto &s : station.prompter()->said)
        if (s.what != QLatin1String("status"))
            faults << s.what + QStringLiteral(": ") + s.text;
    if (faults.isEmpty())
        return 0;
    fprintf(stderr, "%s\n", qPrintable(faults.join(QLatin1Char('\n'))));
    return 5;
}

// Not ZIVO_TEST_MAIN_WITH_CHILD: four child modes, and the start child shows the main window (QApplication).
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString mode = testenv::ChildMode();
    if (mode == QLatin1String("lines"))
        return RunLines();
    if (mode == QLatin1String("prepare"))
        return RunPrepare();
    if (mode == QLatin1String("pay"))
        return RunPay();
    if (mode == QLatin1String("start"))
        return RunStart();
    TstCrash t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_crash.moc"
