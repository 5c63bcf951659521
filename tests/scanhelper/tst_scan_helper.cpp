// The real Kavo_Helper2, run with `ip netns exec` inside the test's own network: a bridge with
// named hosts, a host that ignores ping, absent addresses.
#include "scanhelper/ScanNetwork.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kAlpha = "02-50-76-00-00-0A";
const QString kBeta = "02-50-76-00-00-0B";
const QString kQuiet = "02-50-76-00-00-14";
const QString kDelta = "02-50-76-00-00-CB";
} // namespace

// Runs the helper inside the scan namespace made in initTestCase and checks its stdout, its
// stderr, its exit code and the namespace's UDP send counter, so each case shows whether probes
// actually left the helper.
class TstScanHelper : public QObject {
    Q_OBJECT
private:
    // Set only after unavailable() returns empty; the same name later yields the scan namespace
    // and is passed to down().
    QString m_name;
    // Stays false when the case is skipped or up() fails, so cleanupTestCase tears nothing down
    // that was never made.
    bool m_up = false;

    struct Run {
        QString out;
        QString err;
        int code = -1;
    };
    // Runs the helper with args in the scan namespace, optionally from workDir, so a test can
    // check that nothing gets written there.
    Run helper(const QStringList& args, const QString& workDir = QString())
    {
        QProcess p;
        if (!workDir.isEmpty())
            p.setWorkingDirectory(workDir);
        p.start(
            "ip", QStringList { "netns", "exec", scannet::scanNamespace(m_name), KAVO_HELPER2_PATH } + args);
        Run r;
        // After 30 seconds the helper is killed and reaped, so a hang fails the exit-code check
        // instead of blocking the run.
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
        }
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        // A crash or kill gives -1, which never matches the expected 0.
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return r;
    }

    // UDP datagrams sent so far from the scan namespace: the helper's probes (and name lookups)
    // are datagrams, while the kernel's own ICMP errors for an absent address, which may come
    // seconds after the probe that caused them, are not counted here.
    qint64 datagramsSent()
    {
        QProcess p;
        p.start("ip", { "netns", "exec", scannet::scanNamespace(m_name), "cat", "/proc/net/snmp" });
        p.waitForFinished(10000);
        // /proc/net/snmp lists a header line and a value line that both start with "Udp: "; the
        // exact prefix also skips the UdpLite lines.
        const QStringList lines = QString::fromLatin1(p.readAllStandardOutput()).split('\n');
        for (int i = 0; i + 1 < lines.size(); ++i) {
            if (!lines[i].startsWith("Udp: ") || !lines[i + 1].startsWith("Udp: "))
                continue;
            // Header and value lines share word positions: if OutDatagrams is word 4 of the
            // header, word 4 of the next line is its count; column > 0 rules out both the label at
            // 0 and a missing name (-1).
            const int column = lines[i].split(' ').indexOf("OutDatagrams");
            const QStringList values = lines[i + 1].split(' ');
            if (column > 0 && column < values.size())
                return values[column].toLongLong();
        }
        // Callers check for -1 before comparing, so a failed read cannot pass as "no change".
        return -1;
    }

private slots:
    // A missing network skips the whole class, but a failing script fails it, with the script's
    // merged output as the message.
    void initTestCase()
    {
        const QString why = scannet::unavailable();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        m_name = scannet::uniqueName("h");
        QString error;
        m_up = scannet::up(m_name, &error);
        QVERIFY2(m_up, qPrintable(error));
    }
    void cleanupTestCase()
    {
        if (m_up)
            scannet::down(m_name);
    }

    // Each row gives the start address and a count, and some rows add further arguments; out is
    // one line per probed address, address=name=MAC, with empty fields for no answer.
    void probesTestHosts_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("out");
        QTest::newRow("named host, nothing before") << QStringList { "192.0.2.9",
            "2" } << "192.0.2.9==\n192.0.2.10=alpha.pelvane.test=" + kAlpha + "\n";
        QTest::newRow("two named hosts, as the scan starts it")
            << QStringList { "192.0.2.10", "2", "False", "1000" }
            << "192.0.2.10=alpha.pelvane.test=" + kAlpha + "\n192.0.2.11=beta.pelvane.test=" + kBeta + "\n";
        QTest::newRow("host that ignores ping") << QStringList { "192.0.2.19", "2",
            "False" } << "192.0.2.19==\n192.0.2.20=[Unknown Device]=" + kQuiet + "\n";
        QTest::newRow("absent, one of them named")
            << QStringList { "192.0.2.30", "2" } << "192.0.2.30==\n192.0.2.31=gamma.pelvane.test=\n";
        QTest::newRow("absent named, empty-name rule")
            << QStringList { "192.0.2.31", "1", "TRUE" } << "192.0.2.31==\n";
        // Starting at 254 with a count of 2 yields only the line for 254.
        QTest::newRow("last host, 255 skipped") << QStringList { "192.0.2.254", "2" } << "192.0.2.254==\n";
        // Each field is decimal (010 is host 10, not 8); the line keeps the prefix as given.
        QTest::newRow("leading zeros") << QStringList { "192.000.002.010", "2" }
                                       << "192.000.002.10=alpha.pelvane.test=" + kAlpha
                + "\n192.000.002.11=beta.pelvane.test=" + kBeta + "\n";
    }
    void probesTestHosts()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, out);
        // A rising counter shows the helper really sent probes from the namespace, rather than
        // printing without probing.
        const qint64 before = datagramsSent();
        QVERIFY(before >= 0);
        const Run r = helper(args);
        QVERIFY(datagramsSent() > before);
        QCOMPARE(r.out, out);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
    }

    void badArgumentsDoNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        // Every row here must give no output, exit 0, send nothing and leave the working directory
        // empty.
        QTest::newRow("past 256") << QStringList { "192.0.2.255", "2" };
        QTest::newRow("one argument") << QStringList { "192.0.2.10" };
        QTest::newRow("none") << QStringList {};
        // Run from a temporary directory, so a file named x appearing there would show that text
        // in the arguments was executed.
        QTest::newRow("command in the address") << QStringList { "1$(touch x).168.1.5", "1" };
        QTest::newRow("command after the address") << QStringList { "192.0.2.10;touch x", "1" };
        QTest::newRow("three fields") << QStringList { "192.0.2", "2" };
    }
    void badArgumentsDoNothing()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const qint64 before = datagramsSent();
        QVERIFY(before >= 0);
        const Run r = helper(args, dir.path());
        QCOMPARE(datagramsSent(), before); // no probe was made
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
    }

    // Last: the second network stays up until the end of the run.
    void leadingZerosOnAnotherNetwork()
    {
        QString error;
        // second() needs the first network from initTestCase; the address keeps its zero-padded
        // prefix in the output line.
        QVERIFY2(scannet::second(m_name, &error), qPrintable(error));
        const Run r = helper({ "203.000.113.20", "1" });
        QCOMPARE(r.out, "203.000.113.20=delta.pelvane.test=" + kDelta + "\n");
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
    }
};

// The guiless main still creates the QCoreApplication whose pid uniqueName puts in the namespace
// names.
QTEST_GUILESS_MAIN(TstScanHelper)
#include "tst_scan_helper.moc"
