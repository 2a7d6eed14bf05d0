/*
 * Drives the fast-sale payment window. The constructor binds the designer widgets, builds the
 * tender tab bar and wires every edit, button and keypad key to a TFastSalePayment, which holds
 * the bill's rules. FormShow starts that payment and fills the bank list. Each amountsChanged from
 * the payment redraws the window through showBill, which skips the edit being typed in (m_typing)
 * and raises m_showing so that its own writes are not taken as cashier input. Typed amounts and
 * rates go back through amountEdited and rateChosen. BtnOkClick takes the payment and ends the
 * window, and a window destroyed without ending cancels the payment.
 */
#include "ui/pos/TFOdemeFastF.h"

#include "pos/BillPrinting.h"

#include "core/base/Amounts.h"
#include "pos/CustomerCards.h"
#include "pos/FastSalePayment.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "pos/Money.h"
#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "ui_TFOdemeFastF.h"

#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

// Holds the open window while it lives and is handed to ShowFormModal through VariableOf; being a
// QPointer, it becomes null once the window is deleted.
QPointer<TFOdemeFastF> FOdemeFastF;

namespace {

using Part = TFastSalePayment::Part;

QString Money2(double v)
{
    // Turkish locale with exactly two decimals and group separators, e.g. 1234.5 gives "1.234,50";
    // used only for the change in DBText1.
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(v, 'f', 2);
}

}  // namespace

