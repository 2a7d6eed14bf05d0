// The back-office sign-in and the rules of the users, groups and rights
// editors: the first user of an empty table, right and wrong passwords (also
// with a quote in the code), salted hashes and old clear passwords, the group's
// level, the failure log and its slow-down, the audit user, the one-time
// upgrade, the check after a company change, and the rights seeding.
#include "core/base/Clock.h"
#include "core/session/Messages.h"
#include "core/session/PasswordAttempts.h"
#include "core/session/Passwords.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/rules/RightsEditing.h"
#include "core/sql/SqlDialect.h"
#include "core/session/TFSDM.h"
#include "tests/common/TestEnv.h"
#include "tests/common/TestSql.h"
#include "core/session/UserLogin.h"

#include <QPasswordDigestor>
#include <QtTest>

using namespace userlogin;

namespace {

void AddUser(const QString &code, const QString &stored, const QString &group, int level, bool isGroup = false)
{
    QString err;
    QVERIFY2(FSDM->DB->Execute(QStringLiteral("INSERT INTO [USER] (KODU,ADI,SIFRESI,GRUBU,YETKISI,YGRUBU) VALUES (?,?,?,?,?,?)"),
                               &err, 0, nullptr,
                               {code, code + QStringLiteral(" Adı"), stored.isNull() ? QVariant() : QVariant(stored),
                                group.isEmpty() ? QVariant() : QVariant(group), level, isGroup ? 1 : 0}),
             qPrintable(err));
}

QString Stored(const QString &code)
{
    auto q = FSDM->DB->Run(QStringLiteral("SELECT SIFRESI FROM [USER] WHERE KODU=?"), nullptr, {code});
    return q && q->next() ? q->value(0).toString() : QStringLiteral("<none>");
}

QString ReadAll(const QString &relative)
{
    QFile f(progfolder::ResolvePath(relative));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A clock the test moves by hand.
struct FakeClock {
    qint64 now = 1000000;
    LoginThrottle throttle{[this] { return now; }};
};

}  // namespace

class TstUserLogin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstUserOnce();
    void firstUserByManyWorkstations();
    void passwords_data();
    void passwords();
    void oldClearPasswordHashedOnce();
    void levelOfGroup_data();
    void levelOfGroup();
    void failuresLoggedAndSlowed();
    void failuresSurviveRestart();
    void auditUserSetting();
    void languageAndMessages();
    void beginLoginEmptiesSession();
    void upgradeOnce();
    void editorsStoreHashes();
    void recheckAfterCompanyChange();
    void allModulesTwice();
    void allModulesUnsetRights();
    void addMissingSubjects();
    void setAllRights();
    void rightsChangesLogged();
    void storedWaitHeldToItsLength_data();
    void storedWaitHeldToItsLength();
    void hashIterationsInRange_data();
    void hashIterationsInRange();
};

void TstUserLogin::firstUserOnce()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    p->clear();
    FakeClock c;
    // The first OK on an empty table makes "GENEL" and "S", then signs in as typed.
    const Outcome o = SignIn(QStringLiteral("S"), QString(), c.throttle);
    QCOMPARE(int(o.result), int(Result::Accepted));
    QVERIFY(o.firstUserAdded);
    QVERIFY(p->messages().contains(FirstUserText()));
    QCOMPARE(FSDM->UserCode, QStringLiteral("S"));
    QCOMPARE(FSDM->RightsCode, QStringLiteral("GENEL"));
    QCOMPARE(FSDM->UserFullName, QStringLiteral("Supervisor"));
    QCOMPARE(CoreValues.UserLevel, 7);
    QVERIFY(LoginDone);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT YGRUBU FROM [USER] WHERE KODU='GENEL'")), QStringLiteral("1"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT QUADRIMO FROM [USER] WHERE KODU='GENEL'")), QStringLiteral("1"));

    // Never a second pair, whoever signs in next.
    p->clear();
    QCOMPARE(int(SignIn(QStringLiteral("S"), QString(), c.throttle).result), int(Result::Accepted));
    QCOMPARE(int(SignIn(QStringLiteral("YOK"), QString(), c.throttle).result), int(Result::UnknownUser));
    QVERIFY(!p->messages().contains(FirstUserText()));
    QString err;
    QVERIFY(!AddFirstUser(&err));
    QVERIFY(err.isEmpty());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM [USER]")), QStringLiteral("2"));

    // A user table that cannot be read is an error, never an empty table.
    RunSQLRaising(FSDM->q2, QStringLiteral("DELETE FROM [USER]"));
    RunSQLRaising(FSDM->q2, QStringLiteral("ALTER TABLE [USER] RENAME TO USER_ESKI"));
    p->clear();
    const Outcome broken = SignIn(QStringLiteral("S"), QString(), c.throttle);
    QCOMPARE(int(broken.result), int(Result::Failed));
    QVERIFY(!broken.firstUserAdded);
    QCOMPARE(CoreValues.UserLevel, 0);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM USER_ESKI")), QStringLiteral("0"));
}

