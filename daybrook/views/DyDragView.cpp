/*
 * Draws a drag handle and slides it open or shut with a timer. animateDragger picks the direction
 * and starts the timer; each tick runs fadeIn or fadeOut, which changes the height in m_dragRect
 * and asks the view two levels up to redraw, and drawRect reads that height. With a height of
 * zero, drawRect shows the whole image instead of a slice. Both slides finish through
 * stopAnimation, which resets state, timer and height together.
 */
#include "daybrook/views/DyDragView.h"

#include "platform/ui/BezierPath.h"
#include "platform/ui/Color.h"
#include "platform/ui/FocusLock.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

#include <algorithm>

using platform::Rect;

namespace {

// Flipped to match the view's own flipped coordinates. The result may be null, so callers check
// it.
std::shared_ptr<platform::Image> flippedImageNamed(const QString& name)
{
    auto image = platform::Image::imageNamed(name);
    if (image)
        image->setFlipped(true);
    return image;
}

} // namespace

DyDragView::~DyDragView()
{
    // The ticks capture this object, so the timer must be stopped before the object goes.
    releaseAnimationTimer();
}

std::shared_ptr<platform::Image> DyDragView::dragImage()
{
    // Looked up once; a failed lookup is kept as well.
    static const auto image = flippedImageNamed(QStringLiteral("VerticalDrag"));
    return image;
}

double DyDragView::dragHeight()
{
    // An image 8 points high gives 12; without an image the result is 4.
    const auto image = dragImage();
    return (image ? image->size().height : 0) + 4;
}

Rect DyDragView::dragImageRectForRect(const Rect& rect)
{
    const auto image = dragImage();
    const platform::Size size = image ? image->size() : platform::Size();
    return Rect((rect.maxX() - size.width) / 2, rect.y(), size.width, size.height);
}

void DyDragView::viewWillMoveToSuperview(View* newSuperview)
{
    if (newSuperview)
        return;
    releaseAnimationTimer();
    // Back to Closed, so that an opening is accepted once the view is placed again.
    m_state = DrawerState::Closed;
}

