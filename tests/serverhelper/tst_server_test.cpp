// The server test in process: the real routine and socket against scripted servers on
// 127.0.0.1 (and inside network namespaces the test creates), reporting to a recorder.
#include "ScriptedServer.h"

#include "helper/ServerProtocol.h"
#include "helper/ServerSocket.h"
#include "helper/ServerTest.h"
#include "helper/TestRoutines.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QtTest>
#include <array>
#include <functional>
#include <mutex>
#include <netdb.h>
#include <numeric>
#include <optional>
#include <sys/mount.h>

using namespace std::chrono_literals;

namespace {

// The test thread losing the processor right after "<OK>" has left: with a pause set, every
// send that ends with "<OK>" pauses once its bytes are out, and the pause is recorded. The
// send calls of this program are linked to come through here.
std::atomic<int> pauseAfterOkMs { 0 };
// Guards pausesAfterOk, which the send wrapper appends to from whatever thread sends, while the
// test clears and reads it around a run.
std::mutex pausesMutex;
std::vector<double> pausesAfterOk; // seconds, one entry a pause

} // namespace

// With the linker's wrap convention, __real_send reaches the library's send, and each call to send
// made by this program lands in __wrap_send.
extern "C" ssize_t __real_send(int fd, const void* buf, size_t len, int flags);
extern "C" ssize_t __wrap_send(int fd, const void* buf, size_t len, int flags)
{
    // The real send goes first, so a pause starts only after the bytes have been handed to the
    // kernel; the return value is passed back unchanged either way.
    const ssize_t sent = __real_send(fd, buf, len, flags);
    const int ms = pauseAfterOkMs.load();
    const char ok[] = "<OK>\r\n";
    // Only a send that went out whole and ends in the six bytes of "<OK>\r\n" pauses; a partial
    // send is not paused because its tail may still be waiting. For example, a six-byte send of
    // "<OK>\r\n" compares from offset 0 and matches.
    if (ms > 0 && sent == ssize_t(len) && len >= 6
        && std::memcmp(static_cast<const char*>(buf) + len - 6, ok, 6) == 0) {
        const auto from = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        // The actual time slept is recorded rather than ms itself, because a loaded machine can
        // oversleep; the test compares the read time with this measured sum.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
        std::lock_guard lock(pausesMutex);
        pausesAfterOk.push_back(seconds);
    }
    return sent;
}

namespace {

// Reporter that records each callback as one text event in arrival order, so tests check both what
// was reported and the order, using indexOf.
class Recorder : public helper::TestReporter {
public:
    void status(const QString& text) override { add("status:" + text); }
    void writeResults(const helper::TestResults& r) override
    {
        // Only the latest results are kept, so a test sees the results of the last packet
        // reported.
        lastWrite = r;
        add(QStringLiteral("write"));
    }
    void readResults(const helper::TestResults& r) override
    {
        lastRead = r;
        add(QStringLiteral("read"));
    }
    void error(std::int64_t code) override { add(QStringLiteral("error:%1").arg(code)); }
    void writeProgress(std::int64_t p) override { add(QStringLiteral("wp:%1").arg(p)); }
    void readProgress(std::int64_t p) override { add(QStringLiteral("rp:%1").arg(p)); }
    bool cancelled() const override { return cancel; }
    void finish() override { add(QStringLiteral("finish")); }
    // Returns fixed rate texts at once; these are the texts that appear in the "<NOTE>Write:" and
    // "<NOTE>Read:" lines the scripted server records.
    bool waitResultsTexts(QString* w, QString* r) override
    {
        add(QStringLiteral("texts"));
        *w = QStringLiteral("940.00 Mbps");
        *r = QStringLiteral("930.00 Mbps");
        return true;
    }
    void sendCommand(const QByteArray& message) override { add("command:" + QString::fromLatin1(message)); }
    void setQuitGrace(int ms) override { quitGrace = ms; }
    void debugLog(const QString& text) override
    {
        std::lock_guard lock(mutex_);
        logLines << text;
    }

    // Events whose text starts with prefix. The prefix goes into a regular expression unescaped,
    // so the prefixes passed here hold no special characters.
    QStringList with(const QString& prefix) const { return events.filter(QRegularExpression("^" + prefix)); }
    // Returns -1 when the event is absent, so an ordering check such as a < b holds only if both
    // sides were found first.
    int indexOf(const QString& event) const { return int(events.indexOf(event)); }

