#include "platform/ui/Panel.h"

#include <QWidget>

namespace platform {

Panel::Panel(const Rect& contentRect, unsigned styleMask) : Window(contentRect, styleMask | UtilityWindowMask)
{
}

void Panel::setFloatingPanel(bool flag)
{
    m_floating = flag;
    const bool visible = host()->isVisible();
    host()->setWindowFlag(Qt::WindowStaysOnTopHint, flag);
    if (visible)
        host()->show();
}

} // namespace platform
