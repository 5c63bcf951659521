#include "app/StopSignals.h"

#include "app/Connect.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {
int g_writeEnd = -1;

void onSignal(int signum)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signum);
    [[maybe_unused]] const ssize_t n = ::write(g_writeEnd, &byte, 1);
    errno = saved;
}
}

bool installStopSignals(QObject* context, std::function<void(int)> handler)
{
    if (g_writeEnd >= 0)
        return true;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return false;
    g_writeEnd = ends[0];
    auto* notifier = new QSocketNotifier(ends[1], QSocketNotifier::Read, context);
    connectHandler(notifier, &QSocketNotifier::activated, context, "stop signal", [fd = ends[1], handler] {
        unsigned char bytes[16];
        const ssize_t n = ::read(fd, bytes, sizeof bytes);
        for (ssize_t i = 0; i < n; ++i)
            handler(int(bytes[i]));
    });
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGINT, &action, nullptr) == 0;
}

} // namespace app
