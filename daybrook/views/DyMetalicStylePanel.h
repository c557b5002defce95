#pragma once

#include "platform/ui/Panel.h"

namespace platform {
class UserDefaults;
}

// A panel whose look follows the user's window-style setting
// ("UseMetalicWindows"): on, it gets the textured background. A panel never
// joins title bar and toolbar into one bar.
class DyMetalicStylePanel : public platform::Panel {
public:
    // The style for the requested mask by the platform version and the setting.
    static unsigned defaultStyleMask(unsigned mask, int platformVersion, bool useMetalicWindows);
    // The same for this platform and the user's setting in defaults.
    static unsigned defaultStyleMask(unsigned mask, const platform::UserDefaults& defaults);
    static unsigned defaultStyleMask(unsigned mask);

    explicit DyMetalicStylePanel(const platform::Rect& contentRect,
                                 unsigned styleMask = platform::TitledWindowMask | platform::ClosableWindowMask
                                                      | platform::UtilityWindowMask);

    QString className() const override { return QStringLiteral("DyMetalicStylePanel"); }
};
