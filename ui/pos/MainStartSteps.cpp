/*
 * Drives the program's start. Before the sign-in it runs a schema step, test-opens the bill tables
 * (offering structure repairs) and sets the default customer and user level. The sign-in then
 * takes the first waiter, runs a login hook, or picks a waiter and department without a window.
 * MainStart ties these together: Run installs its own till session and settings into the data
 * module, and while the sign-in is open an application event filter waits for the first painted
 * top-level window, then builds the main window one step per event-loop turn. Steps left over are
 * finished after the sign-in, and the shown window is handed back.
 */
#include "ui/pos/MainStartSteps.h"

#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "ui/pos/InvoiceWindows.h"
#include "ui/pos/TFMain.h"

#include "core/base/Check.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "core/session/Passwords.h"
#include "core/session/SchemaRepair.h"
#include "core/session/SchemaSteps.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

// ---- The sign-in without a window ---------------------------------------------------------------

bool SignInWithoutLogin()
{
    // Fails only without the data module; otherwise it returns true whatever the reads below find,
    // since their errors are only reported.
    ZV_CHECK(FDM, return false);
    TTillSession &till = FDM->Till();
    TDDSet *g = FDM->tGarson;
    g->Close();
    QString err;
    if (g->Open(&err)) {
        // The first waiter row is used only when its code is non-empty; it then becomes both the
        // current and the signed-in waiter.
        if (!g->IsEmpty() && !g->AsString(QStringLiteral("GKODU")).isEmpty()) {
            till.WaiterCode = g->AsString(QStringLiteral("GKODU"));
            till.SignedInWaiterCode = till.WaiterCode;
            till.SignedInWaiterName = g->AsString(QStringLiteral("GADI"));
        }
    } else {
        HandleError(err);
    }
    g->Close();
    // A department is chosen only when none is set. A station setting may replace the query, and
    // the first row returned becomes the department.
    if (till.DepartmentCode.trimmed().isEmpty()) {
        TDDSet d(g->Connection());
        d.CommandText = ReadStationConfig(QStringLiteral("Login"), QStringLiteral("Gözükecek Departmanlar"),
                                          QStringLiteral("SELECT * FROM DEPART WHERE YI<>0"));
        if (d.Open(&err)) {
            if (!d.IsEmpty()) {
                till.DepartmentCode = d.AsString(QStringLiteral("KODU"));
                till.DepartmentName = d.AsString(QStringLiteral("ADI"));
            }
        } else {
            HandleError(err);
        }
    }
    return true;
}

