/*
 * File operations on a report design folder: listing, copying, moving to a trash folder and
 * renaming, each given a folder and a bare file name. Every operation checks names with
 * IsPlainFileName first, so a name with a separator, a drive colon or a control character is
 * refused. Copy and delete pick the first free numbered name, and all of them report failure with
 * Turkish text through `error` and an empty or false result.
 */
#include "reports/DesignFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace designfiles {

namespace {

QString Join(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

bool Exists(const QString &path)
{
    // A dangling symbolic link counts as existing; QFileInfo::exists follows the link and would
    // say false, so a numbered name is never chosen over a broken link.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

}  // namespace

bool IsPlainFileName(const QString &name)
{
    // Blank names, "." and ".." are refused.
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
            return false;
    }
    // Names longer than 200 characters are refused.
    return name.size() <= 200;
}

QStringList List(const QString &folder)
{
    QDir dir(folder);
    // Hidden and system files are listed too, sorted by name without regard to letter case;
    // folders such as SIL are not listed.
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    return names;
}

QString Copy(const QString &folder, const QString &fileName, QString *error)
{
    if (!IsPlainFileName(fileName) || !QFileInfo(Join(folder, fileName)).isFile()) {
        if (error)
            *error = fileName + QStringLiteral(" bulunamadı.");
        return QString();
    }
    // Example: copying "A.FR3" while "A.FR3 Kopya 1" exists creates and returns "A.FR3 Kopya 2".
    for (int n = 1; n < 100000; ++n) {
        const QString target = fileName + QStringLiteral(" Kopya ") + QString::number(n);
        if (Exists(Join(folder, target)))
            continue;
        if (!QFile::copy(Join(folder, fileName), Join(folder, target))) {
            if (error)
                *error = fileName + QStringLiteral(" kopyalanamadı.");
            return QString();
        }
        return target;
    }
    // Reached only when every number from 1 to 99999 is taken.
    if (error)
        *error = fileName + QStringLiteral(" kopyalanamadı.");
    return QString();
}

QString Delete(const QString &folder, const QString &fileName, QString *error)
{
    if (!IsPlainFileName(fileName) || !QFileInfo(Join(folder, fileName)).isFile()) {
        if (error)
            *error = fileName + QStringLiteral(" bulunamadı.");
        return QString();
    }
    QDir dir(folder);
    // Deleting moves the file into a "SIL" subfolder, which is created on first use.
    if (!dir.exists(QStringLiteral("SIL")) && !dir.mkdir(QStringLiteral("SIL"))) {
        if (error)
            *error = QStringLiteral("SIL klasörü oluşturulamadı.");
        return QString();
    }
    const QString trash = dir.filePath(QStringLiteral("SIL"));
    for (int n = 1; n < 100000; ++n) {
        // Example: deleting "A.FR3" while "SIL/A.FR3 Sil-1" exists moves it to "SIL/A.FR3 Sil-2"
        // and returns that name.
        const QString target = fileName + QStringLiteral(" Sil-") + QString::number(n);
        if (Exists(Join(trash, target)))
            continue;
        if (!QFile::rename(Join(folder, fileName), Join(trash, target))) {
            if (error)
                *error = fileName + QStringLiteral(" silinemedi.");
            return QString();
        }
        return target;
    }
    if (error)
        *error = fileName + QStringLiteral(" silinemedi.");
    return QString();
}

bool Rename(const QString &folder, const QString &oldName, const QString &newName, QString *error)
{
    // An empty new name, or the same name, counts as success and nothing is done.
    if (newName.isEmpty() || newName == oldName)
        return true;
    if (!IsPlainFileName(newName)) {
        if (error)
            *error = QStringLiteral("Yeni ad yalnızca bir dosya adı olabilir; klasör yazılamaz: ") + newName;
        return false;
    }
    if (!IsPlainFileName(oldName) || !QFileInfo(Join(folder, oldName)).isFile()) {
        if (error)
            *error = oldName + QStringLiteral(" bulunamadı.");
        return false;
    }
    // A name that differs only in letter case is the same file on some disks.
    const bool caseOnly = newName.compare(oldName, Qt::CaseInsensitive) == 0;
    // The existence check is skipped for a case-only change, where the file found may be the old
    // one itself.
    if (!caseOnly && Exists(Join(folder, newName))) {
        if (error)
            *error = newName + QStringLiteral(" adında bir rapor zaten var.");
        return false;
    }
    bool ok;
    if (caseOnly) {
        // A case-only rename goes through a temporary name; if the second step fails the file is
        // moved back to its old name, and that move's result is not checked.
        const QString temporary = oldName + QStringLiteral(".ad-degisiyor");
        ok = QFile::rename(Join(folder, oldName), Join(folder, temporary));
        if (ok && !QFile::rename(Join(folder, temporary), Join(folder, newName))) {
            QFile::rename(Join(folder, temporary), Join(folder, oldName));
            ok = false;
        }
    } else {
        ok = QFile::rename(Join(folder, oldName), Join(folder, newName));
    }
    if (!ok && error)
        *error = oldName + QStringLiteral(" yeniden adlandırılamadı.");
    return ok;
}

}  // namespace designfiles
