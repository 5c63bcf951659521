#include "helper/TestRoutines.h"

namespace helper {

static std::mt19937_64& generator()
{
    thread_local std::mt19937_64 engine { std::random_device {}() };
    return engine;
}

void fillTestData(std::vector<char>& buffer, std::int64_t count)
{
    buffer.resize(count > 0 ? size_t(count) : 0);
    auto& engine = generator();
    size_t i = 0;
    while (i < buffer.size()) {
        std::uint64_t word = engine();
        // Each byte of the word is one draw; values 190..255 are dropped so that the
        // 95 printable characters stay equally likely.
        for (int k = 0; k < 8 && i < buffer.size(); ++k, word >>= 8) {
            const unsigned b = unsigned(word & 0xff);
            if (b < 190)
                buffer[i++] = char(32 + b % 95);
        }
    }
}

std::vector<char> buildTestData(std::int64_t count)
{
    std::vector<char> data;
    fillTestData(data, count);
    return data;
}

std::uint64_t randomBetween(std::uint64_t low, std::uint64_t high)
{
    if (high <= low)
        return low;
    return std::uniform_int_distribution<std::uint64_t>(low, high)(generator());
}

} // namespace helper
