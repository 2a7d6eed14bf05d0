/*
 * Carries out the screen-free operations of the generic data windows on a TDDSet and, where
 * needed, its TRivuvezDB connection. TakeCopy collects the field values a copy may take, and
 * InsertCopy replays them into a new row. DeleteRowsChecked locks and rereads every chosen row
 * inside one transaction before deleting any of them. It turns foreign-key refusals into a message
 * naming the referring table through ReferencingTable. The remaining functions mostly build
 * condition and status text from strings and the current row; TabCaptions alone runs a statement.
 */
#include "grid/RecordOps.h"

#include "core/sql/DbError.h"
#include "core/session/Messages.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "core/sql/Transaction.h"

#include <QLocale>
#include <QRegularExpression>

namespace recordops {

namespace {

// Fields past the 256th are never copied, whatever they hold.
constexpr int kMaxCopiedFields = 256;

bool IsCalculated(const TDDSet &ds, const QString &field)
{
    for (const TCalcFieldDef &c : ds.CalcFields)
        if (c.name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The checks run in order: calculated or null, then a name that is exactly "ID" or contains
// "OTOID", then the auto-increment type, then a first field whose name contains "ID". So "STOKID"
// is skipped at index 0 but copied at index 3.
bool Copied(const TDDSet &ds, int f)
{
    const QString name = ds.FieldName(f);
    const QString upper = name.toUpper();
    if (IsCalculated(ds, name) || ds.Value(f).isNull())
        return false;
    if (upper == QLatin1String("ID") || upper.contains(QLatin1String("OTOID")))
        return false;
    if (ds.FieldType(f) == schema::ColType::AutoInc)
        return false;
    if (f == 0 && upper.contains(QLatin1String("ID")))
        return false;
    return true;
}

// Whitespace-only text counts as empty, so "  " fails a required check just as null does.
bool IsEmptyValue(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

QString Upper(const QString &s)
{
    // The Turkish locale uppercases "i" to dotted "İ", so typed captions compare in Turkish
    // casing.
    return QLocale(QLocale::Turkish, QLocale::Turkey).toUpper(s);
}

// One rule of the branch filter for a list of codes.
struct BranchRule {
    QString likeText;   // KSKODU / SKODU conditions joined by OR
    QString codeText;   // SUBEID / SUBEKODU condition
};

// Builds both kinds of condition for a comma-separated code list, each only for columns the list
// has. likeText ORs the ListLikeFilter of KSKODU and SKODU. codeText uses BranchCodeFilter when
// SUBEID exists; otherwise it quotes the codes into a SUBEKODU IN list. SUBEID alone gives a code
// condition only when a branch is required.
BranchRule RuleFor(const BranchInputs &in, const QString &codes)
{
    BranchRule r;
    for (const char *column : {"KSKODU", "SKODU"}) {
        if (!in.hasColumn(QLatin1String(column)))
            continue;
        const QString t = ListLikeFilter(codes, QLatin1String(column));
        if (!t.isEmpty())
            r.likeText = r.likeText.isEmpty() ? t : r.likeText + QStringLiteral(" OR ") + t;
    }
    const bool hasId = in.hasColumn(QStringLiteral("SUBEID"));
    if (in.hasColumn(QStringLiteral("SUBEKODU")) || (hasId && in.branchRequired)) {
        if (hasId) {
            r.codeText = BranchCodeFilter(codes);
        } else {
            // The list names its branch by code only.
            QStringList quoted;
            for (const QString &c : codes.split(QLatin1Char(','), Qt::SkipEmptyParts))
                quoted << SQLQuote(c.trimmed());
            // A list with no codes, such as ",,", splits to nothing and gives " 1=1 ", which keeps
            // every row.
            r.codeText = quoted.isEmpty() ? QStringLiteral(" 1=1 ")
                                          : QStringLiteral(" (SUBEKODU IN (") + quoted.join(QLatin1Char(',')) +
                                                QStringLiteral(")) ");
        }
    }
    return r;
}

// Joins with AND; a side made of OR-ed conditions keeps its meaning in parentheses.
QString AndJoin(const QString &a, const QString &b)
{
    // Example: "X OR Y" and "Z" give "(X OR Y) AND Z"; only a side containing " OR " is wrapped.
    auto wrap = [](const QString &t) {
        return t.contains(QLatin1String(" OR ")) ? QStringLiteral("(") + t + QStringLiteral(")") : t;
    };
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return wrap(a) + QStringLiteral(" AND ") + wrap(b);
}

}  // namespace

// ---- Copy ----------------------------------------------------------------------------------

CopiedValues TakeCopy(const TDDSet &ds)
{
    CopiedValues c;
    // An inactive or empty set yields empty lists, so InsertCopy then only inserts a blank record.
    if (!ds.Active() || ds.IsEmpty())
        return c;
    const int n = qMin(ds.FieldCount(), kMaxCopiedFields);
    for (int f = 0; f < n; ++f) {
        if (!Copied(ds, f))
            continue;
        c.fields << ds.FieldName(f);
        c.values << ds.Value(f);
    }
    return c;
}

bool InsertCopy(TDDSet &ds, const CopiedValues &copy)
{
    if (!ds.Insert())
        return false;
    // Names and values pair up by index; TakeCopy appends both together, which keeps the two lists
    // the same length.
    for (int i = 0; i < copy.fields.size(); ++i)
        ds.SetValue(copy.fields.at(i), copy.values.at(i));
    return true;
}

// ---- Required fields ------------------------------------------------------------------------

QString RequiredFieldsMessage(const TDDSet &ds, const QStringList &required,
                              const std::function<QString(const QString &)> &label)
{
    // Only the first empty required field is reported, so the order of `required` decides which
    // message the user sees.
    for (const QString &name : required) {
        const int f = ds.FindField(name);
        if (f < 0)
            continue;
        if (!IsEmptyValue(ds.Value(f)))
            continue;
        return TDDSet::RequiredText(label ? label(ds.FieldName(f)) : ds.FieldName(f));
    }
    return QString();
}

// ---- Delete -------------------------------------------------------------------------------------

QString ReferencedRowText(const QString &table)
{
    return QStringLiteral("Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: ") + table;
}

// Two sources are tried in order. The first is the last failure's engine text, when that failure
// is a foreign-key error naming a table other than the deleted one. The second is the driver's
// catalogue statement, whose first row and column is taken with double quotes removed. A found
// name is upper-cased; a failed query or no row gives empty.
QString ReferencingTable(TRivuvezDB &db, const QString &table)
{
    // Where the engine names the referring table in its own text, that one.
    const dberror::Error &last = db.LastFailure();
    if (last.kind == dberror::Kind::ForeignKey) {
        const QString found = db.Driver().ReferringTableInMessage(last.engineText);
        if (!found.isEmpty() && found.compare(table, Qt::CaseInsensitive) != 0)
            return found.toUpper();
    }
    const QString sql = db.Driver().ReferringTablesStatement(table);
    QString err;
    auto q = db.Run(sql, &err);
    if (!q || !q->next())
        return QString();
    QString name = q->value(0).toString();
    name.remove(QLatin1Char('"'));
    return name.toUpper();
}

bool DeleteCurrent(TDDSet &ds)
{
    try {
        return ds.Delete();
    } catch (const SqlError &e) {
        TRivuvezDB *db = ds.Connection();
        // Only a SqlError whose text equals the recorded foreign-key failure is translated; any
        // other error is rethrown unchanged. Brackets are stripped so the table name matches
        // catalogue names.
        if (db && db->LastFailure().kind == dberror::Kind::ForeignKey &&
            e.message() == dberror::Text(db->LastFailure()))
            throw SqlError(ReferencedRowText(ReferencingTable(*db, ds.TableNameFind().remove(QLatin1Char('[')).remove(QLatin1Char(']')))));
        throw;
    }
}

QString ChangedRowsText()
{
    return TDDSet::LostUpdateText() + QStringLiteral(" Hiçbir satır silinmedi.");
}

namespace {

bool SameStored(const QVariant &a, const QVariant &b)
{
    // A null matches only a null. Other values match when equal as variants or as strings, so
    // integer 5 and string "5" count as the same stored value.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b || a.toString() == b.toString();
}

// The current row's values as read, then as stored now (locked): false when
// the row is gone or any stored column differs.
bool RowUnchanged(TDDSet &ds, TRivuvezDB &db)
{
    QVariantList before;
    for (int f = 0; f < ds.FieldCount(); ++f)
        before << ds.Value(f);
    // RebaseRecord rereads the current row with the connection's lock clause; a failure means the
    // row can no longer be read and counts as changed.
    if (!ds.RebaseRecord(db.LockRowsClause()))
        return false;
    for (int f = 0; f < ds.FieldCount(); ++f)
        if (!IsCalculated(ds, ds.FieldName(f)) && !SameStored(before.at(f), ds.Value(f)))
            return false;
    return true;
}

}  // namespace

int DeleteRowsChecked(TDDSet &ds, QList<int> rows)
{
    if (!ds.Active() || ds.IsEmpty())
        return 0;
    // Pending edits or inserts are cancelled first, so row numbers refer to stored rows.
    if (ds.GetState() != TDDSet::dsBrowse)
        ds.Cancel();
    TRivuvezDB *db = ds.Connection();
    if (!db)
        throw SqlError(QStringLiteral("Veritabanı bağlantısı yok."));
    if (rows.isEmpty())
        rows = {ds.RecNo()};
    // The rows are sorted descending and deduplicated, so {2,5,2} becomes {5,2}. Deleting from the
    // highest row down keeps the lower row numbers pointing at the same rows.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    int deleted = 0;
    try {
        ScopedTransaction t(*db);
        // This first pass checks every row before any delete, so a single changed row aborts the
        // whole batch with nothing removed.
        for (int row : std::as_const(rows)) {
            if (row < 0 || row >= ds.RecordCount())
                continue;
            ds.SetRecNo(row);
            // If SetRecNo lands on a different row, that is treated the same as a changed row.
            if (ds.RecNo() != row || !RowUnchanged(ds, *db))
                throw SqlError(ChangedRowsText());
        }
        const QString table = ds.TableNameFind().remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        for (int row : std::as_const(rows)) {
            if (row < 0 || row >= ds.RecordCount())
                continue;
            ds.SetRecNo(row);
            bool done = false;
            try {
                // A refused statement takes back only its own save point: the
                // transaction still answers the question below.
                ScopedTransaction one(*db);
                done = ds.Delete();
                one.Commit();
            } catch (const SqlError &e) {
                if (db->LastFailure().kind == dberror::Kind::ForeignKey && e.message() == dberror::Text(db->LastFailure()))
                    throw SqlError(ReferencedRowText(ReferencingTable(*db, table)));
                throw;
            }
            // A delete that returns false without an error also aborts the batch before the outer
            // commit.
            if (!done)
                throw SqlError(QStringLiteral("Satır silinemedi. Hiçbir satır silinmedi."));
            ++deleted;
        }
        // The commit is reached only after every delete has succeeded.
        t.Commit();
    } catch (...) {
        // The rows shown are the rows stored: what this attempt removed from
        // memory (or found changed) is read again.
        ds.Close();
        QString err;
        // The reopen's own error is ignored; the original exception is what propagates.
        ds.Open(&err);
        throw;
    }
    return deleted;
}

// ---- Titles -------------------------------------------------------------------------------------

QString ExpandTitle(const QString &title, const TDDSet &ds)
{
    QString out;
    qsizetype i = 0;
    const qsizetype n = title.size();
    // Example: "Account :CODE list" with CODE showing "C01" gives "Account C01 list". The scan
    // stops on the blank after the name, so that blank is copied; a lone ":" or an unknown name
    // drops only the reference.
    while (i < n) {
        const QChar c = title.at(i);
        if (c != QLatin1Char(':')) {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && title.at(j) != QLatin1Char(' '))
            ++j;
        const QString name = title.mid(i + 1, j - i - 1);
        const int f = name.isEmpty() || !ds.Active() ? -1 : ds.FindField(name);
        if (f >= 0)
            out += ds.DisplayText(ds.RecNo(), f);
        i = j;
    }
    return out;
}

// ---- Tabs -----------------------------------------------------------------------------------------

QStringList TabCaptions(TRivuvezDB *db, const QString &tabField, const QString &tabSql, const QString &tabs)
{
    QStringList captions;
    if (tabField.trimmed().isEmpty())
        return captions;
    // tabSql takes precedence over tabs. Each query row's first column becomes a caption prefixed
    // "&n ", where n counts from 1 after the "&0 HEPSI" tab.
    if (!tabSql.trimmed().isEmpty()) {
        TDDSet *raw = nullptr;
        // The window's own statement, written by a user: read as typed SQL.
        const bool rows = typedsql::OpenNewForReading(raw, tabSql, db);
        std::unique_ptr<TDDSet> ds(raw);
        // A failed open or no rows gives no tabs at all, not even the all tab.
        if (!rows)
            return captions;
        captions << QStringLiteral("&0 HEPSI");
        int i = 0;
        for (ds->First(); !ds->Eof(); ds->Next())
            captions << QLatin1Char('&') + QString::number(++i) + QLatin1Char(' ') + ds->DisplayText(ds->RecNo(), 0);
        return captions;
    }
    if (tabs.trimmed().isEmpty())
        return captions;
    captions << QStringLiteral("&0 HEPSI");
    // Any line-end style splits the text. Blank lines are dropped, and the other lines are used
    // exactly as written, with no "&n " prefix added.
    for (const QString &line : tabs.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        if (!line.isEmpty())
            captions << line;
    return captions;
}

QString TabCondition(const QString &caption, const QString &tabField)
{
    // bare is read from the whole caption before any cutting. Example: "&3 42:: Depot" with field
    // DEPOID cuts to "42", which is numeric, giving DEPOID=42. "&1 ANKARA" gives the field, "=",
    // and "ANKARA" quoted by SQLQuote.
    const bool bare = caption.contains(QLatin1String("::"));
    QString value = caption;
    const qsizetype blank = value.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        value = value.mid(blank + 1);
    qsizetype at = value.indexOf(QLatin1String(":: "));
    if (at >= 0)
        value = value.left(at);
    at = value.indexOf(QLatin1String(": "));
    if (at >= 0)
        value = value.left(at);
    const QString upper = Upper(value);
    if (upper.startsWith(QLatin1String("HEPS")) || upper.startsWith(QLatin1String("ALL")))
        return QString();
    if (tabField.compare(QLatin1String("TARIH"), Qt::CaseInsensitive) == 0) {
        for (const char *fmt : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
            const QDate d = QDate::fromString(value.trimmed(), QLatin1String(fmt));
            if (d.isValid())
                return QStringLiteral("TARIH") + QLatin1Char('=') + SQLDate(d);
        }
        // A TARIH tab whose value parses in none of the three formats gives no condition rather
        // than a quoted string.
        return QString();
    }
    if (bare) {
        bool number = false;
        value.trimmed().toDouble(&number);
        if (number)
            return tabField + QLatin1Char('=') + value.trimmed();
    }
    return tabField + QLatin1Char('=') + SQLQuote(value);
}

// ---- Branch filter ----------------------------------------------------------------------------------

QString BranchFilter(const BranchInputs &in)
{
    QString filter;
    // The box's codes give one rule, with the code condition preferred over the like text. The
    // user's own codes then add both of their conditions with AND, so the result never widens past
    // the user's branches.
    if (in.boxShown) {
        const BranchRule r = RuleFor(in, in.boxCodes);
        filter = r.codeText.isEmpty() ? r.likeText : r.codeText;
    }
    if (!in.userCodes.trimmed().isEmpty()) {
        const BranchRule r = RuleFor(in, in.userCodes);
        filter = AndJoin(filter, r.likeText);
        filter = AndJoin(filter, r.codeText);
    }
    return filter;
}

// ---- Texts ----------------------------------------------------------------------------------------------

QString StateText(const TDDSet &ds)
{
    switch (ds.GetState()) {
    case TDDSet::dsInactive:
        return QStringLiteral("Aktif Değil");
    case TDDSet::dsBrowse:
        return QString();
    case TDDSet::dsEdit:
        return QStringLiteral("Düzelt");
    case TDDSet::dsInsert:
        return QStringLiteral("Yeni Kayıt");
    }
    return QString();
}

QString RecordCounterText(int recNo, qint64 count, bool inserting)
{
    // While inserting, the new row is counted and shown as the last one, so a count of 10 gives
    // "10 / 10". Otherwise recNo is zero-based, so row 0 of 10 shows "1 / 10".
    if (inserting)
        return QStringLiteral("%1 / %2").arg(count).arg(count);
    return QStringLiteral("%1 / %2").arg(recNo + 1).arg(count);
}

QString HistoryFilter(const TDDSet &ds)
{
    // The key is the first field's value as text; an inactive or empty set gives an empty key,
    // which is still quoted into the filter.
    const QString key = ds.Active() && !ds.IsEmpty() ? ds.AsString(ds.FieldName(0)) : QString();
    QString table = ds.TableNameFind();
    table.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    return QStringLiteral("KAYITNO=") + SQLQuote(key) + QStringLiteral(" AND [TABLOADI]=") + SQLQuote(table);
}

QString RightsFilter(const QString &caption)
{
    // Example: caption "Stok" matches FORM equal to the quoted "Stok" or the quoted "Stok Menu".
    return QStringLiteral("(FORM=") + SQLQuote(caption) + QStringLiteral(" OR FORM=") +
           SQLQuote(caption + QStringLiteral(" Menu")) + QLatin1Char(')');
}

}  // namespace recordops
