/*
 * Updates program files from an FTP site. UpdateFiles splits the semicolon-separated list, checks
 * that each entry stays inside the program folder and fetches each one through FetchChecked.
 * FetchChecked loads the folder's SHA256SUMS list once per run and has ftptransfer::FetchReplacing
 * refuse a file whose hash does not match. Results collect in a Report whose texts feed the
 * messages of FtpdenDosyaGuncelle and the optional update window. Connection settings come from
 * the "ftp params" section of the configuration.
 */
#include "core/net/FtpUpdater.h"

#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/session/TFSDM.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QUrl>
#include <optional>
#include <QFileInfo>
#include <QRegularExpression>

namespace ftpupdater {

namespace {

const QString kSection = QStringLiteral("ftp params");

bool SafePart(const QString &part)
{
    // Rejects the parts that could leave the program folder or name another drive: empty parts,
    // "." and "..", and any part with a colon or slash.
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
        return false;
    if (part.contains(QLatin1Char(':')) || part.contains(QLatin1Char('/')))
        return false;
    return true;
}

QString Shown(const Entry &e)
{
    return e.folder.isEmpty() ? e.name : e.folder + QLatin1Char('\\') + e.name;
}

}  // namespace

ftptransfer::Account UpdateAccount()
{
    ftptransfer::Account a;
    a.host = ReadConfig(kSection, QStringLiteral("host"), QString()).trimmed();
    a.user = ReadConfig(kSection, QStringLiteral("username"), QString()).trimmed();
    a.password = ReadConfig(kSection, QStringLiteral("password"), QStringLiteral("Kq5831"));
    return a;
}

ftptransfer::Account SetupAccount()
{
    ftptransfer::Account a;
    a.host = ReadConfig(kSection, QStringLiteral("setup host"), QString()).trimmed();
    a.user = ReadConfig(kSection, QStringLiteral("setup username"), QString()).trimmed();
    a.password = ReadConfig(kSection, QStringLiteral("setup password"), QStringLiteral("958206m"));
    return a;
}

QString SetupFolder()
{
    return ReadConfig(kSection, QStringLiteral("setup folder"), QString()).trimmed();
}

QStringList SplitFileList(const QString &list)
{
    QStringList out;
    QString rest = list;
    // At most 20 entries, each cut to 100 characters, and after each ';' only the next 1000
    // characters are kept. Blank entries are dropped and do not count: "A.RPR; ;B.RPR" gives A.RPR
    // and B.RPR.
    while (out.size() < 20) {
        const int sep = rest.indexOf(QLatin1Char(';'));
        const QString entry = (sep < 0 ? rest : rest.left(sep)).left(100).trimmed();
        if (!entry.isEmpty())
            out << entry;
        if (sep < 0)
            break;
        rest = rest.mid(sep + 1, 1000);
    }
    return out;
}

bool ParseEntry(const QString &entry, const QString &defaultFolder, Entry *out, QString *why)
{
    QString e = entry.trimmed();
    // The last backslash splits folder from name: "Rpr\SATIS.RPR" gives folder Rpr and name
    // SATIS.RPR. Without a backslash, the default folder is used.
    const int slash = e.lastIndexOf(QLatin1Char('\\'));
    Entry r;
    r.name = slash < 0 ? e : e.mid(slash + 1);
    r.folder = slash < 0 ? defaultFolder : e.left(slash);
    // Slashes become backslashes before the parts are checked, so "a/../b" is caught by its part
    // "..".
    r.folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (r.folder.endsWith(QLatin1Char('\\')))
        r.folder.chop(1);
    // A folder starting with a backslash is rooted and refused. Every part of the folder, the
    // default folder included, must pass SafePart.
    bool ok = SafePart(r.name) && !r.folder.startsWith(QLatin1Char('\\'));
    if (ok && !r.folder.isEmpty()) {
        const QStringList parts = r.folder.split(QLatin1Char('\\'));
        for (const QString &p : parts)
            ok = ok && SafePart(p);
    }
    if (!ok) {
        if (why)
            *why = QStringLiteral("program klasörü dışına dosya yazılamaz");
        if (out)
            *out = r;
        return false;
    }
    if (out)
        *out = r;
    return true;
}

// Replaceable hooks: an empty InternetCheck falls back to DefaultInternetCheck, and an empty
// ShowUpdateWindow shows no window.
std::function<bool(const QString &host)> InternetCheck;
std::function<void(const Report &)> ShowUpdateWindow;

QString NoInternetText()
{
    return QStringLiteral("Internet bağlantısı yok.");
}

QString ChecksumListName()
{
    return QStringLiteral("SHA256SUMS");
}

QHash<QString, QByteArray> ParseChecksumList(const QByteArray &text)
{
    // Takes lines of the form "<64 hex digits> <space or *><name>", as sha256sum writes them;
    // other lines and '#' comments are skipped.
    static const QRegularExpression line(QStringLiteral("^([0-9A-Fa-f]{64}) [ *](.+)$"));
    QHash<QString, QByteArray> out;
    for (const QByteArray &raw : text.split('\n')) {
        const QString l = QString::fromUtf8(raw).trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch())
            continue;
        // A name may carry the folder it lies in on the site; the list stands
        // beside the files, so only the file name counts.
        QString name = m.captured(2).trimmed();
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // Keys are upper-cased file names, so lookups ignore case. Values are lower-case hex, the
        // form Sha256Of produces with toHex. A later line for the same name replaces an earlier
        // one.
        out.insert(name.section(QLatin1Char('/'), -1).toUpper(), m.captured(1).toLower().toLatin1());
    }
    return out;
}

