// The main window's start. The data steps, apart from the window: the
// one-time schema step, the test-open of the bill tables (with the structure
// repair offered), the sample waiters of an empty waiter table, the sign-in
// and the first waiter taken when nobody signs in. Each is handed the bill
// data module (and the connection where it writes); the window's show handler
// runs them in the order of the show. The program's start (MainStart, below)
// runs them before the window is built.
#pragma once

#include "pos/TillSession.h"

#include <QObject>
#include <memory>

class QEvent;
class QWidget;
class TFDM;
class TFMain;
class TRivuvezDB;

namespace mainstart {

// The data steps before the sign-in, in their order: the one-time schema
// step, the bill tables test-opened, the default customer (the stay of room
// "T9999", else that code), the user level 1 until someone signs in.
void BeforeSignIn(TFDM &fdm, TRivuvezDB *db);

// How the waiter of the start was taken.
enum class SignInResult {
    FirstWaiter,   // the settings ask nobody ("Acılısta Departman ve Garson Sor" is off)
    SignedIn,      // the terminal sign-in accepted a waiter
    Cancelled,     // the sign-in was cancelled: the program ends
};

// The waiter of the start: the terminal sign-in over `parent` (an empty
// waiter table gets the sample waiters first; TerminalLoginHook, unset: the
// sign-in without a window), or the first waiter when the settings ask nobody.
SignInResult SignInAtStart(TFDM &fdm, TRivuvezDB *db, QWidget *parent);

// The one-time schema step (the delivery-run table, see SchemaSteps.h); a
// failure is reported and the show goes on. Nothing without a connection.
void RunOneTimeSchemaStep(TRivuvezDB *db);

// The bill, line and table tables opened for one row each; one that does not
// open offers its structure repair ("... Table Açılamadı, Yapısı Kontrol
// Edilip Versiyon Düzeltilsin mi ?"); a bill table that does not open also has
// the archive's structure repaired. The data sets are left closed, the bill
// set on its table again.
void TestOpenBillTables(TFDM &fdm);

// The sample waiters "01 ALI" and "02 VELI" (password 738) written unless
// present (two workstations starting on an empty table leave them once); the
// module's lookups read again.
void InsertSampleWaiters(TFDM &fdm, TRivuvezDB &db);

// The waiter table's first waiter becomes the current one (none on an empty
// table or an empty code).
void TakeFirstWaiter(TFDM &fdm);

// The waiter table is read; an empty one gets the sample waiters.
void EnsureWaiters(TFDM &fdm, TRivuvezDB *db);

}   // namespace mainstart

// The program's start from the bill data module to the main window, with the
// sign-in on screen before the main window exists. The data steps before the
// sign-in and the sign-in run first (mainstart::BeforeSignIn,
// mainstart::SignInAtStart); once the sign-in has been drawn the window is
// built while it waits for the user, in steps of a few milliseconds from the
// event loop, so that a key or a touch on the sign-in is answered between
// them: the window (TFMain, made empty), its parts (TFMain::BuildStep), then
// its steps before the sign-in (TFMain::PrepareShow). When a waiter signed in
// the steps not yet done run at once and the window is shown maximized
// (TFMain::ShowSignedIn); its show handler runs the rest of the show. The
// steps and their order are those of the window's own show handler; only the
// window's build comes after the sign-in's appearance.
//
// A cancelled sign-in says "Program Kapanacaktır." and leaves no window: the
// program ends. When the settings ask nobody to sign in, the first waiter is
// taken and the window is built at once.
//
//     MainStart start(FSDM->DB);
//     std::unique_ptr<TFMain> window = start.Run();
//     if (!window)
//         return 0;
//     return app.exec();
class MainStart : public QObject
{
public:
    // `db`: the connection the data steps write on (the schema step, the
    // sample waiters); the bill data module is FDM. The start makes the till
    // session and the front end's settings of this workstation and hands them
    // to the bill module (until the start goes away).
    explicit MainStart(TRivuvezDB *db, QObject *parent = nullptr);
    ~MainStart() override;

    // Runs the start; the main window shown (and made the program's main
    // form), or null when the sign-in was cancelled or there is no bill data
    // module.
    std::unique_ptr<TFMain> Run();

    // The build steps done so far: the window made (empty), each of its
    // parts (TFMain::BuildStep), then its steps before the sign-in.
    int StepsDone() const { return m_step; }
    // The steps still to run; -1 before the window was made.
    int StepsLeft() const;
    // True once the window is built and its steps before the sign-in done.
    bool Complete() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // One build step; false when all were done.
    bool buildStep();
    // The next step from the event loop while the sign-in is open.
    void nextStep();

    TRivuvezDB *m_db = nullptr;
    TTillSession m_till;          // this workstation's till session
    TTillSettings m_settings;     // the front end's settings read at the show
    std::unique_ptr<TFMain> m_window;
    int m_step = 0;
    bool m_prepared = false;
    bool m_signInOpen = false;
};
