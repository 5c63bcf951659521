#pragma once
// Reading the results log into list rows and writing the list back, keeping every line of the
// file that the list does not hold.
#include "core/ResultsLog.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace core {

// The column of the round-trip time: seconds in the file, milliseconds in the list.
inline constexpr int kResultsLogRoundTripColumn = 11;

// The 23 headings of the log list, which a save writes as the header line ("Write Time"
// without the writer's trailing blank).
QStringList resultsLogListHeadings();

// The number a list cell begins with, read with "," as group separator and "." as decimal
// mark; what follows is ignored and a text that begins with no number reads as 0.
double logCellNumber(QStringView text);
// The same for UTF-8 bytes.
double logCellNumber(QByteArrayView text);

// A stored round-trip time (seconds) as the list shows it: "1.23 ms"; empty stays empty.
QString roundTripForList(const QString& storedSeconds);
// A list cell of the round-trip time back in stored seconds: "0.00123"; no number gives "0.0".
QString roundTripForFile(const QString& listCell);

// One record as the list shows it: the UTF-8 bytes of its 23 cells back to back and where each
// ends. A large log is held as one block per record instead of one string per cell.
class ResultsLogRecord {
public:
    ResultsLogRecord() = default;
    // From list cells; missing cells are empty, cells beyond the 23rd are dropped.
    explicit ResultsLogRecord(const QStringList& cells);

    QByteArrayView cellBytes(int column) const;
    QString cell(int column) const { return QString::fromUtf8(cellBytes(column)); }
    QStringList cells() const;
    void setCell(int column, QStringView text);

    // The record of a log line that splits into exactly 23 fields at quote-comma-quote (none
    // when it does not): the first field's leading and the last field's trailing quote dropped,
    // the round-trip time shown in milliseconds.
    static std::optional<ResultsLogRecord> fromFileLine(QByteArrayView line);
    // Appends the record's line as a save writes it (no end of line): every cell cleaned as
    // cleanQuotedField does, the round-trip cell back in seconds.
    void appendFileLine(QByteArray& out) const;
    // The same with the cells as the list shows them, as the list's copies hold them.
    void appendListLine(QByteArray& out) const;

private:
    void appendQuotedLine(QByteArray& out, QByteArrayView roundTrip) const;
    qsizetype start(int column) const { return column == 0 ? 0 : ends_[column - 1]; }

    QByteArray bytes_;
    std::array<quint32, kResultsLogFieldCount> ends_ {};
};

// The log as read.
struct ResultsLogContent {
    std::vector<ResultsLogRecord> rows; // the records of 23 fields, cells as the list shows them
    QList<QByteArray> keptLines; // lines after the header that are not rows: a save keeps them
    qint64 linesRead = 0; // the header included
    qint64 sizeRead = 0; // bytes read: what was appended later lies beyond
    QByteArray hashRead; // fingerprint of those bytes: a save checks that the file still begins with them
};

// The largest log read: a few million rows, still held in memory at once.
inline constexpr qint64 kResultsLogMaxBytes = qint64(1) << 30;
// The most lines that are not records a log may hold; each is kept in memory for a save.
inline constexpr qsizetype kResultsLogMostKept = 1000000;

// Reads the log, a regular file of at most kResultsLogMaxBytes: line 1 is skipped unless it is a
// record and not the header, every other line of exactly 23 fields becomes a row, the rest is kept aside (at
// most kResultsLogMostKept lines). A line ends at CR, LF or CR LF. `fortiethLine` (when given) runs once,
// when the 40th line is reached. The log's lock is held while it is read. False with `error` when the file
// cannot be read.
bool readResultsLog(const QString& path, ResultsLogContent& content,
    const std::function<void()>& fortiethLine, QString* error);

// Replaces the log atomically with the header line, the rows (list cells, the round-trip time
// turned back into seconds), the kept lines and whatever was appended to the file since it was
// read (`sizeRead`), all under the log's lock. The file must still begin with the bytes read
// (`sizeRead` bytes of fingerprint `hashRead`); when another window or program changed them the
// save is refused, since it would lose or double rows. On success `kept`, `sizeRead` and
// `hashRead` describe the new file. False with `error` when the file changed, cannot be read or
// cannot be written; the old file then stays whole.
bool saveResultsLog(const QString& path, const std::vector<ResultsLogRecord>& rows, QList<QByteArray>& kept,
    qint64& sizeRead, QByteArray& hashRead, QString* error);

} // namespace core
