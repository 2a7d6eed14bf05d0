// Compatibility functions of the file engine (SQLite), registered on every new
// connection: the T-SQL and Access functions the statement texts call, with
// the storage rule of SqlDialect.h for dates and times.

#include "core/base/Amounts.h"
#include "core/base/Clock.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/sql/SqlDialect.h"
#include "core/sql/SqlGate.h"
#include "core/base/TurkishCase.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTime>

#include <sqlite3.h>

#include <chrono>
#include <cmath>

namespace dialect {

namespace {

QString ArgText(sqlite3_value *v)
{
    const unsigned char *t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_value_bytes(v)) : QString();
}

void ResultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

bool AnyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

// Upper and lower case with the Turkish letters (i <-> İ, ı <-> I) and the
// case-blind key, from the table the server's functions are made of.
QString TrUpper(const QString &s)
{
    return turkish::SqlUpper(s);
}

QString TrLower(const QString &s)
{
    return turkish::SqlLower(s);
}

QString Fold(const QString &s)
{
    return turkish::SqlFold(s);
}

const QDate kDayZero(1899, 12, 30);  // day 0 of the file engine's day numbers

// A stored or typed date/time: "yyyy-MM-dd[ HH:mm[:ss]]", "HH:mm[:ss]",
// the workstation's "dd.MM.yyyy[ HH:mm[:ss]]" (also d.M.yy, dd/MM/yyyy), or a
// day number.
struct Moment {
    QDateTime at;
    bool hasDate = false;
    bool hasTime = false;
    bool valid() const { return at.isValid(); }
};

int FullYear(const QString &y)
{
    const int v = y.toInt();
    if (y.size() > 2)
        return v;
    return v < 30 ? 2000 + v : 1900 + v;  // the Windows two-digit year window
}

Moment ParseMoment(sqlite3_value *v)
{
    Moment m;
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(v);
        const qint64 secs = qint64(std::llround(d * 86400.0));
        m.at = QDateTime(kDayZero, QTime(0, 0)).addSecs(secs);
        m.hasDate = true;
        m.hasTime = secs % 86400 != 0;
        return m;
    }
    const QString s = ArgText(v).trimmed();
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    static const QRegularExpression dmy(
        QStringLiteral("^(\\d{1,2})[./-](\\d{1,2})[./-](\\d{4}|\\d{2})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    static const QRegularExpression hms(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?$"));
    QDate d;
    QTime t(0, 0);
    QRegularExpressionMatch r = iso.match(s);
    if (r.hasMatch()) {
        d = QDate(r.captured(1).toInt(), r.captured(2).toInt(), r.captured(3).toInt());
    } else if ((r = dmy.match(s)).hasMatch()) {
        d = QDate(FullYear(r.captured(3)), r.captured(2).toInt(), r.captured(1).toInt());
    } else if ((r = hms.match(s)).hasMatch()) {
        t = QTime(r.captured(1).toInt(), r.captured(2).toInt(), r.captured(3).toInt());
        if (t.isValid()) {
            m.at = QDateTime(kDayZero, t);
            m.hasTime = true;
        }
        return m;
    } else {
        return m;
    }
    if (!r.captured(4).isEmpty()) {
        t = QTime(r.captured(4).toInt(), r.captured(5).toInt(), r.captured(6).toInt());
        m.hasTime = true;
    }
    if (d.isValid() && t.isValid()) {
        m.at = QDateTime(d, t);
        m.hasDate = true;
    }
    return m;
}

QString DateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

QString DateTimeText(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// ISNULL(a) tells whether a is null (Access); ISNULL(a, b) is a, or b when a is
// null (T-SQL). NZ(a, b) is the Access form of the second. (The rewriter turns
// the calls into COALESCE / IS NULL; these serve texts that reach the engine
// another way.)
void FnIsNull(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc == 1) {
        sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? 1 : 0);
        return;
    }
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

void FnNz(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_int(ctx, 0);
}

