/*
 * Names, locates and reads a filter-row window's per-window INI settings file, and converts its
 * column entries. The name helpers feed SettingsPath, and AdoptOlderFile uses both to choose the
 * path a TnmFile is built with. TnmFile::Load must run before values are trusted: it sets the
 * status that decides whether Save may write. Every change goes through methods that set the dirty
 * flag, and Save writes only when that flag is set. The column helpers turn "caption,width" values
 * into Column lists and back, and share widths when the user picks fields.
 */
#include "grid/TnmFile.h"

#include "core/base/ProgramFolder.h"
#include "core/base/TurkishCase.h"

#include <QFile>
#include <QFileInfo>

namespace tnm {

namespace {

// Keeps letters, digits, blank, '-' and '_' and turns every other character into one '_'. "A/B"
// becomes "A_B", so the length is unchanged.
QString FileNamePart(const QString &raw)
{
    QString name;
    for (const QChar c : raw) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            name += c;
        else
            name += QLatin1Char('_');
    }
    return name;
}

// The component "FGeneric" serves several tables, so its caption tells them apart. Any other
// component is named by itself.
QString NameSource(const QString &componentName, const QString &caption)
{
    return componentName == QLatin1String("FGeneric") ? caption : componentName;
}

}  // namespace

QString SettingsName(const QString &componentName, const QString &caption)
{
    // Cut as the installation's files were named: no blank is trimmed, so a
    // caption "Müşteri Kartları" keeps the file "Müşteri .tnm".
    const QString name = FileNamePart(NameSource(componentName, caption).left(8));
    // Only the emptiness test trims. A name that is not blank is returned with its trailing
    // blanks, matching files already on disk.
    return name.trimmed().isEmpty() ? QStringLiteral("Form") : name;
}

QString OlderSettingsName(const QString &componentName, const QString &caption)
{
    const QString name = FileNamePart(NameSource(componentName, caption).trimmed()).trimmed();
    return name.isEmpty() ? QStringLiteral("Form") : name;
}

QString SettingsPath(const QString &name)
{
    return progfolder::ResolvePath(progfolder::EnsureFolder(QStringLiteral("Tnm")) + name + QStringLiteral(".tnm"));
}

Adoption AdoptOlderFile(const QString &componentName, const QString &caption)
{
    const QString name = SettingsName(componentName, caption);
    const QString older = OlderSettingsName(componentName, caption);
    Adoption a{SettingsPath(name), QString()};
    // An existing file under the 8-character name always wins, so the copy below runs at most once
    // per window. Equal names, such as a component name of at most 8 allowed characters, leave
    // nothing to adopt.
    if (older == name || QFileInfo::exists(a.path))
        return a;
    const QString from = SettingsPath(older);
    // With no older file the new path is used as it is, and the window writes it later.
    // QFile::copy does not overwrite, but the target was checked absent just above.
    if (!QFileInfo(from).isFile() || QFile::copy(from, a.path))
        return a;
    // Not copied (a folder that takes no new file, say): the older file stays
    // the window's file, so its settings are neither lost nor replaced by
    // defaults written under the new name.
    QFile::remove(a.path);
    a.problem = QStringLiteral("Eski form ayar dosyası yeni adına kopyalanamadı: ") + from + QStringLiteral(" → ") +
                a.path + QStringLiteral("\nPencere ayarlarını eski dosyadan okuyup ona yazıyor.");
    a.path = from;
    return a;
}

CaptionWidth SplitCaptionWidth(const QString &value)
{
    CaptionWidth cw;
    const qsizetype comma = value.indexOf(QLatin1Char(','));
    // Only the first comma splits. "Ad,Soyad,80" gives caption "Ad" and width text "Soyad,80",
    // which does not read as a number, so the width is 30. "120" alone gives an empty caption and
    // width 120.
    const QString width = comma < 0 ? value : value.mid(comma + 1);
    if (comma >= 0)
        cw.caption = value.left(comma);
    bool ok = false;
    const int w = width.trimmed().toInt(&ok);
    cw.width = ok ? w : 30;
    return cw;
}

