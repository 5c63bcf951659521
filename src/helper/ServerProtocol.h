#pragma once
// Rules of the server test's conversation with Kavo Server that need no socket: what a
// greeting means, which versions are accepted, how a packet is cut into blocks, and the
// sizes and percentages the test computes.
#include <cstdint>
#include <string>
#include <string_view>

namespace serverproto {

enum class Greeting {
    TooOld, // "Welcome!…": a server older than the supported versions
    Version1, // "Connected to Kavo Server v1…"
    Unknown,
};

Greeting classifyGreeting(std::string_view greeting);

// The reply to "<VERS>" is accepted when it begins with 1.5 … 1.9.
bool versionAccepted(std::string_view reply);

// Largest automatic packet size kept as the low size.
inline constexpr std::uint64_t kMaxPacketSize = 9'000'000'000ULL;
// A probe faster than this is repeated once with five times the data.
inline constexpr double kMinProbeSeconds = 0.016;
// Longest reply kept from a server; a longer one counts as a broken connection.
inline constexpr std::size_t kMaxReplyBytes = 64 * 1024;

// Packet size that makes n packets take about `seconds` at the probe's rate: seconds /
// (probeSeconds × n) × probeBytes, truncated. A probe time of 0 or less (a clock that did
// not move) or a result beyond 64 bits gives the largest value, never undefined behaviour.
std::uint64_t autoPacketSize(
    std::int64_t seconds, double probeSeconds, std::int64_t packets, std::uint64_t probeBytes);

// Next block of a packet with `remaining` bytes left, blocks of at most `blockSize`.
inline std::uint64_t nextBlockSize(std::uint64_t remaining, std::uint64_t blockSize)
{
    return remaining < blockSize ? remaining : blockSize;
}

// A message (UTF-8) as a version 1 server receives it: ASCII, each other character "?",
// followed by CR LF.
std::string frameV1(std::string_view text);

// "<TEST>" with the packet count for the first block of the first packet.
std::string testCommand(bool firstBlockOfTest, std::int64_t packets);
std::string sendCommand(std::uint64_t blockBytes);

} // namespace serverproto
