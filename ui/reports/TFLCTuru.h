// "Çıktı Türünü Seçiniz": the output kind of a list print. The radio group
// RGCiktiTuru "Çıktı Şekli" offers "&1-Ekran I" ... "&6-Fast Report 3"
// (0 to 5); the show selects ListOutputKind; "&Raporla" stores the chosen
// index in ListOutputKind and closes with 1; "&Kapat" closes with 2 and
// leaves it as it was.
#pragma once

#include "ui/forms/TFSimple.h"

#include <QPointer>
#include <memory>

class QButtonGroup;
class QGroupBox;
namespace Ui {
class TFLCTuru;
}

class TFLCTuru : public TFSimple
{
    Q_OBJECT
public:
    explicit TFLCTuru(QWidget *parent = nullptr);
    ~TFLCTuru() override;

    QGroupBox *RGCiktiTuru = nullptr;
    // The chosen index (-1: none).
    int ItemIndex() const;
    void SetItemIndex(int index);

    void FormShow() override;
    virtual void RaporlaClick();
    virtual void VazgecClick();

protected:
    void BtnPostClick() override { RaporlaClick(); }
    void BtnVazgecClick() override { VazgecClick(); }

private:
    std::unique_ptr<Ui::TFLCTuru> m_ui;
    QButtonGroup *m_group = nullptr;
};

extern QPointer<TFLCTuru> FLCTuru;
