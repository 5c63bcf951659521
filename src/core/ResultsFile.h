#pragma once
// The results file: the settings, per-packet lengths and times and total times of one test, as
// lines of quoted fields. The writer and the reader work on bytes only; the results-files area
// gathers the values from the window and applies what the reader finds.
#include "core/TestResults.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace core {

// A file larger than this is refused: a file of the largest test (1000 packets) is below 100 KB.
inline constexpr qint64 kResultsFileMaxBytes = 4 * 1024 * 1024;
// A longer line is skipped; no value of a results file comes near it.
inline constexpr qsizetype kResultsFileMaxLine = 8192;
// The packet counts a file may size the per-packet arrays to.
inline constexpr qint64 kResultsFileMinPackets = 1;
inline constexpr qint64 kResultsFileMaxPackets = 1000;

// One row of the per-packet details table as the file keeps it: the text of its "Length" cell and
// its write and read times in the file's own precision (resultsFileTime), each empty where the
// table's cell is empty.
struct ResultsFilePacket {
    QString length;
    QString writeTime;
    QString readTime;
};

// What a results file holds, in the order of its lines. The test's settings are the value the
// outputs share; the file keeps those its lines name (not the size labels, the packets as typed or
// the cache flags), the chunk size in KB.
struct ResultsFileData {
    QString dateTime;
    QString computerName;
    TestSettings settings;
    QString logNotes;
    QString status;
    QList<ResultsFilePacket> packetRows;
    QString writeTimeToComplete;
    QString readTimeToComplete;
};

// A packet's time as the file keeps it: to the nanosecond, the precision in which the test helper
// reports it, so a file opened again gives the very speeds it was saved with. (The table shows four
// decimals, too few for a fast folder: a packet of 0.00004 s would come back as 0.) Readers take
// any number of decimals, so files written with four still open.
QString resultsFileTime(double seconds);

// The whole file: 20 settings lines, the heading line, one line per packet and the time line,
// each ended by kLineEnd. Fields are cleaned (no double quote, CR, LF or TAB); numbers are plain
// decimals whatever the locale.
QByteArray writeResultsFile(const ResultsFileData& data);

// What one line of a results file asks for, by its key (letter case ignored).
enum class ResultsLineKind {
    Other, // a line without a known key, or one whose value cannot be used
    Date, // text: the date and time
    Mac, // text: the interface's MAC address
    IPv4, // flag: IPv4 chosen; text: the IPv4 address
    IPv6, // flag: IPv6 chosen; text: the IPv6 address
    Tcp, // flag: TCP chosen; text: the TCP port
    Udp, // flag: UDP chosen; text: the UDP port
    KavoServer, // flag
    VaryPacketSizes, // flag
    TestWrite, // flag
    TestRead, // flag
    Location, // text: folder or server
    SliderMin, // number: minimum slider position, 0 to 63; length: the low packet size in bytes
    SliderMax, // number: maximum slider position, 0 to 63; length: the high packet size in bytes
    Packets, // text: the packets field
    Seconds, // text: the seconds field
    LogNotes, // text
    CacheOverride, // text: the cache option's caption
    ChunkSize, // number: the chunk size in KB (0 when not a positive number)
    Status, // text
    TimeToComplete, // text: write total; text2: read total
    Packet, // number: packet number, 1 to kResultsFileMaxPackets; length, writeTime, readTime
};

struct ResultsFileLine {
    ResultsLineKind kind = ResultsLineKind::Other;
    QString text;
    QString text2;
    bool flag = false;
    qint64 number = 0;
    quint64 length = 0;
    double writeTime = 0.0;
    double readTime = 0.0;
};

// The lines of a results file in file order, one entry per line read. Lines of 0 or 1 character
// and lines longer than kResultsFileMaxLine are skipped. Any text is accepted (it need not be a
// results file); false only when the bytes exceed kResultsFileMaxBytes, with the reason in error.
bool readResultsFile(const QByteArray& bytes, QList<ResultsFileLine>* lines, QString* error);

// One line (without its end of line) taken apart as the reader does.
ResultsFileLine readResultsLine(const QString& line);

// The lines to apply: a line that reads the same as a later one is left out, so each distinct
// line is applied (and its changes logged) once, at its last place, and the last line that sets a
// value still sets it last. A file written by the program holds no repeated line.
QList<ResultsFileLine> withoutRepeatedLines(const QList<ResultsFileLine>& lines);

} // namespace core