QString CaptionWidthText(const QString &caption, int width)
{
    QString c = caption;
    // For example, caption "Ad, Soyad" with width 80 is written as "Ad  Soyad,80", which
    // SplitCaptionWidth reads back as that caption and 80.
    c.replace(QLatin1Char(','), QLatin1Char(' '));
    return c + QLatin1Char(',') + QString::number(width);
}

QList<Column> Columns(const IniFile &ini, const QString &section)
{
    QList<Column> out;
    // Keys come in the section's stored order, which is the column order of the grid.
    for (const QString &key : ini.keys(section)) {
        const CaptionWidth cw = SplitCaptionWidth(ini.value(section, key, QStringLiteral("Alan")));
        out.append(Column{key, cw.caption, cw.width});
    }
    return out;
}

QList<Column> ChosenColumns(const QList<Column> &current, const QStringList &chosen,
                            const std::function<QString(const QString &)> &label, int gridWidth, bool older)
{
    // Clamping n to 1 keeps the divisions below defined. With an empty `chosen` list the width
    // loop does not run anyway.
    const int n = qMax<int>(1, int(chosen.size()));
    QList<Column> out;
    for (const QString &field : chosen) {
        Column c;
        c.field = field;
        bool known = false;
        // Each chosen field is matched against the current columns with turkish::SameKey. The
        // first match supplies the caption.
        for (const Column &k : current)
            if (turkish::SameKey(k.field, field)) {
                c.caption = k.caption;
                known = true;
                break;
            }
        // The older window writes the field name as caption for every column. The newer one falls
        // back to `label`, or the field name when no label function is given.
        if (!known || older)
            c.caption = older ? field : (label ? label(field) : field);
        out << c;
    }
    int used = 0;
    for (int i = 0; i < out.size(); ++i) {
        // Example: gridWidth 800 and 3 columns. The newer window gives 761 / 3 = 253 twice, then
        // 800 - 506 - 45 = 249 for the last column. The older window gives 760 / 3 = 253 to all
        // three.
        int w = older ? (gridWidth - 40) / n : (gridWidth - 39) / n;
        if (!older && i == out.size() - 1)
            w = gridWidth - used - 45;
        w = qMax(30, w);
        out[i].width = w;
        used += w;
    }
    return out;
}

bool LooksBinary(const QByteArray &bytes)
{
    // Bytes 0x80 and above pass, so UTF-8 and Windows-1254 text are not taken for binary.
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Tab, line ends and the old end-of-file mark are text.
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != 0x1a)
            return true;
        if (b == 0x7f)
            return true;
    }
    return false;
}

// Nothing is read here; Load() must be called before Value or Save.
TnmFile::TnmFile(const QString &path) : m_path(path), m_ini(QString()) {}

