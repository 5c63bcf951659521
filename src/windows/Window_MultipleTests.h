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
    // The one window: the open one, or a new one (shown, except in a silent run).
    static Window_MultipleTests* instance();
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
    explicit Window_MultipleTests(QWidget* parent);
};
