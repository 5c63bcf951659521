// Silent server tests against servers on 127.0.0.1 that stop answering, five at once: each run
// ends by itself once its server has been silent for the helper's 30 s, as for a lost
// connection, with the reason in the debug log and the failure in the results log.
#include "ProgramRun.h"
#include "serverhelper/ScriptedServer.h"

#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sched.h>
#include <unistd.h>

namespace {

using testfiles::writeFile;

// One stalled-server case: a label used in failure messages and logs, the scripted server's
// behaviour, and options appended to the common command line.
struct Case {
    const char* name;
    scripted::Behaviour behaviour;
    QStringList options; // which phases run, and the packet size
};

} // namespace

class TstServerStallRun : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;

private slots:
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void stalledServerEndsTheRun()
    {
        // All five programs are started before any is waited on, so their silences overlap and the
        // test waits about one stall period instead of five.
        std::vector<Case> cases(5);
        cases[0] = { "accepts and never greets", {}, {} };
        cases[0].behaviour.neverGreet = true;
        cases[1] = { "trickles its greeting, a byte per 0.5 s", {}, {} };
        cases[1].behaviour.trickleGreetingMs = 500;
        cases[2] = { "falls silent after a note", {}, {} };
        cases[2].behaviour.silentAfterNameNote = true;
        // The stall comes partway through the data, so this case writes only, with a fixed packet
        // size.
        cases[3] = { "stops reading in the middle of a packet", {},
            { "/TESTW-TRUE", "/TESTR-FALSE", "/MIN-46", "/MAX-46" } };
        cases[3].behaviour.stopReadingAfterDataBytes = 300000;
        // As in case 3, but the run reads only, so the server goes quiet while sending.
        cases[4] = { "stops in the middle of a block it sends", {},
            { "/TESTW-FALSE", "/TESTR-TRUE", "/MIN-28", "/MAX-28" } };
        cases[4].behaviour.stopSendingAfterBytes = 400000;

        // Per-program state; `end` is set when the program's finished signal fires and is compared
        // with the moment its server stalled.
        struct Run {
            std::unique_ptr<scripted::Server> server;
            std::unique_ptr<QProcess> process;
            QString home;
            std::chrono::steady_clock::time_point end;
        };
        std::vector<Run> runs(cases.size());
        for (std::size_t i = 0; i < cases.size(); ++i) {
            Run& r = runs[i];
            r.home = m_root.filePath(QStringLiteral("run%1").arg(i));
            QProcessEnvironment env = programrun::freshHome(r.home);
            // Removed so the helper's own 30 s silence limit applies, which the timing and log
            // checks below expect.
            env.remove(QStringLiteral("PELVANE_HELPER_STALL_TIMEOUT_MS"));
            QDir().mkpath(r.home + "/logs");
            writeFile(r.home + "/data/Brenmoor/Pelvane/Kavox_Settings.ini",
                "[General Settings]\nLog=True\nLogFolder=" + r.home.toUtf8()
                    + "/logs\nCheckForUpdate=False\n");
            r.server = std::make_unique<scripted::Server>(cases[i].behaviour);
            r.process = std::make_unique<QProcess>();
            r.process->setProcessEnvironment(env);
            connect(r.process.get(), &QProcess::finished, this,
                [&r] { r.end = std::chrono::steady_clock::now(); });
            r.process->start(QStringLiteral(PELVANE_BINARY),
                QStringList { "/SILENT-TRUE", "/SERVER-127.0.0.1",
                    QStringLiteral("/TCPPORT-%1").arg(r.server->port()), "/PACKETS-2",
                    QStringLiteral("/NOTE-case %1").arg(i) }
                    + cases[i].options);
            QVERIFY(r.process->waitForStarted(10000));
        }
        // If a check returns early, any program still running is killed so that none outlives the
        // test.
        auto stopAll = qScopeGuard([&] {
            for (Run& r : runs) {
                r.process->kill();
                r.process->waitForFinished(5000);
            }
        });
        // Five programs starting at once, thirty seconds of silence, then the end of the test and
        // of the program; far less than this limit even on a busy machine.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(runs.begin(), runs.end(),
                                     [](const Run& r) { return r.process->state() == QProcess::NotRunning; }),
            280000);

        for (std::size_t i = 0; i < cases.size(); ++i) {
            Run& r = runs[i];
            const QByteArray errors = r.process->readAllStandardError();
            const QByteArray name = cases[i].name;
            // A default time point means the server never reached its stall, so the measured
            // interval would be meaningless.
            QVERIFY2(r.server->stalledAt() != std::chrono::steady_clock::time_point(), name);
            const double seconds = std::chrono::duration<double>(r.end - r.server->stalledAt()).count();
            qInfo("%s: %.1f s from the stall to the end of the run", name.constData(), seconds);
            // The expected gap is the 30 s silence limit. The lower bound allows 2 s for timing
            // differences between the server and the finished signal. The upper bound leaves room
            // for a busy machine.
            QVERIFY2(seconds >= 28 && seconds < 100, qPrintable(name + ": " + QByteArray::number(seconds)));
            QCOMPARE(r.process->exitStatus(), QProcess::NormalExit);
            QVERIFY2(r.process->exitCode() == 1, errors.constData());
            // The error number in the message is the system's ETIMEDOUT value, not a fixed
            // constant.
            const QByteArray lost = "failed (error " + QByteArray::number(ETIMEDOUT)
                + "): Server Error - Lost connection with server";
            QVERIFY2(errors.contains("Pelvane ends with exit code 1: ") && errors.contains(lost),
                errors.constData());
            const QByteArray debug = programrun::readFile(r.home + "/data/Brenmoor/Pelvane/Kavox_Debug.txt");
            const QByteArray reason
                = "Test helper - Kavo Server at 127.0.0.1 port " + QByteArray::number(r.server->port()) + ' ';
            // The debug line is matched in two pieces because the text between the port and "for
            // 30 s" is not checked.
            QVERIFY2(debug.contains(reason) && debug.contains(" for 30 s; the connection is given up"),
                debug.constData());
            const QStringList rows = QString::fromUtf8(programrun::readFile(r.home + "/logs/Kavox_Log.csv"))
                                         .split('\n', Qt::SkipEmptyParts);
            // Exactly two non-empty rows are expected, the second ending with the failure text and
            // this run's own note.
            QVERIFY2(rows.size() == 2
                    && rows[1].endsWith(
                        QStringLiteral("\"Server Error - Lost connection with server\",\"case %1\"").arg(i)),
                qPrintable(rows.join('\n')));
        }
    }
};

int main(int argc, char** argv)
{
    // A network namespace of its own when it can: loopback only, no interface to choose.
    if (geteuid() == 0 && unshare(CLONE_NEWNET) == 0) {
        [[maybe_unused]] const int rc = std::system("ip link set lo up");
    }
    QCoreApplication app(argc, argv);
    TstServerStallRun t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_server_stall_run.moc"
