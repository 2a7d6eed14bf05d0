// The text report engine.
//
// A text template (".RPF", ".Lst", ".Rpf", ".RPR", ".SBL" under "Tsr\") shows a
// printout as it will look, with bracketed slots where values go:
//
//   - a line with fifteen ">" in a row is a query marker: it and the next line
//     (an SQL statement) are removed, and the statement's result becomes the
//     lines data set;
//   - a line holding "{" and "}" is a body line: it is printed once per record
//     of the lines data set, with group and subgroup sections and totals; the
//     two lines above it are the page header pair that the raw printer repeats;
//   - every other line is a header or footer line filled once from the header
//     data set; "<027015>" on such a line is printer bytes (three decimal
//     digits each).
//
// A slot "[...]" is as wide as it is written; its value is cut or padded to
// that width. Its second character may be a mark ("$", "€", ">", "~N", ":",
// "%" in headers; "^", "_", "$", "€", "+", "~N", ">", "|N", ":" in the body),
// its third "#" (row number) or "&" (formula). "*M" and "/M" scale by a
// million; ":x" after a name is a hint for the query dialog; ".n" is the field
// at position n. "é" (the Windows-1254 byte 0xE9) in a body line splits every
// printed row in two at that place; two digits after "}" followed by at least
// one more character give a minimum row count.
//
// Numbers are written with "." between thousands and "," before decimals,
// rounded half away from zero (ReportNumber.h). Currency fields (amounts and
// prices: BIRIMFIYAT, TUTAR, TOPLAM, BORC ...) get 2 decimals, also in their
// totals, where the slot's mark names none ("+", ">", no mark); "$", "~N" and
// "|N" keep their own.
//
// Printer bytes stand in the lines as characters: 0..127 as themselves,
// 128..255 as U+F780..U+F7FF (RawPrinterByte), so that the raw printer sends
// them unchanged instead of converting them to its code page.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class TDDSet;
class TRivuvezDB;

// The character that stands for a printer byte in a report line.
QChar RawPrinterByte(int byte);
// The byte a character stands for when it is a printer byte (-1 otherwise).
int RawPrinterByteOf(QChar c);

// Decodes printer codes "027015" (blanks ignored; the last group may be
// shorter) into printer-byte characters. Stops at a group that is not a byte
// value; `ok` is then false and the bytes before it are returned.
QString DecodePrinterCodes(const QString &codes, bool *ok);

// The text shown for a code that is not three-digit decimals.
QString BadPrinterCodeMessage();   // "Yazıcı Komutları Hatalı; Formatı <027015> Şeklinde Olmalı"

// What the engine reads from the rest of the program. FromProgram() takes the
// process-wide values and the workstation settings, and the name of the
// database `db` works on for the report heading (without a connection, the
// process's database name); tests build their own.
struct TemplateContext {
    std::function<QDate()> businessDate;       // "BUGUN" (ProgramDate)
    std::function<QDateTime()> now;            // "GTARIH", "BUSAAT"
    std::function<QString()> reportHeading;    // "RIVUVEZ": Rapor Baslik / database name
    QString userCode;                          // "PYETKILI"
    QString firmName;                          // "UNVAN1"
    QString title2;                            // "UNVAN2"
    QString conditionText;                     // ReportConditionText
    QString whereCondition;                    // the query dialog's WHERE condition
    bool ledgerBalanceByDifference = false;
    bool billKeepAtTableMode = false;          // the bill printing's bill-keeping mode: lines of a bill
                                               // printed before print as empty lines (FromProgram: off)
    bool boldByFontField = false;              // Printer / "FONT Alanina Göre Koyu Yaz"
    int boldByte = 71;                         // Printer / "Dos Çıktısında Koyu Yazı Modu"
    int boldOffByte = 72;                      // Printer / "Dos Çıktısında Koyu Yazı Modu İptali"
    bool writeListedCount = true;              // Rapor Ciktisi / "Listelenen Kismi Yazsin"

    static TemplateContext FromProgram(const TRivuvezDB *db);
};

enum class ExpandStatus {
    Done,        // the lines are ready
    Abandoned,   // the user stopped it at a missing field: nothing is printed, no message
    Failed       // an error ended it (see `error`; empty when it was shown already)
};

struct TExpandedReport {
    ExpandStatus status = ExpandStatus::Done;
    QString error;
    QStringList lines;
    QString pageHeader1, pageHeader2;
    // The lines data set after the call: the template's own query when it has
    // one (the shared report data set `q`), else the one given.
    TDDSet *linesDataSet = nullptr;
};

// Loads "Tsr\" + reportName under the program folder and expands it. The data
// sets are left on their first record. Without a context, the program's
// (FromProgram) on the connection of the data set the report reads, with the
// caller's bill-keeping mode (`billKeepAtTableMode`). Also keeps the page header pair for
// LastPageHeader(). A template query runs only when the template lies in one
// of the program's report folders ("Tsr\", "Rpr\", "RprSS\", "RprX\", "RPRTSR\").
TExpandedReport ExpandTextTemplate(const QString &reportName, TDDSet *header, TDDSet *lines,
                                   bool billKeepAtTableMode = false);
TExpandedReport ExpandTextTemplate(const QString &reportName, TDDSet *header, TDDSet *lines,
                                   const TemplateContext &context);

// The same over template lines already in memory (no file, so no query runs).
TExpandedReport ExpandTemplateLines(const QString &reportName, const QStringList &templateLines, TDDSet *header,
                                    TDDSet *lines, const TemplateContext &context);

// The file a report name loads ("Tsr\" + name under the program folder).
QString TemplatePath(const QString &reportName);
// The error text of a missing template: the path, a blank and the translated
// "Form Dosyasi Bulunamadi".
QString MissingTemplateMessage(const QString &reportName);
// True when the file lies in one of the program's report folders.
bool IsInReportFolder(const QString &path);

// The page header pair of the last expansion (for the raw printer and the viewer).
void LastPageHeader(QString *line1, QString *line2);
void SetLastPageHeader(const QString &line1, const QString &line2);
