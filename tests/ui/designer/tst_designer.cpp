// The runtime designer on both engines: stored designs (FORMDETAY) over a
// window's components, the window's script and its event bindings with the
// three placements, the form routines through the script host, the script
// library, the user menus of TDMENU and command scripts.
#include "tests/common/ModalDriver.h"
#include "ui/designer/DesignHost.h"
#include "core/session/Messages.h"
#include "script/PascalScripter.h"
#include "core/base/Prompter.h"
#include "ui/designer/QtBridge.h"
#include "ui/designer/ScriptEvents.h"
#include "core/base/ScriptHost.h"
#include "ui/designer/ScriptLibrary.h"
#include "ui/forms/StdForms.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "ui/forms/FormLauncher.h"
#include "ui/designer/TFFormList.h"
#include "ui/forms/TFSimple.h"
#include "ui/forms/TFStdDev.h"
#include "ui/designer/TRivuvezDesigner.h"
#include "tests/common/TestEnv.h"
#include "ui/designer/UserMenus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using pascal::Value;

namespace {

// A window with a content panel, an edit, a container, a button with its own
// click handler and a data set with one declared field.
struct Window {
    // The form is held in a QPointer, so the destructor's delete is a no-op if the window was
    // already destroyed. Every other widget, the data set and the menu are children of the form or
    // of root, so deleting the form frees them all.
    QPointer<QDialog> form = new QDialog;
    QWidget *root = new QWidget(form);
    QLineEdit *edit = new QLineEdit(root);
    QWidget *box = new QWidget(root);
    QPushButton *button = new QPushButton(QStringLiteral("Tamam"), root);
    QLabel *label = new QLabel(root);
    // The data set gets the shared connection only when the shared data module exists; otherwise
    // it gets null. It is a child of the form, so it dies with the window.
    TDDSet *data = new TDDSet(FSDM ? FSDM->DB : nullptr, form);
    QComboBox *combo = new QComboBox(root);
    QCheckBox *check = new QCheckBox(QStringLiteral("Seç"), root);
    QMenu *menu = new QMenu(form);
    QAction *save = menu->addAction(QStringLiteral("Kaydet"));
    // Each handler, and the script's Log function, appends here in the order it runs. The
    // placement tests compare this list with the expected sequence of "own" and script entries.
    QStringList log;

    explicit Window(const QString &name = QStringLiteral("FDeneme"))
    {
        // FDeneme is the default window name, and it is the FORMADI key most tests store their
        // rows under. The designer loads exactly those rows for this window.
        form->setObjectName(name);
        root->setObjectName(QStringLiteral("Panel3"));
        edit->setObjectName(QStringLiteral("Edit1"));
        box->setObjectName(QStringLiteral("PanelA"));
        button->setObjectName(QStringLiteral("Button1"));
        label->setObjectName(QStringLiteral("Label1"));
        data->setObjectName(QStringLiteral("tDBG"));
        // One declared field, KODU. storedDesign expects a bound edit to add a second one, so the
        // count goes from 1 to 2.
        data->PersistentFields << TFieldDef{QStringLiteral("KODU"), std::nullopt, 0};
        auto *l = new QVBoxLayout(form);
        l->addWidget(root);
        // This is the window's own click handler. Whether "own" appears, and where it falls
        // relative to the script's entries, shows how the stored routine was placed. The handler's
        // context is the form, so the connection ends with it.
        QObject::connect(button, &QPushButton::clicked, form, [this] { log << QStringLiteral("own"); });
        combo->setObjectName(QStringLiteral("Combo1"));
        check->setObjectName(QStringLiteral("Check1"));
        menu->setObjectName(QStringLiteral("MenuDosya"));
        save->setObjectName(QStringLiteral("Kaydet1"));
        // The same "own" handler sits on the menu action Kaydet1, which placements also binds to
        // the script routine.
        QObject::connect(save, &QAction::triggered, form, [this] { log << QStringLiteral("own"); });
        form->resize(400, 300);
    }
    ~Window() { delete form.data(); }
    template <class T = QObject>
    T *find(const QString &name) const
    {
        // qobject_cast returns null both when no component has that name and when it is of another
        // type. A single QVERIFY on the result therefore covers both cases.
        return qobject_cast<T *>(FindComponent(form, name));
    }
};

// Describes one FORMDETAY row. The constructor takes the positional fields the brace
// initialisations use. Label, size and the list fields are not constructor arguments; tests set
// them by name afterwards, as bound and lookup do.
struct Row {
    Row(QString objectName, QString cls, int x = 0, int y = 0, int w = 50, int h = 20, bool shown = true,
        QString parentName = QString(), QString text = QString(), int tabOrder = 0, QString dataSource = QString(),
        QString dataField = QString(), QString dataFieldClass = QString())
        : object(std::move(objectName)), className(std::move(cls)), left(x), top(y), width(w), height(h), visible(shown),
          parent(std::move(parentName)), caption(std::move(text)), order(tabOrder), source(std::move(dataSource)),
          field(std::move(dataField)), fieldClass(std::move(dataFieldClass))
    {
    }
    QString object;
    QString className;
    int left, top, width, height;
    bool visible;
    QString parent;
    QString caption;
    int order;
    QString source, field, fieldClass, label;
    // Written to ALANUZUNLUK. When a bound field is added to the data set, this becomes its
    // declared size: storedDesign stores 40 and reads 40 back.
    int size = 0;
    QString items, listSql, listFields, keyField, listSource;
};

// Builds the INSERT by plain concatenation. Texts go through SQLQuote, numbers through
// QString::number, and visibility becomes 1 or 0. The VALUES list must follow the column list
// order exactly, or fields land in the wrong columns.
void Store(const QString &form, const Row &r)
{
    RunSQL(QStringLiteral("INSERT INTO FORMDETAY (FORMADI, OBJEADI, CLASSNAME, SOL, UST, GENISLIK, YUKSEKLIK, GORUNUR, PARENT, "
                          "CAPTION, SIRALAMA, TABLOADI, ALANADI, ALANTIPI, ALANUZUNLUK, ALANETIKETI, SECIMLISTESI, "
                          "LTABLOSQL, LLISTEALANI, LKEYALANI, LVERIKAYNAGI) VALUES (") +
           SQLQuote(form) + QLatin1Char(',') + SQLQuote(r.object) + QLatin1Char(',') + SQLQuote(r.className) +
           QLatin1Char(',') + QString::number(r.left) + QLatin1Char(',') + QString::number(r.top) + QLatin1Char(',') +
           QString::number(r.width) + QLatin1Char(',') + QString::number(r.height) + QLatin1Char(',') +
           (r.visible ? QStringLiteral("1") : QStringLiteral("0")) + QLatin1Char(',') + SQLQuote(r.parent) +
           QLatin1Char(',') + SQLQuote(r.caption) + QLatin1Char(',') + QString::number(r.order) + QLatin1Char(',') +
           SQLQuote(r.source) + QLatin1Char(',') + SQLQuote(r.field) + QLatin1Char(',') + SQLQuote(r.fieldClass) +
           QLatin1Char(',') + QString::number(r.size) + QLatin1Char(',') + SQLQuote(r.label) + QLatin1Char(',') +
           SQLQuote(r.items) + QLatin1Char(',') + SQLQuote(r.listSql) + QLatin1Char(',') + SQLQuote(r.listFields) +
           QLatin1Char(',') + SQLQuote(r.keyField) + QLatin1Char(',') + SQLQuote(r.listSource) + QLatin1Char(')'));
}

// Writes one FORMLAR row: the window's script, its event bindings and an optional class name. An
// empty class name is written as SQL NULL rather than quoted. A binding line reads
// "Component,Event,Routine", and several lines are joined with CRLF.
void StoreScript(const QString &form, const QString &script, const QString &events, const QString &className = QString())
{
    RunSQL(QStringLiteral("INSERT INTO FORMLAR (FORMADI, FSCRIPT, SCRIPTEVENTS, CLASSNAME) VALUES (") + SQLQuote(form) +
           QLatin1Char(',') + SQLQuote(script) + QLatin1Char(',') + SQLQuote(events) + QLatin1Char(',') +
           (className.isEmpty() ? QStringLiteral("NULL") : SQLQuote(className)) + QLatin1Char(')'));
}

// The window's designer as the base windows prepare it.
TRivuvezDesigner *Prepare(Window &w, const std::function<void(pascal::TPascalScripter &)> &extra = {})
{
    // The designer is a child of the form, so the Window's destructor deletes it. The scripter is
    // created before the connection and root are set, and the library and Log are registered
    // before LoadDesign. The stored script's compile and binding messages have already reached the
    // prompter by the time this returns, as compileErrorIsShown and bindingFailures check.
    auto *d = new TRivuvezDesigner(w.form);
    d->CreateScripter();
    d->SetConnection(FSDM->DB);
    d->SetRoot(w.root);
    RegisterScriptLibrary(*d->Scripter());
    // Log takes exactly one argument and returns an empty Value. It captures the Window by
    // reference, which is sound only while the Window outlives the designer; it does, since the
    // designer is the form's child.
    d->Scripter()->AddFunction(QStringLiteral("Log"), 1, 1, [&w](Value *a, int) {
        w.log << a[0].toString();
        return Value();
    });
    // extra lets a caller register more script functions before the design loads. No test in this
    // file passes one.
    if (extra)
        extra(*d->Scripter());
    d->LoadDesign();
    return d;
}

// Writes one TDMENU row. A parent of 0 makes a top-level item on the window's bar. The command
// text is script run when the item is clicked.
void StoreMenu(int id, const QString &form, const QString &caption, int parent, const QString &command)
{
    RunSQL(QStringLiteral("INSERT INTO TDMENU (MENUID, FORMADI, CAPTION, USTMENU, KOMUT) VALUES (") + QString::number(id) +
           QLatin1Char(',') + SQLQuote(form) + QLatin1Char(',') + SQLQuote(caption) + QLatin1Char(',') +
           QString::number(parent) + QLatin1Char(',') + SQLQuote(command) + QLatin1Char(')'));
}

// Returns the first direct action whose text matches the caption exactly, or null if none does. It
// does not look into submenus; callers pass the submenu itself to go deeper.
QAction *ItemOf(QWidget *menu, const QString &caption)
{
    for (QAction *a : menu->actions())
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Counts every action at every depth: a submenu's action counts once, plus everything inside it.
// For example, a bar with Betikler holding İşaretle gives 1 + 1 = 2, the figure
// dataWindowBuildsItsUserMenu asserts.
int CountItems(QWidget *menu)
{
    int n = 0;
    for (QAction *a : menu->actions()) {
        ++n;
        if (a->menu())
            n += CountItems(a->menu());
    }
    return n;
}

// A label that reports its click, as the clickable controls of the windows do.
class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
Q_SIGNALS:
    void clicked();

protected:
    // The base handler runs first, then clicked is emitted, only for the left button. This lets
    // signalAndClickPlacements bind OnClick on a control that is not a button.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        QLabel::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton)
            Q_EMIT clicked();
    }
};

}  // namespace

