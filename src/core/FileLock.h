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

    // Opens the file without blocking (a FIFO or a device is refused, not waited on) and waits up
    // to waitMs for its exclusive lock. A chain of links is followed to its final file. A save
    // renames a new file over the old one, so the lock is taken again when the path names another
    // file once it is held. A missing file is created empty with the permission bits `mode` when
    // `create` is set, also at the end of a chain of links, when the folder there exists. False
    // with `error` (the system's words) when the file cannot be opened or is no regular file, the
    // wait ran out, or the program is ending.
    bool acquire(const QString& path, bool create, int mode, QString* error);
    // Gives the lock up (also done when the object ends).
    void release();

    // The locked file, open for reading; -1 while no lock is held.
    int fd() const { return fd_; }
    // True when acquire created the file.
    bool created() const { return created_; }
    // The file locked: the end of the path's chain of links.
    const QByteArray& target() const { return target_; }

    // How long acquire waits for another holder at most.
    static inline int waitMs = 60000;
    // How often the lock is tried again meanwhile.
    static inline int retryMs = 10;
    // True once the program is ending: a wait then ends at once. On the thread of the application
    // the wait runs the event loop (without user input), so a window keeps drawing and a stop
    // signal is handled while another program holds the file.
    static inline bool (*stopWaiting)() = nullptr;

private:
    int fd_ = -1;
    bool created_ = false;
    QByteArray target_;
};

} // namespace core
