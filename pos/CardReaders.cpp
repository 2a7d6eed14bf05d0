/*
 * Implements the two serial card readers. Pure byte parsers (TCardMessageBuffer, TMifareDecoder)
 * turn received bytes into card numbers, and THaefeleReader, THaefeleTerminal and TMifareReader
 * put them on a QSerialPort opened through DevicePath. THaefeleReader is event-driven on readyRead
 * and applies ApplySettings both before and after opening. THaefeleTerminal runs blocking
 * request/reply sequences that open and close the port each time. TMifareReader polls on a 25 ms
 * timer and writes its request frame on the tick after Switch.
 */
#include "pos/CardReaders.h"

#include "core/session/Messages.h"
#include "pos/PosLog.h"
#include "core/session/SettingsCatalogue.h"
#include "core/session/TFSDM.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace cardreader {

namespace {

// Only exactly "1" (after trimming) counts as on, so the handshake value "2" and the toggle value
// "3" read as off here and are tested separately by ApplySettings.
bool On(const QString &v)
{
    return v.trimmed() == QLatin1String("1");
}

// The port's last error text, used as the reason in the open-failure message.
QString Describe(const QSerialPort &port)
{
    return port.errorString();
}

}  // namespace

// ---- Texts ---------------------------------------------------------------------------

QString BadMessageText(const QByteArray &message)
{
    return QStringLiteral("Kart okuyucudan hatalı mesaj alındı! Alınan mesaj: ") + QString::fromLatin1(message);
}

QString NotStartedText()
{
    return QStringLiteral("Çalıştırılamadı !");
}

// The device appears in parentheses only when it differs from the name, so "COM1" mapped to
// "/dev/ttyS0" gives "...: COM1 (/dev/ttyS0) - reason", while a path given as the name appears
// once.
QString PortOpenFailedText(const QString &portName, const QString &device, const QString &why)
{
    QString text = QStringLiteral("Kart okuyucu portu açılamadı: ") + portName;
    if (!device.isEmpty() && device != portName)
        text += QStringLiteral(" (") + device + QStringLiteral(")");
    if (!why.isEmpty())
        text += QStringLiteral(" - ") + why;
    return text;
}

QString NoReplyText(const QString &portName)
{
    return QStringLiteral("Kart okuyucu cevap vermedi: ") + portName;
}

// ---- Ports ---------------------------------------------------------------------------

QString PortName(int number)
{
    return QStringLiteral("COM") + QString::number(number);
}

// An absolute path is returned unchanged; otherwise COMn gives the default /dev/ttyS<n-1> (COM3
// gives /dev/ttyS2), and COM0 or a non-number gets no default.
QString DevicePath(const QString &portName)
{
    const QString name = portName.trimmed();
    if (name.startsWith(QLatin1Char('/')))
        return name;
    QString def;
    if (name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int n = name.mid(3).toInt(&ok);
        if (ok && n >= 1)
            def = QStringLiteral("/dev/ttyS") + QString::number(n - 1);
    }
    // Without FSDM the station setting cannot be read, so the default is used, or the name itself
    // when there is none.
    if (!FSDM)
        return def.isEmpty() ? name : def;
    // The key is the upper-cased name, so "com3" and "COM3" share one entry; an empty result falls
    // back to the trimmed name rather than to the default.
    const QString mapped = ReadStationConfig(QStringLiteral("Seri Portlar"), name.toUpper(), def).trimmed();
    return mapped.isEmpty() ? name : mapped;
}

// ---- Text-command reader messages ----------------------------------------------------------

bool IsValidCardCode(const QByteArray &message)
{
    // The XOR covers indices 0 to size-3 and is compared with index size-2; the last character
    // takes no part, so a 25-character message checks its first 23 characters against the 24th.
    if (message.size() < 3)
        return false;
    char x = 0;
    for (int i = 0; i < message.size() - 2; ++i)
        x = char(x ^ message.at(i));
    return x == message.at(message.size() - 2);
}

