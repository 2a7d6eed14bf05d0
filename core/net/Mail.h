// A small SMTP sender on libcurl: one message with a text part and file
// attachments, sent to an SMTP server with optional login.
//
// The connection stays open between messages of one client (libcurl keeps it
// and reuses it while the same server is named), and is closed when the client
// is freed. The password is only handed to libcurl: it never appears in an
// error text, a log or a trace.
//
// Transport security: port 465 speaks TLS from the start ("smtps"); on other
// ports STARTTLS is used when the server offers it. A login to a server that is
// not on this machine is refused unless the connection is encrypted, so that a
// password never crosses the network in clear.
#pragma once

#include <QString>
#include <QStringList>

namespace mail {

struct SmtpSettings {
    QString host;
    int port = 587;
    QString user;        // empty: no login
    QString password;
    QString fromAddress;
    QString fromName;
};

struct MailMessage {
    QStringList to;
    QString subject;
    QString charset = QStringLiteral("iso-8859-9");   // of the subject and the text part
    QString body;                                     // text/plain part
    QStringList attachments;                          // file paths; missing files are left out
};

// The message as it goes on the wire (headers and the MIME body are made by
// libcurl; these are the headers of our own).
QString EncodeHeaderWord(const QString &text, const QString &charset);

class TSmtpClient
{
public:
    TSmtpClient();
    ~TSmtpClient();
    TSmtpClient(const TSmtpClient &) = delete;
    TSmtpClient &operator=(const TSmtpClient &) = delete;

    int ConnectTimeoutMs = 1000;
    int TimeoutMs = 60000;   // the whole exchange

    // Sends the message; false with `error` (never holding the password).
    bool Send(const SmtpSettings &settings, const MailMessage &message, QString *error);

    // True when the host names this machine.
    static bool IsLocalHost(const QString &host);

private:
    void *m_curl = nullptr;   // CURL*, kept so the connection is reused
};

}  // namespace mail
