/*
 * Reads the program and station settings that shape the main window and applies them. These cover
 * a shared style sheet, the button grid sizes, start-up switches stored on the window and on the
 * bill data module, and the visibility, enabled state and size of pages, buttons, columns and
 * panels. A switch counts as on only when its stored text is exactly "1", except where a line
 * compares with "0" instead. Whole-number settings go through IntSetting, which falls back to the
 * given default. ReadStartSettings also makes the session, order entry, table actions and bill
 * printing load their own switches, skipping those that are absent.
 */
#include "ui/pos/MainLayout.h"

#include <tuple>
#include <utility>

#include "ui/pos/TFMain.h"

#include "pos/BillPrinting.h"
#include "pos/DepartmentSession.h"
#include "core/session/Messages.h"
#include "pos/OrderEntry.h"
#include "pos/TableActions.h"
#include "core/session/TDDSet.h"
#include "pos/TFDM.h"
#include "ui/pos/TFMainWidgets.h"
#include "core/session/TFSDM.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

namespace mainlayout {

namespace {

// Only the exact text "1" counts as on; "0", "2", " 1" or any other text is off.
bool On(const QString &value)
{
    return value == QLatin1String("1");
}

// Most rules reach only widgets under the one named MainContent; the LDept label, the "total" and
// "cell" role properties and the DepartTab tab bar are styled wherever they sit.
const char *const kStyleSheet = R"(
QWidget#MainContent QLabel, QWidget#MainContent QCheckBox, QWidget#MainContent QComboBox,
QWidget#MainContent QLineEdit, QWidget#MainContent QTableView { font-size: 10pt; }
QWidget#MainContent QHeaderView { font-size: 9pt; }
QWidget#MainContent QHeaderView::section { min-height: 24px; padding: 1px 3px; }
QWidget#MainContent QPushButton { min-width: 0px; min-height: 44px; padding: 0px 4px; font-size: 11pt; }
QWidget#MainContent QToolButton { min-width: 0px; min-height: 44px; padding: 0px 6px; font-size: 10pt; }
QWidget#MainContent QToolButton[role="key"] { min-height: 44px; font-size: 14pt; }
QWidget#MainContent QLineEdit, QWidget#MainContent QComboBox { min-height: 42px; padding: 0px 4px; }
QWidget#MainContent QCheckBox { min-height: 44px; spacing: 6px; }
QWidget#MainContent QCheckBox::indicator { width: 44px; height: 44px; }
QLabel#LDept { font-size: 12pt; font-weight: bold; color: #2d5d8a; }
QLineEdit[role="total"] { font-size: 13pt; font-weight: bold; }
QFrame[role="cell"] { background: #f3f5f8; border: 1px solid #9aa6b2; border-radius: 5px; }
QFrame[role="cell"]:hover { background: #e2e8ef; }
QTabBar#DepartTab::tab { min-width: 90px; }
)";

}   // namespace

QString StyleSheet()
{
    // The sheet is plain ASCII, so the Latin-1 conversion keeps it exact.
    return QString::fromLatin1(kStyleSheet);
}

// Lists only one level of the tree. For a menu bar or menu it returns the submenus and the named
// actions, skipping separators and unnamed actions. For any other object it returns the direct
// children that have a caption and a name not beginning with "qt_".
QList<QObject *> MainMenuItems(QObject *menuOrItem)
{
    QList<QObject *> items;
    if (qobject_cast<QMenuBar *>(menuOrItem) || qobject_cast<QMenu *>(menuOrItem)) {
        // The static_cast holds because QMenuBar and QMenu, both checked above, are widgets.
        for (QAction *a : static_cast<QWidget *>(menuOrItem)->actions()) {
            if (a->isSeparator())
                continue;
            if (QMenu *sub = a->menu())
                items << sub;
            else if (!a->objectName().isEmpty())
                items << a;
        }
        return items;
    }
    for (QObject *c : menuOrItem->children()) {
        bool has = false;
        // Called only for its flag: has tells whether the child carries a caption at all.
        ComponentCaption(c, &has);
        if (has && !c->objectName().isEmpty() && !c->objectName().startsWith(QLatin1String("qt_")))
            items << c;
    }
    return items;
}

// The default goes in as text, so a missing setting reads back as def. With station set, the value
// comes from ReadStationConfig; otherwise it comes from ReadParam. Surrounding spaces are ignored,
// so " 12 " gives 12, while "12px" fails to parse.
int IntSetting(const QString &section, const QString &key, int def, bool strict, bool station)
{
    const QString text =
        station ? ReadStationConfig(section, key, QString::number(def)) : ReadParam(section, key, QString::number(def));
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (ok)
        return n;
    // A setting that must hold a whole number is reported; the default stands in.
    if (strict)
        ShowError(QStringLiteral("'") + text + QStringLiteral("' is not a valid integer value"));
    // Reached only on a parse failure; a non-strict read returns def without a message, so "abc"
    // with def 13 gives 13.
    return def;
}

namespace {
// The group buttons' grid, then the product buttons' grid.
std::pair<int, int> GroupGridSize(bool strict)
{
    // The defaults are the members of a default-constructed GridSizes.
    const GridSizes d;
    return {IntSetting(QStringLiteral("Menu"), QStringLiteral("Menu Grup Kolon Sayısi"), d.groupColumns, strict),
            IntSetting(QStringLiteral("Menu"), QStringLiteral("Menu Grup Satir Sayısi"), d.groupRows, strict)};
}

std::pair<int, int> ProductGridSize(bool strict)
{
    const GridSizes d;
    return {IntSetting(QStringLiteral("Menu"), QStringLiteral("Menu Sutun Sayısı"), d.productColumns, strict),
            IntSetting(QStringLiteral("Menu"), QStringLiteral("Menu Satır Sayısı"), d.productRows, strict)};
}
}  // namespace

// Product sizes are read before group sizes, so with strict any error messages appear in that
// order.
GridSizes ReadGridSizes(bool strict)
{
    GridSizes g;
    std::tie(g.productColumns, g.productRows) = ProductGridSize(strict);
    std::tie(g.groupColumns, g.groupRows) = GroupGridSize(strict);
    return g;
}

void ReadStartSettings(TFMain &w, TFDM &fdm)
{
    // 1. English captions of the bill buttons.
    if (On(ReadParam(QStringLiteral("Sistem"), QStringLiteral("Program Dili İngilizce"), QStringLiteral("0")))) {
        w.BtnAdisyon->setText(QStringLiteral("Receipt"));
        w.BtnSiparis->setText(QStringLiteral("Order"));
        w.Btnfatura->setText(QStringLiteral("Bill"));
        w.BtnOdemeAl->setText(QStringLiteral("Payment"));
        // Set only in this branch; any other language setting leaves the earlier value untouched.
        fdm.Settings().ProgramEnglishMode = true;
    }
    // 2. Lines ordered by product.
    if (On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Ürünleri Grubuna Gore Sırala"), QStringLiteral("0"))))
        fdm.tAdsSatir->eOrder = QStringLiteral("URUNKODU");
    // 3. Unit price editable in the grid.
    w.RDBDColumns->SetReadOnly(QStringLiteral("BIRIMFIYAT"),
                             ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Ürün Fiyat Değişikliği Yapılabilsin"),
                                       QStringLiteral("0")) == QLatin1String("0"));
    // 4.
    fdm.Settings().BillKeepAtTableMode =
        On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Adisyonu Yazdirip Masaya Birak"), QStringLiteral("0")));
    // 5. and 6.
    w.TableDragTransfer =
        On(ReadParam(QStringLiteral("Masa"), QStringLiteral("Masayı Sürükle Bırak Ile Transfer Et"), QStringLiteral("0")));
    // The table map, the order entry, the table window and the bill printing
    // read their own switches here too.
    if (w.Session)
        w.Session->LoadStartSettings();
    // The session, the entry and the printing are each optional and skipped when absent;
    // tableactions::Switches always loads.
    if (w.Entry)
        w.Entry->LoadStartSettings();
    tableactions::Switches.Load();
    if (TBillPrinting *printing = w.Printing())
        printing->Module().LoadBillSwitches();
    // On by default, as are ReceiptNoPerDepartment, OrderTimeAsOpening and MergeSameProducts.
    w.OnlyDefinedTables =
        On(ReadParam(QStringLiteral("Masa"), QStringLiteral("Sadece Tanımlı Masaya Siparis Al"), QStringLiteral("1")));
    // 7.
    fdm.Settings().SentLinesEditable = On(ReadParam(QStringLiteral("Adisyon"),
                                     QStringLiteral("Siparisi Verilmis Satir da Degisiklik Yapılabilsin"), QStringLiteral("0")));
    // 8. The flag is on when the setting is "0".
    w.RoomNoEntry = ReadParam(QStringLiteral("Otel"), QStringLiteral("Sadece KartNo Kullan"), QStringLiteral("0")) ==
                  QLatin1String("0");
    // 9. and 10.
    w.ReceiptNoPerDepartment =
        On(ReadParam(QStringLiteral("Fis No"), QStringLiteral("Departmana Göre FisNo Ver"), QStringLiteral("1")));
    ReadParam(QStringLiteral("Masa İşlem"), QStringLiteral("Adisyon Yazdırdıktan Sonra Ödeme Alınabilsin"), QStringLiteral("1"));
    // 11.
    fdm.Settings().IntegrationMode = ReadParam(QStringLiteral("Entegrasyon"), QStringLiteral("Otel/Restoran/Uye (0/1/2)"), QStringLiteral("1"));
    // 12. and 13.
    w.OpeningWaiterOnly =
        On(ReadParam(QStringLiteral("Garson"), QStringLiteral("Masaya Sadece Açan Garson Devam Edebilsin"), QStringLiteral("0")));
    w.PersonsRequired = On(ReadParam(QStringLiteral("Kisi"), QStringLiteral("Kişi Sayısı Zorunlu Girilsin"), QStringLiteral("0")));
    // 14. Applied with the layout.
    w.PageTabsShown = ReadParam(QStringLiteral("Görünüm"), QStringLiteral("Masa Menu ve Garson Tablerini Goster"),
                              QStringLiteral("0")) != QLatin1String("0");
    // 15. to 26.
    w.AutoShowOptions =
        On(ReadParam(QStringLiteral("Özellik"), QStringLiteral("Eğer Özellik Varsa Otomatik Olarak Goster"), QStringLiteral("0")));
    // These five switches are read into locals first and written to fdm together at the end.
    const bool folioBalance =
        On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Çıktıda Folyo Bakiyesini Göster"), QStringLiteral("0")));
    ReadParam(QStringLiteral("Musteri"), QStringLiteral("Harcama Limitini Kontrol Et"), QStringLiteral("0"));
    const bool autoNumber =
        On(ReadParam(QStringLiteral("AdisyonNo"), QStringLiteral("Adisyon Nosu Otomatik Artsın"), QStringLiteral("0")));
    const bool stayDates =
        On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("MCITARIHI,MCOUTTARIHI HESAPLA"), QStringLiteral("0")));
    fdm.Settings().RatesFromSettings =
        On(ReadParam(QStringLiteral("Fiyat"), QStringLiteral("Kuru Çalışma Parametrelerinden Oku "), QStringLiteral("0")));
    w.OrderTimeAsOpening =
        On(ReadParam(QStringLiteral("Siparis"), QStringLiteral("Acılıs Yerine Siparis Saati Kullan"), QStringLiteral("1")));
    w.MergeSameProducts =
        On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Aynı Ürünleri Tek Satırda Birlestir"), QStringLiteral("1")));
    w.ZeroBillClosesTable = On(ReadParam(QStringLiteral("Adisyon"),
                                       QStringLiteral("Adisyon Toplamı Sıfırsa Adisyonla Otomatik Masa Kapansın"), QStringLiteral("0")));
    const bool departmentPrices =
        On(ReadParam(QStringLiteral("Fiyat"), QStringLiteral("Departmanlarda Farklı Fiyat Uygula"), QStringLiteral("0")));
    const bool costPrice =
        On(ReadParam(QStringLiteral("Fiyat"), QStringLiteral("Personel ve Ödenmezde Maliyet Uygula"), QStringLiteral("0")));
    // Taken as plain text with the default "RADISYON"; the value is not checked here.
    w.OpenBillsPrinter = ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Açık Adisyonları Toplu Halde Yazacak Yazıcı"),
                                 QStringLiteral("RADISYON"));
    fdm.FolioBalanceOnBill = folioBalance;
    fdm.AutoBillNumber = autoNumber;
    fdm.StayDatesOnBill = stayDates;
    fdm.DepartmentPrices = departmentPrices;
    fdm.CostPriceOnNonSale = costPrice;
}

