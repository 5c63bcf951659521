/*
 * Encodes and decodes the channel messages: a three-byte code followed by text fields. Numbers go
 * through the shared core readers, so a malformed field reads as 0 or as its leading digits rather
 * than failing. Only the parameter structures reject a payload, and only for a wrong field count.
 * The progress reader keeps a partial value between reads and reports just the most recent
 * complete one.
 */
#include "protocol/ChannelMessage.h"

#include "core/NumberText.h"
#include "core/TextBool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace protocol {

const char* channelSocketName(Channel channel)
{
    switch (channel) {
    case Channel::Command:
        return "com.brenmoor.Kavo_Helperc";
    case Channel::Display:
        return "com.brenmoor.Kavo_Helperd";
    case Channel::WriteProgress:
        return "com.brenmoor.Kavo_Helperpw";
    case Channel::ReadProgress:
        return "com.brenmoor.Kavo_Helperpr";
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return "";
}

QByteArray message(const char* code, const QByteArray& payload)
{
    return QByteArray(code) + payload;
}

Message splitMessage(const QByteArray& text)
{
    // left and mid clamp, so text shorter than three bytes gives a short code and an empty
    // payload.
    return { text.left(3), text.mid(3) };
}

QList<QByteArray> splitFields(const QByteArray& payload, char sep)
{
    return payload.split(sep);
}

QByteArray integerText(std::int64_t value)
{
    return QByteArray::number(static_cast<qlonglong>(value));
}

static std::string_view view(const QByteArray& field)
{
    return { field.constData(), size_t(field.size()) };
}

std::int64_t readInteger(const QByteArray& field)
{
    return core::leadingInteger(view(field));
}

QByteArray doubleText(double value)
{
    // NaN and infinities have no fixed-point form, so they travel as 0.
    if (!std::isfinite(value))
        return "0";
    // Fixed notation keeps the text readable by the shared decimal reader (no exponent).
    char buf[64];
    // Nine decimals, then trimming: 1.5 prints "1.500000000" and ends as "1.5", 2.0 ends as "2".
    std::snprintf(buf, sizeof buf, "%.9f", value);
    QByteArray text(buf);
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    // A tiny negative value such as -1e-12 prints "-0.000000000" and trims to "-0", sent as plain
    // 0.
    if (text == "-0")
        text = "0";
    return text;
}

double readDouble(const QByteArray& field)
{
    return core::leadingNumber(view(field));
}

QByteArray boolField(bool value)
{
    return core::boolText(value);
}

bool readBool(const QByteArray& field)
{
    return core::textBool(view(field));
}

static QByteArray join(const QList<QByteArray>& fields, char sep)
{
    QByteArray out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += sep;
        out += fields[i];
    }
    return out;
}

QByteArray FolderTestParameters::toPayload() const
{
    // The order here is the wire order and must match the indexes fromPayload reads; the location
    // is not escaped, so a "|" inside it adds a field and fromPayload rejects the payload by its
    // count.
    return join({ testLocation.toUtf8(), integerText(packetMemorySize), integerText(chunkSize),
                    integerText(packetSizeL), integerText(packetSizeH), integerText(seconds),
                    integerText(packets), boolField(testRead), boolField(cacheWrite), boolField(cacheRead),
                    boolField(flushBuffers), boolField(deleteFile), integerText(packetOverwrite) },
        '|');
}

std::optional<FolderTestParameters> FolderTestParameters::fromPayload(const QByteArray& payload)
{
    const QList<QByteArray> f = splitFields(payload, '|');
    // Only the count is checked; a field within it that is no number reads as 0.
    if (f.size() != kFieldCount)
        return std::nullopt;
    FolderTestParameters p;
    p.testLocation = QString::fromUtf8(f[0]);
    p.packetMemorySize = readInteger(f[1]);
    p.chunkSize = readInteger(f[2]);
    p.packetSizeL = readInteger(f[3]);
    p.packetSizeH = readInteger(f[4]);
    p.seconds = readInteger(f[5]);
    p.packets = readInteger(f[6]);
    p.testRead = readBool(f[7]);
    p.cacheWrite = readBool(f[8]);
    p.cacheRead = readBool(f[9]);
    p.flushBuffers = readBool(f[10]);
    p.deleteFile = readBool(f[11]);
    p.packetOverwrite = readInteger(f[12]);
    return p;
}