// Workstations signing in to an empty user table at the same moment make one
// group and one user between them.
void TstUserLogin::firstUserByManyWorkstations()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    QList<QByteArray> outputs;
    QString error;
    QVERIFY2(testenv::RunChildren(ws, QStringLiteral("firstuser"), 6, &outputs, &error), qPrintable(error));
    int made = 0;
    for (const QByteArray &o : std::as_const(outputs)) {
        QVERIFY2(o.trimmed() == "made" || o.trimmed() == "none", o.constData());
        made += o.trimmed() == "made";
    }
    QCOMPARE(made, 1);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM [USER]")), QStringLiteral("2"));
}

void TstUserLogin::passwords_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("stored");   // a null string: no password
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");

    const QString hash = HashPassword(QStringLiteral("GIZLI"));
    QTest::newRow("right") << "ALI" << hash << "GIZLI" << int(Result::Accepted);
    QTest::newRow("wrong") << "ALI" << hash << "GIZLİ" << int(Result::WrongPassword);
    QTest::newRow("empty typed for a password") << "ALI" << hash << "" << int(Result::WrongPassword);
    QTest::newRow("small letters never match capitals") << "ALI" << HashPassword(QStringLiteral("gizli")) << "GIZLI"
                                                         << int(Result::WrongPassword);
    QTest::newRow("no password, empty typed") << "ALI" << QString() << "" << int(Result::Accepted);
    QTest::newRow("no password, something typed") << "ALI" << QString() << "X" << int(Result::WrongPassword);
    QTest::newRow("quote in the code, right") << "O'NEIL" << hash << "GIZLI" << int(Result::Accepted);
    QTest::newRow("quote in the code, wrong") << "O'NEIL" << hash << "' OR '1'='1" << int(Result::WrongPassword);
    QTest::newRow("injection in the code") << "X' OR '1'='1" << hash << "GIZLI" << int(Result::UnknownUser);
    QTest::newRow("empty code") << "" << hash << "GIZLI" << int(Result::EmptyCode);
}

void TstUserLogin::passwords()
{
    QFETCH(QString, code);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(int, result);
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    AddUser(QStringLiteral("ALI"), stored, QString(), 3);
    AddUser(QStringLiteral("O'NEIL"), stored, QString(), 4);
    FakeClock c;
    const Outcome o = SignIn(code, typed, c.throttle);
    QCOMPARE(int(o.result), result);
    if (result == int(Result::Accepted)) {
        QCOMPARE(FSDM->UserCode, code);
        QCOMPARE(FSDM->RightsCode, code);
        QCOMPARE(CoreValues.UserLevel, code == QLatin1String("ALI") ? 3 : 4);
        QCOMPARE(FSDM->UserPassword, stored.isNull() ? QString() : stored);
        QVERIFY(LoginDone);
    } else {
        QCOMPARE(CoreValues.UserLevel, 0);
        QVERIFY(!o.message.isEmpty());
    }
    // Whatever happened, the stored password is what it was.
    QCOMPARE(Stored(QStringLiteral("ALI")), stored.isNull() ? QString() : stored);
}

void TstUserLogin::oldClearPasswordHashedOnce()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    AddUser(QStringLiteral("ESKI"), QStringLiteral("1234"), QString(), 5);
    FakeClock c;
    // A wrong entry leaves the old password as it is.
    QCOMPARE(int(SignIn(QStringLiteral("ESKI"), QStringLiteral("12345"), c.throttle).result), int(Result::WrongPassword));
    QCOMPARE(Stored(QStringLiteral("ESKI")), QStringLiteral("1234"));
    // The right one works, and from then on the row holds its salted hash.
    QCOMPARE(int(SignIn(QStringLiteral("ESKI"), QStringLiteral("1234"), c.throttle).result), int(Result::Accepted));
    const QString hashed = Stored(QStringLiteral("ESKI"));
    QVERIFY(IsPasswordHash(hashed));
    // No part of the stored text is the clear password (a random salt or key
    // may well hold its digits somewhere).
    QVERIFY(!hashed.split(QLatin1Char('$')).contains(QStringLiteral("1234")));
    QCOMPARE(FSDM->UserPassword, hashed);
    // The clear text no longer stands in the row: the hash is checked.
    QCOMPARE(int(SignIn(QStringLiteral("ESKI"), QStringLiteral("1234"), c.throttle).result), int(Result::Accepted));
    QCOMPARE(int(SignIn(QStringLiteral("ESKI"), hashed, c.throttle).result), int(Result::WrongPassword));
    QCOMPARE(Stored(QStringLiteral("ESKI")), hashed);
    // Two salts: the same password hashes differently for another user.
    AddUser(QStringLiteral("IKI"), QStringLiteral("1234"), QString(), 5);
    QCOMPARE(int(SignIn(QStringLiteral("IKI"), QStringLiteral("1234"), c.throttle).result), int(Result::Accepted));
    QVERIFY(Stored(QStringLiteral("IKI")) != hashed);
}

void TstUserLogin::levelOfGroup_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("groupRow");
    QTest::addColumn<QString>("rightsCode");
    QTest::addColumn<int>("level");

    QTest::newRow("the group's level") << "MUDUR" << true << "MUDUR" << 6;
    QTest::newRow("no group: own code and level") << "" << false << "KASA1" << 2;
    QTest::newRow("a missing group row: level 0") << "YOKGRUP" << false << "YOKGRUP" << 0;
}