QString CardNumber(const QByteArray &message)
{
    // The digits are trimmed first; the loop stops one short of the end, so "0000000000" yields
    // "0" and "0000012345" yields "12345".
    QString digits = QString::fromLatin1(message.mid(1, 10)).trimmed();
    int i = 0;
    while (i < digits.size() - 1 && digits.at(i) == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

int ReplyLength(int mode)
{
    // A return of 0 marks a mode whose reply length is unknown; readMode reports such a mode as
    // wrong.
    switch (mode) {
    case 1:
        return 10;
    case 2:
        return 11;
    case 3:
        return 16;
    case 4:
    case 5:
    case 6:
        return 25;
    default:
        return 0;
    }
}

QString ReplyValue(const QByteArray &reply)
{
    if (reply.size() < 3)
        return QString();
    // Drops the first character, which ShowSettings and readMode compare with the command letter,
    // and the last two; a 10-byte reply leaves the 7 characters at indices 1 to 7.
    return QString::fromLatin1(reply.mid(1, reply.size() - 3)).trimmed();
}

QByteArray Command(const QByteArray &letters)
{
    return letters + '\r';
}

// Bytes accumulate until more than 24 are held. Then everything buffered, including any bytes
// beyond 25 from the same read, is checked as one message and the buffer is emptied, so earlier
// calls return Waiting.
TCardMessageBuffer::Result TCardMessageBuffer::Feed(const QByteArray &bytes)
{
    m_buffer += bytes;
    Result r;
    if (m_buffer.size() <= 24)
        return r;
    r.message = m_buffer;
    m_buffer.clear();
    // A failed check has already emptied the buffer, so the next message starts fresh.
    if (!IsValidCardCode(r.message)) {
        r.kind = Kind::Bad;
        return r;
    }
    r.kind = Kind::Card;
    r.card = CardNumber(r.message);
    return r;
}

// ---- Mifare reader messages ----------------------------------------------------------------------

QByteArray MifareRequestFrame()
{
    // The bytes are fixed; Poll writes them unchanged after Switch.
    return QByteArray::fromHex("02010A707701000A0000000000" "0703");
}

// Scans backwards. The trailing run of printable bytes (above space) is the start of a number
// still to come. The non-printable byte before that run and the byte before it are skipped, and
// the printable run ahead of them finishes the current number. For "0012345678", K, 0x03, "99",
// that gives field "0012345678" and tail "99". A block with no non-printable byte is all tail.
QString TMifareDecoder::Feed(const QByteArray &block)
{
    auto printable = [](char c) { return uchar(c) > 32; };
    int i = int(block.size()) - 1;
    QByteArray tail;
    while (i >= 0 && printable(block.at(i)))
        tail.prepend(block.at(i--));
    QByteArray field;
    if (i >= 0) {
        i -= 2;   // the control byte and the byte before it (the check)
        while (i >= 0 && printable(block.at(i)))
            field.prepend(block.at(i--));
    }
    // A field of 10 or more replaces whatever was pending; a shorter one is appended to the tail
    // kept from the previous block, completing a number split across two reads.
    if (field.size() >= 10)
        m_card = QString::fromLatin1(field);
    else
        m_card += QString::fromLatin1(field);
    // Once the pending text reaches 10 characters it is returned and cleared, and this block's
    // tail then starts the next number.
    QString shown;
    if (m_card.size() >= 10) {
        shown = m_card;
        m_card.clear();
    }
    m_card += QString::fromLatin1(tail);
    return shown;
}

// ---- Settings -------------------------------------------------------------------------------------

THaefeleSettings THaefeleSettings::Read()
{
    THaefeleSettings v;
    v.speed = SettingText(settings::HaefeleHiz);
    v.dataBits = SettingText(settings::HaefeleVeriBiti);
    v.parity = ReadSetting(settings::HaefeleEslik);
    v.port = ReadSetting(settings::HaefelePort);
    v.stopBits = ReadSetting(settings::HaefeleDurakBiti);
    v.dtr = ReadSetting(settings::HaefeleDtr);
    v.rts = ReadSetting(settings::HaefeleRts);
    v.cts = ReadSetting(settings::HaefeleCts);
    v.dsr = ReadSetting(settings::HaefeleDsr);
    v.xonXoffIn = ReadSetting(settings::HaefeleXonXoffIn);
    v.xonXoffOut = ReadSetting(settings::HaefeleXonXoffOut);
    return v;
}

void ApplySettings(QSerialPort &port, const THaefeleSettings &s, QStringList *notes)
{
    // Clears the error after logging so that the next refusal is not reported with a stale error
    // text.
    auto note = [&](const QString &what) {
        qCInfo(lcSerial) << port.portName() << what << port.errorString();
        if (notes)
            notes->append(what);
        port.clearError();
    };
    static const QList<int> speeds = {600, 1200, 2400, 4800, 9600, 19200, 38400};
    bool ok = false;
    const int speed = s.speed.trimmed().toInt(&ok);
    // A speed that is not a number or not in the list leaves the port unchanged and is not noted;
    // only a listed speed that the port refuses is noted.
    if (ok && speeds.contains(speed) && !port.setBaudRate(speed))
        note(QStringLiteral("hız ") + s.speed);
    const int bits = s.dataBits.trimmed().toInt(&ok);
    // Data bits are handled the same way, accepting only 5 to 8.
    if (ok && bits >= 5 && bits <= 8 && !port.setDataBits(QSerialPort::DataBits(bits)))
        note(QStringLiteral("veri biti ") + s.dataBits);
    const QString parity = s.parity.trimmed();
    // Any text other than "TEK" or "ÇİFT", the default "Yok" included, gives no parity.
    QSerialPort::Parity p = QSerialPort::NoParity;
    if (parity == QLatin1String("TEK"))
        p = QSerialPort::OddParity;
    else if (parity == QStringLiteral("ÇİFT"))
        p = QSerialPort::EvenParity;
    if (!port.setParity(p))
        note(QStringLiteral("eşlik ") + s.parity);
    const QString stop = s.stopBits.trimmed();
    QSerialPort::StopBits sb = QSerialPort::OneStop;
    // Both "1.5" and "1,5" mean one and a half stop bits; anything other than "2" falls back to
    // one.
    if (stop == QLatin1String("1.5") || stop == QLatin1String("1,5"))
        sb = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        sb = QSerialPort::TwoStop;
    if (!port.setStopBits(sb))
        note(QStringLiteral("durak biti ") + s.stopBits);
    // Flow control: a handshake on RTS/CTS, or XON/XOFF; the port knows no
    // other kind (a DTR/DSR handshake is logged and left off).
    QSerialPort::FlowControl flow = QSerialPort::NoFlowControl;
    // CTS on or RTS "2" selects hardware flow control, which wins when XON/XOFF is also set.
    if (On(s.cts) || s.rts.trimmed() == QLatin1String("2"))
        flow = QSerialPort::HardwareControl;
    else if (On(s.xonXoffIn) || On(s.xonXoffOut))
        flow = QSerialPort::SoftwareControl;
    if (!port.setFlowControl(flow))
        note(QStringLiteral("akış kontrolü"));
    // The handshake is only noted. DTR is still driven as a plain line below, and since On("2") is
    // false it is set low.
    if (On(s.dsr) || s.dtr.trimmed() == QLatin1String("2"))
        note(QStringLiteral("DTR/DSR el sıkışması desteklenmiyor"));
    if (s.rts.trimmed() == QLatin1String("3"))
        note(QStringLiteral("RTS geçişi desteklenmiyor"));
    // The modem lines exist only once the port is open, and a port without
    // them (a USB adapter, a pseudo-terminal) refuses: logged, not fatal.
    if (port.isOpen()) {
        if (!port.setDataTerminalReady(On(s.dtr)))
            note(QStringLiteral("DTR hattı"));
        // Under hardware flow control the port drives RTS itself; otherwise RTS is set as a plain
        // line, and "3" sets it low because On("3") is false.
        if (flow != QSerialPort::HardwareControl && !port.setRequestToSend(On(s.rts)))
            note(QStringLiteral("RTS hattı"));
    }
}

// ---- THaefeleReader -------------------------------------------------------------------------------

THaefeleReader::THaefeleReader(QObject *parent) : QObject(parent)
{
    // Caps what the port object holds between readyRead calls at 1024 bytes.
    m_port.setReadBufferSize(1024);
    connect(&m_port, &QSerialPort::readyRead, this, &THaefeleReader::readArrived);
}

THaefeleReader::~THaefeleReader()
{
    Close();
}

bool THaefeleReader::Open(const THaefeleSettings &settings, QString *error)
{
    Close();
    const QString device = DevicePath(settings.port);
    m_port.setPortName(device);
    // Settings go on before opening so the port opens with them, and again afterwards because DTR
    // and RTS can only be set on an open port.
    ApplySettings(m_port, settings);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QString text = PortOpenFailedText(settings.port, device, Describe(m_port));
        qCWarning(lcSerial) << text;
        if (error)
            *error = text;
        return false;
    }
    ApplySettings(m_port, settings);
    // Both buffers are purged and the message buffer is emptied so that bytes from before the open
    // cannot join the first card message.
    m_port.clear(QSerialPort::AllDirections);
    m_buffer.Clear();
    return true;
}

void THaefeleReader::Close()
{
    if (m_port.isOpen())
        m_port.close();
    m_buffer.Clear();
}

bool THaefeleReader::IsOpen() const
{
    return m_port.isOpen();
}

void THaefeleReader::readArrived()
{
    // Reads even while disabled, so bytes are dropped rather than piling up and joining the first
    // message after SetEnabled(true).
    const QByteArray bytes = m_port.readAll();
    if (!m_enabled)
        return;
    const TCardMessageBuffer::Result r = m_buffer.Feed(bytes);
    if (r.kind == TCardMessageBuffer::Kind::Card)
        Q_EMIT CardRead(r.card);
    else if (r.kind == TCardMessageBuffer::Kind::Bad)
        Q_EMIT BadMessage(BadMessageText(r.message));
}

// ---- THaefeleTerminal --------------------------------------------------------------------------------

THaefeleTerminal::THaefeleTerminal(const QString &portName) : m_portName(portName) {}

// Settings are applied only after opening, using the struct defaults apart from the name: 9600
// baud, 8 data bits, no parity, one stop bit. A failed open goes into the outcome rather than the
// log.
bool THaefeleTerminal::open(Outcome &o)
{
    if (m_port.isOpen())
        m_port.close();
    const QString device = DevicePath(m_portName);
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        o.errors << PortOpenFailedText(m_portName, device, m_port.errorString());
        return false;
    }
    THaefeleSettings s;
    s.port = m_portName;
    ApplySettings(m_port, s);
    return true;
}

