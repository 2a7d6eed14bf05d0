// Settings that hold secrets.
//
// Two kinds live in CONFIG:
//   - passwords the program checks (the system password "Sistem Şifresi" and
//     the operation passwords of section "Sistem", the X and Z report
//     passwords): stored as salted hashes (Passwords.h) from the moment they
//     are set, whatever sets them (WriteConfig, a data set on CONFIG such as
//     the settings editor); a default read is never stored;
//   - passwords the program sends to a peer (SMTP, SMS and FTP): stored as
//     they are, because they must be read back.
// The value of either kind never reaches an audit row, the error log or a
// grid cell: the settings editor shows "****" and lets a new value be typed.
// A stored value that is a password hash counts as a secret too, so an
// operation password named by no list here still stays hidden.
#pragma once

#include <QString>

namespace secretsettings {

enum class Kind {
    None,       // an ordinary setting
    Checked,    // a password the program checks: kept as a hash
    Sent,       // a password sent to a peer: kept readable, never shown
};

Kind KindOf(const QString &section, const QString &key);

// True when the setting's value must not be shown or logged: its kind is not
// None, or the value is a password hash.
bool IsSecret(const QString &section, const QString &key, const QString &value = QString());

// The value a write stores: for a checked password that is neither empty (no
// password) nor a hash already, its hash; otherwise the value as given. A
// setting whose `previous` value was a hash is a checked password too.
QString StoredValue(const QString &section, const QString &key, const QString &value,
                    const QString &previous = QString());

// Names one more operation password of section "Sistem" (AskOperationPassword
// names every one it asks), so it is hashed and hidden like the listed ones.
void AddOperationName(const QString &name);

}  // namespace secretsettings
