/*
 * The payment window for a table-service bill: the constructor copies the designer widgets into
 * public members, builds the currency tab bar and wires every edit, button, combo and keypad key
 * to the TRestaurantPayment object that holds the rules. FormShow hides payment groups by the
 * saved setting, starts the payment (a refusal ends through startRefused), fills the pick lists
 * and, when the customer page is open, binds its two grids. Typing flows into m_pay through
 * amountEdited, and m_pay's amountsChanged signal redraws the window through showBill. m_showing
 * is raised while the window writes its own widgets, so the change signals that follow are not
 * written back into the bill, and m_typing keeps the edit being typed from being overwritten.
 */
#include "ui/pos/TFOdemeRest.h"

#include "pos/BillPrinting.h"
#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"

#include "ui/forms/EnterKey.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "pos/RestaurantPayment.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "ui_TFOdemeRest.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

// Set by the constructor; as a QPointer it becomes null once the window is destroyed, and
// ShowRestaurantPayment hands it to ShowFormModal.
QPointer<TFOdemeRest> FOdemeRest;

namespace {

using Part = TRestaurantPayment::Part;

// A grid column with a pick list: an editable combo with the choices.
class TPickListDelegate : public QStyledItemDelegate
{
public:
    TPickListDelegate(const QStringList &items, QObject *parent) : QStyledItemDelegate(parent), m_items(items) {}

    // The combo is editable, so a value outside the list can still be typed into the cell.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(m_items);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The cast holds because createEditor makes nothing but a QComboBox.
        static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Whatever the combo shows, chosen or typed, is what goes into the model.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList m_items;
};

}  // namespace

