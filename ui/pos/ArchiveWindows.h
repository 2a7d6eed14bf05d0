// The bill list ("Adisyon Listesi", TFTAdisyonL): the open bills, the bills
// of the day, or the day with the archive (the views TUMADS, TUMADSSTR), or
// the archive tables alone; the lines of the current bill with their total,
// printing, and deletion behind the system password (pos/BillArchive).
// The report menu editor ("Raporlar Menusu", TFRaporM): the workstation's
// report menu file as plain text.
#pragma once

#include "pos/BillArchive.h"
#include "ui/forms/TFSimple.h"

#include <memory>

class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;
class TFDM;
namespace Ui {
class TFTAdisyonL;
class TFRaporM;
}

class TFTAdisyonL : public TFSimple
{
    Q_OBJECT
public:
    // `onlyBill` (not 0) lists that bill alone, made current (the card window).
    explicit TFTAdisyonL(QWidget *parent = nullptr, billarchive::Source start = billarchive::Source::OpenAndDay,
                         int onlyBill = 0);
    ~TFTAdisyonL() override;

    QTableWidget *DBGrid1 = nullptr, *DBGrid2 = nullptr;
    QLabel *DBakiye = nullptr;
    QRadioButton *RG[3] = {};

    billarchive::Source CurrentSource() const { return m_source; }
    // The source choice (RGClick): 0 "Sadece Açık", 1 "Açık+Günlük", 2 "Günlük+Arşiv".
    void RGClick(int choice);
    void Reload();
    int CurrentBill() const;
    void BtnDetayClick();
    void PrintRecClick();
    void DeleteClick();
    // The bill-keeping mode the record print runs in (the opener's bill
    // module's; off by default).
    void SetBillKeepAtTableMode(bool on) { m_keepAtTable = on; }

private:
    void showLines();

    std::unique_ptr<Ui::TFTAdisyonL> m_ui;
    billarchive::Source m_source;
    int m_onlyBill = 0;
    bool m_keepAtTable = false;
};

class TFRaporM : public TFSimple
{
    Q_OBJECT
public:
    explicit TFRaporM(QWidget *parent = nullptr);
    ~TFRaporM() override;
    QPlainTextEdit *MM = nullptr;

protected:
    void FormShow() override;
    void BtnPostClick() override;

private:
    std::unique_ptr<Ui::TFRaporM> m_ui;
};

// The bill list from the main window (after the operation password
// "Adisyon Arşivi") and the bill of a card movement (ACOUNTER) in the archive
// tables, alone in the list ("Adisyon Bulunamadı" when it is not there). The
// list prints in the bill-keeping mode of `fdm` (null: off).
void OpenBillArchive(TFDM *fdm);
void OpenArchivedBill(int bill);
