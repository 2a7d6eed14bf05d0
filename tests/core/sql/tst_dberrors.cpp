// Database errors as the user reads them: a Turkish text for each class of
// error on both engines (the engine's own text only in the error log), texts
// refused before they are written when longer than their column, a full disk
// reported as a full disk, and a read-only or busy database as such.
#include "core/session/Counters.h"
#include "core/sql/DbError.h"
#include "core/sql/ErrorLog.h"
#include "core/base/IniFile.h"
#include "core/base/Prompter.h"
#include "core/sql/SqlLog.h"
#include "core/session/TDDSet.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "core/session/TFSDM.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <sys/stat.h>

using dberror::Kind;

namespace {

using testsql::Raw;

QString LogText(const testenv::Workspace &ws)
{
    return IniFile(ws.path(QStringLiteral("Errors/ErrorLog.Txt"))).render();
}

// What a failed post of the data set says (empty when it was written).
QString PostError(TDDSet &ds)
{
    try {
        ds.Post();
    } catch (const SqlError &e) {
        return e.message();
    }
    return QString();
}

QString Repeat(QChar c, int n)
{
    return QString(n, c);
}

}  // namespace

class TstDbErrors : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void mappingTable_data();
    void mappingTable();
    void engineErrors_data();
    void engineErrors();
    void executorsShowTheTurkishText();
    void tooLongTextRefused_data();
    void tooLongTextRefused();
    void emptyRequiredColumnNamed_data();
    void emptyRequiredColumnNamed();
    void nulInStatementRefused();
    void statementsInSqlCategory();
    void fullDiskIsAFullDisk_data();
    void fullDiskIsAFullDisk();
    void fullDiskIsNoCounterFault();
    void readOnlyDatabaseRefusesWrites();
    void busyDatabase();

private:
    bool makeTables();
    // Makes every write of the table fail with a full disk: on the server a
    // trigger raises the server's disk-full error, on the file engine the
    // database may not grow (and is filled up to that limit).
    bool fillTheDisk(const QString &table);
};

// ---- The table of texts ----------------------------------------------------------

