/*
 * Maps a requested family name to one of three kinds through a static table, then resolves that
 * kind to a window face (DejaVu) or a report face (Liberation) whose files are registered with
 * QFontDatabase on first request. Loaded keeps a flag per face so its files are added once, but
 * only once a QGuiApplication exists; before that it returns the family name without loading, and
 * a later call loads. Files that fail to load, or that register a family other than the face's, go
 * into a shared failure list. Missing merges that list with the files absent from disk.
 */
#include "reports/ProgramFonts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include <array>
#include <utility>

namespace programfonts {

namespace {

// THE table: the family names designs, forms and settings use, by the kind
// of face they ask for (compared without letter case and outer blanks).
const QHash<QString, Kind> &Faces()
{
    // Built once, on the first call, by the lambda. Keys are lower-cased so that KindOf's trimmed,
    // lower-cased lookup matches whatever case a design wrote.
    static const QHash<QString, Kind> faces = [] {
        QHash<QString, Kind> t;
        for (const char *n : {"Arial", "Arial Narrow", "Arial Unicode MS", "Helvetica", "Helv", "MS Sans Serif",
                              "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "Verdana",
                              "Segoe UI", "Calibri", "Trebuchet MS", "Century Gothic", "Franklin Gothic Medium",
                              "Lucida Sans", "Lucida Sans Unicode", "System", "Small Fonts", "Arimo",
                              "Liberation Sans", "DejaVu Sans", "Nimbus Sans", "FreeSans", "sans-serif", "sans"})
            t.insert(QString::fromLatin1(n).toLower(), Kind::Sans);
        for (const char *n : {"Times", "Times New Roman", "Tms Rmn", "MS Serif", "Georgia", "Garamond",
                              "Book Antiqua", "Palatino Linotype", "Cambria", "Century Schoolbook", "Tinos",
                              "Liberation Serif", "DejaVu Serif", "Nimbus Roman", "FreeSerif", "serif"})
            t.insert(QString::fromLatin1(n).toLower(), Kind::Serif);
        for (const char *n : {"Courier", "Courier New", "Lucida Console", "Consolas", "Fixedsys", "Terminal",
                              "Andale Mono", "Cousine", "Liberation Mono", "DejaVu Sans Mono", "Nimbus Mono PS",
                              "FreeMono", "Monospace", "mono"})
            t.insert(QString::fromLatin1(n).toLower(), Kind::Mono);
        return t;
    }();
    return faces;
}

struct Face {
    const char *family;
    std::array<const char *, 4> files;   // regular, bold, italic, bold italic (nullptr: none)
};

constexpr const char *kDejaVu = "/usr/share/fonts/truetype/dejavu/";
constexpr const char *kLiberation = "/usr/share/fonts/truetype/liberation2/";

// By Kind: Sans, Serif, Mono. fonts-dejavu-core has no slanted faces; Qt
// slants the upright ones.
const Face kWindowFaces[] = {
    {"DejaVu Sans", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", nullptr, nullptr}},
    {"DejaVu Serif", {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", nullptr, nullptr}},
    {"DejaVu Sans Mono", {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", nullptr, nullptr}},
};
// Indexed by int(Kind), like kWindowFaces, so both arrays must keep the order Sans, Serif, Mono of
// the enum.
const Face kReportFaces[] = {
    {"Liberation Sans",
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
      "LiberationSans-BoldItalic.ttf"}},
    {"Liberation Serif",
     {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
      "LiberationSerif-BoldItalic.ttf"}},
    {"Liberation Mono",
     {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
      "LiberationMono-BoldItalic.ttf"}},
};

// The files that could not be loaded: their paths (and what a file held when
// it was not the family it should be).
QStringList &LoadFailures()
{
    static QStringList failures;
    return failures;
}

// Loads the files of one face once; without a QGuiApplication (the font
// database needs one) nothing is loaded and it is tried again later.
QString Loaded(const Face &face, const char *folder)
{
    // Keyed by the Face's address. The flag is set before any file is tried, so a face whose files
    // failed is not tried again.
    static QHash<const Face *, bool> done;
    const QString family = QString::fromLatin1(face.family);
    // Without a QGuiApplication the face is left unmarked and only its name is returned, so a call
    // after the application starts still loads the files.
    if (done.value(&face) || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return family;
    done.insert(&face, true);
    for (const char *file : face.files) {
        if (!file)
            continue;
        const QString path = QString::fromLatin1(folder) + QString::fromLatin1(file);
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) {
            LoadFailures() << path;
        } else if (!QFontDatabase::applicationFontFamilies(id).contains(family)) {
            LoadFailures() << path + QStringLiteral(" (") + QFontDatabase::applicationFontFamilies(id).join(QLatin1Char(',')) +
                             QLatin1Char(')');
            QFontDatabase::removeApplicationFont(id);
        }
    }
    return family;
}

}  // namespace

// A name missing from the table gives `unknown`; for example " ARIAL " becomes "arial" and gives
// Sans.
Kind KindOf(const QString &family, Kind unknown)
{
    return Faces().value(family.trimmed().toLower(), unknown);
}

QString WindowFamily(Kind kind)
{
    // int(kind) indexes the three-entry array; Kind has exactly three values.
    return Loaded(kWindowFaces[int(kind)], kDejaVu);
}

QString ReportFamily(Kind kind)
{
    return Loaded(kReportFaces[int(kind)], kLiberation);
}

QString WindowFamilyFor(const QString &family, Kind unknown)
{
    return WindowFamily(KindOf(family, unknown));
}

QString ReportFamilyFor(const QString &family, Kind unknown)
{
    return ReportFamily(KindOf(family, unknown));
}

bool IsProgramFamily(const QString &family)
{
    // The comparison is exact and case-sensitive, so "dejavu sans" is not counted as a program
    // family.
    for (const Face *set : {kWindowFaces, kReportFaces})
        for (int k = 0; k < 3; ++k)
            if (family == QLatin1String(set[k].family))
                return true;
    return false;
}

QStringList Missing()
{
    // Each file path is checked on disk, whether or not its face was ever requested, and is added
    // only when not already listed.
    QStringList missing = LoadFailures();
    for (const auto &[faces, folder] : {std::pair{kWindowFaces, kDejaVu}, std::pair{kReportFaces, kLiberation}})
        for (int k = 0; k < 3; ++k)
            for (const char *file : faces[k].files) {
                if (!file)
                    continue;
                const QString path = QString::fromLatin1(folder) + QString::fromLatin1(file);
                if (!QFileInfo::exists(path) && !missing.contains(path))
                    missing << path;
            }
    return missing;
}

}  // namespace programfonts
