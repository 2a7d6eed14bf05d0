// The design session on both engines, driven through its windows: moving,
// resizing, placing and deleting controls with the mouse and keys on the
// overlay, the save and the reload, tab order, the clipboard, the close
// question; new fields through the dialect layer; the script window's
// compile errors, breakpoints and stepping through the debug hook.
#include "tests/common/ModalDriver.h"
#include "ui/designer/DesignSession.h"
#include "ui/designer/DesignWindows.h"
#include "core/session/Messages.h"
#include "script/PascalScripter.h"
#include "core/base/Prompter.h"
#include "ui/designer/QtBridge.h"
#include "ui/designer/ScriptLibrary.h"
#include "core/session/TDDSet.h"
#include "ui/designer/DesignHost.h"
#include "grid/GridModel.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/base/ScriptHost.h"
#include "ui/designer/TFDebugForm.h"
#include "ui/designer/TFFormList.h"
#include "ui/forms/TFSimple.h"
#include "ui/forms/TFStdDev.h"
#include "ui/designer/TFMenuDesigner.h"
#include "ui/designer/UserMenus.h"
#include "core/session/TFSDM.h"
#include "ui/designer/TRivuvezDesigner.h"
#include "tests/common/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using Answer = Prompter::Answer;

namespace {

// A window with a content panel "Panel3": an edit, a second edit, a
// container panel, and a data set over a table of the test.
struct Window {
    // The dialog is held by a QPointer, so the destructor deletes it only while it still exists;
    // every other member is created as a child of it and is freed with it, so one Window owns the
    // whole widget tree of a test.
    QPointer<QDialog> form = new QDialog;
    QWidget *root = new QWidget(form);
    QLineEdit *edit = new QLineEdit(root);
    QLineEdit *edit2 = new QLineEdit(root);
    QWidget *panel = new QWidget(root);
    // The data set is parented to the form and gets FSDM->DB only when the data module exists,
    // else no connection; tests that open it, such as newFieldThroughInspector, call SetConnection
    // themselves first.
    TDDSet *data = new TDDSet(FSDM ? FSDM->DB : nullptr, form);
    // The window's own button below the content (Qt 6.4 cannot reorder the
    // only two focusable widgets of a window).
    QPushButton *post = new QPushButton(QStringLiteral("Tamam"), form);

    // The object names are what the designer, the stored FORMDETAY rows and the checks look
    // controls up by, and the form name, "FDsgn" by default, is the FORMADI that the SQL in the
    // tests filters on.
    explicit Window(const QString &name = QStringLiteral("FDsgn"))
    {
        form->setObjectName(name);
        root->setObjectName(QStringLiteral("Panel3"));
        edit->setObjectName(QStringLiteral("Edit1"));
        edit2->setObjectName(QStringLiteral("Edit2"));
        panel->setObjectName(QStringLiteral("PanelA"));
        data->setObjectName(QStringLiteral("tDBG"));
        // With no margins the content panel sits at the top left of the form, above the button.
        auto *l = new QVBoxLayout(form);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(root);
        l->addWidget(post);
        post->setObjectName(QStringLiteral("BtnPost"));
        // Start geometry on the step of 8 that the snap rows pin: Edit1 at (16,16), Edit2 at
        // (16,48), PanelA at (200,150) sized 160x100; every expected position in the tests is
        // worked out from these values.
        edit->setGeometry(16, 16, 100, 24);
        edit2->setGeometry(16, 48, 100, 24);
        panel->setGeometry(200, 150, 160, 100);
        form->resize(420, 300);
    }
    ~Window() { delete form.data(); }
    template <class T = QWidget>
    T *find(const QString &name) const
    {
        // Searches the whole form by name through FindComponent; qobject_cast gives null when the
        // object found is not a T, so find<QLabel> on a widget that is not a label returns null.
        return qobject_cast<T *>(FindComponent(form, name));
    }
};

// Sets up a designer on the window in a fixed sequence: the scripter, the shared FSDM connection,
// the root to design, the script library registered into that scripter, then LoadDesign, which
// applies the stored rows of the form. That is why a row inserted before the Window is built, such
// as BtnEski, already exists as a control afterwards. The designer is a child of the form and is
// destroyed with it.
TRivuvezDesigner *Prepare(Window &w)
{
    auto *d = new TRivuvezDesigner(w.form);
    d->CreateScripter();
    d->SetConnection(FSDM->DB);
    d->SetRoot(w.root);
    RegisterScriptLibrary(*d->Scripter());
    d->LoadDesign();
    return d;
}

// Shows the form and waits until it is exposed; if it never is, null is returned so the caller's
// QVERIFY(tool) fails instead of a session starting on an unshown window. StartDesign(true) then
// opens the session and the tool window is returned.
TFToolForm *StartSession(Window &w, TRivuvezDesigner *d)
{
    w.form->show();
    if (!QTest::qWaitForWindowExposed(w.form))
        return nullptr;
    d->StartDesign(true);
    return d->ToolForm();
}

// Centre of a control in root coordinates, which the tests hand straight to the overlay; Edit1 at
// (16,16) sized 100x24 has its rect centre at (49,11) and so gives (65,27).
QPoint CenterOf(QWidget *c, QWidget *root)
{
    return c->mapTo(root, c->rect().center());
}

// Press, a move to the halfway point, a move to the end, then release, all with the same
// modifiers, so the overlay sees more than one motion event; the end point is from+by, so the
// control is offset by "by" before any snapping.
void Drag(QWidget *overlay, QPoint from, QPoint by, Qt::KeyboardModifiers mods = {})
{
    QTest::mousePress(overlay, Qt::LeftButton, mods, from);
    QTest::mouseMove(overlay, from + by / 2);
    QTest::mouseMove(overlay, from + by);
    QTest::mouseRelease(overlay, Qt::LeftButton, mods, from + by);
}

// With ZIVO_SCREENSHOTS naming a folder (scripts/screenshots.sh) the windows
// of a session are pictured there.
void Picture(QWidget *w, const char *name)
{
    // Pictures are taken only when the variable names a folder; without it, or for a null widget,
    // the function returns at once, so ordinary runs show no extra windows from here.
    const QString dir = qEnvironmentVariable("ZIVO_SCREENSHOTS");
    if (dir.isEmpty() || !w)
        return;
    // A hidden widget is shown first and several event passes run so that it is laid out and
    // painted before grab() captures it.
    if (!w->isVisible())
        w->show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    const QString path = QDir(dir).filePath(QLatin1String(name));
    // Only a successful save is logged; a failed save is silent and does not fail the test.
    if (w->grab().save(path))
        qInfo("wrote %s", qPrintable(path));
}

QVariant Lookup(const QString &sql)
{
    return SQLLookup(sql);
}

}  // namespace

// Each slot begins its own ZIVO_WORKSPACE and calls start(); several expect FORMDETAY to hold only
// what they wrote, for example closeQuestion counts every row of the table. The _data slots feed
// table rows to the slot of the same name.
class TstDesignSession : public QObject
{
    Q_OBJECT
private slots:
    void moveResizeAddDeleteSaveReload();
    void toolWindowsOnScreen_data();
    void toolWindowsOnScreen();
    void gridSnap_data();
    void gridSnap();
    void lockedControlStays();
    void tabOrder();
    void clipboardRoundTrip();
    void closeQuestion();
    void storedRowsFollowTheSession_data();
    void storedRowsFollowTheSession();
    void twoWorkstationsSaveOneDesign();
    void saveIsOneTransaction();
    void saveEdgeCases();
    void newField_data();
    void newField();
    void newFieldRefused();
    void newFieldThroughInspector();
    void fieldListDrop();
    void compileErrorLine();
    void breakpointsAndStepping();
    void standardEvents();
    void designCopiedBetweenEngines();
    void menuDesigner();
    void menuDesignerTakesOverItsSubMenu_data();
    void menuDesignerTakesOverItsSubMenu();
    void menuDesignerTwoWorkstations_data();
    void menuDesignerTwoWorkstations();
    void windowsStartTheirSessions();
    void designStoresNeedTheDesignRight();
};

// The tool window and the object inspector open on the available screen,
// beside the designed form where there is room (right of it, else left of
// it), over it when it fills the screen; they never cover each other.
void TstDesignSession::toolWindowsOnScreen_data()
{
    QTest::addColumn<QString>("form");   // where the form stands on the screen
    QTest::newRow("whole screen") << "whole";
    QTest::newRow("left half") << "left";
    QTest::newRow("right half") << "right";
}

void TstDesignSession::toolWindowsOnScreen()
{
    QFETCH(QString, form);
    ZIVO_WORKSPACE(ws);
    ws.start();
    Window w;
    TRivuvezDesigner *d = Prepare(w);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The form takes the whole available area or half of it: the width is halved, and for "right"
    // the rectangle is moved so its right edge meets the area's; on an area 1920 wide starting at
    // x 0 the right half spans x 960 to 1919.
    QRect r = area;
    if (form != QLatin1String("whole"))
        r.setWidth(area.width() / 2);
    if (form == QLatin1String("right"))
        r.moveRight(area.right());
    w.form->setGeometry(r);
    QVERIFY(StartSession(w, d));
    QWidget *tool = d->ToolForm();
    QWidget *inspector = d->InspectorWindow();
    QVERIFY(tool && inspector && tool->isVisible() && inspector->isVisible());
    // Frame geometries include window decorations, so containment and overlap are judged on what
    // is seen on screen.
    const QRect t = tool->frameGeometry(), i = inspector->frameGeometry(), f = w.form->frameGeometry();
    // Puts the area and all three frames into the failure message, so a failed placement shows
    // every rectangle involved.
    auto text = [&] {
        QString out;
        QDebug(&out) << "screen" << area << "form" << f << "tool" << t << "inspector" << i;
        return out;
    };
    QVERIFY2(area.contains(t) && area.contains(i), qPrintable(text()));
    QVERIFY2(!t.intersects(i), qPrintable(text()));
    // Only the half-screen rows check a side: a form on the left half needs the tool window to
    // begin right of it, one on the right half needs it to end left of it; the whole-screen row
    // checks containment and no overlap only.
    if (form == QLatin1String("left"))
        QVERIFY2(t.left() > f.right(), qPrintable(text()));
    if (form == QLatin1String("right"))
        QVERIFY2(t.right() < f.left(), qPrintable(text()));
    // Closing the designer ends the session so the windows of the next data row start fresh.
    d->CloseDesigner();
}

