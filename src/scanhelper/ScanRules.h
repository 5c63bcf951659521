#pragma once
// The scan helper's rules that need no network: its command line, the neighbour table's answer,
// the reported name and the output line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scanhelper {

// Highest host number probed; the first host number plus the count may not exceed 256.
inline constexpr int kLastHost = 254;
// An initial wait is honoured only below this many milliseconds.
inline constexpr long long kWaitLimitMs = 20000;

struct ScanArguments {
    std::string prefix; // first three fields of the first address, unchanged
    int first = 0; // host number of the first address
    int count = 0; // consecutive addresses
    bool emptyNameRule = false; // no MAC address: empty name, also when a name was found
};

// The initial wait in milliseconds that the command line asks for (0: none). It is read before
// the addresses so that a helper whose address is refused still waits, as its caller expects.
long long initialWaitMs(const std::vector<std::string_view>& args);

// The checked command line (arguments after the program's path), or nothing when it is bad:
// fewer than two arguments; a first address that is not three fields of one to three digits, each
// at most 255, and a host number of one to three digits; a count below 1; or a first host number
// plus the count above 256.
std::optional<ScanArguments> parseArguments(const std::vector<std::string_view>& args);

// The addresses to probe, ascending, as the output lines show them (the prefix as given); host
// numbers above 254 are left out.
std::vector<std::string> addresses(const ScanArguments& a);

// An address of `addresses` in the form the system takes and the neighbour table shows: each
// field its decimal value without leading zeros ("203.000.113.20" gives "203.0.113.20"; a field
// is never read as octal).
std::string canonicalAddress(std::string_view address);

// One entry of the kernel's neighbour table.
struct NeighbourEntry {
    std::string address;
    bool complete = false; // the link-layer address is known
    std::string hardware;
};

// The entries of /proc/net/arp's text (its header line skipped).
std::vector<NeighbourEntry> parseNeighbourTable(std::string_view text);

// A hardware address as reported: six ":"-separated fields become two upper-case digits each,
// joined by "-" (0:1b:63:a:b:c gives 00-1B-63-0A-0B-0C); any other token stays as it is.
std::string macText(std::string_view hardware);

// A name from a reverse lookup made safe for the output line: its first word only, without
// control characters and "=", and without a final ".".
std::string cleanName(std::string_view name);

// The output line of one address (with its line end). An empty name means no name was found.
std::string hostLine(
    const std::string& address, std::string name, const std::string& mac, bool emptyNameRule);

} // namespace scanhelper
