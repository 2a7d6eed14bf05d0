/*
 * Hosts the X report window: at each show it checks the X report password, produces the report
 * through a local TXReport and shows its lines in a fixed-pitch text box. The Z report actions
 * share one TZReport owned by the window. Each of them first copies the department, mode, user and
 * the text on screen into it through prepareZReport. The Z report sends its title and text back
 * through the OnTitle and OnReportText callbacks. The global GeneralXReportMode, which
 * ShowXReportWindow sets only while the modal window is open, chooses between one department and
 * all of them.
 */
#include "ui/pos/TFXRaporu.h"

#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "ui/forms/FolderFileDialog.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "ui/reports/TFCikti.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "ui/reports/WindowsPrinting.h"
#include "ui_TFXRaporu.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextCursor>

// Points at the open window; QPointer turns it null once the window is destroyed.
QPointer<TFXRaporu> FXRaporu;

// The Z report is built on the session database, or on none when FSDM is null.
TFXRaporu::TFXRaporu(TFDM *fdm, QWidget *parent)
    : TFSimple(parent), m_ui(std::make_unique<Ui::TFXRaporu>()), m_z(std::make_unique<TZReport>(FSDM ? FSDM->DB : nullptr)),
      m_fdm(fdm)
{
    SetupContent(*m_ui);
    MX1 = m_ui->MX1;
    BtnYaz = m_ui->BtnYaz;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    BtnKaydet = m_ui->BtnKaydet;
    // A fixed-pitch font keeps the report's columns aligned.
    QFont font = MX1->font();
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    MX1->setFont(font);

    // The run button stays out of sight; "&Kapat" is the default button.
    BtnPost->setText(QStringLiteral("&X Raporu"));
    BtnPost->hide();
    BtnVazgec->setText(QStringLiteral("&Kapat"));
    SetDefaultButton(BtnVazgec);
    Panel2->setCaption(QStringLiteral("X Raporu"));
    Panel2->hide();

    XM = new QMenuBar(this);
    XM->setObjectName(QStringLiteral("XM"));
    QMenu *ops = XM->addMenu(QStringLiteral("İşlemler"));
    ops->setObjectName(QStringLiteral("Islemler1"));
    // Adds an action to the İşlemler menu and gives it the object name passed in.
    auto add = [ops](const char *name, const QString &text) {
        QAction *a = ops->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    XRaporuAc1 = add("XRaporuAc1", QStringLiteral("X Raporu Ac"));
    XRaporuYazdr1 = add("XRaporuYazdr1", QStringLiteral("X Raporu Yazdır"));
    Dosyayakaydet1 = add("Dosyayakaydet1", QStringLiteral("Dosyaya kaydet"));
    ZRaporuAl1 = add("ZRaporuAl1", QStringLiteral("Z Raporu Al"));
    Kapat1 = add("Kapat1", QStringLiteral("Kapat"));
    layout()->setMenuBar(XM);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    EskiZRaporu1 = PopupMenu1->addAction(QStringLiteral("Eski Z Raporu"));
    EskiZRaporu1->setObjectName(QStringLiteral("EskiZRaporu1"));
    // The pop-up opens at the request point, mapped from the text box's viewport to screen
    // coordinates.
    connect(MX1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(MX1->viewport()->mapToGlobal(pos)); });

    connect(BtnYaz, &QPushButton::clicked, this, [this] { BtnYazClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BtnKaydet, &QPushButton::clicked, this, [this] { BtnKaydetClick(); });
    connect(XRaporuAc1, &QAction::triggered, this, [this] { XRaporuAc1Click(); });
    connect(XRaporuYazdr1, &QAction::triggered, this, [this] { XRaporuYazdr1Click(); });
    connect(Dosyayakaydet1, &QAction::triggered, this, [this] { Dosyayakaydet1Click(); });
    connect(ZRaporuAl1, &QAction::triggered, this, [this] { ZRaporuAl1Click(); });
    // The Kapat menu item goes through the same handler as the Kapat button.
    connect(Kapat1, &QAction::triggered, this, [this] { BtnVazgecClick(); });
    connect(EskiZRaporu1, &QAction::triggered, this, [this] { EskiZRaporu1Click(); });

    // Lets the title paint while the Z report runs: pending events are processed, but user input
    // stays queued, so no button can be pressed mid-run.
    m_z->OnTitle = [this](const QString &title) {
        Panel2->setCaption(title);
        Panel2->show();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_z->OnReportText = [this](const QStringList &lines) { SetReportLines(lines); };
    FXRaporu = this;
}

TFXRaporu::~TFXRaporu() = default;

QStringList TFXRaporu::ReportLines() const
{
    const QString text = MX1->toPlainText();
    // An empty box yields an empty list rather than the single empty line that splitting an empty
    // string gives.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TFXRaporu::SetReportLines(const QStringList &lines)
{
    MX1->setPlainText(lines.join(QLatin1Char('\n')));
    // Joining with newlines is the inverse of ReportLines; the cursor returns to the top so the
    // report is read from its first line.
    MX1->moveCursor(QTextCursor::Start);
}

void TFXRaporu::setZButtons(bool on)
{
    // These four buttons act on the shown report, so they are enabled only after the X report
    // password has passed.
    BitBtn1->setEnabled(on);
    BtnYaz->setEnabled(on);
    BitBtn2->setEnabled(on);
    BtnKaydet->setEnabled(on);
}

void TFXRaporu::RunXReport()
{
    // A fresh X report is built on every run; only the Z report lives as long as the window.
    TXReport x(FSDM ? FSDM->DB : nullptr);
    x.GeneralMode = GeneralXReportMode;
    if (m_fdm) {
        x.DepartmentCode = m_fdm->Till().DepartmentCode;
        x.DepartmentName = m_fdm->Till().DepartmentName;
    }
    // The old text is cleared first, so a refused password leaves an empty report.
    MX1->clear();
    if (!x.CheckXReportPassword()) {
        setZButtons(false);
        return;
    }
    setZButtons(true);
    try {
        x.Produce();
    } catch (const SqlError &e) {
        ShowError(e.message());
        x.Lines.clear();
    }
    SetReportLines(x.Lines);
    MX1->setFocus();
}

void TFXRaporu::FormShow()
{
    TFSimple::FormShow();
    RunXReport();
}

void TFXRaporu::BtnPostClick()
{
    // Runs the report before the base handler closes the window.
    RunXReport();
    TFSimple::BtnPostClick();
}

void TFXRaporu::BtnVazgecClick()
{
    TFSimple::BtnVazgecClick();
}

void TFXRaporu::BtnYazClick()
{
    const QStringList lines = ReportLines();
    // Raw printing sends the lines under a wait cursor; otherwise the text box is printed as a
    // page document.
    if (TXReport::UseRawPrinter()) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        TXReport::PrintOnRawPrinter(lines);
        QGuiApplication::restoreOverrideCursor();
        return;
    }
    XRaporuYazdr1Click();
}

void TFXRaporu::XRaporuYazdr1Click()
{
    QPrinter &printer = SharedPrinter();
    printer.setDocName(QStringLiteral("X RAPORU"));
    // Prints the text box's document, as shown, on the shared printer.
    MX1->print(&printer);
}

void TFXRaporu::XRaporuAc1Click()
{
    ShowTextViewer(windowTitle(), ReportLines());
}

void TFXRaporu::prepareZReport()
{
    // Every Z action calls this first, so m_z works on the current department, mode, user and
    // text. Without a bill module, a default session and default settings supply the department
    // and the integration mode.
    m_z->GeneralMode = GeneralXReportMode;
    const TTillSession none;
    const TTillSettings start;
    m_z->DepartmentCode = (m_fdm ? m_fdm->Till() : none).DepartmentCode;
    m_z->DepartmentName = (m_fdm ? m_fdm->Till() : none).DepartmentName;
    m_z->IntegrationMode = (m_fdm ? m_fdm->Settings() : start).IntegrationMode;
    m_z->UserCode = FSDM ? FSDM->UserCode : QString();
    m_z->ReportLines = ReportLines();
}

void TFXRaporu::BtnKaydetClick()
{
    prepareZReport();
    // Saves the lines copied just above into a Z report file; RunReported reports a failure under
    // the window's log category.
    RunReported(lcPosWindows, [this] { m_z->SaveZReportFile(m_z->ReportLines); });
}

void TFXRaporu::BitBtn1Click()
{
    prepareZReport();
    // Takes the Z report through its archive check.
    m_z->RunWithArchiveCheck();
}

void TFXRaporu::BitBtn2Click()
{
    prepareZReport();
    // Takes the Z report directly; the menu item Z Raporu Al also comes here.
    m_z->Run();
}

void TFXRaporu::EskiZRaporu1Click()
{
    const QString folder = TZReport::ZReportFolder();
    // Nothing is opened without the old Z report password.
    if (!TZReport::AskOldZReportPassword())
        return;
    QString file;
    // A chooser set by tests replaces the folder dialog.
    if (ChooseZReportFile) {
        file = ChooseZReportFile(folder);
    } else {
        FolderFileRequest request;
        request.folder = folder;
        request.objectName = QStringLiteral("OD");
        request.defaultSuffix = QStringLiteral("ZRP");
        request.nameFilters = {QStringLiteral("Z Raporlari (*.ZRP *.zrp)")};
        file = ChooseFileInFolder(this, request);
    }
    // An empty name means the choice was cancelled.
    if (file.isEmpty())
        return;
    QString err;
    const QStringList lines = TZReport::LoadZReportFile(file, &err);
    // A load error is shown, and the report on screen stays as it was.
    if (!err.isEmpty()) {
        ShowError(err);
        return;
    }
    SetReportLines(lines);
}

void ShowXReportWindow(TFDM *fdm, bool general)
{
    // The general report needs the operation password; the single-department report does not.
    if (general && !AskOperationPassword(QStringLiteral("Genel X Raporuna Giriş")))
        return;
    // The flag is read by the window's X and Z runs while it is open and is cleared when the modal
    // call returns, so later windows default to one department.
    GeneralXReportMode = general;
    ShowFormModal(
        TFXRaporu::staticMetaObject, [fdm](QWidget *parent) -> QDialog * { return new TFXRaporu(fdm, parent); },
        VariableOf(FXRaporu), 0);
    GeneralXReportMode = false;
}
