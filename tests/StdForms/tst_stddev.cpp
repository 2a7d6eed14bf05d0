// The grid data window on the screen (offscreen), on both engines: the first
// opening and its FORMLAR row, the filter strip and sorting turned into SQL,
// reading on as the grid scrolls, the opening modes of the launchers (list,
// record, new record, selection), editing in the grid, rights on the
// actions, the label editor, tabs and the keys.
#include "FormLauncher.h"
#include "MainFrame.h"
#include "ModalDriver.h"
#include "ProductRows.h"
#include "Prompter.h"
#include "ScriptHost.h"
#include "StdForms.h"
#include "StdGrid.h"
#include "TFSDM.h"
#include "TFStdDev.h"
#include "TestEnv.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

// A product list that edits in its grid.
class TFTestListe : public TFStdDev
{
    Q_OBJECT
public:
    // Sets up a list over URUN that has no record page, so firstOpening and editingInTheGrid edit
    // its rows directly in the grid. The column order sets the filter editor indexes the tests
    // use: 0 KODU, 1 ADI, 2 FIYAT, 3 GRUPADI.
    explicit TFTestListe(QWidget *parent = nullptr) : TFStdDev(parent)
    {
        // Becomes the title line and the LBASLIK of the FORMLAR row written on first opening. The
        // USERD row in rightsOnActions names this title in capitals ('TEST LİSTESİ').
        setWindowTitle(QStringLiteral("Test Listesi"));
        tDBG->eTableName = QStringLiteral("URUN");
        // Gives "ORDER BY KODU" in the command text. Clicking a column title replaces it, for
        // example with "FIYAT" or "FIYAT DESC".
        tDBG->eOrder = QStringLiteral("KODU");
        // The last column reads GRUPADI through a lookup from URUNGRUP, joining GRUP to KODU. That
        // field is not in URUN, so sortByColumnTitle expects a click on its title to leave the
        // order unchanged.
        SetColumns({{QStringLiteral("KODU"), QStringLiteral("Kodu"), 100, QString(), std::nullopt},
                    {QStringLiteral("ADI"), QStringLiteral("Adı"), 200, QString(), std::nullopt},
                    {QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), 80, QString(), std::nullopt},
                    {QStringLiteral("GRUPADI"), QStringLiteral("Grup"), 100, QString(),
                     gridfilter::Lookup{QStringLiteral("GRUP"), QStringLiteral("KODU"), QStringLiteral("URUNGRUP"),
                                        QStringLiteral("ADI")}}});
    }
};

// A product window with a record page.
class TFTestUrun : public TFStdDev
{
    Q_OBJECT
public:
    // Sets up a product window whose record page holds a caption label and two line edits. Each
    // edit is bound to a column by its "dataField" property.
    explicit TFTestUrun(QWidget *parent = nullptr) : TFStdDev(parent)
    {
        setWindowTitle(QStringLiteral("Test Ürün"));
        tDBG->eTableName = QStringLiteral("URUN");
        tDBG->eOrder = QStringLiteral("KODU");
        // The page is built without a parent and then handed to AdoptRecordPage. That call is what
        // gives the window a record page for AYenile, AGor and the record modes to switch to.
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *label = new QLabel(QStringLiteral("Adı"), content);
        // labelEditor finds the label by this object name. The stored caption is saved under the
        // same name in FORMLAR.ETIKETLER, as "Label1=…;".
        label->setObjectName(QStringLiteral("Label1"));
        layout->addWidget(label);
        EKODU = new QLineEdit(content);
        EKODU->setObjectName(QStringLiteral("EKODU"));
        // recordModeSaves relies on this binding: with KODU='C01', the edit shows the ADI value
        // "Mercimek".
        EKODU->setProperty("dataField", QStringLiteral("KODU"));
        layout->addWidget(EKODU);
        EADI = new QLineEdit(content);
        EADI->setObjectName(QStringLiteral("EADI"));
        EADI->setProperty("dataField", QStringLiteral("ADI"));
        layout->addWidget(EADI);
        AdoptRecordPage(content);
    }
    // Public so the modal callbacks can type into the edits and read them back.
    QLineEdit *EKODU = nullptr;
    QLineEdit *EADI = nullptr;
};