// `printing` and its module go into the TFastSalePayment built below; the window itself only
// reaches them through m_pay.
TFOdemeFastF::TFOdemeFastF(TBillPrinting &printing, QWidget *parent) : TPaymentForm(parent), m_ui(std::make_unique<Ui::TFOdemeFastF>())
{
    m_ui->setupUi(this);
    Ui::TFOdemeFastF &u = *m_ui;
    DBToplam = u.DBToplam;
    DBEdit1 = u.DBEdit1;
    DBEdit2 = u.DBEdit2;
    DBedit3 = u.DBedit3;
    DBEdit5 = u.DBEdit5;
    DBEdit6 = u.DBEdit6;
    DBEdit4 = u.DBEdit4;
    SpeedButton4 = u.SpeedButton4;
    SpeedButton5 = u.SpeedButton5;
    SpeedButton18 = u.SpeedButton18;
    SpeedButton26 = u.SpeedButton26;
    SpeedButton3 = u.SpeedButton3;
    SpeedButton30 = u.SpeedButton30;
    SpeedButton20 = u.SpeedButton20;
    SpeedButton21 = u.SpeedButton21;
    SpeedButton23 = u.SpeedButton23;
    SpeedButton27 = u.SpeedButton27;
    SpeedButton29 = u.SpeedButton29;
    SpeedButton31 = u.SpeedButton31;
    BtnKartOku = u.BtnKartOku;
    LMusteriAdi = u.LMusteriAdi;
    KKBANKA = u.KKBANKA;
    DBVPara = u.DBVPara;
    SBPU = u.SBPU;
    DBText1 = u.DBText1;
    DBComboBox1 = u.DBComboBox1;
    DBComboBox2 = u.DBComboBox2;
    DBEdit13 = u.DBEdit13;
    DBEdit15 = u.DBEdit15;
    BtnInd10 = u.BtnInd10;
    BtnInd50 = u.BtnInd50;
    Keys = {u.Key0, u.Key1, u.Key2, u.Key3, u.Key4, u.Key5, u.Key6, u.Key7, u.Key8, u.Key9, u.Key000};
    KeySil = u.KeySil;
    BtnOk = u.BtnOk;
    BitBtn2 = u.BitBtn2;

    // No button gives up its caption when the window is narrow (the
    // columns share what is left instead).
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setMinimumWidth(b->sizeHint().width());
    // The tender amounts are tabs rather than buttons, so the push-button minimum-width loop above
    // never touches them.
    TCVPara = new QTabBar(this);
    TCVPara->setObjectName(QStringLiteral("TCVPara"));
    for (const char *v : {"5", "10", "15", "20", "30", "50", "100", "200", "500"})
        TCVPara->addTab(QLatin1String(v));
    // Stretches the nine tabs across the whole row.
    TCVPara->setExpanding(true);
    u.TCVParaLayout->addWidget(TCVPara);

    // m_pay must exist before the lambdas below call it; the destructor body cancels it before the
    // unique_ptr frees it.
    m_pay = std::make_unique<TFastSalePayment>(printing.Module(), printing);
    // The six part edits and DBVPara take numbers only; textEdited, unlike textChanged, is not
    // emitted by showBill's setText, so only the cashier's keystrokes reach amountEdited, one by
    // one.
    acceptNumbers({DBEdit1, DBEdit2, DBedit3, DBEdit5, DBEdit6, DBEdit4, DBVPara});
    for (QLineEdit *e : {DBEdit1, DBEdit2, DBedit3, DBEdit5, DBEdit6, DBEdit4, DBVPara})
        connect(e, &QLineEdit::textEdited, this, [this, e] { amountEdited(e); });
    // Each payment part has a button for the whole total, one for the remainder ("Bakiye") and its
    // own amount edit, e.g. SpeedButton4 and SpeedButton20 with DBEdit1 for cash.
    struct Group {
        QPushButton *all, *rest;
        Part part;
        QLineEdit *edit;
    };
    for (const Group &g : {Group{SpeedButton4, SpeedButton20, Part::Cash, DBEdit1}, Group{SpeedButton5, SpeedButton21, Part::Card, DBEdit2},
                           Group{SpeedButton18, SpeedButton23, Part::Ticket, DBedit3},
                           Group{SpeedButton26, SpeedButton27, Part::Sodexo, DBEdit5},
                           Group{SpeedButton3, SpeedButton29, Part::Multinet, DBEdit6},
                           Group{SpeedButton30, SpeedButton31, Part::Credit, DBEdit4}})
        connectPartButtons(g.all, g.rest, g.edit, DBToplam, [this, g] { m_pay->PayAll(g.part); },
                           [this, g] { m_pay->PayRemainder(g.part); });
    // Each call that changes the bill runs through RunReported with the lcPosWindows category
    // instead of being called bare.
    connect(BtnKartOku, &QPushButton::clicked, this, [this] { RunReported(lcPosWindows, [this] { m_pay->FindCustomer(); }); });
    connect(KKBANKA, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // Ignored while m_showing, since refilling the list in FormShow or setting its text in
        // showBill would otherwise write KKTURU back into the bill.
        if (!m_showing)
            RunReported(lcPosWindows, [&] { m_pay->SetBillValue(QStringLiteral("KKTURU"), text); });
    });
    connect(TCVPara, &QTabBar::tabBarClicked, this, [this](int index) {
        // tabBarClicked gives -1 for a click outside every tab.
        if (index < 0)
            return;
        // The tab is made current by hand, and clicking the tab that is already current still sets
        // the tendered amount again.
        TCVPara->setCurrentIndex(index);
        RunReported(lcPosWindows, [&] {
            // The caption is read after removing any '&' mnemonic, e.g. the tab "100" sets 100
            // handed over.
            m_pay->SetTendered(TCVPara->tabText(index).remove(QLatin1Char('&')).toDouble());
        });
        // Moving focus to DBToplam means that leaving it later triggers the recalculation in
        // eventFilter.
        DBToplam->setFocus();
    });
    connect(SBPU, &QPushButton::clicked, this, [this] { DBToplam->setFocus(); });
    // Both rate combos list RateChoices and accept up to three digits plus at most two decimals
    // after a point or comma, e.g. "12,5" or "100.00". A pick from the list or the end of typing
    // reaches rateChosen.
    for (QComboBox *c : {DBComboBox1, DBComboBox2}) {
        c->addItems(TFastSalePayment::RateChoices());
        c->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}([.,][0-9]{0,2})?")), c));
        connect(c, &QComboBox::activated, this, [this, c] { rateChosen(c); });
        connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c] { rateChosen(c); });
    }
    // Quick discounts set the rate straight to 10 or 50 and recalculate the bill.
    connect(BtnInd10, &QPushButton::clicked, this, [this] {
        m_pay->SetDiscountRate(10);
        RunReported(lcPosWindows, [this] { m_pay->Recalculate(); });
    });
    connect(BtnInd50, &QPushButton::clicked, this, [this] {
        m_pay->SetDiscountRate(50);
        RunReported(lcPosWindows, [this] { m_pay->Recalculate(); });
    });
    connectKeypad(Keys, KeySil, [this](QToolButton *k) { keyClick(k); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    // Every change the payment makes to its amounts redraws the window.
    connect(m_pay.get(), &TFastSalePayment::amountsChanged, this, [this] { showBill(); });
    // Lets eventFilter see DBToplam losing focus.
    DBToplam->installEventFilter(this);
    // Set only after all wiring is done, so FOdemeFastF never points at a half-built window.
    FOdemeFastF = this;
}

TFOdemeFastF::~TFOdemeFastF()
{
    // m_ended comes from TPaymentForm; if the payment was never ended, the bill's payment is
    // cancelled here.
    if (!m_ended && m_pay)
        m_pay->Cancel();
}

void TFOdemeFastF::FormShow()
{
    // If Start fails by returning false or by throwing, the result is the fallback false:
    // startRefused handles the refusal and the window is left unfilled.
    if (!RunReportedOr(lcPosWindows, false, [this] { return m_pay->Start(); })) {
        startRefused();
        return;
    }
    // m_showing stays raised while clear and addItems fire currentTextChanged, so no bank is
    // written into KKTURU.
    m_showing = true;
    KKBANKA->clear();
    KKBANKA->addItems(m_pay->Banks);
    m_showing = false;
    showBill();
    DBEdit1->setFocus();
}

bool TFOdemeFastF::paymentSettled() const
{
    return m_pay->Settled();
}

void TFOdemeFastF::cancelPayment()
{
    m_pay->Cancel();
}

bool TFOdemeFastF::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the total computes the bill again.
    if (watched == DBToplam && event->type() == QEvent::FocusOut && !m_ended && m_pay->Started())
        QTimer::singleShot(0, this, [this] {
            if (!m_ended && m_pay->Started())
                RunReported(lcPosWindows, [this] { m_pay->Recalculate(); });
        });
    return TPaymentForm::eventFilter(watched, event);
}

