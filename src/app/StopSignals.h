#pragma once
// SIGTERM, SIGINT and SIGHUP (the terminal a run was started from closed), turned into a call on
// the event loop: the handler may then do anything a slot may (a signal handler itself may only
// write to a pipe and set a flag).
#include <functional>

class QObject;

namespace app {

// Catches the signals from now on (called first thing, so that one arriving while the program
// starts does not end it unexplained): each moves core::ProgramStop on at once, for waits that
// do not serve the event loop, and is kept for deliverStopSignals. A signal that was ignored when
// the program started stays ignored. False when the pipe or the handlers could not be set up (the
// signals then keep their default).
bool catchStopSignals();

// From now on handler(signal number) runs on the event loop of context's thread for every signal
// caught, also for one caught before this call.
void deliverStopSignals(QObject* context, std::function<void(int)> handler);

} // namespace app
