#include "core/CheckedFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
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

} // namespace

QString systemErrorText(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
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
    // The target of a link is replaced, not the link.
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        target = info.symLinkTarget();
        if (target.isEmpty())
            return fail(error, systemErrorText(ENOENT));
    }
    const QByteArray finalName = QFile::encodeName(target);
    const QFileInfo targetInfo(target);
    const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());

    struct stat old { };
    const bool exists = ::stat(finalName.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return fail(error, systemErrorText(S_ISDIR(old.st_mode) ? EISDIR : EINVAL));
    const mode_t bits = (exists && !forceMode) ? (old.st_mode & 07777) : mode_t(mode);

    QByteArray temporary = folder + "/." + QFile::encodeName(targetInfo.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, systemErrorText(errno));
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
    if (::rename(temporary.constData(), finalName.constData()) != 0) {
        const int why = errno;
        ::unlink(temporary.constData());
        return fail(error, systemErrorText(why));
    }
    syncFolder(folder);
    return true;
}

bool appendToFile(const QString& path, int mode, const AppendComposer& compose, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before { };
    const bool existed = ::stat(name.constData(), &before) == 0;
    if (existed && S_ISDIR(before.st_mode))
        return fail(error, systemErrorText(EISDIR));
    const int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, mode_t(mode));
    if (fd < 0)
        return fail(error, systemErrorText(errno));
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
