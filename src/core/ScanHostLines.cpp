/*
 * Splits the output into lines, and each line at "=" into address, name and MAC, keeping only the
 * hosts that have a name.
 */
#include "core/ScanHostLines.h"

#include <QStringList>

namespace core {

QList<ScanHostLine> readScanHostLines(const QString& output)
{
    QList<ScanHostLine> hosts;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char('='));
        ScanHostLine host { f.value(0), f.value(1), f.value(2) };
        // The empty line after a trailing newline has no name, so it is dropped.
        if (!host.name.isEmpty())
            hosts.append(host);
    }
    return hosts;
}

} // namespace core
