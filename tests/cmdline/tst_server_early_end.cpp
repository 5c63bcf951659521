// Kavo_Server's line for a test the client left before its end: real silent runs of 1,000-byte
// packets through a relay that holds every byte a while each way, stopped with SIGTERM; what
// the line says ran or moved is checked against what the relay passed on each way.
#include "DelayRelay.h"
#include "KavoServerProcess.h"
#include "ProgramRun.h"

#include <QtTest>

#include <csignal>
#include <memory>
#include <sched.h>

namespace {

using std::chrono::milliseconds;
using testrelay::Clock;
using testrelay::DelayRelay;

qint64 msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration_cast<milliseconds>(b - a).count();
}

// The client's side of a conversation as the relay passed it to the server: its data blocks
// ("W") and the releases of the server's blocks ("R"), in order, and the notes.
struct ClientStream {
    QByteArray steps;
    QList<QByteArray> notes;
    int testLinesAfterRead = 0; // the client went on to another packet after a read
    int resultsAfterRead = 0; // the client sent its results after a read
    int readsGoneOn = 0; // reads the client went on from with any line but a cancel or the end
};

ClientStream parseClient(const QByteArray& bytes)
{
    ClientStream c;
    bool dataNext = false;
    bool readOpen = false; // a block was released and the client has not gone on from it yet
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            break;
        const QByteArray line = bytes.mid(at, end - at).chopped(1); // without CR LF
        at = end + 1;
        if (dataNext) {
            c.steps += 'W';
            dataNext = false;
            continue;
        }
        const bool afterRead = c.steps.endsWith('R');
        if (readOpen && line != "<NOTE>User Cancelled..." && line != "<CLOS>") {
            c.readsGoneOn++;
            readOpen = false;
        }
        if (line.startsWith("<TEST>")) {
            dataNext = true;
            c.testLinesAfterRead += afterRead ? 1 : 0;
        } else if (line == "<OK>") {
            c.steps += 'R';
            readOpen = true;
        } else if (line.startsWith("<NOTE>")) {
            c.notes.append(line.mid(6));
            const bool results = line.startsWith("<NOTE>Write: ") || line.startsWith("<NOTE>Read: ");
            c.resultsAfterRead += afterRead && results ? 1 : 0;
        }
    }
    return c;
}

struct Row {
    int packets = 10;
    bool writes = true, reads = true;
    int delayMs = 300;
    // The stop: a fixed time after the program started, or a while after the relay had passed
    // `afterBlocks` data blocks to the side that takes them.
    int stopAtMs = -1;
    int afterBlocks = 0;
    // Killed instead: its helper, left without a program, closes the connection without a word,
    // as when the window is closed during a test.
    bool killed = false;
};

} // namespace

Q_DECLARE_METATYPE(Row)

class TstServerEarlyEnd : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    int m_run = 0;

