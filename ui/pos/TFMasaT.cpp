/*
 * Lets the user pick a salon and one of its tables as the place to move the open bill to. The
 * read-only salon set tYDepart drives the table set tYMasa: each open or scroll of tYDepart closes
 * tYMasa and reopens it with the current salon code as its one parameter. FormShow fills the
 * "Şimdiki" labels from the open bill, then opens the salons, and that open loads the tables of
 * the first salon. "Transfer" accepts only when both a salon and a table are chosen and the table
 * has no bill.
 */
#include "ui/pos/TFMasaT.h"

#include "core/session/Messages.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "pos/TableActions.h"
#include "ui_TFMasaT.h"

#include <QLabel>
#include <QPushButton>

TFMasaT::TFMasaT(QWidget *parent) : TPosForm(parent), m_ui(std::make_unique<Ui::TFMasaT>())
{
    m_ui->setupUi(this);
    DBText1 = m_ui->DBText1;
    DBText2 = m_ui->DBText2;
    DBGrid1 = m_ui->DBGrid1;
    DBGrid2 = m_ui->DBGrid2;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;

    tYDepart = new TDDSet(FSDM->DB, this);
    tYDepart->setObjectName(QStringLiteral("tYDepart"));
    tYDepart->eTableName = QStringLiteral("DEPART");
    tYDepart->eOrder = QStringLiteral("KODU");
    tYDepart->eAllowedUpdateKinds = 0;
    tYMasa = new TDDSet(FSDM->DB, this);
    tYMasa->setObjectName(QStringLiteral("tYMasa"));
    // The single "?" is bound positionally from Parameters in openTables, so the query is rebuilt
    // for each salon rather than filtered.
    tYMasa->CommandText = QStringLiteral("SELECT * FROM MASALAR WHERE DEPART=? ORDER BY MASANO");
    tYMasa->eNotClrCT = true;
    tYMasa->eAllowedUpdateKinds = 0;
    // The tables follow the salon.
    tYDepart->AfterScroll = [this](TDDSet &) { openTables(); };
    tYDepart->AfterOpen = [this](TDDSet &) { openTables(); };

    for (TDBGrid *g : {DBGrid1, DBGrid2})
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->SetDataSet(tYDepart, {{QStringLiteral("KODU"), QStringLiteral("Kod")}, {QStringLiteral("ADI"), QStringLiteral("Salon Adı")}});
    DBGrid2->SetDataSet(tYMasa, {{QStringLiteral("MASANO"), QStringLiteral("Masa")}, {QStringLiteral("KISIS"), QStringLiteral("Kişi")}});

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TFMasaT::~TFMasaT()
{
    // The hooks capture this, so they are cleared here so that no later event of tYDepart can call
    // openTables on a window being destroyed.
    tYDepart->AfterScroll = nullptr;
    tYDepart->AfterOpen = nullptr;
}

void TFMasaT::openTables()
{
    tYMasa->Close();
    // When the salon set is closed or has no rows, an empty code is bound instead of reading a
    // field of a missing record.
    tYMasa->Parameters = {tYDepart->Active() && !tYDepart->IsEmpty() ? tYDepart->AsString(QStringLiteral("KODU")) : QString()};
    QString err;
    // On a failed open the error is shown and the table grid stays empty; the salon grid is
    // unaffected.
    if (!tYMasa->Open(&err))
        ShowError(err);
}

void TFMasaT::FormShow()
{
    // FDM may be null or have no bill row; then the two labels keep whatever text they already
    // had.
    if (FDM && FDM->tAdisyon->Active() && !FDM->tAdisyon->IsEmpty()) {
        DBText1->setText(FDM->tAdisyon->AsString(QStringLiteral("DEPADI")));
        DBText2->setText(FDM->tAdisyon->AsString(QStringLiteral("MASANO")));
    }
    QString err;
    // Opening tYDepart fires its AfterOpen hook, which loads the tables of the first salon as
    // well.
    if (!tYDepart->Open(&err))
        ShowError(err);
    DBGrid1->setFocus();
}

QString TFMasaT::ChosenDepartment() const
{
    return tYDepart->Active() && !tYDepart->IsEmpty() ? tYDepart->AsString(QStringLiteral("KODU")) : QString();
}

QString TFMasaT::ChosenTable() const
{
    return tYMasa->Active() && !tYMasa->IsEmpty() ? tYMasa->AsString(QStringLiteral("MASANO")) : QString();
}

void TFMasaT::BitBtn1Click()
{
    const QString department = ChosenDepartment();
    const QString table = ChosenTable();
    if (department.isEmpty() || table.isEmpty()) {
        // No table chosen: nothing to move to.
        DBGrid2->setFocus();
        return;
    }
    if (tableactions::TableTaken(department, table)) {
        ShowError(tableactions::TableTakenText());
        return;
    }
    // The sets are left on the chosen rows, so the caller can still read ChosenDepartment and
    // ChosenTable after the modal result.
    done(QDialog::Accepted);
}
