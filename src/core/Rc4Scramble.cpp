/*
 * Hides the stored e-mail password: rc4 runs bytes through the RC4 key schedule and keystream, and
 * the scramble and restore functions add UTF-8 and Base64 on either side. builtInPassPhrase builds
 * the default key at run time from Base64 text. restorePasswordCleanly checks every step, so text
 * from another key or a hand edit gives no value instead of garbled characters.
 */
#include "core/Rc4Scramble.h"

#include <QStringDecoder>

#include <array>
#include <cstdint>
#include <utility>

namespace core {

QByteArray rc4(const QByteArray& data, const QByteArray& key)
{
    if (key.isEmpty())
        return data;
    std::array<std::uint8_t, 256> s {};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<std::uint8_t>(i);
    const auto* k = reinterpret_cast<const std::uint8_t*>(key.constData());
    const qsizetype keyLength = key.size();
    unsigned j = 0;
    for (int i = 0; i < 256; ++i) {
        // Key schedule: the key bytes repeat cyclically over the 256 steps, and j stays within
        // 0..255 through the mask.
        j = (j + s[i] + k[i % keyLength]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out(data.size(), Qt::Uninitialized);
    unsigned i = 0;
    j = 0;
    for (qsizetype n = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        // Each output byte is the input byte XOR one keystream byte, so running the output through
        // again with the same key restores the input.
        out[n] = static_cast<char>(static_cast<std::uint8_t>(data[n]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

QByteArray builtInPassPhrase()
{
    // Kept out of the constants as one piece; joined in an order of its own.
    std::array<char, 16> pieces {};
    pieces[0] = 'a';
    pieces[1] = 'g';
    pieces[2] = '0';
    pieces[3] = 'I';
    pieces[4] = 'k';
    pieces[5] = 'U';
    pieces[6] = '3';
    pieces[7] = 't';
    pieces[8] = '3';
    pieces[9] = 'O';
    pieces[10] = 'x';
    pieces[11] = 'x';
    pieces[12] = 'H';
    pieces[13] = '0';
    pieces[14] = 'M';
    pieces[15] = 'X';
    // order picks the pieces by index; the 16 joined characters are Base64 and decode to 12 bytes.
    static constexpr std::array<int, 16> order { 5, 12, 0, 9, 14, 2, 7, 11, 3, 15, 1, 8, 13, 4, 10, 6 };
    QByteArray text;
    for (int index : order)
        text += pieces[index];
    return QByteArray::fromBase64(text);
}

QString scramblePassword(const QString& password, const QByteArray& key)
{
    return QString::fromLatin1(rc4(password.toUtf8(), key).toBase64());
}

QString restorePassword(const QString& stored, const QByteArray& key)
{
    // fromBase64 accepts a text without its "=" padding.
    return QString::fromUtf8(rc4(QByteArray::fromBase64(stored.toLatin1()), key));
}

std::optional<QString> restorePasswordCleanly(const QString& stored, const QByteArray& key)
{
    // A character above 0x7F can never be Base64, so such a text is refused before it is turned
    // into bytes.
    for (QChar c : stored) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    QByteArray base64 = stored.toLatin1();
    // The reader may have cut the padding; a whole group of four is what the decoder checks.
    while (base64.size() % 4 != 0)
        base64 += '=';
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray bytes = rc4(*decoded, key);
    // The stateless decoder converts the whole buffer at once, and hasError reports any invalid
    // UTF-8 sequence in it.
    QStringDecoder toUtf16(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = toUtf16(bytes);
    if (toUtf16.hasError())
        return std::nullopt;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Refuses C0 controls, DEL, the C1 range and the replacement character U+FFFD.
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0xFFFD)
            return std::nullopt;
    }
    return text;
}

} // namespace core
