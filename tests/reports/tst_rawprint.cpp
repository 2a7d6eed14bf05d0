// Raw printing: the print files, the code page, and the bytes that reach a
// file, a network printer (a local TCP listener), a device (a FIFO) and CUPS
// (a stand-in "lp" program).
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/RawPrinting.h"
#include "reports/ReportOutputs.h"
#include "reports/TextTemplate.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file only fails a comparison
// whose expected bytes are non-empty.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds n lines from a printf format that takes one int, so Numbered(3) gives L000, L001, L002;
// the fixed width keeps each line's length known when output bytes are compared.
QStringList Numbered(int n, const char *format = "L%03d")
{
    QStringList l;
    for (int i = 0; i < n; ++i)
        l << QString::asprintf(format, i);
    return l;
}

// Joins the lines as Latin-1 text, each ended by CR LF as the printed output is; only lines
// without Turkish letters are built this way, while encoded letters appear as byte literals in the
// tests.
QByteArray Bytes(const QStringList &lines)
{
    QByteArray b;
    for (const QString &l : lines)
        b += l.toLatin1() + "\r\n";
    return b;
}

// Character 12, the form feed, ends a page in the text output.
const QString FF(QChar(12));
// Character 15 is appended to the first printed line whenever the condensed setting is left at its
// default; the tests that turn condensed off expect no such character.
const QString SI(QChar(15));
// Bill pages end with this sequence: the form feed followed by four more control characters, where
// text reports use the form feed alone.
const QString PageEnd = FF + QChar(27) + QChar(99) + QChar(48) + QChar(4);

// A failing QVERIFY here returns only from this helper, not from the calling test, which then
// continues with a missing script. The owner-execute bit lets the shell find and run the script
// through PATH.
void WriteScript(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + text);
    f.close();
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

// Every slot runs between init and cleanup and shares one temporary directory, which init makes
// the program folder, so print files land under its Temp folder.
class TstRawPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void oneLineReport();
    void pageBreaksWithoutHeader();
    void callerHeaderRepeated();
    void headerFoundInTheReport();
    void turkishLettersInCp857();
    void smallPageCounts();
    void billPageBreaks();
    void billPageByPage();
    void shortBillOneJob();
    void destinations_data();
    void destinations();
    void networkPrinter();
    void deadNetworkPrinter_data();
    void deadNetworkPrinter();
    void deviceFile();
    void cupsQueue();
    void rawPrinterChoice_data();
    void rawPrinterChoice();

private:
    // The "file:" prefix sends the printed bytes to this path, which the tests read back and
    // compare with the print file.
    QString outFile() const { return m_dir.path() + QStringLiteral("/out.prn"); }
    QString fileDest() const { return QStringLiteral("file:") + outFile(); }

    // Lives as long as the test object, so files left by one slot remain for the next unless
    // removed; init removes out.prn because several tests check that it does not exist.
    QTemporaryDir m_dir;
    // Records the messages the print code shows; tests compare messages() with the prompts
    // expected for bills and the errors from the shared sender.
    ScriptedPrompter m_prompter;
    // Installs m_prompter only while a test runs; it is created in init and released in cleanup.
    std::unique_ptr<PrompterGuard> m_guard;
    // PATH as it was before the test, restored in cleanup because cupsQueue and rawPrinterChoice
    // put their scripts first on it.
    QByteArray m_oldPath;
};

// Sets the program folder before anything prints, and clears the recorded messages so those of an
// earlier slot are not counted.
void TstRawPrint::init()
{
    progfolder::SetProgramFolder(m_dir.path());
    m_prompter.clear();
    m_guard = std::make_unique<PrompterGuard>(&m_prompter);
    QFile::remove(outFile());
    m_oldPath = qgetenv("PATH");
}

// The after-print hook is cleared first because the hooks set in the bill tests capture locals of
// a slot that has already returned, and a later print would call into them.
void TstRawPrint::cleanup()
{
    SharedTranPrn().OnAfterPrint = nullptr;
    qputenv("PATH", m_oldPath);
    m_guard.reset();
}

