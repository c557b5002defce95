/*
 * Measures and draws two kinds of button: a switch or radio box with its title to the right, and a
 * bezel button whose title and image are arranged by the image position. Type, state and highlight
 * flag together pick the look. Drawing goes from background and bezel to the interior, and needs a
 * current graphics context. cellSize and the drawing use the same gaps and the same shownImage, so
 * a layout change in one needs its counterpart in the other.
 */
#include "platform/ui/ButtonCell.h"

#include "platform/ui/BezierPath.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/StringDrawing.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Room between a box or an image and the title, and around a bezel's content.
constexpr double Gap = 4.0;

} // namespace

ButtonCell::ButtonCell(const QString& title) : Cell(CellType::Text), m_title(title)
{
    setBordered(true);
    setAlignment(TextAlignment::Center);
}

// The copy constructor is protected, which rules out make_shared; plain new works from inside the
// class.
std::shared_ptr<Cell> ButtonCell::copy() const
{
    return std::shared_ptr<Cell>(new ButtonCell(*this));
}

// Choosing a switch or radio type overwrites border, alignment and image position, so callers who
// want other values must set them after this call. The other types leave those settings as they
// are.
void ButtonCell::setButtonType(ButtonType type)
{
    m_buttonType = type;
    if (isSwitchOrRadio()) {
        setBordered(false);
        setAlignment(TextAlignment::Natural);
        m_imagePosition = CellImagePosition::ImageLeft;
    }
}

bool ButtonCell::keepsState() const
{
    switch (m_buttonType) {
    case ButtonType::PushOnPushOff:
    case ButtonType::Toggle:
    case ButtonType::Switch:
    case ButtonType::Radio:
    case ButtonType::OnOff:
        return true;
    default:
        return false;
    }
}

bool ButtonCell::isPressedIn() const
{
    // A toggle in the mixed state stays in as well: its alternate image tells
    // the mixed state from the on state.
    return keepsState() && !isSwitchOrRadio() && state() != OffState;
}

// A click on a radio button that is already on leaves it on, whereas the other state-keeping types
// step through nextState. Momentary types keep their state unchanged.
void ButtonCell::performClickState()
{
    if (m_buttonType == ButtonType::Radio)
        setState(OnState);
    else if (keepsState())
        setNextState();
}

double ButtonCell::boxSize() const
{
    switch (controlSize()) {
    case ControlSize::Small:
        return 12;
    case ControlSize::Mini:
        return 10;
    case ControlSize::Regular:
        break;
    }
    return 14;
}

Rect ButtonCell::boxRectForBounds(const Rect& frame) const
{
    const double side = boxSize();
    // Rounding down keeps the box on a whole coordinate: a 14 box in a frame from y 0 to 17 would
    // start at 1.5 and is placed at 1.
    return Rect(frame.x() + 2, std::floor(frame.midY() - side / 2), side, side);
}

Size ButtonCell::cellSize() const
{
    const Size text = m_title.isEmpty() ? Size() : StringDrawing::sizeWithAttributes(m_title, textAttributes());
    // The leading 2 is the box's inset from boxRectForBounds. A regular switch with text 30.2 by
    // 15.4 needs 2 + 14 + 4 + 31 = 51 by 16; without a title it needs 16 by 14.
    if (isSwitchOrRadio())
        return {2 + boxSize() + (text.width > 0 ? Gap + std::ceil(text.width) : 0), std::max(boxSize(), std::ceil(text.height))};
    Size content = m_imagePosition == CellImagePosition::ImageOnly ? Size() : Size(std::ceil(text.width), std::ceil(text.height));
    if (const auto shown = shownImage(); shown && m_imagePosition != CellImagePosition::NoImage) {
        const Size i = shown->size();
        // Stacked parts add their heights and overlapping ones take the larger of each side; side
        // by side, widths add. The gap is counted only when there is a title to separate from the
        // image.
        if (m_imagePosition == CellImagePosition::ImageAbove || m_imagePosition == CellImagePosition::ImageBelow)
            content = {std::max(content.width, i.width), content.height + i.height + (content.height > 0 ? Gap : 0)};
        else if (m_imagePosition == CellImagePosition::ImageOnly || m_imagePosition == CellImagePosition::ImageOverlaps)
            content = {std::max(content.width, i.width), std::max(content.height, i.height)};
        else
            content = {content.width + i.width + (content.width > 0 ? Gap : 0), std::max(content.height, i.height)};
    }
    // The width padding matches the inset of Gap on both sides in drawInteriorWithFrame. A 16 by
    // 16 image left of a 40 by 16 title gives 60 by 16, and 68 by 20 with the border.
    const double pad = isBordered() ? 2 * Gap : 0;
    return {content.width + pad, content.height + (isBordered() ? Gap : 0)};
}

