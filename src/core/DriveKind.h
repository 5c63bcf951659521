#pragma once
// Whether a location lies on a network share or on a local volume, decided from its text and from the
// type of the file system that holds it. Codes: 0 unknown, 1 local, 2 network.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace core {

enum DriveKind { DriveUnknown = 0, DriveLocal = 1, DriveNetwork = 2 };

// DriveNetwork for share addresses ("smb:", "afp:", "cifs:" in any case), else DriveUnknown
// (the file system has to be asked).
int driveKindForLocationText(const QString& path);

// By file-system type name as the mount table gives it ("nfs4", "cifs", "fuse.sshfs", "ext4", ...).
// Empty name: DriveUnknown. A name that is not a known network type is local.
int driveKindForFileSystemType(const QByteArray& type);

// By the statfs magic number, for when the mount table gives no name; DriveUnknown when not known.
int driveKindForFileSystemMagic(std::uint64_t magic);

} // namespace core
