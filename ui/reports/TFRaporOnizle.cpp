/*
 * Previews a prepared report page by page. SetReport copies the report, builds the thumbnails and
 * shows the first page. The page buttons, spin box, thumbnail list and keys all go through
 * ShowPage, which clamps the index and lets updatePage bring every control in line with m_page.
 * PageView paints the current page at Scale(), which is a fixed factor or one of two fitting modes
 * following the viewport size.
 */
#include "ui/reports/TFRaporOnizle.h"

#include "reports/Fr3Paint.h"
#include "ui/reports/Fr3Printing.h"
#include "core/session/Messages.h"
#include "core/base/ProgramFolder.h"
#include "reports/ReportOutputs.h"
#include "ui_TFRaporOnizle.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>

// The page at the preview's scale on white paper with a shadow.
class TFRaporOnizle::PageView : public QWidget
{
public:
    explicit PageView(TFRaporOnizle *owner) : QWidget(nullptr), m_owner(owner)
    {
        setObjectName(QStringLiteral("PageView"));
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    // The widget is the scaled page plus 12 pixels, enough for the 4 pixel margin and the shadow 4
    // pixels further on, and this size gives the scroll area its range; an empty report gets a
    // fixed 100 by 100.
    void Refresh()
    {
        const fr3::PreparedReport &r = m_owner->m_report;
        if (r.IsEmpty()) {
            resize(100, 100);
            update();
            return;
        }
        const QSizeF s = r.pages.at(m_owner->m_page).SizePx() * m_owner->Scale();
        resize(int(s.width()) + 12, int(s.height()) + 12);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        const fr3::PreparedReport &r = m_owner->m_report;
        if (r.IsEmpty())
            return;
        const double scale = m_owner->Scale();
        const QSizeF s = r.pages.at(m_owner->m_page).SizePx() * scale;
        const QRectF paper(4, 4, s.width(), s.height());
        // The shadow is drawn 4 pixels right and down before the paper, so only a strip along the
        // right and bottom edges stays visible.
        p.fillRect(paper.translated(4, 4), QColor(80, 80, 80));
        p.fillRect(paper, Qt::white);
        p.translate(paper.topLeft());
        // PaintPage then draws in the page's own pixels; e.g. at scale 0.5 an 800 pixel wide page
        // fills 400.
        p.scale(scale, scale);
        fr3::PaintPage(p, r, m_owner->m_page);
    }

private:
    TFRaporOnizle *m_owner;
};

TFRaporOnizle::TFRaporOnizle(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::TFRaporOnizle>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    TBIlk = m_ui->TBIlk;
    TBOnceki = m_ui->TBOnceki;
    TBSonraki = m_ui->TBSonraki;
    TBSon = m_ui->TBSon;
    SESayfa = m_ui->SESayfa;
    LSayfaSayisi = m_ui->LSayfaSayisi;
    CBZoom = m_ui->CBZoom;
    BtnYazdir = m_ui->BtnYazdir;
    BtnSayfaYazdir = m_ui->BtnSayfaYazdir;
    BtnPdf = m_ui->BtnPdf;
    BtnKapat = m_ui->BtnKapat;
    LBetik = m_ui->LBetik;
    LVSayfalar = m_ui->LVSayfalar;
    SBSayfa = m_ui->SBSayfa;
    LBetik->hide();
    // The page buttons stay narrow so the tool bar fits a till's screen.
    for (QToolButton *b : {TBIlk, TBOnceki, TBSonraki, TBSon})
        b->setMaximumWidth(64);
    m_view = new PageView(this);
    SBSayfa->setWidget(m_view);
    // The fitting zooms follow the size of the view.
    SBSayfa->viewport()->installEventFilter(this);
    LVSayfalar->setIconSize(QSize(120, 170));
    m_ui->Splitter1->setStretchFactor(1, 1);

    // Item data carries the zoom: 0 fits the width, -1 fits the whole page, a positive value is a
    // fixed factor, e.g. %75 gives 0.75.
    CBZoom->addItem(QStringLiteral("Sayfa Genişliği"), 0.0);
    CBZoom->addItem(QStringLiteral("Tam Sayfa"), -1.0);
    for (int z : {50, 75, 100, 125, 150, 200})
        CBZoom->addItem(QStringLiteral("%%1").arg(z), z / 100.0);
    CBZoom->setCurrentIndex(0);

    connect(TBIlk, &QToolButton::clicked, this, [this] { ShowPage(0); });
    connect(TBOnceki, &QToolButton::clicked, this, [this] { ShowPage(m_page - 1); });
    connect(TBSonraki, &QToolButton::clicked, this, [this] { ShowPage(m_page + 1); });
    connect(TBSon, &QToolButton::clicked, this, [this] { ShowPage(m_report.PageCount() - 1); });
    // The spin box counts from 1, the pages from 0.
    connect(SESayfa, &QSpinBox::valueChanged, this, [this](int v) { ShowPage(v - 1); });
    connect(CBZoom, &QComboBox::currentIndexChanged, this, [this](int i) { SetZoom(CBZoom->itemData(i).toDouble()); });
    connect(LVSayfalar, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            ShowPage(row);
    });
    connect(BtnYazdir, &QPushButton::clicked, this, [this] { BtnYazdirClick(); });
    connect(BtnSayfaYazdir, &QPushButton::clicked, this, [this] { BtnSayfaYazdirClick(); });
    connect(BtnPdf, &QPushButton::clicked, this, [this] { BtnPdfClick(); });
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::accept);
}

