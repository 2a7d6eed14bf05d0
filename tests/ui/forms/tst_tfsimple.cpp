// The base dialog: script events, rights on data-bound controls, keys, the
// caption list; the password dialog and the operation passwords asked in it.
// (The prompter is cleared after start-up: only the messages of the code under
// test are checked.)
#include "ui/forms/FormLauncher.h"
#include "ui/forms/MainFrame.h"
#include "tests/common/ModalDriver.h"
#include "core/session/Passwords.h"
#include "core/base/Prompter.h"
#include "core/session/Rights.h"
#include "core/base/ScriptHost.h"
#include "core/session/TFSDM.h"
#include "ui/forms/TFSifreGir.h"
#include "ui/forms/TFSimple.h"
#include "tests/common/TestEnv.h"
#include "ui/forms/TouchStyle.h"
#include "ui/forms/WidgetPrompter.h"

#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Records what the base dialog asks of the script host.
class RecordingHost : public ScriptHost
{
public:
    bool PrepareForm(QObject *form, QObject *root) override
    {
        calls << QStringLiteral("prepare ") + form->objectName() + QLatin1Char(' ') + root->objectName();
        return true;
    }
    bool RunFormEvent(QObject *, const QString &routine) override
    {
        calls << routine;
        if (routine == throwIn)
            throw SqlError(QStringLiteral("Betik hatası: ") + routine);
        return true;
    }
    void ReleaseForm(QObject *) override {}

    QStringList calls;
    QString throwIn;
};

struct HostGuard {
    explicit HostGuard(ScriptHost *h) { SetScriptHost(h); }
    ~HostGuard() { SetScriptHost(nullptr); }
};

// A base dialog with a data-bound edit, a plain edit and a data-bound grid.
struct Dialog {
    QPointer<TFSimple> d = new TFSimple;
    QLineEdit *bound = new QLineEdit;
    QLineEdit *plain = new QLineEdit;
    QTableWidget *grid = new QTableWidget(2, 2);
    explicit Dialog(const QString &caption = QStringLiteral("Deneme"))
    {
        d->setWindowTitle(caption);
        bound->setObjectName(QStringLiteral("DBEditAdi"));
        bound->setProperty("dataField", QStringLiteral("ADI"));
        grid->setProperty("dataField", QStringLiteral("KODU"));
        grid->setEditTriggers(QAbstractItemView::DoubleClicked);
        for (QWidget *w : {static_cast<QWidget *>(bound), static_cast<QWidget *>(plain), static_cast<QWidget *>(grid)})
            d->Panel3->layout()->addWidget(w);
    }
    ~Dialog() { delete d.data(); }
};

void AddRights(const QString &subject, const QString &caption, bool ekle)
{
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,DETAY,RAPOR) VALUES (") +
            SQLQuote(subject) + QLatin1Char(',') + SQLQuote(caption) + QStringLiteral(",1,") +
            (ekle ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral(",1,1,1,1,1,1,1)"));
}

}  // namespace

class TstTFSimple : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void showAndCloseRunScriptEvents();
    void designOffRunsNoScripts();
    void scriptErrorsNeverStop();
    void rights_data();
    void rights();
    void enterMovesToNextControl();
    void escAndButtons();
    void captionRegistered();
    void closeWithoutTabBar();
    void passwordDialog();
    void operationPasswordInDialog();
    void fitOnScreen_data();
    void fitOnScreen();
};

void TstTFSimple::init()
{
    CoreValues.RightsActive = false;
    CoreValues.TabbedWindows = true;
    CoreValues.UserLevel = 7;
}

void TstTFSimple::showAndCloseRunScriptEvents()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    RecordingHost host;
    HostGuard guard(&host);
    Dialog dlg(QStringLiteral("Deneme Penceresi"));
    QCOMPARE(dlg.d->Panel2->caption(), QStringLiteral("Adı"));
    dlg.d->show();
    QCOMPARE(host.calls, QStringList({QStringLiteral("prepare FSimple Panel3"), QStringLiteral("onFormBeforeShow")}));
    QVERIFY(dlg.d->Scripted());
    QCOMPARE(dlg.d->Panel2->caption(), QStringLiteral("Deneme Penceresi"));
    QCOMPARE(dlg.d->BtnPost->text(), QStringLiteral("&Kaydet"));
    QCOMPARE(dlg.d->BtnVazgec->text(), QStringLiteral("&Vazgeç"));
    QVERIFY(!dlg.d->SBHelp->isVisible());
    dlg.d->BtnPost->click();
    QCOMPARE(dlg.d->result(), int(mrOk));
    QCOMPARE(host.calls.last(), QStringLiteral("onFormBeforeClose"));
    QCOMPARE(host.calls.size(), 3);
}

