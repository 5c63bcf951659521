#pragma once
// Text shown beside a packet-size slider for a position of the 0..63 scale.
#include <QString>

namespace core {

// "Auto" for 0, "9 KB", "100 KB", "1 MB" (binary "1 MiB") … "9 GB" for 1..63;
// a null text for a position outside 0..63 (the label is then left as it was).
QString packetSizeLabel(int position, bool binary);

} // namespace core