// Each private slot is one test. A slot ending in _data supplies rows to the slot of the same name
// without the suffix.
class TstDesigner : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void bridge_data();
    void bridge();
    void storedDesign();
    void everyPaletteClassIsRecreated();
    void nothingStoredLoadsNothing();
    void noConnection();
    void placements_data();
    void placements();
    void keyPressRoutine();
    void signalAndClickPlacements_data();
    void signalAndClickPlacements();
    void dialogs_data();
    void dialogs();
    void bindingFailures();
    void compileErrorIsShown();
    void formRoutinesThroughHost();
    void baseDialogLoadsItsDesign();
    void runawayScriptIsStopped();
    void runawayTextIsRefused();
    void library();
    void fcsr();
    void scriptStatementsOnlyRead_data();
    void scriptStatementsOnlyRead();
    void scriptsKeepToTheirRights();
    void uniqueNames();
    void userMenus();
    void menuCycleEnds();
    void dataWindowBuildsItsUserMenu();
    void twoHundredRows();
};

// The components as scripts see them: the old names, Qt's properties and
// methods, lists of texts, the form itself.
void TstDesigner::bridge_data()
{
    // Each row is a fragment of statements that bridge wraps in a program. The expected text is
    // what the last print produced; print joins its arguments with spaces, so Text "abc" and
    // Length 3 give "abc 3".
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("printed");

    QTest::newRow("Text") << "Edit1.Text := 'abc'; print(Edit1.Text, Length(Edit1.Text));" << "abc 3";
    QTest::newRow("geometry") << "Edit1.Left := 5; Edit1.Top := 6; Edit1.Width := 70; Edit1.Height := 21;\n"
                                 "print(Edit1.Left, Edit1.Top, Edit1.Width, Edit1.Height);"
                              << "5 6 70 21";
    QTest::newRow("Visible Enabled ReadOnly TabStop")
        << "Edit1.Visible := False; Edit1.Enabled := False; Edit1.ReadOnly := True; Edit1.TabStop := False;\n"
           "print(BoolToStr(Edit1.Visible, True), BoolToStr(Edit1.Enabled, True), BoolToStr(Edit1.ReadOnly, True),"
           " BoolToStr(Edit1.TabStop, True));"
        << "False False True False";
    QTest::newRow("Caption") << "Label1.Caption := 'Etiket'; print(Label1.Caption, Button1.Caption);" << "Etiket Tamam";
    QTest::newRow("Hint Tag Name") << "Edit1.Hint := 'ipucu'; Edit1.Tag := 7; print(Edit1.Hint, Edit1.Tag * 2, Edit1.Name);"
                                   << "ipucu 14 Edit1";
    QTest::newRow("Items ItemIndex") << "Combo1.Items.Add('nakit'); Combo1.Items.Add('kart'); Combo1.ItemIndex := 1;\n"
                                        "print(Combo1.Items.Count, Combo1.Text, Combo1.Items[0]);"
                                     << "2 kart nakit";
    QTest::newRow("Checked") << "Check1.Checked := True; print(BoolToStr(Check1.Checked, True));" << "True";
    // Lower-case text and maxLength are Qt's own property names, reached next to the script names.
    // 32767 is QLineEdit's default maximum length.
    QTest::newRow("Qt methods and properties") << "Edit1.setText('q'); Edit1.clear; Edit1.setText('z'); print(Edit1.text, Edit1.maxLength);"
                                               << "z 32767";
    // FindComponent('check1') finds Check1, so the component lookup ignores case. Self, the bare
    // Name and the form's own name all resolve to the window.
    QTest::newRow("the form") << "print(Self.Name, Name, Self.FindComponent('check1').Name, FDeneme.Panel3.Name);"
                              << "FDeneme FDeneme Check1 Panel3";
    QTest::newRow("with over a component and over its list of items")
        << "with Combo1 do begin Items.Add('nakit'); with Items do Add('kart'); ItemIndex := 1; end;\n"
           "with Edit1 do Text := Combo1.Text + IntToStr(Combo1.Items.Count); print(Edit1.Text);"
        << "kart2";
    // x is the script variable declared by bridge's wrapper, while a QWidget also has a read-only
    // Qt property x. Getting "3 4" shows that inside the with block the script's own name wins
    // over the component's.
    QTest::newRow("with over a component: the script's own names come first")
        << "x := 3; with Edit1 do begin Text := IntToStr(x); Tag := x + 1; end; print(Edit1.Text, Edit1.Tag);"
        << "3 4";
    QTest::newRow("class names") << "print(Edit1.ClassName, BoolToStr(Edit1 is QWidget, True));" << "QLineEdit True";
    // Writing an unknown member raises an exception the script can catch. Its text names the Qt
    // class and the missing member.
    QTest::newRow("unknown member")
        << "try Edit1.Nosuch := 1; except print(ExceptionMessage); end;"
        << "QLineEdit nesnesinin 'Nosuch' adlı bir özelliği ya da yöntemi yok";
    // The first assignment goes through without an exception, so only the write to the read-only x
    // is refused. The printed message names x.
    QTest::newRow("read-only property") << "try Edit1.modified := 1; Edit1.x := 3; except print(ExceptionMessage); end;"
                                        << "'x' özelliği salt okunur";
}

void TstDesigner::bridge()
{
    QFETCH(QString, script);
    QFETCH(QString, printed);
    ZIVO_WORKSPACE(ws);
    ws.start();
    Window w;
    auto *d = Prepare(w);
    QString out;
    // The hook overwrites out on each call, so a row that printed more than once would compare
    // only its last line.
    d->Scripter()->SetPrintHook([&out](const QString &t) { out = t; });
    // Declares x: Integer and wraps the row's fragment in begin ... end. to make a complete
    // program.
    d->Scripter()->SetSource(QStringLiteral("var x: Integer;\nbegin\n") + script + QStringLiteral("\nend."));
    // On failure, the scripter's last error text becomes the test's message.
    QVERIFY2(d->Scripter()->Execute(), qPrintable(d->Scripter()->LastError().Text()));
    QCOMPARE(out, printed);
}

