/*
 * Adds the utility style to a window's mask and passes a panel's level and size limits on to the
 * window and its host widget.
 */
#include "platform/ui/Panel.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace platform {

Panel::Panel(const Rect& contentRect, unsigned styleMask) : Window(contentRect, styleMask | UtilityWindowMask)
{
}

void Panel::setFloatingPanel(bool flag)
{
    m_floating = flag;
    setLevel(flag ? FloatingWindowLevel : NormalWindowLevel);
}

void Panel::setMinSize(const Size& size)
{
    m_minSize = size;
    // Rounded up, so 100.2 becomes 101.
    host()->setMinimumSize(int(std::ceil(size.width)), int(std::ceil(size.height)));
}

void Panel::setMaxSize(const Size& size)
{
    m_maxSize = size;
    // Bounded by Qt's own limit before the cast to int.
    host()->setMaximumSize(int(std::min(size.width, double(QWIDGETSIZE_MAX))),
                           int(std::min(size.height, double(QWIDGETSIZE_MAX))));
}

} // namespace platform
