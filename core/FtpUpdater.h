// Newer files from the update FTP site into folders of the program folder, and
// the setup package from the setup account.
//
// The accounts are settings of section "ftp params": "host", "username",
// "password" for the update account; "setup host", "setup username",
// "setup password", "setup folder" for the setup account. Passwords are never
// shown or logged.
#pragma once

#include "Clock.h"
#include "FtpTransfer.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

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

struct Report {
    bool connected = true;     // false: the site could not be reached
    QStringList arrived;       // lines of "mmGeldi"
    QStringList failed;        // lines of "mmGelmedi"
    QStringList failedFiles;   // folder + "\" + name of each file that did not arrive
    QString status;
};

// Downloads every entry of `list`. Stops at the first entry that finds no
// connection (or a refused login). `now` names the kept old files.
Report UpdateFiles(const ftptransfer::Account &account, const QString &list, const QString &defaultFolder,
                   const QDateTime &now = zclock::Now());

// The message after an update: "Dosyalar başarı ile güncellendi." only when
// every file arrived, otherwise the files that did not.
QString SummaryText(const Report &report);

// Asks "ftp sitesinden dosyalar indirilecek. Emin misiniz?" + the list; on no
// true and nothing happens. Then updates with the update account and shows the
// summary; false only when the site could not be reached.
bool FtpdenDosyaGuncelle(const QString &list, const QString &defaultFolder, Report *report = nullptr);

// The setup package name + ".rar" from the setup account's folder into the
// program folder (+ `localFolder`), an older one kept under a time-stamped
// name. Only downloaded: the program never runs or unpacks it.
Report DownloadSetupPackage(const ftptransfer::Account &account, const QString &remoteFolder, const QString &name,
                            const QString &localFolder, const QDateTime &now = zclock::Now());

}  // namespace ftpupdater