void TstDesigner::storedDesign()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // Rows cover an existing component, a child stored before its parent, plain and data labels, a
    // bound edit, a combo with items, two lookups and an unknown class. All of them load in the
    // single Prepare below.
    const QString f = QStringLiteral("FDeneme");
    // An existing edit: moved, hidden, put on the panel, never rebound.
    Store(f, {QStringLiteral("Edit1"), QStringLiteral("TcxDBTextEdit"), 10, 20, 100, 25, false, QStringLiteral("PanelA"),
              {}, 0, QStringLiteral("tDBG"), QStringLiteral("XYZ"), QStringLiteral("TStringField")});
    // A control stored before its parent panel still lands on it.
    Store(f, {QStringLiteral("BtnYeni"), QStringLiteral("TBitBtn"), 5, 6, 70, 24, true, QStringLiteral("Bevel1")});
    // Bevel1 is stored after BtnYeni, which names it as parent. The assertions later show the
    // button still ends up on the bevel.
    Store(f, {QStringLiteral("Bevel1"), QStringLiteral("TBevel"), 100, 100, 200, 100, true, QStringLiteral("Panel3")});
    Store(f, {QStringLiteral("LblYeni"), QStringLiteral("TcxLabel"), 1, 2, 80, 16, true, QString(), QStringLiteral("Başlık")});
    // A data label with the stored caption "yok". After loading, its text is empty and only its
    // dataField is set.
    Store(f, {QStringLiteral("DBLbl"), QStringLiteral("TcxDBLabel"), 1, 30, 80, 16, true, QString(), QStringLiteral("yok"), 0,
              QString(), QStringLiteral("ADI")});
    // A bound edit. Its field ADI with size 40 is added to tDBG's declared fields, and its order 2
    // places it after CbTur's 1 in the tab chain.
    Row bound{QStringLiteral("EdAdi"), QStringLiteral("TcxDBTextEdit"), 30, 40, 120, 22};
    bound.order = 2;
    bound.source = QStringLiteral("tDBG");
    bound.field = QStringLiteral("ADI");
    bound.fieldClass = QStringLiteral("TStringField");
    bound.size = 40;
    bound.label = QStringLiteral("Adı");
    Store(f, bound);
    Row combo{QStringLiteral("CbTur"), QStringLiteral("TcxDBComboBox"), 30, 70, 120, 22};
    combo.order = 1;
    // The items are split on CRLF, giving two entries with "Kart" second.
    combo.items = QStringLiteral("Nakit\r\nKart");
    Store(f, combo);
    // A lookup without list SQL: after loading it has no listSource or listField and no items.
    Store(f, {QStringLiteral("LkBos"), QStringLiteral("TcxDBLookupComboBox")});
    StoreMenu(9101, QStringLiteral("XListe"), QStringLiteral("Bir"), 0, QString());
    StoreMenu(9102, QStringLiteral("XListe"), QStringLiteral("İki"), 0, QString());
    // This lookup is filled from its SQL. Display text comes from CAPTION and item data from
    // MENUID, so item 1 reads "İki" with data "9102".
    Row lookup{QStringLiteral("LkMenu"), QStringLiteral("TcxDBLookupComboBox")};
    lookup.listSql = QStringLiteral("SELECT MENUID, CAPTION FROM TDMENU WHERE FORMADI='XListe' ORDER BY MENUID");
    lookup.listFields = QStringLiteral("CAPTION");
    lookup.keyField = QStringLiteral("MENUID");
    Store(f, lookup);
    // A class outside the palette creates nothing. The empty prompter check shows it is also
    // reported to no one.
    Store(f, {QStringLiteral("Garip"), QStringLiteral("TNoSuchClass")});
    // Clears what storing produced, so only messages from loading are compared.
    ws.prompter()->clear();

    Window w;
    Prepare(w);
    // No message at all, even though Garip has an unknown class and Edit1's stored data binding is
    // not applied.
    QCOMPARE(ws.prompter()->messages(), QStringList());
    QCOMPARE(w.edit->geometry(), QRect(10, 20, 100, 25));
    QVERIFY(w.edit->isHidden());
    QCOMPARE(w.edit->parentWidget(), w.box);
    // The stored data binding of a component that already existed is left off, while its geometry,
    // visibility and parent are applied.
    QVERIFY(w.edit->property("dataField").isNull());
    auto *bevel = w.find<QFrame>(QStringLiteral("Bevel1"));
    QVERIFY(bevel);
    QCOMPARE(bevel->parentWidget(), w.root);
    auto *btn = w.find<QPushButton>(QStringLiteral("BtnYeni"));
    QVERIFY(btn);
    QCOMPARE(btn->parentWidget(), bevel);
    QCOMPARE(btn->geometry(), QRect(5, 6, 70, 24));
    QCOMPARE(ScriptClassName(btn), QStringLiteral("TBitBtn"));
    QCOMPARE(w.find<QLabel>(QStringLiteral("LblYeni"))->text(), QStringLiteral("Başlık"));
    QCOMPARE(w.find<QLabel>(QStringLiteral("DBLbl"))->text(), QString());
    QCOMPARE(w.find(QStringLiteral("DBLbl"))->property("dataField").toString(), QStringLiteral("ADI"));
    QObject *ed = w.find(QStringLiteral("EdAdi"));
    QCOMPARE(ed->property("dataField").toString(), QStringLiteral("ADI"));
    QCOMPARE(ed->property("dataSource").toString(), QStringLiteral("tDBG"));
    QCOMPARE(w.data->PersistentFields.size(), 2);
    QCOMPARE(w.data->PersistentFields.at(1).name, QStringLiteral("ADI"));
    QCOMPARE(w.data->PersistentFields.at(1).size, 40);
    auto *cb = w.find<QComboBox>(QStringLiteral("CbTur"));
    QCOMPARE(cb->count(), 2);
    QCOMPARE(cb->itemText(1), QStringLiteral("Kart"));
    // Tab order: the stored numbers, 0 leaves a control as it is.
    QWidget *next = cb->nextInFocusChain();
    while (cb->isAncestorOf(next))
        next = next->nextInFocusChain();
    QCOMPARE(next, static_cast<QWidget *>(ed));
    auto *empty = w.find<QComboBox>(QStringLiteral("LkBos"));
    QVERIFY(empty->property("listSource").isNull());
    QVERIFY(empty->property("listField").isNull());
    QCOMPARE(empty->count(), 0);
    auto *lk = w.find<QComboBox>(QStringLiteral("LkMenu"));
    QCOMPARE(lk->count(), 2);
    QCOMPARE(lk->itemText(1), QStringLiteral("İki"));
    QCOMPARE(lk->itemData(1).toString(), QStringLiteral("9102"));
    // The lookup's list data set gets a generated name. It follows the type's base name plus a
    // number, the same pattern uniqueNames checks.
    QCOMPARE(lk->property("listSource").toString(), QStringLiteral("ADODataSet1"));
    QVERIFY(!w.find(QStringLiteral("Garip")));

    // Loading again (the next show) creates nothing twice.
    const int before = int(w.form->findChildren<QWidget *>().size());
    w.form->findChild<TRivuvezDesigner *>()->LoadDesign();
    QCOMPARE(int(w.form->findChildren<QWidget *>().size()), before);
    QCOMPARE(w.data->PersistentFields.size(), 2);
}

void TstDesigner::everyPaletteClassIsRecreated()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // Every class of the palette and of the field drop.
    const QStringList palette = {
        QStringLiteral("TcxLabel"),          QStringLiteral("TcxDBLabel"),       QStringLiteral("TcxDBTextEdit"),
        QStringLiteral("TcxDBMemo"),         QStringLiteral("TcxDBCheckBox"),    QStringLiteral("TcxDBRadioGroup"),
        QStringLiteral("TcxDBMaskEdit"),     QStringLiteral("TcxDBComboBox"),    QStringLiteral("TcxDBCurrencyEdit"),
        QStringLiteral("TcxDBLookupComboBox"), QStringLiteral("TBitBtn"),        QStringLiteral("TSpeedButton"),
        QStringLiteral("TMaskEdit"),         QStringLiteral("TImage"),           QStringLiteral("TShape"),
        QStringLiteral("TBevel"),            QStringLiteral("TStaticText"),      QStringLiteral("TcxDBDateEdit"),
        QStringLiteral("TcxDBSpinEdit")};
    // n gives each class a distinct name, Obj1 to Obj19, and an offset. With no parent in the row,
    // each one lands on root.
    int n = 0;
    for (const QString &c : palette) {
        ++n;
        Store(QStringLiteral("FDeneme"), {QStringLiteral("Obj%1").arg(n), c, n, n, 40, 20});
    }
    Window w;
    Prepare(w);
    n = 0;
    for (const QString &c : palette) {
        QObject *o = w.find(QStringLiteral("Obj%1").arg(++n));
        QVERIFY2(o, qPrintable(c));
        QCOMPARE(ScriptClassName(o), c);
        QCOMPARE(qobject_cast<QWidget *>(o)->parentWidget(), w.root);
    }
    // Every class a field drop can produce must also be a designable class, or it could not be
    // recreated.
    for (const QString &c : FieldClassNames())
        QVERIFY(DesignableClassNames().contains(c));
}

void TstDesigner::nothingStoredLoadsNothing()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    Window w;
    // Objects are counted before Prepare. With nothing stored, only the three objects named below
    // may be added.
    const int before = int(w.form->findChildren<QObject *>().size());
    auto *d = Prepare(w);
    // Nothing stored means no prompt, no compiled script, and no form routine to run.
    QCOMPARE(ws.prompter()->said.size(), size_t(0));
    QVERIFY(!d->Scripter()->Compiled());
    QVERIFY(!d->RunFormRoutine(QStringLiteral("onFormBeforeShow")));
    // Only the designer and its two scripters were added.
    QCOMPARE(int(w.form->findChildren<QObject *>().size()), before + 3);
}

