#pragma once
// Pelvane's side of one test: the settings of the test run, the outcome of a silent run, and the
// state of the current test between channel events. The test run itself (Start, the helper and
// its channels, the end of a test) is TestRun::Controller (TestRunController.h).
#include "protocol/MessageFramer.h"

#include <QByteArray>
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
// Error code recorded for those cases; the helper's own codes are 1, 2 and above 1000.
inline constexpr qint64 kHelperLostCode = 3;

// Seconds the helper has to connect and greet after it was started.
inline int connectTimeoutMs = 15000;
// How long after the helper went away the test waits for its last messages.
inline int lostHelperGraceMs = 500;

// Folder that holds Kavo_Helper1 (default: "Helpers" beside the program). Tests point it elsewhere.
QString helperFolder();
void setHelperFolder(const QString& folder);
QString helperPath();

// Support address named in the missing-helper message.
inline const char* const kSupportAddress = "support@brenmoor.com";

// Exit code of a silent run (0 all tests finished, 1 a test failed, was cancelled or lost its
// helper, 2 bad input or a missing helper); the worst outcome of the run wins.
int exitCode();
void noteOutcome(int code);
void resetOutcome();
// The monotonic microsecond counter that times a whole test.
double microseconds();

// Ends the program (silent runs) with the code, after the event loop has finished this event and
// once no e-mail is being sent any more (waiting at most emailWaitLimitMs). Asking again while the
// end is pending only records the code.
void quit(int code);
bool quitRequested();
inline int emailWaitLimitMs = 5 * 60 * 1000;
// Seam for tests: when set, called with the exit code instead of ending the event loop.
inline std::function<void(int)> exitSeam;

// A repeated series is running (its timer is on).
bool seriesRunning(const MainControls& w);

// State of the current test, kept between channel events.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr);

    quint64 id = 0; // increases with every start
    bool running = false; // between a start and the end of its test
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
};

} // namespace TestRun
