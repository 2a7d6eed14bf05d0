/*
 * Runs report designs from the program's FR3 and FRF folders. Each public runner first checks the
 * list right, then LoadOrCreate loads the design or deals with a missing one, then data sets are
 * bound, and a power user may be asked what to do. PrepareRun then fills the standard objects,
 * which must come before Prepare so that their values reach the pages. The result is shown or
 * printed through ReportOutputs. NoteScript's static set, the global condition and title texts and
 * the window-held FFastReport3 host are state shared across calls.
 */
#include "reports/Fr3Runners.h"

#include "reports/DefaultDesigns.h"
#include "core/sql/ErrorLog.h"
#include "reports/Fr3Engine.h"
#include "reports/Fr3Host.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "reports/ReportGlobals.h"
#include "reports/ReportOutputs.h"
#include "core/session/Rights.h"
#include "core/session/TDDSet.h"
#include "core/session/TFSDM.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// The operation password asked before any design change; both the design answer and the creation
// of an empty design go through DesignPasswordPasses with it.
const QString kDesignPassword = QStringLiteral("FR Rapor Tasarım");

// Users from this level on are asked what to do and may design.
constexpr int kPowerUserLevel = 6;

// How LoadOrCreate treats an absent design for a user at kPowerUserLevel or above. CreateAndDesign
// goes straight to the password. The two Ask values first put a yes/no question naming FRF or FR3,
// and after saving they show an extra info message.
enum class Missing {
    CreateAndDesign,   // the list runners and the documents
    AskFR2,            // the detail runners ask first
    AskFR3
};

// Folder keys with a trailing backslash, resolved later by DesignPath through
// progfolder::ResolvePath.
QString FolderOf(bool fr2)
{
    return fr2 ? QStringLiteral("FRF\\") : QStringLiteral("FR3\\");
}

// Step 1 of every runner.
bool ListRightAllows(const QString &reportName)
{
    // Any value other than "1" (the default is "0") skips the check, so every report may run.
    if (ReadParam(QStringLiteral("Raporlar"), QStringLiteral("Menudeki Raporlar Liste Yetkisi Ile Sinirli"),
                  QStringLiteral("0")) != QLatin1String("1"))
        return true;
    // With FSDM null the right cannot be checked, so the report is refused with the message below.
    if (FSDM && CanList(FSDM->RightsCode, reportName))
        return true;
    ShowError(reportName + QStringLiteral(" raporunu almaya yetkili degilsiniz."));
    return false;
}

bool DesignPasswordPasses()
{
    if (AskOperationPassword(kDesignPassword))
        return true;
    ShowError(QStringLiteral("Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."));
    return false;
}

// Notes once per design file and session that its script is not run.
void NoteScript(const TFFastReport3 &host)
{
    // Static, so it lives for the whole process: each design path is logged at most once per
    // session, whichever host loaded it.
    static QSet<QString> noted;
    if (!host.fr.HasScript() || noted.contains(host.FileName))
        return;
    noted.insert(host.FileName);
    WriteErrorLog(QStringLiteral("Rapor tasarımındaki betik çalıştırılmadı: ") + host.FileName);
}

// The designer on the host's design, saved in the host's folder.
void Design(TFFastReport3 &host)
{
    // An empty DesignFolder is set to the loaded file's folder so the designer saves beside it; a
    // folder set earlier is kept.
    if (host.DesignFolder.isEmpty())
        host.DesignFolder = QFileInfo(host.FileName).absolutePath();
    ReportOutputs()->DesignReport(host);
}

