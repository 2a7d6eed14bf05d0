// The Z report of a busy day: 5,000 and 50,000 closed bills with ten lines
// each.
//
// Runs on the engine chosen by ZIVO_TEST_ENGINE (sqlite|pg), on a fresh test
// database. Before every round (not timed) the day is seeded again with bill
// keys no earlier round used (as every real day has), the archive and stock
// tables are emptied and, on the server, the tables analysed.
//
// With ZIVO_BENCH_NOSYNC=1 every connection of the file engine (also the
// fresh one of the report's transaction) runs without the disk sync.
//
// - ZReport/bills: the whole command once its password and questions are
//   answered (the password's slow hash is not timed): the open-bill check, the
//   fixed set of bills, the X report of the set written as the Z report file,
//   then in one transaction the archive (FISARSIV, FSSTRARV), the stock slips
//   of every bill type (URUNFIS, URUNISL) and the deletion, and the day close.
// - ZReportBesideOpenBills: the day of 50,000 bills beside another
//   department's 5,000 open table bills, which stay (the tables are not
//   emptied as a whole).
// - ZReportMemory: ten Z reports of 5,000 bills, each day with new keys; the
//   counters give the resident memory after the first and the growth over the
//   next nine (MB), the same for the bytes the heap has handed out and not
//   taken back (resident memory also moves with what the allocator keeps for
//   later or gives back), and what the rewrite cache holds at the end.
// - ZReportBareWrites_noXReport_noChecks_noLocks: the floor under the
//   report's transaction: the same day's rows written and taken out by the
//   fewest statements an engine needs, sent as they are on the report's
//   connection in one transaction: the bills and their lines (in bill and
//   line order on the server) copied to the archive, every line of a known
//   product posted to its bill type's food or drink slip and the ten slips
//   added up from them (on the server from the RETURNING rows of the same
//   statement, on the file from the slip lines just written), the lines and
//   bills deleted as whole tables. What the report does beyond it:
//   - the open-bill check (one read of an index);
//   - the set fixed: the key table of the connection filled (and analysed on
//     the server), the set's keys and totals read and its lines counted;
//   - the X report of the set and its file;
//   - a fresh connection for the transaction;
//   - inside it: the key table filled again, the set's bills locked (row
//     locks on the server) and read again, its lines counted again; save
//     points round the archive and the stock steps; the depots, the bills
//     per type and their days read; ten slip numbers drawn from the counter
//     and each checked against the slips; the bills and lines deleted by the
//     key table where other rows may stay; the audit row;
//   - the day close: its own transaction with the date's and the bills'
//     table locks, the business date and the receipt counters.
// - ZReportPair: the Z report and the plainest whole Z report (RunBareZ: the
//   bare writes with the open-bill check, the X report and its file, the
//   table lock on the server, the slip numbers, the audit row and the day
//   close) one after the other in one process, round after round (each side
//   on a freshly seeded day); the ratio of their sums and the range of the
//   rounds' ratios. With ZIVO_BENCH_STATEMENTS=1
//   the first round lists each side's statements by the time they took.
// - XReport: the X report of a day of 5,000 bills on its own.
#include "bench/BenchMain.h"
#include "core/session/BusinessDate.h"
#include "core/base/Prompter.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "reports/XReport.h"
#include "reports/ZReport.h"

#include "core/sql/SqlDialect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <malloc.h>
#include <unistd.h>

namespace {

constexpr int kBills = 5000;
constexpr int kLinesPerBill = 10;
int g_nextKey = 1000;   // the first key of the next day's bills
const QDate kDay(2024, 3, 15);
const QDateTime kNow(QDate(2024, 3, 16), QTime(0, 30, 0));
ScriptedPrompter *g_prompter = nullptr;

bool Raw(QSqlQuery &q, const QString &sql)
{
    if (q.exec(sql))
        return true;
    fprintf(stderr, "%s / %s\n", qPrintable(q.lastError().text()), qPrintable(sql.left(300)));
    return false;
}

bool Exec(const QString &sql)
{
    QString err;
    if (FSDM->DB->Execute(sql, &err))
        return true;
    fprintf(stderr, "%s / %s\n", qPrintable(err), qPrintable(sql.left(300)));
    return false;
}

bool SeedMasterData()
{
    const QStringList rows = {
        QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI,DEPOY,DEPOI) VALUES ('01','RESTORAN','B',1,'DY1','DI1')"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('01','ALI')"),
        QStringLiteral("INSERT INTO STOK (KODU,ADI,SONALISF) VALUES ('S01','KIYMA',200)"),
    };
    for (const QString &r : rows)
        if (!Exec(r))
            return false;
    for (int p = 0; p < 40; ++p) {
        const QString code = QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0'));
        if (!Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI,GRUP,FIYAT,DOVIZ,TURU) VALUES ('%1','URUN %1','G',%2,'TL','%3')")
                      .arg(code)
                      .arg(5 + p)
                      .arg(1 + p % 3)) ||
            !Exec(QStringLiteral("INSERT INTO RECETE (URUNKODU,STOKKODU,ORAN) VALUES ('%1','S01',0.1)").arg(code)))
            return false;
    }
    return true;
}

