// The grid data window: the base of most maintenance windows.
//
// A descendant names its table and order on tDBG and the columns of its grid:
//
//     TFUrunListe::TFUrunListe(QWidget *parent) : TFStdDev(parent) {
//         setWindowTitle("Ürün Listesi");
//         tDBG->eTableName = "URUN";
//         tDBG->eOrder = "ADI";
//         SetColumns({{"KODU", "Kodu", 90}, {"ADI", "Adı", 260}, ...});
//     }
//
// Everything else comes from this class and its base (TStdDataWindow): the
// bars of forms/TFStdDev.ui, the list that every filter-strip entry, column
// sort, date range, tab and branch choice turns into SQL, the FORMLAR row,
// rights, record actions, record history and the opening modes. Without
// controls on its record page (and without "record page active" in its row)
// the window edits and inserts in the list grid.
//
// The filter strip is read as a condition tree (GridFilter.h): what is typed
// under a column is a condition on it, the columns' conditions joined with AND.
#pragma once

#include "StdDataWindow.h"

#include <QPointer>
#include <memory>

class QAction;
class QToolBar;

namespace Ui {
class TFStdDev;
}

class TFStdDev : public TStdDataWindow
{
    Q_OBJECT
public:
    explicit TFStdDev(QWidget *parent = nullptr);
    ~TFStdDev() override;

    Kind StdKind() const override { return Kind::Dev; }

    // The actions of the form (forms/TFStdDev.ui).
    QAction *AEkle = nullptr, *AYenile = nullptr, *ASil = nullptr, *ASec = nullptr, *ACogalt = nullptr;
    QAction *ADetay = nullptr, *AYazdir = nullptr, *AListele = nullptr, *AFilitre = nullptr, *Kapat = nullptr;
    QAction *AKaydet = nullptr, *btnKaydetYeni = nullptr, *btnFormKapat = nullptr;
    QAction *AOnceki = nullptr, *ASonraki = nullptr, *AIlkKayit = nullptr, *ASonKayit = nullptr;
    QAction *AGor = nullptr, *ATumunuSec = nullptr, *ATumBirak = nullptr;
    QToolBar *BMBarSmlStd = nullptr;
    QWidget *Panel3 = nullptr;   // the record page: a descendant's controls go here

protected:
    // Puts a descendant's record page (a form whose root holds its controls)
    // into Panel3.
    template <class UiForm>
    void SetupRecordPage(UiForm &ui)
    {
        auto *content = new QWidget(Panel3);
        ui.setupUi(content);
        AdoptRecordPage(content);
    }
    void AdoptRecordPage(QWidget *content);

    void FiltreUygula() override;
    void FilterStripChanged() override;
    void FormShow() override;
    // The enabled states of the actions (the update handlers).
    virtual void UpdateActions();

private:
    void branchButtonClick();

    std::unique_ptr<Ui::TFStdDev> m_ui;
};

// The window's global instance (filled by the launchers).
extern QPointer<TFStdDev> FStdDev;

// The change-log rows of one record (LOGLISTESI), read only: what "Kayyt
// Geçmişi" opens until the change-log window of the administration windows
// installs itself as TStdDataWindow::OpenHistoryWindow.
class TFKayitGecmisi : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFKayitGecmisi(QWidget *parent = nullptr);
};

extern QPointer<TFKayitGecmisi> FKayitGecmisi;
