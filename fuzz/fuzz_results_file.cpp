// A results file as Pelvane opens it: every line taken apart by its key.
#include "FuzzInput.h"
#include "core/ResultsFile.h"

#include <cmath>

using namespace core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QList<ResultsFileLine> lines;
    QString error;
    // The check requires readResultsFile to report success for every input, whatever the bytes
    // are, and to give a reason only when it fails.
    FUZZ_CHECK(readResultsFile(fuzz::bytes(data, size), &lines, &error));
    for (const ResultsFileLine& line : std::as_const(lines)) {
        switch (line.kind) {
        case ResultsLineKind::SliderMin:
        case ResultsLineKind::SliderMax:
            // Whatever the file held, a slider line's number must come out between 0 and 63 once
            // read.
            FUZZ_CHECK(line.number >= 0 && line.number <= 63);
            break;
        case ResultsLineKind::Packet:
            FUZZ_CHECK(line.number >= kResultsFileMinPackets && line.number <= kResultsFileMaxPackets);
            // No NaN or infinity may survive the parse into a packet line's times.
            FUZZ_CHECK(std::isfinite(line.writeTime) && std::isfinite(line.readTime));
            break;
        default:
            break;
        }
    }
    return 0;
}
