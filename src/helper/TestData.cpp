#include "helper/TestRoutines.h"

#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace helper {

namespace {

std::mt19937_64& generator()
{
    thread_local std::mt19937_64 engine { std::random_device {}() };
    return engine;
}

// Test data is wanted by the megabyte, so it has a fast generator of its own: four
// xoshiro128** streams side by side, seeded from the one above. Each character comes from
// 16 random bits u: u x 95 / 65536 is the character, and the 81 values of u whose product's
// low 16 bits fall below 65536 mod 95 are drawn again, which leaves exactly 689 values of u
// for each of the 95 characters.
constexpr std::uint32_t kCharacters = 95;
constexpr std::uint32_t kRedraw = 65536 % kCharacters;

struct DataStreams {
    std::array<std::uint32_t, 16> words; // state word j of stream s at 4 * j + s
};

DataStreams& dataStreams()
{
    thread_local DataStreams streams = [] {
        DataStreams s;
        auto& seed = generator();
        for (auto& w : s.words)
            w = std::uint32_t(seed());
        for (int k = 0; k < 4; ++k)
            s.words[std::size_t(k)] |= 1; // no stream may start from all zeros
        return s;
    }();
    return streams;
}

inline std::uint32_t rotl(std::uint32_t x, int k)
{
    return (x << k) | (x >> (32 - k));
}

// One character at a time, from stream 0.
void fillOneByOne(char* out, std::size_t count)
{
    std::array<std::uint32_t, 16>& w = dataStreams().words;
    std::uint32_t s0 = w[0], s1 = w[4], s2 = w[8], s3 = w[12];
    std::size_t i = 0;
    while (i < count) {
        std::uint32_t r = rotl(s1 * 5, 7) * 9;
        const std::uint32_t t = s1 << 9;
        s2 ^= s0;
        s3 ^= s1;
        s1 ^= s2;
        s0 ^= s3;
        s2 ^= t;
        s3 = rotl(s3, 11);
        for (int k = 0; k < 2 && i < count; ++k, r >>= 16) {
            const std::uint32_t m = (r & 0xffff) * kCharacters;
            if ((m & 0xffff) >= kRedraw)
                out[i++] = char(32 + (m >> 16));
        }
    }
    w[0] = s0, w[4] = s1, w[8] = s2, w[12] = s3;
}

#if defined(__SSE2__)

inline __m128i rotl(__m128i x, int k)
{
    return _mm_or_si128(_mm_slli_epi32(x, k), _mm_srli_epi32(x, 32 - k));
}

// The four streams at once, 16 characters a pass.
struct Lanes {
    __m128i s0, s1, s2, s3;
    __m128i next()
    {
        // rotl(s1 * 5, 7) * 9, the multiplications as shifts and adds
        const __m128i x = _mm_add_epi32(s1, _mm_slli_epi32(s1, 2));
        __m128i r = rotl(x, 7);
        r = _mm_add_epi32(r, _mm_slli_epi32(r, 3));
        const __m128i t = _mm_slli_epi32(s1, 9);
        s2 = _mm_xor_si128(s2, s0);
        s3 = _mm_xor_si128(s3, s1);
        s1 = _mm_xor_si128(s1, s2);
        s0 = _mm_xor_si128(s0, s3);
        s2 = _mm_xor_si128(s2, t);
        s3 = rotl(s3, 11);
        return r;
    }
    // Eight characters less 32, or false when one of the eight draws is to be redone (the
    // whole group is drawn again: what is kept stays uniform and independent).
    bool group(__m128i* out)
    {
        const __m128i r = next();
        const __m128i n = _mm_set1_epi16(short(kCharacters));
        const __m128i low = _mm_mullo_epi16(r, n);
        *out = _mm_mulhi_epu16(r, n);
        const __m128i redraw = _mm_subs_epu16(_mm_set1_epi16(short(kRedraw)), low);
        return _mm_movemask_epi8(_mm_cmpeq_epi16(redraw, _mm_setzero_si128())) == 0xffff;
    }
};

void fillPrintable(char* out, std::size_t count)
{
    DataStreams& state = dataStreams();
    Lanes g;
    std::memcpy(&g, state.words.data(), sizeof g);
    const __m128i blank = _mm_set1_epi8(32);
    const std::size_t whole = count - count % 16;
    for (std::size_t i = 0; i < whole; i += 16) {
        __m128i a, b;
        while (!g.group(&a)) { }
        while (!g.group(&b)) { }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(_mm_packus_epi16(a, b), blank));
    }
    std::memcpy(state.words.data(), &g, sizeof g);
    fillOneByOne(out + whole, count - whole);
}

#else

void fillPrintable(char* out, std::size_t count)
{
    fillOneByOne(out, count);
}

#endif

} // namespace

void fillTestData(std::vector<char>& buffer, std::int64_t count)
{
    buffer.resize(count > 0 ? size_t(count) : 0);
    fillPrintable(buffer.data(), buffer.size());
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
