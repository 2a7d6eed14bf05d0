/*
 * Builds the printer-choice dialog from its generated form. SetPrinters fills the combo and picks
 * a printer, and the caller reads the choice after accept. A double click on the window opens its
 * language file.
 */
#include "ui/reports/TFDosCikti.h"

#include "core/session/Messages.h"
#include "ui_TFDosCikti.h"

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>

TFDosCikti::TFDosCikti(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFDosCikti>())
{
    m_ui->setupUi(this);
    PCB = m_ui->PCB;
    ProgressBar1 = m_ui->ProgressBar1;
    BitBtn1 = m_ui->BitBtn1;
    BtnVazgec = m_ui->BtnVazgec;
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    PCB->setFocus();
}

TFDosCikti::~TFDosCikti() = default;

void TFDosCikti::SetPrinters(const QStringList &printers, const QString &preselected)
{
    QStringList names = printers;
    names.removeAll(QStringLiteral("Rendering Subsystem"));
    PCB->clear();
    PCB->addItems(names);
    const int at = int(names.indexOf(preselected));
    // indexOf gives -1 when `preselected` is not listed, so the first printer is chosen instead.
    // For example, printers {A, B} with "C" preselected select index 0. An empty list selects
    // nothing (-1).
    PCB->setCurrentIndex(at >= 0 ? at : (names.isEmpty() ? -1 : 0));
}

void TFDosCikti::mouseDoubleClickEvent(QMouseEvent *event)
{
    OpenInNotepad(QStringLiteral("Lng\\") + objectName().left(8) + QStringLiteral(".Lng"));
    QDialog::mouseDoubleClickEvent(event);
}
