// Wrong password entries and the slow-down they impose.
//
// Every password entry of the program (the back-office sign-in, the waiter's
// sign-in and code check, the operation, system, X and Z report passwords)
// counts its failures here. The count lives in the database (GIRISHATA), one
// row per workstation and subject (what was asked), so a restart of the
// program does not clear it; it grows with one atomic statement, so two
// processes of one workstation never lose a failure. From the third failure
// in a row the next entry must wait 1, 2, 4 ... seconds, at most
// kLongestWaitSeconds; an entry inside the wait is refused without being
// checked, a right one too. A right entry clears the count. Each failure
// writes a LOG row (subject and count, never what was typed).
//
// The time is the program clock (core/base/Clock.h) in milliseconds since 1970,
// or a clock the caller gives, so tests move a clock instead of sleeping.
#pragma once

#include <QString>

#include <functional>

namespace pwattempts {

constexpr int kLongestWaitSeconds = 300;

// The wait after `failures` failures in a row, in seconds.
int DelayAfter(int failures);

// The refusal while a subject must wait.
QString WaitText(int seconds);

// Subjects.
QString UserSubject(const QString &userCode);      // the back-office sign-in
QString WaiterSubject(const QString &waiterCode);  // the waiter's sign-in
QString WaiterCodeSubject(const QString &currentWaiterCode);  // the waiter code check
QString SettingSubject(const QString &section, const QString &key);  // a password setting

// What a LOG row of a failure names: its table and record.
struct LogTarget {
    QString table;
    QString record;
};

class Counter
{
public:
    // `clockMs`: milliseconds since 1970; empty: the program clock.
    explicit Counter(std::function<qint64()> clockMs = {});

    // Seconds this workstation must still wait before `subject` may be tried
    // (0: now), never more than the wait's own length. A last failure stored
    // ahead of the clock counts as now and is stored as now. A count that
    // cannot be read is written to the error log and imposes no wait (the
    // entry's own check reads the same database).
    int WaitSeconds(const QString &subject) const;
    int Failures(const QString &subject) const;
    // Counts one failure and writes its LOG row. Returns the new count (0
    // when it could not be stored: told in the error log).
    int Failed(const QString &subject, const LogTarget &log);
    // A right entry: the count is cleared.
    void Succeeded(const QString &subject);

private:
    qint64 now() const;
    // Stores `at` as the last failure when the stored one is later.
    static void RestartAt(const QString &subject, qint64 at);
    std::function<qint64()> m_clock;
};

// The counter on the program clock.
Counter &Process();

}  // namespace pwattempts
