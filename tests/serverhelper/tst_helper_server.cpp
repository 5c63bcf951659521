// The real Kavo_Helper1 running a server test end to end: driven by the fake main side over
// its four channels, against the real Kavo_Server (or a scripted server for faults).
#include "FakeMain.h"
#include "ScriptedServer.h"

#include "protocol/ChannelMessage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using fake::FakeMain;
using fake::Options;
using fake::Transcript;

namespace {

Transcript runHelper(int port, std::int64_t packets, Options options = {},
    const QString& server = QStringLiteral("127.0.0.1"),
    const QString& helper = QStringLiteral(KAVO_HELPER_PATH),
    const std::function<void(protocol::ServerTestParameters&)>& adjust = {})
{
    protocol::ServerTestParameters p;
    p.macAddress = QStringLiteral("0.0.0.0");
    p.serverAddress = server;
    p.port = QString::number(port);
    p.packetMemorySize = 1000000;
    p.chunkSize = 524288;
    p.packetSizeL = p.packetSizeH = 2500000;
    p.packets = packets;
    p.testWrite = p.testRead = true;
    if (adjust)
        adjust(p);
    FakeMain main(helper);
    if (!main.listen()) {
        Transcript t;
        t.failure = QStringLiteral("cannot listen");
        return t;
    }
    options.parametersMessage = protocol::message(protocol::code::ServerParameters, p.toPayload());
    return main.run(options);
}

// The real Kavo_Server on 127.0.0.1, on a port the system chooses; with `maxFds` > 0 it
// runs with that limit on open descriptors. Given a network namespace, it runs there and
// listens on `address`.
class KavoServer {
public:
    explicit KavoServer(QStringList args = {}, int maxFds = 0, const QString& netns = {},
        const QString& address = QStringLiteral("127.0.0.1"))
    {
        args = QStringList { "--bind", address, "--port", "0" } + args;
        if (!netns.isEmpty()) {
            process.start(
                QStringLiteral("ip"), QStringList { "netns", "exec", netns, KAVO_SERVER_PATH } + args);
        } else if (maxFds > 0) {
            args.prepend(QStringLiteral(KAVO_SERVER_PATH));
            args = QStringList { "-c", QStringLiteral("ulimit -n %1 && exec \"$0\" \"$@\"").arg(maxFds) }
                + args;
            process.start(QStringLiteral("/bin/sh"), args);
        } else {
            process.start(QStringLiteral(KAVO_SERVER_PATH), args);
        }
        const QString first = waitFor(QStringLiteral("listening on"), 5000);
        const auto m = QRegularExpression(QRegularExpression::escape(address) + ":(\\d+)").match(first);
        port = m.hasMatch() ? m.captured(1).toInt() : 0;
        const auto limit = QRegularExpression("up to (\\d+) clients").match(first);
        maxClients = limit.hasMatch() ? limit.captured(1).toInt() : 0;
    }
    ~KavoServer()
    {
        process.kill();
        process.waitForFinished();
    }
    // The first line holding `text`, waiting up to `ms` for it.
    QString waitFor(const QString& text, int ms)
    {
        return waitForCount(text, 1, ms) >= 1 ? lastMatch : QString();
    }
    // Waits up to `ms` until `count` lines hold `text`; returns how many do.
    int waitForCount(const QString& text, int count, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            output += process.readAllStandardOutput();
            int found = 0;
            for (const QString& line : QString::fromUtf8(output).split('\n')) {
                if (line.contains(text)) {
                    if (++found == 1)
                        lastMatch = line;
                }
            }
            if (found >= count || clock.elapsed() > ms)
                return found;
            process.waitForReadyRead(50);
        }
    }

    QProcess process;
    QByteArray output;
    QString lastMatch;
    int port = 0;
    int maxClients = 0;
};

