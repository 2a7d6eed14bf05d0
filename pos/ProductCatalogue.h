// The product catalogue's rules, without windows: the code of a new product
// in the product editor ("Ürün Giriş") and the department price list's
// "&Ürünleri Ekle" (every product without a price row in the department gets
// one with its list price).
#pragma once

#include <QString>

class TRivuvezDB;

namespace catalogue {

// The code of a new product of a group: the group's code followed by a
// sequence of at least three digits ("10" gives "10000", "10011",
// "101000"). The sequence is one more than the highest sequence of the
// group's products whose code is the group code followed by digits, so a
// deleted product never makes the next one take an existing code; a code
// that another product already has (moved from another group, typed by hand)
// is passed over. Throws SqlError.
QString NewProductCode(const QString &groupCode);

// What a new product of a group takes from the group: the kind (TURU: "1"
// food, "2" drink, other values the rest, which the bill totals as alcohol)
// and the preparation place (HYERI, the print group of the order printers)
// that most of the group's products have (of equal counts, the one of the
// lowest product code); in a group without products, food prepared at place
// 1. A new product is on the summary menu and active (ADI4 and ADI5 "1"), so
// it has its button whether "Özet" and "Aktif" are on or not. Throws SqlError.
struct ProductDefaults {
    QString kind = QStringLiteral("1");
    int place = 1;
    QString summary = QStringLiteral("1");
    QString active = QStringLiteral("1");
};
ProductDefaults NewProductDefaults(const QString &groupCode);

// The question of "&Ürünleri Ekle".
QString AddProductsQuestion(const QString &department);
// Adds a price row in the department for every product that has none, with
// the product's list price, in one statement. A second run adds nothing; a
// price row without a product (an old NULL row) does not stop it. Returns the
// number of rows added; throws SqlError.
int AddAllProductsToDepartment(const QString &department);

}  // namespace catalogue
