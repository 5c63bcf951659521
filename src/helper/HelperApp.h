#pragma once
// Kavo_Helper1's spine: connects the channels, runs the event loop on the main thread,
// starts the test on its own thread when "130" arrives, and ends the program.
#include "helper/CommandReader.h"
#include "helper/HelperChannels.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace helper {

class HelperApp {
public:
    ~HelperApp();
    // The exit code (always 0); may end the process directly when a test is still running.
    int run();

private:
    void handle(const Command& command);
    void onDisplayData(const QByteArray& data);
    void startTest();
    [[noreturn]] void quit();

    HelperChannels channels_;
    CommandReader reader_;
    QByteArray displayPending_;
    TestParameters parameters_;
    TestResults results_;
    bool haveParameters_ = false;
    std::thread testThread_;
    std::mutex doneMutex_;
    std::condition_variable doneChanged_;
    bool testDone_ = false;
};

} // namespace helper
