// The end of a test from the window: the idle display, the cancel and error branches, the "210"
// reply, the info window's report rows, and the follow-up (default view, e-mail choice).
#include "TestRunFixture.h"
#include "app/Globals.h"
#include "core/NumberText.h"
#include "mainwindow/Window_Main.h"
#include "results/ResultsController.h"
#include "results/ResultsRoutines.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"
#include "widgets/BevelButton.h"
#include "widgets/PagePanel.h"
#include "widgets/Vq_Dropdown.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace Globals;

// Drives the end of a test through Window_Main, with a scripted helper or a Kavo server, or by
// setting the session's fields and calling the end routines directly. The window is shared by
// every test function, so init puts back the real helper folder, the Results default view, e-mail
// off and the CalculateAs choice before each one.
class TstTestEnd : public QObject {
    Q_OBJECT

    Window_Main* w = nullptr;
    // Handed to fixture::openWindow for the message texts the window raises; init empties it
    // before each test function.
    QStringList messages;
    // Holds the fake helpers, their log files and the target folder for the folder tests; it is
    // removed with the object.
    QTemporaryDir work;

    // Installs a scripted helper in the given mode that writes what it receives to logFile, and
    // makes TestRun start it; init points TestRun back at the bundle's helpers.
    void useFakeHelper(const QString& mode, const QString& logFile)
    {
        TestRun::setHelperFolder(fixture::installFakeHelper(work.path(), mode, logFile));
    }

    // Reads column 0 of the info window from row `from` to the end, so a test compares only the
    // rows its own run added after it noted rowCount.
    QStringList infoRows(int from) const
    {
        QStringList rows;
        for (int i = from; i < w->Listbox_InfoWindow->model()->rowCount(); ++i)
            rows << w->Listbox_InfoWindow->model()->index(i, 0).data().toString();
        return rows;
    }

