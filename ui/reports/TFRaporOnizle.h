// "Rapor Önizleme": the preview of a prepared report. Page thumbnails on the
// left (a click shows the page), the page itself in the middle at the zoom of
// the box ("Sayfa Genişliği", "Tam Sayfa", 50 % to 200 %), page by page with
// the buttons or PgUp/PgDn/Home/End; "&Yazdır..." prints through the print
// dialog, "&Bu Sayfa" prints the page shown, "&PDF..." writes a PDF file. A
// design with a script says that the script was not run.
#pragma once

#include "reports/Fr3Engine.h"

#include <QDialog>
#include <QPointer>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;
namespace Ui {
class TFRaporOnizle;
}

class TFRaporOnizle : public QDialog
{
    Q_OBJECT
public:
    explicit TFRaporOnizle(QWidget *parent = nullptr);
    ~TFRaporOnizle() override;

    QToolButton *TBIlk = nullptr, *TBOnceki = nullptr, *TBSonraki = nullptr, *TBSon = nullptr;
    QSpinBox *SESayfa = nullptr;
    QLabel *LSayfaSayisi = nullptr;
    QComboBox *CBZoom = nullptr;
    QPushButton *BtnYazdir = nullptr, *BtnSayfaYazdir = nullptr, *BtnPdf = nullptr, *BtnKapat = nullptr;
    QLabel *LBetik = nullptr;
    QListWidget *LVSayfalar = nullptr;
    QScrollArea *SBSayfa = nullptr;

    // The report shown (copied), its caption, whether its design has a script.
    void SetReport(const fr3::PreparedReport &report, const QString &caption, bool hasScript = false);
    const fr3::PreparedReport &Report() const { return m_report; }
    // The printer a print goes to first (the design's own).
    void SetPrinterName(const QString &name) { m_printer = name; }

    int CurrentPage() const { return m_page; }   // 0-based
    void ShowPage(int page);
    // The zoom: a factor, or 0 for the page width and -1 for the whole page.
    void SetZoom(double zoom);
    double Scale() const;   // the scale in use

    virtual void BtnYazdirClick();
    virtual void BtnSayfaYazdirClick();
    virtual void BtnPdfClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePage();
    void fillThumbnails();

    std::unique_ptr<Ui::TFRaporOnizle> m_ui;
    fr3::PreparedReport m_report;
    QString m_caption;
    QString m_printer;
    int m_page = 0;
    double m_zoom = 0;
    class PageView;
    PageView *m_view = nullptr;
};

// Shows the preview modally over the active window.
bool ShowReportPreview(const fr3::PreparedReport &report, const QString &caption, bool hasScript = false,
                       const QString &printerName = QString());
