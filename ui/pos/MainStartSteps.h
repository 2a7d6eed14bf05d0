// The data steps of the main window's start, apart from the window: the
// one-time schema step, the test-open of the bill tables (with the structure
// repair offered), the sample waiters of an empty waiter table and the first
// waiter taken when nobody signs in. Each is handed the bill data module (and
// the connection where it writes); the window runs them in its show handler
// in the order of the show.
#pragma once

class TFDM;
class TRivuvezDB;

namespace mainstart {

// The one-time schema step (the delivery-run table, see SchemaSteps.h); a
// failure is reported and the show goes on. Nothing without a connection.
void RunOneTimeSchemaStep(TRivuvezDB *db);

// The bill, line and table tables opened for one row each; one that does not
// open offers its structure repair ("... Table Açılamadı, Yapısı Kontrol
// Edilip Versiyon Düzeltilsin mi ?"); a bill table that does not open also has
// the archive's structure repaired. The data sets are left closed, the bill
// set on its table again.
void TestOpenBillTables(TFDM &fdm);

// The sample waiters "01 ALI" and "02 VELI" (password 738) written unless
// present (two workstations starting on an empty table leave them once); the
// module's lookups read again.
void InsertSampleWaiters(TFDM &fdm, TRivuvezDB &db);

// The waiter table's first waiter becomes the current one (none on an empty
// table or an empty code).
void TakeFirstWaiter(TFDM &fdm);

// The waiter table is read; an empty one gets the sample waiters.
void EnsureWaiters(TFDM &fdm, TRivuvezDB *db);

}   // namespace mainstart
