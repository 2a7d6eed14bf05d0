/*
 * Sends text reports and bills to printers as raw bytes. Lines are first paged (form feeds,
 * repeated header pairs, bill page-end codes), then encoded into the printer's code page with CRLF
 * line ends, written to a locked Temp\Dokum<n>.Txt file, and handed to the shared TTranPrn.
 * TTranPrn turns the printer name into a CUPS queue, a TCP host:port, a device node or a file, and
 * sends the file's bytes there. A name can first be mapped per station through the "Yazici
 * Hedefleri" configuration section, and installed queues are listed through lpstat. Waits on
 * processes, sockets and busy devices keep handling events other than user input, each bounded by
 * a time-out.
 */
#include "reports/RawPrinting.h"

#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "reports/ReportOutputs.h"
#include "reports/ReportsLog.h"
#include "core/session/TDDSet.h"
#include "core/base/TextCodec.h"
#include "reports/TextTemplate.h"
#include "core/session/TFSDM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Configuration section mapping a printer name to a destination text; ResolvePrinter reads it and
// MappedPrinterNames lists its keys.
const QString kMapSection = QStringLiteral("Yazici Hedefleri");
// Form feed that ends a page; both pagers append it to a page's last line, and PrintBillDos splits
// bills at its byte.
const QChar kFormFeed(12);

// Reads a key of the station's "Printer" configuration section, with def as its default.
QString Station(const QString &key, const QString &def)
{
    return ReadStationConfig(QStringLiteral("Printer"), key, def);
}

// Runs a program with an argument list and waits for it, at most `ms`.
bool RunProgram(const QString &program, const QStringList &args, int ms, QByteArray *out, QString *error)
{
    // The program is looked up on PATH first, so a missing tool gives a readable "bulunamadı"
    // message instead of a start failure.
    const QString exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty()) {
        if (error)
            *error = program + QStringLiteral(" bulunamadı");
        return false;
    }
    QProcess p;
    p.start(exe, args);
    // waitForStarted also takes up to ms, so the whole call can last about twice ms plus the
    // one-second kill wait.
    if (!p.waitForStarted(ms)) {
        if (error)
            *error = p.errorString();
        return false;
    }
    // The local loop quits on finish, on a process error or when the timer fires; user input is
    // excluded so the window cannot be used during the wait, while other events keep running.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    timer.start(ms);
    // If the process has already ended, its finished signal would never arrive, and without this
    // check the wait would last the full ms.
    if (p.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Still running means the timer fired, so the process is killed and given a second to be
    // reaped before the time-out is reported.
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(1000);
        if (error)
            *error = program + QStringLiteral(": zaman aşımı");
        return false;
    }
    // Standard output is handed back even when the exit status then counts as a failure.
    if (out)
        *out = p.readAllStandardOutput();
    // A crash or any non-zero exit code is a failure; the message prefers the program's trimmed
    // standard error and falls back to the exit code.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error) {
            const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
            *error = program + QStringLiteral(": ") +
                     (err.isEmpty() ? QStringLiteral("çıkış kodu ") + QString::number(p.exitCode()) : err);
        }
        return false;
    }
    return true;
}

