// The grid data window on the screen (offscreen), on both engines: the first
// opening and its FORMLAR row, the filter strip and sorting turned into SQL,
// reading on as the grid scrolls, the opening modes of the launchers (list,
// record, new record, selection), editing in the grid, rights on the
// actions, the label editor, tabs and the keys.
#include "core/session/AuditLog.h"
#include "ui/forms/FormLauncher.h"
#include "tests/common/FrameShell.h"
#include "grid/RecordOps.h"
#include "core/sql/TRivuvezDB.h"
#include "ui/forms/MainFrame.h"
#include "tests/common/ModalDriver.h"
#include "tests/common/ProductRows.h"
#include "core/base/Prompter.h"
#include "core/base/ScriptHost.h"
#include "ui/forms/StdForms.h"
#include "ui/forms/StdGrid.h"
#include "core/session/TFSDM.h"
#include "ui/forms/TFStdDev.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "tests/common/WindowPicture.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

// A product list that edits in its grid.
class TFTestListe : public TFStdDev
{
    Q_OBJECT
public:
    // Each product list is set to the URUN table read in KODU order before anything opens, so the
    // first query ends in ORDER BY KODU. The GRUPADI column has a lookup naming GRUP, KODU,
    // URUNGRUP and ADI. sortByColumnTitle expects a click on that column's title to leave the
    // order as it was.
    explicit TFTestListe(QWidget *parent = nullptr) : TFStdDev(parent)
    {
        setWindowTitle(QStringLiteral("Test Listesi"));
        tDBG->eTableName = QStringLiteral("URUN");
        tDBG->eOrder = QStringLiteral("KODU");
        SetColumns({{QStringLiteral("KODU"), QStringLiteral("Kodu"), 100, QString(), std::nullopt},
                    {QStringLiteral("ADI"), QStringLiteral("Adı"), 200, QString(), std::nullopt},
                    {QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), 80, QString(), std::nullopt},
                    {QStringLiteral("GRUPADI"), QStringLiteral("Grup"), 100, QString(),
                     gridfilter::Lookup{QStringLiteral("GRUP"), QStringLiteral("KODU"), QStringLiteral("URUNGRUP"),
                                        QStringLiteral("ADI")}}});
    }
};

// The same list reading only the columns its grid shows.
class TFTestDar : public TFTestListe
{
public:
    // The switch is set in the constructor, before the window is shown, so the first read is
    // already narrow. narrowListEditsInTheGrid expects the fields KODU, ADI, GRUP and FIYAT: GRUP
    // is the key named in the lookup, not the GRUPADI title the grid shows.
    TFTestDar() { SetListReadsShownColumns(true); }
};

// A product window with a record page.
class TFTestUrun : public TFStdDev
{
    Q_OBJECT
public:
    // The record page is built here and handed over with AdoptRecordPage. The editors are tied to
    // fields through the dataField property, so opening on KODU='C01' fills EADI with that row's
    // ADI, as recordModeSaves checks.
    explicit TFTestUrun(QWidget *parent = nullptr) : TFStdDev(parent)
    {
        setWindowTitle(QStringLiteral("Test Ürün"));
        tDBG->eTableName = QStringLiteral("URUN");
        tDBG->eOrder = QStringLiteral("KODU");
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *label = new QLabel(QStringLiteral("Adı"), content);
        // labelEditor finds the label by this object name, and FORMLAR.ETIKETLER keeps its caption
        // under the same name, as in "Label1=Ürün Adı;".
        label->setObjectName(QStringLiteral("Label1"));
        layout->addWidget(label);
        EKODU = new QLineEdit(content);
        EKODU->setObjectName(QStringLiteral("EKODU"));
        EKODU->setProperty("dataField", QStringLiteral("KODU"));
        layout->addWidget(EKODU);
        EADI = new QLineEdit(content);
        EADI->setObjectName(QStringLiteral("EADI"));
        EADI->setProperty("dataField", QStringLiteral("ADI"));
        layout->addWidget(EADI);
        // Called last, so the page it takes over already holds the label and both bound editors.
        AdoptRecordPage(content);
    }
    // Public so the tests can type into the editors directly. They stay null only until the
    // constructor has run.
    QLineEdit *EKODU = nullptr;
    QLineEdit *EADI = nullptr;
};

// A product window whose record page shows the product's options in the
// record-detail grid.
class TFTestSecenek : public TFStdDev
{
    Q_OBJECT
public:
    // Besides its own URUN list, this window opens a second data set over OZELLIK and shows it in
    // the record-detail grid RDBD. recordDetailRowsDeleted expects RecordDetailSet() to return
    // this same Options once the model is set on RDBD.
    explicit TFTestSecenek(QWidget *parent = nullptr) : TFStdDev(parent)
    {
        setWindowTitle(QStringLiteral("Test Seçenek"));
        tDBG->eTableName = QStringLiteral("URUN");
        tDBG->eOrder = QStringLiteral("KODU");
        // The set is made on the session's own connection FSDM->DB and is a child of the window,
        // so it is deleted with the window.
        Options = new TDDSet(FSDM->DB, this);
        Options->eTableName = QStringLiteral("OZELLIK");
        Options->eOrder = QStringLiteral("OZELLIKID");
        QString err;
        // The set is opened in the constructor. With rows Acılı, Limonlu and Naneli stored in
        // OZELLIKID order, it holds three rows when the test first looks.
        Options->Open(&err);
        auto *model = new TGridModel(this);
        model->SetDataSet(Options);
        RDBD->setModel(model);
    }
    TDDSet *Options = nullptr;
};

// The launchers fill these pointers with the window they open. firstOpening expects the object
// name FTestListe, the same as the pointer's name. As QPointers they become null once a closed
// window is deleted, which is why some tests send DeferredDelete before they launch again.
QPointer<TFTestListe> FTestListe;
QPointer<TFTestUrun> FTestUrun;
QPointer<TFTestSecenek> FTestSecenek;

namespace {

using testenv::Settle;

using testsql::Exec;

// A script host that records the routines the window runs; one of them fails.
class RecordingHost : public ScriptHost
{
public:
    // It always agrees to prepare the form, so each window goes on to run its routines.
    bool PrepareForm(QObject *, QObject *) override { return true; }
    // Every routine name is recorded before the failure check, so the failing one still shows in
    // ran. When the name equals failing, it throws SqlError, and scriptEvents expects the post to
    // go through anyway. With failing left empty, no named routine throws.
    bool RunFormEvent(QObject *, const QString &routine) override
    {
        ran << routine;
        if (routine == failing)
            throw SqlError(QStringLiteral("betik hatası"));
        return true;
    }
    void ReleaseForm(QObject *) override {}
    QStringList ran;
    QString failing;
};

using Shell = testenv::FrameShell;

QString Lookup(const QString &sql)
{
    return SQLLookup(sql);
}

// Return applies what was typed in the column's filter editor. Settle then lets the queued reopen
// finish, so the caller can check CommandText and RecordCount straight after.
void TypeFilter(TStdGrid *grid, int column, const QString &text)
{
    QLineEdit *e = grid->FilterEditor(column);
    QVERIFY(e);
    e->setText(text);
    QTest::keyClick(e, Qt::Key_Return);
    Settle();
}

// Searches the window's children by object name and gives null when there is none. The tests call
// the result directly, so a renamed action shows up as a crash at that call.
QAction *Action(QWidget *w, const char *name)
{
    return w->findChild<QAction *>(QLatin1String(name));
}

}  // namespace