    // Events are appended under mutex_, but tests read them without the lock once runServerTest
    // has returned.
    QStringList events;
    QStringList logLines; // for Pelvane's debug log
    // Atomic because cancelMidWrite and connectFailures set it from another thread while the test
    // runs.
    std::atomic<bool> cancel { false };
    helper::TestResults lastWrite, lastRead;
    int quitGrace = 0;

private:
    void add(const QString& e)
    {
        std::lock_guard lock(mutex_);
        events << e;
    }
    std::mutex mutex_;
};

// Base parameters for a loopback test at a fixed packet size: low and high sizes are equal, and a
// packetMemorySize of 1,000,000 splits a 2,500,000-byte packet into blocks of 1,000,000, 1,000,000
// and 500,000, as fullExchange expects. A size of 0 is what automaticPacketSize passes to have the
// size calculated.
helper::TestParameters params(int port, std::int64_t size = 2500000, std::int64_t packets = 1)
{
    helper::TestParameters p;
    p.testToKavoServer = true;
    p.macAddress = QStringLiteral("0.0.0.0");
    p.testLocation = QStringLiteral("127.0.0.1");
    p.port = port;
    p.packetMemorySize = 1000000;
    p.chunkSize = 65536;
    p.packetSizeL = size;
    p.packetSizeH = size;
    p.packets = packets;
    p.testWrite = true;
    p.testRead = true;
    return p;
}

// Turns string literals into the std::string vector type of server.events, for direct comparison.
std::vector<std::string> strings(std::initializer_list<const char*> list)
{
    return { list.begin(), list.end() };
}

// Binds to port 0 so the kernel picks a free loopback port, reads that port back with getsockname,
// then closes the socket without ever listening, so a later connect there finds nothing listening.
int closedPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Fills the queue of a listener made with a backlog of 0: connects from three sockets and
// waits until one of them is in the queue (the kernel may take its time on a busy machine); after
// that, other connects there are never answered.
bool fillQueue(const sockaddr* address, socklen_t length, std::vector<int>& fillers)
{
    // The connects are non-blocking so each call returns at once; POLLOUT without an error or
    // hang-up marks a connect that completed into the listener's queue.
    std::vector<pollfd> waiting;
    for (int k = 0; k < 3; ++k) {
        const int f = ::socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(f, address, length);
        fillers.push_back(f);
        waiting.push_back({ f, POLLOUT, 0 });
    }
    QElapsedTimer clock;
    clock.start();
    // Polls in 100 ms steps for at most 30 s; a poll error or running out of time means the queue
    // could not be shown to be full.
    while (clock.elapsed() < 30000) {
        if (::poll(waiting.data(), waiting.size(), 100) < 0)
            return false;
        for (const pollfd& p : waiting)
            if ((p.revents & POLLOUT) && !(p.revents & (POLLERR | POLLHUP)))
                return true;
    }
    return false;
}

// True only if ip exits normally with code 0 within 10 s; a process that cannot start or hangs
// counts as failure.
bool run(QStringList args)
{
    QProcess p;
    p.start(QStringLiteral("ip"), args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Runs `work` on a thread of its own that sees `hosts` as /etc/hosts (a private mount
// namespace), so a test decides what a name resolves to. Empty when that is possible,
// else why not.
QString withHostsFile(const QByteArray& hosts, const std::function<void()>& work)
{
    // The temporary file outlives the thread because the thread is joined before this function
    // returns, and the file is removed when it goes out of scope.
    QTemporaryFile file;
    if (!file.open() || file.write(hosts) != hosts.size() || !file.flush())
        return QStringLiteral("cannot write the hosts file");
    const QByteArray path = QFile::encodeName(file.fileName());
    QString why;
    // unshare applies to the calling thread only, so the new mount namespace and the bind over
    // /etc/hosts are seen by this thread and not by the rest of the test.
    std::thread thread([&] {
        if (::unshare(CLONE_NEWNS) != 0) {
            why = QStringLiteral("no private mount namespace: %1").arg(std::strerror(errno));
            return;
        }
        // Marking every mount private first keeps the following bind mount from propagating back
        // into the namespace the rest of the system uses.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(path.constData(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0) {
            why = QStringLiteral("cannot mount the hosts file: %1").arg(std::strerror(errno));
            return;
        }
        // work runs only when both mounts succeeded; otherwise why holds the reason and the caller
        // skips the test.
        work();
    });
    // The thread is joined before why is read, and the lambda captures locals by reference, so it
    // must not outlive this call.
    thread.join();
    return why;
}

// The family of the first address `name` resolves to, as the server test asks for it.
int firstFamily(const char* name)
{
    // AF_UNSPEC lets the resolver return both families in its own order; the service "80" only
    // gives getaddrinfo a port to fill in. Returns AF_UNSPEC when resolution fails or yields
    // nothing.
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(name, "80", &hints, &res) != 0 || !res)
        return AF_UNSPEC;
    const int family = res->ai_family;
    freeaddrinfo(res);
    return family;
}

} // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows that the slot of the
// same name runs once per row.
class TestServerTest : public QObject {
    Q_OBJECT
private slots:
    void protocolRules();
    void testData();
    void fullExchange();
    void blocksOfAPacket_data();
    void blocksOfAPacket();
    void readClockCoversAPauseAfterOk();
    void refusedServers_data();
    void refusedServers();
    void connectFailures_data();
    void connectFailures();
    void triesEveryAddress_data();
    void triesEveryAddress();
    void lostConnection_data();
    void lostConnection();
    void cancelMidWrite_data();
    void cancelMidWrite();
    void packetTimeIsTheSumOfItsBlocks();
    void stalledServers_data();
    void stalledServers();
    void slowServerIsNotStalled();
    void automaticPacketSize_data();
    void automaticPacketSize();
    void unknownGreeting();
    void badParameters();
    void bindsByMacAddress();
    void laterInterfaceWithTheSameMacWins();
};

// Checks the pure protocol helpers with no network involved.
void TestServerTest::protocolRules()
{
    using serverproto::Greeting;
    // A greeting starting with a lower-case "welcome!" is still classed as too old, so the check
    // ignores letter case.
    QCOMPARE(serverproto::classifyGreeting("WELCOME! old server"), Greeting::TooOld);
    QCOMPARE(serverproto::classifyGreeting("connected to kavo server v1.9"), Greeting::Version1);
    QCOMPARE(serverproto::classifyGreeting("Connected to Kavo Server v2"), Greeting::Unknown);
    for (const char* ok : { "1.5", "1.6.0", "1.7\r\n", "1.8.2", "1.9.3" })
        QVERIFY(serverproto::versionAccepted(ok));
    // Rejected: below 1.5, above the 1.x line, a version without a minor number, an empty string,
    // and a leading "v".
    for (const char* bad : { "1.4.9", "2.0.1", "1", "", "v1.5" })
        QVERIFY2(!serverproto::versionAccepted(bad), bad);
    // seconds / (tm × n) × P, truncated; a probe that took no time cannot overflow.
    QCOMPARE(serverproto::autoPacketSize(2, 0.05, 10, 1000000), std::uint64_t(4000000));
    QCOMPARE(serverproto::autoPacketSize(2, 0.0, 10, 1000000), UINT64_MAX);
    // The two bytes after "h" become a single "?", and the frame gains CR LF.
    QCOMPARE(serverproto::frameV1("<NOTE>Name: h\xc3\xa9"), std::string("<NOTE>Name: h?\r\n"));
    // The packet count goes on the first TEST command only; later ones carry none, as fullExchange
    // also shows.
    QCOMPARE(serverproto::testCommand(true, 20), std::string("<TEST>20"));
    QCOMPARE(serverproto::testCommand(false, 20), std::string("<TEST>"));
}

void TestServerTest::testData()
{
    // A count of zero or below yields an empty vector rather than failing.
    QVERIFY(helper::buildTestData(0).empty());
    QVERIFY(helper::buildTestData(-5).empty());
    // Sizes around the 16 characters made at once; every character printable.
    for (std::int64_t count : { 1, 5, 15, 16, 17, 33 }) {
        const std::vector<char> data = helper::buildTestData(count);
        QCOMPARE(std::int64_t(data.size()), count);
        QVERIFY(std::all_of(data.begin(), data.end(), [](char c) { return c >= 32 && c <= 126; }));
    }
    // Each of the 95 characters about equally often (10,000 expected in 950,000, a standard
    // deviation of about 100), in one large block, in blocks of 50,000 made wholly 16 at a time
    // and in blocks of 15 that are made a character at a time; and the next block is not the
    // same one again.
    for (std::int64_t blockSize : { 950000, 50000, 15 }) {
        // Indexed by the byte as unsigned char, so any byte outside 32..126, including what a
        // signed char would make negative, lands in a slot that must stay at zero.
        std::array<int, 256> counts {};
        std::vector<char> last;
        QByteArray all;
        // Blocks of 50,000 give 19 calls; blocks of 15 give 63,334 calls and 950,010 characters,
        // still about 10,000 a character.
        for (std::int64_t made = 0; made < 950000; made += blockSize) {
            const std::vector<char> data = helper::buildTestData(blockSize);
            // Consecutive blocks must differ, which catches a generator that hands back the same
            // buffer each call.
            QVERIFY(data != last);
            for (char c : data)
                ++counts[static_cast<unsigned char>(c)];
            all.append(data.data(), qsizetype(data.size()));
            last = data;
        }
        // Nor does anything repeat: a link that compresses must gain nothing. Random printable
        // characters carry log2(95) of 8 bits each, 82.1 %, which zlib comes to within about a
        // point of; data that repeats even a quarter of itself shrinks well below 80 %.
        const qsizetype packed = qCompress(all).size();
        // Integer arithmetic: a 950,000-byte input must pack to more than 760,000 bytes.
        QVERIFY2(packed > all.size() * 8 / 10,
            qPrintable(QStringLiteral("blocks of %1 pack to %2 of %3 bytes")
                           .arg(blockSize)
                           .arg(packed)
                           .arg(all.size())));
        for (int c = 0; c < 256; ++c) {
            if (c < 32 || c > 126)
                QCOMPARE(counts[std::size_t(c)], 0);
            else
                QVERIFY2(counts[std::size_t(c)] > 9000 && counts[std::size_t(c)] < 11000,
                    qPrintable(QStringLiteral("blocks of %1, character %2: %3")
                                   .arg(blockSize)
                                   .arg(c)
                                   .arg(counts[std::size_t(c)])));
        }
    }
}

// One full write-and-read exchange against a scripted server that behaves normally, checking the
// whole command sequence and the report.
void TestServerTest::fullExchange()
{
    scripted::Server server;
    Recorder rec;
    helper::TestResults results;
    // runServerTest returns only when the test is over; server.wait then lets the server thread
    // finish recording before its events are read.
    helper::runServerTest(params(server.port()), results, rec);
    server.wait();

    const std::string name = "<NOTE>Name: " + QSysInfo::machineHostName().toStdString();
    // Writes are "<TEST>" plus one block each; reads are "<SEN4>" with the block size, each
    // answered by "<OK>". The packet count 1 goes with the first TEST only.
    const std::vector<std::string> expected = { "<VERS>", name, "<TEST>1", "data 1000000 CRLF", "<TEST>",
        "data 1000000 CRLF", "<TEST>", "data 500000 CRLF", "<SEN4>1000000", "<OK>", "<SEN4>1000000", "<OK>",
        "<SEN4>500000", "<OK>", "<NOTE>Write: 940.00 Mbps", "<NOTE>Read: 930.00 Mbps", "<CLOS>" };
    QCOMPARE(server.events, expected);

    QVERIFY(rec.events.contains("status:IP Address:127.0.0.1"));
    QVERIFY(rec.lastWrite.ping > 0);
    // Results are indexed by packet number from 1, so slot 0 stays 0 and slot 1 holds the one
    // packet of 2,500,000 bytes.
    QCOMPARE(rec.lastWrite.wPS, (std::vector<std::uint64_t> { 0, 2500000 }));
    QCOMPARE(rec.lastRead.rPS, (std::vector<std::uint64_t> { 0, 2500000 }));
    QVERIFY(rec.lastWrite.wTPP[1] > 0);
    QVERIFY(rec.lastRead.rTPP[1] > 0);
    // Progress is the share of the packet done after each block: 1,000,000 of 2,500,000 is 40,
    // 2,000,000 is 80, then 100.
    QCOMPARE(rec.with("wp:"), (QStringList { "wp:40", "wp:80", "wp:100" }));
    QCOMPARE(rec.with("rp:"), (QStringList { "rp:40", "rp:80", "rp:100" }));
    QVERIFY(rec.with("error:").isEmpty());
    QVERIFY(rec.events.contains("status:Writing to Server (2,500,000 Bytes)..."));
    QVERIFY(rec.events.contains("status:Reading from server (2,500,000 Bytes)..."));
    // "200" goes out after the last status, "220The End" is the last message of all.
    QVERIFY(rec.indexOf("status:Finished...") < rec.indexOf("finish"));
    QVERIFY(rec.indexOf("finish") < rec.indexOf("texts"));
    QCOMPARE(rec.events.last(), QStringLiteral("command:220The End"));
    // The recorder keeps only the last grace value set.
    QVERIFY(rec.quitGrace >= 5000);
}

void TestServerTest::blocksOfAPacket_data()
{
    // Each row gives a packet size, a packet count and the "data" events the server must record,
    // in order.
    QTest::addColumn<std::int64_t>("size");
    QTest::addColumn<std::int64_t>("packets");
    QTest::addColumn<QStringList>("blocks");
    // Each block printable and ending in CR LF, a packet's shorter last block too; the next
    // packet starts with a whole block again. A last block of 2 bytes or less is CR LF alone.
    QTest::newRow("two packets with a short last block")
        << std::int64_t(1500000) << std::int64_t(2)
        << QStringList { "data 1000000 CRLF", "data 500000 CRLF", "data 1000000 CRLF", "data 500000 CRLF" };
    QTest::newRow("last block of one byte")
        << std::int64_t(2000001) << std::int64_t(1)
        << QStringList { "data 1000000 CRLF", "data 1000000 CRLF", "data 2 CRLF" };
    QTest::newRow("last block of three bytes")
        << std::int64_t(1000003) << std::int64_t(1) << QStringList { "data 1000000 CRLF", "data 3 CRLF" };
    QTest::newRow("packet of one byte")
        << std::int64_t(1) << std::int64_t(2) << QStringList { "data 2 CRLF", "data 2 CRLF" };
}

// Runs a write-only test and compares the block sizes the server received with the row's list.
void TestServerTest::blocksOfAPacket()
{
    QFETCH(std::int64_t, size);
    QFETCH(std::int64_t, packets);
    QFETCH(QStringList, blocks);
    scripted::Server server;
    helper::TestParameters p = params(server.port(), size, packets);
    // Reading is off, so every "data" event the server records comes from writing.
    p.testRead = false;
    Recorder rec;
    helper::TestResults results;
    helper::runServerTest(p, results, rec);
    server.wait();
    QVERIFY(rec.with("error:").isEmpty());
    QStringList sent;
    // rfind with a start position of 0 is a starts-with test on "data ".
    for (const std::string& e : server.events)
        if (e.rfind("data ", 0) == 0)
            sent << QString::fromStdString(e);
    QCOMPARE(sent, blocks);
}

// Checks that a packet's read time includes the time the helper spent paused after each "<OK>".
void TestServerTest::readClockCoversAPauseAfterOk()
{
    // The server sends each block the moment "<OK>" arrives, while the helper has lost the
    // processor right after sending it. The block crossed the link during that pause, so a
    // block's read time shorter than the pause reports more than the link moved.
    scripted::Server server;
    // Write is off, so each "<OK>" this run sends belongs to the read phase.
    helper::TestParameters p = params(server.port(), 2500000, 1);
    p.testWrite = false;
    Recorder rec;
    helper::TestResults results;
    {
        std::lock_guard lock(pausesMutex);
        // Pauses from any earlier send are cleared before the pause is switched on, so the sum
        // covers this run only.
        pausesAfterOk.clear();
    }
    pauseAfterOkMs = 150;
    helper::runServerTest(p, results, rec);
    // Switched off right after the run so later sends in this program are not delayed.
    pauseAfterOkMs = 0;
    server.wait();
    QVERIFY2(rec.with("error:").isEmpty(), qPrintable(rec.events.join('\n')));
    QCOMPARE(rec.lastRead.rPS[1], std::uint64_t(2500000));
    std::lock_guard lock(pausesMutex);
    // 2,500,000 bytes in blocks of 1,000,000 means three blocks, hence three "<OK>" and three
    // pauses.
    QCOMPARE(pausesAfterOk.size(), std::size_t(3));
    const double paused = std::accumulate(pausesAfterOk.begin(), pausesAfterOk.end(), 0.0);
    QVERIFY2(rec.lastRead.rTPP[1] >= paused,
        qPrintable(QStringLiteral("read time %1 s, paused %2 s").arg(rec.lastRead.rTPP[1]).arg(paused)));
}

// Rows: two greetings of the too-old kind, which end the test before any version request, and two
// version replies outside 1.5 to 1.9.
void TestServerTest::refusedServers_data()
{
    QTest::addColumn<QString>("greeting");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("versionAsked");
    QTest::newRow("Welcome!") << "Welcome! Kavo Server 1.2"
                              << "1.9" << false;
    QTest::newRow("welcome! lower case") << "welcome! kavo server"
                                         << "1.9" << false;
    QTest::newRow("version 2.0.1") << "Connected to Kavo Server v1.9"
                                   << "2.0.1" << true;
    QTest::newRow("version 1.4") << "Connected to Kavo Server v1.4"
                                 << "1.4.2" << true;
}

// The server is refused, so both the status and error 1200 are reported and no command is sent.
void TestServerTest::refusedServers()
{
    QFETCH(QString, greeting);
    QFETCH(QString, version);
    QFETCH(bool, versionAsked);
    scripted::Behaviour b;
    b.greeting = greeting.toStdString();
    b.version = version.toStdString();
    scripted::Server server(b);
    Recorder rec;
    helper::TestResults results;
    helper::runServerTest(params(server.port()), results, rec);
    server.wait();
    // After a too-old greeting the server sees nothing but the connection closing; after a
    // rejected version it sees "<VERS>" and then "<CLOS>".
    QCOMPARE(server.events, versionAsked ? strings({ "<VERS>", "<CLOS>" }) : strings({ "closed" }));
    QCOMPARE(rec.with("error:"), QStringList { "error:1200" });
    const int status
        = rec.indexOf("status:Server Error - Please update Kavo Server to version 1.5 or higher");
    QVERIFY(status >= 0 && status < rec.indexOf("error:1200"));
    QVERIFY(rec.with("command:").isEmpty());
    QVERIFY(!rec.events.contains("finish")); // the runner sends the one "200" afterwards
}

void TestServerTest::connectFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("status");
    QTest::newRow("closed port") << "closed"
                                 << "Server Error - Could not connect with server";
    QTest::newRow("never answers") << "silent"
                                   << "Server Error - Could not connect with server";
    QTest::newRow("cancel while connecting") << "cancel"
                                             << "Cancelled while looking for server";
    QTest::newRow("turned away before the greeting") << "turned away"
                                                     << "Server Error - Could not connect with server";
}

