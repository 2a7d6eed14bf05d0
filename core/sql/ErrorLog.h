// The error log "Errors\ErrorLog.Txt" of the program folder: an INI file whose
// section is the date (short date format) and whose key is the time + " : " +
// the user's code; the value is the message on one line.
//
// Every message keeps its own entry: a second message under a key already used
// (the same second, the same user) gets the key with " (2)", " (3)" ... after
// it, and writers in several processes take turns (IniFile::AppendEntry).
// When the file cannot be written it is renamed to "Errors\" + date +
// "ErrorLog.Txt" and the message goes into a new file. Writing never stops the
// caller. Every entry is also logged under zivo.errorlog (SqlLog.h) as
// "date time : user | message".
#pragma once

#include "core/base/Clock.h"

#include <QDateTime>
#include <QString>

namespace errorlog {

// Writes one entry at `when`. False when it could not be written anywhere.
bool Write(const QString &user, const QString &message, const QDateTime &when = zclock::Now());

// Whether the technical details of database errors (the engine's own text,
// its error code and the statement) are written too. The setting "Error
// Handling"/"Error Mesajlarini Kaydet" switches it with the error messages;
// on until start-up has read it.
void SetDetailsEnabled(bool on);
bool DetailsEnabled();

}  // namespace errorlog
