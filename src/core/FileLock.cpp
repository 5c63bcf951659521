#include "core/FileLock.h"

#include "core/CheckedFile.h"
#include "core/ProgramStop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace core {

namespace {

using Clock = std::chrono::steady_clock;

// The level of the event loop of the innermost pause running on the application's thread; 0 when
// none runs. Used on that thread only.
int g_pauseLoopLevel = 0;

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// One wait for another program to give a file up: it ends at its deadline, and at most
// ProgramStop::endingWaitMs after it sees the program ending.
class Wait {
public:
    explicit Wait(int milliseconds)
        : deadline_(Clock::now() + std::chrono::milliseconds(milliseconds))
    {
    }

    // Lets one retry interval pass; false, with the reason, once the wait is over.
    bool pause(QString* why)
    {
        if (over(why))
            return false;
        const QCoreApplication* app = QCoreApplication::instance();
        if (!loopsEnded_ && app && QThread::currentThread() == app->thread()) {
            // The application's thread runs its event loop meanwhile, so the window draws and a
            // stop signal is seen; user input waits (or the windows drop it), so nothing the user
            // does can start another save of the same file.
            QEventLoop loop;
            QTimer::singleShot(FileLock::retryMs, &loop, &QEventLoop::quit);
            const int outer = std::exchange(g_pauseLoopLevel, QThread::currentThread()->loopLevel() + 1);
            // Anything but the timer's own end means the event loops are ending (a loop started
            // now returns at once): so is the program, and the rest of the wait sleeps.
            if (loop.exec(
                    FileLock::inputHeldByWindows ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents)
                != 0)
                loopsEnded_ = true;
            g_pauseLoopLevel = outer;
        }
        if (loopsEnded_ || !app || QThread::currentThread() != app->thread())
            std::this_thread::sleep_for(std::chrono::milliseconds(FileLock::retryMs));
        return !over(why);
    }

private:
    bool over(QString* why)
    {
        const Clock::time_point now = Clock::now();
        if (!shortened_ && (loopsEnded_ || ProgramStop::ending())) {
            shortened_ = true;
            deadline_ = std::min(deadline_, now + std::chrono::milliseconds(ProgramStop::endingWaitMs));
        }
        if (now < deadline_)
            return false;
        *why = shortened_ ? QStringLiteral("The program was ending while another program had it locked.")
                          : QStringLiteral("Another program kept it locked for too long.");
        return true;
    }

    Clock::time_point deadline_;
    bool shortened_ = false;
    bool loopsEnded_ = false;
};

} // namespace

bool FileLock::pausing()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && g_pauseLoopLevel != 0
        && QThread::currentThread()->loopLevel() == g_pauseLoopLevel;
}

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
    Wait wait(waitMs);
    QString why;
    // Each round ends with the lock, a failure, or a pause; the pauses end with the wait.
    for (;;) {
        // The file at the end of a chain of links: a last link that names nothing is made there.
        QByteArray target;
        int err = 0;
        if (!finalTarget(name, &target, &err))
            return fail(error, systemErrorText(err));
        // Something there that is no file is refused before it is opened (opening a device may
        // do something); the open itself is checked again below.
        struct stat there { };
        if (::stat(target.constData(), &there) == 0 && !S_ISREG(there.st_mode))
            return fail(error, notRegularText(there.st_mode));
        // Non-blocking: opening a FIFO for reading would wait for a writer for ever. For writing
        // where the permissions allow, read-only where they do not.
        const int flags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
        int fd = ::open(target.constData(), O_RDWR | flags);
        if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == ETXTBSY))
            fd = ::open(target.constData(), O_RDONLY | flags);
        bool made = false;
        if (fd < 0 && errno == ENOENT && create) {
            fd = ::open(target.constData(), O_RDWR | O_CREAT | O_EXCL | flags, mode_t(mode));
            if (fd < 0 && errno == EEXIST) {
                // Another writer made it first, or the chain changed: look again.
                if (!wait.pause(&why))
                    return fail(error, why);
                continue;
            }
            made = fd >= 0;
        }
        if (fd < 0)
            return fail(error, systemErrorText(errno));
        struct stat held { };
        if (::fstat(fd, &held) != 0) {
            err = errno;
            ::close(fd);
            return fail(error, systemErrorText(err));
        }
        if (!S_ISREG(held.st_mode)) {
            ::close(fd);
            return fail(error, notRegularText(held.st_mode));
        }
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            err = errno;
            const bool busy = err == EWOULDBLOCK || err == EINTR;
            if (!busy || !wait.pause(&why)) {
                ::close(fd);
                return fail(error, busy ? why : systemErrorText(err));
            }
        }
        // A save may have renamed a new file over this one, or a clear removed it, while we waited:
        // the lock counts only on the file that the path still names. A path the system itself
        // cannot follow (a chain too long for it) is refused with its reason.
        struct stat named { };
        if (::stat(name.constData(), &named) != 0) {
            err = errno;
            if (err != ENOENT) {
                ::close(fd);
                return fail(error, systemErrorText(err));
            }
        } else if (named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            fd_ = fd;
            created_ = made;
            target_ = target;
            return true;
        }
        ::close(fd);
        if (!wait.pause(&why))
            return fail(error, why);
    }
}

} // namespace core
