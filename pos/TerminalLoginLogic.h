// The rules of the terminal sign-in, without the window: which departments a
// workstation offers, the waiter's password check, and the session values a
// successful sign-in sets.
//
// Waiter passwords (GARSON.GSIFRE) are salted hashes (core/session/Passwords.h). The
// row is read by the waiter's code and the typed password is checked here, so
// it never stands in a statement. A waiter without a password signs in with an
// empty entry; an old clear-text password is accepted once and then stored as
// its hash.
#pragma once

#include <QString>

class TDDSet;
class TFDM;
class TRivuvezDB;
struct TTillSession;

namespace terminallogin {

// Texts of the window.
QString WrongCardText();           // "Kart Onaylanmadı..."
QString InvalidDepartmentText();   // "Bu terminalde geçersiz departman..."
QString QuitQuestionText();        // "Program Kapanacaktır ; Emin misiniz ?"

// The query that lists the departments this workstation may sign in to: the
// workstation setting Login/"Gözükecek Departmanlar".
QString DepartmentsSelect();
// Login/"Garson Sadece Tanimli Oldugu Departmanda Calissin" is "1".
bool WaitersOnlyInTheirDepartment();
// The waiter data set's filter for a department: DEPKODU LIKE '%code%'.
QString WaiterFilter(const QString &departmentCode);

enum class Result {
    Accepted,            // the session values are set
    NoDepartment,        // no department code typed
    NoWaiter,            // no waiter code
    Refused,             // unknown waiter, wrong password, or a waiter of another department
    InvalidDepartment,   // the department is not in the workstation's list
    MustWait,            // repeated wrong passwords of the waiter: nothing was checked
};

// The sign-in: the waiter and password first (on the connection of
// `departments`), then the department, which must be a row of `departments`
// (exact match on KODU). With
// WaitersOnlyInTheirDepartment() the waiter's DEPKODU must contain the code.
// On acceptance sets the till session's department code, current and
// signed-in waiter code and department name, FSDM->UserCode and RightsCode
// (the waiter's name), the session's signed-in waiter name and UserLevel, in
// that order.
// A wrong password (or an unknown waiter) counts for the waiter's code on this
// workstation (core/session/PasswordAttempts.h); while the wait it imposes runs the
// result is MustWait and `refusal` says how long.
Result SignIn(TTillSession &till, const QString &departmentCode, const QString &waiterCode, const QString &password,
              TDDSet &departments, QString *refusal = nullptr);

// True when the password is the waiter's (an empty one for a waiter without a
// password), read on `db` (false without a connection). Sets the waiter's row
// values when found. An old clear-text password that matches is replaced by
// its hash.
struct WaiterRow {
    QString code, name, departments;
};
bool CheckWaiterPassword(TRivuvezDB *db, const QString &waiterCode, const QString &password, WaiterRow *row = nullptr);

// The level of a waiter: USER.YETKISI of the row whose KODU is the waiter's
// code, rounded; 7 when there is no row or it is 0.
int WaiterUserLevel(const QString &waiterCode);

// The waiter code check ("Yetki Kontrol"): the code a waiter types, or a card
// reader types, is a waiter's password (GARSON.GSIFRE, hashed). With a current
// waiter set it must be that waiter's; without one any waiter's, and that
// waiter becomes the current one. An old clear-text password that matches is
// replaced by its hash. A query that fails counts as an unknown code. A code
// that is not accepted counts as a failure of this workstation's check for the
// current waiter; while the wait it imposes runs the result is MustWait and
// `refusal` says how long. Checked on `db`; without a connection every code
// is unknown.
enum class WaiterCode {
    Accepted,      // the code is the current waiter's, or (none set) a waiter's
    Unknown,       // the code is no waiter's: "Tanımsız Kod ! ..."
    OtherWaiter,   // the code is another waiter's: "Yanlış Kod ! ..."
    MustWait,      // repeated failures: nothing was checked
};
WaiterCode CheckWaiterCode(TRivuvezDB *db, const QString &code, QString &currentWaiterCode, QString *refusal = nullptr);
QString UnknownCodeText();   // "Tanımsız Kod ! Lütfen Yeniden Deneyiniz..."
QString WrongCodeText();     // "Yanlış Kod ! Lütfen Yeniden Deneyiniz..."

// After the main window's department set-up: in table service the bill data
// sets are closed (the waiter chooses a table); in fast sale the waiter's own
// bill (table number = waiter code) is opened, or created with one person and
// the waiter. On `fdm` and its till session. False when the bill could not
// be opened (shown).
bool FinishSignIn(TFDM &fdm);

// A stored waiter row (GARSON) whose code or name is typed over describes
// another waiter: the password it carried belonged to the one before and is
// not handed on. Run before the post of an edit of GARSON (the data set's
// BeforePost): a password set in the same edit is kept; otherwise GSIFRE is
// emptied, and the update then also compares the stored password, so a
// password another workstation gave meanwhile refuses the change. True when
// the password was dropped: the caller says so (RetypedWaiterText) once the
// post went through.
bool DropPasswordOfRetypedWaiter(TDDSet &waiters);
QString RetypedWaiterText(const QString &waiterName);

}  // namespace terminallogin
