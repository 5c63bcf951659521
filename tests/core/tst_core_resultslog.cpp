// Quoted-field lines, results log rows and appending them to a real file.
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"

#include <QtTest>

#include <sys/stat.h>

namespace {

// Returns a marker text when the file can't be opened, so a QCOMPARE against the expected content
// fails with readable output instead of comparing against an empty string; the bytes are decoded
// as UTF-8.
QString readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    return QString::fromUtf8(f.readAll());
}

// Builds the common part that several tests share; roundTripSeconds 0 is what field 11 shows as
// "0.0" in rowFields, and the empty read time checks that empty values pass through.
core::ResultsLogCommon sampleCommon()
{
    core::ResultsLogCommon c;
    c.dateTime = "2024-03-05 09:05:07";
    c.computer = "host1";
    c.ipv4 = "127.0.0.1";
    c.mac = "00:11:22:33:44:55";
    c.location = "/mnt/share";
    c.packetSizeMin = "1 MB";
    c.packetSizeMax = "1 MB";
    c.packets = "3";
    c.roundTripSeconds = 0;
    c.timeToCompleteWrite = "0.7000";
    c.timeToCompleteRead = "";
    c.unitLabel = "Mbps";
    c.status = "Test Complete";
    c.notes = "a note";
    return c;
}

} // namespace

class TstCoreResultsLog : public QObject {
    Q_OBJECT
private slots:
    // Each field is wrapped in double quotes and the fields are joined by commas; an empty field
    // still gets its pair of quotes.
    void quotedLine()
    {
        QCOMPARE(core::quotedFieldLine({ "a", "", "c" }), "\"a\",\"\",\"c\"");
        QCOMPARE(core::quotedFieldLine({ "" }), "\"\"");
        // Quotes, CR, LF and TAB never reach the file.
        QCOMPARE(core::cleanQuotedField("say \"hi\"\r\n\tok"), "say 'hi'   ok");
        // The field holds a quote-comma-quote sequence that would read as a separator, but
        // quotedFieldLine turns its quotes into apostrophes, so the split finds two fields and not
        // three.
        const QString line = core::quotedFieldLine({ "x\",\"y", "z" });
        QCOMPARE(core::splitQuotedFieldLine(line), (QStringList { "x','y", "z" }));
        // A trailing empty field must come back as a third, empty element and not be dropped.
        QCOMPARE(core::splitQuotedFieldLine("\"a\",\"b\",\"\""), (QStringList { "a", "b", "" }));
    }

