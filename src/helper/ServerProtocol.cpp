/*
 * Socket-free rules of the server test: greetings are classified by a case-insensitive prefix,
 * versions by their first three characters, and automatic packet sizes come from probe timings.
 * Outgoing text is framed as ASCII plus CR LF, and the command strings are built with decimal
 * counts.
 */
#include "helper/ServerProtocol.h"

#include "core/TextBool.h"

#include <cmath>

namespace serverproto {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && core::equalsNoCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

Greeting classifyGreeting(std::string_view greeting)
{
    if (startsWithNoCase(greeting, "Welcome!"))
        return Greeting::TooOld;
    if (startsWithNoCase(greeting, "Connected to Kavo Server v1"))
        return Greeting::Version1;
    return Greeting::Unknown;
}

bool versionAccepted(std::string_view reply)
{
    // substr(0, 3) never throws here; a reply shorter than 3 characters simply fails every
    // comparison.
    std::string_view head = reply.substr(0, 3);
    return head == "1.5" || head == "1.6" || head == "1.7" || head == "1.8" || head == "1.9";
}

std::uint64_t autoPacketSize(
    std::int64_t seconds, double probeSeconds, std::int64_t packets, std::uint64_t probeBytes)
{
    // For 10 seconds, a 0.5 s probe, 4 packets and 1,000,000 probe bytes: 10 / 2 × 1,000,000 =
    // 5,000,000.
    double size = double(seconds) / (probeSeconds * double(packets)) * double(probeBytes);
    // A negative probe time or a zero input ends here. A zero probe time with positive seconds
    // gives infinity and is caught below.
    if (std::isnan(size) || size <= 0.0)
        return seconds > 0 && probeBytes > 0 && packets > 0 ? UINT64_MAX : 0;
    // This literal is 2^64 as a double. Converting a value at or above it to uint64 would be
    // undefined.
    if (size >= 18446744073709551615.0)
        return UINT64_MAX;
    return std::uint64_t(size);
}

std::string frameV1(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    // UTF-8 continuation bytes (10xxxxxx) are skipped and each lead byte becomes "?", so the two
    // bytes of "é" give one "?".
    for (unsigned char c : text) {
        if (c < 128)
            out.push_back(char(c));
        else if ((c & 0xC0) != 0x80) // one "?" per UTF-8 character, not per byte
            out.push_back('?');
    }
    out += "\r\n";
    return out;
}

std::string testCommand(bool firstBlockOfTest, std::int64_t packets)
{
    // Gives "<TEST>12" for a first block with 12 packets, otherwise a bare "<TEST>".
    return firstBlockOfTest ? "<TEST>" + std::to_string(packets) : std::string("<TEST>");
}

std::string sendCommand(std::uint64_t blockBytes)
{
    return "<SEN4>" + std::to_string(blockBytes);
}

} // namespace serverproto
