// "Formu Seçiniz": the choice among the named print forms of a filter-row
// window. The opener fills LB, selects the first entry, shows the window and
// reads the chosen entry unless the result is 10. "Seçili Olanı &Hazırla"
// (default) closes with 11, "&Vazgeç" (and Escape) with 10. "+" ("Yeni Rapor
// Ekle") asks the system password and opens the file the opener named in the
// hidden label LDosya in the text editor; while no opener names one, it says
// so instead of opening a file called "LDosya".
#pragma once

#include "ui/forms/TFSimple.h"

#include <QPointer>
#include <memory>

class QLabel;
class QListWidget;
class QToolButton;
namespace Ui {
class TFRPFSec;
}

class TFRPFSec : public TFSimple
{
    Q_OBJECT
public:
    explicit TFRPFSec(QWidget *parent = nullptr);
    ~TFRPFSec() override;

    QListWidget *LB = nullptr;
    QLabel *LDosya = nullptr;
    QToolButton *SpeedButton1 = nullptr;

    void FormShow() override;
    virtual void SpeedButton1Click();

protected:
    void BtnPostClick() override;
    void BtnVazgecClick() override;

private:
    std::unique_ptr<Ui::TFRPFSec> m_ui;
};