// The launchers take these pointers by reference and fill them with the window they open; the
// window gets the object name "FTestListe", which firstOpening checks. A QPointer clears itself
// when its widget is destroyed. That is why labelEditor flushes deferred deletes before opening
// the window again.
QPointer<TFTestListe> FTestListe;
QPointer<TFTestUrun> FTestUrun;

namespace {

// A script host that records the routines the window runs; one of them fails.
class RecordingHost : public ScriptHost
{
public:
    // Accepts every form, so the window goes on to run its event routines through RunFormEvent.
    bool PrepareForm(QObject *, QObject *) override { return true; }
    // Records every routine name. It throws SqlError only for the one named in failing, so
    // scriptEvents can check that a throwing onRecordBeforePost still lets the post and
    // onRecordAfterPost go ahead.
    bool RunFormEvent(QObject *, const QString &routine) override
    {
        // Recorded before the throw, so the failing routine still shows up in the expected
        // sequence.
        ran << routine;
        if (routine == failing)
            throw SqlError(QStringLiteral("betik hatası"));
        return true;
    }
    void ReleaseForm(QObject *) override {}
    QStringList ran;
    QString failing;
};

// Each test builds one of these after starting its workspace. It installs a shown main frame and
// resets the shared globals: tabbed windows on, rights off, user level 7. A test such as
// rightsOnActions changes a global only after the Shell exists.
struct Shell {
    TMainFrame frame;
    Shell()
    {
        // The frame is a member, so it is still alive when the destructor body clears the main
        // form. Members are destroyed only after that body runs.
        SetMainForm(&frame);
        frame.show();
        TabbedWindows = true;
        RightsActive = false;
        UserLevel = 7;
    }
    ~Shell() { SetMainForm(nullptr); }
};

// Runs one statement on the workspace database. On failure it prints the driver's error next to
// the SQL, so a failing QVERIFY(Exec(...)) shows why it failed.
bool Exec(const QString &sql)
{
    QString err;
    if (FSDM->DB->Execute(sql, &err))
        return true;
    qWarning("%s / %s", qPrintable(err), qPrintable(sql));
    return false;
}

QString Lookup(const QString &sql)
{
    return SQLLookup(sql);
}

// Runs five rounds of event processing, so work posted while handling earlier events has run
// before the checks. That work includes refreshing after a filter, reading on after a scroll, and
// deleting a closed window.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Types into the filter editor of a column and presses Return to apply it. A failing QVERIFY here
// returns only from this helper, not from the calling test.
void TypeFilter(TStdGrid *grid, int column, const QString &text)
{
    QLineEdit *e = grid->FilterEditor(column);
    QVERIFY(e);
    e->setText(text);
    QTest::keyClick(e, Qt::Key_Return);
    Settle();
}

// Finds an action by object name and returns null if there is none. Callers use the result
// directly, so a wrong name crashes the test instead of failing it.
QAction *Action(QWidget *w, const char *name)
{
    return w->findChild<QAction *>(QLatin1String(name));
}

}  // namespace

class TstStdDev : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once for the whole run, before any test opens a window by class or by FORMLAR row.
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
};

