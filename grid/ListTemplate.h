// The text templates that a filter-row window writes for itself when they are
// missing: the list template (a list of the grid's columns under a header of
// the firm, the date, the time and the user) and the record template (one line
// per field). The text engine (reports/TextTemplate.h) fills them.
//
// List template, lines in order: an empty line; three header lines of 105
// characters (" Rivuvez Bilisim" up to column 87 and "Tarih : [BUGUN   ]";
// " [UNVAN1" up to column 85, "]", a blank and "Saat  : [>BUSAAT ]"; the same
// with "[UNVAN2" and "Yetki.: [PYETKILI]"); a blank and the title; an empty
// line; then the caption line, the dash line and the body line, a piece per
// column: w = the column's width div 8, at least the slot's length + 2 (10
// for a date slot "TARIH"); the caption cut or padded to w, w dashes, and
// "[" + slot padded to w - 2 + "]"; each line a blank and the pieces joined by
// blanks, the body line enclosed in "{" and "}" instead of its first blank.
// A number column's slot is its field name after ">" (after "|" when texts
// are translated), so the engine writes it as a number.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace listtemplate {

struct Column {
    QString field;
    QString title;
    int width = 0;          // pixels
    bool number = false;    // a number field of the data set
};

struct Header {
    QString company = QStringLiteral("Rivuvez Bilisim");
    bool english = false;   // "Date", "Time", "User" instead of "Tarih", "Saat", "Yetki."
    bool pipeNumbers = false;  // number slots marked "|" rather than ">"
};

QStringList ListLines(const QList<Column> &columns, const QString &title, const Header &header);
// One line per field: the name padded to 20, " : [", the name, "]".
QStringList RecordLines(const QStringList &fields);

// Writes the lines (UTF-8, CRLF line ends) when no file is there yet; a
// template that exists is never replaced. False when it could not be written.
bool WriteIfMissing(const QString &path, const QStringList &lines, bool *written = nullptr);
// Writes the lines over whatever is there ("Liste Çıktısını Otomaik Dizayn Et").
bool Write(const QString &path, const QStringList &lines);

}  // namespace listtemplate