// An exclusive non-blocking flock on Dokum0.Txt makes that name unavailable, so the print must
// move on to Dokum1.Txt; the descriptor stays open until the print is done, keeping the lock held
// the whole time.
void TstRawPrint::oneLineReport()
{
    // Dokum0.Txt is held by another print: the next number is taken.
    QDir(m_dir.path()).mkpath(QStringLiteral("Temp"));
    const QByteArray held = QFile::encodeName(m_dir.path() + QStringLiteral("/Temp/Dokum0.Txt"));
    const int fd = ::open(held.constData(), O_RDWR | O_CREAT, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);

    QStringList files;
    QString error;
    // The two empty strings are the header lines; the last two arguments receive the error text
    // and the names of the print files written.
    QVERIFY2(PrintTextDos({QStringLiteral("Tek satır")}, QString(), QString(), fileDest(), DosPrintSettings(), &error, &files),
             qPrintable(error));
    ::close(fd);
    QCOMPARE(files, QStringList{m_dir.path() + QStringLiteral("/Temp/Dokum1.Txt")});
    // The encoded line carries the condensed character before its CR LF, and the closing form feed
    // stands on a line of its own, also ended by CR LF.
    const QByteArray expected = QByteArray("Tek sat\x8dr\x0f\r\n\x0c\r\n");
    QCOMPARE(ReadAll(files.at(0)), expected);
    // The print file and the destination file receive identical bytes.
    QCOMPARE(ReadAll(outFile()), expected);

    // Without the form-feed setting the line stands alone; an empty list prints nothing.
    DosPrintSettings s;
    // Turning off both the closing form feed and condensed mode leaves just the text and CR LF.
    s.formFeedAtEnd = false;
    s.condensed = false;
    QVERIFY(PrintTextDos({QStringLiteral("x")}, QString(), QString(), fileDest(), s));
    QCOMPARE(ReadAll(outFile()), QByteArray("x\r\n"));
    QFile::remove(outFile());
    // An empty list still returns true, but creates no destination file.
    QVERIFY(PrintTextDos({}, QString(), QString(), fileDest(), s));
    QVERIFY(!QFile::exists(outFile()));
}

// At the default page length the breaks fall after L054 and L108, so the first page carries 55
// lines and the second 54; no header is given, so none is repeated, and the closing form feed is
// added as a separate line.
void TstRawPrint::pageBreaksWithoutHeader()
{
    QStringList files;
    QVERIFY(PrintTextDos(Numbered(120), QString(), QString(), fileDest(), DosPrintSettings(), nullptr, &files));
    QStringList expected = Numbered(120);
    expected[0] += SI;
    expected[54] += FF;
    expected[108] += FF;
    expected << FF;
    QCOMPARE(ReadAll(files.at(0)), Bytes(expected));
    QCOMPARE(ReadAll(outFile()), Bytes(expected));
}

// PageReportLines does the paging alone, without encoding or writing. With pageLines 10 the first
// page holds L000 to L009; each later page opens with H1 and H2 and holds seven report lines, L010
// to L016, and the rest follow after the second header pair.
void TstRawPrint::callerHeaderRepeated()
{
    DosPrintSettings s;
    s.pageLines = 10;
    s.condensed = false;
    const QStringList lines = Numbered(20);
    const QStringList paged = PageReportLines(lines, QStringLiteral("H1"), QStringLiteral("H2"), s);
    QStringList expected;
    for (int i = 0; i <= 9; ++i)
        expected << lines.at(i);
    expected.last() += FF;
    expected << QStringLiteral("H1") << QStringLiteral("H2");
    for (int i = 10; i <= 16; ++i)
        expected << lines.at(i);
    expected.last() += FF;
    expected << QStringLiteral("H1") << QStringLiteral("H2") << lines.at(17) << lines.at(18) << lines.at(19) << FF;
    QCOMPARE(paged, expected);
}

