// The form launchers: opening modes, modal and tabbed windows, the tab bar,
// selection, rights and windows opened by name.
// (The prompter is cleared after start-up: only the messages of the code under
// test are checked.)
#include "ui/forms/FormLauncher.h"
#include "tests/common/FrameShell.h"
#include "ui/forms/MainFrame.h"
#include "core/session/Messages.h"
#include "tests/common/ModalDriver.h"
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "ui/forms/TFYTLCevir.h"
#include "tests/common/TestEnv.h"

#include <QPushButton>
#include <QTabBar>
#include <QtTest>

// A small generic list window over DOVIZ, as the data windows will be.
class TFTestList : public QDialog, public IStdWindow
{
    Q_OBJECT
    Q_INTERFACES(IStdWindow)
public:
    // The title becomes the window's tab text, and the filter set here is the base that
    // ShowStdForm builds on: a caller's filter is joined after it with " AND ", e.g. "KODU='TL'"
    // gives "KODU<>'XXX' AND KODU='TL'", while omNewRecord replaces it outright with "1=0".
    explicit TFTestList(QWidget *parent = nullptr) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Test Listesi"));
        list.eTableName = QStringLiteral("DOVIZ");
        list.eFilter = QStringLiteral("KODU<>'XXX'");
        list.eOrder = QStringLiteral("KODU");
    }
    Kind StdKind() const override { return Kind::Dev; }
    // The mode field starts at -5 so a test can tell whether the launcher called this at all;
    // omRecord and omNewRecord are both expected to arrive here as 1.
    void SetOpenMode(int m) override { mode = m; }
    int OpenMode() const override { return mode; }
    void SetModalMode(bool m) override { modal = m; }
    void SetSelectMode(bool s) override { select = s; }
    bool RecordChosen() const override { return chosen; }
    TDDSet *ListDataSet() override { return &list; }
    // Each call bumps the counter, which lets the relaunch test tell a real reread of the list
    // from a plain bring-forward. If the open fails, the error is shown through ShowError and
    // false is returned.
    bool ReopenList() override
    {
        ++reopened;
        list.Close();
        list.CommandText.clear();
        QString err;
        if (list.Open(&err))
            return true;
        ShowError(err);
        return false;
    }
    void InsertRecord() override { list.Insert(); }
    void EditRecord() override { list.Edit(); }

    // The user picks the current record.
    void Choose()
    {
        // The key comes from the first field of the current record and goes into the global
        // SelectionKey, which the tests read after the window has gone. done(mrOk) ends a modal
        // run, so Choose is only meaningful while the window is shown modally.
        SelectionKey = list.AsString(list.FieldName(0));
        chosen = true;
        done(mrOk);
    }

    // The default initializer dereferences FSDM, so a workspace must be started before any
    // TFTestList is built.
    TDDSet list{FSDM->DB};
    int mode = -5;
    bool modal = false;
    bool select = false;
    bool chosen = false;
    int reopened = 0;
};

// The launchers take these variables by reference and fill them; being QPointers, they turn null
// once the window is deleted, which is how the tests check that a window was freed.
QPointer<TFTestList> FTestList;
QPointer<TFYTLCevir> FYTLCevirVar;

namespace {

// The main window frame of a test.
struct Shell : testenv::FrameShell {
    // FormTabs gives null when no tab bar exists, and tabTexts then returns an empty list rather
    // than failing, so tests can compare against an empty list directly.
    QTabBar *tabs() const { return FormTabs(); }
    QStringList tabTexts() const
    {
        QStringList r;
        if (QTabBar *t = tabs())
            for (int i = 0; i < t->count(); ++i)
                r << t->tabText(i);
        return r;
    }
};

// Running the posted DeferredDelete events carries out pending deleteLater calls now, so the
// window QPointers are already null when the next check runs; processEvents then handles anything
// those deletions posted, such as tab removal.
void FreeDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace

// Each test starts its own workspace, clears the prompter and builds a fresh Shell; the CoreValues
// flags are globals, so a test that changes them sets them back before it ends.
class TstLauncher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void newRecordMode();
    void recordMode_data();
    void recordMode();
    void listAndDetailModes_data();
    void listAndDetailModes();
    void modalLaunch();
    void relaunchBringsForwardWithNewFilter();
    void closingRemovesItsTab();
    void tabBarBringsWindowForward();
    void notTabbedRunsModally();
    void selectForm();
    void rights_data();
    void rights();
    void modalByPage();
    void byNameAndDynamic();
};

