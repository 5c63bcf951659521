// Kavo_Server answering real clients on 127.0.0.1.
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QtTest>
#include <arpa/inet.h>
#include <cerrno>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

class Server {
public:
    // openFiles > 0: the server may open no more files than that, which leaves it fewer places.
    explicit Server(QStringList args = {}, rlim_t openFiles = 0)
    {
        if (openFiles > 0)
            process.setChildProcessModifier([openFiles] {
                const rlimit limit { openFiles, openFiles };
                setrlimit(RLIMIT_NOFILE, &limit);
            });
        process.setProgram(QStringLiteral(KAVO_SERVER_PATH));
        process.setArguments(QStringList { "--bind", "127.0.0.1", "--port", "0" } + args);
        process.start();
        if (!process.waitForStarted(5000))
            return;
        QRegularExpression re(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000 && port == 0) {
            process.waitForReadyRead(100);
            output += process.readAllStandardOutput();
            auto m = re.match(QString::fromUtf8(output));
            if (m.hasMatch())
                port = quint16(m.captured(1).toUInt());
        }
    }
    ~Server()
    {
        process.kill();
        process.waitForFinished(2000);
    }
    // Waits until the server has printed a line containing `text`.
    QString lineWith(const QString& text, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            output += process.readAllStandardOutput();
            for (const QString& line : QString::fromUtf8(output).split('\n'))
                if (line.contains(text))
                    return line;
            if (t.elapsed() > ms)
                return {};
            process.waitForReadyRead(50);
        }
    }
    QProcess process;
    QByteArray output;
    quint16 port = 0;
};

class Client {
public:
    explicit Client(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(3000);
    }
    QByteArray line(int ms = 3000)
    {
        QElapsedTimer t;
        t.start();
        while (!socket.canReadLine() && t.elapsed() < ms)
            socket.waitForReadyRead(50);
        return socket.readLine();
    }
    QByteArray command(const QByteArray& text)
    {
        send(text + "\r\n");
        return line();
    }
    void send(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.waitForBytesWritten(3000);
    }
    QByteArray exactly(qint64 count, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (socket.bytesAvailable() < count && t.elapsed() < ms)
            socket.waitForReadyRead(50);
        return socket.read(count);
    }
    bool closedByServer(int ms = 3000)
    {
        QElapsedTimer t;
        t.start();
        while (socket.state() == QAbstractSocket::ConnectedState && t.elapsed() < ms)
            socket.waitForReadyRead(50);
        return socket.state() != QAbstractSocket::ConnectedState;
    }
    QTcpSocket socket;
};

// A client on a plain socket, for what a Qt socket hides: a small receive buffer set before the
// connection, reads of a fixed size at a fixed pace.
class PacedClient {
public:
    PacedClient(quint16 port, int receiveBuffer)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0)
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~PacedClient() { ::close(fd); }
    bool send(const QByteArray& bytes)
    {
        return ::send(fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
    }
    // Up to `most` bytes, waiting up to `ms` for the first; empty once the server has closed.
    QByteArray read(qsizetype most, int ms = 5000)
    {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, ms) != 1)
            return {};
        QByteArray buf(most, Qt::Uninitialized);
        const ssize_t r = ::recv(fd, buf.data(), std::size_t(most), 0);
        return r > 0 ? buf.left(r) : QByteArray();
    }
    // One reply line (the server sends each in one piece).
    QByteArray line() { return read(256); }
    int fd = -1;
    bool connected = false;
};

} // namespace

class TestKavoServer : public QObject {
    Q_OBJECT
private slots:
    void fullConversation();
    void severalClientsAtOnce();
    void badClientsDoNotStopServer();
    void idleAndStalledClientsAreDropped();
    void slowCommandLinesAreDropped();
    void slowButSteadyClientsStay_data();
    void slowButSteadyClientsStay();
    void dripClientsAreDropped();
    void wholeBlocksKeepASlowTest();
    void floorStartsTheTimeOutAgain_data();
    void floorStartsTheTimeOutAgain();
    void portInUseIsClear();
    void badArguments_data();
    void badArguments();
};

