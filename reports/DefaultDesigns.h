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
// and courier).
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
