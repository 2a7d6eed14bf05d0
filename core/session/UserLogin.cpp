/*
 * Signs users in against the [USER] table and sets up the session state that follows. BeginLogin
 * clears the signed-in user. SignIn then checks the typed code and the throttle's wait, adds a
 * first group and user to an empty table, reads the user row by bound code and verifies the
 * password, replacing an old clear-text one with its hash. On success it fills FSDM's user fields
 * and the language, level and branch values of CoreValues. LoginThrottle counts failures per user
 * subject through pwattempts, and ProcessThrottle keeps one shared instance.
 * RecheckAfterCompanyChange re-reads the signed-in user in the newly chosen database, and
 * HashPasswordBeforePost hashes a typed password before a user row is posted.
 */
#include "core/session/UserLogin.h"

#include "core/session/Messages.h"
#include "core/session/Passwords.h"
#include "core/session/Rights.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>

namespace userlogin {

// Set true only at the end of a successful SignIn; BeginLogin puts it back to false.
bool LoginDone = false;
// While this is empty, SignIn shows an information box with the unread count instead of offering
// the list.
std::function<void(const QString &filter)> OpenMessageList;

namespace {

// The value is trimmed first, so " 1 " counts as on, while "1.0" or "true" do not.
bool IsOne(const QString &v)
{
    return v.trimmed() == QLatin1String("1");
}

// The row of one user, read by its code (bound).
struct UserRow {
    // Stays false when FSDM or its connection is missing, when the query fails or when no row
    // matches.
    bool found = false;
    QString code, name, group, stored, language, branchCodes;
    int level = 0;
};

// A failed query and a missing user both return an unfound row; callers tell them apart by whether
// the error text is set.
UserRow ReadUser(const QString &code, QString *error)
{
    UserRow row;
    if (!FSDM || !FSDM->DB)
        return row;
    auto q = FSDM->DB->Run(QStringLiteral("SELECT KODU,ADI,GRUBU,SIFRESI,DIL,SKODU,YETKISI FROM [USER] WHERE KODU=?"),
                           error, {code});
    if (!q)
        return row;
    if (q->next()) {
        row.found = true;
        row.code = q->value(0).toString();
        row.name = q->value(1).toString();
        row.group = q->value(2).toString();
        row.stored = q->value(3).toString();
        row.language = q->value(4).toString();
        row.branchCodes = q->value(5).toString();
        // YETKISI is read as a number and rounded, so a stored 6.5 gives level 7.
        row.level = qRound(q->value(6).toDouble());
    }
    return row;
}

// An old clear-text password that matched is replaced by its hash, unless
// another workstation changed it meanwhile.
void StoreAsHash(const QString &code, const QString &password, const QString &stored)
{
    QString err;
    // The extra SIFRESI=? condition matches only the clear text that was read, so a value another
    // workstation wrote in between is left alone. A failure is only logged and the sign-in goes
    // on.
    if (!FSDM->DB->Execute(QStringLiteral("UPDATE [USER] SET SIFRESI=? WHERE KODU=? AND SIFRESI=?"), &err, 0, nullptr,
                           {HashPassword(password), code, stored}))
        WriteErrorLog(QStringLiteral("USER SIFRESI: ") + err);
}

void LogFailure(const QString &code, const QString &why)
{
    // Entry reads "Hatalı giriş: <code> (<computer name>) <reason>".
    WriteActionLog(QStringLiteral("LOGIN.ACT"), QStringLiteral("Hatalı giriş: ") + code + QStringLiteral(" (") +
                                                    CoreValues.ComputerName + QStringLiteral(") ") + why);
}

}  // namespace

QString EmptyCodeText()
{
    return QStringLiteral("Kullanıcı Kodunu Giriniz");
}

QString UnknownUserText()
{
    return QStringLiteral("Kullanıcı Kodunuz Bulunamadı.");
}

QString WrongPasswordText()
{
    return QStringLiteral("Şifreniz Hatalı");
}

QString FirstUserText()
{
    return QStringLiteral("İlk Kullanıcı Kodu S Olarak Eklenmiştir !");
}

QString QuitQuestionText()
{
    return QStringLiteral("Program Kapanacaktır ; Emin misiniz ?");
}

QString UnreadMessagesText()
{
    return QStringLiteral("Adet Okunmamış Mesajınız Var; Görmek İster misiniz ?");
}

QString WaitText(int seconds)
{
    return pwattempts::WaitText(seconds);
}

QString UserTableErrorText()
{
    return QStringLiteral("Kullanıcı tablosu okunamadı; giriş yapılamadı.");
}

// ---- Upgrade and show ---------------------------------------------------------------------

void UpgradeUserTableOnce()
{
    // Runs only while the flag reads "0"; once it has written "1", later calls return at once.
    if (ReadParam(QStringLiteral("Guncelleme"), QStringLiteral("User Tablosu 4Guncellendi"), QStringLiteral("0")) !=
        QLatin1String("0"))
        return;
    // Only NULLs in these four columns become 1; rows that already have a value keep it.
    for (const char *column : {"BVX", "ONBURO", "PERSONEL", "MUHASEBE"}) {
        const QString c = QLatin1String(column);
        RunSQLQuiet(QStringLiteral("UPDATE [USER] SET ") + c + QStringLiteral("=1 WHERE ") + c + QStringLiteral(" IS NULL "));
    }
    WriteConfig(QStringLiteral("Guncelleme"), QStringLiteral("User Tablosu 4Guncellendi"), QStringLiteral("1"));
}

QString BeginLogin()
{
    // The code of the user signed in before, or empty when FSDM does not exist.
    const QString previous = FSDM ? FSDM->UserCode : QString();
    UpdateSessionCaption();
    // Runs before the user fields are cleared below.
    TrackUserAccess(QStringLiteral("P"));
    CoreValues.UserLevel = 0;
    if (FSDM) {
        FSDM->UserCode.clear();
        FSDM->RightsCode.clear();
        FSDM->UserFullName.clear();
        // Nobody signed in: no audit user until the next sign-in.
        SetAuditUser();
    }
    LoginDone = false;
    return previous;
}

// ---- Throttle ----------------------------------------------------------------------------------

LoginThrottle::LoginThrottle(std::function<qint64()> clockMs) : m_counter(std::move(clockMs)) {}

int LoginThrottle::DelayAfter(int failures)
{
    return pwattempts::DelayAfter(failures);
}

// Every throttle method keys its count by pwattempts::UserSubject(code), so the wait, failures and
// success of one code share one subject.
int LoginThrottle::WaitSeconds(const QString &code) const
{
    return m_counter.WaitSeconds(pwattempts::UserSubject(code));
}

void LoginThrottle::Failed(const QString &code)
{
    // A failure also passes the table "USER" and the code to the counter.
    m_counter.Failed(pwattempts::UserSubject(code), {QStringLiteral("USER"), code});
}

void LoginThrottle::Succeeded(const QString &code)
{
    m_counter.Succeeded(pwattempts::UserSubject(code));
}

int LoginThrottle::Failures(const QString &code) const
{
    return m_counter.Failures(pwattempts::UserSubject(code));
}

LoginThrottle &ProcessThrottle()
{
    // A function-local static built once with an empty clock function; every caller shares its
    // counts.
    static LoginThrottle throttle({});
    return throttle;
}

// ---- First user --------------------------------------------------------------------------------

bool AddFirstUser(QString *error)
{
    // Cleared first, so a false return with an empty error means the table already had rows or no
    // connection exists.
    if (error)
        error->clear();
    if (!FSDM || !FSDM->DB)
        return false;
    TRivuvezDB &db = *FSDM->DB;
    try {
        ScopedTransaction transaction(db);
        // Two workstations signing in to an empty table make one pair of rows.
        QString err;
        // The table is locked before the count, so a second workstation waits and then sees the
        // rows the first one inserted.
        if (!db.LockTable(QStringLiteral("[USER]"), SqlDriver::TableLock::OthersWait, &err))
            throw SqlError(err);
        auto q = db.Run(QStringLiteral("SELECT COUNT(*) FROM [USER]"), &err);
        if (!q || !q->next())
            throw SqlError(err.isEmpty() ? UserTableErrorText() : err);
        // The usual case: the table has rows, so the function returns false with an empty error
        // and Commit is not reached.
        if (q->value(0).toLongLong() > 0)
            return false;
        // Releases the count query before the inserts run on the same connection.
        q.reset();
        // Group GENEL with level 7 and every module flag at 1, then user S ("Supervisor") in group
        // GENEL with level 7; Commit follows only if both inserts ran.
        if (!db.Execute(QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU,SUBEID,ONBURO,STOK,SANTRAL,POS,MUHASEBE,"
                                       "BVX,PERSONEL,RAPORLAR,SATINALMA,BORVEL,QUADRIMO) VALUES  (") +
                            SQLQuote(QStringLiteral("GENEL")) + QLatin1Char(',') + SQLQuote(QStringLiteral("GENEL")) +
                            QStringLiteral(",7,1,1,1,1,1,1,1,1,1,1,1,1,1)"),
                        &err) ||
            !db.Execute(QStringLiteral("INSERT INTO [USER] (KODU,ADI,GRUBU,YETKISI,SUBEID,ONBURO,BVX,PERSONEL) VALUES  (") +
                            SQLQuote(QStringLiteral("S")) + QLatin1Char(',') + SQLQuote(QStringLiteral("Supervisor")) +
                            QLatin1Char(',') + SQLQuote(QStringLiteral("GENEL")) + QStringLiteral(",7,1,1,1,1)"),
                        &err))
            throw SqlError(err);
        transaction.Commit();
        return true;
    } catch (const SqlError &e) {
        if (error)
            *error = e.message().isEmpty() ? UserTableErrorText() : e.message();
        return false;
    }
}

