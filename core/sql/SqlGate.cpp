/*
 * Holds the single list of protected tables and columns and turns it into both enforcement paths:
 * the SQLite authorizer decision and the PostgreSQL grant set. Every table check goes through
 * BareTableName, so quotes, brackets, schema prefixes and letter case do not change the outcome.
 * SqliteDecision dispatches on SQLite's action code to ReadDecision and WriteDecision, which
 * return SQLITE_OK, SQLITE_IGNORE or SQLITE_DENY and leave the user-facing reason in why. On the
 * server side WantedFor derives each relation's privileges, and WantedPrivileges and
 * GrantStatements render that same result as comparison lines and as REVOKE/GRANT texts, so the
 * two stay in step.
 */
#include "core/sql/SqlGate.h"

#include <QSet>

#include <sqlite3.h>

#include <algorithm>

namespace sqlgate {

// ---- The protected data --------------------------------------------------------

const QStringList &ProtectedTables()
{
    // Stored bare and upper case because every lookup compares against BareTableName's output.
    static const QStringList t = {QStringLiteral("USER"), QStringLiteral("USERD"), QStringLiteral("CONFIG"),
                                  QStringLiteral("GIRISHATA")};
    return t;
}

bool IsProtectedTable(const QString &table)
{
    // "main.[user]" and user both count as USER here, since BareTableName reduces them to the same
    // name.
    return ProtectedTables().contains(BareTableName(table));
}

const std::vector<ProtectedColumn> &ProtectedColumns()
{
    // Table and column names are upper case to match BareTableName and the upper-cased column in
    // IsProtectedColumn.
    static const std::vector<ProtectedColumn> c = {
        {"GARSON", "GSIFRE"},        // the waiter's PIN (its hash)
        {"SUBELER", "HOTELCONNSTR"}, // a branch database's connection string
        {"TDCONNSTR", "CONNSTR"},    // stored connection strings
        {"TDCONNSTR", "DEFAULTSTR"},
    };
    return c;
}

bool IsProtectedColumn(const QString &table, const QString &column)
{
    const QString t = BareTableName(table);
    // The column is only trimmed and upper-cased; unlike the table it is not unquoted.
    const QString c = column.trimmed().toUpper();
    for (const ProtectedColumn &p : ProtectedColumns())
        if (t == QLatin1String(p.table) && c == QLatin1String(p.column))
            return true;
    return false;
}

QStringList ProtectedColumnsOf(const QString &table)
{
    const QString t = BareTableName(table);
    QStringList out;
    // A table with no entry yields an empty list, which WantedFor reads as a fully open table.
    for (const ProtectedColumn &p : ProtectedColumns())
        if (t == QLatin1String(p.table))
            out << QLatin1String(p.column);
    return out;
}

bool IsWriteProtectedTable(const QString &table)
{
    const QString t = BareTableName(table);
    // Only these two tables are write-protected; reads of them stay allowed.
    return t == QLatin1String("LOG") || t == QLatin1String("LOGLISTESI");
}

QString BareTableName(const QString &name)
{
    // One pass with a small state machine: close holds the character that ends the current quoted
    // run (the same quote, or ] for [), quoted characters are copied verbatim including dots and
    // spaces, an unquoted dot ends a part and unquoted blanks are dropped. For main.'config' the
    // parts are main and config, giving CONFIG.
    QString t = name.trimmed();
    // The last part of a dotted name, each part maybe quoted.
    QStringList parts;
    QString part;
    QChar close;
    for (QChar c : t) {
        if (!close.isNull()) {
            // The opening character also closes the run, so a doubled quote inside a name reads as
            // close-then-reopen and the quote itself is not kept: "a""b" gives AB.
            if (c == close)
                close = QChar();
            else
                part += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('`'))
            close = c;
        else if (c == QLatin1Char('['))
            close = QLatin1Char(']');
        else if (c == QLatin1Char('.')) {
            parts << part;
            part.clear();
        } else if (!c.isSpace())
            part += c;
    }
    // The text after the last dot is always pushed, so a name with no dot gives one part and a
    // trailing dot gives an empty last part, hence an empty result.
    parts << part;
    return parts.last().trimmed().toUpper();
}

// ---- Messages ------------------------------------------------------------------

QString ProtectedText(const QString &table, const QString &column)
{
    // With no column the message names the table, otherwise TABLE.COLUMN, both upper case.
    const QString what = column.isEmpty() ? BareTableName(table) + QStringLiteral(" tablosu")
                                          : BareTableName(table) + QLatin1Char('.') + column.toUpper() +
                                                QStringLiteral(" alanı");
    return QStringLiteral("Bu tablolarla bu islemler yapilamaz: ") + what +
           QStringLiteral(" korunuyor. Kullanıcılar, yetkiler, ayarlar, şifreler ve hatalı şifre kayıtları "
                          "yazılan SQL ile okunamaz ve değiştirilemez.");
}

QString AuditText()
{
    return QStringLiteral("Bu tablolarla bu islemler yapilamaz: LOG (işlem kayıtları) yazılan SQL ile "
                          "değiştirilemez ve silinemez.");
}

QString ReadOnlyText()
{
    return QStringLiteral("Burada yalnız okuyan bir SQL cümlesi (SELECT) çalıştırılabilir; yazılan SQL hiçbir "
                          "kaydı değiştiremez.");
}

QString TimeoutText(int seconds)
{
    return QStringLiteral("Sorgu %1 saniyelik zaman aşımında durduruldu (\"Raporlar\" / \"Zaman Asimi Suresi\"). "
                          "Sorguyu daraltıp tekrar deneyiniz.")
        .arg(seconds);
}

QString NotAllowedText(const QString &what)
{
    return QStringLiteral("Yazılan SQL bunu yapamaz: ") + what + QLatin1Char('.');
}

QString ServerNotReadyText(const QString &why)
{
    return QStringLiteral("Yazılan SQL bu sunucuda çalıştırılmıyor: ") + why +
           QStringLiteral(" Sunucu yöneticisi rolleri README'de anlatıldığı gibi kurmalıdır.");
}

QString InsideTransactionText()
{
    return QStringLiteral("Açık bir işlem varken yazılan SQL çalıştırılamaz; işlem bittikten sonra tekrar deneyiniz.");
}

// ---- SQLite ---------------------------------------------------------------------

namespace {

QString Upper(const char *s)
{
    // SQLite passes NULL in argument slots that do not apply to an action; that becomes an empty
    // string, which matches no list entry.
    return s ? QString::fromUtf8(s).toUpper() : QString();
}

// Functions that read or write files, load code or hand SQLite a pointer.
bool DeniedFunction(const QString &name)
{
    // Compared with the upper-cased name SQLite reports, so any letter case of the call is caught.
    static const QSet<QString> denied = {QStringLiteral("LOAD_EXTENSION"), QStringLiteral("READFILE"),
                                         QStringLiteral("WRITEFILE"),      QStringLiteral("EDIT"),
                                         QStringLiteral("FTS3_TOKENIZER"), QStringLiteral("FTS5_SOURCE_ID")};
    return denied.contains(name);
}

// Tables of the engine itself that show pages or statements.
bool EngineInsideTable(const QString &table)
{
    return table == QLatin1String("SQLITE_DBPAGE") || table == QLatin1String("DBSTAT") ||
           table == QLatin1String("SQLITE_STMT");
}

int Deny(QString *why, const QString &text)
{
    // The reason is written only when the caller gave a place for it; SQLITE_DENY is returned
    // either way.
    if (why)
        *why = text;
    return SQLITE_DENY;
}

// For SQLITE_READ SQLite gives the table in a and the column in b. A protected table is refused
// outright before any column is looked at, and the engine's internal tables are checked last.
int ReadDecision(const char *a, const char *b, QString *why)
{
    const QString table = Upper(a);
    if (IsProtectedTable(table))
        return Deny(why, ProtectedText(table));
    // A protected column reads as NULL (the waiters' list opens with the
    // PINs empty; a condition on them finds nothing).
    if (IsProtectedColumn(table, Upper(b)))
        return SQLITE_IGNORE;
    if (EngineInsideTable(table))
        return Deny(why, NotAllowedText(QStringLiteral("veritabanının iç tablolarını okumak")));
    return SQLITE_OK;
}

int WriteDecision(Profile profile, int action, const char *a, const char *b, QString *why)
{
    // The Read profile refuses every write before the table is even looked at.
    if (profile == Profile::Read)
        return Deny(why, ReadOnlyText());
    const QString table = Upper(a);
    if (IsProtectedTable(table))
        return Deny(why, ProtectedText(table));
    if (IsWriteProtectedTable(table))
        return Deny(why, AuditText());
    // For UPDATE SQLite reports each changed column in b, so only an update that touches a
    // protected column is refused; INSERT and DELETE carry no column and are judged by table
    // alone.
    if (action == SQLITE_UPDATE && IsProtectedColumn(table, Upper(b)))
        return Deny(why, ProtectedText(table, Upper(b)));
    // Any table whose name starts with SQLITE_ is the engine's own and is refused after the
    // business checks.
    if (table.startsWith(QLatin1String("SQLITE_")))
        return Deny(why, NotAllowedText(QStringLiteral("veritabanının iç tablolarını değiştirmek")));
    return SQLITE_OK;
}

}  // namespace

int SqliteDecision(Profile profile, int action, const char *a, const char *b, QString *why)
{
    // The program's own statements skip every check.
    if (profile == Profile::None)
        return SQLITE_OK;
    switch (action) {
    // The tables these statements reach arrive separately as SQLITE_READ actions, so the statement
    // itself is let through.
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        return ReadDecision(a, b, why);
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        return WriteDecision(profile, action, a, b, why);
    // For SQLITE_FUNCTION the function name arrives in b.
    case SQLITE_FUNCTION:
        if (DeniedFunction(Upper(b)))
            return Deny(why, NotAllowedText(QStringLiteral("dosya okuyan ya da kod yükleyen işlev (") +
                                            QString::fromUtf8(b) + QLatin1Char(')')));
        return SQLITE_OK;
    // Refused for every profile but None, so user text cannot begin, end or save-point a
    // transaction.
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return Deny(why, NotAllowedText(QStringLiteral("işlem (transaction) başlatmak ya da bitirmek")));
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return Deny(why, NotAllowedText(QStringLiteral("başka bir veritabanı dosyası bağlamak")));
    case SQLITE_PRAGMA:
        return Deny(why, NotAllowedText(QStringLiteral("PRAGMA ") + QString::fromUtf8(a ? a : "")));
    default:
        // Schema changes (CREATE, DROP, ALTER, REINDEX, ANALYZE, virtual
        // tables) and anything else.
        return Deny(why, NotAllowedText(QStringLiteral("veritabanının yapısını değiştirmek")));
    }
}

// ---- PostgreSQL -----------------------------------------------------------------

QString ReaderRole(const QString &login)
{
    // The login is lower-cased, as the server folds unquoted names; ADMIN gives admin_okur, and
    // WriterRole gives admin_yazar.
    return login.toLower() + QStringLiteral("_okur");
}

QString WriterRole(const QString &login)
{
    return login.toLower() + QStringLiteral("_yazar");
}

namespace {

QString Quoted(const QString &name)
{
    // Double-quotes an identifier and doubles any inner double quote, so names go into GRANT text
    // verbatim, letter case included.
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// What each role may do on one relation: whole-table privileges, and
// privileges on the listed columns only.
struct Wanted {
    QStringList readerTable, writerTable;     // SELECT, INSERT, UPDATE, DELETE
    QStringList readerColumns, writerColumns; // SELECT (and INSERT, UPDATE for the writer) on these
};

// Cases in order: a protected table or a view over protected data gets nothing for either role;
// other views get SELECT only; the audit tables get SELECT for the reader and nothing for the
// writer; tables without protected columns get SELECT for the reader and full read-write for the
// writer; a table with protected columns gets column rights on every other column plus table-level
// DELETE for the writer.
Wanted WantedFor(const ServerRelation &r)
{
    Wanted w;
    // Upper-cased so the upper-case protected lists match the server's lower-case names.
    const QString table = r.name.toUpper();
    if (IsProtectedTable(table) || r.readsProtected)
        return w;
    const QStringList hidden = ProtectedColumnsOf(table);
    if (r.view) {
        // A view runs with its owner's rights: changes through it are never granted.
        w.readerTable << QStringLiteral("SELECT");
        w.writerTable << QStringLiteral("SELECT");
        return w;
    }
    if (IsWriteProtectedTable(table)) {
        w.readerTable << QStringLiteral("SELECT");
        return w;
    }
    if (hidden.isEmpty()) {
        w.readerTable << QStringLiteral("SELECT");
        w.writerTable << QStringLiteral("SELECT") << QStringLiteral("INSERT") << QStringLiteral("UPDATE")
                      << QStringLiteral("DELETE");
        return w;
    }
    // Columns keep their server case in the output; only the comparison is upper case. A garson
    // table with columns id, ad, gsifre gives id and ad.
    for (const QString &c : r.columns)
        if (!hidden.contains(c.toUpper()))
            w.readerColumns << c;
    w.writerColumns = w.readerColumns;
    // DELETE cannot be granted per column in PostgreSQL, so it is given on the whole table.
    w.writerTable << QStringLiteral("DELETE");
    return w;
}

}  // namespace

// Each line reads role|relation|column|PRIVILEGE, the column empty for a table-level right (hence
// the double bar): admin_okur|garson||SELECT, admin_yazar|garson|ad|UPDATE. Sorting makes the
// result independent of relation order, so it can be compared line by line with the server's
// lists.
QStringList WantedPrivileges(const std::vector<ServerRelation> &relations, const QString &reader,
                             const QString &writer)
{
    QStringList out;
    for (const ServerRelation &r : relations) {
        const Wanted w = WantedFor(r);
        for (const QString &p : w.readerTable)
            out << reader + QLatin1Char('|') + r.name + QStringLiteral("||") + p;
        for (const QString &p : w.writerTable)
            out << writer + QLatin1Char('|') + r.name + QStringLiteral("||") + p;
        for (const QString &c : w.readerColumns)
            out << reader + QLatin1Char('|') + r.name + QLatin1Char('|') + c + QStringLiteral("|SELECT");
        for (const QString &c : w.writerColumns)
            for (const char *p : {"SELECT", "INSERT", "UPDATE"})
                out << writer + QLatin1Char('|') + r.name + QLatin1Char('|') + c + QLatin1Char('|') + QLatin1String(p);
    }
    std::sort(out.begin(), out.end());
    return out;
}

QStringList GrantStatements(const std::vector<ServerRelation> &relations, const QString &reader,
                            const QString &writer)
{
    // Both roles lose their rights in one REVOKE per relation.
    const QString both = Quoted(reader) + QStringLiteral(", ") + Quoted(writer);
    QStringList out;
    for (const ServerRelation &r : relations) {
        const QString rel = Quoted(r.name);
        // Taking a table's privileges back takes its columns' with them.
        out << QStringLiteral("REVOKE ALL ON ") + rel + QStringLiteral(" FROM ") + both;
        const Wanted w = WantedFor(r);
        if (!w.readerTable.isEmpty())
            out << QStringLiteral("GRANT ") + w.readerTable.join(QStringLiteral(", ")) + QStringLiteral(" ON ") + rel +
                       QStringLiteral(" TO ") + Quoted(reader);
        if (!w.writerTable.isEmpty())
            out << QStringLiteral("GRANT ") + w.writerTable.join(QStringLiteral(", ")) + QStringLiteral(" ON ") + rel +
                       QStringLiteral(" TO ") + Quoted(writer);
        if (!w.readerColumns.isEmpty()) {
            QStringList cols;
            for (const QString &c : w.readerColumns)
                cols << Quoted(c);
            const QString list = QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(")");
            out << QStringLiteral("GRANT SELECT") + list + QStringLiteral(" ON ") + rel + QStringLiteral(" TO ") +
                       Quoted(reader);
            // The writer gets SELECT, INSERT and UPDATE, each limited to the same column list,
            // matching the three lines per column in WantedPrivileges.
            out << QStringLiteral("GRANT SELECT") + list + QStringLiteral(", INSERT") + list + QStringLiteral(", UPDATE") +
                       list + QStringLiteral(" ON ") + rel + QStringLiteral(" TO ") + Quoted(writer);
        }
    }
    return out;
}

}  // namespace sqlgate
