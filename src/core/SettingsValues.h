#pragma once
// How settings-file values become control values: numbers read from the start of the
// text (0 when there is none), range rules with their fallbacks.
#include <QString>
#include <optional>

namespace core {

// The decimal number the value begins with, fraction cut toward zero.
qint64 settingsWholeNumber(const QString& value);

// A value outside its key's range takes the key's default: never clamped, never kept, so a
// hand-edited or damaged file cannot ask for an endless series or a huge packet.

// The whole number of the value when it lies within low..high, else fallback.
qint64 wholeNumberOr(const QString& value, qint64 low, qint64 high, qint64 fallback);

// Every comma-separated width of a column-width text lies within 0..kMaxColumnWidth.
inline constexpr qint64 kMaxColumnWidth = 4096;
bool columnWidthsInRange(const QString& value);

// A stored interface settings record (17 fields) with each number field outside its range
// replaced by the field's default: ports 1..65535, packet-size positions 0..63, packets and
// seconds 1..1000, speed unit 0..5. Other fields are left as they are.
QString recordWithinRanges(const QString& record);

// The largest window the settings may ask for (an 8K screen).
inline constexpr qint64 kMaxWindowWidth = 7680;
inline constexpr qint64 kMaxWindowHeight = 4320;

// Threshold slider position: outside 1..55 (fraction included) gives 1.
int emailBelowPosition(const QString& value);

// Encryption choice: below 0 or 5 and above gives 0 ("None").
int emailConnEncryptIndex(const QString& value);

// An index 0 .. count-1 when the number equals it exactly (1.5 matches nothing).
std::optional<int> exactChoice(const QString& value, int count);

// Chunk-size slider position for one of the texts "8" .. "1024" exactly; none otherwise.
// The default position, 7, stands for 512 KB.
inline constexpr int kDefaultChunkSizePosition = 7;
std::optional<int> chunkSizePosition(const QString& value);

// Chunk size in bytes for a slider position: 4 KB shifted left by the position.
qint64 chunkSizeBytes(int position);

// Toolbar display type: outside 0..6 gives 0.
int toolbarStyle(const QString& value);

// "width,height": the whole numbers of the first two comma-separated fields.
struct WindowSizeValue {
    qint64 width = 0;
    qint64 height = 0;
};
WindowSizeValue windowSizeValue(const QString& value);

} // namespace core
