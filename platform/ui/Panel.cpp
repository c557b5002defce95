#include "platform/ui/Panel.h"

namespace platform {

Panel::Panel(const Rect& contentRect, unsigned styleMask) : Window(contentRect, styleMask | UtilityWindowMask)
{
}

void Panel::setFloatingPanel(bool flag)
{
    m_floating = flag;
    setLevel(flag ? FloatingWindowLevel : NormalWindowLevel);
}

} // namespace platform
