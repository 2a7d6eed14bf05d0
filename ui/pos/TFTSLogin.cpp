/*
 * Signs a waiter in at a department through the TFDM data sets tDepart and tGarson. The typed
 * codes in EDepKodu and EGarsonKodu drive the lookup boxes through RowOf, while a choice in a
 * lookup or a picker writes the code back into the entry, whose textChanged re-syncs the box. A
 * department found in the list may narrow the waiters through filterWaiters when the setting asks
 * for it. BtnOkClick hands the codes and the password to terminallogin::SignIn, and the result
 * picks the focus and message, or closes the window with m_accepted set for RunTerminalLogin to
 * read.
 */
#include "ui/pos/TFTSLogin.h"

#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "core/session/Messages.h"
#include "pos/TFDM.h"
#include "ui/pos/TFDepartSec.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFgarsonSec.h"
#include "ui/pos/TerminalLogin.h"
#include "pos/TerminalLoginLogic.h"
#include "ui_TFTSLogin.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The row of a data set whose field holds exactly this text; -1 when none.
int RowOf(TDDSet *ds, const QString &field, const QString &text)
{
    // A null or closed data set, or empty text, gives -1. Otherwise the rows are scanned from the
    // top and the first exact, case-sensitive match wins.
    if (!ds || !ds->Active() || text.isEmpty())
        return -1;
    const int f = ds->FindField(field);
    // Checking f >= 0 in the loop condition makes an unknown field give -1 without reading a row.
    for (int r = 0; f >= 0 && r < ds->RecordCount(); ++r)
        if (ds->Value(r, f).toString() == text)
            return r;
    return -1;
}

QString KeyOf(const QComboBox *lookup, TDDSet *ds, const QString &field)
{
    // The box's index equals the data set row, because BindLookup made the data set the box's
    // model.
    const int row = lookup->currentIndex();
    if (!ds || !ds->Active() || row < 0 || row >= ds->RecordCount())
        return QString();
    return ds->Value(row, ds->FindField(field)).toString();
}

// Binds a lookup box to a data set, showing one field.
void BindLookup(QComboBox *lookup, TDDSet *ds, const QString &listField)
{
    // The model is set only when it changes, so a second FormShow does not reset the box.
    if (lookup->model() != ds)
        lookup->setModel(ds);
    // A missing list field falls back to the first column.
    lookup->setModelColumn(qMax(0, ds->FindField(listField)));
}

}  // namespace

