// What the delivery-run window ("Sipariş Dağıtım") and the open-bill list
// change on a courier's run, each in one transaction that locks and reads
// again the stored rows it depends on:
//   - a bill given to a run: the run must still be there and the bill still
//     open and on no other run; a bill already on the run stays as it is;
//   - a bill taken off a run: only while it is still on that run;
//   - the run's total ("Hesapla"): the run read again under its lock, the
//     sum of its bills as stored, open or moved to the archive by the day close;
//   - the return ("Dönüş" on the list): the run read again under its lock,
//     refused when another workstation returned it meanwhile.
// A refusal says what another workstation did; nothing is half-written.
#pragma once

#include "core/base/Clock.h"

#include <QString>
#include <QTime>

class TDDSet;
class TRivuvezDB;

namespace delivery {

QString BillGoneText();          // the bill was closed or deleted meanwhile
QString BillOnOtherRunText();    // the bill went to another run meanwhile
QString BillNotOnRunText();      // the bill left the run meanwhile
QString RunGoneText();           // the run was deleted meanwhile
QString RunReturnedText();       // the run came back meanwhile
QString BillAddedText();         // "Eklendi"

// Each change below runs in one transaction against the stored rows. A
// refusal (what another workstation did meanwhile, the texts above) raises
// SqlError with its text only, a failed statement SqlError with the
// statement; nothing is written then, and the window reports it. (A bill or
// run key of 0 finds no row: the bill or the run is gone.) The bill and run
// changes run on the connection they are given, the run's on the one its data
// set reads from.

// The bill given to the run.
void GiveBillToRun(TRivuvezDB &db, int billKey, int runKey);
// The bill taken off the run.
void TakeBillOffRun(TRivuvezDB &db, int billKey, int runKey);
// "Hesapla" on the current run of `runs` (browse or edit): the run read again
// under its lock, TOPLAM := the sum of its bills, posted. True when posted;
// a refusal cancels the run's edit.
bool RecalculateRun(TDDSet &runs);
// "Dönüş" on the list: the current run, when it has no return time, gets
// `now` and is posted (the run's save rules apply: the end kilometres must be
// there). True when posted or when it already had a return time; a refusal or
// failure cancels the run's edit.
bool ReturnRun(TDDSet &runs, const QTime &now = zclock::TimeOfDay());

// The delivery-run reports of the window's "Raporlar" menu.
QString DailyRunsReport();       // "SIPDAG001.rpr"
QString RunsBetweenDatesReport();  // "SIPDAG002.rpr"
QString RunTotalsReport();       // "SIPDAG003.rpr"

}  // namespace delivery
