#pragma once
// Pelvane's reading of the helper's command and display channels.
//
// The channel protocol has no terminator or length, so a read may hold part of a message or
// (rarely) more than one. The framer keeps what arrived and hands out a message once it is
// complete by what the protocol lets us know: the fixed codes are three bytes, a results
// list is complete at its field count (packets + 2 or packets + 1), the parameter echo is
// as long as the parameters sent. Texts (status, error code) are taken as they arrived,
// since the helper sends the next display message only after our "901".
// A list or echo that never completes is handed out by flushPending() after a quiet spell.
//
// A list whose last number was cut by the read still has its full field count. The rest of
// that number then arrives before the helper's next message (which waits for our "901"): the
// display side recognises such digits in front of a known code, or alone after a quiet
// spell, and hands out the list again, whole, marked as a continuation.
#include "protocol/ChannelMessage.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace protocol {

class MessageFramer {
public:
    enum class Side { Command, Display };
    explicit MessageFramer(Side side)
        : side_(side)
    {
    }

    // A message as handed out. A continuation is a list handed out before, now with the rest of
    // its last number (or its missing fields) joined on; it has been acknowledged already.
    struct Framed : Message {
        bool continuation = false;
    };

    void setPackets(std::int64_t packets) { packets_ = packets; }
    void setEchoLength(qsizetype bytes) { echoLength_ = bytes; }

    void append(const QByteArray& data) { buffer_ += data; }

    // The next complete message, or nothing while the buffered bytes are not yet one.
    std::optional<Framed> next();

    // Gives out whatever is buffered as one message (after a quiet spell), or nothing.
    std::optional<Framed> flushPending();

    bool hasPending() const { return !buffer_.isEmpty(); }

    // The display codes the helper sends after its greeting.
    static bool isDisplayCode(const QByteArray& code);

private:
    std::optional<Framed> take(qsizetype length);
    std::optional<Framed> takeContinuation(qsizetype length);
    int fieldsWanted(const QByteArray& code) const;
    // Bytes at the front of the buffer that finish the last list; 0 when they cannot, -1 when
    // every byte so far could (nothing after them yet tells).
    qsizetype tailLength() const;

    Side side_;
    std::int64_t packets_ = 0;
    qsizetype echoLength_ = -1;
    QByteArray buffer_;
    bool greeted_ = false; // the display "100" has come: it does not come again
    QByteArray lastList_; // the last list handed out (code and payload), while it may continue
    int lastListMissing_ = 0; // fields that list lacked when it was handed out
};

} // namespace protocol
