// Repeated tests and silent runs: the delay scale, the series window's texts and its stop button,
// counted and until-stopped series with the real helper, and how silent runs end with their code.
#include "TestRunFixture.h"
#include "app/Globals.h"
#include "core/ProgramStop.h"
#include "mainwindow/Window_Main.h"
#include "multipletests/MultipleTestsController.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"
#include "widgets/BevelButton.h"
#include "widgets/PagePanel.h"
#include "widgets/Timer.h"
#include "widgets/Vq_Dropdown.h"
#include "windows/Window_MultipleTests.h"
#include "windows/WindowsController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace Globals;

// Drives the live main window through series of tests, run by Timer_MultipleTests and shown in
// Window_MultipleTests, and through silent runs. Every requested program end goes to
// TestRun::exitSeam, so the process keeps running.
class TstRepeatedTests : public QObject {
    Q_OBJECT

    Window_Main* w = nullptr;
    QStringList messages;
    QTemporaryDir work;
    QList<int> exits; // codes the program was told to end with
    // The count of status rows taken just before a silent run starts. The exit seam subtracts it,
    // so testsAtExit counts only the tests of that run.
    int rowsBefore = 0;
    int testsAtExit = -1; // tests reported in the info window when the end was asked for

    // Each finished test adds an info-window row starting with the bold "Status: " label. Counting
    // such rows before and after a run gives the number of tests it performed.
    int statusRows() const
    {
        int n = 0;
        for (int i = 0; i < w->Listbox_InfoWindow->model()->rowCount(); ++i)
            n += w->Listbox_InfoWindow->model()->index(i, 0).data().toString().startsWith("<B>Status: </B>");
        return n;
    }

    // A count of 0 means a single test with no series, as the "one test" row of silentRuns shows.
    // The delay is a position on the scale that delayScale checks: position 1 is one second.
    void series(int count, int delay)
    {
        w->ScrollBar_mTestsQty->setValue(count);
        w->ScrollBar_mTestsDelay->setValue(delay);
    }