TFRaporOnizle::~TFRaporOnizle() = default;

void TFRaporOnizle::SetReport(const fr3::PreparedReport &report, const QString &caption, bool hasScript)
{
    m_report = report;
    m_caption = caption;
    setWindowTitle(QStringLiteral("Rapor Önizleme - ") + caption);
    LBetik->setVisible(hasScript);
    // Blocked signals keep the value clamping to the new maximum from calling ShowPage before the
    // thumbnails are rebuilt; the maximum stays at least 1 for an empty report.
    SESayfa->blockSignals(true);
    SESayfa->setMaximum(std::max(1, report.PageCount()));
    SESayfa->blockSignals(false);
    LSayfaSayisi->setText(QStringLiteral("/ %1").arg(report.PageCount()));
    const bool any = !report.IsEmpty();
    // Printing and PDF are available only when the report has pages.
    for (QWidget *w : {static_cast<QWidget *>(BtnYazdir), static_cast<QWidget *>(BtnSayfaYazdir), static_cast<QWidget *>(BtnPdf)})
        w->setEnabled(any);
    fillThumbnails();
    m_page = 0;
    updatePage();
}

void TFRaporOnizle::fillThumbnails()
{
    // Blocked signals keep the rebuilt rows from firing currentRowChanged and changing the page.
    LVSayfalar->blockSignals(true);
    LVSayfalar->clear();
    for (int p = 0; p < m_report.PageCount(); ++p) {
        const QSizeF size = m_report.pages.at(p).SizePx();
        // Each thumbnail fits a 120 by 170 box keeping the page's proportions; e.g. a 794 by 1123
        // page gives min(0.1511, 0.1514) = 0.1511.
        const double scale = std::min(120.0 / size.width(), 170.0 / size.height());
        QImage img = fr3::RenderPage(m_report, p, scale);
        auto *item = new QListWidgetItem(QIcon(QPixmap::fromImage(img)), QString::number(p + 1), LVSayfalar);
        item->setTextAlignment(Qt::AlignHCenter);
    }
    LVSayfalar->blockSignals(false);
}

double TFRaporOnizle::Scale() const
{
    if (m_report.IsEmpty())
        return 1;
    const QSizeF s = m_report.pages.at(m_page).SizePx();
    const QSize viewport = SBSayfa->viewport()->size();
    // Fitting leaves 24 pixels of room and never goes below 0.1; e.g. a 1000 pixel wide viewport
    // and a 794 pixel page give 976 / 794 ≈ 1.23.
    if (m_zoom == 0)
        return std::max(0.1, (viewport.width() - 24) / s.width());
    // The smaller of the width and height fits keeps the whole page in view.
    if (m_zoom < 0)
        return std::max(0.1, std::min((viewport.width() - 24) / s.width(), (viewport.height() - 24) / s.height()));
    return m_zoom;
}

