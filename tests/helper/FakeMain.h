#pragma once
// The main program's side of the four channels, enough to drive the real Kavo_Helper1: it
// listens where Pelvane listens, starts the helper, accepts only that process, answers the
// dialogue and records everything that arrives.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

namespace fake {

class FakeMain;

struct Options {
    QByteArray parametersMessage; // "110..." or "115..." sent in answer to "100"
    int splitAt = -1; // > 0: the parameters go out in two writes split at this byte
    bool quitInsteadOfStart = false; // answer "120" with "999" instead of "130"
    // Called for every display message before its "901" goes out.
    std::function<void(FakeMain&, const QByteArray& code, const QByteArray& payload)> onDisplay;
    // Display messages count from 1, the greeting "100" not counted. At the one numbered:
    int cancelInsteadOfAckAt = -1; // "998" goes out and this message never gets its "901"
    int quitAfterAckAt = -1; // after its "901", "999" goes out in the middle of the test
    int closeAfterAckAt = -1; // after its "901", all four channels close (Pelvane went away)
    int timeoutMs = 20000;
};

struct Transcript {
    QList<QByteArray> commands; // from the helper, one per read
    QList<QByteArray> display; // from the helper, one per read
    QStringList statuses;
    QList<qint64> errors;
    int testEnded = 0; // "200" messages
    QByteArray writeProgress, readProgress;
    QByteArray lastWriteSizes, lastWriteTimes, lastReadSizes, lastReadTimes; // payloads
    int refusedPeers = 0;
    bool exited = false;
    int exitCode = -1;
    qint64 msFromQuitToExit = -1; // from "999" or from closing the channels
    qint64 msFromCancelToExit = -1;
    qint64 helperPeakKb = -1; // the helper's VmHWM just before it is told to quit
    QString failure; // set when the dialogue could not run
};

class FakeMain {
public:
    explicit FakeMain(QString helperPath);
    ~FakeMain();

    // Listens on the four channel paths of the socket folder.
    bool listen();
    QString channelPath(int channel) const;
    // Starts the helper and runs the whole dialogue.
    Transcript run(const Options& options);
    void sendCommand(const QByteArray& text);
    pid_t helperPid() const { return pid_; }

private:
    bool acceptAll(Transcript& t, int timeoutMs);
    void waitExit(Transcript& t, qint64 quitSentAt, qint64 cancelSentAt, int timeoutMs);
    void closePeers();

    QString helperPath_;
    QString folder_;
    int listeners_[4] = { -1, -1, -1, -1 };
    int peers_[4] = { -1, -1, -1, -1 };
    pid_t pid_ = -1;
};

// Splits a results list payload into its fields.
QList<QByteArray> fields(const QByteArray& payload);

} // namespace fake
