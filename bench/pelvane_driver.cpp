// Runs one folder test through Pelvane's own window, offscreen, with the real helper, and
// prints the per-packet results in the same form as kavo_fake_main, so a benchmark can set
// the two side by side.
//   pelvane_bench_driver HELPERS_FOLDER TEST_FOLDER PACKETS PACKET_BYTES [BLOCK_BYTES] [CHUNK_BYTES]
#include "app/Globals.h"
#include "app/Services.h"
#include "mainwindow/Window_Main.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"
#include "widgets/Vq_Dropdown.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

using namespace Globals;

namespace {

void report(const char* name, const QList<quint64>& sizes, const QList<double>& times)
{
    double sumSpeed = 0, bytes = 0, seconds = 0;
    int count = 0;
    for (qsizetype k = 1; k < sizes.size() && k < times.size(); ++k) {
        if (times[k] <= 0)
            continue;
        sumSpeed += double(sizes[k]) / times[k];
        bytes += double(sizes[k]);
        seconds += times[k];
        ++count;
    }
    if (count > 0)
        std::printf("%s packets %d avg_MBps %.1f total_MBps %.1f bytes %.0f seconds %.6f\n", name, count,
            sumSpeed / count / 1e6, bytes / seconds / 1e6, bytes, seconds);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || argc > 7) {
        std::fprintf(
            stderr, "usage: %s HELPERS_FOLDER TEST_FOLDER PACKETS PACKET_BYTES [BLOCK] [CHUNK]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setMsgBoxSeam(
        [](const QString& m, const QString&) { std::fprintf(stderr, "message: %s\n", qPrintable(m)); });

    auto* w = new Window_Main;
    w->Open();
    TestRun::setHelperFolder(QString::fromLocal8Bit(argv[1]));

    // The folder test as the test run's own tests set it up.
    w->CheckBox_KavoServer->setChecked(false);
    w->ComboBox_FolderKavoServer->setEditText(QString::fromLocal8Bit(argv[2]));
    gPackets = QByteArray(argv[3]).toLongLong();
    w->TextField_Packets->setText(QString::number(gPackets));
    gPacketSizeL = gPacketSizeH = QByteArray(argv[4]).toULongLong();
    gPacketMemorySize = argc > 5 ? QByteArray(argv[5]).toLongLong() : 1000000;
    gChunkSize = argc > 6 ? QByteArray(argv[6]).toULongLong() : 65536;
    gTestWrite = gTestRead = true;
    gDeleteFile = true;
    w->TextField_Seconds->hide();
    // Cache off both ways: "No Cache" when the list has its items, and the flags themselves,
    // which Start leaves alone when nothing is chosen.
    gCacheWrite = gCacheRead = false;
    if (w->Vq_Dropdown_Cache->Count() > 1)
        w->Vq_Dropdown_Cache->setSelected(1);
    const int overwrite = w->Vq_Dropdown_PacketCreation ? w->Vq_Dropdown_PacketCreation->Selected() : -1;

    int rc = 0;
    QElapsedTimer wall;
    QTimer::singleShot(0, w, [&] {
        wall.start();
        w->testRun().PushButton_Start_Action();
        if (gCacheWrite || gCacheRead) {
            std::fprintf(
                stderr, "cache flags are not off after Start (write %d, read %d)\n", gCacheWrite, gCacheRead);
            rc = 1;
        }
        std::printf("overwrite %d cache_write %d cache_read %d\n", overwrite, gCacheWrite, gCacheRead);
        auto* poll = new QTimer(w);
        QObject::connect(poll, &QTimer::timeout, w, [&, poll] {
            if (w->PushButton_Start->text() != QLatin1String("Start Test"))
                return;
            poll->stop();
            std::printf("status %s\n", qPrintable(w->testRun().session().gStatus));
            std::printf("wall_seconds %.3f\n", wall.elapsed() / 1000.0);
            const core::TestResults& results = w->testRun().testResults();
            report("write", results.wPS, results.wTPP);
            report("read", results.rPS, results.rTPP);
            if (w->testRun().session().gStatus != QLatin1String("Finished..."))
                rc = 1;
            // Let the helper get its "999" and go before the window closes.
            QTimer::singleShot(300, &app, [] { QCoreApplication::exit(); });
        });
        poll->start(20);
    });
    app.exec();
    delete w;
    return rc;
}
