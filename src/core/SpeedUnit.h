#pragma once
// The six speed units of the results: captions, labels and conversion of a packet's
// size and time into a speed in the chosen unit.
#include <QString>
#include <QStringList>
#include <optional>

namespace core {

// Index of each unit in the unit selector.
enum SpeedUnitIndex { UnitGbps = 0, UnitMbps = 1, UnitKbps = 2, UnitGBps = 3, UnitMBps = 4, UnitKBps = 5 };
inline constexpr int kSpeedUnitCount = 6;
inline constexpr int kDefaultSpeedUnit = UnitMbps;

// The six selector captions in index order, decimal ("Mbps (Default)") or binary ("Mibps (Default)").
QStringList speedUnitCaptions(bool binary);

// The label shown beside a number: the first five characters of a caption, trailing blanks removed.
QString speedUnitLabel(const QString& caption);

// 1024 in binary display mode, else 1000.
inline double unitBase(bool binary)
{
    return binary ? 1024.0 : 1000.0;
}

// The speed of `bytes` moved in `seconds` in unit `unit`, evaluated as the results summary
// does: bits per second (bytes / (seconds / 8)) or bytes per second, divided by K^3, K^2 or K.
// Nothing for a unit index outside 0..5.
std::optional<double> speedInUnit(double bytes, double seconds, int unit, bool binary);

// The factor that turns bytes per second into the unit: 8/K^3 … 1/K. Nothing outside 0..5.
std::optional<double> bytesPerSecondFactor(int unit, bool binary);

} // namespace core
