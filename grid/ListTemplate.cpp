#include "grid/ListTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace listtemplate {

// Builds the two text templates as lists of lines and writes them to disk. ListLines lays out a
// header, then one caption, dash and body piece per grid column. RecordLines writes one line per
// field. WriteIfMissing calls Write only when no file exists yet, and Write saves through
// QSaveFile, so the target is replaced only when commit succeeds.
QStringList ListLines(const QList<Column> &columns, const QString &title, const Header &header)
{
    const QString date = header.english ? QStringLiteral("Date  : [BUGUN   ]") : QStringLiteral("Tarih : [BUGUN   ]");
    const QString time = header.english ? QStringLiteral("Time  : [>BUSAAT ]") : QStringLiteral("Saat  : [>BUSAAT ]");
    const QString user = header.english ? QStringLiteral("User  : [PYETKILI]") : QStringLiteral("Yetki.: [PYETKILI]");
    QStringList lines;
    lines << QString();
    // Truncation is on, so a long company name is cut and the date text always starts after column
    // 87.
    lines << (QLatin1Char(' ') + header.company).leftJustified(87, QLatin1Char(' '), true) + date;
    lines << QStringLiteral(" [UNVAN1").leftJustified(85) + QStringLiteral("] ") + time;
    lines << QStringLiteral(" [UNVAN2").leftJustified(85) + QStringLiteral("] ") + user;
    lines << QLatin1Char(' ') + title;
    lines << QString();

    QString caption, dashes, body;
    for (const Column &c : columns) {
        QString slot = c.field;
        if (c.number)
            slot.prepend(header.pipeNumbers ? QLatin1Char('|') : QLatin1Char('>'));
        // Example: 120 pixels gives 15. The number slot ">TUTAR" is 6 long and needs at least 8,
        // so w stays 15 and the body piece is " [" plus the slot padded to 13 plus "]".
        int w = c.width / 8;
        if (w < slot.size() + 2)
            w = int(slot.size()) + 2;
        const QString upper = slot.toUpper();
        if ((upper == QStringLiteral("TARİH") || upper == QLatin1String("TARIH")) && w < 10)
            w = 10;
        caption += QLatin1Char(' ') + c.title.leftJustified(w, QLatin1Char(' '), true);
        dashes += QLatin1Char(' ') + QString(w, QLatin1Char('-'));
        body += QStringLiteral(" [") + slot.leftJustified(w - 2) + QLatin1Char(']');
    }
    // mid(1) drops the body's leading blank so that "{" takes its place; the body line is then one
    // character wider than the caption line.
    lines << caption << dashes << QLatin1Char('{') + body.mid(1) + QLatin1Char('}');
    return lines;
}

QStringList RecordLines(const QStringList &fields)
{
    QStringList lines;
    for (const QString &f : fields)
        lines << f.leftJustified(20) + QStringLiteral(" : [") + f + QLatin1Char(']');
    return lines;
}

bool Write(const QString &path, const QStringList &lines)
{
    // Missing directories are created first, because otherwise opening the save file fails.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString &l : lines)
        bytes += l.toUtf8() + "\r\n";
    f.write(bytes);
    return f.commit();
}

bool WriteIfMissing(const QString &path, const QStringList &lines, bool *written)
{
    if (written)
        *written = false;
    // An existing file counts as success with written left false, so a template that is already
    // there is never touched.
    if (QFileInfo::exists(path))
        return true;
    if (!Write(path, lines))
        return false;
    if (written)
        *written = true;
    return true;
}

}  // namespace listtemplate