// A print file "Dokum<n>.Txt": the first number whose file is not held by
// another print (a lock held until the job has been sent).
class DokumFile
{
public:
    // Tries Dokum0.Txt through Dokum999.Txt in order. A file whose exclusive flock cannot be taken
    // without waiting is skipped, so two prints never share a file. flock belongs to the open file
    // description, so two objects in one process also exclude each other. If every name fails,
    // m_fd stays -1 and ok() is false.
    explicit DokumFile(const QString &folder)
    {
        for (int n = 0; n < 1000; ++n) {
            const QString path = folder + QStringLiteral("Dokum") + QString::number(n) + QStringLiteral(".Txt");
            // O_CREAT without O_TRUNC keeps an existing file unchanged until write() empties it.
            // O_CLOEXEC keeps the descriptor, and with it the lock, out of programs started later,
            // such as lp.
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0)
                continue;
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                ::close(fd);
                continue;
            }
            m_fd = fd;
            m_path = path;
            return;
        }
    }
    // Closing the descriptor releases the lock, so the number becomes free again once the object
    // leaves scope after its job.
    ~DokumFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copying is deleted because the object owns the descriptor and must close it only once.
    DokumFile(const DokumFile &) = delete;
    DokumFile &operator=(const DokumFile &) = delete;

    bool ok() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    bool write(const QByteArray &data)
    {
        // The file may still hold an earlier job's bytes, so it is emptied and rewound before
        // writing.
        if (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0)
            return false;
        qint64 done = 0;
        // write may store fewer bytes than asked or be interrupted by a signal; the loop goes on
        // from the count written and retries on EINTR.
        while (done < data.size()) {
            const ssize_t w = ::write(m_fd, data.constData() + done, size_t(data.size() - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += w;
        }
        return true;
    }

private:
    int m_fd = -1;
    QString m_path;
};

// Each line is encoded and followed by CRLF. A line that fails to encode clears *ok, but joining
// goes on, so the caller gets both the bytes and the flag.
QByteArray JoinLines(const QStringList &lines, const QString &codePage, bool *ok)
{
    QByteArray out;
    *ok = true;
    for (const QString &l : lines) {
        bool lineOk = true;
        out += EncodePrinterText(l, codePage, &lineOk);
        out += "\r\n";
        if (!lineOk)
            *ok = false;
    }
    return out;
}

// Sends one print file; false with the sender's error.
bool SendFile(const QString &path, const QString &printerName, const DosPrintSettings &s, QString *error)
{
    // The one shared sender is reconfigured for each send; its handlers and DefaultMessage stay as
    // set elsewhere.
    TTranPrn &p = SharedTranPrn();
    p.FileName = path;
    p.PrinterName = printerName;
    // With no document name, sendCups titles the job with the file path.
    p.DocumentName.clear();
    // Seconds become milliseconds with a floor of one second: 0 or a negative setting gives 1000.
    p.TimeoutMs = std::max(1, s.networkTimeoutSeconds) * 1000;
    BusyCursor();
    const bool ok = p.Print();
    NormalCursor();
    if (!ok && error)
        *error = p.LastError();
    return ok;
}

bool WriteAndSend(const QByteArray &data, const QString &printerName, const DosPrintSettings &s, QString *error,
                  QStringList *files)
{
    // The DokumFile keeps its lock until this function returns, that is, across the whole send.
    DokumFile f(progfolder::EnsureFolder(QStringLiteral("Temp\\")));
    if (!f.ok() || !f.write(data)) {
        if (error)
            *error = QStringLiteral("Error:OpenFile! Temp klasöründe baskı dosyası yazılamadı");
        return false;
    }
    // The path is reported before sending, so files lists it even when the send fails.
    if (files)
        *files << f.path();
    return SendFile(f.path(), printerName, s, error);
}

// A column rule under a header: two runs of dashes separated by one or two spaces, as in "----
// ------".
bool IsPageHeaderRule(const QString &line)
{
    return line.contains(QLatin1String("-- --")) || line.contains(QLatin1String("--  --"));
}

// Only spaces, CR, LF and tabs count as blank; an empty array is blank.
bool IsBlankBytes(const QByteArray &b)
{
    for (const char c : b)
        if (c != ' ' && c != '\r' && c != '\n' && c != '\t')
            return false;
    return true;
}

}  // namespace

// ---- Destinations ------------------------------------------------------------