void TstDesignSession::moveResizeAddDeleteSaveReload()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // A control made by an earlier design; it is deleted in this session.
    RunSQL(QStringLiteral("INSERT INTO FORMDETAY (FORMADI, OBJEADI, CLASSNAME, SOL, UST, GENISLIK, YUKSEKLIK, GORUNUR, "
                          "PARENT) VALUES ('FDsgn','BtnEski','TBitBtn',8,200,75,25,1,'Panel3')"));
    {
        // The first window lives in a block so that it and its designer are destroyed before the
        // second Window is built and loads only what the save wrote.
        Window w;
        TRivuvezDesigner *d = Prepare(w);
        // BtnEski exists before any session: Prepare's LoadDesign made it from the inserted row.
        QVERIFY(w.find(QStringLiteral("BtnEski")));
        QVERIFY(!d->IsDesigning());
        QPointer<TFToolForm> tool = StartSession(w, d);
        QVERIFY(tool);
        QVERIFY(d->IsDesigning());
        QWidget *overlay = tool->Overlay();
        QVERIFY(tool->isVisible());
        // The tool window must carry the Qt::Tool flag, not only be visible.
        QVERIFY(tool->windowFlags() & Qt::Tool);

        // Move Edit1 by (23, 17): it lands on the grid.
        Drag(overlay, CenterOf(w.edit, w.root), QPoint(23, 17));
        // Dragging selects the control grabbed and nothing else.
        QCOMPARE(tool->Selection(), QList<QWidget *>{w.edit});
        // Edit1 at (16,16) dragged by (23,17) lands at (39,33), which snaps to (40,32); the size
        // stays 100x24.
        QCOMPARE(w.edit->geometry(), QRect(40, 32, 100, 24));
        // Its bottom right handle: wider and taller, on the grid.
        const QPoint handle = tool->Overlay()->HandleRect(w.edit, 4).center();
        Drag(overlay, handle, QPoint(30, 10));
        // The top left stays (40,32); the width 100+30=130 snaps to 128 and the height 24+10=34
        // snaps to 32.
        QCOMPARE(w.edit->geometry(), QRect(40, 32, 128, 32));
        // Only Edit1 is changed so far; this list is what the save below writes and then empties.
        QCOMPARE(tool->ChangedControls(), QList<QWidget *>{w.edit});

        // A label from the palette, placed on PanelA.
        QTest::mouseClick(tool->Button(QStringLiteral("sbtTcxLabel")), Qt::LeftButton);
        // Clicking the palette button arms the class to place; the next click on the overlay
        // places one and disarms it, as checked after placing.
        QCOMPARE(tool->PaletteClass(), QStringLiteral("TcxLabel"));
        // The point (230,171) lies inside PanelA at (200,150), so the label goes onto PanelA at
        // (30,21), snapped to (32,24); the expected name here and in later tests is the class
        // without its leading T, numbered from 1.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(230, 171));
        auto *label = w.find<QLabel>(QStringLiteral("cxLabel1"));
        QVERIFY(label);
        QCOMPARE(label->parentWidget(), w.panel);
        QCOMPARE(label->pos(), QPoint(32, 24));
        QVERIFY(tool->PaletteClass().isEmpty());
        // The caption is set after placing so the save can be checked to store it in the CAPTION
        // column.
        label->setText(QStringLiteral("Adı"));
        Picture(w.form, "designer-session.png");
        Picture(tool, "designer-tool-window.png");
        Picture(d->InspectorWindow(), "designer-object-inspector.png");

        // The old button: selected and deleted with the Delete key.
        QWidget *old = w.find(QStringLiteral("BtnEski"));
        // A click on the control's centre selects it alone before the key press.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, CenterOf(old, w.root));
        QCOMPARE(tool->Selection(), QList<QWidget *>{old});
        QTest::keyClick(overlay, Qt::Key_Delete);
        // Events are processed before the check, so a deletion carried out after the key press has
        // finished by then.
        QCoreApplication::processEvents();
        QVERIFY(!w.find(QStringLiteral("BtnEski")));
        // The deleted name is kept quoted as in SQL, ready for the save to remove its row.
        QCOMPARE(tool->DeletedNames(), QStringLiteral("'BtnEski'"));
        // A control of the window itself is hidden, not freed.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, CenterOf(w.edit2, w.root));
        QTest::keyClick(overlay, Qt::Key_Delete);
        QVERIFY(w.find(QStringLiteral("Edit2")));
        // Edit2 comes from the Window constructor, not from a stored row, so Delete only hides it;
        // the reload below expects it still hidden, so the save stores that state.
        QVERIFY(w.edit2->isHidden());

        QTest::mouseClick(tool->Button(QStringLiteral("sbtSave")), Qt::LeftButton);
        // An empty message list after the save means it reported no error.
        QCOMPARE(ws.prompter()->messages(), QStringList());
        QVERIFY(tool->ChangedControls().isEmpty());
        // The save removed BtnEski's row and wrote the label with PanelA as its parent and its
        // caption.
        QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY WHERE FORMADI='FDsgn' AND OBJEADI='BtnEski'")).toInt(), 0);
        QCOMPARE(Lookup(QStringLiteral("SELECT PARENT FROM FORMDETAY WHERE OBJEADI='cxLabel1'")).toString(),
                 QStringLiteral("PanelA"));
        QCOMPARE(Lookup(QStringLiteral("SELECT CAPTION FROM FORMDETAY WHERE OBJEADI='cxLabel1'")).toString(),
                 QStringLiteral("Adı"));
        // WSTATE 1 stands for a normal window, per the form list's caption "1:Normal/2:Max", and
        // the new row got a positive FORMDETAYID.
        QCOMPARE(Lookup(QStringLiteral("SELECT WSTATE FROM FORMLAR WHERE FORMADI='FDsgn'")).toInt(), 1);
        QVERIFY(Lookup(QStringLiteral("SELECT FORMDETAYID FROM FORMDETAY WHERE OBJEADI='cxLabel1'")).toInt() > 0);
        // Closing ends the session, destroys the tool window, so the QPointer goes null, and takes
        // the overlay off the root.
        d->CloseDesigner();
        QVERIFY(!d->IsDesigning());
        QVERIFY(!tool);
        QVERIFY(!w.root->findChild<DesignOverlay *>());
    }
    // The window again: the same geometry, the label, no old button.
    Window w;
    Prepare(w);
    QCOMPARE(w.edit->geometry(), QRect(40, 32, 128, 32));
    QVERIFY(w.edit2->isHidden());
    auto *label = w.find<QLabel>(QStringLiteral("cxLabel1"));
    QVERIFY(label);
    QCOMPARE(label->parentWidget(), w.panel);
    QCOMPARE(label->geometry().topLeft(), QPoint(32, 24));
    QCOMPARE(label->text(), QStringLiteral("Adı"));
    QVERIFY(!w.find(QStringLiteral("BtnEski")));
}

void TstDesignSession::gridSnap_data()
{
    // Each row is an input value and the value Snap must return for it.
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("snapped");
    // The rows pin the rounding: a step of 8 in which 19 (2.375 steps) goes down to 16 and 20 (2.5
    // steps) goes up to 24, so halves round up, while 3 goes down to 0.
    QTest::newRow("on the grid") << 16 << 16;
    QTest::newRow("just above") << 19 << 16;
    QTest::newRow("half way up") << 20 << 24;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("three") << 3 << 0;
}

void TstDesignSession::gridSnap()
{
    QFETCH(int, value);
    QFETCH(int, snapped);
    // Snap is static and is checked without any window or session.
    QCOMPARE(DesignOverlay::Snap(value), snapped);
}

void TstDesignSession::lockedControlStays()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    Window w;
    TRivuvezDesigner *d = Prepare(w);
    TFToolForm *tool = StartSession(w, d);
    QVERIFY(tool);
    // Selecting Edit1 enables the lock button, which stays off without a selection.
    QTest::mouseClick(tool->Overlay(), Qt::LeftButton, {}, CenterOf(w.edit, w.root));
    QVERIFY(tool->Button(QStringLiteral("sbtLock"))->isEnabled());
    QTest::mouseClick(tool->Button(QStringLiteral("sbtLock")), Qt::LeftButton);
    QVERIFY(tool->Button(QStringLiteral("sbtLock"))->isChecked());
    // LockedControls lists the names of locked controls; with Edit1 locked the drag below leaves
    // it at (16,16) and marks nothing changed.
    QCOMPARE(d->LockedControls(), QStringList{QStringLiteral("Edit1")});
    Drag(tool->Overlay(), CenterOf(w.edit, w.root), QPoint(40, 40));
    QCOMPARE(w.edit->geometry(), QRect(16, 16, 100, 24));
    QVERIFY(tool->ChangedControls().isEmpty());
    // Unlocked, it moves.
    QTest::mouseClick(tool->Button(QStringLiteral("sbtLock")), Qt::LeftButton);
    // A second click on the lock button unlocks and empties the list.
    QVERIFY(d->LockedControls().isEmpty());
    Drag(tool->Overlay(), CenterOf(w.edit, w.root), QPoint(40, 40));
    // Unlocked, the same drag of (40,40) moves Edit1 from (16,16) to (56,56), already on the grid.
    QCOMPARE(w.edit->pos(), QPoint(56, 56));
    // With nothing selected the buttons that need a selection are off.
    QTest::mouseClick(tool->Overlay(), Qt::LeftButton, {}, QPoint(400, 10));
    QVERIFY(tool->Selection().isEmpty());
    // Each of these buttons needs a selection; the button name is the failure text.
    for (const char *b : {"sbtLock", "sbtAlign", "sbtSize", "sbtDelete", "sbtCopy", "sbtCut"})
        QVERIFY2(!tool->Button(QLatin1String(b))->isEnabled(), b);
    d->CloseDesigner();
}

void TstDesignSession::tabOrder()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    {
        Window w;
        TRivuvezDesigner *d = Prepare(w);
        TFToolForm *tool = StartSession(w, d);
        QVERIFY(tool);
        // Before the dialog the order is Edit1 then Edit2; PanelA is not listed.
        QCOMPARE(TFToolForm::TabOrderList(w.root), (QList<QWidget *>{w.edit, w.edit2}));
        // The dialog: the first goes down one place.
        testenv::OnNextModal([](QWidget *dlg) {
            auto *list = dlg->findChild<QListWidget *>(QStringLiteral("lstControls"));
            list->setCurrentRow(0);
            QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("btnDown")), Qt::LeftButton);
            static_cast<QDialog *>(dlg)->accept();
        });
        QTest::mouseClick(tool->Button(QStringLiteral("sbtTabOrder")), Qt::LeftButton);
        // Edit1 went down one place, so Edit2 comes first; TabOrderOf numbers from 1.
        QCOMPARE(TFToolForm::TabOrderList(w.root), (QList<QWidget *>{w.edit2, w.edit}));
        QCOMPARE(TFToolForm::TabOrderOf(w.edit2), 1);
        QCOMPARE(TFToolForm::TabOrderOf(w.edit), 2);
        QVERIFY(tool->SaveDesign());
        // SIRALAMA stores the tab position of each control.
        QCOMPARE(Lookup(QStringLiteral("SELECT SIRALAMA FROM FORMDETAY WHERE OBJEADI='Edit2'")).toInt(), 1);
        d->CloseDesigner();
    }
    Window w;
    Prepare(w);
    // The reloaded window takes the order from the stored rows.
    QCOMPARE(TFToolForm::TabOrderList(w.root), (QList<QWidget *>{w.edit2, w.edit}));
}

void TstDesignSession::clipboardRoundTrip()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    Window w;
    TRivuvezDesigner *d = Prepare(w);
    TFToolForm *tool = StartSession(w, d);
    QVERIFY(tool);
    QWidget *overlay = tool->Overlay();
    // A bound edit placed from the palette, then copied with Ctrl+Insert.
    tool->SetPaletteClass(QStringLiteral("TcxDBTextEdit"));
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(16, 104));
    QWidget *made = w.find(QStringLiteral("cxDBTextEdit1"));
    QVERIFY(made);
    // The binding is set as properties so the copy can be checked to carry them.
    made->setProperty("dataSource", QStringLiteral("tDBG"));
    made->setProperty("dataField", QStringLiteral("ADI"));
    // Shift+click adds Edit1 to the selection, giving two selected controls.
    QTest::mouseClick(overlay, Qt::LeftButton, Qt::ShiftModifier, CenterOf(w.edit, w.root));
    QCOMPARE(tool->Selection().size(), 2);
    // Ctrl+Insert copies and Shift+Insert pastes; the copy gets the next number, 2, and lands
    // offset by (8,8) from the original.
    QTest::keyClick(overlay, Qt::Key_Insert, Qt::ControlModifier);
    QTest::keyClick(overlay, Qt::Key_Insert, Qt::ShiftModifier);
    QWidget *copy = w.find(QStringLiteral("cxDBTextEdit2"));
    QVERIFY(copy);
    QCOMPARE(ScriptClassName(copy), QStringLiteral("TcxDBTextEdit"));
    QCOMPARE(copy->geometry(), made->geometry().translated(8, 8));
    QCOMPARE(copy->property("dataField").toString(), QStringLiteral("ADI"));
    // The window's own edit is no class of the palette: it is not copied.
    QCOMPARE(tool->Selection(), QList<QWidget *>{copy});
    // Cut (Shift+Delete) of a designed control: gone from the window, but
    // not deleted: its row waits for the paste or the close.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, CenterOf(copy, w.root));
    // Shift+Delete cuts: the control leaves the window, but its name does not go to DeletedNames;
    // it goes to CutNames, so its row is kept.
    QTest::keyClick(overlay, Qt::Key_Delete, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    QVERIFY(!w.find(QStringLiteral("cxDBTextEdit2")));
    QVERIFY(tool->DeletedNames().isEmpty());
    QCOMPARE(tool->CutNames(), QStringList{QStringLiteral("cxDBTextEdit2")});
    // Pasted again, it is the same control: its name and its binding.
    QTest::keyClick(overlay, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(w.find(QStringLiteral("cxDBTextEdit2")));
    QVERIFY(tool->SaveDesign());
    // One row for the pasted control, with the data field in ALANADI.
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY WHERE OBJEADI='cxDBTextEdit2'")).toInt(), 1);
    QCOMPARE(Lookup(QStringLiteral("SELECT ALANADI FROM FORMDETAY WHERE OBJEADI='cxDBTextEdit2'")).toString(),
             QStringLiteral("ADI"));
    d->CloseDesigner();
}

void TstDesignSession::closeQuestion()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    Window w;
    TRivuvezDesigner *d = Prepare(w);
    TFToolForm *tool = StartSession(w, d);
    QVERIFY(tool);
    // Only selecting asks nothing.
    QTest::mouseClick(tool->Overlay(), Qt::LeftButton, {}, CenterOf(w.edit, w.root));
    // With only a selection there is nothing to save, so close succeeds without a question; the
    // tool window is deleted later, so posted deletions are sent before IsDesigning is checked.
    QVERIFY(tool->close());
    QVERIFY(ws.prompter()->said.empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!d->IsDesigning());

    // StartSession on the same designer opens a new session on the same window.
    tool = StartSession(w, d);
    Drag(tool->Overlay(), CenterOf(w.edit, w.root), QPoint(16, 0));
    // The answers are used in order: Cancel keeps the session open and close returns false; the
    // next close is answered No, closes without saving, and FORMDETAY stays empty.
    ws.prompter()->yesNoCancel = {Answer::Cancel, Answer::No};
    QVERIFY(!tool->close());
    QCOMPARE(ws.prompter()->said.back().text, QStringLiteral("Değişiklikleri kaydetmek istiyor musunuz ?"));
    QVERIFY(d->IsDesigning());
    QVERIFY(tool->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!d->IsDesigning());
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY")).toInt(), 0);

    tool = StartSession(w, d);
    // Edit1 was never reloaded, so it still stands at x 32 from the unsaved drag; this drag takes
    // it to 48, and Yes on close saves that value.
    Drag(tool->Overlay(), CenterOf(w.edit, w.root), QPoint(16, 0));
    ws.prompter()->yesNoCancel = {Answer::Yes};
    QVERIFY(tool->close());
    QCOMPARE(Lookup(QStringLiteral("SELECT SOL FROM FORMDETAY WHERE OBJEADI='Edit1'")).toInt(), 48);
}

