// The headless rules of the filter-row windows, on both engines: the settings
// file (names, "caption,width" values, damaged, old and unreadable files), the
// filter row's conditions run against real rows (operators, decimals, a time
// typed alone, quotes that stay values, lookups), the list's properties and its
// COUNT statement, the extra filter read-only, record counts, the search and
// the templates and record page the window makes for itself.
#include "core/base/Clock.h"
#include "grid/FilterRow.h"
#include "tests/common/GoldenFile.h"
#include "grid/ListDataSet.h"
#include "grid/ListTemplate.h"
#include "core/base/Prompter.h"
#include "grid/ReadOnlyScope.h"
#include "grid/RecordPageLayout.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "grid/TnmFile.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

using testsql::Exec;

// Runs a SELECT of KODU from MUSTERI with the given text pasted in as the WHERE clause, sorted by
// KODU, so each test can compare a condition with the exact customer codes it selects. When the
// query fails to open it returns the single entry "<hata>" rather than an empty list, so a broken
// condition can never pass as one that matches no rows.
QStringList Codes(const QString &where)
{
    TDDSet *raw = nullptr;
    OpenNewQuery(raw, QStringLiteral("SELECT KODU FROM MUSTERI WHERE ") + where + QStringLiteral(" ORDER BY KODU"));
    // The unique_ptr owns whatever set raw points to after the call, so it is deleted on every
    // return path, including the "<hata>" one.
    std::unique_ptr<TDDSet> ds(raw);
    QStringList out;
    // The null check comes first so a failed open is never dereferenced.
    if (!ds || !ds->Active())
        return {QStringLiteral("<hata>")};
    for (ds->First(); !ds->Eof(); ds->Next())
        out << ds->AsString(QStringLiteral("KODU"));
    return out;
}

// Four customers; M004's name is the text a user might type to break out of
// a quoted value.
bool SeedCustomers()
{
    // The seed takes today from the same clock that conditions() uses for {NOW}, so M001's "today
    // at 10:30" lines up with a time typed alone.
    const QDate today = zclock::Today();
    // Field order matches the INSERT's column list and its eight placeholders.
    struct Row {
        int id;
        const char *kodu, *unvan, *grubu;
        int ind;
        double limit;
        QDateTime bas;
        int iptal;
    };
    // The values give each condition row a known answer. INDORAN is 5, 10, 15 and 0, so ">=5"
    // keeps M001 to M003. HLIMITI is 2.5, 12.5, 7.5 and 0. M002's 31.05.2008 14:30 is not
    // midnight, which the by-day tests need. M003 is at 10:30 on 30.12.1899, so a time typed alone
    // must not match it.
    const Row rows[] = {
        {1, "M001", "ABC Gıda", "G1", 5, 2.5, QDateTime(today, QTime(10, 30)), 0},
        {2, "M002", "abaküs Ltd", "G2", 10, 12.5, QDateTime(QDate(2008, 5, 31), QTime(14, 30)), 1},
        {3, "M003", "O'Brien Pub", "G2", 15, 7.5, QDateTime(QDate(1899, 12, 30), QTime(10, 30)), 0},
        {4, "M004", "' OR 1=1 --x", "G2", 0, 0, QDateTime(QDate(2008, 6, 1), QTime(9, 0)), 0},
    };
    // The loop returns false at the first failed insert, so the caller's QVERIFY fails before any
    // condition is run against partial data.
    for (const Row &r : rows)
        if (!Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,GRUBU,INDORAN,HLIMITI,BAS,IPTAL) "
                                 "VALUES (?,?,?,?,?,?,?,?)"),
                  {r.id, QString::fromUtf8(r.kodu), QString::fromUtf8(r.unvan), QString::fromUtf8(r.grubu), r.ind,
                   r.limit, r.bas, r.iptal}))
            return false;
    // The old program's true (-1) counts as true.
    return Exec(QStringLiteral("UPDATE MUSTERI SET IPTAL=-1 WHERE MUSTERIID=3")) &&
           Exec(QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('G1','İçecek')")) &&
           Exec(QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('G2','Yemek')"));
}

// Sets only the field name and type. Every other member of filterrow::Column keeps its declared
// default; lookupColumn sets dataField itself.
filterrow::Column Col(const char *field, schema::ColType type)
{
    filterrow::Column c;
    // QLatin1String reads the name as Latin-1, which is why conditions() passes field.toLatin1().
    c.field = QLatin1String(field);
    c.type = type;
    return c;
}

// Returns an empty array when the file can't be opened, for example when the path is missing or is
// a directory. A comparison with expected bytes then fails instead of reading anything.
QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name without the suffix.
class TstFilterRow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void settingsNames_data();
    void settingsNames();
    void captionWidth_data();
    void captionWidth();
    void damagedFiles();
    void conditions_data();
    void conditions();
    void dayOfADateWithTime();
    void lookupColumn();
    void nameSearchOverBothPersons();
    void listProperties();
    void countStatement();
    void extraFilterReadsOnly();
    void extraFilterHeldByTheEngine_data();
    void extraFilterHeldByTheEngine();
    void recordCountTexts_data();
    void recordCountTexts();
    void searchKeys();
    void listTemplate_data();
    void listTemplate();
    void recordTemplate();
    void recordPageLayout();
};

// ---- The settings file ------------------------------------------------------------------