// Each kind fails before any exchange and is reported as error 1020; only the status text differs.
void TestServerTest::connectFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, status);
    // A listener whose queue is full never completes another connect.
    int listener = -1;
    std::vector<int> fillers;
    int port = closedPort();
    // A scripted server exists only for the "turned away" kind; the others use a closed port or a
    // raw listener.
    std::optional<scripted::Server> server;
    if (kind == "turned away") {
        scripted::Behaviour b;
        b.closeBeforeGreeting = true;
        server.emplace(b);
        port = server->port();
    } else if (kind != "closed") {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener, 0);
        socklen_t len = sizeof a;
        getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        QVERIFY(fillQueue(reinterpret_cast<sockaddr*>(&a), sizeof a, fillers));
    }
    // A 400 ms connect time-out keeps the "never answers" case short.
    qputenv(helper::servertest::kConnectTimeoutVariable, "400");
    Recorder rec;
    std::thread canceller;
    // Cancel is raised 150 ms into the connect, well inside the 5000 ms time-out used for that
    // kind, so only the cancel can end it within 2 s.
    if (kind == "cancel")
        canceller = std::thread([&rec] {
            std::this_thread::sleep_for(150ms);
            rec.cancel = true;
        });
    QElapsedTimer t;
    t.start();
    helper::TestResults results;
    qputenv(helper::servertest::kConnectTimeoutVariable, kind == "cancel" ? "5000" : "400");
    helper::runServerTest(params(port), results, rec);
    const qint64 ms = t.elapsed();
    if (canceller.joinable())
        canceller.join();
    qunsetenv(helper::servertest::kConnectTimeoutVariable);
    // Sockets are closed before the checks, because a failing QCOMPARE returns from the slot at
    // once.
    for (int f : fillers)
        ::close(f);
    if (listener >= 0)
        ::close(listener);

    QCOMPARE(rec.with("error:"), QStringList { "error:1020" });
    QVERIFY(rec.indexOf("status:" + status) >= 0);
    QVERIFY(rec.indexOf("status:" + status) < rec.indexOf("error:1020"));
    QVERIFY(rec.indexOf("status:IP Address:127.0.0.1") >= 0);
    QVERIFY(!rec.events.contains("status:Server Error - Lost connection with server"));
    QVERIFY(rec.with("command:").isEmpty());
    // A silent listener must take at least the 400 ms time-out but not far longer.
    if (kind == "silent")
        QVERIFY2(ms >= 400 && ms < 3000, qPrintable(QString::number(ms)));
    if (kind == "cancel")
        QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
}