// DATEVALUE('dd.mm.yyyy') in the workstation's short date format -> "yyyy-MM-dd".
void FnDateValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const Moment m = ParseMoment(argv[0]);
    if (!m.valid() || !m.hasDate) {
        sqlite3_result_error(ctx, "DATEVALUE: geçersiz tarih", -1);
        return;
    }
    ResultText(ctx, DateText(m.at.date()));
}

// TIMEVALUE('HH:mm:ss') -> "HH:mm:ss".
void FnTimeValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const Moment m = ParseMoment(argv[0]);
    if (!m.valid()) {
        sqlite3_result_error(ctx, "TIMEVALUE: geçersiz saat", -1);
        return;
    }
    ResultText(ctx, m.at.time().toString(QStringLiteral("HH:mm:ss")));
}

// CDATE(x): a date ("yyyy-MM-dd"), a date and time, or a time, by what x holds.
void FnCDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const Moment m = ParseMoment(argv[0]);
    if (!m.valid()) {
        sqlite3_result_error(ctx, "CDATE: geçersiz tarih", -1);
        return;
    }
    if (!m.hasDate)
        ResultText(ctx, m.at.time().toString(QStringLiteral("HH:mm:ss")));
    else if (!m.hasTime || m.at.time() == QTime(0, 0))
        ResultText(ctx, DateText(m.at.date()));
    else
        ResultText(ctx, DateTimeText(m.at));
}

// INT(x): the Access floor; of a date and time, its date.
void FnInt(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
        sqlite3_result_int64(ctx, sqlite3_value_int64(v));
        return;
    case SQLITE_FLOAT:
        sqlite3_result_int64(ctx, qint64(std::floor(sqlite3_value_double(v))));
        return;
    default:
        break;
    }
    bool ok = false;
    const double d = ArgText(v).trimmed().toDouble(&ok);
    if (ok) {
        sqlite3_result_int64(ctx, qint64(std::floor(d)));
        return;
    }
    const Moment m = ParseMoment(v);
    if (m.valid() && m.hasDate) {
        ResultText(ctx, DateText(m.at.date()));
        return;
    }
    sqlite3_result_error(ctx, "INT: sayı değil", -1);
}

// ROUND(x[, n]): half away from zero on the decimal value of x (15 digits), as
// T-SQL and the old formatter round 1.005 to 1.01 (Amounts.h).
using amounts::RoundHalfAway;

void FnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const int n = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && n >= 0) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        return;
    }
    sqlite3_result_double(ctx, RoundHalfAway(sqlite3_value_double(argv[0]), n));
}

// LEN(x): length without trailing blanks (T-SQL).
void FnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = ArgText(argv[0]);
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    sqlite3_result_int(ctx, int(s.left(n).toUcs4().size()));
}

void FnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        ResultText(ctx, TrUpper(ArgText(argv[0])));
}

void FnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        ResultText(ctx, TrLower(ArgText(argv[0])));
}

// CHARINDEX(needle, haystack[, start]): 1-based, 0 when absent, without
// regard to case (Turkish letters included, the I's as one letter).
void FnCharIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString needle = Fold(ArgText(argv[0]));
    const QString hay = Fold(ArgText(argv[1]));
    const int start = argc > 2 ? std::max(1, sqlite3_value_int(argv[2])) : 1;
    if (needle.isEmpty()) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const qsizetype at = hay.indexOf(needle, start - 1);
    sqlite3_result_int(ctx, at < 0 ? 0 : int(at + 1));
}

// LIKE without regard to case, Turkish letters included: like(pattern, value[, escape]).
bool LikeMatch(const QString &pattern, const QString &value, QChar esc, bool hasEsc)
{
    struct P {
        int kind;  // 0 literal, 1 one character, 2 any run
        QChar c;
    };
    std::vector<P> p;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (hasEsc && c == esc && i + 1 < pattern.size()) {
            p.push_back({0, pattern.at(++i)});
        } else if (c == QLatin1Char('%')) {
            if (p.empty() || p.back().kind != 2)
                p.push_back({2, c});
        } else if (c == QLatin1Char('_')) {
            p.push_back({1, c});
        } else {
            p.push_back({0, c});
        }
    }
    size_t pi = 0, si = 0;
    qsizetype star = -1;
    size_t starS = 0;
    const size_t n = size_t(value.size());
    while (si < n) {
        if (pi < p.size() && (p[pi].kind == 1 || (p[pi].kind == 0 && p[pi].c == value.at(qsizetype(si))))) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi].kind == 2) {
            star = qsizetype(pi++);
            starS = si;
        } else if (star >= 0) {
            pi = size_t(star) + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi].kind == 2)
        ++pi;
    return pi == p.size();
}

void FnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar esc;
    bool hasEsc = false;
    if (argc > 2) {
        const QString e = ArgText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = Fold(e).at(0);
        hasEsc = true;
    }
    sqlite3_result_int(ctx, LikeMatch(Fold(ArgText(argv[0])), Fold(ArgText(argv[1])), esc, hasEsc) ? 1 : 0);
}

// ZV_FOLD(x): the case-blind key of a text (the engines' LIKE compares these).
void FnFold(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        ResultText(ctx, Fold(ArgText(argv[0])));
}

// ZV_PLUS(a, b): "+" between two values whose kind the statement does not
// tell (the rewriter writes it where the schema catalogue knows neither
// side). Decided by the values, as the server's zv_plus decides by their
// types: two texts are joined, two numbers added, a text and a number added
// with the text read as a number (an error when it holds none); NULL gives NULL.
void FnPlus(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const int ta = sqlite3_value_type(argv[0]), tb = sqlite3_value_type(argv[1]);
    const bool textA = ta == SQLITE_TEXT || ta == SQLITE_BLOB, textB = tb == SQLITE_TEXT || tb == SQLITE_BLOB;
    if (textA && textB) {
        ResultText(ctx, ArgText(argv[0]) + ArgText(argv[1]));
        return;
    }
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]) + sqlite3_value_int64(argv[1]));
        return;
    }
    auto number = [](sqlite3_value *v, bool text, bool *ok) {
        if (!text) {
            *ok = true;
            return sqlite3_value_double(v);
        }
        return ArgText(v).trimmed().toDouble(ok);
    };
    bool okA = false, okB = false;
    const double a = number(argv[0], textA, &okA), b = number(argv[1], textB, &okB);
    if (!okA || !okB) {
        sqlite3_result_error(ctx, "ZV_PLUS: metin sayıya çevrilemedi", -1);
        sqlite3_result_error_code(ctx, SQLITE_MISMATCH);
        return;
    }
    sqlite3_result_double(ctx, a + b);
}

// Units of DATEDIFF / DATEADD / DATEPART, T-SQL and Access names.
enum class Unit { Year, Quarter, Month, DayOfYear, Day, Week, WeekDay, Hour, Minute, Second, Bad };

Unit ParseUnit(const QString &u)
{
    const QString s = u.trimmed().toLower();
    if (s == QLatin1String("year") || s == QLatin1String("yy") || s == QLatin1String("yyyy"))
        return Unit::Year;
    if (s == QLatin1String("quarter") || s == QLatin1String("qq") || s == QLatin1String("q"))
        return Unit::Quarter;
    if (s == QLatin1String("month") || s == QLatin1String("mm") || s == QLatin1String("m"))
        return Unit::Month;
    if (s == QLatin1String("dayofyear") || s == QLatin1String("dy") || s == QLatin1String("y"))
        return Unit::DayOfYear;
    if (s == QLatin1String("day") || s == QLatin1String("dd") || s == QLatin1String("d"))
        return Unit::Day;
    if (s == QLatin1String("week") || s == QLatin1String("wk") || s == QLatin1String("ww"))
        return Unit::Week;
    if (s == QLatin1String("weekday") || s == QLatin1String("dw") || s == QLatin1String("w"))
        return Unit::WeekDay;
    if (s == QLatin1String("hour") || s == QLatin1String("hh") || s == QLatin1String("h"))
        return Unit::Hour;
    if (s == QLatin1String("minute") || s == QLatin1String("mi") || s == QLatin1String("n"))
        return Unit::Minute;
    if (s == QLatin1String("second") || s == QLatin1String("ss") || s == QLatin1String("s"))
        return Unit::Second;
    return Unit::Bad;
}

