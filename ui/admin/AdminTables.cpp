/*
 * Sets up the back-office windows. It holds list editors for the CONFIG settings table, the
 * read-only LOGLISTESI change log and the LANGCAPT translation table, plus a dialog for the firm's
 * name, rooms and beds. A generic list takes its table and master-detail link from a definition
 * looked up by window title. Each list window fixes its table, order and grid columns in its
 * constructor and stores itself in a global QPointer, and the open hooks installed by
 * InstallAdminTables hand those pointers to ShowStdForm with a filter. InstallAdminTables also
 * registers all five form classes, the settings editor and the log behind password checks.
 */
#include "ui/admin/AdminTables.h"

#include "core/session/AdminData.h"
#include "ui/admin/AdminLog.h"
#include "core/session/BusinessDate.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "ui/forms/RunReported.h"
#include "core/session/SettingsCatalogue.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "ui/reports/TFRaporTas.h"
#include "core/session/TFSDM.h"
#include "core/sql/TRivuvezDB.h"
#include "ui_TFOtel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolBar>

// Each is set by its window's constructor, and as a QPointer it reads null once that window is
// destroyed. The hooks in InstallAdminTables pass them to ShowStdForm.
QPointer<TFConfig> FConfig;
QPointer<TFLog> FLog;
QPointer<TFDilCeviri> FDilCeviri;
// Stays empty unless the program assigns it, in which case RaporTasarmaGnder1Click falls back to
// ShowReportDesigner.
std::function<void(const QString &sql)> TFLog::OpenSqlDesigner;

namespace {

GridColumn Col(const char *field, const QString &title, int width)
{
    return {QLatin1String(field), title, width, QString(), std::nullopt};
}

}  // namespace

// ---- TFConfig ----------------------------------------------------------------------------

TFConfig::TFConfig(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FConfig"));
    setWindowTitle(QStringLiteral("Konfigürasyon Tablosu"));
    resize(900, 560);
    tDBG->eTableName = QStringLiteral("CONFIG");
    // Rows sort by section, then by key name within a section.
    tDBG->eOrder = QStringLiteral("SECTIONSTR,KEYNAME");
    SetColumns({Col("CONFIGID", QStringLiteral("Config ID"), 70), Col("PROGNAME", QStringLiteral("Program Adı"), 110),
                Col("SECTIONSTR", QStringLiteral("Bölüm"), 200), Col("KEYNAME", QStringLiteral("Parametre Adı"), 280),
                Col("VALUESTR", QStringLiteral("Değeri"), 200)});
    // Shows the default database name, refreshed on every FormShow.
    LDB = new QLabel(this);
    LDB->setObjectName(QStringLiteral("LDB"));
    BMBarSmlStd->addWidget(LDB);
    FConfig = this;
}

void TFConfig::FormShow()
{
    // Every setting of the catalogue is listed, a setting without a row with
    // its default (saving it stores it); the workstation's editor lists the
    // workstation's sections only.
    if (tDBG) {
        // Picks the section prefix out of a filter such as SECTIONSTR LIKE 'KASA%', capturing KASA
        // without the quote or %. Any other filter, including none, stores an empty string in the
        // property. The pattern is static, so it is compiled once.
        static const QRegularExpression stationFilter(QStringLiteral("SECTIONSTR LIKE '([^'%]*)%'"));
        const QRegularExpressionMatch station = stationFilter.match(tDBG->eFilter);
        tDBG->setProperty(settings::kListUnstoredProperty, station.hasMatch() ? station.captured(1) : QString());
    }
    TFStdDev::FormShow();
    // A value that may not be stored (a settings rate that is no rate) is
    // refused before the row is written; the window's own hook runs after.
    if (tDBG && !tDBG->property("settingChecks").toBool()) {
        // FormShow runs on every show, so the flag makes the wrap happen once per data set.
        // Without it, each show would nest another check around the hook.
        tDBG->setProperty("settingChecks", true);
        auto next = tDBG->BeforePost;
        // The earlier hook is captured by value and runs only after the check passes; a refusal
        // throws SqlError before that hook is reached.
        tDBG->BeforePost = [next](TDDSet &ds) {
            const QString refusal = SettingRefusal(ds.AsString(QStringLiteral("SECTIONSTR")), ds.AsString(QStringLiteral("KEYNAME")),
                                                   ds.AsString(QStringLiteral("VALUESTR")));
            if (!refusal.isEmpty())
                throw SqlError(refusal);
            if (next)
                next(ds);
        };
    }
    // Blank when there is no FSDM or no DB.
    LDB->setText(QStringLiteral("  ") + (FSDM && FSDM->DB ? FSDM->DB->DefaultDatabase() : QString()));
}

void TFConfig::FormClose()
{
    TFStdDev::FormClose();
    ClearConfigCache();
}

// ---- TFLog -----------------------------------------------------------------------------------