std::shared_ptr<Image> ButtonCell::shownImage() const
{
    // Without an alternate image the normal one stays in use, even while the button is pressed in.
    if (m_alternateImage && (isPressedIn() || (m_buttonType == ButtonType::MomentaryChange && isHighlighted())))
        return m_alternateImage;
    return image();
}

void ButtonCell::drawWithFrame(const Rect& frame, View* controlView)
{
    drawBezel(frame);
    drawInteriorWithFrame(frame, controlView);
}

void ButtonCell::highlight(bool flag, const Rect& frame, View* controlView)
{
    // The flag is set first because the bezel, the box and shownImage all read it. It stays set
    // after drawing.
    setHighlighted(flag);
    drawBezel(frame);
    // The qualified name bypasses virtual dispatch, so a subclass's interior is left out;
    // drawWithFrame does call the override.
    ButtonCell::drawInteriorWithFrame(frame, controlView);
}

void ButtonCell::drawBezel(const Rect& frame) const
{
    GraphicsContext& context = GraphicsContext::current();
    if (backgroundColor()) {
        context.saveGraphicsState();
        context.setFillColor(*backgroundColor());
        context.fillRect(frame, CompositingOperation::SourceOver);
        context.restoreGraphicsState();
    }
    // A border shown only while the pointer is inside shows then even on a
    // button that is otherwise borderless.
    const bool bordered = m_borderOnlyWhileMouseInside ? isMouseInside() : isBordered();
    if (bordered && !isSwitchOrRadio()) {
        // The half-unit inset keeps a one-unit outline inside the frame: centred on 0.5, it covers
        // 0 to 1.
        const BezierPath bezel = BezierPath::withRoundedRect(frame.insetBy(0.5, 0.5), 4, 4);
        const bool pressed = isHighlighted() || isPressedIn();
        context.saveGraphicsState();
        context.setFillColor(pressed ? Color::controlHighlightColor().shadowWithLevel(0.15) : Color::controlColor());
        bezel.fill();
        context.setStrokeColor(isEnabled() ? Color::controlShadowColor() : Color::controlShadowColor().withAlphaComponent(0.5));
        bezel.stroke();
        context.restoreGraphicsState();
    }
}

void ButtonCell::drawBox(const Rect& box) const
{
    GraphicsContext& context = GraphicsContext::current();
    context.saveGraphicsState();
    const Rect inner = box.insetBy(0.5, 0.5);
    const BezierPath outline =
        m_buttonType == ButtonType::Radio ? BezierPath::withOvalInRect(inner) : BezierPath::withRoundedRect(inner, 2, 2);
    context.setFillColor(isHighlighted() ? Color::controlHighlightColor() : isEnabled() ? Color::whiteColor() : Color::controlColor());
    outline.fill();
    context.setStrokeColor(isEnabled() ? Color::controlShadowColor() : Color::controlShadowColor().withAlphaComponent(0.5));
    outline.stroke();

    const Color mark = isEnabled() ? Color::controlTextColor() : Color::grayColor();
    context.setFillColor(mark);
    context.setStrokeColor(mark);
    const double w = box.width(), h = box.height();
    if (state() == MixedState) {
        // In a 14 box the mixed mark is a bar 7 wide and 2 high, starting 3.5 from the left. Radio
        // buttons get the same bar, as this test comes before the one for their dot.
        BezierPath::fillRect(Rect(box.x() + w * 0.25, box.midY() - 1, w * 0.5, 2));
    } else if (state() == OnState && m_buttonType == ButtonType::Radio) {
        BezierPath::withOvalInRect(box.insetBy(w * 0.3, h * 0.3)).fill();
    } else if (state() == OnState) {
        // The tick is drawn from the box's top down whatever the flipping.
        const bool flipped = context.isFlipped();
        // Takes fractions of the box measured from its left and top. With a height of 14, fy 0.72
        // lies 10.08 below the top: added to y when flipped, subtracted from maxY otherwise.
        auto at = [&](double fx, double fy) { return Point(box.x() + w * fx, flipped ? box.y() + h * fy : box.maxY() - h * fy); };
        BezierPath tick;
        tick.moveToPoint(at(0.22, 0.5));
        tick.lineToPoint(at(0.42, 0.72));
        tick.lineToPoint(at(0.78, 0.25));
        // The line thins with the box but not below 1.5: a 14 box gives 2, a 10 box would give
        // 1.43 and gets 1.5.
        tick.setLineWidth(std::max(1.5, w / 7));
        tick.setLineCapStyle(LineCapStyle::Round);
        tick.setLineJoinStyle(LineJoinStyle::Round);
        tick.stroke();
    }
    context.restoreGraphicsState();
}

