#pragma once
// The dialogue with Kavo_Helper1 once Start has passed its checks.
#include "testrun/TestRun.h"

#include <QByteArray>
#include <QString>

class Window_Main;

namespace TestRun {

// Listens on the four channels, starts the helper and waits for it; parameters is the whole
// "110"/"115" message to send when the helper greets.
void beginSession(Window_Main& w, bool serverTest, const QByteArray& parameters);

// The end of a test ("200", or a helper that failed): idle display, report, follow-up, "210".
void completeTest(Window_Main& w);

// Ends the current test as failed with a status text (helper missing, silent or gone): the helper
// is stopped and the test file it may have left is removed. A cancelled test keeps its cancel
// status, or shows cancelStatus when one is given.
void failTest(Window_Main& w, const QString& status, const QString& cancelStatus = QString());

// Gives the helper milliseconds to end its test for the reason given; a cancel's deadline is
// not replaced by a later reason.
void watchHelper(Session::Watch why, int milliseconds = helperStopMs);

// The cancel of the running test, as the Cancel button does it.
void cancelRunningTest(Window_Main& w);

// The display of a test that is not running (also used by a cancel).
void showIdleState(Window_Main& w);
QString missingHelperMessage(const QString& path);

} // namespace TestRun