// With both header arguments empty, the pair repeated on the next page is taken from the report
// itself: the column line and the dash line below it, not the title or the blank line. At
// pageLines 6 the first page runs from the title to R2.
void TstRawPrint::headerFoundInTheReport()
{
    DosPrintSettings s;
    s.pageLines = 6;
    const QStringList lines = {QStringLiteral("Başlık"), QString(), QStringLiteral("Ad    Tutar"), QStringLiteral("-- --"),
                               QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3"), QStringLiteral("R4"),
                               QStringLiteral("R5")};
    QStringList files;
    QVERIFY(PrintTextDos(lines, QString(), QString(), fileDest(), s, nullptr, &files));
    // Page ends at line 5; line 10 is the last line and gets none.
    const QByteArray expected = QByteArray("Ba\x9fl\x8dk\x0f\r\n"
                                           "\r\n"
                                           "Ad    Tutar\r\n"
                                           "-- --\r\n"
                                           "R1\r\n"
                                           "R2\x0c\r\n"
                                           "Ad    Tutar\r\n"
                                           "-- --\r\n"
                                           "R3\r\n"
                                           "R4\r\n"
                                           "R5\r\n"
                                           "\x0c\r\n");
    QCOMPARE(ReadAll(files.at(0)), expected);
}

void TstRawPrint::turkishLettersInCp857()
{
    bool ok = false;
    // The expected bytes are the CP857 forms of these twelve letters in the order given; ok
    // reports that the code page was found.
    QCOMPARE(EncodePrinterText(QStringLiteral("ğüşıöçĞÜŞİÖÇ"), QStringLiteral("CP857"), &ok),
             QByteArray("\xa7\x81\x9f\x8d\x94\x87\xa6\x9a\x9e\x98\x99\x80"));
    QVERIFY(ok);
    // Printer bytes pass unchanged; what the code page lacks becomes "?".
    QCOMPARE(EncodePrinterText(QString(QChar(27)) + RawPrinterByte(200) + QStringLiteral("€a"), QStringLiteral("CP857")),
             QByteArray("\x1b\xc8?a"));
    // Another code page from the setting.
    QCOMPARE(EncodePrinterText(QStringLiteral("ş"), QStringLiteral("CP1254")), QByteArray("\xfe"));
    // An unknown code-page name clears ok; PrintTextDos then fails, puts that name in the error
    // and writes no destination file.
    EncodePrinterText(QStringLiteral("ş"), QStringLiteral("YOK-999"), &ok);
    QVERIFY(!ok);
    DosPrintSettings s;
    s.codePage = QStringLiteral("YOK-999");
    QString error;
    QVERIFY(!PrintTextDos({QStringLiteral("ş")}, QString(), QString(), fileDest(), s, &error));
    QVERIFY(error.contains(QStringLiteral("YOK-999")));
    QVERIFY(!QFile::exists(outFile()));
}

void TstRawPrint::smallPageCounts()
{
    // Page lengths that could not hold a header pair and a line never divide by
    // zero or repeat the header for ever: they print without page breaks.
    for (int L : {1, 2, 3}) {
        DosPrintSettings s;
        s.pageLines = L;
        s.condensed = false;
        const QStringList paged = PageReportLines(Numbered(20), QStringLiteral("H1"), QStringLiteral("H2"), s);
        QCOMPARE(paged.size(), 21);
        QCOMPARE(paged.join(QString()).count(QChar(12)), 1);
    }
    // For bill first pages of -5, 0, 1 and 2 lines the result is again the 20 lines plus one
    // closing line, with no page breaks.
    for (int F : {-5, 0, 1, 2}) {
        DosPrintSettings s;
        s.billFirstPageLines = F;
        s.condensed = false;
        const QStringList paged = PageBillLines(Numbered(20), QStringLiteral("H1"), QStringLiteral("H2"), s);
        QCOMPARE(paged.size(), 21);
    }
    // Later pages that would be 3 lines or fewer keep the first page's length.
    DosPrintSettings s;
    s.billFirstPageLines = 16;
    s.condensed = false;
    s.formFeedAtEnd = false;
    // With a 16-line first page and no closing form feed, 40 lines plus two header pairs give 44
    // entries. The first page runs to L016 at index 16; H1 and H2 take indexes 17 and 18, so L030
    // ends the second page at index 32 and the next header pair begins at 33.
    const QStringList paged = PageBillLines(Numbered(40), QStringLiteral("H1"), QStringLiteral("H2"), s);
    QCOMPARE(paged.size(), 44);
    QCOMPARE(paged.at(16), QStringLiteral("L016") + PageEnd);
    QCOMPARE(paged.at(32), QStringLiteral("L030") + PageEnd);
    QCOMPARE(paged.at(33), QStringLiteral("H1"));
}

