// The results file's writer and reader, on bytes.
#include "core/ResultsFile.h"

#include <QTest>

using core::ResultsLineKind;
using K = core::ResultsLineKind;

// Lets ResultsLineKind be a QTest column read back with QFETCH.
Q_DECLARE_METATYPE(core::ResultsLineKind)

namespace {

// These settings reach every written line: quotes and a tab in the notes, a chunk size given in
// bytes, and a packet row with no read time.
core::ResultsFileData sample()
{
    core::ResultsFileData d;
    d.dateTime = QStringLiteral("2026-12-13 21:30:05");
    d.computerName = QStringLiteral("bench-1");
    d.settings.ipv4 = true;
    d.settings.ipv4Address = QStringLiteral("127.0.0.1");
    d.settings.ipv6Address = QStringLiteral("::1");
    d.settings.tcp = true;
    d.settings.tcpPort = QStringLiteral("1212");
    d.settings.udpPort = QStringLiteral("1213");
    d.settings.macAddress = QStringLiteral("00:11:22:33:44:55");
    d.settings.testWrite = true;
    d.settings.testRead = true;
    d.settings.location = QStringLiteral("/srv/target");
    d.settings.packetSizeLow = 1048576;
    d.settings.sliderMin = 28;
    d.settings.packetSizeHigh = 1048576;
    d.settings.sliderMax = 28;
    d.settings.seconds = QStringLiteral("10");
    d.settings.packets = 2;
    // The writer turns the double quotes into single quotes and the tab into a blank, since every
    // field is written inside double quotes.
    d.logNotes = QStringLiteral("say \"hi\"\tthere");
    d.settings.cacheOverride = QStringLiteral("Default (Recommended)");
    d.settings.chunkSize = 64 * 1024; // written in KB
    d.status = QStringLiteral("Finished...");
    d.packetRows = { { "1,048,576", "0.0100", "0.0050" }, { "1,048,576", "0.0200", "" } };
    d.writeTimeToComplete = QStringLiteral("0.0300");
    d.readTimeToComplete = QStringLiteral("0.0050");
    return d;
}

// Reads bytes into lines. A failure is only printed, and whatever lines the reader left are
// returned.
QList<core::ResultsFileLine> read(const QByteArray& bytes)
{
    QList<core::ResultsFileLine> lines;
    QString error;
    if (!core::readResultsFile(bytes, &lines, &error))
        qWarning() << error;
    return lines;
}

} // namespace

class TstCoreResultsFile : public QObject {
    Q_OBJECT

private slots:
    void writesTheExactLayout()
    {
        // Twenty setting lines come first, then the table header, one @Packet line per row and the
        // Time To Complete line. Each field is double-quoted and comma-separated, with LF line
        // ends. Flags read True or False, and the two packet-size lines carry the byte count and
        // then the slider position.
        const QByteArray expected = "\"Date & Time:\",\"2026-12-13 21:30:05\"\n"
                                    "\"Computer Name:\",\"bench-1\"\n"
                                    "\"IPv4:\",\"True\",\"127.0.0.1\"\n"
                                    "\"IPv6:\",\"False\",\"::1\"\n"
                                    "\"TCP:\",\"True\",\"1212\"\n"
                                    "\"UDP:\",\"False\",\"1213\"\n"
                                    "\"MAC Address:\",\"00:11:22:33:44:55\"\n"
                                    "\"Kavo Server:\",\"False\"\n"
                                    "\"Test Write:\",\"True\"\n"
                                    "\"Test Read:\",\"True\"\n"
                                    "\"Folder or Server IP:\",\"/srv/target\"\n"
                                    "\"Vary Packet Sizes:\",\"False\"\n"
                                    "\"Packet Size (Min):\",\"1048576\",\"28\"\n"
                                    "\"Packet Size (Max):\",\"1048576\",\"28\"\n"
                                    "\"Seconds:\",\"10\"\n"
                                    "\"Packets:\",\"2\"\n"
                                    "\"Log Notes:\",\"say 'hi' there\"\n"
                                    "\"Advanced Cache Override:\",\"Default (Recommended)\"\n"
                                    "\"Chunk Size:\",\"64\"\n"
                                    "\"Status:\",\"Finished...\"\n"
                                    "\"\",\"Length\",\"Writing (Upload)\",\"Reading (Download)\"\n"
                                    "\"@Packet1\",\"1,048,576\",\"0.0100\",\"0.0050\"\n"
                                    "\"@Packet2\",\"1,048,576\",\"0.0200\",\"\"\n"
                                    "\"Time To Complete:\",\"\",\"0.0300\",\"0.0050\"\n";
        QCOMPARE(core::writeResultsFile(sample()), expected);
    }

