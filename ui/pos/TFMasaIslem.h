// "Masa İşlem": the table window. The main window opens it modally when a free
// table is touched on the table map (or from "F5 Yeni Masa"), with the table
// number in EMasaNo and, when known, the waiter in CBGarson. It opens a new
// bill on the table ("&Adisyon Aç") or sets the table's state: reserved
// ("Masa &Rezerv "), cleaned ("Masa &Temizle"), closed ("Masa &Kapat   ").
// The rules are tableactions (TableActions.h); what the main window must do
// afterwards goes through MasaIslemHooks, and its table map is refreshed
// through the bill module's RefreshTableMap. It works on the bill module it
// is handed (the main window's) and that module's till session.
#pragma once

#include "ui/pos/PosWidgets.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TFDM;
namespace Ui {
class TFMasaIslem;
}

// What the table window asks of the main window; the main window sets these
// (an unset hook does nothing).
struct TableWindowHooks {
    std::function<void(const QString &tableNo)> SetCurrentTable;   // the table number typed here
    std::function<void(int page)> ShowPage;                        // page of MR: 1 order, 2 waiter
    std::function<void()> PageChanged;                             // its page-change handler (MRChange)
    std::function<void()> AddItems;                                // its "Ekle" handler (SBEkleClick)
    std::function<void()> FirstPersonTab;                          // HTab to its first tab
};
extern TableWindowHooks MasaIslemHooks;

class TFMasaIslem : public TPosForm
{
    Q_OBJECT
public:
    explicit TFMasaIslem(TFDM &fdm, QWidget *parent = nullptr);
    ~TFMasaIslem() override;

    // Components.
    QLabel *Panel1 = nullptr;            // "İstediğiniz İşlemi Seçiniz"
    QLineEdit *EMasaNo = nullptr;
    QComboBox *EKisiS = nullptr;
    QLineEdit *EYetkili = nullptr;
    QLineEdit *EAdisyonSeriNo = nullptr;
    QComboBox *CBGarson = nullptr;
    QList<QToolButton *> DigitKeys;      // SpeedButton5 ... SpeedButton14: "1" ... "9", "0"
    QToolButton *SpeedButton15 = nullptr;   // "Sil"
    QPushButton *AdisyonAc = nullptr;
    QPushButton *SpeedButton2 = nullptr;    // reserve
    QPushButton *SpeedButton3 = nullptr;    // clean
    QPushButton *SpeedButton4 = nullptr;    // close
    QPushButton *BitBtn1 = nullptr;         // "Vazgeç"

    // Handlers.
    virtual void AdisyonAcClick();
    virtual void SpeedButton2Click();
    virtual void SpeedButton3Click();
    virtual void SpeedButton4Click();
    virtual void SpeedButton5Click(QToolButton *key);   // every digit key and "Sil"

protected:
    void FormShow() override;

private:
    void setTableState(int state);
    TFDM &m_fdm;
    std::unique_ptr<Ui::TFMasaIslem> m_ui;
};

// Creates the table window with the table number and the waiter (either may
// be empty), shows it modally and frees it; returns the modal result.
int ShowTableWindow(TFDM &fdm, QWidget *parent, const QString &tableNo, const QString &waiterCode);
