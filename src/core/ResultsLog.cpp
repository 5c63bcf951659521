#include "core/ResultsLog.h"

#include "core/NumberText.h"
#include "core/QuotedFieldLine.h"

#include <QFile>
#include <QFileInfo>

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

    // Unbuffered append: the whole text goes to the file in one write.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return fail(
            QStringLiteral("The results log \"%1\" could not be opened: %2").arg(path, file.errorString()));
    const qint64 oldSize = file.size();

    QString text;
    if (oldSize == 0)
        text += quotedFieldLine(resultsLogHeader()) + kLineEnd;
    for (const QStringList& row : rows)
        text += quotedFieldLine(row) + kLineEnd;
    const QByteArray bytes = text.toUtf8();

    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        const QString why = file.errorString();
        // Take back a partial line so the log keeps whole records only.
        if (written > 0)
            file.resize(oldSize);
        file.close();
        return fail(QStringLiteral("The results log \"%1\" could not be written: %2").arg(path, why));
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        return fail(
            QStringLiteral("The results log \"%1\" could not be written: %2").arg(path, file.errorString()));
    return true;
}

} // namespace core
