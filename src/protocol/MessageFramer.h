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
#include "protocol/ChannelMessage.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace protocol {

class MessageFramer {
public:
    enum class Side { Command, Display };
    explicit MessageFramer(Side side) : side_(side) { }

    void setPackets(std::int64_t packets) { packets_ = packets; }
    void setEchoLength(qsizetype bytes) { echoLength_ = bytes; }

    void append(const QByteArray& data) { buffer_ += data; }

    // The next complete message, or nothing while the buffered bytes are not yet one.
    std::optional<Message> next();

    // Gives out whatever is buffered as one message (after a quiet spell), or nothing.
    std::optional<Message> flushPending();

    bool hasPending() const { return !buffer_.isEmpty(); }

private:
    std::optional<Message> take(qsizetype length);
    bool listComplete(int fieldsWanted) const;

    Side side_;
    std::int64_t packets_ = 0;
    qsizetype echoLength_ = -1;
    QByteArray buffer_;
};

} // namespace protocol
