/*
 * Turns a text report into laid-out lines and paints them with a QPainter on a QPrinter, page by
 * page. Read gathers the workstation settings, PageLength and ChooseOrientation fix the page
 * length and orientation, LayOutWindowsPrint marks each line bold and marks the page ends, and
 * PrintTextOnWindowsPrinter draws the result. The orientation must be set on the printer before
 * printing, because PrintTextOnWindowsPrinter takes it from the printer's page layout.
 * SharedPrinter keeps one QPrinter for the whole process, and ShowPrinterSetup configures it.
 */
#include "ui/reports/WindowsPrinting.h"

#include "core/session/Messages.h"
#include "reports/ProgramFonts.h"
#include "core/session/TFSDM.h"
#include "reports/TextTemplate.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

// Empty by default; when set, it replaces the QPrintDialog entirely.
std::function<bool(QPrinter &, QWidget *)> PrinterSetupDialog;

namespace {

QString PrinterSetting(const QString &key, const QString &def)
{
    return ReadStationConfig(QStringLiteral("Printer"), key, def);
}

// True when the line holds blanks and `rule` only, at least one of each.
bool IsRuleLine(const QString &line, QChar rule)
{
    bool blank = false, mark = false;
    for (QChar c : line) {
        if (c == QLatin1Char(' '))
            blank = true;
        else if (c == rule)
            mark = true;
        else
            return false;
    }
    // An empty line, or one made only of marks like "-----", is not a rule; " -- --" is.
    return blank && mark;
}

QString PageFooter(int page)
{
    // Page 3 gives " Sayfa : 3".
    return QStringLiteral(" Sayfa : ") + QString::number(page);
}

const QString kPageRule = QStringLiteral(" ___________");

// What the page shows of a report line: printer bytes and control characters
// are for the raw printer only.
QString Printable(const QString &line)
{
    QString out;
    out.reserve(line.size());
    // A tab becomes one space. Other characters below 32, including form feeds, are dropped, and
    // so is any character that RawPrinterByteOf maps to a printer byte.
    for (QChar c : line) {
        if (c == QLatin1Char('\t'))
            out += QLatin1Char(' ');
        else if (c.unicode() >= 32 && RawPrinterByteOf(c) < 0)
            out += c;
    }
    return out;
}

}  // namespace

