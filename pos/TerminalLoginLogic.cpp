/*
 * Checks waiters at the terminal: sign-in by waiter code and password, the waiter-code check
 * against every stored password, and the GARSON edit rule that drops a carried-over password.
 * SignIn and CheckWaiterCode first ask the workstation's attempt counter for a wait, return
 * MustWait while it runs, and report each success or failure to it. Passwords are verified against
 * the stored values, and a matching clear-text one is rehashed through a conditional update. A
 * successful SignIn writes the department and waiter into the till session and the user into FSDM
 * and CoreValues; FinishSignIn then closes the bill data sets or opens the fast-sale bill.
 */
#include "pos/TerminalLoginLogic.h"

#include "core/base/Check.h"
#include "core/session/Messages.h"
#include "core/session/PasswordAttempts.h"
#include "core/session/Passwords.h"
#include "core/session/SettingsCatalogue.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"

#include <QList>
#include <QSqlQuery>

#include <cmath>
#include <memory>

namespace terminallogin {

namespace {

const char kLogin[] = "Login";

}  // namespace

QString WrongCardText()
{
    return QStringLiteral("Kart Onaylanmadı...");
}

QString InvalidDepartmentText()
{
    return QStringLiteral("Bu terminalde geçersiz departman...");
}

QString QuitQuestionText()
{
    return QStringLiteral("Program Kapanacaktır ; Emin misiniz ?");
}

QString DepartmentsSelect()
{
    return ReadSetting(settings::GozukecekDepartmanlar);
}

bool WaitersOnlyInTheirDepartment()
{
    return ReadSetting(settings::GarsonSadeceTanimliOlduguDepartmandaCalissin);
}

QString WaiterFilter(const QString &departmentCode)
{
    return QStringLiteral("DEPKODU LIKE ") + SQLQuote(QLatin1Char('%') + departmentCode + QLatin1Char('%'));
}

bool CheckWaiterPassword(TRivuvezDB *db, const QString &waiterCode, const QString &password, WaiterRow *row)
{
    if (!db)
        return false;
    // A data set of its own: the stored value stays in no shared one.
    TDDSet *raw = nullptr;
    const bool found =
        OpenNewQuery(raw, QStringLiteral("SELECT GKODU,GADI,GSIFRE,DEPKODU FROM GARSON WHERE GKODU=") + SQLQuote(waiterCode), db);
    // The owner deletes the data set on every return, the not-found one included.
    std::unique_ptr<TDDSet> q(raw);
    if (!found)
        return false;
    const QString code = q->AsString(QStringLiteral("GKODU"));
    const QString name = q->AsString(QStringLiteral("GADI"));
    const QString departments = q->AsString(QStringLiteral("DEPKODU"));
    const QString stored = q->AsString(QStringLiteral("GSIFRE"));
    // The values are copied out first, so the data set is gone before the verify and the update
    // run.
    q.reset();

    bool ok = false;
    bool wasClear = false;
    // Cases: stored empty and entry empty gives true; stored empty and any entry gives false; a
    // stored password with an empty entry gives false without calling VerifyPassword.
    if (stored.isEmpty())
        ok = password.isEmpty();   // a waiter without a password: an empty entry only
    else if (!password.isEmpty())
        ok = VerifyPassword(password, stored, &wasClear);
    if (!ok)
        return false;
    if (wasClear) {
        // An old clear-text password is replaced by its hash, unless another
        // workstation changed it meanwhile.
        QString err;
        // The WHERE also compares the clear value that was read, so a password changed meanwhile
        // leaves no row updated. A failed update is only logged, and the password check still
        // succeeds.
        if (!db->Execute(QStringLiteral("UPDATE GARSON SET GSIFRE=? WHERE GKODU=? AND GSIFRE=?"), &err, 0, nullptr,
                         {HashPassword(password), code, stored}))
            WriteErrorLog(QStringLiteral("GARSON GSIFRE: ") + err);
    }
    // The row is optional and is filled only on success.
    if (row) {
        row->code = code;
        row->name = name;
        row->departments = departments;
    }
    return true;
}

QString UnknownCodeText()
{
    return QStringLiteral("Tanımsız Kod ! Lütfen Yeniden Deneyiniz...");
}

QString WrongCodeText()
{
    return QStringLiteral("Yanlış Kod ! Lütfen Yeniden Deneyiniz...");
}

namespace {
// Declared here so that CheckWaiterCode can call the worker defined further down.
WaiterCode checkWaiterCode(TRivuvezDB &db, const QString &code, QString &currentWaiterCode);
}  // namespace

WaiterCode CheckWaiterCode(TRivuvezDB *db, const QString &code, QString &currentWaiterCode, QString *refusal)
{
    // An empty code or no connection returns Unknown without reading the wait or counting an
    // attempt.
    if (code.isEmpty() || !db)
        return WaiterCode::Unknown;
    const QString subject = pwattempts::WaiterCodeSubject(currentWaiterCode);
    if (const int wait = pwattempts::Process().WaitSeconds(subject); wait > 0) {
        if (refusal)
            *refusal = pwattempts::WaitText(wait);
        return WaiterCode::MustWait;
    }
    // checkWaiterCode may set currentWaiterCode, so the value before the check is kept for the
    // failure record; the subject was built from it as well.
    const QString current = currentWaiterCode;
    const WaiterCode result = checkWaiterCode(*db, code, currentWaiterCode);
    // Unknown and OtherWaiter both count as failures.
    if (result == WaiterCode::Accepted)
        pwattempts::Process().Succeeded(subject);
    else
        pwattempts::Process().Failed(subject, {QStringLiteral("GARSON"), current});
    return result;
}

namespace {

WaiterCode checkWaiterCode(TRivuvezDB &db, const QString &code, QString &currentWaiterCode)
{
    // The stored passwords are hashes: every waiter's row is read and the
    // code checked against it here, so the code never stands in a statement.
    struct Row {
        QString code, stored;
    };
    QList<Row> rows;
    {
        QString err;
        auto q = db.Run(QStringLiteral("SELECT GKODU,GSIFRE FROM GARSON"), &err);
        // The caller counts this Unknown as a failure too.
        if (!q) {
            WriteErrorLog(QStringLiteral("GARSON: ") + err);
            return WaiterCode::Unknown;
        }
        // Every row is read before any rehash update runs, and the query object ends with this
        // block.
        while (q->next())
            rows.append({q->value(0).toString(), q->value(1).toString()});
    }
    auto matches = [&db, &code](const Row &r) {
        bool wasClear = false;
        // A row without a stored password never matches a code.
        if (r.stored.isEmpty() || !VerifyPassword(code, r.stored, &wasClear))
            return false;
        if (wasClear) {
            QString err;
            if (!db.Execute(QStringLiteral("UPDATE GARSON SET GSIFRE=? WHERE GKODU=? AND GSIFRE=?"), &err, 0, nullptr,
                            {HashPassword(code), r.code, r.stored}))
                WriteErrorLog(QStringLiteral("GARSON GSIFRE: ") + err);
        }
        return true;
    };
    // The current waiter's own code first: the usual case costs one check.
    if (!currentWaiterCode.isEmpty()) {
        // Example: with current waiter "5", a code matching waiter 5's password is Accepted here
        // after one verify.
        for (const Row &r : std::as_const(rows))
            if (r.code == currentWaiterCode && matches(r))
                return WaiterCode::Accepted;
    }
    // The current waiter's row is skipped. With a current waiter, a match elsewhere gives
    // OtherWaiter. Without one, the first matching row in query order becomes the current waiter.
    for (const Row &r : std::as_const(rows)) {
        if (r.code == currentWaiterCode || !matches(r))
            continue;
        if (!currentWaiterCode.isEmpty())
            return WaiterCode::OtherWaiter;
        currentWaiterCode = r.code;
        return WaiterCode::Accepted;
    }
    return WaiterCode::Unknown;
}

}  // namespace

int WaiterUserLevel(const QString &waiterCode)
{
    const QString v = SQLLookup(QStringLiteral("SELECT YETKISI FROM [USER] WHERE KODU = ") + SQLQuote(waiterCode));
    bool ok = false;
    const double d = v.toDouble(&ok);
    // "3.6" rounds to 4. A missing row or a non-numeric value gives 0, which returns 7, as does
    // "0".
    const int level = ok ? int(std::lround(d)) : 0;
    return level == 0 ? 7 : level;
}

Result SignIn(TTillSession &till, const QString &departmentCode, const QString &waiterCode, const QString &password,
              TDDSet &departments, QString *refusal)
{
    // Both emptiness checks run before the attempt counter is touched, so they never count as
    // attempts.
    if (departmentCode.isEmpty())
        return Result::NoDepartment;
    if (waiterCode.isEmpty())
        return Result::NoWaiter;
    // Repeated wrong passwords wait before anything is checked.
    const QString subject = pwattempts::WaiterSubject(waiterCode);
    if (const int wait = pwattempts::Process().WaitSeconds(subject); wait > 0) {
        if (refusal)
            *refusal = pwattempts::WaitText(wait);
        return Result::MustWait;
    }
    WaiterRow waiter;
    if (!CheckWaiterPassword(departments.Connection(), waiterCode, password, &waiter)) {
        pwattempts::Process().Failed(subject, {QStringLiteral("GARSON"), waiterCode});
        return Result::Refused;
    }
    // Success is recorded before the department rule, so a waiter refused for the department is
    // not counted as a failed attempt.
    pwattempts::Process().Succeeded(subject);
    // A case-insensitive substring test: department "1" passes for DEPKODU "12".
    if (WaitersOnlyInTheirDepartment() && !waiter.departments.contains(departmentCode, Qt::CaseInsensitive))
        return Result::Refused;

    // The department must be one the workstation offers.
    QString departmentName;
    bool found = false;
    // An inactive data set or one without KODU leaves found false, which gives InvalidDepartment.
    if (departments.Active()) {
        const int kodu = departments.FindField(QStringLiteral("KODU"));
        const int adi = departments.FindField(QStringLiteral("ADI"));
        for (int r = 0; kodu >= 0 && r < departments.RecordCount(); ++r) {
            if (departments.Value(r, kodu).toString() == departmentCode) {
                found = true;
                // The name is empty when the data set has no ADI field.
                departmentName = adi >= 0 ? departments.Value(r, adi).toString() : QString();
                break;
            }
        }
    }
    if (!found)
        return Result::InvalidDepartment;

    // Session values are written only after every check has passed.
    till.DepartmentCode = departmentCode;
    till.WaiterCode = waiter.code;
    till.SignedInWaiterCode = waiter.code;
    till.DepartmentName = departmentName;
    FSDM->UserCode = waiter.name;
    FSDM->RightsCode = waiter.name;
    // The waiter's changes are audited under the waiter, as a user's are.
    SetAuditUser();
    till.SignedInWaiterName = waiter.name;
    CoreValues.UserLevel = WaiterUserLevel(waiter.code);
    return Result::Accepted;
}

bool FinishSignIn(TFDM &fdm)
{
    if (fdm.Till().TableServiceMode) {
        fdm.CloseBillDataSets();
        return true;
    }
    const QString waiter = fdm.Till().SignedInWaiterCode;
    // Only KISI and GARSONKODU are filled; the result of opening or creating the bill is passed
    // back as it is.
    return fdm.OpenOrCreateTableBill(waiter, [&waiter](TDDSet &bill) {
        bill.SetValue(QStringLiteral("KISI"), 1);
        bill.SetValue(QStringLiteral("GARSONKODU"), waiter);
    });
}

bool DropPasswordOfRetypedWaiter(TDDSet &waiters)
{
    // Only an edit counts: an inserted row keeps the password given with it.
    if (waiters.GetState() != TDDSet::dsEdit)
        return false;
    const QString code = QStringLiteral("GKODU"), name = QStringLiteral("GADI"), password = QStringLiteral("GSIFRE");
    // When any of the three fields is missing, nothing is changed.
    if (waiters.FindField(code) < 0 || waiters.FindField(name) < 0 || waiters.FindField(password) < 0)
        return false;
    const QVariant before = waiters.OldValue(password);
    // When the row had no password, there is nothing to drop.
    if (before.isNull() || before.toString().isEmpty())
        return false;
    // A password given in this very edit is the new waiter's.
    if (waiters.Value(password) != before)
        return false;
    auto typedOver = [&](const QString &field) {
        // The comparison trims blanks, so "Ali " against "Ali" counts as unchanged.
        return waiters.Value(field).toString().trimmed() != waiters.OldValue(field).toString().trimmed();
    };
    if (!typedOver(code) && !typedOver(name))
        return false;
    // Stores a null value, not an empty string.
    waiters.SetValue(password, QVariant());
    return true;
}

QString RetypedWaiterText(const QString &waiterName)
{
    return waiterName + QStringLiteral(": garsonun kodu veya adı değiştirildi; önceki garsonun şifresi silindi. "
                                       "Yeni garsonun şifresini veriniz.");
}

}  // namespace terminallogin
