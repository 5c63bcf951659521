// Silent server tests of the smallest packets over links with round trips of seconds: a relay on
// 127.0.0.1 holds every byte for a while each way in front of the real Kavo_Server, with its
// default idle time-out. Each packet costs four round trips, so such a test moves fewer bytes a
// second than the server asks of a client; it keeps its place all the same, while clients that
// only send commands or empty blocks beside it lose theirs.
#include "DelayRelay.h"
#include "KavoServerProcess.h"
#include "ProgramRun.h"

#include <QtTest>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using testrelay::connectLoopback;
using testrelay::DelayRelay;

} // namespace

class TstSlowLinkRun : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;

private slots:
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void smallPacketsOverLongRoundTrips()
    {
        KavoServerProcess server(QStringLiteral(KAVO_SERVER_PATH));
        QVERIFY(server.process.waitForStarted(5000));
        QByteArray& log = server.log;
        const auto linesWith = [&](const QByteArray& text) { return server.linesWith(text); };
        QTRY_VERIFY_WITH_TIMEOUT(server.port() != 0, 5000);
        const QByteArray banner = linesWith("listening on").first();
        QVERIFY2(banner.contains("idle time-out 30 s"), banner.constData());
        const quint16 port = server.port();
        QVERIFY(port != 0);

        // The cheapest things a client could send to hold a place, every half second.
        const std::vector<QByteArray> forms { "<VERS>\r\n", "<NOTE>x\r\n", "<SEN4>0\r\n<OK>\r\n",
            "<TEST>\r\n\r\n" };
        const auto clockStart = Clock::now();
        const auto msSinceStart = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - clockStart).count();
        };
        std::vector<int> junk;
        for (std::size_t k = 0; k < forms.size(); ++k) {
            junk.push_back(connectLoopback(port));
            QVERIFY(junk.back() >= 0);
        }
        auto closeJunk = qScopeGuard([&] {
            for (int fd : junk)
                ::close(fd);
        });
        std::vector<std::atomic<qint64>> droppedAfter(forms.size());
        for (auto& ms : droppedAfter)
            ms = -1;
        std::atomic<bool> stopDripping { false };
        std::thread dripping([&] {
            std::size_t open = forms.size();
            while (open > 0 && !stopDripping) {
                for (std::size_t k = 0; k < forms.size(); ++k) {
                    if (droppedAfter[k] >= 0)
                        continue;
                    ::send(junk[k], forms[k].constData(), std::size_t(forms[k].size()),
                        MSG_NOSIGNAL | MSG_DONTWAIT);
                    for (;;) {
                        char buf[256];
                        const ssize_t r = ::recv(junk[k], buf, sizeof buf, MSG_DONTWAIT);
                        if (r > 0)
                            continue;
                        if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                            droppedAfter[k] = msSinceStart();
                            --open;
                        }
                        break;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        });
        auto joined = qScopeGuard([&] {
            stopDripping = true;
            dripping.join();
        });

        // 1,000-byte packets, the smallest the window offers, both ways or one. Each run lasts well
        // past the idle time-out (and past twice it, the longest a junk client may stay).
        struct Run {
            int delayMs;
            int packets;
            bool writes, reads;
            std::unique_ptr<DelayRelay> relay;
            std::unique_ptr<QProcess> process;
        };
        std::vector<Run> runs;
        runs.push_back({ 1000, 8, true, true, nullptr, nullptr });
        runs.push_back({ 2000, 4, true, true, nullptr, nullptr });
        runs.push_back({ 1000, 14, true, false, nullptr, nullptr });
        runs.push_back({ 1000, 14, false, true, nullptr, nullptr });
        for (std::size_t i = 0; i < runs.size(); ++i) {
            Run& r = runs[i];
            r.relay = std::make_unique<DelayRelay>(port, std::chrono::milliseconds(r.delayMs));
            QVERIFY(r.relay->port() != 0);
            const QString home = m_root.filePath(QStringLiteral("run%1").arg(i));
            const QProcessEnvironment env = programrun::freshHome(home);
            testfiles::writeFile(home + "/data/Brenmoor/Pelvane/Kavox_Settings.ini",
                "[General Settings]\nCheckForUpdate=False\n");
            r.process = std::make_unique<QProcess>();
            r.process->setProcessEnvironment(env);
            r.process->start(QStringLiteral(PELVANE_BINARY),
                { "/SILENT-TRUE", "/SERVER-127.0.0.1", QStringLiteral("/TCPPORT-%1").arg(r.relay->port()),
                    QStringLiteral("/PACKETS-%1").arg(r.packets), "/MIN-1", "/MAX-1",
                    QStringLiteral("/TESTW-%1").arg(r.writes ? "TRUE" : "FALSE"),
                    QStringLiteral("/TESTR-%1").arg(r.reads ? "TRUE" : "FALSE") });
            QVERIFY(r.process->waitForStarted(10000));
        }
        auto stopRuns = qScopeGuard([&] {
            for (Run& r : runs) {
                r.process->kill();
                r.process->waitForFinished(5000);
            }
        });
        // About 60 to 80 s each; far less than this limit even on a busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(runs.begin(), runs.end(),
                                     [](const Run& r) { return r.process->state() == QProcess::NotRunning; }),
            400000);
        const qint64 runsMs = msSinceStart();
        qInfo("both runs took %lld ms", qlonglong(runsMs));

        linesWith({});
        for (Run& r : runs) {
            const QByteArray errors = r.process->readAllStandardError();
            QCOMPARE(r.process->exitStatus(), QProcess::NormalExit);
            QVERIFY2(r.process->exitCode() == 0,
                qPrintable(QStringLiteral("%1 ms each way, %2 packets: %3\n%4")
                               .arg(r.delayMs)
                               .arg(r.packets)
                               .arg(QString::fromUtf8(errors), QString::fromUtf8(log))));
            const QByteArray moved = QByteArray::number(r.packets) + ",000 bytes in "
                + QByteArray::number(r.packets) + " blocks";
            const QByteArray none = "0 bytes in 0 blocks";
            // The server has the closing once the relay has passed it on. A test that only reads
            // announces no packet count.
            const QByteArray finished = "test finished, "
                + (r.writes ? QByteArray::number(r.packets) + " packets, " : QByteArray()) + "received "
                + (r.writes ? moved : none) + ", sent " + (r.reads ? moved : none);
            QTRY_VERIFY2_WITH_TIMEOUT(linesWith(finished).size() == 1, log.constData(), 10000);
        }
        QVERIFY2(linesWith("client dropped: fewer than").isEmpty(), log.constData());
        QVERIFY2(runsMs > 60000, "the runs were too short to show the idle time-out");

        QTRY_VERIFY_WITH_TIMEOUT(
            std::all_of(droppedAfter.begin(), droppedAfter.end(), [](const auto& ms) { return ms >= 0; }),
            70000);
        stopDripping = true;
        dripping.join();
        joined.dismiss();
        for (std::size_t k = 0; k < forms.size(); ++k) {
            qInfo("\"%s\" every half second: dropped %lld ms after it connected",
                forms[k].simplified().constData(), qlonglong(droppedAfter[k].load()));
            QVERIFY2(droppedAfter[k] >= 29900 && droppedAfter[k] <= 60000,
                qPrintable(QString::number(droppedAfter[k].load())));
        }
        QTRY_COMPARE_WITH_TIMEOUT(linesWith("client dropped: commands but no test data for 30 s").size(),
            qsizetype(forms.size()), 5000);
    }
};

int main(int argc, char** argv)
{
    // A network namespace of its own when it can: loopback only, no interface to choose.
    if (geteuid() == 0 && unshare(CLONE_NEWNET) == 0) {
        [[maybe_unused]] const int rc = std::system("ip link set lo up");
    }
    QCoreApplication app(argc, argv);
    TstSlowLinkRun t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_slow_link_run.moc"
