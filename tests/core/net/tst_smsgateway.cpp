// The SMS gateway client against a local HTTP server: the document it receives
// (escaped, UTF-8), each reply kind, the credit data, and a time-out.
#include "core/net/SmsGateway.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace sms;

namespace {

// Answers every request with `reply` (or never, when `silent`), and keeps the
// last request's body.
class HttpStub : public QObject
{
public:
    // Sent as the body of every answer, with a matching Content-Length.
    QByteArray reply;
    // When set, requests are recorded but never answered, for the time-out test.
    bool silent = false;
    // The method word of the last complete request, such as "GET".
    QByteArray lastMethod;
    QByteArray lastBody;

    // Per connection, a heap buffer collects bytes until the headers and the Content-Length body
    // have both arrived; it is freed when the socket disconnects.
    bool start()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                auto *buf = new QByteArray;
                connect(s, &QTcpSocket::readyRead, s, [this, s, buf] {
                    buf->append(s->readAll());
                    // Without the blank line ending the headers, the handler returns and a later
                    // readyRead completes the request.
                    const int end = buf->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const QByteArray head = buf->left(end);
                    int length = 0;
                    // Header names match in any letter case; mid(15) skips "content-length:",
                    // which is 15 characters. Without that header the length stays 0.
                    for (const QByteArray &line : head.split('\n'))
                        if (line.toLower().startsWith("content-length:"))
                            length = line.mid(15).trimmed().toInt();
                    // End + 4 skips the CRLFCRLF: headers ending at offset 100 with a 50-byte body
                    // need 154 bytes.
                    if (buf->size() < end + 4 + length)
                        return;
                    lastMethod = head.left(head.indexOf(' '));
                    lastBody = buf->mid(end + 4, length);
                    if (silent)
                        return;
                    // Each connection gets one reply, closed after it is written.
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                             QByteArray::number(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, [s, buf] {
                    delete buf;
                    s->deleteLater();
                });
            }
        });
        return m_server.listen(QHostAddress::LocalHost);
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/xmlapi").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

}  // namespace

class TstSmsGateway : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void documentArrivesAsWritten();
    void replies_data();
    void replies();
    void credit_data();
    void credit();
    void timeout();
    void noAddress();
};

// The credentials and the message carry XML special characters, Turkish letters and a line feed,
// to check both the escaping and that a reader gets the text back unchanged.
void TstSmsGateway::documentArrivesAsWritten()
{
    HttpStub stub;
    QVERIFY(stub.start());
    stub.reply = "ok-123";
    Gateway g;
    g.setAddress(stub.url());
    g.setTimeoutMs(5000);
    // The expected UserName joins the first two fields with a hyphen; the first field is sent as
    // given.
    const Credentials c{QStringLiteral("RIVUVEZ"), QStringLiteral("A&B"), QStringLiteral("p<w>\"")};
    const QString message = QStringLiteral("Fiyat < 5 & indirim: Çığ şölen İĞÜ\n2. satır");
    const Answer a = g.request(SendRequest(c, message, QStringLiteral("05321234567")));
    QVERIFY2(a.ok, qPrintable(a.error));
    QCOMPARE(a.data, QStringLiteral("ok-123"));
    // The document travels as the body of a GET request.
    QCOMPARE(stub.lastMethod, QByteArray("GET"));
    // Every &, <, > and " is escaped, while Turkish letters and the line feed go as plain UTF-8.
    QCOMPARE(QString::fromUtf8(stub.lastBody),
             QStringLiteral("<MainmsgBody><UserName>RIVUVEZ-A&amp;B</UserName><PassWord>p&lt;w&gt;&quot;</PassWord>"
                            "<Action>0</Action><Mesgbody>Fiyat &lt; 5 &amp; indirim: Çığ şölen İĞÜ\n2. satır</Mesgbody>"
                            "<Numbers>05321234567</Numbers><Originator></Originator><SDate></SDate></MainmsgBody>"));
    // A reader of the document gets the message back as typed.
    QXmlStreamReader xml(stub.lastBody);
    QString got;
    // Reads until Mesgbody is found or the end, and stops on an invalid token so a broken document
    // cannot loop forever.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == QLatin1String("Mesgbody")) {
            got = xml.readElementText();
            break;
        }
        if (xml.tokenType() == QXmlStreamReader::Invalid)
            break;
    }
    QCOMPARE(got, message);

    // The credit request carries the same escaped credentials with Action 4.
    QCOMPARE(QString::fromUtf8(CreditRequest(c)),
             QStringLiteral("<MainReportRoot><UserName>RIVUVEZ-A&amp;B</UserName><PassWord>p&lt;w&gt;&quot;</PassWord>"
                            "<Action>4</Action></MainReportRoot>"));
}

