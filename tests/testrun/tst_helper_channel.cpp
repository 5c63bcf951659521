// A channel accepts only the process it expects, and reports a lost peer once.
#include "protocol/SocketFolder.h"
#include "testrun/HelperChannel.h"

#include <QLocalSocket>
#include <QProcess>
#include <QtTest>
#include <sys/stat.h>

class TstHelperChannel : public QObject {
    Q_OBJECT

    QString folder;

    // A real child process that connects, sends a text, reads a reply and exits.
    static QString clientScript()
    {
        return QStringLiteral("import socket,sys\n"
                              "s=socket.socket(socket.AF_UNIX,socket.SOCK_STREAM)\n"
                              "s.connect(sys.argv[1])\n"
                              "s.sendall(b'100')\n"
                              "print(s.recv(10).decode(),flush=True)\n"
                              "s.close()\n");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(protocol::socketFolder(&folder));
        struct stat st { };
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
    }

    void acceptsTheExpectedChildOnly()
    {
        const QString path = protocol::channelPath(folder, protocol::Channel::Command);
        HelperChannel ch;
        QVERIFY(ch.listen(path));
        QVERIFY(ch.handle() > 0);

        // A stranger (this test process) is refused.
        ch.setExpectedPeer(12345678);
        QLocalSocket stranger;
        stranger.connectToServer(path);
        QVERIFY(stranger.waitForConnected(2000));
        QTRY_COMPARE(stranger.state(), QLocalSocket::UnconnectedState);
        QVERIFY(!ch.isConnected());

        // The expected child is accepted; a reply written before it connected reaches it.
        ch.write("110");
        QProcess child;
        child.setProgram("python3");
        child.setArguments({ "-c", clientScript(), path });
        QByteArray received;
        connect(&ch, &HelperChannel::dataAvailable, this, [&] { received += ch.readAll(); });
        QSignalSpy broken(&ch, &HelperChannel::broken);
        child.start();
        QVERIFY(child.waitForStarted());
        ch.setExpectedPeer(child.processId());
        QTRY_COMPARE_WITH_TIMEOUT(received, QByteArray("100"), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(child.state(), QProcess::NotRunning, 20000);
        QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("110"));
        QTRY_COMPARE(broken.count(), 1);
        QVERIFY(!ch.isOpen());
        QCOMPARE(ch.handle(), -1);
        QTest::qWait(50);
        QCOMPARE(broken.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TstHelperChannel)
#include "tst_helper_channel.moc"
