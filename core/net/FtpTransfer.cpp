/*
 * Fetches one remote file through libcurl's easy interface. Perform sets up a single transfer
 * whose write callback feeds a Sink (a file for Download, a memory buffer for FetchBytes) and maps
 * libcurl's result to an Outcome with a reason. Download and FetchBytes then compare what arrived
 * with the size the server announced. FetchReplacing builds on Download: it checks the temporary
 * file and swaps it in by renames, keeping the old file under a time-stamped name.
 */
#include "core/net/FtpTransfer.h"

#include "core/net/CurlLibrary.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>


namespace ftptransfer {

QString StampOf(const QDateTime &now)
{
    return now.toString(QStringLiteral("dd_MM_yyyy__hh_mm_ss"));
}

QString RemoteUrl(const Account &account, const QString &remotePath)
{
    // Backslashes become slashes and leading slashes are dropped, so the path always hangs below
    // the base folder: "\Rpr\SATIS.RPR" becomes "Rpr/SATIS.RPR".
    QString path = remotePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    QString base = account.host.trimmed();
    // A host without a scheme is taken as FTP. A base address keeps its own folder, so a base
    // folder x and the path above give the URL path /x/Rpr/SATIS.RPR.
    if (!base.contains(QLatin1String("://")))
        base = QStringLiteral("ftp://") + base;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url(base, QUrl::TolerantMode);
    QString basePath = url.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + QLatin1Char('/') + path);
    return url.toString(QUrl::FullyEncoded);
}

namespace {

struct Sink {
    QIODevice *device = nullptr;
    qint64 limit = -1;   // bytes at most; -1 without a limit
    bool overLimit = false;
};

size_t WriteToSink(char *data, size_t size, size_t count, void *user)
{
    Sink *sink = static_cast<Sink *>(user);
    const qint64 n = qint64(size * count);
    // A chunk that would push the device past the limit is refused whole: with FetchBytes' 1 MiB
    // default, 1,048,000 bytes held plus a chunk of 1,000 gives 1,049,000 > 1,048,576. Returning
    // fewer bytes than offered makes libcurl stop with CURLE_WRITE_ERROR.
    if (sink->limit >= 0 && sink->device->size() + n > sink->limit) {
        sink->overLimit = true;
        return 0;   // ends the transfer with a write error
    }
    const qint64 written = sink->device->write(data, n);
    // A short or failed write also returns less than was offered, and that ends the transfer too.
    return written < 0 ? 0 : size_t(written);
}

// One transfer into `sink`; the outcome and, when it failed, the reason.
Transfer Perform(const Account &account, const QString &remotePath, Sink *sink, qint64 *expectedSize)
{
    Transfer t;
    // libcurl is loaded at the first transfer (the program starts without it).
    if (!curllib::Load(&t.reason))
        return t;
    CURL *curl = curllib::Get().curl_easy_init();
    if (!curl) {
        t.reason = QStringLiteral("FTP başlatılamadı");
        return t;
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    const QByteArray url = RemoteUrl(account, remotePath).toUtf8();
    const QByteArray user = account.user.toUtf8();
    const QByteArray pass = account.password.toUtf8();
    curllib::Get().curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    if (!user.isEmpty()) {
        curllib::Get().curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curllib::Get().curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
    }
    curllib::Get().curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps,file");
    curllib::Get().curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curllib::Get().curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curllib::Get().curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(account.timeoutSeconds));
    // A stalled transfer ends: under one byte a second for the time-out.
    curllib::Get().curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curllib::Get().curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(account.timeoutSeconds));
    // The same time-out bounds each wait for an FTP server reply.
    curllib::Get().curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(account.timeoutSeconds));
    curllib::Get().curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);   // passive
    curllib::Get().curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);   // binary
    curllib::Get().curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToSink);
    curllib::Get().curl_easy_setopt(curl, CURLOPT_WRITEDATA, sink);
    const CURLcode code = curllib::Get().curl_easy_perform(curl);
    curl_off_t expected = -1;
    // Read before cleanup. libcurl leaves -1 when the server announced no size, and the callers
    // then skip the size comparison.
    curllib::Get().curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    curllib::Get().curl_easy_cleanup(curl);
    *expectedSize = qint64(expected);
    if (code == CURLE_OK) {
        t.outcome = Outcome::Arrived;
        return t;
    }
    QString why = QString::fromUtf8(errbuf).trimmed();
    if (why.isEmpty())
        why = QString::fromUtf8(curllib::Get().curl_easy_strerror(code));
    // A write error caused by the size limit gets a plain reason instead of libcurl's own text.
    if (code == CURLE_WRITE_ERROR && sink->overLimit)
        why = QStringLiteral("dosya beklenenden büyük");
    // Never a reason that carries the password.
    if (!account.password.isEmpty())
        why.replace(account.password, QStringLiteral("***"));
    t.reason = why;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        t.outcome = Outcome::NotConnected;
        break;
    case CURLE_LOGIN_DENIED:
        t.outcome = Outcome::LoginRefused;
        t.reason = QStringLiteral("kullanıcı adı ya da şifre kabul edilmedi");
        break;
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FILE_COULDNT_READ_FILE:
        t.outcome = Outcome::NoSuchFile;
        break;
    default:
        t.outcome = Outcome::Failed;
        break;
    }
    return t;
}

}  // namespace