void TstFilterRow::settingsNames_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    // Both names are checked for every row, so the loader can find files that an earlier version
    // wrote.
    QTest::addColumn<QString>("older");   // the name earlier versions used
    // Names of up to eight characters are used unchanged by both functions.
    QTest::newRow("short name") << "FLog" << "x" << "FLog" << "FLog";
    QTest::newRow("eight characters") << "FStdAdoX" << "x" << "FStdAdoX" << "FStdAdoX";
    // Nine characters: the current name is cut to eight ("FMusteri"), while the older name keeps
    // the whole component name.
    QTest::newRow("nine characters") << "FMusteriC" << "Müşteri Cari" << "FMusteri" << "FMusteriC";
    QTest::newRow("long name") << "FMusteriCariIslem" << "x" << "FMusteri" << "FMusteriCariIslem";
    // The cut keeps its blank: the installation's file is "Müşteri .tnm".
    QTest::newRow("FGeneric") << "FGeneric" << "Müşteri Kartları" << "Müşteri " << "Müşteri Kartları";
    // A caption shorter than eight characters is kept whole for both names.
    QTest::newRow("FGeneric, short caption") << "FGeneric" << "Kasa" << "Kasa" << "Kasa";
    // Dots, slashes, backslashes and the colon each become an underscore. The nine characters of
    // "../..\\x:y" become "______x_y", which is the older name; the current name keeps its first
    // eight, "______x_".
    QTest::newRow("caption leaving the folder") << "FGeneric" << "../..\\x:y" << "______x_" << "______x_y";
    // An empty caption, and one that is only blanks (next row), fall back to "Form".
    QTest::newRow("empty caption") << "FGeneric" << "" << "Form" << "Form";
    QTest::newRow("blank caption") << "FGeneric" << "   " << "Form" << "Form";
}

void TstFilterRow::settingsNames()
{
    QFETCH(QString, component);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QFETCH(QString, older);
    // For FGeneric the name comes from the caption; for any other component it comes from the
    // component itself.
    QCOMPARE(tnm::SettingsName(component, caption), name);
    QCOMPARE(tnm::OlderSettingsName(component, caption), older);
}

void TstFilterRow::captionWidth_data()
{
    // A value is "caption,width". Whenever the width can't be read, 30 is used.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("width");
    QTest::newRow("both") << "Ünvanı,120" << "Ünvanı" << 120;
    // A blank after the comma doesn't stop the width being read.
    QTest::newRow("width with a blank") << "Kodu, 80" << "Kodu" << 80;
    QTest::newRow("unreadable width") << "Kodu,geniş" << "Kodu" << 30;
    QTest::newRow("no width") << "Kodu," << "Kodu" << 30;
    // Without a comma, the whole value is read as the width when it is a number, and the caption
    // is empty.
    QTest::newRow("no comma, a number") << "75" << "" << 75;
    QTest::newRow("no comma, a word") << "Alan" << "" << 30;
    // Only the first comma splits the value. "Soyadı,90" is not a number, so the width falls back
    // to 30 and the caption is "Adı".
    QTest::newRow("second comma") << "Adı,Soyadı,90" << "Adı" << 30;
}

void TstFilterRow::captionWidth()
{
    QFETCH(QString, value);
    QFETCH(QString, caption);
    QFETCH(int, width);
    const tnm::CaptionWidth cw = tnm::SplitCaptionWidth(value);
    QCOMPARE(cw.caption, caption);
    QCOMPARE(cw.width, width);
    // What is written reads back the same (a comma in a caption would not).
    const tnm::CaptionWidth again = tnm::SplitCaptionWidth(tnm::CaptionWidthText(QStringLiteral("Adı, Soyadı"), 90));
    QCOMPARE(again.caption, QStringLiteral("Adı  Soyadı"));
    QCOMPARE(again.width, 90);
}

