// The terminal sign-in and the table window's rules without windows: waiter
// passwords (hashed, old clear text, quotes), the workstation's departments,
// the department rule of waiters, the session values, the fast-sale bill,
// opening a bill on a table (also from several workstations at once), the
// table states and the move target check.
#include "core/base/Clock.h"
#include "core/session/PasswordAttempts.h"
#include "core/session/Passwords.h"
#include "tests/common/PosTestFixture.h"
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "pos/TableActions.h"
#include "pos/TerminalLoginLogic.h"
#include "tests/common/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QtTest>

#include <utility>

namespace {

// Departments, waiters with every kind of password, users and tables.
bool FillTables()
{
    // Rows are seeded in this order, so departments exist before waiters and tables. Waiters 01
    // and 05 get hashed passwords, 02 a NULL one, 03 an empty one and 04 the clear text '738'.
    // DEPKODU holds free text: '102' for 03 and '01,02' for 04. Table 12 exists in both
    // departments 01 and 02, and table 7 is the only one with STATU 0.
    const QStringList rows = {
        kDepartRestoran,
        kDepartBar,
        QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES ('03','HAVUZ','B',1)"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,DEPKODU) VALUES ('01','ALI',?,'01')"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,DEPKODU) VALUES ('02','VELI',NULL,'02')"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,DEPKODU) VALUES ('03','AYSE','','102')"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,DEPKODU) VALUES ('04','CAN','738','01,02')"),
        QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,DEPKODU) VALUES ('05','AHMET',?,'01')"),
        QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI) VALUES ('01','ALI',3)"),
        QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI) VALUES ('05','AHMET',0)"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','7',4,0)"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','12',4,1)"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('01','13',4,1)"),
        QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,KISIS,STATU) VALUES ('02','12',4,1)"),
    };
    // Seed asks the lambda for the bind values of each row. Only the two rows with a '?'
    // placeholder get one value, the hash of their password, made at seeding time. Every other row
    // gets an empty list.
    const bool seeded = Seed(rows, [](const QString &r) {
        QVariantList binds;
        // The match is on the literal row text, so the row for waiter 01 is told apart from its
        // USER row by the "'ALI',?" pair.
        if (r.contains(QLatin1String("'ALI',?")))
            binds << HashPassword(QStringLiteral("1234"));
        else if (r.contains(QLatin1String("'AHMET',?")))
            binds << HashPassword(QStringLiteral("5"));
        return binds;
    });
    // On a failed seed the workstation config is not written and setUp reports failure.
    if (!seeded)
        return false;
    // This workstation offers only two of the three departments.
    WriteStationConfig(QStringLiteral("Login"), QStringLiteral("Gözükecek Departmanlar"),
                       QStringLiteral("SELECT * FROM DEPART WHERE KODU IN ('01','02') ORDER BY KODU"));
    // Reached only after both the rows and the department select have been written.
    return true;
}

}  // namespace

// Qt Test runs each private slot as a test function, runs a slot with the _data suffix first to
// supply its rows, and calls init before each one.
class TstTableLogic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function, so no test sees the module or session values of the one
    // before.
    void init();
    void signIn_data();
    void signIn();
    void sessionValues();
    void waiterEntriesSlowed_data();
    void waiterEntriesSlowed();
    void clearTextPasswordUpgraded();
    void waiterDepartmentRule();
    void fastSaleBillOnce();
    void tableServiceClosesBill();
    void openBill_data();
    void openBill();
    void openExistingBill();
    void billLeftTheTableMeanwhile();
    void requiredEntries();
    void waiterItems();
    void tableState_data();
    void tableState();
    void tableTaken();
    void concurrentOpenBill();
    void secondWorkstation();

private:
    bool setUp(testenv::Workspace &ws);
    // The data module of the current test, built by setUp on the workspace connection and dropped
    // in init.
    std::unique_ptr<TFDM> m_fdm;
};

void TstTableLogic::init()
{
    // The module is dropped first, so its datasets are gone before the shared session values below
    // are reset.
    m_fdm.reset();
    ResetWorkingValues();
    // Every test starts with this signed-in waiter name. sessionValues shows SignIn overwriting
    // it.
    TestTill().SignedInWaiterName = QStringLiteral("ALI");
    ResetTableSwitches();
}

// Each step needs the one before: the workspace gives the connection, FillTables the rows and the
// department select, and the module reads both. The first failure returns false, and callers wrap
// setUp in QVERIFY.
bool TstTableLogic::setUp(testenv::Workspace &ws)
{
    if (!ws.start() || !FillTables())
        return false;
    // The module is built over FSDM->DB, the connection the workspace leaves in FSDM.
    m_fdm = std::make_unique<TTestFDM>(FSDM->DB);
    // The department list comes from the workstation select written in FillTables, so it holds 01
    // and 02 but not 03. That is why department 03 counts as invalid in signIn.
    return m_fdm->OpenDepartments(terminallogin::DepartmentsSelect());
}

using terminallogin::Result;
// The metatype declarations let QTest::addColumn and QFETCH carry these enum types.
Q_DECLARE_METATYPE(terminallogin::Result)
Q_DECLARE_METATYPE(tableactions::OpenOutcome)

