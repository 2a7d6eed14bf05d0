// Named counters: first use, keys of filled tables, the repair, a null number,
// errors, and many workstations drawing from one counter at once.
#include "core/session/Counters.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

using testsql::Exec;

QString Stored(const QString &name)
{
    return SQLLookup(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE [TABLENAME]=") + SQLQuote(name));
}

const int kWorkers = 16;
const int kDraws = 500;

}  // namespace

class TstCounters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstUse();
    void keyOfFilledTable();
    void repair_data();
    void repair();
    void nullNumber();
    void errorsReachTheCaller();
    void manyWorkstations();
};

void TstCounters::firstUse()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    QCOMPARE(NextCounter(QStringLiteral("AdisyonFisNo")), 1);
    QCOMPARE(Stored(QStringLiteral("AdisyonFisNo")), QStringLiteral("2"));
    QCOMPARE(FSDM->NextCounter(QStringLiteral("AdisyonFisNo")), 2);
    QCOMPARE(Stored(QStringLiteral("AdisyonFisNo")), QStringLiteral("3"));
    // Names are kept apart, quotes and all.
    QCOMPARE(NextCounter(QStringLiteral("AdisyonFisNo 'B1'")), 1);
    QCOMPARE(NextCounter(QStringLiteral("AdisyonFisNo")), 3);
    // Inside a caller's transaction the draw joins it.
    QVERIFY(FSDM->DB->BeginTrans());
    QCOMPARE(NextCounter(QStringLiteral("AdisyonFisNo")), 4);
    QVERIFY(FSDM->DB->RollbackTrans());
    QCOMPARE(NextCounter(QStringLiteral("AdisyonFisNo")), 4);
}

void TstCounters::keyOfFilledTable()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    for (int id : {3, 57, 12})
        QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU) VALUES (%1,'M%1')").arg(id)));
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("MUSTERI");
    QVERIFY(ds.Open());
    QCOMPARE(ds.NextKeyValue(), 58);
    QCOMPARE(Stored(QStringLiteral("MUSTERI")), QStringLiteral("59"));
    QCOMPARE(ds.NextKeyValue(), 59);
    // An empty table starts at 1.
    TDDSet empty(FSDM->DB);
    empty.eTableName = QStringLiteral("INDTANIM");
    QVERIFY(empty.Open());
    QCOMPARE(empty.NextKeyValue(), 1);
    QCOMPARE(Stored(QStringLiteral("INDTANIM")), QStringLiteral("2"));
}

void TstCounters::repair_data()
{
    QTest::addColumn<int>("before");     // 0: no counter row yet
    QTest::addColumn<int>("expected");
    QTest::newRow("no row") << 0 << 440;
    QTest::newRow("below") << 150 << 440;
    // A counter already past the repair target is never moved back: the numbers
    // it handed out stay unique.
    QTest::newRow("above") << 1000 << 1000;
}

void TstCounters::repair()
{
    QFETCH(int, before);
    QFETCH(int, expected);
    ZIVO_WORKSPACE(ws);
    ws.start();
    QVERIFY(Exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,MASANO) VALUES (120,'1')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU) VALUES (340,'X')")));
    if (before > 0)
        QVERIFY(Exec(QStringLiteral("INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES ('ADISYON',%1)").arg(before)));
    QVERIFY(RepairCounter(QStringLiteral("ADISYON"), QStringLiteral("FISCOUNTER"), QStringLiteral("ADSSATIR"),
                          QStringLiteral("FISCOUNTER")));
    QCOMPARE(Stored(QStringLiteral("ADISYON")), QString::number(expected));
    QCOMPARE(ws.prompter()->statusLine[0], QStringLiteral("ADISYON SAYAC BASARIYLA DUZELTILDI : 340"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM SAYACLAR WHERE [TABLENAME]='ADISYON'")), QStringLiteral("1"));
    QCOMPARE(NextCounter(QStringLiteral("ADISYON")), expected);

    // A table that does not exist: the status bar says so and nothing changes.
    QVERIFY(!RepairCounter(QStringLiteral("YOKTABLO"), QStringLiteral("NO"), QStringLiteral("ADSSATIR"),
                           QStringLiteral("FISCOUNTER")));
    QVERIFY(ws.prompter()->statusLine[0].startsWith(QStringLiteral("YOKTABLO Tablosunun Sayacı Update Edilemedi; Hata : ")));
    QCOMPARE(Stored(QStringLiteral("YOKTABLO")), QString());
}

void TstCounters::nullNumber()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // An older database whose counter column allows null (made past the
    // dialect layer, which knows the table from the catalogue).
    QVERIFY(Exec(QStringLiteral("DROP TABLE SAYACLAR")));
    QSqlQuery raw(FSDM->DB->Database());
    QVERIFY2(raw.exec(QStringLiteral("CREATE TABLE SAYACLAR (TABLENAME VARCHAR(50) NOT NULL PRIMARY KEY, SIRANO INTEGER)")),
             qPrintable(raw.lastError().text()));
    QVERIFY(Exec(QStringLiteral("INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES ('URUNFIS',NULL)")));
    // A null number counts as 0 and the counter moves on; no endless loop.
    QCOMPARE(NextCounter(QStringLiteral("URUNFIS")), 0);
    QCOMPARE(NextCounter(QStringLiteral("URUNFIS")), 1);
    QCOMPARE(Stored(QStringLiteral("URUNFIS")), QStringLiteral("2"));
}

