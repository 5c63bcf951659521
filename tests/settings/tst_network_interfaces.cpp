// The interface list, read from a network namespace this test makes for itself.
#include "platform/NetworkInterfaces.h"

#include <QProcess>
#include <QtTest>

#include <sched.h>
#include <unistd.h>

namespace {
bool g_ownNamespace = false;

bool ip(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("ip"), args);
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
} // namespace

class TstNetworkInterfaces : public QObject {
    Q_OBJECT
private slots:
    void loopbackOnlyGivesNothing()
    {
        if (!g_ownNamespace)
            QSKIP("needs root to make a network namespace");
        QVERIFY(platform::systemNetworkInterfaces().isEmpty());
        QCOMPARE(platform::networkInterfaceCount(), 0);
    }

    void vethPairInIndexOrder()
    {
        if (!g_ownNamespace)
            QSKIP("needs root to make a network namespace");
        QVERIFY(ip({ "link", "add", "pv0", "address", "02:00:00:00:00:a1", "type", "veth", "peer", "name",
            "pv1", "address", "02:00:00:00:00:b2" }));
        QVERIFY(ip({ "addr", "add", "10.77.1.5/24", "dev", "pv1" }));
        const auto list = platform::systemNetworkInterfaces();
        QCOMPARE(list.size(), 2);
        // The peer is made first, so it has the lower index.
        QCOMPARE(list[0].name, QString("pv1"));
        QCOMPARE(list[0].mac, QString("02:00:00:00:00:B2"));
        QCOMPARE(list[0].ipv4, QString("10.77.1.5"));
        QCOMPARE(list[1].mac, QString("02:00:00:00:00:A1"));
        QCOMPARE(list[1].ipv4, QString());
    }

    // The first interface a test can use comes first: up and with an IPv4 address, ahead of a
    // down one of a lower index.
    void upWithAddressFirst()
    {
        if (!g_ownNamespace)
            QSKIP("needs root to make a network namespace");
        QVERIFY(ip({ "link", "add", "pu0", "address", "02:00:00:00:00:c1", "type", "veth", "peer", "name",
            "pu1", "address", "02:00:00:00:00:c2" }));
        QVERIFY(ip({ "addr", "add", "10.77.2.5/24", "dev", "pu1" }));
        QVERIFY(ip({ "link", "set", "pu1", "up" }));
        const auto list = platform::systemNetworkInterfaces();
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].name, QString("pu1"));
        QCOMPARE(list[0].ipv4, QString("10.77.2.5"));
        // The others keep their index order: the down one with an address among them.
        QCOMPARE(list[1].name, QString("pv1"));
        QCOMPARE(list[2].name, QString("pv0"));
        QCOMPARE(list[3].name, QString("pu0"));
    }

    void noHardwareAddressReadsZeros()
    {
        if (!g_ownNamespace)
            QSKIP("needs root to make a network namespace");
        if (!ip({ "tuntap", "add", "mode", "tun", "dev", "ptun0" }))
            QSKIP("no tun device here");
        const auto list = platform::systemNetworkInterfaces();
        QVERIFY(!list.isEmpty());
        QCOMPARE(list.last().name, QString("ptun0"));
        QCOMPARE(list.last().mac, QString("0.0.0.0"));
    }

    void providerSeam()
    {
        platform::setNetworkInterfaceProvider([] {
            return QList<platform::NetworkInterfaceInfo> { { "x", "AA:AA:AA:AA:AA:AA", "1.2.3.4" } };
        });
        QCOMPARE(platform::networkInterfaceCount(), 1);
        QCOMPARE(platform::networkInterfaces().first().ipv4, QString("1.2.3.4"));
        platform::setNetworkInterfaceProvider({});
        QCOMPARE(platform::networkInterfaces().size(), platform::systemNetworkInterfaces().size());
    }
};

int main(int argc, char** argv)
{
    // Enter a network namespace of our own before any thread exists, so every thread
    // and every "ip" child sees only the interfaces this test makes.
    g_ownNamespace = geteuid() == 0 && unshare(CLONE_NEWNET) == 0;
    QCoreApplication app(argc, argv);
    TstNetworkInterfaces t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_network_interfaces.moc"
