/*
 * Writes bytes into a file of the folder that has no visible name yet, then links it under a free
 * name without ever replacing an existing file. Write opens an unnamed O_TMPFILE descriptor when
 * the platform offers one and the test variable is unset; otherwise it creates a hidden
 * ".pending-XXXXXX" file with mkostemp. It then writes all the data and fsyncs it. Publish tries
 * the name and its numbered variants, linking through /proc/self/fd or moving the hidden file
 * without replacing, then closes the descriptor and syncs the folder. m_fd is open from Write
 * until Publish succeeds, and the destructor closes it and unlinks a hidden file still held.
 */
#include "core/base/PendingFile.h"

#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Joins the path and the system's text for the error number, as "<path> : <text>"; every error
// message of this file is built this way.
QString SystemText(const QString &path, int error)
{
    return path + QStringLiteral(" : ") + QString::fromLocal8Bit(std::strerror(error));
}

// The name of the n-th try: the name itself, then "<stem>_<n><suffix>".
QString Candidate(const QString &name, int n)
{
    // The first try uses the name unchanged, so "_1" never appears.
    if (n == 1)
        return name;
    // Example: ("GX0101.ZRP", 2) has its dot at 6, giving stem "GX0101", suffix ".ZRP" and
    // "GX0101_2.ZRP"; a leading dot is not taken as a suffix, so (".cfg", 3) gives ".cfg_3".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString suffix = dot > 0 ? name.mid(dot) : QString();
    return stem + QLatin1Char('_') + QString::number(n) + suffix;
}

// The fallback's hidden file to `target`, unless `target` exists: renamed
// where the file system can refuse to replace, else linked and unlinked.
int MoveWithoutReplacing(const QByteArray &from, const QByteArray &target)
{
#ifdef RENAME_NOREPLACE
    // Fails with EEXIST when the target exists, leaving it untouched.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL or ENOSYS means the flag or the call is not supported here, so the link fallback
    // runs; any other error, EEXIST included, goes back with errno set.
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    // link refuses an existing target with EEXIST, so the move never replaces; the hidden name is
    // removed only after the new name exists.
    if (::link(from.constData(), target.constData()) != 0)
        return -1;
    ::unlink(from.constData());
    return 0;
}

// The permissions a file made now gets (0666 less the process's umask, read
// without changing it).
mode_t NewFileMode()
{
    // Used when /proc/self/status cannot be read or has no Umask line; umask() is not called
    // because reading it that way also sets it.
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The line looks like "Umask:\t0022"; after the six letters and trimming, "0022"
                // is parsed in base 8.
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = mode_t(value);
                break;
            }
        }
    }
    // Example: 0666 & ~022 = 0644.
    return 0666 & ~mask;
}

// The folder's entries on the disk too, after a name was added.
void SyncFolder(const QString &folder)
{
    // fsync on the folder's own descriptor makes the new link survive a crash; a folder that
    // cannot be opened is skipped, since the file already has its name.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

PendingFile::PendingFile(const QString &folder) : m_folder(QDir(folder).absolutePath()) {}

PendingFile::~PendingFile()
{
    // A descriptor still open here means Publish never succeeded, so the file is dropped.
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_hidden.isEmpty())
        ::unlink(QFile::encodeName(m_hidden).constData());
}

bool PendingFile::Write(const QByteArray &data, QString *error)
{
    // `error` must not be null on any path of Write or Publish; an open descriptor means a file
    // was already made, so a second Write is refused.
    if (m_fd >= 0) {
        *error = m_folder + QStringLiteral(" : dosya zaten yazıldı");
        return false;
    }
#ifdef O_TMPFILE
    // The tests reach the fallback of file systems without unnamed files.
    if (!qEnvironmentVariableIsSet("ZIVO_TEST_HIDDEN_PENDING_FILES")) {
        m_fd = ::open(QFile::encodeName(m_folder).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        // Chooses how Publish names the file: by linking the unnamed inode, or by moving the
        // hidden file.
        m_unnamed = m_fd >= 0;
    }
#endif
    if (m_fd < 0) {
        QByteArray pattern = QFile::encodeName(m_folder + QStringLiteral("/.pending-XXXXXX"));
        // mkostemp fills in the XXXXXX and creates the file with mode 0600, hence the fchmod
        // below.
        m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd < 0) {
            *error = SystemText(m_folder, errno);
            return false;
        }
        // Set only here, so the destructor unlinks only the fallback's own file.
        m_hidden = QFile::decodeName(pattern);
        // Readable as any file of the folder, not only by its owner.
        ::fchmod(m_fd, NewFileMode());
    }
    // Loops over short writes; EINTR retries, and a zero-byte write is reported as EIO instead of
    // looping forever.
    for (qsizetype done = 0; done < data.size();) {
        const ssize_t n = ::write(m_fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = SystemText(m_folder, n < 0 ? errno : EIO);
            return false;
        }
        done += n;
    }
    // The data reaches the disk before the file gets a name.
    if (::fsync(m_fd) != 0) {
        *error = SystemText(m_folder, errno);
        return false;
    }
    return true;
}

QString PendingFile::Publish(const QString &name, QString *error)
{
    if (m_fd < 0) {
        *error = m_folder + QLatin1Char('/') + name + QStringLiteral(" : dosya yazılmadı");
        return QString();
    }
    // At most 99 names: n = 1 is the name itself, then "_2" to "_99".
    for (int n = 1; n <= 99; ++n) {
        const QString path = m_folder + QLatin1Char('/') + Candidate(name, n);
        const QByteArray target = QFile::encodeName(path);
        // With AT_SYMLINK_FOLLOW, linking this /proc path gives the open unnamed inode its first
        // name; an existing target fails with EEXIST.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        const int done = m_unnamed ? ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW)
                                   : MoveWithoutReplacing(QFile::encodeName(m_hidden), target);
        if (done == 0) {
            // The hidden name no longer exists after the move, so it is cleared to keep the
            // destructor from unlinking anything.
            m_hidden.clear();
            ::close(m_fd);
            m_fd = -1;
            SyncFolder(m_folder);
            return path;
        }
        // Only a taken name moves on to the next candidate; any other error stops at once.
        if (errno != EEXIST) {
            *error = SystemText(path, errno);
            return QString();
        }
    }
    *error = m_folder + QLatin1Char('/') + name + QStringLiteral(" : bu adla boş dosya adı kalmadı");
    return QString();
}