void TestKavoServer::fullConversation()
{
    Server server;
    QVERIFY(server.port != 0);
    Client c(server.port);
    QVERIFY(c.line().startsWith("Connected to Kavo Server v1"));
    QCOMPARE(c.command("<VERS>").left(3), QByteArray("1.9"));
    QCOMPARE(c.command("<NOTE>Name: box"), QByteArray("OK\r\n"));
    // A data block arrives in pieces and is answered once it ends in CR LF.
    QCOMPARE(c.command("<TEST>1"), QByteArray("OK\r\n"));
    c.send(QByteArray(400000, 'x'));
    c.send(QByteArray(99998, 'y'));
    QVERIFY(!c.socket.waitForReadyRead(200));
    c.send("\r\n");
    QCOMPARE(c.line(), QByteArray("OK\r\n"));
    // <SEN4>k, <OK>, then exactly k bytes and nothing more.
    QCOMPARE(c.command("<SEN4>2500000"), QByteArray("OK\r\n"));
    c.send("<OK>\r\n");
    const QByteArray data = c.exactly(2500000);
    QCOMPARE(data.size(), 2500000);
    QVERIFY(std::all_of(data.begin(), data.end(), [](char ch) { return ch >= 32 && ch <= 126; }));
    QCOMPARE(c.command("<NOTE>Write: 940.00 Mbps"), QByteArray("OK\r\n"));
    QCOMPARE(c.socket.bytesAvailable(), 0);
    // "<OK>" without a pending request and unknown commands still get a reply.
    QVERIFY(c.command("<OK>").startsWith("ERR"));
    QVERIFY(c.command("<SEN4>12x").startsWith("ERR"));
    c.send("<NOTE>Read: 930.00 Mbps\r\n<CLOS>\r\n");
    QCOMPARE(c.line(), QByteArray("OK\r\n"));
    QVERIFY(c.closedByServer());
    const QString line = server.lineWith("test finished");
    QVERIFY2(line.contains("test finished, 1 packet,"), qPrintable(line));
    QVERIFY2(line.contains("received 500,000 bytes in 1 block,"), qPrintable(line));
    QVERIFY2(line.contains("sent 2,500,000 bytes in 1 block,"), qPrintable(line));
    QVERIFY2(line.contains("notes: Name: box | Write: 940.00 Mbps | Read: 930.00 Mbps"), qPrintable(line));
}

void TestKavoServer::severalClientsAtOnce()
{
    Server server;
    QVERIFY(server.port != 0);
    Client a(server.port), b(server.port);
    QVERIFY(a.line().startsWith("Connected"));
    QVERIFY(b.line().startsWith("Connected"));
    // a is in the middle of a block while b runs a whole exchange.
    QCOMPARE(a.command("<TEST>2"), QByteArray("OK\r\n"));
    a.send(QByteArray(1000, 'a'));
    QCOMPARE(b.command("<SEN4>100000"), QByteArray("OK\r\n"));
    b.send("<OK>\r\n");
    QCOMPARE(b.exactly(100000).size(), 100000);
    b.send("<NOTE>from b\r\n<CLOS>\r\n");
    QVERIFY(b.closedByServer());
    a.send("\r\n");
    QCOMPARE(a.line(), QByteArray("OK\r\n"));
    a.send("<CLOS>\r\n");
    QVERIFY(a.closedByServer());
    QVERIFY(server.lineWith("notes: from b").contains("sent 100,000 bytes"));
    QVERIFY(server.lineWith("2 packets").contains("received 1,002 bytes"));
}

