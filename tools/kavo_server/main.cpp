// Kavo_Server: answers the TCP test protocol so that Pelvane can measure the network
// between two computers. Run it on the other computer and point Pelvane at it.
#include "KavoServer.h"
#include "KavoSession.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Fills the two numbers in the text from the library's default and largest idle time-out, so the
// help always shows the values the option check enforces.
void usage(FILE* out)
{
    std::fprintf(out,
        "Usage: Kavo_Server [--bind ADDRESS] [--port N] [--idle-timeout SECONDS]\n"
        "Answers Pelvane's server test.\n"
        "  --bind ADDRESS          IPv4 or IPv6 address to listen on (default 0.0.0.0: every\n"
        "                          interface)\n"
        "  --port N                TCP port (default 4456; 0 lets the system choose)\n"
        "  --idle-timeout SECONDS  drop a client that for this long moves fewer than 256\n"
        "                          bytes of test data a second, either way, and no whole\n"
        "                          block of 1,000 bytes or more (commands, notes and empty\n"
        "                          blocks move none), or takes longer to send a command\n"
        "                          line (default %d, at most %d)\n"
        "  --version               print the version and exit\n"
        "  --help                  show this text\n",
        kavo::kDefaultIdleSeconds, kavo::kMaxIdleSeconds);
}

// Accepts only a whole decimal string inside [low, high]: "80x" fails because end stops at 'x', ""
// fails because end equals text, and an out-of-range long fails through ERANGE. On failure out is
// left untouched.
bool parseNumber(const char* text, long low, long high, int& out)
{
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < low || v > high)
        return false;
    out = int(v);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // With SIGPIPE ignored, writing to a client that has gone away returns an error (EPIPE)
    // instead of ending the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    kavo::ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the value either joined ("--port=80") or as the next argument ("--port 80"); the
        // second form advances i so the loop skips the value. It yields null for a bare name in
        // last place or for any other spelling.
        auto value = [&](const char* name) -> const char* {
            std::string prefix = std::string(name) + "=";
            if (arg.compare(0, prefix.size(), prefix) == 0)
                return argv[i] + prefix.size();
            if (arg == name && i + 1 < argc)
                return argv[++i];
            return nullptr;
        };
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if (arg == "--version") {
            std::printf("Kavo_Server %s\n", std::string(kavo::kVersion).c_str());
            return 0;
        }
        // The prefix test also routes "--portal" here, where value() returns null, so that
        // argument is reported as a bad port rather than as an unknown option.
        if (arg.rfind("--port", 0) == 0) {
            const char* v = value("--port");
            if (!v || !parseNumber(v, 0, 65535, options.port)) {
                std::fprintf(stderr, "Kavo_Server: --port needs a number from 0 to 65535\n");
                return 2;
            }
            continue;
        }
        if (arg.rfind("--idle-timeout", 0) == 0) {
            const char* v = value("--idle-timeout");
            int seconds = 0;
            // The lower bound of 1 rules out a zero time-out.
            if (!v || !parseNumber(v, 1, kavo::kMaxIdleSeconds, seconds)) {
                std::fprintf(stderr, "Kavo_Server: --idle-timeout needs a number of seconds from 1 to %d\n",
                    kavo::kMaxIdleSeconds);
                return 2;
            }
            options.idleTimeout = std::chrono::seconds(seconds);
            continue;
        }
        if (arg.rfind("--bind", 0) == 0) {
            const char* v = value("--bind");
            // An empty value such as "--bind=" is refused here.
            if (!v || !*v) {
                std::fprintf(stderr, "Kavo_Server: --bind needs an address\n");
                return 2;
            }
            options.bindAddress = v;
            continue;
        }
        // The argument is passed through printable() before it reaches the console.
        std::fprintf(stderr, "Kavo_Server: unknown option \"%s\"\n", kavo::printable(arg).c_str());
        usage(stderr);
        return 2;
    }

    kavo::KavoServer server(options);
    std::string error;
    // A failed open exits with 1, apart from the 2 used for bad options and the 0 for --help and
    // --version.
    if (!server.open(error)) {
        std::fprintf(stderr, "Kavo_Server: %s\n", error.c_str());
        return 1;
    }
    // The one line before the reports ends with the port: scripts read it from there.
    const auto idle = std::chrono::duration_cast<std::chrono::seconds>(options.idleTimeout).count();
    kavo::printLine("Kavo_Server " + std::string(kavo::kVersion) + " (up to "
        + std::to_string(server.maxClients()) + " clients at once, idle time-out " + std::to_string(idle)
        + " s) listening on " + server.listeningText());
    // run() holds the thread for as long as the server serves, so main returns 0 only after it
    // comes back.
    server.run();
    return 0;
}
