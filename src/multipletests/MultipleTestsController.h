#pragma once
// Repeated tests: a series of tests at the chosen interval, a chosen number of times or until
// stopped. The series timer (Timer_MultipleTests) presses Start for each test; the test run tells
// the series when a test starts and when it has ended; the series window shows it and ends silent
// runs.
#include "windows/Window_MultipleTests.h"

#include <QObject>
#include <QPointer>

struct MainControls;

namespace TestRun {
class Controller;
}

namespace multipletests {

// Period in milliseconds of a series for a delay slider position (1..59 s, 1..59 min, 1..24 h).
int seriesPeriodMs(int delayPosition);
// Seconds on the date clock, as TestTime holds them.
double seriesClockSeconds();

class Controller : public QObject, public Window_MultipleTests::Series {
    Q_OBJECT
public:
    Controller(MainControls& controls, TestRun::Controller& testRun);
    ~Controller() override;

    // The series timer's tick: starts the next test when it is due and none is under way.
    void Timer_MultipleTests_Action();

    // At Start, with a count above 0: starts a new series or notes the next test of the running one.
    void seriesStart();
    // After every test while the series runs.
    void seriesAfterTest();

    // The series window (opened if it is not open).
    Window_MultipleTests* window();

    qint64 TestNumber = 0; // the test under way or last done; 0: no series
    double TestTime = 0.0; // when the next test is due, in seriesClockSeconds()

    // What the series window shows and does.
    qint64 testNumber() const override { return TestNumber; }
    double secondsToNextTest() const override;
    void stop() override;
    void ended() override;

private:
    MainControls& w;
    TestRun::Controller& testRun_;
    QPointer<Window_MultipleTests> window_;
};

} // namespace multipletests
