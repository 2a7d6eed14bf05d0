// Rights on windows: USERD rows per subject and caption, the level fallback,
// the menu rows in any letter case, quoting, "Users.Cfg" and the user table's
// rules about rights.
// (The prompter is cleared after start-up: only the messages of the code under
// test are checked.)
#include "core/base/Prompter.h"
#include "core/session/Rights.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "core/base/TextCodec.h"

#include <QtTest>

namespace {

// A USERD row; flags in the order LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,DETAY,RAPOR.
void AddRow(const QString &subject, const QString &caption, const QList<int> &flags)
{
    // The flags are joined in the order given, so each list needs exactly nine entries to line up
    // with the nine flag columns named in the statement. Subject and caption go through SQLQuote;
    // the flags are bare numbers.
    QStringList v;
    for (int f : flags)
        v << QString::number(f);
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,DETAY,RAPOR) VALUES (") +
            SQLQuote(subject) + QLatin1Char(',') + SQLQuote(caption) + QLatin1Char(',') + v.join(QLatin1Char(',')) +
            QLatin1Char(')'));
}

// Nine zero flags with a single 1 at the given index, counted in AddRow's column order: Only(0)
// sets LISTE, Only(2) YENILE, Only(4) SEC and Only(8) RAPOR.
QList<int> Only(int column)
{
    QList<int> f(9, 0);
    f[column] = 1;
    return f;
}

// Data rows store the check as an int, and checks() casts it back. In Run, the default branch
// handles Select and any other value.
enum Check { List, Update, Select };

bool Run(Check c, const QString &subject, const QString &caption)
{
    switch (c) {
    case List:
        return CanList(subject, caption);
    case Update:
        return CanUpdate(subject, caption);
    default:
        return CanSelect(subject, caption);
    }
}

// The caption has Turkish letters, so row lookup and the status texts are checked on text that is
// not ASCII.
const QString kCaption = QStringLiteral("Döviz Tanımları");

}  // namespace

// This lets QList<int> serve as a column of the data-driven test and be read back with QFETCH.
Q_DECLARE_METATYPE(QList<int>)

class TstRights : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checks_data();
    void checks();
    void rightsOffAllowsEverything();
    void launcherNeeds();
    void statusTextsAndEmptySubject();
    void quotesInCaptionsAndCodes();
    void menuRowAnyLetterCase_data();
    void menuRowAnyLetterCase();
    void usersCfg();
    void refusalTexts();
    void userDeleteTakesRights();
    void userDataSet();
};

// Without a row for the subject, the expected result follows the level alone: listing needs level
// > 0, update and select need level > 2. So level 2 lists but cannot update, and level 3 or 7 can
// do all three.
void TstRights::checks_data()
{
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("check");
    QTest::addColumn<bool>("allowed");

    // Without a row the level decides: listing from 1, record and selection from 3.
    for (int level : {0, 1, 2, 3, 7}) {
        const QByteArray l = QByteArray::number(level);
        QTest::newRow("no row, list, level " + l) << false << QList<int>() << level << int(List) << (level > 0);
        QTest::newRow("no row, update, level " + l) << false << QList<int>() << level << int(Update) << (level > 2);
        QTest::newRow("no row, select, level " + l) << false << QList<int>() << level << int(Select) << (level > 2);
    }
    // With a row its flag decides, whatever the level.
    QTest::newRow("LISTE only: list") << true << Only(0) << 0 << int(List) << true;
    QTest::newRow("LISTE only: update") << true << Only(0) << 7 << int(Update) << false;
    QTest::newRow("YENILE only: update") << true << Only(2) << 0 << int(Update) << true;
    QTest::newRow("YENILE only: list") << true << Only(2) << 7 << int(List) << false;
    QTest::newRow("SEC only: select") << true << Only(4) << 0 << int(Select) << true;
    QTest::newRow("SEC only: update") << true << Only(4) << 7 << int(Update) << false;
    QTest::newRow("all false: list at level 7") << true << QList<int>(9, 0) << 7 << int(List) << false;
    // A flag stored as -1 is still expected to allow, even at level 0.
    QTest::newRow("old true -1: list") << true << QList<int>{-1, 0, 0, 0, 0, 0, 0, 0, 0} << 0 << int(List) << true;
}

