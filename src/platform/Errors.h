#pragma once
// The program's top-level error handling: a handler or timer tick that throws ends there,
// and the error's message is reported: in the standard error box when the program has a
// window (the box installs itself as the reporter), else as a line on standard error.
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace blinkora {

inline constexpr const char* kApplicationTitle = "Blinkora 2006";

// Reports msg once the running handler has returned to the event loop, as the top-level
// handling of an error does. Whether msg will be shown: a reporter may drop it (the box
// while another box is open or about to open).
bool ReportError(const QString& msg);

// Replaces the reporter; an empty one restores the default (a line on standard error).
using ErrorReporter = std::function<bool(const QString& msg)>;
void SetErrorReporter(ErrorReporter reporter);

// Text of the exception that is being handled, for the report.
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