bool IsExplicitDestination(const QString &text)
{
    // The host is letters, digits, dots, underscores or hyphens, and the port is one to five
    // digits; the port's range is checked in ParsePrinterDestination.
    static const QRegularExpression hostPort(QStringLiteral("^[A-Za-z0-9._-]+:[0-9]{1,5}$"));
    const QString t = text.trimmed();
    // Any of these forms skips the station mapping in ResolvePrinter and the chooser in
    // ChooseRawPrinter.
    return t.startsWith(QLatin1String("lp:"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("cups:"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive) ||
           t.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) || t.startsWith(QLatin1Char('/')) ||
           hostPort.match(t).hasMatch();
}

TPrinterDestination ParsePrinterDestination(const QString &text)
{
    static const QRegularExpression hostPort(QStringLiteral("^([A-Za-z0-9._-]+):([0-9]{1,5})$"));
    TPrinterDestination d;
    QString t = text.trimmed();
    // Empty text gives the default-constructed destination.
    if (t.isEmpty())
        return d;
    if (t.startsWith(QLatin1String("lp:"), Qt::CaseInsensitive) || t.startsWith(QLatin1String("cups:"), Qt::CaseInsensitive)) {
        // Text after the first colon is the queue, so "cups:Mutfak" gives queue "Mutfak"; "lp:"
        // alone is Invalid.
        d.target = t.mid(t.indexOf(QLatin1Char(':')) + 1).trimmed();
        d.kind = d.target.isEmpty() ? TPrinterDestination::Invalid : TPrinterDestination::Cups;
        return d;
    }
    if (t.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        QString path = t.mid(5).trimmed();
        if (path.startsWith(QLatin1String("//")))
            path = path.mid(2);
        d.target = progfolder::ResolvePath(path);
        // Invalid is decided on the path as written, before it is resolved.
        d.kind = path.isEmpty() ? TPrinterDestination::Invalid : TPrinterDestination::File;
        return d;
    }
    bool tcpForm = false;
    if (t.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)) {
        t = t.mid(6);
        if (!t.contains(QLatin1Char(':')))
            t += QStringLiteral(":9100");
        tcpForm = true;
    }
    const QRegularExpressionMatch m = hostPort.match(t);
    if (m.hasMatch()) {
        const int port = m.captured(2).toInt();
        // The pattern allows up to 99999, so port 0 and ports above 65535 are refused here with
        // the default-constructed destination.
        if (port <= 0 || port > 65535)
            return d;
        d.kind = TPrinterDestination::Tcp;
        d.target = m.captured(1);
        d.port = quint16(port);
        return d;
    }
    if (tcpForm)
        return d;
    // An absolute path that exists and is neither a regular file nor a directory, such as a
    // character device, is written to directly; any other absolute path, existing or not, is a
    // file.
    if (t.startsWith(QLatin1Char('/'))) {
        const QFileInfo fi(t);
        d.target = t;
        d.kind = fi.exists() && !fi.isFile() && !fi.isDir() ? TPrinterDestination::Device : TPrinterDestination::File;
        return d;
    }
    // Any other text is taken as a CUPS queue name.
    d.kind = TPrinterDestination::Cups;
    d.target = t;
    return d;
}

TPrinterDestination ResolvePrinter(const QString &printerName)
{
    const QString name = printerName.trimmed();
    if (name.isEmpty() || IsExplicitDestination(name))
        return ParsePrinterDestination(name);
    QString mapped;
    // The mapping is read only with a database connection and only for names of at most 200
    // characters; an unmapped name is parsed as it stands, so a plain name becomes a queue name.
    if (FSDM && FSDM->DB && name.size() <= 200)
        mapped = ReadStationConfig(kMapSection, name, QString()).trimmed();
    return ParsePrinterDestination(mapped.isEmpty() ? name : mapped);
}

QStringList InstalledPrinters()
{
    QStringList names;
    QByteArray out;
    // "lpstat -e" lists queue names one per line; if it fails, each line of "lpstat -a" gives its
    // first word. Each call waits at most five seconds.
    if (RunProgram(QStringLiteral("lpstat"), {QStringLiteral("-e")}, 5000, &out, nullptr)) {
        for (const QString &l : QString::fromLocal8Bit(out).split(QLatin1Char('\n')))
            if (!l.trimmed().isEmpty())
                names << l.trimmed();
    } else if (RunProgram(QStringLiteral("lpstat"), {QStringLiteral("-a")}, 5000, &out, nullptr)) {
        for (const QString &l : QString::fromLocal8Bit(out).split(QLatin1Char('\n'))) {
            const QString first = l.trimmed().section(QLatin1Char(' '), 0, 0);
            if (!first.isEmpty())
                names << first;
        }
    }
    // Mapped names follow the installed ones; removeDuplicates keeps the first occurrence, so a
    // mapped name equal to a queue stays in the queue's place.
    names << MappedPrinterNames();
    names.removeAll(QStringLiteral("Rendering Subsystem"));
    names.removeDuplicates();
    return names;
}

QStringList MappedPrinterNames()
{
    QStringList names;
    if (!FSDM || !FSDM->DB)
        return names;
    TDDSet ds(FSDM->DB);
    // The section is the computer name, a hyphen and kMapSection, under the current program. Only
    // keys with a non-empty value are listed, in key order, and both values are quoted through
    // SQLQuote.
    ds.CommandText = QStringLiteral("SELECT KEYNAME FROM CONFIG WHERE PROGNAME=") + SQLQuote(CoreValues.ProgramName) +
                     QStringLiteral(" AND SECTIONSTR=") + SQLQuote(CoreValues.ComputerName + QLatin1Char('-') + kMapSection) +
                     QStringLiteral(" AND VALUESTR IS NOT NULL AND VALUESTR<>'' ORDER BY KEYNAME");
    if (ds.Open())
        for (ds.First(); !ds.Eof(); ds.Next())
            names << ds.AsString(QStringLiteral("KEYNAME"));
    return names;
}