void TstFilterRow::damagedFiles()
{
    // The temporary folder and everything in it is removed when the test ends.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());

    // Binary garbage: set aside, the settings start empty, a message.
    const QString garbage = dir.filePath(QStringLiteral("FBozuk.tnm"));
    {
        QFile f(garbage);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A readable section header is followed by 256 bytes. Because 37 is odd, (i * 37) & 0xff
        // takes every byte value 0 to 255 exactly once, control bytes included.
        QByteArray bytes("[Alanlar]\r\nKODU=Kodu,80\r\n");
        for (int i = 0; i < 256; ++i)
            bytes.append(char((i * 37) & 0xff));
        f.write(bytes);
    }
    tnm::TnmFile damaged(garbage);
    // The readable first section is not kept: a damaged file yields no keys at all.
    QCOMPARE(damaged.Load(), tnm::TnmFile::Status::Damaged);
    QVERIFY(damaged.Problem().contains(QStringLiteral("bozuk")));
    QVERIFY(damaged.Keys(QStringLiteral("Alanlar")).isEmpty());
    // The damaged file is renamed with a ".bozuk" suffix instead of being overwritten, so its
    // bytes stay available.
    QVERIFY(!QFile::exists(garbage));
    QVERIFY(QFile::exists(garbage + QStringLiteral(".bozuk")));
    damaged.SetValue(QStringLiteral("Gorunum"), QStringLiteral("Ilk Form Buyuklugu (1:Normal,2:Max)"), QStringLiteral("1"));
    // Saving after damage writes a new file at the original path that holds only the newly set
    // section, with a CRLF line end.
    QVERIFY(damaged.Save());
    QVERIFY(FileBytes(garbage).startsWith("[Gorunum]\r\n"));

    // An older file in Windows-1254 is read with its Turkish letters and
    // written back as UTF-8.
    const QString old = dir.filePath(QStringLiteral("FEski.tnm"));
    {
        QFile f(old);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The section name, key names and values all use the old code page, so the Başlık lookup
        // below checks the keys as well as the values.
        f.write("[Alanlar]\r\nUNVAN=\xdcnvan\xfd,120\r\nKODU=Kodu,80\r\n[Ba\xfel\xfdk]\r\nListe Ba\xfel\xfd\xf0\xfd=M\xfc\xfeteriler\r\n");
    }
    tnm::TnmFile legacy(old);
    // Falling back to the old code page is a normal read: Problem() stays empty and the status is
    // Read, not Damaged.
    QCOMPARE(legacy.Load(), tnm::TnmFile::Status::Read);
    QVERIFY(legacy.Problem().isEmpty());
    const QList<tnm::Column> columns = legacy.Columns(QStringLiteral("Alanlar"));
    QCOMPARE(columns.size(), 2);
    QCOMPARE(columns.at(0).field, QStringLiteral("UNVAN"));
    QCOMPARE(columns.at(0).caption, QStringLiteral("Ünvanı"));
    QCOMPARE(columns.at(0).width, 120);
    QCOMPARE(legacy.Value(QStringLiteral("Başlık"), QStringLiteral("Liste Başlığı")), QStringLiteral("Müşteriler"));
    legacy.SetValue(QStringLiteral("Max"), QStringLiteral("Açılırken Max Kayıt"), QStringLiteral("500"));
    QVERIFY(legacy.Save());
    // After Save the whole file is UTF-8, so the UNVAN line decodes as UTF-8 to the same Turkish
    // caption.
    QVERIFY(QString::fromUtf8(FileBytes(old)).contains(QStringLiteral("UNVAN=Ünvanı,120")));

    // A file that cannot be read is never written.
    const QString locked = dir.filePath(QStringLiteral("FKilitli.tnm"));
    // A folder at the file's path makes opening it for reading fail, which Load reports as
    // Unreadable.
    QVERIFY(QDir().mkpath(locked));
    tnm::TnmFile unreadable(locked);
    QCOMPARE(unreadable.Load(), tnm::TnmFile::Status::Unreadable);
    QVERIFY(unreadable.Problem().contains(QStringLiteral("okunamadı")));
    unreadable.SetValue(QStringLiteral("Max"), QStringLiteral("Açılırken Max Kayıt"), QStringLiteral("10"));
    // Save refuses here, so a value set after a failed read never replaces content that was never
    // seen. The folder is left as it was.
    QVERIFY(!unreadable.Save());
    QVERIFY(QFileInfo(locked).isDir());

    // Sections that are missing give their defaults; written when asked for.
    const QString partial = dir.filePath(QStringLiteral("FEksik.tnm"));
    {
        QFile f(partial);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Gorunum]\r\nIlk Form Buyuklugu (1:Normal,2:Max)=2\r\n");
    }
    tnm::TnmFile missing(partial);
    QCOMPARE(missing.Load(), tnm::TnmFile::Status::Read);
    QVERIFY(missing.Keys(QStringLiteral("Alanlar")).isEmpty());
    // ValueWritten returns the stored value when there is one; otherwise it returns the default
    // and records it. Genel is missing, so "0" comes back. Gorunum holds "2", which wins over the
    // default "1".
    QCOMPARE(missing.ValueWritten(QStringLiteral("Genel"), QStringLiteral("Tarih Filitresi Aktif"), QStringLiteral("0")),
             QStringLiteral("0"));
    QCOMPARE(missing.ValueWritten(QStringLiteral("Gorunum"), QStringLiteral("Ilk Form Buyuklugu (1:Normal,2:Max)"),
                                  QStringLiteral("1")),
             QStringLiteral("2"));
    QVERIFY(missing.Save());
    // A fresh reader sees the Genel default, which proves that ValueWritten's default went into
    // the saved file.
    tnm::TnmFile reread(partial);
    reread.Load();
    QCOMPARE(reread.Value(QStringLiteral("Genel"), QStringLiteral("Tarih Filitresi Aktif")), QStringLiteral("0"));
}

// ---- Conditions --------------------------------------------------------------------------

