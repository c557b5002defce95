/*
 * Draws a day label's background and edges and works out what goes with them: its date and week
 * text, fill colour, expand image and the room for its items. The day and the items come from the
 * delegate; without a valid date the texts are empty and the label is coloured as a day other than
 * today. drawRect chooses between a printed, a plain and a gradient look, while the expand image
 * and the glass effect are drawn by calls of their own.
 */
#include "daybrook/views/Label.h"

#include "Datefold/DyColorModel.h"
#include "DyFoundation/DayUtilities.h"
#include "DyFoundation/WeekUtilities.h"
#include "daybrook/views/EventClientView.h"
#include "daybrook/views/SimpleClientView.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

#include <QPainterPath>

using platform::Color;
using platform::CompositingOperation;
using platform::GraphicsContext;

Label::Label(const Rect& frame, CalendarOrientation orientation) : m_frame(frame), m_orientation(orientation) {}

// One side is fixed and the other follows the frame: 500 by 400 gives 500 by 30 for a vertical
// label and 130 by 400 otherwise.
platform::Size Label::contentSizeForFrameSize(const Size& size, CalendarOrientation orientation)
{
    if (orientation == VerticalOrientation)
        return Size(size.width, 30);
    return Size(130, size.height);
}

platform::CalendarDate Label::date() const
{
    if (!m_delegate || !m_delegate->dayModel())
        return platform::CalendarDate();
    return m_delegate->dayModel()->date();
}

QString Label::format(const char* calendarFormat) const
{
    const platform::CalendarDate day = date();
    return day.isValid() ? day.descriptionWithCalendarFormat(QString::fromLatin1(calendarFormat)) : QString();
}

platform::Rect Label::eventItemsRect() const
{
    if (!m_delegate)
        return Rect();
    const auto items = m_delegate->eventItems();
    const size_t count = items ? items->size() : 0;
    if (count == 0)
        return Rect();
    const bool large = labelSize() == LargeSize;
    const Rect inset = m_frame.insetBy(large ? 4 : 2, 4);
    // Each item gets 16 units, but a label that is not large stops at 32 from the third item on:
    // five items take 80 on a large label and 32 on others.
    const double width = (count <= 2 || large) ? double(count) * 16 : 32;
    // Sits in the corner of largest x and y. For a frame of 130 by 100 at the origin, not large,
    // with five items, the inset ends at 128 and 96, so the result starts at 96, 80.
    return Rect(inset.maxX() - width, inset.maxY() - 16, width, 16);
}

bool Label::isCurrentLabel() const
{
    const platform::CalendarDate day = date();
    return day.isValid() && DayUtilities::isToday(day);
}

Color Label::labelColor() const
{
    const bool today = isCurrentLabel();
    const Color current = DyColorModel::currentDayColor();
    // A label's own background gives way only when the label is both selected and in focus;
    // selection alone keeps it. Today's colour still goes before it.
    if (m_backgroundColor && !(isSelected() && isInFocus()))
        return today ? current.withAlphaComponent(0.3333) : *m_backgroundColor;
    // The modern look: the colours of today and greys.
    if (isGradient()) {
        if (isSelected())
            return today ? current.withAlphaComponent(0.3) : Color::grayColor().withAlphaComponent(0.3);
        return today ? current.withAlphaComponent(0.2) : Color::grayColor().withAlphaComponent(0.08);
    }
    // Selection strengthens today's colour in both looks: from 0.2 to 0.3 with a gradient, from
    // 0.3333 to 0.4 here.
    if (isSelected())
        return today ? current.withAlphaComponent(0.4) : Color::blackColor().withAlphaComponent(0.1);
    return today ? current.withAlphaComponent(0.3333) : Color::whiteColor().withAlphaComponent(0.2);
}

void Label::setDrawDropShadowSize(const Size& offset, double blurRadius, const std::optional<Color>& color)
{
    // The shadow stays on the context for all later drawing, so callers must reset it or restore a
    // saved state. Without a current context nothing happens.
    if (GraphicsContext* context = GraphicsContext::currentOrNull())
        context->setShadow(platform::Shadow{offset, blurRadius, color});
}

void Label::setDrawDropShadow(bool flag)
{
    if (flag)
        setDrawDropShadowSize(Size(2, -2), 4, Color::blackColor().withAlphaComponent(0.35));
    else
        setDrawDropShadowSize(Size(0, 0), 0, std::nullopt);
}

QString Label::expandImageName(bool collapses) const
{
    return collapses ? QStringLiteral("Collapse") : QStringLiteral("Expand");
}