QString DefaultPrinter()
{
    QByteArray out;
    // A failing lpstat, output without a colon, or output not starting with "system default
    // destination" all give an empty name.
    if (!RunProgram(QStringLiteral("lpstat"), {QStringLiteral("-d")}, 5000, &out, nullptr))
        return QString();
    const QString text = QString::fromLocal8Bit(out).trimmed();
    const int p = int(text.indexOf(QLatin1Char(':')));
    // "system default destination: Mutfak" gives "Mutfak".
    return p >= 0 && text.startsWith(QLatin1String("system default destination")) ? text.mid(p + 1).trimmed()
                                                                                   : QString();
}

bool ChooseRawPrinter(const QString &name, QString &chosen)
{
    chosen.clear();
    const QStringList printers = InstalledPrinters();
    // An exact installed or mapped name, or an explicit destination, is taken as it stands. With
    // no name or no match, the user chooses from the list with the default printer offered, and an
    // empty choice counts as failure.
    if (!name.isEmpty()) {
        if (printers.contains(name) || IsExplicitDestination(name)) {
            chosen = name;
            return true;
        }
        // The case-sensitive search runs from the list's end, so mapped names, which come last,
        // are tried first. With "Mutfak" and printers "Mutfak_1" and "Mutfak_2", the result is
        // "Mutfak_2".
        for (auto it = printers.crbegin(); it != printers.crend(); ++it)
            if (it->contains(name)) {
                chosen = *it;
                return true;
            }
    }
    return ReportOutputs()->ChoosePrinter(printers, DefaultPrinter(), chosen) && !chosen.isEmpty();
}

// ---- TTranPrn ------------------------------------------------------------------

bool TTranPrn::fail(const Event &event, const QString &text, const QString &detail)
{
    // The message is "text detail", such as "Error:OpenPrinter! Yazıcı adresi tanınmıyor: X".
    // After logging it, the object is passed to the event's handler if one is set; only without a
    // handler, and only when DefaultMessage is set, is an error shown. Returning false lets
    // callers write return fail(...).
    m_lastError = detail.isEmpty() ? text : text + QLatin1Char(' ') + detail;
    qCInfo(lcPrint).noquote() << "not printed on" << PrinterName << ":" << m_lastError;
    if (event)
        event(*this);
    else if (DefaultMessage)
        ShowError(m_lastError);
    return false;
}

bool TTranPrn::Print()
{
    // Clearing it first leaves m_lastError empty after a successful print.
    m_lastError.clear();
    // OnBeforePrint runs before the name is resolved and the file is read, so it can still change
    // PrinterName or FileName.
    if (OnBeforePrint)
        OnBeforePrint(*this);
    const TPrinterDestination d = ResolvePrinter(PrinterName);
    if (d.kind == TPrinterDestination::Invalid)
        return fail(OnOpenPrinterError, QStringLiteral("Error:OpenPrinter!"),
                    QStringLiteral("Yazıcı adresi tanınmıyor: ") + PrinterName);
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return fail(OnOpenFileError, QStringLiteral("Error:OpenFile!"), FileName + QStringLiteral(": ") + f.errorString());
    // The whole file is read into memory and each sender gets the same bytes, though sendCups
    // hands lp the file itself.
    const QByteArray data = f.readAll();
    f.close();
    bool ok = false;
    switch (d.kind) {
    case TPrinterDestination::Cups:
        ok = sendCups(d, data);
        break;
    case TPrinterDestination::Tcp:
        ok = sendTcp(d, data);
        break;
    case TPrinterDestination::Device:
        ok = sendDevice(d, data);
        break;
    case TPrinterDestination::File:
        ok = sendFile(d, data);
        break;
    case TPrinterDestination::Invalid:
        break;
    }
    qCDebug(lcPrint).noquote() << (ok ? "printed" : "not printed") << data.size() << "bytes on" << PrinterName;
    // OnAfterPrint runs only after a successful send.
    if (ok && OnAfterPrint)
        OnAfterPrint(*this);
    return ok;
}

