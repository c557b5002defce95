/*
 * Shows a text in the largest listed size that fits the screen and closes the window again when
 * attention moves elsewhere. showString picks the size, derives the frame from the measured text,
 * enters the window in a shared list that owns it, and then has it observe notifications before it
 * becomes key. Clicks, loss of activation and another key window all end in close(), which drops
 * the observers and the list's reference.
 */
#include <plugins/addressbook/DyScreenInfoWindow.h>

#include <plugins/addressbook/DyScreenInfoView.h>

#include <platform/core/NotificationCenter.h>
#include <platform/ui/ApplicationActivation.h>
#include <platform/ui/Color.h>
#include <platform/ui/QtFont.h>
#include <platform/ui/Screen.h>
#include <platform/ui/StringDrawing.h>
#include <platform/ui/WindowKeyNotifications.h>

#include <algorithm>

namespace AddressBookPlugIn {

namespace {

std::vector<std::shared_ptr<DyScreenInfoWindow>>& shown()
{
    static std::vector<std::shared_ptr<DyScreenInfoWindow>> windows;
    return windows;
}

} // namespace

const std::vector<std::shared_ptr<DyScreenInfoWindow>>& DyScreenInfoWindow::shownWindows() { return shown(); }

platform::AttributedString DyScreenInfoWindow::attributedInfoString(const QString& text, float size)
{
    platform::TextAttributes attributes;
    attributes.font = platform::QtFont::boldSystemFontOfSize(size);
    attributes.foregroundColor = platform::RGBColor{255, 255, 255};
    return platform::AttributedString(text, attributes);
}

// With a visible width of 1000 the text may take 900. If it measures 1200 at size 200 and 864 at
// 144, the answer is 144. The sizes must stay in descending order, as the first fit wins.
float DyScreenInfoWindow::fontSizeForText(const QString& text, double visibleWidth, const Measure& measure)
{
    const double allowed = visibleWidth - visibleWidth / 10;
    for (float size : kFontSizes)
        if (measure(text, size).width <= allowed)
            return size;
    return std::end(kFontSizes)[-1];
}

// On a visible width of 1000 starting at 0, a text 864 wide gets a frame of 864 + 50 = 914,
// starting at 500 - 457 = 43.
platform::Rect DyScreenInfoWindow::frameForTextSize(const platform::Size& textSize, const platform::Rect& visible)
{
    const double width = textSize.width + visible.size.width / 20;
    const double centreX = visible.origin.x + visible.size.width * 0.5;
    const double centreY = visible.origin.y + visible.size.height * 0.5;
    return platform::Rect(centreX - width * 0.5, centreY - textSize.height * 0.5, width, textSize.height);
}

std::shared_ptr<DyScreenInfoWindow> DyScreenInfoWindow::showString(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    const platform::Rect visible = platform::Screen::visibleFrame();
    const float size = fontSizeForText(text, visible.size.width, [](const QString& t, float s) {
        return platform::StringDrawing::size(attributedInfoString(t, s));
    });
    const platform::AttributedString info = attributedInfoString(text, size);
    auto window = std::make_shared<DyScreenInfoWindow>(info, frameForTextSize(platform::StringDrawing::size(info), visible));
    shown().push_back(window);
    // Cannot be done in the constructor, because observe() needs the shared pointer that owns the
    // window.
    window->observe();
    window->makeKeyAndOrderFront();
    return window;
}

DyScreenInfoWindow::DyScreenInfoWindow(const platform::AttributedString& text, const platform::Rect& contentRect)
    : platform::Window(contentRect, platform::BorderlessWindowMask)
{
    setHasShadow(true);
    setLevel(platform::FloatingWindowLevel);
    // Not opaque and with a clear background, so that nothing is painted outside the rounded
    // corners of the view's plate.
    setOpaque(false);
    setAlphaValue(0.8);
    setBackgroundColor(platform::Color::clearColor());
    setContentView(std::make_shared<DyScreenInfoView>(platform::Rect(platform::Point(0, 0), contentRect.size), text));
}

void DyScreenInfoWindow::observe()
{
    auto self = sharedAs<DyScreenInfoWindow>();
    // The handlers hold the window weakly, so they do not keep it alive themselves.
    std::weak_ptr<DyScreenInfoWindow> weak = self;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(self, platform::ApplicationActivation::DidResignActiveNotification, QVariant(),
                       [weak](const platform::Notification&) {
                           if (const auto window = weak.lock())
                               window->close();
                       });
    center.addObserver(self, platform::WindowDidBecomeKeyNotification, QVariant(), [weak](const platform::Notification& note) {
        const auto window = weak.lock();
        // The window's own turn as key window is ignored, or it would close as soon as it is
        // shown. A newer text window becoming key does close this one.
        if (window && note.objectRef().get() != window.get())
            window->close();
    });
}

void DyScreenInfoWindow::close()
{
    if (isClosed())
        return;
    // The observers go first, so that notifications posted while closing do not call back into
    // this window.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    platform::Window::close();
    // Released once closed: kept alive until the close is done.
    const auto self = sharedAs<DyScreenInfoWindow>();
    std::erase(shown(), self);
}

} // namespace AddressBookPlugIn
