// SIGTERM, SIGINT and SIGHUP to the real program at its different moments: a silent run and a
// window, each started as a user starts it, end within 10 s of the signal with exit code 1 and say
// why, leave no socket folder behind, and a window saves its settings first; also when another
// program holds the settings file locked. A signal ignored when the program started stays ignored,
// and the others stay caught. A stop names itself as the reason, before earlier tests' failures.
// Runs in its own network namespace when it can, so the program sees no interface but loopback.
#include "ProgramRun.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const qint64 kBoundMs = 10000;

using programrun::readFile;

using testfiles::writeFile;

QStringList testFiles(const QString& folder)
{
    return QDir(folder).entryList({ "Kavo_*" }, QDir::Files | QDir::Hidden | QDir::System);
}

QByteArray signalName(int signal)
{
    return signal == SIGINT ? "SIGINT" : signal == SIGHUP ? "SIGHUP" : "SIGTERM";
}

// The private socket folders of tests under the runtime folder.
QStringList socketFolders(const QString& home)
{
    return QDir(home + "/runtime").entryList({ "pelvane-test-*" }, QDir::Dirs | QDir::Hidden);
}

// The descriptor by which the process has the file open, or -1.
int openDescriptor(qint64 pid, const QString& path)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFile::symLinkTarget(fds + '/' + fd) == path)
            return fd.toInt();
    return -1;
}