bool DefaultInternetCheck(const QString &host)
{
    // A site on this machine (a folder, the loopback) needs no network.
    QString h = host.trimmed();
    // A file: URL is always local. For other URLs only the host part is tested, and a bare
    // "host:port" is cut at its first colon.
    if (h.contains(QLatin1String("://"))) {
        const QUrl url(h);
        if (url.isLocalFile() || url.scheme() == QLatin1String("file"))
            return true;
        h = url.host();
    } else {
        h = h.section(QLatin1Char(':'), 0, 0);
    }
    if (h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(h).isLoopback())
        return true;
    // The system has a connection when an interface other than the loopback
    // is up and has an address beyond its own link.
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        const auto flags = i.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        // Loopback, link-local and null addresses do not count, so an interface with only a
        // self-assigned address reports no connection.
        for (const QNetworkAddressEntry &e : i.addressEntries())
            if (!e.ip().isLoopback() && !e.ip().isLinkLocal() && !e.ip().isNull())
                return true;
    }
    return false;
}

bool InternetAvailable(const ftptransfer::Account &account)
{
    return InternetCheck ? InternetCheck(account.host) : DefaultInternetCheck(account.host);
}

namespace {

// Joined("Rpr\", "A.RPR") gives "Rpr/A.RPR". With an empty name it gives "Rpr/", and with an empty
// folder just the name.
QString Joined(const QString &folder, const QString &name)
{
    QString f = folder;
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (f.endsWith(QLatin1Char('/')))
        f.chop(1);
    return f.isEmpty() ? name : f + QLatin1Char('/') + name;
}

QByteArray Sha256Of(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash h(QCryptographicHash::Sha256);
    // The file is read straight from the device. An unreadable file gives an empty hash, which
    // never equals a list entry.
    h.addData(&f);
    return h.result().toHex();
}

// The checksum lists of the site's folders, each fetched once in a run:
// a folder without a list maps to std::nullopt.
using Lists = QHash<QString, std::optional<QHash<QString, QByteArray>>>;

// One file: the list of its folder, the download, the check against the list
// (when the folder has one), the replacement. The file's lines go to `rep`.
ftptransfer::Transfer FetchChecked(const ftptransfer::Account &account, const QString &remoteFolder,
                                   const QString &name, const QString &path, const QString &shown,
                                   const QDateTime &now, Lists *lists, Report *rep)
{
    // The upper-cased folder is the cache key, so Rpr and rpr share one fetched list.
    const QString folderKey = Joined(remoteFolder, QString()).toUpper();
    if (!lists->contains(folderKey)) {
        QByteArray text;
        // The list comes through FetchBytes, so a list larger than its 1 MiB default fails and no
        // file of that folder is taken.
        ftptransfer::Transfer t = ftptransfer::FetchBytes(account, Joined(remoteFolder, ChecksumListName()), &text);
        if (t.outcome == ftptransfer::Outcome::Arrived) {
            lists->insert(folderKey, ParseChecksumList(text));
        } else if (t.outcome == ftptransfer::Outcome::NoSuchFile) {
            // A folder with no list on the site is remembered as nullopt. Its files are then taken
            // after the size check alone and named in rep->unchecked.
            lists->insert(folderKey, std::nullopt);
        } else {
            // A list that is there but cannot be read checks nothing: the
            // file is not taken.
            if (t.outcome == ftptransfer::Outcome::Failed)
                t.reason = ChecksumListName() + QStringLiteral(" okunamadı: ") + t.reason;
            return t;
        }
    }
    const std::optional<QHash<QString, QByteArray>> list = lists->value(folderKey);
    ftptransfer::Verify verify;
    if (list) {
        // The lambda holds list and name by reference; both outlive it, since FetchReplacing runs
        // the check before this function returns.
        verify = [&list, &name](const QString &downloaded, QString *why) {
            const QByteArray expected = list->value(name.toUpper());
            // A file the list does not name is refused, as is one whose hash differs.
            if (expected.isEmpty()) {
                *why = QStringLiteral("sağlama listesinde (") + ChecksumListName() + QStringLiteral(") bu dosya yok");
                return false;
            }
            if (Sha256Of(downloaded) != expected) {
                *why = QStringLiteral("sağlama değeri tutmuyor (") + ChecksumListName() + QStringLiteral(")");
                return false;
            }
            return true;
        };
    }
    const ftptransfer::Transfer t =
        ftptransfer::FetchReplacing(account, Joined(remoteFolder, name), path, now, verify);
    if (t.outcome == ftptransfer::Outcome::Arrived) {
        if (!list)
            rep->unchecked << shown;
        WriteActionLog(QStringLiteral("FtpGuncelleme"),
                       shown + (list ? QStringLiteral(" indirildi; SHA-256 değeri listeyle aynı.")
                                     : QStringLiteral(" indirildi; sitede sağlama listesi yok, yalnız boyutu denetlendi.")));
    } else if (t.outcome == ftptransfer::Outcome::Refused) {
        WriteActionLog(QStringLiteral("FtpGuncelleme"), shown + QStringLiteral(" alınmadı: ") + t.reason);
    }
    return t;
}

}  // namespace

