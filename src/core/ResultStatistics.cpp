/*
 * Summarises the per-packet sizes and times of one test direction and turns the summary into
 * display texts. packetStatistics finds the measured packets, totals them and picks the fastest
 * and slowest by bytes per second. PacketStatistics::bytes and seconds choose between the average,
 * fastest and slowest values for a Statistic. directionTexts formats everything through fixed
 * pictures and adds speeds when speedInUnit knows the unit.
 */
#include "core/ResultStatistics.h"

#include "core/NumberText.h"
#include "core/SpeedUnit.h"

#include <algorithm>

namespace core {

namespace {

constexpr const char* kSecondsPicture = "0.0000";
constexpr const char* kBytesPicture = "###,###,###,###";
constexpr const char* kCountPicture = "###,###,###";
constexpr const char* kSpeedPicture = "###,###,###.00";

double speedOf(quint64 bytes, double seconds)
{
    // For counted packets the time is always above 0, since packetStatistics stops at the first
    // time that is not positive.
    return static_cast<double>(bytes) / seconds;
}

} // namespace

quint64 PacketStatistics::bytes(Statistic s) const
{
    switch (s) {
    case Statistic::Maximum:
        return fastestBytes;
    case Statistic::Minimum:
        return slowestBytes;
    default:
        return averageBytes;
    }
}

double PacketStatistics::seconds(Statistic s) const
{
    switch (s) {
    case Statistic::Maximum:
        return fastestSeconds;
    case Statistic::Minimum:
        return slowestSeconds;
    default:
        return averageSeconds;
    }
}

std::optional<PacketStatistics> packetStatistics(
    std::span<const quint64> sizes, std::span<const double> times)
{
    // A packet whose time is still 0 is not measured yet; the first one ends the count.
    // A packet without a size entry cannot be counted either.
    const std::size_t last = std::min(times.size(), sizes.size());
    std::size_t n = 0;
    // Index 0 is never counted. For times {0, 0.5, 0.4, 0, 0.3}, n is 2, and the 0.3 after the gap
    // is ignored.
    for (std::size_t i = 1; i < last && times[i] > 0; ++i)
        n = i;
    if (n == 0)
        return std::nullopt;

    PacketStatistics st;
    st.count = n;
    for (std::size_t i = 1; i <= n; ++i) {
        st.totalSeconds += times[i];
        st.totalBytes += sizes[i];
        // Strict comparisons: on equal speeds the lower index stays.
        if (speedOf(sizes[i], times[i]) > speedOf(sizes[st.fastest], times[st.fastest]))
            st.fastest = i;
        if (speedOf(sizes[st.slowest], times[st.slowest]) > speedOf(sizes[i], times[i]))
            st.slowest = i;
    }
    st.averageSeconds = st.totalSeconds / static_cast<double>(n);
    // The average size is truncated: totals of 2001 bytes over 2 packets give 1000.
    st.averageBytes = static_cast<quint64>(static_cast<double>(st.totalBytes) / static_cast<double>(n));
    st.fastestBytes = sizes[st.fastest];
    st.fastestSeconds = times[st.fastest];
    st.slowestBytes = sizes[st.slowest];
    st.slowestSeconds = times[st.slowest];
    return st;
}

DirectionTexts directionTexts(const PacketStatistics& st, Statistic shown, int unit, bool binary)
{
    DirectionTexts t;
    t.timeToComplete = formatPicture(st.totalSeconds, kSecondsPicture);
    t.sizeAvg = formatPicture(static_cast<double>(st.averageBytes), kBytesPicture);
    t.sizeMax = formatPicture(static_cast<double>(st.fastestBytes), kBytesPicture);
    t.sizeMin = formatPicture(static_cast<double>(st.slowestBytes), kBytesPicture);
    t.timeAvg = formatPicture(st.averageSeconds, kSecondsPicture);
    t.timeMax = formatPicture(st.fastestSeconds, kSecondsPicture);
    t.timeMin = formatPicture(st.slowestSeconds, kSecondsPicture);

    // shown picks the row that feeds size, time per packet and the rates; Maximum uses the fastest
    // packet's bytes and seconds.
    const double b = static_cast<double>(st.bytes(shown));
    const double s = st.seconds(shown);
    t.size = formatPicture(b, kBytesPicture);
    t.timePerPacket = formatPicture(s, kSecondsPicture);
    t.bytesPerSecond = formatPicture(b / s, kCountPicture);
    // Dividing by s/8 gives bytes × 8 per second, the bit rate.
    t.bitsPerSecond = formatPicture(b / (s / 8), kCountPicture);

    auto speedText = [&](quint64 bytes, double seconds) {
        return formatPicture(*speedInUnit(static_cast<double>(bytes), seconds, unit, binary), kSpeedPicture);
    };
    // The probe with 1 byte in 1 second tells whether the unit index gives a value at all; only
    // then does speedText run, because it dereferences the result without checking.
    if (speedInUnit(1, 1, unit, binary)) {
        t.hasSpeeds = true;
        t.speedAvg = speedText(st.averageBytes, st.averageSeconds);
        t.speedMax = speedText(st.fastestBytes, st.fastestSeconds);
        t.speedMin = speedText(st.slowestBytes, st.slowestSeconds);
        t.speed = speedText(st.bytes(shown), s);
    }
    return t;
}

} // namespace core