void ApplyGroupLayout(QGroupBox *box, TButtonGrid *groups, QTabBar *departments)
{
    // Strict: a non-number is reported and 300 is used; a negative value is clamped to 0 height.
    const int height = IntSetting(QStringLiteral("Menu"), QStringLiteral("Menu Grubu Toplam Yukseklik"), 300, true);
    box->setFixedHeight(qMax(0, height));
    const auto [columns, rows] = GroupGridSize(true);
    groups->SetGrid(columns, rows);
    const int tabsHeight = IntSetting(QStringLiteral("Menu"), QStringLiteral("Depart Tab Toplam Yüksekliği"), 50, true);
    const int tabHeight = IntSetting(QStringLiteral("Menu"), QStringLiteral("Bir Depart Tab Tuşunun Yüksekliği"), 50, true);
    departments->setFixedHeight(qMax(0, tabsHeight));
    // The tab's own height is the setting minus 2, fixed as both minimum and maximum: the default
    // 50 gives 48px, and any value below 2 gives 0px.
    departments->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; max-height: %1px; }").arg(qMax(0, tabHeight - 2)));
}

void ApplyIntegrationPage(const QString &mode, QTabWidget *pages, QWidget *restaurantPage, QWidget *hotelPage,
                          QWidget *findRoom)
{
    // Only the page of the integration mode is seen; its tab is not.
    pages->tabBar()->setFixedSize(1, 1);
    pages->tabBar()->hide();
    // Mode "0" selects the hotel page and "1" the restaurant page. Any other mode, such as "2",
    // hides both pages, the find-room button and the whole tab widget, and leaves the current page
    // unchanged.
    const bool hotel = mode == QLatin1String("0"), restaurant = mode == QLatin1String("1");
    pages->setTabVisible(pages->indexOf(restaurantPage), restaurant);
    pages->setTabVisible(pages->indexOf(hotelPage), hotel);
    findRoom->setVisible(hotel);
    if (hotel)
        pages->setCurrentWidget(hotelPage);
    else if (restaurant)
        pages->setCurrentWidget(restaurantPage);
    pages->setVisible(hotel || restaurant);
}

