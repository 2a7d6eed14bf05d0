/*
 * Fetches a single report file over FTP with libcurl into one of the program's report folders.
 * FetchFile first refuses folders and names outside the allowed set. It then resolves the target
 * and a "temp_" file in the same folder and downloads into the temp file through WriteToFile. A
 * non-OK curl code, a failed flush or a size that differs from the announced one maps to an
 * Outcome and a message. Only on success is the current file renamed to a time-stamped copy and
 * the temp file renamed into place.
 */
#include "FtpUpdate.h"

#include "ProgramFolder.h"
#include "TFSDM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

namespace ftpupdate {

namespace {

// libcurl write callback: a failed write returns 0, and any count short of size*count makes curl
// abort the transfer with a write error.
size_t WriteToFile(char *data, size_t size, size_t count, void *file)
{
    QFile *f = static_cast<QFile *>(file);
    const qint64 n = f->write(data, qint64(size * count));
    return n < 0 ? 0 : size_t(n);
}

// Rejects empty names, "." and "..", any slash, backslash or drive colon, and names starting with
// a dot.
bool PlainFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':')) &&
           !name.startsWith(QLatin1Char('.'));
}

}  // namespace

Account DefaultAccount()
{
    Account a;
    // Host and user are trimmed; the password is taken as stored.
    a.host = ReadConfig(QStringLiteral("ftp params"), QStringLiteral("host"), QString()).trimmed();
    a.user = ReadConfig(QStringLiteral("ftp params"), QStringLiteral("username"), QString()).trimmed();
    a.password = ReadConfig(QStringLiteral("ftp params"), QStringLiteral("password"), QString());
    return a;
}

// Normalises before comparing: "rpr/" and "Rpr\\\\" both become "RPR". Only RPR, RPRSS and FR3
// pass.
bool IsReportFolder(const QString &localFolder)
{
    QString f = localFolder;
    f.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (f.endsWith(QLatin1Char('\\')))
        f.chop(1);
    f = f.toUpper();
    return f == QLatin1String("RPR") || f == QLatin1String("RPRSS") || f == QLatin1String("FR3");
}

