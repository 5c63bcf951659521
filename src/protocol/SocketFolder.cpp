/*
 * Finds or creates the private folder that holds the local channel sockets, makes and removes
 * per-test subfolders inside it, and clears leftover socket entries. isPrivateFolder is the shared
 * gate: every candidate folder must pass it before its path is handed out. That covers
 * XDG_RUNTIME_DIR, the temp fallback, PELVANE_CHANNEL_DIR and each mkdtemp result.
 * removeStaleSocket deletes a socket entry only when nothing answers a connection at it.
 */
#include "protocol/SocketFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace protocol {

static void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

static QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool isPrivateFolder(const QString& path, QString* error)
{
    struct stat st { };
    const QByteArray native = QFile::encodeName(path);
    // lstat rather than stat, so a symbolic link is judged as itself and fails the folder test
    // instead of being followed to its target.
    if (path.isEmpty() || ::lstat(native.constData(), &st) != 0) {
        setError(error, QStringLiteral("socket folder %1 is missing").arg(path));
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        setError(error, QStringLiteral("socket folder %1 is not a folder").arg(path));
        return false;
    }
    if (st.st_uid != ::getuid()) {
        setError(error, QStringLiteral("socket folder %1 belongs to another user").arg(path));
        return false;
    }
    // Only the permission bits are compared, and by equality: 0750 fails, and so does 0500.
    if ((st.st_mode & 0777) != 0700) {
        setError(error, QStringLiteral("socket folder %1 is open to other users").arg(path));
        return false;
    }
    return true;
}

bool socketFolder(QString* folder, QString* error)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset, relative or non-private runtime folder falls through to the temp fallback without
    // setting an error.
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime)) {
        *folder = QDir::cleanPath(runtime);
        return true;
    }
    // For example, uid 1000 with temp folder /tmp gives /tmp/pelvane-1000.
    const QString own = QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/pelvane-%1").arg(::getuid());
    const QByteArray native = QFile::encodeName(own);
    // EEXIST is accepted because the folder may remain from an earlier run; isPrivateFolder then
    // decides whether that existing entry can be used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        setError(error, QStringLiteral("cannot create socket folder %1: %2").arg(own, systemError()));
        return false;
    }
    if (!isPrivateFolder(own, error))
        return false;
    *folder = own;
    return true;
}

bool helperChannelFolder(QString* folder, QString* error)
{
    // Set (even to nothing) means Pelvane chose the folder: never fall back to a shared one then.
    if (!qEnvironmentVariableIsSet(kChannelFolderVariable))
        return socketFolder(folder, error);
    const QString given = qEnvironmentVariable(kChannelFolderVariable);
    // An empty value still counts as set, so it fails here instead of falling back to
    // socketFolder.
    if (given.isEmpty() || !QDir::isAbsolutePath(given)) {
        setError(error,
            QStringLiteral("%1 is not an absolute path: \"%2\"")
                .arg(QLatin1String(kChannelFolderVariable), given));
        return false;
    }
    if (!isPrivateFolder(given, error))
        return false;
    *folder = QDir::cleanPath(given);
    return true;
}

QString channelPath(const QString& folder, Channel channel)
{
    return folder + QLatin1Char('/') + QLatin1String(channelSocketName(channel));
}

bool createTestChannelFolder(QString* folder, QString* error, QString* tooLong)
{
    QString base;
    if (!socketFolder(&base, error))
        return false;
    QByteArray native = QFile::encodeName(base + QStringLiteral("/pelvane-test-XXXXXX"));
    // mkdtemp makes the folder 0700 with a name no other run has.
    if (!::mkdtemp(native.data())) {
        setError(error, QStringLiteral("cannot create a channel folder in %1: %2").arg(base, systemError()));
        return false;
    }
    const QString made = QFile::decodeName(native);
    // Every socket path must fit a local socket address.
    for (Channel c : kChannelOrder) {
        // sun_path must also hold the terminating NUL, so a path whose length equals the array
        // size is already too long.
        if (size_t(QFile::encodeName(channelPath(made, c)).size()) >= sizeof(sockaddr_un::sun_path)) {
            ::rmdir(native.constData());
            setError(
                error, QStringLiteral("the socket folder path %1 is too long for local sockets").arg(base));
            if (tooLong)
                *tooLong = base;
            return false;
        }
    }
    if (!isPrivateFolder(made, error)) {
        ::rmdir(native.constData());
        return false;
    }
    *folder = made;
    return true;
}

bool removeTestChannelFolder(const QString& folder, QString* error)
{
    if (folder.isEmpty())
        return true;
    bool ok = true;
    for (Channel c : kChannelOrder) {
        const QByteArray path = QFile::encodeName(channelPath(folder, c));
        struct stat st { };
        // Only socket entries are unlinked; a file or link under a channel name stays, and the
        // rmdir below then fails.
        if (::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && ::unlink(path.constData()) != 0
            && errno != ENOENT) {
            setError(
                error, QStringLiteral("cannot remove %1: %2").arg(QFile::decodeName(path), systemError()));
            ok = false;
        }
    }
    const QByteArray native = QFile::encodeName(folder);
    // A folder that is already gone counts as removed.
    if (::rmdir(native.constData()) != 0 && errno != ENOENT) {
        setError(error, QStringLiteral("cannot remove the channel folder %1: %2").arg(folder, systemError()));
        return false;
    }
    // ok carries any socket removal failure even when the folder itself was removed.
    return ok;
}

// True when a program accepts connections at the socket path (or its queue is full).
static bool someoneListens(const QByteArray& native)
{
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    // A path too long for the address cannot be connected to, so it counts as nobody listening.
    if (size_t(native.size()) >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, native.constData(), size_t(native.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return true; // cannot tell: keep the socket
    // The socket is nonblocking, so a full accept queue answers with an error instead of waiting.
    // That error, like every errno other than ECONNREFUSED or ENOENT, counts as a live listener.
    const int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // errno is saved before close can overwrite it.
    const int why = errno;
    ::close(fd);
    return rc == 0 || (why != ECONNREFUSED && why != ENOENT);
}

bool removeStaleSocket(const QString& path, QString* error)
{
    struct stat st { };
    const QByteArray native = QFile::encodeName(path);
    // A missing entry is success; any other lstat failure returns false and leaves *error
    // untouched.
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISSOCK(st.st_mode)) {
        setError(error, QStringLiteral("%1 is in the way and is not a socket").arg(path));
        return false;
    }
    if (someoneListens(native)) {
        setError(error, QStringLiteral("another program is listening at %1").arg(path));
        return false;
    }
    if (::unlink(native.constData()) != 0 && errno != ENOENT) {
        setError(error, QStringLiteral("cannot remove %1: %2").arg(path, systemError()));
        return false;
    }
    return true;
}

} // namespace protocol
