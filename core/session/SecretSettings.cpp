/*
 * Classifies CONFIG settings as checked passwords, passwords sent to a peer, or ordinary ones, and
 * decides what a write stores. KindOf compares folded section and key names against fixed lists
 * and against a mutex-guarded set that AddOperationName grows at run time. IsSecret and
 * StoredValue build on KindOf together with the password-hash test. A name added at run time is
 * recognised only by calls made after it was added.
 */
#include "core/session/SecretSettings.h"

#include "core/session/AuditLog.h"
#include "core/session/Passwords.h"

#include <QMutex>
#include <QSet>
#include <QStringList>

namespace secretsettings {

namespace {

// Names compared without regard to letter case (Turkish letters included).
QString Folded(const QString &text)
{
    // Upper-casing turns "i" into "I", but "İ" stays dotted, so it is mapped to plain "I": "İade
    // İşlemi" and "iade işlemi" both fold to "IADE IŞLEMI".
    QString t = text.trimmed().toUpper();
    t.replace(QChar(0x0130), QLatin1Char('I'));   // İ
    return t;
}

const QString kSystemSection = QStringLiteral("Sistem");

// The operation passwords of section "Sistem" and the system password. Names
// that say "Şifre" are caught by their name as well.
const QStringList &OperationNames()
{
    static const QStringList names = {
        QStringLiteral("Sistem Şifresi"),          QStringLiteral("Z Raporu Şifresi"),
        QStringLiteral("Eski Z Raporları Şifresi"), QStringLiteral("Adisyon Arşiv Detay"),
        QStringLiteral("Adisyon Arşivi"),          QStringLiteral("Adisyon Satir Azalt"),
        QStringLiteral("Adisyon Satir Iade"),      QStringLiteral("Adisyon Satir Ikram"),
        QStringLiteral("Adisyon Satir Sil"),       QStringLiteral("Ek Filitre Şifresi"),
        QStringLiteral("Fiyat Degistir Yetkisi"),  QStringLiteral("FR Rapor Tasarım"),
        QStringLiteral("Genel X Raporuna Giriş"),  QStringLiteral("İade İşlemi"),
        QStringLiteral("Liste Çıktı Tasarımı"),    QStringLiteral("Log Tablosu"),
        QStringLiteral("Rapor Tasarıma Giriş Şifresi"), QStringLiteral("Raporlama Şifresi"),
        QStringLiteral("Salon Masa Garson"),       QStringLiteral("Urun Fiyat"),
        QStringLiteral("Urun Kart ve Grup"),       QStringLiteral("Direk Satış İndirim"),
    };
    return names;
}

// The X report passwords are keys of the program's own section.
const QStringList &XReportKeys()
{
    static const QStringList keys = {QStringLiteral("X Raporu"), QStringLiteral("X Raporu Sadece Fişliler")};
    return keys;
}

struct SentKey {
    const char *section;
    const char *key;
};
// Passwords the program hands to a peer.
constexpr SentKey kSent[] = {
    {"X Raporu", "Smtp Server Password"},
    {"SMS", "SMS Şifre"},
    {"ftp params", "password"},
    {"ftp params", "setup password"},
};

// The names added at run time; the mutex guards every read and insert of the set.
struct Added {
    QMutex mutex;
    QSet<QString> names;
};
Added &AddedNames()
{
    // Built on first use and shared by every caller.
    static Added added;
    return added;
}

bool Listed(const QStringList &names, const QString &folded)
{
    for (const QString &n : names)
        if (Folded(n) == folded)
            return true;
    return false;
}

}  // namespace

Kind KindOf(const QString &section, const QString &key)
{
    const QString s = Folded(section), k = Folded(key);
    // Sent keys are matched first and only as the section and key pairs listed, so they stay
    // readable rather than hashed.
    for (const SentKey &e : kSent)
        if (s == Folded(QString::fromUtf8(e.section)) && k == Folded(QString::fromUtf8(e.key)))
            return Kind::Sent;
    // X report keys count as checked in any section, because this test comes before the section
    // check.
    if (Listed(XReportKeys(), k))
        return Kind::Checked;
    // Operation names, password-named fields and names added at run time count only inside section
    // "Sistem".
    if (s != Folded(kSystemSection))
        return Kind::None;
    if (Listed(OperationNames(), k) || audit::IsPasswordField(k))
        return Kind::Checked;
    Added &added = AddedNames();
    QMutexLocker lock(&added.mutex);
    return added.names.contains(k) ? Kind::Checked : Kind::None;
}

bool IsSecret(const QString &section, const QString &key, const QString &value)
{
    return KindOf(section, key) != Kind::None || IsPasswordHash(value);
}

QString StoredValue(const QString &section, const QString &key, const QString &value, const QString &previous)
{
    // An empty value means no password, and a value that is already a hash is never hashed twice.
    if (value.isEmpty() || IsPasswordHash(value))
        return value;
    // A hashed previous value keeps an unlisted key hashed, so an operation password named by no
    // list stays hashed across rewrites.
    if (KindOf(section, key) != Kind::Checked && !IsPasswordHash(previous))
        return value;
    return HashPassword(value);
}

void AddOperationName(const QString &name)
{
    const QString k = Folded(name);
    // A blank name would fold to an empty string, so it is ignored.
    if (k.isEmpty())
        return;
    Added &added = AddedNames();
    QMutexLocker lock(&added.mutex);
    added.names.insert(k);
}

}  // namespace secretsettings
