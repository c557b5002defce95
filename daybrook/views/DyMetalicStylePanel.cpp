/*
 * Adds the textured background to a panel's requested style when the setting asks for it. Each
 * shorter defaultStyleMask overload supplies an input and passes on to the three-argument form,
 * which decides.
 */
#include "daybrook/views/DyMetalicStylePanel.h"

#include "daybrook/views/DyMetalicStyleWindow.h"
#include "platform/core/UserDefaults.h"

namespace {

// The first version with the textured background.
constexpr int kTexturedVersion = 663;

} // namespace

unsigned DyMetalicStylePanel::defaultStyleMask(unsigned mask, int platformVersion, bool useMetalicWindows)
{
    if (platformVersion >= kTexturedVersion && useMetalicWindows)
        return mask | platform::TexturedBackgroundWindowMask;
    return mask;
}

unsigned DyMetalicStylePanel::defaultStyleMask(unsigned mask, const platform::UserDefaults& defaults)
{
    return defaultStyleMask(mask, DyMetalicStyleWindow::kPlatformVersion,
                            defaults.boolForKey(DyMetalicStyleWindow::kUseMetalicWindows));
}

unsigned DyMetalicStylePanel::defaultStyleMask(unsigned mask)
{
    return defaultStyleMask(mask, platform::UserDefaults::standard());
}

// The style is settled here, once: this class does not apply a later change of the setting to an
// existing panel.
DyMetalicStylePanel::DyMetalicStylePanel(const platform::Rect& contentRect, unsigned styleMask)
    : platform::Panel(contentRect, defaultStyleMask(styleMask))
{
}