namespace mainstart {

void RunOneTimeSchemaStep(TRivuvezDB *db)
{
    // A null database skips the step; a failure is reported and the start goes on.
    if (!db)
        return;
    QString err;
    if (!schema::RunDeliveryRunTableStep(*db, &err))
        HandleError(err);
}

namespace {

void Repair(TDDSet *ds)
{
    RunReportedOrAborted(lcPosWindows, [&] { CheckTableStructure(ds); });
}

// Turns both a thrown SqlError and an abort into false; an SqlError's message goes into err, while
// an abort leaves err as it was.
bool TryOpen(TDDSet *ds, QString &err)
{
    try {
        return ds->Open(&err);
    } catch (const SqlError &e) {
        err = e.message();
    } catch (const AbortOperation &) {
    }
    return false;
}

}   // namespace

void TestOpenBillTables(TFDM &fdm)
{
    TDDSet *bill = fdm.tAdisyon, *lines = fdm.tAdsSatir, *tables = fdm.tMasa;
    // eTop is set to "1" for these test opens only and is cleared at the end.
    bill->eTop = QStringLiteral("1");
    QString err;
    // If the bill table fails to open, its repair runs only on yes, but the archive FISARSIV is
    // then checked in any case; the filter 1=0 selects no rows.
    if (!TryOpen(bill, err)) {
        if (AskYesNo(err + QStringLiteral(" : Adisyon  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?")))
            Repair(bill);
        // The archive gets every column of the bill table.
        bill->Close();
        bill->CommandText.clear();
        bill->eTableName = QStringLiteral("FISARSIV");
        bill->eFilter = QStringLiteral("1=0 ");
        Repair(bill);
        bill->Close();
        bill->eTableName = QStringLiteral("ADISYON");
        bill->eFilter = QStringLiteral("1=0 ");
    }
    err.clear();
    // For the lines and tables, a repair is offered only when the open fails and runs only on yes.
    if (!TryOpen(lines, err) &&
        AskYesNo(err + QStringLiteral(" : AdsSatır Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?")))
        Repair(lines);
    err.clear();
    if (!TryOpen(tables, err) &&
        AskYesNo(err + QStringLiteral(" : Masa Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?")))
        Repair(tables);
    // Whatever path was taken, all three datasets end up closed, with the bill dataset back on
    // ADISYON and without a command text.
    lines->Close();
    bill->Close();
    bill->CommandText.clear();
    bill->eTableName = QStringLiteral("ADISYON");
    tables->Close();
    bill->eTop.clear();
}

void InsertSampleWaiters(TFDM &fdm, TRivuvezDB &db)
{
    const SqlDriver &driver = db.Driver();
    // Each sample waiter is inserted unless already present, and all of them get the same hashed
    // password; the lookups are refreshed afterwards.
    const QList<QPair<QString, QString>> samples = {{QStringLiteral("01"), QStringLiteral("ALI")},
                                                    {QStringLiteral("02"), QStringLiteral("VELI")}};
    for (const auto &s : samples) {
        const QString values = SQLQuote(s.first) + QLatin1Char(',') + SQLQuote(s.second) + QLatin1Char(',') +
                               SQLQuote(HashPassword(QStringLiteral("738")));
        RunSQL(driver.InsertUnlessPresent(QStringLiteral("GARSON"), QStringLiteral("GKODU,GADI,GSIFRE"), values));
    }
    fdm.RefreshLookups();
}

void TakeFirstWaiter(TFDM &fdm)
{
    TDDSet *g = fdm.tGarson;
    g->Close();
    QString err;
    if (!g->Open(&err)) {
        HandleError(err);
    } else if (!g->IsEmpty() && !g->AsString(QStringLiteral("GKODU")).isEmpty()) {
        fdm.Till().WaiterCode = g->AsString(QStringLiteral("GKODU"));
    }
    g->Close();
}

void EnsureWaiters(TFDM &fdm, TRivuvezDB *db)
{
    TDDSet waiters(db);
    waiters.CommandText = QStringLiteral("SELECT GKODU FROM GARSON");
    QString err;
    // Sample waiters are added only when the query succeeds and GARSON has no rows; a failed query
    // is only reported.
    if (!waiters.Open(&err))
        HandleError(err);
    else if (waiters.IsEmpty())
        InsertSampleWaiters(fdm, *db);
    waiters.Close();
}

void BeforeSignIn(TFDM &fdm, TRivuvezDB *db)
{
    RunOneTimeSchemaStep(db);
    TestOpenBillTables(fdm);
    QString &defaultCustomer = fdm.Settings().DefaultCustomerCode;
    // The default customer is the KNO of the CIN row whose ODANO is T9999; when none is found,
    // T9999 itself is used.
    defaultCustomer = SQLLookup(QStringLiteral("SELECT KNO FROM CIN WHERE ODANO=") + SQLQuote(QStringLiteral("T9999")));
    if (defaultCustomer.isEmpty())
        defaultCustomer = QStringLiteral("T9999");
    CoreValues.UserLevel = 1;
}

SignInResult SignInAtStart(TFDM &fdm, TRivuvezDB *db, QWidget *parent)
{
    // The parameter defaults to "1". Any other value skips the asking: the first waiter is taken
    // and no login runs.
    if (ReadParam(QStringLiteral("Acılıs"), QStringLiteral("Acılısta Departman ve Garson Sor"), QStringLiteral("1")) !=
        QLatin1String("1")) {
        TakeFirstWaiter(fdm);
        return SignInResult::FirstWaiter;
    }
    EnsureWaiters(fdm, db);
    // A set TerminalLoginHook replaces the windowless sign-in; false from either path counts as a
    // cancel.
    const bool ok = TerminalLoginHook ? TerminalLoginHook(fdm, parent) : SignInWithoutLogin();
    return ok ? SignInResult::SignedIn : SignInResult::Cancelled;
}

}   // namespace mainstart