// Printed as one job, the bill breaks after L040, L060, L085 and L110: a 41-line first page, then
// pages of 20, 25 and 25 lines; each break uses PageEnd, and one file is written.
void TstRawPrint::billPageBreaks()
{
    DosPrintSettings s;
    s.billPageByPage = false;
    QStringList files;
    QVERIFY(PrintBillDos(Numbered(130), QString(), QString(), fileDest(), s, nullptr, &files));
    QCOMPARE(files.size(), 1);
    QStringList expected = Numbered(130);
    expected[0] += SI;
    for (int i : {40, 60, 85, 110})
        expected[i] += PageEnd;
    expected << FF;
    QCOMPARE(ReadAll(outFile()), Bytes(expected));
}

// With page-by-page printing left at its default, each page is sent as a separate job, and the
// hook reads the file of each job as it is printed. Seventy lines make three jobs: L000 to L040,
// L041 to L060, and L061 to L069.
void TstRawPrint::billPageByPage()
{
    DosPrintSettings s;
    s.condensed = false;
    QList<QByteArray> jobs;
    SharedTranPrn().OnAfterPrint = [&jobs](TTranPrn &p) { jobs << ReadAll(p.FileName); };
    QVERIFY(PrintBillDos(Numbered(70), QString(), QString(), fileDest(), s));
    QCOMPARE(jobs.size(), 3);
    QByteArray eleven;
    for (int k = 0; k < 11; ++k)
        eleven += "\r\n";
    const QStringList l = Numbered(70);
    // The page-end codes follow the form feed, so they open the next page.
    const QByteArray codes("\x1b\x63\x30\x04\r\n");
    // Each job ends on its last line plus the form feed, with no CR LF after it; the later jobs
    // open with the rest of the page-end sequence, its CR LF and eleven empty lines.
    QCOMPARE(jobs.at(0), Bytes(l.mid(0, 40)) + "L040\x0c");
    QCOMPARE(jobs.at(1), codes + eleven + Bytes(l.mid(41, 19)) + "L060\x0c");
    QCOMPARE(jobs.at(2), codes + eleven + Bytes(l.mid(61, 9)) + "\x0c");
    // The operator tears off the printed part before every page that follows.
    QCOMPARE(m_prompter.messages(), QStringList(2, QStringLiteral("2. Adisyonu Taktiktan Sonra TAMAM a basiniz...")));
}

// Ten lines fit on the first bill page, so a single job is sent and no tear-off prompt appears; a
// bill ends with a bare form feed, where a text report puts the form feed on its own CR LF line.
void TstRawPrint::shortBillOneJob()
{
    DosPrintSettings s;
    int jobs = 0;
    SharedTranPrn().OnAfterPrint = [&jobs](TTranPrn &) { ++jobs; };
    QVERIFY(PrintBillDos(Numbered(10), QString(), QString(), fileDest(), s));
    QCOMPARE(jobs, 1);
    QVERIFY(m_prompter.messages().isEmpty());
    QStringList expected = Numbered(10);
    expected[0] += SI;
    QCOMPARE(ReadAll(outFile()), Bytes(expected) + "\x0c");
}

// The port column is compared only for valid rows; non-TCP rows carry 0.
void TstRawPrint::destinations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("port");
    QTest::newRow("host and port") << QStringLiteral("192.168.1.50:9100") << int(TPrinterDestination::Tcp)
                                   << QStringLiteral("192.168.1.50") << 9100;
    QTest::newRow("tcp without port") << QStringLiteral("tcp://mutfak") << int(TPrinterDestination::Tcp)
                                      << QStringLiteral("mutfak") << 9100;
    QTest::newRow("port out of range") << QStringLiteral("h:70000") << int(TPrinterDestination::Invalid) << QString() << 0;
    QTest::newRow("cups") << QStringLiteral("lp:Kasa") << int(TPrinterDestination::Cups) << QStringLiteral("Kasa") << 0;
    // A bare name, including one ending in a colon such as "LPT1:", is taken as a CUPS queue name;
    // a path under /dev is a device.
    QTest::newRow("bare name") << QStringLiteral("EPSON TM-T88") << int(TPrinterDestination::Cups)
                               << QStringLiteral("EPSON TM-T88") << 0;
    QTest::newRow("old port name") << QStringLiteral("LPT1:") << int(TPrinterDestination::Cups) << QStringLiteral("LPT1:") << 0;
    QTest::newRow("device") << QStringLiteral("/dev/null") << int(TPrinterDestination::Device) << QStringLiteral("/dev/null") << 0;
    QTest::newRow("empty") << QString() << int(TPrinterDestination::Invalid) << QString() << 0;
}

