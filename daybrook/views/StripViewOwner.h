#pragma once

namespace platform {
class View;
}

// A day cell that pins a strip of day-long items over the top of its time
// grid: the grid leaves the strip's height free at the top of what it
// shows, and redraws the strip when it scrolls.
class StripViewOwner {
public:
    virtual ~StripViewOwner() = default;
    virtual platform::View* stripView() const = 0;
};
