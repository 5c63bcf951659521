#pragma once
// Results log lines as the log tests write them.
#include "core/QuotedFieldLine.h"
#include "core/ResultsLog.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace logrecords {

inline QByteArray line(const QStringList& fields)
{
    return core::quotedFieldLine(fields).toUtf8() + "\n";
}

// A whole record of the given computer, every other field a placeholder.
inline QStringList record(const QString& computer)
{
    QStringList f;
    for (int i = 0; i < core::kResultsLogFieldCount; ++i)
        f << QStringLiteral("f%1").arg(i);
    f[1] = computer;
    f[11] = QStringLiteral("0.001");
    return f;
}

} // namespace logrecords