void TstDbErrors::mappingTable_data()
{
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("code");        // SQLSTATE, or the SQLite result code
    QTest::addColumn<QString>("engineText");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");        // what the user reads contains this

    const struct {
        const char *state;
        Kind kind;
        const char *text;
    } server[] = {
        {"23505", Kind::Unique, "Aynı değer ikinci kez yazılamaz"},
        {"22001", Kind::TooLong, "alanın genişliğinden uzun"},
        {"23502", Kind::NotNull, "Boş bırakılamayacak bir alan boş"},
        {"23503", Kind::ForeignKey, "bağlı kayıtlarla uyuşmuyor"},
        {"23514", Kind::Check, "alanın kuralına uymuyor"},
        {"22P02", Kind::BadValue, "Geçersiz bir değer"},
        {"22003", Kind::BadValue, "Geçersiz bir değer"},
        {"40001", Kind::Serialization, "aynı anda başka bir kullanıcı tarafından değiştirildi"},
        {"40P01", Kind::Deadlock, "kilitlenme oldu"},
        {"55P03", Kind::Busy, "meşgul"},
        {"57014", Kind::Cancelled, "zaman aşımına uğradı ya da iptal edildi"},
        {"25P02", Kind::Aborted, "önceki bir hata yüzünden durdu"},
        {"25006", Kind::ReadOnly, "Veritabanı salt okunur"},
        {"53100", Kind::DiskFull, "Disk dolu"},
        {"53300", Kind::TooManyConnections, "boş bağlantı yok"},
        {"53200", Kind::Resources, "kaynak yetersiz (bellek veya sınır) (hata kodu 53200)"},
        {"54000", Kind::Resources, "kaynak yetersiz"},
        {"42501", Kind::Permission, "veritabanı yetkisi yok"},
        {"42P01", Kind::Statement, "komutu çalıştırılamadı: komut hatalı ya da tablo veya alan yok (hata kodu 42P01)"},
        {"42601", Kind::Statement, "(hata kodu 42601)"},
        {"XX001", Kind::Corrupt, "Veritabanı bozuk"},
        {"58030", Kind::Io, "disk hatası"},
        {"3D000", Kind::CannotOpen, "Veritabanı açılamadı"},
        {"08006", Kind::ConnectionLost, "Bağlantı "},
        {"99999", Kind::Other, "Veritabanı işlemi yapılamadı (hata kodu 99999)"},
    };
    for (const auto &r : server)
        QTest::addRow("server %s", r.state) << true << QString::fromLatin1(r.state) << QStringLiteral("ERROR:  some English text")
                                            << int(r.kind) << QString::fromUtf8(r.text);
    QTest::newRow("server trigger message")
        << true << QStringLiteral("P0001") << QStringLiteral("ERROR:  Masa kapalı.\nCONTEXT:  PL/pgSQL function f()\n(P0001)")
        << int(Kind::Raised) << QStringLiteral("Masa kapalı.");

    const struct {
        int code;
        const char *engine;
        Kind kind;
        const char *text;
    } file[] = {
        {19, "UNIQUE constraint failed: T.A", Kind::Unique, "Aynı değer ikinci kez yazılamaz"},
        {2067, "UNIQUE constraint failed: T.A", Kind::Unique, "Aynı değer ikinci kez yazılamaz"},
        {1555, "UNIQUE constraint failed: T.ID", Kind::Unique, "Aynı değer ikinci kez yazılamaz"},
        {19, "NOT NULL constraint failed: T.B", Kind::NotNull, "Boş bırakılamayacak bir alan boş"},
        {19, "FOREIGN KEY constraint failed", Kind::ForeignKey, "bağlı kayıtlarla uyuşmuyor"},
        {19, "CHECK constraint failed: C > 0", Kind::Check, "alanın kuralına uymuyor"},
        {18, "string or blob too big", Kind::TooLong, "alanın genişliğinden uzun"},
        {20, "datatype mismatch", Kind::BadValue, "Geçersiz bir değer"},
        {5, "database is locked", Kind::Busy, "meşgul"},
        {6, "database table is locked", Kind::Busy, "meşgul"},
        {9, "interrupted", Kind::Cancelled, "zaman aşımına uğradı ya da iptal edildi"},
        {8, "attempt to write a readonly database", Kind::ReadOnly, "Veritabanı salt okunur"},
        {13, "database or disk is full", Kind::DiskFull, "Disk dolu"},
        {7, "out of memory", Kind::Resources, "kaynak yetersiz"},
        {3, "access permission denied", Kind::Permission, "veritabanı yetkisi yok"},
        {1, "no such table: X", Kind::Statement, "(hata kodu SQLite 1)"},
        {11, "database disk image is malformed", Kind::Corrupt, "Veritabanı bozuk"},
        {26, "file is not a database", Kind::Corrupt, "Veritabanı bozuk"},
        {10, "disk I/O error", Kind::Io, "disk hatası"},
        {14, "unable to open database file", Kind::CannotOpen, "Veritabanı açılamadı"},
    };
    for (const auto &r : file)
        QTest::addRow("file %d %s", r.code, r.engine) << false << QString::number(r.code) << QString::fromLatin1(r.engine)
                                                      << int(r.kind) << QString::fromUtf8(r.text);
    QTest::newRow("file trigger message") << false << QStringLiteral("19") << QStringLiteral("Masa kapalı.") << int(Kind::Raised)
                                          << QStringLiteral("Masa kapalı.");
}

