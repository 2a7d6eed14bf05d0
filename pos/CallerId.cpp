/*
 * Turns caller-ID input from a serial modem or from UDP datagrams into Call records, and routes
 * them through a single hub. TModemLineParser buffers modem bytes, cuts them into CR/LF lines, and
 * holds DATE and TIME fields until an NMBR line completes a call. ParseDatagram reads a datagram
 * either as modem-style KEY = value lines or as "line;number" text. Each source emits callerId per
 * parsed call. TCallerIdHub picks the source from the settings, logs each received call with
 * delivery::LogCall, re-emits it with the caller's id and name, and keeps the last one for a
 * single later pickup.
 */
#include "pos/CallerId.h"

#include "pos/CardReaders.h"
#include "core/base/Clock.h"
#include "core/session/DbAccess.h"
#include "pos/Delivery.h"
#include "pos/PosLog.h"
#include "core/session/SettingsCatalogue.h"
#include "core/sql/SqlError.h"
#include "core/session/TFSDM.h"

#include <QNetworkDatagram>
#include <QSerialPort>
#include <QUdpSocket>

namespace callerid {

QString CleanNumber(const QString &text)
{
    // Keeps only digits, plus a '+' that comes before anything else is kept: " +90 (212) 555"
    // gives "+90212555"; a later '+' is dropped.
    QString out;
    for (const QChar c : text.trimmed()) {
        if (c.isDigit())
            out += c;
        else if (c == QLatin1Char('+') && out.isEmpty())
            out += c;
    }
    // The result is capped at 25 characters.
    return out.left(25);
}

namespace {

// "KEY = value" of a modem line; false when the line is not of that form.
bool SplitField(const QByteArray &line, QByteArray *key, QString *value)
{
    const int eq = line.indexOf('=');
    // A position of 0 means an empty key, so a line starting with '=' is refused along with one
    // that has no '='.
    if (eq <= 0)
        return false;
    *key = line.left(eq).trimmed().toUpper();
    *value = QString::fromLatin1(line.mid(eq + 1)).trimmed();
    return true;
}

// The modem's "MMDD" and "HHMM" as a time of this year; `now` when unreadable.
QDateTime WhenOf(const QString &date, const QString &time, const QDateTime &now)
{
    QDate d = now.date();
    QTime t = now.time();
    if (date.size() == 4) {
        // "1231" gives December 31 of now's year; an impossible pair such as "1340" keeps today's
        // date.
        const QDate md(now.date().year(), date.left(2).toInt(), date.mid(2).toInt());
        if (md.isValid())
            d = md;
    }
    if (time.size() == 4) {
        const QTime hm(time.left(2).toInt(), time.mid(2).toInt());
        if (hm.isValid())
            t = hm;
    }
    // Date and time fall back to `now` separately, so a readable time with a missing date lands on
    // today.
    return QDateTime(d, t);
}

}  // namespace

QList<Call> TModemLineParser::feed(const QByteArray &bytes)
{
    QList<Call> calls;
    m_buffer += bytes;
    // A line ends with CR or LF; a runaway buffer without ends is dropped.
    for (;;) {
        // Finds the first CR or LF; everything before it is one line, and the terminator itself is
        // removed with it.
        int end = -1;
        for (int i = 0; i < m_buffer.size(); ++i)
            if (m_buffer[i] == '\r' || m_buffer[i] == '\n') {
                end = i;
                break;
            }
        if (end < 0)
            break;
        const QByteArray line = m_buffer.left(end).trimmed();
        m_buffer.remove(0, end + 1);
        // A CR LF pair yields an empty second line, which is skipped here.
        if (line.isEmpty())
            continue;
        bool complete = false;
        Call c = takeLine(line, &complete);
        if (complete)
            calls << c;
    }
    // Whatever is left is an unterminated tail; more than 1024 bytes of it is discarded whole.
    if (m_buffer.size() > 1024)
        m_buffer.clear();
    return calls;
}

Call TModemLineParser::takeLine(const QByteArray &text, bool *complete)
{
    *complete = false;
    QByteArray key;
    QString value;
    if (!SplitField(text, &key, &value))
        return {};
    // DATE and TIME only update parser state; other keys besides NMBR are ignored.
    if (key == "DATE") {
        m_date = value;
    } else if (key == "TIME") {
        m_time = value;
    } else if (key == "NMBR") {
        Call c;
        c.line = lineName;
        c.number = CleanNumber(value);
        c.when = WhenOf(m_date, m_time, clock());
        // Clearing them makes a following NMBR without its own DATE/TIME fall back to the clock
        // instead of reusing stale fields.
        m_date.clear();
        m_time.clear();
        // "O" (out of area) and "P" (private) carry no number.
        *complete = !c.number.isEmpty();
        return c;
    }
    return {};
}

std::optional<Call> ParseDatagram(const QByteArray &datagram, const QString &sender, const QDateTime &now)
{
    if (datagram.contains('=')) {
        TModemLineParser parser;
        parser.lineName = sender;
        parser.clock = [now] { return now; };
        QString line;
        // A LINE field names the line and overrides the sender's address.
        for (const QByteArray &l : datagram.split('\n')) {
            QByteArray key;
            QString value;
            if (SplitField(l.trimmed(), &key, &value) && key == "LINE")
                line = value;
        }
        if (!line.isEmpty())
            parser.lineName = line;
        // The appended newline terminates the last line, so a datagram without a trailing break
        // still completes; only the first call is kept.
        const QList<Call> calls = parser.feed(datagram + '\n');
        if (calls.isEmpty())
            return std::nullopt;
        return calls.first();
    }
    const QString text = QString::fromUtf8(datagram).trimmed();
    // Plain form, e.g. "Kasa1;0212 555" gives line "Kasa1" and number "0212555"; without ';' the
    // whole text is the number and the line is the sender.
    const int sep = text.indexOf(QLatin1Char(';'));
    Call c;
    c.line = sep >= 0 ? text.left(sep).trimmed() : sender;
    c.number = CleanNumber(sep >= 0 ? text.mid(sep + 1) : text);
    c.when = now;
    if (c.number.isEmpty())
        return std::nullopt;
    return c;
}

// ---- Modem ------------------------------------------------------------------------

TModemCallerId::TModemCallerId(const QString &portName, QObject *parent) : TCallerIdSource(parent), m_portName(portName)
{
    m_parser.lineName = portName;
}

TModemCallerId::~TModemCallerId()
{
    stop();
}

bool TModemCallerId::start(QString *error)
{
    // Closing any open port first lets start be called again to reopen.
    stop();
    const QString device = cardreader::DevicePath(m_portName);
    m_port = new QSerialPort(device, this);
    m_port->setBaudRate(QSerialPort::Baud9600);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    if (!m_port->open(QIODevice::ReadWrite)) {
        const QString why = m_port->errorString();
        delete m_port;
        m_port = nullptr;
        const QString text = QStringLiteral("Caller ID portu açılamadı: ") + m_portName + QStringLiteral(" (") + device +
                             QStringLiteral(") - ") + why;
        qCWarning(lcCallerId) << text;
        if (error)
            *error = text;
        return false;
    }
    connect(m_port, &QSerialPort::readyRead, this, [this] {
        for (const Call &c : m_parser.feed(m_port->readAll()))
            emit callerId(c);
    });
    // The init command is sent only after the port opened and the read handler is connected.
    if (!initCommand.isEmpty()) {
        m_port->write(initCommand);
        m_port->flush();
    }
    return true;
}

void TModemCallerId::stop()
{
    if (m_port) {
        m_port->close();
        delete m_port;
        m_port = nullptr;
    }
}

// ---- UDP --------------------------------------------------------------------------

TUdpCallerId::TUdpCallerId(quint16 port, QObject *parent) : TCallerIdSource(parent), m_port(port) {}

bool TUdpCallerId::start(QString *error)
{
    stop();
    m_socket = new QUdpSocket(this);
    if (!m_socket->bind(QHostAddress::Any, m_port)) {
        const QString text = QStringLiteral("Caller ID UDP portu açılamadı: ") + QString::number(m_port) + QStringLiteral(" - ") +
                             m_socket->errorString();
        delete m_socket;
        m_socket = nullptr;
        qCWarning(lcCallerId) << text;
        if (error)
            *error = text;
        return false;
    }
    connect(m_socket, &QUdpSocket::readyRead, this, [this] {
        // The m_socket check guards against the socket being deleted by stop while datagrams are
        // being drained.
        while (m_socket && m_socket->hasPendingDatagrams()) {
            // A datagram longer than 4096 bytes is read truncated.
            const QNetworkDatagram d = m_socket->receiveDatagram(4096);
            if (const auto c = ParseDatagram(d.data(), d.senderAddress().toString()))
                emit callerId(*c);
        }
    });
    return true;
}

void TUdpCallerId::stop()
{
    delete m_socket;
    m_socket = nullptr;
}

quint16 TUdpCallerId::boundPort() const
{
    // 0 when there is no bound socket.
    return m_socket ? m_socket->localPort() : 0;
}

// ---- Hub --------------------------------------------------------------------------

TCallerIdHub &TCallerIdHub::instance()
{
    static TCallerIdHub hub;
    return hub;
}

bool TCallerIdHub::startFromSettings(QString *error)
{
    // The kind is compared trimmed and upper-cased; any value other than MODEM or UDP removes the
    // source and counts as success.
    const QString kind = ReadSetting(settings::CallerIdKaynak).trimmed().toUpper();
    std::unique_ptr<TCallerIdSource> source;
    if (kind == QStringLiteral("MODEM"))
        source = std::make_unique<TModemCallerId>(ReadSetting(settings::CallerIdPort));
    else if (kind == QStringLiteral("UDP"))
        source = std::make_unique<TUdpCallerId>(
            quint16(SettingText(settings::CallerIdUdpPort).toUInt()));
    else {
        setSource(nullptr);
        return true;
    }
    // A source that fails to start is not kept; the hub is left without one.
    if (!source->start(error)) {
        setSource(nullptr);
        return false;
    }
    setSource(std::move(source));
    return true;
}

void TCallerIdHub::setSource(std::unique_ptr<TCallerIdSource> source)
{
    // Assigning the new pointer destroys the previous source, ending its port or socket.
    m_source = std::move(source);
    if (m_source)
        connect(m_source.get(), &TCallerIdSource::callerId, this, &TCallerIdHub::receive);
}

void TCallerIdHub::receive(const Call &call)
{
    // The call is stored as waiting before logging, so a logging failure still leaves it
    // available.
    m_last = call;
    m_waiting = true;
    delivery::Caller c;
    try {
        // On SqlError `c` keeps its default id and name, and the call is emitted anyway.
        c = delivery::LogCall(dbaccess::Db(), call.number, call.when, waiter ? waiter() : QString());
    } catch (const SqlError &e) {
        qCWarning(lcCallerId) << "call not logged:" << e.message();
    }
    emit this->call(call, c.id, c.name);
}

std::optional<Call> TCallerIdHub::takeWaitingCall(int maxAgeSeconds)
{
    if (!m_waiting)
        return std::nullopt;
    // The waiting mark is cleared even when the call turns out too old, so each call is handed out
    // at most once; a call 60 seconds old with maxAgeSeconds 30 gives nothing.
    m_waiting = false;
    if (!m_last.when.isValid() || m_last.when.secsTo(zclock::Now()) > maxAgeSeconds)
        return std::nullopt;
    return m_last;
}

}  // namespace callerid
