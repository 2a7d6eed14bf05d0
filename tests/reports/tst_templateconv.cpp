// Text list templates converted into list designs: the title, the columns and
// their kinds, the exact geometry (scale, widths, left edges, landscape from
// 140 characters), the group bands, the base design file, and each design
// with the pages it gives checked as golden files; the print dispatcher's
// kind 1 through the conversion.
#include "reports/Fr3Engine.h"
#include "reports/Fr3Host.h"
#include "tests/common/GoldenFile.h"
#include "reports/MemSet.h"
#include "reports/PrintDispatcher.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportOutputs.h"
#include "core/session/TFSDM.h"
#include "reports/TemplateConversion.h"

#include <QtTest>

using namespace templateconv;

namespace {

// Fixed clock handed to report preparation in designs, so date and time fields on the golden pages
// come out the same on every run.
const QDateTime kNow(QDate(2026, 12, 13), QTime(14, 5, 9));

QString DataFolder()
{
    // QFINDTESTDATA yields an empty string when the folder cannot be found, which designs_data
    // checks before listing cases.
    return QFINDTESTDATA("data/templateconv");
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are created first, so the "Tsr" and "FR3" subfolders under the temporary
    // program folder need not exist beforehand.
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    // On a failed open QVERIFY records the failure and leaves this helper, so nothing is written.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array instead of an error, so a comparison
    // against expected contents simply fails.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "[" + name padded to the width less 2 + "]".
QString Slot(const QString &name, int width)
{
    // Example: Slot("F0", 10) gives "[F0      ]", ten characters in all, the bracket pair taking
    // the 2 left out of the padding; leftJustified does not cut, so a name longer than width - 2
    // makes the slot wider than width.
    return QLatin1Char('[') + name.leftJustified(width - 2) + QLatin1Char(']');
}

// Sales sorted by group: every kind of column a template names.
void FillSales(TMemSet &ds)
{
    using schema::ColType;
    // The field order matters to slotKinds: GRUP is position 0 and ADI position 1, which the ".x"
    // and ".01" rows pick by position.
    ds.Field(QStringLiteral("GRUP"), ColType::Text)
        .Field(QStringLiteral("ADI"), ColType::Text)
        .Field(QStringLiteral("ADET"), ColType::Float)
        .Field(QStringLiteral("TUTAR"), ColType::Float)
        .Field(QStringLiteral("TARIH"), ColType::Date)
        .Field(QStringLiteral("SAAT"), ColType::DateTime)
        .Field(QStringLiteral("KISI"), ColType::Int);
    const QDate d(2026, 12, 12);
    // Rows are already in GRUP order, two in the first group and one in the next, so a grouped
    // design shows exactly one group change.
    ds.Row({QStringLiteral("İçecek"), QStringLiteral("Çay"), 5.0, 25.0, d, QDateTime(d, QTime(9, 15)), 2});
    ds.Row({QStringLiteral("İçecek"), QStringLiteral("Ayran"), 2.0, 10.5, d, QDateTime(d, QTime(12, 40)), 1});
    ds.Row({QStringLiteral("Yemek"), QStringLiteral("Döner"), 3.0, 360.75, d.addDays(1), QDateTime(d, QTime(20, 5)), 3});
}

QString Num(double v)
{
    // Fixed two decimals with a dot separator, so dumped geometry reads the same whatever the
    // locale.
    return QString::number(v, 'f', 2);
}

QString ColorName(const QColor &c)
{
    return c.isValid() ? c.name() : QStringLiteral("none");
}

// The design as text: the page, then each band with its objects (geometry,
// text, format, alignment, font size and colour, background).
QStringList DumpDesign(const fr3::Design &d)
{
    QStringList out;
    auto object = [&](const fr3::Object *o) {
        // Line breaks inside memo text are shown as a literal backslash and n, so each object
        // stays on one dump line.
        QString line = QStringLiteral("  %1 %2,%3 %4x%5 \"%6\"")
                           .arg(o->name, Num(o->left), Num(o->top), Num(o->width), Num(o->height),
                                QString(o->text).replace(QStringLiteral("\r\n"), QStringLiteral("\\n")));
        // Only numeric and date-time formats are written; any other format kind adds nothing to
        // the line.
        if (o->formatKind == fr3::FormatKind::Numeric)
            line += QStringLiteral(" numeric=") + o->formatStr;
        else if (o->formatKind == fr3::FormatKind::DateTime)
            line += QStringLiteral(" datetime=") + o->formatStr;
        // Only right alignment is marked; every other alignment leaves the line unmarked.
        if (o->hAlign == fr3::HAlign::Right)
            line += QStringLiteral(" right");
        line += QStringLiteral(" font=%1/%2").arg(o->font.height).arg(o->font.color.name());
        // A fill is written only when the object has a valid colour, so objects without a
        // background keep shorter lines in the golden file.
        if (o->color.isValid())
            line += QStringLiteral(" fill=") + ColorName(o->color);
        if (!o->wordWrap)
            line += QStringLiteral(" nowrap");
        out << line;
    };
    for (const auto &p : d.pages) {
        out << QStringLiteral("page %1 %2x%3 %4")
                   .arg(p->name)
                   .arg(p->paperWidth)
                   .arg(p->paperHeight)
                   .arg(p->landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        for (const auto &b : p->bands) {
            // Band heights go through Num, so they print with two decimals like the object
            // geometry.
            QString line = QStringLiteral(" band %1 h=%2").arg(b->name, Num(b->height));
            if (!b->condition.isEmpty())
                line += QStringLiteral(" condition=") + b->condition;
            out << line;
            for (const auto &o : b->objects)
                object(o.get());
        }
        // Objects that sit on the page itself rather than in a band are listed after this marker.
        out << QStringLiteral(" on the page");
        for (const auto &o : p->objects)
            object(o.get());
    }
    return out;
}

// Records each preview call's caption and the prepared page count and answers true, so the
// dispatcher can report the print as sent; printedAsKindOne reads both back.
class RecordingOutputs : public TReportOutputs
{
public:
    QStringList calls;
    int pages = 0;
    bool PreviewReport(const fr3::PreparedReport &report, const QString &caption) override
    {
        calls << QStringLiteral("preview:") + caption;
        // Only the page count of the latest preview is kept.
        pages = report.PageCount();
        return true;
    }
};

}  // namespace

class TstTemplateConv : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void title_data();
    void title();
    void slotKinds_data();
    void slotKinds();
    void captions();
    void geometry_data();
    void geometry();
    void groupBands();
    void designs_data();
    void designs();
    void baseDesignFile();
    void templatesThatCannotBeBuilt_data();
    void templatesThatCannotBeBuilt();
    void printedAsKindOne();

private:
    QTemporaryDir m_dir;
    ScriptedPrompter m_prompter;
    // Replaced in init, so each test installs the scripted prompter afresh; assigning the new
    // guard destroys the previous one.
    std::unique_ptr<PrompterGuard> m_guard;
};

void TstTemplateConv::init()
{
    // One temporary folder serves every test of the object; removing FR3 here keeps a design saved
    // by one test from ruling the next.
    progfolder::SetProgramFolder(m_dir.path());
    QDir(m_dir.path() + QStringLiteral("/FR3")).removeRecursively();
    m_prompter.clear();
    m_guard = std::make_unique<PrompterGuard>(&m_prompter);
    // BuildFromTemplate consumes these globals, as designs checks, so clearing them keeps one
    // test's text out of the next.
    ReportConditionText.clear();
    ReportTitleText.clear();
}

void TstTemplateConv::title_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("title");
    // A minimal body line, so the lines before it are read as the heading area.
    const QString body = QStringLiteral("{[ADI  ]}");
    // Blanks around the title are trimmed.
    QTest::newRow("report") << QStringList{QStringLiteral("  Satış Raporu  "), QString(), QString(), body}
                            << "Satış Raporu";
    // A later line with the analysis word in capitals replaces an earlier report title.
    QTest::newRow("later analysis wins")
        << QStringList{QStringLiteral("Satış Raporu"), QStringLiteral("STOK ANALİZİ"), QString(), body} << "STOK ANALİZİ";
    // "Analizi" in small letters does not match, so the first title stays.
    QTest::newRow("small letters of İ do not count")
        << QStringList{QStringLiteral("Satış Raporu"), QStringLiteral("Stok Analizi"), QString(), body} << "Satış Raporu";
    QTest::newRow("list") << QStringList{QStringLiteral("Ürün Listesi"), body} << "Ürün Listesi";
    QTest::newRow("spaced") << QStringList{QStringLiteral("R A P O R U"), body} << "R A P O R U";
    QTest::newRow("english analysis") << QStringList{QStringLiteral("Sales analysis"), body} << "Sales analysis";
    // A template that is only a body line yields no title.
    QTest::newRow("braces are no title") << QStringList{QStringLiteral("{[REPORT ]}")} << "";
    // A body line still becomes the title when the capital analysis word appears in it, braces and
    // all.
    QTest::newRow("analysis in braces counts") << QStringList{QStringLiteral("{[ANALIZ ] ANALİZİ}")} << "{[ANALIZ ] ANALİZİ}";
    // Lines after the run of ">" characters are not searched, so the second heading is ignored.
    QTest::newRow("after the query marker")
        << QStringList{QStringLiteral("Gün Raporu"), QStringLiteral(">>>>>>>>>"), QStringLiteral("Ay Raporu"), body}
        << "Gün Raporu";
    // A line with neither word gives an empty title.
    QTest::newRow("none") << QStringList{QStringLiteral("Adisyon"), body} << "";
}

