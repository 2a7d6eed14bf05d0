/*
 * Derives a new product's code and defaults from the products already in its group, and fills a
 * department's price list in a single insert. Each function runs its own statements through the
 * shared database access and throws SqlError when a statement fails. No state is kept between
 * calls, so the functions can be called in any order.
 */
#include "pos/ProductCatalogue.h"

#include "core/session/DbAccess.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"

#include <QList>
#include <QSqlQuery>

#include <utility>

namespace catalogue {

namespace {

using dbaccess::Db;

// The sequence is padded to three digits but never cut: group "10" with 7 gives "10007", and with
// 1000 gives "101000".
QString Code(const QString &group, qint64 sequence)
{
    return group + QString::number(sequence).rightJustified(3, QLatin1Char('0'));
}

}  // namespace

QString NewProductCode(const QString &groupCode)
{
    // Trimmed so that the bound group and the prefix test below match codes that are read back
    // trimmed.
    const QString group = groupCode.trimmed();
    QString err;
    // The group's products; the codes are compared here, where a digit is a digit.
    auto q = TDDSet::RunBound(Db(), QStringLiteral("SELECT KODU FROM URUN WHERE GRUP=?"), {group}, &err);
    if (!q)
        throw SqlError(err);
    // Starting at -1 makes a group without numbered codes begin at sequence 0, which gives "10000"
    // for group "10".
    qint64 highest = -1;
    while (q->next()) {
        const QString code = q->value(0).toString().trimmed();
        if (!code.startsWith(group) || code.size() < group.size() + 3)
            continue;
        const QString digits = code.mid(group.size());
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        // The first-character test keeps signed text such as "-5" or "+5", which toLongLong
        // accepts, out of the sequence. Codes "10000" and "10011" leave highest at 11.
        if (ok && digits.front().isDigit() && n > highest)
            highest = n;
    }
    // Each candidate is checked against every product, not only the group's, so a code held in
    // another group is skipped and the next number is tried. The loop ends only on a free code or
    // a thrown error.
    for (qint64 n = highest + 1;; ++n) {
        const QString code = Code(group, n);
        auto taken = TDDSet::RunBound(Db(), QStringLiteral("SELECT COUNT(*) FROM URUN WHERE KODU=?"), {code}, &err);
        if (!taken || !taken->next())
            throw SqlError(err);
        if (taken->value(0).toInt() == 0)
            return code;
    }
}

ProductDefaults NewProductDefaults(const QString &groupCode)
{
    // d starts with the struct's defaults, which are returned unchanged when no product has both a
    // kind and a place.
    ProductDefaults d;
    QString err;
    auto q = TDDSet::RunBound(Db(), QStringLiteral("SELECT TURU,HYERI FROM URUN WHERE GRUP=? ORDER BY KODU"),
                              {groupCode.trimmed()}, &err);
    if (!q)
        throw SqlError(err);
    // Counted here in code order, so the first of equal counts wins.
    QList<std::pair<QString, int>> seen;
    QList<int> counts;
    while (q->next()) {
        const QString kind = q->value(0).toString().trimmed();
        const int place = q->value(1).toInt();
        // A product without a kind or place says nothing about the group.
        if (kind.isEmpty() || place <= 0)
            continue;
        // counts[i] belongs to seen[i]. A linear search keeps first-seen order, which under ORDER
        // BY KODU is the order of each pair's lowest code.
        const qsizetype at = seen.indexOf(std::pair<QString, int>(kind, place));
        if (at < 0) {
            seen.append({kind, place});
            counts.append(1);
        } else {
            ++counts[at];
        }
    }
    qsizetype best = -1;
    // Only a strictly greater count replaces best, so the earliest pair wins a tie: ("1",2) seen
    // first with 3 products beats ("2",3) with 3.
    for (qsizetype i = 0; i < counts.size(); ++i)
        if (best < 0 || counts.at(i) > counts.at(best))
            best = i;
    if (best >= 0) {
        d.kind = seen.at(best).first;
        d.place = seen.at(best).second;
    }
    return d;
}

QString AddProductsQuestion(const QString &department)
{
    return QStringLiteral("Tüm Ürünler Seçili Olan ") + department +
           QStringLiteral(" Kodlu Departmana Listesine Eklenecektir");
}

int AddAllProductsToDepartment(const QString &department)
{
    // NOT EXISTS rather than NOT IN: a price row without a product must not
    // make every product look priced.
    QString err;
    int affected = 0;
    // The department is bound twice, once as the inserted DEPART and once in the existence test.
    // Products already priced there are skipped, so a second run affects 0 rows.
    if (!Db().Execute(QStringLiteral("INSERT INTO UFIYAT (URUN,FIYAT,DEPART) SELECT KODU,FIYAT,? FROM URUN WHERE KODU IS NOT NULL "
                                     "AND NOT EXISTS (SELECT 1 FROM UFIYAT U2 WHERE U2.DEPART=? AND U2.URUN=URUN.KODU)"),
                      &err, 0, &affected, {department, department}))
        throw SqlError(err);
    return affected;
}

}  // namespace catalogue