void TestServerTest::triesEveryAddress_data()
{
    QTest::addColumn<QString>("ipv6");
    QTest::newRow("IPv6 refused") << "refused";
    QTest::newRow("IPv6 never answers") << "silent";
}

// The name resolves to ::1 first; the IPv6 address either refuses or never answers, and the helper
// must still reach the IPv4 server on the same port.
void TestServerTest::triesEveryAddress()
{
    QFETCH(QString, ipv6);
    if (geteuid() != 0)
        QSKIP("needs root for a private mount namespace");
    // The server listens on IPv4 only; the name resolves to ::1 first.
    scripted::Server server;
    const int port = server.port();
    // Bound on [::1] at the server's port. In the "refused" row it never listens, so a connect
    // there is refused.
    int listener = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in6 a6 {};
    a6.sin6_family = AF_INET6;
    a6.sin6_addr = in6addr_loopback;
    a6.sin6_port = htons(quint16(port));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&a6), sizeof a6) != 0) {
        ::close(listener);
        QSKIP("::1 is not available");
    }
    // Scope guards close the sockets on every way out of the slot, including QSKIP and failed
    // checks; fillers gets its guard before fillQueue, so sockets added by a failing fill are
    // closed too.
    auto closeAll = qScopeGuard([&] { ::close(listener); });
    std::vector<int> fillers;
    if (ipv6 == "silent") {
        // A full queue on [::1]:port: connects there are never answered.
        ::listen(listener, 0);
    }
    auto closeFillers = qScopeGuard([&] {
        for (int f : fillers)
            ::close(f);
    });
    if (ipv6 == "silent")
        QVERIFY(fillQueue(reinterpret_cast<sockaddr*>(&a6), sizeof a6, fillers));

    Recorder rec;
    helper::TestResults results;
    // A packet of 100,000 bytes keeps the exchange short; this test is about the connect.
    helper::TestParameters p = params(port, 100000, 1);
    p.testLocation = QStringLiteral("pelvane-ipv6-first.test");
    int family = AF_UNSPEC;
    qint64 ms = -1;
    qputenv(helper::servertest::kConnectTimeoutVariable, "4000");
    const QString why
        = withHostsFile("::1 pelvane-ipv6-first.test\n127.0.0.1 pelvane-ipv6-first.test\n", [&] {
              family = firstFamily("pelvane-ipv6-first.test");
              QElapsedTimer t;
              t.start();
              helper::runServerTest(p, results, rec);
              ms = t.elapsed();
          });
    // Cleared before any skip, so the time-out does not leak into later tests.
    qunsetenv(helper::servertest::kConnectTimeoutVariable);
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    // Confirms the resolver really returned IPv6 first; otherwise the fallback to IPv4 would not
    // have been tested.
    QCOMPARE(family, AF_INET6);
    QVERIFY2(rec.with("error:").isEmpty(), qPrintable(rec.events.join('\n')));
    QVERIFY(rec.events.contains("status:IP Address:127.0.0.1"));
    QVERIFY(rec.events.contains("status:Finished..."));
    server.wait();
    QCOMPARE(server.events.back(), std::string("<CLOS>"));
    // An address that never answers gets its share of the time-out (half of 4 s here),
    // not all of it.
    if (ipv6 == "silent")
        QVERIFY2(ms >= 1900 && ms < 3900, qPrintable(QString::number(ms)));
}

