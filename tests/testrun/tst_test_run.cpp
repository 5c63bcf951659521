// Start Test from the window: real tests with the real helper (folder and server), the checks
// before a start, cancel, and the dialogue with a scripted helper that misbehaves.
#include "TestRunFixture.h"
#include "app/Globals.h"
#include "mainwindow/Window_Main.h"
#include "protocol/SocketFolder.h"
#include "results/ResultsController.h"
#include "testrun/HelperChannel.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"
#include "widgets/Timer.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace Globals;

namespace {
// Returns the permission bits of the path, the low nine bits of its mode (0700 for a folder only
// its owner may use), or -1 when lstat fails; lstat reports a symbolic link with its own mode, not
// its target's.
int modeOf(const QString& path)
{
    struct stat st { };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Lists every entry named pelvane-test-* in the socket folder, hidden and system entries included,
// so a test can check that no channel folder is left; if protocol::socketFolder fails, the
// one-item list it returns can never equal an empty list, so such a check fails.
QStringList testFolders()
{
    QString base;
    if (!protocol::socketFolder(&base))
        return { QStringLiteral("no socket folder") };
    return QDir(base).entryList({ "pelvane-test-*" }, QDir::AllEntries | QDir::System | QDir::Hidden);
}
} // namespace

// Drives Start Test through the window's TestRun: full runs with the real helper against a folder
// and a server, the refusals before a start, Cancel, and fake helpers that split, stall, die or
// send nonsense. The slots share one window, so init and cleanup put back every flag, timeout and
// helper folder a row may change, and cleanup waits until no test is under way. Exits go to
// TestRun::exitSeam, so a silent run records its code in exits instead of ending the process.
class TstTestRun : public QObject {
    Q_OBJECT

    Window_Main* w = nullptr;
    // Filled through the window opened by fixture::openWindow; the tests read it as the messages
    // shown to the user and expect it empty when nothing was refused.
    QStringList messages;
    // Codes passed to TestRun::exitSeam: the silent runs expect {0} after a finished test and {1}
    // after a stopped one.
    QList<int> exits;
    // Holds the target folders, fake helpers and their logs for every test; it is removed with the
    // object.
    QTemporaryDir work;

