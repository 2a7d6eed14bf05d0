// The filter-row windows on the screen (offscreen), on both engines: the
// first show writes the settings file and the second shows the filter row,
// the file names, damaged files, the filter row turned into SQL (operators,
// quotes that stay values, lookups, sorting, the extra filter read-only), the
// search while typing, record counts, the opening modes and their results,
// the generated record page, the detail page, the list template and the
// report chooser; the older window's date panel, its COUNT and its save.
#include "tests/common/FrameShell.h"
#include "tests/common/WindowPicture.h"
#include "tests/common/XlsxReader.h"
#include "core/base/Clock.h"
#include "reports/ExcelExport.h"
#include "ui/forms/GridOutputs.h"
#include "core/session/SchemaBuilder.h"
#include "ui/filterrow/FilterRowWindow.h"
#include "ui/forms/FormLauncher.h"
#include "tests/common/GoldenFile.h"
#include "ui/forms/MainFrame.h"
#include "tests/common/ModalDriver.h"
#include "core/session/Passwords.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportOutputs.h"
#include "ui/forms/StdGrid.h"
#include "ui/filterrow/ActiveParameters.h"
#include "ui/forms/GridOutputs.h"
#include "ui/reports/TFRaporTas.h"
#include "ui/forms/TFAlanSec.h"
#include "core/session/TFSDM.h"
#include "ui/filterrow/TFStdAdo.h"
#include "ui/filterrow/TFStdDao.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "grid/TnmFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

// The customers, with a lookup column of their group's name.
class TFTestAdo : public TFStdAdo
{
    Q_OBJECT
public:
    // The customers list on MUSTERI, ordered by KODU. The GRUPADI column is a lookup:
    // Lookup{GRUBU, KODU, URUNGRUP, ADI} makes the filter row turn typed text into GRUBU IN
    // (SELECT KODU FROM URUNGRUP WHERE [ADI] LIKE ...), as filterRow_data's lookup row shows. A
    // title click on this column leaves the order as it is.
    explicit TFTestAdo(QWidget *parent = nullptr) : TFStdAdo(parent)
    {
        setObjectName(QStringLiteral("FTestAdo"));
        setWindowTitle(QStringLiteral("Müşteriler"));
        tDBG->eTableName = QStringLiteral("MUSTERI");
        tDBG->eOrder = QStringLiteral("KODU");
        SetColumns({{QStringLiteral("KODU"), QStringLiteral("Kodu"), 90, QString(), std::nullopt},
                    {QStringLiteral("UNVAN"), QStringLiteral("Ünvanı"), 220, QString(), std::nullopt},
                    {QStringLiteral("INDORAN"), QStringLiteral("İnd %"), 60, QString(), std::nullopt},
                    {QStringLiteral("HLIMITI"), QStringLiteral("Limit"), 80, QString(), std::nullopt},
                    {QStringLiteral("BAS"), QStringLiteral("Başlangıç"), 120, QString(), std::nullopt},
                    {QStringLiteral("GRUPADI"), QStringLiteral("Grup"), 100, QString(),
                     gridfilter::Lookup{QStringLiteral("GRUBU"), QStringLiteral("KODU"), QStringLiteral("URUNGRUP"),
                                        QStringLiteral("ADI")}}});
        // UNVAN is required. firstAndSecondShow finds it under "Zorunlu Alanlar" in the settings
        // file, and openingModes shows that a save with it empty is refused, with the record left
        // in edit.
        SetRequiredFields({QStringLiteral("UNVAN")});
    }
};

// The customers with a record page of their own.
class TFTestKart : public TFTestAdo
{
    Q_OBJECT
public:
    // Adds one edit on Panel3, bound to UNVAN through the dataField property. openingModes expects
    // this window to have a record page, and saveAndNewAndEscape finds the edit as EUNVAN to send
    // Esc to it.
    explicit TFTestKart(QWidget *parent = nullptr) : TFTestAdo(parent)
    {
        setObjectName(QStringLiteral("FTestKart"));
        auto *e = new QLineEdit(Panel3);
        e->setObjectName(QStringLiteral("EUNVAN"));
        e->setProperty("dataField", QStringLiteral("UNVAN"));
        Panel3->layout()->addWidget(e);
    }
};

// The customers with their account movements on the detail page.
class TFTestCari : public TFStdAdo
{
    Q_OBJECT
public:
    // The customers, with MUSTISL as the detail set. detailPage checks that this window has a
    // detail page but no record page, and that the detail rows follow the current customer.
    explicit TFTestCari(QWidget *parent = nullptr) : TFStdAdo(parent)
    {
        setObjectName(QStringLiteral("FTestCari"));
        setWindowTitle(QStringLiteral("Cari"));
        tDBG->eTableName = QStringLiteral("MUSTERI");
        tDBG->eOrder = QStringLiteral("KODU");
        SetColumns({{QStringLiteral("KODU"), QStringLiteral("Kodu"), 90, QString(), std::nullopt},
                    {QStringLiteral("UNVAN"), QStringLiteral("Ünvanı"), 220, QString(), std::nullopt}});
        // Owned by the window through its parent and opened on the program's database connection.
        // The member is public so detailPage can count its rows.
        tMustIsl = new TDDSet(FSDM->DB, this);
        tMustIsl->eTableName = QStringLiteral("MUSTISL");
        tMustIsl->eOrder = QStringLiteral("COUNTER");
        // Master and detail are joined on MUSTERIID on both sides. With the movements detailPage
        // seeds, customer M002 (id 2) has two rows.
        SetDetailDataSet(tMustIsl, QStringLiteral("MUSTERIID"), QStringLiteral("MUSTERIID"));
    }
    TDDSet *tMustIsl = nullptr;
};

// The till movements on the older window.
class TFTestKasa : public TFStdDao
{
    Q_OBJECT
public:
    // The till movements on the older TFStdDao window. The list is the window's own TListDataSet,
    // handed over with SetListDataSet, so List() returns tKasa. The EKODU edit on Panel3 is the
    // record page edit that movingKeys sends PgUp and PgDn to.
    explicit TFTestKasa(QWidget *parent = nullptr) : TFStdDao(parent)
    {
        setObjectName(QStringLiteral("FTestKasa"));
        setWindowTitle(QStringLiteral("Kasa"));
        tKasa = new TListDataSet(FSDM->DB, this);
        tKasa->eTableName = QStringLiteral("MUSTISL");
        tKasa->eOrder = QStringLiteral("COUNTER");
        SetListDataSet(tKasa);
        SetColumns({{QStringLiteral("KODU"), QStringLiteral("Kodu"), 90, QString(), std::nullopt},
                    {QStringLiteral("TARIH"), QStringLiteral("Tarih"), 100, QString(), std::nullopt},
                    {QStringLiteral("ALACAK"), QStringLiteral("Alacak"), 90, QString(), std::nullopt}});
        auto *edit = new QLineEdit(Panel3);
        edit->setObjectName(QStringLiteral("EKODU"));
        edit->setProperty("dataField", QStringLiteral("KODU"));
        Panel3->layout()->addWidget(edit);
    }
    TListDataSet *tKasa = nullptr;
};

// A window whose list has few fields.
class TFTestDoviz : public TFStdAdo
{
    Q_OBJECT
public:
    // Declares no columns, so the settings file's columns are matched against the DOVIZ list's
    // fields. generatedRecordPage uses it as the window with too few fields for a record page.
    explicit TFTestDoviz(QWidget *parent = nullptr) : TFStdAdo(parent)
    {
        setObjectName(QStringLiteral("FTestDoviz"));
        setWindowTitle(QStringLiteral("Dövizler"));
        tDBG->eTableName = QStringLiteral("DOVIZ");
        tDBG->eOrder = QStringLiteral("KODU");
    }
};

// Holders filled by Open and by ShowStdForm. As QPointers they read null once their window is
// deleted.
QPointer<TFTestAdo> FTestAdo;
QPointer<TFTestKart> FTestKart;
QPointer<TFTestKasa> FTestKasa;

namespace {

using testenv::Settle;

using testsql::Exec;

// Not shown, windows on their own.
struct Shell : testenv::FrameShell {
    Shell() : FrameShell({.shown = false, .tabbed = false}) {}
};

// Outputs that keep what would be shown.
struct Outputs : TReportOutputs {
    // Keeps the caption and the lines of the text output and reports success. This lets
    // listTemplateAndPrint read what the text engine printed without any window appearing.
    QStringList shown;
    QString caption;
    bool ShowReportText(const QString &c, const QStringList &lines) override
    {
        caption = c;
        shown = lines;
        return true;
    }
};

// The four customers are chosen for the filter-row cases. Discounts of 5, 10, 15 and 0 make >=5
// give M001 to M003. A limit of 12.5 matches only M002. "ABC" and "abaküs" both start with ab, in
// either case. M003 holds an apostrophe and M004 a name beginning with a quote. M001 starts today
// at 10:30.
bool SeedCustomers(int extra = 0)
{
    const QDate today = zclock::Today();
    struct Row {
        int id;
        const char *kodu, *unvan, *grubu;
        int ind;
        double limit;
        QDateTime bas;
    };
    const Row rows[] = {
        {1, "M001", "ABC Gıda", "G1", 5, 2.5, QDateTime(today, QTime(10, 30))},
        {2, "M002", "abaküs Ltd", "G2", 10, 12.5, QDateTime(QDate(2008, 5, 31), QTime(14, 30))},
        {3, "M003", "O'Brien Pub", "G2", 15, 7.5, QDateTime(QDate(1899, 12, 30), QTime(10, 30))},
        {4, "M004", "' OR 1=1 --x", "G2", 0, 0, QDateTime(QDate(2008, 6, 1), QTime(9, 0))},
    };
    for (const Row &r : rows)
        if (!Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,GRUBU,INDORAN,HLIMITI,BAS,IPTAL) "
                                 "VALUES (?,?,?,?,?,?,?,0)"),
                  {r.id, QString::fromUtf8(r.kodu), QString::fromUtf8(r.unvan), QString::fromUtf8(r.grubu), r.ind,
                   r.limit, r.bas}))
            return false;
    // Extra rows get ids from 100 and codes X0000, X0001 and so on, with no group. extra=96 gives
    // the 100 customers searchWhileTyping needs, and the X codes sort after the M codes in KODU
    // order.
    for (int i = 0; i < extra; ++i)
        if (!Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,IPTAL) VALUES (?,?,?,0)"),
                  {100 + i, QStringLiteral("X%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Ek %1").arg(i)}))
            return false;
    // Two groups, G1 İçecek and G2 Yemek. These are the names the lookup column and the record
    // page's group box show.
    return Exec(QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('G1','İçecek')")) &&
           Exec(QStringLiteral("INSERT INTO URUNGRUP (KODU,ADI) VALUES ('G2','Yemek')"));
}

// The settings file of a window named `name` (its first 8 characters).
QString TnmPath(const QString &name)
{
    // SettingsName gets the window name in both places. TnmPath("FTestAdo") is the file the
    // FTestAdo window writes on its first show.
    return tnm::SettingsPath(tnm::SettingsName(name, name));
}

