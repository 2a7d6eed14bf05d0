// One file from an FTP site with libcurl: passive mode, binary, a time-out on
// connecting and on a stalled transfer. Used by the program updater
// (core/net/FtpUpdater), the one way the program downloads files.
//
//     ftptransfer::Account a{host, user, password};
//     ftptransfer::Transfer t = ftptransfer::FetchReplacing(a, "Rpr/SATIS.RPR", path, now);
//
// The file is written to "temp_" + its name beside the file in use; only a
// complete transfer (the size the server announced, when it announced one)
// that passes the caller's check replaces it, and the replaced file is kept as name + "_" + time stamp.
// A failed transfer leaves the file in use as it was. The password is sent to
// the server only: never logged, never part of a reason.
#pragma once

#include "core/base/Clock.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace ftptransfer {

struct Account {
    QString host;        // "host", "host:port", or a whole base address ("ftp://h:21/x", "file:///d")
    QString user;
    QString password;    // a secret
    int timeoutSeconds = 15;
};

// Refused: it arrived whole but the check of FetchReplacing refused it.
enum class Outcome { Arrived, NotConnected, LoginRefused, NoSuchFile, Failed, Refused };

struct Transfer {
    Outcome outcome = Outcome::Failed;
    QString reason;      // the library's or our own text, for "Nedeni: "
    QString keptPath;    // the replaced file's new name (empty when there was none)
};

// The address of `remotePath` ("/" or "\" separated) on the account's site.
QString RemoteUrl(const Account &account, const QString &remotePath);

// Downloads into `target` (written whole or removed).
Transfer Download(const Account &account, const QString &remotePath, const QString &target);

// A small file (a list) into memory; more than `maxBytes` is a failure.
Transfer FetchBytes(const Account &account, const QString &remotePath, QByteArray *out, qint64 maxBytes = 1 << 20);

// Checks a downloaded file before it replaces the one in use; false with the
// reason refuses it.
using Verify = std::function<bool(const QString &downloaded, QString *why)>;

// Downloads into "temp_" + name beside `path`, checks it with `verify` when
// given, then puts it in place of `path`, keeping an existing `path` as
// path + "_" + "dd_MM_yyyy__hh_mm_ss" of `now`. A failed or refused file
// leaves `path` as it was and no temporary file.
Transfer FetchReplacing(const Account &account, const QString &remotePath, const QString &path,
                        const QDateTime &now = zclock::Now(), const Verify &verify = {});

// "dd_MM_yyyy__hh_mm_ss"
QString StampOf(const QDateTime &now);

}  // namespace ftptransfer
