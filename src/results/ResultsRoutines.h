#pragma once
// The results routines of the shared module: the information-window rows and the results log.
#include "core/TestResults.h"

#include <QString>

namespace Globals {

// Adds text to the information window, one row per line: appended when row is -1, else
// inserted at that index. The list then scrolls the last row added to the top.
void AddDetails(const QString& text, qint64 row = -1);

// Empties the information window and writes its header rows (also to the debug log).
void AddDetailsHeader();

// Appends a test's results to the results log: one row for the chosen statistic, or the average,
// fastest and slowest rows with "Log all three", each with the results' status, round-trip time,
// location and date. Nothing happens while the status is empty or no log file is set. A file that
// cannot be written is reported (a silent run only traces it) and the caller goes on; the return
// is false then, with the reason in `error`.
bool LogPacketResults(const core::TestResults& results, QString* error = nullptr);

} // namespace Globals