TFOdemeRest::TFOdemeRest(TBillPrinting &printing, QWidget *parent) : TPaymentForm(parent), m_ui(std::make_unique<Ui::TFOdemeRest>())
{
    m_ui->setupUi(this);
    Ui::TFOdemeRest &u = *m_ui;
    // These members only alias widgets that setupUi created and parented to the window; they are
    // not owned separately.
    PageControl1 = u.PageControl1;
    DBEdit8 = u.DBEdit8;
    DBEdit1 = u.DBEdit1;
    DBEdit2 = u.DBEdit2;
    DBEdit3 = u.DBEdit3;
    DBEdit4 = u.DBEdit4;
    BtnNakit = u.BtnNakit;
    BtnKKarti = u.BtnKKarti;
    BtnBilet = u.BtnBilet;
    BtnKredi = u.BtnKredi;
    BtnNakit2 = u.BtnNakit2;
    BtnKKarti2 = u.BtnKKarti2;
    BtnBilet2 = u.BtnBilet2;
    BtnKredi2 = u.BtnKredi2;
    LDOVIZ = u.LDOVIZ;
    LKKBANKA = u.LKKBANKA;
    LTICKETTIP = u.LTICKETTIP;
    DTUTAR = u.DTUTAR;
    DBEdit7 = u.DBEdit7;
    DBEdit9 = u.DBEdit9;
    DBEdit5 = u.DBEdit5;
    DBEdit6 = u.DBEdit6;
    DTIPI = u.DTIPI;
    KKBANKA = u.KKBANKA;
    TICKETTIP = u.TICKETTIP;
    DBLM = u.DBLM;
    SpeedButton2 = u.SpeedButton2;
    LFISCOUNTER = u.LFISCOUNTER;
    LToplam = u.LToplam;
    LNakit = u.LNakit;
    LKK = u.LKK;
    LTicket = u.LTicket;
    LKredi = u.LKredi;
    UnitLabels = {u.Label2, u.Label3, u.Label4, u.Label5, u.Label6};
    SpeedButton17 = u.SpeedButton17;
    Keys = {u.Key0, u.Key1, u.Key2, u.Key3, u.Key4, u.Key5, u.Key6, u.Key7, u.Key8, u.Key9, u.KeyT};
    KeySil = u.KeySil;
    BtnOk = u.BtnOk;
    BitBtn2 = u.BitBtn2;
    EKodu = u.EKodu;
    EAdi = u.EAdi;
    FMust = u.FMust;
    DBGH = u.DBGH;
    DBGrid2 = u.DBGrid2;
    NavMust = u.NavMust;
    NavIsl = u.NavIsl;
    PBakiye = u.PBakiye;
    SpeedButton3 = u.SpeedButton3;

    // Made in code with one tab per entry of CurrencyTabs; FormShow selects tab 0 each time the
    // window opens.
    TDoviz = new QTabBar(this);
    TDoviz->setObjectName(QStringLiteral("TDoviz"));
    for (const QString &c : TRestaurantPayment::CurrencyTabs())
        TDoviz->addTab(c);
    // Each currency's name whole ("JPY", never "JP…"): the bar scrolls when
    // the tabs are wider than the panel.
    TDoviz->setElideMode(Qt::ElideNone);
    TDoviz->setUsesScrollButtons(true);
    u.TDovizLayout->addWidget(TDoviz);
    // Not editable, so only a listed customer can be picked; the item data of each entry is its
    // MUSTERIID.
    DBLM->setEditable(false);

    // Made before the connections below, because the amountsChanged and customerChanged
    // connections need the object to exist.
    m_pay = std::make_unique<TRestaurantPayment>(printing.Module(), printing);

    // Only the seven amount boxes get number input; DBEdit5 and DBEdit6 (bill and order numbers)
    // take free text but are still connected to amountEdited.
    acceptNumbers({DBEdit1, DBEdit2, DBEdit3, DBEdit4, DTUTAR, DBEdit7, DBEdit9});
    for (QLineEdit *e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DTUTAR, DBEdit7, DBEdit9, DBEdit5, DBEdit6})
        connect(e, &QLineEdit::textEdited, this, [this, e] { amountEdited(e); });

    // Ties each payment part to its pay-all button, its "Bakiye" button and its amount edit.
    struct Group {
        QPushButton *all, *rest;
        Part part;
        QLineEdit *edit;
    };
    // For each part, the first button calls PayAll and the "Bakiye" button calls PayRemainder on
    // that part; the resulting amountsChanged signal redraws the boxes.
    for (const Group &g : {Group{BtnNakit, BtnNakit2, Part::Cash, DBEdit1}, Group{BtnKKarti, BtnKKarti2, Part::Card, DBEdit2},
                           Group{BtnBilet, BtnBilet2, Part::Ticket, DBEdit3}, Group{BtnKredi, BtnKredi2, Part::Credit, DBEdit4}})
        connectPartButtons(g.all, g.rest, g.edit, nullptr, [this, g] { m_pay->PayAll(g.part); },
                           [this, g] { m_pay->PayRemainder(g.part); });
    // A combo's text goes into its bill column only while m_showing is false, so filling or
    // syncing the combos in FormShow and showBill does not write list text back into the bill.
    auto comboColumn = [this](QComboBox *combo, const QString &column) {
        connect(combo, &QComboBox::currentTextChanged, this, [this, column](const QString &text) {
            if (!m_showing)
                RunReported(lcPosWindows, [&] { m_pay->SetBillValue(column, text); });
        });
    };
    comboColumn(DTIPI, QStringLiteral("DTURU"));
    comboColumn(KKBANKA, QStringLiteral("KKTURU"));
    comboColumn(TICKETTIP, QStringLiteral("TICKETTURU"));
    // activated fires only on a user pick, never on the setCurrentIndex calls in showBill and
    // fillCustomerLookup, so no m_showing check is needed; the empty first item writes 0.
    connect(DBLM, &QComboBox::activated, this, [this](int index) {
        RunReported(lcPosWindows, [&] { m_pay->SetBillValue(QStringLiteral("MUSTERIID"), DBLM->itemData(index).toInt()); });
    });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { RunReported(lcPosWindows, [this] { m_pay->FindCustomer(); }); });
    // The currency is recalculated first, then only the labels are redrawn.
    connect(SpeedButton17, &QToolButton::clicked, this, [this] {
        m_pay->RecalcCurrency();
        showCurrency();
    });
    // currentChanged passes -1 when the bar has no tabs; then no currency is set and only the
    // labels are redrawn.
    connect(TDoviz, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            m_pay->SetCurrency(TDoviz->tabText(index));
        showCurrency();
    });
    connectKeypad(Keys, KeySil, [this](QToolButton *k) { keyClick(k); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { pageChanged(index); });
    connect(FMust, &QToolButton::clicked, this, [this] { searchCustomer(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { m_pay->PrintStatement(); });
    // This is how every change m_pay makes to the bill (buttons, typing, customer search) reaches
    // the widgets.
    connect(m_pay.get(), &TRestaurantPayment::amountsChanged, this, [this] { showBill(); });
    // The balance is drawn only while the customer page (index 1) is showing; pageChanged draws it
    // when that page is entered.
    connect(m_pay.get(), &TRestaurantPayment::customerChanged, this, [this] {
        if (PageControl1->currentIndex() == 1)
            showBalance();
    });
    NavIsl->AfterRefresh = [this] { showBalance(); };
    FOdemeRest = this;
}

// Members are destroyed after this body, so m_pay and the data sets it holds still exist while the
// grids detach.
TFOdemeRest::~TFOdemeRest()
{
    // The grids let go of the data sets before these go.
    DBGH->setModel(nullptr);
    DBGrid2->setModel(nullptr);
    // A window destroyed without having been ended calls Cancel on its payment.
    if (!m_ended && m_pay)
        m_pay->Cancel();
}

// ---- Show and close ----------------------------------------------------------------------

void TFOdemeRest::FormShow()
{
    // Each hidden group hides its pay-all button, its "Bakiye" button and its amount edit
    // together.
    const TRestaurantPayment::GroupsVisible v = TRestaurantPayment::ReadGroupsVisible();
    for (QWidget *w : {static_cast<QWidget *>(BtnNakit), static_cast<QWidget *>(BtnNakit2), static_cast<QWidget *>(DBEdit1)})
        w->setVisible(v.cash);
    for (QWidget *w : {static_cast<QWidget *>(BtnKKarti), static_cast<QWidget *>(BtnKKarti2), static_cast<QWidget *>(DBEdit2)})
        w->setVisible(v.card);
    for (QWidget *w : {static_cast<QWidget *>(BtnBilet), static_cast<QWidget *>(BtnBilet2), static_cast<QWidget *>(DBEdit3)})
        w->setVisible(v.ticket);
    for (QWidget *w : {static_cast<QWidget *>(BtnKredi), static_cast<QWidget *>(BtnKredi2), static_cast<QWidget *>(DBEdit4)})
        w->setVisible(v.credit);
    // The window always opens on the payment page; m_page is reset so pageChanged does not take a
    // later switch as a return from the customer page.
    PageControl1->setCurrentIndex(0);
    m_page = 0;
    // An exception inside Start counts as false; then startRefused runs and nothing below is
    // filled.
    if (!RunReportedOr(lcPosWindows, false, [this] { return m_pay->Start(); })) {
        startRefused();
        return;
    }
    // Refilling the combos emits currentTextChanged; with m_showing raised those handlers do not
    // write into the bill.
    m_showing = true;
    auto fill = [](QComboBox *combo, const QStringList &items) {
        combo->clear();
        combo->addItems(items);
    };
    fill(KKBANKA, m_pay->Banks);
    fill(DTIPI, m_pay->CurrencyTypes);
    fill(TICKETTIP, m_pay->TicketTypes);
    TDoviz->setCurrentIndex(0);
    m_showing = false;
    // The grids, navigators and pick lists are bound only when the customer page is open; a
    // FindField result below 0 means the column is absent, and that column gets no pick list.
    if (m_pay->CustomerPageOpen()) {
        DBGH->SetDataSet(m_pay->tMust, {{QStringLiteral("KODU"), QStringLiteral("Kodu")},
                                        {QStringLiteral("UNVAN"), QStringLiteral("Adı Soyadı")},
                                        {QStringLiteral("TUR"), QStringLiteral("Tur")},
                                        {QStringLiteral("HLIMITI"), QStringLiteral("H. Limiti")},
                                        {QStringLiteral("INDORAN"), QStringLiteral("İnd %")},
                                        {QStringLiteral("TEL"), QStringLiteral("Tel")},
                                        {QStringLiteral("EMAIL"), QString()},
                                        {QStringLiteral("NOTE"), QStringLiteral("Not")},
                                        {QStringLiteral("ADRES1"), QStringLiteral("Adres I")},
                                        {QStringLiteral("ADRES2"), QStringLiteral("Adres II")},
                                        {QStringLiteral("VD"), QString()},
                                        {QStringLiteral("VDNO"), QString()},
                                        {QStringLiteral("GRUBU"), QString()}});
        DBGrid2->SetDataSet(m_pay->tMustIsl, {{QStringLiteral("TARIH"), QStringLiteral("Tarih")},
                                              {QStringLiteral("DEPT"), QStringLiteral("Departman")},
                                              {QStringLiteral("ACOUNTER"), QStringLiteral("Adisyon ID")},
                                              {QStringLiteral("OSEKLI"), QStringLiteral("Ödeme Şekli")},
                                              {QStringLiteral("ENO"), QStringLiteral("Evrak No")},
                                              {QStringLiteral("BORC"), QStringLiteral("Borcu")},
                                              {QStringLiteral("ALACAK"), QStringLiteral("Ödemesi")},
                                              {QStringLiteral("YETKILI"), QString()}});
        NavMust->SetDataSet(m_pay->tMust, DBGH);
        NavIsl->SetDataSet(m_pay->tMustIsl, DBGrid2);
        const int type = m_pay->tMust->FindField(QStringLiteral("TUR"));
        // The delegate is parented to the grid, which therefore deletes it.
        if (type >= 0)
            DBGH->setItemDelegateForColumn(type, new TPickListDelegate({QStringLiteral("SATIS"), QStringLiteral("PERSONEL"),
                                                                        QStringLiteral("ODENMEZ"), QStringLiteral("IKRAM"),
                                                                        QStringLiteral("ZAYII")},
                                                                       DBGH));
        const int how = m_pay->tMustIsl->FindField(QStringLiteral("OSEKLI"));
        if (how >= 0)
            DBGrid2->setItemDelegateForColumn(how, new TPickListDelegate({QStringLiteral("ADISYON"), QStringLiteral("NAKIT"),
                                                                          QStringLiteral("KK"), QStringLiteral("TICKET")},
                                                                         DBGrid2));
    }
    // Lookup before bill, so showBill can select the bill's customer among items already present.
    fillCustomerLookup();
    showBill();
    // Focus goes to the cash box only when the saved setting left the cash group visible.
    if (DBEdit1->isVisible())
        DBEdit1->setFocus();
}

void TFOdemeRest::FormClose()
{
    m_pay->CloseCustomerPage();
}

bool TFOdemeRest::paymentSettled() const
{
    return m_pay->Settled();
}

void TFOdemeRest::cancelPayment()
{
    m_pay->Cancel();
}

// ---- Showing the bill ------------------------------------------------------------------------

void TFOdemeRest::showBill()
{
    // Without a bill row nothing is redrawn and the widgets keep their previous text.
    const TDDSet &b = m_pay->Bill();
    if (!b.Active() || b.IsEmpty())
        return;
    m_showing = true;
    // The edit being typed into is skipped by the helpers below, so a redraw caused by its own
    // change does not reformat or replace the partial text under the cursor.
    QWidget *focused = m_typing;
    auto number = [&](QLineEdit *e, const QString &column) {
        if (e != focused)
            e->setText(b.IsNull(column) ? QString() : AmountText(b.AsFloat(column)));
    };
    auto text = [&](QLineEdit *e, const QString &column) {
        if (e != focused)
            e->setText(b.AsString(column));
    };
    // The read-only total is always rewritten, and with MoneyText rather than AmountText.
    DBEdit8->setText(MoneyText(b.AsFloat(QStringLiteral("TOPLAM"))));
    number(DBEdit1, QStringLiteral("ONAKIT"));
    number(DBEdit2, QStringLiteral("OKK"));
    number(DBEdit3, QStringLiteral("OTICKET"));
    number(DBEdit4, QStringLiteral("OACIK"));
    number(DTUTAR, QStringLiteral("DOVIZTOPLAM"));
    number(DBEdit7, QStringLiteral("DOVIZKURU"));
    number(DBEdit9, QStringLiteral("OTICKET2"));
    text(DBEdit5, QStringLiteral("ADISYONNO"));
    text(DBEdit6, QStringLiteral("ODERNO"));
    // A combo is set only when its text differs from the bill's, so an unchanged value emits no
    // change signal.
    auto combo = [&](QComboBox *c, const QString &column) {
        if (c->currentText() != b.AsString(column))
            c->setCurrentText(b.AsString(column));
    };
    combo(DTIPI, QStringLiteral("DTURU"));
    combo(KKBANKA, QStringLiteral("KKTURU"));
    combo(TICKETTIP, QStringLiteral("TICKETTURU"));
    // A customer missing from the list gives findData -1; qMax turns that into index 0, the empty
    // item.
    DBLM->setCurrentIndex(qMax(0, DBLM->findData(b.AsInteger(QStringLiteral("MUSTERIID")))));
    LFISCOUNTER->setText(b.AsString(QStringLiteral("FISCOUNTER")));
    // isVisibleTo asks whether the cash box would be visible within this window, which also holds
    // before the window is on screen; the currency selectors need that and m_pay's consent.
    const bool cash = DBEdit1->isVisibleTo(this) && m_pay->CurrencySelectorsVisible();
    LDOVIZ->setVisible(cash);
    DTIPI->setVisible(cash);
    DTUTAR->setVisible(cash);
    const bool card = m_pay->CardBankVisible();
    LKKBANKA->setVisible(card);
    KKBANKA->setVisible(card);
    const bool ticket = m_pay->TicketTypeVisible();
    LTICKETTIP->setVisible(ticket);
    TICKETTIP->setVisible(ticket);
    m_showing = false;
    // Called after m_showing is lowered; it only sets label texts.
    showCurrency();
}

void TFOdemeRest::showCurrency()
{
    const TRestaurantPayment::CurrencyDisplay &d = m_pay->Display();
    // The same unit text goes to all five unit labels.
    for (QLabel *l : std::as_const(UnitLabels))
        l->setText(d.unit);
    LToplam->setText(d.total);
    LNakit->setText(d.cash);
    LKK->setText(d.card);
    LTicket->setText(d.ticket);
    LKredi->setText(d.credit);
}

// ---- Typing and keys ---------------------------------------------------------------------------

void TFOdemeRest::amountEdited(QLineEdit *edit)
{
    if (m_showing)
        return;
    // Each edit's dataField property names the bill column it stands for.
    const QString column = edit->property("dataField").toString();
    // Through the TypingIn guard m_typing names this edit, which showBill then leaves untouched.
    const TypingIn typing(m_typing, edit);
    // The bill and order numbers are stored as typed text, without parsing.
    if (edit == DBEdit5 || edit == DBEdit6) {
        RunReported(lcPosWindows, [&] { m_pay->SetBillValue(column, edit->text()); });
        return;
    }
    double value = 0;
    if (!TRestaurantPayment::ParseAmount(edit->text(), value))
        return;   // not a number yet ("-", "1,2,"): the bill keeps its value
    // The four payment parts go through SetAmount; any other column (DOVIZTOPLAM, DOVIZKURU,
    // OTICKET2) is written as a plain bill value. A parsed 12.5 in DBEdit2 (OKK) becomes
    // SetAmount(Card, 12.5).
    static const QHash<QString, Part> parts = {{QStringLiteral("ONAKIT"), Part::Cash},
                                               {QStringLiteral("OKK"), Part::Card},
                                               {QStringLiteral("OTICKET"), Part::Ticket},
                                               {QStringLiteral("OACIK"), Part::Credit}};
    auto it = parts.constFind(column);
    if (it == parts.constEnd()) {
        RunReported(lcPosWindows, [&] { m_pay->SetBillValue(column, value); });
        return;
    }
    // If SetAmount raises SqlError, the message is shown and the edit is reset to the amount the
    // payment keeps for that part.
    try {
        m_pay->SetAmount(it.value(), value);
    } catch (const SqlError &e) {
        ShowError(e.message());
        m_showing = true;
        edit->setText(AmountText(m_pay->Amount(it.value())));
        m_showing = false;
    }
}

// The keypad writes with setText, which emits no textEdited, so the typed text reaches the bill
// only through the direct amountEdited call below, and only for the nine bill edits.
void TFOdemeRest::keyClick(QToolButton *key)
{
    QLineEdit *edit = typeKey(key, KeySil, false);
    if (!edit)
        return;
    for (QLineEdit *e : {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DTUTAR, DBEdit7, DBEdit9, DBEdit5, DBEdit6})
        if (e == edit)
            amountEdited(e);
}

// ---- Buttons -------------------------------------------------------------------------------------

void TFOdemeRest::BtnOkClick()
{
    // Payment is taken only from the payment page.
    if (PageControl1->currentIndex() != 0)
        return;
    // Closed ends with Accepted (1), ClosedElsewhere with Rejected (2); Waiting and Refused keep
    // the window open and redraw the bill.
    switch (m_pay->TakePayment()) {
    case TRestaurantPayment::PayResult::Closed:
        endAfterPayment(QDialog::Accepted);
        break;
    case TRestaurantPayment::PayResult::ClosedElsewhere:
        endAfterPayment(QDialog::Rejected);
        break;
    case TRestaurantPayment::PayResult::Waiting:
    case TRestaurantPayment::PayResult::Refused:
        showBill();
        break;
    }
}

// ---- Customer page ---------------------------------------------------------------------------------

void TFOdemeRest::fillCustomerLookup()
{
    // The first item is empty with data 0, meaning no customer; each choice adds its name as text
    // and its id as data.
    m_showing = true;
    DBLM->clear();
    DBLM->addItem(QString(), 0);
    for (const auto &c : m_pay->CustomerChoices())
        DBLM->addItem(c.second, c.first);
    const TDDSet &b = m_pay->Bill();
    if (b.Active() && !b.IsEmpty())
        DBLM->setCurrentIndex(qMax(0, DBLM->findData(b.AsInteger(QStringLiteral("MUSTERIID")))));
    m_showing = false;
}

void TFOdemeRest::showBalance()
{
    PBakiye->setText(m_pay->BalanceText());
}

void TFOdemeRest::pageChanged(int index)
{
    // Only a return from the customer page to the payment page reloads the lookup and the bill, so
    // the lookup lists the customers as they are now.
    if (m_page == 1 && index == 0) {
        m_pay->ReturnToPaymentPage();
        fillCustomerLookup();
        showBill();
    }
    if (index == 1)
        showBalance();
    // currentChanged gives only the new index, so the previous page is kept here for the next
    // call.
    m_page = index;
}

void TFOdemeRest::searchCustomer()
{
    // The grid follows the data set only when the search reports success.
    if (m_pay->SearchCustomer(EKodu->text(), EAdi->text()))
        DBGH->FollowDataSet();
}

bool TFOdemeRest::FormKeyDown(QKeyEvent *event)
{
    // Enter in either search box runs the search and is consumed; every other key goes to the base
    // form's handling.
    if (IsEnterKey(event) && (focusWidget() == EKodu || focusWidget() == EAdi)) {
        searchCustomer();
        return true;
    }
    return TPaymentForm::FormKeyDown(event);
}

int ShowRestaurantPayment(TBillPrinting &printing)
{
    return ShowFormModal(TFOdemeRest::staticMetaObject,
                         [&printing](QWidget *parent) -> QDialog * { return new TFOdemeRest(printing, parent); },
                         VariableOf(FOdemeRest), 0);
}
