// Many products at once for the list tests and the benchmark: `count` rows of
// URUN written by one statement of the engine (names repeat every 1,000 rows,
// so the list's order has ties that its key breaks).
#pragma once

#include "core/session/SchemaBuilder.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"

#include <QString>

namespace testenv {

inline bool SeedProducts(int count, QString *error)
{
    TRivuvezDB &db = *FSDM->DB;
    const QString n = QString::number(count);
    const QString sql =
        db.IsServer()
            ? QStringLiteral("INSERT INTO urun (kodu, adi, grup, fiyat, kalan, hyeri) SELECT 'U' || lpad(i::text, 7, '0'), "
                             "'Ürün ' || lpad((i % 1000)::text, 4, '0'), 'G' || (i % 20), (i % 500) + 0.5, i % 7, 1 + i % 4 "
                             "FROM generate_series(1, ") + n + QStringLiteral(") AS s(i)")
            : QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ") + n +
                  QStringLiteral(") INSERT INTO \"URUN\" (\"KODU\", \"ADI\", \"GRUP\", \"FIYAT\", \"KALAN\", \"HYERI\") "
                                 "SELECT printf('U%07d', i), printf('Ürün %04d', i % 1000), 'G' || (i % 20), "
                                 "(i % 500) + 0.5, i % 7, 1 + i % 4 FROM s");
    return schema::ExecuteDdl(db, sql, error);
}

}  // namespace testenv