void THaefeleTerminal::purge()
{
    // Clears the driver buffers and also drains what the port object already holds, so the next
    // read sees only the reply to the next command.
    m_port.clear(QSerialPort::AllDirections);
    m_port.readAll();
}

void THaefeleTerminal::purgeInputIfWaiting()
{
    // A zero wait lets bytes already received reach the port object without blocking; input is
    // discarded only when some did.
    m_port.waitForReadyRead(0);
    if (m_port.bytesAvailable() > 0) {
        m_port.readAll();
        m_port.clear(QSerialPort::Input);
    }
}

bool THaefeleTerminal::send(const QByteArray &letters)
{
    const QByteArray bytes = Command(letters);
    // A short write fails at once. The timeout allows 100 ms per byte plus one second, so "m6"
    // with CR gets 1300 ms.
    if (m_port.write(bytes) != bytes.size())
        return false;
    return m_port.waitForBytesWritten(100 * int(bytes.size()) + 1000);
}

// Returns at most count bytes and possibly fewer: it stops when the budget PerCharMs*count +
// ExtraMs + InterCharMs runs out, or when no byte arrives within InterCharMs. With the defaults,
// 25 bytes get 80*25+40+500 = 2540 ms.
QByteArray THaefeleTerminal::read(int count)
{
    QByteArray got;
    QElapsedTimer total;
    total.start();
    const int totalMs = PerCharMs * count + ExtraMs + InterCharMs;
    while (got.size() < count) {
        if (m_port.bytesAvailable() > 0) {
            got += m_port.read(count - got.size());
            continue;
        }
        const qint64 left = totalMs - total.elapsed();
        // Each wait is capped both by the gap allowed between characters and by what is left of
        // the budget.
        if (left <= 0 || !m_port.waitForReadyRead(int(qMin<qint64>(left, InterCharMs))))
            break;
    }
    return got;
}

