// The password dialog: a hidden entry ESifre, "&Tamam" (default) and "&Vazgeç".
// The opener sets the caption (for example the operation's name followed by
// " Giriniz"), shows it modally and reads PasswordEntered and EnteredPassword.
#pragma once

#include <QPointer>

#include "ui/forms/TFSimple.h"
#include <memory>

class QLineEdit;
namespace Ui {
class TFSifreGir;
}

// The result of the last password dialog: set by "&Tamam", cleared by "&Vazgeç".
extern QString EnteredPassword;
extern bool PasswordEntered;

class TFSifreGir : public TFSimple
{
    Q_OBJECT
public:
    explicit TFSifreGir(QWidget *parent = nullptr);
    ~TFSifreGir() override;

    QLineEdit *ESifre = nullptr;

protected:
    void FormShow() override;
    void BtnPostClick() override;
    void BtnVazgecClick() override;

private:
    std::unique_ptr<Ui::TFSifreGir> m_ui;
};

