#include "core/DriveKind.h"

#include <array>
#include <string_view>

namespace core {

int driveKindForLocationText(const QString& path)
{
    if (path.startsWith(QLatin1String("SMB:"), Qt::CaseInsensitive)
        || path.startsWith(QLatin1String("AFP:"), Qt::CaseInsensitive)
        || path.startsWith(QLatin1String("CIFS:"), Qt::CaseInsensitive))
        return DriveNetwork;
    return DriveUnknown;
}

int driveKindForFileSystemType(const QByteArray& type)
{
    if (type.isEmpty())
        return DriveUnknown;
    const QByteArray t = type.toLower();
    static constexpr std::array<std::string_view, 22> network = { "nfs", "nfs4", "cifs", "smb", "smb2",
        "smb3", "smbfs", "9p", "ceph", "afs", "coda", "ncpfs", "glusterfs", "lustre", "davfs", "ocfs2",
        "gfs2", "beegfs", "orangefs", "afpfs", "ncp", "virtiofs" };
    for (std::string_view n : network)
        if (t == QByteArray(n.data(), qsizetype(n.size())))
            return DriveNetwork;
    // FUSE file systems name their kind after "fuse."; these reach another computer.
    if (t.startsWith("fuse.")) {
        static constexpr std::array<std::string_view, 10> fuseNetwork = { "sshfs", "rclone", "s3fs",
            "gcsfuse", "curlftpfs", "davfs", "glusterfs", "cephfs", "afpfs", "smbnetfs" };
        const QByteArray sub = t.mid(5);
        for (std::string_view n : fuseNetwork)
            if (sub == QByteArray(n.data(), qsizetype(n.size())))
                return DriveNetwork;
    }
    return DriveLocal;
}

int driveKindForFileSystemMagic(std::uint64_t magic)
{
    switch (magic) {
    case 0x6969: // NFS
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2/3
    case 0x517B: // SMB
    case 0x01021997: // 9P (and virtiofs shares it)
    case 0x00C36400: // Ceph
    case 0x5346414F: // AFS
    case 0x73757245: // Coda
    case 0x564C: // NCP
    case 0x0BD00BD0: // Lustre
        return DriveNetwork;
    case 0xEF53: // ext2/3/4
    case 0x58465342: // XFS
    case 0x9123683E: // Btrfs
    case 0x01021994: // tmpfs
    case 0x794C7630: // overlayfs
    case 0x4D44: // FAT
    case 0x2011BAB0: // exFAT
    case 0x5346544E: // NTFS
    case 0x9660: // ISO 9660
    case 0x15013346: // UDF
    case 0x2FC12FC1: // ZFS
    case 0xF2F52010: // F2FS
    case 0x3153464A: // JFS
    case 0x52654973: // ReiserFS
    case 0x73717368: // SquashFS
        return DriveLocal;
    default:
        return DriveUnknown;
    }
}

} // namespace core
