// Report designs on paper: a prepared report printed on a CUPS printer (or a
// PDF file chosen in the print dialog) through Qt's printing.
//
// The printer is the one named (the design's own printer), else the system's
// default printer; the print dialog, when asked, lets the user change it and
// choose the pages. Each page is printed at its own paper size.
#pragma once

#include "reports/Fr3Engine.h"

#include <QList>
#include <QString>
#include <functional>

class QPrinter;
class QWidget;

// The print dialog; tests install their own. False on cancel.
extern std::function<bool(QPrinter &printer, QWidget *parent)> ReportPrintDialog;

// Prints pages (0-based; empty: all); false with a Turkish message in `error`
// (empty when the user cancelled the dialog).
bool PrintReportPages(const fr3::PreparedReport &report, const QString &printerName, bool dialog,
                      const QList<int> &pages, const QString &caption, QString *error, QWidget *parent = nullptr);

// Paints the pages on a printer that is set up.
bool PaintReportOnPrinter(QPrinter &printer, const fr3::PreparedReport &report, const QList<int> &pages, QString *error);
