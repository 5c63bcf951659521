#include "helper/ServerTest.h"

#include "core/NumberText.h"
#include "helper/ServerProtocol.h"
#include "helper/ServerSocket.h"
#include "helper/StatusTexts.h"
#include "helper/TestContext.h"
#include "helper/TestRoutines.h"

#include <QSysInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace helper {

namespace {

namespace st = servertest;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kCouldNotConnect = 1020;
constexpr std::int64_t kServerTooOld = 1200;

const QString kStatusConnecting = QStringLiteral("Connecting to server...");
const QString kStatusCancelledConnecting = QStringLiteral("Cancelled while looking for server");
const QString kStatusNoConnection = QStringLiteral("Server Error - Could not connect with server");
const QString kStatusUpdateServer
    = QStringLiteral("Server Error - Please update Kavo Server to version 1.5 or higher");
const QString kStatusLostConnection = QStringLiteral("Server Error - Lost connection with server");

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

QString sizeText(std::uint64_t bytes)
{
    return QString::fromStdString(core::formatPicture(double(bytes), texts::kSizePicture));
}

// A time-out in milliseconds from the environment, which can only shorten it.
int shortenedMs(const char* variable, int defaultMs)
{
    const char* text = std::getenv(variable);
    if (!text || !*text)
        return defaultMs;
    const std::int64_t ms = core::leadingInteger(text);
    return ms > 0 && ms <= defaultMs ? int(ms) : defaultMs;
}

class ServerTest {
public:
    ServerTest(const TestParameters& parameters, TestResults& results, TestReporter& reporter)
        : p(parameters)
        , r(results)
        , rep(reporter)
        , socket(ServerSocketState { [this] { return rep.cancelled(); }, &error,
              [this](const std::string& text) { rep.debug(QString::fromStdString(text)); },
              [this](const std::string& text) { rep.debugLog(QString::fromStdString(text)); } })
    {
    }

    void run();

private:
    bool stopped() const { return rep.cancelled() || error != 0; }
    void fail(const QString& status, std::int64_t code)
    {
        rep.status(status);
        rep.error(code);
    }
    // Every protocol message leaves through here; after an error nothing more is sent.
    void sendMessage(const std::string& text)
    {
        if (error != 0)
            return;
        socket.Queue(v1Server ? serverproto::frameV1(text) : text);
    }
    bool connect();
    bool greetAndCheckVersion();
    void choosePacketSize();
    double probe(std::uint64_t bytes);
    void writePacket(std::int64_t i, std::uint64_t size);
    void readPacket(std::int64_t i, std::uint64_t size);
    void close();

