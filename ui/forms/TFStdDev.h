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

#include "ui/forms/GridOutputs.h"
#include "ui/forms/StdDataWindow.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QLineEdit;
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
    QAction *ARaporlama = nullptr;   // "Rapor Tasarım"
    // The list view's toggles (checkable; bar button "Gö&rünüm").
    QAction *AGruplama = nullptr, *AAltBilgi = nullptr, *AGrupAltBilgi = nullptr, *AGFilitre = nullptr;
    // The record-detail grid of the record page (shown when a descendant
    // gives it a TGridModel over a data set; its layout is kept as "RDBD").
    QTableView *RDBD = nullptr;
    // The search boxes over the record-detail and detail grids: they show
    // the rows read whose cells hold the text (any letter case), no SQL.
    QLineEdit *RDBDSearch = nullptr, *DBDSearch = nullptr;
    // "Satyr Sil": the record-detail rows.
    QAction *ARecSatirSil = nullptr;
    // The sizes of the bar "Standart": large buttons with the text under the
    // icon, or small ones with the text beside it (the default).
    QAction *ABarBuyuk = nullptr, *ABarKucuk = nullptr;
    void SetLargeBar(bool large);

    // ---- Record-detail and detail rows ------------------------------------------------
    // The data set of the record-detail grid (nullptr without one).
    TDDSet *RecordDetailSet() const;
    // "Satyr Sil": asks "Seçili Satır Silinecektir ; Emin misiniz ?" and
    // deletes the selected record-detail rows (the current one when none is
    // selected); each is locked and read again first, and nothing is deleted
    // when another workstation changed one of them.
    void ARecSatirSilExecute();
    // Entering the record-detail grid while the list's row is new posts that
    // row first. False (with the message, the focus back where it was) when
    // it could not be saved.
    bool cxStdRGridEnter();
    // The detail page's row handlers a descendant binds to its buttons. They
    // work only where the detail grid edits ("Detaydan Giriş") and within the
    // user's rights. A new row takes the master's value in the detail key.
    void BtnDEkleClick();
    // The selected detail rows (the current one when none is selected) after
    // "<n> Adet Seçili Kayıt Silinecektir. Emin misiniz ? ", as "Satyr Sil".
    void BtnDSilClick();
    // The current detail row copied into a new one (recordops::TakeCopy).
    void BtnDCogaltClick();
    // Leaving the detail grid with an unsaved row asks "Yaptığınız
    // Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?" and posts on yes.
    void DBDExit();
    // The output kind window of a list print (TFLCTuru of the report windows,
    // when installed); false when it was cancelled.
    static std::function<bool()> ChooseOutputKind;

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
    // "Ya&zdır": the report chooser of the window (its report folder, the
    // list, record-detail and detail data sets as frDB, frDB2 and frDB3)
    // when the report windows are installed; otherwise the grid print
    // through the print dialog. The list is saved first when it is being
    // edited; its controls and after-scroll are suspended meanwhile.
    void AYazdirExecute();
    // "Yazdyr" of the detail page: the same.
    void ADYazdirExecute() { AYazdirExecute(); }
    // The balance set a descendant prints as frDB4 (the old QBAKIYE).
    void SetBalanceDataSet(TDDSet *balance) { m_balance = balance; }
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
    // The window's captions in German, Russian, Turkish.
    void German1Click();
    void Russian1Click();
    void urkish1Click();
    // The language file ("Lng\" + form name + ".Lng") in the text editor.
    void LanguageDesign1Click();

    // "Rapor Tasarım": after the operation password "Rapor Tasarıma Giriş
    // Şifresi", the SQL report designer with the active page's statement.
    void ARaporlamaExecute();
    // The statement of the active page's data set (the list's as it runs).
    QString ActiveStatement() const;

    // ---- The list view's toggles ---------------------------------------------------------
    void AGruplamaExecute();
    void AAltBilgiExecute();
    void AGrupAltBilgiExecute();
    void AGFilitreExecute();
    // The toggles and grouping of the list view now, and applying them.
    gridout::ViewOptions ListViewOptions() const;
    void ApplyListViewOptions(const gridout::ViewOptions &options);

    // ---- Text templates ------------------------------------------------------------------
    // "Tsr\" + first 8 characters of the form name + ".Lst" / ".Rpf", and
    // with "D" in front of the 8 characters for the detail grid.
    QString ListTemplateName() const;
    QString RecordTemplateName() const;
    QString DetailListTemplateName() const;
    QString DetailRecordTemplateName() const;
    // After the system password, the template in the text editor (written
    // from the grid or the fields first when it is missing).
    void RaporFormat1Click();
    void YazdrFormat1Click();
    void DetayRaporFormu1Click();
    void DetayYazdrFormu1Click();
    // Deletes the list template (it is written again from the grid at the
    // next list print), after asking.
    void ListektsnOtomaikDizaynEt1Click();
    // The detail data set to a new worksheet with the title line.
    void BtnDExcelClick();
    void ADexcelExecute();
    // The address book (TFRehber) and the manual (TFManual) modally in list
    // mode, when their windows are installed; the calculator.
    void elefonRehberi1Click();
    void Manual1Click();
    void HesapMakinesi1Click();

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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void branchButtonClick();
    void buildSearchBoxes();
    bool detailRowsAllowed(bool add, bool edit, bool del);
    void buildOutputActions();
    void buildViewActions();
    void openTemplate(const QString &name, const QStringList &lines);
    QStringList listTemplateLines(const QTableView *view, const TGridModel *model, TDDSet *ds) const;
    struct ViewSlot {
        QString name;
        QTableView *view;
        TGridModel *model;
    };
    QList<ViewSlot> layoutViews() const;
    void applyStoredLayouts();

    QHash<QString, QList<gridout::ColumnState>> m_designed;   // the designed layout per view
    QHash<QString, QList<gridout::ColumnState>> m_stored;     // the layout in force per view

    QPointer<TDDSet> m_balance;
    std::unique_ptr<Ui::TFStdDev> m_ui;
};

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
