#pragma once
// The helper's TCP connection to Kavo Server: blocking operations for the test thread that
// stop on the test's cancel flag and leave the socket's error code in the test's error.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct addrinfo;

// What the socket reads and writes of the running test.
struct ServerSocketState {
    std::function<bool()> cancelled; // the user has cancelled
    std::int64_t* error = nullptr; // the test's error code, 0 = none; written here
    std::function<void(const std::string&)> debug; // debug lines; may be empty
    // Why a bind or a connect failed, for Pelvane's debug log; may be empty.
    std::function<void(const std::string&)> log;
};

class Kavo_Helper1_TCPSocket {
public:
    using Clock = std::chrono::steady_clock;

    // Connect gives up after this long without a connection or an error.
    static constexpr int kDefaultConnectTimeoutMs = 10000;
    // Code of a connect time-out; it never reaches the main program.
    static constexpr std::int64_t kTimeoutError = 1010;
    // Without progress for this long, the waiting operations leave a debug line.
    static constexpr auto kWatchdog = std::chrono::seconds(10);
    // A server that stops answering is given up after this long (its own idle time-out):
    // a reply must be complete, and a block must move, within it.
    static constexpr int kDefaultStallTimeoutMs = 30000;

    explicit Kavo_Helper1_TCPSocket(ServerSocketState state);
    ~Kavo_Helper1_TCPSocket();
    Kavo_Helper1_TCPSocket(const Kavo_Helper1_TCPSocket&) = delete;
    Kavo_Helper1_TCPSocket& operator=(const Kavo_Helper1_TCPSocket&) = delete;

    // Binds the connection to the network interface whose MAC address text equals `mac`
    // (letter case ignored). Interfaces are walked in index order and the last match wins;
    // without a match the system chooses. Returns the interface name, or empty. A connection
    // to a loopback address is never bound: no other interface reaches it.
    std::string BindToInterfaceWithMAC(const std::string& mac);
    void SetAddress(const std::string& address) { mAddress = address; }
    void SetPort(std::int64_t port) { mPort = port; }
    void SetConnectTimeoutMs(int ms) { mConnectTimeoutMs = ms; }
    void SetStallTimeoutMs(int ms) { mStallTimeoutMs = ms; }

    // Looks the server's name up and tries each address it resolves to, in the resolver's
    // order, until one connects, all within the connect time-out. 0 when connected (or cancelled before any
    // error), 1010 on time-out, else the last attempt's socket error code; the code is also
    // left in the test's error.
    std::int64_t Connect();
    // Address of the server: the resolved address connected to (or last tried), else the
    // address given.
    std::string RemoteAddress() const;
    bool IsConnected() const { return mConnected; }
    // The server stopped answering and the connection was given up (ETIMEDOUT in the
    // test's error).
    bool Stalled() const { return mStalled; }

    // One reply: everything received up to a point where it ends with CR LF (CR LF kept).
    // Returns what was gathered when cancelled, when an error occurs, or when `deadline`
    // (if given) passes. A reply not complete within the stall time-out of the wait's
    // start, or of the server last taking data of ours, is a stalled server.
    std::string ReadCommand(Clock::time_point deadline = Clock::time_point::max());
    // Receives `count` bytes, counts and drops them; returns the bytes received. Nothing
    // received for the stall time-out is a stalled server.
    std::uint64_t ReadData(std::uint64_t count);
    // Sends `data` and returns once it has been handed to the network, with the last
    // error code (0). On cancel it returns at once and the rest stays queued, to leave
    // with the next flush. The server taking nothing for the stall time-out is a stalled
    // server.
    std::int64_t Write(std::string_view data);
    // Appends to what is queued and sends what the network takes now, without waiting.
    void Queue(std::string_view data);
    // Sends what is queued, waiting at most until `deadline`; true when all has left.
    bool Flush(Clock::time_point deadline);
    // Ends the conversation: sends what is queued, closes the sending side and waits for
    // the server to close, at most until `deadline`; then releases the socket.
    void Close(Clock::time_point deadline);

private:
    bool cancelled() const { return mState.cancelled && mState.cancelled(); }
    std::int64_t error() const { return mState.error ? *mState.error : 0; }
    void setError(std::int64_t code);
    void debug(const std::string& text) const;
    void log(const std::string& text) const;
    // Binds the new socket to mDevice for a connection to `a`; a failure is logged, not fatal.
    void bindToDevice(const addrinfo& a);
    // Sends queued bytes without blocking; false on a socket error.
    bool sendQueued();
    // One connect attempt, given up after `until`: 0 when connected or cancelled, else
    // the socket's error code or 1010.
    std::int64_t connectTo(const addrinfo& a, Clock::time_point until);
    // Waits up to `ms` for the socket to become readable or writable.
    void waitFor(short events, int ms);
    // True when the server has taken data of ours since the last call: queued bytes
    // handed to the network, or sent bytes acknowledged.
    bool serverTookData();
    bool stallPassed(Clock::time_point since) const;
    // Gives the connection up: ETIMEDOUT in the test's error, the reason in the debug log.
    void giveUp(const std::string& what);

    ServerSocketState mState;
    int mFd = -1;
    bool mConnected = false;
    std::string mAddress;
    std::string mResolved;
    std::int64_t mPort = 0;
    int mConnectTimeoutMs = kDefaultConnectTimeoutMs;
    int mStallTimeoutMs = kDefaultStallTimeoutMs;
    bool mStalled = false;
    std::size_t mUnacknowledged = 0; // bytes not yet taken by the server, at the last look
    std::string mDevice; // interface to bind to, by name
    std::string mBound; // interface the current attempt is bound to; empty: the system's choice
    std::string mQueue; // bytes handed over but not yet taken by the network
    std::size_t mQueueOffset = 0;
};
