// The real Kavo_Helper1 running a server test end to end: driven by the fake main side over
// its four channels, against the real Kavo_Server (or a scripted server for faults).
#include "FakeMain.h"
#include "ScriptedServer.h"

#include "protocol/ChannelMessage.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using fake::FakeMain;
using fake::Options;
using fake::Transcript;

namespace {

Transcript runHelper(int port, std::int64_t packets, Options options = {})
{
    protocol::ServerTestParameters p;
    p.macAddress = QStringLiteral("0.0.0.0");
    p.serverAddress = QStringLiteral("127.0.0.1");
    p.port = QString::number(port);
    p.packetMemorySize = 1000000;
    p.chunkSize = 524288;
    p.packetSizeL = p.packetSizeH = 2500000;
    p.packets = packets;
    p.testWrite = p.testRead = true;
    FakeMain main(QStringLiteral(KAVO_HELPER_PATH));
    if (!main.listen()) {
        Transcript t;
        t.failure = QStringLiteral("cannot listen");
        return t;
    }
    options.parametersMessage = protocol::message(protocol::code::ServerParameters, p.toPayload());
    return main.run(options);
}

} // namespace

class TestHelperServer : public QObject {
    Q_OBJECT
private slots:
    void againstKavoServer();
    void lostConnectionReportsBeforeTheOnlyEnd();
    void closingIsBoundedWhenServerFallsSilent();
    void cancelWhileAwaitingAck();
};

void TestHelperServer::againstKavoServer()
{
    QProcess server;
    server.start(QStringLiteral(KAVO_SERVER_PATH), { "--bind", "127.0.0.1", "--port", "0" });
    QVERIFY(server.waitForReadyRead(5000));
    QByteArray out = server.readAllStandardOutput();
    const auto m = QRegularExpression("127\\.0\\.0\\.1:(\\d+)").match(QString::fromUtf8(out));
    QVERIFY(m.hasMatch());

    const Transcript t = runHelper(m.captured(1).toInt(), 3);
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
    QElapsedTimer clock;
    clock.start();
    while (!out.contains("test finished") && clock.elapsed() < 5000) {
        server.waitForReadyRead(100);
        out += server.readAllStandardOutput();
    }
    server.kill();
    server.waitForFinished();
    QVERIFY2(out.contains("received 7,500,000 bytes in 9 blocks, sent 7,500,000 bytes in 9 blocks"), out);
    QVERIFY2(out.contains("| Write: 100.00 Mbps | Read: 200.00 Mbps"), out);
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

QTEST_GUILESS_MAIN(TestHelperServer)
#include "tst_helper_server.moc"
