// Excel books read back from their files: the heading rows, column titles,
// values with their types, Turkish texts, the sum row, merged title, styles,
// sheet and file names; the exports of a database list on both engines with
// the setting that keeps the book closed.
#include "reports/ExcelExport.h"
#include "grid/GridModel.h"
#include "reports/MemSet.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportOutputs.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/XlsxReader.h"

#include <QtTest>

namespace {

// A fixed moment passed as BookOptions::now, so the date and time cells of the heading can be
// compared exactly.
const QDateTime kNow(QDate(2026, 12, 13), QTime(14, 5, 9));

// Excel's number of a date-time (days from 30.12.1899).
double Serial(const QDateTime &dt)
{
    // Whole days since the epoch plus the fraction of the day. For 14:05:09 that is 50709000 ms /
    // 86400000, about 0.58691, added to the day count.
    return QDate(1899, 12, 30).daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
}

// A missing cell gives an empty value, which reads as 0.0; absence has to be checked with
// cells.contains().
double Num(const xlsx::Book &b, const QString &ref)
{
    return b.sheet.cells.value(ref).value.toDouble();
}

QString Text(const xlsx::Book &b, const QString &ref)
{
    return b.sheet.cells.value(ref).value;
}

// Eight columns of every kind, three rows (one with empty values).
void FillKinds(TMemSet &ds)
{
    using schema::ColType;
    // Columns A to H follow this order: KODU in A through ID in H, which the cell references below
    // rely on.
    ds.Field(QStringLiteral("KODU"), ColType::Text)
        .Field(QStringLiteral("ADI"), ColType::Text)
        .Field(QStringLiteral("ADET"), ColType::Int)
        .Field(QStringLiteral("TUTAR"), ColType::Float)
        .Field(QStringLiteral("TARIH"), ColType::Date)
        .Field(QStringLiteral("KAYITZAMANI"), ColType::DateTime)
        .Field(QStringLiteral("AKTIF"), ColType::Flag)
        .Field(QStringLiteral("ID"), ColType::AutoInc);
    ds.Row({QStringLiteral("K1"), QStringLiteral("Çiğ Köfte İçli Şiş"), 3, 12.5, QDate(2026, 1, 31),
            QDateTime(QDate(2026, 1, 31), QTime(21, 30)), -1, 7});
    ds.Row({QStringLiteral("K2"), QStringLiteral("Ayran"), 2, 0.25, QDate(2026, 2, 1),
            QDateTime(QDate(2026, 2, 1), QTime(9, 0)), 0, 8});
    // Row three (sheet row 8) leaves ADI, ADET, TARIH and KAYITZAMANI null, giving the empty cells
    // checked in B8, C8, E8 and F8.
    ds.Row({QStringLiteral("K3"), QVariant(), QVariant(), 100.2, QVariant(), QVariant(), 1, 9});
}

// On a failed write it logs the writer's error and returns a default-constructed Book without
// reading anything.
xlsx::Book WriteAndRead(TDDSet *ds, const excel::BookOptions &o, const QString &path)
{
    QString error;
    if (!excel::WriteBook(ds, path, o, &error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    return xlsx::Read(path);
}

// Replaces the excel::OpenExportedFile hook while it lives, recording each path instead of opening
// it. The destructor puts the previous hook back, so it must outlive every export it should catch.
struct OpenedFiles {
    QStringList paths;
    std::function<bool(const QString &)> saved;
    OpenedFiles()
    {
        saved = excel::OpenExportedFile;
        excel::OpenExportedFile = [this](const QString &p) {
            paths << p;
            // Reports the open as done to the exporter.
            return true;
        };
    }
    ~OpenedFiles() { excel::OpenExportedFile = saved; }
};

}  // namespace

class TstExcelExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void columnName_data();
    void columnName();
    void sheetName_data();
    void sheetName();
    void fileName_data();
    void fileName();
    void bookReadBack();
    void headingColumns_data();
    void headingColumns();
    void emptyAndClosed();
    void exportsOnTheDatabase();
    void keysNotSummed_data();
    void keysNotSummed();
    void gridCaptionsAndKeys();
};

// Columns are numbered from 1. Numbers below 1 give "A" and numbers above 702 stay at "ZZ"; for
// example 27 gives AA, 52 gives AZ and 53 gives BA.
void TstExcelExport::columnName_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("letters");
    const struct {
        int n;
        const char *letters;
    } cases[] = {{-3, "A"}, {0, "A"},   {1, "A"},    {2, "B"},    {26, "Z"},   {27, "AA"},  {52, "AZ"},
                 {53, "BA"}, {78, "BZ"}, {79, "CA"}, {701, "ZY"}, {702, "ZZ"}, {703, "ZZ"}, {20000, "ZZ"}};
    for (const auto &c : cases)
        QTest::newRow(qPrintable(QString::number(c.n))) << c.n << QString::fromLatin1(c.letters);
}

