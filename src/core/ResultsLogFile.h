#pragma once
// Reading the results log into list rows and writing the list back, keeping every line of the
// file that the list does not hold.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace core {

// The column of the round-trip time: seconds in the file, milliseconds in the list.
inline constexpr int kResultsLogRoundTripColumn = 11;

// The 23 headings of the log list, which a save writes as the header line ("Write Time"
// without the writer's trailing blank).
QStringList resultsLogListHeadings();

// The number a list cell begins with, read with "," as group separator and "." as decimal
// mark; what follows is ignored and a text that begins with no number reads as 0.
double logCellNumber(QStringView text);

// A stored round-trip time (seconds) as the list shows it: "1.23 ms"; empty stays empty.
QString roundTripForList(const QString& storedSeconds);
// A list cell of the round-trip time back in stored seconds: "0.00123"; no number gives "0.0".
QString roundTripForFile(const QString& listCell);

// The log as read.
struct ResultsLogContent {
    QList<QStringList> rows; // the records of 23 fields, cells as the list shows them
    QList<QByteArray> keptLines; // lines after the header that are not rows: a save keeps them
    qint64 linesRead = 0; // the header included
    qint64 sizeRead = 0; // bytes read: what was appended later lies beyond
};

// Reads the log: line 1 is skipped, every other line of exactly 23 fields becomes a row, the
// rest is kept aside. A line ends at CR, LF or CR LF. `fortiethLine` (when given) runs once,
// when the 40th line is reached. False with `error` when the file cannot be read.
bool readResultsLog(const QString& path, ResultsLogContent& content,
    const std::function<void()>& fortiethLine, QString* error);

// Replaces the log atomically with the header line, the rows (list cells, the round-trip time
// turned back into seconds), the kept lines and whatever was appended to the file since it was
// read (`sizeRead`); on success `kept` is updated to what the new file holds beyond the rows.
// False with `error` when the file cannot be read or written; the old file then stays whole.
bool saveResultsLog(const QString& path, const QList<QStringList>& rows, QList<QByteArray>& kept,
    qint64& sizeRead, QString* error);

} // namespace core
