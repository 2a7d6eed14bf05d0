// Room-card readers: the card message check and its collection, the reply
// lengths, the Mifare frame and decoder, and both readers on a
// pseudo-terminal whose other end plays the reader.
#include "pos/CardReaders.h"
#include "tests/common/PosTestFixture.h"
#include "tests/common/PtyPeer.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"

#include <QSignalSpy>
#include <QtTest>

using namespace cardreader;
using namespace ptypeer;


// Each test builds its own reader objects. QtTest calls init before every test function and every
// data row, so ResetWorkingValues runs before each case.
class TstCardReaders : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { ResetWorkingValues(); }
    void xorCheck_data();
    void xorCheck();
    void cardNumber_data();
    void cardNumber();
    void collecting_data();
    void collecting();
    void replyLengths_data();
    void replyLengths();
    void mifareFrame();
    void mifareDecoder_data();
    void mifareDecoder();
    void portNames();
    void readerOnPty();
    void readerIgnoresWhenOff();
    void unopenablePort();
    void terminalSequences_data();
    void terminalSequences();
    void terminalWrongReply();
    void terminalReadCardWithoutReader();
    void mifareOnPty();
};

void TstCardReaders::xorCheck_data()
{
    // The rows pin down the check rule. A message under three bytes is refused. The byte before
    // the last is the check, and it must equal the XOR of every byte ahead of it. The last byte
    // takes no part.
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("valid");
    QTest::newRow("too short") << QByteArray("AB") << false;
    // The only data byte is 'A', so its XOR is 'A'. That equals the check byte 'A', and the
    // trailing '\r' is not counted.
    QTest::newRow("three: A then A then end") << QByteArray("AA\r") << true;
    QTest::newRow("three: wrong check") << QByteArray("AB\r") << false;
    // 'A' ^ 'B' = 0x03
    QTest::newRow("check is a control byte") << QByteArray("AB\x03\r") << true;
    QTest::newRow("card message") << CardMessage("0001234567") << true;
    QTest::newRow("bad check") << CardMessage("0001234567", false) << false;
    // The final byte of a good message is swapped for 'Z' and the message still passes, because
    // that byte is outside the XOR.
    QTest::newRow("last byte not counted") << (CardMessage("0001234567").chopped(1) + 'Z') << true;
}

void TstCardReaders::xorCheck()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, valid);
    QCOMPARE(IsValidCardCode(message), valid);
}

void TstCardReaders::cardNumber_data()
{
    QTest::addColumn<QByteArray>("digits");
    QTest::addColumn<QString>("number");
    // Leading zeros are stripped from the ten digits. When every digit is zero, a single "0" is
    // left rather than an empty string.
    QTest::newRow("three leading zeros") << QByteArray("0001234567") << QStringLiteral("1234567");
    QTest::newRow("no leading zero") << QByteArray("9876543210") << QStringLiteral("9876543210");
    QTest::newRow("all zeros") << QByteArray("0000000000") << QStringLiteral("0");
    QTest::newRow("zero inside") << QByteArray("0000100200") << QStringLiteral("100200");
}

void TstCardReaders::cardNumber()
{
    QFETCH(QByteArray, digits);
    QFETCH(QString, number);
    QCOMPARE(CardNumber(CardMessage(digits)), number);
}

void TstCardReaders::collecting_data()
{
    QTest::addColumn<QList<QByteArray>>("parts");
    QTest::addColumn<QStringList>("results");   // per part: "-" waiting, "card:N", "bad"
    // The split rows show that m is 25 bytes long: 12 plus 13 make one message, and 24 plus 1 do
    // as well.
    const QByteArray m = CardMessage("0001234567");
    QTest::newRow("whole") << QList<QByteArray>{m} << QStringList{QStringLiteral("card:1234567")};
    QTest::newRow("12 + 13") << QList<QByteArray>{m.left(12), m.mid(12)} << QStringList{QStringLiteral("-"), QStringLiteral("card:1234567")};
    // The first 24 bytes go in as one piece and only wait. The 25th byte completes the message.
    QTest::newRow("one by one to 24, then the last")
        << QList<QByteArray>{m.left(24), m.mid(24)} << QStringList{QStringLiteral("-"), QStringLiteral("card:1234567")};
    // 30 characters at once: checked as a whole (refused) and dropped whole;
    // the next message is read cleanly.
    QTest::newRow("30 at once") << QList<QByteArray>{m + "12345", m} << QStringList{QStringLiteral("bad"), QStringLiteral("card:1234567")};
    // The message is built with a wrong check byte, so the buffer reports Bad at once.
    QTest::newRow("bad check") << QList<QByteArray>{CardMessage("0001234567", false)} << QStringList{QStringLiteral("bad")};
}

