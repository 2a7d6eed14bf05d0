// "Yetki Kontrol": the waiter code check. The waiter types a code on the
// keypad, or passes a waiter card through a reader that types into the box;
// the code must be a waiter's password and, when a waiter is current, that
// waiter's (terminallogin::CheckWaiterCode). "O&k" closes the window with 1
// when the code is accepted (a waiter that was not set becomes the current
// waiter); a wrong or unknown code is said in the message label and the box
// is emptied for the next try. "&Vazgeç" closes it with 2.
//
// The main window opens it (ShowWaiterCheck) when only the waiter who opened
// a table may continue it (Garson/"Masaya Sadece Açan Garson Devam
// Edebilsin").
#pragma once

#include "ui/pos/PosWidgets.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFDM;
namespace Ui {
class TFGYetki;
}

class TFGYetki : public TPosForm
{
    Q_OBJECT
public:
    // `fdm`: the bill module whose till session's current waiter the code is
    // checked against (null: none; any waiter's code is accepted).
    explicit TFGYetki(TFDM *fdm = nullptr, QWidget *parent = nullptr);
    ~TFGYetki() override;

    // Components.
    QLabel *LM = nullptr;              // "Lütfen Garson Kartınızı Okutunuz", then what was wrong
    QLineEdit *ESifre = nullptr;       // hidden entry
    QList<QToolButton *> DigitKeys;    // "1" ... "9", "0"
    QToolButton *KeySil = nullptr;     // "Sil"
    QPushButton *SelectRec = nullptr;  // "O&k"
    QPushButton *BtnPost = nullptr;    // "&Vazgeç"

    // Handlers.
    virtual void SelectRecClick();
    virtual void BtnPostClick();

protected:
    void FormShow() override;
    // Enter in the box is "O&k" (a card reader ends its code with Enter).
    bool FormKeyDown(QKeyEvent *event) override;

private:
    TFDM *m_fdm;
    std::unique_ptr<Ui::TFGYetki> m_ui;
};

// Shows the waiter code check modally for the current waiter of `fdm`'s till
// session (empty: any waiter may take over and becomes current); returns the
// modal result, 1 when accepted.
int ShowWaiterCheck(TFDM &fdm, QWidget *parent);
