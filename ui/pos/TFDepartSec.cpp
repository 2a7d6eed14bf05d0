/*
 * Lets the user touch a department in a control grid of the caller's data set. A chosen touch or
 * "&Seç" runs BtnPostClick, leaving the set's current record as the choice.
 */
#include "ui/pos/TFDepartSec.h"

#include "ui/pos/PosWidgets.h"
#include "core/session/TDDSet.h"
#include "ui_TFDepartSec.h"

#include <QPushButton>

TFDepartSec::TFDepartSec(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFDepartSec>())
{
    SetupContent(*m_ui);
    DBCtrlGrid1 = m_ui->DBCtrlGrid1;
    BtnPost->setText(QStringLiteral("&Seç"));
    connect(DBCtrlGrid1, &TDBCtrlGrid::chosen, this, [this] { BtnPostClick(); });
}

TFDepartSec::~TFDepartSec() = default;

void TFDepartSec::SetDataSet(TDDSet *dataSet)
{
    DBCtrlGrid1->SetDataSet(dataSet, QStringLiteral("ADI"));
}

void TFDepartSec::FormShow()
{
    TFSimple::FormShow();
    DBCtrlGrid1->setFocus();
}
