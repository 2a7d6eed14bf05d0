/*
 * Builds one lookup index, on first use, over the rows that SettingsCatalogue.inc expands to. Rows
 * without a "*" go into a hash keyed by scope, section and key. Rows with a "*" are kept in table
 * order, each with a pair of anchored regular expressions. Find tries the hash first and then the
 * patterns. FindStored removes this workstation's prefix to try a Station row before a Shared one,
 * and the readers pass a row's default to the config readers.
 */
#include "core/session/SettingsCatalogue.h"

#include "core/session/TFSDM.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace settings {

namespace {

// Both macro kinds expand to the same Entry, so named handles and unnamed rows share one array in
// the table's order.
const Entry kRows[] = {
#define ZIVO_SETTING(name, type, scope, section, key, def) {section, key, def, Type::type, Scope::scope},
#define ZIVO_SETTING_ROW(type, scope, section, key, def) {section, key, def, Type::type, Scope::scope},
#include "core/session/SettingsCatalogue.inc"
#undef ZIVO_SETTING
#undef ZIVO_SETTING_ROW
};

QString LookupName(Scope scope, QStringView section, QStringView key)
{
    // The scope is a single digit and a NUL separates section from key, so "AB"+"C" and "A"+"BC"
    // stay distinct: Shared, "Kasa", "Yazici" gives "0Kasa\0Yazici".
    QString name = QString::number(int(scope));
    name.append(section).append(QChar(0)).append(key);
    return name;
}

// A "*" stands for one or more characters of any kind.
QRegularExpression PatternOf(QStringView text)
{
    QString re;
    // "Dept*Kuru" splits into "Dept" and "Kuru", escaped and joined by ".+"; anchoring makes the
    // whole text match, so each star needs at least one character.
    const auto parts = text.split(u'*');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            re += QStringLiteral(".+");
        re += QRegularExpression::escape(parts.at(i));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(re));
}

struct Index {
    std::vector<Entry> rows;
    QHash<QString, int> exact;
    struct Pattern {
        int row;
        QRegularExpression section, key;
    };
    std::vector<Pattern> patterns;

    Index() : rows(std::begin(kRows), std::end(kRows))
    {
        // Patterns keep their row number so Find returns a pointer into rows, which never changes
        // after construction.
        for (int i = 0; i < int(rows.size()); ++i) {
            const Entry &e = rows[size_t(i)];
            if (e.IsPattern())
                patterns.push_back({i, PatternOf(e.section), PatternOf(e.key)});
            else
                exact.insert(LookupName(e.scope, e.section, e.key), i);  // the first row of a name wins
        }
    }
};

const Index &TheIndex()
{
    // A function-local static is built once, with thread-safe initialisation.
    static const Index index;
    return index;
}

}  // namespace

bool Entry::IsPattern() const
{
    return section.contains(u'*') || key.contains(u'*');
}

QString Entry::StoredSection() const
{
    return scope == Scope::Station ? CoreValues.ComputerName + QLatin1Char('-') + section.toString() : section.toString();
}

const std::vector<Entry> &Catalogue()
{
    return TheIndex().rows;
}

const Entry *Find(Scope scope, const QString &section, const QString &key)
{
    const Index &index = TheIndex();
    const auto it = index.exact.constFind(LookupName(scope, section, key));
    if (it != index.exact.constEnd())
        return &index.rows[size_t(it.value())];
    // Reached only when no exact row matches; the first matching pattern row in table order wins.
    for (const Index::Pattern &p : index.patterns) {
        const Entry &e = index.rows[size_t(p.row)];
        if (e.scope == scope && p.section.match(section).hasMatch() && p.key.match(key).hasMatch())
            return &e;
    }
    return nullptr;
}

const Entry *FindStored(const QString &storedSection, const QString &key)
{
    const QString prefix = CoreValues.ComputerName + QLatin1Char('-');
    // Without the emptiness check the prefix would be "-", which would wrongly claim sections
    // starting with a dash.
    if (!CoreValues.ComputerName.isEmpty() && storedSection.startsWith(prefix)) {
        if (const Entry *e = Find(Scope::Station, storedSection.mid(prefix.size()), key))
            return e;
    }
    // A section that only looks like this workstation's prefix, with no Station row behind it,
    // still resolves as Shared.
    return Find(Scope::Shared, storedSection, key);
}

}  // namespace settings

QString SettingText(const settings::Entry &entry)
{
    const QString def = entry.def.toString();
    if (entry.scope == settings::Scope::Station)
        return ReadStationConfig(entry.section.toString(), entry.key.toString(), def);
    return ReadConfig(entry.section.toString(), entry.key.toString(), def);
}

QString CatalogueSettingText(const QString &section, const QString &key)
{
    const settings::Entry *entry = settings::Find(settings::Scope::Shared, section, key);
    return ReadConfig(section, key, entry ? entry->def.toString() : QString());
}

bool ReadSetting(const settings::BoolSetting &setting)
{
    // Spaces are trimmed, so " 1 " is on, while "true" or "2" is off.
    return SettingText(setting.entry).trimmed() == QLatin1String("1");
}

QString ReadSetting(const settings::TextSetting &setting)
{
    return SettingText(setting.entry);
}

bool StoredSettingValue(const QString &section, const QString &key, QString *value)
{
    if (!FSDM || !FSDM->DB)
        return false;
    QString err;
    // Only the first matching row for this program's name is read.
    auto q = FSDM->DB->Run(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME=? AND SECTIONSTR=? AND KEYNAME=?"), &err,
                           {CoreValues.ProgramName, section, key});
    if (!q || !q->next())
        return false;
    if (value)
        *value = q->value(0).toString();
    return true;
}
