// Pelvane's command line: the arguments as the system passes them (a 0xFF byte ends one), cut
// at " /" into options, and each option read.
#include "FuzzInput.h"
#include "core/CommandOptions.h"
#include "core/StartupArgs.h"

#include <cmath>

using namespace core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringList arguments;
    for (const QByteArray& piece : fuzz::pieces(data, size))
        arguments << QString::fromUtf8(piece);
    const StartupArgs startup = parseStartupArgs(arguments);
    for (const CommandOption& o : readCommandOptions(startup.args)) {
        FUZZ_CHECK(std::isfinite(o.number));
        if (o.accepted && (o.id == OptionKey::Min || o.id == OptionKey::Max))
            FUZZ_CHECK(o.position >= 0 && o.position < 64);
    }
    // Options also arrive one per argument, as the tests and the generator pass them.
    readCommandOptions(arguments);
    return 0;
}
