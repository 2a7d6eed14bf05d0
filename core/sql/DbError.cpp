/*
 * Turns a failed statement of either engine into a class, a Turkish text for the user and a
 * detailed error-log entry. Classify takes the engine's text and native code; the code is read as
 * a SQLSTATE for PostgreSQL and as an integer result code otherwise, and the matching mapper picks
 * the Kind. Text builds the user's sentence from the Kind. Describe first writes the details
 * through LogDetail and then returns that text. Intent keeps a per-thread stack of what the
 * program is doing, which LogDetail attaches when the Error carries none. Loggable hides a
 * statement's literals before it reaches the log.
 */
#include "core/sql/DbError.h"

#include "core/sql/ErrorLog.h"
#include "core/base/TurkishCase.h"

#include <QRegularExpression>
#include <QSqlError>

namespace dberror {

namespace {

// SQLite result codes (the primary code is the low byte of an extended one).
enum SqliteCode {
    kError = 1, kInternal = 2, kPerm = 3, kAbort = 4, kBusy = 5, kLocked = 6, kNoMem = 7, kReadOnly = 8,
    kInterrupt = 9, kIoErr = 10, kCorrupt = 11, kFull = 13, kCantOpen = 14, kTooBig = 18, kConstraint = 19,
    kMismatch = 20, kAuth = 23, kNotADb = 26
};

// Extended constraint codes.
enum SqliteConstraint {
    kCheck = 275, kForeignKey = 787, kNotNull = 1299, kPrimaryKey = 1555, kTrigger = 1811, kUniqueKey = 2067,
    kRowId = 2579
};

// The extended code decides first. When only the primary code 19 arrives, no case matches and the
// engine text decides instead. For example, 19 with "UNIQUE constraint failed: USER.KODU" gives
// Unique. Text that matches none of the phrases is taken as a trigger's RAISE.
Kind ConstraintKind(int code, const QString &text)
{
    switch (code) {
    case kCheck:
        return Kind::Check;
    case kForeignKey:
        return Kind::ForeignKey;
    case kNotNull:
        return Kind::NotNull;
    case kPrimaryKey:
    case kUniqueKey:
    case kRowId:
        return Kind::Unique;
    case kTrigger:
        return Kind::Raised;
    default:
        break;
    }
    const QString t = text.trimmed();
    if (t.startsWith(QLatin1String("UNIQUE constraint failed")) || t.contains(QLatin1String("is not unique")) ||
        t.contains(QLatin1String("must be unique")))
        return Kind::Unique;
    if (t.startsWith(QLatin1String("NOT NULL constraint failed")) || t.contains(QLatin1String("may not be NULL")))
        return Kind::NotNull;
    if (t.startsWith(QLatin1String("FOREIGN KEY constraint failed")))
        return Kind::ForeignKey;
    if (t.startsWith(QLatin1String("CHECK constraint failed")))
        return Kind::Check;
    // RAISE(ABORT, 'text') of a trigger.
    return Kind::Raised;
}

// The message a trigger raised: the first line of the engine's text without
// the severity word and the code the driver appends.
QString RaisedMessage(const QString &engineText)
{
    // Only the first line counts, and at most one severity word is stripped. For example, "ERROR:
    // stok yetersiz (P0001)" becomes "stok yetersiz": the prefix goes, and the regex removes a
    // five-character code in parentheses at the very end.
    QString t = engineText.section(QLatin1Char('\n'), 0, 0).trimmed();
    for (const char *word : {"ERROR:", "HATA:", "FATAL:"})
        if (t.startsWith(QLatin1String(word))) {
            t = t.mid(int(qstrlen(word))).trimmed();
            break;
        }
    static const QRegularExpression kCode(QStringLiteral("\\(\\w{5}\\)$"));
    t.remove(kCode);
    return t.trimmed();
}

}  // namespace

// The statement is searched in its folded form for any of the password words. A statement without
// one comes back unchanged. A statement with one loses the content of every string literal, not
// only the password's.
QString Loggable(const QString &statement)
{
    const QString folded = turkish::FoldKey(statement);
    bool secret = false;
    for (const char *w : {"SIFRE", "ŞIFRE", "PASSWORD", "PSWD", "PAROLA"})
        if (folded.contains(QString::fromUtf8(w))) {
            secret = true;
            break;
        }
    if (!secret)
        return statement;
    QString out;
    out.reserve(statement.size());
    bool inQuote = false;
    // Each opening quote writes "'***" and each closing quote writes "'"; the characters between
    // them are dropped. A doubled quote inside a literal is skipped as one escaped quote. For
    // example, SET SIFRESI='ab''c' WHERE KODU='S' becomes SET SIFRESI='***' WHERE KODU='***'. A
    // literal that is never closed hides the rest of the statement.
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const QChar c = statement.at(i);
        if (c == QLatin1Char('\'')) {
            if (inQuote && i + 1 < statement.size() && statement.at(i + 1) == QLatin1Char('\'')) {
                ++i;
                continue;
            }
            inQuote = !inQuote;
            out += inQuote ? QStringLiteral("'***") : QStringLiteral("'");
            continue;
        }
        if (!inQuote)
            out += c;
    }
    return out;
}

