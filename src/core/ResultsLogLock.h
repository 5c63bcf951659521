#pragma once
// One writer at a time on the results log: every append, load and save holds an advisory lock
// (flock) on the log file for its whole read-write-rename, so silent runs that append and a
// window that rewrites the log never lose each other's rows.
#include <QString>

namespace core {

class ResultsLogLock {
public:
    ResultsLogLock() = default;
    ResultsLogLock(const ResultsLogLock&) = delete;
    ResultsLogLock& operator=(const ResultsLogLock&) = delete;
    ~ResultsLogLock();

    // Opens the log without blocking (a FIFO or a device is refused, not waited on) and waits up
    // to waitMs for its exclusive lock. A save renames a new file over the log, so the lock is
    // taken again when the path names another file once it is held. A missing log is created
    // empty with the permission bits `mode` when `create` is set. False with `error` (the
    // system's words) when the log cannot be opened or is no regular file, or the wait ran out.
    bool acquire(const QString& path, bool create, int mode, QString* error);
    // Gives the lock up (also done when the object ends).
    void release();

    // The locked file, open for reading; -1 while no lock is held.
    int fd() const { return fd_; }
    // True when acquire created the file.
    bool created() const { return created_; }

    // How long acquire waits for another holder at most.
    static inline int waitMs = 60000;

private:
    int fd_ = -1;
    bool created_ = false;
};

} // namespace core