qint64 FloorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// DATEDIFF(unit, a, b): boundaries crossed from a to b (T-SQL).
void FnDateDiff(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const Unit u = ParseUnit(ArgText(argv[0]));
    const Moment a = ParseMoment(argv[1]);
    const Moment b = ParseMoment(argv[2]);
    if (u == Unit::Bad || !a.valid() || !b.valid()) {
        sqlite3_result_error(ctx, "DATEDIFF: geçersiz değer", -1);
        return;
    }
    const QDate da = a.at.date(), db = b.at.date();
    const QDateTime epoch(kDayZero, QTime(0, 0));
    const qint64 sa = epoch.secsTo(a.at), sb = epoch.secsTo(b.at);
    qint64 r = 0;
    switch (u) {
    case Unit::Year:
        r = db.year() - da.year();
        break;
    case Unit::Quarter:
        r = (db.year() * 4 + (db.month() - 1) / 3) - (da.year() * 4 + (da.month() - 1) / 3);
        break;
    case Unit::Month:
        r = (db.year() * 12 + db.month()) - (da.year() * 12 + da.month());
        break;
    case Unit::DayOfYear:
    case Unit::Day:
        r = da.daysTo(db);
        break;
    case Unit::Week:
    case Unit::WeekDay: {
        // Weeks start on Sunday; 1899-12-31 was one.
        const QDate sunday(1899, 12, 31);
        r = FloorDiv(sunday.daysTo(db), 7) - FloorDiv(sunday.daysTo(da), 7);
        break;
    }
    case Unit::Hour:
        r = FloorDiv(sb, 3600) - FloorDiv(sa, 3600);
        break;
    case Unit::Minute:
        r = FloorDiv(sb, 60) - FloorDiv(sa, 60);
        break;
    case Unit::Second:
        r = sb - sa;
        break;
    case Unit::Bad:
        break;
    }
    sqlite3_result_int64(ctx, r);
}

// DATEADD(unit, n, d).
void FnDateAdd(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const Unit u = ParseUnit(ArgText(argv[0]));
    const double n = sqlite3_value_double(argv[1]);
    const Moment m = ParseMoment(argv[2]);
    if (u == Unit::Bad || !m.valid()) {
        sqlite3_result_error(ctx, "DATEADD: geçersiz değer", -1);
        return;
    }
    QDateTime r = m.at;
    const int whole = int(std::trunc(n));
    bool timeUnit = false;
    switch (u) {
    case Unit::Year: r = r.addYears(whole); break;
    case Unit::Quarter: r = r.addMonths(whole * 3); break;
    case Unit::Month: r = r.addMonths(whole); break;
    case Unit::DayOfYear:
    case Unit::Day:
    case Unit::WeekDay: r = r.addDays(whole); break;
    case Unit::Week: r = r.addDays(qint64(whole) * 7); break;
    case Unit::Hour: r = r.addSecs(qint64(std::llround(n * 3600))); timeUnit = true; break;
    case Unit::Minute: r = r.addSecs(qint64(std::llround(n * 60))); timeUnit = true; break;
    case Unit::Second: r = r.addSecs(qint64(std::llround(n))); timeUnit = true; break;
    case Unit::Bad: break;
    }
    if (!m.hasDate && !timeUnit)
        ResultText(ctx, DateTimeText(r));
    else if (!m.hasTime && !timeUnit)
        ResultText(ctx, DateText(r.date()));
    else
        ResultText(ctx, DateTimeText(r));
}

// DATEPART(unit, d); YEAR(d), MONTH(d), DAY(d).
int DatePart(Unit u, const QDateTime &d)
{
    switch (u) {
    case Unit::Year: return d.date().year();
    case Unit::Quarter: return (d.date().month() - 1) / 3 + 1;
    case Unit::Month: return d.date().month();
    case Unit::DayOfYear: return d.date().dayOfYear();
    case Unit::Day: return d.date().day();
    case Unit::Week: {
        const QDate jan1(d.date().year(), 1, 1);
        const int jan1Dow = jan1.dayOfWeek() % 7;  // Sunday 0
        return (d.date().dayOfYear() - 1 + jan1Dow) / 7 + 1;
    }
    case Unit::WeekDay: return d.date().dayOfWeek() % 7 + 1;  // Sunday 1
    case Unit::Hour: return d.time().hour();
    case Unit::Minute: return d.time().minute();
    case Unit::Second: return d.time().second();
    case Unit::Bad: break;
    }
    return 0;
}

