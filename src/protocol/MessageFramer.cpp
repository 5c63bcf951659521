#include "protocol/MessageFramer.h"

namespace protocol {

std::optional<Message> MessageFramer::take(qsizetype length)
{
    length = std::min(length, buffer_.size());
    Message m = splitMessage(buffer_.left(length));
    buffer_.remove(0, length);
    return m;
}

bool MessageFramer::listComplete(int fieldsWanted) const
{
    // Fields after the three code bytes, separated by ",".
    const qsizetype commas = buffer_.count(',');
    return commas + 1 >= fieldsWanted;
}

std::optional<Message> MessageFramer::next()
{
    if (buffer_.size() < 3)
        return std::nullopt;
    const QByteArray code = buffer_.left(3);

    if (side_ == Side::Command) {
        if (code == code::Hello || code == code::TestEnded)
            return take(3);
        if (code == code::ResultsReceived) {
            static const QByteArray theEnd("220The End");
            return take(buffer_.startsWith(theEnd) ? theEnd.size() : 3);
        }
        if (code == code::Echo) {
            if (echoLength_ >= 0 && buffer_.size() < 3 + echoLength_)
                return std::nullopt;
            return take(echoLength_ >= 0 ? 3 + echoLength_ : buffer_.size());
        }
        return take(buffer_.size()); // unknown: one message, ignored by the caller
    }

    if (code == code::Hello)
        return take(3);
    if (code == code::WriteSizes || code == code::ReadSizes) {
        if (!listComplete(sizesFieldCount(packets_)))
            return std::nullopt;
    } else if (code == code::WriteTimes || code == code::ReadTimes) {
        if (!listComplete(timesFieldCount(packets_)))
            return std::nullopt;
    }
    return take(buffer_.size());
}

std::optional<Message> MessageFramer::flushPending()
{
    if (buffer_.isEmpty())
        return std::nullopt;
    return take(buffer_.size());
}

} // namespace protocol
