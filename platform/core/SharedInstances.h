#pragma once

#include <functional>

namespace platform {

// The process-wide instances (installed services, shared controllers and
// panels, scheduled timers) that hold windows, timers and other Qt objects
// for the whole run. Each registers how it is released when it is first
// made; the application releases them all in one ordered end, once its loop
// has returned and while its application object still lives, so that none
// is left to a static destructor after that object is gone. Main thread only.
namespace SharedInstances {

void releaseAtEnd(std::function<void()> release);

// Runs the registered releases, the latest first, each once; what a release
// registers meanwhile is released too.
void releaseAll();

} // namespace SharedInstances

} // namespace platform