void TstCardReaders::collecting()
{
    QFETCH(QList<QByteArray>, parts);
    QFETCH(QStringList, results);
    TCardMessageBuffer buffer;
    for (int i = 0; i < parts.size(); ++i) {
        const auto r = buffer.Feed(parts.at(i));
        QString got = QStringLiteral("-");
        if (r.kind == TCardMessageBuffer::Kind::Card)
            got = QStringLiteral("card:") + r.card;
        else if (r.kind == TCardMessageBuffer::Kind::Bad)
            got = QStringLiteral("bad");
        QCOMPARE(got, results.at(i));
        // After a card or a refusal the buffer must hold nothing. Leftover bytes would be glued
        // onto the front of the next message.
        if (r.kind != TCardMessageBuffer::Kind::Waiting)
            QVERIFY(buffer.Pending().isEmpty());
    }
}

void TstCardReaders::replyLengths_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("length");
    // Modes outside 1 to 6, here 0 and 7, have no reply length.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 10;
    QTest::newRow("2") << 2 << 11;
    QTest::newRow("3") << 3 << 16;
    QTest::newRow("4") << 4 << 25;
    QTest::newRow("5") << 5 << 25;
    QTest::newRow("6") << 6 << 25;
    QTest::newRow("7") << 7 << 0;
}

void TstCardReaders::replyLengths()
{
    QFETCH(int, mode);
    QFETCH(int, length);
    QCOMPARE(ReplyLength(mode), length);
    if (length > 0) {
        // For mode 1 the length is 10, so "v1.2" is padded with blanks to 8 bytes and "\r\n" is
        // added. ReplyValue must drop the leading letter, the padding and the line end, leaving
        // "1.2".
        const QByteArray reply = QByteArray("v1.2").leftJustified(length - 2, ' ') + "\r\n";
        QCOMPARE(ReplyValue(reply), QStringLiteral("1.2"));
    }
}

void TstCardReaders::mifareFrame()
{
    const QByteArray f = MifareRequestFrame();
    QCOMPARE(f.size(), 15);
    // The frame is a fixed 15 bytes. The loop below checks that byte 13 is the XOR of bytes 1 to
    // 12, so the first byte and the last two stay out of the check.
    QCOMPARE(f.toHex(' ').toUpper(), QByteArray("02 01 0A 70 77 01 00 0A 00 00 00 00 00 07 03"));
    char x = 0;
    for (int i = 1; i <= 12; ++i)
        x = char(x ^ f.at(i));
    QCOMPARE(x, f.at(13));
}

void TstCardReaders::mifareDecoder_data()
{
    QTest::addColumn<QList<QByteArray>>("blocks");
    QTest::addColumn<QStringList>("shown");   // per block
    QTest::addColumn<QString>("pending");
    // Eight digits, a check byte and ETX: tail empty, field the eight digits.
    QTest::newRow("eight digits") << QList<QByteArray>{QByteArray("\x02\x01" "12345678" "7\x03")} << QStringList{QString()}
                                  << QStringLiteral("12345678");
    // The first eight-digit field is held and nothing is shown. The second block's eight digits
    // join it, and the 16 digits are shown together with nothing left pending.
    QTest::newRow("eight then eight")
        << QList<QByteArray>{QByteArray("\x02\x01" "12345678" "7\x03"), QByteArray("\x02\x01" "90123456" "\x05\x03")}
        << QStringList{QString(), QStringLiteral("1234567890123456")} << QString();
    // A ten-digit field is shown at once.
    QTest::newRow("ten digits") << QList<QByteArray>{QByteArray("\x02\x01" "0012345678" "\x11\x03")}
                                << QStringList{QStringLiteral("0012345678")} << QString();
    // A number split over two reads: the tail of the first read is kept.
    QTest::newRow("tail completed by the next read")
        << QList<QByteArray>{QByteArray("\x02\x01" "0012345678" "\x11\x03" "AB"), QByteArray("\x02\x01" "CDEFGHIJ" "\x10\x03")}
        << QStringList{QStringLiteral("0012345678"), QStringLiteral("ABCDEFGHIJ")} << QString();
    // A block without the framing bytes is kept whole as pending text and nothing is shown.
    QTest::newRow("no control byte") << QList<QByteArray>{QByteArray("4567")} << QStringList{QString()} << QStringLiteral("4567");
}

void TstCardReaders::mifareDecoder()
{
    QFETCH(QList<QByteArray>, blocks);
    QFETCH(QStringList, shown);
    QFETCH(QString, pending);
    TMifareDecoder d;
    for (int i = 0; i < blocks.size(); ++i)
        QCOMPARE(d.Feed(blocks.at(i)), shown.at(i));
    QCOMPARE(d.Pending(), pending);
}