void TstUserLogin::levelOfGroup()
{
    QFETCH(QString, group);
    QFETCH(bool, groupRow);
    QFETCH(QString, rightsCode);
    QFETCH(int, level);
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    if (groupRow)
        AddUser(group, QString(), QString(), 6, true);
    AddUser(QStringLiteral("KASA1"), HashPassword(QStringLiteral("K")), group, 2);
    FakeClock c;
    QCOMPARE(int(SignIn(QStringLiteral("KASA1"), QStringLiteral("K"), c.throttle).result), int(Result::Accepted));
    QCOMPARE(FSDM->RightsCode, rightsCode);
    QCOMPARE(CoreValues.UserLevel, level);
    QCOMPARE(FSDM->UserCode, QStringLiteral("KASA1"));
}

void TstUserLogin::failuresLoggedAndSlowed()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    AddUser(QStringLiteral("ALI"), HashPassword(QStringLiteral("DOGRU")), QString(), 3);
    FakeClock c;
    const QString secret = QStringLiteral("YANLISSIFRE99");
    // Two failures may be retried at once.
    QCOMPARE(int(SignIn(QStringLiteral("ALI"), secret, c.throttle).result), int(Result::WrongPassword));
    QCOMPARE(int(SignIn(QStringLiteral("ALI"), secret, c.throttle).result), int(Result::WrongPassword));
    QCOMPARE(c.throttle.WaitSeconds(QStringLiteral("ALI")), 0);
    // The third makes the next try wait; while it waits, even the right
    // password is not checked.
    QCOMPARE(int(SignIn(QStringLiteral("ALI"), secret, c.throttle).result), int(Result::WrongPassword));
    QCOMPARE(c.throttle.WaitSeconds(QStringLiteral("ALI")), 1);
    const Outcome waiting = SignIn(QStringLiteral("ALI"), QStringLiteral("DOGRU"), c.throttle);
    QCOMPARE(int(waiting.result), int(Result::MustWait));
    QCOMPARE(waiting.message, WaitText(1));
    // Another code is not held up.
    QCOMPARE(int(SignIn(QStringLiteral("VELI"), secret, c.throttle).result), int(Result::UnknownUser));
    QCOMPARE(c.throttle.WaitSeconds(QStringLiteral("VELI")), 0);
    // Each further failure doubles the wait, up to five minutes.
    c.now += 1000;
    QCOMPARE(int(SignIn(QStringLiteral("ALI"), secret, c.throttle).result), int(Result::WrongPassword));
    QCOMPARE(c.throttle.WaitSeconds(QStringLiteral("ALI")), 2);
    QCOMPARE(LoginThrottle::DelayAfter(2), 0);
    QCOMPARE(LoginThrottle::DelayAfter(5), 4);
    QCOMPARE(LoginThrottle::DelayAfter(9), 64);
    QCOMPARE(LoginThrottle::DelayAfter(12), 300);
    QCOMPARE(LoginThrottle::DelayAfter(50), 300);
    // Once the wait is over the right password signs in and clears the count.
    c.now += 2000;
    QCOMPARE(int(SignIn(QStringLiteral("ALI"), QStringLiteral("DOGRU"), c.throttle).result), int(Result::Accepted));
    QCOMPARE(c.throttle.Failures(QStringLiteral("ALI")), 0);

    // Every failure is in the action log, with its code and never the password.
    const QString log = ReadAll(QStringLiteral("Actions/LOGIN.ACT"));
    QCOMPARE(log.count(QStringLiteral("Hatalı giriş: ALI")), 4);
    QCOMPARE(log.count(QStringLiteral("Hatalı giriş: VELI")), 1);
    QVERIFY(!log.contains(secret));
    QVERIFY(!log.contains(QLatin1String("DOGRU")));
    QVERIFY(!ReadAll(QStringLiteral("Errors/ErrorLog.Txt")).contains(secret));
}

// The count of failures is kept in the database: a program started again on
// the same workstation still waits, with the right password too, and signs in
// once the wait has passed. Every failure is a LOG row without the password.
void TstUserLogin::failuresSurviveRestart()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    AddUser(QStringLiteral("ALI"), HashPassword(QStringLiteral("DOGRU")), QString(), 3);
    const QDateTime before = zclock::Now();
    const QDateTime moment(QDate(2026, 3, 14), QTime(10, 0, 0));
    zclock::SetFixed(moment);
    LoginThrottle throttle({});
    const QString secret = QStringLiteral("YANLISSIFRE99");
    // Ten failures, each after the wait of the one before; the last at `last`.
    const QDateTime last = moment.addSecs(9 * 300);
    for (int i = 0; i < 10; ++i) {
        zclock::SetFixed(moment.addSecs(i * 300));
        QCOMPARE(int(SignIn(QStringLiteral("ALI"), secret, throttle).result), int(Result::WrongPassword));
    }
    zclock::SetStart(last);
    QCOMPARE(throttle.Failures(QStringLiteral("ALI")), 10);
    QCOMPARE(LoginThrottle::DelayAfter(10), 128);

    // A restart of this workstation: the program's clock starts `after`
    // seconds past the last failure.
    auto restart = [&](int after) {
        auto child = testenv::StartChild(
            QStringLiteral("signin"), ws.folder(),
            {{QStringLiteral("ZIVO_COMPUTERNAME"), CoreValues.ComputerName},
             {QString::fromLatin1(zclock::StartVariable()), last.addSecs(after).toString(Qt::ISODate)}});
        if (!child->waitForFinished(120000) || child->exitCode() != 0)
            return QStringLiteral("child failed: ") + QString::fromUtf8(child->readAllStandardError());
        return QString::fromUtf8(child->readAllStandardOutput()).trimmed();
    };
    // 60 seconds into the wait of 128: refused (however long the start took).
    const QString waiting = restart(60);
    QVERIFY2(waiting.startsWith(QStringLiteral("%1 ").arg(int(Result::MustWait))) &&
                 waiting.contains(QStringLiteral("saniye sonra tekrar deneyiniz")),
             qPrintable(waiting));
    QCOMPARE(restart(130), QString::number(int(Result::Accepted)));
    QCOMPARE(throttle.Failures(QStringLiteral("ALI")), 0);
    zclock::SetStart(before);

    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE [TABLE]='USER' AND KAYITNO='ALI' AND ISLEM=") +
                       SQLQuote(QStringLiteral("HATALI ŞİFRE"))),
             QStringLiteral("10"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE DEGISIKLIK LIKE '%YANLIS%' OR ICERIK1 LIKE '%YANLIS%'")),
             QStringLiteral("0"));
}

