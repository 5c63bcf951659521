// A picture of every page of the main window, for a look by eye: each page, the e-mail and advanced
// settings, the chart sub-page with a sample chart, the printer chart's picture, and the setup page
// in server and time mode.
//   pelvane_page_screenshots OUTPUT_FOLDER       (runs offscreen unless a platform is chosen)
#include "mainwindow/Window_Main.h"
#include "widgets/BevelButton.h"
#include "widgets/ChartView.h"
#include "widgets/PagePanel.h"
#include "widgets/Rectangle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>

namespace {

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }

    Window_Main w;
    w.Open();
    w.show();
    int failed = 0;
    const auto shoot = [&](const QString& name) {
        settle(100);
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!w.grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failed;
        }
    };
    for (int page = 0; page < 6; ++page) {
        w.PagePanel_Main->setValue(page);
        shoot(QStringLiteral("page%1").arg(page));
    }
    w.PagePanel_Main->setValue(4);
    // Through the tabs, as a user gets there, so the tab buttons show which page is up.
    w.BevelButton_EmailSettings->click();
    shoot(QStringLiteral("settings1"));
    w.BevelButton_AdvancedSettings->click();
    shoot(QStringLiteral("settings2"));
    // The chart sub-page with a chart, and the printer chart's picture.
    for (widgets::ChartView* chart : { w.ChartView1, w.ChartView_Printer }) {
        chart->setBackgroundType(1);
        chart->appendBackgroundColor(Qt::white);
        chart->setCrossesBetweenTickMarks(true);
        chart->setLegendPosition(3);
        chart->setTitle(QStringLiteral("Pelvane Results (Mbps)"));
        chart->loadData({ "01", "02", "03", "04", "05" },
            { { 80.5, 95.0, 91.2, 60.0, 88.8 }, { 70.0, 72.5, std::nullopt, 69.0, 75.0 } });
        chart->series(0) = { QStringLiteral("Write"), QColor(0, 0, 255), 2, 1 };
        chart->series(1) = { QStringLiteral("Read"), QColor(0, 128, 0), 2, 0 };
        chart->axis(0).title = QStringLiteral("Packet Number");
        chart->axis(1).title = QStringLiteral("Mbps");
        chart->redisplay();
    }
    w.ChartView1->show();
    w.PagePanel_Main->setValue(1);
    w.PagePanel2->setValue(1);
    shoot(QStringLiteral("chart"));
    if (!w.ChartView_Printer->exportAsPicture().save(dir + QStringLiteral("/printer-chart.png")))
        ++failed;

    w.PagePanel_Main->setValue(0);
    w.Rectangle2->show();
    w.Rectangle17->hide();
    w.Label34->show();
    w.TextField_Seconds->show();
    w.Label9->show();
    for (QWidget* c : { static_cast<QWidget*>(w.Label4), static_cast<QWidget*>(w.ScrollBar_Max),
             static_cast<QWidget*>(w.Rectangle13), static_cast<QWidget*>(w.CheckBox_VaryPacketSize) })
        c->hide();
    shoot(QStringLiteral("setup-server"));
    std::printf("pictures in %s\n", qPrintable(dir));
    return failed == 0 ? 0 : 1;
}