TFTSLogin::TFTSLogin(TFDM *fdm, QWidget *parent)
    : TPosForm(parent), m_fdm(fdm), m_ui(std::make_unique<Ui::TFTSLogin>())
{
    m_ui->setupUi(this);
    EDepKodu = m_ui->EDepKodu;
    DBDepKodu = m_ui->DBDepKodu;
    EGarsonKodu = m_ui->EGarsonKodu;
    DBGarsonKodu = m_ui->DBGarsonKodu;
    ESifre = m_ui->ESifre;
    Lmsg = m_ui->Lmsg;
    SpeedButton11 = m_ui->SpeedButton11;
    SpeedButton13 = m_ui->SpeedButton13;
    SpeedButton14 = m_ui->SpeedButton14;
    BtnOk = m_ui->BtnOk;
    BitBtn2 = m_ui->BitBtn2;
    DigitKeys = {m_ui->SpeedButton1, m_ui->SpeedButton2, m_ui->SpeedButton3, m_ui->SpeedButton4,
                 m_ui->SpeedButton5, m_ui->SpeedButton6, m_ui->SpeedButton7, m_ui->SpeedButton8,
                 m_ui->SpeedButton9, m_ui->SpeedButton10, m_ui->SpeedButton12};

    // The entry shows "*" for every character; nothing can be copied out of it.
    ESifre->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    ESifre->setContextMenuPolicy(Qt::NoContextMenu);

    for (QToolButton *key : std::as_const(DigitKeys))
        connect(key, &QToolButton::clicked, this, [this, key] { SpeedButton1Click(key); });
    connect(SpeedButton11, &QToolButton::clicked, this, [this] { SpeedButton11Click(); });
    connect(SpeedButton13, &QToolButton::clicked, this, [this] { SpeedButton13Click(); });
    connect(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(EDepKodu, &QLineEdit::textChanged, this, [this] { EDepKoduChange(); });
    connect(EGarsonKodu, &QLineEdit::textChanged, this, [this] { EGarsonKoduChange(); });
    // QComboBox::activated fires only on a user's choice, not on setCurrentIndex, so the follow
    // functions never loop back into these handlers.
    connect(DBDepKodu, &QComboBox::activated, this, [this] { DBDepKoduClick(); });
    connect(DBGarsonKodu, &QComboBox::activated, this, [this] { DBGarsonKoduClick(); });
}

TFTSLogin::~TFTSLogin()
{
    // The password is cleared from the entry when the window goes.
    ESifre->clear();
}

QString TFTSLogin::DepartmentKey() const
{
    return KeyOf(DBDepKodu, m_fdm ? m_fdm->tDepart : nullptr, QStringLiteral("KODU"));
}

QString TFTSLogin::WaiterKey() const
{
    return KeyOf(DBGarsonKodu, m_fdm ? m_fdm->tGarson : nullptr, QStringLiteral("GKODU"));
}

// ---- Show and close ---------------------------------------------------------------

void TFTSLogin::FormShow()
{
    m_accepted = false;
    ESifre->clear();
    Lmsg->clear();
    if (m_fdm) {
        // All waiters to begin with; choosing a department may narrow them.
        m_fdm->tGarson->Close();
        m_fdm->tGarson->eFilter.clear();
        m_waiterFilter.clear();
        QString err;
        if (!m_fdm->tGarson->Open(&err))
            HandleError(err);
        // The departments are reopened with the select that terminallogin gives for this
        // workstation.
        m_fdm->OpenDepartments(terminallogin::DepartmentsSelect());
        BindLookup(DBDepKodu, m_fdm->tDepart, QStringLiteral("ADI"));
        BindLookup(DBGarsonKodu, m_fdm->tGarson, QStringLiteral("GADI"));
        // Every reopen resets the model, and these slots then select again the rows of the typed
        // codes; UniqueConnection keeps repeated shows from connecting twice.
        connect(m_fdm->tGarson, &QAbstractItemModel::modelReset, this, &TFTSLogin::followWaiter, Qt::UniqueConnection);
        connect(m_fdm->tDepart, &QAbstractItemModel::modelReset, this, &TFTSLogin::followDepartment, Qt::UniqueConnection);
        // The till's department is cleared until a sign-in sets it.
        m_fdm->Till().DepartmentCode.clear();
    }
    // Codes left in the entries from an earlier show select their rows in the fresh lists.
    followDepartment();
    followWaiter();
    EDepKodu->setFocus();
}

void TFTSLogin::FormClose()
{
    ESifre->clear();
    if (m_fdm)
        m_fdm->tGarson->Close();
}

// ---- Keypad -------------------------------------------------------------------------

void TFTSLogin::SpeedButton1Click(QToolButton *key)
{
    // Keys type into whichever entry FocusedTextEdit returns; with none, the key does nothing. The
    // "Sil" key clears that entry.
    QLineEdit *edit = FocusedTextEdit(this);
    if (!edit || !key)
        return;
    if (key->text() == QLatin1String("Sil"))
        edit->clear();
    else
        edit->insert(key->text());
}

void TFTSLogin::SpeedButton11Click()
{
    ESifre->clear();
}

// ---- Lookups ---------------------------------------------------------------------------

void TFTSLogin::followDepartment()
{
    const int row = RowOf(m_fdm ? m_fdm->tDepart : nullptr, QStringLiteral("KODU"), EDepKodu->text());
    // Row -1 leaves the box showing nothing when the code is not found.
    DBDepKodu->setCurrentIndex(row);
}

void TFTSLogin::followWaiter()
{
    const int row = RowOf(m_fdm ? m_fdm->tGarson : nullptr, QStringLiteral("GKODU"), EGarsonKodu->text());
    DBGarsonKodu->setCurrentIndex(row);
}

void TFTSLogin::filterWaiters(const QString &departmentCode)
{
    // Narrowing happens only when the setting keeps waiters to their own department.
    if (!m_fdm || !terminallogin::WaitersOnlyInTheirDepartment())
        return;
    const QString filter = terminallogin::WaiterFilter(departmentCode);
    // The same filter on an open data set is skipped, so typing that yields the same filter does
    // not reopen the waiters each time.
    if (filter == m_waiterFilter && m_fdm->tGarson->Active())
        return;
    m_waiterFilter = filter;
    m_fdm->tGarson->eFilter = filter;
    // Reopen errors are reported by RunReported. Afterwards the typed waiter is looked up again,
    // and the box shows nothing if that waiter is not in the narrowed list.
    RunReported(lcPosWindows, [this] { ReopenDataSet(m_fdm->tGarson); }, ReportedAs::BySwitches());
    followWaiter();
}

void TFTSLogin::EDepKoduChange()
{
    followDepartment();
    // A department that the workstation offers narrows the waiters, however it
    // was chosen (typed, touched in the lookup or in the picker).
    if (DBDepKodu->currentIndex() >= 0)
        filterWaiters(DepartmentKey());
}

void TFTSLogin::EGarsonKoduChange()
{
    followWaiter();
}

void TFTSLogin::DBDepKoduClick()
{
    const QString code = DepartmentKey();
    // setText fires EDepKoduChange only if the text changed; the explicit call covers the case of
    // unchanged text, and when both run the second one skips on the same filter.
    EDepKodu->setText(code);
    filterWaiters(code);
}

void TFTSLogin::DBGarsonKoduClick()
{
    EGarsonKodu->setText(WaiterKey());
}

// ---- Pickers ------------------------------------------------------------------------------

void TFTSLogin::SpeedButton13Click()
{
    if (!m_fdm)
        return;
    auto picker = std::make_unique<TFDepartSec>(this);
    picker->SetDataSet(m_fdm->tDepart);
    // exec() returns 1 for QDialog::Accepted; the picker moves the data set's current record, and
    // RecNo gives the chosen row.
    if (picker->exec() == 1 && m_fdm->tDepart->RecNo() >= 0) {
        const QString code = m_fdm->tDepart->AsString(QStringLiteral("KODU"));
        EDepKodu->setText(code);
        DBDepKodu->setCurrentIndex(m_fdm->tDepart->RecNo());
    }
}

void TFTSLogin::SpeedButton14Click()
{
    if (!m_fdm)
        return;
    auto picker = std::make_unique<TFgarsonSec>(this);
    picker->SetDataSet(m_fdm->tGarson);
    if (picker->exec() == 1 && m_fdm->tGarson->RecNo() >= 0) {
        const QString code = m_fdm->tGarson->AsString(QStringLiteral("GKODU"));
        EGarsonKodu->setText(code);
        DBGarsonKodu->setCurrentIndex(m_fdm->tGarson->RecNo());
        // After a waiter is chosen, the next entry is the password.
        ESifre->setFocus();
    }
}

// ---- Cancel and OK -------------------------------------------------------------------------

void TFTSLogin::BitBtn2Click()
{
    // A "no" answer keeps the window open.
    if (!AskYesNo(terminallogin::QuitQuestionText()))
        return;
    // Once quitting is confirmed, any later reject goes straight to the base class without asking
    // again.
    m_quitting = true;
    done(QDialog::Rejected);
}

void TFTSLogin::reject()
{
    // Esc and the window's close button ask as "&Cancel" does.
    if (m_quitting)
        TPosForm::reject();
    else
        BitBtn2Click();
}

void TFTSLogin::BtnOkClick()
{
    // Missing department or waiter only moves the focus and shows no message.
    if (EDepKodu->text().isEmpty()) {
        EDepKodu->setFocus();
        return;
    }
    // The waiter must be shown in the box; a typed code with no row fails here.
    if (DBGarsonKodu->currentIndex() < 0 || DBGarsonKodu->currentText().isEmpty()) {
        DBGarsonKodu->setFocus();
        return;
    }
    if (!m_fdm)
        return;
    const QString password = ESifre->text();
    // The entry is cleared before SignIn, so the password never stays in it, whatever the result.
    ESifre->clear();
    using terminallogin::Result;
    QString refusal;
    // SignIn gets the department as typed, not the box's key, and fills refusal for MustWait,
    // whose text is shown as is.
    switch (terminallogin::SignIn(m_fdm->Till(), EDepKodu->text(), WaiterKey(), password, *m_fdm->tDepart, &refusal)) {
    case Result::Accepted:
        m_accepted = true;
        Lmsg->clear();
        done(QDialog::Accepted);
        return;
    case Result::InvalidDepartment:
        EDepKodu->setFocus();
        Lmsg->setText(terminallogin::InvalidDepartmentText());
        return;
    case Result::NoDepartment:
        EDepKodu->setFocus();
        return;
    case Result::NoWaiter:
        DBGarsonKodu->setFocus();
        return;
    case Result::Refused:
        ESifre->setFocus();
        Lmsg->setText(terminallogin::WrongCardText());
        return;
    case Result::MustWait:
        ESifre->setFocus();
        Lmsg->setText(refusal);
        return;
    }
}

// ---- Entry points -----------------------------------------------------------------------------

bool RunTerminalLogin(TFDM &fdm, QWidget *parent)
{
    auto w = std::make_unique<TFTSLogin>(&fdm, parent);
    w->setWindowModality(Qt::ApplicationModal);
    w->exec();
    // The result is read after exec, before the window is deleted at the end of this scope.
    return w->LoginAccepted();
}

bool FinishTerminalLogin(TFDM &fdm)
{
    // The second step of the sign-in is left to terminallogin::FinishSignIn.
    return terminallogin::FinishSignIn(fdm);
}
