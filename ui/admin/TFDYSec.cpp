/*
 * Picks the company database the program works on, either from the database files or from a
 * server's list, and can also make a new one. FormShow fills the boxes from CoreValues and the ini
 * file each time the program shows the dialog. "DB Göster" (RServerClick) lists the server's
 * databases and sets m_listed, and any edit of the server boxes clears it again. "Seç" and "Yeni
 * Şirket Kur" both end in choose, which applies the choice behind a wait window, accepts the
 * dialog and rechecks the signed-in user.
 */
#include "ui/admin/TFDYSec.h"

#include "core/rules/CompanyDatabases.h"
#include "ui/forms/EnterKey.h"
#include "core/session/Messages.h"
#include "core/base/Prompter.h"
#include "ui/admin/TFBekle.h"
#include "ui/admin/TFLogin.h"
#include "core/session/TFSDM.h"
#include "core/session/UserLogin.h"
#include "ui_TFDYSec.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>

TFDYSec::TFDYSec(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFDYSec>())
{
    m_ui->setupUi(this);
    RGDB = m_ui->RGDB;
    RGDBAccess = m_ui->RGDBAccess;
    RGDBServer = m_ui->RGDBServer;
    PC = m_ui->PC;
    FLB = m_ui->FLB;
    ESQLServerName = m_ui->ESQLServerName;
    ESQLServerUser = m_ui->ESQLServerUser;
    ESQLServerPsd = m_ui->ESQLServerPsd;
    RServer = m_ui->RServer;
    YSKur = m_ui->YSKur;
    DBGrid1 = m_ui->DBGrid1;
    BtnPost = m_ui->BtnPost;
    BtnVazgec = m_ui->BtnVazgec;
    // The password box has no context menu, so its text cannot be copied out through the menu.
    ESQLServerPsd->setContextMenuPolicy(Qt::NoContextMenu);
    connect(RGDBAccess, &QRadioButton::clicked, this, [this] { RGDBClick(); });
    connect(RGDBServer, &QRadioButton::clicked, this, [this] { RGDBClick(); });
    connect(RServer, &QPushButton::clicked, this, [this] { RServerClick(); });
    connect(YSKur, &QPushButton::clicked, this, [this] { YSKurClick(); });
    connect(BtnPost, &QPushButton::clicked, this, [this] { BtnPostClick(); });
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    connect(FLB, &QListWidget::itemDoubleClicked, this, [this] { BtnPostClick(); });
    // Double-clicking a file or a database does the same as "Seç", with the same checks and the
    // same question.
    connect(DBGrid1, &QListWidget::itemDoubleClicked, this, [this] { BtnPostClick(); });
    // A changed server or user closes the list: it belonged to the old ones.
    for (QLineEdit *e : {ESQLServerName, ESQLServerUser, ESQLServerPsd})
        connect(e, &QLineEdit::textEdited, this, [this] {
            m_listed = false;
            DBGrid1->clear();
        });
    ESQLServerName->installEventFilter(this);
}

TFDYSec::~TFDYSec()
{
    ESQLServerPsd->clear();
}

int TFDYSec::Engine() const
{
    // The page index doubles as the engine: it is 1 only when the server button is checked and 0
    // otherwise, including when neither button is checked.
    return RGDBServer->isChecked() ? 1 : 0;
}

void TFDYSec::SetEngine(int index)
{
    (index == 1 ? RGDBServer : RGDBAccess)->setChecked(true);
    // setChecked does not emit clicked, so the page and the file list are updated here by hand.
    RGDBClick();
}