private slots:
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void stoppedTest_data()
    {
        QTest::addColumn<Row>("row");
        // 0.3 s each way: a packet written and read back takes four round trips, 2.4 s.
        QTest::newRow("writes and reads, stopped at 7.5 s") << Row { 10, true, true, 300, 7500, 0 };
        QTest::newRow("writes and reads, stopped at 8.5 s") << Row { 10, true, true, 300, 8500, 0 };
        QTest::newRow("writes and reads, stopped at 9.5 s") << Row { 10, true, true, 300, 9500, 0 };
        // A read block on its way to the client when the stop comes: its packet did not run.
        QTest::newRow("writes and reads, stopped with the second read on its way")
            << Row { 10, true, true, 300, -1, 2 };
        QTest::newRow("writes and reads, the program killed after the second read")
            << Row { 10, true, true, 300, -1, 2, true };
        QTest::newRow("writes only, stopped after a block") << Row { 1000, true, false, 300, -1, 1 };
        QTest::newRow("writes only, stopped after three blocks") << Row { 1000, true, false, 300, -1, 3 };
        QTest::newRow("reads only, stopped after a block") << Row { 1000, false, true, 300, -1, 1 };
        QTest::newRow("reads only, stopped after three blocks") << Row { 1000, false, true, 300, -1, 3 };
    }

    void stoppedTest()
    {
        QFETCH(Row, row);
        KavoServerProcess server(QStringLiteral(KAVO_SERVER_PATH));
        QVERIFY(server.process.waitForStarted(5000));
        const auto lineWith = [&](const QByteArray& text) {
            const QList<QByteArray> lines = server.linesWith(text);
            return lines.isEmpty() ? QByteArray() : lines.first();
        };
        QTRY_VERIFY_WITH_TIMEOUT(server.port() != 0, 10000);
        const quint16 port = server.port();
        DelayRelay relay(port, milliseconds(row.delayMs));
        QVERIFY(relay.port() != 0);

        const QString home = m_root.filePath(QStringLiteral("run%1").arg(m_run++));
        QProcess run;
        run.setProcessEnvironment(programrun::freshHome(home));
        testfiles::writeFile(
            home + "/data/Brenmoor/Pelvane/Kavox_Settings.ini", "[General Settings]\nCheckForUpdate=False\n");
        const Clock::time_point started = Clock::now();
        run.start(QStringLiteral(PELVANE_BINARY),
            { "/SILENT-TRUE", "/SERVER-127.0.0.1", QStringLiteral("/TCPPORT-%1").arg(relay.port()),
                QStringLiteral("/PACKETS-%1").arg(row.packets), "/MIN-1", "/MAX-1",
                QStringLiteral("/TESTW-%1").arg(row.writes ? "TRUE" : "FALSE"),
                QStringLiteral("/TESTR-%1").arg(row.reads ? "TRUE" : "FALSE") });
        QVERIFY(run.waitForStarted(10000));
        auto stopRun = qScopeGuard([&] {
            run.kill();
            run.waitForFinished(5000);
        });

        // Blocks the relay has passed on: the client's data blocks to the server in a test that
        // writes, else the server's blocks to the client (each behind the client's release).
        const auto blocksPassed = [&] {
            if (row.writes && !row.reads)
                return int(parseClient(relay.bytes(DelayRelay::ToServer)).steps.count('W'));
            if (row.writes)
                return int(parseClient(relay.bytes(DelayRelay::ToServer)).steps.count('R'));
            // Reads only: after the greeting, the version and the name note's "OK", each block is
            // the reply to its request and 1,000 bytes.
            const QByteArray toClient = relay.bytes(DelayRelay::ToClient);
            qsizetype opening = 0;
            for (int k = 0; k < 3 && opening >= 0; ++k)
                opening = toClient.indexOf("\r\n", opening + (k ? 2 : 0));
            return opening < 0 ? 0 : int((toClient.size() - opening - 2) / 1004);
        };
        if (row.stopAtMs >= 0) {
            QTest::qWait(int(row.stopAtMs - msBetween(started, Clock::now())));
        } else {
            // A block has crossed; the next cannot cross within a round trip, or, for the one
            // released last, reach the client within the delay.
            QTRY_VERIFY_WITH_TIMEOUT(blocksPassed() >= row.afterBlocks, 60000);
            QTest::qWait(row.delayMs / 2);
        }
        const Clock::time_point stop = Clock::now();
        QVERIFY(run.state() == QProcess::Running);
        ::kill(pid_t(run.processId()), row.killed ? SIGKILL : SIGTERM);
        QVERIFY(run.waitForFinished(30000));
        stopRun.dismiss();
        QCOMPARE(run.exitStatus(), row.killed ? QProcess::CrashExit : QProcess::NormalExit);
        if (!row.killed)
            QCOMPARE(run.exitCode(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(relay.linksDone() == 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!lineWith("; notes:").isEmpty(), 10000);
        const QByteArray line = lineWith("; notes:");
        qInfo("stopped %lld ms after the start: %s", qlonglong(msBetween(started, stop)), line.constData());

        const ClientStream client = parseClient(relay.bytes(DelayRelay::ToServer));
        const int written = int(client.steps.count('W'));
        const int read = int(client.steps.count('R'));
        QVERIFY2(client.notes.contains("User Cancelled...") != row.killed, line.constData());
        QByteArray what;
        if (row.writes && row.reads) {
            // A packet ran once the client went on from its read; the relay saw that as the
            // next packet's first line.
            const int ran = client.testLinesAfterRead + client.resultsAfterRead;
            what = QByteArray::number(ran) + " of " + QByteArray::number(row.packets) + " packets ran";
            // Each read block reached the client as the last 1,000 bytes of its packet's part of
            // the server's stream; away from the stop, those that had arrived before it ran.
            const QByteArray toClient = relay.bytes(DelayRelay::ToClient);
            const qsizetype opening = toClient.indexOf("OK\r\n") + 4; // greeting, version, name
            int arrivedBefore = 0;
            bool nearStop = false;
            qsizetype total = 0;
            for (const auto& p : relay.passed(DelayRelay::ToClient)) {
                const qsizetype before = total;
                total += p.bytes.size();
                const bool endsAPacket = (total - opening) / 1012 > (before - opening) / 1012;
                if (!endsAPacket || total <= opening)
                    continue;
                const qint64 ms = msBetween(stop, p.at);
                nearStop = nearStop || (ms > -50 && ms < 300);
                arrivedBefore += p.at < stop ? 1 : 0;
            }
            if (!nearStop)
                QCOMPARE(ran, arrivedBefore);
            QVERIFY2(ran < row.packets && ran >= 1, line.constData());
        } else if (row.writes) {
            QCOMPARE(written, row.afterBlocks);
            what = "test of " + QByteArray::number(row.packets) + " packets, " + QByteArray::number(written)
                + (written == 1 ? " block written" : " blocks written");
        } else {
            // The block that had reached the client was read: it asked for the next one before
            // the stop; that one never came.
            QCOMPARE(client.readsGoneOn, row.afterBlocks);
            QVERIFY2(read >= row.afterBlocks, line.constData());
            what = QByteArray::number(client.readsGoneOn)
                + (client.readsGoneOn == 1 ? " block read" : " blocks read");
        }
        const auto moved = [](int blocks) {
            return QByteArray::number(blocks) + (blocks == 1 ? ",000 bytes in 1 block" : ",000 bytes in ")
                + (blocks == 1 ? QByteArray() : QByteArray::number(blocks) + " blocks");
        };
        const auto none = QByteArray("0 bytes in 0 blocks");
        const QByteArray expected = "  client left before the end of the test, " + what + ", received "
            + (written ? moved(written) : none) + ", sent " + (read ? moved(read) : none) + "; notes: ";
        QVERIFY2(line.contains(expected), qPrintable(QString::fromUtf8(line + "\nexpected: " + expected)));
        QVERIFY2(line.endsWith("User Cancelled...") != row.killed, line.constData());
    }
};

int main(int argc, char** argv)
{
    // A network namespace of its own when it can: loopback only, no interface to choose.
    if (geteuid() == 0 && unshare(CLONE_NEWNET) == 0) {
        [[maybe_unused]] const int rc = std::system("ip link set lo up");
    }
    QCoreApplication app(argc, argv);
    TstServerEarlyEnd t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_server_early_end.moc"
