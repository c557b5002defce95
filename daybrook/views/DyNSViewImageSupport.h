#pragma once

#include <QImage>

#include <memory>

namespace platform {
class Image;
struct Rect;
class View;
} // namespace platform

// Pictures of views for transitions: what the window shows of a view (its
// pixels as they are on screen, no view asked to draw) and a fresh
// rendering of a view and its subviews off screen (nothing reaches the
// screen). Every view can ask; `receiver` is the view that asks.
namespace DyNSViewImageSupport {

// The nearest ancestor of the view that is a calendar page view (answers
// the class name "CalendarView"); nothing outside a page.
platform::View* enclosingCalendarView(const platform::View& receiver);

// What the receiver's window shows of view in rect (view's coordinates),
// rounded to whole points (x, y and width up, height down). Nothing when
// the window is not on screen or a cell transition runs. The reference view
// has no say; it is there for callers that name one.
std::shared_ptr<platform::Image> imageForView(const platform::View& receiver, const platform::View& view, const platform::Rect& rect,
                                              const platform::View* reference);
// ... of the view's whole area.
std::shared_ptr<platform::Image> imageForView(const platform::View& receiver, const platform::View& view, const platform::View* reference);
std::shared_ptr<platform::Image> imageForView(const platform::View& receiver, const platform::View& view);
// ... into pixels the caller keeps for the next picture (see
// Window::pixelsInRect).
std::shared_ptr<platform::Image> imageForView(const platform::View& receiver, const platform::View& view, QImage& pixels);

// The view with its subviews drawn afresh into an image of rect (view's
// coordinates), whether or not it is on screen.
std::shared_ptr<platform::Image> backingImageForView(platform::View& view, const platform::Rect& rect);
std::shared_ptr<platform::Image> backingImageForView(platform::View& view);
// ... of the view's whole area, drawn into pixels the caller keeps for the
// next picture (see View::renderInto).
std::shared_ptr<platform::Image> backingImageForView(platform::View& view, QImage& pixels);

} // namespace DyNSViewImageSupport