// initTestCase runs once, before any other slot, so each test finds the standard form classes
// registered.
class TstStdDev : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { RegisterStdFormClasses(); }
    void firstOpening();
    void filterStrip();
    void scrollingReadsOn();
    void sortByColumnTitle();
    void recordModeSaves();
    void newRecordMode();
    void selectionMode_data();
    void selectionMode();
    void editingInTheGrid();
    void narrowListEditsInTheGrid();
    void rightsOnActions();
    void labelEditor();
    void tabsFromTheRow();
    void escapeKey();
    void deleteSelectedRows();
    void detailPage();
    void recordHistory();
    void scriptEvents();
    void closingWithoutSaving();
    void dynamicList();
    void gridRights_data();
    void gridRights();
    void recordModeCancel_data();
    void recordModeCancel();
    void recordDetailRowsDeleted_data();
    void recordDetailRowsDeleted();
    void detailRowHandlers();
    void recordDetailGridPostsNewRow();
    void deleteRefusedWhenChangedElsewhere();
    void turkishCaptions();
};

// 3000 products against the default limit of 1000 show that the first opening reads one page only,
// while the counter gives the size of the limited query. The first opening also writes the
// window's FORMLAR row.
void TstStdDev::firstOpening()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(3000, &err), qPrintable(err));
    Shell shell;
    ShowStdForm(FTestListe, omList, false);
    QVERIFY(FTestListe && FTestListe->isVisible());
    Settle();
    TFTestListe *w = FTestListe;
    QCOMPARE(w->objectName(), QStringLiteral("FTestListe"));
    QCOMPARE(w->TitleLine(), QStringLiteral("Test Listesi"));
    // No FORMLAR row exists yet, so the limit is the default TOP 1000 and the order is the
    // constructor's KODU.
    QCOMPARE(w->tDBG->CommandText, QStringLiteral("SELECT TOP 1000  * FROM [URUN] ORDER BY KODU "));
    // The grid holds a single page of rows, not the 1000 the limit allows.
    QCOMPARE(w->Grid()->View()->model()->rowCount(), w->tDBG->PageSize);
    // The counter shows the current row over the query's count: "1 / 1000", although only PageSize
    // rows are read so far.
    QCOMPARE(w->RecordCounter(), QStringLiteral("1 / 1000"));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("mnuRecInfo"))->text(), QStringLiteral("1 / 1000"));
    // The row is written on this first opening: LBASLIK from the title, TASARIMAKTIF 1 and
    // ETABLENAME from the data set.
    QCOMPARE(Lookup(QStringLiteral("SELECT LBASLIK FROM FORMLAR WHERE FORMADI='FTestListe'")), QStringLiteral("Test Listesi"));
    QCOMPARE(Lookup(QStringLiteral("SELECT TASARIMAKTIF FROM FORMLAR WHERE FORMADI='FTestListe'")).toInt(), 1);
    QCOMPARE(Lookup(QStringLiteral("SELECT ETABLENAME FROM FORMLAR WHERE FORMADI='FTestListe'")), QStringLiteral("URUN"));
    // No record page of its own: records are changed in the grid.
    QVERIFY(!w->HasRecordPage());
    QVERIFY(!w->HasDetailPage());
    QVERIFY(w->Grid()->Editing());
    // The seeded codes start at U0000001, so in KODU order the first grid cell holds that code.
    QCOMPARE(w->Grid()->View()->model()->index(0, 0).data().toString(), QStringLiteral("U0000001"));
    w->close();
    Settle();
    // After close and one Settle, the launcher no longer finds the window by name.
    QVERIFY(!FindOpenForm(QStringLiteral("FTestListe")));
}

// The filter strip turns each column's text into a WHERE clause. Any typed condition drops the row
// limit, and clearing the strip brings it back.
void TstStdDev::filterStrip()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(3000, &err), qPrintable(err));
    Shell shell;
    ShowStdForm(FTestListe, omList, false);
    QVERIFY(FTestListe);
    TFTestListe *w = FTestListe;
    TStdGrid *grid = w->Grid();
    QCOMPARE(grid->FilterEditor(1)->objectName(), QStringLiteral("ADI"));

    // The text becomes a prefix match: U000001 gives KODU LIKE 'U000001%'. Among 3000 codes from
    // U0000001 up, that matches U0000010 to U0000019, ten rows, so the counter reads "1 / 10".
    TypeFilter(grid, 0, QStringLiteral("U000001"));
    QVERIFY(w->tDBG->eTop.isEmpty());
    QCOMPARE(w->tDBG->CommandText,
             QStringLiteral("SELECT  * FROM [URUN] WHERE ( ( (KODU  LIKE  'U000001%')) ) ORDER BY KODU "));
    QCOMPARE(w->tDBG->RecordCount(), 10);
    QCOMPARE(w->RecordCounter(), QStringLiteral("1 / 10"));

    // A typed quote is a value: nothing is found and nothing fails.
    ws.prompter()->said.clear();
    // The quote is taken as part of the value, so the data set stays active with no rows, and no
    // message box is raised.
    TypeFilter(grid, 1, QStringLiteral("' OR '1'='1"));
    QVERIFY(w->tDBG->Active());
    QCOMPARE(w->tDBG->RecordCount(), 0);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('\n'))));

    // A price that is not a number gives no condition and marks its editor.
    TypeFilter(grid, 1, QString());
    // Column 0 still holds U000001, so with no condition from the price column the count stays at
    // the ten from before.
    TypeFilter(grid, 2, QStringLiteral("abc"));
    QVERIFY(grid->FilterEditor(2)->property("invalid").toBool());
    QCOMPARE(w->tDBG->RecordCount(), 10);
    // A leading operator is kept and the value quoted: >=400 gives " (FIYAT >= '400')" beside the
    // KODU condition, and the invalid mark is cleared.
    TypeFilter(grid, 2, QStringLiteral(">=400"));
    QVERIFY(!grid->FilterEditor(2)->property("invalid").toBool());
    QVERIFY(w->tDBG->CommandText.contains(QStringLiteral(" (FIYAT >= '400')")));

    // Clearing the strip gives back the row limit.
    grid->ClearFilters();
    Settle();
    QCOMPARE(w->tDBG->eTop, QStringLiteral("1000"));
    QCOMPARE(w->tDBG->CommandText, QStringLiteral("SELECT TOP 1000  * FROM [URUN] ORDER BY KODU "));
    w->close();
}

// A filter with no limit reads one page first. Scrolling to the bottom reads more pages, but not
// all of them. End reads the rest and moves to the last row.
void TstStdDev::scrollingReadsOn()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(5000, &err), qPrintable(err));
    Shell shell;
    ShowStdForm(FTestListe, omList, false);
    QVERIFY(FTestListe);
    TFTestListe *w = FTestListe;
    w->resize(900, 600);
    // "%" gives a LIKE '%' on ADI that keeps every row. Because a condition was typed, eTop is
    // cleared and all 5000 rows count.
    TypeFilter(w->Grid(), 1, QStringLiteral("%"));   // every row, no limit
    QVERIFY(w->tDBG->eTop.isEmpty());
    QCOMPARE(w->tDBG->RecordCount(), w->tDBG->PageSize);
    QCOMPARE(w->RecordCounter(), QStringLiteral("1 / 5000"));
    QTableView *view = w->Grid()->View();
    view->scrollToBottom();
    Settle();
    const int afterScroll = w->tDBG->RecordCount();
    // More than one page but fewer than 5000 rows: scrolling reads on by pages, not the whole
    // table.
    QVERIFY2(afterScroll > w->tDBG->PageSize, qPrintable(QString::number(afterScroll)));
    QVERIFY(afterScroll < 5000);
    // "Son Kayıt" (End) reads the rest.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    Settle();
    QCOMPARE(w->tDBG->RecordCount(), 5000);
    // RecNo and the view's row start at 0, so the last of 5000 rows is 4999. The counter starts at
    // 1 and shows "5000 / 5000".
    QCOMPARE(w->tDBG->RecNo(), 4999);
    QCOMPARE(view->currentIndex().row(), 4999);
    QCOMPARE(w->RecordCounter(), QStringLiteral("5000 / 5000"));
    w->close();
}