// Each data row gets a fresh workspace. The two extra rows have every flag set, one for another
// subject and one for another caption, so a lookup that ignored either key would allow where a row
// expects refusal.
void TstRights::checks()
{
    QFETCH(bool, hasRow);
    QFETCH(QList<int>, flags);
    QFETCH(int, level);
    QFETCH(int, check);
    QFETCH(bool, allowed);
    ZIVO_WORKSPACE(ws);
    ws.start();
    // Start-up may leave messages behind, so clearing here means the final check only sees what
    // the rights calls said.
    ws.prompter()->clear();
    if (hasRow)
        AddRow(QStringLiteral("KASA"), kCaption, flags);
    // Another subject's row and another caption's row play no part.
    AddRow(QStringLiteral("MUDUR"), kCaption, QList<int>(9, 1));
    AddRow(QStringLiteral("KASA"), QStringLiteral("Başka Form"), QList<int>(9, 1));
    // The level is set after the rows are added. It only decides the cases with no KASA row for
    // kCaption.
    CoreValues.UserLevel = level;
    QCOMPARE(Run(Check(check), QStringLiteral("KASA"), kCaption), allowed);
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join('\n')));
}

// RightsAllow takes its subject from the data module's RightsCode. With RightsActive off, every
// need passes, even against an all-zero row or a caption with no row. Turned on at level 0, both
// are refused.
void TstRights::rightsOffAllowsEverything()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    ws.fsdm()->RightsCode = QStringLiteral("KASA");
    AddRow(QStringLiteral("KASA"), kCaption, QList<int>(9, 0));
    CoreValues.UserLevel = 0;
    CoreValues.RightsActive = false;
    QVERIFY(RightsAllow(RightsNeed::List, kCaption));
    QVERIFY(RightsAllow(RightsNeed::Update, kCaption));
    QVERIFY(RightsAllow(RightsNeed::UpdateOrSelect, QStringLiteral("Satırı Olmayan")));
    CoreValues.RightsActive = true;
    QVERIFY(!RightsAllow(RightsNeed::List, kCaption));
    QVERIFY(!RightsAllow(RightsNeed::UpdateOrSelect, QStringLiteral("Satırı Olmayan")));
    // RightsActive is left false on exit, as in launcherNeeds.
    CoreValues.RightsActive = false;
}

// A row with only SEC set: UpdateOrSelect passes on either flag, while Update and List each follow
// their own flag and are refused.
void TstRights::launcherNeeds()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    ws.fsdm()->RightsCode = QStringLiteral("GRUP1");
    CoreValues.RightsActive = true;
    CoreValues.UserLevel = 0;
    // Update or select: either flag opens the window on a record.
    AddRow(QStringLiteral("GRUP1"), kCaption, Only(4));
    QVERIFY(RightsAllow(RightsNeed::UpdateOrSelect, kCaption));
    QVERIFY(!RightsAllow(RightsNeed::Update, kCaption));
    QVERIFY(!RightsAllow(RightsNeed::List, kCaption));
    CoreValues.RightsActive = false;
}

// At level 3 with no row, all three checks allow. CanList and CanUpdate leave a status text naming
// the subject, the caption and the kind of check; CanSelect leaves the line empty after it is
// cleared.
void TstRights::statusTextsAndEmptySubject()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    ScriptedPrompter *p = ws.prompter();
    CoreValues.UserLevel = 3;  // above 5 the statement trace would take the status line
    QVERIFY(CanList(QStringLiteral("KASA"), kCaption));
    QCOMPARE(p->statusLine[0], QStringLiteral("KASA İçin Döviz Tanımları Formunda Listeleme Yetkisi Kontrol Edildi"));
    QVERIFY(CanUpdate(QStringLiteral("KASA"), kCaption));
    QCOMPARE(p->statusLine[0], QStringLiteral("KASA İçin Döviz Tanımları Formunda Yenileme Yetkisi Kontrol Edildi"));
    p->statusLine[0].clear();
    QVERIFY(CanSelect(QStringLiteral("KASA"), kCaption));
    QCOMPARE(p->statusLine[0], QString());
    // A row for an empty subject never lets the list open.
    AddRow(QString(), kCaption, QList<int>(9, 1));
    QVERIFY(!CanList(QString(), kCaption));
    QVERIFY(CanUpdate(QString(), kCaption));
}

// Apostrophes in both the subject and the caption still match their own row. A subject shaped as a
// condition matches nothing, so listing is refused and no message is raised.
void TstRights::quotesInCaptionsAndCodes()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    CoreValues.UserLevel = 0;
    const QString caption = QStringLiteral("Müşteri'nin Kartı");
    const QString subject = QStringLiteral("O'NEIL");
    AddRow(subject, caption, Only(0));
    QVERIFY(CanList(subject, caption));
    QVERIFY(!CanUpdate(subject, caption));
    // Only the plain caption has a row, so the menu lookup, which looks for the caption's " Menu"
    // row, finds none.
    QVERIFY(ReadMenuRights(subject, caption).found == false);
    // A quote cannot widen the condition.
    QVERIFY(!CanList(QStringLiteral("X' OR '1'='1"), caption));
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join('\n')));
}