void TstExcelExport::columnName()
{
    QFETCH(int, n);
    QFETCH(QString, letters);
    QCOMPARE(excel::ExcelColumnName(n), letters);
}

// Sheet names fall back to "Rivuvez" when cleaning leaves nothing or leaves the reserved name
// "history", and are cut to their first 30 characters.
void TstExcelExport::sheetName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("plain") << "Satış Raporu" << "Satış Raporu";
    // Colon, slash, brackets, question mark, star and backslash are removed, and the trailing
    // spaces left behind are trimmed.
    QTest::newRow("forbidden characters") << "Satış: Ocak/Şubat [2026] ? * \\" << "Satış OcakŞubat 2026";
    QTest::newRow("first 30") << "Çok Uzun Bir Başlık Otuz Karakteri Geçiyor" << "Çok Uzun Bir Başlık Otuz Karak";
    QTest::newRow("apostrophes") << "'Günlük'" << "Günlük";
    QTest::newRow("blank") << "   " << "Rivuvez";
    QTest::newRow("only forbidden") << "[]:*" << "Rivuvez";
    QTest::newRow("reserved") << "history" << "Rivuvez";
    QTest::newRow("control characters") << QStringLiteral("A\tB\nC") << "ABC";
}

void TstExcelExport::sheetName()
{
    QFETCH(QString, title);
    QFETCH(QString, sheet);
    // The cleaned name is checked both directly and through a written book, whose single sheet
    // must carry it.
    QCOMPARE(excel::CleanSheetName(title), sheet);
    // Excel takes it: the book is written and names its sheet so.
    QTemporaryDir dir;
    TMemSet ds;
    ds.Field(QStringLiteral("A"), schema::ColType::Text).Row({QStringLiteral("x")});
    excel::BookOptions o;
    o.sheetName = title;
    const xlsx::Book b = WriteAndRead(&ds, o, dir.filePath(QStringLiteral("a.xlsx")));
    QVERIFY(b.ok);
    QCOMPARE(b.sheetNames, QStringList{sheet});
}

// Path separators, dots and marks not allowed in file names are dropped, so a title cannot climb
// out of the folder. An empty result becomes "Rivuvez".
void TstExcelExport::fileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "Satış Raporu" << "Satış Raporu";
    QTest::newRow("up the tree") << "../../etc/passwd" << "etcpasswd";
    QTest::newRow("windows path") << "C:\\Rapor\\a" << "CRapora";
    // Removing "|" between two spaces leaves both spaces, so inner spaces are not collapsed.
    QTest::newRow("quotes and marks") << "\"Ay\" <sonu> | özet?*" << "Ay sonu  özet";
    QTest::newRow("dots only") << " .. " << "Rivuvez";
    QTest::newRow("empty") << "" << "Rivuvez";
}

void TstExcelExport::fileName()
{
    QFETCH(QString, title);
    QFETCH(QString, file);
    QCOMPARE(excel::CleanFileName(title), file);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Excel"));
    QVERIFY(QDir().mkpath(folder));
    // A free name is the folder, a slash, the cleaned title and ".xlsx".
    const QString first = excel::NewBookPath(folder, title);
    QCOMPARE(first, folder + QLatin1Char('/') + file + QStringLiteral(".xlsx"));
    // A book that is there is never written over.
    QFile f(first);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // When that file exists, " (2)" is added before the extension instead of reusing it.
    QCOMPARE(excel::NewBookPath(folder, title), folder + QLatin1Char('/') + file + QStringLiteral(" (2).xlsx"));
}