// A click on a column title reorders the query: the first click sorts ascending, and a second
// click on the same title sorts descending.
void TstStdDev::sortByColumnTitle()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(300, &err), qPrintable(err));
    Shell shell;
    ShowStdForm(FTestListe, omList, false);
    QVERIFY(FTestListe);
    TFTestListe *w = FTestListe;
    QHeaderView *header = w->Grid()->View()->horizontalHeader();
    // The click falls 10 pixels inside the section's left edge, at half the header's height, so it
    // lands on that section's title and not on a border.
    const auto click = [header](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
        Settle();
    };
    click(2);
    QCOMPARE(w->tDBG->eOrder, QStringLiteral("FIYAT"));
    QVERIFY(w->tDBG->CommandText.endsWith(QStringLiteral("ORDER BY FIYAT ")));
    // The seeded prices give 1.5 as the lowest and 300.5 as the highest of the 300 rows, so the
    // current row after each sort shows its direction.
    QCOMPARE(w->tDBG->AsFloat(QStringLiteral("FIYAT")), 1.5);
    click(2);
    QCOMPARE(w->tDBG->eOrder, QStringLiteral("FIYAT DESC"));
    QCOMPARE(w->tDBG->AsFloat(QStringLiteral("FIYAT")), 300.5);
    // A column from another table leaves the order as it was.
    click(3);
    QCOMPARE(w->tDBG->eOrder, QStringLiteral("FIYAT DESC"));
    w->close();
}

// A modal record-mode window opened on KODU='C01' starts in edit. Saving returns mrOk and puts the
// record's key into SelectionKey.
void TstStdDev::recordModeSaves()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI,FIYAT) VALUES ('C01','Mercimek',60)")));
    // DBASLIK ':ADI kartı' takes the record's ADI in place of :ADI, so the title line reads
    // "Mercimek kartı".
    QVERIFY(Exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,KBASLIK,DBASLIK,MAXKAYIT,TASARIMAKTIF) "
                                "VALUES ('FTestUrun','Test Ürün','Ürünler','Ürün Kaydı',':ADI kartı',1000,1)")));
    Shell shell;
    bool seen = false;
    // The call blocks while the modal window is open, so the checks and the typing happen in this
    // callback. seen is set outside it only if the window is in the state expected.
    testenv::OnNextModal([&seen](QWidget *) {
        TFTestUrun *w = FTestUrun;
        seen = w && w->CurrentPage() == TStdDataWindow::RecordPage && w->TitleLine() == QStringLiteral("Mercimek kartı") &&
               w->EADI->text() == QStringLiteral("Mercimek") && w->tDBG->GetState() == TDDSet::dsEdit;
        w->EADI->setFocus();
        // selectAll first, so the typed text replaces Mercimek instead of being added to it.
        w->EADI->selectAll();
        QTest::keyClicks(w->EADI, QStringLiteral("Ezogelin"));
        Action(w, "AKaydet")->trigger();
    });
    // Cleared first, so C01 afterwards can only come from this save.
    SelectionKey.clear();
    QCOMPARE(ShowStdForm(FTestUrun, omRecord, true, QStringLiteral("KODU='C01'")), int(mrOk));
    QVERIFY(seen);
    QCOMPARE(SelectionKey, QStringLiteral("C01"));
    QCOMPARE(Lookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='C01'")), QStringLiteral("Ezogelin"));
}

// omNewRecord opens the record page on an empty row in insert. The key typed into EKODU comes back
// in SelectionKey once AKaydet saves.
void TstStdDev::newRecordMode()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Shell shell;
    bool seen = false;
    testenv::OnNextModal([&seen](QWidget *) {
        TFTestUrun *w = FTestUrun;
        seen = w && w->CurrentPage() == TStdDataWindow::RecordPage && w->tDBG->GetState() == TDDSet::dsInsert;
        QTest::keyClicks(w->EKODU, QStringLiteral("K9"));
        w->EADI->setFocus();
        w->EADI->insert(QStringLiteral("Şalgam"));   // as typed
        Action(w, "AKaydet")->trigger();
    });
    QCOMPARE(ShowStdForm(FTestUrun, omNewRecord, true), int(mrOk));
    QVERIFY(seen);
    QCOMPARE(SelectionKey, QStringLiteral("K9"));
    QCOMPARE(Lookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='K9'")), QStringLiteral("Şalgam"));
}

// With 50 products in KODU order, 'U000000%' matches U0000001 to U0000009, and the first is
// chosen. "1=0" matches nothing and gives an empty key, while the window still returns mrChosen.
void TstStdDev::selectionMode_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("key");
    QTest::newRow("a record") << QStringLiteral("KODU LIKE 'U000000%'") << QStringLiteral("U0000001");
    QTest::newRow("empty list") << QStringLiteral("1=0") << QString();
}

void TstStdDev::selectionMode()
{
    QFETCH(QString, filter);
    QFETCH(QString, key);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(50, &err), qPrintable(err));
    Shell shell;
    testenv::OnNextModal([](QWidget *) {
        QVERIFY(Action(FTestListe, "ASec")->isEnabled());
        Action(FTestListe, "ASec")->trigger();
    });
    // A value set in advance, so an empty key at the end proves the launcher cleared it.
    SelectionKey = QStringLiteral("eski");
    QCOMPARE(ShowSelectForm(FTestListe, filter), int(mrChosen));
    QCOMPARE(SelectionKey, key);
}

// In the grid, AEkle adds a row in insert at the data set's RecNo. Leaving that row posts it, and
// a change to a row in browse is written at once.
void TstStdDev::editingInTheGrid()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(20, &err), qPrintable(err));
    Shell shell;
    ShowStdForm(FTestListe, omList, false);
    QVERIFY(FTestListe);
    TFTestListe *w = FTestListe;
    QAbstractItemModel *m = w->Grid()->View()->model();
    // The price of a row was the cell edited last: the new row starts in
    // its first column all the same.
    w->Grid()->View()->setCurrentIndex(m->index(3, 2));
    Settle();
    Action(w, "AEkle")->trigger();
    Settle();
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsInsert);
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::ListPage));
    const int row = w->tDBG->RecNo();
    QCOMPARE(w->Grid()->View()->currentIndex().row(), row);
    QCOMPARE(w->Grid()->View()->currentIndex().column(), 0);
    // 20 seeded rows plus the new one give "21 / 21".
    QCOMPARE(w->RecordCounter(), QStringLiteral("21 / 21"));
    QVERIFY(m->setData(m->index(row, 0), QStringLiteral("A0")));
    QVERIFY(m->setData(m->index(row, 1), QStringLiteral("Çay")));
    // Leaving the row posts it.
    w->Grid()->View()->setCurrentIndex(m->index(row == 0 ? 1 : 0, 0));
    Settle();
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsBrowse);
    QCOMPARE(Lookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='A0'")), QStringLiteral("Çay"));
    // A change in another row is written at once.
    QVERIFY(m->setData(m->index(5, 2), 12.5));
    QCOMPARE(Lookup(QStringLiteral("SELECT FIYAT FROM URUN WHERE KODU=")+ SQLQuote(m->index(5, 0).data().toString())).toDouble(), 12.5);
    w->close();
}