    const TestParameters& p;
    TestResults& r;
    TestReporter& rep;
    std::int64_t error = 0;
    Kavo_Helper1_TCPSocket socket;
    bool v1Server = false;
    std::int64_t n = 0;
    std::uint64_t blockSize = 0;
    std::uint64_t low = 0, high = 0;
    bool firstBlock = true;
    std::vector<char> block;
};

bool ServerTest::connect()
{
    rep.status(kStatusConnecting);
    socket.BindToInterfaceWithMAC(p.macAddress.toStdString());
    socket.SetAddress(p.testLocation.toStdString());
    socket.SetPort(p.port);
    socket.SetConnectTimeoutMs(
        shortenedMs(st::kConnectTimeoutVariable, Kavo_Helper1_TCPSocket::kDefaultConnectTimeoutMs));
    socket.SetStallTimeoutMs(
        shortenedMs(st::kStallTimeoutVariable, Kavo_Helper1_TCPSocket::kDefaultStallTimeoutMs));
    const std::int64_t result = socket.Connect();
    rep.status(QStringLiteral("IP Address:") + QString::fromStdString(socket.RemoteAddress()));
    if (rep.cancelled()) {
        rep.debug(kStatusCancelledConnecting);
        error = kCouldNotConnect;
        fail(kStatusCancelledConnecting, error);
        return false;
    }
    if (result != 0) {
        // A time-out (1010) is reported like any failed connect.
        rep.debug(QStringLiteral("Server Error (%1)").arg(result));
        error = kCouldNotConnect;
        fail(kStatusNoConnection, error);
        return false;
    }
    return true;
}

// False when the test has ended with its error already reported.
bool ServerTest::greetAndCheckVersion()
{
    const std::string greeting = socket.ReadCommand();
    rep.debug(QString::fromLatin1(greeting.data(), qsizetype(greeting.size())));
    if (greeting.empty() && error != 0 && !socket.Stalled()) {
        // Closed before a single byte of the greeting: a server that turns clients away
        // (it is full) accepts and closes at once. The test never got going, so this is a
        // failed connection, not a lost one. One that accepts and stays silent has stopped
        // answering: a lost connection, reported at the closing.
        rep.debug(QStringLiteral("Server Error (%1)").arg(error));
        rep.debugLog(
            QStringLiteral("Connected to %1 port %2, which closed the connection before its greeting "
                           "(a server that serves as many clients as it can does so): %3")
                .arg(QString::fromStdString(socket.RemoteAddress()))
                .arg(p.port)
                .arg(QString::fromLocal8Bit(std::strerror(int(error)))));
        error = kCouldNotConnect;
        fail(kStatusNoConnection, error);
        return false;
    }
    const auto kind = serverproto::classifyGreeting(greeting);
    if (kind == serverproto::Greeting::TooOld) {
        error = kServerTooOld;
        fail(kStatusUpdateServer, error);
        return false;
    }
    if (kind == serverproto::Greeting::Version1) {
        v1Server = true;
        rep.debug(QStringLiteral("Connected to Version 1.2 or 1.3 or 1.4 or 1.5"));
    }
    r.resize(n);
    if (!v1Server || stopped())
        return true;

    const auto t0 = Clock::now();
    sendMessage("<VERS>");
    const std::string version = socket.ReadCommand();
    r.ping = seconds(t0, Clock::now());
    rep.debug(QStringLiteral("Ping: %1").arg(r.ping));
    rep.debug(QString::fromLatin1(version.data(), qsizetype(version.size())));
    // A cancel or a lost connection while the version is awaited is reported as what it
    // is, not as an old server.
    if (stopped())
        return true;
    if (!serverproto::versionAccepted(version)) {
        sendMessage("<CLOS>");
        socket.Close(Clock::now() + st::kClosingBound);
        error = kServerTooOld;
        fail(kStatusUpdateServer, error);
        return false;
    }
    sendMessage("<NOTE>Name: " + QSysInfo::machineHostName().toStdString());
    socket.ReadCommand();
    return true;
}

double ServerTest::probe(std::uint64_t bytes)
{
    sendMessage("<TEST>");
    socket.ReadCommand();
    fillTestData(block, std::int64_t(bytes));
    // Framed before the clock starts, and sent straight from the block: only the
    // network is timed, not copies of the data.
    std::string_view data(block.data(), block.size());
    std::string framed;
    if (v1Server) {
        framed = serverproto::frameV1(data);
        data = framed;
    }
    const auto t0 = Clock::now();
    if (error == 0)
        socket.Write(data);
    socket.ReadCommand();
    return seconds(t0, Clock::now());
}

void ServerTest::choosePacketSize()
{
    low = std::uint64_t(p.packetSizeL);
    high = std::uint64_t(p.packetSizeH);
    if (low == 0) {
        rep.status(QString::fromLatin1(texts::kCalculating));
        std::uint64_t bytes = blockSize;
        double tm = probe(bytes);
        low = serverproto::autoPacketSize(p.seconds, tm, n, bytes);
        if (tm < serverproto::kMinProbeSeconds) {
            bytes = 5 * blockSize;
            tm = probe(bytes);
            low = serverproto::autoPacketSize(p.seconds, tm, n, bytes);
        }
        block = {};
        // Both bounds take the capped size, so every packet has the one computed size.
        low = std::min(low, serverproto::kMaxPacketSize);
        high = low;
        rep.debug(QStringLiteral(
            "AutoPacketSize = %1, gSeconds = %2, tm = %3, nPackets = %4, gPacketMemorySize = %5")
                      .arg(low)
                      .arg(p.seconds)
                      .arg(tm)
                      .arg(n)
                      .arg(blockSize));
    }
    low = std::min(low, serverproto::kMaxPacketSize);
}

void ServerTest::writePacket(std::int64_t i, std::uint64_t size)
{
    std::uint64_t remaining = size;
    std::uint64_t k = serverproto::nextBlockSize(size, blockSize);
    double writeTime = 0;
    rep.status(QStringLiteral("Writing to Server (") + sizeText(size) + QStringLiteral(" Bytes)..."));
    const std::uint64_t chunk = std::uint64_t(p.chunkSize);
    // The packet's test bytes are built once, as its first block: printable bytes ending in
    // CR LF. Every block of the packet sends them again; the shorter last block ends in CR LF
    // of its own. Building a fresh block for every block made the helper, not the network,
    // what a test measured.
    block.reserve(std::max<std::uint64_t>(k, 2));
    fillTestData(block, std::int64_t(k) - 2);
    block.push_back('\r');
    block.push_back('\n');
    for (;;) {
        sendMessage(serverproto::testCommand(firstBlock, n));
        firstBlock = false;
        socket.ReadCommand();
        if (k < block.size()) {
            block.resize(std::max<std::uint64_t>(k, 2));
            block[block.size() - 2] = '\r';
            block[block.size() - 1] = '\n';
        }
        const auto t0 = Clock::now();
        for (std::size_t at = 0; at < block.size(); at += chunk)
            socket.Write(
                std::string_view(block.data() + at, std::min<std::size_t>(chunk, block.size() - at)));
        socket.ReadCommand();
        writeTime += seconds(t0, Clock::now());
        remaining -= k;
        k = serverproto::nextBlockSize(remaining, k);
        rep.writeProgress(progressPercent(i, std::int64_t(high), std::int64_t(remaining), n));
        if (remaining == 0 || stopped())
            break;
    }
    r.wTPP[std::size_t(i)] = writeTime;
    rep.writeResults(r);
}

void ServerTest::readPacket(std::int64_t i, std::uint64_t size)
{
    std::uint64_t remaining = size;
    std::uint64_t k = serverproto::nextBlockSize(size, blockSize);
    double readTime = 0;
    rep.status(QStringLiteral("Reading from server (") + sizeText(size) + QStringLiteral(" Bytes)..."));
    for (;;) {
        sendMessage(serverproto::sendCommand(k));
        socket.ReadCommand();
        // The clock starts before "<OK>" leaves: a helper that loses the processor right
        // after sending it would otherwise find the whole block waiting and time only
        // the copy out of the system's buffer.
        const auto t0 = Clock::now();
        sendMessage("<OK>");
        const std::uint64_t got = socket.ReadData(k);
        readTime += seconds(t0, Clock::now());
        remaining -= std::min(got, remaining);
        k = serverproto::nextBlockSize(remaining, k);
        rep.readProgress(progressPercent(i, std::int64_t(high), std::int64_t(remaining), n));
        if (remaining == 0 || stopped())
            break;
    }
    r.rTPP[std::size_t(i)] = readTime;
    rep.readResults(r);
}

void ServerTest::close()
{
    if (error != 0) {
        // Reported before the one "200"; nothing more goes to the server.
        fail(kStatusLostConnection, error);
        return;
    }
    // The main program's quit request answers our "220" and may come before the
    // conversation with the server has ended: let it wait for us, within the bound.
    rep.setQuitGrace(int(st::kClosingBound.count()) + 1000);
    rep.finish();
    QString writeText, readText;
    rep.waitResultsTexts(&writeText, &readText);
    const auto deadline = Clock::now() + st::kClosingBound;
    if (rep.cancelled()) {
        sendMessage("<NOTE>User Cancelled...");
        sendMessage("<CLOS>");
    } else {
        if (p.testWrite) {
            sendMessage("<NOTE>Write: " + writeText.toStdString());
            socket.ReadCommand(deadline);
        }
        if (p.testRead) {
            sendMessage("<NOTE>Read: " + readText.toStdString());
            socket.ReadCommand(deadline);
        }
        sendMessage("<CLOS>");
    }
    socket.Close(deadline);
    rep.sendCommand(QByteArrayLiteral("220The End"));
}

void ServerTest::run()
{
    if (!parametersValid(p)) {
        error = codes::kWriteError;
        fail(QString::fromLatin1(texts::kBadParameters), error);
        return;
    }
    n = p.packets;
    blockSize = std::uint64_t(p.packetMemorySize);
    if (!connect() || !greetAndCheckVersion())
        return;
    if (v1Server && !stopped()) {
        choosePacketSize();
        for (std::int64_t i = 1; i <= n; ++i) {
            if (stopped())
                continue;
            const std::uint64_t size = randomBetween(low, high);
            r.wPS[std::size_t(i)] = size;
            r.rPS[std::size_t(i)] = size;
            if (p.testWrite)
                writePacket(i, size);
            if (p.testRead && !stopped())
                readPacket(i, size);
        }
        block = {};
        if (!stopped())
            rep.status(QString::fromLatin1(texts::kFinished));
    }
    if (!p.testRead) {
        r.rPS.clear();
        r.rTPP.clear();
    }
    if (!p.testWrite) {
        r.wPS.clear();
        r.wTPP.clear();
    }
    close();
}

} // namespace

void runServerTest(const TestParameters& parameters, TestResults& results, TestReporter& reporter)
{
    ServerTest(parameters, results, reporter).run();
}

} // namespace helper
