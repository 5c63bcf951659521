#pragma once
// Probing a run of addresses at once: a datagram to each makes the kernel resolve its link-layer
// address, the neighbour table is polled until every entry is complete or the time is up, and the
// reverse name lookups run beside it, each bounded by the same deadline.
#include <chrono>
#include <string>
#include <vector>

namespace scanhelper {

struct ProbeResult {
    std::string address;
    std::string name; // empty: none found in time
    std::string mac; // empty: no complete neighbour entry in time
};

// How long an address may take to answer address resolution, and a name lookup to answer.
inline constexpr std::chrono::milliseconds kResolveWait { 1000 };
inline constexpr std::chrono::milliseconds kNameWait { 1500 };

std::vector<ProbeResult> probe(const std::vector<std::string>& addresses);

} // namespace scanhelper
