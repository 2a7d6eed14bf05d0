// The settings of the main window's look and switches: the settings read at
// the show into the window's switches, the bill data module and the rules'
// own switches; the layout of the group buttons, the department tabs, the
// integration page of the bill head, the product buttons and the page tabs;
// the window's language; and its style sheet. Each function is handed the
// widgets it sets; the show handler calls them in the order of the show
// (a setting is read where the show reads it).
#pragma once

#include <QList>
#include <QString>

class QAction;
class QAbstractButton;
class QGroupBox;
class QObject;
class QTabBar;
class QTabWidget;
class QTableView;
class QWidget;
class TButtonGrid;
class TFDM;
class TFMain;

namespace mainlayout {

// The style sheet of the window's contents: the bill half is narrow (its
// width is a setting), so its texts are smaller than the dialogs' ones;
// whatever a finger must hit stays at least 44 px high.
QString StyleSheet();

// The menu items of the main window's menus, as the translation and the
// stored designs see them: the actions of a menu bar or a menu (a submenu
// stands for itself); other objects as the default rule has it.
QList<QObject *> MainMenuItems(QObject *menuOrItem);

// A setting that holds a whole number (of the workstation's settings when
// `station`); one that does not is reported when `strict`, and the default
// stands in.
int IntSetting(const QString &section, const QString &key, int def, bool strict, bool station = false);

// The sizes of the product buttons' and the group buttons' grids as the
// settings give them (columns x rows; a value that is not a number gives the
// default, reported when `strict`).
struct GridSizes {
    int productColumns = 5, productRows = 6;
    int groupColumns = 5, groupRows = 5;
};
GridSizes ReadGridSizes(bool strict = false);

// The settings the show reads first: the captions of the bill buttons, the
// order of the lines, the grid's unit price, the window's switches, the
// switches of the session, the order entry, the table window and the bill
// printing, and the bill data module's.
void ReadStartSettings(TFMain &w, TFDM &fdm);

// The group buttons' box and grid and the department tabs' heights.
void ApplyGroupLayout(QGroupBox *box, TButtonGrid *groups, QTabBar *departments);
// Only the page of the integration mode (the till settings' IntegrationMode)
// of the bill head is seen, its tab is not; "Bul" only for the hotel.
void ApplyIntegrationPage(const QString &mode, QTabWidget *pages, QWidget *restaurantPage, QWidget *hotelPage,
                          QWidget *findRoom);
// Products chosen in the grid, the account and till menu items, and the
// grid and look of the product buttons.
void ApplyMenuLayout(QTableView *grid, TButtonGrid *products, QAction *cardsItem, QAction *tillItem);
// The page tabs of the work pages; returns whether they are shown.
bool ApplyPageTabs(QTabWidget *pages);
// The buttons and rates the settings switch off or hide. `stationButtons`
// gets the workstation's switches of "Sipariş", "&Adisyon" and "&Fatura"
// (shown by the caller).
struct SwitchedWidgets {
    QWidget *complimentary, *serviceRate, *discountRate, *serviceAmount;   // switched off
    QAbstractButton *deleteLine, *payment;                                   // hidden
    QAction *deleteItem;                                                     // follows "Sil"
};
struct StationButtons {
    bool order = true, bill = true, invoice = true;
};
StationButtons ApplyButtonSwitches(const SwitchedWidgets &w);
// The barcode, code and person panels, the person and line discount
// columns of the bill grid, the width of the bill half; returns the barcode
// length.
struct PanelWidgets {
    QWidget *barcode, *code, *persons, *billHalf;
    QTableView *grid;
};
int ApplyPanelSwitches(const PanelWidgets &w);
// The menus and "Bul" in the program's language (nothing in Turkish).
void ApplyLanguage(QWidget *window, QAbstractButton *findRoom);

}   // namespace mainlayout