void TstTFSimple::designOffRunsNoScripts()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    WriteConfig(QStringLiteral("Tasarim"), QStringLiteral("Form Tasarimi Aktif"), QStringLiteral("0"));
    RecordingHost host;
    HostGuard guard(&host);
    Dialog dlg;
    dlg.d->show();
    QVERIFY(!dlg.d->Scripted());
    dlg.d->BtnVazgec->click();
    QCOMPARE(dlg.d->result(), int(mrCancel));
    QCOMPARE(host.calls, QStringList());
}

void TstTFSimple::scriptErrorsNeverStop()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    RecordingHost host;
    HostGuard guard(&host);
    host.throwIn = QStringLiteral("onFormBeforeShow");
    Dialog dlg(QStringLiteral("Hatalı Betik"));
    dlg.d->show();
    QVERIFY(dlg.d->isVisible());
    QCOMPARE(dlg.d->Panel2->caption(), QStringLiteral("Hatalı Betik"));
    QCOMPARE(ws.prompter()->lastMessage(), QStringLiteral("Betik hatası: onFormBeforeShow"));
    // At close the error is ignored and the window closes.
    host.throwIn = QStringLiteral("onFormBeforeClose");
    ws.prompter()->clear();
    dlg.d->BtnPost->click();
    QVERIFY(!dlg.d->isVisible());
    QCOMPARE(dlg.d->result(), int(mrOk));
    QVERIFY(ws.prompter()->messages().isEmpty());
}

void TstTFSimple::rights_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("dialogRights");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("row");  // -1 none, 0 EKLE false, 1 EKLE true
    QTest::addColumn<bool>("post");

    QTest::newRow("rights off") << false << "1" << 0 << -1 << true;
    QTest::newRow("dialog rights off") << true << "0" << 0 << -1 << true;
    QTest::newRow("level 0, no row") << true << "1" << 0 << -1 << false;
    QTest::newRow("level 1, no row") << true << "1" << 1 << -1 << true;
    QTest::newRow("level 0, EKLE true") << true << "1" << 0 << 1 << true;
    QTest::newRow("level 7, EKLE false") << true << "1" << 7 << 0 << false;
}

void TstTFSimple::rights()
{
    QFETCH(bool, active);
    QFETCH(QString, dialogRights);
    QFETCH(int, level);
    QFETCH(int, row);
    QFETCH(bool, post);
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    WriteConfig(QStringLiteral("Sipmle Formlar"), QStringLiteral("Yetkilendirme"), dialogRights);
    ws.fsdm()->RightsCode = QStringLiteral("U1");
    if (row >= 0)
        AddRights(QStringLiteral("U1"), QStringLiteral("deneme"), row == 1);  // any letter case
    CoreValues.RightsActive = active;
    CoreValues.UserLevel = level;
    Dialog dlg;
    dlg.d->show();
    CoreValues.RightsActive = false;
    QCOMPARE(dlg.d->BtnPost->isEnabled(), post);
    QCOMPARE(dlg.bound->isEnabled(), post);
    QCOMPARE(dlg.grid->editTriggers() == QAbstractItemView::NoEditTriggers, !post);
    QVERIFY(dlg.grid->isEnabled());
    QVERIFY(dlg.plain->isEnabled());
    QVERIFY(dlg.d->BtnVazgec->isEnabled());
    const bool checked = active && dialogRights == QLatin1String("1");
    const QString status = QStringLiteral("User : U1    Form : Deneme  ve  Deneme Menu ");
    const auto &said = ws.prompter()->said;
    QCOMPARE(std::any_of(said.begin(), said.end(), [&](const ScriptedPrompter::Said &s) { return s.text == status; }),
             checked);
    // Rights given back at the next show restore the grid's own editing.
    if (!post) {
        dlg.d->hide();
        CoreValues.RightsActive = false;
        CoreValues.UserLevel = 7;
        RunSQL(QStringLiteral("DELETE FROM USERD"));
        CoreValues.RightsActive = true;
        dlg.d->show();
        CoreValues.RightsActive = false;
        QVERIFY(dlg.d->BtnPost->isEnabled());
        QCOMPARE(dlg.grid->editTriggers(), QAbstractItemView::DoubleClicked);
    }
}

