#include "core/ResultsLogFile.h"

#include "core/CheckedFile.h"
#include "core/NumberText.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <type_traits>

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

namespace {

// The number a cell begins with; `code` gives the character at an index.
template <typename View> double leadingCellNumber(View text)
{
    auto code = [&text](qsizetype i) -> char32_t {
        if constexpr (std::is_same_v<View, QStringView>)
            return text[i].unicode();
        else
            return static_cast<uchar>(text[i]);
    };
    auto digit = [&](qsizetype i) { return code(i) >= '0' && code(i) <= '9'; };
    // The files write numbers with "," grouping and "." decimals whatever the locale.
    qsizetype i = 0;
    while (i < text.size() && (code(i) == ' ' || code(i) == '\t'))
        ++i;
    double sign = 1;
    if (i < text.size() && (code(i) == '-' || code(i) == '+')) {
        if (code(i) == '-')
            sign = -1;
        ++i;
    }
    double value = 0;
    bool digits = false;
    while (i < text.size()) {
        if (digit(i)) {
            value = value * 10 + (code(i) - '0');
            digits = true;
        } else if (!(code(i) == ',' && digits)) {
            break;
        }
        ++i;
    }
    if (i < text.size() && code(i) == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && digit(i); ++i) {
            value += (code(i) - '0') * scale;
            scale /= 10;
            digits = true;
        }
    }
    return digits ? sign * value : 0;
}

// Where the quote-comma-quote separators of a line stand, none overlapping another; false when
// there are not exactly 22.
bool findSeparators(QByteArrayView line, std::array<qsizetype, kResultsLogFieldCount - 1>& at)
{
    const char* data = line.data();
    const qsizetype size = line.size();
    size_t found = 0;
    qsizetype i = 0;
    while (i + 2 < size) {
        const void* quote = std::memchr(data + i, '"', size_t(size - 2 - i));
        if (!quote)
            break;
        i = static_cast<const char*>(quote) - data;
        if (data[i + 1] == ',' && data[i + 2] == '"') {
            if (found == at.size())
                return false;
            at[found++] = i;
            i += 3;
        } else {
            ++i;
        }
    }
    return found == at.size();
}

void appendStd(QByteArray& out, const std::string& text)
{
    out.append(text.data(), qsizetype(text.size()));
}

} // namespace

double logCellNumber(QStringView text)
{
    return leadingCellNumber(text);
}

double logCellNumber(QByteArrayView text)
{
    return leadingCellNumber(text);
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

ResultsLogRecord::ResultsLogRecord(const QStringList& cells)
{
    for (int c = 0; c < kResultsLogFieldCount; ++c) {
        if (c < cells.size())
            bytes_ += cells.at(c).toUtf8();
        ends_[c] = quint32(bytes_.size());
    }
}

QByteArrayView ResultsLogRecord::cellBytes(int column) const
{
    if (column < 0 || column >= kResultsLogFieldCount)
        return {};
    return QByteArrayView(bytes_).sliced(start(column), ends_[column] - start(column));
}

QStringList ResultsLogRecord::cells() const
{
    QStringList out;
    out.reserve(kResultsLogFieldCount);
    for (int c = 0; c < kResultsLogFieldCount; ++c)
        out << cell(c);
    return out;
}

void ResultsLogRecord::setCell(int column, QStringView text)
{
    if (column < 0 || column >= kResultsLogFieldCount)
        return;
    const QByteArray utf8 = text.toUtf8();
    const qsizetype from = start(column);
    const qsizetype length = ends_[column] - from;
    bytes_.replace(from, length, utf8);
    for (int c = column; c < kResultsLogFieldCount; ++c)
        ends_[c] = quint32(ends_[c] + utf8.size() - length);
}

std::optional<ResultsLogRecord> ResultsLogRecord::fromFileLine(QByteArrayView line)
{
    std::array<qsizetype, kResultsLogFieldCount - 1> separators {};
    if (!findSeparators(line, separators))
        return std::nullopt;
    ResultsLogRecord record;
    record.bytes_.reserve(line.size() + 8);
    qsizetype from = 0;
    for (int c = 0; c < kResultsLogFieldCount; ++c) {
        const qsizetype to = c < kResultsLogFieldCount - 1 ? separators[c] : line.size();
        QByteArrayView field = line.sliced(from, to - from);
        if (c == 0 && field.startsWith('"'))
            field = field.sliced(1);
        if (c == kResultsLogFieldCount - 1 && field.endsWith('"'))
            field.chop(1);
        if (c == kResultsLogRoundTripColumn && !field.isEmpty()) {
            appendStd(record.bytes_, formatPicture(logCellNumber(field) * 1000, "####.00"));
            record.bytes_ += " ms";
        } else {
            record.bytes_ += field;
        }
        record.ends_[c] = quint32(record.bytes_.size());
        from = to + 3;
    }
    return record;
}

void ResultsLogRecord::appendFileLine(QByteArray& out) const
{
    out += '"';
    for (int c = 0; c < kResultsLogFieldCount; ++c) {
        if (c > 0)
            out += "\",\"";
        if (c == kResultsLogRoundTripColumn) {
            appendStd(out, formatPicture(logCellNumber(cellBytes(c)) / 1000, "#####0.0####"));
            continue;
        }
        const qsizetype at = out.size();
        out += cellBytes(c);
        // As cleanQuotedField: nothing in a cell may end its field or its line.
        for (char* p = out.data() + at; p != out.data() + out.size(); ++p) {
            if (*p == '"')
                *p = '\'';
            else if (*p == '\r' || *p == '\n' || *p == '\t')
                *p = ' ';
        }
    }
    out += '"';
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
        if (std::optional<ResultsLogRecord> record = ResultsLogRecord::fromFileLine(line))
            content.rows.push_back(std::move(*record));
        else if (!blank(line))
            content.keptLines.append(line.toByteArray());
    });
    return true;
}

bool saveResultsLog(const QString& path, const std::vector<ResultsLogRecord>& rows, QList<QByteArray>& kept,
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
    qsizetype estimate = 512;
    for (const ResultsLogRecord& row : rows)
        estimate += row.byteSize() + 96;
    out.reserve(estimate);
    const QByteArray end(kLineEnd);
    out += quotedFieldLine(resultsLogListHeadings()).toUtf8() + end;
    for (const ResultsLogRecord& row : rows) {
        row.appendFileLine(out);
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
