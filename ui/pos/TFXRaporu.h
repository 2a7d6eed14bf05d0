// "X Raporu": the X report of the day as a text of 31 columns, and from the
// same window the Z report with archive, stock posting and day close, the Z
// report file, and old Z report files.
//
// The report runs at every show (after its password) and with the hidden
// "&X Raporu" (which closes the window afterwards). "&Yazdır" prints it on the
// raw printer (or, when "X Raporunda Dos Çıktısı Kullan" is "0", on the page
// printer); "Z Raporu" takes the Z report. The menu "İşlemler" repeats these;
// the report's pop-up menu opens old Z reports.
//
// The window works for the current department, or for all of them while
// `GeneralXReportMode` is on (ShowXReportWindow(true), after the operation
// password "Genel X Raporuna Giriş").
#pragma once

#include <QPointer>

#include "ui/forms/TFSimple.h"
#include "reports/XReport.h"
#include "reports/ZReport.h"

#include <memory>

class QAction;
class QFileDialog;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class TFDM;
namespace Ui {
class TFXRaporu;
}

class TFXRaporu : public TFSimple
{
    Q_OBJECT
public:
    // `fdm`: the bill module whose till session's department the reports are
    // of (null: none).
    explicit TFXRaporu(TFDM *fdm = nullptr, QWidget *parent = nullptr);
    ~TFXRaporu() override;

    QPlainTextEdit *MX1 = nullptr;
    QPushButton *BtnYaz = nullptr;       // "&Yazdır"
    QPushButton *BitBtn1 = nullptr;      // "Z Raporu" (with the archive check)
    QPushButton *BitBtn2 = nullptr;      // "&Z Raporu" (hidden)
    QPushButton *BtnKaydet = nullptr;    // "&Dosyala" (hidden)
    QMenuBar *XM = nullptr;              // "İşlemler"
    QAction *XRaporuAc1 = nullptr;       // "X Raporu Ac"
    QAction *XRaporuYazdr1 = nullptr;    // "X Raporu Yazdır"
    QAction *Dosyayakaydet1 = nullptr;   // "Dosyaya kaydet"
    QAction *ZRaporuAl1 = nullptr;       // "Z Raporu Al"
    QAction *Kapat1 = nullptr;           // "Kapat"
    QMenu *PopupMenu1 = nullptr;
    QAction *EskiZRaporu1 = nullptr;     // "Eski Z Raporu"

    // The report text as it stands.
    QStringList ReportLines() const;
    void SetReportLines(const QStringList &lines);

    // The report logic of the window (the Z report keeps its mail connection
    // until the window is freed).
    TZReport &ZReport() { return *m_z; }

    // Handlers.
    void RunXReport();
    void BtnYazClick();
    void XRaporuYazdr1Click();
    void XRaporuAc1Click();
    void BtnKaydetClick();
    void Dosyayakaydet1Click() { BtnKaydetClick(); }
    void BitBtn1Click();
    void BitBtn2Click();
    void ZRaporuAl1Click() { BitBtn2Click(); }
    void EskiZRaporu1Click();

    // The open dialog of old Z reports; tests replace it (returns the chosen file).
    std::function<QString(const QString &folder)> ChooseZReportFile;

protected:
    void FormShow() override;
    void BtnPostClick() override;
    void BtnVazgecClick() override;

private:
    void prepareZReport();
    void setZButtons(bool on);
    std::unique_ptr<Ui::TFXRaporu> m_ui;
    std::unique_ptr<TZReport> m_z;
    TFDM *m_fdm;
};

extern QPointer<TFXRaporu> FXRaporu;

// Opens the window modally over `fdm`: for its session's department, or for
// all of them after the operation password "Genel X Raporuna Giriş".
void ShowXReportWindow(TFDM *fdm, bool general);
