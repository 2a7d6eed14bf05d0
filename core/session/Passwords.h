// Salted, slow password hashes for user, waiter and operation passwords.
#pragma once

#include <QString>

// "pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64 parts).
QString HashPassword(const QString &plain);
// The iteration counts this program writes and reads: it writes the first;
// the rest of the range leaves room for a later version that raises it.
constexpr int kLeastHashIterations = 60000;
constexpr int kMostHashIterations = 600000;
// True when `plain` matches `stored`. A stored value that is not a hash is an
// old clear-text password and is compared as it stands; `wasClear` tells the
// caller to replace it by a hash. A hash whose iteration count lies outside
// the program's range is a wrong hash: it matches nothing and is never run,
// so a count written by hand cannot make an entry hang.
bool VerifyPassword(const QString &plain, const QString &stored, bool *wasClear = nullptr);
bool IsPasswordHash(const QString &stored);
