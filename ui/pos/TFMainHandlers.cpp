// The handlers of the main window's buttons, menu items and touches: the
// department session, the table map, the product menu, the bill buttons and
// the actions on the open bill, the user report menu and the code panel. Each
// is a few lines over the window's parts (SessionView, TableMapPanel,
// BillPanel, UserReportMenu) and the rules (DepartmentSession, OrderEntry,
// TableBillActions.h); the window's creation, wiring and show are in
// TFMain.cpp.
#include "ui/pos/TFMain.h"

#include "pos/AccountPosting.h"
#include "ui/pos/BillPanel.h"
#include "pos/BillPrinting.h"
#include "core/base/Check.h"
#include "pos/DepartmentSession.h"
#include "pos/DiscountRules.h"
#include "ui/pos/MainHooks.h"
#include "core/session/Messages.h"
#include "pos/OrderEntry.h"
#include "ui/pos/SessionView.h"
#include "ui/pos/TableBillActions.h"
#include "ui/pos/TableMapPanel.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "ui/pos/TFMainWidgets.h"
#include "ui/pos/UserReportMenu.h"
#include "ui/forms/RunReported.h"
#include "ui/pos/PosWindowsLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

bool LineChosen()
{
    const TDDSet *l = FDM ? FDM->tAdsSatir : nullptr;
    return l && l->Active() && !l->IsEmpty() && l->RecNo() >= 0;
}

}   // namespace

// ---- Department session --------------------------------------------------------------------------

void TFMain::UpdateDepartmentLabel()
{
    m_sessionView->UpdateDepartmentLabel();
}

void TFMain::LoadDepartmentTabs()
{
    if (!Session)
        return;
    Session->LoadDepartmentTabs();
    m_sessionView->FillDepartmentTabs();
}

void TFMain::DepartSec()
{
    if (!Session)
        return;
    const int index = DepartTab->currentIndex();
    Session->DepartSec(index >= 0 ? DepartTab->tabText(index) : QString());
    UpdateDepartmentLabel();
}

void TFMain::DepartTabChange(int index)
{
    if (m_sessionView->FillingTabs() || index < 0 || !Session)
        return;
    Session->DepartTabChange(DepartTab->tabText(index));
    m_sessionView->FillDepartmentTabs();
    UpdateDepartmentLabel();
}

void TFMain::SetupDepartment()
{
    // Without a department the session asks for the sign-in (a cancelled one
    // ends the program); the mode buttons follow its ModeChanged.
    if (Session)
        Session->SetupDepartment();
    if (m_terminated)
        return;
    m_sessionView->FillDepartmentTabs();
    UpdateDepartmentLabel();
}

void TFMain::DepartmanDeitir1Click()
{
    if (!Session)
        return;
    // The session signs in again, sets the department up, shows the table map
    // and asks for the layout again (DepartmentLayoutChanged).
    Session->ChangeDepartment();
    if (m_terminated)
        return;
    m_sessionView->FillDepartmentTabs();
    UpdateDepartmentLabel();
}

void TFMain::ApplyModeButtons(bool tableService)
{
    m_sessionView->ApplyModeButtons(tableService);
}

void TFMain::ApplyDepartmentLayout()
{
    if (m_terminated)
        return;
    // Settings 40 to 44 with the integration page, 45 to 53, 14; the data
    // sets of the integration mode; the department tabs of the new sign-in.
    applyLayoutSettings();
    openIntegrationSets();
    m_sessionView->FillDepartmentTabs();
    UpdateDepartmentLabel();
}

bool TFMain::OpenStandingBill()
{
    ZV_CHECK(m_fdm, return false);
    const TTillSession &till = m_fdm->Till();
    return m_fdm->OpenOrCreateTableBill(till.WaiterCode, [&till](TDDSet &b) {
        b.SetValue(QStringLiteral("DEPKODU"), till.DepartmentCode);
        b.SetValue(QStringLiteral("KISI"), 1);
        b.SetValue(QStringLiteral("GARSONKODU"), till.WaiterCode);
    });
}

void TFMain::afterDayReport()
{
    // A fast-sale counter works on the waiter's standing bill. The Z report
    // clears an empty one with the day: the counter then starts a new one
    // (a bill still stored is only read again).
    if (!m_fdm || m_fdm->Till().TableServiceMode)
        return;
    const int key = BillOpen() ? m_fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER")) : 0;
    if (key != 0 && m_fdm->OpenTableBill(QString(), key))
        return;
    m_fdm->CloseBillDataSets();
    OpenStandingBill();
}

void TFMain::ShowWorkPage()
{
    if (Session) {
        Session->ShowWorkPage();
        return;
    }
    const QSignalBlocker block(MR);
    MR->setCurrentIndex(!Till().TableServiceMode || BillOpen() ? 1 : 0);
}

void TFMain::MRChange(int page)
{
    if (!Session)
        return;
    Session->MapVisible = page == 0;
    Session->MRChange(page);
}

