// The filter-row data windows: TFStdAdo and its older twin TFStdDao.
//
// Both stand on the window base of the grid data window (TStdDataWindow with
// DataWindowCore, the list grid TStdGrid with its strip of filter edits named
// like the fields, RecordOps, the tab strip): they choose their configuration,
// the ".tnm" settings file (TnmFile.h), their filter rules (FilterRow.h) and
// their buttons. A descendant names its table and order on the list data set
// (tDBG; an older window's descendant binds its own with SetListDataSet),
// declares its grid's columns (SetColumns) and may put data-bound controls
// (dynamic property "dataField") into Panel3 for a record page of its own:
//
//     TFTGider::TFTGider(QWidget *parent) : TFStdAdo(parent) {
//         setObjectName("FTGider");
//         setWindowTitle("Giderler");
//         tDBG->eTableName = "MUSTISL";
//         tDBG->eFilter = "KODU='GIDER'";
//         tDBG->eOrder = "TARIH DESC";
//         SetColumns({...});
//     }
//
// The first show writes the ".tnm" file from the grid; from the second show on
// the file is the authority: columns, captions and widths, required fields,
// page titles, the date filter, the tab strip, the row limit. Every filter
// row entry, title click, tab, date and extra filter becomes part of the
// list's SELECT; a long list is read a page at a time.
//
// The differences of the older window are the variant switches of
// FilterRowVariant (the date panel in the title line, the row count from the
// database, its own save and print rules).
//
// The window is made of parts, each in its own file: the components of its
// form (FilterRowComponents), the settings file (FilterRowSettings), the
// layout read from it at a show (FilterRowLayout) and the commands that
// change it (FilterRowLayoutCommands), the list page's filters, count and
// search box (FilterRowListPage) with the list query (FilterRowQuery), the
// filter row's editors and date picker (FilterRowEditors) and the search
// (FilterRowSearch), the record page's record and its rows (FilterRowRecord),
// the generated record page (FilterRowRecordPage), the detail page
// (FilterRowDetail), the prints and exports (FilterRowOutputs), the buttons
// and the pop-up menu (FilterRowCommands) and the keys (FilterRowKeys). The
// window binds its form, applies its settings file, shows its pages and runs
// the record commands.
#pragma once

#include "ui/filterrow/FilterRowComponents.h"
#include "ui/filterrow/FilterRowDetail.h"
#include "ui/filterrow/FilterRowKeys.h"
#include "ui/filterrow/FilterRowLayout.h"
#include "ui/filterrow/FilterRowListPage.h"
#include "ui/filterrow/FilterRowOutputs.h"
#include "ui/filterrow/FilterRowRecord.h"
#include "ui/filterrow/FilterRowSettings.h"
#include "ui/filterrow/FilterRowVariant.h"
#include "ui/forms/StdDataWindow.h"
#include "grid/TnmFile.h"

#include <QPointer>

class TStdFilterRowWindow : public TStdDataWindow, public FilterRowComponents
{
    Q_OBJECT
public:
    ~TStdFilterRowWindow() override;

    // The form's components are the members of FilterRowComponents, by their
    // names in forms/TFStdAdo.ui and TFStdDao.ui; the record-detail grid's columns:
    TGridModel *RDBDColumns = nullptr;

    const FilterRowVariant &Variant() const { return m_variant; }

    // ---- What a descendant sets ----------------------------------------------------------
    // Fields that must not stay empty on the first show's settings file.
    void SetRequiredFields(const QStringList &fields) { m_designRequired = fields; }
    // The detail page shows these rows of the current list record: the
    // detail set's `detailKey` equal to the list's `masterKey` (the detail
    // page exists only with a detail data set).
    void SetDetailDataSet(TDDSet *detail, const QString &detailKey = QString(), const QString &masterKey = QString());
    TDDSet *DetailDataSet() const { return m_detailPage.DataSet(); }
    // The record page's grid of dependent rows.
    void SetRecordDetailDataSet(TDDSet *rows);
    TDDSet *RecordDetailDataSet() const { return m_record.Rows(); }
    // Field tags of the generated record page: 99 leaves a field out, 98
    // starts a new block.
    void SetFieldTag(const QString &field, int tag) { m_fieldTags.insert(field.toUpper(), tag); }