namespace {

// "NAME@PARENT" of the window's stored rows (" gizli" when stored hidden), sorted.
QStringList StoredRows(const QString &form = QStringLiteral("FDsgn"))
{
    QStringList out;
    TDDSet q(FSDM->DB);
    q.CommandText = QStringLiteral("SELECT OBJEADI, PARENT, GORUNUR FROM FORMDETAY WHERE FORMADI=") + SQLQuote(form);
    // A failed open yields the single entry "?", which no expected list holds, so the comparison
    // fails and shows it.
    if (!q.Open())
        return {QStringLiteral("?")};
    for (q.First(); !q.Eof(); q.Next())
        out << q.AsString(QStringLiteral("OBJEADI")) + QLatin1Char('@') + q.AsString(QStringLiteral("PARENT")) +
                   (q.Value(QStringLiteral("GORUNUR")).toInt() ? QString() : QStringLiteral(" gizli"));
    // Sorting makes the result independent of the order rows come from the table.
    out.sort();
    return out;
}

// "NAME@PARENT" of the controls a stored design made on the window, sorted.
QStringList DesignedControls(const Window &w)
{
    QStringList out;
    // Only widgets with a designClass property and a name are listed, so the window's own controls
    // such as Edit1 or PanelA are left out even when stored rows place them, as the expected lists
    // of the table show.
    for (QWidget *c : w.form->findChildren<QWidget *>())
        if (c->property("designClass").isValid() && !c->objectName().isEmpty())
            out << c->objectName() + QLatin1Char('@') + c->parentWidget()->objectName();
    out.sort();
    return out;
}

}  // namespace

void TstDesignSession::storedRowsFollowTheSession_data()
{
    // Each row gives the steps run in one session, the rows stored after them, and the designed
    // controls found when the window is loaded again.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("rows");       // stored after the steps
    QTest::addColumn<QStringList>("reloaded");   // designed controls of the window opened again
    const QStringList label{QStringLiteral("cxLabel1@Panel3")};
    // A row's steps are one string split at "; "; the test splits each step at spaces into a verb
    // and its words.
    auto steps = [](const char *text) { return QString::fromLatin1(text).split(QLatin1String("; ")); };
    // A name freed by a delete and used again before any save gives one row; "rows 1" checks that
    // only the label row exists before Edit1 is moved and saved.
    QTest::newRow("deleted name used again, saved twice")
        << steps("place cxLabel1; delete cxLabel1; place cxLabel1; save; rows 1; move Edit1; save")
        << QStringList{QStringLiteral("Edit1@Panel3"), QStringLiteral("cxLabel1@Panel3")} << label;
    QTest::newRow("saved, deleted, name used again")
        << steps("place cxLabel1; save; delete cxLabel1; place cxLabel1; save; move Edit1; save; move Edit1; save")
        << QStringList{QStringLiteral("Edit1@Panel3"), QStringLiteral("cxLabel1@Panel3")} << label;
    // A control deleted after its save loses its row at the next save and does not come back on
    // reload.
    QTest::newRow("deleted and saved stays deleted")
        << steps("place cxLabel1; save; delete cxLabel1; save; move Edit1; save")
        << QStringList{QStringLiteral("Edit1@Panel3")} << QStringList();
    QTest::newRow("renamed after its save")
        << steps("place cxLabel1; save; rename cxLabel1 lblAdi; save")
        << QStringList{QStringLiteral("lblAdi@Panel3")} << QStringList{QStringLiteral("lblAdi@Panel3")};
    // Two renames between saves leave one row, under the last name.
    QTest::newRow("renamed twice between saves")
        << steps("place cxLabel1; save; rename cxLabel1 lblA; rename lblA lblB; save; move Edit1; save")
        << QStringList{QStringLiteral("Edit1@Panel3"), QStringLiteral("lblB@Panel3")}
        << QStringList{QStringLiteral("lblB@Panel3")};
    // Renamed into a name deleted in the same session, the row ends up under cxLabel1 and only one
    // label comes back.
    QTest::newRow("renamed to a deleted name")
        << steps("place cxLabel1; place cxLabel2; save; delete cxLabel1; rename cxLabel2 cxLabel1; save; move Edit1; save")
        << QStringList{QStringLiteral("Edit1@Panel3"), QStringLiteral("cxLabel1@Panel3")} << label;
    // Renaming the bevel carries the PARENT of its label's row to the new name.
    QTest::newRow("renamed panel carries its label")
        << steps("place Bevel1; place cxLabel1 on Bevel1; save; rename Bevel1 bvlAlt; save")
        << QStringList{QStringLiteral("bvlAlt@Panel3"), QStringLiteral("cxLabel1@bvlAlt")}
        << QStringList{QStringLiteral("bvlAlt@Panel3"), QStringLiteral("cxLabel1@bvlAlt")};
    // The id steps check that the cut label keeps its FORMDETAYID through a save while cut and
    // after the paste onto PanelA.
    QTest::newRow("cut keeps its row, pasted on a panel is the same row")
        << steps("place cxLabel1; save; id cxLabel1; cut cxLabel1; save; rows 1; paste on PanelA; save; sameid cxLabel1")
        << QStringList{QStringLiteral("cxLabel1@PanelA")} << QStringList{QStringLiteral("cxLabel1@PanelA")};
    // A cut row survives a save ("rows 1") but goes when the session closes with Yes; closing with
    // No keeps the last stored state.
    QTest::newRow("cut, closed with a save")
        << steps("place cxLabel1; save; cut cxLabel1; save; rows 1; close yes") << QStringList() << QStringList();
    QTest::newRow("cut, closed without saving")
        << steps("place cxLabel1; save; cut cxLabel1; close no") << label << label;
    // Placing cxLabel2 while cxLabel1 is cut does not take the cut name; the paste brings back
    // cxLabel1 with its old id.
    QTest::newRow("a placed control leaves a cut name free")
        << steps("place cxLabel1; save; id cxLabel1; cut cxLabel1; place cxLabel2; paste; close yes; sameid cxLabel1")
        << QStringList{QStringLiteral("cxLabel1@Panel3"), QStringLiteral("cxLabel2@Panel3")}
        << QStringList{QStringLiteral("cxLabel1@Panel3"), QStringLiteral("cxLabel2@Panel3")};
    QTest::newRow("cut bevel with its label, pasted back")
        << steps("place Bevel1; place cxLabel1 on Bevel1; save; cut Bevel1; paste; close yes")
        << QStringList{QStringLiteral("Bevel1@Panel3"), QStringLiteral("cxLabel1@Bevel1")}
        << QStringList{QStringLiteral("Bevel1@Panel3"), QStringLiteral("cxLabel1@Bevel1")};
    // Edit2 belongs to the window: deleting the bevel it was put on leaves it existing, stored
    // hidden under Panel3, and absent from the designed controls on reload.
    QTest::newRow("bevel deleted, the window's edit on it kept")
        << steps("place Bevel1; parent Edit2 Bevel1; save; delete Bevel1; save; exists Edit2")
        << QStringList{QStringLiteral("Edit2@Panel3 gizli")} << QStringList();
    // PanelA belongs to the window, so it gets a row once moved by the cut and paste but is never
    // listed as designed.
    QTest::newRow("window's own panel cut and pasted")
        << steps("place cxLabel1 on PanelA; save; cut PanelA; save; paste; save")
        << QStringList{QStringLiteral("PanelA@Panel3"), QStringLiteral("cxLabel1@PanelA")}
        << QStringList{QStringLiteral("cxLabel1@PanelA")};
    // The window's panel cut and never pasted is stored hidden, its label's row still naming it as
    // parent.
    QTest::newRow("window's own panel cut, never pasted")
        << steps("place cxLabel1 on PanelA; save; cut PanelA; close yes")
        << QStringList{QStringLiteral("PanelA@Panel3 gizli"), QStringLiteral("cxLabel1@PanelA")}
        << QStringList{QStringLiteral("cxLabel1@PanelA")};
}

