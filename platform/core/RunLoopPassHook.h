#pragma once

#include <functional>
#include <memory>

namespace platform {

// Runs a callback once per pass of the calling thread's event loop (each
// time the loop wakes to handle what has come), for as long as the hook
// lives. An exception the callback throws
// is caught and logged.
class RunLoopPassHook {
public:
    explicit RunLoopPassHook(std::function<void()> callback);
    ~RunLoopPassHook();
    RunLoopPassHook(const RunLoopPassHook&) = delete;
    RunLoopPassHook& operator=(const RunLoopPassHook&) = delete;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
