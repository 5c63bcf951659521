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
        if (!o.accepted)
            continue;
        // What an accepted value may set: a slider or a row within its range.
        switch (o.id) {
        case OptionKey::Min:
        case OptionKey::Max:
            FUZZ_CHECK(o.position >= 0 && o.position < 64);
            break;
        case OptionKey::CalcAs:
            FUZZ_CHECK(o.position >= 0 && o.position < 6);
            break;
        case OptionKey::Thput:
            FUZZ_CHECK(o.position >= 0 && o.position <= 2);
            break;
        case OptionKey::Chunk:
            FUZZ_CHECK(o.position >= 0 && o.position < 9);
            break;
        case OptionKey::PacketCreate:
            FUZZ_CHECK(o.position >= -1 && o.position <= 1);
            break;
        case OptionKey::Email:
            FUZZ_CHECK(o.position >= 0 && o.position <= 56);
            break;
        case OptionKey::Smtp6:
            FUZZ_CHECK(o.position >= 0 && o.position < 5);
            break;
        default:
            break;
        }
    }
    // Options also arrive one per argument, as the tests and the generator pass them.
    readCommandOptions(arguments);
    return 0;
}
