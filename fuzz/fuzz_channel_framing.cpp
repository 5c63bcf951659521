// The framing of the channels: Pelvane's framer of the command and display channels, the
// helper's reader of the command channel and the progress readers, fed the input in reads.
// The first bytes choose the framer's side, the packet count and the echo length.
#include "FuzzInput.h"
#include "helper/CommandReader.h"
#include "protocol/MessageFramer.h"

using namespace protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const bool display = data[0] & 1;
    const bool flushWhenEmpty = data[0] & 2;
    const std::int64_t packets = data[1] | (data[2] & 0x3) << 8; // 0..1023
    const qsizetype echo = data[3] == 0xFF ? -1 : qsizetype(data[3]) * 4;
    const QList<QByteArray> reads = fuzz::pieces(data + 4, size - 4);

    MessageFramer framer(display ? MessageFramer::Side::Display : MessageFramer::Side::Command);
    framer.setPackets(packets);
    framer.setEchoLength(echo);
    helper::CommandReader commands;
    ProgressReader progress;
    qsizetype in = 0, handedOut = 0;
    for (const QByteArray& read : reads) {
        if (read.isEmpty() && flushWhenEmpty) {
            framer.flushPending();
            continue;
        }
        in += read.size();
        framer.append(read);
        while (auto m = framer.next()) {
            // Each message handed out takes bytes from the buffer, or the reading would never end.
            FUZZ_CHECK(++handedOut <= in);
            FUZZ_CHECK(m->code.size() <= 3);
        }
        for (const helper::Command& c : commands.feed(read))
            FUZZ_CHECK(c.code.size() <= 3);
        if (auto value = progress.feed(read))
            FUZZ_CHECK(*value >= 0 && *value <= 100);
    }
    framer.flushPending();
    while (framer.next())
        FUZZ_CHECK(++handedOut <= in);
    return 0;
}
