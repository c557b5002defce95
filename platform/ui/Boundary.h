#pragma once

#include <QString>
#include <functional>

namespace platform {

// Runs f, and when it throws, logs the exception (one line naming where)
// instead of letting it reach Qt. Every Qt entry point of the interface
// layer (painting, input, timers, queued calls) runs through here. Answers
// whether f ran to its end.
bool catchAtBoundary(const QString& where, const std::function<void()>& f);

} // namespace platform
