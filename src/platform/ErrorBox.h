#pragma once
// The application's top-level error handling: a handler or timer tick that throws ends
// there, and the error's message is shown in the standard error box. While one box is
// open, further errors are not stacked on top of it (a failing timer would otherwise
// open a box per tick from inside the box's own event loop).
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class QWidget;

namespace blinkora {

inline constexpr const char* kApplicationTitle = "Blinkora 2006";

// Shows msg in the standard error box, unless an error box is already open.
void ShowErrorBox(const QString& msg);
bool ErrorBoxOpen();
// Shows msg in the error box once the running handler has returned to the event loop,
// as the top-level handling of an error does; nothing while a box is open or about to
// open. A timer thus goes on ticking while the box of its own failed tick is shown.
// Whether msg will be shown: false when it was dropped for a box open or pending.
bool ReportError(const QString& msg);

// Text of the exception that is being handled, for the box.
QString CurrentExceptionText();

// Runs f; an exception it throws ends f and is reported (ReportError), no further.
template <class F>
void Guarded(F&& f)
{
    try {
        std::forward<F>(f)();
    } catch (...) {
        ReportError(CurrentExceptionText());
    }
}

// Calls f under Guarded with the arguments it takes: all of them, or none.
template <class F, class... A>
void CallGuarded(F& f, A&&... args)
{
    Guarded([&] {
        if constexpr (std::is_invocable_v<F&, A...>)
            f(std::forward<A>(args)...);
        else
            f();
    });
}

// Wraps f so that every call runs Guarded, for connecting to signals; arguments of the
// signal that f does not take are dropped.
template <class F>
auto guard(F f)
{
    return [f = std::move(f)](auto&&... args) mutable -> void {
        CallGuarded(f, std::forward<decltype(args)>(args)...);
    };
}

}  // namespace blinkora
