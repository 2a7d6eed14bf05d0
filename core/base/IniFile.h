// INI files as the old program kept them ("Database.Ini", "Date.Ini", ".Tnm",
// "ErrorLog.Txt", the action logs).
//
// Sections and keys keep the order and spelling they were written with; look-ups
// ignore letter case with the Turkish rules ("VERİ TABANI DOSYASI" is the key
// "Veri Tabanı Dosyası"). Files are read as UTF-8, or as Windows-1254 when they
// are not valid UTF-8, and written as UTF-8.
//
// A file that exists but cannot be read is never overwritten: save() refuses,
// so a write can never replace its settings with a few defaults.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString &path);

    const QString &path() const { return m_path; }

    // Reads the file; a missing file gives an empty INI and true. False when the
    // file exists but cannot be read (readFailed() is then true).
    bool load();
    bool readFailed() const { return m_readFailed; }
    // Writes the whole file atomically (temporary file, then rename). Refused
    // (false) after a load that failed.
    bool save() const;

    // Files holding secrets are written readable by their owner only.
    void setOwnerOnly(bool on) { m_ownerOnly = on; }

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &def = QString(),
                  bool *found = nullptr) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);

    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Parses and renders INI text (exposed for tests and for files kept elsewhere).
    void parse(const QString &text);
    QString render() const;

    // One read or one write of a single value, as the old file functions did.
    static QString Read(const QString &path, const QString &section, const QString &key,
                        const QString &def, bool *found = nullptr);
    static bool Write(const QString &path, const QString &section, const QString &key,
                      const QString &value, bool ownerOnly = false);

    // Adds one entry to a log kept as an INI file (the error log, the action
    // logs): under `key` when the section does not hold it yet, else under
    // key + " (2)", " (3)" ..., so an entry never replaces another one. Writers
    // of the same file, in this process or in others, take turns through a lock
    // file beside it. `usedKey` gets the key written.
    static bool AppendEntry(const QString &path, const QString &section, const QString &key,
                            const QString &value, QString *usedKey = nullptr);

private:
    struct Entry {
        QString key;     // empty for a comment or blank line kept as it stands
        QString value;   // the value, or the raw line for comments
        bool raw = false;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    Section *findSection(const QString &name);
    const Section *findSection(const QString &name) const;

    QString m_path;
    std::vector<Section> m_sections;
    std::vector<Entry> m_preamble;  // lines before the first section
    bool m_ownerOnly = false;
    bool m_readFailed = false;
};
