#pragma once
// The steps that the end of a test runs after the display is idle again: the info window's report
// rows, the results follow-up, and the repeated-test series around every test.
#include <QString>

class Window_Main;

namespace TestRun {

// The test's block of rows in the info window.
void addReportRows(Window_Main& w);

// Which automatic e-mail the finished test asks for under the e-mail settings.
enum class ResultsEmail { None, Results, Alert };
ResultsEmail resultsEmail(Window_Main& w);

// Printer chart, the default results view, the results log and the automatic e-mail.
void followUpResults(Window_Main& w);

// Period in milliseconds of a series for a delay slider position (1..59 s, 1..59 min, 1..24 h).
int seriesPeriodMs(int delayPosition);
// Seconds on the date clock, as TestTime holds them.
double seriesClockSeconds();
// True while the latest test, or its helper's closing, is still under way.
bool testUnderWay(Window_Main& w);

// At Start, with a count above 0: starts a new series or notes the next test of the running one.
void seriesStart(Window_Main& w);
// After every test while the series runs.
void seriesAfterTest(Window_Main& w);

} // namespace TestRun
