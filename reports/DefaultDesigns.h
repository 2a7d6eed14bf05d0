// The report designs the program ships (under templates/FR3, built in): the
// bill "ADISYON.FR3", the parts of a long bill ("ADISYONP1.FR3",
// "ADISYONP2.FR3" ... share one design, and "ADISYONPSON.FR3"), the
// invoices "MVFatura.FR3" and "AdsFatura.FR3" and the kitchen order
// "SIPARIS.FR3" read the bill (frDB) and its lines (frDB2) with the product
// names (URUNADI) the bill data module gives its lines; the restaurant
// reservation list "RestRezList.FR3" reads the reservations (frDB).
//
// The user reports the program ships (under templates/Rpr, put into "Rpr\"
// by RunUserReport when missing): the restaurant reservation reports
// "RestRezList.RPR", "GnlkRestTop.RPR" and "RestVerAnalizi.RPR", and the
// delivery-run reports "SIPDAG001.RPR" (the day's runs with their bills),
// "SIPDAG002.RPR" (runs between dates) and "SIPDAG003.RPR" (totals per day
// and courier); the reports of the point-of-sale's "Raporlar" menu (the
// general report "MVXRap.RPR", sales by hour "GUNLUKSAATSATIS.RPR", by
// cashier "GUNLUKKASSATIS.RPR", by day and hour "SAATLIKSATISGUN.RPR",
// products by hour "SAATLIKSATIS.RPR", open bills "MVAAL.RPR", the day's
// bills "MVGAL.RPR", older bills "MVETAL.RPR", revenue by department
// "MVGDG.RPR" and for older days "MVEGADG.RPR", waiters "MVGarson.RPR",
// waiters' sales by product group for their bonus "MVGPA.RPR", captain
// orders "MVKOT.RPR", payments "MVXTahs.RPR", products "MVXUrunSat.RPR",
// department sales by product group "MVXDept.RPR", customer balances
// "MVCariBA.RPR"); the card window's detailed bill list "MVACAL.RPR" and its
// till reports: the till book between dates "PGKASA101.Rpr", the day's till
// totals by payment way "PGKASA102.Rpr" (as the window's totals grid), the
// day's till book "PGKASA103.Rpr", the active and the returned cards with
// their remaining credit "PGKASA104.Rpr", "PGKASA105.Rpr".
//
// The day's reports read the open day (ADISYON, which the Z report empties
// into the archive); the reports of older days read the day and the archive
// together (TUMADS, TUMADSSTR) and show TARIH as a date, so that the query
// dialog asks for its range. Revenue is the closed ("Z" + table) sale bills.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The names of the shipped designs and user reports.
QStringList DefaultDesignNames();
QStringList DefaultUserReportNames();
// The shipped design or user report for a name (letter case ignored); empty
// when the program ships none.
QByteArray DefaultDesign(const QString &name);
// Writes the shipped design of that name to `path` when the file does not
// exist; true when it did so. An existing design is never replaced.
bool EnsureDefaultDesign(const QString &name, const QString &path);
// Writes every shipped user report missing from "Rpr\" of the program folder
// (an existing one, whatever its letter case, is kept) and returns the names
// written; names that could not be written are added to `failed`.
QStringList EnsureDefaultUserReports(QStringList *failed = nullptr);
