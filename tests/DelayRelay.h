#pragma once
// A link with long round trips in front of a server on 127.0.0.1: every byte each way is passed
// on a fixed time after it arrived, and what was passed on is kept with the time it left, so a
// test can tell what each side had been given at any moment.
#include <QByteArray>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testrelay {

using Clock = std::chrono::steady_clock;

inline int connectLoopback(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Listens on 127.0.0.1 and passes each connection on to `target`, every byte each way
// `delay` after it arrived: a link with a round trip of twice the delay and no limit on its rate.
class DelayRelay {
public:
    enum Direction { ToServer = 0, ToClient = 1 };
    struct Passed {
        Clock::time_point at; // when the relay handed the bytes on
        QByteArray bytes;
    };

    DelayRelay(quint16 target, std::chrono::milliseconds delay)
        : mTarget(target)
        , mDelay(delay)
    {
        mFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(mFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(mFd, 16) != 0
            || ::getsockname(mFd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        mPort = ntohs(a.sin_port);
        mAccepting = std::thread([this] { acceptLoop(); });
    }
    ~DelayRelay()
    {
        mStop = true;
        if (mAccepting.joinable())
            mAccepting.join();
        for (std::thread& t : mLinks)
            t.join();
        ::close(mFd);
    }
    quint16 port() const { return mPort; }

    // What was passed on one way so far, over every connection, in order.
    std::vector<Passed> passed(Direction d) const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mPassed[d];
    }
    // All bytes passed on one way, and those passed on before `until`.
    QByteArray bytes(Direction d, Clock::time_point until = Clock::time_point::max()) const
    {
        QByteArray all;
        for (const Passed& p : passed(d))
            if (p.at < until)
                all += p.bytes;
        return all;
    }
    // Connections that have ended both ways.
    int linksDone() const { return mLinksDone; }

private:
    struct Chunk {
        Clock::time_point due;
        QByteArray bytes; // empty: the sender closed its side
    };

    void acceptLoop()
    {
        while (!mStop) {
            pollfd p { mFd, POLLIN, 0 };
            if (::poll(&p, 1, 100) != 1)
                continue;
            const int client = ::accept4(mFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            const int server = connectLoopback(mTarget);
            if (server < 0) {
                ::close(client);
                continue;
            }
            mLinks.emplace_back([this, client, server] { carry(client, server); });
        }
    }

    // Both directions of one connection, until both have closed or the relay stops.
    void carry(int client, int server)
    {
        const int fds[2] = { client, server };
        std::deque<Chunk> queues[2]; // queues[k]: read from fds[k], to go to the other
        bool readOpen[2] = { true, true }, delivered[2] = { false, false };
        while (!mStop && !(delivered[0] && delivered[1])) {
            auto wait = std::chrono::milliseconds(100);
            for (const auto& q : queues)
                if (!q.empty())
                    wait = std::min(wait,
                        std::max(std::chrono::milliseconds(0),
                            std::chrono::duration_cast<std::chrono::milliseconds>(
                                q.front().due - Clock::now())));
            pollfd p[2] = { { fds[0], short(readOpen[0] ? POLLIN : 0), 0 },
                { fds[1], short(readOpen[1] ? POLLIN : 0), 0 } };
            ::poll(p, 2, int(wait.count()) + 1);
            for (int k = 0; k < 2; ++k) {
                if (!readOpen[k] || !(p[k].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buf[65536];
                const ssize_t r = ::recv(fds[k], buf, sizeof buf, MSG_DONTWAIT);
                if (r < 0 && (errno == EAGAIN || errno == EINTR))
                    continue;
                queues[k].push_back({ Clock::now() + mDelay, r > 0 ? QByteArray(buf, r) : QByteArray() });
                readOpen[k] = r > 0;
            }
            for (int k = 0; k < 2; ++k) {
                while (!queues[k].empty() && queues[k].front().due <= Clock::now()) {
                    const QByteArray bytes = queues[k].front().bytes;
                    queues[k].pop_front();
                    if (bytes.isEmpty()) {
                        ::shutdown(fds[1 - k], SHUT_WR);
                        delivered[k] = true;
                    } else if (::send(fds[1 - k], bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL)
                        != bytes.size()) {
                        delivered[0] = delivered[1] = true;
                        break;
                    } else {
                        std::lock_guard<std::mutex> lock(mMutex);
                        mPassed[k].push_back({ Clock::now(), bytes });
                    }
                }
            }
        }
        ::close(client);
        ::close(server);
        ++mLinksDone;
    }

    quint16 mTarget;
    std::chrono::milliseconds mDelay;
    int mFd = -1;
    quint16 mPort = 0;
    std::atomic<bool> mStop { false };
    std::atomic<int> mLinksDone { 0 };
    std::thread mAccepting;
    std::vector<std::thread> mLinks;
    mutable std::mutex mMutex;
    std::vector<Passed> mPassed[2];
};

} // namespace testrelay