void DyDragView::releaseAnimationTimer()
{
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

void DyDragView::stopAnimation()
{
    // Closed is the state left behind; a caller that wants another one sets it afterwards.
    m_state = DrawerState::Closed;
    releaseAnimationTimer();
    m_dragRect = Rect();
    redisplayInGrandSuperview();
}

void DyDragView::startTimer(std::function<void()> tick)
{
    // The old timer goes first, so opening and closing ticks never run side by side when a slide
    // is reversed.
    releaseAnimationTimer();
    m_timer = platform::Timer::scheduledTimer(TickInterval, [tick = std::move(tick)](platform::Timer&) { tick(); },
                                              QVariant(), true);
}

// A request for the direction already taken, or the state already reached, returns at once and
// leaves a running slide alone. A closing asked for while Closed or Closing therefore does not
// tell its sender. The sender is not used for an opening.
void DyDragView::animateDragger(DrawerState requested, const std::shared_ptr<DyDragViewDelegate>& sender)
{
    if (!superview()) {
        releaseAnimationTimer();
        return;
    }
    const bool open = requested == DrawerState::Opening || requested == DrawerState::Open;
    if (open) {
        if (m_state != DrawerState::Closed && m_state != DrawerState::Closing)
            return;
        // An interrupted closing leaves its height; the opening goes on from there.
        if (m_dragRect.height() == 0)
            m_dragRect = Rect(frame().x(), frame().y(), frame().width(), 1);
        m_state = DrawerState::Opening;
        startTimer([this] { fadeIn(); });
        return;
    }
    if (m_state != DrawerState::Opening && m_state != DrawerState::Open)
        return;
    // From rest the closing starts at the full frame; an interrupted opening closes from the
    // height it had reached.
    if (m_dragRect.height() == 0)
        m_dragRect = frame();
    m_state = DrawerState::Closing;
    // The timer keeps the sender until it has been told.
    startTimer([this, sender] { fadeOut(sender); });
}

void DyDragView::fadeIn()
{
    if (!superview())
        return;
    // With a frame 12 high, the height grows from 1 to 11.5 in seven ticks; the eighth would pass
    // 12 and ends the slide instead, after about 0.4 s.
    if (m_state == DrawerState::Opening && superview()->superview() && m_dragRect.height() + Step < frame().height()) {
        m_dragRect.size.height += Step;
        redisplayInGrandSuperview();
        return;
    }
    stopAnimation();
    // Has to follow stopAnimation, which sets Closed.
    m_state = DrawerState::Open;
}

void DyDragView::fadeOut(const std::shared_ptr<DyDragViewDelegate>& sender)
{
    if (!superview())
        return;
    // From 12 the height falls to 1.5 in seven ticks, and the eighth ends the slide, so it never
    // reaches zero while running.
    if (m_state == DrawerState::Closing && superview()->superview() && m_dragRect.height() > Step) {
        m_dragRect.size.height -= Step;
        redisplayInGrandSuperview();
        return;
    }
    const auto told = sender;  // the timer and its copy go with stopAnimation
    stopAnimation();
    // Told last, when the state is Closed and the timer gone, so the delegate can start a new
    // slide from inside the call.
    if (told)
        told->dragViewDidChangeState(this, DrawerState::Closed);
}

void DyDragView::redisplayInGrandSuperview()
{
    View* grand = superview() ? superview()->superview() : nullptr;
    if (grand)
        grand->setNeedsDisplayInRect(convertRectToView(bounds(), grand));
}

void DyDragView::drawRect(const Rect& rect, View* view)
{
    if (m_state == DrawerState::Closed)
        return;
    const auto image = dragImage();
    if (!image)
        return;
    const double iw = image->size().width;
    const double ih = image->size().height;
    const Rect b = bounds();
    double h;
    Rect source;
    if (m_dragRect.height() != 0) {
        // The bottom of the image slides in first.
        h = std::min(ih, m_dragRect.height());
        // With an image 10 high and a drawn height of 4, the source is the slice from y 6 to 10.
        source = Rect(0, ih - h, iw, h);
    } else {
        // The whole image is the source here, so one taller than the bounds is squeezed to fit.
        h = ih < b.height() ? ih : b.height();
        source = Rect(0, 0, iw, ih);
    }
    std::unique_ptr<platform::FocusLock> lock;
    // Focus is locked only when drawing into another view, and is held until the method returns.
    if (view != this)
        lock = view->lockFocusIfCanDraw();
    setDrawDropShadow(true);
    image->drawInRect(Rect(b.x(), b.y(), b.width(), h), source, platform::CompositingOperation::SourceOver, 1.0);
    setDrawDropShadow(false);
}

void DyDragView::setDrawDropShadow(bool flag)
{
    if (!canDrawShadow())
        return;
    platform::Shadow shadow;
    if (flag) {
        shadow.offset = platform::Size(0, -1.5);
        shadow.blurRadius = 3;
        shadow.color = platform::Color::blackColor().withAlphaComponent(0.8);
    }
    // With the flag off this sets a default shadow, replacing the one used for the handle.
    shadow.set();
}

void DyDragView::drawDropShadow(const Rect& rect, double fraction)
{
    // Draws a line along the top edge of the bounds, with the fraction as its opacity; only the
    // horizontal extent of the rect counts.
    if (canDrawShadow()) {
        platform::BezierPath::setDefaultLineWidth(1);
        platform::Color::darkGrayColor().withAlphaComponent(fraction).setStroke();
        platform::BezierPath::strokeLineFromPoint(platform::Point(rect.x(), bounds().y()),
                                                  platform::Point(rect.maxX(), bounds().y()));
        return;
    }
    static const auto shadow = flippedImageNamed(QStringLiteral("Shadow"));
    if (!shadow || !platform::GraphicsContext::currentContextDrawingToScreen())
        return;
    const platform::Size size = shadow->size();
    shadow->drawInRect(Rect(rect.x(), rect.y(), rect.width(), std::max(rect.height(), size.height)),
                       Rect(0, 0, std::min(size.width, rect.width()), size.height),
                       platform::CompositingOperation::SourceOver, fraction);
}
