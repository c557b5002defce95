#pragma once

namespace platform {
class Timer;
}

// Receives a reminder's timer when it fires; the timer carries the user
// information given when it was registered. The application's alarm
// controller is one.
class ReminderTimerDelegate {
public:
    virtual ~ReminderTimerDelegate() = default;
    virtual void timerFired(platform::Timer& timer) = 0;
};
