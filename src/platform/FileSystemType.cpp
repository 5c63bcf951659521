/*
 * Reads a path's file-system magic number with statfs and its type name from QStorageInfo; an
 * empty path or a failed statfs leaves ok false.
 */
#include "platform/FileSystemType.h"

#include <QFile>
#include <QStorageInfo>

#include <sys/vfs.h>

namespace platform {

FileSystemInfo fileSystemOf(const QString& path)
{
    FileSystemInfo info;
    if (path.isEmpty())
        return info;
    struct statfs sfs { };
    const QByteArray native = QFile::encodeName(path);
    if (::statfs(native.constData(), &sfs) != 0)
        return info;
    info.ok = true;
    // Masking to 32 bits keeps a sign-extended f_type from filling the upper half.
    info.magic = static_cast<std::uint64_t>(static_cast<unsigned long>(sfs.f_type)) & 0xFFFFFFFFu;
    const QStorageInfo storage(path);
    if (storage.isValid())
        info.typeName = storage.fileSystemType();
    return info;
}

} // namespace platform