    // With auto-exclusivity off each radio can be unchecked on its own, so passing nullptr leaves
    // all three off, which the "no radio on" row of defaultView needs; it is switched back on
    // afterwards so the group behaves as usual again.
    void chooseDefaultView(QRadioButton* on)
    {
        QRadioButton* radios[] = { w->RadioButton_DefaultDisplayResults, w->RadioButton_DefaultDisplayChart,
            w->RadioButton_DefaultDisplayDetails };
        for (QRadioButton* r : radios) {
            r->setAutoExclusive(false);
            r->setChecked(r == on);
            r->setAutoExclusive(true);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        w = fixture::openWindow(messages);
        // The same choice that init sets again before every test function.
        w->Vq_Dropdown_CalculateAs->setSelected(1);
    }

    void cleanupTestCase() { delete w; }

    void init()
    {
        messages.clear();
        // A fake helper from the previous test function would otherwise still be the one started.
        TestRun::setHelperFolder(QStringLiteral(PELVANE_BUNDLE_DIR "/Helpers"));
        chooseDefaultView(w->RadioButton_DefaultDisplayResults);
        w->CheckBox_EmailEnable->setChecked(false);
        w->Vq_Dropdown_CalculateAs->setSelected(1);
    }

    // A finished test with a scripted helper whose figures are known: idle display, the exact
    // report block, and both speeds with their unit in "210".
    void finishedTest()
    {
        const QString log = work.filePath("read.log");
        useFakeHelper("read", log);
        const QString folder = work.filePath("target");
        QDir().mkpath(folder);
        fixture::setFolderTest(*w, folder, 2);
        w->RadioButton_Average->setChecked(true);
        // A ping left on view from an earlier test; the checks after the run expect it to be 0 in
        // both the test's results and those shown.
        core::TestResults earlier = w->results().shown();
        earlier.gPing = 0.5; // left from an earlier server test; a test starts without it
        w->results().show(earlier);
        const int before = w->Listbox_InfoWindow->model()->rowCount();
        // Starts the test through the controller's action rather than a click on the button.
        w->testRun().PushButton_Start_Action();
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 20000);
        // The helper logs the reply it gets, which can come after the window is already idle, so
        // wait for that line.
        QTRY_VERIFY_WITH_TIMEOUT(!fixture::readLines(log).filter("results ").isEmpty(), 5000);

        QVERIFY(w->PushButton_Save->isEnabled() && !w->PushButton_Save->isHidden());
        QVERIFY(w->PushButton_Open->isEnabled());
        QVERIFY(w->PushButton_Start0->isEnabled());
        QVERIFY(w->ProgressBar_Write->isHidden() && w->Label_ReadProgress->isHidden());
        QVERIFY(w->BevelButton_Chart->isEnabled() && w->BevelButton_Details->isEnabled());
        QCOMPARE(w->Label_Status->text(), QStringLiteral("Finished..."));
        QCOMPARE(w->Label_WriteSpeed->text(), QStringLiteral("32.00"));
        QCOMPARE(w->Label_ReadSpeed->text(), QStringLiteral("16.00"));
        // "210" is followed directly by the write speed and its unit, then '|' and the read speed.
        QCOMPARE(fixture::readLines(log).filter("results ").value(0),
            QStringLiteral("results 21032.00 Mbps|16.00 Mbps"));
        QCOMPARE(w->testRun().session().gCancel, false);
        QCOMPARE(w->testRun().session().gError, 0);

        const QStringList rows = infoRows(before);
        // Fourteen report rows and the empty row that closes the block.
        QCOMPARE(rows.size(), 15);
        const QStringList expected {
            "<B>Date: </B> " + w->Label_Date->text(),
            "<B>Folder or Server IP: </B>" + folder,
            "<B>Packet Size: </B> " + w->Label_PacketSizeMin->text() + " to "
                + w->Label_PacketSizeMax->text(),
            "<B>Packet Size Avg: </B> 1,000,000 Bytes",
            "<B>Packets: </B> 2",
            "<B>Total Test Time: </B>" + QString::number(w->testRun().session().gTimer) + " sec",
            "<B>Throughput: </B> Average",
            "<B>Write: </B> 0.5000 (32,000,000)",
            "<B>Read: </B> 1.0000 (16,000,000)",
            "<B>Write Speed: </B> 32.00 Mbps",
            "<B>Read Speed: </B> 16.00 Mbps",
            gCacheWrite ? "<B>Write Cache: </B> Enabled" : "<B>Write Cache: </B> Disabled",
            gCacheRead ? "<B>Read Cache: </B> Enabled" : "<B>Read Cache: </B> Disabled",
            "<B>Status: </B> Finished...",
            "",
        };
        QCOMPARE(rows, expected);
        QVERIFY(!w->Label_Date->text().isEmpty());
        // Bounds the measured time by the 20 s the run was given to end.
        QVERIFY(w->testRun().session().gTimer > 0 && w->testRun().session().gTimer < 20);
        QCOMPARE(w->testRun().testResults().gPing, 0.0);
        QCOMPARE(w->results().shown().gPing, 0.0);
    }

    // The test ends once, whatever the helper sends after its first "200".
    void secondEndIsIgnored()
    {
        const QString log = work.filePath("double200.log");
        useFakeHelper("double200", log);
        fixture::setFolderTest(*w, work.path(), 2);
        const int before = w->Listbox_InfoWindow->model()->rowCount();
        w->testRun().PushButton_Start_Action();
        // The helper writes "quit" once it has stopped, so every reply it got is in the log by
        // then.
        QTRY_VERIFY_WITH_TIMEOUT(!fixture::readLines(log).filter("quit ").isEmpty(), 20000);
        const QString reply = fixture::readLines(log).filter("results ").value(0);
        // One "210" in the first results line, and one Status row below, show that the second
        // "200" did not end the test again.
        QCOMPARE(reply.count("210"), 1);
        QCOMPARE(infoRows(before).filter("<B>Status: </B>").size(), 1);
        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Finished..."));
    }

    // A time-limited test adds the Seconds row of its own settings; the statistic names itself.
    void reportRowsOfTheSettings()
    {
        // The session's results are changed in place and the rows are added without a run.
        core::TestResults& tested = w->testRun().session().results;
        tested.settings.emplace();
        // With a low packet size of 0 the test counts as timed, so the Seconds row appears.
        tested.settings->packetSizeLow = 0; // timed, not sized
        tested.settings->seconds = QStringLiteral("7");
        w->RadioButton_Minimum->setChecked(true);
        // A status with a line break gives one row for each line, ahead of the empty closing row.
        tested.gStatus = "Line one\nLine two"; // the rows show the results value
        const int before = w->Listbox_InfoWindow->model()->rowCount();
        w->testRun().addReportRows();
        const QStringList rows = infoRows(before);
        QVERIFY(rows.contains("<B>Seconds: </B> 7"));
        QVERIFY(rows.contains("<B>Throughput: </B> Minimum"));
        QCOMPARE(rows.mid(rows.size() - 3), (QStringList { "<B>Status: </B> Line one", "Line two", "" }));
        // Puts the statistic back to Average, which the later test functions expect.
        w->RadioButton_Average->setChecked(true);
    }

