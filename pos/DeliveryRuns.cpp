/*
 * Changes to courier runs, each made in one transaction that locks the rows it depends on and
 * reads them again before it writes. LockRun and LockedBillRun read a run or a bill under the
 * connection's row-lock clause and raise RefusalError when the row is gone. Change wraps a step in
 * a ScopedTransaction and commits only when the step returns without raising. GiveBillToRun and
 * TakeBillOffRun go through Change; RecalculateRun and ReturnRun open their own transaction on the
 * run data set's connection and post through the data set.
 */
#include "pos/DeliveryRuns.h"

#include "core/session/DbAccess.h"
#include "core/session/Messages.h"
#include "core/base/Prompter.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "core/sql/TRivuvezDB.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

namespace delivery {

QString BillGoneText()
{
    return QStringLiteral("Bu sipariş başka bir terminalde kapatılmış veya silinmiş; liste yenilendi.");
}

QString BillOnOtherRunText()
{
    return QStringLiteral("Bu sipariş başka bir terminalde başka bir dağıtıma verilmiş; liste yenilendi.");
}

QString BillNotOnRunText()
{
    return QStringLiteral("Bu sipariş başka bir terminalde bu dağıtımdan çıkarılmış; liste yenilendi.");
}

QString RunGoneText()
{
    return QStringLiteral("Bu dağıtım başka bir terminalde silinmiş; liste yenilendi.");
}

QString RunReturnedText()
{
    return QStringLiteral("Bu dağıtımın dönüşü başka bir terminalde girilmiş; liste yenilendi.");
}

QString BillAddedText()
{
    return QStringLiteral("Eklendi");
}

QString DailyRunsReport()
{
    return QStringLiteral("SIPDAG001.rpr");
}

QString RunsBetweenDatesReport()
{
    return QStringLiteral("SIPDAG002.rpr");
}

QString RunTotalsReport()
{
    return QStringLiteral("SIPDAG003.rpr");
}

}  // namespace delivery

using namespace delivery;

namespace {

using dbaccess::Exec;

// The run's row, locked to the end of the transaction; refused when gone.
void LockRun(TRivuvezDB &db, int runKey)
{
    QString err;
    // The lock clause keeps the row held until the surrounding transaction ends, so another
    // workstation cannot delete or change the run before this transaction commits.
    const QString statement = QStringLiteral("SELECT SIPDAGITIMID FROM SIPDAGITIM WHERE SIPDAGITIMID=?") + db.LockRowsClause();
    auto q = TDDSet::RunBound(db, statement, {runKey}, &err);
    if (!q)
        throw SqlError(err, statement, QStringLiteral("locking a delivery run"));
    if (!q->next())
        throw RefusalError(RunGoneText());
}

// The bill's run as stored (0 for none), its row locked; refused when gone.
int LockedBillRun(TRivuvezDB &db, int billKey)
{
    QString err;
    const QString statement = QStringLiteral("SELECT SIPDAGITIMID FROM ADISYON WHERE FISCOUNTER=?") + db.LockRowsClause();
    auto q = TDDSet::RunBound(db, statement, {billKey}, &err);
    if (!q)
        throw SqlError(err, statement, QStringLiteral("locking a delivery order"));
    if (!q->next())
        throw RefusalError(BillGoneText());
    // A NULL run and a run of 0 both count as "on no run", so callers compare with 0 only.
    return q->value(0).isNull() ? 0 : q->value(0).toInt();
}

void Change(TRivuvezDB &db, const std::function<void()> &change)
{
    // Commit is reached only when the step returns; a RefusalError or SqlError thrown inside
    // passes through before any commit.
    ScopedTransaction transaction(db);
    change();
    transaction.Commit();
}

}  // namespace

