// Kavo_Server's conversation rules, fed command sequences whole and a byte at a time, with
// a sink that records every reply and every data block sent.
#include "KavoSession.h"

#include <QtTest>

namespace {

// Keeps every reply in order in one string: text as sent, and each data block as a "[data N]"
// marker, so an expected string can mix both. Both sends report success, so the session never sees
// a failed send.
class RecordingSink : public kavo::KavoSession::Sink {
public:
    bool sendText(std::string_view text) override
    {
        sent += text;
        return true;
    }
    bool sendData(std::uint64_t count) override
    {
        sent += "[data " + std::to_string(count) + "]";
        return true;
    }
    std::string sent;
};

// Byte-at-a-time feeding proves the session keeps its state across calls, for example a line whose
// CR and LF arrive in separate calls, and gives the same result as one whole feed.
void feed(kavo::KavoSession& session, const QByteArray& input, bool byteByByte)
{
    if (byteByByte) {
        for (const char c : input)
            session.feed(&c, 1);
    } else {
        session.feed(input.constData(), std::size_t(input.size()));
    }
}

} // namespace

class TestKavoSession : public QObject {
    Q_OBJECT
private slots:
    void commandSequences_data();
    void commandSequences();
    void testBytes_data();
    void testBytes();
    void packetsThatRan_data();
    void packetsThatRan();
    void summaryCounts();
};

// "<SEN4>5" gets OK and waits; the next "<OK>" releases "[data 5]". Any other line in between,
// whether a note, a version request, a data block, an unknown or malformed command, drops the
// pending request, so a later "<OK>" gets the unknown-command reply.
void TestKavoSession::commandSequences_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("state");
    const int open = int(kavo::KavoSession::State::Commands);
    const int closed = int(kavo::KavoSession::State::Closed);
    const QByteArray unknown = "ERR Unknown command\r\n";
    QTest::newRow("request released by <OK>")
        << QByteArray("<SEN4>5\r\n<OK>\r\n") << QByteArray("OK\r\n[data 5]") << open;
    QTest::newRow("one release per request")
        << QByteArray("<SEN4>5\r\n<OK>\r\n<OK>\r\n") << "OK\r\n[data 5]" + unknown << open;
    QTest::newRow("a note in between drops the request")
        << QByteArray("<SEN4>5\r\n<NOTE>x\r\n<OK>\r\n") << "OK\r\nOK\r\n" + unknown << open;
    QTest::newRow("a version request in between drops it")
        << QByteArray("<SEN4>5\r\n<VERS>\r\n<OK>\r\n") << "OK\r\n1.9.0\r\n" + unknown << open;
    QTest::newRow("a data block in between drops it")
        << QByteArray("<SEN4>5\r\n<TEST>\r\nab\r\n<OK>\r\n") << "OK\r\nOK\r\nOK\r\n" + unknown << open;
    QTest::newRow("an unknown command in between drops it")
        << QByteArray("<SEN4>5\r\nhello\r\n<OK>\r\n") << "OK\r\n" + unknown + unknown << open;
    QTest::newRow("a bad request drops the earlier one")
        << QByteArray("<SEN4>5\r\n<SEN4>5x\r\n<OK>\r\n") << "OK\r\nERR Bad byte count\r\n" + unknown << open;
    // A second valid request replaces the first, so "<OK>" sends 7 bytes, not 5.
    QTest::newRow("the later request counts")
        << QByteArray("<SEN4>5\r\n<SEN4>7\r\n<OK>\r\n") << QByteArray("OK\r\nOK\r\n[data 7]") << open;
    QTest::newRow("<OK> before any request") << QByteArray("<OK>\r\n") << unknown << open;
    // "<TEST>3" and its block each get OK; after "<CLOS>" nothing is answered, not even "<VERS>",
    // and the state stays Closed.
    QTest::newRow("a block, then the end")
        << QByteArray("<TEST>3\r\nxyz\r\n<CLOS>\r\n<VERS>\r\n") << QByteArray("OK\r\nOK\r\n") << closed;
}

void TestKavoSession::commandSequences()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, sent);
    QFETCH(int, state);
    // Each row runs twice with a fresh sink and session, so nothing from the whole-input pass
    // reaches the byte-by-byte pass.
    for (const bool byteByByte : { false, true }) {
        RecordingSink sink;
        kavo::KavoSession session(sink);
        feed(session, input, byteByByte);
        QCOMPARE(QByteArray::fromStdString(sink.sent), sent);
        QCOMPARE(int(session.state()), state);
    }
}

