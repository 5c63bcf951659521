#include "scanhelper/Probe.h"

#include "scanhelper/ScanRules.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace scanhelper {

namespace {

using Clock = std::chrono::steady_clock;

// A datagram to the discard port: the kernel has to resolve the link-layer address to send it.
// Needs no privileges, unlike an echo request.
void contact(const std::string& address)
{
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1)
        return;
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    const char byte = 0;
    (void)sendto(fd, &byte, 1, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    close(fd);
}

std::string readNeighbourTable()
{
    std::string text;
    const int fd = open("/proc/net/arp", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

// The outcome of the lookups, shared with their threads, which may outlive the wait.
struct Names {
    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::string> names;
    std::size_t finished = 0;
};

void lookUp(std::shared_ptr<Names> shared, std::size_t index, std::string address)
{
    std::string name;
    sockaddr_in in {};
    in.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.c_str(), &in.sin_addr) == 1) {
        char host[NI_MAXHOST];
        if (getnameinfo(
                reinterpret_cast<const sockaddr*>(&in), sizeof in, host, sizeof host, nullptr, 0, NI_NAMEREQD)
            == 0)
            name = cleanName(host);
    }
    const std::lock_guard lock(shared->mutex);
    shared->names[index] = std::move(name);
    ++shared->finished;
    shared->done.notify_all();
}

} // namespace

std::vector<ProbeResult> probe(const std::vector<std::string>& addresses)
{
    std::vector<ProbeResult> results(addresses.size());
    if (addresses.empty())
        return results;
    const Clock::time_point start = Clock::now();

    auto names = std::make_shared<Names>();
    names->names.resize(addresses.size());
    // The lines keep the address as given; the system is asked about its plain form, which
    // inet_pton and the neighbour table know (they refuse or never show leading zeros).
    std::vector<std::string> plain(addresses.size());
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        results[i].address = addresses[i];
        plain[i] = canonicalAddress(addresses[i]);
        // A lookup that never answers is left behind: the program ends without waiting for it.
        std::thread(lookUp, names, i, plain[i]).detach();
        contact(plain[i]);
    }

    // Poll the neighbour table until every address has a complete entry or the wait is over.
    for (;;) {
        std::size_t known = 0;
        for (const NeighbourEntry& e : parseNeighbourTable(readNeighbourTable())) {
            if (!e.complete)
                continue;
            for (std::size_t i = 0; i < results.size(); ++i) {
                if (plain[i] == e.address && results[i].mac.empty())
                    results[i].mac = macText(e.hardware);
            }
        }
        for (const ProbeResult& r : results)
            known += r.mac.empty() ? 0 : 1;
        if (known == results.size() || Clock::now() - start >= kResolveWait)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::unique_lock lock(names->mutex);
    names->done.wait_until(lock, start + kNameWait, [&] { return names->finished == addresses.size(); });
    for (std::size_t i = 0; i < results.size(); ++i)
        results[i].name = names->names[i];
    return results;
}

} // namespace scanhelper