void TstExcelExport::bookReadBack()
{
    QTemporaryDir dir;
    TMemSet ds;
    FillKinds(ds);
    ds.SetRecNo(2);   // the export starts at the first row wherever the list stands
    excel::BookOptions o;
    o.sheetName = QStringLiteral("Satış Raporu");
    // The title is padded with spaces; A3 shows it trimmed.
    o.title = QStringLiteral("  Satış Raporu  ");
    o.firmName = QStringLiteral("Deneme Lokantası");
    o.now = kNow;
    const xlsx::Book b = WriteAndRead(&ds, o, dir.filePath(QStringLiteral("kinds.xlsx")));
    QVERIFY(b.ok);
    QCOMPARE(b.sheetNames, QStringList{QStringLiteral("Satış Raporu")});

    // Heading: 8 columns end at H.
    QCOMPARE(Text(b, QStringLiteral("A1")), QStringLiteral("Rivuvez"));
    QCOMPARE(Text(b, QStringLiteral("A2")), QStringLiteral("Deneme Lokantası"));
    // The export date in H1 is a number cell holding the date serial, formatted as a date, and H2
    // holds the same serial formatted as a time.
    QCOMPARE(b.sheet.cells.value(QStringLiteral("H1")).type, QStringLiteral("n"));
    QCOMPARE(Num(b, QStringLiteral("H1")), Serial(kNow));
    QCOMPARE(b.StyleOf(QStringLiteral("H1")).numFormat, QStringLiteral("dd.mm.yyyy"));
    QCOMPARE(b.StyleOf(QStringLiteral("H1")).hAlign, QStringLiteral("right"));
    QCOMPARE(Num(b, QStringLiteral("H2")), Serial(kNow));
    QCOMPARE(b.StyleOf(QStringLiteral("H2")).numFormat, QStringLiteral("hh:mm:ss"));
    QCOMPARE(b.StyleOf(QStringLiteral("H2")).hAlign, QStringLiteral("right"));
    // The title row is merged across all eight data columns, A3 to H3.
    QCOMPARE(b.sheet.merged, QStringList{QStringLiteral("A3:H3")});
    QCOMPARE(Text(b, QStringLiteral("A3")), QStringLiteral("Satış Raporu"));
    QCOMPARE(b.StyleOf(QStringLiteral("A3")).fontSize, 14.0);
    QCOMPARE(b.StyleOf(QStringLiteral("A3")).fontColor, QStringLiteral("FF000080"));
    QCOMPARE(b.StyleOf(QStringLiteral("A3")).hAlign, QStringLiteral("center"));
    // Rows 1 and 2 are small, row 3 large and navy across every column (A to Z and on).
    for (int row : {1, 2}) {
        // Styles are set on the whole rows, not only on written cells, so columns past the data
        // share them.
        QVERIFY(b.sheet.rowStyles.contains(row));
        QCOMPARE(b.styles.value(b.sheet.rowStyles.value(row)).fontSize, 8.0);
    }
    QCOMPARE(b.styles.value(b.sheet.rowStyles.value(3)).fontSize, 14.0);
    QCOMPARE(b.styles.value(b.sheet.rowStyles.value(3)).fontColor, QStringLiteral("FF000080"));
    // Row 4 is left empty between the heading and the column titles.
    QVERIFY(!b.sheet.cells.contains(QStringLiteral("A4")));

    // Column titles on row 5.
    const QStringList titles = {QStringLiteral("KODU"),  QStringLiteral("ADI"),   QStringLiteral("ADET"),
                                QStringLiteral("TUTAR"), QStringLiteral("TARIH"), QStringLiteral("KAYITZAMANI"),
                                QStringLiteral("AKTIF"), QStringLiteral("ID")};
    // ExcelColumnName counts from 1, hence c + 1.
    for (int c = 0; c < titles.size(); ++c) {
        const QString ref = excel::ExcelColumnName(c + 1) + QStringLiteral("5");
        QCOMPARE(Text(b, ref), titles.at(c));
        const xlsx::Style s = b.StyleOf(ref);
        QCOMPARE(s.fill, QStringLiteral("FF004080"));
        QCOMPARE(s.fontColor, QStringLiteral("FFFFFFFF"));
        QVERIFY(s.bold);
        QCOMPARE(s.fontSize, 10.0);
        QCOMPARE(s.border, QStringLiteral("thin"));
    }

    // Data from row 6, each value of its kind.
    QCOMPARE(b.sheet.cells.value(QStringLiteral("A6")).type, QStringLiteral("inlineStr"));
    QCOMPARE(Text(b, QStringLiteral("A6")), QStringLiteral("K1"));
    QCOMPARE(Text(b, QStringLiteral("B6")), QStringLiteral("Çiğ Köfte İçli Şiş"));
    QCOMPARE(b.sheet.cells.value(QStringLiteral("C6")).type, QStringLiteral("n"));
    QCOMPARE(Num(b, QStringLiteral("C6")), 3.0);
    QCOMPARE(b.StyleOf(QStringLiteral("C6")).numFormat, QStringLiteral("0"));
    QCOMPARE(Num(b, QStringLiteral("D6")), 12.5);
    QCOMPARE(b.StyleOf(QStringLiteral("D6")).numFormat, QStringLiteral("#,##0.00"));
    QCOMPARE(b.StyleOf(QStringLiteral("D6")).fill, QStringLiteral("FFFFFFCC"));
    QCOMPARE(b.StyleOf(QStringLiteral("D6")).fontSize, 8.0);
    QCOMPARE(Num(b, QStringLiteral("E6")), Serial(QDateTime(QDate(2026, 1, 31), QTime(0, 0))));
    QCOMPARE(b.StyleOf(QStringLiteral("E6")).numFormat, QStringLiteral("dd.mm.yyyy"));
    QCOMPARE(Num(b, QStringLiteral("F6")), Serial(QDateTime(QDate(2026, 1, 31), QTime(21, 30))));
    QCOMPARE(b.StyleOf(QStringLiteral("F6")).numFormat, QStringLiteral("dd.mm.yyyy hh:mm"));
    QCOMPARE(Num(b, QStringLiteral("G6")), 1.0);   // an old true (-1) is 1
    QCOMPARE(Num(b, QStringLiteral("G7")), 0.0);
    // The ID of the third row, 9, lands in H8.
    QCOMPARE(Num(b, QStringLiteral("H8")), 9.0);
    QCOMPARE(Num(b, QStringLiteral("D7")), 0.25);
    // Empty values are empty cells in the data's colours.
    for (const char *ref : {"B8", "C8", "E8", "F8"}) {
        const xlsx::Cell c = b.sheet.cells.value(QLatin1String(ref));
        QVERIFY2(c.type.isEmpty() && c.value.isEmpty(), ref);
        QCOMPARE(b.StyleOf(QLatin1String(ref)).fill, QStringLiteral("FFFFFFCC"));
    }

    // The sum row under the data: numbers and amounts summed, keys and flags not.
    const xlsx::Cell count = b.sheet.cells.value(QStringLiteral("C9"));
    // The cached value is 3 + 2 = 5; the empty C8 adds nothing.
    QCOMPARE(count.formula, QStringLiteral("SUM(C6:C8)"));
    QCOMPARE(count.value.toDouble(), 5.0);
    const xlsx::Cell amount = b.sheet.cells.value(QStringLiteral("D9"));
    QCOMPARE(amount.formula, QStringLiteral("SUM(D6:D8)"));
    // 12.5 + 0.25 + 100.2 = 112.95.
    QCOMPARE(amount.value.toDouble(), 112.95);
    // Text, date, date-time, flag and generated-key columns get no formula.
    for (const char *ref : {"A9", "B9", "E9", "F9", "G9", "H9"})
        QVERIFY2(b.sheet.cells.value(QLatin1String(ref)).formula.isEmpty(), ref);
    const xlsx::Style sum = b.StyleOf(QStringLiteral("D9"));
    QCOMPARE(sum.fill, QStringLiteral("FF800040"));
    QCOMPARE(sum.fontColor, QStringLiteral("FFFFFFFF"));
    QCOMPARE(sum.fontSize, 11.0);
    QVERIFY(sum.bold);
    QVERIFY(sum.wrap);
    QCOMPARE(sum.border, QStringLiteral("double"));
    QCOMPARE(b.StyleOf(QStringLiteral("A9")).fill, QStringLiteral("FF800040"));
    // Nothing is written below the sum row.
    QVERIFY(!b.sheet.cells.contains(QStringLiteral("A10")));

    // Widths follow the longest text of the column.
    // (Excel stores a width with the cell padding added: 20 is 20.71.)
    QCOMPARE(int(b.sheet.widths.value(2)), int(QStringLiteral("Çiğ Köfte İçli Şiş").size()) + 2);
    // Widths are indexed by 1-based column and truncated by int(). Column A is "KODU", 4
    // characters plus 2, giving 6; column B's 18-character name plus 2 gives 20.
    QCOMPARE(int(b.sheet.widths.value(1)), 6);
    QCOMPARE(int(b.sheet.widths.value(6)), 18);   // "KAYITZAMANI" is shorter than a date-time
}

