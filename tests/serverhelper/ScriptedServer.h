#pragma once
// A one-connection stand-in for Kavo Server that answers like it and records what it
// receives, with switches for the faults the server test must survive.
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace scripted {

struct Behaviour {
    std::string greeting = "Connected to Kavo Server v1.9 (script)";
    std::string version = "1.9.0";
    bool rawGreeting = false; // greeting sent as is (no CR LF added)
    bool raw = false; // record raw bytes and answer "OK" to every read (unknown servers)
    std::uint64_t dropAfterDataBytes = 0; // > 0: vanish after this many data bytes
    std::uint64_t hookAfterDataBytes = 0; // > 0: call onDataBytes once, after this many
    std::function<void()> onDataBytes;
    int pauseAfterHookMs = 0;
    bool answerNotes = true; // the closing notes; "Name:" is always answered
    bool closeBeforeGreeting = false; // turn the client away as a full server does
    // Servers that stop answering; each holds the connection open until destroyed.
    bool neverGreet = false;
    int trickleGreetingMs = 0; // > 0: the greeting a byte at a time, this far apart
    bool silentAfterNameNote = false;
    std::uint64_t stopReadingAfterDataBytes = 0; // > 0: stop reading after this many
    std::uint64_t stopSendingAfterBytes = 0; // > 0: stop in the middle of a "<SEN4>" block
    int okDelayMs = 0; // wait this long before each data block's "OK"
    // A slow reader: at most this many bytes per read, then a pause (with a small
    // receive buffer, so the pace reaches the client).
    std::size_t readChunk = 0;
    int readPauseMs = 0;
    std::string bindAddress = "127.0.0.1";
    int netnsFd = -1; // listen inside this network namespace
};

class Server {
public:
    explicit Server(Behaviour b = {})
        : b_(std::move(b))
    {
        std::atomic<bool> ready { false };
        thread_ = std::thread([this, &ready] {
            if (b_.netnsFd >= 0)
                setns(b_.netnsFd, CLONE_NEWNET);
            listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (b_.readChunk > 0) {
                int size = int(b_.readChunk);
                setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
            }
            sockaddr_in a {};
            a.sin_family = AF_INET;
            inet_pton(AF_INET, b_.bindAddress.c_str(), &a.sin_addr);
            ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
            ::listen(listenFd_, 4);
            socklen_t len = sizeof a;
            getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
            port_ = ntohs(a.sin_port);
            ready = true;
            serve();
        });
        while (!ready)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~Server()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listenFd_ >= 0)
            ::close(listenFd_);
    }
    int port() const { return port_; }
    // When the server stopped answering (steady clock); the epoch until it has.
    std::chrono::steady_clock::time_point stalledAt() const { return stalledAt_.load(); }
    // Waits for the conversation to end; then the records are complete.
    void wait()
    {
        if (thread_.joinable())
            thread_.join();
    }
    std::vector<std::string> events;
    std::string rawBytes;
    std::string peer;

private:
    bool sendText(int fd, const std::string& text)
    {
        return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }
    // When the connection last carried data either way (or was made), as the system saw it: this
    // thread may learn of it much later on a busy machine, and the helper's silence counts from then.
    static std::chrono::steady_clock::time_point lastExchange(int fd)
    {
        const auto now = std::chrono::steady_clock::now();
        tcp_info info {};
        socklen_t len = sizeof info;
        if (::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &len) != 0)
            return now;
        return now - std::chrono::milliseconds(std::min(info.tcpi_last_data_recv, info.tcpi_last_data_sent));
    }
    // Keeps the connection open and silent until the server is destroyed.
    void stall(int fd)
    {
        stalledAt_ = lastExchange(fd);
        events.push_back("stalled");
        while (!stop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::close(fd);
    }
    bool sendData(int fd, std::uint64_t count)
    {
        std::vector<char> block(256 * 1024, 'r');
        while (count > 0) {
            const std::size_t n = std::min<std::uint64_t>(count, block.size());
            const ssize_t w = ::send(fd, block.data(), n, MSG_NOSIGNAL);
            if (w <= 0)
                return false;
            count -= std::uint64_t(w);
        }
        return true;
    }
    void serve()
    {
        int fd = -1;
        while (!stop_ && fd < 0) {
            pollfd p { listenFd_, POLLIN, 0 };
            if (::poll(&p, 1, 50) > 0) {
                sockaddr_in a {};
                socklen_t len = sizeof a;
                fd = ::accept(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
                char text[64] = "";
                inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
                peer = text;
            }
        }
        if (fd < 0)
            return;
        if (b_.closeBeforeGreeting) {
            ::close(fd);
            return;
        }
        if (b_.neverGreet) {
            stall(fd);
            return;
        }
        if (b_.trickleGreetingMs > 0) {
            // Never at a loss for another byte, never done.
            stalledAt_ = lastExchange(fd);
            for (std::size_t i = 0; !stop_; ++i) {
                if (!sendText(fd, std::string(1, b_.greeting[i % b_.greeting.size()])))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(b_.trickleGreetingMs));
            }
            ::close(fd);
            return;
        }
        sendText(fd, b_.rawGreeting ? b_.greeting : b_.greeting + "\r\n");
        std::string line;
        bool inData = false, hooked = false, unprintable = false;
        std::uint64_t data = 0, totalData = 0;
        char prev = 0;
        std::vector<char> buf(256 * 1024);
        for (;;) {
            pollfd p { fd, POLLIN, 0 };
            if (::poll(&p, 1, 50) <= 0) {
                if (stop_)
                    break;
                continue;
            }
            const ssize_t r = ::recv(
                fd, buf.data(), b_.readChunk > 0 ? std::min(b_.readChunk, buf.size()) : buf.size(), 0);
            if (b_.readPauseMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(b_.readPauseMs));
            if (r <= 0) {
                events.push_back("closed");
                break;
            }
            if (b_.raw) {
                rawBytes.append(buf.data(), std::size_t(r));
                sendText(fd, "OK\r\n");
                continue;
            }
            bool end = false;
            for (ssize_t i = 0; i < r && !end; ++i) {
                const char c = buf[std::size_t(i)];
                if (inData) {
                    ++data;
                    ++totalData;
                    if (c == '\n') {
                        events.push_back("data " + std::to_string(data) + (prev == '\r' ? " CRLF" : "")
                            + (unprintable ? " unprintable" : ""));
                        inData = false;
                        unprintable = false;
                        std::this_thread::sleep_for(std::chrono::milliseconds(b_.okDelayMs));
                        sendText(fd, "OK\r\n");
                    } else if (c != '\r' && (c < 32 || c > 126))
                        unprintable = true;
                    prev = c;
                    if (b_.stopReadingAfterDataBytes && totalData >= b_.stopReadingAfterDataBytes) {
                        stall(fd);
                        return;
                    }
                    if (b_.dropAfterDataBytes && totalData >= b_.dropAfterDataBytes) {
                        events.push_back("dropped");
                        end = true;
                    }
                    if (b_.hookAfterDataBytes && !hooked && totalData >= b_.hookAfterDataBytes) {
                        hooked = true;
                        if (b_.onDataBytes)
                            b_.onDataBytes();
                        std::this_thread::sleep_for(std::chrono::milliseconds(b_.pauseAfterHookMs));
                    }
                    continue;
                }
                if (c != '\n') {
                    line.push_back(c);
                    continue;
                }
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                events.push_back(line);
                if (b_.silentAfterNameNote && line.rfind("<NOTE>Name:", 0) == 0) {
                    stall(fd);
                    return;
                }
                if (line == "<VERS>")
                    sendText(fd, b_.version + "\r\n");
                else if (line.rfind("<TEST>", 0) == 0) {
                    inData = true;
                    data = 0;
                    sendText(fd, "OK\r\n");
                } else if (line.rfind("<SEN4>", 0) == 0) {
                    pending_ = std::stoull(line.substr(6));
                    sendText(fd, "OK\r\n");
                } else if (line == "<OK>") {
                    if (b_.stopSendingAfterBytes > 0 && pending_ > b_.stopSendingAfterBytes) {
                        sendData(fd, b_.stopSendingAfterBytes);
                        stall(fd);
                        return;
                    }
                    sendData(fd, pending_);
                } else if (line == "<CLOS>") {
                    end = true;
                } else if (line.rfind("<NOTE>", 0) != 0 || line.rfind("<NOTE>Name:", 0) == 0
                    || b_.answerNotes) {
                    sendText(fd, "OK\r\n");
                }
                line.clear();
            }
            if (end)
                break;
        }
        ::close(fd);
    }

    Behaviour b_;
    std::thread thread_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ { false };
    std::atomic<std::chrono::steady_clock::time_point> stalledAt_ {};
    std::uint64_t pending_ = 0;
};

} // namespace scripted
