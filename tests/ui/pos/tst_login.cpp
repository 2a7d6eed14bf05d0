// The terminal login window, offscreen: the hidden password entry and its
// keypad, the lookups and pickers, the refusals shown in the window, the
// department rule of the waiter list, and a whole sign-in through
// RunTerminalLogin.
#include "tests/common/ModalDriver.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "ui/pos/TFDepartSec.h"
#include "ui/pos/TFGYetki.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFTSLogin.h"
#include "ui/pos/TFgarsonSec.h"
#include "ui/pos/TerminalLogin.h"
#include "pos/TerminalLoginLogic.h"
#include "tests/common/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {

// Seeds the tables every test here uses and returns false as soon as seeding fails, so the station
// setting below is only written over seeded tables. The single '?' in ALI's row is filled from
// PasswordHashBinds, so ALI's stored password is a hash of "1234", while VELI's is NULL and AYSE's
// is empty.
bool FillTables()
{
    // Department "03" is stored but kept out of the station's department list, which is what makes
    // it "not offered" in lookupsFollowCodes and refusals. AYSE's DEPKODU "102" is the row
    // departmentNarrowsWaiters still expects to see when department "02" is chosen.
    const QStringList rows = {
        kDepartRestoran,
        kDepartBar,
        QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('03','HAVUZ','B',1)"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,DEPKODU) VALUES ('01','ALI',?,'01')"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,DEPKODU) VALUES ('02','VELI',NULL,'02')"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,DEPKODU) VALUES ('03','AYSE','','102')"),
        QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI) VALUES ('01','ALI',4)"),
    };
    if (!Seed(rows, PasswordHashBinds(QStringLiteral("1234"))))
        return false;
    // This query sets which departments the login window offers: only "01" and "02", in code
    // order.
    WriteStationConfig(QStringLiteral("Login"), QStringLiteral("Gözükecek Departmanlar"),
                       QStringLiteral("SELECT * FROM DEPART WHERE KODU IN ('01','02') ORDER BY KODU"));
    return true;
}

// Linear search by caption over the window's digit keys. It returns nullptr when no key shows the
// caption.
QToolButton *Key(TFTSLogin &w, const QString &caption)
{
    for (QToolButton *k : std::as_const(w.DigitKeys))
        if (k->text() == caption)
            return k;
    return nullptr;
}

// Clicks the keys in the order given. A caption that matches no key is skipped silently, so a
// wrong caption only shows up in the text the test checks afterwards.
void Press(TFTSLogin &w, const QStringList &captions)
{
    for (const QString &c : captions)
        if (QToolButton *k = Key(w, c))
            QTest::mouseClick(k, Qt::LeftButton);
}

// Collects the field's value from every record and sorts the list, so the comparisons do not
// depend on the dataset's order. An empty dataset gives an empty list.
QStringList Codes(TDDSet *ds, const QString &field)
{
    QStringList out;
    for (int r = 0; r < ds->RecordCount(); ++r)
        out << ds->Value(r, ds->FindField(field)).toString();
    out.sort();
    return out;
}

}  // namespace

class TstLogin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void keypadMasksDigits();
    void keyDoubleZero();
    void lookupsFollowCodes();
    void signInThroughWindow();
    void refusals_data();
    void refusals();
    void cancelAsksFirst();
    void departmentNarrowsWaiters();
    void pickers();
    void waiterCodeCheck_data();
    void waiterCodeCheck();
    void waiterCodeWindow();

private:
    // Starts the workspace and seeds it, then builds the data module on the same FSDM connection.
    // The false return lets QVERIFY stop the test before any window is created.
    bool setUp(testenv::Workspace &ws);
    // Reset in init, so no test function inherits the data module or the open datasets of the one
    // before.
    std::unique_ptr<TFDM> m_fdm;
};

void TstLogin::init()
{
    // The old data module is dropped before the working values are reset, and before this test's
    // workspace exists.
    m_fdm.reset();
    ResetWorkingValues(QStringLiteral("01"), QString(), QString());   // nobody signed in yet
}