Report UpdateFiles(const ftptransfer::Account &account, const QString &list, const QString &defaultFolder,
                   const QDateTime &now)
{
    Report rep;
    // A missing host and a missing network both end the run before any file is tried, with
    // connected false.
    if (account.host.isEmpty()) {
        rep.connected = false;
        rep.failed << QStringLiteral("FTP ye bağlanılamadı....Nedeni: ftp sunucusu ayarlarda yok");
        return rep;
    }
    if (!InternetAvailable(account)) {
        rep.connected = false;
        rep.noInternet = true;
        rep.failed << NoInternetText();
        return rep;
    }
    rep.status = QStringLiteral("Ftp Server a bağlanılıyor. Srv=") + account.host;
    Lists lists;
    for (const QString &raw : SplitFileList(list)) {
        Entry e;
        QString why;
        if (!ParseEntry(raw, defaultFolder, &e, &why)) {
            rep.failed << raw + QStringLiteral(" alınamadı..Nedeni: ") + why;
            rep.failedFiles << raw;
            continue;
        }
        const QString shown = Shown(e);
        const QString base = progfolder::EnsureFolder(e.folder.isEmpty() ? QString() : e.folder + QLatin1Char('\\'));
        const QString path = QDir(base).filePath(e.name);
        // A second check on the full path, made after the folder exists, against the program
        // folder itself.
        if (!progfolder::IsInside(path, progfolder::ProgramFolder())) {
            rep.failed << shown + QStringLiteral(" alınamadı..Nedeni: program klasörü dışına dosya yazılamaz");
            rep.failedFiles << shown;
            continue;
        }
        rep.status = e.name + QStringLiteral(" ftp sitesinden indiriliyor.");
        const ftptransfer::Transfer t = FetchChecked(account, e.folder, e.name, path, shown, now, &lists, &rep);
        switch (t.outcome) {
        case ftptransfer::Outcome::Arrived:
            // continue skips the failedFiles line below, which every other outcome reaches through
            // break.
            rep.arrived << shown + QStringLiteral(" dosyasi indirildi.");
            continue;
        case ftptransfer::Outcome::NotConnected:
        case ftptransfer::Outcome::LoginRefused:
            // A connection or login failure before any file arrived or failed means the site
            // cannot be reached at all: the run stops and reports not connected. Later on, the
            // same failure counts against that one file only.
            if (rep.arrived.isEmpty() && rep.failedFiles.isEmpty()) {
                rep.connected = false;
                rep.failed << QStringLiteral("FTP ye bağlanılamadı....Nedeni: ") + t.reason;
                rep.status = account.host + QStringLiteral(" FTP Server\"ına Bağlanılamadı.Srv=") + account.host;
                return rep;
            }
            rep.failed << shown + QStringLiteral(" alınamadı..Nedeni: ") + t.reason;
            break;
        case ftptransfer::Outcome::NoSuchFile:
            rep.failed << shown + QStringLiteral(" alınamadı..Nedeni: FTP sitesinde bu dosya yok ");
            break;
        case ftptransfer::Outcome::Failed:
        case ftptransfer::Outcome::Refused:
            rep.failed << shown + QStringLiteral(" alınamadı..Nedeni: ") + t.reason;
            break;
        }
        rep.failedFiles << shown;
    }
    rep.status = QStringLiteral("İşlem Tamamlandı.");
    return rep;
}