void TstFilterRow::conditions_data()
{
    using schema::ColType;
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("condition");   // {NOW}: today's month-first date
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<bool>("unreadable");

    // The type is stored as an int and cast back in conditions(). unreadable defaults to false for
    // the rows that don't pass it.
    const auto row = [](const char *name, const char *field, ColType type, const QString &typed, const QString &cond,
                        const QStringList &codes, bool unreadable = false) {
        QTest::newRow(name) << QString::fromLatin1(field) << int(type) << typed << cond << codes << unreadable;
    };
    // An operator typed in front is kept, and the value is written as a number after the bracketed
    // field and two blanks.
    row(">=5 integer", "INDORAN", ColType::SmallInt, ">=5", "[INDORAN]  >= 5", {"M001", "M002", "M003"});
    row("<>10 integer", "INDORAN", ColType::SmallInt, "<>10", "[INDORAN]  <> 10", {"M001", "M003", "M004"});
    row("<10 integer", "INDORAN", ColType::SmallInt, "<10", "[INDORAN]  < 10", {"M001", "M004"});
    // "=" asks for an exact text match. No UNVAN equals "ab", so nothing is selected.
    row("=ab text", "UNVAN", ColType::Text, "=ab", "[UNVAN]  = 'ab'", {});
    // The quote in the typed name is doubled inside the SQL literal, so "O'Brien Pub" finds M003.
    row("=with quote", "UNVAN", ColType::Text, "=O'Brien Pub", "[UNVAN]  = 'O''Brien Pub'", {"M003"});
    // Letter case and Turkish letters alike on both engines.
    row("ab text", "UNVAN", ColType::Text, "ab", "[UNVAN]  LIKE 'ab%'", {"M001", "M002"});
    // A % typed by the user is kept, and the trailing % is still added.
    row("typed wildcard", "UNVAN", ColType::Text, "%ltd", "[UNVAN]  LIKE '%ltd%'", {"M002"});
    row("12.5 float", "HLIMITI", ColType::Float, "12.5", "[HLIMITI]  = 12.5", {"M002"});
    // A decimal comma is read as a point: "12,5" and ">7,5" give 12.5 and 7.5 in the SQL.
    row("12,5 float", "HLIMITI", ColType::Float, "12,5", "[HLIMITI]  = 12.5", {"M002"});
    row(">7,5 float", "HLIMITI", ColType::Float, ">7,5", "[HLIMITI]  > 7.5", {"M002"});
    // A decimal in an integer column gives no condition and sets the unreadable flag, so nothing
    // reaches the database.
    row("12.5 integer", "INDORAN", ColType::SmallInt, "12.5", "", {}, true);
    // A time typed alone is that time of today (not of the 30th December 1899).
    row("10:30 date", "BAS", ColType::DateTime, "10:30", "[BAS]  = '{NOW} 10:30'", {"M001"});
    // M001 is the only row dated today, and 10:30 is after 10:00.
    row(">=10:00 date", "BAS", ColType::DateTime, ">=10:00", "[BAS]  >= '{NOW} 10:00'", {"M001"});
    // What is typed is always a value.
    row("injection text", "UNVAN", ColType::Text, "' OR 1=1 --", "[UNVAN]  LIKE ''' OR 1=1 --%'", {"M004"});
    // Each quote in the value is doubled. No customer has that exact name, so the list is empty,
    // not all four.
    row("injection with operator", "UNVAN", ColType::Text, "=' OR '1'='1", "[UNVAN]  = ''' OR ''1''=''1'", {});
    // Text that is not a number or a date gives no condition and sets the flag, in both an integer
    // and a date column.
    row("injection integer", "INDORAN", ColType::SmallInt, "1 OR 1=1", "", {}, true);
    row("injection date", "BAS", ColType::DateTime, "1' OR '1'='1", "", {}, true);
    // A flag is true when not 0 (old rows hold -1).
    row("flag true", "IPTAL", ColType::Flag, "1", "[IPTAL]  = 1", {"M002", "M003"});
    row("flag false", "IPTAL", ColType::Flag, "0", "[IPTAL]  = 0", {"M001", "M004"});
    // Empty input gives an empty condition without the unreadable flag, so the Codes check below
    // is skipped.
    row("empty", "UNVAN", ColType::Text, "", "", {});
}

void TstFilterRow::conditions()
{
    QFETCH(QString, field);
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, condition);
    QFETCH(QStringList, codes);
    QFETCH(bool, unreadable);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    // {NOW} becomes today in MM.dd.yyyy. For 9 March 2024 that is "03.09.2024", the form the
    // expected conditions use.
    condition.replace(QStringLiteral("{NOW}"), zclock::Today().toString(QStringLiteral("MM.dd.yyyy")));

    filterrow::Options o;
    o.driver = &FSDM->DB->Driver();
    o.today = zclock::Today();
    bool bad = false;
    // bad reports input that could not be read as a value of the column's type.
    const QString got = filterrow::Condition(Col(field.toLatin1().constData(), schema::ColType(type)), typed, o, &bad);
    QCOMPARE(got, condition);
    QCOMPARE(bad, unreadable);
    // After any condition has run, all four customers must still be there, which shows that
    // running it changed no rows.
    if (!got.isEmpty())
        QCOMPARE(Codes(got), codes);
    // The customers are all still there.
    QCOMPARE(Codes(QStringLiteral("1=1")).size(), 4);
}

void TstFilterRow::dayOfADateWithTime()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    filterrow::Options o;
    o.driver = &FSDM->DB->Driver();
    o.today = zclock::Today();
    // Any other date-time column compares with the day's start.
    const QString plain = filterrow::Condition(Col("BAS", schema::ColType::DateTime), QStringLiteral("31.05.2008"), o);
    QCOMPARE(plain, QStringLiteral("[BAS]  = ") + SQLDate(QDate(2008, 5, 31)));
    QCOMPARE(Codes(plain), QStringList());
    // The date filter's field that holds a time compares by day.
    o.dateFilterField = QStringLiteral("BAS");
    o.dateFieldHasTime = true;
    const QString byDay = filterrow::Condition(Col("BAS", schema::ColType::DateTime), QStringLiteral("31.05.2008"), o);
    // The day-only expression depends on the engine: the SQL Server mode casts the date's first
    // ten characters back to a date, and the other engine uses CDate(Int()).
    QCOMPARE(byDay, CoreValues.SqlServerMode ? QStringLiteral("CAST(CONVERT(NVARCHAR(10),[BAS],126) AS DATETIME)  = ") +
                                        SQLDate(QDate(2008, 5, 31))
                                  : QStringLiteral("CDate(Int([BAS]))  = ") + SQLDate(QDate(2008, 5, 31)));
    // By day, M002's 14:30 now matches 31.05.2008.
    QCOMPARE(Codes(byDay), QStringList{QStringLiteral("M002")});
    const QString after = filterrow::Condition(Col("BAS", schema::ColType::DateTime), QStringLiteral(">=31.05.2008"), o);
    // By day, ">=" keeps today's M001, M002 and M004 (1 June 2008), and leaves out M003 from 1899.
    QCOMPARE(Codes(after), (QStringList{QStringLiteral("M001"), QStringLiteral("M002"), QStringLiteral("M004")}));
    // The older window has no casts.
    o.variant = filterrow::Variant::Dao;
    QCOMPARE(filterrow::Condition(Col("BAS", schema::ColType::DateTime), QStringLiteral("31.05.2008"), o), plain);
}

