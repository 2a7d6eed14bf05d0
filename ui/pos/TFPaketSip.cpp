/*
 * A delivery-order window: it finds the delivery department, opens a delivery bill of its own when
 * none is open, and writes the customer's name, addresses, tax data and telephone into
 * FDM->tAdisyon as they are typed. A caller-ID call received while the window is visible, or one
 * waiting at most 180 seconds when it opens over its own new bill, fills the order through
 * delivery::TakeCall. The qGecmis grid lists the customer's last or most ordered products, and a
 * double-click adds one to the bill. "&Siparişe Devam" posts a pending edit and sets m_done; any
 * other way out goes through giveUp, which discards a bill the window opened itself, or else
 * cancels pending edits and closes the bill data sets.
 */
#include "ui/pos/TFPaketSip.h"

#include "pos/CallerId.h"
#include "pos/Delivery.h"
#include "ui/forms/FormLauncher.h"
#include "ui/forms/RunReported.h"
#include "ui/pos/PosWindowsLog.h"
#include "core/session/Messages.h"
#include "ui/pos/PosWidgets.h"
#include "core/sql/SchemaCatalogue.h"
#include "core/base/Prompter.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "ui/pos/TFMustC.h"
#include "core/session/TFSDM.h"
#include "ui_TFPaketSip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

namespace {

// The bill columns of the typed fields.
const char *const kName = "FUNVANI";
const char *const kAddress1 = "FADRESI1";
const char *const kAddress2 = "FADRESI2";
const char *const kTaxOffice = "FVD";
const char *const kTaxNumber = "FVDNO";
// The telephone is kept in the bill's customer-code column.
const char *const kPhone = "MUSTERIKODU";
// How long a call waits for the window to be opened.
constexpr int kWaitingCallSeconds = 180;

// Every error shown by this window goes through the current prompter as an error message under the
// application title.
void Tell(const QString &text)
{
    CurrentPrompter()->message(Prompter::Kind::Error, ApplicationTitle(), text);
}

}  // namespace

