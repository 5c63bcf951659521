/*
 * Reads the kernel's record of who holds the other end of a connected local socket through
 * SO_PEERCRED. It then checks that record against this process's user and a given process id.
 * peerIsExpected builds on peerCredentials and turns each failed check into a readable reason.
 */
#include "protocol/PeerCheck.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace protocol {

std::optional<PeerCredentials> peerCredentials(int socketFd)
{
    struct ucred cred { };
    socklen_t len = sizeof cred;
    // A negative descriptor, a failed call or an answer of the wrong size all give nullopt, so
    // callers never see a partly filled record.
    if (socketFd < 0 || ::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0
        || len != sizeof cred)
        return std::nullopt;
    return PeerCredentials { cred.pid, cred.uid, cred.gid };
}

bool peerIsExpected(int socketFd, std::int64_t expectedPid, QString* why)
{
    const std::optional<PeerCredentials> cred = peerCredentials(socketFd);
    QString reason;
    if (!cred)
        reason = QStringLiteral("peer credentials unavailable");
    else if (cred->uid != static_cast<std::int64_t>(::getuid()))
        reason = QStringLiteral("peer runs as user %1").arg(cred->uid);
    else if (expectedPid <= 0 || cred->pid != expectedPid)
        reason = QStringLiteral("peer is process %1, expected %2").arg(cred->pid).arg(expectedPid);
    if (why)
        *why = reason;
    // The same text goes to *why in every case, so a passing peer leaves *why empty.
    return reason.isEmpty();
}

} // namespace protocol
