// The windows of the users and the company database on the screen
// (offscreen), on both engines: the sign-in window (Enter from the code to the
// password, the first user, a wrong password that keeps the window open and
// slows the next try, cancel ends the program), the company database choice
// (the list, its refusals, a new company made and chosen, the sign-in asked
// again there), the user card (the stored password never shown, a typed one
// stored as its hash, no printing), the group card's "Tüm Modülleri Ekle", and
// rights changed in the rights window ruling the next launch of a window.
//
// With ZIVO_SCREENSHOTS naming a folder (scripts/screenshots.sh) the windows
// are pictured there as they are shown, in the touch style.
#include "core/rules/CompanyDatabases.h"
#include "ui/admin/AdminWindows.h"
#include "ui/designer/DesignHost.h"
#include "ui/forms/FormLauncher.h"
#include "core/base/IniFile.h"
#include "ui/forms/MainFrame.h"
#include "tests/common/ModalDriver.h"
#include "core/session/Passwords.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "core/session/Rights.h"
#include "core/session/SchemaBuilder.h"
#include "core/rules/RightsEditing.h"
#include "ui/admin/TFBekle.h"
#include "ui/admin/TFDYSec.h"
#include "ui/admin/TFLogin.h"
#include "core/session/TFSDM.h"
#include "ui/admin/TFUser.h"
#include "ui/admin/TFUserGrup.h"
#include "ui/admin/TFYetkiT.h"
#include "tests/common/TestEnv.h"
#include "ui/forms/TouchStyle.h"
#include "core/session/UserLogin.h"
#include "ui/designer/UserMenus.h"
#include "tests/common/WindowPicture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

namespace {

using testenv::Settle;
using testenv::Picture;

void AddUser(const QString &code, const QString &password, const QString &group, int level, bool isGroup = false)
{
    QString err;
    QVERIFY2(FSDM->DB->Execute(QStringLiteral("INSERT INTO [USER] (KODU,ADI,SIFRESI,GRUBU,YETKISI,YGRUBU) VALUES (?,?,?,?,?,?)"),
                               &err, 0, nullptr,
                               {code, code + QStringLiteral(" Adı"),
                                password.isEmpty() ? QVariant() : QVariant(HashPassword(password)),
                                group.isEmpty() ? QVariant() : QVariant(group), level, isGroup ? 1 : 0}),
             qPrintable(err));
}

QString Stored(const QString &code)
{
    auto q = FSDM->DB->Run(QStringLiteral("SELECT SIFRESI FROM [USER] WHERE KODU=?"), nullptr, {code});
    return q && q->next() ? q->value(0).toString() : QStringLiteral("<none>");
}

void Type(QLineEdit *e, const QString &text)
{
    e->setFocus();
    QTest::keyClicks(e, text);
}

}  // namespace

class TstAdminWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsEmpty("ZIVO_SCREENSHOTS"))
            ApplyTouchStyle(*qApp);
    }
    void loginFirstUser();
    void loginWrongPassword();
    void loginCancelEndsProgram();
    void companyChoice();
    void companyChoiceFails();
    void startupAsksDatabase();
    void userCard();
    void groupCardAllModules();
    void rightsRuleNextLaunch();
    void rightsItemOfDataWindows();
    void scriptWindowAsksItsEntry_data();
    void scriptWindowAsksItsEntry();
    void pleaseWait();
};

void TstAdminWindows::loginFirstUser()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    ScriptedPrompter *p = ws.prompter();
    p->clear();
    TFLogin w;
    w.show();
    // Active, so that its boxes take the focus also on an X server without a
    // window manager (the picture run).
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    Settle();
    QVERIFY(!userlogin::LoginDone);
    Picture(&w, "31-kullanici-girisi.png");
    // Letters are typed as capitals; Enter goes from the code to the password.
    Type(w.EUserKodu, QStringLiteral("s"));
    QCOMPARE(w.EUserKodu->text(), QStringLiteral("S"));
    QTest::keyClick(w.EUserKodu, Qt::Key_Return);
    QVERIFY(w.ESifre->hasFocus());
    QVERIFY(w.isVisible());
    // Enter on the password signs in: the empty table gets its first user.
    QTest::keyClick(w.ESifre, Qt::Key_Return);
    QVERIFY(p->messages().contains(userlogin::FirstUserText()));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(userlogin::LoginDone);
    QCOMPARE(FSDM->UserCode, QStringLiteral("S"));
    QCOMPARE(CoreValues.UserLevel, 7);
}

