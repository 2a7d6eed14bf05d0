/*
 * Three discount windows and their openers: a list editor of the discount rule table, a touch
 * window that applies a POS-manual rule with a typed reason, and a member search that hands the
 * chosen member on. The windows handle only the screen side. Rule defaults, pick lists, the reason
 * check, applying or removing a rule, the member condition and the transfer are done by
 * discountchoice, which the handlers call with the current record's values. Each window is kept in
 * a QPointer global that its opener passes to the form launcher. The chooser and the search both
 * type into their edits from on-screen key grids built by MakeKeys.
 */
#include "ui/pos/DiscountWindows.h"

#include "core/base/Clock.h"
#include "pos/DiscountChoice.h"
#include "ui/forms/FormLauncher.h"
#include "core/session/Messages.h"
#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "core/sql/SqlError.h"
#include "pos/TFDM.h"
#include "core/session/DbAccess.h"
#include "core/session/TFSDM.h"
#include "ui_TFINDTANIM.h"
#include "ui_TFIndSec.h"
#include "ui_TFIndSor.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// QPointer globals turn null when their window is destroyed, so the openers can tell whether one
// still exists.
QPointer<TFINDTANIM> FINDTANIM;
QPointer<TFIndSec> FIndSec;
QPointer<TFIndSor> FIndSor;