// A window that reads only its grid's columns opens a cell editor on the same
// record after reading every column, and the change keeps the columns it does
// not show; its audit row lists them.
void TstStdDev::narrowListEditsInTheGrid()
{
    // Opening a cell editor on a narrow list reads every column first. The change is then written
    // over a full row, so HYERI, which the grid never shows, keeps its stored value.
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(300, &err), qPrintable(err));
    Shell shell;
    // A user code is set so the change leaves an audit row in LOG. The SignOut guard clears it
    // when the test ends, even when a check leaves early.
    FSDM->DB->eUserCode = QStringLiteral("ADMIN");
    struct SignOut {
        ~SignOut() { FSDM->DB->eUserCode.clear(); }
    } signOut;
    // Made directly rather than through a launcher and owned by the unique_ptr, so the window is
    // deleted when the test returns.
    auto w = std::make_unique<TFTestDar>();
    w->show();
    Settle();
    QVERIFY(w->tDBG->Narrow());
    QCOMPARE(w->tDBG->FieldNames(),
             QStringList({QStringLiteral("KODU"), QStringLiteral("ADI"), QStringLiteral("GRUP"), QStringLiteral("FIYAT")}));
    QTableView *view = w->Grid()->View();
    QAbstractItemModel *m = view->model();
    // Row 120 of 300 is read for its code and its stored HYERI before any edit, so both can be
    // compared once the change is written.
    const int row = 120;
    const QString code = m->index(row, 0).data().toString();
    const QString kept = Lookup(QStringLiteral("SELECT HYERI FROM URUN WHERE KODU=") + SQLQuote(code));
    QVERIFY(!kept.isEmpty());
    view->setCurrentIndex(m->index(row, 1));
    view->edit(m->index(row, 1));
    // Opening the editor left the set wide, on the same record and column as before.
    QVERIFY(!w->tDBG->Narrow());
    QVERIFY(w->Grid()->EditorOpen());
    QCOMPARE(m->index(view->currentIndex().row(), 0).data().toString(), code);
    QCOMPARE(view->currentIndex().column(), 1);
    // Exactly one line edit in the viewport, the open cell editor, so typing and Return go to that
    // cell.
    const QList<QLineEdit *> editors = view->viewport()->findChildren<QLineEdit *>();
    QCOMPARE(editors.size(), 1);
    editors.first()->setText(QStringLiteral("Yayla Çorbası"));
    QTest::keyClick(editors.first(), Qt::Key_Return);
    Settle();
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsBrowse);
    QCOMPARE(Lookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU=") + SQLQuote(code)), QStringLiteral("Yayla Çorbası"));
    QCOMPARE(Lookup(QStringLiteral("SELECT HYERI FROM URUN WHERE KODU=") + SQLQuote(code)), kept);
    // The LOG row with the highest LOGID is the one this post wrote. Its ICERIK1 lists HYERI under
    // audit::ListingName.
    const QString listing = Lookup(QStringLiteral("SELECT ICERIK1 FROM LOG WHERE LOGID=(SELECT MAX(LOGID) FROM LOG)"));
    QVERIFY2(listing.contains(audit::ListingName(QStringLiteral("HYERI"))), qPrintable(listing));
    w->close();
}

// With rights switched on, the USERD row for the rights code enables or disables each action of
// the window.
void TstStdDev::rightsOnActions()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(20, &err), qPrintable(err));
    // FORM holds the window's title in Turkish capitals, "TEST LİSTESİ" with a dotted İ. The flags
    // follow in the column order given, for example EKLE 0 and YENILE 1.
    QVERIFY(Exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) "
                                "VALUES ('KASA','TEST LİSTESİ',1,0,1,0,1,0,0,0,0)")));
    Shell shell;
    // CoreValues and FSDM->RightsCode are global. Rights are switched off again at the end so
    // later tests open windows without them.
    CoreValues.RightsActive = true;
    FSDM->RightsCode = QStringLiteral("KASA");
    ShowStdForm(FTestListe, omList, false);
    QVERIFY(FTestListe);
    TFTestListe *w = FTestListe;
    Settle();
    QVERIFY(!Action(w, "AEkle")->isEnabled());
    QVERIFY(Action(w, "AYenile")->isEnabled());
    QVERIFY(!Action(w, "ASil")->isEnabled());
    QVERIFY(Action(w, "ASec")->isEnabled());
    QVERIFY(!Action(w, "ACogalt")->isEnabled());
    QVERIFY(!Action(w, "AYazdir")->isEnabled());
    QVERIFY(!Action(w, "AListele")->isEnabled());
    // Triggered anyway (a shortcut), a refused action does nothing.
    Action(w, "AEkle")->activate(QAction::Trigger);
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsBrowse);
    w->close();
    CoreValues.RightsActive = false;
}

// A double-click on a label asks for a new caption and stores it in the FORMLAR row, and the next
// opening of the window shows it.
void TstStdDev::labelEditor()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C01','Mercimek')")));
    Shell shell;
    ShowStdForm(FTestUrun, omRecord, false, QStringLiteral("KODU='C01'"));
    QVERIFY(FTestUrun);
    auto *label = FTestUrun->findChild<QLabel *>(QStringLiteral("Label1"));
    // The scripted prompter answers the input question with this text.
    ws.prompter()->inputs = {QStringLiteral("Ürün Adı")};
    QTest::mouseDClick(label, Qt::LeftButton);
    QCOMPARE(label->text(), QStringLiteral("Ürün Adı"));
    QCOMPARE(Lookup(QStringLiteral("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI='FTestUrun'")), QStringLiteral("Label1=Ürün Adı;"));
    // Record mode leaves the set in edit. Cancelling first keeps close from asking whether to
    // leave unsaved changes.
    FTestUrun->tDBG->Cancel();
    FTestUrun->close();
    Settle();
    // Deleting the closed window now clears FTestUrun, so the next launch builds a new window
    // whose label caption can only come from FORMLAR.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Opened again, the label has its stored caption.
    ShowStdForm(FTestUrun, omRecord, false, QStringLiteral("KODU='C01'"));
    QVERIFY(FTestUrun);
    QCOMPARE(FTestUrun->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Ürün Adı"));
    FTestUrun->tDBG->Cancel();
    FTestUrun->close();
}

// A FORMLAR row with TABALAN and TABS adds a tab bar over the list. TABS holds two lines, which
// give two tabs besides the first, three in all.
void TstStdDev::tabsFromTheRow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(200, &err), qPrintable(err));
    QVERIFY(Exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,MAXKAYIT,TASARIMAKTIF,TABALAN,TABS) "
                                "VALUES ('FTestListe','Test Listesi','Ürünler',50,1,'GRUP','&1 G3\n&2 G4')")));
    Shell shell;
    ShowStdForm(FTestListe, omList, false);
    QVERIFY(FTestListe);
    TFTestListe *w = FTestListe;
    auto *tabs = w->findChild<QTabBar *>(QStringLiteral("TabG"));
    QVERIFY(tabs && tabs->isVisible());
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(w->TitleLine(), QStringLiteral("Ürünler"));
    // The first tab keeps MAXKAYIT, 50, as the row limit.
    QCOMPARE(w->tDBG->eTop, QStringLiteral("50"));
    tabs->setCurrentIndex(1);
    Settle();
    // Tab 1 comes from the line "&1 G3" and filters GRUP='G3' with no limit. Ten of the 200 seeded
    // products are in that group.
    QCOMPARE(w->tDBG->eFilterUser, QStringLiteral("GRUP='G3'"));
    QVERIFY(w->tDBG->eTop.isEmpty());
    QCOMPARE(w->tDBG->RecordCount(), 10);
    tabs->setCurrentIndex(0);
    Settle();
    QCOMPARE(w->tDBG->eTop, QStringLiteral("50"));
    w->close();
}

// Esc does nothing while a record is in edit. On the record page in browse it goes back to the
// list, and on the list it closes the window.
void TstStdDev::escapeKey()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C01','Mercimek')")));
    Shell shell;
    ShowStdForm(FTestUrun, omList, false);
    QVERIFY(FTestUrun);
    TFTestUrun *w = FTestUrun;
    Settle();   // the actions follow the list once it is shown
    // AYenile moves to the record page and puts the current row in edit.
    Action(w, "AYenile")->trigger();
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::RecordPage));
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsEdit);
    // A record being edited stays: Esc does nothing.
    QTest::keyClick(w->EADI, Qt::Key_Escape);
    QVERIFY(w->isVisible());
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsEdit);
    // "Kapa&t" on the record page cancels; Esc then goes back to the list and closes.
    Action(w, "Kapat")->trigger();
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::ListPage));
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsBrowse);
    // AGor shows the record page without starting an edit, so the next Esc is not stopped.
    Action(w, "AGor")->trigger();
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::RecordPage));
    QTest::keyClick(w, Qt::Key_Escape);
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::ListPage));
    QTest::keyClick(w, Qt::Key_Escape);
    Settle();
    QVERIFY(!FindOpenForm(QStringLiteral("FTestUrun")));
}

