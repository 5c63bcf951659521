/*
 * Wraps a precise QTimer so that every setter funnels through restart, which stops the countdown
 * and starts it anew only while enabled and not off; a single-mode timer turns its mode off before
 * emitting action.
 */
#include "widgets/Timer.h"

namespace widgets {

Timer::Timer(QObject* parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::fire);
}

void Timer::setMode(int mode)
{
    m_mode = (mode == ModeSingle || mode == ModeMultiple) ? mode : ModeOff;
    restart();
}

void Timer::setPeriod(int milliseconds)
{
    // Zero or a negative period becomes 1 millisecond.
    m_period = qMax(1, milliseconds);
    restart();
}

void Timer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    restart();
}

void Timer::reset()
{
    restart();
}

void Timer::restart()
{
    m_timer.stop();
    if (m_enabled && m_mode != ModeOff) {
        m_timer.setSingleShot(m_mode == ModeSingle);
        m_timer.start(m_period);
    }
}

void Timer::fire()
{
    if (m_mode == ModeSingle)
        m_mode = ModeOff; // a single-shot timer is off once it has fired
    emit action();
}

} // namespace widgets
