/*
 * Paints the dark rounded plate with the text on it, and turns a click into a close() of the
 * surrounding window.
 */
#include <plugins/addressbook/DyScreenInfoView.h>

#include <platform/ui/BezierPath.h>
#include <platform/ui/Color.h>
#include <platform/ui/GraphicsContext.h>
#include <platform/ui/StringDrawing.h>
#include <platform/ui/Window.h>

namespace AddressBookPlugIn {

DyScreenInfoView::DyScreenInfoView(const platform::Rect& frame, const platform::AttributedString& text)
    : platform::View(frame), m_infoString(text)
{
}

void DyScreenInfoView::drawRect(const platform::Rect& rect)
{
    platform::Color(0, 0, 0, 0.8).setFill();
    platform::BezierPath::withRoundedRect(rect, 20, 20).fill();
    if (m_infoString.string().isEmpty())
        return;
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    // Set after the plate is filled, so that the text alone casts the shadow, and taken off again
    // below to keep it from later drawing.
    context.setShadow(platform::Shadow{platform::Size(6, -6), 6, platform::Color(0, 0, 0, 1)});
    const platform::Size size = platform::StringDrawing::size(m_infoString);
    // Half the spare width goes to the left: a text 900 wide in a view of 1000 starts 50 in.
    platform::StringDrawing::drawInRect(
        m_infoString, platform::Rect(rect.origin.x + (bounds().size.width - size.width) * 0.5, rect.origin.y, size.width, rect.size.height));
    context.setShadow(std::nullopt);
}

void DyScreenInfoView::mouseDown(const platform::Event&)
{
    if (platform::Window* shown = window(); shown && shown->isVisible())
        shown->close();
}

} // namespace AddressBookPlugIn