// Four spellings of the same menu caption, including the dotted capital İ and the dotless ı.
void TstRights::menuRowAnyLetterCase_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("as the editors write it") << QStringLiteral("Döviz Tanımları Menu");
    QTest::newRow("upper case") << QStringLiteral("DÖVİZ TANIMLARI MENU");
    QTest::newRow("lower case") << QStringLiteral("döviz tanımları menu");
    QTest::newRow("mixed") << QStringLiteral("Döviz tanımları MENU");
}

// The menu row has only RAPOR set and the plain row only LISTE, so any mix-up between the two rows
// shows.
void TstRights::menuRowAnyLetterCase()
{
    QFETCH(QString, stored);
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    AddRow(QStringLiteral("KASA"), stored, Only(8));  // RAPOR
    AddRow(QStringLiteral("KASA"), kCaption, Only(0));
    const FormRights menu = ReadMenuRights(QStringLiteral("KASA"), kCaption);
    QVERIFY(menu.found);
    QVERIFY(menu.rapor);
    QVERIFY(!menu.liste);
    // Column counts from 1 in LISTE..RAPOR order: Column(9) is RAPOR and Column(2) is EKLE.
    QCOMPARE(menu.Column(9), true);
    QCOMPARE(menu.Column(2), false);
    // The data windows look the row up with " MENU".
    QVERIFY(ReadFormRights(QStringLiteral("KASA"), kCaption + QStringLiteral(" MENU")).rapor);
    // The plain row stays the plain row.
    const FormRights plain = ReadFormRights(QStringLiteral("KASA"), kCaption);
    QVERIFY(plain.found && plain.liste && !plain.rapor);
    // Another subject has no menu row.
    QVERIFY(!ReadMenuRights(QStringLiteral("MUDUR"), kCaption).found);
}

// CaptureFormName adds a caption to Users.Cfg only while FormNameCaptureMode is on. With it off,
// no file is made.
void TstRights::usersCfg()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    const QString path = ws.path(QStringLiteral("Users.Cfg"));
    CoreValues.FormNameCaptureMode = false;
    CaptureFormName(QStringLiteral("Ürün Kartı"));
    QVERIFY(!QFile::exists(path));
    CoreValues.FormNameCaptureMode = true;
    CoreValues.UserLevel = 1;
    // In capture mode, CanList records the caption too, which is why "Ürün Kartı" comes first. The
    // upper-case spelling that follows is not added again.
    CanList(QStringLiteral("KASA"), QStringLiteral("Ürün Kartı"));
    CaptureFormName(QStringLiteral("ÜRÜN KARTI"));  // the same caption in other letters
    CaptureFormName(QStringLiteral("Döviz Tanımları"));
    QCOMPARE(ReadUsersCfg(), QStringList({QStringLiteral("Ürün Kartı"), QStringLiteral("Döviz Tanımları")}));
    // An older file in the Windows code page is read and kept readable.
    {
        // The older file is written in CP1254 with CRLF line ends. Capturing a case variant of an
        // existing line adds nothing; "Kasa" is appended after the existing lines, and all of them
        // read back as proper text.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(textcodec::Encode(QStringLiteral("Şube Tanımları\r\nİndirimler\r\n"), QStringLiteral("CP1254")));
    }
    CaptureFormName(QStringLiteral("şube tanımları"));
    QCOMPARE(ReadUsersCfg(), QStringList({QStringLiteral("Şube Tanımları"), QStringLiteral("İndirimler")}));
    CaptureFormName(QStringLiteral("Kasa"));
    QCOMPARE(ReadUsersCfg(),
             QStringList({QStringLiteral("Şube Tanımları"), QStringLiteral("İndirimler"), QStringLiteral("Kasa")}));
    CoreValues.FormNameCaptureMode = false;
}

// The true argument gives the refusal text with Turkish letters, false an ASCII spelling. A
// non-empty NoRightsMessage replaces both the refusal text and NoRightsText.
void TstRights::refusalTexts()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    ws.fsdm()->RightsCode = QStringLiteral("GARSON");
    CoreValues.NoRightsMessage.clear();
    QCOMPARE(FormRefusalText(kCaption, true),
             QStringLiteral("GARSON Kodlu Grup veya Kullanıcının Döviz Tanımları Formunu Açma Yetkisi Yok"));
    QCOMPARE(FormRefusalText(kCaption, false),
             QStringLiteral("GARSON Kodlu Grup veya Kullanicinin Döviz Tanımları Formunu Acma Yetkisi Yok"));
    QCOMPARE(NoRightsText(), QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
    CoreValues.NoRightsMessage = QStringLiteral("Yöneticinize başvurunuz");
    QCOMPARE(FormRefusalText(kCaption, true), CoreValues.NoRightsMessage);
    QCOMPARE(NoRightsText(), CoreValues.NoRightsMessage);
    CoreValues.NoRightsMessage.clear();
}

