#pragma once
// Changing one value of the settings file and leaving every other byte as it was: a silent run
// saves none of its settings, only the date of its update check.
#include <QByteArray>
#include <QString>

namespace core {

// The whole file at path as it is: a missing file reads as empty; anything but a regular file,
// or a file larger than kSettingsFileMaxBytes, is refused with the reason (it is opened
// without blocking, so a FIFO in its place cannot hold the program).
bool readSettingsBytes(const QString& path, QByteArray* bytes, QString* error);

// content with the value of every line whose key is keyName (letter case ignored) replaced by
// value (CR and LF in it become blanks); line ends, the byte-order mark and all other lines stay.
// Without such a line, "keyName=value" is added after the "[section]" line, or with that section
// line at the end when there is none.
QByteArray withSettingsValue(
    const QByteArray& content, const QString& keyName, const QString& value, const QString& section);

} // namespace core
