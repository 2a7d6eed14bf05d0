// The settings file of a filter-row window (".tnm" under "Tnm\").
//
// Each filter-row window keeps its settings in a small INI file of its own:
// the columns of its list (field name = caption + "," + width, in column
// order), its required fields, page titles, the columns of its detail and
// record-detail grids, the date filter, the tab strip, the window size, its
// row limit and its record reports. The file is written from the window's
// grid the first time the window is shown and is then the authority; users
// change it by saving the layout, by choosing fields, or by hand.
//
// The file is read and written through the program's INI class (sections and
// keys keep their order; UTF-8, or Windows-1254 for older files). A file that
// cannot be used never stops a window: a damaged one (binary bytes) is set
// aside under ".bozuk" and the window starts again from its defaults, an
// unreadable one is left untouched and not written; either way the user is
// told (Problem()).
#pragma once

#include "core/base/IniFile.h"

#include <QList>
#include <functional>
#include <QString>
#include <QStringList>

namespace tnm {

// The name a window's settings go under: the first 8 characters of its
// component name, so windows whose names share them share one file (as the
// files of an existing installation are named); the window "FGeneric", of
// which several stand for different tables, takes the first 8 characters of
// its caption instead. Characters that cannot stand in a file name become
// "_"; a name of blanks only becomes "Form".
QString SettingsName(const QString &componentName, const QString &caption);
// The whole name (trimmed, the same characters replaced) under which earlier
// versions of this program kept a window's settings.
QString OlderSettingsName(const QString &componentName, const QString &caption);
// program folder + "Tnm\" + name + ".tnm"; an existing file is found
// whatever the letter case of its name (".Tnm" of an older installation).
QString SettingsPath(const QString &name);
// Settings kept by an earlier version under the whole name are taken over
// once: when the window has no file under its 8-character name yet and one
// under the whole name exists, that file is copied to the 8-character name,
// which is the file from then on. The older file is left where it is (an
// older program still finds it; this one no longer reads it).
struct Adoption {
    QString path;      // the file the window uses: SettingsPath(SettingsName(..))
                       // or, when the copy failed, the older file itself
    QString problem;   // what the user is told when the copy failed
};
Adoption AdoptOlderFile(const QString &componentName, const QString &caption);

// A "caption,width" value: split at the first comma; the width is the whole
// number after it, 30 when that does not read as one; without a comma the
// caption is empty and the whole value is the width.
struct CaptionWidth {
    QString caption;
    int width = 30;
};
CaptionWidth SplitCaptionWidth(const QString &value);
// caption + "," + width; a comma in the caption would cut it short when read
// again, so it becomes a blank.
QString CaptionWidthText(const QString &caption, int width);

// One column of a grid as the file keeps it.
struct Column {
    QString field;
    QString caption;
    int width = 30;
};
// The keys of a section with their values read as caption and width.
QList<Column> Columns(const IniFile &ini, const QString &section);

// The columns after "Formda Gözükecek Alanları Seç": `chosen` in order (the
// columns already in the file first, in their places, then the new ones).
// The filter-row window keeps the captions of known columns (a new one takes
// its label) and shares the grid's width: the first n - 1 columns get
// (gridWidth - 39) / n, the last what is left less 45 (n the number chosen,
// at least 1); the older window writes every column with (gridWidth - 40) / n.
// No column is narrower than 30.
QList<Column> ChosenColumns(const QList<Column> &current, const QStringList &chosen,
                            const std::function<QString(const QString &field)> &label, int gridWidth, bool older);

class TnmFile
{
public:
    enum class Status {
        Missing,     // no file yet: the window writes it
        Read,        // read as it is
        Damaged,     // binary bytes: set aside, the window starts from its defaults
        Unreadable   // cannot be read: left as it is and never written
    };

    explicit TnmFile(const QString &path = QString());

    const QString &Path() const { return m_path; }
    // Reads the file (again). A damaged file is renamed to path + ".bozuk"
    // and the settings start empty.
    Status Load();
    Status State() const { return m_status; }
    // True when the file was there and read (or written since).
    bool Exists() const { return m_status == Status::Read; }
    // What the user is told about a damaged or unreadable file (empty otherwise).
    QString Problem() const { return m_problem; }

    QString Value(const QString &section, const QString &key, const QString &def = QString()) const;
    // The value; a key that is missing or empty is written with `def` (and
    // `def` returned).
    QString ValueWritten(const QString &section, const QString &key, const QString &def);
    void SetValue(const QString &section, const QString &key, const QString &value);
    QStringList Keys(const QString &section) const;
    QList<Column> Columns(const QString &section) const { return tnm::Columns(m_ini, section); }
    // Replaces a section's keys by the columns, in their order.
    void WriteColumns(const QString &section, const QList<Column> &columns);
    void RemoveKey(const QString &section, const QString &key);
    void RemoveSection(const QString &section);
    bool HasSection(const QString &section) const;

    // Writes the file when something changed (never an unreadable one). False
    // when it could not be written.
    bool Save();
    bool Dirty() const { return m_dirty; }

private:
    QString m_path;
    IniFile m_ini;
    Status m_status = Status::Missing;
    QString m_problem;
    bool m_dirty = false;
};

// True when the bytes are not text (NUL or other control bytes that no INI
// file holds).
bool LooksBinary(const QByteArray &bytes);

}  // namespace tnm
