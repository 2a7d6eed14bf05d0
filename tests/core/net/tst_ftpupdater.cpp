// The updater's list rules and transfers against a local site (a file://
// folder that libcurl reads like the FTP site, and a small FTP server): files
// updated with the old one kept, a missing file leaving the file in use as it
// was, names that would leave the program folder refused, the summary naming
// failed files, the checksum list beside the files (a file with another value
// refused, a folder without a list taken unchecked and said so), and nothing
// tried when the system reports no internet connection.
#include "core/net/FtpTransfer.h"
#include "core/net/FtpUpdater.h"
#include "core/base/ProgramFolder.h"

#include <QCryptographicHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <future>
#include <QTemporaryDir>
#include <QtTest>

using namespace ftpupdater;

namespace {

// Creates any missing parent folders first, so a path like "Rpr/SATIS.RPR" can be written into an
// empty temporary folder; a failed open records a test failure and returns from this helper
// without writing.
void Write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray Read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// A small FTP server: the commands libcurl sends for one download in passive
// mode (USER, PASS, PWD, CWD, EPSV, TYPE, SIZE, RETR, QUIT). Files come from
// `files` by path; a file in `broken` announces its size and sends a tenth.
class FtpStub : public QObject
{
public:
    // Keys are slash-joined paths built from earlier CWD arguments and the command argument, with
    // no leading slash.
    QHash<QString, QByteArray> files;   // "Rpr/SATIS.RPR" -> content
    // Paths whose RETR sends only the first tenth of the content while the 150 reply still
    // announces the full size.
    QSet<QString> broken;
    QString user = QStringLiteral("guncel");
    QString password = QStringLiteral("Kq5831");
    // Every command line received, in order, with the PASS argument masked; the tests search it
    // for what the client asked for.
    QStringList commands;

    // The connection handler is wired before listening, so no pending connection is missed; each
    // accepted socket gets its own session through serve. Returns whether listening on loopback
    // succeeded.
    bool start()
    {
        connect(&m_control, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_control.nextPendingConnection())
                serve(s);
        });
        return m_control.listen(QHostAddress::LocalHost);
    }
    // The port the system picked at listen; meaningful only after start returned true.
    quint16 port() const { return m_control.serverPort(); }