TWinPrintSettings TWinPrintSettings::Read()
{
    TWinPrintSettings s;
    // Lines per page and font size stay as typed; PageLength and FontPointSize parse them when
    // they are used.
    s.linesPerPage = PrinterSetting(QStringLiteral("Windows Çıktısında Satır Sayısı"), QStringLiteral("75"));
    s.fontSize = PrinterSetting(QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"), QStringLiteral("9"));
    s.fontName = PrinterSetting(QStringLiteral("Windows Çıktısındaki Font Adı"), QStringLiteral("Courier New"));
    bool ok = false;
    const int limit = PrinterSetting(QStringLiteral("Windows Çıktısında Yatay Baskıya Geçiş Sınırı"), QStringLiteral("105"))
                          .trimmed()
                          .toInt(&ok);
    // Only a non-number falls back to 105; zero or a negative limit is kept as read.
    s.landscapeLimit = ok ? limit : 105;
    // Only exactly "1" turns the option on; "yes" or " 1" leave it off.
    s.fixedPitch = PrinterSetting(QStringLiteral("Font Genişliğini Sabitle"), QStringLiteral("1")) == QLatin1String("1");
    s.printRichEdit = PrinterSetting(QStringLiteral("Rich Editten Direk Yazdır"), QStringLiteral("0")) == QLatin1String("1");
    return s;
}

int TWinPrintSettings::FontPointSize() const
{
    bool ok = false;
    const int size = fontSize.trimmed().toInt(&ok);
    // "abc", "0" and "-4" all give 9.
    return ok && size > 0 ? size : 9;
}

int PageLength(const QString &linesPerPage, bool landscape)
{
    bool ok = false;
    int p = linesPerPage.trimmed().toInt(&ok);
    // A page of no lines would never end: such a value counts as not a number.
    if (!ok || p < 1)
        p = 75;
    // Integer scaling for the shorter landscape page: 75 gives 15750 / 297 = 53; 1 gives 0, which
    // is raised to 1.
    if (landscape)
        p = qMax(1, p * 210 / 297);
    return p;
}

int ReportWidth(const QStringList &lines)
{
    int w = 0;
    // Only the first 16 lines count, measured in QChar units including control characters; an
    // empty list has width 0.
    for (int i = 0; i < lines.size() && i < 16; ++i)
        w = qMax(w, int(lines.at(i).size()));
    return w;
}

QPageLayout::Orientation ChooseOrientation(const QStringList &lines, QPageLayout::Orientation current,
                                           const TWinPrintSettings &settings)
{
    const int w = ReportWidth(lines);
    const int limit = settings.landscapeLimit;
    // Width equal to the limit never asks. No and Cancel keep the current orientation. Example:
    // width 120, limit 105, portrait: the prompt "120 : …" appears, and Yes returns Landscape.
    if (current == QPageLayout::Portrait) {
        if (w > limit &&
            AskYesNoCancel3(QString::number(w) + QStringLiteral(" : ") +
                            Translate(QStringLiteral("Rapor genişliği çok fazla, yatay baskı yapılsın mı ?"))) ==
                YesNoCancel::Yes)
            return QPageLayout::Landscape;
    } else if (w < limit && settings.FontPointSize() < 10) {
        if (AskYesNoCancel3(QString::number(w) + QStringLiteral(" : ") +
                            Translate(QStringLiteral("Rapor genişliği dikey baskı için uygun , dikey baskı yapılsın mı ? "))) ==
            YesNoCancel::Yes)
            return QPageLayout::Portrait;
    }
    return current;
}

QList<TWinPrintLine> LayOutWindowsPrint(const QStringList &lines, int pageLength)
{
    QList<TWinPrintLine> out;
    const int n = int(lines.size());
    const int length = qMax(1, pageLength);
    int p = length;
    bool bold = true;
    bool heading = false;
    QString h1, h2;
    auto write = [&](const QString &text) { out.append({text, bold, false}); };

    for (int i = 0; i < n; ++i) {
        const QString &line = lines.at(i);
        // Breaks fall where the source line index is a multiple of p, counted from the report's
        // start, not from the page's start. With length 75: break at i=75 (footer page 74/75+1=1),
        // then p=72, so breaks at 144 (143/72+1=2) and 216 (page 3).
        if (heading && i != 0 && i % p == 0) {
            write(QString());
            bold = true;
            write(kPageRule);
            // The footer carries the form feed, so the printer starts a new page after it. When
            // the break falls on the last line, the heading is not repeated.
            out.append({PageFooter((i - 1) / p + 1) + QLatin1Char(' '), bold, true});
            if (i != n - 1) {
                for (int k = 0; k < 3; ++k)
                    write(QString());
                write(h1);
                write(h2);
            }
            bold = false;
            // Later pages carry the three empty lines and the heading.
            p = qMax(1, length - 3);
        }
        // A "=" rule after the heading turns bold on for itself and every following line, until
        // the next page break or dash line.
        if (heading && IsRuleLine(line, QLatin1Char('=')))
            bold = true;
        write(line);
        // The dash check comes after write, so the first dash line still prints bold. Each later
        // dash line replaces the heading and turns bold off. A dash line at index 0 has an empty
        // first heading line.
        if (IsRuleLine(line, QLatin1Char('-'))) {
            h1 = i > 0 ? lines.at(i - 1) : QString();
            h2 = line;
            heading = true;
            bold = false;
        }
    }
    if (heading) {
        const int r = n % p;
        // The last page gets its footer only when it has at least 3 lines to spare. Example: p=72,
        // n=100: r=28, so 42 empty lines, the rule and " Sayfa : 2". With r ≥ 69 there is no
        // footer.
        if (r < p - 3) {
            for (int k = 0; k < p - r - 2; ++k)
                write(QString());
            write(kPageRule);
            write(PageFooter((n - 1) / p + 1));
        }
    }
    return out;
}

bool PrintTextOnWindowsPrinter(QPrinter &printer, const QStringList &lines, const TWinPrintSettings &settings)
{
    const QPageLayout::Orientation orientation = printer.pageLayout().orientation();
    const QList<TWinPrintLine> page =
        LayOutWindowsPrint(lines, PageLength(settings.linesPerPage, orientation == QPageLayout::Landscape));

    // The page is printed in the program's face for the named font (a name
    // the program does not know is its fixed-pitch face when the setting asks
    // for one), the same on every machine.
    using programfonts::Kind;
    QFont font(programfonts::ReportFamilyFor(settings.fontName, settings.fixedPitch ? Kind::Mono : Kind::Sans));
    font.setPointSize(settings.FontPointSize());
    if (settings.fixedPitch) {
        font.setFixedPitch(true);
        font.setStyleHint(QFont::TypeWriter);
    }
    QFont boldFont = font;
    boldFont.setBold(true);
    // Makes sure the regular font is not bold, whatever the family brings.
    font.setBold(false);

    QPainter painter;
    if (!painter.begin(&printer)) {
        ShowError(QStringLiteral("Yazıcı açılamadı: ") +
                  (printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName()));
        return false;
    }
    const QFontMetricsF metrics(font, &printer);
    const QFontMetricsF boldMetrics(boldFont, &printer);
    // Regular and bold lines share one line pitch, so columns of text line up down the page.
    const qreal lineHeight = qMax(metrics.lineSpacing(), boldMetrics.lineSpacing());
    // drawText takes a baseline point, so the ascent moves the text below y.
    const qreal ascent = qMax(metrics.ascent(), boldMetrics.ascent());
    const qreal height = printer.height();

    qreal y = 0;
    bool pendingPage = false;
    for (const TWinPrintLine &l : page) {
        // The page ends at a form feed (once something follows it) or where
        // the paper ends.
        if (pendingPage || (y > 0 && y + lineHeight > height)) {
            printer.newPage();
            y = 0;
            pendingPage = false;
        }
        const QString text = Printable(l.text);
        // A line that Printable empties still takes its line height.
        if (!text.isEmpty()) {
            painter.setFont(l.bold ? boldFont : font);
            painter.drawText(QPointF(0, y + ascent), text);
        }
        y += lineHeight;
        if (l.formFeed)
            pendingPage = true;
    }
    return painter.end();
}

QPrinter &SharedPrinter()
{
    // Made once and kept to the end of the process (a printer must not outlive
    // the application object's clean-up order, so it is never destroyed).
    static QPrinter *printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

bool ShowPrinterSetup(QPrinter &printer, QWidget *parent)
{
    if (PrinterSetupDialog)
        return PrinterSetupDialog(printer, parent);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Yazıcı Ayarları"));
    // Allows choosing a file (PDF) instead of a printer.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}
