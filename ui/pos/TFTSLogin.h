// "Sisteme Giris": the touch-screen sign-in of a waiter at a department.
//
// The department and the waiter are typed as codes (the lookup boxes beside
// them follow) or touched in the pickers "Departman Seç" and "Kullanıcı Seç";
// the password or card number goes into a hidden entry (the keypad's digits
// are never shown). "&Ok" checks the waiter and the department
// (terminallogin::SignIn) and closes the window with the session set;
// "&Cancel" asks before the program ends. Open it through RunTerminalLogin
// (TerminalLogin.h).
#pragma once

#include "ui/pos/PosWidgets.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFDM;
namespace Ui {
class TFTSLogin;
}

class TFTSLogin : public TPosForm
{
    Q_OBJECT
public:
    // `fdm`: the bill module whose departments, waiters and till session the
    // window works on (null: none; the window then accepts nobody).
    explicit TFTSLogin(TFDM *fdm, QWidget *parent = nullptr);
    ~TFTSLogin() override;

    // Components.
    QLineEdit *EDepKodu = nullptr;
    QComboBox *DBDepKodu = nullptr;      // lookup over the departments (KODU -> ADI)
    QLineEdit *EGarsonKodu = nullptr;
    QComboBox *DBGarsonKodu = nullptr;   // lookup over the waiters (GKODU -> GADI)
    QLineEdit *ESifre = nullptr;         // hidden entry
    QLabel *Lmsg = nullptr;
    QList<QToolButton *> DigitKeys;      // "1" ... "9", "0", "00"
    QToolButton *SpeedButton11 = nullptr;   // "Sil"
    QToolButton *SpeedButton13 = nullptr;   // "Departman Seç"
    QToolButton *SpeedButton14 = nullptr;   // "Kullanıcı Seç"
    QPushButton *BtnOk = nullptr;
    QPushButton *BitBtn2 = nullptr;

    // True once a waiter was accepted.
    bool LoginAccepted() const { return m_accepted; }

    // The key of a lookup box (KODU, GKODU of the row it shows), empty when it
    // shows nothing.
    QString DepartmentKey() const;
    QString WaiterKey() const;

    // Handlers.
    virtual void SpeedButton1Click(QToolButton *key);   // every digit key
    virtual void SpeedButton11Click();
    virtual void EDepKoduChange();
    virtual void EGarsonKoduChange();
    virtual void DBDepKoduClick();
    virtual void DBGarsonKoduClick();
    virtual void SpeedButton13Click();
    virtual void SpeedButton14Click();
    virtual void BitBtn2Click();
    virtual void BtnOkClick();

    void reject() override;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void followDepartment();
    void followWaiter();
    void filterWaiters(const QString &departmentCode);

    TFDM *m_fdm;
    std::unique_ptr<Ui::TFTSLogin> m_ui;
    bool m_accepted = false;
    bool m_quitting = false;
    QString m_waiterFilter;
};

