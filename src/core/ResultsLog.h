#pragma once
// The results log Kavox_Log.csv: its header line, the fields of a row and appending rows.
#include <QList>
#include <QString>
#include <QStringList>

namespace core {

inline constexpr int kResultsLogFieldCount = 23;

// The 23 field names of the header line ("Write Time " keeps its trailing blank).
QStringList resultsLogHeader();

// What every row of one call shares.
struct ResultsLogCommon {
    QString dateTime;
    QString computer;
    QString ipv4;
    QString mac;
    QString location; // test folder or server
    QString packetSizeMin;
    QString packetSizeMax;
    QString packets; // the number of packets that ran
    double roundTripSeconds = 0;
    QString timeToCompleteWrite;
    QString timeToCompleteRead;
    QString unitLabel;
    QString status;
    QString notes;
};

// The strings of one statistic.
struct ResultsLogStatistic {
    QString aggregate; // "Avg", "Max" or "Min"
    QString writeSize;
    QString readSize;
    QString writeSpeed;
    QString readSpeed;
    QString writeTime;
    QString readTime;
};

// The 23 fields of one row, in header order.
QStringList resultsLogFields(const ResultsLogCommon& common, const ResultsLogStatistic& stat);

// The round-trip time as the log keeps it: "#####0.0####" (0 gives 0.0).
QString formatRoundTrip(double seconds);

// Appends the rows to the log in one write, each a quoted-field line ending in kLineEnd,
// after the header line when the file is missing or empty, and after a line end when the
// file's last line has none. A new log is created owner-only (0600). The write is flushed
// and checked; on failure nothing of this call stays in the file and `error` (when given)
// tells why, in the system's words. The log's lock (FileLock) is held throughout; a log
// that is no regular file (a FIFO, a device) is refused.
bool appendResultsLog(const QString& path, const QList<QStringList>& rows, QString* error = nullptr);

} // namespace core