// ---- Showing the bill ---------------------------------------------------------------------------

void TFOdemeFastF::showBill()
{
    // Nothing is drawn while the bill is closed or has no row.
    const TDDSet &b = m_pay->Bill();
    if (!b.Active() || b.IsEmpty())
        return;
    m_showing = true;
    // The edit the cashier is typing in keeps its text, so a redraw caused by their own keystroke
    // does not replace what is under the cursor.
    QWidget *focused = m_typing;
    auto number = [&](QLineEdit *e, const QString &column) {
        if (e != focused)
            e->setText(b.IsNull(column) ? QString() : AmountText(b.AsFloat(column)));
    };
    DBToplam->setText(MoneyText(m_pay->Total()));
    number(DBEdit1, QStringLiteral("ONAKIT"));
    number(DBEdit2, QStringLiteral("OKK"));
    number(DBedit3, QStringLiteral("OTICKET"));
    number(DBEdit5, QStringLiteral("OTICKET2"));
    number(DBEdit6, QStringLiteral("OTICKET4"));
    number(DBEdit4, QStringLiteral("OACIK"));
    number(DBVPara, QStringLiteral("VPARA"));
    DBText1->setText(Money2(m_pay->Change()));
    DBEdit13->setText(AmountText(b.AsFloat(QStringLiteral("INDTOPLAM")), true));
    DBEdit15->setText(AmountText(b.AsFloat(QStringLiteral("SERVISTUTAR")), true));
    auto rate = [&](QComboBox *c, const QString &column) {
        // Rates are compared as C-locale text with up to six significant digits, e.g. 12.5 gives
        // "12.5". A combo whose edit has focus is left alone, so a rate being typed is not
        // overwritten.
        const QString text = QLocale::c().toString(b.AsFloat(column), 'g', 6);
        if (c->currentText() != text && !c->lineEdit()->hasFocus())
            c->setCurrentText(text);
    };
    rate(DBComboBox1, QStringLiteral("INDORAN"));
    rate(DBComboBox2, QStringLiteral("SERVISORAN"));
    // The bank is set only on a difference, which leaves an unchanged combo untouched.
    if (KKBANKA->currentText() != b.AsString(QStringLiteral("KKTURU")))
        KKBANKA->setCurrentText(b.AsString(QStringLiteral("KKTURU")));
    // A positive MUSTERIID shows the customer's name with their card balance; if the balance query
    // throws SqlError, only the name is shown.
    const int customer = b.AsInteger(QStringLiteral("MUSTERIID"));
    if (customer > 0) {
        QString text = b.AsString(QStringLiteral("MUSTERIADI"));
        try {
            text += QStringLiteral("  ") + cards::BalanceText(cards::Balance(customer));
        } catch (const SqlError &) {
        }
        LMusteriAdi->setText(text);
    } else {
        LMusteriAdi->clear();
    }
    m_showing = false;
}

