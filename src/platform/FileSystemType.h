#pragma once
// The file system that holds a path, as the kernel and the mount table describe it.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace platform {

struct FileSystemInfo {
    bool ok = false; // false: the path's volume could not be determined (missing path, no access)
    QByteArray typeName; // mount-table type, e.g. "ext4", "nfs4", "fuse.sshfs"; may be empty
    std::uint64_t magic = 0; // statfs f_type
};

FileSystemInfo fileSystemOf(const QString& path);

} // namespace platform
