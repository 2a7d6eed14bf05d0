// Named counters in SAYACLAR: record keys, bill keys, bill and receipt
// numbers, customer and till numbers, stock voucher numbers.
//
// A number is drawn with one atomic statement (UPDATE ... RETURNING; the first
// draw of a name inserts its row with INSERT ... ON CONFLICT), so no two
// workstations ever receive the same number. On the file engine the draw runs
// inside BEGIN IMMEDIATE. A failure reaches the caller as SqlError; no number
// is made up.
#pragma once

#include <QString>
#include <functional>

class TRivuvezDB;

// The next number of a named counter on the main connection. Throws SqlError.
int NextCounter(const QString &name);

// Puts a counter above the highest key in use in two tables: 100 above the
// larger maximum, never below its current value. The status bar tells the
// outcome; false on failure.
bool RepairCounter(const QString &name, const QString &keyField, const QString &otherTable,
                   const QString &otherKeyField);

namespace counters {

// The draw itself, on a given connection. `firstNumber` gives the number to
// hand out when the counter has no row yet (1 when not given); it is asked
// only then. Throws SqlError with the counter message.
int Draw(TRivuvezDB &db, const QString &name, const std::function<int()> &firstNumber = {});

// The next key of a table: its counter, or on first use one above the
// table's highest key in `keyField`.
int DrawKey(TRivuvezDB &db, const QString &table, const QString &keyField);

// The error text of a failed draw.
QString DrawErrorText(const QString &message);

}  // namespace counters
