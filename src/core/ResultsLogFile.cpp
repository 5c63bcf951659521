#include "core/ResultsLogFile.h"

#include "core/CheckedFile.h"
#include "core/NumberText.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"

#include <QFile>
#include <QFileInfo>

namespace core {

namespace {

// Splits bytes at CR, LF or CR LF; a last line without an end counts too.
template <typename Each> void forEachLine(const QByteArray& bytes, Each each)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < size) {
        const char c = data[i];
        if (c == '\n' || c == '\r') {
            each(QByteArrayView(data + start, i - start));
            if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
                ++i;
            start = ++i;
            continue;
        }
        ++i;
    }
    if (start < size)
        each(QByteArrayView(data + start, size - start));
}

bool blank(QByteArrayView line)
{
    return line.trimmed().isEmpty();
}

QString readFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("The results log \"%1\" could not be read: %2").arg(path, reason);
}

} // namespace

QStringList resultsLogListHeadings()
{
    QStringList headings = resultsLogHeader();
    for (QString& heading : headings)
        heading = heading.trimmed();
    return headings;
}

double logCellNumber(QStringView text)
{
    // The files write numbers with "," grouping and "." decimals whatever the locale.
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    double sign = 1;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-')
            sign = -1;
        ++i;
    }
    double value = 0;
    bool digits = false;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            value = value * 10 + (c.unicode() - '0');
            digits = true;
        } else if (!(c == u',' && digits)) {
            break;
        }
        ++i;
    }
    if (i < text.size() && text[i] == u'.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i].unicode() >= '0' && text[i].unicode() <= '9'; ++i) {
            value += (text[i].unicode() - '0') * scale;
            scale /= 10;
            digits = true;
        }
    }
    return digits ? sign * value : 0;
}

QString roundTripForList(const QString& storedSeconds)
{
    if (storedSeconds.isEmpty())
        return storedSeconds;
    return QString::fromStdString(formatPicture(logCellNumber(storedSeconds) * 1000, "####.00"))
        + QStringLiteral(" ms");
}

QString roundTripForFile(const QString& listCell)
{
    return formatRoundTrip(logCellNumber(listCell) / 1000);
}

bool readResultsLog(const QString& path, ResultsLogContent& content,
    const std::function<void()>& fortiethLine, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = readFailure(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = readFailure(path, file.errorString());
        return false;
    }
    content = {};
    content.sizeRead = bytes.size();
    forEachLine(bytes, [&](QByteArrayView line) {
        ++content.linesRead;
        if (content.linesRead == 40 && fortiethLine)
            fortiethLine();
        if (content.linesRead == 1)
            return;
        // Counted after the split: counting separators would also count overlapping ones (",","),
        // and a line of too few fields would become a short row.
        QStringList cells = splitQuotedFieldLine(QString::fromUtf8(line));
        if (cells.size() != kResultsLogFieldCount) {
            if (!blank(line))
                content.keptLines.append(line.toByteArray());
            return;
        }
        cells[kResultsLogRoundTripColumn] = roundTripForList(cells.at(kResultsLogRoundTripColumn));
        content.rows.append(std::move(cells));
    });
    return true;
}

bool saveResultsLog(const QString& path, const QList<QStringList>& rows, QList<QByteArray>& kept,
    qint64& sizeRead, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Whatever a test appended since the load is read back first, so the save cannot drop it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(readFailure(path, file.errorString()));
    const qint64 size = file.size();
    QList<QByteArray> appended;
    QByteArray tail;
    bool skipHeader = sizeRead == 0; // nothing was read: the header is not a record
    if (size >= sizeRead) {
        file.seek(sizeRead);
        tail = file.readAll();
    } else {
        // The file was started anew meanwhile: all of its records are new.
        tail = file.readAll();
        skipHeader = true;
    }
    if (file.error() != QFileDevice::NoError)
        return fail(readFailure(path, file.errorString()));
    file.close();
    forEachLine(tail, [&](QByteArrayView line) {
        if (skipHeader) {
            skipHeader = false;
            return;
        }
        if (!blank(line))
            appended.append(line.toByteArray());
    });

    QByteArray out;
    out.reserve(qsizetype(rows.size()) * 256 + 512);
    const QByteArray end(kLineEnd);
    out += quotedFieldLine(resultsLogListHeadings()).toUtf8() + end;
    for (QStringList cells : rows) {
        if (cells.size() > kResultsLogRoundTripColumn)
            cells[kResultsLogRoundTripColumn] = roundTripForFile(cells.at(kResultsLogRoundTripColumn));
        out += quotedFieldLine(cells).toUtf8();
        out += end;
    }
    QList<QByteArray> keptNow = kept + appended;
    for (const QByteArray& line : keptNow) {
        out += line;
        out += end;
    }
    QString reason;
    if (!saveWholeFile(path, out, 0600, false, &reason))
        return fail(QStringLiteral("The results log \"%1\" could not be written: %2").arg(path, reason));
    kept = std::move(keptNow);
    sizeRead = out.size();
    return true;
}

} // namespace core
