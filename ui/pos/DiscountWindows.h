// The windows around the discount rules (discountchoice, pos/DiscountChoice.h):
//   - TFINDTANIM ("Indirim Tablosu"): the rules of INDTANIM in a filter-row
//     window with a record page of their fields and six pick-list buttons
//     that fill the rule's list columns from the code tables;
//   - TFIndSec ("İndirim Tanımları"): the touch choice of a rule the till may
//     choose for the open bill, with its reason typed on the keys;
//   - TFIndSor ("Ind Sor"): the member search (by name or card number) and
//     the transfer of the member's discount to the open bill.
#pragma once

#include "ui/pos/PosWidgets.h"
#include "ui/forms/TFSimple.h"
#include "ui/filterrow/TFStdAdo.h"

#include <QList>
#include <QPointer>
#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;
namespace Ui {
class TFINDTANIM;
class TFIndSec;
class TFIndSor;
}

class TFINDTANIM : public TFStdAdo
{
    Q_OBJECT
public:
    explicit TFINDTANIM(QWidget *parent = nullptr);
    ~TFINDTANIM() override;

    // The pick-list buttons by name (DepSec, GelirSec, AcSec, KaynakSec, MisGrupSec, RezGrupSec).
    QPushButton *PickButton(const QString &name) const;
    // A pick-list button: the rule in edit, the picker, the column rewritten.
    void PickClick(const QString &name);
    void tDBGNewRecord(TDDSet &ds);

private:
    std::unique_ptr<Ui::TFINDTANIM> m_ui;
};

class TFIndSec : public TFSimple
{
    Q_OBJECT
public:
    explicit TFIndSec(QWidget *parent = nullptr);
    ~TFIndSec() override;

    TDDSet *TINDTANIM = nullptr;
    TDBCtrlGrid *DBCtrlGrid1 = nullptr;
    QLineEdit *ESebep = nullptr;
    QList<QToolButton *> Keys;        // the 40 letters and digits
    QToolButton *KeySil = nullptr;    // "SİL"
    QPushButton *BtnSec = nullptr;    // "İndirimi Seç"
    QPushButton *BitBtn2 = nullptr;   // "İndirimi Sil"
    QPushButton *BitBtn1 = nullptr;   // "Vazgeç"

    void BtnSecClick();
    void BitBtn2Click();

    // The captions of the keys, in order.
    static QStringList KeyCaptions();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    std::unique_ptr<Ui::TFIndSec> m_ui;
};

class TFIndSor : public TFStdAdo
{
    Q_OBJECT
public:
    explicit TFIndSor(QWidget *parent = nullptr);
    ~TFIndSor() override;

    QLineEdit *EKart = nullptr;
    QList<QToolButton *> Keys;        // letters appending to EAra
    QList<QToolButton *> SilKeys;     // two "SİL" keys emptying EAra
    QPushButton *BitBtn2 = nullptr;   // "&İndirimi Adisyona Aktar"

    // The search (the button, Enter in either edit).
    void UyeSor();
    // "&İndirimi Adisyona Aktar".
    void BitBtn2Click();

protected:
    void FormShow() override;

private:
    std::unique_ptr<Ui::TFIndSor> m_ui;
};

extern QPointer<TFINDTANIM> FINDTANIM;
extern QPointer<TFIndSec> FIndSec;
extern QPointer<TFIndSor> FIndSor;

// "İndirim Tablosu Kullan".
void OpenDiscountRules();
// The hand choice for the open bill (the payment window's "İndirim Seç").
int OpenDiscountChoice();
// "İsimden Uye İndirim Bul" and "IndSor".
void OpenMemberSearch();