// With 3000 seeded rows, the first opening uses the default limit of 1000 rows and writes the
// form's FORMLAR row. The grid holds only one page (PageSize rows), yet the counter reads "1 /
// 1000".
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
    QCOMPARE(w->tDBG->CommandText, QStringLiteral("SELECT TOP 1000  * FROM [URUN] ORDER BY KODU "));
    QCOMPARE(w->Grid()->View()->model()->rowCount(), w->tDBG->PageSize);
    QCOMPARE(w->RecordCounter(), QStringLiteral("1 / 1000"));
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("mnuRecInfo"))->text(), QStringLiteral("1 / 1000"));
    QCOMPARE(Lookup(QStringLiteral("SELECT LBASLIK FROM FORMLAR WHERE FORMADI='FTestListe'")), QStringLiteral("Test Listesi"));
    QCOMPARE(Lookup(QStringLiteral("SELECT TASARIMAKTIF FROM FORMLAR WHERE FORMADI='FTestListe'")).toInt(), 1);
    QCOMPARE(Lookup(QStringLiteral("SELECT ETABLENAME FROM FORMLAR WHERE FORMADI='FTestListe'")), QStringLiteral("URUN"));
    // No record page of its own: records are changed in the grid.
    QVERIFY(!w->HasRecordPage());
    // There is no detail page either, because no FORMLAR row names a detail table; detailPage
    // supplies one.
    QVERIFY(!w->HasDetailPage());
    QVERIFY(w->Grid()->Editing());
    QCOMPARE(w->Grid()->View()->model()->index(0, 0).data().toString(), QStringLiteral("U0000001"));
    w->close();
    Settle();
    // The window is gone after close and Settle, so closing also unregisters it as an open form.
    QVERIFY(!FindOpenForm(QStringLiteral("FTestListe")));
}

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

    // "U000001" becomes a prefix LIKE. Among eight-character codes it matches U0000010 through
    // U0000019, which gives 10 rows. U0000001 does not match, because its seventh character is
    // '0'. Any filter also drops the TOP limit.
    TypeFilter(grid, 0, QStringLiteral("U000001"));
    QVERIFY(w->tDBG->eTop.isEmpty());
    QCOMPARE(w->tDBG->CommandText,
             QStringLiteral("SELECT  * FROM [URUN] WHERE ( ( (KODU  LIKE  'U000001%')) ) ORDER BY KODU "));
    QCOMPARE(w->tDBG->RecordCount(), 10);
    QCOMPARE(w->RecordCounter(), QStringLiteral("1 / 10"));

    // A typed quote is a value: nothing is found and nothing fails.
    ws.prompter()->said.clear();
    // The whole string is used as one value, so no row matches and the prompter records no error
    // message.
    TypeFilter(grid, 1, QStringLiteral("' OR '1'='1"));
    QVERIFY(w->tDBG->Active());
    QCOMPARE(w->tDBG->RecordCount(), 0);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('\n'))));

    // A price that is not a number gives no condition and marks its editor.
    TypeFilter(grid, 1, QString());
    TypeFilter(grid, 2, QStringLiteral("abc"));
    QVERIFY(grid->FilterEditor(2)->property("invalid").toBool());
    QCOMPARE(w->tDBG->RecordCount(), 10);
    // A leading comparison operator is kept, and the number is quoted as a value: " (FIYAT >=
    // '400')".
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
    // "%" on ADI matches all 5000 rows and removes the limit. Only one page is read at first,
    // while the counter already shows the total as "1 / 5000".
    TypeFilter(w->Grid(), 1, QStringLiteral("%"));   // every row, no limit
    QVERIFY(w->tDBG->eTop.isEmpty());
    QCOMPARE(w->tDBG->RecordCount(), w->tDBG->PageSize);
    QCOMPARE(w->RecordCounter(), QStringLiteral("1 / 5000"));
    QTableView *view = w->Grid()->View();
    view->scrollToBottom();
    Settle();
    const int afterScroll = w->tDBG->RecordCount();
    // Scrolling to the bottom of the first page reads at least one more page, but not all 5000
    // rows.
    QVERIFY2(afterScroll > w->tDBG->PageSize, qPrintable(QString::number(afterScroll)));
    QVERIFY(afterScroll < 5000);
    // "Son Kayıt" (End) reads the rest.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    Settle();
    QCOMPARE(w->tDBG->RecordCount(), 5000);
    // RecNo and the view row are zero-based, so the last of 5000 rows is 4999. The counter is
    // one-based, giving "5000 / 5000".
    QCOMPARE(w->tDBG->RecNo(), 4999);
    QCOMPARE(view->currentIndex().row(), 4999);
    QCOMPARE(w->RecordCounter(), QStringLiteral("5000 / 5000"));
    w->close();
}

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
    // Clicks 10 pixels inside the left edge of a section, halfway down the header, then settles so
    // the new order is queried.
    const auto click = [header](int section) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 10, header->height() / 2));
        Settle();
    };
    click(2);
    QCOMPARE(w->tDBG->eOrder, QStringLiteral("FIYAT"));
    QVERIFY(w->tDBG->CommandText.endsWith(QStringLiteral("ORDER BY FIYAT ")));
    // The first click sorts FIYAT ascending, and the cheapest of the 300 seeded products costs
    // 1.5. The second click sorts descending, giving 300.5.
    QCOMPARE(w->tDBG->AsFloat(QStringLiteral("FIYAT")), 1.5);
    click(2);
    QCOMPARE(w->tDBG->eOrder, QStringLiteral("FIYAT DESC"));
    QCOMPARE(w->tDBG->AsFloat(QStringLiteral("FIYAT")), 300.5);
    // A column from another table leaves the order as it was.
    click(3);
    QCOMPARE(w->tDBG->eOrder, QStringLiteral("FIYAT DESC"));
    w->close();
}