// ---- Typing and keys -------------------------------------------------------------------------------

void TFOdemeFastF::amountEdited(QLineEdit *edit)
{
    if (m_showing)
        return;
    // Each part edit carries its bill column in the "dataField" property; the table below maps
    // that column to a payment part.
    const QString column = edit->property("dataField").toString();
    // TypingIn keeps m_typing on this edit while the payment changes, so the redraw it triggers
    // leaves this edit's text alone.
    const TypingIn typing(m_typing, edit);
    double value = 0;
    // An emptied edit sets its part to 0.
    if (edit->text().trimmed().isEmpty())
        value = 0;
    else if (!amounts::ParseTyped(edit->text(), &value))
        return;   // not a number yet ("-", "1,2,"): the bill keeps its value
    try {
        // The money handed over is not a part; it only feeds the change.
        if (edit == DBVPara) {
            m_pay->SetTendered(value);
            return;
        }
        static const QHash<QString, Part> parts = {
            {QStringLiteral("ONAKIT"), Part::Cash},      {QStringLiteral("OKK"), Part::Card},
            {QStringLiteral("OTICKET"), Part::Ticket},   {QStringLiteral("OTICKET2"), Part::Sodexo},
            {QStringLiteral("OTICKET4"), Part::Multinet}, {QStringLiteral("OACIK"), Part::Credit}};
        m_pay->SetAmount(parts.value(column), value);
    } catch (const SqlError &e) {
        ShowError(e.message());
        m_typing = nullptr;
        showBill();
    }
}

void TFOdemeFastF::keyClick(QToolButton *key)
{
    // The total is read-only: the keypad writes into the parts, the money
    // handed over and the rates.
    QLineEdit *edit = typeKey(key, KeySil, true);
    // typeKey returns null when the key had no edit to type into.
    if (!edit)
        return;
    // A keypad key counts at once, just like typing: into a part edit or DBVPara through
    // amountEdited, into a rate combo's edit through rateChosen.
    for (QLineEdit *e : {DBEdit1, DBEdit2, DBedit3, DBEdit5, DBEdit6, DBEdit4, DBVPara})
        if (e == edit)
            amountEdited(e);
    if (edit == DBComboBox1->lineEdit() || edit == DBComboBox2->lineEdit())
        rateChosen(edit == DBComboBox1->lineEdit() ? DBComboBox1 : DBComboBox2);
}

void TFOdemeFastF::rateChosen(QComboBox *combo)
{
    if (m_showing)
        return;
    double rate = 0;
    const QString text = combo->currentText().trimmed();
    // Empty text means rate 0; text that is not yet a number is ignored.
    if (!text.isEmpty() && !amounts::ParseTyped(text, &rate))
        return;
    const QString column = combo == DBComboBox1 ? QStringLiteral("INDORAN") : QStringLiteral("SERVISORAN");
    // Rates equal to the cent are skipped, e.g. typing 10 against a stored 10.00 does nothing, so
    // picking the same rate again does not recalculate.
    if (money::Cents(rate) == money::Cents(m_pay->Bill().AsFloat(column)))
        return;
    // A rate the payment refuses only redraws the bill.
    const bool ok = combo == DBComboBox1 ? m_pay->SetDiscountRate(rate) : m_pay->SetServiceRate(rate);
    if (ok)
        RunReported(lcPosWindows, [this] { m_pay->Recalculate(); });
    else
        showBill();
}

// ---- Buttons ---------------------------------------------------------------------------------------

void TFOdemeFastF::BtnOkClick()
{
    // ClosedElsewhere means the bill was closed somewhere else, so the window ends as not paid
    // here; Refused keeps it open with the bill redrawn.
    switch (m_pay->TakePayment()) {
    case TFastSalePayment::PayResult::Closed:
        endAfterPayment(QDialog::Accepted);
        break;
    case TFastSalePayment::PayResult::ClosedElsewhere:
        endAfterPayment(QDialog::Rejected);
        break;
    case TFastSalePayment::PayResult::Refused:
        showBill();
        break;
    }
}

int ShowFastSalePayment(TBillPrinting &printing)
{
    // ShowFormModal builds the window through this factory with its parent; `printing` is captured
    // by reference for the lifetime of that modal call.
    return ShowFormModal(TFOdemeFastF::staticMetaObject,
                         [&printing](QWidget *parent) -> QDialog * { return new TFOdemeFastF(printing, parent); },
                         VariableOf(FOdemeFastF), 0);
}