bool THaefeleTerminal::readMode(Outcome &o)
{
    // Resets first, so after a failed read m_replyLength stays 0 and later reads ask for nothing.
    m_replyLength = 0;
    const QByteArray reply = read(10);
    if (reply.isEmpty() || reply.at(0) != 'm') {
        o.errors << QStringLiteral("Mod No Okunamadı!");
        return false;
    }
    bool ok = false;
    const QString value = ReplyValue(reply);
    const int mode = value.toInt(&ok);
    m_replyLength = ok ? ReplyLength(mode) : 0;
    if (!ok || m_replyLength == 0) {
        o.errors << QStringLiteral("Mod No Yanlış!");
        return false;
    }
    o.text += QStringLiteral("Mod No: ") + value + QStringLiteral("\r\n");
    // Longer modes send the rest of the reply too; it is read and dropped so it cannot be taken
    // for the next answer. Mode 6 gives 25, so 15 more bytes are read.
    if (m_replyLength > 10)
        read(m_replyLength - 10);
    return true;
}

THaefeleTerminal::Outcome THaefeleTerminal::ShowSettings()
{
    Outcome o;
    if (!open(o))
        return o;
    purge();
    if (!send("m") || !readMode(o)) {
        m_port.close();
        return o;
    }
    // Bytes left over from the mode reply are discarded before the first question.
    purgeInputIfWaiting();
    struct Ask {
        char letter;
        QString caption, error;
    };
    const Ask asks[] = {{'v', QStringLiteral("Yazılım Versiyonu: "), QStringLiteral("Yazılım Versiyonu Okunamadı!")},
                        {'c', QStringLiteral("Proje Kodu: "), QStringLiteral("Proje Kodu Okunamadı!")},
                        {'a', QStringLiteral("Otomatik Gönderim: "), QStringLiteral("Otomatik Gönderim Okunamadı!")}};
    // A failed question is recorded and the loop goes on, so one missing answer does not hide the
    // others, and ok still becomes true.
    for (const Ask &a : asks) {
        // 'v' comes straight after the flush above; the later questions purge both directions
        // first.
        if (a.letter != 'v')
            purge();
        const QByteArray reply = send(QByteArray(1, a.letter)) ? read(m_replyLength) : QByteArray();
        if (reply.isEmpty() || reply.at(0) != a.letter) {
            o.errors << a.error;
            continue;
        }
        QString value = ReplyValue(reply);
        // Shown as True only for a value of exactly "1".
        if (a.letter == 'a')
            value = value == QLatin1String("1") ? QStringLiteral("True") : QStringLiteral("False");
        o.text += a.caption + value + QStringLiteral("\r\n");
    }
    m_port.close();
    o.ok = true;
    return o;
}