void TstDbErrors::mappingTable()
{
    QFETCH(bool, server);
    QFETCH(QString, code);
    QFETCH(QString, engineText);
    QFETCH(int, kind);
    QFETCH(QString, text);
    const Kind k = server ? dberror::FromSqlState(code) : dberror::FromSqliteCode(code.toInt(), engineText);
    QCOMPARE(int(k), kind);
    const QString shown = dberror::Text(dberror::Error{k, server ? code : QStringLiteral("SQLite ") + code, engineText, QString(), QString()});
    QVERIFY2(shown.contains(text), qPrintable(shown));
    if (k != Kind::Raised) {
        QVERIFY2(!shown.contains(QLatin1String("English")) && !shown.contains(engineText), qPrintable(shown));
        QVERIFY2(!shown.contains(QLatin1String("constraint")) && !shown.contains(QLatin1String("database")), qPrintable(shown));
    } else {
        QCOMPARE(shown, text);
    }
}

// ---- The same on the engine -------------------------------------------------------

bool TstDbErrors::makeTables()
{
    const bool server = testenv::IsServer();
    if (!Raw(QStringLiteral("CREATE TABLE ZT_P (A INTEGER PRIMARY KEY, B VARCHAR(5) NOT NULL, C INTEGER CHECK (C > 0))")) ||
        !Raw(QStringLiteral("CREATE TABLE ZT_C (A INTEGER REFERENCES ZT_P (A))")) ||
        !Raw(QStringLiteral("INSERT INTO ZT_P (A,B,C) VALUES (1,'a',1)")))
        return false;
    if (server)
        return Raw(QStringLiteral("CREATE FUNCTION zt_raise(code text, msg text) RETURNS integer AS $f$ BEGIN "
                                  "RAISE EXCEPTION USING ERRCODE = code, MESSAGE = msg; END $f$ LANGUAGE plpgsql")) &&
               Raw(QStringLiteral("CREATE FUNCTION zt_closed() RETURNS trigger AS $f$ BEGIN IF NEW.A = 7 THEN "
                                  "RAISE EXCEPTION 'Masa kapalı.'; END IF; RETURN NEW; END $f$ LANGUAGE plpgsql")) &&
               Raw(QStringLiteral("CREATE TRIGGER zt_closed BEFORE INSERT ON ZT_P FOR EACH ROW EXECUTE FUNCTION zt_closed()"));
    return Raw(QStringLiteral("PRAGMA foreign_keys = ON")) &&
           Raw(QStringLiteral("CREATE TRIGGER zt_closed BEFORE INSERT ON ZT_P WHEN NEW.A = 7 BEGIN "
                              "SELECT RAISE(ABORT, 'Masa kapalı.'); END"));
}

void TstDbErrors::engineErrors_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("code");

    const bool server = testenv::IsServer();
    auto code = [server](const char *state, int sqlite) {
        return server ? QString::fromLatin1(state) : QStringLiteral("SQLite %1").arg(sqlite);
    };
    // The file engine's codes are its extended ones (the constraint's kind).
    QTest::newRow("unique key") << QStringLiteral("INSERT INTO ZT_P (A,B,C) VALUES (1,'b',1)") << 0
                                << QStringLiteral("Aynı değer ikinci kez yazılamaz") << code("23505", 1555);
    QTest::newRow("not null") << QStringLiteral("INSERT INTO ZT_P (A,B,C) VALUES (2,NULL,1)") << 0
                              << QStringLiteral("Boş bırakılamayacak bir alan boş") << code("23502", 1299);
    QTest::newRow("check") << QStringLiteral("INSERT INTO ZT_P (A,B,C) VALUES (3,'c',0)") << 0
                           << QStringLiteral("alanın kuralına uymuyor") << code("23514", 275);
    QTest::newRow("foreign key") << QStringLiteral("INSERT INTO ZT_C (A) VALUES (99)") << 0
                                 << QStringLiteral("bağlı kayıtlarla uyuşmuyor") << code("23503", 787);
    QTest::newRow("unknown table") << QStringLiteral("SELECT * FROM ZT_YOK") << 0
                                   << QStringLiteral("Veritabanı komutu çalıştırılamadı") << code("42P01", 1);
    QTest::newRow("trigger message") << QStringLiteral("INSERT INTO ZT_P (A,B,C) VALUES (7,'x',7)") << 0
                                     << QStringLiteral("Masa kapalı.") << code("P0001", 1811);
    if (!server)
        return;
    // The server's own errors of each class, raised by the server.
    QTest::newRow("value too long") << QStringLiteral("INSERT INTO ZT_P (A,B,C) VALUES (4,'abcdefgh',1)") << 0
                                    << QStringLiteral("alanın genişliğinden uzun") << QStringLiteral("22001");
    QTest::newRow("statement time-out") << QStringLiteral("SELECT pg_sleep(5)") << 1
                                        << QStringLiteral("zaman aşımına uğradı") << QStringLiteral("57014");
    const struct {
        const char *state;
        const char *text;
    } raised[] = {
        {"40001", "aynı anda başka bir kullanıcı"}, {"40P01", "kilitlenme oldu"}, {"25006", "Veritabanı salt okunur"},
        {"53100", "Disk dolu"},                     {"53300", "boş bağlantı yok"}, {"22P02", "Geçersiz bir değer"},
    };
    for (const auto &r : raised)
        QTest::addRow("raised %s", r.state) << QStringLiteral("SELECT zt_raise('%1','some English text')").arg(QLatin1String(r.state))
                                            << 0 << QString::fromUtf8(r.text) << QString::fromLatin1(r.state);
}

