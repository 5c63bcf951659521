/*
 * Reports a handler's failure as a Qt warning and a debug-file line; any exception thrown while
 * reporting is swallowed, so the noexcept promise holds.
 */
#include "app/Connect.h"

#include "app/Services.h"

#include <QString>
#include <QtGlobal>

namespace app {

void reportHandlerFailure(const char* handler, const char* what) noexcept
{
    try {
        qWarning("Handler %s failed: %s", handler, what);
        Globals::AddToDebugFile(QStringLiteral("Handler %1 failed: %2")
                                    .arg(QString::fromLatin1(handler), QString::fromLocal8Bit(what)));
    } catch (...) {
        // Reporting must not be the next failure.
    }
}

} // namespace app
