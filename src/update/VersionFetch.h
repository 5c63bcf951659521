#pragma once
// Fetching the maker's version file: one HTTPS GET through libcurl (verified TLS, libcurl's host-name
// check, no redirects), a total time limit, capped headers and body. The transfer runs on a worker
// thread; the wait keeps the event loop running and ends at a stop signal.
#include <QByteArray>
#include <QString>

namespace update {

// Where the version file is asked for, from the user's configuration folder:
// Brenmoor/Pelvane/Kavox_Update.ini with the lines "Host=name[:port]" and "CAFile=path".
// No file or no host: no check is made. A CA file replaces the system's trusted authorities.
struct UpdateSource {
    QString host;
    QString caFile;
};
QString updateSourceFile();
UpdateSource readUpdateSource();

struct FetchResult {
    bool ok = false;
    QByteArray body; // when ok: a 2xx reply's body, at most kMaxReplyLength bytes
    QString error; // when not ok: why, for the debug log
    bool stopped = false; // not ok because the program is being stopped or is ending
};

// The most bytes of headers a reply may have before its body.
inline constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

// GET https://<host>/versions/Pelvane.ver. Anything but a 2xx reply within the time limit whose
// headers are no longer than kMaxHeaderBytes and whose body is no longer than kMaxReplyLength is
// a failure; the rest of a longer reply is not read. A stop signal, or an end of the event loop asked
// while the transfer waits, gives the transfer up (stopped).
FetchResult fetchVersionFile(const UpdateSource& source, int timeoutMs = 5000);

} // namespace update