// Anything that is not exactly five characters is Other. Exact codes are checked before their
// class, so "53100" gives DiskFull and not Resources. "23P01" matches no entry and falls to class
// 23, giving Check; "22P02" gives BadValue.
Kind FromSqlState(const QString &s)
{
    if (s.size() != 5)
        return Kind::Other;
    static const struct {
        const char *state;
        Kind kind;
    } kExact[] = {
        {"23505", Kind::Unique},       {"22001", Kind::TooLong},     {"23502", Kind::NotNull},
        {"23503", Kind::ForeignKey},   {"23514", Kind::Check},       {"40001", Kind::Serialization},
        {"40P01", Kind::Deadlock},     {"55P03", Kind::Busy},        {"55006", Kind::Busy},
        {"57014", Kind::Cancelled},    {"25P02", Kind::Aborted},     {"25006", Kind::ReadOnly},
        {"53100", Kind::DiskFull},     {"53300", Kind::TooManyConnections},
        {"42501", Kind::Permission},   {"XX001", Kind::Corrupt},     {"XX002", Kind::Corrupt},
        {"3D000", Kind::CannotOpen},   {"P0001", Kind::Raised},      {"57P01", Kind::ConnectionLost},
        {"57P02", Kind::ConnectionLost}, {"57P03", Kind::TooManyConnections},
    };
    for (const auto &e : kExact)
        if (s == QLatin1String(e.state))
            return e.kind;
    // The class is the first two characters of the SQLSTATE. Classes not listed here give Other.
    const QStringView cls = QStringView(s).left(2);
    if (cls == u"23")
        return Kind::Check;
    if (cls == u"22")
        return Kind::BadValue;
    if (cls == u"40")
        return Kind::Serialization;
    if (cls == u"53" || cls == u"54")
        return Kind::Resources;
    if (cls == u"28")
        return Kind::Permission;
    if (cls == u"42")
        return Kind::Statement;
    if (cls == u"58")
        return Kind::Io;
    if (cls == u"08")
        return Kind::ConnectionLost;
    return Kind::Other;
}

// Only the low byte picks the case, so an extended code such as 2067 (0x813) lands on 19 (0x13).
// That case still passes the full code to ConstraintKind. Code 0 and the codes INTERNAL and ABORT
// give Other.
Kind FromSqliteCode(int code, const QString &engineText)
{
    switch (code & 0xff) {
    case 0:
        return Kind::Other;
    case kError:
        return Kind::Statement;
    case kPerm:
    case kAuth:
        return Kind::Permission;
    case kBusy:
    case kLocked:
        return Kind::Busy;
    case kNoMem:
        return Kind::Resources;
    case kReadOnly:
        return Kind::ReadOnly;
    case kInterrupt:
        return Kind::Cancelled;
    case kIoErr:
        return Kind::Io;
    case kCorrupt:
    case kNotADb:
        return Kind::Corrupt;
    case kFull:
        return Kind::DiskFull;
    case kCantOpen:
        return Kind::CannotOpen;
    case kTooBig:
        return Kind::TooLong;
    case kConstraint:
        return ConstraintKind(code, engineText);
    case kMismatch:
        return Kind::BadValue;
    case kInternal:
    case kAbort:
    default:
        return Kind::Other;
    }
}

// The driver's database text is preferred, with its general text as the fallback. On the server,
// an empty SQLSTATE is Other unless Qt reports a connection error, which gives ConnectionLost. On
// the file engine a code that does not parse gives "SQLite ?" and Other; "2067" gives "SQLite
// 2067" and Unique.
Error Classify(const QSqlError &e, SqlEngine engine)
{
    Error r;
    r.engineText = e.databaseText().trimmed();
    if (r.engineText.isEmpty())
        r.engineText = e.text().trimmed();
    const QString native = e.nativeErrorCode().trimmed();
    if (engine == SqlEngine::PostgreSQL) {
        r.code = native;
        r.kind = native.isEmpty() ? Kind::Other : FromSqlState(native);
        if (native.isEmpty() && e.type() == QSqlError::ConnectionError)
            r.kind = Kind::ConnectionLost;
    } else {
        bool ok = false;
        const int code = native.toInt(&ok);
        r.code = QStringLiteral("SQLite ") + (ok ? QString::number(code) : QStringLiteral("?"));
        r.kind = ok ? FromSqliteCode(code, r.engineText) : Kind::Other;
    }
    return r;
}

