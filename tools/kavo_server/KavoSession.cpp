#include "KavoSession.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace kavo {

namespace {

// Whole text must be decimal digits that fit in 64 bits.
bool parseCount(std::string_view text, std::uint64_t& value)
{
    if (text.empty())
        return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string printable(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text)
        out.push_back(c >= 32 && c < 127 ? char(c) : '?');
    return out;
}

std::string grouped(std::uint64_t value)
{
    const std::string digits = std::to_string(value);
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(digits[i]);
        const std::size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out.push_back(',');
    }
    return out;
}

namespace {

std::string counted(std::uint64_t n, std::string_view one, std::string_view many)
{
    return grouped(n) + " " + std::string(n == 1 ? one : many);
}

// Packet counts stand as the client gave them, without separators.
std::string packetsText(std::int64_t n)
{
    return std::to_string(n) + (n == 1 ? " packet" : " packets");
}

} // namespace

std::int64_t KavoSession::Stats::packetsRan() const
{
    if (testBlocksIn > 0 && testBlocksOut > 0)
        return std::int64_t(packetsDone);
    if (testBlocksIn == 0 && testBlocksOut == 0 && packets > 0)
        return 0;
    return -1;
}

bool KavoSession::Stats::leftEarly() const
{
    if (cancelled)
        return true;
    // A test that runs to its end says so with "<CLOS>"; going without it, once a test began,
    // leaves the test unfinished.
    if (!closed && (packets > 0 || testBlocksIn > 0 || testBlocksOut > 0))
        return true;
    if (packets <= 0)
        return false;
    const std::int64_t ran = packetsRan();
    // Each packet has at least one block, so fewer blocks than packets is fewer packets.
    const std::uint64_t blocks = std::max(testBlocksIn, testBlocksOut);
    return ran >= 0 ? ran < packets : blocks < std::uint64_t(packets);
}

std::string testSummary(const KavoSession::Stats& s)
{
    std::string out;
    const std::int64_t ran = s.packetsRan();
    if (s.leftEarly() && ran >= 0 && s.packets > 0) {
        out += ", " + std::to_string(ran) + " of " + packetsText(s.packets) + " ran";
    } else if (s.leftEarly()) {
        // The blocks of one direction do not show where a packet ends: say what moved.
        if (s.packets > 0)
            out += ", test of " + packetsText(s.packets);
        if (s.testBlocksIn > 0)
            out += ", " + counted(s.testBlocksIn, "block", "blocks") + " written";
        if (s.testBlocksOut > 0)
            out += ", " + counted(s.testBlocksTaken, "block", "blocks") + " read";
        if (s.testBlocksIn == 0 && s.testBlocksOut == 0)
            out += ", no block of the test moved";
    } else if (s.packets > 0) {
        out += ", " + packetsText(s.packets);
    }
    out += ", received " + counted(s.bytesIn, "byte", "bytes") + " in "
        + counted(s.blocksIn, "block", "blocks");
    out += ", sent " + counted(s.bytesOut, "byte", "bytes") + " in "
        + counted(s.blocksOut, "block", "blocks");
    if (s.unknownCommands > 0)
        out += ", " + counted(s.unknownCommands, "unknown command", "unknown commands");
    return out;
}

KavoSession::KavoSession(Sink& sink)
    : mSink(sink)
{
}

bool KavoSession::fail(std::string text)
{
    mFailure = std::move(text);
    mState = State::Failed;
    return false;
}

bool KavoSession::reply(std::string_view text)
{
    std::string line(text);
    line += "\r\n";
    if (!mSink.sendText(line))
        return fail("client stopped reading");
    return true;
}

bool KavoSession::refuse(std::string_view text)
{
    mLinesRefused++;
    return reply(text);
}