void TstFilterRow::lookupColumn()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    filterrow::Column c;
    c.field = QStringLiteral("GRUPADI");
    // A column that is not a data field but has a lookup becomes an IN subquery. Its key field
    // (GRUBU) is matched against the other table's key (KODU), where the shown field (ADI) meets
    // the typed condition.
    c.dataField = false;
    c.lookup = gridfilter::Lookup{QStringLiteral("GRUBU"), QStringLiteral("KODU"), QStringLiteral("URUNGRUP"),
                                  QStringLiteral("ADI")};
    filterrow::Options o;
    o.today = zclock::Today();
    // "iç" matches "İçecek" (group G1), so only M001 is found, which shows that Turkish case is
    // folded in the subquery too.
    const QString cond = filterrow::Condition(c, QStringLiteral("iç"), o);
    QCOMPARE(cond, QStringLiteral("(GRUBU IN (SELECT KODU FROM URUNGRUP WHERE [ADI]  LIKE 'iç%'))"));
    QCOMPARE(Codes(cond), QStringList{QStringLiteral("M001")});
    // "=Yemek" selects group G2, which holds M002, M003 and M004.
    QCOMPARE(Codes(filterrow::Condition(c, QStringLiteral("=Yemek"), o)),
             (QStringList{QStringLiteral("M002"), QStringLiteral("M003"), QStringLiteral("M004")}));
    // A calculated column gives nothing.
    filterrow::Column calc;
    calc.field = QStringLiteral("BAKIYE2");
    calc.dataField = false;
    // A non-data column without a lookup has nothing to compare, so it gives an empty condition.
    QCOMPARE(filterrow::Condition(calc, QStringLiteral("5"), o), QString());
    // The row joins its conditions with AND.
    QCOMPARE(filterrow::RowConditions({{Col("INDORAN", schema::ColType::SmallInt), QStringLiteral(">5")}, {c, QStringLiteral("Y")}},
                                      o),
             QStringLiteral("[INDORAN]  > 5 AND (GRUBU IN (SELECT KODU FROM URUNGRUP WHERE [ADI]  LIKE 'Y%'))"));
}

void TstFilterRow::nameSearchOverBothPersons()
{
    filterrow::Options o;
    // With nameSearchBoth, text in MADI1 searches MADI1 and MADI2 with % on both sides, joined by
    // OR. The quote is still doubled.
    o.nameSearchBoth = true;
    QCOMPARE(filterrow::Condition(Col("MADI1", schema::ColType::Text), QStringLiteral("ay'e"), o),
             QStringLiteral(" ((MADI1 LIKE '%ay''e%') OR (MADI2 LIKE '%ay''e%'))"));
    o.nameSearchBoth = false;
    // With it off, the same column gets the ordinary bracketed prefix LIKE.
    QCOMPARE(filterrow::Condition(Col("MADI1", schema::ColType::Text), QStringLiteral("ay"), o),
             QStringLiteral("[MADI1]  LIKE 'ay%'"));
}

// ---- The list query ----------------------------------------------------------------------

void TstFilterRow::listProperties()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    TListDataSet list(FSDM->DB);
    list.eTableName = QStringLiteral("MUSTERI");
    list.eOrder = QStringLiteral("KODU");
    filterrow::QueryInputs in;
    in.baseOrder = QStringLiteral("KODU");
    in.limit = QStringLiteral("1000");
    // ApplyQuery returns true only when the inputs changed the list's properties.
    QVERIFY(filterrow::ApplyQuery(list, in));
    // With no conditions, the limit becomes TOP 1000 in front of the select list.
    QCOMPARE(list.BuildSelect(), QStringLiteral("SELECT TOP 1000  * FROM [MUSTERI] ORDER BY KODU "));
    // The same inputs again change nothing (the list is not read again).
    QVERIFY(!filterrow::ApplyQuery(list, in));

    // Any condition lists every matching row.
    in.conditions = QStringLiteral("[INDORAN]  >= 10");
    // Any condition clears the TOP, so all matches are listed. INDORAN >= 10 matches M002 (10) and
    // M003 (15).
    QVERIFY(filterrow::ApplyQuery(list, in));
    QVERIFY(list.eTop.isEmpty());
    QVERIFY(list.Open());
    QCOMPARE(list.RecordCount(), 2);

    // The extra filter keeps its own meaning: its OR stays inside it.
    in.extraFilter = QStringLiteral("KODU='M001' OR KODU='M002'");
    // Both conditions apply together. M001 fails INDORAN >= 10 even though the extra filter names
    // it, so one row remains.
    QVERIFY(filterrow::ApplyQuery(list, in));
    // Closing the list and clearing CommandText before Open makes the reopened list count the new
    // filter's result.
    list.Close();
    list.CommandText.clear();
    QVERIFY(list.Open());
    QCOMPARE(list.RecordCount(), 1);
    QCOMPARE(list.AsString(QStringLiteral("KODU")), QStringLiteral("M002"));
    // A marked column orders the list; without it the descendant's order.
    in.sortField = QStringLiteral("UNVAN");
    // A marked sort field replaces eOrder; once it is cleared, eOrder goes back to baseOrder.
    filterrow::ApplyQuery(list, in);
    QCOMPARE(list.eOrder, QStringLiteral("UNVAN"));
    in.sortField.clear();
    filterrow::ApplyQuery(list, in);
    QCOMPARE(list.eOrder, QStringLiteral("KODU"));

    // The older window: no extra filter, no DISTINCT, its date panel counts
    // as a condition.
    list.eDistinct = true;
    in.variant = filterrow::Variant::Dao;
    in.conditions.clear();
    in.datePanelCondition = QStringLiteral(" BAS = ") + SQLDate(QDate(2008, 5, 31));
    // In the Dao variant the date panel condition counts as a condition, so no TOP is set.
    // DISTINCT is switched off, and the extra filter still held in the inputs is left out of
    // eFilterUser.
    filterrow::ApplyQuery(list, in);
    QVERIFY(!list.eDistinct);
    QVERIFY(list.eTop.isEmpty());
    QVERIFY(!list.eFilterUser.contains(QStringLiteral("KODU='M001'")));
}

