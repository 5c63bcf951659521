// Drives Kavo_Helper1 through one folder test from the command line and prints what came
// back; used where a test or a benchmark needs the main side in another process.
//   kavo_fake_main HELPER FILE PACKETS LOW HIGH BLOCK CHUNK READ CACHEWRITE CACHEREAD DELETE OVERWRITE
// With KAVO_FAKE_MAIN_DIE_AT=N in the environment it prints "helper_pid PID" and then kills
// itself with SIGKILL on receiving display message N, as a main program dies mid-test.
#include "FakeMain.h"

#include "protocol/ChannelMessage.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 13) {
        std::fprintf(stderr,
            "usage: %s HELPER FILE PACKETS LOW HIGH BLOCK CHUNK READ CACHEWRITE CACHEREAD "
            "DELETE OVERWRITE\n",
            argv[0]);
        return 2;
    }
    protocol::FolderTestParameters p;
    p.testLocation = QString::fromLocal8Bit(argv[2]);
    p.packets = protocol::readInteger(argv[3]);
    p.packetSizeL = protocol::readInteger(argv[4]);
    p.packetSizeH = protocol::readInteger(argv[5]);
    p.packetMemorySize = protocol::readInteger(argv[6]);
    p.chunkSize = protocol::readInteger(argv[7]);
    p.testRead = protocol::readBool(argv[8]);
    p.cacheWrite = protocol::readBool(argv[9]);
    p.cacheRead = protocol::readBool(argv[10]);
    p.deleteFile = protocol::readBool(argv[11]);
    p.packetOverwrite = protocol::readInteger(argv[12]);

    fake::FakeMain main(QString::fromLocal8Bit(argv[1]));
    if (!main.listen()) {
        std::fprintf(stderr, "cannot listen\n");
        return 2;
    }
    fake::Options options;
    options.parametersMessage = protocol::message(protocol::code::FolderParameters, p.toPayload());
    options.timeoutMs = 3600 * 1000;
    const char* dieAt = std::getenv("KAVO_FAKE_MAIN_DIE_AT");
    if (dieAt && *dieAt) {
        options.onDisplay = [count = 0, last = int(protocol::readInteger(dieAt))](
                                fake::FakeMain& m, const QByteArray&, const QByteArray&) mutable {
            if (++count == 1) {
                std::printf("helper_pid %d\n", int(m.helperPid()));
                std::fflush(stdout);
            }
            if (count == last)
                std::raise(SIGKILL);
        };
    }
    const fake::Transcript t = main.run(options);
    for (const QString& s : t.statuses)
        std::printf("status %s\n", qPrintable(s));
    for (qint64 e : t.errors)
        std::printf("error %lld\n", e);
    std::printf("ended %d\n", t.testEnded);
    std::printf("exit %d\n", t.exitCode);
    std::printf("helper_peak_kb %lld\n", t.helperPeakKb);

    // Per-packet speeds, as the results view averages them, and bytes over time overall.
    auto report = [](const char* name, const QByteArray& sizes, const QByteArray& times) {
        const QList<QByteArray> s = fake::fields(sizes), tm = fake::fields(times);
        double sumSpeed = 0, bytes = 0, seconds = 0;
        int count = 0;
        for (qsizetype k = 1; k < tm.size() && k + 1 < s.size(); ++k) {
            const double b = protocol::readDouble(s[k + 1]), sec = protocol::readDouble(tm[k]);
            if (sec <= 0)
                continue;
            sumSpeed += b / sec;
            bytes += b;
            seconds += sec;
            ++count;
        }
        if (count > 0)
            std::printf("%s packets %d avg_MBps %.1f total_MBps %.1f bytes %.0f seconds %.6f\n", name, count,
                sumSpeed / count / 1e6, bytes / seconds / 1e6, bytes, seconds);
    };
    report("write", t.lastWriteSizes, t.lastWriteTimes);
    report("read", t.lastReadSizes, t.lastReadTimes);
    if (!t.failure.isEmpty())
        std::printf("failure %s\n", qPrintable(t.failure));
    return t.failure.isEmpty() ? 0 : 1;
}