// Rows 1 and 2 in KODU order are U0000002 and U0000003. After one yes to a question that gives the
// count, both are gone, and the list drops from 10 to 8 rows.
void TstStdDev::deleteSelectedRows()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(10, &err), qPrintable(err));
    Shell shell;
    ShowStdForm(FTestListe, omList, false);
    QVERIFY(FTestListe);
    TFTestListe *w = FTestListe;
    QTableView *view = w->Grid()->View();
    view->selectionModel()->select(QItemSelection(view->model()->index(1, 0), view->model()->index(2, 0)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ws.prompter()->yesNoCancel = {Prompter::Answer::Yes};
    ws.prompter()->said.clear();
    Action(w, "ASil")->trigger();
    QStringList asked;
    // Only questions of the three-answer kind are collected, so other messages do not affect the
    // comparison.
    for (const auto &s : ws.prompter()->said)
        if (s.what == QLatin1String("question3"))
            asked << s.text;
    QCOMPARE(asked, QStringList{QStringLiteral("2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? ")});
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM URUN")).toInt(), 8);
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM URUN WHERE KODU IN ('U0000002','U0000003')")).toInt(), 0);
    QCOMPARE(w->tDBG->RecordCount(), 8);
    w->close();
}

// A FORMLAR row with DETAYTABLO, DETAYKEY and MASTERKEY gives a detail page over OZELLIK matched
// on KODU. It follows the list's current row and closes on the way back.
void TstStdDev::detailPage()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C01','Mercimek')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C02','Ezogelin')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('C01','Acılı',5)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('C01','Limonlu',0)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('C02','Naneli',0)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,DBASLIK,MAXKAYIT,TASARIMAKTIF,DETAYTABLO,"
                                "DETAYKEY,MASTERKEY) VALUES ('FTestListe','Test Listesi','Ürünler',':ADI özellikleri',"
                                "1000,1,'OZELLIK','KODU','KODU')")));
    Shell shell;
    ShowStdForm(FTestListe, omList, false);
    QVERIFY(FTestListe);
    TFTestListe *w = FTestListe;
    Settle();
    QVERIFY(w->HasDetailPage());
    Action(w, "ADetay")->trigger();
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::DetailPage));
    // Two options are stored under C01, and DBASLIK ':ADI özellikleri' takes Mercimek for :ADI.
    QCOMPARE(w->TDBD->RecordCount(), 2);
    QCOMPARE(w->TitleLine(), QStringLiteral("Mercimek özellikleri"));
    Action(w, "ASonraki")->trigger();
    Settle();
    // ASonraki moves the list on to C02 and the detail set is read again, now with one row and the
    // new title.
    QCOMPARE(w->tDBG->AsString(QStringLiteral("KODU")), QStringLiteral("C02"));
    QCOMPARE(w->TDBD->RecordCount(), 1);
    QCOMPARE(w->TitleLine(), QStringLiteral("Ezogelin özellikleri"));
    Action(w, "ADgeri")->trigger();
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::ListPage));
    QVERIFY(!w->TDBD->Active());
    w->close();
}

// Two rows are changed under a user code, but the history opened on the focused row lists only
// that row's key.
void TstStdDev::recordHistory()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C01','Mercimek')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C02','Ezogelin')")));
    Shell shell;
    // With a user code, each grid change writes a LOG row that the history window can show.
    FSDM->DB->eUserCode = QStringLiteral("ADMIN");
    ShowStdForm(FTestListe, omList, false);
    QVERIFY(FTestListe);
    TFTestListe *w = FTestListe;
    Settle();
    QAbstractItemModel *m = w->Grid()->View()->model();
    QVERIFY(m->setData(m->index(0, 1), QStringLiteral("Mercimek Çorbası")));
    QVERIFY(m->setData(m->index(1, 1), QStringLiteral("Ezogelin Çorbası")));
    w->Grid()->FocusRow(0);
    QStringList keys;
    QString caption;
    // The history opens modally, so its rows are read and the window is closed from inside this
    // callback.
    testenv::OnNextModal([&](QWidget *h) {
        auto *history = qobject_cast<TFKayitGecmisi *>(h);
        QVERIFY(history);
        caption = history->windowTitle();
        for (int r = 0; r < history->tDBG->RecordCount(); ++r)
            keys << history->tDBG->Value(r, history->tDBG->FindField(QStringLiteral("KAYITNO"))).toString();
        history->findChild<QAction *>(QStringLiteral("Kapat"))->trigger();
    });
    Action(w, "AKayitGecmisi")->trigger();
    QCOMPARE(caption, QStringLiteral("Kayıt Geçmişi"));
    QVERIFY(!keys.isEmpty());
    // Every listed KAYITNO is C01, though C02 was changed as well, so the history shows the
    // focused record only.
    QCOMPARE(keys.count(QStringLiteral("C01")), keys.size());
    FSDM->DB->eUserCode.clear();
    w->close();
}

// The script host gets the form and record routines in order. A throwing routine does not stop the
// post, and with TASARIMAKTIF 0 no routine runs.
void TstStdDev::scriptEvents()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C01','Mercimek')")));
    RecordingHost host;
    host.failing = QStringLiteral("onRecordBeforePost");
    // The host is a local object: it is set back to null before each return path below, once the
    // window has closed and settled.
    SetScriptHost(&host);
    Shell shell;
    ShowStdForm(FTestListe, omList, false);
    QVERIFY(FTestListe);
    TFTestListe *w = FTestListe;
    Settle();
    QCOMPARE(host.ran, (QStringList{QStringLiteral("onFormBeforeShow"), QStringLiteral("onFormAfterShow")}));
    // A failing routine never stops the post.
    QAbstractItemModel *m = w->Grid()->View()->model();
    QVERIFY(m->setData(m->index(0, 1), QStringLiteral("Ezogelin")));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='C01'")), QStringLiteral("Ezogelin"));
    ws.prompter()->yesNoCancel = {Prompter::Answer::Yes};
    Action(w, "ASil")->trigger();
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM URUN")).toInt(), 0);
    w->close();
    Settle();
    SetScriptHost(nullptr);
    // The first two entries are the show routines checked above. The rest are the post, the delete
    // and the close, in that order.
    QCOMPARE(host.ran.mid(2), (QStringList{QStringLiteral("onRecordBeforePost"), QStringLiteral("onRecordAfterPost"),
                                           QStringLiteral("onRecordBeforeDelete"), QStringLiteral("onRecordAfterDelete"),
                                           QStringLiteral("onFormBeforeClose")}));
    // With the design switched off in the row, no routine runs.
    QVERIFY(Exec(QStringLiteral("UPDATE FORMLAR SET TASARIMAKTIF=0 WHERE FORMADI='FTestListe'")));
    RecordingHost quiet;
    SetScriptHost(&quiet);
    ShowStdForm(FTestListe, omList, false);
    QVERIFY(FTestListe);
    FTestListe->close();
    Settle();
    SetScriptHost(nullptr);
    QVERIFY(quiet.ran.isEmpty());
}

// Closing a window with an unsaved edit asks yes or no. No keeps the window and the edit, and yes
// closes without writing.
void TstStdDev::closingWithoutSaving()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C01','Mercimek')")));
    Shell shell;
    ShowStdForm(FTestUrun, omList, false);
    QVERIFY(FTestUrun);
    TFTestUrun *w = FTestUrun;
    Settle();
    Action(w, "AYenile")->trigger();
    w->EADI->setFocus();
    // insert adds to the stored text, which is enough to put the set in edit, as the next check
    // shows.
    w->EADI->insert(QStringLiteral(" Çorbası"));
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsEdit);
    // "No" keeps the window and the change.
    ws.prompter()->yesNo = {false};
    w->close();
    QVERIFY(w->isVisible());
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsEdit);
    // "Yes" closes without saving.
    ws.prompter()->yesNo = {true};
    w->close();
    Settle();
    QVERIFY(!FindOpenForm(QStringLiteral("FTestUrun")));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='C01'")), QStringLiteral("Mercimek"));
}

