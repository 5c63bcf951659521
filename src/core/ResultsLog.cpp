#include "core/ResultsLog.h"

#include "core/CheckedFile.h"
#include "core/FileLock.h"
#include "core/NumberText.h"
#include "core/QuotedFieldLine.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace core {

QStringList resultsLogHeader()
{
    return { "Date & Time", "Computer", "IP Address", "MAC Address", "Folder or Server IP",
        "Packet Size (Min)", "Packet Size (Max)", "Write Packet Size", "Read Packet Size", "Packets",
        "Streams", "RTT (Kavo Server)", "Write - Time To Complete", "Read - Time To Complete", "Write Speed",
        "Units", "Read Speed", "Units", "Write Time ", "Read Time", "Aggregate", "Status", "Notes" };
}

QString formatRoundTrip(double seconds)
{
    return QString::fromStdString(formatPicture(seconds, "#####0.0####"));
}

QStringList resultsLogFields(const ResultsLogCommon& c, const ResultsLogStatistic& s)
{
    return { c.dateTime, c.computer, c.ipv4, c.mac, c.location, c.packetSizeMin, c.packetSizeMax, s.writeSize,
        s.readSize, c.packets,
        QString(), // streams: not measured
        formatRoundTrip(c.roundTripSeconds), c.timeToCompleteWrite, c.timeToCompleteRead, s.writeSpeed,
        c.unitLabel, s.readSpeed, c.unitLabel, s.writeTime, s.readTime, s.aggregate, c.status, c.notes };
}

bool appendResultsLog(const QString& path, const QList<QStringList>& rows, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("No results log file is set."));
    if (QFileInfo(path).isDir())
        return fail(QStringLiteral("The results log \"%1\" is a folder.").arg(path));

    auto failed = [&](const QString& reason) {
        return fail(QStringLiteral("The results log \"%1\" could not be written: %2").arg(path, reason));
    };
    // Held until the rows are in: another run's header or a window's save cannot come between.
    // The rows tell where and when the user tested: a new log is owner-only.
    FileLock lock;
    QString reason;
    if (!lock.acquire(path, true, 0600, &reason))
        return failed(reason);
    const bool written = appendToFile(
        path, 0600,
        [&rows](qint64 oldSize, char lastByte) {
            QString text;
            if (oldSize == 0)
                text += quotedFieldLine(resultsLogHeader()) + kLineEnd;
            else if (lastByte != '\n')
                text += kLineEnd; // a row never runs on from a line that was not ended
            for (const QStringList& row : rows)
                text += quotedFieldLine(row) + kLineEnd;
            return text.toUtf8();
        },
        &reason);
    if (!written) {
        if (lock.created()) // the empty file this call made goes too, not a link that names it
            ::unlink(lock.target().constData());
        return failed(reason);
    }
    return true;
}

} // namespace core