void TstUserLogin::auditUserSetting()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    AddUser(QStringLiteral("ALI"), QString(), QString(), 3);
    FakeClock c;
    QCOMPARE(int(SignIn(QStringLiteral("ALI"), QString(), c.throttle).result), int(Result::Accepted));
    QVERIFY(FSDM->DB->eUserCode.startsWith(QLatin1String("ALI (")));
    // With the audit switched off the session writes no audit rows, but for
    // the users and their rights, whose every change is logged.
    WriteConfig(QStringLiteral("Log"), QStringLiteral("Database LogTut Aktif"), QStringLiteral("0"));
    QCOMPARE(int(SignIn(QStringLiteral("ALI"), QString(), c.throttle).result), int(Result::Accepted));
    QVERIFY(FSDM->DB->eUserCode.isEmpty());
    const int before = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt();
    TDDSet currencies(FSDM->DB);
    currencies.CommandText = QStringLiteral("SELECT * FROM DOVIZ");
    QVERIFY(currencies.Open());
    QVERIFY(currencies.Append());
    currencies.SetValue(QStringLiteral("KODU"), QStringLiteral("USD"));
    QVERIFY(currencies.Post());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), before);
    TDDSet *u = FSDM->tUser;
    QVERIFY(u->Open());
    QVERIFY(u->Append());
    u->SetValue(QStringLiteral("KODU"), QStringLiteral("YENI"));
    QVERIFY(u->Post());
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt(), before + 1);
    u->Close();
}

void TstUserLogin::languageAndMessages()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ScriptedPrompter *p = ws.prompter();
    AddUser(QStringLiteral("ALI"), QString(), QString(), 3);
    RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE [USER] SET DIL='ENGLISH' WHERE KODU='ALI'"));
    FakeClock c;
    CoreValues.TranslateTexts = false;
    QCOMPARE(int(SignIn(QStringLiteral("ALI"), QString(), c.throttle).result), int(Result::Accepted));
    QCOMPARE(CoreValues.SessionLanguage, QStringLiteral("ENGLISH"));
    QVERIFY(!CoreValues.TranslateTexts);
    // With the language per user the translation follows it.
    WriteConfig(QStringLiteral("DIL"), QStringLiteral("Program Dili Kullanıcıya Göre Değişsin"), QStringLiteral("1"));
    QCOMPARE(int(SignIn(QStringLiteral("ALI"), QString(), c.throttle).result), int(Result::Accepted));
    QVERIFY(CoreValues.TranslateTexts);
    RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE [USER] SET DIL=NULL WHERE KODU='ALI'"));
    QCOMPARE(int(SignIn(QStringLiteral("ALI"), QString(), c.throttle).result), int(Result::Accepted));
    QCOMPARE(CoreValues.SessionLanguage, QStringLiteral("TURKISH"));
    QVERIFY(!CoreValues.TranslateTexts);

    // Unread messages: the count is asked about and "yes" opens the list of
    // the user's messages; read ones and other users' do not count.
    WriteConfig(QStringLiteral("Mesaj"), QStringLiteral("Login Yaptığında Mesajları Kontrol Et"), QStringLiteral("1"));
    for (const char *row : {"'ALI',0", "'ALI',0", "'ALI',1", "'VELI',0"})
        RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO MESAJ (ALAN,OKUNDU) VALUES (") + QLatin1String(row) + QLatin1Char(')'));
    QString filter;
    OpenMessageList = [&filter](const QString &f) { filter = f; };
    p->clear();
    p->yesNoCancel = {Prompter::Answer::Yes};
    QCOMPARE(int(SignIn(QStringLiteral("ALI"), QString(), c.throttle).result), int(Result::Accepted));
    OpenMessageList = nullptr;
    QStringList asked;
    for (const auto &said : p->said)
        if (said.what == QLatin1String("question3"))
            asked << said.text;
    QCOMPARE(asked, QStringList{QStringLiteral("2 ") + UnreadMessagesText()});
    QCOMPARE(filter, QStringLiteral("ALAN = 'ALI'"));
}

