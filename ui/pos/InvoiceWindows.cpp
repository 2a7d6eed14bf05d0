/*
 * Implements the invoice-card and language windows used while a bill prints, and the TBillOutputs
 * that opens them. TFFBilgi copies the open bill (FDM->tAdisyon) into its edits and totals in
 * showBill. StoreEdits writes changed edits back through FDM->ChangeBill before any action that
 * links a card, fills from one, writes a card, splits the bill or closes the window; those actions
 * then show the bill again. TFAdsDilSec keeps its five radio buttons in a button group whose ids
 * are the choice. The free functions open both windows modally for TWindowBillOutputs.
 */
#include "ui/pos/InvoiceWindows.h"

#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "pos/BillPrinting.h"
#include "ui/forms/FormLauncher.h"
#include "pos/InvoiceCard.h"
#include "core/session/Messages.h"
#include "core/sql/SqlError.h"
#include "pos/TFDM.h"
#include "ui/pos/TFMustC.h"
#include "core/session/TFSDM.h"
#include "ui_TFAdsDilSec.h"
#include "ui_TFFBilgi.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

QPointer<TFFBilgi> FFBilgi;
QPointer<TFAdsDilSec> FAdsDilSec;
// Null until set; "Karttan Oku" does nothing while it is null or returns null.
std::function<const TDDSet *()> TFFBilgi::CurrentCustomer;

namespace {

bool BillOpen()
{
    // A bill counts as open only with a module, an active bill set and at least one row.
    return FDM && FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty();
}

QString Money(const TDDSet &b, const char *field)
{
    // Two decimals in Turkish form: 1234.5 becomes "1.234,50".
    return QLocale(QLocale::Turkish).toString(b.AsFloat(QLatin1String(field)), 'f', 2);
}

}  // namespace

// ---- "Fatura Bilgisi" -----------------------------------------------------------------------------