private:
    // One control session. Its current folder, passive data listener and partial-line buffer are
    // shared pointers captured by the readyRead lambda, so each connection has its own and they
    // live as long as that lambda. The 220 greeting goes first because the client waits for it
    // before sending USER.
    void serve(QTcpSocket *s)
    {
        auto cwd = std::make_shared<QString>();
        auto data = std::make_shared<QTcpServer>();
        auto buf = std::make_shared<QByteArray>();
        s->write("220 stub\r\n");
        connect(s, &QTcpSocket::readyRead, s, [=, this] {
            // Bytes accumulate because one readyRead may carry part of a line or several lines;
            // each complete CRLF-terminated line is taken off the front and answered in turn.
            buf->append(s->readAll());
            int nl;
            while ((nl = buf->indexOf("\r\n")) >= 0) {
                const QString line = QString::fromUtf8(buf->left(nl));
                buf->remove(0, nl + 2);
                // The verb is upper-cased for matching and the argument is everything after the
                // first space: "RETR SATIS.RPR" gives cmd "RETR" and arg "SATIS.RPR".
                const QString cmd = line.section(QLatin1Char(' '), 0, 0).toUpper();
                const QString arg = line.section(QLatin1Char(' '), 1);
                commands << (cmd == QLatin1String("PASS") ? QStringLiteral("PASS ***") : line);
                // After "CWD Rpr", "SIZE SATIS.RPR" looks up "Rpr/SATIS.RPR"; with no CWD yet the
                // argument is used as it is.
                const QString path = cwd->isEmpty() ? arg : *cwd + QLatin1Char('/') + arg;
                if (cmd == QLatin1String("USER")) {
                    // A wrong user name gets 530 at once; the expected one gets 331, asking for
                    // PASS.
                    s->write(arg == user ? "331 password\r\n" : "530 no\r\n");
                } else if (cmd == QLatin1String("PASS")) {
                    // This 530 is what the wrong-password run in ftpServer relies on to be
                    // reported as not connected.
                    s->write(arg == password ? "230 in\r\n" : "530 Login incorrect\r\n");
                } else if (cmd == QLatin1String("PWD")) {
                    // Always reports "/" as the working folder, whatever CWD has set.
                    s->write("257 \"/\"\r\n");
                } else if (cmd == QLatin1String("CWD")) {
                    *cwd = cwd->isEmpty() ? arg : *cwd + QLatin1Char('/') + arg;
                    s->write("250 ok\r\n");
                } else if (cmd == QLatin1String("EPSV")) {
                    // Each EPSV replaces the previous data listener with one on a fresh loopback
                    // port, advertised in the "(|||port|)" form the client parses.
                    data->close();
                    data->listen(QHostAddress::LocalHost);
                    s->write("229 Entering Extended Passive Mode (|||" + QByteArray::number(data->serverPort()) + "|)\r\n");
                } else if (cmd == QLatin1String("TYPE")) {
                    s->write("200 ok\r\n");
                } else if (cmd == QLatin1String("SIZE")) {
                    // SIZE answers 213 with the full stored length, broken files included; 550
                    // marks a path that is not in `files`.
                    if (files.contains(path))
                        s->write("213 " + QByteArray::number(files.value(path).size()) + "\r\n");
                    else
                        s->write("550 No such file or directory\r\n");
                } else if (cmd == QLatin1String("RETR")) {
                    // For an unknown path only the 550 is sent and the loop goes on to the next
                    // buffered line without touching the data listener.
                    if (!files.contains(path)) {
                        s->write("550 No such file or directory\r\n");
                        continue;
                    }
                    // A copy is taken so cutting it for a broken file leaves the stored content
                    // whole: 1000 stored bytes send 100.
                    QByteArray content = files.value(path);
                    if (broken.contains(path))
                        content = content.left(content.size() / 10);
                    // The announced size is the stored one, so for a broken file the client gets
                    // fewer bytes than promised.
                    s->write("150 Opening BINARY mode data connection (" + QByteArray::number(files.value(path).size()) +
                             " bytes)\r\n");
                    // Flushed before blocking, because the client connects to the data port only
                    // after seeing this reply.
                    s->flush();
                    // Blocks this thread up to five seconds for the client's data connection; this
                    // works only because UpdateAgainst runs the client on another thread.
                    if (!data->hasPendingConnections())
                        data->waitForNewConnection(5000);
                    if (QTcpSocket *d = data->nextPendingConnection()) {
                        // The content is written and waited on, then the data socket is closed, so
                        // the close marks the end of the file before 226 goes out on the control
                        // connection.
                        d->write(content);
                        d->flush();
                        d->waitForBytesWritten(5000);
                        d->disconnectFromHost();
                        if (d->state() != QAbstractSocket::UnconnectedState)
                            d->waitForDisconnected(2000);
                        d->deleteLater();
                    }
                    // 226 is sent also after a cut transfer or when no data connection arrived.
                    s->write("226 done\r\n");
                } else if (cmd == QLatin1String("QUIT")) {
                    // The disconnected signal, connected below, then deletes the control socket.
                    s->write("221 bye\r\n");
                    s->disconnectFromHost();
                } else {
                    // Every other command gets 502.
                    s->write("502 not here\r\n");
                }
            }
        });
        // Deleting the socket on disconnect also drops its readyRead lambda and with it the
        // session's shared state.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }

    // The control listener; the stub must outlive every session it serves.
    QTcpServer m_control;
};

// Runs the blocking update on another thread while this one serves the stub.
Report UpdateAgainst(const ftptransfer::Account &a, const QString &list, const QDateTime &now)
{
    // std::launch::async forces a separate thread for the blocking UpdateFiles, while this thread
    // keeps processing events for the stub's sockets, which live here. The lambda captures by
    // reference; its arguments outlive it because the future is waited on before returning.
    auto f = std::async(std::launch::async, [&] { return UpdateFiles(a, list, QStringLiteral("Rpr"), now); });
    // Polls every 5 ms with event processing in between; without processEvents the stub would
    // never accept the connection or answer a command.
    while (f.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return f.get();
}

}  // namespace

class TstFtpUpdater : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void split_data();
    void split();
    void entries_data();
    void entries();
    void updatesAndKeepsOld();
    void missingFileLeavesOld();
    void noSiteIsNotConnected();
    void setupPackageOnlyDownloaded();
    void ftpServer();
    void checksumLines_data();
    void checksumLines();
    void localSiteNeedsNoNetwork_data();
    void localSiteNeedsNoNetwork();
    void noInternet();
};