bool TTranPrn::sendCups(const TPrinterDestination &d, const QByteArray &data)
{
    // Checking for lp first gives a clear message when the CUPS tools are absent.
    if (QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty())
        return fail(OnOpenPrinterError, QStringLiteral("Error:OpenPrinter!"),
                    QStringLiteral("CUPS yok (lp bulunamadı): ") + d.target);
    // OnAfterReadByte is called once per byte of data, all before spooling, so a handler that
    // counts calls reaches the data's size.
    if (OnAfterReadByte)
        for (qsizetype i = 0; i < data.size(); ++i)
            OnAfterReadByte(*this);
    // The job title is DocumentName or else the file path. "-o raw" asks CUPS to pass the bytes
    // unfiltered, and a TimeoutMs below 30000 is raised to 30000.
    const QString title = DocumentName.isEmpty() ? FileName : DocumentName;
    QString error;
    // The spooler copies the file; a long wait means CUPS itself is stuck.
    if (!RunProgram(QStringLiteral("lp"),
                    {QStringLiteral("-d"), d.target, QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"),
                     title, FileName},
                    std::max(TimeoutMs, 30000), nullptr, &error))
        return fail(OnStartDocPrinterError, QStringLiteral("Error:StartDocPrinter!"), error);
    return true;
}

bool TTranPrn::sendTcp(const TPrinterDestination &d, const QByteArray &data)
{
    // "host:port", used only in error messages.
    const QString where = d.target + QLatin1Char(':') + QString::number(d.port);
    QTcpSocket socket;
    // One loop and one timer serve the connect, write and close phases; every socket signal quits
    // the loop, so each phase re-checks its state after any event.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::bytesWritten, &loop, &QEventLoop::quit);

    // Connect.
    socket.connectToHost(d.target, d.port);
    // The connect wait ends when the socket connects, when an error drops it back to unconnected,
    // or when the timer expires; here TimeoutMs bounds the whole connect.
    timer.start(TimeoutMs);
    while (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState &&
           timer.isActive())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (socket.state() != QAbstractSocket::ConnectedState) {
        // Unconnected means the socket reported an error; still connecting means the time-out was
        // reached.
        const QString why = socket.state() == QAbstractSocket::UnconnectedState ? socket.errorString()
                                                                                : QStringLiteral("zaman aşımı");
        socket.abort();
        return fail(OnOpenPrinterError, QStringLiteral("Error:OpenPrinter!"), where + QStringLiteral(": ") + why);
    }

    // Write; the time-out restarts whenever bytes move.
    if (OnAfterReadByte)
        for (qsizetype i = 0; i < data.size(); ++i)
            OnAfterReadByte(*this);
    // All data is queued at once, and the loop below waits while the queue drains.
    socket.write(data);
    qint64 left = socket.bytesToWrite();
    // The timer restarts each time bytesToWrite falls below the last count, so TimeoutMs limits
    // idle time, not the whole transfer; a slow printer that keeps accepting bytes is never cut
    // off.
    timer.start(TimeoutMs);
    while (socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState && timer.isActive()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (socket.bytesToWrite() < left) {
            left = socket.bytesToWrite();
            timer.start(TimeoutMs);
        }
    }
    // The job fails when bytes remain or the connection dropped; the reason is a time-out only if
    // the socket is still connected with bytes left.
    if (socket.bytesToWrite() > 0 || socket.state() != QAbstractSocket::ConnectedState) {
        const QString why = socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState
                                ? QStringLiteral("zaman aşımı")
                                : socket.errorString();
        socket.abort();
        return fail(OnWritePrinterError, QStringLiteral("Error:WritePrinter!"), where + QStringLiteral(": ") + why);
    }

    // End of the job: close our side and give the printer a moment to close its own.
    socket.disconnectFromHost();
    // Waits up to TimeoutMs for the printer to close its side, then aborts if it has not. The job
    // still counts as sent, because every byte was written.
    timer.start(TimeoutMs);
    while (socket.state() != QAbstractSocket::UnconnectedState && timer.isActive())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.abort();
    return true;
}

