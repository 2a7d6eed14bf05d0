// The stock count ("Bakiye Gir"): the remaining count KALAN of the products of
// the main window's product buttons (the bill module's tMenu), typed product
// after product on a touch keypad.
//
// Sales go on at the other workstations while a product is counted, and each
// sale takes its quantity off KALAN in the database. The count is therefore
// written as the difference between what was counted and what the product
// showed when its count began, in one UPDATE that adds it to the stored
// KALAN: a sale made meanwhile stays taken off. "Sil" stores a count without
// value. tMenu itself is never posted with an absolute KALAN.
#pragma once

#include "core/sql/SqlError.h"

#include <QString>
#include <QVariant>

#include <optional>

class TDDSet;
class TRivuvezDB;

// Adds counted - shown to the stored KALAN of the product (an empty KALAN
// counts as 0), or empties it when `counted` is null, with its LOG row
// ("STOK SAYIM": what was shown and what was counted) in one transaction.
// Throws SqlError; a product that is gone is an error, and so is a LOG row
// that cannot be written (nothing is stored then).
void StoreStockCount(TRivuvezDB &db, const QString &productCode, const QVariant &shown, const QVariant &counted);

class StockCount
{
public:
    explicit StockCount(TDDSet &menu) : m_menu(menu) {}

    // A product's count starts from its stock as stored now, read again. When
    // that read fails the count starts from the stock as listed, the change is
    // still made, and the failure is raised afterwards (SqlError) for the
    // window to report; so is a failed read after a store.

    // The keypad: a digit button appends its caption to the count ("5" on an
    // empty count gives 5, "00" after 12 gives 1200); "Sil" empties it; the
    // arrows add or take 1 (an empty count is 0).
    void Digit(const QString &caption);
    void Clear();
    void Step(int delta);
    // Typed into the "Adet" box; an empty text is no value. False (and the
    // count unchanged) when the text is not a number.
    bool SetText(const QString &text);
    // The count now shown for the current product.
    QVariant Count() const;
    // A count typed and not stored yet.
    bool Pending() const;

    // Stores a pending count of the current product and reads it again as
    // stored. A count that cannot be stored raises SqlError and stays pending.
    void Store();
    // Moves through the products; a pending count is stored first (a failure
    // raises and keeps the product).
    void Next();
    void Prior();

private:
    // The count's edit begun; the failed read of the stored stock, if any.
    std::optional<SqlError> edit();
    // Stores as Store does; the failed read afterwards, if any.
    std::optional<SqlError> store();
    std::optional<SqlError> reread();

    TDDSet &m_menu;
};
