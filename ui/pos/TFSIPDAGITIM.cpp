/*
 * Runs the couriers' delivery-run window: the standard data window's set tDBG lists SIPDAGITIM,
 * and two read-only-looking sets hang off its current row. tRunBills holds the bills of the run,
 * bound to CurrentRun(), and tPicker holds the delivery bills on no run. Each bill or run button
 * first makes sure the run is posted and has a key (savedRun), calls the delivery:: function, then
 * reads the bill lists again, recalculates and refreshes the record page. The two time editors
 * mirror the run's time fields as "HH:mm", and m_showingTimes stops the editor-to-record-to-editor
 * echo between showTimes and writeTime.
 */
#include "ui/pos/TFSIPDAGITIM.h"

#include "pos/Delivery.h"
#include "pos/DeliveryRuns.h"
#include "ui/forms/FormLauncher.h"
#include "reports/Fr3Runners.h"
#include "core/session/Messages.h"
#include "ui/pos/PosWidgets.h"
#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "core/sql/SqlError.h"
#include "ui/pos/TFAListe.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "ui_TFSIPDAGITIM.h"

#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

// A QPointer, so it becomes null once the window is destroyed; it is handed to the launcher in
// OpenDeliveryRuns.
QPointer<TFSIPDAGITIM> FSIPDAGITIM;

// The default list is a modal TFAListe over the bill module, set to the run; the static can be
// replaced, and SipSecClick skips the call when it is empty.
std::function<void(TFDM *fdm, int runKey)> TFSIPDAGITIM::ShowOpenBillList = [](TFDM *fdm, int runKey) {
    TFAListe list;
    list.SetBillModule(fdm);
    list.SetRun(runKey);
    list.exec();
};

namespace {

// Runs the hooks one after the other (the window's script events first).
TDDSet::Hook Chain(TDDSet::Hook first, TDDSet::Hook second)
{
    // A missing hook adds no wrapper: Chain(null, h) is h itself, and only two present hooks are
    // wrapped into a lambda.
    if (!first)
        return second;
    if (!second)
        return first;
    return [first, second](TDDSet &ds) {
        first(ds);
        second(ds);
    };
}

// The set is closed first so that Open reads the rows again; a failure is shown, not thrown.
void Reopen(TDDSet *ds)
{
    ds->Close();
    QString err;
    if (!ds->Open(&err))
        ShowError(err);
}

}  // namespace

