// Compatibility functions and operators of the server engine (PostgreSQL),
// made once per database under an advisory lock and marked with a version.

#include "core/sql/SqlDialect.h"
#include "core/base/TurkishCase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace dialect {

namespace {

// Bump when a function below changes or one is added: databases with an older
// mark get the whole set again on their next connection.
constexpr int kCompatVersion = 5;

const char *const kFunctions[] = {
    // ISNULL(a, b) (the rewriter writes COALESCE; this serves other paths).
    // "anycompatible" takes text literals of unknown type and mixed numbers.
    "DROP FUNCTION IF EXISTS isnull(anyelement, anyelement)",
    "CREATE OR REPLACE FUNCTION isnull(anycompatible, anycompatible) RETURNS anycompatible "
    "LANGUAGE sql IMMUTABLE AS 'SELECT COALESCE($1, $2)'",

    // IIF(cond, a, b) with a condition or a number (non-zero = true).
    "CREATE OR REPLACE FUNCTION iif(boolean, anycompatible, anycompatible) RETURNS anycompatible "
    "LANGUAGE sql IMMUTABLE AS 'SELECT CASE WHEN $1 THEN $2 ELSE $3 END'",
    "CREATE OR REPLACE FUNCTION iif(integer, anycompatible, anycompatible) RETURNS anycompatible "
    "LANGUAGE sql IMMUTABLE AS 'SELECT CASE WHEN $1 <> 0 THEN $2 ELSE $3 END'",

    // (zv_upper, zv_lower and zv_fold are made from the case table: CaseFunctions.)

    // CHARINDEX(needle, haystack[, start]): 1-based, 0 when absent, without case.
    "CREATE OR REPLACE FUNCTION charindex(text, text) RETURNS integer "
    "LANGUAGE sql IMMUTABLE AS 'SELECT CASE WHEN $1 = '''' THEN 0 ELSE strpos(zv_fold($2), zv_fold($1)) END'",
    "CREATE OR REPLACE FUNCTION charindex(text, text, integer) RETURNS integer LANGUAGE sql IMMUTABLE AS "
    "'SELECT CASE WHEN $1 = '''' THEN 0 "
    "WHEN strpos(substr(zv_fold($2), greatest($3, 1)), zv_fold($1)) = 0 THEN 0 "
    "ELSE strpos(substr(zv_fold($2), greatest($3, 1)), zv_fold($1)) + greatest($3, 1) - 1 END'",

    // zv_plus(a, b): "+" between two values whose kind the statement does not
    // tell, decided by their types as the file engine's ZV_PLUS decides by the
    // values: texts joined, numbers added, a text and a number added with the
    // text read as a number (an error when it holds none).
    "CREATE OR REPLACE FUNCTION zv_plus(text, text) RETURNS text LANGUAGE sql IMMUTABLE AS 'SELECT $1 || $2'",
    "CREATE OR REPLACE FUNCTION zv_plus(integer, integer) RETURNS bigint LANGUAGE sql IMMUTABLE "
    "AS 'SELECT CAST($1 AS bigint) + $2'",
    "CREATE OR REPLACE FUNCTION zv_plus(bigint, bigint) RETURNS bigint LANGUAGE sql IMMUTABLE AS 'SELECT $1 + $2'",
    "CREATE OR REPLACE FUNCTION zv_plus(double precision, double precision) RETURNS double precision "
    "LANGUAGE sql IMMUTABLE AS 'SELECT $1 + $2'",
    "CREATE OR REPLACE FUNCTION zv_plus(text, double precision) RETURNS double precision "
    "LANGUAGE sql IMMUTABLE AS 'SELECT CAST(trim($1) AS double precision) + $2'",
    "CREATE OR REPLACE FUNCTION zv_plus(double precision, text) RETURNS double precision "
    "LANGUAGE sql IMMUTABLE AS 'SELECT $1 + CAST(trim($2) AS double precision)'",

    // LEN(x): length without trailing blanks.
    "CREATE OR REPLACE FUNCTION len(anycompatible) RETURNS integer "
    "LANGUAGE sql IMMUTABLE AS 'SELECT length(rtrim(CAST($1 AS text)))'",

    // ROUND on floating numbers, half away from zero on the decimal value.
    "CREATE OR REPLACE FUNCTION round(double precision, integer) RETURNS double precision "
    "LANGUAGE sql IMMUTABLE AS 'SELECT CAST(round(CAST($1 AS numeric), $2) AS double precision)'",

    // DATEDIFF(unit, a, b): boundaries crossed from a to b, as T-SQL counts.
    "CREATE OR REPLACE FUNCTION datediff(unit text, a timestamp, b timestamp) RETURNS integer "
    "LANGUAGE plpgsql IMMUTABLE AS $f$\n"
    "DECLARE u text := lower(trim(unit));\n"
    "BEGIN\n"
    "  IF a IS NULL OR b IS NULL THEN RETURN NULL; END IF;\n"
    "  IF u IN ('year','yy','yyyy') THEN RETURN CAST(extract(year FROM b) - extract(year FROM a) AS integer); END IF;\n"
    "  IF u IN ('quarter','qq','q') THEN RETURN CAST(extract(year FROM b) * 4 + extract(quarter FROM b)\n"
    "      - extract(year FROM a) * 4 - extract(quarter FROM a) AS integer); END IF;\n"
    "  IF u IN ('month','mm','m') THEN RETURN CAST(extract(year FROM b) * 12 + extract(month FROM b)\n"
    "      - extract(year FROM a) * 12 - extract(month FROM a) AS integer); END IF;\n"
    "  IF u IN ('day','dd','d','dayofyear','dy','y') THEN RETURN CAST(b AS date) - CAST(a AS date); END IF;\n"
    "  IF u IN ('week','wk','ww','weekday','dw','w') THEN\n"
    "    RETURN CAST(floor((CAST(b AS date) - DATE '1899-12-31') / 7.0) - floor((CAST(a AS date) - DATE '1899-12-31') / 7.0) AS integer);\n"
    "  END IF;\n"
    "  IF u IN ('hour','hh','h') THEN RETURN CAST(floor(extract(epoch FROM b) / 3600) - floor(extract(epoch FROM a) / 3600) AS integer); END IF;\n"
    "  IF u IN ('minute','mi','n') THEN RETURN CAST(floor(extract(epoch FROM b) / 60) - floor(extract(epoch FROM a) / 60) AS integer); END IF;\n"
    "  IF u IN ('second','ss','s') THEN RETURN CAST(floor(extract(epoch FROM b)) - floor(extract(epoch FROM a)) AS integer); END IF;\n"
    "  RAISE EXCEPTION 'DATEDIFF: unknown unit %', unit;\n"
    "END $f$",

    // DATEADD(unit, n, d).
    "CREATE OR REPLACE FUNCTION dateadd(unit text, n double precision, d timestamp) RETURNS timestamp "
    "LANGUAGE plpgsql IMMUTABLE AS $f$\n"
    "DECLARE u text := lower(trim(unit));\n"
    "BEGIN\n"
    "  IF n IS NULL OR d IS NULL THEN RETURN NULL; END IF;\n"
    "  IF u IN ('year','yy','yyyy') THEN RETURN d + make_interval(years => CAST(trunc(n) AS integer)); END IF;\n"
    "  IF u IN ('quarter','qq','q') THEN RETURN d + make_interval(months => 3 * CAST(trunc(n) AS integer)); END IF;\n"
    "  IF u IN ('month','mm','m') THEN RETURN d + make_interval(months => CAST(trunc(n) AS integer)); END IF;\n"
    "  IF u IN ('day','dd','d','dayofyear','dy','y','weekday','dw','w') THEN RETURN d + make_interval(days => CAST(trunc(n) AS integer)); END IF;\n"
    "  IF u IN ('week','wk','ww') THEN RETURN d + make_interval(weeks => CAST(trunc(n) AS integer)); END IF;\n"
    "  IF u IN ('hour','hh','h') THEN RETURN d + round(CAST(n * 3600 AS numeric)) * INTERVAL '1 second'; END IF;\n"
    "  IF u IN ('minute','mi','n') THEN RETURN d + round(CAST(n * 60 AS numeric)) * INTERVAL '1 second'; END IF;\n"
    "  IF u IN ('second','ss','s') THEN RETURN d + round(CAST(n AS numeric)) * INTERVAL '1 second'; END IF;\n"
    "  RAISE EXCEPTION 'DATEADD: unknown unit %', unit;\n"
    "END $f$",

    // DATEPART(unit, d) (weeks start on Sunday, weekday 1 = Sunday); YEAR/MONTH/DAY.
    "CREATE OR REPLACE FUNCTION datepart(unit text, d timestamp) RETURNS integer "
    "LANGUAGE plpgsql IMMUTABLE AS $f$\n"
    "DECLARE u text := lower(trim(unit));\n"
    "BEGIN\n"
    "  IF d IS NULL THEN RETURN NULL; END IF;\n"
    "  IF u IN ('year','yy','yyyy') THEN RETURN CAST(extract(year FROM d) AS integer); END IF;\n"
    "  IF u IN ('quarter','qq','q') THEN RETURN CAST(extract(quarter FROM d) AS integer); END IF;\n"
    "  IF u IN ('month','mm','m') THEN RETURN CAST(extract(month FROM d) AS integer); END IF;\n"
    "  IF u IN ('dayofyear','dy','y') THEN RETURN CAST(extract(doy FROM d) AS integer); END IF;\n"
    "  IF u IN ('day','dd','d') THEN RETURN CAST(extract(day FROM d) AS integer); END IF;\n"
    "  IF u IN ('week','wk','ww') THEN\n"
    "    RETURN CAST((extract(doy FROM d) - 1 + extract(dow FROM date_trunc('year', d))) / 7 AS integer) + 1;\n"
    "  END IF;\n"
    "  IF u IN ('weekday','dw','w') THEN RETURN CAST(extract(dow FROM d) AS integer) + 1; END IF;\n"
    "  IF u IN ('hour','hh','h') THEN RETURN CAST(extract(hour FROM d) AS integer); END IF;\n"
    "  IF u IN ('minute','mi','n') THEN RETURN CAST(extract(minute FROM d) AS integer); END IF;\n"
    "  IF u IN ('second','ss','s') THEN RETURN CAST(floor(extract(second FROM d)) AS integer); END IF;\n"
    "  RAISE EXCEPTION 'DATEPART: unknown unit %', unit;\n"
    "END $f$",
    "CREATE OR REPLACE FUNCTION year(timestamp) RETURNS integer "
    "LANGUAGE sql IMMUTABLE AS 'SELECT CAST(extract(year FROM $1) AS integer)'",
    "CREATE OR REPLACE FUNCTION month(timestamp) RETURNS integer "
    "LANGUAGE sql IMMUTABLE AS 'SELECT CAST(extract(month FROM $1) AS integer)'",
    "CREATE OR REPLACE FUNCTION day(timestamp) RETURNS integer "
    "LANGUAGE sql IMMUTABLE AS 'SELECT CAST(extract(day FROM $1) AS integer)'",
    "CREATE OR REPLACE FUNCTION getdate() RETURNS timestamp "
    "LANGUAGE sql STABLE AS 'SELECT CAST(LOCALTIMESTAMP(0) AS timestamp)'",

    // DATEVALUE(text) in the workstation's short date format (dd.mm.yyyy, also
    // d.m.yy and dd/mm/yyyy), else as the session reads dates.
    "CREATE OR REPLACE FUNCTION datevalue(t text) RETURNS date LANGUAGE plpgsql STABLE AS $f$\n"
    "DECLARE m text[]; y integer;\n"
    "BEGIN\n"
    "  IF t IS NULL THEN RETURN NULL; END IF;\n"
    "  m := regexp_match(t, '^\\s*(\\d{1,2})[./-](\\d{1,2})[./-](\\d{4}|\\d{2})(\\s|$)');\n"
    "  IF m IS NOT NULL THEN\n"
    "    y := CAST(m[3] AS integer);\n"
    "    IF length(m[3]) = 2 THEN y := y + CASE WHEN y < 30 THEN 2000 ELSE 1900 END; END IF;\n"
    "    RETURN make_date(y, CAST(m[2] AS integer), CAST(m[1] AS integer));\n"
    "  END IF;\n"
    "  RETURN CAST(CAST(t AS timestamp) AS date);\n"
    "END $f$",
    "CREATE OR REPLACE FUNCTION timevalue(text) RETURNS time "
    "LANGUAGE sql STABLE AS 'SELECT CAST($1 AS time)'",

    // A text column compared with a number: the number the text holds, NULL
    // when it holds none.
    "CREATE OR REPLACE FUNCTION zv_num(text) RETURNS numeric LANGUAGE sql IMMUTABLE AS "
    "'SELECT CASE WHEN $1 ~ ''^\\s*[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)\\s*$'' THEN CAST(trim($1) AS numeric) END'",

    // A fraction of a day written into a time column; a day number (day 0 =
    // 1899-12-30) written into a date-time column.
    "CREATE OR REPLACE FUNCTION zv_fractime(double precision) RETURNS time LANGUAGE sql IMMUTABLE AS "
    "'SELECT CAST(TIME ''00:00'' + round(CAST(($1 - floor($1)) * 86400 AS numeric)) * INTERVAL ''1 second'' AS time)'",
    "CREATE OR REPLACE FUNCTION zv_daynum(double precision) RETURNS timestamp LANGUAGE sql IMMUTABLE AS "
    "'SELECT TIMESTAMP ''1899-12-30'' + round(CAST($1 * 86400 AS numeric)) * INTERVAL ''1 second'''",

    // text + text joins texts (T-SQL). With two unknown literals ('a' + 'b')
    // PostgreSQL prefers the string category, so this operator is chosen.
    "CREATE OR REPLACE FUNCTION zv_textcat(text, text) RETURNS text LANGUAGE sql IMMUTABLE AS 'SELECT $1 || $2'",
    "DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_operator WHERE oprname='+' AND oprleft='text'::regtype "
    "AND oprright='text'::regtype) THEN CREATE OPERATOR + (LEFTARG=text, RIGHTARG=text, FUNCTION=zv_textcat); "
    "END IF; END $$",

    // zv_tr: the Turkish alphabetical order of ORDER BY on names (the
    // rewriter adds COLLATE zv_tr), from the server's ICU as the program's own
    // sorting (TurkishCase.h). A server built without ICU takes the system's
    // Turkish locale; one without either sorts by code point, and says so.
    "DO $$ DECLARE sys name; BEGIN IF NOT EXISTS (SELECT 1 FROM pg_collation WHERE collname = 'zv_tr' "
    "AND collnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema())) THEN "
    "SELECT collname INTO sys FROM pg_collation WHERE collprovider = 'c' AND collname ILIKE 'tr\\_TR%' "
    "ORDER BY collname LIMIT 1; "
    "IF EXISTS (SELECT 1 FROM pg_collation WHERE collprovider = 'i') THEN "
    "CREATE COLLATION zv_tr (provider = icu, locale = 'tr-TR'); "
    "ELSIF sys IS NOT NULL THEN EXECUTE format('CREATE COLLATION zv_tr FROM %I', sys); "
    "ELSE CREATE COLLATION zv_tr FROM \"C\"; "
    "RAISE WARNING 'Sunucuda Türkçe sıralama yok (ICU veya tr_TR): adlar harf koduna göre sıralanır.'; "
    "END IF; END IF; END $$",
};

// Upper case, lower case and the case-blind key, made from the one case table
// (TurkishCase.h): explicit, so they do not follow the server's locale.
QStringList CaseFunctions()
{
    QStringList out;
    const struct {
        turkish::SqlCase which;
        const char *name;
    } fns[] = {{turkish::SqlCase::Upper, "zv_upper"}, {turkish::SqlCase::Lower, "zv_lower"},
               {turkish::SqlCase::Fold, "zv_fold"}};
    for (const auto &f : fns) {
        QString from, to;
        turkish::SqlCaseTable(f.which, &from, &to);
        // The table holds letters only, no quote.
        out << QStringLiteral("CREATE OR REPLACE FUNCTION %1(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS "
                              "'SELECT translate($1, ''%2'', ''%3'')'")
                   .arg(QLatin1String(f.name), from, to);
    }
    return out;
}

// The case-blind key the server can make quickly: its own upper case with the
// dotted capital I folded as well. Taken only when it gives, on this
// database's character type, the key of the case table for every letter the
// table knows and leaves the other ASCII and Latin characters as they are;
// translate() over the whole table costs some microseconds a row, which a
// search over a hundred thousand names feels. (Letters the table does not
// know, Greek or Cyrillic ones, are then folded by the server's case as
// well.)
const char *const kFastFold = "SELECT replace(upper($1), ''İ'', ''I'')";

QString FastFoldProbe()
{
    QString probe;
    for (char16_t c = 0x20; c <= 0x7E; ++c)
        probe += QChar(c);
    for (char16_t c = 0xC0; c <= 0x17F; ++c)
        probe += QChar(c);
    probe.replace(QLatin1Char('\''), QLatin1String("''"));
    return probe;
}

}  // namespace

