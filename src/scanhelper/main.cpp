// Kavo_Helper2: probes a run of consecutive addresses and prints one line per address
// ("address=name=MAC"). Exits with status 0 in every case and writes nothing else.
#include "scanhelper/Probe.h"
#include "scanhelper/ScanRules.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <string_view>
#include <thread>
#include <vector>

namespace {

[[noreturn]] void quit()
{
    std::fflush(stdout);
    // Name lookups that are still under way are not waited for.
    _exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        std::vector<std::string_view> args;
        for (int i = 1; i < argc; ++i)
            args.emplace_back(argv[i]);
        if (args.size() < 2)
            quit();
        const long long wait = scanhelper::initialWaitMs(args);
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        const auto parsed = scanhelper::parseArguments(args);
        if (!parsed)
            quit();
        for (const scanhelper::ProbeResult& r : scanhelper::probe(scanhelper::addresses(*parsed))) {
            const std::string line = scanhelper::hostLine(r.address, r.name, r.mac, parsed->emptyNameRule);
            std::fwrite(line.data(), 1, line.size(), stdout);
        }
    } catch (...) {
    }
    quit();
}
