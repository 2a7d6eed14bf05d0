/*
 * Lets the business date be set by hand. The picker opens on the stored program date, or on the
 * clock's date when reading it fails, and the picked date goes to ChangeBusinessDateByHand after
 * the base post.
 */
#include "ui/pos/TFPrgTarih.h"

#include "core/base/Clock.h"
#include "core/session/TFSDM.h"
#include "reports/ZReport.h"
#include "ui_TFPrgTarih.h"

#include <QDateEdit>
#include <QPushButton>

TFPrgTarih::TFPrgTarih(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFPrgTarih>())
{
    SetupContent(*m_ui);
    DTP = m_ui->DTP;
    BtnPost->setText(QStringLiteral("&Değiştir"));
}

TFPrgTarih::~TFPrgTarih() = default;

void TFPrgTarih::FormShow()
{
    TFSimple::FormShow();
    Panel2->setCaption(QStringLiteral("Program Tarihi Değiştirme"));
    try {
        DTP->setDate(ProgramDate());
    } catch (const SqlError &) {
        DTP->setDate(zclock::Today());   // the error has been shown
    }
    DTP->setFocus();
}

void TFPrgTarih::BtnPostClick()
{
    // The date is read before the base post runs, so it is taken from the picker whatever that
    // post does to the window.
    const QDate picked = DTP->date();
    TFSimple::BtnPostClick();
    ChangeBusinessDateByHand(picked);
}
