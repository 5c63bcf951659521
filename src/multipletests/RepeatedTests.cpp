// Repeated tests: the series start within Start Test, the series tick that presses Start for the
// next test, and the bookkeeping after each test. The series window shows it and ends silent runs.
#include "multipletests/MultipleTestsController.h"

#include "app/Globals.h"
#include "app/MainControls.h"
#include "app/Services.h"
#include "testrun/TestRun.h"
#include "testrun/TestRunController.h"
#include "widgets/TBCanvas.h"
#include "widgets/Timer.h"

#include <QDateTime>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>
#include <exception>

using namespace Globals;

namespace multipletests {

namespace {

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

Controller::Controller(MainControls& controls, TestRun::Controller& testRun)
    : w(controls)
    , testRun_(testRun)
{
    setObjectName(QStringLiteral("multipletests"));
}

Controller::~Controller()
{
    // The window reads the series: it does not outlive it.
    delete window_.data();
}

Window_MultipleTests* Controller::window()
{
    window_ = Window_MultipleTests::instance(*this);
    return window_;
}

void Controller::seriesStart()
{
    if (w.ScrollBar_mTestsQty->value() <= 0)
        return;
    widgets::Timer* timer = w.Timer_MultipleTests;
    if (!timer->isEnabled()) {
        TestNumber = 1;
        timer->setMode(widgets::Timer::ModeMultiple);
        timer->setPeriod(seriesPeriodMs(w.ScrollBar_mTestsDelay->value()));
        timer->setEnabled(true);
        w.TBCanvas1->push(1, false);
        Window_MultipleTests* window = this->window();
        if (gSilent)
            window->hide();
        else
            window->show();
    }
    TestTime = seriesClockSeconds() + timer->period() / 1000.0;
    Window_MultipleTests* window = this->window();
    if (gSilent)
        window->hide();
    window->Label2->setText(QString::fromLatin1(kTesting));
}

void Controller::seriesAfterTest()
{
    widgets::Timer* timer = w.Timer_MultipleTests;
    if (!TestRun::seriesRunning(w) || !timer->isEnabled())
        return;
    Window_MultipleTests* window = this->window();
    if (gSilent)
        window->hide();
    window->Label2->setText(QString());
    const QScrollBar* qty = w.ScrollBar_mTestsQty;
    if (qty->value() != qty->maximum() && TestNumber == qty->value())
        timer->setPeriod(kFinishingPeriodMs);
    const double now = seriesClockSeconds();
    if (now > TestTime) // overran its interval: the next test is due one period on, once
        TestTime = now + (timer->period() / 1000.0 - (now - TestTime));
}

void Controller::Timer_MultipleTests_Action()
{
    try {
        if (testRun_.testUnderWay())
            return; // this tick is lost; the next one looks again
        qint64 q = w.ScrollBar_mTestsQty->value();
        if (q == w.ScrollBar_mTestsQty->maximum())
            q = -1;
        ++TestNumber;
        if (q != -1 && q < TestNumber) {
            w.Timer_MultipleTests->setEnabled(false);
            TestNumber = 0;
            return;
        }
        testRun_.PushButton_Start_Action();
    } catch (const std::exception& e) {
        AddToDebugFile(QStringLiteral("Repeated tests: ") + QString::fromLocal8Bit(e.what()));
    }
}

double Controller::secondsToNextTest() const
{
    return TestTime - seriesClockSeconds();
}

void Controller::stop()
{
    w.Timer_MultipleTests->setEnabled(false);
    TestNumber = 0;
}

void Controller::ended()
{
    if (gSilent)
        TestRun::quit(0);
}

} // namespace multipletests