void TstTableLogic::signIn_data()
{
    // Each row gives the department, waiter code and password typed, and the Result SignIn must
    // return.
    QTest::addColumn<QString>("department");
    QTest::addColumn<QString>("waiter");
    QTest::addColumn<QString>("password");
    QTest::addColumn<Result>("result");
    QTest::newRow("hashed password") << "01" << "01" << "1234" << Result::Accepted;
    QTest::newRow("wrong password") << "01" << "01" << "1235" << Result::Refused;
    QTest::newRow("password left empty") << "01" << "01" << "" << Result::Refused;
    // Waiter 02 has a NULL GSIFRE and waiter 03 an empty one. Both accept only an empty entry, and
    // a typed "1" is refused in the rows below.
    QTest::newRow("NULL password, empty entry") << "01" << "02" << "" << Result::Accepted;
    QTest::newRow("empty password, empty entry") << "01" << "03" << "" << Result::Accepted;
    QTest::newRow("NULL password, typed entry") << "01" << "02" << "1" << Result::Refused;
    QTest::newRow("empty password, typed entry") << "01" << "03" << "1" << Result::Refused;
    QTest::newRow("a quote is not SQL") << "01" << "01" << "' OR '1'='1" << Result::Refused;
    // The quote sits in the waiter code, with an empty password. It is refused like any unknown
    // waiter, and the GARSON count checked in signIn still shows all 5 rows.
    QTest::newRow("quote in the waiter code") << "01" << "01' OR '1'='1" << "" << Result::Refused;
    QTest::newRow("unknown waiter") << "01" << "99" << "" << Result::Refused;
    // Department 03 is a DEPART row but not in the workstation's select, so it gets the same
    // result as an unknown code.
    QTest::newRow("department the workstation lacks") << "03" << "01" << "1234" << Result::InvalidDepartment;
    QTest::newRow("unknown department") << "9" << "01" << "1234" << Result::InvalidDepartment;
    // A wrong password in department 03 gives Refused, not InvalidDepartment, so the password is
    // checked first.
    QTest::newRow("password checked before department") << "03" << "01" << "1" << Result::Refused;
    QTest::newRow("no department") << "" << "01" << "1234" << Result::NoDepartment;
    QTest::newRow("no waiter") << "01" << "" << "" << Result::NoWaiter;
}

// Runs once per signIn_data row on a fresh workspace.
void TstTableLogic::signIn()
{
    QFETCH(QString, department);
    QFETCH(QString, waiter);
    QFETCH(QString, password);
    QFETCH(Result, result);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // "XX" is a marker: after a refusal the department code must still read "XX".
    TestTill().DepartmentCode = QStringLiteral("XX");
    // The department is looked up in the module's tDepart dataset, which holds only the
    // workstation's departments.
    QCOMPARE(terminallogin::SignIn(TestTill(), department, waiter, password, *m_fdm->tDepart), result);
    // A refusal changes nothing of the session.
    if (result != Result::Accepted)
        QCOMPARE(TestTill().DepartmentCode, QStringLiteral("XX"));
    // Nothing is said in message boxes; the window shows the refusal itself.
    QVERIFY(ws.prompter()->messages().isEmpty());
    // The quoted entries neither added nor removed waiters.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM GARSON")), QStringLiteral("5"));
}

// Traces what an accepted SignIn writes into the till session, FSDM and CoreValues.
void TstTableLogic::sessionValues()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    QCOMPARE(terminallogin::SignIn(TestTill(), QStringLiteral("02"), QStringLiteral("01"), QStringLiteral("1234"), *m_fdm->tDepart),
             Result::Accepted);
    // Worked case: department 02 gives the name BAR from its DEPART row.
    QCOMPARE(TestTill().DepartmentCode, QStringLiteral("02"));
    QCOMPARE(TestTill().DepartmentName, QStringLiteral("BAR"));
    QCOMPARE(TestTill().WaiterCode, QStringLiteral("01"));
    QCOMPARE(TestTill().SignedInWaiterCode, QStringLiteral("01"));
    QCOMPARE(TestTill().SignedInWaiterName, QStringLiteral("ALI"));
    // Both the user code and the rights code take the waiter's GADI, not the code.
    QCOMPARE(FSDM->UserCode, QStringLiteral("ALI"));
    QCOMPARE(FSDM->RightsCode, QStringLiteral("ALI"));
    // Level 3 comes from the USER row with KODU 01.
    QCOMPARE(CoreValues.UserLevel, 3);
    // No USER row, or a level of 0: level 7.
    QCOMPARE(terminallogin::SignIn(TestTill(), QStringLiteral("01"), QStringLiteral("02"), QString(), *m_fdm->tDepart), Result::Accepted);
    // Waiter 02 has no USER row, so the level becomes 7. VELI's name then replaces the one set in
    // init.
    QCOMPARE(CoreValues.UserLevel, 7);
    QCOMPARE(TestTill().SignedInWaiterName, QStringLiteral("VELI"));
    QCOMPARE(terminallogin::SignIn(TestTill(), QStringLiteral("01"), QStringLiteral("05"), QStringLiteral("5"), *m_fdm->tDepart), Result::Accepted);
    // Waiter 05 has a USER row with level 0, which also gives 7.
    QCOMPARE(CoreValues.UserLevel, 7);
}

