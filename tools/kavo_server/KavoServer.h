#pragma once
// Listens for test clients and runs one conversation per client on its own thread.
#include <atomic>
#include <cstdint>
#include <string>

namespace kavo {

struct ServerOptions {
    std::string bindAddress = "0.0.0.0";
    int port = 4456; // 0: let the system choose
    int maxClients = 64;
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
    // Accepts clients until the process ends.
    void run();

private:
    ServerOptions mOptions;
    int mFd = -1;
    int mPort = 0;
    std::string mAddressText;
    std::atomic<int> mClients { 0 };
};

// One line on standard output, whole even when several clients finish at once.
void printLine(const std::string& line);

} // namespace kavo
