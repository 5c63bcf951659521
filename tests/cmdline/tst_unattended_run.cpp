// The real Pelvane program started as a scheduled job would start it: no display, options on the
// command line, the real test helper (and Kavo_Server for a server test). Runs in its own network
// namespace when it can, so that the server test goes over loopback with no interface to choose.
#include "ProgramRun.h"
#include "update/VersionServer.h"

#include <QtTest>

#include <memory>
#include <vector>

#include <csignal>
#include <cstdlib>
#include <sched.h>
#include <unistd.h>

namespace {

bool g_ownNamespace = false;
const int kRunLimitMs = 60000;

using programrun::Outcome;
using programrun::readFile;

using testfiles::writeFile;

// The process id of a child of parent whose command name is name, or 0.
qint64 childNamed(qint64 parent, const QByteArray& name)
{
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QByteArray stat = readFile("/proc/" + entry + "/stat");
        const qsizetype open = stat.indexOf('('), close = stat.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
        if (stat.mid(open + 1, close - open - 1) == name && rest.size() > 1 && rest[1].toLongLong() == parent)
            return pid;
    }
    return 0;
}

} // namespace

class TstUnattendedRun : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    int m_runs = 0;
    QString m_home; // the home folder of the last run

    // A fresh home for one run; returns the environment that points the program at it.
    QProcessEnvironment freshHome()
    {
        m_home = m_root.filePath(QStringLiteral("run%1").arg(++m_runs));
        return programrun::freshHome(m_home);
    }

    QString settingsFile() const { return m_home + "/data/Brenmoor/Pelvane/Kavox_Settings.ini"; }
    QString debugFile() const { return m_home + "/data/Brenmoor/Pelvane/Kavox_Debug.txt"; }
    // Channel folders of tests left in the run's socket folder.
    QStringList channelFolders() const
    {
        return QDir(m_home + "/runtime").entryList({ "pelvane-test-*" }, QDir::AllEntries | QDir::System);
    }

    // The settings of the run: results logged to the given folder, no update check.
    void storeSettings(const QString& logFolder, bool deleteFile = true)
    {
        writeFile(settingsFile(),
            "[General Settings]\nLog=True\nLogFolder=" + logFolder.toUtf8()
                + "\nCheckForUpdate=False\nDeleteFile=" + (deleteFile ? "True" : "False") + "\n");
    }

    // Points the run's update check at host, trusting the authorities in caFile.
    void writeUpdateSource(const QString& host, const QString& caFile)
    {
        writeFile(m_home + "/config/Brenmoor/Pelvane/Kavox_Update.ini",
            ("Host=" + host + "\nCAFile=" + caFile + "\n").toUtf8());
    }

    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

    // Runs the program until it ends by itself, or kills it after the limit.
    Outcome run(const QStringList& args, const QProcessEnvironment& env)
    {
        return programrun::run(QStringLiteral(PELVANE_BINARY), args, env, kRunLimitMs);
    }