// Loads the design; a missing one as the runner says. True when the design
// is loaded and the run goes on.
bool LoadOrCreate(TFFastReport3 &host, const QString &folder, const QString &reportName, Missing missing)
{
    // DesignPath gives empty for a blank name or one that resolves outside the folder, which ends
    // the run before FileName is touched.
    const QString path = DesignPath(folder, reportName);
    if (path.isEmpty()) {
        ShowError(QStringLiteral("Geçersiz rapor adı: ") + reportName);
        return false;
    }
    host.FileName = path;
    // EnsureDefaultDesign may write a shipped default; the second exists check below sees whether
    // it did.
    if (!QFileInfo::exists(path))
        EnsureDefaultDesign(reportName, path);
    if (QFileInfo::exists(path)) {
        QString error;
        if (!host.LoadDesign(path, &error)) {
            ShowError(error);
            return false;
        }
        return true;
    }
    // No design: only a user who may design gets an empty one.
    if (CoreValues.UserLevel < kPowerUserLevel) {
        // Users below the level never get a design created: they see the missing path and the run
        // ends.
        ShowError(path + QLatin1Char(' ') + Translate(QStringLiteral("Dosyası Bulunamadı")));
        return false;
    }
    if (missing != Missing::CreateAndDesign) {
        const QString question = missing == Missing::AskFR2
                                     ? QStringLiteral("FRF dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? ")
                                     : QStringLiteral("FR3 dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? ");
        if (!AskYesNo(question))
            return false;
    }
    // The password comes after the question, so answering no never asks for it.
    if (!DesignPasswordPasses())
        return false;
    // Builds the folder chain so SaveDesign can write into a folder that does not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Empties the engine's design so the new file holds an empty report, not whatever the host
    // held before.
    host.fr.Clear();
    QString error;
    if (!host.SaveDesign(&error)) {
        ShowError(error);
        return false;
    }
    if (missing != Missing::CreateAndDesign)
        ShowInfo(QStringLiteral("Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız..."));
    Design(host);
    // False even after the designer opened: the caller must not prepare and run the freshly
    // created empty design.
    return false;
}

// Fills the standard objects (failures ignored) and prepares the report.
bool PrepareRun(TFFastReport3 &host, bool withSigner, fr3::PreparedReport *report)
{
    // The fill result is not checked; withSigner picks which RunnerObjects set is filled.
    host.FillStandardObjects(TFFastReport3::RunnerObjects(withSigner));
    QString error;
    if (!host.Prepare(report, &error)) {
        ShowError(error);
        return false;
    }
    return true;
}

QString Caption(const TFFastReport3 &host)
{
    // Only the file name, e.g. a design at ".../FR3/SATIS.FR3" gives the caption "SATIS.FR3".
    return QFileInfo(host.FileName).fileName();
}

bool Show(TFFastReport3 &host, const fr3::PreparedReport &report)
{
    return ReportOutputs()->PreviewReport(report, Caption(host));
}

bool Print(TFFastReport3 &host, const fr3::PreparedReport &report, bool dialog, const QList<int> &pages = {})
{
    // The script note is written only on the print path.
    NoteScript(host);
    return ReportOutputs()->PrintPreparedReport(report, host.fr.printerName, dialog, pages, Caption(host));
}

void BindDataSets(TFFastReport3 &host, const QList<TDDSet *> &dataSets, int count)
{
    // Slots are 1-based; slots past the list, and null entries, are set to nullptr so earlier
    // bindings are cleared. Example: two data sets with count 4 bind slots 1 and 2 and clear 3 and
    // 4.
    for (int n = 1; n <= count; ++n)
        host.SetDataSet(n, n <= dataSets.size() ? dataSets.at(n - 1) : nullptr);
}

// The branch table on frDB6 when it is open and frDB6 is free.
void BindBranchTable(TFFastReport3 &host)
{
    // A slot 6 already bound by the caller wins, and a null BranchTable function leaves the slot
    // alone.
    if (host.DataSet(6) || !BranchTable)
        return;
    TDDSet *branches = BranchTable();
    // An inactive branch table is not bound; slot 6 stays empty.
    if (branches && branches->Active())
        host.SetDataSet(6, branches);
}

// The detail runners' common part.
bool RunDetail(const QString &reportName, TDDSet *master, bool fr2)
{
    if (!ListRightAllows(reportName))
        return false;
    // Both hosts are constructed on every call but only one is used; the static_cast relies on
    // TFFastReport deriving from TFFastReport3.
    TFFastReport3 fr3Host;
    TFFastReport fr2Host;
    if (fr2)
        fr2Host.FormCreate();
    TFFastReport3 &host = fr2 ? static_cast<TFFastReport3 &>(fr2Host) : fr3Host;
    // The master, possibly null, is bound to slot 1 before the design loads.
    host.SetDataSet(1, master);
    bool shown = false;
    if (LoadOrCreate(host, FolderOf(fr2), reportName, fr2 ? Missing::AskFR2 : Missing::AskFR3)) {
        QStringList messages;
        // The detail queries use the master's connection, or null when there is no master; each
        // message is shown on its own.
        host.SetUpDetailQueries(master ? master->Connection() : nullptr, !fr2, &messages);
        for (const QString &m : std::as_const(messages))
            ShowInfo(m);
        if (!fr2)
            BindBranchTable(host);
        int choice = RunnerShow;
        // For FR3 the question is skipped while the query dialog is open; a null
        // ReportQueryDialogIsOpen counts as closed, so the question may be asked.
        const bool askable = !fr2 ? !(ReportQueryDialogIsOpen && ReportQueryDialogIsOpen()) : true;
        // Below the level the choice stays RunnerShow; the print answer also only previews here,
        // and cancel leaves shown false.
        if (CoreValues.UserLevel >= kPowerUserLevel && askable)
            choice = ReportOutputs()->AskReportRun(reportName);
        if (choice == RunnerDesign) {
            if (DesignPasswordPasses())
                Design(host);
        } else if (choice == RunnerShow || choice == RunnerPrint) {
            fr3::PreparedReport report;
            if (PrepareRun(host, !fr2, &report))
                shown = Show(host, report);
        }
    }
    // Cleared on every path past the list-right check, so the next run does not inherit this run's
    // condition and title texts.
    ReportConditionText.clear();
    ReportTitleText.clear();
    return shown;
}

}  // namespace