// Rows: one entry without a separator; empty entries between separators dropped; 25 entries cut to
// the first 20; a 120-character entry cut to 100 characters.
void TstFtpUpdater::split_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("one, no separator") << "SATIS.RPR" << QStringList{"SATIS.RPR"};
    QTest::newRow("empty between") << "A.RPR;;Rpr\\B.RPR;" << QStringList{"A.RPR", "Rpr\\B.RPR"};
    QString many;
    for (int i = 0; i < 25; ++i)
        many += QStringLiteral("F%1;").arg(i);
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty << QStringLiteral("F%1").arg(i);
    QTest::newRow("at most 20") << many << twenty;
    QTest::newRow("cut to 100") << QString(120, QLatin1Char('x')) << QStringList{QString(100, QLatin1Char('x'))};
}

void TstFtpUpdater::split()
{
    QFETCH(QString, list);
    QFETCH(QStringList, entries);
    // The result must match in content and order.
    QCOMPARE(SplitFileList(list), entries);
}

// Accepted entries split at the last backslash into folder and name, and a bare name goes into the
// default folder. Every row with a ".." part, a leading backslash or a drive letter is refused,
// whether the separator is a backslash or a slash.
void TstFtpUpdater::entries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("default folder") << "SATIS.RPR" << true << "Rpr" << "SATIS.RPR";
    QTest::newRow("own folder") << "FR3\\Fatura.fr3" << true << "FR3" << "Fatura.fr3";
    QTest::newRow("nested") << "Rpr\\Eski\\A.RPR" << true << "Rpr\\Eski" << "A.RPR";
    QTest::newRow("dot dot") << "..\\..\\etc\\passwd" << false << "" << "";
    QTest::newRow("dot dot in the middle") << "Rpr\\..\\..\\x" << false << "" << "";
    QTest::newRow("unix dot dot") << "../x" << false << "" << "";
    QTest::newRow("absolute") << "\\etc\\passwd" << false << "" << "";
    QTest::newRow("drive") << "C:\\Windows\\x.dll" << false << "" << "";
    QTest::newRow("name dot dot") << "Rpr\\.." << false << "" << "";
}

void TstFtpUpdater::entries()
{
    QFETCH(QString, entry);
    QFETCH(bool, ok);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    Entry e;
    QString why;
    // The default folder is passed with a trailing backslash, yet the "default folder" row expects
    // "Rpr", so the separator is not kept in e.folder. Every refusal must come with a reason.
    QCOMPARE(ParseEntry(entry, QStringLiteral("Rpr\\"), &e, &why), ok);
    if (ok) {
        QCOMPARE(e.folder, folder);
        QCOMPARE(e.name, name);
    } else {
        QVERIFY(!why.isEmpty());
    }
}

void TstFtpUpdater::updatesAndKeepsOld()
{
    QTemporaryDir prog, site;
    progfolder::SetProgramFolder(prog.path());
    Write(site.filePath(QStringLiteral("Rpr/SATIS.RPR")), "yeni satış");
    // The length 5 is given so the embedded zero is kept; the copy must match byte for byte, with
    // no CR LF conversion.
    Write(site.filePath(QStringLiteral("FR3/Fatura.fr3")), QByteArray("\x00\x01\r\n\xff", 5));
    Write(prog.filePath(QStringLiteral("Rpr/SATIS.RPR")), "eski");
    // A file at the site's root matching the refused entry's name; it must never reach the parent
    // of the program folder.
    Write(site.filePath(QStringLiteral("passwd")), "secret");

    ftptransfer::Account a{QUrl::fromLocalFile(site.path()).toString(), QString(), QString()};
    // A fixed time makes the name of the kept old copy predictable.
    const QDateTime now(QDate(2026, 12, 13), QTime(1, 2, 3));
    const Report r = UpdateFiles(a, QStringLiteral("SATIS.RPR;FR3\\Fatura.fr3;..\\..\\passwd"), QStringLiteral("Rpr"), now);
    QVERIFY(r.connected);
    // Messages come in list order and name each entry with its folder and a backslash.
    QCOMPARE(r.arrived, (QStringList{"Rpr\\SATIS.RPR dosyasi indirildi.", "FR3\\Fatura.fr3 dosyasi indirildi."}));
    QCOMPARE(Read(prog.filePath(QStringLiteral("Rpr/SATIS.RPR"))), QByteArray("yeni satış"));
    // The replaced file is kept under its name plus "_" and `now` written as
    // day_month_year__hour_minute_second.
    QCOMPARE(Read(prog.filePath(QStringLiteral("Rpr/SATIS.RPR_13_12_2026__01_02_03"))), QByteArray("eski"));
    QCOMPARE(Read(prog.filePath(QStringLiteral("FR3/Fatura.fr3"))), QByteArray("\x00\x01\r\n\xff", 5));
    // The download goes through a "temp_" file beside the target, which must be gone afterwards.
    QVERIFY(!QFileInfo::exists(prog.filePath(QStringLiteral("Rpr/temp_SATIS.RPR"))));
    // The name with "..": refused, nothing written outside.
    QCOMPARE(r.failedFiles, QStringList{"..\\..\\passwd"});
    // "..\\..\\passwd" taken from Rpr would land in the parent of the program folder, so that is
    // where nothing may appear.
    QVERIFY(!QFileInfo::exists(QFileInfo(prog.path()).dir().filePath(QStringLiteral("passwd"))));
    // The summary lists the refused entry and, with a failure present, carries no success line.
    QVERIFY(SummaryText(r).contains(QStringLiteral("..\\..\\passwd")));
    QVERIFY(!SummaryText(r).contains(QStringLiteral("başarı")));
}

