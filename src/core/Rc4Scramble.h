#pragma once
// Scrambling of the stored e-mail password: RC4 under a pass phrase, then Base64.
// This keeps the password out of plain sight in the settings file and on the command
// line; it is not encryption against someone who holds the pass phrase.
#include <QByteArray>
#include <QString>

#include <optional>

namespace core {

// RC4 as published, fresh state per call, no keystream dropped. The same call
// enciphers and deciphers. An empty key gives the data unchanged.
QByteArray rc4(const QByteArray& data, const QByteArray& key);

// The program's built-in 12-byte pass phrase, put together at run time: the default of
// the pass-phrase setting.
QByteArray builtInPassPhrase();

// Base64 (one line, with padding) of the password's UTF-8 bytes run through RC4.
QString scramblePassword(const QString& password, const QByteArray& key);

// The reverse; the stored text may lack its "=" padding.
QString restorePassword(const QString& stored, const QByteArray& key);

// The reverse, only when it comes out cleanly: the stored text is Base64 (its padding may
// be missing) and the bytes it restores to are UTF-8 text without control characters.
// A text scrambled under another pass phrase, or edited by hand, almost never does.
std::optional<QString> restorePasswordCleanly(const QString& stored, const QByteArray& key);

} // namespace core
