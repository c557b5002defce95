#pragma once

#include "platform/ui/Window.h"

namespace platform {
class UserDefaults;
}

// A window whose look follows the user's window-style setting
// ("UseMetalicWindows"): off, title bar and toolbar are one bar; on, the
// window gets the textured background. Whether it may become the main
// window is set by its owner: a window made with a content rectangle may
// not until told so.
class DyMetalicStyleWindow : public platform::Window {
public:
    // This platform counts as later than every version the style rules ask about.
    static constexpr int kPlatformVersion = 1000;
    // The setting that chooses the textured background over the one bar.
    static inline const QString kUseMetalicWindows = QStringLiteral("UseMetalicWindows");

    // The style for the requested mask by the platform version and the setting.
    static unsigned defaultStyleMask(unsigned mask, int platformVersion, bool useMetalicWindows);
    // The same for this platform and the user's setting in defaults.
    static unsigned defaultStyleMask(unsigned mask, const platform::UserDefaults& defaults);
    static unsigned defaultStyleMask(unsigned mask);

    // Without a content rectangle (and defaults to read): may become main.
    DyMetalicStyleWindow();
    DyMetalicStyleWindow(const platform::Rect& contentRect, unsigned styleMask);

    QString className() const override { return QStringLiteral("DyMetalicStyleWindow"); }

    bool canBecomeMain() const { return m_canBecomeMain; }
    void setCanBecomeMain(bool flag) { m_canBecomeMain = flag; }
    bool canBecomeMainWindow() const override { return m_canBecomeMain; }

private:
    bool m_canBecomeMain = false;
};
