// Raw text printing: receipt, kitchen and dot-matrix printers driven with plain
// text in their own code page and control bytes.
//
// A report (the lines of the text engine) is paged (form feeds, the repeated
// page header pair, the condensed-print byte), converted to the printer's code
// page, written to a print file "Temp\Dokum<n>.Txt" under the program folder
// and sent to the printer by TTranPrn.
//
// Printer names and destinations
// ------------------------------
// The printers of the old system were Windows printer names ("EPSON TM-T88",
// "\\KASA\Mutfak", "LPT1", "COM1"). A printer name is sent to a destination:
//
//   "lp:KUYRUK" or "cups:KUYRUK"   a CUPS queue, printed raw ("lp -d KUYRUK -o raw FILE")
//   "host:port", "tcp://host:port" a network printer (TCP, usually port 9100)
//   "/dev/usb/lp0"                 a device file (any absolute path that is not a
//                                  regular file)
//   "file:/path/x.prn", "/path/x"  a file (written anew)
//   any other name                 the workstation setting below, else the CUPS
//                                  queue of that name
//
// Settings (workstation settings, section prefixed by the computer name):
//
// | section              | key                                   | default | meaning |
// |----------------------|---------------------------------------|---------|---------|
// | "Yazici Hedefleri"   | the old printer name                  | ""      | the destination of that printer (forms above); empty: the CUPS queue of the same name |
// | "Printer"            | "DOS Çıktı Kod Sayfası"               | "CP857" | code page of raw printer output (iconv name) |
// | "Printer"            | "Ağ Yazıcısı Zaman Aşımı (sn)"        | "5"     | seconds to connect to and to write to a network printer |
// | "Printer"            | "DOS Çıktısında Dar Yazı Komutu Gönder" | "1"   | "1": byte 15 (condensed) after the first line |
// | "Printer"            | "DOS Çıktı Satır Sayısı"              | "55"    | lines per page (0, not a number or below 4: no page breaks) |
// | "Printer"            | "Sayfa Sonu Komutu Gonder"            | "1"     | "1": a last line holding a form feed |
// | "Adisyon"            | "Uzun Adisyonlari 2 sayfada bas"      | "1"     | bills: every page a job of its own |
//
// and the program-wide "Adisyon Basimi" / "1.Sayfada Adisyon kalemleri sayisi"
// ("40"): the lines of a bill's first page.
//
// The printer list is CUPS's ("lpstat -e", else "lpstat -a") when CUPS is
// there, plus the names that have a destination in "Yazici Hedefleri".
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// ---- Destinations ------------------------------------------------------------

struct TPrinterDestination {
    enum Kind { Invalid, Cups, Tcp, Device, File };
    Kind kind = Invalid;
    QString target;      // queue, host, device or file path
    quint16 port = 0;    // Tcp
};

// The destination a text names (forms above); a bare name gives a CUPS queue.
TPrinterDestination ParsePrinterDestination(const QString &text);
// True when the text is one of the explicit forms (not a bare printer name).
bool IsExplicitDestination(const QString &text);
// The destination of a printer name, through the setting "Yazici Hedefleri".
TPrinterDestination ResolvePrinter(const QString &printerName);

// The printers to choose from ("Rendering Subsystem" never listed).
QStringList InstalledPrinters();
// The printer names this workstation sends to a destination of its own
// ("Yazici Hedefleri" with a value: the demo's file printers, say), in order.
QStringList MappedPrinterNames();
// CUPS's default printer, empty when none is known.
QString DefaultPrinter();
// The raw printer a print goes to: `name` itself when it is listed or an
// explicit destination, else the last listed name that contains it, else
// (also for an empty name) the user's choice in the printer window, the
// default printer preselected. False when that was cancelled.
bool ChooseRawPrinter(const QString &name, QString &chosen);

// ---- The byte sender ---------------------------------------------------------

// Copies a file to a printer. Network and device output never waits longer
// than the time-out, and the user interface keeps running meanwhile.
class TTranPrn
{
public:
    using Event = std::function<void(TTranPrn &sender)>;

    QString FileName;
    QString PrinterName;
    QString DocumentName;          // the job title; the file name when empty
    bool DefaultMessage = true;    // show the error in a message box when no error event is set
    int TimeoutMs = 5000;          // network and device time-out

    Event OnBeforePrint;
    Event OnAfterPrint;
    Event OnAfterReadByte;
    Event OnOpenPrinterError;
    Event OnOpenFileError;
    Event OnStartDocPrinterError;
    Event OnWritePrinterError;

    // True when the whole file was sent and the job ended.
    bool Print();
    // "Error:OpenPrinter!", "Error:OpenFile!", "Error:StartDocPrinter!",
    // "Error:WritePrinter!" or "Error:EndDocPrinter!", then what went wrong.
    QString LastError() const { return m_lastError; }

private:
    bool fail(const Event &event, const QString &text, const QString &detail);
    bool sendCups(const TPrinterDestination &d, const QByteArray &data);
    bool sendTcp(const TPrinterDestination &d, const QByteArray &data);
    bool sendDevice(const TPrinterDestination &d, const QByteArray &data);
    bool sendFile(const TPrinterDestination &d, const QByteArray &data);

    QString m_lastError;
};

// The sender all raw printing uses (shows its errors).
TTranPrn &SharedTranPrn();

// ---- Paging and print files --------------------------------------------------

struct DosPrintSettings {
    bool condensed = true;
    int pageLines = 55;
    bool formFeedAtEnd = true;
    int billFirstPageLines = 40;
    bool billPageByPage = true;
    QString codePage = QStringLiteral("CP857");
    int networkTimeoutSeconds = 5;

    static DosPrintSettings Read();
};

// Text to printer bytes: printer-byte characters (TextTemplate.h) as they are,
// the rest converted to the code page. `ok` is false when the code page is unknown.
QByteArray EncodePrinterText(const QString &text, const QString &codePage, bool *ok = nullptr);

// The report lines with the condensed byte, page breaks, repeated page headers
// and the final form feed. Without a header pair from the caller the first line
// with "-- --" or "--  --" below the third line and the line above it are taken.
QStringList PageReportLines(const QStringList &lines, const QString &header1, const QString &header2,
                            const DosPrintSettings &settings);
// The bill variant: the first page holds `billFirstPageLines` lines, later pages
// 15 fewer; every page end also carries the page-end codes.
QStringList PageBillLines(const QStringList &lines, const QString &header1, const QString &header2,
                          const DosPrintSettings &settings);

// The bytes of the fixed page-end code "<027099048004>" (27, 99, 48, 4).
QString DecodePageEndCodes();

// Prints report lines on a raw printer. Nothing for an empty list. The print
// file stays in "Temp" (its path in `files`). False with `error` when printing
// failed (the shared sender has shown it).
bool PrintTextDos(const QStringList &lines, const QString &header1, const QString &header2,
                  const QString &printerName);
bool PrintTextDos(const QStringList &lines, const QString &header1, const QString &header2,
                  const QString &printerName, const DosPrintSettings &settings, QString *error = nullptr,
                  QStringList *files = nullptr);
// Long bills: page by page when the setting says so, with the message
// "2. Adisyonu Taktiktan Sonra TAMAM a basiniz..." before every page that
// another page follows.
bool PrintBillDos(const QStringList &lines, const QString &header1, const QString &header2,
                  const QString &printerName);
bool PrintBillDos(const QStringList &lines, const QString &header1, const QString &header2,
                  const QString &printerName, const DosPrintSettings &settings, QString *error = nullptr,
                  QStringList *files = nullptr);
