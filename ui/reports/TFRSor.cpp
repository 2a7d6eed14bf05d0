/*
 * Asks how a report is to be run. Each of the four buttons ends the dialog with its runner code,
 * and reject turns Escape and the close box into RunnerCancel. AskReportRunWindow shows it modally
 * over the active window and returns that code.
 */
#include "ui/reports/TFRSor.h"

#include "reports/Fr3Runners.h"
#include "ui_TFRSor.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

TFRSor::TFRSor(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFRSor>())
{
    m_ui->setupUi(this);
    LRapor = m_ui->LRapor;
    BitBtn1 = m_ui->BitBtn1;
    SBYazdir = m_ui->SBYazdir;
    BtnDizayn = m_ui->BtnDizayn;
    BtnVazgec = m_ui->BtnVazgec;
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(SBYazdir, &QPushButton::clicked, this, [this] { SBYazdirClick(); });
    connect(BtnDizayn, &QPushButton::clicked, this, [this] { BtnDizaynClick(); });
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { BtnVazgecClick(); });
    // The keyboard starts on the show choice.
    BitBtn1->setFocus();
}

TFRSor::~TFRSor() = default;

void TFRSor::SetReportName(const QString &name)
{
    LRapor->setText(name);
}

void TFRSor::BitBtn1Click()
{
    done(RunnerShow);
}

void TFRSor::SBYazdirClick()
{
    done(RunnerPrint);
}

void TFRSor::BtnDizaynClick()
{
    done(RunnerDesign);
}

void TFRSor::BtnVazgecClick()
{
    done(RunnerCancel);
}

void TFRSor::reject()
{
    done(RunnerCancel);
}

int AskReportRunWindow(const QString &reportName)
{
    QWidget *parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    TFRSor dialog(parent);
    dialog.SetReportName(reportName);
    dialog.setWindowModality(Qt::ApplicationModal);
    const int result = dialog.exec();
    // Any other result, such as 0, comes back as RunnerCancel, so callers see only the four runner
    // codes.
    return result == RunnerShow || result == RunnerPrint || result == RunnerDesign ? result : RunnerCancel;
}