    // Reads Kavox_Debug.txt from prefsFolder whole; if it cannot be opened the result is empty, so
    // any contains() check on it fails.
    QString debugLog() const
    {
        QFile f(QDir(prefsFolder).filePath("Kavox_Debug.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        // Each exit code is only appended to exits, so a silent run's exit leaves the test binary
        // running.
        TestRun::exitSeam = [this](int code) { exits << code; };
        w = fixture::openWindow(messages);
        QVERIFY(!prefsFolder.isEmpty());
        // The start-up action has run (with no options) before any test sets the silent flag.
        QTRY_VERIFY(!w->TimerMain->isEnabled());
        // The real Kavo_Helper1 is taken from the bundle's Helpers folder; missingHelper shows the
        // helper is looked for as folder + "/Kavo_Helper1".
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
    }

    void cleanupTestCase() { delete w; }

    // Puts back what a previous row may have changed: messages, exits, the run's outcome, the real
    // helper folder, and the three timeouts that stuckHelperIsStopped cuts to 1500 ms and
    // helperThatFails' "never" row cuts to 2000 ms.
    void init()
    {
        messages.clear();
        exits.clear();
        TestRun::resetOutcome();
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
        TestRun::connectTimeoutMs = 15000;
        TestRun::helperStopMs = 5000;
        TestRun::helperEndAfterErrorMs = 30000;
    }

    // Clears the silent flag and turns file deletion back on, then waits up to 20 s until no test
    // is under way, so the next test never starts over a running one.
    void cleanup()
    {
        gSilent = false;
        gDeleteFile = true;
        QTRY_VERIFY_WITH_TIMEOUT(!w->testRun().testUnderWay(), 20000);
    }

    void folderTestWithTheRealHelper()
    {
        const QString folder = work.filePath("target");
        QDir().mkpath(folder);
        fixture::setFolderTest(*w, folder, 3);
        // These checks run straight after the call, before any event is handled: the button
        // already reads Cancel and the helper process is already started.
        w->testRun().PushButton_Start_Action();
        QCOMPARE(w->PushButton_Start->text(), QStringLiteral("Cancel"));
        QVERIFY(w->testRun().shKavo_Helper && w->testRun().shKavo_Helper->state() != QProcess::NotRunning);
        QVERIFY(!w->ProgressBar_Write->isHidden());

        // The channels live in a fresh private folder of this test, which the helper is given.
        const QString channels = w->testRun().session().channelFolder;
        // The channel folder must sit directly in the socket folder, be named pelvane-test-*, be
        // open to its owner only, and be the value the helper gets in PELVANE_CHANNEL_DIR.
        QString base;
        QVERIFY(protocol::socketFolder(&base));
        QCOMPARE(QFileInfo(channels).path(), base);
        QVERIFY(QFileInfo(channels).fileName().startsWith("pelvane-test-"));
        QCOMPARE(modeOf(channels), 0700);
        QCOMPARE(w->testRun().shKavo_Helper->processEnvironment().value("PELVANE_CHANNEL_DIR"), channels);
        QCOMPARE(w->testRun().Kavo_Helper_CommandChannel1->path(), channels + "/com.brenmoor.Kavo_Helperc");
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 30000);
        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Finished..."));
        const core::TestResults& results = w->testRun().testResults();
        const QList<quint64>&wPS = results.wPS, &rPS = results.rPS;
        const QList<double>&wTPP = results.wTPP, &rTPP = results.rTPP;
        // The lists hold one item more than the packet count: with 3 packets there are 4 items,
        // and only items 1 to 3 are checked; item 0 is not.
        QCOMPARE(wPS.size(), 4);
        QCOMPARE(rPS.size(), 4);
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(wPS[i], quint64(1000000));
            QCOMPARE(rPS[i], quint64(1000000));
            QVERIFY(wTPP[i] > 0);
            QVERIFY(rTPP[i] > 0);
        }
        QCOMPARE(w->ProgressBar_Write->value(), 100);
        QCOMPARE(w->ProgressBar_Read->value(), 100);
        QVERIFY(w->ProgressBar_Write->isHidden());
        QVERIFY(w->PushButton_Save->isEnabled());
        QVERIFY(!w->Label_WriteSpeed->text().isEmpty());
        QVERIFY(w->testRun().session().gTimer > 0 && w->testRun().session().gTimer < 30);
        // Polled rather than checked once, since the test file may be removed only after the
        // window is idle.
        QTRY_VERIFY(QDir(folder).entryList(QDir::Files).isEmpty()); // test file deleted
        QVERIFY(messages.isEmpty());
        // The channel folder, and any other pelvane-test-* folder, must be gone once the test has
        // ended.
        QVERIFY(!QFileInfo::exists(channels));
        QCOMPARE(testFolders(), QStringList());
        // The helper quits after "999".
        QTRY_VERIFY_WITH_TIMEOUT(
            !w->testRun().shKavo_Helper || w->testRun().shKavo_Helper->state() == QProcess::NotRunning, 5000);
    }

    // A runtime folder of 100 bytes leaves no room for the channel sockets' names within a local
    // socket address: the status and the debug log say so and name the folder.
    void runtimeFolderPathTooLong()
    {
        // Pads the name with 'r' to exactly 100 bytes: if work.filePath("runtime-") encodes to 40
        // bytes, 60 are added; the check above keeps that count positive.
        QString runtime = work.filePath("runtime-");
        QVERIFY(QFile::encodeName(runtime).size() < 100);
        runtime += QString(100 - QFile::encodeName(runtime).size(), QLatin1Char('r'));
        QCOMPARE(QFile::encodeName(runtime).size(), 100);
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(::chmod(QFile::encodeName(runtime).constData(), 0700) == 0);
        // The scope guard puts the old XDG_RUNTIME_DIR back on every way out of this function, a
        // failed check included, since a failed QVERIFY returns early.
        const QByteArray before = qgetenv("XDG_RUNTIME_DIR");
        const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", before); });
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));