namespace {

// Keys into a grid, `columns` a row; each appends its caption to the edit.
QList<QToolButton *> MakeKeys(QWidget *host, const QStringList &captions, int columns, QLineEdit *edit, QSize size)
{
    // An existing grid layout on the host is reused; otherwise a new grid layout is made.
    auto *grid = qobject_cast<QGridLayout *>(host->layout());
    if (!grid) {
        grid = new QGridLayout(host);
        grid->setSpacing(3);
        grid->setContentsMargins(0, 0, 0, 0);
    }
    // Keys of a finger's size: the touch style's wide padding would make a
    // row of fifteen wider than a small screen.
    host->setStyleSheet(QStringLiteral("QToolButton { min-width: 40px; padding: 2px 2px; }"));
    QList<QToolButton *> keys;
    for (int i = 0; i < captions.size(); ++i) {
        auto *k = new QToolButton(host);
        // Keys are named Key1, Key2 and so on in caption order.
        k->setObjectName(QStringLiteral("Key") + QString::number(i + 1));
        k->setText(captions.at(i));
        k->setMinimumSize(size);
        k->setFocusPolicy(Qt::NoFocus);
        QFont f = k->font();
        f.setPointSize(14);
        f.setBold(true);
        k->setFont(f);
        // For example, with 10 columns the twelfth caption (i = 11) goes to row 1, column 1.
        grid->addWidget(k, i / columns, i % columns);
        // QLineEdit::insert puts the caption at the cursor and replaces any selection.
        QObject::connect(k, &QAbstractButton::clicked, edit, [edit, k] { edit->insert(k->text()); });
        keys << k;
    }
    return keys;
}

const QStringList &Letters()
{
    // Thirty letters, so the member search's 15 keys a row give two full rows.
    static const QStringList letters = {
        QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("Ç"), QStringLiteral("D"), QStringLiteral("E"),
        QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H"), QStringLiteral("I"), QStringLiteral("İ"), QStringLiteral("J"),
        QStringLiteral("K"), QStringLiteral("L"), QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("O"), QStringLiteral("Ö"),
        QStringLiteral("P"), QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("Ş"), QStringLiteral("T"), QStringLiteral("U"),
        QStringLiteral("Ü"), QStringLiteral("V"), QStringLiteral("W"), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")};
    return letters;
}

}  // namespace

// ---- "Indirim Tablosu" ------------------------------------------------------------------------------

TFINDTANIM::TFINDTANIM(QWidget *parent) : TFStdAdo(parent), m_ui(std::make_unique<Ui::TFINDTANIM>())
{
    setObjectName(QStringLiteral("FINDTANIM"));
    setWindowTitle(QStringLiteral("Indirim Tablosu"));
    resize(1100, 700);
    tDBG->eTableName = QStringLiteral("INDTANIM");
    tDBG->eOrder = QStringLiteral("ONCELIGI,INDID");
    // The times are entered through an HH:MM mask.
    SetColumns({{QStringLiteral("INDID"), QStringLiteral("No"), 50, QString(), std::nullopt},
                {QStringLiteral("INDADI"), QStringLiteral("İndirim Adı"), 200, QString(), std::nullopt},
                {QStringLiteral("INDORAN"), QStringLiteral("Oran"), 70, QString(), std::nullopt},
                {QStringLiteral("ONCELIGI"), QStringLiteral("Öncelik"), 70, QString(), std::nullopt},
                {QStringLiteral("BASTARIH"), QStringLiteral("Başlangıç"), 100, QString(), std::nullopt},
                {QStringLiteral("SONTARIH"), QStringLiteral("Bitiş"), 100, QString(), std::nullopt},
                {QStringLiteral("SAAT1"), QStringLiteral("Saat 1"), 60, QStringLiteral("HH:MM"), std::nullopt},
                {QStringLiteral("SAAT2"), QStringLiteral("Saat 2"), 60, QStringLiteral("HH:MM"), std::nullopt},
                {QStringLiteral("URUNGRUBU"), QStringLiteral("Gelir Grubu"), 120, QString(), std::nullopt},
                {QStringLiteral("DEPART"), QStringLiteral("Departmanlar"), 120, QString(), std::nullopt},
                {QStringLiteral("POSIND"), QStringLiteral("POS Manuel"), 90, QString(), std::nullopt}});
    // The record page of the rule's fields and the pick-list buttons.
    auto *page = new QWidget(Panel3);
    m_ui->setupUi(page);
    AddRecordPage(page);
    // A pick list whose button is not found on the page is not wired.
    for (const discountchoice::PickList &l : discountchoice::PickLists())
        if (QPushButton *b = PickButton(l.button))
            connect(b, &QAbstractButton::clicked, this, [this, name = l.button] { PickClick(name); });
    tDBG->OnNewRecord = [this](TDDSet &ds) { tDBGNewRecord(ds); };
}

TFINDTANIM::~TFINDTANIM() = default;

QPushButton *TFINDTANIM::PickButton(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

void TFINDTANIM::tDBGNewRecord(TDDSet &ds)
{
    // New rules take their dates from the program date, or from today's clock when that is not
    // valid.
    discountchoice::NewRuleDefaults(ds, ProgramDate().isValid() ? ProgramDate() : zclock::Today());
}

void TFINDTANIM::PickClick(const QString &name)
{
    const discountchoice::PickList *list = discountchoice::FindPickList(name);
    TDDSet *ds = List();
    if (!list || !ds || !ds->Active())
        return;
    // A record that cannot be edited leaves the page as it is; a refusal refreshes it.
    const auto pick = [&] {
        // In browse state the record must exist and accept an edit; a record already in insert or
        // edit takes the value as it is.
        if (ds->GetState() == TDDSet::dsBrowse) {
            if (ds->IsEmpty() || !ds->Edit())
                return false;
        }
        // The pick starts from the column's current text; no result leaves the value unchanged.
        const std::optional<QString> text = discountchoice::Pick(dbaccess::Require(ds->Connection()), *list, ds->AsString(list->column));
        if (text)
            ds->SetValue(list->column, *text);
        return true;
    };
    // The record page is redrawn only when this call returns true.
    if (!RunReportedOr(lcPosWindows, true, pick))
        return;
    RefreshRecordPage();
}

// ---- "İndirim Tanımları" -------------------------------------------------------------------------

QStringList TFIndSec::KeyCaptions()
{
    // 30 letters and 10 digits make 40 keys, four rows of 10 in this window.
    QStringList keys = Letters();
    for (int d = 0; d <= 9; ++d)
        keys << QString::number(d);
    return keys;
}

TFIndSec::TFIndSec(QWidget *parent) : TFSimple(parent), m_ui(std::make_unique<Ui::TFIndSec>())
{
    SetupContent(*m_ui);
    DBCtrlGrid1 = m_ui->DBCtrlGrid1;
    ESebep = m_ui->ESebep;
    KeySil = m_ui->KeySil;
    BtnSec = m_ui->BtnSec;
    BitBtn2 = m_ui->BitBtn2;
    BitBtn1 = m_ui->BitBtn1;
    // The window's own three buttons take the place of the base bar.
    Panel1->hide();
    // Only rules with POSIND nonzero are listed, ordered by name.
    TINDTANIM = new TDDSet(FSDM->DB, this);
    TINDTANIM->eTableName = QStringLiteral("INDTANIM");
    TINDTANIM->eFilter = QStringLiteral("POSIND<>0");
    TINDTANIM->eOrder = QStringLiteral("INDADI");
    DBCtrlGrid1->SetDataSet(TINDTANIM, QStringLiteral("INDADI"), 3, QSize(220, 56));
    Keys = MakeKeys(m_ui->Klavye, KeyCaptions(), 10, ESebep, QSize(56, 52));
    KeySil->setFocusPolicy(Qt::NoFocus);
    // The delete key removes the last character; on an empty edit chop does nothing.
    connect(KeySil, &QAbstractButton::clicked, this, [this] {
        QString t = ESebep->text();
        t.chop(1);
        ESebep->setText(t);
    });
    connect(BtnSec, &QAbstractButton::clicked, this, [this] { BtnSecClick(); });
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] { BitBtn2Click(); });
    // This button closes with 2, while a chosen rule closes with 1.
    connect(BitBtn1, &QAbstractButton::clicked, this, [this] { done(2); });
}

