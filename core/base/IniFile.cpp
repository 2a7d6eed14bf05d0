/*
 * Holds an INI file in memory as a preamble of entries before the first section, followed by the
 * sections with their entries. Comment, blank and key-less lines are kept as raw entries, so a
 * save writes them back in place. The constructor loads the file; the lookup, set and remove
 * methods work on memory and match section and key names case-blind by Turkish rules. save
 * rewrites the whole file in UTF-8 with CRLF line ends through QSaveFile. The static Read, Write
 * and AppendEntry each open one file; Write and AppendEntry change it and save, and only
 * AppendEntry holds a lock file while doing so.
 */
#include "core/base/IniFile.h"

#include "core/base/TextCodec.h"
#include "core/base/TurkishCase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

IniFile::IniFile(const QString &path) : m_path(path)
{
    load();
}

bool IniFile::load()
{
    m_sections.clear();
    m_preamble.clear();
    m_readFailed = false;
    QFile f(m_path);
    // A missing file is not an error: contents start empty and a save creates it.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        // m_readFailed makes save refuse, so a file that could not be read is never overwritten
        // with empty contents.
        m_readFailed = true;
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        m_readFailed = true;
        return false;
    }
    parse(textcodec::DecodeLegacyText(bytes));
    return true;
}

void IniFile::parse(const QString &text)
{
    m_sections.clear();
    m_preamble.clear();
    Section *cur = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // The empty piece after the final newline is not a line. Keeping it would add one blank
        // line at every load and save, since render ends every entry with CRLF.
        if (i == lines.size() - 1 && line.isEmpty())
            break;
        const QString t = line.trimmed();
        // The header is recognized on trimmed text, but the name inside the brackets is kept as
        // written: "[ A ]" names " A ".
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            const QString name = t.mid(1, t.size() - 2);
            // A repeated header continues the first section of that name.
            cur = findSection(name);
            if (!cur) {
                m_sections.push_back(Section{name, {}});
                cur = &m_sections.back();
            }
            continue;
        }
        Entry e;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Blank lines, ';' lines and lines with no '=' are kept verbatim, untrimmed.
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || eq < 0) {
            e.raw = true;
            e.value = line;
        } else {
            e.key = line.left(eq).trimmed();
            e.value = line.mid(eq + 1).trimmed();
        }
        if (cur) {
            // A repeated key keeps its first place and takes the first value, as the
            // old file functions read the first occurrence.
            if (!e.raw) {
                bool dup = false;
                for (const Entry &x : cur->entries)
                    if (!x.raw && turkish::SameKey(x.key, e.key)) {
                        dup = true;
                        break;
                    }
                if (dup)
                    continue;
            }
            cur->entries.push_back(e);
        } else {
            // Lines before any header go to the preamble, which is written first.
            m_preamble.push_back(e);
        }
    }
}

QString IniFile::render() const
{
    QString out;
    for (const Entry &e : m_preamble)
        out += (e.raw ? e.value : e.key + QLatin1Char('=') + e.value) + QLatin1String("\r\n");
    for (const Section &s : m_sections) {
        out += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        for (const Entry &e : s.entries)
            out += (e.raw ? e.value : e.key + QLatin1Char('=') + e.value) + QLatin1String("\r\n");
    }
    return out;
}

bool IniFile::save() const
{
    if (m_readFailed)
        return false;
    const QFileInfo fi(m_path);
    // Missing parent folders are created first.
    QDir().mkpath(fi.absolutePath());
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (m_ownerOnly)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(render().toUtf8());
    // commit replaces the file only when everything was written; on failure the old file stays.
    return f.commit();
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    for (Section &s : m_sections)
        if (turkish::SameKey(s.name, name))
            return &s;
    return nullptr;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections)
        if (turkish::SameKey(s.name, name))
            return &s;
    return nullptr;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    bool found = false;
    // The found flag is used rather than the value, so a key with an empty value still counts.
    value(section, key, QString(), &found);
    return found;
}

QString IniFile::value(const QString &section, const QString &key, const QString &def, bool *found) const
{
    if (found)
        *found = false;
    const Section *s = findSection(section);
    if (!s)
        return def;
    for (const Entry &e : s->entries)
        if (!e.raw && turkish::SameKey(e.key, key)) {
            if (found)
                *found = true;
            return e.value;
        }
    return def;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Section *s = findSection(section);
    if (!s) {
        m_sections.push_back(Section{section, {}});
        s = &m_sections.back();
    }
    for (Entry &e : s->entries)
        if (!e.raw && turkish::SameKey(e.key, key)) {
            e.value = value;
            return;
        }
    // New keys go after the last key of the section, before trailing blank lines.
    auto pos = s->entries.end();
    // For entries a=1, b=2 and two blank lines, pos moves back over the blanks and the new key
    // lands after b. A non-empty raw line, such as a comment, stops the walk.
    while (pos != s->entries.begin() && std::prev(pos)->raw && std::prev(pos)->value.trimmed().isEmpty())
        --pos;
    Entry e;
    e.key = key;
    e.value = value;
    s->entries.insert(pos, e);
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    for (auto it = s->entries.begin(); it != s->entries.end(); ++it)
        if (!it->raw && turkish::SameKey(it->key, key)) {
            // parse and setValue keep at most one entry per key, so removing the first match
            // removes the key.
            s->entries.erase(it);
            return;
        }
}

void IniFile::removeSection(const QString &section)
{
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it)
        if (turkish::SameKey(it->name, section)) {
            m_sections.erase(it);
            return;
        }
}

QStringList IniFile::sections() const
{
    QStringList r;
    for (const Section &s : m_sections)
        r << s.name;
    return r;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList r;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (!e.raw)
                r << e.key;
    return r;
}

QString IniFile::Read(const QString &path, const QString &section, const QString &key, const QString &def,
                      bool *found)
{
    // A missing file gives def with found false.
    IniFile ini(path);
    return ini.value(section, key, def, found);
}

bool IniFile::Write(const QString &path, const QString &section, const QString &key, const QString &value,
                    bool ownerOnly)
{
    IniFile ini(path);
    // The owner-only permissions are applied by this save.
    ini.setOwnerOnly(ownerOnly);
    ini.setValue(section, key, value);
    return ini.save();
}

bool IniFile::AppendEntry(const QString &path, const QString &section, const QString &key, const QString &value,
                          QString *usedKey)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Read, add and write under the lock, so two writers never both add to the
    // same old contents. A lock that cannot be had (a folder without write
    // rights, a writer that hangs) does not stop the entry. The wait is longer
    // than the stale time: busy writers on a loaded machine keep a waiter out
    // for seconds (it polls ever more slowly), and writing unlocked then would
    // lose their entries; a hung writer's lock turns stale and is taken.
    constexpr int staleMs = 30000;
    QLockFile lock(path + QStringLiteral(".lck"));
    lock.setStaleLockTime(staleMs);
    // The wait, 35 seconds, outlasts the 30-second stale time, so a hung writer's lock is taken
    // over rather than waited out.
    const bool locked = lock.tryLock(staleMs + 5000);
    // The file is loaded only after the lock attempt, so it holds what the previous writer saved.
    IniFile ini(path);
    QString k = key;
    // If "Not" and "Not (2)" exist, the entry goes in as "Not (3)". Matching is case-blind, so
    // "not (2)" blocks as well.
    for (int n = 2; ini.contains(section, k); ++n)
        k = key + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    ini.setValue(section, k, value);
    const bool ok = ini.save();
    // The entry has been saved whether or not the lock was had; only a held lock is released.
    if (locked)
        lock.unlock();
    if (usedKey)
        *usedKey = k;
    return ok;
}
