// The real Kavo_Helper2, run with `ip netns exec` inside the test's own network: a bridge with
// named hosts, a host that ignores ping, absent addresses.
#include "scanhelper/ScanNetwork.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kAlpha = "02-50-76-00-00-0A";
const QString kBeta = "02-50-76-00-00-0B";
const QString kQuiet = "02-50-76-00-00-14";
const QString kDelta = "02-50-76-00-00-CB";
} // namespace

class TstScanHelper : public QObject {
    Q_OBJECT
private:
    QString m_name;
    bool m_up = false;

    struct Run {
        QString out;
        QString err;
        int code = -1;
        qint64 ms = 0;
    };
    Run helper(const QStringList& args, const QString& workDir = QString())
    {
        QProcess p;
        if (!workDir.isEmpty())
            p.setWorkingDirectory(workDir);
        QElapsedTimer t;
        t.start();
        p.start(
            "ip", QStringList { "netns", "exec", scannet::scanNamespace(m_name), KAVO_HELPER2_PATH } + args);
        Run r;
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
        }
        r.ms = t.elapsed();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return r;
    }

    // IP packets the scan namespace has sent so far (pings included).
    qint64 packetsSent()
    {
        QProcess p;
        p.start("ip", { "netns", "exec", scannet::scanNamespace(m_name), "cat", "/proc/net/snmp" });
        p.waitForFinished(10000);
        const QStringList lines = QString::fromLatin1(p.readAllStandardOutput()).split('\n');
        for (int i = 0; i + 1 < lines.size(); ++i) {
            if (!lines[i].startsWith("Ip: ") || !lines[i + 1].startsWith("Ip: "))
                continue;
            const int column = lines[i].split(' ').indexOf("OutRequests");
            const QStringList values = lines[i + 1].split(' ');
            if (column > 0 && column < values.size())
                return values[column].toLongLong();
        }
        return -1;
    }

    // No address of the scan namespace is still being resolved. An address that never answers
    // is given up about three seconds after its probe, and the system then sends its
    // "unreachable" report: a packet that the helper, gone by then, did not send itself.
    bool noResolutionPending()
    {
        QProcess p;
        p.start("ip", { "-n", scannet::scanNamespace(m_name), "neigh", "show", "nud", "incomplete" });
        return p.waitForFinished(10000) && p.exitCode() == 0 && p.readAllStandardOutput().trimmed().isEmpty();
    }

private slots:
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
        const qint64 before = packetsSent();
        QVERIFY(before >= 0);
        const Run r = helper(args);
        QVERIFY(packetsSent() > before);
        QCOMPARE(r.out, out);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        // Both addresses are probed at once, each within its bound (plus the asked wait).
        QVERIFY2(r.ms < 6000, qPrintable(QString::number(r.ms)));
    }

    void badArgumentsDoNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("past 256") << QStringList { "192.0.2.255", "2" };
        QTest::newRow("one argument") << QStringList { "192.0.2.10" };
        QTest::newRow("none") << QStringList {};
        QTest::newRow("command in the address") << QStringList { "1$(touch x).168.1.5", "1" };
        QTest::newRow("command after the address") << QStringList { "192.0.2.10;touch x", "1" };
        QTest::newRow("three fields") << QStringList { "192.0.2", "2" };
    }
    void badArgumentsDoNothing()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The earlier probes of absent addresses have ended, reports included.
        QTRY_VERIFY_WITH_TIMEOUT(noResolutionPending(), 15000);
        const qint64 before = packetsSent();
        QVERIFY(before >= 0);
        const Run r = helper(args, dir.path());
        QCOMPARE(packetsSent(), before); // no probe was made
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
        QVERIFY2(scannet::second(m_name, &error), qPrintable(error));
        const Run r = helper({ "203.000.113.20", "1" });
        QCOMPARE(r.out, "203.000.113.20=delta.pelvane.test=" + kDelta + "\n");
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
    }
};

QTEST_GUILESS_MAIN(TstScanHelper)
#include "tst_scan_helper.moc"
