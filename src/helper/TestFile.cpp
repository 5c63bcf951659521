/*
 * Every open and delete of the folder test's file goes through one timed mutex. The first write
 * creates the file exclusively and records its device and inode, and each later open or removal
 * accepts only a regular file at the path with that same pair. O_NOFOLLOW makes the opens fail on
 * a symbolic link at the path. abandon() takes the same lock from another thread, sets a flag that
 * makes every later open fail, and can delete the file, so a test still running cannot bring it
 * back.
 */
#include "helper/TestFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace helper {

bool TestFile::locationValid() const
{
    // The path must be absolute and name a file: "/tmp/t.dat" passes, while "tmp/t.dat" and
    // "/tmp/" fail.
    if (path_.empty() || path_.front() != '/' || path_.back() == '/')
        return false;
    // For "/t.dat" the folder part is empty, so the root folder is checked instead.
    const std::string folder = path_.substr(0, path_.rfind('/'));
    struct stat st { };
    return ::stat(folder.empty() ? "/" : folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int TestFile::createExclusive()
{
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat st { };
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    created_ = true;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
    return fd;
}

bool TestFile::isOurs(int fd) const
{
    struct stat st { };
    return created_ && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == dev_ && st.st_ino == ino_;
}

int TestFile::openForWrite(bool overwrite)
{
    std::lock_guard lock(mutex_);
    if (abandoned_)
        return -1;
    struct stat st { };
    // Before the first creation, or once our file has vanished from the path, the file is created
    // exclusively, so a foreign file that appeared meanwhile makes this open fail rather than
    // being reused.
    if (!created_ || (::lstat(path_.c_str(), &st) != 0 && errno == ENOENT))
        return createExclusive();
    const int fd = ::open(path_.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // Emptying happens only after the file is known to be ours.
    if (!isOurs(fd) || (!overwrite && ::ftruncate(fd, 0) != 0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int TestFile::openForRead(bool* notFound)
{
    std::lock_guard lock(mutex_);
    *notFound = false;
    if (abandoned_)
        return -1;
    struct stat st { };
    *notFound = ::lstat(path_.c_str(), &st) != 0 && errno == ENOENT;
    if (*notFound)
        return -1;
    // An open failure still returns -1 with notFound false, so the caller can tell "nothing there"
    // apart from "cannot open".
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 && !isOurs(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void TestFile::removeIfOurs()
{
    std::lock_guard lock(mutex_);
    removeLocked();
}

void TestFile::removeLocked()
{
    struct stat st { };
    if (created_ && ::lstat(path_.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == dev_
        && st.st_ino == ino_) {
        if (::unlink(path_.c_str()) == 0)
            created_ = false; // a later file at the path may reuse the inode number
    }
}

void TestFile::abandon(bool remove, std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_, wait);
    if (!lock.owns_lock())
        return;
    abandoned_ = true;
    if (remove)
        removeLocked();
}

} // namespace helper