QByteArray Bytes(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, so a comparison with it fails instead of
    // stopping the run.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A QVERIFY here returns only from this helper; the caller carries on, and its own checks find
    // the bad file.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Shows a window of a class, not modally.
template <class W>
W *Open(QPointer<W> &holder, int mode = 0)
{
    // The holder is set and the opening mode given before show(), so the window can be reached
    // through its global and opens in that mode. A window that never becomes active only gives a
    // warning. Settle lets the queued work of the show run before the caller looks.
    auto *w = new W;
    holder = w;
    w->SetOpenMode(mode);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
    Settle();
    return w;
}

void Type(TStdFilterRowWindow *w, const QString &field, const QString &text)
{
    // Each filter-row edit is named like its field. Return applies the row, and Settle waits for
    // the list to be read again.
    QLineEdit *e = w->DBGGrid->findChild<QLineEdit *>(field);
    QVERIFY2(e, qPrintable(field));
    e->setFocus();
    e->setText(text);
    QTest::keyClick(e, Qt::Key_Return);
    Settle();
}

QStringList Codes(TDDSet *ds)
{
    QStringList out;
    // Collects KODU of each row in the order the list holds them, which is the visible result of a
    // filter or a sort.
    for (int i = 0; i < ds->RecordCount(); ++i)
        out << ds->Value(i, ds->FindField(QStringLiteral("KODU"))).toString();
    return out;
}

}  // namespace

class TstStdAdo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstAndSecondShow();
    void settingsFileNames();
    void malformedSettings_data();
    void malformedSettings();
    void listLimitStaysTheWindows_data();
    void listLimitStaysTheWindows();
    void filterRow_data();
    void filterRow();
    void sortingAndClearing();
    void extraFilter();
    void extraFilterOnlyReads_data();
    void extraFilterOnlyReads();
    void searchWhileTyping();
    void recordCounts();
    void openingModes_data();
    void openingModes();
    void generatedRecordPage();
    void detailPage();
    void listTemplateAndPrint();
    void reportChooser();
    void olderWindow();
    void olderWindowFailedSave();
    void olderWindowRecordPrint();
    void tabStrip();
    void dateFilterInTheRow();
    void layoutCommands();
    void rightsOnButtons();
    void saveAndNewAndEscape();
    void wholeListExports_data();
    void wholeListExports();
    void popupTools();
    void phoneBookKeys();
    void lookupBoxKeys_data();
    void lookupBoxKeys();
    void movingKeys_data();
    void movingKeys();
    void escapeKeys_data();
    void escapeKeys();
};

// The first show has no settings file to read, so it writes one from the declared columns, the
// required fields and the program's list limit, and it hides the filter row. The second show reads
// the file, edited here by hand, and shows the filter row.
void TstStdAdo::firstAndSecondShow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    const QString path = TnmPath(QStringLiteral("FTestAdo"));
    QVERIFY(!QFile::exists(path));
    TFTestAdo *w = Open(FTestAdo);
    // The first show writes the file from the grid and shows no filter row.
    QVERIFY(QFile::exists(path));
    QVERIFY(!w->DBGGrid->FilterRowVisible());
    tnm::TnmFile file(path);
    QCOMPARE(file.Load(), tnm::TnmFile::Status::Read);
    QCOMPARE(file.Keys(QStringLiteral("Alanlar")),
             (QStringList{QStringLiteral("KODU"), QStringLiteral("UNVAN"), QStringLiteral("INDORAN"),
                          QStringLiteral("HLIMITI"), QStringLiteral("BAS"), QStringLiteral("GRUPADI")}));
    QCOMPARE(file.Value(QStringLiteral("Alanlar"), QStringLiteral("UNVAN")), QStringLiteral("Ünvanı,220"));
    QCOMPARE(file.Keys(QStringLiteral("Zorunlu Alanlar")), QStringList{QStringLiteral("UNVAN")});
    QCOMPARE(file.Value(QStringLiteral("Max"), QStringLiteral("Açılırken Max Kayıt")), CoreValues.ListRecordLimit);
    // The list reads at most the program's limit. With a limit of, say, 500 the statement is
    // "SELECT TOP 500  * FROM [MUSTERI] ORDER BY KODU ", with two spaces after the number and one
    // at the end.
    QCOMPARE(w->tDBG->CommandText, QStringLiteral("SELECT TOP ") + CoreValues.ListRecordLimit + QStringLiteral("  * FROM [MUSTERI] ORDER BY KODU "));
    QCOMPARE(w->tDBG->RecordCount(), 4);
    w->close();
    // Deleted so that the next Open builds a new window, which reads the edited file.
    delete w;

    // Changed by hand, the file rules the next show: captions, order, titles.
    tnm::TnmFile edit(path);
    edit.Load();
    // UNVAN comes first and KODU second, so column 1 is KODU at width 70. YOKBOYLEALAN names no
    // field of MUSTERI.
    edit.WriteColumns(QStringLiteral("Alanlar"), {{QStringLiteral("UNVAN"), QStringLiteral("Adı"), 200},
                                                  {QStringLiteral("KODU"), QStringLiteral("Kod"), 70},
                                                  {QStringLiteral("GRUPADI"), QStringLiteral("Grubu"), 90},
                                                  {QStringLiteral("YOKBOYLEALAN"), QStringLiteral("?"), 90}});
    edit.SetValue(QStringLiteral("Başlık"), QStringLiteral("Liste Başlığı"), QStringLiteral("Tüm Müşteriler"));
    QVERIFY(edit.Save());
    w = Open(FTestAdo);
    QVERIFY(w->DBGGrid->FilterRowVisible());
    QCOMPARE(w->DBGColumns->columnCount(), 3);   // a name that is no field is left out
    QCOMPARE(w->DBGColumns->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Adı"));
    QCOMPARE(w->DBG->columnWidth(1), 70);
    QCOMPARE(w->TitleLine(), QStringLiteral("Tüm Müşteriler"));
    // One edit per column, named like its field.
    QVERIFY(w->DBGGrid->findChild<QLineEdit *>(QStringLiteral("UNVAN")));
    QVERIFY(w->DBGGrid->findChild<QLineEdit *>(QStringLiteral("GRUPADI"))->isEnabled());
    // The search looks in the first column.
    QCOMPARE(w->LBul->text(), QStringLiteral("UNVAN"));
    QCOMPARE(w->BBul->text(), QStringLiteral("&Bul  Adı"));
    QVERIFY(ws.prompter()->messages().isEmpty());
    delete w;
}

// The settings file a window uses is chosen from its name cut to 8 characters. The cases below
// cover an installed file with the .Tnm extension, two names sharing one file, taking over a file
// stored under the whole name, and a name taken from the caption.
void TstStdAdo::settingsFileNames()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Shell shell;
    ws.prompter()->clear();
    auto columnsFile = [](const QString &path, const QString &caption, const QString &title) {
        tnm::TnmFile f(path);
        f.Load();
        f.WriteColumns(QStringLiteral("Alanlar"), {{QStringLiteral("ADI"), caption, 150}, {QStringLiteral("KODU"), QStringLiteral("Kod"), 60}});
        f.SetValue(QStringLiteral("Başlık"), QStringLiteral("Liste Başlığı"), title);
        return f.Save();
    };
    // The name and caption are set after construction and before show(), and the settings file
    // follows them. The file is therefore chosen at show time.
    auto open = [](const QString &name, const QString &caption = QStringLiteral("Dövizler")) {
        auto *w = new TFTestDoviz;
        w->setObjectName(name);
        w->setWindowTitle(caption);
        w->show();
        Settle();
        return w;
    };
    // The returned folder is joined to file names with no separator, so it ends with one.
    const QString tnmFolder = progfolder::EnsureFolder(QStringLiteral("Tnm"));

    // An installation's file, named after the first 8 characters (and with
    // the extension written ".Tnm"), is found and applied.
    QVERIFY(columnsFile(tnmFolder + QStringLiteral("FTestDov.Tnm"), QStringLiteral("Döviz Adı"), QStringLiteral("Kurulu Dosya")));
    // FTestDovizKurlari cut to 8 characters is FTestDov, the installed file written just above.
    TFTestDoviz *w = open(QStringLiteral("FTestDovizKurlari"));
    QCOMPARE(w->Settings().Path(), tnmFolder + QStringLiteral("FTestDov.Tnm"));
    QStringList headers;
    for (int i = 0; i < w->DBGColumns->columnCount(); ++i)
        headers << w->DBGColumns->headerData(i, Qt::Horizontal).toString();
    // (The window declares no columns: the file's are matched against the list's fields.)
    QCOMPARE(headers, (QStringList{QStringLiteral("Döviz Adı"), QStringLiteral("Kod")}));
    QCOMPARE(w->TitleLine(), QStringLiteral("Kurulu Dosya"));
    delete w;
    // Names sharing their first 8 characters share that file.
    w = open(QStringLiteral("FTestDoviz"));
    QCOMPARE(w->TitleLine(), QStringLiteral("Kurulu Dosya"));
    delete w;
    // The file found is used as it is: no file appears under the whole name or with the lower-case
    // extension.
    QVERIFY(!QFile::exists(tnmFolder + QStringLiteral("FTestDovizKurlari.tnm")));
    QVERIFY(!QFile::exists(tnmFolder + QStringLiteral("FTestDoviz.tnm")));

    // A file an earlier version wrote under the whole name is taken over once
    // (copied to the 8-character name); the older file is left as it was.
    const QString older = tnmFolder + QStringLiteral("FKurlarArsivi.tnm");
    QVERIFY(columnsFile(older, QStringLiteral("Eski Ad"), QStringLiteral("Eski Sürüm")));
    const QByteArray olderBytes = Bytes(older);
    // FKurlarArsivi cut to 8 characters is FKurlarA. No such file exists yet, so the file under
    // the whole name is copied to it.
    w = open(QStringLiteral("FKurlarArsivi"));
    QCOMPARE(w->Settings().Path(), tnmFolder + QStringLiteral("FKurlarA.tnm"));
    QCOMPARE(w->DBGColumns->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Eski Ad"));
    QCOMPARE(w->TitleLine(), QStringLiteral("Eski Sürüm"));
    delete w;
    QCOMPARE(Bytes(older), olderBytes);
    // From then on the 8-character file is the authority: a change there
    // shows, the older file is not read again.
    QVERIFY(columnsFile(tnmFolder + QStringLiteral("FKurlarA.tnm"), QStringLiteral("Yeni Ad"), QStringLiteral("Yeni")));
    w = open(QStringLiteral("FKurlarArsivi"));
    QCOMPARE(w->TitleLine(), QStringLiteral("Yeni"));
    delete w;

    // The generic window takes the first 8 characters of its caption.
    auto *generic = open(QStringLiteral("FGeneric"), QStringLiteral("Döviz Kartları"));
    // "Döviz Kartları" cut to 8 characters is "Döviz Ka". The file is written there on show, and
    // none appears under the object name FGeneric.
    QCOMPARE(generic->SettingsPath(), TnmPath(QStringLiteral("Döviz Ka")));
    QVERIFY(QFile::exists(generic->SettingsPath()));
    QVERIFY(!QFile::exists(TnmPath(QStringLiteral("FGeneric"))));
    delete generic;
    QVERIFY(ws.prompter()->messages().isEmpty());
}

