/*
 * Lists the report design files of one folder in RFLB and runs the chosen one over the rows chosen
 * in the opener's list view. Each row is made the data set's current record, and then the host
 * loads and prepares the design for preview or print. The host is either the one the opener gives
 * or one the dialog creates on first need, and it is pointed at the design folder before every
 * load. Copy, delete, rename, design and new design go through designfiles and ReportOutputs, then
 * refresh the list, which keeps the chosen file while its name still exists. ShowReportChooser
 * sets folder, printers, host and view, then runs the dialog.
 */
#include "ui/reports/TFRaporSec.h"

#include "reports/DesignFiles.h"
#include "reports/Fr3Host.h"
#include "reports/Fr3Runners.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/base/Prompter.h"
#include "reports/ReportOutputs.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"
#include "ui_TFRaporSec.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>

namespace {

// The design panel of users from this level on.
constexpr int kDesignLevel = 5;

// The key carries the computer name, so each workstation keeps its own standard printer under the
// shared "StdPrinter" section.
QString StdPrinterKey()
{
    return CoreValues.ComputerName + QStringLiteral(" Std Yazıcı");
}

// A view's row in the model the data set is: through proxy models.
int SourceRow(const QAbstractItemView *view, const QModelIndex &index)
{
    // Each proxy maps the index one level down until the model is no proxy. A view sorted through
    // one proxy thus reports the data set's own row, not the row on screen.
    QModelIndex i = index;
    const QAbstractItemModel *m = view->model();
    while (auto *proxy = qobject_cast<const QAbstractProxyModel *>(m)) {
        i = proxy->mapToSource(i);
        m = proxy->sourceModel();
    }
    return i.row();
}

}  // namespace

