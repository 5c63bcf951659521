#pragma once
// Shared by the fuzz targets: the input cut into the pieces a reader receives one after another
// (separate reads of a socket, separate arguments). A 0xFF byte, which UTF-8 text never holds,
// ends a piece, so the pieces themselves stay plausible text.
#include <QByteArray>
#include <QList>
#include <cstddef>
#include <cstdint>

namespace fuzz {

inline QList<QByteArray> pieces(const std::uint8_t* data, std::size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)).split('\xff');
}

inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A fuzz target's own check of a rule the reader promises; a broken promise is a crash.
#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond))                                                                                         \
            __builtin_trap();                                                                                \
    } while (0)

} // namespace fuzz