void TstDbErrors::engineErrors()
{
    QFETCH(QString, statement);
    QFETCH(int, timeout);
    QFETCH(QString, text);
    QFETCH(QString, code);
    ZIVO_WORKSPACE(ws);
    ws.start();
    QVERIFY(makeTables());
    QString err;
    QVERIFY(!FSDM->DB->Execute(statement, &err, timeout));
    QVERIFY2(err.contains(text), qPrintable(err));
    const dberror::Error &failure = FSDM->DB->LastFailure();
    QCOMPARE(failure.code, code);
    // The engine's own words reach the log, not the user.
    if (failure.kind != Kind::Raised)
        QVERIFY2(!err.contains(failure.engineText) && !err.contains(QLatin1String("English")), qPrintable(err));
    const QString log = LogText(ws);
    QVERIFY2(log.contains(QStringLiteral("Veritabanı hatası [") + code + QStringLiteral("] ")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral(" | Komut: ") + statement), qPrintable(log));
    // The connection goes on.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ZT_P")), QStringLiteral("1"));
}

// The executors show the same text, followed by the statement as they always
// did, and one box for one error.
void TstDbErrors::executorsShowTheTurkishText()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    QVERIFY(makeTables());
    ws.prompter()->clear();
    const QString insert = QStringLiteral("INSERT INTO ZT_P (A,B,C) VALUES (1,'b',1)");
    RunSQL(insert);
    QCOMPARE(ws.prompter()->messages(), QStringList{dberror::Text(Kind::Unique) + QLatin1Char(' ') + insert});
    bool raised = false;
    try {
        RunSQLRaising(FSDM->q2, insert);
    } catch (const SqlError &e) {
        raised = true;
        QCOMPARE(e.message(), dberror::Text(Kind::Unique));
    }
    QVERIFY(raised);
}

// ---- Texts longer than their column ----------------------------------------------

