// A file written now and given its name later, never over another file.
//
// The text goes at once into a file of the folder that has no name yet (an
// unnamed file of the folder's file system; where the file system cannot make
// one, a hidden temporary file that this object removes again), so a full
// disk or a folder that cannot be written shows before the step the file
// belongs to. Publish gives it its name afterwards, in one step of the file
// system: a file that exists is never replaced and two processes naming files
// at the same moment never take the same name. Destroyed without being
// published (its step was rolled back), or with its process killed, it leaves
// no named file behind (after a kill, only the fallback's hidden file stays).
#pragma once

#include <QByteArray>
#include <QString>

class PendingFile
{
public:
    explicit PendingFile(const QString &folder);
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // Writes all of `data` and syncs it to the disk. False with `error` when
    // the file cannot be made or written.
    bool Write(const QByteArray &data, QString *error);

    // Names the written file `name` in the folder, or, when a file of that
    // name exists, the first free one of "<stem>_2<suffix>" to
    // "<stem>_99<suffix>" ("GX0101.ZRP", "GX0101_2.ZRP", ...). Its path; empty
    // with `error` when it cannot be named. Published once.
    QString Publish(const QString &name, QString *error);

private:
    QString m_folder;
    QString m_hidden;     // the fallback's temporary file, while it has that name
    int m_fd = -1;
    bool m_unnamed = false;
};