void TstTemplateConv::title()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, title);
    // A null data set is passed, as titles come from the lines alone.
    QCOMPARE(ScanTemplate(lines, nullptr).title, title);
}

void TstTemplateConv::slotKinds_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("alignment");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("totalled");
    // Each row gives the slot text, the field name it must yield, the alignment, the display
    // format and whether the footer totals it; "€" gives the same format as "$" but no total.
    QTest::newRow("$") << "[$TUTAR   ]" << "TUTAR" << "Right" << "###,###.##" << true;
    QTest::newRow("euro") << QStringLiteral("[€FIYAT  ]") << "FIYAT" << "Right" << "###,###.##" << false;
    QTest::newRow("+") << "[+ADET ]" << "ADET" << "Right" << "###,###" << true;
    QTest::newRow(">") << "[>ADET ]" << "ADET" << "Right" << "###,###" << false;
    // "~" with a digit sets that many decimals and is totalled; without a digit it takes two.
    QTest::newRow("~1") << "[~1ORAN ]" << "ORAN" << "Right" << "###,###.#" << true;
    QTest::newRow("~2") << "[~2TUTAR]" << "TUTAR" << "Right" << "###,###.##" << true;
    QTest::newRow("~3") << "[~3ORAN ]" << "ORAN" << "Right" << "###,###.###" << true;
    QTest::newRow("~4") << "[~4ORAN ]" << "ORAN" << "Right" << "###,###.####" << true;
    QTest::newRow("~ without digit") << "[~ORAN  ]" << "ORAN" << "Right" << "###,###.##" << true;
    // "|" with a digit gives the same decimals as "~" but no total.
    QTest::newRow("|3") << "[|3ORAN ]" << "ORAN" << "Right" << "###,###.###" << false;
    QTest::newRow("^") << "[^GRUP  ]" << "GRUP" << "Left" << "" << false;
    QTest::newRow("plain") << "[ADI    ]" << "ADI" << "Left" << "" << false;
    QTest::newRow("underscores in front") << "[__KOD  ]" << "KOD" << "Left" << "" << false;
    QTest::newRow("underscore inside") << "[A_B    ]" << "A_B" << "Left" << "" << false;
    // ":N" and ":D" suffixes are dropped from the field name and change neither alignment nor
    // format.
    QTest::newRow(":N mark") << "[>ADET:N ]" << "ADET" << "Right" << "###,###" << false;
    QTest::newRow(":D mark") << "[TARIH:D ]" << "TARIH" << "Left" << "" << false;
    // ".nn" picks a field of the data set by position from 0: 01 is ADI, a non-number counts as 0
    // (GRUP), and a position past the seven fields leaves the name empty.
    QTest::newRow(".01 field position") << "[.01    ]" << "ADI" << "Left" << "" << false;
    QTest::newRow(".x counts as 0") << "[.x     ]" << "GRUP" << "Left" << "" << false;
    QTest::newRow(".99 no such field") << "[.99    ]" << "" << "Left" << "" << false;
    QTest::newRow("row number") << "[#  ]" << "#" << "Left" << "" << false;
}

