/*
 * Names the speed units and turns byte counts and times into speeds. Indices 0..2 are bit units
 * and 3..5 byte units, and the index modulo 3 picks the power of K that both halves share.
 */
#include "core/SpeedUnit.h"

namespace core {

QStringList speedUnitCaptions(bool binary)
{
    if (binary)
        return { "Gibps", "Mibps (Default)", "Kibps", "GiBps (Giga-Bytes)", "MiBps (Mega-Bytes)",
            "KiBps (Kilo-Bytes)" };
    return { "Gbps", "Mbps (Default)", "Kbps", "GBps (Giga-Bytes)", "MBps (Mega-Bytes)",
        "KBps (Kilo-Bytes)" };
}

QString speedUnitLabel(const QString& caption)
{
    // "Mbps (Default)" becomes "Mbps" after the trailing blank is removed; "GiBps (Giga-Bytes)"
    // becomes "GiBps".
    QString label = caption.left(5);
    while (!label.isEmpty() && label.back() == u' ')
        label.chop(1);
    return label;
}

namespace {

// K^3, K^2 or K for the unit; whole numbers first, then used as floating-point divisors.
double unitDivisor(int unit, bool binary)
{
    const unsigned long long k = binary ? 1024 : 1000;
    // 0 gives K^3, 1 gives K^2, 2 gives K; the products are formed in unsigned long long.
    switch (unit % 3) {
    case 0:
        return static_cast<double>(k * k * k);
    case 1:
        return static_cast<double>(k * k);
    default:
        return static_cast<double>(k);
    }
}

} // namespace

std::optional<double> speedInUnit(double bytes, double seconds, int unit, bool binary)
{
    if (unit < 0 || unit >= kSpeedUnitCount)
        return std::nullopt;
    // Dividing by seconds / 8 multiplies by 8. Example: 1000000 bytes in 1 s, unit 1, decimal:
    // 8000000 / 1000000 = 8.
    const double perSecond = unit < 3 ? bytes / (seconds / 8) : bytes / seconds;
    return perSecond / unitDivisor(unit, binary);
}

std::optional<double> bytesPerSecondFactor(int unit, bool binary)
{
    if (unit < 0 || unit >= kSpeedUnitCount)
        return std::nullopt;
    return (unit < 3 ? 8.0 : 1.0) / unitDivisor(unit, binary);
}

} // namespace core
