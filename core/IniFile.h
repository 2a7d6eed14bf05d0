// INI files as the old program kept them ("Database.Ini", "Date.Ini", ".Tnm",
// "ErrorLog.Txt", the action logs).
//
// Sections and keys keep the order and spelling they were written with; look-ups
// ignore letter case as the old file functions did. Files are read as UTF-8, or
// as Windows-1254 when they are not valid UTF-8, and written as UTF-8.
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

    // Reads the file; a missing file gives an empty INI and true.
    bool load();
    // Writes the whole file atomically (temporary file, then rename).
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
};
