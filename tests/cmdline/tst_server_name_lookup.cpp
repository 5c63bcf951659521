// A silent server test whose server is named by a host name that the name server takes and never
// answers: the lookup counts within the 10 s connect limit (the resolver alone would wait 30 s three
// times), and a stop signal ends it at once. The test runs in network and mount namespaces of its
// own, whose resolver is a name server on 127.0.0.1 that the test runs and that never answers.
#include "ProgramRun.h"

#include <QSocketNotifier>
#include <QtTest>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool gNamespaceReady = false;

// The server's name, absolute so that no search domain is tried after it.
const char kServerName[] = "kavo-server.pelvane.test.";

// Takes every question on 127.0.0.1:53 and answers none.
class SilentNameServer {
public:
    SilentNameServer()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(53);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            char buf[1500];
            ssize_t n;
            while ((n = ::recv(m_fd, buf, sizeof buf, 0)) > 0)
                m_questions.append(QByteArray(buf, int(n)));
        });
    }
    ~SilentNameServer()
    {
        m_notifier.reset();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool listening() const { return m_notifier != nullptr; }
    // A question for the server's name has come (its labels as they stand in a query).
    bool asked() const
    {
        for (const QByteArray& q : m_questions) {
            if (q.contains("\x0bkavo-server\x07pelvane\x04test"))
                return true;
        }
        return false;
    }

private:
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QList<QByteArray> m_questions;
};

} // namespace

class TstServerNameLookup : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    int m_runs = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        if (!gNamespaceReady)
            QSKIP("needs root to make network and mount namespaces with a resolver of their own");
    }

    void lookupWithinConnectLimit_data()
    {
        QTest::addColumn<int>("signal"); // 0: no stop, the run ends by itself
        QTest::newRow("no answer") << 0;
        QTest::newRow("SIGTERM during the lookup") << int(SIGTERM);
    }
    void lookupWithinConnectLimit()
    {
        QFETCH(int, signal);
        SilentNameServer nameServer;
        QVERIFY(nameServer.listening());

        const QString home = m_root.filePath(QStringLiteral("run%1").arg(++m_runs));
        QProcessEnvironment env = programrun::freshHome(home);
        env.remove(QStringLiteral("PELVANE_HELPER_CONNECT_TIMEOUT_MS"));
        const QString data = home + "/data/Brenmoor/Pelvane/";
        QDir().mkpath(home + "/logs");
        testfiles::writeFile(data + "Kavox_Settings.ini",
            "[General Settings]\nLog=True\nLogFolder=" + home.toUtf8() + "/logs\nCheckForUpdate=False\n");

        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        p.start(QStringLiteral(PELVANE_BINARY),
            { "/SILENT-TRUE", QStringLiteral("/SERVER-") + kServerName, "/TCPPORT-4455", "/PACKETS-2" });
        QVERIFY(p.waitForStarted(10000));
        const auto cleanUp = qScopeGuard([&] {
            p.kill();
            p.waitForFinished(5000);
        });
        // The question reaches the name server, so the lookup is under way.
        QTRY_VERIFY_WITH_TIMEOUT(nameServer.asked() || p.state() != QProcess::Running, 30000);
        QVERIFY2(nameServer.asked(), "no question came to the name server");

        qint64 signalAt = 0;
        if (signal != 0) {
            QCOMPARE(p.state(), QProcess::Running);
            signalAt = clock.elapsed();
            QCOMPARE(::kill(pid_t(p.processId()), signal), 0);
        }
        // The resolver's own options would keep it waiting 90 s.
        QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 120000);
        const qint64 took = clock.elapsed();
        const QByteArray errors = p.readAllStandardError();
        const QByteArray debug = programrun::readFile(data + "Kavox_Debug.txt");
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 1, errors.constData());
        if (signal == 0) {
            qInfo("no answer: the run ended %lld ms after its start", took);
            // The 10 s connect limit and the start and end of the program; far more than that on
            // a busy machine, and far less than the resolver's own 90 s.
            QVERIFY2(took < 45000, qPrintable(QString::number(took)));
            QVERIFY2(errors.contains("Pelvane ends with exit code 1: ")
                    && errors.contains("failed (error 1020): Server Error - Could not connect with server"),
                errors.constData());
            QVERIFY2(debug.contains(QByteArray("Test helper - Could not connect to \"") + kServerName
                         + "\": its name was not resolved within 10 s\n"),
                debug.constData());
        } else {
            qInfo("SIGTERM: the run ended %lld ms after the signal", took - signalAt);
            // A helper that does not end within 5 s of its cancel is stopped by the program; a lookup
            // that held on to the cancel would end the run only then.
            QVERIFY2(took - signalAt < 4000, qPrintable(QString::number(took - signalAt)));
            QVERIFY2(
                errors.contains("Pelvane ends with exit code 1: Stopped by SIGTERM"), errors.constData());
            // Ended by the cancel, not by the connect limit.
            QVERIFY2(!debug.contains("its name was not resolved"), debug.constData());
        }
    }
};

int main(int argc, char** argv)
{
    // Network and mount namespaces of our own: loopback, and a resolver file naming the
    // test's own name server, with the options that make a silent one take 90 s.
    if (geteuid() == 0 && unshare(CLONE_NEWNET | CLONE_NEWNS) == 0
        && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && std::system("ip link set lo up") == 0
        // A pair of linked interfaces that lead nowhere: the program finds a network card.
        && std::system("ip link add pvlook0 type veth peer name pvlook1") == 0) {
        char path[64];
        std::snprintf(path, sizeof path, "/tmp/pelvane-resolv-%d.conf", int(getpid()));
        if (FILE* f = std::fopen(path, "w")) {
            std::fputs("nameserver 127.0.0.1\noptions timeout:30 attempts:3\n", f);
            std::fclose(f);
            gNamespaceReady = ::mount(path, "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
            ::unlink(path);
        }
    }
    QCoreApplication app(argc, argv);
    TstServerNameLookup t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_server_name_lookup.moc"
