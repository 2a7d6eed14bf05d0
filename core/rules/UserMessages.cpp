/*
 * Reads and writes the MESAJ rows of internal messages on the connection passed in, checking
 * receivers against USER. List and UnreadCount read, Send and SendToAll insert through the private
 * Insert, and MarkRead updates one row by ID. Failures come back as text in the optional error
 * pointer; SqlError is caught inside SendToAll.
 */
#include "core/rules/UserMessages.h"

#include "core/sql/SqlError.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "core/sql/Transaction.h"

#include <QSqlQuery>
#include <QVariant>

namespace usermessages {

QString ListFilter(const QString &userCode, bool showRead)
{
    // Unlike List, this filter holds the code as a quoted literal made by SQLQuote rather than a
    // bound value.
    QString f = QStringLiteral("ALAN = ") + SQLQuote(userCode);
    if (!showRead)
        f += QStringLiteral(" AND OKUNDU=0");
    return f;
}

QString NoReceiverText()
{
    return QStringLiteral("Lütfen Mesajı ALacak Olanın Adını Giriniz.");
}

QList<Message> List(TRivuvezDB &db, const QString &userCode, bool showRead, QString *error)
{
    QList<Message> out;
    QString e;
    // Both USER joins are LEFT, so a message from or to a code missing from USER is still listed,
    // with an empty name; ID DESC orders messages of the same time.
    auto q = db.Run(
        QStringLiteral("SELECT M.ID, M.TARIH, M.GONDEREN, G.ADI, M.ALAN, A.ADI, M.MESAJ, M.OKUNDU FROM (MESAJ M "
                       "LEFT JOIN [USER] G ON G.KODU = M.GONDEREN) LEFT JOIN [USER] A ON A.KODU = M.ALAN "
                       "WHERE M.ALAN = ?") +
            (showRead ? QString() : QStringLiteral(" AND M.OKUNDU = 0")) + QStringLiteral(" ORDER BY M.TARIH DESC, M.ID DESC"),
        &e, {userCode});
    while (q && q->next()) {
        Message m;
        m.id = q->value(0).toLongLong();
        m.when = q->value(1).toDateTime();
        m.from = q->value(2).toString();
        m.fromName = q->value(3).toString();
        m.to = q->value(4).toString();
        m.toName = q->value(5).toString();
        m.text = q->value(6).toString();
        m.read = q->value(7).toInt() != 0;
        out << m;
    }
    // The error is written even when empty, clearing any text the caller held before.
    if (error)
        *error = e;
    return out;
}

qlonglong UnreadCount(TRivuvezDB &db, const QString &userCode, QString *error)
{
    auto q = db.Run(QStringLiteral("SELECT COUNT(*) FROM MESAJ WHERE ALAN=? AND OKUNDU = 0 "), error, {userCode});
    return q && q->next() ? q->value(0).toLongLong() : 0;
}

namespace {

bool UserExists(TRivuvezDB &db, const QString &code, QString *error)
{
    auto q = db.Run(QStringLiteral("SELECT COUNT(*) FROM [USER] WHERE KODU=?"), error, {code});
    return q && q->next() && q->value(0).toLongLong() > 0;
}

bool Insert(TRivuvezDB &db, const QString &from, const QString &to, const QString &text, const QDateTime &when, QString *error)
{
    return db.Execute(QStringLiteral("INSERT INTO MESAJ (TARIH,GONDEREN,ALAN,MESAJ,OKUNDU) VALUES (?,?,?,?,0)"),
                      error, 0, nullptr, {when, from, to, text.trimmed()});
}

}  // namespace

bool Send(TRivuvezDB &db, const QString &from, const QString &to, const QString &text, const QDateTime &when, QString *error)
{
    QString e;
    // The receiver is trimmed before the check and the insert: "  " is refused with
    // NoReceiverText, while a failed lookup reports the database's text instead.
    if (to.trimmed().isEmpty() || !UserExists(db, to.trimmed(), &e)) {
        if (error)
            *error = e.isEmpty() ? NoReceiverText() : e;
        return false;
    }
    return Insert(db, from, to.trimmed(), text, when, error);
}

int SendToAll(TRivuvezDB &db, const QString &from, const QString &text, const QDateTime &when, QString *error)
{
    try {
        ScopedTransaction t(db);
        QStringList codes;
        QString e;
        auto q = db.Run(QStringLiteral("SELECT KODU FROM [USER] ORDER BY KODU"), &e);
        while (q && q->next())
            codes << q->value(0).toString();
        // The reading query is released before the inserts run on the same connection, and a read
        // error is only checked after the loop.
        q.reset();
        if (!e.isEmpty())
            throw SqlError(e);
        for (const QString &code : codes)
            if (!Insert(db, from, code, text, when, &e))
                throw SqlError(e);
        t.Commit();
        return int(codes.size());
    } catch (const SqlError &err) {
        if (error)
            *error = err.message();
        // A thrown SqlError leaves the ScopedTransaction's scope before Commit, so no message of
        // the batch is kept.
        return -1;
    }
}

bool MarkRead(TRivuvezDB &db, qlonglong id, QString *error)
{
    int rows = 0;
    if (!db.Execute(QStringLiteral("UPDATE MESAJ SET OKUNDU=1 WHERE ID=?"), error, 0, &rows, {id}))
        return false;
    // Zero rows changed means no message has this ID, which is reported as removed meanwhile.
    if (rows == 0) {
        if (error)
            *error = QStringLiteral("Mesaj bu arada silinmiş.");
        return false;
    }
    return true;
}

}  // namespace usermessages