// fields picks data set columns by index in the order given: {5,1,3} writes F5, F1 and F3 into A,
// B and C.
void TstExcelExport::headingColumns_data()
{
    QTest::addColumn<int>("fieldCount");
    QTest::addColumn<QList<int>>("fields");
    QTest::addColumn<QString>("last");
    QTest::newRow("3 fields") << 3 << QList<int>{} << "C";
    QTest::newRow("26 fields") << 26 << QList<int>{} << "Z";
    QTest::newRow("27 fields") << 27 << QList<int>{} << "AA";
    // With 705 fields the heading stops at ZZ, since the column name goes no further, while the
    // data runs on to the 705th column, AAC.
    QTest::newRow("705 fields") << 705 << QList<int>{} << "ZZ";
    QTest::newRow("3 of 6 shown") << 6 << QList<int>{5, 1, 3} << "C";
}

void TstExcelExport::headingColumns()
{
    QFETCH(int, fieldCount);
    QFETCH(QList<int>, fields);
    QFETCH(QString, last);
    TMemSet ds;
    QVariantList row;
    // Fields F0 to F(n-1) each hold their own index, so the last column's value and its one-row
    // sum are both n - 1.
    for (int i = 0; i < fieldCount; ++i) {
        ds.Field(QStringLiteral("F%1").arg(i), schema::ColType::Float);
        row << double(i);
    }
    ds.Row(row);
    QTemporaryDir dir;
    excel::BookOptions o;
    o.title = QStringLiteral("Başlık");
    o.now = kNow;
    o.fields = fields;
    if (!fields.isEmpty())
        o.columnTitles = {QStringLiteral("Altı"), QStringLiteral("İki")};   // the third has none: its field name
    const xlsx::Book b = WriteAndRead(&ds, o, dir.filePath(QStringLiteral("h.xlsx")));
    QVERIFY(b.ok);
    QCOMPARE(Num(b, last + QStringLiteral("1")), Serial(kNow));
    QCOMPARE(Num(b, last + QStringLiteral("2")), Serial(kNow));
    QCOMPARE(b.sheet.merged, QStringList{QStringLiteral("A3:") + last + QStringLiteral("3")});
    if (!fields.isEmpty()) {
        QCOMPARE(Text(b, QStringLiteral("A5")), QStringLiteral("Altı"));
        QCOMPARE(Text(b, QStringLiteral("B5")), QStringLiteral("İki"));
        QCOMPARE(Text(b, QStringLiteral("C5")), QStringLiteral("F3"));
        // A6 holds 5, the value of F5, confirming that data follows the picked order.
        QCOMPARE(Num(b, QStringLiteral("A6")), 5.0);
        QCOMPARE(Num(b, QStringLiteral("C6")), 3.0);
        // Only the three picked fields are written.
        QVERIFY(!b.sheet.cells.contains(QStringLiteral("D5")));
    } else {
        // Every field is written, also past ZZ.
        const QString lastRef = fieldCount > 702 ? QStringLiteral("AAC5") : last + QStringLiteral("5");
        QCOMPARE(Text(b, lastRef), QStringLiteral("F%1").arg(fieldCount - 1));
        const QString sumRef = fieldCount > 702 ? QStringLiteral("AAC7") : last + QStringLiteral("7");
        // One data row sits on row 6, so the sum row is row 7.
        QCOMPARE(Num(b, sumRef), double(fieldCount - 1));
    }
}