QString DesignPath(const QString &folder, const QString &reportName)
{
    // A whitespace-only name trims to empty and yields an empty path.
    const QString name = reportName.trimmed();
    if (name.isEmpty())
        return QString();
    const QString base = progfolder::ResolvePath(folder);
    const QString path = progfolder::ResolvePath(folder + name);
    // Compares the resolved path with the resolved folder, e.g. "FR3\\" with the name "..\\X.FR3"
    // resolves outside and gives empty.
    if (!progfolder::IsInside(path, base))
        return QString();
    return path;
}

bool LoadChosenDesign(TFFastReport3 &host, const QString &path, QString *error)
{
    if (!host.LoadDesign(path, error))
        return false;
    // Only the logo fields of a fresh StandardObjects are set here; its other fields keep their
    // defaults.
    TFFastReport3::StandardObjects objects;
    objects.logoObject = QStringLiteral("LOGO");
    objects.logoFile = progfolder::ResolvePath(QStringLiteral("LOGO\\LOGO.JPG"));
    host.FillStandardObjects(objects);
    return true;
}

bool RunFR2Report(const QString &reportName, const QList<TDDSet *> &dataSets, bool print)
{
    if (!ListRightAllows(reportName))
        return false;
    TFFastReport host;
    // FormCreate runs before binding and loading, as in RunDetail.
    host.FormCreate();
    BindDataSets(host, dataSets, 4);
    if (!LoadOrCreate(host, FolderOf(true), reportName, Missing::CreateAndDesign))
        return false;
    int choice = print ? RunnerPrint : RunnerShow;
    // Printing skips the question, so a print request never opens the designer.
    if (!print && CoreValues.UserLevel >= kPowerUserLevel)
        choice = ReportOutputs()->AskReportRun(reportName);
    if (choice == RunnerCancel)
        return false;
    if (choice == RunnerDesign) {
        if (DesignPasswordPasses())
            Design(host);
        return false;
    }
    // The older runner's logo: the own one of the branch the report's data
    // set reads, else the common one.
    TFFastReport3::StandardObjects objects = TFFastReport3::RunnerObjects(false);
    // An empty list or a null first data set gives no connection, so the common logo stays.
    // Example: eSUBEID "3" tries "LOGO\\LOGO3.JPG" and uses it only when it exists.
    if (const TRivuvezDB *db = dataSets.value(0) ? dataSets.value(0)->Connection() : nullptr) {
        const QString own = progfolder::ResolvePath(QStringLiteral("LOGO\\LOGO") + db->eSUBEID + QStringLiteral(".JPG"));
        if (QFileInfo::exists(own))
            objects.logoFile = own;
    }
    host.FillStandardObjects(objects);
    fr3::PreparedReport report;
    QString error;
    if (!host.Prepare(&report, &error)) {
        ShowError(error);
        return false;
    }
    if (choice == RunnerPrint)
        return Print(host, report, true);
    return Show(host, report);
}

bool RunFR2DetailReport(const QString &reportName, TDDSet *master)
{
    return RunDetail(reportName, master, true);
}

bool RunFR3DetailReport(const QString &reportName, TDDSet *master)
{
    return RunDetail(reportName, master, false);
}