// The resident memory of the process, in MB.
double ResidentMB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// The heap's bytes in use (handed out and not freed), in MB: a leak shows here
// whatever the allocator does with the pages freed.
double HeapInUseMB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// The day's bills and lines (keys from g_nextKey on), in batches of many rows
// per statement; `openElsewhere` open table bills of another department
// (ten lines each, keys after the day's) stay through the Z report.
bool SeedDay(int billCount = kBills, int openElsewhere = 0)
{
    QSqlDatabase db = FSDM->DB->Database();
    QSqlQuery q(db);
    const QStringList clear = {"DELETE FROM ADISYON", "DELETE FROM ADSSATIR", "DELETE FROM FISARSIV", "DELETE FROM FSSTRARV",
                               "DELETE FROM URUNFIS", "DELETE FROM URUNISL", "DELETE FROM SAYACLAR WHERE TABLENAME='URUNFIS'"};
    if (!db.transaction())
        return false;
    for (const QString &c : clear)
        if (!Raw(q, c))
            return false;
    static const char *types[] = {"SATIS", "SATIS", "SATIS", "SATIS", "SATIS", "SATIS", "PERSONEL", "IKRAM", "ODENMEZ", "ZAYII"};
    const int batch = 500;
    const int firstKey = g_nextKey;
    g_nextKey += billCount + openElsewhere;
    for (int start = 0; start < billCount + openElsewhere; start += batch) {
        QStringList bills, lines;
        for (int b = start; b < qMin(billCount + openElsewhere, start + batch); ++b) {
            const int key = firstKey + b;
            const bool open = b >= billCount;
            double total = 0;
            for (int l = 0; l < kLinesPerBill; ++l) {
                const int p = (b * 7 + l) % 40;
                const int qty = 1 + (b + l) % 3;
                total += qty * (5 + p);
                lines << QStringLiteral("(%1,'P%2','',%3,%4,%5,1,'01','')")
                             .arg(key)
                             .arg(p, 2, 10, QLatin1Char('0'))
                             .arg(qty)
                             .arg(5 + p)
                             .arg(qty * (5 + p));
            }
            bills << QStringLiteral("(%1,'%6','%2','2024-03-15','12:30:00','%3',2,%4,'01',0,0,0,%5,%5,%5,0,0,0,0,0,0,'','',"
                                    "'',0,0,'T9999','T9999','GENEL',1)")
                         .arg(key)
                         .arg((open ? QStringLiteral("M") : QStringLiteral("Z")) + QString::number(b))
                         .arg(QLatin1String(types[b % 10]))
                         .arg(b % 2)
                         .arg(total)
                         .arg(open ? QStringLiteral("02") : QStringLiteral("01"));
        }
        if (!Raw(q, QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TARIH,ASAATI,TUR,KISI,FISLI,GARSONKODU,"
                                   "INDORAN,INDTOPLAM,SERVISTUTAR,TOPLAM,STOPLAM,ONAKIT,OKK,OTICKET,OTICKET2,OTICKET3,"
                                   "OTICKET4,OACIK,DTURU,KKTURU,TICKETTURU,YTOPLAM,ITOPLAM,MODANO,MUSTERIKODU,MUSTERIADI,"
                                   "DIRTY) VALUES ") +
                        bills.join(QLatin1Char(','))) ||
            !Raw(q, QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,URUNKODU,ACIKLAMA,ADET,BIRIMFIYAT,TUTAR,YAZ,GARSONKODU,"
                                   "BARKOD) VALUES ") +
                        lines.join(QLatin1Char(','))))
            return false;
    }
    if (!db.commit())
        return false;
    QString err;
    if (!benchmain::AnalyseOwnTables(&err)) {
        fprintf(stderr, "analyse: %s\n", qPrintable(err));
        return false;
    }
    return SetProgramDate(kDay);
}