void TestKavoServer::badClientsDoNotStopServer()
{
    Server server;
    QVERIFY(server.port != 0);
    for (const int pieces : { 1, 70 }) {
        // An endless line without CR LF is cut off at the cap, whether it comes at once or
        // in many small pieces.
        Client c(server.port);
        c.line();
        for (int i = 0; i < pieces && c.socket.state() == QAbstractSocket::ConnectedState; ++i) {
            c.send(QByteArray(70 * 1024 / pieces, 'g'));
            if (pieces > 1)
                QTest::qWait(5);
        }
        QVERIFY(c.closedByServer());
        QTRY_COMPARE_WITH_TIMEOUT(
            (server.output += server.process.readAllStandardOutput()).count("longer than"),
            qsizetype(pieces == 1 ? 1 : 2), 5000);
    }
    {
        // Binary garbage gets error replies; control bytes in notes are not printed raw.
        Client c(server.port);
        c.line();
        QVERIFY(c.command(QByteArray("\x01\x02\xff garbage")).startsWith("ERR"));
        QCOMPARE(c.command(QByteArray("<NOTE>bell\x07"
                                      "end")),
            QByteArray("OK\r\n"));
        c.send("<CLOS>\r\n");
        QVERIFY(c.closedByServer());
        const QString line = server.lineWith("bell");
        QVERIFY2(line.contains("bell?end"), qPrintable(line));
        QVERIFY(line.contains("1 unknown command;"));
    }
    {
        // A client that asks for data and vanishes before reading it.
        Client c(server.port);
        c.line();
        c.command("<SEN4>50000000");
        c.send("<OK>\r\n");
        c.socket.abort();
    }
    {
        // One that vanishes in the middle of a block.
        Client c(server.port);
        c.line();
        c.command("<TEST>1");
        c.send(QByteArray(5000, 'z'));
        c.socket.abort();
    }
    Client c(server.port);
    QVERIFY(c.line().startsWith("Connected"));
    QCOMPARE(c.command("<VERS>").left(3), QByteArray("1.9"));
    QCOMPARE(server.process.state(), QProcess::Running);
}

void TestKavoServer::idleAndStalledClientsAreDropped()
{
    Server server({ "--idle-timeout", "2" });
    QVERIFY(server.port != 0);
    QVERIFY(server.lineWith("listening on").contains("idle time-out 2 s"));
    Client idle(server.port), stalled(server.port), busy(server.port);
    QVERIFY(idle.line().startsWith("Connected"));
    QVERIFY(stalled.line().startsWith("Connected"));
    QVERIFY(busy.line().startsWith("Connected"));
    // Asks for far more than the system buffers hold and never reads it (the socket takes
    // in no more than a few bytes on its own).
    stalled.socket.setReadBufferSize(64);
    QCOMPARE(stalled.command("<SEN4>500000000"), QByteArray("OK\r\n"));
    stalled.send("<OK>\r\n");
    // A client that keeps testing stays, however long it stays: each block brings more than
    // the floor of the 2 s time-out (512 bytes).
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 4000) {
        QCOMPARE(busy.command("<TEST>"), QByteArray("OK\r\n"));
        QCOMPARE(busy.command(QByteArray(600, 'b')), QByteArray("OK\r\n"));
        QTest::qWait(400);
        if (t.elapsed() < 1000)
            QCOMPARE(idle.socket.state(), QAbstractSocket::ConnectedState);
    }
    QVERIFY(idle.closedByServer(5000));
    QVERIFY(server.lineWith("client dropped: nothing received for 2 s").contains("received 0 bytes"));
    QVERIFY(!server.lineWith("client dropped: it read nothing for 2 s").isEmpty());
    // The stalled client finds its connection reset once it reads.
    stalled.socket.setReadBufferSize(0);
    QVERIFY(stalled.closedByServer(5000));
    QCOMPARE(busy.command("<VERS>").left(3), QByteArray("1.9"));
    busy.send("<CLOS>\r\n");
    QVERIFY(busy.closedByServer());
    QVERIFY(!server.lineWith("test finished").isEmpty());
}