void TstUserLogin::beginLoginEmptiesSession()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    FSDM->UserCode = QStringLiteral("ONCEKI");
    FSDM->RightsCode = QStringLiteral("GRUP");
    FSDM->UserFullName = QStringLiteral("Önceki");
    CoreValues.UserLevel = 7;
    LoginDone = true;
    QCOMPARE(BeginLogin(), QStringLiteral("ONCEKI"));
    QVERIFY(FSDM->UserCode.isEmpty());
    QVERIFY(FSDM->RightsCode.isEmpty());
    QVERIFY(FSDM->UserFullName.isEmpty());
    QCOMPARE(CoreValues.UserLevel, 0);
    QVERIFY(!LoginDone);
}

void TstUserLogin::upgradeOnce()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    AddUser(QStringLiteral("ALI"), QString(), QString(), 3);
    UpgradeUserTableOnce();
    for (const char *c : {"BVX", "ONBURO", "PERSONEL", "MUHASEBE"})
        QCOMPARE(SQLLookup(QStringLiteral("SELECT ") + QLatin1String(c) + QStringLiteral(" FROM [USER] WHERE KODU='ALI'")),
                 QStringLiteral("1"));
    QCOMPARE(ReadParam(QStringLiteral("Guncelleme"), QStringLiteral("User Tablosu 4Guncellendi"), QStringLiteral("0")),
             QStringLiteral("1"));
    // Once only: a module permission emptied later stays empty.
    RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE [USER] SET BVX=NULL"));
    UpgradeUserTableOnce();
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM [USER] WHERE BVX IS NULL")), QStringLiteral("1"));
}

void TstUserLogin::editorsStoreHashes()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    TDDSet *u = FSDM->tUser;
    QVERIFY(u->Open());
    QVERIFY(u->Append());
    u->SetValue(QStringLiteral("KODU"), QStringLiteral("YENI"));
    u->SetValue(QStringLiteral("SIFRESI"), QStringLiteral("ABC"));
    QVERIFY(u->Post());
    const QString stored = Stored(QStringLiteral("YENI"));
    QVERIFY(IsPasswordHash(stored));
    QVERIFY(VerifyPassword(QStringLiteral("ABC"), stored));
    // The audit row never holds the password.
    const QString log = SQLLookup(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ICERIK1 LIKE '%ABC%' OR DEGISIKLIK LIKE '%ABC%'"));
    QCOMPARE(log, QStringLiteral("0"));
    // An edit that leaves the password alone keeps the same hash.
    QVERIFY(u->Locate(QStringLiteral("KODU"), QStringLiteral("YENI")));
    QVERIFY(u->Edit());
    u->SetValue(QStringLiteral("ADI"), QStringLiteral("Yeni Kullanıcı"));
    QVERIFY(u->Post());
    QCOMPARE(Stored(QStringLiteral("YENI")), stored);
    // Emptied: no password (signs in with an empty entry).
    QVERIFY(u->Edit());
    u->SetValue(QStringLiteral("SIFRESI"), QString());
    QVERIFY(u->Post());
    QCOMPARE(Stored(QStringLiteral("YENI")), QString());
    FakeClock c;
    QCOMPARE(int(SignIn(QStringLiteral("YENI"), QString(), c.throttle).result), int(Result::Accepted));
    u->Close();
}

void TstUserLogin::recheckAfterCompanyChange()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    AddUser(QStringLiteral("GRUP"), QString(), QString(), 7, true);
    const QString hash = HashPassword(QStringLiteral("P"));
    AddUser(QStringLiteral("ALI"), hash, QStringLiteral("GRUP"), 2);
    FakeClock c;
    QCOMPARE(int(SignIn(QStringLiteral("ALI"), QStringLiteral("P"), c.throttle).result), int(Result::Accepted));
    QCOMPARE(CoreValues.UserLevel, 7);
    // The same row: the user's own level, not the group's.
    QVERIFY(RecheckAfterCompanyChange());
    QCOMPARE(CoreValues.UserLevel, 2);
    QCOMPARE(FSDM->RightsCode, QStringLiteral("GRUP"));
    // A row without a password is accepted whatever the session had.
    RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE [USER] SET SIFRESI=NULL WHERE KODU='ALI'"));
    QVERIFY(RecheckAfterCompanyChange());
    // Another password: sign in again.
    RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE [USER] SET SIFRESI=") + SQLQuote(HashPassword(QStringLiteral("P"))) +
            QStringLiteral(" WHERE KODU='ALI'"));
    QVERIFY(!RecheckAfterCompanyChange());
    RunSQLRaising(FSDM->q2, QStringLiteral("DELETE FROM [USER] WHERE KODU='ALI'"));
    QVERIFY(!RecheckAfterCompanyChange());
}

