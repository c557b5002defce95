#pragma once

#include "platform/core/Timer.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Image;
}

// The states of a panel that slides open and shut.
enum class DrawerState { Closed = 0, Opening = 1, Open = 2, Closing = 3 };

class DyDragView;

// Told when a closing it asked for has finished.
class DyDragViewDelegate {
public:
    virtual ~DyDragViewDelegate() = default;
    virtual void dragViewDidChangeState(DyDragView* view, DrawerState state) = 0;
};

// The handle by which the strip of day-long items above a time grid is
// dragged: the "VerticalDrag" image across its width with a soft shadow. It
// opens and closes smoothly, growing or shrinking the drawn height by 1.5
// points every 0.05 s; each step redraws its area two views up, so that the
// strip and the grid under it are drawn with it.
class DyDragView : public platform::View {
public:
    static constexpr double Step = 1.5;
    static constexpr double TickInterval = 0.05;

    using View::View;
    ~DyDragView() override;
    QString className() const override { return QStringLiteral("DyDragView"); }

    // Every system here draws drop shadows.
    static bool canDrawShadow() { return true; }
    static std::shared_ptr<platform::Image> dragImage();
    // The room the day views leave for the handle: the image and 4 points.
    static double dragHeight();
    static platform::Rect dragImageRectForRect(const platform::Rect& rect);
    platform::Rect dragImageRect() const { return dragImageRectForRect(frame()); }

    void viewWillMoveToSuperview(View* newSuperview) override;
    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return false; }
    bool acceptsFirstMouse(const platform::Event*) const override { return false; }

    DrawerState draggingState() const { return m_state; }
    void setDraggingState(DrawerState state) { m_state = state; }
    bool isAnimating() const { return m_timer && m_timer->isValid(); }
    // The height drawn now while an opening or closing runs; 0 otherwise.
    double animatedHeight() const { return m_dragRect.height(); }
    void releaseAnimationTimer();
    void stopAnimation();
    // Opens (Opening or Open asked) or closes (Closed or Closing asked); the
    // sender of a closing is told when it has finished.
    void animateDragger(DrawerState requested, const std::shared_ptr<DyDragViewDelegate>& sender = nullptr);

    void drawRect(const platform::Rect& rect) override { drawRect(rect, this); }
    void drawRect(const platform::Rect& rect, View* view);
    static void setDrawDropShadow(bool flag);
    void drawDropShadow(const platform::Rect& rect, double fraction = 1.0);

private:
    void fadeIn();
    void fadeOut(const std::shared_ptr<DyDragViewDelegate>& sender);
    void startTimer(std::function<void()> tick);
    // Redraws the handle's area in the view two levels up.
    void redisplayInGrandSuperview();

    std::shared_ptr<platform::Timer> m_timer;
    DrawerState m_state = DrawerState::Closed;
    platform::Rect m_dragRect;
};