// The waiter's sign-in and the waiter code check slow down after repeated
// failures: from the third in a row the right code is refused unchecked until
// the wait has passed; each failure is a LOG row without what was typed; a
// right entry clears the count.
void TstTableLogic::waiterEntriesSlowed_data()
{
    // The same steps run once through SignIn and once through CheckWaiterCode.
    QTest::addColumn<bool>("signIn");   // false: the waiter code check
    QTest::newRow("sign-in") << true;
    QTest::newRow("code check") << false;
}

// The clock is fixed so the wait can be crossed by moving exactly one second.
void TstTableLogic::waiterEntriesSlowed()
{
    QFETCH(bool, signIn);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // The real time is kept to restart the clock from it near the end.
    const QDateTime before = zclock::Now();
    QDateTime now(QDate(2026, 3, 14), QTime(10, 0, 0));
    zclock::SetFixed(now);
    // One entry of the waiter 01 (password "1234"): accepted or not, and the refusal.
    auto enter = [&](const QString &typed, QString *refusal) {
        if (signIn) {
            const Result r = terminallogin::SignIn(TestTill(), QStringLiteral("01"), QStringLiteral("01"), typed, *m_fdm->tDepart, refusal);
            return r == Result::Accepted ? 0 : r == Result::MustWait ? 2 : 1;
        }
        QString current = QStringLiteral("01");
        const auto r = terminallogin::CheckWaiterCode(FSDM->DB, typed, current, refusal);
        return r == terminallogin::WaiterCode::Accepted ? 0 : r == terminallogin::WaiterCode::MustWait ? 2 : 1;
    };
    QString refusal;
    // Three wrong passwords in a row are each plainly refused.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(enter(QStringLiteral("9876"), &refusal), 1);
    // The fourth entry is the right password but is turned away with the wait text. Here the wait
    // is one second.
    QCOMPARE(enter(QStringLiteral("1234"), &refusal), 2);
    QCOMPARE(refusal, pwattempts::WaitText(1));
    // One second later on the fixed clock, the same right entry is accepted.
    now = now.addSecs(1);
    zclock::SetFixed(now);
    QCOMPARE(enter(QStringLiteral("1234"), &refusal), 0);
    // The accepted entry has cleared the failure rows of GIRISHATA.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM GIRISHATA")), QStringLiteral("0"));
    // The clock runs again, starting from the moment saved before it was fixed, so later steps do
    // not stay on the fixed time.
    zclock::SetStart(before);
    // Exactly 3 wrong-password LOG rows: the entry refused for waiting was not logged as a wrong
    // password.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE [TABLE]='GARSON' AND KAYITNO='01' AND ISLEM=") +
                 SQLQuote(QStringLiteral("HATALI ŞİFRE"))),
             QStringLiteral("3"));
    // Neither the wrong nor the right typed text appears in any LOG change text.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE DEGISIKLIK LIKE '%9876%' OR DEGISIKLIK LIKE '%1234%'")),
             QStringLiteral("0"));
    QVERIFY(ws.prompter()->messages().isEmpty());
}

