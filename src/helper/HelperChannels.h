#pragma once
// The helper's ends of the four channels, and the reporter the tests write through.
// The event loop (main thread) feeds in what arrives: acknowledgements, cancel, the "210"
// texts; the test thread sends and waits. Waits end at once when the helper is quitting
// (Pelvane said "999" or went away) and within a short grace once the test is cancelled.
#include "helper/TestContext.h"
#include "protocol/ChannelMessage.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace helper {

class HelperChannels final : public TestReporter {
public:
    using Clock = std::chrono::steady_clock;
    // Once the test is cancelled, the "901" of the message in flight is awaited this long at
    // most. Pelvane acknowledges before any other work, so one that has not come by then is
    // not coming, and the test must still end.
    static constexpr auto kAckGraceAfterCancel = std::chrono::milliseconds(250);
    // After a cancel, the answer to "200" is awaited this long at most; Pelvane sends it once
    // it has finished its side, which may take a moment.
    static constexpr auto kResultsGraceAfterCancel = std::chrono::seconds(2);

    HelperChannels() = default;
    HelperChannels(const HelperChannels&) = delete;
    HelperChannels& operator=(const HelperChannels&) = delete;
    ~HelperChannels() override { closeAll(); }

    // Connects the four channels in order; false when command or display cannot connect.
    bool connectAll(const QString& folder);
    int fd(protocol::Channel channel) const { return fds_[int(channel)]; }
    // One write of the whole text; a broken channel is noticed by the event loop.
    void send(protocol::Channel channel, const QByteArray& text);
    void closeAll();

    // Called by the event loop.
    void acknowledged();
    void cancel();
    void resultsTexts(const QString& writeText, const QString& readText);
    void quitting();
    int quitGrace() const { return quitGrace_; }
    // Runs the running test's clean-up, if it left one; for a helper that ends mid-test.
    void runStopCleanup();

    // TestReporter
    void status(const QString& text) override;
    void writeResults(const TestResults& results) override;
    void readResults(const TestResults& results) override;
    void error(std::int64_t code) override;
    void writeProgress(std::int64_t percent) override;
    void readProgress(std::int64_t percent) override;
    void debugLog(const QString& text) override;
    bool cancelled() const override { return cancel_; }
    void finish() override;
    bool waitResultsTexts(QString* writeText, QString* readText) override;
    void sendCommand(const QByteArray& message) override;
    void setQuitGrace(int milliseconds) override { quitGrace_ = milliseconds; }
    void setStopCleanup(std::function<void()> cleanup) override;

private:
    // Waits for the "901" of the message in flight, then marks a new one in flight; after a
    // cancel whose grace ran out the message is dropped, as it is when quitting.
    void sendDisplay(const QByteArray& text);
    // True once no display message awaits its "901"; false when quitting, or when cancelled
    // and the "901" did not come within the grace.
    bool waitDisplayFree(std::unique_lock<std::mutex>& lock);

    int fds_[4] = { -1, -1, -1, -1 };
    std::mutex sendMutex_[4];
    std::mutex mutex_;
    std::condition_variable changed_;
    bool busy_ = false; // a display message waits for its "901"
    bool quitting_ = false;
    bool ended_ = false; // "200" sent
    bool haveTexts_ = false;
    QString writeText_, readText_;
    bool ackLost_ = false; // after a cancel, the "901" in flight did not come within the grace
    std::atomic<bool> cancel_ { false };
    std::mutex cleanupMutex_;
    std::function<void()> stopCleanup_;
    std::atomic<int> quitGrace_ { 0 };
};

} // namespace helper