private slots:
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void silentFolderTestEndsByItself()
    {
        const QProcessEnvironment env = freshHome();
        const QString target = m_home + "/target";
        const QString logs = m_home + "/logs";
        QDir().mkpath(target);
        QDir().mkpath(logs);
        storeSettings(logs);
        const QByteArray settingsBefore = readFile(settingsFile());

        const Outcome o = run(
            { "/SILENT-TRUE", "/FOLDER-" + target, "/PACKETS-3", "/NOTE-nightly run", "/SMTP3-t0pS3cret" },
            env);
        QVERIFY2(o.ended, "the silent run did not end by itself");
        QCOMPARE(o.status, QProcess::NormalExit);
        QVERIFY2(o.code == 0, o.errors.constData());
        QVERIFY(QDir(target).entryList(QDir::Files).isEmpty()); // the test file was made and removed
        QCOMPARE(readFile(settingsFile()), settingsBefore); // a silent run saves nothing

        // Logging is on in the settings: the log gets its header and this test's row.
        const QStringList rows
            = QString::fromUtf8(readFile(logs + "/Kavox_Log.csv")).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[1].contains('"' + target + '"'));
        QVERIFY(rows[1].endsWith(QLatin1String("\"Finished...\",\"nightly run\"")));

        // The e-mail password given on the command line shows nowhere.
        const QByteArray debug = readFile(m_home + "/data/Brenmoor/Pelvane/Kavox_Debug.txt");
        QVERIFY(debug.contains("SMTP3-********"));
        QVERIFY(!debug.contains("t0pS3cret"));
        QVERIFY(!o.errors.contains("t0pS3cret"));
    }

    // Results and log options on the command line: binary figures in the log the command line chose.
    void silentRunInBinaryUnits()
    {
        const QProcessEnvironment env = freshHome();
        const QString target = m_home + "/target";
        const QString stored = m_home + "/stored-logs";
        const QString logs = m_home + "/cmd-logs";
        QDir().mkpath(target);
        QDir().mkpath(stored);
        QDir().mkpath(logs);
        storeSettings(stored);
        const Outcome o = run({ "/SILENT-TRUE", "/FOLDER-" + target, "/PACKETS-2", "/BIN-True", "/LOG-ALL",
                                  "/LOGLOC-" + logs, "/THPUT-MAX", "/CALCAS-2" },
            env);
        QVERIFY2(o.ended, "the silent run did not end by itself");
        QVERIFY2(o.code == 0, o.errors.constData());
        QVERIFY(!QFile::exists(stored + "/Kavox_Log.csv"));
        const QStringList rows
            = QString::fromUtf8(readFile(logs + "/Kavox_Log.csv")).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 4); // the header, then average, maximum and minimum
        for (int i = 1; i < 4; ++i) {
            QVERIFY2(rows[i].contains("\"1 MiB\",\"1 MiB\""), qPrintable(rows[i]));
            QVERIFY2(rows[i].contains("\"Kibps\""), qPrintable(rows[i]));
        }
    }

    void silentRunThatCannotTestEndsWithAnError_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        const QString missing = m_root.filePath("no such folder");
        QTest::newRow("folder missing") << QStringList { "/SILENT", "/FOLDER-" + missing, "/PACKETS-2" } << 1
                                        << "failed (error 1): Error accessing the test folder";
        QTest::newRow("no location") << QStringList { "/silent-true", "/FOLDER-" } << 2
                                     << "No test location was given";
        QTest::newRow("packets below one") << QStringList { "/SILENT", "/FOLDER-" + m_root.path(),
            "/PACKETS-0.5" } << 2 << "Number of packets must be between 1 and 1000";
        QTest::newRow("location with a bar") << QStringList { "/SILENT", "/FOLDER-" + m_root.path() + "/a|b",
            "/PACKETS-2" } << 2 << "may not contain \"|\"";
    }
    void silentRunThatCannotTestEndsWithAnError()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, reason);
        const QProcessEnvironment env = freshHome();
        const Outcome o = run(args, env);
        QVERIFY2(o.ended, "the silent run did not end by itself");
        QCOMPARE(o.status, QProcess::NormalExit);
        QCOMPARE(o.code, code);
        QVERIFY(!o.errors.contains("display"));
        // Why, on standard error and in the debug log.
        const QString said = QStringLiteral("Pelvane ends with exit code %1: ").arg(code);
        const QString errors = QString::fromUtf8(o.errors);
        QVERIFY2(errors.contains(said) && errors.contains(reason), o.errors.constData());
        const QString debug = QString::fromUtf8(readFile(debugFile()));
        QVERIFY2(debug.contains(said) && debug.contains(reason), qPrintable(debug));
        QCOMPARE(channelFolders(), QStringList());
    }

    // A series whose first test fails (its folder is not there yet) and whose second finishes (the
    // folder has been made meanwhile): a finished test does not undo the failure before it.
    void seriesKeepsAnEarlierFailure()
    {
        const QProcessEnvironment env = freshHome();
        const QString logs = m_home + "/logs";
        QDir().mkpath(logs);
        storeSettings(logs);
        const QString folder = m_home + "/made later";
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PELVANE_BINARY),
            { "/SILENT-TRUE", "/FOLDER-" + folder, "/PACKETS-2", "/MULT-2-1" });
        QVERIFY(p.waitForStarted(10000));
        const auto cleanUp = qScopeGuard([&] {
            p.kill();
            p.waitForFinished(5000);
        });
        // The first test's row is logged (under a header); the next test starts a second later.
        QTRY_VERIFY_WITH_TIMEOUT(
            readFile(logs + "/Kavox_Log.csv").count('\n') >= 2 || p.state() != QProcess::Running,
            kRunLimitMs);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(p.waitForFinished(kRunLimitMs));
        const QByteArray errors = p.readAllStandardError();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 1, errors.constData());
        const QStringList rows
            = QString::fromUtf8(readFile(logs + "/Kavox_Log.csv")).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 3);
        QVERIFY2(rows.last().contains("Finished..."), qPrintable(rows.last()));
        const QByteArray said = "Pelvane ends with exit code 1: The test of \"" + folder.toUtf8()
            + "\" failed (error 1): Error accessing the test folder";
        QVERIFY2(errors.contains(said), errors.constData());
    }

    // One user, one home, six scheduled runs in the same moment: each has its own channels.
    void sixSilentRunsAtOnce()
    {
        const QProcessEnvironment env = freshHome();
        const QString logs = m_home + "/logs";
        QDir().mkpath(logs);
        storeSettings(logs);
        const int kRuns = 6;
        std::vector<std::unique_ptr<QProcess>> runs;
        for (int i = 0; i < kRuns; ++i) {
            const QString target = m_home + QStringLiteral("/target%1").arg(i);
            QDir().mkpath(target);
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->start(QStringLiteral(PELVANE_BINARY),
                { "/SILENT-TRUE", "/FOLDER-" + target, "/PACKETS-3", QStringLiteral("/NOTE-run %1").arg(i) });
            runs.push_back(std::move(p));
        }
        for (int i = 0; i < kRuns; ++i) {
            QProcess& p = *runs[size_t(i)];
            QVERIFY(p.waitForFinished(kRunLimitMs));
            const QByteArray errors = p.readAllStandardError();
            QCOMPARE(p.exitStatus(), QProcess::NormalExit);
            QVERIFY2(p.exitCode() == 0, errors.constData());
            QVERIFY(QDir(m_home + QStringLiteral("/target%1").arg(i)).entryList(QDir::Files).isEmpty());
        }
        const QString log = QString::fromUtf8(readFile(logs + "/Kavox_Log.csv"));
        for (int i = 0; i < kRuns; ++i) {
            const QStringList rows
                = log.split('\n').filter(QStringLiteral("\"Finished...\",\"run %1\"").arg(i));
            QVERIFY2(rows.size() == 1, qPrintable(log));
            QVERIFY(rows[0].contains(QStringLiteral("/target%1\"").arg(i)));
        }
        QCOMPARE(channelFolders(), QStringList());
    }

    // The run is stopped in the middle of a 1000-packet folder test: no test file is left, the run
    // ends with 1 and says why.
    void stoppedMidTest_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("SIGTERM to Pelvane") << "SIGTERM"
                                            << "Stopped by SIGTERM during a test";
        QTest::newRow("SIGINT to Pelvane") << "SIGINT"
                                           << "Stopped by SIGINT during a test";
        // Asked again while the test winds down (its helper hangs): the run ends at once, for the
        // first signal's reason.
        QTest::newRow("SIGTERM, then SIGINT") << "SIGTERM, SIGINT"
                                              << "Stopped by SIGTERM during a test";
        QTest::newRow("helper killed") << "kill helper"
                                       << "The test helper ended before the test finished";
    }
    void stoppedMidTest()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        const QProcessEnvironment env = freshHome();
        const QString target = m_home + "/target";
        QDir().mkpath(target);
        storeSettings(m_home + "/logs");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PELVANE_BINARY), { "/SILENT-TRUE", "/FOLDER-" + target, "/PACKETS-1000" });
        QVERIFY(p.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(target).entryList({ "Kavo_*.dat" }, QDir::Files).isEmpty(), 30000);
        QCOMPARE(p.state(), QProcess::Running);
        const qint64 helper = childNamed(p.processId(), "Kavo_Helper1");
        QVERIFY(helper > 0);
        const bool twice = how == "SIGTERM, SIGINT";
        const auto noHungHelper = qScopeGuard([&] {
            if (twice && childNamed(p.processId(), "Kavo_Helper1") == helper)
                ::kill(pid_t(helper), SIGKILL);
        });
        if (twice)
            QCOMPARE(::kill(pid_t(helper), SIGSTOP), 0);
        if (how == "kill helper")
            QCOMPARE(::kill(pid_t(helper), SIGKILL), 0);
        else
            QCOMPARE(::kill(pid_t(p.processId()), how == "SIGINT" ? SIGINT : SIGTERM), 0);
        if (twice) {
            QTRY_VERIFY_WITH_TIMEOUT(readFile(debugFile()).contains("\tStopped by SIGTERM during a test\n")
                    || p.state() != QProcess::Running,
                30000);
            QCOMPARE(p.state(), QProcess::Running);
            QCOMPARE(::kill(pid_t(p.processId()), SIGINT), 0);
        }
        QVERIFY2(p.waitForFinished(30000), "the run did not end");
        const QByteArray errors = p.readAllStandardError();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 1, errors.constData());
        QVERIFY2(errors.contains("Pelvane ends with exit code 1: ") && errors.contains(reason.toUtf8()),
            errors.constData());
        QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        QCOMPARE(channelFolders(), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(::kill(pid_t(helper), 0) != 0, 10000); // and the helper is gone
    }

    // A TAB inside an argument is part of its value: the folder named with it is the one tested,
    // and nothing after a TAB inside the password is read as an option of its own or shown.
    void tabInsideArguments()
    {
        const QProcessEnvironment env = freshHome();
        const QString target = m_home + "/t\tb";
        const QString logs = m_home + "/logs";
        QDir().mkpath(target);
        QDir().mkpath(logs);
        storeSettings(logs);
        const Outcome o = run({ "/SILENT-TRUE", "/FOLDER-" + target, "/PACKETS-2", "/NOTE-plain",
                                  "/SMTP3-SECRETA\tNOTE-SECRETB" },
            env);
        QVERIFY2(o.ended, "the silent run did not end by itself");
        QVERIFY2(o.code == 0, o.errors.constData());
        QVERIFY(!QFileInfo::exists(m_home + "/t"));
        const QByteArray log = readFile(logs + "/Kavox_Log.csv");
        const QStringList rows = QString::fromUtf8(log).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 2);
        // The log keeps no TAB in a field: it shows as a blank.
        QVERIFY2(rows[1].contains('"' + m_home + "/t b\""), qPrintable(rows[1]));
        QVERIFY2(rows[1].endsWith(QLatin1String("\"Finished...\",\"plain\"")), qPrintable(rows[1]));
        const QByteArray debug = readFile(debugFile());
        QVERIFY(debug.contains("SMTP3-********"));
        for (const QByteArray& where : { debug, o.errors, log })
            QVERIFY2(!where.contains("SECRET"), where.constData());
    }

    // A location given on the command line is tested whatever its place among the options: the
    // interface's record, loaded when "MAC" chooses it, does not wipe a location given before it.
    void locationWhateverItsPlace_data()
    {
        QTest::addColumn<bool>("interfaceFirst");
        QTest::newRow("folder, then interface") << false;
        QTest::newRow("interface, then folder") << true;
    }
    void locationWhateverItsPlace()
    {
        QFETCH(bool, interfaceFirst);
        if (!g_ownNamespace)
            QSKIP("needs root to add an interface in a network namespace of its own");
        const QString mac = QStringLiteral("02:00:00:00:51:01");
        QVERIFY(std::system("ip link add pvloc0 address 02:00:00:00:51:01 type veth peer name pvloc1 address "
                            "02:00:00:00:51:02")
            == 0);
        const auto removeLink
            = qScopeGuard([] { [[maybe_unused]] const int rc = std::system("ip link del pvloc0"); });
        const QProcessEnvironment env = freshHome();
        const QString target = m_home + "/target";
        const QString logs = m_home + "/logs";
        QDir().mkpath(target);
        QDir().mkpath(logs);
        storeSettings(logs);
        const QString folder = "/FOLDER-" + target;
        const QString nic = "/MAC-" + mac;
        const Outcome o = run(
            { "/SILENT-TRUE", interfaceFirst ? nic : folder, interfaceFirst ? folder : nic, "/PACKETS-2" },
            env);
        QVERIFY2(o.ended, "the silent run did not end by itself");
        QVERIFY2(o.code == 0, o.errors.constData());
        const QStringList rows
            = QString::fromUtf8(readFile(logs + "/Kavox_Log.csv")).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), 2);
        QVERIFY2(rows[1].contains('"' + target + '"'), qPrintable(rows[1]));
        QVERIFY2(rows[1].contains('"' + mac + '"'), qPrintable(rows[1]));
    }

    // The update check of a silent run counts for the day: the date, and nothing else, is stored.
    void updateCheckOncePerDay()
    {
        VersionServer server;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        server.setReply(200, QStringLiteral("040500300")); // newer: a silent run only logs it
        const QProcessEnvironment env = freshHome();
        writeUpdateSource(server.host(), server.caFile());
        const QByteArray settings
            = "[Software Information]\r\nVersion=4.4.0\r\nLastCheckedForUpdate=2000-01-01\r\n"
              "[General Settings]\nLog=False\nCheckForUpdate=True\nDeleteFile=True\n";
        writeFile(settingsFile(), settings);
        const QString target = m_home + "/target";
        QDir().mkpath(target);
        const QStringList args { "/SILENT-TRUE", "/FOLDER-" + target, "/PACKETS-2" };

        const QString dayBefore = today();
        Outcome o = run(args, env);
        QVERIFY2(o.ended, "the silent run did not end by itself");
        QVERIFY2(o.code == 0, o.errors.constData());
        QCOMPARE(server.requests(), QStringList { "/versions/Pelvane.ver" });
        QVERIFY(readFile(debugFile()).contains("Update check: a newer version is available: 4.5.0"));
        const QByteArray stored = readFile(settingsFile());
        const QString day = QString::fromUtf8(stored).section("LastCheckedForUpdate=", 1).left(10);
        QVERIFY2(day == dayBefore || day == today(), stored.constData());
        QCOMPARE(stored, QByteArray(settings).replace("2000-01-01", day.toUtf8()));

        // The next run the same day asks nothing and changes nothing.
        o = run(args, env);
        QVERIFY2(o.ended, "the silent run did not end by itself");
        QVERIFY2(o.code == 0, o.errors.constData());
        if (today() != day)
            QSKIP("the day turned between the two runs");
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(readFile(settingsFile()), stored);
    }

    // The update host's certificate names another host in its alternative names and this one only
    // in its common name: the check is refused before the request goes out, as the e-mail path
    // refuses such a certificate.
    void updateCertificateNamingAnotherHost()
    {
        VersionServer server;
        QString error;
        QVERIFY2(server.start(&error, true), qPrintable(error));
        server.setReply(200, QStringLiteral("040500300"));
        const QProcessEnvironment env = freshHome();
        writeUpdateSource(server.host(), server.caFile());
        writeFile(settingsFile(), "[General Settings]\nLog=False\nCheckForUpdate=True\n");
        const QString target = m_home + "/target";
        QDir().mkpath(target);
        const Outcome o = run({ "/SILENT-TRUE", "/FOLDER-" + target, "/PACKETS-2" }, env);
        QVERIFY2(o.ended, "the silent run did not end by itself");
        QVERIFY2(o.code == 0, o.errors.constData());
        QCOMPARE(server.requests(), QStringList());
        const QByteArray debug = readFile(debugFile());
        QVERIFY2(debug.contains("Update check failed: the site's certificate does not name 127.0.0.1"),
            debug.constData());
    }

    void automaticStartRunsTheTest()
    {
        // The window is shown (offscreen here) and the test starts by itself; the run goes on after it.
        QProcessEnvironment env = freshHome();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        const QString target = m_home + "/target";
        QDir().mkpath(target);
        storeSettings(m_home, false); // keep the test file, so the test shows
        // With no interface at all the window would first wait for the no-network message to be closed.
        const bool dummy
            = g_ownNamespace && std::system("ip link add pvdummy0 type veth peer name pvdummy1") == 0;
        QProcess p;
        const auto stop = qScopeGuard([&] {
            p.kill();
            p.waitForFinished(5000);
            if (dummy)
                QVERIFY(std::system("ip link del pvdummy0") == 0);
        });
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PELVANE_BINARY), { "/SILENT-FALSE", "/FOLDER-" + target, "/PACKETS-2" });
        QVERIFY(p.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(target).entryList({ "Kavo_*.dat" }, QDir::Files).isEmpty(), 30000);
        // Its row logged (under a header), the test has ended; the program does not end after it.
        QTRY_VERIFY_WITH_TIMEOUT(readFile(m_home + "/Kavox_Log.csv").count('\n') >= 2, kRunLimitMs);
        QTest::qWait(300);
        QCOMPARE(p.state(), QProcess::Running); // not silent: the program stays open
    }

    void silentServerTestOnLoopback()
    {
        if (!g_ownNamespace)
            QSKIP("needs root to run in a network namespace of its own");
        QProcess server;
        server.start(
            QStringLiteral(PELVANE_BUNDLE_DIR "/Kavo_Server"), { "--bind", "127.0.0.1", "--port", "0" });
        QVERIFY(server.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 10000);
        const QByteArray listening = server.readLine().trimmed();
        const QString port = QString::fromUtf8(listening.mid(listening.lastIndexOf(':') + 1));
        QVERIFY2(port.toInt() > 0, listening.constData());

        const QProcessEnvironment env = freshHome();
        const Outcome o
            = run({ "/SILENT-TRUE", "/SERVER-127.0.0.1", "/TCPPORT-" + port, "/PACKETS-3", "/MIN-20" }, env);
        QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 10000);
        const QByteArray report = server.readAll();
        server.kill();
        server.waitForFinished(5000);
        QVERIFY2(o.ended, "the silent run did not end by itself");
        QCOMPARE(o.status, QProcess::NormalExit);
        QVERIFY2(o.code == 0, o.errors.constData());
        QVERIFY2(report.contains("test finished, 3 packets"), report.constData());
    }
};

int main(int argc, char** argv)
{
    // A network namespace of our own: loopback only, so the test can pick no real interface.
    if (geteuid() == 0 && unshare(CLONE_NEWNET) == 0)
        g_ownNamespace = std::system("ip link set lo up") == 0;
    QCoreApplication app(argc, argv);
    TstUnattendedRun t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_unattended_run.moc"
