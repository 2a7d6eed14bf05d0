/*
 * Downloads files from an FTP server into the program folder. Account settings come from the "ftp
 * params" section. A semicolon-separated list is split into entries, and each entry is parsed into
 * a folder and a name with every part checked. The local path must lie inside the program folder
 * before ftptransfer::FetchReplacing fetches the file. Each result goes into a Report: arrived and
 * failed messages, failedFiles, connected and status.
 */
#include "FtpUpdater.h"

#include "Messages.h"
#include "ProgramFolder.h"
#include "TFSDM.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace ftpupdater {

namespace {

const QString kSection = QStringLiteral("ftp params");

// Backslash is not tested here because callers split on it first. ':' and '/' are refused, so no
// part can name a drive or hold a second separator.
bool SafePart(const QString &part)
{
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
        return false;
    if (part.contains(QLatin1Char(':')) || part.contains(QLatin1Char('/')))
        return false;
    return true;
}

// Gives the backslash-joined form used in the messages and in failedFiles.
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
    // Unlike host and user, the password is not trimmed.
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
    // Keeps at most 20 entries. Empty entries such as the gap in "a;;b" are skipped and do not
    // count toward the 20.
    while (out.size() < 20) {
        const int sep = rest.indexOf(QLatin1Char(';'));
        // Each entry is cut to 100 characters before trimming.
        const QString entry = (sep < 0 ? rest : rest.left(sep)).left(100).trimmed();
        if (!entry.isEmpty())
            out << entry;
        if (sep < 0)
            break;
        // Only the next 1000 characters after each separator are kept, so anything past them is
        // dropped.
        rest = rest.mid(sep + 1, 1000);
    }
    return out;
}

bool ParseEntry(const QString &entry, const QString &defaultFolder, Entry *out, QString *why)
{
    QString e = entry.trimmed();
    // Splits at the last backslash. "DATA\X\f.txt" gives folder "DATA\X" and name "f.txt". With no
    // backslash, the default folder is used.
    const int slash = e.lastIndexOf(QLatin1Char('\\'));
    Entry r;
    r.name = slash < 0 ? e : e.mid(slash + 1);
    r.folder = slash < 0 ? defaultFolder : e.left(slash);
    // Forward slashes are normalised only in the folder. A '/' left in the name makes SafePart
    // fail.
    r.folder.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (r.folder.endsWith(QLatin1Char('\\')))
        r.folder.chop(1);
    // A leading backslash would make the folder absolute, so it is refused. Trailing backslashes
    // were already removed above.
    bool ok = SafePart(r.name) && !r.folder.startsWith(QLatin1Char('\\'));
    if (ok && !r.folder.isEmpty()) {
        const QStringList parts = r.folder.split(QLatin1Char('\\'));
        for (const QString &p : parts)
            ok = ok && SafePart(p);
    }
    // On failure the parsed entry is still handed back, so callers can show it.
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

Report UpdateFiles(const ftptransfer::Account &account, const QString &list, const QString &defaultFolder,
                   const QDateTime &now)
{
    Report rep;
    // With no host configured, nothing is attempted and the report is marked not connected.
    if (account.host.isEmpty()) {
        rep.connected = false;
        rep.failed << QStringLiteral("FTP ye bağlanılamadı....Nedeni: ftp sunucusu ayarlarda yok");
        return rep;
    }
    rep.status = QStringLiteral("Ftp Server a bağlanılıyor. Srv=") + account.host;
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
        // The path is checked against the program folder again after EnsureFolder has built the
        // real local path.
        if (!progfolder::IsInside(path, progfolder::ProgramFolder())) {
            rep.failed << shown + QStringLiteral(" alınamadı..Nedeni: program klasörü dışına dosya yazılamaz");
            rep.failedFiles << shown;
            continue;
        }
        // The remote path uses forward slashes and is taken relative to the account's starting
        // folder.
        QString remote = e.folder;
        remote.replace(QLatin1Char('\\'), QLatin1Char('/'));
        remote = remote.isEmpty() ? e.name : remote + QLatin1Char('/') + e.name;
        rep.status = e.name + QStringLiteral(" ftp sitesinden indiriliyor.");
        const ftptransfer::Transfer t = ftptransfer::FetchReplacing(account, remote, path, now);
        switch (t.outcome) {
        case ftptransfer::Outcome::Arrived:
            rep.arrived << shown + QStringLiteral(" dosyasi indirildi.");
            continue;
        case ftptransfer::Outcome::NotConnected:
        case ftptransfer::Outcome::LoginRefused:
            // A connection or login failure ends the whole run only when no earlier entry arrived
            // or failed, including parse failures. After that it is recorded against this file and
            // the loop goes on.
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
            rep.failed << shown + QStringLiteral(" alınamadı..Nedeni: ") + t.reason;
            break;
        }
        // Every outcome except Arrived reaches this line. Arrived uses continue to skip it.
        rep.failedFiles << shown;
    }
    rep.status = QStringLiteral("İşlem Tamamlandı.");
    return rep;
}

QString SummaryText(const Report &report)
{
    if (report.failedFiles.isEmpty())
        return QStringLiteral("Dosyalar başarı ile güncellendi.");
    return QStringLiteral("Şu dosyalar güncellenemedi:\n") + report.failedFiles.join(QLatin1Char('\n'));
}

// Returns true without touching report when the user declines. It returns false only when the
// report says not connected.
bool FtpdenDosyaGuncelle(const QString &list, const QString &defaultFolder, Report *report)
{
    if (!AskYesNo(QStringLiteral("ftp sitesinden dosyalar indirilecek. Emin misiniz?") + QLatin1Char('\n') + list))
        return true;
    const Report rep = UpdateFiles(UpdateAccount(), list, defaultFolder);
    if (report)
        *report = rep;
    if (!rep.connected) {
        ShowInfo(QStringLiteral("ftp sitesine bağlanılamadı."));
        return false;
    }
    ShowInfo(SummaryText(rep));
    return true;
}

Report DownloadSetupPackage(const ftptransfer::Account &account, const QString &remoteFolder, const QString &name,
                            const QString &localFolder, const QDateTime &now)
{
    Report rep;
    Entry e;
    QString why;
    const QString file = name + QStringLiteral(".rar");
    // The name is checked before the host, so a bad name is reported as a failed file and
    // connected is not changed.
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
    const QString base = progfolder::EnsureFolder(e.folder.isEmpty() ? QString() : e.folder + QLatin1Char('\\'));
    QString remote = remoteFolder;
    remote.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Trailing separators are removed so the join below adds exactly one slash.
    while (remote.endsWith(QLatin1Char('/')))
        remote.chop(1);
    remote = remote.isEmpty() ? file : remote + QLatin1Char('/') + file;
    const ftptransfer::Transfer t = ftptransfer::FetchReplacing(account, remote, QDir(base).filePath(file), now);
    if (t.outcome == ftptransfer::Outcome::Arrived) {
        rep.arrived << Shown(e) + QStringLiteral(" dosyasi indirildi.");
    } else {
        // Only NotConnected and LoginRefused clear connected. NoSuchFile and Failed leave it as it
        // was.
        rep.connected = t.outcome != ftptransfer::Outcome::NotConnected && t.outcome != ftptransfer::Outcome::LoginRefused;
        rep.failed << file + QStringLiteral(" alınamadı") + QStringLiteral("..Nedeni: ") + t.reason;
        rep.failedFiles << file;
    }
    rep.status = QStringLiteral("İşlem Tamamlandı.");
    return rep;
}

}  // namespace ftpupdater