// A window that is only a FORMLAR row: a plain grid data window over its table.
void TstStdDev::dynamicList()
{
    // The FORMLAR row alone names the table, filter, columns and order. Of the 100 seeded products
    // five are in G3, and KODU DESC puts U0000083 first among them.
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(100, &err), qPrintable(err));
    QVERIFY(Exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,MAXKAYIT,TASARIMAKTIF,ETABLENAME,EFILTER,"
                                "ECOLUMNS,EORDER) VALUES ('FGrup3','Grup 3 Ürünleri','Üçüncü grup',1000,1,'URUN',"
                                "'GRUP=''G3''','KODU,ADI,FIYAT','KODU DESC')")));
    Shell shell;
    OpenDynamicForm(QStringLiteral("FGrup3"), omList, false);
    // The launcher opens the row as a plain TFStdDev, which is why the cast is to that base type.
    auto *w = qobject_cast<TFStdDev *>(FindOpenForm(QStringLiteral("FGrup3")));
    QVERIFY(w);
    Settle();
    QCOMPARE(w->windowTitle(), QStringLiteral("Grup 3 Ürünleri"));
    QCOMPARE(w->TitleLine(), QStringLiteral("Üçüncü grup"));
    QCOMPARE(w->tDBG->RecordCount(), 5);
    QCOMPARE(w->tDBG->FieldCount(), 3);
    QCOMPARE(w->tDBG->AsString(QStringLiteral("KODU")), QStringLiteral("U0000083"));
    // The count stays at one, so opening the dynamic window writes no FORMLAR row of its own.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM FORMLAR")).toInt(), 1);
    w->close();
}

// Editing in the grid follows the rights: existing rows by the edit right,
// the new row by the add right; the detail grid only with "Detaydan Giriş"
// and within the same rights.
void TstStdDev::gridRights_data()
{
    QTest::addColumn<int>("add");
    QTest::addColumn<int>("edit");
    QTest::addColumn<int>("detailEntry");   // DGIRIS
    QTest::addColumn<bool>("rowsEditable");
    QTest::addColumn<bool>("newRowEditable");
    QTest::addColumn<bool>("detailEditable");
    QTest::newRow("add and edit") << 1 << 1 << 1 << true << true << true;
    QTest::newRow("add only") << 1 << 0 << 1 << false << true << false;
    QTest::newRow("edit only") << 0 << 1 << 1 << true << false << true;
    QTest::newRow("neither") << 0 << 0 << 1 << false << false << false;
    QTest::newRow("detail entry off") << 1 << 1 << 0 << true << true << false;
}

// Checks the cell flags against setData. An existing row needs the edit right (YENILE) and a new
// row the add right (EKLE); detail cells also need DGIRIS 1 and the edit right.
void TstStdDev::gridRights()
{
    QFETCH(int, add);
    QFETCH(int, edit);
    QFETCH(int, detailEntry);
    QFETCH(bool, rowsEditable);
    QFETCH(bool, newRowEditable);
    QFETCH(bool, detailEditable);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C01','Mercimek')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('C01','Acılı',5)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,DBASLIK,MAXKAYIT,TASARIMAKTIF,DETAYTABLO,"
                                "DETAYKEY,MASTERKEY,DGIRIS) VALUES ('FTestListe','Test Listesi','Ürünler','Özellikler',"
                                "1000,1,'OZELLIK','KODU','KODU',%1)").arg(detailEntry)));
    // add and edit fill EKLE and YENILE. DETAY is 1 in every row, so ADetay can always open the
    // detail page.
    QVERIFY(Exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) "
                                "VALUES ('KASA','TEST LİSTESİ',1,%1,%2,0,1,0,0,0,1)").arg(add).arg(edit)));
    Shell shell;
    CoreValues.RightsActive = true;
    FSDM->RightsCode = QStringLiteral("KASA");
    ShowStdForm(FTestListe, omList, false);
    QVERIFY(FTestListe);
    TFStdDev *w = FTestListe;
    Settle();
    QAbstractItemModel *m = w->Grid()->View()->model();
    // An existing row: changed through the grid only with the edit right.
    QCOMPARE(bool(m->flags(m->index(0, 1)) & Qt::ItemIsEditable), rowsEditable);
    QCOMPARE(m->setData(m->index(0, 1), QStringLiteral("Ezogelin")), rowsEditable);
    // A change the grid accepted can leave the row in edit, so it is posted before the lookup
    // reads the stored value.
    if (w->tDBG->GetState() == TDDSet::dsEdit)
        QVERIFY(w->tDBG->Post());
    QCOMPARE(Lookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='C01'")),
             rowsEditable ? QStringLiteral("Ezogelin") : QStringLiteral("Mercimek"));
    QCOMPARE(w->Grid()->Editing(), add || edit);
    // A new row: only with the add right, and then it takes what is typed.
    Action(w, "AEkle")->activate(QAction::Trigger);
    Settle();
    QCOMPARE(w->tDBG->GetState() == TDDSet::dsInsert, newRowEditable);
    if (newRowEditable) {
        const int row = w->tDBG->RecNo();
        QVERIFY(m->flags(m->index(row, 1)) & Qt::ItemIsEditable);
        QVERIFY(m->setData(m->index(row, 0), QStringLiteral("C02")));
        QVERIFY(m->setData(m->index(row, 1), QStringLiteral("Pilav")));
        QVERIFY(w->tDBG->Post());
        QCOMPARE(Lookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='C02'")), QStringLiteral("Pilav"));
        // The row just added is an existing row now.
        QCOMPARE(bool(m->flags(m->index(row, 1)) & Qt::ItemIsEditable), rowsEditable);
    }
    // The insert moved the list to C02. Locate goes back to C01 so the detail page shows Acılı.
    QVERIFY(w->tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("C01")));
    // The detail grid.
    Action(w, "ADetay")->trigger();
    Settle();
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::DetailPage));
    QCOMPARE(w->TDBD->RecordCount(), 1);
    QTableView *dbd = w->findChild<QTableView *>(QStringLiteral("DBD"));
    QAbstractItemModel *dm = dbd->model();
    const int adi = w->TDBD->FindField(QStringLiteral("ADI"));
    QCOMPARE(bool(dm->flags(dm->index(0, adi)) & Qt::ItemIsEditable), detailEditable);
    // Edit triggers depend on DGIRIS and either right, but each cell's flag depends on edit as
    // well. In "add only", add 1 and edit 0 give triggers on, yet ADI is not editable.
    QCOMPARE(dbd->editTriggers() != QAbstractItemView::NoEditTriggers, detailEntry == 1 && (add || edit));
    QCOMPARE(dm->setData(dm->index(0, adi), QStringLiteral("Naneli")), detailEditable);
    if (w->TDBD->GetState() == TDDSet::dsEdit)
        QVERIFY(w->TDBD->Post());
    QCOMPARE(Lookup(QStringLiteral("SELECT ADI FROM OZELLIK WHERE KODU='C01'")),
             detailEditable ? QStringLiteral("Naneli") : QStringLiteral("Acılı"));
    w->close();
    CoreValues.RightsActive = false;
}

// "Kapa&t" of a window opened modally in record mode is a cancel: the opener
// gets Cancel and no key, and nothing is saved.
void TstStdDev::recordModeCancel_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("unchanged") << false;
    QTest::newRow("changed, leaving confirmed") << true;
}

// Kapat in a modal record-mode window returns mrCancel, clears the key and writes nothing. A
// changed record is left only after a yes.
void TstStdDev::recordModeCancel()
{
    QFETCH(bool, changed);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI,FIYAT) VALUES ('C01','Mercimek',60)")));
    Shell shell;
    testenv::OnNextModal([changed, &ws](QWidget *) {
        TFTestUrun *w = FTestUrun;
        if (changed) {
            w->EADI->setFocus();
            w->EADI->selectAll();
            QTest::keyClicks(w->EADI, QStringLiteral("Ezogelin"));
            // The yes is queued before Kapat, for the question about leaving unsaved changes.
            ws.prompter()->yesNo = {true};
        }
        Action(w, "Kapat")->trigger();
    });
    // A value set in advance, so an empty key afterwards shows that Kapat cleared it.
    SelectionKey = QStringLiteral("eski");
    QCOMPARE(ShowStdForm(FTestUrun, omRecord, true, QStringLiteral("KODU='C01'")), int(mrCancel));
    QVERIFY(SelectionKey.isEmpty());
    QCOMPARE(Lookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='C01'")), QStringLiteral("Mercimek"));
}

