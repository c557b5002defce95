/*
 * Takes pictures of views in two ways: by reading the pixels a window shows, or by having the view
 * render itself again. The imageForView overloads come together in shownImage, the backing ones in
 * renderToImage or renderInto. Both ways end in imageOfPixels, where null pixels give a null
 * image, so callers must expect one.
 */
#include "daybrook/views/DyNSViewImageSupport.h"

#include "daybrook/views/DyCalendarImaging.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <cmath>

using platform::Image;
using platform::Rect;
using platform::View;

namespace DyNSViewImageSupport {

namespace {

std::shared_ptr<Image> imageOfPixels(const QImage& pixels, const platform::Size& size)
{
    if (pixels.isNull())
        return nullptr;
    // The size comes from the view's rectangle, not from the pixel count.
    return Image::withRepresentations({pixels}, size);
}

// What the window shows of the view in rect, into kept pixels when given.
std::shared_ptr<Image> shownImage(const View& receiver, const View& view, const Rect& rect, QImage* kept)
{
    platform::Window* window = receiver.window();
    if (!window || !view.window() || !view.window()->isVisible() || DyCalendarImaging::isAnimationRunning())
        return nullptr;
    // Whole points, never more than the rect holds upwards.
    const Rect whole(std::ceil(rect.x()), std::ceil(rect.y()), std::ceil(rect.width()), std::floor(rect.height()));
    // A rect of (0.5, 0.5, 20.2, 0.8) has become (1, 1, 21, 0): anything less than one point high
    // ends here.
    if (whole.isEmpty())
        return nullptr;
    const Rect base = view.convertRectToView(whole, nullptr);
    if (!kept)
        return imageOfPixels(window->pixelsInRect(base), whole.size);
    window->pixelsInRect(base, *kept);
    return imageOfPixels(*kept, whole.size);
}

} // namespace

View* enclosingCalendarView(const View& receiver)
{
    // The search starts at the superview, so a receiver that is itself a calendar page does not
    // find itself.
    for (View* ancestor = receiver.superview(); ancestor; ancestor = ancestor->superview())
        if (ancestor->className() == QLatin1String("CalendarView"))
            return ancestor;
    return nullptr;
}

std::shared_ptr<Image> imageForView(const View& receiver, const View& view, const Rect& rect, const View*)
{
    return shownImage(receiver, view, rect, nullptr);
}

std::shared_ptr<Image> imageForView(const View& receiver, const View& view, QImage& pixels)
{
    return shownImage(receiver, view, view.bounds(), &pixels);
}

std::shared_ptr<Image> imageForView(const View& receiver, const View& view, const View* reference)
{
    return imageForView(receiver, view, view.bounds(), reference);
}

std::shared_ptr<Image> imageForView(const View& receiver, const View& view)
{
    return imageForView(receiver, view, view.bounds(), nullptr);
}

std::shared_ptr<Image> backingImageForView(View& view, const Rect& rect)
{
    // Unlike shownImage, this asks for no window, goes on during a transition and does not round
    // the rect.
    return imageOfPixels(view.renderToImage(rect), rect.size);
}

std::shared_ptr<Image> backingImageForView(View& view)
{
    return backingImageForView(view, view.bounds());
}

std::shared_ptr<Image> backingImageForView(View& view, QImage& pixels)
{
    const Rect rect = view.bounds();
    view.renderInto(pixels, rect);
    return imageOfPixels(pixels, rect.size);
}

} // namespace DyNSViewImageSupport
