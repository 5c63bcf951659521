/*
 * Keeps the stop state and the first stop signal's number in two process-wide lock-free atomics.
 * Signal handlers, threads and the event loop all read and advance this one record; advance never
 * moves it backwards, and reset is the only way back to Running.
 */
#include "core/ProgramStop.h"

#include <atomic>

namespace core {

namespace {
// Lock-free, so that a signal handler may change them.
std::atomic<int> g_state { int(ProgramStop::State::Running) };
std::atomic<int> g_signal { 0 };
static_assert(std::atomic<int>::is_always_lock_free);
} // namespace

ProgramStop::State ProgramStop::state() noexcept
{
    return State(g_state.load());
}

void ProgramStop::advance(State to) noexcept
{
    int now = g_state.load();
    // A failed compare_exchange_weak reloads now, so the loop retries until to is stored or
    // another caller is already as far or further: Stopping is never lowered by a later
    // advance(Closing).
    while (now < int(to) && !g_state.compare_exchange_weak(now, int(to))) { }
}

void ProgramStop::signalArrived(int signum) noexcept
{
    int none = 0;
    // The exchange succeeds only while no number is stored yet, so later signals keep the first
    // signal's number.
    g_signal.compare_exchange_strong(none, signum);
    advance(State::Signalled);
}

int ProgramStop::signalNumber() noexcept
{
    return g_signal.load();
}

void ProgramStop::reset() noexcept
{
    g_state.store(int(State::Running));
    g_signal.store(0);
}

} // namespace core
