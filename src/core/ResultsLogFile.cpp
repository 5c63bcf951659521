#include "core/ResultsLogFile.h"

#include "core/CheckedFile.h"
#include "core/FileLock.h"
#include "core/NumberText.h"
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <type_traits>
#include <unistd.h>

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

// Bytes read or written at a time: a large log needs no copy of itself in memory.
constexpr qsizetype kPiece = qsizetype(1) << 20;

// A piece for reading the file: no larger than the file needs.
QByteArray readPiece(const QFile& file)
{
    return QByteArray(qsizetype(std::clamp<qint64>(file.size() + 1, 1, kPiece)), Qt::Uninitialized);
}

// Reads the file from where it stands piece by piece and calls `each` for every line, split as
// forEachLine does. False when the file cannot be read.
// The bytes read go into `hash` too.
template <typename Each>
bool forEachLineOf(QFile& file, qint64& bytesRead, QCryptographicHash& hash, Each each)
{
    QByteArray piece = readPiece(file);
    QByteArray partial; // a line that runs on into the next piece
    bool skipLineFeed = false; // a piece ended in CR: a LF that begins the next one belongs to it
    bytesRead = 0;
    for (;;) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            return false;
        if (got == 0)
            break;
        bytesRead += got;
        hash.addData(QByteArrayView(piece.constData(), got));
        const char* data = piece.constData();
        qsizetype i = skipLineFeed && data[0] == '\n' ? 1 : 0;
        skipLineFeed = false;
        qsizetype start = i;
        for (; i < got; ++i) {
            const char c = data[i];
            if (c != '\n' && c != '\r')
                continue;
            if (partial.isEmpty()) {
                each(QByteArrayView(data + start, i - start));
            } else {
                partial.append(data + start, i - start);
                each(QByteArrayView(partial));
                partial.clear();
            }
            if (c == '\r') {
                if (i + 1 == got)
                    skipLineFeed = true;
                else if (data[i + 1] == '\n')
                    ++i;
            }
            start = i + 1;
        }
        partial.append(data + start, got - start);
    }
    if (!partial.isEmpty())
        each(QByteArrayView(partial));
    return true;
}

// The shortest line that can be a record: 23 empty fields joined by quote, comma, quote.
constexpr qint64 kShortestRecordLine = 3 * (kResultsLogFieldCount - 1);

// How many lines of the file, from where it stands, are long enough to be records: room is made
// for those only, so a file of short or blank lines takes no memory ahead. -1 when it cannot be read.
qint64 countPossibleRecords(QFile& file)
{
    QByteArray piece = readPiece(file);
    qint64 count = 0;
    qint64 length = 0; // of the line so far
    for (;;) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            return -1;
        if (got == 0)
            return count + (length >= kShortestRecordLine ? 1 : 0);
        for (const char c : QByteArrayView(piece.constData(), got)) {
            if (c == '\n' || c == '\r') {
                count += length >= kShortestRecordLine ? 1 : 0;
                length = 0;
            } else {
                ++length;
            }
        }
    }
}

bool blank(QByteArrayView line)
{
    return line.trimmed().isEmpty();
}

QString readFailure(const QString& path, const QString& reason)
{
    return QStringLiteral("The results log \"%1\" could not be read: %2").arg(path, reason);
}

constexpr QCryptographicHash::Algorithm kFingerprint = QCryptographicHash::Sha1;

// The first line of a log is its header; a log begun without one (rows copied from another log)
// has a record there, which is read and saved as every other record is. The header itself splits
// into 23 fields too, so it is told by its first two names.
std::optional<ResultsLogRecord> recordInHeaderPlace(QByteArrayView line)
{
    std::optional<ResultsLogRecord> record = ResultsLogRecord::fromFileLine(line);
    if (record && record->cell(0).trimmed() == resultsLogHeader().constFirst()
        && record->cell(1).trimmed() == resultsLogHeader().at(1))
        return std::nullopt;
    return record;
}

