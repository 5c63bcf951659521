#pragma once
// The server side of one client's conversation, independent of the socket: bytes go in
// through feed(), replies and data go out through the Sink.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavo {

inline constexpr std::string_view kGreeting = "Connected to Kavo Server v1.9 (Pelvane)";
inline constexpr std::string_view kVersion = "1.9.0";
// Longest command line kept in memory; data lines are counted, never kept.
inline constexpr std::size_t kMaxLine = 64 * 1024;
inline constexpr std::size_t kMaxNotes = 32;
inline constexpr std::size_t kMaxNoteLength = 256;
// A data block of at least this many bytes (a received block's line ending included, as the
// packet size counts it), moved whole, is a step of a test however long the link took over it:
// the smallest packet Pelvane's window offers.
inline constexpr std::uint64_t kTestBlockBytes = 1000;
// The note Pelvane sends before it closes a test the user cancelled.
inline constexpr std::string_view kCancelNote = "User Cancelled...";

class KavoSession {
public:
    class Sink {
    public:
        virtual ~Sink() = default;
        // Each returns false when the client can no longer be reached.
        virtual bool sendText(std::string_view text) = 0;
        virtual bool sendData(std::uint64_t count) = 0;
    };

    struct Stats {
        std::int64_t packets = 0; // as announced by the first block
        std::uint64_t blocksIn = 0, bytesIn = 0;
        std::uint64_t blocksOut = 0, bytesOut = 0;
        std::uint64_t unknownCommands = 0;
        std::vector<std::string> notes;
        // From the block that announced the packet count on (blocks before it are the probes of
        // an automatic packet size): blocks each way.
        std::uint64_t testBlocksIn = 0, testBlocksOut = 0;
        // Of the blocks out, those the client went on from (asked for more, or sent its
        // results): the ones it surely took.
        std::uint64_t testBlocksTaken = 0;
        // Packets of a test that writes and reads whose read the client went on from (to the
        // next packet, or to its results): only then was the whole packet written and read back.
        std::uint64_t packetsDone = 0;
        bool cancelled = false; // the client said it was cancelled
        bool closed = false; // the client ended the conversation with "<CLOS>"

        // Packets of the test that ran to their end, where the blocks tell them apart (a test
        // that writes and reads, or one that moved no block yet); -1 where they do not (a
        // packet of one direction may take several blocks).
        std::int64_t packetsRan() const;
        // The client went before its test ran to the end.
        bool leftEarly() const;
    };

    enum class State { Commands, Data, Closed, Failed };

    explicit KavoSession(Sink& sink);

    // Processes what arrived. Returns false once the session is over (closed by the
    // client, or failed: see failure()).
    bool feed(const char* data, std::size_t size);

    State state() const { return mState; }
    // Part of a command line has come and its end has not.
    bool midLine() const { return mState == State::Commands && !mLine.empty(); }
    // Command lines handled so far.
    std::uint64_t linesDone() const { return mLinesDone; }
    // Of those, the lines answered with "ERR" (empty, unknown or malformed commands).
    std::uint64_t linesRefused() const { return mLinesRefused; }
    // Test bytes of data blocks received so far, the block under way included: a block's
    // line ending is not test data, so an empty block brings none.
    std::uint64_t testBytesIn() const { return mTestBytes; }
    // Data blocks of at least kTestBlockBytes received whole.
    std::uint64_t wholeBlocksIn() const { return mWholeBlocks; }
    const Stats& stats() const { return mStats; }
    const std::string& failure() const { return mFailure; }

private:
    bool handleLine(std::string_view line);
    bool reply(std::string_view text);
    bool refuse(std::string_view text);
    bool fail(std::string text);

    Sink& mSink;
    State mState = State::Commands;
    std::string mLine;
    std::uint64_t mDataBytes = 0;
    std::uint64_t mTestBytes = 0;
    std::uint64_t mWholeBlocks = 0;
    bool mAnnounced = false;
    bool mLastBlockIn = false;
    bool mReadRunOpen = false; // blocks of a packet's read went out since its write
    bool mBlockOutOpen = false; // the last block out is not known to be taken yet
    bool mHeldCR = false; // the block's last byte so far is a CR, which may end it
    std::uint64_t mPendingSend = 0;
    bool mSendArmed = false;
    std::uint64_t mLinesDone = 0;
    std::uint64_t mLinesRefused = 0;
    Stats mStats;
    std::string mFailure;
};

// What the server's line about a connection says of its test, after how it ended: the packets
// (for a test that ended early, how many ran, or what moved where packets cannot be told
// apart), the bytes and blocks each way and the unknown commands.
std::string testSummary(const KavoSession::Stats& stats);

// Decimal with thousands separators.
std::string grouped(std::uint64_t value);

// Printable form of text from a client, for the console.
std::string printable(std::string_view text);

} // namespace kavo