    // ---- State -----------------------------------------------------------------------------
    // The settings file of the window (its path and contents after the last show).
    const tnm::TnmFile &Settings() const { return m_settings.File(); }
    QString SettingsPath() const;
    // The list's row limit ("Max"/"Açılırken Max Kayıt"), the window's own;
    // empty (written 0) lists without a limit.
    QString ListLimit() const { return m_settings.ListLimit(); }
    QString CountText() const;
    QString SortField() const { return m_listPage.Filters().sortField; }
    QString ExtraFilter() const { return m_listPage.Filters().extraFilter; }
    QString DatePanelCondition() const { return m_listPage.Filters().datePanelCondition; }
    bool DateFilterOn() const { return m_listPage.Filters().dateFilter; }
    QString DateField() const { return m_listPage.Filters().dateField; }
    QStringList RequiredFieldNames() const { return m_record.Required(); }
    QString EditButtonColumn() const { return m_layout.EditButtonColumn(); }
    QString AutoOpenColumn() const { return m_layout.AutoOpenColumn(); }
    bool ListWasOpen() const { return m_listWasOpen; }

    // ---- Handlers ----------------------------------------------------------------------------
    // Applies the settings file (or writes it on the first show).
    void AlanlariOku();
    // The required-field check: throws SqlError with the message.
    void ZorunluAlanKontrol() { m_record.CheckRequired(List(), isVisible()); }
    // Builds a record page of labels and editors from the list's fields
    // (nothing when Panel3 holds a page of its own; the page goes when the
    // list has 4 fields or fewer).
    void RFOlustur();
    // The list query (FilterRowListPage).
    void FiltreUygula() override { m_listPage.Query(m_settings.ListLimit()); }
    void RecordNoShow() override;
    void PCChange() override;
    void RecordShow() override;

    // The record commands.
    void NewRecClick();
    void EditRecClick();
    void KayitSil();
    void CloneRecClick();
    void SelectRecClick();
    void BtnKaydetClick();
    void BtnVazgecClick();
    void BitBtn10Click();
    void KYazClick();
    void BtnPostClick();
    // The record page's rows (FilterRowRecord).
    void RDBDEnter();
    void SatirSil() { m_record.DeleteRow(); }
    // The detail page (FilterRowDetail).
    void BtnDetayClick();
    void BitBtn1Click();
    void BtnAddClick();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn6Click() { m_detailPage.CopyRow(); }
    void BitBtn9Click();
    void DBDExit() { m_detailPage.Leave(); }
    // Prints and exports (FilterRowOutputs).
    void PrintRecClick() { m_outputs.PrintRecord(); }
    void ReportClick() { m_outputs.PrintList(); }
    void BitBtn7Click() { m_outputs.PrintDetailRecord(); }
    void BitBtn8Click() { m_outputs.PrintDetailList(); }
    void ListektsnOtomaikDizaynEt1Click() { m_outputs.DesignListTemplate(); }
    // The list as the grid shows it to a file ("xlsx", "txt", "html", "xml"),
    // opened; the grid data windows' exports. The path, empty when none.
    QString ExportList(const QString &extension) { return m_outputs.Export(extension); }
    // The list page's filters, order and search (FilterRowListPage).
    void btnFilitreleClick() { m_listPage.Requery(true); }
    void SBSilClick() { m_listPage.ClearFilterRow(); }
    void DBGTitleClick(int column) { m_listPage.TitleClicked(column); }
    void SBEkFilitreClick() { m_listPage.AskExtraFilter(); }
    void cbTarihFiltreVarClick() { m_listPage.DateFilterSwitched(); }
    void dtpEFiltreCloseUp() { m_listPage.DatePicked(); }
    void cbTarihFilterClick() { m_listPage.DatePanelChanged(); }
    void Bul() { m_listPage.Find(); }
    void BBulClick() { m_listPage.FindButton(); }
    void EAraChange() { m_listPage.SearchTextChanged(); }
    void HepsiniSe1Click() { m_listPage.SelectToEnd(); }
    // The menu's commands.
    void LOGOClick();
    void KaytTarihesiLog1Click() { AKayitGecmisiExecute(); }
    void YetkiTanmlar1Click() { AYetkilerExecute(); }
    void ListeAlanlar1Click();
    void ListeAlanlarnKaydet1Click();
    void AlanlarListedenSe1Click();
    void RaporTasarm1Click();
    void LanguageDesign1Click();
    void AktifParametreler1Click();
    // Opens a template of the window in the text editor (after the system password).
    void OpenDesignFile(const QString &relative);

