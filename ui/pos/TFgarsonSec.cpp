/*
 * Shows the given waiters in a control grid and closes with OK on "&Seç" or when the grid signals
 * a choice.
 */
#include "ui/pos/TFgarsonSec.h"

#include "ui/pos/PosWidgets.h"
#include "core/session/TDDSet.h"
#include "ui_TFgarsonSec.h"

#include <QPushButton>

TFgarsonSec::TFgarsonSec(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFgarsonSec>())
{
    SetupContent(*m_ui);
    DBCtrlGrid1 = m_ui->DBCtrlGrid1;
    BtnPost->setText(QStringLiteral("&Seç"));
    // A choice made in the grid takes the same path as "&Seç".
    connect(DBCtrlGrid1, &TDBCtrlGrid::chosen, this, [this] { BtnPostClick(); });
}

TFgarsonSec::~TFgarsonSec() = default;

void TFgarsonSec::SetDataSet(TDDSet *dataSet)
{
    DBCtrlGrid1->SetDataSet(dataSet, QStringLiteral("GADI"));
}

void TFgarsonSec::FormShow()
{
    TFSimple::FormShow();
    DBCtrlGrid1->setFocus();
}
