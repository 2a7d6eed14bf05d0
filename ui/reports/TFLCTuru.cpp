/*
 * Offers six list output kinds through a button group with ids 0 to 5. The show preselects
 * CoreValues.ListOutputKind and RaporlaClick writes the choice back before closing with 1.
 */
#include "ui/reports/TFLCTuru.h"

#include "core/session/TFSDM.h"
#include "ui_TFLCTuru.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

QPointer<TFLCTuru> FLCTuru;

TFLCTuru::TFLCTuru(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFLCTuru>())
{
    SetupContent(*m_ui);
    RGCiktiTuru = m_ui->RGCiktiTuru;
    m_group = new QButtonGroup(this);
    const QList<QRadioButton *> buttons = {m_ui->RB0, m_ui->RB1, m_ui->RB2, m_ui->RB3, m_ui->RB4, m_ui->RB5};
    for (int i = 0; i < buttons.size(); ++i)
        m_group->addButton(buttons.at(i), i);
    BtnPost->setText(QStringLiteral("&Raporla"));
    BtnVazgec->setText(QStringLiteral("&Kapat"));
    SetDefaultButton(BtnPost);
}

TFLCTuru::~TFLCTuru() = default;

int TFLCTuru::ItemIndex() const
{
    return m_group->checkedId();
}

void TFLCTuru::SetItemIndex(int index)
{
    // An index with no button, such as -1 or 6, changes nothing and the previous selection stays.
    if (QAbstractButton *b = m_group->button(index))
        b->setChecked(true);
}

void TFLCTuru::FormShow()
{
    TFSimple::FormShow();
    SetItemIndex(CoreValues.ListOutputKind);
    if (QAbstractButton *b = m_group->checkedButton())
        b->setFocus();
}

void TFLCTuru::RaporlaClick()
{
    // checkedId gives -1 when no button is checked, and then the stored kind is kept.
    if (ItemIndex() >= 0)
        CoreValues.ListOutputKind = ItemIndex();
    done(1);
}

void TFLCTuru::VazgecClick()
{
    done(2);
}
