/*
 * Runs the front-office menu actions for the bill transfer files, the old X report viewer and the
 * handheld-order timer. Sending and receiving both start in ChooseBillFile, which takes the folder
 * of the remembered bill file, gets a name from the test hook or a folder-bound dialog, and
 * remembers any nonempty choice. After that, billfiles does the export or import. The caller's
 * FrontOfficeHooks then close the module's bill sets, refresh the table map or open an empty bill.
 * HandheldTimerTick pauses the timer around one HandheldOrders run.
 */
#include "ui/pos/FrontOfficeMenus.h"

#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "pos/AccountPosting.h"
#include "pos/BillFiles.h"
#include "core/base/Clock.h"
#include "ui/forms/FolderFileDialog.h"
#include "pos/HandheldOrders.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "ui/reports/TFCikti.h"
#include "core/session/TFSDM.h"
#include "reports/ZReport.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTime>
#include <QTimer>

// Null unless set, and then ChooseBillFile uses the folder dialog.
std::function<QString(QWidget *parent, const QString &current)> ChooseBillFileHook;

namespace {

QString ChooseBillFile(QWidget *parent)
{
    const QString current = progfolder::ResolvePath(billfiles::LastFileName());
    // The transfer file stays in the folder of the configured one.
    const QString folder = QFileInfo(current).absolutePath();
    QString chosen;
    if (ChooseBillFileHook) {
        chosen = ChooseBillFileHook(parent, current);
        // The hook's answer is checked against the folder. A name outside it shows an error and
        // returns empty, so both callers stop there.
        if (!chosen.trimmed().isEmpty() && !TFolderFileDialog::IsInFolder(chosen, folder)) {
            ShowError(TFolderFileDialog::OutsideText(folder));
            return QString();
        }
    } else {
        FolderFileRequest request;
        request.caption = QStringLiteral("Adisyon Dosyası");
        request.folder = folder;
        request.fileMode = QFileDialog::AnyFile;
        request.selectFile = current;
        request.objectName = QStringLiteral("AdisyonDosyasi");
        chosen = ChooseFileInFolder(parent, request);
    }
    // Only a nonempty choice replaces the remembered name, so a cancel keeps the last one. The
    // result is trimmed, so a name of blanks counts as a cancel.
    if (!chosen.trimmed().isEmpty())
        billfiles::RememberFileName(chosen);
    return chosen.trimmed();
}

}  // namespace

void SendBillFile(QWidget *parent, const FrontOfficeHooks &hooks)
{
    const QString path = ChooseBillFile(parent);
    if (path.isEmpty())
        return;
    TRivuvezDB *db = FSDM ? FSDM->DB : nullptr;
    const billfiles::ExportResult r = billfiles::ExportBills(db, path);
    if (!r.ok) {
        ShowError(r.error);
        return;
    }
    // Rows are deleted only after a successful export and a yes. A no leaves them in the database,
    // with the file already written.
    if (!AskYesNo(billfiles::DeleteQuestionText()))
        return;
    QString err;
    if (!billfiles::DeleteExportedBills(db, r, &err)) {
        ShowError(err);
        return;
    }
    // After the delete, the module's open bill sets are closed, and the table map is refreshed.
    if (hooks.Module)
        hooks.Module->CloseBillDataSets();
    if (hooks.RefreshTableMap)
        hooks.RefreshTableMap();
    ShowInfo(billfiles::DeletedText());
}

void ReceiveBillFile(QWidget *parent, const FrontOfficeHooks &hooks)
{
    const QString path = ChooseBillFile(parent);
    if (path.isEmpty())
        return;
    // The callback runs for each import error. It returns true when the user answers yes to the
    // error plus the cancel suffix; otherwise it shows the skipped text and returns false.
    const billfiles::ImportResult r = billfiles::ImportBills(FSDM ? FSDM->DB : nullptr, path, [](const QString &error) {
        if (AskYesNo(error + Translate(billfiles::CancelQuestionSuffix())))
            return true;
        ShowInfo(billfiles::SkippedText());
        return false;
    });
    if (!r.ok) {
        // A file that was already read is reported as information, not as an error.
        if (r.alreadyRead)
            ShowInfo(r.error);
        else
            ShowError(r.error);
        return;
    }
    TFDM *fdm = hooks.Module;
    // Posting is offered only in integration mode "1" and only when new bills came in.
    if (fdm && fdm->Settings().IntegrationMode == QLatin1String("1") && !r.newBillKeys.isEmpty() &&
        AskYesNo(billfiles::PostQuestionText())) {
        TDDSet bill(FSDM->DB);
        for (int key : r.newBillKeys) {
            // The one data set is closed before its command changes, once for each new bill key.
            bill.Close();
            bill.CommandText = QStringLiteral("SELECT * FROM ADISYON WHERE FISCOUNTER=") + QString::number(key);
            QString err;
            if (!bill.Open(&err)) {
                ShowError(err);
                // A bill that fails to open is reported and skipped; the remaining keys are still
                // posted.
                continue;
            }
            RunReported(lcPosWindows, [&] { PostBillToAccounts(*fdm, bill); });
        }
        ShowInfo(billfiles::PostedText());
    }
    // For example, 3 new bills with 12 lines gives the done text followed by " (3 adisyon, 12
    // satır)".
    ShowInfo(billfiles::DoneText() + QStringLiteral(" (") + QString::number(r.newBillKeys.size()) +
             QStringLiteral(" adisyon, ") + QString::number(r.lines) + QStringLiteral(" satır)"));
    if (hooks.RefreshTableMap)
        hooks.RefreshTableMap();
    if (hooks.OpenEmptyBill)
        hooks.OpenEmptyBill();
}

void OpenOldXReports(QWidget *parent)
{
    FolderFileRequest request;
    request.caption = QStringLiteral("Eski X Raporları");
    request.folder = TZReport::ZReportFolder();
    request.nameFilters = {QStringLiteral("Z Raporları (*.ZRP *.zrp)"), QStringLiteral("Tümü (*)")};
    request.defaultSuffix = QStringLiteral("ZRP");
    request.objectName = QStringLiteral("OD");
    const QString file = ChooseFileInFolder(parent, request);
    if (file.isEmpty())
        return;
    // Shown in the program's own viewer, never handed to a desktop program.
    QString err;
    // Any error text from the load stops here, before the viewer opens.
    const QStringList lines = TZReport::LoadZReportFile(file, &err);
    if (!err.isEmpty()) {
        ShowError(err);
        return;
    }
    ShowTextViewer(QFileInfo(file).fileName(), lines, request.folder);
}

void HandheldTimerTick(QTimer *timer, QLabel *clock, const FrontOfficeHooks &hooks)
{
    // The state is read before stopping, so a timer that was not running is not started at the
    // end.
    const bool wasActive = timer && timer->isActive();
    if (timer)
        timer->stop();
    if (clock)
        clock->setText(zclock::TimeOfDay().toString(QStringLiteral("HH:mm:ss")));
    HandheldOrders run(FSDM ? FSDM->DB : nullptr);
    run.Workstation = hooks.Module;
    run.Run(hooks.OpenBillKey);
    // The table map is refreshed only when no bill is open at this workstation.
    if (hooks.OpenBillKey == 0 && hooks.RefreshTableMap)
        hooks.RefreshTableMap();
    if (!run.Failures.isEmpty()) {
        // Each failure goes to the error log on its own, and all of them are shown joined with ";
        // ".
        for (const QString &f : run.Failures)
            WriteErrorLog(f);
        SetStatusText(run.Failures.join(QStringLiteral("; ")), 0);
    }
    if (timer && wasActive)
        timer->start();
}