void FnDatePart(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const Unit u = ParseUnit(ArgText(argv[0]));
    const Moment m = ParseMoment(argv[1]);
    if (u == Unit::Bad || !m.valid()) {
        sqlite3_result_error(ctx, "DATEPART: geçersiz değer", -1);
        return;
    }
    sqlite3_result_int(ctx, DatePart(u, m.at));
}

template <Unit U>
void FnPart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const Moment m = ParseMoment(argv[0]);
    if (!m.valid()) {
        sqlite3_result_error(ctx, "geçersiz tarih", -1);
        return;
    }
    sqlite3_result_int(ctx, DatePart(U, m.at));
}

void FnNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    ResultText(ctx, DateTimeText(zclock::Now()));
}

// ZV_NUM(text): the number a text holds, NULL when it holds none (a text
// column compared with a number, as the old engine compared).
void FnNum(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        sqlite3_result_value(ctx, v);
        return;
    }
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = ArgText(v).trimmed();
    bool ok = false;
    const qlonglong i = s.toLongLong(&ok);
    if (ok) {
        sqlite3_result_int64(ctx, i);
        return;
    }
    const double d = s.toDouble(&ok);
    if (ok && std::isfinite(d))
        sqlite3_result_double(ctx, d);
    else
        sqlite3_result_null(ctx);
}

// ZV_FRACTIME(n): a fraction of a day as a time "HH:mm:ss".
void FnFracTime(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const double d = sqlite3_value_double(argv[0]);
    qint64 secs = qint64(std::llround((d - std::floor(d)) * 86400.0)) % 86400;
    ResultText(ctx, QTime(0, 0).addSecs(int(secs)).toString(QStringLiteral("HH:mm:ss")));
}

// ZV_DAYNUM(n): a day number (day 0 = 1899-12-30) as "yyyy-MM-dd HH:mm:ss".
void FnDayNum(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const double d = sqlite3_value_double(argv[0]);
    ResultText(ctx, DateTimeText(QDateTime(kDayZero, QTime(0, 0)).addSecs(qint64(std::llround(d * 86400.0)))));
}

// LEFT/RIGHT (SQLite reads LEFT( and RIGHT( as join words; the rewriter calls these).
void FnLeft(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    ResultText(ctx, ArgText(argv[0]).left(std::max(0, sqlite3_value_int(argv[1]))));
}

void FnRight(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    ResultText(ctx, ArgText(argv[0]).right(std::max(0, sqlite3_value_int(argv[1]))));
}

// The collation ZV_TR of ORDER BY on names: Turkish alphabetical order
// (TurkishCase.h), the order the server's zv_tr collation gives. SQLite hands
// both texts as UTF-16 of this machine's byte order; lengths are in bytes.
int CollateTurkish(void *, int aBytes, const void *a, int bBytes, const void *b)
{
    return turkish::Collate(QStringView(static_cast<const char16_t *>(a), aBytes / 2),
                            QStringView(static_cast<const char16_t *>(b), bBytes / 2));
}

