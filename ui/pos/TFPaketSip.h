// "Paket Sipariş Alma": a delivery order taken on the telephone. The window
// works on the open bill of the bill data module, or, when none is open, on a
// new delivery bill (delivery::OpenDeliveryBill: its table chosen and the bill
// stored at once, so no other workstation takes the table meanwhile).
//
// The caller: a call from the caller-ID hub while the window is open, or one
// that came in during the three minutes before a new order was started and no
// order has taken yet, fills the caller panel and the bill (the customer found
// by the number, or the number itself); the customer can also be picked by name, by code or from the
// customer list ("Listeden Seç") and read into the bill ("&Oku"). Name,
// addresses, tax office and telephone are typed in upper case straight into
// the bill; "Bu Adresi Kaydet" stores them as the customer's card. The
// customer's earlier lines ("&Son Siparişler") and favourites ("&En Çok
// İstenenler") are listed, and the selected one goes onto the order
// ("Seçili Kalemi Siparişe Ekle").
//
// "&Siparişe Devam" stores the bill and closes with 1 (the main window goes on
// with the bill open). "&Vazgeç" (also Esc) drops what was typed; a bill this
// window made is given up (delivery::DiscardDeliveryBill), a bill that was
// open before is only closed.
#pragma once

#include "ui/forms/TFSimple.h"

#include <QPointer>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TDBGrid;
class TDDSet;
namespace Ui {
class TFPaketSip;
}
namespace callerid {
struct Call;
}

class TFPaketSip : public TFSimple
{
    Q_OBJECT
public:
    explicit TFPaketSip(QWidget *parent = nullptr);
    ~TFPaketSip() override;

    QComboBox *DBNameL = nullptr;            // customer by name
    QComboBox *DBLookupComboBox1 = nullptr;  // customer by code
    QToolButton *BtnMustSec = nullptr;       // "&Oku"
    QToolButton *SpeedButton3 = nullptr;     // "Listeden Seç"
    QLineEdit *DBEdit1 = nullptr, *DBEdit2 = nullptr, *DBEdit3 = nullptr, *DBEdit4 = nullptr, *DBEdit5 = nullptr,
              *DBEdit6 = nullptr, *DBEdit7 = nullptr;
    QToolButton *Guncelle = nullptr;         // "Bu Adresi Kaydet"
    QToolButton *SpeedButton2 = nullptr;     // "&Son Siparişler"
    QToolButton *SpeedButton4 = nullptr;     // "&En Çok İstenenler"
    QToolButton *SpeedButton5 = nullptr;     // "Seçili Kalemi Siparişe Ekle"
    QCheckBox *CBCaller = nullptr;           // "Caller ID Aktif"
    QLabel *LMsg = nullptr, *LAdet = nullptr, *RZD = nullptr;
    TDBGrid *DBGrid1 = nullptr;              // the customer's history
    TDDSet *qGecmis = nullptr;               // what DBGrid1 shows

    // The delivery department the window found at show (empty when none).
    QString Department() const { return m_department; }
    // True when the window made the bill it works on.
    bool OwnBill() const { return m_ownBill; }

    // Handlers.
    void CIDCallerID(const callerid::Call &call);
    void BtnMustSecClick();
    void SpeedButton3Click();
    void GuncelleClick();
    void SpeedButton2Click();
    void SpeedButton4Click();
    void SpeedButton5Click();

protected:
    void FormShow() override;
    void BtnPostClick() override;
    void BtnVazgecClick() override;
    void FormClose() override;

private:
    void focusPhone();
    void fillCustomers();
    void showBill();
    void fieldEdited(QLineEdit *edit, const QString &field, const QString &text);
    void customerChosen(QComboBox *box);
    void openHistory(const QString &sql);
    // The bill is open (and not closed); false otherwise.
    bool billOpen() const;
    // Drops the bill's unstored changes, and the bill this window made.
    void giveUp();

    std::unique_ptr<Ui::TFPaketSip> m_ui;
    QString m_department;
    bool m_ownBill = false;
    bool m_done = false;        // the bill was stored or given up
    bool m_showing = false;     // the edits are being filled from the bill
};

// "Paket Siparişi Al": the window, modally; its result (1 when the order goes on).
int TakeDeliveryOrder(QWidget *parent);