void TestServerTest::lostConnection_data()
{
    QTest::addColumn<bool>("endlessGreeting");
    QTest::newRow("dropped mid-block") << false;
    QTest::newRow("greeting longer than 64 KiB") << true;
}

// Two ways to lose the connection: the server drops it 300,000 bytes into writing, or it sends a
// greeting that never ends and runs past 64 KiB.
void TestServerTest::lostConnection()
{
    QFETCH(bool, endlessGreeting);
    scripted::Behaviour b;
    b.dropAfterDataBytes = 300000;
    if (endlessGreeting) {
        // 70 KiB of one character, sent as is, with no line end at all.
        b.greeting = std::string(70 * 1024, 'x');
        b.rawGreeting = true;
    }
    scripted::Server server(b);
    Recorder rec;
    helper::TestResults results;
    helper::runServerTest(params(server.port(), 2500000, 3), results, rec);
    server.wait();
    const QStringList errors = rec.with("error:");
    QCOMPARE(errors.size(), 1);
    // mid(6) drops the "error:" prefix; the code left must be positive.
    QVERIFY(errors[0].mid(6).toLongLong() > 0);
    QVERIFY(rec.indexOf("status:Server Error - Lost connection with server") < rec.indexOf(errors[0]));
    QVERIFY(!rec.events.contains("status:Finished..."));
    QVERIFY(!rec.events.contains("finish"));
    QVERIFY(rec.with("command:").isEmpty());
    // With the drop mid-write, the first packet still reports its write results; nothing is read.
    if (!endlessGreeting) {
        // The broken packet still has its results; the others are skipped.
        QCOMPARE(rec.with("write").size(), 1);
        QVERIFY(rec.with("read").isEmpty());
    }
}

