#include "core/session/Counters.h"

#include "core/session/Messages.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <optional>

namespace counters {

namespace {

// A null number counts as 0, so it can never stall a counter.
const QString kDraw = QStringLiteral(
    "UPDATE SAYACLAR SET SIRANO = COALESCE(SIRANO,0) + 1 WHERE [TABLENAME] = ? RETURNING SIRANO - 1");
// First use: the row is made with the number after the one handed out; when
// another workstation made it first, the draw goes on from its row.
const QString kFirstDraw = QStringLiteral(
    "INSERT INTO SAYACLAR ([TABLENAME],SIRANO) VALUES (?,?) ON CONFLICT ([TABLENAME]) "
    "DO UPDATE SET SIRANO = COALESCE(SAYACLAR.SIRANO,0) + 1 RETURNING SIRANO - 1");

bool RunDraw(TRivuvezDB &db, const QString &statement, const QVariantList &values, int &number, QString &error)
{
    CachedQuery q = db.RunCached(statement, &error, values);
    if (!q)
        return false;
    const bool got = q->next();
    if (got) {
        number = q->value(0).toInt();
    } else if (q->lastError().isValid()) {
        // A statement that failed is not a counter without a row.
        const QSqlError e = q->lastError();
        const QSqlDatabase d = db.Database();
        const bool lost = TRivuvezDB::IsConnectionLost(e, d) || !d.isOpen();
        error = db.FailureText(e, statement, lost);
        q.reset();
        if (lost)
            db.MarkConnectionLost();
        return false;
    }
    q->finish();
    return got;
}

// The error of a failed draw. A failure that says nothing about the counter
// (a full disk, a read-only or busy database, a lost connection) is passed on
// as it is; only the counter's own faults ask for its repair.
SqlError DrawError(const TRivuvezDB &db, const QString &message)
{
    if (message.startsWith(TRivuvezDB::ConnectionLostPrefix()) || dberror::IsEnvironmental(db.LastFailure().kind))
        return SqlError(message);
    return SqlError(DrawErrorText(message));
}

}  // namespace

QString DrawErrorText(const QString &message)
{
    return QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(") + message + QLatin1Char(')');
}

int Draw(TRivuvezDB &db, const QString &name, const std::function<int()> &firstNumber)
{
    const dberror::Intent intent(QStringLiteral("sayaç ") + name + QStringLiteral(" çekiliyor"));
    // Where the driver says so the draw takes the write lock first (the file
    // engine); the server's row lock of the UPDATE is enough there.
    std::optional<ScopedTransaction> own;
    QString err;
    try {
        if (db.Driver().DrawNeedsTransaction() && db.TransactionDepth() == 0)
            own.emplace(db);
    } catch (const SqlError &e) {
        throw DrawError(db, e.message());
    }
    int number = 0;
    if (!RunDraw(db, kDraw, {name}, number, err)) {
        if (!err.isEmpty())
            throw DrawError(db, err);
        const int first = firstNumber ? firstNumber() : 1;
        if (!RunDraw(db, kFirstDraw, {name, first + 1}, number, err)) {
            if (err.isEmpty())
                throw SqlError(DrawErrorText(QStringLiteral("sayaç satırı yazılamadı")));
            throw DrawError(db, err);
        }
    }
    if (own) {
        try {
            own->Commit();
        } catch (const SqlError &e) {
            throw DrawError(db, e.message());
        }
    }
    return number;
}

int DrawKey(TRivuvezDB &db, const QString &table, const QString &keyField)
{
    return Draw(db, table, [&]() {
        QString err;
        auto q = db.Run(QStringLiteral("SELECT MAX(") + keyField + QStringLiteral(") FROM ") + table, &err);
        if (!q)
            throw DrawError(db, err);
        int k = 1;
        if (q->next() && !q->value(0).isNull())
            k = int(q->value(0).toLongLong()) + 1;
        return k;
    });
}

}  // namespace counters

int NextCounter(const QString &name)
{
    TRivuvezDB *db = FSDM && FSDM->q ? FSDM->q->Connection() : nullptr;
    if (!db)
        throw SqlError(counters::DrawErrorText(TRivuvezDB::NoConnectionText()));
    return counters::Draw(*db, name);
}

int TFSDM::NextCounter(const QString &name)
{
    return ::NextCounter(name);
}

bool RepairCounter(const QString &name, const QString &keyField, const QString &otherTable, const QString &otherKeyField)
{
    TRivuvezDB *db = FSDM ? FSDM->DB : nullptr;
    QString err;
    auto highest = [&](const QString &table, const QString &field, double &m) {
        auto q = db->Run(QStringLiteral("SELECT MAX(") + field + QStringLiteral(") AS SONNO FROM ") + table, &err);
        if (!q)
            return false;
        m = q->next() ? q->value(0).toDouble() : 0;
        return true;
    };
    double m1 = 0, m2 = 0;
    bool ok = db != nullptr;
    if (!db)
        err = TRivuvezDB::NoConnectionText();
    ok = ok && highest(name, keyField, m1) && highest(otherTable, otherKeyField, m2);
    const double m = qMax(m1, m2);
    if (ok) {
        // One statement: the counter moves up to m + 100 but never down, so a
        // number already handed out is never handed out again.
        ok = TDDSet::RunBound(*db,
                              QStringLiteral("INSERT INTO SAYACLAR  ([TABLENAME],SIRANO) VALUES (?,?) "
                                             "ON CONFLICT ([TABLENAME]) DO UPDATE SET SIRANO = "
                                             "CASE WHEN SAYACLAR.SIRANO > excluded.SIRANO THEN SAYACLAR.SIRANO "
                                             "ELSE excluded.SIRANO END"),
                              {name, qint64(m) + 100}, &err) != nullptr;
    }
    if (ok)
        SetStatusText(name + QStringLiteral(" SAYAC BASARIYLA DUZELTILDI : ") + QString::number(m, 'g', 15), 0);
    else
        SetStatusText(name + QStringLiteral(" Tablosunun Sayacı Update Edilemedi; Hata : ") + err, 0);
    return ok;
}
