#pragma once

#include "platform/ui/Window.h"

namespace platform {
class UserDefaults;
}

// What a calendar window tells the controller that is its delegate (the
// calendar window controller answers it): the window is about to close,
// before the window's own close runs.
class DyCalendarWindowOwner {
public:
    virtual ~DyCalendarWindowOwner() = default;
    virtual void willCloseWindow() = 0;
};

// The window of a calendar document. Its look follows the user's
// window-style setting as every window of the application does: off, title
// bar and toolbar are one bar; on, the textured background.
class DyCalendarWindow : public platform::Window {
public:
    static unsigned defaultStyleMask(unsigned mask, const platform::UserDefaults& defaults);
    static unsigned defaultStyleMask(unsigned mask);

    explicit DyCalendarWindow(const platform::Rect& contentRect, unsigned styleMask = kDefaultStyleMask);

    QString className() const override { return QStringLiteral("DyCalendarWindow"); }

    // A delegate that is a calendar window's owner hears willCloseWindow first.
    void close() override;
};