// ---- Table map ---------------------------------------------------------------------------------------

void TFMain::RefreshTableMap()
{
    if (!Session)
        return;
    Session->MapVisible = MR->currentIndex() == 0;
    Session->RefreshTableMap();
}

void TFMain::DrawTableMap()
{
    m_tableMap->Draw();
}

void TFMain::DrawTiles(const QList<int> &indexes)
{
    m_tableMap->DrawTiles(indexes);
}

void TFMain::takeSessionTable()
{
    SelectedTableNo = Session->SelectedTableNo;
    SelectedTableIndex = Session->SelectedTableIndex;
    m_tableMap->SelectCurrentTile();
}

void TFMain::TableClicked(int index)
{
    if (!Session)
        return;
    Session->TableClick(index);
    takeSessionTable();
}

void TFMain::RMasaDblClick(int index)
{
    if (!Session)
        return;
    if (index < 0 || index >= RMasa->count()) {
        ShowInfo(SelectTableText());
        return;
    }
    Session->TableDoubleClick(index);
    takeSessionTable();
}

void TFMain::AdisyonA1Click()
{
    if (!Session)
        return;
    Session->NewTable();
    if (PUrunKodu->isVisible())
        UKODU->setFocus();
}

void TFMain::RefreshWaiterList()
{
    // The list is drawn from the session's WaitersChanged.
    if (Session)
        Session->RefreshWaiterList();
}

void TFMain::WaiterClicked(int row)
{
    if (!Session || row < 0 || row >= RGarson->count())
        return;
    Session->WaiterClick(RGarson->item(row)->data(Qt::UserRole).toString());
}

// ---- Product menu ------------------------------------------------------------------------------------

void TFMain::LoadProductGroups()
{
    if (!Session)
        return;
    // The session's department set-up opens the groups; later calls read them again.
    if (tUGrup->Active()) {
        tUGrup->Close();
        QString err;
        if (!tUGrup->Open(&err))
            ShowError(err);
    }
}

void TFMain::ReloadProductGroups()
{
    if (!Session || !tUGrup->Active())
        return;
    const QString shown = tUGrup->IsEmpty() ? QString() : tUGrup->AsString(QStringLiteral("KODU"));
    LoadProductGroups();
    if (!shown.isEmpty() && tUGrup->Active())
        tUGrup->Locate(QStringLiteral("KODU"), shown);
    LoadMenuProducts();
}

void TFMain::LoadMenuProducts()
{
    if (!Entry)
        return;
    // The switches are the session's; the boxes show them.
    {
        const QSignalBlocker blockSummary(CBDetay), blockActive(cbuRUN);
        CBDetay->setChecked(Session->SummaryChecked);
        cbuRUN->setChecked(Session->ActiveChecked);
    }
    Entry->LoadMenuProducts();
    // The active check box of a product button only while "Aktif" is checked.
    DCMenu->SetShowActive(Session->ActiveChecked);
    // A scan goes into the barcode box (a failure to focus is nothing).
    if (EBarkod->isVisible())
        EBarkod->setFocus();
}

void TFMain::GroupClicked(int)
{
    LoadMenuProducts();
}

void TFMain::ProductClicked(int)
{
    if (!Entry || !FDM->tMenu->Active() || FDM->tMenu->IsEmpty())
        return;
    Entry->PressProduct(FDM->tMenu->AsString(QStringLiteral("KODU")));
}

void TFMain::KeypadClick(QToolButton *key)
{
    if (!Entry || !key)
        return;
    if (key->text() == QLatin1String("Sil"))
        Entry->KeypadClear();
    else
        Entry->KeypadPress(key->text());
}

// ---- Bill buttons and actions on the open bill ---------------------------------------------------

void TFMain::BtnSiparisClick()
{
    if (m_printing)
        m_printing->SendOrdersButton();
    ShowWorkPage();
}

void TFMain::BtnAdisyonClick()
{
    if (m_printing)
        m_printing->BillButton();
    ShowWorkPage();
}

void TFMain::BtnfaturaClick()
{
    if (m_printing)
        m_printing->InvoiceButton();
}

void TFMain::BtnOdemeAlClick()
{
    ZV_CHECK(m_printing, return);
    RunReported(lcPosWindows, [this] { PaymentButtonClick(*m_printing, mainhooks::PaymentButton(*this)); });
}

void TFMain::ApplyDiscountTable()
{
    if (FDM)
        RunReported(lcPosWindows, [] { TDiscountTable(*FDM).Apply(); });
}

void TFMain::ShowReturnWindow()
{
    if (!BillOpen())
        return;
    billactions::ShowReturn(this);
    RefreshTableMap();
}

void TFMain::ShowOptionsWindow()
{
    if (!BillOpen())
        return;
    billactions::ShowOptions(this);
}

QList<int> TFMain::ChosenLineKeys() const
{
    return m_billPanel->ChosenLineKeys();
}

