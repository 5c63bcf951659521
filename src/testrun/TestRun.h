#pragma once
// Pelvane's side of one test: the settings of the test run, the outcome of a silent run, and the
// state of the current test between channel events. The test run itself (Start, the helper and
// its channels, the end of a test) is TestRun::Controller (TestRunController.h).
#include "core/TestResults.h"
#include "protocol/MessageFramer.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

struct MainControls;

namespace TestRun {

// Status texts for a helper that could not do its part.
inline const char* const kHelperNotStarted = "Error - Could not start the test helper";
inline const char* const kHelperNotConnected = "Error - The test helper did not connect";
inline const char* const kHelperEnded = "Error - The test helper ended before the test finished";
inline const char* const kHelperNoEnd = "Error - The test helper did not end the test and was stopped";
inline const char* const kHelperUnreadable
    = "Error - The test helper sent a message that could not be read and was stopped";
inline const char* const kCancelledHelperStopped
    = "Cancelled... The test helper did not stop by itself and was ended";
// Error code recorded for those cases; the helper's own codes are 1, 2 and above 1000.
inline constexpr qint64 kHelperLostCode = 3;

// Seconds the helper has to connect and greet after it was started.
inline int connectTimeoutMs = 15000;
// How long after the helper went away the test waits for its last messages.
inline int lostHelperGraceMs = 500;
// How long the helper has to end its test ("200") after a cancel, after its last message (the
// error code or "Finished..."), or after a message we could not read; then it is stopped.
inline int helperStopMs = 5000;
// After its error code the helper may still remove its test file (slow on a share) before "200".
inline int helperEndAfterErrorMs = 30000;
// How long the helper has to quit once its test has ended (a server test closes its server
// conversation first); then it is stopped.
inline int helperQuitMs = 10000;

// Folder that holds Kavo_Helper1 (default: "Helpers" beside the program). Tests point it elsewhere.
QString helperFolder();
void setHelperFolder(const QString& folder);
QString helperPath();

// Support address named in the missing-helper message.
inline const char* const kSupportAddress = "support@brenmoor.com";

// Exit code of a silent run (0 all tests finished, 1 a test failed, was cancelled or lost its
// helper, or the run was stopped by a signal, 2 bad input or a missing helper) and its reason, which
// names what ended the run: the worst code wins; within 1 a stop signal comes before any test's
// failure, a failure before a cancel, and each keeps the first reason given for it.
int exitCode();
QString exitReason();
// A failure (1), or bad input or a missing helper (2).
void noteOutcome(int code, const QString& reason = QString());
// A test was cancelled: the run ends with 1 unless a later test finishes.
void noteCancel(const QString& reason);
// A test finished: a cancel before it is no reason any more (an earlier failure stays one).
void noteFinished();
// A stop signal ends the run.
void noteStop(const QString& reason);
void resetOutcome();
// The monotonic microsecond counter that times a whole test.
double microseconds();

// Ends the program (silent runs) with the code, after the event loop has finished this event and
// once no e-mail is being sent any more (waiting at most emailWaitLimitMs). Asking again while the
// end is pending only records the code. An exit code other than 0 is explained, with its reason,
// on standard error and in the debug log.
// The program is ending from then on (core::ProgramStop).
void quit(int code, const QString& reason = QString());
// The name of a stop signal, as the reasons give it: "SIGTERM", "SIGINT" or "SIGHUP".
QString signalName(int signum);
// The exit code once the main event loop has returned code: a stop signal that came when no loop
// was left to handle it still ends the run with 1, and its reason is given.
int endAfterLoop(int code);
// Ends the event loop now with the outcome noted (after a second stop signal).
void exitNow();
// The event loop has been told to end (by quit or exitNow). Told before the main event loop runs
// (during the open sequence), that ends only the loops inside it: the main loop must be told again.
bool ended();
inline int emailWaitLimitMs = 5 * 60 * 1000;
// Lowers emailWaitLimitMs to milliseconds; an end already pending then waits at most that long
// from now.
void limitEmailWait(int milliseconds);
// A run stopped by SIGTERM or SIGINT gives up its e-mails under way and waits at most this long
// for their senders to notice (they do within about a second).
inline int signalEmailWaitMs = 3000;
// Seam for tests: when set, called with the exit code instead of ending the event loop.
inline std::function<void(int)> exitSeam;

// The local date and time that a test is stamped with at Start.
QDateTime testDate();
// Seam for tests: when set, gives the date and time instead of the clock.
inline std::function<QDateTime()> clockSeam;

// A repeated series is running (its timer is on).
bool seriesRunning(const MainControls& w);

class Controller;

// SIGTERM or SIGINT: a running test is cancelled (its helper stopped if it does not end in time,
// its test file removed) and the program then quits, with 1 in a silent run. A second signal
// ends the program at once, after stopping the helper. testRun is the window's test run, or null
// when there is no window.
void stopOnSignal(int signum, Controller* testRun);

// State of the current test, kept between channel events.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr);

    quint64 id = 0; // increases with every start
    bool running = false; // between a start and the end of its test
    bool ending = false; // the end of the test is being handled
    // The run state of the test; only the test run changes it.
    bool gCancel = false; // the running test is being cancelled
    QString gStatus; // last status text
    qint64 gError = 0; // helper's error code; 0 = none
    double gTimer = 0.0; // microsecond clock at the start; elapsed seconds once finished
    bool completed = false; // "200" was handled for this test
    bool greeted = false; // the helper said "100" on the command channel
    bool serverTest = false;
    qint64 packets = 0;
    bool writeTested = false, readTested = false; // the directions Start asked for
    QByteArray parameters; // "110…" or "115…", taken at Start
    std::optional<protocol::MessageFramer> commandIn, displayIn;
    protocol::ProgressReader wProgress, rProgress;
    QTimer connectTimer; // the helper must greet within connectTimeoutMs
    QTimer quietTimer; // hands out a list that never completed
    // Why the helper is being given a deadline to end its test: after its last message (its last
    // status or its error code), after a message we could not read, after a cancel. The stop
    // timer ends the test when the deadline passes.
    enum class Watch { None, LastMessage, Unreadable, Cancel };
    Watch watch = Watch::None;
    QTimer stopTimer;
    QTimer quitTimer; // the helper must quit within helperQuitMs after the test ended
    QString channelFolder; // this test's private socket folder; removed when the test ends
    QString testFile; // a folder test's file, removed by us when the helper dies before cleaning up
    bool deleteFile = false;
    bool quitAfterTest = false; // stopped by a signal: the program ends with this test
    QString cancelStatus; // shown instead of "Cancelled..." when the helper had to be stopped
    // The results of the running or latest test: begun at Start, filled as the helper reports,
    // completed at the end (status, error, texts). Only the test run writes them.
    core::TestResults results;

    // A test is running and not being cancelled: Start cancels it.
    bool cancellable() const { return running && !completed && !gCancel; }
    // A test is running, being cancelled or being ended: Start does nothing.
    bool busy() const { return ending || (running && !completed); }

    // Removes the channel folder, once.
    void releaseChannelFolder();
};

} // namespace TestRun