    void serverTestRows()
    {
        fixture::KavoServer kavo;
        QString why;
        QVERIFY2(kavo.start(&why), qPrintable(why));
        fixture::setServerTest(*w, kavo.port, 2);
        const int before = w->Listbox_InfoWindow->model()->rowCount();
        w->testRun().PushButton_Start_Action();
        QTRY_VERIFY_WITH_TIMEOUT(fixture::idle(*w), 30000);
        // Unchecked so the later folder tests do not run as server tests.
        w->CheckBox_KavoServer->setChecked(false);

        QCOMPARE(w->testRun().session().gStatus, QStringLiteral("Finished..."));
        const QStringList rows = infoRows(before);
        // Two more rows than a folder test: the reported IP address and the RTT row.
        QCOMPARE(rows.size(), 17);
        QCOMPARE(rows[1], QStringLiteral("<B>Folder or Server IP: </B>127.0.0.1"));
        // The rows are those of the test's results value.
        const core::TestResults& r = w->testRun().testResults();
        QCOMPARE(r.settings->location, QStringLiteral("127.0.0.1"));
        QCOMPARE(r.gStatus, QStringLiteral("Finished..."));
        QCOMPARE(r.gError, 0);
        QCOMPARE(rows[0], "<B>Date: </B> " + r.date);
        QVERIFY(!r.date.isEmpty());
        QCOMPARE(rows[2], "<B>Reported IP Address: </B>" + r.gRemoteIP);
        QVERIFY(r.gRemoteIP.contains("127.0.0.1"));
        // The results on view are the test's.
        const core::TestResults& shown = w->results().shown();
        QCOMPARE(r.gRemoteIP, shown.gRemoteIP);
        QVERIFY(r.gPing > 0);
        QCOMPARE(r.gPing, shown.gPing);
        QCOMPARE(rows[3],
            "<B>RTT to Kavo Server: </B>"
                + QString::fromStdString(core::formatPicture(r.gPing, "#####0.0####")) + " sec");
        // Packet results start at index 1, so two packets leave three entries.
        QVERIFY(r.wPS.size() == 3 || r.rPS.size() == 3); // two packets, from index 1
        QCOMPARE(r.wPS, shown.wPS);
        QCOMPARE(r.rTPP, shown.rTPP);
        QCOMPARE(r.SpeedWrite_Avg, shown.SpeedWrite_Avg);
        QCOMPARE(r.writeSummary.speed, w->Label_WriteSpeed->text());
        // The RTT is written with at least one and at most five decimals.
        QVERIFY(rows[3].contains(QRegularExpression(R"(Server: </B>\d+\.\d{1,5} sec$)")));
    }

