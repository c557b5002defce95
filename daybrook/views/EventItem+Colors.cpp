// Item colours, text attributes and the filling and stroking of outlines.
// Every colour derives from the one item colour: fills blend it towards
// white, outlines towards black; texts turn white on dark fills.

#include "daybrook/views/EventItem.h"

#include "Datefold/DyColorExtensions.h"
#include "DyFoundation/TimeUtilities.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrookLogic/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/QtFont.h"

using platform::Color;

namespace {

// How far fills are lightened and outlines darkened.
constexpr double kFillHighlight = 0.25;
// Applies to follow-up items without a colour of their own: their light gray moves three quarters
// of the way to white.
constexpr double kFollowUpGrayHighlight = 0.75;
constexpr double kBorderShadow = 0.2;
// The opacity of every unselected fill.
constexpr double kUnselectedFillAlpha = 0.6666;

platform::TextAttributes attributes(const platform::Font& font, const Color& color,
                                    std::optional<double> baselineOffset = std::nullopt)
{
    platform::TextAttributes result;
    result.font = font;
    result.foregroundColor = color.toRGBColor();
    result.baselineOffset = baselineOffset;
    return result;
}

} // namespace

Color EventItem::selectionColor()
{
    return Color::selectedControlColor();
}

// A selected item shows its own colour at full strength, or the selection colour if it has none.
// Unselected, the colour is lightened first, and an item without colour is white.
Color EventItem::backgroundColorForSelection(bool selected, double alpha) const
{
    if (isFollowUp())
        return followUpColorForSelection(selected, alpha);
    if (selected)
        return m_backgroundColor.value_or(selectionColor()).withAlphaComponent(alpha);
    const Color fill = m_backgroundColor ? m_backgroundColor->highlightWithLevel(kFillHighlight) : Color::whiteColor();
    return fill.withAlphaComponent(alpha);
}

// Differs from the ordinary fill in one case: an unselected piece without a colour gets a pale
// gray instead of white.
Color EventItem::followUpColorForSelection(bool selected, double alpha) const
{
    if (selected)
        return m_backgroundColor.value_or(selectionColor()).withAlphaComponent(alpha);
    const Color fill = m_backgroundColor ? m_backgroundColor->highlightWithLevel(kFillHighlight)
                                         : Color::lightGrayColor().highlightWithLevel(kFollowUpGrayHighlight);
    return fill.withAlphaComponent(alpha);
}

Color EventItem::borderColorForSelection(bool selected, double alpha) const
{
    if (isFollowUp()) {
        // A follow-up's outline starts from its fill, which is already lightened when unselected,
        // and not from the raw item colour as below. Without a border the fill itself is returned,
        // so an outline in this colour would not stand out.
        const Color fill = followUpColorForSelection(selected, alpha);
        if (!selected && !drawBorder())
            return fill;
        // The fill's alpha is put back after the darkening, so fill and outline stay equally
        // opaque.
        return fill.shadowWithLevel(kBorderShadow).withAlphaComponent(fill.alphaComponent());
    }
    if (selected)
        return m_backgroundColor.value_or(selectionColor()).shadowWithLevel(kBorderShadow).withAlphaComponent(alpha);
    if (m_backgroundColor)
        return m_backgroundColor->shadowWithLevel(kBorderShadow).withAlphaComponent(alpha);
    // Without a border the answer is white, the same as the fill of an uncoloured, unselected
    // item.
    return (drawBorder() ? Color::lightGrayColor() : Color::whiteColor()).withAlphaComponent(alpha);
}

bool EventItem::isDarkBackgroundColor() const
{
    // Darkness is judged with an alpha of 0.8 for unselected items, independent of the
    // kUnselectedFillAlpha used for painting. Changing that constant alone therefore does not
    // change which texts turn white.
    return DyColorExtensions::isDarkColor(backgroundColorForSelection(isSelected(), isSelected() ? 1.0 : 0.8));
}

bool EventItem::isMediumDarkBackgroundColor() const
{
    return DyColorExtensions::isMediumDarkColor(backgroundColorForSelection(isSelected(), isSelected() ? 1.0 : 0.8));
}

Color EventItem::textColor() const
{
    // The dark fill is tested before m_textColor, so an item's own text colour gives way to white
    // there.
    if (isDarkBackgroundColor())
        return Color::whiteColor();
    if (m_textColor)
        return *m_textColor;
    return isEndingFollowUp() ? Color::darkGrayColor() : Color::blackColor();
}

Color EventItem::timeColor() const
{
    // Times turn white on medium dark fills already, earlier than textColor() does, but only where
    // a background is drawn. Otherwise the fill has no say.
    if (drawBackground() && (isMediumDarkBackgroundColor() || isDarkBackgroundColor()))
        return Color::whiteColor();
    return m_textColor.value_or(Color::darkGrayColor());
}

bool EventItem::useWhiteTextColor() const
{
    // An m_textColor that is itself white counts as well, even on a light fill.
    return textColor() == Color::whiteColor() || isDarkBackgroundColor();
}

bool EventItem::isPastItem() const
{
    if (!m_event)
        return false;
    // An item with an end time is past once that end has passed: one from 10 to 11 is not past at
    // 10:30. Without an end time the start decides.
    return TimeUtilities::isPast(m_event->hasEndTime() ? endTime() : startTime());
}