void TstTemplateConv::slotKinds()
{
    QFETCH(QString, slot);
    QFETCH(QString, field);
    QFETCH(QString, alignment);
    QFETCH(QString, format);
    QFETCH(bool, totalled);
    TMemSet ds;
    FillSales(ds);
    // A second slot follows, so the checked column is never the last one; KODU is not a field of
    // the data set yet is still kept as a column under its own name.
    const TemplateScan s = ScanTemplate({QStringLiteral("{") + slot + QStringLiteral("[KODU ]}")}, &ds);
    QVERIFY(s.hasBody);
    QCOMPARE(s.columns.size(), 2);
    const TemplateColumn &c = s.columns.at(0);
    QCOMPARE(c.fieldName, field);
    QCOMPARE(c.alignment, alignment);
    QCOMPARE(c.displayFormat, format);
    QCOMPARE(c.totalled, totalled);
    // A column's width is the slot's full character count, brackets and marks included.
    QCOMPARE(c.width, int(slot.size()));
    // Only a slot opening with "^" sets the group field.
    QCOMPARE(s.groupFieldName, slot.startsWith(QLatin1String("[^")) ? field : QString());
    QCOMPARE(s.columns.at(1).fieldName, QStringLiteral("KODU"));
}

// Captions: the words of the caption line over each slot, read from the
// start of the word the slot's "[" falls in; the later "^" is the group.
void TstTemplateConv::captions()
{
    const QStringList lines = {
        QStringLiteral("  Ürün Satış Listesi"),
        QStringLiteral(" Grup     Ürün Adı      Tutar   Diğer"),
        QStringLiteral(" -------- ------------- ------- -----"),
        QStringLiteral("{[^GRUP  ][ADI         ][$TUT  ][^ALT]}"),
    };
    // No data set is needed, since captions and titles come from the lines alone.
    const TemplateScan s = ScanTemplate(lines, nullptr);
    QCOMPARE(s.title, QStringLiteral("Ürün Satış Listesi"));
    QCOMPARE(s.columns.size(), 4);
    // Each caption runs up to the start of the next slot's word, trailing blanks kept.
    QCOMPARE(s.columns.at(0).caption, QStringLiteral("Grup     "));
    QCOMPARE(s.columns.at(1).caption, QStringLiteral("Ürün Adı      "));
    QCOMPARE(s.columns.at(2).caption, QStringLiteral("Tutar   "));
    QCOMPARE(s.columns.at(3).caption, QStringLiteral("Diğer "));   // padded where the caption line ends
    QCOMPARE(s.groupFieldName, QStringLiteral("ALT"));
    // LastColumnIndex counts from 0.
    QCOMPARE(s.LastColumnIndex(), 3);

    // 60 slots: the table holds 51.
    QString body = QStringLiteral("{");
    // Each slot is five characters, "[F<i> ]" padded by Slot.
    for (int i = 0; i < 60; ++i)
        body += Slot(QStringLiteral("F%1").arg(i), 5);
    const TemplateScan many = ScanTemplate({body + QLatin1Char('}')}, nullptr);
    // Slots past kMaxColumns are dropped and the first ones keep their order.
    QCOMPARE(many.columns.size(), kMaxColumns);
    QCOMPARE(many.columns.last().fieldName, QStringLiteral("F50"));
}

