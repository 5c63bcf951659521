#pragma once
// Writing files so that a failure is never taken for success: every write, flush and close
// is checked, and the reason is the system's own ("No space left on device").
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace core {

// The system's text for an error number.
QString systemErrorText(int errorNumber);

// Replaces the file at path with content: a temporary file beside it is written, flushed to
// the disk and closed, then renamed over the old one, each step checked. A symbolic link is
// followed, so its target is replaced. A new file gets the permission bits `mode`; an existing
// one keeps its own unless `forceMode` is set. On failure the old file is left whole, the
// temporary file is removed, and `error` (when given) says why.
bool saveWholeFile(const QString& path, const QByteArray& content, int mode, bool forceMode, QString* error);
// The same with the content made piece by piece, so a large file needs no copy of itself in
// memory: `nextPiece` gives the next bytes to write, an empty view when there are no more.
using ContentPieces = std::function<QByteArrayView()>;
bool saveWholeFile(
    const QString& path, const ContentPieces& nextPiece, int mode, bool forceMode, QString* error);

// Appends to the file at path, creating it with the permission bits `mode` when missing. The
// bytes appended are what `compose` returns for the file's size before the call and its last
// byte (0 for an empty file); they go out in one write, are flushed to the disk and checked.
// On failure the file is cut back to its old size and `error` (when given) says why.
using AppendComposer = std::function<QByteArray(qint64 oldSize, char lastByte)>;
bool appendToFile(const QString& path, int mode, const AppendComposer& compose, QString* error);

} // namespace core
