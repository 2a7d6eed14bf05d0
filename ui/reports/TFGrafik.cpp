/*
 * Charts a report's data set. FormShow fills the X and Y field combos from the data set's columns
 * and draws. On the DETAY tab the given query's rows are charted directly. On ÖZET a summary
 * statement built from the query's text runs in qOzet, and that is charted instead. m_shown points
 * to the data set being charted, and m_tab keeps the last tab that loaded. When the chart module
 * gives no canvas, a label stands in its place and printing is disabled.
 */
#include "ui/reports/TFGrafik.h"

#include "ui/reports/ChartCanvas.h"
#include "core/session/Messages.h"
#include "reports/ReportOutputs.h"
#include "core/session/TDDSet.h"
#include "ui_TFGrafik.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Whole numbers print without decimals and others with two, in Turkish format: 1500 gives "1.500"
// and 2.5 gives "2,50".
QString NumberText(double v)
{
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(v, 'f', std::floor(v) == v ? 0 : 2);
}

// A share with one decimal: "12,5", "40".
QString PercentText(double percent)
{
    // 12.46 rounds to 12.5 and prints "12,5"; 39.96 rounds to 40 and prints "40".
    const double v = std::round(percent * 10) / 10;
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(v, 'f', std::floor(v) == v ? 0 : 1);
}

}  // namespace

// m_shown starts at the given query, so DETAY is the first view. A null query leaves qOzet without
// a connection, and runSummary then only falls back to the detail rows.
TFGrafik::TFGrafik(TDDSet *query, QWidget *parent)
    : TFSimple(parent), m_ui(std::make_unique<Ui::TFGrafik>()), m_query(query), m_shown(query)
{
    SetupContent(*m_ui);
    cbXFields = m_ui->cbXFields;
    cbYFields = m_ui->cbYFields;
    tcDetayOzet = m_ui->tcDetayOzet;
    // The drawing surface comes from the chart module, loaded with the first
    // chart window; without it the window says why in its place.
    QString missing;
    m_canvas = MakeChartCanvas(m_ui->GChart, &missing);
    auto *holder = new QVBoxLayout(m_ui->GChart);
    holder->setContentsMargins(0, 0, 0, 0);
    if (m_canvas) {
        GChart = m_canvas->Widget();
    } else {
        auto *why = new QLabel(missing);
        why->setWordWrap(true);
        why->setAlignment(Qt::AlignCenter);
        GChart = why;
    }
    holder->addWidget(GChart);
    Report = m_ui->Report;
    // The label in the chart's place says why there is nothing to print.
    Report->setEnabled(m_canvas != nullptr);
    tcDetayOzet->addTab(QStringLiteral("DETAY"));
    tcDetayOzet->addTab(QStringLiteral("ÖZET"));
    tcDetayOzet->setDrawBase(false);
    tcDetayOzet->setExpanding(false);
    tcDetayOzet->setMinimumHeight(tcDetayOzet->sizeHint().height());   // laid out before its tabs came
    BtnPost->setText(QStringLiteral("&Grafiği Hazırla"));
    BtnVazgec->setText(QStringLiteral("&Kapat"));
    // The summary reads where the chart's list reads.
    qOzet = std::make_unique<TDDSet>(m_query ? m_query->Connection() : nullptr);
    qOzet->setObjectName(QStringLiteral("qOzet"));
    connect(cbXFields, &QComboBox::currentIndexChanged, this, [this] { cbXFieldsChange(); });
    connect(cbYFields, &QComboBox::currentIndexChanged, this, [this] { cbYFieldsChange(); });
    connect(tcDetayOzet, &QTabBar::currentChanged, this, [this] { tcDetayOzetChange(); });
    connect(Report, &QPushButton::clicked, this, [this] { ReportClick(); });
}

TFGrafik::~TFGrafik() = default;

void TFGrafik::FormShow()
{
    TFSimple::FormShow();
    const chart::Columns c = chart::ChartColumns(m_query);
    // Signals stay blocked while the combos fill, so the change handlers do not run for each item;
    // a single DrawChart follows.
    const QSignalBlocker bx(cbXFields), by(cbYFields);
    cbXFields->clear();
    cbXFields->addItems(c.x);
    cbYFields->clear();
    cbYFields->addItems(c.y);
    cbXFields->setCurrentIndex(c.x.isEmpty() ? -1 : 0);
    cbYFields->setCurrentIndex(c.y.isEmpty() ? -1 : 0);
    setWindowState(windowState() | Qt::WindowMaximized);
    DrawChart();
}