// A non-modal new-record launch returns 0 at once and leaves a visible, tabbed window. Its filter
// "1=0" reads no rows, and the set is already open in insert state with its single new record.
void TstLauncher::newRecordMode()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    Shell shell;
    QCOMPARE(ShowStdForm(FTestList, omNewRecord, false), 0);
    QVERIFY(FTestList);
    QCOMPARE(FTestList->objectName(), QStringLiteral("FTestList"));
    QVERIFY(FTestList->isVisible());
    QCOMPARE(FTestList->mode, 1);
    QVERIFY(!FTestList->modal);
    QCOMPARE(FTestList->list.eFilter, QStringLiteral("1=0"));
    QVERIFY(FTestList->list.Active());
    QCOMPARE(FTestList->list.GetState(), TDDSet::dsInsert);
    QCOMPARE(FTestList->list.RecordCount(), 1);
    QCOMPARE(shell.tabTexts(), QStringList{QStringLiteral("Test Listesi")});
    QCOMPARE(shell.tabs()->objectName(), QStringLiteral("PCForms"));
    QCOMPARE(shell.tabs()->currentIndex(), 0);
}

void TstLauncher::recordMode_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("found");
    QTest::newRow("existing record") << QStringLiteral("KODU='USD'") << true;
    QTest::newRow("missing record") << QStringLiteral("KODU='YOK'") << false;
}

// Only USD is inserted, so the "KODU='YOK'" row finds nothing: the window then falls back to
// insert state and exactly one message is shown, while a found record opens in edit state with no
// message.
void TstLauncher::recordMode()
{
    QFETCH(QString, filter);
    QFETCH(bool, found);
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    RunSQL(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','ABD DOLARI')"));
    Shell shell;
    QCOMPARE(ShowStdForm(FTestList, omRecord, false, filter), 0);
    QVERIFY(FTestList);
    QCOMPARE(FTestList->mode, 1);
    QCOMPARE(FTestList->list.eFilter, QStringLiteral("KODU<>'XXX' AND ") + filter);
    if (found) {
        QCOMPARE(FTestList->list.GetState(), TDDSet::dsEdit);
        QCOMPARE(FTestList->list.AsString(QStringLiteral("ADI")), QStringLiteral("ABD DOLARI"));
        QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join('\n')));
    } else {
        QCOMPARE(FTestList->list.GetState(), TDDSet::dsInsert);
        QCOMPARE(ws.prompter()->messages(),
                 QStringList{QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!")});
    }
}

void TstLauncher::listAndDetailModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("eFilter");
    QTest::newRow("list, no filter") << int(omList) << QString() << QStringLiteral("KODU<>'XXX'");
    QTest::newRow("list, filter") << int(omList) << QStringLiteral("ADI LIKE 'T%'")
                                  << QStringLiteral("KODU<>'XXX' AND ADI LIKE 'T%'");
    QTest::newRow("detail, filter") << int(omDetail) << QStringLiteral("KODU='TL'")
                                    << QStringLiteral("KODU<>'XXX' AND KODU='TL'");
}

// The mode is handed through unchanged in list and detail modes, and the launcher neither opens
// nor rereads the list, so it is still inactive and the counter is still 0.
void TstLauncher::listAndDetailModes()
{
    QFETCH(int, mode);
    QFETCH(QString, filter);
    QFETCH(QString, eFilter);
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    Shell shell;
    QCOMPARE(ShowStdForm(FTestList, mode, false, filter), 0);
    QVERIFY(FTestList);
    QCOMPARE(FTestList->mode, mode);
    QCOMPARE(FTestList->list.eFilter, eFilter);
    // The window opens its list itself when it shows.
    QVERIFY(!FTestList->list.Active());
    QCOMPARE(FTestList->reopened, 0);
}

void TstLauncher::modalLaunch()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    Shell shell;
    bool seen = false;
    // The callback runs while the modal window is shown, which is the only time FTestList is
    // non-null in this test; Choose both sets the key and ends the run.
    testenv::OnNextModal([&seen](QWidget *w) {
        // The caller's variable holds the window while it is shown.
        seen = FTestList == w && FTestList->modal && FTestList->list.GetState() == TDDSet::dsEdit;
        FTestList->Choose();
    });
    SelectionKey.clear();
    // A modal launch returns the window's own result, mrOk here. Afterwards the window has been
    // freed and no tab was ever added.
    QCOMPARE(ShowStdForm(FTestList, omRecord, true, QStringLiteral("KODU='TL'")), int(mrOk));
    QVERIFY(seen);
    QCOMPARE(SelectionKey, QStringLiteral("TL"));
    QVERIFY(!FTestList);  // freed after the showing
    QCOMPARE(shell.tabTexts(), QStringList());
}

