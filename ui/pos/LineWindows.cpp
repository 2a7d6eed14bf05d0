/*
 * Implements the windows that work on bill lines: returning a quantity from the current line, a
 * line's options and note, moving lines to another table, merging two open bills, and partial
 * payment. Each window only gathers input and shows state. The change itself is made by a lineops
 * function on the bill module, which is FDM or the module given to TFUrunAktar. The window closes
 * when that call reports success, and otherwise stays open or shows the stored state again. Each
 * FormShow first runs TranslateCaptions and then fills its texts and lists.
 */
#include "ui/pos/LineWindows.h"

#include "pos/LineOperations.h"
#include "core/session/Messages.h"
#include "core/base/Prompter.h"
#include "core/sql/SqlError.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "ui_TFEKODEME.h"
#include "ui_TFIade.h"
#include "ui_TFMasaBir.h"
#include "ui_TFOzellik.h"
#include "ui_TFUrunAktar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>

namespace {

// Under a language other than Turkish: the window's title and the texts of
// its labels, buttons and boxes in that language.
void TranslateCaptions(QDialog *window)
{
    // Nothing is translated when the session language is empty or TURKISH.
    if (CoreValues.SessionLanguage.isEmpty() || CoreValues.SessionLanguage == QLatin1String("TURKISH"))
        return;
    window->setWindowTitle(Translate(window->windowTitle()));
    // Only labels whose object name starts with "Label" are translated. Buttons need more than one
    // character, so single-digit keys and "," keep their text; every group box title is
    // translated.
    for (QLabel *l : window->findChildren<QLabel *>())
        if (!l->text().isEmpty() && l->objectName().startsWith(QLatin1String("Label")))
            l->setText(Translate(l->text()));
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        if (b->text().size() > 1)
            b->setText(Translate(b->text()));
    for (QGroupBox *g : window->findChildren<QGroupBox *>())
        g->setTitle(Translate(g->title()));
}

bool BillOpen()
{
    return FDM && FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty();
}

bool LineOpen()
{
    // A line counts as open only inside an open bill, with an active line set that has rows.
    return BillOpen() && FDM->tAdsSatir->Active() && !FDM->tAdsSatir->IsEmpty();
}

// "3 x KOFTE" of the current line.
QString CurrentLineText()
{
    if (!LineOpen())
        return QString();
    const TDDSet &l = *FDM->tAdsSatir;
    // The name column is used when the line set has it; otherwise the product code is shown.
    const QString name = l.FindField(QStringLiteral("URUNADI")) >= 0 ? l.AsString(QStringLiteral("URUNADI"))
                                                                       : l.AsString(QStringLiteral("URUNKODU"));
    // The 'g' format with 12 digits drops trailing zeros: 3 gives "3 x KOFTE" and 1.5 gives "1,5 x
    // KOFTE".
    return QLocale(QLocale::Turkish).toString(l.AsFloat(QStringLiteral("ADET")), 'g', 12) + QStringLiteral(" x ") + name;
}

}  // namespace

// ---- "İade" ------------------------------------------------------------------------------