void TstTemplateConv::geometry_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<bool>("emptyMiddle");   // the second slot names no field
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QList<int>>("memoWidths");
    QTest::addColumn<QList<int>>("lefts");
    // Example: 712 / 45 ≈ 15.82 per character, so 10, 21 and 14 characters give 158, 332 and 222
    // points, and each left edge is the previous one plus its width plus 3 (161 = 158 + 3, 496 =
    // 161 + 332 + 3).
    QTest::newRow("10 21 14") << QList<int>{10, 21, 14} << false << false << (718.0 - 6) / 45
                              << QList<int>{158, 332, 222} << QList<int>{0, 161, 496};
    // 139 characters still fit portrait: 718 less 3 for the one gap gives 715 / 139 ≈ 5.14, hence
    // 360 and 355.
    QTest::newRow("139 portrait") << QList<int>{70, 69} << false << false << (718.0 - 3) / 139
                                  << QList<int>{360, 355} << QList<int>{0, 363};
    // At 140 characters the page turns landscape and the usable width grows to 1060.
    QTest::newRow("140 landscape") << QList<int>{70, 70} << false << true << (1060.0 - 3) / 140
                                   << QList<int>{528, 528} << QList<int>{0, 531};
    // A slot without a field counts in the gaps, not in the width.
    QTest::newRow("unnamed slot") << QList<int>{10, 8, 10} << true << false << (718.0 - 6) / 20
                                  << QList<int>{356, 356} << QList<int>{0, 359};
    // Halves go to the even neighbour: 10 × 35.75 = 357.5 → 358 (and 70 × 7.55 = 528.5 → 528 above).
    QTest::newRow("halves to even") << QList<int>{10, 10} << false << false << (718.0 - 3) / 20
                                    << QList<int>{358, 358} << QList<int>{0, 361};
}

