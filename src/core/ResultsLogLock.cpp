#include "core/ResultsLogLock.h"

#include "core/CheckedFile.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace core {

namespace {

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

ResultsLogLock::~ResultsLogLock()
{
    release();
}

void ResultsLogLock::release()
{
    if (fd_ >= 0)
        ::close(fd_); // closing the last descriptor gives the lock up
    fd_ = -1;
}

bool ResultsLogLock::acquire(const QString& path, bool create, int mode, QString* error)
{
    release();
    created_ = false;
    const QByteArray name = QFile::encodeName(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // Non-blocking: opening a FIFO for reading would wait for a writer for ever.
        int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        bool made = false;
        if (fd < 0 && errno == ENOENT && create) {
            fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_CREAT | O_EXCL, mode_t(mode));
            if (fd < 0 && errno == EEXIST)
                continue; // another writer made it first: take that one
            made = fd >= 0;
        }
        if (fd < 0)
            return fail(error, systemErrorText(errno));
        struct stat held { };
        if (::fstat(fd, &held) != 0) {
            const int why = errno;
            ::close(fd);
            return fail(error, systemErrorText(why));
        }
        if (!S_ISREG(held.st_mode)) {
            ::close(fd);
            return fail(error, notRegularText(held.st_mode));
        }
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                const int why = errno;
                ::close(fd);
                return fail(error, systemErrorText(why));
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ::close(fd);
                return fail(error, QStringLiteral("Another program kept it locked for too long."));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // A save may have renamed a new file over the log, or a clear removed it, while we waited:
        // the lock counts only on the file that the path still names.
        struct stat named { };
        if (::stat(name.constData(), &named) == 0 && named.st_dev == held.st_dev
            && named.st_ino == held.st_ino) {
            fd_ = fd;
            created_ = made;
            return true;
        }
        ::close(fd);
    }
}

} // namespace core