    void emptyTableGives22Lines()
    {
        core::ResultsFileData d = sample();
        d.packetRows.clear();
        const QByteArray bytes = core::writeResultsFile(d);
        // Without packet rows, the 24 lines drop to 22: the twenty settings, the header and Time
        // To Complete.
        QCOMPARE(bytes.count('\n'), 22);
        QVERIFY(bytes.endsWith("\"\",\"Length\",\"Writing (Upload)\",\"Reading (Download)\"\n"
                               "\"Time To Complete:\",\"\",\"0.0300\",\"0.0050\"\n"));
    }

    void readsBackWhatItWrites()
    {
        const auto lines = read(core::writeResultsFile(sample()));
        // Every written line comes back. Lines with keys the reader does not know, such as
        // Computer Name and the table header, come back as Other.
        QCOMPARE(lines.size(), 24);
        QList<K> kinds;
        for (const auto& l : lines)
            kinds << l.kind;
        QCOMPARE(kinds,
            (QList<K> { K::Date, K::Other, K::IPv4, K::IPv6, K::Tcp, K::Udp, K::Mac, K::KavoServer,
                K::TestWrite, K::TestRead, K::Location, K::VaryPacketSizes, K::SliderMin, K::SliderMax,
                K::Seconds, K::Packets, K::LogNotes, K::CacheOverride, K::ChunkSize, K::Status, K::Other,
                K::Packet, K::Packet, K::TimeToComplete }));
        QCOMPARE(lines[0].text, QStringLiteral("2026-12-13 21:30:05"));
        QVERIFY(lines[2].flag);
        QCOMPARE(lines[2].text, QStringLiteral("127.0.0.1"));
        QVERIFY(!lines[3].flag);
        QCOMPARE(lines[3].text, QStringLiteral("::1"));
        QCOMPARE(lines[4].text, QStringLiteral("1212"));
        QCOMPARE(lines[6].text, QStringLiteral("00:11:22:33:44:55"));
        QCOMPARE(lines[10].text, QStringLiteral("/srv/target"));
        // On the packet-size lines, number holds the slider position and length holds the byte
        // count.
        QCOMPARE(lines[12].number, 28);
        QCOMPARE(lines[12].length, quint64(1048576));
        QCOMPARE(lines[15].text, QStringLiteral("2"));
        QCOMPARE(lines[16].text, QStringLiteral("say 'hi' there"));
        QCOMPARE(lines[17].text, QStringLiteral("Default (Recommended)"));
        // The chunk size comes back in KB, as it was written.
        QCOMPARE(lines[18].number, 64);
        QCOMPARE(lines[21].number, 1);
        QCOMPARE(lines[21].length, quint64(1048576));
        QCOMPARE(lines[21].writeTime, 0.01);
        QCOMPARE(lines[21].readTime, 0.005);
        QCOMPARE(lines[22].number, 2);
        // An empty time field reads as 0.
        QCOMPARE(lines[22].readTime, 0.0);
        // text and text2 hold the write and read totals; the empty length column is skipped.
        QCOMPARE(lines[23].text, QStringLiteral("0.0300"));
        QCOMPARE(lines[23].text2, QStringLiteral("0.0050"));
    }

    void keysAndValues_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<K>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flag");
        QTest::addColumn<qint64>("number");