void TstFtpUpdater::missingFileLeavesOld()
{
    QTemporaryDir prog, site;
    progfolder::SetProgramFolder(prog.path());
    Write(prog.filePath(QStringLiteral("Rpr/YOK.RPR")), "eski");
    Write(site.filePath(QStringLiteral("Rpr/VAR.RPR")), "var");
    ftptransfer::Account a{QUrl::fromLocalFile(site.path()).toString(), QString(), QString()};
    // Called without a time argument; no old copy is made here, so the stamp does not matter.
    const Report r = UpdateFiles(a, QStringLiteral("VAR.RPR;YOK.RPR"), QStringLiteral("Rpr"));
    QVERIFY(r.connected);
    // The text for a missing file is compared exactly, trailing space included.
    QCOMPARE(r.failed, QStringList{"Rpr\\YOK.RPR alınamadı..Nedeni: FTP sitesinde bu dosya yok "});
    QCOMPARE(Read(prog.filePath(QStringLiteral("Rpr/YOK.RPR"))), QByteArray("eski"));
    QVERIFY(!QFileInfo::exists(prog.filePath(QStringLiteral("Rpr/temp_YOK.RPR"))));
    // Only YOK.RPR and the new VAR.RPR are in the folder: no stamped copy and no temporary file
    // for the missing one.
    QCOMPARE(QDir(prog.filePath(QStringLiteral("Rpr"))).entryList(QDir::Files).size(), 2);
    // No SHA256SUMS at the site, so the summary lists the failed entry and then the
    // unchecked-files text for VAR.RPR.
    QCOMPARE(SummaryText(r), QStringLiteral("Şu dosyalar güncellenemedi:\nRpr\\YOK.RPR\n") +
                                 UncheckedText({QStringLiteral("Rpr\\VAR.RPR")}));

    // A second run with only the file that exists has no failures, so the summary starts with the
    // success line.
    const Report all = UpdateFiles(a, QStringLiteral("VAR.RPR"), QStringLiteral("Rpr"));
    // Without a checksum list beside them the files are taken unchecked, and
    // the summary says so.
    QCOMPARE(all.unchecked, QStringList{"Rpr\\VAR.RPR"});
    QCOMPARE(SummaryText(all), QStringLiteral("Dosyalar başarı ile güncellendi.\n") +
                                   UncheckedText({QStringLiteral("Rpr\\VAR.RPR")}));
    // The unchecked text names the SHA256SUMS list even when given no files.
    QVERIFY(UncheckedText({}).contains(QStringLiteral("SHA256SUMS")));
}

