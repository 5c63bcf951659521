/*
 * Uses a non-blocking socket pair as a self-pipe. The signal handler records the signal with
 * core::ProgramStop and writes its number as one byte to one end. A QSocketNotifier on the other
 * end reads those bytes on the event loop and calls the handler once for each byte.
 * catchStopSignals must run first, because deliverStopSignals does nothing until the read end
 * exists.
 */
#include "app/StopSignals.h"

#include "app/Connect.h"
#include "core/ProgramStop.h"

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
int g_readEnd = -1;

void onSignal(int signum)
{
    // errno is saved and restored so that the interrupted code does not see the value left by
    // write.
    const int saved = errno;
    core::ProgramStop::signalArrived(signum);
    const unsigned char byte = static_cast<unsigned char>(signum);
    [[maybe_unused]] const ssize_t n = ::write(g_writeEnd, &byte, 1);
    errno = saved;
}
}

bool catchStopSignals()
{
    if (g_writeEnd >= 0)
        return true;
    int ends[2];
    // Non-blocking, so a full socket makes the handler's write fail at once rather than hang
    // inside the signal handler.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0)
        return false;
    g_writeEnd = ends[0];
    g_readEnd = ends[1];
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    bool ok = true;
    for (const int signum : { SIGTERM, SIGINT, SIGHUP }) {
        // One ignored when the program started (nohup, a background job) stays ignored.
        struct sigaction before { };
        if (::sigaction(signum, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        // Every signal is still tried, and "&& ok" keeps an earlier failure in the result.
        ok = ::sigaction(signum, &action, nullptr) == 0 && ok;
    }
    return ok;
}

void deliverStopSignals(QObject* context, std::function<void(int)> handler)
{
    if (g_readEnd < 0)
        return;
    // A signal caught before now is in the pipe already: the notifier reports it at once.
    auto* notifier = new QSocketNotifier(g_readEnd, QSocketNotifier::Read, context);
    connectHandler(notifier, &QSocketNotifier::activated, context, "stop signal", [fd = g_readEnd, handler] {
        unsigned char bytes[16];
        // At most 16 bytes are read per wake-up; any bytes left unread keep the socket readable,
        // so the notifier fires again.
        const ssize_t n = ::read(fd, bytes, sizeof bytes);
        for (ssize_t i = 0; i < n; ++i)
            handler(int(bytes[i]));
    });
}

} // namespace app