// The code suffix is added only to the classes that need a closer look. For example, Statement
// with "42P01" reads "...tablo veya alan yok (hata kodu 42P01)." None gives an empty text.
QString Text(Kind kind, const QString &code)
{
    const QString c = code.isEmpty() ? QString() : QStringLiteral(" (hata kodu ") + code + QLatin1Char(')');
    switch (kind) {
    case Kind::None:
        return QString();
    case Kind::Unique:
        return QStringLiteral("Aynı değer ikinci kez yazılamaz: bu kayıt zaten var. Değişiklik kaydedilmedi.");
    case Kind::TooLong:
        return QStringLiteral("Yazılan değer alanın genişliğinden uzun. Değişiklik kaydedilmedi.");
    case Kind::NotNull:
        return QStringLiteral("Boş bırakılamayacak bir alan boş. Değişiklik kaydedilmedi.");
    case Kind::ForeignKey:
        return QStringLiteral("Kayıt bağlı kayıtlarla uyuşmuyor: bağlı olduğu kayıt yok ya da başka kayıtlar ona bağlı. "
                              "Değişiklik kaydedilmedi.");
    case Kind::Check:
        return QStringLiteral("Yazılan değer alanın kuralına uymuyor. Değişiklik kaydedilmedi.");
    case Kind::BadValue:
        return QStringLiteral("Geçersiz bir değer (sayı, tarih veya metin) yazılmak istendi. Değişiklik kaydedilmedi.");
    case Kind::Serialization:
        return QStringLiteral("Kayıt aynı anda başka bir kullanıcı tarafından değiştirildi. Değişiklik kaydedilmedi; "
                              "işlemi tekrar yapınız.");
    case Kind::Deadlock:
        return QStringLiteral("Başka bir kullanıcının işlemiyle kilitlenme oldu. Değişiklik kaydedilmedi; işlemi tekrar yapınız.");
    case Kind::Busy:
        return QStringLiteral("Veritabanı başka bir kullanıcının işlemi yüzünden meşgul. Değişiklik kaydedilmedi; "
                              "biraz sonra tekrar deneyiniz.");
    case Kind::Cancelled:
        return QStringLiteral("İşlem zaman aşımına uğradı ya da iptal edildi. Değişiklik kaydedilmedi.");
    case Kind::Aborted:
        return QStringLiteral("İşlem önceki bir hata yüzünden durdu. Değişiklik kaydedilmedi.");
    case Kind::ReadOnly:
        return QStringLiteral("Veritabanı salt okunur: değişiklik yazılamaz. Değişiklik kaydedilmedi.");
    case Kind::DiskFull:
        return QStringLiteral("Disk dolu: veritabanına yazılamadı, değişiklik kaydedilmedi. "
                              "Diskte yer açıp işlemi tekrar yapınız.");
    case Kind::TooManyConnections:
        return QStringLiteral("Veritabanı sunucusunda boş bağlantı yok (çok fazla bağlantı). Biraz sonra tekrar deneyiniz.");
    case Kind::Resources:
        return QStringLiteral("Veritabanı sunucusunda kaynak yetersiz (bellek veya sınır)") + c +
               QStringLiteral(". Değişiklik kaydedilmedi.");
    case Kind::Permission:
        return QStringLiteral("Bu işlem için veritabanı yetkisi yok.");
    case Kind::Statement:
        return QStringLiteral("Veritabanı komutu çalıştırılamadı: komut hatalı ya da tablo veya alan yok") + c +
               QLatin1Char('.');
    case Kind::Corrupt:
        return QStringLiteral("Veritabanı bozuk ya da bir veritabanı dosyası değil") + c +
               QStringLiteral(". Yedekten dönülmesi gerekebilir.");
    case Kind::Io:
        return QStringLiteral("Veritabanı diske yazılamadı ya da diskten okunamadı (disk hatası)") + c + QLatin1Char('.');
    case Kind::CannotOpen:
        return QStringLiteral("Veritabanı açılamadı") + c + QLatin1Char('.');
    case Kind::Raised:
        return QStringLiteral("Değişiklik kaydedilmedi.");
    case Kind::ConnectionLost:
        return QStringLiteral("Bağlantı koptu.");
    case Kind::Other:
        break;
    }
    // Reached by Other and by any Kind the switch does not return for.
    return QStringLiteral("Veritabanı işlemi yapılamadı") + c + QLatin1Char('.');
}