// ---- The program's start ---------------------------------------------------------------------------------

MainStart::MainStart(TRivuvezDB *db, QObject *parent) : QObject(parent), m_db(db) {}

MainStart::~MainStart()
{
    // The filter is removed and the window destroyed first. The data module is switched back to
    // its own session only if it still uses this object's till, which dies with this object.
    qApp->removeEventFilter(this);
    m_window.reset();
    if (FDM && &FDM->Till() == &m_till)
        FDM->UseOwnSession();
}

bool MainStart::Complete() const
{
    return m_prepared;
}

int MainStart::StepsLeft() const
{
    // Returns -1 before the window exists; otherwise the window's remaining build steps plus one
    // while PrepareShow has not run. For example, 3 steps left and not prepared gives 4.
    if (!m_window)
        return -1;
    return m_window->BuildStepsLeft() + (m_prepared ? 0 : 1);
}

// The window made empty, then its parts one by one, then its steps before
// the sign-in.
bool MainStart::buildStep()
{
    // Each call does exactly one step and returns true; it returns false only once the window is
    // built and prepared.
    if (!m_window) {
        m_window = std::make_unique<TFMain>(nullptr, TFMain::Build::InSteps);
        // The bill printing asks through the invoice card and the print
        // language window.
        m_window->UseBillOutputs(&WindowBillOutputs());
    }
    else if (m_window->BuildStep()) {
    } else if (!m_prepared) {
        m_window->PrepareShow();
        m_prepared = true;
    } else {
        return false;
    }
    // m_step counts completed steps, including the creation of the window.
    ++m_step;
    return true;
}

void MainStart::nextStep()
{
    // Each step is scheduled when the one before has returned, so a step
    // that asks something (a message box runs the event loop) is never
    // entered twice.
    if (m_signInOpen && buildStep())
        QTimer::singleShot(0, this, &MainStart::nextStep);
}

// The first window drawn while the sign-in is open is the sign-in (or a
// message before it): from then on the event loop builds the main window.
bool MainStart::eventFilter(QObject *watched, QEvent *event)
{
    // Only a paint of a top-level window counts. The filter removes itself at once, so the step
    // chain starts only once, and the event is never consumed.
    if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, this, &MainStart::nextStep);
    }
    return false;
}

std::unique_ptr<TFMain> MainStart::Run()
{
    // FDM must exist. This object's till session and settings are installed first, so everything
    // below reads and writes them.
    ZV_CHECK(FDM, return nullptr);
    FDM->SetTillSession(m_till);
    FDM->SetSettings(m_settings);
    mainstart::BeforeSignIn(*FDM, m_db);
    m_signInOpen = true;
    qApp->installEventFilter(this);
    // While this sign-in runs, the event filter may start the step chain. Once it returns,
    // m_signInOpen being false stops any pending nextStep.
    const mainstart::SignInResult result = mainstart::SignInAtStart(*FDM, m_db, nullptr);
    qApp->removeEventFilter(this);
    m_signInOpen = false;
    // On a cancel, the termination message is shown and any partly built window is discarded.
    if (result == mainstart::SignInResult::Cancelled) {
        ShowMessage(TFMain::TerminateText());
        m_window.reset();
        return nullptr;
    }
    // Synchronously finishes whatever steps the sign-in left.
    while (buildStep()) {
    }
    SetMainForm(m_window.get());
    // The window is told whether a real sign-in happened (a first-waiter start passes false), and
    // ownership moves to the caller.
    m_window->ShowSignedIn(result == mainstart::SignInResult::SignedIn);
    return std::move(m_window);
}
