#pragma once

#include <functional>

namespace platform {

// Hands work to the main thread: it runs there when the event loop next
// runs, after everything handed over earlier from the same thread (queued
// calls keep their order). Without an application object it runs at once.
// An exception it throws is caught and logged; it never crosses the loop.
// The work must own or weakly hold what it uses: nothing guarantees that a
// raw pointer it captured is still alive when it runs.
void performOnMainThread(std::function<void()> work);

// Whether the caller runs on the main thread (the application object's
// thread; true without one).
bool isMainThread();

} // namespace platform