// A trigger's own message is shown when one can be cut out of the engine text. An empty cut falls
// back to the general sentence of Raised.
QString Text(const Error &error)
{
    if (error.kind == Kind::Raised) {
        const QString m = RaisedMessage(error.engineText);
        if (!m.isEmpty())
            return m;
    }
    return Text(error.kind, error.code);
}

namespace {

// Thread-local, so intents opened on one thread never show in another thread's log entries. Each
// Intent pushes on construction and pops the last entry on destruction. The stack is therefore
// only right while Intents end in reverse order of creation, which scoped, non-copyable objects
// give.
thread_local QStringList t_intents;

}  // namespace

Intent::Intent(const QString &what)
{
    t_intents << what;
}

Intent::~Intent()
{
    if (!t_intents.isEmpty())
        t_intents.removeLast();
}

QString Intent::Current()
{
    return t_intents.join(QStringLiteral(" > "));
}

// Nothing is written while details are switched off. The entry reads "Veritabanı hatası [code]
// text", followed by " | Komut: " with the loggable statement and " | İşlem: " with the intent,
// each only when present. An intent stored in the Error wins over the ones in force now.
void LogDetail(const Error &error, const QString &statement, const QString &user)
{
    if (!errorlog::DetailsEnabled())
        return;
    QString detail = QStringLiteral("Veritabanı hatası [") + error.code + QStringLiteral("] ") + error.engineText;
    if (!statement.isEmpty())
        detail += QStringLiteral(" | Komut: ") + Loggable(statement);
    const QString intent = error.intent.isEmpty() ? Intent::Current() : error.intent;
    if (!intent.isEmpty())
        detail += QStringLiteral(" | İşlem: ") + intent;
    errorlog::Write(user, detail);
}

// The details are logged before the text is built; the user's text does not depend on whether
// logging succeeded.
QString Describe(const Error &error, const QString &statement, const QString &user)
{
    LogDetail(error, statement, user);
    return Text(error);
}

// The engine text is matched in lower case, and the checks run in order with the first match
// winning. A text naming a role that does not exist counts as a refused login. Only then is
// "database ... does not exist" tried. An unmatched text gets the file-open or server-unreachable
// sentence by engine.
QString ConnectFailureText(const QString &engineText, SqlEngine engine)
{
    const QString t = engineText.toLower();
    if (t.contains(QLatin1String("too many clients")) || t.contains(QLatin1String("too many connections")) ||
        t.contains(QLatin1String("connection slots are reserved")))
        return QStringLiteral("veritabanı sunucusunda boş bağlantı yok (çok fazla bağlantı). Biraz sonra tekrar deneyiniz.");
    if (t.contains(QLatin1String("authentication failed")) || t.contains(QLatin1String("no password supplied")) ||
        (t.contains(QLatin1String("role")) && t.contains(QLatin1String("does not exist"))))
        return QStringLiteral("kullanıcı adı veya şifre sunucuca kabul edilmedi.");
    if (t.contains(QLatin1String("database")) && t.contains(QLatin1String("does not exist")))
        return QStringLiteral("veritabanı sunucuda bulunamadı.");
    if (t.contains(QLatin1String("read-only")) || t.contains(QLatin1String("readonly")))
        return Text(Kind::ReadOnly, QString());
    if (engine == SqlEngine::SQLite)
        return QStringLiteral("veritabanı dosyası açılamadı.");
    return QStringLiteral("veritabanı sunucusuna ulaşılamadı.");
}

// The constraint and value classes, Statement, Corrupt, Raised, Other and None give false, so
// their texts may still be blamed on the data written.
bool IsEnvironmental(Kind kind)
{
    switch (kind) {
    case Kind::DiskFull:
    case Kind::ReadOnly:
    case Kind::Busy:
    case Kind::Cancelled:
    case Kind::Serialization:
    case Kind::Deadlock:
    case Kind::Aborted:
    case Kind::TooManyConnections:
    case Kind::Resources:
    case Kind::Io:
    case Kind::ConnectionLost:
    case Kind::Permission:
    case Kind::CannotOpen:
        return true;
    default:
        return false;
    }
}

}  // namespace dberror