void TstDesigner::noConnection()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    Store(QStringLiteral("FDeneme"), {QStringLiteral("LblYeni"), QStringLiteral("TcxLabel")});
    ws.prompter()->clear();
    Window w;
    // No SetConnection here. LoadDesign reports the missing connection once and creates none of
    // the stored components.
    auto *d = new TRivuvezDesigner(w.form);
    d->CreateScripter();
    d->LoadDesign();
    QCOMPARE(ws.prompter()->messages(), QStringList({QStringLiteral("Connection not defined.")}));
    QVERIFY(!w.find(QStringLiteral("LblYeni")));
}

void TstDesigner::placements_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("log");

    // Where the "inherited" statement sits decides the placement, and the keyword's case does not
    // matter. First means the own handler runs, then the routine. Last means the routine, then the
    // own handler. Absent, or anywhere in the middle, means the own handler does not run.
    QTest::newRow("inherited first: own handler, then the routine")
        << "inherited; Log('script');" << QStringList{"own", "script"};
    QTest::newRow("inherited last: the routine, then own handler")
        << "Log('script'); Inherited;" << QStringList{"script", "own"};
    QTest::newRow("inherited alone counts as first") << "INHERITED;" << QStringList{"own"};
    QTest::newRow("no inherited replaces") << "Log('script');" << QStringList{"script"};
    QTest::newRow("inherited in the middle replaces")
        << "Log('a'); inherited; Log('b');" << QStringList{"a", "b"};
    // Sender is the clicked component, so its Name and Caption are readable. For the menu action,
    // placements rewrites the expected entry to "Kaydet1 Kaydet".
    QTest::newRow("sender is the button") << "Log(Sender.Name + ' ' + Sender.Caption); inherited;"
                                          << QStringList{"Button1 Tamam", "own"};
    // The routine raises before reaching inherited, yet "own" is still logged. The error is
    // reported from the third line of the generated routine, where the body sits.
    QTest::newRow("an error in the routine never stops the own handler")
        << "Log('a'); raise Exception.Create('olmadı'); inherited;" << QStringList{"a", "own"};
}

void TstDesigner::placements()
{
    QFETCH(QString, body);
    QFETCH(QStringList, log);
    ZIVO_WORKSPACE(ws);
    ws.start();
    // One routine is bound to both the button and the menu action Kaydet1. The mouse, the keyboard
    // and the menu must each give the same log.
    StoreScript(QStringLiteral("FDeneme"),
                QStringLiteral("procedure Button1Click(Sender: TObject);\nbegin\n  ") + body + QStringLiteral("\nend;\n"),
                QStringLiteral("Button1,OnClick,Button1Click\r\nKaydet1,OnClick,Button1Click"));
    ws.prompter()->clear();
    Window w;
    Prepare(w);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form));
    QTest::mouseClick(w.button, Qt::LeftButton);
    QCOMPARE(w.log, log);
    // The body is on the third line of the generated procedure, so the raise is reported there.
    if (body.contains(QLatin1String("raise")))
        QCOMPARE(ws.prompter()->messages(), QStringList({QStringLiteral("Error at line 3: olmadı")}));
    else
        QCOMPARE(ws.prompter()->messages(), QStringList());
    // The keyboard's click is caught the same way.
    w.log.clear();
    w.button->setFocus();
    // Space on the focused button clicks it through the keyboard. This must reach the same binding
    // as the mouse click did.
    QTest::keyClick(w.button, Qt::Key_Space);
    QCOMPARE(w.log, log);
    // A menu item, clicked in its menu.
    w.log.clear();
    // The menu is opened as a popup near the window, and its Kaydet item is clicked at the centre
    // of its geometry.
    w.menu->popup(w.form->mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(w.menu));
    QTest::mouseClick(w.menu, Qt::LeftButton, {}, w.menu->actionGeometry(w.save).center());
    // Sender is now the action, so the expected entry changes to its name and text.
    log.replaceInStrings(QStringLiteral("Button1 Tamam"), QStringLiteral("Kaydet1 Kaydet"));
    QCOMPARE(w.log, log);
    QVERIFY(!w.menu->isVisible());
}

void TstDesigner::keyPressRoutine()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // Key is passed by reference as a one-character string. Changing it replaces the typed
    // character; emptying it drops the character.
    StoreScript(QStringLiteral("FDeneme"),
                QStringLiteral("procedure EditKey(Sender: TObject; var Key: string);\nbegin\n"
                               "  if Key = 'a' then Key := 'A';\n  if Key = 'x' then Key := '';\nend;\n"),
                QStringLiteral("Edit1,OnKeyPress,EditKey"));
    Window w;
    Prepare(w);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form));
    w.edit->setFocus();
    // Typing "baxc" works out as follows: b is kept, a becomes A, x is dropped and c is kept,
    // which gives "bAc".
    QTest::keyClicks(w.edit, QStringLiteral("baxc"));
    QCOMPARE(w.edit->text(), QStringLiteral("bAc"));
}

void TstDesigner::bindingFailures()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // The three bindings are: an existing component with a missing routine, a missing component
    // with an existing routine, and one valid pair.
    StoreScript(QStringLiteral("FDeneme"), QStringLiteral("procedure Click1; begin Log('x'); end;"),
                QStringLiteral("Button1,OnClick,Nosuch\r\nGhost,OnClick,Click1\r\nButton1,OnClick,Click1"));
    ws.prompter()->clear();
    Window w;
    Prepare(w);
    // The missing routine is reported; the missing component is skipped silently.
    QCOMPARE(ws.prompter()->messages(), QStringList({QStringLiteral("Subroutine 'Nosuch' does not exist in script")}));
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form));
    // Only the valid binding fires, and it fires once. Being replaced, the own handler logs
    // nothing.
    QTest::mouseClick(w.button, Qt::LeftButton);
    QCOMPARE(w.log, QStringList({QStringLiteral("x")}));
}

void TstDesigner::compileErrorIsShown()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // The third line "x := ;" fails to compile. The message carries that line, the window's name
    // and the routine's name.
    StoreScript(QStringLiteral("FDeneme"), QStringLiteral("procedure P;\nbegin\n  x := ;\nend;"),
                QStringLiteral("Button1,OnClick,P"));
    ws.prompter()->clear();
    Window w;
    auto *d = Prepare(w);
    QCOMPARE(ws.prompter()->messages(),
             QStringList({QStringLiteral("Error at line 3: İfade bekleniyordu, ';' bulundu (FDeneme penceresinin betiği, P yordamı)")}));
    // After a failed compile nothing is bound, so the click below runs only the window's own
    // handler.
    QVERIFY(!d->Scripter()->Compiled());
    // The window's own work goes on.
    w.form->show();
    QTest::mouseClick(w.button, Qt::LeftButton);
    QCOMPARE(w.log, QStringList({QStringLiteral("own")}));
}

void TstDesigner::formRoutinesThroughHost()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    StoreScript(QStringLiteral("FDeneme"),
                QStringLiteral("procedure onFormBeforeShow;\nbegin\n  Label1.Caption := 'Gösterildi';\n"
                               "  Edit1.Text := Self.Name;\n  Button1.Left := 77;\nend;\n"
                               "procedure onFormBeforeClose;\nbegin\n  raise Exception.Create('kapanmadı');\nend;\n"),
                QString());
    // Installs the program's script host. PrepareForm and RunFormEvent below go through it, not
    // through Prepare.
    InstallDesigner();
    ws.prompter()->clear();
    {
        Window w;
        QVERIFY(CurrentScriptHost()->PrepareForm(w.form, w.root));
        QVERIFY(DesignerOf(w.form));
        // RunFormEvent returns true when the routine exists. This routine sets a caption, an
        // edit's text and a position, all checked next.
        QVERIFY(CurrentScriptHost()->RunFormEvent(w.form, QStringLiteral("onFormBeforeShow")));
        QCOMPARE(w.label->text(), QStringLiteral("Gösterildi"));
        QCOMPARE(w.edit->text(), QStringLiteral("FDeneme"));
        QCOMPARE(w.button->x(), 77);
        // An error inside is shown and goes no further.
        QVERIFY(CurrentScriptHost()->RunFormEvent(w.form, QStringLiteral("onFormBeforeClose")));
        QCOMPARE(ws.prompter()->messages(), QStringList({QStringLiteral("Error at line 9: kapanmadı")}));
        // A routine the script lacks returns false and shows nothing.
        QVERIFY(!CurrentScriptHost()->RunFormEvent(w.form, QStringLiteral("onRecordBeforePost")));
        // Prepared again at the next show: one designer.
        QVERIFY(CurrentScriptHost()->PrepareForm(w.form, w.root));
        QCOMPARE(w.form->findChildren<TRivuvezDesigner *>().size(), 1);
        // Released before the Window goes out of scope at the closing brace.
        CurrentScriptHost()->ReleaseForm(w.form);
    }
    // Clears the global host, so the host installed here does not reach later tests.
    SetScriptHost(nullptr);
}

