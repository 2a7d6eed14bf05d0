// "Masa Değiştir": the target of the main window's move of a bill to another
// salon. Under "Şimdiki" the open bill's salon and table; under "Yeni" the
// salons (tYDepart) and the chosen salon's tables (tYMasa). "Transfer" refuses
// a table that has a bill, else closes with OK; the caller then reads the
// chosen salon and table from tYDepart and tYMasa (or ChosenDepartment and
// ChosenTable) before it frees the window.
#pragma once

#include "ui/pos/PosWidgets.h"

#include <memory>

class QLabel;
class QPushButton;
class TDDSet;
namespace Ui {
class TFMasaT;
}

class TFMasaT : public TPosForm
{
    Q_OBJECT
public:
    explicit TFMasaT(QWidget *parent = nullptr);
    ~TFMasaT() override;

    TDDSet *tYDepart = nullptr;   // DEPART
    TDDSet *tYMasa = nullptr;     // MASALAR of the chosen salon
    QLabel *DBText1 = nullptr;    // the open bill's salon name (DEPADI)
    QLabel *DBText2 = nullptr;    // the open bill's table (MASANO)
    TDBGrid *DBGrid1 = nullptr;   // salons: "Kod", "Salon Adı"
    TDBGrid *DBGrid2 = nullptr;   // tables: "Masa", "Kişi"
    QPushButton *BitBtn1 = nullptr;   // "Transfer"
    QPushButton *BitBtn2 = nullptr;   // "Vazgeç"

    QString ChosenDepartment() const;
    QString ChosenTable() const;

    virtual void BitBtn1Click();

protected:
    void FormShow() override;

private:
    void openTables();
    std::unique_ptr<Ui::TFMasaT> m_ui;
};

