#include "TFGrafik.h"

#include "Messages.h"
#include "ReportOutputs.h"
#include "TDDSet.h"
#include "ui_TFGrafik.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLegendMarker>
#include <QLocale>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTabBar>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// The bars' colour: 16744448 in blue-green-red order.
const QColor kBarColor(0, 128, 255);

QString NumberText(double v)
{
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(v, 'f', std::floor(v) == v ? 0 : 2);
}

// A share with one decimal: "12,5", "40".
QString PercentText(double percent)
{
    const double v = std::round(percent * 10) / 10;
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(v, 'f', std::floor(v) == v ? 0 : 1);
}

}  // namespace

TFGrafik::TFGrafik(TDDSet *query, QWidget *parent)
    : TFSimple(parent), m_ui(std::make_unique<Ui::TFGrafik>()), m_query(query), m_shown(query)
{
    SetupContent(*m_ui);
    cbXFields = m_ui->cbXFields;
    cbYFields = m_ui->cbYFields;
    tcDetayOzet = m_ui->tcDetayOzet;
    GChart = m_ui->GChart;
    Report = m_ui->Report;
    tcDetayOzet->addTab(QStringLiteral("DETAY"));
    tcDetayOzet->addTab(QStringLiteral("ÖZET"));
    tcDetayOzet->setDrawBase(false);
    tcDetayOzet->setExpanding(false);
    tcDetayOzet->setMinimumHeight(tcDetayOzet->sizeHint().height());   // laid out before its tabs came
    GChart->setRenderHint(QPainter::Antialiasing);
    BtnPost->setText(QStringLiteral("&Grafiği Hazırla"));
    BtnVazgec->setText(QStringLiteral("&Kapat"));
    qOzet = std::make_unique<TDDSet>();
    qOzet->setObjectName(QStringLiteral("qOzet"));
    if (m_query)
        qOzet->SetConnection(m_query->Connection());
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
    if (m_tab == 1 && !runSummary())
        return;
    DrawChart();
}

void TFGrafik::cbYFieldsChange()
{
    cbXFieldsChange();
}

bool TFGrafik::runSummary()
{
    if (!m_query || cbXFields->currentText().isEmpty() || cbYFields->currentText().isEmpty()) {
        m_shown = m_query;
        return true;
    }
    qOzet->Close();
    qOzet->CommandText =
        chart::SummaryStatement(m_query->CommandText, cbXFields->currentText(), cbYFields->currentText());
    QString error;
    if (!qOzet->Open(&error)) {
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
    auto *c = new QChart;
    c->setAnimationOptions(QChart::NoAnimation);
    const QString x = cbXFields->currentText();
    const QString y = cbYFields->currentText();
    m_kind = chart::ChartKind(m_query, x);
    m_points = chart::ChartPoints(m_shown, x, y, m_kind);
    if (m_kind == chart::Kind::Bars) {
        auto *set = new QBarSet(QStringLiteral("Bar"));
        set->setColor(kBarColor);
        QStringList labels;
        double top = 0;
        for (const chart::Point &p : m_points) {
            *set << p.value;
            labels << p.label;
            top = std::max(top, p.value);
        }
        auto *series = new QBarSeries;
        series->append(set);
        set->setLabelColor(Qt::black);
        series->setLabelsVisible(true);
        series->setLabelsPrecision(10);
        series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        c->addSeries(series);
        auto *axisX = new QBarCategoryAxis;
        axisX->append(labels);
        axisX->setTitleText(x);
        c->addAxis(axisX, Qt::AlignBottom);
        series->attachAxis(axisX);
        auto *axisY = new QValueAxis;
        axisY->setRange(0, top > 0 ? top * 1.15 : 1);
        axisY->applyNiceNumbers();
        axisY->setLabelFormat(QStringLiteral("%.0f"));
        axisY->setTitleText(y);
        c->addAxis(axisY, Qt::AlignLeft);
        series->attachAxis(axisY);
        c->legend()->setVisible(false);
    } else {
        auto *series = new QPieSeries;
        series->setName(QStringLiteral("Pie"));
        for (const chart::Point &p : m_points) {
            QPieSlice *s = series->append(p.label, std::max(0.0, p.value));
            s->setLabel(QStringLiteral("%1 %%2").arg(p.label, PercentText(p.percent)));
            s->setLabelVisible(true);
        }
        c->addSeries(series);
        // The legend on the right names each slice's value.
        const QList<QLegendMarker *> markers = c->legend()->markers(series);
        for (int i = 0; i < markers.size() && i < m_points.size(); ++i)
            markers.at(i)->setLabel(m_points.at(i).label + QStringLiteral(": ") + NumberText(m_points.at(i).value));
        c->legend()->setAlignment(Qt::AlignRight);
        c->legend()->setVisible(true);
    }
    QChart *old = GChart->chart();
    GChart->setChart(c);
    delete old;
}

bool TFGrafik::PrintChart(QPrinter &printer)
{
    printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRect target(0, 0, page.width(), page.height());
    GChart->render(&painter, target, GChart->viewport()->rect(), Qt::KeepAspectRatio);
    return painter.end();
}

void TFGrafik::ReportClick()
{
    if (!AskYesNo(QStringLiteral("Grafik Yazdırılacaktır. Emin misiniz ?")))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    const QString pdf = TReportOutputs::PdfPrinterFile(PrinterName);
    if (!pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    } else if (!PrinterName.isEmpty()) {
        printer.setPrinterName(PrinterName);
    }
    if (!PrintChart(printer))
        ShowError(QStringLiteral("Grafik yazdırılamadı: yazıcı hazır değil."));
}

int ShowChartWindow(TDDSet *query, QWidget *parent)
{
    TFGrafik w(query, parent);
    return w.exec();
}
