/*
 * Works out a window's style bits from the requested mask, a platform version and the user's
 * setting, before the base window is built. The shorter overloads fill in the standard defaults
 * and kPlatformVersion; at 1000 that passes both version limits, so the setting alone decides.
 */
#include "daybrook/views/DyMetalicStyleWindow.h"

#include "platform/core/UserDefaults.h"

namespace {

// The first version with the textured background, and the last without the unified bar.
constexpr int kTexturedVersion = 663;
constexpr int kUnifiedAfterVersion = 743;

} // namespace

unsigned DyMetalicStyleWindow::defaultStyleMask(unsigned mask, int platformVersion, bool useMetalicWindows)
{
    // With the setting off, version 744 gets the one bar and 743 keeps its mask. The two tests
    // need opposite settings, so at most one bit is added.
    if (platformVersion > kUnifiedAfterVersion && !useMetalicWindows)
        return mask | platform::UnifiedTitleAndToolbarWindowMask;
    if (platformVersion >= kTexturedVersion && useMetalicWindows)
        return mask | platform::TexturedBackgroundWindowMask;
    return mask;
}

unsigned DyMetalicStyleWindow::defaultStyleMask(unsigned mask, const platform::UserDefaults& defaults)
{
    return defaultStyleMask(mask, kPlatformVersion, defaults.boolForKey(kUseMetalicWindows));
}

unsigned DyMetalicStyleWindow::defaultStyleMask(unsigned mask)
{
    return defaultStyleMask(mask, platform::UserDefaults::standard());
}

DyMetalicStyleWindow::DyMetalicStyleWindow()
    : platform::Window(platform::Rect(0, 0, 100, 100), defaultStyleMask(platform::TitledWindowMask | platform::ClosableWindowMask
                                                                        | platform::ResizableWindowMask)),
      m_canBecomeMain(true)
{
}

DyMetalicStyleWindow::DyMetalicStyleWindow(const platform::Rect& contentRect, unsigned styleMask)
    : platform::Window(contentRect, defaultStyleMask(styleMask))
{
}