// One Z report of the seeded day, its questions answered; false (and the
// benchmark skipped) when it did not commit and close the day (or, with other
// bills left, leave it open).
bool RunZ(benchmark::State &state, bool billsLeft = false)
{
    TZReport z(FSDM->DB);
    z.GeneralMode = false;
    z.DepartmentCode = QStringLiteral("01");
    z.DepartmentName = QStringLiteral("RESTORAN");
    z.UserCode = QStringLiteral("U1");
    z.Clock = [] { return kNow; };
    g_prompter->clear();
    const TZReport::Result r = z.RunAnswered();
    if (r.outcome == TZReport::Outcome::Committed && r.dayClosed != billsLeft)
        return true;
    state.SkipWithError(qPrintable(QStringLiteral("Z report failed: ") + g_prompter->messages().join('|')));
    return false;
}

void BM_ZReport(benchmark::State &state)
{
    const int bills = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        if (!SeedDay(bills)) {
            state.SkipWithError("seed failed");
            return;
        }
        state.ResumeTiming();
        if (!RunZ(state))
            return;
    }
    state.counters["bills"] = bills;
    state.counters["lines"] = bills * kLinesPerBill;
}

// The same day beside 5,000 open table bills of another department (50,000
// lines), which stay: the report takes its bills and lines out one by one.
void BM_ZReportBesideOpenBills(benchmark::State &state)
{
    const int bills = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        if (!SeedDay(bills, 5000)) {
            state.SkipWithError("seed failed");
            return;
        }
        state.ResumeTiming();
        if (!RunZ(state, true))
            return;
    }
    state.counters["bills"] = bills;
    state.counters["lines"] = bills * kLinesPerBill;
}

// The bill columns of the archive copy, in the catalogue's order.
QString BillColumns(const QString &prefix)
{
    QStringList cols;
    if (const schema::Table *t = schema::FindTable(QStringLiteral("ADISYON")))
        for (const schema::Column &c : t->columns)
            cols << prefix + QLatin1String(c.name);
    return cols.join(QLatin1Char(','));
}

// The bare writes' statements (see ZReportBareWrites_noXReport_noChecks_noLocks).
QStringList BareStatements()
{
    const bool server = testenv::IsServer();
    // Slip number: bill type's place (1-5) * 2, less one for food.
    const QString slip = QStringLiteral(
        "(CASE A.TUR WHEN 'SATIS' THEN 2 WHEN 'PERSONEL' THEN 4 WHEN 'IKRAM' THEN 6 WHEN 'ODENMEZ' THEN 8 ELSE 10 END - "
        "CASE WHEN U.TURU='1' THEN 1 ELSE 0 END)");
    const QString depot = QStringLiteral("CASE WHEN U.TURU='1' THEN 'DY1' ELSE 'DI1' END");
    const QString stockLines =
        QStringLiteral("INSERT INTO URUNISL (KODU,TARIH,SAAT,CDEPART,ISLEMTURU,ADET,FIYAT,FISCOUNTER,SDEPART,PKODU) "
                       "SELECT S.URUNKODU, A.TARIH, A.ASAATI, ") +
        depot + QStringLiteral(", A.TUR, S.ADET, (S.BIRIMFIYAT*(1-(A.INDORAN/100))), ") + slip +
        QStringLiteral(", '01', A.MODANO FROM ADSSATIR S INNER JOIN ADISYON A ON S.FISCOUNTER=A.FISCOUNTER INNER JOIN "
                       "URUN U ON S.URUNKODU=U.KODU WHERE A.TUR IN ('SATIS','PERSONEL','IKRAM','ODENMEZ','ZAYII')");
    const QString slipColumns = QStringLiteral("INSERT INTO URUNFIS (COUNTER,TARIH,ISLEMTURU,SAAT,CDEPART,TOPLAM,YETKILI,SDEPART) ");
    QStringList statements{
        QStringLiteral("INSERT INTO FISARSIV (") + BillColumns(QString()) + QStringLiteral(") SELECT ") +
            BillColumns(QStringLiteral("A.")) + QStringLiteral(" FROM ADISYON A"),
        QStringLiteral("INSERT INTO FSSTRARV (FISCOUNTER,URUNKODU,ACIKLAMA,ADET,BIRIMFIYAT,TUTAR,YAZ,GARSONKODU,BARKOD) "
                       "SELECT S.FISCOUNTER,S.URUNKODU,S.ACIKLAMA,S.ADET,S.BIRIMFIYAT,S.TUTAR,S.YAZ,S.GARSONKODU,S.BARKOD "
                       "FROM ADSSATIR S") +
            (server ? QStringLiteral(" ORDER BY S.FISCOUNTER, S.COUNTER") : QString())};
    if (server) {
        statements << QStringLiteral("WITH L AS (") + stockLines +
                          QStringLiteral(" RETURNING FISCOUNTER, TARIH, SAAT, FIYAT, ADET, ISLEMTURU, CDEPART) ") + slipColumns +
                          QStringLiteral("SELECT FISCOUNTER, MAX(TARIH), MAX(ISLEMTURU), MAX(SAAT), MAX(CDEPART), "
                                         "ROUND(CAST(SUM(FIYAT*ADET) AS NUMERIC),2), 'U1', '01' FROM L GROUP BY FISCOUNTER "
                                         "ORDER BY FISCOUNTER");
    } else {
        statements << stockLines
                   << slipColumns + QStringLiteral("SELECT FISCOUNTER, MAX(TARIH), MAX(ISLEMTURU), MAX(SAAT), MAX(CDEPART), "
                                                   "ROUND(SUM(FIYAT*ADET),2), 'U1', '01' FROM URUNISL GROUP BY FISCOUNTER");
    }
    statements << QStringLiteral("DELETE FROM ADSSATIR") << QStringLiteral("DELETE FROM ADISYON");
    return statements;
}

