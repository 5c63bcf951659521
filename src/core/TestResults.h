#pragma once
// The results of one test as one value: made by the test run as the helper reports and handed to
// those who show, log, mail, save or print them; an opened results file makes one too.
//
// A test's value carries the settings it ran with, fixed at Start, so that what the outputs print
// of the test stays true when the setup page changes afterwards.
//
// The per-packet arrays hold packet n at index n; index 0 holds no packet. A test of n packets sizes
// a direction it tests to n + 1 entries (all zero); a direction not tested has no entry at all. The
// statistics are kept as the texts the results view shows, so that every output writes the same
// bytes.
#include "core/ResultStatistics.h"

#include <QList>
#include <QString>

#include <optional>

namespace core {

// The settings of a test as the outputs print them: the setup page's texts and choices, and the
// packet sizes, packets, cache use and chunk size the helper was given.
struct TestSettings {
    bool ipv4 = false;
    QString ipv4Address; // the interface's IPv4 address as the setup page shows it
    bool ipv6 = false;
    QString ipv6Address;
    bool tcp = false;
    QString tcpPort; // as typed
    bool udp = false;
    QString udpPort;
    QString macAddress; // the chosen interface
    bool kavoServer = false; // a server test, else a folder test
    bool testWrite = false; // the directions chosen on the setup page
    bool testRead = false;
    QString location; // the test folder or the server, as chosen
    bool varyPacketSizes = false;
    quint64 packetSizeLow = 0; // bytes; 0: a time-based test
    int sliderMin = 0; // position 0..63
    QString packetSizeMinLabel; // "1 MB", "Auto" …
    quint64 packetSizeHigh = 0;
    int sliderMax = 0;
    QString packetSizeMaxLabel;
    QString seconds; // as typed
    qint64 packets = 0;
    QString packetsText; // as typed
    QString cacheOverride; // the cache option's caption
    bool cacheWrite = false; // the cache use the folder helper was given for this option
    bool cacheRead = false;
    quint64 chunkSize = 0; // bytes

    bool sizedTest() const { return packetSizeLow > 0; }
};

struct TestResults {
    QList<quint64> wPS; // bytes written per packet, from index 1
    QList<double> wTPP; // seconds per written packet, from index 1
    QList<quint64> rPS; // bytes read per packet, from index 1
    QList<double> rTPP; // seconds per read packet, from index 1

    QString SpeedWrite_Min, SpeedWrite_Avg, SpeedWrite_Max;
    QString SpeedRead_Min, SpeedRead_Avg, SpeedRead_Max;
    QString TimeWrite_Min, TimeWrite_Avg, TimeWrite_Max;
    QString TimeRead_Min, TimeRead_Avg, TimeRead_Max;
    QString PacketSizeW_Min, PacketSizeW_Avg, PacketSizeW_Max;
    QString PacketSizeR_Min, PacketSizeR_Avg, PacketSizeR_Max;
    QString TimeToComplete_Write, TimeToComplete_Read;

    // One direction's summary for the statistic, unit and display mode chosen on the results view.
    struct Summary {
        QString size; // "Packet Size (Bytes):"
        QString timePerPacket; // "Time / Packet:"
        QString timeToComplete; // "Time to complete:" (an opened file's own text until recomputed)
        QString bytesPerSecond, bitsPerSecond;
        QString speed; // the throughput in the chosen unit
    };
    Summary writeSummary, readSummary;

    QString gStatus; // the test's last status text
    qint64 gError = 0; // the helper's error code; 0 = none (a cancelled test has none)
    double gPing = 0.0; // round-trip time of a server test, seconds; 0 = not measured
    QString gRemoteIP; // the address the server reported for us; empty for a folder test
    QString date; // the test's date and time, as shown
    // The settings the test ran with; none for results that are no test's (nothing on view, or
    // cleared), whose outputs show the setup page as it stands.
    std::optional<TestSettings> settings;

    // Whether the per-packet arrays hold a direction: a direction that was not tested has none.
    bool holdsWrite() const { return !wPS.isEmpty(); }
    bool holdsRead() const { return !rPS.isEmpty(); }

    // Empties the figures (arrays, result strings, summaries) and the remote address; the status,
    // error, round-trip time, date and settings stay.
    void clearFigures()
    {
        wPS.clear();
        wTPP.clear();
        rPS.clear();
        rTPP.clear();
        for (QString* s : { &SpeedWrite_Min, &SpeedWrite_Avg, &SpeedWrite_Max, &SpeedRead_Min, &SpeedRead_Avg,
                 &SpeedRead_Max, &TimeWrite_Min, &TimeWrite_Avg, &TimeWrite_Max, &TimeRead_Min, &TimeRead_Avg,
                 &TimeRead_Max, &PacketSizeW_Min, &PacketSizeW_Avg, &PacketSizeW_Max, &PacketSizeR_Min,
                 &PacketSizeR_Avg, &PacketSizeR_Max, &TimeToComplete_Write, &TimeToComplete_Read })
            s->clear();
        writeSummary = {};
        readSummary = {};
        gRemoteIP.clear();
    }
    // Sizes the arrays for a test of `packets` packets in the directions it tests.
    void sizeArrays(qint64 packets, bool write, bool read)
    {
        const qsizetype entries = qsizetype(packets) + 1;
        wPS = write ? QList<quint64>(entries, 0) : QList<quint64>();
        wTPP = write ? QList<double>(entries, 0.0) : QList<double>();
        rPS = read ? QList<quint64>(entries, 0) : QList<quint64>();
        rTPP = read ? QList<double>(entries, 0.0) : QList<double>();
    }

    // The write or read speed text of the statistic the results view shows.
    const QString& writeSpeed(Statistic shown) const
    {
        return shown == Statistic::Maximum ? SpeedWrite_Max
            : shown == Statistic::Minimum  ? SpeedWrite_Min
                                           : SpeedWrite_Avg;
    }
    const QString& readSpeed(Statistic shown) const
    {
        return shown == Statistic::Maximum ? SpeedRead_Max
            : shown == Statistic::Minimum  ? SpeedRead_Min
                                           : SpeedRead_Avg;
    }
};

} // namespace core
