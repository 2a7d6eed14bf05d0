// The empty bills a fast-sale counter leaves behind: each waiter's standing
// bill is opened after every sale and stays empty until the next one. When
// the setting "Cikarken Bos Adisyonlari Sil" is on, the main window deletes
// its department's empty bills as it closes; the Z report passes over the
// counter's empty standing bills and clears them with the day.
#pragma once

#include <QString>

namespace emptybills {

// True when the department sells at the counter (fast sale) instead of at
// tables: Adisyon/"Departmanlarda Secilen(0)/ZIVO(1)/KUVA(2)/ Aktif" other
// than "0" and "1", or "0" with "<department> Nolu Departmanda ZIVO Aktif"
// at "0".
bool CounterDepartment(const QString &department);

// True when the closing window deletes its department's empty bills: fast
// sale (not table service) with the setting on.
bool DeleteOnClose(bool tableService);

// The condition on ADISYON (" AND ..." terms) of a bill that holds no line
// and no payment part: put into the statement that deletes, so a line or a
// payment another workstation wrote before it keeps its bill.
QString EmptyCondition();

// The statement that deletes the department's bills that hold no line and no
// payment part. One statement, so a line written meanwhile by another
// workstation keeps its bill; a bill that carried money is never deleted.
QString DeleteStatement(const QString &department);

// Runs it on the shared connection with a LOG row ("BOS ADISYON SIL": how
// many and which bills) in the same transaction, when any went; a failure
// raises SqlError and deletes nothing.
void Delete(const QString &department);

}  // namespace emptybills