// Each row writes a damaged settings file before the first show. The window must still open with
// its four rows, say what is wrong when a message is expected, and fall back to the declared
// columns.
void TstStdAdo::malformedSettings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");      // a part of the message; empty: none
    QTest::addColumn<QString>("firstTitle");
    // The length is given because the literal holds zero bytes, which would otherwise end it. The
    // loop adds 300 more bytes, giving a file with no text structure, which the window must report
    // and read past.
    QByteArray garbage("\x00\x01\xff\xfe[Alanlar]\x02KODU=\x00\x10", 14);
    for (int i = 0; i < 300; ++i)
        garbage.append(char((i * 53 + 7) & 0xff));
    QTest::newRow("binary garbage") << garbage << "bozuk" << "Kodu";
    // An older file in Windows-1254 is no fault: read with its letters.
    QTest::newRow("windows-1254") << QByteArray("[Alanlar]\r\nUNVAN=\xdcnvan\xfd,150\r\nKODU=Kodu,80\r\n") << ""
                                  << "Ünvanı";
    // There is no Alanlar section at all. The message names it, and the declared first column,
    // Kodu, is used.
    QTest::newRow("missing sections") << QByteArray("[Gorunum]\r\nIlk Form Buyuklugu (1:Normal,2:Max)=1\r\n")
                                      << "Alanlar" << "Kodu";
    QTest::newRow("no known field") << QByteArray("[Alanlar]\r\nYOK1=a,50\r\nYOK2=b,50\r\n") << "hiçbiri" << "Kodu";
    // KODU's width is not a number and UNVAN has no width; the limit is not a number either. None
    // of this is reported.
    QTest::newRow("unreadable widths") << QByteArray("[Alanlar]\r\nKODU=Kodu,abc\r\nUNVAN=Ad\r\n[Max]\r\nAçılırken Max Kayıt=çok\r\n")
                                       << "" << "Kodu";
}

void TstStdAdo::malformedSettings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(QString, firstTitle);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    progfolder::EnsureFolder(QStringLiteral("Tnm"));
    // The damaged file is in place before the first show, so no first-show write replaces it.
    WriteFile(TnmPath(QStringLiteral("FTestAdo")), bytes);
    ws.prompter()->said.clear();
    TFTestAdo *w = Open(FTestAdo);
    QVERIFY(w->isVisible());
    const QString said = ws.prompter()->messages().join(QLatin1Char('\n'));
    // An empty expected text means no message at all. Otherwise the joined messages must contain
    // it.
    if (message.isEmpty())
        QVERIFY2(said.isEmpty(), qPrintable(said));
    else
        QVERIFY2(said.contains(message), qPrintable(said));
    // Whatever the file held, the list is open with the four seeded customers.
    QVERIFY(w->tDBG->Active());
    QCOMPARE(w->tDBG->RecordCount(), 4);
    QCOMPARE(w->DBGColumns->headerData(0, Qt::Horizontal).toString(), firstTitle);
    // A width that cannot be read counts as 30; an unreadable limit is the program's.
    if (QTest::currentDataTag() == QLatin1String("unreadable widths")) {
        QCOMPARE(w->DBG->columnWidth(0), 30);
        QCOMPARE(w->ListLimit(), CoreValues.ListRecordLimit);
    }
    delete w;
    // The file can be read again afterwards.
    tnm::TnmFile again(TnmPath(QStringLiteral("FTestAdo")));
    QCOMPARE(again.Load(), tnm::TnmFile::Status::Read);
    // Even after binary garbage the file loads with columns again, so the window leaves a readable
    // file behind.
    QVERIFY(!again.Keys(QStringLiteral("Alanlar")).isEmpty());
}

// The limit written in the file applies to that window alone. An empty expected limit means no
// TOP, and {PROGRAM} is replaced by the program's limit when the row runs.
void TstStdAdo::listLimitStaysTheWindows_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("limit");   // "{PROGRAM}": the program's list limit
    QTest::addColumn<int>("rows");
    QTest::newRow("three") << false << QByteArray("3") << "3" << 3;
    // 0 means no limit: ListLimit and eTop are empty and all 4 rows come.
    QTest::newRow("zero lists all") << false << QByteArray("0") << "" << 4;
    QTest::newRow("unreadable") << false << QByteArray("çok") << "{PROGRAM}" << 4;
    QTest::newRow("older three") << true << QByteArray("3") << "3" << 3;
    QTest::newRow("older zero lists all") << true << QByteArray("0") << "" << 4;
    // The older window's own fallback.
    QTest::newRow("older unreadable") << true << QByteArray("çok") << "100" << 4;
}

void TstStdAdo::listLimitStaysTheWindows()
{
    QFETCH(bool, older);
    QFETCH(QByteArray, written);
    QFETCH(QString, limit);
    QFETCH(int, rows);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    // Four till movements, so the older window also has 4 rows to cut down to 3.
    for (int i = 0; i < 4; ++i)
        QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,ALACAK) VALUES (?,?,?)"),
                     {i, QStringLiteral("K%1").arg(i), 10 * i}));
    Shell shell;
    const QString before = CoreValues.ListRecordLimit;
    limit.replace(QStringLiteral("{PROGRAM}"), before);
    progfolder::EnsureFolder(QStringLiteral("Tnm"));
    const QByteArray file = "[Max]\r\nAçılırken Max Kayıt=" + written + "\r\n";
    TStdFilterRowWindow *w = nullptr;
    TDDSet *list = nullptr;
    if (older) {
        WriteFile(TnmPath(QStringLiteral("FTestKasa")), file);
        auto *k = Open(FTestKasa);
        w = k;
        list = k->tKasa;
    } else {
        WriteFile(TnmPath(QStringLiteral("FTestAdo")), file);
        auto *a = Open(FTestAdo);
        w = a;
        list = a->tDBG;
    }
    QCOMPARE(w->ListLimit(), limit);
    QCOMPARE(list->eTop, limit);
    QCOMPARE(list->RecordCount(), rows);
    // A limit that is reached changes the count text. With limit 3 and 4 rows, only 3 are read and
    // the text asks for %. With 100 or no limit, all 4 come and the total is shown.
    QCOMPARE(w->CountText(), limit == QLatin1String("3") ? QStringLiteral("İlk 3 Kayıt ... Hepsi İçin % İle Filitreleyiniz... ")
                                                         : QStringLiteral("Toplam : 4 Kayıt"));
    // The process-wide limit of the other windows is untouched.
    QCOMPARE(CoreValues.ListRecordLimit, before);
    delete w;
}

// Maps typed text to the condition it becomes. An operator is kept, and plain text becomes LIKE
// 'text%'. A number stays unquoted. A time on the date field BAS gets today's date in MM.dd.yyyy.
// A quote is doubled so the whole text stays one value. A lookup becomes an IN subquery. A number
// field given no number yields no condition.
void TstStdAdo::filterRow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow(">=5") << "INDORAN" << ">=5" << "[INDORAN]  >= 5" << QStringList{"M001", "M002", "M003"};
    // = asks for the whole name, and no customer is named exactly ab.
    QTest::newRow("=ab") << "UNVAN" << "=ab" << "[UNVAN]  = 'ab'" << QStringList{};
    // LIKE matches ABC Gıda and abaküs Ltd alike, whatever the case.
    QTest::newRow("ab") << "UNVAN" << "ab" << "[UNVAN]  LIKE 'ab%'" << QStringList{"M001", "M002"};
    QTest::newRow("12.5") << "HLIMITI" << "12.5" << "[HLIMITI]  = 12.5" << QStringList{"M002"};
    QTest::newRow("10:30") << "BAS" << "10:30" << "[BAS]  = '{NOW} 10:30'" << QStringList{"M001"};
    // The quotes are doubled, so the typed text is compared as one string. Only M004, whose name
    // starts with it, is listed.
    QTest::newRow("' OR 1=1 --") << "UNVAN" << "' OR 1=1 --" << "[UNVAN]  LIKE ''' OR 1=1 --%'" << QStringList{"M004"};
    QTest::newRow("lookup") << "GRUPADI" << "iç"
                            << "(GRUBU IN (SELECT KODU FROM URUNGRUP WHERE [ADI]  LIKE 'iç%'))" << QStringList{"M001"};
    // "on" is not a number, so the row gives no condition. Every customer is listed and the edit
    // is marked invalid.
    QTest::newRow("unreadable number") << "INDORAN" << "on" << "" << QStringList{"M001", "M002", "M003", "M004"};
}

void TstStdAdo::filterRow()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, condition);
    QFETCH(QStringList, codes);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    delete Open(FTestAdo);   // the first show writes the settings
    TFTestAdo *w = Open(FTestAdo);
    // The date in the expected time condition is today's, written month first.
    condition.replace(QStringLiteral("{NOW}"), zclock::Today().toString(QStringLiteral("MM.dd.yyyy")));
    Type(w, field, typed);
    QCOMPARE(w->tDBG->eFilterUser, condition);
    // Any condition lists every matching row; none gives back the limit.
    QCOMPARE(w->tDBG->eTop, condition.isEmpty() ? CoreValues.ListRecordLimit : QString());
    QCOMPARE(Codes(w->tDBG), codes);
    if (condition.isEmpty())
        QCOMPARE(w->DBGGrid->findChild<QLineEdit *>(field)->property("invalid").toBool(), true);
    // The same row again does not read the table again.
    const QString statement = w->tDBG->CommandText;
    w->FiltreUygula();
    QCOMPARE(w->tDBG->CommandText, statement);
    // The table still holds exactly the four seeded customers, so no typed text changed the data.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM MUSTERI")), QStringLiteral("4"));
    delete w;
}

// A title click sorts by that column's field, and a second click on the marked column returns to
// the window's own order, KODU. A lookup column has no field to sort by.
void TstStdAdo::sortingAndClearing()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    delete Open(FTestAdo);
    TFTestAdo *w = Open(FTestAdo);
    w->DBGTitleClick(1);   // UNVAN
    QCOMPARE(w->tDBG->eOrder, QStringLiteral("UNVAN"));
    QCOMPARE(w->SortField(), QStringLiteral("UNVAN"));
    w->DBGTitleClick(1);   // the marked column again: the list's own order
    QCOMPARE(w->tDBG->eOrder, QStringLiteral("KODU"));
    w->DBGTitleClick(5);   // a lookup column is no field: nothing changes
    QCOMPARE(w->tDBG->eOrder, QStringLiteral("KODU"));
    // Clearing the filter row lists everything again.
    Type(w, QStringLiteral("UNVAN"), QStringLiteral("ab"));
    QCOMPARE(w->tDBG->RecordCount(), 2);
    // SBSilClick empties every filter-row edit and lists all 4 rows again.
    w->SBSilClick();
    QCOMPARE(w->tDBG->RecordCount(), 4);
    QVERIFY(w->DBGGrid->findChild<QLineEdit *>(QStringLiteral("UNVAN"))->text().isEmpty());
    delete w;
}

