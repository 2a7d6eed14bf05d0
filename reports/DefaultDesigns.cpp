/*
 * Hands out the report designs and user reports built into the program's resources and writes them
 * to disk where a file is missing. ResourceFor maps a file name to a resource path, DefaultDesign
 * reads that resource, EnsureDefaultDesign writes it only where no file exists yet, and
 * EnsureDefaultUserReports does this for every shipped user report under "Rpr\".
 */
#include "reports/DefaultDesigns.h"

#include "core/base/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// Resource names (":/templates/FR3/<file>", ":/templates/Rpr/<file>") by
// name in capitals.
QString ResourceFor(const QString &name)
{
    // Compared in capitals, so "adisyon.fr3" finds "ADISYON.FR3".
    const QString upper = name.trimmed().toUpper();
    // Any numbered part such as "ADISYONP7.FR3" gets the one shared part design; "ADISYONPSON.FR3"
    // has no digits there and is found in the list below.
    static const QRegularExpression part(QStringLiteral("^ADISYONP\\d+\\.FR3$"));
    if (part.match(upper).hasMatch())
        return QStringLiteral(":/templates/FR3/ADISYONP.FR3");
    // Designs are searched before user reports; "RestRezList" is in both lists and only its
    // extension decides which one is found.
    for (const QString &n : DefaultDesignNames())
        if (n.toUpper() == upper)
            return QStringLiteral(":/templates/FR3/") + n;
    for (const QString &n : DefaultUserReportNames())
        if (n.toUpper() == upper)
            return QStringLiteral(":/templates/Rpr/") + n;
    // An unknown name gives an empty path, which DefaultDesign turns into empty data.
    return QString();
}

}  // namespace

QStringList DefaultDesignNames()
{
    return {QStringLiteral("ADISYON.FR3"), QStringLiteral("ADISYONP.FR3"), QStringLiteral("ADISYONPSON.FR3"),
            QStringLiteral("MVFatura.FR3"), QStringLiteral("AdsFatura.FR3"), QStringLiteral("SIPARIS.FR3"),
            QStringLiteral("RestRezList.FR3")};
}

QStringList DefaultUserReportNames()
{
    return {QStringLiteral("RestRezList.RPR"),     QStringLiteral("GnlkRestTop.RPR"),     QStringLiteral("RestVerAnalizi.RPR"),
            QStringLiteral("SIPDAG001.RPR"),       QStringLiteral("SIPDAG002.RPR"),       QStringLiteral("SIPDAG003.RPR"),
            QStringLiteral("MVXRap.RPR"),          QStringLiteral("GUNLUKSAATSATIS.RPR"), QStringLiteral("GUNLUKKASSATIS.RPR"),
            QStringLiteral("SAATLIKSATISGUN.RPR"), QStringLiteral("SAATLIKSATIS.RPR"),    QStringLiteral("MVAAL.RPR"),
            QStringLiteral("MVGAL.RPR"),           QStringLiteral("MVETAL.RPR"),          QStringLiteral("MVGDG.RPR"),
            QStringLiteral("MVEGADG.RPR"),         QStringLiteral("MVGarson.RPR"),        QStringLiteral("MVGPA.RPR"),
            QStringLiteral("MVKOT.RPR"),           QStringLiteral("MVXTahs.RPR"),         QStringLiteral("MVXUrunSat.RPR"),
            QStringLiteral("MVXDept.RPR"),         QStringLiteral("MVCariBA.RPR"),        QStringLiteral("MVACAL.RPR"),
            QStringLiteral("PGKASA101.Rpr"),       QStringLiteral("PGKASA102.Rpr"),       QStringLiteral("PGKASA103.Rpr"),
            QStringLiteral("PGKASA104.Rpr"),       QStringLiteral("PGKASA105.Rpr"),       QStringLiteral("MVOdemeTah.RPR"),
            QStringLiteral("MVYaslan.RPR")};
}

QByteArray DefaultDesign(const QString &name)
{
    // Only the file-name part is matched, so a full path ending in "ADISYON.FR3" finds the same
    // resource.
    const QString resource = ResourceFor(QFileInfo(name).fileName());
    if (resource.isEmpty())
        return QByteArray();
    QFile f(resource);
    // A resource that cannot be opened also yields empty data.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool EnsureDefaultDesign(const QString &name, const QString &path)
{
    // An existing file is never touched; this returns false, the same result as a failure.
    if (QFileInfo::exists(path))
        return false;
    const QByteArray data = DefaultDesign(name);
    if (data.isEmpty())
        return false;
    // The target folder is made first; its result is not checked, so a failure only shows up when
    // the file is opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces `path` only on commit, so a failed write
    // leaves no partial design behind.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(data);
    return f.commit();
}

QStringList EnsureDefaultUserReports(QStringList *failed)
{
    QStringList written;
    progfolder::EnsureFolder(QStringLiteral("Rpr\\"));
    for (const QString &name : DefaultUserReportNames()) {
        // ResolvePath finds the program folder's own file whatever its letter case.
        const QString path = progfolder::ResolvePath(QStringLiteral("Rpr\\") + name);
        // Checked here as well because EnsureDefaultDesign returns false for an existing file,
        // which would otherwise land it in `failed`.
        if (QFileInfo::exists(path))
            continue;
        // `failed` receives the resolved path, not the name, for a missing resource or an
        // unwritable file.
        if (EnsureDefaultDesign(name, path))
            written << name;
        else if (failed)
            *failed << path;
    }
    return written;
}
