/*
 * Gives calendar windows the style mask that DyMetalicStyleWindow works out, and tells the
 * window's owner of a close before the platform carries it out.
 */
#include "daybrook/window/DyCalendarWindow.h"

#include "daybrook/views/DyMetalicStyleWindow.h"
#include "platform/ui/WindowDelegate.h"

unsigned DyCalendarWindow::defaultStyleMask(unsigned mask, const platform::UserDefaults& defaults)
{
    return DyMetalicStyleWindow::defaultStyleMask(mask, defaults);
}

unsigned DyCalendarWindow::defaultStyleMask(unsigned mask)
{
    return DyMetalicStyleWindow::defaultStyleMask(mask);
}

DyCalendarWindow::DyCalendarWindow(const platform::Rect& contentRect, unsigned styleMask)
    : platform::Window(contentRect, defaultStyleMask(styleMask))
{
}

void DyCalendarWindow::close()
{
    // A window already closed stops here, so its owner isn't told again.
    if (isClosed())
        return;
    // The owner may let go of the window while it hears of the close.
    const platform::ObjectRef keep = weak_from_this().lock();
    // A delegate that is no DyCalendarWindowOwner is skipped; the window still closes.
    if (auto* owner = dynamic_cast<DyCalendarWindowOwner*>(delegate()))
        owner->willCloseWindow();
    platform::Window::close();
}
