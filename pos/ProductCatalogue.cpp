#include "ProductCatalogue.h"

#include "DbAccess.h"
#include "SqlError.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TRivuvezDB.h"

#include <QSqlQuery>

namespace catalogue {

namespace {

using dbaccess::Db;

QString Code(const QString &group, qint64 sequence)
{
    return group + QString::number(sequence).rightJustified(3, QLatin1Char('0'));
}

}  // namespace

QString NewProductCode(const QString &groupCode)
{
    const QString group = groupCode.trimmed();
    QString err;
    // The group's products; the codes are compared here, where a digit is a digit.
    auto q = TDDSet::RunBound(Db(), QStringLiteral("SELECT KODU FROM URUN WHERE GRUP=?"), {group}, &err);
    if (!q)
        throw SqlError(err);
    qint64 highest = -1;
    while (q->next()) {
        const QString code = q->value(0).toString().trimmed();
        if (!code.startsWith(group) || code.size() < group.size() + 3)
            continue;
        const QString digits = code.mid(group.size());
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        if (ok && digits.front().isDigit() && n > highest)
            highest = n;
    }
    for (qint64 n = highest + 1;; ++n) {
        const QString code = Code(group, n);
        auto taken = TDDSet::RunBound(Db(), QStringLiteral("SELECT COUNT(*) FROM URUN WHERE KODU=?"), {code}, &err);
        if (!taken || !taken->next())
            throw SqlError(err);
        if (taken->value(0).toInt() == 0)
            return code;
    }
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
    if (!Db().Execute(QStringLiteral("INSERT INTO UFIYAT (URUN,FIYAT,DEPART) SELECT KODU,FIYAT,? FROM URUN WHERE KODU IS NOT NULL "
                                     "AND NOT EXISTS (SELECT 1 FROM UFIYAT U2 WHERE U2.DEPART=? AND U2.URUN=URUN.KODU)"),
                      &err, 0, &affected, {department, department}))
        throw SqlError(err);
    return affected;
}

}  // namespace catalogue