TFLog::TFLog(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FLog"));
    setWindowTitle(QStringLiteral("Log Listesi"));
    resize(960, 560);
    tDBG->eTableName = QStringLiteral("LOGLISTESI");
    // Newest first: date descending, then time descending within a day.
    tDBG->eOrder = QStringLiteral("TARIH DESC,SAAT DESC");
    // With no update kinds allowed and the state read-only, the grid cannot change the log.
    // FormShow also disables AEkle, ASil and ACogalt.
    tDBG->eAllowedUpdateKinds = 0;
    Core().State().readOnly = true;
    SetColumns({Col("LOGID", QStringLiteral("Log No"), 70), Col("TARIH", QStringLiteral("Tarih"), 90),
                Col("SAAT", QStringLiteral("Saat"), 70), Col("KULLANICI", QStringLiteral("Kullanıcı"), 90),
                Col("ISLEM", QStringLiteral("İşlem"), 70), Col("TABLOADI", QStringLiteral("Table"), 100),
                Col("KAYITNO", QStringLiteral("Kayıt No"), 90), Col("DEGISIKLIK", QStringLiteral("Değişiklik"), 260),
                Col("ICERIK1", QStringLiteral("İçerik"), 300)});
    SpeedButton1 = new QAction(QStringLiteral("Silinen Kayıdı Geri Al"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    RaporTasarmaGnder1 = new QAction(QStringLiteral("SQL Rapor Tasarıma Gönder"), this);
    RaporTasarmaGnder1->setObjectName(QStringLiteral("RaporTasarmaGnder1"));
    BMBarSmlStd->addAction(SpeedButton1);
    BMBarSmlStd->addAction(RaporTasarmaGnder1);
    connect(SpeedButton1, &QAction::triggered, this, &TFLog::SpeedButton1Click);
    connect(RaporTasarmaGnder1, &QAction::triggered, this, &TFLog::RaporTasarmaGnder1Click);
    FLog = this;
}

void TFLog::FormShow()
{
    // The base runs first, so the three actions disabled below stay off whatever that call set.
    TFStdDev::FormShow();
    // The log is read here, never written.
    AEkle->setEnabled(false);
    ASil->setEnabled(false);
    ACogalt->setEnabled(false);
}

void TFLog::SpeedButton1Click()
{
    TDDSet *l = List();
    // A missing, closed or empty list makes the button do nothing.
    if (!l || !l->Active() || l->IsEmpty())
        return;
    admin::RestoreDeleted(l->Value(QStringLiteral("ISLEM")).toString(), l->Value(QStringLiteral("TABLOADI")).toString(),
                          l->Value(QStringLiteral("ICERIK1")).toString());
}

void TFLog::RaporTasarmaGnder1Click()
{
    TDDSet *l = List();
    // Only rows whose trimmed ISLEM is SQL can be sent. Any other row returns silently, before a
    // password is asked.
    if (!l || !l->Active() || l->IsEmpty() || l->Value(QStringLiteral("ISLEM")).toString().trimmed() != QLatin1String("SQL"))
        return;
    if (!AskOperationPassword(QStringLiteral("Rapor Tasarıma Giriş Şifresi")))
        return;
    const QString sql = admin::LoggedSqlForDesigner(l->Value(QStringLiteral("ICERIK1")).toString());
    // The program may put its own opening of the designer in place.
    if (OpenSqlDesigner)
        OpenSqlDesigner(sql);
    else
        ShowReportDesigner(sql, this);
}

// ---- TFDilCeviri -------------------------------------------------------------------------------

TFDilCeviri::TFDilCeviri(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FDilCeviri"));
    setWindowTitle(QStringLiteral("Dil Çeviri Tablosu"));
    resize(960, 560);
    tDBG->eTableName = QStringLiteral("LANGCAPT");
    tDBG->eOrder = QStringLiteral("COMPNAME");
    SetColumns({Col("FORMNAME", QStringLiteral("Form Name"), 140), Col("COMPNAME", QStringLiteral("Comp Name"), 140),
                Col("CAPTION", QStringLiteral("Caption"), 180), Col("LANG1", QStringLiteral("English"), 120),
                Col("LANG2", QStringLiteral("German"), 120), Col("LANG3", QStringLiteral("Russian"), 120),
                Col("LANG4", QStringLiteral("Ek Dil 1"), 100), Col("LANG5", QStringLiteral("Ek Dil 2"), 100)});
    ADetay->setText(QStringLiteral("&Tüm Formlarda Çevir"));
    // The detail action of this window copies the translation instead.
    disconnect(ADetay, &QAction::triggered, nullptr, nullptr);
    connect(ADetay, &QAction::triggered, this, &TFDilCeviri::TranslateInAllForms);
    FDilCeviri = this;
}

void TFDilCeviri::TranslateInAllForms()
{
    TDDSet *l = List();
    if (!l || !l->Active() || l->IsEmpty())
        return;
    // Read before ReopenList, so Locate can put the cursor back on the same caption afterwards.
    const QString caption = l->Value(QStringLiteral("CAPTION")).toString();
    const int language = l->AsInteger(QStringLiteral("LANGID"));
    // A failed copy yields false through RunReportedOr and leaves the list as it was, not
    // reopened.
    if (!RunReportedOr(lcAdmin, false, [&] { return admin::CopyTranslationToAllForms(language); }))
        return;
    ReopenList();
    l->Locate(QStringLiteral("CAPTION"), caption);
}

void TFDilCeviri::UpdateActions()
{
    TFStdDev::UpdateActions();
    // The action works on the current row, so it is enabled only with an open, non-empty list.
    ADetay->setEnabled(List() && List()->Active() && !List()->IsEmpty());
}

// ---- TFOtel ------------------------------------------------------------------------------------

TFOtel::TFOtel(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFOtel>())
{
    SetupContent(*m_ui);
    OTELADI = m_ui->OTELADI;
    ODASAYI = m_ui->ODASAYI;
    KISISAYI = m_ui->KISISAYI;
}

TFOtel::~TFOtel() = default;

void TFOtel::FormShow()
{
    TFSimple::FormShow();
    const admin::FirmFacts f = admin::ReadFirmFacts();
    OTELADI->setText(f.Name);
    ODASAYI->setText(f.Rooms);
    KISISAYI->setText(f.Beds);
    OTELADI->setFocus();
}

void TFOtel::BtnPostClick()
{
    const admin::FirmFacts f{OTELADI->text(), ODASAYI->text(), KISISAYI->text()};
    // A non-empty result names the box to focus. If no QLineEdit child has that name, the dialog
    // still returns without saving.
    const QString missing = admin::MissingFirmFact(f);
    if (!missing.isEmpty()) {
        if (auto *box = findChild<QLineEdit *>(missing))
            box->setFocus();
        return;
    }
    // On failure the dialog stays open; only after a successful save is the message shown and the
    // base post run.
    if (!RunReported(lcAdmin, [&] { admin::SaveFirmFacts(f); }))
        return;
    ShowMessage(admin::FirmFactsSavedText());
    TFSimple::BtnPostClick();
}

// ---- TFGeneric ----------------------------------------------------------------------------------

TFGeneric::TFGeneric(QWidget *parent) : TFStdDev(parent)
{
    setObjectName(QStringLiteral("FGeneric"));
    resize(900, 600);
}

void TFGeneric::FormShow()
{
    // The title that OpenGenericWindow sets before exec selects the definition.
    EnsureCreated();
    const admin::GenericDefinition d = admin::ReadGenericDefinition(windowTitle());
    const QString master = admin::SafeTableName(d.MasterTable);
    // Without a usable master table, the list falls back to PTARIH with the always-false filter
    // 1=0, so it opens empty.
    tDBG->eTableName = master.isEmpty() ? QStringLiteral("PTARIH") : master;
    if (master.isEmpty())
        tDBG->eFilter = QStringLiteral("1=0");
    // The relation links a detail column to a master column: "DETAIL=MASTER".
    FormSettings &s = Core().State().settings;
    const QString detail = admin::SafeTableName(d.DetailTable);
    const QStringList sides = d.Relation.split(QLatin1Char('='));
    // A detail is set only when the detail table is usable and the relation splits into exactly
    // two sides that both pass SafeTableName. For example, ' FATNO = NO ' gives the keys FATNO and
    // NO after trimming, while 'A=B=C' or a relation without '=' leaves the settings unchanged.
    if (!detail.isEmpty() && sides.size() == 2 && !admin::SafeTableName(sides.at(0)).isEmpty() &&
        !admin::SafeTableName(sides.at(1)).isEmpty()) {
        s.detailTable = detail;
        s.detailKey = sides.at(0).trimmed();
        s.masterKey = sides.at(1).trimmed();
    }
    // Runs last, once the table, filter and detail settings are in place.
    TFStdDev::FormShow();
}

void OpenGenericWindow(const QString &caption)
{
    // Modal and on the stack, so the window is destroyed when exec returns.
    TFGeneric w(MainForm());
    w.setWindowTitle(caption);
    w.exec();
}

bool AskLogTablePassword()
{
    return AskOperationPassword(QStringLiteral("Log Tablosu"));
}

void OpenFirmFacts()
{
    TFOtel w(MainForm());
    w.exec();
}

// ---- Installation -------------------------------------------------------------------------------

void InstallAdminTables()
{
    // Each hook opens its window in list mode with the given filter, through the global pointer
    // that the window's constructor sets.
    OpenConfigEditor = [](const QString &filter) { ShowStdForm(FConfig, omList, true, filter); };
    TStdDataWindow::OpenHistoryWindow = [](const QString &filter) { ShowStdForm(FLog, omList, true, filter); };
    TFStdDev::OpenTranslationWindow = [](const QString &filter) { ShowStdForm(FDilCeviri, omList, true, filter); };
    // The settings editor and the change log ask what their menu entries ask.
    RegisterFormClass<TFConfig>(AskSystemPassword);
    RegisterFormClass<TFLog>(AskLogTablePassword);
    RegisterFormClass<TFDilCeviri>();
    RegisterFormClass<TFOtel>();
    RegisterFormClass<TFGeneric>();
}
