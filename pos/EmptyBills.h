// The empty bills a fast-sale workstation leaves behind: bills opened and never
// used. When the setting "Cikarken Bos Adisyonlari Sil" is on, the main window
// deletes its department's empty bills as it closes.
#pragma once

#include <QString>

namespace emptybills {

// True when the closing window deletes its department's empty bills: fast
// sale (not table service) with the setting on.
bool DeleteOnClose(bool tableService);

// The statement that deletes the department's bills that hold no line and no
// payment part. One statement, so a line written meanwhile by another
// workstation keeps its bill; a bill that carried money is never deleted.
QString DeleteStatement(const QString &department);

// Runs it on the shared connection with a LOG row ("BOS ADISYON SIL": how
// many and which bills) in the same transaction, when any went; a failure is
// shown and deletes nothing.
void Delete(const QString &department);

}  // namespace emptybills
