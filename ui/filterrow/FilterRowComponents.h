// The components of a filter-row window's form (forms/TFStdAdo.ui and
// TFStdDao.ui), taken by their names once the form is set up. A form may
// lack some of them (the older window has no date filter box, the newer no
// date panel): a missing one stays null.
#pragma once

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollArea;
class QTabBar;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;
class TStdGrid;

struct FilterRowComponents {
    QLabel *Panel1 = nullptr;            // the title line
    QTabWidget *PC = nullptr;
    QWidget *TSG = nullptr, *TSR = nullptr, *TSD = nullptr;
    QWidget *Panel3 = nullptr;           // the record page: a descendant's controls go here
    TStdGrid *DBGGrid = nullptr;         // the list grid with its filter row
    QTableView *DBG = nullptr;           // its table view
    QTableView *DBD = nullptr;           // the detail grid
    QTableView *RDBD = nullptr;          // the record-detail grid
    QScrollArea *SCB = nullptr;          // the generated record page
    QWidget *PAltToplam = nullptr;
    QTabBar *TabG = nullptr;
    QPushButton *NewRec = nullptr, *EditRec = nullptr, *DeleteRec = nullptr, *SelectRec = nullptr,
                *CloneRec = nullptr, *BtnDetay = nullptr, *PrintRec = nullptr, *Report = nullptr,
                *btnFilitrele = nullptr, *BtnPost = nullptr, *SelectRecBYKCHE = nullptr;
    QPushButton *BitBtn10 = nullptr, *KYaz = nullptr, *BitBtn22 = nullptr, *BtnKaydet = nullptr,
                *BtnVazgec = nullptr;
    QPushButton *BtnAdd = nullptr, *BitBtn3 = nullptr, *BitBtn4 = nullptr, *BitBtn5 = nullptr,
                *BitBtn6 = nullptr, *BitBtn7 = nullptr, *BitBtn9 = nullptr, *BitBtn8 = nullptr,
                *BitBtn1 = nullptr;
    QPushButton *BBul = nullptr;
    QLineEdit *EAra = nullptr, *EAraD = nullptr;
    QLabel *LBul = nullptr, *LCount = nullptr, *LCountD = nullptr, *DBakiye = nullptr;
    QToolButton *SBSil = nullptr, *LOGO = nullptr;
    QCheckBox *cbTarihFiltreVar = nullptr;   // the filter-row window's date filter
    QLabel *EkFilitre = nullptr;
    QToolButton *SBEkFilitre = nullptr;
    QWidget *pnlTarihFilter = nullptr;       // the older window's date panel
    QCheckBox *cbTarihFilter = nullptr;
    QDateEdit *dtpTarihFilter = nullptr;
    QMenuBar *StdMenu = nullptr;
    QMenu *PupM = nullptr;                   // the list grid's pop-up menu (the window makes it)

    // Takes the components from the form under `form`; the bars of the
    // record buttons wrap into a second row where the window is too narrow
    // for them, and the grids let a column be dragged as narrow as the
    // layout commands need to leave it out.
    void Take(QWidget &form);
};
