// The network scan's outside text: the helper's command line and the neighbour table and names
// it reads, and the "address=name=MAC" lines Pelvane reads back from the helpers.
#include "FuzzInput.h"
#include "core/ScanHostLines.h"
#include "scanhelper/ScanRules.h"

#include <string>
#include <string_view>
#include <vector>

using namespace scanhelper;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // The helper's own output line, from a name it looked up and the table's hardware address.
    const std::string name = cleanName(text);
    FUZZ_CHECK(name.find('=') == std::string::npos && name.find('\n') == std::string::npos);
    for (const NeighbourEntry& e : parseNeighbourTable(text)) {
        const std::string line = hostLine("127.0.0.2", name, macText(e.hardware), e.complete);
        FUZZ_CHECK(line.ends_with('\n') && line.find('\n') == line.size() - 1);
    }

    const QList<QByteArray> pieces = fuzz::pieces(data, size);
    std::vector<std::string_view> args;
    for (const QByteArray& piece : pieces)
        args.emplace_back(piece.constData(), std::size_t(piece.size()));
    initialWaitMs(args);
    if (auto a = parseArguments(args)) {
        FUZZ_CHECK(a->count >= 1 && a->first + a->count <= 256);
        for (const std::string& address : addresses(*a))
            FUZZ_CHECK(address.size() <= 15);
    }

    for (const core::ScanHostLine& host :
        core::readScanHostLines(QString::fromUtf8(text.data(), qsizetype(size))))
        FUZZ_CHECK(!host.name.isEmpty());
    return 0;
}
