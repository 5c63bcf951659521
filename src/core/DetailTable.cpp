/*
 * Turns the per-packet size and time arrays into text rows. detailRows walks the packets and fills
 * the table rows and the chart rows together, using bytesPerSecondFactor to convert each speed
 * into the chosen unit and formatPicture to lay out the text. Index 0 of each array is never
 * shown: rows run from 1 to the last index. detailCellNumber reads a formatted cell back as a
 * number for sorting. boldSegments and withoutBoldMarkers handle the <B> markup of the info rows.
 */
#include "core/DetailTable.h"

#include "core/NumberText.h"
#include "core/SpeedUnit.h"

#include <cmath>
#include <optional>

namespace core {

namespace {

QString picture(double value, const char* pattern)
{
    return QString::fromStdString(formatPicture(value, pattern));
}

// Enough digits that the chart reads back the same number.
QString plainNumber(double value)
{
    return QString::number(value, 'g', 17);
}

// Bytes per second times the factor; nothing without a usable time or unit.
std::optional<double> packetSpeed(
    const QList<quint64>& sizes, const QList<double>& times, qsizetype k, std::optional<double> factor)
{
    if (!factor || k >= sizes.size() || k >= times.size())
        return std::nullopt;
    const double t = times[k];
    if (!(t > 0) || !std::isfinite(t))
        return std::nullopt;
    // Dividing the time by the factor gives the time in the unit's base. For example, 1000 bytes
    // in 0.5 with factor 8 give 1000 / (0.5 / 8) = 16000. An infinite or NaN result gives no
    // speed.
    const double speed = double(sizes[k]) / (t / *factor);
    if (!std::isfinite(speed))
        return std::nullopt;
    return speed;
}

QString sizeText(const QList<quint64>& sizes, qsizetype k)
{
    return picture(k < sizes.size() ? double(sizes[k]) : 0.0, "###,###,###");
}

QString timeText(const QList<double>& times, qsizetype k)
{
    return picture(k < times.size() ? times[k] : 0.0, "0.0000");
}

} // namespace

QStringList detailHeadings()
{
    return { QStringLiteral("#"), QStringLiteral("Length"), QStringLiteral("Write Speed"),
        QStringLiteral("Read Speed"), QStringLiteral("Write Time"), QStringLiteral("Read Time") };
}

DetailRows detailRows(const DetailInput& in)
{
    DetailRows out;
    if (!in.testWrite && !in.testRead)
        return out;
    // The written arrays give the count when writing was tested, else the read arrays do. A size
    // of 4 gives packets 1 to 3, and fewer than two entries give no rows at all.
    const qsizetype n = (in.testWrite ? in.wPS.size() : in.rPS.size()) - 1;
    if (n < 1)
        return out;
    out.table.reserve(n);
    out.chart.reserve(n + 1);
    const std::optional<double> factor = bytesPerSecondFactor(in.unit, in.binary);
    const QString suffix = QLatin1Char(' ') + in.unitLabel;

    // Carried from packet to packet; each packet overwrites those of its tested directions
    // (without a unit nothing is computed and they keep their start values).
    QString writeText, readText;
    QString writeNumber = QStringLiteral("0"), readNumber = QStringLiteral("0");
    for (qsizetype k = 1; k <= n; ++k) {
        if (factor && in.testWrite) {
            const auto s = packetSpeed(in.wPS, in.wTPP, k, factor);
            writeText = s ? picture(*s, "###,###,###.00") + suffix : QString();
            // A packet without a speed empties the carried text rather than keeping it, so it does
            // not repeat the previous packet's value in the table or the chart.
            writeNumber = s ? plainNumber(*s) : QString();
        }
        if (factor && in.testRead) {
            const auto s = packetSpeed(in.rPS, in.rTPP, k, factor);
            readText = s ? picture(*s, "###,###,###.00") + suffix : QString();
            readNumber = s ? plainNumber(*s) : QString();
        }
        const QString number = picture(double(k), "00");
        if (in.testWrite && in.testRead) {
            out.table.append({ number, sizeText(in.wPS, k), writeText, readText, timeText(in.wTPP, k),
                timeText(in.rTPP, k) });
            out.chart.append({ number, writeNumber, readNumber });
        } else if (in.testWrite) {
            out.table.append(
                { number, sizeText(in.wPS, k), writeText, QString(), timeText(in.wTPP, k), QString() });
            out.chart.append({ number, writeNumber, QString() });
        } else {
            out.table.append(
                { number, sizeText(in.rPS, k), QString(), readText, QString(), timeText(in.rTPP, k) });
            out.chart.append({ number, QString(), readNumber });
        }
        // A single packet still draws a line: the chart gets its point twice, the untested
        // direction as 0.
        if (n == 1)
            out.chart.append({ number, writeNumber, readNumber });
    }
    return out;
}

double detailCellNumber(const QString& cell)
{
    QString t = cell;
    // Separators are removed first, so "1,234.50 Mbps" becomes "1234.50 Mbps" before its leading
    // number is read.
    t.remove(QLatin1Char(','));
    return leadingNumber(t.toStdString());
}

QStringList boldSegments(const QString& row)
{
    QString t = row;
    // Turning each closing marker into an opening one makes both act as toggles, so one split
    // alternates plain and bold: "a<B>b</B>c" gives "a", "b", "c". KeepEmptyParts gives a row that
    // starts with <B> an empty first segment, which keeps bold at the odd positions.
    t.replace(QStringLiteral("</B>"), QStringLiteral("<B>"), Qt::CaseInsensitive);
    return t.split(QStringLiteral("<B>"), Qt::KeepEmptyParts, Qt::CaseInsensitive);
}

QString withoutBoldMarkers(QString text)
{
    text.remove(QStringLiteral("<B>"), Qt::CaseInsensitive);
    text.remove(QStringLiteral("</B>"), Qt::CaseInsensitive);
    return text;
}

} // namespace core