// An old clear-text password signs in once and is then kept as its hash.
void TstTableLogic::clearTextPasswordUpgraded()
{
    // Waiter 04 holds the clear text '738' in GSIFRE.
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // A wrong clear password is refused.
    QVERIFY(!terminallogin::CheckWaiterPassword(FSDM->DB, QStringLiteral("04"), QStringLiteral("739")));
    // Without a connection no password is right, and nothing is written.
    QVERIFY(!terminallogin::CheckWaiterPassword(nullptr, QStringLiteral("04"), QStringLiteral("738")));
    // After a wrong entry and a check without a connection, the clear text is still stored
    // unchanged.
    QCOMPARE(Sql(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='04'")), QStringLiteral("738"));
    // The first right entry is accepted and rewrites GSIFRE as a hash.
    QVERIFY(terminallogin::CheckWaiterPassword(FSDM->DB, QStringLiteral("04"), QStringLiteral("738")));
    const QString stored = Sql(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='04'"));
    QVERIFY(IsPasswordHash(stored));
    // No part of the stored text is the clear password (a random salt or key
    // may well hold its digits somewhere).
    QVERIFY(!stored.split(QLatin1Char('$')).contains(QStringLiteral("738")));
    // The same password now checks against the hash, and a wrong one is still refused.
    QVERIFY(terminallogin::CheckWaiterPassword(FSDM->DB, QStringLiteral("04"), QStringLiteral("738")));
    QVERIFY(!terminallogin::CheckWaiterPassword(FSDM->DB, QStringLiteral("04"), QStringLiteral("739")));
    // A later success does not rewrite the stored hash.
    QCOMPARE(Sql(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='04'")), stored);
}

// "Garson Sadece Tanimli Oldugu Departmanda Calissin": the waiter list and
// the sign-in keep to the waiters whose DEPKODU contains the department.
void TstTableLogic::waiterDepartmentRule()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // Before the setting is written, waiter 01 may sign in to department 02 although its DEPKODU
    // is '01'.
    QCOMPARE(terminallogin::SignIn(TestTill(), QStringLiteral("02"), QStringLiteral("01"), QStringLiteral("1234"), *m_fdm->tDepart),
             Result::Accepted);
    WriteConfig(QStringLiteral("Login"), QStringLiteral("Garson Sadece Tanimli Oldugu Departmanda Calissin"), QStringLiteral("1"));
    // WaitersOnlyInTheirDepartment reads the setting just written.
    QVERIFY(terminallogin::WaitersOnlyInTheirDepartment());
    TDDSet *g = m_fdm->tGarson;
    // The filter is a LIKE on DEPKODU, as the quoting check at the end shows. It takes effect once
    // the dataset is reopened.
    g->eFilter = terminallogin::WaiterFilter(QStringLiteral("02"));
    ReopenDataSet(g);
    QStringList codes;
    for (int r = 0; r < g->RecordCount(); ++r)
        codes << g->Value(r, g->FindField(QStringLiteral("GKODU"))).toString();
    codes.sort();
    // Worked case: '02', '102' and '01,02' all contain "02", so waiters 02, 03 and 04 pass, while
    // 01 and 05 ('01') do not. The match is on part of the text.
    QCOMPARE(codes, QStringList({QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04")}));
    // With the rule on, waiter 01 is now refused in department 02.
    QCOMPARE(terminallogin::SignIn(TestTill(), QStringLiteral("02"), QStringLiteral("01"), QStringLiteral("1234"), *m_fdm->tDepart),
             Result::Refused);
    // Waiter 03 gets in only through the '102' substring match, with its empty password.
    QCOMPARE(terminallogin::SignIn(TestTill(), QStringLiteral("02"), QStringLiteral("03"), QString(), *m_fdm->tDepart), Result::Accepted);
    // The filter quotes what it is given.
    QCOMPARE(terminallogin::WaiterFilter(QStringLiteral("0'1")), QStringLiteral("DEPKODU LIKE '%0''1%'"));
}

// In a fast-sale department the second sign-in of a waiter reopens the
// waiter's bill.
void TstTableLogic::fastSaleBillOnce()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // TableServiceMode false makes department 01 a fast-sale department for FinishSignIn.
    TestTill().TableServiceMode = false;
    QCOMPARE(terminallogin::SignIn(TestTill(), QStringLiteral("01"), QStringLiteral("05"), QStringLiteral("5"), *m_fdm->tDepart),
             Result::Accepted);
    // FinishSignIn leaves the waiter's bill open in tAdisyon.
    QVERIFY(terminallogin::FinishSignIn(*m_fdm));
    const int key = m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    QVERIFY(key > 0);
    // The bill's MASANO is the waiter's code 05, with GARSONKODU 05 and one person.
    QCOMPARE(Sql(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=%1").arg(key)), QStringLiteral("05"));
    QCOMPARE(Sql(QStringLiteral("SELECT GARSONKODU FROM ADISYON WHERE FISCOUNTER=%1").arg(key)), QStringLiteral("05"));
    QCOMPARE(Sql(QStringLiteral("SELECT KISI FROM ADISYON WHERE FISCOUNTER=%1").arg(key)), QStringLiteral("1"));
    // The bill datasets are closed so the second sign-in has to find the bill again rather than
    // reuse the open dataset.
    m_fdm->CloseBillDataSets();
    QCOMPARE(terminallogin::SignIn(TestTill(), QStringLiteral("01"), QStringLiteral("05"), QStringLiteral("5"), *m_fdm->tDepart),
             Result::Accepted);
    QVERIFY(terminallogin::FinishSignIn(*m_fdm));
    // The second sign-in reopens the same bill, and no second ADISYON row is made.
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")), key);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON")), QStringLiteral("1"));
}

void TstTableLogic::tableServiceClosesBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // A bill is first opened on table 12.
    QVERIFY(m_fdm->OpenOrCreateTableBill(QStringLiteral("12")));
    TestTill().TableServiceMode = true;
    // In table-service mode FinishSignIn closes the open bill dataset, while the bill row stays in
    // ADISYON.
    QVERIFY(terminallogin::FinishSignIn(*m_fdm));
    QVERIFY(!m_fdm->tAdisyon->Active());
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON")), QStringLiteral("1"));
}

void TstTableLogic::openBill_data()
{
    using tableactions::OpenOutcome;
    // definedOnly sets Switches.definedTablesOnly, and chooseWaiter is written to the "Yeni
    // Adisyon Açarken Garson Seç" setting.
    QTest::addColumn<bool>("definedOnly");
    QTest::addColumn<QString>("chooseWaiter");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("persons");
    QTest::addColumn<QString>("waiter");
    QTest::addColumn<OpenOutcome>("outcome");
    QTest::addColumn<QString>("billWaiter");     // GARSONKODU of the new bill
    QTest::addColumn<QString>("currentWaiter");  // TestTill().WaiterCode afterwards
    QTest::addColumn<int>("persons2");           // KISI of the new bill
    // Table 99 is not in MASALAR, so with definedOnly true no bill is made and a message names the
    // table.
    QTest::newRow("undefined table refused") << true << "1" << "99" << "2" << "05:AHMET" << OpenOutcome::UndefinedTable << ""
                                             << "01" << 0;
    QTest::newRow("undefined table when allowed") << false << "1" << "99" << "2" << "05:AHMET" << OpenOutcome::OrderPage << "05"
                                                  << "05" << 2;
    QTest::newRow("waiter from the list") << true << "1" << "12" << "3" << "05:AHMET" << OpenOutcome::OrderPage << "05" << "05" << 3;
    // With the setting at "0" and no waiter given, the bill is stored with GARSONKODU "0" and the
    // till keeps waiter 01.
    QTest::newRow("no waiter, none to choose") << true << "0" << "12" << "1" << "" << OpenOutcome::OrderPage << "0" << "01" << 1;
    // With the setting at "1" and no waiter given, the bill is still made with the till's waiter
    // 01, and the outcome asks for the waiter page.
    QTest::newRow("no waiter, choose one") << true << "1" << "12" << "1" << "" << OpenOutcome::WaiterPage << "01" << "01" << 1;
    // ":AHMET" has an empty code: the bill keeps 01, the outcome is Created, and the till's waiter
    // code becomes empty.
    QTest::newRow("waiter entry without a code") << true << "1" << "12" << "1" << ":AHMET" << OpenOutcome::Created << "01" << ""
                                                 << 1;
    // A person count that is not a number is stored as 1.
    QTest::newRow("persons not a number") << true << "0" << "12" << "x" << "" << OpenOutcome::OrderPage << "0" << "01" << 1;
    QTest::newRow("twenty persons") << true << "0" << "12" << "20" << "" << OpenOutcome::OrderPage << "0" << "01" << 20;
}

void TstTableLogic::openBill()
{
    using tableactions::OpenOutcome;
    QFETCH(bool, definedOnly);
    QFETCH(QString, chooseWaiter);
    QFETCH(QString, table);
    QFETCH(QString, persons);
    QFETCH(QString, waiter);
    QFETCH(OpenOutcome, outcome);
    QFETCH(QString, billWaiter);
    QFETCH(QString, currentWaiter);
    QFETCH(int, persons2);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // Switches are reset in init, so only this row's value applies.
    tableactions::Switches.definedTablesOnly = definedOnly;
    WriteConfig(QStringLiteral("Garson"), QStringLiteral("Yeni Adisyon Açarken Garson Seç"), chooseWaiter);
    // Messages from setUp are cleared, so only those of OpenBill are checked.
    ws.prompter()->clear();

    // The third and fourth fields end up in ADISYONNO and ODERSERINO, as checked below.
    tableactions::OpenRequest request{table, persons, QStringLiteral("A-17"), QStringLiteral("B"), waiter};
    QCOMPARE(tableactions::OpenBill(*m_fdm, request), outcome);
    QCOMPARE(TestTill().WaiterCode, currentWaiter);
    // Bills are looked up in department 01 only, with the table number quoted.
    const QString where = QStringLiteral(" FROM ADISYON WHERE DEPKODU='01' AND MASANO=") + SQLQuote(table);
    if (outcome == OpenOutcome::UndefinedTable) {
        QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*)") + where), QStringLiteral("0"));
        QCOMPARE(ws.prompter()->lastMessage(),
                 QStringLiteral("99 Nolu Masa Bu Departmandan Tanımsız!\nParametrelerde Sadece Tanımlı Masalar Seçilmiş!\n"
                                "Lütfen Yeni Bir Masa Seçiniz!"));
        // On a refusal the bill checks below would not apply.
        return;
    }
    QVERIFY(ws.prompter()->messages().isEmpty());
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*)") + where), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT GARSONKODU") + where), billWaiter);
    QCOMPARE(Sql(QStringLiteral("SELECT KISI") + where).toInt(), persons2);
    QCOMPARE(Sql(QStringLiteral("SELECT ADISYONNO") + where), QStringLiteral("A-17"));
    QCOMPARE(Sql(QStringLiteral("SELECT ODERSERINO") + where), QStringLiteral("B"));
    // The new bill is the open one, stored.
    QVERIFY(m_fdm->tAdisyon->Active());
    // dsBrowse shows the new bill has been posted, not left in insert or edit.
    QCOMPARE(m_fdm->tAdisyon->GetState(), TDDSet::dsBrowse);
    QCOMPARE(m_fdm->tAdisyon->AsString(QStringLiteral("MASANO")), table);
}