void TstFtpUpdater::noSiteIsNotConnected()
{
    QTemporaryDir prog;
    progfolder::SetProgramFolder(prog.path());
    Write(prog.filePath(QStringLiteral("Rpr/A.RPR")), "eski");
    // A port on this machine where nothing listens.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    ftptransfer::Account a{QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("u"), QStringLiteral("Kq5831"), 5};
    const Report r = UpdateFiles(a, QStringLiteral("A.RPR;B.RPR"), QStringLiteral("Rpr"));
    QVERIFY(!r.connected);
    // Not connecting gives a single failure line for the whole run, not one per file.
    QCOMPARE(r.failed.size(), 1);
    QVERIFY(r.failed.first().startsWith(QStringLiteral("FTP ye bağlanılamadı....Nedeni: ")));
    // The connection error must not repeat the password.
    QVERIFY(!r.failed.first().contains(QStringLiteral("Kq5831")));
    QCOMPARE(Read(prog.filePath(QStringLiteral("Rpr/A.RPR"))), QByteArray("eski"));
}

// The package is taken from the site's "setup" folder into the program folder's root, where the
// old package is kept under a time stamp.
void TstFtpUpdater::setupPackageOnlyDownloaded()
{
    QTemporaryDir prog, site;
    progfolder::SetProgramFolder(prog.path());
    Write(site.filePath(QStringLiteral("setup/VersiyonUpgrade.rar")), "paket");
    Write(prog.filePath(QStringLiteral("VersiyonUpgrade.rar")), "eski paket");
    ftptransfer::Account a{QUrl::fromLocalFile(site.path()).toString(), QString(), QString()};
    const QDateTime now(QDate(2026, 1, 2), QTime(3, 4, 5));
    const Report r = DownloadSetupPackage(a, QStringLiteral("setup"), QStringLiteral("VersiyonUpgrade"), QString(), now);
    QVERIFY2(r.failed.isEmpty(), qPrintable(r.failed.join(QLatin1Char('\n'))));
    QCOMPARE(Read(prog.filePath(QStringLiteral("VersiyonUpgrade.rar"))), QByteArray("paket"));
    // The stamped copy holds the old package; the two files in the root show nothing was unpacked.
    QCOMPARE(Read(prog.filePath(QStringLiteral("VersiyonUpgrade.rar_02_01_2026__03_04_05"))), QByteArray("eski paket"));
    // Nothing unpacked.
    QCOMPARE(QDir(prog.path()).entryList(QDir::Files).size(), 2);
}