void TstDesignSession::storedRowsFollowTheSession()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, reloaded);
    ZIVO_WORKSPACE(ws);
    ws.start();
    {
        Window w;
        TRivuvezDesigner *d = Prepare(w);
        QPointer<TFToolForm> tool = StartSession(w, d);
        QVERIFY(tool);
        QWidget *overlay = tool->Overlay();
        // Counts controls placed on the root so each gets its own place: y = 8+32*placed, the
        // first at (232,8), the second at (232,40).
        int placed = 0;
        QHash<QString, int> ids;
        // Reads the stored FORMDETAYID of a name; ids keeps the values taken by "id" steps for the
        // "sameid" checks.
        auto idOf = [](const QString &name) {
            return Lookup(QStringLiteral("SELECT FORMDETAYID FROM FORMDETAY WHERE FORMADI='FDsgn' AND OBJEADI=") +
                          SQLQuote(name))
                .toInt();
        };
        // A missing name fails the test; QVERIFY2 then returns from the lambda before Select is
        // reached.
        auto select = [&](const QString &name) {
            QWidget *c = w.find(name);
            QVERIFY2(c, qPrintable(name));
            tool->Select(c);
        };
        for (const QString &step : std::as_const(steps)) {
            const QStringList a = step.split(QLatin1Char(' '));
            const QString &verb = a.at(0);
            if (verb == QLatin1String("place")) {
                // "place NAME on CONTAINER" has four words, so the fourth names the container;
                // otherwise the root is used.
                QWidget *container = a.size() > 3 ? w.find(a.at(3)) : w.root;
                QVERIFY(container);
                // Names starting with "Bevel" place a TBevel, all others a TcxLabel.
                const QString cls = a.at(1).startsWith(QLatin1String("Bevel")) ? QStringLiteral("TBevel")
                                                                               : QStringLiteral("TcxLabel");
                const QPoint at = container == w.root ? QPoint(232, 8 + 32 * placed++) : QPoint(8, 8);
                // On a container the control goes to (8,8); the name PlaceControl chose must be
                // the one the step gives.
                QWidget *made = tool->PlaceControl(cls, container, at);
                QVERIFY(made);
                QCOMPARE(made->objectName(), a.at(1));
            } else if (verb == QLatin1String("delete") || verb == QLatin1String("cut")) {
                select(a.at(1));
                // Plain Delete deletes, Shift+Delete cuts.
                QTest::keyClick(overlay, Qt::Key_Delete,
                                verb == QLatin1String("cut") ? Qt::ShiftModifier : Qt::NoModifier);
                // Posted deletions are sent so a deleted control is gone before the check; a cut
                // control is not checked for absence.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QVERIFY(verb == QLatin1String("cut") || !w.find(a.at(1)));
            } else if (verb == QLatin1String("paste")) {
                // With a target the selected container receives the paste; without one the
                // selection is cleared first, so nothing selected decides where the paste goes.
                if (a.size() > 2)
                    select(a.at(2));
                else
                    tool->ClearSelection();
                QTest::keyClick(overlay, Qt::Key_Insert, Qt::ShiftModifier);
            } else if (verb == QLatin1String("rename")) {
                // Renaming goes through the inspector's Name value, after checking the inspector
                // shows the selected control.
                select(a.at(1));
                QCOMPARE(d->InspectorWindow()->Inspected(), w.find(a.at(1)));
                QVERIFY(d->InspectorWindow()->SetValue(QStringLiteral("Name"), a.at(2)));
            } else if (verb == QLatin1String("move")) {
                // An 8 pixel move keeps the control on the grid and marks it changed, so the next
                // save has something to write.
                Drag(overlay, CenterOf(w.find(a.at(1)), w.root), QPoint(8, 0));
            } else if (verb == QLatin1String("parent")) {
                // As a stored design puts a control of the window on a designed panel.
                QWidget *c = w.find(a.at(1));
                // The control is put on the new parent, shown at (8,8) and reported to the
                // designer as moved, as a loaded design would leave it.
                c->setParent(w.find(a.at(2)));
                c->move(8, 8);
                c->show();
                tool->FormDesignerMoveSizeControl(c);
            } else if (verb == QLatin1String("exists")) {
                QVERIFY(w.find(a.at(1)));
            } else if (verb == QLatin1String("save")) {
                QVERIFY(tool->SaveDesign());
            } else if (verb == QLatin1String("rows")) {
                QCOMPARE(StoredRows().size(), a.at(1).toInt());
            } else if (verb == QLatin1String("id")) {
                ids[a.at(1)] = idOf(a.at(1));
                QVERIFY(ids[a.at(1)] > 0);
            } else if (verb == QLatin1String("sameid")) {
                QCOMPARE(idOf(a.at(1)), ids.value(a.at(1)));
            } else if (verb == QLatin1String("close")) {
                // The single answer of a close step is Yes or No; after posted deletions the tool
                // window must be gone.
                ws.prompter()->yesNoCancel = {a.at(1) == QLatin1String("yes") ? Answer::Yes : Answer::No};
                QVERIFY(tool->close());
                QCOMPARE(ws.prompter()->said.back().text, QStringLiteral("Değişiklikleri kaydetmek istiyor musunuz ?"));
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QVERIFY(!tool);
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
        // Any message shown during the steps fails the test, with the messages as its text.
        QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('\n'))));
        // The designer is closed here only if no close step already ended the session.
        if (tool)
            d->CloseDesigner();
    }
    // The stored rows are read after the first window and its designer are destroyed, then a
    // second window loads them.
    QCOMPARE(StoredRows(), rows);
    Window w;
    Prepare(w);
    QCOMPARE(DesignedControls(w), reloaded);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('\n'))));
}

void TstDesignSession::twoWorkstationsSaveOneDesign()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // A stored label with the caption "Eski" and a window row with a script, so both sessions load
    // the same design.
    RunSQL(QStringLiteral("INSERT INTO FORMDETAY (FORMADI, OBJEADI, CLASSNAME, SOL, UST, GENISLIK, YUKSEKLIK, GORUNUR, "
                          "PARENT, CAPTION) VALUES ('FDsgn','cxLabel1','TcxLabel',232,8,64,17,1,'Panel3','Eski')"));
    RunSQL(QStringLiteral("INSERT INTO FORMLAR (FORMADI, FSCRIPT) VALUES ('FDsgn', 'begin end.')"));
    // The second workstation: its own connection to the same database.
    TRivuvezDB other;
    // A second connection to the same database stands for another workstation.
    other.SetConnectionString(FSDM->DB->ConnectionString());
    Window a;
    Window b;
    TRivuvezDesigner *da = Prepare(a);
    // The second designer is set up by hand because Prepare would bind it to FSDM->DB; it has no
    // script library registered.
    auto *db = new TRivuvezDesigner(b.form);
    db->CreateScripter();
    db->SetConnection(&other);
    db->SetRoot(b.root);
    db->LoadDesign();
    TFToolForm *ta = StartSession(a, da);
    TFToolForm *tb = StartSession(b, db);
    QVERIFY(ta && tb);
    // Reads the stored SOL of a control of the form.
    auto sol = [](const char *name) {
        return Lookup(QStringLiteral("SELECT SOL FROM FORMDETAY WHERE FORMADI='FDsgn' AND OBJEADI='") +
                      QLatin1String(name) + QLatin1Char('\''))
            .toInt();
    };

    // Different controls: both saves go through, each keeps the other's row.
    Drag(ta->Overlay(), CenterOf(a.edit, a.root), QPoint(16, 0));
    // a saves Edit1 at 16+16=32 and b saves Edit2 at 16+32=48; each save leaves the other's row in
    // place.
    QVERIFY(ta->SaveDesign());
    Drag(tb->Overlay(), CenterOf(b.edit2, b.root), QPoint(32, 0));
    QVERIFY(tb->SaveDesign());
    QCOMPARE(sol("Edit1"), 32);
    QCOMPARE(sol("Edit2"), 48);
    QVERIFY(ws.prompter()->messages().isEmpty());

    // The same control: the second save is refused whole, nothing of it written.
    Drag(tb->Overlay(), CenterOf(b.edit, b.root), QPoint(64, 0));
    Drag(tb->Overlay(), CenterOf(b.edit2, b.root), QPoint(8, 0));
    // b also moved Edit1, which a saved after b loaded, so the whole save is refused naming Edit1:
    // Edit2 stays at 48 though b moved it to 56, and both controls stay changed in b.
    QVERIFY(!tb->SaveDesign());
    QVERIFY2(ws.prompter()->lastMessage().contains(QStringLiteral("başka bir iş istasyonunda değiştirildi (Edit1)")),
             qPrintable(ws.prompter()->lastMessage()));
    QCOMPARE(sol("Edit1"), 32);
    QCOMPARE(sol("Edit2"), 48);
    QCOMPARE(tb->ChangedControls().size(), 2);
    ws.prompter()->clear();

    // A row deleted on one workstation is not brought back by the other.
    ta->Select(a.find(QStringLiteral("cxLabel1")));
    QTest::keyClick(ta->Overlay(), Qt::Key_Delete);
    QVERIFY(ta->SaveDesign());
    tb->Select(b.find(QStringLiteral("cxLabel1")));
    QVERIFY(db->InspectorWindow()->SetValue(QStringLiteral("Caption"), QStringLiteral("Yeni")));
    QVERIFY(!tb->SaveDesign());
    QVERIFY(ws.prompter()->lastMessage().contains(QStringLiteral("cxLabel1")));
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY WHERE OBJEADI='cxLabel1'")).toInt(), 0);
    ws.prompter()->clear();

    // The script: one workstation changes it; the other, which did not, keeps
    // it when it saves; when both change it, the second is refused.
    ta->Select(nullptr);
    // a changes the script and saves, so the stored script is no longer what b loaded.
    da->DebugForm()->SetText(QStringLiteral("begin { A } end."));
    QVERIFY(ta->SaveDesign());
    TFToolForm *tc = nullptr;
    {
        // b starts again from what is stored now.
        db->CloseDesigner();
        db->LoadDesign();
        tc = StartSession(b, db);
        QVERIFY(tc);
    }
    da->DebugForm()->SetText(QStringLiteral("begin { A2 } end."));
    QVERIFY(ta->SaveDesign());
    Drag(tc->Overlay(), CenterOf(b.edit2, b.root), QPoint(8, 0));
    // b did not touch the script: its save of a move goes through and the script a saved, "A2",
    // stays.
    QVERIFY(tc->SaveDesign());
    QCOMPARE(Lookup(QStringLiteral("SELECT FSCRIPT FROM FORMLAR WHERE FORMADI='FDsgn'")).toString(),
             QStringLiteral("begin { A2 } end."));
    db->DebugForm()->SetText(QStringLiteral("begin { B } end."));
    // Now b changes the script too: the save is refused, the message names "(script)", and the
    // stored script is unchanged.
    QVERIFY(!tc->SaveDesign());
    QVERIFY(ws.prompter()->lastMessage().contains(QStringLiteral("(script)")));
    QCOMPARE(Lookup(QStringLiteral("SELECT FSCRIPT FROM FORMLAR WHERE FORMADI='FDsgn'")).toString(),
             QStringLiteral("begin { A2 } end."));
    da->CloseDesigner();
    db->CloseDesigner();
    other.Close();
}

void TstDesignSession::saveIsOneTransaction()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // BtnEski has no PARENT; the session below deletes it.
    RunSQL(QStringLiteral("INSERT INTO FORMDETAY (FORMADI, OBJEADI, CLASSNAME, SOL, UST, GENISLIK, YUKSEKLIK, GORUNUR) "
                          "VALUES ('FDsgn','BtnEski','TBitBtn',8,200,75,25,1)"));
    Window w;
    TRivuvezDesigner *d = Prepare(w);
    TFToolForm *tool = StartSession(w, d);
    QVERIFY(tool);
    // Edit1 moved and BtnEski deleted give the save a row to write and a row to delete before the
    // window's row.
    Drag(tool->Overlay(), CenterOf(w.edit, w.root), QPoint(16, 0));
    QTest::mouseClick(tool->Overlay(), Qt::LeftButton, {}, CenterOf(w.find(QStringLiteral("BtnEski")), w.root));
    QTest::keyClick(tool->Overlay(), Qt::Key_Delete);
    // The window's row cannot be written (its table is gone): the save fails
    // after the delete and the rows ran.
    RunSQL(QStringLiteral("DROP TABLE FORMLAR"));
    ws.prompter()->clear();
    QVERIFY(!tool->SaveDesign());
    QVERIFY(ws.prompter()->lastMessage().startsWith(QStringLiteral("Tasarım kaydedilemedi")));
    // Nothing was written: the old row is there, Edit1 has none.
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY WHERE OBJEADI='BtnEski'")).toInt(), 1);
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY WHERE OBJEADI='Edit1'")).toInt(), 0);
    QCOMPARE(tool->ChangedControls().size(), 1);
    d->CloseDesigner();
}

