/*
 * Chooses one of the named print forms. Double-clicking an entry acts like the post button and
 * closes with 11, cancelling closes with 10, and the plus button opens the opener's form list file
 * in the text editor after the system password is given.
 */
#include "ui/reports/TFRPFSec.h"

#include "core/session/Messages.h"
#include "core/session/TFSDM.h"
#include "ui_TFRPFSec.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

TFRPFSec::TFRPFSec(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFRPFSec>())
{
    SetupContent(*m_ui);
    LB = m_ui->LB;
    LDosya = m_ui->LDosya;
    SpeedButton1 = m_ui->SpeedButton1;
    LDosya->hide();
    BtnPost->setText(QStringLiteral("Seçili Olanı &Hazırla"));
    SetDefaultButton(BtnPost);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(LB, &QListWidget::itemDoubleClicked, this, [this] { BtnPostClick(); });
}

TFRPFSec::~TFRPFSec() = default;

void TFRPFSec::FormShow()
{
    TFSimple::FormShow();
    LB->setFocus();
}

void TFRPFSec::BtnPostClick()
{
    done(11);
}

void TFRPFSec::BtnVazgecClick()
{
    done(10);
}

void TFRPFSec::SpeedButton1Click()
{
    // Without the password nothing else happens.
    if (!AskSystemPassword())
        return;
    const QString file = LDosya->text().trimmed();
    // An empty label or its unchanged text LDosya counts as no file named.
    if (file.isEmpty() || file == QLatin1String("LDosya")) {
        ShowInfo(QStringLiteral("Bu pencerenin form listesi dosyası belirtilmemiş."));
        return;
    }
    OpenInNotepad(file);
}
