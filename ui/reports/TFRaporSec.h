// "Rapor Seç": the report designs of one list window (files in "RPRTSR\" +
// window name + "\"), shown or printed once per selected row of the
// window's list, with copy, rename, delete, design and new design.
//
// The opener points the window at the folder, gives it the printers, a
// report host with its data sources and the list view of its rows (with the
// data set behind them), and shows it modally (ShowReportChooser does it all).
//
//   "&Ekran"   for each selected row in order (the focused row when at most
//              one is selected) the row becomes current, the design is
//              prepared and shown in the preview;
//   "&Yazıcı"  the same, printed on the printer in the box (through the
//              print dialog only when the box is empty);
//   "Seçilen Yazıcıyı Sabitle"  the box's printer becomes this workstation's
//              standard printer (section "StdPrinter", key ComputerName +
//              " Std Yazıcı"), chosen in the box when the window shows;
//   "K&opyala" "A.fr3" -> "A.fr3 Kopya 1"; "Rapor Sil" (after "A.fr3
//              Silinecektir ; Emin misiniz") moves it to "SIL\A.fr3 Sil-1";
//   "&Ad Değiştir" renames within the folder (a name with a folder in it is
//              refused); "&Tasarla" opens the designer on the design; "Yeni
//              Rapor" opens it on an empty design saved in the folder;
//   "&Yazdır"  closes (1); "&Vazgeç" closes (2).
//
// Users below level 5 see neither the design nor the rename and delete
// buttons (the panel TasPanel is hidden and the window shortened). The
// objects "LOGO", "Unvan1", "Unvan2", "Kosullar" and "Baslik" are filled
// before each output. A copy, move or rename that fails leaves the files as
// they were and says why; the list is refreshed anyway.
#pragma once

#include "ui/forms/TFSimple.h"

#include <QPointer>
#include <memory>

class QAbstractItemView;
class QComboBox;
class QListWidget;
class QPushButton;
class TDDSet;
class TFFastReport3;
namespace Ui {
class TFRaporSec;
}

class TFRaporSec : public TFSimple
{
    Q_OBJECT
public:
    explicit TFRaporSec(QWidget *parent = nullptr);
    ~TFRaporSec() override;

    QListWidget *RFLB = nullptr;
    QWidget *TasPanel = nullptr;
    QPushButton *BtnAdDegistir = nullptr, *BtnRaporSil = nullptr, *BtnKopyala = nullptr, *BtnTasarla = nullptr,
                *BtnYeniRapor = nullptr;
    QComboBox *CBPrinter = nullptr;
    QPushButton *BtnSabitle = nullptr;
    QPushButton *SBYazdir = nullptr;   // "&Yazıcı"
    QPushButton *BitBtn1 = nullptr;    // "&Ekran"

    // The folder of the designs (created when missing) and its files in RFLB.
    void SetFolder(const QString &folder);
    QString Folder() const { return m_folder; }
    void SetPrinters(const QStringList &printers);
    void SetReportHost(TFFastReport3 *host) { m_host = host; }
    // The opener's list: its view (the rows chosen) and the data set whose
    // current record each row becomes.
    void SetListView(QAbstractItemView *view, TDDSet *dataSet);
    // The file chosen in RFLB (empty: none).
    QString SelectedFile() const;
    void RefreshList();

    // TFRaporSec.PrepareReport: the chosen design loaded into the host and
    // its objects filled; false without a chosen file or when it cannot be
    // loaded (said once).
    bool PrepareReport();

    void FormShow() override;
    virtual void BitBtn1Click();           // "&Ekran"
    virtual void SBYazdirClick();          // "&Yazıcı"
    virtual void PrnYaziciSabitleExecute();
    virtual void KopyalaExecute();
    virtual void RaporSilExecute();
    virtual void TasarimExecute();
    virtual void YeniRaporExecute();
    virtual void YenidenAdlandirExecute();

private:
    // The rows to run over, in order (selecting the focused one when at most
    // one is selected).
    QList<int> rowsToRun();
    void runOverRows(bool print);

    std::unique_ptr<Ui::TFRaporSec> m_ui;
    QString m_folder;
    TFFastReport3 *m_host = nullptr;
    std::unique_ptr<TFFastReport3> m_ownHost;
    QPointer<QAbstractItemView> m_view;
    TDDSet *m_dataSet = nullptr;
    bool m_loadErrorShown = false;
};

// The printers of the system.
QStringList SystemPrinters();
// Opens the chooser of a list window modally: the folder "RPRTSR\" + window
// name + "\" (created when missing) with its first file chosen, the system's
// printers, the host (the designer opens and saves in the folder) and the
// list view. Returns the window's result.
int ShowReportChooser(const QString &windowName, TFFastReport3 &host, QAbstractItemView *view, TDDSet *dataSet);
