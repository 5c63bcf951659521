// One network scan through the window's scan page (offscreen), timed from the press of Scan to the
// completed list. Run it only inside a test network's namespace (bench/scan_vs_tools.sh does):
// it refuses to scan when it sees any interface but the loopback and "scan0".
//   scan_page HELPERS_FOLDER
#include "app/Globals.h"
#include "app/Services.h"
#include "mainwindow/Window_Main.h"
#include "netscan/NetScanController.h"
#include "netscan/Shell_IPSearch.h"
#include "widgets/Timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: scan_page HELPERS_FOLDER\n");
        return 2;
    }
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (i.name() != "lo" && i.name() != "scan0") {
            std::fprintf(
                stderr, "refusing to scan: interface %s is not the test network's\n", qPrintable(i.name()));
            return 2;
        }
    }
    Globals::setMsgBoxSeam([](const QString&, const QString&) {});
    netscan::setHelperFolder(QString::fromLocal8Bit(argv[1]));
    Window_Main w;
    w.Open();
    if (Globals::gNetworkID != "192.0.2") {
        std::fprintf(stderr, "refusing to scan: network %s\n", qPrintable(Globals::gNetworkID));
        return 2;
    }
    // The start-up work (command line, controls enabled) comes before the user's first press.
    while (w.TimerMain->isRunning())
        QTest::qWait(10);
    int started = 0;
    QElapsedTimer t;
    t.start();
    w.PushButton_NetworkScan->click();
    while (!w.Label_NetworkScan->text().startsWith("Network Scanning Completed")) {
        for (const auto& shell : w.netScan().nShell_IPSearch) {
            if (shell && !shell->property("counted").toBool() && shell->processId() > 0) {
                shell->setProperty("counted", true);
                ++started;
            }
        }
        QTest::qWait(5);
        if (t.elapsed() > 60000)
            return 1;
    }
    const qint64 ms = t.elapsed();
    std::printf(
        "%lld %d %d\n", static_cast<long long>(ms), started, w.Listbox_NetworkScan->topLevelItemCount());
    return 0;
}