bool TstLogin::setUp(testenv::Workspace &ws)
{
    if (!ws.start() || !FillTables())
        return false;
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    return true;
}

// The keypad's digits go into the hidden entry and are shown nowhere.
void TstLogin::keypadMasksDigits()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFTSLogin w(m_fdm.get());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.ESifre->echoMode(), QLineEdit::Password);
    QVERIFY(Focus(w.ESifre));
    // "00" adds two characters, so the four presses give five digits and five mask characters.
    Press(w, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("00"), QStringLiteral("9")});
    QCOMPARE(w.ESifre->text(), QStringLiteral("12009"));
    QCOMPARE(w.ESifre->displayText(), QStringLiteral("*****"));
    QVERIFY(w.ESifre->hasFocus());   // the keys take no focus
    // Every child's visible text and tooltip is searched. The typed password may live only inside
    // the masked entry, and the object name identifies any widget that leaks it.
    for (QWidget *c : w.findChildren<QWidget *>()) {
        QString shown;
        if (auto *l = qobject_cast<QLabel *>(c))
            shown = l->text();
        else if (auto *e = qobject_cast<QLineEdit *>(c))
            shown = e->displayText();
        else if (auto *b = qobject_cast<QAbstractButton *>(c))
            shown = b->text();
        QVERIFY2(!shown.contains(QLatin1String("12009")), qPrintable(c->objectName()));
        QVERIFY(!c->toolTip().contains(QLatin1String("12009")));
    }
    QTest::mouseClick(w.SpeedButton11, Qt::LeftButton);   // "Sil"
    // "Sil" empties the whole entry, not only its last character.
    QCOMPARE(w.ESifre->text(), QString());
}

// "00" appends two zeros to the focused field, whichever it is.
void TstLogin::keyDoubleZero()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFTSLogin w(m_fdm.get());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(Focus(w.EGarsonKodu));
    // "1" followed by "00" gives "100": the key appends its whole caption to the focused field.
    Press(w, {QStringLiteral("1"), QStringLiteral("00")});
    QCOMPARE(w.EGarsonKodu->text(), QStringLiteral("100"));
    QVERIFY(Focus(w.EDepKodu));
    Press(w, {QStringLiteral("00")});
    // The same key on the department field writes only there, and the waiter code keeps what was
    // typed before.
    QCOMPARE(w.EDepKodu->text(), QStringLiteral("00"));
    QCOMPARE(w.EGarsonKodu->text(), QStringLiteral("100"));
}

void TstLogin::lookupsFollowCodes()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFTSLogin w(m_fdm.get());
    w.show();
    // Waits for an active window rather than just an exposed one, because the focus checks below
    // need keyboard focus.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(TestTill().DepartmentCode, QString());   // emptied at show
    // The department field takes focus first when the window opens.
    QVERIFY(w.EDepKodu->hasFocus());
    w.EDepKodu->setText(QStringLiteral("02"));
    QCOMPARE(w.DBDepKodu->currentText(), QStringLiteral("BAR"));
    w.EDepKodu->setText(QStringLiteral("03"));   // not offered here
    // -1 means the lookup box shows no row for a code outside the offered list.
    QCOMPARE(w.DBDepKodu->currentIndex(), -1);
    w.EGarsonKodu->setText(QStringLiteral("02"));
    QCOMPARE(w.DBGarsonKodu->currentText(), QStringLiteral("VELI"));
    // WaiterKey follows the typed waiter code.
    QCOMPARE(w.WaiterKey(), QStringLiteral("02"));
    // An unknown waiter code leaves the waiter box empty: OK only focuses it.
    w.EDepKodu->setText(QStringLiteral("01"));
    w.EGarsonKodu->setText(QStringLiteral("9"));
    QCOMPARE(w.DBGarsonKodu->currentIndex(), -1);
    QTest::mouseClick(w.BtnOk, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QCOMPARE(w.Lmsg->text(), QString());
    // With no matching waiter, OK neither closes the window nor writes a message; it only moves
    // focus to the waiter box.
    QVERIFY(w.DBGarsonKodu->hasFocus());
    // Touching a lookup row fills the code.
    const int row = RowOf(m_fdm->tGarson, QStringLiteral("GKODU"), QStringLiteral("03"));
    w.DBGarsonKodu->setCurrentIndex(row);
    // setCurrentIndex does not emit activated in Qt, so the touch on the row is simulated by
    // emitting it by hand.
    Q_EMIT w.DBGarsonKodu->activated(row);
    QCOMPARE(w.EGarsonKodu->text(), QStringLiteral("03"));
}

