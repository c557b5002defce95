#pragma once

#include <functional>

namespace platform {

// The termination signals of the process (SIGTERM, SIGINT) as calls on the
// main thread's event loop, so that a program ends through its own quit
// path (settings saved, services stopped) rather than in the middle of its
// work.
namespace UnixSignals {

// From now on each SIGTERM or SIGINT calls handler with the signal's number
// on the main thread; an empty handler gives the signals their default
// action again. Call on the main thread, with the application object made.
void setTerminationHandler(std::function<void(int signal)> handler);

} // namespace UnixSignals
} // namespace platform