void TstTFSimple::enterMovesToNextControl()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    Dialog dlg;
    dlg.d->show();
    QApplication::setActiveWindow(dlg.d);
    dlg.bound->setFocus();
    QCOMPARE(dlg.d->focusWidget(), dlg.bound);
    QTest::keyClick(dlg.bound, Qt::Key_Return);
    QCOMPARE(dlg.d->focusWidget(), dlg.plain);
    QTest::keyClick(dlg.plain, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(dlg.d->focusWidget(), dlg.grid);
    // A grid keeps its Enter.
    QTest::keyClick(dlg.grid, Qt::Key_Return);
    QCOMPARE(dlg.d->focusWidget(), dlg.grid);
    QVERIFY(dlg.d->isVisible());
    // With a default button Enter presses it.
    dlg.d->SetDefaultButton(dlg.d->BtnPost);
    dlg.bound->setFocus();
    QTest::keyClick(dlg.bound, Qt::Key_Return);
    QVERIFY(!dlg.d->isVisible());
    QCOMPARE(dlg.d->result(), int(mrOk));
}

void TstTFSimple::escAndButtons()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    Dialog dlg;
    dlg.d->show();
    dlg.bound->setFocus();
    QTest::keyClick(dlg.bound, Qt::Key_Escape);
    QVERIFY(!dlg.d->isVisible());
    QCOMPARE(dlg.d->result(), int(mrCancel));
    // Modal: the result comes back from exec().
    testenv::OnNextModal([](QWidget *w) { static_cast<TFSimple *>(w)->BtnPost->click(); });
    QCOMPARE(dlg.d->exec(), int(mrOk));
}

void TstTFSimple::captionRegistered()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    {
        Dialog dlg(QStringLiteral("Kasa Raporu"));
        dlg.d->show();
    }
    QVERIFY(!QFile::exists(ws.path(QStringLiteral("Users.Cfg"))));
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Form Adı Kaydet Modu"), QStringLiteral("1"));
    for (const QString &caption : {QStringLiteral("Kasa Raporu"), QStringLiteral("KASA RAPORU"), QStringLiteral("İndirim")}) {
        Dialog dlg(caption);
        dlg.d->show();
    }
    QCOMPARE(ReadUsersCfg(), QStringList({QStringLiteral("Kasa Raporu"), QStringLiteral("İndirim")}));
}

void TstTFSimple::closeWithoutTabBar()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    // A main form without a tab bar: nothing to remove, the dialog just closes.
    TMainFrame frame;
    SetMainForm(&frame);
    Dialog dlg;
    dlg.d->show();
    dlg.d->BtnVazgec->click();
    QVERIFY(!FormTabs());
    QVERIFY(!dlg.d->isVisible());
    SetMainForm(nullptr);
}

void TstTFSimple::passwordDialog()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    auto d = std::make_unique<TFSifreGir>();
    QCOMPARE(d->objectName(), QStringLiteral("FSifreGir"));
    QCOMPARE(d->windowTitle(), QStringLiteral("Şifre Giriş"));
    QCOMPARE(d->ESifre->echoMode(), QLineEdit::Password);
    QCOMPARE(d->BtnPost->text(), QStringLiteral("&Tamam"));
    d->setWindowTitle(QStringLiteral("Kasa Giriniz"));
    d->show();
    QCOMPARE(d->Panel2->caption(), QStringLiteral("Kasa Giriniz"));
    QCOMPARE(d->focusWidget(), d->ESifre);
    QTest::keyClicks(d->ESifre, QStringLiteral("Gizli1"));
    QTest::keyClick(d->ESifre, Qt::Key_Return);
    QCOMPARE(d->result(), int(mrOk));
    QVERIFY(PasswordEntered);
    QCOMPARE(EnteredPassword, QStringLiteral("Gizli1"));
    d->show();
    QTest::keyClick(d->ESifre, Qt::Key_Escape);
    QCOMPARE(d->result(), int(mrCancel));
    QVERIFY(!PasswordEntered);
    QCOMPARE(EnteredPassword, QString());
}

