/*
 * Turns one test's settings, per-packet rows and totals into the results file's bytes, and takes
 * such bytes apart again into typed lines. writeResultsFile joins each field list with
 * quotedFieldLine and ends it with kLineEnd. readResultsFile splits the bytes into lines, skips
 * those of a wrong length and hands each to readResultsLine, which picks a kind from the first
 * four characters of the first field. withoutRepeatedLines then keeps only the last copy of each
 * line before the lines are applied.
 */
#include "core/ResultsFile.h"

#include "core/NumberText.h"
#include "core/QuotedFieldLine.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace core {

namespace {

QString flagText(bool value)
{
    // isTrue reads these back in any letter case; every other text, empty included, reads as
    // false.
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString number(qint64 value)
{
    return QString::number(value);
}

QString number(quint64 value)
{
    return QString::number(value);
}

bool sameText(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool isTrue(const QString& field)
{
    return sameText(field, "TRUE");
}

double plainNumber(const QString& text)
{
    // A non-finite result of leadingNumber becomes 0, so no figure built from a field turns
    // infinite or NaN.
    const double v = leadingNumber(text.toStdString());
    return std::isfinite(v) ? v : 0.0;
}

qint64 plainInteger(const QString& text)
{
    return leadingInteger(text.toStdString());
}

// A count of bytes: the plain number, 0 below 1, the largest count above it.
quint64 byteCount(const QString& text)
{
    const double length = plainNumber(text);
    // As a double the upper bound equals 2^64, so every value that reaches the cast is below it
    // and fits; 1e30 gives the largest count, -5 gives 0.
    return length <= 0                     ? 0
        : length >= 18446744073709551615.0 ? std::numeric_limits<quint64>::max()
                                           : quint64(length);
}

} // namespace

QString resultsFileTime(double seconds)
{
    // A NaN or infinity is written as zero, so the field always reads back as a number.
    return QString::fromStdString(formatPicture(std::isfinite(seconds) ? seconds : 0.0, "0.000000000"));
}

QByteArray writeResultsFile(const ResultsFileData& d)
{
    const TestSettings& s = d.settings;
    // Entry order is the file's line order, but the reader finds each line by its key, not its
    // place. The chunk size goes out in KB by integer division: 65536 gives 64 and 1500 gives 1.
    QList<QStringList> lines {
        { QStringLiteral("Date & Time:"), d.dateTime },
        { QStringLiteral("Computer Name:"), d.computerName },
        { QStringLiteral("IPv4:"), flagText(s.ipv4), s.ipv4Address },
        { QStringLiteral("IPv6:"), flagText(s.ipv6), s.ipv6Address },
        { QStringLiteral("TCP:"), flagText(s.tcp), s.tcpPort },
        { QStringLiteral("UDP:"), flagText(s.udp), s.udpPort },
        { QStringLiteral("MAC Address:"), s.macAddress },
        { QStringLiteral("Kavo Server:"), flagText(s.kavoServer) },
        { QStringLiteral("Test Write:"), flagText(s.testWrite) },
        { QStringLiteral("Test Read:"), flagText(s.testRead) },
        { QStringLiteral("Folder or Server IP:"), s.location },
        { QStringLiteral("Vary Packet Sizes:"), flagText(s.varyPacketSizes) },
        { QStringLiteral("Packet Size (Min):"), number(s.packetSizeLow), number(qint64(s.sliderMin)) },
        { QStringLiteral("Packet Size (Max):"), number(s.packetSizeHigh), number(qint64(s.sliderMax)) },
        { QStringLiteral("Seconds:"), s.seconds },
        { QStringLiteral("Packets:"), number(s.packets) },
        { QStringLiteral("Log Notes:"), d.logNotes },
        { QStringLiteral("Advanced Cache Override:"), s.cacheOverride },
        { QStringLiteral("Chunk Size:"), number(s.chunkSize / 1024) },
        { QStringLiteral("Status:"), d.status },
        { QString(), QStringLiteral("Length"), QStringLiteral("Writing (Upload)"),
            QStringLiteral("Reading (Download)") },
    };
    // Rows are numbered from 1 in list order, the same numbers the reader accepts for @Packet
    // lines.
    qint64 n = 0;
    for (const ResultsFilePacket& p : d.packetRows)
        lines.append({ QStringLiteral("@Packet") + number(++n), p.length, p.writeTime, p.readTime });
    lines.append(
        { QStringLiteral("Time To Complete:"), QString(), d.writeTimeToComplete, d.readTimeToComplete });

    QByteArray out;
    for (const QStringList& fields : lines) {
        out += quotedFieldLine(fields).toUtf8();
        out += kLineEnd;
    }
    return out;
}

ResultsFileLine readResultsLine(const QString& raw)
{
    using K = ResultsLineKind;
    QString line = raw;
    line.replace(QStringLiteral("\",\""), QStringLiteral("\t"));
    // The outer quotes go, whatever the first and last characters are.
    line = line.size() > 1 ? line.mid(1, line.size() - 2) : QString();
    const QStringList pieces = line.split(QLatin1Char('\t'));
    // A missing field reads as empty, so a short line still gets its kind, with empty values.
    const QString f1 = pieces.value(0);
    const QString f2 = pieces.value(1);
    const QString f3 = pieces.value(2);
    const QString f4 = pieces.value(3);
    // "Packet Size (Min):" and "Packets:" share the key PACK and are told apart below by the full
    // first field.
    const QString key = f1.left(4);

    ResultsFileLine out;
    // Sets the kind and returns the line as filled so far; every return goes through it.
    auto with = [&](K kind) {
        out.kind = kind;
        return out;
    };
    // Keys whose line holds its value as text or as a flag in the second field.
    static constexpr std::pair<const char*, K> textKeys[]
        = { { "DATE", K::Date }, { "MAC ", K::Mac }, { "FOLD", K::Location }, { "SECO", K::Seconds },
              { "LOG ", K::LogNotes }, { "ADVA", K::CacheOverride }, { "STAT", K::Status } };
    static constexpr std::pair<const char*, K> flagKeys[]
        = { { "KAVO", K::KavoServer }, { "VARY", K::VaryPacketSizes } };
    // Keys whose line holds a flag in the second field and a text in the third.
    static constexpr std::pair<const char*, K> flagTextKeys[]
        = { { "IPV4", K::IPv4 }, { "IPV6", K::IPv6 }, { "TCP:", K::Tcp }, { "UDP:", K::Udp } };
    // No key appears twice across the tables and checks, so their order does not change the
    // result.
    for (const auto& [name, kind] : textKeys) {
        if (sameText(key, name)) {
            out.text = f2;
            return with(kind);
        }
    }
    for (const auto& [name, kind] : flagKeys) {
        if (sameText(key, name)) {
            out.flag = isTrue(f2);
            return with(kind);
        }
    }
    for (const auto& [name, kind] : flagTextKeys) {
        if (sameText(key, name)) {
            out.flag = isTrue(f2);
            out.text = f3;
            return with(kind);
        }
    }
    if (sameText(key, "CHUN")) {
        // A negative chunk size is stored as 0.
        out.number = std::max<qint64>(0, plainInteger(f2));
        return with(K::ChunkSize);
    }
    if (sameText(key, "TEST")) {
        out.flag = isTrue(f2);
        if (sameText(f1, "TEST WRITE:"))
            return with(K::TestWrite);
        if (sameText(f1, "TEST READ:"))
            return with(K::TestRead);
        // Any other TEST line keeps its flag but comes back as Other.
        return with(K::Other);
    }
    if (sameText(key, "PACK")) {
        const QString tail = f1.right(6);
        if (sameText(tail, "(MIN):") || sameText(tail, "(MAX):")) {
            const double position = plainNumber(f3);
            // A position outside 0 to 63 makes the whole line Other, so its size is dropped too. A
            // kept position is truncated, so 12.7 gives 12.
            if (position < 0 || position >= 64)
                return with(K::Other);
            out.number = qint64(position);
            out.length = byteCount(f2);
            return with(sameText(tail, "(MIN):") ? K::SliderMin : K::SliderMax);
        }
        if (sameText(f1, "PACKETS:")) {
            out.text = f2;
            return with(K::Packets);
        }
        return with(K::Other);
    }
    if (sameText(key, "TIME")) {
        // The second field is the empty Length column of the time line.
        out.text = f3;
        out.text2 = f4;
        return with(K::TimeToComplete);
    }
    if (sameText(key, "@PAC")) {
        // No array is ever longer than the largest packet count: other numbers fit nothing.
        const qint64 n = plainInteger(f1.mid(7));
        if (n < kResultsFileMinPackets || n > kResultsFileMaxPackets)
            return with(K::Other);
        out.number = n;
        // Commas are removed first, so a grouped length such as 1,048,576 reads as 1048576.
        out.length = byteCount(QString(f2).remove(QLatin1Char(',')));
        out.writeTime = plainNumber(f3);
        out.readTime = plainNumber(f4);
        return with(K::Packet);
    }
    return with(K::Other);
}

QList<ResultsFileLine> withoutRepeatedLines(const QList<ResultsFileLine>& lines)
{
    // Lines that read the same have the same fields; the key joins them all.
    const auto key = [](const ResultsFileLine& l) {
        const QChar sep(0x1F);
        // U+001F keeps one field from running into the next, and 17 significant digits give
        // distinct doubles distinct texts, so equal keys mean equal fields.
        return QString::number(int(l.kind)) + sep + l.text + sep + l.text2 + sep + (l.flag ? u'1' : u'0')
            + sep + QString::number(l.number) + sep + QString::number(l.length) + sep
            + QString::number(l.writeTime, 'g', 17) + sep + QString::number(l.readTime, 'g', 17);
    };
    QHash<QString, qsizetype> last;
    last.reserve(lines.size());
    // insert overwrites, so each key ends up holding the index of its last line.
    for (qsizetype i = 0; i < lines.size(); ++i)
        last.insert(key(lines[i]), i);
    QList<ResultsFileLine> kept;
    kept.reserve(last.size());
    // A line is kept only at that last index: A, B, A keeps B, then A.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (last.value(key(lines[i])) == i)
            kept.append(lines[i]);
    return kept;
}

bool readResultsFile(const QByteArray& bytes, QList<ResultsFileLine>* lines, QString* error)
{
    lines->clear();
    // The size check comes before any splitting, so a larger input yields no lines at all.
    if (bytes.size() > kResultsFileMaxBytes) {
        if (error)
            *error
                = QStringLiteral("The file is larger than %1 MB.").arg(kResultsFileMaxBytes / (1024 * 1024));
        return false;
    }
    // A line ends at LF, CR LF or a lone CR.
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        const qsizetype length = end - start;
        qsizetype next = end;
        // A CR takes a following LF with it, while an LF ends its line alone. So "ab\r\ncd\n\nef"
        // gives ab, cd, an empty line that is skipped, and ef.
        if (next < size && bytes[next] == '\r')
            ++next;
        if (next < size && bytes[next] == '\n' && (next == end || bytes[end] == '\r'))
            ++next;
        if (length > 1 && length <= 4 * kResultsFileMaxLine) { // UTF-8: at most 4 bytes a character
            const QString line = QString::fromUtf8(bytes.constData() + start, length);
            // Decoding changes the count, so the limit is checked again on the decoded length.
            if (line.size() > 1 && line.size() <= kResultsFileMaxLine)
                lines->append(readResultsLine(line));
        }
        if (next == start) // nothing consumed: cannot happen, but never loop forever
            break;
        start = next;
    }
    return true;
}

} // namespace core
