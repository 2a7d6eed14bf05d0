// "Garson Seç": touch a waiter. A control grid of 5 by 10 panels shows
// the name (GADI) of every row of the data set the caller gives; "&Seç" (or a
// double touch) closes with OK, the data set's current record being the choice.
#pragma once

#include "ui/forms/TFSimple.h"

#include <memory>

class TDBCtrlGrid;
class TDDSet;
namespace Ui {
class TFgarsonSec;
}

class TFgarsonSec : public TFSimple
{
    Q_OBJECT
public:
    explicit TFgarsonSec(QWidget *parent = nullptr);
    ~TFgarsonSec() override;

    TDBCtrlGrid *DBCtrlGrid1 = nullptr;
    void SetDataSet(TDDSet *dataSet);

protected:
    void FormShow() override;

private:
    std::unique_ptr<Ui::TFgarsonSec> m_ui;
};

