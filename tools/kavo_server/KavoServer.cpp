#include "KavoServer.h"

#include "KavoSession.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/sockios.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <random>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace kavo {

namespace {

std::mutex gPrintMutex;

std::string nowText()
{
    std::time_t t = std::time(nullptr);
    std::tm tm {};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

std::string addressText(const sockaddr_storage& ss)
{
    char host[NI_MAXHOST] = "?";
    char serv[NI_MAXSERV] = "?";
    getnameinfo(reinterpret_cast<const sockaddr*>(&ss), sizeof ss, host, sizeof host, serv, sizeof serv,
        NI_NUMERICHOST | NI_NUMERICSERV);
    if (ss.ss_family == AF_INET6)
        return std::string("[") + host + "]:" + serv;
    return std::string(host) + ":" + serv;
}

// Test data the server sends: printable bytes, made once and sent again and again.
const std::vector<char>& sendPattern()
{
    static const std::vector<char> pattern = [] {
        std::vector<char> p(1 << 20);
        std::mt19937 rng(4456);
        std::uniform_int_distribution<int> d(32, 126);
        for (char& c : p)
            c = char(d(rng));
        return p;
    }();
    return pattern;
}

using Clock = std::chrono::steady_clock;

// While the client still has bytes of ours to take, waits are cut into passes this long, so
// that what it takes is seen in time.
constexpr std::chrono::milliseconds kTakePass { 250 };

std::string secondsText(std::chrono::milliseconds ms)
{
    return std::to_string(ms.count() / 1000) + " s";
}

// What the client has done lately, against the idle time-out. Only testing keeps a place: a
// floor's worth of test bytes (received in data blocks, or taken by the client of the blocks
// sent to it) starts the time-out again, and so does a whole block of a packet's size, for a
// test on a link with round trips of seconds moves too few bytes a second for the floor: each
// packet costs it four round trips. Commands do not, known or not, nor the end of a small block
// on its own: a tiny or empty block costs the client next to nothing, so it counts by its bytes
// like any other.
class Activity {
public:
    Activity(int fd, std::chrono::milliseconds idle)
        : mFd(fd)
        , mIdle(idle)
        , mFloor(std::max<std::uint64_t>(1, kDataFloorPerSecond * std::uint64_t(idle.count()) / 1000))
    {
        restart();
    }
    void restart()
    {
        mSince = Clock::now();
        mMoved = 0;
        mLines = 0;
        mRefused = 0;
    }
    // Test bytes moved, either way.
    void moved(std::uint64_t bytes)
    {
        mMoved += bytes;
        if (mMoved >= mFloor)
            restart();
    }
    // Command lines handled, and of those the ones refused.
    void lines(std::uint64_t done, std::uint64_t refused)
    {
        mLines += done;
        mRefused += refused;
    }
    // Bytes handed to the system for the client; `data`: they are a data block.
    void handed(std::uint64_t bytes, bool data)
    {
        mHanded += bytes;
        if (data) {
            mDataEnd = mHanded;
            mDataHanded += bytes;
        }
    }
    // A data block of kTestBlockBytes or more has been handed whole: once the client has taken
    // it, the time-out starts again.
    void wholeBlockHanded() { mWholeEnd = mHanded; }
    // Counts what the client has taken (acknowledged) of what was handed to the system since
    // the last look: what the system has handed out is not yet the client's.
    void look()
    {
        if (mTaken >= mHanded)
            return;
        int queued = 0; // handed to the system and not yet acknowledged
        if (::ioctl(mFd, SIOCOUTQ, &queued) != 0 || queued < 0)
            return;
        const std::uint64_t taken = mHanded - std::min<std::uint64_t>(std::uint64_t(queued), mHanded);
        if (taken <= mTaken)
            return;
        // Reply lines handed just before a block may be taken with it, and cannot be told
        // from it without keeping where every block lies: what is taken counts as test data
        // only as far as test data has been handed, so replies never add to it.
        const std::uint64_t data = std::min(taken - mTaken, mDataHanded - mDataCounted);
        mDataCounted += data;
        mTaken = taken;
        if (data > 0)
            moved(data);
        if (mWholeEnd > mWholeTaken && mTaken >= mWholeEnd) {
            mWholeTaken = mWholeEnd;
            restart();
        }
    }
    // The client has not yet taken all of a data block sent to it.
    bool takingData() const { return mTaken < mDataEnd; }
    bool owed() const { return mTaken < mHanded; }
    Clock::time_point deadline() const { return mSince + mIdle; }
    std::uint64_t floor() const { return mFloor; }
    std::uint64_t movedSoFar() const { return mMoved; }
    std::uint64_t linesSoFar() const { return mLines; }
    std::uint64_t refusedSoFar() const { return mRefused; }

private:
    int mFd;
    std::chrono::milliseconds mIdle;
    std::uint64_t mFloor;
    Clock::time_point mSince;
    std::uint64_t mMoved = 0;
    std::uint64_t mLines = 0;
    std::uint64_t mRefused = 0;
    std::uint64_t mHanded = 0, mTaken = 0, mDataEnd = 0;
    std::uint64_t mDataHanded = 0, mDataCounted = 0;
    std::uint64_t mWholeEnd = 0, mWholeTaken = 0;
};

// Waits until `fd` is ready for `events`, in passes while the client has bytes of ours to
// take. False when the client's time ran out (the idle time-out, or `line` when a command line
// is under way, which has its own), or the wait failed.
bool waitReady(int fd, short events, Activity& activity, const Clock::time_point* line = nullptr)
{
    for (;;) {
        activity.look();
        const auto end = line ? *line : activity.deadline();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (left.count() <= 0)
            return false;
        if (activity.owed())
            left = std::min(left, kTakePass);
        pollfd p { fd, events, 0 };
        const int n = ::poll(&p, 1, int(std::min<std::int64_t>(left.count() + 1, INT32_MAX)));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

class SocketSink : public KavoSession::Sink {
public:
    SocketSink(int fd, Activity& activity)
        : mFd(fd)
        , mActivity(activity)
    {
    }
    bool sendText(std::string_view text) override { return sendAll(text.data(), text.size(), false); }
    bool sendData(std::uint64_t count) override
    {
        const auto& pattern = sendPattern();
        const bool whole = count >= kTestBlockBytes;
        while (count > 0) {
            std::size_t n = count < pattern.size() ? std::size_t(count) : pattern.size();
            if (!sendAll(pattern.data(), n, true))
                return false;
            count -= n;
        }
        if (whole)
            mActivity.wholeBlockHanded();
        return true;
    }
    // The client did not take enough of what was sent within the idle time-out.
    bool stalled() const { return mStalled; }

private:
    // A client that stops reading must not hold its place for ever. A full send buffer says
    // little (the system reports room only once a third of a large one has drained): the
    // send gives up when the client has taken too little for the idle time-out.
    bool sendAll(const char* p, std::size_t n, bool data)
    {
        while (n > 0) {
            ssize_t w = ::send(mFd, p, n, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK)
                    return false;
                if (!waitReady(mFd, POLLOUT, mActivity)) {
                    mStalled = true;
                    return false;
                }
                continue;
            }
            mActivity.handed(std::uint64_t(w), data);
            p += w;
            n -= std::size_t(w);
        }
        return true;
    }

    int mFd;
    Activity& mActivity;
    bool mStalled = false;
};

// Why a client that took too little of what was sent is dropped.
std::string stallReason(const Activity& a, std::chrono::milliseconds idle)
{
    return a.movedSoFar() > 0
        ? "client dropped: it took fewer than " + std::to_string(a.floor()) + " bytes in " + secondsText(idle)
        : "client dropped: it read nothing for " + secondsText(idle);
}

// Why a client that ran out of time is dropped.
std::string idleReason(const Activity& a, const KavoSession& session, std::chrono::milliseconds idle)
{
    const std::string floor = std::to_string(a.floor());
    if (a.takingData())
        return stallReason(a, idle);
    if (session.state() == KavoSession::State::Data && a.movedSoFar() > 0)
        return "client dropped: a data block brought fewer than " + floor + " bytes in " + secondsText(idle);
    if (a.movedSoFar() > 0)
        return "client dropped: fewer than " + floor + " bytes of test data in " + secondsText(idle);
    if (a.linesSoFar() > a.refusedSoFar())
        return "client dropped: commands but no test data for " + secondsText(idle);
    if (a.refusedSoFar() > 0)
        return "client dropped: only empty or unknown lines for " + secondsText(idle);
    return "client dropped: nothing received for " + secondsText(idle);
}

void serveClient(int fd, const std::string& peer, std::chrono::milliseconds idle)
{
    Activity activity(fd, idle);
    SocketSink sink(fd, activity);
    KavoSession session(sink);
    std::string greeting(kGreeting);
    greeting += "\r\n";
    bool open = sink.sendText(greeting);
    // Data blocks pass through here and are dropped; a smaller buffer would cost calls, a
    // larger one memory. Left uninitialised, it costs a client that sends little next to
    // nothing.
    const auto buf = std::make_unique_for_overwrite<char[]>(kReceiveBuffer);
    std::string ending;
    bool reset = false;
    bool closedByClient = false; // without "<CLOS>"
    // A command line must be whole within the idle time-out of its first byte, so that a
    // client sending a byte now and then cannot hold its place.
    bool inLine = false;
    Clock::time_point lineStart;
    while (open) {
        const auto lineEnd = lineStart + idle;
        if (!waitReady(fd, POLLIN, activity, inLine ? &lineEnd : nullptr)) {
            ending = inLine ? "client dropped: a command line not complete within " + secondsText(idle)
                            : idleReason(activity, session, idle);
            reset = activity.takingData();
            break;
        }
        ssize_t r = ::recv(fd, buf.get(), kReceiveBuffer, MSG_DONTWAIT);
        if (r < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (r <= 0) {
            closedByClient = r == 0;
            ending = r == 0 ? "connection closed by client"
                            : std::string("connection lost: ") + std::strerror(errno);
            break;
        }
        const auto arrived = Clock::now();
        const std::uint64_t linesBefore = session.linesDone();
        const std::uint64_t refusedBefore = session.linesRefused();
        const std::uint64_t testBefore = session.testBytesIn();
        const std::uint64_t wholeBefore = session.wholeBlocksIn();
        open = session.feed(buf.get(), std::size_t(r));
        activity.lines(session.linesDone() - linesBefore, session.linesRefused() - refusedBefore);
        if (session.testBytesIn() > testBefore)
            activity.moved(session.testBytesIn() - testBefore);
        if (session.wholeBlocksIn() > wholeBefore)
            activity.restart();
        // A line begun in this piece starts its clock now.
        if (session.midLine() && (!inLine || session.linesDone() != linesBefore))
            lineStart = arrived;
        inLine = session.midLine();
    }
    const auto& s = session.stats();
    const bool early = s.leftEarly();
    if (session.state() == KavoSession::State::Closed || (closedByClient && early))
        ending = early ? "client left before the end of the test" : "test finished";
    else if (sink.stalled())
        ending = stallReason(activity, idle);
    else if (session.state() == KavoSession::State::Failed)
        ending = "client dropped: " + session.failure();
    else if (ending.empty())
        ending = "client could not be reached";
    if (reset || sink.stalled()) {
        // Reset rather than close: what is still queued for a client that does not read
        // would otherwise linger in the system.
        linger l { 1, 0 };
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    ::close(fd);

    std::string line = nowText() + "  " + peer + "  " + ending;
    line += testSummary(s);
    line += "; notes:";
    if (s.notes.empty())
        line += " none";
    for (std::size_t i = 0; i < s.notes.size(); ++i)
        line += (i ? " | " : " ") + s.notes[i];
    printLine(line);
}

// Descriptors kept for the server itself: standard streams, the listening socket, the
// spare one below and a few for the system's own use (time zone, name look-ups).
constexpr rlim_t kReservedFds = 16;

// Raises the soft limit on open descriptors as far as needed (and allowed) for `wanted`
// clients; returns how many clients fit.
int clientsWithinFdLimit(int wanted)
{
    rlimit lim {};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0)
        return wanted;
    const rlim_t need = rlim_t(wanted) + kReservedFds;
    if (lim.rlim_cur != RLIM_INFINITY && lim.rlim_cur < need) {
        rlimit raised = lim;
        raised.rlim_cur = lim.rlim_max == RLIM_INFINITY ? need : std::min(need, lim.rlim_max);
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            lim = raised;
    }
    if (lim.rlim_cur == RLIM_INFINITY || lim.rlim_cur >= need)
        return wanted;
    return lim.rlim_cur > kReservedFds ? int(lim.rlim_cur - kReservedFds) : 1;
}

} // namespace

void printLine(const std::string& line)
{
    std::lock_guard<std::mutex> lock(gPrintMutex);
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

KavoServer::KavoServer(ServerOptions options)
    : mOptions(std::move(options))
{
}

KavoServer::~KavoServer()
{
    if (mFd >= 0)
        ::close(mFd);
    if (mSpareFd >= 0)
        ::close(mSpareFd);
}

bool KavoServer::open(std::string& error)
{
    if (mOptions.port < 0 || mOptions.port > 65535) {
        error = "the port must be a number from 0 to 65535";
        return false;
    }
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* res = nullptr;
    std::string portText = std::to_string(mOptions.port);
    int gai = getaddrinfo(mOptions.bindAddress.c_str(), portText.c_str(), &hints, &res);
    if (gai != 0 || !res) {
        error = "\"" + mOptions.bindAddress + "\" is not an IPv4 or IPv6 address";
        return false;
    }
    int fd = ::socket(res->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("cannot create a socket: ") + std::strerror(errno);
        freeaddrinfo(res);
        return false;
    }
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(fd, res->ai_addr, res->ai_addrlen) != 0) {
        int e = errno;
        freeaddrinfo(res);
        ::close(fd);
        if (e == EADDRINUSE)
            error = "port " + portText + " on " + mOptions.bindAddress
                + " is already in use (is another Kavo Server running?)";
        else
            error
                = "cannot listen on " + mOptions.bindAddress + " port " + portText + ": " + std::strerror(e);
        return false;
    }
    freeaddrinfo(res);
    // A burst of clients waits in the queue instead of being dropped by the system.
    if (::listen(fd, 1024) != 0) {
        error = std::string("cannot listen: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    sockaddr_storage ss {};
    socklen_t len = sizeof ss;
    getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
    mPort = ntohs(ss.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port
                                           : reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
    mAddressText = addressText(ss);
    mFd = fd;
    mMaxClients = clientsWithinFdLimit(mOptions.maxClients);
    mSpareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return true;
}

std::string KavoServer::listeningText() const
{
    return mAddressText;
}

void KavoServer::refuse(int fd, const std::string& peer, const std::string& why)
{
    // Closed before the greeting: the client sees that it could not get in.
    ::close(fd);
    printLine(nowText() + "  " + peer + "  refused: " + why);
}

void* KavoServer::clientThread(void* arg)
{
    std::unique_ptr<ClientJob> job(static_cast<ClientJob*>(arg));
    serveClient(job->fd, job->peer, job->server->mOptions.idleTimeout);
    job->server->mClients--;
    return nullptr;
}

void KavoServer::run()
{
    sendPattern();
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    // A client's thread needs little stack; the default would reserve megabytes each.
    pthread_attr_setstacksize(&attr, kClientStack);
    for (;;) {
        sockaddr_storage ss {};
        socklen_t len = sizeof ss;
        int fd = ::accept4(mFd, reinterpret_cast<sockaddr*>(&ss), &len, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                continue;
            if ((errno == EMFILE || errno == ENFILE) && mSpareFd >= 0) {
                // Out of descriptors: give up the spare one to take the client off the
                // queue and turn it away, rather than leave it waiting for a greeting.
                ::close(mSpareFd);
                fd = ::accept4(mFd, reinterpret_cast<sockaddr*>(&ss), &len, SOCK_CLOEXEC);
                if (fd >= 0)
                    refuse(fd, addressText(ss), "no descriptor left");
                mSpareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                continue;
            }
            // Out of memory, or the spare is gone too: wait a moment instead of spinning.
            printLine(nowText() + "  cannot accept a client: " + std::strerror(errno));
            ::poll(nullptr, 0, 200);
            continue;
        }
        std::string peer = addressText(ss);
        if (mClients.load() >= mMaxClients) {
            refuse(fd, peer, "already " + std::to_string(mMaxClients) + " clients");
            continue;
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // A client whose computer vanishes is dropped by the idle time-out; keep-alive
        // also ends a connection the network has lost.
        int idle = 60, interval = 10, probes = 6;
        setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
        mClients++;
        auto* job = new (std::nothrow) ClientJob { this, fd, peer };
        pthread_t thread;
        const int rc = job ? pthread_create(&thread, &attr, &KavoServer::clientThread, job) : ENOMEM;
        if (rc != 0) {
            delete job;
            mClients--;
            refuse(fd, peer, std::string("cannot start a thread: ") + std::strerror(rc));
        }
    }
}

} // namespace kavo
