// "Program Tarihi": the business date set by hand. The picker shows the
// business date; "&Değiştir" closes the window and, when another date was
// picked, changes it after two questions (ChangeBusinessDateByHand).
#pragma once

#include <QPointer>

#include "ui/forms/TFSimple.h"

#include <memory>

class QDateEdit;
namespace Ui {
class TFPrgTarih;
}

class TFPrgTarih : public TFSimple
{
    Q_OBJECT
public:
    explicit TFPrgTarih(QWidget *parent = nullptr);
    ~TFPrgTarih() override;

    QDateEdit *DTP = nullptr;

protected:
    void FormShow() override;
    void BtnPostClick() override;

private:
    std::unique_ptr<Ui::TFPrgTarih> m_ui;
};