THaefeleTerminal::Outcome THaefeleTerminal::Configure()
{
    Outcome o;
    if (!open(o))
        return o;
    purgeInputIfWaiting();
    // "m6" sets mode 6, and its answer is read like a mode reply, so every later reply is 25 bytes
    // long.
    if (!send("m6") || !readMode(o)) {
        m_port.close();
        return o;
    }
    purge();
    // The reply is not checked against the command letter; a missing reply shows False.
    const QByteArray reply = send("a1") ? read(m_replyLength) : QByteArray();
    o.text += QStringLiteral("Otomatik Gönderim: ") +
              (ReplyValue(reply) == QLatin1String("1") ? QStringLiteral("True") : QStringLiteral("False"));
    m_port.close();
    o.ok = true;
    return o;
}

THaefeleTerminal::Outcome THaefeleTerminal::ReadCard()
{
    Outcome o;
    if (!open(o))
        return o;
    purgeInputIfWaiting();
    // The key data is always read as 25 bytes, whatever the mode.
    const QByteArray reply = send("?") ? read(25) : QByteArray();
    m_port.close();
    // The port opened but nothing answered on it: no reader (or one that is
    // off), never an empty key.
    if (reply.isEmpty()) {
        o.errors << NoReplyText(m_portName);
        return o;
    }
    // The last two bytes are left out of the text shown.
    const QByteArray data = reply.left(qMax<qsizetype>(0, reply.size() - 2));
    o.text = QStringLiteral("Anahtar bilgisi: ") + QString::fromLatin1(data).trimmed();
    const QString digits = QString::fromLatin1(reply.mid(1, 10));
    // The key code is shown only when the 10 characters after the first are all digits, and as a
    // number, so "0000012345" shows 12345.
    bool ok = digits.size() == 10;
    for (const QChar c : digits)
        ok = ok && c.isDigit();
    if (ok)
        o.text += QStringLiteral("\r\nKart anahtar kodu: ") + QString::number(digits.toLongLong());
    o.ok = true;
    return o;
}