void TstDbErrors::tooLongTextRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");         // a key field the row needs, set to 1 (empty: engine-made)
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refusal");     // empty: written

    QTest::newRow("table number, one too long")
        << QStringLiteral("ADISYON") << QStringLiteral("FISCOUNTER") << QStringLiteral("MASANO") << Repeat(QLatin1Char('9'), 17)
        << TDDSet::TooLongText(QStringLiteral("MASANO"), 16, 17);
    QTest::newRow("table number, full width in Turkish letters")
        << QStringLiteral("ADISYON") << QStringLiteral("FISCOUNTER") << QStringLiteral("MASANO")
        << QStringLiteral("ŞĞÜÖÇİIıi1234567") << QString();
    // A character beyond the basic plane is one character on both engines,
    // though it takes two places in the program's text.
    const QString plate = QString::fromUcs4(U"\U0001F37D");
    QTest::newRow("table number, full width with a character beyond the basic plane")
        << QStringLiteral("ADISYON") << QStringLiteral("FISCOUNTER") << QStringLiteral("MASANO")
        << QStringLiteral("123456789012345") + plate << QString();
    QTest::newRow("table number, one too long with a character beyond the basic plane")
        << QStringLiteral("ADISYON") << QStringLiteral("FISCOUNTER") << QStringLiteral("MASANO")
        << QStringLiteral("1234567890123456") + plate << TDDSet::TooLongText(QStringLiteral("MASANO"), 16, 17);
    QTest::newRow("note, one too long")
        << QStringLiteral("REHBER") << QString() << QStringLiteral("NOT") << Repeat(QChar(0x015F), 1501)
        << TDDSet::TooLongText(QStringLiteral("NOT"), 1500, 1501);
    QTest::newRow("note, full width") << QStringLiteral("REHBER") << QString() << QStringLiteral("NOT")
                                      << Repeat(QChar(0x015F), 1500) << QString();
    // A NUL character is refused alike (the file engine would cut the text at
    // it, the server refuse the statement).
    QTest::newRow("table number with a NUL")
        << QStringLiteral("ADISYON") << QStringLiteral("FISCOUNTER") << QStringLiteral("MASANO")
        << QStringLiteral("1234") + QChar(0) + QStringLiteral("5")
        << QStringLiteral("MASANO alanına yazılan metin geçersiz bir karakter (NUL, kod 0) içeriyor. Kayıt kaydedilmedi.");
    QTest::newRow("memo with a NUL")
        << QStringLiteral("MESAJ") << QString() << QStringLiteral("MESAJ")
        << QStringLiteral("Acısız") + QChar(0) + QStringLiteral(" olsun")
        << QStringLiteral("MESAJ alanına yazılan metin geçersiz bir karakter (NUL, kod 0) içeriyor. Kayıt kaydedilmedi.");
}

// A text longer than its column is refused before anything is written, with
// the same message on both engines (the file engine would keep it, the server
// refuse it with a text of its own).
void TstDbErrors::tooLongTextRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    ZIVO_WORKSPACE(ws);
    ws.start();
    FSDM->DB->eUserCode = QStringLiteral("ADMIN");  // with its audit row
    TDDSet ds(FSDM->DB);
    ds.eTableName = table;
    ds.eFilter = QStringLiteral("1=0");
    QVERIFY(ds.Open());
    QVERIFY(ds.Append());
    if (!key.isEmpty())
        ds.SetValue(key, 1);
    ds.SetValue(field, value);
    QCOMPARE(PostError(ds), refusal);
    const QString count = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    const QString stored = QStringLiteral("SELECT [") + field + QStringLiteral("] FROM ") + table;
    if (!refusal.isEmpty()) {
        QCOMPARE(count, QStringLiteral("0"));
        QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")), QStringLiteral("0"));
        QCOMPARE(ds.GetState(), TDDSet::dsInsert);  // what was typed is still there
        QCOMPARE(ds.AsString(field), value);
        // A change of the stored row is checked the same way.
        ds.SetValue(field, value.left(3));
        QCOMPARE(PostError(ds), QString());
        QVERIFY(ds.Edit());
        ds.SetValue(field, value);
        QCOMPARE(PostError(ds), refusal);
        QCOMPARE(SQLLookup(stored), value.left(3));
        return;
    }
    QCOMPARE(count, QStringLiteral("1"));
    QCOMPARE(SQLLookup(stored), value);
}

// ---- Columns that must hold a value -----------------------------------------------