namespace delivery {

void GiveBillToRun(TRivuvezDB &db, int billKey, int runKey)
{
    Change(db, [&] {
        // The run is locked before the bill, and GiveBillToRun always takes the two in this order.
        LockRun(db, runKey);
        const int stored = LockedBillRun(db, billKey);
        // A bill already on this run writes nothing, but the step still returns normally, so the
        // empty transaction is committed and the caller sees success.
        if (stored == runKey)
            return;
        if (stored != 0)
            throw RefusalError(BillOnOtherRunText());
        Exec(db, QStringLiteral("UPDATE ADISYON SET SIPDAGITIMID=? WHERE FISCOUNTER=?"), {runKey, billKey});
    });
}

void TakeBillOffRun(TRivuvezDB &db, int billKey, int runKey)
{
    Change(db, [&] {
        if (LockedBillRun(db, billKey) != runKey)
            throw RefusalError(BillNotOnRunText());
        // Written as 0 rather than NULL; LockedBillRun reads either one back as "no run".
        Exec(db, QStringLiteral("UPDATE ADISYON SET SIPDAGITIMID=0 WHERE FISCOUNTER=?"), {billKey});
    });
}

bool RecalculateRun(TDDSet &runs)
{
    if (!runs.Active() || runs.IsEmpty())
        return false;
    try {
        TRivuvezDB &db = dbaccess::Require(runs.Connection());
        ScopedTransaction transaction(db);
        // The run as stored, locked: another workstation's return or total
        // meanwhile is taken over, not written over.
        if (!runs.RebaseRecord(db.LockRowsClause()))
            throw RefusalError(RunGoneText());
        // The run's bills of the day and those the day close moved to the
        // archive: an earlier day's run keeps the total of its bills.
        double total = 0.0;
        for (const QString &table : {QStringLiteral("ADISYON"), QStringLiteral("FISARSIV")}) {
            QString err;
            const QString statement = QStringLiteral("SELECT SUM(TOPLAM) FROM ") + table + QStringLiteral(" WHERE SIPDAGITIMID=?");
            auto q = TDDSet::RunBound(db, statement, {runs.AsInteger(QStringLiteral("SIPDAGITIMID"))}, &err);
            if (!q)
                throw SqlError(err, statement, QStringLiteral("adding up a delivery run"));
            if (q->next())
                total += q->value(0).toDouble();
        }
        if (runs.GetState() == TDDSet::dsBrowse && !runs.Edit())
            throw AbortOperation();
        // Rounded to cents, for example 10.006 → 1000.6 → 1001 → 10.01.
        runs.SetValue(QStringLiteral("TOPLAM"), qRound64(total * 100) / 100.0);
        if (!runs.Post())
            throw AbortOperation();
        transaction.Commit();
        return true;
    } catch (const RefusalError &) {
        // The run as shown is given up; the window reports why.
        if (runs.GetState() != TDDSet::dsBrowse)
            runs.Cancel();
        throw;
    } catch (const AbortOperation &) {
    }
    return false;
}

bool ReturnRun(TDDSet &runs, const QTime &now)
{
    if (!runs.Active() || runs.IsEmpty())
        return false;
    // A run that already has a return time counts as done: nothing is locked or written.
    if (!runs.IsNull(QStringLiteral("BITISSAAT")))
        return true;
    try {
        TRivuvezDB &db = dbaccess::Require(runs.Connection());
        ScopedTransaction transaction(db);
        // Only a browsed record is read again; a record already in edit keeps its typed values, so
        // the return time is checked once more below.
        if (runs.GetState() == TDDSet::dsBrowse && !runs.RebaseRecord(db.LockRowsClause()))
            throw RefusalError(RunGoneText());
        if (!runs.IsNull(QStringLiteral("BITISSAAT")))
            throw RefusalError(RunReturnedText());
        if (runs.GetState() == TDDSet::dsBrowse && !runs.Edit())
            throw AbortOperation();
        // Seconds are dropped, so 14:05:37 is stored as 14:05.
        runs.SetValue(QStringLiteral("BITISSAAT"), QTime(now.hour(), now.minute()));
        if (!runs.Post())
            throw AbortOperation();
        transaction.Commit();
        return true;
    } catch (const SqlError &) {
        // The return as typed is given up; the window reports why.
        if (runs.GetState() != TDDSet::dsBrowse)
            runs.Cancel();
        throw;
    } catch (const AbortOperation &) {
    }
    // Reached after an AbortOperation from Edit or Post: any edit that is still open is cancelled
    // and false is returned.
    if (runs.GetState() != TDDSet::dsBrowse)
        runs.Cancel();
    return false;
}

}  // namespace delivery