bool KavoSession::feed(const char* data, std::size_t size)
{
    const char* p = data;
    const char* end = data + size;
    while (p < end) {
        if (mState == State::Closed || mState == State::Failed)
            return false;
        if (mState == State::Data) {
            // A data line is test bytes up to CR LF; count it and drop it.
            const void* lf = std::memchr(p, '\n', std::size_t(end - p));
            const char* stop = lf ? static_cast<const char*>(lf) + 1 : end;
            mDataBytes += std::uint64_t(stop - p);
            // A CR held back from the last piece was test data unless this piece ends the
            // block at once.
            std::size_t body = std::size_t(stop - p) - (lf ? 1 : 0);
            if (mHeldCR && body > 0)
                mTestBytes++;
            mHeldCR = false;
            if (body > 0 && p[body - 1] == '\r') {
                body--;
                mHeldCR = !lf;
            }
            mTestBytes += body;
            p = stop;
            if (lf) {
                if (mDataBytes >= kTestBlockBytes)
                    mWholeBlocks++;
                if (mAnnounced) {
                    mStats.testBlocksIn++;
                    mLastBlockIn = true;
                }
                mStats.blocksIn++;
                mStats.bytesIn += mDataBytes;
                mDataBytes = 0;
                mState = State::Commands;
                if (!reply("OK"))
                    return false;
            }
            continue;
        }
        const void* lf = std::memchr(p, '\n', std::size_t(end - p));
        const char* stop = lf ? static_cast<const char*>(lf) : end;
        if (mLine.size() + std::size_t(stop - p) > kMaxLine)
            return fail("command line longer than " + std::to_string(kMaxLine) + " bytes");
        mLine.append(p, stop);
        p = lf ? stop + 1 : end;
        if (lf) {
            std::string line;
            line.swap(mLine);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            mLinesDone++;
            if (!handleLine(line))
                return false;
        }
    }
    return mState != State::Closed && mState != State::Failed;
}

bool KavoSession::handleLine(std::string_view line)
{
    // The client took the last block sent to it once it goes on: asks for more, or sends its
    // results. A cancel may come while the block is still on its way, so it does not.
    const bool cancelNote = line.starts_with("<NOTE>") && line.substr(6) == kCancelNote;
    const bool goesOn = !cancelNote && line != "<CLOS>";
    if (mBlockOutOpen && goesOn) {
        mStats.testBlocksTaken++;
        mBlockOutOpen = false;
    }
    // A packet's read ran to its end once the client goes on to the next packet, or to its
    // results.
    if (mReadRunOpen && goesOn && (line.starts_with("<TEST>") || line.starts_with("<NOTE>"))) {
        mStats.packetsDone++;
        mReadRunOpen = false;
    }

    // "<OK>" releases the data asked for by the last "<SEN4>"; the client then reads
    // exactly that many bytes and no reply line.
    if (line == "<OK>" && mSendArmed) {
        mSendArmed = false;
        std::uint64_t count = mPendingSend;
        mPendingSend = 0;
        if (!mSink.sendData(count))
            return fail("client stopped reading");
        mStats.blocksOut++;
        mStats.bytesOut += count;
        // A read-only test announces no count: every block it asks for is a test block.
        mStats.testBlocksOut++;
        mBlockOutOpen = true;
        // The first block out after a write begins that packet's read.
        mReadRunOpen = mReadRunOpen || mLastBlockIn;
        mLastBlockIn = false;
        return true;
    }
    mSendArmed = false;

    if (line == "<VERS>")
        return reply(kVersion);
    if (line.starts_with("<NOTE>")) {
        if (cancelNote)
            mStats.cancelled = true;
        if (mStats.notes.size() < kMaxNotes)
            mStats.notes.push_back(printable(line.substr(6, kMaxNoteLength)));
        return reply("OK");
    }
    if (line.starts_with("<TEST>")) {
        std::string_view rest = line.substr(6);
        std::uint64_t n = 0;
        if (!rest.empty()) {
            if (!parseCount(rest, n) || n > std::uint64_t(INT64_MAX))
                return refuse("ERR Bad packet count");
            mStats.packets = std::int64_t(n);
            mAnnounced = true;
        }
        mState = State::Data;
        mDataBytes = 0;
        return reply("OK");
    }
    if (line.starts_with("<SEN4>")) {
        std::uint64_t k = 0;
        if (!parseCount(line.substr(6), k))
            return refuse("ERR Bad byte count");
        mPendingSend = k;
        mSendArmed = true;
        return reply("OK");
    }
    if (line == "<CLOS>") {
        mStats.closed = true;
        mState = State::Closed;
        return false;
    }
    mStats.unknownCommands++;
    return refuse("ERR Unknown command");
}

} // namespace kavo
