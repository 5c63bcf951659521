#pragma once
// The per-packet details table and the chart data derived from the per-packet arrays, the
// numbers its cells sort by, and the bold markup of the info window's rows.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace core {

struct DetailInput {
    const QList<quint64>& wPS;
    const QList<double>& wTPP;
    const QList<quint64>& rPS;
    const QList<double>& rTPP;
    bool testWrite = false;
    bool testRead = false;
    int unit = 1; // SpeedUnit index; outside 0..5 no speed is computed
    QString unitLabel;
    bool binary = false;
};

struct DetailRows {
    QList<QStringList> table; // "#", "Length", "Write Speed", "Read Speed", "Write Time", "Read Time"
    QList<QStringList> chart; // packet number, write speed, read speed (plain number text)
};

// One row per packet, 1 to the upper bound of the written (else the read) arrays, and one
// more chart row for a single packet. A packet without a measured time (0, negative or
// missing) gets no speed: an empty cell in the table and no point in the chart.
DetailRows detailRows(const DetailInput& in);

// The headings of the details table.
QStringList detailHeadings();

// The number a details cell was written from: group separators skipped, what follows the
// number ignored, 0 for an empty cell.
double detailCellNumber(const QString& cell);

// A row's text split at its bold markers: "<B>" and "</B>" both switch the style, the row
// starts plain, so segments 0, 2, 4 … are plain and 1, 3, 5 … bold.
QStringList boldSegments(const QString& row);

// The text without its bold markers.
QString withoutBoldMarkers(QString text);

} // namespace core
