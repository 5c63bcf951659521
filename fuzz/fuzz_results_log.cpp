// The results log as the log page reads it from its file, and the cells it turns back into file
// fields when it saves.
#include "FuzzInput.h"
#include "core/ResultsLogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>

using namespace core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // In memory: on a disk, replacing the file each run would wait for the disk.
    static QTemporaryDir dir(QFileInfo::exists(QStringLiteral("/dev/shm"))
            ? QStringLiteral("/dev/shm/pelvane-fuzz-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/pelvane-fuzz-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("Kavox_Log.csv"));
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    ResultsLogContent content;
    QString error;
    int fortieth = 0;
    FUZZ_CHECK(readResultsLog(
        path, content, [&] { ++fortieth; }, &error));
    FUZZ_CHECK(fortieth <= 1);
    FUZZ_CHECK(content.sizeRead == qint64(size));
    for (const ResultsLogRecord& row : content.rows) {
        FUZZ_CHECK(row.cells().size() == resultsLogListHeadings().size());
        roundTripForFile(row.cell(kResultsLogRoundTripColumn));
        for (int column = 0; column < kResultsLogFieldCount; ++column)
            logCellNumber(row.cellBytes(column));
        // A row saved and read again is the same row.
        QByteArray saved;
        row.appendFileLine(saved);
        const std::optional<ResultsLogRecord> again = ResultsLogRecord::fromFileLine(saved);
        FUZZ_CHECK(again);
        QByteArray savedAgain;
        again->appendFileLine(savedAgain);
        // The round-trip time goes through milliseconds with two decimals: beyond 1e9 seconds either way
        // that loses digits a double cannot keep, so only its sane values must come back alike.
        const QList<QByteArray> a = saved.split('"'), b = savedAgain.split('"');
        FUZZ_CHECK(a.size() == b.size());
        const qsizetype roundTrip = 1 + 2 * kResultsLogRoundTripColumn;
        for (qsizetype i = 0; i < a.size(); ++i)
            FUZZ_CHECK(a[i] == b[i] || (i == roundTrip && std::abs(logCellNumber(a[i])) >= 1e9));
    }
    return 0;
}