// A whole sign-in as the main window runs it.
void TstLogin::signInThroughWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    bool acted = false;
    // Runs inside the modal loop of the next dialog. Any window that is not the login window is
    // ignored, and acted shows whether the handler ran at all.
    testenv::OnNextModal([&](QWidget *modal) {
        auto *w = qobject_cast<TFTSLogin *>(modal);
        if (!w)
            return;
        acted = true;
        QVERIFY(Focus(w->EDepKodu));
        QTest::keyClicks(w->EDepKodu, QStringLiteral("02"));
        // Each Enter moves focus one step along department, waiter, password and OK. The checks
        // after each Enter pin that order.
        QTest::keyClick(w->EDepKodu, Qt::Key_Return);   // Enter moves on
        QVERIFY(w->EGarsonKodu->hasFocus());
        QTest::keyClicks(w->EGarsonKodu, QStringLiteral("01"));
        QTest::keyClick(w->EGarsonKodu, Qt::Key_Return);
        QVERIFY(w->ESifre->hasFocus());
        Press(*w, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
        QTest::keyClick(w->ESifre, Qt::Key_Return);
        QVERIFY(w->BtnOk->hasFocus());
        // Enter on the focused OK button is what accepts the sign-in.
        QTest::keyClick(w->BtnOk, Qt::Key_Return);
    });
    // RunTerminalLogin returns true only when the window accepted a sign-in.
    QVERIFY(RunTerminalLogin(*m_fdm, nullptr));
    QVERIFY(acted);
    QCOMPARE(TestTill().DepartmentCode, QStringLiteral("02"));
    QCOMPARE(TestTill().DepartmentName, QStringLiteral("BAR"));
    QCOMPARE(TestTill().WaiterCode, QStringLiteral("01"));
    QCOMPARE(TestTill().SignedInWaiterCode, QStringLiteral("01"));
    QCOMPARE(TestTill().SignedInWaiterName, QStringLiteral("ALI"));
    // Both the user code and the rights code take the waiter's name "ALI", which matches ADI of
    // the seeded USER row.
    QCOMPARE(FSDM->UserCode, QStringLiteral("ALI"));
    QCOMPARE(FSDM->RightsCode, QStringLiteral("ALI"));
    // 4 is YETKISI of that seeded USER row.
    QCOMPARE(CoreValues.UserLevel, 4);
    // Closing the window closes the waiter dataset.
    QVERIFY(!m_fdm->tGarson->Active());   // closed with the window
    // FinishTerminalLogin must succeed and leave the bill dataset closed.
    QVERIFY(FinishTerminalLogin(*m_fdm));
    QVERIFY(!m_fdm->tAdisyon->Active());
}

void TstLogin::refusals_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("waiter");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    // Each row gives the three inputs, the text Lmsg must show and the object name of the widget
    // that should hold focus afterwards.
    QTest::newRow("wrong password") << "01" << "01" << "1235" << terminallogin::WrongCardText() << "ESifre";
    // VELI's stored password is NULL, and any typed password for him is refused with the same text
    // as a wrong one.
    QTest::newRow("password of a waiter without one") << "01" << "02" << "1" << terminallogin::WrongCardText() << "ESifre";
    QTest::newRow("department not offered") << "03" << "01" << "1234" << terminallogin::InvalidDepartmentText() << "EDepKodu";
}