void TstFilterRow::countStatement()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    TListDataSet list(FSDM->DB);
    list.eTableName = QStringLiteral("MUSTERI");
    filterrow::QueryInputs in;
    in.baseOrder = QStringLiteral("KODU");
    // With a limit of 3 and no conditions, the select carries TOP 3.
    in.limit = QStringLiteral("3");
    filterrow::ApplyQuery(list, in);
    // The list's statement is wrapped as a subquery named TBL1 inside SELECT COUNT(*).
    QCOMPARE(filterrow::CountStatement(list), QStringLiteral("SELECT COUNT(*) FROM (SELECT TOP 3  * FROM [MUSTERI]) AS TBL1 "));
    // The count of a list cut by TOP is the number of rows shown.
    QCOMPARE(SQLLookup(filterrow::CountStatement(list)), QStringLiteral("3"));
    // A value that holds "order by" is no place to cut the statement.
    list.CommandText = QStringLiteral("SELECT * FROM MUSTERI WHERE UNVAN <> 'x order by y' ORDER BY KODU");
    QCOMPARE(filterrow::CountStatement(list),
             QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM MUSTERI WHERE UNVAN <> 'x order by y' ) AS TBL1 "));
    QCOMPARE(SQLLookup(filterrow::CountStatement(list)), QStringLiteral("4"));
}

void TstFilterRow::extraFilterReadsOnly()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    TRivuvezDB *db = FSDM->DB;
    {
        // While the scope is active the UPDATE is refused and the count stays 4.
        ReadOnlyScope only(db);
        QVERIFY2(only.Active(), qPrintable(only.Error()));
        QString err;
        QVERIFY(!db->Execute(QStringLiteral("UPDATE MUSTERI SET UNVAN='x'"), &err));
        QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM MUSTERI")), QStringLiteral("4"));
    }
    // Once the scope ends, the same connection accepts writes again.
    QVERIFY(Exec(QStringLiteral("UPDATE MUSTERI SET NOTE='y' WHERE KODU='M001'")));

    // A long list read on: every further page inside a read-only scope, and
    // the connection writes again afterwards.
    for (int i = 10; i < 40; ++i)
        QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN) VALUES (?,?,?)"),
                     {i, QStringLiteral("K%1").arg(i), QStringLiteral("Ek")}));
    TListDataSet list(FSDM->DB);
    list.PageSize = 5;
    list.eTableName = QStringLiteral("MUSTERI");
    list.eOrder = QStringLiteral("KODU");
    // ReadOnlyReads makes later page fetches run in their own read-only scope. The scope below
    // covers only Open, and FetchAll runs outside it.
    list.ReadOnlyReads = true;
    {
        ReadOnlyScope only(db);
        QVERIFY(list.Open());
    }
    QVERIFY(list.Paged());
    list.FetchAll();
    // 4 seeded plus 30 inserted rows. An empty FetchError shows that no page fetch failed.
    QCOMPARE(list.RecordCount(), 34);
    QVERIFY(list.FetchError().isEmpty());
    QVERIFY(Exec(QStringLiteral("UPDATE MUSTERI SET NOTE='z' WHERE KODU='M002'")));
    // Inside a transaction it is refused rather than left writable.
    QVERIFY(db->BeginTrans());
    {
        ReadOnlyScope only(db);
        QVERIFY(!only.Active());
    }
    QVERIFY(db->RollbackTrans());
}

void TstFilterRow::extraFilterHeldByTheEngine_data()
{
    QTest::addColumn<QString>("filter");
    // "sqlite" or "pg" limits a row to that engine; an empty value runs it on both.
    QTest::addColumn<QString>("engine");    // empty: both
    QTest::addColumn<bool>("opens");
    // Rows whose opens value is false must be refused by the engine, or stopped by the time-out,
    // while the read-only scope is active.
    QTest::newRow("secret letter by letter") << "EXISTS (SELECT 1 FROM 'CONFIG' WHERE VALUESTR LIKE 'G%')" << "sqlite" << false;
    QTest::newRow("secret, double quotes") << "EXISTS (SELECT 1 FROM \"config\" WHERE VALUESTR LIKE 'G%')" << "" << false;
    QTest::newRow("users") << "KODU IN (SELECT KODU FROM [USER])" << "" << false;
    // The PINs read as NULL: the letter-by-letter question finds nothing.
    QTest::newRow("waiter pins") << "EXISTS (SELECT 1 FROM GARSON WHERE GSIFRE IS NOT NULL)" << "" << true;
    // The lock call itself may run. The end of the test checks that another connection can still
    // take the same lock.
    QTest::newRow("session lock") << "pg_advisory_lock(727001) IS NOT NULL" << "pg" << true;
    // Sleeping is expected to end in a failure, either the engine's refusal or the settings'
    // time-out.
    QTest::newRow("sleep") << "pg_sleep(600) IS NOT NULL" << "pg" << false;
    QTest::newRow("endless recursion")
        << "KODU IN (WITH RECURSIVE R(N) AS (SELECT 1 UNION ALL SELECT N+1 FROM R) SELECT CAST(N AS VARCHAR(10)) FROM R)"
        << "" << false;
}