void TstDesignSession::saveEdgeCases()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    Window w;
    // A window control inside PanelA, made before Prepare so the designer sees it from the start.
    auto *inner = new QLineEdit(w.panel);
    inner->setObjectName(QStringLiteral("EditIc"));
    inner->setGeometry(8, 8, 80, 22);
    TRivuvezDesigner *d = Prepare(w);
    TFToolForm *tool = StartSession(w, d);
    QVERIFY(tool);
    // The content panel itself is never stored.
    tool->FormDesignerMoveSizeControl(w.root);
    QVERIFY(tool->ChangedControls().isEmpty());
    // Moving a panel by a spot between its controls stores it and what it holds.
    Drag(tool->Overlay(), w.panel->mapTo(w.root, QPoint(120, 80)), QPoint(-16, -16));
    QCOMPARE(tool->ChangedControls(), QList<QWidget *>{w.panel});
    QVERIFY(tool->SaveDesign());
    QCOMPARE(Lookup(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY WHERE OBJEADI='Panel3'")).toInt(), 0);
    QCOMPARE(Lookup(QStringLiteral("SELECT PARENT FROM FORMDETAY WHERE OBJEADI='EditIc'")).toString(),
             QStringLiteral("PanelA"));
    QCOMPARE(Lookup(QStringLiteral("SELECT SOL FROM FORMDETAY WHERE OBJEADI='PanelA'")).toInt(), 184);
    // A maximised window keeps its stored size.
    RunSQL(QStringLiteral("UPDATE FORMLAR SET WIDTH=640, HEIGHT=480 WHERE FORMADI='FDsgn'"));
    w.form->setWindowState(Qt::WindowMaximized);
    QVERIFY(tool->SaveDesign());
    QCOMPARE(Lookup(QStringLiteral("SELECT WSTATE FROM FORMLAR WHERE FORMADI='FDsgn'")).toInt(), 2);
    QCOMPARE(Lookup(QStringLiteral("SELECT WIDTH FROM FORMLAR WHERE FORMADI='FDsgn'")).toInt(), 640);
    // Without a connection nothing is written.
    d->SetConnection(nullptr);
    ws.prompter()->clear();
    QVERIFY(!tool->SaveDesign());
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Connection not defined"));
    d->CloseDesigner();
}

void TstDesignSession::newField_data()
{
    // Each row is a field type, the size its persistent field must get (100 for String and Blob, 0
    // for the others) and an SQL literal of that type for the update.
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("value");
    QTest::newRow("String") << "String" << 100 << "'Ankara'";
    QTest::newRow("Integer") << "Integer" << 0 << "42";
    QTest::newRow("Float") << "Float" << 0 << "2.5";
    // The date literal comes from SQLDate, so it is written in the form that helper makes.
    QTest::newRow("DateTime") << "DateTime" << 0 << SQLDate(QDate(2026, 12, 13));
    QTest::newRow("Blob") << "Blob" << 100 << "'uzun metin'";
}

void TstDesignSession::newField()
{
    QFETCH(QString, type);
    QFETCH(int, size);
    QFETCH(QString, value);
    ZIVO_WORKSPACE(ws);
    ws.start();
    RunSQL(QStringLiteral("CREATE TABLE DSGMUSTERI (KODU INTEGER, ADI NVARCHAR(50))"));
    RunSQL(QStringLiteral("INSERT INTO DSGMUSTERI (KODU, ADI) VALUES (1, 'Ali')"));
    TDDSet ds(FSDM->DB);
    ds.setObjectName(QStringLiteral("tMus"));
    ds.SetConnection(FSDM->DB);
    // A lower-case "from" and a condition after the table's name.
    ds.CommandText = QStringLiteral("select * from DSGMUSTERI where KODU > 0");
    QVERIFY(ds.Open());
    // The table must be read from a lower-case "from" with a WHERE after the name.
    QCOMPARE(TableOfCommand(ds.CommandText), QStringLiteral("DSGMUSTERI"));
    QString error;
    // AddDesignField must add the column to the table and the field to the data set; on failure
    // its error text is the message.
    QVERIFY2(AddDesignField(FSDM->DB, &ds, QStringLiteral("YENI"), type, &error), qPrintable(error));
    QVERIFY(DesignFieldNames(&ds).contains(QStringLiteral("YENI"), Qt::CaseInsensitive));
    // The size is compared only when the data set keeps persistent fields.
    if (!ds.PersistentFields.isEmpty())
        QCOMPARE(ds.PersistentFields.last().size, size);
    // RunSQLRaising writes a value of the new type into the new column, and the lookup must read
    // it back non-null.
    RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE DSGMUSTERI SET YENI=") + value + QStringLiteral(" WHERE KODU=1"));
    QVERIFY(!Lookup(QStringLiteral("SELECT YENI FROM DSGMUSTERI WHERE KODU=1")).isNull());
    (void)size;
}

void TstDesignSession::newFieldRefused()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    RunSQL(QStringLiteral("CREATE TABLE DSGMUSTERI (KODU INTEGER, ADI NVARCHAR(50))"));
    TDDSet ds(FSDM->DB);
    ds.CommandText = QStringLiteral("SELECT * FROM DSGMUSTERI");
    QVERIFY(ds.Open());
    QString error;
    // Each name must be refused with an error: a leading digit, ";" or "]" with spaces, an empty
    // name, and "adi", which matches the existing ADI in another case.
    for (const QString &bad : {QStringLiteral("1ALAN"), QStringLiteral("A;DROP TABLE X"), QStringLiteral("A] INT; --"),
                               QStringLiteral(""), QStringLiteral("adi")}) {
        QVERIFY2(!AddDesignField(FSDM->DB, &ds, bad, QStringLiteral("String"), &error), qPrintable(bad));
        QVERIFY(!error.isEmpty());
    }
    // No refused name added a field: only KODU and ADI remain.
    QCOMPARE(ds.FieldNames().size(), 2);
    // A table that is not there: the ALTER fails, the data set keeps its fields.
    TDDSet missing(FSDM->DB);
    missing.CommandText = QStringLiteral("SELECT * FROM DSGYOK");
    // One persistent field is given so the test can see that none is added when the ALTER fails.
    missing.PersistentFields << TFieldDef{QStringLiteral("KODU"), schema::ColType::Int, 0};
    QVERIFY(!AddDesignField(FSDM->DB, &missing, QStringLiteral("YENI"), QStringLiteral("Integer"), &error));
    QVERIFY(error.startsWith(QStringLiteral("Alan tabloya eklenemedi")));
    QCOMPARE(missing.PersistentFields.size(), 1);
    // Without the design right nothing is asked of the database.
    const bool rights = CoreValues.RightsActive;
    const int level = CoreValues.UserLevel;
    CoreValues.RightsActive = true;
    // With rights on, level 1 has no design right here and the call must fail with the text below.
    CoreValues.UserLevel = 1;
    const bool added = AddDesignField(FSDM->DB, &ds, QStringLiteral("YENI"), QStringLiteral("String"), &error);
    CoreValues.RightsActive = rights;
    CoreValues.UserLevel = level;
    QVERIFY(!added);
    QCOMPARE(error, QStringLiteral("Yeni alan eklemek için tasarım yetkiniz yok."));
}

void TstDesignSession::newFieldThroughInspector()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    RunSQL(QStringLiteral("CREATE TABLE DSGMUSTERI (KODU INTEGER, ADI NVARCHAR(50))"));
    Window w;
    // The data set is opened on the table before Prepare, so the inspector can list tDBG and its
    // fields.
    w.data->SetConnection(FSDM->DB);
    w.data->CommandText = QStringLiteral("SELECT * FROM DSGMUSTERI");
    QVERIFY(w.data->Open());
    TRivuvezDesigner *d = Prepare(w);
    TFToolForm *tool = StartSession(w, d);
    QVERIFY(tool);
    tool->SetPaletteClass(QStringLiteral("TcxDBTextEdit"));
    QTest::mouseClick(tool->Overlay(), Qt::LeftButton, {}, QPoint(16, 104));
    TFObjectInspector *inspector = d->InspectorWindow();
    QVERIFY(inspector);
    QCOMPARE(inspector->Inspected(), w.find(QStringLiteral("cxDBTextEdit1")));
    // The data source choices begin with the entry for a new source, then the data sets of the
    // window.
    QCOMPARE(inspector->ValuesList(QStringLiteral("DataBinding.DataSource")),
             (QStringList{QStringLiteral("<Yeni Veri Kaynağı>"), QStringLiteral("tDBG")}));
    QVERIFY(inspector->SetValue(QStringLiteral("DataBinding.DataSource"), QStringLiteral("tDBG")));
    QCOMPARE(inspector->ValuesList(QStringLiteral("DataBinding.DataField")).first(), QStringLiteral("<Yeni Alan>"));
    // The dialog handler names the field SEHIR and picks String; choosing the new-field entry then
    // creates the column and binds the edit to it.
    testenv::OnNextModal([](QWidget *dlg) {
        dlg->findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(QStringLiteral("SEHIR"));
        dlg->findChild<QComboBox *>(QStringLiteral("txtFieldType"))->setCurrentText(QStringLiteral("String"));
        static_cast<QDialog *>(dlg)->accept();
    });
    QVERIFY(inspector->SetValue(QStringLiteral("DataBinding.DataField"), QStringLiteral("<Yeni Alan>")));
    QCOMPARE(w.find(QStringLiteral("cxDBTextEdit1"))->property("dataField").toString(), QStringLiteral("SEHIR"));
    // The update only succeeds if the column now exists in the table.
    RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE DSGMUSTERI SET SEHIR='İzmir'"));
    QVERIFY(tool->SaveDesign());
    QCOMPARE(Lookup(QStringLiteral("SELECT ALANADI FROM FORMDETAY WHERE OBJEADI='cxDBTextEdit1'")).toString(),
             QStringLiteral("SEHIR"));
    // TABLOADI stores the name of the data source, tDBG.
    QCOMPARE(Lookup(QStringLiteral("SELECT TABLOADI FROM FORMDETAY WHERE OBJEADI='cxDBTextEdit1'")).toString(),
             QStringLiteral("tDBG"));
    // A new data source from its SQL text.
    testenv::OnNextModal([](QWidget *dlg) {
        dlg->findChild<QPlainTextEdit *>(QStringLiteral("cxMemo1"))->setPlainText(QStringLiteral("SELECT * FROM DSGMUSTERI"));
        static_cast<QDialog *>(dlg)->accept();
    });
    QVERIFY(inspector->SetValue(QStringLiteral("DataBinding.DataSource"), QStringLiteral("<Yeni Veri Kaynağı>")));
    // The new data set gets the name ADODataSet1 and the edit is bound to it; SELECT * gives it
    // SEHIR among its fields.
    QCOMPARE(w.find(QStringLiteral("cxDBTextEdit1"))->property("dataSource").toString(), QStringLiteral("ADODataSet1"));
    QVERIFY(DesignFieldNames(DesignDataSource(w.form, QStringLiteral("ADODataSet1"))).contains(QStringLiteral("SEHIR"),
                                                                                          Qt::CaseInsensitive));
    d->CloseDesigner();
}

void TstDesignSession::fieldListDrop()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    Window w;
    // Four fields: an auto-increment, a text of 50, a flag and one with no type; the label
    // property gives ADI a caption.
    w.data->PersistentFields = {TFieldDef{QStringLiteral("MUSTERIID"), schema::ColType::AutoInc, 0},
                                TFieldDef{QStringLiteral("ADI"), schema::ColType::Text, 50},
                                TFieldDef{QStringLiteral("AKTIF"), schema::ColType::Flag, 0},
                                TFieldDef{QStringLiteral("RESIM"), std::nullopt, 0}};
    w.data->setProperty("label:ADI", QStringLiteral("Müşteri Adı"));
    TRivuvezDesigner *d = Prepare(w);
    TFToolForm *tool = StartSession(w, d);
    QVERIFY(tool);
    QTest::mouseClick(tool->Button(QStringLiteral("sbtAbout")), Qt::LeftButton);
    // After the click a TFFieldList is expected among the tool window's children.
    auto *list = tool->findChild<TFFieldList *>();
    QVERIFY(list);
    // One top item for the data set, with one child per persistent field.
    QCOMPARE(list->NBar->topLevelItemCount(), 1);
    QCOMPARE(list->NBar->topLevelItem(0)->childCount(), 4);
    // A small-letter search finds capitals; others hide.
    list->txtSearch->setText(QStringLiteral("aktif"));
    // "aktif" matches AKTIF, child 2, and hides ADI, child 1.
    QVERIFY(!list->NBar->topLevelItem(0)->child(2)->isHidden());
    QVERIFY(list->NBar->topLevelItem(0)->child(1)->isHidden());
    list->txtSearch->clear();
    Picture(list, "designer-field-list.png");
    // Makes the given child current and drops it at a root point with the given modifiers; the
    // made control is returned, or null.
    auto drop = [&](int item, QPoint at) {
        list->NBar->setCurrentItem(list->NBar->topLevelItem(0)->child(item));
        return list->DropCurrent(at, {});
    };
    // The flag gives a checkbox, the auto-increment a spin edit, and the field with no type no
    // control at all.
    QWidget *check = drop(2, QPoint(160, 16));
    QVERIFY(check);
    QCOMPARE(ScriptClassName(check), QStringLiteral("TcxDBCheckBox"));
    QCOMPARE(ScriptClassName(drop(0, QPoint(160, 48))), QStringLiteral("TcxDBSpinEdit"));
    QVERIFY(!drop(3, QPoint(160, 80)));
    // With the caption box checked, the text field comes with a label of its caption.
    list->chkBaslik->setChecked(true);
    QWidget *edit = drop(1, QPoint(160, 112));
    QCOMPARE(ScriptClassName(edit), QStringLiteral("TcxDBTextEdit"));
    QCOMPARE(edit->pos(), QPoint(160, 112));
    QCOMPARE(edit->property("dataField").toString(), QStringLiteral("ADI"));
    QCOMPARE(edit->property("dataSource").toString(), QStringLiteral("tDBG"));
    QLabel *caption = nullptr;
    for (QLabel *l : w.root->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("Müşteri Adı"))
            caption = l;
    QVERIFY(caption);
    // The caption label ends just left of the edit: its right edge plus one is the edit's x, 160,
    // on the same y, 112.
    QCOMPARE(caption->geometry().right() + 1, 160);
    QCOMPARE(caption->y(), 112);
    // Four changed: the checkbox, the spin edit, the text edit and its caption label.
    QCOMPARE(tool->ChangedControls().size(), 4);
    // Ctrl held: the class is asked; "Vazgeç" drops nothing.
    testenv::OnNextModal([](QWidget *dlg) { static_cast<QDialog *>(dlg)->reject(); });
    list->NBar->setCurrentItem(list->NBar->topLevelItem(0)->child(1));
    QVERIFY(!list->DropCurrent(QPoint(160, 150), Qt::ControlModifier));
    testenv::OnNextModal([](QWidget *dlg) {
        dlg->findChild<QComboBox *>(QStringLiteral("txtTipi"))->setCurrentText(QStringLiteral("TcxDBMemo"));
        dlg->findChild<QCheckBox *>(QStringLiteral("chkBaslik"))->setChecked(false);
        static_cast<QDialog *>(dlg)->accept();
    });
    // Accepted with TcxDBMemo and no caption, one control is added, making five changed.
    QCOMPARE(ScriptClassName(list->DropCurrent(QPoint(160, 150), Qt::ControlModifier)), QStringLiteral("TcxDBMemo"));
    QCOMPARE(tool->ChangedControls().size(), 5);
    d->CloseDesigner();
}