    // The file names of the window's templates (under "Tsr\").
    QString ListTemplateName() const;         // first 8 characters of the name + ".Lst"
    QString RecordTemplateName() const;       // first 8 characters + ".Rpf"
    QString DetailListTemplateName() const;   // "D" + first 7 characters + ".Lst" (written and opened alike)
    QString DetailRecordTemplateName() const; // "D" + first 7 characters + ".Rpf"
    // The title of the detail page with its field references filled.
    QString DetailCaption() const { return Core().ExpandedDetailTitle(); }

    // The record reports of "Raporlar" and the chosen one (the chooser when
    // there are two or more). Empty: nothing is printed.
    QString ChooseRecordReport() { return m_settings.ChooseRecordReport(objectName(), ChooseReportForm); }

    // The window that chooses among record reports (TFRPFSec): given the
    // report names, returns the chosen index or -1 (cancel). Installed by the
    // report windows' library; tests replace it.
    static std::function<int(const QStringList &names)> ChooseReportForm;
    // The output kind of a list print (TFLCTuru); false on cancel.
    static std::function<bool()> ChooseOutputKind;
    // Runs a report design: FRF (RunFR2Report) or FR3 (RunFR3Report).
    static std::function<bool(const QString &name, const QList<TDDSet *> &dataSets, bool frf)> RunReportDesign;
    // Opens the phone book (installed by the back-office windows).
    static std::function<void()> OpenPhoneBook;

protected:
    TStdFilterRowWindow(const FilterRowVariant &variant, QWidget *parent);
    // Takes the components of the form by name (after setupUi on this window).
    void BindForm();

    void ReadConfiguration() override;
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    bool FormCloseQuery() override { return true; }
    bool FormKeyDown(QKeyEvent *event) override;
    // The grid reports a changed filter row (Enter or leaving an edit).
    void FilterStripChanged() override { m_listPage.Requery(true); }
    void SortChanged(int column, Qt::SortOrder) override { DBGTitleClick(column); }
    void AfterScroll() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Applies what the window's rights allow to its buttons and menu.
    virtual void ApplyRights();
    // Enables the buttons by rights and state.
    void UpdateButtons();
    // The list as the record page's save left it: saved (true) or refused
    // (shown; the record stays in edit).
    bool SaveRecord();
    // Puts a record page of the descendant's own into Panel3, in a scroll
    // box of its own, so that a long page scrolls on a small screen instead
    // of making the window taller than the screen.
    void AddRecordPage(QWidget *page);
    // The descendant's designed columns (before the settings file took over).
    const QList<GridColumn> &DesignColumns() const { return m_designColumns; }

private:
    void openList();
    void showPageByMode();
    void updateBalance();
    void finishSave(bool closeOk);
    FilterRowKeys::Host keyHost();
    FilterRowListPage::Host listPageHost();

    FilterRowVariant m_variant;
    FilterRowSettings m_settings{m_variant.kind};
    FilterRowListPage m_listPage{m_variant, Core(), listPageHost()};
    FilterRowDetail m_detailPage{m_variant.kind};
    FilterRowRecord m_record{m_variant.kind};
    FilterRowLayout m_layout{m_variant, m_settings, m_listPage.Filters(), m_record};
    FilterRowOutputs m_outputs{*this, m_settings};
    FilterRowKeys m_keys{*this, keyHost()};
    QList<GridColumn> m_designColumns;
    bool m_designColumnsTaken = false;
    QStringList m_designRequired;
    bool m_listWasOpen = false;
    bool m_noModalResult = false;
    QHash<QString, int> m_fieldTags;
    QPointer<QWidget> m_keyTarget;     // the control of the key being handled
};
