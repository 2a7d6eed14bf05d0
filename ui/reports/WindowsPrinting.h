// Page printing of a text report through Qt's printing: a CUPS printer or a
// PDF file, chosen in the printer setup dialog.
//
// The report is written line by line in one font, like on a line printer:
//
//   - the lines above the first dash line (blanks and "-" only) print bold; the
//     dash line and the line above it become the page heading;
//   - once a heading is known, every P-th line (counted from the first line of
//     the report) ends a page with " ___________" and " Sayfa : n", and the
//     next page starts with three empty lines and the heading; from then on P
//     is 3 lines shorter, so the pages are not all of one length;
//   - a totals line under a rule of "=" prints bold;
//   - the last page gets its footer after enough empty lines.
//
// A report without a dash line prints without page numbers and heading; its
// pages end where the paper ends.
//
// Settings (workstation settings, section "Printer"):
//
// | key                                             | default        | meaning |
// |-------------------------------------------------|----------------|---------|
// | "Windows Çıktısında Satır Sayısı"               | "75"           | lines per page P (the viewer's ESS) |
// | "Windows Çıktısındaki Font Büyüklüğü"           | "9"            | font size (the viewer's EFB) |
// | "Windows Çıktısındaki Font Adı"                 | "Courier New"  | font |
// | "Windows Çıktısında Yatay Baskıya Geçiş Sınırı" | "105"          | report width above which landscape is offered |
// | "Font Genişliğini Sabitle"                      | "1"            | "1": fixed-pitch font |
// | "Rich Editten Direk Yazdır"                     | "0"            | "1": print the viewer's text as it stands (no paging rules) |
#pragma once

#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QWidget;

struct TWinPrintSettings {
    QString linesPerPage = QStringLiteral("75");   // as typed (ESS); not a number: 75
    QString fontSize = QStringLiteral("9");        // as typed (EFB); not a number: 9
    QString fontName = QStringLiteral("Courier New");
    int landscapeLimit = 105;
    bool fixedPitch = true;
    bool printRichEdit = false;

    // The settings above (lines per page and font size from the settings too).
    static TWinPrintSettings Read();
    int FontPointSize() const;
};

// One line written to the page.
struct TWinPrintLine {
    QString text;
    bool bold = false;
    bool formFeed = false;   // the page ends after this line
    bool operator==(const TWinPrintLine &o) const
    {
        return text == o.text && bold == o.bold && formFeed == o.formFeed;
    }
};

// P: the lines per page as typed (75 when not a positive number); in landscape
// P × 210 / 297.
int PageLength(const QString &linesPerPage, bool landscape);

// The width of a report: the longest of its first 16 lines.
int ReportWidth(const QStringList &lines);

// Offers landscape for a report wider than the limit printed in portrait, and
// portrait for a narrower one in landscape with a font below 10 (Yes/No/Cancel;
// Yes switches). Returns the orientation to print in.
QPageLayout::Orientation ChooseOrientation(const QStringList &lines, QPageLayout::Orientation current,
                                           const TWinPrintSettings &settings);

// The lines as they go to the page (headings, page ends, bold) for a page
// length P.
QList<TWinPrintLine> LayOutWindowsPrint(const QStringList &lines, int pageLength);

// Prints the laid-out lines on an open printer in the settings' font. Printer
// bytes and control characters of the raw printer are left out. False (with
// the error shown) when the printer cannot be opened.
bool PrintTextOnWindowsPrinter(QPrinter &printer, const QStringList &lines, const TWinPrintSettings &settings);

// The program's page printer: its choice of printer, paper and orientation is
// kept from one print to the next while the program runs.
QPrinter &SharedPrinter();

// The printer setup dialog: printer (or PDF file), paper and orientation. False
// on cancel. Tests install their own.
extern std::function<bool(QPrinter &printer, QWidget *parent)> PrinterSetupDialog;
bool ShowPrinterSetup(QPrinter &printer, QWidget *parent);