// One column: the date stands in A1 where "Rivuvez" was, and the title is not
// merged; a data set without rows or closed gives the heading and titles only.
void TstExcelExport::emptyAndClosed()
{
    QTemporaryDir dir;
    excel::BookOptions o;
    o.title = QStringLiteral("Tek");
    o.now = kNow;
    TMemSet one;
    one.Field(QStringLiteral("TUTAR"), schema::ColType::Float).Row({1.5});
    xlsx::Book b = WriteAndRead(&one, o, dir.filePath(QStringLiteral("one.xlsx")));
    QVERIFY(b.ok);
    QCOMPARE(Num(b, QStringLiteral("A1")), Serial(kNow));
    QVERIFY(b.sheet.merged.isEmpty());
    QCOMPARE(Text(b, QStringLiteral("A3")), QStringLiteral("Tek"));
    // A single data row is summed over the range A6:A6.
    QCOMPARE(b.sheet.cells.value(QStringLiteral("A7")).formula, QStringLiteral("SUM(A6:A6)"));

    TMemSet empty;
    // Opened with fields but no rows.
    empty.Field(QStringLiteral("TUTAR"), schema::ColType::Float).Field(QStringLiteral("ADI"), schema::ColType::Text).Open();
    b = WriteAndRead(&empty, o, dir.filePath(QStringLiteral("empty.xlsx")));
    QVERIFY(b.ok);
    QCOMPARE(Text(b, QStringLiteral("B5")), QStringLiteral("ADI"));
    QVERIFY(!b.sheet.cells.contains(QStringLiteral("A6")));   // no sum row under no data

    // Built without a database and never opened.
    TDDSet closed(nullptr);
    b = WriteAndRead(&closed, o, dir.filePath(QStringLiteral("closed.xlsx")));
    QVERIFY(b.ok);
    QCOMPARE(Text(b, QStringLiteral("A3")), QStringLiteral("Tek"));
    // A closed set gives the heading only: no column titles on row 5.
    QVERIFY(!b.sheet.cells.contains(QStringLiteral("A5")));
}