void TstRawPrint::destinations()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, target);
    QFETCH(int, port);
    const TPrinterDestination d = ParsePrinterDestination(text);
    QCOMPARE(int(d.kind), kind);
    // Target and port are only checked for valid destinations, since an invalid one carries no
    // meaningful fields.
    if (kind != TPrinterDestination::Invalid) {
        QCOMPARE(d.target, target);
        QCOMPARE(int(d.port), port);
    }
    // Without a database, a printer name is its own destination.
    QCOMPARE(int(ResolvePrinter(text).kind), kind);
}

void TstRawPrint::networkPrinter()
{
    // Listens on localhost at a port the system picks; each accepted connection appends what it
    // reads, and on disconnect it takes the last bytes and marks the transfer as finished.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QByteArray received;
    bool closed = false;
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        QTcpSocket *c = server.nextPendingConnection();
        QObject::connect(c, &QTcpSocket::readyRead, c, [&received, c] { received += c->readAll(); });
        QObject::connect(c, &QTcpSocket::disconnected, c, [&closed, &received, c] {
            received += c->readAll();
            closed = true;
        });
    });
    // A long report, so that the data moves in many chunks.
    QStringList lines = Numbered(4000, "Satır %05d: çay şeker ğ ı İ ö ü");
    QStringList files;
    QString error;
    DosPrintSettings s;
    s.networkTimeoutSeconds = 2;
    // The destination is built from the port the server actually got, so the test does not depend
    // on a fixed free port.
    QVERIFY2(PrintTextDos(lines, QString(), QString(), QStringLiteral("127.0.0.1:") + QString::number(server.serverPort()), s,
                          &error, &files),
             qPrintable(error));
    // QTRY_VERIFY keeps running the event loop until the printer side has seen the connection
    // close, so every byte has been read before the comparison.
    QTRY_VERIFY(closed);
    const QByteArray expected = ReadAll(files.at(0));
    // Over 100000 bytes ensures the transfer was large; size is compared before content so a short
    // transfer shows up as a clear count mismatch.
    QVERIFY(expected.size() > 100000);
    QCOMPARE(received.size(), expected.size());
    QCOMPARE(received, expected);
}

void TstRawPrint::deadNetworkPrinter_data()
{
    QTest::addColumn<QString>("address");
    // A port where nothing listens (taken and given back).
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    QTest::newRow("refused") << QStringLiteral("127.0.0.1:") + QString::number(port);
    // An address reserved for documentation: no answer, or no route.
    QTest::newRow("no answer") << QStringLiteral("192.0.2.1:9100");
}

void TstRawPrint::deadNetworkPrinter()
{
    QFETCH(QString, address);
    DosPrintSettings s;
    s.networkTimeoutSeconds = 1;
    QString error;
    QElapsedTimer t;
    t.start();
    QVERIFY(!PrintTextDos({QStringLiteral("x")}, QString(), QString(), address, s, &error));
    // Bounded by the one-second time-out, not by the system's connect time-out
    // (minutes); the bound leaves room for a loaded or instrumented build.
    QVERIFY2(t.elapsed() < 20000, qPrintable(QString::number(t.elapsed())));
    // The error starts with the OpenPrinter tag followed by the address, and the prompter shows
    // exactly that text once.
    QVERIFY2(error.startsWith(QStringLiteral("Error:OpenPrinter! ") + address), qPrintable(error));
    // The shared sender shows the failure.
    QCOMPARE(m_prompter.messages(), QStringList{error});
}

