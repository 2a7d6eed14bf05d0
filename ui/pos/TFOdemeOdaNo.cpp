/*
 * Drives the payment window that puts a bill on a hotel room or card account. The constructor
 * binds the designer widgets and wires the part edits, keypad, account buttons and the
 * accountChanged and amountsChanged signals to a TRoomChargePayment, which holds the rules.
 * FormShow reads the view switches, starts a Haefele or Mifare card reader when configured, starts
 * the payment and shows the bill and the account. A typed room, a typed card or a card from a
 * reader reaches FindAccountAndSetPayment through SBOKClick. Typed amounts go back through
 * applyTyped, and m_showing guards the window's own writes. BtnYazClick pays and ends the window,
 * and done stops the readers however the window ends.
 */
#include "ui/pos/TFOdemeOdaNo.h"

#include "pos/BillPrinting.h"
#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"

#include "core/base/Amounts.h"
#include "pos/CardReaders.h"
#include "ui/pos/DiscountWindows.h"
#include "ui/forms/EnterKey.h"
#include "pos/Money.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "pos/RoomCharge.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFodaSor2.h"
#include "ui_TFOdemeOdaNo.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QCoreApplication>
#include <QTimer>
#include <QToolButton>

// The open window, handed to ShowFormModal through VariableOf.
QPointer<TFOdemeOdaNo> FOdemeOdaNo;
// Optional hooks set from outside: OpenAccountSearch replaces ShowAccountSearch behind
// SpeedButton14, and NextWaiterLogin runs after a bill paid through BtnYaz2.
std::function<void(TFOdemeOdaNo *)> TFOdemeOdaNo::OpenAccountSearch;
std::function<void()> TFOdemeOdaNo::NextWaiterLogin;

namespace {

using Part = TRoomChargePayment::Part;

bool On(const QString &v)
{
    // A switch is on only when the value is exactly "1" after trimming; "0", "" and "yes" are all
    // off.
    return v.trimmed() == QLatin1String("1");
}

// Amounts with their two decimals, without thousands separators.
QString CentsText(double v)
{
    // e.g. 1234.5 gives "1234,50".
    QLocale tr(QLocale::Turkish, QLocale::Turkey);
    tr.setNumberOptions(QLocale::OmitGroupSeparator);
    return tr.toString(v, 'f', 2);
}

// A typed amount: "1.234,56", "12,5", "12.5", "1234"; empty is 0.
bool ParseAmount(const QString &text, double &value)
{
    // Empty text is accepted as 0 without being parsed.
    value = 0;
    return text.trimmed().isEmpty() || amounts::ParseTyped(text, &value);
}

}  // namespace