// The same cancel with 64 KiB send pieces and with a single 20,000,000-byte piece.
void TestServerTest::cancelMidWrite_data()
{
    QTest::addColumn<std::int64_t>("chunk");
    QTest::newRow("pieces of 64 KiB") << std::int64_t(65536);
    // The cancel comes in the middle of the one piece: its rest is still sent.
    QTest::newRow("the block in one piece") << std::int64_t(20000000);
}

// The server raises cancel once 100,000 bytes have arrived and pauses 200 ms; the helper must
// finish the current block, send a cancel note and close, without starting the second packet.
void TestServerTest::cancelMidWrite()
{
    QFETCH(std::int64_t, chunk);
    Recorder rec;
    scripted::Behaviour b;
    b.hookAfterDataBytes = 100000;
    b.onDataBytes = [&rec] { rec.cancel = true; };
    b.pauseAfterHookMs = 200;
    scripted::Server server(b);
    helper::TestParameters p = params(server.port(), 20000000, 2);
    // Memory equal to the packet size makes each packet one block of 20,000,000 bytes.
    p.packetMemorySize = 20000000;
    p.chunkSize = chunk;
    helper::TestResults results;
    helper::runServerTest(p, results, rec);
    server.wait();
    // Six events: version request, name note, "<TEST>2", the whole block, the cancel note and
    // "<CLOS>"; no second packet, no read and no result notes.
    QCOMPARE(server.events.size(), std::size_t(6));
    QCOMPARE(server.events[2], std::string("<TEST>2"));
    QCOMPARE(server.events[3], std::string("data 20000000 CRLF"));
    QCOMPARE(server.events[4], std::string("<NOTE>User Cancelled..."));
    QCOMPARE(server.events[5], std::string("<CLOS>"));
    QCOMPARE(rec.with("write").size(), 1);
    QVERIFY(rec.with("read").isEmpty());
    QVERIFY(!rec.events.contains("status:Finished..."));
    // A user cancel reports no error, yet the final "220The End" command is still sent.
    QVERIFY(rec.with("error:").isEmpty());
    QCOMPARE(rec.events.last(), QStringLiteral("command:220The End"));
}

// Check of the sum: 2,500,000 bytes make three blocks, each waiting 300 ms for its "OK", so at
// least 0.9 s.
void TestServerTest::packetTimeIsTheSumOfItsBlocks()
{
    // Each block's "OK" comes 300 ms late: a packet of three blocks took at least 0.9 s.
    scripted::Behaviour b;
    b.okDelayMs = 300;
    scripted::Server server(b);
    helper::TestParameters p = params(server.port(), 2500000, 1);
    p.testRead = false;
    Recorder rec;
    helper::TestResults results;
    helper::runServerTest(p, results, rec);
    server.wait();
    QVERIFY(rec.with("error:").isEmpty());
    QCOMPARE(rec.lastWrite.wPS[1], std::uint64_t(2500000));
    QVERIFY2(rec.lastWrite.wTPP[1] >= 0.9, qPrintable(QString::number(rec.lastWrite.wTPP[1])));
}

void TestServerTest::stalledServers_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("never greets") << "never greets"
                                  << "sent no reply";
    QTest::newRow("trickles its greeting") << "trickle"
                                           << "did not end its reply";
    QTest::newRow("silent after a note") << "silent after note"
                                         << "sent no reply";
    QTest::newRow("stops reading mid-packet") << "stops reading"
                                              << "took none of the data sent";
    QTest::newRow("stops in the middle of a block it sends") << "stops sending"
                                                             << "sent nothing of a block";
}

// Each kind stalls at a different step; with a 1.5 s stall time-out the helper must give up with
// ETIMEDOUT and log one line naming that step.
void TestServerTest::stalledServers()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    scripted::Behaviour b;
    // Port 0 for now; the real port is known only after the server is built from the finished
    // behaviour.
    helper::TestParameters p = params(0, 2500000, 2);
    if (kind == "never greets") {
        b.neverGreet = true;
    } else if (kind == "trickle") {
        b.trickleGreetingMs = 100;
    } else if (kind == "silent after note") {
        b.silentAfterNameNote = true;
    } else if (kind == "stops reading") {
        // Blocks larger than what the system buffers between the two take in.
        b.stopReadingAfterDataBytes = 300000;
        // Blocks of 20,000,000 bytes make one send block the helper once the server stops reading.
        p = params(0, 40000000, 1);
        p.packetMemorySize = 20000000;
        p.testRead = false;
    } else {
        b.stopSendingAfterBytes = 400000;
        // The server stalls while sending a block, so only reading is tested.
        p.testWrite = false;
    }
    scripted::Server server(b);
    p.port = server.port();
    Recorder rec;
    helper::TestResults results;
    qputenv(helper::servertest::kStallTimeoutVariable, "1500");
    helper::runServerTest(p, results, rec);
    // Time taken on return, before clearing the variable, to measure how long after the stall the
    // helper gave up.
    const auto end = std::chrono::steady_clock::now();
    qunsetenv(helper::servertest::kStallTimeoutVariable);
    const double seconds = std::chrono::duration<double>(end - server.stalledAt()).count();

    QCOMPARE(rec.with("error:"), QStringList { QStringLiteral("error:%1").arg(ETIMEDOUT) });
    const int lost = rec.indexOf("status:Server Error - Lost connection with server");
    QVERIFY(lost >= 0 && lost < rec.indexOf(rec.with("error:")[0]));
    QVERIFY(!rec.events.contains("status:Finished..."));
    QVERIFY(rec.with("command:").isEmpty());
    const QString prefix = QStringLiteral("Kavo Server at 127.0.0.1 port %1 ").arg(server.port());
    // One log line only: the server's address and port, the row's reason, then the time-out in
    // seconds.
    QVERIFY2(rec.logLines.size() == 1 && rec.logLines[0].startsWith(prefix + reason)
            && rec.logLines[0].endsWith(" for 1.5 s; the connection is given up"),
        qPrintable(rec.logLines.join('\n')));
    // Given up once the time-out has passed, not before and not much later.
    QVERIFY2(seconds > 0.75 && seconds < 15, qPrintable(QString::number(seconds)));
}

