#pragma once
// The results routines of the shared module: the summary figures, the status line, the
// information-window rows and the results log.
#include "core/TestResults.h"

#include <QString>

namespace Globals {

// Recompute every writing-side (reading-side) result string and summary label from wPS and
// wTPP (rPS and rTPP) and the current unit, statistic and display mode. Nothing changes while
// no packet has been measured.
void DisplayWriteResults();
void DisplayReadResults();

// Shows the status text of the test on the status line.
void DisplayStatus(const QString& text);

// Adds text to the information window, one row per line: appended when row is -1, else
// inserted at that index. The list then scrolls the last row added to the top.
void AddDetails(const QString& text, qint64 row = -1);

// Empties the information window and writes its header rows (also to the debug log).
void AddDetailsHeader();

// Appends the current results to the results log: one row for the chosen statistic, or the
// average, fastest and slowest rows with "Log all three", each with the test's status. Nothing
// happens while the status is empty or no log file is set. A file that cannot be written is
// reported (a silent run only traces it) and the caller goes on; the return is false then, with
// the reason in `error`.
bool LogPacketResults(const QString& status, QString* error = nullptr);
// The results on view (arrays, result strings, round-trip time, location and date), no status.
core::TestResults resultsOnView();
// The same for a test's results value: its figures, status, round-trip time, location and date.
bool LogPacketResults(const core::TestResults& results, QString* error = nullptr);

} // namespace Globals