void TstTemplateConv::geometry()
{
    QFETCH(QList<int>, widths);
    QFETCH(bool, emptyMiddle);
    QFETCH(bool, landscape);
    QFETCH(double, scale);
    QFETCH(QList<int>, memoWidths);
    QFETCH(QList<int>, lefts);
    TMemSet ds;
    QString body = QStringLiteral("{");
    for (int i = 0; i < widths.size(); ++i) {
        // In the emptyMiddle case the second slot is ".99", a position past every field of this
        // data set, while its width still counts in the template.
        const bool empty = emptyMiddle && i == 1;
        body += Slot(empty ? QStringLiteral(".99") : QStringLiteral("F%1").arg(i), widths.at(i));
        if (!empty)
            ds.Field(QStringLiteral("F%1").arg(i), schema::ColType::Text);
    }
    // One row with "x" in every field, so the build has a record to bind.
    ds.Row(QVariantList(ds.FieldCount(), QStringLiteral("x")));
    const TemplateScan s = ScanTemplate({body + QLatin1Char('}')}, &ds);
    // Compared fuzzily because the scale is a quotient of doubles.
    QVERIFY(qFuzzyCompare(ColumnScale(s), scale));
    TFFastReport3 host;
    host.SetDataSet(1, &ds);
    QString error;
    QVERIFY2(BuildReportObjects(host, s, &error), qPrintable(error));
    // Page1, Header1 and MasterData1 are the names the builder gives; header memos and data memos
    // line up one for one below.
    QCOMPARE(host.fr.FindPage(QStringLiteral("Page1"))->landscape, landscape);
    const fr3::Band *header = host.fr.FindBand(QStringLiteral("Header1"));
    const fr3::Band *data = host.fr.FindBand(QStringLiteral("MasterData1"));
    // Slots without a field get no memo, so the header holds one memo per named column.
    QCOMPARE(int(header->objects.size()), memoWidths.size());
    for (int i = 0; i < memoWidths.size(); ++i) {
        QCOMPARE(header->objects.at(size_t(i))->width, double(memoWidths.at(i)));
        QCOMPARE(header->objects.at(size_t(i))->left, double(lefts.at(i)));
        // MasterData1 keeps its striping memo first.
        QCOMPARE(data->objects.at(size_t(i + 1))->width, double(memoWidths.at(i)));
        QCOMPARE(data->objects.at(size_t(i + 1))->left, double(lefts.at(i)));
    }
}

