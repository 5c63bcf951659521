// Time of the results view's rebuilds on the shown window: a 1000-packet result's table and both
// charts, and one test's rows appended to a 10,000-row info window. Prints the median and the
// slowest of several runs, in milliseconds.
//   pelvane_bench_results_view [PICTURE.png]   (runs offscreen unless a platform is chosen;
//   the picture, when named, is the printer chart of the 1000 packets)
#include "app/Globals.h"
#include "mainwindow/Window_Main.h"
#include "results/ResultsController.h"
#include "results/ResultsRoutines.h"
#include "widgets/ChartView.h"
#include "widgets/PagePanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Runs `work` `runs` times, each followed by the drawing it causes; returns {median, max} in ms.
std::pair<double, double> timed(int runs, const std::function<void()>& work)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        QApplication::processEvents();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return { ms[ms.size() / 2], ms.back() };
}

void report(const char* what, std::pair<double, double> r)
{
    std::printf("%-52s median %7.2f ms   max %7.2f ms   %s\n", what, r.first, r.second,
        r.second < 50 ? "(under 50 ms)" : "(over 50 ms)");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Window_Main w;
    w.Open();
    w.show();
    QApplication::processEvents();

    using namespace Globals;
    constexpr int packets = 1000;
    core::TestResults measured;
    measured.wPS = QList<quint64>(packets + 1, 1000000);
    measured.rPS = QList<quint64>(packets + 1, 1000000);
    measured.wTPP = QList<double>(packets + 1, 0.0);
    measured.rTPP = QList<double>(packets + 1, 0.0);
    for (int k = 1; k <= packets; ++k) {
        measured.wTPP[k] = 0.01 + 0.002 * (k % 17);
        measured.rTPP[k] = 0.008 + 0.001 * (k % 23);
    }
    gTestWrite = gTestRead = true;
    results::Controller& r = w.results();
    r.show(measured);

    w.PagePanel_Main->setValue(1);
    w.PagePanel2->setValue(2);
    report("1000 packets: details table (shown)", timed(15, [&] { r.PopulateDetailListbox(); }));
    w.PagePanel2->setValue(1);
    r.UpdateChart(); // the first chart after a test is animated: the timed ones are not
    report("1000 packets: screen chart (shown, with table)", timed(15, [&] { r.UpdateChart(); }));
    report("1000 packets: printer chart (with table)", timed(15, [&] { r.UpdateChart_Printer(); }));
    report("1000 packets: table and both charts", timed(15, [&] {
        r.UpdateChart_Printer();
        r.UpdateChart();
    }));
    if (argc > 1 && !w.ChartView_Printer->exportAsPicture().save(QString::fromLocal8Bit(argv[1])))
        std::fprintf(stderr, "cannot write %s\n", argv[1]);

    // One test's rows: the settings and results block the end of a test writes, one call a row.
    QStringList testRows;
    for (int i = 0; i < 40; ++i)
        testRows << QStringLiteral("<B>Row %1: </B>value of the test's settings or results").arg(i);
    w.PagePanel_Main->setValue(2);
    while (w.Listbox_InfoWindow->model()->rowCount() < 10000)
        AddDetails(QStringLiteral("<B>Earlier: </B>a row of an earlier test"));
    QApplication::processEvents();
    report("10,000-row info window: append one test (40 rows)", timed(15, [&] {
        for (const QString& row : testRows)
            AddDetails(row);
    }));
    std::printf("info window rows at the end: %d\n", w.Listbox_InfoWindow->model()->rowCount());
    return 0;
}