// The bare writes of the seeded day, in one transaction on the report's
// connection; false (and the benchmark skipped) when one failed.
bool RunBare(benchmark::State &state, const QStringList &statements)
{
    QSqlDatabase db = FSDM->DB->Database();
    QSqlQuery q(db);
    bool ok = db.transaction();
    for (const QString &sql : statements) {
        if (FSDM->DB->WillExecute)
            FSDM->DB->WillExecute(*FSDM->DB, sql);
        ok = ok && Raw(q, sql);
    }
    ok = ok && db.commit();
    if (!ok) {
        db.rollback();
        state.SkipWithError("a bare statement failed");
    }
    return ok;
}

// The plainest whole Z report of the seeded day: what a careful hand must do
// that the bare writes leave out, around them. Before the transaction the
// open-bill check (one read) and the X report of the day written to its file
// (the program's own X report: its cost apart is XReport); in the
// transaction, on the server, the bills and lines locked against the tills
// first (one table lock), then the bare writes, the ten slip numbers drawn
// (the counter's row) and the audit row; then the day close in a transaction
// of its own (the date's table locked on the server, the date moved on).
bool RunBareZ(benchmark::State &state, const QStringList &writes, const QString &file)
{
    const bool server = testenv::IsServer();
    QSqlDatabase db = FSDM->DB->Database();
    QSqlQuery q(db);
    const auto fail = [&](const char *what) {
        db.rollback();
        state.SkipWithError(what);
        return false;
    };
    if (!Raw(q, QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE ") +
                    TZReport::OpenBillCondition(server, QStringLiteral("DEPKODU='01'"))))
        return fail("open-bill check failed");
    if (q.next())
        return fail("an open bill");
    TXReport x(FSDM->DB);
    x.DepartmentCode = QStringLiteral("01");
    x.DepartmentName = QStringLiteral("RESTORAN");
    x.Clock = [] { return kNow; };
    try {
        x.Produce();
    } catch (const SqlError &e) {
        return fail("X report failed");
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(x.Lines.join(QLatin1Char('\n')).toUtf8()) < 0 ||
        !out.flush())
        return fail("Z report file not written");
    out.close();
    bool ok = db.transaction() &&
              (!server || Raw(q, QStringLiteral("LOCK TABLE ADISYON, ADSSATIR IN SHARE ROW EXCLUSIVE MODE")));
    for (const QString &sql : writes)
        ok = ok && Raw(q, sql);
    ok = ok && Raw(q, QStringLiteral("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES ('URUNFIS',11)")) &&
         Exec(QStringLiteral("INSERT INTO LOG (TARIH,SAAT,[USER],ISLEM,[TABLE],KAYITNO,DEGISIKLIK,ICERIK1) VALUES "
                             "('2024-03-15','23:59:00','U1','Z RAPORU','ADISYON','','','5000 adisyon')")) &&
         db.commit();
    if (!ok)
        return fail("a bare statement failed");
    ok = db.transaction() && (!server || Raw(q, QStringLiteral("LOCK TABLE PTARIH IN EXCLUSIVE MODE")));
    if (ok) {
        q.prepare(QStringLiteral("UPDATE PTARIH SET TARIH=?"));
        q.addBindValue(kDay.addDays(1));
        ok = q.exec() && q.numRowsAffected() == 1 && db.commit();
    }
    return ok || fail("day close failed");
}