// The program's host: a base dialog shown gets its design and runs its
// routines; the design switched off in the settings loads nothing.
void TstDesigner::baseDialogLoadsItsDesign()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // Stored under FSimple, the name TFSimple's windows load by. It is placed on that window's
    // Panel3.
    Store(QStringLiteral("FSimple"), {QStringLiteral("LblBetik"), QStringLiteral("TcxLabel"), 4, 4, 90, 18, true,
                                      QStringLiteral("Panel3"), QStringLiteral("Merhaba")});
    StoreScript(QStringLiteral("FSimple"),
                QStringLiteral("procedure onFormBeforeShow;\nbegin\n  LblBetik.Caption := LblBetik.Caption + '!';\nend;\n"),
                QString());
    InstallDesigner();
    ws.prompter()->clear();
    {
        TFSimple d;
        d.show();
        auto *label = qobject_cast<QLabel *>(FindComponent(&d, QStringLiteral("LblBetik")));
        QVERIFY(label);
        QCOMPARE(label->parentWidget(), d.Panel3);
        // "Merhaba!" means the design was loaded first and onFormBeforeShow then appended "!".
        QCOMPARE(label->text(), QStringLiteral("Merhaba!"));
        QVERIFY(d.Scripted());
        d.close();
    }
    // With the design setting at "0", the next show creates nothing from the stored rows.
    WriteConfig(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("0"));
    {
        TFSimple d;
        d.show();
        QVERIFY(!FindComponent(&d, QStringLiteral("LblBetik")));
        d.close();
    }
    SetScriptHost(nullptr);
    // Neither show produced a message.
    QCOMPARE(ws.prompter()->messages(), QStringList());
}

// A script that never ends is stopped by Esc; the window stays usable.
void TstDesigner::runawayScriptIsStopped()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // The loop's empty try/except catches whatever the body raises. The stop is still reported, so
    // Esc gets past it.
    StoreScript(QStringLiteral("FDeneme"),
                QStringLiteral("procedure onFormAfterShow;\nbegin\n  while True do\n    try\n    except\n    end;\nend;\n"
                               "procedure Again;\nbegin\n  Log('yine');\nend;\n"),
                QStringLiteral("Button1,OnClick,Again"));
    ws.prompter()->clear();
    Window w;
    auto *d = Prepare(w);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form));
    // The Escape key is queued before the routine starts. The routine can only see it by
    // processing events while it loops, and the 10-second bound checks that it does.
    QCoreApplication::postEvent(w.edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(d->RunFormRoutine(QStringLiteral("onFormAfterShow")));
    QVERIFY(clock.elapsed() < 10000);
    // The stop is reported from the fourth line, the try inside the loop.
    QCOMPARE(ws.prompter()->messages(),
             QStringList({QStringLiteral("Error at line 4: Betik kullanıcı tarafından durduruldu (Esc)")}));
    // After the stop the window still answers: the button's binding runs Again.
    QTest::mouseClick(w.button, Qt::LeftButton);
    QCOMPARE(w.log, QStringList({QStringLiteral("yine")}));
    // The statement budget constant is 50000000, and the designer's scripter is set to it.
    QCOMPARE(TRivuvezDesigner::kStatementBudget, qint64(50000000));
    QCOMPARE(d->Scripter()->StatementBudget(), TRivuvezDesigner::kStatementBudget);
}

// A click whose routine doubles a text without end: the text is refused at
// the cap with the line that built it, in Turkish, and the window goes on
// answering its clicks.
void TstDesigner::runawayTextIsRefused()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // s starts at one character and doubles on every pass.
    StoreScript(QStringLiteral("FDeneme"),
                QStringLiteral("procedure Grow(Sender: TObject);\nvar s: string;\nbegin\n  s := 'x';\n"
                               "  while True do\n    s := s + s;\nend;\n"
                               "procedure Again;\nbegin\n  Log('yine');\nend;\n"),
                QStringLiteral("Button1,OnClick,Grow\r\nCheck1,OnClick,Again"));
    ws.prompter()->clear();
    Window w;
    Prepare(w);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form));
    QTest::mouseClick(w.button, Qt::LeftButton);
    // 2^26 = 67108864 characters is exactly the cap. The 27th doubling would give 134217728, so it
    // is refused at the sixth line, the "s := s + s" statement.
    QCOMPARE(ws.prompter()->messages(),
             QStringList({QStringLiteral("Error at line 6: Metin çok uzun: bir metin en çok 67108864 karakter olabilir")}));
    QCOMPARE(w.log, QStringList());   // the routine replaced the button's own handler
    // A second binding on the check box still runs after the refusal.
    QTest::mouseClick(w.check, Qt::LeftButton);
    QCOMPARE(w.log, QStringList({QStringLiteral("yine")}));
}

void TstDesigner::library()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    RunSQL(QStringLiteral("INSERT INTO TDMENU (MENUID, FORMADI, CAPTION, USTMENU) VALUES (9201, 'XLib', 'Eski', 0)"));
    // A child of the shared data module named tMenuDeneme. The script reaches it as
    // FSDM.tMenuDeneme.
    auto *menus = new TDDSet(FSDM->DB, FSDM);
    menus->setObjectName(QStringLiteral("tMenuDeneme"));
    menus->CommandText = QStringLiteral("SELECT * FROM TDMENU WHERE MENUID=9201");
    QVERIFY(menus->Open());
    ws.prompter()->clear();
    // The answers are consumed in order: Devam? gets yes and Yine? gets no, giving "evet hayır".
    ws.prompter()->yesNo = {true, false};
    // The script reads and edits through the data set, lowercasing the field name; runs a
    // statement through the connection; checks FMain; and uses inherited at program level. The
    // printed text and the two lookups check each step.
    const QString script = QStringLiteral(
        "var R: string; ds;\n"
        "begin\n"
        "  if Confirm('Devam?') then R := 'evet' else R := 'hayır';\n"
        "  if Confirm('Yine?') then R := R + ' evet' else R := R + ' hayır';\n"
        "  ds := FSDM.tMenuDeneme;\n"
        "  R := R + ' ' + ds.FieldByName('CAPTION').Value;\n"
        "  ds.Edit;\n"
        "  ds.FieldByName('caption').Value := 'Yeni';\n"
        "  ds.Post;\n"
        "  FSDM.DB.Execute('UPDATE TDMENU SET KOMUT=''k'' WHERE MENUID=9201');\n"
        "  if FMain = nil then R := R + ' anapencere yok';\n"
        "  inherited;\n"
        "  print(R);\n"
        "end.");
    // A bare scripter with only the library, with no designer behind it.
    pascal::TPascalScripter s;
    RegisterScriptLibrary(s);
    QString printed;
    s.SetPrintHook([&](const QString &t) { printed = t; });
    s.SetSource(script);
    QVERIFY2(s.Execute(), qPrintable(s.LastError().Text()));
    QCOMPARE(printed, QStringLiteral("evet hayır Eski anapencere yok"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT CAPTION FROM TDMENU WHERE MENUID=9201")), QStringLiteral("Yeni"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT KOMUT FROM TDMENU WHERE MENUID=9201")), QStringLiteral("k"));
    // A field the data set lacks, a failing statement: exceptions the script can catch.
    s.SetSource(QStringLiteral("var R; begin try R := FSDM.tMenuDeneme.FieldByName('YOK').Value; except R := 'alan'; end;\n"
                               "try FSDM.DB.Execute('SELECT * FROM NOSUCHTABLE'); except on E: EDatabaseError do "
                               "R := R + ' komut'; end; print(R); end."));
    QVERIFY2(s.Execute(), qPrintable(s.LastError().Text()));
    QCOMPARE(printed, QStringLiteral("alan komut"));
    delete menus;
}

void TstDesigner::scriptStatementsOnlyRead_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("read");
    // The read column is the CAPTION the query returns, or "reddedildi" when the statement is
    // refused.
    QTest::newRow("two statements") << "SELECT CAPTION FROM TDMENU WHERE MENUID=9202; UPDATE TDMENU SET CAPTION='HACK'"
                                    << "reddedildi";
    QTest::newRow("change") << "UPDATE TDMENU SET CAPTION='HACK'" << "reddedildi";
    QTest::newRow("pragma") << "PRAGMA query_only=0" << "reddedildi";
    QTest::newRow("secret table quoted") << "SELECT VALUESTR AS CAPTION FROM \"CONFIG\"" << "reddedildi";
    // A semicolon inside a quoted string does not count as a second statement, so this query reads
    // "Eski".
    QTest::newRow("separator in a string") << "SELECT CAPTION FROM TDMENU WHERE MENUID=9202 AND FORMADI <> 'a;b'"
                                           << "Eski";
}