void TstUserLogin::allModulesTwice()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    const QStringList captions = {QStringLiteral("Döviz Tanımları"), QStringLiteral("Giderler"),
                                  QStringLiteral("Menüsü Olan")};
    // A caption whose plain row exists gets nothing; one whose " Menu" row
    // exists gets its plain row only.
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('MUDUR','Giderler',0)"));
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('MUDUR','Menüsü Olan Menu',0)"));
    QCOMPARE(rightsedit::AddAllModules(FSDM->DB, QStringLiteral("MUDUR"), 2, captions), 3);
    QCOMPARE(rightsedit::AddAllModules(FSDM->DB, QStringLiteral("MUDUR"), 2, captions), 0);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU='MUDUR'")), QStringLiteral("5"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE FORM='Giderler Menu'")), QStringLiteral("0"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT LISTE FROM USERD WHERE FORM='Menüsü Olan Menu'")), QStringLiteral("0"));
    // Level 2: list and add, not change or delete; the other five all.
    auto flags = [](const QString &form, const QString &group = QStringLiteral("MUDUR")) {
        QStringList v;
        for (const QString &c : rightsedit::RightColumns())
            v << SQLLookup(QStringLiteral("SELECT ") + c + QStringLiteral(" FROM USERD WHERE KODU=") + SQLQuote(group) +
                           QStringLiteral(" AND FORM=") + SQLQuote(form));
        return v.join(QLatin1Char(','));
    };
    QCOMPARE(flags(QStringLiteral("Döviz Tanımları")), QStringLiteral("1,1,0,0,1,1,1,1,1"));
    QCOMPARE(flags(QStringLiteral("Döviz Tanımları Menu")), QStringLiteral("1,1,1,1,1,1,1,1,1"));
    // Another group is seeded on its own.
    QCOMPARE(rightsedit::AddAllModules(FSDM->DB, QStringLiteral("KASA"), 0, {QStringLiteral("Giderler")}), 2);
    QCOMPARE(flags(QStringLiteral("Giderler"), QStringLiteral("KASA")), QStringLiteral("0,0,0,0,1,1,1,1,1"));
}

void TstUserLogin::allModulesUnsetRights()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    WriteConfig(QStringLiteral("Yetkilendirme"), QStringLiteral("Hakların Sil haric hepsi TRUE gelsin"), QStringLiteral("0"));
    QCOMPARE(rightsedit::AddAllModules(FSDM->DB, QStringLiteral("G"), 7, {QStringLiteral("Giderler")}), 2);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE FORM='Giderler' AND LISTE IS NULL AND RAPOR IS NULL")),
             QStringLiteral("1"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE FORM='Giderler Menu' AND LISTE=1 AND RAPOR=1")),
             QStringLiteral("1"));
}

void TstUserLogin::addMissingSubjects()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    AddUser(QStringLiteral("G1"), QString(), QString(), 5, true);
    AddUser(QStringLiteral("G2"), QString(), QString(), 5, true);
    AddUser(QStringLiteral("U1"), QString(), QString(), 3);
    const QString caption = QStringLiteral("Müşteri's Kartı");
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE) VALUES ('G1',") + SQLQuote(caption) + QStringLiteral(",0)"));
    rightsedit::AddMissingSubjects(caption, true);
    // G1 keeps its row as it was; G2 gets all rights; the user nothing yet.
    QCOMPARE(SQLLookup(QStringLiteral("SELECT LISTE FROM USERD WHERE KODU='G1' AND FORM=") + SQLQuote(caption)),
             QStringLiteral("0"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT RAPOR FROM USERD WHERE KODU='G2' AND FORM=") + SQLQuote(caption)),
             QStringLiteral("1"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU='U1'")), QStringLiteral("0"));
    rightsedit::AddMissingSubjects(caption, false);
    rightsedit::AddMissingSubjects(caption, false);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU='U1'")), QStringLiteral("1"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE FORM LIKE '%Menu'")), QStringLiteral("0"));
    QVERIFY2(ws.prompter()->messages().isEmpty(), qPrintable(ws.prompter()->messages().join('\n')));
}

void TstUserLogin::setAllRights()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    TDDSet rights(FSDM->DB);
    rights.CommandText = QStringLiteral("SELECT  * FROM [USERD] WHERE KODU='G' ORDER BY FORM");
    QVERIFY(rights.Open());
    QVERIFY(!rightsedit::SetAllRights(rights, true));
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,SIL) VALUES ('G','A',0,0)"));
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,SIL) VALUES ('G','B',1,1)"));
    QVERIFY(rights.Open());
    // Repeated clicks walk down the list.
    QVERIFY(rightsedit::SetAllRights(rights, true));
    QCOMPARE(rights.RecNo(), 1);
    QVERIFY(rightsedit::SetAllRights(rights, false));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT SIL FROM USERD WHERE FORM='A'")), QStringLiteral("1"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT SIL FROM USERD WHERE FORM='B'")), QStringLiteral("0"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT DETAY FROM USERD WHERE FORM='B'")), QStringLiteral("0"));
}