THaefeleTerminal::Outcome RunTerminalCommand(TerminalCommand command)
{
    // Uses the default COM1 terminal; its errors are shown in order before the text, so a partly
    // failed ShowSettings shows its errors and then what it did read.
    THaefeleTerminal terminal;
    THaefeleTerminal::Outcome o;
    switch (command) {
    case TerminalCommand::ShowSettings:
        o = terminal.ShowSettings();
        break;
    case TerminalCommand::Configure:
        o = terminal.Configure();
        break;
    case TerminalCommand::ReadCard:
        o = terminal.ReadCard();
        break;
    }
    for (const QString &e : std::as_const(o.errors))
        ShowError(e);
    if (!o.text.isEmpty())
        ShowInfo(o.text);
    return o;
}

// ---- TMifareReader ------------------------------------------------------------------------------------

TMifareReader::TMifareReader(QObject *parent) : QObject(parent)
{
    // The timer starts only in Connect, so Poll does not run before a connection.
    m_timer.setInterval(25);
    connect(&m_timer, &QTimer::timeout, this, &TMifareReader::Poll);
}

TMifareReader::~TMifareReader()
{
    Disconnect();
}

QStringList TMifareReader::PortNames()
{
    QStringList names;
    for (int i = 1; i <= 16; ++i)
        names << PortName(i);
    return names;
}

bool TMifareReader::Connect(QString *error)
{
    // Already open returns true at once, so a new PortNameChosen takes effect only after
    // Disconnect.
    if (m_port.isOpen())
        return true;
    const QString device = DevicePath(PortNameChosen);
    m_port.setPortName(device);
    if (!m_port.open(QIODevice::ReadWrite)) {
        const QString text = PortOpenFailedText(PortNameChosen, device, m_port.errorString());
        qCWarning(lcSerial) << text;
        if (error)
            *error = text;
        return false;
    }
    // A refused line setting is logged and cleared but does not fail the connect; the port stays
    // open and polling starts.
    if (!m_port.setBaudRate(19200) || !m_port.setDataBits(QSerialPort::Data8) || !m_port.setParity(QSerialPort::NoParity) ||
        !m_port.setStopBits(QSerialPort::OneStop)) {
        qCWarning(lcSerial) << PortNameChosen << "line settings" << m_port.errorString();
        m_port.clearError();
    }
    m_port.clear(QSerialPort::Input);
    m_port.clear(QSerialPort::Output);
    m_timer.start();
    return true;
}

void TMifareReader::Disconnect()
{
    m_timer.stop();
    if (m_port.isOpen())
        m_port.close();
}

void TMifareReader::Poll()
{
    if (!m_port.isOpen())
        return;
    // A zero wait pulls in what the driver holds without blocking the user-interface thread.
    m_port.waitForReadyRead(0);
    const qint64 waiting = m_port.bytesAvailable();
    if (waiting > 0) {
        const QByteArray block = m_port.read(waiting);
        // Status is rewritten only when bytes arrive, each byte in unsigned decimal followed by
        // '-': bytes 2 and 3 give "2 bytes: 2-3-".
        m_status = QString::number(waiting) + QStringLiteral(" bytes: ");
        for (const char c : block)
            m_status += QString::number(uchar(c)) + QLatin1Char('-');
        const QString card = m_decoder.Feed(block);
        if (!card.isEmpty()) {
            m_panel = card;
            Q_EMIT CardRead(card);
        }
    }
    // The frame goes out after the read, once per Switch. A Switch made while disconnected stays
    // pending, because the early return skips it until the first tick after Connect.
    if (m_switch) {
        m_switch = false;
        m_port.write(MifareRequestFrame());
        m_port.flush();
    }
}

TMifareReader *TMifareReader::Instance()
{
    // Created on first use with the application object as parent; the QPointer becomes null if
    // that reader is destroyed, so the next call builds a new one.
    static QPointer<TMifareReader> reader;
    if (!reader)
        reader = new TMifareReader(QCoreApplication::instance());
    return reader;
}

}  // namespace cardreader