// Plain clients that connect and then do as they are told (or nothing).
class Clients {
public:
    ~Clients()
    {
        for (int fd : fds)
            ::close(fd);
    }
    bool connect(int port, int count)
    {
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(port));
        for (int k = 0; k < count; ++k) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return false;
            fds.push_back(fd);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
                return false;
        }
        return true;
    }
    // Reads the greeting on each: then the server has taken every one of them in.
    bool greeted(int ms = 5000)
    {
        for (int fd : fds) {
            pollfd p { fd, POLLIN, 0 };
            char buf[256];
            if (::poll(&p, 1, ms) != 1 || ::recv(fd, buf, sizeof buf, 0) <= 0)
                return false;
        }
        return true;
    }
    bool sendAll(const char* text)
    {
        for (int fd : fds) {
            if (::send(fd, text, std::strlen(text), MSG_NOSIGNAL) != ssize_t(std::strlen(text)))
                return false;
        }
        return true;
    }
    // How many have been closed (or reset) by the server; drains what they received.
    int closedByServer()
    {
        int closed = 0;
        for (int fd : fds) {
            std::vector<char> buf(1 << 20);
            for (;;) {
                const ssize_t r = ::recv(fd, buf.data(), buf.size(), MSG_DONTWAIT);
                if (r > 0)
                    continue;
                if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                    ++closed;
                break;
            }
        }
        return closed;
    }
    std::vector<int> fds;
};

