#include "core/SettingsValues.h"

#include "core/NumberText.h"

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

int emailBelowPosition(const QString& value)
{
    const double n = number(value);
    if (n < 1 || n > 55)
        return 1;
    return static_cast<int>(n);
}

int emailConnEncryptIndex(const QString& value)
{
    const double n = number(value);
    if (n < 0 || n >= 5)
        return 0;
    return static_cast<int>(n);
}

std::optional<int> exactChoice(const QString& value, int count)
{
    const double n = number(value);
    for (int i = 0; i < count; ++i)
        if (n == i)
            return i;
    return std::nullopt;
}

std::optional<int> chunkSizePosition(const QString& value)
{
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
    return { settingsWholeNumber(fields.value(0)), settingsWholeNumber(fields.value(1)) };
}

} // namespace core