void BM_ZReportBareWrites(benchmark::State &state)
{
    const int bills = int(state.range(0));
    const QStringList statements = BareStatements();
    for (auto _ : state) {
        state.PauseTiming();
        if (!SeedDay(bills)) {
            state.SkipWithError("seed failed");
            return;
        }
        state.ResumeTiming();
        if (!RunBare(state, statements))
            return;
    }
    state.counters["bills"] = bills;
    state.counters["lines"] = bills * kLinesPerBill;
}

// Wall-clock and process CPU time of one side of a pair, added up over the rounds.
struct Side {
    double wall = 0, cpu = 0;
};

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Times `work` into `side`; its wall-clock seconds.
template <typename F>
double Timed(Side &side, F &&work, bool *ok)
{
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    *ok = work();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    side.wall += wall;
    side.cpu += CpuSeconds() - cpu0;
    return wall;
}

// With ZIVO_BENCH_STATEMENTS=1 the first round of a pair tells, for each
// side, the time from each statement to the next one (the statement's own
// wait and the work in the process after it), longest first.
class StatementClock
{
public:
    explicit StatementClock(const char *side) : m_side(side)
    {
        if (!side || qEnvironmentVariableIntValue("ZIVO_BENCH_STATEMENTS") != 1)
            return;
        m_on = true;
        m_previous = FSDM->DB->WillExecute;
        m_last = std::chrono::steady_clock::now();
        FSDM->DB->WillExecute = [this](TRivuvezDB &db, const QString &s) {
            if (m_previous)
                m_previous(db, s);
            lap(s);
        };
    }
    ~StatementClock()
    {
        if (!m_on)
            return;
        lap(QStringLiteral("(after the last statement)"));
        FSDM->DB->WillExecute = m_previous;
        std::sort(m_laps.begin(), m_laps.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        double all = 0;
        for (const auto &l : m_laps)
            all += l.first;
        fprintf(stderr, "%s: %lld statements, %.1f ms\n", m_side, qint64(m_laps.size()) - 1, all * 1000);
        for (const auto &l : m_laps)
            if (l.first >= 0.0005)
                fprintf(stderr, "  %9.1f ms  %s\n", l.first * 1000, qPrintable(l.second.simplified().left(160)));
    }

private:
    void lap(const QString &next)
    {
        const auto now = std::chrono::steady_clock::now();
        m_laps.push_back({std::chrono::duration<double>(now - m_last).count(), m_current});
        m_current = next;
        m_last = now;
    }
    const char *m_side;
    bool m_on = false;
    std::function<void(TRivuvezDB &, const QString &)> m_previous;
    std::chrono::steady_clock::time_point m_last;
    QString m_current = QStringLiteral("(before the first statement)");
    QList<std::pair<double, QString>> m_laps;
};

// The pair, interleaved in one process round after round: the day seeded
// (not timed) and the Z report taken, then the same day seeded again and its
// bare writes run. The time shown is the report's; the counters give both
// sides' mean wall-clock and process CPU times, the ratio of their sums and
// the lowest and highest ratio of a round.
void BM_ZReportPair(benchmark::State &state)
{
    const int bills = int(state.range(0));
    const QStringList statements = BareStatements();
    const QString zfile = QDir::temp().filePath(QStringLiteral("zivo-bench-bare-z-%1.txt").arg(QCoreApplication::applicationPid()));
    Side program, bare;
    double low = 1e9, high = 0;
    int round = 0;
    for (auto _ : state) {
        bool ok = false;
        if (!SeedDay(bills)) {
            state.SkipWithError("seed failed");
            return;
        }
        double p = 0, b = 0;
        {
            StatementClock clock(round == 0 ? "Z report" : nullptr);
            p = Timed(program, [&] { return RunZ(state); }, &ok);
        }
        if (!ok)
            return;
        state.SetIterationTime(p);
        if (!SeedDay(bills)) {
            state.SkipWithError("seed failed");
            return;
        }
        {
            StatementClock clock(round == 0 ? "bare writes" : nullptr);
            b = Timed(bare, [&] { return RunBareZ(state, statements, zfile); }, &ok);
        }
        if (!ok)
            return;
        low = qMin(low, p / b);
        high = qMax(high, p / b);
        ++round;
    }
    if (round == 0)
        return;
    QFile::remove(zfile);
    state.SetLabel("bare: the plainest Z (open-bill check, X report file, locks, bare writes, slip numbers, audit, day close)");
    state.counters["program_ms"] = program.wall * 1000 / round;
    state.counters["bare_ms"] = bare.wall * 1000 / round;
    state.counters["program_cpu_ms"] = program.cpu * 1000 / round;
    state.counters["bare_cpu_ms"] = bare.cpu * 1000 / round;
    state.counters["ratio"] = program.wall / bare.wall;
    state.counters["ratio_low"] = low;
    state.counters["ratio_high"] = high;
}

void BM_ZReportMemory(benchmark::State &state)
{
    for (auto _ : state) {
        double first = 0;
        double firstHeap = 0;
        for (int day = 0; day < 10; ++day) {
            state.PauseTiming();
            if (!SeedDay()) {
                state.SkipWithError("seed failed");
                return;
            }
            state.ResumeTiming();
            if (!RunZ(state))
                return;
            if (day == 0) {
                first = ResidentMB();
                firstHeap = HeapInUseMB();
            }
        }
        state.counters["rss_after_1_MB"] = first;
        state.counters["rss_growth_MB"] = ResidentMB() - first;
        state.counters["heap_after_1_MB"] = firstHeap;
        state.counters["heap_growth_MB"] = HeapInUseMB() - firstHeap;
        const dialect::CacheStats cache = dialect::RewriteCacheStats();
        state.counters["rewrite_texts"] = double(cache.count);
        state.counters["rewrite_kchars"] = double(cache.chars) / 1000.0;
    }
}

void BM_XReport(benchmark::State &state)
{
    // Set-up before the loop is not timed.
    if (!SeedDay()) {
        state.SkipWithError("seed failed");
        return;
    }
    for (auto _ : state) {
        TXReport x(FSDM->DB);
        x.DepartmentCode = QStringLiteral("01");
        x.DepartmentName = QStringLiteral("RESTORAN");
        x.Clock = [] { return kNow; };
        try {
            x.Produce();
        } catch (const SqlError &e) {
            state.SkipWithError(qPrintable(e.message()));
            return;
        }
        benchmark::DoNotOptimize(x.Lines);
    }
}

}  // namespace