void TstStdDev::recordModeSaves()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI,FIYAT) VALUES ('C01','Mercimek',60)")));
    // The DBASLIK ':ADI kartı' is a record title. ":ADI" is replaced with the current row's ADI,
    // so the modal expects "Mercimek kartı".
    QVERIFY(Exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,KBASLIK,DBASLIK,MAXKAYIT,TASARIMAKTIF) "
                                "VALUES ('FTestUrun','Test Ürün','Ürünler','Ürün Kaydı',':ADI kartı',1000,1)")));
    Shell shell;
    bool seen = false;
    // Runs when the record window opens modally. It checks the window opened on the record page in
    // edit state, replaces the name by selecting all and typing, and saves. Saving ends the modal
    // with mrOk.
    testenv::OnNextModal([&seen](QWidget *) {
        TFTestUrun *w = FTestUrun;
        seen = w && w->CurrentPage() == TStdDataWindow::RecordPage && w->TitleLine() == QStringLiteral("Mercimek kartı") &&
               w->EADI->text() == QStringLiteral("Mercimek") && w->tDBG->GetState() == TDDSet::dsEdit;
        w->EADI->setFocus();
        w->EADI->selectAll();
        QTest::keyClicks(w->EADI, QStringLiteral("Ezogelin"));
        Action(w, "AKaydet")->trigger();
    });
    // Cleared so that "C01" can only come from this save, which puts the saved row's KODU in
    // SelectionKey.
    SelectionKey.clear();
    QCOMPARE(ShowStdForm(FTestUrun, omRecord, true, QStringLiteral("KODU='C01'")), int(mrOk));
    QVERIFY(seen);
    QCOMPARE(SelectionKey, QStringLiteral("C01"));
    QCOMPARE(Lookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='C01'")), QStringLiteral("Ezogelin"));
}

void TstStdDev::newRecordMode()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    Shell shell;
    bool seen = false;
    testenv::OnNextModal([&seen](QWidget *) {
        TFTestUrun *w = FTestUrun;
        // New-record mode opens the record page already in insert state.
        seen = w && w->CurrentPage() == TStdDataWindow::RecordPage && w->tDBG->GetState() == TDDSet::dsInsert;
        QTest::keyClicks(w->EKODU, QStringLiteral("K9"));
        w->EADI->setFocus();
        // insert() edits the field the way typing does.
        w->EADI->insert(QStringLiteral("Şalgam"));   // as typed
        Action(w, "AKaydet")->trigger();
    });
    QCOMPARE(ShowStdForm(FTestUrun, omNewRecord, true), int(mrOk));
    QVERIFY(seen);
    QCOMPARE(SelectionKey, QStringLiteral("K9"));
    QCOMPARE(Lookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='K9'")), QStringLiteral("Şalgam"));
}