// Runs the update against the stub over loopback with a login, so the transfer, the checksum list
// and the refusals are checked on a real FTP exchange.
void TstFtpUpdater::ftpServer()
{
    QTemporaryDir prog;
    progfolder::SetProgramFolder(prog.path());
    FtpStub stub;
    QVERIFY(stub.start());
    // Many numbered CRLF lines, large enough to need several reads on the data connection.
    QByteArray big;
    for (int i = 0; i < 5000; ++i)
        big += QByteArray::number(i) + "\r\n\x00\xff";
    // SATIS.RPR and KIRIK.RPR have the same content and the same listed value, but KIRIK.RPR is
    // served cut to a tenth.
    stub.files.insert(QStringLiteral("Rpr/SATIS.RPR"), big);
    stub.files.insert(QStringLiteral("Rpr/KIRIK.RPR"), big);
    stub.broken.insert(QStringLiteral("Rpr/KIRIK.RPR"));
    // At the site's root, reachable only through the two refused entries.
    stub.files.insert(QStringLiteral("passwd"), "root");
    // The folder's list: SATIS.RPR with its own value, SAHTE.RPR with another.
    stub.files.insert(QStringLiteral("Rpr/SAHTE.RPR"), "değiştirilmiş");
    // The list uses both the "  name" and the " *name" forms; SAHTE.RPR's listed value is the hash
    // of other text than the stub serves, so its check fails.
    stub.files.insert(QStringLiteral("Rpr/SHA256SUMS"),
                      QCryptographicHash::hash(big, QCryptographicHash::Sha256).toHex() + "  SATIS.RPR\n" +
                          QCryptographicHash::hash("asıl", QCryptographicHash::Sha256).toHex() + " *SAHTE.RPR\n" +
                          QCryptographicHash::hash(big, QCryptographicHash::Sha256).toHex() + "  KIRIK.RPR\n");
    Write(prog.filePath(QStringLiteral("Rpr/SAHTE.RPR")), "eski sahte");
    Write(prog.filePath(QStringLiteral("Rpr/SATIS.RPR")), "eski satış");
    Write(prog.filePath(QStringLiteral("Rpr/KIRIK.RPR")), "eski kırık");
    const ftptransfer::Account a{QStringLiteral("127.0.0.1:%1").arg(stub.port()), QStringLiteral("guncel"),
                                 QStringLiteral("Kq5831"), 5};
    const QDateTime now(QDate(2026, 12, 13), QTime(2, 0, 0));
    // One good file, one cut transfer, one missing file, two names leaving the folder and one
    // value mismatch.
    const Report r = UpdateAgainst(a, QStringLiteral("SATIS.RPR;KIRIK.RPR;YOK.RPR;..\\..\\passwd;../passwd;SAHTE.RPR"), now);
    QVERIFY(r.connected);
    QCOMPARE(r.arrived, QStringList{"Rpr\\SATIS.RPR dosyasi indirildi."});
    QCOMPARE(Read(prog.filePath(QStringLiteral("Rpr/SATIS.RPR"))), big);   // binary, whole
    QCOMPARE(Read(prog.filePath(QStringLiteral("Rpr/SATIS.RPR_13_12_2026__02_00_00"))), QByteArray("eski satış"));
    // The broken transfer leaves the file in use, and no temporary file.
    QCOMPARE(Read(prog.filePath(QStringLiteral("Rpr/KIRIK.RPR"))), QByteArray("eski kırık"));
    QVERIFY(!QFileInfo::exists(prog.filePath(QStringLiteral("Rpr/temp_KIRIK.RPR"))));
    QVERIFY(!QFileInfo::exists(prog.filePath(QStringLiteral("Rpr/temp_YOK.RPR"))));
    // failedFiles keeps list order; folder entries carry their folder, refused names appear as
    // they were given.
    QCOMPARE(r.failedFiles, (QStringList{"Rpr\\KIRIK.RPR", "Rpr\\YOK.RPR", "..\\..\\passwd", "../passwd", "Rpr\\SAHTE.RPR"}));
    // The file whose value is not the listed one is refused; the file in use
    // stays, nothing is kept under a stamp, no temporary file is left.
    QVERIFY(r.failed.contains(QStringLiteral("Rpr\\SAHTE.RPR alınamadı..Nedeni: sağlama değeri tutmuyor (SHA256SUMS)")));
    QCOMPARE(Read(prog.filePath(QStringLiteral("Rpr/SAHTE.RPR"))), QByteArray("eski sahte"));
    // Only the three original files and one stamped copy: KIRIK and SAHTE leave no stamped copy
    // and no temporary file.
    QCOMPARE(QDir(prog.filePath(QStringLiteral("Rpr"))).entryList(QDir::Files),
             (QStringList{"KIRIK.RPR", "SAHTE.RPR", "SATIS.RPR", "SATIS.RPR_13_12_2026__02_00_00"}));
    // With a list present every delivered file was checked, so none is reported unchecked.
    QVERIFY(r.unchecked.isEmpty());
    // The list is asked for once.
    QCOMPARE(stub.commands.filter(QStringLiteral("RETR SHA256SUMS")).size(), 1);
    QVERIFY(r.failed.contains(QStringLiteral("Rpr\\YOK.RPR alınamadı..Nedeni: FTP sitesinde bu dosya yok ")));
    // Nothing asked for outside the site's folders; passive mode; binary.
    for (const QString &c : stub.commands)
        QVERIFY2(!c.contains(QStringLiteral("passwd")), qPrintable(c));
    // Extended passive mode and binary type must have been used.
    QVERIFY(stub.commands.contains(QStringLiteral("EPSV")));
    QVERIFY(stub.commands.contains(QStringLiteral("TYPE I")));
    for (const QString &l : r.failed)
        QVERIFY(!l.contains(QStringLiteral("Kq5831")));

    // A refused login is "not connected", and nothing changes.
    const ftptransfer::Account wrong{a.host, a.user, QStringLiteral("yanlis"), 5};
    // A run one second later with the wrong password, which the stub refuses with 530.
    const Report w = UpdateAgainst(wrong, QStringLiteral("SATIS.RPR"), now.addSecs(1));
    QVERIFY(!w.connected);
    // SATIS.RPR still holds the content from the first run.
    QCOMPARE(Read(prog.filePath(QStringLiteral("Rpr/SATIS.RPR"))), big);
    // The wrong password must not appear in any failure text.
    QVERIFY(!w.failed.join(QLatin1Char(' ')).contains(QStringLiteral("yanlis")));
}