TFFBilgi::TFFBilgi(QWidget *parent) : TPosForm(parent), m_ui(std::make_unique<Ui::TFFBilgi>())
{
    m_ui->setupUi(this);
    EKodu = m_ui->EKodu;
    EUnvan = m_ui->EUnvan;
    EAdres1 = m_ui->EAdres1;
    EAdres2 = m_ui->EAdres2;
    EVD = m_ui->EVD;
    EVDNo = m_ui->EVDNo;
    EFatNo = m_ui->EFatNo;
    CBMusteri = m_ui->CBMusteri;
    SpeedButton1 = m_ui->SpeedButton1;
    SpeedButton3 = m_ui->SpeedButton3;
    Guncelle = m_ui->Guncelle;
    SpeedButton2 = m_ui->SpeedButton2;
    BtnPost = m_ui->BtnPost;
    BtnVazgec = m_ui->BtnVazgec;
    BitBtn1 = m_ui->BitBtn1;
    connect(SpeedButton1, &QAbstractButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton3, &QAbstractButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(Guncelle, &QAbstractButton::clicked, this, [this] { GuncelleClick(); });
    connect(SpeedButton2, &QAbstractButton::clicked, this, [this] { SpeedButton2Click(); });
    // "Kaydet" and "&Tamam" close with 1 only after the edits are stored; a refusal leaves the
    // window open.
    auto ok = [this] {
        if (StoreEdits())
            done(1);
    };
    connect(BtnPost, &QAbstractButton::clicked, this, ok);
    connect(BtnVazgec, &QAbstractButton::clicked, this, ok);
    // Closes with 2 without storing anything typed.
    connect(BitBtn1, &QAbstractButton::clicked, this, [this] { done(2); });
    connect(CBMusteri, &QComboBox::activated, this, [this](int index) {
        // The blank first entry carries id 0 and is ignored. Typed edits are stored before the
        // link so they reach the bill first.
        const int id = CBMusteri->itemData(index).toInt();
        if (id != 0 && FDM && StoreEdits() && invoicecard::LinkCustomer(*FDM, id))
            showBill();
    });
}

TFFBilgi::~TFFBilgi() = default;

void TFFBilgi::FormShow()
{
    // Translation runs only under a session language other than Turkish. Only labels whose object
    // name starts with 'L' are translated, and only buttons whose text is longer than one
    // character.
    if (!CoreValues.SessionLanguage.isEmpty() && CoreValues.SessionLanguage != QLatin1String("TURKISH")) {
        setWindowTitle(Translate(windowTitle()));
        for (QLabel *l : findChildren<QLabel *>())
            if (!l->text().isEmpty() && l->objectName().startsWith(QLatin1Char('L')))
                l->setText(Translate(l->text()));
        for (QAbstractButton *b : findChildren<QAbstractButton *>())
            if (b->text().size() > 1)
                b->setText(Translate(b->text()));
        // These two texts are set after the loops, so they replace what the loops gave them.
        m_ui->LDTOPLAM->setText(Translate(QStringLiteral("Diğer Bedel")));
        BtnVazgec->setText(Translate(QStringLiteral("&Tamam")));
    }
    // The list is filled before showBill, so findData can find the bill's customer.
    fillCustomers();
    showBill();
    EKodu->setFocus();
}

void TFFBilgi::fillCustomers()
{
    CBMusteri->clear();
    // The blank entry holds data 0; showBill falls back to it when the bill's customer is not
    // listed.
    CBMusteri->addItem(QString(), 0);
    TDDSet *c = nullptr;
    // The data set is made also when it finds no row: it is ours either way.
    const bool found = OpenNewQuery(c, QStringLiteral("SELECT MUSTERIID,KODU,UNVAN FROM MUSTERI WHERE IPTAL=0 ORDER BY UNVAN"));
    // The owner deletes the set whether or not a row was found.
    std::unique_ptr<TDDSet> owner(c);
    if (!found)
        return;
    for (c->First(); !c->Eof(); c->Next())
        CBMusteri->addItem(c->AsString(QStringLiteral("KODU")) + QStringLiteral(" - ") + c->AsString(QStringLiteral("UNVAN")),
                           c->AsInteger(QStringLiteral("MUSTERIID")));
}

void TFFBilgi::showBill()
{
    if (!BillOpen())
        return;
    const TDDSet &b = *FDM->tAdisyon;
    EKodu->setText(b.AsString(QStringLiteral("MUSTERIKODU")));
    EUnvan->setText(b.AsString(QStringLiteral("FUNVANI")));
    EAdres1->setText(b.AsString(QStringLiteral("FADRESI1")));
    EAdres2->setText(b.AsString(QStringLiteral("FADRESI2")));
    EVD->setText(b.AsString(QStringLiteral("FVD")));
    EVDNo->setText(b.AsString(QStringLiteral("FVDNO")));
    EFatNo->setText(b.AsString(QStringLiteral("ODERNO")));
    const int at = CBMusteri->findData(b.AsInteger(QStringLiteral("MUSTERIID")));
    CBMusteri->setCurrentIndex(at < 0 ? 0 : at);
    m_ui->DYTOPLAM->setText(Money(b, "YTOPLAM"));
    m_ui->DITOPLAM->setText(Money(b, "ITOPLAM"));
    m_ui->DDTOPLAM->setText(Money(b, "DTOPLAM"));
    m_ui->DFTOPLAM->setText(Money(b, "TOPLAM"));
    m_ui->DYKDV->setText(Money(b, "YKDV"));
    m_ui->DIKDV->setText(Money(b, "IKDV"));
    m_ui->DDKDV->setText(Money(b, "DKDV"));
    m_ui->DMATRAH->setText(Money(b, "MATRAH"));
    m_ui->DKDV->setText(Money(b, "KDV"));
}

bool TFFBilgi::StoreEdits()
{
    if (!BillOpen())
        return false;
    TDDSet &b = *FDM->tAdisyon;
    const QList<QPair<QString, QLineEdit *>> fields = {
        {QStringLiteral("MUSTERIKODU"), EKodu}, {QStringLiteral("FUNVANI"), EUnvan}, {QStringLiteral("FADRESI1"), EAdres1},
        {QStringLiteral("FADRESI2"), EAdres2},  {QStringLiteral("FVD"), EVD},        {QStringLiteral("FVDNO"), EVDNo},
        {QStringLiteral("ODERNO"), EFatNo}};
    // When all seven fields match the bill, it returns true without entering ChangeBill.
    bool same = true;
    for (const auto &f : fields)
        same = same && b.AsString(f.first) == f.second->text();
    if (same)
        return true;
    // The lambda throws AbortOperation when Edit or Post fails, and sets only the fields that
    // differ; ChangeBill's result is returned.
    return FDM->ChangeBill([&] {
        // Edit is called only from browse state; a set already being edited is written as it
        // stands.
        if (b.GetState() == TDDSet::dsBrowse && !b.Edit())
            throw AbortOperation();
        for (const auto &f : fields)
            if (b.AsString(f.first) != f.second->text())
                b.SetValue(f.first, f.second->text());
        if (!b.Post())
            throw AbortOperation();
    });
}

void TFFBilgi::SpeedButton1Click()
{
    const TDDSet *customer = CurrentCustomer ? CurrentCustomer() : nullptr;
    if (!customer || !FDM)
        return;
    if (invoicecard::FillFromCustomer(*FDM, *customer))
        showBill();
}

void TFFBilgi::SpeedButton3Click()
{
    // The card list as a selection of the active cards; the chosen card's
    // key links the bill, and the link fills the invoice fields.
    if (!FDM || !StoreEdits())
        return;
    // Only a chosen card goes on; SelectionKey is read after the selection window has closed.
    if (ShowSelectForm(FMustC, QStringLiteral("IPTAL=0")) != mrChosen)
        return;
    const int id = SelectionKey.toInt();
    if (id != 0 && invoicecard::LinkCustomer(*FDM, id))
        showBill();
}

void TFFBilgi::GuncelleClick()
{
    if (!FDM || !StoreEdits())
        return;
    // The customer list is refilled only when the write reports true, so a newly added card shows
    // up. The bill is shown again either way.
    if (RunReportedOr(lcPosWindows, false, [] { return invoicecard::WriteCustomerCard(*FDM); }))
        fillCustomers();
    showBill();
}

void TFFBilgi::SpeedButton2Click()
{
    if (!FDM || !StoreEdits())
        return;
    // A successful split closes with 2, the same code as "&Vazgeç"; a failed one shows the bill
    // again.
    if (invoicecard::SplitBill(*FDM))
        done(2);
    else
        showBill();
}

// ---- "Dil Seçimi" -----------------------------------------------------------------------------------

TFAdsDilSec::TFAdsDilSec(QWidget *parent) : TPosForm(parent), m_ui(std::make_unique<Ui::TFAdsDilSec>())
{
    m_ui->setupUi(this);
    // The ids are 0 to 4 in button order. The first button starts checked so that a choice always
    // exists.
    RGDil = {m_ui->Dil1, m_ui->Dil2, m_ui->Dil3, m_ui->Dil4, m_ui->Dil5};
    m_group = new QButtonGroup(this);
    for (int i = 0; i < RGDil.size(); ++i)
        m_group->addButton(RGDil.at(i), i);
    RGDil.first()->setChecked(true);
    BitBtn2 = m_ui->BitBtn2;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2->setDefault(true);
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] { done(1); });
    connect(BitBtn1, &QAbstractButton::clicked, this, [this] { done(2); });
}