QString UncheckedText(const QStringList &files)
{
    return QStringLiteral("Sitede sağlama listesi (") + ChecksumListName() +
           QStringLiteral(") olmadığı için yalnız boyutu denetlenen dosyalar:\n") + files.join(QLatin1Char('\n'));
}

QString SummaryText(const Report &report)
{
    QString text = report.failedFiles.isEmpty()
                       ? QStringLiteral("Dosyalar başarı ile güncellendi.")
                       : QStringLiteral("Şu dosyalar güncellenemedi:\n") + report.failedFiles.join(QLatin1Char('\n'));
    // Files checked only by size are listed after the failure or success line.
    if (!report.unchecked.isEmpty())
        text += QLatin1Char('\n') + UncheckedText(report.unchecked);
    return text;
}

bool FtpdenDosyaGuncelle(const QString &list, const QString &defaultFolder, Report *report)
{
    // Declining is not a failure: nothing is downloaded and true is returned.
    if (!AskYesNo(QStringLiteral("ftp sitesinden dosyalar indirilecek. Emin misiniz?") + QLatin1Char('\n') + list))
        return true;
    const Report rep = UpdateFiles(UpdateAccount(), list, defaultFolder);
    if (report)
        *report = rep;
    // With no network, connected is also false, so both messages are shown.
    if (rep.noInternet)
        ShowInfo(NoInternetText());
    if (!rep.connected)
        ShowInfo(QStringLiteral("ftp sitesine bağlanılamadı."));
    else
        ShowInfo(SummaryText(rep));
    if (ShowUpdateWindow)
        ShowUpdateWindow(rep);
    return rep.connected;
}

Report DownloadSetupPackage(const ftptransfer::Account &account, const QString &remoteFolder, const QString &name,
                            const QString &localFolder, const QDateTime &now)
{
    Report rep;
    Entry e;
    QString why;
    // The package name gets ".rar" and goes through ParseEntry before any network step. The file
    // is fetched from remoteFolder but stored under the parsed folder.
    const QString file = name + QStringLiteral(".rar");
    if (!ParseEntry(file, localFolder, &e, &why)) {
        rep.failed << file + QStringLiteral(" alınamadı..Nedeni: ") + why;
        rep.failedFiles << file;
        return rep;
    }
    if (account.host.isEmpty()) {
        rep.connected = false;
        rep.failed << QStringLiteral("FTP ye bağlanılamadı....Nedeni: ftp sunucusu ayarlarda yok");
        return rep;
    }
    if (!InternetAvailable(account)) {
        rep.connected = false;
        rep.noInternet = true;
        rep.failed << NoInternetText();
        return rep;
    }
    const QString base = progfolder::EnsureFolder(e.folder.isEmpty() ? QString() : e.folder + QLatin1Char('\\'));
    Lists lists;
    const ftptransfer::Transfer t =
        FetchChecked(account, remoteFolder, file, QDir(base).filePath(file), Shown(e), now, &lists, &rep);
    if (t.outcome == ftptransfer::Outcome::Arrived) {
        rep.arrived << Shown(e) + QStringLiteral(" dosyasi indirildi.");
    } else {
        // Only an unreachable site or a refused login marks the report not connected; a missing,
        // failing or refused file leaves connected true.
        rep.connected = t.outcome != ftptransfer::Outcome::NotConnected && t.outcome != ftptransfer::Outcome::LoginRefused;
        rep.failed << file + QStringLiteral(" alınamadı") + QStringLiteral("..Nedeni: ") + t.reason;
        rep.failedFiles << file;
    }
    rep.status = QStringLiteral("İşlem Tamamlandı.");
    return rep;
}

}  // namespace ftpupdater
