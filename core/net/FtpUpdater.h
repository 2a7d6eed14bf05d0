// Newer files from the update FTP site into folders of the program folder, and
// the setup package from the setup account. The one updater of the program:
// the report dialog's "Güncelle" and the update window (TFStdFtp) use it.
//
// Checking: a folder of the site may publish the list "SHA256SUMS" beside its
// files, lines "<64 hex digits>  <file name>" as sha256sum writes them. When
// the folder has one, a downloaded file replaces the one in use only when its
// SHA-256 is the one listed; a file missing from the list or with another
// value is refused and the file in use stays. Without a list the file is
// taken when it arrived whole (the size the server announced), and the
// summary, the window and the action log "Actions\FtpGuncelleme" say that it
// was not checked. Nothing is downloaded when the system reports no internet
// connection ("Internet bağlantısı yok.").
//
// The accounts are settings of section "ftp params": "host", "username",
// "password" for the update account; "setup host", "setup username",
// "setup password", "setup folder" for the setup account. Passwords are never
// shown or logged.
#pragma once

#include "core/base/Clock.h"
#include "core/net/FtpTransfer.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace ftpupdater {

ftptransfer::Account UpdateAccount();
ftptransfer::Account SetupAccount();
QString SetupFolder();

// The entries of a ";" separated list: at most 20, each cut to 100
// characters; after each separator at most 1000 further characters are kept.
// Empty entries are dropped.
QStringList SplitFileList(const QString &list);

// An entry "Folder\Name" or "Name" (then `defaultFolder`). False, with the
// reason, for a name or folder that would leave the program folder: "..", an
// absolute path, a drive letter.
struct Entry {
    QString folder;      // relative to the program folder, no trailing "\"
    QString name;
};
bool ParseEntry(const QString &entry, const QString &defaultFolder, Entry *out, QString *why);

// "SHA256SUMS" and its lines: file name (upper case, without a folder) ->
// the lower-case hex value. Blank lines, "#" lines and others are skipped.
QString ChecksumListName();
QHash<QString, QByteArray> ParseChecksumList(const QByteArray &text);

// "Internet bağlantısı yok."
QString NoInternetText();
// Whether the system reports a connection for the site `host`: a folder or a
// loopback site always; otherwise an interface other than the loopback that is
// up with an address beyond its link. `InternetCheck` replaces it when set.
extern std::function<bool(const QString &host)> InternetCheck;
bool DefaultInternetCheck(const QString &host);
bool InternetAvailable(const ftptransfer::Account &account);

struct Report {
    bool connected = true;     // false: the site could not be reached
    bool noInternet = false;   // the system reported no connection; nothing tried
    QStringList arrived;       // lines of "mmGeldi"
    QStringList failed;        // lines of "mmGelmedi"
    QStringList failedFiles;   // folder + "\" + name of each file that did not arrive
    QStringList unchecked;     // files taken without a checksum list beside them
    QString status;
};

// Downloads every entry of `list`. Stops at the first entry that finds no
// connection (or a refused login). `now` names the kept old files.
Report UpdateFiles(const ftptransfer::Account &account, const QString &list, const QString &defaultFolder,
                   const QDateTime &now = zclock::Now());

// The message after an update: "Dosyalar başarı ile güncellendi." only when
// every file arrived, otherwise the files that did not; then the files taken
// unchecked (UncheckedText).
QString SummaryText(const Report &report);
QString UncheckedText(const QStringList &files);

// The update window ("ftp bağlantısı") showing a report, installed by the
// program; without it only the messages are shown.
extern std::function<void(const Report &)> ShowUpdateWindow;

// Asks "ftp sitesinden dosyalar indirilecek. Emin misiniz?" + the list; on no
// true and nothing happens. Then updates with the update account, says
// "Internet bağlantısı yok." when the system reports no connection, shows the
// summary (or "ftp sitesine bağlanılamadı.") and the update window; false only
// when the site could not be reached.
bool FtpdenDosyaGuncelle(const QString &list, const QString &defaultFolder, Report *report = nullptr);

// The setup package name + ".rar" from the setup account's folder into the
// program folder (+ `localFolder`), an older one kept under a time-stamped
// name. Only downloaded: the program never runs or unpacks it.
Report DownloadSetupPackage(const ftptransfer::Account &account, const QString &remoteFolder, const QString &name,
                            const QString &localFolder, const QDateTime &now = zclock::Now());

}  // namespace ftpupdater