void TFDYSec::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows made by the program run FormShow; a spontaneous show, such as restoring a
    // minimised window, keeps what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void TFDYSec::FormShow()
{
    // The flag stays false while the dialog is open; OpenCompanyChoice puts it back when a working
    // session is cancelled.
    CoreValues.DatabaseUsable = false;
    ESQLServerName->setText(CoreValues.ServerName);
    ESQLServerUser->setText(CoreValues.LoginName);
    ESQLServerPsd->setText(CoreValues.DatabasePassword);
    // After trimming, any value of the ini key other than "1" selects the file engine; a missing
    // key defaults to "1", the server.
    const int engine = ReadDatabaseIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"))
                               .trimmed() == QLatin1String("1")
                           ? 1
                           : 0;
    (engine == 1 ? RGDBServer : RGDBAccess)->setChecked(true);
    PC->setCurrentIndex(engine);
    // Backslashes become slashes before the file name is taken, so "DB\A.mdb" gives "A.mdb" on
    // every platform; that name is then selected in the file list if it is there.
    refreshFiles(QFileInfo(ReadDatabaseIni(CoreValues.AccessIniSection, QStringLiteral("Veri Tabanı Dosyası"), QString())
                               .replace(QLatin1Char('\\'), QLatin1Char('/')))
                     .fileName());
    // Listing needs both a server and a user; with either box empty the server list stays closed
    // and nothing is selected.
    if (engine == 1 && !ESQLServerName->text().isEmpty() && !ESQLServerUser->text().isEmpty()) {
        RServerClick();
        const QString current =
            ReadDatabaseIni(QStringLiteral("SQL Server Params"), QStringLiteral("Database Name"), QStringLiteral("SERVER"));
        selectServerDatabase(current);
    }
}

void TFDYSec::selectServerDatabase(const QString &name)
{
    // MatchFixedString compares whole names without regard to case, so "server" finds "SERVER".
    const auto found = DBGrid1->findItems(name, Qt::MatchFixedString);
    if (!found.isEmpty()) {
        DBGrid1->setCurrentItem(found.first());
        return;
    }
    // The list shows the first kMaxListed databases by name: the current one
    // and one the window has just made are added to it on a busy server, so
    // they can be chosen (a name no longer there is refused by the choice).
    if (m_listed && !name.isEmpty()) {
        DBGrid1->addItem(name);
        DBGrid1->setCurrentRow(DBGrid1->count() - 1);
    }
}

void TFDYSec::refreshFiles(const QString &current)
{
    // With no name given, the name selected before the reload is kept, so switching pages does not
    // lose the file choice; a name missing from the fresh list leaves no row selected.
    const QString keep = current.isEmpty() && FLB->currentItem() ? FLB->currentItem()->text() : current;
    FLB->clear();
    FLB->addItems(companydb::ListDatabaseFiles());
    const auto found = FLB->findItems(keep, Qt::MatchFixedString);
    if (!found.isEmpty())
        FLB->setCurrentItem(found.first());
}

void TFDYSec::RGDBClick()
{
    PC->setCurrentIndex(Engine());
    refreshFiles();
}

bool TFDYSec::serverBoxesFilled()
{
    // Only the server and the user are required, so an empty password is accepted. The first empty
    // box gets the focus after the error.
    if (ESQLServerName->text().trimmed().isEmpty()) {
        ShowError(companydb::NoServerText());
        ESQLServerName->setFocus();
        return false;
    }
    if (ESQLServerUser->text().trimmed().isEmpty()) {
        ShowError(companydb::NoUserText());
        ESQLServerUser->setFocus();
        return false;
    }
    return true;
}

void TFDYSec::RServerClick()
{
    if (!serverBoxesFilled())
        return;
    // The old list is dropped before asking the server. A failed listing therefore leaves the list
    // empty and m_listed false, and "Seç" then refuses.
    m_listed = false;
    DBGrid1->clear();
    QStringList names;
    QString err;
    BusyCursor();
    const bool ok = companydb::ListServerDatabases(ESQLServerName->text().trimmed(), ESQLServerUser->text().trimmed(),
                                                   ESQLServerPsd->text(), &names, &err);
    NormalCursor();
    if (!ok) {
        ShowMessage(err);
        return;
    }
    DBGrid1->addItems(names);
    if (DBGrid1->count() > 0)
        DBGrid1->setCurrentRow(0);
    // This is set even for an empty list, since the listing succeeded; BtnPostClick then finds no
    // current item and does nothing.
    m_listed = true;
    DBGrid1->setFocus();
}