void TstDesignSession::compileErrorLine()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    pascal::TPascalScripter s;
    TFDebugForm f(&s, nullptr);
    f.SetText(QStringLiteral("var a: Integer;\nbegin\n  a := 1 +;\nend."));
    ws.prompter()->clear();
    QVERIFY(!f.Compile());
    // The caret goes to the line of the compile error, numbered from 1, and the message starts
    // with that line.
    QCOMPARE(f.ScriptMemo->CaretLine(), 3);
    QVERIFY(ws.prompter()->lastMessage().startsWith(QStringLiteral("Error at line 3: ")));
    // A run error puts the caret on its line too.
    f.SetText(QStringLiteral("var a: Integer;\nbegin\n  a := 0;\n  a := 10 div a;\nend."));
    ws.prompter()->clear();
    f.btRunClick();
    QCOMPARE(f.ScriptMemo->CaretLine(), 4);
    QVERIFY(ws.prompter()->lastMessage().startsWith(QStringLiteral("Error at line 4")));
}

void TstDesignSession::breakpointsAndStepping()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    pascal::TPascalScripter s;
    TFDebugForm f(&s, nullptr);
    f.SetText(QStringLiteral("var a, b: Integer;\n"      // 1
                             "procedure Inc2;\n"          // 2
                             "begin\n"                    // 3
                             "  a := a + 2;\n"            // 4
                             "end;\n"                     // 5
                             "begin\n"                    // 6
                             "  a := 1;\n"                // 7
                             "  Inc2;\n"                  // 8
                             "  b := a * 10;\n"           // 9
                             "  print(IntToStr(b));\n"    // 10
                             "end."));                    // 11
    f.ToggleBreakpoint(8);
    f.AddWatch(QStringLiteral("a"));
    QList<int> stops;
    QStringList watched;
    // Each pause takes the action at the front; the test gives exactly one action per pause
    // expected.
    std::deque<std::function<void()>> next = {[&] { f.btStepOverClick(); }, [&] { f.btRunClick(); }};
    bool pictured = false;
    connect(&f, &TFDebugForm::paused, this, [&](int line) {
        // Only the first pause is pictured.
        if (!std::exchange(pictured, true))
            Picture(&f, "designer-script-window.png");
        stops << line;
        watched << f.WatchText(0);
        auto act = next.front();
        next.pop_front();
        // The action is queued with a zero timer, so it runs after the pause handler has returned.
        QTimer::singleShot(0, &f, act);
    });
    f.btRunClick();
    // It pauses at 8 with a=1; stepping over runs Inc2 whole and pauses at 9 with a=3; running on
    // prints b=3*10=30 and ends.
    QCOMPARE(stops, (QList<int>{8, 9}));
    QCOMPARE(watched, (QStringList{QStringLiteral("a = 1"), QStringLiteral("a = 3")}));
    QVERIFY(f.Memo1->toPlainText().contains(QStringLiteral("30")));
    QVERIFY(!f.Running());

    // Trace into goes inside the routine; reset stops the script.
    stops.clear();
    next = {[&] { f.btTraceIntoClick(); }, [&] { f.btResetClick(); }};
    f.Memo1->clear();
    f.btRunClick();
    QCOMPARE(stops, (QList<int>{8, 4}));
    QVERIFY(!f.Memo1->toPlainText().contains(QStringLiteral("30")));
    QVERIFY(!f.Running());

    // Run to cursor, without breakpoints.
    f.ToggleBreakpoint(8);
    QVERIFY(f.Breakpoints().isEmpty());
    stops.clear();
    next = {[&] { f.btRunClick(); }};
    f.ScriptMemo->GoToLine(10);
    f.btRunToClick();
    QCOMPARE(stops, QList<int>{10});

    // Closing while paused asks; "no" keeps the window and the script.
    stops.clear();
    f.ToggleBreakpoint(9);
    f.show();
    // The first close is answered no and keeps the window and the script; the second is answered
    // yes, closes and ends the script.
    ws.prompter()->yesNo = {false, true};
    bool closedFirst = true, closedSecond = false;
    next = {[&] {
        closedFirst = f.close();
        closedSecond = f.close();
    }};
    f.btRunClick();
    QVERIFY(!closedFirst);
    QVERIFY(closedSecond);
    QCOMPARE(ws.prompter()->said.back().text, QStringLiteral("Script debug session in progress. Terminate?"));
    QVERIFY(!f.Running());
}

void TstDesignSession::standardEvents()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    pascal::TPascalScripter s;
    TFDebugForm f(&s, nullptr);
    // A script with a routine of its own and an empty main block.
    f.SetText(QStringLiteral("procedure Yardimci;\nbegin\nend;\n\nbegin\nend."));
    f.mnuStdSubRoutinesClick(QStringLiteral("onFormBeforeShow"));
    // Asking for the same standard routine twice inserts it only once.
    f.mnuStdSubRoutinesClick(QStringLiteral("onFormBeforeShow"));
    QCOMPARE(f.Text().count(QStringLiteral("procedure onFormBeforeShow;")), 1);
    // The text must still compile; the failure message holds the text and the last message.
    QVERIFY2(f.Compile(), qPrintable(f.Text() + ws.prompter()->lastMessage()));
    QVERIFY(s.HasRoutine(QStringLiteral("onFormBeforeShow")));
    // The caret is left two lines below the routine's first line, in its body.
    QCOMPARE(f.ScriptMemo->CaretLine(), s.RoutineLine(QStringLiteral("onFormBeforeShow")) + 2);
    // The main block stays last.
    QVERIFY(f.Text().trimmed().endsWith(QStringLiteral("begin\nend.")));
    // The menu of standard routines has seven entries.
    QCOMPARE(f.findChild<QMenu *>(QStringLiteral("mnuStdSubRoutines"))->actions().size(), 7);
    QCOMPARE(f.windowTitle(), QStringLiteral("Morna Designer IDE"));
}

void TstDesignSession::designCopiedBetweenEngines()
{
    // Rows written by a save on this engine, read back and inserted as plain
    // values (what a copy to the other engine does), load the same.
    ZIVO_WORKSPACE(ws);
    ws.start();
    QList<QVariantList> rows;
    {
        Window w;
        TRivuvezDesigner *d = Prepare(w);
        TFToolForm *tool = StartSession(w, d);
        QVERIFY(tool);
        Drag(tool->Overlay(), CenterOf(w.edit, w.root), QPoint(24, 8));
        tool->SetPaletteClass(QStringLiteral("TBevel"));
        QTest::mouseClick(tool->Overlay(), Qt::LeftButton, {}, QPoint(16, 120));
        QVERIFY(tool->SaveDesign());
        d->CloseDesigner();
        // OpenNewQuery gives a new data set, which the unique_ptr then owns and frees.
        TDDSet *raw = nullptr;
        QVERIFY(OpenNewQuery(raw, QStringLiteral("SELECT OBJEADI, CLASSNAME, PARENT, SOL, UST, GENISLIK, YUKSEKLIK, GORUNUR, "
                                                 "SIRALAMA FROM FORMDETAY ORDER BY OBJEADI")));
        std::unique_ptr<TDDSet> q(raw);
        // Each row is taken as the list of its values in the order of the selected columns, sorted
        // by OBJEADI.
        for (q->First(); !q->Eof(); q->Next()) {
            QVariantList r;
            for (const QString &f : q->FieldNames())
                r << q->Value(f);
            rows << r;
        }
    }
    // Two rows: the bevel and Edit1.
    QCOMPARE(rows.size(), 2);
    RunSQL(QStringLiteral("DELETE FROM FORMDETAY"));
    for (const QVariantList &r : rows) {
        QString error;
        // The plain values are bound to the placeholders in the same column order as they were
        // selected.
        QVERIFY2(FSDM->DB->Execute(QStringLiteral("INSERT INTO FORMDETAY (FORMADI, OBJEADI, CLASSNAME, PARENT, SOL, UST, "
                                                  "GENISLIK, YUKSEKLIK, GORUNUR, SIRALAMA) VALUES ('FDsgn',?,?,?,?,?,?,?,?,?)"),
                                   &error, 0, nullptr, r),
                 qPrintable(error));
    }
    Window w;
    Prepare(w);
    // Edit1 at (16,16) dragged by (24,8) is at (40,24).
    QCOMPARE(w.edit->geometry(), QRect(40, 24, 100, 24));
    QWidget *bevel = w.find(QStringLiteral("Bevel1"));
    QVERIFY(bevel);
    // The bevel keeps the click point (16,120) and the size 120x80 it got when placed.
    QCOMPARE(bevel->geometry(), QRect(16, 120, 120, 80));
}