void TFRaporOnizle::SetZoom(double zoom)
{
    m_zoom = zoom;
    updatePage();
}

void TFRaporOnizle::ShowPage(int page)
{
    if (m_report.IsEmpty())
        return;
    // Requests past either end, such as -1 from the first page, stay on the nearest page.
    page = std::clamp(page, 0, m_report.PageCount() - 1);
    if (page == m_page && SESayfa->value() == page + 1) {
        updatePage();
        return;
    }
    m_page = page;
    updatePage();
}

void TFRaporOnizle::updatePage()
{
    const int n = m_report.PageCount();
    SESayfa->blockSignals(true);
    SESayfa->setValue(m_page + 1);
    SESayfa->blockSignals(false);
    LVSayfalar->blockSignals(true);
    // -1 clears the thumbnail selection when there are no pages.
    LVSayfalar->setCurrentRow(n > 0 ? m_page : -1);
    LVSayfalar->blockSignals(false);
    // On a one-page report all four page buttons are disabled.
    TBIlk->setEnabled(m_page > 0);
    TBOnceki->setEnabled(m_page > 0);
    TBSonraki->setEnabled(m_page + 1 < n);
    TBSon->setEnabled(m_page + 1 < n);
    m_view->Refresh();
    SBSayfa->verticalScrollBar()->setValue(0);
}

void TFRaporOnizle::BtnYazdirClick()
{
    QString error;
    // A false result with no message shows nothing.
    if (!PrintReportPages(m_report, m_printer, true, {}, m_caption, &error, this) && !error.isEmpty())
        ShowError(error);
}

void TFRaporOnizle::BtnSayfaYazdirClick()
{
    QString error;
    if (!PrintReportPages(m_report, m_printer, true, {m_page}, m_caption, &error, this) && !error.isEmpty())
        ShowError(error);
}

void TFRaporOnizle::BtnPdfClick()
{
    // The save dialog starts in the program's Text folder; an empty path means no file was chosen.
    const QString path = ReportOutputs()->ChooseSaveFile(QStringLiteral("pdf"), QStringLiteral("PDF|*.pdf"),
                                                         progfolder::EnsureFolder(QStringLiteral("Text")));
    if (path.isEmpty())
        return;
    QString error;
    if (!fr3::WritePdf(m_report, path, &error))
        ShowError(error);
}

void TFRaporOnizle::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        ShowPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        ShowPage(m_page - 1);
        return;
    case Qt::Key_Home:
        ShowPage(0);
        return;
    case Qt::Key_End:
        ShowPage(m_report.PageCount() - 1);
        return;
    case Qt::Key_Plus:
        // Plus and minus step through the zoom list in its order and stop at its ends; e.g. plus
        // from Tam Sayfa goes to %50.
        CBZoom->setCurrentIndex(std::min(CBZoom->currentIndex() + 1, CBZoom->count() - 1));
        return;
    case Qt::Key_Minus:
        CBZoom->setCurrentIndex(std::max(CBZoom->currentIndex() - 1, 0));
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TFRaporOnizle::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Only the fitting zooms depend on the size, so a fixed zoom needs no refresh.
    if (m_zoom <= 0)
        m_view->Refresh();
}

bool TFRaporOnizle::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport can change size without the dialog doing so, e.g. when the splitter moves, so
    // it is watched too.
    if (watched == SBSayfa->viewport() && event->type() == QEvent::Resize && m_zoom <= 0)
        m_view->Refresh();
    return QDialog::eventFilter(watched, event);
}

bool ShowReportPreview(const fr3::PreparedReport &report, const QString &caption, bool hasScript, const QString &printerName)
{
    QWidget *parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
    TFRaporOnizle dialog(parent);
    dialog.SetReport(report, caption, hasScript);
    dialog.SetPrinterName(printerName);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.exec();
    // True is returned however the window was closed.
    return true;
}