// A refusal is shown in the window, which stays open with the password emptied.
void TstLogin::refusals()
{
    QFETCH(QString, department);
    QFETCH(QString, waiter);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFTSLogin w(m_fdm.get());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.EDepKodu->setText(department);
    w.EGarsonKodu->setText(waiter);
    w.ESifre->setText(password);
    // OK is clicked with the fields already set, so the check runs on these values without any key
    // handling.
    QTest::mouseClick(w.BtnOk, Qt::LeftButton);
    QVERIFY(w.isVisible());
    QVERIFY(!w.LoginAccepted());
    QCOMPARE(w.Lmsg->text(), message);
    QCOMPARE(w.ESifre->text(), QString());
    // focusWidget may be null, and then it is compared as an empty name.
    QCOMPARE(w.focusWidget() ? w.focusWidget()->objectName() : QString(), focused);
    // A refused sign-in does not write the department into the till.
    QCOMPARE(TestTill().DepartmentCode, QString());
    // The refusal appears only in the window, and the prompter is not used.
    QVERIFY(ws.prompter()->messages().isEmpty());
}

void TstLogin::cancelAsksFirst()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    ScriptedPrompter *p = ws.prompter();
    p->clear();
    // The scripted answers are used in order: "no" for the first question, "yes" for the second.
    p->yesNo = {false, true};
    bool stayed = false;
    testenv::OnNextModal([&](QWidget *modal) {
        auto *w = qobject_cast<TFTSLogin *>(modal);
        if (!w)
            return;
        QTest::mouseClick(w->BitBtn2, Qt::LeftButton);   // "no": nothing ends
        stayed = w->isVisible();
        QTest::keyClick(w->EDepKodu, Qt::Key_Escape);    // Esc asks too; "yes"
    });
    // Confirming the close makes RunTerminalLogin return false.
    QVERIFY(!RunTerminalLogin(*m_fdm, nullptr));
    QVERIFY(stayed);
    // Exactly two questions were asked, one by the button and one by Esc.
    QCOMPARE(p->said.size(), size_t(2));
    QCOMPARE(p->said.front().what, QStringLiteral("question"));
    QCOMPARE(p->said.front().text, QStringLiteral("Program Kapanacaktır ; Emin misiniz ?"));
}

// With "Garson Sadece Tanimli Oldugu Departmanda Calissin" the chosen
// department narrows the waiter list ("02" lists "02" and "102" too).
void TstLogin::departmentNarrowsWaiters()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // The switch is written before the window is built. The next check shows that all waiters are
    // still listed until a department is chosen.
    WriteConfig(QStringLiteral("Login"), QStringLiteral("Garson Sadece Tanimli Oldugu Departmanda Calissin"), QStringLiteral("1"));
    TFTSLogin w(m_fdm.get());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(Codes(m_fdm->tGarson, QStringLiteral("GKODU")), QStringList({"01", "02", "03"}));
    const int row = RowOf(m_fdm->tDepart, QStringLiteral("KODU"), QStringLiteral("02"));
    w.DBDepKodu->setCurrentIndex(row);
    Q_EMIT w.DBDepKodu->activated(row);
    QCOMPARE(w.EDepKodu->text(), QStringLiteral("02"));
    // Choosing "02" keeps VELI ("02") and AYSE ("102") and drops ALI ("01").
    QCOMPARE(Codes(m_fdm->tGarson, QStringLiteral("GKODU")), QStringList({"02", "03"}));
    // The lookup box shows the same two rows as the narrowed dataset.
    QCOMPARE(w.DBGarsonKodu->count(), 2);
    // A typed department narrows it as well; a waiter of another department
    // then shows nothing and cannot sign in.
    w.EGarsonKodu->setText(QStringLiteral("01"));
    // ALI is not in the narrowed list, so his code selects no row.
    QCOMPARE(w.DBGarsonKodu->currentIndex(), -1);
    w.EDepKodu->setText(QStringLiteral("01"));
    QCOMPARE(Codes(m_fdm->tGarson, QStringLiteral("GKODU")), QStringList({"01"}));
    // Typing department "01" narrows the list again, and the code "01" already typed now finds
    // ALI.
    QCOMPARE(w.DBGarsonKodu->currentText(), QStringLiteral("ALI"));
}

