// The settings catalogue: every setting the program reads, with its section,
// key, default and kind, in one table (SettingsCatalogue.inc).
//
// The table is to the settings what the schema catalogue is to the tables: a
// reader takes the default from it, the settings editor lists every setting it
// names (stored or not) with its default, and a test holds every reader that
// still names a setting by its texts to the table. A setting is stored as a
// CONFIG row (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR); reading one never
// writes: a setting without a row has its default.
//
// A row named in the table gives a typed handle, read with ReadSetting:
//
//     if (ReadSetting(settings::AyniUrunleriTekSatirdaBirlestir)) ...
//
// The handles keep the stored keys' own words, as the old setting names tie
// the code to what the users set.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace settings {

enum class Type {
    Text,    // any text (a printer, an account code, a statement)
    Number,  // a whole number as text ("13")
    Bool,    // a switch: on when the text is "1"
    Time     // a time of day ("08:00", "23:59:00")
};

enum class Scope {
    Shared,  // one value for every workstation
    Station  // one value per workstation: stored under "<computer>-<section>"
};

// One row of the catalogue. A "*" in a section or key stands for a part the
// reader puts in (a department code, a currency, a device); such a row
// documents a family of settings, and the editor lists none of them.
struct Entry {
    QStringView section;
    QStringView key;
    QStringView def;
    Type type;
    Scope scope;

    bool IsPattern() const;
    // The stored section: with the workstation's prefix for Scope::Station.
    QString StoredSection() const;
};

// A typed handle of a catalogue row.
template <Type T>
struct Setting {
    Entry entry;
};
using BoolSetting = Setting<Type::Bool>;
using TextSetting = Setting<Type::Text>;
using NumberSetting = Setting<Type::Number>;
using TimeSetting = Setting<Type::Time>;

#define ZIVO_SETTING(name, type, scope, section, key, def) \
    inline constexpr Setting<Type::type> name{{section, key, def, Type::type, Scope::scope}};
#define ZIVO_SETTING_ROW(type, scope, section, key, def)
#include "core/session/SettingsCatalogue.inc"
#undef ZIVO_SETTING
#undef ZIVO_SETTING_ROW

// Every row of the catalogue, in the table's order.
const std::vector<Entry> &Catalogue();

// The row of a setting as its reader names it (the section without the
// workstation's prefix for Scope::Station): the row of that very section and
// key, else the first pattern row that matches; nullptr when the catalogue
// does not know it. Letter case counts, as it does for the stored keys.
const Entry *Find(Scope scope, const QString &section, const QString &key);

// The section and key of a CONFIG row as stored, for the row that describes
// it: a section "<computer>-..." of this workstation finds a Scope::Station row.
const Entry *FindStored(const QString &storedSection, const QString &key);

// The property of a data set on CONFIG (the settings editor's list) that lists
// the catalogue's settings without a row after the stored ones, with their
// defaults; its value is the start of the sections to list (empty: all).
// Saving such a row stores it.
inline constexpr char kListUnstoredProperty[] = "zivoListUnstoredSettings";

}  // namespace settings

// The stored text of a setting, its default when it has no row.
QString SettingText(const settings::Entry &entry);
template <settings::Type T>
QString SettingText(const settings::Setting<T> &setting)
{
    return SettingText(setting.entry);
}

// A shared setting whose section or key is made when it is read (a member of
// a family: "<currency> Kuru"): its stored text, else the default of its
// catalogue row (empty when the catalogue has none).
QString CatalogueSettingText(const QString &section, const QString &key);

// A switch: on when its text, spaces around it aside, is "1".
bool ReadSetting(const settings::BoolSetting &setting);
QString ReadSetting(const settings::TextSetting &setting);

// The value of a setting's row, on the main connection, past the cache; false
// when it has no row (it has its default) or the row cannot be read.
bool StoredSettingValue(const QString &section, const QString &key, QString *value);