void TstAdminWindows::loginWrongPassword()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    ScriptedPrompter *p = ws.prompter();
    AddUser(QStringLiteral("ALI"), QStringLiteral("DOGRU"), QString(), 4);
    p->clear();
    TFLogin w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    Settle();
    // An empty code is refused on the code box.
    QTest::keyClick(w.EUserKodu, Qt::Key_Return);
    QCOMPARE(p->lastMessage(), userlogin::EmptyCodeText());
    QVERIFY(w.EUserKodu->hasFocus());
    Type(w.EUserKodu, QStringLiteral("ALI"));
    QTest::keyClick(w.EUserKodu, Qt::Key_Return);
    // Three wrong passwords: each refused on the password box, the window
    // stays open, and then "&Ok" waits.
    for (int i = 0; i < 3; ++i) {
        w.ESifre->clear();
        Type(w.ESifre, QStringLiteral("yanlis"));
        QTest::keyClick(w.ESifre, Qt::Key_Return);
        QCOMPARE(p->lastMessage(), userlogin::WrongPasswordText());
        QVERIFY(w.isVisible());
        QVERIFY(w.ESifre->hasFocus());
        QCOMPARE(w.ESifre->selectedText(), QStringLiteral("YANLİS"));
    }
    QCOMPARE(w.LMsg->text(), userlogin::WrongPasswordText());
    QVERIFY(!w.BtnOk->isEnabled());
    QVERIFY(!userlogin::LoginDone);
    QCOMPARE(CoreValues.UserLevel, 0);
    // Escape and Alt+F4 do not close it.
    QTest::keyClick(&w, Qt::Key_Escape);
    QTest::keyClick(&w, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(w.isVisible());
    // Once the wait is over the right password signs in.
    QTRY_VERIFY_WITH_TIMEOUT(w.BtnOk->isEnabled(), 5000);
    w.ESifre->clear();
    Type(w.ESifre, QStringLiteral("DOGRU"));
    QTest::keyClick(w.ESifre, Qt::Key_Return);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(FSDM->UserCode, QStringLiteral("ALI"));
    QCOMPARE(CoreValues.UserLevel, 4);
    userlogin::ProcessThrottle().Succeeded(QStringLiteral("ALI"));
}

void TstAdminWindows::loginCancelEndsProgram()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    ScriptedPrompter *p = ws.prompter();
    int ended = 0;
    const auto keep = EndProgram;
    EndProgram = [&ended] { ++ended; };
    // "No" to the question keeps the window; "yes" closes it and the program ends.
    testenv::OnNextModal([p](QWidget *m) {
        auto *w = qobject_cast<TFLogin *>(m);
        QVERIFY(w);
        p->yesNo = {false};
        w->BitBtn2Click();
        QVERIFY(w->isVisible());
        QCOMPARE(p->said.back().text, userlogin::QuitQuestionText());
        p->yesNo = {true};
        w->BitBtn2Click();
    });
    QVERIFY(!RunBackOfficeLogin(nullptr));
    QCOMPARE(ended, 1);
    EndProgram = keep;
}