void TstCounters::errorsReachTheCaller()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    QVERIFY(Exec(QStringLiteral("DROP TABLE SAYACLAR")));
    bool raised = false;
    try {
        NextCounter(QStringLiteral("ADISYON"));
    } catch (const SqlError &e) {
        raised = true;
        QVERIFY2(e.message().startsWith(QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(")),
                 qPrintable(e.message()));
    }
    QVERIFY(raised);
    // The connection is usable afterwards (no transaction left open).
    QCOMPARE(FSDM->DB->TransactionDepth(), 0);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")).isEmpty(), false);
}

// 16 workstations (processes with their own connections) draw 500 numbers
// each from one counter that none of them has used before. One of them also
// repairs the counter in the middle. Every number comes once, and together
// they are 1 to 8000.
void TstCounters::manyWorkstations()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    QVERIFY(Exec(QStringLiteral("CREATE TABLE YARIS (NUMARA INTEGER)")));
    QElapsedTimer timer;
    timer.start();
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < kWorkers; ++i)
        procs.push_back(testenv::StartChild(QStringLiteral("draw"), ws.folder(),
                                            {{QStringLiteral("ZIVO_WORKER"), QString::number(i)}}));
    QList<int> all;
    for (auto &proc : procs) {
        QVERIFY(proc->waitForFinished(120000));
        const QByteArray err = proc->readAllStandardError();
        QVERIFY2(proc->exitCode() == 0, err.constData());
        const QList<QByteArray> lines = proc->readAllStandardOutput().split('\n');
        int count = 0;
        for (const QByteArray &l : lines) {
            if (l.trimmed().isEmpty())
                continue;
            all << l.trimmed().toInt();
            ++count;
        }
        QCOMPARE(count, kDraws);
    }
    qInfo("%d draws by %d workstations in %lld ms", int(all.size()), kWorkers, timer.elapsed());
    QCOMPARE(all.size(), kWorkers * kDraws);
    const QSet<int> distinct(all.begin(), all.end());
    QCOMPARE(distinct.size(), all.size());
    std::sort(all.begin(), all.end());
    QCOMPARE(all.first(), 1);
    QCOMPARE(all.last(), kWorkers * kDraws);
    QCOMPARE(Stored(QStringLiteral("YARIS")), QString::number(kWorkers * kDraws + 1));
}

// A child process: one workstation drawing numbers.
static int RunChild()
{
    progfolder::SetProgramFolder(qEnvironmentVariable("ZIVO_FOLDER"));
    ScriptedPrompter p;
    SetPrompter(&p);
    TFSDM sdm;
    if (!sdm.DataModuleCreate()) {
        fprintf(stderr, "start-up failed: %s\n", qPrintable(p.lastMessage()));
        return 2;
    }
    const int worker = qEnvironmentVariableIntValue("ZIVO_WORKER");
    QByteArray out;
    try {
        for (int k = 0; k < kDraws; ++k) {
            out += QByteArray::number(NextCounter(QStringLiteral("YARIS"))) + '\n';
            if (worker == 0 && k == 200 &&
                !RepairCounter(QStringLiteral("YARIS"), QStringLiteral("NUMARA"), QStringLiteral("YARIS"), QStringLiteral("NUMARA"))) {
                fprintf(stderr, "repair failed: %s\n", qPrintable(p.statusLine[0]));
                return 5;
            }
        }
    } catch (const SqlError &e) {
        fprintf(stderr, "draw failed: %s\n", qPrintable(e.message()));
        return 3;
    }
    fwrite(out.constData(), 1, size_t(out.size()), stdout);
    fflush(stdout);
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariable("ZIVO_CHILD") == QLatin1String("draw"))
        return RunChild();
    TstCounters t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_counters.moc"