TFIade::TFIade(QWidget *parent) : TPosForm(parent), m_ui(std::make_unique<Ui::TFIade>())
{
    m_ui->setupUi(this);
    LUrun = m_ui->LUrun;
    EIade = m_ui->EIade;
    KeySil = m_ui->KeySil;
    BtnOk = m_ui->BtnOk;
    BtnVazgec = m_ui->BtnVazgec;
    Keys = {m_ui->Key0, m_ui->Key1, m_ui->Key2, m_ui->Key3, m_ui->Key4, m_ui->Key5,
            m_ui->Key6, m_ui->Key7, m_ui->Key8, m_ui->Key9, m_ui->KeyVirgul};
    // The keys take no focus, so the edit keeps its cursor and each key's text goes in at that
    // point.
    for (QToolButton *k : std::as_const(Keys)) {
        k->setFocusPolicy(Qt::NoFocus);
        connect(k, &QAbstractButton::clicked, this, [this, k] { EIade->insert(k->text()); });
    }
    KeySil->setFocusPolicy(Qt::NoFocus);
    // "SİL" empties the whole entry rather than one character.
    connect(KeySil, &QAbstractButton::clicked, EIade, &QLineEdit::clear);
    BtnOk->setDefault(true);
    connect(BtnOk, &QAbstractButton::clicked, this, [this] { BtnOkClick(); });
    // Enter in the edit does the same as the OK button.
    connect(EIade, &QLineEdit::returnPressed, this, [this] { BtnOkClick(); });
    connect(BtnVazgec, &QAbstractButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TFIade::~TFIade() = default;

void TFIade::FormShow()
{
    TranslateCaptions(this);
    LUrun->setText(CurrentLineText());
    EIade->clear();
    EIade->setFocus();
}

void TFIade::BtnOkClick()
{
    if (!FDM)
        return;
    // The typed text goes to ReturnLine as it is; when it returns false, the window stays open for
    // another entry.
    if (lineops::ReturnLine(*FDM, EIade->text()))
        done(QDialog::Accepted);
}

// ---- "Ek" ----------------------------------------------------------------------------------

TFOzellik::TFOzellik(QWidget *parent) : TPosForm(parent), m_ui(std::make_unique<Ui::TFOzellik>())
{
    m_ui->setupUi(this);
    LUrun = m_ui->LUrun;
    DBGrid1 = m_ui->DBGrid1;
    DBNavigator1 = m_ui->DBNavigator1;
    DBEdit1 = m_ui->DBEdit1;
    BtnEkle = m_ui->BtnEkle;
    BtnCikar = m_ui->BtnCikar;
    BtnSifirla = m_ui->BtnSifirla;
    BtnKapat = m_ui->BtnKapat;
    // Without a module, m_options stays null and every button except "Kapat" does nothing.
    if (FDM) {
        m_options = new lineops::TLineOptions(*FDM, this);
        DBGrid1->SetDataSet(m_options->tOzellik,
                            {{QStringLiteral("ADI"), QStringLiteral("Adı")}, {QStringLiteral("FIYATI"), QStringLiteral("Fiyat Farkı")}});
        DBNavigator1->SetDataSet(m_options->tOzellik, DBGrid1);
    }
    connect(BtnEkle, &QAbstractButton::clicked, this, [this] {
        if (m_options && m_options->Add())
            showNote();
    });
    connect(BtnCikar, &QAbstractButton::clicked, this, [this] {
        if (m_options && m_options->Remove())
            showNote();
    });
    connect(BtnSifirla, &QAbstractButton::clicked, this, [this] {
        if (m_options && m_options->Reset())
            showNote();
    });
    connect(BtnKapat, &QAbstractButton::clicked, this, [this] { done(QDialog::Accepted); });
    // The note typed by hand is the line's when the box is left.
    connect(DBEdit1, &QLineEdit::editingFinished, this, [this] {
        if (m_options && LineOpen() && DBEdit1->text() != FDM->tAdsSatir->AsString(QStringLiteral("ACIKLAMA")))
            m_options->SetNote(DBEdit1->text());
        showNote();
    });
}

TFOzellik::~TFOzellik() = default;

void TFOzellik::showNote()
{
    LUrun->setText(CurrentLineText());
    // The box's signals are held while its text is replaced from the line.
    const QSignalBlocker block(DBEdit1);
    DBEdit1->setText(LineOpen() ? FDM->tAdsSatir->AsString(QStringLiteral("ACIKLAMA")) : QString());
}

void TFOzellik::FormShow()
{
    TranslateCaptions(this);
    // The options are opened again each time the window is shown.
    if (m_options)
        m_options->Open();
    showNote();
    DBGrid1->setFocus();
}

void TFOzellik::FormClose()
{
    // An option being typed is kept; a failed one is told and dropped.
    if (!m_options || !m_options->tOzellik->Active())
        return;
    try {
        // A row that cannot be brought to browse state is cancelled. A SqlError is shown first; an
        // AbortOperation is cancelled silently.
        if (!m_options->tOzellik->CheckBrowseMode())
            m_options->tOzellik->Cancel();
    } catch (const SqlError &e) {
        ShowError(e.message());
        m_options->tOzellik->Cancel();
    } catch (const AbortOperation &) {
        m_options->tOzellik->Cancel();
    }
}

// ---- "Toplu Ürün Aktar" ---------------------------------------------------------------------------

TFUrunAktar::TFUrunAktar(TFDM *fdm, QWidget *parent)
    : TPosForm(parent), m_fdm(fdm), m_ui(std::make_unique<Ui::TFUrunAktar>())
{
    m_ui->setupUi(this);
    DBDepKodu = m_ui->DBDepKodu;
    DBMasaNo = m_ui->DBMasaNo;
    EAdet = m_ui->EAdet;
    CBHepsi = m_ui->CBHepsi;
    LB = m_ui->LB;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    for (int i = 1; i <= 9; ++i)
        EAdet->addItem(QString::number(i));
    EAdet->setCurrentText(QStringLiteral("1"));
    BitBtn1->setDefault(true);
    // A new department refills the tables; a new quantity or a change of "all" recomputes the
    // preview.
    connect(DBDepKodu, &QComboBox::currentIndexChanged, this, [this] { fillTables(); });
    connect(EAdet, &QComboBox::currentTextChanged, this, [this] { fillPreview(); });
    connect(CBHepsi, &QCheckBox::toggled, this, [this] { fillPreview(); });
    connect(BitBtn1, &QAbstractButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TFUrunAktar::~TFUrunAktar() = default;

void TFUrunAktar::SetLines(const QList<int> &lineKeys, int currentKey)
{
    // Key 0 means no current line. Otherwise the current key is put first when missing: lines
    // {12,15} with current 20 become {20,12,15}.
    m_lines = lineKeys;
    m_current = currentKey;
    if (currentKey != 0 && !m_lines.contains(currentKey))
        m_lines.prepend(currentKey);
    fillPreview();
}

QString TFUrunAktar::ChosenDepartment() const
{
    // Each item's data holds the department code, and its text is "code:name".
    return DBDepKodu->currentData().toString();
}

void TFUrunAktar::FormShow()
{
    TranslateCaptions(this);
    // The salons of the workstation's list, the open bill's first.
    const QSignalBlocker block(DBDepKodu);
    DBDepKodu->clear();
    const QString command = ReadStationConfig(QStringLiteral("Login"), QStringLiteral("Depart Tabde Gözükecek Departmanlar"),
                                              QStringLiteral("SELECT * FROM DEPART WHERE TUR<>'A' ORDER BY KODU"));
    QString err;
    if (FSDM && FSDM->DB) {
        if (auto q = TDDSet::RunBound(*FSDM->DB, command, {}, &err)) {
            const QSqlRecord rec = q->record();
            const int code = rec.indexOf(QStringLiteral("KODU")), name = rec.indexOf(QStringLiteral("ADI"));
            while (q->next())
                if (code >= 0)
                    DBDepKodu->addItem(q->value(code).toString() + QLatin1Char(':') + (name >= 0 ? q->value(name).toString() : QString()),
                                       q->value(code).toString());
        } else {
            ShowError(err);
        }
    }
    // The till's own department is chosen when listed, otherwise the first entry, or none when the
    // list is empty.
    const int own = m_fdm ? DBDepKodu->findData(m_fdm->Till().DepartmentCode) : -1;
    DBDepKodu->setCurrentIndex(own >= 0 ? own : (DBDepKodu->count() > 0 ? 0 : -1));
    fillTables();
    fillPreview();
}

void TFUrunAktar::fillTables()
{
    DBMasaNo->clear();
    const QString department = ChosenDepartment();
    // With no department, the table list stays empty.
    if (department.isEmpty() || !FSDM || !FSDM->DB)
        return;
    QString err;
    auto q = TDDSet::RunBound(*FSDM->DB, QStringLiteral("SELECT MASANO FROM MASALAR WHERE DEPART=? ORDER BY MASANO"), {department}, &err);
    if (!q) {
        ShowError(err);
        return;
    }
    while (q->next())
        DBMasaNo->addItem(q->value(0).toString());
    // No table is chosen at first, so the table text is empty until one is picked.
    DBMasaNo->setCurrentIndex(-1);
}

void TFUrunAktar::fillPreview()
{
    LB->clear();
    if (m_fdm)
        LB->addItems(lineops::MovePreview(*m_fdm, m_lines, EAdet->currentText(), CBHepsi->isChecked()));
}

void TFUrunAktar::BitBtn1Click()
{
    // With no lines, there is nothing to move and the window stays open.
    if (!m_fdm || m_lines.isEmpty())
        return;
    lineops::MoveRequest r;
    r.lineKeys = m_lines;
    r.currentKey = m_current;
    r.department = ChosenDepartment();
    r.table = DBMasaNo->currentText();
    r.quantityText = EAdet->currentText();
    r.all = CBHepsi->isChecked();
    // Only a full move closes the window; any other outcome leaves it open.
    if (lineops::MoveLines(*m_fdm, r) == lineops::MoveOutcome::Moved)
        done(QDialog::Accepted);
}

// ---- "Masa Birleştir" -------------------------------------------------------------------------------

namespace {

// Open bills joined to their department names; tables whose number starts with "Z" are left out.
const QString kOpenBills = QStringLiteral("SELECT ADISYON.*,DEPART.ADI AS DEPARTMAN from ADISYON,DEPART WHERE "
                                          "ADISYON.DEPKODU=DEPART.KODU AND MASANO NOT LIKE 'Z%' ORDER BY DEPKODU,MASANO");

}  // namespace

TFMasaBir::TFMasaBir(QWidget *parent) : TPosForm(parent), m_ui(std::make_unique<Ui::TFMasaBir>())
{
    m_ui->setupUi(this);
    DBGrid1 = m_ui->DBGrid1;
    DBGrid2 = m_ui->DBGrid2;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;
    tSource = new TDDSet(FSDM->DB, this);
    tSource->setObjectName(QStringLiteral("tSource"));
    tDest = new TDDSet(FSDM->DB, this);
    tDest->setObjectName(QStringLiteral("tDest"));
    for (TDDSet *d : {tSource, tDest}) {
        d->CommandText = kOpenBills;
        d->eNotClrCT = true;
        d->eAllowedUpdateKinds = 0;
    }
    const QList<TDBGrid::Column> columns = {{QStringLiteral("DEPARTMAN"), QStringLiteral("Departman")},
                                            {QStringLiteral("MASANO"), QStringLiteral("Masa No")},
                                            {QStringLiteral("TOPLAM"), QStringLiteral("Toplam")}};
    // Both grids are read-only; DBGrid2 shows the source bill and DBGrid1 the destination bill.
    for (TDBGrid *g : {DBGrid1, DBGrid2})
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->SetDataSet(tSource, columns);
    DBGrid1->SetDataSet(tDest, columns);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QAbstractButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QAbstractButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TFMasaBir::~TFMasaBir() = default;

// Both lists are reopened, and each moves to the row of the given department and table. With no
// such row, it stays where Open left it. The first failed open returns false before the second
// list is opened.
bool TFMasaBir::OpenLists(const QString &department, const QString &table)
{
    for (TDDSet *d : {tSource, tDest}) {
        d->Close();
        QString err;
        if (!d->Open(&err)) {
            ShowError(err);
            return false;
        }
        const int dep = d->FindField(QStringLiteral("DEPKODU")), masa = d->FindField(QStringLiteral("MASANO"));
        for (int r = 0; r < d->RecordCount(); ++r)
            if (d->Value(r, dep).toString() == department && d->Value(r, masa).toString() == table) {
                d->SetRecNo(r);
                break;
            }
    }
    DBGrid1->FollowDataSet();
    DBGrid2->FollowDataSet();
    return true;
}

void TFMasaBir::FormShow()
{
    TranslateCaptions(this);
    DBGrid2->setFocus();
}

void TFMasaBir::BitBtn1Click()
{
    // Both lists need a current row.
    if (!FDM || !tSource->Active() || !tDest->Active() || tSource->IsEmpty() || tDest->IsEmpty())
        return;
    const lineops::MergeOutcome o =
        lineops::MergeBills(*FDM, tSource->AsInteger(QStringLiteral("FISCOUNTER")), tDest->AsInteger(QStringLiteral("FISCOUNTER")));
    if (o == lineops::MergeOutcome::Merged || o == lineops::MergeOutcome::Failed) {
        // Both lists as stored now (the window stays open for another merge).
        const QString department = tDest->AsString(QStringLiteral("DEPKODU"));
        const QString table = tDest->AsString(QStringLiteral("MASANO"));
        OpenLists(department, table);
    }
}

// ---- "Ara Ödeme" -----------------------------------------------------------------------------------

TFEKODEME::TFEKODEME(QWidget *parent) : TPosForm(parent), m_ui(std::make_unique<Ui::TFEKODEME>())
{
    m_ui->setupUi(this);
    LOdenen = m_ui->LOdenen;
    LKalan = m_ui->LKalan;
    ENAKIT = m_ui->ENAKIT;
    EKK = m_ui->EKK;
    ETICKET = m_ui->ETICKET;
    EACIK = m_ui->EACIK;
    BtnOk = m_ui->BtnOk;
    BtnVazgec = m_ui->BtnVazgec;
    BtnOk->setDefault(true);
    connect(BtnOk, &QAbstractButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnVazgec, &QAbstractButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TFEKODEME::~TFEKODEME() = default;

void TFEKODEME::FormShow()
{
    TranslateCaptions(this);
    showAmounts();
    ENAKIT->setFocus();
}

void TFEKODEME::showAmounts()
{
    if (BillOpen()) {
        // Paid and remaining amounts are shown only while a bill is open; otherwise the labels
        // keep their last text.
        const lineops::PartialPaymentState s = lineops::PartialPaymentOf(*FDM->tAdisyon);
        LOdenen->setText(lineops::AmountText(s.paid));
        LKalan->setText(lineops::AmountText(s.remaining));
    }
}

void TFEKODEME::BtnOkClick()
{
    if (!FDM)
        return;
    // The four texts go to the payment as typed. Taken and Nothing both close the window with
    // Accepted.
    switch (lineops::TakePartialPayment(*FDM, ENAKIT->text(), EKK->text(), ETICKET->text(), EACIK->text())) {
    case lineops::PartialOutcome::Taken:
    case lineops::PartialOutcome::Nothing:
        done(QDialog::Accepted);
        break;
    case lineops::PartialOutcome::Refused:
        showAmounts();   // what is stored now
        break;
    }
}
