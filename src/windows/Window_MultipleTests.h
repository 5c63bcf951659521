#pragma once
// The small window of a repeated-test series: which test of how many, the countdown to the next
// one, "Finished." at the end of a counted series, and "Stop Tests". In a silent run it stays hidden
// and ends the program once the series is over.
#include <QWidget>

class QLabel;
namespace widgets {
class BevelButton;
class Timer;
} // namespace widgets

class Window_MultipleTests : public QWidget {
    Q_OBJECT
public:
    // The series the window shows, and what its stop button and its end do to it.
    class Series {
    public:
        virtual qint64 testNumber() const = 0; // the test under way or last done, from 1
        virtual double secondsToNextTest() const = 0;
        virtual void stop() = 0; // "Stop Tests"
        virtual void ended() = 0; // the series timer is off: the window closes

    protected:
        ~Series() = default;
    };

    // The one window: the open one, or a new one for the series (shown, except in a silent run).
    static Window_MultipleTests* instance(Series& series);
    // The open window, or null.
    static Window_MultipleTests* existing();

    QLabel* Label1 = nullptr;
    widgets::Timer* Timer1 = nullptr;
    QLabel* Label2 = nullptr;
    widgets::BevelButton* BevelButton1 = nullptr;

    void Timer1_Action();
    void BevelButton1_Action();
    void Event_Open();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Window_MultipleTests(QWidget* parent, Series& series);

    Series& series_;
};