// The code holds a quote, and it has two rows: the plain caption and its " Menu" row. Another
// user's row must survive the delete.
void TstRights::userDeleteTakesRights()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    ScriptedPrompter *p = ws.prompter();
    const QString code = QStringLiteral("D'ARCY");
    AddRow(code, kCaption, QList<int>(9, 1));
    AddRow(code, kCaption + QStringLiteral(" Menu"), QList<int>(9, 1));
    AddRow(QStringLiteral("KASA"), kCaption, QList<int>(9, 1));
    // SQLQuote keeps the quote in the code from breaking the count query.
    const auto count = [](const QString &c) {
        return SQLLookup(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU=") + SQLQuote(c)).toInt();
    };
    // Queued answer for the confirmation question. "No" makes UserBeforeDelete raise SqlError and
    // leave both rows.
    p->yesNo = {false};
    try {
        UserBeforeDelete(code);
        QFAIL("a refused delete must raise");
    } catch (const SqlError &e) {
        QCOMPARE(e.message(), QStringLiteral("İşlem iptal Edildi"));
    }
    QCOMPARE(count(code), 2);
    QCOMPARE(p->said.back().text, QStringLiteral("Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?"));
    p->yesNo = {true};
    // "Yes" deletes every USERD row of the code, both the plain and the " Menu" row.
    UserBeforeDelete(code);
    QCOMPARE(count(code), 0);
    QCOMPARE(count(QStringLiteral("KASA")), 1);
}

// The shared user data set: a new user gets level 7; deleting a user takes
// its rights in the same transaction, so a delete that fails keeps both.
void TstRights::userDataSet()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    TDDSet *u = FSDM->tUser;
    QVERIFY(u->Open());
    // A new record reads YETKISI 7 right after Append, before KODU is set. Each posted user then
    // gets one rights row.
    for (const char *code : {"ALI", "VELI"}) {
        QVERIFY(u->Append());
        QCOMPARE(u->AsInteger(QStringLiteral("YETKISI")), 7);
        u->SetValue(QStringLiteral("KODU"), QLatin1String(code));
        QVERIFY(u->Post());
        AddRow(QLatin1String(code), kCaption, QList<int>(9, 1));
    }
    QCOMPARE(SQLLookup(QStringLiteral("SELECT YETKISI FROM [USER] WHERE KODU='VELI'")), QStringLiteral("7"));
    const auto rights = [](const char *c) {
        return SQLLookup(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU='") + QLatin1String(c) + QLatin1Char('\''));
    };
    const auto users = [](const char *c) {
        return SQLLookup(QStringLiteral("SELECT COUNT(*) FROM [USER] WHERE KODU='") + QLatin1String(c) + QLatin1Char('\''));
    };

    // "No": nothing is deleted.
    QVERIFY(u->Locate(QStringLiteral("KODU"), QStringLiteral("ALI")));
    p->yesNo = {false};
    // Refusing raises SqlError; the user row and the rights row both remain.
    QVERIFY_THROWS_EXCEPTION(SqlError, u->Delete());
    QCOMPARE(p->said.back().text, QStringLiteral("Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?"));
    QCOMPARE(users("ALI"), QStringLiteral("1"));
    QCOMPARE(rights("ALI"), QStringLiteral("1"));

    // Another workstation deleted the user meanwhile: the delete fails and
    // the rights stay (they went in the same transaction).
    RunSQL(QStringLiteral("DELETE FROM [USER] WHERE KODU='ALI'"));
    p->yesNo = {true};
    QVERIFY_THROWS_EXCEPTION(SqlError, u->Delete());
    QCOMPARE(rights("ALI"), QStringLiteral("1"));
    // After the failed delete, the rights row is still there and no transaction is left open.
    QCOMPARE(FSDM->DB->TransactionDepth(), 0);

    // "Yes": the user and its rights go.
    QVERIFY(u->Locate(QStringLiteral("KODU"), QStringLiteral("VELI")));
    p->yesNo = {true};
    // Confirmed delete of a user still in the table: both the user and its rights rows are gone.
    QVERIFY(u->Delete());
    QCOMPARE(users("VELI"), QStringLiteral("0"));
    QCOMPARE(rights("VELI"), QStringLiteral("0"));
}

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstRights)
#include "tst_rights.moc"