void TestKavoServer::slowCommandLinesAreDropped()
{
    // Four places, each taken by a client that sends a byte of a command line every half
    // second, well within the idle time-out: they are dropped once the time-out has passed
    // since their line began, and the next client is served.
    Server server({ "--idle-timeout", "2" }, 20);
    QVERIFY(server.port != 0);
    const QString banner = server.lineWith("listening on");
    QVERIFY2(banner.contains("up to 4 clients"), qPrintable(banner));
    std::vector<std::unique_ptr<Client>> slow;
    for (int i = 0; i < 4; ++i) {
        slow.push_back(std::make_unique<Client>(server.port));
        QVERIFY(slow.back()->line().startsWith("Connected"));
    }
    {
        Client turnedAway(server.port);
        QVERIFY(turnedAway.closedByServer());
        QVERIFY(turnedAway.socket.readAll().isEmpty());
    }
    const QByteArray line = "<NOTE>" + QByteArray(200, 'n');
    QElapsedTimer t;
    t.start();
    for (int i = 0; t.elapsed() < 20000; ++i) {
        bool open = false;
        for (auto& c : slow) {
            if (c->socket.state() == QAbstractSocket::ConnectedState) {
                c->send(line.mid(i % line.size(), 1));
                open = true;
            }
        }
        if (!open)
            break;
        QTest::qWait(500);
    }
    const qint64 ms = t.elapsed();
    for (auto& c : slow)
        QVERIFY(c->socket.state() != QAbstractSocket::ConnectedState);
    QVERIFY2(ms >= 1500, qPrintable(QString::number(ms)));
    QVERIFY(!server.lineWith("client dropped: a command line not complete within 2 s").isEmpty());
    Client next(server.port);
    QVERIFY(next.line().startsWith("Connected"));
    QCOMPARE(next.command("<VERS>").left(3), QByteArray("1.9"));
}

void TestKavoServer::slowButSteadyClientsStay_data()
{
    QTest::addColumn<bool>("reads");
    // 1 KB every 250 ms, 4 KB/s, for about 8 s: well above the floor of the 3 s idle time-out
    // (768 bytes), and the block takes far longer than the time-out.
    QTest::newRow("reads a block at a modem's pace, small receive buffer") << true;
    QTest::newRow("sends a block at a modem's pace") << false;
}

void TestKavoServer::slowButSteadyClientsStay()
{
    QFETCH(bool, reads);
    const int block = 32 * 1024, piece = 1024;
    Server server({ "--idle-timeout", "3" });
    QVERIFY(server.port != 0);
    PacedClient c(server.port, reads ? 4096 : 0);
    QVERIFY(c.connected);
    QVERIFY(c.line().startsWith("Connected"));
    QVERIFY(c.send(reads ? "<SEN4>" + QByteArray::number(block) + "\r\n" : QByteArray("<TEST>1\r\n")));
    QCOMPARE(c.line(), QByteArray("OK\r\n"));
    QElapsedTimer t;
    t.start();
    if (reads) {
        QVERIFY(c.send("<OK>\r\n"));
        qsizetype got = 0;
        while (got < block) {
            const QByteArray part = c.read(std::min<qsizetype>(piece, block - got));
            QVERIFY2(!part.isEmpty(),
                qPrintable(QStringLiteral("%1 bytes came, then the server let go").arg(got)));
            got += part.size();
            QTest::qWait(250);
        }
    } else {
        for (int sent = 0; sent < block; sent += piece) {
            QVERIFY(c.send(QByteArray(piece, 'w')));
            QTest::qWait(250);
        }
        QVERIFY(c.send("\r\n"));
        QCOMPARE(c.line(), QByteArray("OK\r\n"));
    }
    qInfo("the block took %lld ms", qlonglong(t.elapsed()));
    QVERIFY(c.send("<VERS>\r\n"));
    QCOMPARE(c.line().left(3), QByteArray("1.9"));
    QVERIFY(c.send("<CLOS>\r\n"));
    const QString line = server.lineWith("test finished");
    QVERIFY2(line.contains(reads ? "sent 32,768 bytes in 1 block;" : "received 32,770 bytes in 1 block,"),
        qPrintable(QString::fromUtf8(server.output)));
}

