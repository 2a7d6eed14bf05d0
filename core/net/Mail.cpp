/*
 * Builds one SMTP message and sends it through libcurl, which is loaded at run time. OneLine and
 * EncodeHeaderWord make header values single-line and encode non-ASCII words. SList and Mime free
 * the curl lists and the MIME tree when they go out of scope. Send checks the settings, loads
 * libcurl and reuses the client's one easy handle after a reset. It then sets the URL, TLS, login,
 * envelope, headers and body, performs the transfer, and finally clears every option that points
 * at its locals.
 */
#include "core/net/Mail.h"

#include "core/net/CurlLibrary.h"

#include "core/base/Clock.h"
#include "core/base/TextCodec.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

namespace mail {

namespace {

// Header values never carry line breaks (no header can be smuggled in).
QString OneLine(const QString &s)
{
    // CR and LF both become spaces before trimming, so "a\r\nBcc: x" turns into "a  Bcc: x" on a
    // single header line.
    QString t = s;
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.trimmed();
}

// True only when every character is printable ASCII (32..126), and also for an empty string; a tab
// or any accented letter makes it false, so the text gets encoded.
bool IsAscii(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    return true;
}

// The address always goes in angle brackets; a given name goes in front of it through
// EncodeHeaderWord in UTF-8, so "Ali" with a@b gives "Ali <a@b>".
QString Mailbox(const QString &name, const QString &address)
{
    const QString a = QLatin1Char('<') + OneLine(address) + QLatin1Char('>');
    if (name.isEmpty())
        return a;
    return EncodeHeaderWord(OneLine(name), QStringLiteral("utf-8")) + QLatin1Char(' ') + a;
}

// append replaces the head with the list libcurl returns; the destructor frees the whole list, so
// the object must outlive curl_easy_perform.
struct SList {
    curl_slist *list = nullptr;
    ~SList()
    {
        if (list)
            curllib::Get().curl_slist_free_all(list);
    }
    void append(const QString &s) { list = curllib::Get().curl_slist_append(list, s.toUtf8().constData()); }
};

// Owns the MIME tree of one message; in Send it is declared after both SLists and is therefore
// destroyed before them.
struct Mime {
    curl_mime *mime = nullptr;
    ~Mime()
    {
        if (mime)
            curllib::Get().curl_mime_free(mime);
    }
};

}  // namespace

// A non-ASCII text becomes a base64 encoded word. For example, "Çay" in utf-8 is the bytes C3 87
// 61 79, giving "=?utf-8?B?w4dheQ==?=".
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
        // Here either the code page produced no bytes or decoding them did not give the text back.
        bytes = text.toUtf8();
        cs = QStringLiteral("utf-8");
    }
    return QStringLiteral("=?") + cs + QStringLiteral("?B?") + QString::fromLatin1(bytes.toBase64()) +
           QStringLiteral("?=");
}

TSmtpClient::TSmtpClient() = default;

// A handle exists only after a successful curllib::Load, so Get is used only then; the cleanup
// also closes the kept connection.
TSmtpClient::~TSmtpClient()
{
    if (m_curl)
        curllib::Get().curl_easy_cleanup(static_cast<CURL *>(m_curl));
}

