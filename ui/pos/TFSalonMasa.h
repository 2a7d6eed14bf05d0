// "Salon Masa ve Garson Tanımları": the editor of the salons (departments),
// their tables and the waiters, behind the operation password
// "Salon Masa Garson" (OpenSalonSetup). Three grids with navigators work
// directly on DEPART ("Salonlar"), the chosen salon's MASALAR ("Masalar") and
// GARSON ("Garsonlar"). A waiter's password is set with "Şifre Ver": it is
// stored hashed and never shown; a waiter row whose code or name is typed
// over loses the password of the waiter before (said when stored).
#pragma once

#include "ui/pos/PosWidgets.h"

#include <memory>

class QGroupBox;
class QPushButton;
class TDDSet;
namespace Ui {
class TFSalonMasa;
}

class TFSalonMasa : public TPosForm
{
    Q_OBJECT
public:
    explicit TFSalonMasa(QWidget *parent = nullptr);
    ~TFSalonMasa() override;

    TDDSet *tMaster = nullptr;   // "SELECT KODU,ADI,YI,TUR FROM DEPART"
    TDDSet *tDetail = nullptr;   // MASALAR of the salon (DEPART = KODU)
    TDDSet *tGarson = nullptr;   // "SELECT * FROM GARSON"
    TDBGrid *DBGrid1 = nullptr, *DBGrid2 = nullptr, *DBGrid3 = nullptr;
    TDBNavigator *DBNavigator1 = nullptr, *DBNavigator2 = nullptr, *DBNavigator3 = nullptr;
    QPushButton *BtnGarsonSifre = nullptr;   // "Şifre Ver"
    QPushButton *BitBtn1 = nullptr;          // "Kapat"

    virtual void tMasterNewRecord(TDDSet &ds);
    // Asks for the current waiter's new password (an empty one removes it).
    virtual void BtnGarsonSifreClick();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void openDetail();
    std::unique_ptr<Ui::TFSalonMasa> m_ui;
    bool m_passwordDropped = false;   // the waiter being posted was typed over
};

// Asks the operation password "Salon Masa Garson" and shows the editor
// modally. False when the password was refused.
bool OpenSalonSetup(QWidget *parent = nullptr);
