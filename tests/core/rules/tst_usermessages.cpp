// Messages between users: one user's message read by another, the unread list
// and "read", a message to everyone (the sender and groups included, all in one
// transaction), a refused receiver, and values with quotes reaching SQL bound.
#include "core/base/Clock.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "tests/common/TestEnv.h"
#include "core/rules/UserMessages.h"

#include <QtTest>

using namespace usermessages;

namespace {

// Adds a USER row named after its code plus " Adı", with authority 1 and YGRUBU 1 only for a
// group; the values are bound, and a failed insert fails the test with the database's error text,
// returning from this helper only.
void AddUser(const QString &code, bool isGroup = false)
{
    QString err;
    QVERIFY2(FSDM->DB->Execute(QStringLiteral("INSERT INTO [USER] (KODU,ADI,YETKISI,YGRUBU) VALUES (?,?,?,?)"), &err, 0,
                               nullptr, {code, code + QStringLiteral(" Adı"), 1, isGroup ? 1 : 0}),
             qPrintable(err));
}

}  // namespace

class TstUserMessages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sentAndRead();
    void toEveryone();
    void refusedReceiver();
    void filter();
};

// Two messages from ALI to O'NEIL, listed newest first: the one sent 60 seconds later, "ikinci",
// comes at index 0.
void TstUserMessages::sentAndRead()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    AddUser(QStringLiteral("ALI"));
    AddUser(QStringLiteral("O'NEIL"));
    const QDateTime t1(QDate(2026, 12, 1), QTime(10, 0, 0));
    QString e;
    QVERIFY2(Send(*FSDM->DB, QStringLiteral("ALI"), QStringLiteral("O'NEIL"), QStringLiteral("  Yarın 'saat' 9'da; -- gel  \n"), t1, &e),
             qPrintable(e));
    QVERIFY(Send(*FSDM->DB, QStringLiteral("ALI"), QStringLiteral("O'NEIL"), QStringLiteral("ikinci"), t1.addSecs(60), &e));
    QCOMPARE(UnreadCount(*FSDM->DB, QStringLiteral("O'NEIL")), 2);
    QCOMPARE(UnreadCount(*FSDM->DB, QStringLiteral("ALI")), 0);

    // false asks for unread messages only, and an empty error text means the query worked.
    QList<Message> l = List(*FSDM->DB, QStringLiteral("O'NEIL"), false, &e);
    QVERIFY2(e.isEmpty(), qPrintable(e));
    QCOMPARE(l.size(), 2);
    QCOMPARE(l.at(0).text, QStringLiteral("ikinci"));
    QCOMPARE(l.at(1).text, QStringLiteral("Yarın 'saat' 9'da; -- gel"));
    QCOMPARE(l.at(1).from, QStringLiteral("ALI"));
    QCOMPARE(l.at(1).fromName, QStringLiteral("ALI Adı"));
    QCOMPARE(l.at(1).when, t1);
    // ALI got nothing, so even the full list (true) is empty.
    QVERIFY(List(*FSDM->DB, QStringLiteral("ALI"), true).isEmpty());

    // After MarkRead only one message stays unread, while the full list still holds both, the
    // older one now with read set.
    QVERIFY2(MarkRead(*FSDM->DB, l.at(1).id, &e), qPrintable(e));
    QCOMPARE(List(*FSDM->DB, QStringLiteral("O'NEIL"), false).size(), 1);
    const QList<Message> all = List(*FSDM->DB, QStringLiteral("O'NEIL"), true);
    QCOMPARE(all.size(), 2);
    QVERIFY(all.at(1).read);

    // The newer row is deleted behind the rules' back, so MarkRead on its id must fail and fill
    // the error text.
    QVERIFY(FSDM->DB->Execute(QStringLiteral("DELETE FROM MESAJ WHERE ID=?"), &e, 0, nullptr, {l.at(0).id}));
    QVERIFY(!MarkRead(*FSDM->DB, l.at(0).id, &e));
    QVERIFY(!e.isEmpty());
}

void TstUserMessages::toEveryone()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    AddUser(QStringLiteral("ALI"));
    AddUser(QStringLiteral("VELI"));
    AddUser(QStringLiteral("GENEL"), true);
    QString e;
    // Every USER row receives a copy, the sender ALI and the group GENEL included, so three users
    // give a count of 3.
    const int n = SendToAll(*FSDM->DB, QStringLiteral("ALI"), QStringLiteral("Toplantı & 5'te"), zclock::Now(), &e);
    QVERIFY2(n == 3, qPrintable(e));
    for (const QString &u : {QStringLiteral("ALI"), QStringLiteral("VELI"), QStringLiteral("GENEL")}) {
        const QList<Message> l = List(*FSDM->DB, u, false);
        QCOMPARE(l.size(), 1);
        QCOMPARE(l.first().text, QStringLiteral("Toplantı & 5'te"));
        QCOMPARE(l.first().from, QStringLiteral("ALI"));
    }
}

void TstUserMessages::refusedReceiver()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    AddUser(QStringLiteral("ALI"));
    QString e;
    // An empty receiver and a code that matches no user are refused with the same text, and no
    // MESAJ row is written.
    QVERIFY(!Send(*FSDM->DB, QStringLiteral("ALI"), QStringLiteral(""), QStringLiteral("x"), zclock::Now(), &e));
    QCOMPARE(e, NoReceiverText());
    QVERIFY(!Send(*FSDM->DB, QStringLiteral("ALI"), QStringLiteral("YOK' OR '1'='1"), QStringLiteral("x"), zclock::Now(), &e));
    QCOMPARE(e, NoReceiverText());
    auto q = FSDM->DB->Run(QStringLiteral("SELECT COUNT(*) FROM MESAJ"));
    QVERIFY(q && q->next());
    QCOMPARE(q->value(0).toInt(), 0);
}

// ListFilter needs no database; it doubles single quotes, so "O'N" becomes 'O''N', and it adds
// OKUNDU=0 only when asked for unread messages.
void TstUserMessages::filter()
{
    QCOMPARE(ListFilter(QStringLiteral("S"), false), QStringLiteral("ALAN = 'S' AND OKUNDU=0"));
    QCOMPARE(ListFilter(QStringLiteral("S"), true), QStringLiteral("ALAN = 'S'"));
    QCOMPARE(ListFilter(QStringLiteral("O'N"), true), QStringLiteral("ALAN = 'O''N'"));
}

QTEST_GUILESS_MAIN(TstUserMessages)
#include "tst_usermessages.moc"
