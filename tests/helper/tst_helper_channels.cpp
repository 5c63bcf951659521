// Start-up, shut-down and the channel rules of the real Kavo_Helper1: the socket folder, the
// peer check, split parameters, quitting before a test and starting with nobody listening.
#include "FakeMain.h"

#include "protocol/ChannelMessage.h"
#include "protocol/PeerCheck.h"
#include "protocol/SocketFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using fake::FakeMain;
using fake::Options;
using fake::Transcript;

namespace {

QByteArray folderMessage()
{
    protocol::FolderTestParameters p;
    p.testLocation = QDir::tempPath() + QStringLiteral("/Kavo_777.dat");
    p.chunkSize = 65536;
    return protocol::message(protocol::code::FolderParameters, p.toPayload());
}

int listenAt(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0)
        return -1;
    return fd;
}

// A separate process that connects to path and stays until killed. Waits until its connect()
// has returned (a busy machine may take long) and sets landed to whether it succeeded.
pid_t connectFromChild(const QString& path, bool* landed)
{
    const QByteArray native = QFile::encodeName(path);
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            ::_exit(1);
        const char done = 1;
        if (::write(report[1], &done, 1) != 1)
            ::_exit(1);
        ::sleep(30);
        ::_exit(0);
    }
    ::close(report[1]);
    // A failed connect or a child that died closes the pipe without the byte.
    pollfd p { report[0], POLLIN, 0 };
    char done = 0;
    *landed = pid > 0 && ::poll(&p, 1, 30000) == 1 && ::read(report[0], &done, 1) == 1;
    ::close(report[0]);
    return pid;
}

void stopChild(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

} // namespace

class TestHelperChannels : public QObject {
    Q_OBJECT

private slots:
    void quitBeforeStart()
    {
        FakeMain main(QStringLiteral(KAVO_HELPER_PATH));
        QVERIFY(main.listen());
        Options o;
        o.parametersMessage = folderMessage();
        o.quitInsteadOfStart = true;
        const Transcript t = main.run(o);
        QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
        QVERIFY(t.exited);
        QCOMPARE(t.exitCode, 0);
        // At once, not after a wait of its own (a busy machine may take a while to schedule it):
        // a helper that let "999" pass would still be waiting for "130" when the run gives up.
        QVERIFY2(t.msFromQuitToExit >= 0 && t.msFromQuitToExit < 2000,
            qPrintable(QString::number(t.msFromQuitToExit)));
        QCOMPARE(t.testEnded, 0);
        QCOMPARE(t.display, QList<QByteArray>({ "100" }));
    }

    void parametersSplitOverTwoWrites()
    {
        FakeMain main(QStringLiteral(KAVO_HELPER_PATH));
        QVERIFY(main.listen());
        Options o;
        o.parametersMessage = folderMessage();
        o.splitAt = 25; // inside the path: the first part has too few fields
        o.quitInsteadOfStart = true;
        const Transcript t = main.run(o);
        QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
        QCOMPARE(t.commands, QList<QByteArray>({ "100", "120" + o.parametersMessage.mid(3) }));
        QCOMPARE(t.exitCode, 0);
    }

