#include "Mail.h"

#include "Clock.h"
#include "TextCodec.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>
#include <curl/curl.h>
#include <mutex>

namespace mail {

namespace {

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Header values never carry line breaks (no header can be smuggled in).
QString OneLine(const QString &s)
{
    QString t = s;
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.trimmed();
}

bool IsAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    return true;
}

QString Mailbox(const QString &name, const QString &address)
{
    const QString a = QLatin1Char('<') + OneLine(address) + QLatin1Char('>');
    if (name.isEmpty())
        return a;
    return EncodeHeaderWord(OneLine(name), QStringLiteral("utf-8")) + QLatin1Char(' ') + a;
}

struct SList {
    curl_slist *list = nullptr;
    ~SList() { curl_slist_free_all(list); }
    void append(const QString &s) { list = curl_slist_append(list, s.toUtf8().constData()); }
};

struct Mime {
    curl_mime *mime = nullptr;
    ~Mime() { curl_mime_free(mime); }
};

}  // namespace

QString EncodeHeaderWord(const QString &text, const QString &charset)
{
    if (IsAscii(text))
        return text;
    QByteArray bytes = charset.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0
                           ? text.toUtf8()
                           : textcodec::Encode(text, charset);
    QString cs = charset;
    // A text the code page cannot hold goes as UTF-8.
    if (bytes.isEmpty() || textcodec::Decode(bytes, charset) != text) {
        bytes = text.toUtf8();
        cs = QStringLiteral("utf-8");
    }
    return QStringLiteral("=?") + cs + QStringLiteral("?B?") + QString::fromLatin1(bytes.toBase64()) +
           QStringLiteral("?=");
}

TSmtpClient::TSmtpClient() = default;

TSmtpClient::~TSmtpClient()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL *>(m_curl));
}

bool TSmtpClient::IsLocalHost(const QString &host)
{
    const QString h = host.trimmed().toLower();
    if (h == QLatin1String("localhost") || h.endsWith(QLatin1String(".localhost")))
        return true;
    QHostAddress a;
    QString bare = h;
    if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
        bare = bare.mid(1, bare.size() - 2);
    return a.setAddress(bare) && a.isLoopback();
}

bool TSmtpClient::Send(const SmtpSettings &settings, const MailMessage &message, QString *error)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString host = OneLine(settings.host);
    if (host.isEmpty())
        return fail(QStringLiteral("SMTP sunucusu tanımlı değil."));
    if (settings.port <= 0 || settings.port > 65535)
        return fail(QStringLiteral("SMTP portu geçersiz: ") + QString::number(settings.port));
    if (OneLine(settings.fromAddress).isEmpty())
        return fail(QStringLiteral("Gönderen adresi tanımlı değil."));
    QStringList recipients;
    for (const QString &r : message.to)
        for (const QString &one : r.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
            if (!OneLine(one).isEmpty())
                recipients << OneLine(one);
    if (recipients.isEmpty())
        return fail(QStringLiteral("Alıcı adresi tanımlı değil."));

    GlobalInit();
    if (!m_curl)
        m_curl = curl_easy_init();
    CURL *curl = static_cast<CURL *>(m_curl);
    if (!curl)
        return fail(QStringLiteral("SMTP istemcisi başlatılamadı."));
    // Options of an earlier message go; the open connection stays.
    curl_easy_reset(curl);

    const bool implicitTls = settings.port == 465;
    QString hostPart = host;
    if (hostPart.contains(QLatin1Char(':')) && !hostPart.startsWith(QLatin1Char('[')))
        hostPart = QLatin1Char('[') + hostPart + QLatin1Char(']');
    const QByteArray url = (QString::fromLatin1(implicitTls ? "smtps://" : "smtp://") + hostPart + QLatin1Char(':') +
                            QString::number(settings.port))
                               .toUtf8();
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(TimeoutMs));
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);

    const bool login = !settings.user.isEmpty();
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    if (!implicitTls) {
        // A password never crosses the network in clear.
        const bool mustEncrypt = login && !IsLocalHost(host);
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(mustEncrypt ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    }
    if (login) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }

    const QByteArray from = (QLatin1Char('<') + OneLine(settings.fromAddress) + QLatin1Char('>')).toUtf8();
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    SList rcpt;
    for (const QString &r : recipients)
        rcpt.append(QLatin1Char('<') + r + QLatin1Char('>'));
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt.list);

    SList headers;
    const QDateTime now = zclock::Now().toUTC();
    headers.append(QStringLiteral("Date: ") +
                   QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + QStringLiteral(" +0000"));
    headers.append(QStringLiteral("From: ") + Mailbox(settings.fromName, settings.fromAddress));
    QStringList to;
    for (const QString &r : recipients)
        to << QLatin1Char('<') + r + QLatin1Char('>');
    headers.append(QStringLiteral("To: ") + to.join(QStringLiteral(", ")));
    headers.append(QStringLiteral("Subject: ") + EncodeHeaderWord(OneLine(message.subject), message.charset));
    headers.append(QStringLiteral("Message-ID: <") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                   QStringLiteral("@zivo>"));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);

    Mime mime;
    mime.mime = curl_mime_init(curl);
    // The text part in the message's character set.
    QByteArray body = textcodec::Encode(message.body, message.charset);
    QString bodyCharset = message.charset;
    if (textcodec::Decode(body, message.charset) != message.body) {
        body = message.body.toUtf8();
        bodyCharset = QStringLiteral("utf-8");
    }
    curl_mimepart *text = curl_mime_addpart(mime.mime);
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, (QStringLiteral("text/plain; charset=") + bodyCharset).toLatin1().constData());
    curl_mime_encoder(text, "quoted-printable");
    for (const QString &path : message.attachments) {
        const QFileInfo fi(path);
        if (!fi.isFile())
            continue;
        curl_mimepart *part = curl_mime_addpart(mime.mime);
        if (curl_mime_filedata(part, QFile::encodeName(fi.absoluteFilePath()).constData()) != CURLE_OK)
            return fail(QStringLiteral("Ek dosya okunamadı: ") + fi.fileName());
        curl_mime_filename(part, fi.fileName().toUtf8().constData());
        curl_mime_type(part, "text/plain; charset=utf-8");
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.mime);

    const CURLcode rc = curl_easy_perform(curl);
    // Nothing of this message stays on the handle (the password neither).
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(curl, CURLOPT_PASSWORD, "");
    if (rc != CURLE_OK) {
        QString detail = QString::fromUtf8(errbuf).trimmed();
        if (detail.isEmpty())
            detail = QString::fromUtf8(curl_easy_strerror(rc));
        if (!password.isEmpty())
            detail.replace(settings.password, QStringLiteral("***"));
        return fail(QStringLiteral("Mail gönderilemedi: ") + detail);
    }
    return true;
}

}  // namespace mail