        // Keys match in any letter case.
        QTest::newRow("date in small letters")
            << "\"date & time:\",\"x\"" << K::Date << "x" << false << qint64(0);
        QTest::newRow("notes in capitals")
            << "\"LOG NOTES:\",\"n\"" << K::LogNotes << "n" << false << qint64(0);
        // A flag is true only for True in any case; any other text gives false.
        QTest::newRow("flag true any case")
            << "\"Kavo Server:\",\"tRuE\"" << K::KavoServer << "" << true << qint64(0);
        QTest::newRow("flag other text")
            << "\"Kavo Server:\",\"yes\"" << K::KavoServer << "" << false << qint64(0);
        // An unknown key gives Other, and keysAndValues does not check the fields of Other lines.
        QTest::newRow("test, other") << "\"Test Both:\",\"True\"" << K::Other << "" << true << qint64(0);
        QTest::newRow("min position 0")
            << "\"Packet Size (Min):\",\"0\",\"0\"" << K::SliderMin << "" << false << qint64(0);
        // Positions keep their whole part and must lie in 0 to 63; outside that range the line
        // drops to Other.
        QTest::newRow("max position 63.9")
            << "\"Packet Size (Max):\",\"1\",\"63.9\"" << K::SliderMax << "" << false << qint64(63);
        QTest::newRow("position 64 ignored")
            << "\"Packet Size (Min):\",\"1\",\"64\"" << K::Other << "" << false << qint64(0);
        QTest::newRow("position -1 ignored")
            << "\"Packet Size (Max):\",\"1\",\"-1\"" << K::Other << "" << false << qint64(0);
        // Packets keeps its text as written, with no range check.
        QTest::newRow("packets") << "\"Packets:\",\"99999999999\"" << K::Packets << "99999999999" << false
                                 << qint64(0);
        // Packet numbers must lie in 1 to 1000; 0, negatives, 1001 and a number too large for an
        // integer give Other.
        QTest::newRow("packet 0 ignored")
            << "\"@Packet0\",\"1\",\"1\",\"1\"" << K::Other << "" << false << qint64(0);
        QTest::newRow("negative packet ignored")
            << "\"@Packet-5\",\"1\",\"1\",\"1\"" << K::Other << "" << false << qint64(0);
        QTest::newRow("packet over the largest count ignored")
            << "\"@Packet1001\",\"1\",\"1\",\"1\"" << K::Other << "" << false << qint64(0);
        QTest::newRow("huge packet number ignored")
            << "\"@Packet99999999999999999999999\",\"1\",\"1\",\"1\"" << K::Other << "" << false << qint64(0);
        QTest::newRow("packet 1000") << "\"@Packet1000\",\"1\",\"1\",\"1\"" << K::Packet << "" << false
                                     << qint64(1000);
        // The first character is skipped whatever it is, so the key still reads as Date without a
        // leading quote.
        QTest::newRow("no outer quotes") << "XDATE & Time:\",\"v\"" << K::Date << "v" << false << qint64(0);
        QTest::newRow("unknown key") << "\"Computer Name:\",\"c\"" << K::Other << "" << false << qint64(0);
        QTest::newRow("chunk size in KB")
            << "\"Chunk Size:\",\"512\"" << K::ChunkSize << "" << false << qint64(512);
        // A negative chunk size reads as 0.
        QTest::newRow("negative chunk size is none")
            << "\"Chunk Size:\",\"-8\"" << K::ChunkSize << "" << false << qint64(0);
        // Only the first value counts; fields after it are ignored.
        QTest::newRow("extra fields dropped")
            << "\"Status:\",\"a\",\"b\",\"c\",\"d\"" << K::Status << "a" << false << qint64(0);
    }

    void keysAndValues()
    {
        QFETCH(QString, line);
        QFETCH(K, kind);
        QFETCH(QString, text);
        QFETCH(bool, flag);
        QFETCH(qint64, number);
        const core::ResultsFileLine l = core::readResultsLine(line);
        QCOMPARE(l.kind, kind);
        if (kind != K::Other) {
            QCOMPARE(l.text, text);
            QCOMPARE(l.flag, flag);
            QCOMPARE(l.number, number);
        }
    }

    void packetNumbers()
    {
        // Length accepts commas as thousand separators, and an unreadable time reads 0.
        const auto l = core::readResultsLine(QStringLiteral("\"@Packet7\",\"1,000,000\",\"0.5\",\"abc\""));
        QCOMPARE(l.kind, K::Packet);
        QCOMPARE(l.number, 7);
        QCOMPARE(l.length, quint64(1000000));
        QCOMPARE(l.writeTime, 0.5);
        QCOMPARE(l.readTime, 0.0);
        // Another separator ends the number there; a negative length is none.
        QCOMPARE(
            core::readResultsLine(QStringLiteral("\"@Packet1\",\"1.000.000\",\"\",\"\"")).length, quint64(1));
        QCOMPARE(core::readResultsLine(QStringLiteral("\"@Packet1\",\"-5\",\"\",\"\"")).length, quint64(0));
        // A length too large for quint64 is clamped to its maximum.
        QCOMPARE(core::readResultsLine(QStringLiteral("\"@Packet1\",\"99999999999999999999999\",\"\",\"\""))
                     .length,
            std::numeric_limits<quint64>::max());
    }

    void linesAndBounds()
    {
        // Short lines are skipped; CR LF, a lone CR and a missing last line end all end lines.
        const QByteArray bytes = "\n"
                                 "x\n"
                                 "\"Status:\",\"a\"\r\n"
                                 "\"Status:\",\"b\"\r"
                                 "\"Status:\",\"c\"";
        // The empty line and the one-character line are dropped, which leaves three Status lines.
        const auto lines = read(bytes);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].text, QStringLiteral("a"));
        QCOMPARE(lines[1].text, QStringLiteral("b"));
        QCOMPARE(lines[2].text, QStringLiteral("c"));

        // An over-long line is skipped; the one at the limit is read.
        const QByteArray atLimit = "\"Status:\",\"" + QByteArray(core::kResultsFileMaxLine - 12, 'v') + "\"";
        // The 11 characters before the value and the closing quote add up to 12, so this line is
        // exactly kResultsFileMaxLine long, not counting its line end.
        QCOMPARE(atLimit.size(), core::kResultsFileMaxLine);
        // The second copy is one character longer, goes over the limit and is skipped.
        const auto limit = read(atLimit + "\n" + atLimit + "v\n");
        QCOMPARE(limit.size(), 1);
        QCOMPARE(limit[0].text.size(), core::kResultsFileMaxLine - 12);

        // Empty input gives no lines.
        QVERIFY(read(QByteArray()).isEmpty());

        QList<core::ResultsFileLine> out;
        QString error;
        // Input of exactly kResultsFileMaxBytes is accepted, here made only of empty lines.
        QVERIFY(core::readResultsFile(QByteArray(core::kResultsFileMaxBytes, '\n'), &out, &error));
        // One byte more fails with an error about the size and yields no lines.
        QVERIFY(!core::readResultsFile(QByteArray(core::kResultsFileMaxBytes + 1, 'x'), &out, &error));
        QVERIFY(out.isEmpty());
        QVERIFY(error.contains(QStringLiteral("larger")));
    }

    // Lines that read the same are kept once, at their last place; everything else stays in order.
    void repeatedLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("kept"); // each kept line's text, or its packet number
        QTest::newRow("one line many times")
            << QByteArray("\"MAC Address:\",\"m1\"\n").repeated(1000) << QStringList { "m1" };
        // m1 and m2 alternate, and the last m2 comes before the last m1, so that is the order
        // kept.
        QTest::newRow("taking turns, the last one last")
            << QByteArray("\"MAC Address:\",\"m1\"\n\"MAC Address:\",\"m2\"\n").repeated(3)
                + "\"MAC Address:\",\"m1\"\n"
            << QStringList { "m2", "m1" };
        // Repeating a whole block keeps only the second copy, in its own order.
        QTest::newRow("a file twice reads as the file once") << QByteArray(
            "\"Status:\",\"s\"\n\"@Packet1\",\"5\",\"1\",\"2\"\n\"@Packet2\",\"5\",\"1\",\"2\"\n")
                                                                    .repeated(2)
                                                             << QStringList { "s", "1", "2" };
        // Lines are compared by what they read as, not by their bytes. So Status a and status a
        // are one line, while A, and a Packet1 with another read time, both stay.
        QTest::newRow("same key, other values stay") << QByteArray(
            "\"Status:\",\"a\"\n\"status:\",\"a\"\n\"Status:\",\"A\"\n\"@Packet1\",\"5\",\"1\",\"2\"\n"
            "\"@Packet1\",\"5\",\"1\",\"3\"\n") << QStringList { "a", "A", "1", "1" };
    }
    void repeatedLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, kept);
        QStringList got;
        for (const core::ResultsFileLine& l : core::withoutRepeatedLines(read(bytes)))
            got << (l.kind == core::ResultsLineKind::Packet ? QString::number(l.number) : l.text);
        QCOMPARE(got, kept);
    }
};

// QTEST_APPLESS_MAIN runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TstCoreResultsFile)
#include "tst_core_resultsfile.moc"