void TFGrafik::cbXFieldsChange()
{
    // On the summary tab, a field change reruns the summary first. If that fails, the previous
    // chart stays.
    if (m_tab == 1 && !runSummary())
        return;
    DrawChart();
}

void TFGrafik::cbYFieldsChange()
{
    // A Y change takes the same path as an X change.
    cbXFieldsChange();
}

bool TFGrafik::runSummary()
{
    // With no query or an empty field, the detail rows are charted and success is returned.
    if (!m_query || cbXFields->currentText().isEmpty() || cbYFields->currentText().isEmpty()) {
        m_shown = m_query;
        return true;
    }
    // qOzet is closed before its CommandText changes.
    qOzet->Close();
    qOzet->CommandText =
        chart::SummaryStatement(m_query->CommandText, cbXFields->currentText(), cbYFields->currentText());
    QString error;
    if (!qOzet->Open(&error)) {
        // The error text from Open is preferred; LastError is used when it is empty.
        ShowError(error.isEmpty() ? qOzet->LastError() : error);
        return false;
    }
    m_shown = qOzet.get();
    return true;
}

void TFGrafik::tcDetayOzetChange()
{
    const int tab = tcDetayOzet->currentIndex();
    if (tab == 1) {
        if (!runSummary()) {
            // The chart keeps its rows, and the tabs say so.
            const QSignalBlocker b(tcDetayOzet);
            // Signals are blocked while the tab is set back, so this handler is not re-entered.
            tcDetayOzet->setCurrentIndex(m_tab);
            return;
        }
    } else {
        m_shown = m_query;
    }
    m_tab = tab;
    DrawChart();
}

void TFGrafik::DrawChart()
{
    const QString x = cbXFields->currentText();
    const QString y = cbYFields->currentText();
    // The chart kind is decided from the original query and the X field, even when the summary is
    // shown.
    m_kind = chart::ChartKind(m_query, x);
    m_points = chart::ChartPoints(m_shown, x, y, m_kind);
    if (!m_canvas)
        return;
    QStringList labels, legend;
    QList<double> values;
    for (const chart::Point &p : m_points) {
        values << p.value;
        if (m_kind == chart::Kind::Bars) {
            labels << p.label;
        } else {
            // Pie labels add the share; label "A" at 12.46 percent shows "A %12,5".
            labels << QStringLiteral("%1 %%2").arg(p.label, PercentText(p.percent));
            // The legend on the right names each slice's value.
            legend << p.label + QStringLiteral(": ") + NumberText(p.value);
        }
    }
    if (m_kind == chart::Kind::Bars)
        m_canvas->ShowBars(labels, values, x, y);
    else
        m_canvas->ShowPie(labels, values, legend);
}

bool TFGrafik::PrintChart(QPrinter &printer)
{
    // Without the chart module there is nothing to draw: no blank page.
    if (!m_canvas)
        return false;
    printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The target starts at the painter's origin, which is already inside the 5 mm margins, and
    // spans the printable area in device pixels.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRect target(0, 0, page.width(), page.height());
    m_canvas->Render(&painter, target);
    return painter.end();
}

void TFGrafik::ReportClick()
{
    if (!AskYesNo(QStringLiteral("Grafik Yazdırılacaktır. Emin misiniz ?")))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    // When PdfPrinterFile gives a path for PrinterName, the chart goes to that PDF file. Otherwise
    // a non-empty name selects the printer, and an empty one leaves the default printer.
    const QString pdf = TReportOutputs::PdfPrinterFile(PrinterName);
    if (!pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    } else if (!PrinterName.isEmpty()) {
        printer.setPrinterName(PrinterName);
    }
    // A false result from PrintChart, including when there is no canvas, shows this message.
    if (!PrintChart(printer))
        ShowError(QStringLiteral("Grafik yazdırılamadı: yazıcı hazır değil."));
}

int ShowChartWindow(TDDSet *query, QWidget *parent)
{
    // The window runs modally on the caller's query and returns exec's result.
    TFGrafik w(query, parent);
    return w.exec();
}