void TstDesignSession::menuDesigner()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // A row of another form, "Baska", which this window's designer must not show.
    RunSQL(QStringLiteral("INSERT INTO TDMENU (FORMADI, CAPTION, USTMENU, KOMUT) VALUES ('Baska', 'İz', 0, '')"));
    QWidget window;
    window.setObjectName(QStringLiteral("FMenuDsgn"));
    // The bar has an action without sub-items (Kaydet1) and a menu (Dosya1) holding Cik1.
    auto *bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("MM"));
    bar->addAction(QStringLiteral("Kaydet"))->setObjectName(QStringLiteral("Kaydet1"));
    QMenu *file = bar->addMenu(QStringLiteral("&Dosya"));
    file->menuAction()->setObjectName(QStringLiteral("Dosya1"));
    file->addAction(QStringLiteral("Çık"))->setObjectName(QStringLiteral("Cik1"));
    // The command script of a new item; it doubles quotes inside the SQL string and sets KOMUT of
    // the "İz" row when run.
    const QString command = QStringLiteral("FSDM.DB.Execute('UPDATE TDMENU SET KOMUT=''yapıldı'' WHERE CAPTION=''İz''');");
    {
        TFMenuDesigner d(&window, nullptr);
        // Only the item of the definition that has sub-items.
        QCOMPARE(d.Tree->topLevelItemCount(), 1);
        QTreeWidgetItem *top = d.Tree->topLevelItem(0);
        QCOMPARE(top->text(0), QStringLiteral("&Dosya"));
        // The columns are caption, object name and stored id, "0" while unsaved; an item of the
        // definition cannot be edited and its own Cik1 is not listed.
        QCOMPARE(top->text(1), QStringLiteral("Dosya1"));
        QCOMPARE(top->text(2), QStringLiteral("0"));
        QCOMPARE(top->childCount(), 0);
        QVERIFY(!(top->flags() & Qt::ItemIsEditable));
        d.Tree->setCurrentItem(top);
        // A new sub-item under the current item, editable unlike the definition's.
        QTreeWidgetItem *report = d.YeniAltMenEkle1Click();
        report->setText(0, QStringLiteral("Raporla"));
        QVERIFY(report->flags() & Qt::ItemIsEditable);
        // Its command through the script window, whatever way that closes.
        testenv::OnNextModal([command](QWidget *w) {
            auto *debug = qobject_cast<TFDebugForm *>(w);
            QVERIFY(debug);
            QCOMPARE(debug->windowTitle(), QStringLiteral("Morna Designer IDE"));
            debug->SetText(command);
            debug->close();
        });
        d.KaynakKodunuOlutur1Click();
        QCOMPARE(report->text(3), command);
        d.Tree->setCurrentItem(top);
        // YeniMenEkle1Click gives a new top-level item and the next sub-item goes under it, as the
        // stored parent ids below show.
        QTreeWidgetItem *tools = d.YeniMenEkle1Click();
        tools->setText(0, QStringLiteral("Araçlar"));
        QTreeWidgetItem *inner = d.YeniAltMenEkle1Click();
        inner->setText(0, QStringLiteral("İç"));
        Picture(&d, "designer-menu-designer.png");
        // One yes for the store question.
        ws.prompter()->yesNo = {true};
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    const QString dosyaId = SQLLookup(QStringLiteral("SELECT MENUID FROM TDMENU WHERE CAPTION='&Dosya'"));
    QVERIFY(dosyaId.toInt() > 0);
    // Dosya is stored with TUR 1 and no parent; Raporla under it with TUR 0; İç under Araçlar.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT TUR FROM TDMENU WHERE CAPTION='&Dosya'")), QStringLiteral("1"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM TDMENU WHERE CAPTION='&Dosya' AND USTMENU IS NULL")),
             QStringLiteral("1"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT USTMENU FROM TDMENU WHERE CAPTION='Raporla'")), dosyaId);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT TUR FROM TDMENU WHERE CAPTION='Raporla'")), QStringLiteral("0"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT USTMENU FROM TDMENU WHERE CAPTION='İç'")),
             SQLLookup(QStringLiteral("SELECT MENUID FROM TDMENU WHERE CAPTION='Araçlar'")));

    // The menu built from the rows runs the command.
    BuildUserMenu(&window);
    QAction *raporla = nullptr;
    for (QAction *a : file->actions())
        if (a->text() == QStringLiteral("Raporla"))
            raporla = a;
    QVERIFY(raporla);
    raporla->trigger();
    QCOMPARE(SQLLookup(QStringLiteral("SELECT KOMUT FROM TDMENU WHERE CAPTION='İz'")), QStringLiteral("yapıldı"));

    // Again: the rows are known; removing "Araçlar" asks once more.
    {
        TFMenuDesigner d(&window, nullptr);
        QCOMPARE(d.Tree->topLevelItemCount(), 2);
        QTreeWidgetItem *tools = d.Tree->topLevelItem(1);
        QCOMPARE(tools->text(0), QStringLiteral("Araçlar"));
        d.Tree->setCurrentItem(tools);
        // Deleting Araçlar takes İç with it, so two ids wait for deletion.
        d.Sil1Click();
        QCOMPARE(d.DeletedIds().size(), 2);
        // The second answer is no: the designer stays open and nothing is deleted.
        ws.prompter()->yesNo = {true, false};
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Rejected));   // still open
        QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM TDMENU WHERE CAPTION='Araçlar'")), QStringLiteral("1"));
        ws.prompter()->yesNo = {true, true};
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM TDMENU WHERE CAPTION IN ('Araçlar','İç')")), QStringLiteral("0"));
    // Dosya and Raporla are the rows of this window left.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM TDMENU WHERE FORMADI='FMenuDsgn'")), QStringLiteral("2"));
    // Cancel asks nothing and stores nothing.
    ws.prompter()->clear();
    {
        TFMenuDesigner d(&window, nullptr);
        d.Tree->setCurrentItem(d.Tree->topLevelItem(0));
        // An item added and then cancelled.
        d.YeniAltMenEkle1Click()->setText(0, QStringLiteral("Boşa"));
        d.reject();
    }
    // Reject asks no question and stores nothing.
    QVERIFY(ws.prompter()->said.empty());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM TDMENU WHERE FORMADI='FMenuDsgn'")), QStringLiteral("2"));
}

void TstDesignSession::menuDesignerTakesOverItsSubMenu_data()
{
    QTest::addColumn<bool>("rebuilt");   // the window's menu built again between the two shows
    QTest::newRow("menu rebuilt between") << true;
    QTest::newRow("menu not rebuilt") << false;
}

void TstDesignSession::menuDesignerTakesOverItsSubMenu()
{
    QFETCH(bool, rebuilt);
    ZIVO_WORKSPACE(ws);
    ws.start();
    // A top-level item with a sub-menu of the window's definition, which has
    // an item of its own.
    QWidget window;
    window.setObjectName(QStringLiteral("FMenuAlt"));
    auto *bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("MM"));
    QMenu *file = bar->addMenu(QStringLiteral("&Dosya"));
    file->menuAction()->setObjectName(QStringLiteral("Dosya1"));
    // A sub-menu of the definition with its own item, Liste.
    QMenu *reports = file->addMenu(QStringLiteral("&Raporlar"));
    reports->menuAction()->setObjectName(QStringLiteral("Raporlar1"));
    reports->addAction(QStringLiteral("Liste"))->setObjectName(QStringLiteral("Liste1"));
    auto countIn = [](QMenu *menu, const QString &caption) {
        int n = 0;
        for (QAction *a : menu->actions())
            n += a->text() == caption;
        return n;
    };
    auto rows = [](const QString &caption) {
        return SQLLookup(QStringLiteral("SELECT COUNT(*) FROM TDMENU WHERE FORMADI='FMenuAlt' AND CAPTION=") +
                         SQLQuote(caption))
            .toInt();
    };
    {
        TFMenuDesigner d(&window, nullptr);
        QCOMPARE(d.Tree->topLevelItemCount(), 1);
        QTreeWidgetItem *sub = d.Tree->topLevelItem(0)->child(0);
        QVERIFY(sub);
        QCOMPARE(sub->text(0), QStringLiteral("&Raporlar"));
        d.Tree->setCurrentItem(sub);
        // Özet is added under the definition's sub-menu Raporlar.
        d.YeniAltMenEkle1Click()->setText(0, QStringLiteral("Özet"));
        ws.prompter()->yesNo = {true};
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    if (rebuilt)
        BuildUserMenu(&window);
    // The second show knows every row: "Tamam" again stores nothing new.
    for (int round = 0; round < 2; ++round) {
        TFMenuDesigner d(&window, nullptr);
        QCOMPARE(d.Tree->topLevelItemCount(), 1);
        QTreeWidgetItem *top = d.Tree->topLevelItem(0);
        QCOMPARE(top->childCount(), 1);
        QTreeWidgetItem *sub = top->child(0);
        QCOMPARE(sub->text(0), QStringLiteral("&Raporlar"));
        // Both items carry the ids of their stored rows.
        QCOMPARE(sub->text(2), SQLLookup(QStringLiteral("SELECT MENUID FROM TDMENU WHERE CAPTION='&Raporlar'")));
        QCOMPARE(top->text(2), SQLLookup(QStringLiteral("SELECT MENUID FROM TDMENU WHERE CAPTION='&Dosya'")));
        // Özet shows in the tree when the menu was rebuilt, or from the second round on.
        if (rebuilt || round > 0) {
            QCOMPARE(sub->childCount(), 1);
            QCOMPARE(sub->child(0)->text(0), QStringLiteral("Özet"));
        }
        ws.prompter()->yesNo = {true};
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        BuildUserMenu(&window);
        for (const char *caption : {"&Dosya", "&Raporlar", "Özet"})
            QCOMPARE(rows(QString::fromUtf8(caption)), 1);
        // One "Raporlar" in the file menu, one "Özet" below it, next to the
        // definition's own item.
        QCOMPARE(countIn(file, QStringLiteral("&Raporlar")), 1);
        QCOMPARE(countIn(reports, QStringLiteral("Özet")), 1);
        QCOMPARE(countIn(reports, QStringLiteral("Liste")), 1);
        // Three rows for the window: Dosya, Raporlar and Özet.
        QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM TDMENU WHERE FORMADI='FMenuAlt'")).toInt(), 3);
    }
    QCOMPARE(SQLLookup(QStringLiteral("SELECT USTMENU FROM TDMENU WHERE CAPTION='Özet'")),
             SQLLookup(QStringLiteral("SELECT MENUID FROM TDMENU WHERE CAPTION='&Raporlar'")));
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('\n'))));
}

void TstDesignSession::menuDesignerTwoWorkstations_data()
{
    // The row count expected after the refused close is 3 own rows plus Üç, minus İki when it is
    // deleted.
    QTest::addColumn<QString>("elsewhere");   // what the other workstation does while the designer is open
    QTest::addColumn<int>("rows");            // the window's rows after the refused close
    QTest::newRow("command changed") << QStringLiteral("UPDATE TDMENU SET KOMUT='x' WHERE CAPTION='İki'") << 4;
    QTest::newRow("item deleted") << QStringLiteral("DELETE FROM TDMENU WHERE CAPTION='İki'") << 3;
}