// Without a "^" slot the group bands go; with one they group by its field.
void TstTemplateConv::groupBands()
{
    TMemSet ds;
    FillSales(ds);
    // The same data set serves both builds, each on a fresh host.
    for (bool grouped : {false, true}) {
        TFFastReport3 host;
        host.SetDataSet(1, &ds);
        // The two bodies differ only in the "^" on the first slot.
        const QString body = grouped ? QStringLiteral("{[^GRUP ][ADI  ][$TUTAR ]}") : QStringLiteral("{[GRUP ][ADI  ][$TUTAR ]}");
        QString error;
        QVERIFY(BuildReportObjects(host, ScanTemplate({body}, &ds), &error));
        QCOMPARE(host.fr.FindBand(QStringLiteral("GroupHeader1")) != nullptr, grouped);
        QCOMPARE(host.fr.FindBand(QStringLiteral("GroupFooter1")) != nullptr, grouped);
        if (grouped) {
            // The group condition names the field through the frDB data alias, and GMemo prints
            // the current group value.
            QCOMPARE(host.fr.FindBand(QStringLiteral("GroupHeader1"))->condition, QStringLiteral("frDB.\"GRUP\""));
            QCOMPARE(host.fr.FindObject(QStringLiteral("GMemo"))->text, QStringLiteral("[frDB.\"GRUP\"]"));
        }
        // The footer sums the "$" column over the rows.
        QVERIFY(host.fr.FindBand(QStringLiteral("Footer1"))->objects.size() == 2);
    }
}

void TstTemplateConv::designs_data()
{
    QTest::addColumn<QString>("name");
    const QString folder = DataFolder();
    QVERIFY(!folder.isEmpty());
    // Every ".LST" file in the data folder becomes a case named without its extension, in name
    // order.
    for (QString c : QDir(folder).entryList({QStringLiteral("*.LST")}, QDir::Files, QDir::Name)) {
        c.chop(4);
        QTest::newRow(qPrintable(c)) << c;
    }
}

// Each template <case>.LST: the design built from it and the pages it gives
// over the sales rows, in <case>.txt.
void TstTemplateConv::designs()
{
    QFETCH(QString, name);
    // The template is copied into the Tsr subfolder of the program folder, where BuildFromTemplate
    // looks up TemplateName.
    WriteFile(m_dir.path() + QStringLiteral("/Tsr/") + name + QStringLiteral(".LST"),
              ReadFile(DataFolder() + QLatin1Char('/') + name + QStringLiteral(".LST")));
    TMemSet ds;
    FillSales(ds);
    // Both globals are set before the build and must be empty after it, showing that the build
    // takes them up.
    ReportConditionText = QStringLiteral("Tarih : 12.12.2026 - 13.12.2026");
    ReportTitleText = QStringLiteral("Başlık");
    TFFastReport3 host;
    host.SetDataSet(1, &ds);
    host.TemplateName = name + QStringLiteral(".LST");
    QString error;
    QVERIFY2(BuildFromTemplate(host, &error), qPrintable(error));
    QVERIFY(ReportConditionText.isEmpty());
    QVERIFY(ReportTitleText.isEmpty());
    QStringList lines = DumpDesign(host.fr);
    lines << QStringLiteral("----");
    // A fixed clock and estimated text measurement keep the prepared pages independent of the
    // machine's fonts and time.
    fr3::PrepareOptions o;
    o.now = kNow;
    o.measure = fr3::EstimatedTextMeasure;
    fr3::PreparedReport report;
    // The design dump, a "----" separator and the prepared pages are compared as one golden file.
    QVERIFY2(fr3::PrepareReport(host.fr, host.Bindings(), &report, &error, o), qPrintable(error));
    lines << report.DumpLines();
    ZIVO_COMPARE_GOLDEN(lines, DataFolder() + QLatin1Char('/') + name + QStringLiteral(".txt"));
}