TnmFile::Status TnmFile::Load()
{
    // Everything from a previous Load is reset, so Load can be called again on the same object.
    m_problem.clear();
    m_dirty = false;
    m_ini = IniFile(QString());
    QFile f(m_path);
    // A missing file gets an INI bound to its path, so the first Save creates it.
    if (m_path.isEmpty() || !f.exists()) {
        m_ini = IniFile(m_path);
        return m_status = Status::Missing;
    }
    QByteArray bytes;
    bool readable = f.open(QIODevice::ReadOnly);
    if (readable) {
        bytes = f.readAll();
        // readAll can return partial data on error, so a read error makes the file unreadable even
        // when bytes came back.
        readable = f.error() == QFileDevice::NoError;
        f.close();
    }
    if (!readable) {
        // Never written while it cannot be read: its settings are not lost.
        m_problem = QStringLiteral("Form ayar dosyası okunamadı: ") + m_path +
                    QStringLiteral("\nPencere varsayılan ayarlarla açıldı; dosya değiştirilmedi.");
        // The INI is left unbound to the path. Save also refuses on the Unreadable status, so the
        // file is never overwritten.
        m_ini = IniFile(QString());
        return m_status = Status::Unreadable;
    }
    if (LooksBinary(bytes)) {
        const QString aside = m_path + QStringLiteral(".bozuk");
        // QFile::rename does not replace an existing target, so an earlier ".bozuk" copy is
        // removed first.
        QFile::remove(aside);
        const bool kept = QFile::rename(m_path, aside);
        if (!kept)
            QFile::remove(m_path);
        m_problem = QStringLiteral("Form ayar dosyası bozuk: ") + m_path +
                    QStringLiteral("\nPencere varsayılan ayarlarla açıldı") +
                    (kept ? QStringLiteral("; bozuk dosya \"") + QFileInfo(aside).fileName() +
                                QStringLiteral("\" olarak saklandı.")
                          : QStringLiteral("."));
        // The damaged file is now moved or deleted, so the INI starts empty. The Damaged status
        // still lets Save write fresh defaults.
        m_ini = IniFile(m_path);
        return m_status = Status::Damaged;
    }
    m_ini = IniFile(m_path);
    // The bytes passed the binary test, but IniFile can still fail to parse them. That case is
    // treated like a failed read.
    if (m_ini.readFailed()) {
        m_problem = QStringLiteral("Form ayar dosyası okunamadı: ") + m_path +
                    QStringLiteral("\nPencere varsayılan ayarlarla açıldı; dosya değiştirilmedi.");
        return m_status = Status::Unreadable;
    }
    return m_status = Status::Read;
}

QString TnmFile::Value(const QString &section, const QString &key, const QString &def) const
{
    return m_ini.value(section, key, def);
}

QString TnmFile::ValueWritten(const QString &section, const QString &key, const QString &def)
{
    // An empty stored value counts as missing. A key written as "Width=" is replaced by `def` and
    // the file becomes dirty.
    const QString v = m_ini.value(section, key);
    if (!v.isEmpty())
        return v;
    SetValue(section, key, def);
    return def;
}

void TnmFile::SetValue(const QString &section, const QString &key, const QString &value)
{
    bool found = false;
    // `found` tells an absent key from one holding an empty value. Setting "" on a missing key
    // still creates it, while an equal value leaves the file clean.
    const QString old = m_ini.value(section, key, QString(), &found);
    if (found && old == value)
        return;
    m_ini.setValue(section, key, value);
    m_dirty = true;
}

QStringList TnmFile::Keys(const QString &section) const
{
    return m_ini.keys(section);
}

void TnmFile::WriteColumns(const QString &section, const QList<Column> &columns)
{
    // Removing the whole section first drops keys for columns no longer chosen, and re-adds the
    // rest in the new order.
    m_ini.removeSection(section);
    for (const Column &c : columns)
        m_ini.setValue(section, c.field, CaptionWidthText(c.caption, c.width));
    if (columns.isEmpty()) {
        // The section stays, empty.
        m_ini.setValue(section, QStringLiteral("-"), QString());
        m_ini.removeKey(section, QStringLiteral("-"));
    }
    // Always dirty, even when the columns written equal the old ones.
    m_dirty = true;
}

void TnmFile::RemoveKey(const QString &section, const QString &key)
{
    if (!m_ini.contains(section, key))
        return;
    m_ini.removeKey(section, key);
    m_dirty = true;
}

void TnmFile::RemoveSection(const QString &section)
{
    // The presence test goes through HasSection, so a name that differs only as turkish::SameKey
    // allows still counts as present.
    if (!HasSection(section))
        return;
    m_ini.removeSection(section);
    m_dirty = true;
}

bool TnmFile::HasSection(const QString &section) const
{
    for (const QString &s : m_ini.sections())
        if (turkish::SameKey(s, section))
            return true;
    return false;
}

bool TnmFile::Save()
{
    // With nothing changed this returns true without touching the disk, even for an unreadable
    // file.
    if (!m_dirty)
        return true;
    if (m_status == Status::Unreadable)
        return false;
    if (!m_ini.save())
        return false;
    m_dirty = false;
    // After a successful write the file exists, so Exists() turns true and a later Save may write
    // again.
    m_status = Status::Read;
    return true;
}

}  // namespace tnm