bool TTranPrn::sendDevice(const TPrinterDestination &d, const QByteArray &data)
{
    // O_NONBLOCK makes a full device return EAGAIN instead of blocking the thread, so the loop can
    // keep events flowing and enforce the time-out. O_NOCTTY keeps a terminal device from becoming
    // the controlling terminal.
    const int fd = ::open(QFile::encodeName(d.target).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(OnOpenPrinterError, QStringLiteral("Error:OpenPrinter!"),
                    d.target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    qint64 done = 0;
    QElapsedTimer idle;
    // idle measures the time since the last successful write, not since the start.
    idle.start();
    while (done < data.size()) {
        const ssize_t w = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (w > 0) {
            // One OnAfterReadByte call per byte accepted, as in the other senders.
            for (ssize_t k = 0; k < w && OnAfterReadByte; ++k)
                OnAfterReadByte(*this);
            done += w;
            idle.restart();
            continue;
        }
        // Any other error ends the job; EAGAIN, EWOULDBLOCK, EINTR and a zero-byte write fall
        // through to the wait below.
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return fail(OnWritePrinterError, QStringLiteral("Error:WritePrinter!"), d.target + QStringLiteral(": ") + why);
        }
        // The time-out counts from the last progress, so a device that drains slowly but steadily
        // keeps the job alive.
        if (idle.elapsed() >= TimeoutMs) {
            ::close(fd);
            return fail(OnWritePrinterError, QStringLiteral("Error:WritePrinter!"),
                        d.target + QStringLiteral(": zaman aşımı"));
        }
        // The device is busy: keep the user interface running while it drains.
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 50);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // A failing close is reported as Error:EndDocPrinter!, after every byte has been written.
    if (::close(fd) != 0)
        return fail(OnWritePrinterError, QStringLiteral("Error:EndDocPrinter!"),
                    d.target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

bool TTranPrn::sendFile(const TPrinterDestination &d, const QByteArray &data)
{
    // Truncate makes each job replace the file's contents instead of appending to them.
    QFile out(d.target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(OnOpenPrinterError, QStringLiteral("Error:OpenPrinter!"), d.target + QStringLiteral(": ") + out.errorString());
    if (OnAfterReadByte)
        for (qsizetype i = 0; i < data.size(); ++i)
            OnAfterReadByte(*this);
    if (out.write(data) != data.size())
        return fail(OnWritePrinterError, QStringLiteral("Error:WritePrinter!"), d.target + QStringLiteral(": ") + out.errorString());
    // A failing flush is reported as Error:EndDocPrinter!, as a failing close is for devices.
    if (!out.flush())
        return fail(OnWritePrinterError, QStringLiteral("Error:EndDocPrinter!"), d.target + QStringLiteral(": ") + out.errorString());
    out.close();
    return true;
}

TTranPrn &SharedTranPrn()
{
    // Created on first call and shared by every caller; SendFile reconfigures it each time, so the
    // handlers and DefaultMessage set on it apply to all prints.
    static TTranPrn instance;
    return instance;
}

// ---- Paging ----------------------------------------------------------------------

DosPrintSettings DosPrintSettings::Read()
{
    // Defaults: condensed on, 55 lines a page, form feed at the end on, code page CP857, and a
    // five-second network time-out.
    DosPrintSettings s;
    s.condensed = Station(QStringLiteral("DOS Çıktısında Dar Yazı Komutu Gönder"), QStringLiteral("1")) == QLatin1String("1");
    bool ok = false;
    s.pageLines = Station(QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("55")).trimmed().toInt(&ok);
    // A non-numeric line count becomes 0, which turns paging off in both pagers.
    if (!ok)
        s.pageLines = 0;
    s.formFeedAtEnd = Station(QStringLiteral("Sayfa Sonu Komutu Gonder"), QStringLiteral("1")) == QLatin1String("1");
    // The bill's first-page line count comes from ReadParam, not the station, and is 40 when
    // missing or non-numeric.
    s.billFirstPageLines = ReadParam(QStringLiteral("Adisyon Basimi"), QStringLiteral("1.Sayfada Adisyon kalemleri sayisi"),
                                     QStringLiteral("40"))
                               .trimmed()
                               .toInt(&ok);
    if (!ok)
        s.billFirstPageLines = 40;
    // Page-by-page bill printing is read from the station's "Adisyon" section.
    s.billPageByPage = ReadStationConfig(QStringLiteral("Adisyon"), QStringLiteral("Uzun Adisyonlari 2 sayfada bas"),
                                         QStringLiteral("1")) == QLatin1String("1");
    s.codePage = Station(QStringLiteral("DOS Çıktı Kod Sayfası"), QStringLiteral("CP857")).trimmed();
    if (s.codePage.isEmpty())
        s.codePage = QStringLiteral("CP857");
    const int t = Station(QStringLiteral("Ağ Yazıcısı Zaman Aşımı (sn)"), QStringLiteral("5")).trimmed().toInt(&ok);
    // A zero, negative or non-numeric time-out becomes 5 seconds.
    s.networkTimeoutSeconds = ok && t > 0 ? t : 5;
    return s;
}

QByteArray EncodePrinterText(const QString &text, const QString &codePage, bool *ok)
{
    QByteArray out;
    // One byte per character, which is exact when every character maps to a single byte.
    out.reserve(text.size());
    if (ok)
        *ok = true;
    QString run;
    // Characters that need the code page are gathered into a run and encoded together, and flush
    // ends the run. An empty result from a non-empty run clears *ok, yet the bytes still keep
    // their order.
    auto flush = [&] {
        if (run.isEmpty())
            return;
        const QByteArray b = textcodec::Encode(run, codePage);
        if (b.isEmpty() && ok)
            *ok = false;
        out += b;
        run.clear();
    };
    for (const QChar c : text) {
        // A character with a raw byte (RawPrinterByteOf not negative) is written as that byte even
        // when it is ASCII, and other ASCII is written as itself. Flushing first keeps the pending
        // run before it: "Ağ" gives 'A', then "ğ" through the code page, unless RawPrinterByteOf
        // maps it.
        const int raw = RawPrinterByteOf(c);
        if (c.unicode() < 128 || raw >= 0) {
            flush();
            out += char(raw >= 0 ? raw : c.unicode());
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

QStringList PageReportLines(const QStringList &lines, const QString &header1, const QString &header2,
                            const DosPrintSettings &settings)
{
    // The input is not changed; an empty list comes back empty, without a final form feed.
    QStringList out = lines;
    if (out.isEmpty())
        return out;
    if (settings.condensed)
        out[0] += QChar(15);
    // A caller's header repeats after every page break. Without one, the first rule line past
    // index 2 becomes the second header line, and the line above it the first, from then on.
    bool haveHeader = !(header1.isEmpty() && header2.isEmpty());
    const bool callerHeader = haveHeader;
    QString h1 = header1, h2 = header2;
    // Fewer than 4 lines a page cannot hold the repeated header pair and a line.
    const int L = settings.pageLines;
    const bool paging = L >= 4;
    for (int i = 0; i < out.size(); ++i) {
        if (!callerHeader && !haveHeader && i > 2 && IsPageHeaderRule(out.at(i))) {
            h1 = out.at(i - 1);
            h2 = out.at(i);
            haveHeader = true;
        }
        // A break follows every index that is a multiple of L-1, counting inserted header lines,
        // except the last line. With L=55 and 120 lines, form feeds follow indices 54 and 108, and
        // the two inserted header lines open each next page.
        if (paging && i != 0 && i % (L - 1) == 0 && i != out.size() - 1) {
            out[i] += kFormFeed;
            if (haveHeader) {
                out.insert(i + 1, h1);
                out.insert(i + 2, h2);
            }
        }
    }
    // This adds a line holding only a form feed, which ejects the last page.
    if (settings.formFeedAtEnd)
        out << QString(kFormFeed);
    return out;
}

QStringList PageBillLines(const QStringList &lines, const QString &header1, const QString &header2,
                          const DosPrintSettings &settings)
{
    QStringList out = lines;
    if (out.isEmpty())
        return out;
    if (settings.condensed)
        out[0] += QChar(15);
    bool haveHeader = !(header1.isEmpty() && header2.isEmpty());
    const bool callerHeader = haveHeader;
    QString h1 = header1, h2 = header2;
    // Bill pages are sized by billFirstPageLines; pageLines only turns bill paging off when it is
    // 0.
    const int F = settings.billFirstPageLines;
    // A first page of fewer than 3 lines cannot hold the header pair and a line;
    // later pages are 15 lines shorter only when that leaves at least 3.
    const bool paging = settings.pageLines != 0 && F >= 3;
    // later is 15 only when F-15 is at least 3, which keeps the divisor F-b at 3 or more.
    const int later = F - 15 >= 3 ? 15 : 0;
    // A bill page ends with a form feed followed by the decoded page-end codes.
    const QString pageEnd = QString(kFormFeed) + DecodePageEndCodes();
    int b = 0;
    for (int i = 0; i < out.size(); ++i) {
        if (!callerHeader && !haveHeader && i > 2 && IsPageHeaderRule(out.at(i))) {
            h1 = out.at(i - 1);
            h2 = out.at(i);
            haveHeader = true;
        }
        // The first break follows a multiple of F; after it, b shifts the cycle. With F=40, breaks
        // follow index 40, then 60, 85 and 110, every 25 lines.
        if (paging && i != 0 && (i + b) % (F - b) == 0 && i != out.size() - 1) {
            out[i] += pageEnd;
            if (haveHeader) {
                out.insert(i + 1, h1);
                out.insert(i + 2, h2);
            }
            b = later;
        }
    }
    if (settings.formFeedAtEnd)
        out << QString(kFormFeed);
    return out;
}

QString DecodePageEndCodes()
{
    bool ok = true;
    // The fixed code string is decoded by DecodePrinterCodes; on failure an info message is shown,
    // but whatever was decoded is still returned.
    const QString bytes = DecodePrinterCodes(QStringLiteral("027099048004"), &ok);
    if (!ok)
        ShowInfo(BadPrinterCodeMessage());
    return bytes;
}

// ---- Printing ----------------------------------------------------------------------

// The paged lines in the printer's code page; an unknown code page is shown
// and reported.
static bool EncodeForPrinter(const QStringList &paged, const DosPrintSettings &settings, QByteArray &data,
                             QString *error)
{
    bool ok = true;
    // data is set even on failure, but the callers then stop.
    data = JoinLines(paged, settings.codePage, &ok);
    if (ok)
        return true;
    const QString e = QStringLiteral("Yazıcı kod sayfası tanınmıyor: ") + settings.codePage;
    ShowError(e);
    if (error)
        *error = e;
    return false;
}

bool PrintTextDos(const QStringList &lines, const QString &header1, const QString &header2, const QString &printerName)
{
    // This overload reads the settings from the station on every call.
    return PrintTextDos(lines, header1, header2, printerName, DosPrintSettings::Read());
}

bool PrintTextDos(const QStringList &lines, const QString &header1, const QString &header2, const QString &printerName,
                  const DosPrintSettings &settings, QString *error, QStringList *files)
{
    // Empty input succeeds without writing or sending a file.
    if (lines.isEmpty())
        return true;
    QByteArray data;
    // Pages, encodes, writes one Dokum file and sends it as a single job.
    if (!EncodeForPrinter(PageReportLines(lines, header1, header2, settings), settings, data, error))
        return false;
    return WriteAndSend(data, printerName, settings, error, files);
}

bool PrintBillDos(const QStringList &lines, const QString &header1, const QString &header2, const QString &printerName)
{
    return PrintBillDos(lines, header1, header2, printerName, DosPrintSettings::Read());
}

bool PrintBillDos(const QStringList &lines, const QString &header1, const QString &header2, const QString &printerName,
                  const DosPrintSettings &settings, QString *error, QStringList *files)
{
    if (lines.isEmpty())
        return true;
    QByteArray data;
    if (!EncodeForPrinter(PageBillLines(lines, header1, header2, settings), settings, data, error))
        return false;
    // Without page-by-page printing, the whole bill goes out as one job.
    if (!settings.billPageByPage)
        return WriteAndSend(data, printerName, settings, error, files);

    QByteArray rest = data;
    bool first = true;
    for (;;) {
        // Each chunk up to and including a form-feed byte is sent as its own job. What follows the
        // last form feed is sent only if it is not blank, so the trailing CRLF of a final
        // formFeedAtEnd line sends nothing.
        const qsizetype ff = rest.indexOf('\f');
        if (ff < 0) {
            if (!IsBlankBytes(rest))
                return WriteAndSend(rest, printerName, settings, error, files);
            return true;
        }
        QByteArray page = rest.left(ff + 1);
        rest = rest.mid(ff + 1);
        // From the second chunk on, eleven CRLFs go after the chunk's first line. That line holds
        // the rest of the line whose form feed ended the previous chunk, such as the page-end
        // codes after a PageBillLines break. A chunk without CRLF gets them at its end.
        if (!first) {
            const qsizetype eol = page.indexOf("\r\n");
            const qsizetype at = eol < 0 ? page.size() : eol + 2;
            QByteArray empty;
            for (int k = 0; k < 11; ++k)
                empty += "\r\n";
            page.insert(at, empty);
        }
        if (!WriteAndSend(page, printerName, settings, error, files))
            return false;
        first = false;
        // While another form feed remains, the prompt for the next bill form is shown before the
        // next chunk is written.
        if (rest.contains('\f'))
            ShowInfo(QStringLiteral("2. Adisyonu Taktiktan Sonra TAMAM a basiniz..."));
    }
}