void TstDesignSession::menuDesignerTwoWorkstations()
{
    QFETCH(QString, elsewhere);
    QFETCH(int, rows);
    ZIVO_WORKSPACE(ws);
    ws.start();
    QWidget window;
    window.setObjectName(QStringLiteral("FMenuIki"));
    auto *bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("MM"));
    QMenu *file = bar->addMenu(QStringLiteral("&Dosya"));
    file->menuAction()->setObjectName(QStringLiteral("Dosya1"));
    file->addAction(QStringLiteral("Çık"))->setObjectName(QStringLiteral("Cik1"));
    auto count = [] {
        return SQLLookup(QStringLiteral("SELECT COUNT(*) FROM TDMENU WHERE FORMADI='FMenuIki'")).toInt();
    };
    auto nodeOf = [](TFMenuDesigner &d, const QString &caption) -> QTreeWidgetItem * {
        const QList<QTreeWidgetItem *> found = d.Tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    };
    {
        TFMenuDesigner d(&window, nullptr);
        d.Tree->setCurrentItem(d.Tree->topLevelItem(0));
        // Bir goes under Dosya and İki is a top-level item, three rows in all.
        d.YeniAltMenEkle1Click()->setText(0, QStringLiteral("Bir"));
        d.YeniMenEkle1Click()->setText(0, QStringLiteral("İki"));
        ws.prompter()->yesNo = {true};
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    BuildUserMenu(&window);
    QCOMPARE(count(), 3);
    TRivuvezDB other;
    other.SetConnectionString(FSDM->DB->ConnectionString());
    const QString dosya = SQLLookup(QStringLiteral("SELECT MENUID FROM TDMENU WHERE CAPTION='&Dosya'"));
    {
        TFMenuDesigner d(&window, nullptr);
        QTreeWidgetItem *one = nodeOf(d, QStringLiteral("Bir"));
        QVERIFY(one);
        // Bir is renamed in this designer while the other workstation changes the rows below.
        one->setText(0, QStringLiteral("Birinci"));
        // Meanwhile the other workstation adds an item (that goes with
        // anything) and changes or deletes one this designer shows.
        QString error;
        QVERIFY2(other.Execute(QStringLiteral("INSERT INTO TDMENU (FORMADI, CAPTION, USTMENU, TUR, KOMUT) VALUES "
                                              "('FMenuIki', 'Üç', ") + dosya + QStringLiteral(", '0', '')"),
                               &error),
                 qPrintable(error));
        QVERIFY2(other.Execute(elsewhere, &error), qPrintable(error));
        ws.prompter()->yesNo = {true};
        d.accept();
        // Accepting is refused because İki changed elsewhere; the dialog stays open, Birinci is
        // not written and only the other workstation's changes are stored.
        QCOMPARE(d.result(), int(QDialog::Rejected));   // still open
        QVERIFY2(ws.prompter()->lastMessage().contains(QStringLiteral("başka bir iş istasyonunda değiştirildi (İki)")),
                 qPrintable(ws.prompter()->lastMessage()));
        QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM TDMENU WHERE CAPTION='Birinci'")).toInt(), 0);
        QCOMPARE(count(), rows);
        d.reject();
    }
    other.Close();
    ws.prompter()->clear();
    // Shown again over the rows as they are now, the change goes through and
    // keeps the other's rows.
    BuildUserMenu(&window);
    {
        TFMenuDesigner d(&window, nullptr);
        QVERIFY(nodeOf(d, QStringLiteral("Üç")));
        // Shown again over the current rows, the designer lists Üç and the rename goes through
        // without removing Üç.
        nodeOf(d, QStringLiteral("Bir"))->setText(0, QStringLiteral("Birinci"));
        ws.prompter()->yesNo = {true};
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    QCOMPARE(count(), rows);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM TDMENU WHERE CAPTION IN ('Birinci','Üç')")).toInt(), 2);
    QVERIFY(ws.prompter()->messages().isEmpty());
}

void TstDesignSession::windowsStartTheirSessions()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // Design entries are installed for the windows below.
    InstallDesigner();
    ws.prompter()->clear();
    {
        TFStdDev w;
        w.setObjectName(QStringLiteral("FGridDsgn"));
        w.ListDataSet()->eTableName = QStringLiteral("TDMENU");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *design = w.findChild<QAction *>(QStringLiteral("AFormDizayn"));
        QVERIFY(design);
        QCOMPARE(design->text(), QStringLiteral("Form Dizayn Aktif"));
        // The design entry starts a session with the tool window and the inspector visible.
        design->trigger();
        TRivuvezDesigner *d = DesignerOf(&w);
        QVERIFY(d && d->IsDesigning());
        QVERIFY(d->ToolForm()->isVisible());
        QVERIFY(d->InspectorWindow()->isVisible());
        d->CloseDesigner();
        // Switched off in the settings: refused with its message.
        WriteConfig(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("0"));
        design->trigger();
        QVERIFY(!d->IsDesigning());
        QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Konfigürasyon Tablosunda Form Tasarimi Aktif Değil"));
        WriteConfig(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("1"));
        // "Menu Oluştur" opens the menu designer on the window.
        QString seen;
        testenv::OnNextModal([&seen](QWidget *dlg) {
            seen = dlg->windowTitle();
            static_cast<QDialog *>(dlg)->reject();
        });
        // The menu entry opens the menu designer as a modal dialog, which the handler closes.
        w.findChild<QAction *>(QStringLiteral("AMenuTasarim"))->trigger();
        QCOMPARE(seen, QStringLiteral("Menü Tasarım"));
        // The form list on the window's row, its columns under the form
        // table's captions (a column without one under its name).
        QHash<QString, QString> captions;
        testenv::OnNextModal([&seen, &captions](QWidget *dlg) {
            seen = dlg->windowTitle();
            if (auto *list = qobject_cast<TFFormList *>(dlg)) {
                // Collects each column's field with its header caption.
                const TGridModel &columns = *list->DBGColumns;
                for (int c = 0; c < columns.columnCount(); ++c)
                    captions.insert(columns.Columns().at(c).field, columns.headerData(c, Qt::Horizontal).toString());
            }
            Picture(dlg, "designer-form-list.png");
            static_cast<QDialog *>(dlg)->reject();
        });
        TStdDataWindow::OpenFormListWindow(w.objectName());
        QCOMPARE(seen, QStringLiteral("Form Listesi"));
        const QHash<QString, QString> expected = {
            {"FORMADI", "Formun Adı"},
            {"CAPTION", "Formun Başlığı"},
            {"WSTATE", "Büyüklüğü (1:Normal/2:Max)"},
            {"MAXKAYIT", "Max Kayıt Sayısı"},
            {"LBASLIK", "Liste Başlığı"},
            {"KBASLIK", "Kayıt Başlığı"},
            {"DBASLIK", "Detay Başlığı"},
            {"LGIRIS", "Listeden Giriş"},
            {"DGIRIS", "Detaydan Giriş"},
            {"TARIHALANI", "Açılıştaki Tarih Alanı"},
            {"TABALAN", "Grup Alanı"},
            {"TABGENISLIK", "Grup Genişliği"},
            {"TABSQL", "Grup SQl"},
            {"TABS", "Gruplar"},
            {"ETABLENAME", "Table Adı"},
            {"ECOLUMNS", "Alanları"},
            {"EORDER", "Sıralaması"},
            {"ZORUNLUALAN", "Zorunlu Alanlar"},
            {"WIDTH", "WIDTH"},
            {"EFILTER", "EFILTER"},
            {"FSCRIPT", "Kodlar"},
            {"SCRIPTEVENTS", "Metodlar"},
            {"CLASSNAME", "Class Name"},
        };
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(captions.value(it.key()), it.value());
        // Every column of the form table is there.
        const schema::Table *formlar = schema::FindTable(QStringLiteral("FORMLAR"));
        QVERIFY(formlar);
        // As many columns as the FORMLAR table has, so none is missing or extra.
        QCOMPARE(captions.size(), qsizetype(formlar->columns.size()));
        w.close();
    }
    {
        // The base dialog's (hidden) design button.
        TFSimple s;
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        s.btnStartDesign->click();
        QVERIFY(DesignerOf(&s) && DesignerOf(&s)->IsDesigning());
        // The base dialog's design root is its Panel3.
        QCOMPARE(DesignerOf(&s)->ToolForm()->DesignRoot(), static_cast<QWidget *>(s.Panel3));
        DesignerOf(&s)->CloseDesigner();
        s.close();
    }
    SetScriptHost(nullptr);
    // A new row of the form list.
    TDDSet t(FSDM->DB);
    t.CommandText = QStringLiteral("SELECT * FROM FORMLAR WHERE 1=0");
    // The new-record hook of the form list fills the defaults checked below.
    t.OnNewRecord = [](TDDSet &row) { TFFormList::tDBGNewRecord(row); };
    QVERIFY(t.Open());
    QVERIFY(t.Append());
    QCOMPARE(t.AsString(QStringLiteral("CLASSNAME")), QStringLiteral("TFStdDev"));
    QCOMPARE(t.Value(QStringLiteral("TASARIMAKTIF")).toInt(), 1);
    QCOMPARE(t.Value(QStringLiteral("MAXKAYIT")).toInt(), 1000);
}

QTEST_MAIN(TstDesignSession)
// Menus, form designs and their scripts are stored only by a user who may
// change designs (a level-2 user may change records, not designs): the
// window's entries refuse, and so do the stores when reached another way;
// nothing is written then. With the right they are stored.
void TstDesignSession::designStoresNeedTheDesignRight()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    InstallDesigner();
    RunSQL(QStringLiteral("INSERT INTO FORMDETAY (FORMADI, OBJEADI, CLASSNAME, SOL, UST, GENISLIK, YUKSEKLIK, GORUNUR) "
                          "VALUES ('FGridHak','BtnEski','TBitBtn',8,200,75,25,1)"));
    RunSQL(QStringLiteral("INSERT INTO FORMLAR (FORMADI, FSCRIPT) VALUES ('FGridHak', 'begin end.')"));
    // The guard puts the rights back on every exit, including a failed check that returns early.
    struct RightsGuard {
        bool rights = CoreValues.RightsActive;
        int level = CoreValues.UserLevel;
        ~RightsGuard()
        {
            CoreValues.RightsActive = rights;
            CoreValues.UserLevel = level;
        }
    } guard;
    CoreValues.RightsActive = true;
    // With rights on, level 2 lacks the design right; level 3 has it, as the stores below show.
    CoreValues.UserLevel = 2;
    auto count = [](const QString &sql) { return Lookup(sql).toInt(); };
    // The refusal texts for menu design and form design, built by NoDesignRightText.
    const QString menuRefused = NoDesignRightText(QStringLiteral("Menü tasarımı"));
    const QString designRefused = NoDesignRightText(QStringLiteral("Form tasarımı"));

    // The grid window's entries: no window opens, no question is asked.
    {
        TFStdDev w;
        w.setObjectName(QStringLiteral("FGridHak"));
        w.ListDataSet()->eTableName = QStringLiteral("TDMENU");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QStringList opened;
        // Any dialog opened is recorded and rejected; the list must stay empty and the watch is
        // cancelled afterwards.
        const QPointer<QTimer> watch = testenv::OnNextModal([&opened](QWidget *dlg) {
            opened << QLatin1String(dlg->metaObject()->className());
            static_cast<QDialog *>(dlg)->reject();
        });
        for (const char *entry : {"AMenuTasarim", "AFormSil", "AFormDizayn"}) {
            ws.prompter()->clear();
            // Two yes answers are ready, but only the refusal message may be said.
            ws.prompter()->yesNo = {true, true};
            w.findChild<QAction *>(QLatin1String(entry))->trigger();
            const QString expected = QLatin1String(entry) == QLatin1String("AMenuTasarim") ? menuRefused : designRefused;
            QCOMPARE(ws.prompter()->messages(), QStringList{expected});
            QCOMPARE(ws.prompter()->said.size(), size_t(1));   // no question before the refusal
        }
        testenv::CancelModalWatch(watch);
        QVERIFY2(opened.isEmpty(), qPrintable(opened.join(QLatin1Char(' '))));
        QVERIFY(!DesignerOf(&w) || !DesignerOf(&w)->IsDesigning());
        w.close();
    }
    // The stored row and the window row are untouched.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY WHERE FORMADI='FGridHak'")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FGridHak'")), 1);

    // The menu designer reached without its entry: its store refuses and
    // the designer stays open; with the right the item is stored.
    QWidget window;
    window.setObjectName(QStringLiteral("FMenuHak"));
    auto *bar = new QMenuBar(&window);
    bar->setObjectName(QStringLiteral("MM"));
    QMenu *file = bar->addMenu(QStringLiteral("&Dosya"));
    file->menuAction()->setObjectName(QStringLiteral("Dosya1"));
    file->addAction(QStringLiteral("Çık"))->setObjectName(QStringLiteral("Cik1"));
    {
        TFMenuDesigner d(&window, nullptr);
        QVERIFY(d.Tree->topLevelItem(0));
        d.Tree->setCurrentItem(d.Tree->topLevelItem(0));
        QTreeWidgetItem *item = d.YeniAltMenEkle1Click();
        QVERIFY(item);
        item->setText(0, QStringLiteral("Sil Hepsini"));
        item->setText(3, QStringLiteral("FSDM.DB.Execute('DELETE FROM URUN');"));
        ws.prompter()->clear();
        ws.prompter()->yesNo = {true};
        // The store is refused with the menu text and the designer stays open; at level 3 the same
        // accept stores the item.
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(ws.prompter()->messages(), QStringList{menuRefused});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TDMENU WHERE FORMADI='FMenuHak'")), 0);
        CoreValues.UserLevel = 3;
        ws.prompter()->yesNo = {true};
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        CoreValues.UserLevel = 2;
    }
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM TDMENU WHERE FORMADI='FMenuHak' AND CAPTION='Sil Hepsini'")), 1);
    // Opened by its function without the right: refused before it shows.
    ws.prompter()->clear();
    // The function refuses before the designer is shown.
    QVERIFY(!ShowMenuDesigner(&window, nullptr));
    QCOMPARE(ws.prompter()->messages(), QStringList{menuRefused});

    // A design session begun with the right, saved after it was lost: the
    // save refuses and writes nothing; with the right again it is saved.
    {
        // The session starts at level 3 and the right is lost before the save.
        Window w(QStringLiteral("FDsgnHak"));
        CoreValues.UserLevel = 3;
        TRivuvezDesigner *d = Prepare(w);
        TFToolForm *tool = StartSession(w, d);
        QVERIFY(tool);
        Drag(tool->Overlay(), CenterOf(w.edit, w.root), QPoint(16, 0));
        CoreValues.UserLevel = 2;
        ws.prompter()->clear();
        QVERIFY(!tool->SaveDesign());
        QCOMPARE(ws.prompter()->messages(), QStringList{designRefused});
        // The refused save writes no row of the window and no window row.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY WHERE FORMADI='FDsgnHak'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FDsgnHak'")), 0);
        CoreValues.UserLevel = 3;
        // With the right again the save stores Edit1.
        QVERIFY(tool->SaveDesign());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM FORMDETAY WHERE FORMADI='FDsgnHak' AND OBJEADI='Edit1'")), 1);
        d->CloseDesigner();
        CoreValues.UserLevel = 2;
    }

    // The form list (the windows' scripts) is only shown without the right.
    bool edited = true, deleted = true;
    {
        TFFormList list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        TDDSet *rows = list.ListDataSet();
        QVERIFY(rows->Active() && !rows->IsEmpty());
        QVERIFY(rows->Locate(QStringLiteral("FORMADI"), QStringLiteral("FGridHak")));
        // Editing and deleting the form list rows is refused, so the stored script stays "begin
        // end.".
        edited = rows->Edit();
        if (edited) {
            rows->SetValue(QStringLiteral("FSCRIPT"), QStringLiteral("begin FSDM.DB.Execute('DELETE FROM URUN'); end."));
            rows->Post();
        }
        deleted = rows->Delete();
        list.close();
    }
    QVERIFY(!edited);
    QVERIFY(!deleted);
    QCOMPARE(Lookup(QStringLiteral("SELECT FSCRIPT FROM FORMLAR WHERE FORMADI='FGridHak'")).toString(),
             QStringLiteral("begin end."));
}

#include "tst_designsession.moc"
