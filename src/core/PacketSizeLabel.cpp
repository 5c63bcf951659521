/*
 * Names a slider position of the packet-size scale with the same 9k+d split as
 * packetSizeForPosition, but gives only the number and unit shown to the user, never bytes.
 */
#include "core/PacketSizeLabel.h"

namespace core {

QString packetSizeLabel(int position, bool binary)
{
    if (position == 0)
        return QStringLiteral("Auto");
    if (position < 1 || position > 63)
        return {};
    static const char* const decimalUnits[] = { " KB", " MB", " GB" };
    static const char* const binaryUnits[] = { " KiB", " MiB", " GiB" };
    // For position 23: k is 2, the number is 23-18 = 5, times 100 gives 500, unit 0 gives "500
    // KB"; position 28 gives k 3, number 1 and unit 1, "1 MB".
    const int k = (position - 1) / 9; // decade group 0..6
    int number = position - 9 * k;
    for (int i = 0; i < k % 3; ++i)
        number *= 10;
    const int unit = k / 3;
    return QString::number(number) + QLatin1String(binary ? binaryUnits[unit] : decimalUnits[unit]);
}

} // namespace core
