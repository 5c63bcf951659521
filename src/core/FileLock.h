#pragma once
// One writer at a time on a file that several programs rewrite: every append, load and save of
// the results log and every save of the settings file holds an advisory lock (flock) on the file
// for its whole read-write-rename, so silent runs and a window never lose each other's work.
#include <QByteArray>
#include <QString>

namespace core {

class FileLock {
public:
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Opens the file without blocking (a FIFO or a device is refused, not waited on), for writing
    // where its permissions allow (an exclusive lock on a network file system needs that), and
    // waits up to waitMs for its exclusive lock; once the program is ending (core::ProgramStop),
    // at most ProgramStop::endingWaitMs more. A chain of links is followed to its final file. A save
    // renames a new file over the old one, so the lock is taken again when the path names another
    // file once it is held. A missing file is created empty with the permission bits `mode` when
    // `create` is set, also at the end of a chain of links, when the folder there exists. False
    // with `error` (the system's words) when the file cannot be opened or is no regular file, the
    // system cannot reach the file through the path, or the wait ran out.
    bool acquire(const QString& path, bool create, int mode, QString* error);
    // Gives the lock up (also done when the object ends).
    void release();

    // The locked file, open for reading (and writing where allowed); -1 while no lock is held.
    int fd() const { return fd_; }
    // True when acquire created the file.
    bool created() const { return created_; }
    // The file locked: the end of the path's chain of links.
    const QByteArray& target() const { return target_; }

    // How long acquire waits for another holder at most.
    static inline int waitMs = 60000;
    // How often the lock is tried again meanwhile. On the thread of the application the pause
    // runs the event loop, so a window keeps drawing and a stop signal is handled while another
    // program holds the file. User input stays queued until the wait is over, unless the windows
    // drop it themselves (inputHeldByWindows).
    static inline int retryMs = 10;
    // Set by a program whose windows drop the user's input themselves while pausing() is true,
    // acting only on a request to close a window or to quit: the pause then runs the user's input
    // too, so that such a request can end the wait early. Unset, that input stays queued and is
    // acted on once the wait is over.
    static inline bool inputHeldByWindows = false;
    // True while the innermost event loop of the application's thread is a wait's pause.
    static bool pausing();

private:
    int fd_ = -1;
    bool created_ = false;
    QByteArray target_;
};

} // namespace core
