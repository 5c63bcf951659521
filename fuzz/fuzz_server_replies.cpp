// What the test helper reads from Kavo Server: the replies, read over a real loopback connection
// in the pieces the server sent, and the greeting and version they are judged by.
#include "FuzzInput.h"
#include "helper/ServerProtocol.h"
#include "helper/ServerSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

int listener = -1;
int port = 0;

void listenOnce()
{
    if (listener >= 0)
        return;
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
        || ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        std::abort();
    port = ntohs(a.sin_port);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Loopback buffers take this much without a reader, so the server side never blocks.
    if (size > 16384)
        return 0;
    listenOnce();
    const QList<QByteArray> sent = fuzz::pieces(data, size);

    std::int64_t error = 0;
    Kavo_Helper1_TCPSocket socket(ServerSocketState { [] { return false; }, &error, {}, {} });
    socket.SetAddress("127.0.0.1");
    socket.SetPort(port);
    FUZZ_CHECK(socket.Connect() == 0);
    const int server = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    FUZZ_CHECK(server >= 0);
    std::string all;
    for (const QByteArray& piece : sent) {
        FUZZ_CHECK(
            ::send(server, piece.constData(), std::size_t(piece.size()), MSG_NOSIGNAL) == piece.size());
        all.append(piece.constData(), std::size_t(piece.size()));
    }
    ::close(server);

    // Every byte arrives in exactly one reply; each reply but the last ends with CR LF.
    std::string got;
    for (int i = 0; i <= int(size) + 1 && error == 0; ++i) {
        const std::string reply = socket.ReadCommand();
        serverproto::classifyGreeting(reply);
        serverproto::versionAccepted(reply);
        if (error == 0)
            FUZZ_CHECK(reply.size() >= 2 && reply.ends_with("\r\n"));
        got += reply;
    }
    FUZZ_CHECK(error != 0);
    FUZZ_CHECK(got == all);
    return 0;
}
