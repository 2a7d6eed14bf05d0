/*
 * Lists bills in a data set and lets the user pick one, either to reopen it on the bill module or
 * to give it to a delivery run. FormShow sets the grid's columns and captions, then calls
 * OpenList, which rebuilds the filter from the till session and the two boxes and reopens the set;
 * each click on a box runs OpenList again. Typing in Edit1 and the navigation keys move the set's
 * current record, and the grid follows it. BitBtn1Click reads FISCOUNTER from that record.
 * SetBillModule and SetRun are read at show and on choice, so they are set before the dialog runs.
 */
#include "ui/pos/TFAListe.h"

#include "core/sql/SqlError.h"
#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "pos/DeliveryRuns.h"
#include "pos/MainTableOps.h"
#include "core/session/Messages.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "core/session/TFSDM.h"
#include "core/base/TurkishCase.h"
#include "ui_TFAListe.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFAListe::TFAListe(QWidget *parent) : TPosForm(parent), m_ui(std::make_unique<Ui::TFAListe>())
{
    m_ui->setupUi(this);
    Panel1 = m_ui->Panel1;
    Edit1 = m_ui->Edit1;
    CBFisli = m_ui->CBFisli;
    CBKapali = m_ui->CBKapali;
    DBGrid1 = m_ui->DBGrid1;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn2 = m_ui->BitBtn2;

    tAdisyonAra = new TDDSet(FSDM->DB, this);
    tAdisyonAra->setObjectName(QStringLiteral("tAdisyonAra"));
    tAdisyonAra->eTableName = QStringLiteral("ADISYON");
    tAdisyonAra->eOrder = QStringLiteral("MASANO");
    tAdisyonAra->eAllowedUpdateKinds = 0;
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // clicked fires only on the user's click, so a programmatic setChecked does not re-read the
    // list.
    connect(CBFisli, &QCheckBox::clicked, this, [this] { OpenList(); });
    connect(CBKapali, &QCheckBox::clicked, this, [this] { OpenList(); });
    // textEdited fires only on typing, so the clear in LocateBillNo does not re-enter this
    // handler.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString &text) { LocateBillNo(text); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TFAListe::~TFAListe() = default;

void TFAListe::FormShow()
{
    // The fifth column: the guest's account under hotel integration, the
    // room or staff number otherwise.
    const bool hotel = m_fdm && m_fdm->Settings().IntegrationMode == QLatin1String("0");
    // Only IntegrationMode "0" on a present module picks MUSTERIKODU; any other value, or no
    // module, picks MODANO.
    const QString fifth = hotel ? QStringLiteral("MUSTERIKODU") : QStringLiteral("MODANO");
    DBGrid1->SetDataSet(tAdisyonAra, {{QStringLiteral("MASANO"), QStringLiteral("Masa No")},
                                      {QStringLiteral("ADISYONNO"), QStringLiteral("Adisyon No")},
                                      {QStringLiteral("ASAATI"), QStringLiteral("Saati")},
                                      {QStringLiteral("TUR"), QStringLiteral("Tür")},
                                      {fifth, QStringLiteral("Odano/Pers.K.")},
                                      {QStringLiteral("GARSONKODU"), QStringLiteral("Garson")},
                                      {QStringLiteral("TOPLAM"), QStringLiteral("Toplam")},
                                      {QStringLiteral("MUSTERIADI"), QStringLiteral("Müşteri")}});
    // For any other session language the captions are translated, and CBFisli gets a fixed "F".
    if (CoreValues.SessionLanguage != QLatin1String("TURKISH")) {
        CBKapali->setText(Translate(CBKapali->text()));
        Panel1->setText(Translate(Panel1->text()));
        setWindowTitle(Translate(windowTitle()));
        m_ui->Label1->setText(Translate(m_ui->Label1->text()));
        BitBtn2->setText(Translate(BitBtn2->text()));
        BitBtn1->setText(Translate(BitBtn1->text()));
        CBFisli->setText(QStringLiteral("F"));
    }
    OpenList();
    Edit1->setFocus();
}

void TFAListe::OpenList()
{
    const TTillSession none;
    const TTillSession &till = m_fdm ? m_fdm->Till() : none;
    // The list is narrowed to the signed-in waiter only when OwnBillsOnly is on; otherwise the
    // waiter code passed is empty.
    const QString waiter = tableops::OwnBillsOnly() ? till.SignedInWaiterCode : QString();
    // The set is closed before the filter changes, so Open reads with the new condition.
    tAdisyonAra->Close();
    tAdisyonAra->eFilter =
        tableops::OpenBillListCondition(till.DepartmentCode, CBFisli->isChecked(), CBKapali->isChecked(), waiter);
    QString err;
    // A failed open shows its error, and the grid is still laid out and follows the set.
    if (!tAdisyonAra->Open(&err))
        ShowError(err);
    DBGrid1->ApplyColumns();
    DBGrid1->FollowDataSet();
}

bool TFAListe::LocateBillNo(const QString &text)
{
    // An inactive list or empty text searches nothing and leaves the current record where it is.
    if (!tAdisyonAra->Active() || text.isEmpty())
        return false;
    // Both sides are upper-cased by Turkish rules, so the prefix test ignores case. For example,
    // "12" stops at the first bill in MASANO order whose number starts with 12.
    const QString wanted = turkish::Upper(text);
    for (int row = 0; row < tAdisyonAra->RecordCount(); ++row) {
        if (turkish::Upper(tAdisyonAra->Value(row, tAdisyonAra->FindField(QStringLiteral("ADISYONNO"))).toString())
                .startsWith(wanted)) {
            tAdisyonAra->SetRecNo(row);
            DBGrid1->FollowDataSet();
            return true;
        }
    }
    // With no match the box is emptied, so the next keystroke starts a fresh search.
    Edit1->clear();
    return false;
}

bool TFAListe::FormKeyDown(QKeyEvent *event)
{
    // Keys move the record only while Edit1 has focus and the list has rows; everything else goes
    // to the base form.
    if (event->type() == QEvent::KeyPress && focusWidget() == Edit1 && tAdisyonAra->Active() && !tAdisyonAra->IsEmpty()) {
        int row = -1;
        switch (event->key()) {
        case Qt::Key_End:
            row = tAdisyonAra->RecordCount() - 1;
            break;
        case Qt::Key_Home:
            row = 0;
            break;
        case Qt::Key_Up:
            // Clamped at both ends: with 5 records, Up on record 0 stays at 0, and Down on record
            // 4 gives min(4, 5) = 4.
            row = qMax(0, tAdisyonAra->RecNo() - 1);
            break;
        case Qt::Key_Down:
            row = qMin(tAdisyonAra->RecordCount() - 1, tAdisyonAra->RecNo() + 1);
            break;
        default:
            break;
        }
        // A row of -1 means another key, which falls through to the base handler.
        if (row >= 0) {
            tAdisyonAra->SetRecNo(row);
            DBGrid1->FollowDataSet();
            return true;
        }
    }
    return TPosForm::FormKeyDown(event);
}

void TFAListe::BitBtn1Click()
{
    // Choosing on an empty or closed list closes the dialog as rejected.
    if (!tAdisyonAra->Active() || tAdisyonAra->IsEmpty()) {
        done(QDialog::Rejected);
        return;
    }
    const int key = tAdisyonAra->AsInteger(QStringLiteral("FISCOUNTER"));
    // With a run set, the bill goes to that run and the dialog stays open. On a refusal the list
    // is read again; on an SQL error it stays as it was.
    if (m_run != 0) {
        try {
            delivery::GiveBillToRun(*FSDM->DB, key, m_run);
            ShowInfo(delivery::BillAddedText());
        } catch (const RefusalError &e) {
            // Another workstation changed the bill or the run: the list as it is now.
            ReportError(lcPosWindows, e);
            OpenList();
        } catch (const SqlError &e) {
            ReportError(lcPosWindows, e);
        }
        return;
    }
    if (!m_fdm)
        return;
    // A reported failure counts as false. On success the key is kept and the dialog is accepted;
    // otherwise the list is re-read to show the stored state.
    if (RunReportedOr(lcPosWindows, false, [&] { return tableops::ReopenListedBill(*m_fdm, key); })) {
        m_chosen = key;
        done(QDialog::Accepted);
        return;
    }
    OpenList();
}