// A loopback port bound but not listened on: a connection to it is refused, and no other program
// takes the port while *fd is open.
int boundPort(int* fd)
{
    *fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (*fd < 0 || ::bind(*fd, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::getsockname(*fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    return ntohs(address.sin_port);
}

} // namespace

class TstStopSignal : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    int m_runs = 0;

private slots:
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void stopEndsTheProgram_data()
    {
        QTest::addColumn<QString>("moment"); // "update check", "test", "between tests" or "idle"
        QTest::addColumn<bool>("window");
        QTest::addColumn<int>("signal");
        QTest::newRow("silent, update check, SIGTERM") << "update check" << false << SIGTERM;
        QTest::newRow("silent, update check, SIGINT") << "update check" << false << SIGINT;
        QTest::newRow("window, update check, SIGTERM") << "update check" << true << SIGTERM;
        QTest::newRow("silent, test, SIGINT") << "test" << false << SIGINT;
        QTest::newRow("window, test, SIGTERM") << "test" << true << SIGTERM;
        QTest::newRow("silent, between tests, SIGTERM") << "between tests" << false << SIGTERM;
        QTest::newRow("window, between tests, SIGINT") << "between tests" << true << SIGINT;
        QTest::newRow("window, idle, SIGTERM") << "idle" << true << SIGTERM;
        // The terminal the program was started from closes.
        QTest::newRow("silent, test, SIGHUP") << "test" << false << SIGHUP;
        QTest::newRow("window, test, SIGHUP") << "test" << true << SIGHUP;
        QTest::newRow("window, idle, SIGHUP") << "idle" << true << SIGHUP;
    }

    void stopEndsTheProgram()
    {
        QFETCH(QString, moment);
        QFETCH(bool, window);
        QFETCH(int, signal);
        const QString home = m_root.filePath(QStringLiteral("run%1").arg(++m_runs));
        QProcessEnvironment env = programrun::freshHome(home);
        if (window)
            env.insert("QT_QPA_PLATFORM", "offscreen");
        const QString target = home + "/target";
        const QString logs = home + "/logs";
        QDir().mkpath(target);
        QDir().mkpath(logs);
        const QString data = home + "/data/Brenmoor/Pelvane/";
        const bool updateCheck = moment == QLatin1String("update check");
        writeFile(data + "Kavox_Settings.ini",
            "[General Settings]\nLog=True\nLogFolder=" + logs.toUtf8()
                + "\nCheckForUpdate=" + (updateCheck ? "True" : "False") + "\n");

        // The update host accepts and never says a word: the check waits for its TLS handshake.
        QTcpServer updateHost;
        QVERIFY(updateHost.listen(QHostAddress::LocalHost, 0));
        writeFile(home + "/config/Brenmoor/Pelvane/Kavox_Update.ini",
            "Host=127.0.0.1:" + QByteArray::number(updateHost.serverPort()) + "\n");

        QStringList args { window ? "/SILENT-FALSE" : "/SILENT-TRUE" };
        if (moment == QLatin1String("test"))
            args << "/FOLDER-" + target << "/PACKETS-1000";
        else if (moment == QLatin1String("between tests"))
            args << "/FOLDER-" + target << "/PACKETS-2"
                 << "/MULT-3-59"; // 59 s from one test to the next
        else if (!window)
            args << "/FOLDER-" + target << "/PACKETS-2"; // what the run would go on to
        if (window && moment != QLatin1String("test") && moment != QLatin1String("between tests"))
            args.clear(); // the window as it is opened from the desktop, nothing to start

        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PELVANE_BINARY), args);
        QVERIFY(p.waitForStarted(10000));
        const auto cleanUp = qScopeGuard([&] {
            p.kill();
            p.waitForFinished(5000);
        });
        QTcpSocket* held = nullptr;
        if (updateCheck) {
            QVERIFY2(updateHost.waitForNewConnection(60000), "the update check did not connect");
            held = updateHost.nextPendingConnection();
        } else if (moment == QLatin1String("test")) {
            QTRY_VERIFY_WITH_TIMEOUT(!testFiles(target).isEmpty() || p.state() != QProcess::Running, 60000);
        } else if (moment == QLatin1String("between tests")) {
            // The first test has been logged and its file removed; the next one is most of a minute off.
            QTRY_VERIFY_WITH_TIMEOUT(
                (readFile(logs + "/Kavox_Log.csv").count('\n') >= 2 && testFiles(target).isEmpty())
                    || p.state() != QProcess::Running,
                60000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(readFile(data + "Kavox_Debug.txt").contains("\tOpen Event -Complete\n")
                    || p.state() != QProcess::Running,
                60000);
        }
        QCOMPARE(p.state(), QProcess::Running);

        const qint64 pid = p.processId();
        QVERIFY(pid > 0);
        QElapsedTimer clock;
        QCOMPARE(::kill(pid_t(pid), signal), 0);
        clock.start();
        p.waitForFinished(3 * kBoundMs);
        const qint64 took = clock.elapsed();
        delete held;
        qInfo("%s: ended %lld ms after the signal", QTest::currentDataTag(), took);
        QCOMPARE(p.state(), QProcess::NotRunning);
        QVERIFY2(took < kBoundMs, qPrintable(QString::number(took)));
        const QByteArray errors = p.readAllStandardError();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 1, errors.constData());
        QVERIFY2(errors.contains("Pelvane ends with exit code 1: Stopped by " + signalName(signal)),
            errors.constData());
        // Once, also when the end came during the open sequence, before the main event loop ran.
        QVERIFY2(errors.count("Pelvane ends with exit code") == 1, errors.constData());
        QCOMPARE(socketFolders(home), QStringList());
        // A window keeps what the user set: its close saves every setting (the file held only a few).
        if (window)
            QVERIFY2(readFile(data + "Kavox_Settings.ini").contains("\nDeleteFile="),
                readFile(data + "Kavox_Settings.ini").constData());

        const QByteArray debug = readFile(data + "Kavox_Debug.txt");
        if (updateCheck)
            QVERIFY2(
                debug.contains("\tUpdate check failed: the program is being stopped\n"), debug.constData());
        // No test is left behind, and none started after the signal.
        QCOMPARE(testFiles(target), QStringList());
        if (moment == QLatin1String("between tests"))
            QCOMPARE(readFile(logs + "/Kavox_Log.csv").count('\n'), 2);
    }

    // A window stopped while another program holds its settings file locked: the close's save
    // waits a short while. A lock given up meanwhile (another instance's save) lets the settings
    // be saved; one held on ends the window all the same, with the reason on standard error and
    // in the debug log and no message box that nobody would close.
    void windowStoppedWhileTheSettingsAreLocked_data()
    {
        QTest::addColumn<bool>("givenUp");
        QTest::newRow("held throughout") << false;
        QTest::newRow("given up while the window waits") << true;
    }
    void windowStoppedWhileTheSettingsAreLocked()
    {
        QFETCH(bool, givenUp);
        const QString home = m_root.filePath(QStringLiteral("run%1").arg(++m_runs));
        QProcessEnvironment env = programrun::freshHome(home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const QString data = home + "/data/Brenmoor/Pelvane/";
        const QString settings = data + "Kavox_Settings.ini";
        const QByteArray before = "[General Settings]\nLog=False\nCheckForUpdate=False\n";
        writeFile(settings, before);

        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PELVANE_BINARY), QStringList());
        QVERIFY(p.waitForStarted(10000));
        const auto cleanUp = qScopeGuard([&] {
            p.kill();
            p.waitForFinished(5000);
        });
        QTRY_VERIFY_WITH_TIMEOUT(readFile(data + "Kavox_Debug.txt").contains("\tOpen Event -Complete\n")
                || p.state() != QProcess::Running,
            60000);
        QCOMPARE(p.state(), QProcess::Running);

        int holder = ::open(QFile::encodeName(settings).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(holder >= 0);
        const auto release = qScopeGuard([&] {
            if (holder >= 0)
                ::close(holder);
        });
        QCOMPARE(::flock(holder, LOCK_EX), 0);

        QElapsedTimer clock;
        QCOMPARE(::kill(pid_t(p.processId()), SIGTERM), 0);
        clock.start();
        if (givenUp) {
            // The save has opened the file and waits for its lock: the other program is done.
            const QString path = QFileInfo(settings).canonicalFilePath();
            QVERIFY(QTest::qWaitFor(
                [&] { return openDescriptor(p.processId(), path) >= 0 || p.state() != QProcess::Running; },
                30000));
            ::close(holder);
            holder = -1;
        }
        p.waitForFinished(3 * kBoundMs);
        const qint64 took = clock.elapsed();
        qInfo("%s: ended %lld ms after the signal", QTest::currentDataTag(), took);
        QCOMPARE(p.state(), QProcess::NotRunning);
        QVERIFY2(took < kBoundMs, qPrintable(QString::number(took)));
        const QByteArray errors = p.readAllStandardError();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 1, errors.constData());
        QVERIFY2(errors.contains("Pelvane ends with exit code 1: Stopped by SIGTERM"), errors.constData());
        const QByteArray notSaved
            = "Settings were not saved: The program was ending while another program had it locked.";
        if (givenUp) {
            QVERIFY2(!errors.contains("Settings were not saved"), errors.constData());
            QVERIFY2(readFile(settings).contains("\nDeleteFile="), readFile(settings).constData());
        } else {
            QVERIFY2(errors.contains(notSaved), errors.constData());
            QVERIFY2(readFile(data + "Kavox_Debug.txt").contains(notSaved), errors.constData());
            QCOMPARE(readFile(settings), before);
        }
    }

    // Started with the signal ignored, as nohup and a script's background job start a program: the
    // signal does nothing, and the run finishes its test, logs it and ends with 0.
    void ignoredSignalStaysIgnored_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("signal");
        QTest::newRow("nohup, SIGHUP") << "nohup" << SIGHUP;
        QTest::newRow("background job of a script, SIGINT") << "background" << SIGINT;
    }
    void ignoredSignalStaysIgnored()
    {
        QFETCH(QString, start);
        QFETCH(int, signal);
        const QString home = m_root.filePath(QStringLiteral("run%1").arg(++m_runs));
        const QProcessEnvironment env = programrun::freshHome(home);
        const QString target = home + "/target";
        const QString logs = home + "/logs";
        QDir().mkpath(target);
        QDir().mkpath(logs);
        const QString data = home + "/data/Brenmoor/Pelvane/";
        writeFile(data + "Kavox_Settings.ini",
            "[General Settings]\nLog=True\nLogFolder=" + logs.toUtf8() + "\nCheckForUpdate=False\n");
        const QStringList args { QStringLiteral(PELVANE_BINARY), "/SILENT-TRUE", "/FOLDER-" + target,
            "/PACKETS-200" };

        QProcess p;
        p.setProcessEnvironment(env);
        if (start == QLatin1String("nohup"))
            p.start(QStringLiteral("nohup"), args);
        else
            p.start(QStringLiteral("sh"), QStringList { "-c", "\"$0\" \"$@\" & echo $!; wait $!" } + args);
        QVERIFY(p.waitForStarted(10000));
        const auto cleanUp = qScopeGuard([&] {
            p.kill();
            p.waitForFinished(5000);
        });
        qint64 pid = p.processId();
        if (start != QLatin1String("nohup")) {
            QVERIFY(QTest::qWaitFor([&] { return p.canReadLine(); }, 30000));
            pid = p.readLine().trimmed().toLongLong();
        }
        QVERIFY(pid > 0);
        // The program is up (its handlers would be in place) and goes on to its test.
        QTRY_VERIFY_WITH_TIMEOUT(readFile(data + "Kavox_Debug.txt").contains("\tOpen Event -Complete\n")
                || p.state() != QProcess::Running,
            60000);
        QCOMPARE(::kill(pid_t(pid), signal), 0);
        QVERIFY(p.waitForFinished(120000));
        const QByteArray errors = p.readAllStandardError();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, errors.constData());
        QVERIFY2(!errors.contains("Stopped by"), errors.constData());
        QCOMPARE(readFile(logs + "/Kavox_Log.csv").count('\n'), 2);
    }

    // One signal ignored at the start leaves the others caught: a script's background job (SIGINT
    // ignored) or a run started with SIGTERM ignored is stopped cleanly by another signal during
    // its test, after the ignored one has done nothing.
    void otherSignalsStayCaught_data()
    {
        QTest::addColumn<int>("ignored");
        QTest::addColumn<int>("signal");
        QTest::newRow("background job of a script, SIGHUP") << int(SIGINT) << int(SIGHUP);
        QTest::newRow("SIGTERM ignored, SIGINT") << int(SIGTERM) << int(SIGINT);
        QTest::newRow("SIGTERM ignored, SIGHUP") << int(SIGTERM) << int(SIGHUP);
    }
    void otherSignalsStayCaught()
    {
        QFETCH(int, ignored);
        QFETCH(int, signal);
        const QString home = m_root.filePath(QStringLiteral("run%1").arg(++m_runs));
        const QProcessEnvironment env = programrun::freshHome(home);
        const QString target = home + "/target";
        QDir().mkpath(target);
        const QString data = home + "/data/Brenmoor/Pelvane/";
        writeFile(data + "Kavox_Settings.ini", "[General Settings]\nLog=False\nCheckForUpdate=False\n");
        const QStringList args { QStringLiteral(PELVANE_BINARY), "/SILENT-TRUE", "/FOLDER-" + target,
            "/PACKETS-1000" };
        // A script's background job has SIGINT ignored; a trap ignores SIGTERM for the program the
        // shell turns into (a background job would have SIGINT ignored as well).
        const QString script = ignored == SIGINT
            ? QStringLiteral("\"$0\" \"$@\" & echo $!; wait $!")
            : QStringLiteral("trap '' TERM; echo $$; exec \"$0\" \"$@\"");

        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("sh"), QStringList { "-c", script } + args);
        QVERIFY(p.waitForStarted(10000));
        const auto cleanUp = qScopeGuard([&] {
            p.kill();
            p.waitForFinished(5000);
        });
        QVERIFY(QTest::qWaitFor([&] { return p.canReadLine(); }, 30000));
        const qint64 pid = p.readLine().trimmed().toLongLong();
        QVERIFY(pid > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!testFiles(target).isEmpty() || p.state() != QProcess::Running, 60000);
        QCOMPARE(p.state(), QProcess::Running);
        QCOMPARE(::kill(pid_t(pid), ignored), 0);
        QCOMPARE(::kill(pid_t(pid), signal), 0);
        QVERIFY(p.waitForFinished(3 * kBoundMs));
        const QByteArray errors = p.readAllStandardError();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 1, errors.constData());
        QVERIFY2(errors.contains(
                     "Pelvane ends with exit code 1: Stopped by " + signalName(signal) + " during a test"),
            errors.constData());
        QCOMPARE(socketFolders(home), QStringList());
        QCOMPARE(testFiles(target), QStringList());
    }

    // A series of server tests that cannot reach their server (its port on loopback is bound but
    // not listening): each test fails. SIGTERM during the fifth ends the run, and the run says so
    // rather than naming the first test's failure.
    void stopEndsASeriesOfFailedTests()
    {
        const QString home = m_root.filePath(QStringLiteral("run%1").arg(++m_runs));
        const QProcessEnvironment env = programrun::freshHome(home);
        const QString logs = home + "/logs";
        QDir().mkpath(logs);
        const QString data = home + "/data/Brenmoor/Pelvane/";
        writeFile(data + "Kavox_Settings.ini",
            "[General Settings]\nLog=True\nLogFolder=" + logs.toUtf8() + "\nCheckForUpdate=False\n");
        int holder = -1;
        const int port = boundPort(&holder);
        const auto closePort = qScopeGuard([&] { ::close(holder); });
        QVERIFY(port > 0);

        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PELVANE_BINARY),
            { "/SILENT-TRUE", "/SERVER-127.0.0.1", QStringLiteral("/TCPPORT-%1").arg(port), "/PACKETS-2",
                "/MULT-6-1" });
        QVERIFY(p.waitForStarted(10000));
        const auto cleanUp = qScopeGuard([&] {
            p.kill();
            p.waitForFinished(5000);
        });
        // Four tests have failed and been logged (under a header); the fifth starts a second later.
        const auto rows = [&] { return readFile(logs + "/Kavox_Log.csv").count('\n') - 1; };
        QTRY_VERIFY_WITH_TIMEOUT(rows() >= 4 || p.state() != QProcess::Running, 120000);
        QCOMPARE(rows(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(
            !socketFolders(home).isEmpty() || rows() > 4 || p.state() != QProcess::Running, 30000);
        QCOMPARE(p.state(), QProcess::Running);
        QCOMPARE(::kill(pid_t(p.processId()), SIGTERM), 0);
        QVERIFY(p.waitForFinished(3 * kBoundMs));
        const QByteArray errors = p.readAllStandardError();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 1, errors.constData());
        const QByteArray line = "Pelvane ends with exit code 1: ";
        QVERIFY2(errors.contains(line + "Stopped by SIGTERM"), errors.constData());
        QVERIFY2(!errors.contains(line + "The test of"), errors.constData());
        const QByteArray debug = readFile(data + "Kavox_Debug.txt").trimmed();
        QVERIFY2(debug.mid(debug.lastIndexOf('\n') + 1).contains("\t" + line + "Stopped by SIGTERM"),
            debug.right(2000).constData());
        QVERIFY(rows() <= 5);
        QCOMPARE(socketFolders(home), QStringList());
    }
};

int main(int argc, char** argv)
{
    // A network namespace of our own when the test may make one: loopback, and a pair of linked
    // interfaces that lead nowhere, so that the window finds a network card and opens without its
    // "no network" message.
    if (geteuid() == 0 && unshare(CLONE_NEWNET) == 0
        && (std::system("ip link set lo up") != 0
            || std::system("ip link add pvstop0 type veth peer name pvstop1") != 0))
        qWarning("the test's network namespace could not be set up");
    QCoreApplication app(argc, argv);
    TstStopSignal t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_stop_signal.moc"
