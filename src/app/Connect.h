#pragma once
// The one way handlers are connected: no exception crosses into Qt's event loop. A handler that
// fails is reported (a warning and a debug-log line naming it) and the program goes on.
//
//   app::connectHandler(w.PushButton_Start, &QPushButton::clicked, testRun, "PushButton_Start_Action",
//       &TestRun::Controller::PushButton_Start_Action);
//   app::connectHandler(channel, &HelperChannel::dataAvailable, this, "command channel", [this] { ... });
//
// The handler takes all of the signal's arguments or none; a member function is called on the
// receiver, which is also the connection's context (the connection ends with it).
#include <QObject>

#include <exception>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace app {

// Reports a handler that failed; never throws.
void reportHandlerFailure(const char* handler, const char* what) noexcept;

// Runs f; a failure is reported under the handler's name instead of leaving the call.
template <typename F> void guarded(const char* handler, F&& f) noexcept
{
    try {
        std::forward<F>(f)();
    } catch (const std::bad_alloc&) {
        // Named plainly: what() says nothing a user could act on. The handler's memory is freed by
        // now, so the report itself finds room.
        reportHandlerFailure(handler, "not enough memory");
    } catch (const std::exception& e) {
        reportHandlerFailure(handler, e.what());
    } catch (...) {
        reportHandlerFailure(handler, "unknown failure");
    }
}

// Runs f and returns what it returns; a failure is reported and gives `fallback`.
template <typename R, typename F> R guardedValue(const char* handler, R fallback, F&& f) noexcept
{
    R result = fallback;
    guarded(handler, [&] { result = std::forward<F>(f)(); });
    return result;
}

namespace detail {
template <typename Receiver, typename Handler, typename... Args>
void callHandler(Receiver* receiver, Handler& handler, Args&&... args)
{
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        if constexpr (std::is_invocable_v<Handler&, Receiver*, Args...>)
            std::invoke(handler, receiver, std::forward<Args>(args)...);
        else
            std::invoke(handler, receiver);
    } else {
        if constexpr (std::is_invocable_v<Handler&, Args...>)
            std::invoke(handler, std::forward<Args>(args)...);
        else
            std::invoke(handler);
    }
}
} // namespace detail

// Connects the sender's signal to the handler, guarded, in the receiver's context.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connectHandler(
    const Sender* sender, Signal signal, Receiver* receiver, const char* name, Handler handler)
{
    return QObject::connect(
        sender, signal, receiver, [receiver, name, handler = std::move(handler)](auto&&... args) mutable {
            guarded(
                name, [&] { detail::callHandler(receiver, handler, std::forward<decltype(args)>(args)...); });
        });
}

// The same for a radio button's Action: raised when the button becomes the chosen one of its group.
template <typename Button, typename Receiver, typename Handler>
QMetaObject::Connection connectChosen(
    const Button* button, Receiver* receiver, const char* name, Handler handler)
{
    return QObject::connect(
        button, &Button::toggled, receiver, [receiver, name, handler = std::move(handler)](bool on) mutable {
            if (on)
                guarded(name, [&] { detail::callHandler(receiver, handler); });
        });
}

} // namespace app
