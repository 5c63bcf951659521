#pragma once
// The e-mail password may come on the command line as " /SMTP3-<password>"; no shown or logged copy
// of a command line may carry it.
#include <QString>
#include <QStringList>

namespace core {

// "SMTP3-<anything>" (key in any case) becomes "SMTP3-********"; other arguments stay as they are.
QString maskCommandArg(const QString& arg);
QStringList maskCommandArgs(const QStringList& args);

// Masks every SMTP3 argument inside a text: one that starts the text or follows " /" or "~",
// up to the next " /", "~", line break or the end.
QString maskCommandLine(const QString& text);

} // namespace core