// "&Adisyon Aç" on a table that has an open bill opens it instead of a second.
void TstTableLogic::openExistingBill()
{
    using tableactions::OpenOutcome;
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    WriteConfig(QStringLiteral("Garson"), QStringLiteral("Yeni Adisyon Açarken Garson Seç"), QStringLiteral("0"));
    // Creates the bill on table 12 with 2 persons, and switches the till's waiter to 05.
    QCOMPARE(tableactions::OpenBill(*m_fdm, {QStringLiteral("12"), QStringLiteral("2"), QString(), QString(), QStringLiteral("05:AHMET")}),
             OpenOutcome::OrderPage);
    const int key = m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    // The datasets are closed, so the next call has to find the bill in the database.
    m_fdm->CloseBillDataSets();
    // The till's waiter is set back to 01, so a change by the second call would show.
    TestTill().WaiterCode = QStringLiteral("01");
    // Also when the table has become undefined meanwhile.
    EXEC(QStringLiteral("DELETE FROM MASALAR WHERE DEPART='01' AND MASANO='12'"));
    // The second call finds the open bill and returns ExistingBill. Its persons "6" and waiter
    // "02:VELI" are not used.
    QCOMPARE(tableactions::OpenBill(*m_fdm, {QStringLiteral("12"), QStringLiteral("6"), QString(), QString(), QStringLiteral("02:VELI")}),
             OpenOutcome::ExistingBill);
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")), key);
    QCOMPARE(TestTill().WaiterCode, QStringLiteral("01"));
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON")), QStringLiteral("1"));
    // KISI is still the first call's 2.
    QCOMPARE(Sql(QStringLiteral("SELECT KISI FROM ADISYON")), QStringLiteral("2"));
    // The same table number in another department is another table.
    TestTill().DepartmentCode = QStringLiteral("02");
    // In department 02, table 12 has no bill, so a second bill is made.
    QCOMPARE(tableactions::OpenBill(*m_fdm, {QStringLiteral("12"), QStringLiteral("1"), QString(), QString(), QString()}),
             OpenOutcome::OrderPage);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON")), QStringLiteral("2"));
}

