/*
 * Implements a non-blocking TCP client connection for a test thread, where every wait is a short
 * poll pass, so that cancels and deadlines are checked at least every kPassMs. Connect resolves
 * the name on a detached thread, optionally binds each attempt to an interface found by MAC
 * address, and tries the resolved addresses in turn, each with a share of the time left. Outgoing
 * bytes pass through mQueue and mQueueOffset, and each read or write drains that queue first, so
 * bytes leave in order. Stalls are judged by serverTookData, which compares the kernel's
 * unacknowledged byte count plus the unsent queue between calls. Errors go into the shared error
 * code through setError. Once that code is positive, Queue, ReadCommand, ReadData and Write return
 * without touching the socket, and Close skips its orderly shutdown.
 */
#include "helper/ServerSocket.h"

#include "helper/ServerProtocol.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <linux/sockios.h>
#include <memory>
#include <mutex>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Each waiting pass sleeps at most this long, so a cancel is seen quickly.
constexpr int kPassMs = 10;
// Size of the per-thread scratch buffer that ReadData receives into and throws away; one recv
// takes at most this many bytes.
constexpr std::size_t kDataBuffer = 256 * 1024;

// One interface with a link-level address. mac is upper-case hex pairs joined by colons, empty
// when the address length is zero.
struct InterfaceInfo {
    unsigned index = 0;
    std::string name;
    std::string mac;
};

// Collects the AF_PACKET entries that getifaddrs reports, one per interface with a link address,
// and returns them sorted by index. The list is empty when getifaddrs fails.
std::vector<InterfaceInfo> interfacesByIndex()
{
    std::vector<InterfaceInfo> list;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0)
        return list;
    for (ifaddrs* a = all; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_PACKET || !a->ifa_name)
            continue;
        const auto* ll = reinterpret_cast<const sockaddr_ll*>(a->ifa_addr);
        // 24 bytes hold one ":XX" piece plus its terminator; the loop below stops at 8 bytes, the
        // size of sll_addr.
        char text[3 * 8] = "";
        std::string mac;
        for (int i = 0; i < ll->sll_halen && i < 8; ++i) {
            std::snprintf(text, sizeof text, i ? ":%02X" : "%02X", ll->sll_addr[i]);
            mac += text;
        }
        list.push_back({ unsigned(ll->sll_ifindex), a->ifa_name, mac });
    }
    freeifaddrs(all);
    // The sort by index gives BindToInterfaceWithMAC's "last match wins" its meaning, namely the
    // highest index. The stable sort keeps getifaddrs order among equal indices.
    std::stable_sort(
        list.begin(), list.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
    return list;
}

// First IPv4 address of an interface, for binding when the device option is refused.
bool interfaceIPv4(const std::string& name, sockaddr_in& out)
{
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0)
        return false;
    bool found = false;
    // The loop stops at the first AF_INET entry of that name. Its port is zeroed so that bind
    // picks an ephemeral port.
    for (ifaddrs* a = all; a && !found; a = a->ifa_next) {
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET && a->ifa_name && name == a->ifa_name) {
            std::memcpy(&out, a->ifa_addr, sizeof out);
            out.sin_port = 0;
            found = true;
        }
    }
    freeifaddrs(all);
    return found;
}

bool isLoopback(const sockaddr* sa)
{
    if (sa->sa_family == AF_INET)
        return (ntohl(reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr) >> 24) == 127;
    if (sa->sa_family == AF_INET6) {
        const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&a))
            return true;
        // An IPv4 loopback address written as IPv6 (::ffff:127.x.x.x).
        return IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127;
    }
    return false;
}

std::string secondsText(int ms)
{
    char text[32];
    // Whole seconds print without decimals, others with one: 10000 gives "10 s" and 2500 gives
    // "2.5 s".
    std::snprintf(text, sizeof text, ms % 1000 == 0 ? "%.0f s" : "%.1f s", ms / 1000.0);
    return text;
}