bool runs(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace

class TestHelperServer : public QObject {
    Q_OBJECT
private slots:
    void againstKavoServer();
    void nameResolvingToIPv6First();
    void busyServerStillServes();
    void junkClientsLoseTheirPlacesBesideATest();
    void fullServerIsAConnectionFailure();
    void lostConnectionReportsBeforeTheOnlyEnd();
    void closingIsBoundedWhenServerFallsSilent();
    void cancelWhileAwaitingAck();
    void cancelledTestSaysWhatRan();
    void slowLinkWithDeepQueue_data();
    void slowLinkWithDeepQueue();
};

void TestHelperServer::againstKavoServer()
{
    KavoServer server;
    QVERIFY(server.port != 0);

    const Transcript t = runHelper(server.port, 3);
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
    QCOMPARE(t.testEnded, 1);
    QVERIFY(t.errors.isEmpty());
    QVERIFY(t.statuses.contains("IP Address:127.0.0.1"));
    QVERIFY(t.statuses.contains("Finished..."));
    const QList<QByteArray> sizes = fake::fields(t.lastWriteSizes);
    QVERIFY(protocol::readDouble(sizes.value(0)) > 0); // round-trip time
    QCOMPARE(sizes.mid(1), (QList<QByteArray> { "0", "2500000", "2500000", "2500000" }));
    QVERIFY(std::any_of(
        t.commands.begin(), t.commands.end(), [](const QByteArray& c) { return c.contains("220The End"); }));
    QVERIFY(t.exited);
    QCOMPARE(t.exitCode, 0);

    // The quit request answers the first "220"; the server still gets the whole closing.
    const QString line = server.waitFor("test finished", 5000);
    QVERIFY2(line.contains("received 7,500,000 bytes in 9 blocks, sent 7,500,000 bytes in 9 blocks"),
        qPrintable(line));
    QVERIFY2(line.contains("| Write: 100.00 Mbps | Read: 200.00 Mbps"), qPrintable(line));
}

void TestHelperServer::nameResolvingToIPv6First()
{
    if (geteuid() != 0)
        QSKIP("needs root for a private mount namespace");
    if (!runs(QStringLiteral("unshare"), { "-m", "true" }))
        QSKIP("no private mount namespaces here");
    // The helper runs with its own /etc/hosts, in which the server's name lists ::1 first.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString hosts = dir.filePath("hosts");
    const QString wrapper = dir.filePath("helper-with-hosts");
    {
        QFile f(hosts);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("::1 pelvane-ipv6-first.test\n127.0.0.1 pelvane-ipv6-first.test\n");
        QFile w(wrapper);
        QVERIFY(w.open(QIODevice::WriteOnly));
        // Each step execs, so the helper keeps the process id the fake main expects.
        w.write("#!/bin/sh\nexec unshare -m sh -c 'mount --bind \"$0\" /etc/hosts && exec \"$1\"' '"
            + QFile::encodeName(hosts) + "' '" KAVO_HELPER_PATH "'\n");
        w.close();
        QVERIFY(w.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    {
        QProcess p;
        p.start(QStringLiteral("unshare"),
            { "-m", "sh", "-c", "mount --bind \"$0\" /etc/hosts && getent ahosts pelvane-ipv6-first.test",
                hosts });
        QVERIFY(p.waitForFinished(10000));
        const QByteArray resolved = p.readAllStandardOutput();
        QVERIFY2(resolved.startsWith("::1"), resolved.constData());
    }
    KavoServer server;
    QVERIFY(server.port != 0);
    const Transcript t = runHelper(server.port, 1, {}, QStringLiteral("pelvane-ipv6-first.test"), wrapper);
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
    QVERIFY2(t.errors.isEmpty(), qPrintable(t.statuses.join("; ")));
    QVERIFY(t.statuses.contains("IP Address:127.0.0.1"));
    QVERIFY(t.statuses.contains("Finished..."));
    QCOMPARE(t.exitCode, 0);
    QVERIFY(!server.waitFor("test finished", 5000).isEmpty());
}

void TestHelperServer::busyServerStillServes()
{
    KavoServer server({ "--idle-timeout", "3" });
    QVERIFY(server.port != 0);
    QVERIFY(server.maxClients >= 200);
    QElapsedTimer sinceConnected;
    Clients idle, stalled;
    QVERIFY(idle.connect(server.port, 200));
    sinceConnected.start();
    // These ask for a large block and never read it.
    QVERIFY(stalled.connect(server.port, 5));
    QVERIFY(stalled.greeted());
    QVERIFY(stalled.sendAll("<SEN4>500000000\r\n<OK>\r\n"));

    const Transcript t = runHelper(server.port, 3);
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
    QVERIFY2(t.errors.isEmpty(), qPrintable(t.statuses.join("; ")));
    QVERIFY(t.statuses.contains("Finished..."));
    QCOMPARE(t.testEnded, 1);
    QCOMPARE(t.exitCode, 0);
    QVERIFY(!server.waitFor("test finished", 5000).isEmpty());

    // Then the server lets go of every one of them, after the idle time-out.
    QCOMPARE(server.waitForCount("client dropped: nothing received for 3 s", 200, 30000), 200);
    QCOMPARE(server.waitForCount("client dropped: it read nothing for 3 s", 5, 30000), 5);
    QVERIFY2(sinceConnected.elapsed() >= 2900, qPrintable(QString::number(sinceConnected.elapsed())));
    QCOMPARE(idle.closedByServer(), 200);
    QCOMPARE(stalled.closedByServer(), 5);
}

// Four clients that each send, every half second, one of the cheapest things that once kept a
// place: a version request, a note, a request for no bytes, an empty block. Beside them Pelvane's
// test, against a main side that takes its time with every message, runs for several idle
// time-outs. The four lose their places within twice the time-out; the test keeps its place from
// its start to its closing notes.
void TestHelperServer::junkClientsLoseTheirPlacesBesideATest()
{
    const int idleMs = 3000;
    const std::vector<QByteArray> forms { "<VERS>\r\n", "<NOTE>x\r\n", "<SEN4>0\r\n<OK>\r\n",
        "<TEST>\r\n\r\n" };
    const int places = int(forms.size()) + 1;
    // 16 descriptors are kept for the server itself.
    KavoServer server({ "--idle-timeout", QString::number(idleMs / 1000) }, 16 + places);
    QVERIFY(server.port != 0);
    QCOMPARE(server.maxClients, places);
    Clients junk;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(junk.connect(server.port, int(forms.size())));
    QVERIFY(junk.greeted());
    std::vector<qint64> droppedAfter(forms.size(), -1);
    std::thread dripping([&] {
        const qint64 until = clock.elapsed() + 10 * idleMs;
        std::size_t open = forms.size();
        while (open > 0 && clock.elapsed() < until) {
            for (std::size_t k = 0; k < forms.size(); ++k) {
                if (droppedAfter[k] >= 0)
                    continue;
                const int fd = junk.fds[k];
                ::send(fd, forms[k].constData(), std::size_t(forms[k].size()), MSG_NOSIGNAL | MSG_DONTWAIT);
                // Replies are read; the end of the connection shows as its end or a reset.
                for (;;) {
                    char buf[256];
                    const ssize_t r = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
                    if (r > 0)
                        continue;
                    if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                        droppedAfter[k] = clock.elapsed();
                        --open;
                    }
                    break;
                }
            }
            QThread::msleep(500);
        }
    });
    auto joined = qScopeGuard([&] { dripping.join(); });

    Options o;
    o.onDisplay = [](FakeMain&, const QByteArray&, const QByteArray&) { QThread::msleep(150); };
    const qint64 testStart = clock.elapsed();
    const Transcript t = runHelper(server.port, 12, o, QStringLiteral("127.0.0.1"),
        QStringLiteral(KAVO_HELPER_PATH), [](protocol::ServerTestParameters& p) {
            p.packetMemorySize = 50000;
            p.packetSizeL = p.packetSizeH = 100000;
        });
    const qint64 testMs = clock.elapsed() - testStart;
    qInfo("the test took %lld ms", qlonglong(testMs));
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
    QVERIFY2(t.errors.isEmpty(), qPrintable(t.statuses.join("; ") + "\n" + server.output));
    QVERIFY(t.statuses.contains("Finished..."));
    QCOMPARE(t.exitCode, 0);
    // The test ran beside the junk clients for longer than they were allowed.
    QVERIFY2(testMs > 2 * idleMs, qPrintable(QString::number(testMs)));
    const QString line = server.waitFor("test finished", 5000);
    QVERIFY2(
        line.contains("12 packets, received 1,200,000 bytes in 24 blocks, sent 1,200,000 bytes in 24 blocks"),
        server.output.constData());
    QVERIFY2(line.contains("| Write: 100.00 Mbps | Read: 200.00 Mbps"), qPrintable(line));

    dripping.join();
    joined.dismiss();
    for (std::size_t k = 0; k < forms.size(); ++k)
        qInfo("\"%s\" every half second: dropped %lld ms after it connected (-1: never)",
            forms[k].simplified().constData(), qlonglong(droppedAfter[k]));
    for (std::size_t k = 0; k < forms.size(); ++k) {
        QVERIFY2(droppedAfter[k] >= 0, qPrintable("still connected: " + forms[k].simplified()));
        QVERIFY2(droppedAfter[k] >= idleMs - 100 && droppedAfter[k] <= 2 * idleMs,
            qPrintable(QString::number(droppedAfter[k])));
    }
    QCOMPARE(
        server.waitForCount("client dropped: commands but no test data for 3 s", int(forms.size()), 5000),
        int(forms.size()));
    // Every place is free again.
    Clients next;
    QVERIFY(next.connect(server.port, places));
    QVERIFY(next.greeted());
}

void TestHelperServer::fullServerIsAConnectionFailure()
{
    // With few descriptors the server serves fewer clients at once.
    KavoServer server({ "--idle-timeout", "5" }, 40);
    QVERIFY(server.port != 0);
    QVERIFY2(server.maxClients > 0 && server.maxClients < 40, server.output.constData());
    Clients holders;
    QVERIFY(holders.connect(server.port, server.maxClients));
    QVERIFY(holders.greeted());
    // They keep their places with test data until the helper has been turned away, however long
    // it takes to start on a busy machine; then they fall silent.
    QVERIFY(holders.sendAll("<TEST>\r\n"));
    std::atomic<bool> keep { true };
    std::thread keeping([&] {
        // More than the floor of the 5 s time-out (1,280 bytes) at once: each starts it again, and
        // after the last nothing more comes.
        const QByteArray data(1300, 'k');
        while (keep) {
            holders.sendAll(data.constData());
            QThread::msleep(250);
        }
    });
    const auto stopKeeping = [&] {
        keep = false;
        if (keeping.joinable())
            keeping.join();
    };
    auto stopped = qScopeGuard(stopKeeping);

    Transcript t = runHelper(server.port, 1);
    stopKeeping();
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
    QCOMPARE(t.errors, QList<qint64> { 1020 });
    QVERIFY(t.statuses.contains("Server Error - Could not connect with server"));
    QVERIFY(!t.statuses.contains("Server Error - Lost connection with server"));
    // The reason goes to Pelvane's debug log.
    const QByteArray reason = "905Connected to 127.0.0.1 port " + QByteArray::number(server.port)
        + ", which closed the connection before its greeting";
    QVERIFY2(std::any_of(
                 t.display.begin(), t.display.end(), [&](const QByteArray& m) { return m.contains(reason); }),
        t.display.join('|').constData());
    QCOMPARE(t.testEnded, 1);
    QVERIFY2(
        !server.waitFor(QStringLiteral("refused: already %1 clients").arg(server.maxClients), 5000).isEmpty(),
        (server.output + server.process.readAllStandardError()).constData());

    // Once they are dropped as silent there is room again.
    QVERIFY2(server.waitForCount("client dropped: nothing received", server.maxClients, 30000)
            == server.maxClients,
        (server.output + server.process.readAllStandardError()).constData());
    t = runHelper(server.port, 1);
    QVERIFY2(t.errors.isEmpty(), qPrintable(t.statuses.join("; ")));
    QVERIFY(t.statuses.contains("Finished..."));
}

void TestHelperServer::lostConnectionReportsBeforeTheOnlyEnd()
{
    scripted::Behaviour b;
    b.dropAfterDataBytes = 1500000;
    scripted::Server server(b);
    const Transcript t = runHelper(server.port(), 2);
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
    QCOMPARE(t.testEnded, 1);
    QCOMPARE(t.errors.size(), 1);
    QVERIFY(t.errors[0] > 0);
    QCOMPARE(t.statuses.last(), QStringLiteral("Server Error - Lost connection with server"));
    // "997" is the last display message, so it was acknowledged before "200" went out.
    QVERIFY(t.display.last().startsWith("997"));
    QVERIFY(std::none_of(
        t.commands.begin(), t.commands.end(), [](const QByteArray& c) { return c.contains("220The End"); }));
    QCOMPARE(t.exitCode, 0);
}

void TestHelperServer::closingIsBoundedWhenServerFallsSilent()
{
    scripted::Behaviour b;
    b.answerNotes = false;
    scripted::Server server(b);
    QElapsedTimer clock;
    clock.start();
    const Transcript t = runHelper(server.port(), 1);
    const qint64 ms = clock.elapsed();
    server.wait();
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure + ": " + t.statuses.join("; ")));
    QVERIFY(t.exited);
    QCOMPARE(t.exitCode, 0);
    QCOMPARE(t.testEnded, 1);
    // The helper waited for the closing within its bound, not for ever.
    QVERIFY2(ms < 9000, qPrintable(QString::number(ms)));
    const auto& e = server.events;
    QVERIFY(std::find(e.begin(), e.end(), "<NOTE>Write: 100.00 Mbps") != e.end());
    QCOMPARE(e.back(), std::string("<CLOS>"));
}