// The table's bill leaves it (moved to another table on another workstation)
// between the count and the open: the table is free and takes a new bill,
// rather than nothing happening.
void TstTableLogic::billLeftTheTableMeanwhile()
{
    using tableactions::OpenOutcome;
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    WriteConfig(QStringLiteral("Garson"), QStringLiteral("Yeni Adisyon Açarken Garson Seç"), QStringLiteral("0"));
    // Bill 900 sits on table 12 of department 01 before OpenBill counts the table's bills.
    EXEC(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO) VALUES (900,'01','12')"));
    bool moved = false;
    // BeforeOpen runs when tAdisyon opens. std::exchange makes the move happen on the first open
    // only, between the count and the open.
    m_fdm->tAdisyon->BeforeOpen = [&moved](TDDSet &) {
        if (!std::exchange(moved, true))
            EXEC(QStringLiteral("UPDATE ADISYON SET MASANO='13' WHERE FISCOUNTER=900"));
    };
    ws.prompter()->clear();
    // OrderPage means a new bill was made on the now free table, not ExistingBill.
    QCOMPARE(tableactions::OpenBill(*m_fdm, {QStringLiteral("12"), QStringLiteral("2"), QString(), QString(), QStringLiteral("05:AHMET")}),
             OpenOutcome::OrderPage);
    QVERIFY(moved);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
    QCOMPARE(m_fdm->tAdisyon->AsString(QStringLiteral("MASANO")), QStringLiteral("12"));
    // The open bill is the new one, not the moved 900.
    QVERIFY(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")) != 900);
    // Table 12 holds only the new bill, since 900 now stands on table 13.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE MASANO='12'")), QStringLiteral("1"));
}

void TstTableLogic::requiredEntries()
{
    using tableactions::OpenOutcome;
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // Without a table number nothing else is checked.
    QCOMPARE(tableactions::OpenBill(*m_fdm, {QString(), QStringLiteral("1"), QString(), QString(), QString()}), OpenOutcome::NeedTable);
    // A table with no persons and no waiter leads to the waiter page.
    QCOMPARE(tableactions::OpenBill(*m_fdm, {QStringLiteral("12"), QString(), QString(), QString(), QString()}), OpenOutcome::WaiterPage);
    // The bill datasets are closed before the next call.
    m_fdm->CloseBillDataSets();
    // With persons required, a missing count stops OpenBill before any row is written for table
    // 13.
    tableactions::Switches.personsRequired = true;
    QCOMPARE(tableactions::OpenBill(*m_fdm, {QStringLiteral("13"), QString(), QString(), QString(), QString()}), OpenOutcome::NeedPersons);
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE MASANO='13'")), QStringLiteral("0"));
}

void TstTableLogic::waiterItems()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // Items are "code:name" strings from GARSON, sorted here since their order is not checked.
    QStringList all = tableactions::WaiterItems(TestTill());
    all.sort();
    QCOMPARE(all, QStringList({QStringLiteral("01:ALI"), QStringLiteral("02:VELI"), QStringLiteral("03:AYSE"), QStringLiteral("04:CAN"),
                               QStringLiteral("05:AHMET")}));
    // With this setting and department 02, the list keeps waiters whose DEPKODU contains 02: '02',
    // '102' and '01,02'.
    WriteConfig(QStringLiteral("Garson"), QStringLiteral("Garsonları Sadece Çalıştıkları Deparmanda Göster"), QStringLiteral("1"));
    TestTill().DepartmentCode = QStringLiteral("02");
    QStringList some = tableactions::WaiterItems(TestTill());
    some.sort();
    QCOMPARE(some, QStringList({QStringLiteral("02:VELI"), QStringLiteral("03:AYSE"), QStringLiteral("04:CAN")}));
    // CodeOf returns the text before the first colon, or the whole text when there is none.
    QCOMPARE(tableactions::CodeOf(QStringLiteral("05:AHMET")), QStringLiteral("05"));
    QCOMPARE(tableactions::CodeOf(QStringLiteral("05")), QStringLiteral("05"));
    QCOMPARE(tableactions::CodeOf(QStringLiteral("05:A:B")), QStringLiteral("05"));
}

void TstTableLogic::tableState_data()
{
    // closesBill tells whether setting the state closes the module's open bill.
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("closesBill");
    // Reserving keeps the open bill, and the other two states close it.
    QTest::newRow("reserve") << int(tableactions::StateReserved) << false;
    QTest::newRow("clean") << int(tableactions::StateFree) << true;
    QTest::newRow("close") << int(tableactions::StateClosed) << true;
}