TFIndSec::~TFIndSec() = default;

void TFIndSec::FormShow()
{
    TFSimple::FormShow();
    QString err;
    if (!TINDTANIM->Open(&err)) {
        // A table of before: its missing columns, then the list.
        RunReported(lcPosWindows, [&] { TINDTANIM->AddMissingColumns(); });
        // The second open is skipped when the set is already active, and an error is shown only if
        // it fails again.
        if (!TINDTANIM->Active() && !TINDTANIM->Open(&err))
            ShowError(err);
    }
    ESebep->setFocus();
}

void TFIndSec::FormClose()
{
    TFSimple::FormClose();
    // Closing the set on close makes the next show reopen it and read the rules again.
    TINDTANIM->Close();
}

void TFIndSec::BtnSecClick()
{
    if (!FDM)
        return;
    // The reason is checked before the rule; a refused reason shows the message and puts focus
    // back on the edit.
    if (!discountchoice::ReasonAccepted(ESebep->text())) {
        FDM->ShowMessageDialog(discountchoice::ReasonTooShortText(), false, 20, discountchoice::kMaroon);
        ESebep->setFocus();
        return;
    }
    const bool rule = TINDTANIM->Active() && !TINDTANIM->IsEmpty();
    const int id = rule ? TINDTANIM->AsInteger(QStringLiteral("INDID")) : 0;
    const QString name = rule ? TINDTANIM->AsString(QStringLiteral("INDADI")) : QString();
    // With no open set or no rules there is nothing to apply, and a message says so.
    if (!rule) {
        FDM->ShowMessageDialog(discountchoice::NoRuleText(), false, 20, discountchoice::kMaroon);
        return;
    }
    // The window closes with 1 only when ChooseRule reports success.
    if (discountchoice::ChooseRule(*FDM, id, name, ESebep->text()))
        done(1);
}

void TFIndSec::BitBtn2Click()
{
    if (FDM)
        discountchoice::RemoveRule(*FDM);
}

// ---- "Ind Sor" ------------------------------------------------------------------------------------

