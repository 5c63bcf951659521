/*
 * Connects to the helper's channels, greets on the command and display channels, then polls both
 * forever on the main thread. Command bytes become commands that store the test parameters, start
 * the test thread, pass on results texts, cancel or quit, while display bytes are scanned only for
 * acknowledgements. The test thread reads parameters_ without a lock; this holds only because
 * handle refuses new parameters once the thread exists. The thread sets testDone_ under
 * doneMutex_, and quit waits on that for a bounded time, closes the channels and ends the process
 * with _exit(0).
 */
#include "helper/HelperApp.h"

#include "helper/TestRoutines.h"
#include "protocol/SocketFolder.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace helper {

namespace {
// The fields both parameter messages carry.
template <typename Message> void copySizes(const Message& m, TestParameters& p)
{
    p.packetMemorySize = m.packetMemorySize;
    p.chunkSize = m.chunkSize;
    p.packetSizeL = m.packetSizeL;
    p.packetSizeH = m.packetSizeH;
    p.seconds = m.seconds;
    p.packets = m.packets;
}
}

using protocol::Channel;
namespace code = protocol::code;

HelperApp::~HelperApp()
{
    if (testThread_.joinable())
        testThread_.detach();
}

int HelperApp::run()
{
    QString folder;
    // When the folder cannot be found or command or display cannot connect, whatever did connect
    // is closed and 0 is returned.
    if (!protocol::helperChannelFolder(&folder) || !channels_.connectAll(folder)) {
        channels_.closeAll();
        return 0;
    }
    channels_.send(Channel::Command, protocol::message(code::Hello));
    channels_.send(Channel::Display, protocol::message(code::Hello));

    // Only command and display are read; the progress channels are only written to. A timeout of
    // -1 makes poll wait with no limit.
    pollfd fds[2]
        = { { channels_.fd(Channel::Command), POLLIN, 0 }, { channels_.fd(Channel::Display), POLLIN, 0 } };
    char buffer[65536];
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            // quit never returns, so a poll failure other than EINTR ends the process here.
            quit();
        }
        // The command channel goes first, so a "998" sent before a "901" is seen before it.
        for (int k = 0; k < 2; ++k) {
            // Any nonzero revents, hang-up and error included, leads to a read. A read of zero
            // bytes or a hard error ends the program.
            if (fds[k].revents == 0)
                continue;
            const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                quit();
            const QByteArray data(buffer, n);
            if (k == 0) {
                // reader_ keeps partial input across reads, so one read can yield no command or
                // several.
                for (const Command& command : reader_.feed(data))
                    handle(command);
            } else {
                onDisplayData(data);
            }
        }
    }
}

void HelperApp::handle(const Command& command)
{
    const QByteArray& c = command.code;
    if (c == code::FolderParameters || c == code::ServerParameters) {
        // Only quit joins testThread_, so it stays joinable after the test ends. Parameters
        // arriving after the first Start are ignored and are not echoed.
        if (testThread_.joinable())
            return; // the running test keeps the parameters it started with
        // Resetting first keeps fields set only by the other kind of message from carrying over.
        parameters_ = TestParameters {};
        if (c == code::FolderParameters) {
            const auto p = protocol::FolderTestParameters::fromPayload(command.payload);
            parameters_.testToKavoServer = false;
            parameters_.testLocation = p->testLocation;
            copySizes(*p, parameters_);
            parameters_.testRead = p->testRead;
            parameters_.cacheWrite = p->cacheWrite;
            parameters_.cacheRead = p->cacheRead;
            parameters_.flushBuffers = p->flushBuffers;
            parameters_.deleteFile = p->deleteFile;
            parameters_.packetOverwrite = p->packetOverwrite;
        } else {
            const auto p = protocol::ServerTestParameters::fromPayload(command.payload);
            parameters_.testToKavoServer = true;
            parameters_.macAddress = p->macAddress;
            parameters_.testLocation = p->serverAddress;
            parameters_.port = protocol::readInteger(p->port.toUtf8());
            copySizes(*p, parameters_);
            parameters_.testWrite = p->testWrite;
            parameters_.testRead = p->testRead;
            parameters_.flushBuffers = p->flushBuffers;
        }
        haveParameters_ = true;
        // The unchanged payload is echoed back as confirmation.
        channels_.send(Channel::Command, protocol::message(code::Echo, command.payload));
    } else if (c == code::Start) {
        startTest();
    } else if (c == code::ResultsTexts) {
        // Texts are stored only for a server test, but ResultsReceived is answered in both cases.
        if (parameters_.testToKavoServer) {
            QString w, r;
            protocol::readResultsTexts(command.payload, &w, &r);
            channels_.resultsTexts(w, r);
        }
        channels_.send(Channel::Command, protocol::message(code::ResultsReceived));
    } else if (c == code::Cancel) {
        channels_.cancel();
    } else if (c == code::Quit) {
        quit();
    }
}

void HelperApp::onDisplayData(const QByteArray& data)
{
    // Only acknowledgements matter here; "110" (the answer to our greeting) is ignored.
    displayPending_ += data;
    // Display input is taken in 3-byte codes, and a shorter tail waits for the next read. For
    // example, 7 bytes yield two codes and leave 1 byte.
    while (displayPending_.size() >= 3) {
        if (displayPending_.startsWith(code::Ack))
            channels_.acknowledged();
        displayPending_.remove(0, 3);
    }
}

void HelperApp::startTest()
{
    if (testThread_.joinable())
        return; // one test per run
    testThread_ = std::thread([this] {
        if (parameters_.testToKavoServer)
            runServerTest(parameters_, results_, channels_);
        else
            runFolderTest(parameters_, results_, channels_);
        // finish sends TestEnded unless it was already sent or the helper is quitting.
        channels_.finish();
        std::lock_guard lock(doneMutex_);
        testDone_ = true;
        doneChanged_.notify_all();
    });
}

void HelperApp::quit()
{
    // Setting the quitting flag first releases any test-thread wait inside the channels.
    channels_.quitting();
    // A test still running leaves nothing behind: its file goes when deletion is on.
    channels_.runStopCleanup();
    bool done = true;
    if (testThread_.joinable()) {
        std::unique_lock lock(doneMutex_);
        // The wait lasts quitGrace() milliseconds, which is 0 unless the test set it.
        doneChanged_.wait_for(
            lock, std::chrono::milliseconds(channels_.quitGrace()), [this] { return testDone_; });
        done = testDone_;
    }
    // closeAll shuts the sockets down, which frees a test thread blocked in a send.
    channels_.closeAll();
    // A thread that has not finished is not joined, because a join could block forever. _exit then
    // ends it without running destructors.
    if (done && testThread_.joinable())
        testThread_.join();
    // A test still running is simply stopped with the process.
    ::_exit(0);
}

} // namespace helper