bool RunFR3Report(const QString &reportName, const QList<TDDSet *> &dataSets, bool print)
{
    if (!ListRightAllows(reportName))
        return false;
    // A host a window keeps open is used (with its data) instead of a new one.
    std::unique_ptr<TFFastReport3> own;
    // A host kept by a window is borrowed; own holds a new host only when none exists and frees it
    // on return.
    TFFastReport3 *host = FFastReport3.data();
    if (!host) {
        own = std::make_unique<TFFastReport3>();
        host = own.get();
    }
    // On a borrowed host, missing or null entries keep the window's bindings; only an own host has
    // them cleared. Example: two data sets on a borrowed host leave slots 3 to 6 as the window set
    // them.
    for (int n = 1; n <= 6; ++n)
        if (n <= dataSets.size() && dataSets.at(n - 1))
            host->SetDataSet(n, dataSets.at(n - 1));
        else if (own)
            host->SetDataSet(n, nullptr);
    // After the caller's data sets, so a caller's slot 6 is never replaced by the branch table.
    BindBranchTable(*host);
    if (!LoadOrCreate(*host, FolderOf(false), reportName, Missing::CreateAndDesign))
        return false;
    int choice = print ? RunnerPrint : RunnerShow;
    if (!print && CoreValues.UserLevel >= kPowerUserLevel)
        choice = ReportOutputs()->AskReportRun(reportName);
    if (choice == RunnerCancel)
        return false;
    if (choice == RunnerDesign) {
        if (DesignPasswordPasses())
            Design(*host);
        return false;
    }
    fr3::PreparedReport report;
    if (!PrepareRun(*host, true, &report))
        return false;
    if (choice == RunnerPrint)
        return Print(*host, report, true);
    return Show(*host, report);
}

bool PrintFR3Document(const QString &reportName, const QList<TDDSet *> &dataSets, bool pageByPage)
{
    if (!ListRightAllows(reportName))
        return false;
    TFFastReport3 host;
    BindDataSets(host, dataSets, 4);
    if (!LoadOrCreate(host, FolderOf(false), reportName, Missing::CreateAndDesign))
        return false;
    fr3::PreparedReport report;
    if (!PrepareRun(host, false, &report))
        return false;
    // Checked before the page-by-page case, so "1" previews even a multi-page bill.
    if (ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Once Ekranda Goster"), QStringLiteral("0")) ==
        QLatin1String("1"))
        return Show(host, report);
    // Only the file name is compared, upper-cased, so "fr3\\adisyon.fr3" matches "ADISYON.FR3".
    const QString upper = QFileInfo(reportName).fileName().toUpper();
    const bool oneByOne = pageByPage && report.PageCount() > 1 &&
                          (upper == QLatin1String("ADISYON.FR3") || upper == QLatin1String("ADSFATURA.FR3"));
    if (!oneByOne)
        return Print(host, report, false);
    // The operator puts in the next sheet before each page.
    const int n = report.PageCount();
    // Each page is its own print job after the prompt; the first failing page ends the loop and
    // the later pages stay unprinted.
    for (int p = 0; p < n; ++p) {
        ShowInfo(QString::number(p + 1) + QLatin1Char('/') + QString::number(n) + QStringLiteral(" sayfayı takınız."));
        if (!Print(host, report, false, {p}))
            return false;
    }
    return true;
}

void RunUserReport(const QString &reportName)
{
    if (!ListRightAllows(reportName))
        return;
    // A second gate after the list right: the reporting password.
    if (!AskOperationPassword(QStringLiteral("Raporlama Şifresi")))
        return;
    const QString path = DesignPath(QStringLiteral("Rpr\\"), reportName);
    // A report the program ships is put in place when missing.
    if (!path.isEmpty() && !QFileInfo::exists(path))
        EnsureDefaultDesign(reportName, path);
    // isFile also rejects a folder that carries the report's name.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        // When DesignPath refused the name, the message shows the resolved Rpr folder joined with
        // the raw name.
        const QString shown = path.isEmpty() ? progfolder::ResolvePath(QStringLiteral("Rpr\\")) + reportName : path;
        ShowError(shown + QLatin1Char(' ') + Translate(QStringLiteral("Dosyası Bulunamadı")));
        return;
    }
    // The dialog's statements are traced while it is open, also when it fails.
    struct TraceOn {
        // The destructor clears the flag on every way out of this scope, including an exception
        // from the dialog; the flag is set to false, not restored to an earlier value.
        TraceOn() { CoreValues.SqlTraceActive = true; }
        ~TraceOn() { CoreValues.SqlTraceActive = false; }
    } trace;
    ReportOutputs()->RunReportQuery(reportName);
}