    // The rows show that formatRoundTrip rounds to at most five decimals (12.3456789 becomes
    // 12.34568, 0.0000049 becomes 0.0), keeps ".0" on whole numbers and writes no thousands
    // separators.
    void roundTrip_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "0.0";
        QTest::newRow("2") << 2.0 << "2.0";
        QTest::newRow("small") << 0.00123 << "0.00123";
        QTest::newRow("rounded") << 12.3456789 << "12.34568";
        QTest::newRow("rounds to zero") << 0.0000049 << "0.0";
        QTest::newRow("no grouping") << 123456.5 << "123456.5";
    }
    void roundTrip()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(core::formatRoundTrip(seconds), text);
    }

    // The checked positions fix part of the column layout: 11 holds the round-trip seconds
    // formatted as in roundTrip, 15 and 17 both carry unitLabel, 20 the statistic's name, 21 the
    // status and 22 the notes. The log header has a trailing space in "Write Time ".
    void rowFields()
    {
        QCOMPARE(core::resultsLogHeader().size(), core::kResultsLogFieldCount);
        QCOMPARE(core::resultsLogHeader().at(18), "Write Time ");
        core::ResultsLogStatistic s { "Max", "1,000,000", "", "80.00", "", "0.1000", "" };
        auto c = sampleCommon();
        c.notes = "has \",\" inside"; // would split a row into 24 parts if written as is
        const QStringList fields = core::resultsLogFields(c, s);
        QCOMPARE(fields.size(), core::kResultsLogFieldCount);
        // A grouped number in a statistic is kept with its commas; quoting alone keeps those
        // commas from splitting the row.
        QCOMPARE(fields.at(7), "1,000,000");
        QCOMPARE(fields.at(10), "");
        QCOMPARE(fields.at(11), "0.0");
        QCOMPARE(fields.at(15), "Mbps");
        QCOMPARE(fields.at(17), "Mbps");
        QCOMPARE(fields.at(20), "Max");
        QCOMPARE(fields.at(21), "Test Complete");
        // Quoting and splitting again must keep the field count, because the notes' quotes are now
        // apostrophes and the comma inside no longer forms a separator.
        const QStringList back = core::splitQuotedFieldLine(core::quotedFieldLine(fields));
        QCOMPARE(back.size(), core::kResultsLogFieldCount);
        QCOMPARE(back.at(22), "has ',' inside");
    }

    // The first append to a file that doesn't exist writes the header and then each row, each
    // ending in a single LF; the second append adds only the row.
    void appendCreatesHeaderOnceAndAppends()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Kavox_Log.csv");
        const QStringList row1
            = core::resultsLogFields(sampleCommon(), { "Avg", "1", "2", "3", "4", "5", "6" });
        const QStringList row2
            = core::resultsLogFields(sampleCommon(), { "Min", "1", "2", "3", "4", "5", "6" });
        QString error;
        // QVERIFY2 prints the error text that appendResultsLog filled in when it fails.
        QVERIFY2(core::appendResultsLog(path, { row1, row2 }, &error), qPrintable(error));
        const QString header = core::quotedFieldLine(core::resultsLogHeader());
        const QString expected
            = header + "\n" + core::quotedFieldLine(row1) + "\n" + core::quotedFieldLine(row2) + "\n";
        QCOMPARE(readAll(path), expected);
        QVERIFY(header.startsWith("\"Date & Time\",\"Computer\""));
        QVERIFY(header.endsWith("\"Write Time \",\"Read Time\",\"Aggregate\",\"Status\",\"Notes\""));

        QVERIFY(core::appendResultsLog(path, { row1 }, &error));
        QCOMPARE(readAll(path), expected + core::quotedFieldLine(row1) + "\n");
    }

    // A zero-byte file that already exists counts as new, so the header is written before the row.
    void emptyFileGetsHeader()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Kavox_Log.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(core::appendResultsLog(path, { QStringList { "a" } }));
        QCOMPARE(readAll(path), core::quotedFieldLine(core::resultsLogHeader()) + "\n\"a\"\n");
    }

    // A non-empty file gets no header, even one without a header line, and its missing final LF is
    // added before the row. The "ü" row checks that rows are written as UTF-8.
    void existingTextIsKeptAsIs()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Kavox_Log.csv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old line without end");
        f.close();
        // The old text stays; the row starts on a line of its own.
        QVERIFY(core::appendResultsLog(path, { QStringList { "ü" } }));
        QCOMPARE(readAll(path), QString("old line without end\n\"ü\"\n"));
        QVERIFY(core::appendResultsLog(path, { QStringList { "b" } }));
        QCOMPARE(readAll(path), QString("old line without end\n\"ü\"\n\"b\"\n"));
    }

    // Masking with 07777 also keeps the setuid, setgid and sticky bits, so the mode must be
    // exactly read and write for the owner only; stat is the POSIX call.
    void newLogIsOwnerOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Kavox_Log.csv");
        QVERIFY(core::appendResultsLog(path, { QStringList { "a" } }));
        struct stat st { };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
    }

    // Each row gives a different obstacle: the parent is a regular file, the target is a folder,
    // or the parent folder doesn't exist.
    void unusableLocationsFailCleanly_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("folder is a file") << "afile/Kavox_Log.csv";
        QTest::newRow("log is a folder") << "adir";
        QTest::newRow("missing folder") << "missing/Kavox_Log.csv";
    }
    // Every row creates both afile and adir, so each case finds the obstacle it names. After the
    // failure, the error must name the path, afile must still be empty, no "missing" folder may
    // have been created, and an empty path must fail as well.
    void unusableLocationsFailCleanly()
    {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        QFile f(dir.filePath("afile"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(QDir(dir.path()).mkdir("adir"));
        QString error;
        QVERIFY(!core::appendResultsLog(dir.filePath(relative), { QStringList { "a" } }, &error));
        QVERIFY(error.contains(dir.filePath(relative)));
        QCOMPARE(QFileInfo(dir.filePath("afile")).size(), 0);
        QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
        QVERIFY(!core::appendResultsLog(QString(), { QStringList { "a" } }, &error));
    }
};

QTEST_GUILESS_MAIN(TstCoreResultsLog)
#include "tst_core_resultslog.moc"
