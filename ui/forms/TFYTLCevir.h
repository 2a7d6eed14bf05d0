// "TL-YTL Dönüşüm": a small calculator between the old lira (TL) and the new
// lira (YTL) at 1,000,000 TL = 1 YTL. Enter in either edit (or "Çevir")
// converts from the edit that has the focus into the other one.
#pragma once

#include <QPointer>

#include "ui/forms/TFSimple.h"

#include <memory>

class QLineEdit;
namespace Ui {
class TFYTLCevir;
}

class TFYTLCevir : public TFSimple
{
    Q_OBJECT
public:
    explicit TFYTLCevir(QWidget *parent = nullptr);
    ~TFYTLCevir() override;

    QLineEdit *ETL = nullptr;
    QLineEdit *EYTL = nullptr;
    QPushButton *Btncevir = nullptr;

    // TL to YTL: the part below one hundredth of a YTL (TL modulo 10,000) is
    // cut off, and rounds the result up by 0.01 from 5,000 TL on. Amounts of
    // 10^15 TL and more are not converted (NaN).
    static double TLToYTL(double tl);
    static double YTLToTL(double ytl);
    // The display format "#,###.##" with Turkish separators; 0 shows empty.
    static QString FormatAmount(double value);
    // Reads "1.234.567", "1234567", "1,5" or "1.5" (amounts::ParseTyped); empty is 0.
    static bool ParseAmount(const QString &text, double &value);

    void BtncevirClick();

protected:
    void FormShow() override;
    void FormClose() override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TFYTLCevir> m_ui;
};

// The window's global instance (filled by the launchers, cleared when freed).
extern QPointer<TFYTLCevir> FYTLCevir;
