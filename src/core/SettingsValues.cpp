/*
 * Turns settings-file texts into control values. Numbers come from leadingNumber or leadingInteger
 * applied to the value's std::string form, and each rule then keeps an in-range number or
 * substitutes a fixed fallback or default. Nothing is clamped.
 */
#include "core/SettingsValues.h"

#include "core/InterfaceSettingsRecord.h"
#include "core/NumberText.h"
#include "core/SpeedUnit.h"

#include <QStringList>

namespace core {

namespace {
double number(const QString& value)
{
    return leadingNumber(value.toStdString());
}
} // namespace

qint64 settingsWholeNumber(const QString& value)
{
    return leadingInteger(value.toStdString());
}

qint64 wholeNumberOr(const QString& value, qint64 low, qint64 high, qint64 fallback)
{
    const qint64 n = settingsWholeNumber(value);
    return (n < low || n > high) ? fallback : n;
}

bool columnWidthsInRange(const QString& value)
{
    // A single width outside 0..kMaxColumnWidth rejects the whole text.
    for (const QString& width : value.split(u',')) {
        const qint64 n = settingsWholeNumber(width);
        if (n < 0 || n > kMaxColumnWidth)
            return false;
    }
    return true;
}

QString recordWithinRanges(const QString& record)
{
    QStringList f = InterfaceSettingsRecord::fields(record);
    // A record with another field count comes back unchanged, since the range table's field
    // indices would not line up with it.
    if (f.size() != InterfaceSettingsRecord::FieldCount)
        return record;
    // Replacements are taken field by field from the shared start record, split the same way.
    const QStringList defaults = InterfaceSettingsRecord::fields(InterfaceSettingsRecord::sharedStartValue());
    struct Range {
        int field;
        qint64 low, high;
    };
    static constexpr Range ranges[] = {
        { RecordField::PortTCP, 1, 65535 },
        { RecordField::PortUDP, 1, 65535 },
        { RecordField::MaxPosition, 0, 63 },
        { RecordField::MinPosition, 0, 63 },
        { RecordField::Packets, 1, 1000 },
        { RecordField::Seconds, 1, 1000 },
        { RecordField::Unit, 0, kSpeedUnitCount - 1 },
    };
    for (const Range& r : ranges) {
        const qint64 n = settingsWholeNumber(f.at(r.field));
        if (n < r.low || n > r.high)
            f[r.field] = defaults.at(r.field);
    }
    return f.join(u',');
}

int emailBelowPosition(const QString& value)
{
    const double n = number(value);
    // Example: "12.9" gives 12, since the cast cuts the fraction; "0.5" and "55.5" both give 1.
    if (n < 1 || n > 55)
        return 1;
    return static_cast<int>(n);
}

int emailConnEncryptIndex(const QString& value)
{
    const double n = number(value);
    // "4.9" passes and gives 4, while "5" gives 0.
    if (n < 0 || n >= 5)
        return 0;
    return static_cast<int>(n);
}

std::optional<int> exactChoice(const QString& value, int count)
{
    const double n = number(value);
    // A double compared with each index: "2" and "2.0" give 2, "2.5" gives nothing, and a count of
    // zero or less gives nothing.
    for (int i = 0; i < count; ++i)
        if (n == i)
            return i;
    return std::nullopt;
}

std::optional<int> chunkSizePosition(const QString& value)
{
    // Matched text for text, so "08" or " 8" give nothing; "8" gives position 1 and "512" gives 7.
    static const char* const texts[] = { "8", "16", "32", "64", "128", "256", "512", "1024" };
    for (int i = 0; i < 8; ++i)
        if (value == QLatin1String(texts[i]))
            return i + 1;
    return std::nullopt;
}

qint64 chunkSizeBytes(int position)
{
    if (position < 0 || position > 20)
        position = 0;
    // Position 7: 4 << 7 = 512, times 1024 is 524288 bytes; position 0 gives 4096.
    return (qint64(4) << position) * 1024;
}

int toolbarStyle(const QString& value)
{
    const qint64 n = settingsWholeNumber(value);
    return (n < 0 || n > 6) ? 0 : static_cast<int>(n);
}

WindowSizeValue windowSizeValue(const QString& value)
{
    const QStringList fields = value.split(u',');
    // A missing field reads as an empty text, so "800" takes its height from empty text.
    return { settingsWholeNumber(fields.value(0)), settingsWholeNumber(fields.value(1)) };
}

} // namespace core