void TestKavoServer::dripClientsAreDropped()
{
    // Every place taken by a client that sends something every half second, well within the
    // 2 s idle time-out, yet moves too little test data: a data block a byte at a time, empty
    // or unknown lines, commands the server answers, or empty blocks, even many of them. They
    // lose their places and the next client is served.
    struct Drip {
        QByteArray start, each, reason;
    };
    const QByteArray noData = "commands but no test data for 2 s";
    const std::vector<Drip> drips {
        { "<TEST>\r\n", "d", "a data block brought fewer than 512 bytes in 2 s" },
        { "<TEST>\r\n", "dd", "a data block brought fewer than 512 bytes in 2 s" },
        { {}, "\r\n", "only empty or unknown lines for 2 s" },
        { {}, "<OK>\r\n", "only empty or unknown lines for 2 s" },
        { {}, "<VERS>\r\n", noData },
        { {}, "<NOTE>x\r\n", noData },
        { {}, "<SEN4>0\r\n<OK>\r\n", noData },
        { {}, "<TEST>\r\n\r\n", noData },
        // 400 line-ending bytes a half second: more than the floor, were they counted.
        { {}, QByteArray("<TEST>\r\n\r\n").repeated(200), noData },
        // Many commands the server answers: their replies are not test data.
        { {}, QByteArray("<VERS>\r\n").repeated(200), noData },
        // A floor's worth, then single bytes: what once counted is not counted again.
        { "<TEST>\r\n" + QByteArray(512, 'f'), "d", "a data block brought fewer than 512 bytes in 2 s" },
        // A block taken or sent, then only commands: the replies it then takes are not test data,
        // and a whole block counts once.
        { "<SEN4>600\r\n<OK>\r\n", QByteArray("<VERS>\r\n").repeated(200), noData },
        { "<SEN4>1000\r\n<OK>\r\n", QByteArray("<VERS>\r\n").repeated(200), noData },
        { "<TEST>\r\n" + QByteArray(1000, 'f') + "\r\n", QByteArray("<VERS>\r\n").repeated(200), noData },
    };
    // 16 descriptors are kept for the server itself.
    Server server({ "--idle-timeout", "2" }, rlim_t(16 + drips.size()));
    QVERIFY(server.port != 0);
    const QString banner = server.lineWith("listening on");
    QVERIFY2(banner.contains(QStringLiteral("up to %1 clients").arg(drips.size())), qPrintable(banner));
    QElapsedTimer t;
    t.start();
    std::vector<std::unique_ptr<PacedClient>> clients;
    std::vector<qint64> startedAt;
    for (const Drip& d : drips) {
        startedAt.push_back(t.elapsed());
        clients.push_back(std::make_unique<PacedClient>(server.port, 0));
        QVERIFY(clients.back()->connected);
        QVERIFY(clients.back()->line().startsWith("Connected"));
        if (!d.start.isEmpty()) {
            QVERIFY(clients.back()->send(d.start));
            // A block asked for may follow its "OK" at once; it is read with the replies below.
            QVERIFY(clients.back()->line().startsWith("OK\r\n"));
        }
    }
    {
        PacedClient turnedAway(server.port, 0);
        QVERIFY(turnedAway.connected);
        QVERIFY(turnedAway.line().isEmpty());
    }
    std::vector<bool> open(drips.size(), true);
    std::vector<qint64> droppedAt(drips.size(), -1);
    while (t.elapsed() < 30000 && std::find(open.begin(), open.end(), true) != open.end()) {
        for (std::size_t k = 0; k < drips.size(); ++k) {
            if (!open[k])
                continue;
            clients[k]->send(drips[k].each);
            // Replies are read; the end of the connection shows as its end or a reset.
            for (;;) {
                char buf[256];
                const ssize_t r = ::recv(clients[k]->fd, buf, sizeof buf, MSG_DONTWAIT);
                if (r > 0)
                    continue;
                if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    open[k] = false;
                    droppedAt[k] = t.elapsed();
                }
                break;
            }
        }
        QTest::qWait(500);
    }
    for (std::size_t k = 0; k < drips.size(); ++k) {
        if (open[k])
            qInfo("drip %zu still connected", k);
        else
            qInfo("drip %zu dropped %lld ms after it connected", k, qlonglong(droppedAt[k] - startedAt[k]));
    }
    for (std::size_t k = 0; k < drips.size(); ++k) {
        const qint64 ms = droppedAt[k] - startedAt[k];
        QVERIFY2(!open[k], qPrintable(QStringLiteral("drip %1 still connected after 30 s").arg(k)));
        // Not before the idle time-out has passed.
        QVERIFY2(ms >= 1900, qPrintable(QString::number(ms)));
    }
    for (const Drip& d : drips) {
        const QString reason = "client dropped: " + QString::fromUtf8(d.reason);
        const auto count
            = std::count_if(drips.begin(), drips.end(), [&](const Drip& o) { return o.reason == d.reason; });
        QVERIFY2(!server.lineWith(reason).isEmpty(), server.output.constData());
        QCOMPARE(QString::fromUtf8(server.output).count(reason), qsizetype(count));
    }
    Client next(server.port);
    QVERIFY(next.line().startsWith("Connected"));
    QCOMPARE(next.command("<VERS>").left(3), QByteArray("1.9"));
}

