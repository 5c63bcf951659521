#include "helper/HelperChannels.h"

#include "protocol/SocketFolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace helper {

using protocol::Channel;

static int connectTo(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    if (size_t(native.size()) >= sizeof addr.sun_path)
        return -1;
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool HelperChannels::connectAll(const QString& folder)
{
    for (Channel c : protocol::kChannelOrder)
        fds_[int(c)] = connectTo(protocol::channelPath(folder, c));
    return fd(Channel::Command) >= 0 && fd(Channel::Display) >= 0;
}

// Each message goes to one send call, never in pieces of our own making: Pelvane's framer
// relies on it to keep real results lists whole. The loop only resumes a send that a
// signal cut short.
void HelperChannels::send(Channel channel, const QByteArray& text)
{
    std::lock_guard lock(sendMutex_[int(channel)]);
    const int fd = fds_[int(channel)];
    qsizetype offset = 0;
    while (fd >= 0 && offset < text.size()) {
        const ssize_t n = ::send(fd, text.constData() + offset, size_t(text.size() - offset), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        offset += n;
    }
}

void HelperChannels::closeAll()
{
    // Shutting down first frees a test thread blocked in a send, which holds the send lock.
    for (Channel c : protocol::kChannelOrder) {
        if (fds_[int(c)] >= 0)
            ::shutdown(fds_[int(c)], SHUT_RDWR);
    }
    for (Channel c : protocol::kChannelOrder) {
        std::lock_guard lock(sendMutex_[int(c)]);
        if (fds_[int(c)] >= 0)
            ::close(fds_[int(c)]);
        fds_[int(c)] = -1;
    }
}

void HelperChannels::acknowledged()
{
    std::lock_guard lock(mutex_);
    busy_ = false;
    ackLost_ = false;
    changed_.notify_all();
}

void HelperChannels::resultsTexts(const QString& writeText, const QString& readText)
{
    std::lock_guard lock(mutex_);
    writeText_ = writeText;
    readText_ = readText;
    haveTexts_ = true;
    changed_.notify_all();
}

void HelperChannels::cancel()
{
    std::lock_guard lock(mutex_);
    cancel_ = true;
    changed_.notify_all();
}

void HelperChannels::quitting()
{
    std::lock_guard lock(mutex_);
    quitting_ = true;
    changed_.notify_all();
}

void HelperChannels::setStopCleanup(std::function<void()> cleanup)
{
    std::lock_guard lock(cleanupMutex_);
    stopCleanup_ = std::move(cleanup);
}

void HelperChannels::runStopCleanup()
{
    std::function<void()> cleanup;
    {
        std::lock_guard lock(cleanupMutex_);
        cleanup = stopCleanup_;
    }
    if (cleanup)
        cleanup();
}

bool HelperChannels::waitDisplayFree(std::unique_lock<std::mutex>& lock)
{
    changed_.wait(lock, [this] { return !busy_ || quitting_ || cancel_; });
    if (busy_ && !quitting_ && !ackLost_) {
        // Cancelled: the grace runs from now, the later of the cancel and the wait's start.
        const auto deadline = Clock::now() + kAckGraceAfterCancel;
        if (!changed_.wait_until(lock, deadline, [this] { return !busy_ || quitting_; }))
            ackLost_ = true; // later messages do not wait for it again
    }
    return !busy_ && !quitting_;
}

void HelperChannels::sendDisplay(const QByteArray& text)
{
    {
        std::unique_lock lock(mutex_);
        if (!waitDisplayFree(lock))
            return;
        busy_ = true;
    }
    send(Channel::Display, text);
}

void HelperChannels::status(const QString& text)
{
    sendDisplay(protocol::message(protocol::code::Status, text.toUtf8()));
}

void HelperChannels::debugLog(const QString& text)
{
    sendDisplay(protocol::message(protocol::code::Debug, text.toUtf8()));
}

// Each list is built whole and sent as one message (see send).
void HelperChannels::writeResults(const TestResults& results)
{
    sendDisplay(
        protocol::message(protocol::code::WriteSizes, protocol::sizesPayload(results.ping, results.wPS)));
    sendDisplay(protocol::message(protocol::code::WriteTimes, protocol::timesPayload(results.wTPP)));
}

void HelperChannels::readResults(const TestResults& results)
{
    sendDisplay(
        protocol::message(protocol::code::ReadSizes, protocol::sizesPayload(results.ping, results.rPS)));
    sendDisplay(protocol::message(protocol::code::ReadTimes, protocol::timesPayload(results.rTPP)));
}

void HelperChannels::error(std::int64_t code)
{
    sendDisplay(protocol::message(protocol::code::Error, protocol::integerText(code)));
    std::unique_lock lock(mutex_);
    waitDisplayFree(lock);
}

void HelperChannels::writeProgress(std::int64_t percent)
{
    send(Channel::WriteProgress, protocol::progressText(percent));
}

void HelperChannels::readProgress(std::int64_t percent)
{
    send(Channel::ReadProgress, protocol::progressText(percent));
}

void HelperChannels::finish()
{
    {
        std::unique_lock lock(mutex_);
        // A "901" lost after a cancel does not hold back the end of the test.
        waitDisplayFree(lock);
        if (ended_ || quitting_)
            return;
        ended_ = true;
    }
    send(Channel::Command, protocol::message(protocol::code::TestEnded));
}

bool HelperChannels::waitResultsTexts(QString* writeText, QString* readText)
{
    std::unique_lock lock(mutex_);
    const auto arrived = [this] { return haveTexts_ || quitting_; };
    changed_.wait(lock, [&] { return arrived() || cancel_; });
    // A cancelled test needs no texts; it waits a little for the answer to "200" only so
    // that what it sends next does not run into it.
    if (!arrived())
        changed_.wait_until(lock, Clock::now() + kResultsGraceAfterCancel, arrived);
    if (!haveTexts_)
        return false;
    *writeText = writeText_;
    *readText = readText_;
    return true;
}

void HelperChannels::sendCommand(const QByteArray& message)
{
    send(Channel::Command, message);
}

} // namespace helper
