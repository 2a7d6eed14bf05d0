// "Oda No ": payment under hotel integration. The main window's payment button
// opens it modally (ShowRoomChargePayment). The bill is charged to the folio
// of a stay found by card or room number, or to a staff account found by its
// card, or taken as cash and card against the cash account. The rules are
// TRoomChargePayment (RoomCharge.h); the room-card reader of the workstation
// feeds the card field while the window is open.
//
// Modal result: 1 when the bill was paid and closed here, 2 otherwise.
#pragma once

#include "ui/pos/PaymentForm.h"

#include <QPointer>
#include <functional>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TBillPrinting;
class TRoomChargePayment;
namespace cardreader {
class THaefeleReader;
}
namespace Ui {
class TFOdemeOdaNo;
}

class TFOdemeOdaNo : public TPaymentForm
{
    Q_OBJECT
public:
    // The bill of the printing's module is paid; `printing` (not owned, it
    // outlives the window) prints it.
    explicit TFOdemeOdaNo(TBillPrinting &printing, QWidget *parent = nullptr);
    ~TFOdemeOdaNo() override;

    TRoomChargePayment &Payment() const { return *m_pay; }
    cardreader::THaefeleReader *Reader() const { return m_reader.get(); }

    // Components.
    QLineEdit *EKartNo = nullptr, *EOdaNO = nullptr;
    QPushButton *SBOK = nullptr, *BtnPesinAl = nullptr, *SpeedButton14 = nullptr;
    QPushButton *SpeedButton16 = nullptr;   // "İndirim Seç"
    QSpinBox *LFKisiSira = nullptr;
    QLabel *EMADI2 = nullptr, *EVIP = nullptr, *EPansiyon = nullptr, *EACENTA = nullptr, *LREPEAT = nullptr,
           *EKONAKLAMA = nullptr, *ECout = nullptr, *ECinCout = nullptr, *EUyruk = nullptr;
    QLabel *LOdaNo = nullptr;
    QLineEdit *DBMODANO = nullptr, *DBMUSTERIADI = nullptr, *DBEdit1 = nullptr;
    QLineEdit *DBSTOPLAM = nullptr, *DBINDTOPLAM = nullptr, *DBINDORAN = nullptr, *DBTOPLAM = nullptr;
    QGroupBox *GBOdeme = nullptr;   // "Ödeme Şekli"
    QPushButton *BtnNakit = nullptr, *SpeedButton13 = nullptr, *SBFolyo = nullptr;
    QPushButton *SBNakitKalan = nullptr, *SBKKKalan = nullptr, *SBFolyoKalan = nullptr;
    QLineEdit *DBNAKIT = nullptr, *DBKK = nullptr, *DBFOLYO = nullptr;
    QList<QToolButton *> Keys;            // "0".."9", "T"
    QToolButton *KeyVirgul = nullptr, *KeySil = nullptr;
    QFrame *PHafele = nullptr;            // reader indicator
    QLabel *LComPort = nullptr;
    QPushButton *SBKartOku = nullptr, *BAraCikti = nullptr, *BtnYaz = nullptr, *BtnYaz2 = nullptr, *BitBtn2 = nullptr;

    // The guest and staff search; unset: the window "Oda - Hesap Sor"
    // (TFodaSor2). Tests put their own here.
    static std::function<void(TFOdemeOdaNo *)> OpenAccountSearch;
    // "&Yazdır && Çık" after the payment (once the window has closed): the
    // terminal login for the next waiter. The main window sets it.
    static std::function<void()> NextWaiterLogin;

    // Handlers.
    void SBOKClick();
    void BtnYazClick(bool thenLogin = false);
    void BitBtn2Click() override;
    void BAraCiktiClick();
    // A card number from the reader.
    void CardRead(const QString &number);
    void done(int result) override;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;
    bool paymentSettled() const override;
    void cancelPayment() override;

private:
    void startCardReader();
    void showBill();
    void showAccount();
    // Writes a typed value into the bill; `rewrite` shows it as the bill keeps it.
    void applyTyped(QLineEdit *edit, bool rewrite = true);
    void keyClick(QToolButton *key);
    void printButtons();

    std::unique_ptr<Ui::TFOdemeOdaNo> m_ui;
    std::unique_ptr<TRoomChargePayment> m_pay;
    std::unique_ptr<cardreader::THaefeleReader> m_reader;
    bool m_hafeleActive = false;
    int m_person = 1;
};

extern QPointer<TFOdemeOdaNo> FOdemeOdaNo;

// Opens the window modally over the open bill of the printing's module;
// returns its modal result.
int ShowRoomChargePayment(TBillPrinting &printing);