void TstStdDev::selectionMode_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("key");
    // "U000000%" matches U0000001 through U0000009 of the 50 seeded rows, so the chosen key is the
    // first row, U0000001. "1=0" matches nothing, so choosing gives an empty key.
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
        // ASec stays enabled on an empty list, and choosing there still returns mrChosen. A
        // failing QVERIFY here returns only from the callback.
        QVERIFY(Action(FTestListe, "ASec")->isEnabled());
        Action(FTestListe, "ASec")->trigger();
    });
    // Preset so that both rows show SelectionKey being overwritten, including with an empty key.
    SelectionKey = QStringLiteral("eski");
    QCOMPARE(ShowSelectForm(FTestListe, filter), int(mrChosen));
    QCOMPARE(SelectionKey, key);
}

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
    // Without a record page, adding opens a new row at the end of the grid in insert state. With
    // 20 seeded rows the counter becomes "21 / 21".
    Action(w, "AEkle")->trigger();
    Settle();
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsInsert);
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::ListPage));
    QAbstractItemModel *m = w->Grid()->View()->model();
    const int row = w->tDBG->RecNo();
    QCOMPARE(w->Grid()->View()->currentIndex().row(), row);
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

void TstStdDev::rightsOnActions()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(20, &err), qPrintable(err));
    // Grants rights to the code KASA on the form titled 'TEST LİSTESİ', with each column of the
    // USERD row turning one kind of action on (1) or off (0).
    QVERIFY(Exec(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,RAPOR,DETAY) "
                                "VALUES ('KASA','TEST LİSTESİ',1,0,1,0,1,0,0,0,0)")));
    Shell shell;
    // Set after the Shell, because the Shell's constructor turns rights off.
    RightsActive = true;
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
    // RightsActive is a global, so it is turned back off before the test ends.
    RightsActive = false;
}

void TstStdDev::labelEditor()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C01','Mercimek')")));
    Shell shell;
    ShowStdForm(FTestUrun, omRecord, false, QStringLiteral("KODU='C01'"));
    QVERIFY(FTestUrun);
    auto *label = FTestUrun->findChild<QLabel *>(QStringLiteral("Label1"));
    // Queues the answer the prompter gives when the double-click asks for a new label caption.
    ws.prompter()->inputs = {QStringLiteral("Ürün Adı")};
    QTest::mouseDClick(label, Qt::LeftButton);
    QCOMPARE(label->text(), QStringLiteral("Ürün Adı"));
    QCOMPARE(Lookup(QStringLiteral("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI='FTestUrun'")), QStringLiteral("Label1=Ürün Adı;"));
    // The record-mode window is in edit state. Cancelling first stops close() from asking about
    // unsaved changes, as it does in closingWithoutSaving.
    FTestUrun->tDBG->Cancel();
    FTestUrun->close();
    Settle();
    // Destroys the closed window, which also clears FTestUrun. The caption checked next therefore
    // comes from a newly built window that reads ETIKETLER.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Opened again, the label has its stored caption.
    ShowStdForm(FTestUrun, omRecord, false, QStringLiteral("KODU='C01'"));
    QVERIFY(FTestUrun);
    QCOMPARE(FTestUrun->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("Ürün Adı"));
    FTestUrun->tDBG->Cancel();
    FTestUrun->close();
}