// Every change of the users and their rights writes a LOG row with the user,
// the workstation and the time in its own transaction, also with the audit
// trail switched off: through the rights editors' data sets (USERD, USER) and
// the seeding statements. When the row cannot be written the change is not
// made either.
void TstUserLogin::rightsChangesLogged()
{
    ZIVO_WORKSPACE(ws);
    ws.start();
    ws.prompter()->clear();
    WriteConfig(QStringLiteral("Log"), QStringLiteral("Database LogTut Aktif"), QStringLiteral("0"));
    FSDM->UserCode = QStringLiteral("MUDUR");
    SetAuditUser();
    QVERIFY(FSDM->DB->eUserCode.isEmpty());
    AddUser(QStringLiteral("G"), QString(), QString(), 5, true);
    AddUser(QStringLiteral("KASA1"), QString(), QStringLiteral("G"), 2);
    RunSQLRaising(FSDM->q2, QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,SIL) VALUES ('G','A',0,0)"));
    const QString who = QStringLiteral("MUDUR(") + CoreValues.ComputerName.left(8) + QLatin1Char(')');
    // (A data set's row names the table as its statement does, in brackets.)
    auto rows = [](const QString &table) {
        return testsql::Rows(QStringLiteral("SELECT [USER],ISLEM,KAYITNO,TARIH,SAAT FROM LOG WHERE [TABLE] IN (?,?) ORDER BY LOGID"),
                             {table, QLatin1Char('[') + table + QLatin1Char(']')});
    };
    // The clock held, so the rows' time is known to the second.
    const QDateTime at = zclock::Now();
    zclock::SetFixed(at);
    struct ClockBack {
        QDateTime at;
        ~ClockBack() { zclock::SetStart(at); }
    } back{at};
    TDDSet rights(FSDM->DB);
    rights.CommandText = QStringLiteral("SELECT  * FROM [USERD] WHERE KODU='G' ORDER BY FORM");
    TDDSet users(FSDM->DB);
    users.CommandText = QStringLiteral("SELECT  * FROM [USER] WHERE KODU='KASA1'");
    QVERIFY(rights.Open() && users.Open());
    auto raiseLevel = [&users] {
        bool done = false;
        try {
            users.Edit();
            users.SetValue(QStringLiteral("YETKISI"), 9);
            done = users.Post();
        } catch (const SqlError &) {
        }
        if (!done)
            users.Cancel();
        return done;
    };
    auto grantAll = [&rights] {
        bool done = false;
        try {
            done = rightsedit::SetAllRights(rights, true);
        } catch (const SqlError &) {
        }
        if (!done)
            rights.Cancel();
        return done;
    };

    // A LOG row that cannot be written: none of the changes is made.
    QVERIFY(testsql::InjectFailure(QStringLiteral("LOG")));
    QVERIFY(!grantAll());
    QVERIFY(!raiseLevel());
    QCOMPARE(rightsedit::AddAllModules(FSDM->DB, QStringLiteral("G"), 2, {QStringLiteral("Giderler")}), 0);
    // The rule raises the failure (the window reports it) and shows nothing itself.
    ws.prompter()->clear();
    const QString failure = testsql::Raised([] { rightsedit::AddMissingSubjects(QStringLiteral("Kasa"), true); });
    QVERIFY2(failure.startsWith(QStringLiteral("Log Kaydedilemedi; ")), qPrintable(failure));
    QVERIFY(ws.prompter()->messages().isEmpty());
    QCOMPARE(testsql::One(QStringLiteral("SELECT LISTE FROM USERD WHERE KODU='G' AND FORM='A'")), QStringLiteral("0"));
    QCOMPARE(testsql::One(QStringLiteral("SELECT YETKISI FROM [USER] WHERE KODU='KASA1'")), QStringLiteral("2"));
    QCOMPARE(testsql::Count(QStringLiteral("USERD")), 1);
    QCOMPARE(FSDM->DB->TransactionDepth(), 0);
    QVERIFY(testsql::RemoveFailure(QStringLiteral("LOG")));

    // With the row: each change and who made it.
    QVERIFY(rights.Open() && users.Open());
    QVERIFY(grantAll());
    QVERIFY(raiseLevel());
    QCOMPARE(rightsedit::AddAllModules(FSDM->DB, QStringLiteral("G"), 2, {QStringLiteral("Giderler")}), 2);
    rightsedit::AddMissingSubjects(QStringLiteral("Kasa"), true);
    QCOMPARE(testsql::One(QStringLiteral("SELECT LISTE FROM USERD WHERE KODU='G' AND FORM='A'")), QStringLiteral("1"));
    QCOMPARE(testsql::One(QStringLiteral("SELECT YETKISI FROM [USER] WHERE KODU='KASA1'")), QStringLiteral("9"));
    const QString today = at.date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString time = at.time().toString(dialect::TimeFormat());
    QStringList expected = {who + QStringLiteral("|YENILE|"), who + QStringLiteral("|YETKI EKLE|G"),
                            who + QStringLiteral("|YETKI EKLE|G"), who + QStringLiteral("|GRUP YETKI EKLE|Kasa")};
    QStringList got;
    for (const QString &r : rows(QStringLiteral("USERD"))) {
        const QStringList f = r.split(QLatin1Char('|'));
        got << f.mid(0, 2).join(QLatin1Char('|')) + QLatin1Char('|') + (f.at(1) == QLatin1String("YENILE") ? QString() : f.at(2));
        QVERIFY2(f.at(3).startsWith(today) && f.at(4) == time, qPrintable(r));
    }
    QCOMPARE(got, expected);
    QCOMPARE(rows(QStringLiteral("USER")).size(), 1);
    QVERIFY(rows(QStringLiteral("USER")).first().startsWith(who + QStringLiteral("|YENILE|")));
    QVERIFY(testsql::One(QStringLiteral("SELECT DEGISIKLIK FROM LOG WHERE [TABLE]='[USER]'")).contains(QStringLiteral("YETKISI:2->9")));
}