// ---- Sign-in -------------------------------------------------------------------------------------

Outcome SignIn(const QString &typedCode, const QString &password, LoginThrottle &throttle)
{
    Outcome out;
    // Reset before any check, so every refused sign-in leaves the level at 0.
    CoreValues.UserLevel = 0;
    const QString code = typedCode.trimmed();
    if (code.isEmpty()) {
        out.result = Result::EmptyCode;
        out.message = EmptyCodeText();
        return out;
    }
    if (!FSDM || !FSDM->DB) {
        out.message = UserTableErrorText();
        return out;
    }
    // The wait is checked before the table is read, so an entry made during the wait is neither
    // verified nor counted.
    if (const int wait = throttle.WaitSeconds(code); wait > 0) {
        out.result = Result::MustWait;
        out.message = WaitText(wait);
        return out;
    }

    // An empty table gets its first group and user.
    {
        QString err;
        // Called on every sign-in; it returns false with an empty error whenever the table has
        // rows.
        if (AddFirstUser(&err)) {
            out.firstUserAdded = true;
            ShowMessage(FirstUserText());
        } else if (!err.isEmpty()) {
            // An unreadable table is an error, never taken for an empty one.
            out.message = err;
            ShowError(err);
            return out;
        }
    }

    QString err;
    const UserRow row = ReadUser(code, &err);
    if (!err.isEmpty()) {
        out.message = err;
        ShowError(err);
        return out;
    }
    // An unknown code counts a failure under the typed code, just as a wrong password does.
    if (!row.found) {
        throttle.Failed(code);
        LogFailure(code, QStringLiteral("(kullanıcı yok)"));
        out.result = Result::UnknownUser;
        out.message = UnknownUserText();
        return out;
    }
    bool ok = false;
    bool wasClear = false;
    // With a stored password, an empty entry leaves ok false without calling VerifyPassword.
    if (row.stored.isEmpty())
        ok = password.isEmpty();   // a user without a password: an empty entry only
    else if (!password.isEmpty())
        ok = VerifyPassword(password, row.stored, &wasClear);
    if (!ok) {
        throttle.Failed(code);
        LogFailure(code, QStringLiteral("(şifre hatalı)"));
        out.result = Result::WrongPassword;
        out.message = WrongPasswordText();
        return out;
    }
    throttle.Succeeded(code);
    QString stored = row.stored;
    if (wasClear) {
        StoreAsHash(row.code, password, row.stored);
        // Re-read so that UserPassword holds what is really stored: the new hash, or another
        // workstation's value when the update matched nothing.
        stored = ReadUser(row.code, nullptr).stored;
    }

    // Reset first, then replaced by the user's DIL when it is set.
    CoreValues.SessionLanguage = QStringLiteral("TURKISH");
    FSDM->UserCode = row.code;
    SetAuditUser();
    if (!row.language.trimmed().isEmpty())
        CoreValues.SessionLanguage = row.language.trimmed();
    // A user without a group is its own rights subject.
    FSDM->RightsCode = row.group.trimmed().isEmpty() ? FSDM->UserCode : row.group.trimmed();
    FSDM->UserPassword = stored;
    {
        // The level is the rights subject's: the group's when the user has one.
        const UserRow subject = FSDM->RightsCode == row.code ? row : ReadUser(FSDM->RightsCode, nullptr);
        CoreValues.UserLevel = subject.found ? subject.level : 0;
    }
    CoreValues.UserBranchCodes = row.branchCodes;
    // Branch id and code are cleared before the branch condition is rebuilt from them.
    FSDM->DB->eSUBEID.clear();
    CoreValues.UserBranchId.clear();
    CoreValues.UserBranchCode.clear();
    UpdateUserBranchCondition();
    FSDM->UserFullName = row.name;
    LoginDone = true;

    // With this switch on, TranslateTexts follows the language and is on for anything other than
    // TURKISH; with it off, TranslateTexts keeps its start-up value.
    if (IsOne(ReadParam(QStringLiteral("DIL"), QStringLiteral("Program Dili Kullanıcıya Göre Değişsin"), QStringLiteral("0")))) {
        const QString language = row.language.trimmed();
        CoreValues.SessionLanguage = language.isEmpty() ? QStringLiteral("TURKISH") : language;
        CoreValues.TranslateTexts = CoreValues.SessionLanguage != QLatin1String("TURKISH");
    }

    if (IsOne(ReadParam(QStringLiteral("Mesaj"), QStringLiteral("Login Yaptığında Mesajları Kontrol Et"), QStringLiteral("0")))) {
        QString e;
        // A query error is only logged, and the unread count is then taken as 0.
        auto q = FSDM->DB->Run(QStringLiteral("SELECT COUNT(*) FROM MESAJ WHERE ALAN=? AND OKUNDU = 0 "), &e,
                               {FSDM->UserCode});
        const qlonglong unread = q && q->next() ? q->value(0).toLongLong() : 0;
        q.reset();
        if (!e.isEmpty())
            WriteErrorLog(QStringLiteral("MESAJ: ") + e);
        if (unread > 0 && OpenMessageList) {
            // Example: 3 unread messages ask "3 Adet Okunmamış ..."; only Yes opens the list,
            // filtered on the quoted user code.
            if (AskYesNoCancel3(QString::number(unread) + QLatin1Char(' ') + Translate(UnreadMessagesText())) ==
                YesNoCancel::Yes)
                OpenMessageList(QStringLiteral("ALAN = ") + SQLQuote(FSDM->UserCode));
        } else if (unread > 0) {
            // A program without the message list still tells of them.
            ShowInfo(QString::number(unread) + QLatin1Char(' ') + Translate(QStringLiteral("Adet Okunmamış Mesajınız Var")));
        }
    }

    // Status "A" is tracked only once the user fields are set.
    TrackUserAccess(QStringLiteral("A"));
    UpdateSessionCaption();
    out.result = Result::Accepted;
    return out;
}

