/*
 * Plays the main program's side of the four channels against a real helper process. listen() must
 * run first: it finds the socket folder and binds one listening socket per channel. run() then
 * spawns the helper, acceptAll() takes one connection per channel from that process only, and a
 * poll loop reads every channel, records what arrives in a Transcript and answers the dialogue by
 * message code. waitExit() reaps the helper and times its exit; the listener, peer and pid fields
 * are shared state that the destructor releases.
 */
#include "FakeMain.h"

#include "protocol/ChannelMessage.h"
#include "protocol/PeerCheck.h"
#include "protocol/SocketFolder.h"

#include <QElapsedTimer>

#include <QFile>
#include <chrono>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Handed to posix_spawn, so the helper gets this process's environment and resolves the same
// socket folder.
extern char** environ;

namespace fake {

using protocol::Channel;

// QByteArray::split gives one empty field for an empty payload.
QList<QByteArray> fields(const QByteArray& payload)
{
    return payload.split(',');
}

// The steady clock is only used for differences, so wall-clock changes do not skew the measured
// exit times.
static qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

FakeMain::FakeMain(QString helperPath)
    : helperPath_(std::move(helperPath))
{
}

void FakeMain::closePeers()
{
    for (int& fd : peers_) {
        if (fd >= 0)
            ::close(fd);
        // Each slot is reset to -1, so a later call, such as the destructor's after a mid-test
        // close, closes nothing twice.
        fd = -1;
    }
}

FakeMain::~FakeMain()
{
    closePeers();
    for (int fd : listeners_)
        if (fd >= 0)
            ::close(fd);
    // pid_ stays positive only while the spawned helper is unreaped; waitExit clears it, so only a
    // helper that outlived the run is killed here.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

QString FakeMain::channelPath(int channel) const
{
    // Index 0 is the command channel and 1 the display channel, as run() uses them; kChannelOrder
    // maps an index to its path name.
    return protocol::channelPath(folder_, protocol::kChannelOrder[channel]);
}

bool FakeMain::listen()
{
    if (!protocol::socketFolder(&folder_))
        return false;
    for (int k = 0; k < 4; ++k) {
        const QString path = channelPath(k);
        // A leftover socket file would make bind fail, so it is removed first; anything else at
        // the path makes listen() fail.
        if (!protocol::removeStaleSocket(path))
            return false;
        const QByteArray native = QFile::encodeName(path);
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
        listeners_[k] = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listeners_[k] < 0 || ::bind(listeners_[k], reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
            || ::listen(listeners_[k], 4) != 0)
            return false;
    }
    return true;
}

void FakeMain::sendCommand(const QByteArray& text)
{
    // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE in
    // this process.
    if (peers_[0] >= 0)
        ::send(peers_[0], text.constData(), size_t(text.size()), MSG_NOSIGNAL);
}

static qint64 peakKb(pid_t pid)
{
    // VmHWM is the process's peak resident size in kB; -1 means the file or line was missing.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return protocol::readInteger(line.mid(6).trimmed());
    return -1;
}

static void sendTo(int fd, const QByteArray& text)
{
    if (fd >= 0)
        ::send(fd, text.constData(), size_t(text.size()), MSG_NOSIGNAL);
}

bool FakeMain::acceptAll(Transcript& t, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < 4; ++k) {
        while (peers_[k] < 0) {
            pollfd p { listeners_[k], POLLIN, 0 };
            // All four accepts share one deadline: with 20000 ms and 3000 ms spent on channel 0,
            // the others share the remaining 17000.
            const int left = timeoutMs - int(clock.elapsed());
            if (left <= 0 || ::poll(&p, 1, left) <= 0)
                return false;
            const int fd = ::accept4(listeners_[k], nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            // Connections from any other process are counted and dropped, and the loop keeps
            // waiting on the same channel.
            if (!protocol::peerIsExpected(fd, pid_)) {
                ++t.refusedPeers;
                ::close(fd);
                continue;
            }
            peers_[k] = fd;
        }
    }
    return true;
}

void FakeMain::waitExit(Transcript& t, qint64 quitSentAt, qint64 cancelSentAt, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            t.exited = true;
            // Death by signal is encoded as in a shell: SIGKILL (9) gives 137.
            t.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            if (quitSentAt >= 0)
                t.msFromQuitToExit = nowMs() - quitSentAt;
            if (cancelSentAt >= 0)
                t.msFromCancelToExit = nowMs() - cancelSentAt;
            pid_ = -1;
            return;
        }
        // Polling every 2 ms keeps the measured exit times accurate to a few milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

Transcript FakeMain::run(const Options& options)
{
    Transcript t;
    const QByteArray exe = QFile::encodeName(helperPath_);
    char* argv[] = { const_cast<char*>(exe.constData()), nullptr };
    if (::posix_spawn(&pid_, exe.constData(), nullptr, nullptr, argv, environ) != 0) {
        t.failure = QStringLiteral("cannot start the helper");
        return t;
    }
    if (!acceptAll(t, options.timeoutMs)) {
        t.failure = QStringLiteral("the helper did not connect");
        // Waits up to a second for the helper's exit, with no quit or cancel time to measure.
        waitExit(t, -1, -1, 1000);
        return t;
    }

    qint64 quitSentAt = -1, cancelSentAt = -1;
    int displayCount = 0;
    QElapsedTimer clock;
    clock.start();
    char buffer[1 << 16];
    bool open = true;
    while (open && clock.elapsed() < options.timeoutMs) {
        pollfd fds[4];
        for (int k = 0; k < 4; ++k)
            fds[k] = { peers_[k], POLLIN, 0 };
        // The 50 ms poll lets the timeout check run on quiet channels; poll ignores negative
        // descriptors, so closed channels drop out.
        if (::poll(fds, 4, 50) <= 0)
            continue;
        for (int k = 0; k < 4 && open; ++k) {
            if (!fds[k].revents)
                continue;
            const ssize_t n = ::read(peers_[k], buffer, sizeof buffer);
            if (n <= 0) {
                // End of data or an error closes that channel, but only the command channel's end
                // stops the dialogue.
                if (k == 0)
                    open = false;
                ::close(peers_[k]);
                peers_[k] = -1;
                continue;
            }
            // Each read is kept as one entry, even if it holds several messages or part of one;
            // splitMessage sees only this read.
            const QByteArray data(buffer, n);
            const protocol::Message m = protocol::splitMessage(data);
            if (k == 2) {
                t.writeProgress += data;
            } else if (k == 3) {
                t.readProgress += data;
            } else if (k == 0) {
                t.commands << data;
                if (m.code == "100") {
                    // Splitting the parameters with a 50 ms pause makes the helper reassemble a
                    // message that arrives in two reads.
                    if (options.splitAt > 0) {
                        sendTo(peers_[0], options.parametersMessage.left(options.splitAt));
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                        sendTo(peers_[0], options.parametersMessage.mid(options.splitAt));
                    } else {
                        sendTo(peers_[0], options.parametersMessage);
                    }
                } else if (m.code == "120") {
                    if (options.quitInsteadOfStart)
                        quitSentAt = nowMs();
                    sendTo(peers_[0], options.quitInsteadOfStart ? "999" : "130");
                } else if (m.code == "200") {
                    ++t.testEnded;
                    // Every "200" gets this reply, and the helper's "220" answer is what makes
                    // this side send "999".
                    sendTo(peers_[0], "210100.00 Mbps|200.00 Mbps");
                } else if (m.code == "220") {
                    // Taken before "999" goes out, while the helper is still alive and its status
                    // file exists.
                    t.helperPeakKb = peakKb(pid_);
                    quitSentAt = nowMs();
                    sendTo(peers_[0], "999");
                }
            } else {
                t.display << data;
                // The display greeting gets "110" and is left out of the count that the Options
                // triggers use.
                if (m.code == "100") {
                    sendTo(peers_[1], "110");
                    continue;
                }
                ++displayCount;
                if (options.onDisplay)
                    options.onDisplay(*this, m.code, m.payload);
                if (m.code == "900")
                    t.statuses << QString::fromUtf8(m.payload);
                else if (m.code == "997")
                    t.errors << protocol::readInteger(m.payload);
                else if (m.code == "910")
                    t.lastWriteSizes = m.payload;
                else if (m.code == "920")
                    t.lastWriteTimes = m.payload;
                else if (m.code == "930")
                    t.lastReadSizes = m.payload;
                else if (m.code == "940")
                    t.lastReadTimes = m.payload;
                if (displayCount == options.cancelInsteadOfAckAt) {
                    cancelSentAt = nowMs();
                    // The command channel gets "998" and this message never gets its "901", so the
                    // helper must stop waiting on its own.
                    sendTo(peers_[0], "998");
                    continue;
                }
                sendTo(peers_[1], "901");
                if (displayCount == options.quitAfterAckAt) {
                    quitSentAt = nowMs();
                    sendTo(peers_[0], "999");
                } else if (displayCount == options.closeAfterAckAt) {
                    quitSentAt = nowMs();
                    // Closing all four channels stands for the main program going away; quitSentAt
                    // marks the moment for the exit timing.
                    closePeers();
                    open = false;
                }
            }
        }
    }
    // The loop left with the command channel still open, so only the timeout ended it.
    if (open)
        t.failure = QStringLiteral("the dialogue did not end in time");
    waitExit(t, quitSentAt, cancelSentAt, 2000);
    return t;
}

} // namespace fake