// A name lookup that can be left: the system's resolver blocks for as long as its own
// options say (a name server that never answers: minutes), so it runs on a thread of its
// own while the caller keeps to its deadline and its cancel. A lookup left unfinished
// frees its own result when it ends.
struct Lookup {
    // Guards every field below; finished and left are only read or written under it.
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    // Set by the caller when it stops waiting; the thread then frees its own result instead of
    // publishing it.
    bool left = false;
    int rc = EAI_SYSTEM;
    addrinfo* res = nullptr;
};

enum class LookupEnd { Resolved, TimedOut, Cancelled };

// The shared_ptr keeps the Lookup alive for whichever side ends last. On Resolved, rc and res are
// filled, and res belongs to the caller to free. On TimedOut or Cancelled, both are left as they
// were.
LookupEnd lookUp(const std::string& host, const std::string& port, const addrinfo& hints,
    std::chrono::steady_clock::time_point deadline, const std::function<bool()>& cancelled, int& rc,
    addrinfo*& res)
{
    auto lookup = std::make_shared<Lookup>();
    try {
        // host, port and hints are captured by value, because the caller's references may be gone
        // before the resolver returns.
        std::thread([lookup, host, port, hints] {
            addrinfo* found = nullptr;
            const int result = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
            std::lock_guard<std::mutex> lock(lookup->m);
            // Because left is checked under the lock, exactly one side owns the result: either the
            // caller has taken it, or the thread frees it here.
            if (lookup->left) {
                if (found)
                    freeaddrinfo(found);
                return;
            }
            lookup->rc = result;
            lookup->res = found;
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the lookup runs here, bounded by the resolver alone.
        rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &res);
        return LookupEnd::Resolved;
    }
    std::unique_lock<std::mutex> lock(lookup->m);
    for (;;) {
        // The predicate returns true once finished is set, even if the notify came before the
        // wait. Each pass sleeps at most kPassMs before cancel and the deadline are checked.
        if (lookup->done.wait_for(
                lock, std::chrono::milliseconds(kPassMs), [&] { return lookup->finished; })) {
            rc = lookup->rc;
            res = lookup->res;
            return LookupEnd::Resolved;
        }
        const bool stop = cancelled && cancelled();
        // When a cancel and the deadline coincide, the cancel is reported.
        if (stop || std::chrono::steady_clock::now() >= deadline) {
            lookup->left = true;
            return stop ? LookupEnd::Cancelled : LookupEnd::TimedOut;
        }
    }
}

std::string numericAddress(const sockaddr* sa, socklen_t len)
{
    char host[NI_MAXHOST] = "";
    // NI_NUMERICHOST yields the address text without a reverse lookup. Any failure gives an empty
    // string, which RemoteAddress then replaces with mAddress.
    if (getnameinfo(sa, len, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
        return {};
    return host;
}

} // namespace

Kavo_Helper1_TCPSocket::Kavo_Helper1_TCPSocket(ServerSocketState state)
    : mState(std::move(state))
{
}

Kavo_Helper1_TCPSocket::~Kavo_Helper1_TCPSocket()
{
    // Closes without flushing the queue or shutting down; Close is the orderly path.
    if (mFd >= 0)
        ::close(mFd);
}

void Kavo_Helper1_TCPSocket::setError(std::int64_t code)
{
    // A zero code also clears the shared error, which Connect does after a successful or cancelled
    // attempt.
    if (mState.error)
        *mState.error = code;
}

void Kavo_Helper1_TCPSocket::debug(const std::string& text) const
{
    if (mState.debug)
        mState.debug(text);
}

void Kavo_Helper1_TCPSocket::log(const std::string& text) const
{
    if (mState.log)
        mState.log(text);
}

std::string Kavo_Helper1_TCPSocket::BindToInterfaceWithMAC(const std::string& mac)
{
    // Cleared first, so a MAC with no match undoes an earlier choice. The choice takes effect at
    // the next Connect, through bindToDevice.
    mDevice.clear();
    for (const auto& itf : interfacesByIndex()) {
        if (!itf.mac.empty() && strcasecmp(itf.mac.c_str(), mac.c_str()) == 0)
            mDevice = itf.name; // no early exit: the last match wins
    }
    return mDevice;
}

std::string Kavo_Helper1_TCPSocket::RemoteAddress() const
{
    return mResolved.empty() ? mAddress : mResolved;
}

std::int64_t Kavo_Helper1_TCPSocket::Connect()
{
    // The deadline is fixed before the lookup, so name resolution and every connect attempt share
    // one budget.
    const auto deadline = Clock::now() + std::chrono::milliseconds(mConnectTimeoutMs);
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The port is always digits, so no service-name lookup is needed.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* res = nullptr;
    const std::string port = std::to_string(mPort);
    if (mPort < 1 || mPort > 65535) {
        log("Could not connect to " + mAddress + ": the port " + std::to_string(mPort)
            + " is not a number from 1 to 65535");
        setError(EINVAL);
        return error();
    }
    // The lookup counts within the connect time-out, and a cancel ends it.
    int resolved = EAI_NONAME;
    // An empty address skips the lookup; resolved stays EAI_NONAME, and the check below reports it
    // as unresolvable.
    if (!mAddress.empty()) {
        switch (lookUp(mAddress, port, hints, deadline, mState.cancelled, resolved, res)) {
        case LookupEnd::Resolved:
            break;
        case LookupEnd::Cancelled:
            // A cancel leaves the shared error as it was.
            return error();
        case LookupEnd::TimedOut:
            log("Could not connect to \"" + mAddress + "\": its name was not resolved within "
                + secondsText(mConnectTimeoutMs));
            setError(kTimeoutError);
            return error();
        }
    }
    if (resolved != 0 || !res) {
        log("Could not connect to \"" + mAddress + "\": the address cannot be resolved ("
            + (resolved != 0 ? gai_strerror(resolved) : "no address") + ")");
        setError(EHOSTUNREACH);
        return error();
    }
    std::vector<const addrinfo*> addresses;
    for (const addrinfo* a = res; a; a = a->ai_next)
        addresses.push_back(a);
    // A name may resolve to addresses the server does not listen on (IPv6 first, a server
    // on IPv4 only): each is tried in turn. Each attempt gets an equal share of the time
    // left, so one that never answers cannot keep the others from being tried.
    std::int64_t result = 0;
    for (std::size_t k = 0; k < addresses.size(); ++k) {
        const auto left = deadline - Clock::now();
        // Example: with 9 s left and 3 addresses, the first gets 3 s. If it fails after 1 s, the
        // second gets 8 s / 2 = 4 s. The last always runs to the deadline itself.
        const auto share = left / std::int64_t(addresses.size() - k);
        const bool last = k + 1 == addresses.size();
        result = connectTo(*addresses[k], last ? deadline : Clock::now() + share);
        if (result != 0) {
            const std::string why = result == kTimeoutError
                ? std::string("no answer in time")
                : std::string(std::strerror(int(result))) + " (" + std::to_string(result) + ")";
            log("Could not connect to " + mResolved + " port " + port
                + (mBound.empty() ? std::string() : " through " + mBound) + ": " + why);
        }
        // The result kept is that of the last attempt made, so a success or cancel ends the loop
        // with 0.
        if (mConnected || cancelled() || Clock::now() >= deadline)
            break;
    }
    // addresses points into res, so the list is freed only after the loop.
    freeaddrinfo(res);
    setError(result);
    return error();
}

std::int64_t Kavo_Helper1_TCPSocket::connectTo(const addrinfo& a, Clock::time_point until)
{
    // Each attempt gets a fresh socket of its address's family; a previous attempt's socket is
    // closed here.
    if (mFd >= 0)
        ::close(mFd);
    // Set before the socket is created, so Connect's failure log names the address even when
    // socket() fails.
    mResolved = numericAddress(a.ai_addr, a.ai_addrlen);
    // Non-blocking, so connect returns EINPROGRESS and completion can be polled in short passes.
    mFd = ::socket(a.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (mFd < 0)
        return errno;
    int one = 1;
    // The result is ignored: without TCP_NODELAY the connection still works, but small protocol
    // commands may be held back by Nagle's algorithm.
    setsockopt(mFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    bindToDevice(a);
    if (::connect(mFd, a.ai_addr, a.ai_addrlen) == 0) {
        mConnected = true;
        return 0;
    }
    if (errno != EINPROGRESS)
        return errno;
    for (;;) {
        // A cancel returns 0 with mConnected still false; Connect then stops trying and records no
        // error.
        if (cancelled())
            return 0;
        pollfd p { mFd, POLLOUT, 0 };
        // POLLOUT signals that the connect has ended, either way; SO_ERROR tells success from
        // failure.
        if (::poll(&p, 1, kPassMs) > 0) {
            int soError = 0;
            socklen_t len = sizeof soError;
            getsockopt(mFd, SOL_SOCKET, SO_ERROR, &soError, &len);
            if (soError != 0)
                return soError;
            mConnected = true;
            return 0;
        }
        // Checked after each pass, so an attempt can overrun until by up to one kPassMs.
        if (Clock::now() > until)
            return kTimeoutError;
    }
}

void Kavo_Helper1_TCPSocket::bindToDevice(const addrinfo& a)
{
    // Cleared per attempt, so Connect's log adds "through" only when this attempt was bound.
    mBound.clear();
    if (mDevice.empty())
        return;
    if (isLoopback(a.ai_addr))
        return; // only the loopback interface reaches a loopback address
    if (setsockopt(mFd, SOL_SOCKET, SO_BINDTODEVICE, mDevice.c_str(), socklen_t(mDevice.size())) == 0) {
        mBound = mDevice;
        return;
    }
    // errno is saved because the fallback calls below overwrite it.
    const int why = errno;
    // Without the right to bind to a device, the interface's own address still makes the
    // system send through it.
    sockaddr_in local {};
    // The address fallback applies only to IPv4 targets; an IPv6 target falls through to the last
    // log line unbound.
    if (a.ai_family == AF_INET && interfaceIPv4(mDevice, local)) {
        if (::bind(mFd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0) {
            mBound = mDevice;
            log("Could not bind the connection to " + mDevice + " (" + std::strerror(why)
                + "); it leaves from that interface's address instead");
            return;
        }
        log("Could not bind the connection to " + mDevice + " (" + std::strerror(why)
            + ") nor to its address (" + std::strerror(errno) + "); the system chooses the interface");
        return;
    }
    log("Could not bind the connection to " + mDevice + " (" + std::strerror(why)
        + "); the system chooses the interface");
}

void Kavo_Helper1_TCPSocket::waitFor(short events, int ms)
{
    // While queued bytes remain, the wait also wakes when the network can take more, so the queue
    // keeps draining during reads. The poll result is ignored; callers re-check everything on each
    // pass.
    if (!mQueue.empty() && mQueueOffset < mQueue.size())
        events |= POLLOUT;
    pollfd p { mFd, events, 0 };
    ::poll(&p, 1, ms);
}

bool Kavo_Helper1_TCPSocket::serverTookData()
{
    int sent = 0; // sent and not yet acknowledged
    // SIOCOUTQ reports bytes sent but not yet acknowledged. If the ioctl fails, only the unsent
    // queue is counted.
    if (::ioctl(mFd, SIOCOUTQ, &sent) != 0 || sent < 0)
        sent = 0;
    const std::size_t left = std::size_t(sent) + (mQueue.size() - mQueueOffset);
    // Example: 100000 bytes outstanding at the last look and 60000 now gives true. Callers call
    // this once before their loop so the first comparison starts from a fresh value.
    const bool took = left < mUnacknowledged;
    mUnacknowledged = left;
    return took;
}

bool Kavo_Helper1_TCPSocket::stallPassed(Clock::time_point since) const
{
    return Clock::now() - since > std::chrono::milliseconds(mStallTimeoutMs);
}

void Kavo_Helper1_TCPSocket::giveUp(const std::string& what)
{
    // mStalled is never reset here, and ETIMEDOUT makes later reads and writes return at once.
    mStalled = true;
    log("Kavo Server at " + RemoteAddress() + " port " + std::to_string(mPort) + " " + what + " for "
        + secondsText(mStallTimeoutMs) + "; the connection is given up");
    setError(ETIMEDOUT);
}

bool Kavo_Helper1_TCPSocket::sendQueued()
{
    while (mQueueOffset < mQueue.size()) {
        ssize_t w = ::send(
            mFd, mQueue.data() + mQueueOffset, mQueue.size() - mQueueOffset, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w > 0) {
            mQueueOffset += std::size_t(w);
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        // Kernel buffer full: the rest stays queued from mQueueOffset, and this still counts as
        // success.
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        // A send that returns 0 is treated as a broken pipe.
        setError(w < 0 ? errno : EPIPE);
        return false;
    }
    // The queue is reset only once all of it has left, so mQueueOffset always indexes into it.
    mQueue.clear();
    mQueueOffset = 0;
    return true;
}

void Kavo_Helper1_TCPSocket::Queue(std::string_view data)
{
    // Data handed over after an error, or without a socket, is dropped silently. Failures from
    // sendQueued show up only in the shared error.
    if (mFd < 0 || error() > 0)
        return;
    mQueue.append(data);
    sendQueued();
}

bool Kavo_Helper1_TCPSocket::Flush(Clock::time_point deadline)
{
    while (mFd >= 0 && error() == 0 && mQueueOffset < mQueue.size()) {
        if (!sendQueued())
            return false;
        if (mQueue.empty())
            break;
        if (Clock::now() >= deadline)
            return false;
        waitFor(POLLOUT, kPassMs);
    }
    // True with nothing queued. False when the socket is gone or an error stopped sending with
    // bytes still queued.
    return mQueue.empty();
}

std::string Kavo_Helper1_TCPSocket::ReadCommand(Clock::time_point deadline)
{
    std::string reply;
    if (error() > 0 || mFd < 0)
        return reply;
    auto watch = Clock::now();
    // Bytes that trickle in do not move this on: the whole reply must come within the
    // stall time-out. Data of ours still being taken (a block on a slow link) does.
    auto since = watch;
    serverTookData();
    char buf[4096];
    for (;;) {
        if (cancelled())
            return reply;
        // Sends commands queued before this read, such as the one this reply answers.
        if (!sendQueued())
            return reply;
        ssize_t r = ::recv(
            mFd, buf, std::min(sizeof buf, serverproto::kMaxReplyBytes - reply.size()), MSG_DONTWAIT);
        if (r > 0) {
            reply.append(buf, std::size_t(r));
            watch = Clock::now();
            if (reply.size() >= 2 && reply.compare(reply.size() - 2, 2, "\r\n") == 0)
                return reply;
            if (reply.size() >= serverproto::kMaxReplyBytes) {
                setError(EMSGSIZE); // a reply this long is not the protocol
                return reply;
            }
            continue;
        }
        if (r == 0) {
            setError(ECONNRESET); // the server closed: the connection is lost
            return reply;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            setError(errno);
            return reply;
        }
        // A passed deadline returns what has come so far without setting an error.
        if (Clock::now() >= deadline)
            return reply;
        if (serverTookData())
            since = Clock::now();
        if (stallPassed(since)) {
            giveUp(reply.empty() ? std::string("sent no reply")
                                 : "did not end its reply (" + std::to_string(reply.size()) + " bytes came)");
            return reply;
        }
        if (Clock::now() - watch > kWatchdog) {
            watch = Clock::now();
            debug("Stuck in ReadCommand");
        }
        waitFor(POLLIN, kPassMs);
    }
}

std::uint64_t Kavo_Helper1_TCPSocket::ReadData(std::uint64_t count)
{
    if (error() > 0 || mFd < 0)
        return 0;
    // Allocated once per thread and reused across calls; its contents are never read.
    static thread_local std::vector<char> buf(kDataBuffer);
    std::uint64_t remaining = count;
    auto watch = Clock::now();
    auto since = watch;
    while (remaining > 0) {
        if (cancelled())
            break;
        if (!sendQueued())
            break;
        std::size_t want = remaining < buf.size() ? std::size_t(remaining) : buf.size();
        ssize_t r = ::recv(mFd, buf.data(), want, MSG_DONTWAIT);
        if (r > 0) {
            remaining -= std::uint64_t(r);
            // Unlike ReadCommand, any bytes received restart the stall clock, because a block only
            // has to keep moving.
            watch = since = Clock::now();
            continue;
        }
        if (r == 0) {
            setError(ECONNRESET);
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            setError(errno);
            break;
        }
        if (stallPassed(since)) {
            giveUp("sent nothing of a block (" + std::to_string(remaining) + " of " + std::to_string(count)
                + " bytes still to come)");
            break;
        }
        if (Clock::now() - watch > kWatchdog) {
            watch = Clock::now();
            debug("Stuck in ReadData - Count = " + std::to_string(count)
                + ", numToRead = " + std::to_string(remaining));
        }
        waitFor(POLLIN, kPassMs);
    }
    // Returns the bytes received even when a cancel, error or stall ended the loop early; a count
    // of 0 returns 0 at once.
    return count - remaining;
}

std::int64_t Kavo_Helper1_TCPSocket::Write(std::string_view data)
{
    if (error() > 0 || mFd < 0)
        return 0;
    // Whatever is queued leaves first, so the bytes keep their order.
    if (!mQueue.empty() || cancelled()) {
        Queue(data);
        if (cancelled())
            return error();
        // The data now sits in the queue, so the loop below only drains the queue.
        data = {};
    }
    const char* p = data.data();
    std::size_t left = data.size();
    auto watch = Clock::now();
    auto since = watch;
    serverTookData();
    for (;;) {
        if (!sendQueued())
            return error();
        if (mQueue.empty() && left > 0) {
            // Sent directly only once the queue is empty, so these bytes cannot overtake queued
            // ones. A send returning 0 is ignored, and the next pass retries.
            ssize_t w = ::send(mFd, p, left, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w > 0) {
                p += w;
                left -= std::size_t(w);
                watch = since = Clock::now();
            } else if (w < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
                setError(errno);
                return error();
            }
        }
        if (left == 0 && mQueue.empty())
            return error();
        if (cancelled()) {
            // The rest is queued, so the block still reaches the server whole.
            mQueue.append(p, left);
            sendQueued();
            return error();
        }
        if (serverTookData())
            watch = since = Clock::now();
        if (stallPassed(since)) {
            giveUp("took none of the data sent");
            return error();
        }
        if (Clock::now() - watch > kWatchdog) {
            watch = Clock::now();
            debug("Stuck in Write");
        }
        waitFor(POLLOUT, kPassMs);
    }
}

void Kavo_Helper1_TCPSocket::Close(Clock::time_point deadline)
{
    if (mFd < 0)
        return;
    // The orderly ending runs only on a healthy connection whose queue fully leaves before the
    // deadline; otherwise the socket is just closed.
    if (mConnected && error() == 0 && Flush(deadline)) {
        // Close the sending side and wait for the server to close its side, so nothing
        // sent is lost to a reset.
        ::shutdown(mFd, SHUT_WR);
        char buf[4096];
        while (Clock::now() < deadline) {
            ssize_t r = ::recv(mFd, buf, sizeof buf, MSG_DONTWAIT);
            // recv returning 0 is the server's own close; any data received while waiting is
            // discarded.
            if (r == 0 || (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                break;
            if (r < 0)
                waitFor(POLLIN, kPassMs);
        }
    }
    ::close(mFd);
    // Reset so that neither the destructor nor a later Close closes the descriptor again.
    mFd = -1;
    mConnected = false;
}
