// Times the results log page on a large log: load, sort by Write Speed, save; with the peak
// memory of each step above the idle window.
//   pelvane_bench_log_page LINES
#include "app/ControlHooks.h"
#include "app/Globals.h"
#include "app/Services.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"
#include "logview/LogViewController.h"
#include "mainwindow/Window_Main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <QFileInfo>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Resident and peak resident memory in KiB.
long statusKiB(const char* key)
{
    // Reads the status file one whitespace-separated word at a time; the token after the key is
    // its value in kB. It returns -1 when the key never appears or the file can't be opened.
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            long kib = 0;
            status >> kib;
            return kib;
        }
    return -1;
}

void resetPeak()
{
    // On Linux, writing "5" to clear_refs resets the peak resident size (VmHWM) to the current
    // size, so a later VmHWM read covers only what ran after this call.
    std::ofstream("/proc/self/clear_refs") << "5";
}

QByteArray generate(int lines)
{
    // The header counts as the first line, so the loop starts at 1: with lines = 3 the file holds
    // the header and the rows for i = 1 and 2.
    QByteArray out = core::quotedFieldLine(core::resultsLogHeader()).toUtf8() + core::kLineEnd;
    // Reserving an estimated 260 bytes per line up front keeps the many appends below from growing
    // the buffer again and again.
    out.reserve(qsizetype(lines) * 260);
    for (int i = 1; i < lines; ++i) {
        // Each field varies with i under its own modulus, so sorted columns see many different
        // values. For i = 1 the fifteenth field reads "2,107.11" (1 + 1 % 9, 100 + 7 % 900, 10 + 1
        // % 90), a number written with a thousands comma.
        const QStringList fields {
            QStringLiteral("2026-03-%1 12:%2:%3").arg(1 + i % 28).arg(i % 60).arg(i % 59),
            QStringLiteral("unattended-host-%1").arg(i % 7),
            QStringLiteral("192.168.%1.%2").arg(i % 255).arg(i % 253),
            QStringLiteral("00:1a:2b:3c:4d:%1").arg(i % 99, 2, 10, QLatin1Char('0')),
            QStringLiteral("/mnt/share/tests/folder%1").arg(i % 13), QStringLiteral("64 KB"),
            QStringLiteral("1 MiB"), QStringLiteral("%1").arg(1000 + i % 5000),
            QStringLiteral("%1").arg(900 + i % 5000), QStringLiteral("20"), QString(),
            QStringLiteral("0.00%1").arg(100 + i % 900), QStringLiteral("%1.%2").arg(i % 90).arg(i % 1000),
            QStringLiteral("%1.%2").arg(i % 80).arg(i % 1000),
            QStringLiteral("%1,%2.%3").arg(1 + i % 9).arg(100 + (i * 7) % 900).arg(10 + i % 90),
            QStringLiteral("Mbps"), QStringLiteral("%1.%2").arg(100 + (i * 13) % 900).arg(10 + i % 90),
            QStringLiteral("Mbps"), QStringLiteral("0.0%1").arg(1000 + i % 9000),
            QStringLiteral("0.0%1").arg(1000 + i % 8000), QStringLiteral("Avg"),
            QStringLiteral("Test Completed"), QStringLiteral("nightly run %1").arg(i % 31)
        };
        out += core::quotedFieldLine(fields).toUtf8();
        out += core::kLineEnd;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // atoi returns 0 for non-numeric text; with 0 or 1 the loop never runs and the log holds only
    // its header.
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
    QTemporaryDir dir;
    // Message boxes become stderr lines, and every yes/no prompt is answered no.
    Globals::setMsgBoxSeam(
        [](const QString& m, const QString&) { std::fprintf(stderr, "%s\n", qPrintable(m)); });
    Globals::setYesNoSeam([](const QString&, const QString&) { return false; });
    Globals::LogFolder = dir.path();
    Globals::LogFile = dir.filePath(QStringLiteral("Kavox_Log.csv"));
    {
        QFile f(Globals::LogFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(generate(lines)) < 0)
            return 1;
    }
    const double megabytes = QFileInfo(Globals::LogFile).size() / 1e6;

    Window_Main w;
    w.logView().Listbox_Log_Open();
    // Pending events run before the idle reading, so the baseline includes the window as built.
    QCoreApplication::processEvents();
    const long idle = statusKiB("VmRSS:");
    std::printf("log: %d lines, %.1f MB; idle window %ld MiB\n", lines, megabytes, idle / 1024);

    QElapsedTimer t;
    // Resetting the peak before each step makes every "over idle" figure cover that step alone.
    // The figure can be negative when the step frees memory.
    resetPeak();
    t.start();
    // The timer stops when click() returns, so work queued for later event processing is not
    // counted.
    w.PushButton_LoadLog->click();
    const double load = t.nsecsElapsed() / 1e9;
    std::printf("load: %.3f s, %d rows, peak %+ld MiB over idle\n", load, w.Listbox_Log->model()->rowCount(),
        (statusKiB("VmHWM:") - idle) / 1024);

    resetPeak();
    t.restart();
    app::sortListbox(w.Listbox_Log, 14, Qt::AscendingOrder);
    const double sort = t.nsecsElapsed() / 1e9;
    std::printf(
        "sort by Write Speed: %.3f s, peak %+ld MiB over idle\n", sort, (statusKiB("VmHWM:") - idle) / 1024);

    w.logView().SaveLog = true;
    resetPeak();
    t.restart();
    w.logView().PushButton_SaveLog_Action();
    const double save = t.nsecsElapsed() / 1e9;
    // The save shows the please-wait window for a fixed 0.25 s before it writes.
    std::printf(
        "save: %.3f s (of which 0.250 s the fixed pause, %.3f s without it), peak %+ld MiB over idle\n", save,
        save - 0.25, (statusKiB("VmHWM:") - idle) / 1024);
    return 0;
}