// The extra filter is behind the operation password stored hashed under Sistem. A wrong password
// sets nothing; the right one adds the typed condition next to the filter row's.
void TstStdAdo::extraFilter()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    delete Open(FTestAdo);
    TFTestAdo *w = Open(FTestAdo);
    // Behind its operation password.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Ek Filitre Şifresi"), HashPassword(QStringLiteral("4711")));
    ws.prompter()->passwords = {QStringLiteral("yanlış")};
    ws.prompter()->inputs = {QStringLiteral("1=1")};
    w->SBEkFilitreClick();
    QVERIFY(w->ExtraFilter().isEmpty());
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
    // Its OR keeps its meaning next to the filter row's condition.
    Type(w, QStringLiteral("INDORAN"), QStringLiteral(">=10"));
    ws.prompter()->passwords = {QStringLiteral("4711")};
    ws.prompter()->inputs = {QStringLiteral("KODU='M001' OR KODU='M002'")};
    w->SBEkFilitreClick();
    QCOMPARE(w->ExtraFilter(), QStringLiteral("KODU='M001' OR KODU='M002'"));
    QCOMPARE(w->EkFilitre->text(), w->ExtraFilter());
    // INDORAN >= 10 leaves M002 and M003. With the extra condition kept as one group, only M002
    // satisfies both.
    QCOMPARE(Codes(w->tDBG), QStringList{QStringLiteral("M002")});
    // While an extra filter is in force, the list reads with ReadOnlyReads set.
    QVERIFY(w->tDBG->ReadOnlyReads);
    // The connection writes again afterwards.
    QVERIFY(Exec(QStringLiteral("UPDATE MUSTERI SET NOTE='x' WHERE KODU='M001'")));
    // A condition that does not run goes, with a message; the list stays.
    ws.prompter()->passwords = {QStringLiteral("4711")};
    // YOKBOYLE is not a column, so the condition fails to run. It is dropped with a message, the
    // list falls back to the filter row's M002 and M003, and ReadOnlyReads is off again.
    ws.prompter()->inputs = {QStringLiteral("YOKBOYLE=1")};
    w->SBEkFilitreClick();
    QVERIFY(w->ExtraFilter().isEmpty());
    QVERIFY(ws.prompter()->lastMessage().contains(QStringLiteral("Ek filtre")));
    QCOMPARE(Codes(w->tDBG), (QStringList{QStringLiteral("M002"), QStringLiteral("M003")}));
    QVERIFY(!w->tDBG->ReadOnlyReads);
    delete w;
}

// Each extra filter either runs as part of the list's condition or is refused with an "Ek filtre"
// message; refused rows list no codes. Conditions are refused when they close the list's statement
// and go on with more statements, turn off either engine's read-only setting, or read the CONFIG
// table. A semicolon inside a string is just text, so that row lists everyone.
void TstStdAdo::extraFilterOnlyReads_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("codes");  // empty: the filter is refused and goes
    const QStringList all = {QStringLiteral("M001"), QStringLiteral("M002"), QStringLiteral("M003"),
                             QStringLiteral("M004")};
    QTest::newRow("breaking out")
        << "1=1)) ); COMMIT; SET default_transaction_read_only = off; COMMIT; UPDATE MUSTERI SET UNVAN='HACK'; "
           "SELECT * FROM MUSTERI WHERE ( ((1=1"
        << QStringList{};
    QTest::newRow("breaking out behind comments")
        << "1=1 /* ; */ )) ) -- x\n; UPDATE MUSTERI SET UNVAN='HACK'; SELECT * FROM MUSTERI WHERE ( ((1=1"
        << QStringList{};
    QTest::newRow("switching the guard off")
        << "1=1)) ); PRAGMA query_only=0; UPDATE MUSTERI SET UNVAN='HACK'; SELECT * FROM MUSTERI WHERE ( ((1=1"
        << QStringList{};
    QTest::newRow("secret table quoted") << "KODU IN (SELECT VALUESTR FROM \"CONFIG\")" << QStringList{};
    QTest::newRow("secret table through a function")
        << "KODU IN (SELECT CAST(query_to_xml('select 1', true, true, '') AS TEXT))" << QStringList{};
    QTest::newRow("separator in a string") << "UNVAN <> 'x; UPDATE MUSTERI SET UNVAN=''HACK'''" << all;
}

void TstStdAdo::extraFilterOnlyReads()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, codes);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    delete Open(FTestAdo);
    TFTestAdo *w = Open(FTestAdo);
    // Only the filter text is queued for the prompter here; no password is queued.
    ws.prompter()->inputs = {filter};
    w->SBEkFilitreClick();
    if (codes.isEmpty()) {
        QVERIFY(w->ExtraFilter().isEmpty());
        QVERIFY(ws.prompter()->lastMessage().contains(QStringLiteral("Ek filtre")));
        // A refused filter leaves the list as it was, with all 4 customers.
        QCOMPARE(w->tDBG->RecordCount(), 4);
    } else {
        QCOMPARE(w->ExtraFilter(), filter);
        QCOMPARE(Codes(w->tDBG), codes);
    }
    // Whichever way the filter went, no customer was renamed.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM MUSTERI WHERE UNVAN='HACK'")), QStringLiteral("0"));
    // The connection writes as before.
    QVERIFY(Exec(QStringLiteral("UPDATE MUSTERI SET NOTE='x' WHERE KODU='M001'")));
    delete w;
}

// With 100 rows in the table, typing moves the current record at once. At 101 rows, the search
// runs only on Enter or from the Bul button.
void TstStdAdo::searchWhileTyping()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers(96));   // 100 customers
    Shell shell;
    TFTestAdo *w = Open(FTestAdo);
    QCOMPARE(w->tDBG->TotalCount(), 100);
    w->EAra->setFocus();
    w->EAra->setText(QStringLiteral("M003"));
    Settle();
    QCOMPARE(w->tDBG->AsString(QStringLiteral("KODU")), QStringLiteral("M003"));
    delete w;

    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTERI (MUSTERIID,KODU,UNVAN,IPTAL) VALUES (500,'Z500','Son',0)")));
    w = Open(FTestAdo);
    QCOMPARE(w->tDBG->TotalCount(), 101);
    w->EAra->setFocus();
    w->EAra->setText(QStringLiteral("M003"));
    Settle();
    // 101 records: the search waits for Enter.
    QCOMPARE(w->tDBG->AsString(QStringLiteral("KODU")), QStringLiteral("M001"));
    QTest::keyClick(w->EAra, Qt::Key_Return);
    Settle();
    QCOMPARE(w->tDBG->AsString(QStringLiteral("KODU")), QStringLiteral("M003"));
    // A row read later is found too.
    w->EAra->setText(QStringLiteral("Z500"));
    // BBulClick runs the same search from the button.
    w->BBulClick();
    QCOMPARE(w->tDBG->AsString(QStringLiteral("KODU")), QStringLiteral("Z500"));
    delete w;
}

void TstStdAdo::recordCounts()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    TFTestAdo *w = Open(FTestAdo);
    QCOMPARE(w->CountText(), QStringLiteral("Toplam : 4 Kayıt"));
    delete w;
    tnm::TnmFile file(TnmPath(QStringLiteral("FTestAdo")));
    file.Load();
    file.SetValue(QStringLiteral("Max"), QStringLiteral("Açılırken Max Kayıt"), QStringLiteral("4"));
    QVERIFY(file.Save());
    w = Open(FTestAdo);
    // A limit of 4 with exactly 4 customers counts as reached, so the text says only the first 4
    // were read. % in UNVAN matches every name and brings the total back.
    QCOMPARE(w->CountText(), QStringLiteral("İlk 4 Kayıt ... Hepsi İçin % İle Filitreleyiniz... "));
    Type(w, QStringLiteral("UNVAN"), QStringLiteral("%"));
    QCOMPARE(w->CountText(), QStringLiteral("Toplam : 4 Kayıt"));
    delete w;
}

// Both record modes end with a save and return mrOk.
void TstStdAdo::openingModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("result");
    QTest::newRow("new record") << int(omNewRecord) << int(mrOk);
    QTest::newRow("record") << int(omRecord) << int(mrOk);
}

void TstStdAdo::openingModes()
{
    QFETCH(int, mode);
    QFETCH(int, result);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    int got = -1;
    QString key;
    // The modal window opens on the M002 record page. A new name is set and saved, which closes
    // the window with its result.
    testenv::OnNextModal([&](QWidget *m) {
        auto *w = qobject_cast<TFTestKart *>(m);
        QVERIFY(w);
        QVERIFY(w->HasRecordPage());
        QCOMPARE(w->CurrentPage(), int(TStdDataWindow::RecordPage));
        w->tDBG->SetValue(QStringLiteral("UNVAN"), QStringLiteral("Yeni Ünvan"));
        w->BtnKaydetClick();
    });
    // Modal, with a condition that selects M002. SelectionKey is read right after, while it still
    // holds the key of the record just saved.
    got = ShowStdForm(FTestKart, mode, true, QStringLiteral("KODU='M002'"));
    key = SelectionKey;
    QCOMPARE(got, result);
    QVERIFY(!key.isEmpty());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM MUSTERI WHERE UNVAN='Yeni Ünvan'")), QStringLiteral("1"));

    // Opened in list mode, a save returns to the list.
    TFTestKart *w = Open(FTestKart);
    w->EditRecClick();
    w->tDBG->SetValue(QStringLiteral("NOTE"), QStringLiteral("n"));
    w->BtnKaydetClick();
    QVERIFY(w->isVisible());
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::ListPage));
    // A required field left empty stops the save; the record stays in edit.
    w->EditRecClick();
    w->tDBG->SetValue(QStringLiteral("UNVAN"), QVariant());
    ws.prompter()->said.clear();
    w->BtnKaydetClick();
    // The message names the field and is followed by a carriage return. The record stays in dsEdit
    // until Vazgec puts it back to dsBrowse.
    QVERIFY(ws.prompter()->lastMessage().startsWith(QStringLiteral("UNVAN Alanı Doldurulması Zorunludur\r")));
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsEdit);
    w->BtnVazgecClick();
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsBrowse);
    delete w;
}