// "Departman Seç" and "Kullanıcı Seç": touching a panel chooses.
void TstLogin::pickers()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    TFTSLogin w(m_fdm.get());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QString caption;
    testenv::OnNextModal(
        [&](QWidget *modal) {
            auto *picker = qobject_cast<TFgarsonSec *>(modal);
            if (!picker)
                return;
            caption = picker->windowTitle();
            const int row = RowOf(m_fdm->tGarson, QStringLiteral("GKODU"), QStringLiteral("02"));
            // Selects VELI's row in the grid's shown column, the way a touch on that panel would.
            picker->DBCtrlGrid1->setCurrentIndex(picker->DBCtrlGrid1->model()->index(row, picker->DBCtrlGrid1->modelColumn()));
            QCOMPARE(picker->DBCtrlGrid1->currentIndex().data().toString(), QStringLiteral("VELI"));
            QTest::mouseClick(picker->BtnPost, Qt::LeftButton);
        },
        &w);
    // SpeedButton14 opens the waiter picker, which the handler above answers.
    QTest::mouseClick(w.SpeedButton14, Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Garson Seç"));
    QCOMPARE(w.EGarsonKodu->text(), QStringLiteral("02"));
    QCOMPARE(w.DBGarsonKodu->currentText(), QStringLiteral("VELI"));
    // After a waiter is picked, focus moves on to the password.
    QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.ESifre));

    testenv::OnNextModal(
        [&](QWidget *modal) {
            auto *picker = qobject_cast<TFDepartSec *>(modal);
            if (!picker)
                return;
            caption = picker->windowTitle();
            const int row = RowOf(m_fdm->tDepart, QStringLiteral("KODU"), QStringLiteral("02"));
            const QModelIndex i = picker->DBCtrlGrid1->model()->index(row, picker->DBCtrlGrid1->modelColumn());
            picker->DBCtrlGrid1->setCurrentIndex(i);
            Q_EMIT picker->DBCtrlGrid1->doubleClicked(i);   // a double touch chooses
        },
        &w);
    // SpeedButton13 opens the department picker.
    QTest::mouseClick(w.SpeedButton13, Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Depart Seç"));
    QCOMPARE(w.EDepKodu->text(), QStringLiteral("02"));
    QCOMPARE(w.DBDepKodu->currentText(), QStringLiteral("BAR"));

    // A cancelled picker changes nothing.
    testenv::OnNextModal([](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); }, &w);
    // The picker is rejected, and the department code keeps "02".
    QTest::mouseClick(w.SpeedButton13, Qt::LeftButton);
    QCOMPARE(w.EDepKodu->text(), QStringLiteral("02"));

    // Signing in with the chosen values.
    QTest::mouseClick(w.BtnOk, Qt::LeftButton);
    // The password entry is empty here, and VELI's NULL password lets this sign-in through,
    // whereas refusals shows a typed "1" being refused for him.
    QVERIFY(w.LoginAccepted());
    QCOMPARE(TestTill().WaiterCode, QStringLiteral("02"));
    QCOMPARE(CoreValues.UserLevel, 7);
}

// The waiter code check: the code is a waiter's password (hashed); with a
// current waiter it must be that waiter's, without one any waiter's, who then
// becomes current. An old clear-text password is taken once and then hashed.
void TstLogin::waiterCodeCheck_data()
{
    // Columns: the current waiter code before the check, the typed code, the expected WaiterCode
    // as an int, and the current waiter code after the check.
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("currentAfter");
    using terminallogin::WaiterCode;
    QTest::newRow("own code") << "01" << "1234" << int(WaiterCode::Accepted) << "01";
    // "04" is CAN, inserted by waiterCodeCheck with the clear-text password "555". "1234" is
    // ALI's, so the result is OtherWaiter and the current waiter stays "04".
    QTest::newRow("another waiter's code") << "04" << "1234" << int(WaiterCode::OtherWaiter) << "04";
    QTest::newRow("unknown code") << "01" << "9999" << int(WaiterCode::Unknown) << "01";
    // With nobody current, the waiter whose password matches, ALI, becomes current.
    QTest::newRow("nobody current: any waiter") << "" << "1234" << int(WaiterCode::Accepted) << "01";
    // The clear-text "555" matches CAN, and the test then checks that the stored value was
    // rewritten as a hash.
    QTest::newRow("nobody current: clear-text code") << "" << "555" << int(WaiterCode::Accepted) << "04";
    // A code containing a quote matches nobody, and the current waiter stays empty.
    QTest::newRow("a quote in the code") << "" << "1'2" << int(WaiterCode::Unknown) << "";
    // An empty code never matches, even though AYSE's stored password is empty.
    QTest::newRow("empty password never matches") << "02" << "" << int(WaiterCode::Unknown) << "02";
}