BENCHMARK(BM_ZReport)->Unit(benchmark::kMillisecond)->Arg(5000)->Arg(50000)->Iterations(3);
BENCHMARK(BM_ZReportBesideOpenBills)->Unit(benchmark::kMillisecond)->Arg(50000)->Iterations(3);
BENCHMARK(BM_ZReportBareWrites)
    ->Name("ZReportBareWrites_noXReport_noChecks_noLocks")
    ->Unit(benchmark::kMillisecond)
    ->Arg(50000)
    ->Iterations(3);
BENCHMARK(BM_ZReportPair)->Unit(benchmark::kMillisecond)->UseManualTime()->Arg(5000)->Iterations(5);
BENCHMARK(BM_ZReportPair)->Unit(benchmark::kMillisecond)->UseManualTime()->Arg(50000)->Iterations(3);
BENCHMARK(BM_ZReportMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_XReport)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchmain::Main(argc, argv, [](testenv::Workspace &ws, const std::function<void()> &run) {
        g_prompter = ws.prompter();
        // Without the disk sync (ZIVO_BENCH_NOSYNC=1) on every connection of
        // the run: the Z report opens a fresh one for its transaction.
        if (!testenv::IsServer() && qEnvironmentVariableIntValue("ZIVO_BENCH_NOSYNC") == 1)
            FSDM->DB->AfterConnect = [](TRivuvezDB &db) { db.Execute(QStringLiteral("PRAGMA synchronous=OFF")); };
        if (!SeedMasterData())
            return false;
        run();
        return true;
    });
}
