// The audit trail: rows of LOG written for every insert, change and delete
// made through a data set on a connection that carries a user code.
//
// Passwords never reach an audit row: a field whose name says it holds a
// password is left out of the listing and masked in the change summary.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

class TRivuvezDB;

namespace audit {

// True for SIFRE, SIFRESI, GSIFRE, PASSWORD, ... (any name that says password).
bool IsPasswordField(const QString &fieldName);

// What a password shows in a change summary.
QString MaskedValue();

// The start of a listing line: the name padded with blanks to 12 characters and ":".
QString ListingName(const QString &fieldName);

// Adds a listing line and its "\r" to `listing`: ListingName(name), a blank
// and the text; for a changed value the text before, "\t-->", a blank and the
// text after. A line of 1000 characters or more is left out.
void AppendListingLine(QString &listing, const QString &name, QStringView text);
void AppendListingLine(QString &listing, const QString &name, QStringView before, QStringView after);

// Single quotes become blanks, as the old rows had them.
QString WithoutQuotes(QString text);

// The characters of a change summary the row keeps.
constexpr qsizetype kChangeWidth = 100;

struct Entry {
    QString user;        // cut to 15
    QString operation;   // "EKLE", "YENILE", "SIL"; cut to 25
    QString table;       // cut to 15
    QString recordNo;    // cut to 25
    QString change;      // cut to kChangeWidth
    QString listing;     // memo
};

// Today's date and the time now on the workstation's clock, read at once.
struct LocalNow {
    QDate date;
    QTime time;  // whole seconds
    static LocalNow Read();
};

// Writes one LOG row on the connection (today's date, the time in the
// workstation's format). Returns false with the database's message.
bool Write(TRivuvezDB &db, const Entry &entry, QString *error);

}  // namespace audit