// The exports of a list read from the database: its columns' types from the
// engine, the book in "Excel\" under the cleaned title (never over another),
// opened without any box, or kept closed by the setting with one message.
void TstExcelExport::exportsOnTheDatabase()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,TOPLAM) VALUES (1,'01','Z12',3,70.01)"));
    // TUTAR sums to 37.5 + 4.01 + 28.5 = 70.01 and ADET to 3 + 2 + 4 = 9, the values checked in D9
    // and C9.
    for (const QString &line : {QStringLiteral("'KÖFTE',12.5,3,37.5"), QStringLiteral("'AYRAN',2.005,2,4.01"),
                                QStringLiteral("'ÇAY',7.125,4,28.5")})
        RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,ACIKLAMA,BIRIMFIYAT,ADET,TUTAR) VALUES (1,") + line +
                QLatin1Char(')'));
    TDDSet lines(FSDM->DB);
    // Ordered by COUNTER, so rows come out in insertion order: KÖFTE on row 6 and ÇAY on row 8.
    lines.CommandText = QStringLiteral("SELECT ACIKLAMA,BIRIMFIYAT,ADET,TUTAR FROM ADSSATIR ORDER BY COUNTER");
    QVERIFY(lines.Open());

    // Created before the first export so the hook is already replaced.
    OpenedFiles opened;
    ScriptedPrompter *p = ws.prompter();
    p->clear();
    const QString title = QStringLiteral("Adisyon: Satırlar/Ocak");
    // The title is cleaned to "Adisyon SatırlarOcak" for both file and sheet, while A3 keeps it as
    // given.
    QVERIFY(ReportOutputs()->ExportToExcelBook(&lines, title));
    const QString expected = ws.path(QStringLiteral("Excel/Adisyon SatırlarOcak.xlsx"));
    QCOMPARE(opened.paths, QStringList{expected});
    QVERIFY2(p->messages().isEmpty(), qPrintable(p->messages().join(QLatin1Char('|'))));
    xlsx::Book b = xlsx::Read(expected);
    QVERIFY(b.ok);
    QCOMPARE(b.sheetNames, QStringList{QStringLiteral("Adisyon SatırlarOcak")});
    QCOMPARE(Text(b, QStringLiteral("A3")), title);
    QCOMPARE(Text(b, QStringLiteral("A6")), QStringLiteral("KÖFTE"));
    QCOMPARE(Text(b, QStringLiteral("A8")), QStringLiteral("ÇAY"));
    // The value is stored unrounded even though the column format shows two decimals.
    QCOMPARE(Num(b, QStringLiteral("B7")), 2.005);
    QCOMPARE(b.StyleOf(QStringLiteral("D6")).numFormat, QStringLiteral("#,##0.00"));
    QCOMPARE(b.sheet.cells.value(QStringLiteral("D9")).formula, QStringLiteral("SUM(D6:D8)"));
    QCOMPARE(Num(b, QStringLiteral("D9")), 70.01);
    QCOMPARE(b.sheet.cells.value(QStringLiteral("C9")).formula, QStringLiteral("SUM(C6:C8)"));
    QCOMPARE(Num(b, QStringLiteral("C9")), 9.0);
    QVERIFY(b.sheet.cells.value(QStringLiteral("A9")).formula.isEmpty());

    // Again: a second book beside the first, which stays as it was.
    const QByteArray before = [&] {
        QFile f(expected);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(ReportOutputs()->ExportToExcelBook(&lines, title));
    // The second export of the same title gets " (2)", and the first file's bytes are compared
    // afterwards.
    QCOMPARE(opened.paths.last(), ws.path(QStringLiteral("Excel/Adisyon SatırlarOcak (2).xlsx")));
    QFile f(expected);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);

    // The plain export: sheet "Rivuvez"; opened unless the setting says to keep it closed.
    opened.paths.clear();
    // "../" and the dots are cleaned away, so the book still lands in the Excel folder.
    QString path = ExportToExcel(&lines, QStringLiteral("../Liste"));
    QCOMPARE(path, ws.path(QStringLiteral("Excel/Liste.xlsx")));
    QCOMPARE(opened.paths, QStringList{path});
    QCOMPARE(xlsx::Read(path).sheetNames, QStringList{QStringLiteral("Rivuvez")});
    // With this setting on, the file is not opened and a single message names the saved path.
    WriteConfig(QStringLiteral("Excel"), QStringLiteral("Exceli Açmadan Kaydet"), QStringLiteral("1"));
    p->clear();
    path = ExportToExcel(&lines, QStringLiteral("Liste"));
    QCOMPARE(path, ws.path(QStringLiteral("Excel/Liste (2).xlsx")));
    // Still only the book opened before the setting was changed.
    QCOMPARE(opened.paths.size(), 1);
    QCOMPARE(p->messages(), QStringList{QStringLiteral("Excel dosyası kaydedildi: ") + path});
    QVERIFY(xlsx::Read(path).ok);
    // The export leaves the data set open with all three rows.
    QCOMPARE(lines.RecordCount(), 3);   // the list is left open as it was
    QVERIFY(lines.Active());

    // The firm's name saved in "Otel Bilgileri" neither heads nor names the
    // books: row 1 is "Rivuvez", the firm line (GetFirmName) stays empty, the
    // file is named by its title alone.
    RunSQLRaising(FSDM->q2, QStringLiteral("DELETE FROM OTEL"));
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO OTEL (OTEL,OTELADI,ODASAYI,KISISAYI) "
                                           "VALUES ('Deniz: Lokanta','Deniz: Lokanta',1,2)"));
    path = ExportToExcel(&lines, QStringLiteral("Liste"));
    // Liste.xlsx and Liste (2).xlsx exist already, so the third gets " (3)".
    QCOMPARE(path, ws.path(QStringLiteral("Excel/Liste (3).xlsx")));
    b = xlsx::Read(path);
    QCOMPARE(b.sheetNames, QStringList{QStringLiteral("Rivuvez")});
    // The dot in "SATIS.RPR" is kept, giving SATIS.RPR.xlsx and a sheet of the same name.
    QVERIFY(ReportOutputs()->ExportToExcelBook(&lines, QStringLiteral("SATIS.RPR")));
    // After the loop b holds the SATIS.RPR book, which the last two checks read.
    for (const QString &book : {path, ws.path(QStringLiteral("Excel/SATIS.RPR.xlsx"))}) {
        b = xlsx::Read(book);
        QVERIFY2(b.ok, qPrintable(book));
        QCOMPARE(Text(b, QStringLiteral("A1")), QStringLiteral("Rivuvez"));
        QCOMPARE(Text(b, QStringLiteral("A2")), QString());
    }
    QCOMPARE(b.sheetNames, QStringList{QStringLiteral("SATIS.RPR")});
    QCOMPARE(Text(b, QStringLiteral("A3")), QStringLiteral("SATIS.RPR"));
}