bool TFDYSec::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ESQLServerName && event->type() == QEvent::KeyPress) {
        if (IsEnterKey(static_cast<QKeyEvent *>(event))) {
            RServerClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFDYSec::choose(bool server, const QString &name)
{
    companydb::Choice c;
    c.server = server;
    c.name = name;
    c.serverName = ESQLServerName->text().trimmed();
    c.login = ESQLServerUser->text().trimmed();
    c.password = ESQLServerPsd->text();
    QString err;
    bool ok;
    {
        // The wait window lives only in this block, so it is closed before any error box or the
        // sign-in appears.
        PleaseWait wait(QStringLiteral("Şirket Açılıyor; Lütfen Bekleyiniz..."), this);
        ok = companydb::ApplyChoice(c, &err);
    }
    if (!ok) {
        // Nothing changed: the working connection and "Database.Ini" are as
        // they were; the window stays open for another choice.
        ShowError(err);
        return false;
    }
    // The dialog is accepted first, so when the user check fails the sign-in opens over the parent
    // rather than over this closing window; that sign-in can end the program.
    accept();
    // A signed-in user must exist, with the same password, in the new company.
    if (FSDM && !FSDM->UserCode.isEmpty() && !userlogin::RecheckAfterCompanyChange())
        RunBackOfficeLogin(parentWidget());
    return true;
}

void TFDYSec::BtnPostClick()
{
    const bool server = Engine() == 1;
    QString name;
    if (server) {
        if (!serverBoxesFilled())
            return;
        // A list made for an older server or user was cleared on edit, so a choice always comes
        // from a list made with the current boxes.
        if (!m_listed) {
            ShowError(companydb::NotListedText());
            return;
        }
        if (DBGrid1->currentItem())
            name = DBGrid1->currentItem()->text();
    } else if (FLB->currentItem()) {
        name = FLB->currentItem()->text();
    }
    if (name.isEmpty())
        return;
    if (!AskYesNo(companydb::ChoiceQuestionText(name)))
        return;
    choose(server, name);
}

void TFDYSec::YSKurClick()
{
    const bool server = Engine() == 1;
    if (server && !serverBoxesFilled())
        return;
    if (!AskYesNo(companydb::NewCompanyQuestionText()))
        return;
    QString code;
    if (!CurrentPrompter()->inputText(Translate(server ? QStringLiteral("Şirket Kodunu Giriniz")
                                                       : QStringLiteral("Yeni Database Adını Giriniz")),
                                      Translate(QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır")), code))
        return;
    code = code.trimmed();
    // The new database is made on the server of the boxes; the settings of
    // this workstation change only when it is chosen.
    const QString keepServer = CoreValues.ServerName, keepLogin = CoreValues.LoginName, keepPassword = CoreValues.DatabasePassword;
    const bool keepMode = CoreValues.SqlServerMode;
    if (server) {
        CoreValues.ServerName = ESQLServerName->text().trimmed();
        CoreValues.LoginName = ESQLServerUser->text().trimmed();
        CoreValues.DatabasePassword = ESQLServerPsd->text();
    }
    QString made, err;
    bool ok;
    {
        PleaseWait wait(QStringLiteral("Yeni Şirket Kuruluyor; Lütfen Bekleyiniz..."), this);
        ok = companydb::CreateCompanyDatabase(code, server, &made, &err);
    }
    // All four values go back whether or not the database was made; on the file engine they were
    // only saved and restored.
    CoreValues.ServerName = keepServer;
    CoreValues.LoginName = keepLogin;
    CoreValues.DatabasePassword = keepPassword;
    CoreValues.SqlServerMode = keepMode;
    if (!ok) {
        ShowError(err);
        return;
    }
    ShowInfo(made + QStringLiteral(" Kodlu Şirket Başarıyla Yaratılmıştır."));
    if (server) {
        // The list is made again so that the new name is in it; selectServerDatabase appends the
        // name when a long list stops before it.
        RServerClick();
        selectServerDatabase(made);
    } else {
        refreshFiles(made);
    }
    // Declining leaves the new database made, but the current choice is unchanged and the dialog
    // stays open.
    if (AskYesNo(QStringLiteral("Bu şirketin tüm sistemde geçerli olmasını ister misiniz?")))
        choose(server, made);
}

bool OpenCompanyChoice(QWidget *parent)
{
    TFDYSec w(parent);
    // The flag is read before exec, because FormShow clears it as the dialog is shown.
    const bool usable = CoreValues.DatabaseUsable;
    const bool chosen = w.exec() == QDialog::Accepted;
    // "&Vazgeç" from a working session changes nothing.
    if (!chosen && usable)
        CoreValues.DatabaseUsable = true;
    return chosen;
}