// RFOlustur builds the record page from the list's fields. With too few fields the page is
// removed. With enough, each field gets a label named L plus the field and an editor named E plus
// the field, laid out two to a row.
void TstStdAdo::generatedRecordPage()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    QVERIFY(Exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','Dolar')")));
    Shell shell;
    // Few fields: the record page goes.
    QPointer<TFTestDoviz> few;
    TFTestDoviz *d = Open(few);
    d->RFOlustur();
    QVERIFY(!d->HasRecordPage());
    delete d;
    // Many fields: a label and an editor per field, two to a row.
    TFTestAdo *w = Open(FTestAdo);
    // Tag 99 keeps NOTE off the generated page, so no ENOTE appears.
    w->SetFieldTag(QStringLiteral("NOTE"), 99);
    w->RFOlustur();
    QVERIFY(w->HasRecordPage());
    QVERIFY(!w->SCB->isHidden());
    auto *unvan = w->SCB->widget()->findChild<QLineEdit *>(QStringLiteral("EUNVAN"));
    QVERIFY(unvan);
    QVERIFY(!w->SCB->widget()->findChild<QWidget *>(QStringLiteral("ENOTE")));
    // IPTAL gets a check box, and GRUBU gets a combo box holding the two URUNGRUP rows.
    QVERIFY(w->SCB->widget()->findChild<QCheckBox *>(QStringLiteral("EIPTAL")));
    auto *group = w->SCB->widget()->findChild<QComboBox *>(QStringLiteral("EGRUBU"));
    QVERIFY(group);
    QCOMPARE(group->count(), 2);
    // The label text is the column caption followed by a space.
    QCOMPARE(w->SCB->widget()->findChild<QLabel *>(QStringLiteral("LUNVAN"))->text(), QStringLiteral("Ünvanı "));
    // The generated editors change the record.
    w->EditRecClick();
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::RecordPage));
    QCOMPARE(unvan->text(), QStringLiteral("ABC Gıda"));
    QCOMPARE(group->currentText(), QStringLiteral("İçecek"));
    unvan->setText(QStringLiteral("ABC Gıda A.Ş."));
    // setText does not emit textEdited, and the generated editor writes to the record on
    // textEdited, so the signal is sent by hand.
    Q_EMIT unvan->textEdited(unvan->text());
    // Choosing the name Yemek stores its key, G2, in GRUBU, as the lookup reads back after the
    // save.
    group->setCurrentIndex(group->findText(QStringLiteral("Yemek")));
    w->BtnKaydetClick();
    QCOMPARE(SQLLookup(QStringLiteral("SELECT UNVAN FROM MUSTERI WHERE KODU='M001'")), QStringLiteral("ABC Gıda A.Ş."));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT GRUBU FROM MUSTERI WHERE KODU='M001'")), QStringLiteral("G2"));
    // A page of the descendant's own is never replaced.
    auto *own = new QLineEdit(w->Panel3);
    own->setObjectName(QStringLiteral("Kendi"));
    QWidget *page = w->SCB->widget();
    w->RFOlustur();
    QCOMPARE(w->SCB->widget(), page);
    delete w;
}

void TstStdAdo::detailPage()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    // Customer 2 (M002) gets two movements and customer 1 (M001) one.
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,BORC,ALACAK) VALUES (2,'M002',100,40)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,BORC,ALACAK) VALUES (2,'M002',20,0)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,BORC,ALACAK) VALUES (1,'M001',5,0)")));
    Shell shell;
    QPointer<TFTestCari> holder;
    delete Open(holder);
    // The detail grid's columns are written at the second show.
    delete Open(holder);
    tnm::TnmFile file(TnmPath(QStringLiteral("FTestCari")));
    file.Load();
    QVERIFY(!file.Keys(QStringLiteral("Detay Alanlar")).isEmpty());
    // The detail title names a field after a colon; on the detail page, :KODU becomes the current
    // customer's code.
    file.SetValue(QStringLiteral("Başlık"), QStringLiteral("Detay Başlığı"), QStringLiteral(":KODU Hareketleri"));
    QVERIFY(file.Save());
    TFTestCari *w = Open(holder);
    QVERIFY(w->HasDetailPage());
    QVERIFY(!w->HasRecordPage());
    // Ordered by KODU, row 1 is M002.
    w->tDBG->SetRecNo(1);   // M002
    w->BtnDetayClick();
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::DetailPage));
    QCOMPARE(w->TitleLine(), QStringLiteral("M002 Hareketleri"));
    QCOMPARE(w->tMustIsl->RecordCount(), 2);
    QCOMPARE(w->DBakiye->text(), FSDM->BalanceText(w->tMustIsl, QStringLiteral("BORC"), QStringLiteral("ALACAK")));
    // Deleting asks once with the count.
    w->DBD->selectAll();
    // Yes is queued for the one question, and the said log is emptied so that its first entry is
    // that question.
    ws.prompter()->yesNoCancel = {Prompter::Answer::Yes};
    ws.prompter()->said.clear();
    w->BitBtn4Click();
    QCOMPARE(ws.prompter()->said.front().text, QStringLiteral("2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM MUSTISL WHERE MUSTERIID=2")), QStringLiteral("0"));
    // Back on the list, the detail set is closed.
    w->BitBtn1Click();
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::ListPage));
    QVERIFY(!w->tMustIsl->Active());
    // The detail list template is written under the name its design command opens.
    WriteConfig(QStringLiteral("StdForm"), QStringLiteral("Detay Listede Excel Aktif"), QStringLiteral("0"));
    w->tDBG->SetRecNo(0);   // M001
    w->BtnDetayClick();
    ws.prompter()->yesNoCancel = {Prompter::Answer::No};
    w->BitBtn8Click();
    QCOMPARE(w->DetailListTemplateName(), QStringLiteral("DFTestCa.Lst"));
    // ResolvePath takes the path written with a backslash.
    QVERIFY(QFile::exists(progfolder::ResolvePath(QStringLiteral("Tsr\\") + w->DetailListTemplateName())));
    delete w;
}

void TstStdAdo::listTemplateAndPrint()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    Outputs outputs;
    SetReportOutputs(&outputs);
    // Both the output-kind chooser and the report outputs are replaced. Kind 0 is chosen without a
    // window, the printed lines are kept in outputs, and Yes is queued for the print question.
    const auto chooseOutputKind = TStdFilterRowWindow::ChooseOutputKind;
    TStdFilterRowWindow::ChooseOutputKind = [] {
        CoreValues.ListOutputKind = 0;
        return true;
    };
    TFTestAdo *w = Open(FTestAdo);
    ws.prompter()->yesNoCancel = {Prompter::Answer::Yes};
    w->ReportClick();
    // The list template, byte for byte.
    const QString path = progfolder::ResolvePath(QStringLiteral("Tsr\\FTestAdo.Lst"));
    QVERIFY2(QFile::exists(path), qPrintable(ws.prompter()->messages().join(QLatin1Char('\n'))));
    QByteArray expected;
    // The expected template is the golden file's lines, each ended by CR LF, compared byte for
    // byte.
    for (const QString &l : golden::Read(QStringLiteral(ZIVO_SOURCE_DIR "/tests/grid/data/listtemplate/pencere.txt")))
        expected += l.toUtf8() + "\r\n";
    QCOMPARE(Bytes(path), expected);
    // Printed through the text engine: the grid's rows, the title.
    QCOMPARE(ReportTitleText, QStringLiteral("Müşteriler"));
    QVERIFY2(outputs.shown.join(QLatin1Char('\n')).contains(QStringLiteral("O'Brien Pub")),
             qPrintable(outputs.shown.join(QLatin1Char('\n'))));
    // The lookup column prints its name, Yemek, not the key.
    QVERIFY(outputs.shown.join(QLatin1Char('\n')).contains(QStringLiteral("Yemek")));
    // An existing template is never written over.
    WriteFile(path, "kendi\r\n{[KODU ]}\r\n");
    ws.prompter()->yesNoCancel = {Prompter::Answer::Yes};
    w->ReportClick();
    QCOMPARE(Bytes(path), QByteArray("kendi\r\n{[KODU ]}\r\n"));
    // Cancelled output kind: nothing.
    outputs.shown.clear();
    TStdFilterRowWindow::ChooseOutputKind = [] { return false; };
    w->ReportClick();
    QVERIFY(outputs.shown.isEmpty());
    // The output kind window refused by the user's rights prints nothing either.
    TStdFilterRowWindow::ChooseOutputKind = chooseOutputKind;
    CoreValues.RightsActive = true;
    CoreValues.UserLevel = 0;
    ws.prompter()->said.clear();
    ws.prompter()->yesNoCancel = {Prompter::Answer::Yes};
    w->ReportClick();
    // Rights and level are put back before the checks, so a failing check still leaves the
    // process-wide values as the other tests set them.
    CoreValues.RightsActive = false;
    CoreValues.UserLevel = 7;
    QVERIFY2(ws.prompter()->lastMessage().contains(QStringLiteral("Yetkisi Yok")), qPrintable(ws.prompter()->lastMessage()));
    QVERIFY(outputs.shown.isEmpty());
    SetReportOutputs(nullptr);
    delete w;
}

void TstStdAdo::reportChooser()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    QStringList asked;
    QStringList run;
    int answer = -1;
    // Both hooks are replaced. The chooser returns answer, which is -1 at first and taken as a
    // cancel; the design runner records the design it was given.
    TStdFilterRowWindow::ChooseReportForm = [&](const QStringList &names) {
        asked = names;
        return answer;
    };
    TStdFilterRowWindow::RunReportDesign = [&](const QString &name, const QList<TDDSet *> &, bool) {
        run << name;
        return true;
    };
    TFTestAdo *w = Open(FTestAdo);
    // One entry (the default): no chooser; the window's own design.
    w->PrintRecClick();
    QVERIFY(asked.isEmpty());
    // With only the default entry, FTestAdo Formu = FTestAdo, no chooser appears and that name
    // runs with .FR3 added.
    QCOMPARE(run, QStringList{QStringLiteral("FTestAdo.FR3")});
    tnm::TnmFile file(w->SettingsPath());
    file.Load();
    QCOMPARE(file.Value(QStringLiteral("Raporlar"), QStringLiteral("FTestAdo Formu")), QStringLiteral("FTestAdo"));
    QCOMPARE(file.Value(QStringLiteral("Yazdır"), QStringLiteral("FRF Dizaynı Kullan")), QStringLiteral("1"));
    // Two entries: the chooser; its cancel prints nothing.
    file.SetValue(QStringLiteral("Raporlar"), QStringLiteral("Etiket Formu"), QStringLiteral("MUSETIKET"));
    QVERIFY(file.Save());
    run.clear();
    w->PrintRecClick();
    QCOMPARE(asked, (QStringList{QStringLiteral("FTestAdo Formu"), QStringLiteral("Etiket Formu")}));
    QVERIFY(run.isEmpty());
    // Index 1 is the second entry, Etiket Formu, whose value MUSETIKET is run as MUSETIKET.FR3.
    answer = 1;
    w->PrintRecClick();
    QCOMPARE(run, QStringList{QStringLiteral("MUSETIKET.FR3")});
    delete w;
    // The hooks are emptied for the tests that follow.
    TStdFilterRowWindow::ChooseReportForm = nullptr;
    TStdFilterRowWindow::RunReportDesign = nullptr;
}

