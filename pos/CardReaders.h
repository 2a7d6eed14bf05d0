// Room-card readers on serial ports.
//
// Hotel guests and staff carry cards; the point of sale reads them to find the
// folio or staff account a bill is charged to. Two readers are supported:
//
// - the text-command reader (Haefele): it answers one-letter commands ended by
//   CR ("m" read mode, "m6" set mode 6, "v" version, "c" project code, "a"
//   automatic sending, "a1" switch it on, "?" key data of the card on the
//   reader) and, with automatic sending on, sends every card it reads as a
//   25-character message whose second-to-last character is the XOR of the
//   characters before it;
// - the Mifare reader: polled every 25 ms, asked with a 15-byte request frame;
//   the card number is read from the tail of what it sends back.
//
// Port names are the old ones ("COM1".."COM16"); each maps to a device path
// through the workstation setting <computer>-Seri Portlar / "COMn" (default
// /dev/ttyS<n-1>). A name that is already a path is used as it stands.
//
// The parsers (TCardMessageBuffer, TMifareDecoder) take bytes and know nothing
// of ports, so they are tested by feeding bytes; the readers put them on a
// QSerialPort whose readyRead arrives on the user-interface thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace cardreader {

// ---- Texts ---------------------------------------------------------------------

QString BadMessageText(const QByteArray &message);   // "Kart okuyucudan hatalı mesaj alındı! Alınan mesaj: " + message
QString NotStartedText();                            // "Çalıştırılamadı !"
// A port that could not be opened: the name, the device it maps to and why.
QString PortOpenFailedText(const QString &portName, const QString &device, const QString &why);
// The port opened but no reader answered on it: "Kart okuyucu cevap vermedi: " + the name.
QString NoReplyText(const QString &portName);

// ---- Ports ---------------------------------------------------------------------

// "COM" + number.
QString PortName(int number);
// The device path of an old port name (see above).
QString DevicePath(const QString &portName);

// ---- Text-command reader messages ------------------------------------------------

// The check of a card message: at least 3 characters, and the XOR of all but
// the last two equals the second-to-last.
bool IsValidCardCode(const QByteArray &message);
// Characters 2 to 11 of a card message without leading zeros ("0" stays "0").
QString CardNumber(const QByteArray &message);
// The reply length of a reader mode: 1: 10, 2: 11, 3: 16, 4 to 6: 25; 0 for
// another mode.
int ReplyLength(int mode);
// The value of a reply: characters 2 to length - 2, without blanks around.
QString ReplyValue(const QByteArray &reply);
// A command as sent: its letters and CR.
QByteArray Command(const QByteArray &letters);

// Collects the characters the reader sends until a card message is complete
// (more than 24 characters), checks it as a whole and empties itself.
class TCardMessageBuffer
{
public:
    enum class Kind { Waiting, Card, Bad };
    struct Result {
        Kind kind = Kind::Waiting;
        QString card;         // Card: the card number
        QByteArray message;   // Card and Bad: the whole message checked
    };
    Result Feed(const QByteArray &bytes);
    QByteArray Pending() const { return m_buffer; }
    void Clear() { m_buffer.clear(); }

private:
    QByteArray m_buffer;
};

// ---- Mifare reader messages ---------------------------------------------------------

// The request frame ("Switch"): 02 01 0A 70 77 01 00 0A 00 00 00 00 00 07 03.
QByteArray MifareRequestFrame();

// Decodes the blocks the Mifare reader sends. A card number split over two
// reads is completed by the next one.
class TMifareDecoder
{
public:
    // Returns the card text to show when one is complete (10 characters or
    // more), else an empty text.
    QString Feed(const QByteArray &block);
    QString Pending() const { return m_card; }

private:
    QString m_card;
};

// ---- Text-command reader of the room windows -----------------------------------------

// The serial settings of section "Haefele Okuyucu".
struct THaefeleSettings {
    QString port = QStringLiteral("COM1");
    QString speed = QStringLiteral("9600");
    QString dataBits = QStringLiteral("8");
    QString parity = QStringLiteral("Yok");
    QString stopBits = QStringLiteral("1");
    QString dtr = QStringLiteral("0");     // "1" on, "2" handshake
    QString rts = QStringLiteral("0");     // "1" on, "2" handshake, "3" toggle
    QString cts = QStringLiteral("0");
    QString dsr = QStringLiteral("0");
    QString xonXoffIn = QStringLiteral("0");
    QString xonXoffOut = QStringLiteral("0");
    static THaefeleSettings Read();
};

