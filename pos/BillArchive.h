// The bill list of the archive window ("Adisyon Listesi"): where its bills and
// lines come from for each choice, the sum of a bill's lines, and the deletion
// of a bill behind the system password.
//
// A bill listed through the views of all bills (TUMADS, TUMADSSTR) lives in
// the day's tables or in the archive; its deletion removes the bill row and
// its lines from the tables that hold them (never through a view) in one
// transaction, so a failure half-way leaves all of it in place. Nothing that
// the bill's posting did elsewhere (stock, customer accounts) is reversed.
// Each deletion writes a LOG row (operation "ARSIV ADISYON SIL") in its
// transaction, and an entry of the action log "ADISYON.ACT".
#pragma once

#include <QString>

class TRivuvezDB;

namespace billarchive {

enum class Source {
    OpenOnly,        // "Sadece Açık": ADISYON without the closed bills ("Z...")
    OpenAndDay,      // "Açık+Günlük": every row of ADISYON
    DayAndArchive,   // "Günlük+Arşiv": the views TUMADS and TUMADSSTR
    Archive          // the archive tables FISARSIV and FSSTRARV (the card window)
};

QStringList SourceCaptions();   // the captions of the first three choices
QString BillTable(Source s);
QString LineTable(Source s);
// The bill list's statement (only the bill `onlyBill` when it is not 0) and
// the lines of one bill (with TUTAR = ADET × BIRIMFIYAT and the product's
// name).
QString BillsStatement(Source s, int onlyBill = 0);
QString LinesStatement(Source s, int bill);
// The sum of the bill's line amounts (ADET × BIRIMFIYAT), in cents.
double BillLinesTotal(Source s, int bill);

// "Adisyon Silinmedi!"
QString NotDeletedText();
// "Adisyon Bulunamadı": a card movement's bill that is not in the archive.
QString BillNotFoundText();
// True when the bill is in the source's bill table.
bool BillExists(Source s, int bill);
// Asks the system password; refused, returns NotDeletedText() and deletes
// nothing. Otherwise deletes the bill and its lines on `db` in one transaction
// and returns an empty text, or the failure's text with everything left in
// place (TRivuvezDB::NoConnectionText() without a connection).
QString DeleteBill(TRivuvezDB *db, int bill);

}  // namespace billarchive