void TstCardReaders::portNames()
{
    // PortNames offers COM1 to COM16 in order.
    QCOMPARE(TMifareReader::PortNames().size(), 16);
    QCOMPARE(TMifareReader::PortNames().first(), QStringLiteral("COM1"));
    QCOMPARE(TMifareReader::PortNames().last(), QStringLiteral("COM16"));
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    // Without a station setting, COMn maps to /dev/ttyS(n-1). Any other name is passed through
    // unchanged.
    QCOMPARE(DevicePath(QStringLiteral("COM1")), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(DevicePath(QStringLiteral("COM16")), QStringLiteral("/dev/ttyS15"));
    QCOMPARE(DevicePath(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
    // The "Seri Portlar" station setting overrides the default mapping for COM3. The lookup
    // ignores case, so "com3" gets the same path.
    WriteStationConfig(QStringLiteral("Seri Portlar"), QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(DevicePath(QStringLiteral("COM3")), QStringLiteral("/dev/ttyUSB1"));
    QCOMPARE(DevicePath(QStringLiteral("com3")), QStringLiteral("/dev/ttyUSB1"));
}

void TstCardReaders::readerOnPty()
{
    Pty pty;
    QVERIFY(pty.ok());
    THaefeleReader reader;
    QSignalSpy cards(&reader, &THaefeleReader::CardRead), bad(&reader, &THaefeleReader::BadMessage);
    THaefeleSettings s;
    s.port = pty.device();
    s.dtr = QStringLiteral("1");   // a pseudo-terminal has no modem lines: tolerated
    QString error;
    QVERIFY2(reader.Open(s, &error), qPrintable(error));
    const QByteArray m = CardMessage("0001234567");
    pty.write(m.left(12));
    // The first 12 bytes are only part of a message, so after 100 ms no card may have been
    // signalled.
    QTest::qWait(100);
    QCOMPARE(cards.size(), 0);
    pty.write(m.mid(12));
    // QTRY_COMPARE polls the event loop until the reader has taken the remaining 13 bytes and
    // emitted the card.
    QTRY_COMPARE(cards.size(), 1);
    QCOMPARE(cards.at(0).at(0).toString(), QStringLiteral("1234567"));
    pty.write(CardMessage("0000000042", false));
    QTRY_COMPARE(bad.size(), 1);
    // The refusal text carries the received message, which begins with "K" and the ten digits.
    QVERIFY(bad.at(0).at(0).toString().startsWith(QStringLiteral("Kart okuyucudan hatalı mesaj alındı! Alınan mesaj: K0000000042")));
    pty.write(CardMessage("0000000042"));
    QTRY_COMPARE(cards.size(), 2);
    QCOMPARE(cards.at(1).at(0).toString(), QStringLiteral("42"));
}

void TstCardReaders::readerIgnoresWhenOff()
{
    Pty pty;
    QVERIFY(pty.ok());
    THaefeleReader reader;
    QSignalSpy cards(&reader, &THaefeleReader::CardRead);
    THaefeleSettings s;
    s.port = pty.device();
    QVERIFY(reader.Open(s));
    // While disabled, the reader must drop incoming bytes. Otherwise these 20 bytes would be
    // joined to the next message, and it would fail its check.
    reader.SetEnabled(false);
    pty.write(CardMessage("0001234567").left(20));
    QTest::qWait(150);
    reader.SetEnabled(true);
    // What arrived while off is gone: the next message stands alone.
    pty.write(CardMessage("0000000007"));
    QTRY_COMPARE(cards.size(), 1);
    QCOMPARE(cards.at(0).at(0).toString(), QStringLiteral("7"));
}

void TstCardReaders::unopenablePort()
{
    THaefeleReader reader;
    THaefeleSettings s;
    s.port = QStringLiteral("/nonexistent/ttyZ9");
    QString error;
    // Open fails on a path that does not exist, and the error text names the port.
    QVERIFY(!reader.Open(s, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Kart okuyucu portu açılamadı: /nonexistent/ttyZ9 - ")), qPrintable(error));
    TMifareReader mifare;
    mifare.PortNameChosen = s.port;
    // The Mifare reader reports the same port as not connected, and the terminal below returns
    // exactly one error instead of throwing.
    QVERIFY(!mifare.Connect(&error));
    QVERIFY(!mifare.Connected());
    THaefeleTerminal terminal(s.port);
    const auto o = terminal.ShowSettings();
    QVERIFY(!o.ok);
    QCOMPARE(o.errors.size(), 1);
    QVERIFY(o.errors.first().startsWith(QStringLiteral("Kart okuyucu portu açılamadı")));
}

void TstCardReaders::terminalSequences_data()
{
    QTest::addColumn<int>("mode");
    // One data row for each mode from 1 to 6 that has a reply length.
    for (int mode = 1; mode <= 6; ++mode)
        QTest::newRow(qPrintable(QStringLiteral("mode %1").arg(mode))) << mode;
}

void TstCardReaders::terminalSequences()
{
    QFETCH(int, mode);
    Pty pty;
    QVERIFY(pty.ok());
    // The other end of the pseudo-terminal answers as a reader in the given mode.
    pty.startPeer(mode);
    THaefeleTerminal terminal(pty.device());
    auto o = terminal.ShowSettings();
    QVERIFY2(o.errors.isEmpty(), qPrintable(o.errors.join(QLatin1Char('|'))));
    // Each reply read whole at its mode's length: nothing is left over to
    // spoil the next command's reply.
    QCOMPARE(o.text, QStringLiteral("Mod No: %1\r\nYazılım Versiyonu: V2.10\r\nProje Kodu: PRJ7\r\nOtomatik Gönderim: True\r\n").arg(mode));
    // Configure must still read clean replies after ShowSettings. The text shows that the reader
    // has been put into mode 6.
    o = terminal.Configure();
    QVERIFY2(o.errors.isEmpty(), qPrintable(o.errors.join(QLatin1Char('|'))));
    QCOMPARE(o.text, QStringLiteral("Mod No: 6\r\nOtomatik Gönderim: True"));
    // ReadCard shows the whole key reply and the card number taken from it, with leading zeros
    // stripped.
    o = terminal.ReadCard();
    QVERIFY(o.ok);
    QCOMPARE(o.text, QStringLiteral("Anahtar bilgisi: K0001234567ABCDEFGHIJKL\r\nKart anahtar kodu: 1234567"));
    pty.stopPeer();
}

// "Kart Oku" on a port where no reader answers says so, never an empty key.
void TstCardReaders::terminalReadCardWithoutReader()
{
    Pty pty;
    QVERIFY(pty.ok());
    THaefeleTerminal terminal(pty.device());
    terminal.InterCharMs = 100;
    const auto o = terminal.ReadCard();
    QVERIFY(!o.ok);
    // Nothing answers on the pseudo-terminal, so the only error is the no-reply text for that
    // device and the text stays empty.
    QCOMPARE(o.errors, QStringList{NoReplyText(pty.device())});
    QVERIFY2(o.text.isEmpty(), qPrintable(o.text));
}

void TstCardReaders::terminalWrongReply()
{
    Pty pty;
    QVERIFY(pty.ok());
    pty.startPeer(1, "V1", true);
    THaefeleTerminal terminal(pty.device());
    terminal.InterCharMs = 200;
    const auto o = terminal.ShowSettings();
    QVERIFY(!o.ok);
    // When the mode reply cannot be read, ShowSettings fails with that single message.
    QCOMPARE(o.errors, QStringList{QStringLiteral("Mod No Okunamadı!")});
    pty.stopPeer();
}

void TstCardReaders::mifareOnPty()
{
    Pty pty;
    QVERIFY(pty.ok());
    TMifareReader reader;
    reader.PortNameChosen = pty.device();
    QSignalSpy cards(&reader, &TMifareReader::CardRead);
    // Before any read, the panel shows eight zeros.
    QCOMPARE(reader.Panel(), QStringLiteral("00000000"));
    QString error;
    QVERIFY2(reader.Connect(&error), qPrintable(error));
    reader.Switch();
    QTest::qWait(100);   // the next tick sends it
    // Switch only asks for a request. The request frame is written to the port on the next timer
    // tick, which the 100 ms wait covers.
    QCOMPARE(pty.read(1000), MifareRequestFrame());
    // The reply is 14 bytes: two lead bytes, ten digits, a check byte and the end byte.
    pty.write(QByteArray("\x02\x01" "0012345678" "\x11\x03"));
    QTRY_COMPARE(cards.size(), 1);
    QCOMPARE(reader.Panel(), QStringLiteral("0012345678"));
    // Status lists the received byte count and each byte as a decimal value, joined by dashes. The
    // two lead bytes give 2 and 1, and the digit '0' gives 48.
    QVERIFY(reader.Status().startsWith(QStringLiteral("14 bytes: 2-1-48-48-")));
    // ClearPanel empties the panel completely instead of restoring the eight zeros.
    reader.ClearPanel();
    QCOMPARE(reader.Panel(), QString());
    reader.Disconnect();
    QVERIFY(!reader.Connected());
}

QTEST_GUILESS_MAIN(TstCardReaders)

#include "tst_cardreaders.moc"
