/*
 * Splits one channel's byte stream into messages: next() decides by the first three bytes how much
 * of the buffer makes a message, and take() removes it. On the display side take() also remembers
 * each list and how many fields it lacked, so a later run of digits and commas can be joined on by
 * takeContinuation() and the list handed out again.
 */
#include "protocol/MessageFramer.h"

#include <algorithm>

namespace protocol {

namespace {
bool isListCode(const QByteArray& code)
{
    return code == code::WriteSizes || code == code::WriteTimes || code == code::ReadSizes
        || code == code::ReadTimes;
}

bool isNumberByte(char c)
{
    // A minus sign or an exponent is not counted, so bytes holding one never match as the rest of
    // a list.
    return (c >= '0' && c <= '9') || c == '.';
}
}

bool MessageFramer::isDisplayCode(const QByteArray& code)
{
    return code == code::Status || code == code::Debug || isListCode(code) || code == code::Error;
}

std::optional<MessageFramer::Framed> MessageFramer::take(qsizetype length)
{
    length = std::min(length, buffer_.size());
    Framed m;
    static_cast<Message&>(m) = splitMessage(buffer_.left(length));
    buffer_.remove(0, length);
    if (side_ == Side::Display) {
        if (isListCode(m.code)) {
            lastList_ = m.code + m.payload;
            // Fields are commas plus one: payload "0.1,5,6" has 3, and for 4 packets a sizes list
            // wants 6, so 3 are missing.
            const qsizetype have = m.payload.count(',') + 1;
            lastListMissing_ = int(std::max<qsizetype>(0, fieldsWanted(m.code) - have));
        } else {
            lastList_.clear();
        }
    }
    return m;
}

std::optional<MessageFramer::Framed> MessageFramer::takeContinuation(qsizetype length)
{
    const QByteArray tail = buffer_.left(length);
    buffer_.remove(0, length);
    lastList_ += tail;
    // Each comma in the tail brings one missing field; the count stays at zero or above.
    lastListMissing_ = std::max(0, lastListMissing_ - int(tail.count(',')));
    Framed m;
    // The whole list so far, code included, is split again, so the caller gets it complete rather
    // than just the tail.
    static_cast<Message&>(m) = splitMessage(lastList_);
    m.continuation = true;
    return m;
}

int MessageFramer::fieldsWanted(const QByteArray& code) const
{
    if (code == code::WriteSizes || code == code::ReadSizes)
        return sizesFieldCount(packets_);
    return timesFieldCount(packets_);
}

qsizetype MessageFramer::tailLength() const
{
    if (lastList_.isEmpty())
        return 0;
    // Example: one field missing and buffer "5,7900": "5" fits, the comma makes one, "7" fits, and
    // at index 3 the display code "900" begins, so the tail is 3 bytes.
    int commas = 0;
    for (qsizetype i = 0; i < buffer_.size(); ++i) {
        // The rest of the list ends where the helper's next message begins.
        if (i > 0 && commas == lastListMissing_ && buffer_.size() - i >= 3
            && isDisplayCode(buffer_.mid(i, 3)))
            return i;
        const char c = buffer_[i];
        if (c == ',') {
            // More commas than missing fields means these bytes cannot be this list's rest.
            if (++commas > lastListMissing_)
                return 0;
        } else if (!isNumberByte(c)) {
            return 0;
        }
    }
    return -1;
}

std::optional<MessageFramer::Framed> MessageFramer::next()
{
    if (buffer_.size() < 3)
        return std::nullopt;
    const QByteArray code = buffer_.left(3);

    if (side_ == Side::Command) {
        if (code == code::Hello || code == code::TestEnded)
            return take(3);
        if (code == code::ResultsReceived) {
            // The closing "220" is taken with the text "The End" only when exactly that text
            // follows; otherwise just the three-byte code.
            static const QByteArray theEnd("220The End");
            return take(buffer_.startsWith(theEnd) ? theEnd.size() : 3);
        }
        if (code == code::Echo) {
            // With an echo length set, wait until all of it has arrived; with none set, take
            // whatever is buffered.
            if (echoLength_ >= 0 && buffer_.size() < 3 + echoLength_)
                return std::nullopt;
            return take(echoLength_ >= 0 ? 3 + echoLength_ : buffer_.size());
        }
        return take(buffer_.size()); // unknown: one message, ignored by the caller
    }

    if (code == code::Hello && !greeted_) {
        greeted_ = true;
        return take(3);
    }
    // Any first message other than the greeting also ends the greeting phase, so a later "100" is
    // never taken as one.
    greeted_ = true;
    if (isListCode(code)) {
        if (buffer_.count(',') + 1 < fieldsWanted(code))
            return std::nullopt;
        return take(buffer_.size());
    }
    if (isDisplayCode(code))
        return take(buffer_.size());
    const qsizetype tail = tailLength();
    if (tail > 0)
        return takeContinuation(tail);
    if (tail < 0)
        return std::nullopt; // digits only so far: the rest of a list, or the start of the next code
    return take(buffer_.size()); // unknown: one message, for the caller to report
}

std::optional<MessageFramer::Framed> MessageFramer::flushPending()
{
    if (buffer_.isEmpty())
        return std::nullopt;
    // After a quiet spell, digits that could finish the last list are joined onto it rather than
    // handed out alone.
    if (side_ == Side::Display && buffer_.size() > 0 && !isDisplayCode(buffer_.left(3)) && tailLength() < 0)
        return takeContinuation(buffer_.size());
    return take(buffer_.size());
}

} // namespace protocol
