/*
 * Connects the main window to the callbacks that the bill data module, the department session, the
 * order entry, the table window and several other windows call, and builds the hook sets handed to
 * the front-office code and the payment button. Install fills these callbacks and Remove sets each
 * back to empty. Every lambda captures the window by reference, so Remove has to run before the
 * window is destroyed. Because Install returns early without FDM, no hook of any kind is set when
 * the module is absent.
 */
#include "ui/pos/MainHooks.h"

#include "ui/pos/TFMain.h"

#include "pos/AccountPosting.h"
#include "pos/BillPrinting.h"
#include "pos/DepartmentSession.h"
#include "ui/pos/FrontOfficeMenus.h"
#include "ui/pos/InvoiceWindows.h"
#include "pos/OrderEntry.h"
#include "pos/RestaurantPayment.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "ui/pos/TFGYetki.h"
#include "ui/pos/TFMasaIslem.h"
#include "ui/pos/TFOdemeFastF.h"
#include "ui/pos/TFOdemeOdaNo.h"
#include "ui/pos/TFOdemeRest.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace mainhooks {

namespace {

// These are static hooks of other window classes plus the global MasaIslemHooks, so a second
// Install from another main window would overwrite the first window's.
void InstallWindowHooks(TFMain &w)
{
    // The invoice card's "Karttan Oku" takes the customer of page "Restoran".
    TFFBilgi::CurrentCustomer = [&w]() -> const TDDSet * { return w.tMust; };
    // "&Yazdır && Çık" of the room-charge payment: the next waiter signs in.
    TFOdemeOdaNo::NextWaiterLogin = [&w] {
        // Without a session the button does nothing further.
        if (w.Session)
            w.Session->ChangeDepartment();
    };
    // Keeps the window's and the session's table number equal; without a session only the window's
    // value changes.
    MasaIslemHooks.SetCurrentTable = [&w](const QString &table) {
        w.SelectedTableNo = table;
        if (w.Session)
            w.Session->SelectedTableNo = table;
    };
    MasaIslemHooks.ShowPage = [&w](int page) {
        // Blocks the tab widget's signals so switching the page does not run the page-change
        // handler; PageChanged calls MRChange separately when that is wanted.
        const QSignalBlocker block(w.MR);
        w.MR->setCurrentIndex(page);
    };
    MasaIslemHooks.PageChanged = [&w] { w.MRChange(w.MR->currentIndex()); };
    MasaIslemHooks.AddItems = [&w] { w.codeEntryStep(); };
    MasaIslemHooks.FirstPersonTab = [&w] { w.HTab->setCurrentIndex(0); };
}

void InstallSessionHooks(TFMain &w)
{
    DepartmentSession *s = w.Session;
    s->ShowTerminalLogin = [&w] { return w.sessionSignIn(); };
    // Without the bill module the request is dropped without a message.
    s->OpenTableWindow = [&w](const QString &table, const QString &waiter) {
        if (TFDM *fdm = w.BillModule())
            ShowTableWindow(*fdm, &w, table, waiter);
    };
    // False without the bill module; otherwise true only when the check window returns 1.
    s->CheckWaiterCode = [&w] { return w.BillModule() && ShowWaiterCheck(*w.BillModule(), &w) == 1; };
    s->LoadMenuProducts = [&w] { w.LoadMenuProducts(); };
    s->CodeEntryStep = [&w] { w.codeEntryStep(); };
    // "F5 Yeni Masa" sends the open bill's new lines through "Sipariş".
    s->SendOrders = [&w] { w.BtnSiparisClick(); };
}

}   // namespace

void Install(TFMain &w)
{
    // Without the bill data module nothing is installed, not even the window or order-entry hooks,
    // though Remove still clears them all.
    if (!FDM)
        return;
    FDM->RefreshTableMap = [&w] { w.RefreshTableMap(); };
    FDM->ApplyDiscountTable = [&w] { w.ApplyDiscountTable(); };
    FDM->ShowWorkPage = [&w] { w.ShowWorkPage(); };
    FDM->ShowBillPage = [&w] { w.MR->setCurrentIndex(1); };
    FDM->PaymentButton = [&w] { w.BtnOdemeAlClick(); };
    InstallWindowHooks(w);
    if (w.Session)
        InstallSessionHooks(w);
    if (w.Entry) {
        w.Entry->ShowOptionsWindow = [&w] { w.ShowOptionsWindow(); };
        w.Entry->ShowReturnWindow = [&w] { w.ShowReturnWindow(); };
    }
}