// "FR3\Sablon.FR3" is written from the program's own base when missing and
// ruled by afterwards; a damaged one leaves the program's own in force.
void TstTemplateConv::baseDesignFile()
{
    TMemSet ds;
    FillSales(ds);
    // One scan serves all three builds below.
    const TemplateScan s = ScanTemplate({QStringLiteral("{[ADI  ][$TUTAR ]}")}, &ds);
    const QString path = m_dir.path() + QStringLiteral("/FR3/Sablon.FR3");
    QString error;
    {
        // First build: init removed FR3, so no base file exists yet.
        TFFastReport3 host;
        host.SetDataSet(1, &ds);
        QVERIFY(BuildReportObjects(host, s, &error));
        QVERIFY(QFileInfo::exists(path));
        fr3::Design written;
        QVERIFY2(written.LoadFromFile(path, &error), qPrintable(error));
        // The written base holds Memo4 and a Memo1 that reads "Report".
        QVERIFY(written.FindObject(QStringLiteral("Memo4")));
        QCOMPARE(written.FindObject(QStringLiteral("Memo1"))->text, QStringLiteral("Report"));
    }
    {
        // The folder's own base rules: a changed title colour and no Unvan1,
        // which is then made in the title band.
        fr3::Design own;
        QVERIFY(own.LoadFromFile(path, &error));
        // The base is edited and saved back: a green title colour and Unvan1 removed.
        own.FindObject(QStringLiteral("Memo1"))->color = QColor(0, 128, 0);
        QVERIFY(own.RemoveObject(QStringLiteral("Unvan1")));
        QVERIFY(own.SaveToFile(path, &error));
        TFFastReport3 host;
        host.SetDataSet(1, &ds);
        QVERIFY(BuildReportObjects(host, s, &error));
        QCOMPARE(host.fr.FindObject(QStringLiteral("Memo1"))->color, QColor(0, 128, 0));
        // The missing Unvan1 is made in ReportTitle1 at 0,0, 400 by 32, font height 11, no word
        // wrap.
        const fr3::Object *firm = host.fr.FindObject(QStringLiteral("Unvan1"));
        QVERIFY(firm);
        QCOMPARE(host.fr.BandOf(firm)->name, QStringLiteral("ReportTitle1"));
        QCOMPARE(QRectF(firm->left, firm->top, firm->width, firm->height), QRectF(0, 0, 400, 32));
        QCOMPARE(firm->font.height, 11);
        QVERIFY(!firm->wordWrap);
        QCOMPARE(firm->text, QStringLiteral("Rivuvez \r\n"));
    }
    {
        // A damaged base: the build still succeeds, Memo1 takes the built-in colour RGB 0,0,128,
        // and the file keeps its bytes.
        WriteFile(path, "<TfrxReport><bozuk");
        TFFastReport3 host;
        host.SetDataSet(1, &ds);
        QVERIFY(BuildReportObjects(host, s, &error));
        QCOMPARE(host.fr.FindObject(QStringLiteral("Memo1"))->color, QColor(0, 0, 128));
        QCOMPARE(ReadFile(path), QByteArray("<TfrxReport><bozuk"));   // never replaced
    }
}

