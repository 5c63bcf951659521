// Repeated tests: the series start within Start Test, the series tick that presses Start for the
// next test, and the bookkeeping after each test. The series window shows it and ends silent runs.
#include "testrun/TestEndSteps.h"

#include "app/Globals.h"
#include "mainwindow/Window_Main.h"
#include "testrun/HelperChannel.h"
#include "testrun/TestRun.h"
#include "widgets/TBCanvas.h"
#include "widgets/Timer.h"
#include "windows/Window_MultipleTests.h"

#include <QDateTime>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>

#include <algorithm>
#include <exception>

using namespace Globals;

namespace TestRun {

namespace {

// The end-of-test steps are plugged in here: this file is always linked, since the window's
// series timer calls its tick.
[[maybe_unused]] const bool stepsRegistered = [] {
    reportRows = &addReportRows;
    followUp = &followUpResults;
    seriesStartStep = &seriesStart;
    seriesStep = &seriesAfterTest;
    return true;
}();

const char* const kTesting = "Testing in progress...";
constexpr int kFinishingPeriodMs = 2500; // also tells the series window that the series is finishing

} // namespace

int seriesPeriodMs(int delayPosition)
{
    const int v = std::clamp(delayPosition, 1, 142);
    if (v < 60)
        return v * 1000;
    if (v - 59 < 60)
        return (v - 59) * 60000;
    return (v - 118) * 3600000;
}

double seriesClockSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

bool testUnderWay(Window_Main& w)
{
    HelperChannel* command = w.Kavo_Helper_CommandChannel1;
    if (!command || command->handle() < 1)
        return false;
    // A channel still listening after its helper was given up (never started or never connected)
    // holds nothing up.
    const Session& s = Session::current();
    return s.running || (s.helper && s.helper->state() != QProcess::NotRunning);
}

void seriesStart(Window_Main& w)
{
    if (w.ScrollBar_mTestsQty->value() <= 0)
        return;
    widgets::Timer* timer = w.Timer_MultipleTests;
    if (!timer->isEnabled()) {
        w.TestNumber = 1;
        timer->setMode(widgets::Timer::ModeMultiple);
        timer->setPeriod(seriesPeriodMs(w.ScrollBar_mTestsDelay->value()));
        timer->setEnabled(true);
        w.TBCanvas1->push(1, false);
        Window_MultipleTests* window = Window_MultipleTests::instance();
        if (gSilent)
            window->hide();
        else
            window->show();
    }
    w.TestTime = seriesClockSeconds() + timer->period() / 1000.0;
    Window_MultipleTests* window = Window_MultipleTests::instance();
    if (gSilent)
        window->hide();
    window->Label2->setText(QString::fromLatin1(kTesting));
}

void seriesAfterTest(Window_Main& w)
{
    widgets::Timer* timer = w.Timer_MultipleTests;
    if (!timer->isEnabled())
        return;
    Window_MultipleTests* window = Window_MultipleTests::instance();
    if (gSilent)
        window->hide();
    window->Label2->setText(QString());
    const QScrollBar* qty = w.ScrollBar_mTestsQty;
    if (qty->value() != qty->maximum() && w.TestNumber == qty->value())
        timer->setPeriod(kFinishingPeriodMs);
    const double now = seriesClockSeconds();
    if (now > w.TestTime) // overran its interval: the next test is due one period on, once
        w.TestTime = now + (timer->period() / 1000.0 - (now - w.TestTime));
}

} // namespace TestRun

void Window_Main::Timer_MultipleTests_Action()
{
    try {
        if (TestRun::testUnderWay(*this))
            return; // this tick is lost; the next one looks again
        qint64 q = ScrollBar_mTestsQty->value();
        if (q == ScrollBar_mTestsQty->maximum())
            q = -1;
        ++TestNumber;
        if (q != -1 && q < TestNumber) {
            Timer_MultipleTests->setEnabled(false);
            TestNumber = 0;
            return;
        }
        PushButton_Start_Action();
    } catch (const std::exception& e) {
        AddToDebugFile(QStringLiteral("Repeated tests: ") + QString::fromLocal8Bit(e.what()));
    }
}