int CompatVersion()
{
    return kCompatVersion;
}

bool PreparePostgresConnection(QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    auto run = [&](const QString &sql) {
        if (q.exec(sql))
            return true;
        if (error)
            *error = q.lastError().text();
        return false;
    };
    if (!run(QStringLiteral("SET DateStyle TO 'ISO, MDY'")))
        return false;
    auto current = [&]() {
        // Looked up first: a call of a missing function would spoil the
        // transaction it runs in.
        QSqlQuery v(db);
        if (!v.exec(QStringLiteral("SELECT 1 FROM pg_proc WHERE proname = 'zv_compat_version'")) || !v.next())
            return 0;
        return v.exec(QStringLiteral("SELECT zv_compat_version()")) && v.next() ? v.value(0).toInt() : 0;
    };
    if (current() >= kCompatVersion)
        return true;
    // Made once per database, under a lock so that several workstations
    // connecting to a new database do not race.
    if (!run(QStringLiteral("BEGIN")))
        return false;
    bool ok = run(QStringLiteral("SELECT pg_advisory_xact_lock(727002)"));
    if (ok && current() < kCompatVersion) {
        // The case functions first: charindex and the views use them.
        QStringList all = CaseFunctions();
        for (const char *f : kFunctions)
            all << QString::fromUtf8(f);
        for (const QString &f : all) {
            if (!run(f)) {
                ok = false;
                break;
            }
        }
        if (ok) {
            const QString probe = FastFoldProbe();
            QSqlQuery v(db);
            const bool same = v.exec(QStringLiteral("SELECT replace(upper('%1'), 'İ', 'I') = zv_fold('%1')").arg(probe)) &&
                              v.next() && v.value(0).toBool();
            v.finish();
            if (same)
                ok = run(QStringLiteral("CREATE OR REPLACE FUNCTION zv_fold(text) RETURNS text LANGUAGE sql IMMUTABLE "
                                        "STRICT AS '%1'")
                             .arg(QString::fromUtf8(kFastFold)));
        }
        // Indexes over the key are made again with the function as it now is.
        if (ok) {
            QSqlQuery ix(db);
            QStringList names;
            if (ix.exec(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() "
                                       "AND indexdef LIKE '%zv_fold(%'")))
                while (ix.next())
                    names << ix.value(0).toString();
            for (const QString &n : names)
                if (!(ok = run(QStringLiteral("REINDEX INDEX \"%1\"").arg(n))))
                    break;
        }
        ok = ok && run(QStringLiteral("CREATE OR REPLACE FUNCTION zv_compat_version() RETURNS integer LANGUAGE sql "
                                      "IMMUTABLE AS 'SELECT %1'")
                           .arg(kCompatVersion));
    }
    if (!ok) {
        QSqlQuery r(db);
        r.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return run(QStringLiteral("COMMIT"));
}

}  // namespace dialect
