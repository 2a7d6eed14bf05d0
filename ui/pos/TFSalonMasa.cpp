/*
 * Edits salons, their tables and waiters through three data sets on the session database: tMaster
 * over DEPART, tDetail over MASALAR for one department code, and tGarson over GARSON. Every change
 * of position or state in tMaster calls openDetail, which reopens tDetail with the current salon's
 * KODU as its single parameter. Waiter passwords are written only as hashes, and a waiter row
 * whose code or name was typed over loses its stored password. FormShow opens the salons and the
 * waiters, and the salons' AfterOpen hook then opens the tables. FormClose stores pending edits
 * and closes all three data sets.
 */
#include "ui/pos/TFSalonMasa.h"

#include "core/session/Messages.h"
#include "core/session/Passwords.h"
#include "core/base/Prompter.h"
#include "core/session/TDDSet.h"
#include "pos/TerminalLoginLogic.h"
#include "core/session/TFSDM.h"
#include "ui_TFSalonMasa.h"

#include <QGroupBox>
#include <QPushButton>

#include <utility>

TFSalonMasa::TFSalonMasa(QWidget *parent) : TPosForm(parent), m_ui(std::make_unique<Ui::TFSalonMasa>())
{
    m_ui->setupUi(this);
    DBGrid1 = m_ui->DBGrid1;
    DBGrid2 = m_ui->DBGrid2;
    DBGrid3 = m_ui->DBGrid3;
    DBNavigator1 = m_ui->DBNavigator1;
    DBNavigator2 = m_ui->DBNavigator2;
    DBNavigator3 = m_ui->DBNavigator3;
    BtnGarsonSifre = m_ui->BtnGarsonSifre;
    BitBtn1 = m_ui->BitBtn1;

    // Each data set is a child of the form, so it is deleted with it, and it runs the given
    // command against FSDM->DB.
    auto make = [this](const char *name, const QString &command) {
        auto *ds = new TDDSet(FSDM->DB, this);
        ds->setObjectName(QLatin1String(name));
        ds->CommandText = command;
        ds->eNotClrCT = true;
        return ds;
    };
    tMaster = make("tMaster", QStringLiteral("SELECT KODU,ADI,YI,TUR FROM DEPART"));
    tDetail = make("tDetail", QStringLiteral("SELECT * FROM MASALAR WHERE DEPART=?"));
    tGarson = make("tGarson", QStringLiteral("SELECT * FROM GARSON"));

    tMaster->OnNewRecord = [this](TDDSet &ds) { tMasterNewRecord(ds); };
    // The tables follow the salon.
    const TDDSet::Hook follow = [this](TDDSet &) { openDetail(); };
    // The same hook serves six events; openDetail returns at once when tDetail already shows this
    // salon in browse state, so the repeated calls stay cheap.
    tMaster->AfterOpen = follow;
    tMaster->AfterScroll = follow;
    tMaster->AfterPost = follow;
    tMaster->AfterCancel = follow;
    tMaster->AfterDelete = follow;
    tMaster->AfterInsert = follow;
    // A new table belongs to the salon, which is stored first.
    tDetail->BeforeInsert = [this](TDDSet &) {
        // Throwing AbortOperation stops the insert: a new table needs a salon that could be stored
        // and exists.
        if (!tMaster->CheckBrowseMode() || tMaster->IsEmpty())
            throw AbortOperation();
        // tDetail may still hold another salon's code, for example after a failed reopen;
        // reopening first makes the new row's DEPART match the salon shown.
        if (tDetail->Parameters.value(0).toString() != tMaster->AsString(QStringLiteral("KODU")))
            openDetail();
    };
    tDetail->OnNewRecord = [this](TDDSet &ds) {
        ds.SetValue(QStringLiteral("DEPART"), tMaster->AsString(QStringLiteral("KODU")));
        ds.SetValue(QStringLiteral("STATU"), 0);
        ds.SetValue(QStringLiteral("XPOS"), 0);
        ds.SetValue(QStringLiteral("YPOS"), 0);
    };

    // A waiter row typed over is another waiter: the old password does not stay on it.
    tGarson->BeforePost = [this](TDDSet &ds) { m_passwordDropped = terminallogin::DropPasswordOfRetypedWaiter(ds); };
    tGarson->AfterPost = [this](TDDSet &ds) {
        if (std::exchange(m_passwordDropped, false))
            ShowInfo(terminallogin::RetypedWaiterText(ds.AsString(QStringLiteral("GADI"))));
    };

    DBGrid1->SetDataSet(tMaster, {{QStringLiteral("KODU"), QString()}, {QStringLiteral("ADI"), QString()},
                                  {QStringLiteral("YI"), QString()}, {QStringLiteral("TUR"), QString()}});
    DBGrid2->SetDataSet(tDetail, {{QStringLiteral("MASANO"), QString()}, {QStringLiteral("KISIS"), QString()},
                                  {QStringLiteral("XPOS"), QString()}, {QStringLiteral("YPOS"), QString()}});
    DBGrid3->SetDataSet(tGarson, {{QStringLiteral("GKODU"), QString()}, {QStringLiteral("GADI"), QString()},
                                  {QStringLiteral("DEPKODU"), QStringLiteral("Dep Kodu")}});
    // GSIFRE is handed to the waiter grid as a hashed field, as TFTableEdit does for the same
    // column.
    DBGrid3->SetHashedFields({QStringLiteral("GSIFRE")});
    DBNavigator1->SetDataSet(tMaster, DBGrid1);
    DBNavigator2->SetDataSet(tDetail, DBGrid2);
    DBNavigator3->SetDataSet(tGarson, DBGrid3);
    // A refresh of the salons must also refresh the tables, which none of the tMaster hooks above
    // cover.
    DBNavigator1->AfterRefresh = [this] { openDetail(); };

    connect(BtnGarsonSifre, &QPushButton::clicked, this, [this] { BtnGarsonSifreClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

TFSalonMasa::~TFSalonMasa()
{
    // The data sets are children and are destroyed after this body runs, so hooks that capture
    // this are cleared before they could run on a partly destroyed form.
    for (TDDSet *ds : {tMaster, tDetail, tGarson}) {
        ds->AfterOpen = ds->AfterScroll = ds->AfterPost = ds->AfterCancel = ds->AfterDelete = ds->AfterInsert = nullptr;
        ds->BeforeInsert = ds->BeforePost = nullptr;
    }
}

void TFSalonMasa::openDetail()
{
    // A salon being typed has no tables yet.
    const bool newSalon = tMaster->GetState() == TDDSet::dsInsert;
    // The code stays empty when the salons are closed or empty, or while a new salon is being
    // typed; tDetail is then opened with an empty parameter.
    const QString code = tMaster->Active() && !tMaster->IsEmpty() && !newSalon ? tMaster->AsString(QStringLiteral("KODU")) : QString();
    // Same salon, already open and browsing: nothing to reload.
    if (tDetail->Active() && tDetail->Parameters.value(0).toString() == code && tDetail->GetState() == TDDSet::dsBrowse)
        return;
    try {
        // A pending table edit is stored first; if storing is refused, the old tables stay shown.
        // A database error is reported, the edit is dropped, and the reopen goes ahead.
        if (tDetail->Active() && !tDetail->CheckBrowseMode())
            return;
    } catch (const SqlError &e) {
        ShowError(e.message());
        tDetail->Cancel();
    }
    tDetail->Close();
    // The one parameter fills the "?" of "DEPART=?".
    tDetail->Parameters = {code};
    QString err;
    if (!tDetail->Open(&err))
        ShowError(err);
}

void TFSalonMasa::tMasterNewRecord(TDDSet &ds)
{
    // Every new salon starts with TUR "B" and YI set.
    ds.SetValue(QStringLiteral("TUR"), QStringLiteral("B"));
    ds.SetValue(QStringLiteral("YI"), true);
}

void TFSalonMasa::BtnGarsonSifreClick()
{
    // With no waiter row there is nothing to set.
    if (!tGarson->Active() || tGarson->IsEmpty())
        return;
    QString typed;
    // The prompt is titled with the waiter's name, for example "Ali Şifresi"; a cancelled prompt
    // changes nothing.
    if (!CurrentPrompter()->inputPassword(tGarson->AsString(QStringLiteral("GADI")) + QStringLiteral(" Şifresi"), typed))
        return;
    try {
        if (!tGarson->CheckBrowseMode() || !tGarson->Edit())
            return;
        // An empty entry stores NULL and so removes the password; any other entry is stored only
        // as its hash. The typed text is then overwritten with spaces so that this string no
        // longer holds it.
        tGarson->SetValue(QStringLiteral("GSIFRE"), typed.isEmpty() ? QVariant() : QVariant(HashPassword(typed)));
        typed.fill(QLatin1Char(' '));
        // A failed post is cancelled so the row does not stay in edit state.
        if (!tGarson->Post())
            tGarson->Cancel();
    } catch (const SqlError &e) {
        tGarson->Cancel();
        ShowError(e.message());
    }
}

void TFSalonMasa::FormShow()
{
    QString err;
    // tMaster opens first; its AfterOpen hook opens tDetail. Both opens share err, and each
    // failure is shown.
    for (TDDSet *ds : {tMaster, tGarson})
        if (!ds->Open(&err))
            ShowError(err);
    // Titles are translated only when a session language is set and it is not TURKISH.
    if (!CoreValues.SessionLanguage.isEmpty() && CoreValues.SessionLanguage != QLatin1String("TURKISH")) {
        m_ui->GroupBox1->setTitle(Translate(QStringLiteral("Salonlar")));
        m_ui->GroupBox2->setTitle(Translate(QStringLiteral("Masalar")));
        m_ui->GroupBox3->setTitle(Translate(QStringLiteral("Garsonlar")));
        BitBtn1->setText(Translate(QStringLiteral("Kapat")));
    }
}

void TFSalonMasa::FormClose()
{
    // Tables come first, so a pending table row is stored before its salon is stored or closed.
    // Each failure is reported and cancelled on its own, and the loop goes on.
    for (TDDSet *ds : {tDetail, tMaster, tGarson}) {
        try {
            ds->CheckBrowseMode();
        } catch (const SqlError &e) {
            ShowError(e.message());
            ds->Cancel();
        }
    }
    // AfterOpen is detached across the closes and set back to openDetail afterwards, so the next
    // FormShow again opens the tables after the salons.
    tMaster->AfterOpen = nullptr;
    tMaster->Close();
    tDetail->Close();
    tGarson->Close();
    tMaster->AfterOpen = [this](TDDSet &) { openDetail(); };
}

bool OpenSalonSetup(QWidget *parent)
{
    // A refused operation password returns false before any window is built.
    if (!AskOperationPassword(QStringLiteral("Salon Masa Garson")))
        return false;
    // The window is deleted when exec returns and the function leaves.
    auto w = std::make_unique<TFSalonMasa>(parent);
    w->setWindowModality(Qt::ApplicationModal);
    w->exec();
    return true;
}
