// "Depart Seç": touch a department. A control grid of 5 by 10 panels shows
// the name (ADI) of every row of the data set the caller gives; "&Seç" (or a
// double touch) closes with OK, the data set's current record being the choice.
#pragma once

#include "ui/forms/TFSimple.h"

#include <memory>

class TDBCtrlGrid;
class TDDSet;
namespace Ui {
class TFDepartSec;
}

class TFDepartSec : public TFSimple
{
    Q_OBJECT
public:
    explicit TFDepartSec(QWidget *parent = nullptr);
    ~TFDepartSec() override;

    TDBCtrlGrid *DBCtrlGrid1 = nullptr;
    void SetDataSet(TDDSet *dataSet);

protected:
    void FormShow() override;

private:
    std::unique_ptr<Ui::TFDepartSec> m_ui;
};