        const QString folder = work.filePath("target-long-runtime");
        QVERIFY(QDir().mkpath(folder));
        fixture::setFolderTest(*w, folder, 1);
        // Started by a mouse click, unlike most tests here; the run must be idle again within 10
        // s.
        QTest::mouseClick(w->PushButton_Start, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 10000);
        const QString status
            = "Error - The folder path is too long for the test helper's channels: " + runtime;
        QCOMPARE(w->Label_Status->text(), status);
        QVERIFY(debugLog().contains("Test ended: " + status));
        QVERIFY(debugLog().contains("the socket folder path " + runtime + " is too long for local sockets"));
        // No helper may be left running and neither folder may hold anything, so the long path is
        // refused before any socket or test file is made.
        QVERIFY(!w->testRun().shKavo_Helper || w->testRun().shKavo_Helper->state() == QProcess::NotRunning);
        QCOMPARE(
            QDir(runtime).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(messages.isEmpty());
    }

    // The Kavo server lives on this function's stack and goes when it returns; two packets are
    // enough to check item 2, a ping above zero and the remote address.
    void serverTestAgainstKavoServer()
    {
        fixture::KavoServer kavo;
        QString why;
        QVERIFY2(kavo.start(&why), qPrintable(why));
        fixture::setServerTest(*w, kavo.port, 2);
        w->testRun().PushButton_Start_Action();
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 30000);
        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Finished..."));
        const core::TestResults& results = w->testRun().testResults();
        QCOMPARE(results.wPS.value(2), quint64(1000000));
        QCOMPARE(results.rPS.value(2), quint64(1000000));
        QVERIFY(results.gPing > 0);
        // Trimmed before comparing, so padding around the address does not matter.
        QCOMPARE(results.gRemoteIP.trimmed(), QStringLiteral("127.0.0.1"));
        // Left unticked so later tests do not start as server tests.
        w->CheckBox_KavoServer->setChecked(false);
    }

    // Each row must be refused with exactly one message: smb, afp and cifs in any letter case,
    // packet counts just outside 1 to 1000, and a "|" in the location.
    void checksBeforeStart_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("packets");
        QTest::addColumn<QString>("message");
        const QString mount = "Please mount the shared folder first, then use the volume name";
        QTest::newRow("smb") << "smb://x" << 3 << mount;
        QTest::newRow("afp") << "Afp:/y" << 3 << mount;
        QTest::newRow("cifs") << "CIFS:z" << 3 << mount;
        QTest::newRow("0 packets") << "/tmp" << 0 << "Number of packets must be between 1 and 1000";
        QTest::newRow("1001 packets") << "/tmp" << 1001 << "Number of packets must be between 1 and 1000";
        QTest::newRow("bar") << "/tmp/a|b" << 3
                             << "The test location, server address, TCP port and network "
                                "interface may not contain \"|\".";
    }
    void checksBeforeStart()
    {
        QFETCH(QString, location);
        QFETCH(int, packets);
        QFETCH(QString, message);
        QString folder;
        QVERIFY(protocol::socketFolder(&folder));
        const QString socket = protocol::channelPath(folder, protocol::Channel::Command);
        // The command socket is removed first, so its absence afterwards shows the refused start
        // opened no channel; the unchanged session id shows no session began.
        QFile::remove(socket);
        const quint64 before = w->testRun().session().id;
        fixture::setFolderTest(*w, location, packets);
        w->testRun().PushButton_Start_Action();
        QCOMPARE(messages, QStringList { message });
        QVERIFY(fixture::idle(*w));
        QCOMPARE(w->testRun().session().id, before);
        QVERIFY(!QFileInfo::exists(socket));
    }

    void cancelDuringALongTest()
    {
        const QString folder = work.filePath("long");
        QDir().mkpath(folder);
        // A thousand packets keep the test running long enough to cancel it while it is under way.
        fixture::setFolderTest(*w, folder, 1000);
        w->testRun().PushButton_Start_Action();
        // A positive time for item 2 in the shown results means the test is past its second packet
        // before Cancel is pressed.
        QTRY_VERIFY_WITH_TIMEOUT(w->results().shown().wTPP.value(2) > 0, 20000);
        // A QPointer becomes null if the QProcess is deleted, so the wait below accepts a deleted
        // helper as well as one that is no longer running.
        QPointer<QProcess> helper = w->testRun().shKavo_Helper;
        QVERIFY(helper);
        w->testRun().PushButton_Start_Action();
        // The window is idle and says Cancelled at once, before the helper has stopped; the helper
        // then gets up to 10 s to stop.
        QVERIFY(fixture::idle(*w));
        QCOMPARE(w->Label_Status->text(), QStringLiteral("Cancelled..."));
        QTRY_VERIFY_WITH_TIMEOUT(!helper || helper->state() == QProcess::NotRunning, 10000);
        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Cancelled..."));
        QTRY_VERIFY(QDir(folder).entryList(QDir::Files).isEmpty());
    }

    void scriptedHelper_data()
    {
        QTest::addColumn<QString>("mode");
        // The fake helper splits its messages across reads: a list in three pieces, the greeting
        // in two, and lists cut inside their last number; each must be read as if it came whole.
        QTest::newRow("list in three pieces") << "split920";
        QTest::newRow("greeting in two pieces") << "split100";
        QTest::newRow("lists cut inside their last number") << "splitlast";
    }
    void scriptedHelper()
    {
        QFETCH(QString, mode);
        const QString log = work.filePath(mode + ".log");
        TestRun::setHelperFolder(fixture::installFakeHelper(work.path(), mode, log));
        const QString folder = work.filePath("fake");
        QDir().mkpath(folder);
        fixture::setFolderTest(*w, folder, 1000);
        w->testRun().PushButton_Start_Action();
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 30000);
        // The fake logs what it receives; once its single quit is logged, each answer is expected
        // exactly once except the acks: params 110, one empty extra, display 110, start 130, four
        // acks all exactly "ack 901", and quit 999.
        QTRY_VERIFY_WITH_TIMEOUT(fixture::readLines(log).filter("quit ").size() == 1, 10000);
        const QStringList lines = fixture::readLines(log);
        QCOMPARE(lines.filter("params 110").size(), 1);
        QCOMPARE(lines.filter("extra ").value(0), QStringLiteral("extra ")); // answered once
        QCOMPARE(lines.filter("display ").value(0), QStringLiteral("display 110"));
        QCOMPARE(lines.filter("start ").value(0), QStringLiteral("start 130"));
        QCOMPARE(lines.filter("ack ").size(), 4);
        QVERIFY(lines.filter("ack ").filter(QRegularExpression("^ack 901$")).size() == 4); // one "901" each
        QCOMPARE(lines.filter("quit ").value(0), QStringLiteral("quit 999"));
        const core::TestResults& results = w->testRun().testResults();
        // A thousand packets give 1001 items; the last one must keep its time 0.25 and 1000000
        // even when its number arrived in two pieces.
        QCOMPARE(results.wTPP.size(), 1001);
        QCOMPARE(results.wTPP[1000], 0.25);
        QCOMPARE(results.wPS[1000], quint64(1000000));
        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Finished..."));
        QVERIFY(lines.filter("results 210").value(0).contains(" Mbps|"));
        // No piece of a split message may have been logged as an unknown message.
        QVERIFY(!debugLog().contains("unknown message"));
    }

    // A helper that does not end its test is stopped, and its test file removed, within a few
    // seconds; in the window and in a silent run alike.
    void stuckHelperIsStopped_data()
    {
        // Columns: the fake helper's mode, whether Cancel is pressed, whether the run is silent,
        // gDeleteFile, the status expected, and whether the test file must remain.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("deleteFile");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("fileLeft");
        const QString noEnd = TestRun::kHelperNoEnd, unreadable = TestRun::kHelperUnreadable;
        const QString stopped = TestRun::kCancelledHelperStopped, ended = TestRun::kHelperEnded;
        // A helper that never sends 200 ends with kHelperNoEnd unless cancelled; one that ignores
        // Cancel ends with kCancelledHelperStopped, its file kept only when gDeleteFile is false;
        // an unknown display code gives kHelperUnreadable, and a helper that dies gives
        // kHelperEnded.
        QTest::newRow("never sends 200") << "no200" << false << false << true << noEnd << false;
        QTest::newRow("never sends 200, silent") << "no200" << false << true << true << noEnd << false;
        QTest::newRow("never sends 200, cancelled") << "no200" << true << false << true << stopped << false;
        QTest::newRow("ignores the cancel") << "stall" << true << false << true << stopped << false;
        QTest::newRow("ignores the cancel, file kept")
            << "stall" << true << false << false << stopped << true;
        QTest::newRow("unknown display code") << "garbage" << false << false << true << unreadable << false;
        QTest::newRow("error code, then no 200, silent")
            << "fail_no200" << false << true << true << "Error - The test file could not be written" << false;
        QTest::newRow("dies mid-test") << "die" << false << false << true << ended << false;
        QTest::newRow("dies mid-test, file kept") << "die" << false << false << false << ended << true;
    }
    void stuckHelperIsStopped()
    {
        QFETCH(QString, mode);
        QFETCH(bool, cancel);
        QFETCH(bool, silent);
        QFETCH(bool, deleteFile);
        QFETCH(QString, status);
        QFETCH(bool, fileLeft);
        // The data tag is part of the log and folder names, so rows sharing a mode, such as the
        // two "stall" rows, never share a log or a folder.
        const QString log = work.filePath(mode + QTest::currentDataTag() + ".log");
        TestRun::setHelperFolder(fixture::installFakeHelper(work.path(), mode, log));
        // Both waits are cut to 1500 ms so each row ends quickly; init puts back 5000 and 30000.
        TestRun::helperStopMs = 1500;
        TestRun::helperEndAfterErrorMs = 1500;
        const QString folder = work.filePath(QStringLiteral("stuck-%1").arg(QTest::currentDataTag()));
        QDir().mkpath(folder);
        fixture::setFolderTest(*w, folder, 3);
        gDeleteFile = deleteFile;
        gSilent = silent;
        w->testRun().PushButton_Start_Action();
        QPointer<QProcess> helper = w->testRun().shKavo_Helper;
        QVERIFY(helper);
        if (cancel) {
            // Once the helper is past its first status (or its last one), Cancel is pressed.
            QTRY_VERIFY_WITH_TIMEOUT(fixture::readLines(log).filter("ack 901").size() >= 1, 20000);
            QTest::qWait(200);
            QVERIFY(!w->testRun().session().completed);
            w->testRun().PushButton_Start_Action();
            QVERIFY(fixture::idle(*w));
        }
        // Timed from after any cancel; a cancelled row must complete within 15 s, well above the
        // 1500 ms stop wait.
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(w->testRun().session().completed, 30000);
        QCOMPARE(w->Label_Status->text(), status);
        QVERIFY(fixture::idle(*w));
        QTRY_VERIFY_WITH_TIMEOUT(!helper || helper->state() == QProcess::NotRunning, 5000);
        if (cancel)
            QVERIFY2(clock.elapsed() < 15000, "the cancel took too long");
        // The fake made the file (as the real helper does) unless it got no further than its results.
        const QString testFile = fixture::readLines(log).filter(QRegularExpression("^file ")).value(0).mid(5);
        QCOMPARE(testFile.isEmpty(), mode == "no200" || mode == "fail_no200");
        QVERIFY(testFile.isEmpty() || testFile.startsWith(folder + "/Kavo_"));
        QCOMPARE(QFileInfo::exists(testFile), fileLeft);
        QVERIFY(!QFileInfo::exists(w->testRun().session().channelFolder));
        if (mode == "garbage")
            QVERIFY(debugLog().contains("unknown message on the display channel: 950junk"));
        // A silent row must have exited exactly once, with code 1.
        if (silent)
            QTRY_COMPARE(exits, QList<int>({ 1 }));
        // A kept test file is removed here, so it cannot be found in a later row.
        if (!testFile.isEmpty())
            QFile::remove(testFile);
    }

    void silentRunWithAListCutInsideItsLastNumber()
    {
        const QString log = work.filePath("silent-splitlast.log");
        TestRun::setHelperFolder(fixture::installFakeHelper(work.path(), "splitlast", log));
        QDir().mkpath(work.filePath("fake"));
        fixture::setFolderTest(*w, work.filePath("fake"), 10);
        gSilent = true;
        w->testRun().PushButton_Start_Action();
        QTRY_COMPARE_WITH_TIMEOUT(exits, QList<int>({ 0 }), 30000);
        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Finished..."));
        QCOMPARE(w->testRun().testResults().wTPP.value(10), 0.25);
        QCOMPARE(w->testRun().testResults().wPS.value(10), quint64(1000000));
    }

    void helperTakesOnlyAPrivateChannelFolder_data()
    {
        // Columns: the PELVANE_CHANNEL_DIR choice, the mode set on the channel folder, and whether
        // the helper must connect.
        QTest::addColumn<QString>("variable"); // "" for the listening folder itself
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("connects");
        // Only an absolute folder open to its owner alone is taken; a folder open to others, a
        // relative path or an empty value is refused.
        QTest::newRow("private folder") << "" << 0700 << true;
        QTest::newRow("open to others") << "" << 0755 << false;
        QTest::newRow("relative path") << "relative" << 0700 << false;
        QTest::newRow("empty") << "empty" << 0700 << false;
    }
    void helperTakesOnlyAPrivateChannelFolder()
    {
        QFETCH(QString, variable);
        QFETCH(int, mode);
        QFETCH(bool, connects);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath("channels");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), mode_t(mode)) == 0);
        // Both channels listen inside the folder before the real helper starts, with its chosen
        // environment and working directory.
        HelperChannel command, display;
        QVERIFY(command.listen(protocol::channelPath(folder, protocol::Channel::Command)));
        QVERIFY(display.listen(protocol::channelPath(folder, protocol::Channel::Display)));

        QProcess helper;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // "relative" gives the folder's relative name, which from the working directory set below
        // names the same folder, so only its being relative differs; "empty" gives an empty value.
        env.insert("PELVANE_CHANNEL_DIR",
            variable == "relative"    ? QStringLiteral("channels")
                : variable == "empty" ? QString()
                                      : folder);
        helper.setProcessEnvironment(env);
        helper.setWorkingDirectory(dir.path());
        helper.start(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers/Kavo_Helper1"), {});
        QVERIFY(helper.waitForStarted(10000));
        // Each channel accepts only the helper's process, whose id is known once it has started.
        command.setExpectedPeer(helper.processId());
        display.setExpectedPeer(helper.processId());
        // The spy is made before any waiting, so a connection at any point after it is counted.
        QSignalSpy commandConnected(&command, &HelperChannel::connected);
        if (connects) {
            QTRY_VERIFY_WITH_TIMEOUT(command.isConnected() && display.isConnected(), 10000);
            helper.kill();
            QVERIFY(helper.waitForFinished(10000));
            return;
        }
        // The helper gives up at once, without touching the sockets.
        QVERIFY(helper.waitForFinished(10000));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QTest::qWait(200);
        QCOMPARE(commandConnected.count(), 0);
    }

    void helperThatFails_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        // A helper that exits before 200 ends with kHelperEnded; one that never connects ends with
        // kHelperNotConnected.
        QTest::newRow("exits before 200") << "exit_early" << TestRun::kHelperEnded;
        QTest::newRow("never connects") << "never" << TestRun::kHelperNotConnected;
    }
    void helperThatFails()
    {
        QFETCH(QString, mode);
        QFETCH(QString, status);
        TestRun::setHelperFolder(fixture::installFakeHelper(work.path(), mode, work.filePath(mode + ".log")));
        // The connect wait is cut to 2000 ms, so the "never" row fails quickly.
        if (mode == "never")
            TestRun::connectTimeoutMs = 2000;
        fixture::setFolderTest(*w, work.path(), 3);
        w->testRun().PushButton_Start_Action();
        QVERIFY(!fixture::idle(*w));
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 120000); // a loaded machine starts python slowly
        QCOMPARE(w->Label_Status->text(), status);
        // A failed test leaves nothing to save.
        QVERIFY(!w->PushButton_Save->isEnabled());
    }

    void cacheChoices_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("cacheWrite");
        QTest::addColumn<bool>("cacheRead");
        // Maps the Cache dropdown's five choices to the two flags: 0 and 1 set neither, 2 write
        // only, 3 read only, 4 both.
        QTest::newRow("default, local folder") << 0 << false << false;
        QTest::newRow("no cache") << 1 << false << false;
        QTest::newRow("write cache only") << 2 << true << false;
        QTest::newRow("read cache only") << 3 << false << true;
        QTest::newRow("both") << 4 << true << true;
    }
    void cacheChoices()
    {
        QFETCH(int, choice);
        QFETCH(bool, cacheWrite);
        QFETCH(bool, cacheRead);
        QCOMPARE(w->Vq_Dropdown_Cache->Count(), 5);
        w->Vq_Dropdown_Cache->setSelected(choice);
        // Both flags start opposite to what is expected, so each comparison shows that Start wrote
        // them.
        gCacheWrite = !cacheWrite;
        gCacheRead = !cacheRead;
        // The flags are set before the helper is looked for.
        TestRun::setHelperFolder(work.filePath("nowhere"));
        fixture::setFolderTest(*w, work.path(), 3);
        // With no helper in "nowhere" the start stops there, so the flags are checked and the
        // window is idle again without a test.
        w->testRun().PushButton_Start_Action();
        QCOMPARE(gCacheWrite, cacheWrite);
        QCOMPARE(gCacheRead, cacheRead);
        QVERIFY(fixture::idle(*w));
        // Set back to the first choice for the tests that follow.
        w->Vq_Dropdown_Cache->setSelected(0);
    }

    void missingHelper()
    {
        TestRun::setHelperFolder(work.filePath("nowhere"));
        fixture::setFolderTest(*w, work.path(), 3);
        w->testRun().PushButton_Start_Action();
        // The one message starts with "Can't find Helper App - " and names the full path searched;
        // the status is kHelperNotStarted, no helper process is kept and no channel folder is
        // left.
        QCOMPARE(messages.size(), 1);
        const QString path = work.filePath("nowhere") + "/Kavo_Helper1";
        QVERIFY(messages[0].startsWith("Can't find Helper App - "));
        QVERIFY(messages[0].contains(", " + path + "\n\nPlease send a screen capture of this error to "));
        QVERIFY(fixture::idle(*w));
        QCOMPARE(testFolders(), QStringList()); // the channel folder went with the test
        QCOMPARE(w->Label_Status->text(), QString::fromLatin1(TestRun::kHelperNotStarted));
        QVERIFY(!w->testRun().shKavo_Helper);
    }
};

// QTEST_MAIN makes the application object and runs every private slot of TstTestRun in turn.
QTEST_MAIN(TstTestRun)
#include "tst_test_run.moc"
