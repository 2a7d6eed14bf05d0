// The back-office sign-in ("Rivuvez Login"): a user code and its password
// (userlogin::SignIn). Enter in the code box goes to the password box, Enter
// in the password box signs in (a card reader that types the code and Enter
// works the same way); other keys act only as typed characters, and Alt+F4
// does not close the window. A refusal is shown and the window stays open on
// the box to correct; after repeated failures "&Ok" waits as long as the code
// must. "&Cancel" asks "Program Kapanacaktır ; Emin misiniz ?". Closed without
// a sign-in, the program ends (EndProgram).
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
namespace Ui {
class TFLogin;
}

class TFLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TFLogin(QWidget *parent = nullptr);
    ~TFLogin() override;

    QLineEdit *EUserKodu = nullptr;   // upper case
    QLineEdit *ESifre = nullptr;      // upper case, hidden
    QPushButton *BtnOk = nullptr;     // "&Ok"
    QPushButton *BitBtn2 = nullptr;   // "&Cancel"
    QLabel *LMsg = nullptr;           // the last refusal

    void FormShow();
    void BtnOkClick();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void signIn();
    void holdFor(int seconds);

    std::unique_ptr<Ui::TFLogin> m_ui;
    QTimer *m_hold = nullptr;
    bool m_ending = false;
};

// Ends the program after a sign-in that did not happen (the application quits;
// tests replace it).
extern std::function<void()> EndProgram;

// Shows the sign-in modally; true when a user signed in. Without a sign-in
// the program has been told to end.
bool RunBackOfficeLogin(QWidget *parent);
