#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Image;
}

class StatusViewController;

// The status bar's view: the window's background a shade darker, with the
// resize corner's image at its bottom right (a size grip lies over it, so
// the corner resizes the window while the bar stands in for the window's
// own corner). It registers its controller's observers while it is in a
// window and removes them when it leaves.
class StatusViewBox : public platform::View {
public:
    explicit StatusViewBox(const platform::Rect& frame = platform::Rect());
    QString className() const override { return QStringLiteral("StatusViewBox"); }

    // The controller whose notifications the box registers (held weakly).
    std::shared_ptr<StatusViewController> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<StatusViewController>& delegate) { m_delegate = delegate; }

    // With a window: the delegate observes the loading, progress and item
    // notifications (once, however often this is called); without: none.
    void resetObserverForWindow(platform::Window* window);
    void viewWillMoveToWindow(platform::Window* newWindow) override;

    // "Corner", made once and kept.
    static std::shared_ptr<platform::Image> cornerImage();
    // One point in from the right and bottom edges.
    platform::Rect cornerRect() const;
    void setFrameSize(const platform::Size& size) override;
    void drawRect(const platform::Rect& rect) override;

private:
    std::weak_ptr<StatusViewController> m_delegate;
};
