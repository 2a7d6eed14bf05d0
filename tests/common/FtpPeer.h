// A local FTP peer for the update tests (tests/common/data/ftp_stub.py): a real
// FTP server (pyftpdlib) on a folder, or a peer that drops the line at the
// first transfer. The site's files are written with SiteFile, its checksum
// list with SiteChecksums.
#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

struct FtpPeer {
    QProcess p;
    int port = 0;
    // "serve" ROOT USER PASSWORD, or "drop".
    bool start(const QStringList &args)
    {
        // Debian's own interpreter carries python3-pyftpdlib.
        p.setProgram(QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                            : QStringLiteral("python3"));
        p.setArguments(QStringList{QStringLiteral(ZIVO_SOURCE_DIR "/tests/common/data/ftp_stub.py")} + args);
        p.start();
        if (!p.waitForStarted(5000) || !p.waitForReadyRead(10000))
            return false;
        port = p.readLine().trimmed().toInt();
        return port > 0;
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(port); }
    ~FtpPeer()
    {
        p.kill();
        p.waitForFinished(3000);
    }
};

inline void SiteFile(const QString &root, const QString &relative, const QByteArray &content)
{
    const QString path = QDir(root).filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

inline QByteArray Sha256Hex(const QByteArray &content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

// "SHA256SUMS" in `folder` of the site: one "<hex>  <name>" line per file.
inline void SiteChecksums(const QString &root, const QString &folder, const QList<QPair<QString, QByteArray>> &files)
{
    QByteArray text;
    for (const auto &[name, content] : files)
        text += Sha256Hex(content) + "  " + name.toUtf8() + "\n";
    SiteFile(root, folder + QStringLiteral("/SHA256SUMS"), text);
}
