// The chart canvas on Qt Charts (ChartCanvas.h): a chart view whose chart is
// made anew for each drawing.
#include "ui/reports/ChartCanvas.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <algorithm>

namespace {

// The bars' colour: 16744448 in blue-green-red order.
const QColor kBarColor(0, 128, 255);

// Bar and pie charts on a QChartView. Each ShowBars or ShowPie builds a new QChart and swaps it in
// through replaceChart. Render paints the current view into any painter.
class QtChartCanvas : public QChartView, public ChartCanvas
{
public:
    explicit QtChartCanvas(QWidget *parent) : QChartView(parent)
    {
        setObjectName(QStringLiteral("GChartCanvas"));
        setRenderHint(QPainter::Antialiasing);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    QWidget *Widget() override { return this; }

    void ShowBars(const QStringList &labels, const QList<double> &values, const QString &xTitle,
                  const QString &yTitle) override
    {
        auto *c = newChart();
        auto *set = new QBarSet(QStringLiteral("Bar"));
        set->setColor(kBarColor);
        double top = 0;
        for (double v : values) {
            *set << v;
            // top starts at 0, so all-negative values leave it at 0.
            top = std::max(top, v);
        }
        auto *series = new QBarSeries;
        series->append(set);
        set->setLabelColor(Qt::black);
        series->setLabelsVisible(true);
        // Allows up to 10 significant digits, so a value like 18240 is shown in full.
        series->setLabelsPrecision(10);
        series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
        c->addSeries(series);
        auto *axisX = new QBarCategoryAxis;
        axisX->append(labels);
        axisX->setTitleText(xTitle);
        c->addAxis(axisX, Qt::AlignBottom);
        series->attachAxis(axisX);
        auto *axisY = new QValueAxis;
        // Adds 15 % headroom above the tallest bar for the labels outside its end; for example,
        // 18240 gives 20976 before applyNiceNumbers rounds the range. With no positive value, the
        // range is 0 to 1.
        axisY->setRange(0, top > 0 ? top * 1.15 : 1);
        axisY->applyNiceNumbers();
        axisY->setLabelFormat(QStringLiteral("%.0f"));
        axisY->setTitleText(yTitle);
        c->addAxis(axisY, Qt::AlignLeft);
        series->attachAxis(axisY);
        c->legend()->setVisible(false);
        replaceChart(c);
    }

    void ShowPie(const QStringList &sliceLabels, const QList<double> &values, const QStringList &legend) override
    {
        auto *c = newChart();
        auto *series = new QPieSeries;
        series->setName(QStringLiteral("Pie"));
        for (qsizetype i = 0; i < values.size(); ++i) {
            // A missing label gives an empty slice label, and a negative value becomes a zero
            // slice.
            QPieSlice *s = series->append(sliceLabels.value(i), std::max(0.0, values.at(i)));
            s->setLabelVisible(true);
        }
        c->addSeries(series);
        const QList<QLegendMarker *> markers = c->legend()->markers(series);
        // Markers follow slice order. Extra legend texts are ignored; with fewer texts, the
        // remaining markers keep their slice labels.
        for (qsizetype i = 0; i < markers.size() && i < legend.size(); ++i)
            markers.at(i)->setLabel(legend.at(i));
        c->legend()->setAlignment(Qt::AlignRight);
        c->legend()->setVisible(true);
        replaceChart(c);
    }

    void Render(QPainter *painter, const QRect &target) override
    {
        // Scales the visible viewport into target without distorting it.
        render(painter, target, viewport()->rect(), Qt::KeepAspectRatio);
    }

private:
    static QChart *newChart()
    {
        auto *c = new QChart;
        // Without animation, a Render right after a Show call paints the finished chart, not a
        // transition frame.
        c->setAnimationOptions(QChart::NoAnimation);
        return c;
    }
    void replaceChart(QChart *c)
    {
        QChart *old = chart();
        // QChartView releases the old chart without deleting it. Setting the new chart first means
        // the view never holds a freed one, and the first call deletes the chart the view started
        // with.
        setChart(c);
        delete old;
    }
};

}  // namespace

// An unmangled, exported factory, so it can be looked up by name in a loaded library. The returned
// canvas is owned by parent when parent is not null.
extern "C" Q_DECL_EXPORT ChartCanvas *zivo_make_chart_canvas(QWidget *parent)
{
    return new QtChartCanvas(parent);
}