void ApplyMenuLayout(QTableView *grid, TButtonGrid *products, QAction *cardsItem, QAction *tillItem)
{
    // 45. Products chosen in the grid.
    const bool gridEditing =
        On(ReadParam(QStringLiteral("Adisyon"), QStringLiteral("Urun gridden secilebilsin"), QStringLiteral("0")));
    // With the switch on, a double-click, the edit key or any typed key opens an editor; with it
    // off, the grid cannot be edited.
    grid->setEditTriggers(gridEditing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                            QAbstractItemView::AnyKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
    // 46. and 47.
    if (QAction *a = cardsItem)
        a->setVisible(On(ReadStationConfig(QStringLiteral("Menu"), QStringLiteral("Cari Hesaplar Menusu Gözüksün"), QStringLiteral("1"))));
    // Either menu item may be null and is then left alone; each is shown only when its station
    // switch reads "1", the default.
    if (QAction *a = tillItem)
        a->setVisible(On(ReadStationConfig(QStringLiteral("Menu"), QStringLiteral("Kasa Menusu Gözüksün"), QStringLiteral("1"))));
    // 48. and 49.
    const auto [columns, rows] = ProductGridSize(true);
    products->SetGrid(columns, rows);
    // 50. to 53. The look of a product button.
    products->SetShowRemaining(
        On(ReadStationConfig(QStringLiteral("Görünüm"), QStringLiteral("Urun Menusunde Kalanları Goster"), QStringLiteral("1"))));
    products->SetShowPrice(
        On(ReadStationConfig(QStringLiteral("Görünüm"), QStringLiteral("Urun Menusunde Fiyatlari Goster"), QStringLiteral("1"))));
    // A station setting read without strict: a bad value falls back to size 9 without a message.
    const int size = IntSetting(QStringLiteral("Görünüm"), QStringLiteral("Urun Adi Font Buyuklugu"), 9, false, true);
    const bool bold =
        On(ReadStationConfig(QStringLiteral("Görünüm"), QStringLiteral("Urun Menusunde Koyu Harfler Kullan"), QStringLiteral("0")));
    products->SetCaptionFont(size, bold);
}

// Shown for any value other than "0", unlike On, so "2" also shows the tabs; the result is
// returned to the caller.
bool ApplyPageTabs(QTabWidget *pages)
{
    // 14., read again at a department change.
    const bool shown = ReadParam(QStringLiteral("Görünüm"), QStringLiteral("Masa Menu ve Garson Tablerini Goster"),
                                 QStringLiteral("0")) != QLatin1String("0");
    pages->tabBar()->setVisible(shown);
    return shown;
}

StationButtons ApplyButtonSwitches(const SwitchedWidgets &w)
{
    // Program switches under "Gorunum": a button stays enabled only while its switch is "0", the
    // default.
    auto enabled = [](const QString &key) {
        return ReadParam(QStringLiteral("Gorunum"), key, QStringLiteral("0")) == QLatin1String("0");
    };
    w.complimentary->setEnabled(enabled(QStringLiteral("Ikram Butonu Disabled")));
    w.serviceRate->setEnabled(enabled(QStringLiteral("Servis Oranı Disabled")));
    w.discountRate->setEnabled(enabled(QStringLiteral("Indirim Oranı Disabled")));
    w.serviceAmount->setEnabled(enabled(QStringLiteral("Servis Tutar Disabled")));
    // Station switches under "Görünüm": a button is shown only when its switch is "1", the
    // default.
    auto shown = [](const QString &key) {
        return On(ReadStationConfig(QStringLiteral("Görünüm"), key, QStringLiteral("1")));
    };
    w.deleteLine->setVisible(shown(QStringLiteral("Sil Butuno Aktif")));
    // isHidden reflects the explicit hide rather than whether the window is on screen yet, so the
    // menu item copies the button even before the window is shown.
    if (w.deleteItem)
        w.deleteItem->setVisible(!w.deleteLine->isHidden());
    StationButtons station;
    // The order, bill and invoice visibility is not applied here but returned for the caller,
    // while the payment button is set directly.
    station.order = shown(QStringLiteral("Siparis Butuno Aktif"));
    station.bill = shown(QStringLiteral("Adisyon Butuno Aktif"));
    station.invoice = shown(QStringLiteral("Fatura Butuno Aktif"));
    w.payment->setVisible(shown(QStringLiteral("OdemeAl Butuno Aktif")));
    return station;
}

int ApplyPanelSwitches(const PanelWidgets &w)
{
    w.barcode->setVisible(On(ReadParam(QStringLiteral("Barkod"), QStringLiteral("Barkod Paneli Gorunsun"), QStringLiteral("0"))));
    w.code->setVisible(
        On(ReadParam(QStringLiteral("Gorunum"), QStringLiteral("Urun Kodu-Adı Paneli Görünsün"), QStringLiteral("0"))));
    const bool persons = On(ReadParam(QStringLiteral("Gorunum"), QStringLiteral("KisiNo Tabi Gorunsun"), QStringLiteral("0")));
    w.persons->setVisible(persons);
    // Columns are hidden only when the model is a TFieldColumns with "H" at column 0 and "INDORAN"
    // at column 4; with any other layout both columns stay as they are.
    auto *columns = qobject_cast<TFieldColumns *>(w.grid->model());
    if (columns && columns->ColumnOf(QStringLiteral("H")) == 0)
        w.grid->setColumnHidden(0, !persons);
    const bool lineDiscount =
        On(ReadParam(QStringLiteral("Gorunum"), QStringLiteral("Satir Indirimi Gorunsun"), QStringLiteral("0")));
    if (columns && columns->ColumnOf(QStringLiteral("INDORAN")) == 4)
        w.grid->setColumnHidden(4, !lineDiscount);
    // Strict, with default 315; a negative width is clamped to 0.
    const int width = IntSetting(QStringLiteral("Gorunum"), QStringLiteral("Adisyon Kisminin Genisliği"), 315, true);
    w.billHalf->setFixedWidth(qMax(0, width));
    // Read without strict: a bad barcode length gives 13 without a message.
    return IntSetting(QStringLiteral("Barkod"), QStringLiteral("Barkod Uzunlugu"), 13, false);
}

void ApplyLanguage(QWidget *window, QAbstractButton *findRoom)
{
    const QString language = ReadParam(QStringLiteral("Dil"), QStringLiteral("Program Dili"), QStringLiteral("TURKISH"));
    // An exact, case-sensitive match, so any other value, even "turkish", translates the three
    // menus and the button.
    if (language == QLatin1String("TURKISH"))
        return;
    TranslateMenu(window, QStringLiteral("MM"));
    TranslateMenu(window, QStringLiteral("DBGM"));
    TranslateMenu(window, QStringLiteral("MasaMenu"));
    findRoom->setText(QStringLiteral("FindRoom"));
}

}   // namespace mainlayout