TFSIPDAGITIM::TFSIPDAGITIM(TFDM *fdm, QWidget *parent)
    : TFStdAdo(parent), m_ui(std::make_unique<Ui::TFSIPDAGITIM>()), m_fdm(fdm)
{
    setObjectName(QStringLiteral("FSIPDAGITIM"));
    setWindowTitle(QStringLiteral("Sipariş Dağıtım"));
    resize(1100, 680);
    tDBG->eTableName = QStringLiteral("SIPDAGITIM");
    tDBG->eOrder = QStringLiteral("TARIH DESC");
    SetColumns({{QStringLiteral("GKODU"), QStringLiteral("Dağıtıcı Kod"), 90, QString(), std::nullopt},
                {QStringLiteral("TARIH"), QStringLiteral("Tarih"), 100, QString(), std::nullopt},
                {QStringLiteral("BASSAAT"), QStringLiteral("Çıkış Saati"), 80, QStringLiteral("HH:MM"), std::nullopt},
                {QStringLiteral("BASKM"), QStringLiteral("Başlangıç Km"), 90, QString(), std::nullopt},
                {QStringLiteral("BITISSAAT"), QStringLiteral("Dönüş Saati"), 80, QStringLiteral("HH:MM"), std::nullopt},
                {QStringLiteral("BITISKM"), QStringLiteral("Bitiş Km"), 90, QString(), std::nullopt},
                {QStringLiteral("ARACNO"), QStringLiteral("Araç No"), 100, QString(), std::nullopt},
                {QStringLiteral("TOPLAM"), QStringLiteral("Toplam"), 90, QString(), std::nullopt},
                {QStringLiteral("ACIKLAMA"), QStringLiteral("Ek Notlar"), 220, QString(), std::nullopt}});

    // The run's rules after the window's own script events.
    const TDDSet::Hook newRecord = tDBG->OnNewRecord, before = tDBG->BeforePost;
    // InstallRunRules sets the two hooks itself, so the window's own hooks are saved beforehand
    // and chained in front. A null fdm gives an empty waiter code.
    delivery::InstallRunRules(*tDBG, m_fdm ? m_fdm->Till().WaiterCode : QString());
    tDBG->OnNewRecord = Chain(newRecord, tDBG->OnNewRecord);
    tDBG->BeforePost = Chain(before, tDBG->BeforePost);

    tRunBills = new TDDSet(FSDM->DB, this);
    tRunBills->setObjectName(QStringLiteral("tRunBills"));
    // The run's bills, also those the day close moved to the archive.
    tRunBills->CommandText = QStringLiteral("SELECT * FROM TUMADS WHERE SIPDAGITIMID=? ORDER BY MASANO");
    tRunBills->eNotClrCT = true;
    tRunBills->eAllowedUpdateKinds = 0;
    tPicker = new TDDSet(FSDM->DB, this);
    tPicker->setObjectName(QStringLiteral("tPicker"));
    tPicker->eTableName = QStringLiteral("ADISYON");
    // Only the bills that delivery::UnassignedCondition selects, ordered by table number.
    tPicker->eFilter = delivery::UnassignedCondition();
    tPicker->eOrder = QStringLiteral("MASANO");
    tPicker->eAllowedUpdateKinds = 0;

    // The parts of forms/TFSIPDAGITIM.ui go to the list page's bottom row and
    // to the record page.
    m_parts = new QWidget(this);
    // The generated parts are built in this hidden holder, and PListe and PKayit are then moved
    // into the data window's layouts. If GBALt has no box layout, PListe stays in the hidden
    // holder.
    m_parts->hide();
    m_ui->setupUi(m_parts);
    CBDagitimda = m_ui->CBDagitimda;
    // The hint width is fixed as the minimum so the check box's text is not squeezed once it sits
    // in the bottom row.
    CBDagitimda->setMinimumWidth(CBDagitimda->sizeHint().width());
    BtnDonus = m_ui->BtnDonus;
    BtnSipSec = m_ui->BtnSipSec;
    BtnDondum = m_ui->BtnDondum;
    BtnHesapla = m_ui->BtnHesapla;
    BtnCikar = m_ui->BtnCikar;
    CBGonderilmemis = m_ui->CBGonderilmemis;
    BtnAktar = m_ui->BtnAktar;
    RunBills = m_ui->RunBills;
    dbc1 = m_ui->dbc1;
    if (QWidget *bottom = findChild<QWidget *>(QStringLiteral("GBALt")))
        if (auto *row = qobject_cast<QBoxLayout *>(bottom->layout()))
            row->insertWidget(0, m_ui->PListe);
    if (QLayout *page = Panel3->layout())
        page->addWidget(m_ui->PKayit);

    // The grids are never edited in place; bills move only through the buttons.
    for (TDBGrid *g : {RunBills, dbc1})
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RunBills->SetDataSet(tRunBills, {{QStringLiteral("MASANO"), QStringLiteral("Masa No")},
                                     {QStringLiteral("FUNVANI"), QStringLiteral("Ünvanı")},
                                     {QStringLiteral("FADRESI1"), QStringLiteral("Adresi")},
                                     {QStringLiteral("FADRESI2"), QStringLiteral("Adresi ")},
                                     {QStringLiteral("TOPLAM"), QStringLiteral("Toplam")}});
    dbc1->SetDataSet(tPicker, {{QStringLiteral("MASANO"), QStringLiteral("Masa No")},
                               {QStringLiteral("FUNVANI"), QStringLiteral("Ünvanı")},
                               {QStringLiteral("FADRESI1"), QStringLiteral("Adresi")},
                               {QStringLiteral("FADRESI2"), QStringLiteral("Adresi ")}});

    // Each keystroke is tried at once, so a complete time goes to the record while it is typed.
    // Leaving the editor (finished=true) is what reports an incomplete entry. The field each
    // editor writes comes from its "timeField" property.
    for (QLineEdit *e : {m_ui->EBASSAAT, m_ui->EBITISSAAT}) {
        m_timeEditors << e;
        connect(e, &QLineEdit::textEdited, this, [this, e] { writeTime(e, false); });
        connect(e, &QLineEdit::editingFinished, this, [this, e] { writeTime(e, true); });
    }
    // The editors are repainted when the record changes state, when its values change and when it
    // is read again.
    connect(tDBG, &TDDSet::stateChanged, this, [this] { showTimes(); });
    connect(tDBG, &QAbstractItemModel::dataChanged, this, [this] { showTimes(); });
    connect(tDBG, &QAbstractItemModel::modelReset, this, [this] { showTimes(); });

    connect(CBDagitimda, &QCheckBox::clicked, this, [this] { DagitimdakilerClick(); });
    connect(BtnDonus, &QPushButton::clicked, this, [this] { DonusClick(); });
    connect(BtnSipSec, &QPushButton::clicked, this, [this] { SipSecClick(); });
    connect(BtnDondum, &QPushButton::clicked, this, [this] { DondumClick(); });
    connect(BtnHesapla, &QPushButton::clicked, this, [this] { HesaplaClick(); });
    connect(BtnCikar, &QPushButton::clicked, this, [this] { CikarClick(); });
    connect(CBGonderilmemis, &QCheckBox::clicked, this, [this] { GonderilmemisClick(); });
    connect(BtnAktar, &QPushButton::clicked, this, [this] { AktarClick(); });
    connect(dbc1, &QAbstractItemView::doubleClicked, this, [this] { AktarClick(); });
    // The edit button closes the picker first.
    if (EditRec)
        connect(EditRec, &QPushButton::pressed, this, [this] {
            if (CBGonderilmemis->isChecked()) {
                CBGonderilmemis->setChecked(false);
                GonderilmemisClick();
            }
        });
    buildMenu();
}

