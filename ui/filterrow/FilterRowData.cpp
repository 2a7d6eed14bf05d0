/*
 * Holds helpers shared by the filter-row window's parts: checking a data set's state, mapping a
 * table's column to its catalogue type, and opening a data set for a while and then closing it
 * again. OpenForUse and CloseUnlessWasOpen are meant to be used as a pair around one use.
 */
#include "ui/filterrow/FilterRowData.h"

#include "core/session/Messages.h"
#include "core/session/TDDSet.h"

namespace filterrow {

bool IsEditing(const TDDSet *ds)
{
    // A null data set counts as not editing.
    return ds && (ds->GetState() == TDDSet::dsEdit || ds->GetState() == TDDSet::dsInsert);
}

bool IsDateKind(schema::ColType t)
{
    return t == schema::ColType::Date || t == schema::ColType::DateTime;
}

QString BareTableName(QString table)
{
    table = table.trimmed();
    // Brackets are removed anywhere in the name, so " [CARI] " becomes "CARI".
    table.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return table;
}

schema::ColType CatalogueType(const QString &table, const QString &column)
{
    if (const schema::Table *t = schema::FindTable(BareTableName(table)))
        if (const schema::Column *c = schema::FindColumn(*t, column))
            return c->type;
    // An unknown table or column falls back to text.
    return schema::ColType::Text;
}

QString NotConnected(const QString &what)
{
    return what + QStringLiteral(" bu programa bağlı değil.");
}

void OpenForUse(TDDSet *ds, bool *wasOpen)
{
    *wasOpen = ds && ds->Active();
    QString err;
    if (ds && !ds->Active() && !ds->Open(&err))
        ShowInfo(err);
}

void CloseUnlessWasOpen(TDDSet *ds, bool wasOpen)
{
    // Only a data set that this pair opened is closed; a pending edit or insert is cancelled
    // first.
    if (ds && !wasOpen && ds->Active()) {
        if (IsEditing(ds))
            ds->Cancel();
        ds->Close();
    }
}

}  // namespace filterrow
