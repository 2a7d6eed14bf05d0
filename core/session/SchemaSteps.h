// The one-time schema steps a workstation runs as it starts: each is done once
// per database and marked so in the settings.
#pragma once

#include <QString>

class TRivuvezDB;

namespace schema {

// The delivery-run table (SIPDAGITIM) is part of the schema: it is made (as
// the catalogue declares it) only when the database lacks it, and the step
// counts as done ("Sistem" / "33082007 tarihli guncelleme yapildi" = "1") once
// the table is there. False with `error` when making the table failed.
bool RunDeliveryRunTableStep(TRivuvezDB &db, QString *error);

}  // namespace schema