// The generated widgets are copied into the public pointers so callers and overriders use one set
// of names. A double-click on a file acts as "&Ekran".
TFRaporSec::TFRaporSec(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFRaporSec>())
{
    SetupContent(*m_ui);
    RFLB = m_ui->RFLB;
    TasPanel = m_ui->TasPanel;
    BtnAdDegistir = m_ui->BtnAdDegistir;
    BtnRaporSil = m_ui->BtnRaporSil;
    BtnKopyala = m_ui->BtnKopyala;
    BtnTasarla = m_ui->BtnTasarla;
    BtnYeniRapor = m_ui->BtnYeniRapor;
    CBPrinter = m_ui->CBPrinter;
    BtnSabitle = m_ui->BtnSabitle;
    SBYazdir = m_ui->SBYazdir;
    BitBtn1 = m_ui->BitBtn1;
    // The inherited BtnPost is relabelled; it keeps whatever TFSimple connects to it.
    BtnPost->setText(QStringLiteral("&Yazdır"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(SBYazdir, &QPushButton::clicked, this, [this] { SBYazdirClick(); });
    connect(BtnSabitle, &QPushButton::clicked, this, [this] { PrnYaziciSabitleExecute(); });
    connect(BtnKopyala, &QPushButton::clicked, this, [this] { KopyalaExecute(); });
    connect(BtnRaporSil, &QPushButton::clicked, this, [this] { RaporSilExecute(); });
    connect(BtnTasarla, &QPushButton::clicked, this, [this] { TasarimExecute(); });
    connect(BtnYeniRapor, &QPushButton::clicked, this, [this] { YeniRaporExecute(); });
    connect(BtnAdDegistir, &QPushButton::clicked, this, [this] { YenidenAdlandirExecute(); });
    connect(RFLB, &QListWidget::itemDoubleClicked, this, [this] { BitBtn1Click(); });
}

TFRaporSec::~TFRaporSec() = default;

// The first file is made current after listing, so "&Ekran" and "&Yazıcı" work without a click in
// a non-empty folder.
void TFRaporSec::SetFolder(const QString &folder)
{
    m_folder = folder;
    QDir().mkpath(folder);
    RefreshList();
    if (RFLB->count() > 0)
        RFLB->setCurrentRow(0);
}

void TFRaporSec::RefreshList()
{
    // The chosen name is read before clear(), which drops the current item. The name is looked up
    // again in the reloaded list.
    const QString current = SelectedFile();
    RFLB->clear();
    RFLB->addItems(designfiles::List(m_folder));
    // A deleted or renamed file is not found here, so no row is made current by this call.
    const QList<QListWidgetItem *> found = RFLB->findItems(current, Qt::MatchExactly);
    if (!found.isEmpty())
        RFLB->setCurrentItem(found.first());
}

void TFRaporSec::SetPrinters(const QStringList &printers)
{
    CBPrinter->clear();
    CBPrinter->addItems(printers);
}

void TFRaporSec::SetListView(QAbstractItemView *view, TDDSet *dataSet)
{
    m_view = view;
    m_dataSet = dataSet;
}

QString TFRaporSec::SelectedFile() const
{
    const QListWidgetItem *item = RFLB->currentItem();
    return item ? item->text() : QString();
}

void TFRaporSec::FormShow()
{
    TFSimple::FormShow();
    RFLB->setFocus();
    // A stored printer is chosen only when it is non-empty and present in the box. Otherwise the
    // box keeps its first entry.
    if (FSDM) {
        const QString std = ReadStationConfig(QStringLiteral("StdPrinter"), StdPrinterKey(), QString());
        const int at = CBPrinter->findText(std);
        if (!std.isEmpty() && at >= 0)
            CBPrinter->setCurrentIndex(at);
    }
    // isVisibleTo makes this run only while the panel still shows, so a second FormShow does not
    // shrink the window again. The height never drops below minimumSizeHint.
    if (CoreValues.UserLevel < kDesignLevel && TasPanel->isVisibleTo(this)) {
        const int h = TasPanel->sizeHint().height();
        TasPanel->hide();
        resize(width(), std::max(minimumSizeHint().height(), height() - h));
    }
}

// A load failure is shown only while m_loadErrorShown is false. During one run over many rows, a
// broken design reports once, not once per row.
bool TFRaporSec::PrepareReport()
{
    const QString file = SelectedFile();
    if (file.isEmpty())
        return false;
    // The own host is created lazily and kept in m_ownHost, so m_host always points at a live host
    // after this.
    if (!m_host) {
        m_ownHost = std::make_unique<TFFastReport3>();
        m_host = m_ownHost.get();
    }
    m_host->DesignFolder = m_folder;
    QString error;
    if (!LoadChosenDesign(*m_host, QDir(m_folder).filePath(file), &error)) {
        if (!m_loadErrorShown)
            ShowError(error);
        m_loadErrorShown = true;
        return false;
    }
    return true;
}

QList<int> TFRaporSec::rowsToRun()
{
    QList<int> rows;
    // Without a view the data set's current record is used, with RecNo clamped to 0. A value of -1
    // means no row to move to, and the design runs on whatever is current.
    if (!m_view || !m_view->selectionModel()) {
        if (m_dataSet && m_dataSet->Active() && !m_dataSet->IsEmpty())
            rows << std::max(0, m_dataSet->RecNo());
        else
            rows << -1;
        return rows;
    }
    QItemSelectionModel *sel = m_view->selectionModel();
    QModelIndexList chosen = sel->selectedRows();
    // With zero or one row selected, the focused row replaces the selection, so the row the user
    // is on wins over a stale single selection.
    if (chosen.size() <= 1 && m_view->currentIndex().isValid()) {
        sel->select(m_view->currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        chosen = sel->selectedRows();
    }
    for (const QModelIndex &i : std::as_const(chosen))
        rows << SourceRow(m_view, i);
    // Sorting and removing duplicates gives source order. For example, selected view rows that map
    // to source rows 5, 2 and 5 run as 2 and then 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty())
        rows << -1;
    return rows;
}

void TFRaporSec::runOverRows(bool print)
{
    if (SelectedFile().isEmpty())
        return;
    // Clearing the flag here lets one load error show for this run.
    m_loadErrorShown = false;
    for (int row : rowsToRun()) {
        // A row of -1, an inactive data set or a row past RecordCount leaves the current record as
        // it is.
        if (row >= 0 && m_dataSet && m_dataSet->Active() && row < m_dataSet->RecordCount())
            m_dataSet->SetRecNo(row);
        // The design is reloaded for every row, so objects filled from the current record follow
        // the row. A failed load skips only this row.
        if (!PrepareReport())
            continue;
        fr3::PreparedReport report;
        QString error;
        if (!m_host->Prepare(&report, &error)) {
            ShowError(error);
            continue;
        }
        if (print) {
            const QString printer = CBPrinter->currentText().trimmed();
            // The third argument is true only when the printer box is empty.
            ReportOutputs()->PrintPreparedReport(report, printer, printer.isEmpty(), {}, SelectedFile());
        } else {
            ReportOutputs()->PreviewReport(report, SelectedFile());
        }
    }
}

void TFRaporSec::BitBtn1Click()
{
    runOverRows(false);
}

void TFRaporSec::SBYazdirClick()
{
    runOverRows(true);
}

void TFRaporSec::PrnYaziciSabitleExecute()
{
    // FormShow reads this same section and key back, so the pinned printer is chosen the next time
    // the window shows.
    WriteStationConfig(QStringLiteral("StdPrinter"), StdPrinterKey(), CBPrinter->currentText().trimmed());
}

void TFRaporSec::KopyalaExecute()
{
    const QString file = SelectedFile();
    if (file.isEmpty())
        return;
    QString error;
    // designfiles::Copy signals failure with an empty result, and the error text says why. The
    // list is refreshed in either case.
    if (designfiles::Copy(m_folder, file, &error).isEmpty())
        ShowError(error);
    RefreshList();
}

void TFRaporSec::RaporSilExecute()
{
    const QString file = SelectedFile();
    if (file.isEmpty())
        return;
    if (!AskYesNo(file + QStringLiteral(" Silinecektir ; Emin misiniz")))
        return;
    QString error;
    if (designfiles::Delete(m_folder, file, &error).isEmpty())
        ShowError(error);
    RefreshList();
}

void TFRaporSec::YenidenAdlandirExecute()
{
    const QString file = SelectedFile();
    if (file.isEmpty())
        return;
    QString name = file;
    // A cancelled prompt changes nothing. An unchanged or blank name skips the rename but still
    // refreshes.
    if (!CurrentPrompter()->inputText(QStringLiteral("Rivuvez"), QStringLiteral("Yeni adı"), name))
        return;
    name = name.trimmed();
    QString error;
    if (!name.isEmpty() && name != file && !designfiles::Rename(m_folder, file, name, &error))
        ShowError(error);
    RefreshList();
    // After a refused rename the new name is not in the list, so the selection RefreshList kept
    // stays.
    const QList<QListWidgetItem *> found = RFLB->findItems(name, Qt::MatchExactly);
    if (!found.isEmpty())
        RFLB->setCurrentItem(found.first());
}

void TFRaporSec::TasarimExecute()
{
    if (SelectedFile().isEmpty())
        return;
    // The flag is reset so a load error shows even after an earlier run reported one.
    m_loadErrorShown = false;
    if (!PrepareReport())
        return;
    ReportOutputs()->DesignReport(*m_host);
    // The list is refreshed because the designer opens and saves in this folder.
    RefreshList();
}

void TFRaporSec::YeniRaporExecute()
{
    if (!m_host) {
        m_ownHost = std::make_unique<TFFastReport3>();
        m_host = m_ownHost.get();
    }
    m_host->DesignFolder = m_folder;
    // Clearing FileName and the report makes the designer start on an empty, unnamed design in the
    // folder.
    m_host->FileName.clear();
    m_host->fr.Clear();
    ReportOutputs()->DesignReport(*m_host);
    RefreshList();
}

QStringList SystemPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

int ShowReportChooser(const QString &windowName, TFFastReport3 &host, QAbstractItemView *view, TDDSet *dataSet)
{
    // The dialog is parented to the active modal widget when one exists, so it stays above an open
    // dialog rather than behind it.
    QWidget *parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    TFRaporSec dialog(parent);
    const QString folder = progfolder::EnsureFolder(QStringLiteral("RPRTSR\\") + windowName);
    dialog.SetFolder(folder);
    dialog.SetPrinters(SystemPrinters());
    // The host is pointed at the same folder as the list, so the designer and the chooser see the
    // same files.
    host.DesignFolder = folder;
    dialog.SetReportHost(&host);
    dialog.SetListView(view, dataSet);
    dialog.setWindowModality(Qt::ApplicationModal);
    return dialog.exec();
}
