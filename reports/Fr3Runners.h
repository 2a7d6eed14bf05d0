// The report runners: a design file loaded, the caller's data sets bound to
// it, the standard objects filled (logo, titles, query conditions, report
// title, signer), then shown, printed or designed; and the user reports of
// the text engine through the report query dialog.
//
// | runner             | folder | question (level 6 and above)  | missing design            |
// |--------------------|--------|-------------------------------|---------------------------|
// | RunFR2Report       | FRF\   | unless printing               | empty design, designer    |
// | RunFR2DetailReport | FRF\   | always (14 previews too)      | asked first               |
// | RunFR3DetailReport | FR3\   | unless the query dialog is open | asked first             |
// | RunFR3Report       | FR3\   | unless printing               | empty design, designer    |
// | PrintFR3Document   | FR3\   | never                         | empty design, designer    |
//
// The older binary designs cannot be read: every runner reads its design as
// XML from its folder (an old ".FRF" name included) on the same engine.
//
// Before anything, when Raporlar / "Menudeki Raporlar Liste Yetkisi Ile
// Sinirli" is "1", the report needs the list right on its name: report name +
// " raporunu almaya yetkili degilsiniz.". The question TFRSor answers 11 show,
// 12 cancel (nothing happens), 13 design (the operation password "FR Rapor
// Tasarım", else "Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."), 14
// print (through the print dialog).
//
// A missing design: the program's own default of that name is put in place
// when it ships one (the bill, invoice and order designs); otherwise only a
// user who may design (level 6 and above, and the password "FR Rapor
// Tasarım") gets an empty design in the designer; everybody else is told the
// file is missing and nothing is created.
//
// PrintFR3Document prints bill and invoice documents without a question and
// without the print dialog, on the design's own printer (the default one when
// it names none); Adisyon / "Once Ekranda Goster" = "1" shows them instead.
// With the page-by-page flag, an "ADISYON.FR3" or "ADSFATURA.FR3" of several
// pages is printed one page at a time after "n/m sayfayı takınız.".
//
// The logo is "LOGO\LOGO.JPG"; RunFR2Report takes "LOGO\LOGO" + the branch +
// ".JPG" instead when it is there, the branch (eSUBEID) of the connection its
// first data set reads on.
//
// Scripts inside designs are not run; the preview and the designer say so,
// and a direct print notes it in the error log.
//
// Refusals and failures are shown to the user; the runners give false when
// nothing was shown or printed.
#pragma once

#include <QList>
#include <QString>

class TDDSet;
class TFFastReport3;
namespace fr3 {
class PreparedReport;
}

// The answers of TFRSor.
enum RunnerChoice { RunnerShow = 11, RunnerCancel = 12, RunnerDesign = 13, RunnerPrint = 14 };

bool RunFR2Report(const QString &reportName, const QList<TDDSet *> &dataSets, bool print);
bool RunFR2DetailReport(const QString &reportName, TDDSet *master);
bool RunFR3DetailReport(const QString &reportName, TDDSet *master);
bool RunFR3Report(const QString &reportName, const QList<TDDSet *> &dataSets, bool print);
bool PrintFR3Document(const QString &reportName, const QList<TDDSet *> &dataSets, bool pageByPage);
// The user report "Rpr\" + name through the report query dialog, with its
// statements traced (SqlTraceActive) while the dialog is open.
void RunUserReport(const QString &reportName);

// The path of a design under a folder of the program ("FR3\", "FRF\"); empty
// when the name would leave the folder.
QString DesignPath(const QString &folder, const QString &reportName);
// The report chooser's preparation (TFRaporSec.PrepareReport): the design
// loaded into the host and its objects "LOGO", "Unvan1", "Unvan2",
// "Kosullar" and "Baslik" filled. False (with the message) when it cannot be
// loaded.
bool LoadChosenDesign(TFFastReport3 &host, const QString &path, QString *error);
