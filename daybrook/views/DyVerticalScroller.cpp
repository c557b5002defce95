/*
 * Shows a scroll tool image whose two end thirds act as arrows and asks the delegate for scroll
 * steps. Steps come from two paths: the mouse entering a tracking rectangle, and drags followed in
 * mouseDown's own event loop. Both arrow areas derive from the image's size, and the tags of the
 * tracking rectangles tell which arrow was entered. The delegate's answer decides whether
 * scrolling goes on.
 */
#include "daybrook/views/DyVerticalScroller.h"

#include "platform/core/Log.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

using platform::Point;
using platform::Rect;
using platform::Size;

DyVerticalScroller::DyVerticalScroller(const Rect& frame) : View(frame) {}

DyVerticalScroller::~DyVerticalScroller() = default;

std::shared_ptr<platform::Image> DyVerticalScroller::scrollerImage()
{
    static const std::shared_ptr<platform::Image> image = platform::Image::imageNamed(QStringLiteral("ScrollTool"));
    return image;
}

Size DyVerticalScroller::scrollerSize()
{
    const auto image = scrollerImage();
    // Without the image the size is empty, and so are the arrow areas.
    return image ? image->size() : Size();
}

Rect DyVerticalScroller::frameRectForPoint(const Point& point)
{
    const Size size = scrollerSize();
    // The frame is centred on the point: for a 30 x 60 image, the point (100, 100) gives origin
    // (85, 70).
    return Rect(point.x - size.width * 0.5, point.y - size.height * 0.5, size.width, size.height);
}

Rect DyVerticalScroller::upTrackingRect() const
{
    const Size size = scrollerSize();
    const Rect b = bounds();
    return Rect(b.x(), b.y(), size.width, size.height / 3.0);
}

Rect DyVerticalScroller::downTrackingRect() const
{
    const Size size = scrollerSize();
    const Rect b = bounds();
    // With bounds and image both 60 high, the arrows cover 0 to 20 and 40 to 60; the middle third
    // belongs to neither.
    return Rect(b.x(), b.y() + b.height() - size.height / 3.0, size.width, size.height / 3.0);
}

void DyVerticalScroller::resetTrackingRects()
{
    // The old rectangles go before the superview test, so a view taken out of its superview ends
    // with none.
    removeTrackingRects();
    if (!superview())
        return;
    // Without a window the point lies far outside, so both rectangles start with the mouse not
    // inside.
    const Point mouse = window() ? convertPointFromView(window()->mouseLocationOutsideOfEventStream(), nullptr)
                                 : Point(-1e9, -1e9);
    const auto add = [&](const Rect& rect, const char* name) {
        const bool inside = mouseInRect(mouse, rect);
        const int tag = addTrackingRect(rect, this, QVariant(), inside);
        platform::log(QStringLiteral("add %1=%2 view: %3 bounds: %4 inside=%5")
                          .arg(QLatin1String(name))
                          .arg(tag)
                          .arg(description(), platform::toString(rect), inside ? QStringLiteral("YES") : QStringLiteral("NO")));
        return tag;
    };
    m_upTrackingTag = add(upTrackingRect(), "_upTracking");
    m_downTrackingTag = add(downTrackingRect(), "_downTracking");
}

void DyVerticalScroller::removeTrackingRects()
{
    // Tag 0 stands for no rectangle; zeroing both below makes a second call harmless.
    if (m_upTrackingTag)
        removeTrackingRect(m_upTrackingTag);
    if (m_downTrackingTag)
        removeTrackingRect(m_downTrackingTag);
    m_upTrackingTag = 0;
    m_downTrackingTag = 0;
}

void DyVerticalScroller::viewDidMoveToSuperview()
{
    resetTrackingRects();
}

void DyVerticalScroller::mouseEntered(const platform::Event& event)
{
    platform::log(QStringLiteral("mouseEntered: %1").arg(event.description()));
    if (!m_delegate)
        return;
    const int tag = event.trackingNumber();
    // The test for a nonzero tag keeps an event numbered 0 from matching a removed rectangle,
    // whose tag is 0 as well.
    if (tag && tag == m_upTrackingTag) {
        // A refusal takes away both rectangles, so entering asks nothing more until
        // resetTrackingRects runs again.
        if (!m_delegate->willScrollUp(*this, event))
            removeTrackingRects();
    } else if (tag && tag == m_downTrackingTag) {
        if (!m_delegate->willScrollDown(*this, event))
            removeTrackingRects();
    }
}

// The press itself does not scroll; each drag over an arrow asks for a step.
void DyVerticalScroller::mouseDown(const platform::Event&)
{
    platform::Window* host = window();
    if (!host)
        return;
    // The loop takes drag and release events itself until the button goes up, no event comes or
    // the delegate refuses. A refusal here leaves the tracking rectangles in place.
    while (std::optional<platform::Event> next = host->nextEventMatchingMask(platform::LeftMouseUpMask | platform::LeftMouseDraggedMask)) {
        if (next->type() == platform::EventType::LeftMouseUp)
            return;
        const Point point = convertPointFromView(next->locationInWindow(), nullptr);
        // Drags outside both arrows, or without a delegate, keep the loop going.
        bool goOn = true;
        if (mouseInRect(point, upTrackingRect()))
            goOn = !m_delegate || m_delegate->willScrollUp(*this, *next);
        else if (mouseInRect(point, downTrackingRect()))
            goOn = !m_delegate || m_delegate->willScrollDown(*this, *next);
        if (!goOn)
            return;
    }
}

void DyVerticalScroller::drawRect(const Rect&)
{
    const auto image = scrollerImage();
    if (!image)
        return;
    setDrawDropShadow(true);
    // The image is shared by all scrollers, so the flip is set for this drawing and taken back
    // after it.
    image->setFlipped(isFlipped());
    image->drawInRect(bounds(), Rect(), platform::CompositingOperation::SourceOver, 1.0);
    image->setFlipped(false);
    setDrawDropShadow(false);
}

void DyVerticalScroller::setDrawDropShadow(bool flag) const
{
    // When flag is false, the shadow left as constructed replaces the one set before.
    platform::Shadow shadow;
    if (flag) {
        shadow.offset = Size(0, -6.0);
        shadow.blurRadius = 6.0;
        shadow.color = platform::Color::blackColor().withAlphaComponent(0.5);
    }
    platform::GraphicsContext::current().setShadow(shadow);
}
