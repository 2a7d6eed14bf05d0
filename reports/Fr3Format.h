// How report designs write values: the display formats of memos ("%2.2f",
// "#,##0.00", "HH:MM", "dd.mm.yyyy"), and the text of a value without a format.
//
// Numbers are written with "," before the decimals and "." between thousands
// (the Turkish settings the designs were made with) and rounded half away from
// zero on their decimal digits (ReportNumber.h). Formats:
//
//   numeric, with "%": Format specifiers "%[-][width][.prec]d|u|f|n|m|g|e|x|s",
//                      text around them kept ("%2.2f TL" -> "12,50 TL");
//   numeric, without:  FormatFloat pictures: "0" and "#" digits, "," for
//                      thousands, "." for decimals, "pos;neg;zero" sections;
//   date-time:         FormatDateTime pictures: d dd ddd dddd ddddd m mm mmm mmmm
//                      yy yyyy h hh n nn s ss z zzz t tt am/pm, "m" after "h"
//                      means minutes, "/" and ":" the separators, quoted text;
//   boolean:           "no text,yes text" ("Hayır,Evet").
#pragma once

#include "reports/Fr3Design.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace fr3 {

// The text of a value without a format: numbers with "," before decimals and
// up to 15 significant digits, dates "dd.mm.yyyy", times "hh:nn:ss", a
// date-time with a time of day both, True/False, null empty.
QString ValueText(const QVariant &value);

// A value written by a display format; a value the format does not fit (a
// text under a numeric format that is not a number) is written as ValueText.
QString FormatValue(const QVariant &value, FormatKind kind, const QString &format);

// True for numbers that are zero (HideZeros).
bool IsZeroNumber(const QVariant &value);

// A value as a number; false when it is none (null counts as 0).
bool ToNumber(const QVariant &value, double *out);
// A value as a date-time; false when it is none.
bool ToDateTime(const QVariant &value, QDateTime *out);

QString DelphiFormat(const QString &format, const QVariant &value);
QString DelphiFormatFloat(const QString &format, double value);
QString DelphiFormatDateTime(const QString &format, const QDateTime &value);

}  // namespace fr3