void TstTFSimple::operationPasswordInDialog()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    WidgetPrompter prompter;
    PrompterGuard use(&prompter);
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("İndirim"), HashPassword(QStringLiteral("1234")));

    // Asks the next password dialog: checks it, types `typed` and presses Enter;
    // then answers the message box that may follow and keeps its text.
    QString title, box;
    bool hidden = false;
    QPointer<QTimer> boxWatch;
    const auto answer = [&](const QString &typed) {
        title.clear();
        box.clear();
        testenv::OnNextModal([&, typed](QWidget *w) {
            auto *d = qobject_cast<TFSifreGir *>(w);
            QVERIFY(d);
            title = d->windowTitle();
            hidden = d->ESifre->echoMode() == QLineEdit::Password;
            d->ESifre->setFocus();
            QTest::keyClicks(d->ESifre, typed);
            // The box that may follow the dialog (checking the password takes
            // a moment: it is a slow hash).
            boxWatch = testenv::OnNextModal(
                [&](QWidget *m) {
                    auto *mb = qobject_cast<QMessageBox *>(m);
                    QVERIFY(mb);
                    box = mb->text();
                    mb->accept();
                    QCOMPARE(mb->buttons().first()->text(), QStringLiteral("&Tamam"));
                },
                d);
            QTest::keyClick(d->ESifre, Qt::Key_Return);
        });
    };

    answer(QStringLiteral("9999"));
    QVERIFY(!AskOperationPassword(QStringLiteral("İndirim")));
    QCOMPARE(title, QStringLiteral("İndirim Giriniz"));
    QVERIFY(hidden);
    QCOMPARE(box, QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));

    answer(QStringLiteral("1234"));
    QVERIFY(AskOperationPassword(QStringLiteral("İndirim")));
    QCOMPARE(box, QString());
    testenv::CancelModalWatch(boxWatch);  // the call is over: no box came

    // An operation without a password passes without a dialog: one would have
    // been shown (and closed by the watch) inside the call.
    bool appeared = false;
    const QPointer<QTimer> watch = testenv::OnNextModal([&appeared](QWidget *w) {
        appeared = true;
        static_cast<QDialog *>(w)->reject();
    });
    QVERIFY(AskOperationPassword(QStringLiteral("Adisyon İptal")));
    QVERIFY(!appeared);
    testenv::CancelModalWatch(watch);
    QVERIFY(EnteredPassword.isEmpty());
}

// A window kept on the screen as it shows: one larger than the available
// area is made as large as the area allows, one standing out of it is moved
// in, one inside is left where it is; a window whose least size is larger
// keeps its least size (its layout must be mended: it cannot be shrunk).
void TstTFSimple::fitOnScreen_data()
{
    QTest::addColumn<QRect>("asked");   // in parts of the screen's area, in per mille
    QTest::addColumn<QSize>("least");   // in per mille
    QTest::addColumn<QRect>("shown");   // in per mille
    QTest::newRow("inside") << QRect(100, 100, 500, 500) << QSize() << QRect(100, 100, 500, 500);
    QTest::newRow("wider than the screen") << QRect(0, 0, 2490, 500) << QSize() << QRect(0, 0, 1000, 500);
    QTest::newRow("taller and out at the bottom") << QRect(200, 300, 400, 1200) << QSize() << QRect(200, 0, 400, 1000);
    QTest::newRow("out at the right") << QRect(800, 100, 500, 500) << QSize() << QRect(500, 100, 500, 500);
    QTest::newRow("out at the top left") << QRect(-100, -50, 500, 500) << QSize() << QRect(0, 0, 500, 500);
    QTest::newRow("least size wider") << QRect(0, 0, 1500, 500) << QSize(1200, 0) << QRect(0, 0, 1200, 500);
}

void TstTFSimple::fitOnScreen()
{
    QFETCH(QRect, asked);
    QFETCH(QSize, least);
    QFETCH(QRect, shown);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    auto px = [&](QRect r) {
        return QRect(area.x() + r.x() * area.width() / 1000, area.y() + r.y() * area.height() / 1000,
                     r.width() * area.width() / 1000, r.height() * area.height() / 1000);
    };
    QDialog w;
    if (least.isValid())
        w.setMinimumSize(least.width() * area.width() / 1000, 0);
    w.setGeometry(px(asked));
    // As when it shows: its window made, the frame known.
    w.winId();
    FitOnScreen(&w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect expected = px(shown);
    // Compared by the frame: the window's client area is the frame less its margins.
    const QRect frame = w.frameGeometry();
    auto text = [&] {
        QString out;
        QDebug(&out) << "screen" << area << "frame" << frame << "expected" << expected;
        return out;
    };
    QVERIFY2(qAbs(frame.x() - expected.x()) <= 4 && qAbs(frame.y() - expected.y()) <= 4, qPrintable(text()));
    QVERIFY2(qAbs(frame.width() - expected.width()) <= 4 && qAbs(frame.height() - expected.height()) <= 4, qPrintable(text()));
    if (!least.isValid())
        QVERIFY2(area.contains(frame), qPrintable(text()));
}

QTEST_MAIN(TstTFSimple)
#include "tst_tfsimple.moc"
