/*
 * Converts text between UTF-8 and other code pages. Qt's decoder checks UTF-8, and every other
 * code page goes through one iconv loop that grows its output buffer and writes '?' for each input
 * character it cannot convert. Encode and Decode pass UTF-8 or an empty code page straight
 * through. A code page iconv cannot open yields an empty result.
 */
#include "core/base/TextCodec.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace textcodec {

bool IsValidUtf8(const QByteArray &bytes)
{
    // Stateless: a sequence cut off at the end of the bytes counts as an error rather than waiting
    // for more input.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(bytes);
    return !dec.hasError();
}

namespace {

QByteArray IconvConvert(const QByteArray &in, const char *to, const char *from, bool translit)
{
    QByteArray target(to);
    if (translit)
        target += "//TRANSLIT";
    iconv_t cd = iconv_open(target.constData(), from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QByteArray();
    QByteArray out;
    // A first guess at the output size; an E2BIG error below doubles the buffer and keeps what was
    // already written.
    out.resize(in.size() * 4 + 16);
    char *inp = const_cast<char *>(in.constData());
    size_t inLeft = size_t(in.size());
    char *outp = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        if (r != size_t(-1))
            break;
        if (errno == E2BIG) {
            const qsizetype used = outp - out.data();
            out.resize(out.size() * 2);
            outp = out.data() + used;
            outLeft = size_t(out.size() - used);
            continue;
        }
        // Unconvertible or invalid input: write '?' and skip one input character.
        if (outLeft == 0) {
            const qsizetype used = outp - out.data();
            out.resize(out.size() * 2);
            outp = out.data() + used;
            outLeft = size_t(out.size() - used);
        }
        *outp++ = '?';
        --outLeft;
        // Skip one UTF-8 sequence when converting from UTF-8, else one byte.
        size_t skip = 1;
        // The lead byte gives the length of the bad sequence: 0xC3 skips 2 bytes, 0xE2 skips 3 and
        // 0xF0 skips 4. The skip never passes the end of the input.
        if (qstrcmp(from, "UTF-8") == 0) {
            unsigned char c = static_cast<unsigned char>(*inp);
            if (c >= 0xF0) skip = 4;
            else if (c >= 0xE0) skip = 3;
            else if (c >= 0xC0) skip = 2;
            if (skip > inLeft) skip = inLeft;
        }
        inp += skip;
        inLeft -= skip;
    }
    iconv_close(cd);
    out.resize(outp - out.data());
    return out;
}

}  // namespace

QString DecodeLegacyText(const QByteArray &bytes)
{
    if (IsValidUtf8(bytes)) {
        QString s = QString::fromUtf8(bytes);
        // A leading byte order mark is dropped, so it never reaches the caller's text.
        if (s.startsWith(QChar(0xFEFF)))
            s.remove(0, 1);
        return s;
    }
    return Decode(bytes, QStringLiteral("CP1254"));
}

QByteArray Encode(const QString &text, const QString &codePage)
{
    if (codePage.isEmpty() || codePage.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return text.toUtf8();
    return IconvConvert(text.toUtf8(), codePage.toLatin1().constData(), "UTF-8", false);
}

QString Decode(const QByteArray &bytes, const QString &codePage)
{
    if (codePage.isEmpty() || codePage.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return QString::fromUtf8(bytes);
    return QString::fromUtf8(IconvConvert(bytes, "UTF-8", codePage.toLatin1().constData(), false));
}

}  // namespace textcodec