void TstFtpUpdater::checksumLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("names");
    // h is 64 lower-case hex digits, H 64 upper-case ones.
    const QByteArray h(64, 'a');
    const QByteArray H(64, 'B');
    // Names come back upper-cased and without a folder; a 63-digit value, a non-hex value,
    // comments and blank lines yield no entry, and empty text gives an empty list.
    QTest::newRow("two spaces") << QByteArray(h + "  SATIS.RPR\n") << QStringList{"SATIS.RPR"};
    QTest::newRow("binary mark, CR LF, upper hex") << QByteArray(H + " *Fatura.fr3\r\n") << QStringList{"FATURA.FR3"};
    QTest::newRow("folder dropped") << QByteArray(h + "  Rpr/A.RPR\n" + h + "  FR3\\B.FR3\n") << QStringList{"A.RPR", "B.FR3"};
    QTest::newRow("comments, blanks, bad lines skipped")
        << QByteArray("# liste\n\n" + h.left(63) + "  KISA.RPR\nxyz  X.RPR\n" + h + "  IYI.RPR\n") << QStringList{"IYI.RPR"};
    QTest::newRow("empty") << QByteArray() << QStringList{};
}

void TstFtpUpdater::checksumLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, names);
    const QHash<QString, QByteArray> list = ParseChecksumList(text);
    // QHash order is arbitrary, so both sides are sorted before comparing; each stored value must
    // be lower case, so H is kept as 64 "b".
    QStringList keys = list.keys();
    keys.sort();
    names.sort();
    QCOMPARE(keys, names);
    for (const QByteArray &v : list)
        QCOMPARE(v, v.toLower());
}

void TstFtpUpdater::localSiteNeedsNoNetwork_data()
{
    // A file URL, loopback with or without port and scheme, and localhost all count as reachable
    // without an internet connection.
    QTest::addColumn<QString>("host");
    QTest::newRow("folder") << "file:///srv/guncelleme";
    QTest::newRow("loopback with port") << "127.0.0.1:2121";
    QTest::newRow("localhost") << "localhost";
    QTest::newRow("loopback address") << "ftp://127.0.0.1:21/guncel";
}

void TstFtpUpdater::localSiteNeedsNoNetwork()
{
    QFETCH(QString, host);
    QVERIFY(DefaultInternetCheck(host));
}

// InternetCheck is a replaceable global; here it records every host asked about and reports no
// connection.
void TstFtpUpdater::noInternet()
{
    QTemporaryDir prog, site;
    progfolder::SetProgramFolder(prog.path());
    Write(site.filePath(QStringLiteral("Rpr/A.RPR")), "yeni");
    Write(prog.filePath(QStringLiteral("Rpr/A.RPR")), "eski");
    Write(site.filePath(QStringLiteral("VersiyonUpgrade.rar")), "paket");
    ftptransfer::Account a{QUrl::fromLocalFile(site.path()).toString(), QString(), QString()};
    QStringList asked;
    InternetCheck = [&asked](const QString &host) {
        asked << host;
        return false;
    };
    const Report r = UpdateFiles(a, QStringLiteral("A.RPR"), QStringLiteral("Rpr"));
    const Report setup = DownloadSetupPackage(a, QString(), QStringLiteral("VersiyonUpgrade"), QString());
    // Cleared after both calls, so the replacement does not reach later tests.
    InternetCheck = nullptr;
    // Each call asks exactly once, with the account's host.
    QCOMPARE(asked, (QStringList{a.host, a.host}));
    // Both reports: not connected, flagged as no internet, the no-internet text as the only
    // failure, nothing arrived.
    for (const Report &rep : {r, setup}) {
        QVERIFY(!rep.connected);
        QVERIFY(rep.noInternet);
        QCOMPARE(rep.failed, QStringList{NoInternetText()});
        QVERIFY(rep.arrived.isEmpty());
    }
    QCOMPARE(NoInternetText(), QStringLiteral("Internet bağlantısı yok."));
    // Nothing was tried: the file in use is unchanged and no package was written.
    QCOMPARE(Read(prog.filePath(QStringLiteral("Rpr/A.RPR"))), QByteArray("eski"));
    QVERIFY(!QFileInfo::exists(prog.filePath(QStringLiteral("VersiyonUpgrade.rar"))));
}

QTEST_GUILESS_MAIN(TstFtpUpdater)
#include "tst_ftpupdater.moc"