TFSIPDAGITIM::~TFSIPDAGITIM()
{
    tDBG->WriteScope = nullptr;
}

void TFSIPDAGITIM::buildMenu()
{
    // Each action runs its report file; an error is reported through RunReported instead of
    // escaping the slot.
    Raporlar = StdMenu->addMenu(QStringLiteral("Raporlar"));
    Raporlar->setObjectName(QStringLiteral("Raporlar1"));
    const QList<QPair<QString, QString>> reports = {
        {QStringLiteral("Günlük Dağıtım Raporu"), delivery::DailyRunsReport()},
        {QStringLiteral("Tarihler Arası Dağıtım Raporu"), delivery::RunsBetweenDatesReport()},
        {QStringLiteral("Dağıtım Toplamları"), delivery::RunTotalsReport()}};
    for (const auto &r : reports) {
        QAction *a = Raporlar->addAction(r.first);
        connect(a, &QAction::triggered, this, [file = r.second] {
            RunReported(lcPosWindows, [&] { RunUserReport(file); });
        });
    }
}

int TFSIPDAGITIM::CurrentRun() const
{
    // This is 0 when the set is closed or empty, otherwise the current row's SIPDAGITIMID.
    return tDBG->Active() && !tDBG->IsEmpty() ? tDBG->AsInteger(QStringLiteral("SIPDAGITIMID")) : 0;
}

bool TFSIPDAGITIM::savedRun()
{
    // A run being inserted or edited is posted first so that it has a stored key. A failed post is
    // reported and gives false.
    if (tDBG->Active() && tDBG->GetState() != TDDSet::dsBrowse) {
        if (!RunReportedOr(lcPosWindows, false, [&] { return tDBG->Post(); }))
            return false;
    }
    return CurrentRun() != 0;
}

void TFSIPDAGITIM::recalculate()
{
    RunReported(lcPosWindows, [this] { delivery::RecalculateRun(*tDBG); });
}