// Taking 4,096 bytes per read with 10 ms pauses means about 366 reads for 1,500,000 bytes, at
// least 3.6 s in pauses, far beyond the 1 s stall time-out; the helper must not treat the steady
// progress as a stall.
void TestServerTest::slowServerIsNotStalled()
{
    // A server that takes the data slowly but steadily, a few KB at a time, for longer than
    // the stall time-out: the test goes on.
    scripted::Behaviour b;
    b.readChunk = 4096;
    b.readPauseMs = 10;
    scripted::Server server(b);
    helper::TestParameters p = params(server.port(), 1500000, 1);
    p.packetMemorySize = 1500000;
    p.testRead = false;
    Recorder rec;
    helper::TestResults results;
    qputenv(helper::servertest::kStallTimeoutVariable, "1000");
    helper::runServerTest(p, results, rec);
    qunsetenv(helper::servertest::kStallTimeoutVariable);
    server.wait();
    QVERIFY2(rec.with("error:").isEmpty(), qPrintable(rec.logLines.join('\n')));
    QVERIFY(rec.events.contains("status:Finished..."));
    QVERIFY2(rec.lastWrite.wTPP[1] > 1.0, qPrintable(QString::number(rec.lastWrite.wTPP[1])));
    QCOMPARE(server.events.back(), std::string("<CLOS>"));
}

void TestServerTest::automaticPacketSize_data()
{
    QTest::addColumn<int>("okDelayMs");
    QTest::newRow("fast server") << 0;
    // A probe that takes 16 ms or more is not repeated.
    QTest::newRow("slow probe") << 50;
}

// Packet size 0 makes the helper probe the server and size the two packets from the time the probe
// took.
void TestServerTest::automaticPacketSize()
{
    QFETCH(int, okDelayMs);
    scripted::Behaviour b;
    b.okDelayMs = okDelayMs;
    scripted::Server server(b);
    Recorder rec;
    helper::TestParameters p = params(server.port(), 0, 2);
    p.packetMemorySize = 100000;
    p.seconds = 1;
    p.testRead = false;
    helper::TestResults results;
    helper::runServerTest(p, results, rec);
    server.wait();
    QVERIFY(rec.events.contains("status:Calculating Packet Size..."));
    const auto& e = server.events;
    QCOMPARE(e[2], std::string("<TEST>"));
    QCOMPARE(e[3], std::string("data 100002 CRLF"));
    // A fast first probe is repeated with five times the data.
    const std::size_t packets = e[4] == "<TEST>" ? 6 : 4;
    if (packets == 6)
        QCOMPARE(e[5], std::string("data 500002 CRLF"));
    if (okDelayMs > 0) {
        // With each "OK" 50 ms late, the single probe takes at least 50 ms, so the size is at most
        // 1,000,000.
        QCOMPARE(packets, std::size_t(4));
        // 1 s / (at least 50 ms × 2 packets) × 100,000 bytes
        QVERIFY(rec.lastWrite.wPS[1] <= 1000000);
    }
    QCOMPARE(e[packets], std::string("<TEST>2"));
    QVERIFY(rec.lastWrite.wPS[1] > 0);
    // Both packets use the one calculated size.
    QCOMPARE(rec.lastWrite.wPS[1], rec.lastWrite.wPS[2]);
    QVERIFY(rec.lastWrite.wPS[1] <= serverproto::kMaxPacketSize);
    // Reading is off, so the caller's results hold no read entries.
    QVERIFY(results.rPS.empty() && results.rTPP.empty());
    QCOMPARE(e.back(), std::string("<CLOS>"));
    QCOMPARE(e[e.size() - 2], std::string("<NOTE>Write: 940.00 Mbps"));
}

// A greeting the helper does not recognise: it skips the test and sends only the closing notes.
void TestServerTest::unknownGreeting()
{
    scripted::Behaviour b;
    b.greeting = "Hello from somewhere";
    // raw lets the server record the exact bytes it receives, since these notes carry no line end.
    b.raw = true;
    scripted::Server server(b);
    Recorder rec;
    helper::TestResults results;
    helper::runServerTest(params(server.port()), results, rec);
    server.wait();
    // No version exchange, no packets; the closing notes go out without CR LF.
    QCOMPARE(QByteArray::fromStdString(server.rawBytes),
        QByteArray("<NOTE>Write: 940.00 Mbps<NOTE>Read: 930.00 Mbps<CLOS>"));
    QVERIFY(rec.with("error:").isEmpty());
    QVERIFY(rec.with("write").isEmpty());
    QCOMPARE(rec.events.last(), QStringLiteral("command:220The End"));
}

// A chunk size of 0 is refused before any connection: the report holds only the status and error
// 1, with no "finish" and no command.
void TestServerTest::badParameters()
{
    scripted::Server server;
    Recorder rec;
    helper::TestParameters p = params(server.port());
    p.chunkSize = 0;
    helper::TestResults results;
    helper::runServerTest(p, results, rec);
    QCOMPARE(rec.events, (QStringList { "status:Error - The test parameters are not valid", "error:1" }));
}