void TstAdminWindows::companyChoice()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    ScriptedPrompter *p = ws.prompter();
    const bool server = testenv::IsServer();
    const QString newName = QStringLiteral("zt_pencere_firma");
    if (server)
        testenv::DropPgDatabase(newName, nullptr);
    AddUser(QStringLiteral("ALI"), QStringLiteral("P"), QString(), 3);
    QCOMPARE(int(userlogin::SignIn(QStringLiteral("ALI"), QStringLiteral("P")).result), int(userlogin::Result::Accepted));
    p->clear();

    TFDYSec w;
    w.show();
    Settle();
    QCOMPARE(w.Engine(), server ? 1 : 0);
    QVERIFY(!CoreValues.DatabaseUsable);
    if (server) {
        // The boxes come from the settings and the list opens at once, on the
        // current database.
        QVERIFY(w.ServerListOpen());
        QVERIFY(w.DBGrid1->currentItem());
        QCOMPARE(w.DBGrid1->currentItem()->text(), ws.databaseName());
        // Another user closes the list: "&Seç" then refuses.
        w.ESQLServerUser->setText(QString());
        Type(w.ESQLServerUser, testenv::PgUser());
        QVERIFY(!w.ServerListOpen());
        w.BtnPostClick();
        QCOMPARE(p->lastMessage(), companydb::NotListedText());
        w.ESQLServerName->clear();
        w.RServerClick();
        QCOMPARE(p->lastMessage(), companydb::NoServerText());
        w.ESQLServerName->setText(testenv::PgHost() + QLatin1Char(',') + QString::number(testenv::PgPort()));
        QTest::keyClick(w.ESQLServerName, Qt::Key_Return);
        QVERIFY(w.ServerListOpen());
    } else {
        QVERIFY(w.FLB->currentItem());
        QCOMPARE(w.FLB->currentItem()->text(), QStringLiteral("RIVUVEZ.MDB"));
    }
    Picture(&w, "32-database-sec.png");

    // A name that is no identifier is refused and nothing is made.
    p->yesNo = {true};
    p->inputs = {QStringLiteral("yeni firma")};
    w.YSKurClick();
    QCOMPARE(p->lastMessage(), companydb::InvalidNameText(QStringLiteral("yeni firma")));
    // A new company, not made the default yet: it is listed and current.
    p->yesNo = {true, false};
    p->inputs = {newName};
    w.YSKurClick();
    QVERIFY(p->messages().join('\n').contains(QStringLiteral("Kodlu Şirket Başarıyla Yaratılmıştır.")));
    QListWidget *list = server ? w.DBGrid1 : w.FLB;
    QVERIFY(list->currentItem());
    const QString made = server ? newName : newName + QStringLiteral(".MDB");
    QCOMPARE(list->currentItem()->text(), made);
    QVERIFY(w.isVisible());

    // "&Seç" on it: asked, chosen, and the user, who is not there, signs in again.
    int ended = 0;
    const auto keep = EndProgram;
    EndProgram = [&ended] { ++ended; };
    testenv::OnNextModal([](QWidget *m) {
        auto *login = qobject_cast<TFLogin *>(m);
        QVERIFY(login);
        login->EUserKodu->setText(QStringLiteral("S"));
        login->ESifre->setFocus();
        login->BtnOkClick();
    }, &w);
    p->yesNo = {true};
    w.BtnPostClick();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(ended, 0);
    QVERIFY(CoreValues.DatabaseUsable);
    QCOMPARE(ConnectionDatabaseName(*FSDM->DB), made);
    QCOMPARE(FSDM->UserCode, QStringLiteral("S"));
    QCOMPARE(FSDM->RightsCode, QStringLiteral("GENEL"));
    QVERIFY(schema::TableExists(*FSDM->DB, QStringLiteral("ADISYON")));
    EndProgram = keep;
    FSDM->DB->Close();
    if (server)
        testenv::DropPgDatabase(newName, nullptr);
}

