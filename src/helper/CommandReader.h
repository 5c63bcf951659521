#pragma once
// Turns what arrives on the command channel into commands. Each read is one message, as the
// main program writes them; a parameters message with too few fields is held and joined
// with what comes next. Codes without a payload may share a read with a following message.
#include <QByteArray>
#include <vector>

namespace helper {

struct Command {
    QByteArray code;
    QByteArray payload;
};

class CommandReader {
public:
    std::vector<Command> feed(const QByteArray& data);

private:
    void take(const QByteArray& code, const QByteArray& payload, std::vector<Command>& out);

    QByteArray partial_; // fewer than three bytes of a code so far
    QByteArray heldCode_; // a parameters message still missing fields
    QByteArray heldPayload_;
    bool holding_ = false;
};

} // namespace helper