// ---- Company change ------------------------------------------------------------------------

bool RecheckAfterCompanyChange()
{
    // Needs a signed-in user; the row is read from the database now connected.
    if (!FSDM || !FSDM->DB || FSDM->UserCode.isEmpty())
        return false;
    QString err;
    const UserRow row = ReadUser(FSDM->UserCode, &err);
    if (!row.found)
        return false;
    // The same stored password (a copy of the same user), or none.
    if (!row.stored.isEmpty() && row.stored != FSDM->UserPassword)
        return false;
    FSDM->RightsCode = row.group.trimmed().isEmpty() ? FSDM->UserCode : row.group.trimmed();
    FSDM->UserFullName = row.name;
    // Unlike SignIn, the level here comes from the user's own row, not from the group's.
    CoreValues.UserLevel = row.level;
    return true;
}

// ---- User data sets ---------------------------------------------------------------------------

void HashPasswordBeforePost(TDDSet &users)
{
    // A data set without a SIFRESI field is left unchanged.
    const int f = users.FindField(QStringLiteral("SIFRESI"));
    if (f < 0)
        return;
    const QString value = users.AsString(QStringLiteral("SIFRESI"));
    // An empty entry is stored as NULL, so both mean "no password".
    if (value.isEmpty()) {
        if (!users.Value(f).isNull())
            users.SetValue(f, QVariant());
        return;
    }
    // Values that are already hashes are kept, so posting a row again does not hash a hash.
    if (!IsPasswordHash(value))
        users.SetValue(f, HashPassword(value));
}

}  // namespace userlogin