// "received" counts a finished block with its line ending. "abc\r\n" gives 3 test bytes and 5
// received, "xyz\n" gives 3 and 4, and a CR not followed by LF is data ("ab\rc\r\n" gives 4 and
// 6).
void TestKavoSession::testBytes_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("testBytes");
    QTest::addColumn<int>("received"); // as the finished blocks are reported
    QTest::newRow("a block") << QByteArray("<TEST>\r\nabc\r\n") << 3 << 5;
    QTest::newRow("an empty block") << QByteArray("<TEST>\r\n\r\n") << 0 << 2;
    QTest::newRow("an empty block ending in LF alone") << QByteArray("<TEST>\r\n\n") << 0 << 1;
    QTest::newRow("a block ending in LF alone") << QByteArray("<TEST>\r\nxyz\n") << 3 << 4;
    QTest::newRow("a CR within a block") << QByteArray("<TEST>\r\nab\rc\r\n") << 4 << 6;
    QTest::newRow("a CR before the line ending") << QByteArray("<TEST>\r\nab\r\r\n") << 3 << 5;
    // A trailing CR is held back until the next byte shows whether it ends the line. Here the 2
    // bytes before it are test data, but no block has finished, so received stays 0.
    QTest::newRow("a block under way ending in CR") << QByteArray("<TEST>\r\nab\r") << 2 << 0;
    // A "<TEST>" with a count and one without both start blocks: 2+2 test bytes, 4+4 received.
    QTest::newRow("two blocks") << QByteArray("<TEST>3\r\nab\r\n<TEST>\r\ncd\r\n") << 4 << 8;
    // The "abc" line after "<SEN4>5" is taken as a command, not data, so nothing here counts.
    QTest::newRow("commands and notes")
        << QByteArray("<VERS>\r\n<NOTE>xyz\r\n<SEN4>0\r\n<OK>\r\n<SEN4>5\r\nabc\r\n") << 0 << 0;
}

// Only the bytes of data blocks count as test data, never their line ending.
void TestKavoSession::testBytes()
{
    QFETCH(QByteArray, input);
    QFETCH(int, testBytes);
    QFETCH(int, received);
    for (const bool byteByByte : { false, true }) {
        RecordingSink sink;
        kavo::KavoSession session(sink);
        feed(session, input, byteByByte);
        QCOMPARE(session.testBytesIn(), std::uint64_t(testBytes));
        QCOMPARE(session.stats().bytesIn, std::uint64_t(received));
    }
}

// A packet is a written block followed by a read. It counts as run only once the client moves past
// its read, so a cancel or a silent close right after the last read leaves that packet out. -1
// means only writes or only reads were seen.
void TestKavoSession::packetsThatRan_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("ran"); // -1: the blocks do not tell packets apart
    QTest::addColumn<bool>("leftEarly");
    QTest::addColumn<QString>("summary"); // what the line says of the test's packets
    const QByteArray packet = "ab\r\n<SEN4>2\r\n<OK>\r\n";
    const QByteArray end = "<NOTE>Write: 1.00 Mbps\r\n<CLOS>\r\n";
    const QByteArray cancelled = "<NOTE>User Cancelled...\r\n<CLOS>\r\n";
    QTest::newRow("writes and reads, to the end")
        << "<TEST>2\r\n" + packet + "<TEST>\r\n" + packet + end << 2 << false << ", 2 packets";
    QTest::newRow("cancelled in the second packet's write")
        << "<TEST>3\r\n" + packet + "<TEST>\r\nab\r\n" + cancelled << 1 << true << ", 1 of 3 packets ran";
    QTest::newRow("cancelled while the second packet's read was under way")
        << "<TEST>3\r\n" + packet + "<TEST>\r\n" + packet + cancelled << 1 << true << ", 1 of 3 packets ran";
    QTest::newRow("a one-packet test cancelled in its read")
        << "<TEST>1\r\n" + packet + cancelled << 0 << true << ", 0 of 1 packet ran";
    QTest::newRow("cancelled after the first block of a read of two")
        << QByteArray("<TEST>2\r\nabc\r\n<SEN4>2\r\n<OK>\r\n<SEN4>1\r\n") + cancelled << 0 << true
        << ", 0 of 2 packets ran";
    // The results note arrives, yet 2 of 3 packets is still an early exit, because fewer packets
    // ran than the test announced.
    QTest::newRow("ended after two of three packets with its results")
        << "<TEST>3\r\n" + packet + "<TEST>\r\n" + packet + end << 2 << true << ", 2 of 3 packets ran";
    QTest::newRow("closed without a word after its last read")
        << "<TEST>2\r\n" + packet + "<TEST>\r\n" + packet << 1 << true << ", 1 of 2 packets ran";
    QTest::newRow("packets of two blocks each way") << "<TEST>2\r\nab\r\n<TEST>\r\nc\r\n<SEN4>2\r\n<OK>\r\n<"
                                                       "SEN4>1\r\n<OK>\r\n<TEST>\r\nab\r\n<TEST>\r\nc\r\n"
                                                       "<SEN4>2\r\n<OK>\r\n<SEN4>1\r\n<OK>\r\n"
            + end << 2 << false << ", 2 packets";
    // Blocks sent under "<TEST>" with no count before the counted one are probes and don't count
    // as packets.
    QTest::newRow("the probes of an automatic size are no packets")
        << "<TEST>\r\nprobe\r\n<TEST>\r\nprobe\r\n<TEST>1\r\n" + packet + end << 1 << false << ", 1 packet";
    QTest::newRow("gone before the first block")
        << QByteArray("<VERS>\r\n<TEST>4\r\n") << 0 << true << ", 0 of 4 packets ran";
    QTest::newRow("cancelled before a test began")
        << "<VERS>\r\n" + cancelled << -1 << true << ", no block of the test moved";
    QTest::newRow("writes only, the probes and fewer blocks than packets")
        << "<TEST>\r\nprobe\r\n<TEST>\r\nprobe\r\n<TEST>3\r\nab\r\n" + end << -1 << true
        << ", test of 3 packets, 1 block written";
    QTest::newRow("writes only, to the end")
        << QByteArray("<TEST>2\r\nab\r\n<TEST>\r\nab\r\n") + end << -1 << false << ", 2 packets";
    QTest::newRow("writes only, cancelled after more blocks than packets")
        << QByteArray("<TEST>1\r\nab\r\n<TEST>\r\nab\r\n<TEST>\r\nab\r\n") + cancelled << -1 << true
        << ", test of 1 packet, 3 blocks written";
    // A block sent is read once the client goes on from it; a cancel may come before it arrives.
    QTest::newRow("reads only, cancelled")
        << QByteArray("<SEN4>2\r\n<OK>\r\n") + cancelled << -1 << true << ", 0 blocks read";
    // The third "<SEN4>" shows the client went on from the second block, so 2 blocks count as
    // read; the third request was never released.
    QTest::newRow("reads only, cancelled after asking for more")
        << QByteArray("<SEN4>2\r\n<OK>\r\n<SEN4>2\r\n<OK>\r\n<SEN4>2\r\n") + cancelled << -1 << true
        << ", 2 blocks read";
    QTest::newRow("reads only, closed without a word")
        << QByteArray("<SEN4>2\r\n<OK>\r\n<SEN4>2\r\n<OK>\r\n") << -1 << true << ", 1 block read";
    QTest::newRow("reads only, to the end") << QByteArray("<SEN4>2\r\n<OK>\r\n") + end << -1 << false << "";
}

