#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Image;
}

class DyVerticalScroller;

// What a scroller asks of the view it scrolls: one step up or down. The
// answer says whether scrolling may go on (NO stops it).
class DyVerticalScrollerDelegate {
public:
    virtual ~DyVerticalScrollerDelegate() = default;
    virtual bool willScrollUp(DyVerticalScroller& scroller, const platform::Event& event) { return false; }
    virtual bool willScrollDown(DyVerticalScroller& scroller, const platform::Event& event) { return false; }
};

// A small floating control with an up and a down arrow, drawn from the image
// "ScrollTool" (the arrows in its top and bottom thirds). Moving the pointer
// onto an arrow asks the delegate for one step; pressing and dragging over an
// arrow asks once per drag event, until the delegate answers NO or the
// button is released. Every scroller keeps its own arrow areas, made when it
// moves into a superview. It never takes the keyboard focus.
class DyVerticalScroller : public platform::View {
public:
    explicit DyVerticalScroller(const platform::Rect& frame = platform::Rect());
    ~DyVerticalScroller() override;

    QString className() const override { return QStringLiteral("DyVerticalScroller"); }

    // The delegate is not owned.
    DyVerticalScrollerDelegate* delegate() const { return m_delegate; }
    void setDelegate(DyVerticalScrollerDelegate* delegate) { m_delegate = delegate; }

    // The image and its size (the scroller's size); the frame of that size
    // centred on a point.
    static std::shared_ptr<platform::Image> scrollerImage();
    static platform::Size scrollerSize();
    static platform::Rect frameRectForPoint(const platform::Point& point);

    // The arrows: the top third of the image's height at the top of the
    // bounds, and a strip as high at their bottom.
    platform::Rect upTrackingRect() const;
    platform::Rect downTrackingRect() const;
    // Replaces the arrow areas (none without a superview); removes them.
    void resetTrackingRects();
    void removeTrackingRects();

    bool isFlipped() const override { return true; }
    bool acceptsFirstMouse(const platform::Event*) const override { return false; }
    bool acceptsFirstResponder() const override { return false; }
    void viewDidMoveToSuperview() override;
    void drawRect(const platform::Rect& rect) override;
    void mouseDown(const platform::Event& event) override;
    void mouseEntered(const platform::Event& event) override;

    // The scroller's shadow on or off in the current drawing.
    void setDrawDropShadow(bool flag) const;

private:
    DyVerticalScrollerDelegate* m_delegate = nullptr;
    int m_upTrackingTag = 0;
    int m_downTrackingTag = 0;
};
