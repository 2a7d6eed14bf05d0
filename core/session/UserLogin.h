// The back-office sign-in of a user (table USER) and the session values it
// sets, without the window: the one-time upgrade of the user table, the first
// group and user of an empty table, the password check, the failure log and
// its slow-down, and the check of the signed-in user after a change of the
// company database.
//
// User passwords (USER.SIFRESI) are salted hashes (Passwords.h), the scheme of
// the waiters' passwords. The user's row is read by its code with the code
// bound, and the typed password is checked here: it never stands in a
// statement, a log or a setting. A user without a password signs in with an
// empty entry; an old clear-text password is accepted once and then stored as
// its hash. The session keeps the stored hash (TFSDM::UserPassword), never the
// typed password.
//
// A refused sign-in (unknown code, wrong password) is written to the action log
// "Actions\LOGIN.ACT" and to LOG (code and workstation, no password) and counts
// for that code on this workstation in the database (PasswordAttempts.h): from
// the third failure in a row the next try must wait 1, 2, 4 ... seconds, up to
// five minutes, also after a restart. A successful sign-in clears the count.
#pragma once

#include "core/session/PasswordAttempts.h"

#include <QHash>
#include <QString>
#include <functional>

class TDDSet;

namespace userlogin {

// True after a successful sign-in; false while the login window is open
// (closing it in that state ends the program).
extern bool LoginDone;

// Texts of the sign-in.
QString EmptyCodeText();              // "Kullanıcı Kodunu Giriniz"
QString UnknownUserText();            // "Kullanıcı Kodunuz Bulunamadı."
QString WrongPasswordText();          // "Şifreniz Hatalı"
QString FirstUserText();              // "İlk Kullanıcı Kodu S Olarak Eklenmiştir !"
QString QuitQuestionText();           // "Program Kapanacaktır ; Emin misiniz ?"
QString UnreadMessagesText();         // "Adet Okunmamış Mesajınız Var; Görmek İster misiniz ?"
QString WaitText(int seconds);        // the refusal while a code must wait
QString UserTableErrorText();         // the user table could not be read

// The one-time upgrade of USER (setting "Guncelleme" / "User Tablosu
// 4Guncellendi" "0"): the module permissions left empty get 1; the setting is
// then "1". The columns themselves come with the schema.
void UpgradeUserTableOnce();

// The login window's show: the previous user's access is tracked as left
// ("P"), the session's user values are emptied, the level is 0 and LoginDone
// false. Returns the previous user code (for the code box).
QString BeginLogin();

// Consecutive failures per user code on this workstation and the wait they
// impose, kept in the database (pwattempts::Counter). The clock (milliseconds
// since 1970) is given; the process-wide one is the program clock.
class LoginThrottle
{
public:
    explicit LoginThrottle(std::function<qint64()> clockMs);
    // Seconds the code must still wait (0: it may try now).
    int WaitSeconds(const QString &code) const;
    void Failed(const QString &code);
    void Succeeded(const QString &code);
    int Failures(const QString &code) const;
    // The wait after `failures` consecutive failures, in seconds.
    static int DelayAfter(int failures);

private:
    pwattempts::Counter m_counter;
};
LoginThrottle &ProcessThrottle();

enum class Result {
    Accepted,
    EmptyCode,       // EmptyCodeText(); focus on the code box
    UnknownUser,     // UnknownUserText(); focus on the code box
    WrongPassword,   // WrongPasswordText(); focus on the password box
    MustWait,        // WaitText(); nothing was checked
    Failed,          // the user table could not be read or written (told)
};
struct Outcome {
    Result result = Result::Failed;
    QString message;               // the refusal the user sees (empty when accepted)
    bool firstUserAdded = false;   // the first group and user were made (FirstUserText shown)
    bool closeWindow = true;       // accepted: the window closes
};

// The sign-in. On acceptance sets the session: TFSDM::UserCode, RightsCode
// (the user's group, or its own code), UserFullName, UserPassword (the stored
// hash), UserLevel (the rights subject's YETKISI; 0 when that row is missing),
// SessionLanguage, TranslateTexts, UserBranchCodes, the branch values emptied,
// the connection's audit user ("Log" / "Database LogTut Aktif"), LoginDone; then
// the unread messages question ("Mesaj" / "Login Yaptığında Mesajları Kontrol
// Et") and the access tracking ("A"). An empty table first gets the group
// "GENEL" and the user "S" (level 7, no password), told with FirstUserText().
Outcome SignIn(const QString &code, const QString &password, LoginThrottle &throttle = ProcessThrottle());

// Makes the group "GENEL" and the user "S" when USER has no row. True when
// they were made; false when the table has rows or cannot be read (`error`
// says which: empty when it had rows). Never makes a second row of either:
// the table is locked and counted inside one transaction.
bool AddFirstUser(QString *error);

// Opens the message list of the user's unread messages, without waiting
// (installed by the message windows; unset, the sign-in only tells the count).
extern std::function<void(const QString &filter)> OpenMessageList;

// After a change of the company database: the signed-in user is looked up in
// the new database. Found with the same stored password, or without a password,
// the session takes its group, name and its own level (YETKISI); true. False
// when the user must sign in again.
bool RecheckAfterCompanyChange();

// The rule of the user data sets before a post: a SIFRESI that is not a hash
// (a password typed in an editor, or an old clear one) is stored as its hash;
// an empty one stays empty (no password).
void HashPasswordBeforePost(TDDSet &users);

}  // namespace userlogin
