// The payloads of the channel messages, as either program reads them: parameters, result lists,
// results texts and single fields.
#include "FuzzInput.h"
#include "protocol/ChannelMessage.h"

#include <cmath>

using namespace protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text = fuzz::bytes(data, size);
    const Message m = splitMessage(text);
    // The code and the payload must together give back the input byte for byte, whatever it holds.
    FUZZ_CHECK(m.code + m.payload == text);

    // A parsed payload, written again and parsed again, must give the same values. Only the fields
    // compared below are checked.
    if (auto folder = FolderTestParameters::fromPayload(m.payload)) {
        // What was read travels again as the same values.
        const auto again = FolderTestParameters::fromPayload(folder->toPayload());
        FUZZ_CHECK(again);
        FUZZ_CHECK(again->packets == folder->packets && again->seconds == folder->seconds);
        FUZZ_CHECK(again->packetSizeL == folder->packetSizeL && again->packetSizeH == folder->packetSizeH);
        FUZZ_CHECK(again->chunkSize == folder->chunkSize && again->deleteFile == folder->deleteFile);
    }
    if (auto server = ServerTestParameters::fromPayload(m.payload)) {
        const auto again = ServerTestParameters::fromPayload(server->toPayload());
        FUZZ_CHECK(again);
        FUZZ_CHECK(again->packets == server->packets && again->packetMemorySize == server->packetMemorySize);
    }

    double ping = 0;
    std::vector<std::uint64_t> sizes;
    // Whatever the payload holds, the ping must come back finite; the sizes themselves are not
    // checked.
    readSizes(m.payload, &ping, &sizes);
    FUZZ_CHECK(std::isfinite(ping));
    std::vector<double> times;
    readTimes(m.payload, &times);
    for (double t : times)
        FUZZ_CHECK(std::isfinite(t));
    QString writeText, readText;
    // The texts are read only to catch faults inside the reader.
    readResultsTexts(m.payload, &writeText, &readText);

    for (const QByteArray& field : splitFields(m.payload, '|')) {
        const std::int64_t i = readInteger(field);
        // Any integer read from a field must survive a round trip through integerText.
        FUZZ_CHECK(readInteger(integerText(i)) == i);
        const double d = readDouble(field);
        FUZZ_CHECK(std::isfinite(d));
        readBool(field);
    }
    return 0;
}