void TstStdDev::tabsFromTheRow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(200, &err), qPrintable(err));
    // TABALAN names the column the tabs filter on, and TABS lists one value per line. The tab bar
    // shows three tabs for the two values. MAXKAYIT 50 becomes eTop "50".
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
    QCOMPARE(w->tDBG->eTop, QStringLiteral("50"));
    tabs->setCurrentIndex(1);
    Settle();
    // Tab 1 filters on its value, GRUP='G3', and lifts the limit. That gives 10 of the 200 seeded
    // rows. Going back to tab 0 brings back the limit of 50.
    QCOMPARE(w->tDBG->eFilterUser, QStringLiteral("GRUP='G3'"));
    QVERIFY(w->tDBG->eTop.isEmpty());
    QCOMPARE(w->tDBG->RecordCount(), 10);
    tabs->setCurrentIndex(0);
    Settle();
    QCOMPARE(w->tDBG->eTop, QStringLiteral("50"));
    w->close();
}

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
    // AYenile on a window that has a record page opens the current row on that page in edit state.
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
    // AGor opens the record page without editing, so here Esc takes the window back to the list. A
    // second Esc closes it.
    Action(w, "AGor")->trigger();
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::RecordPage));
    QTest::keyClick(w, Qt::Key_Escape);
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::ListPage));
    QTest::keyClick(w, Qt::Key_Escape);
    Settle();
    QVERIFY(!FindOpenForm(QStringLiteral("FTestUrun")));
}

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
    // Selects grid rows 1 and 2, which are U0000002 and U0000003, as whole rows.
    view->selectionModel()->select(QItemSelection(view->model()->index(1, 0), view->model()->index(2, 0)),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Queues a "Yes" for the three-way question. The question text gives the number of selected
    // rows.
    ws.prompter()->yesNoCancel = {Prompter::Answer::Yes};
    ws.prompter()->said.clear();
    Action(w, "ASil")->trigger();
    QStringList asked;
    for (const auto &s : ws.prompter()->said)
        if (s.what == QLatin1String("question3"))
            asked << s.text;
    QCOMPARE(asked, QStringList{QStringLiteral("2 Adet Seçili Kayıt Silinecektir. Emin misiniz ? ")});
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM URUN")).toInt(), 8);
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM URUN WHERE KODU IN ('U0000002','U0000003')")).toInt(), 0);
    QCOMPARE(w->tDBG->RecordCount(), 8);
    w->close();
}

void TstStdDev::detailPage()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C01','Mercimek')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C02','Ezogelin')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('C01','Acılı',5)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('C01','Limonlu',0)")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO OZELLIK (KODU,ADI,FIYATI) VALUES ('C02','Naneli',0)")));
    // DETAYTABLO, DETAYKEY and MASTERKEY join OZELLIK.KODU to URUN.KODU. C01 has two detail rows
    // and C02 has one. DBASLIK fills ":ADI" from the current master row.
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
    QCOMPARE(w->TDBD->RecordCount(), 2);
    QCOMPARE(w->TitleLine(), QStringLiteral("Mercimek özellikleri"));
    // Moving to the next master row while on the detail page reloads the detail rows and the
    // title.
    Action(w, "ASonraki")->trigger();
    Settle();
    QCOMPARE(w->tDBG->AsString(QStringLiteral("KODU")), QStringLiteral("C02"));
    QCOMPARE(w->TDBD->RecordCount(), 1);
    QCOMPARE(w->TitleLine(), QStringLiteral("Ezogelin özellikleri"));
    Action(w, "ADgeri")->trigger();
    QCOMPARE(w->CurrentPage(), int(TStdDataWindow::ListPage));
    // Going back to the list closes the detail data set.
    QVERIFY(!w->TDBD->Active());
    w->close();
}

void TstStdDev::recordHistory()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C01','Mercimek')")));
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C02','Ezogelin')")));
    Shell shell;
    // Edits are made under a user code, and the code is cleared again at the end of the test.
    FSDM->DB->eUserCode = QStringLiteral("ADMIN");
    ShowStdForm(FTestListe, omList, false);
    QVERIFY(FTestListe);
    TFTestListe *w = FTestListe;
    Settle();
    QAbstractItemModel *m = w->Grid()->View()->model();
    QVERIFY(m->setData(m->index(0, 1), QStringLiteral("Mercimek Çorbası")));
    QVERIFY(m->setData(m->index(1, 1), QStringLiteral("Ezogelin Çorbası")));
    // With row 0 focused, the history lists only C01's records, even though C02 was edited too.
    w->Grid()->FocusRow(0);
    QStringList keys;
    QString caption;
    // Reads the history window's KAYITNO column, then closes the window so the triggering action
    // returns.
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
    QCOMPARE(keys.count(QStringLiteral("C01")), keys.size());
    FSDM->DB->eUserCode.clear();
    w->close();
}

