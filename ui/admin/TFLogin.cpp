/*
 * Runs the back-office sign-in dialog and ends the program when the dialog closes without a
 * sign-in. Codes and passwords are upper-cased as they are typed. eventFilter routes Enter from
 * the code box to the password box and from the password box to signIn, and Escape and Alt+F4 are
 * swallowed. signIn hands both boxes to userlogin::SignIn, moves the focus to the box to correct
 * and disables "Ok" for the throttle's wait. RunBackOfficeLogin reads userlogin::LoginDone
 * afterwards and closes the user table.
 */
#include "ui/admin/TFLogin.h"

#include "ui/forms/EnterKey.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "core/session/TFSDM.h"
#include "core/session/UserLogin.h"
#include "ui_TFLogin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// RunBackOfficeLogin calls this only when it is set; the default asks the application's event loop
// to exit with code 0.
std::function<void()> EndProgram = [] { QCoreApplication::exit(0); };

namespace {

// Letters become capitals as they are typed (Turkish i becomes İ).
void UpperCaseAsTyped(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        // Turkish casing maps "i" to "İ" and "ı" to "I".
        const QString upper = QLocale(QLocale::Turkish, QLocale::Turkey).toUpper(text);
        if (upper != text) {
            // setText moves the cursor to the end, so the old position is restored, clamped in
            // case the upper-case text has a different length.
            const int pos = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(qMin(pos, int(upper.size())));
        }
    });
}

}  // namespace

TFLogin::TFLogin(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFLogin>())
{
    m_ui->setupUi(this);
    // Only a title bar is asked for, without the usual close and minimise buttons; closeEvent
    // still guards any close.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    EUserKodu = m_ui->EUserKodu;
    ESifre = m_ui->ESifre;
    BtnOk = m_ui->BtnOk;
    BitBtn2 = m_ui->BitBtn2;
    LMsg = m_ui->LMsg;
    UpperCaseAsTyped(EUserKodu);
    UpperCaseAsTyped(ESifre);
    ESifre->setContextMenuPolicy(Qt::NoContextMenu);
    m_hold = new QTimer(this);
    m_hold->setSingleShot(true);
    m_hold->setTimerType(Qt::PreciseTimer);
    connect(m_hold, &QTimer::timeout, this, [this] { BtnOk->setEnabled(true); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    EUserKodu->installEventFilter(this);
    ESifre->installEventFilter(this);
}

TFLogin::~TFLogin()
{
    ESifre->clear();
}

void TFLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFLogin::FormShow()
{
    userlogin::UpgradeUserTableOnce();
    // A code left by an earlier sign-in is put back in the box; an empty one leaves the box as it
    // was.
    const QString previous = userlogin::BeginLogin();
    if (!previous.isEmpty())
        EUserKodu->setText(previous);
    ESifre->clear();
    LMsg->clear();
    EUserKodu->setFocus();
}

void TFLogin::BtnOkClick()
{
    // Enter on the code goes to the password.
    if (EUserKodu->hasFocus() && !EUserKodu->text().trimmed().isEmpty()) {
        ESifre->setFocus();
        return;
    }
    signIn();
}

void TFLogin::signIn()
{
    using userlogin::Result;
    const userlogin::Outcome o = userlogin::SignIn(EUserKodu->text(), ESifre->text());
    switch (o.result) {
    case Result::Accepted:
        // On acceptance both boxes are cleared. The MM menu is translated only when the DIL
        // parameter is "1" and a main window named "FMain" exists.
        ESifre->clear();
        LMsg->clear();
        // With the language per user, the main window's menu follows the user's.
        if (ReadParam(QStringLiteral("DIL"), QStringLiteral("Program Dili Kullanıcıya Göre Değişsin"), QStringLiteral("0"))
                    .trimmed() == QLatin1String("1") &&
            MainForm() && MainForm()->objectName() == QLatin1String("FMain"))
            TranslateMenu(MainForm(), QStringLiteral("MM"));
        accept();
        return;
    case Result::EmptyCode:
    case Result::UnknownUser:
        EUserKodu->setFocus();
        EUserKodu->selectAll();
        break;
    case Result::WrongPassword:
        ESifre->setFocus();
        ESifre->selectAll();
        break;
    case Result::MustWait:
    case Result::Failed:
        break;
    }
    // Every outcome other than Accepted ends here, so the label always shows the latest refusal.
    // Every outcome except Failed also gets an error box when it has text.
    LMsg->setText(o.message);
    if (o.result != Result::Failed && !o.message.isEmpty())
        ShowError(o.message);
    // After each refusal the wait is asked for under the code now in the box; a wait of 0 leaves
    // "Ok" enabled.
    const int wait = userlogin::ProcessThrottle().WaitSeconds(EUserKodu->text());
    if (wait > 0)
        holdFor(wait);
}

void TFLogin::holdFor(int seconds)
{
    // For example, a 3-second wait disables the button for 3100 ms.
    BtnOk->setEnabled(false);
    // A little past the wait, so that the next try is never early.
    m_hold->start(seconds * 1000 + 100);
}

void TFLogin::BitBtn2Click()
{
    // The level is reset before the question, so it stays 0 even when the user declines.
    CoreValues.UserLevel = 0;
    if (!AskYesNo(userlogin::QuitQuestionText()))
        return;
    // m_ending lets closeEvent pass the close through once the user has agreed.
    m_ending = true;
    reject();
}

void TFLogin::closeEvent(QCloseEvent *event)
{
    // The window's close button: the same question as "&Cancel".
    if (!userlogin::LoginDone && !m_ending) {
        event->ignore();
        BitBtn2Click();
        return;
    }
    QDialog::closeEvent(event);
}

bool TFLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = IsEnterKey(key);
        if (enter && watched == EUserKodu) {
            if (EUserKodu->text().trimmed().isEmpty())
                signIn();   // says "Kullanıcı Kodunu Giriniz"
            else
                ESifre->setFocus();
            return true;
        }
        if (enter && watched == ESifre) {
            // Enter on the password box respects the hold: while "Ok" is disabled the key is
            // swallowed without a try.
            if (BtnOk->isEnabled())
                signIn();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFLogin::keyPressEvent(QKeyEvent *event)
{
    // Alt+F4 and Escape do not close the window; "&Cancel" does, after asking.
    if (event->key() == Qt::Key_Escape || (event->key() == Qt::Key_F4 && event->modifiers() & Qt::AltModifier)) {
        // Accepting the event keeps QDialog from turning Escape into reject.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool RunBackOfficeLogin(QWidget *parent)
{
    bool done = false;
    {
        TFLogin w(parent);
        w.exec();
        // The flag is read inside the block. The dialog is then destroyed, which clears the
        // password box before the user table is closed.
        done = userlogin::LoginDone;
    }
    if (FSDM && FSDM->tUser)
        FSDM->tUser->Close();
    if (!done && EndProgram)
        EndProgram();
    return done;
}
