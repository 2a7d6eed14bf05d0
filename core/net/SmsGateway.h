// The client of the outside SMS gateway: XML documents sent as the body of an
// HTTP GET, a plain text reply. Asynchronous (Qt Network) with a time-out; the
// windows wait for the answer in a local event loop.
//
// Settings of section "SMS": "SMS Kullanıcı Kodu" (default "RIVUVEZ"),
// "SMS Şirket", "SMS Şifre" (a secret: never shown or logged; empty means it is
// asked each time), "SMS Adres" (the gateway address of the installation) and
// "SMS Zaman Aşımı" (seconds, default 30).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QNetworkAccessManager;

namespace sms {

struct Credentials {
    QString user;
    QString company;
    QString password;    // a secret
};

Credentials CredentialsFromSettings();
QString GatewayAddress();
int TimeoutSeconds();

// Texts are XML-escaped: a message with "<" or "&" arrives as written.
QByteArray CreditRequest(const Credentials &c);
QByteArray SendRequest(const Credentials &c, const QString &message, const QString &number);

// The message of a gateway code ("01" .. "16"); empty for any other reply,
// which is data.
QString ReplyCodeMessage(const QString &reply);

// The data of a credit request: the credit before the first line feed, then
// every following piece that ends with a line feed.
struct CreditInfo {
    QString credit;
    QStringList originators;
};
CreditInfo ParseCredit(const QString &data);

struct Answer {
    bool ok = false;        // a reply came
    QString error;          // the stage reached, when no reply came
    QString codeMessage;    // a gateway code's message (then no data)
    QString data;           // any other reply
};

// One request; `done` or the time-out ends the wait. Returns the answer.
class Gateway : public QObject
{
    Q_OBJECT
public:
    explicit Gateway(QObject *parent = nullptr);
    ~Gateway() override;

    // The address and time-out of the settings.
    void useSettings();
    void setAddress(const QString &url) { m_address = url; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // Sends `document` and waits (in a local event loop) for the reply.
    Answer request(const QByteArray &document);

private:
    QNetworkAccessManager *m_manager = nullptr;
    QString m_address;
    int m_timeoutMs = 30000;
};

}  // namespace sms
