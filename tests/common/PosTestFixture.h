// What the point-of-sale tests share: statements that must run, lookups, the
// seed rows most of them start from, the bill module's working values put
// back between test functions, the main() of a test program that also runs as
// a workstation child, and (with Qt Widgets) a helper for the window tests.
// Header only; every test source of tests/pos and tests/ui/pos includes it, and
// the end-to-end tests do.
#pragma once

#include "pos/BillOutputs.h"
#include "pos/BillPrinting.h"
#include "core/session/Passwords.h"
#include "pos/RestaurantPayment.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "pos/TableActions.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtTest>
#include <functional>

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#include <QWidget>
#endif

// A statement that must run; the test stops with the error and the statement.
#define EXEC(sql)                                                                           \
    do {                                                                                    \
        QString e_;                                                                         \
        const QString s_ = (sql);                                                           \
        QVERIFY2(FSDM->DB->Execute(s_, &e_), qPrintable(e_ + QStringLiteral(" / ") + s_)); \
    } while (0)

// main() of a test program that the tests also start as a workstation child
// (ZIVO_CHILD = mode): the child runs childMain, the parent the test class.
#define ZIVO_TEST_MAIN_WITH_CHILD(TestClass, mode, childMain) \
    int main(int argc, char **argv)                            \
    {                                                          \
        QCoreApplication app(argc, argv);                      \
        if (testenv::ChildMode() == QLatin1String(mode))       \
            return childMain();                                \
        TestClass t;                                           \
        return QTest::qExec(&t, argc, argv);                   \
    }

inline QString Sql(const QString &select)
{
    return SQLLookup(select);
}

// The rows of a table, optionally only those of a condition.
using testsql::Count;

inline QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The seed rows most tests start from: department 01, department 02 and waiter 01.
inline const QString kDepartRestoran = QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('01','RESTORAN','B',1)");
inline const QString kDepartBar = QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('02','BAR','B',1)");
inline const QString kWaiterAli = QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('01','ALI')");

// Runs the statements in order, each with the values bindsOf gives it (none
// without it); false at the first that fails, which is logged.
inline bool Seed(const QStringList &statements, const std::function<QVariantList(const QString &)> &bindsOf = nullptr)
{
    for (const QString &s : statements) {
        QString err;
        if (!FSDM->DB->Execute(s, &err, 0, nullptr, bindsOf ? bindsOf(s) : QVariantList())) {
            qWarning() << err << s;
            return false;
        }
    }
    return true;
}

// For Seed: the hash of password bound to every statement with a "?".
inline std::function<QVariantList(const QString &)> PasswordHashBinds(const QString &password)
{
    return [password](const QString &s) {
        return s.contains(QLatin1Char('?')) ? QVariantList{HashPassword(password)} : QVariantList();
    };
}

// Adds a line to the open bill as the product buttons do.
inline bool AddLine(TFDM &fdm, const QString &code, double quantity = 1, const QVariantMap &more = {})
{
    TDDSet &l = *fdm.tAdsSatir;
    if (!l.Append())
        return false;
    l.SetValue(QStringLiteral("H"), 0);
    l.SetValue(QStringLiteral("URUNKODU"), code);
    l.SetValue(QStringLiteral("ADET"), quantity);
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        l.SetValue(it.key(), it.value());
    return l.Post();
}

// A printing of the bill module on its connection and till session that asks
// and prints through the built-in answers (BillOutputs.h).
inline TBillPrinting BuiltInPrinting(TFDM &fdm)
{
    return TBillPrinting(fdm, BuiltInBillOutputs());
}

// The row of a data set with that value in a field; -1 when there is none.
inline int RowOf(TDDSet *ds, const QString &field, const QString &value)
{
    for (int r = 0; r < ds->RecordCount(); ++r)
        if (ds->Value(r, ds->FindField(field)).toString() == value)
            return r;
    return -1;
}

// The till session and the front end's settings of the test's workstation.
// ResetWorkingValues sets them; the bill modules a test makes (TTestFDM) work
// for them, as the modules of one workstation's front end do.
inline TTillSession &TestTill()
{
    static TTillSession till;
    return till;
}
inline TTillSettings &TestSettings()
{
    static TTillSettings settings;
    return settings;
}

// A bill module handed the test workstation's till session and settings.
class TTestFDM : public TFDM
{
public:
    explicit TTestFDM(TRivuvezDB *db, QObject *parent = nullptr) : TFDM(db, parent)
    {
        SetTillSession(TestTill());
        SetSettings(TestSettings());
    }
};

// The test workstation's till session as a terminal has it after a sign-in
// to the department with the waiter (empty codes: nobody signed in yet); its
// settings and the table window's switches at their start values. A test that starts from something
// else sets it after the call.
inline void ResetWorkingValues(const QString &department = QStringLiteral("01"),
                               const QString &departmentName = QStringLiteral("RESTORAN"),
                               const QString &waiter = QStringLiteral("01"))
{
    ResetPosValues();
    TestTill() = TTillSession();
    TestSettings() = TTillSettings();
    TTillSession &till = TestTill();
    till.DepartmentCode = department;
    till.DepartmentName = departmentName;
    till.WaiterCode = waiter;
    till.SignedInWaiterCode = waiter;
}

// The table window's start switches at their defaults, taken as read.
inline void ResetTableSwitches()
{
    tableactions::Switches = tableactions::StartSwitches();
    tableactions::Switches.loaded = true;
}

#ifdef QT_WIDGETS_LIB
// Gives a control of a shown window the focus, once its window is active.
inline bool Focus(QWidget *w, Qt::FocusReason reason = Qt::OtherFocusReason)
{
    QWidget *win = w->window();
    win->activateWindow();
    QApplication::setActiveWindow(win);
    w->setFocus(reason);
    return QTest::qWaitFor([w] { return w->hasFocus(); }, 2000);
}

// Types text into a control key by key, every character as the text of its
// key event (Turkish letters included), as a keyboard sends them.
inline void TypeKeys(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}
#endif
