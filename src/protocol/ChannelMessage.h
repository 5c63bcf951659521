#pragma once
// Messages of the four local channels between Pelvane and Kavo_Helper1.
//
// A message is a three-digit code followed directly by its payload (UTF-8, no terminator,
// no length). Parameter fields are joined by "|", result lists by ",". Booleans travel as
// "True"/"False". The progress channels carry only "N|" values.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace protocol {

enum class Channel { Command, Display, WriteProgress, ReadProgress };

// The order in which Pelvane listens and the helper connects.
inline constexpr Channel kChannelOrder[]
    = { Channel::Command, Channel::Display, Channel::WriteProgress, Channel::ReadProgress };

// Name of the channel's socket entry inside the socket folder.
const char* channelSocketName(Channel channel);

namespace code {
inline constexpr char Hello[] = "100"; // helper greets on command and display
inline constexpr char FolderParameters[] = "110"; // also the main side's answer to display "100"
inline constexpr char ServerParameters[] = "115";
inline constexpr char Echo[] = "120";
inline constexpr char Start[] = "130";
inline constexpr char TestEnded[] = "200";
inline constexpr char ResultsTexts[] = "210";
inline constexpr char ResultsReceived[] = "220";
inline constexpr char Status[] = "900";
inline constexpr char Ack[] = "901";
inline constexpr char Debug[] = "905";
inline constexpr char WriteSizes[] = "910";
inline constexpr char WriteTimes[] = "920";
inline constexpr char ReadSizes[] = "930";
inline constexpr char ReadTimes[] = "940";
inline constexpr char Error[] = "997";
inline constexpr char Cancel[] = "998";
inline constexpr char Quit[] = "999";
}

// Status texts that begin with this (letter case ignored) report the server's address.
inline constexpr char kAddressStatusPrefix[] = "IP Address:";

struct Message {
    QByteArray code; // first three bytes (fewer when fewer arrived)
    QByteArray payload; // everything after them
};

QByteArray message(const char* code, const QByteArray& payload = {});
Message splitMessage(const QByteArray& text);

// Pieces of a payload split at sep; an empty payload is one empty field.
QList<QByteArray> splitFields(const QByteArray& payload, char sep);

// Text forms of the payloads.
QByteArray integerText(std::int64_t value);
std::int64_t readInteger(const QByteArray& field); // leading number, truncated, clamped; else 0
QByteArray doubleText(double value); // plain decimal, no exponent, enough digits for a time
double readDouble(const QByteArray& field); // leading decimal number; else 0
QByteArray boolField(bool value); // "True" / "False"
bool readBool(const QByteArray& field); // upper-cased field equals "TRUE"

// Payload of "110": 13 fields. Integers are kept signed so that a negative field stays
// visible to the receiver's checks instead of wrapping around.
struct FolderTestParameters {
    static constexpr int kFieldCount = 13;
    QString testLocation; // full path of the test file
    std::int64_t packetMemorySize = 1000000;
    std::int64_t chunkSize = 0;
    std::int64_t packetSizeL = 1000000; // 0 = automatic size from seconds
    std::int64_t packetSizeH = 1000000;
    std::int64_t seconds = 2;
    std::int64_t packets = 10;
    bool testRead = false;
    bool cacheWrite = true;
    bool cacheRead = false;
    bool flushBuffers = false;
    bool deleteFile = true;
    std::int64_t packetOverwrite = 0; // 0 = create anew per packet, else overwrite

    QByteArray toPayload() const;
    // nullopt unless the payload has exactly kFieldCount fields.
    static std::optional<FolderTestParameters> fromPayload(const QByteArray& payload);
};

// Payload of "115": 12 fields. The port travels as the text the user typed.
struct ServerTestParameters {
    static constexpr int kFieldCount = 12;
    QString macAddress;
    QString serverAddress;
    QString port;
    std::int64_t packetMemorySize = 1000000;
    std::int64_t chunkSize = 0;
    std::int64_t packetSizeL = 1000000;
    std::int64_t packetSizeH = 1000000;
    std::int64_t seconds = 2;
    std::int64_t packets = 10;
    bool testWrite = false;
    bool testRead = false;
    bool flushBuffers = false;

    QByteArray toPayload() const;
    static std::optional<ServerTestParameters> fromPayload(const QByteArray& payload);
};

// "910"/"930": round-trip time, then every size from index 0. "920"/"940": every time from index 0.
QByteArray sizesPayload(double ping, const std::vector<std::uint64_t>& sizes);
QByteArray timesPayload(const std::vector<double>& times);
// Field count of a complete list for a test of n packets (entries 0..n).
inline int sizesFieldCount(std::int64_t packets)
{
    return static_cast<int>(packets) + 2;
}
inline int timesFieldCount(std::int64_t packets)
{
    return static_cast<int>(packets) + 1;
}
void readSizes(const QByteArray& payload, double* ping, std::vector<std::uint64_t>* sizes);
void readTimes(const QByteArray& payload, std::vector<double>* times);

// "210": write text "|" read text.
QByteArray resultsTextsPayload(const QString& writeText, const QString& readText);
void readResultsTexts(const QByteArray& payload, QString* writeText, QString* readText);

// One progress value as sent: decimal and "|".
QByteArray progressText(std::int64_t percent);

// Reader of a progress channel: joins values split over reads and gives the last complete
// value, clamped to 0..100, or nothing when no value has completed yet.
class ProgressReader {
public:
    std::optional<int> feed(const QByteArray& data);

private:
    QByteArray pending_;
};

} // namespace protocol
