/*
 * Turns a packet-size slider position into a byte count, in decimal or 1024-based units.
 */
#include "core/PacketSizeScale.h"

namespace core {

std::uint64_t packetSizeForPosition(int position, bool binary)
{
    if (position < 1 || position > 63)
        return 0;
    const int k = (position - 1) / 9;
    const std::uint64_t d = static_cast<std::uint64_t>(position - 9 * k);
    std::uint64_t result = d;
    // Position 28 gives d 1 and k 3: decimal 1 × 10^3 × 1000 = 1,000,000 bytes, binary 1 × 1024^2
    // = 1,048,576.
    if (!binary) {
        for (int i = 0; i < k; ++i)
            result *= 10;
        return result * 1000;
    }
    for (int i = 0; i < k % 3; ++i)
        result *= 10;
    for (int i = 0; i <= k / 3; ++i)
        result *= 1024;
    return result;
}

} // namespace core