TFOdemeOdaNo::TFOdemeOdaNo(TBillPrinting &printing, QWidget *parent) : TPaymentForm(parent), m_ui(std::make_unique<Ui::TFOdemeOdaNo>())
{
    m_ui->setupUi(this);
    Ui::TFOdemeOdaNo &u = *m_ui;
    EKartNo = u.EKartNo;
    EOdaNO = u.EOdaNO;
    LOdaNo = u.LOdaNo;
    SBOK = u.SBOK;
    BtnPesinAl = u.BtnPesinAl;
    SpeedButton14 = u.SpeedButton14;
    SpeedButton16 = u.SpeedButton16;
    LFKisiSira = u.LFKisiSira;
    EMADI2 = u.EMADI2;
    EVIP = u.EVIP;
    EPansiyon = u.EPansiyon;
    EACENTA = u.EACENTA;
    LREPEAT = u.LREPEAT;
    EKONAKLAMA = u.EKONAKLAMA;
    ECout = u.ECout;
    ECinCout = u.ECinCout;
    EUyruk = u.EUyruk;
    DBMODANO = u.DBMODANO;
    DBMUSTERIADI = u.DBMUSTERIADI;
    DBEdit1 = u.DBEdit1;
    DBSTOPLAM = u.DBSTOPLAM;
    DBINDTOPLAM = u.DBINDTOPLAM;
    DBINDORAN = u.DBINDORAN;
    DBTOPLAM = u.DBTOPLAM;
    GBOdeme = u.GBOdeme;
    BtnNakit = u.BtnNakit;
    SpeedButton13 = u.SpeedButton13;
    SBFolyo = u.SBFolyo;
    SBNakitKalan = u.SBNakitKalan;
    SBKKKalan = u.SBKKKalan;
    SBFolyoKalan = u.SBFolyoKalan;
    DBNAKIT = u.DBNAKIT;
    DBKK = u.DBKK;
    DBFOLYO = u.DBFOLYO;
    Keys = {u.Key0, u.Key1, u.Key2, u.Key3, u.Key4, u.Key5, u.Key6, u.Key7, u.Key8, u.Key9, u.KeyT};
    KeyVirgul = u.KeyVirgul;
    KeySil = u.KeySil;
    PHafele = u.PHafele;
    LComPort = u.LComPort;
    SBKartOku = u.SBKartOku;
    BAraCikti = u.BAraCikti;
    BtnYaz = u.BtnYaz;
    BtnYaz2 = u.BtnYaz2;
    BitBtn2 = u.BitBtn2;

    m_pay = std::make_unique<TRoomChargePayment>(printing.Module(), printing);
    // FDM and its hook are looked up at each call, so a missing FDM or hook simply does nothing.
    m_pay->ApplyDiscountTable = [] {
        if (FDM && FDM->ApplyDiscountTable)
            FDM->ApplyDiscountTable();
    };

    // The part edits take digits, points, commas and spaces; ParseAmount decides later whether the
    // text is an amount.
    const QRegularExpression number(QStringLiteral("[0-9., ]*"));
    for (QLineEdit *e : {DBNAKIT, DBKK, DBFOLYO}) {
        e->setValidator(new QRegularExpressionValidator(number, e));
        // When editing finishes, applyTyped with its default rewrite argument writes the amount
        // into the bill.
        connect(e, &QLineEdit::editingFinished, this, [this, e] { applyTyped(e); });
    }
    // DBEdit1 holds the bill number ADISYONNO.
    connect(DBEdit1, &QLineEdit::editingFinished, this, [this] { applyTyped(DBEdit1); });
    for (QToolButton *k : std::as_const(Keys)) {
        // Keypad keys take no focus, so pressing one leaves the focus in the edit that typeKey
        // writes into.
        k->setFocusPolicy(Qt::NoFocus);
        k->setMinimumWidth(56);
        connect(k, &QToolButton::clicked, this, [this, k] { keyClick(k); });
    }
    for (QToolButton *k : {KeyVirgul, KeySil}) {
        k->setFocusPolicy(Qt::NoFocus);
        connect(k, &QToolButton::clicked, this, [this, k] { keyClick(k); });
    }
    // The decimal key shows the configured separator, "," unless one is set.
    KeyVirgul->setText(ReadParam(QStringLiteral("Klavye"), QStringLiteral("Rakamda Kusurat Isareti"), QStringLiteral(",")));

    struct Group {
        QPushButton *all, *rest;
        Part part;
        QLineEdit *edit;
    };
    for (const Group &g : {Group{BtnNakit, SBNakitKalan, Part::Cash, DBNAKIT}, Group{SpeedButton13, SBKKKalan, Part::Card, DBKK},
                           Group{SBFolyo, SBFolyoKalan, Part::Folio, DBFOLYO}}) {
        connect(g.all, &QPushButton::clicked, this, [this, g] { RunReported(lcPosWindows, [&] { m_pay->PayAll(g.part); }); });
        connect(g.rest, &QPushButton::clicked, this, [this, g] {
            // The remainder button first focuses its edit, so the next keypad press types into
            // that part.
            g.edit->setFocus();
            RunReported(lcPosWindows, [&] { m_pay->PayRemainder(g.part); });
        });
    }
    connect(SBOK, &QPushButton::clicked, this, [this] { SBOKClick(); });
    // Cash payment: the card is cleared and the room is set to the cash account's room, which is
    // then looked up like any other account.
    connect(BtnPesinAl, &QPushButton::clicked, this, [this] {
        EKartNo->clear();
        EOdaNO->setText(roomcharge::CashAccountRoom());
        SBOKClick();
    });
    connect(SpeedButton14, &QPushButton::clicked, this, [this] {
        if (OpenAccountSearch)
            OpenAccountSearch(this);
        else
            ShowAccountSearch(this);
    });
    connect(SpeedButton16, &QPushButton::clicked, this, [this] {
        // The hand choice of a discount, then the account again (which
        // applies the discount table and splits the new total).
        OpenDiscountChoice();
        SBOKClick();
    });
    // Editing the card or the room tells the payment that the account changed, which can change
    // whether printing is allowed.
    connect(EKartNo, &QLineEdit::textEdited, this, [this] {
        m_pay->CardEdited();
        printButtons();
    });
    connect(EOdaNO, &QLineEdit::textEdited, this, [this] {
        m_pay->RoomEdited();
        printButtons();
    });
    // One step per change, whatever its size: only the sign of value minus m_person reaches
    // StepPerson, e.g. 1 to 3 steps +1. The spinner is set back to FKISINO the next time showBill
    // runs.
    connect(LFKisiSira, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_showing)
            return;
        const int delta = value - m_person;
        if (delta != 0)
            RunReported(lcPosWindows, [&] { m_pay->StepPerson(delta > 0 ? 1 : -1); });
    });
    connect(BtnYaz, &QPushButton::clicked, this, [this] { BtnYazClick(false); });
    connect(BtnYaz2, &QPushButton::clicked, this, [this] { BtnYazClick(true); });
    connect(BAraCikti, &QPushButton::clicked, this, [this] { BAraCiktiClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // Changed amounts redraw the bill; a changed account redraws the guest labels, the fields and
    // the bill.
    connect(m_pay.get(), &TRoomChargePayment::amountsChanged, this, [this] { showBill(); });
    connect(m_pay.get(), &TRoomChargePayment::accountChanged, this, [this] { showAccount(); });
    FOdemeOdaNo = this;
}

TFOdemeOdaNo::~TFOdemeOdaNo()
{
    // Closes the reader the same way done does, for a window destroyed without passing through
    // done.
    if (m_reader)
        m_reader->Close();
    if (!m_ended && m_pay)
        m_pay->Cancel();
}

// ---- Show and close ------------------------------------------------------------------------------

void TFOdemeOdaNo::FormShow()
{
    const QString view = QStringLiteral("Gorunum");
    // View switches, each off unless its value is "1"; the cash button and the payment options
    // default to on.
    BAraCikti->setVisible(On(ReadParam(view, QStringLiteral("Ara Cıktı Aktif"), QStringLiteral("0"))));
    BtnYaz2->setVisible(On(ReadParam(view, QStringLiteral("Odeme Alda Yazdir Cik Aktif"), QStringLiteral("0"))));
    BtnPesinAl->setVisible(On(ReadParam(view, QStringLiteral("Pesin Al Butonu Aktif"), QStringLiteral("1"))));
    GBOdeme->setVisible(On(ReadParam(view, QStringLiteral("Ödeme Opsiyonları Aktif"), QStringLiteral("1"))));
    // The reader starts before the payment, so its port label is set even when Start is refused.
    startCardReader();
    if (!RunReportedOr(lcPosWindows, false, [this] { return m_pay->Start(); })) {
        startRefused();
        return;
    }
    // The room field: the hotel's card-only switch first, then its own key
    // (which rules); the card field by the identification button's key.
    bool room = ReadParam(QStringLiteral("Otel"), QStringLiteral("Sadece KartNo Kullan"), QStringLiteral("0")) == QLatin1String("0");
    room = On(ReadParam(QStringLiteral("Odeme"), QStringLiteral("Oda No Kullan"), QStringLiteral("1")));
    ReadParam(QStringLiteral("Odeme"), QStringLiteral("Kart No Kullan"), QStringLiteral("1"));
    const bool card = On(ReadParam(QStringLiteral("Odeme"), QStringLiteral("Tanımlama Butonu Kullan"), QStringLiteral("1")));
    EOdaNO->setVisible(room);
    LOdaNo->setVisible(room);
    EKartNo->setVisible(card);
    m_ui->LKartNo->setVisible(card);
    showBill();
    showAccount();
    printButtons();
    if (card)
        EKartNo->setFocus();
    else if (room)
        EOdaNO->setFocus();
}

void TFOdemeOdaNo::startCardReader()
{
    // Reader kind: "1" starts a Haefele reader, "2" connects the shared Mifare reader, "3" only
    // shows the read button, and any other value starts nothing.
    const QString kind =
        ReadParam(QStringLiteral("Okuyucu"), QStringLiteral("Yok:0/Hafele:1/Mifare:2/RfID:3/ICCARD:4"), QStringLiteral("0")).trimmed();
    SBKartOku->setVisible(kind == QLatin1String("3"));
    PHafele->setVisible(false);
    if (kind == QLatin1String("1")) {
        // The Haefele reader also needs its own switch; any value other than "0" after trimming
        // turns it on.
        m_hafeleActive = ReadParam(QStringLiteral("Hafele"), QStringLiteral(" Okuyucu Aktif"), QStringLiteral("0")).trimmed() != QLatin1String("0");
        if (!m_hafeleActive)
            return;
        // The window owns this reader and closes it in done and in the destructor. Its reads go to
        // CardRead and its bad messages to an error box.
        m_reader = std::make_unique<cardreader::THaefeleReader>();
        connect(m_reader.get(), &cardreader::THaefeleReader::CardRead, this, &TFOdemeOdaNo::CardRead);
        connect(m_reader.get(), &cardreader::THaefeleReader::BadMessage, this, [](const QString &text) { ShowError(text); });
        const cardreader::THaefeleSettings s = cardreader::THaefeleSettings::Read();
        QString error;
        // A reader that does not open leaves the window usable by hand (logged).
        const bool open = m_reader->Open(s, &error);
        PHafele->setVisible(true);
        LComPort->setText(open ? s.port + QStringLiteral(" Aktif") : s.port + QLatin1Char(' ') + Translate(cardreader::NotStartedText()));
        return;
    }
    if (kind == QLatin1String("2")) {
        // The Mifare reader is a single shared instance: a changed port disconnects it before the
        // new port is set. The connection is unique, so opening the window again does not add a
        // second one, and done removes it.
        cardreader::TMifareReader *mifare = cardreader::TMifareReader::Instance();
        bool ok = false;
        // A station value that is not an integer falls back to port 1; the default is 4.
        int n = ReadStationConfig(QStringLiteral("MFReader"), QStringLiteral("Terminaldeki Seri Port Nosu"), QStringLiteral("4")).toInt(&ok);
        if (!ok)
            n = 1;
        const QString port = cardreader::PortName(n);
        if (mifare->PortNameChosen != port)
            mifare->Disconnect();
        mifare->PortNameChosen = port;
        PHafele->setVisible(true);
        const bool open = mifare->Connect();
        LComPort->setText(open ? port + QStringLiteral(" Aktif") : port + QLatin1Char(' ') + Translate(cardreader::NotStartedText()));
        connect(mifare, &cardreader::TMifareReader::CardRead, this, &TFOdemeOdaNo::CardRead, Qt::UniqueConnection);
    }
}

void TFOdemeOdaNo::done(int result)
{
    // cancelOnce runs however the window ends, then neither reader feeds this window any more.
    cancelOnce();
    if (m_reader)
        m_reader->Close();
    if (auto *mifare = cardreader::TMifareReader::Instance())
        disconnect(mifare, nullptr, this, nullptr);
    TPaymentForm::done(result);
}

// The payment is settled only by "&Yazdır", which closes the window itself.
bool TFOdemeOdaNo::paymentSettled() const
{
    return false;
}

void TFOdemeOdaNo::cancelPayment()
{
    m_pay->Cancel();
}

// ---- Showing --------------------------------------------------------------------------------------

void TFOdemeOdaNo::showBill()
{
    const TDDSet &b = m_pay->Bill();
    if (!b.Active() || b.IsEmpty())
        return;
    m_showing = true;
    // The field being typed in is not overwritten; see applyTyped.
    QWidget *focused = m_typing;
    auto amount = [&](QLineEdit *e, const QString &column) {
        if (e != focused)
            e->setText(CentsText(b.AsFloat(column)));
    };
    amount(DBNAKIT, QStringLiteral("ONAKIT"));
    amount(DBKK, QStringLiteral("OKK"));
    amount(DBFOLYO, QStringLiteral("OACIK"));
    amount(DBSTOPLAM, QStringLiteral("STOPLAM"));
    amount(DBINDTOPLAM, QStringLiteral("INDTOPLAM"));
    // The discount rate is shown with two decimals like the amounts.
    amount(DBINDORAN, QStringLiteral("INDORAN"));
    amount(DBTOPLAM, QStringLiteral("TOPLAM"));
    DBMODANO->setText(b.AsString(QStringLiteral("MODANO")));
    DBMUSTERIADI->setText(b.AsString(QStringLiteral("MUSTERIADI")));
    if (DBEdit1 != focused)
        DBEdit1->setText(b.AsString(QStringLiteral("ADISYONNO")));
    bool ok = false;
    // An FKISINO that is not a number, or below 1, shows person 1; m_person is the value the
    // spinner handler compares against.
    m_person = b.AsString(QStringLiteral("FKISINO")).toInt(&ok);
    if (!ok || m_person < 1)
        m_person = 1;
    // Runs under m_showing, so setting the spinner here does not step the person.
    LFKisiSira->setValue(m_person);
    // Folio buttons follow whether the account allows putting the bill on it.
    SBFolyo->setEnabled(m_pay->FolioEnabled());
    SBFolyoKalan->setEnabled(m_pay->FolioEnabled());
    m_showing = false;
}

void TFOdemeOdaNo::showAccount()
{
    const TRoomChargePayment::Labels &l = m_pay->AccountLabels();
    EMADI2->setText(l.guest);
    EVIP->setText(l.vip);
    EPansiyon->setText(l.board);
    EACENTA->setText(l.agency);
    LREPEAT->setText(l.repeat);
    EKONAKLAMA->setText(l.stayType);
    ECout->setText(l.checkOut);
    ECinCout->setText(l.dates);
    EUyruk->setText(l.nationality);
    // Each field is rewritten only when it differs, so an unchanged field keeps its cursor.
    if (EKartNo->text() != m_pay->CardField())
        EKartNo->setText(m_pay->CardField());
    if (EOdaNO->text() != m_pay->RoomField())
        EOdaNO->setText(m_pay->RoomField());
    // A new account can change the print permission and the amounts, so both are redrawn.
    printButtons();
    showBill();
}

void TFOdemeOdaNo::printButtons()
{
    BtnYaz->setEnabled(m_pay->PrintEnabled());
    BtnYaz2->setEnabled(m_pay->PrintEnabled());
}

// ---- Typing -----------------------------------------------------------------------------------------

void TFOdemeOdaNo::applyTyped(QLineEdit *edit, bool rewrite)
{
    if (m_showing)
        return;
    // The bill number is written (trimmed) only when it differs from ADISYONNO.
    if (edit == DBEdit1) {
        if (edit->text() != m_pay->Bill().AsString(QStringLiteral("ADISYONNO"))) {
            const TypingIn typing(m_typing, edit);
            RunReported(lcPosWindows, [&] { m_pay->SetBillValue(QStringLiteral("ADISYONNO"), edit->text().trimmed()); });
        }
        return;
    }
    // Any edit other than cash or card is the folio.
    const Part part = edit == DBNAKIT ? Part::Cash : edit == DBKK ? Part::Card : Part::Folio;
    double value = 0;
    // Text that is not an amount is dropped, and the redraw puts the stored amounts back over it.
    if (!ParseAmount(edit->text(), value)) {
        showBill();
        return;
    }
    // From the keypad the amount counts at once but the text stays as typed, e.g. "12" is not
    // turned into "12,00" while typing goes on.
    if (!rewrite) {
        const TypingIn typing(m_typing, edit);
        RunReported(lcPosWindows, [&] { m_pay->SetAmount(part, value); });
        return;
    }
    // Otherwise the amount is set only when it differs to the cent, and the edit then shows what
    // the payment kept, which can differ from what was typed, e.g. "12,5" becomes "12,50".
    if (money::Cents(value) != money::Cents(m_pay->Amount(part)))
        RunReported(lcPosWindows, [&] { m_pay->SetAmount(part, value); });
    m_showing = true;
    edit->setText(CentsText(m_pay->Amount(part)));
    m_showing = false;
}

void TFOdemeOdaNo::keyClick(QToolButton *key)
{
    QLineEdit *edit = typeKey(key, KeySil, true);
    if (!edit)
        return;
    // The keypad's typing counts at once (the edit keeps what was typed).
    if (edit == DBNAKIT || edit == DBKK || edit == DBFOLYO || edit == DBEdit1)
        applyTyped(edit, false);
}

bool TFOdemeOdaNo::FormKeyDown(QKeyEvent *event)
{
    // Enter in the card field looks up the card alone, with the room cleared; Enter in the room
    // field looks up with both fields as they are.
    if (IsEnterKey(event) && focusWidget() == EKartNo) {
        EOdaNO->clear();
        SBOKClick();
        return true;
    }
    if (IsEnterKey(event) && focusWidget() == EOdaNO) {
        SBOKClick();
        return true;
    }
    return TPaymentForm::FormKeyDown(event);
}

// ---- Buttons ------------------------------------------------------------------------------------------

void TFOdemeOdaNo::SBOKClick()
{
    // The card counts when its field is shown or holds text; a hidden empty field passes an empty
    // card.
    const QString card = EKartNo->isVisible() || !EKartNo->text().isEmpty() ? EKartNo->text() : QString();
    RunReported(lcPosWindows, [&] { m_pay->FindAccountAndSetPayment(card, EOdaNO->text()); });
}

void TFOdemeOdaNo::CardRead(const QString &number)
{
    // The same card read twice does nothing; a new card replaces the typed one, clears the room
    // and looks up its account.
    if (number == EKartNo->text())
        return;
    EKartNo->setText(number);
    EOdaNO->clear();
    SBOKClick();
}

void TFOdemeOdaNo::BtnYazClick(bool thenLogin)
{
    // Amounts whose editing has not finished are applied first, so Pay sees what is on screen.
    for (QLineEdit *e : {DBNAKIT, DBKK, DBFOLYO, DBEdit1})
        applyTyped(e);
    // A Pay that throws counts as Refused.
    switch (RunReportedOr(lcPosWindows, TRoomChargePayment::PayResult::Refused, [this] { return m_pay->Pay(); })) {
    case TRoomChargePayment::PayResult::Paid:
        endAfterPayment(QDialog::Accepted);
        // Once the payment button has finished with the paid bill.
        if (thenLogin && NextWaiterLogin)
            QTimer::singleShot(0, QCoreApplication::instance(), NextWaiterLogin);
        break;
    case TRoomChargePayment::PayResult::ClosedElsewhere:
        endAfterPayment(QDialog::Rejected);
        break;
    case TRoomChargePayment::PayResult::Refused:
        showBill();
        printButtons();
        break;
    }
}

void TFOdemeOdaNo::BAraCiktiClick()
{
    // Intermediate print: the payment is cancelled and FDM's bill data sets are closed before the
    // window is rejected.
    cancelOnce();
    FDM->CloseBillDataSets();
    done(QDialog::Rejected);
}

void TFOdemeOdaNo::BitBtn2Click()
{
    // Cancels once, then closes the window as not paid.
    cancelOnce();
    done(QDialog::Rejected);
}

int ShowRoomChargePayment(TBillPrinting &printing)
{
    // The window is built with the given printing and shown modally; FOdemeOdaNo is handed to
    // ShowFormModal along with it.
    return ShowFormModal(TFOdemeOdaNo::staticMetaObject,
                         [&printing](QWidget *parent) -> QDialog * { return new TFOdemeOdaNo(printing, parent); },
                         VariableOf(FOdemeOdaNo), 0);
}
