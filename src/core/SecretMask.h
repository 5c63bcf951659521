#pragma once
// Masking of secrets in command-line arguments before they are shown or logged.
#include <QString>
#include <QStringList>

namespace core {

// An argument "SMTP3-<password>" (key in any letter case) becomes "SMTP3-********";
// every other argument is returned unchanged.
QString maskedCommandArgument(const QString& argument);

// Every argument masked as above.
QStringList maskedCommandArguments(const QStringList& arguments);

} // namespace core