// Whether the file from where it stands begins with `size` bytes of the fingerprint `hash`.
bool beginsAsLoaded(QFile& file, qint64 size, const QByteArray& hash)
{
    QCryptographicHash now(kFingerprint);
    QByteArray piece(kPiece, Qt::Uninitialized);
    for (qint64 left = size; left > 0;) {
        const qint64 got = file.read(piece.data(), std::min<qint64>(left, piece.size()));
        if (got <= 0)
            return false;
        now.addData(QByteArrayView(piece.constData(), got));
        left -= got;
    }
    return now.result() == hash;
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
    std::array<QByteArrayView, kResultsLogFieldCount> fields;
    qsizetype from = 0;
    for (int c = 0; c < kResultsLogFieldCount; ++c) {
        const qsizetype to = c < kResultsLogFieldCount - 1 ? separators[size_t(c)] : line.size();
        fields[size_t(c)] = line.sliced(from, to - from);
        from = to + 3;
    }
    QByteArrayView& first = fields.front();
    if (first.startsWith('"'))
        first = first.sliced(1);
    QByteArrayView& last = fields.back();
    if (last.endsWith('"'))
        last.chop(1);
    std::string roundTrip;
    QByteArrayView& roundTripField = fields[kResultsLogRoundTripColumn];
    if (!roundTripField.isEmpty()) {
        roundTrip = formatPicture(logCellNumber(roundTripField) * 1000, "####.00") + " ms";
        roundTripField = QByteArrayView(roundTrip.data(), qsizetype(roundTrip.size()));
    }
    qsizetype size = 0;
    for (QByteArrayView field : fields)
        size += field.size();
    ResultsLogRecord record;
    record.bytes_ = QByteArray(size, Qt::Uninitialized);
    char* out = record.bytes_.data();
    for (int c = 0; c < kResultsLogFieldCount; ++c) {
        const QByteArrayView field = fields[size_t(c)];
        if (!field.isEmpty())
            std::memcpy(out, field.data(), size_t(field.size()));
        out += field.size();
        record.ends_[size_t(c)] = quint32(out - record.bytes_.constData());
    }
    return record;
}

void ResultsLogRecord::appendFileLine(QByteArray& out) const
{
    const std::string roundTrip
        = formatPicture(logCellNumber(cellBytes(kResultsLogRoundTripColumn)) / 1000, "#####0.0####");
    appendQuotedLine(out, QByteArrayView(roundTrip.data(), qsizetype(roundTrip.size())));
}

void ResultsLogRecord::appendListLine(QByteArray& out) const
{
    appendQuotedLine(out, cellBytes(kResultsLogRoundTripColumn));
}

void ResultsLogRecord::appendQuotedLine(QByteArray& out, QByteArrayView roundTrip) const
{
    // As quotedFieldLine: a lone comma first must not make the opening quote begin a separator.
    const bool loneComma = cellBytes(0) == QByteArrayView(kLoneComma);
    const qsizetype cells
        = bytes_.size() - cellBytes(kResultsLogRoundTripColumn).size() + (loneComma ? 1 : 0);
    const qsizetype at = out.size();
    out.resize(at + cells + qsizetype(roundTrip.size()) + 3 * (kResultsLogFieldCount - 1) + 2);
    char* p = out.data() + at;
    *p++ = '"';
    for (int c = 0; c < kResultsLogFieldCount; ++c) {
        if (c > 0) {
            std::memcpy(p, "\",\"", 3);
            p += 3;
        }
        const QByteArrayView cell = c == kResultsLogRoundTripColumn ? roundTrip
            : c == 0 && loneComma                                   ? QByteArrayView(kLoneCommaWritten)
                                                                    : cellBytes(c);
        // As cleanQuotedField: nothing in a cell may end its field or its line.
        for (const char b : cell)
            *p++ = b == '"' ? '\'' : (b == '\r' || b == '\n' || b == '\t') ? ' ' : b;
    }
    *p = '"';
}

