/*
 * Keeps the program folder and the left-over start-up arguments in two file-level globals and maps
 * old-style paths onto the real files under that folder. ProgramFolder fills the folder on its
 * first call from ZIVO_FOLDER or the current folder, so TakeProgramArguments has to run before
 * anything reads it for --folder to count. ResolvePath walks a path part by part, matching
 * existing entries without regard to case, and EnsureFolder builds on it. The last functions read
 * or set the POSIX permission bits of single files.
 */
#include "core/base/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace progfolder {

namespace {
QString g_folder;
QStringList g_dbArgs;
}  // namespace

QString ProgramFolder()
{
    // Fixed on the first call; later changes of ZIVO_FOLDER or of the current folder are not seen.
    if (g_folder.isEmpty()) {
        const QString env = qEnvironmentVariable("ZIVO_FOLDER");
        g_folder = QDir(env.isEmpty() ? QDir::currentPath() : env).absolutePath();
    }
    return g_folder;
}

void SetProgramFolder(const QString &folder)
{
    g_folder = QDir(folder).absolutePath();
    // Size above 1 keeps the root "/" intact.
    while (g_folder.size() > 1 && g_folder.endsWith(QLatin1Char('/')))
        g_folder.chop(1);
}

QStringList TakeProgramArguments(const QStringList &arguments)
{
    QStringList rest;
    QString folder;
    // Index 0 is the program name and is skipped.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // A "--folder" with no value after it matches none of the branches but the last, so it is
        // passed on as a database argument.
        if (a == QLatin1String("--folder") && i + 1 < arguments.size()) {
            folder = arguments.at(++i);
        } else if (a.startsWith(QLatin1String("--folder="))) {
            folder = a.mid(9);
        } else if (a.startsWith(QLatin1String("-platform")) || a.startsWith(QLatin1String("--platform"))) {
            // Qt's own options are taken by QApplication.
            if (!a.contains(QLatin1Char('=')))
                ++i;
        } else {
            rest << a;
        }
    }
    // Without --folder, the folder is fixed now from the environment or the current folder.
    if (!folder.isEmpty())
        SetProgramFolder(folder);
    else
        ProgramFolder();
    g_dbArgs = rest;
    return rest;
}

QStringList DatabaseArguments()
{
    return g_dbArgs;
}

void SetDatabaseArguments(const QStringList &args)
{
    g_dbArgs = args;
}

QString ResolvePath(const QString &path)
{
    QString p = path;
    // Example: "C:\DB\x.mdb" becomes "C:/DB/x.mdb", then "/DB/x.mdb" under the program folder,
    // with parts "DB" and "x.mdb".
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString base;
    if (p.startsWith(QLatin1Char('/'))) {
        base = QStringLiteral("/");
    } else if (p.size() > 1 && p.at(1) == QLatin1Char(':')) {
        // A drive letter of an old path: keep the rest under the program folder.
        p = p.mid(2);
        base = ProgramFolder();
    } else {
        base = ProgramFolder();
    }
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString cur = base;
    bool exists = true;
    for (const QString &part : parts) {
        QString next = part;
        // Once a part is missing, no later part is looked up, since its parent cannot be listed;
        // "." and ".." are kept as written.
        if (exists && part != QLatin1String(".") && part != QLatin1String("..")) {
            QDir d(cur);
            // The exact name is tried first; the folder is listed only on a miss, and the first
            // entry equal apart from case wins.
            if (!QFileInfo::exists(d.filePath(part))) {
                const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                        QDir::NoDotAndDotDot);
                bool found = false;
                for (const QString &e : entries)
                    if (e.compare(part, Qt::CaseInsensitive) == 0) {
                        next = e;
                        found = true;
                        break;
                    }
                if (!found)
                    exists = false;
            }
        }
        // Avoids "//" when the base is the root.
        cur = cur.endsWith(QLatin1Char('/')) ? cur + next : cur + QLatin1Char('/') + next;
    }
    // A trailing separator of the input is kept, so folders still read as folders.
    if (path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/')))
        if (!cur.endsWith(QLatin1Char('/')))
            cur += QLatin1Char('/');
    return cur;
}

QString EnsureFolder(const QString &relative)
{
    QString p = ResolvePath(relative);
    QDir().mkpath(p);
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

bool IsInside(const QString &path, const QString &folder)
{
    // cleanPath removes ".." parts, so "/a/b/../c" is compared as "/a/c".
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The final "/" keeps "/a/bc" from counting as inside "/a/b"; the folder itself is not inside
    // itself.
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return p.startsWith(f);
}

bool MakeOwnerOnly(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    // A missing file counts as owner-only.
    if (::stat(p.constData(), &st) != 0)
        return true;
    // Directories and other non-regular files are refused.
    if (!S_ISREG(st.st_mode))
        return false;
    if ((st.st_mode & 077) == 0)
        return true;
    // Only the owner may change the mode, so another user's file gives false.
    if (st.st_uid != ::geteuid())
        return false;
    // Keeps the owner bits only: 0644 becomes 0600, 0755 becomes 0700.
    return ::chmod(p.constData(), st.st_mode & 0700) == 0;
}

void CreateOwnerOnlyFile(const QString &path)
{
    // Names starting with ":" or "file:" are not created as files.
    if (path.isEmpty() || path.startsWith(QLatin1Char(':')) || path.startsWith(QLatin1String("file:")))
        return;
    // O_EXCL leaves an existing file untouched; the umask can only remove bits from 0600.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

bool IsReadOnlyFile(const QString &path)
{
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    // A file that cannot be examined is not reported read-only.
    if (::stat(p.constData(), &st) != 0)
        return false;
    // Examples: a 0444 file, or a 0644 file of another user.
    return (st.st_mode & 0222) == 0 || ::access(p.constData(), W_OK) != 0;
}

}  // namespace progfolder
