#include "protocol/SocketFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace protocol {

static void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool isPrivateFolder(const QString& path, QString* error)
{
    struct stat st { };
    const QByteArray native = QFile::encodeName(path);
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
    if ((st.st_mode & 0777) != 0700) {
        setError(error, QStringLiteral("socket folder %1 is open to other users").arg(path));
        return false;
    }
    return true;
}

bool socketFolder(QString* folder, QString* error)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime)) {
        *folder = QDir::cleanPath(runtime);
        return true;
    }
    const QString own = QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/pelvane-%1").arg(::getuid());
    const QByteArray native = QFile::encodeName(own);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        setError(error, QStringLiteral("cannot create socket folder %1: %2").arg(own, strerror(errno)));
        return false;
    }
    if (!isPrivateFolder(own, error))
        return false;
    *folder = own;
    return true;
}

QString channelPath(const QString& folder, Channel channel)
{
    return folder + QLatin1Char('/') + QLatin1String(channelSocketName(channel));
}

bool removeStaleSocket(const QString& path, QString* error)
{
    struct stat st { };
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISSOCK(st.st_mode)) {
        setError(error, QStringLiteral("%1 is in the way and is not a socket").arg(path));
        return false;
    }
    if (::unlink(native.constData()) != 0) {
        setError(error, QStringLiteral("cannot remove %1: %2").arg(path, strerror(errno)));
        return false;
    }
    return true;
}

} // namespace protocol