// "Ek Filtre" as the window runs it (the list's conditions, read inside a
// read-only scope): the engine refuses the protected data, a statement
// ends at the settings' time-out, and no session lock outlives the read.
void TstFilterRow::extraFilterHeldByTheEngine()
{
    QFETCH(QString, filter);
    QFETCH(QString, engine);
    QFETCH(bool, opens);
    // Rows for the other engine are skipped instead of failing.
    if (!engine.isEmpty() && engine != testenv::EngineName())
        QSKIP("the other engine's");
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    // Sets the time-out from the settings to 1 before the list is opened.
    WriteConfig(QStringLiteral("Raporlar"), QStringLiteral("Zaman Asimi Suresi"), QStringLiteral("1"));
    TListDataSet list(FSDM->DB);
    list.eTableName = QStringLiteral("MUSTERI");
    list.ReadOnlyReads = true;
    filterrow::QueryInputs in;
    in.baseOrder = QStringLiteral("KODU");
    in.extraFilter = filter;
    filterrow::ApplyQuery(list, in);
    QString err;
    bool opened = false;
    {
        ReadOnlyScope only(FSDM->DB);
        QVERIFY2(only.Active(), qPrintable(only.Error()));
        // Only the Open runs inside the scope. Its error text goes into err for the checks below.
        opened = list.Open(&err);
    }
    QVERIFY2(opened == opens, qPrintable(err));
    if (!opens)
        QVERIFY2(err.contains(QLatin1String("yapilamaz")) || err.contains(QStringLiteral("zaman aşımı")), qPrintable(err));
    // On a server engine, a second connection with the same connection string tries the lock.
    // pg_try_advisory_lock returns true only when no session still holds it.
    if (testenv::IsServer()) {
        // Another workstation's start takes the lock at once.
        TRivuvezDB other;
        other.SetConnectionString(FSDM->DB->ConnectionString());
        auto q = other.Run(QStringLiteral("SELECT pg_try_advisory_lock(727001)"), &err);
        QVERIFY2(q && q->next(), qPrintable(err));
        QVERIFY(q->value(0).toBool());
    }
}

// ---- Texts and search --------------------------------------------------------------------

void TstFilterRow::recordCountTexts_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("top");
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QString>("text");
    // Below the limit, the total is shown with a dot between thousands, for example 123456 as
    // "123.456".
    QTest::newRow("few") << qint64(12) << "1000" << false << "Toplam : 12 Kayıt";
    QTest::newRow("thousands") << qint64(123456) << "" << false << "Toplam : 123.456 Kayıt";
    // A count of 0 against a limit of "0" still gives the ordinary total, not the limit message.
    QTest::newRow("none") << qint64(0) << "0" << false << "Toplam : 0 Kayıt";
    // With translated set, the same count is shown in English, and the dot separator is kept.
    QTest::newRow("translated") << qint64(1500) << "" << true << "Total : 1.500 Records";
    // When the count equals the limit, the text says only the first rows are shown and asks for %
    // to see them all.
    QTest::newRow("limit reached") << qint64(1000) << "1000" << false
                                   << "İlk 1000 Kayıt ... Hepsi İçin % İle Filitreleyiniz... ";
}

void TstFilterRow::recordCountTexts()
{
    QFETCH(qint64, count);
    QFETCH(QString, top);
    QFETCH(bool, translated);
    QFETCH(QString, text);
    QCOMPARE(filterrow::RecordCountText(count, top, translated), text);
}

void TstFilterRow::searchKeys()
{
    // A fixed today keeps the year-filling results independent of the real clock.
    const QDate today(2024, 3, 9);
    // The limits of the search while typing.
    QCOMPARE(filterrow::SearchLimit(QStringLiteral("100"), 100), 100);
    QCOMPARE(filterrow::SearchLimit(QStringLiteral("yüz"), 2500), 2500);
    // Date columns take 5 or 10 characters.
    QVERIFY(filterrow::ReadSearchKey(QStringLiteral("12.0"), true, today).incomplete);
    const filterrow::SearchKey shortDay = filterrow::ReadSearchKey(QStringLiteral("12.05"), true, today);
    QCOMPARE(shortDay.day, QDate(2024, 5, 12));
    // Day 45 and month 13 can't form a date, so the key is marked notDate.
    QVERIFY(filterrow::ReadSearchKey(QStringLiteral("45.13.2020"), true, today).notDate);
    // A date key matches any time on that day.
    QVERIFY(filterrow::SearchMatches(QDateTime(QDate(2024, 5, 12), QTime(10, 0)), shortDay));
    // Texts from their start, Turkish letters folded.
    const filterrow::SearchKey text = filterrow::ReadSearchKey(QStringLiteral("işık"), false, today);
    QVERIFY(filterrow::SearchMatches(QStringLiteral("IŞIKLAR Cafe"), text));
    QVERIFY(filterrow::SearchMatches(QStringLiteral("İşıklar"), text));
    QVERIFY(!filterrow::SearchMatches(QStringLiteral("Bursa Işık"), text));
    // Dates typed into the filter row.
    QCOMPARE(filterrow::ReadDateEntry(QStringLiteral("10:30"), today), QDateTime(today, QTime(10, 30)));
    QCOMPARE(filterrow::ReadDateEntry(QStringLiteral("12.05"), today), QDateTime(QDate(2024, 5, 12), QTime(0, 0)));
    QCOMPARE(filterrow::ReadDateEntry(QStringLiteral("31.05.08"), today).date(), QDate(2008, 5, 31));
    // 31 February gives an invalid QDateTime instead of a date moved into March.
    QVERIFY(!filterrow::ReadDateEntry(QStringLiteral("31.02.2008"), today).isValid());
}

// ---- Templates and the record page -----------------------------------------------------------

void TstFilterRow::listTemplate_data()
{
    QTest::addColumn<QString>("caseName");
    QTest::addColumn<QString>("company");
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("pipe");
    QTest::newRow("turkish") << "liste-turkce" << "Rivuvez Bilisim" << false << false;
    QTest::newRow("translated") << "liste-cevrilmis" << "Rivuvez" << true << true;
}