// "Satyr Sil" deletes the selected record-detail rows after asking; each row
// is locked and read again first, and when another workstation changed or
// deleted one of them nothing is deleted.
void TstStdDev::recordDetailRowsDeleted_data()
{
    // The first two rows in OZELLIKID order, Acılı and Limonlu, are the ones chosen. A clean
    // delete leaves Naneli. A change elsewhere stops the whole delete, and a row deleted elsewhere
    // is missing only because of the other workstation.
    QTest::addColumn<QString>("elsewhere");   // what the other workstation does first
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("message");
    const QStringList all{QStringLiteral("Acılı"), QStringLiteral("Limonlu"), QStringLiteral("Naneli")};
    QTest::newRow("deleted") << QString() << true << QStringList{QStringLiteral("Naneli")} << QString();
    QTest::newRow("answered no") << QString() << false << all << QString();
    QTest::newRow("changed on another workstation")
        << QStringLiteral("UPDATE OZELLIK SET FIYATI=7 WHERE ADI='Limonlu'") << true << all
        << recordops::ChangedRowsText();
    QTest::newRow("deleted on another workstation")
        << QStringLiteral("DELETE FROM OZELLIK WHERE ADI='Acılı'") << true
        << QStringList{QStringLiteral("Limonlu"), QStringLiteral("Naneli")} << recordops::ChangedRowsText();
}

void TstStdDev::recordDetailRowsDeleted()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, answer);
    QFETCH(QStringList, left);
    QFETCH(QString, message);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C01','Mercimek')")));
    for (const char *name : {"Acılı", "Limonlu", "Naneli"})
        QVERIFY(Exec(QStringLiteral("INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('C01','%1',0)").arg(QString::fromUtf8(name))));
    // KAYITSAYFASIAKTIF 1 gives the window a record page that holds the record-detail grid
    // cxStdRGrid.
    QVERIFY(Exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,MAXKAYIT,TASARIMAKTIF,KAYITSAYFASIAKTIF) "
                                "VALUES ('FTestSecenek','Test Seçenek','Ürünler',1000,1,1)")));
    Shell shell;
    ShowStdForm(FTestSecenek, omList, false);
    QVERIFY(FTestSecenek);
    TFTestSecenek *w = FTestSecenek;
    Settle();
    Action(w, "AYenile")->trigger();
    Settle();
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::RecordPage));
    QVERIFY(w->findChild<QWidget *>(QStringLiteral("cxStdRGrid"))->isVisibleTo(w));
    QCOMPARE(w->RecordDetailSet(), w->Options);
    QCOMPARE(w->Options->RecordCount(), 3);
    // The first two rows chosen.
    w->RDBD->selectionModel()->select(w->RDBD->model()->index(0, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->RDBD->selectionModel()->select(w->RDBD->model()->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    if (!elsewhere.isEmpty()) {
        // A second connection with the same connection string stands for another workstation. It
        // lives only in this block, so it is closed before the delete runs.
        TRivuvezDB other;
        other.SetConnectionString(FSDM->DB->ConnectionString());
        QString err;
        QVERIFY2(other.Execute(elsewhere, &err), qPrintable(err));
    }
    ws.prompter()->clear();
    ws.prompter()->yesNo = {answer};
    w->ARecSatirSil->trigger();
    // The first thing said is the question, whatever the answer and whatever happened elsewhere.
    QCOMPARE(ws.prompter()->said.front().text, QStringLiteral("Seçili Satır Silinecektir ; Emin misiniz ?"));
    QCOMPARE(ws.prompter()->lastMessage(), message);
    QStringList stored;
    // A separate data set reads what is stored, in insert order, to compare with what the grid
    // holds.
    TDDSet q(FSDM->DB);
    q.CommandText = QStringLiteral("SELECT ADI FROM OZELLIK ORDER BY OZELLIKID");
    QString err;
    QVERIFY2(q.Open(&err), qPrintable(err));
    for (int r = 0; r < q.RecordCount(); ++r)
        stored << q.Value(r, 0).toString();
    QCOMPARE(stored, left);
    // The grid shows what is stored.
    QStringList shown;
    for (int r = 0; r < w->Options->RecordCount(); ++r)
        shown << w->Options->Value(r, w->Options->FindField(QStringLiteral("ADI"))).toString();
    QCOMPARE(shown, left);
    w->close();
}

// The detail page's row handlers: a new row takes the master's key, a copy,
// leaving the grid with a change asks to save, the selected rows deleted
// after the count question; none of it without "Detaydan Giriş".
void TstStdDev::detailRowHandlers()
{
    // The detail page's handlers work on TDBD: add, copy and delete selected rows, plus the save
    // question on leaving. With DGIRIS 0 the add is refused with a message.
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C01','Mercimek')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('C01','Acılı',5)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,DBASLIK,MAXKAYIT,TASARIMAKTIF,DETAYTABLO,"
                                "DETAYKEY,MASTERKEY,DGIRIS) VALUES ('FTestListe','Test Listesi','Ürünler','Özellikler',"
                                "1000,1,'OZELLIK','KODU','KODU',1)")));
    Shell shell;
    ShowStdForm(FTestListe, omList, false);
    TFTestListe *w = FTestListe;
    Settle();
    Action(w, "ADetay")->trigger();
    Settle();
    const auto count = [] { return Lookup(QStringLiteral("SELECT COUNT(*) FROM OZELLIK WHERE KODU='C01'")).toInt(); };
    // A new row, left with a change: asked, saved on yes. It starts in its
    // first column that takes a value (not the key the engine numbers).
    QTableView *dbd = w->findChild<QTableView *>(QStringLiteral("DBD"));
    // The new detail row takes KODU C01 from the master row through DETAYKEY and MASTERKEY.
    w->BtnDEkleClick();
    QCOMPARE(w->TDBD->GetState(), TDDSet::dsInsert);
    QCOMPARE(w->TDBD->AsString(QStringLiteral("KODU")), QStringLiteral("C01"));
    const QModelIndex at = dbd->currentIndex();
    QCOMPARE(at.row(), w->TDBD->RecNo());
    // The current cell is visible and editable, so typing starts in a column that takes a value.
    QVERIFY(!dbd->isColumnHidden(at.column()));
    QVERIFY(dbd->model()->flags(at) & Qt::ItemIsEditable);
    w->TDBD->SetValue(QStringLiteral("ADI"), QStringLiteral("Limonlu"));
    ws.prompter()->yesNo = {true};
    ws.prompter()->said.clear();
    // Leaving the grid with an unsaved row asks to save. The queued yes posts it, which brings the
    // count to two.
    w->DBDExit();
    QCOMPARE(ws.prompter()->said.front().text, QStringLiteral("Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?"));
    QCOMPARE(w->TDBD->GetState(), TDDSet::dsBrowse);
    QCOMPARE(count(), 2);
    // A copy of the current row.
    w->BtnDCogaltClick();
    QCOMPARE(w->TDBD->GetState(), TDDSet::dsInsert);
    QCOMPARE(w->TDBD->AsString(QStringLiteral("ADI")), QStringLiteral("Limonlu"));
    QVERIFY(w->TDBD->Post());
    QCOMPARE(count(), 3);
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM OZELLIK WHERE ADI='Limonlu'")).toInt(), 2);
    // Two rows chosen: one question with the count, then both gone.
    dbd->selectionModel()->clearSelection();
    // Rows 1 and 2 are the two Limonlu rows, so after the yes only Acılı is left.
    for (int r : {1, 2})
        dbd->selectionModel()->select(dbd->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ws.prompter()->clear();
    ws.prompter()->yesNoCancel = {Prompter::Answer::Yes};
    w->BtnDSilClick();
    QCOMPARE(ws.prompter()->said.front().text, QStringLiteral("2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
    QCOMPARE(count(), 1);
    QCOMPARE(Lookup(QStringLiteral("SELECT ADI FROM OZELLIK WHERE KODU='C01'")), QStringLiteral("Acılı"));
    w->close();

    // Without "Detaydan Giriş" the handlers refuse.
    QVERIFY(Exec(QStringLiteral("UPDATE FORMLAR SET DGIRIS=0 WHERE FORMADI='FTestListe'")));
    ShowStdForm(FTestListe, omList, false);
    // w is taken again from FTestListe after the second launch, because the first window was
    // closed.
    w = FTestListe;
    Settle();
    Action(w, "ADetay")->trigger();
    Settle();
    ws.prompter()->clear();
    w->BtnDEkleClick();
    QCOMPARE(w->TDBD->GetState(), TDDSet::dsBrowse);
    QVERIFY(ws.prompter()->lastMessage().contains(QStringLiteral("Detaydan Giriş")));
    w->close();
}

// Entering the record-detail grid while the list's row is new saves that row
// first (its detail rows need it).
void TstStdDev::recordDetailGridPostsNewRow()
{
    // A new list row that is not yet saved is posted when the record-detail grid gets focus, so
    // its detail rows can refer to it.
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,MAXKAYIT,TASARIMAKTIF,KAYITSAYFASIAKTIF) "
                                "VALUES ('FTestSecenek','Test Seçenek','Ürünler',1000,1,1)")));
    Shell shell;
    ShowStdForm(FTestSecenek, omList, false);
    TFTestSecenek *w = FTestSecenek;
    Settle();
    Action(w, "AEkle")->trigger();
    Settle();
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsInsert);
    w->tDBG->SetValue(QStringLiteral("KODU"), QStringLiteral("C05"));
    w->tDBG->SetValue(QStringLiteral("ADI"), QStringLiteral("Tarhana"));
    // A focus-in event sent straight to RDBD stands for the user entering the grid.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w->RDBD, &in);
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsBrowse);
    QCOMPARE(Lookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='C05'")), QStringLiteral("Tarhana"));
    w->close();
}