    void nobodyListening()
    {
        QTemporaryDir runtime;
        QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(), 0700) == 0);
        QProcess helper;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        helper.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        helper.start(QStringLiteral(KAVO_HELPER_PATH), {});
        // It ends by itself at once; the margin is for a busy machine starting a process.
        QVERIFY(helper.waitForFinished(5000));
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
        QVERIFY(helper.readAllStandardOutput().isEmpty());
        QVERIFY(helper.readAllStandardError().isEmpty());
        QVERIFY(
            QDir(runtime.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

    void socketFolderIsPrivate()
    {
        QTemporaryDir base;
        const QByteArray oldTmp = qgetenv("TMPDIR"), oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", base.path().toUtf8());
        const QString own = base.path() + QStringLiteral("/pelvane-%1").arg(::getuid());

        // A runtime folder open to others is not used; the own folder is made 0700.
        QTemporaryDir open;
        QVERIFY(::chmod(QFile::encodeName(open.path()).constData(), 0755) == 0);
        qputenv("XDG_RUNTIME_DIR", open.path().toUtf8());
        QString folder;
        QVERIFY(protocol::socketFolder(&folder));
        QCOMPARE(folder, own);
        struct stat st { };
        QVERIFY(::lstat(QFile::encodeName(own).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0700));
        QCOMPARE(st.st_uid, ::getuid());
        QVERIFY(S_ISDIR(st.st_mode));

        // A private runtime folder is used as it is.
        QVERIFY(::chmod(QFile::encodeName(open.path()).constData(), 0700) == 0);
        QVERIFY(protocol::socketFolder(&folder));
        QCOMPARE(folder, open.path());

        // A link or a loosened folder in place of the own folder is refused.
        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY(::chmod(QFile::encodeName(own).constData(), 0755) == 0);
        QString error;
        QVERIFY(!protocol::socketFolder(&folder, &error));
        QVERIFY(error.contains(QStringLiteral("open to other users")));
        QVERIFY(QDir(own).removeRecursively());
        QVERIFY(QFile::link(open.path(), own));
        QVERIFY(!protocol::socketFolder(&folder, &error));
        QVERIFY(error.contains(QStringLiteral("not a folder")));

        // A stale socket is removed before listening; anything else in the way is not.
        const QString sock = open.path() + QStringLiteral("/stale");
        const int fd = listenAt(sock);
        QVERIFY(fd >= 0);
        ::close(fd);
        QVERIFY(protocol::removeStaleSocket(sock));
        QVERIFY(!QFile::exists(sock));
        QVERIFY(!protocol::removeStaleSocket(own)); // the link
        QVERIFY(QFileInfo(own).isSymLink());

        qputenv("TMPDIR", oldTmp);
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }

    void peerCheck()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("peer"));
        const int listener = listenAt(path);
        QVERIFY(listener >= 0);
        bool landed = false;
        const pid_t child = connectFromChild(path, &landed);
        QVERIFY(child > 0);
        auto stop = qScopeGuard([child] { stopChild(child); });
        QVERIFY(landed);
        const int fd = ::accept(listener, nullptr, nullptr);
        QVERIFY(fd >= 0);
        QString why;
        QVERIFY2(protocol::peerIsExpected(fd, child, &why), qPrintable(why));
        QVERIFY(!protocol::peerIsExpected(fd, ::getpid(), &why));
        QVERIFY(why.contains(QString::number(child)));
        QVERIFY(!protocol::peerIsExpected(fd, 0));
        const auto cred = protocol::peerCredentials(fd);
        QVERIFY(cred && cred->uid == ::getuid());
        ::close(fd);
        ::close(listener);
    }

    void strangerRefused()
    {
        // Another process reaches the command socket first; only the started helper is taken.
        FakeMain main(QStringLiteral(KAVO_HELPER_PATH));
        QVERIFY(main.listen());
        bool landed = false;
        const pid_t stranger = connectFromChild(main.channelPath(0), &landed);
        QVERIFY(stranger > 0);
        auto stop = qScopeGuard([stranger] { stopChild(stranger); });
        QVERIFY(landed);
        Options o;
        o.parametersMessage = folderMessage();
        o.quitInsteadOfStart = true;
        const Transcript t = main.run(o);
        QVERIFY2(t.failure.isEmpty(), qPrintable(t.failure));
        QCOMPARE(t.refusedPeers, 1);
        QCOMPARE(t.commands.value(0), QByteArray("100"));
        QCOMPARE(t.exitCode, 0);
    }
};

QTEST_GUILESS_MAIN(TestHelperChannels)
#include "tst_helper_channels.moc"