TFAdsDilSec::~TFAdsDilSec() = default;

void TFAdsDilSec::FormShow()
{
    const QStringList captions = invoicecard::LanguageCaptions();
    // Captions go up to the shorter of the two lists; other buttons keep their designer text.
    for (int i = 0; i < RGDil.size() && i < captions.size(); ++i)
        RGDil.at(i)->setText(captions.at(i));
}

int TFAdsDilSec::Choice() const
{
    // With no button checked, checkedId is -1, and this gives 0.
    return qMax(0, m_group->checkedId());
}

// ---- Openers -----------------------------------------------------------------------------------------

int ShowInvoiceCard()
{
    return ShowFormModal(FFBilgi, 0);
}

int ChooseBillLanguage()
{
    // Stays -1 unless the window closed with 1.
    int choice = -1;
    // The choice is read before the window is freed.
    QPointer<TFAdsDilSec> &w = FAdsDilSec;
    // A new window is made for each call and deleted after exec; deleting it also nulls the
    // FAdsDilSec pointer.
    auto *form = new TFAdsDilSec(MainForm());
    w = form;
    const int result = form->exec();
    if (result == 1)
        choice = form->Choice();
    delete form;
    return choice;
}

int TWindowBillOutputs::ChooseLanguage()
{
    return ChooseBillLanguage();
}

int TWindowBillOutputs::InvoiceCard()
{
    return ShowInvoiceCard();
}

TBillOutputs &WindowBillOutputs()
{
    // One instance for the program, made on first use.
    static TWindowBillOutputs outputs;
    return outputs;
}
