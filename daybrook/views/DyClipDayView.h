#pragma once

#include "platform/ui/ClipView.h"

#include <memory>

namespace platform {
struct Notification;
}

// The clip view of a day column: its document view is the time grid, which
// scrolls vertically inside the column, and the strip of day-long items
// stays pinned to the top of the visible part while the hours move beneath
// it. The strip is a subview kept after the grid, so that it is drawn over
// the grid and hit first. While the clip view is in a window it follows the
// bounds changes of the views and pins the strip whenever its own change.
class DyClipDayView : public platform::ClipView {
public:
    explicit DyClipDayView(const platform::Rect& frame = platform::Rect());
    ~DyClipDayView() override;

    QString className() const override { return QStringLiteral("DyClipDayView"); }

    platform::View* stripView() const { return m_strip.get(); }
    // Replaces the strip (the old one leaves its superview; a new one
    // without a superview becomes a subview) and pins it; the same strip
    // again is only pinned.
    void setStripView(const std::shared_ptr<platform::View>& strip);
    void viewWillMoveToWindow(platform::Window* window) override;
    void resetObserverForWindow(platform::Window* window);
    void viewBoundsChanged(const platform::Notification& notification);
    // The printed frame: the left, far and right edges, open at the origin's y.
    void drawViewFrame(platform::View* view);

private:
    // The strip's y becomes the top of the visible part of the grid.
    void pinStrip();
    // The strip last among the subviews.
    void sortSubviews();

    std::shared_ptr<platform::View> m_strip;
};