// Pelvane never acknowledges the first results list and cancels: the helper gives up on that
// "901", still closes the conversation with the server as cancelled, and ends within a second.
void TestHelperServer::cancelWhileAwaitingAck()
{
    scripted::Server server;
    Options o;
    o.cancelInsteadOfAckAt = 4; // "Connecting...", "IP Address:...", "Writing...", then "910"
    const Transcript t = runHelper(server.port(), 5, o);
    server.wait();
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
    QVERIFY(t.display.last().startsWith("910"));
    QCOMPARE(t.testEnded, 1);
    QVERIFY(t.errors.isEmpty());
    QVERIFY(t.exited);
    QCOMPARE(t.exitCode, 0);
    QVERIFY2(t.msFromCancelToExit >= 0 && t.msFromCancelToExit < 1000,
        qPrintable(QString::number(t.msFromCancelToExit)));
    const auto& e = server.events;
    QVERIFY(std::find(e.begin(), e.end(), "<NOTE>User Cancelled...") != e.end());
    QCOMPARE(e.back(), std::string("<CLOS>"));
}

// A test of 1,000 packets cancelled after a few: Kavo_Server's line says that the client left
// before the end, and gives the packets that ran, written and read back. The helper reports a
// packet's write and read when they end or when the cancel cuts them; the cancel may cut the
// last read, and that packet did not run.
void TestHelperServer::cancelledTestSaysWhatRan()
{
    KavoServer server;
    QVERIFY(server.port != 0);
    Options o;
    int writes = 0;
    o.onDisplay = [&writes](FakeMain& main, const QByteArray& code, const QByteArray&) {
        if (code == "910" && ++writes == 5)
            main.sendCommand("998");
    };
    const Transcript t
        = runHelper(server.port, 1000, o, QStringLiteral("127.0.0.1"), QStringLiteral(KAVO_HELPER_PATH),
            [](protocol::ServerTestParameters& p) { p.packetSizeL = p.packetSizeH = 1000; });
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
    QVERIFY(t.errors.isEmpty());
    QCOMPARE(t.testEnded, 1);
    const auto reported = [](const QByteArray& sizes) {
        const QList<QByteArray> fields = fake::fields(sizes);
        return fields.size() > 2 ? int(std::count_if(
                   fields.begin() + 2, fields.end(), [](const QByteArray& s) { return s != "0"; }))
                                 : 0;
    };
    const int written = reported(t.lastWriteSizes);
    const int read = reported(t.lastReadSizes);
    QVERIFY2(written >= 5 && written < 1000, qPrintable(QString::number(written)));
    const QString line = server.waitFor("client left before the end of the test", 5000);
    const QRegularExpressionMatch m = QRegularExpression(
        QStringLiteral("test, (\\d+) of 1000 packets ran, received ([\\d,]+) bytes in (\\d+) "
                       "blocks?, sent ([\\d,]+) bytes in (\\d+) blocks?;"))
                                          .match(line);
    QVERIFY2(m.hasMatch(), server.output.constData());
    const int ran = m.captured(1).toInt();
    QCOMPARE(m.captured(3).toInt(), written);
    QCOMPARE(m.captured(2), QLocale(QLocale::English).toString(qlonglong(written) * 1000));
    QCOMPARE(m.captured(5).toInt(), read);
    QVERIFY2(ran == read || ran == read - 1, qPrintable(line));
    QVERIFY2(ran >= 4 && ran <= written, qPrintable(line));
    QVERIFY2(line.endsWith("| User Cancelled..."), qPrintable(line));
    QVERIFY(!server.output.contains("test finished"));
}