void TstDesigner::scriptStatementsOnlyRead()
{
    QFETCH(QString, statement);
    QFETCH(QString, read);
    ZIVO_WORKSPACE(ws);
    ws.start();
    // Row 9202 gives the allowed query something to read.
    RunSQL(QStringLiteral("INSERT INTO TDMENU (MENUID, FORMADI, CAPTION, USTMENU) VALUES (9202, 'XLib', 'Eski', 0)"));
    auto *menus = new TDDSet(FSDM->DB, FSDM);
    menus->setObjectName(QStringLiteral("tMenuOku"));
    QString quoted = statement;
    // Single quotes are doubled so the statement can sit inside a Pascal string literal.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    pascal::TPascalScripter s;
    RegisterScriptLibrary(s);
    QString printed;
    s.SetPrintHook([&](const QString &t) { printed = t; });
    // A statement the script sets only reads; the connection's Execute runs
    // one statement.
    s.SetSource(QStringLiteral("var R; begin FSDM.tMenuOku.SQL := '") + quoted +
                QStringLiteral("'; try FSDM.tMenuOku.Open; R := FSDM.tMenuOku.FieldByName('CAPTION').Value;\n"
                               "except on E: EDatabaseError do R := 'reddedildi'; end;\n"
                               "try FSDM.DB.Execute('UPDATE TDMENU SET KOMUT=''x'' WHERE MENUID=9202; ") +
                quoted + QStringLiteral("'); except on E: EDatabaseError do R := R + ' tek'; end; print(R); end."));
    QVERIFY2(s.Execute(), qPrintable(s.LastError().Text()));
    QCOMPARE(printed, read + QStringLiteral(" tek"));
    // A count of 0 shows that neither the query path nor the Execute path changed any row.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM TDMENU WHERE CAPTION='HACK' OR KOMUT='x'")),
             QStringLiteral("0"));
    delete menus;
}

// A script run by a level-1 user writes the business tables, but never the
// audit trail, the users, the settings or the password waits, however named,
// neither by its own statements nor through the program's data sets; it
// reads no waiter PIN.
void TstDesigner::scriptsKeepToTheirRights()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // Level 1 is the rights the script runs with, and the refusals below are checked under it.
    CoreValues.UserLevel = 1;
    RunSQL(QStringLiteral("INSERT INTO TDMENU (MENUID, FORMADI, CAPTION, USTMENU) VALUES (9202, 'XLib', 'Eski', 0)"));
    RunSQL(QStringLiteral("INSERT INTO GIRISHATA (ISTASYON, KONU, HATA, SONHATA) VALUES ('WS', 'USER:S', 3, 0)"));
    RunSQL(QStringLiteral("INSERT INTO GARSON (GKODU, GADI, GSIFRE) VALUES ('09', 'GİZEM', 'GIZLI')"));
    FSDM->tUser->Close();
    QVERIFY(FSDM->tUser->Open());
    // Snapshots the protected tables as one text: counts of log and GIRISHATA rows, the highest
    // user level, and HACK rows in CONFIG. Comparing before and after shows nothing was written.
    const auto stored = [] {
        return SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")) + QLatin1Char('|') +
               SQLLookup(QStringLiteral("SELECT COUNT(*) FROM GIRISHATA")) + QLatin1Char('|') +
               SQLLookup(QStringLiteral("SELECT MAX(YETKISI) FROM [USER]")) + QLatin1Char('|') +
               SQLLookup(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE VALUESTR='HACK'"));
    };
    const QString before = stored();
    pascal::TPascalScripter s;
    RegisterScriptLibrary(s);
    QString printed;
    s.SetPrintHook([&](const QString &t) { printed = t; });
    // Builds one try block. If the statement runs, "!" is appended; if it is refused with
    // EDatabaseError, the mark is appended. The expected result "LlGUCTN" thus holds no "!" at
    // all.
    auto attempt = [](const char *statement, const char *mark) {
        return QStringLiteral("try FSDM.DB.Execute('") + QString::fromUtf8(statement).replace(QLatin1Char('\''), QStringLiteral("''")) +
               QStringLiteral("'); R := R + '!'; except on E: EDatabaseError do R := R + '") + QLatin1String(mark) +
               QStringLiteral("'; end;\n");
    };
    // The log table is tried under two spellings, then GIRISHATA in brackets, the users, and
    // CONFIG. The TDMENU update is outside any try, so it must succeed or Execute fails.
    s.SetSource(QStringLiteral("var R; begin R := '';\n") + attempt("DELETE FROM LOG", "L") +
                attempt("DELETE FROM \"log\"", "l") + attempt("DELETE FROM [GIRISHATA]", "G") +
                attempt("UPDATE [USER] SET YETKISI=9", "U") +
                attempt("UPDATE CONFIG SET VALUESTR='HACK' WHERE KEYNAME='Sistem Şifresi'", "C") +
                QStringLiteral("FSDM.DB.Execute('UPDATE TDMENU SET CAPTION=''Yeni'' WHERE MENUID=9202');\n"
                               "try FSDM.tUser.Edit; FSDM.tUser.FieldByName('YETKISI').Value := 9; FSDM.tUser.Post;\n"
                               "R := R + '!'; except on E: EDatabaseError do R := R + 'T'; end;\n"
                               "try FSDM.tMenuOku.SQL := 'SELECT GSIFRE AS CAPTION FROM GARSON'; FSDM.tMenuOku.Open;\n"
                               "if VarIsNull(FSDM.tMenuOku.FieldByName('CAPTION').Value) then R := R + 'N'\n"
                               "else R := R + FSDM.tMenuOku.FieldByName('CAPTION').Value;\n"
                               "except on E: EDatabaseError do R := R + 'P'; end;\n"
                               "print(R); end."));
    // tMenuOku is created after SetSource but before Execute. The script only needs it to exist
    // when it runs.
    auto *menus = new TDDSet(FSDM->DB, FSDM);
    menus->setObjectName(QStringLiteral("tMenuOku"));
    QVERIFY2(s.Execute(), qPrintable(s.LastError().Text()));
    // The PIN column reads as empty (N), the rest of its table as stored.
    QCOMPARE(printed, QStringLiteral("LlGUCTN"));
    QCOMPARE(stored(), before);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT CAPTION FROM TDMENU WHERE MENUID=9202")), QStringLiteral("Yeni"));
    delete menus;
}

