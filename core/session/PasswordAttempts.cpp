/*
 * Keeps a failure count per workstation and subject in GIRISHATA on the main connection. Failed
 * raises it with one upsert that returns the new count, then writes a LOG row. WaitSeconds turns
 * the stored count and the last failure time into remaining seconds through DelayAfter, and
 * Succeeded deletes the row. Subjects are a kind prefix plus the trimmed, upper-cased code, and
 * the station is the computer name, both cut to their column widths. Errors go to the error log;
 * without a connection each method returns 0 or does nothing.
 */
#include "core/session/PasswordAttempts.h"

#include "core/base/Clock.h"
#include "core/session/Messages.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace pwattempts {

namespace {

constexpr int kFreeFailures = 3;   // failures in a row before the first wait

// One statement adds the failure, also when another process of this
// workstation adds one at the same moment.
const QString kCount = QStringLiteral(
    "INSERT INTO GIRISHATA (ISTASYON,KONU,HATA,SONHATA) VALUES (?,?,1,?) ON CONFLICT (ISTASYON,KONU) "
    "DO UPDATE SET HATA = GIRISHATA.HATA + 1, SONHATA = excluded.SONHATA RETURNING HATA");

TRivuvezDB *Db()
{
    return FSDM ? FSDM->DB : nullptr;
}

QString Station()
{
    return CoreValues.ComputerName.left(50);
}

// Example: Subject("USER", " adm ") gives "USER:ADM", so " adm" and "ADM" share one count.
QString Subject(const char *kind, const QString &code)
{
    return (QLatin1String(kind) + QLatin1Char(':') + code.trimmed().toUpper()).left(250);
}

struct Row {
    bool ok = false;
    int failures = 0;
    // Milliseconds since 1970, stored as a double.
    double last = 0;   // as stored: any number, also one far ahead
};

Row Read(const QString &subject)
{
    Row row;
    TRivuvezDB *db = Db();
    if (!db)
        return row;
    QString err;
    auto q = db->Run(QStringLiteral("SELECT HATA,SONHATA FROM GIRISHATA WHERE ISTASYON=? AND KONU=?"), &err,
                     {Station(), subject});
    // When the read fails, `ok` stays false and the failure count stays 0, so no wait is imposed.
    if (!q) {
        WriteErrorLog(QStringLiteral("GIRISHATA okunamadı: ") + err);
        return row;
    }
    row.ok = true;
    // No row means no failures yet.
    if (q->next()) {
        row.failures = q->value(0).toInt();
        row.last = q->value(1).toDouble();
    }
    return row;
}

}  // namespace

// Examples: 0 to 2 failures wait 0; 3 waits 1; 4 waits 2; 5 waits 4; 12 caps the shift at 9, which
// gives 512, and the result is then capped at 300. Capping the shift also keeps 1 << shift in
// range for huge counts.
int DelayAfter(int failures)
{
    if (failures < kFreeFailures)
        return 0;
    const int shift = qMin(failures - kFreeFailures, 9);
    return qMin(1 << shift, kLongestWaitSeconds);
}

QString WaitText(int seconds)
{
    return QStringLiteral("Çok sayıda hatalı giriş yapıldı. Lütfen %1 saniye sonra tekrar deneyiniz.").arg(seconds);
}

QString UserSubject(const QString &userCode)
{
    return Subject("USER", userCode);
}

QString WaiterSubject(const QString &waiterCode)
{
    return Subject("GARSON", waiterCode);
}

QString WaiterCodeSubject(const QString &currentWaiterCode)
{
    return Subject("GARSON KODU", currentWaiterCode);
}

QString SettingSubject(const QString &section, const QString &key)
{
    return Subject("CONFIG", section.trimmed() + QLatin1Char('/') + key.trimmed());
}

Counter::Counter(std::function<qint64()> clockMs) : m_clock(std::move(clockMs)) {}

qint64 Counter::now() const
{
    return m_clock ? m_clock() : zclock::Now().toMSecsSinceEpoch();
}

int Counter::WaitSeconds(const QString &subject) const
{
    const Row row = Read(subject);
    const qint64 delay = qint64(DelayAfter(row.failures)) * 1000;
    if (delay == 0)
        return 0;
    const qint64 at = now();
    // A failure stored ahead of this workstation's clock (a clock that ran
    // fast and was set right, a row written by hand) counts as now, and is
    // stored so: the wait then ends after its own length, never later.
    if (!(row.last <= double(at)))
        RestartAt(subject, at);
    // Example: a delay of 4000 ms, a last failure at 10000 and now 11500 give a left of 2500,
    // returned as 3 (rounded up). A failure far in the past is raised to at - delay, so left is 0;
    // one stored ahead becomes `at`, so left equals the delay.
    const qint64 last = row.last <= double(at) ? qint64(qMax(row.last, double(at - delay))) : at;
    const qint64 left = qBound<qint64>(0, last + delay - at, delay);
    return int((left + 999) / 1000);
}

void Counter::RestartAt(const QString &subject, qint64 at)
{
    TRivuvezDB *db = Db();
    if (!db)
        return;
    QString err;
    // The condition SONHATA > ? only lowers a value that is still ahead; an earlier time already
    // stored by another process is left unchanged.
    if (!db->Execute(QStringLiteral("UPDATE GIRISHATA SET SONHATA=? WHERE ISTASYON=? AND KONU=? AND SONHATA>?"), &err, 0,
                     nullptr, {double(at), Station(), subject, double(at)}))
        WriteErrorLog(QStringLiteral("GIRISHATA yazılamadı: ") + subject + QStringLiteral(": ") + err);
}

int Counter::Failures(const QString &subject) const
{
    return Read(subject).failures;
}

int Counter::Failed(const QString &subject, const LogTarget &log)
{
    TRivuvezDB *db = Db();
    if (!db)
        return 0;
    int failures = 0;
    QString err;
    {
        // The braces end the cached query's lifetime before the log writes that follow.
        CachedQuery q = db->RunCached(kCount, &err, {Station(), subject, double(now())});
        if (q && q->next())
            failures = q->value(0).toInt();
        else if (err.isEmpty() && q)
            err = q->lastError().text();
    }
    // A count of 0 means nothing was stored; the LOG row is still written, naming count 0.
    if (failures == 0)
        WriteErrorLog(QStringLiteral("GIRISHATA yazılamadı: ") + subject + QStringLiteral(": ") + err);
    WriteAuditLog(log.table, log.record, QStringLiteral("HATALI ŞİFRE"),
                  subject + QStringLiteral(" hatalı giriş ") + QString::number(failures));
    return failures;
}

void Counter::Succeeded(const QString &subject)
{
    TRivuvezDB *db = Db();
    if (!db)
        return;
    QString err;
    if (!db->Execute(QStringLiteral("DELETE FROM GIRISHATA WHERE ISTASYON=? AND KONU=?"), &err, 0, nullptr,
                     {Station(), subject}))
        WriteErrorLog(QStringLiteral("GIRISHATA silinemedi: ") + err);
}

Counter &Process()
{
    // Built on first use with the program clock and shared by every caller.
    static Counter counter;
    return counter;
}

}  // namespace pwattempts
