// Internal messages between users (table MESAJ): the list of a user's
// messages, a new message, a message to every row of USER, and "read".
// Every value reaches SQL bound.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

class TRivuvezDB;

// Every function works on the connection `db` it is given.
namespace usermessages {

struct Message {
    qlonglong id = 0;
    QDateTime when;
    QString from;
    QString fromName;
    QString to;
    QString toName;
    QString text;
    bool read = false;
};

// The list's filter: "ALAN = '<code>' AND OKUNDU=0", or without the second
// condition when read messages are shown.
QString ListFilter(const QString &userCode, bool showRead);

// The messages addressed to `userCode`, newest first.
QList<Message> List(TRivuvezDB &db, const QString &userCode, bool showRead, QString *error = nullptr);
qlonglong UnreadCount(TRivuvezDB &db, const QString &userCode, QString *error = nullptr);

QString NoReceiverText();   // "Lütfen Mesajı ALacak Olanın Adını Giriniz."

// Posts one message (text trimmed). An empty receiver is refused with
// NoReceiverText(); an unknown one too.
bool Send(TRivuvezDB &db, const QString &from, const QString &to, const QString &text, const QDateTime &when, QString *error);

// One message to every row of USER (the sender and the groups included), in
// one transaction: all of them or none. The number sent, -1 on failure.
int SendToAll(TRivuvezDB &db, const QString &from, const QString &text, const QDateTime &when, QString *error);

// Marks a message read; a message removed meanwhile is an error.
bool MarkRead(TRivuvezDB &db, qlonglong id, QString *error);

}  // namespace usermessages
