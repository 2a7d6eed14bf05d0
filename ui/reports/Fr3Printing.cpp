/*
 * Prints a prepared report's pages through QPrinter. PrintReportPages checks the page list and
 * picks the printer. It runs the replaceable dialog, which may narrow the pages. When the printer
 * cannot make copies itself, it repeats the list once per copy. PaintReportOnPrinter then paints
 * each page at its own paper size, with one font cache shared across the pages.
 */
#include "ui/reports/Fr3Printing.h"

#include "reports/Fr3Paint.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

// Offers a page range but no current-page choice; PrintReportPages reads the chosen range back
// from the printer.
std::function<bool(QPrinter &printer, QWidget *parent)> ReportPrintDialog = [](QPrinter &printer, QWidget *parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
};

namespace {

QPageSize PageSizeOf(const fr3::PreparedPage &page)
{
    // ExactMatch keeps the design's millimetre size instead of snapping it to the nearest standard
    // paper.
    return QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

}  // namespace

bool PaintReportOnPrinter(QPrinter &printer, const fr3::PreparedReport &report, const QList<int> &pages, QString *error)
{
    if (pages.isEmpty()) {
        if (error)
            *error = QStringLiteral("Yazdırılacak sayfa yok.");
        return false;
    }
    printer.setFullPage(true);
    printer.setPageOrientation(QPageLayout::Portrait);
    // The first page's size must be set before begin(); later pages change size just before
    // newPage().
    printer.setPageSize(PageSizeOf(report.pages.at(pages.first())));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("Yazıcı açılamadı: ") + printer.printerName();
        return false;
    }
    // Pages are painted in units of 96 per inch: at 1200 dpi the scale is 12.5, so 96 units span
    // one printed inch.
    const double scale = double(printer.resolution()) / 96.0;
    fr3::PageFonts fonts;
    for (int k = 0; k < pages.size(); ++k) {
        if (k > 0) {
            printer.setPageSize(PageSizeOf(report.pages.at(pages.at(k))));
            if (!printer.newPage()) {
                painter.end();
                if (error)
                    *error = QStringLiteral("Yazıcıya yeni sayfa gönderilemedi.");
                return false;
            }
        }
        painter.save();
        painter.scale(scale, scale);
        fr3::PaintPage(painter, report, pages.at(k), fonts);
        painter.restore();
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("Yazdırma tamamlanamadı.");
        return false;
    }
    return true;
}

bool PrintReportPages(const fr3::PreparedReport &report, const QString &printerName, bool dialog,
                      const QList<int> &pages, const QString &caption, QString *error, QWidget *parent)
{
    if (error)
        error->clear();
    QList<int> list = pages;
    // An empty list means every page, 0 to PageCount()-1.
    if (list.isEmpty())
        for (int i = 0; i < report.PageCount(); ++i)
            list << i;
    for (int i : list)
        if (i < 0 || i >= report.PageCount()) {
            if (error)
                *error = QStringLiteral("Raporda %1. sayfa yok.").arg(i + 1);
            return false;
        }
    // Still empty only when the report itself has no pages.
    if (list.isEmpty()) {
        if (error)
            *error = QStringLiteral("Raporda yazdırılacak sayfa yok.");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(caption);
    const QString name = printerName.trimmed();
    // A blank name or "Default", in any case, means the system's default printer.
    const bool named = !name.isEmpty() && name.compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0;
    if (named) {
        // An unknown name fails when there is no dialog; with the dialog, the name is not applied
        // and the user picks a printer there.
        if (!QPrinterInfo::availablePrinterNames().contains(name)) {
            if (!dialog) {
                if (error)
                    *error = QStringLiteral("Yazıcı bulunamadı: ") + name;
                return false;
            }
        } else {
            printer.setPrinterName(name);
        }
    } else if (QPrinterInfo::defaultPrinter().isNull() && !dialog) {
        if (error)
            *error = QStringLiteral("Tanımlı bir varsayılan yazıcı yok.");
        return false;
    }
    if (dialog) {
        printer.setFromTo(1, report.PageCount());
        // No dialog installed, or the dialog cancelled, returns false with error left empty.
        if (!ReportPrintDialog || !ReportPrintDialog(printer, parent))
            return false;
        // The dialog's range is 1-based: from 2 to 3 keeps list entries 1 and 2. A fromPage of 0
        // keeps the whole list.
        if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            QList<int> chosen;
            for (int i : list)
                if (i + 1 >= printer.fromPage() && i + 1 <= printer.toPage())
                    chosen << i;
            list = chosen;
        }
    }
    const int copies = std::max(1, printer.copyCount());
    QList<int> all;
    // When the printer makes copies itself, the list goes once; otherwise 3 copies of pages 0,1
    // give 0,1,0,1,0,1.
    for (int c = 0; c < (printer.supportsMultipleCopies() ? 1 : copies); ++c)
        all += list;
    return PaintReportOnPrinter(printer, report, all, error);
}