void TstRawPrint::deviceFile()
{
    const QString fifo = m_dir.path() + QStringLiteral("/lp0");
    // A named pipe lets the test control whether anyone is reading the device.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    DosPrintSettings s;
    s.networkTimeoutSeconds = 1;
    // No reader: the device cannot be opened, and nothing waits.
    QString error;
    QVERIFY(!PrintTextDos({QStringLiteral("x")}, QString(), QString(), fifo, s, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Error:OpenPrinter! ") + fifo), qPrintable(error));

    // A reader: the bytes arrive.
    const int rd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(rd >= 0);
    QStringList files;
    QVERIFY2(PrintTextDos({QStringLiteral("Fiş"), QStringLiteral("Toplam")}, QString(), QString(), fifo, s, &error, &files),
             qPrintable(error));
    QByteArray got(4096, 0);
    // A single read is enough here: the two short lines fit well within 4096 bytes and are already
    // in the pipe when the print returns.
    const ssize_t n = ::read(rd, got.data(), size_t(got.size()));
    QVERIFY(n > 0);
    got.resize(n);
    QCOMPARE(got, ReadAll(files.at(0)));

    // A reader that never reads: the write gives up after the time-out.
    QElapsedTimer t;
    t.start();
    // Twenty thousand lines of about 46 bytes each exceed what the pipe can buffer, and nothing
    // reads them, so the write stalls until the one-second time-out turns it into a WritePrinter
    // error.
    QVERIFY(!PrintTextDos(Numbered(20000, "%05d ........................................"), QString(), QString(), fifo, s,
                          &error));
    QVERIFY2(error.startsWith(QStringLiteral("Error:WritePrinter! ")), qPrintable(error));
    // Without the time-out the write would block for ever; the bound leaves
    // room for a loaded or instrumented build.
    QVERIFY2(t.elapsed() < 20000, qPrintable(QString::number(t.elapsed())));
    ::close(rd);
}

void TstRawPrint::cupsQueue()
{
    // Stand-ins for the CUPS programs, first on the PATH.
    const QString bin = m_dir.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    const QString args = m_dir.path() + QStringLiteral("/lp.args");
    const QString copy = m_dir.path() + QStringLiteral("/lp.data");
    // The lp script rejects a queue named Yok with a message on stderr; otherwise it writes each
    // argument on its own line to lp.args and copies the file named by its last argument to
    // lp.data.
    WriteScript(bin + QStringLiteral("/lp"),
                QByteArray("if [ \"$2\" = Yok ]; then echo 'lp: The printer or class does not exist.' >&2; exit 1; fi\n"
                           "for a in \"$@\"; do echo \"$a\"; done > ") +
                    QFile::encodeName(args) + "\n" + "for last in \"$@\"; do :; done\ncat \"$last\" > " +
                    QFile::encodeName(copy) + "\n");
    // The lpstat script lists three names for -e and reports Kasa for -d; any other option fails.
    WriteScript(bin + QStringLiteral("/lpstat"),
                "case \"$1\" in\n -e) printf 'Kasa\\nRendering Subsystem\\nMutfak Yazicisi\\n';;\n"
                " -d) echo 'system default destination: Kasa';;\n *) exit 1;;\nesac\n");
    qputenv("PATH", QFile::encodeName(bin) + ":" + m_oldPath);

    // "Rendering Subsystem" is listed by lpstat but left out of the installed printers.
    QCOMPARE(InstalledPrinters(), (QStringList{QStringLiteral("Kasa"), QStringLiteral("Mutfak Yazicisi")}));
    QCOMPARE(DefaultPrinter(), QStringLiteral("Kasa"));

    QStringList files;
    QString error;
    QVERIFY2(PrintTextDos({QStringLiteral("Sipariş")}, QString(), QString(), QStringLiteral("Mutfak Yazicisi"),
                          DosPrintSettings(), &error, &files),
             qPrintable(error));
    // The queue gets a raw job whose title is the print file's own path, and that file is also the
    // last argument, the one lp prints.
    QCOMPARE(QString::fromUtf8(ReadAll(args)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{QStringLiteral("-d"), QStringLiteral("Mutfak Yazicisi"), QStringLiteral("-o"), QStringLiteral("raw"),
                          QStringLiteral("-t"), files.at(0), files.at(0)}));
    QCOMPARE(ReadAll(copy), QByteArray("Sipari\x9f\x0f\r\n\x0c\r\n"));

    // The spooler's refusal is the error.
    QVERIFY(!PrintTextDos({QStringLiteral("x")}, QString(), QString(), QStringLiteral("lp:Yok"), DosPrintSettings(), &error));
    // The error text is the StartDocPrinter tag, then "lp: ", then the spooler's stderr line.
    QCOMPARE(error, QStringLiteral("Error:StartDocPrinter! lp: lp: The printer or class does not exist."));

    // Without CUPS a queue cannot be opened.
    qputenv("PATH", QByteArray("/nonexistent"));
    QVERIFY(!PrintTextDos({QStringLiteral("x")}, QString(), QString(), QStringLiteral("Kasa"), DosPrintSettings(), &error));
    QVERIFY2(error.startsWith(QStringLiteral("Error:OpenPrinter! ")), qPrintable(error));
    QVERIFY(InstalledPrinters().isEmpty());
}

void TstRawPrint::rawPrinterChoice_data()
{
    QTest::addColumn<QString>("name");
    // The answer column also decides the window's result: ChoosePrinter returns false when the
    // answer is empty.
    QTest::addColumn<QString>("answer");     // what the printer window answers; empty: cancelled
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("asked");

    // Kasa is the default printer reported by lpstat, and Mutfak Yazicisi is an exact name in the
    // list.
    const QString kitchen = QStringLiteral("Mutfak Yazicisi");
    QTest::newRow("listed") << kitchen << QString() << true << kitchen << false;
    QTest::newRow("explicit destination") << QStringLiteral("file:/tmp/x.prn") << QString() << true
                                          << QStringLiteral("file:/tmp/x.prn") << false;
    // A part of a name: the last listed name that holds it.
    QTest::newRow("part, last listed") << QStringLiteral("Yazici") << QString() << true << QStringLiteral("Bar Yazicisi") << false;
    QTest::newRow("unknown, chosen") << QStringLiteral("Yok") << QStringLiteral("Kasa") << true << QStringLiteral("Kasa") << true;
    QTest::newRow("unknown, cancelled") << QStringLiteral("Yok") << QString() << false << QString() << true;
    // With no name the window is opened too, still offering the full list with Kasa preselected.
    QTest::newRow("no name, chosen") << QString() << kitchen << true << kitchen << true;
}

void TstRawPrint::rawPrinterChoice()
{
    QFETCH(QString, name);
    QFETCH(QString, answer);
    QFETCH(bool, ok);
    QFETCH(QString, chosen);
    QFETCH(bool, asked);

    // Each row writes the same lpstat script, listing Kasa, Mutfak Yazicisi and Bar Yazicisi, with
    // Kasa as the default.
    const QString bin = m_dir.path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    WriteScript(bin + QStringLiteral("/lpstat"),
                "case \"$1\" in\n -e) printf 'Kasa\\nMutfak Yazicisi\\nBar Yazicisi\\n';;\n"
                " -d) echo 'system default destination: Kasa';;\n *) exit 1;;\nesac\n");
    qputenv("PATH", QFile::encodeName(bin) + ":" + m_oldPath);

    // Records whether the window was opened, the printers it offered and the preselected name,
    // then answers with the row's value.
    struct Window : TReportOutputs {
        QString answer, preselected;
        QStringList offered;
        bool asked = false;
        bool ChoosePrinter(const QStringList &printers, const QString &pre, QString &out) override
        {
            asked = true;
            offered = printers;
            preselected = pre;
            out = answer;
            return !answer.isEmpty();
        }
    } window;
    window.answer = answer;
    SetReportOutputs(&window);
    // Starting from "stale" shows that a successful choice overwrites the output; after a failure
    // the output is not checked.
    QString got = QStringLiteral("stale");
    const bool result = ChooseRawPrinter(name, got);
    // The outputs are reset before any QCOMPARE can return early, so no pointer to the local
    // window survives this slot.
    SetReportOutputs(nullptr);

    QCOMPARE(result, ok);
    if (ok)
        QCOMPARE(got, chosen);
    QCOMPARE(window.asked, asked);
    if (asked) {
        // When asked, the window gets every listed printer in lpstat order, with the default
        // preselected.
        QCOMPARE(window.offered, (QStringList{QStringLiteral("Kasa"), QStringLiteral("Mutfak Yazicisi"), QStringLiteral("Bar Yazicisi")}));
        QCOMPARE(window.preselected, QStringLiteral("Kasa"));
    }
}

// A QCoreApplication without a GUI still provides the event loop that the socket tests and
// QTRY_VERIFY depend on.
QTEST_GUILESS_MAIN(TstRawPrint)
#include "tst_rawprint.moc"
