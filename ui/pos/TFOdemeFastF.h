// "Odeme": payment at the counter of a fast-sale department. The main
// window's payment button opens it modally (ShowFastSalePayment) when the
// department sells without table service. The rules are TFastSalePayment
// (FastSalePayment.h); this window shows the bill's parts, the money handed
// over and its change, the discount and service rates, and passes the
// cashier's buttons, keypad and typing to it.
//
// Besides the parts of the counter (cash, card, the three meal tickets) a
// bill can go on the open account of a customer or prepaid card: "Kart Oku"
// reads the card's number and "Kart" puts the total on it.
//
// Modal result: 1 when the bill was paid and closed here, 2 otherwise.
#pragma once

#include "ui/pos/PaymentForm.h"

#include <QPointer>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QToolButton;
class TBillPrinting;
class TFastSalePayment;
namespace Ui {
class TFOdemeFastF;
}

class TFOdemeFastF : public TPaymentForm
{
    Q_OBJECT
public:
    // The bill of the printing's module is paid; `printing` (not owned, it
    // outlives the window) prints it.
    explicit TFOdemeFastF(TBillPrinting &printing, QWidget *parent = nullptr);
    ~TFOdemeFastF() override;

    TFastSalePayment &Payment() const { return *m_pay; }

    // Components.
    QLineEdit *DBToplam = nullptr;                       // TOPLAM (read-only)
    QLineEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBedit3 = nullptr, *DBEdit5 = nullptr,
              *DBEdit6 = nullptr, *DBEdit4 = nullptr;    // ONAKIT, OKK, OTICKET, OTICKET2, OTICKET4, OACIK
    QPushButton *SpeedButton4 = nullptr, *SpeedButton5 = nullptr, *SpeedButton18 = nullptr,
                *SpeedButton26 = nullptr, *SpeedButton3 = nullptr, *SpeedButton30 = nullptr;   // whole total
    QPushButton *SpeedButton20 = nullptr, *SpeedButton21 = nullptr, *SpeedButton23 = nullptr,
                *SpeedButton27 = nullptr, *SpeedButton29 = nullptr, *SpeedButton31 = nullptr;  // "Bakiye"
    QPushButton *BtnKartOku = nullptr;                   // "Kart Oku"
    QLabel *LMusteriAdi = nullptr;                       // the card's name and credit
    QComboBox *KKBANKA = nullptr;                        // KKTURU
    QLineEdit *DBVPara = nullptr;                        // VPARA
    QPushButton *SBPU = nullptr;                         // "Para Üstü"
    QLabel *DBText1 = nullptr;                           // PUSTU
    QTabBar *TCVPara = nullptr;                          // "5" ... "500"
    QComboBox *DBComboBox1 = nullptr, *DBComboBox2 = nullptr;   // INDORAN, SERVISORAN
    QLineEdit *DBEdit13 = nullptr, *DBEdit15 = nullptr;  // INDTOPLAM, SERVISTUTAR
    QPushButton *BtnInd10 = nullptr, *BtnInd50 = nullptr;
    QList<QToolButton *> Keys;                           // "0".."9", "000"
    QToolButton *KeySil = nullptr;                       // "Sil"
    QPushButton *BtnOk = nullptr;                        // "&Ödeme Al"
    QPushButton *BitBtn2 = nullptr;                      // "&Vazgeç"

    virtual void BtnOkClick();

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool paymentSettled() const override;
    void cancelPayment() override;

private:
    void showBill();
    void amountEdited(QLineEdit *edit);
    void keyClick(QToolButton *key);
    void rateChosen(QComboBox *combo);

    std::unique_ptr<Ui::TFOdemeFastF> m_ui;
    std::unique_ptr<TFastSalePayment> m_pay;
};

extern QPointer<TFOdemeFastF> FOdemeFastF;

// Opens the window modally over the open bill of the printing's module;
// returns its modal result.
int ShowFastSalePayment(TBillPrinting &printing);
