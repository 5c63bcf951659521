#pragma once
// The e-mail password may come on the command line as " /SMTP3-<password>"; no shown or logged copy
// of a command line may carry it. Masking finds the key by the command-line reader's own rule (the
// text before the first hyphen) and errs on the safe side: blanks around the key still make it the
// password, and so do the pieces that a password holding " /" was cut into.
#include <QList>
#include <QString>
#include <QStringList>

namespace core {

// The argument's key, blanks left out, begins with "SMTP3" (any case): "SMTP3-x", "SMTP3 -x",
// " SMTP3-x", "smtp3" alone.
bool isPasswordArgument(const QString& arg);

// For each argument, whether it is the password or a piece of it: a password argument, and every
// argument after it whose key, compared whole as the reader compares it, is none the program knows
// (the start-up cut the password there). A TAB is part of an argument like any other character.
QList<bool> secretArguments(const QStringList& args);

// A password argument becomes "SMTP3-********"; other arguments stay as they are.
QString maskCommandArg(const QString& arg);
// The arguments with the password masked and the pieces of it left out.
QStringList maskCommandArgs(const QStringList& args);

// Masks the password inside a text: arguments start at the text's or a line's start, after " /" or
// after "~"; a password argument and the pieces after it, up to the next argument with a known key
// or the line's end, become "SMTP3-********".
QString maskCommandLine(const QString& text);

} // namespace core