// ZV_SORTKEY(name): the name's Turkish sort key (turkish::SortKey), which
// the order keys of the file engine hold (schema::OrderKeys).
void FnSortKey(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray key = turkish::SortKey(ArgText(argv[0]));
    sqlite3_result_blob(ctx, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

sqlite3 *SqliteHandle(QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

// The progress handler of the statement time-out: its argument is the
// deadline on the steady clock, in milliseconds.
int PastDeadline(void *deadline)
{
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    return now > qint64(reinterpret_cast<quintptr>(deadline)) ? 1 : 0;
}

// The kept run of this thread (a statement prepared earlier being run), and
// whether SQLite asked to compile a statement during it.
thread_local int t_keptRuns = 0;
thread_local bool t_compileRefused = false;

// The gate in force on this thread (SqliteGate) and why it refused the last
// statement.
thread_local sqlgate::Profile t_gateProfile = sqlgate::Profile::None;
thread_local QString t_gateDenial;

// The authorizer of every connection: SQLite calls it only while it compiles.
// It refuses any compile inside a kept run, and holds a statement compiled
// under a gate to its profile: the connection's own (`held`, the connection
// of typed reads) or the one of the SqliteGate in force.
int Authorize(void *held, int action, const char *a, const char *b, const char *, const char *)
{
    if (t_keptRuns > 0) {
        t_compileRefused = true;
        return SQLITE_DENY;
    }
    sqlgate::Profile profile = t_gateProfile;
    if (held && profile == sqlgate::Profile::None)
        profile = *static_cast<const sqlgate::Profile *>(held);
    QString why;
    const int decision = sqlgate::SqliteDecision(profile, action, a, b, &why);
    if (decision == SQLITE_DENY && t_gateDenial.isEmpty())
        t_gateDenial = why;
    return decision;
}

}  // namespace

SqliteKeptRun::SqliteKeptRun()
{
    if (t_keptRuns++ == 0)
        t_compileRefused = false;
}

SqliteKeptRun::~SqliteKeptRun()
{
    --t_keptRuns;
}

bool SqliteKeptRun::Refused() const
{
    return t_compileRefused;
}

SqliteGate::SqliteGate(sqlgate::Profile profile) : m_outer(t_gateProfile)
{
    t_gateProfile = profile;
    t_gateDenial.clear();
}

SqliteGate::~SqliteGate()
{
    t_gateProfile = m_outer;
}

QString SqliteGate::Denial() const
{
    return t_gateDenial;
}

bool HoldSqliteConnection(QSqlDatabase &db, sqlgate::Profile profile, QString *error)
{
    static const sqlgate::Profile kRead = sqlgate::Profile::Read;
    sqlite3 *h = SqliteHandle(db);
    void *held = const_cast<sqlgate::Profile *>(&kRead);
    if (!h || profile != sqlgate::Profile::Read || sqlite3_set_authorizer(h, Authorize, held) != SQLITE_OK) {
        if (error)
            *error = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("SQLite bağlantısına erişilemedi.");
        return false;
    }
    return true;
}

void SetSqliteTimeout(QSqlDatabase &db, int seconds)
{
    sqlite3 *h = SqliteHandle(db);
    if (!h)
        return;
    if (seconds <= 0) {
        sqlite3_progress_handler(h, 0, nullptr, nullptr);
        return;
    }
    const qint64 deadline = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count() +
                            qint64(seconds) * 1000;
    sqlite3_progress_handler(h, 1000, PastDeadline, reinterpret_cast<void *>(quintptr(deadline)));
}

bool RegisterSqliteFunctions(QSqlDatabase &db, QString *error)
{
    sqlite3 *h = SqliteHandle(db);
    if (!h) {
        if (error)
            *error = QStringLiteral("SQLite bağlantısına erişilemedi.");
        return false;
    }
    using Fn = void (*)(sqlite3_context *, int, sqlite3_value **);
    struct Def {
        const char *name;
        int args;
        Fn fn;
        bool deterministic;
    };
    static const Def defs[] = {
        {"ISNULL", -1, FnIsNull, true},
        {"NZ", -1, FnNz, true},
        {"DATEVALUE", 1, FnDateValue, true},
        {"TIMEVALUE", 1, FnTimeValue, true},
        {"CDATE", 1, FnCDate, true},
        {"INT", 1, FnInt, true},
        {"ROUND", 1, FnRound, true},
        {"ROUND", 2, FnRound, true},
        {"LEN", 1, FnLen, true},
        {"UPPER", 1, FnUpper, true},
        {"LOWER", 1, FnLower, true},
        {"UCASE", 1, FnUpper, true},
        {"LCASE", 1, FnLower, true},
        {"CHARINDEX", 2, FnCharIndex, true},
        {"CHARINDEX", 3, FnCharIndex, true},
        {"LIKE", 2, FnLike, true},
        {"LIKE", 3, FnLike, true},
        {"DATEDIFF", 3, FnDateDiff, true},
        {"DATEADD", 3, FnDateAdd, true},
        {"DATEPART", 2, FnDatePart, true},
        {"YEAR", 1, FnPart<Unit::Year>, true},
        {"MONTH", 1, FnPart<Unit::Month>, true},
        {"DAY", 1, FnPart<Unit::Day>, true},
        {"GETDATE", 0, FnNow, false},
        {"NOW", 0, FnNow, false},
        {"ZV_NUM", 1, FnNum, true},
        {"ZV_FRACTIME", 1, FnFracTime, true},
        {"ZV_DAYNUM", 1, FnDayNum, true},
        {"ZV_LEFT", 2, FnLeft, true},
        {"ZV_RIGHT", 2, FnRight, true},
        {"ZV_FOLD", 1, FnFold, true},
        {"ZV_PLUS", 2, FnPlus, true},
        {"ZV_SORTKEY", 1, FnSortKey, true},
    };
    // A double-quoted word is always a name: a misspelt column is an error, as
    // on the server, never a text that matches itself.
    for (const int option : {SQLITE_DBCONFIG_DQS_DML, SQLITE_DBCONFIG_DQS_DDL}) {
        if (sqlite3_db_config(h, option, 0, nullptr) != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(h));
            return false;
        }
    }
    if (sqlite3_set_authorizer(h, Authorize, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(h));
        return false;
    }
    for (const Def &d : defs) {
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        if (sqlite3_create_function_v2(h, d.name, d.args, flags, nullptr, d.fn, nullptr, nullptr, nullptr) != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(h));
            return false;
        }
    }
    if (sqlite3_create_collation_v2(h, "ZV_TR", SQLITE_UTF16, nullptr, CollateTurkish, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(h));
        return false;
    }
    return true;
}