// "&Sil" of the list deletes all or nothing: a row changed on another
// workstation since it was read stops it, and the list shows the stored rows.
void TstStdDev::deleteRefusedWhenChangedElsewhere()
{
    // Deletes all selected rows or none. U0000002 is changed on a second connection before the
    // delete, so nothing goes, the stored-changes message is shown, and the list holds the stored
    // price 99.
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(5, &err), qPrintable(err));
    Shell shell;
    ShowStdForm(FTestListe, omList, false);
    TFTestListe *w = FTestListe;
    Settle();
    QTableView *view = w->Grid()->View();
    view->selectionModel()->select(QItemSelection(view->model()->index(1, 0), view->model()->index(2, 0)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    {
        TRivuvezDB other;
        other.SetConnectionString(FSDM->DB->ConnectionString());
        QVERIFY2(other.Execute(QStringLiteral("UPDATE URUN SET FIYAT=99 WHERE KODU='U0000002'"), &err), qPrintable(err));
    }
    ws.prompter()->clear();
    ws.prompter()->yesNoCancel = {Prompter::Answer::Yes};
    Action(w, "ASil")->trigger();
    QCOMPARE(ws.prompter()->lastMessage(), recordops::ChangedRowsText());
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM URUN")).toInt(), 5);
    QCOMPARE(w->tDBG->RecordCount(), 5);
    QVERIFY(w->tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("U0000002")));
    QCOMPARE(w->tDBG->AsFloat(QStringLiteral("FIYAT")), 99.0);
    w->close();
}

// The grid windows speak Turkish: the group box, the filter bar, the column
// chooser, the search boxes of the record-detail and detail grids and the
// sizes of the bar "Standart".
void TstStdDev::turkishCaptions()
{
    // Checks the Turkish captions of the grid's widgets, the column chooser's items, the detail
    // search and the two sizes of the Standart bar.
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C01','Mercimek')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('C01','Acılı',5)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('C01','Limonlu',0)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,DBASLIK,MAXKAYIT,TASARIMAKTIF,DETAYTABLO,"
                                "DETAYKEY,MASTERKEY) VALUES ('FTestListe','Test Listesi','Ürünler','Özellikler',"
                                "1000,1,'OZELLIK','KODU','KODU')")));
    Shell shell;
    ShowStdForm(FTestListe, omList, false);
    TFTestListe *w = FTestListe;
    Settle();
    TStdGrid *grid = w->Grid();
    QCOMPARE(grid->findChild<QLabel *>(QStringLiteral("GroupHint"))->text(), QStringLiteral("Gruplama Alanı"));
    QCOMPARE(grid->findChild<QToolButton *>(QStringLiteral("FilterBoxApply"))->text(), QStringLiteral("Filtreyi Uygula"));
    w->AGFilitre->trigger();
    QVERIFY(grid->FilterBoxShown());
    QCOMPARE(grid->FilterBoxText(), QStringLiteral("Filter Boş"));
    auto *chooser = grid->findChild<QToolButton *>(QStringLiteral("BandChooser"));
    QCOMPARE(chooser->toolTip(), QStringLiteral("Kolonları Açıp Kapamak İçin Buraya Tıklayın"));
    QVERIFY(chooser->isVisibleTo(w));
    // The chooser's items show and hide the columns.
    QMenu *columns = grid->ColumnChooserMenu();
    QAction *name = columns->findChild<QAction *>(QStringLiteral("ADI"));
    QVERIFY(name && name->isChecked());
    name->setChecked(false);
    QVERIFY(grid->View()->isColumnHidden(1));
    name = grid->ColumnChooserMenu()->findChild<QAction *>(QStringLiteral("ADI"));
    QVERIFY(!name->isChecked());
    name->setChecked(true);
    QVERIFY(!grid->View()->isColumnHidden(1));
    QCOMPARE(w->RDBDSearch->placeholderText(), QStringLiteral("Aramak İçin Burayı Kullanınız"));
    QCOMPARE(w->DBDSearch->placeholderText(), QStringLiteral("Aramak İçin Buraya Yazınız"));
    // The detail search shows the rows read that hold the text.
    Action(w, "ADetay")->trigger();
    Settle();
    QTableView *dbd = w->findChild<QTableView *>(QStringLiteral("DBD"));
    QCOMPARE(w->TDBD->RecordCount(), 2);
    // "LİM" matches Limonlu but not Acılı, so row 0 is hidden and row 1 stays. Clearing the text
    // shows every row again.
    w->DBDSearch->setText(QStringLiteral("LİM"));
    QVERIFY(dbd->isRowHidden(0));
    QVERIFY(!dbd->isRowHidden(1));
    w->DBDSearch->clear();
    QVERIFY(!dbd->isRowHidden(0));
    // The bar's sizes.
    QCOMPARE(w->BMBarSmlStd->windowTitle(), QStringLiteral("Standart (Küçük)"));
    QCOMPARE(w->ABarBuyuk->text(), QStringLiteral("Standart (Büyük)"));
    QCOMPARE(w->ABarKucuk->text(), QStringLiteral("Standart (Küçük)"));
    // Each size action sets the bar's title and its button style: text under the icon for Büyük,
    // beside it for Küçük.
    w->ABarBuyuk->trigger();
    QCOMPARE(w->BMBarSmlStd->windowTitle(), QStringLiteral("Standart (Büyük)"));
    QCOMPARE(w->BMBarSmlStd->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    w->ABarKucuk->trigger();
    QCOMPARE(w->BMBarSmlStd->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    w->close();
}

// QTEST_MAIN makes a full QApplication, which the windows shown in these tests need.
QTEST_MAIN(TstStdDev)
#include "tst_stddev.moc"