// Puts the settings on a port (before or after it is opened). What the port
// or the device refuses (modem lines of a port without them, a speed it does
// not know) is logged and left as it is; the notes are appended to `notes`.
void ApplySettings(QSerialPort &port, const THaefeleSettings &s, QStringList *notes = nullptr);

// The event-driven reader of the room windows: every arrival of characters is
// read and collected; a complete message gives CardRead or BadMessage.
class THaefeleReader : public QObject
{
    Q_OBJECT
public:
    explicit THaefeleReader(QObject *parent = nullptr);
    ~THaefeleReader() override;

    // Closes the port if open, applies the settings, opens it and purges both
    // buffers. False with the reason in `error` when it could not be opened.
    bool Open(const THaefeleSettings &settings, QString *error = nullptr);
    void Close();
    bool IsOpen() const;
    // While off, what arrives is read and dropped.
    void SetEnabled(bool on) { m_enabled = on; }
    QSerialPort &Port() { return m_port; }

Q_SIGNALS:
    void CardRead(const QString &cardNumber);
    void BadMessage(const QString &text);

private:
    void readArrived();
    QSerialPort m_port;
    TCardMessageBuffer m_buffer;
    bool m_enabled = true;
};

// ---- The main window's reader commands ---------------------------------------------

// Request and reply on the main window's port (COM1, 9600 baud, 8 data bits,
// no parity, 1 stop bit): each sequence opens the port, runs, and closes it.
class THaefeleTerminal
{
public:
    struct Outcome {
        bool ok = false;        // the sequence ran to its end
        QString text;           // what to show (ShowInfo) when not empty
        QStringList errors;     // errors to show, in order
    };
    explicit THaefeleTerminal(const QString &portName = QStringLiteral("COM1"));

    Outcome ShowSettings();   // "Ayarları Goster"
    Outcome Configure();      // "Ayarla"
    Outcome ReadCard();       // "Kart Oku"

    // The longest wait between two characters and per character asked for.
    int InterCharMs = 500;
    int PerCharMs = 80;
    int ExtraMs = 40;

private:
    bool open(Outcome &o);
    void purge();
    void purgeInputIfWaiting();
    bool send(const QByteArray &letters);
    QByteArray read(int count);
    // Reads the mode reply (10 characters, then what the mode adds) into m_replyLength.
    bool readMode(Outcome &o);
    QString m_portName;
    QSerialPort m_port;
    int m_replyLength = 0;
};

// The main window's reader menu: "Ayarları Goster", "Ayarla", "Kart Oku" on
// COM1; the errors are shown in order, then the collected text.
enum class TerminalCommand { ShowSettings, Configure, ReadCard };
THaefeleTerminal::Outcome RunTerminalCommand(TerminalCommand command);

// ---- Mifare reader ------------------------------------------------------------------

// The polled reader (the window "FSeriOku" of the old program, never shown):
// connects at 19200 baud, 8 data bits, no parity, 1 stop bit; every 25 ms
// reads what is waiting, decodes it and sends the request frame when asked.
class TMifareReader : public QObject
{
    Q_OBJECT
public:
    explicit TMifareReader(QObject *parent = nullptr);
    ~TMifareReader() override;

    static QStringList PortNames();   // "COM1" .. "COM16"
    QString PortNameChosen = QStringLiteral("COM4");

    // "Connect" / "Disconnect".
    bool Connect(QString *error = nullptr);
    void Disconnect();
    bool Connected() const { return m_port.isOpen(); }
    // "Switch": the request frame goes out with the next tick.
    void Switch() { m_switch = true; }
    // The panel: the last card number ("00000000" at first); a double click empties it.
    QString Panel() const { return m_panel; }
    void ClearPanel() { m_panel.clear(); }
    // The status bar: waiting bytes, then "bytes: " and every byte in decimal.
    QString Status() const { return m_status; }
    // One tick of the timer (public for tests).
    void Poll();

    // The one reader of the process: the room-charge payment uses it, so an
    // earlier window never keeps the port busy.
    static TMifareReader *Instance();

Q_SIGNALS:
    void CardRead(const QString &cardNumber);

private:
    QSerialPort m_port;
    QTimer m_timer;
    TMifareDecoder m_decoder;
    bool m_switch = false;
    QString m_panel = QStringLiteral("00000000");
    QString m_status;
};

}  // namespace cardreader