void TstStdDev::scriptEvents()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QVERIFY(Exec(QStringLiteral("INSERT INTO URUN (KODU,ADI) VALUES ('C01','Mercimek')")));
    RecordingHost host;
    host.failing = QStringLiteral("onRecordBeforePost");
    SetScriptHost(&host);
    Shell shell;
    ShowStdForm(FTestListe, omList, false);
    QVERIFY(FTestListe);
    TFTestListe *w = FTestListe;
    Settle();
    // Showing the window runs the before-show and after-show routines, in that order. Routines run
    // because first opening writes the FORMLAR row with TASARIMAKTIF 1.
    QCOMPARE(host.ran, (QStringList{QStringLiteral("onFormBeforeShow"), QStringLiteral("onFormAfterShow")}));
    // A failing routine never stops the post.
    QAbstractItemModel *m = w->Grid()->View()->model();
    QVERIFY(m->setData(m->index(0, 1), QStringLiteral("Ezogelin")));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='C01'")), QStringLiteral("Ezogelin"));
    // Answers yes to the delete question. The single row is removed, even though
    // onRecordBeforePost failed earlier.
    ws.prompter()->yesNoCancel = {Prompter::Answer::Yes};
    Action(w, "ASil")->trigger();
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM URUN")).toInt(), 0);
    w->close();
    Settle();
    // Cleared while the host is still in scope, so no window keeps using it after it is destroyed.
    SetScriptHost(nullptr);
    // Skips the two show events. The rest must follow in order: post, delete, then close.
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
    w->EADI->insert(QStringLiteral(" Çorbası"));
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsEdit);
    // "No" keeps the window and the change.
    ws.prompter()->yesNo = {false};
    w->close();
    QVERIFY(w->isVisible());
    QCOMPARE(w->tDBG->GetState(), TDDSet::dsEdit);
    // "Yes" closes without saving.
    ws.prompter()->yesNo = {true};
    // A true answer closes the window and drops the edit, so the stored ADI stays "Mercimek".
    w->close();
    Settle();
    QVERIFY(!FindOpenForm(QStringLiteral("FTestUrun")));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM URUN WHERE KODU='C01'")), QStringLiteral("Mercimek"));
}

// A window that is only a FORMLAR row: a plain grid data window over its table.
void TstStdDev::dynamicList()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    QString err;
    QVERIFY2(testenv::SeedProducts(100, &err), qPrintable(err));
    // The window is built only from this row. ETABLENAME, EFILTER (doubled quotes in SQL, stored
    // as GRUP='G3'), ECOLUMNS and EORDER give the table, filter, three fields and descending
    // order.
    QVERIFY(Exec(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,LBASLIK,MAXKAYIT,TASARIMAKTIF,ETABLENAME,EFILTER,"
                                "ECOLUMNS,EORDER) VALUES ('FGrup3','Grup 3 Ürünleri','Üçüncü grup',1000,1,'URUN',"
                                "'GRUP=''G3''','KODU,ADI,FIYAT','KODU DESC')")));
    Shell shell;
    OpenDynamicForm(QStringLiteral("FGrup3"), omList, false);
    auto *w = qobject_cast<TFStdDev *>(FindOpenForm(QStringLiteral("FGrup3")));
    QVERIFY(w);
    Settle();
    QCOMPARE(w->windowTitle(), QStringLiteral("Grup 3 Ürünleri"));
    QCOMPARE(w->TitleLine(), QStringLiteral("Üçüncü grup"));
    // Five of the hundred seeded rows are in G3. In descending KODU order the highest of them,
    // U0000083, comes first.
    QCOMPARE(w->tDBG->RecordCount(), 5);
    QCOMPARE(w->tDBG->FieldCount(), 3);
    QCOMPARE(w->tDBG->AsString(QStringLiteral("KODU")), QStringLiteral("U0000083"));
    // Opening the dynamic window adds no FORMLAR row, so only the inserted row is counted.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM FORMLAR")).toInt(), 1);
    w->close();
}

QTEST_MAIN(TstStdDev)
#include "tst_stddev.moc"
