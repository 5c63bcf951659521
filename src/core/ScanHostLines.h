#pragma once
// The lines the scan helpers print, "address=name=MAC" each, as the scan page reads them.
#include <QList>
#include <QString>

namespace core {

struct ScanHostLine {
    QString address;
    QString name;
    QString mac; // empty when the host's hardware address is not known
};

// The lines of the helpers' output that name a host; lines without a name are left out. Missing
// fields are empty; anything after a third "=" is ignored.
QList<ScanHostLine> readScanHostLines(const QString& output);

} // namespace core