void TFSIPDAGITIM::FormShow()
{
    TFStdAdo::FormShow();
    ReopenBills();
}

void TFSIPDAGITIM::AfterScroll()
{
    TFStdAdo::AfterScroll();
    showTimes();
    // Another run: its own bills; the bills on no run stay as they are read
    // (they do not depend on the run and are read again when bills move).
    if (tDBG->GetState() == TDDSet::dsBrowse)
        ReopenBills(false);
}

void TFSIPDAGITIM::PCChange()
{
    TFStdAdo::PCChange();
    // Opening the record page reads both bill lists again.
    if (CurrentPage() == RecordPage)
        ReopenBills();
}

void TFSIPDAGITIM::showTimes()
{
    // A re-entrant call is skipped. This happens when writeTime's SetValue emits dataChanged while
    // the flag is set, so the editor being typed into keeps its text.
    if (m_showingTimes)
        return;
    m_showingTimes = true;
    const bool editing = tDBG->GetState() == TDDSet::dsEdit || tDBG->GetState() == TDDSet::dsInsert;
    for (QLineEdit *e : std::as_const(m_timeEditors)) {
        // While the record is being edited, the focused editor keeps what the user is typing.
        if (e->hasFocus() && editing)
            continue;
        const QString field = e->property("timeField").toString();
        const bool any = tDBG->Active() && !tDBG->IsEmpty() && !tDBG->IsNull(field);
        // A stored 14:05 shows as "14:05"; a null field, an empty set or a closed set shows as an
        // empty editor.
        e->setText(any ? TDDSet::ToTime(tDBG->Value(field)).toString(QStringLiteral("HH:mm")) : QString());
    }
    m_showingTimes = false;
}

void TFSIPDAGITIM::writeTime(QLineEdit *editor, bool finished)
{
    if (m_showingTimes || !tDBG->Active() || tDBG->IsEmpty())
        return;
    const QString field = editor->property("timeField").toString();
    const QString text = editor->text().trimmed();
    // A bare ":" counts as empty and clears the field.
    const bool empty = text.isEmpty() || text == QLatin1String(":");
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm"));
    // For example, "14:" is neither empty nor a valid time. While typing, it is left to wait for
    // the rest. On leaving the editor, it is reported and the stored time is put back.
    if (!empty && !time.isValid()) {
        // Half typed: waits for the rest; left so: told, the stored time shown again.
        if (finished) {
            ShowError(QStringLiteral("'") + text + QStringLiteral("' geçerli bir saat değil (SS:DD)."));
            showTimes();
        }
        return;
    }
    const QVariant value = empty ? QVariant() : QVariant(time);
    const QVariant stored = tDBG->Value(field);
    // An unchanged value is not written, so focusing an editor and leaving it does not put the
    // record into edit state.
    if ((empty && stored.isNull()) || (!empty && !stored.isNull() && TDDSet::ToTime(stored) == time))
        return;
    try {
        // A browsing record is put into edit first; if Edit refuses, nothing is written.
        if (tDBG->GetState() == TDDSet::dsBrowse && !tDBG->Edit())
            return;
        m_showingTimes = true;
        tDBG->SetValue(field, value);
        m_showingTimes = false;
    } catch (const SqlError &e) {
        m_showingTimes = false;
        ShowError(e.message());
        showTimes();
    }
}

void TFSIPDAGITIM::ReopenBills(bool picker)
{
    tRunBills->Close();
    tRunBills->Parameters = {CurrentRun()};
    QString err;
    if (!tRunBills->Open(&err))
        ShowError(err);
    // The columns are applied again after each reopen of a grid's set.
    RunBills->ApplyColumns();
    if (!picker)
        return;
    // The picker is read again only when its list is open; a closed picker stays closed.
    if (CBGonderilmemis->isChecked())
        Reopen(tPicker);
    dbc1->ApplyColumns();
}