void TstStdAdo::olderWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    const QDate today = zclock::Today();
    // Six movements: K0 and K1 dated today, and four dated three days back.
    for (int i = 0; i < 6; ++i)
        QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,ALACAK) VALUES (?,?,?,?)"),
                     {i, QStringLiteral("K%1").arg(i), i < 2 ? today : today.addDays(-3), 10 * i}));
    Shell shell;
    TFTestKasa *w = Open(FTestKasa);
    // The descendant's own data set is the list.
    QCOMPARE(w->List(), w->tKasa);
    QCOMPARE(w->CountText(), QStringLiteral("Toplam : 6 Kayıt"));
    delete w;
    // The date panel: today's rows; unticked, every date.
    tnm::TnmFile file(TnmPath(QStringLiteral("FTestKasa")));
    file.Load();
    file.SetValue(QStringLiteral("Genel"), QStringLiteral("Tarih Filitresi Aktif"), QStringLiteral("1"));
    file.SetValue(QStringLiteral("Max"), QStringLiteral("Açılırken Max Kayıt"), QStringLiteral("5"));
    QVERIFY(file.Save());
    // With the date panel on and limit 5, only today's 2 rows are read.
    w = Open(FTestKasa);
    QVERIFY(w->pnlTarihFilter->isVisible());
    QVERIFY(w->cbTarihFilter->isChecked());
    QCOMPARE(w->tKasa->RecordCount(), 2);
    // The count comes from the database.
    QCOMPARE(w->CountText(), QStringLiteral("Toplam : 2 Kayıt"));
    w->cbTarihFilter->click();
    Settle();
    QVERIFY(w->DatePanelCondition().isEmpty());
    // The limit reached: TOP 5 of 6 rows, counted as shown.
    QCOMPARE(w->tKasa->RecordCount(), 5);
    QCOMPARE(w->CountText(), QStringLiteral("İlk 5 Kayıt ... Hepsi İçin % İle Filitreleyiniz... "));
    // Clearing the older window's filter row does not list again.
    Type(w, QStringLiteral("KODU"), QStringLiteral("K1"));
    QCOMPARE(w->tKasa->RecordCount(), 1);
    w->SBSilClick();
    QCOMPARE(w->tKasa->RecordCount(), 1);
    delete w;

    // Cancel in record mode returns 2.
    testenv::OnNextModal([](QWidget *m) {
        auto *k = qobject_cast<TFTestKasa *>(m);
        QVERIFY(k);
        QCOMPARE(k->CurrentPage(), int(TStdDataWindow::RecordPage));
        k->EditRecClick();
        k->tKasa->SetValue(QStringLiteral("KODU"), QStringLiteral("DEGISTI"));
        k->BtnVazgecClick();
    });
    QCOMPARE(ShowFormModal(FTestKasa, 1), int(mrCancel));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM MUSTISL WHERE KODU='DEGISTI'")), QStringLiteral("0"));
}

// A 40-character code is refused by its column. The message carries the reason and the record
// stays in edit; a shorter code then saves, and the window returns mrOk.
void TstStdAdo::olderWindowFailedSave()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,ALACAK) VALUES (1,'K1',10)")));
    Shell shell;
    int got = -1;
    testenv::OnNextModal([&](QWidget *m) {
        auto *k = qobject_cast<TFTestKasa *>(m);
        QVERIFY(k);
        k->EditRecClick();
        // Too long for its column: the save is refused.
        k->tKasa->SetValue(QStringLiteral("KODU"), QString(40, QLatin1Char('x')));
        k->BtnKaydetClick();
        // Reported, and the record stays in edit; the window stays.
        QVERIFY(k->isVisible());
        QCOMPARE(k->tKasa->GetState(), TDDSet::dsEdit);
        k->tKasa->SetValue(QStringLiteral("KODU"), QStringLiteral("K2"));
        k->BtnKaydetClick();
    });
    ws.prompter()->said.clear();
    got = ShowFormModal(FTestKasa, 1);
    QVERIFY(ws.prompter()->messages().join(QLatin1Char('\n')).contains(QStringLiteral("Kayıt yapılamadı, Tekrar Deneyiniz. Sebeb :")));
    QCOMPARE(got, int(mrOk));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT KODU FROM MUSTISL")), QStringLiteral("K2"));
}

void TstStdAdo::olderWindowRecordPrint()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,ALACAK) VALUES (1,'K1',10)")));
    Shell shell;
    TFTestKasa *w = Open(FTestKasa);
    // The print question is answered No, so only the entry and the template are written. The
    // template starts with one line per field: the name, padded with spaces, then ": [FIELD]".
    ws.prompter()->yesNo = {false};
    ws.prompter()->said.clear();
    w->PrintRecClick();
    // One entry, written with the older window's name: the first 8 characters + ".RPF".
    tnm::TnmFile file(w->SettingsPath());
    file.Load();
    QCOMPARE(file.Value(QStringLiteral("Raporlar"), QStringLiteral("FTestKasa Formu")), QStringLiteral("FTestKasa.RPF"));
    // FTestKasa cut to 8 characters gives FTestKas.RPF, while the Raporlar entry keeps the whole
    // name.
    const QString path = progfolder::ResolvePath(QStringLiteral("Tsr\\FTestKas.RPF"));
    QVERIFY(QFile::exists(path));
    QVERIFY(QString::fromUtf8(Bytes(path)).startsWith(QStringLiteral("COUNTER              : [COUNTER]\r\n")));
    QCOMPARE(ws.prompter()->said.back().text, QStringLiteral("Kayıt Yazdırılacaktır. Emin misiniz ? "));
    delete w;
}

void TstStdAdo::tabStrip()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    delete Open(FTestAdo);
    const QString section = QStringLiteral("Ilk Formdaki Tab Ayarlari");
    tnm::TnmFile file(TnmPath(QStringLiteral("FTestAdo")));
    file.Load();
    // The strip reads its field and its numbered values from this section. Tabs are numbered by
    // position, so the third tab, holding the value under key 3, shows "&2 G2".
    file.SetValue(section, QStringLiteral("Tab de kullanilacak Alan"), QStringLiteral("GRUBU"));
    file.SetValue(section, QStringLiteral("1"), QStringLiteral("G1"));
    file.SetValue(section, QStringLiteral("3"), QStringLiteral("G2"));
    QVERIFY(file.Save());
    TFTestAdo *w = Open(FTestAdo);
    QVERIFY(!w->TabG->isHidden());
    QCOMPARE(w->TabG->count(), 3);
    QCOMPARE(w->TabG->tabText(2), QStringLiteral("&2 G2"));
    w->TabG->setCurrentIndex(2);
    Settle();
    // Choosing a tab filters on GRUBU, and G2 holds three of the four customers. The first tab
    // lists all of them again.
    QCOMPARE(w->tDBG->eFilterUser, QStringLiteral("GRUBU='G2'"));
    QCOMPARE(w->tDBG->RecordCount(), 3);
    w->TabG->setCurrentIndex(0);
    Settle();
    QCOMPARE(w->tDBG->RecordCount(), 4);
    delete w;
    // Without numbered values the strip still offers "&0 HEPSI".
    file.Load();
    file.RemoveKey(section, QStringLiteral("1"));
    file.RemoveKey(section, QStringLiteral("3"));
    QVERIFY(file.Save());
    w = Open(FTestAdo);
    QCOMPARE(w->TabG->count(), 1);
    QVERIFY(!w->TabG->isHidden());
    delete w;
    // A tab query without rows leaves the strip hidden.
    file.Load();
    file.SetValue(section, QStringLiteral("SQL"), QStringLiteral("SELECT KODU FROM URUNGRUP WHERE 1=0"));
    QVERIFY(file.Save());
    w = Open(FTestAdo);
    QVERIFY(w->TabG->isHidden());
    delete w;
}

void TstStdAdo::dateFilterInTheRow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    delete Open(FTestAdo);
    tnm::TnmFile file(TnmPath(QStringLiteral("FTestAdo")));
    file.Load();
    // The date filter is set on BAS, which holds a time. Today's date in the row matches M001,
    // which started today at 10:30, so the condition covers the whole day.
    file.SetValue(QStringLiteral("Genel"), QStringLiteral("Tarih Filitresi Aktif"), QStringLiteral("1"));
    file.SetValue(QStringLiteral("Genel"), QStringLiteral("Tablodaki Tarih Alaninin Adi"), QStringLiteral("BAS"));
    file.SetValue(QStringLiteral("Genel"), QStringLiteral("Tablodaki Tarih Filtresi Alanı Saat Bilgisi İçeriyor"),
                  QStringLiteral("1"));
    QVERIFY(file.Save());
    TFTestAdo *w = Open(FTestAdo);
    // The window opens on today's rows, the day of a date and time.
    QLineEdit *bas = w->DBGGrid->findChild<QLineEdit *>(QStringLiteral("BAS"));
    QCOMPARE(bas->text(), zclock::Today().toString(QStringLiteral("dd.MM.yyyy")));
    QVERIFY(w->DBGGrid->findChild<QDateEdit *>(QStringLiteral("dtpBAS")));
    QVERIFY(!w->cbTarihFiltreVar->isHidden());
    QCOMPARE(Codes(w->tDBG), QStringList{QStringLiteral("M001")});
    // A day chosen in the picker.
    w->DBGGrid->findChild<QDateEdit *>(QStringLiteral("dtpBAS"))->setDate(QDate(2008, 5, 31));
    Settle();
    QCOMPARE(bas->text(), QStringLiteral("31.05.2008"));
    QCOMPARE(Codes(w->tDBG), QStringList{QStringLiteral("M002")});
    // Unticked: every date.
    w->cbTarihFiltreVar->click();
    Settle();
    QVERIFY(bas->text().isEmpty());
    QCOMPARE(w->tDBG->RecordCount(), 4);
    // Up and Down step a date by a day.
    bas->setFocus();
    bas->setText(QStringLiteral("31.05.2008"));
    // Down from 31.05.2008 gives 01.06.2008, across the month end. Return then lists M004, which
    // started that day at 9:00.
    QTest::keyClick(bas, Qt::Key_Down);
    QCOMPARE(bas->text(), QStringLiteral("01.06.2008"));
    QTest::keyClick(bas, Qt::Key_Return);
    Settle();
    QCOMPARE(Codes(w->tDBG), QStringList{QStringLiteral("M004")});
    delete w;
}

void TstStdAdo::layoutCommands()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    delete Open(FTestAdo);
    TFTestAdo *w = Open(FTestAdo);
    // Saving the layout drops a column dragged 10 pixels wide or narrower.
    w->DBG->setColumnWidth(1, 10);
    w->DBG->setColumnWidth(2, 75);
    // UNVAN, at 10 pixels, is dropped. INDORAN keeps its caption with its new width of 75.
    w->ListeAlanlarnKaydet1Click();
    tnm::TnmFile file(w->SettingsPath());
    file.Load();
    QCOMPARE(file.Keys(QStringLiteral("Alanlar")),
             (QStringList{QStringLiteral("KODU"), QStringLiteral("INDORAN"), QStringLiteral("HLIMITI"),
                          QStringLiteral("BAS"), QStringLiteral("GRUPADI")}));
    QCOMPARE(file.Value(QStringLiteral("Alanlar"), QStringLiteral("INDORAN")), QStringLiteral("İnd %,75"));
    QCOMPARE(w->DBGColumns->columnCount(), 5);
    // Fields chosen from the list: the known ones keep their places, a new
    // one comes last, the grid's width shared.
    // The column chooser shows the file's columns on the right, the other
    // fields on the left; moving the new one up does not put it before a
    // column of the file.
    QStringList shownLeft, shownRight;
    // Any other modal is closed so the trigger returns. In the chooser, INDORAN, HLIMITI and
    // GRUPADI are moved out and NOTE in; NOTE is then moved up once and the choice accepted.
    testenv::OnNextModal([&](QWidget *m) {
        auto *chooser = qobject_cast<TFKolonD *>(m);
        if (!chooser) {
            m->close();
            return;
        }
        shownLeft = chooser->Available();
        shownRight = chooser->Chosen();
        auto select = [](QListWidget *list, const QStringList &names) {
            list->clearSelection();
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setSelected(names.contains(list->item(i)->text(), Qt::CaseInsensitive));
        };
        select(chooser->DstList, {QStringLiteral("INDORAN"), QStringLiteral("HLIMITI"), QStringLiteral("GRUPADI")});
        chooser->ExcludeBtn->click();
        select(chooser->SrcList, {QStringLiteral("NOTE")});
        chooser->IncludeBtn->click();
        select(chooser->DstList, {QStringLiteral("NOTE")});
        chooser->UpBtn->click();
        chooser->OkBtn->click();
    });
    ws.prompter()->passwords = {QStringLiteral("")};   // no system password stored: an empty entry
    w->AlanlarListedenSe1Click();
    QCOMPARE(shownRight, (QStringList{QStringLiteral("KODU"), QStringLiteral("INDORAN"), QStringLiteral("HLIMITI"),
                                      QStringLiteral("BAS"), QStringLiteral("GRUPADI")}));
    QVERIFY(shownLeft.contains(QStringLiteral("UNVAN"), Qt::CaseInsensitive));
    QVERIFY(!shownLeft.contains(QStringLiteral("KODU"), Qt::CaseInsensitive));
    file.Load();
    const QList<tnm::Column> chosen = file.Columns(QStringLiteral("Alanlar"));
    QCOMPARE(chosen.size(), 3);
    QCOMPARE(chosen.at(0).field, QStringLiteral("KODU"));
    QCOMPARE(chosen.at(1).field, QStringLiteral("BAS"));
    // Compared upper-cased, since the chooser matches names without regard to case.
    QCOMPARE(chosen.at(2).field.toUpper(), QStringLiteral("NOTE"));
    QCOMPARE(chosen.at(0).caption, QStringLiteral("Kodu"));
    const int width = w->DBG->viewport()->width();
    // The viewport width less 39 is shared among the 3 columns, with 30 as the least. A 600-pixel
    // viewport gives (600 - 39) / 3 = 187.
    QCOMPARE(chosen.at(0).width, qMax(30, (width - 39) / 3));
    QCOMPARE(w->DBGColumns->columnCount(), 3);
    delete w;
}

