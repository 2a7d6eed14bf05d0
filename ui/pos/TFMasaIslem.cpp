/*
 * Provides the table dialog: the user types a table number, with the digit keys or the keyboard,
 * chooses persons and a waiter, then opens a bill or marks the table reserved, free or closed.
 * AdisyonAcClick hands the request to tableactions::OpenBill. The outcome decides which hooks in
 * the global MasaIslemHooks switch the main window's pages, and whether the dialog closes. The
 * state buttons share setTableState. ShowTableWindow builds the dialog pre-filled with a table and
 * waiter code and runs it application-modal.
 */
#include "ui/pos/TFMasaIslem.h"

#include "core/session/Messages.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "pos/TableActions.h"
#include "ui_TFMasaIslem.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// The hooks are read through Call, which skips any that are unset.
TableWindowHooks MasaIslemHooks;

namespace {

// Arguments are taken by value and passed on; an empty hook does nothing.
template <class... A, class F>
void Call(const F &hook, A... args)
{
    if (hook)
        hook(args...);
}

}  // namespace

TFMasaIslem::TFMasaIslem(TFDM &fdm, QWidget *parent)
    : TPosForm(parent), m_fdm(fdm), m_ui(std::make_unique<Ui::TFMasaIslem>())
{
    m_ui->setupUi(this);
    Panel1 = m_ui->Panel1;
    EMasaNo = m_ui->EMasaNo;
    EKisiS = m_ui->EKisiS;
    EYetkili = m_ui->EYetkili;
    EAdisyonSeriNo = m_ui->EAdisyonSeriNo;
    CBGarson = m_ui->CBGarson;
    SpeedButton15 = m_ui->SpeedButton15;
    AdisyonAc = m_ui->AdisyonAc;
    SpeedButton2 = m_ui->SpeedButton2;
    SpeedButton3 = m_ui->SpeedButton3;
    SpeedButton4 = m_ui->SpeedButton4;
    BitBtn1 = m_ui->BitBtn1;
    DigitKeys = {m_ui->SpeedButton5,  m_ui->SpeedButton6,  m_ui->SpeedButton7, m_ui->SpeedButton8, m_ui->SpeedButton9,
                 m_ui->SpeedButton10, m_ui->SpeedButton11, m_ui->SpeedButton12, m_ui->SpeedButton13, m_ui->SpeedButton14};

    // Persons 1 to 20 are offered, and the first is selected.
    for (int n = 1; n <= 20; ++n)
        EKisiS->addItem(QString::number(n));
    EKisiS->setCurrentIndex(0);
    // NoInsert keeps a typed waiter out of the list.
    CBGarson->setInsertPolicy(QComboBox::NoInsert);

    for (QToolButton *key : std::as_const(DigitKeys))
        connect(key, &QToolButton::clicked, this, [this, key] { SpeedButton5Click(key); });
    // The clear key shares the digit handler, which tells it apart by its pointer.
    connect(SpeedButton15, &QToolButton::clicked, this, [this] { SpeedButton5Click(SpeedButton15); });
    connect(AdisyonAc, &QPushButton::clicked, this, [this] { AdisyonAcClick(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TFMasaIslem::~TFMasaIslem() = default;

void TFMasaIslem::FormShow()
{
    const tableactions::StartSwitches &sw = tableactions::CurrentSwitches();
    // When persons are required, the field is blanked so a count must be chosen.
    if (sw.personsRequired)
        EKisiS->setEditText(QString());
    // In this mode the waiter is fixed to the till's own code followed by ":", and cannot be
    // changed.
    if (sw.openingWaiterOnly) {
        CBGarson->clear();
        CBGarson->setEditText(m_fdm.Till().WaiterCode + QLatin1Char(':'));
        CBGarson->setEnabled(false);
    } else {
        // The waiter the opener gave stays; it is chosen in the list when there.
        const QString given = CBGarson->currentText();
        CBGarson->clear();
        CBGarson->addItems(tableactions::WaiterItems(m_fdm.Till()));
        int at = -1;
        if (!given.isEmpty()) {
            const QString code = tableactions::CodeOf(given);
            // Entries are matched on their code part through CodeOf, and the first match is taken.
            for (int i = 0; i < CBGarson->count() && at < 0; ++i)
                if (tableactions::CodeOf(CBGarson->itemText(i)) == code)
                    at = i;
        }
        CBGarson->setCurrentIndex(at);
        // With no match, nothing is selected and the given text is put back as it was.
        if (at < 0)
            CBGarson->setEditText(given);
    }
    // Captions are translated only for a set, non-Turkish session language.
    if (!CoreValues.SessionLanguage.isEmpty() && CoreValues.SessionLanguage != QLatin1String("TURKISH")) {
        Panel1->setText(Translate(QStringLiteral("İstediğiniz İşlemi Seçiniz")));
        AdisyonAc->setText(Translate(QStringLiteral("&Adisyon Aç")));
        SpeedButton2->setText(Translate(QStringLiteral("Masa &Rezerv")));
        SpeedButton3->setText(Translate(QStringLiteral("Masa &Temizle")));
        SpeedButton4->setText(Translate(QStringLiteral("Masa &Kapat")));
        BitBtn1->setText(Translate(QStringLiteral("Vazgeç")));
        SpeedButton15->setText(Translate(QStringLiteral("Sil")));
        m_ui->Label1->setText(Translate(QStringLiteral("&Masa No")));
        m_ui->Label2->setText(Translate(QStringLiteral("Kişi")));
    }
    EMasaNo->setFocus();
    EMasaNo->selectAll();
}

void TFMasaIslem::SpeedButton5Click(QToolButton *key)
{
    // The keypad types into whichever line edit has the focus; with none, a key does nothing.
    QLineEdit *edit = FocusedTextEdit(this);
    if (!edit || !key)
        return;
    if (key == SpeedButton15)
        edit->clear();
    else
        edit->insert(key->text());
}

void TFMasaIslem::AdisyonAcClick()
{
    const QString table = EMasaNo->text();
    if (table.isEmpty()) {
        EMasaNo->setFocus();
        return;
    }
    if (tableactions::CurrentSwitches().personsRequired && EKisiS->currentText().isEmpty()) {
        EKisiS->setFocus();
        return;
    }
    // The current table is passed on before OpenBill runs.
    Call(MasaIslemHooks.SetCurrentTable, table);

    tableactions::OpenRequest request;
    request.table = table;
    request.persons = EKisiS->currentText();
    request.billNo = EYetkili->text();
    request.series = EAdisyonSeriNo->text();
    request.waiter = CBGarson->currentText();
    using tableactions::OpenOutcome;
    switch (tableactions::OpenBill(m_fdm, request)) {
    // These outcomes keep the dialog open and put the focus back where the input is lacking.
    case OpenOutcome::NeedTable:
    case OpenOutcome::UndefinedTable:
        EMasaNo->setFocus();
        EMasaNo->selectAll();
        return;
    case OpenOutcome::NeedPersons:
        EKisiS->setFocus();
        return;
    case OpenOutcome::Failed:
        return;
    // For an existing bill the dialog closes first, then page 1 shows and its items are loaded;
    // the return skips the shared tail below.
    case OpenOutcome::ExistingBill:
        done(QDialog::Accepted);
        Call(MasaIslemHooks.ShowPage, 1);
        Call(MasaIslemHooks.PageChanged);
        Call(MasaIslemHooks.AddItems);
        return;
    case OpenOutcome::OrderPage:
        Call(MasaIslemHooks.FirstPersonTab);
        Call(MasaIslemHooks.ShowPage, 1);
        break;
    case OpenOutcome::WaiterPage:
        Call(MasaIslemHooks.FirstPersonTab);
        Call(MasaIslemHooks.ShowPage, 2);
        break;
    case OpenOutcome::Created:
        Call(MasaIslemHooks.FirstPersonTab);
        break;
    }
    // This tail runs for OrderPage, WaiterPage and Created only.
    Call(MasaIslemHooks.PageChanged);
    done(QDialog::Accepted);
}

void TFMasaIslem::setTableState(int state)
{
    const QString table = EMasaNo->text();
    if (table.isEmpty()) {
        EMasaNo->setFocus();
        return;
    }
    // The dialog is accepted whatever SetTableState did; the map refreshes only if its callback is
    // set.
    tableactions::SetTableState(m_fdm, table, state);
    if (m_fdm.RefreshTableMap)
        m_fdm.RefreshTableMap();
    done(QDialog::Accepted);
}

void TFMasaIslem::SpeedButton2Click()
{
    setTableState(tableactions::StateReserved);
}

void TFMasaIslem::SpeedButton3Click()
{
    setTableState(tableactions::StateFree);
}

void TFMasaIslem::SpeedButton4Click()
{
    setTableState(tableactions::StateClosed);
}

int ShowTableWindow(TFDM &fdm, QWidget *parent, const QString &tableNo, const QString &waiterCode)
{
    // The unique_ptr destroys the dialog when exec returns; the exec result is the return value.
    auto w = std::make_unique<TFMasaIslem>(fdm, parent);
    w->EMasaNo->setText(tableNo);
    w->CBGarson->setEditText(waiterCode);
    w->setWindowModality(Qt::ApplicationModal);
    return w->exec();
}