Result FetchFile(const Account &account, const QString &remoteFolder, const QString &localFolder, const QString &name,
                 const QDateTime &now)
{
    Result r;
    const QString shown = localFolder + name;
    // Checked before the host, so a refused request never connects.
    if (!IsReportFolder(localFolder) || !PlainFileName(name)) {
        r.outcome = Outcome::Refused;
        r.message = shown + QStringLiteral(" alınamadı..Nedeni: rapor klasörleri dışına dosya yazılamaz");
        return r;
    }
    if (account.host.isEmpty()) {
        r.outcome = Outcome::NotConnected;
        r.message = QStringLiteral("ftp sitesine bağlanılamadı.");
        return r;
    }
    // Always ends with a backslash: "Rpr" becomes "Rpr\\".
    const QString folderKey = localFolder.endsWith(QLatin1Char('\\')) ? localFolder : localFolder + QLatin1Char('\\');
    const QString base = progfolder::EnsureFolder(folderKey);
    const QString path = progfolder::ResolvePath(folderKey + name);
    const QString temp = QDir(base).filePath(QStringLiteral("temp_") + name);
    // A second check on the resolved paths, after the string checks on the raw name and folder.
    if (!progfolder::IsInside(path, base) || !progfolder::IsInside(temp, base)) {
        r.outcome = Outcome::Refused;
        r.message = shown + QStringLiteral(" alınamadı..Nedeni: rapor klasörleri dışına dosya yazılamaz");
        return r;
    }
    // Set before the download, so failure results also name the file in use.
    r.path = path;
    QFile::remove(temp);

    QUrl url;
    url.setScheme(QStringLiteral("ftp"));
    // "host:2121" gives the host "host" and port 2121; with no colon the port section is empty,
    // toInt fails and curl's default port is used.
    const QString host = account.host.section(QLatin1Char(':'), 0, 0);
    url.setHost(host);
    bool portOk = false;
    const int port = account.host.section(QLatin1Char(':'), 1, 1).toInt(&portOk);
    if (portOk)
        url.setPort(port);
    // "RPR\\" becomes "RPR", giving the path "/RPR/SATIS.RPR"; an empty remote folder gives
    // "/SATIS.RPR".
    QString remote = remoteFolder;
    remote.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (remote.endsWith(QLatin1Char('/')))
        remote.chop(1);
    url.setPath(QLatin1Char('/') + (remote.isEmpty() ? name : remote + QLatin1Char('/') + name));

    QFile out(temp);
    if (!out.open(QIODevice::WriteOnly)) {
        r.message = shown + QStringLiteral(" alınamadı..Nedeni: ") + temp + QStringLiteral(" yazılamadı");
        return r;
    }
    CURL *curl = curl_easy_init();
    if (!curl) {
        out.close();
        QFile::remove(temp);
        r.message = shown + QStringLiteral(" alınamadı..Nedeni: FTP başlatılamadı");
        return r;
    }
    // Zeroed, so an error with no text in the buffer reads as empty and falls back to
    // curl_easy_strerror.
    char errbuf[CURL_ERROR_SIZE] = {0};
    const QByteArray urlBytes = url.toEncoded();
    const QByteArray user = account.user.toUtf8();
    const QByteArray pass = account.password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, pass.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(account.timeoutSeconds));
    // A stalled transfer ends: under one byte a second for the time-out.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(account.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(account.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_FTP_USE_EPSV, 1L);
    // A binary transfer, so the bytes arrive unchanged.
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteToFile);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
    const CURLcode code = curl_easy_perform(curl);
    // Stays -1 when the server announced no size; then only the curl code and the flush decide.
    curl_off_t expected = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    curl_easy_cleanup(curl);
    const bool flushed = out.flush();
    const qint64 got = out.size();
    out.close();

    // A size mismatch counts as a failure even when curl returned CURLE_OK.
    if (code != CURLE_OK || !flushed || (expected >= 0 && got != expected)) {
        QFile::remove(temp);
        QString why = QString::fromUtf8(errbuf).trimmed();
        if (why.isEmpty())
            why = QString::fromUtf8(curl_easy_strerror(code));
        switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
            r.outcome = Outcome::NotConnected;
            r.message = QStringLiteral("FTP ye bağlanılamadı....Nedeni: ") + why;
            break;
        case CURLE_LOGIN_DENIED:
            r.outcome = Outcome::LoginRefused;
            r.message = QStringLiteral("FTP ye bağlanılamadı....Nedeni: kullanıcı adı ya da şifre kabul edilmedi");
            break;
        case CURLE_REMOTE_FILE_NOT_FOUND:
            r.outcome = Outcome::NoSuchFile;
            r.message = shown + QStringLiteral(" alınamadı..Nedeni: FTP sitesinde bu dosya yok ");
            break;
        default:
            r.outcome = Outcome::Failed;
            r.message = shown + QStringLiteral(" alınamadı..Nedeni: ") + why;
            break;
        }
        return r;
    }
    QString kept;
    if (QFileInfo::exists(path)) {
        // The old file becomes name + "_dd_MM_yyyy__hh_mm_ss"; a copy already kept under that
        // exact second is removed first so the rename can succeed.
        kept = path + QLatin1Char('_') + now.toString(QStringLiteral("dd_MM_yyyy__hh_mm_ss"));
        QFile::remove(kept);
        if (!QFile::rename(path, kept)) {
            QFile::remove(temp);
            r.message = shown + QStringLiteral(" alınamadı..Nedeni: eski dosya saklanamadı");
            return r;
        }
    }
    // If the new file cannot be put in place, the kept old file is renamed back, so the file in
    // use survives.
    if (!QFile::rename(temp, path)) {
        if (!kept.isEmpty())
            QFile::rename(kept, path);
        QFile::remove(temp);
        r.message = shown + QStringLiteral(" alınamadı..Nedeni: yeni dosya yerine konamadı");
        return r;
    }
    r.outcome = Outcome::Arrived;
    r.message = shown + QStringLiteral(" dosyasi indirildi.");
    return r;
}

}  // namespace ftpupdate
