// "Grafik": the result of a report query as a chart (Qt Charts, through the
// chart module of ChartCanvas.h). The X
// column box cbXFields ("X Ekseni") lists the columns that are not numbers,
// the Y box cbYFields ("Y Ekseni") the numbers; the first of each is chosen
// at show. An X column of date-time gives bars over time (blue, values shown,
// "dd MMM" labels, no legend); any other X column a pie with label and
// percentage on each slice and the values in the legend on the right
// (ChartData.h has the rules and the order of the points).
//
// The tabs tcDetayOzet: "DETAY" draws the rows of the query; "ÖZET" runs
// SELECT X,SUM(Y) ... GROUP BY X over the query's statement (cut before its
// ORDER BY) in qOzet and draws that; a summary that fails is shown and the
// chart keeps its rows. Changing either box redraws (on "ÖZET" the summary
// runs again for the new columns); "&Grafiği Hazırla" redraws and the window
// stays open; "&Kapat" closes; "&Yazdır" asks "Grafik Yazdırılacaktır. Emin
// misiniz ?" and prints the chart with margins of 5 mm on the printer named
// by PrinterName (empty: the default one; "pdf:PATH" a PDF file).
#pragma once

#include "reports/ChartData.h"
#include "ui/forms/TFSimple.h"

#include <QPointer>
#include <memory>

class QComboBox;
class QPrinter;
class QTabBar;
class TDDSet;
class ChartCanvas;
namespace Ui {
class TFGrafik;
}

class TFGrafik : public TFSimple
{
    Q_OBJECT
public:
    // `query` is the report query's result (the chart source's data set).
    explicit TFGrafik(TDDSet *query, QWidget *parent = nullptr);
    ~TFGrafik() override;

    QComboBox *cbXFields = nullptr;
    QComboBox *cbYFields = nullptr;
    QTabBar *tcDetayOzet = nullptr;
    // The chart module's canvas, or the reason it could not be loaded.
    QWidget *GChart = nullptr;
    QPushButton *Report = nullptr;
    QString PrinterName;

    void FormShow() override;
    virtual void cbXFieldsChange();
    virtual void cbYFieldsChange();
    virtual void tcDetayOzetChange();
    virtual void ReportClick();
    void DrawChart();
    // Prints the chart on a page of the printer; false when it cannot.
    bool PrintChart(QPrinter &printer);

    // What the chart shows: its source, its kind and its points in order.
    TDDSet *ChartSource() const { return m_shown; }
    chart::Kind DrawnKind() const { return m_kind; }
    QList<chart::Point> DrawnPoints() const { return m_points; }

protected:
    void BtnPostClick() override { DrawChart(); }

private:
    bool runSummary();

    std::unique_ptr<Ui::TFGrafik> m_ui;
    TDDSet *m_query = nullptr;
    std::unique_ptr<TDDSet> qOzet;
    TDDSet *m_shown = nullptr;
    chart::Kind m_kind = chart::Kind::Pie;
    QList<chart::Point> m_points;
    int m_tab = 0;
    ChartCanvas *m_canvas = nullptr;   // owned by its widget; nullptr without the module
};

// Opens the chart window on a query's result, modally.
int ShowChartWindow(TDDSet *query, QWidget *parent = nullptr);
