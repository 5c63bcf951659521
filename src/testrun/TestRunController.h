#pragma once
// The test run: Start Test and Cancel, the helper Kavo_Helper1 and the main side of its four
// channels, and the end of a test (idle display, the info window's report rows, the results
// follow-up, "210"). This object is the one owner of the helper process and its channels.
#include "testrun/TestRun.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

struct MainControls;
class HelperChannel;
class Kavo_Helper_CommandChannel;
class Kavo_Helper_DisplayChannel;
class Kavo_Helper_rProgressChannel;
class Kavo_Helper_wProgressChannel;
class QProcess;
class QShortcut;

namespace email {
class Controller;
}
namespace results {
class Controller;
}
namespace settings {
class Controller;
}

namespace TestRun {

// Which automatic e-mail the finished test asks for under the e-mail settings.
enum class ResultsEmail { None, Results, Alert };

// The message for a Kavo_Helper1 that is not where it should be.
QString missingHelperMessage(const QString& path);

class Controller : public QObject {
    Q_OBJECT
public:
    Controller(MainControls& controls, settings::Controller& settings, results::Controller& results,
        email::Controller& email);
    ~Controller() override;

    // Start Test on the results page (Cancel while a test runs), and on the setup page.
    void PushButton_Start_Action();
    void PushButton_Start0_Action();

    // The state of the current test.
    Session& session() { return session_; }
    // The results of the running test, or of the latest test once it has ended.
    const core::TestResults& testResults() const { return session_.results; }
    // How many tests this window has started (a Start that was refused starts none).
    quint64 startedTests() const { return session_.id; }
    // True while the latest test, or its helper's closing, is still under way.
    bool testUnderWay() const;

    // The end of a test ("200", or a helper that failed): idle display, report, follow-up, "210".
    void completeTest();
    // Ends the current test as failed with a status text (helper missing, silent or gone): the helper
    // is stopped and the test file it may have left is removed. A cancelled test keeps its cancel
    // status, or shows cancelStatus when one is given.
    void failTest(const QString& status, const QString& cancelStatus = QString());
    // The cancel of the running test, as the Cancel button does it.
    void cancelRunningTest();
    // Gives the helper milliseconds to end its test for the reason given; a cancel's deadline is
    // not replaced by a later reason.
    void watchHelper(Session::Watch why, int milliseconds = helperStopMs);
    // Kills the helper when it still runs and waits for it to be gone; then, for a folder test with
    // deletion on that has not completed, removes the test file named at Start.
    void stopHelper();
    // The program ends (its window closed in the middle of a test): nothing of the test stays behind.
    void stopAtQuit();
    // The display of a test that is not running (also used by a cancel).
    void showIdleState();

    // Keeps the status text of the test and shows it on the status line.
    void DisplayStatus(const QString& text);

    // Completes the results value of the test that is ending (status, error, location, texts) and
    // puts it on view.
    void makeResults();
    // The test's block of rows in the info window.
    void addReportRows();
    // Which automatic e-mail the finished test asks for under the e-mail settings.
    ResultsEmail resultsEmail();
    // Printer chart, the default results view, the results log and the automatic e-mail.
    void followUpResults();

    // The helper of the current test and the main side of its four channels; each start replaces
    // them (the objects of the previous test are let go).
    QPointer<QProcess> shKavo_Helper;
    QPointer<Kavo_Helper_CommandChannel> Kavo_Helper_CommandChannel1;
    QPointer<Kavo_Helper_DisplayChannel> Kavo_Helper_DisplayChannel1;
    QPointer<Kavo_Helper_wProgressChannel> Kavo_Helper_wProgressChannel1;
    QPointer<Kavo_Helper_rProgressChannel> Kavo_Helper_rProgressChannel1;

signals:
    // Start has passed its checks and a series is set (ScrollBar_mTestsQty above 0).
    void testStarting();
    // A test has ended and its report and follow-up are done.
    void testEnded();

private:
    // TestStart.cpp
    void startTest();
    void showTestingState();
    void restoreControls();
    QShortcut* escapeShortcut();
    // TestDialogue.cpp
    void beginSession(bool serverTest, const QByteArray& parameters);
    void handleDisplay(HelperChannel* ch, const protocol::MessageFramer::Framed& m);
    void handleCommand(HelperChannel* ch, const protocol::Message& m);
    void drain(HelperChannel* ch, protocol::MessageFramer& framer, bool command, quint64 id);
    void helperGone(quint64 id);
    void onStopTimer(quint64 id);
    template <typename C> C* makeChannel(const QString& folder, protocol::Channel which, QString* error);
    void dropPrevious();

    MainControls& w;
    settings::Controller& settings_;
    results::Controller& results_;
    email::Controller& email_;
    Session session_;
    QPointer<QShortcut> escape_;
};

} // namespace TestRun