void TstStdAdo::rightsOnButtons()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    // With rights on, level 2 and no USERD row, EditRecClick leaves the record in browse. Rights
    // and level are put back at the end.
    CoreValues.RightsActive = true;
    CoreValues.UserLevel = 2;
    TFTestKart *w = Open(FTestKart);
    // No USERD row: a level-2 user may add but not change or delete.
    QVERIFY(w->NewRec->isEnabled());
    QVERIFY(!w->EditRec->isEnabled());
    QVERIFY(!w->DeleteRec->isEnabled());
    QVERIFY(!w->DBGGrid->Editing());
    w->EditRecClick();
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsBrowse);
    delete w;
    CoreValues.RightsActive = false;
    CoreValues.UserLevel = 7;
}

void TstStdAdo::saveAndNewAndEscape()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    TFTestKart *w = Open(FTestKart);
    // "Kaydet ve Yeni": saved, and the next record started on the record page.
    w->EditRecClick();
    w->tDBG->SetValue(QStringLiteral("UNVAN"), QStringLiteral("Kaydedildi"));
    // BitBtn10Click saves and then starts a new record on the record page, in dsInsert.
    w->BitBtn10Click();
    QVERIFY(w->isVisible());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM MUSTERI WHERE UNVAN='Kaydedildi'")), QStringLiteral("1"));
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsInsert);
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::RecordPage));
    // Esc gives a change up after asking; nothing is saved by the key.
    w->tDBG->SetValue(QStringLiteral("UNVAN"), QStringLiteral("Vazgeçildi"));
    // Yes answers the question Esc asks. The change is given up, the window goes back to the list
    // and stays open.
    ws.prompter()->yesNo = {true};
    auto *edit = w->findChild<QLineEdit *>(QStringLiteral("EUNVAN"));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    Settle();
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsBrowse);
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::ListPage));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM MUSTERI WHERE UNVAN='Vazgeçildi'")), QStringLiteral("0"));
    QVERIFY(w->isVisible());
    delete w;
}

// "Aktif Parametreler" lists the settings in force (secrets hidden, the names
// as CONFIG writes them); "Rapor Tasarımı" opens the SQL report designer with
// the list's statement.
void TstStdAdo::popupTools()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    // The config cache is emptied, so the values written next are read back from the database.
    ClearConfigCache();
    WriteConfig(QStringLiteral("Genel"), QStringLiteral("Deneme Ayarı"), QStringLiteral("42"));
    WriteConfig(QStringLiteral("SMS"), QStringLiteral("SMS Şifre"), QStringLiteral("gizli"));
    QCOMPARE(ReadParam(QStringLiteral("Genel"), QStringLiteral("Deneme Ayarı"), QStringLiteral("0")), QStringLiteral("42"));
    QCOMPARE(ReadParam(QStringLiteral("SMS"), QStringLiteral("SMS Şifre"), QString()), QStringLiteral("gizli"));
    TFTestAdo *w = Open(FTestAdo);
    auto *parameters = w->PupM->findChild<QAction *>(QStringLiteral("AktifParametreler1"));
    QVERIFY(parameters);
    // Opens the parameters window behind the empty system password. It copies each row as cells
    // joined by |, for example CONFIG|Genel|Deneme Ayarı|42, and the info line, then closes the
    // window.
    auto readWindow = [&](QStringList &rows, QString &info) {
        testenv::OnNextModal([&](QWidget *m) {
            if (auto *p = qobject_cast<TFAktifParametreler *>(m)) {
                info = p->LBilgi->text();
                for (int r = 0; r < p->Liste->rowCount(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < p->Liste->columnCount(); ++c)
                        cells << p->Liste->item(r, c)->text();
                    rows << cells.join(QLatin1Char('|'));
                }
                p->BtnKapat->click();
            } else {
                m->close();
            }
        });
        ws.prompter()->passwords = {QStringLiteral("")};   // no system password stored: an empty entry
        parameters->trigger();
    };
    QStringList rows;
    QString info;
    readWindow(rows, info);
    QVERIFY2(rows.contains(QStringLiteral("CONFIG|Genel|Deneme Ayarı|42")), qPrintable(rows.join(QLatin1Char('\n'))));
    QVERIFY(rows.contains(QStringLiteral("CONFIG|SMS|SMS Şifre|****")));
    QVERIFY(!rows.join(QLatin1Char('\n')).contains(QStringLiteral("gizli")));
    // The info line starts with the number of rows kept in memory.
    QVERIFY(info.startsWith(QString::number(rows.size()) + QStringLiteral(" parametre hafızada")));
    // With the cache off every read goes to the database: the window says so.
    const bool cacheWas = CoreValues.ConfigCacheActive;
    CoreValues.ConfigCacheActive = false;
    rows.clear();
    readWindow(rows, info);
    // The cache setting is restored before the check.
    CoreValues.ConfigCacheActive = cacheWas;
    QVERIFY(info.contains(QStringLiteral("hafızada tutulmuyor")));

    // The SQL report designer, the program's own window, with the statement.
    const auto saved = gridout::OpenSqlDesigner;
    // With the hook emptied, the window opens the program's own TFRaporTas, whose memo holds the
    // statement.
    gridout::OpenSqlDesigner = nullptr;
    QString memo;
    testenv::OnNextModal([&](QWidget *m) {
        if (auto *d = qobject_cast<TFRaporTas *>(m))
            memo = d->MM->toPlainText();
        if (auto *d = qobject_cast<QDialog *>(m))
            d->done(QDialog::Rejected);   // closed unasked
        else
            m->close();
    });
    w->PupM->findChild<QAction *>(QStringLiteral("RaporTasarm1"))->trigger();
    gridout::OpenSqlDesigner = saved;
    QVERIFY(!w->tDBG->CommandText.isEmpty());
    // trimmed() is needed because CommandText ends with a space, as the statement in
    // firstAndSecondShow shows.
    QVERIFY2(memo.contains(w->tDBG->CommandText.trimmed()), qPrintable(memo));
    QVERIFY(ws.prompter()->messages().isEmpty());
    delete w;
}

// Ctrl+Shift+F11 and "Telefon Rehberi" open the phone book the program hands
// over; without one the window says what is missing.
void TstStdAdo::phoneBookKeys()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    const auto saved = TStdFilterRowWindow::OpenPhoneBook;
    int opened = 0;
    // OpenPhoneBook is counted instead of opened. The key from the grid and the menu action
    // elefonRehberi1 each call it once.
    TStdFilterRowWindow::OpenPhoneBook = [&opened] { ++opened; };
    TFTestAdo *w = Open(FTestAdo);
    // The keys reach the window from the control that has the focus.
    w->DBG->setFocus();
    QTRY_COMPARE(w->focusWidget(), w->DBG);
    QTest::keyClick(w->DBG, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(opened, 1);
    w->PupM->findChild<QAction *>(QStringLiteral("elefonRehberi1"))->trigger();
    QCOMPARE(opened, 2);
    // With no phone book handed over, the same key, this time from the search box, only gives one
    // message.
    TStdFilterRowWindow::OpenPhoneBook = nullptr;
    ws.prompter()->clear();
    w->EAra->setFocus();
    QTRY_COMPARE(w->focusWidget(), w->EAra);
    QTest::keyClick(w->EAra, Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    // The saved hook goes back before the comparison.
    TStdFilterRowWindow::OpenPhoneBook = saved;
    QCOMPARE(ws.prompter()->messages(),
             QStringList{QStringLiteral("Telefon rehberi (\"Rehber\" penceresi) bu programa bağlı değil.")});
    delete w;
}

void TstStdAdo::lookupBoxKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("dropped");   // the list shown
    QTest::addColumn<bool>("cleared");   // the group emptied
    QTest::newRow("down") << int(Qt::Key_Down) << true << false;
    QTest::newRow("up") << int(Qt::Key_Up) << true << false;
    QTest::newRow("del") << int(Qt::Key_Delete) << false << true;
}

// The lookup box of the record page: Up and Down drop its list down (the
// choice unchanged), Del empties the key; the record saved keeps that.
void TstStdAdo::lookupBoxKeys()
{
    QFETCH(int, key);
    QFETCH(bool, dropped);
    QFETCH(bool, cleared);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(SeedCustomers());
    Shell shell;
    TFTestAdo *w = Open(FTestAdo);
    w->RFOlustur();
    auto *group = w->SCB->widget()->findChild<QComboBox *>(QStringLiteral("EGRUBU"));
    QVERIFY(group);
    w->EditRecClick();
    // M001 has group G1, shown as İçecek.
    QCOMPARE(group->currentText(), QStringLiteral("İçecek"));
    group->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), group);
    QTest::keyClick(group, Qt::Key(key));
    QCOMPARE(group->view()->isVisible(), dropped);
    // The popup is closed before the checks, whatever the key did.
    group->hidePopup();
    QCOMPARE(group->currentIndex() < 0, cleared);
    QCOMPARE(w->tDBG->Value(QStringLiteral("GRUBU")).toString().isEmpty(), cleared);
    w->BtnKaydetClick();
    // An emptied group reads back as an empty string; otherwise G1 is kept.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT GRUBU FROM MUSTERI WHERE KODU='M001'")), cleared ? QString() : QStringLiteral("G1"));
    // Del on an empty box leaves the record alone.
    if (cleared) {
        w->EditRecClick();
        group->setFocus();
        QTest::keyClick(group, Qt::Key_Delete);
        QVERIFY(!w->tDBG->Modified());
        w->BtnVazgecClick();
    }
    QVERIFY(ws.prompter()->messages().isEmpty());
    delete w;
}