void TstLauncher::relaunchBringsForwardWithNewFilter()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    RunSQL(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('USD','ABD DOLARI')"));
    Shell shell;
    // The window is minimized between the two launches so the second launch can be seen restoring
    // it as well as reusing it.
    QCOMPARE(ShowStdForm(FTestList, omList, false, QStringLiteral("KODU='TL'")), 0);
    QPointer<TFTestList> first = FTestList;
    QVERIFY(first);
    first->showMinimized();
    // A second launch with a different filter must reuse the same window, restore it, put in the
    // new filter and reread the list; only the USD row then matches.
    QCOMPARE(ShowStdForm(FTestList, omList, false, QStringLiteral("KODU='USD'")), 0);
    QCOMPARE(FTestList.data(), first.data());
    QVERIFY(!first->isMinimized());
    QVERIFY(first->isVisible());
    // The new filter replaces the earlier one and the list shows it.
    QCOMPARE(first->list.eFilter, QStringLiteral("KODU<>'XXX' AND KODU='USD'"));
    QVERIFY(first->list.Active());
    QCOMPARE(first->list.RecordCount(), 1);
    QCOMPARE(first->list.AsString(QStringLiteral("KODU")), QStringLiteral("USD"));
    QCOMPARE(shell.tabTexts(), QStringList{QStringLiteral("Test Listesi")});
    // The same launch again only brings it forward (the list is not reread).
    const int reads = first->reopened;
    ShowStdForm(FTestList, omList, false, QStringLiteral("KODU='USD'"));
    QCOMPARE(first->reopened, reads);
    // Only one top-level widget with this name may exist, which shows the relaunch never built a
    // second window.
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](QWidget *w) { return w->objectName() == QLatin1String("FTestList"); }),
             1);
}

void TstLauncher::closingRemovesItsTab()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    Shell shell;
    // The converter dialog closes differently from the test list: its tab goes as soon as it
    // closes, while the test list's tab stays until the window is actually deleted.
    ShowStdForm(FTestList, omList, false);
    ShowStdForm(FYTLCevirVar, omList, false);
    QCOMPARE(shell.tabTexts(), QStringList({QStringLiteral("Test Listesi"), QStringLiteral("TL-YTL Dönüşüm")}));
    // A base dialog removes its tab as it closes ...
    FYTLCevirVar->close();
    QCOMPARE(shell.tabTexts(), QStringList{QStringLiteral("Test Listesi")});
    // Removing the second tab leaves the first one current.
    QCOMPARE(shell.tabs()->currentIndex(), 0);
    FreeDeferred();
    QVERIFY(!FYTLCevirVar);
    // ... any other window's tab goes when the window is freed.
    FTestList->close();
    FreeDeferred();
    QVERIFY(!FTestList);
    QCOMPARE(shell.tabTexts(), QStringList());
    // Opened again, it gets a new tab.
    ShowStdForm(FTestList, omList, false);
    QCOMPARE(shell.tabTexts(), QStringList{QStringLiteral("Test Listesi")});
}

void TstLauncher::tabBarBringsWindowForward()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    Shell shell;
    ShowStdForm(FTestList, omList, false);
    FTestList->hide();
    // PCFormsChange is called with a tab index; for a live window it must show the window if
    // hidden and restore it if minimized.
    PCFormsChange(0);
    QVERIFY(FTestList->isVisible());
    FTestList->showMinimized();
    PCFormsChange(0);
    QVERIFY(!FTestList->isMinimized());
    // A tab whose window is gone is removed when chosen.
    auto *stray = new QDialog(&shell.frame);
    stray->setObjectName(QStringLiteral("FGecici"));
    stray->setWindowTitle(QStringLiteral("Geçici"));
    AddFormTab(stray);
    QCOMPARE(shell.tabTexts(), QStringList({QStringLiteral("Test Listesi"), QStringLiteral("Geçici")}));
    delete stray;
    PCFormsChange(1);
    QCOMPARE(shell.tabTexts(), QStringList{QStringLiteral("Test Listesi")});
}

void TstLauncher::notTabbedRunsModally()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    Shell shell;
    // With tabbed windows off, even a non-modal request runs modally and returns the window's
    // result; no tab bar is made, and the flag is set back because it is global.
    CoreValues.TabbedWindows = false;
    bool modal = false;
    testenv::OnNextModal([&modal](QWidget *w) {
        modal = FTestList == w && FTestList->modal;
        FTestList->done(mrCancel);
    });
    QCOMPARE(ShowStdForm(FTestList, omList, false), int(mrCancel));
    QVERIFY(modal);
    QVERIFY(!FTestList);
    QVERIFY(!FormTabs());
    CoreValues.TabbedWindows = true;
}

