// "Oda No ": the room window of the main window's room button. It checks a
// room number or a card ("Hesap Kontrol"), writes the account into the open
// bill with the limit check and the site's post-charge SQL files ("&Hesabı
// Seç"), and binds a room card to a stay ("Tanımla"). The rules are
// TRoomCharge (RoomCharge.h); the text-command card reader feeds the card
// field while the window is open when Haefele Okuyucu/"Aktif" is "1".
//
// Modal result: 1 when the account was written into the bill, 2 otherwise.
#pragma once

#include "ui/pos/PosWidgets.h"

#include <QPointer>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TRoomCharge;
namespace cardreader {
class THaefeleReader;
}
namespace Ui {
class TFOdaNo;
}

class TFOdaNo : public TPosForm
{
    Q_OBJECT
public:
    explicit TFOdaNo(QWidget *parent = nullptr);
    ~TFOdaNo() override;

    TRoomCharge &Charge() const { return *m_charge; }
    cardreader::THaefeleReader *Reader() const { return m_reader.get(); }

    QLineEdit *EOdaNO = nullptr, *EKartNo = nullptr, *DBEdit1 = nullptr, *DBEdit2 = nullptr;
    QComboBox *DBComboBox1 = nullptr;   // FKISINO: "1".."5", "A"
    QList<QToolButton *> Keys;          // "0".."9", "T", "S"
    QToolButton *KeySil = nullptr;
    QPushButton *SBOK = nullptr, *BtnOk = nullptr, *BTanim = nullptr, *BitBtn2 = nullptr;
    QLabel *LODANo = nullptr, *LPax = nullptr, *LFkisiNo = nullptr, *EMADI1 = nullptr, *EMADI2 = nullptr, *EPAN = nullptr,
           *EACENTA = nullptr, *EKONAKLAMA = nullptr, *EInd = nullptr, *EHLimiti = nullptr, *LStatu = nullptr, *LNot = nullptr,
           *ATuru = nullptr;

    void SBOKClick();
    void BtnOkClick();
    void BTanimClick();
    void CardRead(const QString &number);
    void reject() override;

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void showLabels();
    void keyClick(QToolButton *key);
    void cancelEdit();

    std::unique_ptr<Ui::TFOdaNo> m_ui;
    std::unique_ptr<TRoomCharge> m_charge;
    std::unique_ptr<cardreader::THaefeleReader> m_reader;
    bool m_done = false;
};

extern QPointer<TFOdaNo> FOdaNo;

// Opens the window modally over the open bill of FDM; returns its modal result.
int ShowRoomWindow();
