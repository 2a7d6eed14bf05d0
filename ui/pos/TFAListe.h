// "Açık Adisyon Listesi": the open bills of the current department (the
// closed ones too with "Kapalılar Dahil", only those with a receipt with
// "&F", only the waiter's own when Adisyon/"Garson Sadece Kendi Masalarini
// Gorebilsin" is "1"), ordered by table. Typing a bill number in Edit1 moves
// to the first bill whose number begins with it.
//
// "&Seç" on the main window's list ("F4  Masa Listesi") opens the chosen bill
// and closes with OK (ChosenBill() is the bill's key); from the delivery-run
// window ("Si&p Seç", SetRun) it gives the bill to that run, says "Eklendi"
// and stays open for more. Either way the stored bill is what counts: a bill
// another workstation closed or gave to another run meanwhile is refused and
// the list read again.
#pragma once

#include "ui/pos/PosWidgets.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDDSet;
class TFDM;
namespace Ui {
class TFAListe;
}

class TFAListe : public TPosForm
{
    Q_OBJECT
public:
    explicit TFAListe(QWidget *parent = nullptr);
    ~TFAListe() override;

    TDDSet *tAdisyonAra = nullptr;   // the listed bills
    QLabel *Panel1 = nullptr;
    QLineEdit *Edit1 = nullptr;      // "Adisyon No"
    QCheckBox *CBFisli = nullptr;    // "&F"
    QCheckBox *CBKapali = nullptr;   // "Kapalılar Dahil"
    TDBGrid *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr;  // "&Seç"
    QPushButton *BitBtn2 = nullptr;  // "Kapa&t"

    // The bill data module whose till session the list is of (department,
    // signed-in waiter) and on which a chosen bill is opened (none: the list
    // is of no department and opens nothing).
    void SetBillModule(TFDM *fdm) { m_fdm = fdm; }
    // Bills chosen go to this delivery run instead of being opened.
    void SetRun(int runKey) { m_run = runKey; }
    int Run() const { return m_run; }
    // The key of the bill "&Seç" opened (0 when none).
    int ChosenBill() const { return m_chosen; }

    // Builds the condition from the boxes and lists again.
    void OpenList();
    // Moves to the first bill whose number begins with the text; false (and
    // the field emptied) when none does.
    bool LocateBillNo(const QString &text);
    void BitBtn1Click();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TFAListe> m_ui;
    TFDM *m_fdm = nullptr;
    int m_run = 0;
    int m_chosen = 0;
};

