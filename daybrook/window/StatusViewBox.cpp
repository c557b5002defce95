/*
 * Draws the status bar's background and resize corner, and ties its controller's observers to the
 * view's stay in a window. Moving to a window, or out of one, runs through viewWillMoveToWindow to
 * resetObserverForWindow, which acts on the weakly held delegate. Drawing fills the asked
 * rectangle first and then lays the corner image over it. That image is one shared object for all
 * boxes, and its size sets cornerRect.
 */
#include "daybrook/window/StatusViewBox.h"

#include "daybrook/views/DyMetalicStyleWindow.h"
#include "daybrook/window/StatusViewController.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/Color.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

using platform::Rect;

namespace {

// From this version on the bar is a shade darker than the window.
constexpr int kDarkerBarAfterVersion = 743;

// Three diagonal grip lines, light over dark, towards the bottom-right corner.
std::shared_ptr<platform::Image> makeCornerImage()
{
    const platform::Size size(11, 11);
    return std::make_shared<platform::Image>(size, [size](const Rect&) {
        for (int i = 0; i < 3; ++i) {
            // The lines start at 2, 5.5 and 9. For the first, the light stroke runs from (3, 0) to
            // (11, 8) and the dark one from (2, 0) to (11, 9), one point apart.
            const double inset = 2 + 3.5 * i;
            const std::pair<platform::Color, double> strokes[] = {{platform::Color::white(1, 0.8), 1},
                                                                   {platform::Color::white(0.35, 0.8), 0}};
            for (const auto& [colour, shift] : strokes) {
                colour.setStroke();
                platform::BezierPath line;
                line.moveToPoint(platform::Point(inset + shift, 0));
                line.lineToPoint(platform::Point(size.width, size.height - inset - shift));
                line.stroke();
            }
        }
    });
}

} // namespace

StatusViewBox::StatusViewBox(const Rect& frame) : platform::View(frame) {}

std::shared_ptr<platform::Image> StatusViewBox::cornerImage()
{
    static const std::shared_ptr<platform::Image> image = [] {
        // An image already known by this name is preferred; the drawn one is made only without it,
        // and is then stored under the name for later lookups.
        if (auto named = platform::Image::imageNamed(QStringLiteral("Corner")))
            return named;
        auto made = makeCornerImage();
        platform::Image::setImageNamed(QStringLiteral("Corner"), made);
        return made;
    }();
    return image;
}

Rect StatusViewBox::cornerRect() const
{
    const platform::Size size = cornerImage()->size();
    const Rect b = bounds();
    // With the drawn 11-point image and a box 400 wide, x is 400 - 11 - 1 = 388.
    return Rect(b.minX() + b.width() - size.width - 1, b.minY() + 1, size.width, size.height);
}

void StatusViewBox::resetObserverForWindow(platform::Window* window)
{
    const auto controller = delegate();
    if (!controller)
        return;
    // Removing before adding keeps a second call, or a move between windows, from registering the
    // handlers twice.
    controller->removeObservers();
    if (window)
        controller->addObservers();
}

void StatusViewBox::viewWillMoveToWindow(platform::Window* newWindow)
{
    platform::View::viewWillMoveToWindow(newWindow);
    resetObserverForWindow(newWindow);
}

void StatusViewBox::setFrameSize(const platform::Size& size)
{
    platform::View::setFrameSize(size);
    // The corner moves with the right edge, so the whole bounds are redrawn and no old copy of it
    // stays behind.
    setNeedsDisplayInRect(cornerRect().united(bounds()));
}

void StatusViewBox::drawRect(const Rect& rect)
{
    const platform::Color background = window() ? window()->backgroundColor() : platform::Color::windowBackgroundColor();
    background.setFill();
    platform::GraphicsContext::current().fillRect(rect);
    // The comparison is strict: 743 itself keeps the plain background, 744 gets the tenth of black
    // over it.
    if (DyMetalicStyleWindow::kPlatformVersion > kDarkerBarAfterVersion) {
        platform::Color::white(0, 0.1).setFill();
        platform::GraphicsContext::current().fillRect(rect, platform::CompositingOperation::SourceOver);
    }
    const Rect corner = cornerRect();
    if (corner.intersects(rect)) {
        const auto image = cornerImage();
        // The flip is set on the shared image and stays, so later draws in a flipped box find it
        // done.
        if (isFlipped() && !image->isFlipped())
            image->setFlipped(true);
        image->drawInRect(corner, Rect(), platform::CompositingOperation::SourceOver, 0.75);
    }
}