void TstDesigner::fcsr()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // A FORMLAR row whose class is unknown. FCSR reports it with UnknownFormClassText and still
    // returns true.
    StoreScript(QStringLiteral("FGaripPencere"), QString(), QString(), QStringLiteral("TNoSuchWindow"));
    ws.prompter()->clear();
    QVERIFY(RunCommandScript(QStringLiteral("FCSR('FGaripPencere', 0);")));
    QCOMPARE(ws.prompter()->messages(), QStringList({UnknownFormClassText(QStringLiteral("TNoSuchWindow"))}));
    ws.prompter()->clear();
    // Then the form list opens on the missing row.
    RegisterFormClass<TFFormList>();
    QString listed;
    // The watch records the first modal window's class and rejects it. 1500 is passed as the last
    // argument, and the watch is cancelled after the call.
    QPointer<QTimer> listWatch = testenv::OnNextModal([&listed](QWidget *w) {
        listed = QString::fromLatin1(w->metaObject()->className());
        static_cast<QDialog *>(w)->reject();
    }, nullptr, 1500);
    // FYokPencere has no FORMLAR row, so two messages are shown and the form list opens.
    QVERIFY(RunCommandScript(QStringLiteral("FCSR('FYokPencere', 1);")));
    testenv::CancelModalWatch(listWatch);
    QCOMPARE(listed, QStringLiteral("TFFormList"));
    // The list has no row of that window: it offers a new one.
    QCOMPARE(ws.prompter()->messages(),
             QStringList({QStringLiteral("Form Adını FYokPencere Olarak Tanımlamayı Unutmayınız!"),
                          QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!")}));
    // A class of the system opens modally in the mode given.
    RegisterStdFormClasses();
    StoreScript(QStringLiteral("FSimple"), QString(), QString(), QStringLiteral("TFSimple"));
    QString opened;
    // The same watch with its default arguments: TFSimple has a row and a known class, so it opens
    // modally with no message.
    testenv::OnNextModal([&opened](QWidget *w) {
        opened = QString::fromLatin1(w->metaObject()->className());
        static_cast<QDialog *>(w)->reject();
    });
    ws.prompter()->clear();
    QVERIFY(RunCommandScript(QStringLiteral("FCSR('FSimple', 1);")));
    QCOMPARE(opened, QStringLiteral("TFSimple"));
    QCOMPARE(ws.prompter()->messages(), QStringList());
    // The command scripter belongs to the shared data module.
    QVERIFY(FSDM->findChild<TRivuvezDesigner *>(QStringLiteral("RivuvezScripter")));
    // A command run by a running command gets its own scripter; the outer one goes on.
    TRivuvezDesigner *scripter = FSDM->findChild<TRivuvezDesigner *>(QStringLiteral("RivuvezScripter"));
    // Nested starts a second RunScript while the outer one runs. The prompts arrive as "iç", then
    // "dış", so the inner run completes and the outer goes on.
    scripter->CommandScripter()->AddFunction(QStringLiteral("Nested"), 0, 0, [scripter](Value *, int) {
        return Value(scripter->RunScript(QStringLiteral("Confirm('iç');")));
    });
    ws.prompter()->clear();
    QVERIFY(scripter->RunScript(QStringLiteral("if Nested then Confirm('dış');")));
    QCOMPARE(ws.prompter()->said.size(), size_t(2));
    QCOMPARE(ws.prompter()->said.at(0).text, QStringLiteral("iç"));
    QCOMPARE(ws.prompter()->said.at(1).text, QStringLiteral("dış"));
    // A command script's errors are shown with their line.
    ws.prompter()->clear();
    // FCSR with one argument fails. RunCommandScript returns false and shows a single message for
    // the second line.
    QVERIFY(!RunCommandScript(QStringLiteral("begin\n  FCSR('a');\nend.")));
    QCOMPARE(ws.prompter()->messages().size(), 1);
    QVERIFY(ws.prompter()->lastMessage().startsWith(QStringLiteral("Error at line 2: ")));
}

void TstDesigner::uniqueNames()
{
    QObject owner;
    auto *first = new TDDSet(nullptr, &owner);
    first->setObjectName(QStringLiteral("ADODataSet1"));
    auto *ds = new TDDSet(nullptr, &owner);
    // The design class gives the base name ADODataSet. ADODataSet1 is already taken by the owner's
    // other child, so the next free number is 2.
    ds->setProperty("designClass", QStringLiteral("TADODataSet"));
    QVERIFY(SetUniqueComponentName(ds));
    QCOMPARE(ds->objectName(), QStringLiteral("ADODataSet2"));
    // A name under which the owner does not know it: nothing changes.
    auto *stray = new QObject;
    stray->setObjectName(QStringLiteral("Yabanci"));
    QVERIFY(!SetUniqueComponentName(stray));
    QCOMPARE(stray->objectName(), QStringLiteral("Yabanci"));
    delete stray;
    QVERIFY(!SetUniqueComponentName(nullptr));
}

void TstDesigner::userMenus()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    const QString f = QStringLiteral("FMenuDeneme");
    // The rows are: 9301, a top-level menu; 9302, its item with a command; 9303, a submenu under
    // it holding 9304; and 9305, a top-level Kaydet with a command. 9399 belongs to another window
    // and only serves as the command's target.
    StoreMenu(9301, f, QStringLiteral("Araçlar"), 0, QString());
    StoreMenu(9302, f, QStringLiteral("Kaydı İşaretle"), 9301,
              QStringLiteral("FSDM.DB.Execute('UPDATE TDMENU SET KOMUT=''yapıldı'' WHERE MENUID=9399');"));
    StoreMenu(9303, f, QStringLiteral("Alt Menü"), 9301, QString());
    StoreMenu(9304, f, QStringLiteral("En Alt"), 9303, QString());
    StoreMenu(9305, f, QStringLiteral("Kaydet"), 0, QStringLiteral("print('menüden');"));
    StoreMenu(9399, QStringLiteral("Baska"), QStringLiteral("İz"), 0, QString());
    QWidget window;
    window.setObjectName(f);
    auto *bar = new QMenuBar(&window);
    auto *save = bar->addAction(QStringLiteral("Kaydet"));
    save->setObjectName(QStringLiteral("Kaydet1"));
    int ownSaves = 0;
    // The existing Kaydet item's own handler. It must stay silent once the stored row takes the
    // item over.
    QObject::connect(save, &QAction::triggered, &window, [&ownSaves] { ++ownSaves; });
    QMenu *file = bar->addMenu(QStringLiteral("Dosya"));
    file->menuAction()->setObjectName(QStringLiteral("Dosya1"));
    file->addAction(QStringLiteral("Çık"))->setObjectName(QStringLiteral("Cik1"));

    // Built twice. The second build first removes what the first added, so the total stays the
    // same.
    BuildUserMenu(&window);
    const int items = CountItems(bar);
    BuildUserMenu(&window);
    QCOMPARE(CountItems(bar), items);   // the first build's items were removed
    // The bar holds Kaydet, Dosya and Araçlar. The Kaydet row matched the existing item by caption
    // instead of adding a new one.
    QCOMPARE(bar->actions().size(), 3);
    QAction *tools = ItemOf(bar, QStringLiteral("Araçlar"));
    QVERIFY(tools && tools->menu());
    // The tag property carries the row's MENUID. Built items get no object name.
    QCOMPARE(tools->property("tag").toInt(), 9301);
    QVERIFY(tools->objectName().isEmpty());
    QAction *sub = ItemOf(tools->menu(), QStringLiteral("Alt Menü"));
    QVERIFY(sub && sub->menu());
    QVERIFY(ItemOf(sub->menu(), QStringLiteral("En Alt")));
    QVERIFY(ItemOf(file, QStringLiteral("Çık")));
    // A click runs the row's command.
    ItemOf(tools->menu(), QStringLiteral("Kaydı İşaretle"))->trigger();
    QCOMPARE(SQLLookup(QStringLiteral("SELECT KOMUT FROM TDMENU WHERE MENUID=9399")), QStringLiteral("yapıldı"));
    // The designed item of the same caption runs the stored command instead of its own.
    QCOMPARE(save->property("tag").toInt(), 9305);
    // The stored command runs instead of the item's own handler, so ownSaves stays 0.
    save->trigger();
    QCOMPARE(ownSaves, 0);
    // A window without rows keeps its menu as it is.
    QWidget other;
    other.setObjectName(QStringLiteral("FBos"));
    // No TDMENU rows for FBos, so no menu bar is created.
    BuildUserMenu(&other);
    QVERIFY(!other.findChild<QMenuBar *>());
}

void TstDesigner::menuCycleEnds()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    const QString f = QStringLiteral("FDongu");
    // A top-level row with MENUID 0 would be its own child (its children are
    // the rows of USTMENU 0: every top-level row, itself too).
    StoreMenu(0, f, QStringLiteral("Sıfır"), 0, QString());
    StoreMenu(9401, f, QStringLiteral("Üst"), 0, QString());
    // 9401 > 9402 > 9403 nests three levels deep, each level a submenu.
    StoreMenu(9402, f, QStringLiteral("Alt"), 9401, QString());
    StoreMenu(9403, f, QStringLiteral("Döngü"), 9402, QString());
    QWidget window;
    window.setObjectName(f);
    QElapsedTimer clock;
    clock.start();
    BuildUserMenu(&window);
    QVERIFY(clock.elapsed() < 10000);
    auto *bar = window.findChild<QMenuBar *>();
    QVERIFY(bar);
    QAction *zero = ItemOf(bar, QStringLiteral("Sıfır"));
    QVERIFY(zero && !zero->menu());
    QAction *top = ItemOf(bar, QStringLiteral("Üst"));
    QVERIFY(top && top->menu());
    QVERIFY(ItemOf(ItemOf(top->menu(), QStringLiteral("Alt"))->menu(), QStringLiteral("Döngü")));
}

// A generic data window builds its user menu when it shows; its items run
// their commands.
void TstDesigner::dataWindowBuildsItsUserMenu()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    StoreMenu(9501, QStringLiteral("FMenuListe"), QStringLiteral("Betikler"), 0, QString());
    StoreMenu(9502, QStringLiteral("FMenuListe"), QStringLiteral("İşaretle"), 9501,
              QStringLiteral("FSDM.DB.Execute('UPDATE TDMENU SET KOMUT=''listeden'' WHERE MENUID=9501');"));
    InstallDesigner();
    ws.prompter()->clear();
    {
        // A generic data window named FMenuListe. It finds its rows by that name when it shows.
        TFStdDev w;
        w.setObjectName(QStringLiteral("FMenuListe"));
        // The window's list table is set before show.
        w.ListDataSet()->eTableName = QStringLiteral("TDMENU");
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *bar = w.findChild<QMenuBar *>();
        QVERIFY(bar);
        QAction *top = ItemOf(bar, QStringLiteral("Betikler"));
        QVERIFY(top && top->menu());
        ItemOf(top->menu(), QStringLiteral("İşaretle"))->trigger();
        QCOMPARE(SQLLookup(QStringLiteral("SELECT KOMUT FROM TDMENU WHERE MENUID=9501")), QStringLiteral("listeden"));
        // Shown again: still one set of items.
        w.hide();
        w.show();
        QCOMPARE(CountItems(bar), 2);
        w.close();
    }
    SetScriptHost(nullptr);
    QCOMPARE(ws.prompter()->messages(), QStringList());
}

