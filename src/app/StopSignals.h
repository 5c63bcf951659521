#pragma once
// SIGTERM and SIGINT, turned into a call on the event loop: the handler may then do anything a
// slot may (a signal handler itself may only write to a pipe).
#include <functional>

class QObject;

namespace app {

// Installs the handlers once; handler(signal number) runs on the event loop of context's thread.
// False when the pipe or the handlers could not be set up (the signals then keep their default).
bool installStopSignals(QObject* context, std::function<void(int)> handler);

} // namespace app