// In lists that keep their time column and draw no background, the times of
// past items are lighter than those of coming ones.
Color EventItem::fadedTimeColor() const
{
    const Color color = timeColor();
    if (!m_event || drawBackground() || !keepLayout())
        return color;
    // Coming items are lightened too, by half as much, so both kinds are paler than timeColor().
    return color.highlightWithLevel(isPastItem() ? 0.25 : 0.125);
}

// ---- Text attributes

platform::TextAttributes EventItem::defaultFontAttributes() const
{
    // Unlike the big and summary attributes below, white also requires a drawn background here.
    // Without one the text stays dark gray.
    const bool white = drawBackground() && useWhiteTextColor();
    return attributes(DyXMLUserDefaultAttributes::displayUserFont(), white ? Color::whiteColor() : Color::darkGrayColor());
}

platform::TextAttributes EventItem::defaultBigFontAttributes() const
{
    const float size = DyXMLUserDefaultAttributes::displayUserFont().pointSize() + 1;
    return attributes(platform::QtFont::systemFontOfSize(size), useWhiteTextColor() ? Color::whiteColor() : Color::blackColor(), 2.0);
}

platform::TextAttributes EventItem::defaultBigGrayFontAttributes() const
{
    const float size = DyXMLUserDefaultAttributes::displayUserFont().pointSize() + 1;
    return attributes(platform::QtFont::systemFontOfSize(size), useWhiteTextColor() ? Color::whiteColor() : Color::darkGrayColor(),
                      2.0);
}

platform::TextAttributes EventItem::defaultBigTimeAttributes() const
{
    const float size = DyXMLUserDefaultAttributes::biggerFontSize(DyXMLUserDefaultAttributes::displayUserFont().pointSize());
    return attributes(platform::QtFont::systemFontOfSize(size), fadedTimeColor());
}

platform::TextAttributes EventItem::defaultTimeAttributes() const
{
    const float size = DyXMLUserDefaultAttributes::smallerFontSize(DyXMLUserDefaultAttributes::displayUserFont().pointSize());
    return attributes(platform::QtFont::systemFontOfSize(size), fadedTimeColor());
}

platform::TextAttributes EventItem::summaryAttributes() const
{
    return attributes(DyXMLUserDefaultAttributes::displayUserFont(), useWhiteTextColor() ? Color::whiteColor() : Color::blackColor());
}

// ---- Painting

void EventItem::drawEventItemFrame(const Rect& frame, bool selected, bool background, double lineWidth, bool shadowFlag,
                                   double alpha) const
{
    // The path may be missing. The colours are then still set in the context, but nothing is
    // filled or stroked.
    std::optional<platform::BezierPath> path = bezierPathWithItemFrame(frame, selected, lineWidth);
    if (background) {
        if (shadowFlag && (selected || drawShadow()))
            setDrawDropShadow(true);
        // The caller's alpha reaches the fill of selected items only; unselected ones get the
        // fixed opacity. The outline below uses the caller's alpha in both cases.
        backgroundColorForSelection(selected, selected ? alpha : kUnselectedFillAlpha).set();
        if (path)
            path->fill();
    }
    if ((selected || drawBorder()) && lineWidth > 0) {
        borderColorForSelection(selected, alpha).set();
        if (path) {
            path->setLineWidth(lineWidth);
            path->stroke();
        }
    }
    // The shadow is state of the graphics context, so it is switched off after fill and stroke;
    // left on, it would fall on whatever is drawn next.
    if (shadowFlag)
        setDrawDropShadow(false);
}

void EventItem::drawEventItemBackground(const Rect& frame, const Point& inset, double alpha, double, bool selected,
                                        bool shadowFlag) const
{
    // An item that draws no background is still filled while selected, except a follow-up without
    // a border, which stays unpainted.
    if (!drawBackground() && !(selected && (drawBorder() || !isFollowUp())))
        return;
    const Rect rect(frame.x() + inset.x, frame.y() + inset.y, frame.width() - 4 * inset.x, frame.height() - 4 * inset.y);
    // The line width of 0 keeps drawEventItemFrame from stroking, so this paints the fill and its
    // shadow alone.
    drawEventItemFrame(rect, selected, true, 0, shadowFlag, alpha);
}

void EventItem::setDrawDropShadow(bool flag) const
{
    // Selected items cast a slightly longer and softer shadow; the overload below also makes it
    // darker, 0.75 against 0.3.
    if (isSelected())
        setDrawDropShadow(flag, Size(0, -2.5), 5);
    else
        setDrawDropShadow(flag, Size(0, -2), 4);
}

void EventItem::setDrawDropShadow(bool flag, const Size& offset, double radius) const
{
    // Where shadows cannot be drawn the context is left untouched, for switching on and for
    // switching off.
    if (!canDrawShadow())
        return;
    platform::Shadow shadow;
    if (flag) {
        shadow.offset = offset;
        shadow.blurRadius = radius;
        shadow.color = Color::blackColor().withAlphaComponent(isSelected() ? 0.75 : 0.3);
    }
    // For a false flag the default Shadow is set, which is how an earlier shadow is removed.
    platform::GraphicsContext::current().setShadow(shadow);
}