// Builds two namespaces joined by a bridge and checks that the helper, given a MAC address,
// connects from the interface with that address.
void TestServerTest::bindsByMacAddress()
{
    if (geteuid() != 0)
        QSKIP("needs root for network namespaces");
    {
        QProcess probe;
        probe.start(QStringLiteral("ip"), { "netns", "list" });
        if (!probe.waitForFinished(5000) || probe.exitCode() != 0)
            QSKIP("ip netns is not available");
    }
    // Two client interfaces on one bridged subnet; only the binding decides which one
    // (and so which source address) a connection uses.
    const QString tag = QStringLiteral("pvm%1").arg(getpid());
    const QString srv = tag + "s", cli = tag + "c";
    // Deleting the namespaces on any exit removes the veth pairs and bridge created inside them
    // too.
    auto cleanup = qScopeGuard([&] {
        run({ "netns", "del", srv });
        run({ "netns", "del", cli });
    });
    QVERIFY(run({ "netns", "add", srv }));
    QVERIFY(run({ "netns", "add", cli }));
    const QStringList macs = { "02:00:5e:10:00:01", "02:00:5e:10:00:02" };
    QVERIFY(run({ "-n", srv, "link", "add", "br0", "type", "bridge" }));
    for (int k = 0; k < 2; ++k) {
        const QString c = QStringLiteral("c%1").arg(k + 1), s = QStringLiteral("s%1").arg(k + 1);
        // Each veth pair puts its client end, with a chosen MAC, in the client namespace and its
        // peer in the server namespace.
        QVERIFY(run({ "link", "add", tag + c, "netns", cli, "address", macs[k], "type", "veth", "peer",
            "name", tag + s, "netns", srv }));
        QVERIFY(run({ "-n", srv, "link", "set", tag + s, "master", "br0", "up" }));
        QVERIFY(
            run({ "-n", cli, "addr", "add", QStringLiteral("10.213.9.%1/24").arg(k + 2), "dev", tag + c }));
        QVERIFY(run({ "-n", cli, "link", "set", tag + c, "up" }));
    }
    QVERIFY(run({ "-n", srv, "addr", "add", "10.213.9.1/24", "dev", "br0" }));
    QVERIFY(run({ "-n", srv, "link", "set", "br0", "up" }));
    // These sysctls make each interface answer ARP only for its own address, announce with the
    // address of the outgoing interface, and turn off reverse-path filtering; without them two
    // interfaces on one subnet could answer for each other. Failures are ignored.
    for (const char* key : { "arp_ignore=1", "arp_announce=2", "rp_filter=0" }) {
        QProcess::execute(QStringLiteral("ip"),
            { "netns", "exec", cli, "sysctl", "-q", QStringLiteral("net.ipv4.conf.all.") + key });
    }
    // ip netns keeps each namespace under /run/netns; these descriptors let a thread enter one
    // with setns.
    const int srvFd = ::open(("/run/netns/" + srv).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    const int cliFd = ::open(("/run/netns/" + cli).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(srvFd >= 0 && cliFd >= 0);

    // The second MAC is tried first, so a pass cannot come from the route that would pick the
    // first interface anyway.
    for (int k : { 1, 0 }) {
        scripted::Behaviour b;
        b.bindAddress = "10.213.9.1";
        // The scripted server is given the server namespace, so its address is reachable only
        // through the bridge.
        b.netnsFd = srvFd;
        scripted::Server server(b);
        Recorder rec;
        helper::TestParameters p = params(server.port(), 100000, 1);
        p.testLocation = QStringLiteral("10.213.9.1");
        p.macAddress = macs[k].toUpper(); // letter case does not matter
        helper::TestResults results;
        std::thread client([&] {
            // setns changes only this thread's network namespace; the server and the test thread
            // stay where they were.
            setns(cliFd, CLONE_NEWNET);
            helper::runServerTest(p, results, rec);
        });
        client.join();
        server.wait();
        QVERIFY2(rec.with("error:").isEmpty(), qPrintable(rec.events.join('\n')));
        // The peer address proves which interface the connection left from: .2 for the first MAC,
        // .3 for the second.
        QCOMPARE(QString::fromStdString(server.peer), QStringLiteral("10.213.9.%1").arg(k + 2));
        QCOMPARE(server.events.back(), std::string("<CLOS>"));
    }
    ::close(srvFd);
    ::close(cliFd);
}

// Two interfaces share one MAC; binding by that MAC must pick the one created later, and a MAC on
// no interface must give an empty name.
void TestServerTest::laterInterfaceWithTheSameMacWins()
{
    if (geteuid() != 0)
        QSKIP("needs root for network namespaces");
    {
        QProcess probe;
        probe.start(QStringLiteral("ip"), { "netns", "list" });
        if (!probe.waitForFinished(5000) || probe.exitCode() != 0)
            QSKIP("ip netns is not available");
    }
    // Two interfaces carry one MAC address, one between them another: the later one is bound.
    const QString ns = QStringLiteral("pvsame%1").arg(getpid());
    auto cleanup = qScopeGuard([&] { run({ "netns", "del", ns }); });
    QVERIFY(run({ "netns", "add", ns }));
    const QString mac = QStringLiteral("02:00:5e:10:00:07");
    QVERIFY(run({ "-n", ns, "link", "add", "pvma", "address", mac, "type", "veth", "peer", "name", "pvmb" }));
    QVERIFY(run({ "-n", ns, "link", "add", "pvmc", "address", mac, "type", "veth", "peer", "name", "pvmd" }));
    const int fd = ::open(("/run/netns/" + ns).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    std::string bound, none;
    std::thread inside([&] {
        setns(fd, CLONE_NEWNET);
        std::int64_t error = 0;
        // Cancel always reports false and errors go to the local error; the socket is used only
        // for binding by MAC.
        Kavo_Helper1_TCPSocket socket(ServerSocketState { [] { return false; }, &error, {}, {} });
        bound = socket.BindToInterfaceWithMAC(mac.toUpper().toStdString());
        none = socket.BindToInterfaceWithMAC("02:00:5E:10:00:08");
    });
    inside.join();
    ::close(fd);
    QCOMPARE(bound, std::string("pvmc"));
    QCOMPARE(none, std::string());
}

// Runs every slot without a GUI; the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TestServerTest)
#include "tst_server_test.moc"
