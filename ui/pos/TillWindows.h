// Three small windows of the main window's menu:
//  - TFKasaHesap ("Kasa Hesap"): the till totals of the department
//    (TillTotals), only the cashier's when "Sadece Kasiyer Toplamı" is ticked,
//    only bills with a receipt while the small box is ticked (clearing it asks
//    the X-report password); "&Yazdır" prints "KasaHesap.FR3";
//  - TFPlan ("Ödeme Tahsilat Planlama"): the payment plan PLAN, latest due
//    date first, in the older filter-row window, with its two reports;
//  - TFUBakiye ("Bakiye Gir"): the stock count of the product buttons' products
//    on a keypad (StockCount: the count is written as a difference).
#pragma once

#include "ui/forms/TFSimple.h"
#include "ui/filterrow/TFStdDao.h"
#include "pos/TillTotals.h"

#include <QPointer>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class StockCount;
class TDDSet;
class TFDM;
class TListDataSet;
namespace Ui {
class TFKasaHesap;
class TFUBakiye;
}

class TFKasaHesap : public TFSimple
{
    Q_OBJECT
public:
    // The totals of `till` (the bill module's session).
    explicit TFKasaHesap(const TTillSession &till, QWidget *parent = nullptr);
    ~TFKasaHesap() override;

    QCheckBox *CBKasiyer = nullptr, *CBFisli = nullptr;
    TDDSet *Q = nullptr;
    // The shown value of a field of Q ("NTOPLAM", "TADET", ...).
    QString Shown(const QString &field) const;

    void CBKasiyerClick();
    void CBFisliClick();

protected:
    void FormShow() override;
    void BtnPostClick() override;

private:
    void showTotals();

    std::unique_ptr<Ui::TFKasaHesap> m_ui;
    TillTotals m_totals;
};

class TFPlan : public TFStdDao
{
    Q_OBJECT
public:
    explicit TFPlan(QWidget *parent = nullptr);
    TListDataSet *tPlan = nullptr;

protected:
    void FormShow() override;
};
extern QPointer<TFPlan> FPlan;

class TFUBakiye : public TFSimple
{
    Q_OBJECT
public:
    explicit TFUBakiye(TDDSet *menu, QWidget *parent = nullptr);
    ~TFUBakiye() override;

    QLabel *ADI = nullptr;
    QLineEdit *KALAN = nullptr;
    StockCount *Count() const { return m_count.get(); }
    void Show();   // the current product and its count
    // "&Vazgeç" discards a count typed on the current product: the product
    // list is never left with a count that a later post would write whole.
    void done(int result) override;

protected:
    void FormShow() override;
    void BtnPostClick() override;

private:
    std::unique_ptr<Ui::TFUBakiye> m_ui;
    TDDSet *m_menu;
    std::unique_ptr<StockCount> m_count;
};

// The openers of the main window's menu.
void OpenTillTotals(TFDM &fdm);   // "Kasa Hesap" on fdm's session (the caller asked the system password)
void OpenPaymentPlan();    // "Ödeme Tahsilat Planı"
void OpenStockCount();     // "Ürün Adet Gir"