// The column type travels as int through the test data and is cast back to schema::ColType when
// the field is made.
void TstExcelExport::keysNotSummed_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("summed");
    using schema::ColType;
    QTest::newRow("amount") << "TUTAR" << int(ColType::Float) << true;
    QTest::newRow("count") << "KISI" << int(ColType::Int) << true;
    QTest::newRow("small count") << "YAZCOUNT" << int(ColType::SmallInt) << true;
    QTest::newRow("generated key") << "SAYI" << int(ColType::AutoInc) << false;
    // A field whose name ends in ID is not summed even when its type is Int, in lower case too.
    QTest::newRow("id") << "MUSTERIID" << int(ColType::Int) << false;
    QTest::newRow("id, lower case") << "sipdagitimid" << int(ColType::Int) << false;
    QTest::newRow("counter of a bill") << "ACOUNTER" << int(ColType::Int) << false;
    // FISCOUNTER is a Float yet gets no sum, so the name decides over the type here.
    QTest::newRow("bill key") << "FISCOUNTER" << int(ColType::Float) << false;
    QTest::newRow("receipt number") << "FISNO" << int(ColType::Int) << false;
    QTest::newRow("folio number") << "FOLYONO" << int(ColType::Float) << false;
    QTest::newRow("stay number") << "KNO" << int(ColType::Int) << false;
    QTest::newRow("text") << "ACIKLAMA" << int(ColType::Text) << false;
    QTest::newRow("flag") << "AKTIF" << int(ColType::Flag) << false;
}

