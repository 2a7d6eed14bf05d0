/*
 * Builds the newer filter-row window: default variant switches, then its form set up and bound.
 */
#include "ui/filterrow/TFStdAdo.h"

#include "ui_TFStdAdo.h"

FilterRowVariant TFStdAdo::Rules()
{
    return FilterRowVariant();
}

TFStdAdo::TFStdAdo(QWidget *parent) : TStdFilterRowWindow(Rules(), parent), m_ui(std::make_unique<Ui::TFStdAdo>())
{
    m_ui->setupUi(this);
    BindForm();
}

TFStdAdo::~TFStdAdo() = default;
