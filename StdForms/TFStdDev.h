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

#include "GridOutputs.h"
#include "StdDataWindow.h"

#include <QHash>
#include <QPointer>
#include <functional>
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
    // Layouts, exports and language (menu "&Çıktı" and "&Araçlar").
    QAction *AFormTasKaydet = nullptr, *AKolonTasSifirla = nullptr, *AOtoKolonGenis = nullptr, *AEkranaSig = nullptr;
    QAction *AExceleGonder = nullptr, *ATextGonder = nullptr, *AHTMLGonder = nullptr, *AXMLGonder = nullptr;
    QAction *ARivuvezExcel = nullptr, *ADilTablo = nullptr, *AListeYazdir = nullptr;

    // ---- Layouts, printing and exports ------------------------------------------------
    // The column layout file of this window for the signed-in user.
    QString LayoutPath() const;
    // Restores the layouts of the list and detail grids from the file (the
    // designed layout when there is none).
    void AlanlariOku();
    // Writes the layouts of the grids into the file (after the system
    // password when "Form Tasarımını Kaydet Şifreli" is "1").
    void AFormTasKaydetExecute();
    // Deletes the file and gives the grids their designed layout back.
    void AKolonTasSifirlaExecute();
    void AOtoKolonGenisExecute();
    void AEkranaSigExecute();
    // The grid of the active page (nullptr on the record page) and its table.
    QTableView *ActiveGridView() const;
    gridout::Table ActiveGridTable() const;
    // Exports the active grid ("txt", "html", "xml", or "xlsx" through the
    // Excel book) and opens the file; the path written, empty when none.
    QString ExportActiveGrid(const QString &extension);
    // The data set of the active page to an Excel book, its shown columns only.
    QString ARivuvezExcelExecute();
    // The grid print: the print dialog, then the printer.
    void AYazdirExecute();
    // The grid preview.
    void AListeleExecute();
    // Prints the active grid into a PDF file (what "Ya&zdır" prints).
    bool PrintActiveGridToPdf(const QString &path);
    // The list through its text template ("Tsr\" + 8 characters + ".Lst",
    // written from the grid when missing) and the print dispatcher.
    void ReportClick();
    // LANGCAPT rows for the window's captioned components, then the
    // translation window when one is installed.
    void ADilTabloExecute();
    static std::function<void(const QString &filter)> OpenTranslationWindow;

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
    void buildOutputActions();
    struct ViewSlot {
        QString name;
        QTableView *view;
        TGridModel *model;
    };
    QList<ViewSlot> layoutViews() const;
    void applyStoredLayouts();

    QHash<QString, QList<gridout::ColumnState>> m_designed;   // the designed layout per view
    QHash<QString, QList<gridout::ColumnState>> m_stored;     // the layout in force per view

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
