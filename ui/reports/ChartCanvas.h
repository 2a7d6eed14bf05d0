// The drawing surface of the chart window TFGrafik. It lives in a module of
// its own (ui/reports/chart, built as zivochart) that links Qt Charts and
// its OpenGL libraries: the program starts without them and loads the module
// when the first chart window opens. The interface carries only Qt types, so
// the module holds no state of the program.
#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;
class QWidget;

class ChartCanvas
{
public:
    virtual ~ChartCanvas() = default;
    // The widget the window lays out (owned by its parent).
    virtual QWidget *Widget() = 0;
    // Bars over `labels` with their `values` (shown above each bar), the axis
    // titles, no legend.
    virtual void ShowBars(const QStringList &labels, const QList<double> &values, const QString &xTitle,
                          const QString &yTitle) = 0;
    // A pie: each slice with its label, and its text in the legend on the right.
    virtual void ShowPie(const QStringList &sliceLabels, const QList<double> &values, const QStringList &legend) = 0;
    // Draws the chart into `target` of `painter`, keeping its proportions.
    virtual void Render(QPainter *painter, const QRect &target) = 0;
};

// The module's entry: a canvas that is a child of `parent`.
extern "C" using MakeChartCanvasFunction = ChartCanvas *(*)(QWidget *parent);
#define ZIVO_CHART_CANVAS_ENTRY "zivo_make_chart_canvas"

// Loads the module (once) and makes a canvas; nullptr with the Turkish reason
// in `error` when the module cannot be loaded.
ChartCanvas *MakeChartCanvas(QWidget *parent, QString *error);