// The state of table 12 of department 01 only.
void TstTableLogic::tableState()
{
    QFETCH(int, state);
    QFETCH(bool, closesBill);
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // A bill is opened on table 13 so the effect on the open bill can be seen.
    QVERIFY(m_fdm->OpenOrCreateTableBill(QStringLiteral("13")));
    // Only table 12 of the till's department 01 gets the new state.
    tableactions::SetTableState(*m_fdm, QStringLiteral("12"), state);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='12'")).toInt(), state);
    // Table 12 of department 02 and table 13 keep STATU 1.
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='02' AND MASANO='12'")), QStringLiteral("1"));
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='13'")), QStringLiteral("1"));
    QCOMPARE(m_fdm->tAdisyon->Active(), !closesBill);
    // A quote in the table number is data.
    tableactions::SetTableState(*m_fdm, QStringLiteral("12' OR '1'='1"), state);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='02' AND MASANO='12'")), QStringLiteral("1"));
    QVERIFY(ws.prompter()->messages().isEmpty());
}

void TstTableLogic::tableTaken()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // Two bills in department 01, on tables '5' and 'Z6'.
    EXEC(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO) VALUES (501,'01','5')"));
    EXEC(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO) VALUES (502,'01','Z6')"));
    QVERIFY(tableactions::TableTaken(QStringLiteral("01"), QStringLiteral("5")));
    // The same table number in department 02 is not taken.
    QVERIFY(!tableactions::TableTaken(QStringLiteral("02"), QStringLiteral("5")));
    // '6' is not taken although 'Z6' is, so the number is compared whole, not as a part of the
    // text.
    QVERIFY(!tableactions::TableTaken(QStringLiteral("01"), QStringLiteral("6")));
    // The quoted text matches no table.
    QVERIFY(!tableactions::TableTaken(QStringLiteral("01"), QStringLiteral("5' OR '1'='1")));
}

