#include "core/CheckedFile.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

namespace {

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// Writes all of data, going on after short writes; false with errno set on failure.
bool writeAll(int fd, const char* data, qint64 size)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) { // no progress and no reason: do not loop for ever
            errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

// Flushes the file to the disk. A file system that cannot sync is no failure of the data.
bool syncFile(int fd)
{
    if (::fsync(fd) == 0)
        return true;
    return errno == EINVAL || errno == EROFS || errno == ENOTSUP;
}

// The folder's own entry for the rename; a folder that cannot be synced loses nothing we know of.
void syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A short name for a temporary file in folder, well within the longest name a folder holds
// whatever the final name's length. The file is created (owner-only) and opened; -1 on failure.
int makeTemporaryFile(const QByteArray& folder, QByteArray* name)
{
    // 13 bytes whatever the final name: a file name of up to 255 bytes can still be saved.
    QByteArray pattern = folder + "/.pvXXXXXX.tmp";
    const int fd = ::mkostemps(pattern.data(), 4, O_CLOEXEC);
    if (fd >= 0)
        *name = pattern;
    return fd;
}

// The longest chain of links followed, as the system itself allows.
constexpr int kMostLinks = 40;

} // namespace

bool finalTarget(const QByteArray& path, QByteArray* target, int* why)
{
    QByteArray current = path;
    for (int links = 0; links <= kMostLinks; ++links) {
        struct stat st { };
        if (::lstat(current.constData(), &st) != 0) {
            if (errno != ENOENT) {
                *why = errno;
                return false;
            }
            *target = current; // nothing there yet: this is the file to create
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            *target = current;
            return true;
        }
        QByteArray next(PATH_MAX, Qt::Uninitialized);
        const ssize_t n = ::readlink(current.constData(), next.data(), size_t(next.size()));
        if (n < 0) {
            *why = errno;
            return false;
        }
        if (n == 0 || n >= next.size()) {
            *why = n == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        next.truncate(n);
        if (!next.startsWith('/')) {
            const qsizetype slash = current.lastIndexOf('/');
            if (slash >= 0)
                next.prepend(current.left(slash + 1));
        }
        current = next;
    }
    *why = ELOOP;
    return false;
}

namespace {

// Whether the user made the existing file read-only. The super-user may write anything, so for
// it the file's own write bits tell.
bool readOnlyFile(const QByteArray& name, const struct stat& st, int* why)
{
    if (::geteuid() == 0) {
        *why = EACCES;
        return (st.st_mode & 0222) == 0;
    }
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0)
        return false;
    *why = errno;
    return true;
}

// Where a replacement of path goes: the final target of its chain of links, the folder that holds
// it and the permission bits the new file gets (the old file's unless forceMode); a temporary file
// beside it is created and opened. Refused for anything but a regular file, and for a file the user
// made read-only. -1 with `error` on failure.
struct Replacement {
    QByteArray target;
    QByteArray folder;
    QByteArray temporary;
    mode_t bits = 0600;
};
int beginReplacement(const QString& path, int mode, bool forceMode, Replacement* r, QString* error)
{
    int why = 0;
    if (!finalTarget(QFile::encodeName(path), &r->target, &why)) {
        fail(error, systemErrorText(why));
        return -1;
    }
    const qsizetype slash = r->target.lastIndexOf('/');
    r->folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : r->target.left(slash);
    struct stat old { };
    const bool exists = ::stat(r->target.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        fail(error, notRegularText(old.st_mode));
        return -1;
    }
    // A file the user made read-only stays as it is.
    if (exists && readOnlyFile(r->target, old, &why)) {
        fail(error, why == EACCES ? QStringLiteral("The file is read-only.") : systemErrorText(why));
        return -1;
    }
    r->bits = (exists && !forceMode) ? (old.st_mode & 07777) : mode_t(mode);
    const int fd = makeTemporaryFile(r->folder, &r->temporary);
    if (fd < 0)
        fail(error, systemErrorText(errno));
    return fd;
}

} // namespace

QString systemErrorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

QString notRegularText(unsigned kind)
{
    if (S_ISDIR(kind))
        return systemErrorText(EISDIR);
    return QStringLiteral("The file is not a regular file but a pipe, a device or a socket.");
}

QString tooLargeText(qint64 maxBytes)
{
    if (maxBytes % (1024 * 1024) == 0)
        return QStringLiteral("The file is larger than %1 MB.").arg(maxBytes / (1024 * 1024));
    if (maxBytes % 1024 == 0)
        return QStringLiteral("The file is larger than %1 KB.").arg(maxBytes / 1024);
    return QStringLiteral("The file is larger than %1 bytes.").arg(maxBytes);
}

int openRegularFile(const QString& path, int flags, int mode, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st { };
    // A pipe or a device is never opened: opening one can block, or act on the device.
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        fail(error, notRegularText(st.st_mode));
        return -1;
    }
    // Should one take its place meanwhile, the open does not wait for its other end.
    const int fd = ::open(name.constData(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode_t(mode));
    if (fd < 0) {
        fail(error, systemErrorText(errno));
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const QString why = S_ISREG(st.st_mode) ? systemErrorText(errno) : notRegularText(st.st_mode);
        ::close(fd);
        fail(error, why);
        return -1;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        const int why = errno;
        ::close(fd);
        fail(error, systemErrorText(why));
        return -1;
    }
    return fd;
}

bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error)
{
    const int fd = openRegularFile(path, O_RDONLY, 0, error);
    if (fd < 0)
        return false;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || st.st_size > maxBytes) {
        const QString why = st.st_size > maxBytes ? tooLargeText(maxBytes) : systemErrorText(errno);
        ::close(fd);
        return fail(error, why);
    }
    // The size read may differ from the size stated (a growing file, /proc): one byte over the
    // limit tells a file too large.
    QByteArray read(qsizetype(std::min<qint64>(st.st_size, maxBytes) + 1), Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        if (done == read.size()) {
            if (done > maxBytes) {
                ::close(fd);
                return fail(error, tooLargeText(maxBytes));
            }
            read.resize(qsizetype(std::min<qint64>(maxBytes + 1, std::max<qint64>(4096, done * 2))));
        }
        const ssize_t n = ::read(fd, read.data() + done, size_t(read.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int why = errno;
            ::close(fd);
            return fail(error, systemErrorText(why));
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    if (done > maxBytes)
        return fail(error, tooLargeText(maxBytes));
    read.truncate(qsizetype(done));
    *bytes = std::move(read);
    return true;
}

bool saveWholeFile(const QString& path, const QByteArray& content, int mode, bool forceMode, QString* error)
{
    bool given = false;
    const ContentPieces once = [&]() -> QByteArrayView {
        if (given)
            return {};
        given = true;
        return content;
    };
    return saveWholeFile(path, once, mode, forceMode, error);
}

bool saveWholeFile(
    const QString& path, const ContentPieces& nextPiece, int mode, bool forceMode, QString* error)
{
    // The final target of a chain of links is replaced, not a link of it.
    Replacement r;
    const int fd = beginReplacement(path, mode, forceMode, &r, error);
    if (fd < 0)
        return false;
    const QByteArray& temporary = r.temporary;
    const mode_t bits = r.bits;
    auto abandon = [&](int why) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(error, systemErrorText(why));
    };
    if (::fchmod(fd, bits) != 0)
        return abandon(errno);
    for (QByteArrayView piece = nextPiece(); !piece.isEmpty(); piece = nextPiece())
        if (!writeAll(fd, piece.data(), piece.size()))
            return abandon(errno);
    if (!syncFile(fd))
        return abandon(errno);
    if (::close(fd) != 0) {
        const int why = errno;
        ::unlink(temporary.constData());
        return fail(error, systemErrorText(why));
    }
    if (::rename(temporary.constData(), r.target.constData()) != 0) {
        const int why = errno;
        ::unlink(temporary.constData());
        return fail(error, systemErrorText(why));
    }
    syncFolder(r.folder);
    return true;
}

bool FileReplacement::begin(const QString& path, int mode, QString* error)
{
    abandon();
    Replacement r;
    const int fd = beginReplacement(path, mode, false, &r, error);
    if (fd < 0)
        return false;
    ::close(fd);
    m_target = r.target;
    m_folder = r.folder;
    m_temporary = r.temporary;
    m_mode = int(r.bits);
    return true;
}

bool FileReplacement::commit(const Check& complete, QString* error)
{
    if (m_temporary.isEmpty())
        return fail(error, systemErrorText(ENOENT));
    auto failed = [&](const QString& why) {
        abandon();
        return fail(error, why);
    };
    const int fd = ::open(m_temporary.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return failed(systemErrorText(errno));
    struct stat st { };
    QString why;
    // Flushed before it is checked, so a disk that cannot hold it says so here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !syncFile(fd) || ::fchmod(fd, mode_t(m_mode)) != 0)
        why = systemErrorText(errno);
    else if (complete && !complete(fd, st.st_size, &why) && why.isEmpty())
        why = systemErrorText(EIO);
    if (::close(fd) != 0 && why.isEmpty())
        why = systemErrorText(errno);
    if (!why.isEmpty())
        return failed(why);
    if (::rename(m_temporary.constData(), m_target.constData()) != 0)
        return failed(systemErrorText(errno));
    m_temporary.clear();
    syncFolder(m_folder);
    return true;
}

void FileReplacement::abandon()
{
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

bool appendToFile(const QString& path, int mode, const AppendComposer& compose, QString* error)
{
    // The file a chain of links ends in, so that undoing a failed append never removes a link.
    QByteArray name;
    int why = 0;
    if (!finalTarget(QFile::encodeName(path), &name, &why))
        return fail(error, systemErrorText(why));
    struct stat before { };
    const bool existed = ::stat(name.constData(), &before) == 0;
    const int fd = openRegularFile(QFile::decodeName(name), O_RDWR | O_APPEND | O_CREAT, mode, error);
    if (fd < 0)
        return false;
    struct stat st { };
    if (::fstat(fd, &st) != 0) {
        const int why = errno;
        ::close(fd);
        return fail(error, systemErrorText(why));
    }
    const qint64 oldSize = st.st_size;
    char last = 0;
    if (oldSize > 0 && ::pread(fd, &last, 1, oldSize - 1) != 1) {
        const int why = errno;
        ::close(fd);
        return fail(error, systemErrorText(why));
    }
    const QByteArray bytes = compose(oldSize, last);
    // Nothing of a failed call stays: the file goes back to its old size, or away when this call made it.
    auto takeBack = [&](int why) {
        // Should the cut fail too, the reason given is still the write's.
        [[maybe_unused]] const int cut = ::ftruncate(fd, oldSize);
        ::close(fd);
        if (!existed)
            ::unlink(name.constData());
        return fail(error, systemErrorText(why));
    };
    if (!writeAll(fd, bytes.constData(), bytes.size()))
        return takeBack(errno);
    if (!syncFile(fd))
        return takeBack(errno);
    if (::close(fd) != 0) {
        const int why = errno;
        return fail(error, systemErrorText(why));
    }
    return true;
}

} // namespace core
