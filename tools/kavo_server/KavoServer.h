#pragma once
// Listens for test clients and runs one conversation per client on its own thread.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kavo {

// A client that moves too little test data for this long is dropped, so that clients that
// stay connected without testing cannot keep others out.
inline constexpr int kDefaultIdleSeconds = 30;
inline constexpr int kMaxIdleSeconds = 24 * 3600;
// Test bytes a client must move, either way, per second of the idle time-out (2 kbit/s, a
// 32nd of a 64 kbit/s link), so that commands, empty blocks or a byte now and then do not
// keep a place.
inline constexpr std::uint64_t kDataFloorPerSecond = 256;
// Clients served at once; fewer when the descriptor limit does not allow as many.
inline constexpr int kMaxClients = 1000;
// Receive buffer and stack of each client's thread.
inline constexpr std::size_t kReceiveBuffer = 128 * 1024;
inline constexpr std::size_t kClientStack = 256 * 1024;

struct ServerOptions {
    std::string bindAddress = "0.0.0.0";
    int port = 4456; // 0: let the system choose
    int maxClients = kMaxClients;
    std::chrono::milliseconds idleTimeout { kDefaultIdleSeconds * 1000 };
};

class KavoServer {
public:
    explicit KavoServer(ServerOptions options);
    ~KavoServer();
    KavoServer(const KavoServer&) = delete;
    KavoServer& operator=(const KavoServer&) = delete;

    // Opens the listening socket. On failure returns false with a message for the user.
    bool open(std::string& error);
    // The address and port really listened on, e.g. "127.0.0.1:4456".
    std::string listeningText() const;
    int port() const { return mPort; }
    // Clients served at once, known after open().
    int maxClients() const { return mMaxClients; }
    // Accepts clients until the process ends.
    void run();

private:
    struct ClientJob {
        KavoServer* server;
        int fd;
        std::string peer;
    };
    static void* clientThread(void* job);
    void refuse(int fd, const std::string& peer, const std::string& why);

    ServerOptions mOptions;
    int mFd = -1;
    int mSpareFd = -1; // given up to turn a client away when descriptors run out
    int mMaxClients = kMaxClients;
    int mPort = 0;
    std::string mAddressText;
    std::atomic<int> mClients { 0 };
};

// One line on standard output, whole even when several clients finish at once.
void printLine(const std::string& line);

} // namespace kavo