void TFSIPDAGITIM::DagitimdakilerClick()
{
    // When checked, only runs with no return time are shown; the filter is applied through
    // FiltreUygula with errors reported.
    tDBG->eFilter = CBDagitimda->isChecked() ? QStringLiteral("BITISSAAT IS NULL ") : QString();
    RunReported(lcPosWindows, [&] { FiltreUygula(); });
}

void TFSIPDAGITIM::DonusClick(const QTime &now)
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    // The row is remembered so that, after a successful return, the cursor steps to the next run
    // (row 2 of 5 moves on to 3). On the last row the cursor stays put, so repeated clicks walk
    // down the list.
    const int row = tDBG->RecNo();
    if (!RunReportedOr(lcPosWindows, false, [&] { return delivery::ReturnRun(*tDBG, now); })) {
        // On refusal or failure the runs are read again, dropping whatever the failed return left
        // in the record.
        ReopenDataSet(tDBG);
        return;
    }
    if (row + 1 < tDBG->RecordCount())
        tDBG->SetRecNo(row + 1);
}

void TFSIPDAGITIM::SipSecClick()
{
    // Bills can only be given to a run that is stored, so an unsaved or failed-to-post run stops
    // here.
    if (!savedRun())
        return;
    if (ShowOpenBillList)
        ShowOpenBillList(m_fdm, CurrentRun());
    ReopenBills();
    recalculate();
}

void TFSIPDAGITIM::DondumClick(const QTime &now)
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    // The return is marked on the current record, then the record page and the time editors are
    // repainted from it.
    RunReported(lcPosWindows, [&] { delivery::MarkReturned(*tDBG, now); });
    RefreshRecordPage();
    showTimes();
}

void TFSIPDAGITIM::HesaplaClick()
{
    if (!savedRun())
        return;
    recalculate();
    RefreshRecordPage();
}

void TFSIPDAGITIM::CikarClick()
{
    // A selected run bill and a saved run are both needed. The bill is identified by its
    // FISCOUNTER.
    if (!tRunBills->Active() || tRunBills->IsEmpty() || !savedRun())
        return;
    const int bill = tRunBills->AsInteger(QStringLiteral("FISCOUNTER"));
    // The removal is reported on failure. The lists are still read again, so a bill changed
    // elsewhere in the meantime shows its stored state.
    RunReported(lcPosWindows, [&] { delivery::TakeBillOffRun(*FSDM->DB, bill, CurrentRun()); });
    ReopenBills();
    recalculate();
    RefreshRecordPage();
}

void TFSIPDAGITIM::GonderilmemisClick()
{
    // The picker's grid and its transfer button are shown only while the box is checked.
    const bool open = CBGonderilmemis->isChecked();
    dbc1->setVisible(open);
    BtnAktar->setVisible(open);
    if (open)
        Reopen(tPicker);
    else
        tPicker->Close();
    dbc1->ApplyColumns();
    // The run is recalculated only when it has a key and is not being edited, so toggling the
    // picker never posts a half-typed run.
    if (CurrentRun() != 0 && tDBG->GetState() == TDDSet::dsBrowse)
        recalculate();
    RefreshRecordPage();
}

void TFSIPDAGITIM::AktarClick()
{
    // This needs a selected unassigned bill and a stored run; the bill goes to CurrentRun() by its
    // FISCOUNTER.
    if (!tPicker->Active() || tPicker->IsEmpty() || !savedRun())
        return;
    const int bill = tPicker->AsInteger(QStringLiteral("FISCOUNTER"));
    RunReported(lcPosWindows, [&] { delivery::GiveBillToRun(*FSDM->DB, bill, CurrentRun()); });
    ReopenBills();
    recalculate();
    RefreshRecordPage();
}

void OpenDeliveryRuns(TFDM *fdm)
{
    // The window is built through the launcher with a factory that passes fdm to the constructor,
    // together with the FSIPDAGITIM pointer.
    ShowStdForm(
        TFSIPDAGITIM::staticMetaObject, [fdm](QWidget *parent) -> QDialog * { return new TFSIPDAGITIM(fdm, parent); },
        VariableOf(FSIPDAGITIM), omList, true, QString());
}
