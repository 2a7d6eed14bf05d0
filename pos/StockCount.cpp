/*
 * Records a stock count for the current row of a product list, written as a change to the stored
 * KALAN so that sales made meanwhile stay taken off. The keypad and typed input (Digit, Clear,
 * Step, SetText) go through edit(), which reads the row again before editing so that its original
 * value is the stock as stored now. A failed read is held and raised only after the new count is
 * set. store() hands the original and typed values to StoreStockCount, cancels the edit rather
 * than posting it, and reads the row again. Next and Prior store first and move only if that
 * succeeds.
 */
#include "pos/StockCount.h"

#include "core/session/DbAccess.h"
#include "core/session/Messages.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"

namespace {
const QString kCount = QStringLiteral("KALAN");
}

void StoreStockCount(TRivuvezDB &db, const QString &productCode, const QVariant &shown, const QVariant &counted)
{
    ScopedTransaction t(db);
    QString err;
    int rows = 0;
    bool ok;
    // An empty count empties KALAN instead of adding a difference.
    if (counted.isNull() || !counted.isValid()) {
        ok = db.Execute(QStringLiteral("UPDATE URUN SET KALAN=NULL WHERE KODU=?"), &err, 0, &rows, {productCode});
    } else {
        // Example: shown 10, counted 7, and a sale of 2 meanwhile left KALAN at 8; the update adds
        // 7-10=-3, giving 5.
        const double before = shown.isNull() ? 0.0 : shown.toDouble();
        ok = db.Execute(QStringLiteral("UPDATE URUN SET KALAN=COALESCE(KALAN,0)+? WHERE KODU=?"), &err, 0, &rows,
                        {counted.toDouble() - before, productCode});
    }
    if (!ok)
        throw SqlError(err);
    // No row changed means no product has this code; the throw leaves the transaction uncommitted.
    if (rows == 0)
        throw SqlError(QStringLiteral("Ürün bulunamadı: ") + productCode);
    // Who counted what, with the count.
    auto number = [](const QVariant &v) {
        return v.isNull() || !v.isValid() ? QStringLiteral("boş") : QString::number(v.toDouble(), 'g', 12);
    };
    WriteAuditLogInChange(db, QStringLiteral("URUN"), productCode, QStringLiteral("STOK SAYIM"),
                          QStringLiteral("KALAN ") + number(shown) + QStringLiteral(" -> ") + number(counted));
    // Commit comes after the LOG row, so the stock and its log are written together.
    t.Commit();
}

std::optional<SqlError> StockCount::reread()
{
    try {
        m_menu.RefreshRecord();
    } catch (const SqlError &e) {
        return e;
    }
    return std::nullopt;
}

std::optional<SqlError> StockCount::edit()
{
    // A count already under way is not read again, so its starting value stays put.
    if (m_menu.GetState() != TDDSet::dsBrowse)
        return std::nullopt;
    // The count starts from the stock as stored now, not as read when the
    // list opened: what was sold before the count is not counted again.
    std::optional<SqlError> stale = reread();
    m_menu.Edit();
    return stale;
}

QVariant StockCount::Count() const
{
    return m_menu.Value(kCount);
}

bool StockCount::Pending() const
{
    return m_menu.GetState() != TDDSet::dsBrowse;
}

namespace {

// Raises the failed read once the change it came with is made.
void RaiseAfter(const std::optional<SqlError> &failure)
{
    if (failure)
        throw *failure;
}

}  // namespace

void StockCount::Digit(const QString &caption)
{
    const std::optional<SqlError> stale = edit();
    const QVariant v = m_menu.Value(kCount);
    // Example: a count of 12 followed by "00" gives "1200", which is 1200; an empty count followed
    // by "5" gives 5.
    QString text = v.isNull() ? QString() : QString::number(v.toDouble(), 'g', 15);
    text += caption;
    m_menu.SetValue(kCount, text.toDouble());
    RaiseAfter(stale);
}

void StockCount::Clear()
{
    const std::optional<SqlError> stale = edit();
    m_menu.SetValue(kCount, QVariant());
    RaiseAfter(stale);
}

void StockCount::Step(int delta)
{
    const std::optional<SqlError> stale = edit();
    const QVariant v = m_menu.Value(kCount);
    m_menu.SetValue(kCount, (v.isNull() ? 0.0 : v.toDouble()) + delta);
    RaiseAfter(stale);
}

bool StockCount::SetText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        Clear();
        return true;
    }
    bool ok = false;
    // A comma is taken as the decimal point: "2,5" gives 2.5.
    const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        return false;
    // The edit starts only after the text has parsed, so bad input leaves the row as it was.
    const std::optional<SqlError> stale = edit();
    m_menu.SetValue(kCount, v);
    RaiseAfter(stale);
    return true;
}

std::optional<SqlError> StockCount::store()
{
    if (m_menu.GetState() == TDDSet::dsBrowse)
        return std::nullopt;
    const QString code = m_menu.AsString(QStringLiteral("KODU"));
    StoreStockCount(dbaccess::Require(m_menu.Connection()), code, m_menu.OldValue(kCount), m_menu.Value(kCount));
    // The row is cancelled, not posted; the stored value shows after the read again.
    m_menu.Cancel();
    return reread();
}

void StockCount::Store()
{
    RaiseAfter(store());
}

void StockCount::Next()
{
    const std::optional<SqlError> stale = store();
    m_menu.Next();
    RaiseAfter(stale);
}

void StockCount::Prior()
{
    const std::optional<SqlError> stale = store();
    m_menu.Prior();
    RaiseAfter(stale);
}