void TstLogin::waiterCodeCheck()
{
    QFETCH(QString, current);
    QFETCH(QString, code);
    QFETCH(int, result);
    QFETCH(QString, currentAfter);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // CAN is inserted after setUp, so this row is part of every case's data.
    EXEC(QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,DEPKODU) VALUES ('04','CAN','555','01')"));
    QString waiter = current;
    // The current waiter is passed by reference, and CheckWaiterCode may replace it with the
    // matching waiter.
    QCOMPARE(int(terminallogin::CheckWaiterCode(FSDM->DB, code, waiter)), result);
    QCOMPARE(waiter, currentAfter);
    const QString stored = Sql(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='04'"));
    // Only the case that matched the clear-text password rewrites CAN's row. In every other case
    // it keeps "555".
    if (code == QLatin1String("555")) {
        QVERIFY(IsPasswordHash(stored));
        QVERIFY(VerifyPassword(QStringLiteral("555"), stored));
    } else {
        QCOMPARE(stored, QStringLiteral("555"));
    }
}

// The window: an empty box does nothing, an unknown code is said and the box
// emptied, Enter (a card reader's end) takes the code, "&Vazgeç" gives 2.
void TstLogin::waiterCodeWindow()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // The current waiter is set before the window is built, so "1234" is ALI's own code.
    TestTill().WaiterCode = QStringLiteral("01");
    {
        TFGYetki w(m_fdm.get());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.LM->text(), QStringLiteral("Lütfen Garson Kartınızı Okutunuz"));
        QCOMPARE(w.ESifre->echoMode(), QLineEdit::Password);
        // SelectRec with an empty box leaves the window open and the prompt unchanged.
        w.SelectRec->click();
        QVERIFY(w.isVisible());
        QCOMPARE(w.LM->text(), QStringLiteral("Lütfen Garson Kartınızı Okutunuz"));
        // The keypad keys are found by caption and clicked twice for "99".
        for (const char *digit : {"9", "9"})
            for (QToolButton *k : std::as_const(w.DigitKeys))
                if (k->text() == QLatin1String(digit))
                    k->click();
        QCOMPARE(w.ESifre->text(), QStringLiteral("99"));
        w.SelectRec->click();
        QVERIFY(w.isVisible());
        // An unknown code is reported in LM, and the box is emptied for the next try.
        QCOMPARE(w.LM->text(), terminallogin::UnknownCodeText());
        QVERIFY(w.ESifre->text().isEmpty());
        QVERIFY(Focus(w.ESifre));
        QTest::keyClicks(w.ESifre, QStringLiteral("1234"));
        // Enter takes the typed code. ALI's "1234" closes the window with result 1.
        QTest::keyClick(w.ESifre, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), 1);
    }
    {
        TFGYetki w(m_fdm.get());
        w.show();
        // A fresh window closed by BtnPost ends with result 2.
        w.BtnPost->click();
        QCOMPARE(w.result(), 2);
    }
    // Neither the accepted code nor the second window changed the current waiter.
    QCOMPARE(TestTill().WaiterCode, QStringLiteral("01"));
}

int main(int argc, char **argv)
{
    // QApplication is needed because the tests create widgets. qExec runs the private slots,
    // calling init before each test function.
    QApplication app(argc, argv);
    TstLogin t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_login.moc"