void Label::drawExpandImageInRect(const Rect& rect, platform::View* view) const
{
    auto* cell = dynamic_cast<EventClientView*>(view);
    // The order matters: the cast and the layout are tested before they are used. A view that is
    // no item view gets no image.
    if (!isSelected() || !cell || !cell->calendarLayout() || !cell->calendarLayout()->canCollapseViews()
        || !cell->autoFormatItems())
        return;
    const auto image = platform::Image::imageNamed(expandImageName(cell->calendarLayout()->autoCollapseViews()));
    if (!image || image->size().width == 0)
        return;
    image->drawInRect(rect, Rect(), CompositingOperation::SourceOver, 1.0, true);
}

void Label::drawExpandImageInView(platform::View* view) const
{
    const auto* cell = dynamic_cast<SimpleClientView*>(view);
    // Only a SimpleClientView supplies a place; any other view leaves the width at zero, which
    // means nothing is drawn.
    const Rect rect = cell ? cell->expandImageRect() : Rect();
    if (rect.width() != 0)
        drawExpandImageInRect(rect, view);
}

void Label::drawEffectInRect(const Rect& rect, platform::View* view) const
{
    if (ItemControlView::viewIsPrinting(view) || !rect.intersects(m_frame) || !isSelected() || (m_frame.width() == 0 && m_frame.height() == 0)
        || !platform::UserDefaults::standard().boolForKey(QStringLiteral("DrawEffects")))
        return;
    if (const auto glass = platform::Image::imageNamed(QStringLiteral("GlassLabel")))
        glass->drawInRect(m_frame, Rect(), CompositingOperation::SourceOver, 1.0, true);
}

void Label::drawRect(const Rect& rect, const Attributes&, platform::View* view)
{
    GraphicsContext& context = GraphicsContext::current();
    // Leaves before the window's background is filled, so neither that nor the label colour
    // reaches the paper. Without gradient and border nothing is drawn at all.
    if (ItemControlView::viewIsPrinting(view)) {
        if (isGradient() || isBordered()) {
            context.setFillColor(Color::whiteColor());
            context.fillRect(rect);
        }
        if (isBordered()) {
            context.setFillColor(Color::darkGrayColor());
            context.frameRect(rect, 1.0);
        }
        return;
    }
    // The window's background first, so that the window shows through.
    context.setFillColor(Color::windowBackgroundColor());
    context.fillRect(m_frame);
    if (!isGradient()) {
        context.setFillColor(Color::whiteColor());
        context.fillRect(rect);
        if (isBordered()) {
            context.setFillColor(Color::darkGrayColor());
            context.frameRect(rect, 0.5);
        }
        return;
    }
    // The built-in label colours are translucent, so they have to be laid over the background
    // filled above.
    context.setFillColor(labelColor());
    context.fillRect(rect, CompositingOperation::SourceOver);
    const auto line = [&](const platform::Point& from, const platform::Point& to, double width, const Color& color) {
        QPainterPath path;
        path.moveTo(from.x, from.y);
        path.lineTo(to.x, to.y);
        QPen pen(color.toQt());
        pen.setWidthF(width);
        context.strokePath(path, pen);
    };
    const Color edge = isSelected() ? Color::whiteColor().withAlphaComponent(0.75)
                                    : Color::darkGrayColor().withAlphaComponent(0.75);
    line({rect.x(), rect.y()}, {rect.x(), rect.maxY()}, 0.3, edge);
    line({rect.maxX(), rect.y()}, {rect.maxX(), rect.maxY()}, 0.3, edge);
    if (isSelected()) {
        line({rect.x(), rect.y()}, {rect.maxX(), rect.y()}, 0.5, Color::darkGrayColor().withAlphaComponent(0.75));
    } else {
        // The saved state keeps the shadow to this one line; otherwise the last line below would
        // cast it too.
        context.saveGraphicsState();
        setDrawDropShadowSize(Size(1, -1), 1.5, Color::blackColor().withAlphaComponent(0.35));
        line({rect.x(), rect.y()}, {rect.maxX(), rect.y()}, 0.75, Color::blackColor().withAlphaComponent(0.75));
        context.restoreGraphicsState();
    }
    line({rect.x(), rect.maxY()}, {rect.maxX(), rect.maxY()}, 0.5, Color::darkGrayColor().withAlphaComponent(0.75));
}

QString Label::weekString() const
{
    // The English format is also the key for the localized text, so the number goes in only after
    // the lookup, and a translation must keep "%d". Week 12 on a medium label reads "12. Wk" when
    // left untranslated.
    const char* format = "%d.";
    if (labelSize() == LargeSize)
        format = "%d. Week";
    else if (labelSize() == MediumSize)
        format = "%d. Wk";
    const platform::CalendarDate day = date();
    if (!day.isValid())
        return QString();
    return platform::StringsTable::localizedString(QString::fromLatin1(format))
        .replace(QStringLiteral("%d"), QString::number(WeekUtilities::weekOfYear(day)));
}
