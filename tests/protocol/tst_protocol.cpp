// Text forms of the channel messages, and the helper's reading of its command channel.
#include "helper/CommandReader.h"
#include "protocol/ChannelMessage.h"

#include <QTest>

using namespace protocol;

class TestProtocol : public QObject {
    Q_OBJECT

private slots:
    void folderParameters()
    {
        FolderTestParameters p;
        p.testLocation = QStringLiteral("/mnt/share/Kavo_123.dat");
        p.packetMemorySize = 1048576;
        p.chunkSize = 65536;
        p.packetSizeL = 0;
        p.packetSizeH = 9000000000;
        p.packets = 10;
        p.testRead = true;
        p.packetOverwrite = -1;
        const QByteArray payload = p.toPayload();
        QCOMPARE(payload,
            QByteArray(
                "/mnt/share/Kavo_123.dat|1048576|65536|0|9000000000|2|10|True|True|False|False|True|-1"));
        const auto back = FolderTestParameters::fromPayload(payload);
        QVERIFY(back);
        QCOMPARE(back->toPayload(), payload);

        // Case-blind booleans, truncated fractions, non-numbers as 0, exact field count.
        const auto odd = FolderTestParameters::fromPayload("/x|2.9|abc|5|5|2|3|tRuE|1|yes||TRUE|0");
        QVERIFY(odd);
        QCOMPARE(odd->packetMemorySize, 2);
        QCOMPARE(odd->chunkSize, 0);
        QVERIFY(odd->testRead && !odd->cacheWrite && !odd->cacheRead && odd->deleteFile);
        QVERIFY(!FolderTestParameters::fromPayload("/x|1|2|3|4|5|6|True|True|True|False|True"));
        QVERIFY(!FolderTestParameters::fromPayload("/a|b|1|2|3|4|5|6|True|True|True|False|True|0"));
    }

    void serverParameters()
    {
        ServerTestParameters p;
        p.macAddress = QStringLiteral("00:11:22:33:44:55");
        p.serverAddress = QStringLiteral("127.0.0.1");
        p.port = QStringLiteral("4456");
        p.chunkSize = 1000;
        p.testWrite = true;
        const auto back = ServerTestParameters::fromPayload(p.toPayload());
        QVERIFY(back);
        QCOMPARE(back->toPayload(), p.toPayload());
        QCOMPARE(splitFields(p.toPayload(), '|').size(), 12);
    }

    void resultLists()
    {
        const QByteArray sizes = sizesPayload(0.0123, { 0, 1000000, 2500000 });
        QCOMPARE(sizes, QByteArray("0.0123,0,1000000,2500000"));
        QCOMPARE(splitFields(sizes, ',').size(), sizesFieldCount(2));
        double ping = 0;
        std::vector<std::uint64_t> s;
        readSizes(sizes, &ping, &s);
        QCOMPARE(ping, 0.0123);
        QCOMPARE(s, (std::vector<std::uint64_t> { 0, 1000000, 2500000 }));

        // Times stay plain decimals (the shared reader takes no exponent).
        const QByteArray times = timesPayload({ 0, 0.5, 1.5e-5, 12345.678 });
        QCOMPARE(times, QByteArray("0,0.5,0.000015,12345.678"));
        std::vector<double> t;
        readTimes(times, &t);
        QCOMPARE(t, (std::vector<double> { 0, 0.5, 0.000015, 12345.678 }));
    }

    void progressReader()
    {
        ProgressReader r;
        QCOMPARE(r.feed("12|13|14|"), std::optional<int>(14));
        QCOMPARE(r.feed("1"), std::optional<int>());
        QCOMPARE(r.feed("5|2"), std::optional<int>(15)); // the split value is joined
        QCOMPARE(r.feed("0|"), std::optional<int>(20));
        QCOMPARE(r.feed("250|"), std::optional<int>(100));
        QCOMPARE(progressText(40), QByteArray("40|"));
    }

    void commandReader()
    {
        helper::CommandReader reader;
        // A parameters message with too few fields waits for the rest, "999" included.
        QVERIFY(reader.feed("110/tmp/x|1|2").empty());
        QVERIFY(reader.feed("|3|4|5|6|Tr").empty());
        auto c = reader.feed("ue|True|True|False|True|0");
        QCOMPARE(c.size(), size_t(1));
        QCOMPARE(c[0].code, QByteArray("110"));
        QCOMPARE(c[0].payload, QByteArray("/tmp/x|1|2|3|4|5|6|True|True|True|False|True|0"));
        // Codes without a payload do not swallow what follows them.
        c = reader.feed("130998");
        QCOMPARE(c.size(), size_t(2));
        QCOMPARE(c[1].code, QByteArray("998"));
        c = reader.feed("21");
        QVERIFY(c.empty());
        c = reader.feed("0a|b");
        QCOMPARE(c.size(), size_t(1));
        QCOMPARE(c[0].code, QByteArray("210"));
        QCOMPARE(c[0].payload, QByteArray("a|b"));
    }
};

QTEST_GUILESS_MAIN(TestProtocol)
#include "tst_protocol.moc"