// The sum row sums amounts and counts, never a key: ids, counters and
// numbers that name a row carry no meaning summed.
void TstExcelExport::keysNotSummed()
{
    QFETCH(QString, field);
    QFETCH(int, type);
    QFETCH(bool, summed);
    TMemSet ds;
    ds.Field(QStringLiteral("ADI"), schema::ColType::Text).Field(field, schema::ColType(type));
    // Data on rows 6 and 7, so the sum row is row 8, holding 3 + 4 = 7 when summed.
    ds.Row({QStringLiteral("A"), 3}).Row({QStringLiteral("B"), 4});
    QTemporaryDir dir;
    excel::BookOptions o;
    o.title = QStringLiteral("Toplamlar");
    o.now = kNow;
    const xlsx::Book b = WriteAndRead(&ds, o, dir.filePath(QStringLiteral("t.xlsx")));
    QVERIFY(b.ok);
    QCOMPARE(Text(b, QStringLiteral("B5")), field);
    QCOMPARE(b.sheet.cells.value(QStringLiteral("B8")).formula, summed ? QStringLiteral("SUM(B6:B7)") : QString());
    if (summed)
        QCOMPARE(Num(b, QStringLiteral("B8")), 7.0);
}

// The export of a list or detail grid's data set is headed with the grid's
// column captions (a field the grid does not title keeps its name), whatever
// called it; the keys of the bill get no sum while its persons and total do.
void TstExcelExport::gridCaptionsAndKeys()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // Values in the order of the INSERT column list: FISCOUNTER, DEPKODU, MASANO, FISNO,
    // MUSTERIID, KISI, TOPLAM.
    for (const char *row : {"(101,'01','Z1',7,2,3,40.5)", "(102,'01','Z2',8,2,1,9.25)"})
        RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,FISNO,MUSTERIID,KISI,TOPLAM) "
                                               "VALUES ") + QLatin1String(row));
    TDDSet bills(FSDM->DB);
    bills.CommandText = QStringLiteral("SELECT FISCOUNTER,FISNO,MASANO,KISI,MUSTERIID,TOPLAM FROM ADISYON ORDER BY FISCOUNTER");
    QVERIFY(bills.Open());
    TGridModel grid;
    grid.SetDataSet(&bills);
    // MASANO has an empty caption and MUSTERIID has no grid column, so both keep their field
    // names. Columns are written in the data set's order, which puts MUSTERIID in E ahead of
    // TOPLAM.
    grid.SetColumns({{QStringLiteral("FISCOUNTER"), QStringLiteral("Adisyon"), 80, QString(), std::nullopt},
                     {QStringLiteral("FISNO"), QStringLiteral("Fiş No"), 60, QString(), std::nullopt},
                     {QStringLiteral("MASANO"), QString(), 60, QString(), std::nullopt},
                     {QStringLiteral("KISI"), QStringLiteral("Kişi"), 40, QString(), std::nullopt},
                     {QStringLiteral("TOPLAM"), QStringLiteral("Toplam"), 90, QString(), std::nullopt}});
    OpenedFiles opened;
    // Only the data set is passed; the captions come from the grid bound to it.
    const QString path = ExportToExcel(&bills, QStringLiteral("Adisyonlar"));
    QCOMPARE(opened.paths, QStringList{path});
    const xlsx::Book b = xlsx::Read(path);
    QVERIFY(b.ok);
    QStringList titles;
    for (const char *c : {"A5", "B5", "C5", "D5", "E5", "F5"})
        titles << Text(b, QLatin1String(c));
    QCOMPARE(titles, (QStringList{"Adisyon", "Fiş No", "MASANO", "Kişi", "MUSTERIID", "Toplam"}));
    QStringList sums;
    for (const char *c : {"A8", "B8", "C8", "D8", "E8", "F8"})
        sums << b.sheet.cells.value(QLatin1String(c)).formula;
    // KISI gives 3 + 1 = 4 and TOPLAM gives 40.5 + 9.25 = 49.75, while FISCOUNTER, FISNO and
    // MUSTERIID, being keys, get no sum.
    QCOMPARE(sums, (QStringList{"", "", "", "SUM(D6:D7)", "", "SUM(F6:F7)"}));
    QCOMPARE(Num(b, QStringLiteral("D8")), 4.0);
    QCOMPARE(Num(b, QStringLiteral("F8")), 49.75);
}

// Needs no windows: the export hook stands in for opening the file.
QTEST_GUILESS_MAIN(TstExcelExport)
#include "tst_excelexport.moc"