QByteArray ServerTestParameters::toPayload() const
{
    return join(
        { macAddress.toUtf8(), serverAddress.toUtf8(), port.toUtf8(), integerText(packetMemorySize),
            integerText(chunkSize), integerText(packetSizeL), integerText(packetSizeH), integerText(seconds),
            integerText(packets), boolField(testWrite), boolField(testRead), boolField(flushBuffers) },
        '|');
}

std::optional<ServerTestParameters> ServerTestParameters::fromPayload(const QByteArray& payload)
{
    const QList<QByteArray> f = splitFields(payload, '|');
    if (f.size() != kFieldCount)
        return std::nullopt;
    ServerTestParameters p;
    p.macAddress = QString::fromUtf8(f[0]);
    p.serverAddress = QString::fromUtf8(f[1]);
    p.port = QString::fromUtf8(f[2]);
    p.packetMemorySize = readInteger(f[3]);
    p.chunkSize = readInteger(f[4]);
    p.packetSizeL = readInteger(f[5]);
    p.packetSizeH = readInteger(f[6]);
    p.seconds = readInteger(f[7]);
    p.packets = readInteger(f[8]);
    p.testWrite = readBool(f[9]);
    p.testRead = readBool(f[10]);
    p.flushBuffers = readBool(f[11]);
    return p;
}

QByteArray sizesPayload(double ping, const std::vector<std::uint64_t>& sizes)
{
    QByteArray out = doubleText(ping);
    for (std::uint64_t s : sizes)
        out += ',' + QByteArray::number(static_cast<qulonglong>(s));
    return out;
}

QByteArray timesPayload(const std::vector<double>& times)
{
    QByteArray out;
    // Commas only between values, so an empty vector gives an empty payload, which readTimes reads
    // back as one 0.
    for (size_t i = 0; i < times.size(); ++i) {
        if (i > 0)
            out += ',';
        out += doubleText(times[i]);
    }
    return out;
}

void readSizes(const QByteArray& payload, double* ping, std::vector<std::uint64_t>* sizes)
{
    const QList<QByteArray> f = splitFields(payload, ',');
    *ping = readDouble(f.value(0));
    sizes->clear();
    for (qsizetype k = 1; k < f.size(); ++k) {
        const std::int64_t v = readInteger(f[k]);
        // Negative sizes become 0 instead of wrapping to huge unsigned values.
        sizes->push_back(v > 0 ? static_cast<std::uint64_t>(v) : 0);
    }
}

void readTimes(const QByteArray& payload, std::vector<double>* times)
{
    times->clear();
    for (const QByteArray& field : splitFields(payload, ','))
        times->push_back(readDouble(field));
}

QByteArray resultsTextsPayload(const QString& writeText, const QString& readText)
{
    // Neither text is escaped: a "|" in the write text moves the split, and readResultsTexts
    // ignores anything after a second "|".
    return writeText.toUtf8() + '|' + readText.toUtf8();
}

void readResultsTexts(const QByteArray& payload, QString* writeText, QString* readText)
{
    const QList<QByteArray> f = splitFields(payload, '|');
    *writeText = QString::fromUtf8(f.value(0));
    *readText = QString::fromUtf8(f.value(1));
}

QByteArray progressText(std::int64_t percent)
{
    return integerText(percent) + '|';
}

std::optional<int> ProgressReader::feed(const QByteArray& data)
{
    // Example: a first read "3" has no "|" and stays pending; then "7|58|6" makes "37|58|6", the
    // last complete value "58" is returned and "6" waits for the next read.
    pending_ += data;
    const qsizetype last = pending_.lastIndexOf('|');
    if (last < 0)
        return std::nullopt;
    // Searching from last - 1 finds the separator before the final value; with none, before is -1
    // and the value starts at index 0.
    const qsizetype before = last > 0 ? pending_.lastIndexOf('|', last - 1) : -1;
    const QByteArray value = pending_.mid(before + 1, last - before - 1);
    pending_ = pending_.mid(last + 1);
    const std::int64_t v = readInteger(value);
    // Values are clamped, so 150 gives 100 and -5 gives 0; earlier complete values in the same
    // read are dropped.
    return static_cast<int>(std::clamp<std::int64_t>(v, 0, 100));
}

} // namespace protocol
