// Text conversions between the program's UTF-8 and the code pages of older
// files and of raw printers.
#pragma once

#include <QByteArray>
#include <QString>

namespace textcodec {

// True when the bytes are valid UTF-8.
bool IsValidUtf8(const QByteArray &bytes);

// Text files of older installations: UTF-8 when valid, otherwise Windows-1254.
QString DecodeLegacyText(const QByteArray &bytes);

// Converts text to the given code page ("CP857", "CP1254", ...) through iconv.
// Characters the code page cannot hold become '?'. Empty code page: UTF-8.
QByteArray Encode(const QString &text, const QString &codePage);

// Converts bytes of the given code page to text through iconv.
QString Decode(const QByteArray &bytes, const QString &codePage);

}  // namespace textcodec