// Only the exact replies 01, 02, 10, 12 and 16 are codes with a message and no data; "17", "00",
// "1", "01" with a line feed and free text are all passed through as data.
void TstSmsGateway::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("data");
    QTest::newRow("01") << QByteArray("01") << "Hatalı Kullanıcı Adı/Parola" << "";
    QTest::newRow("02") << QByteArray("02") << "Yetersiz kredi" << "";
    QTest::newRow("10") << QByteArray("10") << "SMS gönderilemedi" << "";
    QTest::newRow("12") << QByteArray("12") << "Admin yetkisiyle ulaşılan bir alana Adminden başkası ulaşmaya çalıştı" << "";
    QTest::newRow("16") << QByteArray("16") << "User başarıyla eklendi" << "";
    QTest::newRow("17 is data") << QByteArray("17") << "" << "17";
    QTest::newRow("00 is data") << QByteArray("00") << "" << "00";
    QTest::newRow("1 is data") << QByteArray("1") << "" << "1";
    QTest::newRow("01 with a line feed is data") << QByteArray("01\n") << "" << "01\n";
    QTest::newRow("text") << QByteArray("ID:77") << "" << "ID:77";
}

void TstSmsGateway::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, message);
    QFETCH(QString, data);
    HttpStub stub;
    QVERIFY(stub.start());
    stub.reply = reply;
    Gateway g;
    g.setAddress(stub.url());
    g.setTimeoutMs(5000);
    const Answer a = g.request(CreditRequest({QStringLiteral("U"), QStringLiteral("C"), QStringLiteral("P")}));
    // Every reply kind counts as ok: a known code fills codeMessage, anything else fills data.
    QVERIFY2(a.ok, qPrintable(a.error));
    QCOMPARE(a.codeMessage, message);
    QCOMPARE(a.data, data);
}

void TstSmsGateway::credit_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("credit");
    QTest::addColumn<QStringList>("originators");
    // The first line is the credit; later lines ending in a line feed are originators, and a last
    // line without one is dropped, so "150\nA\nB" gives only A.
    QTest::newRow("one") << "150\nRIVUVEZ\n" << "150" << QStringList{"RIVUVEZ"};
    QTest::newRow("last without line feed") << "150\nA\nB" << "150" << QStringList{"A"};
    QTest::newRow("credit only") << "42" << "42" << QStringList{};
    QTest::newRow("two") << "7\nA\nB\n" << "7" << QStringList{"A", "B"};
}

void TstSmsGateway::credit()
{
    QFETCH(QString, data);
    QFETCH(QString, credit);
    QFETCH(QStringList, originators);
    const CreditInfo c = ParseCredit(data);
    QCOMPARE(c.credit, credit);
    QCOMPARE(c.originators, originators);
}

// A silent stub with a 300 ms limit: the request must still reach the server, and the failure must
// come well within five seconds, say "Zaman aşımı" and leave out the password.
void TstSmsGateway::timeout()
{
    HttpStub stub;
    QVERIFY(stub.start());
    stub.silent = true;
    Gateway g;
    g.setAddress(stub.url());
    g.setTimeoutMs(300);
    QElapsedTimer t;
    t.start();
    const Answer a = g.request(CreditRequest({QStringLiteral("U"), QStringLiteral("C"), QStringLiteral("gizli")}));
    QVERIFY(!a.ok);
    QVERIFY(t.elapsed() < 5000);
    QVERIFY(a.error.contains(QStringLiteral("Zaman aşımı")));
    QVERIFY(!a.error.contains(QStringLiteral("gizli")));
    QVERIFY(stub.lastBody.contains("<Action>4</Action>"));
}

// With an empty address no request is made and the error is a fixed text ending in the code 283.
void TstSmsGateway::noAddress()
{
    Gateway g;
    g.setAddress(QString());
    const Answer a = g.request(QByteArray("<x/>"));
    QVERIFY(!a.ok);
    QCOMPARE(a.error, QStringLiteral("HTTP isteği yapılamadı. (283)"));
}

QTEST_GUILESS_MAIN(TstSmsGateway)
#include "tst_smsgateway.moc"
