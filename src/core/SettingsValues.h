#pragma once
// How settings-file values become control values: numbers read from the start of the
// text (0 when there is none), range rules with their fallbacks.
#include <QString>
#include <optional>

namespace core {

// The decimal number the value begins with, fraction cut toward zero.
qint64 settingsWholeNumber(const QString& value);

// Threshold slider position: outside 1..55 (fraction included) gives 1.
int emailBelowPosition(const QString& value);

// Encryption choice: below 0 or 5 and above gives 0 ("None").
int emailConnEncryptIndex(const QString& value);

// An index 0 .. count-1 when the number equals it exactly (1.5 matches nothing).
std::optional<int> exactChoice(const QString& value, int count);

// Chunk-size slider position for one of the texts "8" .. "1024" exactly; none otherwise.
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
