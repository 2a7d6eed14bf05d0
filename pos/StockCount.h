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

#include <QString>
#include <QVariant>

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

    // Stores a pending count of the current product and reads it again as
    // stored. True when nothing was pending or the count was stored; on a
    // failure the error has been shown and the count is still pending.
    bool Store();
    // Moves through the products; a pending count is stored first (a failure
    // keeps the product).
    bool Next();
    bool Prior();

private:
    void edit();

    TDDSet &m_menu;
};