// A wait never outlives its own length, whatever the stored row says: a last
// failure ahead of the clock (a clock that ran fast, a row written by hand)
// counts as now; a count or a time out of any sense neither hangs nor locks.
void TstUserLogin::storedWaitHeldToItsLength_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<double>("lastFromNow");   // ms; the stored SONHATA less the clock
    QTest::addColumn<int>("wait");             // seconds asked now

    QTest::newRow("a day ahead") << 12 << 86400000.0 << 300;
    QTest::newRow("a millisecond ahead") << 3 << 1.0 << 1;
    QTest::newRow("far beyond any clock") << 12 << 1e300 << 300;
    QTest::newRow("half the wait ago") << 12 << -150000.0 << 150;
    QTest::newRow("long before any clock") << 12 << -1e300 << 0;
    QTest::newRow("count far too high") << 2147483647 << 0.0 << 300;
    QTest::newRow("negative count") << -7 << 1e9 << 0;
}

void TstUserLogin::storedWaitHeldToItsLength()
{
    QFETCH(int, failures);
    QFETCH(double, lastFromNow);
    QFETCH(int, wait);
    ZIVO_WORKSPACE(ws);
    ws.start();
    qint64 now = 1781517600000;   // 2026-06-15 10:00 UTC
    pwattempts::Counter counter([&now] { return now; });
    const QString subject = pwattempts::UserSubject(QStringLiteral("ALI"));
    QVERIFY(testsql::Exec(QStringLiteral("INSERT INTO GIRISHATA (ISTASYON,KONU,HATA,SONHATA) VALUES (?,?,?,?)"),
                          {CoreValues.ComputerName, subject, failures, double(now) + lastFromNow}));
    QCOMPARE(counter.WaitSeconds(subject), wait);
    if (wait > 0) {
        // Asked again later, the wait runs from the first ask, not from the row.
        now += qint64(wait - 1) * 1000;
        QCOMPARE(counter.WaitSeconds(subject), 1);
        now += 1000;
    }
    QCOMPARE(counter.WaitSeconds(subject), 0);
    // A right entry then clears the row, a wrong one counts on from now.
    counter.Succeeded(subject);
    QCOMPARE(counter.Failures(subject), 0);
}

// The stored hash's iteration count is read only within the program's own
// range: outside it the hash matches nothing, the right password included,
// and is never run (2^31 iterations would hang the entry).
void TstUserLogin::hashIterationsInRange_data()
{
    QTest::addColumn<QString>("iterations");
    QTest::addColumn<bool>("matches");

    QTest::newRow("the program's own") << QString::number(kLeastHashIterations) << true;
    QTest::newRow("a later version's, raised") << QString::number(kMostHashIterations) << true;
    QTest::newRow("one below the range") << QString::number(kLeastHashIterations - 1) << false;
    QTest::newRow("one above the range") << QString::number(kMostHashIterations + 1) << false;
    QTest::newRow("2^31") << "2147483648" << false;
    QTest::newRow("2^31 - 1") << "2147483647" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("negative") << "-60000" << false;
    QTest::newRow("not a number") << "60000x" << false;
}

void TstUserLogin::hashIterationsInRange()
{
    QFETCH(QString, iterations);
    QFETCH(bool, matches);
    const QByteArray salt("0123456789abcdef");
    // The key is the right one for the count when the count is in range, so
    // only the count decides.
    const int rounds = matches ? iterations.toInt() : kLeastHashIterations;
    const QByteArray key =
        QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, QByteArrayLiteral("1234"), salt, rounds, 32);
    const QString stored = QStringLiteral("pbkdf2-sha256$") + iterations + QLatin1Char('$') +
                           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
    QVERIFY(IsPasswordHash(stored));
    bool wasClear = true;
    QCOMPARE(VerifyPassword(QStringLiteral("1234"), stored, &wasClear), matches);
    QVERIFY(!wasClear);
    QVERIFY(!VerifyPassword(QStringLiteral("4321"), stored));
}

// A workstation of firstUserByManyWorkstations: "made" when it made the
// first user, "none" when another had.
static int RunFirstUserChild()
{
    testenv::ChildWorkstation ws;
    if (!ws.start())
        return 2;
    QString error;
    const bool made = AddFirstUser(&error);
    if (!error.isEmpty()) {
        fprintf(stderr, "child: %s\n", qPrintable(error));
        return 3;
    }
    printf("%s\n", made ? "made" : "none");
    return 0;
}

// A workstation of failuresSurviveRestart: signs in as ALI with the right
// password and prints the result and its message.
static int RunSignInChild()
{
    testenv::ChildWorkstation ws;
    if (!ws.start())
        return 2;
    const Outcome o = SignIn(QStringLiteral("ALI"), QStringLiteral("DOGRU"));
    printf("%d %s\n", int(o.result), qPrintable(o.message));
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (testenv::ChildMode() == QLatin1String("firstuser"))
        return RunFirstUserChild();
    if (testenv::ChildMode() == QLatin1String("signin"))
        return RunSignInChild();
    TstUserLogin t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_userlogin.moc"