void TstDbErrors::emptyRequiredColumnNamed_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("values");   // field=value of the new row (an empty value: null)
    QTest::addColumn<QString>("caption");      // the grid's caption of the empty field (empty: none)
    QTest::addColumn<QString>("refusal");      // empty: written

    QTest::newRow("table without its number")
        << "MASALAR" << QStringList{"DEPART=01", "MASANO="} << "" << TDDSet::RequiredText(QStringLiteral("MASANO"));
    QTest::newRow("table without its number, by the grid's caption")
        << "MASALAR" << QStringList{"DEPART=01", "MASANO="} << "Masa No" << TDDSet::RequiredText(QStringLiteral("Masa No"));
    QTest::newRow("waiter without a code") << "GARSON" << QStringList{"GKODU=", "GADI=ALİ"} << ""
                                           << TDDSet::RequiredText(QStringLiteral("GKODU"));
    // The engine's own key and a column with a default fill themselves.
    QTest::newRow("key numbered by the engine, position by its default")
        << "MASALAR" << QStringList{"MASAID=", "DEPART=01", "MASANO=7", "XPOS="} << "" << "";
}

// A new row or a change that leaves a column empty which the table keeps
// from being null is refused before anything is written, naming the column
// as the grid titles it (the engines' own refusal names none).
void TstDbErrors::emptyRequiredColumnNamed()
{
    QFETCH(QString, table);
    QFETCH(QStringList, values);
    QFETCH(QString, caption);
    QFETCH(QString, refusal);
    ZIVO_WORKSPACE(ws);
    ws.start();
    TDDSet ds(FSDM->DB);
    ds.eTableName = table;
    QVERIFY(ds.Open());
    QVERIFY(ds.Append());
    QString empty;
    for (const QString &v : values) {
        const QString field = v.section(QLatin1Char('='), 0, 0), value = v.section(QLatin1Char('='), 1);
        ds.SetValue(field, value.isEmpty() ? QVariant() : QVariant(value));
        if (value.isEmpty() && empty.isEmpty())
            empty = field;
    }
    if (!caption.isEmpty())
        ds.DisplayLabels.insert(empty, caption);
    QCOMPARE(PostError(ds), refusal);
    const QString count = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    if (refusal.isEmpty()) {
        QCOMPARE(count, QStringLiteral("1"));
        return;
    }
    QCOMPARE(count, QStringLiteral("0"));
    QCOMPARE(ds.GetState(), TDDSet::dsInsert);   // what was typed is still there
    // Filled, it is written; emptied again by a change, it is refused and
    // the stored row stays.
    ds.SetValue(empty, QStringLiteral("9"));
    QCOMPARE(PostError(ds), QString());
    QVERIFY(ds.Edit());
    ds.SetValue(empty, QVariant());
    QCOMPARE(PostError(ds), refusal);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + empty + QStringLiteral("='9'")),
             QStringLiteral("1"));
}

// A NUL in a statement's text or in a bound value is refused before the
// statement runs, with one text on both engines; nothing is written.
// With the debug messages of zivo.sql switched on, a statement is traced as
// it runs (after the dialect's rewrite) and a failed one again with its
// engine code, text and the statement; by default they are off.
void TstDbErrors::statementsInSqlCategory()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    QVERIFY(!lcSql().isDebugEnabled());
    QLoggingCategory::setFilterRules(QStringLiteral("zivo.sql.debug=true"));
    const auto rulesBack = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    const QString bad = QStringLiteral("DELETE FROM DOVIZ WHERE [KODUX]='KODUX'");
    // The name as the engine reads it: bracketed on the file, quoted lower case on the server.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^DELETE FROM .*KODUX.*='KODUX'$"),
                                                        QRegularExpression::CaseInsensitiveOption));
    // The engine's text may run over several lines.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression(QStringLiteral("^failed: .+ \\| DELETE FROM DOVIZ WHERE \\[KODUX\\]='KODUX'$"),
                                            QRegularExpression::DotMatchesEverythingOption));
    QString err;
    QVERIFY(!FSDM->DB->Execute(bad, &err));
    QVERIFY(!err.isEmpty());
}