bool readResultsLog(const QString& path, ResultsLogContent& content,
    const std::function<void()>& fortiethLine, QString* error)
{
    // Locked while read, so no row is read half-appended and the fingerprint is of whole rows. The
    // lock opens only a regular file, without blocking: a pipe or a device would never end.
    FileLock lock;
    QString reason;
    if (!lock.acquire(path, false, 0600, &reason)) {
        if (error)
            *error = readFailure(path, reason);
        return false;
    }
    QFile file;
    auto failedWith = [&](const QString& why) {
        if (error)
            *error = readFailure(path, why);
        return false;
    };
    auto failed = [&] { return failedWith(file.errorString()); };
    if (!file.open(lock.fd(), QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return failed();
    const qint64 size = file.size();
    if (size > kResultsLogMaxBytes)
        return failedWith(tooLargeText(kResultsLogMaxBytes));
    ResultsLogContent read;
    try {
        // Room for every row at once: the rows are not moved while the list grows.
        const qint64 records = countPossibleRecords(file);
        if (records < 0)
            return failed();
        read.rows.reserve(size_t(records));
        if (!file.seek(0))
            return failed();
    } catch (const std::bad_alloc&) {
        return failedWith(QStringLiteral("There is not enough memory to load it."));
    }
    QCryptographicHash hash(kFingerprint);
    bool whole = false;
    try {
        whole = forEachLineOf(file, read.sizeRead, hash, [&](QByteArrayView line) {
            ++read.linesRead;
            if (read.linesRead == 40 && fortiethLine)
                fortiethLine();
            std::optional<ResultsLogRecord> record
                = read.linesRead == 1 ? recordInHeaderPlace(line) : ResultsLogRecord::fromFileLine(line);
            if (read.linesRead == 1 && !record)
                return; // the header: a save writes its own
            if (record)
                read.rows.push_back(std::move(*record));
            else if (!blank(line) && read.keptLines.size() <= kResultsLogMostKept)
                read.keptLines.append(line.toByteArray());
        });
    } catch (const std::bad_alloc&) {
        return failedWith(QStringLiteral("There is not enough memory to load it."));
    }
    if (!whole)
        return failed();
    if (read.keptLines.size() > kResultsLogMostKept)
        return failedWith(
            QStringLiteral("It holds more than %1 lines that are not log records.").arg(kResultsLogMostKept));
    read.hashRead = hash.result();
    content = std::move(read);
    return true;
}

bool saveResultsLog(const QString& path, const std::vector<ResultsLogRecord>& rows, QList<QByteArray>& kept,
    qint64& sizeRead, QByteArray& hashRead, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Held from the first read to the rename: a row appended meanwhile waits and lands in the new file.
    FileLock lock;
    QString reason;
    if (!lock.acquire(path, false, 0600, &reason))
        return fail(readFailure(path, reason));
    QFile file;
    if (!file.open(lock.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return fail(readFailure(path, file.errorString()));
    // What was loaded must still open the file unchanged: rows appended after it are all that may be
    // new. Anything else (another window saved, the log was cleared and begun again) would be lost
    // or doubled by this save.
    const qint64 size = file.size();
    if (size < sizeRead || (sizeRead > 0 && !beginsAsLoaded(file, sizeRead, hashRead))) {
        if (file.error() != QFileDevice::NoError)
            return fail(readFailure(path, file.errorString()));
        return fail(QStringLiteral("The results log \"%1\" was changed by another window or program since it "
                                   "was loaded, so the changes were not saved. Load the log again and make "
                                   "them anew.")
                        .arg(path));
    }
    // Whatever a test appended since the load is read back, so the save cannot drop it.
    const QByteArray tail = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(readFailure(path, file.errorString()));
    file.close();
    QList<QByteArray> appended;
    bool skipHeader = sizeRead == 0; // nothing was read: the header is not a record
    forEachLine(tail, [&](QByteArrayView line) {
        if (skipHeader) {
            skipHeader = false;
            if (!recordInHeaderPlace(line))
                return;
        }
        if (!blank(line))
            appended.append(line.toByteArray());
    });

    // The header, the rows and the kept lines, written a piece at a time.
    QList<QByteArray> keptNow = kept + appended;
    const QByteArrayView end(kLineEnd);
    QByteArray piece;
    piece.reserve(kPiece + 4096);
    bool headerDone = false;
    size_t nextRow = 0;
    qsizetype nextKept = 0;
    qint64 written = 0;
    QCryptographicHash hash(kFingerprint);
    const ContentPieces nextPiece = [&]() -> QByteArrayView {
        piece.resize(0);
        if (!headerDone) {
            piece += quotedFieldLine(resultsLogListHeadings()).toUtf8();
            piece += end;
            headerDone = true;
        }
        for (; nextRow < rows.size() && piece.size() < kPiece; ++nextRow) {
            rows[nextRow].appendFileLine(piece);
            piece += end;
        }
        for (; nextRow == rows.size() && nextKept < keptNow.size() && piece.size() < kPiece; ++nextKept) {
            piece += keptNow.at(nextKept);
            piece += end;
        }
        written += piece.size();
        hash.addData(piece);
        return piece;
    };
    if (!saveWholeFile(path, nextPiece, 0600, false, &reason))
        return fail(QStringLiteral("The results log \"%1\" could not be written: %2").arg(path, reason));
    kept = std::move(keptNow);
    sizeRead = written;
    hashRead = hash.result();
    return true;
}

} // namespace core