Transfer Download(const Account &account, const QString &remotePath, const QString &target)
{
    // Any earlier file at target is removed first, so a failure below never leaves an old file
    // that could pass for the download.
    QFile::remove(target);
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        Transfer t;
        t.reason = target + QStringLiteral(" yazılamadı");
        return t;
    }
    Sink sink{&out, -1, false};
    qint64 expected = -1;
    Transfer t = Perform(account, remotePath, &sink, &expected);
    // Flushing before reading the size makes the size count the bytes QFile still holds in its
    // buffer.
    const bool flushed = out.flush();
    const qint64 got = out.size();
    out.close();
    // A transfer libcurl reports as complete still fails when the file could not be flushed or its
    // size differs from the announced one, for example 900 of 1000 bytes.
    if (t.outcome == Outcome::Arrived && (!flushed || (expected >= 0 && got != expected))) {
        t.outcome = Outcome::Failed;
        t.reason = flushed ? QStringLiteral("dosya eksik geldi (%1 / %2 bayt)").arg(got).arg(expected)
                           : QStringLiteral("dosya diske yazılamadı");
    }
    if (t.outcome != Outcome::Arrived)
        QFile::remove(target);
    return t;
}

Transfer FetchBytes(const Account &account, const QString &remotePath, QByteArray *out, qint64 maxBytes)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Sink sink{&buffer, maxBytes, false};
    qint64 expected = -1;
    Transfer t = Perform(account, remotePath, &sink, &expected);
    if (t.outcome == Outcome::Arrived && expected >= 0 && buffer.size() != expected) {
        t.outcome = Outcome::Failed;
        t.reason = QStringLiteral("dosya eksik geldi (%1 / %2 bayt)").arg(buffer.size()).arg(expected);
    }
    // The caller gets bytes only on Arrived; any other outcome leaves *out empty.
    if (out)
        *out = t.outcome == Outcome::Arrived ? buffer.data() : QByteArray();
    return t;
}

Transfer FetchReplacing(const Account &account, const QString &remotePath, const QString &path, const QDateTime &now,
                        const Verify &verify)
{
    const QFileInfo info(path);
    // The temporary file lies in the target's own folder, so the final rename does not cross
    // folders: /d/SATIS.RPR downloads to /d/temp_SATIS.RPR.
    const QString temp = info.dir().filePath(QStringLiteral("temp_") + info.fileName());
    Transfer t = Download(account, remotePath, temp);
    if (t.outcome != Outcome::Arrived)
        return t;
    QString why;
    if (verify && !verify(temp, &why)) {
        QFile::remove(temp);
        t.outcome = Outcome::Refused;
        t.reason = why;
        return t;
    }
    QString kept;
    if (QFileInfo::exists(path)) {
        kept = path + QLatin1Char('_') + StampOf(now);
        // An earlier copy with the same stamp is removed first, because QFile::rename does not
        // overwrite an existing file.
        QFile::remove(kept);
        if (!QFile::rename(path, kept)) {
            QFile::remove(temp);
            t.outcome = Outcome::Failed;
            t.reason = QStringLiteral("eski dosya saklanamadı");
            return t;
        }
    }
    if (!QFile::rename(temp, path)) {
        // Rolling back: the kept file returns to its old name, so a failed swap leaves path as it
        // was.
        if (!kept.isEmpty())
            QFile::rename(kept, path);
        QFile::remove(temp);
        t.outcome = Outcome::Failed;
        t.reason = QStringLiteral("yeni dosya yerine konamadı");
        return t;
    }
    t.keptPath = kept;
    return t;
}

}  // namespace ftptransfer
