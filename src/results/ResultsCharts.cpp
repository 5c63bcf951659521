// The on-screen chart and the printer chart of the per-packet speeds.
#include "results/ResultsController.h"

#include "app/MainControls.h"
#include "widgets/ChartView.h"

#include <QAbstractItemModel>
#include <QTreeView>

namespace results {

namespace {

void chartSetUp(widgets::ChartView* c)
{
    c->setType(200);
    c->setBackgroundType(1);
    c->appendBackgroundColor(Qt::white);
    c->setCrossesBetweenTickMarks(true);
    c->setLegendPosition(3);
}

} // namespace

void Controller::ChartView1_Open()
{
    widgets::ChartView* c = w.ChartView1;
    chartSetUp(c);
    c->setAnimate(true);
    c->setAnimationTime(10);
    c->startAnimation(false, -1);
}

void Controller::ChartView_Printer_Open()
{
    chartSetUp(w.ChartView_Printer);
    w.ChartView_Printer->redisplay();
}

// Title, data, series and axes of one chart from freshly rebuilt chart data; true when there
// were rows to load. The chart is left frozen.
bool Controller::loadChart(widgets::ChartView* c)
{
    const QString label = unitLabel();
    c->setTitle(QStringLiteral("Pelvane Results (") + label + QLatin1Char(')'));
    PopulateDetailListbox();
    c->setFreeze(true);
    if (w.Listbox_Chart->model()->rowCount() < 1)
        return false;
    c->loadFromListbox(w.Listbox_Chart, false, true);
    widgets::ChartView::Series& write = c->series(0);
    write.title = QStringLiteral("Write");
    write.fillColor = QColor(0, 0, 255);
    write.lineWeight = 2;
    write.markerType = 1;
    widgets::ChartView::Series& read = c->series(1);
    read.title = QStringLiteral("Read");
    read.fillColor = QColor(0, 128, 0);
    read.lineWeight = 2;
    c->axis(0).title = QStringLiteral("Packet Number");
    c->axis(1).title = label;
    return true;
}

void Controller::UpdateChart()
{
    widgets::ChartView* c = w.ChartView1;
    if (loadChart(c))
        c->show();
    // Unfreezing and the animation draw once, not twice.
    c->setAnimate(true);
    c->setAnimationTime(200);
    c->startAnimation(animateChart_, -1);
    animateChart_ = false;
}

void Controller::UpdateChart_Printer()
{
    widgets::ChartView* c = w.ChartView_Printer;
    loadChart(c);
    // Unfreezing redraws the whole chart at once, with no animation.
    c->setFreeze(false);
}

} // namespace results
