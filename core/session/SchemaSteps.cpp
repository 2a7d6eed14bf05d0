/*
 * Runs the one-time delivery-run table step: it skips when its flag is set, creates the table from
 * the catalogue when absent, then marks it done.
 */
#include "core/session/SchemaSteps.h"

#include "core/session/SchemaBuilder.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"

namespace schema {

bool RunDeliveryRunTableStep(TRivuvezDB &db, QString *error)
{
    const QString section = QStringLiteral("Sistem"), key = QStringLiteral("33082007 tarihli guncelleme yapildi");
    if (ReadParam(section, key, QStringLiteral("0")) != QLatin1String("0"))
        return true;
    const QString name = QStringLiteral("SIPDAGITIM");
    bool ok = true;
    if (!TableExists(db, name)) {
        if (const Table *t = FindTable(name))
            ok = ExecuteDdl(db, CreateTableText(*t, db.IsServer()), error);
    }
    // The table is checked again instead of using ok, so a table already present also sets the
    // flag, while a failed create leaves it "0".
    if (TableExists(db, name))
        WriteConfig(section, key, QStringLiteral("1"));
    return ok;
}

}  // namespace schema
