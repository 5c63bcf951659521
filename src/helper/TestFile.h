#pragma once
// The folder test's file. The first creation is exclusive (an existing file at the path is
// not ours and is left alone); later opens accept only the same file, and only our own file
// is ever deleted.
#include <chrono>
#include <mutex>
#include <string>
#include <sys/types.h>

namespace helper {

class TestFile {
public:
    explicit TestFile(std::string path)
        : path_(std::move(path))
    {
    }

    const std::string& path() const { return path_; }

    // True when the folder that should hold the file exists and the path names a file in it.
    bool locationValid() const;

    // Opens the file for writing a packet: created when it is not there; with overwrite
    // reopened at position 0 keeping its length, else emptied. -1 on failure.
    int openForWrite(bool overwrite);

    // Opens our file for reading; -1 with notFound set when nothing is at the path.
    int openForRead(bool* notFound);

    // Deletes the file if it is still the one we created.
    void removeIfOurs();

    // For the helper ending mid-test, from another thread: deletes our file when `remove`
    // is set and refuses every later open, so the test cannot bring the file back. Gives
    // up when the test holds the file's lock past `wait` (stuck on a dead share).
    void abandon(bool remove, std::chrono::milliseconds wait);

private:
    bool isOurs(int fd) const;
    int createExclusive();
    void removeLocked();

    std::string path_;
    std::timed_mutex mutex_; // guards everything below; the test and abandon() share it
    bool abandoned_ = false;
    bool created_ = false;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

} // namespace helper