    // The same clock that TestTime is set against, so "now() + n" means due in n seconds.
    static double now() { return multipletests::seriesClockSeconds(); }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        // Records the code instead of ending, and measures at that very moment how many tests the
        // run has reported.
        TestRun::exitSeam = [this](int code) {
            exits << code;
            testsAtExit = statusRows() - rowsBefore;
        };
        w = fixture::openWindow(messages);
        w->Vq_Dropdown_CalculateAs->setSelected(1);
        // The series and silent tests run real tests through the bundled helpers.
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
        QVERIFY(!w->Timer_MultipleTests->isEnabled());
    }

    void cleanupTestCase() { delete w; }

    // Resets what a test function leaves behind. A noted outcome would otherwise change a later
    // exit code, and a leftover count would turn the next Start into a series.
    void init()
    {
        messages.clear();
        exits.clear();
        gSilent = false;
        TestRun::resetOutcome();
        series(0, 1);
        w->Timer_MultipleTests->setEnabled(false);
        w->multipleTests().TestNumber = 0;
    }

    // Closes any series window and waits up to 10 s until no test is under way, so the next
    // function starts from an idle window.
    void cleanup()
    {
        gSilent = false;
        w->CheckBox_LogResults->setChecked(false);
        LogFile.clear();
        w->windows().Window_MultipleTests_Close();
        QTRY_VERIFY(!Window_MultipleTests::existing());
        QTRY_VERIFY_WITH_TIMEOUT(!w->testRun().testUnderWay(), 10000);
    }

    // The rows trace the scale's three ranges. Positions 1 to 59 are seconds; positions 60 to 118
    // are minutes (118 − 59 = 59 min); positions 119 to 142 are hours (142 − 118 = 24 h).
    void delayScale_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("period");
        QTest::newRow("1 s") << 1 << 1000;
        QTest::newRow("59 s") << 59 << 59000;
        QTest::newRow("1 min") << 60 << 60000;
        QTest::newRow("59 min") << 118 << 59 * 60000;
        QTest::newRow("1 h") << 119 << 3600000;
        QTest::newRow("24 h") << 142 << 24 * 3600000;
    }
    void delayScale()
    {
        QFETCH(int, position);
        QFETCH(int, period);
        QCOMPARE(multipletests::seriesPeriodMs(position), period);
    }

    // One tick of the series window from a given series state.
    void windowTick_data()
    {
        QTest::addColumn<int>("count"); // -1: the slider's maximum
        QTest::addColumn<int>("testNumber");
        QTest::addColumn<QString>("label2");
        QTest::addColumn<int>("period");
        QTest::addColumn<double>("dueIn");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        // Rows with a running test's text in Label2 keep it, while Label1 becomes "Test N of M".
        // An empty Label2 gets a countdown, with 1234.4 shown as "1,234" and −5.2 as "-5". After
        // the last test of a counted series it reads "Finished.".
        QTest::newRow("testing") << 10 << 3 << "Testing in progress..." << 1000 << 5.0 << "Test 3 of 10"
                                 << "Testing in progress...";
        QTest::newRow("testing, any case") << 10 << 3 << "TESTING" << 1000 << 5.0 << "Test 3 of 10"
                                           << "TESTING";
        QTest::newRow("until stopped")
            << -1 << 7 << "Testing in progress..." << 1000 << 5.0 << "Test 7 of Indefinate"
            << "Testing in progress...";
        QTest::newRow("between tests") << 10 << 3 << "" << 60000 << 1234.4 << "Test 3 of 10 - Finished"
                                       << "Begin new test in 1,234 seconds...";
        QTest::newRow("overdue") << 10 << 3 << "" << 1000 << -5.2 << "Test 3 of 10 - Finished"
                                 << "Begin new test in -5 seconds...";
        QTest::newRow("counted series finished") << 2 << 2 << "" << 2500 << 0.0 << "Test 2 of 2"
                                                 << "Finished.";
        QTest::newRow("count of 0") << 0 << 1 << "Test" << 1000 << 0.0 << "Test 1 of 0"
                                    << "Test";
    }
    // Sets the series state by hand and turns the timer on with its signal blocked, so no real
    // series step runs. It then calls Timer1_Action once and compares the texts. The checks before
    // the tick pin the new window's title, size and blank Label1.
    void windowTick()
    {
        QFETCH(int, count);
        QFETCH(int, testNumber);
        QFETCH(QString, label2);
        QFETCH(int, period);
        QFETCH(double, dueIn);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        series(count < 0 ? w->ScrollBar_mTestsQty->maximum() : count, 1);
        w->multipleTests().TestNumber = testNumber;
        // Setting the due time dueIn seconds ahead makes the countdown show dueIn.
        w->multipleTests().TestTime = now() + dueIn;
        w->Timer_MultipleTests->setMode(widgets::Timer::ModeMultiple);
        w->Timer_MultipleTests->setPeriod(period);
        w->Timer_MultipleTests->setEnabled(true);
        QSignalBlocker quiet(w->Timer_MultipleTests); // no real series tick in this check
        Window_MultipleTests* win = w->multipleTests().window();
        QCOMPARE(win->windowTitle(), QStringLiteral("Multiple Tests"));
        QCOMPARE(win->size(), QSize(368, 81));
        QCOMPARE(win->Label1->text(), QStringLiteral("Test  of"));
        QCOMPARE(win->BevelButton1->text(), QStringLiteral("Stop Tests"));
        win->Label2->setText(label2);
        win->Timer1_Action();
        QCOMPARE(win->Label1->text(), line1);
        QCOMPARE(win->Label2->text(), line2);
        QVERIFY(Window_MultipleTests::existing());
        // Turning the timer off lets the window's next own tick close it, which cleanup waits for.
        w->Timer_MultipleTests->setEnabled(false);
    }

    // Once the series timer is off the next tick closes the window; a silent run also ends.
    void windowEndsWithTheSeries_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("window") << false;
        QTest::newRow("silent") << true;
    }
    // In a silent run the series window exists but stays hidden. When the series timer is off, the
    // window closes itself, and a silent run also asks to end with 0 and marks the program as
    // ending.
    void windowEndsWithTheSeries()
    {
        QFETCH(bool, silent);
        gSilent = silent;
        Window_MultipleTests* win = w->multipleTests().window();
        QCOMPARE(win->isHidden(), silent);
        w->Timer_MultipleTests->setEnabled(false);
        QTRY_VERIFY_WITH_TIMEOUT(!Window_MultipleTests::existing(), 2000);
        QTRY_COMPARE(exits, silent ? QList<int> { 0 } : QList<int> {});
        QCOMPARE(core::ProgramStop::ending(), silent);
    }

    void stopButton()
    {
        w->Timer_MultipleTests->setMode(widgets::Timer::ModeMultiple);
        // An hour's period keeps the series timer from ticking during the check. The click alone
        // must stop the timer, reset TestNumber to 0 and close the window.
        w->Timer_MultipleTests->setPeriod(3600000);
        w->Timer_MultipleTests->setEnabled(true);
        w->multipleTests().TestNumber = 4;
        w->multipleTests().window()->BevelButton1->click();
        QVERIFY(!w->Timer_MultipleTests->isEnabled());
        QCOMPARE(w->multipleTests().TestNumber, 0);
        QTRY_VERIFY(!Window_MultipleTests::existing());
    }

    // A series of two one second apart: exactly two tests, then the series ends by itself.
    void countedSeries()
    {
        const QString folder = work.filePath("series");
        QDir().mkpath(folder);
        // Three packets of 1 MB keep each test short enough for two of them well within the
        // timeouts.
        fixture::setFolderTest(*w, folder, 3);
        series(2, 1);
        // Page 0 before Start makes the first test's switch to the results page visible.
        w->PagePanel_Main->setValue(0);
        const int before = statusRows();
        QStringList seen;
        QTimer sampler;
        // Samples the series window every 20 ms and keeps each distinct Label1/Label2 pair. The
        // brief "Finished." state can then be checked after the window has gone.
        connect(&sampler, &QTimer::timeout, this, [&] {
            if (Window_MultipleTests* win = Window_MultipleTests::existing()) {
                const QString pair = win->Label1->text() + " / " + win->Label2->text();
                if (seen.isEmpty() || seen.last() != pair)
                    seen << pair;
            }
        });
        sampler.start(20);

        w->testRun().PushButton_Start_Action();
        QCOMPARE(w->PagePanel_Main->value(), 1); // results page for the first test
        QVERIFY(w->Timer_MultipleTests->isEnabled());
        // The period is 1000 ms because delay position 1 is one second, and the second test is due
        // about one second after the first starts.
        QCOMPARE(w->Timer_MultipleTests->period(), 1000);
        QCOMPARE(w->multipleTests().TestNumber, 1);
        Window_MultipleTests* win = Window_MultipleTests::existing();
        QVERIFY(win && !win->isHidden());
        QCOMPARE(win->Label2->text(), QStringLiteral("Testing in progress..."));
        QVERIFY(qAbs(w->multipleTests().TestTime - (now() + 1)) < 0.5);

        QTRY_VERIFY_WITH_TIMEOUT(w->multipleTests().TestNumber == 2, 20000);
        // Going back to page 0 shows that the second test does not switch pages again.
        w->PagePanel_Main->setValue(0);
        // After the last test of the counted series the timer runs at 2500 ms, the period of the
        // finished-series row in windowTick, before it turns itself off.
        QTRY_VERIFY_WITH_TIMEOUT(w->Timer_MultipleTests->period() == 2500, 20000);
        QCOMPARE(w->PagePanel_Main->value(), 0); // later tests leave the page alone
        QTRY_VERIFY_WITH_TIMEOUT(!w->Timer_MultipleTests->isEnabled(), 10000);
        QCOMPARE(w->multipleTests().TestNumber, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!Window_MultipleTests::existing(), 2000);
        // Waiting past the one-second delay shows that no third test starts.
        QTest::qWait(1500);
        QCOMPARE(statusRows() - before, 2);
        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Finished..."));
        QVERIFY(seen.contains("Test 2 of 2 / Finished."));
        QVERIFY(exits.isEmpty());
        QVERIFY(messages.isEmpty());
    }

    // Until stopped: tests go on until "Stop Tests"; the test under way still finishes.
    void untilStopped()
    {
        const QString folder = work.filePath("forever");
        QDir().mkpath(folder);
        fixture::setFolderTest(*w, folder, 2);
        // The slider's maximum makes the series run until stopped.
        series(w->ScrollBar_mTestsQty->maximum(), 1);
        const int before = statusRows();
        w->testRun().PushButton_Start_Action();
        QTRY_VERIFY_WITH_TIMEOUT(statusRows() - before >= 3, 30000);
        QCOMPARE(w->Timer_MultipleTests->period(), 1000);
        Window_MultipleTests* win = Window_MultipleTests::existing();
        QVERIFY(win);
        win->Timer1_Action();
        QVERIFY(win->Label1->text().startsWith("Test "));
        QVERIFY(win->Label1->text().contains(" of Indefinate"));
        // Stop resets TestNumber at once, but the test under way still runs to its end. After
        // that, 2.5 s without a new status row shows that the series has really ended.
        win->BevelButton1->click();
        QCOMPARE(w->multipleTests().TestNumber, 0);
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w) && !w->testRun().testUnderWay(), 20000);
        const int done = statusRows();
        QTest::qWait(2500);
        QCOMPARE(statusRows(), done);
        QVERIFY(!w->Timer_MultipleTests->isEnabled());
        QVERIFY(!Window_MultipleTests::existing());
    }

    // Silent runs end by themselves: after one test, or after the whole series, with their code.
    void silentRuns_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("tests");
        QTest::addColumn<int>("code");
        QTest::newRow("one test") << "silent" << 0 << 1 << 0;
        // The folder is never created, so the test fails with code 1. It still reports one status
        // row before the end.
        QTest::newRow("failed test") << "missing/folder" << 0 << 1 << 1;
        QTest::newRow("series of two") << "silent-series" << 2 << 2 << 0;
    }
    void silentRuns()
    {
        QFETCH(QString, folder);
        QFETCH(int, count);
        QFETCH(int, tests);
        QFETCH(int, code);
        const QString path = work.filePath(folder);
        // Only folders that should exist are created; "missing/folder" stays absent so its test
        // fails.
        if (!folder.startsWith("missing"))
            QDir().mkpath(path);
        // Taking the first path segment keeps the log in the temporary folder's root.
        // "missing/folder" gives "missing-log.csv", because the "missing" subfolder is never made.
        const QString logFile = work.filePath(folder.section('/', 0, 0) + "-log.csv");
        LogFile = logFile;
        w->CheckBox_LogResults->setChecked(true);
        fixture::setFolderTest(*w, path, 2);
        series(count, 1);
        gSilent = true; // as start-up sets it
        // Taken after setup and just before Start, so the exit seam counts only this run's tests.
        rowsBefore = statusRows();
        testsAtExit = -1;
        w->testRun().PushButton_Start_Action();
        // A silent series still creates its window, hidden.
        if (count > 0)
            QVERIFY(Window_MultipleTests::existing() && Window_MultipleTests::existing()->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(!exits.isEmpty(), 30000);
        QCOMPARE(exits, QList<int> { code });
        // Every test has reported its status before the end was asked for.
        QCOMPARE(testsAtExit, tests);
        QVERIFY(w->isHidden());
        QVERIFY(messages.isEmpty());

        QFile log(logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1 + tests); // header and one row per test
        // Only a successful run's last log row carries the "Finished..." status.
        if (code == 0)
            QVERIFY(lines.last().contains("Finished..."));
        LogFile.clear();
    }

    // The end of a silent run waits for an e-mail under way, for a bounded time.
    void silentEndWaitsForEmail()
    {
        // While one e-mail connection is counted, quit(0) holds off: after 400 ms there is still
        // no end. Once the count drops to zero, the end follows with code 0.
        gEmailConnections = 1;
        TestRun::quit(0);
        QTest::qWait(400);
        QVERIFY(exits.isEmpty());
        gEmailConnections = 0;
        QTRY_COMPARE(exits, QList<int> { 0 });

        TestRun::resetOutcome();
        exits.clear();
        gEmailConnections = 1;
        const int limit = TestRun::emailWaitLimitMs;
        // With the wait cut to 300 ms and the connection never closing, the end comes once the
        // limit passes. The code that reaches the seam is 1, the outcome noted before, not the 0
        // given to quit.
        TestRun::emailWaitLimitMs = 300;
        TestRun::noteOutcome(1);
        TestRun::quit(0);
        QTRY_COMPARE_WITH_TIMEOUT(exits, QList<int> { 1 }, 3000);
        // Restores the static limits so later test runs in this process see their normal values.
        TestRun::emailWaitLimitMs = limit;
        gEmailConnections = 0;
    }
};

// QTEST_MAIN creates a full application object, which the main window and its widgets need.
QTEST_MAIN(TstRepeatedTests)
#include "tst_repeated_tests.moc"
