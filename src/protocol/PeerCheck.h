#pragma once
// Who is on the other end of a connected local socket. Pelvane accepts a channel only from
// the helper it started: same user, and the process id it launched.
#include <QString>
#include <cstdint>
#include <optional>

namespace protocol {

struct PeerCredentials {
    std::int64_t pid = 0;
    std::int64_t uid = 0;
    std::int64_t gid = 0;
};

// SO_PEERCRED of a connected AF_UNIX socket; nullopt when the system cannot tell.
std::optional<PeerCredentials> peerCredentials(int socketFd);

// True when the peer runs as this user and is the process expectedPid.
bool peerIsExpected(int socketFd, std::int64_t expectedPid, QString* why = nullptr);

} // namespace protocol
