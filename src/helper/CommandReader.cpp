/*
 * Splits each read from the command channel into commands, keeping state between reads. feed joins
 * any stored short fragment with the new bytes, splits one message with protocol::splitMessage and
 * hands it to take. take checks the field count of parameters messages and holds one that does not
 * match until the next read. For Start, Cancel and Quit, any bytes left in their payload are fed
 * through again as further messages.
 */
#include "helper/CommandReader.h"

#include "protocol/ChannelMessage.h"

namespace helper {

namespace code = protocol::code;

// These three codes carry nothing, so any payload split off with them is the start of another
// message in the same read.
static bool hasNoPayload(const QByteArray& c)
{
    return c == code::Start || c == code::Cancel || c == code::Quit;
}

std::vector<Command> CommandReader::feed(const QByteArray& data)
{
    std::vector<Command> out;
    // The whole next read is appended to the held payload, unsplit, and checked again; a payload
    // that still has the wrong field count is held once more.
    if (holding_) {
        holding_ = false;
        take(heldCode_, heldPayload_ + data, out);
        return out;
    }
    QByteArray text = partial_ + data;
    partial_.clear();
    // A read of fewer than three bytes cannot hold a whole code: it waits for the next read.
    if (text.size() < 3) {
        partial_ = text;
        return out;
    }
    const protocol::Message m = protocol::splitMessage(text);
    take(m.code, m.payload, out);
    return out;
}

void CommandReader::take(const QByteArray& c, const QByteArray& payload, std::vector<Command>& out)
{
    int expected = 0;
    if (c == code::FolderParameters)
        expected = protocol::FolderTestParameters::kFieldCount;
    else if (c == code::ServerParameters)
        expected = protocol::ServerTestParameters::kFieldCount;
    // Any count other than the expected one holds the message, too many fields as well as too few.
    if (expected > 0 && protocol::splitFields(payload, '|').size() != expected) {
        holding_ = true;
        heldCode_ = c;
        heldPayload_ = payload;
        return;
    }
    if (hasNoPayload(c)) {
        out.push_back({ c, {} });
        if (!payload.isEmpty()) {
            // Recursion through feed, so partial_ and holding_ apply to the rest as they would to
            // a fresh read.
            std::vector<Command> more = feed(payload);
            out.insert(out.end(), more.begin(), more.end());
        }
        return;
    }
    out.push_back({ c, payload });
}

} // namespace helper
