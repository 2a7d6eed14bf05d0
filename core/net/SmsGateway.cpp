/*
 * Builds XML documents for an SMS gateway from the "SMS" settings section and posts them over
 * HTTP. Gateway::request waits for the reply in a local event loop. The result is an Answer that
 * holds either the text for a two-digit reply code or the raw reply data. useSettings stores the
 * address and timeout that request uses, so it must run first.
 */
#include "core/net/SmsGateway.h"

#include "core/session/TFSDM.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace sms {

namespace {

const QString kSection = QStringLiteral("SMS");

// Every value is escaped before it goes between tags, so a password containing "<" or "&" cannot
// break the document.
QString Esc(const QString &s)
{
    return s.toHtmlEscaped();   // & < > " as entities
}

}  // namespace

// Read anew on each call; the user has a fixed default, while company and password default to
// empty.
Credentials CredentialsFromSettings()
{
    Credentials c;
    c.user = ReadConfig(kSection, QStringLiteral("SMS Kullanıcı Kodu"), QStringLiteral("RIVUVEZ"));
    c.company = ReadConfig(kSection, QStringLiteral("SMS Şirket"), QString());
    c.password = ReadConfig(kSection, QStringLiteral("SMS Şifre"), QString());
    return c;
}

QString GatewayAddress()
{
    return ReadConfig(kSection, QStringLiteral("SMS Adres"), QString()).trimmed();
}

// A value that is not a number, or is zero or negative, falls back to 30; "45" gives 45.
int TimeoutSeconds()
{
    bool ok = false;
    const int s = ReadConfig(kSection, QStringLiteral("SMS Zaman Aşımı"), QStringLiteral("30")).toInt(&ok);
    return ok && s > 0 ? s : 30;
}

QByteArray CreditRequest(const Credentials &c)
{
    // UserName is the user, "-" and the company: user "A" with company "B" gives "A-B", and an
    // empty company still leaves "A-".
    const QString doc = QStringLiteral("<MainReportRoot><UserName>") + Esc(c.user) + QLatin1Char('-') + Esc(c.company) +
                        QStringLiteral("</UserName>") + QStringLiteral("<PassWord>") + Esc(c.password) +
                        QStringLiteral("</PassWord>") + QStringLiteral("<Action>4</Action>") +
                        QStringLiteral("</MainReportRoot>");
    return doc.toUtf8();
}

QByteArray SendRequest(const Credentials &c, const QString &message, const QString &number)
{
    const QString doc = QStringLiteral("<MainmsgBody><UserName>") + Esc(c.user) + QLatin1Char('-') + Esc(c.company) +
                        QStringLiteral("</UserName>") + QStringLiteral("<PassWord>") + Esc(c.password) +
                        QStringLiteral("</PassWord>") + QStringLiteral("<Action>0</Action>") +
                        QStringLiteral("<Mesgbody>") + Esc(message) + QStringLiteral("</Mesgbody>") +
                        QStringLiteral("<Numbers>") + Esc(number) + QStringLiteral("</Numbers>") +
                        QStringLiteral("<Originator></Originator>") + QStringLiteral("<SDate></SDate>") +
                        QStringLiteral("</MainmsgBody>");
    return doc.toUtf8();
}

// Only exactly two digits, "01" to "16", give a text (index n-1); "00", "17", "1" or "001" give an
// empty string.
QString ReplyCodeMessage(const QString &reply)
{
    static const char *const texts[] = {
        "Hatalı Kullanıcı Adı/Parola",
        "Yetersiz kredi",
        "Tanımsız Action değeri",
        "Gelen XML Yok",
        "XML Düğümü eksik ve ya hatalı",
        "Tanımsız Originator",
        "MsgId yok",
        "Verilen tarihlerde gönderilmiş rapor yok",
        "Tarih alanları boş hatalı",
        "SMS gönderilemedi",
        "Tanımlanamayan hata!!!",
        "Admin yetkisiyle ulaşılan bir alana Adminden başkası ulaşmaya çalıştı",
        "Rapor istenen User yok",
        "Eksik bilgi girişi.Yeni User oluşturulamadı",
        "Eklenmeye çalışılan User mevcut",
        "User başarıyla eklendi",
    };
    if (reply.size() != 2 || !reply.at(0).isDigit() || !reply.at(1).isDigit())
        return QString();
    const int n = reply.toInt();
    if (n < 1 || n > 16)
        return QString();
    return QString::fromUtf8(texts[n - 1]);
}

// The first line is the credit, and each later line ending in "\n" is an originator. For example,
// "120\nA\nB" gives credit "120" and originators ["A"].
CreditInfo ParseCredit(const QString &data)
{
    CreditInfo info;
    const int first = data.indexOf(QLatin1Char('\n'));
    if (first < 0) {
        info.credit = data;
        return info;
    }
    info.credit = data.left(first);
    int from = first + 1;
    for (int lf = data.indexOf(QLatin1Char('\n'), from); lf >= 0; lf = data.indexOf(QLatin1Char('\n'), from)) {
        info.originators << data.mid(from, lf - from);
        from = lf + 1;
    }
    return info;
}

Gateway::Gateway(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

void Gateway::useSettings()
{
    // request only uses these stored values, so a settings change takes effect after the next call
    // here.
    m_address = GatewayAddress();
    m_timeoutMs = TimeoutSeconds() * 1000;
}

Gateway::~Gateway() = default;

Answer Gateway::request(const QByteArray &document)
{
    Answer a;
    const QUrl url(m_address);
    // An empty or invalid address, or one without a scheme, returns an error without sending any
    // request.
    if (m_address.isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        a.error = QStringLiteral("HTTP isteği yapılamadı. (283)");
        return a;
    }
    QNetworkRequest req(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml; charset=utf-8"));
    req.setTransferTimeout(m_timeoutMs);
    // The XML document goes as the body of a GET request.
    QNetworkReply *reply = m_manager->sendCustomRequest(req, QByteArrayLiteral("GET"), document);
    if (!reply) {
        a.error = QStringLiteral("İstek nesnesi oluşturulamadı. (281)");
        return a;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    // The timer aborts the reply, and an aborted reply emits finished, which ends the loop.
    connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(m_timeoutMs);
    // A reply that had already finished would never emit finished again, and the loop would only
    // end when the timer fires.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    // A status code means the server did answer, which decides between message 287 and message
    // 285.
    const bool sent = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (timedOut || reply->error() != QNetworkReply::NoError) {
        a.error = sent ? QStringLiteral("Dönüş bilgisi alınamadı. (287)") : QStringLiteral("Sorgu bilgisi gönderilemedi. (285)");
        if (timedOut || reply->error() == QNetworkReply::OperationCanceledError ||
            reply->error() == QNetworkReply::TimeoutError)
            a.error += QStringLiteral(" Zaman aşımı.");
        reply->deleteLater();
        return a;
    }
    const QString text = QString::fromUtf8(reply->readAll());
    reply->deleteLater();
    // ok only means the HTTP exchange succeeded; codeMessage and data are mutually exclusive.
    a.ok = true;
    a.codeMessage = ReplyCodeMessage(text);
    if (a.codeMessage.isEmpty())
        a.data = text;
    return a;
}

}  // namespace sms
