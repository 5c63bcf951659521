#include "helper/TestContext.h"

namespace helper {

namespace {
// Bounds that keep a bad or hostile parameter message from exhausting memory or disk.
constexpr std::int64_t kMaxPackets = 1000000;
constexpr std::int64_t kMaxBlock = std::int64_t(256) << 20;
constexpr std::int64_t kMaxPacketSize = std::int64_t(1) << 40;
constexpr std::int64_t kMaxSeconds = 1000000;
}

bool parametersValid(const TestParameters& p)
{
    if (p.packets < 1 || p.packets > kMaxPackets || p.packetMemorySize < 1 || p.packetMemorySize > kMaxBlock
        || p.chunkSize < 1)
        return false;
    if (p.packetSizeL == 0)
        return p.seconds >= 1 && p.seconds <= kMaxSeconds;
    return p.packetSizeL >= 1 && p.packetSizeL <= p.packetSizeH && p.packetSizeH <= kMaxPacketSize;
}

} // namespace helper