// What a client's test ran, as the server's line about it says.
void TestKavoSession::packetsThatRan()
{
    QFETCH(QByteArray, input);
    QFETCH(int, ran);
    QFETCH(bool, leftEarly);
    QFETCH(QString, summary);
    // The summary is compared only up to ", received". If that text is absent, indexOf gives -1
    // and left(-1) keeps the whole line, which is why the last row expects an empty string.
    for (const bool byteByByte : { false, true }) {
        RecordingSink sink;
        kavo::KavoSession session(sink);
        feed(session, input, byteByByte);
        QCOMPARE(session.stats().packetsRan(), std::int64_t(ran));
        QCOMPARE(session.stats().leftEarly(), leftEarly);
        const QString text = QString::fromStdString(kavo::testSummary(session.stats()));
        QCOMPARE(text.left(text.indexOf(QLatin1String(", received"))), summary);
    }
}

// Counts of one take the singular.
void TestKavoSession::summaryCounts()
{
    RecordingSink sink;
    kavo::KavoSession session(sink);
    // The lone "\n" is an empty block taken with 1 byte; "<SEN4>1" then "<OK>" sends 1 byte;
    // "hello" is the unknown command. The note after the read lets the 1-packet test count as
    // complete.
    feed(session, "<TEST>1\r\n\n<SEN4>1\r\n<OK>\r\nhello\r\n<NOTE>Write: x\r\n<CLOS>\r\n", false);
    QCOMPARE(QString::fromStdString(kavo::testSummary(session.stats())),
        QStringLiteral(", 1 packet, received 1 byte in 1 block, sent 1 byte in 1 block, 1 unknown command"));
    RecordingSink sink2;
    kavo::KavoSession many(sink2);
    // 1233 'x' plus CRLF gives 1,235 received bytes in one block, printed with a thousands comma.
    // Two one-byte reads give 2 bytes in 2 blocks. "hi" and "ho" are unknown commands, and since
    // nothing follows the last read, 0 of 2 packets ran.
    feed(many,
        "<TEST>2\r\n" + QByteArray(1233, 'x') + "\r\n<SEN4>1\r\n<OK>\r\n<SEN4>1\r\n<OK>\r\nhi\r\nho\r\n",
        false);
    QCOMPARE(QString::fromStdString(kavo::testSummary(many.stats())),
        QStringLiteral(", 0 of 2 packets ran, received 1,235 bytes in 1 block, sent 2 bytes in 2 blocks, "
                       "2 unknown commands"));
}

// The session needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestKavoSession)
#include "tst_kavo_session.moc"
