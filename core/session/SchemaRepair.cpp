/*
 * Repairs and extends a database at run time. CheckTableStructure creates a missing catalogue
 * table and adds missing columns before a data set opens. The *Once functions run named one-time
 * steps (table, column, view) whose "done" flags live in CONFIG. RunOnce wraps each step in a
 * transaction under a shared lock, and RunStepStatement runs each statement in a save point inside
 * that transaction. ParseServerColumns turns server-style column definitions into catalogue
 * columns for tables and columns the catalogue does not know. The rest makes company databases
 * from a script on the server or by copying a template file on the file engine, and copies records
 * between data sets.
 */
#include "core/session/SchemaRepair.h"

#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/SchemaBuilder.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/base/TextCodec.h"
#include "core/sql/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>
#include <optional>

namespace {

// ---- One-time steps ---------------------------------------------------------------

const QString kTableSection = QStringLiteral("Guncelleme YeniTablolar");
// Flags of added columns live in this section, with keys "<table> <column> Eklendi".
const QString kColumnSection = QStringLiteral("Guncelleme YeniAlanlar");
// Flags of created views live in this section, with keys "<view> <version> Olusturuldu".
const QString kViewSection = QStringLiteral("Guncelleme");

// Errors of the steps are shown only when the workstation asks for technical
// messages; otherwise they go to the status bar.
bool TechnicalMessagesOn()
{
    // Only the exact value "1" turns technical messages on; a missing setting reads "0".
    return ReadStationConfig(QStringLiteral("Database Islemleri"), QStringLiteral("Teknik Hata Mesajlarini Uyar"),
                             QStringLiteral("0")) == QLatin1String("1");
}

// The flag as stored, read past the settings cache.
QString StoredFlag(TRivuvezDB &db, const QString &section, const QString &key)
{
    // Reads CONFIG directly inside the caller's transaction; a failed query or a missing row both
    // read as "0".
    QString err;
    auto q = db.Run(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME=? AND SECTIONSTR=? AND KEYNAME=?"), &err,
                    {CoreValues.ProgramName, section, key});
    if (q && q->next())
        return q->value(0).toString();
    return QStringLiteral("0");
}

// Runs one statement of a step in a save point of the step's transaction, so a
// failing statement leaves the transaction usable. Errors are reported as the
// plain (RunSQL) or quiet (RunSQLQuiet) executor reports them. A `native`
// statement is written for the engine (by the schema builder) and does not
// pass the dialect layer.
bool RunStepStatement(const QString &statement, bool loud, bool native = false)
{
    // Assumes FSDM and its DB exist; RunOnce checks this before any step runs.
    TRivuvezDB &db = *FSDM->DB;
    std::optional<ScopedTransaction> savepoint;
    try {
        // Inside RunOnce's transaction the nested ScopedTransaction is the save point. Failing to
        // open it is reported on the status bar only.
        savepoint.emplace(db);
    } catch (const SqlError &e) {
        SetStatusText(e.message(), 0);
        return false;
    }
    QString err;
    try {
        if (native) {
            if (!schema::ExecuteDdl(db, statement, &err))
                throw SqlError(err.isEmpty() ? QStringLiteral("?") : err);
        } else {
            RunSQLRaising(FSDM->q2, statement);
        }
        // Committing releases the save point into the outer transaction, which still decides
        // whether the change stays.
        savepoint->Commit();
        return true;
    } catch (const SqlError &e) {
        err = e.message();
    }
    // Destroying the uncommitted scope rolls back just this statement, leaving earlier statements
    // of the step in place.
    savepoint.reset();  // the failed statement is rolled back with its save point
    if (loud)
        HandleError(err + QStringLiteral(" ") + statement);
    else
        SetStatusText(err, 0);
    return false;
}

// Runs a step once per database: under the lock of the one-time steps and in
// one transaction with its flag. The flag is written "1" only when the step
// succeeded. True when the step ran here and succeeded.
bool RunOnce(const QString &section, const QString &key, const std::function<bool(bool loud)> &step)
{
    if (!FSDM || !FSDM->DB)
        return false;
    // The cached flag answers first: a step already marked done costs no transaction.
    if (ReadParam(section, key, QStringLiteral("0")) != QLatin1String("0"))
        return false;
    const bool loud = TechnicalMessagesOn();
    TRivuvezDB &db = *FSDM->DB;
    QString err;
    bool ok = false;
    try {
        ScopedTransaction transaction(db);
        // The lock is taken inside the transaction and held until it ends, so two stations run a
        // step one after the other.
        if (!schema::TakeSchemaLock(db, schema::kOneTimeStepLock, &err))
            throw SqlError(err);
        // Another workstation may have run it while this one waited for the lock.
        if (StoredFlag(db, section, key) != QLatin1String("0")) {
            // The commit ends the transaction and its lock. The cache is cleared and reread so
            // that it picks up the other station's "1".
            transaction.Commit();
            ClearConfigCache();
            ReadParam(section, key, QStringLiteral("0"));
            return false;
        }
        // A step returning false leaves the flag at "0", so the step is tried again at the next
        // call.
        ok = step(loud);
        if (ok) {
            WriteConfig(section, key, QStringLiteral("1"));
            // The flag is read back from CONFIG: if WriteConfig did not land in this transaction,
            // the step counts as failed and is rolled back.
            ok = StoredFlag(db, section, key) == QLatin1String("1");
        }
        if (ok)
            transaction.Commit();  // a failed step is rolled back by the scope
    } catch (const SqlError &e) {
        ok = false;
        SetStatusText(e.message(), 0);
    }
    // The cache learns the committed flag now, which spares the database the
    // next time the step is asked for.
    ReadParam(section, key, QStringLiteral("0"));
    return ok;
}

// ---- Column definitions in the server's words ----------------------------------

bool ServerType(const QString &word, const QString &size, schema::Column &c)
{
    using schema::ColType;
    // Type words are compared in lower case, so "NVARCHAR" and "nvarchar" map alike.
    const QString w = word.toLower();
    if (w == QLatin1String("int") || w == QLatin1String("integer") || w == QLatin1String("bigint") || w == QLatin1String("long"))
        c.type = ColType::Int;
    else if (w == QLatin1String("smallint") || w == QLatin1String("tinyint") || w == QLatin1String("byte"))
        c.type = ColType::SmallInt;
    else if (w == QLatin1String("bit") || w == QLatin1String("yesno") || w == QLatin1String("logical"))
        c.type = ColType::Flag;
    else if (w == QLatin1String("float") || w == QLatin1String("real") || w == QLatin1String("money") ||
             w == QLatin1String("smallmoney") || w == QLatin1String("decimal") || w == QLatin1String("numeric") ||
             w == QLatin1String("double") || w == QLatin1String("currency"))
        c.type = ColType::Float;
    else if (w == QLatin1String("nvarchar") || w == QLatin1String("varchar") || w == QLatin1String("nchar") ||
             w == QLatin1String("char")) {
        // A size of "max" in any letter case, e.g. nvarchar(max), makes a memo column instead of a
        // text width.
        if (size.compare(QLatin1String("max"), Qt::CaseInsensitive) == 0) {
            c.type = ColType::Memo;
        } else {
            c.type = ColType::Text;
            // A text type without a size gets width 1 (e.g. bare "char"); a size of 0 or one that
            // is not a number is refused.
            c.width = size.isEmpty() ? 1 : size.toInt();
            if (c.width <= 0)
                return false;
        }
    } else if (w == QLatin1String("text") && !size.isEmpty()) {   // Access "Text (n)"
        // Example: "Text (50)" becomes a text column of width 50, while "text" without a size
        // falls through to memo below.
        c.type = ColType::Text;
        c.width = size.toInt();
    } else if (w == QLatin1String("ntext") || w == QLatin1String("text") || w == QLatin1String("memo"))
        c.type = ColType::Memo;
    else if (w == QLatin1String("datetime") || w == QLatin1String("smalldatetime") || w == QLatin1String("datetime2"))
        c.type = ColType::DateTime;
    else if (w == QLatin1String("date"))
        c.type = ColType::Date;
    else if (w == QLatin1String("time"))
        c.type = ColType::Time;
    else if (w == QLatin1String("image") || w == QLatin1String("varbinary") || w == QLatin1String("binary"))
        c.type = ColType::Blob;
    else if (w == QLatin1String("counter") || w == QLatin1String("autoincrement"))
        c.type = ColType::AutoInc;
    else
        return false;
    return true;
}

// One definition: name, type with an optional size, then IDENTITY (..),
// NOT NULL / NULL and DEFAULT x in any order.
bool ParseOneColumn(const QString &def, std::deque<QByteArray> &names, schema::Column &c, QString *error)
{
    // Captures the name, the type, the first size argument and the rest; a second argument such as
    // the scale in decimal(18,2) is matched and dropped. Brackets around the name and type are
    // optional.
    static const QRegularExpression head(
        QStringLiteral("^\\s*\\[?([A-Za-z0-9_]+)\\]?\\s+\\[?([A-Za-z0-9_]+)\\]?\\s*(?:\\(\\s*([A-Za-z0-9]+)\\s*(?:,\\s*\\d+\\s*)?\\))?(.*)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto m = head.match(def);
    if (!m.hasMatch()) {
        if (error)
            *error = QStringLiteral("Alan tanımı okunamadı: ") + def.trimmed();
        return false;
    }
    // Column holds const char* pointers, so the bytes are kept in the caller's deque. push_back on
    // a deque leaves earlier elements where they are, so pointers taken before stay valid.
    names.push_back(m.captured(1).toUpper().toLatin1());
    // Text is only a placeholder until ServerType sets the real type.
    c = schema::Column{names.back().constData(), schema::ColType::Text};
    if (!ServerType(m.captured(2), m.captured(3), c)) {
        if (error)
            *error = FieldTypeNotFoundText(m.captured(1));
        return false;
    }
    const QString rest = m.captured(4);
    static const QRegularExpression identity(QStringLiteral("\\bIDENTITY\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression notNull(QStringLiteral("\\bNOT\\s+NULL\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression deflt(QStringLiteral("\\bDEFAULT\\s*\\(*\\s*(-?\\d+(?:\\.\\d+)?|'(?:[^']|'')*')"),
                                          QRegularExpression::CaseInsensitiveOption);
    // IDENTITY overrides whatever type word was given, e.g. "int IDENTITY(1,1)" becomes an
    // auto-increment column.
    if (identity.match(rest).hasMatch())
        c.type = schema::ColType::AutoInc;
    // Auto-increment columns are always NOT NULL, whether or not the definition says so.
    c.notNull = notNull.match(rest).hasMatch() || c.type == schema::ColType::AutoInc;
    const auto d = deflt.match(rest);
    // Only a number or a quoted string is taken as the default, with surrounding parentheses
    // skipped: "DEFAULT ((0))" gives "0", and "DEFAULT 'A'" keeps its quotes.
    if (d.hasMatch()) {
        names.push_back(d.captured(1).toUtf8());
        c.defaultValue = names.back().constData();
    }
    return true;
}

// ---- Company databases ------------------------------------------------------------------

const QString kDefaultDataFolder = QStringLiteral("C:\\Program Files\\Microsoft SQL Server\\MSSQL\\Data");

// The script written when a program folder has none: the new company database,
// which gets its tables from the catalogue at its first start.
const char kDefaultScript[] =
    "-- Yeni şirket veritabanı. OTELADI yerine şirket kodu, DATADIR yerine sunucunun\n"
    "-- veri klasörü yazılır. Her komut grubu yalnız \"GO\" yazan bir satırla biter.\n"
    "CREATE DATABASE OTELADI ENCODING 'UTF8' TEMPLATE template0\n"
    "GO\n";

QString AskCompanyCode(const QString &caption, const QString &prompt)
{
    QString value;
    // A cancelled dialog and an all-blank entry both yield an empty code, which the callers treat
    // as "stop".
    if (!CurrentPrompter()->inputText(Translate(caption), Translate(prompt), value))
        return QString();
    return value.trimmed();
}

void InvalidCodeMessage(const QString &code)
{
    ShowError(QStringLiteral("\"") + code +
              QStringLiteral("\" kullanılamaz: yalnız harf, rakam ve alt çizgi (_) kullanınız."));
}

// Shows the busy cursor for the guard's lifetime, so every exit path restores the normal cursor.
struct CursorGuard {
    CursorGuard() { BusyCursor(); }
    ~CursorGuard() { NormalCursor(); }
};

}  // namespace

// ---- Structure repair ------------------------------------------------------------------

bool CheckTableStructure(TDDSet *dataSet)
{
    // Without a data set or a database nothing is repaired and the data set is not opened.
    if (!dataSet || !FSDM || !FSDM->DB)
        return false;
    TRivuvezDB &db = *FSDM->DB;
    const bool server = db.IsServer();
    const QString table = dataSet->eTableName.trimmed();
    // A table the catalogue does not declare skips both the creation step and the column step;
    // only the open below runs.
    const schema::Table *declared = schema::FindTable(table);

    // 1. A missing table is made as the catalogue declares it; a view is never touched.
    // The statements are written for the engine from the catalogue; errors are
    // reported as RunSQL reports them.
    auto run = [&db](const QString &sql) {
        QString e;
        if (!schema::ExecuteDdl(db, sql, &e))
            HandleError(e + QStringLiteral(" ") + sql);
    };
    // The view test comes first, so a name that is a view is never created as a table.
    if (declared && !schema::ViewExists(db, table) && !schema::TableExists(db, table)) {
        run(schema::CreateTableText(*declared, server));
        // Each catalogue index is created with its columns quoted for the engine; one with a
        // `where` becomes a partial index.
        for (const schema::Index &ix : declared->indexes) {
            QStringList cols;
            for (const QString &c : ix.columns)
                cols << schema::QuoteName(c, server);
            run(QStringLiteral("CREATE ") + (ix.unique ? QStringLiteral("UNIQUE ") : QString()) + QStringLiteral("INDEX ") +
                schema::QuoteName(QLatin1String(ix.name), server) + QStringLiteral(" ON ") + schema::QuoteName(table, server) +
                QStringLiteral(" (") + cols.join(QLatin1Char(',')) + QLatin1Char(')') +
                (ix.where ? QStringLiteral(" WHERE ") + QLatin1String(ix.where) : QString()));
        }
    }

    // 2. The columns the table has now (no rows are read).
    TDDSet *q = FSDM->q;
    // The shared data set FSDM->q is borrowed: it is closed first and its table name cleared
    // afterwards, so it must not be in use by the caller.
    q->Close();
    q->eTableName = table;
    // WHERE 1=0 returns no rows but still gives the field names.
    q->CommandText = QStringLiteral("SELECT  * FROM [") + table + QStringLiteral("] WHERE 1=0");
    QString err;
    QStringList have;
    if (q->Open(&err)) {
        for (const QString &f : q->FieldNames())
            have << f.toUpper();
    } else {
        AskYesNo(q->CommandText + Translate(QStringLiteral(" : Belirtilen Table Yok Yaratılsın mı ?")) + QLatin1Char('\n') + err);
    }
    q->Close();
    q->eTableName.clear();

    // 3. Every declared column the table lacks; errors reach the caller.
    if (declared) {
        for (const schema::Column &c : declared->columns) {
            // Columns are compared in upper case on both sides, so letter case never causes a
            // duplicate ADD.
            if (have.contains(QString::fromLatin1(c.name).toUpper()))
                continue;
            schema::Column added = c;
            // A column without a default is added as nullable, because existing rows would have no
            // value for a NOT NULL column.
            if (!c.defaultValue)
                added.notNull = false;
            const QString sql = QStringLiteral("ALTER TABLE ") + schema::QuoteName(table, server) + QStringLiteral(" ADD ") +
                                schema::QuoteName(QLatin1String(c.name), server) + QLatin1Char(' ') +
                                schema::EngineType(added, server, false);
            // Unlike step 1, a failure here throws SqlError to the caller, and the data set is
            // left unopened.
            if (!schema::ExecuteDdl(db, sql, &err))
                throw SqlError(err);
        }
    }

    // 4.
    return dataSet->Open();
}

// ---- One-time steps -----------------------------------------------------------------------

bool CreateTableOnce(const QString &table, const QString &key, const QString &definitions)
{
    // The flag key is "<table> Olusturuldu"; a different table name is a separate step.
    return RunOnce(kTableSection, table + QStringLiteral(" Olusturuldu"), [&](bool loud) {
        TRivuvezDB &db = *FSDM->DB;
        // A table that already exists counts as success, so the flag is written and the step never
        // runs again.
        if (schema::TableExists(db, table))
            return true;
        const bool server = db.IsServer();
        std::deque<QByteArray> names;
        schema::Table made;
        // The catalogue definition wins over the given `definitions`, which are parsed only for
        // tables it does not know.
        if (const schema::Table *declared = schema::FindTable(table)) {
            made = *declared;
        } else {
            QString err;
            std::vector<schema::Column> cols;
            if (!ParseServerColumns(definitions, names, cols, &err)) {
                if (loud)
                    HandleError(err);
                else
                    SetStatusText(err, 0);
                return false;
            }
            // The upper-cased name is owned by `names`, which outlives `made` inside this lambda.
            names.push_back(table.toUpper().toLatin1());
            made.name = names.back().constData();
            made.columns = cols;
            made.primaryKey = QStringList{key};
        }
        const QString name = QLatin1String(made.name);
        // Statements are native because CreateTableText already writes them for the engine.
        if (!RunStepStatement(schema::CreateTableText(made, server), loud, true))
            return false;
        // The key also carries the unique index the old servers were given.
        return RunStepStatement(QStringLiteral("CREATE UNIQUE INDEX ") + schema::QuoteName(QStringLiteral("IX_") + name, server) +
                                    QStringLiteral(" ON ") + schema::QuoteName(name, server) + QStringLiteral(" (") +
                                    schema::QuoteName(key, server) + QLatin1Char(')'),
                                loud, true);
    });
}

bool AddColumnOnce(const QString &table, const QString &column, const QString &type)
{
    // The flag key is "<table> <column> Eklendi".
    return RunOnce(kColumnSection, table + QStringLiteral(" ") + column + QStringLiteral(" Eklendi"), [&](bool loud) {
        TRivuvezDB &db = *FSDM->DB;
        const bool server = db.IsServer();
        // An existing column counts as success, so the flag is set without any ALTER.
        if (schema::ColumnNames(db, table).contains(column.trimmed().toUpper()))
            return true;
        schema::Column c;
        std::deque<QByteArray> names;
        const schema::Table *declared = schema::FindTable(table);
        // A catalogue column takes precedence; otherwise "<column> <type>" is parsed as one server
        // definition.
        const schema::Column *known = declared ? schema::FindColumn(*declared, column) : nullptr;
        if (known) {
            c = *known;
        } else {
            std::vector<schema::Column> cols;
            QString err;
            // The definition must give exactly one column, e.g. "ADI nvarchar(40)"; a text that
            // parses into two is refused.
            if (!ParseServerColumns(column + QLatin1Char(' ') + type, names, cols, &err) || cols.size() != 1) {
                if (loud)
                    HandleError(err);
                else
                    SetStatusText(err, 0);
                return false;
            }
            c = cols.front();
        }
        // As in CheckTableStructure, a column without a default is added as nullable.
        if (!c.defaultValue)
            c.notNull = false;
        return RunStepStatement(QStringLiteral("ALTER TABLE ") + schema::QuoteName(table, server) + QStringLiteral(" ADD ") +
                                    schema::QuoteName(column.trimmed(), server) + QLatin1Char(' ') +
                                    schema::EngineType(c, server, false),
                                loud, true);
    });
}

bool CreateViewOnce(const QString &version, const QString &view, const QString &select)
{
    // The version is part of the key, so a new version string runs the drop and create again on
    // every database.
    return RunOnce(kViewSection, view + QStringLiteral(" ") + version + QStringLiteral(" Olusturuldu"), [&](bool loud) {
        // The old view may be missing: the drop is always quiet.
        RunStepStatement(QStringLiteral(" DROP VIEW ") + view, false);
        // Unlike the table and column steps, view statements pass the dialect layer, because
        // `select` is written in the old program's SQL.
        return RunStepStatement(QStringLiteral(" CREATE VIEW ") + view + QStringLiteral(" AS ") + QStringLiteral("\r\n") + select,
                                loud);
    });
}

bool ParseServerColumns(const QString &definitions, std::deque<QByteArray> &names, std::vector<schema::Column> &columns,
                        QString *error)
{
    QString text = definitions;
    // The definitions end with the table's closing parenthesis and its file group.
    static const QRegularExpression tail(QStringLiteral("\\)\\s*(ON\\s*\\[?PRIMARY\\]?)?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Example: "A int, B nvarchar(10)) ON [PRIMARY]" loses its last ")" and the file group before
    // splitting.
    const auto t = tail.match(text);
    if (t.hasMatch())
        text.truncate(t.capturedStart());
    int depth = 0;
    QString part;
    QStringList parts;
    // Commas split definitions only at depth 0, so "decimal(18,2)" stays in one piece.
    for (const QChar ch : std::as_const(text)) {
        if (ch == QLatin1Char('('))
            ++depth;
        else if (ch == QLatin1Char(')'))
            --depth;
        if (ch == QLatin1Char(',') && depth == 0) {
            parts << part;
            part.clear();
        } else {
            part += ch;
        }
    }
    parts << part;
    // `columns` is replaced, while `names` only grows, so pointers from earlier calls remain
    // valid.
    columns.clear();
    for (const QString &p : std::as_const(parts)) {
        // Empty pieces, such as one after a trailing comma, are skipped rather than refused.
        if (p.trimmed().isEmpty())
            continue;
        schema::Column c;
        // The first definition that fails stops the parse with that definition's error; columns
        // parsed so far stay in `columns`.
        if (!ParseOneColumn(p, names, c, error))
            return false;
        columns.push_back(c);
    }
    if (columns.empty()) {
        if (error)
            *error = QStringLiteral("Alan tanımı yok.");
        return false;
    }
    return true;
}

// ---- Company databases ------------------------------------------------------------------

bool IsValidCompanyCode(const QString &code, bool serverName)
{
    // Codes of 1 to 63 characters only.
    if (code.isEmpty() || code.size() > 63)
        return false;
    for (const QChar ch : code) {
        // Server names allow only ASCII letters, digits and '_'; file names allow any Unicode
        // letter, e.g. "ŞİRKET1".
        const bool ok = serverName ? (ch.unicode() < 128 && (ch.isLetterOrNumber() || ch == QLatin1Char('_')))
                                   : (ch.isLetterOrNumber() || ch == QLatin1Char('_'));
        if (!ok)
            return false;
    }
    // A server name may not start with a digit: "1ABC" is refused on the server but allowed as a
    // file name.
    return !(serverName && code.at(0).isDigit());
}

// A line that ends a batch: its first word is GO, alone or with a count or a
// comment after it ("GO", "go", "GO 5", "GO -- son"); "GOTO" is a statement.
static bool IsBatchEnd(const QString &line)
{
    // The whole line must match, so "GOTO x" and "GO x" are not batch ends, while "go 5" and "GO
    // -- son" are.
    static const QRegularExpression kGo(QStringLiteral("^\\s*GO(\\s+\\d+)?\\s*(--.*)?$"),
                                        QRegularExpression::CaseInsensitiveOption);
    return kGo.match(line).hasMatch();
}

QStringList SplitScriptBatches(const QString &script, const QString &companyCode, const QString &dataFolder)
{
    QStringList batches, lines;
    QString text = script;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    for (QString line : text.split(QLatin1Char('\n'))) {
        // The placeholders are replaced in every line, the GO lines included, before the batch end
        // is tested.
        line.replace(QLatin1String("OTELADI"), companyCode);
        line.replace(QLatin1String("DATADIR"), dataFolder);
        if (IsBatchEnd(line)) {
            const QString batch = lines.join(QLatin1Char('\n'));
            // Batches that hold only blank lines are dropped, e.g. between two GO lines.
            if (!batch.trimmed().isEmpty())
                batches << batch;
            lines.clear();
        } else {
            lines << line;
        }
    }
    // Lines after the last GO line are not returned, so each batch has to end with a GO line.
    return batches;
}

bool CreateTemplateDatabase(const QString &file, QString *error)
{
    // The folder is made first so that SQLite can create the file.
    QDir().mkpath(QFileInfo(file).absolutePath());
    bool ok;
    {
        // The inner scope destroys the connection before the file is removed on failure.
        TRivuvezDB db;
        db.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);
        ok = schema::EnsureSchema(db, error);
        if (ok) {
            // Everything into the file itself, so that a plain copy is whole.
            QSqlQuery q(db.Database());
            // The TRUNCATE checkpoint moves the WAL contents into the main file and empties the
            // WAL file.
            q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        db.Close();
    }
    if (!ok)
        QFile::remove(file);
    return ok;
}

bool CreateServerDatabase()
{
    // In file mode the work is done by CreateAccessDatabase; the settings are reloaded whatever
    // its result.
    if (!CoreValues.SqlServerMode) {
        const bool made = CreateAccessDatabase();
        LoadDatabaseSettings();
        return made;
    }
    QString code = AskCompanyCode(QStringLiteral("Şirket Kodunu Giriniz"), QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır"));
    if (code.isEmpty())
        return false;
    if (!IsValidCompanyCode(code, true)) {
        InvalidCodeMessage(code);
        return false;
    }
    // The server keeps unquoted names in lower case.
    code = code.toLower();

    // The server's maintenance database, with the login of the company databases.
    const ConnectionParams p = ParseConnectionString(
        QStringLiteral("Provider=PostgreSQL;Data Source=") +
        ReadDatabaseIni(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), QStringLiteral("SERVER")));
    // A fresh connection name on each call keeps an earlier connection of the same name from being
    // reused.
    static int serial = 0;
    const QString connName = QStringLiteral("zv_newcompany_%1").arg(++serial);
    bool made = false;
    {
        // The inner scope ends the cursor guard and the admin handle before removeDatabase, which
        // needs every copy of the connection gone.
        CursorGuard cursor;
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connName);
        admin.setHostName(p.host);
        if (p.port > 0)
            admin.setPort(p.port);
        admin.setUserName(CoreValues.LoginName);
        admin.setPassword(CoreValues.DatabasePassword);
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open()) {
            // The failed login is logged in detail and shown in the connection-failure form;
            // `made` stays false.
            const dberror::Error e{dberror::Kind::CannotOpen, QString(), admin.lastError().text(), QString(), QString()};
            dberror::LogDetail(e, QStringLiteral("bağlantı: postgres"), FSDM ? FSDM->UserCode : QString());
            ShowError(TRivuvezDB::ConnectionLostPrefix() + QStringLiteral("kurulamadı: ") +
                      dberror::ConnectFailureText(e.engineText, SqlEngine::PostgreSQL));
        } else {
            QString dataFolder = kDefaultDataFolder;
            {
                QSqlQuery q(admin);
                QStringList rows;
                if (q.exec(QStringLiteral("SELECT current_setting('data_directory') AS DATADIR")))
                    while (q.next())
                        rows << q.value(0).toString();
                // The server's folder replaces the default only when exactly one non-empty row
                // came back.
                if (rows.size() == 1 && !rows.first().isEmpty())
                    dataFolder = rows.first();
            }
            const QString scriptPath = progfolder::ResolvePath(QStringLiteral("DB\\dbscript.sql"));
            // A missing script is written from kDefaultScript. A failed write shows up as the read
            // error below.
            if (!QFileInfo::exists(scriptPath)) {
                progfolder::EnsureFolder(QStringLiteral("DB\\"));
                QFile f(scriptPath);
                if (f.open(QIODevice::WriteOnly))
                    f.write(kDefaultScript);
            }
            QFile f(scriptPath);
            if (!f.open(QIODevice::ReadOnly)) {
                ShowError(QStringLiteral("DB\\dbscript.sql ") + Translate(QStringLiteral("Okunamadı")) + QStringLiteral(": ") +
                          f.errorString());
            } else {
                // `made` starts true, so a script with no batches counts as made.
                made = true;
                // OTELADI and DATADIR in the script become the lower-case code and the server's
                // data folder.
                const QStringList batches = SplitScriptBatches(textcodec::DecodeLegacyText(f.readAll()), code, dataFolder);
                for (const QString &batch : batches) {
                    QSqlQuery q(admin);
                    if (!q.exec(batch)) {
                        // A failed batch stops the script; nothing is reported as made.
                        ShowError(dberror::Describe(dberror::Classify(q.lastError(), SqlEngine::PostgreSQL), batch,
                                                    FSDM ? FSDM->UserCode : QString()) +
                                  QStringLiteral(" ") + batch);
                        made = false;
                        break;
                    }
                }
            }
            admin.close();
        }
    }
    // Runs after the handles above are destroyed, on every path, including a failed login.
    QSqlDatabase::removeDatabase(connName);
    if (!made)
        return false;
    // The code becomes the system-wide database only when the user agrees; the database exists
    // either way.
    if (AskYesNo(QStringLiteral("Bu şirketin tüm sistemde geçerli olmasını ister misiniz?")))
        WriteDatabaseIni(QStringLiteral("SQL Server Params"), QStringLiteral("Database Name"), code);
    ShowInfo(code + QStringLiteral(" Kodlu Şirket Başarıyla Yaratılmıştır."));
    // Settings are reloaded so that the session sees a changed Database Name.
    LoadDatabaseSettings();
    return true;
}

bool CreateAccessDatabase()
{
    const QString name = AskCompanyCode(QStringLiteral("Yeni Database Adını Giriniz"),
                                        QStringLiteral("Boşluk veya Noktalama Işareti Kullanmayınız"));
    if (name.isEmpty())
        return false;
    if (!IsValidCompanyCode(name, false)) {
        InvalidCodeMessage(name);
        return false;
    }
    const QString relative = QStringLiteral("DB\\") + name + QStringLiteral(".MDB");
    const QString file = progfolder::ResolvePath(relative);
    // An existing file and a code that resolves outside the DB folder both get the "already
    // exists" message.
    if (QFileInfo::exists(file) || !progfolder::IsInside(file, progfolder::ResolvePath(QStringLiteral("DB")))) {
        ShowError(name + QStringLiteral(" ") + Translate(QStringLiteral("Kodlu Database Zaten Var !")));
        return false;
    }
    // A missing template is built from the catalogue and then copied.
    const QString templ = progfolder::ResolvePath(QStringLiteral("DB\\") + CoreValues.TemplateDatabaseName);
    if (!QFileInfo::exists(templ)) {
        QString err;
        if (!CreateTemplateDatabase(templ, &err)) {
            ShowError(Translate(QStringLiteral("DB\\") + CoreValues.TemplateDatabaseName + QStringLiteral(" Bulunamadi ; Database Yaratilmaz.")) +
                      QStringLiteral(" ") + err);
            return false;
        }
    }
    // Declining here leaves only the template behind; no company file is made.
    if (!AskYesNo(QStringLiteral("Database Yaratilacaktir ; Devam Etmek Için Onaylayiniz")))
        return false;
    // The session's database is closed before the copy and reopened only after the new file
    // exists.
    if (FSDM && FSDM->DB)
        FSDM->DB->Close();
    if (AskYesNo(QStringLiteral("Bu sirketin tüm sistemde kullanilan sirket olmasini ister misiniz?")))
        WriteDatabaseIni(CoreValues.AccessIniSection, QStringLiteral("Veri Tabanı Dosyası"), relative);
    // QFile::copy does not overwrite, and the existence check above already refused an existing
    // file.
    if (!QFile::copy(templ, file)) {
        ShowError(file + QStringLiteral(": ") + Translate(QStringLiteral("Kopyalanamadı")));
        return false;
    }
    ShowInfo(file + QStringLiteral(": Database Basariyla Yaratilmistir."));
    LoadDatabaseSettings();
    // The database is opened only long enough to refresh the session caption, then closed again.
    if (FSDM && FSDM->DB) {
        FSDM->DB->Open();
        UpdateSessionCaption();
        FSDM->DB->Close();
    }
    return true;
}

// ---- Record copy ----------------------------------------------------------------------------

bool CopyRecord(TDDSet *source, TDDSet *destination)
{
    // The destination tables whose non-generated COUNTER column is set to 0 on a server transfer.
    static const QStringList kCounterTables = {QStringLiteral("EXTENS"),  QStringLiteral("LOG"),     QStringLiteral("RC"),
                                               QStringLiteral("SANTRAL"), QStringLiteral("SANTARV"), QStringLiteral("MESAJ"),
                                               QStringLiteral("FOLYOARV"), QStringLiteral("FOLYOISL")};
    // A refused Insert returns false before any value is copied.
    if (!destination->Insert())
        return false;
    try {
        // Any value other than "0" of this setting marks a transfer to the server.
        const bool toServer = ReadParam(QStringLiteral("Versiyon Upgrade"), QStringLiteral("SQL2000 e aktarim"),
                                        QStringLiteral("0")) != QLatin1String("0");
        const QDateTime origin(QDate(1900, 1, 1), QTime(0, 0));
        for (int i = 0; i < source->FieldCount(); ++i) {
            QVariant v = source->Value(i);
            // Null source values are skipped, so the destination keeps its own default.
            if (v.isNull())
                continue;
            const int d = destination->FindField(source->FieldName(i));
            // Fields missing from the destination and auto-increment fields are skipped; the
            // engine numbers the latter.
            if (d < 0 || destination->FieldType(d) == schema::ColType::AutoInc)
                continue;
            if (toServer) {
                // The old file engine counted days from 30.12.1899, the server
                // from 01.01.1900: earlier values move two days on.
                const schema::ColType t = source->FieldType(i);
                if (t == schema::ColType::DateTime || t == schema::ColType::Date) {
                    const QDateTime dt = TDDSet::ToDateTime(v);
                    // Example: 29.12.1899 becomes 31.12.1899. Values from 01.01.1900 on are kept
                    // as they are.
                    if (dt.isValid() && dt < origin)
                        v = t == schema::ColType::Date ? QVariant(dt.date().addDays(2)) : QVariant(dt.addDays(2));
                }
            }
            destination->SetValue(d, v);
        }
        if (toServer && kCounterTables.contains(destination->TableNameFind().toUpper())) {
            // An engine-numbered COUNTER is left to the engine: a fixed 0
            // would collide from the second copied row on.
            const int c = destination->FindField(QStringLiteral("COUNTER"));
            if (c >= 0 && destination->FieldType(c) != schema::ColType::AutoInc)
                destination->SetValue(c, 0);
        }
    } catch (const SqlError &e) {
        // Yes cancels the insert and rethrows, ending the whole copy. No or Cancel cancels only
        // this record and reports it skipped with false.
        if (AskYesNoCancel3(e.message() + Translate(QStringLiteral(" Islem Iptal Edilsin mi ?"))) == YesNoCancel::Yes) {
            destination->Cancel();
            throw;
        }
        destination->Cancel();
        ShowInfo(QStringLiteral("Kopyalama Yapilamadi; Kayit Atlandi"));
        return false;
    }
    return true;
}
