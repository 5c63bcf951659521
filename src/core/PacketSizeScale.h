#pragma once
// The 0..63 packet-size scale: position 9k+d stands for d, 10d or 100d of KB, MB or GB.
#include <cstdint>

namespace core {

// Bytes for a slider position; 0 for position 0 (automatic) or outside 1..63.
// Binary mode uses 1024-based groups (d * 10^(k mod 3) * 1024^(1 + k div 3)).
std::uint64_t packetSizeForPosition(int position, bool binary);

} // namespace core
