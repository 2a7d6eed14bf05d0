// Expected texts (reports, bills, order tickets) kept in files.
//
// A golden file holds the expected lines in UTF-8, one per line; a line break
// after the last line is optional. ZIVO_COMPARE_GOLDEN fails naming the first
// line that differs and writes what was got as "<file>.actual" next to the
// file, so a changed output is looked at (and, when right, copied over the
// golden file) rather than retyped. A test's _data() lists a folder with
// golden::Cases, so adding a case means adding a file.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtTest>

namespace golden {

inline QStringList Read(const QString &path, bool *ok = nullptr)
{
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    if (!opened)
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The case names (file names without ".txt") of a folder, in name order.
inline QStringList Cases(const QString &folder)
{
    QStringList names = QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
    for (QString &n : names)
        n.chop(4);
    return names;
}

// Empty when the lines are the file's; otherwise why not (and "<file>.actual"
// holds the lines got).
inline QString Difference(const QStringList &actual, const QString &path)
{
    bool ok = false;
    const QStringList expected = Read(path, &ok);
    QString why;
    if (!ok) {
        why = QStringLiteral("no golden file %1").arg(path);
    } else {
        for (qsizetype i = 0; i < std::min(actual.size(), expected.size()) && why.isEmpty(); ++i)
            if (actual.at(i) != expected.at(i))
                why = QStringLiteral("%1 line %2:\n  got      [%3]\n  expected [%4]")
                          .arg(QFileInfo(path).fileName())
                          .arg(i + 1)
                          .arg(actual.at(i), expected.at(i));
        if (why.isEmpty() && actual.size() != expected.size())
            why = QStringLiteral("%1: %2 lines, expected %3; line %4 %5")
                      .arg(QFileInfo(path).fileName())
                      .arg(actual.size())
                      .arg(expected.size())
                      .arg(std::min(actual.size(), expected.size()) + 1)
                      .arg(actual.size() > expected.size() ? QStringLiteral("is extra") : QStringLiteral("is missing"));
    }
    const QString actualPath = path + QStringLiteral(".actual");
    if (why.isEmpty()) {
        QFile::remove(actualPath);
        return why;
    }
    QFile out(actualPath);
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        for (const QString &l : actual)
            out.write(l.toUtf8() + '\n');
        why += QStringLiteral("\n  (written to %1)").arg(actualPath);
    }
    return why;
}

}  // namespace golden

#define ZIVO_COMPARE_GOLDEN(actual, path)                                  \
    do {                                                                   \
        const QString zivoGoldenWhy = golden::Difference((actual), (path)); \
        if (!zivoGoldenWhy.isEmpty())                                      \
            QFAIL(qPrintable(zivoGoldenWhy));                              \
    } while (false)
