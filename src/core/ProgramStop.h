#pragma once
// Whether the program is stopping, and why: the one record that every wait consults (the lock
// waits, the e-mail and update transfers, the helper waits, the wait between repeated tests).
// A stop signal's handler moves it on the moment the signal arrives, so a wait that does not serve
// the event loop sees the stop at once; the handler on the event loop then says what the stop does.
namespace core {

class ProgramStop {
public:
    // Only ever moves on, in this order.
    enum class State : int {
        Running, // nothing asks the program to end
        Closing, // the program ends by itself (its window closes, or a silent run ends)
        Signalled, // a stop signal arrived; the event loop has not handled it yet
        StopDuringTest, // the signal cancels the running test; the program ends with it
        Stopping, // the signal ends the program
    };

    // Safe from any thread and from a signal handler.
    static State state() noexcept;
    // Moves on to `to` unless the program is further along already. Safe from a signal handler.
    static void advance(State to) noexcept;
    // A stop signal arrived (called by its handler): the first one's number is kept.
    static void signalArrived(int signum) noexcept;
    // The first stop signal's number; 0 when none came.
    static int signalNumber() noexcept;

    // The program is ending: nothing new starts, and a wait on another program lasts at most
    // endingWaitMs more.
    static bool ending() noexcept { return state() != State::Running; }
    // A stop signal came: work under way for others (transfers, e-mails) is given up.
    static bool signalled() noexcept { return state() >= State::Signalled; }

    // How long a wait for another program (a file's lock) still lasts once the program is ending:
    // long enough for a save of another instance to finish, short enough for a stop to stay prompt.
    static inline int endingWaitMs = 3000;

    // Back to Running, for tests that run the program's parts more than once.
    static void reset() noexcept;
};

} // namespace core
