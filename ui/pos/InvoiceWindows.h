// The two small windows used while a bill is printed (invoicecard,
// pos/InvoiceCard.h):
//   - TFFBilgi ("Fatura Bilgisi"): the invoice card of the open bill: title,
//     addresses and tax data typed or taken from a customer card, written
//     back to a card, the type totals and VAT shown, and the bill split into
//     equal parts ("Adisyonu Bölerek  Yazdir"). "Kaydet" and "&Yazdır" keep
//     what was typed on the bill and close with 1 (the caller prints);
//     "&Vazgeç" closes with 2 and the bill keeps what it had.
//   - TFAdsDilSec ("Dil Seçimi"): the language in which the bill is printed.
// TWindowBillOutputs asks through both for the bill printing (BillOutputs.h);
// the program hands it to its main window (WindowBillOutputs).
#pragma once

#include "pos/BillOutputs.h"
#include "ui/pos/PosWidgets.h"

#include <QPointer>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QToolButton;
namespace Ui {
class TFFBilgi;
class TFAdsDilSec;
}

class TFFBilgi : public TPosForm
{
    Q_OBJECT
public:
    explicit TFFBilgi(QWidget *parent = nullptr);
    ~TFFBilgi() override;

    QLineEdit *EKodu = nullptr, *EUnvan = nullptr, *EAdres1 = nullptr, *EAdres2 = nullptr, *EVD = nullptr, *EVDNo = nullptr,
              *EFatNo = nullptr;
    QComboBox *CBMusteri = nullptr;   // the cards, by code and title (MUSTERIID)
    QToolButton *SpeedButton1 = nullptr, *SpeedButton3 = nullptr, *Guncelle = nullptr, *SpeedButton2 = nullptr;
    QPushButton *BtnPost = nullptr, *BtnVazgec = nullptr, *BitBtn1 = nullptr;

    // The customer row "Karttan Oku" takes (the main window's customer list).
    static std::function<const TDDSet *()> CurrentCustomer;

    void SpeedButton1Click();   // "Karttan Oku"
    void SpeedButton3Click();   // "Listeden Seç"
    void GuncelleClick();       // "Karttaki Adresi Güncelle veya Ekle"
    void SpeedButton2Click();   // "Adisyonu Bölerek  Yazdir"
    // Keeps the typed fields on the bill; false when refused.
    bool StoreEdits();

protected:
    void FormShow() override;

private:
    void showBill();
    void fillCustomers();

    std::unique_ptr<Ui::TFFBilgi> m_ui;
};

class TFAdsDilSec : public TPosForm
{
    Q_OBJECT
public:
    explicit TFAdsDilSec(QWidget *parent = nullptr);
    ~TFAdsDilSec() override;

    QList<QRadioButton *> RGDil;
    QPushButton *BitBtn2 = nullptr;   // "&Yazdır"
    QPushButton *BitBtn1 = nullptr;   // "&Vazgeç"
    // The choice (0 to 4).
    int Choice() const;

protected:
    void FormShow() override;

private:
    std::unique_ptr<Ui::TFAdsDilSec> m_ui;
    QButtonGroup *m_group = nullptr;
};

extern QPointer<TFFBilgi> FFBilgi;
extern QPointer<TFAdsDilSec> FAdsDilSec;

// The invoice card over the open bill: its modal result (1 OK).
int ShowInvoiceCard();
// The language window: the choice, or -1 when cancelled.
int ChooseBillLanguage();
// The bill outputs of the windows: the invoice card and the language window
// answer the bill printing's questions; its documents print as built in.
class TWindowBillOutputs : public TBillOutputs
{
public:
    int ChooseLanguage() override;
    int InvoiceCard() override;
};
// The windows' bill outputs (one for the program: they hold nothing), which
// the program hands to its main window (TFMain::UseBillOutputs).
TBillOutputs &WindowBillOutputs();
