/*
 * Hashes passwords with PBKDF2-HMAC-SHA256 into the text "pbkdf2-sha256$<iterations>$<salt>$<key>"
 * and checks a plain password against such a text or against an older clear-text value.
 * HashPassword writes the form that IsPasswordHash recognises and VerifyPassword splits. Both
 * paths finish in SameBytes, which compares the whole value.
 */
#include "core/session/Passwords.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {
const char kPrefix[] = "pbkdf2-sha256$";

QByteArray Derive(const QString &plain, const QByteArray &salt, int iterations)
{
    // The derived key is always 32 bytes, the size of one SHA-256 output.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, plain.toUtf8(), salt, iterations, 32);
}

bool SameBytes(const QByteArray &a, const QByteArray &b)
{
    // Different lengths return at once; equal lengths are OR-ed together over every byte, so a
    // match is only known after the last byte.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}  // namespace

bool IsPasswordHash(const QString &stored)
{
    // The prefix holds one '$', so exactly three means four parts. Base64 never contains '$', so a
    // hash written here always passes.
    return stored.startsWith(QLatin1String(kPrefix)) && stored.count(QLatin1Char('$')) == 3;
}

QString HashPassword(const QString &plain)
{
    QByteArray salt(16, Qt::Uninitialized);
    // The 16 salt bytes are filled as four 32-bit words from the system generator.
    QRandomGenerator::system()->generate(reinterpret_cast<quint32 *>(salt.data()),
                                         reinterpret_cast<quint32 *>(salt.data() + salt.size()));
    // New hashes always use the lowest accepted count, so they verify under any count up to
    // kMostHashIterations.
    const QByteArray key = Derive(plain, salt, kLeastHashIterations);
    return QLatin1String(kPrefix) + QString::number(kLeastHashIterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

bool VerifyPassword(const QString &plain, const QString &stored, bool *wasClear)
{
    if (wasClear)
        *wasClear = false;
    if (!IsPasswordHash(stored)) {
        if (wasClear)
            *wasClear = true;
        // A clear-text entry matches only when its UTF-8 bytes equal the typed password's bytes
        // exactly.
        return SameBytes(plain.toUtf8(), stored.toUtf8());
    }
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool number = false;
    // The count sits between the first and second '$'; text that is not a number sets `number`
    // false.
    const int iterations = parts.at(1).toInt(&number);
    if (!number || iterations < kLeastHashIterations || iterations > kMostHashIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts.at(3).toLatin1());
    // A stored key that does not decode to 32 bytes fails in SameBytes on length.
    return SameBytes(Derive(plain, salt, iterations), key);
}