void TestKavoServer::wholeBlocksKeepASlowTest()
{
    // A test on a link with round trips of seconds: a block of the smallest packet's size every
    // 4.5 s, in one direction or the other, moves fewer bytes than the floor of the 8 s idle
    // time-out (2,048 bytes), yet each block is a step of the test. A block a byte smaller is not.
    // A block sent counts its line ending, as the packet size does.
    struct Paced {
        bool takes;
        int bytes;
        bool stays;
    };
    const std::vector<Paced> paced { { false, 1000, true }, { true, 1000, true }, { false, 999, false },
        { true, 999, false } };
    Server server({ "--idle-timeout", "8" });
    QVERIFY(server.port != 0);
    std::vector<std::unique_ptr<PacedClient>> clients;
    for (std::size_t k = 0; k < paced.size(); ++k) {
        clients.push_back(std::make_unique<PacedClient>(server.port, 0));
        QVERIFY(clients.back()->connected);
        QVERIFY(clients.back()->line().startsWith("Connected"));
    }
    std::vector<bool> open(paced.size(), true);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 26000) {
        for (std::size_t k = 0; k < paced.size(); ++k) {
            if (!open[k])
                continue;
            const QByteArray n = QByteArray::number(paced[k].bytes);
            PacedClient& c = *clients[k];
            const QByteArray asked = paced[k].takes
                ? "<SEN4>" + n + "\r\n<OK>\r\n"
                : "<TEST>\r\n" + QByteArray(paced[k].bytes - 2, 't') + "\r\n";
            const qsizetype expected = paced[k].takes ? 4 + paced[k].bytes : 8;
            bool answered = c.send(asked);
            for (qsizetype got = 0; answered && got < expected;) {
                const QByteArray part = c.read(expected - got);
                answered = !part.isEmpty();
                got += part.size();
            }
            open[k] = answered;
        }
        QTest::qWait(4500);
    }
    for (std::size_t k = 0; k < paced.size(); ++k) {
        const QByteArray what
            = QByteArray(paced[k].takes ? "takes " : "sends ") + QByteArray::number(paced[k].bytes);
        QVERIFY2(open[k] == paced[k].stays, what.constData());
    }
    const QString reason = "client dropped: fewer than 2048 bytes of test data in 8 s";
    QVERIFY(!server.lineWith(reason).isEmpty());
    QCOMPARE(QString::fromUtf8(server.output).count(reason), 2);
}