namespace {
// The newer window (the customers, 4 rows) or the older one (the till
// movements, 6 rows), open, on its list or its record page.
TStdFilterRowWindow *OpenKeyWindow(bool older, bool recordPage)
{
    // Returns null when seeding fails, so the caller's QVERIFY(w) stops. For the customers, the
    // record page is generated with RFOlustur before AGorExecute shows it; the older window uses
    // its EKODU edit.
    if (older) {
        for (int i = 0; i < 6; ++i)
            if (!Exec(QStringLiteral("INSERT INTO MUSTISL (MUSTERIID,KODU,TARIH,ALACAK) VALUES (?,?,?,?)"),
                      {i, QStringLiteral("K%1").arg(i), zclock::Today(), 10 * i}))
                return nullptr;
    } else if (!SeedCustomers()) {
        return nullptr;
    }
    TStdFilterRowWindow *w = older ? static_cast<TStdFilterRowWindow *>(Open(FTestKasa)) : Open(FTestAdo);
    if (recordPage) {
        if (!older)
            w->RFOlustur();   // the customers' generated record page
        w->AGorExecute();
        Settle();
    }
    return w;
}

QWidget *KeyTarget(TStdFilterRowWindow *w, const QString &name)
{
    // Maps the row's focus name to a widget: the search box, the list grid, or a line edit found
    // by name. It returns null when none is found, which movingKeys reports with the name.
    if (name == QLatin1String("EAra"))
        return w->EAra;
    if (name == QLatin1String("DBG"))
        return w->DBG;
    return w->findChild<QLineEdit *>(name);
}
}   // namespace

void TstStdAdo::movingKeys_data()
{
    QTest::addColumn<bool>("older");        // the older window, on its record page
    QTest::addColumn<QString>("focus");     // the search box, the list grid or an edit of the record page
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<int>("from");          // the current record before the key
    QTest::addColumn<int>("to");            // and after it
    const int none = Qt::NoModifier;
    const QString search = QStringLiteral("EAra"), grid = QStringLiteral("DBG"), edit = QStringLiteral("EKODU");
    // from and to are record numbers. End from 0 goes to 3, the last of the 4 customers. Ctrl+Del
    // is taken by the window and leaves record 1. PgDn and PgUp on the older record page each move
    // one record.
    QTest::newRow("search box End") << false << search << int(Qt::Key_End) << none << 0 << 3;
    QTest::newRow("search box Home") << false << search << int(Qt::Key_Home) << none << 3 << 0;
    QTest::newRow("search box Down") << false << search << int(Qt::Key_Down) << none << 0 << 1;
    QTest::newRow("search box Up") << false << search << int(Qt::Key_Up) << none << 2 << 1;
    QTest::newRow("list End") << false << grid << int(Qt::Key_End) << none << 0 << 3;
    QTest::newRow("list Home") << false << grid << int(Qt::Key_Home) << none << 3 << 0;
    QTest::newRow("Ctrl+Del taken, nothing deleted") << false << grid << int(Qt::Key_Delete) << int(Qt::ControlModifier)
                                                     << 1 << 1;
    QTest::newRow("older record page PgDn") << true << edit << int(Qt::Key_PageDown) << none << 0 << 1;
    QTest::newRow("older record page PgUp") << true << edit << int(Qt::Key_PageUp) << none << 2 << 1;
}

// The keys that move in the list (the search box, the list grid) and through
// the records (the older window's record page): the record moves, the page,
// the rows and the database stay, nothing is said.
void TstStdAdo::movingKeys()
{
    QFETCH(bool, older);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(int, from);
    QFETCH(int, to);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Shell shell;
    TStdFilterRowWindow *w = OpenKeyWindow(older, false);
    QVERIFY(w);
    TDDSet *ds = w->List();
    const int rows = ds->RecordCount();
    QCOMPARE(rows, older ? 6 : 4);
    // The record is set before the older window switches to its record page, which then shows that
    // record.
    ds->SetRecNo(from);
    if (older) {
        w->AGorExecute();
        Settle();
        QCOMPARE(w->CurrentPage(), int(TStdDataWindow::RecordPage));
    }
    QCOMPARE(ds->RecNo(), from);
    const int page = w->CurrentPage();
    QWidget *target = KeyTarget(w, focus);
    QVERIFY2(target, qPrintable(focus));
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(mods));
    Settle();
    QCOMPARE(ds->RecNo(), to);
    QCOMPARE(ds->RecordCount(), rows);
    QCOMPARE(w->CurrentPage(), page);
    QVERIFY(w->isVisible());
    // The table's row count equals the list's, so no key deleted a row.
    QCOMPARE(testsql::Count(older ? QStringLiteral("MUSTISL") : QStringLiteral("MUSTERI")), rows);
    QVERIFY(ws.prompter()->messages().isEmpty());
    delete w;
}

void TstStdAdo::escapeKeys_data()
{
    QTest::addColumn<bool>("older");
    QTest::addColumn<bool>("recordPage");   // the record page shown (not in edit), else the list
    QTest::addColumn<int>("result");        // the window's result when the key closed it, else -1
    QTest::addColumn<int>("page");          // the page shown when it stays open
    // page is read only when the window stays open, and a result of -1 marks that case.
    QTest::newRow("Esc on the list") << false << false << int(mrCancel) << -1;
    QTest::newRow("Esc on the older list") << true << false << int(mrOk) << -1;
    QTest::newRow("Esc on the record page") << false << true << -1
                                            << int(TStdDataWindow::ListPage);
    QTest::newRow("Esc on the older record page") << true << true << -1
                                                  << int(TStdDataWindow::ListPage);
}

// Esc leaves the page or the window: the list closes the window (the older
// window as if "Tamam" was pressed), the record page in browse goes back to
// the list.
void TstStdAdo::escapeKeys()
{
    QFETCH(bool, older);
    QFETCH(bool, recordPage);
    QFETCH(int, result);
    QFETCH(int, page);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Shell shell;
    // A QPointer, since Esc may close and delete the window. Either way it must not be visible,
    // and if it still exists its result is checked. On the record page the key goes to the window
    // itself; on the list it goes to the grid.
    QPointer<TStdFilterRowWindow> w = OpenKeyWindow(older, recordPage);
    QVERIFY(w);
    QCOMPARE(w->CurrentPage(), int(recordPage ? TStdDataWindow::RecordPage : TStdDataWindow::ListPage));
    QWidget *target = recordPage ? static_cast<QWidget *>(w.data()) : w->DBG;
    target->setFocus();
    QTest::keyClick(target, Qt::Key_Escape);
    Settle();
    if (result >= 0) {
        QVERIFY(!w || !w->isVisible());
        if (w)
            QCOMPARE(w->result(), result);
    } else {
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->CurrentPage(), page);
    }
    QVERIFY(ws.prompter()->messages().isEmpty());
    delete w;
}

QTEST_MAIN(TstStdAdo)
// A long list of a filter-row window is exported whole (as far as its limit
// lets it), whatever the grid has read, and the window says how many rows.
void TstStdAdo::wholeListExports_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("extension");
    QTest::newRow("600, Excel") << 600 << QStringLiteral("xlsx");
    QTest::newRow("600, text") << 600 << QStringLiteral("txt");
    QTest::newRow("100000, Excel") << 100000 << QStringLiteral("xlsx");
}

void TstStdAdo::wholeListExports()
{
    QFETCH(int, rows);
    QFETCH(QString, extension);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    TRivuvezDB &db = *FSDM->DB;
    const QString n = QString::number(rows);
    // The rows are seeded in one statement per engine: generate_series with lpad on the server,
    // otherwise a recursive WITH with printf. For 600 rows, both give codes X000001 to X000600.
    const QString seed =
        db.IsServer()
            ? QStringLiteral("INSERT INTO musteri (musteriid, kodu, unvan, iptal) SELECT i, 'X' || lpad(i::text, 6, '0'), "
                             "'Ek ' || i, 0 FROM generate_series(1, ") + n + QStringLiteral(") AS s(i)")
            : QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < ") + n +
                  QStringLiteral(") INSERT INTO \"MUSTERI\" (\"MUSTERIID\", \"KODU\", \"UNVAN\", \"IPTAL\") "
                                 "SELECT i, printf('X%06d', i), 'Ek ' || i, 0 FROM s");
    QString err;
    QVERIFY2(schema::ExecuteDdl(db, seed, &err), qPrintable(err));
    progfolder::EnsureFolder(QStringLiteral("Tnm"));
    // Limit 0 means no TOP, so the export may take every row even though the data set has read
    // only part of them.
    WriteFile(TnmPath(QStringLiteral("FTestAdo")), "[Max]\r\nAçılırken Max Kayıt=0\r\n");
    QStringList books, opened;
    const auto savedBook = excel::OpenExportedFile;
    const auto savedStart = gridout::StartProgram;
    // The workbook opener and the program starter are replaced by recorders. The Restore object
    // puts both back when the function returns, including an early return from a failing check.
    excel::OpenExportedFile = [&books](const QString &p) {
        books << p;
        return true;
    };
    gridout::StartProgram = [&opened](const QString &, const QStringList &a) {
        opened << a.value(0);
        return true;
    };
    struct Restore {
        std::function<bool(const QString &)> book;
        std::function<bool(const QString &, const QStringList &)> start;
        ~Restore()
        {
            excel::OpenExportedFile = book;
            gridout::StartProgram = start;
        }
    } restore{savedBook, savedStart};
    Shell shell;
    TFTestAdo *w = Open(FTestAdo);
    // tDBG has read fewer rows than the table holds, so a complete export shows that the rows
    // written come from beyond what the grid has fetched.
    QVERIFY2(w->tDBG->RecordCount() < rows, qPrintable(QString::number(w->tDBG->RecordCount())));
    ws.prompter()->clear();
    const QString path = w->ExportList(extension);
    QVERIFY(!path.isEmpty());
    QCOMPARE(ws.prompter()->lastMessage(), gridout::RowsWrittenText(rows, path));
    QStringList codes;
    if (extension == QLatin1String("xlsx")) {
        QCOMPARE(books, QStringList{path});
        const xlsx::Book b = xlsx::Read(path);
        QVERIFY(b.ok);
        // Codes start in cell A6. Reading one row past the last data row reaches the sum row,
        // whose A cell is empty and is taken off.
        for (int r = 0; r <= rows; ++r)
            codes << b.sheet.cells.value(QStringLiteral("A%1").arg(6 + r)).value;
        QVERIFY(codes.takeLast().isEmpty());   // the sum row
    } else {
        QCOMPARE(opened, QStringList{path});
        const QStringList lines = QString::fromUtf8(Bytes(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (int r = 1; r < lines.size(); ++r)
            codes << lines.at(r).section(QLatin1Char('\t'), 0, 0);
    }
    QCOMPARE(codes.size(), rows);
    // Row r must hold X followed by r+1 padded to six digits, for example X000001 for the first
    // row.
    for (int r = 0; r < rows; ++r)
        if (codes.at(r) != QStringLiteral("X%1").arg(r + 1, 6, 10, QLatin1Char('0')))
            QFAIL(qPrintable(QStringLiteral("row %1: %2").arg(r + 1).arg(codes.at(r))));
    delete w;
}

#include "tst_stdado.moc"