// "Genel Firmayı Seç" on a damaged database file: refused with the reason,
// the window stays for another choice, and after "&Vazgeç" the session is as
// it was: the working connection answers and "Database.Ini" is unchanged.
void TstAdminWindows::companyChoiceFails()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    ScriptedPrompter *p = ws.prompter();
    QDir().mkpath(ws.path(QStringLiteral("DB")));
    {
        QFile f(ws.path(QStringLiteral("DB/KIRIK.MDB")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    AddUser(QStringLiteral("ALI"), QStringLiteral("P"), QString(), 3);
    const QString connection = FSDM->DB->ConnectionString();
    QByteArray iniShown, iniAfterChoice;
    QString refusal;
    bool stayed = false;
    testenv::OnNextModal([&](QWidget *m) {
        auto *w = qobject_cast<TFDYSec *>(m);
        QVERIFY(w);
        QFile ini(ws.path(QStringLiteral("Database.Ini")));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        iniShown = ini.readAll();
        ini.close();
        w->SetEngine(0);
        const auto found = w->FLB->findItems(QStringLiteral("KIRIK.MDB"), Qt::MatchFixedString);
        QVERIFY(!found.isEmpty());
        w->FLB->setCurrentItem(found.first());
        p->clear();
        p->yesNo = {true};
        w->BtnPost->click();
        refusal = p->lastMessage();
        stayed = w->isVisible() && w->result() != QDialog::Accepted;
        QVERIFY(ini.open(QIODevice::ReadOnly));
        iniAfterChoice = ini.readAll();
        w->BtnVazgec->click();
    }, nullptr, 20000);
    QVERIFY(!OpenCompanyChoice(nullptr));
    QVERIFY2(refusal.startsWith(QStringLiteral("Seçilen şirket veritabanı açılamadı: KIRIK.MDB\nNedeni: ")), qPrintable(refusal));
    QVERIFY(refusal.endsWith(QStringLiteral("Program açık olan şirket veritabanıyla devam ediyor; \"Database.Ini\" değiştirilmedi.")));
    QVERIFY(stayed);
    QVERIFY(!iniShown.isEmpty());
    QCOMPARE(iniAfterChoice, iniShown);
    QVERIFY(CoreValues.DatabaseUsable);
    QCOMPARE(FSDM->DB->ConnectionString(), connection);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM [USER] WHERE KODU='ALI'")), QStringLiteral("ALI Adı"));
    RunSQLRaising(FSDM->q2, QStringLiteral("UPDATE [USER] SET ADI='Ali Yeni' WHERE KODU='ALI'"));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT ADI FROM [USER] WHERE KODU='ALI'")), QStringLiteral("Ali Yeni"));
}

// A "Database.Ini" that names no usable database opens the choice at start-up;
// the database chosen there is the one the start goes on with.
void TstAdminWindows::startupAsksDatabase()
{
    ZIVO_WORKSPACE(ws);
    const bool server = testenv::IsServer();
    {
        IniFile ini(ws.path(QStringLiteral("Database.Ini")));
        if (server)
            ini.setValue(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), QString());
        else
            ini.setValue(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"), QStringLiteral("DB\\YOK.MDB"));
        ini.save();
    }
    OpenDatabaseSelection = [] { OpenCompanyChoice(nullptr); };
    bool shown = false;
    const QString mine = server ? ws.databaseName() : QStringLiteral("RIVUVEZ.MDB");
    testenv::OnNextModal([&shown, server, mine](QWidget *m) {
        auto *w = qobject_cast<TFDYSec *>(m);
        QVERIFY(w);
        shown = true;
        auto *p = static_cast<ScriptedPrompter *>(CurrentPrompter());
        if (server) {
            w->ESQLServerName->setText(testenv::PgHost() + QLatin1Char(',') + QString::number(testenv::PgPort()));
            w->ESQLServerUser->setText(testenv::PgUser());
            w->RServerClick();
        }
        QListWidget *list = server ? w->DBGrid1 : w->FLB;
        const auto found = list->findItems(mine, Qt::MatchFixedString);
        QVERIFY(!found.isEmpty());
        list->setCurrentItem(found.first());
        p->yesNo = {true};
        w->BtnPostClick();
    }, nullptr, 20000);
    TFSDM *fsdm = ws.start();
    OpenDatabaseSelection = nullptr;
    QVERIFY(shown);
    QVERIFY(fsdm->StartupError.isEmpty());
    QVERIFY(CoreValues.DatabaseUsable);
    QVERIFY(FSDM->DB->Connected());
    QVERIFY(schema::TableExists(*FSDM->DB, QStringLiteral("USER")));
    IniFile ini(ws.path(QStringLiteral("Database.Ini")));
    if (!server)
        QCOMPARE(ini.value(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası")), QStringLiteral("DB\\RIVUVEZ.MDB"));
    else
        QVERIFY(!ini.value(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name")).isEmpty());
}

void TstAdminWindows::userCard()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    ScriptedPrompter *p = ws.prompter();
    AddUser(QStringLiteral("MUDUR"), QString(), QString(), 6, true);
    AddUser(QStringLiteral("ALI"), QStringLiteral("ESKI"), QString(), 3);
    const QString before = Stored(QStringLiteral("ALI"));
    CoreValues.TabbedWindows = false;
    CoreValues.RightsActive = false;
    CoreValues.UserLevel = 7;
    p->clear();
    TFUser w;
    w.show();
    Settle();
    // The list has no password column.
    for (int c = 0; c < w.DBGColumns->columnCount(); ++c)
        QVERIFY(w.DBGColumns->headerData(c, Qt::Horizontal).toString() != QLatin1String("SIFRESI"));
    QVERIFY(w.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("ALI")));
    w.EditRecClick();
    Settle();
    // The stored hash is never shown.
    QVERIFY(w.DBEdit4->text().isEmpty());
    QCOMPARE(w.DBEdit1->text(), QStringLiteral("ALI"));
    Picture(&w, "33-kullanici-karti.png");
    // Printing is refused.
    w.ReportClick();
    QCOMPARE(p->lastMessage(), rightsedit::NoPrintText());
    // "Grup Yetki Tanımları" without a group.
    w.SpeedButton1Click();
    QCOMPARE(p->lastMessage(), rightsedit::ChooseGroupFirstText());
    // A new password, typed as capitals (Turkish letters), is stored as its
    // hash; the group chosen by its code.
    Type(w.DBEdit4, QStringLiteral("yeni1"));
    QCOMPARE(w.DBEdit4->text(), QStringLiteral("YENİ1"));
    const int g = w.DBLookupComboBox1->findData(QStringLiteral("MUDUR"));
    QVERIFY(g >= 0);
    w.DBLookupComboBox1->setCurrentIndex(g);
    QCOMPARE(w.DBText1->text(), QStringLiteral("MUDUR Adı"));
    w.BtnKaydetClick();
    Settle();
    const QString stored = Stored(QStringLiteral("ALI"));
    QVERIFY(IsPasswordHash(stored));
    QVERIFY(stored != before);
    QVERIFY(VerifyPassword(QStringLiteral("YENİ1"), stored));
    QCOMPARE(SQLLookup(QStringLiteral("SELECT GRUBU FROM [USER] WHERE KODU='ALI'")), QStringLiteral("MUDUR"));
    QVERIFY(w.DBEdit4->text().isEmpty());
    // "Grup Yetki Tanımları" opens the group card on the user's group.
    QString groupShown;
    testenv::OnNextModal([&groupShown](QWidget *m) {
        auto *g = qobject_cast<TFUserGrup *>(m);
        QVERIFY(g);
        groupShown = g->tDBG->AsString(QStringLiteral("KODU")) + QLatin1Char('/') + QString::number(g->tDBG->RecordCount());
        m->close();
    }, &w);
    QVERIFY(w.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("ALI")));
    w.SpeedButton1Click();
    QCOMPARE(groupShown, QStringLiteral("MUDUR/1"));
    // Edited again without touching the password: it stays.
    QVERIFY(w.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("ALI")));
    w.EditRecClick();
    Settle();
    QVERIFY(w.DBEdit4->text().isEmpty());
    Type(w.DBEdit1->parentWidget()->findChild<QLineEdit *>(QStringLiteral("DBEdit2")), QStringLiteral(" Bey"));
    w.BtnKaydetClick();
    Settle();
    QCOMPARE(Stored(QStringLiteral("ALI")), stored);
    // The new password signs in.
    QCOMPARE(int(userlogin::SignIn(QStringLiteral("ALI"), QStringLiteral("YENİ1")).result),
             int(userlogin::Result::Accepted));
    QCOMPARE(CoreValues.UserLevel, 6);
    w.close();
}

void TstAdminWindows::groupCardAllModules()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    ScriptedPrompter *p = ws.prompter();
    AddUser(QStringLiteral("KASA"), QString(), QString(), 2, true);
    AddUser(QStringLiteral("ALI"), QString(), QString(), 3);
    CoreValues.TabbedWindows = false;
    CoreValues.RightsActive = false;
    p->clear();
    TFUserGrup w;
    w.show();
    Settle();
    // Groups only.
    QCOMPARE(w.tDBG->RecordCount(), 1);
    QCOMPARE(w.tDBG->AsString(QStringLiteral("KODU")), QStringLiteral("KASA"));
    // Without "Users.Cfg": said, nothing added.
    w.AddAllModules();
    QCOMPARE(p->lastMessage(), rightsedit::UsersCfgMissingText());
    {
        QFile f(progfolder::ResolvePath(QStringLiteral("Users.Cfg")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Giderler\nÜrün Listesi\n");
    }
    w.SBTumModulleriEkle->click();
    QCOMPARE(w.tUSERD->RecordCount(), 4);
    w.SBTumModulleriEkle->click();
    QCOMPARE(w.tUSERD->RecordCount(), 4);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU='KASA'")), QStringLiteral("4"));
    // Remove all rights of the first row: it walks to the next.
    w.tUSERD->First();
    const QString first = w.tUSERD->AsString(QStringLiteral("FORM"));
    w.SBTumYetkileriKaldir->click();
    QCOMPARE(w.tUSERD->RecNo(), 1);
    QCOMPARE(SQLLookup(QStringLiteral("SELECT RAPOR FROM USERD WHERE KODU='KASA' AND FORM=") + SQLQuote(first)),
             QStringLiteral("0"));
    w.AGorExecute();
    Picture(&w, "34-grup-tanimlari.png");
    w.close();
}

void TstAdminWindows::rightsRuleNextLaunch()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    ScriptedPrompter *p = ws.prompter();
    AddUser(QStringLiteral("KASA"), QString(), QString(), 7, true);
    TMainFrame frame;
    SetMainForm(&frame);
    CoreValues.TabbedWindows = false;
    CoreValues.RightsActive = true;
    CoreValues.UserLevel = 7;
    FSDM->RightsCode = QStringLiteral("KASA");
    const QString caption = QStringLiteral("Grup Tanımları");
    p->clear();

    // The rights of "Grup Tanımları": groups added, then everything taken away.
    RightsFormCaption = caption;
    {
        TFYetkiTDev w;
        w.SetOpenMode(omList);
        w.show();
        Settle();
        QCOMPARE(w.Items->LForm->text(), caption);
        QVERIFY(w.TitleLine().contains(rightsedit::RightsTitle(caption)));
        p->clear();
        w.Items->HepsiniVer1Click();
        QCOMPARE(p->lastMessage(), rightsedit::GrantNoRowsText());
        p->yesNo = {true};
        w.Items->GruplarEkle1Click();
        QCOMPARE(w.tDBG->RecordCount(), 1);
        Picture(&w, "35-yetki-tanimlama.png");
        w.Items->mYetkileriAl1Click();
        w.close();
    }
    QCOMPARE(SQLLookup(QStringLiteral("SELECT LISTE FROM USERD WHERE KODU='KASA' AND FORM=") + SQLQuote(caption)),
             QStringLiteral("0"));
    // The next launch of the window is refused.
    p->clear();
    bool opened = false;
    auto watch = testenv::OnNextModal([&opened](QWidget *m) {
        opened = true;
        m->close();
    }, nullptr, 1500);
    ShowStdForm(FUserGrup, omList, false);
    testenv::CancelModalWatch(watch);
    QVERIFY(!opened);
    QCOMPARE(p->lastMessage(), FormRefusalText(caption, true));
    // Given back on the filter-row twin: the next launch opens it.
    {
        TFYetkiT w;
        w.SetOpenMode(omList);
        w.show();
        Settle();
        QVERIFY(w.tDBG->Locate(QStringLiteral("FORM"), caption));
        // A click on "Liste" turns it over (on), a second one back (off).
        int liste = -1;
        for (int c = 0; c < w.DBGColumns->columnCount(); ++c)
            if (w.DBGColumns->headerData(c, Qt::Horizontal).toString() == QLatin1String("Liste"))
                liste = c;
        QVERIFY(liste >= 0);
        const QPoint cell = w.DBG->visualRect(w.DBGColumns->index(0, liste)).center();
        const QString listeOf = QStringLiteral("SELECT LISTE FROM USERD WHERE KODU='KASA' AND FORM=") + SQLQuote(caption);
        QTest::mouseClick(w.DBG->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(SQLLookup(listeOf), QStringLiteral("1"));
        QVERIFY(!w.DBGMouseUp(w.DBG->visualRect(w.DBGColumns->index(0, 0)).center()));
        QVERIFY(w.DBGMouseUp(cell));
        QCOMPARE(SQLLookup(listeOf), QStringLiteral("0"));
        w.Items->HepsiniVer1Click();
        QVERIFY(!w.Items->KullanclarEkle1->isVisible());
        QVERIFY(w.Items->KullancTanmlarFormu1->isVisible());
        w.close();
    }
    p->clear();
    testenv::OnNextModal([&opened](QWidget *m) {
        opened = qobject_cast<TFUserGrup *>(m) != nullptr;
        m->close();
    });
    ShowStdForm(FUserGrup, omList, false);
    QVERIFY(opened);
    CoreValues.RightsActive = false;
    SetMainForm(nullptr);
}

// "Yetki Tanımları" of a filter-row window opens the filter-row twin of the
// rights window, "Form Yetki Tanımları" of a grid window the grid twin, each on
// the window's caption, after the system password.
void TstAdminWindows::rightsItemOfDataWindows()
{
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    ScriptedPrompter *p = ws.prompter();
    InstallAdminWindows();
    TMainFrame frame;
    SetMainForm(&frame);
    CoreValues.TabbedWindows = false;
    CoreValues.RightsActive = false;
    CoreValues.UserLevel = 7;
    RightsFormCaption.clear();
    QStringList opened;
    auto openRightsFrom = [&](auto &var) {
        testenv::OnNextModal([&](QWidget *m) {
            auto *data = qobject_cast<TStdDataWindow *>(m);
            QVERIFY(data);
            testenv::OnNextModal([&](QWidget *rights) {
                opened << QString::fromLatin1(rights->metaObject()->className()) + QLatin1Char(':') + RightsFormCaption;
                rights->close();
            }, m);
            p->passwords = {QStringLiteral("")};   // an empty entry, not a cancel
            data->AYetkilerExecute();
            m->close();
        });
        ShowStdForm(var, omList, true);
    };
    openRightsFrom(FUser);
    openRightsFrom(FUserGrup);
    QCOMPARE(opened, (QStringList{QStringLiteral("TFYetkiT:Kullanici Tanimlari"),
                                  QStringLiteral("TFYetkiTDev:Grup Tanımları")}));
    TStdDataWindow::OpenRightsWindow = nullptr;
    OpenDatabaseSelection = nullptr;
    SetMainForm(nullptr);
}

// A window a script opens by its class name (FCSR over a FORMLAR row that
// names the class) asks what its menu entry asks: a user of level 1, with the
// security system off as it ships, does not reach the settings, the change
// log, the rights, the company choice or the form list past their passwords,
// nor the user card below its level; a window whose entry asks nothing opens
// as before.
void TstAdminWindows::scriptWindowAsksItsEntry_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("typed");   // the one password typed; null: none may be asked
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("said");

    const QString noRights = QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !");
    const QString none;
    QTest::newRow("settings, wrong system password") << "TFConfig" << 1 << "738" << false << noRights;
    QTest::newRow("settings, the system password") << "TFConfig" << 1 << "SIS-9" << true << "";
    QTest::newRow("change log, the system password instead") << "TFLog" << 1 << "SIS-9" << false << noRights;
    QTest::newRow("change log, its own password") << "TFLog" << 1 << "LOG-4" << true << "";
    QTest::newRow("rights of a window") << "TFYetkiT" << 1 << "" << false << noRights;
    QTest::newRow("rights of a window, grid twin") << "TFYetkiTDev" << 1 << "1234" << false << noRights;
    QTest::newRow("company choice") << "TFDYSec" << 1 << "" << false << noRights;
    QTest::newRow("form list") << "TFFormList" << 1 << "LOG-4" << false << noRights;
    QTest::newRow("user card, level 1") << "TFUser" << 1 << none << false << UserCardLevelText();
    QTest::newRow("group card, level 4") << "TFUserGrup" << 4 << none << false << UserCardLevelText();
    QTest::newRow("user card, level 5, no password") << "TFUser" << 5 << "" << false << noRights;
    QTest::newRow("user card, level 5, the system password") << "TFUser" << 5 << "SIS-9" << true << "";
    QTest::newRow("phone book, asks nothing") << "TFRehber" << 1 << none << true << "";
}

void TstAdminWindows::scriptWindowAsksItsEntry()
{
    QFETCH(QString, className);
    QFETCH(int, level);
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    QFETCH(QString, said);
    ZIVO_WORKSPACE(ws);
    QVERIFY(ws.start());
    ScriptedPrompter *p = ws.prompter();
    InstallAdminWindows();
    InstallDesigner();
    TMainFrame frame;
    SetMainForm(&frame);
    CoreValues.TabbedWindows = false;
    CoreValues.RightsActive = false;
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QStringLiteral("SIS-9"));
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Log Tablosu"), QStringLiteral("LOG-4"));
    RunSQL(QStringLiteral("INSERT INTO FORMLAR (FORMADI, CLASSNAME) VALUES ('FPencere', ") + SQLQuote(className) +
           QLatin1Char(')'));
    FSDM->UserCode = QStringLiteral("KASA1");
    FSDM->RightsCode = QStringLiteral("KASA1");
    CoreValues.UserLevel = level;
    p->clear();
    if (!typed.isNull())
        p->passwords = {typed};
    QString opened;
    QPointer<QTimer> watch = testenv::OnNextModal(
        [&opened](QWidget *w) {
            opened = QString::fromLatin1(w->metaObject()->className());
            static_cast<QDialog *>(w)->reject();
        },
        nullptr, 3000);
    QVERIFY(RunCommandScript(QStringLiteral("FCSR('FPencere', 0);")));
    testenv::CancelModalWatch(watch);
    QCOMPARE(opened, opens ? className : QString());
    // A password is asked once where the entry asks one, never otherwise.
    int asked = 0;
    for (const auto &s : p->said)
        asked += s.what == QLatin1String("password");
    QCOMPARE(asked, typed.isNull() ? 0 : 1);
    if (said.isEmpty())
        QVERIFY2(!p->messages().contains(QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !")), qPrintable(p->messages().join('|')));
    else
        QVERIFY2(p->messages().contains(said), qPrintable(p->messages().join('|')));
    SetMainForm(nullptr);
}

void TstAdminWindows::pleaseWait()
{
    QPointer<TFBekle> shown;
    {
        PleaseWait wait(QStringLiteral("Adisyon Yazdırılıyor; Lütfen Bekleyiniz..."));
        shown = wait.Window();
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->LMsg->text(), QStringLiteral("Adisyon Yazdırılıyor; Lütfen Bekleyiniz..."));
        QVERIFY(shown->windowFlags() & Qt::FramelessWindowHint);
        Picture(shown, "36-lutfen-bekleyiniz.png");
    }
    QVERIFY(!shown);
}

QTEST_MAIN(TstAdminWindows)
#include "tst_adminwindows.moc"
