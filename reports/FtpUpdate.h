// Newer report files from the update FTP site (libcurl).
//
//     ftpupdate::Account a = ftpupdate::DefaultAccount();
//     ftpupdate::Result r = ftpupdate::FetchFile(a, "RPR", "Rpr\\", "SATIS.RPR");
//
// A file is downloaded into "temp_" + name beside the file in use; only a
// complete transfer replaces it (the old one kept as name + "_" + time
// stamp). A failed transfer leaves the file in use as it was. The password is
// a setting, sent to the server and never logged or shown.
#pragma once

#include "Clock.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ftpupdate {

struct Account {
    QString host;        // "host" or "host:port"
    QString user;
    QString password;    // a secret
    int timeoutSeconds = 15;
};

// Section "ftp params": "host", "username", "password".
Account DefaultAccount();

enum class Outcome { Arrived, NotConnected, LoginRefused, NoSuchFile, Failed, Refused };

struct Result {
    Outcome outcome = Outcome::Failed;
    QString path;        // the file in use
    QString message;     // a line for the user (Turkish), never the password
};

// Fetches remoteFolder + "/" + name into localFolder (a folder of the program
// folder, "Rpr\" or "FR3\" only) as name. `now` names the kept old file.
Result FetchFile(const Account &account, const QString &remoteFolder, const QString &localFolder, const QString &name,
                 const QDateTime &now = zclock::Now());

// The folders that updates may write into.
bool IsReportFolder(const QString &localFolder);

}  // namespace ftpupdate
