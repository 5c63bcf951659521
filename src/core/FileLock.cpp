#include "core/FileLock.h"

#include "core/CheckedFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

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

bool ending()
{
    return FileLock::stopWaiting && FileLock::stopWaiting();
}

// Lets one retry interval pass; false when the program is ending and the wait is to be given up.
// The application's thread runs its event loop meanwhile, so the window draws and a stop signal
// is seen; user input waits, so nothing the user does can start another save of the same file.
bool pause()
{
    if (ending())
        return false;
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        QTimer::singleShot(FileLock::retryMs, &loop, &QEventLoop::quit);
        // Anything but the timer's own end means the event loops are ending: so is the program.
        if (loop.exec(QEventLoop::ExcludeUserInputEvents) != 0)
            return false;
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(FileLock::retryMs));
    }
    return !ending();
}

QString tooLongText()
{
    return QStringLiteral("Another program kept it locked for too long.");
}

QString stoppedText()
{
    return QStringLiteral("The program was stopped while another program had it locked.");
}

} // namespace

FileLock::~FileLock()
{
    release();
}

void FileLock::release()
{
    if (fd_ >= 0)
        ::close(fd_); // closing the last descriptor gives the lock up
    fd_ = -1;
    target_.clear();
}

bool FileLock::acquire(const QString& path, bool create, int mode, QString* error)
{
    release();
    created_ = false;
    const QByteArray name = QFile::encodeName(path);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    auto timeUp = [&] { return std::chrono::steady_clock::now() >= deadline; };
    // Each round ends with the lock, a failure, or a wait; the waits end at the deadline.
    for (;;) {
        // The file at the end of a chain of links: a last link that names nothing is made there.
        QByteArray target;
        int why = 0;
        if (!finalTarget(name, &target, &why))
            return fail(error, systemErrorText(why));
        // Non-blocking: opening a FIFO for reading would wait for a writer for ever.
        int fd = ::open(target.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        bool made = false;
        if (fd < 0 && errno == ENOENT && create) {
            fd = ::open(
                target.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_CREAT | O_EXCL, mode_t(mode));
            if (fd < 0 && errno == EEXIST) {
                // Another writer made it first, or the chain changed: look again.
                if (timeUp())
                    return fail(error, tooLongText());
                if (!pause())
                    return fail(error, stoppedText());
                continue;
            }
            made = fd >= 0;
        }
        if (fd < 0)
            return fail(error, systemErrorText(errno));
        struct stat held { };
        if (::fstat(fd, &held) != 0) {
            why = errno;
            ::close(fd);
            return fail(error, systemErrorText(why));
        }
        if (!S_ISREG(held.st_mode)) {
            ::close(fd);
            return fail(error, notRegularText(held.st_mode));
        }
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            why = errno;
            const bool busy = why == EWOULDBLOCK || why == EINTR;
            if (!busy || timeUp() || !pause()) {
                const QString reason = !busy ? systemErrorText(why)
                    : timeUp()               ? tooLongText()
                                             : stoppedText();
                ::close(fd);
                return fail(error, reason);
            }
        }
        // A save may have renamed a new file over this one, or a clear removed it, while we waited:
        // the lock counts only on the file that the path still names.
        struct stat named { };
        if (::stat(name.constData(), &named) == 0 && named.st_dev == held.st_dev
            && named.st_ino == held.st_ino) {
            fd_ = fd;
            created_ = made;
            target_ = target;
            return true;
        }
        ::close(fd);
        if (timeUp())
            return fail(error, tooLongText());
    }
}

} // namespace core
