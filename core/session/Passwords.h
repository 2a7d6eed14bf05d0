// Salted, slow password hashes for user, waiter and operation passwords.
#pragma once

#include <QString>

// "pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64 parts).
QString HashPassword(const QString &plain);
// True when `plain` matches `stored`. A stored value that is not a hash is an
// old clear-text password and is compared as it stands; `wasClear` tells the
// caller to replace it by a hash.
bool VerifyPassword(const QString &plain, const QString &stored, bool *wasClear = nullptr);
bool IsPasswordHash(const QString &stored);