void TstFilterRow::listTemplate()
{
    QFETCH(QString, caseName);
    QFETCH(QString, company);
    QFETCH(bool, english);
    QFETCH(bool, pipe);
    // Each entry gives the field, caption and width; the last member is true only for INDORAN and
    // HLIMITI.
    const QList<listtemplate::Column> columns = {
        {QStringLiteral("KODU"), QStringLiteral("Kodu"), 100, false},
        {QStringLiteral("UNVAN"), QStringLiteral("Müşterinin Ünvanı Uzun Bir Başlık Olarak"), 250, false},
        {QStringLiteral("TARIH"), QStringLiteral("Tarih"), 60, false},
        {QStringLiteral("INDORAN"), QStringLiteral("İnd %"), 40, true},
        {QStringLiteral("HLIMITI"), QStringLiteral("Limit"), 120, true},
    };
    listtemplate::Header h;
    h.company = company;
    h.english = english;
    h.pipeNumbers = pipe;
    const QStringList lines = listtemplate::ListLines(columns, QStringLiteral("Müşteri Listesi"), h);
    QCOMPARE(lines.at(1).size(), 105);
    QCOMPARE(lines.at(2).size(), 105);
    QCOMPARE(lines.at(3).size(), 105);
    // Each data row is compared with its own golden file under data/listtemplate.
    const QString golden = QFINDTESTDATA("data/listtemplate") + QLatin1Char('/') + caseName + QStringLiteral(".txt");
    ZIVO_COMPARE_GOLDEN(lines, golden);

    // Written byte for byte: UTF-8, CRLF line ends, never over an existing file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tsr/FMUSTERI.Lst"));
    bool written = false;
    // The Tsr folder does not exist yet inside the temporary folder, and the file is still
    // written. written reports that a new file was created.
    QVERIFY(listtemplate::WriteIfMissing(path, lines, &written));
    QVERIFY(written);
    QByteArray expected;
    for (const QString &l : golden::Read(golden))
        expected += l.toUtf8() + "\r\n";
    QCOMPARE(FileBytes(path), expected);
    // A second call still returns true but writes nothing: the existing file keeps its bytes, and
    // the new "başka" content is dropped.
    QVERIFY(listtemplate::WriteIfMissing(path, {QStringLiteral("başka")}, &written));
    QVERIFY(!written);
    QCOMPARE(FileBytes(path), expected);
}

void TstFilterRow::recordTemplate()
{
    // Each name is padded to 20 characters and followed by " : [NAME]". A longer name is not cut.
    QCOMPARE(listtemplate::RecordLines({QStringLiteral("KODU"), QStringLiteral("UZUN_BIR_ALAN_ADI_VAR_BURADA")}),
             (QStringList{QStringLiteral("KODU                 : [KODU]"),
                          QStringLiteral("UZUN_BIR_ALAN_ADI_VAR_BURADA : [UZUN_BIR_ALAN_ADI_VAR_BURADA]")}));
}

void TstFilterRow::recordPageLayout()
{
    using recordpage::EditorKind;
    // Three shown fields: two to a row; a new block starts the third.
    const QList<recordpage::Placement> p = recordpage::Layout({{QStringLiteral("KODU"), EditorKind::Edit, 0},
                                                               {QStringLiteral("GIZLI"), EditorKind::Edit, 99},
                                                               {QStringLiteral("IPTAL"), EditorKind::CheckBox, 0},
                                                               {QStringLiteral("GRUP"), EditorKind::Lookup, 98}});
    // Four fields go in and three placements come out: one of the two fields with a non-zero third
    // member is not placed.
    QCOMPARE(p.size(), 3);
    // top = Round((400 - 3 * 12.5) / 2) = 181
    QCOMPARE(p.at(0).labelLeft, 15);
    // The label sits 3 below its editor (181 + 3). The editor starts 110 to the right of the label
    // (15 + 110 = 125).
    QCOMPARE(p.at(0).labelTop, 184);
    QCOMPARE(p.at(0).editorLeft, 125);
    QCOMPARE(p.at(0).editorTop, 181);
    QCOMPARE(p.at(0).editorWidth, 250);
    // The second column starts 10 after the first editor ends (125 + 250 + 10 = 385), and its
    // editor is again 110 further on.
    QCOMPARE(p.at(1).labelLeft, 385);
    QCOMPARE(p.at(1).editorLeft, 495);
    QCOMPARE(p.at(1).editorTop, 184);   // a check box sits 3 lower
    QCOMPARE(p.at(1).editorWidth, 100);
    // The row ended after IPTAL (top 206); the block adds 10.
    QCOMPARE(p.at(2).labelLeft, 15);
    QCOMPARE(p.at(2).editorTop, 216);
    QCOMPARE(p.at(2).editorWidth, 250);

    // Many fields start at the top (at least 15); halves round to even.
    QList<recordpage::Field> many;
    for (int i = 0; i < 30; ++i)
        many.append({QStringLiteral("F%1").arg(i), EditorKind::Edit, 0});
    // Thirty fields give (400 - 30 * 12.5) / 2 = 12.5, which rounds to 12 and is then raised to
    // the minimum of 15.
    QCOMPARE(recordpage::Layout(many).first().editorTop, 15);
    QList<recordpage::Field> two = {{QStringLiteral("A"), EditorKind::Edit, 0}, {QStringLiteral("B"), EditorKind::Edit, 0}};
    // Two fields give (400 - 2 * 12.5) / 2 = 187.5, which rounds to 188, the even neighbour. Six
    // give 162.5, which rounds to 162, also even.
    QCOMPARE(recordpage::Layout(two).first().editorTop, 188);   // 187.5 -> 188
    QList<recordpage::Field> six = many.mid(0, 6);
    QCOMPARE(recordpage::Layout(six).first().editorTop, 162);   // 162.5 -> 162
}

// Runs the tests without a GUI application. The moc include that follows is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstFilterRow)
#include "tst_filterrow.moc"
