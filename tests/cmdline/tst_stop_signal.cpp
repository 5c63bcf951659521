// SIGTERM and SIGINT to the real program at its different moments: a silent run and a window,
// each started as a user starts it, end within 10 s of the signal with exit code 1 and say why.
// Runs in its own network namespace when it can, so the program sees no interface but loopback.
#include "ProgramRun.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <sched.h>
#include <unistd.h>

namespace {

const qint64 kBoundMs = 10000;

using programrun::readFile;

using testfiles::writeFile;

QStringList testFiles(const QString& folder)
{
    return QDir(folder).entryList({ "Kavo_*" }, QDir::Files | QDir::Hidden | QDir::System);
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
        const QByteArray name = signal == SIGINT ? "SIGINT" : "SIGTERM";
        QVERIFY2(errors.contains("Pelvane ends with exit code 1: Stopped by " + name), errors.constData());

        const QByteArray debug = readFile(data + "Kavox_Debug.txt");
        if (updateCheck)
            QVERIFY2(
                debug.contains("\tUpdate check failed: the program is being stopped\n"), debug.constData());
        // No test is left behind, and none started after the signal.
        QCOMPARE(testFiles(target), QStringList());
        if (moment == QLatin1String("between tests"))
            QCOMPARE(readFile(logs + "/Kavox_Log.csv").count('\n'), 2);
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
