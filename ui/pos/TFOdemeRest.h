// "Ödeme": payment for the open bill of a table-service department. The main
// window's payment button opens it modally (ShowRestaurantPayment). The rules
// are TRestaurantPayment (RestaurantPayment.h); this window shows the bill's
// amounts, the currency display and the customer page, and passes the
// cashier's buttons and typing to it.
//
// Modal result: 1 when the bill was paid and closed here, 2 otherwise
// ("&Vazgeç", or another workstation closed the bill first).
#pragma once

#include "ui/pos/PaymentForm.h"

#include <QPointer>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QToolButton;
class TFDM;
class TBillPrinting;
class TRestaurantPayment;
namespace Ui {
class TFOdemeRest;
}

class TFOdemeRest : public TPaymentForm
{
    Q_OBJECT
public:
    // The bill of the printing's module is paid; `printing` (not owned, it
    // outlives the window) prints it.
    explicit TFOdemeRest(TBillPrinting &printing, QWidget *parent = nullptr);
    ~TFOdemeRest() override;

    TRestaurantPayment &Payment() const { return *m_pay; }

    // Components.
    QTabWidget *PageControl1 = nullptr;    // pages "Ödeme" and "Cari Hesap"
    QLineEdit *DBEdit8 = nullptr;          // TOPLAM (read-only)
    QLineEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr;   // ONAKIT, OKK, OTICKET, OACIK
    QPushButton *BtnNakit = nullptr, *BtnKKarti = nullptr, *BtnBilet = nullptr, *BtnKredi = nullptr;
    QPushButton *BtnNakit2 = nullptr, *BtnKKarti2 = nullptr, *BtnBilet2 = nullptr, *BtnKredi2 = nullptr;   // "Bakiye"
    QLabel *LDOVIZ = nullptr, *LKKBANKA = nullptr, *LTICKETTIP = nullptr;
    QLineEdit *DTUTAR = nullptr;           // DOVIZTOPLAM
    QLineEdit *DBEdit7 = nullptr;          // DOVIZKURU
    QLineEdit *DBEdit9 = nullptr;          // OTICKET2 ("Adı :")
    QLineEdit *DBEdit5 = nullptr;          // ADISYONNO
    QLineEdit *DBEdit6 = nullptr;          // ODERNO ("K. Order No")
    QComboBox *DTIPI = nullptr, *KKBANKA = nullptr, *TICKETTIP = nullptr;
    QComboBox *DBLM = nullptr;             // customer lookup (MUSTERIID)
    QToolButton *SpeedButton2 = nullptr;   // "&Bul"
    QLabel *LFISCOUNTER = nullptr;
    QTabBar *TDoviz = nullptr;             // currency tabs
    QLabel *LToplam = nullptr, *LNakit = nullptr, *LKK = nullptr, *LTicket = nullptr, *LKredi = nullptr;
    QList<QLabel *> UnitLabels;            // Label2 ... Label6
    QToolButton *SpeedButton17 = nullptr;  // "Döviz Hesapla"
    QList<QToolButton *> Keys;             // "0".."9", "T"
    QToolButton *KeySil = nullptr;         // "Sil"
    QPushButton *BtnOk = nullptr;          // "&Ödeme Al"
    QPushButton *BitBtn2 = nullptr;        // "&Vazgeç"
    // Customer page.
    QLineEdit *EKodu = nullptr, *EAdi = nullptr;
    QToolButton *FMust = nullptr;
    TDBGrid *DBGH = nullptr, *DBGrid2 = nullptr;
    TDBNavigator *NavMust = nullptr, *NavIsl = nullptr;
    QLabel *PBakiye = nullptr;
    QToolButton *SpeedButton3 = nullptr;   // "Ekstre Yazdır"

    // Handlers.
    virtual void BtnOkClick();

protected:
    void FormShow() override;
    void FormClose() override;
    bool FormKeyDown(QKeyEvent *event) override;
    bool paymentSettled() const override;
    void cancelPayment() override;

private:
    void showBill();
    void showCurrency();
    void amountEdited(QLineEdit *edit);
    void keyClick(QToolButton *key);
    void fillCustomerLookup();
    void showBalance();
    void pageChanged(int index);
    void searchCustomer();

    std::unique_ptr<Ui::TFOdemeRest> m_ui;
    std::unique_ptr<TRestaurantPayment> m_pay;
    int m_page = 0;
};

extern QPointer<TFOdemeRest> FOdemeRest;

// Opens the window modally over the open bill of the printing's module;
// returns its modal result.
int ShowRestaurantPayment(TBillPrinting &printing);