void TstDbErrors::nulInStatementRefused()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    const QString refusal =
        QStringLiteral("Yazılan metin geçersiz bir karakter (NUL, kod 0) içeriyor. Değişiklik kaydedilmedi.");
    const QString name = QStringLiteral("Dolar") + QChar(0) + QStringLiteral("X");
    QString err;
    QVERIFY(!FSDM->DB->Execute(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES (?,?)"), &err, 0, nullptr,
                               {QStringLiteral("USD"), name}));
    QCOMPARE(err, refusal);
    bool raised = false;
    try {
        RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD',") + SQLQuote(name) + QStringLiteral(")"));
    } catch (const SqlError &e) {
        raised = true;
        QCOMPARE(e.message(), refusal);
    }
    QVERIFY(raised);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM DOVIZ WHERE KODU='USD'")), QStringLiteral("0"));
    // The connection is still there for the next statement.
    QVERIFY(FSDM->DB->Connected());
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','Dolar')"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='USD'")), QStringLiteral("Dolar"));
}

// ---- A full disk --------------------------------------------------------------------

bool TstDbErrors::fillTheDisk(const QString &table)
{
    if (testenv::IsServer())
        return Raw(QStringLiteral("CREATE OR REPLACE FUNCTION zt_full() RETURNS trigger AS $f$ BEGIN RAISE EXCEPTION "
                                  "USING ERRCODE = '53100', MESSAGE = 'could not extend file: No space left on device'; END "
                                  "$f$ LANGUAGE plpgsql")) &&
               Raw(QStringLiteral("CREATE TRIGGER zt_full_%1 BEFORE INSERT OR UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION zt_full()")
                       .arg(table));
    // The database may not grow past the pages it has; rows go in until it is full.
    QSqlQuery q(FSDM->DB->Database());
    if (!q.exec(QStringLiteral("PRAGMA page_count")) || !q.next())
        return false;
    const int pages = q.value(0).toInt();
    q.finish();
    if (!Raw(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)))
        return false;
    for (int i = 0; i < 5000; ++i) {
        QSqlQuery fill(FSDM->DB->Database());
        if (!fill.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)) && table != QLatin1String("SAYACLAR"))
            return fill.lastError().nativeErrorCode() == QLatin1String("13");
        if (table == QLatin1String("SAYACLAR") &&
            !fill.exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES ('DOLGU%1',1)").arg(i)))
            return fill.lastError().nativeErrorCode() == QLatin1String("13");
    }
    return false;
}

void TstDbErrors::fullDiskIsAFullDisk_data()
{
    QTest::addColumn<bool>("audit");
    QTest::newRow("without audit row") << false;
    QTest::newRow("with audit row") << true;
}

// A write that meets a full disk says so: it is no change of another user and
// no success. Nothing is written and the record keeps what was typed.
void TstDbErrors::fullDiskIsAFullDisk()
{
    QFETCH(bool, audit);
    ZIVO_WORKSPACE(ws);
    ws.start();
    if (audit)
        FSDM->DB->eUserCode = QStringLiteral("ADMIN");
    QVERIFY(fillTheDisk(QStringLiteral("REHBER")));
    const QString before = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM REHBER"));
    TDDSet ds(FSDM->DB);
    ds.eTableName = QStringLiteral("REHBER");
    ds.eFilter = QStringLiteral("1=0");
    QVERIFY(ds.Open());
    QVERIFY(ds.Append());
    ds.SetValue(QStringLiteral("ADISOYADI"), QStringLiteral("Ayşe Yılmaz"));
    ds.SetValue(QStringLiteral("NOT"), Repeat(QLatin1Char('x'), 1500));
    const QString error = PostError(ds);
    QCOMPARE(error, dberror::Text(Kind::DiskFull));
    QCOMPARE(ds.GetState(), TDDSet::dsInsert);
    QCOMPARE(ds.AsString(QStringLiteral("ADISOYADI")), QStringLiteral("Ayşe Yılmaz"));
    QCOMPARE(FSDM->DB->TransactionDepth(), 0);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM REHBER")), before);
    QVERIFY(LogText(ws).contains(testenv::IsServer() ? QStringLiteral("[53100]") : QStringLiteral("[SQLite 13]")));
}

