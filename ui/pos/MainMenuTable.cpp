/*
 * Connects the main window's menu items to what they do. A static table of rows, each holding a
 * component name, a plain function run against the window and what it needs, is indexed once by
 * name. HandlerOf turns an item into a callable by trying its row, then the report file table,
 * then a fallback that says the item has no action. ConnectMenus walks the menus breadth-first and
 * wires each leaf action's triggered signal to that callable. Rows that need an open bill are
 * wrapped in the window's withBill, and without a session only rows needing nothing run.
 */
#include "ui/pos/MainMenuTable.h"

#include "ui/pos/PosWindowsLog.h"
#include "ui/forms/RunReported.h"
#include "ui/pos/TFMain.h"

#include "pos/AccountPosting.h"
#include "ui/admin/AdminTables.h"
#include "ui/pos/ArchiveWindows.h"
#include "pos/BillPrinting.h"
#include "core/session/BusinessDate.h"
#include "core/session/DbAccess.h"
#include "pos/CardReaders.h"
#include "pos/DepartmentSession.h"
#include "ui/pos/DiscountWindows.h"
#include "ui/forms/FormLauncher.h"
#include "ui/pos/FrontOfficeMenus.h"
#include "ui/pos/InvoiceWindows.h"
#include "ui/pos/LineWindows.h"
#include "ui/pos/MainHooks.h"
#include "pos/MainTableOps.h"
#include "core/session/Messages.h"
#include "pos/OrderEntry.h"
#include "core/session/Passwords.h"
#include "ui/pos/ProductWindows.h"
#include "ui/pos/RateWindows.h"
#include "ui/pos/ReservationWindows.h"
#include "pos/RestaurantPayment.h"
#include "core/session/TDDSet.h"
#include "ui/pos/TFCalls.h"
#include "ui/admin/TFDYSec.h"
#include "ui/pos/TFMainWidgets.h"
#include "ui/reports/TFRaporTas.h"
#include "pos/TFDM.h"
#include "ui/pos/TFodaSor2.h"
#include "ui/pos/TFPaketSip.h"
#include "ui/pos/TFPrgTarih.h"
#include "ui/pos/TFSIPDAGITIM.h"
#include "ui/pos/TFSalonMasa.h"
#include "core/session/TFSDM.h"
#include "ui/pos/TFTableEdit.h"
#include "ui/pos/TFTGider.h"
#include "ui/pos/TFMVKasa.h"
#include "ui/pos/TFMustC.h"
#include "ui/pos/TFXRaporu.h"
#include "ui/pos/TFYazici.h"
#include "ui/pos/TillWindows.h"
#include "ui/pos/UserReportMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

// Maps the component names of report items to the report file each one runs. HandlerOf consults it
// when an item has no row, or has a row it cannot run because the window has no session and the
// row needs more than nothing.
const QHash<QString, QString> &MenuReportFiles()
{
    // A function-local static, built on the first call and returned by reference, so every caller
    // shares one table.
    static const QHash<QString, QString> files = {
        {QStringLiteral("GenellemRaporu1"), QStringLiteral("MVXRap.RPR")},
        {QStringLiteral("BugnkSaatlereGreSatToplamlar1"), QStringLiteral("GUNLUKSAATSATIS.RPR")},
        {QStringLiteral("BugnkKasiyerlereGreSatToplamlar1"), QStringLiteral("GUNLUKKASSATIS.RPR")},
        {QStringLiteral("GnveSaatlereGreSatToplamlar1"), QStringLiteral("SAATLIKSATISGUN.RPR")},
        {QStringLiteral("SaatlereGreSatlanrnler1"), QStringLiteral("SAATLIKSATIS.RPR")},
        {QStringLiteral("AkAdisyonlar1"), QStringLiteral("MVAAL.RPR")},
        {QStringLiteral("GnlkAdisyonListesi1"), QStringLiteral("MVGAL.RPR")},
        {QStringLiteral("EskiTarihliAdisyonListesi1"), QStringLiteral("MVETAL.RPR")},
        {QStringLiteral("GnlkDepartmanGelirleri1"), QStringLiteral("MVGDG.RPR")},
        {QStringLiteral("EskiGnlereAitDeptGelirleri1"), QStringLiteral("MVEGADG.RPR")},
        {QStringLiteral("GarsonAnalizi1"), QStringLiteral("MVGarson.RPR")},
        {QStringLiteral("GarsonPrimAnalizi1"), QStringLiteral("MVGPA.RPR")},
        {QStringLiteral("KaptanOrderTakibi1"), QStringLiteral("MVKOT.RPR")},
        {QStringLiteral("TahsilatAnalizi1"), QStringLiteral("MVXTahs.RPR")},
        {QStringLiteral("rnSatAnalizi1"), QStringLiteral("MVXUrunSat.RPR")},
        {QStringLiteral("DepartmanSatAnalizi1"), QStringLiteral("MVXDept.RPR")},
        {QStringLiteral("CariBorAlacakListesi1"), QStringLiteral("MVCariBA.RPR")},
    };
    return files;
}