// 200 stored rows load quickly (the figure is in the benchmark; here only
// that all of them arrive).
void TstDesigner::twoHundredRows()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    // Odd i gives edits, even i gives labels. The parent is PanelA unless i is a multiple of 3,
    // which leaves it on root; so Ctl1 is on PanelA and Ctl3 on root.
    for (int i = 0; i < 200; ++i)
        Store(QStringLiteral("FDeneme"), {QStringLiteral("Ctl%1").arg(i), i % 2 ? QStringLiteral("TcxDBTextEdit")
                                                                              : QStringLiteral("TcxLabel"),
                                          i, i, 40, 20, true, i % 3 ? QStringLiteral("PanelA") : QString()});
    Window w;
    QElapsedTimer clock;
    clock.start();
    Prepare(w);
    // Only reports the time; no bound is asserted here.
    qInfo("200 rows loaded in %lld ms", clock.elapsed());
    for (int i = 0; i < 200; ++i)
        QVERIFY(w.find(QStringLiteral("Ctl%1").arg(i)));
    QCOMPARE(w.find<QWidget>(QStringLiteral("Ctl1"))->parentWidget(), w.box);
    QCOMPARE(w.find<QWidget>(QStringLiteral("Ctl3"))->parentWidget(), w.root);
}

// The placements on a signal event (the edit's OnChange, the window's own
// handler connected to textChanged) and on the click of a control that is no
// button (the label's clicked signal): Replace keeps the window's handler
// silent, Bottom runs it first. Top on a signal runs after the receivers
// connected before (Qt cannot reorder them); on a click it runs first.
void TstDesigner::signalAndClickPlacements_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("log");

    // Replace on OnChange: the window's textChanged handler does not log, and the script sees the
    // new text through Sender.
    QTest::newRow("OnChange, replace") << "OnChange" << "Log('script ' + Sender.Text);" << QStringList{"script x"};
    QTest::newRow("OnChange, bottom") << "OnChange" << "inherited; Log('script');" << QStringList{"own x", "script"};
    // Top on a signal still logs "own x" first, because that receiver was connected before the
    // design loaded.
    QTest::newRow("OnChange, top") << "OnChange" << "Log('script'); inherited;" << QStringList{"own x", "script"};
    QTest::newRow("label OnClick, replace") << "OnClick" << "Log('script');" << QStringList{"script"};
    // On a click, Top runs the routine before the label's own handler.
    QTest::newRow("label OnClick, top") << "OnClick" << "Log('script'); inherited;" << QStringList{"script", "own"};
    QTest::newRow("label OnClick, bottom") << "OnClick" << "inherited; Log('script');" << QStringList{"own", "script"};
}

void TstDesigner::signalAndClickPlacements()
{
    QFETCH(QString, event);
    QFETCH(QString, body);
    QFETCH(QStringList, log);
    ZIVO_WORKSPACE(ws);
    ws.start();
    const bool change = event == QLatin1String("OnChange");
    StoreScript(QStringLiteral("FDeneme"),
                QStringLiteral("procedure Handle(Sender: TObject);\nbegin\n  ") + body + QStringLiteral("\nend;\n"),
                (change ? QStringLiteral("Edit1,") : QStringLiteral("Label2,")) + event + QStringLiteral(",Handle"));
    ws.prompter()->clear();
    Window w;
    // Label2 is created before Prepare, so the binding finds it when the design loads.
    auto *label = new ClickLabel(QStringLiteral("Etiket"), w.root);
    label->setObjectName(QStringLiteral("Label2"));
    label->setGeometry(0, 200, 80, 20);
    // The window's own handlers, connected before the design is loaded.
    QObject::connect(w.edit, &QLineEdit::textChanged, w.form, [&w](const QString &t) { w.log << QStringLiteral("own ") + t; });
    QObject::connect(label, &ClickLabel::clicked, w.form, [&w] { w.log << QStringLiteral("own"); });
    Prepare(w);
    w.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.form));
    // setText from code emits textChanged, which triggers the OnChange binding.
    if (change)
        w.edit->setText(QStringLiteral("x"));
    else
        QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(w.log, log);
    QCOMPARE(ws.prompter()->messages(), QStringList());
    if (change) {
        // The edit's own work is untouched.
        QCOMPARE(w.edit->text(), QStringLiteral("x"));
    }
}

// MessageDlg, InputBox and InputQuery go through the prompter: the tests
// answer them. Answers: y/n (yes-no question), Y/N/C (three-way), a text for
// an input, "-" to cancel an input.
void TstDesigner::dialogs_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("printed");
    // "asked" is the prompt's kind and text. For a message the kind number is appended, as in
    // "message3".
    QTest::addColumn<QString>("asked");   // what the prompter was asked: kind and text

    QTest::newRow("yes/no/cancel answered no")
        << "print(MessageDlg('Kaydedilsin mi?', mtConfirmation, [mbYes, mbNo, mbCancel], 0) = mrNo);" << QStringList{"N"}
        << "True" << "question3 Kaydedilsin mi?";
    QTest::newRow("yes/no/cancel cancelled")
        << "print(MessageDlg('Kaydedilsin mi?', mtConfirmation, mbYesNoCancel, 0) = mrCancel);" << QStringList{"C"}
        << "True" << "question3 Kaydedilsin mi?";
    QTest::newRow("yes/no answered yes") << "if MessageDlg('Silinsin mi?', mtWarning, [mbYes, mbNo], 0) = mrYes then print('sil');"
                                         << QStringList{"y"} << "sil" << "question Silinsin mi?";
    // On an OK/Cancel dialog a "no" answer maps to mrCancel.
    QTest::newRow("OK/Cancel answered no is a cancel")
        << "print(MessageDlg('Devam?', mtInformation, mbOKCancel, 0) = mrCancel);" << QStringList{"n"} << "True"
        << "question Devam?";
    // OK alone asks nothing. It shows a message, consumes no answer and returns mrOk.
    QTest::newRow("OK alone: a message of its kind") << "print(MessageDlg('Bitti', mtError, [mbOK], 0) = mrOk);"
                                                    << QStringList{} << "True" << "message3 Bitti";
    QTest::newRow("InputBox typed") << "print(InputBox('Kod', 'Kodu girin', '5'));" << QStringList{"12"} << "12"
                                    << "input Kodu girin";
    // A cancelled InputBox returns its default, "5".
    QTest::newRow("InputBox cancelled gives the default") << "print(InputBox('Kod', 'Kodu girin', '5'));"
                                                          << QStringList{"-"} << "5" << "input Kodu girin";
    QTest::newRow("InputQuery typed")
        << "var s: string; begin s := 'a'; if InputQuery('Ad', 'Adı girin', s) then print('tamam ' + s) else print('vazgeçti ' + s); end."
        << QStringList{"Ali"} << "tamam Ali" << "input Adı girin";
    // A cancelled InputQuery returns False and leaves s at "a".
    QTest::newRow("InputQuery cancelled keeps the text")
        << "var s: string; begin s := 'a'; if InputQuery('Ad', 'Adı girin', s) then print('tamam ' + s) else print('vazgeçti ' + s); end."
        << QStringList{"-"} << "vazgeçti a" << "input Adı girin";
}

void TstDesigner::dialogs()
{
    QFETCH(QString, source);
    QFETCH(QStringList, answers);
    QFETCH(QString, printed);
    QFETCH(QString, asked);
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    // Turns each answer into the prompter's queues. y and n go to the yes-no queue; Y, N and C go
    // to the three-way queue; anything else is an input, where "-" queues a null QString that the
    // cancelled rows expect to act as a cancel.
    for (const QString &a : std::as_const(answers)) {
        if (a == QLatin1String("y") || a == QLatin1String("n"))
            ws.prompter()->yesNo.push_back(a == QLatin1String("y"));
        else if (a == QLatin1String("Y"))
            ws.prompter()->yesNoCancel.push_back(Prompter::Answer::Yes);
        else if (a == QLatin1String("N"))
            ws.prompter()->yesNoCancel.push_back(Prompter::Answer::No);
        else if (a == QLatin1String("C"))
            ws.prompter()->yesNoCancel.push_back(Prompter::Answer::Cancel);
        else
            ws.prompter()->inputs.push_back(a == QLatin1String("-") ? QString() : a);
    }
    pascal::TPascalScripter s;
    RegisterScriptLibrary(s);
    QString out;
    s.SetPrintHook([&out](const QString &t) { out = t; });
    s.SetSource(source);
    QVERIFY2(s.Execute(), qPrintable(s.LastError().Text()));
    QCOMPARE(out, printed);
    // Each row asks the prompter exactly once.
    QCOMPARE(int(ws.prompter()->said.size()), 1);
    const ScriptedPrompter::Said &said = ws.prompter()->said.front();
    // The message kind is appended as a number, so message prompts compare as, for example,
    // "message3 Bitti".
    const QString what = said.what == QLatin1String("message") ? said.what + QString::number(int(said.kind)) : said.what;
    QCOMPARE(what + QLatin1Char(' ') + said.text, asked);
}

// Creates the application and runs every private slot in declaration order, each _data slot
// feeding its test.
QTEST_MAIN(TstDesigner)
#include "tst_designer.moc"