void TFMain::BtnAktarClick()
{
    withBill([this] {
        if (!m_fdm || !billactions::MoveLines(this, *m_fdm, [this] { return ChosenLineKeys(); }))
            return;
        RDBD->clearSelection();
        RefreshTableMap();
    });
}

void TFMain::ArademeAl1Click()
{
    withBill([this] {
        billactions::PartialPayment(this);
        RefreshTableMap();
    });
}

void TFMain::ArademeAl2Click()
{
    if (openChosenTable(FullTableText()))
        ArademeAl1Click();
}

void TFMain::BakaSalonaTransfer1Click()
{
    withBill([this] {
        if (billactions::MoveBill(this, *FDM))
            RefreshTableMap();
    });
}

QString TFMain::FullTableToStartText()
{
    return QStringLiteral("Başlamak İçin Dolu Bir Masayı Seçiniz");
}

QString TFMain::FullTableText()
{
    return QStringLiteral("Dolu Bir Masayı Seçiniz");
}

void TFMain::BakaMasayaTransfer1Click()
{
    if (openChosenTable(FullTableToStartText()))
        BakaSalonaTransfer1Click();
}

void TFMain::MasaBirletir1Click()
{
    if (openChosenTable(FullTableText()))
        MergeTables();
}

void TFMain::MergeTables()
{
    withBill([this] {
        billactions::MergeTables(this, *FDM);
        RefreshTableMap();
    });
}

bool TFMain::LineOperation(bool (OrderEntry::*operation)())
{
    if (!Entry)
        return false;
    if (!BillOpen()) {
        ShowInfo(NoBillText());
        return false;
    }
    if (!LineChosen()) {
        ShowInfo(ChooseLineText());
        return false;
    }
    return RunReportedOr(lcPosWindows, false, [&] { return (Entry->*operation)(); });
}

void TFMain::WriteLinePerson()
{
    if (!LineOperation(&OrderEntry::SetLinePerson) || !LineChosen())
        return;
    // Without the person column the grid would not show it.
    const int column = RDBDColumns->ColumnOf(QStringLiteral("H"));
    if (column < 0 || RDBD->isColumnHidden(column))
        ShowInfo(PersonWrittenText(FDM->tAdsSatir->AsString(QStringLiteral("URUNADI")),
                                   FDM->tAdsSatir->AsInteger(QStringLiteral("H"))));
}

// ---- User report menu ------------------------------------------------------------------------------

void TFMain::RaporMenu()
{
    m_reportMenu->Rebuild();
}

void TFMain::tasarlaClick()
{
    m_reportMenu->EditMenu();
}

void TFMain::RunMenuReport(QAction *item)
{
    m_reportMenu->RunReport(item);
}

void TFMain::OpenMenuForm(QAction *item)
{
    m_reportMenu->OpenForm(item);
}

// ---- Code and barcode panels -----------------------------------------------------------------------

void TFMain::UEkleClick()
{
    if (!Entry) {
        NotReady(QStringLiteral("Adisyon veri modülü"));
        return;
    }
    Entry->ScanBarcode(EBarkod->text());
}

void TFMain::SBEkleClick()
{
    ZV_CHECK(Entry && FDM, return);
    TDDSet *l = FDM->tAdsSatir;
    if (!FDM->tAdisyon->Active() || FDM->tAdisyon->IsEmpty()) {
        Entry->CodeEntryAppend();   // "F5 Yeni Masa"
        if (PUrunKodu->isVisible())
            UKODU->setFocus();
        return;
    }
    const bool hasCode = l->Active() && !l->IsEmpty() && !l->AsString(QStringLiteral("URUNKODU")).isEmpty();
    QWidget *focused = focusWidget();
    if (focused == UKODU) {
        UADI->setFocus();
    } else if (focused == UADI) {
        (hasCode ? static_cast<QWidget *>(UADET) : UKODU)->setFocus();
    } else if (focused == UADET) {
        if (!hasCode)
            UKODU->setFocus();
        if (UADET->text().trimmed().isEmpty())
            return;
    } else if (focused == RDBD || (focused && RDBD->isAncestorOf(focused))) {
        if (!hasCode)
            UKODU->setFocus();
        if (UADET->text().trimmed().isEmpty())
            UADET->setFocus();
    }
    m_billPanel->LineBinding()->Commit();
    Entry->CodeEntryAppend();
}

void TFMain::BtnKisiClick()
{
    WriteLinePerson();
}

void TFMain::BtnKartOkuClick()
{
    ZV_CHECK(FDM, return);
    billactions::ReadCustomerCard(*FDM->tAdisyon);
}

// The bill grid's product name is the product's own name, not a lookup
// column, so entering that column opens no list.
void TFMain::UADIEnter()
{
    // Entering the product name box opens its list.
    if (UADI->isVisible() && UADI->count() > 0)
        UADI->showPopup();
}
