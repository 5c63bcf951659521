// The help's table of contents, "toc.inc", read into the help window's tree.
#include "FuzzInput.h"
#include "core/HelpContents.h"

using namespace core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QStringList lines = helpContentsLines(fuzz::bytes(data, size));
    for (const HelpEntry& e : readHelpContents(lines)) {
        FUZZ_CHECK(e.level >= 1 && e.level <= 3);
        FUZZ_CHECK(!e.folder || e.level <= 2);
    }
    return 0;
}