TFIndSor::TFIndSor(QWidget *parent) : TFStdAdo(parent), m_ui(std::make_unique<Ui::TFIndSor>())
{
    setObjectName(QStringLiteral("FIndSor"));
    setWindowTitle(QStringLiteral("Ind Sor"));
    resize(1000, 720);
    tDBG->eTableName = QStringLiteral("MISAFIR");
    tDBG->eOrder = QStringLiteral("ADI");
    SetColumns({{QStringLiteral("ADI"), QStringLiteral("Adı"), 260, QString(), std::nullopt},
                {QStringLiteral("KARTNO"), QStringLiteral("Kart No"), 140, QString(), std::nullopt},
                {QStringLiteral("INDORAN"), QStringLiteral("İndirim Oranı"), 100, QString(), std::nullopt},
                {QStringLiteral("GRUBU"), QStringLiteral("Grubu"), 100, QString(), std::nullopt},
                {QStringLiteral("MID"), QStringLiteral("No"), 70, QString(), std::nullopt}});
    auto *panel = new QWidget(TSG);
    m_ui->setupUi(panel);
    // The search panel joins TSG's layout only when TSG has one.
    if (TSG && TSG->layout())
        TSG->layout()->addWidget(panel);
    EKart = m_ui->EKart;
    BitBtn2 = m_ui->BitBtn2;
    // The letter keys and the clear keys are wired only when the base window provides EAra.
    if (EAra) {
        Keys = MakeKeys(m_ui->Klavye, Letters(), 15, EAra, QSize(52, 48));
        SilKeys = {m_ui->KeySil1, m_ui->KeySil2};
        for (QToolButton *k : std::as_const(SilKeys)) {
            k->setFocusPolicy(Qt::NoFocus);
            // Both delete keys clear the whole name edit.
            connect(k, &QAbstractButton::clicked, EAra, &QLineEdit::clear);
        }
        connect(EAra, &QLineEdit::returnPressed, this, [this] { UyeSor(); });
    }
    // A key in the card edit empties the name first.
    connect(EKart, &QLineEdit::textEdited, this, [this] {
        // After a key in the card edit, the search gets an empty name.
        if (EAra && !EAra->text().isEmpty())
            EAra->clear();
    });
    connect(EKart, &QLineEdit::returnPressed, this, [this] { UyeSor(); });
    if (BBul)
        connect(BBul, &QAbstractButton::clicked, this, [this] { UyeSor(); });
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] { BitBtn2Click(); });
}

TFIndSor::~TFIndSor() = default;

void TFIndSor::FormShow()
{
    // An empty list until a search.
    tDBG->eFilter = QStringLiteral(" 1=0 ");
    // The previous search's values are dropped together with its condition.
    tDBG->Parameters.clear();
    TFStdAdo::FormShow();
    if (BBul)
        BBul->setText(QStringLiteral("Uye Sor"));
}

void TFIndSor::UyeSor()
{
    const std::optional<discountchoice::MemberSearch> s =
        discountchoice::MemberCondition(EAra ? EAra->text() : QString(), EKart->text());
    if (!s)
        return;   // the previous result stays
    BusyCursor();
    // The set is closed and its command text emptied before the new condition and values are set
    // and the filter is applied.
    tDBG->Close();
    tDBG->CommandText.clear();
    tDBG->eFilter = s->condition;
    tDBG->Parameters = s->values;
    RunReported(lcPosWindows, [&] { FiltreUygula(); });
    NormalCursor();
}

void TFIndSor::BitBtn2Click()
{
    TDDSet *ds = List();
    // The member id comes from the current record, or is 0 when the list is closed or empty.
    const int member = ds && ds->Active() && !ds->IsEmpty() ? ds->AsInteger(QStringLiteral("MID")) : 0;
    // The window closes with 1 before the transfer, even with no member; the transfer runs only
    // with a nonzero id and a bill module.
    done(1);
    if (member != 0 && FDM)
        discountchoice::TransferMember(*FDM, member);
}

// ---- Openers -----------------------------------------------------------------------------------------

void OpenDiscountRules()
{
    ShowStdForm(FINDTANIM, omList, true);
}

int OpenDiscountChoice()
{
    // Returns the value the chooser closes with: 1 after a rule is chosen, 2 from its close
    // button.
    return ShowFormModal(FIndSec, 0);
}

void OpenMemberSearch()
{
    ShowStdForm(FIndSor, omList, true);
}
