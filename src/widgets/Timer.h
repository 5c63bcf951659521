#pragma once
// A timer with the modes of the window's layout: off (never fires), single (fires once, then turns
// itself off) or multiple (fires every period while enabled). action() is the timer's Action.
#include <QObject>
#include <QTimer>

namespace widgets {

class Timer : public QObject {
    Q_OBJECT
public:
    enum Mode { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

    explicit Timer(QObject* parent = nullptr);

    int mode() const { return m_mode; }
    // Setting the mode (or the period, or enabling) restarts the countdown of a running timer.
    void setMode(int mode);
    int period() const { return m_period; }
    void setPeriod(int milliseconds);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // True while the timer will fire: enabled and mode not off.
    bool isRunning() const { return m_timer.isActive(); }
    // Starts the current period anew.
    void reset();

signals:
    void action();

private:
    void restart();
    void fire();

    QTimer m_timer;
    int m_mode = ModeOff;
    int m_period = 1000;
    bool m_enabled = true;
};

} // namespace widgets