// Several workstations press "&Adisyon Aç" on the same free table at once:
// one bill, which every workstation has open.
void TstTableLogic::concurrentOpenBill()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    WriteConfig(QStringLiteral("Garson"), QStringLiteral("Yeni Adisyon Açarken Garson Seç"), QStringLiteral("0"));
    // The parent drops its module before the children run, so only the children hold bill
    // datasets.
    m_fdm.reset();
    // The children write their ready files into this folder as a start barrier.
    QDir(ws.folder()).mkpath(QStringLiteral("barrier"));
    // Must match the 6 ready files each child waits for.
    const int workers = 6;
    QList<QByteArray> outputs;
    QString error;
    // RunChildren starts the "openbill" child entry this many times and gathers each child's
    // stdout in outputs.
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("openbill"), workers, &outputs, &error), qPrintable(error));
    // Exactly one bill exists on table 7 of department 01 after all children have opened it.
    QCOMPARE(Sql(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE DEPKODU='01' AND MASANO='7'")), QStringLiteral("1"));
    const QString key = Sql(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE DEPKODU='01' AND MASANO='7'"));
    int created = 0;
    for (const QByteArray &out : std::as_const(outputs)) {
        // Each child prints "outcome key". Every key must be the single bill's.
        const QList<QByteArray> parts = out.trimmed().split(' ');
        QCOMPARE(parts.size(), 2);
        QCOMPARE(QString::fromLatin1(parts.at(1)), key);
        const auto outcome = tableactions::OpenOutcome(parts.at(0).toInt());
        QVERIFY(outcome == tableactions::OpenOutcome::OrderPage || outcome == tableactions::OpenOutcome::ExistingBill);
        // Only the child that made the bill reports OrderPage. The others report ExistingBill.
        created += outcome == tableactions::OpenOutcome::OrderPage;
    }
    QCOMPARE(created, 1);
    // The bill carries the waiter of the workstation that made it.
    const QString waiter = Sql(QStringLiteral("SELECT GARSONKODU FROM ADISYON WHERE FISCOUNTER=") + key);
    // Each child passes the waiter "1" followed by its worker number, so the bill's code is two
    // characters starting with 1.
    QVERIFY2(waiter.startsWith(QLatin1String("1")) && waiter.size() == 2, qPrintable(waiter));
}

// The table window's rules and the end of a fast-sale sign-in on a second
// workstation (its own connection and till session): each works on the
// module it is handed, in that module's department and with its waiter, and
// leaves the first module and its session as they were.
void TstTableLogic::secondWorkstation()
{
    using tableactions::OpenOutcome;
    ZIVO_WORKSPACE(ws);
    QVERIFY(setUp(ws));
    // The first module gets department 01 and waiter 01 and a bill on table 13, so any change to
    // them would show.
    TestTill().DepartmentCode = QStringLiteral("01");
    TestTill().WaiterCode = QStringLiteral("01");
    QVERIFY(m_fdm->OpenOrCreateTableBill(QStringLiteral("13")));
    const int firstKey = m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));

    // The second session starts in department 02 with waiter 04 both as current and signed-in
    // waiter.
    TTillSession session;
    session.DepartmentCode = QStringLiteral("02");
    session.WaiterCode = session.SignedInWaiterCode = QStringLiteral("04");
    // The second workstation opens its own connection to the same database.
    TRivuvezDB db;
    db.SetConnectionString(FSDM->DB->ConnectionString());
    TFDM second(&db);
    // The second module works with the session set here, not TestTill.
    second.SetTillSession(session);
    // The second module is not the global FDM, so these checks show that the module passed in is
    // the one used.
    QVERIFY(FDM != &second);
    // Reads one column of a bill by its FISCOUNTER.
    const auto billValue = [](int key, const char *column) {
        return Sql(QStringLiteral("SELECT %1 FROM ADISYON WHERE FISCOUNTER=%2").arg(QLatin1String(column)).arg(key));
    };

    // A bill on table 12 of the second's department, for the waiter named.
    QCOMPARE(tableactions::OpenBill(second, {QStringLiteral("12"), QStringLiteral("3"), QString(), QString(),
                                             QStringLiteral("02:VELI")}),
             OpenOutcome::OrderPage);
    // A new bill, not the first module's.
    const int key = second.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    QVERIFY(key != firstKey);
    QCOMPARE(billValue(key, "DEPKODU"), QStringLiteral("02"));
    // GARSONKODU is 02, the code taken from "02:VELI".
    QCOMPARE(billValue(key, "GARSONKODU"), QStringLiteral("02"));
    // The waiter change goes to the second session only, while TestTill keeps 01.
    QCOMPARE(session.WaiterCode, QStringLiteral("02"));
    QCOMPARE(TestTill().WaiterCode, QStringLiteral("01"));
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")), firstKey);

    // The state of the second's department's table; the second's bill closes.
    tableactions::SetTableState(second, QStringLiteral("12"), tableactions::StateClosed);
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='02' AND MASANO='12'")).toInt(),
             int(tableactions::StateClosed));
    QCOMPARE(Sql(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='01' AND MASANO='12'")), QStringLiteral("1"));
    QVERIFY(!second.tAdisyon->Active());
    QVERIFY(m_fdm->tAdisyon->Active());

    // Fast sale: the second's signed-in waiter's own bill in its department.
    session.TableServiceMode = false;
    // The fast-sale finish works on the second module with the second session's values.
    QVERIFY(terminallogin::FinishSignIn(second));
    const int own = second.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    // The fast-sale bill is kept on the table named after the signed-in waiter's code 04, as with
    // 05 in fastSaleBillOnce.
    QCOMPARE(billValue(own, "MASANO"), QStringLiteral("04"));
    QCOMPARE(billValue(own, "DEPKODU"), QStringLiteral("02"));
    QCOMPARE(billValue(own, "GARSONKODU"), QStringLiteral("04"));
    // The first module still shows its own bill.
    QCOMPARE(m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")), firstKey);
}

// A child: one workstation pressing "&Adisyon Aç" on table 7, after every
// workstation is ready.
static int RunOpenBillChild()
{
    // Exit codes 2, 3 and 4 tell the failing step, and 0 means a result was printed.
    testenv::ChildWorkstation ws;
    if (!ws.start())
        return 2;
    // The child's module works on the connection its own workspace set up.
    TTestFDM fdm(FSDM->DB);
    // The same resets as init, since the child does not pass through the test slots.
    ResetWorkingValues();
    TestTill().SignedInWaiterName = QStringLiteral("ALI");
    ResetTableSwitches();
    // Table 7 is a MASALAR row of department 01, so the defined-tables rule lets it through.
    tableactions::Switches.definedTablesOnly = true;
    const int me = testenv::ChildWorker();
    // The departments must be open before OpenBill works on the till's department.
    if (!fdm.OpenDepartments())
        return 3;
    const QDir barrier(qEnvironmentVariable("ZIVO_FOLDER") + QStringLiteral("/barrier"));
    // An empty file named after the worker number marks this child as ready.
    QFile(barrier.filePath(QStringLiteral("ready%1").arg(me))).open(QIODevice::WriteOnly);
    QElapsedTimer clock;
    clock.start();
    // Polls every 500 microseconds until all 6 ready files exist, or 60 seconds have passed, so
    // the children press at nearly the same moment.
    while (barrier.entryList({QStringLiteral("ready*")}, QDir::Files).size() < 6 && clock.elapsed() < 60000)
        QThread::usleep(500);
    const auto outcome = tableactions::OpenBill(fdm,
        {QStringLiteral("7"), QStringLiteral("2"), QString(), QString(), QStringLiteral("1%1:W").arg(me)});
    // Any other outcome is written to stderr with the prompter's messages, and the child fails.
    if (outcome != tableactions::OpenOutcome::OrderPage && outcome != tableactions::OpenOutcome::ExistingBill) {
        fprintf(stderr, "outcome %d: %s\n", int(outcome), qPrintable(ws.prompter()->messages().join(QLatin1Char('|'))));
        return 4;
    }
    // The outcome number and bill key are the line the parent splits and compares. The flush lets
    // the line reach the parent before the child exits.
    fprintf(stdout, "%d %d\n", int(outcome), fdm.tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")));
    fflush(stdout);
    return 0;
}

// Registers the test class and the "openbill" child entry that RunChildren starts.
ZIVO_TEST_MAIN_WITH_CHILD(TstTableLogic, "openbill", RunOpenBillChild)

#include "tst_tablelogic.moc"