    // Cancelled and failed tests: summary cleared, date kept, Save disabled, empty speeds in "210".
    void endWithoutResults_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("status");
        QTest::newRow("cancelled") << "cancel"
                                   << "Cancelled...";
        QTest::newRow("failed") << "fail"
                                << "Error - The test file could not be written";
    }
    void endWithoutResults()
    {
        QFETCH(QString, mode);
        QFETCH(QString, status);
        const QString log = work.filePath(mode + ".log");
        useFakeHelper(mode, log);
        fixture::setFolderTest(*w, work.path(), 2);
        const int before = w->Listbox_InfoWindow->model()->rowCount();
        w->testRun().PushButton_Start_Action();
        const QString date = w->Label_Date->text();
        if (mode == "cancel") {
            // Cancelling only after this test's first write result is on view means the helper is
            // mid-test when the cancel arrives.
            QTRY_VERIFY_WITH_TIMEOUT(
                w->results().shown().wTPP.value(1) > 0, 10000); // this test's first result is in
            // A second start action while the test runs cancels it.
            w->testRun().PushButton_Start_Action();
            QVERIFY(!w->PushButton_Open->isEnabled()); // until the helper has ended the test
        }
        QTRY_VERIFY_WITH_TIMEOUT(w->PushButton_Open->isEnabled(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!fixture::readLines(log).filter("results ").isEmpty(), 5000);

        QVERIFY(fixture::idle(*w));
        QCOMPARE(w->Label_Status->text(), status);
        QCOMPARE(w->testRun().session().gStatus, status);
        QCOMPARE(w->Label_Date->text(), date);
        QVERIFY(!date.isEmpty());
        QCOMPARE(
            fixture::readLines(log).filter("results ").value(0), QStringLiteral("results 210 Mbps| Mbps"));
        QVERIFY(!w->PushButton_Save->isEnabled());
        QVERIFY(w->Label_WriteSpeed->text().isEmpty() && w->Label_Write5->text().isEmpty());
        QCOMPARE(w->testRun().session().gCancel, false);
        QCOMPARE(w->testRun().session().gError, 0);
        const QStringList rows = infoRows(before);
        QCOMPARE(rows.value(0), "<B>Date: </B> " + date);
        // The Write row keeps its layout with empty figures: two spaces and empty parentheses.
        QVERIFY(rows.contains("<B>Write: </B>  ()"));
        QVERIFY(rows.contains("<B>Write Speed: </B>  Mbps"));
        QVERIFY(rows.contains("<B>Read Speed: </B>  Mbps"));
        // The row before the closing empty row carries the status.
        QCOMPARE(rows.value(rows.size() - 2), "<B>Status: </B> " + status);
        // The results value of a test that left no figures: its status and date, no packets, and
        // the error code only for a failure.
        const core::TestResults& r = w->testRun().testResults();
        QCOMPARE(r.gStatus, status);
        QCOMPARE(r.date, date);
        QVERIFY(r.wPS.isEmpty() && r.wTPP.isEmpty() && r.rPS.isEmpty() && r.SpeedWrite_Avg.isEmpty());
        // Only the failure leaves an error code in the results; a cancel leaves 0.
        QCOMPARE(r.gError > 0, mode == "fail");
    }

    // Default view after the test, and whether the follow-up runs at all.
    void defaultView_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("page");
        // The page number to expect: 0, 1 and 2 for the three views. With no radio on the Details
        // page is expected, the status is matched whatever its case, and any other status leaves
        // the untouched page 3.
        QTest::newRow("results") << "results"
                                 << "Finished..." << 0;
        QTest::newRow("chart") << "chart"
                               << "Finished..." << 1;
        QTest::newRow("details") << "details"
                                 << "Finished..." << 2;
        QTest::newRow("no radio on") << "none"
                                     << "Finished..." << 2;
        QTest::newRow("status in other case") << "chart"
                                              << "FINISHED..." << 1;
        QTest::newRow("not followed up") << "chart"
                                         << "Writing Data..." << 3;
    }
    void defaultView()
    {
        QFETCH(QString, view);
        QFETCH(QString, status);
        QFETCH(int, page);
        chooseDefaultView(view == "results" ? w->RadioButton_DefaultDisplayResults
                : view == "chart"           ? w->RadioButton_DefaultDisplayChart
                : view == "details"         ? w->RadioButton_DefaultDisplayDetails
                                            : nullptr);
        // A page no follow-up shows, so an untouched view is seen.
        w->PagePanel2->setValue(3);
        // Cleared so that setting the Results button is seen.
        w->BevelButton_Results->setValue(false);
        // The session is set up by hand and completeTest is called directly, without a run.
        w->testRun().session().gStatus = status;
        w->testRun().session().gError = 0;
        w->testRun().session().gCancel = false;
        w->testRun().completeTest();
        QCOMPARE(w->PagePanel2->value(), page);
        if (page < 3) {
            // Only the button of the page shown is set.
            QCOMPARE(w->BevelButton_Results->value(), page == 0);
            QCOMPARE(w->BevelButton_Chart->value(), page == 1);
            QCOMPARE(w->BevelButton_Details->value(), page == 2);
        }
        // Restores the default so later rows and test functions begin from Results.
        chooseDefaultView(w->RadioButton_DefaultDisplayResults);
    }

    // Which automatic e-mail a test asks for. Only tested directions are compared with the
    // threshold, and a cancelled test sends no alert.
    void emailChoice_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("write5");
        QTest::addColumn<QString>("read5");
        QTest::addColumn<bool>("writeTested");
        QTest::addColumn<bool>("readTested");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<int>("expected");
        // The enum is compared as int, the type of the data column.
        const int none = int(TestRun::ResultsEmail::None), results = int(TestRun::ResultsEmail::Results),
                  alert = int(TestRun::ResultsEmail::Alert);
        QTest::newRow("off") << false << "always"
                             << ""
                             << "" << true << true << false << none;
        QTest::newRow("off, below") << false << "below"
                                    << ""
                                    << "" << true << true << false << none;
        QTest::newRow("manual") << true << "manual"
                                << ""
                                << "" << true << true << false << none;
        QTest::newRow("always") << true << "always"
                                << "5"
                                << "5" << true << true << false << results;
        QTest::newRow("always, cancelled") << true << "always"
                                           << ""
                                           << "" << true << true << true << results;
        // Below the 1,000,000 threshold set in emailChoice: 999,999 bytes in 8 s are 999,999 bits
        // per second.
        QTest::newRow("write below") << true << "below"
                                     << "999,999"
                                     << "2,000,000" << true << true << false << alert;
        QTest::newRow("read below") << true << "below"
                                    << "2,000,000"
                                    << "999,999" << true << true << false << alert;
        // Equal to the threshold is not below it, so no alert.
        QTest::newRow("both at threshold") << true << "below"
                                           << "1,000,000"
                                           << "1,000,000" << true << true << false << none;
        // 1,999,999 bytes in 16 s are 999,999.5 bits per second; rounded, that is the threshold,
        // so no alert.
        QTest::newRow("write rounds to the threshold") << true << "below"
                                                       << "1999999/16"
                                                       << "1,000,000" << true << true << false << none;
        // The untested read has no figures and is not compared.
        QTest::newRow("write only, fast") << true << "below"
                                          << "2,000,000"
                                          << "" << true << false << false << none;
        QTest::newRow("read only, slow") << true << "below"
                                         << ""
                                         << "10" << false << true << false << alert;
        // Both directions tested but no figures at all still asks for an alert.
        QTest::newRow("failed, nothing shown") << true << "below"
                                               << ""
                                               << "" << true << true << false << alert;
        // Unlike the "always" rule, a cancelled test under the "below" rule asks for nothing.
        QTest::newRow("cancelled") << true << "below"
                                   << ""
                                   << "" << true << true << true << none;
    }
    void emailChoice()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, rule);
        QFETCH(QString, write5);
        QFETCH(QString, read5);
        QFETCH(bool, writeTested);
        QFETCH(bool, readTested);
        QFETCH(bool, cancelled);
        QFETCH(int, expected);
        w->CheckBox_EmailEnable->setChecked(enabled);
        (rule == "always"         ? w->RadioButton_EmailAlways
                : rule == "below" ? w->RadioButton_EmailBelow
                                  : w->RadioButton_EmailManual)
            ->setChecked(true);
        // The figures as measured: "bits" is one packet of that many bytes in 8 seconds, that many
        // bits per second; "bytes/seconds" one packet of those bytes in those seconds.
        const auto measured = [](QString figure, QList<quint64>& sizes, QList<double>& times) {
            sizes.clear();
            times.clear();
            // An empty figure leaves the direction with no packets.
            if (figure.isEmpty())
                return;
            figure.remove(',');
            // Index 0 is filled with 0 because packet results begin at index 1.
            sizes = { 0, figure.section('/', 0, 0).toULongLong() };
            times = { 0, figure.contains('/') ? figure.section('/', 1, 1).toDouble() : 8.0 };
        };
        core::TestResults& results = w->testRun().session().results;
        measured(write5, results.wPS, results.wTPP);
        measured(read5, results.rPS, results.rTPP);
        w->testRun().session().writeTested = writeTested;
        w->testRun().session().readTested = readTested;
        w->testRun().session().gCancel = cancelled;
        // The threshold the rows are written against, set again on every row.
        gEmailBelow = 1000000;
        QCOMPARE(int(w->testRun().resultsEmail()), expected);
        // Clears the cancel flag and turns e-mail off so the next row and later functions start
        // from the same state.
        w->testRun().session().gCancel = false;
        w->CheckBox_EmailEnable->setChecked(false);
    }
};

QTEST_MAIN(TstTestEnd)
#include "tst_test_end.moc"
