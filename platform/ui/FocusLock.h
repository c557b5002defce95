#pragma once

#include "platform/ui/GraphicsContext.h"

#include <QPainter>
#include <QRect>
#include <memory>

namespace platform {

class View;
class Window;

// Drawing on a view outside the display cycle: while the lock lives, the
// current graphics context draws straight into the window's back buffer in
// the view's coordinates, clipped to its visible part; the drawn part is
// shown when the lock goes. Made by View::lockFocusIfCanDraw.
class FocusLock {
public:
    explicit FocusLock(View& view);
    ~FocusLock();
    FocusLock(const FocusLock&) = delete;
    FocusLock& operator=(const FocusLock&) = delete;

private:
    Window* m_window;
    QRect m_pixels;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<GraphicsContext> m_context;
};

} // namespace platform