void TestHelperServer::slowLinkWithDeepQueue_data()
{
    QTest::addColumn<int>("packets");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("packet");
    // Each block fits the server's send buffer at once, and reaches the client long after.
    QTest::newRow("one packet of two 48,000-byte blocks") << 1 << 48000 << 96000;
    // Larger than the send buffer the system starts the connection with: the server waits
    // for room while the client takes the bytes.
    QTest::newRow("one block of 100,000 bytes") << 1 << 100000 << 100000;
}

// Whole tests over a 64 kbit/s link with deep queues, between two network namespaces of its
// own, with a short idle time-out: every block takes longer to cross than the time-out (48,000
// bytes take 6 s), yet the client takes its bytes steadily, so the server keeps it and the test
// finishes. The time-out leaves room for a busy machine between blocks.
void TestHelperServer::slowLinkWithDeepQueue()
{
    if (geteuid() != 0)
        QSKIP("needs root for network namespaces");
    if (!runs(QStringLiteral("ip"), { "netns", "list" }) || !runs(QStringLiteral("tc"), { "-V" }))
        QSKIP("ip netns or tc is not available");
    QFETCH(int, packets);
    QFETCH(int, block);
    QFETCH(int, packet);
    static int rows = 0;
    const QString tag = QStringLiteral("pvl%1n%2").arg(getpid()).arg(++rows);
    const QString srv = tag + "s", cli = tag + "c";
    auto cleanup = qScopeGuard([&] {
        runs(QStringLiteral("ip"), { "netns", "del", srv });
        runs(QStringLiteral("ip"), { "netns", "del", cli });
    });
    const QString ip = QStringLiteral("ip");
    QVERIFY(runs(ip, { "netns", "add", srv }));
    QVERIFY(runs(ip, { "netns", "add", cli }));
    QVERIFY(runs(ip,
        { "link", "add", tag + "a", "netns", srv, "type", "veth", "peer", "name", tag + "b", "netns", cli }));
    QVERIFY(runs(ip, { "-n", srv, "addr", "add", "10.213.11.1/24", "dev", tag + "a" }));
    QVERIFY(runs(ip, { "-n", cli, "addr", "add", "10.213.11.2/24", "dev", tag + "b" }));
    for (const QString& ns : { srv, cli })
        QVERIFY(runs(ip, { "-n", ns, "link", "set", "lo", "up" }));
    QVERIFY(runs(ip, { "-n", srv, "link", "set", tag + "a", "up" }));
    QVERIFY(runs(ip, { "-n", cli, "link", "set", tag + "b", "up" }));
    // 64 kbit/s each way; a queue of 500,000 bytes (about a minute at that rate) never drops.
    for (const auto& [ns, dev] : { std::pair { srv, tag + "a" }, std::pair { cli, tag + "b" } })
        QVERIFY(runs(ip,
            { "netns", "exec", ns, "tc", "qdisc", "add", "dev", dev, "root", "tbf", "rate", "64kbit", "burst",
                "2kb", "limit", "500000" }));

    KavoServer server({ "--idle-timeout", "5" }, 0, srv, QStringLiteral("10.213.11.1"));
    QVERIFY2(server.port != 0, server.output.constData());
    // The helper runs in the client's namespace; each step execs, so it keeps the process id
    // the fake main expects.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString wrapper = dir.filePath("helper-in-namespace");
    {
        QFile w(wrapper);
        QVERIFY(w.open(QIODevice::WriteOnly));
        w.write("#!/bin/sh\nexec ip netns exec '" + cli.toUtf8() + "' '" KAVO_HELPER_PATH "'\n");
        w.close();
        QVERIFY(w.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    Options o;
    o.timeoutMs = 180000;
    QElapsedTimer clock;
    clock.start();
    const Transcript t = runHelper(server.port, packets, o, QStringLiteral("10.213.11.1"), wrapper,
        [&](protocol::ServerTestParameters& p) {
            p.packetMemorySize = block;
            p.chunkSize = 8000;
            p.packetSizeL = p.packetSizeH = quint64(packet);
        });
    qInfo("the test over 64 kbit/s took %.1f s", double(clock.elapsed()) / 1000);
    QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
    QVERIFY2(t.errors.isEmpty(), qPrintable(t.statuses.join("; ") + "\n" + server.output));
    QVERIFY(t.statuses.contains("Finished..."));
    QCOMPARE(t.exitCode, 0);
    const QString line = server.waitFor("test finished", 10000);
    const QString moved = QLocale(QLocale::English).toString(qlonglong(packets) * packet) + " bytes in "
        + QString::number(packets * packet / block) + (packets * packet / block == 1 ? " block" : " blocks");
    QVERIFY2(line.contains("received " + moved + ", sent " + moved), server.output.constData());
    const QList<QByteArray> times = fake::fields(t.lastReadTimes);
    // The read of a packet cannot beat the link (8,000 bytes/s): the link was as slow as meant.
    QVERIFY2(protocol::readDouble(times.value(1)) > packet / 8000.0 * 0.9, t.lastReadTimes.constData());
}

QTEST_GUILESS_MAIN(TestHelperServer)
#include "tst_helper_server.moc"