TFPaketSip::TFPaketSip(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFPaketSip>())
{
    SetupContent(*m_ui);
    DBNameL = m_ui->DBNameL;
    DBLookupComboBox1 = m_ui->DBLookupComboBox1;
    BtnMustSec = m_ui->BtnMustSec;
    SpeedButton3 = m_ui->SpeedButton3;
    DBEdit1 = m_ui->DBEdit1;
    DBEdit2 = m_ui->DBEdit2;
    DBEdit3 = m_ui->DBEdit3;
    DBEdit4 = m_ui->DBEdit4;
    DBEdit5 = m_ui->DBEdit5;
    DBEdit6 = m_ui->DBEdit6;
    DBEdit7 = m_ui->DBEdit7;
    Guncelle = m_ui->Guncelle;
    SpeedButton2 = m_ui->SpeedButton2;
    SpeedButton4 = m_ui->SpeedButton4;
    SpeedButton5 = m_ui->SpeedButton5;
    CBCaller = m_ui->CBCaller;
    LMsg = m_ui->LMsg;
    LAdet = m_ui->LAdet;
    RZD = m_ui->RZD;
    DBGrid1 = m_ui->DBGrid1;
    // The base form's post button gets this window's caption; BtnPostClick below handles it.
    BtnPost->setText(QStringLiteral("&Siparişe Devam"));

    qGecmis = new TDDSet(FSDM->DB, this);
    qGecmis->setObjectName(QStringLiteral("qGecmis"));
    qGecmis->eAllowedUpdateKinds = 0;
    // Only date, name, count and unit price are shown from the history queries.
    DBGrid1->SetDataSet(qGecmis, {{QStringLiteral("TARIH"), QStringLiteral("TARIH")},
                                  {QStringLiteral("ADI"), QStringLiteral("ADI")},
                                  {QStringLiteral("ADET"), QStringLiteral("ADET")},
                                  {QStringLiteral("BIRIMFIYAT"), QStringLiteral("FIYAT")}});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    const QList<QPair<QLineEdit *, QString>> fields = {
        {DBEdit1, QLatin1String(kName)},      {DBEdit2, QLatin1String(kAddress1)}, {DBEdit3, QLatin1String(kAddress2)},
        {DBEdit4, QLatin1String(kTaxOffice)}, {DBEdit5, QLatin1String(kTaxNumber)}, {DBEdit6, QLatin1String(kPhone)}};
    // The length limit comes from the ADISYON schema, only for text columns with a positive width;
    // a table or column not found leaves the edit unlimited.
    const schema::Table *bills = schema::FindTable(QStringLiteral("ADISYON"));
    for (const auto &f : fields) {
        // No more than the column holds can be typed.
        if (const schema::Column *c = bills ? schema::FindColumn(*bills, f.second) : nullptr)
            if (c->type == schema::ColType::Text && c->width > 0)
                f.first->setMaxLength(c->width);
        // Each lambda keeps its own edit and column, so every box writes only its own bill column.
        connect(f.first, &QLineEdit::textEdited, this,
                [this, edit = f.first, field = f.second](const QString &text) { fieldEdited(edit, field, text); });
    }
    // activated fires only on a user pick, not when fillCustomers or showBill set the index.
    connect(DBNameL, &QComboBox::activated, this, [this] { customerChosen(DBNameL); });
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this] { customerChosen(DBLookupComboBox1); });
    connect(BtnMustSec, &QAbstractButton::clicked, this, [this] { BtnMustSecClick(); });
    connect(SpeedButton3, &QAbstractButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(Guncelle, &QAbstractButton::clicked, this, [this] { GuncelleClick(); });
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton4, &QAbstractButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton5, &QAbstractButton::clicked, this, [this] { SpeedButton5Click(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { SpeedButton5Click(); });
    // The workstation's caller-ID source: a call while the window is open
    // comes to the order being taken (the hub has logged it already).
    connect(&callerid::TCallerIdHub::instance(), &callerid::TCallerIdHub::call, this,
            [this](const callerid::Call &call) {
                // Calls arriving while the window is hidden are not taken here; FormShow can pick
                // up a recent one when the window opens.
                if (isVisible())
                    CIDCallerID(call);
            });
}

TFPaketSip::~TFPaketSip() = default;

bool TFPaketSip::billOpen() const
{
    // A bill counts as open only when FDM exists and its bill data set is active and holds a row.
    return FDM && FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty();
}

void TFPaketSip::FormShow()
{
    TFSimple::FormShow();
    // Both flags start afresh on every opening of the window.
    m_done = false;
    m_ownBill = false;
    try {
        // A failed lookup is reported and treated like having no delivery department.
        m_department = delivery::DeliveryDepartment(*FSDM->DB);
    } catch (const SqlError &e) {
        Tell(e.message());
        m_department.clear();
    }
    if (m_department.isEmpty())
        ShowMessage(delivery::NoDepartmentText());
    fillCustomers();
    // m_ownBill records that this window created the bill, which decides whether giveUp discards
    // it.
    if (!billOpen() && FDM && !m_department.isEmpty())
        m_ownBill = delivery::OpenDeliveryBill(*FDM, m_department);
    // Without a bill (no delivery department, or the bill could not be made)
    // the window only looks customers up and stores addresses.
    const bool bill = billOpen();
    // The address boxes are left out of this list and stay enabled without a bill.
    for (QWidget *w : std::initializer_list<QWidget *>{DBNameL, DBLookupComboBox1, BtnMustSec, SpeedButton3, SpeedButton5, BtnPost})
        w->setEnabled(bill);
    showBill();
    focusPhone();
    // The telephone rang a moment before the window was opened: that caller's
    // order is the one being taken.
    if (m_ownBill)
        if (const auto waiting = callerid::TCallerIdHub::instance().takeWaitingCall(kWaitingCallSeconds))
            CIDCallerID(*waiting);
}

// The telephone box takes the focus. While it shows no number of the
// caller's (only the cash account's code of a new bill) its text is
// selected, so the number typed replaces it.
void TFPaketSip::focusPhone()
{
    DBEdit6->setFocus();
    if (billOpen() && delivery::AddressPhone(*FDM).isEmpty())
        DBEdit6->selectAll();
}

void TFPaketSip::fillCustomers()
{
    // Without a bill the lookups fall on the empty item (id 0).
    const int current = billOpen() ? FDM->tAdisyon->AsInteger(QStringLiteral("MUSTERIID")) : 0;
    for (QComboBox *box : {DBNameL, DBLookupComboBox1}) {
        const bool byName = box == DBNameL;
        box->clear();
        // The empty first item, with data 0, is selected when the current customer is not in the
        // list.
        box->addItem(QString(), 0);
        TDDSet *c = nullptr;
        // The data set is made also when it finds no customer: it is ours either way.
        const bool found = OpenNewQuery(c, byName ? QStringLiteral("SELECT MUSTERIID,UNVAN FROM MUSTERI ORDER BY UNVAN")
                                                  : QStringLiteral("SELECT MUSTERIID,KODU FROM MUSTERI ORDER BY KODU"));
        // The owner frees the data set on both paths, including the continue below.
        std::unique_ptr<TDDSet> owner(c);
        if (!found)
            continue;
        const QString shown = byName ? QStringLiteral("UNVAN") : QStringLiteral("KODU");
        for (c->First(); !c->Eof(); c->Next())
            box->addItem(c->AsString(shown), c->AsInteger(QStringLiteral("MUSTERIID")));
        const int at = box->findData(current);
        box->setCurrentIndex(at < 0 ? 0 : at);
    }
}

void TFPaketSip::showBill()
{
    m_showing = true;
    const bool open = billOpen();
    // Without a bill every box is cleared and both lookups fall on the empty item.
    const TDDSet *b = open ? FDM->tAdisyon : nullptr;
    auto text = [b](const char *field) { return b ? b->AsString(QLatin1String(field)) : QString(); };
    DBEdit1->setText(text(kName));
    DBEdit2->setText(text(kAddress1));
    DBEdit3->setText(text(kAddress2));
    DBEdit4->setText(text(kTaxOffice));
    DBEdit5->setText(text(kTaxNumber));
    DBEdit6->setText(text(kPhone));
    // The table number is shown but has no textEdited handler, so it is not written back.
    DBEdit7->setText(text("MASANO"));
    const int id = b ? b->AsInteger(QStringLiteral("MUSTERIID")) : 0;
    for (QComboBox *box : {DBNameL, DBLookupComboBox1}) {
        const int at = box->findData(id);
        box->setCurrentIndex(at < 0 ? 0 : at);
    }
    m_showing = false;
}

// A typed field goes into the bill as it is typed, in upper case.
void TFPaketSip::fieldEdited(QLineEdit *edit, const QString &field, const QString &text)
{
    if (m_showing)
        return;
    // Turkish upper case, so a typed "izmir" becomes "İZMİR" with the dotted capital.
    const QString upper = QLocale(QLocale::Turkish).toUpper(text);
    if (upper != text) {
        // setText would move the cursor to the end; it is put back where it was.
        const int at = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(at);
    }
    // Without a bill the text is only upper-cased, not stored.
    if (!billOpen())
        return;
    TDDSet &b = *FDM->tAdisyon;
    try {
        // A row in browse state must enter edit state first; if Edit refuses, nothing is stored
        // and no message is shown here.
        if (b.GetState() == TDDSet::dsBrowse && !b.Edit())
            return;
        b.SetValue(field, upper);
    } catch (const SqlError &e) {
        Tell(e.message());
        showBill();
    } catch (const AbortOperation &) {
        showBill();
    }
}

void TFPaketSip::customerChosen(QComboBox *box)
{
    if (m_showing || !billOpen())
        return;
    const int id = box->currentData().toInt();
    // The empty item (id 0) writes nothing, so picking it does not clear the bill's customer.
    if (id == 0)
        return;
    TDDSet &b = *FDM->tAdisyon;
    bool browsing = false;
    // browsing records a refused Edit; then the bill is not redrawn.
    RunReportedOrAborted(lcPosWindows, [&] {
        if (b.GetState() == TDDSet::dsBrowse && !b.Edit()) {
            browsing = true;
            return;
        }
        b.SetValue(QStringLiteral("MUSTERIID"), id);
    });
    if (browsing)
        return;
    showBill();
}

void TFPaketSip::CIDCallerID(const callerid::Call &call)
{
    callerid::TCallerIdHub::instance().callTaken();
    // The caller panel shows every call; the order takes it while it is open.
    delivery::Caller found;
    RunReported(lcPosWindows, [&] {
        // With a bill the call goes through TakeCall on it; without one the caller is only looked
        // up in the database. Either way the caller panel shows the line, number and name found.
        found = billOpen() ? delivery::TakeCall(*FDM, call.number) : delivery::FindDeliveryCaller(*FSDM->DB, call.number);
    });
    RZD->setText(delivery::CallerPanelText(call.line, call.number, found.name));
    showBill();
}

void TFPaketSip::BtnMustSecClick()
{
    // The bill is redrawn only when ReadCustomerIntoBill returns true; an exception counts as
    // false.
    if (billOpen() && RunReportedOr(lcPosWindows, false, [&] { return delivery::ReadCustomerIntoBill(*FDM); }))
        showBill();
}

void TFPaketSip::SpeedButton3Click()
{
    if (!billOpen())
        return;
    // Only customers with IPTAL=0 are offered; the bill is checked again once the select form
    // returns.
    if (ShowSelectForm(FMustC, QStringLiteral("IPTAL=0")) != mrChosen || !billOpen())
        return;
    const int id = SelectionKey.toInt();
    // A selection key of 0 means no customer was chosen.
    if (id == 0)
        return;
    TDDSet &b = *FDM->tAdisyon;
    bool browsing = false;
    RunReportedOrAborted(lcPosWindows, [&] {
        if (b.GetState() == TDDSet::dsBrowse && !b.Edit()) {
            browsing = true;
            return;
        }
        b.SetValue(QStringLiteral("MUSTERIID"), id);
    });
    if (browsing)
        return;
    showBill();
}

void TFPaketSip::GuncelleClick()
{
    if (!billOpen())
        return;
    const QString text = RunReportedOr(lcPosWindows, QString(), [&] { return delivery::SaveAddress(*FDM); });
    // An empty text means the address was not saved.
    if (text.isEmpty()) {
        // Refused without a number: the number is typed next.
        if (delivery::AddressPhone(*FDM).isEmpty())
            focusPhone();
        return;
    }
    // After a save the lookups are refilled so they list the stored customer, then the bill is
    // redrawn.
    LMsg->setText(text);
    fillCustomers();
    showBill();
}

void TFPaketSip::openHistory(const QString &sql)
{
    if (!billOpen())
        return;
    // The history belongs to the bill's current customer id.
    const int id = FDM->tAdisyon->AsInteger(QStringLiteral("MUSTERIID"));
    // The query is closed before its text and parameters are replaced, then opened anew.
    qGecmis->Close();
    qGecmis->CommandText = sql;
    qGecmis->Parameters = delivery::HistoryValues(id);
    QString err;
    // On failure the error text is told and the grid and count label keep their previous contents.
    if (!qGecmis->Open(&err)) {
        Tell(err);
        return;
    }
    // The columns are applied again after each reopen.
    DBGrid1->ApplyColumns();
    RunReported(lcPosWindows, [&] { LAdet->setText(delivery::BillCountText(delivery::BillCount(*FSDM->DB, id))); });
}

void TFPaketSip::SpeedButton2Click()
{
    openHistory(delivery::LastOrdersSql());
}

void TFPaketSip::SpeedButton4Click()
{
    openHistory(delivery::MostOrderedSql());
}

void TFPaketSip::SpeedButton5Click()
{
    // Adding needs a current history row; its URUNKODU is the product added to the bill.
    if (!billOpen() || !qGecmis->Active() || qGecmis->IsEmpty())
        return;
    const QString code = qGecmis->AsString(QStringLiteral("URUNKODU"));
    delivery::AddProduct(*FDM, code);
    showBill();
}

void TFPaketSip::BtnPostClick()
{
    // Without a bill there is nothing to post, and the base form's handling closes the window.
    if (!billOpen()) {
        TFSimple::BtnPostClick();
        return;
    }
    TDDSet &b = *FDM->tAdisyon;
    if (b.GetState() != TDDSet::dsBrowse) {
        // Another workstation's change of the same field refuses here (told);
        // the window stays and shows the bill as it is stored now.
        const bool stored = FDM->ChangeBill([&b] {
            // A refused Post is turned into AbortOperation so that ChangeBill reports the bill as
            // not stored.
            if (!b.Post())
                throw AbortOperation();
        });
        if (!stored) {
            showBill();
            return;
        }
    }
    // Set before the base handling closes the window, so FormClose does not give up the bill.
    m_done = true;
    TFSimple::BtnPostClick();
}

void TFPaketSip::BtnVazgecClick()
{
    // giveUp runs before the base handling closes the window; FormClose then finds m_done set.
    giveUp();
    TFSimple::BtnVazgecClick();
}

void TFPaketSip::FormClose()
{
    // Closed without "&Siparişe Devam" (Esc, the close box): as "Vazgeç".
    if (!m_done)
        giveUp();
    TFSimple::FormClose();
}

void TFPaketSip::giveUp()
{
    // m_done makes this run at most once per opening, since both "Vazgeç" and FormClose reach it.
    if (m_done)
        return;
    m_done = true;
    if (!FDM)
        return;
    // A bill this window opened is discarded whole; a bill it found open only loses its pending
    // edit, and the bill data sets are closed.
    if (m_ownBill) {
        delivery::DiscardDeliveryBill(*FDM);
        return;
    }
    TDDSet &b = *FDM->tAdisyon;
    if (b.Active() && b.GetState() != TDDSet::dsBrowse)
        b.Cancel();
    FDM->CloseBillDataSets();
}

int TakeDeliveryOrder(QWidget *parent)
{
    // The window lives on the stack for the duration of exec, whose result is returned.
    TFPaketSip w(parent);
    return w.exec();
}
