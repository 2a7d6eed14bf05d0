/*
 * Keeps the password dialog's result in two globals: "&Tamam" stores the entry's text and sets the
 * flag, "&Vazgeç" clears both. The first dialog constructed registers a routine that empties the
 * stored text when the application shuts down.
 */
#include "ui/forms/TFSifreGir.h"

#include "ui_TFSifreGir.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

QString EnteredPassword;
bool PasswordEntered = false;

namespace {

// The entered password does not outlive the program.
void ForgetPassword()
{
    EnteredPassword.fill(QLatin1Char(' '));
    EnteredPassword.clear();
}

}  // namespace

TFSifreGir::TFSifreGir(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFSifreGir>())
{
    SetupContent(*m_ui);
    ESifre = m_ui->ESifre;
    Panel2->setCaption(QStringLiteral("Sistem Şifrenizi Giriniz."));
    BtnPost->setText(QStringLiteral("&Tamam"));
    SetDefaultButton(BtnPost);
    // The static initializer runs only on the first construction, so ForgetPassword is registered
    // once however many dialogs are built.
    static const bool once = [] {
        qAddPostRoutine(ForgetPassword);
        return true;
    }();
    (void)once;
}

TFSifreGir::~TFSifreGir()
{
    ESifre->clear();
}

void TFSifreGir::FormShow()
{
    TFSimple::FormShow();
    ESifre->setFocus();
}

void TFSifreGir::BtnPostClick()
{
    PasswordEntered = true;
    EnteredPassword = ESifre->text();
    TFSimple::BtnPostClick();
}

void TFSifreGir::BtnVazgecClick()
{
    PasswordEntered = false;
    EnteredPassword.clear();
    TFSimple::BtnVazgecClick();
}
