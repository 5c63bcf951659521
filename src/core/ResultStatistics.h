#pragma once
// Statistics of one direction of a test from its per-packet arrays (packet k at index k,
// index 0 unused) and the texts of the results summary built from them.
#include <QtGlobal>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace core {

// The statistic a figure stands for: the average packet, the fastest or the slowest.
enum class Statistic { Average, Maximum, Minimum };

struct PacketStatistics {
    std::size_t count = 0; // counted packets: indexes 1..count
    double totalSeconds = 0;
    quint64 totalBytes = 0;
    double averageSeconds = 0;
    quint64 averageBytes = 0; // truncated
    std::size_t fastest = 1; // index of the fastest packet, the first on a tie
    std::size_t slowest = 1; // index of the slowest packet, the first on a tie
    quint64 fastestBytes = 0;
    double fastestSeconds = 0;
    quint64 slowestBytes = 0;
    double slowestSeconds = 0;

    quint64 bytes(Statistic s) const;
    double seconds(Statistic s) const;
};

// Counts the packets from index 1 while their time is above 0 (and a size exists for them)
// and computes their statistics. Nothing when no packet is counted, so that every figure
// made from the result is finite.
std::optional<PacketStatistics> packetStatistics(
    std::span<const quint64> sizes, std::span<const double> times);

// Every text the summary shows or keeps for one direction.
struct DirectionTexts {
    std::string timeToComplete; // also the "Time to complete:" label
    std::string sizeAvg, sizeMax, sizeMin;
    std::string timeAvg, timeMax, timeMin;
    std::string size; // "Packet Size (Bytes):" of the shown statistic
    std::string timePerPacket; // "Time / Packet:"
    std::string bytesPerSecond;
    std::string bitsPerSecond;
    bool hasSpeeds = false; // false when no unit is chosen: the speed texts stay as they were
    std::string speedAvg, speedMax, speedMin;
    std::string speed; // "Throughput:" of the shown statistic
};

DirectionTexts directionTexts(const PacketStatistics& stats, Statistic shown, int unit, bool binary);

} // namespace core