void TestKavoServer::floorStartsTheTimeOutAgain_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("replies");
    QTest::addColumn<int>("reads"); // bytes the client then takes
    QTest::addColumn<QString>("reason");
    // The floor of the 2 s idle time-out is 512 bytes. Once a client has moved that many, the
    // time-out starts again and what it moved is behind it: then it is dropped as silent.
    const QString silent = QStringLiteral("nothing received for 2 s");
    const QByteArray ok = "OK\r\n";
    QTest::newRow("a floor's worth sent") << "<TEST>\r\n" + QByteArray(512, 'f') << ok << 0 << silent;
    QTest::newRow("a byte short") << "<TEST>\r\n" + QByteArray(511, 'f') << ok << 0
                                  << "a data block brought fewer than 512 bytes in 2 s";
    QTest::newRow("a floor's worth with the line ending") << "<TEST>\r\n" + QByteArray(510, 'f')
            + "\r\n" << ok + ok << 0 << "fewer than 512 bytes of test data in 2 s";
    QTest::newRow("a floor's worth taken") << QByteArray("<SEN4>512\r\n<OK>\r\n") << ok << 512 << silent;
    QTest::newRow("a byte short taken")
        << QByteArray("<SEN4>511\r\n<OK>\r\n") << ok << 511 << "fewer than 512 bytes of test data in 2 s";
}

void TestKavoServer::floorStartsTheTimeOutAgain()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, replies);
    QFETCH(int, reads);
    QFETCH(QString, reason);
    Server server({ "--idle-timeout", "2" });
    QVERIFY(server.port != 0);
    PacedClient c(server.port, 0);
    QVERIFY(c.connected);
    QVERIFY(c.line().startsWith("Connected"));
    QVERIFY(c.send(sent));
    QByteArray got;
    while (got.size() < replies.size() + reads) {
        const QByteArray part = c.read(replies.size() + reads - got.size());
        QVERIFY(!part.isEmpty());
        got += part;
    }
    QCOMPARE(got.left(replies.size()), replies);
    // Then nothing: the server lets go of the client, saying why.
    QVERIFY(c.read(256, 30000).isEmpty());
    const QString line = server.lineWith("client dropped: ");
    QVERIFY2(line.contains("client dropped: " + reason + ","), qPrintable(line));
}

void TestKavoServer::portInUseIsClear()
{
    Server first;
    QVERIFY(first.port != 0);
    QProcess second;
    second.start(
        QStringLiteral(KAVO_SERVER_PATH), { "--bind", "127.0.0.1", "--port", QString::number(first.port) });
    QVERIFY(second.waitForFinished(5000));
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(second.readAllStandardError().contains("already in use"));
}

void TestKavoServer::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("port not a number") << QStringList { "--port", "abc" } << "--port needs a number";
    QTest::newRow("port too large") << QStringList { "--port=70000" } << "--port needs a number";
    QTest::newRow("bind not an address")
        << QStringList { "--bind", "not-an-ip", "--port", "0" } << "is not an IPv4 or IPv6 address";
    QTest::newRow("unknown option") << QStringList { "--verbose" } << "unknown option";
    QTest::newRow("idle time-out 0") << QStringList { "--idle-timeout", "0" }
                                     << "--idle-timeout needs a number";
    QTest::newRow("idle time-out not a number")
        << QStringList { "--idle-timeout=2s" } << "--idle-timeout needs a number";
    QTest::newRow("idle time-out too long")
        << QStringList { "--idle-timeout", "100000" } << "--idle-timeout needs a number";
    QTest::newRow("idle time-out missing")
        << QStringList { "--idle-timeout" } << "--idle-timeout needs a number";
}

void TestKavoServer::badArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QProcess p;
    p.start(QStringLiteral(KAVO_SERVER_PATH), args);
    QVERIFY(p.waitForFinished(5000));
    QVERIFY(p.exitCode() != 0);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestKavoServer)
#include "tst_kavo_server.moc"