namespace mainmenu {

namespace {

// The operation is a template argument, so each instantiation is a plain function that matches
// MenuItemAction::run and can sit in the static table without a capture.
template <bool (OrderEntry::*Operation)()>
void LineItem(TFMain &w)
{
    w.LineOperation(Operation);
}

// A routine of the window's bill printing; nothing without one.
template <class R>
void OnPrinting(TFMain &w, R (TBillPrinting::*routine)())
{
    if (TBillPrinting *p = w.Printing())
        (p->*routine)();
}

// Same pattern as LineItem: each design becomes its own plain function, and without bill printing
// the item does nothing.
template <BillDesign Design>
void DesignItem(TFMain &w)
{
    if (TBillPrinting *p = w.Printing())
        p->OpenBillDesign(Design);
}
}   // namespace

// Returns a span over one static array, so the row pointers RowOf keeps stay valid for the
// program's life. A row without a third value needs the bill data module, since Need::BillModule
// is the default.
std::span<const MenuItemAction> MenuItemActions()
{
    using Need = MenuItemAction::Need;
    static const MenuItemAction items[] = {
        {"Kapat1", [](TFMain &w) { w.Kapat1Click(); }, Need::Nothing},
        {"simdenOdaBul1", [](TFMain &w) { ShowRoomSearch(&w); }},
        // The card reader on COM1.
        {"AyarlarGoster1", [](TFMain &) { cardreader::RunTerminalCommand(cardreader::TerminalCommand::ShowSettings); }},
        {"Ayarla1", [](TFMain &) { cardreader::RunTerminalCommand(cardreader::TerminalCommand::Configure); }},
        {"KartOku1", [](TFMain &) { cardreader::RunTerminalCommand(cardreader::TerminalCommand::ReadCard); }},
        {"XRaporu1",
         [](TFMain &w) {
             // The second argument tells the two X report items apart: false here, true for the
             // general one below. Both then let the window react to the day report.
             ShowXReportWindow(w.BillModule(), false);
             w.afterDayReport();
         }},
        {"GenelXRaporu1",
         [](TFMain &w) {
             // Same as XRaporu1, but with true as the second argument.
             ShowXReportWindow(w.BillModule(), true);
             w.afterDayReport();
         }},
        {"ProgramTarihiDeitir1",
         [](TFMain &w) {
             // Modal: exec blocks until the date dialog closes, and the dialog, living on the
             // stack, is destroyed right after.
             TFPrgTarih dialog(&w);
             dialog.exec();
         }},
        // "Adisyon Böl" has no action of its own; it says where a bill is split.
        {"AdisyonBl1", [](TFMain &) { ShowInfo(TFMain::NoActionText()); }, Need::Nothing},
        {"AdisyonA1", [](TFMain &w) { w.AdisyonA1Click(); }},
        {"DepartmanDeitir1", [](TFMain &w) { w.DepartmanDeitir1Click(); }},
        {"MasayTut1", [](TFMain &w) { w.Session->EnterPlacementMode(); }},
        {"MasayBrak1", [](TFMain &w) { w.Session->LeavePlacementMode(); }},
        {"EkSipariGir1", [](TFMain &w) { w.RMasaDblClick(w.RMasa->currentRow()); }},
        {"almaParemetreleri1",
         [](TFMain &w) {
             // OpenConfigEditor is tested as a value before EditConfig is called; when it is
             // unset, the window reports the editor as not ready instead.
             if (OpenConfigEditor)
                 EditConfig();
             else
                 w.NotReady(QStringLiteral("Ayar düzenleyicisi"));
         }},
        {"Terminalzellikleri1",
         [](TFMain &w) {
             if (OpenConfigEditor)
                 EditStationConfig();
             else
                 w.NotReady(QStringLiteral("Ayar düzenleyicisi"));
         }},
        // "Genel Firmayı Seç": the company database, after the system password;
        // the window's lists come from the chosen company.
        {"GenelFirmaySe1",
         [](TFMain &w) {
             // Short-circuits: the company choice opens only after the password is accepted, and
             // the lookups are reloaded only when both succeed.
             if (!AskSystemPassword() || !OpenCompanyChoice(&w))
                 return;
             w.reloadLookups();
         }},
        {"YazcTanmlar1",
         [](TFMain &w) {
             if (!AskSystemPassword())
                 return;
             TFYazici dialog(&w);
             dialog.exec();
         }},
        {"SalonMasaveGarson1",
         [](TFMain &w) {
             if (!OpenSalonSetup(&w))
                 return;
             // Salons, tables and waiters may have changed.
             w.reloadLookups();
         }},
        {"GenelTablolar1",
         [](TFMain &w) {
             if (!AskSystemPassword())
                 return;
             {
                 TFTableEdit dialog(&w);
                 dialog.exec();
             }
             w.reloadLookups();
             // Its tabs edit the product groups and products too.
             w.ReloadProductGroups();
         }},
        {"rnKartveGruplar1",
         [](TFMain &w) {
             // Groups and products may have changed: their buttons follow.
             if (OpenProductEditor())
                 w.ReloadProductGroups();
         }},
        {"DepartmasalrnFiyatListesi1", [](TFMain &w) { OpenDepartmentPrices(w.BillModule()); }},
        {"ndirimTablosuKullan1", [](TFMain &) { OpenDiscountRules(); }},
        {"simdenUyendirimBul1", [](TFMain &) { OpenMemberSearch(); }},
        {"GiderKayd1", [](TFMain &) { RunReported(lcPosWindows, [] { EnterExpense(dbaccess::Db()); }, {Prompter::Kind::Plain, QString(), QString()}); }},
        {"GiderListesi1", [](TFMain &) { OpenExpenseList(); }},
        {"AktifCariKartlar1", [](TFMain &) { OpenActiveCards(); }},
        {"EskiCariKartlar1", [](TFMain &) { OpenReturnedCards(); }},
        {"TmCariKartlar1", [](TFMain &) { OpenAllCards(); }},
        {"KartSat1", [](TFMain &) { SellCard(); }},
        {"Kasa1", [](TFMain &) { OpenTillList(); }},
        // Bill files, rates, till totals, the payment plan and the stock count.
        {"AdisyonDosyasnKaydet1", [](TFMain &w) { SendBillFile(&w, mainhooks::FrontOffice(w)); }},
        {"AdisyonDosyasnOku1", [](TFMain &w) { ReceiveBillFile(&w, mainhooks::FrontOffice(w)); }},
        {"EskiXRaporlar1", [](TFMain &w) { OpenOldXReports(&w); }},
        {"DvizTanmlar1", [](TFMain &) { OpenCurrencyList(); }},
        {"GnlkKurGirii1",
         [](TFMain &w) {
             // The rates are read only after the rates window returns, for the program date and
             // from the till session's payment rate column.
             OpenDailyRates();
             // An SqlError from any of these reads is swallowed, so any rate not yet assigned
             // keeps its previous value; for example, a failed EURO read leaves the new USD rate
             // in place.
             try {
                 const QDate day = ProgramDate();
                 TTillSession &till = w.Till();
                 till.UsdRate = GetRate(QStringLiteral("USD"), till.PaymentRateColumn, day);
                 till.EuroRate = GetRate(QStringLiteral("EURO"), till.PaymentRateColumn, day);
             } catch (const SqlError &) {
                 // shown by the date read
             }
         }},
        {"demeTahsilatPlan1",
         [](TFMain &) {
             if (AskSystemPassword())
                 OpenPaymentPlan();
         }},
        {"KasaHesap1",
         [](TFMain &w) {
             // The totals window takes the bill data module by reference, so a null BillModule
             // skips the item silently, even after the password was accepted.
             if (AskSystemPassword() && w.BillModule())
                 OpenTillTotals(*w.BillModule());
         }},
        {"rnAdetGir1", [](TFMain &) { OpenStockCount(); }},
        // Reservations, the bill archive and the change log.
        {"Rezervasyonlar1", [](TFMain &w) { OpenRestaurantReservations(w.BillModule()); }},
        {"AdisyonArivi1", [](TFMain &w) { OpenBillArchive(w.BillModule()); }},
        {"LogTablosu1",
         [](TFMain &) {
             if (AskLogTablePassword())
                 ShowStdForm(FLog, omList, true);
         }},
        {"RaporTasarm1",
         [](TFMain &w) {
             // When OpenReportDesignerHook is set it is used; otherwise the designer opens with an
             // empty report name.
             if (OpenReportDesignerHook)
                 OpenReportDesignerHook(&w);
             else
                 ShowReportDesigner(QString(), &w);
         }},
        {"Raporla1", [](TFMain &w) { w.chooseAndRunReport(); }},
        {"mrnlerAktif1", [](TFMain &w) { w.Entry->SetAllProductsActive(true); }},
        {"mrnlerPasif1", [](TFMain &w) { w.Entry->SetAllProductsActive(false); }},
        {"AdisyonTasarm1", &DesignItem<BillDesign::Bill>},
        {"SipariTasarm1", &DesignItem<BillDesign::Order>},
        {"FaturaTasarm1", &DesignItem<BillDesign::Invoice>},
        {"AdisyonHesapKapamaTasarm1", &DesignItem<BillDesign::BillClosing>},
        {"MasayaBraklanAdisyonlkSiparisTasarm1", &DesignItem<BillDesign::TableFirst>},
        {"MasayaBraklanAdisyonAraSiparisTasarm1", &DesignItem<BillDesign::TableBetween>},
        {"MasayaBraklanAdisyonKapamaTasarm1", &DesignItem<BillDesign::TableClosing>},
        // "Masa İşlemleri" and the bill grid's menu.
        {"b1", &LineItem<&OrderEntry::ChangePrice>, Need::OpenBill},
        {"oplamFiyattanBirimFiyatBul1", &LineItem<&OrderEntry::TotalToUnitPrice>, Need::OpenBill},
        {"SatrAdelerineBl1", &LineItem<&OrderEntry::SplitLine>, Need::OpenBill},
        {"AdediArtr1", &LineItem<&OrderEntry::PlusOne>, Need::OpenBill},
        {"AdediAzalt1", &LineItem<&OrderEntry::MinusOne>, Need::OpenBill},
        {"Sil1", &LineItem<&OrderEntry::DeleteLine>, Need::OpenBill},
        {"kramEtFiyatSfrla1", &LineItem<&OrderEntry::Complimentary>, Need::OpenBill},
        {"adeEt1", &LineItem<&OrderEntry::Return>, Need::OpenBill},
        {"EkzellikleriGir1", &LineItem<&OrderEntry::Options>, Need::OpenBill},
        {"KiiHesabnaYaz1", [](TFMain &w) { w.WriteLinePerson(); }, Need::OpenBill},
        {"AkAdisyonlarYaz1",
         [](TFMain &w) {
             // The printed count is 0 when the window has no bill printing. Only when it is 0 and
             // the department's ADISYON count comes back as the text "0" is the user told there
             // are no open bills.
             const int printed = w.Printing() ? w.Printing()->PrintOpenBills() : 0;
             if (printed == 0 && SQLLookup(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE DEPKODU=") +
                                                    SQLQuote(w.Till().DepartmentCode)) == QLatin1String("0"))
                 ShowInfo(QStringLiteral("Bu departmanda açık adisyon yok."));
             // The work page is shown in every case, whether or not anything was printed.
             w.ShowWorkPage();
         }},
        {"AdisyonNosunuYaz1", [](TFMain &w) { OnPrinting(w, &TBillPrinting::EnterBillNumber); }, Need::OpenBill},
        {"KaptanOrderNolarYaz1", [](TFMain &w) { OnPrinting(w, &TBillPrinting::EnterCaptainOrderNumbers); }, Need::OpenBill},
        {"AdisyonBalYazdr1", [](TFMain &w) { OnPrinting(w, &TBillPrinting::PrintBillHeader); }, Need::OpenBill},
        {"AdisyoneriiniYazdr1", [](TFMain &w) { OnPrinting(w, &TBillPrinting::PrintBillContent); }, Need::OpenBill},
        {"RuloPrinterdanAdisyonYazdr1", [](TFMain &w) { OnPrinting(w, &TBillPrinting::PrintBillOnRollPrinter); },
         Need::OpenBill},
        {"Fili1", [](TFMain &w) { OnPrinting(w, &TBillPrinting::ToggleBillReceipt); }, Need::OpenBill},
        {"ArademeAl1", [](TFMain &w) { w.ArademeAl1Click(); }},
        {"ArademeAl2", [](TFMain &w) { w.ArademeAl2Click(); }},
        {"BakaSalonaTransfer1", [](TFMain &w) { w.BakaSalonaTransfer1Click(); }},
        {"BakaMasayaTransferEt1", [](TFMain &w) { w.BakaMasayaTransfer1Click(); }},
        {"MasaBirletir1", [](TFMain &w) { w.MasaBirletir1Click(); }},
        {"BakaMasayaAktar1", [](TFMain &w) { w.BtnAktarClick(); }},
        {"CallerID1", [](TFMain &) { OpenCallLog(); }},
        {"PaketDatmlarYap1", [](TFMain &w) { OpenDeliveryRuns(w.BillModule()); }},
        {"F4MasaListesi1", [](TFMain &w) { w.openBillList(); }},
        // "Paket Siparişi Al": the delivery order window; the bill it leaves
        // open goes on in the window.
        {"PaketSipariiAl1",
         [](TFMain &w) {
             TakeDeliveryOrder(&w);
             w.ShowWorkPage();
         }},
        {"TmMasalarTemizle1",
         [](TFMain &w) {
             // With a null FSDM a null database is passed. The info message appears only when
             // freeing succeeds, but the table map is refreshed either way.
             if (tableops::FreeAllTables(FSDM ? FSDM->DB : nullptr))
                 ShowInfo(tableops::TablesFreedText());
             w.RefreshTableMap();
         }},
        {"MasalarKapanncaKirliGsterme1",
         [](TFMain &) {
             tableops::DirtyTablesOff();
             ShowInfo(tableops::DirtyOffText());
         }},
        {"BuAdisyonasimveyaNoVer1",
         [](TFMain &w) {
             // Three checks in order: a table was chosen (with the full-table text passed in), the
             // bill data module exists, and the naming succeeds under RunReportedOr with false as
             // its fallback result. Only then is the map refreshed.
             if (w.openChosenTable(TFMain::FullTableText()) && w.BillModule() &&
                 RunReportedOr(lcPosWindows, false, [&] { return tableops::NameBill(*w.BillModule()); }))
                 w.RefreshTableMap();
         }},
    };
    return items;
}

namespace {

// Finds a row by component name; QHash::value gives null for an unknown name.
const MenuItemAction *RowOf(const QString &name)
{
    // Built on first use by an immediately invoked lambda, with pointers into the static array
    // MenuItemActions returns. If two rows shared a name, insert would keep only the last one.
    static const QHash<QString, const MenuItemAction *> rows = [] {
        QHash<QString, const MenuItemAction *> byName;
        for (const MenuItemAction &row : MenuItemActions())
            byName.insert(QLatin1String(row.name), &row);
        return byName;
    }();
    return rows.value(name);
}

}   // namespace

// Decides once, at connect time, which callable an item gets. The returned lambdas hold the window
// by reference.
std::function<void()> HandlerOf(TFMain &w, const QAction *item)
{
    const QString name = item->objectName();
    // When Session is null and the row needs more than nothing, the item falls through to the
    // report table and then to the no-action message.
    const MenuItemAction *row = RowOf(name);
    // Without the bill data module only the items that need nothing of it.
    if (row && (w.Session || row->need == MenuItemAction::Need::Nothing)) {
        // A row needing an open bill runs inside withBill, bound to the window; for example, Sil1
        // becomes DeleteLine called through withBill.
        if (row->need == MenuItemAction::Need::OpenBill)
            return [&w, run = row->run] { w.withBill([&w, run] { run(w); }); };
        return [&w, run = row->run] { run(w); };
    }
    const QHash<QString, QString> &reports = MenuReportFiles();
    // Report items run their file through UserReportMenu; the file name is copied into the lambda
    // when the item is connected.
    if (reports.contains(name))
        return [file = reports.value(name)] { UserReportMenu::RunReportFile(file); };
    // An item this window has no action for: said, never silent.
    const QString what = QStringLiteral("\"") + item->text() + QStringLiteral("\" menüsünün işlevi");
    // The item's text is taken here, when the item is connected, so the message shows the text the
    // item had at that time.
    return [&w, what] { w.NotReady(what); };
}

// Breadth-first walk over the given widgets and the submenus reached through their actions.
// `skipped` is left out together with everything under it.
void ConnectMenus(TFMain &w, const QList<QWidget *> &menus, const QMenu *skipped)
{
    QList<QWidget *> todo = menus;
    while (!todo.isEmpty()) {
        QWidget *m = todo.takeFirst();
        // Separators are ignored, and an action carrying a submenu only queues that submenu, so
        // handlers go to leaf items only.
        for (QAction *a : m->actions()) {
            if (a->isSeparator())
                continue;
            if (QMenu *sub = a->menu()) {
                if (sub != skipped)
                    todo << sub;
                continue;
            }
            // With the window as context object, Qt drops the connection when the window is
            // destroyed, so the handler's reference to it is not used afterwards.
            QObject::connect(a, &QAction::triggered, &w, HandlerOf(w, a));
        }
    }
}

}   // namespace mainmenu
