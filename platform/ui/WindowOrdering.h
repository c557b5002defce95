#pragma once

#include "platform/ui/View.h"

namespace platform {

class Window;

// Windows ordered by the modes views are added with (View.h).
// Above: shows the window directly above the window with the number; the
// desktop keeps it there, as a window that belongs to the other (with 0 or
// an unknown number: in front of its level, belonging to none). Below:
// shows it behind the windows of its level. Out orders it out.
void orderWindow(Window& window, WindowOrderingMode mode, int relativeTo);
// The number of the window it was last ordered above and still belongs to (0: none).
int windowOrderedAbove(const Window& window);

} // namespace platform
