#pragma once
// Whether the program has been asked to stop (SIGTERM or SIGINT). The signal handler sets it the
// moment the signal arrives, so a wait that does not serve the event loop (a sleep, a lock wait, a
// transfer on a worker thread) can see it and end; the handler on the event loop does the rest.
namespace core {

// Safe to call from a signal handler; there is no way back.
void requestStop() noexcept;
// Safe to call from any thread.
bool stopRequested() noexcept;

} // namespace core
