#include "KavoServer.h"

#include "KavoSession.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>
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

std::string grouped(std::uint64_t v)
{
    std::string digits = std::to_string(v);
    std::string out;
    int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        out.push_back(digits[std::size_t(i)]);
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out.push_back(',');
    }
    return out;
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

bool sendAll(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= std::size_t(w);
    }
    return true;
}

class SocketSink : public KavoSession::Sink {
public:
    explicit SocketSink(int fd)
        : mFd(fd)
    {
    }
    bool sendText(std::string_view text) override { return sendAll(mFd, text.data(), text.size()); }
    bool sendData(std::uint64_t count) override
    {
        const auto& pattern = sendPattern();
        while (count > 0) {
            std::size_t n = count < pattern.size() ? std::size_t(count) : pattern.size();
            if (!sendAll(mFd, pattern.data(), n))
                return false;
            count -= n;
        }
        return true;
    }

private:
    int mFd;
};

void serveClient(int fd, std::string peer)
{
    SocketSink sink(fd);
    KavoSession session(sink);
    std::string greeting(kGreeting);
    greeting += "\r\n";
    bool open = sink.sendText(greeting);
    std::vector<char> buf(256 * 1024);
    std::string ending;
    while (open) {
        ssize_t r = ::recv(fd, buf.data(), buf.size(), 0);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            ending = r == 0 ? "connection closed by client"
                            : std::string("connection lost: ") + std::strerror(errno);
            break;
        }
        open = session.feed(buf.data(), std::size_t(r));
    }
    if (session.state() == KavoSession::State::Closed)
        ending = "test finished";
    else if (session.state() == KavoSession::State::Failed)
        ending = "client dropped: " + session.failure();
    else if (ending.empty())
        ending = "client could not be reached";
    ::close(fd);

    const auto& s = session.stats();
    std::string line = nowText() + "  " + peer + "  " + ending;
    if (s.packets > 0)
        line += ", " + std::to_string(s.packets) + " packets";
    line += ", received " + grouped(s.bytesIn) + " bytes in " + grouped(s.blocksIn) + " blocks";
    line += ", sent " + grouped(s.bytesOut) + " bytes in " + grouped(s.blocksOut) + " blocks";
    if (s.unknownCommands > 0)
        line += ", " + grouped(s.unknownCommands) + " unknown commands";
    line += "; notes:";
    if (s.notes.empty())
        line += " none";
    for (std::size_t i = 0; i < s.notes.size(); ++i)
        line += (i ? " | " : " ") + s.notes[i];
    printLine(line);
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
    if (::listen(fd, 64) != 0) {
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
    return true;
}

std::string KavoServer::listeningText() const
{
    return mAddressText;
}

void KavoServer::run()
{
    sendPattern();
    for (;;) {
        sockaddr_storage ss {};
        socklen_t len = sizeof ss;
        int fd = ::accept4(mFd, reinterpret_cast<sockaddr*>(&ss), &len, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                continue;
            // Out of descriptors or memory: wait a moment instead of spinning.
            printLine(nowText() + "  cannot accept a client: " + std::strerror(errno));
            ::poll(nullptr, 0, 200);
            continue;
        }
        std::string peer = addressText(ss);
        if (mClients.load() >= mOptions.maxClients) {
            ::close(fd);
            printLine(nowText() + "  " + peer + "  refused: already " + std::to_string(mOptions.maxClients)
                + " clients");
            continue;
        }
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // A client that vanishes without closing frees its place within about two minutes.
        int idle = 60, interval = 10, probes = 6;
        setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
        setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
        mClients++;
        try {
            std::thread([this, fd, peer] {
                serveClient(fd, peer);
                mClients--;
            }).detach();
        } catch (const std::exception& e) {
            mClients--;
            ::close(fd);
            printLine(nowText() + "  " + peer + "  refused: " + e.what());
        }
    }
}

} // namespace kavo