void TstLauncher::selectForm()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    Shell shell;
    QString filter;
    // The callback reopens the list itself before choosing, so the current record is one actually
    // read under the select filter.
    testenv::OnNextModal([&filter](QWidget *) {
        filter = FTestList->list.eFilter;
        FTestList->ReopenList();
        FTestList->Choose();
    });
    SelectionKey.clear();
    QCOMPARE(ShowSelectForm(FTestList), int(mrChosen));
    // With no caller filter the select launcher appends " 1=1 " with its spaces, hence the double
    // space after AND.
    QCOMPARE(filter, QStringLiteral("KODU<>'XXX' AND  1=1 "));
    // "TL" is expected as the first row under the KODU order in a fresh workspace.
    QCOMPARE(SelectionKey, QStringLiteral("TL"));
    // Closed without a choice: the window's own result.
    testenv::OnNextModal([](QWidget *) { FTestList->done(mrCancel); });
    // Closing without a choice returns whatever result the window ended with, here mrCancel.
    QCOMPARE(ShowSelectForm(FTestList, QStringLiteral("KODU='TL'")), int(mrCancel));
    // Refused: the text without Turkish letters, nothing shown.
    ws.fsdm()->RightsCode = QStringLiteral("U1");
    CoreValues.RightsActive = true;
    CoreValues.UserLevel = 0;
    QCOMPARE(ShowSelectForm(FTestList), 0);
    QCOMPARE(ws.prompter()->lastMessage(),
             QStringLiteral("U1 Kodlu Grup veya Kullanicinin Test Listesi Formunu Acma Yetkisi Yok"));
    CoreValues.RightsActive = false;
}

// With rights off, every level opens. For the test list, level 1 allows a list but neither record
// mode, and level 3 allows a record; the converter dialog needs level 3 even for a list, so level
// 2 is refused.
void TstLauncher::rights_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("converter");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("opens");

    QTest::newRow("rights off, level 0, list") << false << 0 << false << int(omList) << true;
    QTest::newRow("rights off, level 0, record") << false << 0 << false << int(omRecord) << true;
    QTest::newRow("level 0, list") << true << 0 << false << int(omList) << false;
    QTest::newRow("level 1, list") << true << 1 << false << int(omList) << true;
    QTest::newRow("level 1, record") << true << 1 << false << int(omRecord) << false;
    QTest::newRow("level 1, new record") << true << 1 << false << int(omNewRecord) << false;
    QTest::newRow("level 3, record") << true << 3 << false << int(omRecord) << true;
    QTest::newRow("dialog, level 2") << true << 2 << true << int(omList) << false;
    QTest::newRow("dialog, level 3") << true << 3 << true << int(omList) << true;
}

void TstLauncher::rights()
{
    QFETCH(bool, active);
    QFETCH(int, level);
    QFETCH(bool, converter);
    QFETCH(int, mode);
    QFETCH(bool, opens);
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    Shell shell;
    ws.fsdm()->RightsCode = QStringLiteral("U1");
    CoreValues.RightsActive = active;
    CoreValues.UserLevel = level;
    const int r = converter ? ShowStdForm(FYTLCevirVar, mode, false) : ShowStdForm(FTestList, mode, false);
    // Rights are switched off before any QCOMPARE, because a failing QCOMPARE returns from the
    // test early and would otherwise leave them on for the following tests.
    CoreValues.RightsActive = false;
    // A non-modal launch returns 0 whether it is refused or succeeds, so success is judged by the
    // variable and the tab count.
    QCOMPARE(r, 0);
    // The static_cast is needed because the two branches of the conditional would otherwise have
    // unrelated pointer types.
    QWidget *w = converter ? static_cast<QWidget *>(FYTLCevirVar.data()) : FTestList.data();
    QCOMPARE(w != nullptr, opens);
    QCOMPARE(shell.tabTexts().size(), opens ? 1 : 0);
    const QString caption = converter ? QStringLiteral("TL-YTL Dönüşüm") : QStringLiteral("Test Listesi");
    if (!opens)
        QCOMPARE(ws.prompter()->lastMessage(),
                 QStringLiteral("U1 Kodlu Grup veya Kullanıcının ") + caption + QStringLiteral(" Formunu Açma Yetkisi Yok"));
}