bool KeepSqliteOrderKeys(QSqlDatabase &db, QString *error)
{
    QSqlQuery q(db);
    auto run = [&](const QString &sql) {
        if (q.exec(sql))
            return true;
        if (error)
            *error = q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']');
        return false;
    };
    for (const schema::Table &t : schema::Tables()) {
        const std::vector<schema::OrderKey> keys = schema::OrderKeys(t);
        if (keys.empty())
            continue;
        const QString table = QLatin1String(t.name);
        QStringList columns;
        if (!run(QStringLiteral("PRAGMA main.table_info(\"") + table + QStringLiteral("\")")))
            return false;
        while (q.next())
            columns << q.value(1).toString().toUpper();
        for (const schema::OrderKey &k : keys) {
            // A database the schema builder has not brought up yet: its
            // start adds the key and calls this again.
            if (!columns.contains(k.key.toUpper()))
                continue;
            const QString key = QLatin1Char('"') + k.key + QLatin1Char('"');
            const QString made = QStringLiteral("ZV_SORTKEY(NEW.\"") + k.column + QStringLiteral("\")");
            const QString body = QStringLiteral(" FOR EACH ROW WHEN NEW.") + key + QStringLiteral(" IS NOT ") + made +
                                 QStringLiteral(" BEGIN UPDATE \"") + table + QStringLiteral("\" SET ") + key +
                                 QStringLiteral(" = ") + made + QStringLiteral(" WHERE rowid = NEW.rowid; END");
            const QString name = QStringLiteral("\"zv_") + table + QLatin1Char('_') + k.key;
            if (!run(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS ") + name + QStringLiteral("_insert\" AFTER INSERT ON main.\"") +
                     table + QLatin1Char('"') + body) ||
                !run(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS ") + name + QStringLiteral("_update\" AFTER UPDATE OF \"") +
                     k.column + QStringLiteral("\", ") + key + QStringLiteral(" ON main.\"") + table + QLatin1Char('"') + body))
                return false;
        }
    }
    return true;
}

}  // namespace dialect
