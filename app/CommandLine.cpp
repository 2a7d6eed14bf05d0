/*
 * Turns the raw arguments into a CommandLine and decides which program folder they name. Help and
 * version stop the scan at once. --screenshot and --folder take their value from the next argument
 * or from after "=". Any other argument starting with "--" is an error, and every remaining
 * argument is kept in rest. ProgramFolderOf chooses the folder, and CheckProgramFolder checks that
 * folder only when --folder or ZIVO_FOLDER named it.
 */
#include "app/CommandLine.h"

#include <QDir>
#include <QFileInfo>

#ifndef ZIVO_VERSION
// Used when the build supplies no version, so --version prints "ZIVO 0".
#define ZIVO_VERSION "0"
#endif

namespace {

// Takes "--name VALUE" or "--name=VALUE" at `i`; true when it was that option.
bool TakeValue(const QStringList &args, qsizetype &i, const QString &name, QString &value, QString &error)
{
    const QString &a = args.at(i);
    if (a == name) {
        // A last or empty next argument still returns true with the error set, so the caller
        // stops; a next argument such as "--x" is taken as the value.
        if (i + 1 >= args.size() || args.at(i + 1).isEmpty()) {
            error = name + QStringLiteral(" seçeneğinin ardından bir klasör yazılmalıdır.");
            return true;
        }
        // Pre-increment consumes the value, so the caller's loop resumes after it.
        value = args.at(++i);
        return true;
    }
    // The "=" is required: "--folderX" is not this option and ends as an unknown option;
    // "--folder=" gives the empty-value error.
    if (a.startsWith(name + QLatin1Char('='))) {
        value = a.mid(name.size() + 1);
        if (value.isEmpty())
            error = name + QStringLiteral(" seçeneğinin ardından bir klasör yazılmalıdır.");
        return true;
    }
    return false;
}

}  // namespace

QString VersionText()
{
    return QStringLiteral("ZIVO ") + QLatin1String(ZIVO_VERSION);
}

QString UsageText()
{
    return QStringLiteral(
        "Kullanım: zivo [--folder KLASÖR] [--screenshot KLASÖR] [VERİTABANI]\n"
        "          zivo --help | --version\n"
        "\n"
        "ZIVO restoran satış noktası programı.\n"
        "\n"
        "  --folder KLASÖR      Program klasörü (Database.Ini, DB\\, Tsr\\, ... buradadır).\n"
        "                       Verilmezse ZIVO_FOLDER ortam değişkeni, o da yoksa\n"
        "                       bulunulan klasör kullanılır. Klasör var olmalıdır.\n"
        "  --screenshot KLASÖR  Bir adisyonun yolunu (giriş, masalar, sipariş, ödeme,\n"
        "                       X raporu) ekran resimleri olarak bu klasöre yazar ve çıkar.\n"
        "  --help               Bu yardımı gösterir.\n"
        "  --version            Sürümü gösterir.\n"
        "\n"
        "Veritabanı verilmezse Database.Ini okunur. Tek bir .MDB dosyası adı o SQLite\n"
        "dosyasını açar (DB\\ altında da aranır); dört değer PostgreSQL veritabanı,\n"
        "sunucu, kullanıcı ve şifresidir.\n");
}

CommandLine ReadCommandLine(const QStringList &arguments)
{
    CommandLine line;
    // The program name stays first in rest, and the scan below starts at 1.
    if (!arguments.isEmpty())
        line.rest << arguments.first();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // Arguments are handled in order, so "--help --bogus" gives Help but "--bogus --help"
        // gives Error.
        if (a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("-?")) {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            line.action = CommandLine::Action::Version;
            return line;
        }
        QString value;
        if (TakeValue(arguments, i, QStringLiteral("--screenshot"), value, line.error)) {
            line.screenshotDir = value;
        } else if (TakeValue(arguments, i, QStringLiteral("--folder"), value, line.error)) {
            line.folder = value;
            // Stored as two arguments even when written "--folder=DIR".
            line.rest << QStringLiteral("--folder") << value;
        } else if (a.startsWith(QLatin1String("--"))) {
            line.error = QStringLiteral("Bilinmeyen seçenek: ") + a;
        } else {
            line.rest << a;
        }
        // Checked after every argument, so the first bad one decides the message.
        if (!line.error.isEmpty()) {
            line.action = CommandLine::Action::Error;
            return line;
        }
    }
    return line;
}

QString ProgramFolderOf(const CommandLine &line)
{
    if (!line.folder.isEmpty())
        return line.folder;
    const QString env = qEnvironmentVariable("ZIVO_FOLDER");
    return env.isEmpty() ? QDir::currentPath() : env;
}

QString CheckProgramFolder(const CommandLine &line)
{
    // The current-folder fallback is never checked.
    if (line.folder.isEmpty() && qEnvironmentVariableIsEmpty("ZIVO_FOLDER"))
        return QString();
    const QString folder = ProgramFolderOf(line);
    const QString source = line.folder.isEmpty() ? QStringLiteral("ZIVO_FOLDER") : QStringLiteral("--folder");
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("Program klasörü bulunamadı (") + source + QStringLiteral("): ") + QDir::cleanPath(info.absoluteFilePath());
    if (!info.isDir())
        return QStringLiteral("Program klasörü bir klasör değil (") + source + QStringLiteral("): ") +
               QDir::cleanPath(info.absoluteFilePath());
    return QString();
}