void TstLauncher::modalByPage()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    Shell shell;
    ws.fsdm()->RightsCode = QStringLiteral("U1");
    CoreValues.RightsActive = true;
    CoreValues.UserLevel = 1;
    // Page 0 needs the list right (level 1 is enough) ...
    bool shown = false;
    // Clicking the cancel button must end the modal run with mrCancel and free the dialog.
    testenv::OnNextModal([&shown](QWidget *w) {
        shown = w == FYTLCevirVar;
        FYTLCevirVar->BtnVazgec->click();
    });
    QCOMPARE(ShowFormModal(FYTLCevirVar, 0), int(mrCancel));
    QVERIFY(shown);
    QVERIFY(!FYTLCevirVar);
    // ... any other page the update right (level 3).
    QCOMPARE(ShowFormModal(FYTLCevirVar, 1), 0);
    QCOMPARE(ws.prompter()->lastMessage(),
             QStringLiteral("U1 Kodlu Grup veya Kullanicinin TL-YTL Dönüşüm Formunu Acma Yetkisi Yok"));
    QVERIFY(!FYTLCevirVar);
    CoreValues.RightsActive = false;
}

void TstLauncher::byNameAndDynamic()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    Shell shell;
    ScriptedPrompter *p = ws.prompter();
    // An unknown class name returns 0 and adds no tab.
    QCOMPARE(ShowStdFormByName(QStringLiteral("TFYok"), omList, false), 0);
    QCOMPARE(shell.tabTexts(), QStringList());
    RegisterFormClass<TFYTLCevir>();
    QVERIFY(IsFormClassRegistered(QStringLiteral("TFYTLCevir")));
    ShowStdFormByName(QStringLiteral("TFYTLCevir"), omList, false);
    // The class registered as "TFYTLCevir" is expected to be found by the name "FYTLCevir".
    QVERIFY(FindOpenForm(QStringLiteral("FYTLCevir")));
    QCOMPARE(shell.tabTexts(), QStringList{QStringLiteral("TL-YTL Dönüşüm")});
    FindOpenForm(QStringLiteral("FYTLCevir"))->close();

    // A window that exists only as a FORMLAR row.
    OpenDynamicForm(QStringLiteral("Tanımsız Liste"), omList, true);
    QCOMPARE(p->lastMessage(), QStringLiteral("Form Adını Tanımsız Liste Olarak Tanımlamayı Unutmayınız!"));
    // The doubled quotes escape a quote inside the SQL literal, so EFILTER is stored as KODU='TL'.
    RunSQL(QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,ETABLENAME,EFILTER,ECOLUMNS,EORDER) "
                          "VALUES ('OZEL','Özel Liste','DOVIZ','KODU=''TL''','KODU,ADI','KODU')"));
    // The factory lets the test choose which class a dynamic window is built from; a TFTestList is
    // used so its list settings can be inspected, and the factory is cleared at the end of the
    // test.
    CreateDynamicForm = [](QWidget *parent) -> QDialog * { return new TFTestList(parent); };
    OpenDynamicForm(QStringLiteral("OZEL"), omList, true);
    auto *dyn = qobject_cast<TFTestList *>(FindOpenForm(QStringLiteral("OZEL")));
    QVERIFY(dyn);
    QCOMPARE(DynamicFormName, QStringLiteral("OZEL"));
    QCOMPARE(dyn->list.eTableName, QStringLiteral("DOVIZ"));
    // The row's filter replaces the constructor's filter entirely instead of being joined to it,
    // and the dynamic window receives mode 0 and is not modal.
    QCOMPARE(dyn->list.eFilter, QStringLiteral("KODU='TL'"));
    QCOMPARE(dyn->list.eColumns, QStringLiteral("KODU,ADI"));
    QCOMPARE(dyn->mode, 0);
    QVERIFY(!dyn->modal);
    QCOMPARE(shell.tabTexts().size(), 1);
    // Opened again: the same window.
    OpenDynamicForm(QStringLiteral("OZEL"), omList, true);
    QCOMPARE(FindOpenForm(QStringLiteral("OZEL")), dyn);
    dyn->close();
    FreeDeferred();
    QCOMPARE(shell.tabTexts(), QStringList());
    // Refused while rights are on.
    ws.fsdm()->RightsCode = QStringLiteral("U1");
    CoreValues.RightsActive = true;
    CoreValues.UserLevel = 0;
    OpenDynamicForm(QStringLiteral("OZEL"), omList, true);
    // As in rights(), the flag is switched off before the checks so that a failing check cannot
    // leave it on.
    CoreValues.RightsActive = false;
    QCOMPARE(p->lastMessage(), QStringLiteral("OZEL Adlı Formu Açma Yetkiniz Yok"));
    QVERIFY(!FindOpenForm(QStringLiteral("OZEL")));
    CreateDynamicForm = nullptr;
}

QTEST_MAIN(TstLauncher)
#include "tst_launcher.moc"