void TstTemplateConv::templatesThatCannotBeBuilt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    // Each row gives the template name, its contents (empty means no file is written) and the
    // ending the error must have.
    QTest::newRow("missing") << "YOK.LST" << QByteArray() << "/Tsr/YOK.LST Form Dosyasi Bulunamadi";
    QTest::newRow("no body line") << "BOS.LST" << QByteArray("Rapor\r\n[ADI]\r\n")
                                  << "Şablonda liste satırı ({ ... }) yok: BOS.LST";
    QTest::newRow("no named column") << "ADSIZ.LST" << QByteArray("{[.99 ][.98  ]}\r\n")
                                     << "Şablonun liste satırında alan adı olan sütun yok: ADSIZ.LST";
    // A name climbing out of the folder is not read; the error ends with the bare file name.
    QTest::newRow("outside the folder") << "../../x.LST" << QByteArray() << "x.LST Form Dosyasi Bulunamadi";
}

void TstTemplateConv::templatesThatCannotBeBuilt()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    // Empty text writes nothing, so the "missing" and outside-the-folder rows find no file.
    if (!text.isEmpty())
        WriteFile(m_dir.path() + QStringLiteral("/Tsr/") + name, text);
    TMemSet ds;
    FillSales(ds);
    TFFastReport3 host;
    host.SetDataSet(1, &ds);
    host.TemplateName = name;
    QString error;
    QVERIFY(!BuildFromTemplate(host, &error));
    // Only the ending is compared, as the message starts with the program folder path.
    QVERIFY2(error.endsWith(message), qPrintable(error));
}

// Output kind 1 of the print dispatcher: built, kept as "FR3\SATIS.FR3" the
// first time (never over an edited one), previewed.
void TstTemplateConv::printedAsKindOne()
{
    // The ".RPR" template opens with a query line, then the title, captions, dashes and the body
    // line.
    WriteFile(m_dir.path() + QStringLiteral("/Tsr/SATIS.RPR"),
              "SELECT * FROM SATIS\r\n Sat\xc4\xb1\xc5\x9f Raporu\r\n Ad\xc4\xb1   Tutar\r\n ----- -------\r\n"
              "{[ADI ][$TUTAR ]}\r\n");
    TMemSet ds;
    FillSales(ds);
    RecordingOutputs out;
    SetReportOutputs(&out);
    // Kind 1 sends the list through the template conversion; set back to 0 at the end.
    CoreValues.ListOutputKind = 1;
    // The same data set is passed for the header and the lines.
    PrintReportResult r = PrintReport(QStringLiteral("SATIS.RPR"), &ds, &ds);
    QVERIFY(r.sent);
    QCOMPARE(out.calls, QStringList{QStringLiteral("preview:SATIS.RPR")});
    // Three sales rows fit on one page.
    QCOMPARE(out.pages, 1);
    const QString saved = m_dir.path() + QStringLiteral("/FR3/SATIS.FR3");
    fr3::Design design;
    QString error;
    QVERIFY2(design.LoadFromFile(saved, &error), qPrintable(error));
    // The saved design carries the title read from the template.
    QCOMPARE(design.FindObject(QStringLiteral("Memo1"))->text, QStringLiteral("Satış Raporu"));
    // Overwritten with other contents to show that a second print leaves an existing design alone.
    WriteFile(saved, "edited");
    r = PrintReport(QStringLiteral("SATIS.RPR"), &ds, &ds);
    QVERIFY(r.sent);
    QCOMPARE(ReadFile(saved), QByteArray("edited"));
    // No prompter message came up during the prints; any that did are shown in the failure text.
    QVERIFY2(m_prompter.messages().isEmpty(), qPrintable(m_prompter.messages().join(QLatin1Char('|'))));
    // A list template keeps its design under its own name.
    WriteFile(m_dir.path() + QStringLiteral("/Tsr/LISTE.LST"), "Liste\r\n{[ADI ]}\r\n");
    QVERIFY(PrintReport(QStringLiteral("LISTE.LST"), &ds, &ds).sent);
    QVERIFY(QFileInfo::exists(m_dir.path() + QStringLiteral("/FR3/LISTE.FR3")));
    // Cleared so later tests do not reach the recording outputs.
    SetReportOutputs(nullptr);
    CoreValues.ListOutputKind = 0;
}

QTEST_GUILESS_MAIN(TstTemplateConv)
#include "tst_templateconv.moc"