// A counter that cannot be written on a full disk is no counter fault.
void TstDbErrors::fullDiskIsNoCounterFault()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    QVERIFY(fillTheDisk(QStringLiteral("SAYACLAR")));
    QString error;
    try {
        NextCounter(QStringLiteral("YENISAYAC"));
    } catch (const SqlError &e) {
        error = e.message();
    }
    QCOMPARE(error, dberror::Text(Kind::DiskFull));
    QVERIFY(!error.contains(counters::DrawErrorText(QString()).left(20)));
    QCOMPARE(FSDM->DB->TransactionDepth(), 0);
}

// ---- A read-only or busy database ---------------------------------------------------

void TstDbErrors::readOnlyDatabaseRefusesWrites()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    TRivuvezDB *db = FSDM->DB;
    std::unique_ptr<TRivuvezDB> own;
    if (testenv::IsServer()) {
        QVERIFY(Raw(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")));
    } else {
        // A file without write permission is opened read-only: nothing is
        // written to it, also by an all-powerful user.
        const QString file = ws.path(QStringLiteral("DB/SALT.MDB"));
        {
            TRivuvezDB maker;
            maker.SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);
            QVERIFY(Raw(QStringLiteral("CREATE TABLE DOVIZ (KODU VARCHAR(5), ADI VARCHAR(30))"), &maker));
            QVERIFY(Raw(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('TL','TURK LIRASI')"), &maker));
        }
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0400) == 0);
        own = std::make_unique<TRivuvezDB>();
        own->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + file);
        db = own.get();
    }
    QString err;
    auto q = db->Run(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='TL'"), &err);
    QVERIFY2(q && q->next(), qPrintable(err));
    QCOMPARE(q->value(0).toString(), QStringLiteral("TURK LIRASI"));
    q.reset();
    QVERIFY(db->ReadOnly() || testenv::IsServer());
    QVERIFY(!db->Execute(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','DOLAR')"), &err));
    QCOMPARE(err, dberror::Text(Kind::ReadOnly));
    if (testenv::IsServer())
        QVERIFY(Raw(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE")));
}

// A database another workstation holds: the user is told it is busy.
void TstDbErrors::busyDatabase()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    TRivuvezDB other;
    other.SetConnectionString(FSDM->DB->ConnectionString());
    QVERIFY(other.BeginTrans());
    QString err;
    if (testenv::IsServer()) {
        QVERIFY(other.Execute(QStringLiteral("SELECT KODU FROM DOVIZ WHERE KODU='TL' FOR UPDATE")));
        QVERIFY(Raw(QStringLiteral("SET lock_timeout = '200ms'")));
        QVERIFY(!FSDM->DB->Execute(QStringLiteral("UPDATE DOVIZ SET ADI='TL' WHERE KODU='TL'"), &err));
        QVERIFY(Raw(QStringLiteral("SET lock_timeout = 0")));
    } else {
        QVERIFY(Raw(QStringLiteral("PRAGMA busy_timeout = 200")));
        QVERIFY(!FSDM->DB->Execute(QStringLiteral("UPDATE DOVIZ SET ADI='TL' WHERE KODU='TL'"), &err));
    }
    QCOMPARE(err, dberror::Text(Kind::Busy));
    QVERIFY(other.RollbackTrans());
    QVERIFY(FSDM->DB->Execute(QStringLiteral("UPDATE DOVIZ SET ADI='TL' WHERE KODU='TL'"), &err));
}

QTEST_GUILESS_MAIN(TstDbErrors)
#include "tst_dberrors.moc"
