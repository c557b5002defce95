#pragma once

#include <functional>

namespace platform {

// The short sound of a refused action (a key nobody takes, an edit that may
// not be made). All of daybrook beeps through here, so that tests can count
// the beeps.
void beep();

using BeepSink = std::function<void()>;

// Replaces the sink (default: the desktop's beep); answers the previous one.
// An empty sink restores the default. Main thread only.
BeepSink setBeepSink(BeepSink sink);

// Counts every beep while it lives (for tests); nothing is heard.
class BeepCapture {
public:
    BeepCapture();
    ~BeepCapture();
    BeepCapture(const BeepCapture&) = delete;
    BeepCapture& operator=(const BeepCapture&) = delete;

    int count() const { return m_count; }
    void reset() { m_count = 0; }

private:
    int m_count = 0;
    BeepSink m_previous;
};

} // namespace platform
