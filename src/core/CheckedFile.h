#pragma once
// Writing files so that a failure is never taken for success: every write, flush and close
// is checked, and the reason is the system's own ("No space left on device").
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <functional>

namespace core {

// The system's text for an error number.
QString systemErrorText(int errorNumber);

// The file a path finally names: its symbolic links followed one at a time (a relative one from
// the folder that holds it), at most 40 of them. A last link that names nothing gives the name
// it holds, so that a save creates that file. False with `why` (an errno) when the chain cannot
// be read or is longer.
bool finalTarget(const QByteArray& path, QByteArray* target, int* why);

// Opens a file that must be a regular file: a pipe, a device or a socket (or a link to one) is
// refused before it is opened, and checked again on the open file, so that no open or read can
// block or run on for ever. `flags` are those of open(2); the descriptor returned blocks as
// usual. -1 with `error` on failure.
int openRegularFile(const QString& path, int flags, int mode, QString* error);

// Why a file of this kind (st_mode) is not read or written: a folder has the system's own text.
QString notRegularText(unsigned kind);

// The largest file of trusted certificate authorities read.
inline constexpr qint64 kCaFileMaxBytes = qint64(4) << 20;

// Reads a whole regular file of at most maxBytes; a larger one is refused unread.
bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error);

// Why a file of this size cannot be read: it is larger than maxBytes.
QString tooLargeText(qint64 maxBytes);

// Replaces the file at path with content: a temporary file beside it is written, flushed to
// the disk and closed, then renamed over the old one, each step checked. A chain of symbolic
// links is followed to its end, so its final target is replaced and the links stay. A new file
// gets the permission bits `mode`; an existing one keeps its own unless `forceMode` is set. A
// file that is not a regular file, or that the user made read-only, is refused. On failure the
// old file is left whole, the temporary file is removed, and `error` (when given) says why.
bool saveWholeFile(const QString& path, const QByteArray& content, int mode, bool forceMode, QString* error);
// The same with the content made piece by piece, so a large file needs no copy of itself in
// memory: `nextPiece` gives the next bytes to write, an empty view when there are no more.
using ContentPieces = std::function<QByteArrayView()>;
bool saveWholeFile(
    const QString& path, const ContentPieces& nextPiece, int mode, bool forceMode, QString* error);

// A file that other code writes by name (a PDF printer) and that takes the place of the target
// only once it is written whole: begin() finds the final target of a link chain, refuses one that
// is not a regular file or is read-only, and makes a temporary file beside it; commit() flushes
// the temporary file, has `complete` check it, gives it the target's permission bits (a new file
// gets `mode`) and renames it over the target. Until then, and after any failure, the target is
// untouched and the temporary file is removed.
class FileReplacement {
public:
    FileReplacement() = default;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement() { abandon(); }

    bool begin(const QString& path, int mode, QString* error);
    QString temporaryPath() const { return QFile::decodeName(m_temporary); }
    // `complete` gets the temporary file open for reading and its size.
    using Check = std::function<bool(int fd, qint64 size, QString* error)>;
    bool commit(const Check& complete, QString* error);
    void abandon();

private:
    QByteArray m_target;
    QByteArray m_folder;
    QByteArray m_temporary;
    int m_mode = 0600;
};

// Appends to the file at path, creating it with the permission bits `mode` when missing; only a
// regular file is appended to. The
// bytes appended are what `compose` returns for the file's size before the call and its last
// byte (0 for an empty file); they go out in one write, are flushed to the disk and checked.
// On failure the file is cut back to its old size and `error` (when given) says why.
using AppendComposer = std::function<QByteArray(qint64 oldSize, char lastByte)>;
bool appendToFile(const QString& path, int mode, const AppendComposer& compose, QString* error);

} // namespace core