// The static and module hooks are cleared whether or not Install set them; the session and entry
// hooks are cleared through the Session and Entry pointers the window holds now.
void Remove(TFMain &w)
{
    if (FDM) {
        FDM->RefreshTableMap = nullptr;
        FDM->ApplyDiscountTable = nullptr;
        FDM->ShowWorkPage = nullptr;
        FDM->ShowBillPage = nullptr;
        FDM->PaymentButton = nullptr;
    }
    TFFBilgi::CurrentCustomer = nullptr;
    TFOdemeOdaNo::NextWaiterLogin = nullptr;
    // Assigning a default-constructed TableWindowHooks empties every table-window hook at once.
    MasaIslemHooks = TableWindowHooks();
    if (DepartmentSession *s = w.Session) {
        s->ShowTerminalLogin = nullptr;
        s->OpenTableWindow = nullptr;
        s->CheckWaiterCode = nullptr;
        s->LoadMenuProducts = nullptr;
        s->CodeEntryStep = nullptr;
        s->SendOrders = nullptr;
    }
    if (w.Entry) {
        w.Entry->ShowOptionsWindow = nullptr;
        w.Entry->ShowReturnWindow = nullptr;
    }
}

FrontOfficeHooks FrontOffice(TFMain &w)
{
    FrontOfficeHooks h;
    TFDM *fdm = w.BillModule();
    h.Module = fdm;
    h.RefreshTableMap = [&w] { w.RefreshTableMap(); };
    // Captures the module found now rather than the window, so later calls keep using that
    // pointer; with a null module the call does nothing.
    h.OpenEmptyBill = [fdm] {
        if (fdm)
            fdm->OpenTableBill(QStringLiteral("0"));
    };
    // OpenBillKey is set only from an active, non-empty tAdisyon; otherwise the struct's own
    // default stays.
    if (fdm && fdm->tAdisyon->Active() && !fdm->tAdisyon->IsEmpty())
        h.OpenBillKey = fdm->tAdisyon->AsInteger(QStringLiteral("FISCOUNTER"));
    return h;
}

PaymentButtonHooks PaymentButton(TFMain &w)
{
    PaymentButtonHooks hooks;
    hooks.ShowWorkPage = [&w] { w.ShowWorkPage(); };
    // Unlike the table window's ShowPage, this one does not block signals, so the page-change
    // handler runs.
    hooks.ShowPage = [&w](int page) { w.MR->setCurrentIndex(page); };
    hooks.RefreshTableMap = [&w] { w.RefreshTableMap(); };
    hooks.BillButton = [&w] { w.BtnAdisyonClick(); };
    hooks.Invoice = [&w] { w.BtnfaturaClick(); };
    hooks.ApplyDiscountTable = [&w] { w.ApplyDiscountTable(); };
    hooks.ReopenCustomers = [&w] {
        if (w.TillSettings().IntegrationMode == QLatin1String("1"))
            w.openIntegrationSets();
    };
    // Returns 0 when there is no bill printing or the kind is none of the three handled; otherwise
    // returns whatever the chosen payment window returns.
    hooks.ShowPaymentWindow = [&w](PaymentWindowKind kind) {
        TBillPrinting *printing = w.Printing();
        if (!printing)
            return 0;
        if (kind == PaymentWindowKind::RoomCharge)
            return ShowRoomChargePayment(*printing);
        return kind == PaymentWindowKind::Restaurant ? ShowRestaurantPayment(*printing)
               : kind == PaymentWindowKind::FastSale ? ShowFastSalePayment(*printing)
                                                     : 0;
    };
    return hooks;
}

}   // namespace mainhooks