// Only "localhost", names ending in ".localhost" and loopback IP literals count; brackets are
// stripped so "[::1]" matches, and no name is resolved.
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
    // Stores the text in `error` when one is given and returns false, so each check below ends
    // Send with its own message.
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
    // Each entry may hold several addresses: "a@x; b@y" yields two recipients, and blank pieces
    // are dropped.
    QStringList recipients;
    for (const QString &r : message.to)
        for (const QString &one : r.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
            if (!OneLine(one).isEmpty())
                recipients << OneLine(one);
    if (recipients.isEmpty())
        return fail(QStringLiteral("Alıcı adresi tanımlı değil."));

    // libcurl is loaded at the first message (the program starts without it).
    QString missing;
    if (!curllib::Load(&missing))
        return fail(missing);
    // The handle is made once per client and kept, so later messages to the same server can reuse
    // its connection.
    if (!m_curl)
        m_curl = curllib::Get().curl_easy_init();
    CURL *curl = static_cast<CURL *>(m_curl);
    if (!curl)
        return fail(QStringLiteral("SMTP istemcisi başlatılamadı."));
    // Options of an earlier message go; the open connection stays.
    curllib::Get().curl_easy_reset(curl);

    const bool implicitTls = settings.port == 465;
    QString hostPart = host;
    if (hostPart.contains(QLatin1Char(':')) && !hostPart.startsWith(QLatin1Char('[')))
        hostPart = QLatin1Char('[') + hostPart + QLatin1Char(']');
    const QByteArray url = (QString::fromLatin1(implicitTls ? "smtps://" : "smtp://") + hostPart + QLatin1Char(':') +
                            QString::number(settings.port))
                               .toUtf8();
    // The buffer lives on this stack frame, which is why it is taken off the handle again after
    // the perform.
    char errbuf[CURL_ERROR_SIZE] = {0};
    curllib::Get().curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curllib::Get().curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curllib::Get().curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curllib::Get().curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(ConnectTimeoutMs));
    curllib::Get().curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(TimeoutMs));
    curllib::Get().curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);

    // Whether to log in depends only on the user name; an empty password is still sent.
    const bool login = !settings.user.isEmpty();
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    if (!implicitTls) {
        // A password never crosses the network in clear.
        const bool mustEncrypt = login && !IsLocalHost(host);
        // CURLUSESSL_ALL makes the transfer fail without TLS; CURLUSESSL_TRY uses TLS only when
        // the server offers it, which is used for local hosts or when there is no login.
        curllib::Get().curl_easy_setopt(curl, CURLOPT_USE_SSL, long(mustEncrypt ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    }
    if (login) {
        curllib::Get().curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curllib::Get().curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }

    const QByteArray from = (QLatin1Char('<') + OneLine(settings.fromAddress) + QLatin1Char('>')).toUtf8();
    curllib::Get().curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    SList rcpt;
    for (const QString &r : recipients)
        rcpt.append(QLatin1Char('<') + r + QLatin1Char('>'));
    curllib::Get().curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt.list);

    SList headers;
    // C locale and UTC give English day and month names with a fixed "+0000" offset.
    const QDateTime now = zclock::Now().toUTC();
    headers.append(QStringLiteral("Date: ") +
                   QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) + QStringLiteral(" +0000"));
    headers.append(QStringLiteral("From: ") + Mailbox(settings.fromName, settings.fromAddress));
    QStringList to;
    for (const QString &r : recipients)
        to << QLatin1Char('<') + r + QLatin1Char('>');
    headers.append(QStringLiteral("To: ") + to.join(QStringLiteral(", ")));
    headers.append(QStringLiteral("Subject: ") + EncodeHeaderWord(OneLine(message.subject), message.charset));
    // A fresh random UUID keeps each Message-ID distinct.
    headers.append(QStringLiteral("Message-ID: <") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                   QStringLiteral("@zivo>"));
    // In libcurl, CURLOPT_HTTPHEADER also carries the headers of an SMTP message.
    curllib::Get().curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);

    Mime mime;
    mime.mime = curllib::Get().curl_mime_init(curl);
    // The text part in the message's character set.
    QByteArray body = textcodec::Encode(message.body, message.charset);
    QString bodyCharset = message.charset;
    // If the body does not survive the round trip through its charset, it is sent as UTF-8 and
    // labelled that way.
    if (textcodec::Decode(body, message.charset) != message.body) {
        body = message.body.toUtf8();
        bodyCharset = QStringLiteral("utf-8");
    }
    curl_mimepart *text = curllib::Get().curl_mime_addpart(mime.mime);
    curllib::Get().curl_mime_data(text, body.constData(), size_t(body.size()));
    curllib::Get().curl_mime_type(text, (QStringLiteral("text/plain; charset=") + bodyCharset).toLatin1().constData());
    curllib::Get().curl_mime_encoder(text, "quoted-printable");
    // Paths that are not files are skipped without notice, but an existing file that cannot be
    // attached ends Send before anything is sent.
    for (const QString &path : message.attachments) {
        const QFileInfo fi(path);
        if (!fi.isFile())
            continue;
        curl_mimepart *part = curllib::Get().curl_mime_addpart(mime.mime);
        if (curllib::Get().curl_mime_filedata(part, QFile::encodeName(fi.absoluteFilePath()).constData()) != CURLE_OK)
            return fail(QStringLiteral("Ek dosya okunamadı: ") + fi.fileName());
        curllib::Get().curl_mime_filename(part, fi.fileName().toUtf8().constData());
        curllib::Get().curl_mime_type(part, "text/plain; charset=utf-8");
        curllib::Get().curl_mime_encoder(part, "base64");
    }
    curllib::Get().curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.mime);

    const CURLcode rc = curllib::Get().curl_easy_perform(curl);
    // Nothing of this message stays on the handle (the password neither).
    curllib::Get().curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curllib::Get().curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    curllib::Get().curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curllib::Get().curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    curllib::Get().curl_easy_setopt(curl, CURLOPT_PASSWORD, "");
    if (rc != CURLE_OK) {
        QString detail = QString::fromUtf8(errbuf).trimmed();
        if (detail.isEmpty())
            detail = QString::fromUtf8(curllib::Get().curl_easy_strerror(rc));
        // Removes the password from the error text, whether it came from the server reply or from
        // libcurl.
        if (!password.isEmpty())
            detail.replace(settings.password, QStringLiteral("***"));
        return fail(QStringLiteral("Mail gönderilemedi: ") + detail);
    }
    return true;
}

}  // namespace mail