void ButtonCell::drawInteriorWithFrame(const Rect& frame, View*)
{
    const TextAttributes attributes = textAttributes();
    auto drawTitle = [&](const Rect& area) {
        if (m_title.isEmpty())
            return;
        // The title is centred by its measured height: a 15 high text in an area from y 0 to 20
        // starts at 2.5.
        const double h = std::ceil(StringDrawing::sizeWithAttributes(m_title, attributes).height);
        drawTitleInRect(m_title, Rect(area.x(), area.midY() - h / 2, area.width(), h));
    };
    if (isSwitchOrRadio()) {
        const Rect box = boxRectForBounds(frame);
        drawBox(box);
        drawTitle(Rect(box.maxX() + Gap, frame.y(), frame.maxX() - box.maxX() - Gap, frame.height()));
        return;
    }

    const Rect content = isBordered() ? frame.insetBy(Gap, 0) : frame;
    const auto shown = shownImage();
    const double fraction = isEnabled() ? 1.0 : 0.5;
    // An image-only button without an image draws no title in its place, just as cellSize leaves
    // the title out.
    if (m_imagePosition == CellImagePosition::ImageOnly) {
        if (shown)
            drawImageFitted(*shown, content, fraction);
        return;
    }
    if (!shown || m_imagePosition == CellImagePosition::NoImage) {
        drawTitle(content);
        return;
    }
    const Size i = shown->size();
    // Both start as the full content, which is what overlapping needs; the other positions cut
    // them apart.
    Rect imageRect = content, titleRect = content;
    switch (m_imagePosition) {
    case CellImagePosition::ImageOnly:
    case CellImagePosition::ImageOverlaps:
        break;
    case CellImagePosition::ImageLeft:
        content.divide(&imageRect, &titleRect, i.width, RectEdge::MinX);
        // Inset and offset together move only the left edge, leaving the gap beside the image: 20
        // to 100 becomes 22 to 98, then 24 to 100.
        titleRect = titleRect.insetBy(Gap / 2, 0).offsetBy(Gap / 2, 0);
        break;
    case CellImagePosition::ImageRight:
        content.divide(&imageRect, &titleRect, i.width, RectEdge::MaxX);
        break;
    case CellImagePosition::ImageAbove:
    case CellImagePosition::ImageBelow: {
        // Above is the top edge: the smaller y when flipped.
        const bool flipped = GraphicsContext::current().isFlipped();
        // The image takes the low-y side when it is above in a flipped context or below in an
        // unflipped one, and the high-y side in the other two cases.
        const bool atMin = (m_imagePosition == CellImagePosition::ImageAbove) == flipped;
        content.divide(&imageRect, &titleRect, i.height, atMin ? RectEdge::MinY : RectEdge::MaxY);
        break;
    }
    case CellImagePosition::NoImage:
        break;
    }
    // The image goes first so that an overlapping title is painted on top of it.
    drawImageFitted(*shown, imageRect, fraction);
    drawTitle(titleRect);
}

} // namespace platform
